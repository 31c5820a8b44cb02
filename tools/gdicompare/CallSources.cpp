// The sources the generated cases draw from: bitmaps and DCs for the blits, pattern bitmaps,
// DIBs of every layout the DIB calls take, a DrawDib context and a palette.
#include <cstring>

#include "CallRunner.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/objects/Dib.h"

namespace {

// A DIB of the given layout whose pixels follow a fixed formula.
TSourceDib MakeDib(Integer Width, Integer Height, WORD BitCount, DWORD Compression, UINT Usage) {
  TSourceDib D;
  BITMAPINFOHEADER& H = D.Info.bmiHeader;
  H.biWidth = Width;
  H.biHeight = Height;
  H.biBitCount = BitCount;
  H.biCompression = Compression;
  D.Usage = Usage;
  const Integer Rows = Height < 0 ? -Height : Height;
  if (BitCount <= 8) {
    const Integer Entries = 1 << BitCount;
    H.biClrUsed = static_cast<DWORD>(Entries);
    if (Usage == DIB_PAL_COLORS) {
      // Palette indices in place of colours, two bytes each.
      WORD Indices[256];
      for (Integer I = 0; I < Entries; ++I) Indices[I] = static_cast<WORD>((I * 7) % 20);
      std::memcpy(D.Info.bmiColors, Indices, sizeof(WORD) * static_cast<std::size_t>(Entries));
    } else {
      for (Integer I = 0; I < Entries; ++I)
        D.Info.bmiColors[I] = {static_cast<BYTE>(I * 37), static_cast<BYTE>(255 - I * 11),
                               static_cast<BYTE>(I * 71), 0};
    }
  }
  if (Compression == BI_BITFIELDS) {
    // 5-6-5 masks in the first three entries.
    const DWORD Masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(D.Info.bmiColors, Masks, sizeof Masks);
  }
  if (Compression == BI_RLE8) {
    // Runs of two colours a row, then the end of the row; the end of the picture last.
    for (Integer Y = 0; Y < Rows; ++Y) {
      const Byte Runs[] = {static_cast<Byte>(Width / 2),
                           static_cast<Byte>(Y * 3),
                           static_cast<Byte>(Width - Width / 2),
                           static_cast<Byte>(200 - Y),
                           0,
                           0};
      D.Bits.insert(D.Bits.end(), Runs, Runs + sizeof Runs);
    }
    D.Bits.push_back(0), D.Bits.push_back(1);
    H.biSizeImage = static_cast<DWORD>(D.Bits.size());
    return D;
  }
  const Integer Stride = DibRowBytes(Width, BitCount);
  D.Bits.resize(static_cast<std::size_t>(Stride) * static_cast<std::size_t>(Rows));
  for (std::size_t I = 0; I < D.Bits.size(); ++I) D.Bits[I] = static_cast<Byte>((I * 29 + I / 7) ^ (I >> 5));
  return D;
}

HBITMAP MakeSection(Integer Width, Integer Height, WORD BitCount, void** Bits) {
  BITMAPINFO Info;
  Info.bmiHeader.biWidth = Width;
  Info.bmiHeader.biHeight = -Height;
  Info.bmiHeader.biBitCount = BitCount;
  if (BitCount <= 8) {
    for (Integer I = 0; I < (1 << BitCount); ++I)
      Info.bmiColors[I] = {static_cast<BYTE>(I * 53), static_cast<BYTE>(I * 17),
                           static_cast<BYTE>(255 - I * 29), 0};
    if (BitCount == 1) Info.bmiColors[0] = {0, 0, 0, 0}, Info.bmiColors[1] = {255, 255, 255, 0};
  }
  return CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, Bits, nullptr, 0);
}

HDC DcWith(HBITMAP Bitmap) {
  HDC DC = CreateCompatibleDC(nullptr);
  SelectObject(DC, Bitmap);
  return DC;
}

