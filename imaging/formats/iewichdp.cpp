// The HD Photo filter procedures over the imaging component's reader and writer.
#include "imaging/core/iebitmap.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/formats/iewic.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Streams.h"

namespace {

// Where a save stands once the picture is encoded: the tags and the file's writing are left.
constexpr Integer TaggingPercent = 95;

void ReportPercent(TIEIOProgress& Progress, Integer Percent) {
  if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, Percent);
}

}  // namespace

void HdpReadStream(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEIOProgress& Progress,
                   bool /*Preview: the frame is decoded either way*/) {
  ReportPercent(Progress, 0);
  IOParams.ReadRefusal.reset();
  {
    TIEWICReader Reader;
    Reader.SetProgress(&Progress);
    Reader.OpenStream(Stream, ioHDP);
    Reader.ReadFrame(IOParams.ImageIndex, Bitmap, &IOParams, Progress.Aborting);
  }
  // A refused frame hands back no picture, so that the load says why.
  if (IOParams.ReadRefusal) IEDropPicture(Bitmap);
  if (!IEIsAborting(Progress)) ReportPercent(Progress, 100);
}

void HdpWriteStream(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEIOProgress& Progress) {
  if (!WicAvailable()) return IESetAborting(Progress);
  ReportPercent(Progress, 0);
  // Encoded in memory, the parameters' tags joined to it there: the file is written once, not
  // written and then read and written again for its tags.
  TMemoryStream Encoded;
  bool Written = false;
  {
    TIEWICWriter Writer;
    Writer.SetProgress(&Progress);
    if (Writer.OpenStream(&Encoded, ioHDP) && Writer.WriteFrame(Bitmap, &IOParams)) Written = Writer.Close();
  }
  if (!Written) return IESetAborting(Progress);
  ReportPercent(Progress, TaggingPercent);
  if (IEIsAborting(Progress)) return;
  // The file's tags are those of a TIFF first page, so the parameters' tags join them there; a
  // file they cannot join is written as encoded.
  Encoded.Seek(0, soBeginning);
  TMemoryStream Tagged;
  TMemoryStream& File = TiffInjectExif(&Encoded, &Tagged, {}, {}, 0, IOParams) ? Tagged : Encoded;
  // A large file goes out a piece at a time, heard of between pieces.
  TIEReportingStream Out(Stream, Progress, TaggingPercent);
  const auto Size = static_cast<Integer>(File.GetSize());
  if (Out.Write(File.GetMemory(), Size) != Size) return IESetAborting(Progress);
  ReportPercent(Progress, 100);
}
