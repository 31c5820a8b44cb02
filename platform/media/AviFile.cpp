// The AVI file library's files and streams: opening, creating, information, formats and the
// writing of uncompressed frames.
#include "platform/media/AviFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/media/AviFileInternal.h"
#include "platform/system/FileErrors.h"
#include "platform/system/LastError.h"
#include "platform/system/Paths.h"
#include "platform/system/Strings.h"

namespace {

// The static's initialiser runs once however often this is called, so a level the program sets
// later is not overridden.
void QuietLibraries() {
  // The libraries' notes on damaged or unusual files are not errors of the program.
  static const bool Done = [] {
    // The level is lowered but not raised: a program that asked for less output keeps its choice.
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    return true;
  }();
  (void)Done;
}

// Type 0 stands for no filter and is dealt with in AVIFileGetStream, which then skips the
// comparison with this result.
AVMediaType MediaTypeOf(DWORD Type) {
  if (Type == streamtypeVIDEO) return AVMEDIA_TYPE_VIDEO;
  if (Type == streamtypeAUDIO) return AVMEDIA_TYPE_AUDIO;
  return AVMEDIA_TYPE_UNKNOWN;
}

// The uncompressed layout of a stream read from a file, when its frames are DIB rows.
bool ReadRawFormat(const AVStream* Stream, TAviDibFormat& Dib) {
  // Dib may be partly filled when this returns false; FillReadInfo then sets the size and depth
  // itself.
  const AVCodecParameters* Par = Stream->codecpar;
  if (Par->codec_id != AV_CODEC_ID_RAWVIDEO) return false;
  const DWORD Tag = Par->codec_tag;
  if (Tag != 0 && Tag != comptypeDIB && Tag != mmioFOURCC('R', 'G', 'B', ' ')) return false;
  Dib.Width = Par->width;
  Dib.Height = std::abs(Par->height);
  Dib.BitCount = Par->bits_per_coded_sample;
  // The demuxer makes the height positive and marks BI_RGB rows stored bottom-up by a closing
  // "BottomUp" in the extra data, so unmarked BI_RGB rows run top down. Other codes keep the
  // classic bottom-up order.
  static constexpr char BottomUp[] = "BottomUp";
  // The size of the array counts its closing zero, so 9 bytes are compared. Testing the length
  // first keeps the comparison from starting before the extra data.
  const bool Marked =
      Par->extradata_size >= static_cast<int>(sizeof BottomUp) &&
      std::memcmp(Par->extradata + Par->extradata_size - sizeof BottomUp, BottomUp, sizeof BottomUp) == 0;
  Dib.TopDown = Par->height < 0 || (Tag == 0 && !Marked);
  // The same limit as AviParseDibFormat sets, whose constant is private to its own source file.
  if (Dib.Width <= 0 || Dib.Height <= 0 || Dib.Width > 32768 || Dib.Height > 32768) return false;
  switch (Dib.BitCount) {
    case 1:
    case 4:
    case 8: {
      // The palette gets its full length, 16 entries for 4 bits, so that a pixel value cannot
      // index past it; entries not given stay black.
      Dib.Palette.assign(std::size_t{1} << Dib.BitCount, RGBQUAD{});
      // The demuxer keeps the colour table that follows the header as extra data.
      const std::size_t Entries = std::min<std::size_t>(Dib.Palette.size(), Par->extradata_size / 4);
      for (std::size_t I = 0; I < Entries; ++I) {
        const Byte* Q = Par->extradata + 4 * I;
        Dib.Palette[I] = RGBQUAD{Q[0], Q[1], Q[2], 0};
      }
      return true;
    }
    case 16:
    case 24:
    case 32:
      return true;
    default:
      return false;
  }
}

// File and Index must be set beforehand. Info, Dib and HasFormat are filled from what the demuxer
// found, both for real handles and for the temporary one in AVIFileInfoW.
void FillReadInfo(TAviStream* S) {
  const AVStream* Stream = S->File->Format->streams[S->Index];
  const AVCodecParameters* Par = Stream->codecpar;
  AVISTREAMINFOW& Info = S->Info;
  Info.fccType = Par->codec_type == AVMEDIA_TYPE_VIDEO   ? streamtypeVIDEO
                 : Par->codec_type == AVMEDIA_TYPE_AUDIO ? streamtypeAUDIO
                                                         : 0;
  Info.fccHandler = Par->codec_tag;
  // The time base is the seconds one frame lasts, so its numerator is the scale and its
  // denominator the rate: 1/25 gives 1 and 25. Negative values become 0 instead of wrapping to
  // huge unsigned ones.
  Info.dwScale = static_cast<DWORD>(std::max(Stream->time_base.num, 0));
  Info.dwRate = static_cast<DWORD>(std::max(Stream->time_base.den, 0));
  Info.dwLength = static_cast<DWORD>(AviReadStreamLength(S));
  // All bits set is -1, the platform's value for default quality.
  Info.dwQuality = 0xFFFFFFFFu;
  Info.rcFrame = RECT{0, 0, Par->width, std::abs(Par->height)};
  S->HasFormat = ReadRawFormat(Stream, S->Dib);
  if (!S->HasFormat) {
    // Compressed frames are described by the size and depth they decode to.
    S->Dib.Width = Par->width;
    S->Dib.Height = std::abs(Par->height);
    S->Dib.BitCount = 24;
  }
  // A 32-bit image of 32768 by 32768 takes 4 GiB, more than the field can tell a caller that reads
  // it as signed, hence the upper bound.
  Info.dwSuggestedBufferSize = static_cast<DWORD>(std::clamp<Int64>(S->Dib.ImageBytes(), 0, 0x7FFFFFFF));
}

// Creates or empties Name for the muxer. A link in Name's place is not followed: the file is
// opened here without following one, and the muxer reaches that very file through the open
// descriptor, so nothing can be swapped in between. False with the cause as the last error.
bool OpenForWriting(AVIOContext*& Output, const std::string& Name) {
  const std::string Native = ToNativePath(Name);
  const int Fd = ::open(Native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (Fd < 0) {
    SetLastErrorFromErrno(errno, Native);
    return false;
  }
  const std::string Opened = "file:/proc/self/fd/" + std::to_string(Fd);
  // Opening the /proc path gives the muxer a descriptor of its own, so Fd is needed just until
  // this call returns and is closed whatever the outcome.
  const int Error = avio_open(&Output, Opened.c_str(), AVIO_FLAG_WRITE);
  ::close(Fd);
  if (Error < 0) {
    // Errors that are negated errno values are small, and -28 becomes 28 again. FFmpeg's own codes
    // lie far below -4096 and have no errno, so they are reported as EIO.
    SetLastErrorFromErrno(Error > -4096 ? -Error : EIO, Native);
    return false;
  }
  return true;
}

// A new stream handle holding a reference to File.
TAviStream* NewStream(TAviFile* File, TAviStreamKind Kind) {
  auto* Stream = new TAviStream;
  Stream->Kind = Kind;
  Stream->File = File;
  AVIFileAddRef(File);
  return Stream;
}

}  // namespace

// ---- Start-up -----------------------------------------------------------------------------

void AVIFileInit() {
  // AVIFileOpenW does the same, so a program that skips this call gets the same log level.
  QuietLibraries();
}

// Nothing to undo: files and streams live by their own reference counts.
void AVIFileExit() {}

// ---- Files --------------------------------------------------------------------------------

TAviFile::~TAviFile() {
  // Format is null when opening for reading failed, since avformat_open_input frees the context
  // itself.
  if (!Format) return;
  if (!Writing) {
    avformat_close_input(&Format);
    return;
  }
  // What is still buffered is written here: a disk that fills now loses the movie's end.
  if (HeaderWritten && av_write_trailer(Format) < 0) NoteWriteFailure();
  // The flush comes before NoteWriteFailure so that an error in the last buffered bytes is already
  // recorded in the output when it is looked at. Both need the output still open.
  if (Format->pb) avio_flush(Format->pb);
  NoteWriteFailure();
  // avformat_free_context does not close the output, so that happens first. An error from closing
  // counts only when no earlier write failed.
  if (avio_closep(&Format->pb) < 0 && WriteErrno == 0) WriteErrno = EIO;
  avformat_free_context(Format);
  // Releasing a file returns just a count, so the last error is where the failure can be seen.
  // When OpenForWriting failed, WriteErrno is still 0 and the cause it set stays in place.
  if (WriteErrno != 0) SetLastError(Win32ErrorFromErrno(WriteErrno, Name));
}

// Keeps the first cause: once WriteErrno is set, later failures do not replace it.
void TAviFile::NoteWriteFailure() {
  // The output keeps the error of the write that failed (an AVERROR of its errno).
  if (WriteErrno == 0 && Format->pb != nullptr && Format->pb->error < 0)
    WriteErrno = Format->pb->error > -4096 ? -Format->pb->error : EIO;
}

// Writes the header once, on the first packet or when a plain stream goes away without one. Later
// calls return at once.
bool TAviFile::BeginWriting() {
  if (HeaderWritten) return true;
  // A failed header is not tried again, and a file without streams has none to write.
  if (WriteFailed || Format->nb_streams == 0) return false;
  for (TAviStream* Stream : Created) {
    AVCodecParameters* Par = Format->streams[Stream->Index]->codecpar;
    // Both AVIStreamSetFormat and AviOpenEncoder set the codec, so an id of NONE marks a stream
    // that went through neither.
    if (Par->codec_id != AV_CODEC_ID_NONE) continue;
    // A stream that never had a format: uncompressed 24-bit frames of its rectangle.
    Par->codec_type = AVMEDIA_TYPE_VIDEO;
    Par->codec_id = AV_CODEC_ID_RAWVIDEO;
    // The muxer refuses a video stream without dimensions, so an empty rectangle is written as 1
    // by 1.
    Par->width = std::max(Stream->Info.rcFrame.Right - Stream->Info.rcFrame.Left, 1);
    Par->height = std::max(Stream->Info.rcFrame.Bottom - Stream->Info.rcFrame.Top, 1);
    Par->bits_per_coded_sample = 24;
    Par->format = AV_PIX_FMT_BGR24;
  }
  // DIB rows are written as they come, bottom-up, under a positive height.
  AVDictionary* Options = nullptr;
  av_dict_set(&Options, "flipped_raw_rgb", "1", 0);
  const int Written = avformat_write_header(Format, &Options);
  // avformat_write_header leaves the options it did not use in the dictionary, so it has to be
  // freed on success and on failure.
  av_dict_free(&Options);
  if (Written < 0) {
    WriteFailed = true;
    NoteWriteFailure();
    return false;
  }
  // The muxer takes the palettes that come with the frames only from PAL8 streams; the header
  // is written with the depth's own layout, which 1- and 4-bit frames do not name as PAL8.
  for (TAviStream* Stream : Created) {
    AVCodecParameters* Par = Format->streams[Stream->Index]->codecpar;
    if (Par->codec_id == AV_CODEC_ID_RAWVIDEO && Par->bits_per_coded_sample <= 8)
      Par->format = AV_PIX_FMT_PAL8;
  }
  // From here on the set of streams and their formats are fixed: AVIFileCreateStreamW refuses new
  // streams, and AVIStreamSetFormat allows palette changes alone.
  HeaderWritten = true;
  return true;
}

// Plain frames and encoded packets both pass through here. The packet must already carry its
// stream index and stays the caller's to free, as av_write_frame does not take it over.
bool TAviFile::WritePacket(AVPacket* Packet) {
  if (!BeginWriting()) return false;
  if (av_write_frame(Format, Packet) < 0) {
    // The flag stays set. AviWriteCompressed reads it after draining the encoder, because the
    // draining itself returns no result.
    WriteFailed = true;
    NoteWriteFailure();
    return false;
  }
  return true;
}

HRESULT AVIFileOpenW(PAVIFILE* File, const std::u16string& FileName, UINT Mode, const void* Handler) {
  if (!File) return AVIERR_BADPARAM;
  *File = nullptr;
  if (Handler) return AVIERR_UNSUPPORTED;
  QuietLibraries();
  const std::string Name = Utf16ToUtf8(FileName);
  auto* Result = new TAviFile;
  // This bit alone decides the direction: with it the file is created or emptied for writing,
  // without it the file is opened for reading.
  if (Mode & OF_CREATE) {
    Result->Writing = true;
    Result->Name = Name;
    // The container is named outright, so the extension of the file name plays no part.
    if (avformat_alloc_output_context2(&Result->Format, nullptr, "avi", nullptr) < 0) {
      delete Result;
      return AVIERR_MEMORY;
    }
    if (!OpenForWriting(Result->Format->pb, Name)) {
      delete Result;
      return AVIERR_FILEOPEN;
    }
  } else {
    const AVInputFormat* Avi = av_find_input_format("avi");
    // The file protocol named: a name with a colon is no other protocol's address.
    const std::string Native = "file:" + ToNativePath(Name);
    // A folder opens for reading as a file does, and then reads as no movie.
    struct stat Status;
    if (::stat(ToNativePath(Name).c_str(), &Status) == 0 && S_ISDIR(Status.st_mode)) {
      delete Result;
      return AVIERR_FILEOPEN;
    }
    // Passing the AVI demuxer skips format detection, so other kinds of movie fail here instead of
    // being opened by their own demuxer.
    const int Error = avformat_open_input(&Result->Format, Native.c_str(), Avi, nullptr);
    if (Error < 0) {
      delete Result;
      // Errors in reaching the file are told apart from errors in its contents: a missing or
      // forbidden file is an open failure, the rest a bad format.
      return Error == AVERROR(ENOENT) || Error == AVERROR(EACCES) || Error == AVERROR(EISDIR)
                 ? AVIERR_FILEOPEN
                 : AVIERR_BADFORMAT;
    }
  }
  *File = Result;
  return AVIERR_OK;
}

ULONG AVIFileAddRef(PAVIFILE File) {
  return File ? ++File->Refs : 0;
}

ULONG AVIFileRelease(PAVIFILE File) {
  if (!File) return 0;
  // Stream handles hold references too, so a movie is finished and its trailer written when the
  // program's handle and the last stream are both gone, in whichever order.
  const ULONG Left = --File->Refs;
  if (Left == 0) delete File;
  return Left;
}

HRESULT AVIFileInfoW(PAVIFILE File, AVIFILEINFOW* Info, LONG Size) {
  if (!File || !Info) return AVIERR_BADHANDLE;
  AVIFILEINFOW Result;
  Result.dwStreams = File->Format->nb_streams;
  const std::u16string Type = u"AVI";
  std::copy(Type.begin(), Type.end(), Result.szFileType);
  // The movie's size, rate and length come from the first video stream that has a rate; the loop
  // passes over the others.
  for (Cardinal I = 0; I < File->Format->nb_streams; ++I) {
    AVISTREAMINFOW StreamInfo;
    if (File->Writing) {
      auto Found = std::find_if(File->Created.begin(), File->Created.end(),
                                [I](const TAviStream* S) { return S->Index == static_cast<Integer>(I); });
      // Created lists live handles, so a stream whose handle is already released has nothing to
      // report.
      if (Found == File->Created.end()) continue;
      AVIStreamInfoW(*Found, &StreamInfo, sizeof StreamInfo);
    } else {
      // A temporary handle on the stack borrows the file without counting a reference.
      TAviStream Probe;
      Probe.File = File;
      Probe.Index = static_cast<Integer>(I);
      FillReadInfo(&Probe);
      // Cleared before Probe is destroyed; otherwise its destructor would release a reference that
      // was not taken.
      Probe.File = nullptr;
      StreamInfo = Probe.Info;
    }
    if (StreamInfo.fccType != streamtypeVIDEO || Result.dwRate != 0) continue;
    Result.dwWidth = static_cast<DWORD>(StreamInfo.rcFrame.Width());
    Result.dwHeight = static_cast<DWORD>(StreamInfo.rcFrame.Height());
    Result.dwScale = StreamInfo.dwScale;
    Result.dwRate = StreamInfo.dwRate;
    Result.dwLength = StreamInfo.dwLength;
    Result.dwSuggestedBufferSize = StreamInfo.dwSuggestedBufferSize;
  }
  // Copies no more than the caller's Size, so a shorter structure gets the leading fields, and a
  // negative Size copies nothing.
  std::memcpy(static_cast<void*>(Info), &Result,
              std::min<std::size_t>(std::max<LONG>(Size, 0), sizeof Result));
  return AVIERR_OK;
}

// Index counts among the streams of the wanted type. With audio as stream 0 and video as stream 1,
// video with Index 0 and Type 0 with Index 1 both give stream 1.
HRESULT AVIFileGetStream(PAVIFILE File, PAVISTREAM* Stream, DWORD Type, LONG Index) {
  if (!Stream) return AVIERR_BADPARAM;
  *Stream = nullptr;
  if (!File) return AVIERR_BADHANDLE;
  const AVMediaType Wanted = MediaTypeOf(Type);
  LONG Seen = 0;
  for (Cardinal I = 0; I < File->Format->nb_streams; ++I) {
    if (Type != 0 && File->Format->streams[I]->codecpar->codec_type != Wanted) continue;
    if (Seen++ != Index) continue;
    if (File->Writing) {
      auto Found = std::find_if(File->Created.begin(), File->Created.end(),
                                [I](const TAviStream* S) { return S->Index == static_cast<Integer>(I); });
      if (Found == File->Created.end()) return AVIERR_NODATA;
      // A stream being written has one shared handle, so its length and format are the same for
      // each holder. Reading makes a new handle per call instead.
      AVIStreamAddRef(*Found);
      *Stream = *Found;
      return AVIERR_OK;
    }
    TAviStream* Result = NewStream(File, TAviStreamKind::Read);
    Result->Index = static_cast<Integer>(I);
    FillReadInfo(Result);
    *Stream = Result;
    return AVIERR_OK;
  }
  return AVIERR_NODATA;
}

HRESULT AVIFileCreateStreamW(PAVIFILE File, PAVISTREAM* Stream, const AVISTREAMINFOW* Info) {
  if (!Stream) return AVIERR_BADPARAM;
  *Stream = nullptr;
  if (!File || !Info) return AVIERR_BADHANDLE;
  if (!File->Writing) return AVIERR_READONLY;
  if (File->HeaderWritten || Info->fccType != streamtypeVIDEO) return AVIERR_UNSUPPORTED;
  // FFmpeg's rationals hold signed ints, so larger values would turn negative, and a zero would
  // make the frame duration meaningless.
  if (Info->dwRate == 0 || Info->dwScale == 0 || Info->dwRate > 0x7FFFFFFF || Info->dwScale > 0x7FFFFFFF)
    return AVIERR_BADPARAM;
  AVStream* Created = avformat_new_stream(File->Format, nullptr);
  if (!Created) return AVIERR_MEMORY;
  // One tick of this time base is one frame, which lets AVIStreamWrite use the frame number as the
  // timestamp.
  Created->time_base = AVRational{static_cast<int>(Info->dwScale), static_cast<int>(Info->dwRate)};
  Created->avg_frame_rate = AVRational{static_cast<int>(Info->dwRate), static_cast<int>(Info->dwScale)};
  // The codec id is left at NONE until a format is set; BeginWriting relies on that.
  Created->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  TAviStream* Result = NewStream(File, TAviStreamKind::Plain);
  Result->Index = Created->index;
  Result->Info = *Info;
  Result->Info.dwLength = 0;
  // The list holds no reference, so the stream's destructor must take its pointer out again.
  File->Created.push_back(Result);
  *Stream = Result;
  return AVIERR_OK;
}

// ---- Streams ------------------------------------------------------------------------------

TAviStream::~TAviStream() {
  // Must come first: packets the encoder still holds are written through Target and File, which
  // are released below.
  if (Kind == TAviStreamKind::Compressed) AviFlushEncoder(this);
  if (Kind == TAviStreamKind::Plain && File) {
    // A stream that got no frame still goes into the header: an empty movie is a valid one.
    if (!File->HeaderWritten) File->BeginWriting();
    // Leaving the list before File is released keeps later header writing and lookups from meeting
    // a dead pointer.
    File->Created.erase(std::remove(File->Created.begin(), File->Created.end(), this), File->Created.end());
  }
  // For a compressed stream this may destroy the plain one beneath it, which still uses the file
  // through its own reference. Other kinds have no target, and releasing null does nothing.
  AVIStreamRelease(Target);
  AVIFileRelease(File);
}

ULONG AVIStreamAddRef(PAVISTREAM Stream) {
  return Stream ? ++Stream->Refs : 0;
}

ULONG AVIStreamRelease(PAVISTREAM Stream) {
  if (!Stream) return 0;
  const ULONG Left = --Stream->Refs;
  if (Left == 0) delete Stream;
  return Left;
}

HRESULT AVIStreamInfoW(PAVISTREAM Stream, AVISTREAMINFOW* Info, LONG Size) {
  if (!Stream || !Info) return AVIERR_BADHANDLE;
  AVISTREAMINFOW Result = Stream->Info;
  // A stream being written counts its frames in Length; the dwLength in its Info is not kept up to
  // date. For a compressed stream that is the frames accepted, not the packets written.
  if (Stream->Kind != TAviStreamKind::Read) Result.dwLength = static_cast<DWORD>(Stream->Length);
  std::memcpy(static_cast<void*>(Info), &Result,
              std::min<std::size_t>(std::max<LONG>(Size, 0), sizeof Result));
  return AVIERR_OK;
}

LONG AVIStreamStart(PAVISTREAM Stream) {
  return Stream ? static_cast<LONG>(Stream->Info.dwStart) : -1;
}

LONG AVIStreamLength(PAVISTREAM Stream) {
  if (!Stream) return -1;
  return Stream->Kind == TAviStreamKind::Read ? static_cast<LONG>(Stream->Info.dwLength) : Stream->Length;
}

LONG AVIStreamSampleToTime(PAVISTREAM Stream, LONG Sample) {
  if (!Stream || Stream->Info.dwRate == 0) return -1;
  // Wider than 64 bits: a damaged header may hold any scale.
  const long double Ms = static_cast<long double>(Sample) * 1000 * Stream->Info.dwScale / Stream->Info.dwRate;
  return static_cast<LONG>(std::clamp<long double>(std::floor(Ms), -0x7FFFFFFF, 0x7FFFFFFF));
}

LONG AVIStreamTimeToSample(PAVISTREAM Stream, LONG Time) {
  if (!Stream || Stream->Info.dwScale == 0) return -1;
  // Rounds down as well, so the way back can land one frame earlier: 33 ms at 1001 over 30000 is
  // 0.989, which is frame 0.
  const long double Sample =
      static_cast<long double>(Time) * Stream->Info.dwRate / (1000.0L * Stream->Info.dwScale);
  return static_cast<LONG>(std::clamp<long double>(std::floor(Sample), -0x7FFFFFFF, 0x7FFFFFFF));
}

// With a null Format the size needed is returned in Size, so a caller can ask first, allocate, and
// call again.
HRESULT AVIStreamReadFormat(PAVISTREAM Stream, LONG, void* Format, LONG* Size) {
  if (!Stream || !Size) return AVIERR_BADHANDLE;
  if (Stream->Dib.Width <= 0) return AVIERR_NODATA;
  std::vector<Byte> Packed = AviPackDibHeader(Stream->Dib);
  if (Stream->Kind == TAviStreamKind::Read && !Stream->HasFormat) {
    // Compressed frames: their code in biCompression.
    const DWORD Tag = Stream->File->Format->streams[Stream->Index]->codecpar->codec_tag;
    for (Integer I = 0; I < 4; ++I) Packed[16 + I] = static_cast<Byte>(Tag >> (8 * I));
  }
  if (!Format) {
    *Size = static_cast<LONG>(Packed.size());
    return AVIERR_OK;
  }
  // A buffer that is too small gets the start of the format, and Size then tells how much was
  // copied.
  const LONG Count = std::min<LONG>(*Size, static_cast<LONG>(Packed.size()));
  if (Count > 0) std::memcpy(Format, Packed.data(), static_cast<std::size_t>(Count));
  *Size = std::max<LONG>(Count, 0);
  return AVIERR_OK;
}

// The first successful call fixes the stream's format; after that, calls can do no more than
// change the palette.
HRESULT AVIStreamSetFormat(PAVISTREAM Stream, LONG, const void* Format, LONG Size) {
  if (!Stream) return AVIERR_BADHANDLE;
  if (Stream->Kind == TAviStreamKind::Read) return AVIERR_READONLY;
  TAviDibFormat Dib;
  if (!AviParseDibFormat(Format, Size, Dib)) return AVIERR_BADFORMAT;
  if (Stream->HasFormat) {
    // Only the palette may change once frames have a format.
    if (!Stream->Dib.SameShape(Dib)) return AVIERR_BADFORMAT;
    // An equal palette is not marked as changed, so setting the same format before each frame adds
    // no palette data to the movie.
    if (Dib.Palette != Stream->Dib.Palette) {
      Stream->Dib.Palette = std::move(Dib.Palette);
      Stream->PaletteChanged = true;
    }
    return AVIERR_OK;
  }
  if (Stream->File->HeaderWritten) return AVIERR_UNSUPPORTED;
  if (Stream->Kind == TAviStreamKind::Compressed) {
    // Also fills in the plain stream's format and the container's codec parameters. On failure
    // HasFormat stays false, so another format can be tried.
    if (!AviOpenEncoder(Stream, Dib.Width, Dib.Height)) return AVIERR_BADFORMAT;
  } else {
    AVCodecParameters* Par = Stream->File->Format->streams[Stream->Index]->codecpar;
    Par->codec_type = AVMEDIA_TYPE_VIDEO;
    Par->codec_id = AV_CODEC_ID_RAWVIDEO;
    Par->codec_tag = 0;
    Par->width = Dib.Width;
    Par->height = Dib.Height;
    Par->bits_per_coded_sample = Dib.BitCount;
    // Depths 1 and 4 have no matching pixel format here and are told apart by
    // bits_per_coded_sample; BeginWriting relabels them once the header is out.
    Par->format = Dib.BitCount == 32   ? AV_PIX_FMT_BGRA
                  : Dib.BitCount == 24 ? AV_PIX_FMT_BGR24
                  : Dib.BitCount == 16 ? AV_PIX_FMT_RGB555LE
                  : Dib.BitCount == 8  ? AV_PIX_FMT_PAL8
                                       : AV_PIX_FMT_NONE;
  }
  // This is the layout of the frames the program hands in. The coded size is kept in the target's
  // Dib and may be larger: a width of 10 stretched to steps of 4 is 12 there.
  Stream->Dib = std::move(Dib);
  Stream->HasFormat = true;
  // Indexed frames need their colours, so the first one written carries the palette.
  Stream->PaletteChanged = Stream->Dib.BitCount <= 8;
  Stream->Info.rcFrame = RECT{0, 0, Stream->Dib.Width, Stream->Dib.Height};
  return AVIERR_OK;
}

namespace {

// The palette as the muxer takes it with a frame: 256 entries of 0xAARRGGBB.
bool AttachPalette(AVPacket* Packet, const std::vector<RGBQUAD>& Palette) {
  // The packet owns this block and frees it along with itself.
  auto* Side =
      reinterpret_cast<uint32_t*>(av_packet_new_side_data(Packet, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE));
  if (!Side) return false;
  std::memset(Side, 0, AVPALETTE_SIZE);
  // Pure red becomes 0xFFFF0000. Entries beyond a shorter palette, such as the 16 colours of 4-bit
  // frames, stay zero.
  for (std::size_t I = 0; I < Palette.size() && I < 256; ++I)
    Side[I] = 0xFF000000u | (Palette[I].rgbRed << 16) | (Palette[I].rgbGreen << 8) | Palette[I].rgbBlue;
  return true;
}

}  // namespace

HRESULT AVIStreamWrite(PAVISTREAM Stream, LONG Start, LONG Samples, const void* Buffer, LONG Bytes, DWORD,
                       LONG* SamplesWritten, LONG* BytesWritten) {
  if (SamplesWritten) *SamplesWritten = 0;
  if (BytesWritten) *BytesWritten = 0;
  if (!Stream) return AVIERR_BADHANDLE;
  if (Stream->Kind == TAviStreamKind::Read) return AVIERR_READONLY;
  if (!Stream->HasFormat) return AVIERR_BADFORMAT;
  // Frames are appended one per call, in order: Start must be the number of frames written so far,
  // so gaps and rewrites are refused.
  if (Samples != 1 || Start != Stream->Length || !Buffer) return AVIERR_BADPARAM;
  const Int64 Needed = Stream->Dib.ImageBytes();
  // A larger buffer is accepted and what lies past the image is ignored; a smaller one would be
  // read beyond its end.
  if (Bytes < Needed) return AVIERR_BADSIZE;
  HRESULT Result = AVIERR_OK;
  if (Stream->Kind == TAviStreamKind::Compressed) {
    // AviWriteCompressed advances Length itself, so the count below belongs to the plain branch.
    Result = AviWriteCompressed(Stream, static_cast<const Byte*>(Buffer), Bytes);
  } else {
    AVPacket* Packet = av_packet_alloc();
    // Needed is no more than Bytes by now, so it fits the packet size.
    if (!Packet || av_new_packet(Packet, static_cast<int>(Needed)) < 0) {
      av_packet_free(&Packet);
      return AVIERR_MEMORY;
    }
    std::memcpy(Packet->data, Buffer, static_cast<std::size_t>(Needed));
    Packet->pts = Packet->dts = Stream->Length;
    Packet->duration = 1;
    Packet->stream_index = Stream->Index;
    Packet->flags |= AV_PKT_FLAG_KEY;  // uncompressed frames stand alone
    // The palette travels with the first frame after it changed; frames in between rely on the
    // last one sent.
    if (Stream->Dib.BitCount <= 8 && Stream->PaletteChanged) {
      if (!AttachPalette(Packet, Stream->Dib.Palette)) Result = AVIERR_MEMORY;
      Stream->PaletteChanged = false;
    }
    if (Result == AVIERR_OK && !Stream->File->WritePacket(Packet)) Result = AVIERR_FILEWRITE;
    av_packet_free(&Packet);
    // Length moves on success alone, so after a failure the next call is expected with the same
    // Start.
    if (Result == AVIERR_OK) ++Stream->Length;
  }
  if (Result != AVIERR_OK) return Result;
  if (SamplesWritten) *SamplesWritten = 1;
  // The size of the uncompressed image is reported for compressed streams too, not the size of the
  // encoded packet.
  if (BytesWritten) *BytesWritten = static_cast<LONG>(Needed);
  return AVIERR_OK;
}

// ---- The compression dialog ---------------------------------------------------------------

HRESULT AVISaveOptionsFree(Integer Count, AVICOMPRESSOPTIONS** Options) {
  if (!Options) return AVIERR_OK;
  for (Integer I = 0; I < Count; ++I) {
    // The array may have null places; they are skipped.
    if (!Options[I]) continue;
    // The blocks must come from malloc, while the structures themselves stay the caller's. Streams
    // made with these options are unaffected, as AVIMakeCompressedStream clears both pointers in
    // its copy.
    std::free(Options[I]->lpFormat);
    std::free(Options[I]->lpParms);
    // Clearing the pointers lets the same options be freed again without harm.
    Options[I]->lpFormat = Options[I]->lpParms = nullptr;
    Options[I]->cbFormat = Options[I]->cbParms = 0;
  }
  return AVIERR_OK;
}
