// The numbers the generators produce, against the rules worked out independently here: the
// nodes of the pinch and the tubes, the start angle of the circles' rings and the pen width
// of the wire frame. The generators run through a host of their own, without a window.
#include <algorithm>
#include <bit>
#include <cmath>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "AppTestSupport.h"
#include "app/PatternHost.h"
#include "app/PatternSupport.h"
#include "app/Patterns.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/Sanitizers.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/SkipReasons.h"

namespace {
constexpr double Pi = 3.141592653589793;

class TGeneratorNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPatternHost(&Host);
    ResultBitmap = std::make_unique<TBitmap>();
    VideoMode = 0;
    AbortRequested = 0;
    OffsetX = OffsetY = 0;
  }
  void TearDown() override {
    SetPatternHost(nullptr);
    ResultBitmap.reset();
  }
  TSilentPatternHost Host;
};

struct TNodePoint {
  double X, Y;
};

// The base position of node I (1-based) of N over S pixels.
double Base(Integer I, Integer N, Integer S) {
  return (I - 1) * static_cast<double>(S) / (N - 1);
}

// The pinch as a mirror across the anti-diagonal and a scale towards the centre: the node
// lands at (c + (c - y0) k, c + (c - x0) k), k = 1 on the border and (d / m)^(P1 / 10 / h)
// inside, h = 10..24 growing with the distance d.
TNodePoint PinchNode(Integer I, Integer J, Integer N, Integer S, Integer P1) {
  const double C = S / 2.0, X0 = Base(I, N, S), Y0 = Base(J, N, S);
  const double D = std::hypot(C - X0, C - Y0);
  double K = 1;
  if (D != 0 && I != 1 && I != N && J != 1 && J != N) {
    const double M = std::min(std::hypot(C - Y0, C), std::hypot(C, C - X0));
    const double H = std::clamp(-4.0 * S / D + 24, 10.0, 24.0);
    K = std::pow(D / M, P1 / 10.0 / H);
  }
  return {C + (C - Y0) * K, C + (C - X0) * K};
}

// A tube coordinate: mirrored across the middle, moved by s = f cos a + (1 - f)(1 - sin a)
// raised to g where positive, f = P1 / range + 1/2 and g = P2 / 100.
double TubeCoordinate(double Q0, Integer S, double F, double G) {
  const double H = S / 2.0, Dq = H - Q0, A = std::abs(Dq / H) * Pi / 2;
  double Sv = F * std::cos(A) + (1 - F) * (1 - std::sin(A));
  if (Sv > 0) Sv = std::pow(Sv, G);
  return Dq > 0 ? H + (1 - Sv) * H : H - (1 - Sv) * H;
}
}  // namespace

