// Colours, the tube shade factor and the cell fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/BitRows.h"
#include "app/CellFill.h"
#include "app/ColorSet.h"
#include "app/Main.h"
#include "imaging/core/iefilebuffer.h"
#include "platform/system/Random.h"

TEST(Functions, HsvToRgbSectors) {
  const struct {
    Single H, S, V;
    Integer R, G, B;
  } Cases[] = {
      {0, 1, 1, 255, 0, 0},     {60, 1, 1, 255, 255, 0},    {120, 1, 1, 0, 255, 0},
      {180, 1, 1, 0, 255, 255}, {240, 1, 1, 0, 0, 255},     {300, 1, 1, 255, 0, 255},
      {360, 1, 1, 255, 0, 0},   {30, 1, 0.5f, 127, 63, 0},  {90, 1, 1, 127, 255, 0},
      {330, 1, 1, 255, 0, 127}, {100, 0, 1, 255, 255, 255}, {1, 1, 0.5f, 127, 2, 0},
  };
  for (const auto& C : Cases) {
    Integer R = -1, G = -1, B = -1;
    HsvToRgb(C.H, C.S, C.V, R, G, B);
    EXPECT_EQ(R, C.R) << C.H;
    EXPECT_EQ(G, C.G) << C.H;
    EXPECT_EQ(B, C.B) << C.H;
  }
  Integer R, G, B;
  HsvToRgb(std::numeric_limits<Single>::quiet_NaN(), 0, 0.5f, R, G, B);
  EXPECT_EQ(R, 127);
  EXPECT_EQ(G, 127);
  EXPECT_EQ(B, 127);
}

TEST(Functions, NextPatternColorModes) {
  ColorCounter = 0;
  EXPECT_EQ(NextPatternColor(0), clWhite);
  EXPECT_EQ(ColorCounter, 1);
  // Mode 4 from the count: red c mod 255, green c div 255 above 255, blue above 65025.
  const struct {
    Integer Count;
    TColor Color;
  } Counted[] = {
      {1, Rgb(1, 1, 1)}, {255, Rgb(0, 1, 1)}, {300, Rgb(45, 1, 1)}, {70000, Rgb(130, 274 & 255, 1)}};
  for (const auto& C : Counted) {
    ColorCounter = C.Count - 1;
    EXPECT_EQ(NextPatternColor(4.4f), C.Color) << C.Count;
    EXPECT_EQ(ColorCounter, C.Count);
  }
  ColorCounter = 360;
  EXPECT_EQ(NextPatternColor(5), Rgb(127, 2, 0));  // hue 1 at half value
  SetRandSeed(12345);
  for (Integer I = 0; I < 200; ++I) {
    const TColor Dark = NextPatternColor(2), Light = NextPatternColor(3), Any = NextPatternColor(1);
    for (Integer Shift : {0, 8, 16}) {
      EXPECT_LT(Dark >> Shift & 255, 128);
      EXPECT_GE(Light >> Shift & 255, 128);
      EXPECT_LT(Any >> Shift & 255, 255);
    }
  }
}

TEST(Functions, NextPatternColorDrawsAgainForBlackOrWhite) {
  // The count whose colour is black moves on to the next count.
  ColorCounter = 255 * 256 * 255 - 1;
  const TColor C = NextPatternColor(4);
  EXPECT_NE(C, clBlack);
  EXPECT_EQ(C, Rgb(1, 0, 0));
  EXPECT_EQ(ColorCounter, 255 * 256 * 255 + 1);

  // Seeds whose next three draws are all zero (mode 1 black) or all 127 (mode 3 white).
  auto FindSeed = [](Integer Range, Integer Value) {
    for (Integer Seed = 0;; ++Seed) {
      SetRandSeed(Seed);
      if (Random(Range) == Value && Random(Range) == Value && Random(Range) == Value) return Seed;
    }
  };
  SetRandSeed(FindSeed(128, 127));
  EXPECT_NE(NextPatternColor(3), clWhite);
  SetRandSeed(FindSeed(255, 0));
  EXPECT_NE(NextPatternColor(1), clBlack);
}

