// PCX reading and the line codecs.
#include "imaging/io/pcxfilter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Streams.h"

namespace {

constexpr Byte PcxManufacturer = 10;
constexpr Integer TrailingPaletteSize = 768;
// One count byte and its value give at most 63 bytes of plane lines (a run goes on across lines
// and planes), so no data byte stands for more than 32 of them.
constexpr Int64 MaxLineBytesPerDataByte = 32;

struct PcxHeader {
  Byte Version = 0;
  Byte Encoding = 0;
  Integer BitsPerPixel = 0;
  Integer Width = 0;
  Integer Height = 0;
  Integer DpiX = 0;
  Integer DpiY = 0;
  Integer Planes = 0;
  Integer BytesPerLine = 0;
  std::array<TIERGBTriple, 16> Palette{};
};

Integer LoadLE16(const Byte* P) {
  return P[0] | (P[1] << 8);
}

// Palettes are stored red, green, blue; the picture's entries are blue, green, red.
void LoadPalette(const Byte* Stored, TIERGBTriple* Palette, Integer Count) {
  for (Integer I = 0; I < Count; ++I, Stored += 3) Palette[I] = TIERGBTriple{Stored[2], Stored[1], Stored[0]};
}

PcxHeader ParseHeader(const Byte* H) {
  PcxHeader Header;
  Header.Version = H[1];
  Header.Encoding = H[2];
  Header.BitsPerPixel = H[3];
  Header.Width = LoadLE16(H + 8) - LoadLE16(H + 4) + 1;
  Header.Height = LoadLE16(H + 10) - LoadLE16(H + 6) + 1;
  Header.DpiX = LoadLE16(H + 12);
  Header.DpiY = LoadLE16(H + 14);
  LoadPalette(H + 16, Header.Palette.data(), 16);
  Header.Planes = H[65];
  Header.BytesPerLine = LoadLE16(H + 66);
  return Header;
}

// The lines of one picture: the data cursor and a run that did not fit the last line, which
// the next line (of the next plane or the next row) takes first.
class TPcxLineDecoder {
 public:
  TPcxLineDecoder(const Byte* Data, size_t Size, bool Encoded)
      : FData(Data), FSize(Size), FEncoded(Encoded) {}

  // Exactly Length bytes; what the data cannot give is zero, and the answer false.
  bool PcxDecodeLine(Byte* Line, Integer Length) {
    Integer Done = 0;
    if (!FEncoded) {
      Done = static_cast<Integer>(std::min<size_t>(static_cast<size_t>(Length), FSize - FPos));
      std::memcpy(Line, FData + FPos, static_cast<size_t>(Done));
      FPos += static_cast<size_t>(Done);
    }
    while (Done < Length) {
      if (FHeld > 0) {
        const Integer Take = std::min(FHeld, Length - Done);
        std::memset(Line + Done, FHeldValue, static_cast<size_t>(Take));
        Done += Take;
        FHeld -= Take;
        continue;
      }
      if (FPos >= FSize) break;
      const Byte B = FData[FPos++];
      if (B < 0xC0) {
        Line[Done++] = B;
      } else {
        if (FPos >= FSize) break;
        FHeld = B & 0x3F;
        FHeldValue = FData[FPos++];
      }
    }
    std::memset(Line + Done, 0, static_cast<size_t>(Length - Done));
    return Done == Length;
  }

