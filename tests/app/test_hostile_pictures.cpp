// Pictures whose headers claim more than they hold, through the source's load road: each is
// refused with a message, or loaded as far as its data goes, and a refusal keeps the source.
#include <sys/resource.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <vector>

#include "AppTestSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/io/zezudidio.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/Streams.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/DicomTestSupport.h"
#include "tests/platform/gdi/CostlyMetafiles.h"
#include "tests/platform/gdi/GradientMetafiles.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/MissingParts.h"
#include "tests/support/SkipReasons.h"
#include "tests/support/UnderSanitizer.h"

namespace {

std::string WriteFile(const std::string& Name, const std::vector<Byte>& Data) {
  ForceDirectories(DataDir + "\\Sources");
  const std::string Path = DataDir + "\\Sources\\" + Name;
  TFileStream Out(Path, fmCreate);
  if (!Data.empty()) Out.Write(Data.data(), static_cast<Integer>(Data.size()));
  return Path;
}

void PutLittleEndian(std::vector<Byte>& D, std::size_t At, Int64 Value, Integer Bytes) {
  for (Integer I = 0; I < Bytes; ++I) D[At + I] = static_cast<Byte>(Value >> (8 * I));
}

// A 1-bit BMP of Width x Height, its pixel rows included only when WithPixels.
std::vector<Byte> MonochromeBmp(Integer Width, Integer Height, bool WithPixels) {
  const Int64 RowBytes = (static_cast<Int64>(Width) + 31) / 32 * 4;
  const Int64 PixelBytes = RowBytes * Height;
  std::vector<Byte> D(62 + (WithPixels ? PixelBytes : 0), 0);
  D[0] = 'B';
  D[1] = 'M';
  PutLittleEndian(D, 2, 62 + PixelBytes, 4);
  PutLittleEndian(D, 10, 62, 4);
  PutLittleEndian(D, 14, 40, 4);
  PutLittleEndian(D, 18, Width, 4);
  PutLittleEndian(D, 22, Height, 4);
  PutLittleEndian(D, 26, 1, 2);
  PutLittleEndian(D, 28, 1, 2);
  PutLittleEndian(D, 58, 0xFFFFFF, 4);  // colour 1 white, colour 0 black
  return D;
}

// A BMP of Width x Height at BitCount 1 or 24, every pixel black.
std::vector<Byte> BlackBmp(Integer Width, Integer Height, Integer BitCount) {
  const Integer Offset = BitCount == 1 ? 62 : 54;
  const Int64 RowBytes = (static_cast<Int64>(Width) * BitCount + 31) / 32 * 4;
  std::vector<Byte> D(static_cast<std::size_t>(Offset + RowBytes * Height), 0);
  D[0] = 'B';
  D[1] = 'M';
  PutLittleEndian(D, 2, static_cast<Int64>(D.size()), 4);
  PutLittleEndian(D, 10, Offset, 4);
  PutLittleEndian(D, 14, 40, 4);
  PutLittleEndian(D, 18, Width, 4);
  PutLittleEndian(D, 22, Height, 4);
  PutLittleEndian(D, 26, 1, 2);
  PutLittleEndian(D, 28, BitCount, 2);
  if (BitCount == 1) PutLittleEndian(D, 58, 0xFFFFFF, 4);  // colour 1 white, colour 0 black
  return D;
}

std::vector<Byte> SmallJpeg() {
  auto Picture = MakeBitmap(64, 48, [](Integer X, Integer Y) { return Rgb(X * 4, Y * 5, 90); });
  TJPEGImage Jpeg;
  Jpeg.Assign(Picture.get());
  TMemoryStream Out;
  Jpeg.SaveToStream(&Out);
  const Byte* Bytes = static_cast<const Byte*>(Out.GetMemory());
  return {Bytes, Bytes + Out.GetSize()};
}

// A 64 x 48 PNG the imaging library writes.
std::vector<Byte> SmallPng() {
  TIEBitmap Picture(64, 48, ie24RGB);
  for (Integer Y = 0; Y < 48; ++Y)
    for (Integer X = 0; X < 64; ++X) Picture.SetPixel24(X, Y, TIERGBTriple{Byte(X * 4), Byte(Y * 5), 90});
  TZezudIdIO Writer(nullptr);
  Writer.SetAttachedIEBitmap(&Picture);
  TMemoryStream Out;
  Writer.SaveToStream(&Out, ioPNG);
  const Byte* Bytes = static_cast<const Byte*>(Out.GetMemory());
  return {Bytes, Bytes + Out.GetSize()};
}

// Jpeg with its frame header claiming Width x Height.
std::vector<Byte> ClaimingJpeg(Integer Width, Integer Height) {
  std::vector<Byte> D = SmallJpeg();
  for (std::size_t I = 2; I + 8 < D.size(); ++I)
    if (D[I] == 0xFF && D[I + 1] == 0xC0) {
      D[I + 5] = static_cast<Byte>(Height >> 8);
      D[I + 6] = static_cast<Byte>(Height);
      D[I + 7] = static_cast<Byte>(Width >> 8);
      D[I + 8] = static_cast<Byte>(Width);
      break;
    }
  return D;
}

// A 1-bit PNG of Width x Height, every pixel black: a few kilobytes for a hundred million pixels.
std::vector<Byte> BlackPng(Integer Width, Integer Height) {
  const auto PutBigEndian = [](std::vector<Byte>& D, Cardinal Value) {
    for (Integer Shift = 24; Shift >= 0; Shift -= 8) D.push_back(static_cast<Byte>(Value >> Shift));
  };
  const auto Chunk = [&](std::vector<Byte>& D, const char* Type, const std::vector<Byte>& Data) {
    PutBigEndian(D, static_cast<Cardinal>(Data.size()));
    const std::size_t Start = D.size();
    D.insert(D.end(), Type, Type + 4);
    D.insert(D.end(), Data.begin(), Data.end());
    PutBigEndian(D, static_cast<Cardinal>(crc32(0, D.data() + Start, static_cast<uInt>(D.size() - Start))));
  };
  std::vector<Byte> Header;
  PutBigEndian(Header, static_cast<Cardinal>(Width));
  PutBigEndian(Header, static_cast<Cardinal>(Height));
  Header.insert(Header.end(), {1, 0, 0, 0, 0});  // 1 bit, grey
  // Each row: filter 0, then its packed pixels.
  const std::vector<Byte> Rows(static_cast<std::size_t>((Width + 7) / 8 + 1) * Height, 0);
  std::vector<Byte> Packed(compressBound(static_cast<uLong>(Rows.size())));
  uLongf PackedSize = static_cast<uLongf>(Packed.size());
  compress2(Packed.data(), &PackedSize, Rows.data(), static_cast<uLong>(Rows.size()), 9);
  Packed.resize(PackedSize);
  std::vector<Byte> D = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Chunk(D, "IHDR", Header);
  Chunk(D, "IDAT", Packed);
  Chunk(D, "IEND", {});
  return D;
}

// An uncompressed 8 x 8 YCbCr TIFF subsampled 3 x 1, a sampling the TIFF format does not allow.
std::vector<Byte> SubsampledYCbCrTiff() {
  const std::vector<std::array<Cardinal, 3>> Tags = {{256, 3, 8}, {257, 3, 8},  {258, 3, 8},
                                                     {259, 3, 1}, {262, 3, 6},  {273, 4, 0},
                                                     {277, 3, 3}, {279, 4, 96}, {530, 3, 0x10003}};
  std::vector<Byte> D(8 + 2 + Tags.size() * 12 + 4, 0);
  const std::size_t Pixels = D.size();
  D[0] = D[1] = 'I';
  PutLittleEndian(D, 2, 42, 2);
  PutLittleEndian(D, 4, 8, 4);
  PutLittleEndian(D, 8, static_cast<Int64>(Tags.size()), 2);
  for (std::size_t I = 0; I < Tags.size(); ++I) {
    const std::size_t At = 10 + I * 12;
    PutLittleEndian(D, At, Tags[I][0], 2);
    PutLittleEndian(D, At + 2, Tags[I][1], 2);
    // YCbCrSubSampling holds two values; StripOffsets points past the directory.
    PutLittleEndian(D, At + 4, Tags[I][0] == 530 ? 2 : 1, 4);
    PutLittleEndian(D, At + 8, Tags[I][0] == 273 ? static_cast<Int64>(Pixels) : Tags[I][2], 4);
  }
  D.resize(Pixels + 96, 0x80);
  return D;
}

}  // namespace

