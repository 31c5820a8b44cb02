// Differential harness of the TIFF strip and tile decoders (none, LZW, deflate, PackBits, the
// predictor; strips decoded in place from a memory stream and copied out of a stream that is
// not memory). Every input is read by our reader three times and by libtiff, which is linked
// into this harness only:
// - the first read learns the picture's size and format; the second (in place) and the third
//   (copied) go into pictures of that size filled with two different bytes beforehand. The two
//   must agree in their flags and, unless the load failed, in every pixel and alpha value: a
//   byte no decoder wrote keeps its filling and shows, and so does a path that decodes
//   differently.
// - where libtiff decodes the whole first page without an error and our load is neither
//   partial nor failed, the samples of the layouts whose conversion keeps them (listed in
//   CompareOrTrap; grey, RGB and CMYK with any number of extra samples) must equal libtiff's.
// YCbCr pages outside JPEG data (every sampling, chunky or planar) and planar JPEG pages (RGB or
// YCbCr planes) are compared through libtiff's RGBA reader instead, colour for colour: our YCbCr
// conversion makes its fixed-point steps, and a JPEG plane goes through the same libjpeg on both
// sides. Chunky JPEG pages, and the other codecs' (see OurPathDiffers), are not decoded by libtiff.
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/tifccitt.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Exceptions.h"

