// Block and stretch transfer: copying, scaling and combining rectangles between bitmaps.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/system/Math.h"
#include "raster/RS32_Blend.h"
#include "raster/RS32_LowLevel.h"
#include "raster/RS32_Math.h"
#include "raster/RS32_Resamplers.h"
#include "raster/RS32_System.h"

// Moves a source rectangle into a clipped destination rectangle, at the same size or scaled.
// ScaledTransfer checks its arguments, then copies rows when the sizes match or hands the work to
// a resampler. The scaling routines first work out, for each axis, which source pixels a visible
// destination pixel draws on, then run over the visible pixels and join the results to the
// destination through ApplyRow or TPixelWriter. The two function pointers here are shared by all
// transfers; they start at the plain routines, so they are usable before SelectResamplingRoutines
// has run.
TAverageBlockProc AverageBlock = AverageBlockPlain;
TPackedBilinearMixProc PackedBilinearMix = PackedBilinearMixPlain;

namespace {
// A broken mapping invariant; Line 0 names no line.
[[noreturn]] void AssertionFailure(Integer Line) {
  if (Line == 0) throw EAssertionFailed("Assertion failure (RS32_Resamplers.pas)");
  throw EAssertionFailed("Assertion failure (RS32_Resamplers.pas, line " + std::to_string(Line) + ")");
}

// DstClip within Dst and within DstRect; False when nothing of it is left.
bool VisibleRect(TBitmap32* Dst, const TRect& DstRect, const TRect& DstClip, TRect& Clip) {
  // Clipping to the bitmap's bounds is what keeps the later PixelAddress calls on Dst in range.
  // Clip is written even when the result is False.
  RectIntersect(Clip, DstClip, Dst->BoundsRect());
  RectIntersect(Clip, Clip, DstRect);
  return !RectIsEmpty(Clip);
}

bool SrcRectInside(const TBitmap32* Src, const TRect& SrcRect) {
  // Right and Bottom are exclusive, so they may equal the width and height.
  return SrcRect.Left >= 0 && SrcRect.Top >= 0 && SrcRect.Right <= Src->GetWidth() &&
         SrcRect.Bottom <= Src->GetHeight();
}

void CheckTransferBitmaps(TBitmap32* Dst, TBitmap32* Src) {
  if (Dst == nullptr) throw EBitmapException("Destination bitmap is nil");
  if (Src == nullptr) throw EBitmapException("Source bitmap is nil");
}

// False for an empty rectangle (nothing to do); one reaching outside Src is an error.
bool ValidateSourceRect(const TBitmap32* Src, const TRect& SrcRect) {
  // The empty test comes first, so an empty rectangle that lies outside Src is skipped without an
  // error.
  if (RectIsEmpty(SrcRect)) return false;
  if (!SrcRectInside(Src, SrcRect)) throw ESrcInvalidException("Source rectangle is invalid");
  return true;
}

// How one computed pixel joins the destination.
class TPixelWriter {
 public:
  // Combine mode, master alpha and key are read from Src once, here. The callback is kept by
  // reference and must outlive the writer.
  TPixelWriter(TBitmap32* Src, TDrawMode Mode, const TPixelCombineEvent& Callback)
      : FMode(Mode),
        FBlend(BlendColorIntoMasterByMode[Src->GetCombineMode()]),
        FMaster(Src->GetMasterAlpha()),
        FKey(Src->GetOuterColor()),
        FCallback(Callback) {}

  void operator()(TColor32 C, TColor32& D) const {
    switch (FMode) {
      case dmOpaque:
        D = C;
        break;
      case dmBlend:
        FBlend(C, D, FMaster);
        break;
      case dmTransparent:
        // Compares the computed colour exactly: a pixel mixed from the key and another colour no
        // longer matches the key and is written.
        if (C != FKey) D = C;
        break;
      case dmCustom:
        FCallback(C, D, FMaster);
        break;
    }
  }