TEST_F(TGeneratorNumbersTest, MeshNodesLieWhereThePinchAndTubeRulesPutThem) {
  // Nine nodes a side over 180 pixels: (5, 5) is the centre, (4, 5) close enough for the
  // smallest h, (1, 4) and (9, 9) on the border.
  constexpr Integer N = 9, S = 180;
  const TPoint Nodes[] = {{5, 5}, {4, 5}, {3, 2}, {2, 7}, {6, 8}, {1, 4}, {9, 9}};
  const struct {
    const char* Name;
    Byte Type;
    Integer P1, P2, P1Min, P1Max;
  } Cases[] = {
      {"pinch, flat", ptPinch, 0, 0, -100, 100},
      {"pinch in", ptPinch, 40, 0, -100, 100},
      {"pinch out", ptPinch, -70, 0, -100, 100},
      {"tube, rows", ptVerCylinder, 60, 150, -100, 100},
      {"tube, rows, other range", ptVerCylinder, 60, 150, 0, 100},
      {"tube, columns", ptHorCylinder, -40, 130, -100, 100},
      {"tube, columns, even", ptHorCylinder, 0, 100, -100, 100},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Host.Position[0] = C.P1;
    Host.Position[1] = C.P2;
    Host.Minimum[0] = C.P1Min;
    Host.Maximum[0] = C.P1Max;
    NodeCount = N;
    PatternSize = S;
    for (TNodeTable* T : {&NodeX, &NodeY, &MeshCentreX, &MeshCentreY}) T->Reset(N);
    const double F = static_cast<double>(C.P1) / (C.P1Max - C.P1Min) + 0.5, G = C.P2 / 100.0;
    auto Expected = [&](Integer I, Integer J) -> TNodePoint {
      if (C.Type == ptPinch) return PinchNode(I, J, N, S, C.P1);
      if (C.Type == ptVerCylinder) return {Base(I, N, S), TubeCoordinate(Base(J, N, S), S, F, G)};
      return {TubeCoordinate(Base(I, N, S), S, F, G), Base(J, N, S)};
    };
    if (C.Type == ptPinch) CreatePinch();
    if (C.Type == ptVerCylinder) CreateVerCylinder();
    if (C.Type == ptHorCylinder) CreateHorCylinder();
    for (const TPoint Node : Nodes) {
      const TNodePoint E = Expected(Node.X, Node.Y);
      EXPECT_NEAR(NodeX(Node.X, Node.Y), E.X, 0.005) << "node " << Node.X << "," << Node.Y;
      EXPECT_NEAR(NodeY(Node.X, Node.Y), E.Y, 0.005) << "node " << Node.X << "," << Node.Y;
    }
    // Cell (5, 7) lies between nodes (5, 7) and (6, 8); its seed is entry 4 * 8 + 7.
    ASSERT_EQ(SeedCount, (N - 1) * (N - 1));
    const TNodePoint Corner = Expected(6, 8), Opposite = Expected(5, 7);
    const TNodePoint Left = Expected(5, 8), Top = Expected(6, 7);
    EXPECT_EQ(CellCentreX[39], std::lround((Corner.X + Opposite.X) / 2));
    EXPECT_EQ(CellCentreY[39], std::lround((Top.Y + Left.Y) / 2));
  }
}

// The pinch builds its nodes by quick paths and reuses mirrored ones; every node must still be
// the float the plain single-precision steps give, bit for bit, at any pinch and either parity.
TEST_F(TGeneratorNumbersTest, PinchNodesAreExactlyThoseOfThePlainFloatSteps) {
  for (const auto& Case : {std::tuple{101, 1000, 40}, {101, 1000, 0}, {64, 999, -70}, {200, 4265, 25}}) {
    // Plain names: the lambdas below capture them, which clang 14 does not allow for bindings.
    const Integer N = std::get<0>(Case), S = std::get<1>(Case), P1 = std::get<2>(Case);
    SCOPED_TRACE(std::to_string(N) + " nodes over " + std::to_string(S) + ", P1 " + std::to_string(P1));
    Host.Position[0] = P1;
    NodeCount = N;
    PatternSize = S;
    for (TNodeTable* T : {&NodeX, &NodeY, &MeshCentreX, &MeshCentreY}) T->Reset(N);
    CreatePinch();
    const float P = static_cast<float>(P1) / 10, C = static_cast<float>(S) / 2;
    auto At = [&](Integer K) { return static_cast<float>((K - 1) * S) / static_cast<float>(N - 1); };
    auto Reach = [&](Integer K) {
      return std::sqrt(Sqr(static_cast<long double>(C - At(K))) + Sqr(static_cast<long double>(C)));
    };
    Integer Bad = 0;
    for (Integer I = 1; I <= N; ++I)
      for (Integer J = 1; J <= N; ++J) {
        const float X0 = At(I), Y0 = At(J);
        float D = std::sqrt(Sqr(C - Y0) + Sqr(C - X0));
        const long double M = std::min(Reach(J), Reach(I));
        const float A =
            static_cast<float>(std::atan2(static_cast<double>(C - Y0), static_cast<double>(C - X0)));
        if (D != 0 && I != 1 && I != N && J != 1 && J != N) {
          const float H = std::clamp(static_cast<float>(-4 * S) / D + 24, 10.0f, 24.0f);
          D = static_cast<float>(std::pow(static_cast<double>(D / M), static_cast<double>(P / H)) * D);
        }
        const float Nx = std::sin(A) * D + C, Ny = std::cos(A) * D + C;
        Bad += std::bit_cast<Cardinal>(Nx) != std::bit_cast<Cardinal>(NodeX(I, J)) ||
               std::bit_cast<Cardinal>(Ny) != std::bit_cast<Cardinal>(NodeY(I, J));
      }
    EXPECT_EQ(Bad, 0);
    ASSERT_EQ(SeedCount, (N - 1) * (N - 1));
  }
}

