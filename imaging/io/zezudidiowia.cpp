// TZezudIdIO's scanner and camera object, and the entry by which acquired pictures reach it.
#include "imaging/core/iebitmap.h"
#include "imaging/io/iewia.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"

TIEWia* TZezudIdIO::GetWIAParams() {
  // Created at the first call and kept. The progress handler is set before anyone gets the object.
  if (!FWIAParams) {
    FWIAParams = std::make_unique<TIEWia>(this);
    FWIAParams->SetOnProgress(TIEWiaProgress(this, &TZezudIdIO::WiaProgress));
  }
  return FWIAParams.get();
}

bool TZezudIdIO::WiaProgress(Integer Percent) {
  DoProgress(this, Percent);
  // False tells the caller that the component is aborting.
  return !GetAborting();
}

void TZezudIdIO::AcquireBitmap(TIEBitmap* Bitmap, TIOParamsVals& Params) {
  // The count stops at 255 instead of going on.
  if (FAcquireState < 255) ++FAcquireState;
  bool Handled = false;
  DoAcquireBitmap(Bitmap, Handled);
  // A handler that sets Handled has dealt with the picture: the component's own bitmap and
  // parameters stay unchanged.
  if (Handled || !FIEBitmap) return;
  FIEBitmap->Assign(Bitmap);
  FParams->Assign(Params);
  UpdateViewDPI();
  UpdateAttachedView();
}

void TZezudIdIO::DoAcquireBitmap(TIEBitmap* ABitmap, bool& Handled) {
  if (FOnAcquireBitmap) FOnAcquireBitmap(this, ABitmap, Handled);
}
