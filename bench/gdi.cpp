// Hot paths of the software rasterizer on large DIB sections.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/dc/DeviceContext.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/objects/Dib.h"

namespace {

struct TBenchCanvas {
  HDC DC;
  HBITMAP Bitmap;
  TBenchCanvas(Integer W, Integer H, Integer Bpp) {
    BITMAPINFO Info;
    Info.bmiHeader.biWidth = W;
    Info.bmiHeader.biHeight = H;
    Info.bmiHeader.biBitCount = static_cast<WORD>(Bpp);
    DC = CreateCompatibleDC(nullptr);
    Bitmap = CreateDIBSection(DC, &Info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    SelectObject(DC, Bitmap);
    const RECT R{0, 0, W, H};
    FillRect(DC, &R, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~TBenchCanvas() {
    DeleteDC(DC);
    DeleteObject(Bitmap);
  }
};

void BM_FloodFill24(benchmark::State& State) {
  TBenchCanvas C(4000, 3000, 24);
  HBRUSH Brushes[2] = {CreateSolidBrush(RGB(10, 20, 30)), CreateSolidBrush(RGB(255, 255, 255))};
  const COLORREF Colors[2] = {RGB(255, 255, 255), RGB(10, 20, 30)};
  Integer I = 0;
  for (auto _ : State) {
    SelectObject(C.DC, Brushes[I]);
    benchmark::DoNotOptimize(ExtFloodFill(C.DC, 2000, 1500, Colors[I], FLOODFILLSURFACE));
    I ^= 1;
  }
  SelectObject(C.DC, GetStockObject(WHITE_BRUSH));
  DeleteObject(Brushes[0]);
  DeleteObject(Brushes[1]);
  State.SetItemsProcessed(State.iterations() * 4000 * 3000);
}
BENCHMARK(BM_FloodFill24)->Unit(benchmark::kMillisecond);

void BM_FloodFillBorder24(benchmark::State& State) {
  TBenchCanvas C(4000, 3000, 24);
  HBRUSH Brushes[2] = {CreateSolidBrush(RGB(10, 20, 30)), CreateSolidBrush(RGB(255, 255, 255))};
  Integer I = 0;
  for (auto _ : State) {
    SelectObject(C.DC, Brushes[I]);
    benchmark::DoNotOptimize(FloodFill(C.DC, 2000, 1500, RGB(0, 0, 0)));
    I ^= 1;
  }
  SelectObject(C.DC, GetStockObject(WHITE_BRUSH));
  DeleteObject(Brushes[0]);
  DeleteObject(Brushes[1]);
  State.SetItemsProcessed(State.iterations() * 4000 * 3000);
}
BENCHMARK(BM_FloodFillBorder24)->Unit(benchmark::kMillisecond);

// A polygon of 65535 points zigzagging down and up the picture: every edge crosses every row, so
// the rows' crossings are what it costs.
void BM_PolygonManyEdges(benchmark::State& State) {
  constexpr Integer W = 2000, H = 1000, N = 65535;
  TBenchCanvas C(W, H, 24);
  std::vector<POINT> P(N);
  for (Integer I = 0; I < N; ++I)
    P[I] = {static_cast<Integer>(Int64{I} * (W - 1) / (N - 1)), I % 2 ? H - 1 : 0};
  SelectObject(C.DC, GetStockObject(BLACK_BRUSH));
  SelectObject(C.DC, GetStockObject(NULL_PEN));
  for (auto _ : State) benchmark::DoNotOptimize(Polygon(C.DC, P.data(), N));
  SelectObject(C.DC, GetStockObject(WHITE_BRUSH));
  SelectObject(C.DC, GetStockObject(BLACK_PEN));
  State.SetItemsProcessed(State.iterations() * Int64{N} * H);
}
BENCHMARK(BM_PolygonManyEdges)->Unit(benchmark::kMillisecond);

void BM_FillRect(benchmark::State& State) {
  const Integer Bpp = static_cast<Integer>(State.range(0));
  TBenchCanvas C(4000, 3000, Bpp);
  HBRUSH Brush = CreateSolidBrush(RGB(1, 2, 3));
  const RECT R{0, 0, 4000, 3000};
  for (auto _ : State) benchmark::DoNotOptimize(FillRect(C.DC, &R, Brush));
  DeleteObject(Brush);
  State.SetItemsProcessed(State.iterations() * 4000 * 3000);
}
BENCHMARK(BM_FillRect)->Arg(24)->Arg(32)->Arg(8)->Unit(benchmark::kMillisecond);

// A wire frame as the mosaic generators draw it: lines every 8 pixels both ways and diagonals.
void BM_LineToGrid(benchmark::State& State) {
  TBenchCanvas C(4000, 3000, 24);
  for (auto _ : State) {
    for (Integer Y = 0; Y < 3000; Y += 8) {
      MoveToEx(C.DC, 0, Y, nullptr);
      LineTo(C.DC, 4000, Y);
    }
    for (Integer X = 0; X < 4000; X += 8) {
      MoveToEx(C.DC, X, 0, nullptr);
      LineTo(C.DC, X, 3000);
    }
    for (Integer X = -3000; X < 4000; X += 64) {
      MoveToEx(C.DC, X, 0, nullptr);
      LineTo(C.DC, X + 3000, 3000);
    }
  }
}
BENCHMARK(BM_LineToGrid)->Unit(benchmark::kMillisecond);

// A fine deformed mesh as the mosaic generators draw it: one polyline per column and per row
// of nodes about five pixels apart, every point inside the surface.
void BM_PolylineMesh(benchmark::State& State) {
  constexpr Integer Size = 3700, Nodes = 740;
  TBenchCanvas C(Size, Size, 24);
  std::vector<std::vector<POINT>> Lines;
  auto Node = [](Integer I, Integer J) {
    const double X = static_cast<double>(I) * (Size - 1) / (Nodes - 1),
                 Y = static_cast<double>(J) * (Size - 1) / (Nodes - 1);
    const double Wobble = std::sin(X / 300.0) * std::sin(Y / 200.0) * 20.0;
    return POINT{static_cast<Integer>(std::lround(std::clamp(X + Wobble, 0.0, Size - 1.0))),
                 static_cast<Integer>(std::lround(std::clamp(Y - Wobble, 0.0, Size - 1.0)))};
  };
  for (const bool Columns : {true, false})
    for (Integer K = 0; K < Nodes; ++K) {
      std::vector<POINT>& Line = Lines.emplace_back();
      for (Integer L = 0; L < Nodes; ++L) Line.push_back(Columns ? Node(K, L) : Node(L, K));
    }
  for (auto _ : State)
    for (const std::vector<POINT>& Line : Lines)
      Polyline(C.DC, Line.data(), static_cast<Integer>(Line.size()));
  State.SetItemsProcessed(State.iterations() * 2 * Nodes * (Nodes - 1));
}
BENCHMARK(BM_PolylineMesh)->Unit(benchmark::kMillisecond);

void BM_WideLines(benchmark::State& State) {
  TBenchCanvas C(2000, 2000, 24);
  HPEN Pen = CreatePen(PS_SOLID, 3, 0);
  SelectObject(C.DC, Pen);
  for (auto _ : State) {
    for (Integer I = 0; I < 2000; I += 20) {
      MoveToEx(C.DC, 0, I, nullptr);
      LineTo(C.DC, 2000 - I, 2000);
    }
  }
  SelectObject(C.DC, GetStockObject(BLACK_PEN));
  DeleteObject(Pen);
}
BENCHMARK(BM_WideLines)->Unit(benchmark::kMillisecond);

void BM_Ellipses(benchmark::State& State) {
  TBenchCanvas C(2000, 2000, 24);
  for (auto _ : State)
    for (Integer I = 0; I < 100; ++I) Ellipse(C.DC, I * 10, I * 10, 2000 - I * 10, 2000 - I * 5);
}
BENCHMARK(BM_Ellipses)->Unit(benchmark::kMillisecond);

}  // namespace
