// The generated cases: the run of calls with the values it draws from, and the case itself
// (recorded, drawn directly, played back).
#include "CallSequence.h"

#include <fstream>
#include <stdexcept>

#include "CallRunner.h"
#include "Canvas.h"
#include "platform/gdi/metafile/EnhMetaFile.h"

namespace {

// The colours most calls take: the plain ones, and the target's own two.
const COLORREF Colours[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                            0xFF00FF, 0xFFFF00, 0x808080, 0x204080, 0xF0E8E0, 0x336699};

}  // namespace

TCallRunner::TCallRunner(HDC DC, std::uint64_t Seed, TDigest& Results)
    : FDC(DC), FRandom(Seed), FResults(Results) {
  FOldPen = GetCurrentObject(DC, OBJ_PEN);
  FOldBrush = GetCurrentObject(DC, OBJ_BRUSH);
  FOldFont = GetCurrentObject(DC, OBJ_FONT);
}

TCallRunner::~TCallRunner() {
  if (FOldPen) SelectObject(FDC, FOldPen);
  if (FOldBrush) SelectObject(FDC, FOldBrush);
  if (FOldFont) SelectObject(FDC, FOldFont);
  if (FPaletteSelected) SelectPalette(FDC, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  for (auto* List : {&FPens, &FBrushes, &FFonts, &FRegions})
    for (HGDIOBJ O : *List) DeleteObject(O);
}

void TCallRunner::Run() {
  struct TStep {
    Integer Weight;
    void (TCallRunner::*Call)();
  };
  static const TStep Steps[] = {
      {4, &TCallRunner::SaveRestore}, {5, &TCallRunner::Clip},        {4, &TCallRunner::Transform},
      {3, &TCallRunner::Mapping},     {8, &TCallRunner::Modes},       {5, &TCallRunner::MakePen},
      {4, &TCallRunner::MakeBrush},   {3, &TCallRunner::MakeFont},    {2, &TCallRunner::MakeRegion},
      {3, &TCallRunner::SelectMade},  {2, &TCallRunner::SelectStock}, {2, &TCallRunner::Delete},
      {1, &TCallRunner::Palette},     {2, &TCallRunner::Queries},     {6, &TCallRunner::Lines},
      {3, &TCallRunner::Curves},      {4, &TCallRunner::Arcs},        {6, &TCallRunner::Shapes},
      {4, &TCallRunner::Polygons},    {4, &TCallRunner::RectFills},   {3, &TCallRunner::RegionFills},
      {2, &TCallRunner::Pixels},      {2, &TCallRunner::FloodFills},  {2, &TCallRunner::PatBlts},
      {3, &TCallRunner::Blits},       {3, &TCallRunner::Stretches},   {2, &TCallRunner::MaskBlts},
      {3, &TCallRunner::Dibs},        {2, &TCallRunner::Gradients},   {2, &TCallRunner::Blends},
      {6, &TCallRunner::Text},        {1, &TCallRunner::Controls},    {4, &TCallRunner::PathBracket},
      {2, &TCallRunner::PathCall},
  };
  Integer Total = 0;
  for (const TStep& S : Steps) Total += S.Weight;
  const Integer Count = FRandom.Between(5, 40);
  for (Integer I = 0; I < Count; ++I) {
    Integer Pick = FRandom.Below(Total);
    for (const TStep& S : Steps) {
      if (Pick < S.Weight) {
        (this->*S.Call)();
        break;
      }
      Pick -= S.Weight;
    }
  }
}

Integer TCallRunner::Coord() {
  const Integer K = FRandom.Below(100);
  if (K < 80) return FRandom.Between(-8, CanvasSide + 8);
  if (K < 92) return FRandom.Between(-600, 900);
  if (K < 97) return FRandom.Between(-30000, 30000);
  return FRandom.Between(-200000, 200000);
}

POINT TCallRunner::Point() {
  const Integer X = Coord();
  return {X, Coord()};
}

std::vector<POINT> TCallRunner::Points(Integer Count) {
  std::vector<POINT> P;
  for (Integer I = 0; I < Count; ++I) {
    if (I > 0 && FRandom.Chance(70)) {
      const Integer DX = FRandom.Between(-80, 80);
      P.push_back({P.back().X + DX, P.back().Y + FRandom.Between(-80, 80)});
    } else {
      P.push_back(Point());
    }
  }
  return P;
}

TRect TCallRunner::Box() {
  TRect R;
  R.Left = Coord(), R.Top = Coord();
  if (FRandom.Chance(75)) {
    R.Right = R.Left + FRandom.Between(-20, 180);
    R.Bottom = R.Top + FRandom.Between(-20, 180);
  } else {
    R.Right = Coord(), R.Bottom = Coord();
  }
  return R;
}

TRect TCallRunner::RegionBox() {
  TRect R;
  R.Left = FRandom.Between(-100, 300), R.Top = FRandom.Between(-100, 300);
  R.Right = R.Left + FRandom.Between(-10, 200), R.Bottom = R.Top + FRandom.Between(-10, 200);
  return R;
}

COLORREF TCallRunner::Color() {
  const Integer K = FRandom.Below(100);
  if (K < 60) return FRandom.Pick(Colours);
  if (K < 95) return static_cast<COLORREF>(FRandom.Next() & 0xFFFFFF);
  return PALETTEINDEX(static_cast<WORD>(FRandom.Below(30)));
}

DWORD TCallRunner::Rop3() {
  static const DWORD Rops[] = {SRCCOPY,    SRCCOPY,     SRCPAINT,  SRCAND,     SRCINVERT, SRCERASE,
                               NOTSRCCOPY, NOTSRCERASE, MERGECOPY, MERGEPAINT, PATCOPY,   PATINVERT,
                               PATPAINT,   DSTINVERT,   BLACKNESS, WHITENESS};
  if (FRandom.Chance(12)) return static_cast<DWORD>(FRandom.Below(256)) << 16 | 0x0020;
  return FRandom.Pick(Rops);
}

HDC TCallRunner::Source() {
  const TSources& S = Sources();
  const Integer K = FRandom.Below(100);
  if (K < 50) return S.Colour;
  if (K < 70) return S.Indexed;
  if (K < 85) return S.Mono;
  if (K < 93) return FDC;
  return nullptr;
}

HBRUSH TCallRunner::AnyBrush(bool SystemColours) {
  static const Integer Stock[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH,
                                  BLACK_BRUSH, NULL_BRUSH,   DC_BRUSH};
  const Integer K = FRandom.Below(100);
  if (K < 55 && !FBrushes.empty())
    return static_cast<HBRUSH>(
        FBrushes[static_cast<std::size_t>(FRandom.Below(static_cast<Integer>(FBrushes.size())))]);
  if (K < 85 || !SystemColours) return static_cast<HBRUSH>(GetStockObject(FRandom.Pick(Stock)));
  // A system colour index + 1 in place of a brush, as the rectangle and region fills take it.
  return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(FRandom.Between(1, 31)));
}

