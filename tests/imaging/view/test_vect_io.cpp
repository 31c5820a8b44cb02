// The I/O component and the vector layer: objects and combined files load into a view that keeps
// vector objects, are refused by any other view, are told apart by content, and are written
// back by the component under their names.
#include <gtest/gtest.h>

#include "imaging/io/iefileformats.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "imaging/view/ievect.h"
#include "platform/system/Files.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/imaging/view/VectTestSupport.h"
#include "tests/imaging/view/ViewCoreTestSupport.h"

namespace {

TEST(VectIO, AnObjectsFileMakesAWhiteTransparentPictureOfTheObjectsExtent) {
  TTestFolder Folder;
  TZezudIdVect Source(nullptr);
  Source.SetObjRect(IEV_TEMPLATE, Rect(10, 5, 39, 24));
  Source.AddNewObject(ievoBox);
  const std::u16string Name = Folder.Path("shapes.iev");
  Source.SaveToFileIEV(Name);

  TZezudIdVect Vect(nullptr);
  Vect.GetIEBitmap()->Assign(TestPicture(3, 3, 1).get());
  TZezudIdIO* IO = Vect.GetIO();
  IO->LoadViewDataFromFile(Name, ioIEV);
  ASSERT_FALSE(IO->GetAborting());
  EXPECT_EQ(IO->GetParams()->FileType, ioIEV);
  ASSERT_EQ(Vect.ObjectsCount(), 1);
  EXPECT_EQ(Vect.GetIEBitmap()->GetWidth(), 40);
  EXPECT_EQ(Vect.GetIEBitmap()->GetHeight(), 25);
  EXPECT_EQ(Vect.GetIEBitmap()->GetPixelRGB(20, 20), (TIERGBTriple{255, 255, 255}));
  ASSERT_TRUE(Vect.HasAlphaChannel());
  EXPECT_EQ(Vect.GetAlphaChannel()->GetPixel8(20, 20), 0);

  // The stream variant only loads the objects.
  TMemoryStream Stream;
  Source.AddNewObject(ievoLine);
  Source.SaveToStreamIEV(&Stream);
  Stream.SetPosition(0);
  EXPECT_EQ(DetectStreamFormat(&Stream), ioIEV);
  IO->LoadViewDataFromStream(&Stream, ioIEV);
  EXPECT_FALSE(IO->GetAborting());
  EXPECT_EQ(Vect.ObjectsCount(), 2);
  EXPECT_EQ(Vect.GetIEBitmap()->GetWidth(), 40);
}

TEST(VectIO, CombinedStreamsLoadAndOtherViewsOrDamagedDataAbort) {
  TZezudIdVect Source(nullptr);
  Source.GetIEBitmap()->Assign(TestPicture(6, 4, 2).get());
  Source.AddNewObject(ievoEllipse);
  TMemoryStream Stream;
  Source.SaveToStreamAll(&Stream, ioPNG);
  Stream.SetPosition(0);
  EXPECT_EQ(DetectStreamFormat(&Stream), ioALL);

  TZezudIdVect Vect(nullptr);
  Stream.SetPosition(0);
  Vect.GetIO()->LoadViewDataFromStream(&Stream, ioALL);
  EXPECT_FALSE(Vect.GetIO()->GetAborting());
  EXPECT_EQ(Vect.ObjectsCount(), 1);
  EXPECT_EQ(Vect.GetIEBitmap()->GetWidth(), 6);

  TZezudIdView Plain(nullptr);
  Stream.SetPosition(0);
  Plain.GetIO()->LoadViewDataFromStream(&Stream, ioALL);
  EXPECT_TRUE(Plain.GetIO()->GetAborting());

  const std::vector<Byte> Bytes = AllBytes(Stream);
  const std::vector<Byte> Cut(Bytes.begin(), Bytes.end() - 5);
  Vect.GetIO()->LoadViewDataFromStream(MemoryOf(Cut, Cut.size()).get(), ioALL);
  EXPECT_TRUE(Vect.GetIO()->GetAborting());
  EXPECT_EQ(Vect.ObjectsCount(), 1);
}

// Through the component's own names and content: its save writes what its load reads; a view
// without objects neither writes a file nor reads one.
TEST(VectIO, ObjectsAndCombinedFilesRoundTripByNameAndContent) {
  TTestFolder Folder;
  TZezudIdVect Source(nullptr);
  Source.GetIEBitmap()->Assign(TestPicture(6, 4, 2).get());
  Source.SetObjRect(IEV_TEMPLATE, Rect(2, 1, 12, 8));
  Source.AddNewObject(ievoEllipse);
  Source.AddNewObject(ievoBox);
  for (const TIEFileType FileType : {ioIEV, ioALL}) {
    SCOPED_TRACE(FileType);
    const std::u16string Name = Folder.Path(FileType == ioIEV ? "objects.iev" : "objects.all");
    Source.GetIO()->SaveToFile(Name);
    ASSERT_FALSE(Source.GetIO()->GetAborting());
    EXPECT_EQ(Source.GetIO()->GetParams()->FileType, FileType);
    EXPECT_EQ(FindFileFormat(Name, true), FileType);

    TZezudIdVect Vect(nullptr);
    Vect.GetIO()->LoadFromFile(Name);
    ASSERT_FALSE(Vect.GetIO()->GetAborting());
    EXPECT_EQ(Vect.GetIO()->GetParams()->FileType, FileType);
    ASSERT_EQ(Vect.ObjectsCount(), 2);
    EXPECT_EQ(Vect.GetObjectsExtent(), Source.GetObjectsExtent());
    // An objects file makes a picture of the objects' extent; a combined one keeps its layers.
    EXPECT_EQ(Vect.GetIEBitmap()->GetWidth(), FileType == ioIEV ? 13 : 6);

    TMemoryStream Stream;
    Source.GetIO()->SaveToStream(&Stream, FileType);
    ASSERT_FALSE(Source.GetIO()->GetAborting());
    Stream.SetPosition(0);
    TZezudIdVect FromStream(nullptr);
    FromStream.GetIO()->LoadFromStream(&Stream);
    EXPECT_FALSE(FromStream.GetIO()->GetAborting());
    EXPECT_EQ(FromStream.ObjectsCount(), 2);

    TLimitedStream Short(10);
    Source.GetIO()->SaveToStream(&Short, FileType);
    EXPECT_TRUE(Source.GetIO()->GetAborting());

    TZezudIdView Plain(nullptr);
    const std::u16string Refused = Folder.Path(FileType == ioIEV ? "plain.iev" : "plain.all");
    Plain.GetIO()->SaveToFile(Refused);
    EXPECT_TRUE(Plain.GetIO()->GetAborting());
    EXPECT_FALSE(FileExists(Utf16ToUtf8(Refused)));
    Plain.GetIO()->LoadFromFile(Name);
    EXPECT_TRUE(Plain.GetIO()->GetAborting());
  }
}

}  // namespace
