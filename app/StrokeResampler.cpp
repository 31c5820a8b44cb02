// Shrinking the drawing square for the view: the darkest pixel of each covered block.
#include "app/StrokeResampler.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "raster/RS32.h"

namespace {
// The source span [First, Last) shown by each destination pixel from Lo to Hi (relative to the
// destination rectangle's start): the pixels of the span [i * S, (i + 1) * S), at least one.
struct TSourceSpan {
  Integer First, Last;
};
std::vector<TSourceSpan> Spans(Integer Lo, Integer Hi, Integer DstSize, Integer SrcLo, Integer SrcSize) {
  std::vector<TSourceSpan> L(static_cast<std::size_t>(Hi - Lo));
  for (Integer I = Lo; I < Hi; ++I) {
    const Integer First = SrcLo + static_cast<Integer>(static_cast<Int64>(I) * SrcSize / DstSize);
    const Integer Last = SrcLo + static_cast<Integer>(static_cast<Int64>(I + 1) * SrcSize / DstSize);
    L[static_cast<std::size_t>(I - Lo)] = {First, std::max(Last, First + 1)};
  }
  return L;
}

// A := the darker of A and B in each byte (each channel); written over bytes so that the
// compiler runs it on whole vectors.
void DarkestBytes(Byte* A, const Byte* B, std::size_t Count) {
  for (std::size_t I = 0; I < Count; ++I) A[I] = std::min(A[I], B[I]);
}

TColor32 Darkest(TColor32 A, TColor32 B) {
  TColor32 R = 0;
  for (Integer Shift = 0; Shift < 32; Shift += 8)
    R |= std::min((A >> Shift) & 0xFFu, (B >> Shift) & 0xFFu) << Shift;
  return R;
}
}  // namespace

void TStrokeResampler::Transfer(TBitmap32* Dst, const TRect& DstRect, const TRect& DstClip, TBitmap32* Src,
                                const TRect& SrcRect, TDrawMode Mode, const TPixelCombineEvent& Callback) {
  const TRect Clip{std::max({DstRect.Left, DstClip.Left, 0}), std::max({DstRect.Top, DstClip.Top, 0}),
                   std::min({DstRect.Right, DstClip.Right, Dst->GetWidth()}),
                   std::min({DstRect.Bottom, DstClip.Bottom, Dst->GetHeight()})};
  const bool Shrinks = SrcRect.Width() > DstRect.Width() || SrcRect.Height() > DstRect.Height();
  if (Mode != dmOpaque || !Shrinks || Clip.Left >= Clip.Right || Clip.Top >= Clip.Bottom ||
      SrcRect.Left < 0 || SrcRect.Top < 0 || SrcRect.Right > Src->GetWidth() ||
      SrcRect.Bottom > Src->GetHeight()) {
    NearestScale(Dst, DstRect, DstClip, Src, SrcRect, Mode, Callback);
    return;
  }
  const std::vector<TSourceSpan> Columns = Spans(Clip.Left - DstRect.Left, Clip.Right - DstRect.Left,
                                                 DstRect.Width(), SrcRect.Left, SrcRect.Width());
  const std::vector<TSourceSpan> Rows = Spans(Clip.Top - DstRect.Top, Clip.Bottom - DstRect.Top,
                                              DstRect.Height(), SrcRect.Top, SrcRect.Height());
  // The source columns the clip covers, darkest over each destination row's source rows.
  const Integer X0 = Columns.front().First, X1 = Columns.back().Last;
  const std::size_t Width = static_cast<std::size_t>(X1 - X0);
  std::vector<TColor32> Band(Width);
  Byte* BandBytes = reinterpret_cast<Byte*>(Band.data());
  for (std::size_t J = 0; J < Rows.size(); ++J) {
    std::memcpy(Band.data(), Src->PixelAddress(X0, Rows[J].First), Width * sizeof(TColor32));
    for (Integer Y = Rows[J].First + 1; Y < Rows[J].Last; ++Y)
      DarkestBytes(BandBytes, reinterpret_cast<const Byte*>(Src->PixelAddress(X0, Y)),
                   Width * sizeof(TColor32));
    TColor32* D = Dst->PixelAddress(Clip.Left, Clip.Top + static_cast<Integer>(J));
    for (const TSourceSpan& C : Columns) {
      TColor32 V = Band[static_cast<std::size_t>(C.First - X0)];
      for (Integer X = C.First + 1; X < C.Last; ++X) V = Darkest(V, Band[static_cast<std::size_t>(X - X0)]);
      *D++ = V;
    }
  }
}

void UseStrokeResampler(TBitmap32* Bitmap) {
  if (dynamic_cast<TStrokeResampler*>(Bitmap->GetResampler()) == nullptr)
    NewResampler<TStrokeResampler>(Bitmap);
}
