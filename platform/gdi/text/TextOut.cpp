// Text output: TextOut, ExtTextOut, TabbedTextOut and DrawText over one drawing routine.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/base/PolygonScan.h"
#include "platform/gdi/dc/DcInternals.h"
#include "platform/gdi/dc/GdiDevice.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/text/TextInternals.h"
#include "platform/system/Strings.h"

namespace {

struct TOutOptions {
  UINT Align = TA_LEFT | TA_TOP;
  UINT Options = 0;
  const RECT* Rect = nullptr;
  const Integer* Dx = nullptr;  // per character, pixels; null: the DC's spacing
  const Integer* Dy = nullptr;  // per character with ETO_PDY
  bool Visual = false;          // glyphs in display order already: neither ordered nor shaped
};

// With TA_UPDATECP the current position moves past the text (left or right aligned).
void MovePastText(HDC DC, UINT Align, TPoint Ref, Integer Width, double DX, double DY) {
  if (!(Align & TA_UPDATECP) || (Align & TA_CENTER) == TA_CENTER) return;
  const Integer Sign = (Align & TA_CENTER) == TA_RIGHT ? -1 : 1;
  DC->State.CurPos = TPoint{LogicalCoord(Int64{Ref.X} + RoundCoord(Sign * Width * DX)),
                            LogicalCoord(Int64{Ref.Y} + RoundCoord(Sign * Width * DY))};
}

// The one drawing routine behind every text output call; Drawn receives the advance width.
bool DrawChars(HDC DC, Integer X, Integer Y, const char32_t* Chars, std::size_t Count, const TOutOptions& O,
               Integer* Drawn = nullptr) {
  HFONT Font;
  TFontFace* Face;
  if (!DcFace(DC, Font, Face)) return false;
  const TEXTMETRICW& M = Face->Metrics();

  thread_local TTextScratch<std::vector<Integer>> Adv;
  thread_local TTextScratch<TShapedLine> Shaped;
  const TScratchCall Call(Adv, Shaped);
  // A record's advances, scaled by a large transform, can add up past the coordinate range.
  Int64 Total = 0;
  // A line of millions of characters has its advances made in pieces its load hears of; where the
  // playback must end, it is not drawn.
  Adv.clear();
  Adv.reserve(Count);
  const bool Made =
      ForEachTextPiece(TTextPhase::Cleared, Count, ClearedEntryCost, [&](std::size_t From, std::size_t To) {
        if (!O.Dx) {
          Adv.resize(To);
          return;
        }
        Adv.insert(Adv.end(), O.Dx + From, O.Dx + To);
        for (std::size_t I = From; I < To; ++I) Total += O.Dx[I];
      });
  if (!Made) return true;
  // The reading order is right to left by the call's option or by the DC's text alignment (as
  // LibreOffice's metafiles set it).
  const bool Rtl = (O.Options & ETO_RTLREADING) != 0 || (O.Align & TA_RTLREADING) != 0;
  const bool Complex = NeedsShaping(Chars, Count, false);
  const bool Shape = !O.Visual && (Complex || (Rtl && NeedsShaping(Chars, Count, true)));
  bool ShapedOnce = false;
  // The writer's advances are taken as they are; without them the line is measured.
  if (!O.Dx && Shape && Complex && DC->State.TextCharExtra == 0 && DC->State.BreakCount == 0) {
    // Measured as it is shaped to be drawn: one shaping serves both. A line shaped only for its
    // reading order keeps the face's advances, as DcAdvances measures it.
    ShapeLine(*Face, Chars, Count, Rtl, Adv.data(), false, Shaped);
    ShapedOnce = true;
    for (std::size_t I = 0; I < Count; ++I) Total += Adv[I];
  } else if (!O.Dx) {
    Total = DcAdvances(DC, *Face, Chars, Count, Adv.data(), Rtl);  // shaped where the text is
  }
  // The writer's advances, or the measured ones, are each cluster's.
  if (Shape && !ShapedOnce) ShapeLine(*Face, Chars, Count, Rtl, Adv.data(), true, Shaped);
  const Integer Width = LogicalCoord(Total);
  if (Drawn) *Drawn = Width;

  const bool UpdateCp = (O.Align & TA_UPDATECP) != 0;
  const TPoint Ref = UpdateCp ? DC->State.CurPos : TPoint{X, Y};
  const double DX = Face->DirX(), DY = Face->DirY();
  const double NX = -DY, NY = DX;
  const Integer HOff = (O.Align & TA_CENTER) == TA_CENTER  ? Width / 2
                       : (O.Align & TA_CENTER) == TA_RIGHT ? Width
                                                           : 0;
  const Integer VOff = (O.Align & TA_BASELINE) == TA_BASELINE ? 0
                       : (O.Align & TA_BASELINE) == TA_BOTTOM ? -M.tmDescent
                                                              : M.tmAscent;
  // The pen's start on the baseline, in logical and then surface coordinates.
  const double LX = Ref.X - HOff * DX + VOff * NX, LY = Ref.Y - HOff * DY + VOff * NY;
  TTextOutput Run;
  if (DC->HasTransform()) {
    DC->ToSurfaceF(LX, LY, Run.OriginX, Run.OriginY);
  } else {
    const TPoint Off = DC->Offset();
    Run.OriginX = LX + Off.X, Run.OriginY = LY + Off.Y;
  }
  Run.X = X, Run.Y = Y;
  Run.Chars = Chars, Run.Count = Count;
  Run.Align = O.Align, Run.Options = O.Options, Run.Rect = O.Rect;
  Run.Advances = Adv.data(), Run.Dy = O.Dy, Run.Width = Width;
  Run.Font = Font, Run.Face = Face;
  Run.DirX = DX, Run.DirY = DY;
  Run.Shaped = Shape ? &Shaped : nullptr;
  DC->TopDevice().Text(DC, Run);
  MovePastText(DC, O.Align, Ref, Width, DX, DY);
  return true;
}

}  // namespace

