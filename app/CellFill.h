#pragma once
// The cell fill of the generators and the colour fill: a 4-connected scan-line fill of the
// pixels that are not black, on the raw rows of a 24-bit bitmap. It gives the same pixels as
// the platform's border flood fill over the whole bitmap, costs only the cell's own area, and
// remembers the runs it filled, so that the colour fill can paint the same cell again without
// a second search. The colour fill may also find a cell without painting it, ask which pixels
// belong to it, and paint it once.
#include <cstdint>
#include <vector>

#include "app/BitRows.h"
#include "app/Functions.h"
#include "app/RunPainter.h"

class TBitmap;

class TCellFill {
 public:
  struct TRun {
    Integer Y, Left, Right;  // Right is one past the run
  };
  // Works on Bitmap (24-bit) from now on; Bitmap must not change its size while bound. The
  // marks (a bit a pixel) are made by the first search that gets past its seed. Closed, when
  // given, tells the black pixels of Bitmap (rows of BitRowWords(width) words, as
  // MarkClosedPixels makes them): the searches read it instead of the pixels, 64 at a time, so
  // nothing but the fill may change Bitmap while bound, and mark the cell found in it until
  // the marks go. A cell painted black is set in Closed until the next Bind or Release, which
  // give Closed back as it came.
  void Bind(TBitmap* Bitmap, std::uint64_t* Closed = nullptr);
  // Fills the region around (X, Y) with Color. False, and nothing filled, when the seed lies
  // outside the bitmap or on a black pixel.
  bool Fill(Integer X, Integer Y, TColor Color);
  // Gives back the marks' memory (one bit a pixel) between builds and unbinds the bitmap (and
  // Closed); the next Bind makes the marks anew.
  void Release();
  // Finds the region around (X, Y) as Fill does without painting it: until Repaint or the next
  // search, Marked tells its pixels. False, and nothing found, as for Fill.
  bool Find(Integer X, Integer Y);
  // True when (X, Y), which must lie in the bitmap, belongs to the region Find found.
  bool Marked(Integer X, Integer Y) const;
  // Row Y (which must lie in the bitmap), a bit a pixel (BitRows.h), set where Marked and, with
  // Closed bound, where closed: a pixel set here is Marked unless it is black. Like Marked, only
  // after a Find that found a region.
  const std::uint64_t* MarkedOrClosedRow(Integer Y) const { return MarkBits(Y); }
  // Asks the cache for the pixels and marks within Reach of (X, Y), where a coming search starts,
  // in the rows from FirstRow on.
  void Prefetch(Integer X, Integer Y, Integer Reach, Integer FirstRow = 0) const;
  // The region of the last Fill or Find painted (again) in Color.
  void Repaint(TColor Color);
  // The runs of the last Fill or Find, until the next search.
  const std::vector<TRun>& Runs() const { return FRuns; }

 private:
  Byte* Row(Integer Y) const { return FFirst + static_cast<NativeInt>(Y) * FStride; }
  // Where the marks of row Y are: Closed's row when bound, else the marks' own.
  std::uint64_t* MarkBits(Integer Y) const {
    return FClosed != nullptr ? FClosed + static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWords)
                              : const_cast<std::uint64_t*>(FVisited.data()) +
                                    static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWords);
  }
  std::uint64_t* Visited(Integer Y) {
    return FVisited.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWords);
  }
  // The marks of the bound bitmap, made when a search first needs them.
  void NeedMarks();
  bool IsOpenAt(Integer X, Integer Y) const;
  // Marks and remembers the open run through (X, Y); returns where it ends.
  Integer TakeRun(Integer X, Integer Y);
  // Takes every open run of row Y that touches [Left, Right).
  void SearchRow(Integer Y, Integer Left, Integer Right);
  // The whole search from the open pixel (X, Y) when the closed pixels are bits.
  void GrowOfBits(Integer X, Integer Y);
  // Gives Closed back as Bind had it: the cells painted black are open again.
  void OpenBlackened();
  // Clears the marks of the runs found, if they are still held.
  void ClearMarks();

  Byte* FFirst = nullptr;
  NativeInt FStride = 0;
  Integer FWidth = 0, FHeight = 0;
  TRunPainter FPainter;  // the fill colour
  // One bit per pixel, set while a fill runs; cleared along the runs when it ends.
  std::vector<std::uint64_t> FVisited;
  Integer FWords = 0;  // words a row of marks takes
  std::uint64_t* FClosed = nullptr;
  std::vector<TRun> FRuns;
  // Runs painted black and set in FClosed since Bind.
  std::vector<TRun> FBlackened;
  bool FMarksHeld = false;
};

// Sets the bits (a bit a pixel, Width of them, BitRows.h) of the black pixels of a 24-bit row
// and clears the others, as the cell fill's Closed wants them.
void MarkClosedPixels(const Byte* Row, Integer Width, std::uint64_t* Bits);

// One cell fill shared by the generators and the colour fill of the running build.
TCellFill& SharedCellFill();
