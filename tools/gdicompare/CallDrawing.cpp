// The drawing calls of the generated cases: lines and shapes, fills, pixels, blits and DIBs,
// gradients and blends, text, frame controls and paths.
#include <cstring>
#include <string>

#include "CallRunner.h"
#include "Canvas.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/frames/FrameControls.h"
#include "platform/gdi/path/PathBracket.h"
#include "platform/gdi/text/Text.h"

namespace {

const char* const NarrowTexts[] = {
    "Tile 42",   "Hello, world",       "Mosa\xC3\xAFque", "x",         "", "WWW iii ...",
    "Tab\there", "two\nlines of text", "&Prefix && more", "0123456789"};
const char16_t* const WideTexts[] = {u"Gr\u00FC\u00DFe",
                                     u"\u05E9\u05DC\u05D5\u05DD world",
                                     u"\u65E5\u672C\u8A9E",
                                     u"\u0645\u0631\u062D\u0628\u0627",
                                     u"A",
                                     u"",
                                     u"Caf\u00E9 au lait",
                                     u"line one\r\nline two"};

}  // namespace

void TCallRunner::Lines() {
  switch (FRandom.Below(6)) {
    case 0: {
      const POINT P = Point();
      POINT Old{-1, -1};
      Result(MoveToEx(FDC, P.X, P.Y, &Old));
      Result(Old);
      break;
    }
    case 1: {
      const POINT P = Point();
      Result(LineTo(FDC, P.X, P.Y));
      break;
    }
    case 2: {
      const std::vector<POINT> P = Points(FRandom.Between(0, 12));
      Result(Polyline(FDC, P.data(), static_cast<Integer>(P.size())));
      break;
    }
    case 3: {
      const std::vector<POINT> P = Points(FRandom.Between(1, 8));
      Result(PolylineTo(FDC, P.data(), static_cast<DWORD>(P.size())));
      break;
    }
    case 4: {
      DWORD Counts[4];
      const DWORD Polys = static_cast<DWORD>(FRandom.Between(1, 4));
      std::vector<POINT> P;
      for (DWORD I = 0; I < Polys; ++I) {
        Counts[I] = static_cast<DWORD>(FRandom.Between(1, 6));
        for (const POINT& Q : Points(static_cast<Integer>(Counts[I]))) P.push_back(Q);
      }
      Result(PolyPolyline(FDC, P.data(), Counts, Polys));
      break;
    }
    default: {
      const POINT Start = Point();
      Result(MoveToEx(FDC, Start.X, Start.Y, nullptr));
      for (const POINT& P : Points(FRandom.Between(2, 5))) Result(LineTo(FDC, P.X, P.Y));
      break;
    }
  }
}

void TCallRunner::Curves() {
  if (FRandom.Chance(55)) {
    // 1 + 3n points, now and then a count that is not.
    const Integer Count = FRandom.Chance(8) ? FRandom.Between(2, 6) : 1 + 3 * FRandom.Between(1, 4);
    const std::vector<POINT> P = Points(Count);
    Result(PolyBezier(FDC, P.data(), static_cast<DWORD>(P.size())));
  } else {
    const Integer Count = FRandom.Chance(8) ? FRandom.Between(1, 5) : 3 * FRandom.Between(1, 3);
    const std::vector<POINT> P = Points(Count);
    Result(PolyBezierTo(FDC, P.data(), static_cast<DWORD>(P.size())));
  }
}

void TCallRunner::Arcs() {
  const TRect R = Box();
  const POINT S = Point(), E = Point();
  switch (FRandom.Below(4)) {
    case 0:
      Result(Arc(FDC, R.Left, R.Top, R.Right, R.Bottom, S.X, S.Y, E.X, E.Y));
      break;
    case 1:
      Result(ArcTo(FDC, R.Left, R.Top, R.Right, R.Bottom, S.X, S.Y, E.X, E.Y));
      break;
    case 2:
      Result(Chord(FDC, R.Left, R.Top, R.Right, R.Bottom, S.X, S.Y, E.X, E.Y));
      break;
    default:
      Result(Pie(FDC, R.Left, R.Top, R.Right, R.Bottom, S.X, S.Y, E.X, E.Y));
      break;
  }
}

void TCallRunner::Shapes() {
  const TRect R = Box();
  switch (FRandom.Below(3)) {
    case 0:
      Result(Ellipse(FDC, R.Left, R.Top, R.Right, R.Bottom));
      break;
    case 1:
      Result(Rectangle(FDC, R.Left, R.Top, R.Right, R.Bottom));
      break;
    default: {
      const Integer W = FRandom.Between(0, 90);
      Result(RoundRect(FDC, R.Left, R.Top, R.Right, R.Bottom, W, FRandom.Between(0, 90)));
      break;
    }
  }
}

