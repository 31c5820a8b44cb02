#pragma once
// The path as the path layer builds it and hands it down the DC's stack of devices: figures of
// lines and cubic curves in device coordinates. The DC's state keeps it (TDcState::Path).
#include "platform/gdi/base/ChargedVector.h"
#include "platform/gdi/base/CoordMath.h"

class TGdiDevice;

// Point types of GetPath.
constexpr Byte PT_CLOSEFIGURE = 0x01;
constexpr Byte PT_LINETO = 0x02;
constexpr Byte PT_BEZIERTO = 0x04;
constexpr Byte PT_MOVETO = 0x06;

// The containers of paths and their flattenings are charged to the playback whose records
// lengthen them (ChargedVector.h).
struct TGdiPath {
  TChargedVector<TPointF> Points;  // device coordinates
  TChargedVector<Byte> Types;      // PT_* of each point
  // The device that adds the drawing calls' figures while the bracket is open: the path layer's,
  // which the DC's stack takes in (FollowPathBracket).
  TGdiDevice* Collector = nullptr;
  bool Open = true;         // the bracket is open: figures are added
  bool FigureOpen = false;  // the last figure goes on with the next call from the current position

  void Add(TPointF P, Byte Type) {
    Points.push_back(P);
    Types.push_back(Type);
  }
  // The last figure has more than its start and is not closed yet.
  bool LastClosable() const {
    return !Types.empty() && Types.back() != PT_MOVETO && !(Types.back() & PT_CLOSEFIGURE);
  }
  // Closes the last figure when it has more than its start.
  void CloseLast() {
    if (!Types.empty() && Types.back() != PT_MOVETO) Types.back() |= PT_CLOSEFIGURE;
    FigureOpen = false;
  }
};