namespace {

// Glyph numbers (ETO_GLYPH_INDEX), one a unit, as the glyphs of the DC's face in display order.
// They belong to the font the logical font names: false when the face realised for it is another
// font, whose glyphs of those numbers are other letters, and on a recording, which keeps
// characters.
bool GlyphText(HDC DC, const char16_t* Glyphs, UINT Count, TCodeText& Out) {
  HFONT Font;
  TFontFace* Face;
  if (!DcFace(DC, Font, Face) || !SameText(Face->Family(), Utf16ToUtf8(Font->Log.lfFaceName)) ||
      DC->TopDevice().Layer() == TGdiDevice::TLayer::Recording)
    return false;
  Out.Chars.resize(Count);
  Out.Starts.resize(Count + 1);
  for (UINT I = 0; I < Count; ++I)
    Out.Chars[I] = GlyphKey(Glyphs[I]), Out.Starts[I] = static_cast<Integer>(I);
  Out.Starts[Count] = static_cast<Integer>(Count);
  return true;
}

template <class TChar>
BOOL ExtTextOutT(HDC DC, Integer X, Integer Y, UINT Options, const RECT* Rect, const TChar* Text, UINT Count,
                 const Integer* Dx) {
  if (!IsDeviceContext(DC)) return FALSE;
  if (!Text && Count > 0) return FALSE;
  thread_local TTextScratch<TCodeText> T;
  thread_local TTextScratch<std::vector<Integer>> CharDx, CharDy;
  const TScratchCall Call(T, CharDx, CharDy);
  TOutOptions O;
  if (!(Options & ETO_GLYPH_INDEX)) {
    DecodeText(Text, static_cast<Integer>(Count), T);
  } else if constexpr (std::is_same_v<TChar, char16_t>) {
    if (!GlyphText(DC, Text, Count, T)) return FALSE;
    O.Visual = true;
  } else {
    return FALSE;  // 8-bit text holds characters only
  }
  O.Align = DC->State.TextAlign;
  O.Options = Options;
  O.Rect = Rect;
  if (Dx) {
    // Per-unit entries summed into their characters.
    const Integer Step = (Options & ETO_PDY) ? 2 : 1;
    CharDx.clear();
    CharDy.clear();
    CharDx.reserve(T.Size());
    CharDy.reserve(Step == 2 ? T.Size() : 0);
    const bool Summed = ForEachTextPiece(TTextPhase::Cleared, T.Size(), Step * ClearedEntryCost,
                                         [&](std::size_t From, std::size_t To) {
                                           CharDx.resize(To);
                                           if (Step == 2) CharDy.resize(To);
                                           for (std::size_t I = From; I < To; ++I)
                                             for (Integer U = T.Starts[I]; U < T.Starts[I + 1]; ++U) {
                                               CharDx[I] += Dx[U * Step];
                                               if (Step == 2) CharDy[I] += Dx[U * Step + 1];
                                             }
                                         });
    if (!Summed) return TRUE;  // the playback ends here
    O.Dx = CharDx.data();
    if (Step == 2) O.Dy = CharDy.data();
  }
  return DrawChars(DC, X, Y, T.Chars.data(), T.Size(), O) ? TRUE : FALSE;
}

template <class TChar>
BOOL TextOutT(HDC DC, Integer X, Integer Y, const TChar* Text, Integer Count) {
  if (Count < 0) return FALSE;
  return ExtTextOutT(DC, X, Y, 0, nullptr, Text, static_cast<UINT>(Count), nullptr);
}

// Tab stops of TabbedTextOut: Next(X) is the first stop right of X (all relative to the origin).
struct TTabStops {
  Integer Count;
  const Integer* Stops;
  Integer Default;
  Integer Next(Integer X) const {
    if (Count == 1 && Stops && std::abs(Stops[0]) > 0) {
      const Integer D = std::abs(Stops[0]);
      return (X >= 0 ? X / D + 1 : -((-X) / D)) * D;
    }
    if (Count > 1 && Stops) {
      for (Integer I = 0; I < Count; ++I)
        if (std::abs(Stops[I]) > X) return std::abs(Stops[I]);
    }
    return (X >= 0 ? X / Default + 1 : -((-X) / Default)) * Default;
  }
};

// Advances with tabs jumping to their stops; X0 is the text's start relative to the tab origin.
template <class TChar>
bool TabbedAdvances(HDC DC, const TChar* Text, Integer Count, Integer TabCount, const Integer* TabStops,
                    Integer X0, TCodeText& T, std::vector<Integer>& Adv, Integer& Width) {
  HFONT Font;
  TFontFace* Face;
  if (!DcFace(DC, Font, Face) || (!Text && Count > 0)) return false;
  DecodeText(Text, Count, T);
  Adv.resize(T.Size());
  DcAdvances(DC, *Face, T.Chars.data(), T.Size(), Adv.data());
  const TTabStops Tabs{TabCount, TabStops, std::max(1, 8 * Face->Metrics().tmAveCharWidth)};
  Integer X = X0;
  for (std::size_t I = 0; I < T.Size(); ++I) {
    if (T.Chars[I] == U'\t') Adv[I] = Tabs.Next(X) - X;
    X += Adv[I];
  }
  Width = X - X0;
  return true;
}

template <class TChar>
LONG TabbedTextOutT(HDC DC, Integer X, Integer Y, const TChar* Text, Integer Count, Integer TabCount,
                    const Integer* TabStops, Integer TabOrigin) {
  thread_local TTextScratch<TCodeText> T;
  thread_local TTextScratch<std::vector<Integer>> Adv;
  const TScratchCall Call(T, Adv);
  Integer Width = 0;
  const Integer Start = ((DC && (DC->State.TextAlign & TA_UPDATECP)) ? DC->State.CurPos.X : X) - TabOrigin;
  if (!TabbedAdvances(DC, Text, Count, TabCount, TabStops, Start, T, Adv, Width)) return 0;
  TOutOptions O;
  O.Align = DC->State.TextAlign;
  O.Dx = Adv.data();
  if (!DrawChars(DC, X, Y, T.Chars.data(), T.Size(), O)) return 0;
  HFONT Font;
  TFontFace* Face;
  DcFace(DC, Font, Face);
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(Width), static_cast<WORD>(Face->Metrics().tmHeight)));
}

