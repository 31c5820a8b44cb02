// The capture graph's AVI writer over the AVI file library.
#include "platform/media/DShowCaptureWriter.h"

#include <cstdio>

#include "platform/system/Files.h"
#include "platform/system/Strings.h"

// FTempName is set only while a movie is unfinished; Close and a failed Open clear it, so a
// finished movie is not touched here.
TAviCaptureWriter::~TAviCaptureWriter() {
  Release();
  if (!FTempName.empty()) std::remove(FTempName.c_str());
}

// Streams go before the file that holds them. Clearing the pointers makes a second call harmless
// and turns IsOpen false.
void TAviCaptureWriter::Release() {
  if (FCompressed) AVIStreamRelease(FCompressed);
  if (FPlain) AVIStreamRelease(FPlain);
  if (FFile) AVIFileRelease(FFile);
  FCompressed = FPlain = nullptr;
  FFile = nullptr;
}

HRESULT TAviCaptureWriter::Open(const std::string& FileName, Integer Width, Integer Height, DWORD Rate,
                                DWORD Scale, FOURCC Handler) {
  if (FFile) return AVIERR_UNSUPPORTED;
  FFileName = FileName;
  FFrames = 0;
  FError = AVIERR_OK;
  FWidth = Width;
  FHeight = Height;
  // The temporary file shares the chosen file's folder so that Close can put it in place with a
  // plain rename.
  if (GetTempFileName(ExtractFilePath(FileName), "cap", 0, FTempName) == 0) {
    FTempName.clear();
    return AVIERR_FILEOPEN;
  }
  AVISTREAMINFOW Info;
  Info.fccType = streamtypeVIDEO;
  // Frames a second are Rate / Scale: 25 and 1 for a frame duration of 400000.
  Info.dwRate = Rate;
  Info.dwScale = Scale;
  Info.rcFrame = RECT{0, 0, Width, Height};
  AVICOMPRESSOPTIONS Options;
  Options.fccType = streamtypeVIDEO;
  Options.fccHandler = Handler;
  Options.dwQuality = 0xFFFFFFFF;
  HRESULT Result = AVIFileOpenW(&FFile, Utf8ToUtf16(FTempName), OF_CREATE | OF_WRITE, nullptr);
  if (Result == AVIERR_OK) Result = AVIFileCreateStreamW(FFile, &FPlain, &Info);
  if (Result == AVIERR_OK) Result = AVIMakeCompressedStream(&FCompressed, FPlain, &Options, nullptr);
  if (Result == AVIERR_OK) {
    BITMAPINFOHEADER Header;
    Header.biSize = sizeof(BITMAPINFOHEADER);
    Header.biWidth = Width;
    Header.biHeight = Height;
    Header.biPlanes = 1;
    Header.biBitCount = 24;
    Header.biCompression = BI_RGB;
    // Rows count with their padding: 5 pixels take 15 bytes, stored as 16.
    Header.biSizeImage = static_cast<DWORD>(DibRowBytes(Width, 24) * Height);
    Result = AVIStreamSetFormat(FCompressed, 0, &Header, sizeof Header);
  }
  // Whichever step failed, everything is undone, so the writer is closed again and Open can be
  // retried.
  if (Result != AVIERR_OK) {
    Release();
    std::remove(FTempName.c_str());
    FTempName.clear();
  }
  return Result;
}

HRESULT TAviCaptureWriter::Write(const Byte* Rows, LONG Bytes) {
  if (!FFile) return AVIERR_BADHANDLE;
  if (FError != AVIERR_OK) return FError;
  // FFrames is the position of the next frame and advances only after a successful write.
  FError = AVIStreamWrite(FCompressed, FFrames, 1, Rows, Bytes, AVIIF_KEYFRAME, nullptr, nullptr);
  if (FError == AVIERR_OK) ++FFrames;
  return FError;
}

HRESULT TAviCaptureWriter::Close() {
  if (!FFile) return AVIERR_BADHANDLE;
  // The last reference finishes the file (index, headers).
  Release();
  // A write error takes precedence over the lack of frames, so a failure on the first frame is
  // reported as itself.
  HRESULT Result = FError != AVIERR_OK ? FError : FFrames == 0 ? AVIERR_NODATA : AVIERR_OK;
  // The rename replaces an existing file, and is reached only by a movie with frames and no error.
  if (Result == AVIERR_OK && std::rename(FTempName.c_str(), FFileName.c_str()) != 0)
    Result = AVIERR_FILEWRITE;
  if (Result != AVIERR_OK) std::remove(FTempName.c_str());
  FTempName.clear();
  return Result;
}
