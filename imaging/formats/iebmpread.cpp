// BMP reading: headers, palette, uncompressed rows of every bit count and the RLE block.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/core/iestreams.h"
#include "imaging/formats/iebmp.h"
#include "imaging/formats/iebmpbitfields.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/ieresolution.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Format.h"
#include "platform/system/Refusals.h"
#include "platform/system/Streams.h"

namespace {

constexpr Word BmpSignature = 0x4D42;  // "BM"

Word LE16(const Byte* P) {
  return static_cast<Word>(P[0] | (P[1] << 8));
}

// What the headers say about the pixels.
struct TBmpLayout {
  Integer Width = 0;
  Integer Height = 0;
  bool TopDown = false;
  Integer BitCount = 0;
  Cardinal Compression = 0;
  Cardinal ImageSize = 0;
  bool Os2 = false;  // the 64-byte OS/2 header, whose compressions 3 and 4 mean other codes
  TBmpBitFields Fields = BmpFields555;  // of 16 and 32 bits
};

// Reads up to Count bytes; a short stream gives fewer, never an exception.
Integer ReadUpTo(TStream* Stream, void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  try {
    return std::max(Stream->Read(Buffer, static_cast<Integer>(std::min<Int64>(Count, 0x7FFFFFFF))), 0);
  } catch (const EStreamError&) {
    return 0;
  }
}

// The palette of Count entries of EntrySize bytes (blue, green, red first).
void ReadPalette(TStream* Stream, TIOParamsVals& IOParams, Integer Count, Integer EntrySize) {
  std::vector<Byte> Raw(static_cast<size_t>(Count * EntrySize), 0);
  ReadUpTo(Stream, Raw.data(), static_cast<Int64>(Raw.size()));
  IOParams.ColorMap.resize(static_cast<size_t>(Count));
  for (Integer I = 0; I < Count; ++I) {
    const Byte* E = Raw.data() + I * EntrySize;
    IOParams.ColorMap[static_cast<size_t>(I)] = {E[0], E[1], E[2]};
  }
}

void ReadCoreHeader(TStream* Stream, TIOParamsVals& IOParams, TBmpLayout& L) {
  Byte H[12] = {};
  ReadUpTo(Stream, H, 12);
  IOParams.BmpVersion = 2;
  L.Width = LE16(H + 4);
  L.Height = LE16(H + 6);
  L.BitCount = LE16(H + 10);
  L.Fields = BmpPlainBitFields(L.BitCount);
  IOParams.SetDpiX(DefaultDpiX);
  IOParams.SetDpiY(DefaultDpiY);
  if (L.BitCount <= 8) ReadPalette(Stream, IOParams, 1 << L.BitCount, 3);
}

// 40, 64 or any other size; only the first 64 bytes mean anything here.
void ReadInfoHeader(TStream* Stream, TIOParamsVals& IOParams, TBmpLayout& L, Cardinal HeaderSize) {
  Byte H[64] = {};
  ReadUpTo(Stream, H, std::min<Cardinal>(HeaderSize, 64));
  if (HeaderSize > 64) Stream->Seek(static_cast<Int64>(HeaderSize) - 64, soCurrent);
  IOParams.BmpVersion = HeaderSize == 64 ? 3 : HeaderSize == 40 ? 1 : 0;
  L.Os2 = HeaderSize == 64;
  L.Width = static_cast<Integer>(IELoadLE32(H + 4));
  const Int64 Height = static_cast<Integer>(IELoadLE32(H + 8));
  L.TopDown = Height < 0;
  L.Height = static_cast<Integer>(std::min<Int64>(Height < 0 ? -Height : Height, 0x7FFFFFFF));
  L.BitCount = LE16(H + 14);
  L.Fields = BmpPlainBitFields(L.BitCount);
  L.Compression = IELoadLE32(H + 16);
  L.ImageSize = IELoadLE32(H + 20);
  const Integer DpiX = IEPixelsPerMetreToDpi(static_cast<Integer>(IELoadLE32(H + 24)));
  const Integer DpiY = IEPixelsPerMetreToDpi(static_cast<Integer>(IELoadLE32(H + 28)));
  IOParams.SetDpiX(DpiX != 0 ? DpiX : DefaultDpiX);
  IOParams.SetDpiY(DpiY != 0 ? DpiY : DefaultDpiY);
  // Bit fields follow a 40-byte header; the later Windows headers hold them.
  if (L.Compression == BmpBitFieldsCompression) {
    if (const std::optional<TBmpBitFields> Inside = BmpFieldsInHeader(H, HeaderSize)) {
      L.Fields = *Inside;
    } else {
      Byte Masks[BmpColourMasksBytes] = {};
      ReadUpTo(Stream, Masks, BmpColourMasksBytes);
      L.Fields = BmpFieldsFromMasks(Masks);
    }
  }
  Cardinal Colours = IELoadLE32(H + 32);
  if (Colours > 256) Colours = 0;
  if (Colours == 0 && L.BitCount <= 8) Colours = 1u << L.BitCount;
  if (Colours != 0) ReadPalette(Stream, IOParams, static_cast<Integer>(Colours), 4);
}

void SetSampleLayout(TIOParamsVals& IOParams, Integer BitCount) {
  switch (BitCount) {
    case 1:
    case 4:
    case 8:
      IOParams.BitsPerSample = BitCount;
      IOParams.SamplesPerPixel = 1;
      break;
    case 16:
      IOParams.BitsPerSample = 5;
      IOParams.SamplesPerPixel = 3;
      break;
    case 24:
    case 32:
      IOParams.BitsPerSample = 8;
      IOParams.SamplesPerPixel = BitCount / 8;
      break;
    default:
      break;
  }
}

// One bitmap row from one file row, by bit count.
struct TRowDecoder {
  const TBmpLayout& L;
  bool Native;
  std::array<TIERGBTriple, 256> Palette{};  // the file's palette, black past its end
  TIEMask* Alpha = nullptr;
  TBmp32BitRows Rows32;

