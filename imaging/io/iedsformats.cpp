// TIEDirectShow: the capture pin's formats and the crossbar's inputs.
#include "imaging/io/ieds.h"

void TIEDirectShow::FillVideoFormats() {
  VideoFormats.clear();
  if (!FStreamConfig) return;
  int Count = 0, Size = 0;
  if (FAILED(FStreamConfig->GetNumberOfCapabilities(Count, Size))) return;
  for (int Index = 0; Index < Count; ++Index) {
    TCaptureMediaType Type;
    VIDEO_STREAM_CONFIG_CAPS Caps;
    if (FAILED(FStreamConfig->GetStreamCaps(Index, Type, Caps))) continue;
    auto Format = std::make_unique<TIEVideoFormat>();
    Format->SubtypeName = VideoSubtypeName(Type.Subtype);
    Format->BitsPerSecond = Type.HasFormat ? static_cast<Integer>(Type.VideoInfo.dwBitRate) : 0;
    Format->VideoStandards = AnalogVideoStandardNames(Caps.VideoStandard);
    Format->MinOutputWidth = Caps.MinOutputSize.cx;
    Format->MinOutputHeight = Caps.MinOutputSize.cy;
    Format->MaxOutputWidth = Caps.MaxOutputSize.cx;
    Format->MaxOutputHeight = Caps.MaxOutputSize.cy;
    Format->OutputGranularityX = Caps.OutputGranularityX;
    Format->OutputGranularityY = Caps.OutputGranularityY;
    VideoFormats.push_back(std::move(Format));
  }
}

void TIEDirectShow::FillCrossbarInputs() {
  // Crossbars route the inputs of analog capture cards; the platform's capture devices have
  // none, so the list stays empty.
  CrossbarInputs.Clear();
}