TSources MakeSources() {
  TSources S;
  void* Bits = nullptr;
  // 32 bits, premultiplied: each channel at most its alpha, alpha from clear to opaque.
  HBITMAP Colour = MakeSection(48, 40, 32, &Bits);
  auto* Pixels = static_cast<std::uint32_t*>(Bits);
  for (Integer Y = 0; Y < 40; ++Y)
    for (Integer X = 0; X < 48; ++X) {
      const std::uint32_t A = static_cast<std::uint32_t>((X * 255) / 47);
      const std::uint32_t R = A * static_cast<std::uint32_t>(Y) / 39,
                          G = A * static_cast<std::uint32_t>(39 - Y) / 39;
      const std::uint32_t B = (X / 8 + Y / 8) % 2 ? A : A / 3;
      Pixels[Y * 48 + X] = A << 24 | R << 16 | G << 8 | B;
    }
  S.Colour = DcWith(Colour);
  HBITMAP Indexed = MakeSection(24, 20, 8, &Bits);
  for (Integer I = 0; I < 24 * 20; ++I) static_cast<Byte*>(Bits)[I] = static_cast<Byte>((I / 3) ^ (I % 24));
  S.Indexed = DcWith(Indexed);
  Word MonoBits[16 * 2];
  for (Integer I = 0; I < 32; ++I) MonoBits[I] = static_cast<Word>(0x5A3C ^ (I * 0x0F1D));
  S.Mono = DcWith(CreateBitmap(32, 16, 1, 1, MonoBits));
  Word MaskBits[64 * 4];
  for (Integer Y = 0; Y < 64; ++Y)
    for (Integer W = 0; W < 4; ++W)
      MaskBits[Y * 4 + W] = static_cast<Word>(Y % 16 < 8 ? 0xFF00 >> (W * 2) : 0x0FF0 ^ Y);
  S.Mask = CreateBitmap(64, 64, 1, 1, MaskBits);
  const Word PatternBits[8] = {0x8100, 0x4200, 0x2400, 0x1800, 0x1800, 0x2400, 0x4200, 0x8100};
  S.PatternMono = CreateBitmap(8, 8, 1, 1, PatternBits);
  S.PatternSection = MakeSection(6, 5, 32, &Bits);
  for (Integer I = 0; I < 30; ++I)
    static_cast<std::uint32_t*>(Bits)[I] = 0x00102030u * static_cast<std::uint32_t>(I % 7 + 1);
  S.PatternMonoDib = MakeSection(8, 8, 1, &Bits);
  for (Integer Y = 0; Y < 8; ++Y) static_cast<Byte*>(Bits)[Y * 4] = static_cast<Byte>(0x11 << (Y % 4));

  S.Dibs.push_back(MakeDib(16, -12, 32, BI_RGB, DIB_RGB_COLORS));
  S.Dibs.push_back(MakeDib(13, 9, 24, BI_RGB, DIB_RGB_COLORS));
  S.Dibs.push_back(MakeDib(10, 10, 16, BI_BITFIELDS, DIB_RGB_COLORS));
  S.Dibs.push_back(MakeDib(11, -7, 16, BI_RGB, DIB_RGB_COLORS));
  S.Dibs.push_back(MakeDib(17, 11, 8, BI_RGB, DIB_RGB_COLORS));
  S.Dibs.push_back(MakeDib(9, 7, 4, BI_RGB, DIB_RGB_COLORS));
  S.Dibs.push_back(MakeDib(20, -6, 1, BI_RGB, DIB_RGB_COLORS));
  S.Dibs.push_back(MakeDib(8, 8, 8, BI_RGB, DIB_PAL_COLORS));
  S.Dibs.push_back(MakeDib(12, 6, 8, BI_RLE8, DIB_RGB_COLORS));
  S.DrawDib = DrawDibOpen();
  S.Halftone = CreateHalftonePalette(nullptr);
  S.Keys = {0x00000000, 0x00FFFFFF, PixelToColor(Colour->Surface, Pixels[5 * 48 + 20]),
            GetPixel(S.Indexed, 3, 2), GetPixel(S.Mono, 0, 0)};
  return S;
}

}  // namespace

const TSources& Sources() {
  static const TSources S = MakeSources();
  return S;
}