 private:
  const Byte* FData;
  size_t FSize;
  bool FEncoded;
  size_t FPos = 0;
  Integer FHeld = 0;
  Byte FHeldValue = 0;
};

enum class TPcxLayout { Index8, Index4, Index2, Bits1, Rgb, Rgba, BitPlanes, Unsupported };

TPcxLayout LayoutOf(const PcxHeader& H) {
  if (H.Planes == 1 && H.BitsPerPixel == 8) return TPcxLayout::Index8;
  if (H.Planes == 1 && H.BitsPerPixel == 4) return TPcxLayout::Index4;
  if (H.Planes == 1 && H.BitsPerPixel == 2) return TPcxLayout::Index2;
  if (H.Planes == 1 && H.BitsPerPixel == 1) return TPcxLayout::Bits1;
  if (H.Planes == 3 && H.BitsPerPixel == 8) return TPcxLayout::Rgb;
  // Four planes of 8 bits are red, green, blue and alpha, as painting programs write a picture
  // with transparency; an index of 4, 8 or 16 colours is made of 2 to 4 planes of 1 bit.
  if (H.Planes == 4 && H.BitsPerPixel == 8) return TPcxLayout::Rgba;
  if (H.Planes >= 2 && H.Planes <= 4 && H.BitsPerPixel == 1) return TPcxLayout::BitPlanes;
  return TPcxLayout::Unsupported;
}

// Bytes of one plane line the conversion of a row reads.
Integer BytesUsed(TPcxLayout Layout, Integer Width) {
  switch (Layout) {
    case TPcxLayout::Index4:
      return (Width + 1) / 2;
    case TPcxLayout::Index2:
      return (Width + 3) / 4;
    case TPcxLayout::Bits1:
    case TPcxLayout::BitPlanes:
      return (Width + 7) / 8;
    default:
      return Width;
  }
}

// One decoded row (Planes planes Stride bytes apart) into the bitmap's row, and the fourth plane
// of red, green, blue and alpha into Alpha's.
void ConvertRow(TPcxLayout Layout, const Byte* Line, Integer Planes, Integer Stride, Integer Width,
                const TIERGBTriple* Palette, void* Dest, Byte* Alpha) {
  auto* Rgb = static_cast<TIERGBTriple*>(Dest);
  switch (Layout) {
    case TPcxLayout::Index8:
      for (Integer X = 0; X < Width; ++X) Rgb[X] = Palette[Line[X]];
      break;
    case TPcxLayout::Index4:
      for (Integer X = 0; X < Width; ++X) Rgb[X] = Palette[(X & 1) ? Line[X / 2] & 0x0F : Line[X / 2] >> 4];
      break;
    case TPcxLayout::Index2:
      for (Integer X = 0; X < Width; ++X) Rgb[X] = Palette[(Line[X / 4] >> (6 - 2 * (X & 3))) & 3];
      break;
    case TPcxLayout::Bits1:
      std::memcpy(Dest, Line, static_cast<size_t>((Width + 7) / 8));
      break;
    case TPcxLayout::Rgba:
      std::memcpy(Alpha, Line + 3 * Stride, static_cast<size_t>(Width));
      [[fallthrough]];
    case TPcxLayout::Rgb:
      for (Integer X = 0; X < Width; ++X)
        Rgb[X] = TIERGBTriple{Line[2 * Stride + X], Line[Stride + X], Line[X]};
      break;
    case TPcxLayout::BitPlanes:
      // The first plane gives the index's lowest bit.
      for (Integer X = 0; X < Width; ++X) {
        const Byte Mask = static_cast<Byte>(0x80 >> (X & 7));
        Integer Index = 0;
        for (Integer K = 0; K < Planes; ++K)
          if (Line[K * Stride + X / 8] & Mask) Index |= 1 << K;
        Rgb[X] = Palette[Index];
      }
      break;
    case TPcxLayout::Unsupported:
      break;
  }
}

// The picture of the layout: ie1g or ie24RGB, with an alpha channel for red, green, blue and
// alpha; false outside the limits (the alpha channel weighed too).
bool AllocatePicture(TIEBitmap* Bitmap, TPcxLayout Layout, Integer Width, Integer Height) {
  const bool WithAlpha = Layout == TPcxLayout::Rgba;
  if (WithAlpha && !IEPictureWithinLimits(Width, Height, 32)) return false;
  if (!IEAllocateWithinLimits(Bitmap, Width, Height, Layout == TPcxLayout::Bits1 ? ie1g : ie24RGB))
    return false;
  // A bitmap of the same size keeps its storage, and so the last picture's alpha.
  if (!WithAlpha) {
    Bitmap->RemoveAlphaChannel(false, 0);
    return true;
  }
  Bitmap->GetAlphaChannel()->SetFull(false);
  return true;
}

void FillParams(TIOParamsVals& P, const PcxHeader& H, const std::array<TIERGBTriple, 256>& Trailing) {
  P.SetImageCount(1);
  const bool Known = H.DpiX != 0 && H.DpiY != 0;
  P.SetDpiX(Known ? H.DpiX : DefaultDpiX);
  P.SetDpiY(Known ? H.DpiY : DefaultDpiY);
  P.BitsPerSample = H.BitsPerPixel;
  P.SamplesPerPixel = H.Planes;
  P.Width = P.FileWidth = H.Width;
  P.Height = P.FileHeight = H.Height;
  P.PcxVersion = H.Version;
  P.FreeColorMap();
  if (H.BitsPerPixel == 8 && H.Planes == 1) {
    P.ColorMap.assign(Trailing.begin(), Trailing.end());
  } else if (H.BitsPerPixel == 1 && H.Planes >= 2 && H.Planes <= 4) {
    // Planes of 1 bit make one index of a bit a plane into the header's palette.
    P.ColorMap.assign(H.Palette.begin(), H.Palette.begin() + (1 << H.Planes));
    P.BitsPerSample = H.Planes;
    P.SamplesPerPixel = 1;
  } else if (H.BitsPerPixel < 8) {
    // The header holds 16 entries, however many 5 to 7 bits could index.
    P.ColorMap.assign(H.Palette.begin(), H.Palette.begin() + std::min(1 << H.BitsPerPixel, 16));
  }
}

void ReadPicture(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, Int64 StreamSize,
                 TIEIOProgress& Progress, bool Preview) {
  const Int64 Start = Stream->GetPosition();
  const Int64 Left = IEStreamBytesLeft(Stream);
  if (Left >= 0) StreamSize = std::min(StreamSize, Left);
  std::array<Byte, PcxHeaderSize> Raw{};
  if (StreamSize < PcxHeaderSize || Stream->Read(Raw.data(), PcxHeaderSize) != PcxHeaderSize) {
    IESetAborting(Progress);
    return;
  }
  const PcxHeader H = ParseHeader(Raw.data());
  if (Raw[0] != PcxManufacturer || H.BitsPerPixel > 8 || H.Encoding > 1) {
    IESetAborting(Progress);
    return;
  }

  std::array<TIERGBTriple, 256> Trailing{};
  const bool HasTrailing =
      H.Planes == 1 && H.BitsPerPixel > 4 && StreamSize >= PcxHeaderSize + TrailingPaletteSize;
  if (HasTrailing) {
    std::array<Byte, TrailingPaletteSize> Stored{};
    Stream->SetPosition(Start + StreamSize - TrailingPaletteSize);
    if (Stream->Read(Stored.data(), TrailingPaletteSize) == TrailingPaletteSize)
      LoadPalette(Stored.data(), Trailing.data(), 256);
    Stream->SetPosition(Start + PcxHeaderSize);
  }
  FillParams(IOParams, H, Trailing);
  if (Preview) return;

  // A size the data could never fill is refused before anything is allocated.
  // The data is read in one piece, so it must fit one read.
  // The claim is weighed in the plane lines a row reads, so that a width the lines cannot hold
  // (Xmax far beyond the bytes per line) is weighed too.
  // The trailing palette is no picture data: rows that would reach into it are missing.
  const Int64 DataSize = std::min<Int64>(StreamSize - PcxHeaderSize - (HasTrailing ? TrailingPaletteSize : 0),
                                         std::numeric_limits<Integer>::max());
  const TPcxLayout Layout = LayoutOf(H);
  if (Layout == TPcxLayout::Unsupported) {
    IOParams.ReadRefusal =
        TRefusal{TRefusalKind::PcxLayout, {std::to_string(H.Planes), std::to_string(H.BitsPerPixel)}};
    IESetAborting(Progress);
    return;
  }
  if (H.Width <= 0 || H.Height <= 0 ||
      IEClaimExceedsData(H.Height, Int64{std::max(H.BytesPerLine, BytesUsed(Layout, H.Width))} * H.Planes,
                         DataSize, MaxLineBytesPerDataByte)) {
    IESetAborting(Progress);
    return;
  }
  std::vector<Byte> Data;
  if (!IEReadReporting(Stream, Data, DataSize, Progress, 0)) return;

  if (!AllocatePicture(Bitmap, Layout, H.Width, H.Height)) {
    IESetAborting(Progress);
    return;
  }
  TIEBitmap* Alpha = Layout == TPcxLayout::Rgba ? Bitmap->GetAlphaChannel() : nullptr;
  // Planes sit far enough apart for what a row reads, even when the header's line is shorter.
  const Integer Stride = std::max(H.BytesPerLine, BytesUsed(Layout, H.Width));
  std::vector<Byte> Line(static_cast<size_t>(Stride) * H.Planes, 0);
  const TIERGBTriple* Palette = Layout == TPcxLayout::Index8 ? Trailing.data() : H.Palette.data();
  TPcxLineDecoder Decoder(Data.data(), Data.size(), H.Encoding == 1);
  const Double Factor = 100.0 / H.Height;
  Integer Reported = -1;
  bool Whole = true;
  for (Integer Y = 0; Y < H.Height; ++Y) {
    const Integer Percent = static_cast<Integer>(Y * Factor);
    if (Progress.OnProgress && Percent != Reported) {
      Progress.OnProgress(Progress.Sender, Percent);
      Reported = Percent;
    }
    if (IEIsAborting(Progress)) return;
    // Data that ends early leaves the rows read and zero lines after them.
    for (Integer K = 0; K < H.Planes; ++K)
      Whole &= Decoder.PcxDecodeLine(Line.data() + K * Stride, H.BytesPerLine);
    ConvertRow(Layout, Line.data(), H.Planes, Stride, H.Width, Palette, Bitmap->GetScanline(Y),
               Alpha ? static_cast<Byte*>(Alpha->GetScanline(Y)) : nullptr);
  }
  if (!Whole) IESetPartial(Progress);
}

}  // namespace

void PcxReadStream(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, Int64 StreamSize,
                   TIEIOProgress& Progress, bool Preview) {
  try {
    ReadPicture(Stream, Bitmap, IOParams, StreamSize, Progress, Preview);
  } catch (...) {
    IESetAborting(Progress);
  }
}

Integer PcxEncodeLine(Byte* Destination, const Byte* Source, Integer Count, Integer Stride, Integer Start) {
  Byte* Out = Destination;
  Integer I = 0;
  while (I < Count) {
    const Byte Value = Source[Start + I * Stride];
    Integer Run = 1;
    while (Run < 63 && I + Run < Count && Source[Start + (I + Run) * Stride] == Value) ++Run;
    if (Run > 1 || Value >= 0xC0) *Out++ = static_cast<Byte>(0xC0 + Run);
    *Out++ = Value;
    I += Run;
  }
  if (Count & 1) *Out++ = 0;
  return static_cast<Integer>(Out - Destination);
}
