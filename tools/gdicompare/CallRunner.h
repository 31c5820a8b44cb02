#pragma once
// The generated cases' drawing: a seeded run of graphics calls on one DC. The same seed gives
// the same calls with the same arguments on any DC, because no random choice looks at what a
// call returned or at the kind of DC; what the calls return goes into a digest instead. Each
// random value is drawn in a statement, declaration or braced list of its own, never as one of
// several function arguments or operands, whose order of evaluation the compiler chooses.
// CallSequence.cpp holds the run and its values, CallState.cpp the state and object calls,
// CallDrawing.cpp the drawing ones, CallSources.cpp what the blits and DIB calls draw from.
//
// Calls the graphics layer does not offer, and so left out: AngleArc, PlgBlt, PolyTextOutA/W,
// PathToRegion, SetWindowExtEx, SetViewportExtEx, ScaleViewportExtEx, ScaleWindowExtEx,
// CreateDIBPatternBrushPt (CreateDibPatternBrush, from a DIB section, stands in for it).
// SetMapMode takes MM_TEXT only: the other modes are asked for and refused.
#include <cstdint>
#include <vector>

#include "Digest.h"
#include "Random.h"
#include "platform/gdi/dc/Blit.h"
#include "platform/gdi/dc/DeviceContext.h"
#include "platform/gdi/dc/DrawDib.h"
#include "platform/gdi/objects/GdiObjects.h"
#include "platform/gdi/objects/Palettes.h"
#include "platform/gdi/region/Regions.h"

// Sources for the blits, pattern brushes and DIB calls (CallSources.cpp): made once, never drawn
// on, shared by every case.
struct TSourceDib {
  BITMAPINFO Info;
  std::vector<Byte> Bits;
  UINT Usage = DIB_RGB_COLORS;
  Integer Height() const {
    return Info.bmiHeader.biHeight < 0 ? -Info.bmiHeader.biHeight : Info.bmiHeader.biHeight;
  }
};

struct TSources {
  HDC Colour = nullptr;              // 48 x 40, 32 bits with premultiplied alpha
  HDC Indexed = nullptr;             // 24 x 20, 8 bits
  HDC Mono = nullptr;                // 32 x 16 monochrome bitmap
  HBITMAP Mask = nullptr;            // 64 x 64 monochrome, for MaskBlt
  HBITMAP PatternMono = nullptr;     // 8 x 8 monochrome bitmap
  HBITMAP PatternSection = nullptr;  // 6 x 5, 32-bit DIB section
  HBITMAP PatternMonoDib = nullptr;  // 8 x 8, 1-bit DIB section
  std::vector<TSourceDib> Dibs;
  HDRAWDIB DrawDib = nullptr;
  HPALETTE Halftone = nullptr;
  // The colours the sources show, for TransparentBlt's key.
  std::vector<COLORREF> Keys;
};
const TSources& Sources();

class TCallRunner {
 public:
  TCallRunner(HDC DC, std::uint64_t Seed, TDigest& Results);
  // Puts the DC's own objects back and frees the ones the run made.
  ~TCallRunner();
  TCallRunner(const TCallRunner&) = delete;
  TCallRunner& operator=(const TCallRunner&) = delete;

  // 5 to 40 steps; a path bracket with its figures is one step.
  void Run();

  // CallState.cpp: state and objects.
  void SaveRestore();
  void Clip();
  void Transform();
  void Mapping();
  void Modes();
  void MakePen();
  void MakeBrush();
  void MakeFont();
  void MakeRegion();
  void SelectMade();
  void SelectStock();
  void Delete();
  void Palette();
  void Queries();

  // CallDrawing.cpp: drawing.
  void Lines();
  void Curves();
  void Arcs();
  void Shapes();
  void Polygons();
  void RectFills();
  void RegionFills();
  void Pixels();
  void FloodFills();
  void PatBlts();
  void Blits();
  void Stretches();
  void MaskBlts();
  void Dibs();
  void Gradients();
  void Blends();
  void Text();
  void Controls();
  void PathBracket();
  void PathCall();

 private:
  // Values. Coordinates lie mostly over the 256 x 256 target, some beyond it or negative, a few
  // far away, so that clipping and the far-geometry paths are met.
  Integer Coord();
  POINT Point();
  std::vector<POINT> Points(Integer Count);
  TRect Box();
  // A box of modest size for regions, which are built whole (no clipping to a target).
  TRect RegionBox();
  COLORREF Color();
  DWORD Rop3();
  HDC Source();
  HBRUSH AnyBrush(bool SystemColours);
  HRGN AnyRegion();
  void Result(Int64 Value) { FResults.Value(Value); }
  void Result(const RECT& R) { Result(R.Left), Result(R.Top), Result(R.Right), Result(R.Bottom); }
  void Result(const POINT& P) { Result(P.X), Result(P.Y); }
  // A new object kept for later selection and deletion; the oldest goes past a few.
  void Keep(std::vector<HGDIOBJ>& List, HGDIOBJ Object);
  void Select(HGDIOBJ Object);
  // A figure inside a path bracket: lines, curves, arcs, shapes, polygons or text outlines.
  void Figure();
  void TextOutCall();

  HDC FDC;
  TRandom FRandom;
  TDigest& FResults;
  std::vector<HGDIOBJ> FPens, FBrushes, FFonts, FRegions;
  HGDIOBJ FOldPen, FOldBrush, FOldFont;
  HPALETTE FOldPalette = nullptr;
  bool FPaletteSelected = false;
};