// The memory panel's text: whole megabytes, truncated, also beyond the 4095 Mb a 32-bit figure
// can hold; and the live text shows the free memory the 64-bit query gives, uncapped.
TEST(Functions, MemoryStatusTextShowsWholeMegabytesBeyondFourGigabytes) {
  constexpr Int64 Mb = 1024 * 1024;
  EXPECT_EQ(MemoryStatusText(83 * Mb + Mb - 1, 16 * 1024 * Mb), "83 MB / 16,384 MB");
  EXPECT_EQ(MemoryStatusText(0, 4096 * Mb + 1), "0 MB / 4,096 MB");
  EXPECT_EQ(MemoryStatusText(5000 * Mb, 0), "5,000 MB / 0 MB");
  EXPECT_EQ(MemoryStatusText(999 * Mb, 1234567 * Mb), "999 MB / 1,234,567 MB");
  std::string Live = MemoryStatusText();
  std::erase(Live, ',');
  const Int64 Shown = std::stoll(Live.substr(Live.find(" / ") + 3));
  const Int64 Free = IEGetMemorySize(true) / Mb;
  // The free memory moves while the test runs: a tenth either way.
  EXPECT_NEAR(static_cast<double>(Shown), static_cast<double>(Free), static_cast<double>(Free) / 10 + 16)
      << Live;
}

TEST(Functions, TubeShadeFactor) {
  const struct {
    Integer W, H, X, Kind, Y;
    Single E, F, G, Factor;
  } Cases[] = {
      // f < 0.5: bright middle, dark edges; the edge is 1 - e.
      {200, 100, 50, 1, 7, 0.3f, 0.25f, 1, 0.3f * (1 - std::exp(-0.75f * 5 * 50 / 200)) + 0.7f},
      {200, 100, 150, 1, 7, 0.3f, 0.25f, 1, 0.3f * (1 - std::exp(-0.75f * 5 * 50 / 200)) + 0.7f},
      {200, 100, 0, 1, 7, 1, 0.25f, 1, 0},
      {100, 200, 9, 2, 50, 0.3f, 0.25f, 2, 0.3f * (1 - std::exp(-0.75f * 2 * 5 * 50 / 200)) + 0.7f},
      // f >= 0.5: dark middle line.
      {200, 100, 100, 1, 3, 0.3f, 0.75f, 1, 0.7f},
      {200, 100, 20, 1, 3, 0.3f, 0.75f, 1.5f, 0.3f * (1 - std::exp(-0.75f * 1.5f * 10 * 80 / 200)) + 0.7f},
      // No shade.
      {200, 100, 20, 1, 3, 0, 0.1f, 1, 1},
  };
  for (const auto& C : Cases)
    EXPECT_NEAR(TubeShadeFactor(C.W, C.H, C.X, C.Kind, C.Y, C.E, C.F, C.G), C.Factor, 1e-6)
        << C.X << " " << C.Y;
}