void TCallRunner::Polygons() {
  if (FRandom.Chance(60)) {
    const std::vector<POINT> P = Points(FRandom.Between(0, 12));
    Result(Polygon(FDC, P.data(), static_cast<Integer>(P.size())));
  } else {
    Integer Counts[4];
    const Integer Polys = FRandom.Between(1, 4);
    std::vector<POINT> P;
    for (Integer I = 0; I < Polys; ++I) {
      Counts[I] = FRandom.Between(2, 7);
      for (const POINT& Q : Points(Counts[I])) P.push_back(Q);
    }
    Result(PolyPolygon(FDC, P.data(), Counts, Polys));
  }
}

void TCallRunner::RectFills() {
  const TRect R = Box();
  switch (FRandom.Below(4)) {
    case 0:
      Result(FillRect(FDC, &R, AnyBrush(true)));
      break;
    case 1:
      Result(FrameRect(FDC, &R, AnyBrush(true)));
      break;
    case 2:
      Result(InvertRect(FDC, &R));
      break;
    default:
      Result(DrawFocusRect(FDC, &R));
      break;
  }
}

void TCallRunner::RegionFills() {
  HRGN Rgn = AnyRegion();
  switch (FRandom.Below(4)) {
    case 0:
      Result(FillRgn(FDC, Rgn, AnyBrush(true)));
      break;
    case 1:
      Result(PaintRgn(FDC, Rgn));
      break;
    case 2:
      Result(InvertRgn(FDC, Rgn));
      break;
    default: {
      HBRUSH Brush = AnyBrush(true);
      const Integer W = FRandom.Between(0, 6);
      Result(FrameRgn(FDC, Rgn, Brush, W, FRandom.Between(1, 6)));
      break;
    }
  }
}

void TCallRunner::Pixels() {
  const Integer Count = FRandom.Between(1, 24);
  const bool V = FRandom.Chance(40);
  for (Integer I = 0; I < Count; ++I) {
    const Integer X = FRandom.Between(-4, CanvasSide + 4), Y = FRandom.Between(-4, CanvasSide + 4);
    const COLORREF C = Color();
    Result(V ? SetPixelV(FDC, X, Y, C) : static_cast<Int64>(SetPixel(FDC, X, Y, C)));
  }
}

void TCallRunner::FloodFills() {
  // The target's own colours, so that surface fills find something to fill.
  static const COLORREF Targets[] = {0xFFFFFF, 0xF0E8E0, 0x000000};
  const Integer X = FRandom.Between(-2, CanvasSide + 2), Y = FRandom.Between(-2, CanvasSide + 2);
  const COLORREF C = FRandom.Chance(60) ? FRandom.Pick(Targets) : Color();
  if (FRandom.Chance(40))
    Result(FloodFill(FDC, X, Y, C));
  else
    Result(ExtFloodFill(FDC, X, Y, C, FRandom.Chance(50) ? FLOODFILLSURFACE : FLOODFILLBORDER));
}

void TCallRunner::PatBlts() {
  static const DWORD Rops[] = {PATCOPY, PATINVERT, PATPAINT, DSTINVERT, BLACKNESS, WHITENESS, SRCCOPY};
  const TRect R = Box();
  const DWORD Rop = FRandom.Chance(15) ? static_cast<DWORD>(FRandom.Below(256)) << 16 : FRandom.Pick(Rops);
  Result(PatBlt(FDC, R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top, Rop));
}

void TCallRunner::Blits() {
  const POINT P = Point();
  const Integer W = FRandom.Between(-40, 120), H = FRandom.Between(-40, 120);
  HDC Src = Source();
  const Integer XS = FRandom.Between(-10, 50), YS = FRandom.Between(-10, 50);
  Result(BitBlt(FDC, P.X, P.Y, W, H, Src, XS, YS, Rop3()));
}

void TCallRunner::Stretches() {
  const TRect R = Box();
  HDC Src = Source();
  const Integer XS = FRandom.Between(-10, 40), YS = FRandom.Between(-10, 30);
  const Integer WS = FRandom.Between(-30, 60), HS = FRandom.Between(-30, 50);
  Result(StretchBlt(FDC, R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top, Src, XS, YS, WS, HS, Rop3()));
}