 private:
  TDrawMode FMode;
  TBlendMemEx FBlend;
  TColor32 FMaster;
  TColor32 FKey;
  const TPixelCombineEvent& FCallback;
};

// A row of source pixels into a row of the destination by the mode's rule.
void ApplyRow(const TColor32* S, TColor32* D, Integer Count, TBitmap32* Src, TDrawMode Mode,
              const TPixelCombineEvent& Callback) {
  switch (Mode) {
    case dmOpaque:
      MoveDwords(S, D, Count);
      break;
    case dmBlend: {
      const TCombineMode CM = Src->GetCombineMode();
      // With full master alpha the row routine without a master does the job; any lower value
      // takes the one that applies it.
      if (Src->GetMasterAlpha() >= 255)
        BlendRowByMode[CM](S, D, Count);
      else
        BlendRowMasterByMode[CM](S, D, Count, Src->GetMasterAlpha());
      break;
    }
    case dmTransparent: {
      const TColor32 Key = Src->GetOuterColor();
      for (Integer I = 0; I < Count; ++I)
        if (S[I] != Key) D[I] = S[I];
      break;
    }
    case dmCustom: {
      const TColor32 M = Src->GetMasterAlpha();
      // Calls without testing for an empty callback, so Mode must have gone through EffectiveMode
      // first.
      for (Integer I = 0; I < Count; ++I) Callback(S[I], D[I], M);
      break;
    }
  }
}

TDrawMode EffectiveMode(TDrawMode Mode, const TPixelCombineEvent& Callback) {
  // A custom mode without a callback becomes a plain copy. ApplyRow and TPixelWriter rely on this
  // having been done.
  return (Mode == dmCustom && !Callback) ? dmOpaque : Mode;
}
}  // namespace

void ScaledTransfer(TBitmap32* Dst, const TRect& DstRect, const TRect& DstClip, TBitmap32* Src,
                    const TRect& SrcRect, TCustomResampler* Resampler, TDrawMode Mode,
                    const TPixelCombineEvent& Callback) {
  CheckTransferBitmaps(Dst, Src);
  // These exits come before the source rectangle is checked, so an invalid rectangle raises
  // nothing when there is nothing to draw.
  if (Src->Empty() || Dst->Empty() || (Mode == dmBlend && Src->GetMasterAlpha() == 0)) return;
  if (!ValidateSourceRect(Src, SrcRect)) return;

  // While measuring, no pixel is touched, but the changed area is still reported below.
  if (!Dst->GetMeasuring()) {
    TRect Clip;
    if (!VisibleRect(Dst, DstRect, DstClip, Clip)) return;
    Mode = EffectiveMode(Mode, Callback);
    // Equal sizes need no resampler. The source corner moves by what the clip cut off: with
    // DstRect.Left 4, Clip.Left 10 and SrcRect.Left 0, reading starts at column 6.
    if (SrcRect.Width() == DstRect.Width() && SrcRect.Height() == DstRect.Height()) {
      RowTransfer(Dst, Clip, Src, SrcRect.Left + Clip.Left - DstRect.Left,
                  SrcRect.Top + Clip.Top - DstRect.Top, Mode, Callback);
    } else {
      if (Resampler == nullptr) Resampler = Src->GetResampler();
      // DstRect goes along uncut beside Clip, because the scale follows from the full rectangle;
      // scaling from Clip would distort a partly visible image.
      Resampler->Transfer(Dst, DstRect, Clip, Src, SrcRect, Mode, Callback);
    }
  }
  ClearMultimediaState();
  // Reports the whole DstRect, not just the visible part.
  Dst->AreaChanged(DstRect, AreaInfoRect);
}

