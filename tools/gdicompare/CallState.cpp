// The generated cases' state and object calls: saved states, clipping, transforms and mapping,
// modes, pens, brushes, fonts, regions, palettes, and queries of the state.
#include <cstring>

#include "CallRunner.h"
#include "Canvas.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/path/PathBracket.h"
#include "platform/gdi/text/Text.h"

namespace {

// Affine maps for the world transform: scales, turns, shears and mirrors.
const XFORM Forms[] = {
    {1, 0, 0, 1, 0, 0},
    {2, 0, 0, 2, 0, 0},
    {0.5f, 0, 0, 0.5f, 0, 0},
    {1.5f, 0, 0, 0.75f, 0, 0},
    {0.8660254f, 0.5f, -0.5f, 0.8660254f, 0, 0},
    {0.7071068f, -0.7071068f, 0.7071068f, 0.7071068f, 0, 0},
    {1, 0, 0.4f, 1, 0, 0},
    {1, 0.25f, 0, 1, 0, 0},
    {-1, 0, 0, 1, 256, 0},
    {1, 0, 0, -1, 0, 256},
    {0, 1, 1, 0, 0, 0},
    {3, 0, 0, 0.2f, 0, 0},
};

}  // namespace

void TCallRunner::SaveRestore() {
  static const Integer Levels[] = {-1, -1, -1, -2, 1, 2, 3, 0, -6};
  if (FRandom.Chance(55))
    Result(SaveDC(FDC));
  else
    Result(RestoreDC(FDC, FRandom.Pick(Levels)));
}

void TCallRunner::Clip() {
  switch (FRandom.Below(7)) {
    case 0: {
      const TRect R = Box();
      Result(IntersectClipRect(FDC, R.Left, R.Top, R.Right, R.Bottom));
      break;
    }
    case 1: {
      const TRect R = Box();
      Result(ExcludeClipRect(FDC, R.Left, R.Top, R.Right, R.Bottom));
      break;
    }
    case 2: {
      const Integer DX = FRandom.Between(-60, 60);
      Result(OffsetClipRgn(FDC, DX, FRandom.Between(-60, 60)));
      break;
    }
    case 3:
      Result(SelectClipRgn(FDC, FRandom.Chance(15) ? nullptr : AnyRegion()));
      break;
    case 4: {
      HRGN Rgn = FRandom.Chance(10) ? nullptr : AnyRegion();
      Result(ExtSelectClipRgn(FDC, Rgn, FRandom.Between(RGN_AND, RGN_COPY)));
      break;
    }
    case 5: {
      RECT R;
      Result(GetClipBox(FDC, &R));
      Result(R);
      break;
    }
    default:
      Result(SelectClipRgn(FDC, nullptr));
      break;
  }
}

void TCallRunner::Transform() {
  XFORM X = FRandom.Pick(Forms);
  X.eDx += static_cast<FLOAT>(FRandom.Between(-64, 128));
  X.eDy += static_cast<FLOAT>(FRandom.Between(-64, 128));
  switch (FRandom.Below(5)) {
    case 0:
      Result(SetGraphicsMode(FDC, FRandom.Chance(75) ? GM_ADVANCED : GM_COMPATIBLE));
      break;
    case 1:
    case 2:
      Result(SetGraphicsMode(FDC, GM_ADVANCED));
      Result(SetWorldTransform(FDC, &X));
      break;
    case 3:
      Result(ModifyWorldTransform(FDC, &X,
                                  static_cast<DWORD>(FRandom.Between(MWT_IDENTITY, MWT_RIGHTMULTIPLY))));
      break;
    default:
      Result(ModifyWorldTransform(FDC, nullptr, MWT_IDENTITY));
      Result(SetGraphicsMode(FDC, GM_COMPATIBLE));
      break;
  }
}

