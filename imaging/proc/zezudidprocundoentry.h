#pragma once
// One entry of the processing component's undo or redo list (internal to the component).
#include <memory>
#include <string>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iefilebuffer.h"
#include "imaging/proc/zezudidproc.h"

// A picture copy remembers the view layer it was taken from (-1: none).
struct TIEUndoImage {
  std::unique_ptr<TIEBitmap> Picture;
  Integer LayerIndex = -1;
};

// A view state (selection, objects, layers) as the view wrote it; in its own temporary file when
// the component keeps its copies in files, the file going with the entry.
struct TIEUndoState {
  TIEFileBuffer Store;
  Int64 Size = 0;
};

struct TZezudIdProc::TIEUndoEntry {
  std::unique_ptr<TIEUndoImage> Image;  // ieuImage entries; a file-backed copy frees its file with it
  std::unique_ptr<TIEUndoState> State;  // entries of every other kind
  TIEUndoSource Source = ieuUnknown;
  std::string Caption;
};
