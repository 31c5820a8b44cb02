#pragma once
// A whole decode of a large JPEG 2000 picture in a confined child process (ieconfined.h): OpenJPEG
// decodes a picture in one call that says nothing and cannot be stopped, while a child can be heard
// of as it works and ended at once. Internal to the JPEG 2000 filter.
#include <functional>

#include "platform/system/Types.h"

class TIEBitmap;
class TIOParamsVals;
class TStream;
struct TIEIOProgress;

// Partial: the decoder failed after some tiles or bands were stored; the others are blank.
enum class TJ2kDecoded { Done, Partial, Stopped, DecoderFailed, Refused };

// OpenJPEG decodes some 3.5 M samples of noise a second on one core of a current machine, 16-bit
// ones in 4 x 4 code-blocks 2.5 M: a whole decode of 2 M samples keeps the first report waiting
// under a second. Larger pictures, which kept a stop waiting for seconds, are decoded in the child.
constexpr Int64 Jpeg2000ConfinedSamples = 2'000'000;

// The parameters of a read picture of Width x Height whose shown components have BitsPerSample
// bits and number SamplesPerPixel: one image at the default resolution, without a colour map.
void Jpeg2000SetParams(TIOParamsVals& IOParams, Integer BitsPerSample, Integer SamplesPerPixel, Integer Width,
                       Integer Height);

// The rows of a picture the child writes into the memory its caller reads them from, Stride
// bytes apart: 3 x width, room a 1-bit picture's packed rows also fit in.
struct TJ2kRows {
  Byte* First = nullptr;
  Int64 Stride = 0;
  Byte* Row(Integer Y) const { return First + Y * Stride; }
};

struct TJ2kConfinedWork {
  Int64 Start = 0;  // where the decoder's data starts in the stream
  Integer Width = 0;
  Integer Height = 0;
  Int64 Samples = 0;       // that the decoder decodes
  Int64 WalkSteps = 0;     // of the decoder's walk through positions (Jpeg2000WalkSteps)
  Int64 DecoderBytes = 0;  // that the decoder may hold: as much as a decode here may
                           // (Jpeg2000DecoderAllowance)
  // That the decoder reserves and leaves mostly untouched (Jpeg2000PacketMarksReserved): the
  // child's bound is on its address space, which counts them whole.
  Int64 ReservedBytes = 0;
  // The steps the child counts as it decodes (bands of rows), which the listener hears as the
  // decode's progress; 0 where it counts none.
  Integer Units = 0;
  // In the child: the data from Start to the stream's end decoded into Rows (1-bit where Params
  // say one sample of one bit, else 24-bit; Width x Height) and Params, as the caller's decoder
  // would, Reach told of each step done; Partial set where the decoder failed on a later part of
  // the picture, left blank. True when done. The child holds no picture of its own.
  std::function<bool(TStream* Data, const TJ2kRows& Rows, TIOParamsVals& Params,
                     const std::function<void(Int64 Done)>& Reach, bool& Partial)>
      Decode = nullptr;
};

// Work's picture decoded in a confined child, then copied into Bitmap row by row with IOParams
// filled. The listener hears of the data's read, of the child's steps and every IEConfinedWatchMs
// while it works, and of each row copied; Stopped once it stopped the work (no picture),
// DecoderFailed where the data cannot be held or the child failed, crashed or went past a bound,
// the child's failure told in IOParams.ReadRefusal.
TJ2kDecoded Jpeg2000DecodeConfined(TStream* Stream, const TJ2kConfinedWork& Work, TIEBitmap* Bitmap,
                                   TIOParamsVals& IOParams, TIEIOProgress& Progress);
