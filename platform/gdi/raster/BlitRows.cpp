#include "platform/gdi/raster/BlitRows.h"

#include "platform/gdi/objects/Dib.h"

TColorSide ColorSideOf(HDC DC) {
  TColorSide Side;
  Side.S = &DC->Surface();
  const HBITMAP B = DC->IsMemoryDC() ? DC->State.Bitmap : nullptr;
  Side.Mono = B && !B->IsDibSection && B->Surface.Bpp == 1;
  Side.Text = ResolveColor(DC, DC->State.TextColor);
  Side.Bk = ResolveColor(DC, DC->State.BkColor);
  return Side;
}

TPatternRows::TPatternRows(HDC DC) : FBrush(DC, DC->State.Brush, R2_COPYPEN) {}

void TPatternRows::Fill(Integer Y, Integer X0, Integer N, DWORD* Out, Byte* Skip) const {
  FBrush.PatternPixels(Y, X0, N, Out, AnySkip() ? Skip : nullptr);
}
