#pragma once
// A V4L2 capture node's formats as a capture pin's capabilities: one per pixel format and
// frame size the driver lists, with the frame intervals of that size and the analog video
// standards of the node's current input.
#include <vector>

#include "platform/media/DShowFormats.h"
#include "platform/system/Types.h"

struct TCaptureCapability {
  TCaptureMediaType Type;
  VIDEO_STREAM_CONFIG_CAPS Caps;
};

// What the driver says of one size of one pixel format. A fixed size has Min = Max and no
// steps; a range has its steps (1 for a continuous range). Intervals are in 100-ns units, 0
// when the driver names none.
struct TV4L2FrameSize {
  Cardinal PixelFormat = 0;  // V4L2 four-character code
  Integer MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
  Integer StepWidth = 0, StepHeight = 0;
  Int64 MinFrameInterval = 0, MaxFrameInterval = 0;
};

// The capability of one size: the platform's subtype of the V4L2 code, the sizes, the
// standards (V4L2 standard bits, mapped to the platform's) and, for uncompressed formats, the
// bit rate of the largest size at the fastest interval.
TCaptureCapability MakeCaptureCapability(const TV4L2FrameSize& Size, Int64 V4L2Standards);

// The capabilities of the node open as Fd; empty when it lists none.
std::vector<TCaptureCapability> QueryCaptureCapabilities(int Fd);
