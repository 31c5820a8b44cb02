// TBitmap32 to and from the platform's graphics: bitmaps, pictures and other graphics.
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/classes/Bitmap.h"
#include "platform/classes/Canvas.h"
#include "platform/classes/Clipbrd.h"
#include "platform/classes/Graphic.h"
#include "platform/classes/Icon.h"
#include "platform/classes/Metafile.h"
#include "platform/gdi/dc/Blit.h"
#include "platform/system/ScopeExit.h"
#include "raster/RS32.h"
#include "raster/RS32_Resamplers.h"

namespace {
// Four pixels from three 32-bit loads.
inline void Convert4(const Byte* Src, TColor32* P) {
  constexpr TColor32 Opaque = 0xFF000000;
  Cardinal W[3];
  std::memcpy(W, Src, 12);
  P[0] = Opaque | (W[0] & 0xFFFFFF);
  P[1] = Opaque | (W[0] >> 24) | ((W[1] & 0xFFFF) << 8);
  P[2] = Opaque | (W[1] >> 16) | ((W[2] & 0xFF) << 16);
  P[3] = Opaque | (W[2] >> 8);
}

inline TColor32 Convert1(const Byte* Src) {
  return 0xFF000000u | Src[0] | (Src[1] << 8) | (static_cast<TColor32>(Src[2]) << 16);
}
}  // namespace

namespace {
// Pixels up to the first one whose 32-bit target lies on an Align-byte boundary.
inline Integer HeadPixels(const TColor32* Dst, Integer Count, NativeUInt Align) {
  Integer N = 0;
  while (N < Count && (reinterpret_cast<NativeUInt>(Dst + N) & (Align - 1)) != 0) ++N;
  return N;
}

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels a step: two 12-byte groups into the two lanes, each byte shuffled to its place.
__attribute__((target("avx2"))) void Convert24To32RowWide(const Byte* Src, TColor32* Dst, Integer Count) {
  Integer I = HeadPixels(Dst, Count, 32);
  for (Integer K = 0; K < I; ++K) Dst[K] = Convert1(Src + 3 * K);
  Src += 3 * I;
  Dst += I;
  const __m256i Alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i Spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1,
                                          3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  // The second load reads 16 bytes from the step's thirteenth: it stays inside the row while
  // two more pixels follow the step.
  for (; I + 10 <= Count; I += 8, Src += 24, Dst += 8) {
    const __m128i Low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src));
    const __m128i High = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + 12));
    const __m256i V = _mm256_inserti128_si256(_mm256_castsi128_si256(Low), High, 1);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(Dst),
                        _mm256_or_si256(_mm256_shuffle_epi8(V, Spread), Alpha));
  }
  _mm_sfence();
  for (; I < Count; ++I, Src += 3, ++Dst) *Dst = Convert1(Src);
}
const bool WideConvert = __builtin_cpu_supports("avx2");
#endif
}  // namespace

// The rows of a finished mosaic are converted here, so this is the whole cost of showing it.
// The target is written with stores that bypass the cache: it is far larger than the cache
// and not read again here, and the stores need not fetch it first.
void Convert24To32Row(const Byte* Src, TColor32* Dst, Integer Count) {
#if defined(__x86_64__) || defined(__i386__)
  if (WideConvert) {
    Convert24To32RowWide(Src, Dst, Count);
    return;
  }
#endif
  Integer I = 0;
#if defined(__SSE2__)
  I = HeadPixels(Dst, Count, 16);
  for (Integer K = 0; K < I; ++K) Dst[K] = Convert1(Src + 3 * K);
  Src += 3 * I;
  Dst += I;
  const __m128i Alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // A 16-byte load covers four pixels and a third; it stays inside the row while two more
  // pixels follow.
  for (; I + 6 <= Count; I += 4, Src += 12, Dst += 4) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src));
    const __m128i P01 = _mm_unpacklo_epi32(V, _mm_srli_si128(V, 3));
    const __m128i P23 = _mm_unpacklo_epi32(_mm_srli_si128(V, 6), _mm_srli_si128(V, 9));
    _mm_stream_si128(reinterpret_cast<__m128i*>(Dst), _mm_or_si128(_mm_unpacklo_epi64(P01, P23), Alpha));
  }
  _mm_sfence();
#endif
  for (; I + 4 <= Count; I += 4, Src += 12, Dst += 4) Convert4(Src, Dst);
  for (; I < Count; ++I, Src += 3, ++Dst) *Dst = Convert1(Src);
}

// 24-bit bitmaps (every mosaic) are converted row by row from their scan lines; the result is
// what the block copy gives: the same colours, alpha 255. Other formats go through the block
// copy from the bitmap's canvas.
void TBitmap32::AssignFromPlatformBitmap(TBitmap* B) {
  SetSize(B->GetWidth(), B->GetHeight());
  if (Empty()) return;
  const TPixelFormat Format = B->GetPixelFormat();
  if (Format == pf24bit) {
    // The source is read in rising addresses, from its last row up when its rows are stored
    // bottom-up: read backwards row by row, the memory is fetched half as fast.
    const Integer H = GetHeight();
    const bool BottomUp = H > 1 && B->GetScanLine(H - 1) < B->GetScanLine(0);
    for (Integer I = 0; I < H; ++I) {
      const Integer Y = BottomUp ? H - 1 - I : I;
      Convert24To32Row(static_cast<const Byte*>(B->GetScanLine(Y)), RowAddress(Y), GetWidth());
    }
  } else {
    TCanvas* Canvas = B->GetCanvas();
    Canvas->Lock();
    {
      auto Cleanup = ScopeExit([&] { Canvas->Unlock(); });
      BitBlt(GetSurfaceDC(), 0, 0, GetWidth(), GetHeight(), Canvas->GetHandle(), 0, 0, SRCCOPY);
    }
    if (Format != pf32bit) SetAlphaChannel(255);
  }
  if (B->GetTransparent()) {
    const TColor32 Key = Color32FromColor(B->GetTransparentColor()) & 0x00FFFFFF;
    TColor32* P = GetPixels();
    const std::size_t Count = static_cast<std::size_t>(GetWidth()) * static_cast<std::size_t>(GetHeight());
    for (std::size_t I = 0; I < Count; ++I)
      if ((P[I] & 0x00FFFFFF) == Key) P[I] = Key;
  }
  GetFont()->Assign(B->GetCanvas()->GetFont());
}