// Within one bitmap the rows are taken bottom-up when the copy moves down, so that no source
// row is overwritten before it is read.
void RowTransfer(TBitmap32* Dst, const TRect& DstRect, TBitmap32* Src, Integer SrcX, Integer SrcY,
                 TDrawMode Mode, const TPixelCombineEvent& Callback) {
  const Integer Width = DstRect.Width();
  const Integer Height = DstRect.Height();
  // Apart from this test the rectangle is taken as it is: the caller must have clipped it so that
  // both areas lie within their bitmaps.
  if (Width <= 0 || Height <= 0) return;
  Mode = EffectiveMode(Mode, Callback);
  // With SrcY 0, Top 2 and Height 5 the rows go 4, 3, 2, 1, 0, so source row 2 is read before the
  // copy of row 0 replaces it.
  const bool Upwards = Src == Dst && SrcY < DstRect.Top;
  for (Integer I = 0; I < Height; ++I) {
    const Integer J = Upwards ? Height - 1 - I : I;
    ApplyRow(Src->PixelAddress(SrcX, SrcY + J), Dst->PixelAddress(DstRect.Left, DstRect.Top + J), Width, Src,
             Mode, Callback);
  }
}

// Gives the source index for each of Count visible positions from ClipLo on, in ascending order.
// Source 0 to 4 over an extent of 8 has Scale 0.5 and yields 0, 0, 1, 1, 2, 2, 3, 3.
std::vector<Integer> NearestSourceIndices(Integer SrcLo, Integer SrcHi, Integer DstLo, Integer DstExtent,
                                          Integer ClipLo, Integer Count) {
  std::vector<Integer> Indices(Count);
  if (DstExtent <= 1) {
    // A single destination pixel takes the middle source pixel: 0 to 5 gives (0 + 5 - 1) / 2 = 2.
    for (Integer& I : Indices) I = (SrcLo + SrcHi - 1) / 2;
    return Indices;
  }
  const Single Scale = static_cast<Single>(static_cast<Extended>(SrcHi - SrcLo) / DstExtent);
  for (Integer I = 0; I < Count; ++I)
    Indices[I] = static_cast<Integer>(Trunc(static_cast<Extended>(ClipLo + I - DstLo) * Scale + SrcLo));
  return Indices;
}

void NearestScale(TBitmap32* Dst, const TRect& DstRect, const TRect& DstClip, TBitmap32* Src,
                  const TRect& SrcRect, TDrawMode Mode, const TPixelCombineEvent& Callback) {
  if (!SrcRectInside(Src, SrcRect)) throw Exception("Invalid SrcRect");
  if (RectIsEmpty(SrcRect)) return;
  TRect Clip;
  if (!VisibleRect(Dst, DstRect, DstClip, Clip)) return;
  Mode = EffectiveMode(Mode, Callback);
  // The same shortcut as in ScaledTransfer, for callers that come here directly.
  if (SrcRect.Width() == DstRect.Width() && SrcRect.Height() == DstRect.Height()) {
    RowTransfer(Dst, Clip, Src, SrcRect.Left + Clip.Left - DstRect.Left, SrcRect.Top + Clip.Top - DstRect.Top,
                Mode, Callback);
    return;
  }

  const Integer ClipW = Clip.Width();
  const Integer ClipH = Clip.Height();
  const std::vector<Integer> Columns =
      NearestSourceIndices(SrcRect.Left, SrcRect.Right, DstRect.Left, DstRect.Width(), Clip.Left, ClipW);
  // The indices ascend, so checking the first and the last covers all between them. The clip is
  // not empty here, so both exist.
  if (Columns.front() < SrcRect.Left) AssertionFailure(1236);
  if (Columns.back() >= SrcRect.Right) AssertionFailure(1237);
  const std::vector<Integer> Rows =
      NearestSourceIndices(SrcRect.Top, SrcRect.Bottom, DstRect.Top, DstRect.Height(), Clip.Top, ClipH);
  if (Rows.front() < SrcRect.Top || Rows.back() >= SrcRect.Bottom) AssertionFailure(0);

  const Integer* Map = Columns.data();
  if (Mode == dmOpaque) {
    // Counted in pixels, since it is subtracted from a TColor32 pointer.
    const NativeInt Stride = Dst->GetWidth();
    for (Integer J = 0; J < ClipH; ++J) {
      TColor32* D = Dst->PixelAddress(Clip.Left, Clip.Top + J);
      // When enlarging, neighbouring rows often share a source row; the finished row above is then
      // copied. This holds for the opaque mode only, where the result does not depend on what the
      // destination held.
      if (J > 0 && Rows[J] == Rows[J - 1]) {
        MoveDwords(D - Stride, D, ClipW);
        continue;
      }
      const TColor32* S = Src->RowAddress(Rows[J]);
      for (Integer I = 0; I < ClipW; ++I) D[I] = S[Map[I]];
    }
  } else {
    // Holds the picked source row and is refilled only when the source row changes. Each
    // destination row must still be combined on its own, as its earlier content differs.
    std::vector<TColor32> Buffer(ClipW);
    for (Integer J = 0; J < ClipH; ++J) {
      if (J == 0 || Rows[J] != Rows[J - 1]) {
        const TColor32* S = Src->RowAddress(Rows[J]);
        for (Integer I = 0; I < ClipW; ++I) Buffer[I] = S[Map[I]];
      }
      ClearMultimediaState();
      ApplyRow(Buffer.data(), Dst->PixelAddress(Clip.Left, Clip.Top + J), ClipW, Src, Mode, Callback);
    }
  }
  ClearMultimediaState();
}

