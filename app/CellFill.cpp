#include "app/CellFill.h"

#include <cstdint>
#include <cstring>

#include "app/PixelGroups.h"
#include "platform/classes/Bitmap.h"
#include "platform/system/Math.h"

namespace {
// Black pixels bound a cell.
inline bool IsOpen(const Byte* P) {
  return (P[0] | P[1] | P[2]) != 0;
}

// True when the four pixels at P are black: twelve bytes of zero.
inline bool FourClosed(const Byte* P) {
  std::uint32_t W[3];
  std::memcpy(W, P, sizeof(W));
  return (W[0] | W[1] | W[2]) == 0;
}

// True when the four pixels at P are unmarked (Seen) and open: twelve bytes none of them zero
// are four open pixels, so long runs are walked four pixels a step.
inline bool FourOpen(const std::uint64_t* Seen, Integer X, const Byte* P) {
  std::uint32_t W[3];
  std::memcpy(W, P, sizeof(W));
  return FourBitsClear(Seen, X) && !HasZeroByte(W[0]) && !HasZeroByte(W[1]) && !HasZeroByte(W[2]);
}
}  // namespace

void MarkClosedPixels(const Byte* Row, Integer Width, std::uint64_t* Bits) {
  std::memset(Bits, 0, sizeof(std::uint64_t) * static_cast<std::size_t>(BitRowWords(Width)));
  Integer X = 0;
#if defined(__SSE2__)
  // Sixteen pixels a step: a pixel is black where its three bytes are among the zero bytes.
  const __m128i Zero = _mm_setzero_si128();
  for (; X + PixelGroupSize <= Width; X += PixelGroupSize) {
    const std::uint64_t Zeros = GroupBytesEqual(Row + 3 * X, Zero);
    if (Zeros == 0) continue;
    const std::uint64_t Group = Zeros == GroupBytes ? 0xFFFF : GroupPixelBits(GroupPixelsOf(Zeros));
    Bits[X >> 6] |= Group << (X & 63);
  }
#endif
  for (const Byte* P = Row + 3 * X; X < Width; ++X, P += 3)
    if (!IsOpen(P)) Bits[X >> 6] |= std::uint64_t{1} << (X & 63);
}

void TCellFill::Bind(TBitmap* Bitmap, std::uint64_t* Closed) {
  ClearMarks();
  OpenBlackened();
  const TBitmapRows Rows(Bitmap);
  FFirst = Rows.First;
  FStride = Rows.Stride;
  FWidth = Rows.First != nullptr ? Rows.Width : 0;
  FHeight = Rows.First != nullptr ? Rows.Height : 0;
  FWords = BitRowWords(FWidth);
  FClosed = FWidth > 0 ? Closed : nullptr;
  FRuns.clear();
}

void TCellFill::OpenBlackened() {
  if (FClosed != nullptr)
    for (const TRun& Run : FBlackened) SetBitRange(MarkBits(Run.Y), Run.Left, Run.Right, false);
  FBlackened.clear();
}

void TCellFill::NeedMarks() {
  // The marks are all clear between fills, so a smaller picture reuses them as they are.
  FWords = BitRowWords(FWidth);
  const std::size_t Needed = static_cast<std::size_t>(FWords) * static_cast<std::size_t>(FHeight);
  if (FVisited.size() >= Needed) return;
  // The old marks go first: they would be held beside the new ones.
  std::vector<std::uint64_t>().swap(FVisited);
  FVisited.assign(Needed, 0);
}

void TCellFill::Release() {
  ClearMarks();
  OpenBlackened();
  FClosed = nullptr;
  FRuns.clear();
  std::vector<std::uint64_t>().swap(FVisited);
  FFirst = nullptr;
  FWidth = FHeight = 0;
}

Integer TCellFill::TakeRun(Integer X, Integer Y) {
  const Byte* R = Row(Y);
  std::uint64_t* Seen = Visited(Y);
  Integer Left = X, Right = X + 1;
  while (Left >= 4 && FourOpen(Seen, Left - 4, R + 3 * (Left - 4))) Left -= 4;
  while (Left > 0 && !BitAt(Seen, Left - 1) && IsOpen(R + 3 * (Left - 1))) --Left;
  while (Right + 4 <= FWidth && FourOpen(Seen, Right, R + 3 * Right)) Right += 4;
  while (Right < FWidth && !BitAt(Seen, Right) && IsOpen(R + 3 * Right)) ++Right;
  SetBitRange(Seen, Left, Right);
  FRuns.push_back(TRun{Y, Left, Right});
  return Right;
}

void TCellFill::SearchRow(Integer Y, Integer Left, Integer Right) {
  const Byte* R = Row(Y);
  const std::uint64_t* Seen = Visited(Y);
  // Most of a row next to a run is marked already, and the rest is often a black line: both are
  // passed over many pixels a step.
  Integer X = FirstClearBit(Seen, Left, Right);
  while (X < Right) {
    if (IsOpen(R + 3 * X)) {
      // The pixel that ended the run is closed or marked.
      X = FirstClearBit(Seen, TakeRun(X, Y) + 1, Right);
      continue;
    }
    ++X;
    while (X + 4 <= Right && FourClosed(R + 3 * X)) X += 4;
    X = FirstClearBit(Seen, X, Right);
  }
}