namespace {
// The first seed of ring K of the circles and its entry: n segments a ring (the ring count,
// or from 6 growing towards it with c), the first starting at (e / 20 + 1) * 2pi / n on
// even rings and at 0 on odd ones, scaled by the ring's growth when c > 0.
struct TRingStart {
  Integer Entry;
  TPoint Seed;
};
TRingStart FirstSeedOfRing(Integer Ring, Integer S, Integer P1, Integer P2, Integer P5) {
  const double D = P1 / 10.0, E = P2 / 10.0, C = P5 / 10.0;
  const double Cx = S / 2.0 + OffsetX, Cy = S / 2.0 + OffsetY;
  const double D0 = 2 + D, U = 3 * D0;
  const double Rings = std::nearbyint((std::sqrt(2.0) * S / 2 + std::abs(OffsetX) + std::abs(OffsetY)) / U);
  double V = 1;
  Integer Entry = 1;
  for (Integer K = 0;; ++K) {
    const double Grow = C > 0 ? 1 - std::exp(-K / (C + 1)) : 0;
    const double Segments = C > 0 ? std::max(6.0, std::nearbyint(Grow * Rings)) : Rings;
    const double B = 2 * Pi / Segments;
    const double A = (K % 2 == 0 ? (E / 20 + 1) * B : 0) * (C > 0 ? Grow : 1);
    const double R1 = D0 * V + K * U, R2 = R1 + U;
    if (K == Ring) {
      const double Xs[] = {std::sin(A) * R1, std::sin(A) * R2, std::sin(A + B) * R2, std::sin(A + B) * R1};
      const double Ys[] = {std::cos(A) * R1, std::cos(A) * R2, std::cos(A + B) * R2, std::cos(A + B) * R1};
      const double Mx = (*std::min_element(Xs, Xs + 4) + *std::max_element(Xs, Xs + 4)) / 2 + Cx;
      const double My = (*std::min_element(Ys, Ys + 4) + *std::max_element(Ys, Ys + 4)) / 2 + Cy;
      return {Entry, {static_cast<Integer>(std::lround(Mx)), static_cast<Integer>(std::lround(My))}};
    }
    Entry += static_cast<Integer>(Segments) + 1;
    V = std::cos(B / 2);
  }
}
}  // namespace

