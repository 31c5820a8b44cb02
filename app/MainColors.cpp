// The colour fill: every cell is flooded with a probe colour, the source under the probe is
// averaged and the cell flooded again with the mean; then the grid goes and the effects run.
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "app/BackgroundBlend.h"
#include "app/CellFill.h"
#include "app/ColorSet.h"
#include "app/Functions.h"
#include "app/Languages.h"
#include "app/Main.h"
#include "app/PostProcessing.h"
#include "app/RowBands.h"
#include "platform/classes/Bitmap.h"
#include "platform/gdi/dc/DeviceContext.h"
#include "platform/system/Math.h"
#include "skin/controls/bsSkinCtrls.h"

namespace {
// The sampling window reaches this far on each side of a seed, every second pixel.
constexpr Integer SampleReach = 10;
// How many cells ahead a cell's rows are asked of the cache.
constexpr Integer PrefetchAhead = 4;
// Messages are let through once every so many cells, or sooner where the cells are large: a pump
// reads the clock and may repaint the gauge, which costs more than many small cells, while a
// cancel must come through within a blink.
constexpr Integer MostCellsPerPump = 1024;

// True when the mask has a black pixel at (X, Y); places outside the mask are not masked.
bool MaskedAt(const TBitmapRows& Mask, Integer X, Integer Y) {
  if (X < 0 || Y < 0 || X >= Mask.Width || Y >= Mask.Height) return false;
  const Byte* P = Mask[Y] + 3 * X;
  return (P[0] | P[1] | P[2]) == 0;
}

// The pixels of a cell's runs.
double RunPixels(const std::vector<TCellFill::TRun>& Runs) {
  double Pixels = 0;
  for (const TCellFill::TRun& Run : Runs) Pixels += Run.Right - Run.Left;
  return Pixels;
}

// The most pixels a sampling window takes: every second row and column of its 2 * SampleReach.
constexpr Integer MostSamples = SampleReach * SampleReach;

// The divider by Count (1 .. MostSamples), made once: a cell's mean needs no division of its own.
const TRoundedDivider& SampleDivider(Integer Count) {
  static const std::vector<TRoundedDivider> Dividers = [] {
    std::vector<TRoundedDivider> All;
    for (Integer C = 1; C <= MostSamples; ++C) All.emplace_back(C);
    return All;
  }();
  return Dividers[Count - 1];
}

// The sampling window around (X, Y): every second row from Top to Bottom and every second
// column from Left to Right.
struct TSampleWindow {
  Integer Top, Bottom, Left, Right;
  TSampleWindow(Integer X, Integer Y, Integer LastCol, Integer LastRow)
      : Top(Y > SampleReach ? Y - SampleReach : 0),
        Bottom(Min(Y + SampleReach - 1, LastRow)),
        Left(X > SampleReach ? X - SampleReach : 0),
        Right(Min(X + SampleReach - 1, LastCol)) {}
};

// Source pixels summed. Whole sums are exact, as the sums of their values as doubles are.
struct TSampleSums {
  Integer Sum[3] = {0, 0, 0};
  Integer Count = 0;
  void Take(const Byte* From) {
    Sum[0] += From[0];
    Sum[1] += From[1];
    Sum[2] += From[2];
    ++Count;
  }
  // Their mean colour; white without any.
  TColor Mean() const {
    if (Count == 0) return clWhite;
    const TRoundedDivider& Divider = SampleDivider(Count);
    return static_cast<TColor>(Divider(Sum[2]) | (Divider(Sum[1]) << 8) | (Divider(Sum[0]) << 16));
  }
};

// Adds the source pixels of the window that lie under the runs of a cell.
void SumRuns(TSampleSums& Sums, std::span<const TCellFill::TRun> Runs, const TSampleWindow& Window,
             const TBitmapRows& Source) {
  for (const TCellFill::TRun& Run : Runs) {
    if (Run.Y < Window.Top || Run.Y > Window.Bottom || ((Run.Y - Window.Top) & 1) != 0) continue;
    const Integer First = Max(Run.Left, Window.Left);
    const Byte* Row = Source[Run.Y];
    for (Integer X = First + ((First - Window.Left) & 1), Last = Min(Run.Right - 1, Window.Right); X <= Last;
         X += 2)
      Sums.Take(Row + 3 * X);
  }
}

// The mean source colour under the pixels of colour Probe around (X, Y); white without any.
// Found, when given, holds the cell that the probe would have painted: its pixels count as
// the probe's colour without being painted. Present, when given, holds every colour the cells'
// picture may have: a probe colour missing from it is found only in the cell.
TColor SampleMean(const TBitmapRows& Cells, const TBitmapRows& Source, const TCellFill* Found,
                  const TColorSet* Present, Integer X, Integer Y, TColor Probe, Integer LastCol,
                  Integer LastRow) {
  const TSampleWindow Window(X, Y, LastCol, LastRow);
  TSampleSums Sums;
  if (Present != nullptr && !Present->Has(Probe)) {
    // The cell's runs hold every pixel that counts.
    if (Found != nullptr) SumRuns(Sums, Found->Runs(), Window, Source);
    return Sums.Mean();
  }
  for (Integer Yy = Window.Top; Yy <= Window.Bottom; Yy += 2) {
    const Byte* Row = Cells[Yy];
    const Byte* From = Source[Yy];
    // A marked pixel counts whatever its colour; the black ones among the bits are closed.
    const std::uint64_t* Marks = Found != nullptr ? Found->MarkedOrClosedRow(Yy) : nullptr;
    for (Integer Xx = Window.Left; Xx <= Window.Right; Xx += 2) {
      const TColor Color = PixelColor(Row + 3 * Xx);
      if (Color != Probe && (Marks == nullptr || !BitAt(Marks, Xx) || Color == clBlack)) continue;
      Sums.Take(From + 3 * Xx);
    }
  }
  return Sums.Mean();
}

// The source pixels the sampling around (X, Y) reads under a cell that reaches Reach from it,
// asked of the cache ahead of time: no line the cell cannot reach, and only the rows the
// sampling takes, or with FirstRow, every row from there on (rows above it were asked for by
// another cell, whose sampling took the other rows). Always inlined: the optimiser takes a
// function of prefetches alone for one without effects and drops its calls.
[[gnu::always_inline]] inline void PrefetchSamples(const TBitmapRows& Source, Integer X, Integer Y,
                                                   Integer Reach, Integer LastCol, Integer LastRow,
                                                   std::optional<Integer> FirstRow) {
  if (X < 0 || Y < 0 || X > LastCol || Y > LastRow) return;
  const Integer Left = Max(X - Reach, 0), Right = Min(X + Reach, LastCol);
  // The sampling takes every second row from the top of its window.
  const Integer Top = Y > SampleReach ? Y - SampleReach : 0;
  Integer First = Max(Y - Reach, Top);
  First += (First - Top) & 1;
  if (FirstRow) First = Max(*FirstRow, Max(Y - Reach, 0));
  for (Integer Yy = First, Last = Min(Y + Reach, LastRow), Step = FirstRow ? 1 : 2; Yy <= Last; Yy += Step) {
    __builtin_prefetch(Source[Yy] + 3 * Left);
    __builtin_prefetch(Source[Yy] + 3 * Right + 2);
  }
}

// Probe colours drawn ahead for the coming seeds inside the bitmap, first in first out.
class TProbesAhead {
 public:
  Integer NextSeed = 0;  // the next seed to draw a probe for, if it lies inside
  bool Full() const { return FCount == Depth; }
  TColor Push(TColor Probe) {
    FProbes[(FFirst + FCount++) % Depth] = Probe;
    return Probe;
  }
  TColor Pop() {
    const TColor Probe = FProbes[FFirst];
    FFirst = (FFirst + 1) % Depth;
    --FCount;
    return Probe;
  }

