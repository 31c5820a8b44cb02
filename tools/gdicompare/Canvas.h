#pragma once
// The raster target every case draws on: a memory DC with a 32-bit top-down DIB section, whose
// whole surface (alpha byte included) goes into the digest.
#include <cstdint>

#include "Digest.h"
#include "platform/gdi/dc/DeviceContext.h"
#include "platform/gdi/objects/Dib.h"
#include "platform/gdi/objects/GdiObjects.h"

constexpr Integer CanvasSide = 256;

class TCanvas {
 public:
  // Checked: two shades in 32-pixel squares, so that mix modes, inversions and flood fills of
  // the surface meet more than one colour. Plain: white, as a picture's load starts.
  enum TBackground { Plain, Checked };

  explicit TCanvas(TBackground Background) {
    BITMAPINFO Info;
    Info.bmiHeader.biWidth = CanvasSide;
    Info.bmiHeader.biHeight = -CanvasSide;
    Info.bmiHeader.biBitCount = 32;
    FDC = CreateCompatibleDC(nullptr);
    void* Bits = nullptr;
    FBitmap = CreateDIBSection(FDC, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    FPixels = static_cast<std::uint32_t*>(Bits);
    SelectObject(FDC, FBitmap);
    for (Integer Y = 0; Y < CanvasSide; ++Y)
      for (Integer X = 0; X < CanvasSide; ++X)
        FPixels[Y * CanvasSide + X] =
            Background == Checked && ((X >> 5) + (Y >> 5)) % 2 ? 0x00E0E8F0u : 0x00FFFFFFu;
  }
  // The DC goes first: states a case saved and never restored hold the bitmap too.
  ~TCanvas() {
    DeleteDC(FDC);
    DeleteObject(FBitmap);
  }
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  HDC DC() const { return FDC; }
  std::uint64_t Hash() const {
    TDigest D;
    // The rows are contiguous: 4 bytes a pixel, no padding at this width.
    for (Integer I = 0; I < CanvasSide * CanvasSide; ++I) D.U32(FPixels[I]);
    return D.Get();
  }

 private:
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  std::uint32_t* FPixels = nullptr;
};
