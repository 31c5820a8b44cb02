// The PNG picture class, and the skin library's picture through it, used after a load: a load
// that raised leaves the chunks it made, and every member must then do its work, do nothing or
// raise the program's own error with a message, never crash. Loads that succeed take the same
// members. A copy of the picture into a picture that holds an image, and its conversion into
// such a bitmap, either succeed or raise with the destination left exactly as it was.
#include <memory>
#include <string>
#include <vector>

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

// What a copy that raises must leave as it was: the chunks, the pixels and the file written.
struct TState {
  std::vector<std::string> Chunks;
  std::vector<TColor> Pixels;
  std::string Written;
  bool operator==(const TState&) const = default;
};

TState StateOf(TPNGObject& Picture) {
  TState S;
  for (Cardinal I = 0; I < Picture.GetChunks()->GetCount(); ++I)
    S.Chunks.push_back(Picture.GetChunks()->Item(I)->GetName());
  for (Integer Y = 0; Y < Picture.GetHeight(); ++Y)
    for (Integer X = 0; X < Picture.GetWidth(); ++X) S.Pixels.push_back(Picture.GetPixelColor(X, Y));
  TMemoryStream Written;
  Picture.SaveToStream(&Written);
  S.Written.assign(static_cast<const char*>(Written.GetMemory()),
                   static_cast<std::size_t>(Written.GetSize()));
  return S;
}

// A 3 x 2 24-bit bitmap, every pixel different.
std::unique_ptr<TBitmap> BitmapWithAnImage() {
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(3, 2);
  for (Integer Y = 0; Y < 2; ++Y)
    for (Integer X = 0; X < 3; ++X)
      Bitmap->GetCanvas()->SetPixels(X, Y, static_cast<TColor>(0x102030 * (X + 3 * Y + 1)));
  return Bitmap;
}

// A bitmap's format, size, transparency and pixels.
std::vector<Integer> StateOf(TBitmap& Bitmap) {
  std::vector<Integer> S{Bitmap.GetPixelFormat(), Bitmap.GetWidth(), Bitmap.GetHeight(),
                         Bitmap.GetTransparent()};
  for (Integer Y = 0; Y < Bitmap.GetHeight(); ++Y)
    for (Integer X = 0; X < Bitmap.GetWidth(); ++X) S.push_back(Bitmap.GetCanvas()->GetPixels(X, Y));
  return S;
}

void ConvertIntoABitmapWithAnImage(TPNGObject& Picture) {
  std::unique_ptr<TBitmap> Bitmap = BitmapWithAnImage();
  const std::vector<Integer> Before = StateOf(*Bitmap);
  try {
    Bitmap->Assign(&Picture);
  } catch (const Exception& E) {
    if (E.GetMessage().empty() || StateOf(*Bitmap) != Before) __builtin_trap();
  }
}

// A 3 x 2 picture of class T made from a bitmap.
template <class T>
std::unique_ptr<TPNGObject> PictureWithAnImage() {
  auto Picture = std::make_unique<T>();
  Picture->Assign(BitmapWithAnImage().get());
  return Picture;
}

template <class T>
void CopyIntoAPictureWithAnImage(TPNGObject& Source, bool ByAssign) {
  std::unique_ptr<TPNGObject> Dest = PictureWithAnImage<T>();
  const TState Before = StateOf(*Dest);
  try {
    if (ByAssign)
      Dest->Assign(&Source);
    else
      Dest->CopyFromPng(&Source);
  } catch (const Exception& E) {
    if (E.GetMessage().empty() || !(StateOf(*Dest) == Before)) __builtin_trap();
  }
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
  ConvertIntoABitmapWithAnImage(Picture);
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
  for (bool ByAssign : {true, false}) {
    CopyIntoAPictureWithAnImage<TPNGObject>(Picture, ByAssign);
    CopyIntoAPictureWithAnImage<TbsPngImage>(Picture, ByAssign);
  }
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
