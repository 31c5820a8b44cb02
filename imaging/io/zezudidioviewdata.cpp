// Layer and vector-object files, read into the attached view of the right kind; objects and
// combined files are written from it too.
#include "imaging/io/ieview.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Exceptions.h"
#include "platform/system/ScopeExit.h"

namespace {

// Image views take layer files; views with vector objects take objects and combined files.
bool ViewTakes(TIEView* View, TIEFileType FileType) {
  if (!View) return false;
  const TIEViewDataProcs& P = IEViewDataProcs;
  if (FileType == ioLYR) return View->IsImageView() && P.LoadLayersFromStream;
  if (FileType == ioIEV || FileType == ioALL)
    return P.TakesObjects && P.TakesObjects(View) && P.LoadObjectsFromFile && P.LoadObjectsFromStream;
  return false;
}

bool ViewSavesObjects(TIEView* View, TIEFileType FileType) {
  const TIEViewDataProcs& P = IEViewDataProcs;
  return View && (FileType == ioIEV || FileType == ioALL) && P.TakesObjects && P.TakesObjects(View) &&
         P.SaveObjectsToStream;
}

}  // namespace

void TZezudIdIO::LoadViewDataFromFile(const std::u16string& FileName, TIEFileType FileType) {
  FParams->FileType = FileType;
  if (!ViewTakes(FAttachedZezudId, FileType)) {
    SetAborting(true);  // said, rather than leaving the picture as it was under a success
    return;
  }
  if (FileType == ioIEV) {
    SetAborting(!IEViewDataProcs.LoadObjectsFromFile(FAttachedZezudId, FileName));
    return;
  }
  const std::unique_ptr<TStream> File = OpenFileForLoad(FileName);
  LoadViewDataFromStream(File.get(), FileType);
}

void TZezudIdIO::LoadViewDataFromStream(TStream* Stream, TIEFileType FileType) {
  FParams->FileType = FileType;
  if (!ViewTakes(FAttachedZezudId, FileType)) {
    SetAborting(true);
    return;
  }
  if (FileType == ioLYR)
    SetAborting(!IEViewDataProcs.LoadLayersFromStream(FAttachedZezudId, Stream));
  else
    SetAborting(!IEViewDataProcs.LoadObjectsFromStream(FAttachedZezudId, Stream, FileType == ioALL));
}

bool TZezudIdIO::SavesViewData(TIEFileType FileType) {
  return FileType == ioIEV || FileType == ioALL;
}

void TZezudIdIO::SaveViewDataToFile(const std::u16string& FileName, TIEFileType FileType) {
  auto Finish = ScopeExit([this] { DoFinishWork(); });
  if (!ViewSavesObjects(FAttachedZezudId, FileType)) {
    SetAborting(true);  // no file rather than an empty one under a success
    return;
  }
  WriteReplacingFile(FileName, [&](TStream* Stream) { SaveViewDataToStream(Stream, FileType); });
  if (!GetAborting()) FParams->FileName = FileName;
}

// A stream that takes less than it is given fails the save like any writer's: the flag says it,
// and a file save keeps the old file.
void TZezudIdIO::SaveViewDataToStream(TStream* Stream, TIEFileType FileType) {
  bool Saved = false;
  try {
    Saved = ViewSavesObjects(FAttachedZezudId, FileType) &&
            IEViewDataProcs.SaveObjectsToStream(FAttachedZezudId, Stream, FileType == ioALL);
  } catch (const Exception&) {
    Saved = false;
  }
  SetAborting(!Saved);
  if (Saved) FParams->FileType = FileType;
}
