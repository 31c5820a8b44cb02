// TIEWICReader and TIEWICWriter over the JPEG XR codec library. This is the only file that
// includes the library's headers: they define Windows-style types and min/max macros.
#include "imaging/formats/iewic.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/ieexif.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/formats/ieconfined.h"
#include "imaging/formats/iewicrows.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Refusals.h"
#include "platform/system/Streams.h"

#include <JXRGlue.h>
#undef min
#undef max

namespace {

// The largest decoding buffer: a picture of 1 G pixels at 32 bits.
constexpr Int64 MaxDecodedBytes = Int64{4} << 30;
// Rows of a picture copied between two reports.
constexpr Integer WatchedRows = 64;
// The share of a frame's percent its coding takes; the copy of its rows into the picture read, or
// the encoder's writing out of its bands, takes the rest.
constexpr Integer CodingPercent = 90;

// The codec's work as a listener hears of it: the percent done, and false once it stopped the work.
using TWatch = std::function<bool(Integer Percent)>;

Integer CodingPercentOf(Int64 Rows, Int64 Height) {
  return Height > 0 ? static_cast<Integer>(Rows * CodingPercent / Height) : 0;
}

// ---- Streams ---------------------------------------------------------------------------------

// The stream from its position to its end, at most IEWicMaxStreamSize bytes, Watch hearing of
// each piece; false when it holds more, cannot be read or was stopped.
bool ReadRest(TStream* Stream, std::vector<Byte>& Data, const TWatch& Watch) {
  const Int64 Left = IEStreamBytesLeft(Stream);
  if (Left > IEWicMaxStreamSize) return false;
  constexpr Integer Chunk = 1 << 20;
  Data.clear();
  Data.reserve(static_cast<size_t>(std::max<Int64>(Left, 0)));
  for (;;) {
    const size_t Have = Data.size();
    if (static_cast<Int64>(Have) > IEWicMaxStreamSize) return false;
    Data.resize(Have + Chunk);
    const Integer Got = Stream->Read(Data.data() + Have, Chunk);
    Data.resize(Have + std::max(Got, 0));
    if (Got <= 0) return true;
    if (Watch && !Watch(0)) return false;
  }
}

// The encoder's output: a block of fixed size (shared with the caller) the codec writes, seeks
// back into and patches; a write past its end fails.
struct TBlockStream {
  WMPStream Base;  // first: the codec hands this address back to the callbacks
  Byte* Data = nullptr;
  size_t Capacity = 0;
  size_t Size = 0;  // the furthest byte written
  size_t Position = 0;

  static TBlockStream* Of(WMPStream* Stream) { return reinterpret_cast<TBlockStream*>(Stream); }
  // The codec closes the stream it was given when it is released; the block stays ours.
  static ERR Close(WMPStream** Stream) {
    *Stream = nullptr;
    return WMP_errSuccess;
  }
  static Bool EndOfStream(WMPStream* Stream) { return Of(Stream)->Position >= Of(Stream)->Size; }
  static ERR Read(WMPStream* Stream, void* Buffer, size_t Count) {
    TBlockStream* S = Of(Stream);
    if (S->Position > S->Size || S->Size - S->Position < Count) return WMP_errFileIO;
    std::memcpy(Buffer, S->Data + S->Position, Count);
    S->Position += Count;
    return WMP_errSuccess;
  }
  static ERR Write(WMPStream* Stream, const void* Buffer, size_t Count) {
    TBlockStream* S = Of(Stream);
    if (Count == 0) return WMP_errSuccess;
    if (S->Position > S->Capacity || S->Capacity - S->Position < Count) return WMP_errFileIO;
    std::memcpy(S->Data + S->Position, Buffer, Count);
    S->Position += Count;
    S->Size = std::max(S->Size, S->Position);
    return WMP_errSuccess;
  }
  static ERR SetPosition(WMPStream* Stream, size_t Position) {
    Of(Stream)->Position = Position;
    return WMP_errSuccess;
  }
  static ERR GetPosition(WMPStream* Stream, size_t* Position) {
    *Position = Of(Stream)->Position;
    return WMP_errSuccess;
  }

