#pragma once
// The definitions behind SkinDisplay.h; included by exactly one file of each test program.
#include "platform/display/HeadlessDisplay.h"
#include "platform/gdi/base/Surface.h"
#include "platform/user/WindowInternals.h"
#include "tests/skin/SkinDisplay.h"

namespace SkinTesting {

void UseHeadlessDisplay() {
  Headless();
}
void ScriptMoveTo(Integer X, Integer Y) {
  Headless().MoveTo(X, Y);
}
void ScriptClick(Integer X, Integer Y) {
  Headless().Click(X, Y);
}
void ScriptButton(bool Down) {
  if (Down)
    Headless().ButtonDown();
  else
    Headless().ButtonUp();
}
void ScriptDrag(TPoint From, TPoint To, Integer Steps) {
  Headless().Drag(From, To, Steps);
}
void ScriptKeyPress(Word VirtualKey) {
  Headless().KeyPress(VirtualKey);
}
void ScriptCtrlKeyPress(Word VirtualKey) {
  Headless().KeyPress(VirtualKey, kmControl);
}
void ScriptType(const std::string& Utf8) {
  Headless().Type(Utf8);
}
void ScriptWheel(Integer Delta) {
  Headless().Wheel(Delta);
}
void ClearScript() {
  Headless().ClearInput();
}
// Pixels are read off the composed screen where they are: tests that look at a few copied the
// whole screen for each. Outside the screen is black, as in a screenshot.
static DWORD ComposedPixel(const TSurface& Screen, Integer X, Integer Y) {
  return Screen.Contains(X, Y) ? GetRawPixel(Screen, X, Y) & 0x00FFFFFFu : 0;
}
DWORD ScreenPixel(Integer X, Integer Y) {
  FlushScreen(true);
  return ComposedPixel(ScreenSurface(), X, Y);
}
std::vector<DWORD> ScreenPixels(const TRect& R) {
  FlushScreen(true);
  const TSurface& Screen = ScreenSurface();
  std::vector<DWORD> Pixels;
  Pixels.reserve(static_cast<std::size_t>(std::max(R.Width(), 0)) * std::max(R.Height(), 0));
  for (Integer Y = R.Top; Y < R.Bottom; ++Y)
    for (Integer X = R.Left; X < R.Right; ++X) Pixels.push_back(ComposedPixel(Screen, X, Y));
  return Pixels;
}

}  // namespace SkinTesting
