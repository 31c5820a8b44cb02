// DICOM files the program cannot read, loaded as the source and as a mask: the user reads why in
// words (the coding, an empty file, a file that is not DICOM), and the source stays. The DICOM
// files are dcmtk's (tests/data/fuzz/dicom): rgb16-deflated.dcm from dcmconv +td,
// grey12-jpeg-extended.dcm from dcmcjpeg +ee.
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "SettingsTestSupport.h"
#include "app/MessageTexts.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/IniFiles.h"
#include "platform/system/Streams.h"
#include "tests/imaging/formats/DicomTestSupport.h"

namespace {

std::string WriteSource(const std::string& Name, const std::vector<Byte>& Data) {
  ForceDirectories(DataDir + "\\Sources");
  const std::string Path = DataDir + "\\Sources\\" + Name;
  TFileStream Out(Path, fmCreate);
  if (!Data.empty()) Out.Write(Data.data(), static_cast<Integer>(Data.size()));
  return Path;
}

class TDicomRefusalsTest : public TMosaicTest {
 protected:
  // Loads Path through Button and its dialog; the text of the message box or of the raised
  // exception.
  std::string Load(TControl* Button, const std::string& Path) {
    TDialogAnswers Answers;
    Answers.FileName = Path;
    std::string Said;
    try {
      Button->Click();
    } catch (const Exception& E) {
      Said = E.GetMessage();
    }
    for (const std::string& M : Answers.Messages) Said += M;
    return Said;
  }
};

TEST_F(TDicomRefusalsTest, ARefusedDicomSaysWhyInWords) {
  LoadUniform(90, 60, Rgb(1, 2, 3));
  const std::string Name = SourceFileName;
  const Integer Width = SourceBitmap->GetWidth();
  const std::string Notes = "Notes on the study, kept under a DICOM name.\n";
  const struct {
    const char* File;
    std::vector<Byte> Bytes;
    std::string Reason;
  } Cases[] = {
      {"deflated.dcm", ReadFileBytes(TestDataPath("fuzz/dicom/rgb16-deflated.dcm")), DicomDeflatedRefusal},
      {"empty.dcm", {}, "The file is empty."},
      {"notes.dcm", std::vector<Byte>(Notes.begin(), Notes.end()),
       "The file is not a DCM picture: it holds text."},
      {"binary.dcm", std::vector<Byte>(200, 0x11),
       "The file is not a DICOM file: it has no \"DICM\" mark and does not start with DICOM elements."},
      {"jpeg12.dcm", ReadFileBytes(TestDataPath("fuzz/dicom/grey12-jpeg-extended.dcm")),
       "The DICOM picture is coded as 12-bit JPEG, which cannot be read."},
  };
  for (const auto& C : Cases) {
    const std::string Path = WriteSource(C.File, C.Bytes);
    for (TControl* Button :
         {static_cast<TControl*>(Form->LoadPicBtn), static_cast<TControl*>(Form->LoadMaskBtn)}) {
      SCOPED_TRACE(std::string(C.File) + " through " + Button->GetName());
      const std::string Said = Load(Button, Path);
      EXPECT_NE(Said.find(C.Reason), std::string::npos) << Said;
      EXPECT_EQ(SourceFileName, Name);
      EXPECT_EQ(SourceBitmap->GetWidth(), Width);
    }
  }
}

// The main window started in German, then in Dutch (the settings' languages 2 and 3).
class TDicomRefusalsInLanguagesTest : public TDicomRefusalsTest {
 protected:
  void TearDown() override {
    TDicomRefusalsTest::TearDown();
    WriteSettings("");
  }
  void StartIn(Integer Number) {
    Form.reset();
    RunUntilIdle();
    WriteSettings("[Languages]\nNumber of languages=3\nCurrent language=" + std::to_string(Number) +
                  "\n1=English\n2=German\n3=Dutch\n");
    TDicomRefusalsTest::SetUp();
  }
};

// Refused for its layout, its fragments or its coding, a DICOM file says why in the language in
// force, its values in place: the frames built by hand, dcmtk's 12-bit JPEG and codings only
// named.
TEST_F(TDicomRefusalsInLanguagesTest, ARefusedDicomSaysWhyInTheLanguageInForce) {
  std::vector<TDicomRefusal> Cases = DicomRefusals();
  const auto Encapsulated = [](const char* Syntax) {
    TDicomBytes F(Syntax);
    F.Picture(4, 4, 8).Fragments({}, {{1, 2, 3, 4}});
    return F.Bytes();
  };
  const std::string Notes = "Notes on the study, kept under a DICOM name.\n";
  Cases.push_back({"12-bit JPEG",
                   ReadFileBytes(TestDataPath("fuzz/dicom/grey12-jpeg-extended.dcm")),
                   "",
                   "RefusalDicomJpegBits",
                   {"12"}});
  Cases.push_back({"MPEG-2", Encapsulated("1.2.840.10008.1.2.4.100"), "", "RefusalDicomVideo", {"MPEG-2"}});
  Cases.push_back({"JPEG-LS", Encapsulated("1.2.840.10008.1.2.4.80"), "", "RefusalDicomCoding", {"JPEG-LS"}});
  Cases.push_back(
      {"near-lossless JPEG-LS", Encapsulated("1.2.840.10008.1.2.4.81"), "", "RefusalDicomNearLossless"});
  Cases.push_back({"text", std::vector<Byte>(Notes.begin(), Notes.end()), "", "RefusalHoldsText", {"DCM"}});
  Cases.push_back({"binary", std::vector<Byte>(200, 0x11), "", "RefusalDicomNotDicom"});
  for (const auto& [Number, Name] : {std::pair{2, "German"}, std::pair{3, "Dutch"}}) {
    SCOPED_TRACE(Name);
    StartIn(Number);
    TIniFile File(std::string(TILVAROK_TEST_DATA) + "/../../assets/Languages/" + Name + ".lan");
    const auto Text = [&File](const std::string& Key) { return File.ReadString(MessagesSection, Key, ""); };
    for (std::size_t I = 0; I < Cases.size(); ++I) {
      const TDicomRefusal& Case = Cases[I];
      SCOPED_TRACE(Case.Name);
      ASSERT_NE(Case.Key, nullptr);
      std::string Reason = Text(Case.Key);
      ASSERT_NE(Reason, "");
      for (const std::string& Value : Case.Values) Reason.replace(Reason.find("%s"), 2, Value);
      const std::string FileName = "refused" + std::to_string(I) + ".dcm";
      TDialogAnswers Answers;
      Answers.FileName = WriteSource(FileName, Case.Bytes);
      Form->LoadPicBtn->Click();
      // Text or other bytes under a DICOM name hold no picture another program could save again.
      const std::string Key = Case.Key;
      const char* Advice =
          Key == "RefusalDicomNotDicom" || Key == "RefusalHoldsText" ? "OtherPicture" : "OtherPictureAdvice";
      EXPECT_EQ(Answers.Messages, std::vector<std::string>{Format(Text("PictureNotLoaded"), {FileName}) +
                                                           "\r\n" + Reason + "\r\n" + Text(Advice)});
    }
  }
}

}  // namespace