// The wire frame of a mesh is its segments, each drawn from node to node as the canvas draws a
// line, whatever pen draws them and in whichever order and pieces the stage takes them (the
// larger meshes are drawn in several bands, the last one shorter, the pinch's columns running
// across the square and the tube's down it). The wide pen comes last: the square is outlined
// with the pen left from before.
TEST_F(TGeneratorNumbersTest, TheMeshFrameIsItsSegmentsDrawnOneByOne) {
  for (const auto& [N, S, Width, Tube] :
       {std::tuple{12, 240, 1, false}, {61, 1100, 1, false}, {61, 1100, 1, true}, {12, 240, 3, false}}) {
    Host.Position[0] = 55;
    Host.Position[1] = 100;
    Host.Pen = Width;
    NodeCount = N;
    PatternSize = S;
    for (TNodeTable* T : {&NodeX, &NodeY, &MeshCentreX, &MeshCentreY}) T->Reset(N);
    if (Tube)
      CreateVerCylinder();
    else
      CreatePinch();
    ASSERT_TRUE(DrawMesh());
    TBitmap Expected;
    Expected.SetPixelFormat(pf24bit);
    Expected.SetSize(S, S);
    TCanvas* C = Expected.GetCanvas();
    C->GetBrush()->SetColor(clWhite);
    C->FillRect(TRect{0, 0, S, S});
    C->GetPen()->SetColor(clBlack);
    C->GetBrush()->SetStyle(bsClear);
    C->Rectangle(0, 0, S, S);
    C->GetPen()->SetWidth(Width);
    auto Node = [](Integer I, Integer J) {
      return TPoint{static_cast<Integer>(std::nearbyint(NodeX(I, J))),
                    static_cast<Integer>(std::nearbyint(NodeY(I, J)))};
    };
    for (Integer I = 2; I <= N; ++I)
      for (Integer J = 1; J <= N - 1; ++J) {
        for (const auto& [From, To] :
             {std::pair{Node(I, J), Node(I, J + 1)}, std::pair{Node(I - 1, J + 1), Node(I, J + 1)}}) {
          C->MoveTo(From.X, From.Y);
          C->LineTo(To.X, To.Y);
        }
      }
    for (Integer Y = 0; Y < S; ++Y)
      for (Integer X = 0; X < S; ++X)
        ASSERT_EQ(PixelAt(ResultBitmap.get(), X, Y), PixelAt(&Expected, X, Y))
            << Width << (Tube ? " tube: " : ": ") << X << "," << Y;
  }
}

// The square's outline is drawn with the pen an earlier build left, wide or thin: every pixel
// farther from the edges than the reach StartPatternSquare tells is white, and the outline lies
// within it.
TEST_F(TGeneratorNumbersTest, TheSquaresOutlineStaysWithinTheReachItTells) {
  constexpr Integer S = 90;
  PatternSize = S;
  for (const Integer Width : {1, 4, 9, 15}) {
    ResultBitmap->GetCanvas()->GetPen()->SetWidth(Width);
    Integer Reach = -1;
    StartPatternSquare(&Reach);
    Integer Outline = 0;
    for (Integer Y = 0; Y < S; ++Y)
      for (Integer X = 0; X < S; ++X) {
        const bool Inside = X >= Reach && X < S - Reach && Y >= Reach && Y < S - Reach;
        if (Inside) {
          ASSERT_EQ(PixelAt(ResultBitmap.get(), X, Y), clWhite) << Width << ": " << X << "," << Y;
        }
        Outline += PixelAt(ResultBitmap.get(), X, Y) == clBlack;
      }
    EXPECT_GE(Outline, 4 * (S - 2) * std::max(Width / 2, 1)) << Width;
  }
}

