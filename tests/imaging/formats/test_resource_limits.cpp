// The readers' resource limits through the component, as the program loads files: every reader
// refuses a picture past any limit before it reserves it and loads one at the limits, and a
// small file claiming a huge picture is refused without the memory it claims.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/core/iestreams.h"
#include "imaging/formats/ieformats.h"
#include "imaging/formats/iejpeg2000.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Streams.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/imaging/io/ReadLimitsTestSupport.h"
#include "tests/support/WatchedStream.h"

namespace {

using TBytes = std::vector<Byte>;

TBytes Fixture(const std::string& Name) {
  TBytes Bytes = ReadFileBytes(TestDataPath(Name));
  EXPECT_FALSE(Bytes.empty()) << Name;
  return Bytes;
}

void Put(TBytes& Bytes, size_t At, Cardinal Value, Integer Size, bool BigEndian) {
  ASSERT_LE(At + Size, Bytes.size());
  for (Integer I = 0; I < Size; ++I)
    Bytes[At + I] = static_cast<Byte>(Value >> (8 * (BigEndian ? Size - 1 - I : I)));
}

size_t Find(const TBytes& Bytes, const std::string& Marker) {
  const TBytes Bound(Marker.begin(), Marker.end());
  const auto At = std::search(Bytes.begin(), Bytes.end(), Bound.begin(), Bound.end());
  EXPECT_NE(At, Bytes.end()) << "no marker";
  return static_cast<size_t>(At - Bytes.begin());
}

// A stream that cannot tell its size: a reader can weigh nothing against its data.
class TSizelessStream : public TMemoryStream {
 public:
  Int64 GetSize() override { return -1; }
};

class TResourceLimitsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    IEFormatsInstall();
    IOLibraryInitialize();
  }
  static void TearDownTestSuite() { IOLibraryFinalize(); }

  // Loads Bytes as the file Name, whose extension chooses the reader.
  static void Load(TZezudIdIO& IO, const std::string& Name, const TBytes& Bytes) {
    TTempFile File(Name);
    File.Write(Bytes);
    // A reader may say why it refused the file; the refusal is what is looked at.
    try {
      IO.LoadFromFile(Utf8ToUtf16(File.Path()));
    } catch (const EInvalidGraphic&) {
    }
  }
};

struct TLimitCase {
  const char* Name;  // the file's name: its extension chooses the reader
  const char* Fixture;
  // False where the reader works on a larger picture than it gives.
  bool LoadsAtItsOwnSize = true;
};

// Bytes of Picture as the limits count them: whole rows of its pixel format.
Int64 PictureBytes(TIEBitmap& Picture) {
  return (static_cast<Int64>(Picture.GetWidth()) * Picture.GetBitCount() + 7) / 8 * Picture.GetHeight();
}

