// Broken files through the component as the program loads them: a load that yields no picture
// fails, and a file that ends early loads at its full size with the rows it holds, reported as
// a partial load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Streams.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/FormatsTestSupport.h"

namespace {

std::vector<Byte> Fixture(const std::string& Name) {
  std::vector<Byte> Bytes = ReadFileBytes(TestDataPath(Name));
  EXPECT_FALSE(Bytes.empty()) << Name;
  return Bytes;
}

// Fixture with Bytes written over it at Offset.
std::function<std::vector<Byte>()> Patched(std::string Name,
                                           std::vector<std::pair<size_t, std::string>> Patches) {
  return [Name, Patches] {
    std::vector<Byte> Bytes = Fixture(Name);
    for (const auto& [Offset, Value] : Patches)
      if (Offset + Value.size() <= Bytes.size())
        std::memcpy(Bytes.data() + Offset, Value.data(), Value.size());
    return Bytes;
  };
}

// Fixture up to the first place where Marker starts.
std::function<std::vector<Byte>()> CutBefore(std::string Name, std::string Marker) {
  return [Name, Marker] {
    std::vector<Byte> Bytes = Fixture(Name);
    const std::vector<Byte> Bound(Marker.begin(), Marker.end());
    const auto At = std::search(Bytes.begin(), Bytes.end(), Bound.begin(), Bound.end());
    EXPECT_NE(At, Bytes.end()) << Name;
    Bytes.erase(At, Bytes.end());
    return Bytes;
  };
}

std::function<std::vector<Byte>()> Whole(std::string Name) {
  return [Name] { return Fixture(Name); };
}

std::function<std::vector<Byte>()> Text(std::string Content) {
  return [Content] { return std::vector<Byte>(Content.begin(), Content.end()); };
}

// How the program's ways into the component reach the reader.
enum class TRoute { File, Stream, AviFrame };

class TBrokenFileTest : public ::testing::Test {
 protected:
  // As the program starts the libraries: the LZW codecs of GIF and TIFF come with them.
  static void SetUpTestSuite() {
    IEFormatsInstall();
    IOLibraryInitialize();
  }
  static void TearDownTestSuite() { IOLibraryFinalize(); }

