#include "app/Patterns.h"

#include <cmath>
#include <span>
#include <vector>

#include "app/Functions.h"
#include "app/Languages.h"
#include "app/Main.h"
#include "app/PatternHost.h"
#include "app/PatternSupport.h"
#include "platform/classes/Bitmap.h"
#include "platform/system/Math.h"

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

// Runs Place over every node (i outer, j inner), storing each node before the next; a node
// with i > 1 and j > 1 completes the cell to its upper left, whose centre becomes a seed.
template <class TPlace>
void BuildMesh(TPlace Place) {
  ColorCounter = 0;
  SeedCount = 0;
  TPatternHost& Host = PatternHost();
  const Integer N = NodeCount, S = PatternSize;
  const Integer Columns = LinesPerPump(N);
  for (Integer I = 1; I <= N; ++I) {
    if ((I - 1) % Columns == 0) Host.LetMessagesRun();
    const Single X0 = NodeBase(I, N, S);
    for (Integer J = 1; J <= N; ++J) {
      const Single Y0 = NodeBase(J, N, S);
      Place(I, J, X0, Y0, NodeX(I, J), NodeY(I, J));
      if (I > 1 && J > 1) {
        const Single Mx = (NodeX(I, J) + NodeX(I - 1, J - 1)) / 2;
        const Single My = (NodeY(I, J - 1) + NodeY(I - 1, J)) / 2;
        MeshCentreX(I - 1, J - 1) = Mx;
        MeshCentreY(I - 1, J - 1) = My;
        AddSeed(Px(Mx), Px(My));
      }
      if (AbortRequested == 1) return;
    }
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

// The tube coordinate of every node index 1..N (entry 0 unused): it depends on one index only.
std::vector<Single> TubeCoordinates(Integer N, Integer S, Single F, Single G) {
  std::vector<Single> Out(static_cast<std::size_t>(Max(N, 0)) + 1);
  for (Integer K = 1; K <= N; ++K) Out[K] = TubeCoordinate(NodeBase(K, N, S), S, F, G);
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
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(clWhite);
  // The new square is made white with the brush (the old result is not carried over), so
  // the rectangle only needs its outline.
  B->SetPixelFormat(pf24bit);
  B->SetSize(0, 0);
  B->SetSize(S, S);
  Canvas->GetPen()->SetColor(clBlack);
  Canvas->GetBrush()->SetStyle(bsClear);
  Canvas->Rectangle(0, 0, S, S);
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetPen()->SetWidth(PatternHost().PenWidth());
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
  // The distance from the centre to the border along a node's row or column depends on one index
  // only (the sum is the same either way round).
  std::vector<Extended> Reach(static_cast<std::size_t>(Max(N, 0)) + 1);
  for (Integer K = 1; K <= N; ++K)
    Reach[K] = std::sqrt(Sqr(static_cast<Extended>(C - NodeBase(K, N, S))) + Sqr(static_cast<Extended>(C)));
  BuildMesh([&](Integer I, Integer J, Single X0, Single Y0, Single& Nx, Single& Ny) {
    Single D = std::sqrt(Sqr(C - Y0) + Sqr(C - X0));
    const Extended M = Min(Reach[J], Reach[I]);
    // Double precision is ample for results kept as single floats, and much quicker.
    const Single A =
        static_cast<Single>(std::atan2(static_cast<Double>(C - Y0), static_cast<Double>(C - X0)));
    if (D != 0 && I != 1 && I != N && J != 1 && J != N) {
      Single H = static_cast<Single>(-4 * S) / D + 24;
      if (H > 24) H = 24;
      if (H < 10) H = 10;
      D = static_cast<Single>(std::pow(static_cast<Double>(D / M), static_cast<Double>(P / H)) * D);
    }
    Nx = std::sin(A) * D + C;
    Ny = std::cos(A) * D + C;
  });
}

void CreateVerCylinder() {
  ShowGeneratorStatus(ptVerCylinder);
  Single F, G;
  TubeParameters(F, G);
  const std::vector<Single> Tube = TubeCoordinates(NodeCount, PatternSize, F, G);
  BuildMesh([&](Integer, Integer J, Single X0, Single, Single& Nx, Single& Ny) {
    Nx = X0;
    Ny = Tube[J];
  });
}

void CreateHorCylinder() {
  ShowGeneratorStatus(ptHorCylinder);
  Single F, G;
  TubeParameters(F, G);
  const std::vector<Single> Tube = TubeCoordinates(NodeCount, PatternSize, F, G);
  BuildMesh([&](Integer I, Integer, Single, Single Y0, Single& Nx, Single& Ny) {
    Nx = Tube[I];
    Ny = Y0;
  });
}

bool DrawMesh() {
  const Integer N = NodeCount;
  TBitmap* B = ResultBitmap.get();
  TCanvas* Canvas = StartPatternSquare();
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