namespace {

// Pictures beyond this many bytes of samples are only read by our reader.
constexpr Int64 MaxComparedBytes = 1 << 22;

// ---- Our reader ----

struct TOurs {
  bool Loaded = false;
  bool Aborting = false;
  bool Partial = false;
  Integer Width = 0, Height = 0;
  TIEPixelFormat Format = ieNull;
  std::vector<Byte> Pixels;  // the rows' used bytes
  std::vector<Byte> Alpha;   // empty without a mask
  std::unique_ptr<TIEBitmap> Bitmap;
  std::unique_ptr<TIEMask> Mask;
};

Integer UsedRowBytes(TIEBitmap& Bitmap) {
  return static_cast<Integer>((static_cast<Int64>(Bitmap.GetWidth()) * Bitmap.GetBitCount() + 7) / 8);
}

// Reads the first page from Stream into a picture of the learned size filled with Filling (no
// filling: a fresh picture).
TOurs ReadOurs(TStream& Stream, bool Native, const TOurs* Learned, std::optional<Byte> Filling) {
  TOurs R;
  R.Bitmap = std::make_unique<TIEBitmap>();
  if (Learned && Learned->Format != ieNull) {
    // Allocating the same size again keeps this storage, so the filling is what the reader meets.
    R.Bitmap->Allocate(Learned->Width, Learned->Height, Learned->Format);
    for (Integer Y = 0; Y < R.Bitmap->GetHeight(); ++Y)
      std::memset(R.Bitmap->GetScanline(Y), *Filling, static_cast<size_t>(R.Bitmap->GetRowLen()));
  }
  TIOParamsVals Params;
  Params.NativePixelFormat = Native;
  TIELocalProgress Local;
  Integer Pages = 0;
  Stream.SetPosition(0);
  try {
    TiffReadStream(R.Bitmap.get(), &Stream, Pages, Params, Local.Progress, false, R.Mask, false, false,
                   false);
  } catch (const EInvalidGraphic&) {
    // A page refused and named: a compression without a codec here, or strips or tiles naming
    // far more data than the file holds.
    if (!Local.Aborting || !R.Bitmap->IsEmpty()) __builtin_trap();
  }
  R.Aborting = Local.Aborting;
  R.Partial = Local.Partial;
  R.Loaded = !R.Aborting && !R.Bitmap->IsEmpty();
  if (!R.Loaded) return R;
  TIEBitmap& B = *R.Bitmap;
  R.Width = B.GetWidth();
  R.Height = B.GetHeight();
  R.Format = B.GetPixelFormat();
  const Integer Used = UsedRowBytes(B);
  for (Integer Y = 0; Y < R.Height; ++Y) {
    const auto* Row = static_cast<const Byte*>(B.GetScanline(Y));
    R.Pixels.insert(R.Pixels.end(), Row, Row + Used);
  }
  // Whenever the load made a mask: its selection box (IsEmpty) says nothing of its alpha.
  if (R.Mask)
    for (Integer Y = 0; Y < R.Mask->GetHeight(); ++Y) {
      const Byte* Row = R.Mask->GetScanline(Y);
      R.Alpha.insert(R.Alpha.end(), Row, Row + R.Mask->GetWidth());
    }
  return R;
}

// A stream that is not memory: the reader copies every strip out of it.
class TCopyingStream : public TStringStream {
 public:
  TCopyingStream(const uint8_t* Data, size_t Size) : TStringStream(std::string(Data, Data + Size)) {}
};

void SameOrTrap(const TOurs& A, const TOurs& B) {
  if (A.Aborting != B.Aborting || A.Partial != B.Partial || A.Loaded != B.Loaded) __builtin_trap();
  if (!A.Loaded) return;
  if (A.Width != B.Width || A.Height != B.Height || A.Format != B.Format) __builtin_trap();
  if (A.Pixels != B.Pixels || A.Alpha != B.Alpha) __builtin_trap();
}

// ---- libtiff ----

struct TMemoryFile {
  const uint8_t* Data;
  toff_t Size;
  toff_t Position = 0;
};

tsize_t ReadProc(thandle_t Handle, tdata_t Buffer, tsize_t Count) {
  auto* F = static_cast<TMemoryFile*>(Handle);
  const toff_t Left = F->Position < F->Size ? F->Size - F->Position : 0;
  const auto Got = static_cast<tsize_t>(std::min<toff_t>(static_cast<toff_t>(Count), Left));
  if (Got > 0) std::memcpy(Buffer, F->Data + F->Position, static_cast<size_t>(Got));
  F->Position += static_cast<toff_t>(Got);
  return Got;
}
tsize_t WriteProc(thandle_t, tdata_t, tsize_t) {
  return -1;
}
toff_t SeekProc(thandle_t Handle, toff_t Offset, int Whence) {
  auto* F = static_cast<TMemoryFile*>(Handle);
  const toff_t Base = Whence == SEEK_SET ? 0 : Whence == SEEK_CUR ? F->Position : F->Size;
  F->Position = Base + Offset;
  return F->Position;
}
int CloseProc(thandle_t) {
  return 0;
}
toff_t SizeProc(thandle_t Handle) {
  return static_cast<TMemoryFile*>(Handle)->Size;
}
int MapProc(thandle_t, tdata_t*, toff_t*) {
  return 0;
}
void UnmapProc(thandle_t, tdata_t, toff_t) {}

bool LibtiffFailed = false;
void ErrorHandler(const char*, const char*, va_list) {
  LibtiffFailed = true;
}
// A PackBits literal run past a row's end: libtiff takes its surplus as the next run's header,
// we skip it.
bool PackBitsRunCut = false;
// A tag libtiff ignored leaves its page other than the file's (a palette page whose colour map
// runs past the file's end becomes grey, where our reader refuses the page): not compared.
bool TagIgnored = false;
void WarningHandler(const char*, const char* Format, va_list) {
  const std::string Text(Format);
  if (Text.starts_with("Discarding")) PackBitsRunCut = true;
  if (Text.find("tag ignored") != std::string::npos) TagIgnored = true;
}

// The first page's samples as libtiff decodes them: one plane of whole rows (planar
// configuration 1) or one per sample, rows Stride bytes apart.
struct TLibtiffPage {
  uint32_t Width = 0, Height = 0;
  uint16_t Samples = 1, Bits = 1, Photometric = 0, Planar = 1, Compression = 1, Predictor = 1, FillOrder = 1;
  std::vector<uint16_t> Extra;
  bool Tiled = false;
  bool OldJpegTag = false;     // JPEGInterchangeFormat: our reader takes the page as old-style JPEG
  bool ColourProfile = false;  // an ICC profile: our colours may go through it
  bool TwelveBitGrey = false;  // the Software text that marks 16-bit grey of 12 bits
  uint16_t Orientation = 1;
  uint16_t SubH = 1, SubV = 1;  // YCbCr sampling blocks
  uint32_t TileWidth = 0;
  // The page as libtiff's RGBA reader gives it, for the pages compared so (ComparedAsRgba).
  std::vector<uint32_t> Rgba;
  tmsize_t Stride = 0;
  std::vector<std::vector<Byte>> Planes;