namespace {
// Pos is the left or upper pixel of a pair and Weight its share of 256; the pixel at Pos + 1 gets
// the rest.
struct TLinearEntry {
  Integer Pos;
  Cardinal Weight;  // the same weight in both 16-bit halves
};

// One axis of the bilinear enlargement.
std::vector<TLinearEntry> LinearMap(Integer DstLo, Integer DstHi, Integer ClipLo, Integer ClipHi,
                                    Integer SrcLo, Integer SrcHi, Integer Limit) {
  std::vector<TLinearEntry> Map(ClipHi - ClipLo);
  const Extended Scale = static_cast<Extended>(SrcHi - SrcLo) / (DstHi - DstLo);
  for (std::size_t I = 0; I < Map.size(); ++I) {
    // Maps pixel centres, hence the two halves. Two source pixels over four destination pixels
    // give -0.25, 0.25, 0.75 and 1.25 before the limits apply.
    Extended X = Scale * (static_cast<Extended>(I) + ClipLo - DstLo + 0.5L) + SrcLo - 0.5L;
    if (X < 0) X = 0;
    if (X > Limit) X = Limit;
    const Integer Pos = Floor(X);
    // The position 0.25 gives 256 - 64 = 192 for the first pixel. The range is 0 to 256, so the
    // weight needs more than a byte.
    const Cardinal W = static_cast<Cardinal>(256 - Round(Frac(X) * 256));
    Map[I] = {Pos, W | (W << 16)};
  }
  // The last source pixel has no neighbour after it. Its entries move one back with weight 0,
  // which gives the whole share to that same last pixel. Positions ascend, so the loop can stop at
  // the first other entry. SrcHi - 2 stays inside the rectangle only if it spans at least two
  // pixels, as LinearScale ensures.
  for (std::size_t I = Map.size(); I-- > 0 && Map[I].Pos == SrcHi - 1;) Map[I] = {SrcHi - 2, 0};
  return Map;
}
}  // namespace