void TBitmap32::AssignScaled(TBitmap* B, Integer Width, Integer Height) {
  TBitmap32 Scaled;
  CopySettingsTo(&Scaled);
  const bool Sampled = B->GetPixelFormat() == pf24bit && !B->GetTransparent() && FDrawMode == dmOpaque &&
                       dynamic_cast<TNearestResampler*>(FResampler.get()) != nullptr && !B->Empty();
  if (!Sampled) {
    Assign(B);
    Scaled.SetSize(Width, Height);
    DrawInto(&Scaled, Scaled.BoundsRect());
    Assign(&Scaled);
    return;
  }
  Scaled.SetSize(Width, Height);
  if (!Scaled.Empty()) {
    const std::vector<Integer> Columns = NearestSourceIndices(0, B->GetWidth(), 0, Width, 0, Width);
    const std::vector<Integer> Rows = NearestSourceIndices(0, B->GetHeight(), 0, Height, 0, Height);
    for (Integer Y = 0; Y < Height; ++Y) {
      const auto* Source = static_cast<const Byte*>(B->GetScanLine(Rows[Y]));
      TColor32* Target = Scaled.RowAddress(Y);
      for (Integer X = 0; X < Width; ++X)
        Target[X] = Convert1(Source + 3 * static_cast<NativeInt>(Columns[X]));
    }
  }
  Scaled.GetFont()->Assign(B->GetCanvas()->GetFont());
  Assign(&Scaled);
}

void TBitmap32::DrawGraphic(TGraphic* Graphic, const TRect& Rect) {
  TCanvas Canvas;
  Canvas.SetHandle(GetSurfaceDC());
  Canvas.StretchDraw(Rect, Graphic);
  Canvas.SetHandle(nullptr);
}

// Drawn over the current pixels: a fresh surface is zero, one of unchanged size keeps its old
// pixels under the graphic's transparent parts.
void TBitmap32::AssignFromGraphic(TGraphic* Graphic) {
  SetSize(Graphic->Width(), Graphic->Height());
  if (Empty()) return;
  DrawGraphic(Graphic, BoundsRect());
  SetAlphaChannel(255);
}

// A picture without a graphic is an empty picture.
void TBitmap32::AssignFromPicture(TPicture* Picture) {
  TGraphic* Graphic = Picture->GetGraphic();
  if (Graphic == nullptr) {
    SetSize(0, 0);
  } else if (auto* Bitmap = dynamic_cast<TBitmap*>(Graphic)) {
    AssignFromPlatformBitmap(Bitmap);
  } else if (dynamic_cast<TIcon*>(Graphic) != nullptr || dynamic_cast<TMetafile*>(Graphic) != nullptr) {
    AssignWithTransparency(Graphic);
  } else {
    SetSize(Graphic->Width(), Graphic->Height());
    if (Empty()) return;
    DrawGraphic(Graphic, MakeRect(0, 0, Picture->GetWidth(), Picture->GetHeight()));
    SetAlphaChannel(255);
  }
}

void TBitmap32::AssignWithTransparency(TGraphic* Graphic) {
  SetSize(Graphic->Width(), Graphic->Height());
  if (Empty()) return;
  const TRect Rect = BoundsRect();
  TBitmap32 Red;
  Clear(0xFFFFFFFF);
  DrawGraphic(Graphic, Rect);
  Red.SetSize(GetWidth(), GetHeight());
  Red.Clear(0xFFFF0000);
  Red.DrawGraphic(Graphic, Rect);
  TColor32* P = GetPixels();
  const TColor32* Q = Red.GetPixels();
  const std::size_t Count = static_cast<std::size_t>(GetWidth()) * static_cast<std::size_t>(GetHeight());
  for (std::size_t I = 0; I < Count; ++I)
    P[I] = (P[I] & 0x00FFFFFF) | (((P[I] ^ Q[I]) & 0x00FFFFFF) == 0 ? 0xFF000000 : 0);
}

void TBitmap32::AssignTo(TPersistent* Dest) {
  if (auto* Picture = dynamic_cast<TPicture*>(Dest))
    CopyToPlatformBitmap(Picture->GetBitmap());
  else if (auto* Bitmap = dynamic_cast<TBitmap*>(Dest))
    CopyToPlatformBitmap(Bitmap);
  else if (auto* Board = dynamic_cast<TClipboard*>(Dest))
    CopyToClipboard(Board);
  else
    TCustomMap::AssignTo(Dest);
}

void TBitmap32::CopyToClipboard(TClipboard* Board) {
  TBitmap Copy;
  CopyToPlatformBitmap(&Copy);
  Board->Assign(&Copy);
}

void TBitmap32::CopyToPlatformBitmap(TBitmap* B) {
  B->SetHandleType(bmDIB);
  B->SetPixelFormat(pf32bit);
  B->GetCanvas()->GetFont()->Assign(GetFont());
  B->SetSize(GetWidth(), GetHeight());
  DrawOntoDC(B->GetCanvas()->GetHandle(), 0, 0);
}