  TBlockStream(Byte* Block, size_t Bytes) : Data(Block), Capacity(Bytes) {
    std::memset(&Base, 0, sizeof(Base));
    Base.Close = Close;
    Base.EOS = EndOfStream;
    Base.Read = Read;
    Base.Write = Write;
    Base.SetPos = SetPosition;
    Base.GetPos = GetPosition;
  }
};
static_assert(offsetof(TBlockStream, Base) == 0);

// ---- The container's directory ---------------------------------------------------------------

// The codec asserts (ending the process) on directory entries it does not expect instead of
// refusing the file: a transformation beyond its eight, descriptive tags of other types. Those
// are refused here first, as are entries of a field type it does not know and directories that
// leave the data. (Its parser runs in the confined child even so.)
bool PlausibleDirectory(const std::vector<Byte>& Data) {
  const auto Word16 = [&](size_t At) { return static_cast<U32>(Data[At] | Data[At + 1] << 8); };
  const auto Word32 = [&](size_t At) { return Word16(At) | Word16(At + 2) << 16; };
  if (Data.size() < 8 || Data[0] != 'I' || Data[1] != 'I' || Data[2] != 0xBC) return false;
  const size_t Directory = Word32(4);
  if (Directory > Data.size() - 2) return false;
  const size_t Count = Word16(Directory);
  if (Count * 12 > Data.size() - Directory - 2) return false;
  for (size_t I = 0; I < Count; ++I) {
    const size_t Entry = Directory + 2 + I * 12;
    const U32 Tag = Word16(Entry), Type = Word16(Entry + 2);
    if (Type < WMP_typBYTE || Type > WMP_typDOUBLE) return false;
    const bool Plain = Type == WMP_typBYTE || Type == WMP_typASCII || Type == WMP_typSHORT ||
                       Type == WMP_typLONG || Type == WMP_typUNDEFINED;
    switch (Tag) {
      case 0xBC02:  // transformation: the codec takes the whole value field, whatever the type
        if (Word32(Entry + 8) >= O_MAX) return false;
        break;
      case 0x010D:  // document name, description, make, model, page name, software, date,
      case 0x010E:  // artist, host computer, copyright
      case 0x010F:
      case 0x0110:
      case 0x011D:
      case 0x0131:
      case 0x0132:
      case 0x013B:
      case 0x013C:
      case 0x8298:
        if (Type != WMP_typASCII) return false;
        break;
      case 0x0129:  // page number, rating stars and value, the five caption-like texts
      case 0x4746:
      case 0x4749:
      case 0x9C9B:
      case 0x9C9C:
      case 0x9C9D:
      case 0x9C9E:
      case 0x9C9F:
        if (!Plain) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

bool SameFormat(const PKPixelFormatGUID& A, const PKPixelFormatGUID& B) {
  return std::memcmp(&A, &B, sizeof(PKPixelFormatGUID)) == 0;
}

Int64 RowBytes(Int64 Width, Int64 BitsPerPixel) {
  return (Width * BitsPerPixel + 7) / 8;
}

// ---- Pixel formats -------------------------------------------------------------------------

// A codec format the library has a pixel format for. The codec's CMYK counts ink up from 0,
// ieCMYK counts it down from 255: those rows are inverted on the way in and out.
struct TPixelPair {
  const PKPixelFormatGUID* Codec;
  TIEPixelFormat Library;
  bool Inverted;
};
const TPixelPair PixelPairs[] = {
    {&GUID_PKPixelFormatBlackWhite, ie1g, false},  {&GUID_PKPixelFormat8bppGray, ie8g, false},
    {&GUID_PKPixelFormat16bppGray, ie16g, false},  {&GUID_PKPixelFormat24bppBGR, ie24RGB, false},
    {&GUID_PKPixelFormat48bppRGB, ieRGB48, false}, {&GUID_PKPixelFormat32bppCMYK, ieCMYK, true},
};

const TPixelPair* PairOfCodecFormat(const PKPixelFormatGUID& Format) {
  for (const TPixelPair& Pair : PixelPairs)
    if (SameFormat(*Pair.Codec, Format)) return &Pair;
  return nullptr;
}

const TPixelPair* PairOfLibraryFormat(TIEPixelFormat Format) {
  for (const TPixelPair& Pair : PixelPairs)
    if (Pair.Library == Format) return &Pair;
  return nullptr;
}

// What the codec knows of a format: all zero when it does not know it.
PKPixelInfo CodecPixelInfo(const PKPixelFormatGUID& Format) {
  PKPixelInfo Info{};
  Info.pGUIDPixFmt = &Format;
  if (Failed(PixelFormatLookup(&Info, LOOKUP_FORWARD))) return PKPixelInfo{};
  return Info;
}

// A way to read a frame: the codec's format it is asked for, the picture's format its rows go to,
// and how they go there.
struct TReadWay {
  const PKPixelFormatGUID* Requested;
  TIEPixelFormat Target;
  TIEWicRows Rows;
};

// The ways of a frame of a format without a pair, best first; those with alpha for a format with
// alpha, the others for the rest. The codec converts every alpha format it converts at all to
// 32-bit RGBA (not BGRA: its one step from 64-bit RGBA and the fixed, half and float formats ends
// in RGBA), and decodes CMYK with alpha only as it is stored; without alpha it converts to 24-bit
// BGR, to 24-bit RGB (the fixed, half and float formats, RGBE, 555 and 101010, tone mapped as it
// does) or, grey ones, to 8-bit grey.
const TReadWay OtherWays[] = {
    {&GUID_PKPixelFormat40bppCMYKAlpha, ieCMYK, TIEWicRows::CmykAlpha},
    {&GUID_PKPixelFormat32bppRGBA, ie24RGB, TIEWicRows::RgbAlpha},
    {&GUID_PKPixelFormat24bppBGR, ie24RGB, TIEWicRows::AsStored},
    {&GUID_PKPixelFormat24bppRGB, ie24RGB, TIEWicRows::Rgb},
    {&GUID_PKPixelFormat8bppGray, ie24RGB, TIEWicRows::Grey},
};

// The ways a frame of Format (with Alpha or not) may be read, best first: its pair's format as it
// is, else those of OtherWays.
std::vector<TReadWay> CandidateWays(const PKPixelFormatGUID& Format, bool Alpha) {
  if (const TPixelPair* Pair = PairOfCodecFormat(Format))
    return {{Pair->Codec, Pair->Library, Pair->Inverted ? TIEWicRows::Inverted : TIEWicRows::AsStored}};
  std::vector<TReadWay> Ways;
  for (const TReadWay& Way : OtherWays)
    if (IEWicRowsHaveAlpha(Way.Rows) == Alpha) Ways.push_back(Way);
  return Ways;
}

// A converter from the frame Decode has selected to Requested, or nullptr when the codec has no
// such conversion (Error: the codec's reason). No file name extension is given: the converter's
// rules for ".bmp" and ".tif" names (which an empty name matches both) would ask for RGBA in place
// of BGRA.
PKFormatConverter* ConverterTo(PKImageDecode* Decode, const PKPixelFormatGUID& Requested, ERR& Error) {
  PKFormatConverter* Converter = nullptr;
  if (Failed(Error = PKCodecFactory_CreateFormatConverter(&Converter)) || !Converter ||
      Failed(Error = Converter->Initialize(Converter, Decode, nullptr, Requested)))
    return nullptr;
  return Converter;
}

void SetFlag(bool* Flag) {
  if (Flag) std::atomic_ref<bool>(*Flag).store(true, std::memory_order_relaxed);
}

// ---- The codec in the confined child -----------------------------------------------------------

// The codec's container parser stops the process on entries it does not expect, and its entropy
// decoder writes out of bounds on some corrupt data: every decoding call into it is made in a
// confined child (ieconfined.h), which answers in shared memory; so is encoding (see Encode).
// Nothing the child opens is released: its memory goes with it.

// The codec decodes some 15 M pixels a second on one core of a current machine, and encodes some
// 5 M. A frame's child may work at 2 M a second decoding, 1 M encoding, and a few seconds more,
// before it is ended as hung; the caller waits three times as long for one kept from working.
// Its memory: the pictures it reads and writes are the caller's, made before the child; the codec's
// own state, some rows of macroblocks and its tables, took under 4 MB for a frame of 6400 x 4400.
// It may add 64 MB and a byte a pixel: a file that makes the codec ask for more is refused.
TIEConfinedBounds CodingBounds(Int64 Pixels, Int64 PixelsASecond) {
  const Int64 Seconds = 5 + Pixels / PixelsASecond;
  TIEConfinedBounds Bounds{static_cast<Cardinal>(Seconds), 3.0 * static_cast<Double>(Seconds)};
  Bounds.MemoryBytes = (Int64{64} << 20) + Pixels;
  return Bounds;
}
constexpr Int64 DecodedASecond = 2'000'000, EncodedASecond = 1'000'000;

// A frame's thumbnail is its lowest band, one pixel for each macroblock of 16 x 16: frames of no
// more than one macroblock either way have none worth the name, and are read whole.
constexpr I32 MacroblockSide = 16;
bool HasThumbnail(I32 Width, I32 Height) {
  return Width > MacroblockSide && Height > MacroblockSide;
}
I32 ThumbnailSide(I32 Side) {
  return (Side + MacroblockSide - 1) / MacroblockSide;
}

// Why the codec in a child that ended as End gave no answer: how the child ended or, where it
// failed, the codec's reason Error.
TRefusal ChildRefusal(TIEConfinedEnd End, ERR Error) {
  if (std::optional<TRefusal> Why = IEConfinedRefusal(End, "HD Photo")) return *Why;
  return IEWicErrorRefusal(Error);
}

// What the codec tells of the file and one of its frames; shared with the child, so plain data.
struct TFrameFacts {
  ERR Error;  // the codec's reason where no decoder opened or the frame's size or format is unknown
  U32 Frames;
  bool Known;  // the frame's size and pixel format came back
  I32 Width;
  I32 Height;
  PKPixelFormatGUID Format;
  Integer Bits;      // per pixel of Format; 0 when the codec does not know it
  Integer Channels;  // of Format, its alpha counted
  bool Alpha;        // Format has an alpha channel
  Integer Way;       // of CandidateWays(Format, Alpha), the first the codec converts to; -1 none
  bool Resolution;   // ResX and ResY came back
  Float ResX;
  Float ResY;
};
static_assert(std::is_trivially_copyable_v<TFrameFacts>);

// A decoder on the file, or nullptr (Error: why). The codec decodes a file cut short without a
// word: its coded image (and alpha plane) must lie inside the data.
PKImageDecode* OpenDecoder(std::vector<Byte>& Data, ERR& Error) {
  WMPStream* Stream = nullptr;
  PKImageDecode* Decode = nullptr;
  if (Failed(Error = CreateWS_Memory(&Stream, Data.data(), Data.size())) ||
      Failed(Error = PKImageDecode_Create_WMP(&Decode)) || Decode == nullptr ||
      Failed(Error = Decode->Initialize(Decode, Stream)))
    return nullptr;
  const auto Inside = [Size = static_cast<Int64>(Data.size())](Int64 Offset, Int64 Count) {
    return Offset >= 0 && Count > 0 && Offset <= Size && Count <= Size - Offset;
  };
  const WmpDEMisc& Coded = Decode->WMP.wmiDEMisc;
  // The format's own encoder tool writes the end of a planar alpha plane where its byte count
  // belongs: a count that names the data's end exactly is that end.
  const auto AlphaBytes = [&] {
    const Int64 Count = Coded.uAlphaByteCount;
    return Count == static_cast<Int64>(Data.size()) && Count > Coded.uAlphaOffset
               ? Count - static_cast<Int64>(Coded.uAlphaOffset)
               : Count;
  };
  if (!Inside(Coded.uImageOffset, Coded.uImageByteCount) ||
      (Coded.uAlphaOffset != 0 && !Inside(Coded.uAlphaOffset, AlphaBytes()))) {
    Error = IEWicCodedPastData;
    return nullptr;
  }
  return Decode;
}

// Selects frame Index. The container's transformation (flips and quarter turns) is the viewer's
// to apply: the frame is decoded as stored, as the format's own decoder tool does; left to the
// codec, it flips the frame and fails to copy a turned one.
bool SelectFrame(PKImageDecode* Decode, U32 Index, ERR& Error) {
  if (Index > 0 && Failed(Error = Decode->SelectFrame(Decode, Index))) return false;
  Decode->WMP.wmiI.oOrientation = O_NONE;
  return true;
}

PKImageDecode* OpenFrame(std::vector<Byte>& Data, U32 Index, ERR& Error) {
  PKImageDecode* Decode = OpenDecoder(Data, Error);
  return Decode && SelectFrame(Decode, Index, Error) ? Decode : nullptr;
}

// In the child: the facts of frame Index (when the file has it); false when no decoder opens.
bool GatherFacts(std::vector<Byte>& Data, U32 Index, TFrameFacts& Facts) {
  PKImageDecode* Decode = OpenDecoder(Data, Facts.Error);
  if (!Decode) return false;
  if (Failed(Facts.Error = Decode->GetFrameCount(Decode, &Facts.Frames))) Facts.Frames = 0;
  if (Index >= Facts.Frames && !Failed(Facts.Error)) Facts.Error = IEWicNoSuchFrame;
  if (Index >= Facts.Frames || !SelectFrame(Decode, Index, Facts.Error)) return true;
  Facts.Resolution = !Failed(Decode->GetResolution(Decode, &Facts.ResX, &Facts.ResY));
  Facts.Known = !Failed(Facts.Error = Decode->GetSize(Decode, &Facts.Width, &Facts.Height)) &&
                !Failed(Facts.Error = Decode->GetPixelFormat(Decode, &Facts.Format));
  if (!Facts.Known) return true;
  const PKPixelInfo Info = CodecPixelInfo(Facts.Format);
  Facts.Bits = static_cast<Integer>(Info.cbitUnit);
  Facts.Channels = static_cast<Integer>(Info.cChannel);
  Facts.Alpha = (Info.grBit & PK_pixfmtHasAlpha) != 0;
  const std::vector<TReadWay> Ways = CandidateWays(Facts.Format, Facts.Alpha);
  Facts.Way = -1;
  for (size_t I = 0; I < Ways.size() && Facts.Way < 0; ++I)
    if (ERR Unused = WMP_errSuccess; ConverterTo(Decode, *Ways[I].Requested, Unused))
      Facts.Way = static_cast<Integer>(I);
  return true;
}

// Rows the codec decodes between two counts of the rows done: whole macroblock rows.
constexpr I32 DecodeBandRows = 128;

// In the child: the whole of frame Index in the codec's format Requested (converted by the codec
// when it differs from the file's) into Target, rows Stride bytes apart, a band of rows at a time;
// RowsDone (shared with the caller) counts the rows decoded. With Thumbnail only the frame's lowest
// band is decoded, one pixel a macroblock, and Whole is that picture's size. Error: the codec's
// reason where it fails.
bool DecodeFrame(std::vector<Byte>& Data, U32 Index, const TReadWay& Way, const PKRect& Whole, bool Thumbnail,
                 Byte* Target, U32 Stride, TIEConfinedCounts& RowsDone, ERR& Error) {
  PKImageDecode* Decode = OpenFrame(Data, Index, Error);
  // The codec decodes the alpha, planar or interleaved, only when asked to.
  constexpr U8 ImageAndAlpha = 2;
  if (Decode && IEWicRowsHaveAlpha(Way.Rows)) Decode->WMP.wmiSCP.uAlphaMode = ImageAndAlpha;
  if (Decode && Thumbnail) {
    for (CWMImageInfo* Info : {&Decode->WMP.wmiI, &Decode->WMP.wmiI_Alpha}) {
      Info->cThumbnailWidth = static_cast<size_t>(Whole.Width);
      Info->cThumbnailHeight = static_cast<size_t>(Whole.Height);
      Info->bSkipFlexbits = TRUE;
    }
  }
  PKFormatConverter* Converter = Decode ? ConverterTo(Decode, *Way.Requested, Error) : nullptr;
  if (!Converter) return false;
  // The thumbnail is the lowest band alone, quick whatever the frame's size.
  if (Thumbnail) return !Failed(Error = Converter->Copy(Converter, &Whole, Target, Stride));
  // The codec goes on from the band it decoded last: the bands come in order, top to bottom.
  for (I32 Row = 0; Row < Whole.Height; Row += DecodeBandRows) {
    const PKRect Band{0, Row, Whole.Width, std::min(DecodeBandRows, Whole.Height - Row)};
    if (Failed(Error = Converter->Copy(Converter, &Band, Target + static_cast<size_t>(Row) * Stride, Stride)))
      return false;
    RowsDone.Reach(Row + Band.Height);
  }
  return true;
}

TWatch WatchOf(TIEIOProgress* Progress) {
  if (!Progress) return nullptr;
  return [Progress](Integer Percent) {
    if (Progress->OnProgress) Progress->OnProgress(Progress->Sender, Percent);
    return !IEIsAborting(*Progress);
  };
}

// The watch of a stretch that stays at Percent.
std::function<bool(Int64)> WatchAt(const TWatch& Watch, Integer Percent) {
  if (!Watch) return nullptr;
  return [Watch, Percent](Int64) { return Watch(Percent); };
}

// The watch of a child's coding of Height rows, which counts the rows it has done.
std::function<bool(Int64)> WatchRows(const TWatch& Watch, Int64 Height) {
  if (!Watch) return nullptr;
  return [Watch, Height](Int64 Rows) { return Watch(CodingPercentOf(Rows, Height)); };
}

// Room for a count of the rows done at the end of each band of BandRows, and the last.
size_t BandsOf(Int64 Height, Int64 BandRows) {
  return static_cast<size_t>((Height + BandRows - 1) / BandRows + 1);
}

}  // namespace

bool WicAvailable() {
  static const bool Available = [] {
    PKCodecFactory* Factory = nullptr;
    if (Failed(PKCreateCodecFactory(&Factory, WMP_SDK_VERSION)) || Factory == nullptr) return false;
    Factory->Release(&Factory);
    return true;
  }();
  return Available;
}

TRefusal IEWicErrorRefusal(long Error) {
  switch (Error) {
    case IEWicCodedPastData:
      return {TRefusalKind::HdpPastEnd, {}};
    case IEWicNoSuchFrame:
      return {TRefusalKind::HdpNoSuchFrame, {}};
    case IEWicDamagedDirectory:
      return {TRefusalKind::HdpDirectory, {}};
    case IEWicNoSignature:
      return {TRefusalKind::HdpNotHdPhoto, {}};
    case WMP_errOutOfMemory:
      return *IEConfinedRefusal(TIEConfinedEnd::OutOfMemory, "HD Photo");
    case WMP_errFileIO:
      return {TRefusalKind::HdpDataEnds, {}};
    // The decoder's tables overrun, or an index it looks for is not there: the data is damaged.
    case WMP_errBufferOverflow:
    case WMP_errIndexNotFound:
      return {TRefusalKind::HdpDamaged, {}};
    case WMP_errInvalidParameter:
    case WMP_errInvalidArgument:
      return {TRefusalKind::HdpValues, {}};
    case WMP_errUnsupportedFormat:
    case WMP_errNotYetImplemented:
    case WMP_errAbstractMethod:
      return {TRefusalKind::HdpUnsupported, {}};
    case WMP_errIncorrectCodecVersion:
    case WMP_errIncorrectCodecSubVersion:
      return {TRefusalKind::HdpCodecVersion, {}};
    // WMP_errFail (lossy CMYK with alpha, say), the codec called out of its order, and a failure it
    // gave no code for.
    default:
      return {TRefusalKind::HdpCodecFailed, {}};
  }
}

// ---- Reader ------------------------------------------------------------------------------------

// The file's data and what the codec told of it.
struct TIEWICReader::TDecoder {
  std::vector<Byte> Data;
  TFrameFacts First{};  // of frame 0
  // Why the last call gave nothing, where it was not stopped.
  std::optional<TRefusal> Why;

  bool Refuse(TIEConfinedEnd End, ERR Error = WMP_errSuccess) {
    Why.reset();
    if (End != TIEConfinedEnd::Stopped) Why = ChildRefusal(End, Error);
    return false;
  }

  // Facts of frame Index, from the codec in the confined child; false when no decoder opened.
  bool Gather(U32 Index, TFrameFacts& Facts, const TWatch& Watch) {
    TIESharedBlock Shared(sizeof(TFrameFacts));
    if (!Shared.Data()) return Refuse(TIEConfinedEnd::NotStarted);
    auto* Answer = new (Shared.Data()) TFrameFacts{};
    TIEConfinedBounds Bounds = CodingBounds(0, DecodedASecond);
    Bounds.Watch = WatchAt(Watch, 0);
    const TIEConfinedEnd End = IERunConfinedTo([&] { return GatherFacts(Data, Index, *Answer); }, Bounds);
    if (End != TIEConfinedEnd::Done) return Refuse(End, Answer->Error);
    Facts = *Answer;
    return true;
  }

  // Frame Index (or its thumbnail) into Bitmap read the Way given, with an alpha channel where
  // the way has alpha, decoded by the codec in the confined child; false when it cannot.
  bool Decode(U32 Index, const TFrameFacts& Facts, const TReadWay& Way, bool Thumbnail, TIEBitmap& Bitmap,
              const TWatch& Watch) {
    const bool Alpha = IEWicRowsHaveAlpha(Way.Rows);
    const TIEPixelFormat Target = Way.Target;
    const Integer RequestedBits = IEWicRowBits(Way.Rows, Target);
    const I32 Width = Thumbnail ? ThumbnailSide(Facts.Width) : Facts.Width;
    const I32 Height = Thumbnail ? ThumbnailSide(Facts.Height) : Facts.Height;
    // The codec decodes in the file's format and converts in place, in whole macroblocks.
    const Int64 Rows = (Int64{Height} + 15) / 16 * 16, Side = Int64{Width} + 15;
    const Int64 Stride = (std::max(RowBytes(Side, Facts.Bits), RowBytes(Side, RequestedBits)) + 15) / 16 * 16;
    // The codec takes a 32-bit stride.
    if (Stride > std::numeric_limits<U32>::max() || Stride * Rows > MaxDecodedBytes ||
        !IEPictureWithinLimits(Width, Height, IEBitsPerPixel[Target]) || !IEMemoryWithinLimits(Stride * Rows))
      return Refuse(TIEConfinedEnd::OutOfMemory);
    TIESharedBlock Pixels(static_cast<size_t>(Stride * Rows));
    // The child counts its rows at the end of each band; the caller's waits tell them on; it tells
    // the codec's reason where it fails.
    TIEConfinedCounts RowsDone(BandsOf(Height, DecodeBandRows));
    TIESharedBlock Told(sizeof(ERR));
    if (!Pixels.Data() || !RowsDone.Valid() || !Told.Data()) return Refuse(TIEConfinedEnd::NotStarted);
    ERR& Error = *new (Told.Data()) ERR(WMP_errSuccess);
    const PKRect Whole{0, 0, Width, Height};
    const auto Body = [&] {
      return DecodeFrame(Data, Index, Way, Whole, Thumbnail, Pixels.Data(), static_cast<U32>(Stride),
                         RowsDone, Error);
    };
    TIEConfinedBounds Bounds = CodingBounds(Int64{Width} * Height, DecodedASecond);
    Bounds.Watch = WatchRows(Watch, Height);
    Bounds.Counts = &RowsDone;
    const TIEConfinedEnd End = IERunConfinedTo(Body, Bounds);
    if (End != TIEConfinedEnd::Done) return Refuse(End, Error);
    // A picture kept in a platform bitmap holds 16-bit grey in 8-bit rows, and no CMYK or 48-bit
    // RGB: the rows go to a picture of their own format first, which it takes as 24 bits.
    TIEBitmap Own;
    const bool Apart =
        Bitmap.GetLocation() == ieTBitmap && Target != ie1g && Target != ie8g && Target != ie24RGB;
    TIEBitmap& Into = Apart ? Own : Bitmap;
    try {
      if (!IEAllocateWithinLimits(&Into, Width, Height, Target) || Into.GetPixelFormat() != Target ||
          (Alpha && !Into.GetAlphaChannel()))
        return Refuse(TIEConfinedEnd::OutOfMemory);
    } catch (const std::bad_alloc&) {
      return Refuse(TIEConfinedEnd::OutOfMemory);
    }
    const Int64 Length = RowBytes(Width, IEBitsPerPixel[Target]);
    for (Integer Row = 0; Row < Height; ++Row) {
      // The copy first touches every page the child wrote: long enough for a large picture to be
      // shown going on, and stopped. A stopped copy hands back no half-written picture.
      if (Watch && Row % WatchedRows == 0 &&
          !Watch(CodingPercent + static_cast<Integer>(Int64{Row} * (100 - CodingPercent) / Height))) {
        IEDropPicture(&Bitmap);
        return Refuse(TIEConfinedEnd::Stopped);
      }
      auto* AlphaRow = Alpha ? static_cast<Byte*>(Into.GetAlphaChannel()->GetScanline(Row)) : nullptr;
      IEWicCopyRow(Way.Rows, Pixels.Data() + Row * Stride, static_cast<Byte*>(Into.GetScanline(Row)),
                   AlphaRow, Width, Length);
    }
    if (Apart) {
      Own.ConvertToPixelFormat(ie24RGB);
      Bitmap.Assign(&Own);
      if (Bitmap.GetPixelFormat() != ie24RGB || Bitmap.GetWidth() != Width || Bitmap.GetHeight() != Height)
        return Refuse(TIEConfinedEnd::OutOfMemory);
    }
    return true;
  }
};

TIEWICReader::TIEWICReader() : FDpiX(DefaultDpiX), FDpiY(DefaultDpiY) {
  FFactory = WicAvailable();
}

TIEWICReader::~TIEWICReader() {
  Close();
}

bool TIEWICReader::IsAvailable() const {
  return FFactory && WicAvailable();
}

bool TIEWICReader::OpenStream(TStream* Stream, Integer FileType) {
  Close();
  FStream = Stream;
  FStreamPosition = Stream ? Stream->GetPosition() : 0;
  if (!Stream || FileType != ioHDP) return false;
  if (!IsAvailable()) return Refuse(ChildRefusal(TIEConfinedEnd::NotStarted, WMP_errSuccess));
  auto Decoder = std::make_unique<TDecoder>();
  // An empty file is told by the bytes it lacks, a stopped read by its stop.
  if (!ReadRest(Stream, Decoder->Data, WatchOf(FProgress)))
    return FProgress && IEIsAborting(*FProgress)
               ? false
               : Refuse(ChildRefusal(TIEConfinedEnd::OutOfMemory, WMP_errSuccess));
  if (Decoder->Data.empty()) return false;
  const std::vector<Byte>& Data = Decoder->Data;
  if (Data.size() < 3 || Data[0] != 'I' || Data[1] != 'I' || Data[2] != 0xBC)
    return Refuse(ChildRefusal(TIEConfinedEnd::Failed, IEWicNoSignature));
  if (!PlausibleDirectory(Data)) return Refuse(ChildRefusal(TIEConfinedEnd::Failed, IEWicDamagedDirectory));
  if (!Decoder->Gather(0, Decoder->First, WatchOf(FProgress))) return Refuse(Decoder->Why);
  FDecoder = std::move(Decoder);
  return true;
}

void TIEWICReader::Close() {
  FDecoder.reset();
  FRefusal.reset();
}

bool TIEWICReader::Refuse(std::optional<TRefusal> Why) {
  FRefusal = std::move(Why);
  return false;
}

Integer TIEWICReader::FrameWidth() const {
  return FFrameWidth;
}

Integer TIEWICReader::FrameHeight() const {
  return FFrameHeight;
}

void TIEWICReader::ReadFrame(Integer Index, TIEBitmap* Bitmap, TIOParamsVals* Params, bool* AbortFlag) {
  // A frame that gives no picture says why, where it knows.
  const auto Refused = [&](std::optional<TRefusal> Why) {
    FRefusal = std::move(Why);
    if (Params && FRefusal) Params->ReadRefusal = FRefusal;
    SetFlag(AbortFlag);
  };
  // Without a decoder, the open's reason.
  if (!IsAvailable() || !FDecoder || !Bitmap) return Refused(FRefusal);
  TFrameFacts Facts = FDecoder->First;
  if (Index < 0 || static_cast<U32>(Index) >= Facts.Frames)
    return Refused(
        ChildRefusal(TIEConfinedEnd::Failed, Failed(Facts.Error) ? Facts.Error : IEWicNoSuchFrame));
  if (Index > 0 && !FDecoder->Gather(static_cast<U32>(Index), Facts, WatchOf(FProgress)))
    return Refused(FDecoder->Why);
  // A resolution the file cannot mean (not a number, beyond any device) keeps the default.
  const auto Plausible = [](Float Value) { return std::isfinite(Value) && Value >= 0 && Value <= 1e6f; };
  if (Facts.Resolution && Plausible(Facts.ResX) && Plausible(Facts.ResY)) {
    FDpiX = Facts.ResX;
    FDpiY = Facts.ResY;
  }
  const I32 Width = Facts.Width, Height = Facts.Height;
  if (!Facts.Known || Width <= 0 || Height <= 0 || Facts.Bits <= 0)
    return Refused(
        ChildRefusal(TIEConfinedEnd::Failed, Failed(Facts.Error) ? Facts.Error : WMP_errUnsupportedFormat));
  // A frame the codec cannot convert says so, with what its pixels are.
  const std::vector<TReadWay> Ways = CandidateWays(Facts.Format, Facts.Alpha);
  if (Facts.Way < 0 || static_cast<size_t>(Facts.Way) >= Ways.size())
    return Refused(
        TRefusal{TRefusalKind::HdpPixelFormat, {std::to_string(Facts.Bits), std::to_string(Facts.Channels)}});
  // Every macroblock of 16 x 16 pixels takes at least one bit of the data.
  const Int64 Blocks = (Int64{Width} + 15) / 16 * ((Int64{Height} + 15) / 16);
  if (IEClaimExceedsData(Blocks, 1, static_cast<Int64>(FDecoder->Data.size()), 8))
    return Refused(ChildRefusal(TIEConfinedEnd::Failed, IEWicCodedPastData));
  const bool Native = !Params || Params->NativePixelFormat;

  const bool Thumbnail = Params && Params->GetThumbnail && HasThumbnail(Width, Height);
  if (!FDecoder->Decode(static_cast<U32>(Index), Facts, Ways[static_cast<size_t>(Facts.Way)], Thumbnail,
                        *Bitmap, WatchOf(FProgress)))
    return Refused(FDecoder->Why);
  // Only a pair's format is kept as it is, and only natively; black and white stays either way.
  const bool Paired = PairOfCodecFormat(Facts.Format) != nullptr;
  const TIEPixelFormat Decoded = Bitmap->GetPixelFormat();
  if ((!Native || !Paired) && Decoded != ie1g && Decoded != ie24RGB) Bitmap->ConvertToPixelFormat(ie24RGB);
  FFrameWidth = Width;
  FFrameHeight = Height;
  if (!Params) return;

  const Int64 Here = FStream->GetPosition();
  FStream->Seek(FStreamPosition, soBeginning);
  IELoadEXIFFromTIFFStream(FStream, *Params);
  FStream->Seek(Here, soBeginning);
  const TIEPixelFormat Result = Bitmap->GetPixelFormat();
  Params->BitsPerSample = IEBitsPerPixel[Result] / IEChannelsPerPixel[Result];
  Params->SamplesPerPixel = IEChannelsPerPixel[Result];
  Params->FileWidth = Width;
  Params->FileHeight = Height;
  Params->Width = Bitmap->GetWidth();
  Params->Height = Bitmap->GetHeight();
  Params->SetDpiX(static_cast<Integer>(FDpiX));  // truncated
  Params->SetDpiY(static_cast<Integer>(FDpiY));
}

// ---- Writer ------------------------------------------------------------------------------------

namespace {

// What the property bag asks of the codec; options the HD Photo codec does not have
// (CompressionQuality, TiffCompressionMethod) are passed over.
struct TCodecChoice {
  Single ImageQuality = 0.9f;
  bool Lossless = false;
  bool UseCodecOptions = false;
  Byte Quality = 1;
  Byte Overlap = 1;
  Byte Subsampling = 3;
  Word HorizontalTileSlices = 0;
  Word VerticalTileSlices = 0;
  bool FrequencyOrder = true;
};

TCodecChoice ChoiceOf(const std::vector<TIEWICProperty>& Properties) {
  TCodecChoice C;
  for (const TIEWICProperty& P : Properties) {
    const std::string_view N = P.Name;
    if (N == "ImageQuality") C.ImageQuality = std::get<Single>(P.Value);
    if (N == "Lossless") C.Lossless = std::get<bool>(P.Value);
    if (N == "UseCodecOptions") C.UseCodecOptions = std::get<bool>(P.Value);
    if (N == "Quality") C.Quality = std::get<Byte>(P.Value);
    if (N == "Overlap") C.Overlap = std::get<Byte>(P.Value);
    if (N == "Subsampling") C.Subsampling = std::get<Byte>(P.Value);
    if (N == "HorizontalTileSlices") C.HorizontalTileSlices = std::get<Word>(P.Value);
    if (N == "VerticalTileSlices") C.VerticalTileSlices = std::get<Word>(P.Value);
    if (N == "FrequencyOrder") C.FrequencyOrder = std::get<bool>(P.Value);
  }
  return C;
}

// The quantizer index: 1 keeps every value; image quality 1 is lossless and each step below it
// coarsens evenly up to the codec's last index at 0.
U8 QuantizerOf(const TCodecChoice& C) {
  if (C.Lossless) return 1;
  if (C.UseCodecOptions) return std::max<U8>(C.Quality, 1);
  const Double Quality = std::clamp<Double>(C.ImageQuality, 0.0, 1.0);
  // (The platform's Round cannot be used beside the codec's headers, which take its name Int.)
  return static_cast<U8>(1 + std::nearbyint((1.0 - Quality) * 254.0));
}

// Slices count tiles of whole macroblocks spread as evenly as the blocks allow.
void SetTiles(Word Slices, Integer Pixels, U32& SlicesMinus1, U32* Sizes) {
  const U32 Blocks = static_cast<U32>((Pixels + 15) / 16);
  const U32 Cuts = std::min<U32>({Slices, Blocks - 1, MAX_TILES - 1});
  SlicesMinus1 = Cuts;
  for (U32 I = 0; I <= Cuts; ++I) Sizes[I] = Blocks / (Cuts + 1) + (I < Blocks % (Cuts + 1) ? 1 : 0);
}

CWMIStrCodecParam CodecParams(const TCodecChoice& C, TIEPixelFormat Format, Integer Width, Integer Height) {
  CWMIStrCodecParam P;
  std::memset(&P, 0, sizeof(P));
  P.bdBitDepth = BD_LONG;
  P.sbSubband = SB_ALL;
  P.uiDefaultQPIndex = QuantizerOf(C);
  P.uiDefaultQPIndexAlpha = 1;
  P.olOverlap = C.UseCodecOptions ? static_cast<OVERLAP>(std::min<Byte>(C.Overlap, OL_TWO)) : OL_ONE;
  P.bfBitstreamFormat = C.FrequencyOrder ? FREQUENCY : SPATIAL;
  P.bProgressiveMode = C.FrequencyOrder;
  static constexpr COLORFORMAT Subsampled[] = {Y_ONLY, YUV_420, YUV_422, YUV_444};
  if (Format == ie1g || Format == ie8g || Format == ie16g)
    P.cfColorFormat = Y_ONLY;
  else if (Format == ieCMYK)
    P.cfColorFormat = CMYK;
  else if (C.UseCodecOptions && !C.Lossless)
    P.cfColorFormat = Subsampled[std::min<Byte>(C.Subsampling, 3)];
  else
    P.cfColorFormat = YUV_444;
  SetTiles(C.VerticalTileSlices, Width, P.cNumOfSliceMinus1V, P.uiTileX);
  SetTiles(C.HorizontalTileSlices, Height, P.cNumOfSliceMinus1H, P.uiTileY);
  return P;
}

// Rows handed to the codec at a time: whole macroblock rows.
constexpr Integer EncodeBandRows = 128;

// What the encoding child tells the caller, in memory they share; the file follows it.
struct TEncodingState {
  std::atomic<std::uint64_t> Size{0};  // of the whole file, once written
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

// In the child: the rows of Pixels (Format, Stride apart) as a whole HD Photo file into Output, a
// band of rows at a time, counted in RowsDone.
bool EncodeFrame(const CWMIStrCodecParam& Params, const PKPixelFormatGUID& Format, Integer Width,
                 Integer Height, Double DpiX, Double DpiY, const Byte* Pixels, Int64 Stride,
                 TBlockStream& Output, TEncodingState& State, TIEConfinedCounts& RowsDone) {
  PKImageEncode* Encoder = nullptr;
  if (Failed(PKImageEncode_Create_WMP(&Encoder)) || Encoder == nullptr) return false;
  CWMIStrCodecParam Copy = Params;
  if (Failed(Encoder->Initialize(Encoder, &Output.Base, &Copy, sizeof(Copy))) ||
      Failed(Encoder->SetPixelFormat(Encoder, Format)) || Failed(Encoder->SetSize(Encoder, Width, Height)) ||
      Failed(Encoder->SetResolution(Encoder, static_cast<Float>(DpiX), static_cast<Float>(DpiY))) ||
      Failed(Encoder->WritePixelsBandedBegin(Encoder, nullptr)))
    return false;
  for (Integer Row = 0; Row < Height;) {
    const Integer Lines = std::min(Height - Row, EncodeBandRows);
    const bool Last = Row + Lines >= Height;
    if (Failed(Encoder->WritePixelsBanded(Encoder, static_cast<U32>(Lines),
                                          const_cast<Byte*>(Pixels) + Row * Stride, static_cast<U32>(Stride),
                                          Last)))
      return false;
    Row += Lines;
    RowsDone.Reach(Row);
  }
  if (Failed(Encoder->WritePixelsBandedEnd(Encoder)) || Output.Size == 0) return false;
  State.Size.store(Output.Size, std::memory_order_release);
  return true;
}

// Encodes the rows of Pixels (Format, Stride apart) as a whole HD Photo file into Encoded, by the
// codec in a confined child: the codec's coding state is freed only by the end of a whole
// encoding (ending it early stops the process), so a stopped or failed encoding leaves it to go
// with the child. Watch (when given) hears of the rows done and ends the encoding by answering
// false.
bool Encode(const CWMIStrCodecParam& Params, const PKPixelFormatGUID& Format, Integer Width, Integer Height,
            Double DpiX, Double DpiY, const Byte* Pixels, Int64 Stride, std::vector<Byte>& Encoded,
            const TWatch& Watch) {
  // Room for twice the rows and two bits a pixel more: what the codec makes of noise, lossless,
  // stays within it (1.1 times the rows at 24 bits, 2 times at 1 bit). Pages the file does not
  // reach are never touched.
  const size_t Capacity =
      static_cast<size_t>(2 * Stride * Height + Int64{Width} * Height / 4) + (size_t{1} << 20);
  TIESharedBlock Shared(sizeof(TEncodingState) + Capacity);
  TIEConfinedCounts RowsDone(BandsOf(Height, EncodeBandRows));
  if (!Shared.Data() || !RowsDone.Valid()) return false;
  auto* State = new (Shared.Data()) TEncodingState{};
  Byte* File = Shared.Data() + sizeof(TEncodingState);
  const auto Body = [&] {
    TBlockStream Output(File, Capacity);
    return EncodeFrame(Params, Format, Width, Height, DpiX, DpiY, Pixels, Stride, Output, *State, RowsDone);
  };
  TIEConfinedBounds Bounds = CodingBounds(Int64{Width} * Height, EncodedASecond);
  Bounds.Watch = WatchRows(Watch, Height);
  Bounds.Counts = &RowsDone;
  if (!IERunConfined(Body, Bounds)) return false;
  const std::uint64_t Size = State->Size.load(std::memory_order_acquire);
  if (Size == 0 || Size > Capacity) return false;
  Encoded.assign(File, File + Size);
  return true;
}

}  // namespace

TIEWICWriter::TIEWICWriter() {
  FFactory = WicAvailable();
  FOptions.DpiX = DefaultDpiX;
  FOptions.DpiY = DefaultDpiY;
}

TIEWICWriter::~TIEWICWriter() {
  // Callers that need to hear of a failed write close first; nobody is left to tell here.
  try {
    Close();
  } catch (...) {
  }
}

bool TIEWICWriter::OpenStream(TStream* Stream, Integer FileType) {
  FStream = Stream;
  FStreamPosition = Stream ? Stream->GetPosition() : 0;
  FFrameDone = false;
  FEncoded.clear();
  return Stream && FileType == ioHDP && FFactory;
}

std::vector<TIEWICProperty> TIEWICWriter::EncoderProperties() const {
  const TIEWICEncoderOptions& O = FOptions;
  std::vector<TIEWICProperty> Bag;
  if (O.ImageQuality >= 0) Bag.push_back({"ImageQuality", static_cast<Single>(O.ImageQuality)});
  if (O.CompressionQuality >= 0)
    Bag.push_back({"CompressionQuality", static_cast<Single>(O.CompressionQuality)});
  Bag.push_back({"Lossless", O.Lossless});
  if (O.UseCodecOptions) {
    Bag.push_back({"UseCodecOptions", true});
    Bag.push_back({"Quality", O.Quality});
    Bag.push_back({"Overlap", O.Overlap});
    Bag.push_back({"Subsampling", O.Subsampling});
  }
  Bag.push_back({"HorizontalTileSlices", O.HorizontalTileSlices});
  Bag.push_back({"VerticalTileSlices", O.VerticalTileSlices});
  Bag.push_back({"FrequencyOrder", O.FrequencyOrder});
  Bag.push_back({"TiffCompressionMethod", O.TiffCompressionOption});
  return Bag;
}

bool TIEWICWriter::WriteFrame(TIEBitmap* Bitmap, TIOParamsVals* Params) {
  if (!FStream || !FFactory || !Bitmap || Bitmap->GetWidth() <= 0 || Bitmap->GetHeight() <= 0) return false;
  if (Params) {
    FOptions.DpiX = Params->DpiX;
    FOptions.DpiY = Params->DpiY;
    FOptions.ImageQuality = Params->HdpImageQuality;
    FOptions.Lossless = Params->HdpLossless;
  }
  // Formats the codec has no counterpart for go as 24-bit copies.
  TIEBitmap Converted;
  TIEBitmap* Source = Bitmap;
  const TPixelPair* Pair = PairOfLibraryFormat(Bitmap->GetPixelFormat());
  if (!Pair) {
    Converted.Assign(Bitmap);
    Converted.ConvertToPixelFormat(ie24RGB);
    if (Converted.GetPixelFormat() != ie24RGB) return false;
    Source = &Converted;
    Pair = PairOfLibraryFormat(ie24RGB);
  }
  const Integer Width = Source->GetWidth(), Height = Source->GetHeight();
  const Int64 Stride = RowBytes(Width, IEBitsPerPixel[Pair->Library]);
  // Not zeroed first: every byte is copied in below, the pages' first touch heard of with the rows.
  const std::unique_ptr<Byte[]> Pixels(new (std::nothrow) Byte[static_cast<size_t>(Stride * Height)]);
  if (!Pixels) return false;
  const TWatch Watch = WatchOf(FProgress);
  for (Integer Row = 0; Row < Height; ++Row) {
    if (Watch && Row % WatchedRows == 0 && !Watch(0)) return false;
    Byte* Dest = Pixels.get() + Row * Stride;
    std::memcpy(Dest, Source->GetScanline(Row), static_cast<size_t>(Stride));
    if (Pair->Inverted) IEWicInvertBytes(Dest, Stride);
  }
  const CWMIStrCodecParam Codec = CodecParams(ChoiceOf(EncoderProperties()), Pair->Library, Width, Height);
  FFrameDone = Encode(Codec, *Pair->Codec, Width, Height, FOptions.DpiX, FOptions.DpiY, Pixels.get(), Stride,
                      FEncoded, Watch);
  return FFrameDone;
}

bool TIEWICWriter::Close() {
  if (!FFrameDone || !FStream) return false;
  FFrameDone = false;
  TStream* Stream = FStream;
  FStream = nullptr;
  std::vector<Byte> Encoded = std::move(FEncoded);
  if (Encoded.size() > static_cast<size_t>(std::numeric_limits<Integer>::max())) return false;
  Stream->Seek(FStreamPosition, soBeginning);
  return Stream->Write(Encoded.data(), static_cast<Integer>(Encoded.size())) ==
         static_cast<Integer>(Encoded.size());
}