void LinearScale(TBitmap32* Dst, const TRect& DstRect, const TRect& DstClip, TBitmap32* Src,
                 const TRect& SrcRect, TDrawMode Mode, const TPixelCombineEvent& Callback) {
  if (!SrcRectInside(Src, SrcRect)) throw Exception("Invalid SrcRect");
  if (RectIsEmpty(SrcRect)) return;
  // The four-pixel mix needs a right and a lower neighbour.
  if (SrcRect.Width() < 2 || SrcRect.Height() < 2) {
    // BuildWeightTable clamps positions to the rectangle, so this path copes with a single row or
    // column.
    TLinearKernel Kernel;
    KernelResample(Dst, DstRect, DstClip, Src, SrcRect, &Kernel, Mode, Callback);
    return;
  }
  TRect Clip;
  if (!VisibleRect(Dst, DstRect, DstClip, Clip)) return;
  Mode = EffectiveMode(Mode, Callback);
  const std::vector<TLinearEntry> Columns = LinearMap(DstRect.Left, DstRect.Right, Clip.Left, Clip.Right,
                                                      SrcRect.Left, SrcRect.Right, Src->GetWidth() - 1);
  const std::vector<TLinearEntry> Rows = LinearMap(DstRect.Top, DstRect.Bottom, Clip.Top, Clip.Bottom,
                                                   SrcRect.Top, SrcRect.Bottom, Src->GetHeight() - 1);
  const TPixelWriter Write(Src, Mode, Callback);
  const NativeInt SrcStride = Src->GetWidth();
  for (std::size_t J = 0; J < Rows.size(); ++J) {
    const TColor32* Upper = Src->RowAddress(Rows[J].Pos);
    TColor32* D = Dst->PixelAddress(Clip.Left, Clip.Top + static_cast<Integer>(J));
    for (std::size_t I = 0; I < Columns.size(); ++I) {
      const TColor32* P = Upper + Columns[I].Pos;
      // P and P + SrcStride point to the upper and the lower pair. The column weight mixes within
      // each pair, the row weight between the two results.
      Write(PackedBilinearMix(Columns[I].Weight, Rows[J].Weight, P, P + SrcStride), D[I]);
    }
  }
  ClearMultimediaState();
}

TColor32 PackedBilinearMixPlain(Cardinal WX, Cardinal WY, const TColor32* P1, const TColor32* P2) {
  // Reads the upper halves and caps them, so a full weight of 256 becomes 255.
  TColor32 Wx = WX >> 16, Wy = WY >> 16;
  if (Wx > 255) Wx = 255;
  if (Wy > 255) Wy = 255;
  return MixColorsPlain(MixColorsPlain(P1[0], P1[1], Wx), MixColorsPlain(P2[0], P2[1], Wx), Wy);
}

// The lanes carry weights up to 256, where the mix gives the first colour exactly.
TColor32 PackedBilinearMixMmx(Cardinal WX, Cardinal WY, const TColor32* P1, const TColor32* P2) {
  const TColor32 Wx = WX & 0xFFFF, Wy = WY & 0xFFFF;
  // A weight of 256 skips the mix, so with both weights full P1[0] comes back unchanged.
  auto Mix = [](TColor32 X, TColor32 Y, TColor32 W) { return W >= 256 ? X : MixColorsMmx(X, Y, W); };
  return Mix(Mix(P1[0], P1[1], Wx), Mix(P2[0], P2[1], Wx), Wy);
}