namespace {
// Black walls: a spiral corridor in a border, and random specks.
TColor Spiral(Integer X, Integer Y) {
  const Integer N = 61;
  if (X == 0 || Y == 0 || X == N - 1 || Y == N - 1) return clBlack;
  const Integer Ring = std::min(std::min(X, Y), std::min(N - 1 - X, N - 1 - Y));
  const bool Gap = Y == Ring + 1 && X == Ring + 2;  // each ring opens into the next one
  return Ring % 2 == 0 && !Gap ? clBlack : clWhite;
}

TColor Specks(Integer X, Integer Y) {
  const Cardinal H = (static_cast<Cardinal>(X) * 2654435761u) ^ (static_cast<Cardinal>(Y) * 40503u + 17);
  return (H >> 7) % 100 < 38 ? clBlack : Rgb(200, 210, 220);
}

// Open pixels of pure colours (bytes of zero that are no border) and near-black ones between
// the teeth of a comb: runs long and short, grown in steps of several pixels and one by one.
TColor Comb(Integer X, Integer Y) {
  if (X == 0 || Y == 0 || X == 79 || Y == 39) return clBlack;
  if (X % 9 == 4 && Y < 30) return clBlack;
  if (Y == 33 && X % 13 == 6) return clBlack;
  static const TColor Open[] = {clRed, clLime, clBlue, Rgb(1, 0, 0), Rgb(200, 210, 220)};
  return Open[(X / 3 + Y) % 5];
}

void ExpectSameFill(TColor (*Picture)(Integer, Integer), Integer W, Integer H, Integer X, Integer Y,
                    TColor Brush) {
  auto Cell = MakeBitmap(W, H, Picture);
  auto Whole = MakeBitmap(W, H, Picture);
  Cell->GetCanvas()->GetBrush()->SetColor(Brush);
  Whole->GetCanvas()->GetBrush()->SetColor(Brush);
  FillCell(Cell.get(), X, Y);
  Whole->GetCanvas()->FloodFill(X, Y, clBlack, fsBorder);
  for (Integer Yy = 0; Yy < H; ++Yy)
    for (Integer Xx = 0; Xx < W; ++Xx)
      ASSERT_EQ(PixelAt(Cell.get(), Xx, Yy), PixelAt(Whole.get(), Xx, Yy))
          << "seed " << X << "," << Y << " at " << Xx << "," << Yy;
}
}  // namespace

TEST(Functions, FillCellEqualsOneBorderFillOverTheWholeBitmap) {
  // The spiral's corridor winds through the whole picture.
  ExpectSameFill(Spiral, 61, 61, 30, 30, Rgb(10, 200, 30));
  ExpectSameFill(Spiral, 61, 61, 1, 1, Rgb(10, 200, 30));
  // Random clusters, some touching the edges; one fill in black, which turns cells to border.
  for (Integer Seed = 0; Seed < 40; ++Seed) {
    const Integer X = (Seed * 37) % 90, Y = (Seed * 53) % 70;
    ExpectSameFill(Specks, 90, 70, X, Y, Seed == 7 ? clBlack : Rgb(Seed, 100, 50));
  }
  for (const TPoint Seed : {TPoint{1, 1}, TPoint{40, 35}, TPoint{78, 20}, TPoint{6, 33}})
    ExpectSameFill(Comb, 80, 40, Seed.X, Seed.Y, Rgb(90, 0, 40));
  // A seed on black or outside fills nothing.
  auto B = MakeBitmap(61, 61, Spiral);
  B->GetCanvas()->GetBrush()->SetColor(clRed);
  FillCell(B.get(), 0, 0);
  FillCell(B.get(), -1, 4);
  FillCell(B.get(), 61, 4);
  for (Integer Y = 0; Y < 61; ++Y)
    for (Integer X = 0; X < 61; ++X) ASSERT_EQ(PixelAt(B.get(), X, Y), Spiral(X, Y));
}

TEST(Functions, ARepaintCoversExactlyTheCellTheFillFound) {
  // The cell already holds pixels of the probe colour: they are part of it all the same.
  const TColor Probe = Rgb(10, 200, 30), Mean = Rgb(90, 80, 70);
  auto Picture = [Probe](Integer X, Integer Y) {
    if (X == 0 || Y == 0 || X == 39 || Y == 29 || X == 20) return clBlack;
    return (X + Y) % 3 == 0 ? Probe : clWhite;
  };
  auto B = MakeBitmap(40, 30, Picture);
  TCellFill Fill;
  Fill.Bind(B.get());
  ASSERT_TRUE(Fill.Fill(5, 5, Probe));
  Fill.Repaint(Mean);
  for (Integer Y = 0; Y < 30; ++Y)
    for (Integer X = 0; X < 40; ++X) {
      const bool Inside = X > 0 && X < 20 && Y > 0 && Y < 29;
      ASSERT_EQ(PixelAt(B.get(), X, Y), Inside ? Mean : Picture(X, Y)) << X << "," << Y;
    }
  // The next cell is found afresh.
  ASSERT_TRUE(Fill.Fill(30, 10, Probe));
  Fill.Repaint(Mean);
  EXPECT_EQ(PixelAt(B.get(), 38, 28), Mean);
  EXPECT_FALSE(Fill.Fill(20, 10, Probe));
}