template <class TChar>
DWORD TabbedExtentT(HDC DC, const TChar* Text, Integer Count, Integer TabCount, const Integer* TabStops) {
  thread_local TTextScratch<TCodeText> T;
  thread_local TTextScratch<std::vector<Integer>> Adv;
  const TScratchCall Call(T, Adv);
  Integer Width = 0;
  if (!TabbedAdvances(DC, Text, Count, TabCount, TabStops, 0, T, Adv, Width)) return 0;
  HFONT Font;
  TFontFace* Face;
  DcFace(DC, Font, Face);
  return MAKELONG(static_cast<WORD>(Width), static_cast<WORD>(Face->Metrics().tmHeight));
}

// DrawText on UTF-16 text; Shown receives the shortened text of DT_MODIFYSTRING.
Integer DrawTextCore(HDC DC, std::u16string_view Text, RECT* Rect, UINT Format, DRAWTEXTPARAMS* Params,
                     std::u16string* Shown) {
  HFONT Font;
  TFontFace* Face;
  if (!Rect || !DcFace(DC, Font, Face)) return 0;
  const TEXTMETRICW& M = Face->Metrics();
  const TTextLayoutMetrics LM{M.tmHeight, M.tmExternalLeading, M.tmAveCharWidth,
                              M.tmAscent + Face->UnderlineOffset()};
  TCodeText Scratch;
  // A line read right to left is measured, ordered and shaped as it is drawn: the line shaped to
  // measure it is the one drawn and the one its prefix underline is placed by (ShapeLine keeps
  // the last line it shaped).
  const bool Rtl = (Format & DT_RTLREADING) != 0;
  const TTextMeasure Measure = [&](std::u16string_view S) {
    DecodeText(S, Scratch);
    return DcAdvances(DC, *Face, Scratch.Chars.data(), Scratch.Size(), nullptr, Rtl);
  };
  // The prefix underline of a line read right to left goes under the cell its character is drawn
  // in.
  const TTextPlace RtlPlace = [&](std::u16string_view S, std::size_t Index) {
    DecodeText(S, Scratch);
    thread_local TTextScratch<std::vector<Integer>> Adv;
    thread_local TTextScratch<TShapedLine> Shaped;
    const TScratchCall Call(Adv, Shaped);
    Adv.resize(Scratch.Size());
    if (NeedsShaping(Scratch.Chars.data(), Scratch.Size(), false) && DC->State.TextCharExtra == 0 &&
        DC->State.BreakCount == 0) {
      ShapeLine(*Face, Scratch.Chars.data(), Scratch.Size(), true, Adv.data(), false, Shaped);
    } else {
      DcAdvances(DC, *Face, Scratch.Chars.data(), Scratch.Size(), Adv.data(), true);
      ShapeLine(*Face, Scratch.Chars.data(), Scratch.Size(), true, Adv.data(), true, Shaped);
    }
    const auto Char =
        std::upper_bound(Scratch.Starts.begin(), Scratch.Starts.end(), static_cast<Integer>(Index)) -
        Scratch.Starts.begin() - 1;
    return Char >= 0 && static_cast<std::size_t>(Char) < Shaped.Cells.size()
               ? static_cast<Integer>(std::lround(Shaped.Cells[static_cast<std::size_t>(Char)]))
               : 0;
  };
  const TTextLayout L = LayoutDrawText(Text, *Rect, Format, LM, Measure, Params, &RtlPlace);
  if (Params) Params->uiLengthDrawn = L.LengthDrawn;
  if (Shown && L.Modified) *Shown = L.ModifiedText;
  if (Format & DT_CALCRECT) {
    *Rect = L.Rect;
    return L.Result;
  }
  TOutOptions O;
  O.Align = TA_LEFT | TA_TOP;
  O.Options = ((Format & DT_NOCLIP) ? 0 : ETO_CLIPPED) | ((Format & DT_RTLREADING) ? ETO_RTLREADING : 0);
  O.Rect = Rect;
  for (const TTextRun& R : L.Runs) {
    DecodeText(R.Text, Scratch);
    DrawChars(DC, R.X, R.Y, Scratch.Chars.data(), Scratch.Size(), O);
  }
  if (!L.Underlines.empty()) {
    // The prefix underlines are fills in the text colour through the DC's devices, which a
    // recording DC records.
    const HBRUSH Line = CreateSolidBrush(DC->State.TextColor);
    const TRect Clip = (Format & DT_NOCLIP) ? NoTextClip : NormalizedTextRect(TRect(*Rect));
    for (const TTextUnderline& U : L.Underlines) {
      const TRect R = IntersectTextRects(TRect{U.X0, U.Y, U.X1, U.Y + 1}, Clip);
      const RECT Part{R.Left, R.Top, R.Right, R.Bottom};
      FillRect(DC, &Part, Line);
    }
    DeleteObject(Line);
  }
  return L.Result;
}