  // Sample S of pixel (X, Y): 1-, 2-, 4-, 8- or 16-bit.
  uint32_t Sample(uint32_t X, uint32_t Y, uint32_t S) const {
    const bool Separate = Planar == 2;
    const Byte* Row = Planes[Separate ? S : 0].data() + static_cast<size_t>(Y) * Stride;
    const uint64_t Index = Separate ? X : static_cast<uint64_t>(X) * Samples + S;
    if (Bits == 16) {
      uint16_t V;
      std::memcpy(&V, Row + 2 * Index, 2);
      return V;
    }
    if (Bits == 8) return Row[Index];
    const uint64_t Bit = Index * Bits;
    return (Row[Bit >> 3] >> (8 - Bits - (Bit & 7))) & ((1u << Bits) - 1);
  }
  // The bits of the samples covering Width pixels of one row of a plane.
  uint64_t RowBits(uint64_t Width) const { return Width * (Planar == 2 ? 1 : Samples) * Bits; }
  uint64_t RowBytes(uint64_t Width) const { return (RowBits(Width) + 7) / 8; }
};

// Whether a deflate stream ends within the Bytes of its tile or strip: libtiff inflates a whole
// tile, or a strip read whole (the last strip of one row read by scanline, say), in one call that
// reports success when the data holds more, without having written all of it.
bool DeflateEndsWithin(const uint8_t* Data, size_t Size, uint64_t Offset, uint64_t Count, tmsize_t Bytes) {
  if (Offset >= Size || Bytes <= 0) return false;
  z_stream Z{};
  if (inflateInit(&Z) != Z_OK) return false;
  std::vector<Byte> Out(static_cast<size_t>(Bytes) + 1);
  Z.next_in = const_cast<Byte*>(Data + Offset);
  Z.avail_in = static_cast<uInt>(std::min<uint64_t>(Count, Size - Offset));
  Z.next_out = Out.data();
  Z.avail_out = static_cast<uInt>(Out.size());
  const int Result = inflate(&Z, Z_FINISH);
  const bool Ends = Result == Z_STREAM_END && Z.total_out <= static_cast<uLong>(Bytes);
  inflateEnd(&Z);
  return Ends;
}

// The bytes of strip I's rows as libtiff decodes them.
tmsize_t StripBytes(TIFF* Tiff, const TLibtiffPage& P, uint32_t I) {
  uint32_t RowsPerStrip = 0;
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_ROWSPERSTRIP, &RowsPerStrip);
  RowsPerStrip = std::clamp<uint32_t>(RowsPerStrip, 1, P.Height);
  const uint32_t PerPlane = (P.Height + RowsPerStrip - 1) / RowsPerStrip;
  const uint32_t First = I % PerPlane * RowsPerStrip;
  return TIFFVStripSize(Tiff, std::min(RowsPerStrip, P.Height - First));
}

// Raw strip or tile data that libtiff reads differently from us by design.
bool DataDiffers(TIFF* Tiff, const TLibtiffPage& P, const uint8_t* Data, size_t Size) {
  const bool Lzw = P.Compression == COMPRESSION_LZW;
  const bool Deflate = P.Compression == COMPRESSION_ADOBE_DEFLATE || P.Compression == COMPRESSION_DEFLATE;
  if (!Lzw && !Deflate) return false;
  const uint32_t Count = P.Tiled ? TIFFNumberOfTiles(Tiff) : TIFFNumberOfStrips(Tiff);
  uint64_t* Offsets = nullptr;
  uint64_t* Counts = nullptr;
  if (!TIFFGetField(Tiff, P.Tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &Offsets) || !Offsets ||
      !TIFFGetField(Tiff, P.Tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &Counts) || !Counts)
    return true;
  for (uint32_t I = 0; I < Count; ++I) {
    if (Deflate) {
      if (!DeflateEndsWithin(Data, Size, Offsets[I], Counts[I],
                             P.Tiled ? TIFFTileSize(Tiff) : StripBytes(Tiff, P, I)))
        return true;
      continue;
    }
    if (Offsets[I] + 2 > Size) continue;
    Byte B0 = Data[Offsets[I]], B1 = Data[Offsets[I] + 1];
    if (P.FillOrder == FILLORDER_LSB2MSB) {
      B0 = TIFFGetBitRevTable(1)[B0];
      B1 = TIFFGetBitRevTable(1)[B1];
    }
    // libtiff reads old-style (least significant bit first) LZW when a strip starts with 0 and an
    // odd byte, which we do not; and a first code other than the clear code starts our table
    // with its byte twice, libtiff's otherwise.
    if (B0 == 0 && (B1 & 1)) return true;
    if (((B0 << 1) | (B1 >> 7)) != 256) return true;
  }
  return false;
}