TEST(Functions, AFoundCellIsMarkedUnpaintedUntilItsRepaint) {
  const TColor Probe = Rgb(10, 200, 30), Mean = Rgb(90, 80, 70);
  auto Picture = [](Integer X, Integer Y) {
    return X == 0 || Y == 0 || X == 39 || Y == 29 || X == 20 ? clBlack : clWhite;
  };
  auto B = MakeBitmap(40, 30, Picture);
  TCellFill Fill;
  Fill.Bind(B.get());
  ASSERT_TRUE(Fill.Find(5, 5));
  for (Integer Y = 0; Y < 30; ++Y)
    for (Integer X = 0; X < 40; ++X) {
      const bool Inside = X > 0 && X < 20 && Y > 0 && Y < 29;
      ASSERT_EQ(Fill.Marked(X, Y), Inside) << X << "," << Y;
      ASSERT_EQ(PixelAt(B.get(), X, Y), Picture(X, Y)) << X << "," << Y;
    }
  // The next search lets go of the first cell's marks; a repaint paints the cell found and lets
  // go of its marks.
  ASSERT_TRUE(Fill.Find(30, 10));
  EXPECT_FALSE(Fill.Marked(5, 5));
  EXPECT_TRUE(Fill.Marked(38, 28));
  Fill.Repaint(Mean);
  EXPECT_FALSE(Fill.Marked(38, 28));
  EXPECT_EQ(PixelAt(B.get(), 38, 28), Mean);
  EXPECT_EQ(PixelAt(B.get(), 5, 5), clWhite);
  // A seed on black finds nothing and marks nothing; a fill after a search still fills.
  EXPECT_FALSE(Fill.Find(20, 10));
  EXPECT_FALSE(Fill.Marked(21, 10));
  ASSERT_TRUE(Fill.Fill(5, 5, Probe));
  EXPECT_EQ(PixelAt(B.get(), 19, 28), Probe);
  EXPECT_FALSE(Fill.Marked(19, 28));
}

// The marks are made by the first search that finds a cell, and made again after a release.
TEST(Functions, ACellFillMakesItsMarksWhenASearchFirstFindsACell) {
  auto Picture = [](Integer X, Integer Y) { return X == 0 || Y == 0 || X == 11 ? clBlack : clWhite; };
  auto Small = MakeBitmap(12, 8, Picture), Large = MakeBitmap(30, 20, Picture);
  TCellFill Fill;
  Fill.Bind(Small.get());
  EXPECT_FALSE(Fill.Find(0, 3));
  EXPECT_TRUE(Fill.Runs().empty());
  Fill.Prefetch(5, 5, 3);
  ASSERT_TRUE(Fill.Find(5, 5));
  EXPECT_TRUE(Fill.Marked(10, 7));
  Fill.Release();
  // A larger picture after the release: its marks cover all of it.
  Fill.Bind(Large.get());
  EXPECT_FALSE(Fill.Find(11, 3));
  ASSERT_TRUE(Fill.Find(20, 15));
  EXPECT_TRUE(Fill.Marked(29, 19));
  EXPECT_FALSE(Fill.Marked(10, 19));
  Fill.Repaint(Rgb(1, 2, 3));
  EXPECT_EQ(PixelAt(Large.get(), 29, 19), Rgb(1, 2, 3));
}

