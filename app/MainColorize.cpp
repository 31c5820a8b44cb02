// The regions of a line drawing become cells.
#include <cstdint>
#include <vector>

#include "app/BitRows.h"
#include "app/CellFill.h"
#include "app/Functions.h"
#include "app/Main.h"
#include "app/PatternHost.h"
#include "app/Patterns.h"
#include "platform/classes/Bitmap.h"
#include "platform/system/Math.h"

void TForm1::Colorize(TBitmap* Bitmap) {
  ColorizeDrawing(*this, Bitmap);
}

namespace {
// Gives each region of the drawing not yet found its seed, colour and, with Colors, its paint,
// in scan order; false when the build was cancelled. Found and Closed are rows of bits.
bool FindRegions(TPatternHost& Host, const TBitmapRows& Rows, TCellFill& Cell, std::uint64_t* Found,
                 const std::uint64_t* Closed, bool Colors) {
  const Single Mode = Host.PatternColorMode();
  const Integer Words = BitRowWords(Rows.Width);
  for (Integer Y = 0; Y < Rows.Height; ++Y) {
    const Byte* Row = Rows[Y];
    const std::size_t At = static_cast<std::size_t>(Y) * static_cast<std::size_t>(Words);
    // Found and black pixels are passed over a word at a time.
    for (Integer X = FirstClearInBoth(Found + At, Closed + At, 0, Rows.Width); X < Rows.Width;
         X = FirstClearInBoth(Found + At, Closed + At, X + 1, Rows.Width)) {
      const Byte* P = Row + 3 * X;
      if ((P[0] & P[1] & P[2]) != 255) continue;
      AddSeed(X, Y);
      const TColor C = NextPatternColor(Mode);
      Cell.Find(X, Y);
      for (const TCellFill::TRun& Run : Cell.Runs())
        SetBitRange(Found + static_cast<std::size_t>(Run.Y) * static_cast<std::size_t>(Words), Run.Left,
                    Run.Right);
      if (Colors) Cell.Repaint(static_cast<TColor>(ColorToRGB(C)));
    }
    if (AbortRequested == 1) return false;
    Host.ShowProgress(Y);
    Host.LetMessagesRun();
  }
  return true;
}
}  // namespace

void ColorizeDrawing(TPatternHost& Host, TBitmap* Bitmap) {
  const TBitmapRows Rows(Bitmap);
  Host.SetProgressLimit(Rows.Height);
  SeedCount = 0;
  const bool Colors = Host.PatternColorsOn();
  // A region once found is marked here, not in a copy of the drawing: its pixels may be
  // painted white again and must not be found twice. The black pixels are taken as bits too,
  // so that the scan and the searches read 64 of them at a time.
  const std::size_t Words = static_cast<std::size_t>(BitRowWords(Rows.Width));
  const std::size_t Height = static_cast<std::size_t>(Max(Rows.Height, 0));
  std::vector<std::uint64_t> Found(Words * Height, 0), Closed(Words * Height, 0);
  for (Integer Y = 0; Y < Rows.Height; ++Y) MarkClosedPixels(Rows[Y], Rows.Width, Closed.data() + Y * Words);
  TCellFill& Cell = SharedCellFill();
  Cell.Bind(Bitmap, Closed.data());
  const bool Done = FindRegions(Host, Rows, Cell, Found.data(), Closed.data(), Colors);
  // The fill lets go of the black pixels' bits before they go.
  Cell.Bind(Bitmap);
  if (!Done) return;
  if (Colors) {
    const Integer S = PatternSize, Half = static_cast<Integer>(Round(static_cast<Extended>(S) / 2));
    const TPoint Points[5] = {{2, 2}, {S - 2, 2}, {2, S - 2}, {S - 2, S - 2}, {Half, Half}};
    Bitmap->GetCanvas()->GetBrush()->SetColor(clWhite);
    const TBitmapRows Result(Bitmap);
    for (const TPoint& Point : Points) {
      if (Point.X < 0 || Point.Y < 0 || Point.X >= Result.Width || Point.Y >= Result.Height) continue;
      // Every region was flooded whole, so one that shows white here is white throughout.
      if (PixelColor(Result[Point.Y] + 3 * Point.X) != clWhite) FillCell(Bitmap, Point.X, Point.Y);
    }
  }
  Host.ShowProgress(0);
}
