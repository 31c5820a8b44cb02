// The JPEG 2000 reader over any bytes, as a preview and in full, and its two content tests. A
// small picture that loads is written back in both containers and must load again at its size,
// and loads the same into storage filled with 0x00 and with 0xFF: a pixel no tile or band wrote
// (a partial load's blank part included) would show the filling. Larger pictures are decoded in a
// confined child, which the harness's limit on a block leaves to the library's bound.
#include <cstring>
#include "fuzz/ConfinedChildren.h"
#include "fuzz/FuzzSupport.h"

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/formats/iejpeg2000.h"
#include "imaging/io/zezudidioparams.h"

namespace {

constexpr Int64 MaxWrittenPixels = 1 << 12;
constexpr Int64 MaxComparedPixels = 1 << 20;

bool ReadJpeg2000(TMemoryStream& Stream, TIEBitmap& Bitmap, bool Preview) {
  TIOParamsVals Params;
  TIELocalProgress Local;
  Stream.SetPosition(0);
  Jpeg2000ReadStream(&Stream, &Bitmap, Params, Preview, Local.Progress);
  return !Local.Aborting;
}

void WriteBack(TIEBitmap& Bitmap) {
  if (Bitmap.IsEmpty() || static_cast<Int64>(Bitmap.GetWidth()) * Bitmap.GetHeight() > MaxWrittenPixels)
    return;
  for (Integer Format : {0, 1}) {
    TIOParamsVals Params;
    TMemoryStream Out;
    TIELocalProgress Local;
    Jpeg2000WriteStream(&Out, &Bitmap, Params, Format, Local.Progress);
    TIEBitmap Again;
    if (Local.Aborting || !ReadJpeg2000(Out, Again, false)) __builtin_trap();
    if (Again.GetWidth() != Bitmap.GetWidth() || Again.GetHeight() != Bitmap.GetHeight()) __builtin_trap();
  }
}

bool SamePixels(TIEBitmap& A, TIEBitmap& B) {
  const bool OneBit = A.GetPixelFormat() == ie1g;
  for (Integer Y = 0; Y < A.GetHeight(); ++Y) {
    const auto* RowA = static_cast<const Byte*>(A.GetScanline(Y));
    const auto* RowB = static_cast<const Byte*>(B.GetScanline(Y));
    if (!OneBit && std::memcmp(RowA, RowB, static_cast<size_t>(A.GetWidth()) * 3) != 0) return false;
    for (Integer X = 0; OneBit && X < A.GetWidth(); ++X)
      if (IEGetBit(RowA, X) != IEGetBit(RowB, X)) return false;
  }
  return true;
}

void ExpectEveryPixelWritten(TMemoryStream& Stream, TIEBitmap& Loaded) {
  if (Loaded.IsEmpty() || static_cast<Int64>(Loaded.GetWidth()) * Loaded.GetHeight() > MaxComparedPixels)
    return;
  for (const Byte Filling : {Byte{0x00}, Byte{0xFF}}) {
    TIEBitmap Again;
    // Allocating the same size again keeps this storage, so the filling is what the reader meets.
    Again.Allocate(Loaded.GetWidth(), Loaded.GetHeight(), Loaded.GetPixelFormat());
    for (Integer Y = 0; Y < Again.GetHeight(); ++Y)
      std::memset(Again.GetScanline(Y), Filling, static_cast<size_t>(Again.GetRowLen()));
    if (!ReadJpeg2000(Stream, Again, false) || !SamePixels(Loaded, Again)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  fuzz::KeepBlockLimitToHarness(Argc, Argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const fuzz::TBlockLimitHeld Limited;
  TMemoryStream Stream;
  fuzz::FillStream(Stream, Data, Size);
  size_t ChildrenBefore = 0;
  bool Loaded = false;
  fuzz::Refusable([&] {
    Stream.SetPosition(0);
    Jpeg2000IsJp2File(&Stream);
    Jpeg2000IsCodeStream(&Stream);
    if (Stream.GetPosition() != 0) __builtin_trap();
    TIEBitmap Bitmap;
    ReadJpeg2000(Stream, Bitmap, true);
    ChildrenBefore = fuzz::ChildrenStarted();
    Loaded = ReadJpeg2000(Stream, Bitmap, false);
    if (Loaded) {
      ExpectEveryPixelWritten(Stream, Bitmap);
      WriteBack(Bitmap);
    }
  });
  fuzz::ExpectLoadedInChild(Loaded, ChildrenBefore);
  return 0;
}