// The program holds the library's readers to its source cap: a picture of exactly that many
// pixels is read, one row more is refused by the reader before it allocates anything.
TEST(ProgramPictureLimit, TheReadersStopAtTheSourceCap) {
  struct TCase {
    Integer Height;
    bool Loads;
  };
  for (const TCase& C : {TCase{10000, true}, TCase{10001, false}}) {
    SCOPED_TRACE(C.Height);
    const std::string Path = WriteFile("black.png", BlackPng(10000, C.Height));
    TZezudIdIO IO(nullptr);
    IO.LoadFromFile(Utf8ToUtf16(Path));
    EXPECT_EQ(IO.GetAborting(), !C.Loads);
    EXPECT_EQ(IO.GetIEBitmap()->GetHeight(), C.Loads ? C.Height : 0);
  }
}

class THostilePicturesTest : public TMosaicTest {
 protected:
  // Loads Path as the source through the button and its dialog; the text of the message
  // box or of the raised exception, empty when the load said nothing.
  std::string Load(const std::string& Path) {
    TDialogAnswers Answers;
    Answers.FileName = Path;
    std::string Said;
    try {
      Form->LoadPicBtn->Click();
    } catch (const Exception& E) {
      Said = E.GetMessage();
    }
    for (const std::string& M : Answers.Messages) Said += M;
    return Said;
  }
};