 private:
  // Far enough for a fetch from the colour set to arrive before its cell comes.
  static constexpr Integer Depth = 8;
  TColor FProbes[Depth] = {};
  Integer FFirst = 0, FCount = 0;
};

// Where the frame row is black (its bits set in Black) the pixel takes the background's pixel,
// or white without one: a run of black pixels at a time, as a line across is one long run.
void RemoveGrid(const std::uint64_t* Black, const Byte* Background, Byte* Row, Integer Count) {
  for (Integer Word = 0, Words = BitRowWords(Count); Word < Words; ++Word) {
    const std::uint64_t Bits = Black[Word];
    // Where the runs of the word start and where they end (the last pixel of each), taken in
    // step: a fine grid's lines across the row are many runs of one pixel.
    std::uint64_t Starts = Bits & ~(Bits << 1), Ends = Bits & ~(Bits >> 1);
    for (; Starts != 0; Starts &= Starts - 1, Ends &= Ends - 1) {
      const Integer First = __builtin_ctzll(Starts), X = 64 * Word + First;
      if (X >= Count) return;
      const Integer Length = Min(__builtin_ctzll(Ends) - First + 1, Count - X);
      if (Background == nullptr)
        std::memset(Row + 3 * X, 255, 3 * static_cast<std::size_t>(Length));
      else if (Length == 1)
        std::memcpy(Row + 3 * X, Background + 3 * X, 3);
      else
        std::memcpy(Row + 3 * X, Background + 3 * X, 3 * static_cast<std::size_t>(Length));
    }
  }
}
}  // namespace

