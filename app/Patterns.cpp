#include "app/Patterns.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "app/Functions.h"
#include "app/Languages.h"
#include "app/Main.h"
#include "app/PatternHost.h"
#include "app/PatternSupport.h"
#include "app/SingleTrig.h"
#include "platform/classes/Bitmap.h"
#include "platform/gdi/base/BitmapInfo.h"
#include "platform/system/Math.h"
#include "platform/system/PictureBlocks.h"

namespace {

// The mesh stage lets messages run after about this many nodes: a pump reads the clock and
// may repaint the gauge, which costs more than a column of nodes at a fine grid.
constexpr Integer NodesPerPump = 16384;

// How many columns or rows of N nodes go between two pumps.
Integer LinesPerPump(Integer N) {
  return Max(NodesPerPump / Max(N, 1), 1);
}

// The undeformed position of node index I (1-based) of N nodes over S pixels.
Single NodeBase(Integer I, Integer N, Integer S) {
  return static_cast<Single>((I - 1) * S) / static_cast<Single>(N - 1);
}

// The undeformed position of every node index 1..N (entry 0 unused).
std::vector<Single> NodeBases(Integer N, Integer S) {
  std::vector<Single> Out(static_cast<std::size_t>(Max(N, 0)) + 1);
  for (Integer K = 1; K <= N; ++K) Out[K] = NodeBase(K, N, S);
  return Out;
}

// Runs FillColumn(I, X, Y) over every column of nodes, i from 1 up, which stores X[1..N] and
// Y[1..N] (the table columns NodeX(I, *) and NodeY(I, *)); then each node with i > 1 and j > 1
// completes the cell to its upper left, whose centre becomes a seed. Messages run only between
// columns, so a cancel is seen there as well as it would be at every node.
template <class TFillColumn>
void BuildMesh(TFillColumn FillColumn) {
  ColorCounter = 0;
  SeedCount = 0;
  TPatternHost& Host = PatternHost();
  const Integer N = NodeCount;
  const Integer Columns = LinesPerPump(N);
  // A column's seeds, rounded to pixels.
  std::vector<Integer> SeedX(static_cast<std::size_t>(Max(N, 1))), SeedY(SeedX.size());
  for (Integer I = 1; I <= N; ++I) {
    if ((I - 1) % Columns == 0) Host.LetMessagesRun();
    Single* X = &NodeX(I, 0);
    Single* Y = &NodeY(I, 0);
    FillColumn(I, X, Y);
    if (AbortRequested == 1) return;
    if (I == 1) continue;
    const Single* PrevX = &NodeX(I - 1, 0);
    const Single* PrevY = &NodeY(I - 1, 0);
    Single* CentreX = &MeshCentreX(I - 1, 0);
    Single* CentreY = &MeshCentreY(I - 1, 0);
    // The centres first, in a loop of their own that vectorises.
    for (Integer J = 2; J <= N; ++J) {
      CentreX[J - 1] = (X[J] + PrevX[J - 1]) / 2;
      CentreY[J - 1] = (Y[J - 1] + PrevY[J]) / 2;
    }
    PxRow(CentreX + 1, SeedX.data(), N - 1);
    PxRow(CentreY + 1, SeedY.data(), N - 1);
    AddSeeds(SeedX.data(), SeedY.data(), N - 1);
  }
}

// The tube deformation of one coordinate Q0 of a pattern of S pixels.
Single TubeCoordinate(Single Q0, Integer S, Single F, Single G) {
  const Single H = static_cast<Single>(S) / 2;
  const Single Dq = H - Q0;
  const Single A = std::fabs(Dq / H) * PatternPi / 2;
  Single Sv = std::cos(A) * F + (std::sin(PatternPi + A) + 1) * (1 - F);
  if (Sv > 0) Sv = std::pow(Sv, G);
  return Dq > 0 ? (1 - Sv) * H + static_cast<Single>(S) / 2 : static_cast<Single>(S) / 2 - (1 - Sv) * H;
}

// The tube coordinate of every node index 1..N from its undeformed position (entry 0 unused): it
// depends on one index only.
std::vector<Single> TubeCoordinates(const std::vector<Single>& Base, Integer S, Single F, Single G) {
  std::vector<Single> Out(Base.size());
  for (std::size_t K = 1; K < Base.size(); ++K) Out[K] = TubeCoordinate(Base[K], S, F, G);
  return Out;
}

// f and g of the tubes: P1 over its slider's range plus one half, and P2 / 100.
void TubeParameters(Single& F, Single& G) {
  const TPatternHost& Host = PatternHost();
  const Integer Range = Host.ParamMaximum(1) - Host.ParamMinimum(1);
  F = ParamF(1) / static_cast<Single>(Max(Range, 1)) + 0.5f;
  G = ParamF(2) / 100;
}

}  // namespace

