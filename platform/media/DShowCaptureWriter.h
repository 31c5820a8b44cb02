#pragma once
// The capture graph's AVI multiplexer and file writer: captured frames (bottom-up RGB24 rows,
// each padded to 4 bytes) written through the AVI file library, compressed by one of its
// compressors. The movie goes to a temporary file beside the chosen one and replaces it only
// when it is finished with at least one frame, so a capture that fails keeps the old file.
// Used by one thread at a time.
#include <string>

#include "platform/media/AviFile.h"
#include "platform/system/Types.h"

class TAviCaptureWriter {
 public:
  TAviCaptureWriter() = default;
  // Abandons an unfinished movie.
  ~TAviCaptureWriter();
  TAviCaptureWriter(const TAviCaptureWriter&) = delete;
  TAviCaptureWriter& operator=(const TAviCaptureWriter&) = delete;

  // Starts a movie of Width x Height frames at Rate / Scale frames a second, compressed by the
  // compressor of Handler (0 or "DIB ": uncompressed). The AVI file library's errors:
  // AVIERR_FILEOPEN, AVIERR_NOCOMPRESSOR, AVIERR_UNSUPPORTED, ...
  HRESULT Open(const std::string& FileName, Integer Width, Integer Height, DWORD Rate, DWORD Scale,
               FOURCC Handler);
  bool IsOpen() const { return FFile != nullptr; }
  // Appends one frame of Width x Height; the first error ends the movie's writing and is
  // returned again by later calls.
  HRESULT Write(const Byte* Rows, LONG Bytes);
  // Finishes the movie and puts it in place: AVIERR_NODATA when no frame was written, the
  // write error when one happened (the chosen file is then left as it was).
  HRESULT Close();
  LONG GetFramesWritten() const { return FFrames; }
  // The first write error; AVIERR_OK while there is none.
  HRESULT GetError() const { return FError; }

 private:
  void Release();

  std::string FFileName, FTempName;
  PAVIFILE FFile = nullptr;
  PAVISTREAM FPlain = nullptr, FCompressed = nullptr;
  Integer FWidth = 0, FHeight = 0;
  LONG FFrames = 0;
  HRESULT FError = AVIERR_OK;
};
