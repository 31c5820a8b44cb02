// The load dispatchers of TZezudIdIO: by extension, by content, by format code, from memory;
// and loading through a registry row's read procedure.
#include <new>

#include "imaging/core/iestreams.h"
#include "imaging/core/ieutilstext.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/ScopeExit.h"

// The result says whether FileType has a loader here, not whether the load succeeded; success has
// to be judged by the abort flag or an exception. On false, LoadFromFile goes on to the registry
// row's read procedure, and LoadFromFileFormat falls back to LoadFromFile.
bool TZezudIdIO::LoadOwnFormatFile(const std::u16string& FileName, TIEFileType FileType) {
  switch (FileType) {
    case ioTIFF:
      LoadFromFileTIFF(FileName);
      return true;
    case ioJPEG:
      LoadFromFileJpeg(FileName);
      return true;
    case ioBMP:
      LoadFromFileBMP(FileName);
      return true;
    case ioPXM:
      LoadFromFilePXM(FileName);
      return true;
    case ioWBMP:
      LoadFromFileWBMP(FileName);
      return true;
    case ioTGA:
      LoadFromFileTGA(FileName);
      return true;
    case ioICO:
      LoadFromFileICO(FileName);
      return true;
    case ioWMF:
    case ioEMF:
      // With both sizes negative, RenderMetafile takes the metafile's own size, scaled down if a
      // side exceeds IEMetafileMaxSize. The last argument asks for unpainted pixels to be
      // transparent.
      LoadFromFileMetafile(FileName, -1, -1, true);
      return true;
    case ioCUR:
      LoadFromFileCUR(FileName);
      return true;
    case ioBMPRAW:
      LoadFromFileRawBitmap(FileName);
      return true;
    case ioPSD:
      LoadFromFilePSD(FileName);
      return true;
    case ioJP2:
      LoadFromFileJP2(FileName);
      return true;
    case ioJ2K:
      LoadFromFileJ2K(FileName);
      return true;
    case ioHDP:
      LoadFromFileHDP(FileName);
      return true;
    case ioPNG:
      LoadFromFilePNG(FileName);
      return true;
    case ioPCX:
      LoadFromFilePCX(FileName);
      return true;
    case ioDCX:
      LoadFromFileDCX(FileName);
      return true;
    case ioDICOM:
      LoadFromFileDICOM(FileName);
      return true;
    case ioRAW:
      LoadFromFileCameraRaw(FileName);
      return true;
    case ioGIF:
      LoadFromFileGIF(FileName);
      return true;
    case ioIEV:
    case ioLYR:
    case ioALL:
      // One loader serves all three codes, so the code is passed along to tell it which was asked
      // for.
      LoadViewDataFromFile(FileName, FileType);
      return true;
    default:
      return false;
  }
}

// The stream counterpart of LoadOwnFormatFile, with the same codes. Again, true means only that a
// case matched.
bool TZezudIdIO::LoadOwnFormatStream(TStream* Stream, TIEFileType FileType) {
  switch (FileType) {
    case ioTIFF:
      LoadFromStreamTIFF(Stream);
      return true;
    case ioJPEG:
      LoadFromStreamJpeg(Stream);
      return true;
    case ioBMP:
      LoadFromStreamBMP(Stream);
      return true;
    case ioPXM:
      LoadFromStreamPXM(Stream);
      return true;
    case ioWBMP:
      LoadFromStreamWBMP(Stream);
      return true;
    case ioTGA:
      LoadFromStreamTGA(Stream);
      return true;
    case ioICO:
      LoadFromStreamICO(Stream);
      return true;
    case ioWMF:
    case ioEMF:
      LoadFromStreamMetafile(Stream, -1, -1, true);
      return true;
    case ioCUR:
      LoadFromStreamCUR(Stream);
      return true;
    case ioBMPRAW:
      LoadFromStreamRawBitmap(Stream);
      return true;
    case ioPSD:
      LoadFromStreamPSD(Stream);
      return true;
    case ioJP2:
      LoadFromStreamJP2(Stream);
      return true;
    case ioJ2K:
      LoadFromStreamJ2K(Stream);
      return true;
    case ioHDP:
      LoadFromStreamHDP(Stream);
      return true;
    case ioPNG:
      LoadFromStreamPNG(Stream);
      return true;
    case ioPCX:
      LoadFromStreamPCX(Stream);
      return true;
    case ioDCX:
      LoadFromStreamDCX(Stream);
      return true;
    case ioDICOM:
      LoadFromStreamDICOM(Stream);
      return true;
    case ioRAW:
      LoadFromStreamCameraRaw(Stream);
      return true;
    case ioGIF:
      LoadFromStreamGIF(Stream);
      return true;
    case ioIEV:
    case ioLYR:
    case ioALL:
      LoadViewDataFromStream(Stream, FileType);
      return true;
    default:
      return false;
  }
}

