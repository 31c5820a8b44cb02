#pragma once
// Small metafiles whose transfers and pattern brushes ask for much work on a picture of Side
// pixels: bitmaps blended, colour-keyed or stretched by the smoothing modes over the whole picture
// record after record, run-length coded bitmaps of millions of pixels, pattern brushes of
// millions of pixels made or painted.
#include <algorithm>
#include <cstring>
#include <vector>

#include "MetafileBuilders.h"
#include "platform/gdi/base/BitmapInfo.h"
#include "platform/gdi/base/Rop3.h"
#include "platform/gdi/objects/GdiObjects.h"

// A 3 x 3 picture of half-transparent premultiplied pixels, as a blit record's fields.
inline TDibFields SmallSource() {
  return Dib32(3, 3,
               {0x80402010, 0x80102040, 0x40201010, 0xFF0080FF, 0x00000000, 0x80808080, 0x20101010,
                0xC0604020, 0x80000080});
}

// Count blit records of a kind that reads a source (EMR_ALPHABLEND, EMR_TRANSPARENTBLT), each
// stretching SmallSource over the whole picture; Op is the record's raster operation field (the
// blend function, or the colour that is left out).
inline std::vector<Byte> ManyWholeBlits(DWORD Type, DWORD Op, Integer Count, Integer Side) {
  TEmf E;
  E.Picture(Side);
  // Bounds, destination, operation, source origin and transform, background, usage, the DIB's
  // place (filled in by WithDib), source size.
  std::vector<DWORD> Fields{0, 0, Field(Side), Field(Side), 0, 0, Field(Side), Field(Side), Op, 0, 0};
  Fields.insert(Fields.end(),
                {FloatField(1), 0, 0, FloatField(1), 0, 0, 0, DIB_RGB_COLORS, 0, 0, 0, 0, 3, 3});
  for (Integer I = 0; I < Count; ++I) E.Add(Type, WithDib(Fields, 19, SmallSource()));
  return E.Bytes();
}

// A source of Width x Height 32-bit pixels stretched over the whole picture Count times in a
// stretch mode (HALFTONE, BLACKONWHITE).
inline std::vector<Byte> ManyModeStretches(Integer Mode, Integer Width, Integer Height, Integer Count,
                                           Integer Side) {
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_SETSTRETCHBLTMODE, {Field(Mode)});
  std::vector<DWORD> Pixels(static_cast<std::size_t>(Width) * Height);
  for (std::size_t I = 0; I < Pixels.size(); ++I) Pixels[I] = static_cast<DWORD>(I * 0x010305);
  const TDibFields Dib = Dib32(Width, Height, Pixels);
  for (Integer I = 0; I < Count; ++I)
    E.Add(EMR_STRETCHDIBITS, WithDib({0, 0, 0, 0, 0, 0, 0, 0, Field(Width), Field(Height), 0, 0, 0, 0,
                                      DIB_RGB_COLORS, SRCCOPY, Field(Side), Field(Side)},
                                     10, Dib));
  return E.Bytes();
}

// Count RLE8 DIBs of Width x Height, each row runs of 255 pixels, stretched over the picture.
inline std::vector<Byte> ManyRleStretches(Integer Width, Integer Height, Integer Count, Integer Side) {
  TEmf E;
  E.Picture(Side);
  std::vector<Byte> Codes;
  for (Integer Y = 0; Y < Height; ++Y) {
    for (Integer X = 0; X < Width; X += 255)
      Codes.insert(Codes.end(), {static_cast<Byte>(std::min(255, Width - X)), static_cast<Byte>(Y & 1)});
    Codes.insert(Codes.end(), {0, 0});
  }
  Codes.insert(Codes.end(), {0, 1});
  while (Codes.size() % 4) Codes.push_back(0);
  std::vector<DWORD> Bits(Codes.size() / 4);
  std::memcpy(Bits.data(), Codes.data(), Codes.size());
  const TDibFields Dib{{40, Field(Width), Field(Height), 1 | 8 << 16, BI_RLE8, Field(4 * Bits.size()), 0, 0,
                        2, 0, 0x000000FF, 0x00FF0000},
                       Bits};
  for (Integer I = 0; I < Count; ++I)
    E.Add(EMR_STRETCHDIBITS, WithDib({0, 0, 0, 0, 0, 0, 0, 0, Field(Width), Field(Height), 0, 0, 0, 0,
                                      DIB_RGB_COLORS, SRCCOPY, Field(Side), Field(Side)},
                                     10, Dib));
  return E.Bytes();
}

// A 1-bit DIB pattern of Width x Height in brush record fields.
inline std::vector<DWORD> PatternBrushFields(Integer Width, Integer Height) {
  const Integer RowWords = (Width + 31) / 32;
  std::vector<DWORD> Bits(static_cast<std::size_t>(RowWords) * Height);
  for (std::size_t I = 0; I < Bits.size(); ++I) Bits[I] = static_cast<DWORD>(0x5A3C0FF0u * (I + 1));
  const TDibFields Dib{{40, Field(Width), Field(-Height), 1 | 1 << 16, 0, Field(4 * Bits.size()), 0, 0, 2, 0,
                        0x00FF0000, 0x000000FF},
                       Bits};
  return WithDib({1, DIB_RGB_COLORS, 0, 0, 0, 0}, 2, Dib);
}

// Count pattern brushes of Width x Height made, each replacing the one before.
inline std::vector<Byte> ManyPatternBrushes(Integer Width, Integer Height, Integer Count, Integer Side) {
  TEmf E;
  E.Picture(Side);
  const std::vector<DWORD> Brush = PatternBrushFields(Width, Height);
  for (Integer I = 0; I < Count; ++I) E.Add(EMR_CREATEDIBPATTERNBRUSHPT, Brush);
  return E.Bytes();
}

// A pattern brush of Width x Height, then Count rectangles of Size x Size pixels painted with it
// (the null pen draws none of their edge; the right and bottom ones are left out).
inline std::vector<Byte> RectanglesOfAPattern(Integer Width, Integer Height, Integer Count, Integer Size,
                                              Integer Side) {
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_CREATEDIBPATTERNBRUSHPT, PatternBrushFields(Width, Height));
  E.Add(EMR_SELECTOBJECT, {1});
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 8});  // NULL_PEN
  for (Integer I = 0; I < Count; ++I) {
    const Integer X = I * 7 % (Side - Size);
    E.Add(EMR_RECTANGLE, {Field(X), Field(X), Field(X + Size + 1), Field(X + Size + 1)});
  }
  return E.Bytes();
}

// A pattern brush of Width x Height over the whole picture, Count times.
inline std::vector<Byte> WholeRectanglesOfAPattern(Integer Width, Integer Height, Integer Count,
                                                   Integer Side) {
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_CREATEDIBPATTERNBRUSHPT, PatternBrushFields(Width, Height));
  E.Add(EMR_SELECTOBJECT, {1});
  for (Integer I = 0; I < Count; ++I) E.Add(EMR_RECTANGLE, {0, 0, Field(Side), Field(Side)});
  return E.Bytes();
}
