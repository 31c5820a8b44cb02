// Writing JPEG 2000: an ie24RGB or ie1g picture as grey or RGB components (with the alpha
// channel as a fourth when it is not fully opaque), coded by OpenJPEG into the caller's stream.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iecolorspace.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/formats/iejpeg2000.h"
#include "imaging/formats/iejpeg2000stream.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/zezudidioparams.h"

namespace {

// OpenJPEG's default number of resolution levels, which the smallest side may lower.
constexpr Integer MaxResolutions = 6;

// The side of the tiles a large picture is coded in: even noise, coded losslessly, takes no more
// than a few tenths of a second a tile.
constexpr Integer TileSide = 512;

using TScale = std::array<OPJ_INT32, 256>;

// round(byte / 255 x maxval) for every byte.
TScale ScaleTable(Integer Bits) {
  const double MaxVal = static_cast<double>((Int64(1) << Bits) - 1);
  TScale T{};
  for (Integer I = 0; I < 256; ++I) T[I] = static_cast<OPJ_INT32>(std::nearbyint(I / 255.0 * MaxVal));
  return T;
}

// A picture side must hold one sample at the coarsest resolution level.
Integer ResolutionsFor(Integer Width, Integer Height) {
  Integer Levels = MaxResolutions;
  while (Levels > 1 && ((Width >> (Levels - 1)) == 0 || (Height >> (Levels - 1)) == 0)) --Levels;
  return Levels;
}

// The picture's header only: the samples go to the coder tile by tile.
opj_image_t* CreateImage(Integer Width, Integer Height, Integer Bits, OPJ_UINT32 Count) {
  std::array<opj_image_cmptparm_t, 4> Parts{};
  for (OPJ_UINT32 I = 0; I < Count; ++I) {
    Parts[I].dx = Parts[I].dy = 1;
    Parts[I].w = static_cast<OPJ_UINT32>(Width);
    Parts[I].h = static_cast<OPJ_UINT32>(Height);
    Parts[I].prec = static_cast<OPJ_UINT32>(Bits);
    Parts[I].sgnd = 0;
  }
  opj_image_t* Image =
      opj_image_tile_create(Count, Parts.data(), Count == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
  if (!Image) return nullptr;
  Image->x1 = static_cast<OPJ_UINT32>(Width);
  Image->y1 = static_cast<OPJ_UINT32>(Height);
  if (Count == 4) Image->comps[3].alpha = 1;
  return Image;
}

// One tile's samples as the coder takes them: each component's rows in turn, a byte a sample up
// to 8 bits, two above.
class TTileSamples {
 public:
  TTileSamples(TIEBitmap* Bitmap, OPJ_UINT32 Count, Integer Bits)
      : FBitmap(Bitmap),
        FAlpha(Count == 4 ? Bitmap->GetAlphaChannel() : nullptr),
        FCount(Count),
        FWide(Bits > 8),
        FScale(ScaleTable(Bits)) {}

  void Fill(const TRect& Tile) {
    const std::size_t Plane = static_cast<std::size_t>(Tile.Width()) * Tile.Height();
    if (FWide) {
      FWideData.resize(Plane * FCount);
      FillPlanes(Tile, FWideData.data(), Plane);
    } else {
      FData.resize(Plane * FCount);
      FillPlanes(Tile, FData.data(), Plane);
    }
  }
  OPJ_BYTE* Data() { return FWide ? reinterpret_cast<OPJ_BYTE*>(FWideData.data()) : FData.data(); }
  OPJ_UINT32 Size() const {
    return static_cast<OPJ_UINT32>(FWide ? FWideData.size() * sizeof(OPJ_UINT16) : FData.size());
  }

 private:
  template <typename TSample>
  void FillPlanes(const TRect& Tile, TSample* Out, std::size_t Plane) const {
    const bool OneBit = FBitmap->GetPixelFormat() == ie1g;
    const Integer Width = Tile.Width();
    for (Integer Y = Tile.Top; Y < Tile.Bottom; ++Y, Out += Width) {
      const auto* Row = static_cast<const Byte*>(FBitmap->GetScanline(Y));
      if (FCount == 1) {
        if (OneBit) {
          for (Integer X = 0; X < Width; ++X) Out[X] = IEGetBit(Row, Tile.Left + X) ? 1 : 0;
        } else {
          const Byte* P = Row + 3 * Tile.Left;
          for (Integer X = 0; X < Width; ++X, P += 3)
            Out[X] = static_cast<TSample>(
                FScale[(P[2] * IEGrayWeightR + P[1] * IEGrayWeightG + P[0] * IEGrayWeightB) / 100]);
        }
        continue;
      }
      TSample* R = Out;
      TSample* G = Out + Plane;
      TSample* B = Out + 2 * Plane;
      const Byte* P = Row + 3 * Tile.Left;
      for (Integer X = 0; X < Width; ++X, P += 3) {
        R[X] = static_cast<TSample>(FScale[P[2]]);
        G[X] = static_cast<TSample>(FScale[P[1]]);
        B[X] = static_cast<TSample>(FScale[P[0]]);
      }
      if (FAlpha) {
        const auto* A = static_cast<const Byte*>(FAlpha->GetScanline(Y)) + Tile.Left;
        TSample* Opacity = Out + 3 * Plane;
        for (Integer X = 0; X < Width; ++X) Opacity[X] = static_cast<TSample>(FScale[A[X]]);
      }
    }
  }

  TIEBitmap* FBitmap;
  TIEBitmap* FAlpha;
  OPJ_UINT32 FCount;
  bool FWide;
  TScale FScale;
  std::vector<OPJ_BYTE> FData;
  std::vector<OPJ_UINT16> FWideData;
};

// Codes the picture tile by tile, reporting each; false when a call of the coder failed. A stop
// of the caller's ends it between tiles, with Aborting set.
bool EncodeTiles(opj_codec_t* Codec, opj_stream_t* Target, TIEBitmap* Bitmap, OPJ_UINT32 Count, Integer Bits,
                 TIEIOProgress& Progress) {
  const Integer Width = Bitmap->GetWidth(), Height = Bitmap->GetHeight();
  const Integer Across = (Width + TileSide - 1) / TileSide, Down = (Height + TileSide - 1) / TileSide;
  TTileSamples Samples(Bitmap, Count, Bits);
  IEStartProgress(Progress, Across * Down);
  for (Integer T = 0; T < Across * Down; ++T) {
    const Integer Left = (T % Across) * TileSide, Top = (T / Across) * TileSide;
    Samples.Fill(TRect{Left, Top, std::min(Left + TileSide, Width), std::min(Top + TileSide, Height)});
    if (!opj_write_tile(Codec, static_cast<OPJ_UINT32>(T), Samples.Data(), Samples.Size(), Target))
      return false;
    IEReportProgress(Progress, T + 1);
    if (IEIsAborting(Progress)) return true;
  }
  return true;
}

opj_cparameters_t EncoderParameters(const TIOParamsVals& IOParams, const opj_image_t& Image) {
  opj_cparameters_t P;
  opj_set_default_encoder_parameters(&P);
  P.tcp_numlayers = 1;
  P.cp_disto_alloc = 1;
  // The rate is the coded size as a fraction of the raw size; OpenJPEG takes the inverse ratio,
  // 0 for lossless.
  const Double Rate = IOParams.J2000Rate;
  P.tcp_rates[0] = Rate > 0 && Rate < 1 ? static_cast<float>(1 / Rate) : 0;
  P.prog_order = IOParams.J2000ProgressionOrder == 1 ? OPJ_RLCP : OPJ_LRCP;
  P.tcp_mct = Image.numcomps >= 3 ? 1 : 0;
  P.numresolution = ResolutionsFor(static_cast<Integer>(Image.x1), static_cast<Integer>(Image.y1));
  // A large picture is coded in tiles, so that the caller hears of the work, and can stop it,
  // every fraction of a second; a small one stays one tile as large as itself.
  if (Image.x1 > static_cast<OPJ_UINT32>(TileSide) || Image.y1 > static_cast<OPJ_UINT32>(TileSide)) {
    P.tile_size_on = OPJ_TRUE;
    P.cp_tdx = P.cp_tdy = TileSide;
  }
  return P;
}

}  // namespace

void Jpeg2000WriteStream(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, Integer Format,
                         TIEIOProgress& Progress) {
  const TIEPixelFormat PixelFormat = Bitmap->GetPixelFormat();
  if (PixelFormat == ie1g) {
    IOParams.BitsPerSample = 1;
    IOParams.J2000ColorSpace = 0;
  }
  const Integer Bits = IOParams.BitsPerSample;
  const Integer Space = IOParams.J2000ColorSpace;
  const Integer Width = Bitmap->GetWidth();
  const Integer Height = Bitmap->GetHeight();
  // Nothing is written for what the coder cannot hold: a wrong pixel format, an empty picture,
  // a sample size or colour space it does not know, an unknown container.
  if ((PixelFormat != ie24RGB && PixelFormat != ie1g) || Width <= 0 || Height <= 0 || Bits < 1 || Bits > 16 ||
      Space > 2 || (Format != 0 && Format != 1)) {
    IESetAborting(Progress);
    return;
  }
  const bool WithAlpha = Space != 0 && Bitmap->HasAlphaChannel() && !Bitmap->GetAlphaChannel()->GetFull();
  const OPJ_UINT32 Count = Space == 0 ? 1 : (WithAlpha ? 4 : 3);
  // With the picture checked, OpenJPEG fails to make its image, codec or stream only for memory:
  // said as the other writers' allocations are, so that the save names the cause.
  const std::unique_ptr<opj_image_t, TJpeg2000ImageDeleter> Image(CreateImage(Width, Height, Bits, Count));
  if (!Image) throw std::bad_alloc();
  opj_cparameters_t Parameters = EncoderParameters(IOParams, *Image);
  TJpeg2000Codec Codec(opj_create_compress(Format == 1 ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
  TJpeg2000Stream Target(Stream, false);
  if (!Target.Get() || Codec.GetOutOfMemory()) throw std::bad_alloc();
  const bool Started = opj_setup_encoder(Codec.Get(), &Parameters, Image.get()) &&
                       opj_start_compress(Codec.Get(), Image.get(), Target.Get());
  const bool Coded = Started && EncodeTiles(Codec.Get(), Target.Get(), Bitmap, Count, Bits, Progress);
  // A tile's data is sized as the coder asks by construction: a tile it refuses, every write gone
  // through, had no memory, whatever words the coder found for it.
  if (Started && !Coded && !Target.GetWriteFailed()) throw std::bad_alloc();
  // A stopped save ends here: what the coder wrote is no file, and the caller throws it away.
  if (Coded && IEIsAborting(Progress)) return;
  const bool Written = Coded && opj_end_compress(Codec.Get(), Target.Get());
  // The encoder says in words why it fails, except where some of its allocations fail: a
  // failure without a word, every write gone through, is memory too.
  if (Codec.GetOutOfMemory() || (!Written && !Codec.GetFailed() && !Target.GetWriteFailed()))
    throw std::bad_alloc();
  if (!Written || Codec.GetFailed()) IESetAborting(Progress);
}
