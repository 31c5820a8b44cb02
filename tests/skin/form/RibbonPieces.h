#pragma once
// Painting the pieces of the ribbon tests' skin pictures.
#include "platform/classes/Bitmap.h"

// R of B filled with Color.
inline void FillPiece(TBitmap* B, const TRect& R, TColor Color) {
  B->GetCanvas()->GetBrush()->SetColor(Color);
  B->GetCanvas()->FillRect(R);
}
