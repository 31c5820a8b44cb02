// The previews of large pictures, held at the size they are shown.
#include "app/Previews.h"

#include "platform/classes/Bitmap.h"
#include "platform/classes/ExtCtrls.h"
#include "raster/RS32_Image.h"

void ShowFitted(TImage32* Image, TBitmap* Picture) {
  FitFor(Image, Picture, Image->GetBitmap());
}

void FitFor(TImage32* Image, TBitmap* Picture, TBitmap32* Shown) {
  const TRect R = Image->CalcBitmapRectFor(Picture->GetWidth(), Picture->GetHeight());
  // An empty rectangle gives no size to scale to, so the whole picture is taken, as it is when
  // both sizes already match.
  if (R.Width() <= 0 || R.Height() <= 0 ||
      (R.Width() == Picture->GetWidth() && R.Height() == Picture->GetHeight()))
    Shown->Assign(Picture);
  else
    Shown->AssignScaled(Picture, R.Width(), R.Height());
}

// The fitted copy goes in before the check, because DestRect answers for the picture held at that
// moment, while DestRectFor answers for the full size.
void ShowFitted(TImage* Image, TBitmap* Picture) {
  TPicture* Shown = Image->GetPicture();
  TBitmap Fitted;
  FitFor(Image, Picture, &Fitted);
  Shown->Assign(&Fitted);
  // Should the smaller picture's shape be placed otherwise, the whole one is shown after all.
  if (Image->DestRect() != Image->DestRectFor(Picture->GetWidth(), Picture->GetHeight()))
    Shown->Assign(Picture);
}

void FitFor(TImage* Image, TBitmap* Picture, TBitmap* Fitted) {
  const TRect R = Image->DestRectFor(Picture->GetWidth(), Picture->GetHeight());
  // Both sides must be at least full size to skip the scaling: 400 x 300 shown at 800 x 600 is
  // copied whole, at 200 x 300 it is stretched.
  if (R.Width() <= 0 || R.Height() <= 0 ||
      (R.Width() >= Picture->GetWidth() && R.Height() >= Picture->GetHeight())) {
    Fitted->Assign(Picture);
    return;
  }
  // Format and size come before the drawing, which needs the pixels to paint on.
  Fitted->SetPixelFormat(Picture->GetPixelFormat());
  Fitted->SetSize(R.Width(), R.Height());
  Fitted->GetCanvas()->StretchDraw(TRect{0, 0, R.Width(), R.Height()}, Picture);
}
