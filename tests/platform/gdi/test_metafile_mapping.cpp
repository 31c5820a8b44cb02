// Metafiles in scaled units: pen widths and font heights are logical sizes, mapped to pixels as
// the points are, so that a drawing in twips or 0.01 mm draws as it does in pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "MetafileBuilders.h"
#include "TextMetafiles.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/objects/GdiObjects.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace metafile_mapping {
namespace {

constexpr Integer Side = 100;

HENHMETAFILE Read(const std::vector<Byte>& Bytes) {
  if (HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data())) return M;
  return SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
}

// Plays the bytes onto a white canvas of their picture's size.
void PlayOnto(const std::vector<Byte>& Bytes, TTestCanvas& C) {
  HENHMETAFILE M = Read(Bytes);
  ASSERT_NE(M, nullptr);
  const RECT Dest{0, 0, C.Width, C.Height};
  EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
  DeleteEnhMetaFile(M);
}

bool Ink(const TTestCanvas& C, Integer X, Integer Y) {
  return C.At(X, Y) != 0xFFFFFFu;
}

// A unit system of a file: its records, and how many of its units make a pixel (y counting up
// where negative).
struct TUnits {
  const char* Name;
  std::function<void(TEmf&)> Set;
  double PerPixelX, PerPixelY;
};

const TUnits Pixels{"pixels", [](TEmf&) {}, 1, 1};
const TUnits Twips{"twips", [](TEmf& E) { E.Add(EMR_SETMAPMODE, {MM_TWIPS}); }, 15, -15};
const TUnits Hundredths{"0.01 mm", [](TEmf& E) { E.Add(EMR_SETMAPMODE, {MM_HIMETRIC}); }, 2540 / 96.0,
                        -2540 / 96.0};
const TUnits Tenfold{"a window ten times the viewport",
                     [](TEmf& E) {
                       E.Add(EMR_SETMAPMODE, {MM_ANISOTROPIC});
                       E.Add(EMR_SETWINDOWEXTEX, {1000, 1000}).Add(EMR_SETVIEWPORTEXTEX, {100, 100});
                     },
                     10, 10};
const TUnits WorldTimesThree{"a world transform of three",
                             [](TEmf& E) {
                               E.Add(EMR_SETWORLDTRANSFORM, {FloatField(3), 0, 0, FloatField(3), 0, 0});
                             },
                             1 / 3.0, 1 / 3.0};

DWORD X(const TUnits& U, Integer Px) {
  return Field(static_cast<Integer>(std::lround(Px * U.PerPixelX)));
}
DWORD Y(const TUnits& U, Integer Px) {
  return Field(static_cast<Integer>(std::lround(Px * U.PerPixelY)));
}

std::vector<DWORD> OldPen(DWORD Style, Integer Width) {
  return {1, Style, Field(Width), 0, 0};
}
std::vector<DWORD> ExtPen(DWORD Style, Integer Width, DWORD Brush = BS_SOLID) {
  return {1, 0, 0, 0, 0, Style, Field(Width), Brush, 0, 0, 0};
}

// Rows of ink crossing column X.
Integer ThicknessAt(const TTestCanvas& C, Integer X) {
  Integer N = 0;
  for (Integer Y = 0; Y < C.Height; ++Y) N += Ink(C, X, Y);
  return N;
}

