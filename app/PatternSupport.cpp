#include "app/PatternSupport.h"

#include "platform/classes/Canvas.h"
#include "platform/gdi/dc/Painting.h"

void TLinePieces::Add(std::initializer_list<TPoint> Piece) {
  FPoints.insert(FPoints.end(), Piece.begin(), Piece.end());
  FCounts.push_back(static_cast<DWORD>(Piece.size()));
}

void TLinePieces::Draw(TCanvas* Canvas) {
  if (FCounts.empty()) return;
  // The handle comes with the canvas's pen selected.
  PolyPolyline(Canvas->GetHandle(), FPoints.data(), FCounts.data(), static_cast<DWORD>(FCounts.size()));
  Canvas->Changed();
  FPoints.clear();
  FCounts.clear();
}