// Pixel coordinates round to the nearest pixel and halves to the even one, on both sides of
// zero and far out.
TEST(PixelRounding, HalvesGoToTheEvenPixel) {
  const std::pair<Single, Integer> Cases[] = {
      {0.5f, 0},  {1.5f, 2},    {2.5f, 2},       {-0.5f, 0},         {-1.5f, -2},         {-2.5f, -2},
      {2.49f, 2}, {-2.51f, -3}, {4095.5f, 4096}, {1e9f, 1000000000}, {-1e9f, -1000000000}};
  for (const auto& [V, Want] : Cases) EXPECT_EQ(Px(V), Want) << V;
  // A row rounds the same, four at a time or one by one where a value lies beyond an Integer.
  std::vector<Single> Row;
  for (const auto& [V, Want] : Cases) Row.push_back(V);
  for (const Single Far : {3e9f, -3e9f, 2147483520.0f}) {
    Row.insert(Row.begin() + 5, Far);
    std::vector<Integer> Out(Row.size());
    PxRow(Row.data(), Out.data(), static_cast<Integer>(Row.size()));
    for (std::size_t K = 0; K < Row.size(); ++K) EXPECT_EQ(Out[K], Px(Row[K])) << Row[K];
  }
  // Runs of points round the same, four at a time or one by one, with a value too large for
  // the quick way among them.
  std::vector<Single> X, Y;
  for (const auto& [V, Want] : Cases) X.push_back(V);
  for (Integer K = 0; K < 5; ++K) X.push_back(X[static_cast<std::size_t>(K)] + 0.25f);
  Y.assign(X.rbegin(), X.rend());
  for (const Single Far : {0.0f, 3e9f}) {
    Y[9] = Far;
    std::vector<TPoint> Got(X.size());
    PxRun(X.data(), Y.data(), static_cast<Integer>(X.size()), Got.data());
    for (std::size_t K = 0; K < X.size(); ++K) EXPECT_EQ(Got[K], (TPoint{Px(X[K]), Px(Y[K])})) << K;
  }
}

// Gathered wire-frame pieces come out as the same pieces drawn one call each, for pens whose
// result shows the calls: a wide pen's joins, a dash pattern restarting per call and an
// inverting pen under which a pixel drawn twice comes back.
TEST(LinePieces, GatheredPiecesAreDrawnAsTheirOwnCalls) {
  const TPoint Pieces[][3] = {{{3, 3}, {40, 9}, {12, 30}}, {{40, 9}, {40, 38}}, {{5, 36}, {40, 9}, {44, 2}}};
  const Integer Sizes[] = {3, 2, 3};
  const struct {
    Integer Width;
    TPenStyle Style;
    TPenMode Mode;
  } Pens[] = {{4, psSolid, pmCopy}, {1, psDash, pmCopy}, {1, psSolid, pmNot}};
  for (const auto& P : Pens) {
    SCOPED_TRACE(testing::Message() << "width " << P.Width << " style " << P.Style << " mode " << P.Mode);
    TBitmap Gathered, OneByOne;
    for (TBitmap* B : {&Gathered, &OneByOne}) {
      B->SetPixelFormat(pf24bit);
      B->SetSize(48, 42);
      B->GetCanvas()->GetPen()->SetWidth(P.Width);
      B->GetCanvas()->GetPen()->SetStyle(P.Style);
      B->GetCanvas()->GetPen()->SetMode(P.Mode);
    }
    TLinePieces Lines;
    for (Integer K = 0; K < 3; ++K) {
      if (Sizes[K] == 2)
        Lines.Add({Pieces[K][0], Pieces[K][1]});
      else
        Lines.Add({Pieces[K][0], Pieces[K][1], Pieces[K][2]});
      OneByOne.GetCanvas()->Polyline(std::span<const TPoint>(Pieces[K], Sizes[K]));
    }
    Lines.Draw(Gathered.GetCanvas());
    EXPECT_TRUE(Lines.Empty());
    Integer Drawn = 0;
    for (Integer Y = 0; Y < 42; ++Y)
      for (Integer X = 0; X < 48; ++X) {
        ASSERT_EQ(PixelAt(&Gathered, X, Y), PixelAt(&OneByOne, X, Y)) << X << "," << Y;
        Drawn += PixelAt(&Gathered, X, Y) != clWhite;
      }
    EXPECT_GT(Drawn, 60);
  }
}

// A host whose user cancels during the second run of the message queue.
class TCancellingHost : public TSilentPatternHost {
 public:
  Integer Pumps = 0;
  void LetMessagesRun() override {
    if (++Pumps == 2) AbortRequested = 1;
  }
};