// The searches over two rows of bits against plain lists of flags, from every place, before
// the row's end and before a nearer end, with runs that cross words and end on a word's edge.
TEST(Functions, BitRowSearchesOverTwoRowsFindTheNearestPixels) {
  const Integer Width = 200;
  std::vector<std::uint64_t> A(static_cast<std::size_t>(BitRowWords(Width)), 0), B(A);
  for (const auto& [From, To] : {std::pair{5, 9}, {60, 70}, {127, 129}, {190, 191}})
    SetBitRange(A.data(), From, To);
  for (const auto& [From, To] : {std::pair{0, 2}, {64, 128}, {150, 152}, {199, 200}})
    SetBitRange(B.data(), From, To);
  const auto Set = [&](Integer X) { return BitAt(A.data(), X) || BitAt(B.data(), X); };
  for (const Integer End : {Width, 131}) {
    for (Integer X = 0; X < End; ++X) {
      Integer Clear = X, Any = X;
      while (Clear < End && Set(Clear)) ++Clear;
      while (Any < End && !Set(Any)) ++Any;
      ASSERT_EQ(FirstClearInBoth(A.data(), B.data(), X, End), Clear) << X << " " << End;
      ASSERT_EQ(FirstSetInEither(A.data(), B.data(), X, End), Any) << X << " " << End;
    }
  }
  for (Integer X = 0; X <= Width; ++X) {
    Integer Before = X - 1;
    while (Before >= 0 && !Set(Before)) --Before;
    ASSERT_EQ(LastSetInEitherBefore(A.data(), B.data(), X), Before) << X;
  }
}

// The closed bits of a row: pixels with all three bytes zero only, never those with one or two
// zero bytes, at every place of steps of sixteen and in the tail; bits set before are cleared.
TEST(Functions, ClosedBitsMarkExactlyTheBlackPixelsOfARow) {
  const Byte Kinds[][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 7, 0}, {9, 9, 9}, {255, 255, 255}};
  Cardinal Seed = 99;
  for (const Integer Width : {1, 15, 16, 17, 33, 64, 65, 130}) {
    for (const Integer BlackShare : {0, 30, 100}) {
      std::vector<Byte> Row(3 * static_cast<std::size_t>(Width));
      std::vector<bool> Black(Width);
      for (Integer X = 0; X < Width; ++X) {
        Seed = Seed * 1664525u + 1013904223u;
        const bool IsBlack = static_cast<Integer>(Seed >> 8) % 100 < BlackShare;
        const Byte* K = Kinds[IsBlack ? 0 : 1 + (Seed >> 20) % 5];
        std::copy(K, K + 3, &Row[3 * static_cast<std::size_t>(X)]);
        Black[X] = IsBlack;
      }
      std::vector<std::uint64_t> Bits(static_cast<std::size_t>(BitRowWords(Width)), ~std::uint64_t{0});
      MarkClosedPixels(Row.data(), Width, Bits.data());
      for (Integer X = 0; X < 64 * BitRowWords(Width); ++X)
        ASSERT_EQ(BitAt(Bits.data(), X), X < Width && Black[X]) << Width << " " << BlackShare << " " << X;
    }
  }
}

namespace {
// The runs a fill found, in rows' order: the searches may find them in different orders.
std::vector<std::array<Integer, 3>> SortedRuns(const TCellFill& Fill) {
  std::vector<std::array<Integer, 3>> Runs;
  for (const TCellFill::TRun& Run : Fill.Runs()) Runs.push_back({Run.Y, Run.Left, Run.Right});
  std::sort(Runs.begin(), Runs.end());
  return Runs;
}

// Two fills over one speckled picture: one reads the pixels, the other the closed bits its
// frame copy gave.
class TClosedBitsFill : public ::testing::Test {
 protected:
  TClosedBitsFill() {
    CopyBitmap(ByBits.get(), &Copy, nullptr, Closed.data());
    Plain.Bind(ByPixels.get());
    Bits.Bind(ByBits.get(), Closed.data());
  }
  const Integer W = 90, H = 70;
  std::unique_ptr<TBitmap> ByPixels = MakeBitmap(W, H, Specks), ByBits = MakeBitmap(W, H, Specks);
  TBitmap Copy;
  std::vector<std::uint64_t> Closed =
      std::vector<std::uint64_t>(static_cast<std::size_t>(BitRowWords(W)) * H, 0);
  TCellFill Plain, Bits;
};
}  // namespace

