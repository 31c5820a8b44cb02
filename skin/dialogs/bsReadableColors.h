#pragma once
// Text colours that can be read on the background they are drawn on, whatever a skin's colours
// are: the contrast of two colours as the web's accessibility guidelines measure it.
#include "platform/classes/Colors.h"

// The least contrast of normal text with its background.
inline constexpr double ReadableContrast = 4.5;

// (L1 + 0.05) / (L2 + 0.05) of the colours' relative luminances, the lighter one over the darker:
// 1 for equal colours, 21 for black on white. Colours are RGB (no system colours).
double ContrastRatio(TColor A, TColor B);

// Preferred where it reads on Back, else black or white, whichever reads better (at least 4.58:1
// on any background).
TColor ReadableTextColor(TColor Preferred, TColor Back);
