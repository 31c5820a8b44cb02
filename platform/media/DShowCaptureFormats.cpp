// A V4L2 node's formats, sizes, intervals and standards as capture capabilities.
#include "platform/media/DShowCaptureFormats.h"

#include <linux/videodev2.h>
#include <sys/ioctl.h>

#include <algorithm>

namespace {

// V4L2 codes whose frames the platform knows under another subtype, with their bits per
// pixel (0 for compressed frames). Other codes keep their own four characters.
struct TV4L2PixelFormat {
  Cardinal V4L2;
  // The subtype reported instead of the one built from the code's own characters.
  GUID Subtype;
  Integer BitsPerPixel;
};

// A BitsPerPixel of 0 also switches off the bit rate in MakeCaptureCapability, since a compressed
// frame has no fixed size. Several codes may share a subtype, as both JPEG codes do, but a code
// should appear once: the lookup does not stop at a match, so a later row would win.
const TV4L2PixelFormat V4L2PixelFormatTable[] = {
    {V4L2_PIX_FMT_YUYV, FourCCSubtype('Y', 'U', 'Y', '2'), 16},
    {V4L2_PIX_FMT_YVYU, FourCCSubtype('Y', 'V', 'Y', 'U'), 16},
    {V4L2_PIX_FMT_UYVY, FourCCSubtype('U', 'Y', 'V', 'Y'), 16},
    {V4L2_PIX_FMT_YUV420, FourCCSubtype('I', 'Y', 'U', 'V'), 12},
    {V4L2_PIX_FMT_YVU420, FourCCSubtype('Y', 'V', '1', '2'), 12},
    {V4L2_PIX_FMT_YVU410, FourCCSubtype('Y', 'V', 'U', '9'), 9},
    {V4L2_PIX_FMT_Y41P, FourCCSubtype('Y', '4', '1', 'P'), 12},
    {V4L2_PIX_FMT_MJPEG, FourCCSubtype('M', 'J', 'P', 'G'), 0},
    {V4L2_PIX_FMT_JPEG, FourCCSubtype('M', 'J', 'P', 'G'), 0},
    {V4L2_PIX_FMT_BGR24, RGBSubtype(0xE436EB7D), 24},
    {V4L2_PIX_FMT_RGB565, RGBSubtype(0xE436EB7B), 16},
    {V4L2_PIX_FMT_RGB555, RGBSubtype(0xE436EB7C), 16},
    {V4L2_PIX_FMT_BGR32, RGBSubtype(0xE436EB7E), 32},
    {V4L2_PIX_FMT_XBGR32, RGBSubtype(0xE436EB7E), 32},
    {V4L2_PIX_FMT_ABGR32, MEDIASUBTYPE_ARGB32, 32},
};

// V4L2 standard bits and the platform's analog video standard flags they stand for.
struct TV4L2Standard {
  // 64 bits wide because V4L2's standard sets are 64-bit masks.
  Int64 V4L2;
  ULONG Analog;
};

// Several V4L2 bits can lead to one flag: PAL_B and PAL_B1 both give 0x10, so flags must be
// combined with OR and not added.
const TV4L2Standard V4L2StandardTable[] = {
    {V4L2_STD_NTSC_M, 0x1},      {V4L2_STD_NTSC_M_JP, 0x2},    {V4L2_STD_NTSC_443, 0x4},
    {V4L2_STD_PAL_B, 0x10},      {V4L2_STD_PAL_B1, 0x10},      {V4L2_STD_PAL_D, 0x20},
    {V4L2_STD_PAL_D1, 0x20},     {V4L2_STD_PAL_H, 0x80},       {V4L2_STD_PAL_I, 0x100},
    {V4L2_STD_PAL_M, 0x200},     {V4L2_STD_PAL_N, 0x400},      {V4L2_STD_PAL_60, 0x800},
    {V4L2_STD_SECAM_B, 0x1000},  {V4L2_STD_SECAM_D, 0x2000},   {V4L2_STD_SECAM_G, 0x4000},
    {V4L2_STD_SECAM_H, 0x8000},  {V4L2_STD_SECAM_K, 0x10000},  {V4L2_STD_SECAM_K1, 0x20000},
    {V4L2_STD_SECAM_L, 0x40000}, {V4L2_STD_SECAM_LC, 0x80000}, {V4L2_STD_PAL_Nc, 0x100000},
};

// Seconds as a fraction become 100-ns units, rounded down: 1/30 gives 333333. The numerator is
// widened before the multiplication, which would overflow 32 bits. A zero denominator gives 0, the
// value for an interval that is not known.
Int64 V4L2Interval(const v4l2_fract& Fraction) {
  return Fraction.denominator == 0 ? 0
                                   : static_cast<Int64>(Fraction.numerator) * 10000000 / Fraction.denominator;
}

// The intervals the node offers for one size of one format.
void QueryFrameIntervals(int Fd, Cardinal PixelFormat, Integer Width, Integer Height, TV4L2FrameSize& Size) {
  // Zeroed as a whole, because V4L2 wants the reserved fields clear.
  v4l2_frmivalenum Interval{};
  Interval.pixel_format = PixelFormat;
  Interval.width = static_cast<__u32>(Width);
  Interval.height = static_cast<__u32>(Height);
  // Bounded: drivers list a handful; a driver that never says "no more" cannot hold us.
  for (Interval.index = 0; Interval.index < 256 && ioctl(Fd, VIDIOC_ENUM_FRAMEINTERVALS, &Interval) == 0;
       ++Interval.index) {
    Int64 Fastest = 0, Slowest = 0;
    if (Interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
      Fastest = Slowest = V4L2Interval(Interval.discrete);
    } else {
      // The shortest interval is the fastest rate, so the range's min goes to Fastest and its max
      // to Slowest.
      Fastest = V4L2Interval(Interval.stepwise.min);
      Slowest = V4L2Interval(Interval.stepwise.max);
    }
    // 0 means that nothing is recorded yet; a plain minimum would stay at 0 for good. With 1/30
    // and then 1/15 listed, the minimum stays 333333 and the maximum grows to 666666.
    Size.MinFrameInterval = Size.MinFrameInterval == 0 ? Fastest : std::min(Size.MinFrameInterval, Fastest);
    Size.MaxFrameInterval = std::max(Size.MaxFrameInterval, Slowest);
    // A stepwise or continuous answer describes the whole range in one entry, so there is nothing
    // more to ask for.
    if (Interval.type != V4L2_FRMIVAL_TYPE_DISCRETE) break;
  }
}

// The standards of the node's current input; 0 for digital inputs (cameras).
Int64 CurrentInputStandards(int Fd) {
  // VIDIOC_ENUMINPUT describes an input by its index, so the current index has to be fetched
  // first. If either call fails the answer is 0, and no analog standard is reported.
  int Current = 0;
  if (ioctl(Fd, VIDIOC_G_INPUT, &Current) != 0) return 0;
  v4l2_input Input{};
  Input.index = static_cast<__u32>(Current);
  return ioctl(Fd, VIDIOC_ENUMINPUT, &Input) == 0 ? static_cast<Int64>(Input.std) : 0;
}

}  // namespace