Single ParamF(Integer Index) {
  return static_cast<Single>(PatternHost().ParamPosition(Index));
}

TCanvas* StartPatternSquare(Integer* OutlineReach) {
  TBitmap* B = ResultBitmap.get();
  const Integer S = PatternSize;
  TCanvas* Canvas = B->GetCanvas();
  // A wide pen's outline is centred on the edges: half its width lies inside, and a pixel more.
  if (OutlineReach) *OutlineReach = Max(Canvas->GetPen()->GetWidth(), 1) + 2;
  // The old result is not carried over: its memory goes first, for the new square to take.
  B->SetSize(0, 0);
  B->SetPixelFormat(pf24bit);
  // A large square's memory is brought in a band at a time, the window answering between bands:
  // in one go it takes seconds of fresh pages on a busy machine with no look at a stop. A stop
  // heard meanwhile leaves no square, and nothing to draw on.
  TPatternHost& Host = PatternHost();
  const std::size_t Bytes =
      static_cast<std::size_t>(DibRowBytes(S, 24)) * static_cast<std::size_t>(Max(S, 0));
  if (!WarmPictureBlock(Bytes, [&Host] {
        Host.LetMessagesRun();
        return AbortRequested != 1;
      }))
    return nullptr;
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(clWhite);
  // The new square is made white with the brush, so the rectangle only needs its outline.
  B->SetSize(S, S);
  Canvas->GetPen()->SetColor(clBlack);
  Canvas->GetBrush()->SetStyle(bsClear);
  Canvas->Rectangle(0, 0, S, S);
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetPen()->SetWidth(Host.PenWidth());
  return Canvas;
}

void ShowGeneratorStatus(Byte Type) {
  if (VideoMode == 1) return;
  TPatternHost& Host = PatternHost();
  Host.ShowStatusText(VariableTexts[vtCreatingPinch + Type]);
  Host.LetMessagesRun();
}

