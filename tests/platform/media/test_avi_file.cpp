// The AVI file library: movies written frame by frame read back by it and by ffprobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include <unistd.h>

#include "AviTestSupport.h"
#include "FfmpegMovies.h"
#include "platform/media/AviFile.h"
#include "platform/media/VideoCompressors.h"
#include "platform/system/FileErrors.h"
#include "platform/system/LastError.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MissingParts.h"

namespace {

struct TWriter {
  PAVIFILE File = nullptr;
  PAVISTREAM Plain = nullptr;
  PAVISTREAM Stream = nullptr;
  TWriter(const std::u16string& Name, Integer Width, Integer Height, FOURCC Codec, DWORD Rate = 25) {
    EXPECT_EQ(AVIFileOpenW(&File, Name, OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    AVISTREAMINFOW Info;
    Info.fccType = streamtypeVIDEO;
    Info.dwScale = 1;
    Info.dwRate = Rate;
    Info.dwQuality = 0xFFFFFFFFu;
    Info.rcFrame = RECT{0, 0, Width, Height};
    EXPECT_EQ(AVIFileCreateStreamW(File, &Plain, &Info), AVIERR_OK);
    AVICOMPRESSOPTIONS Options;
    Options.fccType = streamtypeVIDEO;
    Options.fccHandler = Codec;
    Options.dwQuality = 0xFFFFFFFFu;
    EXPECT_EQ(AVIMakeCompressedStream(&Stream, Plain, &Options, nullptr), AVIERR_OK);
  }
  HRESULT Frame(const std::vector<Byte>& Header, const std::vector<Byte>& Rows, bool SetFormat) {
    const LONG Pos = AVIStreamLength(Stream);
    if (SetFormat) {
      const HRESULT Result = AVIStreamSetFormat(Stream, Pos, Header.data(), static_cast<LONG>(Header.size()));
      if (Result != AVIERR_OK) return Result;
    }
    return AVIStreamWrite(Stream, Pos, 1, Rows.data(), static_cast<LONG>(Rows.size()), AVIIF_KEYFRAME,
                          nullptr, nullptr);
  }
  void Close() {
    AVIStreamRelease(Stream);
    AVIStreamRelease(Plain);
    AVIFileRelease(File);
    Stream = Plain = nullptr;
    File = nullptr;
  }
  ~TWriter() { Close(); }
};

using TReader = TAviTestReader;

Integer HeaderBitCount(const Byte* Dib) {
  return Dib[14] | (Dib[15] << 8);
}

}  // namespace

TEST(AviFile, UncompressedFramesReadBackEqualAt40msPerFrame) {
  TAviTempFile Movie("dib.avi");
  constexpr Integer W = 37, H = 21, Count = 12;  // rows padded to 4 bytes
  {
    TWriter Writer(Movie.Wide(), W, H, comptypeDIB);
    for (Integer I = 0; I < Count; ++I)
      ASSERT_EQ(Writer.Frame(AviTestHeader(W, H, 24), AviTestFrame24(W, H, I), I == 0), AVIERR_OK);
    EXPECT_EQ(AVIStreamLength(Writer.Stream), Count);
  }
  TReader Reader(Movie.Wide());
  EXPECT_EQ(Reader.Info.dwLength, Count);
  EXPECT_EQ(Reader.Info.dwRate, 25u);
  EXPECT_EQ(Reader.Info.dwScale, 1u);
  EXPECT_EQ(AVIStreamSampleToTime(Reader.Stream, 1), 40);
  EXPECT_EQ(Reader.Info.rcFrame.Right, W);
  // Out of order, so both reading on and seeking back are used.
  for (Integer I : {0, 1, 2, 7, 3, 11, 11, 5}) {
    const Byte* Dib = Reader.Frame(I);
    ASSERT_NE(Dib, nullptr) << I;
    EXPECT_EQ(HeaderBitCount(Dib), 24);
    const std::vector<Byte> Expected = AviTestFrame24(W, H, I);
    EXPECT_EQ(std::memcmp(Dib + 40, Expected.data(), Expected.size()), 0) << "frame " << I;
  }
  EXPECT_EQ(Reader.Frame(Count), nullptr);
  EXPECT_EQ(Reader.Frame(-1), nullptr);
  if (HaveProbe()) {
    EXPECT_EQ(ProbeField(Movie.Path(), "nb_read_frames", true), std::to_string(Count));
    EXPECT_EQ(ProbeField(Movie.Path(), "r_frame_rate"), "25/1");
    EXPECT_EQ(ProbeField(Movie.Path(), "width"), std::to_string(W));
  }
}

TEST(AviFile, MotionJpegFramesReadBackWithinTolerance) {
  TAviTempFile Movie("mjpg.avi");
  constexpr Integer W = 160, H = 120, Count = 5;
  {
    TWriter Writer(Movie.Wide(), W, H, mmioFOURCC('M', 'J', 'P', 'G'));
    ASSERT_NE(Writer.Stream, nullptr);
    for (Integer I = 0; I < Count; ++I)
      ASSERT_EQ(Writer.Frame(AviTestHeader(W, H, 24), AviTestFrame24(W, H, I), I == 0), AVIERR_OK);
  }
  TReader Reader(Movie.Wide());
  EXPECT_EQ(Reader.Info.dwLength, Count);
  EXPECT_EQ(Reader.Info.fccHandler, mmioFOURCC('M', 'J', 'P', 'G'));
  for (Integer I : {0, 4, 2}) {
    const Byte* Dib = Reader.Frame(I);
    ASSERT_NE(Dib, nullptr) << I;
    EXPECT_EQ(HeaderBitCount(Dib), 24);
    const std::vector<Byte> Expected = AviTestFrame24(W, H, I);
    Integer Worst = 0;
    for (std::size_t B = 0; B < Expected.size(); ++B)
      Worst = std::max(Worst, std::abs(Integer(Dib[40 + B]) - Integer(Expected[B])));
    EXPECT_LE(Worst, 12) << "frame " << I;
  }
  if (HaveProbe()) {
    EXPECT_EQ(ProbeField(Movie.Path(), "codec_name"), "mjpeg");
    EXPECT_EQ(ProbeField(Movie.Path(), "nb_read_frames", true), std::to_string(Count));
  }
}

TEST(AviFile, PaletteFramesKeepTheirOwnPaletteAndOneBitFramesStayOneBit) {
  TAviTempFile Movie("pal.avi");
  constexpr Integer W = 9, H = 4;
  auto PaletteOf = [](Integer Frame) {
    std::vector<RGBQUAD> P(256);
    for (Integer I = 0; I < 256; ++I)
      P[I] = RGBQUAD{static_cast<Byte>(I), static_cast<Byte>(Frame * 50 + 10), static_cast<Byte>(255 - I), 0};
    return P;
  };
  std::vector<Byte> Rows(static_cast<std::size_t>(AviTestRowBytes(W, 8)) * H);
  for (std::size_t I = 0; I < Rows.size(); ++I) Rows[I] = static_cast<Byte>(I * 7);
  {
    TWriter Writer(Movie.Wide(), W, H, comptypeDIB);
    for (Integer I = 0; I < 3; ++I)
      ASSERT_EQ(Writer.Frame(AviTestHeader(W, H, 8, PaletteOf(I)), Rows, true), AVIERR_OK);
    // A later format of another depth is refused; the movie keeps its format.
    EXPECT_EQ(Writer.Frame(AviTestHeader(W, H, 24), AviTestFrame24(W, H, 0), true), AVIERR_BADFORMAT);
  }
  TReader Reader(Movie.Wide());
  EXPECT_EQ(Reader.Info.dwLength, 3u);
  for (Integer I : {2, 0, 1}) {
    const Byte* Dib = Reader.Frame(I);
    ASSERT_NE(Dib, nullptr);
    ASSERT_EQ(HeaderBitCount(Dib), 8);
    EXPECT_EQ(Dib[40 + 4 * 10 + 1], I * 50 + 10) << "green of entry 10 in frame " << I;
    EXPECT_EQ(std::memcmp(Dib + 40 + 1024, Rows.data(), Rows.size()), 0);
  }

  TAviTempFile Mono("mono.avi");
  const std::vector<RGBQUAD> BlackWhite = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  std::vector<Byte> Bits(static_cast<std::size_t>(AviTestRowBytes(W, 1)) * H, 0);
  Bits[0] = 0xA5;
  Bits[1] = 0x80;
  {
    TWriter Writer(Mono.Wide(), W, H, comptypeDIB);
    ASSERT_EQ(Writer.Frame(AviTestHeader(W, H, 1, BlackWhite), Bits, true), AVIERR_OK);
  }
  TReader MonoReader(Mono.Wide());
  const Byte* Dib = MonoReader.Frame(0);
  ASSERT_NE(Dib, nullptr);
  EXPECT_EQ(HeaderBitCount(Dib), 1);
  EXPECT_EQ(Dib[40 + 4 + 2], 255);  // the second entry is white
  EXPECT_EQ(Dib[48], 0xA5);
  EXPECT_EQ(Dib[49], 0x80);
}

TEST(AviFile, LongMovieDurationsNeedMoreThan32BitsOf100ns) {
  // 6,000 frames at 25 per second: 240 s, past the 214.7 s that 32 bits of 100 ns can hold.
  TAviTempFile Movie("long.avi");
  constexpr Integer Count = 6000;
  const std::vector<Byte> Rows(static_cast<std::size_t>(AviTestRowBytes(4, 24)) * 2, 0x40);
  {
    TWriter Writer(Movie.Wide(), 4, 2, comptypeDIB);
    for (Integer I = 0; I < Count; ++I)
      ASSERT_EQ(Writer.Frame(AviTestHeader(4, 2, 24), Rows, I == 0), AVIERR_OK);
  }
  TReader Reader(Movie.Wide());
  EXPECT_EQ(Reader.Info.dwLength, static_cast<DWORD>(Count));
  EXPECT_EQ(AVIStreamSampleToTime(Reader.Stream, Count), 240000);
  EXPECT_EQ(AVIStreamTimeToSample(Reader.Stream, 239999), Count - 1);
  AVIFILEINFOW FileInfo;
  ASSERT_EQ(AVIFileInfoW(Reader.File, &FileInfo, sizeof FileInfo), AVIERR_OK);
  EXPECT_EQ(FileInfo.dwLength, static_cast<DWORD>(Count));
  EXPECT_NE(Reader.Frame(Count - 1), nullptr);
  if (HaveProbe()) {
    EXPECT_EQ(ProbeField(Movie.Path(), "duration").substr(0, 3), "240");
  }
}

TEST(AviFile, AMovieWithoutFramesIsAValidEmptyMovie) {
  TAviTempFile Movie("empty.avi");
  { TWriter Writer(Movie.Wide(), 32, 16, comptypeDIB); }
  TReader Reader(Movie.Wide());
  EXPECT_EQ(Reader.Info.dwLength, 0u);
  EXPECT_EQ(Reader.Frame(0), nullptr);
  if (HaveProbe()) {
    EXPECT_EQ(ProbeField(Movie.Path(), "width"), "32");
  }
}

TEST(AviFile, FailuresAreReported) {
  PAVIFILE File = nullptr;
  EXPECT_EQ(AVIFileOpenW(&File, u"/nonexistent-folder/x.avi", OF_READ, nullptr), AVIERR_FILEOPEN);
  EXPECT_EQ(AVIFileOpenW(&File, u"/nonexistent-folder/x.avi", OF_WRITE | OF_CREATE, nullptr),
            AVIERR_FILEOPEN);
  EXPECT_EQ(File, nullptr);
  // A folder is no file to open, not a damaged movie.
  TAviTempFile Folder("folder.avi");
  std::filesystem::create_directory(Folder.Path());
  EXPECT_EQ(AVIFileOpenW(&File, Folder.Wide(), OF_READ, nullptr), AVIERR_FILEOPEN);
  EXPECT_EQ(File, nullptr);

  TAviTempFile Garbage("garbage.avi");
  std::ofstream(Garbage.Path()) << "RIFF\x10\0\0\0AVI nothing here";
  EXPECT_NE(AVIFileOpenW(&File, Garbage.Wide(), OF_READ, nullptr), AVIERR_OK);
  EXPECT_EQ(File, nullptr);

  TAviTempFile Movie("fail.avi");
  TWriter Writer(Movie.Wide(), 16, 16, comptypeDIB);
  PAVISTREAM Compressed = nullptr;
  AVICOMPRESSOPTIONS Options;
  Options.fccHandler = mmioFOURCC('Q', 'Q', 'Q', 'Q');
  EXPECT_EQ(AVIMakeCompressedStream(&Compressed, Writer.Plain, &Options, nullptr), AVIERR_NOCOMPRESSOR);
  EXPECT_EQ(Compressed, nullptr);
  // Frames before a format, and of too few bytes, are refused.
  const std::vector<Byte> Short(10);
  EXPECT_EQ(AVIStreamWrite(Writer.Stream, 0, 1, Short.data(), 10, 0, nullptr, nullptr), AVIERR_BADFORMAT);
  const std::vector<Byte> Header = AviTestHeader(16, 16, 24);
  ASSERT_EQ(AVIStreamSetFormat(Writer.Stream, 0, Header.data(), 40), AVIERR_OK);
  EXPECT_EQ(AVIStreamWrite(Writer.Stream, 0, 1, Short.data(), 10, 0, nullptr, nullptr), AVIERR_BADSIZE);
  const std::vector<Byte> Other = AviTestHeader(8, 16, 24);
  EXPECT_EQ(AVIStreamSetFormat(Writer.Stream, 0, Other.data(), 40), AVIERR_BADFORMAT);
}

// A link put where a movie is to be made is not followed: the file it points to stays as it was,
// and the failure leaves its cause as the last error.
TEST(AviFile, ALinkInPlaceOfANewMovieIsNotFollowed) {
  TAviTempFile Target("link-target.txt");
  TAviTempFile Movie("link.avi");
  std::ofstream(Target.Path()) << "kept";
  ASSERT_EQ(::symlink(Target.Path().c_str(), Movie.Path().c_str()), 0);
  PAVIFILE File = nullptr;
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(AVIFileOpenW(&File, Movie.Wide(), OF_WRITE | OF_CREATE, nullptr), AVIERR_FILEOPEN);
  EXPECT_EQ(File, nullptr);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  if (File != nullptr) AVIFileRelease(File);
  std::string Kept;
  std::getline(std::ifstream(Target.Path()), Kept);
  EXPECT_EQ(Kept, "kept");
}

// A write the disk refuses (here the process's file size limit, which fails as a full disk does)
// is refused as a frame's write when it comes there, and its cause is the last error once the
// file is finished, also when only the finish writes; a movie written whole leaves the last
// error alone.
TEST(AviFile, AFailedWriteLeavesItsCauseWhenTheFileIsFinished) {
  struct TCase {
    const char* Name;
    Integer Side;       // of the square 24-bit frames
    rlim_t Limit;       // bytes the file may take; 0: none
    bool FrameRefused;  // a frame's write fails (else the buffered data fails at the finish)
    DWORD Cause;
  };
  const TCase Cases[] = {
      {"whole", 64, 0, false, ERROR_SUCCESS},
      {"a frame fails", 256, 100000, true, ERROR_FILE_TOO_LARGE},
      {"the finish fails", 16, 1000, false, ERROR_FILE_TOO_LARGE},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAviTempFile Movie("limited.avi");
    const std::vector<Byte> Header = AviTestHeader(C.Side, C.Side, 24);
    bool Refused = false;
    SetLastError(ERROR_SUCCESS);
    {
      std::optional<TFileSizeLimit> Limit;
      if (C.Limit != 0) Limit.emplace(C.Limit);
      TWriter Writer(Movie.Wide(), C.Side, C.Side, comptypeDIB);
      for (Integer F = 0; F < 3 && !Refused; ++F)
        Refused = Writer.Frame(Header, AviTestFrame24(C.Side, C.Side, F), F == 0) == AVIERR_FILEWRITE;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
      Writer.Close();
    }
    EXPECT_EQ(Refused, C.FrameRefused);
    EXPECT_EQ(GetLastError(), C.Cause);
  }
}

TEST(AviFile, ACompressorThatCannotTakeTheFrameSizeIsUnsupported) {
  // Microsoft Video 1 works on 4 x 4 blocks.
  if (!AviHasCompressor(mmioFOURCC('M', 'S', 'V', 'C')))
    MISSING_PART(PartAndPackage("FFmpeg's Microsoft Video 1 encoder", "libavcodec-dev"));
  TAviTempFile Movie("cram.avi");
  PAVIFILE File = nullptr;
  ASSERT_EQ(AVIFileOpenW(&File, Movie.Wide(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
  AVISTREAMINFOW Info;
  Info.fccType = streamtypeVIDEO;
  Info.dwScale = 1;
  Info.dwRate = 25;
  Info.rcFrame = RECT{0, 0, 30, 30};
  PAVISTREAM Plain = nullptr, Compressed = nullptr;
  ASSERT_EQ(AVIFileCreateStreamW(File, &Plain, &Info), AVIERR_OK);
  AVICOMPRESSOPTIONS Options;
  Options.fccHandler = mmioFOURCC('M', 'S', 'V', 'C');
  EXPECT_EQ(AVIMakeCompressedStream(&Compressed, Plain, &Options, nullptr), AVIERR_UNSUPPORTED);
  AVIStreamRelease(Plain);
  AVIFileRelease(File);
}

TEST(AviFile, FramesOfASizeABlockCoderCannotTakeAreCodedAtTheNextStep) {
  // The program creates its stream before it knows the frame size; Microsoft Video 1 codes
  // 4 x 4 blocks, so 30 x 30 frames become 32 x 32 instead of a movie without frames.
  if (!AviHasCompressor(mmioFOURCC('M', 'S', 'V', 'C')))
    MISSING_PART(PartAndPackage("FFmpeg's Microsoft Video 1 encoder", "libavcodec-dev"));
  TAviTempFile Movie("cram-odd.avi");
  constexpr Integer W = 30, H = 30, Count = 3;
  {
    TWriter Writer(Movie.Wide(), 0, 0, mmioFOURCC('M', 'S', 'V', 'C'));
    ASSERT_NE(Writer.Stream, nullptr);
    for (Integer I = 0; I < Count; ++I)
      ASSERT_EQ(Writer.Frame(AviTestHeader(W, H, 24), AviTestFrame24(W, H, I), I == 0), AVIERR_OK);
  }
  TReader Reader(Movie.Wide());
  EXPECT_EQ(Reader.Info.dwLength, Count);
  const Byte* Dib = Reader.Frame(Count - 1);
  ASSERT_NE(Dib, nullptr);
  EXPECT_EQ(Dib[4], 32);
  EXPECT_EQ(Dib[8], 32);
  if (HaveProbe()) {
    EXPECT_EQ(ProbeField(Movie.Path(), "nb_read_frames", true), std::to_string(Count));
  }
}

namespace {

struct TFfmpegCodec {
  const char* Name;     // the coding's name the reader gives
  const char* Options;  // ffmpeg's encoder options
};
// Codecs whose decoders hold pictures back: H.264 with its default B-frames, MPEG-4 with two; with
// a key frame every four frames too, where a seek lands on a later one.
constexpr TFfmpegCodec DelayingCodecs[] = {
    {"h264", "-c:v libx264"}, {"h264", "-c:v libx264 -g 4"}, {"mpeg4", "-c:v mpeg4 -bf 2 -g 4"}};

std::vector<Byte> ReadBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& Path, const std::vector<Byte>& Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

}  // namespace

// A decoder that gives its pictures only after a few packets, and in another order than it takes
// them, still gives every frame as ffmpeg shows it: the first, each in turn to the last (which
// come only once the decoder is told the stream ended), and again after a seek back.
TEST(AviFile, FramesOfDecodersThatHoldPicturesBackAreFfmpegs) {
  if (!HaveFfmpeg()) return;
  for (const TFfmpegCodec& Codec : DelayingCodecs) {
    SCOPED_TRACE(Codec.Options);
    TAviTempFile Movie(std::string(Codec.Name) + ".avi");
    ASSERT_TRUE(WriteFfmpegMovie(Movie.Path(), Codec.Options));
    const std::vector<std::vector<Byte>> Expected = FfmpegFramesBGR(Movie.Path());
    ASSERT_EQ(Expected.size(), static_cast<std::size_t>(FfmpegMovieFrames));
    TReader Reader(Movie.Wide());
    ASSERT_EQ(Reader.Info.dwLength, static_cast<DWORD>(FfmpegMovieFrames));
    for (LONG Pos : {0, 1, 2, 3, 4, 5, 6, 7, 0, 6, 2, 7, 5}) {
      SCOPED_TRACE(Pos);
      const Byte* Dib = Reader.Frame(Pos);
      ASSERT_NE(Dib, nullptr);
      EXPECT_EQ(AVIStreamFrameFailure(Reader.Stream).Fault, TAviFrameFault::None);
      ASSERT_EQ(HeaderBitCount(Dib), 24);
      // Colour conversion may round differently; the frames' blues lie 30 apart.
      EXPECT_LE(LargestDifferenceFromFfmpeg(Dib + 40, Expected[static_cast<std::size_t>(Pos)]), 2);
    }
  }
}

// A frame that cannot be had says why, naming the video's coding: frames whose data decodes to no
// picture, a coding no decoder reads, a frame past the end.
TEST(AviFile, AFrameThatCannotBeHadSaysWhyAndNamesTheCoding) {
  if (!HaveFfmpeg()) return;
  TAviTempFile Zeroed("zeroed.avi");
  ASSERT_TRUE(WriteFfmpegMovie(Zeroed.Path(), "-c:v libx264"));
  std::vector<Byte> File = ReadBytes(Zeroed.Path());
  ASSERT_TRUE(ZeroMovieData(File));
  WriteBytes(Zeroed.Path(), File);
  {
    TReader Reader(Zeroed.Wide());
    EXPECT_EQ(Reader.Frame(0), nullptr);
    const TAviFrameFailure Why = AVIStreamFrameFailure(Reader.Stream);
    EXPECT_EQ(Why.Fault, TAviFrameFault::NoPicture);
    EXPECT_EQ(Why.Codec, "h264");
    EXPECT_EQ(Reader.Frame(FfmpegMovieFrames), nullptr);
    EXPECT_EQ(AVIStreamFrameFailure(Reader.Stream).Fault, TAviFrameFault::PastEnd);
  }

  // The handler code of a coding FFmpeg does not know names it.
  TAviTempFile Unknown("unknown.avi");
  ASSERT_TRUE(WriteFfmpegMovie(Unknown.Path(), "-c:v mpeg4 -vtag FMP4"));
  File = ReadBytes(Unknown.Path());
  for (std::size_t At = 0; At + 4 <= File.size(); ++At)
    if (std::memcmp(&File[At], "FMP4", 4) == 0) std::memcpy(&File[At], "QZQZ", 4);
  WriteBytes(Unknown.Path(), File);
  PAVIFILE Movie = nullptr;
  PAVISTREAM Stream = nullptr;
  ASSERT_EQ(AVIFileOpenW(&Movie, Unknown.Wide(), OF_READ, nullptr), AVIERR_OK);
  ASSERT_EQ(AVIFileGetStream(Movie, &Stream, streamtypeVIDEO, 0), AVIERR_OK);
  EXPECT_EQ(AVIStreamGetFrameOpen(Stream, nullptr), nullptr);
  const TAviFrameFailure Why = AVIStreamFrameFailure(Stream);
  EXPECT_EQ(Why.Fault, TAviFrameFault::NoDecoder);
  EXPECT_EQ(Why.Codec, "QZQZ");
  AVIStreamRelease(Stream);
  AVIFileRelease(Movie);
}

// A decoder that takes packet after packet and gives no picture is given up on long before a long
// movie's end: the work a frame read may do is bounded whatever the file holds.
TEST(AviFile, ADecoderThatGivesNoPictureForPacketAfterPacketIsGivenUpOn) {
  if (!HaveFfmpeg()) return;
  constexpr Integer Frames = 3000;
  TAviTempFile Movie("long-zeroed.avi");
  bool Written = false;
  FfmpegOutput("ffmpeg -v error -y -f lavfi -i nullsrc=s=16x16:r=25 -frames:v " + std::to_string(Frames) +
                   " -pix_fmt yuv420p -c:v libx264 -preset ultrafast -threads 1 '" + Movie.Path() + "'",
               Written);
  ASSERT_TRUE(Written);
  std::vector<Byte> File = ReadBytes(Movie.Path());
  ASSERT_TRUE(ZeroMovieData(File));
  WriteBytes(Movie.Path(), File);
  TReader Reader(Movie.Wide());
  Integer Packets = 0;
  AVIStreamGetFrameSetGoing(Reader.Frames, [&](Integer Read) {
    Packets = Read;
    return true;
  });
  EXPECT_EQ(Reader.Frame(0), nullptr);
  EXPECT_EQ(AVIStreamFrameFailure(Reader.Stream).Fault, TAviFrameFault::NoPicture);
  EXPECT_GT(Packets, 0);
  EXPECT_LT(Packets, Frames);
}

// A movie is read by the name the program gives it: its folders parted by backslashes, a colon in
// its name, as the writer takes them.
TEST(AviFile, AMovieIsReadByTheProgramsNameForIt) {
  TAviTempFile Movie("colon:name.avi");
  WriteBytes(Movie.Path(), ReadBytes(std::string(TILVAROK_TEST_DATA) + "/avi/dib24.avi"));
  std::string Name = Movie.Path();
  std::replace(Name.begin(), Name.end(), '/', '\\');
  TReader Reader(Utf8ToUtf16(Name));
  EXPECT_NE(Reader.Frame(0), nullptr);
}
