// DICOM files the program cannot read, loaded as the source and as a mask: the user reads why in
// words (the coding, an empty file, a file that is not DICOM), and the source stays. The DICOM
// files are dcmtk's (tests/data/fuzz/dicom): rgb16-deflated.dcm from dcmconv +td,
// grey12-jpeg-extended.dcm from dcmcjpeg +ee.
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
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

}  // namespace