// Makes one cluster of source positions and weights per visible destination pixel. In a non-empty
// table no cluster is empty and the weights of each add up to 256, which KernelResample relies on
// when it shifts the sums down.
TMappingTable BuildWeightTable(Integer DstLo, Integer DstHi, Integer ClipLo, Integer ClipHi, Integer SrcLo,
                               Integer SrcHi, TCustomKernel* Kernel) {
  const Integer SrcW = SrcHi - SrcLo;
  const Integer DstW = DstHi - DstLo;
  const Integer ClipW = ClipHi - ClipLo;
  TMappingTable Result;
  if (SrcW <= 0 || ClipW <= 0) return Result;
  Result.resize(ClipW);
  // With one source pixel all weight goes to it and the kernel is not asked.
  if (SrcW == 1) {
    for (TCluster& C : Result) C.assign(1, {SrcLo, 256});
    return Result;
  }
  const Single Scale = static_cast<Single>(static_cast<Extended>(DstW) / SrcW);
  // Keeps the division by Scale below from a zero divisor. Only a single entry can be answered
  // here, by the middle source pixel.
  if (Scale == 0) {
    if (Result.size() != 1) AssertionFailure(1525);
    Result[0].assign(1, {(SrcLo + SrcHi) / 2, 256});
    return Result;
  }
  const Extended S = 1.0L / Scale;
  const Extended KernelWidth = Kernel->GetWidth();
  const bool Shrinking = Scale < 1;
  // Shrinking widens the filter in source pixels: at half size a kernel of width 1 reaches 2
  // pixels to each side, so no source pixel is skipped.
  const Extended FilterWidth = Shrinking ? KernelWidth * S : KernelWidth;
  for (Integer I = 0; I < ClipW; ++I) {
    TCluster& Cluster = Result[I];
    // Pixel centres again: with S = 2, the first destination pixel falls at 0.5, midway between
    // source pixels 0 and 1.
    const Extended Center = (static_cast<Extended>(I) - DstLo + ClipLo + 0.5L) * S + SrcLo - 0.5L;
    const Integer Lo = Floor(Center - FilterWidth);
    const Integer Hi = Ceil(Center + FilterWidth);
    Integer Sum = 0;
    for (Integer J = Lo; J <= Hi; ++J) {
      Integer Weight;
      // Shrinking scales the distance back to kernel units, and the weight too, since more pixels
      // contribute. A linear kernel of width 1 at Scale 0.5 and Center 0.5 gives sources -1 to 2
      // the weights 32, 96, 96, 32: 256 in all.
      if (Shrinking)
        Weight = static_cast<Integer>(
            Round(Kernel->Evaluate(static_cast<Single>((Center - J) * Scale)) * 256.0L * Scale));
      else
        Weight = static_cast<Integer>(Round(Kernel->Evaluate(static_cast<Single>(Center - J)) * 256.0L));
      if (Weight == 0) continue;
      // Positions beyond the rectangle fall on its edge pixel, so one position can occur several
      // times in a cluster and its weights add up.
      Cluster.push_back({ClampToRange(J, SrcLo, SrcHi - 1), Weight});
      Sum += Weight;
    }
    // If every weight rounds to 0, the pixel at the floor of the centre takes all. Otherwise the
    // middle entry absorbs the rounding error: three weights with the sum 254 add 2 to the second,
    // so a flat colour stays flat.
    if (Cluster.empty())
      Cluster.push_back({ClampToRange(Floor(Center), SrcLo, SrcHi - 1), 256});
    else
      Cluster[(Cluster.size() - 1) / 2].Weight += 256 - Sum;
  }
  return Result;
}