// Pages compared through libtiff's RGBA reader: YCbCr of the strip decoders' codecs, and planar
// JPEG of RGB or YCbCr planes.
bool ComparedAsRgba(const TLibtiffPage& P) {
  const bool Colour = P.Photometric == PHOTOMETRIC_RGB || P.Photometric == PHOTOMETRIC_YCBCR;
  if (P.Compression == COMPRESSION_JPEG) return Colour && P.Planar == 2 && P.Samples == 3;
  return P.Photometric == PHOTOMETRIC_YCBCR;
}

// Pages our reader takes down another path than libtiff's, or whose colours it changes.
bool OurPathDiffers(const TLibtiffPage& P) {
  // Only the strip decoders' compressions and the horizontal predictor, and planar JPEG.
  const uint16_t C = P.Compression;
  if (C != COMPRESSION_NONE && C != COMPRESSION_LZW && C != COMPRESSION_ADOBE_DEFLATE &&
      C != COMPRESSION_DEFLATE && C != COMPRESSION_PACKBITS && !(C == COMPRESSION_JPEG && ComparedAsRgba(P)))
    return true;
  if (P.Predictor != PREDICTOR_NONE && P.Predictor != PREDICTOR_HORIZONTAL) return true;
  // libtiff undoes the predictor over the bytes of YCbCr sampling blocks; we over whole pixels.
  if (P.Photometric == PHOTOMETRIC_YCBCR && P.Predictor != PREDICTOR_NONE) return true;
  // We reverse the bits of uncompressed and LZW data, of PackBits and of samples up to a byte
  // when the fill order asks; libtiff reverses every byte of any data.
  if (P.FillOrder == FILLORDER_LSB2MSB &&
      (C == COMPRESSION_ADOBE_DEFLATE || C == COMPRESSION_DEFLATE || C == COMPRESSION_JPEG || P.Bits > 8))
    return true;
  // PackBits runs past a row's end go on into the next row of libtiff's whole tiles; we drop them.
  if (P.Tiled && C == COMPRESSION_PACKBITS) return true;
  // libtiff's RGBA reader turns the page to its orientation; we leave it as stored.
  if (ComparedAsRgba(P) && P.Orientation != ORIENTATION_TOPLEFT) return true;
  // Its 4 x 4 blocks of a tile cut by the page's right edge it takes, from their second row on,
  // from elsewhere than they lie (its strips, and its tiles of other blocks, agree with ours).
  if (P.Tiled && P.Photometric == PHOTOMETRIC_YCBCR && P.SubH == 4 && P.SubV == 4 && P.TileWidth > 0 &&
      P.Width % P.TileWidth != 0)
    return true;
  return P.OldJpegTag || P.ColourProfile;
}

// The page through libtiff's RGBA reader into P.Rgba; false when it does not read whole.
bool ReadRgba(TIFF* Tiff, TLibtiffPage& P) {
  P.Rgba.assign(static_cast<size_t>(P.Width) * P.Height, 0);
  return TIFFReadRGBAImageOriented(Tiff, P.Width, P.Height, P.Rgba.data(), ORIENTATION_TOPLEFT, 0) == 1;
}

