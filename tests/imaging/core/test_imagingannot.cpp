/*
 * Checks that lists of image annotation marks survive saving and loading, and that bitmaps can be
 * packed into DIB memory blocks and unpacked again. Several annotation tests save a list to a byte
 * buffer, load it into a second list and compare the two. Others assemble or alter the
 * little-endian record stream by hand, to pin its layout and the loader's response to foreign, cut
 * or oversized data. The DIB tests look at and change bytes at fixed header offsets. The tests
 * share helpers but no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iedibpack.h"
#include "imaging/core/ieimagingannot.h"
#include "imaging/core/iestreams.h"

namespace {

std::unique_ptr<TIEImagingObject> Mark(Integer Type) {
  auto Object = std::make_unique<TIEImagingObject>();
  for (Integer I = 4; I < IEAnnotAttributesSize; ++I) Object->GetAttributes()[I] = static_cast<Byte>(I * 3);
  Object->SetMarkType(Type);
  return Object;
}

// An empty list saves as a null buffer with length 0, and the two null pointers then make an empty
// vector.
std::vector<Byte> SaveAnnot(const TIEImagingAnnot& Annot) {
  std::unique_ptr<Byte[]> Buffer;
  Integer Length = -1;
  Annot.SaveToBuffer(Buffer, Length);
  return {Buffer.get(), Buffer.get() + Length};
}

void LoadAnnot(TIEImagingAnnot& Annot, const std::vector<Byte>& Data) {
  Annot.LoadFromBuffer(Data.data(), static_cast<Integer>(Data.size()));
}

// Stores each value as four little-endian bytes whatever the byte order of the host, so hand-made
// streams match the saved form: 12 becomes 0C 00 00 00.
std::vector<Byte> Longs(std::initializer_list<Cardinal> Values) {
  std::vector<Byte> Out(Values.size() * 4);
  Byte* At = Out.data();
  for (const Cardinal Value : Values) {
    IEStoreLE32(At, Value);
    At += 4;
  }
  return Out;
}

// A picture whose every byte tells its place.
std::unique_ptr<TIEBitmap> Picture(Integer Width, Integer Height, TIEPixelFormat Format) {
  auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, Format);
  // Rounds up to whole bytes and leaves out row padding: 13 pixels take (13 + 7) / 8 = 2 bytes at
  // 1 bit and 39 bytes at 24 bits. For that 1-bit row the mask below is 0xFF << 3, which keeps the
  // top five bits of the second byte.
  const Integer Bytes = (Width * IEBitsPerPixel[Format] + 7) / 8;
  for (Integer Y = 0; Y < Height; ++Y) {
    Byte* Row = static_cast<Byte*>(Bitmap->GetScanline(Y));
    for (Integer X = 0; X < Bytes; ++X) Row[X] = static_cast<Byte>(X * 13 + Y * 101 + 1);
  }
  // A 1-bit row's last byte keeps only the bits inside the row.
  if (Format == ie1g && Width % 8)
    for (Integer Y = 0; Y < Height; ++Y)
      static_cast<Byte*>(Bitmap->GetScanline(Y))[Bytes - 1] &= 0xFF << (8 - Width % 8);
  return Bitmap;
}

// Bytes is the used part of the row, so that alignment padding at the end of a scanline stays out
// of the comparisons.
std::vector<Byte> Row(TIEBitmap* Bitmap, Integer Y, Integer Bytes) {
  const Byte* P = static_cast<const Byte*>(Bitmap->GetScanline(Y));
  return {P, P + Bytes};
}

TEST(ImagingAnnot, EmptyListSavesNothing) {
  TIEImagingAnnot Annot;
  // The buffer starts non-null, so the test proves that saving resets it rather than leaving it
  // alone.
  std::unique_ptr<Byte[]> Buffer(new Byte[1]);
  Integer Length = -1;
  Annot.SaveToBuffer(Buffer, Length);
  EXPECT_EQ(Buffer, nullptr);
  EXPECT_EQ(Length, 0);
}

TEST(ImagingAnnot, SavedDataStartsWithHeaderAndFileBlocks) {
  TIEImagingAnnot Annot;
  Annot.AddObject(Mark(ieamStraightLine));
  const std::vector<Byte> Data = SaveAnnot(Annot);
  // After the two header longs 0 and 1 comes a record of type 2 and size 12. Those 12 bytes are an
  // eight-byte block name and a long with the size of the block's data, which follows outside the
  // record.
  std::vector<Byte> Expected = Longs({0, 1, 2, 12});
  // The literal is split because "\0" directly followed by the digit 0 would be read as one octal
  // escape and lose a byte. The explicit length 14 (8 for the name, 4 for the size, 2 for the
  // data) is needed because the text holds zero bytes.
  const std::string Group(
      "OiGroup\0\2\0\0\0"
      "0\0",
      14);
  Expected.insert(Expected.end(), Group.begin(), Group.end());
  const std::vector<Byte> Next = Longs({2, 12});
  Expected.insert(Expected.end(), Next.begin(), Next.end());
  const std::string Index(
      "OiIndex\0\2\0\0\0"
      "1\0",
      14);
  Expected.insert(Expected.end(), Index.begin(), Index.end());
  // Record type 5 carries the 164 attribute bytes of a mark. Only their first long, the mark type,
  // is compared here; the round trip below covers the rest.
  const std::vector<Byte> Attributes = Longs({5, 164, ieamStraightLine});
  Expected.insert(Expected.end(), Attributes.begin(), Attributes.end());
  ASSERT_GE(Data.size(), Expected.size());
  EXPECT_EQ(std::vector<Byte>(Data.begin(), Data.begin() + Expected.size()), Expected);
}

TEST(ImagingAnnot, LineMarkRoundTripsWithPointsAndAttributes) {
  TIEImagingAnnot Annot;
  auto Line = Mark(ieamStraightLine);
  Line->GetPoints() = {{1, 2}, {-30, 400}, {5000, -6}};
  const std::vector<Byte> Attributes(Line->GetAttributes(), Line->GetAttributes() + IEAnnotAttributesSize);
  Annot.AddObject(std::move(Line));
  Annot.AddObject(Mark(ieamFreehandLine));
  TIEImagingAnnot Read;
  // Set beforehand so that the check after loading proves the load clears the flag.
  Read.SetUserChanged(true);
  LoadAnnot(Read, SaveAnnot(Annot));
  EXPECT_FALSE(Read.GetUserChanged());
  ASSERT_EQ(Read.Count(), 2);
  EXPECT_EQ(Read.GetObject(0)->GetMarkType(), ieamStraightLine);
  EXPECT_EQ(Read.GetObject(0)->GetPoints(), (std::vector<TPoint>{{1, 2}, {-30, 400}, {5000, -6}}));
  EXPECT_EQ(std::vector<Byte>(Read.GetObject(0)->GetAttributes(), Read.GetObject(0)->GetAttributes() + 164),
            Attributes);
  // The second mark has no points, which shows that those of the first are not carried over to it.
  EXPECT_EQ(Read.GetObject(1)->GetMarkType(), ieamFreehandLine);
  EXPECT_TRUE(Read.GetObject(1)->GetPoints().empty());
}

TEST(ImagingAnnot, TextMarkKeepsTextAndFontHeight) {
  TIEImagingAnnot Annot;
  for (const Integer Height : {-20, -13, 37}) {
    auto Text = Mark(ieamTypedText);
    Text->SetText("Approved " + std::to_string(Height));
    Text->SetFontHeight(Height);
    Annot.AddObject(std::move(Text));
  }
  TIEImagingAnnot Read;
  LoadAnnot(Read, SaveAnnot(Annot));
  ASSERT_EQ(Read.Count(), 3);
  for (Integer I = 0; I < 3; ++I) {
    EXPECT_EQ(Read.GetObject(I)->GetText(), Annot.GetObject(I)->GetText());
    EXPECT_EQ(Read.GetObject(I)->GetFontHeight(), Annot.GetObject(I)->GetFontHeight());
  }
}

// A text mark of height -20 as another program saves it, at the given creation scale.
std::vector<Byte> TextMarkData(Cardinal CreationScale) {
  std::vector<Byte> Data = Longs({0, 1, 5, 164});
  std::vector<Byte> Attributes(164, 0);
  IEStoreLE32(Attributes.data(), ieamAttachedNote);
  // The font height is a signed long at byte 48 of the attributes, stored here in two's
  // complement.
  IEStoreLE32(Attributes.data() + 48, static_cast<Cardinal>(-20));
  Data.insert(Data.end(), Attributes.begin(), Attributes.end());
  const std::vector<Byte> Block = Longs({6, 12});
  Data.insert(Data.end(), Block.begin(), Block.end());
  const std::string Name("OiAnText", 8);
  Data.insert(Data.end(), Name.begin(), Name.end());
  // The first long is the size of the block data: four more longs make 16 bytes, and "note" with
  // its terminating zero makes 5. The last long, 4, matches the text length without that zero.
  const std::vector<Byte> Header = Longs({16 + 5, 0, 1000, CreationScale, 4});
  Data.insert(Data.end(), Header.begin(), Header.end());
  Data.insert(Data.end(), {'n', 'o', 't', 'e', 0});
  return Data;
}

TEST(ImagingAnnot, FontHeightIsRescaledFromTheCreationScale) {
  struct TCase {
    Cardinal Scale;
    Integer Height;
  };
  // The expected height is the stored one times 7500 / scale: -20 * 7500 / 1000 = -150 and -20 *
  // 7500 / 15000 = -10. A scale of 0 must leave the height as stored instead of dividing by it.
  for (const TCase& Case : {TCase{7500, -20}, TCase{0, -20}, TCase{1000, -150}, TCase{15000, -10}}) {
    TIEImagingAnnot Read;
    LoadAnnot(Read, TextMarkData(Case.Scale));
    ASSERT_EQ(Read.Count(), 1);
    EXPECT_EQ(Read.GetObject(0)->GetText(), "note");
    EXPECT_EQ(Read.GetObject(0)->GetFontHeight(), Case.Height) << Case.Scale;
  }
}

TEST(ImagingAnnot, UnknownRecordsDoNotStopReading) {
  TIEImagingAnnot Annot;
  auto Line = Mark(ieamStraightLine);
  Line->GetPoints() = {{7, 8}};
  Annot.AddObject(std::move(Line));
  std::vector<Byte> Data = SaveAnnot(Annot);
  const std::vector<Byte> Unknown = Longs({9, 0});
  // Offset 8 is just behind the two header longs, so the unknown record, type 9 with size 0, comes
  // before the first known one.
  Data.insert(Data.begin() + 8, Unknown.begin(), Unknown.end());
  TIEImagingAnnot Read;
  LoadAnnot(Read, Data);
  ASSERT_EQ(Read.Count(), 1);
  EXPECT_EQ(Read.GetObject(0)->GetPoints(), (std::vector<TPoint>{{7, 8}}));
}

TEST(ImagingAnnot, TruncatedDataKeepsTheMarksBeforeTheCut) {
  TIEImagingAnnot Annot;
  for (Integer I = 0; I < 3; ++I) {
    auto Line = Mark(ieamStraightLine);
    Line->GetPoints() = {{I, I}, {I + 1, I + 1}};
    Annot.AddObject(std::move(Line));
  }
  const std::vector<Byte> Data = SaveAnnot(Annot);
  Integer Previous = 0;
  for (size_t Cut = 0; Cut <= Data.size(); ++Cut) {
    // Each prefix in a buffer of its own size, so that a read past it is an overflow.
    const std::vector<Byte> Prefix(Data.begin(), Data.begin() + Cut);
    TIEImagingAnnot Read;
    LoadAnnot(Read, Prefix);
    // A longer prefix may not yield fewer marks than a shorter one. The loop starts with an empty
    // buffer and ends with the whole data, where all three marks must be present.
    ASSERT_GE(Read.Count(), Previous);
    ASSERT_LE(Read.Count(), 3);
    Previous = Read.Count();
  }
  EXPECT_EQ(Previous, 3);
}

TEST(ImagingAnnot, CountsAndSizesFromTheDataAreBounded) {
  std::vector<Byte> Data = Longs({0, 1, 5, 164, ieamStraightLine});
  // Header, record head and 164 attribute bytes; the resize fills the attributes after the mark
  // type with zeros.
  Data.resize(8 + 8 + 164, 0);
  const std::vector<Byte> Block = Longs({6, 12});
  Data.insert(Data.end(), Block.begin(), Block.end());
  const std::string Name("OiAnoDat", 8);
  Data.insert(Data.end(), Name.begin(), Name.end());
  // The block claims a million points but holds one.
  const std::vector<Byte> Points = Longs({16, 1000000, 1000000, 3, 4});
  // The size 16 is true: two counts and one point of two longs. The loader has to limit the
  // claimed count by the bytes that are there.
  Data.insert(Data.end(), Points.begin(), Points.end());
  TIEImagingAnnot Read;
  LoadAnnot(Read, Data);
  ASSERT_EQ(Read.Count(), 1);
  EXPECT_EQ(Read.GetObject(0)->GetPoints(), (std::vector<TPoint>{{3, 4}}));
  // A block size past the end stops the reading before the mark gets its points.
  IEStoreLE32(Data.data() + Data.size() - 20, 0xFFFFFFF0);
  // The size field overwritten above is the first of the last five longs, hence the offset of 20
  // from the end. Loading into the same list also shows that a load replaces the earlier mark, as
  // the count stays 1.
  LoadAnnot(Read, Data);
  ASSERT_EQ(Read.Count(), 1);
  EXPECT_TRUE(Read.GetObject(0)->GetPoints().empty());
}

TEST(ImagingAnnot, ImageMarksSurviveSaveAndLoad) {
  struct TCase {
    TIEPixelFormat Format;
    TIEPixelFormat ReadFormat;
  };
  // An 8-bit grey picture is expected back as 24-bit colour, while the other two keep their
  // format. The width of 13 leaves the 1-bit row with a partly used last byte.
  for (const TCase& Case : {TCase{ie24RGB, ie24RGB}, TCase{ie1g, ie1g}, TCase{ie8g, ie24RGB}}) {
    TIEImagingAnnot Annot;
    auto Image = Mark(ieamImage);
    Image->SetImage(Picture(13, 5, Case.Format));
    Annot.AddObject(std::move(Image));
    TIEImagingAnnot Read;
    LoadAnnot(Read, SaveAnnot(Annot));
    ASSERT_EQ(Read.Count(), 1);
    TIEBitmap* Got = Read.GetObject(0)->GetImage();
    ASSERT_NE(Got, nullptr);
    EXPECT_EQ(Got->GetWidth(), 13);
    EXPECT_EQ(Got->GetHeight(), 5);
    EXPECT_EQ(Got->GetPixelFormat(), Case.ReadFormat);
    TIEBitmap* Sent = Annot.GetObject(0)->GetImage();
    for (Integer Y = 0; Y < 5; ++Y) {
      if (Case.Format == ie8g) {
        // Grey levels come back as equal blue, green and red.
        const Byte Grey = Row(Sent, Y, 13)[4];
        EXPECT_EQ(Row(Got, Y, 39)[12], Grey);
        EXPECT_EQ(Row(Got, Y, 39)[14], Grey);
      } else {
        const Integer Bytes = Case.Format == ie1g ? 2 : 39;
        EXPECT_EQ(Row(Got, Y, Bytes), Row(Sent, Y, Bytes)) << "row " << Y;
      }
    }
  }
}

TEST(ImagingAnnot, AssignCopiesEveryPartDeeply) {
  TIEImagingAnnot Source;
  auto Text = Mark(ieamTypedText);
  Text->SetText("copy");
  Source.AddObject(std::move(Text));
  auto Image = Mark(ieamImage);
  Image->SetImage(Picture(4, 4, ie24RGB));
  Source.AddObject(std::move(Image));
  TIEImagingAnnot Copy;
  Copy.Assign(&Source);
  ASSERT_EQ(Copy.Count(), 2);
  EXPECT_EQ(Copy.GetObject(0)->GetText(), "copy");
  ASSERT_NE(Copy.GetObject(1)->GetImage(), nullptr);
  // Different pointers show that the copy has its own bitmap, and the read after Source.Clear()
  // shows that it outlives the source.
  EXPECT_NE(Copy.GetObject(1)->GetImage(), Source.GetObject(1)->GetImage());
  Source.Clear();
  EXPECT_EQ(Copy.GetObject(1)->GetImage()->GetWidth(), 4);
}

TEST(PackedDIB, PalettedPictureKeepsItsColoursAndRowsGoBottomUp) {
  TIEBitmap Paletted(3, 2, ie8p);
  Paletted.SetPaletteColor(5, TIERGBTriple{1, 2, 3});
  Paletted.SetPaletteColor(9, TIERGBTriple{7, 8, 9});
  static_cast<Byte*>(Paletted.GetScanline(0))[0] = 5;
  static_cast<Byte*>(Paletted.GetScanline(1))[2] = 9;
  const std::vector<Byte> DIB = IEPackBitmapToDIB(&Paletted, 200, 200);
  // A 40-byte header, 256 palette entries of 4 bytes, and two rows of 3 pixels, each padded to 4
  // bytes.
  ASSERT_EQ(DIB.size(), 40u + 1024 + 2 * 4);
  EXPECT_EQ(IELoadLE32(DIB.data() + 24), 7874u);  // 200 dots per inch in pixels per metre
  EXPECT_EQ(DIB[40 + 1024 + 4], 5) << "the top row is stored last";
  TIEBitmap Back;
  ASSERT_TRUE(IEUnpackDIBToBitmap(DIB.data(), static_cast<Integer>(DIB.size()), &Back));
  // Unpacking resolves palette indexes into three bytes per pixel, so index 5 at the left of the
  // top row becomes 1, 2, 3. Untouched pixels are expected as zeros.
  EXPECT_EQ(Row(&Back, 0, 3), (std::vector<Byte>{1, 2, 3}));
  EXPECT_EQ(Row(&Back, 1, 9), (std::vector<Byte>{0, 0, 0, 0, 0, 0, 7, 8, 9}));
}

TEST(PackedDIB, OtherLayoutsAndDamagedHeadersAreRefused) {
  TIEBitmap Source(2, 2, ie24RGB);
  const std::vector<Byte> Good = IEPackBitmapToDIB(&Source, 96, 96);
  struct TCase {
    const char* Name;
    size_t At;
    Cardinal Value;
  };
  // The good block has 40 + 2 * 8 = 56 bytes, as each 6-byte row is padded to 8. A height of 3
  // would need 64, which is why that case must fail.
  for (const TCase& Case :
       {TCase{"header size past the end", 0, 1000}, TCase{"no width", 4, 0}, TCase{"rows past the end", 8, 3},
        TCase{"run-length data", 16, 1}, TCase{"16 bits", 14, 16}, TCase{"huge width", 4, 0x7FFFFFFF}}) {
    std::vector<Byte> Bad = Good;
    // The bit count is a 16-bit field at offset 14. A 32-bit store there would also overwrite the
    // compression field at 16, and the case would no longer test one fault alone.
    if (Case.At == 14)
      Bad[14] = static_cast<Byte>(Case.Value);
    else
      IEStoreLE32(Bad.data() + Case.At, Case.Value);
    // The target starts as an 8-bit bitmap so that a refused block can be seen to leave its format
    // unchanged.
    TIEBitmap Target(1, 1, ie8g);
    EXPECT_FALSE(IEUnpackDIBToBitmap(Bad.data(), static_cast<Integer>(Bad.size()), &Target)) << Case.Name;
    EXPECT_EQ(Target.GetPixelFormat(), ie8g) << Case.Name;
  }
  TIEBitmap Target;
  // One byte less than the 40-byte header.
  EXPECT_FALSE(IEUnpackDIBToBitmap(Good.data(), 39, &Target));
  EXPECT_TRUE(IEUnpackDIBToBitmap(Good.data(), static_cast<Integer>(Good.size()), &Target));
}

}  // namespace