void KernelResample(TBitmap32* Dst, const TRect& DstRect, const TRect& DstClip, TBitmap32* Src,
                    const TRect& SrcRect, TCustomKernel* Kernel, TDrawMode Mode,
                    const TPixelCombineEvent& Callback) {
  Mode = EffectiveMode(Mode, Callback);
  // The same exit as in ScaledTransfer, for direct calls.
  if (Mode == dmBlend && Src->GetMasterAlpha() == 0) return;
  if (!SrcRectInside(Src, SrcRect)) throw Exception("Invalid SrcRect");
  TRect Clip;
  if (!VisibleRect(Dst, DstRect, DstClip, Clip)) return;
  const TMappingTable MapX = BuildWeightTable(DstRect.Left, DstRect.Right, Clip.Left, Clip.Right,
                                              SrcRect.Left, SrcRect.Right, Kernel);
  const TMappingTable MapY = BuildWeightTable(DstRect.Top, DstRect.Bottom, Clip.Top, Clip.Bottom, SrcRect.Top,
                                              SrcRect.Bottom, Kernel);
  // An empty source rectangle ends here, and the front() calls below need both tables filled.
  if (MapX.empty() || MapY.empty()) return;
  const bool Clamp = Kernel->NeedsClamping();

  // The column sums cover every source column that any cluster reads.
  Integer MinX = MapX.front().front().Pos, MaxX = MinX;
  for (const TCluster& C : MapX)
    for (const TClusterEntry& E : C) {
      MinX = Min(MinX, E.Pos);
      MaxX = Max(MaxX, E.Pos);
    }
  // Four channel sums for each source column, indexed from MinX. They are 64-bit and signed
  // because weights may be negative.
  std::vector<Int64> Sums(static_cast<std::size_t>(MaxX - MinX + 1) * 4);
  const TPixelWriter Write(Src, Mode, Callback);

  for (std::size_t J = 0; J < MapY.size(); ++J) {
    std::fill(Sums.begin(), Sums.end(), 0);
    // The vertical pass runs once per source column; the clusters of MapX then share these sums
    // instead of reading the source rows again.
    for (const TClusterEntry& Y : MapY[J]) {
      const TColor32* S = Src->RowAddress(Y.Pos);
      Int64* Sum = Sums.data();
      for (Integer X = MinX; X <= MaxX; ++X, Sum += 4) {
        const TColor32 C = S[X];
        Sum[0] += static_cast<Int64>(Y.Weight) * (C & 0xFF);
        Sum[1] += static_cast<Int64>(Y.Weight) * ((C >> 8) & 0xFF);
        Sum[2] += static_cast<Int64>(Y.Weight) * ((C >> 16) & 0xFF);
        Sum[3] += static_cast<Int64>(Y.Weight) * (C >> 24);
      }
    }
    TColor32* D = Dst->PixelAddress(Clip.Left, Clip.Top + static_cast<Integer>(J));
    for (std::size_t I = 0; I < MapX.size(); ++I) {
      Int64 Channel[4] = {0, 0, 0, 0};
      for (const TClusterEntry& X : MapX[I]) {
        const Int64* Sum = &Sums[static_cast<std::size_t>(X.Pos - MinX) * 4];
        for (int Ch = 0; Ch < 4; ++Ch) Channel[Ch] += X.Weight * Sum[Ch];
      }
      TColor32 Color = 0;
      for (int Ch = 0; Ch < 4; ++Ch) {
        Int64 V = Channel[Ch];
        // Two weights of 256 scale a channel by 65536, so 0xFF0000 is 255. Clamping must come
        // before the mask below, which would turn a slightly negative sum into 255.
        if (Clamp) V = V < 0 ? 0 : (V > 0xFF0000 ? 0xFF0000 : V);
        Color |= static_cast<TColor32>((V >> 16) & 0xFF) << (8 * Ch);
      }
      Write(Color, D[I]);
    }
  }
  ClearMultimediaState();
}

