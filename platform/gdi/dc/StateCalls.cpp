// SaveDC and RestoreDC go down the DC's stack of devices, for a recording to write them; a
// restored state may open or close the path's bracket, which the stack then follows.
#include "platform/gdi/dc/DcInternals.h"
#include "platform/gdi/dc/GdiDevice.h"
#include "platform/gdi/objects/Dib.h"

Integer SaveDC(HDC DC) {
  if (!IsDeviceContext(DC)) return 0;
  auto Save = [DC] {
    DC->Saved.push_back(DC->State);
    HoldState(DC, DC->State);
    return static_cast<Integer>(DC->Saved.size());
  };
  return DC->TopDevice().SaveDC(DC, TStateChange(Save));
}

BOOL RestoreDC(HDC DC, Integer Level) {
  if (!IsDeviceContext(DC) || Level == 0) return FALSE;
  const Integer Size = static_cast<Integer>(DC->Saved.size());
  const Integer Index = Level < 0 ? Size + Level + 1 : Level;
  if (Index < 1 || Index > Size) return FALSE;
  auto Restore = [DC, Index, Size] {
    ReleaseState(DC->State);
    DC->State = std::move(DC->Saved[static_cast<std::size_t>(Index - 1)]);
    for (Integer I = Index; I < Size; ++I) ReleaseState(DC->Saved[static_cast<std::size_t>(I)]);
    DC->Saved.resize(static_cast<std::size_t>(Index - 1));
    FollowPathBracket(DC);
    // The restored bitmap is this DC's again (its hold came with the state).
    if (DC->State.Bitmap && !DC->State.Bitmap->Stock) DC->State.Bitmap->SelectedInto = DC;
    DC->InvalidateClip();
    return TRUE;
  };
  return DC->TopDevice().RestoreDC(DC, Index, TStateChange(Restore));
}
