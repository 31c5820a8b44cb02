// Metafile playback: enhanced files, and old-style ones (bare or placeable) through their
// conversion, played onto a small bitmap at their own size, scaled and far off, onto a bitmap of
// their own size (as a load draws them, up to 1024 pixels a side), and enumerated.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/dc/DeviceContext.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/objects/Dib.h"
#include "platform/gdi/objects/GdiObjects.h"

namespace {

Integer CountRecords(HDC, HANDLETABLE*, const ENHMETARECORD*, Integer, LPARAM Data) {
  ++*reinterpret_cast<Integer*>(Data);
  return 1;
}

HENHMETAFILE Read(const uint8_t* Data, size_t Size) {
  if (Size > (1u << 20)) return nullptr;
  const UINT N = static_cast<UINT>(Size);
  if (HENHMETAFILE M = SetEnhMetaFileBits(N, Data)) return M;
  if (N >= 22 && Data[0] == 0xD7 && Data[1] == 0xCD && Data[2] == 0xC6 && Data[3] == 0x9A) {
    METAFILEPICT Pict;
    Pict.xExt = (Data[10] | (Data[11] << 8)) * 10;
    Pict.yExt = (Data[12] | (Data[13] << 8)) * 10;
    return SetWinMetaFileBits(N - 22, Data + 22, nullptr, &Pict);
  }
  return SetWinMetaFileBits(N, Data, nullptr, nullptr);
}

// A memory DC with a 32-bit bitmap of the size selected.
struct TPicture {
  HDC DC;
  HBITMAP Bitmap;
  HGDIOBJ Old;
  TPicture(Integer Width, Integer Height) {
    BITMAPINFO Info;
    Info.bmiHeader.biWidth = Width;
    Info.bmiHeader.biHeight = -Height;
    Info.bmiHeader.biBitCount = 32;
    DC = CreateCompatibleDC(nullptr);
    Bitmap = CreateDIBSection(DC, &Info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    Old = SelectObject(DC, Bitmap);
  }
  ~TPicture() {
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
};

// The frame's size in pixels of the reference device, each side held to 1 .. 1024: what a load
// draws at the metafile's own size, at a size a harness can afford.
TSize OwnSize(HENHMETAFILE M) {
  ENHMETAHEADER H;
  GetEnhMetaFileHeader(M, sizeof H, &H);
  const auto Side = [](Integer From, Integer To, Integer Pixels, Integer Millimetres) {
    const double Size =
        Millimetres > 0 ? (static_cast<double>(To) - From) * Pixels / (Millimetres * 100.0) : 0;
    return Size >= 1024 ? 1024 : Size >= 1 ? static_cast<Integer>(Size) : 1;
  };
  return {Side(H.rclFrame.Left, H.rclFrame.Right, H.szlDevice.cx, H.szlMillimeters.cx),
          Side(H.rclFrame.Top, H.rclFrame.Bottom, H.szlDevice.cy, H.szlMillimeters.cy)};
}

}  // namespace

// The font library's configuration, read once, holds blocks the leak checker cannot reach until
// it is freed at exit; the checker runs after every input that leaves memory behind, such as the
// glyph cache's images.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A smaller work allowance than a load's (the sanitizers make each unit far slower): a file that
  // asks for too much ends in a moment. Memory keeps the load's rule.
  PlaybackWorkLimits.Work = Int64{1} << 27;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  HENHMETAFILE M = Read(Data, Size);
  if (!M) return 0;
  {
    TPicture Small(48, 48);
    PlayEnhMetaFile(Small.DC, M, nullptr);
    const RECT Scaled{-5, 3, 40, 30};
    PlayEnhMetaFile(Small.DC, M, &Scaled);
    // A target whose origin lies near the end of the coordinate range.
    SetViewportOrgEx(Small.DC, 0x7FFFFF00, -0x7FFFFF00, nullptr);
    PlayEnhMetaFile(Small.DC, M, nullptr);
  }
  {
    const TSize Own = OwnSize(M);
    TPicture Picture(Own.cx, Own.cy);
    const RECT Whole{0, 0, Own.cx, Own.cy};
    PlayEnhMetaFile(Picture.DC, M, &Whole);
  }
  Integer Count = 0;
  EnumEnhMetaFile(nullptr, M, CountRecords, reinterpret_cast<LPARAM>(&Count), nullptr);
  DeleteEnhMetaFile(M);
  return 0;
}