void TCallRunner::MaskBlts() {
  const POINT P = Point();
  const Integer W = FRandom.Between(1, 90), H = FRandom.Between(1, 90);
  HDC Src = Source();
  const Integer XS = FRandom.Between(-5, 40), YS = FRandom.Between(-5, 30);
  HBITMAP Mask = FRandom.Chance(85) ? Sources().Mask : nullptr;
  const Integer XM = FRandom.Between(-5, 40), YM = FRandom.Between(-5, 40);
  const DWORD Fore = Rop3();
  Result(MaskBlt(FDC, P.X, P.Y, W, H, Src, XS, YS, Mask, XM, YM, MAKEROP4(Fore, Rop3())));
}

void TCallRunner::Dibs() {
  const TSources& S = Sources();
  const TSourceDib& D = S.Dibs[static_cast<std::size_t>(FRandom.Below(static_cast<Integer>(S.Dibs.size())))];
  const Integer DibW = D.Info.bmiHeader.biWidth, DibH = D.Height();
  const TRect R = Box();
  const Integer XS = FRandom.Between(-3, DibW), YS = FRandom.Between(-3, DibH);
  const Integer WS = FRandom.Between(-DibW, DibW + 3), HS = FRandom.Between(-DibH, DibH + 3);
  switch (FRandom.Below(3)) {
    case 0:
      Result(StretchDIBits(FDC, R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top, XS, YS, WS, HS,
                           D.Bits.data(), &D.Info, D.Usage, Rop3()));
      break;
    case 1: {
      // The bits hold Lines scan lines: never more than the DIB has.
      const UINT Start = static_cast<UINT>(FRandom.Between(0, DibH));
      const UINT Lines = static_cast<UINT>(FRandom.Between(0, DibH));
      const DWORD W = static_cast<DWORD>(FRandom.Between(0, DibW + 4)),
                  H = static_cast<DWORD>(FRandom.Between(0, DibH + 4));
      Result(
          SetDIBitsToDevice(FDC, R.Left, R.Top, W, H, XS, YS, Start, Lines, D.Bits.data(), &D.Info, D.Usage));
      break;
    }
    default: {
      const UINT Flags = FRandom.Chance(40) ? DDF_HALFTONE : 0;
      const Integer WD = FRandom.Chance(15) ? -1 : R.Right - R.Left;
      const Integer XS0 = FRandom.Between(0, DibW - 1), YS0 = FRandom.Between(0, DibH - 1);
      const Integer WS0 = FRandom.Between(1, DibW - XS0), HS0 = FRandom.Between(1, DibH - YS0);
      Result(DrawDibDraw(S.DrawDib, FDC, R.Left, R.Top, WD, R.Bottom - R.Top, &D.Info.bmiHeader,
                         D.Bits.data(), XS0, YS0, WS0, HS0, Flags));
      break;
    }
  }
}

void TCallRunner::Gradients() {
  TRIVERTEX V[6];
  const Integer N = FRandom.Between(2, 6);
  for (Integer I = 0; I < N; ++I) {
    const POINT P = FRandom.Chance(85)
                        ? POINT{FRandom.Between(-30, CanvasSide + 30), FRandom.Between(-30, CanvasSide + 30)}
                        : Point();
    V[I].x = P.X, V[I].y = P.Y;
    V[I].Red = static_cast<COLOR16>(FRandom.Below(0x10000));
    V[I].Green = static_cast<COLOR16>(FRandom.Below(0x10000));
    V[I].Blue = static_cast<COLOR16>(FRandom.Below(0x10000));
    V[I].Alpha = static_cast<COLOR16>(FRandom.Below(0x10000));
  }
  // Now and then an index past the vertices, which fails the call.
  const auto Index = [&] { return static_cast<ULONG>(FRandom.Chance(3) ? N : FRandom.Below(N)); };
  const ULONG Meshes = static_cast<ULONG>(FRandom.Between(1, 3));
  if (FRandom.Chance(50)) {
    GRADIENT_RECT M[3];
    for (ULONG I = 0; I < Meshes; ++I) M[I].UpperLeft = Index(), M[I].LowerRight = Index();
    const ULONG Mode = FRandom.Chance(50) ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V;
    Result(GradientFill(FDC, V, static_cast<ULONG>(N), M, Meshes, Mode));
  } else {
    GRADIENT_TRIANGLE M[3];
    for (ULONG I = 0; I < Meshes; ++I) M[I].Vertex1 = Index(), M[I].Vertex2 = Index(), M[I].Vertex3 = Index();
    Result(GradientFill(FDC, V, static_cast<ULONG>(N), M, Meshes, GRADIENT_FILL_TRIANGLE));
  }
}