// The refusal of a picture over the cap (its size as English writes it), with its advice.
std::string TooLargeRefusal(const char* Size) {
  return Format("It is %s pixels, more than 100 megapixels.\r\nPlease choose a smaller picture.", {Size});
}

// The warning of a picture that loaded incomplete, with the reason its load gave (none when empty).
std::string Incomplete(const std::string& File, const std::string& Reason = {}) {
  return "The picture \"" + File + "\" is incomplete.\r\n" + (Reason.empty() ? "" : Reason + "\r\n") +
         "The rest of the picture is missing; the part that was read is shown.";
}

TEST_F(THostilePicturesTest, ClaimsBeyondTheDataOrTheCapAreRefusedAndKeepTheSource) {
  LoadUniform(90, 60, Rgb(1, 2, 3));
  const std::string Name = SourceFileName, Caption = Form->GetCaption();
  const Integer Width = SourceBitmap->GetWidth(), Height = SourceBitmap->GetHeight();
  const struct {
    const char* File;
    std::vector<Byte> Data;
    std::string Says;
  } Cases[] = {
      // Header-only checks: nothing of the claimed size is decoded.
      {"huge.jpg", ClaimingJpeg(30000, 30000), TooLargeRefusal("30,000 x 30,000")},
      {"past_cap.jpg", ClaimingJpeg(10001, 10000), TooLargeRefusal("10,001 x 10,000")},
      // 2^31 pixels without their rows: refused from the header too.
      {"claims_2g.bmp", MonochromeBmp(65536, 32768, false), TooLargeRefusal("65,536 x 32,768")},
      {"zero.bmp", MonochromeBmp(0, 0, false), "could not be loaded"},
      // Every pixel present, one row past the cap: refused before it becomes 24 bits a pixel.
      {"past_cap.bmp", MonochromeBmp(10000, 10001, true), TooLargeRefusal("10,000 x 10,001")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string Said = Load(WriteFile(C.File, C.Data));
    EXPECT_NE(Said.find(C.Says), std::string::npos) << Said;
    EXPECT_EQ(SourceFileName, Name);
    EXPECT_EQ(SourceBitmap->GetWidth(), Width);
    EXPECT_EQ(SourceBitmap->GetHeight(), Height);
    EXPECT_EQ(Form->GetCaption(), Caption);
    EXPECT_EQ(Busy, 0);
  }
}

// A page the reader refuses gives no picture: not a blank one shown as incomplete.
TEST_F(THostilePicturesTest, APageTheTiffReaderRefusesCouldNotBeLoaded) {
  LoadUniform(90, 60, Rgb(1, 2, 3));
  const std::string Name = SourceFileName;
  const Integer Width = SourceBitmap->GetWidth();
  const std::string Said = Load(WriteFile("ycbcr.tif", SubsampledYCbCrTiff()));
  EXPECT_EQ(Said,
            "The picture \"ycbcr.tif\" could not be loaded.\r\nThe TIFF page's YCbCr samples (3 of 8 "
            "bits, sampled 3 x 1) cannot be read.\r\nPlease choose another picture, or save this one again "
            "with another program first.");
  EXPECT_EQ(SourceFileName, Name);
  EXPECT_EQ(SourceBitmap->GetWidth(), Width);
}

// A DICOM frame the reader refuses says why, whatever layout, fragment or transfer syntax it is
// refused for, and the source stays. dcmtk's files (Debian package
// dcmtk) are among them: a deflated data set, which it writes and reads, is refused by its
// syntax; 16-bit RGB, RLE-coded by dcmcrle, loads.
TEST_F(THostilePicturesTest, ADicomFrameTheReaderRefusesSaysWhy) {
  LoadUniform(90, 60, Rgb(1, 2, 3));
  const std::string Name = SourceFileName;
  const Integer Width = SourceBitmap->GetWidth();
  std::vector<TDicomRefusal> Cases = DicomRefusals();
  TDicomFolder Folder;
  TDicomSource Rgb16;
  Rgb16.SamplesPerPixel = 3;
  Rgb16.Photometric = "RGB";
  std::vector<Integer> Words;
  for (Integer I = 0; I < Rgb16.Columns * Rgb16.Rows * 3; ++I) Words.push_back(I * 211 % 4096);
  Rgb16.SetWords(Words);
  const std::string MissingDcmtk = MissingDicomTools();
  if (MissingDcmtk.empty()) {
    const std::string Native = MakeDicom(Folder, "rgb16.dcm", Rgb16);
    const std::string Deflated = ConvertDicom("dcmconv", "+td", Native, Folder / "deflated.dcm");
    std::ifstream In(Deflated, std::ios::binary);
    Cases.push_back(
        {"dcmtk's deflated file", {std::istreambuf_iterator<char>(In), {}}, DicomDeflatedRefusal});
  }
  for (const TDicomRefusal& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Said = Load(WriteFile("refused.dcm", C.Bytes));
    // Named above the reason, as a refused mask or glass picture is.
    EXPECT_EQ(Said, "The picture \"refused.dcm\" could not be loaded.\r\n" + std::string(C.Reason) + "\r\n" +
                        MessageText(msOtherPictureAdvice));
    EXPECT_EQ(SourceFileName, Name);
    EXPECT_EQ(SourceBitmap->GetWidth(), Width);
  }
  if (!MissingDcmtk.empty()) MISSING_PART(MissingDcmtk);
  const std::string Rle = ConvertDicom("dcmcrle", "", Folder / "rgb16.dcm", Folder / "rgb16_rle.dcm");
  EXPECT_EQ(Load(Rle), "");
  EXPECT_EQ(SourceFileName, Rle);
}

// Drawings whose clipping regions once took gigabytes and ended the load on an allocation
// failure: the grid saved and moved a thousand times keeps one region for all its levels and is
// drawn whole; cut by two thousand rectangles it is drawn as far as its budget goes, and said to
// be incomplete because of it. The budget is pinned to a thirty-second of a load's: it is spent in
// full, which the sanitizers' fresh pages for each copy of the grid made a matter of minutes.
TEST_F(THostilePicturesTest, AMetafileOfCostlyClipRegionsLoadsWithinItsBudget) {
  PlaybackWorkLimits.Work = TPlaybackWorkLimits{}.Work / 32;
  const std::string TooCostly = "Drawing the metafile would take more work or memory than a load may.";
  const struct {
    const char* File;
    std::vector<Byte> Data;
    bool Whole;
  } Cases[] = {
      {"clipgrid.emf", ClipGridThen(TClipWork::SaveAndMove, 1024), true},
      {"clipcuts.emf", ClipGridThen(TClipWork::Exclude, 2000), false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string Path = WriteFile(C.File, C.Data);
    EXPECT_EQ(Load(Path), C.Whole ? "" : Incomplete(C.File, TooCostly));
    EXPECT_EQ(SourceFileName, Slashed(Path));
    EXPECT_EQ(SourceBitmap->GetWidth(), ClipGridSide + Rim);
  }
  PlaybackWorkLimits = TPlaybackWorkLimits{};
}

// A drawing the system has no memory left for is named with its cause, not refused as a file that
// could not be read (nor shown as the bare allocation failure): the load runs in a child whose
// address space ends 128 MB past its start, short of the 9000 x 9000 picture's 243 MB.
TEST_F(THostilePicturesTest, AMetafileTheSystemHasNoMemoryForSaysSo) {
  if (UnderAddressSanitizer)
    SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's shadow memory takes the whole address space";
  const std::string Path = WriteFile("big.emf", GradientMetafile(TGradientShape::Rectangles, 9000, 9000, 4));
  const TChildPeak Child = RunInChildMeasuringPeak([&] {
    if (!CapAddressSpace(128 << 10)) return 9;
    TBitmap Picture;
    try {
      LoadPictureFile(Path, &Picture);
    } catch (const Exception& E) {
      return E.GetMessage() ==
                     "There is not enough memory to load the picture \"big.emf\".\r\n"
                     "Please close other programs, or choose a smaller picture."
                 ? 1
                 : 3;
    }
    return 2;
  });
  ASSERT_TRUE(Child.Finished);
  EXPECT_EQ(Child.Result, 1) << "2: loaded or said it could not be read; 3: another message";
}

// An old-style drawing whose conversion asks for more than a load may take is named with its
// cause, not refused as a metafile that is not valid.
TEST_F(THostilePicturesTest, AMetafileTooComplexToLoadSaysSoAndNamesTheFile) {
  LoadUniform(90, 60, Rgb(1, 2, 3));
  const std::string Name = SourceFileName;
  PlaybackWorkLimits.Work = 1000;
  const std::string Said = Load(WriteFile("holes.wmf", ClipHolesMovedWmf(200, 20)));
  PlaybackWorkLimits = TPlaybackWorkLimits{};
  EXPECT_EQ(Said,
            "The picture \"holes.wmf\" could not be loaded.\r\nThe picture \"holes.wmf\" is too large or "
            "too complex to load.\r\nPlease choose a smaller picture.");
  EXPECT_EQ(SourceFileName, Name);
}

// Memory that runs out anywhere in a load names the picture and says it was memory: in the
// reader's picture, in the conversion of a one-bit picture to the source's 24 bits, or in the
// source made from a picture the reader could hold. Each load runs in a process whose address
// space ends the given amount past its start; the picture is the program's own text picture,
// which loads without a dialog.
TEST_F(THostilePicturesTest, ALoadThatRunsOutOfMemoryAnywhereNamesThePicture) {
  if (!AddressSpaceCapUsable)
    SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's shadow memory takes the whole address space";
  const struct {
    const char* Where;
    Integer BitCount;
    Integer RoomMB;  // the 24-bit picture of 8000 x 8000 takes 192 MB; a thread, 72 MB
  } Cases[] = {
      {"reader", 24, 100},
      {"conversion", 1, 100},
      {"source", 24, 250},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Where);
    const std::vector<Byte> Bmp = BlackBmp(8000, 8000, C.BitCount);
    {
      TFileStream Out(ResultsDir + "/TextOut.bmp", fmCreate);
      Out.Write(Bmp.data(), static_cast<Integer>(Bmp.size()));
    }
    // A process of its own, which has the windows and threads of this test only.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
          if (!CapAddressSpace(Int64{C.RoomMB} << 10)) std::_Exit(9);
          TextMode = 1;
          std::string Said;
          try {
            Form->LoadPicture(Form->LoadPicBtn);
          } catch (const Exception& E) {
            Said = E.GetMessage();
          }
          if (Said ==
              "There is not enough memory to load the picture \"TextOut.bmp\".\r\n"
              "Please close other programs, or choose a smaller picture.")
            std::_Exit(1);
          std::fprintf(stderr, "%s: %s\n", C.Where, Said.c_str());
          std::_Exit(Said.empty() ? 2 : 3);
        },
        ::testing::ExitedWithCode(1), "")
        << "2: loaded; 3: another message (printed)";
  }
}

TEST_F(THostilePicturesTest, TruncatedPicturesLoadAsFarAsTheirDataGoesAndSaySo) {
  const struct {
    const char* File;
    std::vector<Byte> Whole;
    Integer Width;
  } Cases[] = {
      {"truncated.jpg", SmallJpeg(), 64},
      {"truncated.bmp", MonochromeBmp(64, 48, true), 64},
      // The PNG reader gives up at the cut, leaving the rows it read.
      {"truncated.png", SmallPng(), 64},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    LoadUniform(90, 60, Rgb(1, 2, 3));
    EXPECT_EQ(Load(WriteFile(C.File, C.Whole)), "");
    std::vector<Byte> Cut = C.Whole;
    Cut.resize(Cut.size() * 6 / 10);
    const std::string Path = WriteFile(C.File, Cut);
    EXPECT_EQ(Load(Path), Incomplete(C.File));
    // The message comes with the picture: it is the source, shown at its full size.
    EXPECT_EQ(SourceFileName, Slashed(Path));
    EXPECT_EQ(SourceBitmap->GetWidth(), C.Width + Rim);
    EXPECT_EQ(Form->GetCaption(), "Tilvarok - " + std::string(C.File));
  }
}