// Clears the details of the previous file before the row is tested, so a refused load does not go
// on showing them. True means the row has a real read procedure; on false the failure has already
// been reported through FailWork.
bool TZezudIdIO::BeginExternalLoad(const TIEFileFormatInfo& Info) {
  FParams->FileName.clear();
  FParams->FileType = ioUnknown;
  FParams->ResetInfo();
  // A built-in row's placeholder reads nothing: a load through it would be a silent success.
  if (Info.ReadFunction && Info.ReadFunction != IEPlaceholderRead) return true;
  FailWork();
  return false;
}

// CatchReader decides what happens when the read procedure throws: LoadFromFile passes true and
// gets only the abort flag, LoadFromFileFormat passes false and lets the exception through.
// Info.ReadFunction is called untested, so BeginExternalLoad must have accepted the row first.
void TZezudIdIO::LoadExternalFile(const std::u16string& FileName, const TIEFileFormatInfo& Info,
                                  bool CatchReader) {
  SetAborting(true);
  auto Finish = LoadScope();
  if (!MakeConsistentBitmap({})) return;
  const std::unique_ptr<TStream> File = OpenFileForLoad(FileName);
  TIEIOProgress Progress = MakeProgress();
  // Name and type are set before the read procedure runs, because it is given these parameters and
  // can see or change them.
  FParams->FileName = FileName;
  FParams->FileType = Info.FileType;
  try {
    Info.ReadFunction(File.get(), FIEBitmap, *FParams, Progress, false);
  } catch (const std::bad_alloc&) {
    SetAborting(true);
    throw;  // memory is said as such, whoever read the file
  } catch (...) {
    if (!CatchReader) throw;
    SetAborting(true);
  }
  if (!GetAborting()) AdjustAndShowDPI();
  UpdateAttachedView();
}

// Unlike LoadExternalFile, it tests the row itself, so callers need not call BeginExternalLoad,
// and it lets whatever the read procedure throws reach the caller.
void TZezudIdIO::LoadExternalStream(TStream* Stream, const TIEFileFormatInfo& Info) {
  FParams->ResetInfo();
  FParams->FileName.clear();
  FParams->FileType = ioUnknown;
  if (!Info.ReadFunction || Info.ReadFunction == IEPlaceholderRead) {
    FailWork();
    return;
  }
  SetAborting(false);
  auto Finish = LoadScope();
  if (!MakeConsistentBitmap({})) return;
  TIEIOProgress Progress = MakeProgress();
  FParams->FileType = Info.FileType;
  Info.ReadFunction(Stream, FIEBitmap, *FParams, Progress, false);
  AdjustAndShowDPI();
  UpdateAttachedView();
}

// Tries the name as a URL, then as an AVI movie, then by its extension in the format registry. An
// empty name counts as an unknown format and fails.
void TZezudIdIO::LoadFromFile(const std::u16string& FileName) {
  if (!FIEBitmap) return;
  if (IEGetURLTypeW(FileName) != 0) {
    LoadFromURL(FileName);
    return;
  }
  if (LowerExtension(FileName) == ".avi") {
    OpenAVIFile(FileName);
    if (!GetAborting()) {
      // The frame is read here also in asynchronous mode: the movie is closed right after.
      const bool Kept = FKeepOnCallerThread;
      FKeepOnCallerThread = true;
      // Puts back the earlier value rather than false, so a caller that had already set the flag
      // keeps it, also when the frame read throws.
      auto Restore = ScopeExit([&] { FKeepOnCallerThread = Kept; });
      LoadFromAVI(FParams->ImageIndex);
    } else if (FAviUnopened) {
      // A name where no file is, or a folder, is said as every picture's is: nothing was read that
      // could be damaged.
      auto Finish = LoadScope();
      OpenFileForLoad(FileName);
    } else {
      // No loader ran on this path, so the end of the work has to be reported here.
      DoFinishWork();
    }
    CloseAVIFile();
    FParams->FileName = FileName;
    FParams->FileType = ioAVI;
    return;
  }
  const TIEFileFormatInfo* Info =
      FileName.empty() ? nullptr : FindFileFormatInfoByExtension(LowerExtension(FileName));
  if (!Info) {
    FailWork();
    return;
  }
  // A built-in format without a case in LoadOwnFormatFile does not stop here but goes on to its
  // row's read procedure.
  if (Info->InternalFormat && LoadOwnFormatFile(FileName, Info->FileType)) return;
  // The row is tested first, so one without a reader fails at once and no worker is started for
  // it.
  if (!BeginExternalLoad(*Info) || HandToThread(&TZezudIdIO::LoadFromFile, FileName)) return;
  LoadExternalFile(FileName, *Info, true);
}

