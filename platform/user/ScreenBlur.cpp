// A separable box blur with running sums: every pass costs the same whatever the radius.
#include "platform/user/ScreenBlur.h"

#include <algorithm>
#include <vector>

namespace {

constexpr Integer BoxWidth = 2 * ScreenBlurRadius + 1;

inline Integer Channel(DWORD Pixel, Integer Shift) {
  return static_cast<Integer>((Pixel >> Shift) & 0xFF);
}

inline DWORD AverageOf(Integer R, Integer G, Integer B) {
  constexpr Integer Half = BoxWidth / 2;
  return (static_cast<DWORD>((R + Half) / BoxWidth) << 16) |
         (static_cast<DWORD>((G + Half) / BoxWidth) << 8) | static_cast<DWORD>((B + Half) / BoxWidth);
}

// One row across: Out[X] is the average of In[X - Radius .. X + Radius], edges repeated.
void BoxAcross(const DWORD* In, DWORD* Out, Integer N) {
  auto At = [In, N](Integer I) { return In[std::clamp(I, 0, N - 1)]; };
  Integer R = 0, G = 0, B = 0;
  for (Integer I = -ScreenBlurRadius; I <= ScreenBlurRadius; ++I) {
    const DWORD P = At(I);
    R += Channel(P, 16);
    G += Channel(P, 8);
    B += Channel(P, 0);
  }
  for (Integer X = 0; X < N; ++X) {
    Out[X] = AverageOf(R, G, B);
    const DWORD Gone = At(X - ScreenBlurRadius), Next = At(X + ScreenBlurRadius + 1);
    R += Channel(Next, 16) - Channel(Gone, 16);
    G += Channel(Next, 8) - Channel(Gone, 8);
    B += Channel(Next, 0) - Channel(Gone, 0);
  }
}

// All rows down at once, one running sum per column and channel: Row(Y) of Out is the
// average of rows Y - Radius .. Y + Radius of In.
template <class TInRow, class TOutRow>
void BoxDown(TInRow InRow, TOutRow OutRow, Integer W, Integer H) {
  std::vector<Integer> Sums(static_cast<std::size_t>(W) * 3, 0);
  auto AddRow = [&](Integer Y, Integer Sign) {
    const DWORD* Row = InRow(std::clamp(Y, 0, H - 1));
    Integer* Sum = Sums.data();
    for (Integer X = 0; X < W; ++X, Sum += 3) {
      Sum[0] += Sign * Channel(Row[X], 16);
      Sum[1] += Sign * Channel(Row[X], 8);
      Sum[2] += Sign * Channel(Row[X], 0);
    }
  };
  for (Integer I = -ScreenBlurRadius; I <= ScreenBlurRadius; ++I) AddRow(I, 1);
  for (Integer Y = 0; Y < H; ++Y) {
    DWORD* Out = OutRow(Y);
    const Integer* Sum = Sums.data();
    for (Integer X = 0; X < W; ++X, Sum += 3) Out[X] = AverageOf(Sum[0], Sum[1], Sum[2]);
    AddRow(Y - ScreenBlurRadius, -1);
    AddRow(Y + ScreenBlurRadius + 1, 1);
  }
}

}  // namespace

void BlurScreenPixels(TSurface& S) {
  const Integer W = S.Width, H = S.Height;
  if (W <= 0 || H <= 0) return;
  std::vector<DWORD> Temp(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
  auto SurfaceRow = [&S](Integer Y) { return reinterpret_cast<DWORD*>(S.Row(Y)); };
  auto TempRow = [&Temp, W](Integer Y) { return Temp.data() + static_cast<std::size_t>(Y) * W; };
  for (Integer Pass = 0; Pass < 2; ++Pass) {
    for (Integer Y = 0; Y < H; ++Y) BoxAcross(SurfaceRow(Y), TempRow(Y), W);
    BoxDown(TempRow, SurfaceRow, W, H);
  }
}