std::optional<TLibtiffPage> ReadLibtiff(const uint8_t* Data, size_t Size) {
  TMemoryFile File{Data, Size};
  LibtiffFailed = false;
  PackBitsRunCut = false;
  TagIgnored = false;
  TIFF* Tiff = TIFFClientOpen("input", "rm", &File, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                              MapProc, UnmapProc);
  if (!Tiff) return std::nullopt;
  std::optional<TLibtiffPage> Result;
  TLibtiffPage P;
  TIFFGetField(Tiff, TIFFTAG_IMAGEWIDTH, &P.Width);
  TIFFGetField(Tiff, TIFFTAG_IMAGELENGTH, &P.Height);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_SAMPLESPERPIXEL, &P.Samples);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_BITSPERSAMPLE, &P.Bits);
  // A tag libtiff ignores (a wrong count, say) may still be read by us: no photometric
  // interpretation, nothing to compare.
  const bool HasPhotometric = TIFFGetField(Tiff, TIFFTAG_PHOTOMETRIC, &P.Photometric);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_PLANARCONFIG, &P.Planar);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_COMPRESSION, &P.Compression);
  // Only the codecs that take a predictor know its tag.
  if (P.Compression == COMPRESSION_LZW || P.Compression == COMPRESSION_ADOBE_DEFLATE ||
      P.Compression == COMPRESSION_DEFLATE)
    TIFFGetFieldDefaulted(Tiff, TIFFTAG_PREDICTOR, &P.Predictor);
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_FILLORDER, &P.FillOrder);
  uint16_t ExtraCount = 0;
  uint16_t* Extra = nullptr;
  if (TIFFGetField(Tiff, TIFFTAG_EXTRASAMPLES, &ExtraCount, &Extra) && Extra)
    P.Extra.assign(Extra, Extra + ExtraCount);
  P.Tiled = TIFFIsTiled(Tiff);
  uint64_t JpegOffset = 0;
  P.OldJpegTag = TIFFGetField(Tiff, TIFFTAG_JPEGIFOFFSET, &JpegOffset) && JpegOffset != 0;
  uint32_t ProfileSize = 0;
  void* Profile = nullptr;
  P.ColourProfile = TIFFGetField(Tiff, TIFFTAG_ICCPROFILE, &ProfileSize, &Profile) != 0;
  const char* Software = nullptr;
  P.TwelveBitGrey = TIFFGetField(Tiff, TIFFTAG_SOFTWARE, &Software) && Software &&
                    std::string(Software).starts_with("Look@Molli v1.1");
  TIFFGetFieldDefaulted(Tiff, TIFFTAG_ORIENTATION, &P.Orientation);
  if (P.Photometric == PHOTOMETRIC_YCBCR)
    TIFFGetFieldDefaulted(Tiff, TIFFTAG_YCBCRSUBSAMPLING, &P.SubH, &P.SubV);
  if (P.Tiled) TIFFGetField(Tiff, TIFFTAG_TILEWIDTH, &P.TileWidth);
  const bool Rgba = ComparedAsRgba(P);
  P.Stride = Rgba ? static_cast<tmsize_t>(P.Width) * 4 : TIFFScanlineSize(Tiff);
  const uint32_t PlaneCount = P.Planar == 2 && !Rgba ? P.Samples : 1;
  const Int64 Bytes = static_cast<Int64>(P.Stride) * P.Height * PlaneCount;
  const bool Compared = HasPhotometric && P.Width > 0 && P.Height > 0 && P.Stride > 0 &&
                        Bytes <= MaxComparedBytes && !OurPathDiffers(P) && !LibtiffFailed && !TagIgnored &&
                        !DataDiffers(Tiff, P, Data, Size);
  if (Compared && Rgba) {
    if (ReadRgba(Tiff, P) && !LibtiffFailed) Result = std::move(P);
  } else if (Compared) {
    P.Planes.assign(PlaneCount, std::vector<Byte>(static_cast<size_t>(P.Stride) * P.Height));
    bool Whole = true;
    if (TIFFIsTiled(Tiff)) {
      uint32_t TileWidth = 0, TileLength = 0;
      TIFFGetField(Tiff, TIFFTAG_TILEWIDTH, &TileWidth);
      TIFFGetField(Tiff, TIFFTAG_TILELENGTH, &TileLength);
      std::vector<Byte> Tile(static_cast<size_t>(std::max<tmsize_t>(TIFFTileSize(Tiff), 0)));
      // A tile's rows as libtiff lays them out; whatever the tags say, never more than the tile.
      const uint64_t TileRow = P.RowBytes(TileWidth);
      Whole = TileWidth > 0 && TileLength > 0 && !Tile.empty() && TileRow * TileLength <= Tile.size();
      for (uint32_t S = 0; Whole && S < PlaneCount; ++S)
        for (uint32_t Y = 0; Whole && Y < P.Height; Y += TileLength)
          for (uint32_t X = 0; Whole && X < P.Width; X += TileWidth) {
            const tmsize_t Got =
                TIFFReadEncodedTile(Tiff, TIFFComputeTile(Tiff, X, Y, 0, static_cast<uint16_t>(S)),
                                    Tile.data(), static_cast<tmsize_t>(Tile.size()));
            Whole = Got == static_cast<tmsize_t>(Tile.size());
            // Whole bytes of the tile's part inside the page.
            const uint64_t Bits = P.RowBits(X);
            if (Bits % 8 != 0 || Bits / 8 >= static_cast<uint64_t>(P.Stride)) Whole = false;
            const size_t At = Bits / 8;
            for (uint32_t R = 0; Whole && R < TileLength && Y + R < P.Height; ++R) {
              const size_t Count = std::min<size_t>(TileRow, static_cast<size_t>(P.Stride) - At);
              std::memcpy(P.Planes[S].data() + static_cast<size_t>(Y + R) * P.Stride + At,
                          Tile.data() + static_cast<size_t>(R) * TileRow, Count);
            }
          }
    } else {
      for (uint32_t S = 0; Whole && S < PlaneCount; ++S)
        for (uint32_t Y = 0; Whole && Y < P.Height; ++Y)
          Whole = TIFFReadScanline(Tiff, P.Planes[S].data() + static_cast<size_t>(Y) * P.Stride, Y,
                                   static_cast<uint16_t>(S)) == 1;
    }
    if (Whole && !LibtiffFailed && !PackBitsRunCut) Result = std::move(P);
  }
  TIFFClose(Tiff);
  return Result;
}