// Content decides first; the extension is used only when the content is not recognised.
void TZezudIdIO::LoadFromFileAuto(const std::u16string& FileName) {
  const TIEFileType FileType = FindFileFormat(FileName, false);
  if (FileType != ioUnknown)
    LoadFromFileFormat(FileName, FileType);
  else
    LoadFromFile(FileName);
}

void TZezudIdIO::LoadFromFileFormat(const std::u16string& FileName, TIEFileType FileType) {
  const TIEFileFormatInfo* Info = FindFileFormatInfo(FileType);
  if (!Info) {
    FailWork();  // an unregistered code fails as unrecognised content does (see LoadFromStream)
    return;
  }
  if (Info->InternalFormat) {
    // A built-in code without a case of its own is loaded by the file's extension instead.
    if (!LoadOwnFormatFile(FileName, FileType)) LoadFromFile(FileName);
    return;
  }
  if (!BeginExternalLoad(*Info) || HandToThread(&TZezudIdIO::LoadFromFileFormat, FileName, FileType)) return;
  LoadExternalFile(FileName, *Info, false);
}

void TZezudIdIO::LoadFromStream(TStream* Stream) {
  const Int64 Start = Stream->GetPosition();
  const TIEFileFormatInfo* Info = FindFileFormatInfo(DetectStreamFormat(Stream));
  // Detection moves the stream, and the loaders read from the current position. Going back also
  // matters for the hand-off below: the worker runs this method again and must detect from the
  // same place.
  Stream->SetPosition(Start);
  if (!Info) {
    // Not recognised, or no filter for it: the picture stays, but a load that returned
    // quietly would read as a success to a caller that checks Aborting or waits for the end.
    FailWork();
    return;
  }
  if (Info->InternalFormat) {
    LoadOwnFormatStream(Stream, Info->FileType);
    return;
  }
  if (HandToThread(&TZezudIdIO::LoadFromStream, Stream)) return;
  LoadExternalStream(Stream, *Info);
}

void TZezudIdIO::LoadFromStreamFormat(TStream* Stream, TIEFileType FileType) {
  if (FileType == ioUnknown) {
    LoadFromStream(Stream);
    return;
  }
  const TIEFileFormatInfo* Info = FindFileFormatInfo(FileType);
  if (!Info) {
    FailWork();  // an unregistered code fails as unrecognised content does (see LoadFromStream)
    return;
  }
  if (Info->InternalFormat) {
    LoadOwnFormatStream(Stream, FileType);
    return;
  }
  if (HandToThread(&TZezudIdIO::LoadFromStreamFormat, Stream, FileType)) return;
  LoadExternalStream(Stream, *Info);
}

void TZezudIdIO::LoadFromBuffer(const void* Buffer, Integer BufferSize, TIEFileType FileType) {
  // An empty buffer only sets the abort flag; the picture is not touched.
  if (!Buffer || BufferSize <= 0) {
    SetAborting(true);
    return;
  }
  TIEMemStream Stream(Buffer, BufferSize);
  // The stream lives on this frame, so no worker may read it later.
  const bool Kept = FKeepOnCallerThread;
  FKeepOnCallerThread = true;
  // Declared after Stream, so the flag is restored before the stream is destroyed, on a throw as
  // well.
  auto Restore = ScopeExit([&] { FKeepOnCallerThread = Kept; });
  if (FileType != ioUnknown)
    LoadFromStreamFormat(&Stream, FileType);
  else
    LoadFromStream(&Stream);
}