void TForm1::MatchColors(TBitmap* Bitmap) {
  if (SourceLoaded == 0) return;
  if (VideoMode == 0) ShowStatus(VariableTexts[vtMatchingColors]);
  const bool Spheres = PatternType == ptSpheres;
  // The colours of the frame and of every cell painted since: a probe colour none of them has
  // is sampled from its cell's runs alone. Reading the frame's colours costs a look at every
  // pixel; it pays where the cells' windows would look at more pixels than the frame has.
  std::optional<TColorSet> Present;
  const double WindowPixels = (SeedCount + 1.0) * SampleReach * SampleReach;
  if (!Spheres && WindowPixels > Bitmap->GetWidth() * static_cast<double>(Bitmap->GetHeight()))
    Present.emplace();
  // The frame's black pixels, a bit each: the cell searches read them 64 at a time and the grid
  // removal finds the grid by them without reading the frame again.
  std::vector<std::uint64_t> FrameBlack;
  if (!Spheres)
    FrameBlack.assign(static_cast<std::size_t>(BitRowWords(Bitmap->GetWidth())) * Max(Bitmap->GetHeight(), 0),
                      0);
  // The frame's walks let messages through between bands of rows as the cells do: each takes
  // a third of a second or more for a large frame, and a stop ends them there.
  const Integer Band = RowsPerBand(Bitmap->GetWidth());
  const auto PumpEveryBand = [&](Integer Rows) { return GoesOnAtRow(Rows, Band); };
  if (!CopyBitmap(Bitmap, PatternBitmap.get(), Present ? &*Present : nullptr,
                  FrameBlack.empty() ? nullptr : FrameBlack.data(), PumpEveryBand)) {
    // A frame copied in part is no frame: the next build makes its own.
    PatternBitmap->SetSize(0, 0);
    return;
  }
  if (BuildRunning == 1)
    for (Integer K = 0; K <= SeedCount; ++K) {
      CellCentreX[K] -= CropRect.Left;
      CellCentreY[K] -= CropRect.Top;
    }
  TCanvas* Canvas = Bitmap->GetCanvas();
  if (Spheres) {
    Canvas->GetBrush()->SetColor(clWhite);
    Canvas->GetPen()->SetColor(clWhite);
    Canvas->Rectangle(0, 0, Bitmap->GetWidth(), Bitmap->GetHeight());
  }
  Canvas->GetPen()->SetColor(clBlack);
  ColorCounter = 0;
  const Integer W = Bitmap->GetWidth(), H = Bitmap->GetHeight();
  const Integer LastCol = Min(SourceBitmap->GetWidth(), W) - 1;
  const Integer LastRow = Min(SourceBitmap->GetHeight(), H) - 1;
  SetProgressMax(SeedCount);
  const Integer Mode = static_cast<Integer>(Round(ColorMode()));
  const bool Masking = ApplyMask->GetChecked();
  const bool Glass = GlassFX->GetChecked();
  const TBitmapRows Cells(Bitmap), Source(SourceBitmap.get()), Mask(MaskBitmap.get());
  TCellFill& Cell = SharedCellFill();
  Cell.Bind(Bitmap, FrameBlack.empty() ? nullptr : FrameBlack.data());
  // A mesh cell reaches about a grid step from its seed: small cells ask for no more rows.
  const Integer FillReach = Min<Integer>(SampleReach, GridPx);
  std::optional<TColor> LastMean;
  const double CellPixels = W * static_cast<double>(H) / (SeedCount + 1.0);
  const Integer CellsPerPump =
      static_cast<Integer>(Max(1.0, Min<double>(MostCellsPerPump, PixelsPerBand / CellPixels)));
  // A seed on the right or bottom edge lies outside the bitmap like any other.
  const auto Inside = [&](Integer K) {
    return CellCentreX[K] >= 0 && CellCentreY[K] >= 0 && CellCentreX[K] < W && CellCentreY[K] < H;
  };
  // With the colour set, the probes of the next cells inside are drawn a few cells early (the
  // draws keep their order) and their words of the set fetched meanwhile: probes are random
  // colours.
  TProbesAhead Ahead;
  Integer UntilPump = 1;  // the first cell lets messages run, then every CellsPerPump
  // Cells far larger than their share (one region for all, where a white grid left no line) bring
  // the next run forward: the pixels found since the last count as well as the cells.
  double FoundSincePump = 0;
  // The gauge moves every third cell, or about 4096 times in all where there are more cells: it
  // is never that many pixels wide.
  const Integer ProgressStride = Max<Integer>(3, 3 * (SeedCount / (3 * 4096)));
  Integer NextProgress = 0;
  // Only a piece of the frame that holds a seed is filled. Where cells are narrower than a pixel
  // (the middle of the circles, of a strong pinch) the lines leave white pieces that hold none,
  // and some seeds fall on a line: those pieces stay white, and the background blend paints them
  // from the lightened source. The fill keeps that: one cell a seed is the rule it follows.
  for (Integer K = 0; K <= SeedCount && AbortRequested != 1; ++K) {
    if (--UntilPump == 0) {
      PumpMessages();
      UntilPump = CellsPerPump;
      FoundSincePump = 0;
    }
    const Integer X = CellCentreX[K], Y = CellCentreY[K], R = CellRadius[K];
    // The seeds often walk down a column, a row's length apart in memory: the rows of a cell a
    // few ahead are fetched while this one is done.
    if (K + PrefetchAhead <= SeedCount && !Spheres) {
      const Integer NextX = CellCentreX[K + PrefetchAhead], NextY = CellCentreY[K + PrefetchAhead];
      // Along a row, a cell that overlaps the one before it finds its lines fetched already:
      // the processor follows such a walk on its own.
      const Integer StepX = NextX - CellCentreX[K + PrefetchAhead - 1],
                    StepY = NextY - CellCentreY[K + PrefetchAhead - 1];
      if (StepY < -1 || StepY > 1 || StepX < -FillReach || StepX > FillReach) {
        // Down a column, a cell that overlaps the one before it needs only the rows below.
        std::optional<Integer> FirstRow;
        if (StepX >= -2 && StepX <= 2 && StepY > 0 && StepY <= 2 * FillReach)
          FirstRow = NextY - StepY + FillReach + 1;
        Cell.Prefetch(NextX, NextY, FillReach, FirstRow.value_or(0));
        if (LastCol >= 0 && LastRow >= 0)
          PrefetchSamples(Source, NextX, NextY, FillReach, LastCol, LastRow, FirstRow);
      }
    }
    if (!Inside(K)) continue;
    TColor Probe;
    if (Present) {
      while (!Ahead.Full() && Ahead.NextSeed <= SeedCount) {
        if (Inside(Ahead.NextSeed)) {
          const TColor Drawn = Ahead.Push(NextPatternColorOf(Mode));
          Present->Prefetch(Drawn);
        }
        ++Ahead.NextSeed;
      }
      Probe = Ahead.Pop();
    } else {
      Probe = NextPatternColorOf(Mode);
    }
    // A seed on the grid finds no cell, and no pixel counts as the probe's but by its colour.
    bool Found = false;
    if (Spheres) Canvas->GetBrush()->SetColor(Probe);
    // The mean colour paints the pixels the probe found. A cell is not painted in the probe's
    // colour first: the sampling counts its pixels as if it were.
    if (Spheres) {
      // Only the sampling window needs the probe: the mean's ellipse covers the same pixels.
      HDC DC = Canvas->GetHandle();
      IntersectClipRect(DC, X - SampleReach, Y - SampleReach, X + SampleReach, Y + SampleReach);
      Canvas->Ellipse(X - R, Y - R, X + R, Y + R);
      SelectClipRgn(DC, nullptr);
    } else {
      Found = Cell.Find(X, Y);
      if (Found && (FoundSincePump += RunPixels(Cell.Runs())) >= PixelsPerBand) UntilPump = 1;
    }
    const bool Masked = Masking && MaskedAt(Mask, X, Y);
    const TColor Mean = Masked || LastCol < 0 || LastRow < 0
                            ? clWhite
                            : SampleMean(Cells, Source, Found ? &Cell : nullptr,
                                         Present ? &*Present : nullptr, X, Y, Probe, LastCol, LastRow);
    if (Spheres) {
      Canvas->GetBrush()->SetColor(Mean);
      const TColor Pen = Masked ? clWhite : Mean;
      Canvas->GetPen()->SetColor(Pen);
      Canvas->Ellipse(X - R, Y - R, X + R, Y + R);
      if (Glass) {
        if (Masked || Pen == clWhite) continue;
        GlassSquare(Bitmap, X, Y, R, Pen);
      }
    } else {
      // The fill paints without the canvas: the brush only has to end with the last colour.
      Cell.Repaint(Mean);
      if (Present) Present->Add(Mean);
      LastMean = Mean;
    }
    if (K >= NextProgress) {
      SetProgress(K);
      NextProgress = K + ProgressStride;
    }
  }
  // The marks are not needed again: the grid removal and the next generator do without them.
  // FrameBlack holds the frame's black pixels again.
  Cell.Release();
  if (LastMean) Canvas->GetBrush()->SetColor(*LastMean);
  Canvas->GetPen()->SetColor(clBlack);
  SetProgress(0);

  const bool Removing = !GridShow->GetChecked() && !Spheres;
  // A stop leaves the rows not yet finished as the cells left them; with the grid shown too, where
  // the background, the smoothing and the shading would each walk the picture before a look.
  if (AbortRequested == 1) return;
  const bool Blend = Blending->GetChecked();
  if (Removing || Blend) {
    // The grid goes and the background shows through in one walk over the rows, each blurred
    // source row used as soon as it is final: a row of the result is finished before the next.
    std::optional<TBlurredRows> GridRows, BlendRows;
    // A white grid needs no blurred source.
    if (Removing && !WhiteGrid->GetChecked()) GridRows.emplace(SourceBitmap.get(), 2);
    TBackgroundBlend Background;
    if (Blend) {
      if (VideoMode == 0) ShowStatus(VariableTexts[vtBlendingBackground]);
      Background = TBackgroundBlend::Of(*this, Bitmap);
      BlendRows.emplace(SourceBitmap.get(), 2, Background.Amount);
    }
    const std::size_t BlackWords = BitRowWords(Bitmap->GetWidth());
    const Integer Last = Max(Removing ? LastRow : -1, Blend ? Background.LastRow : -1);
    for (Integer Y = 0; Y <= Last; ++Y) {
      if (!PumpEveryBand(Y)) return;
      if (Removing && Y <= LastRow) {
        RemoveGrid(FrameBlack.data() + Y * BlackWords, GridRows ? GridRows->Next() : nullptr, Cells[Y],
                   LastCol + 1);
        if (Masking)
          for (Integer X = 0; X <= LastCol; ++X)
            if (MaskedAt(Mask, X, Y)) std::memset(Cells[Y] + 3 * X, 255, 3);
      }
      if (Blend && Y <= Background.LastRow) Background.BlendRow(Y, Cells[Y], BlendRows->Next());
    }
  }
  // A stop in the smoothing or the shading leaves the picture uncut, as a stop in the walks before
  // them does.
  if (AutoAlias->GetChecked())
    SmoothRect(Bitmap, 0, 0, Bitmap->GetWidth(), Bitmap->GetHeight(), PumpEveryBand);
  if (AbortRequested == 1) return;
  if (ApplyShade->GetChecked()) TubeShading(Bitmap);
  if (AbortRequested == 1) return;
  // One pixel less each way: the cut keeps the pixels where they are.
  if (LastCol > 0 && LastRow > 0 && Bitmap->GetPixelFormat() == pf24bit)
    CropInPlace(Bitmap, TRect{0, 0, LastCol, LastRow});
  else
    Bitmap->SetSize(Max(LastCol, 0), Max(LastRow, 0));
}