std::u16string_view View(const char16_t* Text, Integer Count) {
  if (!Text) return {};
  if (Count < 0) return std::u16string_view(Text);
  return std::u16string_view(Text, static_cast<std::size_t>(Count));
}

}  // namespace

BOOL TextOutA(HDC DC, Integer X, Integer Y, const char* Text, Integer Count) {
  return TextOutT(DC, X, Y, Text, Count);
}
BOOL TextOutW(HDC DC, Integer X, Integer Y, const char16_t* Text, Integer Count) {
  return TextOutT(DC, X, Y, Text, Count);
}
BOOL ExtTextOutA(HDC DC, Integer X, Integer Y, UINT Options, const RECT* Rect, const char* Text, UINT Count,
                 const Integer* Dx) {
  return ExtTextOutT(DC, X, Y, Options, Rect, Text, Count, Dx);
}
BOOL ExtTextOutW(HDC DC, Integer X, Integer Y, UINT Options, const RECT* Rect, const char16_t* Text,
                 UINT Count, const Integer* Dx) {
  return ExtTextOutT(DC, X, Y, Options, Rect, Text, Count, Dx);
}

LONG TabbedTextOutA(HDC DC, Integer X, Integer Y, const char* Text, Integer Count, Integer TabCount,
                    const Integer* TabStops, Integer TabOrigin) {
  return TabbedTextOutT(DC, X, Y, Text, Count, TabCount, TabStops, TabOrigin);
}
LONG TabbedTextOutW(HDC DC, Integer X, Integer Y, const char16_t* Text, Integer Count, Integer TabCount,
                    const Integer* TabStops, Integer TabOrigin) {
  return TabbedTextOutT(DC, X, Y, Text, Count, TabCount, TabStops, TabOrigin);
}
DWORD GetTabbedTextExtentA(HDC DC, const char* Text, Integer Count, Integer TabCount,
                           const Integer* TabStops) {
  return TabbedExtentT(DC, Text, Count, TabCount, TabStops);
}
DWORD GetTabbedTextExtentW(HDC DC, const char16_t* Text, Integer Count, Integer TabCount,
                           const Integer* TabStops) {
  return TabbedExtentT(DC, Text, Count, TabCount, TabStops);
}