// The pumps come often enough for a cancel to stop a large mesh or ring build part way, and
// the build stops at the cancel.
TEST_F(TGeneratorNumbersTest, ACancelDuringAPumpStopsTheMeshAndTheRings) {
  TCancellingHost Cancelling;
  SetPatternHost(&Cancelling);
  constexpr Integer N = 400, S = 2000;
  NodeCount = N;
  PatternSize = S;
  for (TNodeTable* T : {&NodeX, &NodeY, &MeshCentreX, &MeshCentreY}) T->Reset(N);
  CreateVerCylinder();
  EXPECT_EQ(AbortRequested, 1);
  EXPECT_LT(SeedCount, (N - 1) * (N - 1) / 2) << "the nodes went on after the cancel";
  AbortRequested = 0;
  Cancelling.Pumps = 0;
  CreateHorCylinder();
  AbortRequested = 0;
  // The nodes are all there; the cancel comes while the frame is drawn.
  Cancelling.Pumps = 0;
  EXPECT_FALSE(DrawMesh());
  EXPECT_GE(Cancelling.Pumps, 2);
  AbortRequested = 0;
  Cancelling.Pumps = 0;
  Cancelling.Position[0] = 0;
  PatternSize = 6000;
  CreateCircles();
  EXPECT_EQ(AbortRequested, 1);
  const Integer Stopped = SeedCount;
  AbortRequested = 0;
  Cancelling.Pumps = -1000000;
  CreateCircles();
  EXPECT_LT(Stopped, SeedCount / 2) << "the rings went on after the cancel";
  AbortRequested = 0;
}

// A host whose user stops the build at the first run of the queue while the pattern square is
// being made (the result is empty from the old one's end to the new one's start).
class TStopWhileTheSquareIsMade : public TSilentPatternHost {
 public:
  Integer Pumps = 0;
  void LetMessagesRun() override {
    if (ResultBitmap->GetWidth() == 0 && ++Pumps == 1) AbortRequested = 1;
  }
};

// A large square's memory comes a band at a time with the queue run between bands (where freed
// pictures' memory is kept, as the program keeps it): a stop heard then leaves no square, the old
// result gone and the new one never made, and every generator returns without drawing on it.
// Run in a child process, where freed memory may be kept.
TEST_F(TGeneratorNumbersTest, AStopWhileTheSquareIsMadeLeavesNoSquareForAnyGenerator) {
  if (UnderAddressSanitizer)
    SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's builds keep pictures' blocks in its heap";
  const std::pair<const char*, bool (*)()> Generators[] = {
      {"mesh", [] { return DrawMesh(); }},
      {"circles", [] { return CreateCircles(), true; }},
      {"twirls", [] { return CreateTwirls(), true; }},
      {"hexagons", [] { return CreateHexagons(), true; }},
      {"spheres", [] { return CreateSpheres(), true; }},
      {"spirograph", [] { return CreateSpirograph(), true; }}};
  const TChildPeak Child = RunInChildMeasuringPeak([&] {
    KeepPictureMemory();
    int Failed = 0;
    for (std::size_t K = 0; K < std::size(Generators); ++K) {
      TStopWhileTheSquareIsMade Stopping;
      Stopping.Position[0] = 0;
      Stopping.Position[1] = 40;
      Stopping.Position[4] = 20;
      SetPatternHost(&Stopping);
      // Some 30 MB of square, the old result a small picture.
      constexpr Integer N = 40, S = 3200;
      NodeCount = N;
      PatternSize = S;
      for (TNodeTable* T : {&NodeX, &NodeY, &MeshCentreX, &MeshCentreY}) T->Reset(N);
      ResultBitmap->SetPixelFormat(pf24bit);
      ResultBitmap->SetSize(16, 16);
      AbortRequested = 0;
      const bool Whole = Generators[K].second();
      const bool Sound = Stopping.Pumps >= 1 && AbortRequested == 1 && ResultBitmap->GetWidth() == 0 &&
                         ResultBitmap->GetHeight() == 0 && !(K == 0 && Whole);
      if (!Sound)
        std::fprintf(stderr, "%s: %d runs of the queue while the square was made, result %dx%d\n",
                     Generators[K].first, static_cast<int>(Stopping.Pumps), ResultBitmap->GetWidth(),
                     ResultBitmap->GetHeight());
      Failed |= Sound ? 0 : 1 << K;
    }
    SetPatternHost(nullptr);
    return Failed;
  });
  AbortRequested = 0;
  ASSERT_TRUE(Child.Finished);
  EXPECT_EQ(Child.Result, 0)
      << "generators that drew or made the square after the stop (a bit each), said above";
}