TEST(MetafileMapping, PenWidthsAreLogicalUnitsMappedToPixels) {
  struct TCase {
    const TUnits& Units;
    DWORD Type;  // of the pen record
    std::vector<DWORD> Pen;
    Integer Thickness;  // pixels across the line
  };
  const TCase Cases[] = {
      {Pixels, EMR_CREATEPEN, OldPen(PS_SOLID, 5), 5},
      {Twips, EMR_CREATEPEN, OldPen(PS_SOLID, 150), 10},
      {Twips, EMR_CREATEPEN, OldPen(PS_SOLID, 7), 1},  // half a pixel draws one
      {Twips, EMR_CREATEPEN, OldPen(PS_SOLID, 0), 1},
      {Hundredths, EMR_CREATEPEN, OldPen(PS_SOLID, 265), 10},
      {Hundredths, EMR_EXTCREATEPEN, ExtPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 53), 2},
      {Tenfold, EMR_CREATEPEN, OldPen(PS_SOLID, 50), 5},
      {WorldTimesThree, EMR_CREATEPEN, OldPen(PS_SOLID, 4), 12},
      {WorldTimesThree, EMR_CREATEPEN, OldPen(PS_SOLID, 1), 3},
      {WorldTimesThree, EMR_EXTCREATEPEN, ExtPen(PS_GEOMETRIC, 2), 6},
      {WorldTimesThree, EMR_EXTCREATEPEN, ExtPen(PS_COSMETIC, 1), 1},
      {Pixels, EMR_EXTCREATEPEN, ExtPen(PS_GEOMETRIC, 5, BS_NULL), 0},  // no brush, no line
  };
  for (const TCase& Case : Cases) {
    const TUnits& U = Case.Units;
    SCOPED_TRACE(std::string(U.Name) + ", case " + std::to_string(&Case - Cases));
    TEmf E;
    E.Picture(Side);
    U.Set(E);
    E.Add(Case.Type, Case.Pen).Add(EMR_SELECTOBJECT, {1});
    E.Add(EMR_MOVETOEX, {X(U, 12), Y(U, 48)}).Add(EMR_LINETO, {X(U, 84), Y(U, 48)});
    TTestCanvas C(Side, Side);
    PlayOnto(E.Bytes(), C);
    EXPECT_EQ(ThicknessAt(C, Side / 2), Case.Thickness) << C.Picture();
  }
}

// A line of a pen 8 pixels wide from (20, 20) to (60, 20) in twips, and how far its ink reaches
// left of the start along the line and a row off its edge.
TEST(MetafileMapping, PenRecordsKeepTheirEndCaps) {
  struct TCase {
    const char* Name;
    std::function<std::vector<Byte>()> Make;
    Integer LeftOnLine, LeftOnEdge;  // first inked column of row 20, of row 17
  };
  const auto Emf = [](DWORD Type, std::vector<DWORD> Pen) {
    TEmf E;
    E.Picture(Side);
    Twips.Set(E);
    E.Add(Type, std::move(Pen)).Add(EMR_SELECTOBJECT, {1});
    E.Add(EMR_MOVETOEX, {X(Twips, 20), Y(Twips, 20)}).Add(EMR_LINETO, {X(Twips, 60), Y(Twips, 20)});
    return E.Bytes();
  };
  const auto Wmf = [](Integer Style) {
    TWmf W;
    W.Record(0x020C, {Side * 15, Side * 15});  // window extent, in twips of the picture
    W.Record(0x02FA, {Style, 120, 0, 0, 0});   // pen: style, width, colour
    W.Record(0x012D, {0});                     // selected
    W.Record(0x0214, {20 * 15, 20 * 15});      // move to
    W.Record(0x0213, {20 * 15, 60 * 15});      // line to
    return W.Bytes();
  };
  const TCase Cases[] = {
      {"EMF extended pen, flat",
       [&] { return Emf(EMR_EXTCREATEPEN, ExtPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 120)); }, 20, 20},
      {"EMF extended pen, square",
       [&] { return Emf(EMR_EXTCREATEPEN, ExtPen(PS_GEOMETRIC | PS_ENDCAP_SQUARE, 120)); }, 16, 16},
      {"EMF extended pen, round", [&] { return Emf(EMR_EXTCREATEPEN, ExtPen(PS_GEOMETRIC, 120)); }, 16, 18},
      {"EMF old pen, flat in its style", [&] { return Emf(EMR_CREATEPEN, OldPen(PS_ENDCAP_FLAT, 120)); }, 20,
       20},
      {"EMF old pen, round", [&] { return Emf(EMR_CREATEPEN, OldPen(PS_SOLID, 120)); }, 16, 18},
      {"WMF pen, flat in its style", [&] { return Wmf(PS_ENDCAP_FLAT); }, 20, 20},
      {"WMF pen, square in its style", [&] { return Wmf(PS_ENDCAP_SQUARE); }, 16, 16},
      {"WMF pen, round", [&] { return Wmf(PS_SOLID); }, 16, 18},
  };
  const auto FirstInk = [](const TTestCanvas& C, Integer Row) {
    for (Integer X = 0; X < C.Width; ++X)
      if (Ink(C, X, Row)) return X;
    return -1;
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTestCanvas C(Side, Side);
    PlayOnto(Case.Make(), C);
    EXPECT_EQ(ThicknessAt(C, 40), 8) << C.Picture();
    EXPECT_EQ(FirstInk(C, 20), Case.LeftOnLine) << C.Picture();
    EXPECT_EQ(FirstInk(C, 17), Case.LeftOnEdge) << C.Picture();
  }
}