void TForm1::Filter(Integer, Integer, Integer R, TBitmap* Tile, TBitmap* Glass, TColor Color) {
  if (!FGlassPicture) FGlassPicture = std::make_unique<TBitmap>();
  TBitmap& G = *FGlassPicture;
  G.SetPixelFormat(pf24bit);
  if (G.GetWidth() != 2 * R || G.GetHeight() != 2 * R) G.SetSize(2 * R, 2 * R);
  // The square is made anew for every cell: without a glass picture it is black, never the
  // glass of the cell before.
  if (Glass != nullptr && Glass->GetWidth() > 0 && Glass->GetHeight() > 0) {
    G.GetCanvas()->StretchDraw(TRect{0, 0, 2 * R, 2 * R}, Glass);
  } else {
    const TBitmapRows Rows(&G);
    for (Integer Y = 0; Y < Rows.Height; ++Y)
      std::memset(Rows[Y], 0, 3 * static_cast<std::size_t>(Rows.Width));
  }
  // A cell pixel of weight w = amount / 100 keeps w of itself and takes the rest from the
  // glass: one table entry per pair of channel values, made once per amount.
  const Integer Position = GlassBar->GetValue();
  if (Position != FGlassBlendAmount) {
    const Extended W = static_cast<Extended>(Position) / 100;
    FGlassBlend.resize(256 * 256);
    for (Integer T = 0; T < 256; ++T)
      for (Integer Gv = 0; Gv < 256; ++Gv)
        FGlassBlend[T * 256 + Gv] = static_cast<Byte>(Round(T * W + (1 - W) * Gv));
    FGlassBlendAmount = Position;
  }
  const Byte* Blend = FGlassBlend.data();
  const TBitmapRows T(Tile), Gr(&G);
  const Integer Width = Min(Gr.Width, T.Width);
  for (Integer Y = 0; Y < Min(Gr.Height, T.Height); ++Y) {
    const Byte* Tp = T[Y];
    Byte* Gp = Gr[Y];
    for (Integer X = 0; X < Width; ++X, Tp += 3, Gp += 3) {
      // Other colours keep the tile's pixel: a weight of 1.
      if (PixelColor(Tp) != Color) {
        Gp[0] = Tp[0], Gp[1] = Tp[1], Gp[2] = Tp[2];
        continue;
      }
      for (Integer C = 0; C < 3; ++C) Gp[C] = Blend[Tp[C] * 256 + Gp[C]];
    }
  }
  Tile->GetCanvas()->Draw(0, 0, &G);
}