void TCallRunner::Mapping() {
  const Integer X = FRandom.Between(-64, 64), Y = FRandom.Between(-64, 64);
  POINT Old{-1, -1};
  switch (FRandom.Below(5)) {
    case 0:
      Result(SetMapMode(FDC, FRandom.Between(MM_TEXT, MM_ANISOTROPIC)));
      return;
    case 1:
      Result(SetWindowOrgEx(FDC, X, Y, &Old));
      break;
    case 2:
      Result(SetViewportOrgEx(FDC, X, Y, &Old));
      break;
    case 3:
      Result(OffsetWindowOrgEx(FDC, X, Y, &Old));
      break;
    default:
      Result(OffsetViewportOrgEx(FDC, X, Y, &Old));
      break;
  }
  Result(Old);
}

void TCallRunner::Modes() {
  static const UINT Aligns[] = {
      TA_LEFT | TA_TOP, TA_RIGHT | TA_BOTTOM,   TA_CENTER | TA_BASELINE, TA_LEFT | TA_BASELINE,
      TA_UPDATECP,      TA_UPDATECP | TA_RIGHT, TA_CENTER | TA_TOP,      TA_RTLREADING | TA_LEFT};
  static const FLOAT Limits[] = {0.5f, 1, 2, 4, 10, 25};
  switch (FRandom.Below(14)) {
    case 0:
      Result(SetROP2(FDC, FRandom.Between(R2_BLACK - 1, R2_WHITE + 1)));
      break;
    case 1:
      Result(SetBkMode(FDC, FRandom.Between(TRANSPARENT, OPAQUE)));
      break;
    case 2:
      Result(SetBkColor(FDC, Color()));
      break;
    case 3:
      Result(SetTextColor(FDC, Color()));
      break;
    case 4:
      Result(SetTextAlign(FDC, FRandom.Pick(Aligns)));
      break;
    case 5:
      Result(SetPolyFillMode(FDC, FRandom.Between(ALTERNATE, WINDING)));
      break;
    case 6:
      Result(SetStretchBltMode(FDC, FRandom.Between(BLACKONWHITE, HALFTONE)));
      break;
    case 7:
      Result(SetArcDirection(FDC, FRandom.Between(AD_COUNTERCLOCKWISE, AD_CLOCKWISE)));
      break;
    case 8: {
      FLOAT Old = -1;
      Result(SetMiterLimit(FDC, FRandom.Pick(Limits), &Old));
      Result(static_cast<Int64>(Old * 1000));
      break;
    }
    case 9: {
      POINT Old{-1, -1};
      const Integer X = FRandom.Between(-8, 15);
      Result(SetBrushOrgEx(FDC, X, FRandom.Between(-8, 15), &Old));
      Result(Old);
      break;
    }
    case 10:
      Result(SetTextCharacterExtra(FDC, FRandom.Between(-2, 6)));
      break;
    case 11: {
      const Integer Extra = FRandom.Between(0, 24);
      Result(SetTextJustification(FDC, Extra, FRandom.Between(0, 3)));
      break;
    }
    case 12:
      Result(SetDCPenColor(FDC, Color()));
      break;
    default:
      Result(SetDCBrushColor(FDC, Color()));
      break;
  }
}