void TCellFill::GrowOfBits(Integer X, Integer Y) {
  const std::size_t Words = static_cast<std::size_t>(FWords);
  const Integer Width = FWidth, Height = FHeight;
  // The cell's pixels are marked in Closed itself, where their bits were clear: one row of bits
  // to read instead of two, and ClearMarks gives them back.
  std::uint64_t* const Closed = FClosed;
  // Takes the open run through (X, Y) and tells where it ends.
  const auto Take = [&](Integer X, Integer Y) {
    std::uint64_t* Row = Closed + static_cast<std::size_t>(Y) * Words;
    const Integer Left = LastSetBitBefore(Row, X) + 1;
    const Integer Right = FirstSetBit(Row, X + 1, Width);
    SetBitRange(Row, Left, Right);
    FRuns.push_back(TRun{Y, Left, Right});
    return Right;
  };
  Take(X, Y);
  // Takes every open run of row Beside that touches [Left, Right).
  const auto Search = [&](Integer Beside, Integer Left, Integer Right) {
    const std::uint64_t* Row = Closed + static_cast<std::size_t>(Beside) * Words;
    for (Integer Open = FirstClearBit(Row, Left, Right); Open < Right;
         Open = FirstClearBit(Row, Take(Open, Beside) + 1, Right)) {
    }
  };
  // The runs found are the queue: each is searched above and below once.
  for (std::size_t Next = 0; Next < FRuns.size(); ++Next) {
    // The fields are read one by one, as Take stored them: a load across two fresh stores
    // would wait for both to reach the cache.
    const Integer RunY = FRuns[Next].Y, Left = FRuns[Next].Left, Right = FRuns[Next].Right;
    if (RunY > 0) Search(RunY - 1, Left, Right);
    if (RunY + 1 < Height) Search(RunY + 1, Left, Right);
  }
}

void TCellFill::ClearMarks() {
  if (!FMarksHeld) return;
  for (const TRun& Run : FRuns) SetBitRange(MarkBits(Run.Y), Run.Left, Run.Right, false);
  FMarksHeld = false;
}

bool TCellFill::Marked(Integer X, Integer Y) const {
  // With Closed bound the bits are the grid's too, and the grid is black.
  return BitAt(MarkedOrClosedRow(Y), X) && (FClosed == nullptr || IsOpen(Row(Y) + 3 * X));
}

bool TCellFill::IsOpenAt(Integer X, Integer Y) const {
  return FClosed != nullptr ? !BitAt(MarkBits(Y), X) : IsOpen(Row(Y) + 3 * X);
}

bool TCellFill::Find(Integer X, Integer Y) {
  ClearMarks();
  FRuns.clear();
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight || !IsOpenAt(X, Y)) return false;
  FMarksHeld = true;
  if (FClosed != nullptr) {
    GrowOfBits(X, Y);
    return true;
  }
  NeedMarks();
  TakeRun(X, Y);
  // The runs found are the queue: each is searched above and below once.
  for (std::size_t Next = 0; Next < FRuns.size(); ++Next) {
    const TRun Run = FRuns[Next];
    if (Run.Y > 0) SearchRow(Run.Y - 1, Run.Left, Run.Right);
    if (Run.Y + 1 < FHeight) SearchRow(Run.Y + 1, Run.Left, Run.Right);
  }
  return true;
}

bool TCellFill::Fill(Integer X, Integer Y, TColor Color) {
  if (!Find(X, Y)) return false;
  Repaint(Color);
  return true;
}

void TCellFill::Prefetch(Integer X, Integer Y, Integer Reach, Integer FirstRow) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight || (FClosed == nullptr && FVisited.empty())) return;
  const Integer Left = Max(X - Reach, 0), Right = Min(X + Reach, FWidth - 1);
  for (Integer Yy = Max(Max(Y - Reach, FirstRow), 0), Last = Min(Y + Reach, FHeight - 1); Yy <= Last; ++Yy) {
    __builtin_prefetch(Row(Yy) + 3 * Left, 1);
    __builtin_prefetch(Row(Yy) + 3 * Right + 2, 1);
    __builtin_prefetch(MarkBits(Yy) + static_cast<std::size_t>(Left >> 6), 1);
  }
}

void TCellFill::Repaint(TColor Color) {
  FPainter.SetColor(Color);
  // A cell painted black closes as the grid does: its bits are set in Closed (where they are
  // its marks, they stay). Any other cell's marks go with its paint, in the same walk.
  const bool Closing = FClosed != nullptr && FPainter.Black();
  for (const TRun& Run : FRuns) {
    FPainter.Paint(Row(Run.Y), Run.Left, Run.Right);
    if (Closing) {
      if (!FMarksHeld) SetBitRange(MarkBits(Run.Y), Run.Left, Run.Right);
      FBlackened.push_back(Run);
    } else if (FMarksHeld) {
      SetBitRange(MarkBits(Run.Y), Run.Left, Run.Right, false);
    }
  }
  FMarksHeld = false;
}

TCellFill& SharedCellFill() {
  static TCellFill Fill;
  return Fill;
}