void CreatePinch() {
  ShowGeneratorStatus(ptPinch);
  const Single P = ParamF(1) / 10;
  const Integer N = NodeCount, S = PatternSize;
  const Single C = static_cast<Single>(S) / 2;
  const std::vector<Single> Base = NodeBases(N, S);
  // A node's offsets from the centre, their squares and the distance from the centre to the border
  // along its row or column each depend on one index only (the sums are the same either way round).
  std::vector<Single> Offset(Base.size()), Square(Base.size());
  std::vector<Extended> Reach(Base.size());
  // The index across the centre where its offset is exactly the negated one, else 0.
  std::vector<Integer> Mirror(Base.size());
  for (Integer K = 1; K <= N; ++K) {
    Offset[K] = C - Base[K];
    Square[K] = Sqr(Offset[K]);
    Reach[K] = std::sqrt(Sqr(static_cast<Extended>(Offset[K])) + Sqr(static_cast<Extended>(C)));
  }
  for (Integer K = 1; K <= N; ++K)
    if (N + 1 - K != K && Offset[N + 1 - K] == -Offset[K]) Mirror[K] = N + 1 - K;
  // The rows built in full, those with a mirror image below them first, and those built from their
  // mirror image above them.
  std::vector<Integer> Rows, MirroredRows;
  for (Integer K = 1; K <= N; ++K)
    if (Mirror[K] > K) Rows.push_back(K);
  const Integer TwinRowCount = static_cast<Integer>(Rows.size());
  for (Integer K = 1; K <= N; ++K)
    if (Mirror[K] == 0)
      Rows.push_back(K);
    else if (Mirror[K] < K)
      MirroredRows.push_back(K);
  const auto PinchedDistance = [&](Integer I, Integer J) {
    Single D = std::sqrt(Square[J] + Square[I]);
    // With P = 0 the power is 1 whatever its base, which leaves D as it is.
    if (P != 0 && D != 0 && I != 1 && I != N && J != 1 && J != N) {
      const Extended M = Min(Reach[J], Reach[I]);
      Single H = static_cast<Single>(-4 * S) / D + 24;
      if (H > 24) H = 24;
      if (H < 10) H = 10;
      D = static_cast<Single>(std::pow(static_cast<Double>(D / M), static_cast<Double>(P / H)) * D);
    }
    return D;
  };
  // Of the column being built: each node's pinched distance and sine term, and whether its angle,
  // sine and cosine all came from the quick paths; and the angles (of it and of its twin), sines
  // and cosines of the rows built in full, one after the other.
  std::vector<Single> Distances(Base.size()), SineTerm(Base.size());
  std::vector<Byte> Quick(Base.size());
  const Integer RowCount = static_cast<Integer>(Rows.size());
  std::vector<Single> RowAngles(Rows.size()), TwinAngles(Rows.size()), RowSines(Rows.size()),
      RowCosines(Rows.size());
  std::vector<Byte> RowQuick(Rows.size()), TwinQuick(Rows.size()), SinCosQuick(Rows.size());
  const auto Place = [&](Integer J, Single Sa, Single Ca, Single D, Single* X, Single* Y) {
    SineTerm[J] = Sa * D;
    X[J] = SineTerm[J] + C;
    Y[J] = Ca * D + C;
  };
  // Builds column I from the angles of its full rows (and whether each came from the quick path)
  // and the pinched distances.
  const auto BuildColumn = [&](Integer I, Single* X, Single* Y, const std::vector<Single>& Angles,
                               const std::vector<Byte>& QuickAngles) {
    // The library is quicker than the quick path; but where a mirror image is to reuse a row's
    // sine and cosine, only the quick path can tell that the library would give them negated.
    TrySinCosRow(Angles.data(), RowSines.data(), RowCosines.data(), SinCosQuick.data(), TwinRowCount);
    for (Integer K = 0; K < RowCount; ++K) {
      const Integer J = Rows[K];
      if (K >= TwinRowCount) {
        Place(J, std::sin(Angles[K]), std::cos(Angles[K]), Distances[J], X, Y);
        continue;
      }
      Quick[J] = QuickAngles[K] && SinCosQuick[K];
      if (!SinCosQuick[K]) LibrarySinCos(Angles[K], RowSines[K], RowCosines[K]);
      Place(J, RowSines[K], RowCosines[K], Distances[J], X, Y);
    }
    for (const Integer J : MirroredRows) {
      const Integer Twin = Mirror[J];
      if (Quick[Twin]) {
        // The node mirrored across the row through the centre has the same pinched distance and
        // the negated angle, whose quick sine is the negated one and cosine the same.
        X[J] = -SineTerm[Twin] + C;
        Y[J] = Y[Twin];
      } else {
        Single Sa, Ca;
        FastSinCos(FastAtan2Single(Offset[J], Offset[I]), Sa, Ca);
        Place(J, Sa, Ca, PinchedDistance(I, J), X, Y);
      }
    }
  };
  BuildMesh([&](Integer I, Single* X, Single* Y) {
    // A column mirrored across the centre column is built with its twin, before its turn: the
    // same pinched distances, and angles from shared work. (Not the second column, which a
    // cancelled build still draws.)
    const Integer TwinColumn = Mirror[I];
    if (TwinColumn != 0 && TwinColumn < I && I > 2) return;
    const bool WithTwin = TwinColumn > I && TwinColumn > 2;
    // A stage at a time over the column, so that the long chains of arithmetic of many nodes
    // overlap.
    for (Integer K = 0; K < RowCount; ++K) {
      const Single Dy = Offset[Rows[K]];
      if (WithTwin) {
        const int Found = TryAtan2SingleMirrored(Dy, Offset[I], RowAngles[K], TwinAngles[K]);
        RowQuick[K] = Found & 1;
        TwinQuick[K] = (Found >> 1) & 1;
        if (!TwinQuick[K]) TwinAngles[K] = LibraryAtan2Single(Dy, Offset[TwinColumn]);
      } else {
        RowQuick[K] = TryAtan2Single(Dy, Offset[I], RowAngles[K]);
      }
      if (!RowQuick[K]) RowAngles[K] = LibraryAtan2Single(Dy, Offset[I]);
    }
    for (const Integer J : Rows) Distances[J] = PinchedDistance(I, J);
    BuildColumn(I, X, Y, RowAngles, RowQuick);
    if (WithTwin)
      BuildColumn(TwinColumn, &NodeX(TwinColumn, 0), &NodeY(TwinColumn, 0), TwinAngles, TwinQuick);
  });
}