// A corner of a pen 8 pixels wide turning from right to down at (60, 20), in twips: what its
// join puts at the outer corner, 3 pixels right and 3 or 2 above the vertex.
TEST(MetafileMapping, JoinsFollowThePenAndTheMiterLimit) {
  struct TCase {
    const char* Name;
    DWORD Join;
    std::vector<DWORD> Limit;  // a miter limit record's field, if any
    bool AtCorner, NearCorner;
  };
  const TCase Cases[] = {
      {"miter", PS_JOIN_MITER, {}, true, true},
      {"bevel", PS_JOIN_BEVEL, {}, false, false},
      {"round", PS_JOIN_ROUND, {}, false, true},
      {"miter past a limit of 1", PS_JOIN_MITER, {1}, false, false},
      {"miter within a limit of 2", PS_JOIN_MITER, {2}, true, true},
      {"miter past a limit of 1 written as a float", PS_JOIN_MITER, {FloatField(1)}, false, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TEmf E;
    E.Picture(Side);
    Twips.Set(E);
    if (!Case.Limit.empty()) E.Add(EMR_SETMITERLIMIT, Case.Limit);
    E.Add(EMR_EXTCREATEPEN, ExtPen(PS_GEOMETRIC | PS_ENDCAP_FLAT | Case.Join, 120))
        .Add(EMR_SELECTOBJECT, {1});
    E.Add(EMR_POLYLINE, {0, 0, 0, 0, 3, X(Twips, 20), Y(Twips, 20), X(Twips, 60), Y(Twips, 20), X(Twips, 60),
                         Y(Twips, 60)});
    TTestCanvas C(Side, Side);
    PlayOnto(E.Bytes(), C);
    EXPECT_EQ(Ink(C, 63, 17), Case.AtCorner) << C.Picture();
    EXPECT_EQ(Ink(C, 63, 18), Case.NearCorner) << C.Picture();
  }
}

// Dashed pens in twips along row 20 from 10 to 90 pixels, 4 pixels wide: an extended pen's user
// style is in logical units, as its width is; an old pen's record keeps CreatePen's rule that wide
// dashed pens draw solid, whatever caps its style gives. The picture's frame maps a twip to a
// little more than a fifteenth of a pixel: a dash may take a pixel more.
TEST(MetafileMapping, DashedPenRecordsMapTheirDashes) {
  struct TCase {
    const char* Name;
    bool Wmf;
    std::vector<DWORD> Pen;  // an EMF pen record's fields after its type
    DWORD Type;
    std::size_t Dashes;
    Integer Length;  // of each dash but a last one cut short
  };
  const TCase Cases[] = {
      {"EMF user style of 10 px",
       false,
       {1, 0, 0, 0, 0, PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 60, BS_SOLID, 0, 0, 2, 150, 150},
       EMR_EXTCREATEPEN,
       4,
       10},
      {"EMF dashes of a width of 4",
       false,
       {1, 0, 0, 0, 0, PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 60, BS_SOLID, 0, 0, 0},
       EMR_EXTCREATEPEN,
       5,
       12},
      {"EMF old pen", false, OldPen(PS_DASH | PS_ENDCAP_FLAT, 60), EMR_CREATEPEN, 1, 80},
      {"WMF pen", true, {}, 0, 1, 80},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::vector<Byte> Bytes;
    if (Case.Wmf) {
      TWmf W;
      W.Record(0x020C, {Side * 15, Side * 15});
      W.Record(0x02FA, {PS_DASH | PS_ENDCAP_FLAT, 60, 0, 0, 0});
      W.Record(0x012D, {0});
      W.Record(0x0214, {20 * 15, 10 * 15});
      W.Record(0x0213, {20 * 15, 90 * 15});
      Bytes = W.Bytes();
    } else {
      TEmf E;
      E.Picture(Side);
      Twips.Set(E);
      E.Add(Case.Type, Case.Pen).Add(EMR_SELECTOBJECT, {1});
      E.Add(EMR_MOVETOEX, {X(Twips, 10), Y(Twips, 20)}).Add(EMR_LINETO, {X(Twips, 90), Y(Twips, 20)});
      Bytes = E.Bytes();
    }
    TTestCanvas C(Side, Side);
    PlayOnto(Bytes, C);
    std::vector<Integer> Runs;
    for (Integer X = 0; X < Side; ++X)
      if (Ink(C, X, 20)) {
        if (X == 0 || !Ink(C, X - 1, 20)) Runs.push_back(0);
        ++Runs.back();
      }
    ASSERT_EQ(Runs.size(), Case.Dashes) << C.Picture();
    const std::size_t Whole = Runs.size() == 1 ? 1 : Runs.size() - 1;
    for (std::size_t I = 0; I < Whole; ++I) {
      EXPECT_GE(Runs[I], Case.Length) << I;
      EXPECT_LE(Runs[I], Case.Length + 1) << I;
    }
    EXPECT_EQ(ThicknessAt(C, 14), 4) << C.Picture();
  }
}

using namespace text_metafiles;

// Rows holding ink.
Integer InkRows(const TTestCanvas& C) {
  Integer N = 0;
  for (Integer Y = 0; Y < C.Height; ++Y) {
    bool Any = false;
    for (Integer X = 0; X < C.Width && !Any; ++X) Any = Ink(C, X, Y);
    N += Any;
  }
  return N;
}

// "H" at (10, 10) in an Arial font of Height units, in an enhanced metafile of the given units.
std::vector<Byte> TitleEmf(const TUnits& U, Integer Height) {
  TEmf E;
  E.Picture(2 * Side, Side);
  U.Set(E);
  std::vector<DWORD> Font{1, Field(Height), 0, 0, 0, 400, 0, 0};
  const std::u16string Face = u"Arial";
  for (std::size_t I = 0; I < 32; I += 2)
    Font.push_back((I < Face.size() ? Face[I] : 0) | (DWORD(I + 1 < Face.size() ? Face[I + 1] : 0) << 16));
  E.Add(EMR_EXTCREATEFONTINDIRECTW, Font).Add(EMR_SELECTOBJECT, {1}).Add(EMR_SETBKMODE, {TRANSPARENT});
  // Bounds, graphics mode, scales; reference point, count, string offset, options, rectangle,
  // advances offset; the string.
  E.Add(EMR_EXTTEXTOUTW,
        {0, 0, 0, 0, 1, FloatField(1), FloatField(1), X(U, 10), Y(U, 10), 1, 76, 0, 0, 0, 0, 0, 0, 'H'});
  return E.Bytes();
}

// The same in an old-style metafile whose window is Scale units a pixel.
std::vector<Byte> TitleWmf(Integer Scale, Integer Height) {
  TWmf W;
  W.Record(WmfSetWindowExt, {Side * Scale, 2 * Side * Scale});
  W.Record(WmfSetBkMode, {1});
  WmfFont(W, Height);
  W.Record(WmfSelectObject, {0});
  WmfText(W, 10 * Scale, 10 * Scale, "H");
  return W.Bytes();
}

// A title's capital is as tall in any units as in pixels: 36 points, and one inch.
TEST(MetafileMapping, TitlesKeepTheirSizeInAnyUnits) {
  struct TCase {
    const char* Name;
    std::function<std::vector<Byte>()> Make, Reference;
  };
  const TCase Cases[] = {
      {"36 points in 0.01 mm", [] { return TitleEmf(Hundredths, -1270); },
       [] { return TitleEmf(Pixels, -48); }},
      {"36 points in twips", [] { return TitleEmf(Twips, -720); }, [] { return TitleEmf(Pixels, -48); }},
      {"an inch in a twips window", [] { return TitleWmf(15, -1440); }, [] { return TitleWmf(1, -96); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTestCanvas Got(2 * Side, Side), Want(2 * Side, Side);
    PlayOnto(Case.Make(), Got);
    PlayOnto(Case.Reference(), Want);
    EXPECT_GT(InkRows(Want), 30);
    EXPECT_NEAR(InkRows(Got), InkRows(Want), 1) << Got.Picture();
  }
}

}  // namespace
}  // namespace metafile_mapping
