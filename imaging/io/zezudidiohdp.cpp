// TZezudIdIO's HD Photo operations over the further-formats library's imaging-component filter.
// Pictures go to the writer in their own pixel format: it takes every format the codec has.
#include "imaging/core/iestreams.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/ScopeExit.h"

void TZezudIdIO::ReadHDPStream(TStream* Stream) {
  ReadFilterStream(Stream, IEFormatProcs.HdpReadStream, ioHDP);
  ThrowIfRefused();
}

void TZezudIdIO::WriteHDPStream(TStream* Stream) {
  WriteFilterStream(Stream, IEFormatProcs.HdpWriteStream);
}

void TZezudIdIO::LoadFromFileHDP(const std::u16string& FileName) {
  // A true result means the operation has been handed on, so the method returns before it sets up
  // the finish guard or opens the file.
  if (HandToThread(&TZezudIdIO::LoadFromFileHDP, FileName)) return;
  auto Finish = LoadScope();
  const std::unique_ptr<TStream> File = OpenFileForLoad(FileName);
  ReadHDPStream(File.get());
  FParams->FileName = FileName;
}

void TZezudIdIO::LoadFromStreamHDP(TStream* Stream) {
  if (HandToThread(&TZezudIdIO::LoadFromStreamHDP, Stream)) return;
  auto Finish = LoadScope();
  ReadHDPStream(Stream);
}

void TZezudIdIO::SaveToFileHDP(const std::u16string& FileName) {
  if (HandToThread(&TZezudIdIO::SaveToFileHDP, FileName)) return;
  auto Finish = ScopeExit([this] { DoFinishWork(); });
  // Tested before WriteReplacingFile is entered, so a save with no picture leaves an existing file
  // alone; the finish guard above still runs on this return.
  if (!PictureReady()) return;
  WriteReplacingFile(FileName, [this](TStream* Stream) { WriteHDPStream(Stream); });
  // Reached only when the write did not throw: a save that throws leaves the recorded name and
  // type as they were.
  FParams->FileName = FileName;
  FParams->FileType = ioHDP;
}

void TZezudIdIO::SaveToStreamHDP(TStream* Stream) {
  if (HandToThread(&TZezudIdIO::SaveToStreamHDP, Stream)) return;
  auto Finish = ScopeExit([this] { DoFinishWork(); });
  WriteHDPStream(Stream);
}