TEST_F(TResourceLimitsTest, EveryReaderRefusesAPicturePastALimitBeforeReservingIt) {
  const TLimitCase Cases[] = {
      {"a.bmp", "fuzz/bmp/rgb24.bmp"},
      {"a.bmp", "fuzz/bmp/rle8.bmp"},
      {"a.gif", "fuzz/gif/optimised.gif"},
      {"a.pcx", "fuzz/pcx/truecolor-13x7.pcx"},
      {"a.dcx", "fuzz/pcx/two-pages.dcx"},
      {"a.tga", "fuzz/tga/raw24-3x2.tga"},
      {"a.ico", "fuzz/ico/onebit.ico"},
      {"a.cur", "fuzz/ico/hotspot.cur"},
      {"a.tif", "fuzz/tiff/grey-alpha-lzw.tif"},
      {"a.tif", "fuzz/tiff/g3-lsb-fill.tif"},
      // Whole tiles, larger than the picture.
      {"a.tif", "fuzz/tiff/tiled-jpeg.tif", false},
      {"a.png", "fuzz/png/rgb.png"},
      {"a.jpg", "fuzz/jpeg/tiny.jpg"},
      {"a.jpg", "fuzz/jpeg/progressive.jpg"},
      {"a.ppm", "fuzz/pnm/p6.ppm"},
      {"a.pbm", "fuzz/pnm/p1.pbm"},
      {"a.wbmp", "fuzz/pnm/small.wbmp"},
      {"a.psd", "fuzz/psd/rgb-rle-5x3.psd"},
      {"a.dcm", "fuzz/dicom/grey12-implicit.dcm"},
      {"a.dcm", "fuzz/dicom/grey12-rle.dcm"},
      {"a.dcm", "fuzz/dicom/grey12-lossless.dcm"},
      {"a.j2k", "fuzz/jpeg2000/grey.j2k"},
      {"a.jp2", "fuzz/jpeg2000/rgb.jp2"},
      {"a.wdp", "fuzz/hdp/bgr24-lossless.wdp"},
      {"a.emf", "fuzz/metafile/scene.emf"},
      // The sensor, whose margin the picture loses.
      {"a.raw", "fuzz/cameraraw/nucore-8x6.raw", false},
  };
  for (const TLimitCase& Case : Cases) {
    SCOPED_TRACE(Case.Fixture);
    const TBytes Bytes = Fixture(Case.Fixture);
    TZezudIdIO Whole(nullptr);
    Load(Whole, Case.Name, Bytes);
    TIEBitmap& Picture = *Whole.GetIEBitmap();
    ASSERT_FALSE(Whole.GetAborting());
    ASSERT_FALSE(Picture.IsEmpty());
    const Int64 Width = Picture.GetWidth(), Height = Picture.GetHeight(), Size = PictureBytes(Picture);
    if (Case.LoadsAtItsOwnSize) {
      // Exactly at the sides and the area: the picture loads.
      const TResourceLimitsGuard AtLimits({Width, Height, Width * Height, TIEResourceLimits{}.MaxBytes});
      TZezudIdIO IO(nullptr);
      Load(IO, Case.Name, Bytes);
      EXPECT_FALSE(IO.GetAborting());
      EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), Width);
      EXPECT_EQ(IO.GetIEBitmap()->GetHeight(), Height);
    }
    const TIEResourceLimits Defaults;
    const TIEResourceLimits JustBelow[] = {
        {Width - 1, Defaults.MaxHeight, Defaults.MaxPixels, Defaults.MaxBytes},
        {Defaults.MaxWidth, Height - 1, Defaults.MaxPixels, Defaults.MaxBytes},
        {Defaults.MaxWidth, Defaults.MaxHeight, Width * Height - 1, Defaults.MaxBytes},
        {Defaults.MaxWidth, Defaults.MaxHeight, Defaults.MaxPixels, Size - 1},
    };
    for (const TIEResourceLimits& Limits : JustBelow) {
      SCOPED_TRACE(testing::Message() << "limits " << Limits.MaxWidth << ", " << Limits.MaxHeight << ", "
                                      << Limits.MaxPixels << ", " << Limits.MaxBytes);
      const TResourceLimitsGuard Lowered(Limits);
      TLargestAllocation Memory(Size);
      TZezudIdIO IO(nullptr);
      Load(IO, Case.Name, Bytes);
      EXPECT_TRUE(IO.GetAborting());
      EXPECT_TRUE(IO.GetIEBitmap()->IsEmpty());
      EXPECT_LT(Memory.Largest(), static_cast<UInt64>(Size));
    }
  }
}

// A little-endian TIFF with the SHORT or LONG tag of its first directory set to Value.
void PutTiffTag(TBytes& Bytes, Word Tag, Cardinal Value) {
  ASSERT_EQ(Bytes[0], 'I');
  const size_t Directory = IELoadLE32(Bytes.data() + 4);
  const Integer Count = Bytes[Directory] | (Bytes[Directory + 1] << 8);
  for (Integer I = 0; I < Count; ++I) {
    const size_t Entry = Directory + 2 + 12 * static_cast<size_t>(I);
    if ((Bytes[Entry] | (Bytes[Entry + 1] << 8)) != Tag) continue;
    Put(Bytes, Entry + 8, Value, Bytes[Entry + 2] == 3 ? 2 : 4, false);
    return;
  }
  ADD_FAILURE() << "no tag " << Tag;
}

// A PNG's header chunk claiming Width x Height, with its check sum made again.
void PutPngSize(TBytes& Bytes, Cardinal Width, Cardinal Height) {
  Put(Bytes, 16, Width, 4, true);
  Put(Bytes, 20, Height, 4, true);
  Put(Bytes, 29, static_cast<Cardinal>(crc32(0, Bytes.data() + 12, 17)), 4, true);
}