// Cells small and large, inside one word of bits or across words, tall ones and ones at the
// picture's edges: the fill that reads bits finds the runs the pixels give, at every width
// around the words' edges.
TEST(Functions, AFillOfBitsFindsTheCellsOfThePixelsAtEveryWidth) {
  for (const Integer W : {1, 63, 64, 65, 128, 150})
    for (const Integer Share : {10, 38, 60}) {
      const Integer H = 90;
      const auto Picture = [Share](Integer X, Integer Y) {
        const Cardinal Hash =
            (static_cast<Cardinal>(X) * 2654435761u) ^ (static_cast<Cardinal>(Y) * 40503u + 17);
        // Black columns every 5 pixels but with gaps, and specks: cells of a few pixels and
        // cells that wander across the words.
        return (X % 5 == 0 && Y % 23 != 0) || static_cast<Integer>((Hash >> 7) % 100) < Share ? clBlack
                                                                                              : clWhite;
      };
      auto ByPixels = MakeBitmap(W, H, Picture), ByBits = MakeBitmap(W, H, Picture);
      TBitmap Copy;
      std::vector<std::uint64_t> Closed(static_cast<std::size_t>(BitRowWords(W)) * H, 0);
      CopyBitmap(ByBits.get(), &Copy, nullptr, Closed.data());
      TCellFill Plain, Bits;
      Plain.Bind(ByPixels.get());
      Bits.Bind(ByBits.get(), Closed.data());
      for (Integer Y = 0; Y < H; Y += 3)
        for (Integer X = 0; X < W; X += 2) {
          const bool Found = Plain.Find(X, Y);
          ASSERT_EQ(Bits.Find(X, Y), Found) << W << " " << Share << " " << X << "," << Y;
          if (Found) {
            ASSERT_EQ(SortedRuns(Bits), SortedRuns(Plain)) << W << " " << Share << " " << X << "," << Y;
          }
        }
    }
}

// A fill that reads the black pixels from bits finds the cells, runs and marks the pixels give
// and paints the same; a cell painted black closes for the searches after it, and the bits come
// back as they were given.
TEST_F(TClosedBitsFill, FindsWhatThePixelsGive) {
  const std::vector<std::uint64_t> Given = Closed;
  for (Integer Seed = 0; Seed < 60; ++Seed) {
    const Integer X = (Seed * 37) % W, Y = (Seed * 53) % H;
    const bool Found = Plain.Find(X, Y);
    ASSERT_EQ(Bits.Find(X, Y), Found) << Seed;
    if (!Found) continue;
    ASSERT_EQ(Bits.Runs().size(), Plain.Runs().size()) << Seed;
    for (std::size_t R = 0; R < Plain.Runs().size(); ++R) {
      const TCellFill::TRun &P = Plain.Runs()[R], &Q = Bits.Runs()[R];
      ASSERT_TRUE(P.Y == Q.Y && P.Left == Q.Left && P.Right == Q.Right) << Seed << " run " << R;
    }
    // Every third cell goes black: later seeds in it find nothing either way.
    const TColor Paint = Seed % 3 == 1 ? clBlack : Rgb(Seed, 100, 50);
    Plain.Repaint(Paint);
    Bits.Repaint(Paint);
  }
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) ASSERT_EQ(PixelAt(ByBits.get(), X, Y), PixelAt(ByPixels.get(), X, Y));
  EXPECT_NE(Closed, Given);
  Bits.Release();
  EXPECT_EQ(Closed, Given);
}