void TCallRunner::Blends() {
  const TRect R = Box();
  HDC Src = Source();
  const Integer XS = FRandom.Between(-2, 30), YS = FRandom.Between(-2, 20);
  const Integer WS = FRandom.Between(0, 30), HS = FRandom.Between(0, 24);
  if (FRandom.Chance(60)) {
    static const Byte Alphas[] = {255, 255, 200, 128, 40, 0};
    BLENDFUNCTION B;
    B.SourceConstantAlpha = FRandom.Pick(Alphas);
    B.AlphaFormat = FRandom.Chance(60) ? AC_SRC_ALPHA : 0;
    Result(AlphaBlend(FDC, R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top, Src, XS, YS, WS, HS, B));
  } else {
    const std::vector<COLORREF>& Keys = Sources().Keys;
    const COLORREF Key = Keys[static_cast<std::size_t>(FRandom.Below(static_cast<Integer>(Keys.size())))];
    Result(TransparentBlt(FDC, R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top, Src, XS, YS, WS, HS, Key));
  }
}

void TCallRunner::TextOutCall() {
  const POINT P = FRandom.Chance(85)
                      ? POINT{FRandom.Between(-20, CanvasSide), FRandom.Between(-20, CanvasSide)}
                      : Point();
  if (FRandom.Chance(50)) {
    const std::string T = FRandom.Pick(NarrowTexts);
    Result(TextOutA(FDC, P.X, P.Y, T.c_str(), static_cast<Integer>(T.size())));
  } else {
    const std::u16string T = FRandom.Pick(WideTexts);
    Result(TextOutW(FDC, P.X, P.Y, T.c_str(), static_cast<Integer>(T.size())));
  }
}

void TCallRunner::Text() {
  const POINT P = FRandom.Chance(85)
                      ? POINT{FRandom.Between(-20, CanvasSide), FRandom.Between(-20, CanvasSide)}
                      : Point();
  switch (FRandom.Below(6)) {
    case 0:
    case 1:
      TextOutCall();
      break;
    case 2:
    case 3: {
      static const UINT Options[] = {0,       ETO_OPAQUE,    ETO_CLIPPED, ETO_OPAQUE | ETO_CLIPPED,
                                     ETO_PDY, ETO_RTLREADING};
      UINT O = FRandom.Pick(Options);
      if (FRandom.Chance(3)) O |= ETO_GLYPH_INDEX;
      const TRect Area = Box();
      const bool WithRect = FRandom.Chance(60);
      const bool WithDx = FRandom.Chance(45);
      const bool IsWide = FRandom.Chance(50);
      const std::string A = FRandom.Pick(NarrowTexts);
      const std::u16string W = FRandom.Pick(WideTexts);
      const std::size_t Count = IsWide ? W.size() : A.size();
      // Advances for each unit; with ETO_PDY a pair (x, y) each.
      std::vector<Integer> Dx(Count * 2 + 1);
      for (Integer& D : Dx) D = FRandom.Between(-2, 22);
      const Integer* DxArg = WithDx ? Dx.data() : nullptr;
      const RECT* RectArg = WithRect ? &Area : nullptr;
      if (IsWide)
        Result(ExtTextOutW(FDC, P.X, P.Y, O, RectArg, W.c_str(), static_cast<UINT>(Count), DxArg));
      else
        Result(ExtTextOutA(FDC, P.X, P.Y, O, RectArg, A.c_str(), static_cast<UINT>(Count), DxArg));
      break;
    }
    case 4: {
      static const UINT Formats[] = {DT_LEFT | DT_TOP | DT_SINGLELINE,
                                     DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                                     DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP,
                                     DT_WORDBREAK,
                                     DT_WORDBREAK | DT_CENTER | DT_EXPANDTABS,
                                     DT_END_ELLIPSIS | DT_SINGLELINE,
                                     DT_PATH_ELLIPSIS | DT_NOPREFIX,
                                     DT_CALCRECT | DT_WORDBREAK,
                                     DT_HIDEPREFIX | DT_EXTERNALLEADING,
                                     DT_RTLREADING | DT_RIGHT};
      TRect R = Box();
      const UINT Format = FRandom.Pick(Formats);
      if (FRandom.Chance(50)) {
        const std::string T = FRandom.Pick(NarrowTexts);
        Result(
            DrawTextA(FDC, T.c_str(), FRandom.Chance(50) ? -1 : static_cast<Integer>(T.size()), &R, Format));
      } else {
        std::u16string T = FRandom.Pick(WideTexts);
        DRAWTEXTPARAMS Params;
        Params.iLeftMargin = FRandom.Between(0, 6);
        Params.iRightMargin = FRandom.Between(0, 6);
        Params.iTabLength = FRandom.Between(0, 4);
        if (FRandom.Chance(50)) {
          Result(DrawTextW(FDC, T.c_str(), static_cast<Integer>(T.size()), &R, Format));
        } else {
          T.resize(T.size() + 4, u'\0');
          Result(DrawTextExW(FDC, T.data(), static_cast<Integer>(T.size() - 4), &R, Format | DT_MODIFYSTRING,
                             &Params));
          Result(Params.uiLengthDrawn);
        }
      }
      Result(R);
      break;
    }
    default: {
      const std::string T = FRandom.Pick(NarrowTexts);
      Integer Tabs[2] = {FRandom.Between(-40, 60), FRandom.Between(10, 90)};
      const Integer TabCount = FRandom.Between(0, 2);
      const Integer Origin = FRandom.Between(-20, 40);
      Result(
          TabbedTextOutA(FDC, P.X, P.Y, T.c_str(), static_cast<Integer>(T.size()), TabCount, Tabs, Origin));
      break;
    }
  }
}

