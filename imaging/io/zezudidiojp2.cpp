// TZezudIdIO's JPEG 2000 operations over the further-formats library's filter: the JP2 file
// (container 0) and the bare code stream (container 1). Either loader reads both.
#include "imaging/core/iebitmap.h"
#include "imaging/core/iestreams.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/ScopeExit.h"

// FileType is not passed to the read procedure, so it does not restrict what may be read; it only
// tells EndLoad which type to record.
void TZezudIdIO::ReadJpeg2000Stream(TStream* Stream, TIEFileType FileType) {
  SetAborting(false);
  if (!BeginLoad()) return;
  // Without the further-formats library there is no JPEG 2000 reader: the load fails.
  if (!IEFormatProcs.Jpeg2000ReadStream) {
    SetAborting(true);
    return;
  }
  TIEIOProgress Progress = MakeProgress();
  IEFormatProcs.Jpeg2000ReadStream(Stream, FIEBitmap, *FParams, /*Preview=*/false, Progress);
  EndLoad({}, FileType);
  // A refusal is raised only after EndLoad, so the load has been closed by the time the caller
  // sees the exception.
  ThrowIfRefused();
}

void TZezudIdIO::WriteJpeg2000Stream(TStream* Stream, bool CodeStream) {
  SetAborting(false);
  if (!PictureReady()) return;
  if (!IEFormatProcs.Jpeg2000WriteStream) {
    SetAborting(true);
    return;
  }
  ConvertForWriter();
  TIEIOProgress Progress = MakeProgress();
  IEFormatProcs.Jpeg2000WriteStream(Stream, FIEBitmap, *FParams, CodeStream ? 1 : 0, Progress);
}

// Common body of the JP2 and J2K file loads. It has no hand-off of its own: its callers do that
// first, each passing itself as the operation, so the worker arrives here with the right file
// type.
void TZezudIdIO::LoadFromFileJ2000(const std::u16string& FileName, TIEFileType FileType) {
  auto Finish = LoadScope();
  // Other programs may still read the file during the load but not write to it. The stream is a
  // local, so it closes when the method ends, also when the read throws.
  TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  ReadJpeg2000Stream(&File, FileType);
  FParams->FileName = FileName;
}

void TZezudIdIO::SaveToFileJ2000(const std::u16string& FileName, TIEFileType FileType) {
  auto Finish = ScopeExit([this] { DoFinishWork(); });
  // WriteJpeg2000Stream makes this test too, but by then the replacement of the file has begun;
  // testing here keeps the old file when there is no picture.
  if (!PictureReady()) return;
  // Any type other than ioJ2K is written as a JP2 file, that is, container 0.
  const bool CodeStream = FileType == ioJ2K;
  WriteReplacingFile(FileName,
                     [this, CodeStream](TStream* Stream) { WriteJpeg2000Stream(Stream, CodeStream); });
  FParams->FileName = FileName;
  FParams->FileType = FileType;
}

void TZezudIdIO::LoadFromFileJP2(const std::u16string& FileName) {
  if (HandToThread(&TZezudIdIO::LoadFromFileJP2, FileName)) return;
  LoadFromFileJ2000(FileName, ioJP2);
}

void TZezudIdIO::LoadFromFileJ2K(const std::u16string& FileName) {
  if (HandToThread(&TZezudIdIO::LoadFromFileJ2K, FileName)) return;
  LoadFromFileJ2000(FileName, ioJ2K);
}

void TZezudIdIO::LoadFromStreamJP2(TStream* Stream) {
  if (HandToThread(&TZezudIdIO::LoadFromStreamJP2, Stream)) return;
  auto Finish = LoadScope();
  ReadJpeg2000Stream(Stream, ioJP2);
}

void TZezudIdIO::LoadFromStreamJ2K(TStream* Stream) {
  if (HandToThread(&TZezudIdIO::LoadFromStreamJ2K, Stream)) return;
  auto Finish = LoadScope();
  ReadJpeg2000Stream(Stream, ioJ2K);
}

void TZezudIdIO::SaveToFileJP2(const std::u16string& FileName) {
  if (HandToThread(&TZezudIdIO::SaveToFileJP2, FileName)) return;
  SaveToFileJ2000(FileName, ioJP2);
}

void TZezudIdIO::SaveToFileJ2K(const std::u16string& FileName) {
  if (HandToThread(&TZezudIdIO::SaveToFileJ2K, FileName)) return;
  SaveToFileJ2000(FileName, ioJ2K);
}

void TZezudIdIO::SaveToStreamJP2(TStream* Stream) {
  if (HandToThread(&TZezudIdIO::SaveToStreamJP2, Stream)) return;
  auto Finish = ScopeExit([this] { DoFinishWork(); });
  // No picture test is needed before this call, as WriteJpeg2000Stream makes its own before it
  // writes.
  WriteJpeg2000Stream(Stream, /*CodeStream=*/false);
}

void TZezudIdIO::SaveToStreamJ2K(TStream* Stream) {
  if (HandToThread(&TZezudIdIO::SaveToStreamJ2K, Stream)) return;
  auto Finish = ScopeExit([this] { DoFinishWork(); });
  WriteJpeg2000Stream(Stream, /*CodeStream=*/true);
}