void TCallRunner::MakePen() {
  static const Integer Widths[] = {0, 1, 1, 2, 3, 4, 6, 9, 14, 24, 40};
  static const UINT Caps[] = {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT};
  static const UINT Joins[] = {PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_MITER};
  static const UINT CosmeticStyles[] = {PS_SOLID,      PS_DASH,      PS_DOT,      PS_DASHDOT,
                                        PS_DASHDOTDOT, PS_ALTERNATE, PS_USERSTYLE};
  HPEN Pen = nullptr;
  switch (FRandom.Below(4)) {
    case 0: {
      const Integer Style = FRandom.Between(PS_SOLID, PS_INSIDEFRAME);
      const Integer Width = FRandom.Pick(Widths);
      Pen = CreatePen(Style, Width, Color());
      break;
    }
    case 1: {
      LOGPEN L;
      L.lopnStyle = static_cast<UINT>(FRandom.Between(PS_SOLID, PS_INSIDEFRAME));
      L.lopnWidth = {FRandom.Pick(Widths), 0};
      L.lopnColor = Color();
      Pen = CreatePenIndirect(&L);
      break;
    }
    case 2: {
      // Geometric: any dash style with caps and joins, a solid, hatched or hollow brush.
      static const UINT BrushStyles[] = {BS_SOLID, BS_SOLID, BS_HATCHED, BS_NULL};
      DWORD Style = PS_GEOMETRIC | static_cast<UINT>(FRandom.Between(PS_SOLID, PS_USERSTYLE));
      Style |= FRandom.Pick(Caps);
      Style |= FRandom.Pick(Joins);
      LOGBRUSH B;
      B.lbStyle = FRandom.Pick(BrushStyles);
      B.lbColor = Color();
      B.lbHatch = static_cast<ULONG_PTR>(FRandom.Between(HS_HORIZONTAL, HS_DIAGCROSS));
      DWORD Entries[6];
      DWORD Count = 0;
      if ((Style & PS_STYLE_MASK) == PS_USERSTYLE) {
        Count = static_cast<DWORD>(FRandom.Between(1, 6));
        for (DWORD I = 0; I < Count; ++I) Entries[I] = static_cast<DWORD>(FRandom.Between(1, 16));
      }
      const DWORD Width = static_cast<DWORD>(FRandom.Between(1, 30));
      Pen = ExtCreatePen(Style, Width, &B, Count, Count ? Entries : nullptr);
      break;
    }
    default: {
      const DWORD Style = PS_COSMETIC | FRandom.Pick(CosmeticStyles);
      LOGBRUSH B;
      B.lbColor = Color();
      DWORD Entries[4];
      DWORD Count = 0;
      if (Style == PS_USERSTYLE) {
        Count = static_cast<DWORD>(FRandom.Between(2, 4));
        for (DWORD I = 0; I < Count; ++I) Entries[I] = static_cast<DWORD>(FRandom.Between(1, 9));
      }
      Pen = ExtCreatePen(Style, 1, &B, Count, Count ? Entries : nullptr);
      break;
    }
  }
  Keep(FPens, Pen);
  if (Pen && FRandom.Chance(75)) Select(Pen);
}

void TCallRunner::MakeBrush() {
  const TSources& S = Sources();
  HBRUSH Brush = nullptr;
  switch (FRandom.Below(6)) {
    case 0:
      Brush = CreateSolidBrush(Color());
      break;
    case 1: {
      const Integer Hatch = FRandom.Between(HS_HORIZONTAL, HS_DIAGCROSS);
      Brush = CreateHatchBrush(Hatch, Color());
      break;
    }
    case 2:
      Brush = CreatePatternBrush(FRandom.Chance(50) ? S.PatternMono : S.PatternSection);
      break;
    case 3:
      Brush = CreateDibPatternBrush(FRandom.Chance(60) ? S.PatternSection : S.PatternMonoDib);
      break;
    default: {
      static const UINT Styles[] = {BS_SOLID, BS_NULL, BS_HATCHED};
      LOGBRUSH B;
      B.lbStyle = FRandom.Pick(Styles);
      B.lbColor = Color();
      B.lbHatch = static_cast<ULONG_PTR>(FRandom.Between(HS_HORIZONTAL, HS_DIAGCROSS));
      Brush = CreateBrushIndirect(&B);
      break;
    }
  }
  Keep(FBrushes, Brush);
  if (Brush && FRandom.Chance(75)) Select(Brush);
}

