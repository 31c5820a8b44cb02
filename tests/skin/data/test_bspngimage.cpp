// The skin library's PNG chunk layer: its registry, its chunks' false results where the
// picture class raises, and the owner routines the skin library reaches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "skin/data/bspngimage.h"
#include "tests/pictures/PngTestUtil.h"

namespace {

void PutBE32(std::string& Bytes, Cardinal V) {
  for (Integer Shift = 24; Shift >= 0; Shift -= 8) Bytes += static_cast<char>((V >> Shift) & 0xFF);
}

// A chunk's data and CRC, as LoadFromStream reads them after the length and the name.
std::string DataAndCrc(const std::string& Name, const std::string& Data) {
  Cardinal Crc = Crc32Update(0xFFFFFFFF, Name.data(), 4);
  Crc = ~Crc32Update(Crc, Data.data(), Data.size());
  std::string Bytes = Data;
  PutBE32(Bytes, Crc);
  return Bytes;
}

std::string HeaderData(Cardinal Width, Cardinal Height, Byte Depth, Byte ColorType, Byte Compression = 0,
                       Byte Interlace = 0) {
  std::string D;
  PutBE32(D, Width);
  PutBE32(D, Height);
  D += static_cast<char>(Depth);
  D += static_cast<char>(ColorType);
  D += static_cast<char>(Compression);
  D += '\0';
  D += static_cast<char>(Interlace);
  return D;
}

std::string Deflated(const std::string& Raw) {
  std::vector<Byte> Out;
  std::string Error;
  EXPECT_TRUE(DeflateBlock(reinterpret_cast<const Byte*>(Raw.data()), Raw.size(), 9, Error, Out));
  return std::string(Out.begin(), Out.end());
}

// Reads a chunk of class T from its data and CRC (Tail follows them in the stream).
template <class T>
bool Load(TPNGObject* Owner, const std::string& Name, const std::string& Data, const std::string& Crced,
          std::unique_ptr<T>* Kept = nullptr, const std::string& Tail = "") {
  auto Chunk = std::make_unique<T>(Owner);
  TStringStream S(Crced + Tail);
  const bool Result = Chunk->LoadFromStream(&S, Name, static_cast<Cardinal>(Data.size()));
  if (Kept != nullptr) *Kept = std::move(Chunk);
  return Result;
}

template <class T>
bool LoadWhole(TPNGObject* Owner, const std::string& Name, const std::string& Data) {
  return Load<T>(Owner, Name, Data, DataAndCrc(Name, Data));
}

// A picture whose chunk 0 is a skin-layer header read from Data.
TbsPngLayerIHDR* AddHeader(TbsPngImage& Image, const std::string& Data) {
  std::unique_ptr<TbsPngLayerIHDR> Header;
  EXPECT_TRUE(Load<TbsPngLayerIHDR>(&Image, "IHDR", Data, DataAndCrc("IHDR", Data), &Header));
  Image.GetChunks()->Add(Header.get());
  return Header.release();
}

// A whole file: its signature, then each chunk's length, name, data and CRC.
std::string PngFile(const std::vector<std::pair<std::string, std::string>>& Chunks) {
  std::string File("\x89PNG\r\n\x1a\n", 8);
  for (const auto& [Name, Data] : Chunks) {
    PutBE32(File, static_cast<Cardinal>(Data.size()));
    File += Name + DataAndCrc(Name, Data);
  }
  return File;
}

// Two RGBA pixels with alphas 0x44 and 0x88, and a chunk no class knows.
const std::string TwoPixels =
    PngFile({{"IHDR", HeaderData(2, 1, 8, 6)},
             {"teSt", "x"},
             {"IDAT", Deflated(std::string("\0\x11\x22\x33\x44\x55\x66\x77\x88", 9))},
             {"IEND", ""}});

TEST(BsPngLayerTest, StartUpRegistersTenClassesInOrderAndShutDownFreesThem) {
  StartPngLayerRegistry();
  TbsPngImage Owner;
  std::vector<std::string> Names;
  for (TChunkClass Class : RegisteredPngLayerClasses()) {
    std::unique_ptr<TChunk> Chunk(Class->Create(&Owner));
    // The chunk name is the class name after "TbsPngLayer".
    EXPECT_EQ(ChunkNameOfLayerClass(Chunk->ClassName()), Chunk->GetChunkName());
    EXPECT_EQ(Chunk->GetName(), Chunk->GetChunkName());
    EXPECT_EQ(Chunk->ClassInfo(), Class);
    Names.push_back(Class->Name);
  }
  EXPECT_EQ(Names, (std::vector<std::string>{"IEND", "IHDR", "IDAT", "PLTE", "gAMA", "tRNS", "pHYs", "tIME",
                                             "tEXt", "zTXt"}));
  StartPngLayerRegistry();  // counted: a second start-up neither adds nor frees
  EXPECT_EQ(RegisteredPngLayerClasses().size(), 10u);
  StopPngLayerRegistry();
  EXPECT_EQ(RegisteredPngLayerClasses().size(), 10u);
  StopPngLayerRegistry();
  EXPECT_TRUE(RegisteredPngLayerClasses().empty());
  StopPngLayerRegistry();  // an unmatched shut-down does nothing
  EXPECT_TRUE(RegisteredPngLayerClasses().empty());
  EXPECT_EQ(ChunkNameOfLayerClass("TbsPngLayer"), "");
}

// Everything the picture class raises for comes back as false, and sound chunks still read.
TEST(BsPngLayerTest, FailuresAreFalseResults) {
  TbsPngImage Owner;
  AddHeader(Owner, HeaderData(2, 1, 8, 3));
  EXPECT_TRUE(LoadWhole<TbsPngLayerPLTE>(&Owner, "PLTE", std::string(6, '\x10')));
  EXPECT_TRUE(LoadWhole<TbsPngLayertRNS>(&Owner, "tRNS", std::string(2, '\x80')));
  EXPECT_TRUE(LoadWhole<TbsPngLayerIHDR>(&Owner, "IHDR", HeaderData(2, 1, 8, 6)));

  std::string BadCrc = DataAndCrc("pHYs", std::string(9, '\x01'));
  BadCrc.back() ^= 1;
  EXPECT_FALSE(Load<TbsPngLayerpHYs>(&Owner, "pHYs", std::string(9, '\x01'), BadCrc));
  EXPECT_FALSE(Load<TbsPngLayer>(&Owner, "abCd", std::string(9, '\x01'), BadCrc));
  EXPECT_FALSE(LoadWhole<TbsPngLayerIHDR>(&Owner, "IHDR", HeaderData(2, 1, 8, 6).substr(0, 12)));
  EXPECT_FALSE(LoadWhole<TbsPngLayerIHDR>(&Owner, "IHDR", HeaderData(65536, 1, 8, 6)));
  EXPECT_FALSE(LoadWhole<TbsPngLayerIHDR>(&Owner, "IHDR", HeaderData(2, 1, 8, 6, 1)));
  EXPECT_FALSE(LoadWhole<TbsPngLayerIHDR>(&Owner, "IHDR", HeaderData(2, 1, 8, 6, 0, 2)));
  EXPECT_FALSE(LoadWhole<TbsPngLayerPLTE>(&Owner, "PLTE", std::string(7, '\x10')));
  EXPECT_FALSE(LoadWhole<TbsPngLayerPLTE>(&Owner, "PLTE", std::string(3 * 257, '\x10')));
  EXPECT_FALSE(LoadWhole<TbsPngLayertRNS>(&Owner, "tRNS", std::string(257, '\x80')));
}

TEST(BsPngLayerTest, ImageDataReadsOrGivesFalse) {
  TbsPngImage Owner;
  AddHeader(Owner, HeaderData(1, 1, 8, 6));
  const std::string Pixels = Deflated(std::string("\0\x11\x22\x33\x44", 5));
  const std::string End = std::string("\0\0\0\0IEND", 8) + DataAndCrc("IEND", "");
  EXPECT_TRUE(Load<TbsPngLayerIDAT>(&Owner, "IDAT", Pixels, DataAndCrc("IDAT", Pixels), nullptr, End));
  EXPECT_EQ(Owner.AlphaRow(0)[0], 0x44);

  std::string BadCrc = DataAndCrc("IDAT", Pixels);
  BadCrc.back() ^= 1;
  EXPECT_FALSE(Load<TbsPngLayerIDAT>(&Owner, "IDAT", Pixels, BadCrc, nullptr, End));
  const std::string NotDeflate = "not deflate data";
  EXPECT_FALSE(
      Load<TbsPngLayerIDAT>(&Owner, "IDAT", NotDeflate, DataAndCrc("IDAT", NotDeflate), nullptr, End));
  // The rows go on past the chunk, into one that is not image data.
  const std::string Half = Pixels.substr(0, Pixels.size() / 2);
  std::string Text = "k";
  Text += '\0';
  std::string Next;
  PutBE32(Next, static_cast<Cardinal>(Text.size() + 1));
  Next += "tEXt" + DataAndCrc("tEXt", Text + "x");
  EXPECT_FALSE(Load<TbsPngLayerIDAT>(&Owner, "IDAT", Half, DataAndCrc("IDAT", Half), nullptr, Next));
}

TEST(BsPngLayerTest, HeaderPaletteAndGammaIgnoreASourceOfAnotherClass) {
  TbsPngImage Owner;
  TbsPngLayerIHDR* Header = AddHeader(Owner, HeaderData(3, 2, 8, 2));
  TbsPngLayertEXt Text(&Owner);
  Text.Keyword = "Title";
  EXPECT_NO_THROW(Header->Assign(&Text));
  EXPECT_EQ(Header->Width, 3u);
  TbsPngLayergAMA Gamma(&Owner);
  Gamma.SetGamma(45455);
  EXPECT_NO_THROW(Gamma.Assign(&Text));
  EXPECT_EQ(Gamma.GetGamma(), 45455u);
  TbsPngLayerPLTE Palette(&Owner);
  EXPECT_NO_THROW(Palette.Assign(&Gamma));
  // The same class is copied as by the picture class.
  TbsPngLayergAMA Other(&Owner);
  Other.Assign(&Gamma);
  EXPECT_EQ(Other.GetGamma(), 45455u);
  // Other chunks keep the picture class's Assign.
  TbsPngLayertEXt Copy(&Owner);
  Copy.Assign(&Text);
  EXPECT_EQ(Copy.Keyword, "Title");
}

TEST(BsPngLayerTest, CompressedTextRoundTrips) {
  TbsPngImage Owner;
  TbsPngLayerzTXt Text(&Owner);
  Text.Keyword = "Comment";
  Text.Text = "a skin picture";
  TMemoryStream S;
  ASSERT_TRUE(Text.SaveToStream(&S));
  S.SetPosition(8);
  TbsPngLayerzTXt Read(&Owner);
  ASSERT_TRUE(Read.LoadFromStream(&S, "zTXt", static_cast<Cardinal>(S.GetSize() - 12)));
  EXPECT_EQ(Read.Keyword, "Comment");
  EXPECT_EQ(Read.Text, "a skin picture");
}

// The picture makes, reads and copies only layer chunks, and resizes without a canvas.
TEST(BsPngLayerTest, ALoadedOrCopiedPictureHoldsLayerChunksAndResizes) {
  TbsPngImage Image;
  TStringStream File(TwoPixels);
  Image.LoadFromStream(&File);
  ASSERT_EQ(Image.GetChunks()->GetCount(), 4u);
  ASSERT_NE(Image.HeaderLayer(), nullptr);
  EXPECT_EQ(Image.AlphaRow(0)[1], 0x88);
  for (Cardinal I = 0; I < 4; ++I) {
    TChunk* Chunk = Image.GetChunks()->Item(I);
    EXPECT_EQ(ChunkNameOfLayerClass(Chunk->ClassName()), Chunk->GetChunkName()) << Chunk->ClassName();
  }
  EXPECT_EQ(Image.GetChunks()->Item(1)->GetName(), "teSt");

  Image.Resize(3, 2);
  EXPECT_EQ(Image.GetWidth(), 3);
  EXPECT_EQ(Image.GetHeight(), 2);
  EXPECT_EQ(Image.GetCanvas(), nullptr);
  EXPECT_EQ(Image.AlphaRow(0)[1], 0x88);
  EXPECT_EQ(Image.AlphaRow(1)[2], 0xFF);

  // A copy of the picture class's own picture, and a picture made from a bitmap.
  PngImageStartup();
  TPNGObject Plain;
  TStringStream Again(TwoPixels);
  Plain.LoadFromStream(&Again);
  PngImageShutdown();
  TbsPngImage Copy;
  Copy.Assign(&Plain);
  ASSERT_NE(Copy.HeaderLayer(), nullptr);
  EXPECT_EQ(Copy.AlphaRow(0)[0], 0x44);
  EXPECT_EQ(Copy.GetChunks()->Item(1)->ClassInfo(), ChunkClassOf<TbsPngLayer>());
  TBitmap Bitmap;
  Bitmap.SetSize(4, 3);
  TbsPngImage FromBitmap;
  FromBitmap.Assign(&Bitmap);
  ASSERT_NE(FromBitmap.HeaderLayer(), nullptr);
  EXPECT_NE(FromBitmap.GetChunks()->FindByClass<TbsPngLayerIEND>(), nullptr);

  // An unknown critical chunk is refused as by the picture class.
  TbsPngImage Critical;
  TStringStream Refused(PngFile({{"IHDR", HeaderData(2, 1, 8, 6)}, {"TEST", "x"}}));
  EXPECT_THROW(Critical.LoadFromStream(&Refused), EPNGUnknownCriticalChunk);
}

TEST(BsPngLayerTest, OwnerRoutinesWithAndWithoutAHeader) {
  TbsPngImage Empty;
  EXPECT_EQ(Empty.GetCanvas(), nullptr);
  EXPECT_EQ(Empty.HeaderLayer(), nullptr);
  EXPECT_FALSE(Empty.HasHeader());
  EXPECT_EQ(Empty.AlphaRow(0), nullptr);
  Integer RowLength = -1;
  Cardinal Distance = 9;
  Empty.RowLayout(RowLength, Distance);
  EXPECT_EQ(RowLength, 0);
  EXPECT_EQ(Distance, 0u);

  struct TCase {
    Byte ColorType;
    bool HasAlpha;
    Integer RowLength;
    Cardinal Distance;
  };
  for (const TCase& C : {TCase{2, false, 15, 3}, TCase{4, true, 10, 2}, TCase{6, true, 20, 4}}) {
    TbsPngImage Image;
    TbsPngLayerIHDR* Header = AddHeader(Image, HeaderData(5, 3, 8, C.ColorType));
    EXPECT_TRUE(Image.HasHeader());
    EXPECT_EQ(Image.HeaderLayer(), Header);
    EXPECT_EQ(Image.AlphaRow(2) != nullptr, C.HasAlpha) << int{C.ColorType};
    if (C.HasAlpha) {
      EXPECT_EQ(Image.AlphaRow(2) - Image.AlphaRow(0), 10);
    }
    Image.RowLayout(RowLength, Distance);
    EXPECT_EQ(RowLength, C.RowLength) << int{C.ColorType};
    EXPECT_EQ(Distance, C.Distance) << int{C.ColorType};
  }
}

// A header the layer could not read (damaged, or outside the standard) ends the load with
// nothing read into it, and every member of the picture then handles it.
TEST(BsPngLayerTest, APictureWhoseHeaderWasNotReadIsHandledByEveryMember) {
  const std::string Pixels = Deflated(std::string(16, '\0'));
  std::string Damaged = PngFile({{"IHDR", HeaderData(4, 3, 8, 0)}, {"IDAT", Pixels}, {"IEND", ""}});
  Damaged[32] ^= 1;  // the header's CRC
  std::vector<std::string> Files = {Damaged};
  for (const std::string& Header :
       {HeaderData(4, 3, 0, 0), HeaderData(4, 3, 16, 3), HeaderData(4, 3, 8, 7), HeaderData(0, 3, 8, 0)})
    Files.push_back(PngFile({{"IHDR", Header}, {"IDAT", Pixels}, {"IEND", ""}}));
  for (const std::string& File : Files) {
    TbsPngImage Image;
    TStringStream S(File);
    EXPECT_THROW(Image.LoadFromStream(&S), EPNGNoImageData);
    ASSERT_NE(Image.HeaderLayer(), nullptr);
    EXPECT_EQ(Image.AlphaRow(0), nullptr);
    TbsPngImage Into;
    ExpectHeaderlessPictureHandled(Image, Into);
    // The layer's picture into the picture class's, too.
    TStringStream Again(File);
    EXPECT_THROW(Image.LoadFromStream(&Again), EPNGNoImageData);
    TPNGObject Plain;
    ExpectHeaderlessPictureHandled(Image, Plain);
  }
}

}  // namespace
