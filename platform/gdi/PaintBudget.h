#pragma once
// The work a metafile's playback may make the rasterizer do. A small file can ask for much: a
// rectangle over the whole picture in every record, a flood fill of the whole picture in every
// record, a polygon of many thousands of edges each crossing every row. While a playback runs,
// the rasterizer charges what it does to the playback's budget on the same thread; the player
// ends once the budget is spent, and the loops whose length one record decides (a polygon's
// rows, a flood fill, a polyline's segments, the glyphs of a text, the pieces of a gradient) stop
// at once. Drawing outside a playback is neither counted nor stopped.
#include "platform/system/Types.h"

// The units of work, in about the time each takes: a pixel painted or looked at is one; going to
// another row (a span begun, a step of a steep line) costs what the pixels of a cache line cost;
// an edge crossing a scan converter works out costs a few pixels.
constexpr Int64 PaintRowCost = 8;
constexpr Int64 PaintCrossingCost = 4;
inline Int64 PaintCost(Int64 Pixels, Int64 Rows) {
  return Pixels + PaintRowCost * Rows;
}

struct TPaintBudget {
  Int64 Left = 0;  // units still allowed; below zero once spent
};

// The budget of the playback running on this thread; null outside one.
extern constinit thread_local TPaintBudget* GPaintBudget;

inline void ChargePaint(Int64 Units) {
  if (TPaintBudget* B = GPaintBudget) B->Left -= Units;
}

inline bool PaintBudgetSpent() {
  const TPaintBudget* B = GPaintBudget;
  return B && B->Left < 0;
}

// A playback's budget: PerPixel units for each pixel of the target's clip box (what the picture
// holds), PerByte units for each byte of the metafile and Fixed units besides. A legitimate
// drawing paints each pixel a few times at most, and one of many small records onto a small
// target does a little work for each of them; far beyond that, a file is drawing the same
// picture over and over.
struct TPlaybackWorkLimits {
  Int64 PerPixel = 16;
  Int64 PerByte = 16;
  Int64 Fixed = Int64{1} << 24;
};
// Read when a playback starts; tests pin it.
extern TPlaybackWorkLimits PlaybackWorkLimits;

// Installs a budget of Units for its lifetime on this thread. A nested playback has a budget of
// its own, and what it spends is charged to the one outside it when it ends.
class TPaintBudgetScope {
 public:
  explicit TPaintBudgetScope(Int64 Units);
  ~TPaintBudgetScope();
  TPaintBudgetScope(const TPaintBudgetScope&) = delete;
  TPaintBudgetScope& operator=(const TPaintBudgetScope&) = delete;
  bool Exhausted() const { return FBudget.Left < 0; }
  Int64 Used() const { return FUnits - FBudget.Left; }

 private:
  TPaintBudget FBudget;
  TPaintBudget* FOuter;
  Int64 FUnits;
};
