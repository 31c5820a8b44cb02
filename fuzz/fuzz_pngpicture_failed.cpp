// The PNG picture class, and the skin library's picture through it, used after a load: a load
// that raised leaves the chunks it made, and every member must then do its work, do nothing or
// raise the program's own error with a message, never crash. Loads that succeed take the same
// members.
#include "fuzz/FuzzSupport.h"
#include "pictures/pngimage.h"
#include "platform/classes/Bitmap.h"
#include "skin/data/bspngimage.h"

namespace {
constexpr Int64 MaxPixels = 1 << 16;

// An error without a message tells the user nothing.
template <class F>
void Member(F&& Call) {
  try {
    Call();
  } catch (const Exception& E) {
    if (E.GetMessage().empty()) __builtin_trap();
  }
}

bool Small(TPNGObject& Picture, Integer Grow = 0) {
  return Int64{Picture.GetWidth() + Grow} * (Picture.GetHeight() + Grow) <= MaxPixels;
}

void DrawAndReadPixels(TPNGObject& Picture) {
  if (!Small(Picture)) return;
  Member([&] {
    TBitmap Canvas;
    Canvas.SetPixelFormat(pf24bit);
    Canvas.SetSize(Picture.GetWidth() + 2, Picture.GetHeight() + 1);
    Canvas.GetCanvas()->Draw(1, 0, &Picture);
    Canvas.GetCanvas()->StretchDraw(TRect{Canvas.GetWidth(), Canvas.GetHeight(), 0, 0}, &Picture);
  });
  Member([&] {
    TBitmap Converted;
    Converted.Assign(&Picture);
  });
  for (Integer Y = -1; Y <= Picture.GetHeight(); Y += 3)
    for (Integer X = -1; X <= Picture.GetWidth(); X += 5) Member([&] { (void)Picture.GetPixelColor(X, Y); });
  Member([&] { Picture.SetPixelColor(0, 0, static_cast<TColor>(0x123456)); });
}

void Save(TPNGObject& Picture) {
  TMemoryStream Written;
  Member([&] { Picture.SaveToStream(&Written); });
}

void EveryMember(TPNGObject& Picture) {
  (void)Picture.Empty();
  (void)Picture.GetTransparent();
  Member([&] { (void)Picture.KeyColor(); });
  Member([&] { (void)Picture.GetPalette(); });
  Integer RowLength = 0;
  Cardinal Distance = 0;
  Picture.RowLayout(RowLength, Distance);
  TPNGObject Copy;
  Member([&] { Copy.Assign(&Picture); });
  TbsPngImage Layer;
  Member([&] { Layer.CopyFromPng(&Picture); });
  Save(Picture);
  DrawAndReadPixels(Picture);
  DrawAndReadPixels(Copy);
  Save(Copy);
  Member([&] { Picture.Resize(0, 1); });
  if (Small(Picture, 1)) {
    Member([&] { Picture.Resize(Picture.GetWidth() + 1, Picture.GetHeight() + 1); });
    DrawAndReadPixels(Picture);
    Save(Picture);
  }
  Member([&] { Picture.Resize(1, 1); });
  DrawAndReadPixels(Picture);
  Save(Picture);
  Picture.Assign(nullptr);
  Save(Picture);
}

template <class T>
void LoadThenEveryMember(const uint8_t* Data, size_t Size) {
  TMemoryStream Stream;
  fuzz::FillStream(Stream, Data, Size);
  T Picture;
  Member([&] { Picture.LoadFromStream(&Stream); });
  EveryMember(Picture);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  LoadThenEveryMember<TPNGObject>(Data, Size);
  LoadThenEveryMember<TbsPngImage>(Data, Size);
  return 0;
}