void TCallRunner::Controls() {
  TRect R = Box();
  switch (FRandom.Below(2)) {
    case 0: {
      static const UINT Edges[] = {EDGE_RAISED, EDGE_SUNKEN,     EDGE_ETCHED,
                                   EDGE_BUMP,   BDR_RAISEDOUTER, BDR_SUNKENINNER};
      const UINT Edge = FRandom.Pick(Edges);
      const UINT Flags = static_cast<UINT>(FRandom.Below(0x10000)) &
                         (BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST | BF_FLAT | BF_MONO);
      Result(DrawEdge(FDC, &R, Edge, Flags));
      break;
    }
    default: {
      static const UINT States[] = {0,         DFCS_PUSHED, DFCS_CHECKED,   DFCS_INACTIVE,
                                    DFCS_FLAT, DFCS_MONO,   DFCS_ADJUSTRECT};
      const UINT Type = static_cast<UINT>(FRandom.Between(DFC_CAPTION, DFC_POPUPMENU));
      // One draw a statement: the order of the operands of | is the compiler's.
      UINT State = static_cast<UINT>(FRandom.Below(6));
      State |= FRandom.Pick(States);
      if (FRandom.Chance(30)) State |= DFCS_BUTTONPUSH;
      Result(DrawFrameControl(FDC, &R, Type, State));
      break;
    }
  }
  Result(R);
}

void TCallRunner::Figure() {
  switch (FRandom.Below(8)) {
    case 0:
    case 1:
      Lines();
      break;
    case 2:
      Curves();
      break;
    case 3:
      Arcs();
      break;
    case 4:
      Shapes();
      break;
    case 5:
      Polygons();
      break;
    case 6:
      TextOutCall();
      break;
    default:
      Result(CloseFigure(FDC));
      break;
  }
}

void TCallRunner::PathBracket() {
  Result(BeginPath(FDC));
  const Integer Figures = FRandom.Between(1, 5);
  for (Integer I = 0; I < Figures; ++I) Figure();
  if (FRandom.Chance(92)) Result(EndPath(FDC));
  switch (FRandom.Below(12)) {
    case 0:
    case 1:
      Result(StrokePath(FDC));
      break;
    case 2:
    case 3:
      Result(FillPath(FDC));
      break;
    case 4:
    case 5:
      Result(StrokeAndFillPath(FDC));
      break;
    case 6:
      Result(WidenPath(FDC));
      Result(FRandom.Chance(50) ? FillPath(FDC) : StrokePath(FDC));
      break;
    case 7:
      Result(FlattenPath(FDC));
      Result(StrokeAndFillPath(FDC));
      break;
    case 8:
    case 9:
      Result(SelectClipPath(FDC, FRandom.Between(RGN_AND, RGN_COPY)));
      break;
    case 10:
      Result(AbortPath(FDC));
      break;
    default:
      // Left as it is: a later call meets the path.
      break;
  }
}

void TCallRunner::PathCall() {
  switch (FRandom.Below(10)) {
    case 0:
      Result(BeginPath(FDC));
      break;
    case 1:
      Result(EndPath(FDC));
      break;
    case 2:
      Result(AbortPath(FDC));
      break;
    case 3:
      Result(CloseFigure(FDC));
      break;
    case 4:
      Result(StrokePath(FDC));
      break;
    case 5:
      Result(FillPath(FDC));
      break;
    case 6:
      Result(StrokeAndFillPath(FDC));
      break;
    case 7:
      Result(WidenPath(FDC));
      break;
    case 8:
      Result(FlattenPath(FDC));
      break;
    default:
      Result(SelectClipPath(FDC, FRandom.Between(RGN_AND, RGN_COPY)));
      break;
  }
}
