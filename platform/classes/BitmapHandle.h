#pragma once
// The exception for a bitmap handle the system could not make.
#include <new>

#include "platform/gdi/base/GdiObject.h"
#include "platform/system/Exceptions.h"
#include "platform/system/LastError.h"

// The handle Make makes; raises when it makes none. A bitmap the memory ran out for raises
// std::bad_alloc, the failure a load, a build or a save names as memory, so that one that runs
// out in a bitmap says so as one that runs out in a reader does. Any other failure (a size past
// the system's bitmap limit, a format it has no bitmap of) is EOutOfResources: the system's
// resources are what it lacks.
template <class TMake>
HBITMAP MadeBitmap(TMake&& Make) {
  SetLastError(ERROR_SUCCESS);
  if (HBITMAP Made = Make()) return Made;
  if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY) throw std::bad_alloc();
  throw EOutOfResources("Out of system resources");
}