TEST_F(TGeneratorNumbersTest, EachRingsFirstSegmentStartsAtItsStartAngle) {
  constexpr Integer S = 400;
  const struct {
    Integer P1, P2, P5, OffsetX, OffsetY;
    std::vector<Integer> Rings;
  } Cases[] = {
      {20, 100, 0, 0, 0, {0, 1, 2, 7}},
      {20, 0, 0, 0, 0, {0, 2}},
      {50, 40, 0, 30, -20, {0, 1, 4}},
      {20, 100, 40, 0, 0, {0, 1, 2, 6}},
  };
  for (const auto& C : Cases) {
    Host.Position[0] = C.P1;
    Host.Position[1] = C.P2;
    Host.Position[4] = C.P5;
    PatternSize = S;
    OffsetX = C.OffsetX;
    OffsetY = C.OffsetY;
    CreateCircles();
    for (const Integer Ring : C.Rings) {
      SCOPED_TRACE(testing::Message() << "P1 " << C.P1 << " P2 " << C.P2 << " P5 " << C.P5 << " offset "
                                      << C.OffsetX << "," << C.OffsetY << " ring " << Ring);
      const TRingStart Start = FirstSeedOfRing(Ring, S, C.P1, C.P2, C.P5);
      ASSERT_LE(Start.Entry, SeedCount);
      EXPECT_EQ(CellCentreX[Start.Entry], Start.Seed.X);
      EXPECT_EQ(CellCentreY[Start.Entry], Start.Seed.Y);
    }
  }
}

TEST_F(TMosaicTest, TheWireFrameIsDrawnInTheWidthOfTheLineSpin) {
  // The flat pinch on a 420-pixel square is a grid of lines 21 pixels apart. A row halfway
  // between two grid rows crosses the vertical lines only: each crossing is as wide as the
  // pen, the outline aside.
  Form->NoRim->SetChecked(false);
  LoadUniform(420, 420, clWhite);
  ASSERT_EQ(PatternSize, 420);
  PatternType = ptPinch;
  Form->TrackBarP[0]->SetValue(0);
  Busy = 1;
  Form->FrameOnly->SetChecked(true);
  Form->PatternColors->SetChecked(false);
  Busy = 0;
  for (const Integer Width : {1, 3, 5}) {
    SCOPED_TRACE(testing::Message() << "line " << Width);
    Busy = 1;
    Form->LineSpin->SetValue(Width);
    Busy = 0;
    Form->CreateMosaic(Form->UpdateBtn);
    TBitmap* Frame = ResultBitmap.get();
    const Integer W = Frame->GetWidth(), Y = 21 * 10 + 10;
    std::vector<Integer> Runs;
    for (Integer X = 0; X < W;) {
      if (PixelAt(Frame, X, Y) != clBlack) {
        ++X;
        continue;
      }
      const Integer First = X;
      while (X < W && PixelAt(Frame, X, Y) == clBlack) ++X;
      if (First > 0 && X < W) Runs.push_back(X - First);
    }
    EXPECT_GE(Runs.size(), 18u);
    EXPECT_EQ(std::count(Runs.begin(), Runs.end(), Width), static_cast<std::ptrdiff_t>(Runs.size()));
  }
}