HRGN TCallRunner::AnyRegion() {
  if (FRegions.empty() || FRandom.Chance(30)) MakeRegion();
  if (FRegions.empty()) return nullptr;
  return static_cast<HRGN>(
      FRegions[static_cast<std::size_t>(FRandom.Below(static_cast<Integer>(FRegions.size())))]);
}

void TCallRunner::Keep(std::vector<HGDIOBJ>& List, HGDIOBJ Object) {
  Result(Object != nullptr);
  if (!Object) return;
  if (List.size() >= 6) {
    Result(DeleteObject(List.front()));
    List.erase(List.begin());
  }
  List.push_back(Object);
}

void TCallRunner::Select(HGDIOBJ Object) {
  // The old object's address says nothing stable: only whether there was one.
  Result(SelectObject(FDC, Object) != nullptr);
}

std::string GeneratedCaseDigest(std::uint64_t Seed, std::uint64_t Index, const std::string& SaveFolder) {
  const std::uint64_t CaseSeed = TRandom::Mix(Seed ^ TRandom::Mix(Index));
  // The case's own choices (frame, where it plays again) come from a second stream, so that
  // they do not shift the calls.
  TRandom Case(CaseSeed ^ 0x5DEECE66Dull);
  // 0.01 mm of the target on the 96-dpi reference device; now and then no frame, which makes
  // the recorder work it out from the bounds of what was drawn.
  const RECT Frame{0, 0, CanvasSide * 2540 / 96, CanvasSide * 2540 / 96};
  const bool HasFrame = !Case.Chance(15);
  RECT Moved;
  Moved.Left = Case.Between(-80, 80), Moved.Top = Case.Between(-80, 80);
  Moved.Right = Moved.Left + Case.Between(-40, 400), Moved.Bottom = Moved.Top + Case.Between(-40, 400);

  TDigest Recorded, Bytes;
  HDC Recorder = CreateEnhMetaFileA(nullptr, nullptr, HasFrame ? &Frame : nullptr, "gdicompare\0case\0");
  {
    TCallRunner Runner(Recorder, CaseSeed, Recorded);
    Runner.Run();
  }
  HENHMETAFILE M = CloseEnhMetaFile(Recorder);
  if (M) {
    std::vector<Byte> Data(GetEnhMetaFileBits(M, 0, nullptr));
    GetEnhMetaFileBits(M, static_cast<UINT>(Data.size()), Data.data());
    Bytes.Bytes(Data.data(), Data.size());
    if (!SaveFolder.empty()) {
      std::ofstream Out(SaveFolder + "/generated-" + std::to_string(Index) + ".emf", std::ios::binary);
      Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
      if (!Out) throw std::runtime_error("cannot write the recording into " + SaveFolder);
    }
  }

  TDigest Direct;
  TCanvas DirectCanvas(TCanvas::Checked);
  {
    TCallRunner Runner(DirectCanvas.DC(), CaseSeed, Direct);
    Runner.Run();
  }

  std::string Out = "emf=" + (M ? Bytes.Hex() : std::string("none")) + ",recorder=" + Recorded.Hex() +
                    ",calls=" + Direct.Hex() + ",direct=" + TDigest::HexOf(DirectCanvas.Hash());
  if (M) {
    TCanvas Played(TCanvas::Checked), Elsewhere(TCanvas::Checked);
    const RECT Dest{0, 0, CanvasSide, CanvasSide};
    const BOOL Whole = PlayEnhMetaFile(Played.DC(), M, &Dest);
    const BOOL WholeElsewhere = PlayEnhMetaFile(Elsewhere.DC(), M, &Moved);
    Out += ",played=" + TDigest::HexOf(Played.Hash()) + ":" + std::to_string(Whole) +
           ",moved=" + TDigest::HexOf(Elsewhere.Hash()) + ":" + std::to_string(WholeElsewhere);
    DeleteEnhMetaFile(M);
  }
  return Out;
}