Integer DrawTextW(HDC DC, const char16_t* Text, Integer Count, RECT* Rect, UINT Format) {
  return DrawTextCore(DC, View(Text, Count), Rect, Format, nullptr, nullptr);
}
Integer DrawTextA(HDC DC, const char* Text, Integer Count, RECT* Rect, UINT Format) {
  if (!Text) return 0;
  const std::string_view S =
      Count < 0 ? std::string_view(Text) : std::string_view(Text, static_cast<std::size_t>(Count));
  return DrawTextCore(DC, Utf8ToUtf16(S), Rect, Format, nullptr, nullptr);
}

Integer DrawTextExW(HDC DC, char16_t* Text, Integer Count, RECT* Rect, UINT Format, DRAWTEXTPARAMS* Params) {
  const std::u16string_view S = View(Text, Count);
  std::u16string Shown;
  const Integer R = DrawTextCore(DC, S, Rect, Format, Params, (Format & DT_MODIFYSTRING) ? &Shown : nullptr);
  if (!Shown.empty()) {
    const std::size_t N = std::min(Shown.size(), S.size());
    std::copy(Shown.begin(), Shown.begin() + static_cast<std::ptrdiff_t>(N), Text);
    if (N < S.size()) Text[N] = 0;
  }
  return R;
}

Integer DrawTextExA(HDC DC, char* Text, Integer Count, RECT* Rect, UINT Format, DRAWTEXTPARAMS* Params) {
  if (!Text) return 0;
  const std::string_view S =
      Count < 0 ? std::string_view(Text) : std::string_view(Text, static_cast<std::size_t>(Count));
  std::u16string Shown;
  const Integer R =
      DrawTextCore(DC, Utf8ToUtf16(S), Rect, Format, Params, (Format & DT_MODIFYSTRING) ? &Shown : nullptr);
  if (!Shown.empty()) {
    std::string Out = Utf16ToUtf8(Shown);
    std::size_t N = std::min(Out.size(), S.size());
    while (N > 0 && N < Out.size() && (static_cast<unsigned char>(Out[N]) & 0xC0) == 0x80)
      --N;  // whole characters
    std::memcpy(Text, Out.data(), N);
    if (N < S.size()) Text[N] = 0;
  }
  return R;
}