void TCallRunner::MakeFont() {
  static const char* const Faces[] = {"Arial",  "Times New Roman", "Courier New",
                                      "Tahoma", "Liberation Sans", "DejaVu Sans",
                                      "",       "No Such Face"};
  static const LONG Heights[] = {-8, -11, -13, -16, -20, -28, -40, 12, 18, 30, 0};
  static const LONG Escapements[] = {0, 0, 0, 450, 900, 1800, 2700, -300, 3150};
  static const LONG Weights[] = {FW_DONTCARE, FW_NORMAL, FW_BOLD, FW_HEAVY, FW_LIGHT};
  static const BYTE Qualities[] = {DEFAULT_QUALITY, NONANTIALIASED_QUALITY, ANTIALIASED_QUALITY,
                                   CLEARTYPE_QUALITY};
  static const BYTE CharSets[] = {DEFAULT_CHARSET, ANSI_CHARSET, ANSI_CHARSET, SYMBOL_CHARSET,
                                  RUSSIAN_CHARSET};
  LOGFONTA F;
  F.lfHeight = FRandom.Pick(Heights);
  F.lfWidth = FRandom.Chance(15) ? FRandom.Between(3, 20) : 0;
  F.lfEscapement = F.lfOrientation = FRandom.Pick(Escapements);
  F.lfWeight = FRandom.Pick(Weights);
  F.lfItalic = FRandom.Chance(25);
  F.lfUnderline = FRandom.Chance(10);
  F.lfStrikeOut = FRandom.Chance(10);
  F.lfCharSet = FRandom.Pick(CharSets);
  F.lfQuality = FRandom.Pick(Qualities);
  F.lfFaceName = FRandom.Pick(Faces);
  HFONT Font = nullptr;
  switch (FRandom.Below(3)) {
    case 0:
      Font = CreateFontIndirectA(&F);
      break;
    case 1: {
      const LOGFONTW W = LogFontToW(F);
      Font = CreateFontIndirectW(&W);
      break;
    }
    default:
      Font = CreateFontA(F.lfHeight, F.lfWidth, F.lfEscapement, F.lfOrientation, F.lfWeight, F.lfItalic,
                         F.lfUnderline, F.lfStrikeOut, F.lfCharSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         F.lfQuality, DEFAULT_PITCH | FF_DONTCARE, F.lfFaceName.c_str());
      break;
  }
  Keep(FFonts, Font);
  if (Font && FRandom.Chance(80)) Select(Font);
}

void TCallRunner::MakeRegion() {
  const TRect R = RegionBox();
  HRGN Rgn = nullptr;
  switch (FRandom.Below(6)) {
    case 0:
      Rgn = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
      break;
    case 1:
      Rgn = CreateEllipticRgn(R.Left, R.Top, R.Right, R.Bottom);
      break;
    case 2: {
      const Integer W = FRandom.Between(0, 80);
      Rgn = CreateRoundRectRgn(R.Left, R.Top, R.Right, R.Bottom, W, FRandom.Between(0, 80));
      break;
    }
    case 3: {
      std::vector<POINT> P;
      const Integer N = FRandom.Between(3, 10);
      for (Integer I = 0; I < N; ++I) {
        const Integer X = FRandom.Between(-60, 320);
        P.push_back({X, FRandom.Between(-60, 320)});
      }
      Rgn = CreatePolygonRgn(P.data(), N, FRandom.Between(ALTERNATE, WINDING));
      break;
    }
    case 4: {
      std::vector<POINT> P;
      Integer Counts[3];
      const Integer Polys = FRandom.Between(1, 3);
      for (Integer K = 0; K < Polys; ++K) {
        Counts[K] = FRandom.Between(3, 6);
        for (Integer I = 0; I < Counts[K]; ++I) {
          const Integer X = FRandom.Between(-40, 300);
          P.push_back({X, FRandom.Between(-40, 300)});
        }
      }
      Rgn = CreatePolyPolygonRgn(P.data(), Counts, Polys, FRandom.Between(ALTERNATE, WINDING));
      break;
    }
    default: {
      Rgn = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
      const TRect E = RegionBox();
      HRGN Other = CreateEllipticRgn(E.Left, E.Top, E.Right, E.Bottom);
      Result(CombineRgn(Rgn, Rgn, Other, FRandom.Between(RGN_AND, RGN_COPY)));
      DeleteObject(Other);
      break;
    }
  }
  if (Rgn) {
    RECT Box;
    Result(GetRgnBox(Rgn, &Box));
    Result(Box);
  }
  Keep(FRegions, Rgn);
}

