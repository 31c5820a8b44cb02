#pragma once
// Small metafiles whose path records ask for far more work than their picture needs: a path of
// half a million points made from a few hundred curves, then flattened, widened, filled,
// stroked or made the clip record after record; and a clip path a hundred million rows tall.
#include <vector>

#include "MetafileBuilders.h"
#include "platform/gdi/objects/GdiObjects.h"

constexpr Integer PathSide = 1000;

enum class TPathPlace : Byte {
  OnPicture,     // the curves loop over the picture
  AbovePicture,  // the curves loop in the band above the picture, within a picture's height of it
};

// A path of about half a million points: curves of the longest flattening there is room for
// (about 1,400 points each over the picture, 2,700 above it), flattened once into lines; a
// Fewer times smaller.
inline TEmf& LongFlatPath(TEmf& E, TPathPlace Place, Integer Fewer = 1) {
  const bool On = Place == TPathPlace::OnPicture;
  const Integer Lo = On ? 0 : -PathSide + 10, Hi = On ? PathSide - 1 : -10;  // the band's rows
  const Integer Left = On ? 0 : -PathSide + 10, Right = On ? PathSide - 1 : 2 * PathSide - 10;
  const Integer Curves = (On ? 350 : 170) / Fewer;
  std::vector<DWORD> R{0, 0, Field(-1), Field(-1), Field(3 * Curves)};
  for (Integer I = 0; I < Curves; ++I) {
    const std::vector<DWORD> C = Points16({{Right, Lo}, {Left, Lo}, {Right, Hi}});
    R.insert(R.end(), C.begin(), C.end());
  }
  return E.Add(EMR_BEGINPATH, {})
      .Add(EMR_MOVETOEX, {Field(Left), Field(Hi)})
      .Add(EMR_POLYBEZIERTO16, R)
      .Add(EMR_CLOSEFIGURE, {})
      .Add(EMR_ENDPATH, {})
      .Add(EMR_FLATTENPATH, {});
}

// A solid pen of Width pixels in slot 1, selected.
inline TEmf& SolidPen(TEmf& E, Integer Width) {
  return E.Add(EMR_CREATEPEN, {1, PS_SOLID, Field(Width), 0, 0}).Add(EMR_SELECTOBJECT, {1});
}

enum class TPathWork : Byte { Flatten, Widen, Clip, Fill, Stroke };

// The long path, then Count records of Work on it, each but Flatten between SAVEDC and
// RESTOREDC so that the path comes back for the next. Clip combines by Mode.
inline std::vector<Byte> PathWorkRepeated(TPathWork Work, TPathPlace Place, Integer Count,
                                          Integer Mode = 5 /* RGN_COPY */, Integer PenWidth = 1,
                                          Integer Fewer = 1) {
  TEmf E;
  E.Picture(PathSide);
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  SolidPen(E, PenWidth);
  LongFlatPath(E, Place, Fewer);
  for (Integer I = 0; I < Count; ++I) {
    if (Work == TPathWork::Flatten) {
      E.Add(EMR_FLATTENPATH, {});
      continue;
    }
    E.Add(EMR_SAVEDC, {});
    switch (Work) {
      case TPathWork::Widen:
        E.Add(EMR_WIDENPATH, {});
        break;
      case TPathWork::Clip:
        E.Add(EMR_SELECTCLIPPATH, {Field(Mode)});
        break;
      case TPathWork::Fill:
        E.Add(EMR_FILLPATH, {0, 0, Field(-1), Field(-1)});
        break;
      default:
        E.Add(EMR_STROKEPATH, {0, 0, Field(-1), Field(-1)});
        break;
    }
    E.Add(EMR_RESTOREDC, {Field(-1)});
  }
  return E.Bytes();
}

// Count clip paths of a sliver one pixel wide and Rows rows tall through the picture, then a
// rectangle over it.
inline std::vector<Byte> TallSliverClips(Integer Count, Integer Rows = 100'000'000) {
  TEmf E;
  E.Picture(PathSide);
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  const Integer X = PathSide / 2, Top = PathSide / 2 - Rows / 2, Bottom = Top + Rows;
  for (Integer I = 0; I < Count; ++I) {
    E.Add(EMR_BEGINPATH, {})
        .Add(EMR_POLYGON, {0, 0, Field(-1), Field(-1), 4, Field(X), Field(Top), Field(X + 1), Field(Top),
                           Field(X + 1), Field(Bottom), Field(X), Field(Bottom)})
        .Add(EMR_ENDPATH, {})
        .Add(EMR_SELECTCLIPPATH, {Field(I == 0 ? 5 : 2)});
  }
  E.Add(EMR_RECTANGLE, {0, 0, Field(PathSide), Field(PathSide)});
  return E.Bytes();
}