void BoxResample(TBitmap32* Dst, const TRect& DstRect, const TRect& DstClip, TBitmap32* Src,
                 const TRect& SrcRect, TCustomKernel* Kernel, TDrawMode Mode,
                 const TPixelCombineEvent& Callback) {
  if (!SrcRectInside(Src, SrcRect)) throw Exception("Invalid SrcRect");
  if (RectIsEmpty(SrcRect)) return;
  const Integer SrcW = SrcRect.Width(), SrcH = SrcRect.Height();
  const Integer DstW = DstRect.Width(), DstH = DstRect.Height();
  // Block averaging only suits shrinking on both axes, so if either one grows, the work goes
  // elsewhere. Kernel is used in this branch alone.
  if (DstW > SrcW || DstH > SrcH) {
    if (SrcW < 2 || SrcH < 2)
      KernelResample(Dst, DstRect, DstClip, Src, SrcRect, Kernel, Mode, Callback);
    else
      LinearScale(Dst, DstRect, DstClip, Src, SrcRect, Mode, Callback);
    return;
  }
  TRect Clip;
  if (!VisibleRect(Dst, DstRect, DstClip, Clip)) return;
  Mode = EffectiveMode(Mode, Callback);

  // Block boundaries: k x S in 16.16, counted from the block of the first visible pixel. The
  // products are 64-bit, so that large ratios do not wrap around.
  struct TAxis {
    Integer Start;
    Int64 F;
    // A block ends where the next begins, so there are no gaps or overlaps. With S = 2.5, F is
    // 163840 and the boundaries are 0, 2, 5, 7, 10. S is at least 1 here, so no block is empty.
    Integer Boundary(Integer K) const { return Start + static_cast<Integer>((F * K) >> 16); }
  };
  auto MakeAxis = [](Integer SrcLo, Integer SrcLen, Integer DstLen, Integer Offset) {
    const Single S = static_cast<Single>(static_cast<Extended>(SrcLen) / DstLen);
    return TAxis{SrcLo + static_cast<Integer>(Trunc(static_cast<Extended>(Offset) * S)),
                 static_cast<Int64>(Trunc(static_cast<Extended>(S) * 65536))};
  };
  const TAxis AX = MakeAxis(SrcRect.Left, SrcW, DstW, Clip.Left - DstRect.Left);
  const TAxis AY = MakeAxis(SrcRect.Top, SrcH, DstH, Clip.Top - DstRect.Top);
  // In bytes, as AverageBlock expects, unlike the pixel strides in the other scalers.
  const Integer Stride = Src->GetWidth() * 4;
  const TPixelWriter Write(Src, Mode, Callback);
  for (Integer J = 0; J < Clip.Height(); ++J) {
    const Integer Y0 = AY.Boundary(J), Y1 = AY.Boundary(J + 1);
    TColor32* D = Dst->PixelAddress(Clip.Left, Clip.Top + J);
    for (Integer I = 0; I < Clip.Width(); ++I) {
      const Integer X0 = AX.Boundary(I), X1 = AX.Boundary(I + 1);
      Write(AverageBlock(X1 - X0, Y1 - Y0, Src->PixelAddress(X0, Y0), Stride), D[I]);
    }
  }
  ClearMultimediaState();
}

// The exact truncated average: a block of one colour keeps its colour (a reciprocal rounded
// down would turn 255 into 254).
TColor32 AverageBlockPlain(Integer Width, Integer Height, const TColor32* Src, Integer Stride) {
  // An empty block would divide by zero below; it gives 0 instead.
  if (Width <= 0 || Height <= 0) return 0;
  UInt64 Sum[4] = {0, 0, 0, 0};
  // A byte pointer, because Stride counts bytes.
  const Byte* Row = reinterpret_cast<const Byte*>(Src);
  for (Integer Y = 0; Y < Height; ++Y, Row += Stride) {
    const TColor32* P = reinterpret_cast<const TColor32*>(Row);
    for (Integer X = 0; X < Width; ++X) {
      const TColor32 C = P[X];
      Sum[0] += C & 0xFF;
      Sum[1] += (C >> 8) & 0xFF;
      Sum[2] += (C >> 16) & 0xFF;
      Sum[3] += C >> 24;
    }
  }
  // The product is formed in 64 bits so that a large block does not overflow. The division drops
  // the remainder: 10, 10 and 11 average to 10.
  const UInt64 N = static_cast<UInt64>(Width) * static_cast<UInt64>(Height);
  return static_cast<TColor32>(Sum[0] / N) | static_cast<TColor32>(Sum[1] / N) << 8 |
         static_cast<TColor32>(Sum[2] / N) << 16 | static_cast<TColor32>(Sum[3] / N) << 24;
}

// The multimedia and prefetching forms of the block average only read memory differently;
// one routine serves all three.
void SelectResamplingRoutines() {
  AverageBlock = AverageBlockPlain;
  // Either processor feature is enough for the MMX mix. The two mixes differ at full weight: the
  // plain one caps 256 at 255, the other returns the first colour itself.
  PackedBilinearMix = (CpuHasMmx() || CpuHas3DNow()) ? PackedBilinearMixMmx : PackedBilinearMixPlain;
}