// ---- The comparison ----

// Channel 0 (blue), 1 (green) or 2 (red) of pixel (X, Y) of a 24-bit picture of ours.
Byte Byte24(const TOurs& O, uint32_t X, uint32_t Y, uint32_t Channel) {
  return O.Pixels[(static_cast<size_t>(Y) * O.Width + X) * 3 + Channel];
}

// Traps when a pixel of ours differs from libtiff's samples; layouts whose conversion changes
// the samples (colour maps, colour spaces, depth reduction, associated alpha) are left out.
void CompareOrTrap(const TOurs& O, const TLibtiffPage& P) {
  if (O.Width != static_cast<Integer>(P.Width) || O.Height != static_cast<Integer>(P.Height))
    __builtin_trap();
  if (!P.Rgba.empty()) {
    if (O.Format != ie24RGB) return;
    for (uint32_t Y = 0; Y < P.Height; ++Y)
      for (uint32_t X = 0; X < P.Width; ++X) {
        const uint32_t C = P.Rgba[static_cast<size_t>(Y) * P.Width + X];
        if (Byte24(O, X, Y, 2) != TIFFGetR(C) || Byte24(O, X, Y, 1) != TIFFGetG(C) ||
            Byte24(O, X, Y, 0) != TIFFGetB(C))
          __builtin_trap();
      }
    return;
  }
  const uint32_t W = P.Width, H = P.Height, S = P.Samples, B = P.Bits;
  const bool Grey = P.Photometric == PHOTOMETRIC_MINISBLACK || P.Photometric == PHOTOMETRIC_MINISWHITE;
  const bool WhiteIsZero = P.Photometric == PHOTOMETRIC_MINISWHITE;
  const size_t Used = static_cast<size_t>((static_cast<Int64>(O.Width) * IEBitsPerPixel[O.Format] + 7) / 8);
  const auto Row = [&](uint32_t Y) { return O.Pixels.data() + Used * Y; };
  const bool AnyAssociated = std::find(P.Extra.begin(), P.Extra.end(), 1) != P.Extra.end();
  const auto AlphaOr = [&](uint32_t X, uint32_t Y, uint32_t Channel) {
    if (O.Alpha.empty()) return;
    if (O.Alpha[static_cast<size_t>(Y) * W + X] != P.Sample(X, Y, Channel)) __builtin_trap();
  };
  for (uint32_t Y = 0; Y < H; ++Y)
    for (uint32_t X = 0; X < W; ++X) {
      if (Grey && S == 1 && B == 1 && O.Format == ie1g) {
        const uint32_t Bit = (Row(Y)[X >> 3] >> (7 - (X & 7))) & 1;
        if (Bit != (P.Sample(X, Y, 0) ^ (WhiteIsZero ? 1u : 0u))) __builtin_trap();
      } else if (Grey && S == 1 && (B == 8 || B == 4 || B == 2) && O.Format == ie8g) {
        const uint32_t V = P.Sample(X, Y, 0) * (B == 8 ? 1 : B == 4 ? 17 : 85);
        if (Row(Y)[X] != (WhiteIsZero ? 255 - V : V)) __builtin_trap();
      } else if (Grey && S == 1 && (B == 8 || B == 4 || B == 2) && O.Format == ie24RGB) {
        const uint32_t V = (P.Sample(X, Y, 0) * (B == 8 ? 1 : B == 4 ? 17 : 85)) ^ (WhiteIsZero ? 255u : 0u);
        for (uint32_t C = 0; C < 3; ++C)
          if (Byte24(O, X, Y, C) != V) __builtin_trap();
      } else if (Grey && S == 1 && B == 16 && O.Format == ie16g) {
        Word V;
        std::memcpy(&V, Row(Y) + 2 * X, 2);
        if (V != (P.Sample(X, Y, 0) ^ (WhiteIsZero ? 0xFFFFu : 0u))) __builtin_trap();
      } else if (Grey && S == 1 && B == 16 && O.Format == ie24RGB && !P.TwelveBitGrey) {
        const uint32_t V = (P.Sample(X, Y, 0) ^ (WhiteIsZero ? 0xFFFFu : 0u)) >> 8;
        if (Byte24(O, X, Y, 1) != V) __builtin_trap();
      } else if (Grey && S >= 2 && B == 8 && O.Format == ie24RGB) {
        // Grey with any number of extra samples: the second is alpha, whatever its kind.
        const uint32_t V = P.Sample(X, Y, 0) ^ (WhiteIsZero ? 255u : 0u);
        if (Byte24(O, X, Y, 1) != V) __builtin_trap();
        AlphaOr(X, Y, 1);
      } else if (P.Photometric == PHOTOMETRIC_RGB && (S == 3 || S == 4 || (S >= 5 && !P.Extra.empty())) &&
                 B == 8 && O.Format == ie24RGB && !AnyAssociated) {
        for (uint32_t C = 0; C < 3; ++C)
          if (Byte24(O, X, Y, 2 - C) != P.Sample(X, Y, C)) __builtin_trap();
        // The alpha of five samples or more follows the kinds of the extra samples, which libtiff
        // reads otherwise than we do (it takes the value 999 for unassociated alpha): the colours
        // alone are compared.
        if (S == 4) AlphaOr(X, Y, 3);
      } else if (P.Photometric == PHOTOMETRIC_RGB && S == 3 && B == 16 && O.Format == ieRGB48) {
        Word V[3];
        std::memcpy(V, Row(Y) + 6 * X, 6);
        for (uint32_t C = 0; C < 3; ++C)
          if (V[C] != P.Sample(X, Y, C)) __builtin_trap();
      } else if (P.Photometric == PHOTOMETRIC_PALETTE && S == 1 && B == 8 && O.Format == ie8p) {
        if (Row(Y)[X] != P.Sample(X, Y, 0)) __builtin_trap();
      } else if (P.Photometric == PHOTOMETRIC_SEPARATED && (S == 4 || (S >= 5 && B == 8)) &&
                 (B == 8 || B == 16) && O.Format == ieCMYK) {
        // The inks; a fifth sample's alpha is left out, as for RGB.
        for (uint32_t C = 0; C < 4; ++C)
          if (Row(Y)[4 * X + C] != (255 - (B == 8 ? P.Sample(X, Y, C) : P.Sample(X, Y, C) >> 8)))
            __builtin_trap();
      } else {
        return;  // a layout left out
      }
    }
}

void Run(const uint8_t* Data, size_t Size) {
  const bool Native = Size > 0 && (Data[Size - 1] & 1) == 0;
  TMemoryStream Memory;
  fuzz::FillStream(Memory, Data, Size);
  const TOurs Learned = ReadOurs(Memory, Native, nullptr, std::nullopt);
  const TOurs InPlace = ReadOurs(Memory, Native, &Learned, Byte(0x5A));
  TCopyingStream Copying(Data, Size);
  const TOurs Copied = ReadOurs(Copying, Native, &Learned, Byte(0xA5));
  SameOrTrap(InPlace, Copied);
  if (Learned.Loaded != InPlace.Loaded || Learned.Partial != InPlace.Partial) __builtin_trap();
  if (!InPlace.Loaded || InPlace.Partial) return;

  const std::optional<TLibtiffPage> Page = ReadLibtiff(Data, Size);
  if (!Page) return;
  CompareOrTrap(InPlace, *Page);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  IEFormatsInstall();
  IOLibraryInitialize();
  CCITTInitialize();
  TIFFSetErrorHandler(ErrorHandler);
  TIFFSetWarningHandler(WarningHandler);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::Refusable([&] { Run(Data, Size); });
  return 0;
}
