// The previews of large pictures, held at the size they are shown.
#include "app/Previews.h"

#include "platform/classes/Bitmap.h"
#include "platform/classes/ExtCtrls.h"
#include "raster/RS32_Image.h"

void ShowFitted(TImage32* Image, TBitmap* Picture) {
  TBitmap32* Shown = Image->GetBitmap();
  Shown->Assign(Picture);
  const TRect R = Image->CalcBitmapRect();
  if (R.Width() <= 0 || R.Height() <= 0 ||
      (R.Width() == Shown->GetWidth() && R.Height() == Shown->GetHeight()))
    return;
  TBitmap32 Fitted;
  Shown->CopySettingsTo(&Fitted);
  Fitted.SetSize(R.Width(), R.Height());
  Shown->DrawInto(&Fitted, TRect{0, 0, R.Width(), R.Height()});
  Shown->Assign(&Fitted);
}

void ShowFitted(TImage* Image, TBitmap* Picture) {
  TPicture* Shown = Image->GetPicture();
  Shown->Assign(Picture);
  const TRect R = Image->DestRect();
  if (R.Width() <= 0 || R.Height() <= 0 ||
      (R.Width() >= Picture->GetWidth() && R.Height() >= Picture->GetHeight()))
    return;
  TBitmap Fitted;
  Fitted.SetPixelFormat(Picture->GetPixelFormat());
  Fitted.SetSize(R.Width(), R.Height());
  Fitted.GetCanvas()->StretchDraw(TRect{0, 0, R.Width(), R.Height()}, Picture);
  Shown->Assign(&Fitted);
  // Should the smaller picture's shape be placed otherwise, the whole one is shown after all.
  if (Image->DestRect() != R) Shown->Assign(Picture);
}
