#pragma once
// Gradients as drawing programs export them: Steps shapes from the whole picture down, each
// filled with a brush of its own (created, selected, the one before deleted) under a null pen.
// Every pixel is painted many times over, as vector art does.
#include <vector>

#include "MetafileBuilders.h"

enum class TGradientShape { Ellipses, Rectangles };

inline std::vector<Byte> GradientMetafile(TGradientShape Shape, Integer Width, Integer Height,
                                          Integer Steps) {
  TEmf E;
  E.Picture(Width, Height);
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 8});  // NULL_PEN
  for (Integer I = 0; I < Steps; ++I) {
    const DWORD Handle = 1 + I % 2;
    const auto Level = static_cast<DWORD>(I * 255 / (Steps > 1 ? Steps - 1 : 1));
    E.Add(EMR_CREATEBRUSHINDIRECT, {Handle, 0, Level | (128u << 8) | ((255 - Level) << 16), 0});
    E.Add(EMR_SELECTOBJECT, {Handle});
    if (I > 0) E.Add(EMR_DELETEOBJECT, {3 - Handle});
    // Shape I is inset by I / Steps of half the picture on each side.
    const auto InsetX = static_cast<Integer>(Int64{Width} * I / (2 * Steps));
    const auto InsetY = static_cast<Integer>(Int64{Height} * I / (2 * Steps));
    E.Add(Shape == TGradientShape::Ellipses ? EMR_ELLIPSE : EMR_RECTANGLE,
          {Field(InsetX), Field(InsetY), Field(Width - InsetX), Field(Height - InsetY)});
  }
  return E.Bytes();
}