void TForm1::GlassSquare(TBitmap* Bitmap, Integer X, Integer Y, Integer R, TColor Color) {
  if (R <= 0) return;
  const TBitmapRows Rows(Bitmap);
  const Integer Left = Max(X - R, 0), Top = Max(Y - R, 0);
  const Integer Right = Min(X + R, Rows.Width), Bottom = Min(Y + R, Rows.Height);
  if (Left >= Right || Top >= Bottom) return;
  if (!FGlassTile) FGlassTile = std::make_unique<TBitmap>();
  TBitmap& Tile = *FGlassTile;
  Tile.SetPixelFormat(pf24bit);
  if (Tile.GetWidth() != 2 * R || Tile.GetHeight() != 2 * R) Tile.SetSize(2 * R, 2 * R);
  const std::size_t Bytes = 3 * static_cast<std::size_t>(Right - Left);
  const Integer Dx = Left - (X - R), Dy = Y - R;
  {
    const TBitmapRows To(&Tile);
    for (Integer Row = Top; Row < Bottom; ++Row)
      std::memcpy(To[Row - Dy] + 3 * Dx, Rows[Row] + 3 * Left, Bytes);
  }
  Filter(X, Y, R, &Tile, GlassFXBitmap.get(), Color);
  const TBitmapRows From(&Tile);
  for (Integer Row = Top; Row < Bottom; ++Row)
    std::memcpy(Rows[Row] + 3 * Left, From[Row - Dy] + 3 * Dx, Bytes);
}

void TForm1::ReleaseGlassSquares() {
  FGlassTile.reset();
  FGlassPicture.reset();
}