// With closed bits the marks live in those bits while a cell is held: they tell the same
// pixels as the marks of a plain fill, a cell found but not painted lets go of them at the next
// search, a black cell keeps its bits and the grid's black pixels never count as marked.
TEST_F(TClosedBitsFill, MarksWhatThePlainFillMarks) {
  std::vector<std::uint64_t> Expected = Closed;
  Integer Blackened = 0;
  for (Integer Seed = 0; Seed < 40; ++Seed) {
    const Integer X = (Seed * 41) % W, Y = (Seed * 29) % H;
    const bool Found = Plain.Find(X, Y);
    ASSERT_EQ(Bits.Find(X, Y), Found) << Seed;
    if (!Found) continue;
    for (Integer Yy = 0; Yy < H; ++Yy)
      for (Integer Xx = 0; Xx < W; ++Xx) ASSERT_EQ(Bits.Marked(Xx, Yy), Plain.Marked(Xx, Yy)) << Seed;
    if (Seed % 4 == 3) continue;  // found, left unpainted
    if (Seed % 4 == 1) {
      for (const TCellFill::TRun& Run : Plain.Runs())
        SetBitRange(Expected.data() + static_cast<std::size_t>(Run.Y) * BitRowWords(W), Run.Left, Run.Right);
      ++Blackened;
    }
    const TColor Paint = Seed % 4 == 1 ? clBlack : Rgb(Seed, 100, 50);
    Plain.Repaint(Paint);
    Bits.Repaint(Paint);
  }
  ASSERT_GT(Blackened, 0);
  // A search that finds nothing lets go of the last cell's marks: the bits hold the grid and the
  // black cells alone.
  ASSERT_FALSE(Bits.Find(-1, 0));
  EXPECT_EQ(Closed, Expected);
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) ASSERT_EQ(PixelAt(ByBits.get(), X, Y), PixelAt(ByPixels.get(), X, Y));
}

// Bit rows against a plain list of flags: ranges within a word, across words and ending on a
// word's last bit, groups of four that straddle two words, and the search for a clear bit.
TEST(Functions, BitRowsSetClearAndTestRangesAcrossWords) {
  const Integer Width = 200;
  std::vector<std::uint64_t> Row(static_cast<std::size_t>(BitRowWords(Width)), 0);
  std::vector<bool> Plain(Width, false);
  EXPECT_EQ(BitRowWords(Width), 4);
  EXPECT_EQ(BitRowWords(64), 1);
  const struct {
    Integer From, To;
    bool Value;
  } Steps[] = {{3, 9, true},      {60, 70, true},  {64, 128, true}, {100, 130, false}, {190, 200, true},
               {127, 128, false}, {0, 200, false}, {61, 65, true},  {5, 5, true}};
  for (const auto& S : Steps) {
    SetBitRange(Row.data(), S.From, S.To, S.Value);
    for (Integer X = S.From; X < S.To; ++X) Plain[X] = S.Value;
    for (Integer X = 0; X < Width; ++X) ASSERT_EQ(BitAt(Row.data(), X), Plain[X]) << S.From << " " << X;
    for (Integer X = 0; X + 4 <= Width; ++X)
      ASSERT_EQ(FourBitsClear(Row.data(), X), !Plain[X] && !Plain[X + 1] && !Plain[X + 2] && !Plain[X + 3])
          << S.From << " " << X;
    // The first clear bit from each place on, before the row's end and before a nearer end.
    for (const Integer End : {Width, 130}) {
      for (Integer X = 0; X < End; ++X) {
        Integer Clear = X;
        while (Clear < End && Plain[Clear]) ++Clear;
        const Integer Found = FirstClearBit(Row.data(), X, End);
        ASSERT_EQ(Found < End ? Found : End, Clear) << S.From << " " << X << " " << End;
      }
    }
  }
}

// Rows of black and white, whole and mixed, at and beside steps of sixteen pixels, with pixels
// whose bytes are each 0 or 255 but not alike: the set holds exactly the colours of the row.
TEST(Functions, AColourSetOfBlackAndWhiteRowsHoldsExactlyTheirColours) {
  const TColor Odd[] = {Rgb(255, 255, 0), Rgb(0, 0, 255), Rgb(255, 0, 255)};
  for (const Integer Width : {15, 16, 17, 48, 50}) {
    for (Integer Case = 0; Case < 5; ++Case) {
      std::vector<Byte> Row(3 * static_cast<std::size_t>(Width));
      std::vector<TColor> Expected;
      for (Integer X = 0; X < Width; ++X) {
        TColor C = Case == 0 ? clBlack : Case == 1 ? clWhite : (X % 5 == 0 ? clBlack : clWhite);
        if (Case >= 3 && X == Width - 1 - (Case - 3) * 20 % Width) C = Odd[(Width + Case) % 3];
        SetPixelColor(&Row[3 * static_cast<std::size_t>(X)], C);
        Expected.push_back(C);
      }
      TColorSet Colors;
      Colors.AddRow(Row.data(), Width);
      std::sort(Expected.begin(), Expected.end());
      Expected.erase(std::unique(Expected.begin(), Expected.end()), Expected.end());
      for (const TColor C : {clBlack, clWhite, Odd[0], Odd[1], Odd[2]})
        EXPECT_EQ(Colors.Has(C), std::binary_search(Expected.begin(), Expected.end(), C))
            << Width << " case " << Case << " " << std::hex << C;
    }
  }
}