void TCallRunner::SelectMade() {
  std::vector<HGDIOBJ>* Lists[] = {&FPens, &FBrushes, &FFonts};
  std::vector<HGDIOBJ>& List = *FRandom.Pick(Lists);
  if (List.empty()) return Result(-1);
  Select(List[static_cast<std::size_t>(FRandom.Below(static_cast<Integer>(List.size())))]);
}

void TCallRunner::SelectStock() {
  static const Integer Stock[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH,    DKGRAY_BRUSH,     BLACK_BRUSH,
                                  NULL_BRUSH,  WHITE_PEN,    BLACK_PEN,     NULL_PEN,         DC_BRUSH,
                                  DC_PEN,      SYSTEM_FONT,  ANSI_VAR_FONT, DEFAULT_GUI_FONT, OEM_FIXED_FONT};
  HGDIOBJ O = GetStockObject(FRandom.Pick(Stock));
  if (!O) return Result(-1);
  Select(O);
}

void TCallRunner::Delete() {
  // Selected objects too: their deletion waits for the DC to let go of them.
  std::vector<HGDIOBJ>* Lists[] = {&FPens, &FBrushes, &FFonts, &FRegions};
  std::vector<HGDIOBJ>& List = *FRandom.Pick(Lists);
  if (List.empty()) return Result(-1);
  const auto At = List.begin() + FRandom.Below(static_cast<Integer>(List.size()));
  Result(DeleteObject(*At));
  List.erase(At);
}

void TCallRunner::Palette() {
  if (FRandom.Chance(70)) {
    Result(SelectPalette(FDC, Sources().Halftone, FRandom.Chance(50)) != nullptr);
    FPaletteSelected = true;
  } else {
    Result(SelectPalette(FDC, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE) != nullptr);
  }
  Result(RealizePalette(FDC));
}

void TCallRunner::Queries() {
  switch (FRandom.Below(6)) {
    case 0: {
      POINT P{-1, -1};
      Result(GetCurrentPositionEx(FDC, &P));
      Result(P);
      break;
    }
    case 1: {
      const Integer X = FRandom.Between(-4, CanvasSide + 4);
      Result(GetPixel(FDC, X, FRandom.Between(-4, CanvasSide + 4)));
      break;
    }
    case 2: {
      SIZE S{-1, -1};
      Result(GetTextExtentPoint32W(FDC, u"Mosaic tile", 11, &S));
      Result(S.cx), Result(S.cy);
      break;
    }
    case 3: {
      // The points of a closed path (none: -1), without changing it.
      const Integer N = GetPath(FDC, nullptr, nullptr, 0);
      Result(N);
      if (N > 0 && N < 100000) {
        std::vector<POINT> P(static_cast<std::size_t>(N));
        std::vector<Byte> T(static_cast<std::size_t>(N));
        Result(GetPath(FDC, P.data(), T.data(), N));
        for (Integer I = 0; I < N; ++I)
          Result(P[static_cast<std::size_t>(I)]), Result(T[static_cast<std::size_t>(I)]);
      }
      break;
    }
    case 4: {
      XFORM X;
      Result(GetWorldTransform(FDC, &X));
      for (const FLOAT V : {X.eM11, X.eM12, X.eM21, X.eM22, X.eDx, X.eDy}) {
        std::uint32_t Bits;
        std::memcpy(&Bits, &V, 4);
        Result(Bits);
      }
      break;
    }
    default: {
      RECT R;
      Result(GetClipBox(FDC, &R));
      Result(R);
      break;
    }
  }
}