// Works from its arguments alone, without touching the device; QueryCaptureCapabilities fills them
// in.
TCaptureCapability MakeCaptureCapability(const TV4L2FrameSize& Size, Int64 V4L2Standards) {
  TCaptureCapability Result;
  Integer BitsPerPixel = 0;
  // V4L2 packs the first character into the lowest byte, so shifts 0, 8, 16 and 24 read the code
  // in order.
  const auto Character = [&](Integer Shift) { return static_cast<char>((Size.PixelFormat >> Shift) & 0xFF); };
  Result.Type.Subtype = FourCCSubtype(Character(0), Character(8), Character(16), Character(24));
  // The table overrides the subtype just built: YUYV becomes YUY2 with 16 bits. A code without a
  // row keeps its own characters and 0 bits, and so gets no bit rate.
  for (const TV4L2PixelFormat& Entry : V4L2PixelFormatTable)
    if (Entry.V4L2 == Size.PixelFormat) {
      Result.Type.Subtype = Entry.Subtype;
      BitsPerPixel = Entry.BitsPerPixel;
    }
  VIDEO_STREAM_CONFIG_CAPS& Caps = Result.Caps;
  Caps.guid = Result.Type.Subtype;
  for (const TV4L2Standard& Entry : V4L2StandardTable)
    if (V4L2Standards & Entry.V4L2) Caps.VideoStandard |= Entry.Analog;
  Caps.MinOutputSize = SIZE{Size.MinWidth, Size.MinHeight};
  Caps.MaxOutputSize = SIZE{Size.MaxWidth, Size.MaxHeight};
  // No separate cropping is offered: the cropping limits and steps repeat those of the output
  // size.
  Caps.InputSize = Caps.MaxCroppingSize = Caps.MaxOutputSize;
  Caps.MinCroppingSize = Caps.MinOutputSize;
  Caps.OutputGranularityX = Caps.CropGranularityX = Size.StepWidth;
  Caps.OutputGranularityY = Caps.CropGranularityY = Size.StepHeight;
  Caps.MinFrameInterval = Size.MinFrameInterval;
  Caps.MaxFrameInterval = Size.MaxFrameInterval;
  Result.Type.HasFormat = true;
  VIDEOINFOHEADER& Info = Result.Type.VideoInfo;
  // The proposed format is the largest size at the shortest interval, the same pair the bit rate
  // below is worked out from.
  Info.rcSource = Info.rcTarget = TRect{0, 0, Size.MaxWidth, Size.MaxHeight};
  Info.AvgTimePerFrame = Size.MinFrameInterval;
  Info.bmiHeader.biSize = 40;
  Info.bmiHeader.biWidth = Size.MaxWidth;
  Info.bmiHeader.biHeight = Size.MaxHeight;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = static_cast<WORD>(BitsPerPixel);
  Info.bmiHeader.biCompression = Size.PixelFormat;
  // Leaves the bit rate unset for compressed or unlisted formats, and keeps an unknown interval of
  // 0 from becoming a divisor.
  if (BitsPerPixel > 0 && Size.MinFrameInterval > 0) {
    // 640 x 480 at 16 bits is 4915200 bits a frame; at an interval of 333333 that makes 147456147
    // bits a second.
    const Int64 BitsPerFrame = static_cast<Int64>(Size.MaxWidth) * Size.MaxHeight * BitsPerPixel;
    const Int64 Rate = BitsPerFrame * 10000000 / Size.MinFrameInterval;
    // Capped at the largest signed 32-bit value, since the rate is also stored as a LONG. 1920 x
    // 1080 at 32 bits and 60 frames a second, nearly 4 thousand million, would not fit.
    Info.dwBitRate = static_cast<DWORD>(std::min<Int64>(Rate, 0x7FFFFFFF));
    Caps.MinBitsPerSecond = Caps.MaxBitsPerSecond = static_cast<LONG>(Info.dwBitRate);
  }
  return Result;
}

