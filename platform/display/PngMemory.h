#pragma once
// Pictures as PNG bytes in memory, for the desktop's clipboard (image/png).
#include <string>

#include "platform/user/DisplayBackend.h"

class TStream;

// RGBA, 8 bits a channel; empty when the picture is empty or cannot be written.
std::string EncodePng(const TDesktopImage& Image);
// Any PNG up to 16384 x 16384 pixels; false (Image untouched) for bad or oversized data.
bool DecodePng(const std::string& Bytes, TDesktopImage& Image);
// The same from Stream's position on.
bool DecodePng(TStream* Stream, TDesktopImage& Image);
