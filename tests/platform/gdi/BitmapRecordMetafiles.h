#pragma once
// Metafiles whose records hold bitmaps of the kinds writers use besides plain colour DIBs: a
// monochrome brush without colour table (DIB_PAL_INDICES, as a plotting program writes its
// pattern fills), RLE-coded DIBs in blits, pattern brushes and old-style DIB records, and
// bitmaps no record can hold. Each drawing is a red band, the record under test, a blue band.
#include <vector>

#include "MetafileBuilders.h"
#include "platform/gdi/base/Rop3.h"

// Bytes packed into record fields, zero-padded.
inline std::vector<DWORD> PackedFields(const std::vector<Byte>& Bytes) {
  std::vector<DWORD> Out((Bytes.size() + 3) / 4, 0);
  for (std::size_t I = 0; I < Bytes.size(); ++I) Out[I / 4] |= DWORD{Bytes[I]} << (8 * (I % 4));
  return Out;
}
// Bytes as the 16-bit parameters of an old-style record, zero-padded.
inline std::vector<Integer> PackedWords(const std::vector<Byte>& Bytes) {
  std::vector<Integer> Out((Bytes.size() + 1) / 2, 0);
  for (std::size_t I = 0; I < Bytes.size(); ++I) Out[I / 2] |= Bytes[I] << (8 * (I % 2));
  return Out;
}
// DIB fields as bytes.
inline std::vector<Byte> DibBytes(const TDibFields& Dib) {
  std::vector<Byte> Out;
  for (const auto* Part : {&Dib.Info, &Dib.Bits})
    for (DWORD D : *Part)
      for (Integer B = 0; B < 4; ++B) Out.push_back(static_cast<Byte>(D >> (8 * B)));
  return Out;
}

// A 4 x 4 picture coded as RLE8 and as RLE4, bottom row first: a run of four entry 1; two of
// entry 2, a delta of one to the right, an entry 1; an empty row; a literal 1, 2, 1 and a run of
// 2. Top row first: 1 2 1 2 / - - - - / 2 2 - 1 / 1 1 1 1, where - is a pixel the codes skip.
inline const std::vector<Byte> RleSample8{4, 1, 0, 0, 2, 2, 0, 2, 1, 0, 1, 1, 0,
                                          0, 0, 0, 0, 3, 1, 2, 1, 0, 1, 2, 0, 1};
inline const std::vector<Byte> RleSample4{4, 0x11, 0, 0, 2, 0x22, 0,    2,    1, 0,    1, 0x11,
                                          0, 0,    0, 0, 0, 3,    0x12, 0x10, 1, 0x22, 0, 1};
// Its DIB, bottom-up, over a table of black, red and green.
inline TDibFields RleSampleDib(bool Rle4, Integer Height = 4) {
  const std::vector<Byte>& Codes = Rle4 ? RleSample4 : RleSample8;
  const DWORD Bpp = Rle4 ? 4 : 8;
  return {{40, 4, Field(Height), 1 | Bpp << 16, Rle4 ? BI_RLE4 : BI_RLE8, static_cast<DWORD>(Codes.size()), 0,
           0, 3, 0, 0x000000, 0xFF0000, 0x00FF00},
          PackedFields(Codes)};
}

// Fields of EMR_BITBLT (X, Y, W, H) or, with a source size, EMR_STRETCHBLT; the DIB at 19.
inline std::vector<DWORD> BitBltFields(Integer X, Integer Y, Integer W, Integer H, UINT Usage,
                                       const TDibFields& Dib, Integer WS = 0, Integer HS = 0) {
  std::vector<DWORD> F{0,        0,        0,
                       0,        Field(X), Field(Y),
                       Field(W), Field(H), SRCCOPY,
                       0,        0,        FloatField(1),
                       0,        0,        FloatField(1),
                       0,        0,        0xFFFFFF,
                       Usage,    0,        0,
                       0,        0};
  if (WS) F.insert(F.end(), {Field(WS), Field(HS)});
  return WithDib(F, 19, Dib);
}

// The three bands of a 48 x 48 picture: red over rows 0-15, the record's band 16-31, blue over
// 32-47; no pen.
constexpr COLORREF BandRed = RGB(255, 0, 0), BandBlue = RGB(0, 0, 255);
inline TEmf BandedEmf(const std::vector<std::pair<DWORD, std::vector<DWORD>>>& Middle) {
  TEmf E;
  E.Add(EMR_SELECTOBJECT, {NULL_PEN | ENHMETA_STOCK_OBJECT})
      .Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, BandRed, 0})
      .Add(EMR_SELECTOBJECT, {1})
      .Add(EMR_RECTANGLE, {0, 0, 49, 17});
  for (const auto& [Type, Fields] : Middle) E.Add(Type, Fields);
  E.Add(EMR_CREATEBRUSHINDIRECT, {3, BS_SOLID, BandBlue, 0})
      .Add(EMR_SELECTOBJECT, {3})
      .Add(EMR_RECTANGLE, {0, 32, 49, 49});
  return E;
}
// The same as an old-style file of window 48 x 48: objects 0 (red brush) and 1 (null pen) first,
// the middle records' Objects objects from 2 on, the blue brush last.
inline TWmf BandedWmf(const std::vector<std::pair<Word, std::vector<Integer>>>& Middle, Integer Objects) {
  TWmf W;
  W.Record(0x020C, {48, 48})                     // window extent
      .Record(0x02FC, {BS_SOLID, 0x00FF, 0, 0})  // red brush: object 0
      .Record(0x012D, {0})
      .Record(0x02FA, {PS_NULL, 0, 0, 0, 0})  // null pen: object 1
      .Record(0x012D, {1})
      .Record(0x041B, {17, 49, 0, 0});  // rectangle: bottom, right, top, left
  for (const auto& [Fn, Params] : Middle) W.Record(Fn, Params);
  W.Record(0x02FC, {BS_SOLID, 0, 0x00FF, 0})  // blue brush
      .Record(0x012D, {2 + Objects})
      .Record(0x041B, {49, 49, 32, 0})
      .Record(0x0000, {});
  return W;
}