  // Loads Bytes as a file named Name (or a stream of them) into a fresh component.
  static void Load(TZezudIdIO& IO, const std::string& Name, const std::vector<Byte>& Bytes, TRoute Route) {
    TTempFile File(Name);
    File.Write(Bytes);
    switch (Route) {
      case TRoute::File:
        IO.LoadFromFile(Utf8ToUtf16(File.Path()));
        break;
      case TRoute::Stream: {
        TMemoryStream Stream;
        LoadBytes(Stream, Bytes);
        IO.LoadFromStream(&Stream);
        break;
      }
      case TRoute::AviFrame:
        IO.OpenAVIFile(Utf8ToUtf16(File.Path()));
        IO.LoadFromAVI(0);
        IO.CloseAVIFile();
        break;
    }
  }
};

struct TEmptyCase {
  const char* What;
  const char* Name;  // the file's name: its extension chooses the reader by file
  std::function<std::vector<Byte>()> Make;
  TRoute Route;
  const char* Reason = "";  // what a reader that says why raises
};

TEST_F(TBrokenFileTest, LoadThatYieldsNoPictureFails) {
  const std::string Pixel = std::string("\x00\x00", 2);
  const std::vector<TEmptyCase> Cases = {
      {"24-bit BMP of width 0", "w0.bmp", Whole("bmp-whole/width0_24.bmp"), TRoute::File},
      {"24-bit BMP of width 0 by content", "w0.bmp", Whole("bmp-whole/width0_24.bmp"), TRoute::Stream},
      {"LZW TIFF without its directory", "half.tif", Whole("tiff/lzw_first_half.tif"), TRoute::File},
      {"LZW TIFF without its directory by content", "half.tif", Whole("tiff/lzw_first_half.tif"),
       TRoute::Stream},
      {"AVI of width 0 by name", "w0.avi", Whole("avi/width0.avi"), TRoute::File},
      {"AVI of width 0, frame 0", "w0.avi", Whole("avi/width0.avi"), TRoute::AviFrame},
      {"TGA of width 0", "w0.tga", Patched("tga/photo24.tga", {{12, Pixel}}), TRoute::File},
      {"PCX of width 0", "w0.pcx", Patched("pcx/photo24.pcx", {{4, "\x30"}}), TRoute::File},
      {"GIF screen and frame of width 0", "w0.gif", Patched("gif/photo.gif", {{6, Pixel}, {218, Pixel}}),
       TRoute::File},
      {"DICOM without pixel data", "np.dcm",
       CutBefore("fuzz/dicom/grey12-implicit.dcm", std::string("\xE0\x7F\x10\x00", 4)), TRoute::File,
       "The DICOM file holds no picture."},
      {"PNM of width 0", "w0.ppm", Text("P6\n0 4\n255\n"), TRoute::File},
  };
  for (const TEmptyCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TZezudIdIO IO(nullptr);
    const auto LoadSaying = [&] {
      std::string Said;
      try {
        Load(IO, Case.Name, Case.Make(), Case.Route);
      } catch (const EInvalidGraphic& E) {
        Said = E.GetMessage();
      }
      EXPECT_EQ(Said, Case.Reason);
    };
    LoadSaying();
    EXPECT_TRUE(IO.GetIEBitmap()->IsEmpty());
    EXPECT_TRUE(IO.GetAborting());
    // A picture loaded before does not make the load a success.
    IO.GetIEBitmap()->Allocate(3, 2, ie24RGB);
    LoadSaying();
    EXPECT_TRUE(IO.GetAborting());
  }
}

// A BMP layout the reader does not decode would load "complete" with the allocation's bytes as
// its picture: it is refused with its reason, by name and by content, and the picture loaded
// before is not handed back either.
TEST_F(TBrokenFileTest, BmpLayoutTheReaderDoesNotDecodeIsRefusedWithItsReason) {
  const struct {
    const char* Fixture;
    const char* Reason;
  } Cases[] = {
      {"bmp/bit_count_0.bmp", "The BMP picture has 0 bits a pixel, which cannot be read."},
      {"bmp/bit_count_3.bmp", "The BMP picture has 3 bits a pixel, which cannot be read."},
      {"fuzz/bmp/bit_count_214.bmp", "The BMP picture has 214 bits a pixel, which cannot be read."},
      {"bmp/rle8_at_4_bits.bmp", "The BMP picture of 4 bits a pixel is coded as RLE8, which cannot be read."},
      {"fuzz/bmp/rle4_at_8_bits.bmp",
       "The BMP picture of 8 bits a pixel is coded as RLE4, which cannot be read."},
      {"bmp/jpeg_compression.bmp",
       "The BMP picture of 24 bits a pixel is coded as JPEG, which cannot be read."},
      {"bmp/bitfields_at_24_bits.bmp",
       "The BMP picture of 24 bits a pixel is coded as bit fields, which cannot be read."},
  };
  for (const auto& Case : Cases) {
    for (const TRoute Route : {TRoute::File, TRoute::Stream}) {
      SCOPED_TRACE(std::string(Case.Fixture) + (Route == TRoute::File ? " by name" : " by content"));
      TZezudIdIO IO(nullptr);
      IO.GetIEBitmap()->Allocate(4, 4, ie24RGB);
      std::string Reason;
      try {
        Load(IO, "layout.bmp", Fixture(Case.Fixture), Route);
      } catch (const EInvalidGraphic& E) {
        Reason = E.GetMessage();
      }
      EXPECT_EQ(Reason, Case.Reason);
      EXPECT_TRUE(IO.GetAborting());
      EXPECT_TRUE(IO.GetIEBitmap()->IsEmpty());
    }
  }
}

struct TPartialCase {
  const char* Fixture;
  double Cut;  // the part of the file kept
  Integer Width, Height;
  Integer KeptRows;  // rows at least that equal those of the whole file
};

// Rows of A equal to the same row of B, both of the same size and pixel format.
Integer EqualRows(TIEBitmap& A, TIEBitmap& B) {
  const auto Bytes = static_cast<size_t>((A.GetWidth() * A.GetBitCount() + 7) / 8);
  Integer Equal = 0;
  for (Integer Y = 0; Y < A.GetHeight(); ++Y)
    if (std::memcmp(A.GetScanline(Y), B.GetScanline(Y), Bytes) == 0) ++Equal;
  return Equal;
}

TEST_F(TBrokenFileTest, FileCutShortLoadsAtFullSizeAsPartial) {
  const std::vector<TPartialCase> Cases = {
      {"bmp-whole/photo24.bmp", 0.5, 48, 32, 12},
      {"bmp-whole/photo8_rle.bmp", 0.5, 48, 32, 8},
      {"gif/photo.gif", 0.5, 48, 32, 8},
      {"pcx/photo24.pcx", 0.5, 48, 32, 12},
      // The palette sat at the end: the rows keep their indices, not their colours.
      {"pcx/photo8.pcx", 0.9, 48, 32, 0},
      {"tga/photo24.tga", 0.5, 48, 32, 12},
      {"tga/photo24_rle.tga", 0.5, 48, 32, 12},
      {"ico/photo.ico", 0.5, 32, 32, 8},
      {"avi/frame24.avi", 0.5, 64, 48, 8},
      {"avi/frame_mjpeg.avi", 0.9, 64, 48, 8},
      {"jpeg/photo.jpg", 0.8, 48, 32, 8},
      // The directory comes before the strips, so the cut file keeps it.
      {"tiff/lzw_dir_first.tif", 0.5, 48, 32, 12},
      {"tiff/none_dir_first.tif", 0.5, 48, 32, 12},
      // Whole, its last strip of 2 rows ends the file: a strip of 5 rows there is not cut.
      {"tiff/strips_dir_first.tif", 0.5, 48, 32, 12},
      {"tiff/tiles_dir_first.tif", 0.6, 48, 32, 16},
      // Every row has the first scans, none the last ones.
      {"jpeg/photo_progressive.jpg", 0.5, 48, 32, 0},
  };
  for (const TPartialCase& Case : Cases) {
    SCOPED_TRACE(Case.Fixture);
    const std::vector<Byte> Bytes = Fixture(Case.Fixture);
    const std::string Name = "cut" + ExtractFileExt(std::string(Case.Fixture));
    TZezudIdIO WholeIO(nullptr);
    Load(WholeIO, Name, Bytes, TRoute::File);
    ASSERT_FALSE(WholeIO.GetAborting());
    EXPECT_FALSE(WholeIO.GetPartialLoad());

    const std::vector<Byte> Cut(Bytes.begin(),
                                Bytes.begin() + static_cast<std::ptrdiff_t>(Bytes.size() * Case.Cut));
    TZezudIdIO IO(nullptr);
    Load(IO, Name, Cut, TRoute::File);
    EXPECT_FALSE(IO.GetAborting());
    EXPECT_TRUE(IO.GetPartialLoad());
    TIEBitmap& Picture = *IO.GetIEBitmap();
    ASSERT_EQ(Picture.GetWidth(), Case.Width);
    ASSERT_EQ(Picture.GetHeight(), Case.Height);
    ASSERT_EQ(Picture.GetPixelFormat(), WholeIO.GetIEBitmap()->GetPixelFormat());
    const Integer Kept = EqualRows(Picture, *WholeIO.GetIEBitmap());
    EXPECT_GE(Kept, Case.KeptRows);
    EXPECT_LT(Kept, Case.Height);
  }
}

TEST_F(TBrokenFileTest, JpegWarningThatLosesNoDataLeavesTheLoadWhole) {
  // Stray bytes before the end-of-image marker: the codec warns and skips them.
  std::vector<Byte> Bytes = Fixture("jpeg/photo.jpg");
  ASSERT_GE(Bytes.size(), 2u);
  Bytes.insert(Bytes.end() - 2, {0x12, 0x34, 0x56});
  TZezudIdIO IO(nullptr);
  Load(IO, "stray.jpg", Bytes, TRoute::File);
  EXPECT_FALSE(IO.GetAborting());
  EXPECT_GT(IO.GetParams()->JpegWarningTotal, 0);
  EXPECT_FALSE(IO.GetPartialLoad());
}

}  // namespace
