// A movie's sound track over any bytes: opened, read from the start, after a seek into the
// middle and after a seek back; every read gives whole sample frames and never more than asked.
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/media/DShowAudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static fuzz::TInputFile Input;
  const std::string Name = Input.Write(Data, Size);
  auto Decoder = TAudioDecoder::Open(Name);
  if (!Decoder) return 0;
  if (Decoder->GetChannels() < 1 || Decoder->GetChannels() > 2 || Decoder->GetRate() <= 0) __builtin_trap();
  constexpr Integer Frames = 1024;
  std::vector<int16_t> Buffer(Frames * 2);
  for (Int64 Position : {Int64(-1), Int64(5000000), Int64(0)}) {
    if (Position >= 0) Decoder->SeekTo(Position);
    // Reads are bounded by the loop, not by the file.
    for (Integer Read = 0; Read < 64; ++Read) {
      const Integer Got = Decoder->Read(Buffer.data(), Frames);
      if (Got < 0 || Got > Frames) __builtin_trap();
      if (Got < Frames) break;
    }
  }
  return 0;
}
