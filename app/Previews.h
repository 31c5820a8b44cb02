#pragma once
// The window's small previews of large pictures (the source, the movie's crop): each keeps the
// picture only as large as it shows it, drawn as it would draw the whole one, instead of a
// full-size copy beside the picture it shows.
class TBitmap;
class TBitmap32;
class TImage;
class TImage32;

// Shown becomes Picture as Image would show it, shrunk to the size its scale mode shows it at:
// made beside what Image shows, for Image->GetBitmap()->Assign once it is to show it.
void FitFor(TImage32* Image, TBitmap* Picture, TBitmap32* Shown);
// Image shows Picture as its bitmap, shrunk to the size its scale mode shows it at.
void ShowFitted(TImage32* Image, TBitmap* Picture);
// Image shows Picture stretched into its client area; a picture shown no smaller than it is
// stays as it is.
void ShowFitted(TImage* Image, TBitmap* Picture);
// Fitted becomes Picture as ShowFitted would have Image hold it, made beside what Image shows.
void FitFor(TImage* Image, TBitmap* Picture, TBitmap* Fitted);