  TRowDecoder(const TBmpLayout& Layout, bool NativeFormat, const std::vector<TIERGBTriple>& Map)
      : L(Layout), Native(NativeFormat), Rows32(Layout.Fields) {
    std::copy_n(Map.begin(), std::min<size_t>(Map.size(), 256), Palette.begin());
  }

  void Decode(const Byte* Src, void* DstRow, Integer BitmapRow) {
    const Integer W = L.Width;
    auto* Rgb = static_cast<TIERGBTriple*>(DstRow);
    auto* Idx = static_cast<Byte*>(DstRow);
    switch (L.BitCount) {
      case 4:
        for (Integer X = 0; X < W; ++X) {
          const Byte I = (X & 1) ? Src[X / 2] & 0x0F : Src[X / 2] >> 4;
          if (Native)
            Idx[X] = I;
          else
            Rgb[X] = Palette[I];
        }
        break;
      case 8:
        if (Native)
          std::memcpy(Idx, Src, static_cast<size_t>(W));
        else
          for (Integer X = 0; X < W; ++X) Rgb[X] = Palette[Src[X]];
        break;
      case 16:
        BmpDecode16BitRow(Src, Rgb, W, L.Fields.Colours);
        break;
      case 32:
        Rows32.Decode(Src, Rgb, Alpha ? Alpha->GetScanline(BitmapRow) : nullptr, W);
        break;
      default:  // 1 and 24: the file row is the bitmap row
        std::memcpy(DstRow, Src, static_cast<size_t>((static_cast<Int64>(W) * L.BitCount + 7) / 8));
        break;
    }
  }
};

TIEPixelFormat PixelFormatFor(Integer BitCount, bool Native) {
  if (BitCount == 1) return ie1g;
  if ((BitCount == 4 || BitCount == 8) && Native) return ie8p;
  return ie24RGB;
}

Int64 FileRowLength(const TBmpLayout& L) {
  return (static_cast<Int64>(L.Width) * L.BitCount + 31) / 32 * 4;
}

bool RunLength(const TBmpLayout& L) {
  return (L.BitCount == 4 || L.BitCount == 8) && L.Compression != 0;
}

// The layouts decoded here, those the platform's reader takes: run-length codes only of their
// own bit count, bit fields only of 16 and 32 bits.
bool Decodable(const TBmpLayout& L) {
  switch (L.BitCount) {
    case 1:
    case 24:
      return L.Compression == 0;
    case 4:
      return L.Compression == 0 || L.Compression == 2;
    case 8:
      return L.Compression == 0 || L.Compression == 1;
    case 16:
    case 32:
      return L.Compression == 0 || L.Compression == 3;
    default:
      return false;
  }
}

// Why a layout that is not decoded here cannot be read.
TRefusal UndecodableReason(const TBmpLayout& L) {
  const std::string Bits = std::to_string(L.BitCount);
  if (L.BitCount != 1 && L.BitCount != 4 && L.BitCount != 8 && L.BitCount != 16 && L.BitCount != 24 &&
      L.BitCount != 32)
    return {TRefusalKind::BmpBitCount, {Bits}};
  const auto Coded = [&](const char* Name) { return TRefusal{TRefusalKind::BmpCoding, {Bits, Name}}; };
  if (L.Os2 && L.Compression == 3) return Coded("Huffman 1D");
  if (L.Os2 && L.Compression == 4) return Coded("RLE24");
  if (L.Compression == BmpBitFieldsCompression) return {TRefusalKind::BmpBitFields, {Bits}};
  if (const char* Name = BmpCodingName(L.Compression)) return Coded(Name);
  return {TRefusalKind::BmpCompression, {Bits, std::to_string(L.Compression)}};
}

// A run of up to 255 pixels takes two bytes of run-length data. Plain rows get the same bound,
// not their full size: a short file loads the rows it has, and only a claim no data could
// come near is refused.
constexpr Int64 MaxPixelsPerDataByte = 128;

bool ClaimsMoreThanDataHolds(const TBmpLayout& L, Int64 DataBytes) {
  return IEClaimExceedsData(L.Height, L.Width, DataBytes, MaxPixelsPerDataByte);
}

// Clears the picture's rows: a large picture's memory is first touched here, a long step, and
// the listener hears of it at 0 percent a band of rows at a time.
void ClearRowsReporting(TIEBitmap* Bitmap, TIEIOProgress& Progress) {
  const auto RowLen = static_cast<size_t>(Bitmap->GetRowLen());
  const Integer BandRows =
      std::max<Integer>(1, static_cast<Integer>(IEPieceBytes / std::max<size_t>(RowLen, 1)));
  for (Integer Y = 0; Y < Bitmap->GetHeight(); ++Y) {
    std::memset(Bitmap->GetScanline(Y), 0, RowLen);
    if ((Y + 1) % BandRows == 0 && Progress.OnProgress) Progress.OnProgress(Progress.Sender, 0);
  }
}

// The RLE block, never more than the stream holds.
void DecodeRleBlock(TStream* Stream, TIEBitmap* Bitmap, const TBmpLayout& L, Int64 DataSize,
                    const TRowDecoder& Rows, TIEIOProgress& Progress) {
  const Int64 Remaining = Stream->GetSize() - Stream->GetPosition();
  // Pixels the codes skip or never reach are 0, not whatever the allocation held; a read stopped
  // leaves them so too.
  ClearRowsReporting(Bitmap, Progress);
  std::vector<Byte> Block;
  try {
    if (!IEReadReporting(Stream, Block, std::clamp<Int64>(std::min(DataSize, Remaining), 0, 0x7FFFFFFF),
                         Progress, 0))
      return;
  } catch (const EStreamError&) {
  }
  const Integer Origin = L.TopDown ? L.Height - 1 : 0;
  const bool Rle4 = L.Compression == 2;
  const auto Decoder = Rows.Native ? (Rle4 ? BmpDecodeRle4ToIndices : BmpDecodeRle8ToIndices)
                                   : (Rle4 ? BmpDecodeRle4ToRGB : BmpDecodeRle8ToRGB);
  Decoder(Bitmap, Block.data(), static_cast<Integer>(Block.size()), Rows.Palette.data(), Progress, Origin);
}

void DecodeRows(TStream* Stream, TIEBitmap* Bitmap, const TBmpLayout& L, TRowDecoder& Rows,
                TIEIOProgress& Progress) {
  const Int64 FileRowLen = FileRowLength(L);
  std::vector<Byte> Buffer;
  const Integer Origin = L.TopDown ? L.Height - 1 : 0;
  const Double Factor = 100.0 / L.Height;
  // Rows whose file layout is the bitmap's own go straight into the bitmap.
  const bool Straight = (L.BitCount == 1 || L.BitCount == 24 || (L.BitCount == 8 && Rows.Native)) &&
                        Bitmap->GetRowLen() >= FileRowLen;
  if (!Straight) Buffer.resize(static_cast<size_t>(FileRowLen));
  Integer Reported = -1;
  bool Ended = false;
  for (Integer R = L.Height - 1; R >= 0; --R) {
    const Integer Percent = static_cast<Integer>((L.Height - 1 - R) * Factor);
    if (Progress.OnProgress && Percent != Reported) {
      Progress.OnProgress(Progress.Sender, Percent);
      Reported = Percent;
    }
    if (IEIsAborting(Progress)) {
      // The rows not reached hold nothing of the file: they are cleared, not left as allocated.
      for (Integer Left = R; Left >= 0; --Left)
        std::memset(Bitmap->GetScanline(std::abs(Origin - Left)), 0,
                    static_cast<size_t>(Bitmap->GetRowLen()));
      return;
    }
    const Integer Row = std::abs(Origin - R);
    auto* Target = static_cast<Byte*>(Bitmap->GetScanline(Row));
    Byte* Data = Straight ? Target : Buffer.data();
    const Integer Got = Ended ? 0 : ReadUpTo(Stream, Data, FileRowLen);
    if (Got < FileRowLen) {
      // A short file: the rows read stay, what it lacks reads as zeros, and the load is partial.
      if (!Ended) IESetPartial(Progress);
      Ended = true;
      std::fill(Data + Got, Data + FileRowLen, 0);
    }
    if (!Straight) Rows.Decode(Data, Target, Row);
  }
}

// A set bit is white in ie1g; a file whose palette is white, black means the opposite.
void InvertWhenWhiteFirst(TIEBitmap* Bitmap, const std::vector<TIERGBTriple>& Map) {
  const TIERGBTriple White{255, 255, 255}, Black{0, 0, 0};
  if (Map.size() != 2 || !(Map[0] == White) || !(Map[1] == Black)) return;
  const Integer Bytes = (Bitmap->GetWidth() + 7) / 8;
  for (Integer Y = 0; Y < Bitmap->GetHeight(); ++Y) {
    auto* Row = static_cast<Byte*>(Bitmap->GetScanline(Y));
    for (Integer X = 0; X < Bytes; ++X) Row[X] = static_cast<Byte>(~Row[X]);
  }
}

}  // namespace