namespace {
// The tubes: every node of column I takes one coordinate of I (the column's place, or its tube
// coordinate lying horizontal) and the other of its row (the tube coordinate, or the row's
// place).
void CreateCylinder(Byte Type, bool Vertical) {
  ShowGeneratorStatus(Type);
  Single F, G;
  TubeParameters(F, G);
  const Integer N = NodeCount;
  const std::vector<Single> Base = NodeBases(N, PatternSize);
  const std::vector<Single> Tube = TubeCoordinates(Base, PatternSize, F, G);
  const std::vector<Single>& OfColumn = Vertical ? Base : Tube;
  const std::vector<Single>& OfRow = Vertical ? Tube : Base;
  BuildMesh([&](Integer I, Single* X, Single* Y) {
    std::fill(X + 1, X + N + 1, OfColumn[I]);
    std::copy(OfRow.begin() + 1, OfRow.end(), Y + 1);
  });
}
}  // namespace

void CreateVerCylinder() {
  CreateCylinder(ptVerCylinder, true);
}

void CreateHorCylinder() {
  CreateCylinder(ptHorCylinder, false);
}

// Two lines that reach a node from nearly the same side can both take their last step across
// just before it and close a pixel between them. That pixel is no mesh cell and holds no seed:
// the colour fill leaves it white and the background blend gives it the lightened source, a
// light dot on a dark picture. It is what the lines between the rounded nodes give, and stays.
bool DrawMesh() {
  const Integer N = NodeCount;
  TBitmap* B = ResultBitmap.get();
  TCanvas* Canvas = StartPatternSquare();
  if (!Canvas) return false;
  TPatternHost& Host = PatternHost();
  Host.SetProgressLimit(N * N);
  const bool Colors = Host.PatternColorsOn();
  const Single Mode = Host.PatternColorMode();
  // Without pattern colours no cell is filled between the lines, so the order of the lines does
  // not matter, and a line cut at a node draws the same pixels as the whole line: a thin solid
  // pen copying its colour draws a polyline as its segments one by one. The frame is taken in
  // bands a few hundred pixel rows high: in each band the lines that run down the square are cut
  // to the band and drawn first, then the lines across it, which find their pixels still cached.
  // The nodes are rounded where they lie in memory: along a column of the tables a piece at a
  // time, across the columns eight lines at once.
  const TPen* Pen = Canvas->GetPen();
  if (!Colors && Pen->GetWidth() <= 1 && Pen->GetStyle() == psSolid && Pen->GetMode() == pmCopy) {
    constexpr Integer BandPixelRows = 256, LinesAtOnce = 8;
    const Integer S = Max(PatternSize, 1);
    const Integer Band =
        Max(Min(static_cast<Integer>(static_cast<Int64>(BandPixelRows) * (N - 1) / S), N - 1), 1);
    std::vector<TPoint> Line(static_cast<std::size_t>(Max(N, 0))),
        Lines(static_cast<std::size_t>(LinesAtOnce) * Max(N, 0));
    TPoint Piece[LinesAtOnce];
    Integer Unpumped = NodesPerPump;
    auto Draw = [&](const TPoint* P, Integer Count) {
      if (Unpumped >= NodesPerPump) {
        Host.LetMessagesRun();
        Unpumped = 0;
      }
      Canvas->Polyline(std::span<const TPoint>(P, Count));
      Unpumped += Count;
      if (AbortRequested == 1) return false;
      if (VideoMode == 0 && N * N > 500) Host.ShowProgress(ColorCounter);
      return true;
    };
    // Nodes J0 .. J0 + Count - 1 of column I as one polyline.
    auto AlongColumn = [&](Integer I, Integer J0, Integer Count) {
      PxRun(&NodeX(I, J0), &NodeY(I, J0), Count, Line.data());
      // The next column's piece is far from this one in the tables: asked for now, it comes
      // while this one is drawn.
      if (I < N)
        for (Integer K = 0; K < Count + 15; K += 16) {
          const Integer J = Min(J0 + K, J0 + Count - 1);
          __builtin_prefetch(&NodeX(I + 1, J));
          __builtin_prefetch(&NodeY(I + 1, J));
        }
      return Draw(Line.data(), Count);
    };
    // Nodes I0 .. I0 + Count - 1 of rows J .. J1 - 1 (at most eight), a polyline each.
    auto AcrossColumns = [&](Integer J, Integer J1, Integer I0, Integer Count) {
      const Integer Block = Min(LinesAtOnce, J1 - J);
      for (Integer I = I0; I < I0 + Count; ++I) {
        PxRun(&NodeX(I, J), &NodeY(I, J), Block, Piece);
        for (Integer K = 0; K < Block; ++K) Lines[static_cast<std::size_t>(K) * Count + I - I0] = Piece[K];
      }
      for (Integer K = 0; K < Block; ++K)
        if (!Draw(&Lines[static_cast<std::size_t>(K) * Count], Count)) return false;
      return true;
    };
    // Whether the columns of nodes run down the square (the tubes) or across it (the pinch).
    const Integer Mid = Max(N / 2, 1);
    const bool ColumnsDown =
        N < 2 || std::fabs(NodeY(Mid, N) - NodeY(Mid, 1)) >= std::fabs(NodeX(Mid, N) - NodeX(Mid, 1));
    // Node B0 of a band was drawn with the band before, or begins the first column or row.
    for (Integer B0 = 1; B0 < N; B0 += Band) {
      const Integer Count = Min(Band, N - B0) + 1;
      if (ColumnsDown) {
        for (Integer I = 2; I <= N; ++I)
          if (!AlongColumn(I, B0, Count)) return false;
        for (Integer J = B0 + 1; J < B0 + Count; J += LinesAtOnce)
          if (!AcrossColumns(J, B0 + Count, 1, N)) return false;
      } else {
        for (Integer J = 2; J <= N; J += LinesAtOnce)
          if (!AcrossColumns(J, N + 1, B0, Count)) return false;
        for (Integer I = B0 + 1; I < B0 + Count; ++I)
          if (!AlongColumn(I, 1, N)) return false;
      }
    }
    return true;
  }
  for (Integer I = 2; I <= N; ++I) {
    Host.LetMessagesRun();
    for (Integer J = 1; J <= N - 1; ++J) {
      Canvas->MoveTo(Px(NodeX(I, J)), Px(NodeY(I, J)));
      Canvas->LineTo(Px(NodeX(I, J + 1)), Px(NodeY(I, J + 1)));
      Canvas->MoveTo(Px(NodeX(I - 1, J + 1)), Px(NodeY(I - 1, J + 1)));
      Canvas->LineTo(Px(NodeX(I, J + 1)), Px(NodeY(I, J + 1)));
      if (Colors) {
        // The cell (i - 1, j) is closed now.
        const Single Cx = MeshCentreX(I - 1, J), Cy = MeshCentreY(I - 1, J);
        Canvas->GetBrush()->SetColor(NextPatternColor(Mode));
        FillCell(B, Px(Cx), Px(Cy));
      }
      if (AbortRequested == 1) return false;
      if (VideoMode == 0 && N * N > 500) Host.ShowProgress(ColorCounter);
    }
  }
  return true;
}

bool RunGenerator(Byte Type) {
  switch (Type) {
    case ptPinch:
      CreatePinch();
      return DrawMesh();
    case ptCircles:
      CreateCircles();
      break;
    case ptTwirls:
      CreateTwirls();
      break;
    case ptHexagons:
      CreateHexagons();
      break;
    case ptVerCylinder:
      CreateVerCylinder();
      return DrawMesh();
    case ptHorCylinder:
      CreateHorCylinder();
      return DrawMesh();
    case ptSpheres:
      CreateSpheres();
      break;
    case ptSpirograph:
      CreateSpirograph();
      break;
    default:
      break;
  }
  return true;
}
