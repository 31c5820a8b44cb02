// TZezudIdIO's icon and cursor operations over the further-formats library's readers and icon
// writer; the transparency the readers return becomes the picture's alpha channel.
#include <span>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/core/iestreams.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Exceptions.h"
#include "platform/system/ScopeExit.h"

// Serves icons and cursors alike. FileType picks the read procedure, where any value but ioICO
// means the cursor reader, and is passed on to EndLoad as the type of the load.
void TZezudIdIO::ReadIconStream(TStream* Stream, TIEFileType FileType) {
  SetAborting(false);
  if (!BeginLoad()) return;
  const auto Read = FileType == ioICO ? IEFormatProcs.IcoReadStream : IEFormatProcs.CurReadStream;
  // Without the further-formats library there is no reader: the load fails.
  if (!Read) {
    SetAborting(true);
    return;
  }
  TIEIOProgress Progress = MakeProgress();
  std::unique_ptr<TIEMask> AlphaMask;
  try {
    Read(Stream, FIEBitmap, *FParams, /*Preview=*/false, Progress, AlphaMask, /*IgnoreAlpha=*/false,
         /*BareResource=*/false);
  } catch (const EInvalidGraphic&) {
    // A BMP file under an icon's name whose layout the BMP reader does not decode.
    EndLoad({}, FileType);
    // EndLoad has to be called in this handler as well, because rethrowing skips the call at the
    // end of the method.
    throw;
  }
  // The reader returns transparency as a separate mask and may leave it null, in which case the
  // alpha channel is not touched here. The copy comes before EndLoad, so the picture is complete
  // when the load ends.
  if (AlphaMask) FIEBitmap->GetAlphaChannel()->CopyFromTIEMask(AlphaMask.get());
  EndLoad({}, FileType);
}

void TZezudIdIO::WriteICOStream(TStream* Stream) {
  SetAborting(false);
  if (!PictureReady()) return;
  if (!IEFormatProcs.IcoWriteStream) {
    SetAborting(true);
    return;
  }
  ConvertForWriter();
  // IcoSizes is a list ended by its first entry whose leading value is not positive: leading
  // values 64, 32, 0 give a Count of 2. The size test comes first, so a completely filled list is
  // not read past its end.
  size_t Count = 0;
  while (Count < FParams->IcoSizes.size() && FParams->IcoSizes[Count][0] > 0) ++Count;
  TIEIOProgress Progress = MakeProgress();
  // Both spans have the same length, so each size is paired with the bit count at the same index.
  // IcoBitCounts must therefore hold at least Count entries.
  IEFormatProcs.IcoWriteStream(Stream, FIEBitmap, *FParams, Progress,
                               std::span(FParams->IcoSizes.data(), Count),
                               std::span(FParams->IcoBitCounts.data(), Count));
}

void TZezudIdIO::LoadFromFileICO(const std::u16string& FileName) {
  if (HandToThread(&TZezudIdIO::LoadFromFileICO, FileName)) return;
  auto Finish = LoadScope();
  const std::unique_ptr<TStream> File = OpenFileForLoad(FileName);
  ReadICOStream(File.get());
  // ReadIconStream passes EndLoad an empty name, so the file's name is recorded here, once the
  // read has returned.
  FParams->FileName = FileName;
}

void TZezudIdIO::LoadFromStreamICO(TStream* Stream) {
  if (HandToThread(&TZezudIdIO::LoadFromStreamICO, Stream)) return;
  auto Finish = LoadScope();
  ReadICOStream(Stream);
}

void TZezudIdIO::SaveToFileICO(const std::u16string& FileName) {
  if (HandToThread(&TZezudIdIO::SaveToFileICO, FileName)) return;
  auto Finish = ScopeExit([this] { DoFinishWork(); });
  if (!PictureReady()) return;
  WriteReplacingFile(FileName, [this](TStream* Stream) { WriteICOStream(Stream); });
  FParams->FileName = FileName;
  FParams->FileType = ioICO;
}

void TZezudIdIO::SaveToStreamICO(TStream* Stream) {
  if (HandToThread(&TZezudIdIO::SaveToStreamICO, Stream)) return;
  // Set up after the hand-off, so a call that was passed on does not also report its end from this
  // thread.
  auto Finish = ScopeExit([this] { DoFinishWork(); });
  WriteICOStream(Stream);
}

void TZezudIdIO::LoadFromFileCUR(const std::u16string& FileName) {
  if (HandToThread(&TZezudIdIO::LoadFromFileCUR, FileName)) return;
  auto Finish = LoadScope();
  const std::unique_ptr<TStream> File = OpenFileForLoad(FileName);
  ReadCURStream(File.get());
  FParams->FileName = FileName;
}

void TZezudIdIO::LoadFromStreamCUR(TStream* Stream) {
  if (HandToThread(&TZezudIdIO::LoadFromStreamCUR, Stream)) return;
  auto Finish = LoadScope();
  ReadCURStream(Stream);
}