const char* BmpCodingName(Cardinal Compression) {
  switch (Compression) {
    case 1:
      return "RLE8";
    case 2:
      return "RLE4";
    case 4:
      return "JPEG";
    case 5:
      return "PNG";
    default:
      return nullptr;
  }
}

void BmpReadStream(TStream* Stream, TIEBitmap* Bitmap, Int64 StreamSize, TIOParamsVals& IOParams,
                   TIEIOProgress& Progress, bool Preview, bool NoFileHeader,
                   std::unique_ptr<TIEMask>& AlphaMask, bool IgnoreAlpha) {
  const Int64 Start = Stream->GetPosition();
  Word Type = BmpSignature;
  Cardinal FileSize = 0;
  Cardinal Offset = 0;
  if (NoFileHeader) {
    FileSize = static_cast<Cardinal>(std::clamp<Int64>(Stream->GetSize(), 0, 0xFFFFFFFF));
  } else {
    Byte F[14] = {};
    ReadUpTo(Stream, F, 14);
    Type = LE16(F);
    FileSize = IELoadLE32(F + 2);
    Offset = IELoadLE32(F + 10);
  }
  if (FileSize != 0 && StreamSize <= 0) StreamSize = FileSize;
  if (Type != BmpSignature) {
    IESetAborting(Progress);
    return;
  }
  Byte SizeField[4] = {};
  const Integer Got = ReadUpTo(Stream, SizeField, 4);
  Stream->Seek(-Got, soCurrent);
  const Cardinal HeaderSize = IELoadLE32(SizeField);
  IOParams.FreeColorMap();
  TBmpLayout L;
  if (HeaderSize == 12)
    ReadCoreHeader(Stream, IOParams, L);
  else
    ReadInfoHeader(Stream, IOParams, L, HeaderSize);
  IOParams.SetImageCount(1);
  if (L.Compression == 1 || L.Compression == 2) IOParams.BmpCompression = 1;
  if (L.Compression == 0 || L.Compression == 3) IOParams.BmpCompression = 0;
  IOParams.Width = IOParams.FileWidth = L.Width;
  IOParams.Height = IOParams.FileHeight = L.Height;

  if (Offset != 0) Stream->SetPosition(Start + Offset);
  const Int64 RleSize = StreamSize > 0 ? StreamSize - (Stream->GetPosition() - Start) : L.ImageSize;
  if (L.Width < 0) {
    IESetAborting(Progress);
    return;
  }
  if (L.Width == 0 || L.Height == 0) Preview = true;
  SetSampleLayout(IOParams, L.BitCount);
  if (Preview) return;

  // A header claiming more pixels than the data left could hold is refused before anything is
  // allocated; a stream that cannot tell its size is read as far as it goes.
  if (ClaimsMoreThanDataHolds(L, IEStreamBytesLeft(Stream))) {
    IESetAborting(Progress);
    return;
  }
  // A layout not decoded here would hand back the allocation's bytes as its picture.
  if (!Decodable(L)) {
    IESetAborting(Progress);
    IEDropPicture(Bitmap);
    throw ERefused(UndecodableReason(L));
  }
  const bool Native = IOParams.NativePixelFormat;
  if (!IEAllocateWithinLimits(Bitmap, L.Width, L.Height, PixelFormatFor(L.BitCount, Native))) {
    IESetAborting(Progress);
    return;
  }
  TRowDecoder Rows(L, Native && (L.BitCount == 4 || L.BitCount == 8), IOParams.ColorMap);
  if (Rows.Native) {
    const Integer Count = std::min<Integer>(IOParams.GetColorMapCount(), Bitmap->GetPaletteLen());
    for (Integer I = 0; I < Count; ++I) Bitmap->SetPaletteColor(I, IOParams.ColorMap[static_cast<size_t>(I)]);
    Bitmap->SetPaletteUsed(L.BitCount == 4 ? 16 : 256);
  }
  if (L.BitCount == 32 && !IgnoreAlpha) {
    if (!AlphaMask) AlphaMask = std::make_unique<TIEMask>();
    if (AlphaMask->AllocateBits(L.Width, L.Height, 8)) {
      AlphaMask->Fill(255);
      Rows.Alpha = AlphaMask.get();
    }
  }
  if (RunLength(L))
    DecodeRleBlock(Stream, Bitmap, L, RleSize, Rows, Progress);
  else
    DecodeRows(Stream, Bitmap, L, Rows, Progress);
  if (L.BitCount == 1) InvertWhenWhiteFirst(Bitmap, IOParams.ColorMap);
  if (L.BitCount == 32 && !IgnoreAlpha &&
      (Rows.Rows32.AllAlphaZero() || Rows.Rows32.AllAlphaFull() || !Rows.Alpha))
    AlphaMask.reset();
}
