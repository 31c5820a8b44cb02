#pragma once
// What the view library hands the processing component at its start-up, so that the component
// reaches the parts of an attached image view that this library does not see: the selection
// that limits the operations, the layer a picture copy came from, and the view states that undo
// entries of the other kinds keep. Nil until then; a view of another kind answers as a view
// without selection and layers.
#include "imaging/io/ieview.h"
#include "imaging/proc/zezudidproc.h"
#include "platform/system/Types.h"

class TIEBitmap;
class TIEMask;
class TStream;

struct TIEProcViewProcs {
  // The view's selection mask (left nil by a view that keeps none), its polygon points and their
  // count; true when the view has a selection.
  bool (*GetSelection)(TIEView* View, TIEMask*& Mask, void*& Polygon, Integer& PolygonCount) = nullptr;
  // The index of the view's current layer; -1 for a view without layers.
  Integer (*GetLayersCurrent)(TIEView* View) = nullptr;
  // Gives the layer at Index (clamped to the view's layers) a copy of Picture.
  void (*RestoreLayerPicture)(TIEView* View, Integer Index, TIEBitmap* Picture) = nullptr;
  // Writes the view's state of kind Source into Stream; false when the view is not of the class
  // that kind needs (nothing is written then).
  bool (*SaveUndoState)(TIEView* View, TIEUndoSource Source, TStream* Stream) = nullptr;
  // Reads such a state back from the stream's position; false when the view is not of that class.
  bool (*LoadUndoState)(TIEView* View, TIEUndoSource Source, TStream* Stream) = nullptr;
};
extern TIEProcViewProcs IEProcViewProcs;