// A GIF of a 6 x 5 screen with a black and white table and one frame of Width x Height, whose
// data is DataBytes bytes in blocks of 250.
TBytes GifFrame(Integer Width, Integer Height, Byte CodeSize, Integer DataBytes) {
  TBytes File = {'G', 'I', 'F', '8', '9', 'a', 6, 0, 5, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  File.insert(File.end(), {0x2C, 0, 0, 0, 0, Byte(Width), Byte(Width >> 8), Byte(Height), Byte(Height >> 8),
                           0, CodeSize});
  for (Integer At = 0; At < DataBytes; At += 250) {
    File.push_back(250);
    for (Integer I = 0; I < 250; ++I) File.push_back(static_cast<Byte>((At + I) * 7));
  }
  File.insert(File.end(), {0, 0x3B});
  return File;
}

struct THugeCase {
  const char* What;
  const char* Name;
  std::function<TBytes()> Make;
};

// Fixture with Edit applied.
std::function<TBytes()> Edited(std::string Name, std::function<void(TBytes&)> Edit) {
  return [Name, Edit] {
    TBytes Bytes = Fixture(Name);
    Edit(Bytes);
    return Bytes;
  };
}

TBytes Text(const std::string& Header, size_t Padding) {
  TBytes Bytes(Header.begin(), Header.end());
  Bytes.resize(Bytes.size() + Padding, 0x55);
  return Bytes;
}

// Far less than any of the claims, far more than any of the files.
constexpr UInt64 SmallAllocation = 16 << 20;

TEST_F(TResourceLimitsTest, SmallFilesClaimingHugePicturesAreRefusedUnreserved) {
  const THugeCase Cases[] = {
      {"BMP of 60000 x 60000", "a.bmp",
       Edited("fuzz/bmp/rgb24.bmp",
              [](TBytes& B) {
                Put(B, 18, 60000, 4, false);
                Put(B, 22, 60000, 4, false);
              })},
      {"GIF frame of 17122 x 37404 in 2 KB", "a.gif", [] { return GifFrame(17122, 37404, 8, 2000); }},
      {"PCX of 65536 x 65536", "a.pcx",
       Edited("fuzz/pcx/truecolor-13x7.pcx",
              [](TBytes& B) {
                Put(B, 8, 0xFFFF, 2, false);
                Put(B, 10, 0xFFFF, 2, false);
              })},
      {"DCX page of 65536 x 65536", "a.dcx",
       Edited("fuzz/pcx/two-pages.dcx",
              [](TBytes& B) {
                const size_t Page = IELoadLE32(B.data() + 4);
                Put(B, Page + 8, 0xFFFF, 2, false);
                Put(B, Page + 10, 0xFFFF, 2, false);
              })},
      {"TGA of 65535 x 65535", "a.tga",
       Edited("fuzz/tga/raw24-3x2.tga",
              [](TBytes& B) {
                Put(B, 12, 0xFFFF, 2, false);
                Put(B, 14, 0xFFFF, 2, false);
              })},
      {"ICO image of 60000 x 60000", "a.ico",
       Edited("fuzz/ico/onebit.ico",
              [](TBytes& B) {
                // The directory's sizes say "see the image header".
                Put(B, 6, 0, 2, false);
                const size_t Image = IELoadLE32(B.data() + 18);
                Put(B, Image + 4, 60000, 4, false);
                Put(B, Image + 8, 120000, 4, false);
              })},
      {"TIFF of 60000 x 60000", "a.tif",
       Edited("fuzz/tiff/grey-alpha-lzw.tif",
              [](TBytes& B) {
                PutTiffTag(B, 256, 60000);
                PutTiffTag(B, 257, 60000);
              })},
      {"PNG of 60000 x 60000", "a.png",
       Edited("fuzz/png/rgb.png", [](TBytes& B) { PutPngSize(B, 60000, 60000); })},
      {"JPEG of 60000 x 60000", "a.jpg",
       Edited("fuzz/jpeg/tiny.jpg",
              [](TBytes& B) {
                const size_t Frame = Find(B, "\xFF\xC0");
                Put(B, Frame + 5, 60000, 2, true);
                Put(B, Frame + 7, 60000, 2, true);
              })},
      {"PPM of 60000 x 60000", "a.ppm", [] { return Text("P6\n60000 60000\n255\n", 64); }},
      {"WBMP of 60000 x 60000", "a.wbmp",
       [] { return Text(std::string("\0\0\x83\xD4\x60\x83\xD4\x60", 8), 64); }},
      {"PSD of 30000 x 30000", "a.psd",
       Edited("fuzz/psd/rgb-rle-5x3.psd",
              [](TBytes& B) {
                Put(B, 14, 30000, 4, true);
                Put(B, 18, 30000, 4, true);
              })},
      {"DICOM of 65535 x 65535", "a.dcm",
       Edited("fuzz/dicom/grey12-implicit.dcm",
              [](TBytes& B) {
                Put(B, Find(B, std::string("\x28\0\x10\0", 4)) + 8, 0xFFFF, 2, false);
                Put(B, Find(B, std::string("\x28\0\x11\0", 4)) + 8, 0xFFFF, 2, false);
              })},
      {"code stream of 60000 x 60000 in 55225 tiles", "a.j2k",
       [] { return Fixture("jpeg2000/huge_tiles.j2k"); }},
      {"JP2 of 60000 x 60000 in 55225 tiles", "a.jp2", [] { return Fixture("jpeg2000/huge_tiles.jp2"); }},
  };
  for (const THugeCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const TBytes Bytes = Case.Make();
    // The DCX directory alone takes 4 KB.
    ASSERT_LT(Bytes.size(), 6000u);
    TLargestAllocation Memory(SmallAllocation);
    TZezudIdIO IO(nullptr);
    Load(IO, Case.Name, Bytes);
    EXPECT_TRUE(IO.GetAborting());
    EXPECT_TRUE(IO.GetIEBitmap()->IsEmpty());
    EXPECT_LT(Memory.Largest(), SmallAllocation);
  }
}

// Run-length codes may skip to the end of the picture in two bytes: with a stream that cannot
// tell its size, only the limits stand between a few bytes and the picture they claim.
TEST_F(TResourceLimitsTest, RunLengthBmpOfUnknownSizeIsHeldToTheLimits) {
  TBytes Bytes = Fixture("fuzz/bmp/rle8.bmp");
  Put(Bytes, 18, 30000, 4, false);
  Put(Bytes, 22, 30000, 4, false);
  TSizelessStream Stream;
  LoadBytes(Stream, Bytes);
  TLargestAllocation Memory(SmallAllocation);
  TZezudIdIO IO(nullptr);
  IO.LoadFromStreamBMP(&Stream);
  EXPECT_TRUE(IO.GetAborting());
  EXPECT_TRUE(IO.GetIEBitmap()->IsEmpty());
  EXPECT_LT(Memory.Largest(), SmallAllocation);
}

// The decoder's header read reserves tables for every tile: a claim of more tiles than the data
// holds is refused from the size marker, before the decoder reads past it, for the parameters
// alone as well.
TEST_F(TResourceLimitsTest, Jpeg2000TilesTheDataCannotHoldNeverReachTheDecoder) {
  for (const char* Name : {"jpeg2000/huge_tiles.j2k", "jpeg2000/huge_tiles.jp2"}) {
    const TBytes Bytes = Fixture(Name);
    const size_t Siz = Find(Bytes, "\xFF\x4F\xFF\x51");
    const size_t SizEnd = Siz + 4 + ((Bytes[Siz + 4] << 8) | Bytes[Siz + 5]);
    for (const bool Preview : {true, false}) {
      SCOPED_TRACE(testing::Message() << Name << (Preview ? ", parameters" : ", picture"));
      TWatchedStream Stream;
      LoadBytes(Stream, Bytes);
      TIEBitmap Picture;
      TIOParamsVals Params;
      TTestProgress Progress;
      Jpeg2000ReadStream(&Stream, &Picture, Params, Preview, Progress.Progress);
      EXPECT_TRUE(Progress.Aborting);
      EXPECT_LE(Stream.Farthest(), static_cast<Int64>(SizEnd));
    }
  }
  // The same files as coded, with the tiles their data holds, are read.
  for (const char* Name : {"a.j2k", "a.jp2"}) {
    SCOPED_TRACE(Name);
    TZezudIdIO IO(nullptr);
    Load(IO, Name, Fixture(std::string("jpeg2000/tiled") + ExtractFileExt(std::string(Name))));
    EXPECT_FALSE(IO.GetAborting());
    EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 48);
    EXPECT_EQ(IO.GetIEBitmap()->GetHeight(), 32);
  }
}

}  // namespace