namespace {
// Sum / Count rounded to the nearest whole, halves to even, by plain division: the divider's
// reference.
Integer RoundedQuotient(Integer Sum, Integer Count) {
  const Integer Quotient = Sum / Count, TwiceRest = 2 * (Sum % Count);
  return Quotient + (TwiceRest > Count || (TwiceRest == Count && (Quotient & 1) != 0) ? 1 : 0);
}
}  // namespace

// The whole-number rounded quotient, alone and by a divider for one count, against Round of
// the double quotient, for every sum of up to 400 bytes: halves go to the even neighbour
// (5 / 2 = 2, 7 / 2 = 4).
TEST(Functions, RoundedQuotientAndDividerAreRoundOfTheQuotient) {
  EXPECT_EQ(RoundedQuotient(5, 2), 2);
  EXPECT_EQ(RoundedQuotient(7, 2), 4);
  EXPECT_EQ(RoundedQuotient(0, 9), 0);
  for (Integer Count = 1; Count <= 400; ++Count) {
    const TRoundedDivider Divider(Count);
    for (Integer Sum = 0; Sum <= 255 * Count; ++Sum) {
      const Integer Expected = static_cast<Integer>(Round(static_cast<Double>(Sum) / Count));
      ASSERT_EQ(RoundedQuotient(Sum, Count), Expected) << Sum << " / " << Count;
      ASSERT_EQ(Divider(Sum), Expected) << Sum << " / " << Count;
    }
  }
  // Large sums and counts, where the estimate from the inverse comes out one too high.
  for (const Integer Count : {3, 7, 641, 65537, 1000003})
    for (const Integer Sum : {Count - 1, Count, 2 * Count + Count / 2, 2147483647 - Count, 2147483647}) {
      const TRoundedDivider Divider(Count);
      EXPECT_EQ(Divider(Sum), RoundedQuotient(Sum, Count)) << Sum << " / " << Count;
    }
}

// A copy that gathers its colours: runs of one colour, single pixels between them, runs ending
// on a row's last pixels, and rows whose width is no multiple of four; nothing else is in it.
TEST(Functions, ACopyGathersExactlyTheColoursOfItsPixels) {
  auto Picture = [](Integer X, Integer Y) {
    if (X % 7 == 3) return Rgb(X, Y, 5);
    if (X >= 17) return Rgb(0, 0, Y == 2 ? 1 : 0);
    return X < 9 ? clWhite : Rgb(200, 100, Y);
  };
  for (const Integer W : {19, 20, 22}) {
    auto Source = MakeBitmap(W, 3, Picture);
    TBitmap Copy;
    TColorSet Colors;
    CopyBitmap(Source.get(), &Copy, &Colors);
    std::vector<TColor> Expected;
    for (Integer Y = 0; Y < 3; ++Y)
      for (Integer X = 0; X < W; ++X) {
        Expected.push_back(Picture(X, Y));
        ASSERT_EQ(PixelAt(&Copy, X, Y), Picture(X, Y));
      }
    for (const TColor C : Expected) EXPECT_TRUE(Colors.Has(C)) << W << " " << std::hex << C;
    // And no other colour.
    Integer Count = 0;
    for (Integer C = 0; C < 1 << 24; ++C) Count += Colors.Has(static_cast<TColor>(C)) ? 1 : 0;
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Count, std::unique(Expected.begin(), Expected.end()) - Expected.begin()) << W;
  }
}