// Walks formats, then the sizes of each format, then the intervals of each size; each walk ends at
// the first index the driver refuses. A format for which no size is listed adds nothing. Fd stays
// open and belongs to the caller.
std::vector<TCaptureCapability> QueryCaptureCapabilities(int Fd) {
  std::vector<TCaptureCapability> Result;
  const Int64 InputStandards = CurrentInputStandards(Fd);
  v4l2_fmtdesc Format{};
  Format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  for (Format.index = 0; Format.index < 256 && ioctl(Fd, VIDIOC_ENUM_FMT, &Format) == 0; ++Format.index) {
    v4l2_frmsizeenum Frame{};
    Frame.pixel_format = Format.pixelformat;
    for (Frame.index = 0; Frame.index < 256 && ioctl(Fd, VIDIOC_ENUM_FRAMESIZES, &Frame) == 0;
         ++Frame.index) {
      // Must start fresh for each size, because QueryFrameIntervals merges into the intervals
      // already there.
      TV4L2FrameSize Size;
      Size.PixelFormat = Format.pixelformat;
      if (Frame.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
        Size.MinWidth = Size.MaxWidth = static_cast<Integer>(Frame.discrete.width);
        Size.MinHeight = Size.MaxHeight = static_cast<Integer>(Frame.discrete.height);
      } else {
        Size.MinWidth = static_cast<Integer>(Frame.stepwise.min_width);
        Size.MinHeight = static_cast<Integer>(Frame.stepwise.min_height);
        Size.MaxWidth = static_cast<Integer>(Frame.stepwise.max_width);
        Size.MaxHeight = static_cast<Integer>(Frame.stepwise.max_height);
        Size.StepWidth = static_cast<Integer>(Frame.stepwise.step_width);
        Size.StepHeight = static_cast<Integer>(Frame.stepwise.step_height);
      }
      // For a range the intervals are asked at its largest size, the one the capability proposes
      // as its format.
      QueryFrameIntervals(Fd, Size.PixelFormat, Size.MaxWidth, Size.MaxHeight, Size);
      Result.push_back(MakeCaptureCapability(Size, InputStandards));
      // A range is one entry; only fixed sizes are listed one by one.
      if (Frame.type != V4L2_FRMSIZE_TYPE_DISCRETE) break;
    }
  }
  return Result;
}