// An 8 x 8 monochrome DIB of rows of four 1 bits then four 0 bits, without colour table.
inline TDibFields MonoStripes() {
  return {{40, 8, 8, 1 | 1 << 16, BI_RGB, 32, 0, 0, 0, 0}, std::vector<DWORD>(8, 0xF0)};
}

// The monochrome brush without table used on the middle band, in a green text colour and a
// yellow background: its 1 bits (x mod 8 below 4) yellow, its 0 bits green.
constexpr COLORREF MonoText = RGB(0, 255, 0), MonoBack = RGB(255, 255, 0);
inline TEmf MonoBrushEmf(DWORD Type = EMR_CREATEMONOBRUSH) {
  return BandedEmf({{EMR_SETTEXTCOLOR, {MonoText}},
                    {EMR_SETBKCOLOR, {MonoBack}},
                    {Type, WithDib({2, 2 /* DIB_PAL_INDICES */, 0, 0, 0, 0}, 2, MonoStripes())},
                    {EMR_SELECTOBJECT, {2}},
                    {EMR_RECTANGLE, {0, 16, 49, 33}}});
}
// The old format's form: a DIB pattern brush of style BS_PATTERN and usage DIB_PAL_INDICES.
inline TWmf MonoBrushWmf() {
  std::vector<Integer> Brush{BS_PATTERN, 2};
  for (Integer W : PackedWords(DibBytes(MonoStripes()))) Brush.push_back(W);
  return BandedWmf({{0x0209, {0xFF00, 0}},  // text colour
                    {0x0201, {0xFFFF, 0}},  // background colour
                    {0x0142, Brush},        // object 2
                    {0x012D, {2}},          // selected
                    {0x041B, {33, 49, 16, 0}}},
                   1);
}

// The two forms of a 80 x 80 DIB of 8-bit indices: a red disc (index 1) on a checker of blue
// (0) and green (2), in a 100 x 100 old-style file at (10, 10), once RLE-coded (Rle = 8 or 4)
// and once not (Rle = 0).
constexpr Integer DiscSide = 80, DiscFileSide = 100;
inline Byte DiscIndex(Integer X, Integer Y) {
  const Integer DX = X - 40, DY = Y - 40;
  return DX * DX + DY * DY < 900 ? 1 : (X / 8 + Y / 8) % 2 ? 2 : 0;
}
inline TDibFields DiscDib(Integer Rle) {
  std::vector<Byte> Bits;
  for (Integer Row = 0; Row < DiscSide; ++Row) {
    const Integer Y = DiscSide - 1 - Row;  // bottom-up
    if (Rle == 0) {
      for (Integer X = 0; X < DiscSide; ++X) Bits.push_back(DiscIndex(X, Y));
      continue;
    }
    for (Integer X = 0; X < DiscSide;) {
      Integer N = 1;
      while (X + N < DiscSide && N < 255 && DiscIndex(X + N, Y) == DiscIndex(X, Y)) ++N;
      const Byte I = DiscIndex(X, Y);
      Bits.push_back(static_cast<Byte>(N));
      Bits.push_back(Rle == 4 ? static_cast<Byte>(I << 4 | I) : I);
      X += N;
    }
    Bits.push_back(0), Bits.push_back(Row + 1 < DiscSide ? 0 : 1);  // end of line, of bitmap
  }
  const DWORD Bpp = Rle == 4 ? 4 : 8;
  const DWORD Compression = Rle == 8 ? BI_RLE8 : Rle == 4 ? BI_RLE4 : BI_RGB;
  return {{40, Field(DiscSide), Field(DiscSide), 1 | Bpp << 16, Compression, static_cast<DWORD>(Bits.size()),
           0, 0, 3, 0, 0x0000FF, 0xFF0000, 0x00FF00},
          PackedFields(Bits)};
}
// META_STRETCHDIB of the DIB, or META_DIBBITBLT with Blt.
inline TWmf DiscWmf(Integer Rle, bool Blt = false) {
  std::vector<Integer> Params;
  if (Blt)
    Params = {0x0020, 0x00CC, 0, 0, DiscSide, DiscSide, 10, 10};  // rop; y, x source; h, w; y, x
  else
    Params = {0x0020, 0x00CC, DIB_RGB_COLORS, DiscSide, DiscSide, 0, 0, DiscSide, DiscSide, 10, 10};
  for (Integer W : PackedWords(DibBytes(DiscDib(Rle)))) Params.push_back(W);
  TWmf W;
  W.Record(0x020C, {DiscFileSide, DiscFileSide}).Record(Blt ? 0x0940 : 0x0F43, Params).Record(0x0000, {});
  return W;
}
// The same drawing as an enhanced file.
inline TEmf DiscEmf(Integer Rle) {
  TEmf E;
  E.Picture(DiscFileSide);
  E.Add(EMR_STRETCHDIBITS, WithDib({0, 0, 0, 0, 10, 10, 0, 0, Field(DiscSide), Field(DiscSide), 0, 0, 0, 0,
                                    DIB_RGB_COLORS, SRCCOPY, Field(DiscSide), Field(DiscSide)},
                                   10, DiscDib(Rle)));
  return E;
}
