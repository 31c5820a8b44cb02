/*
 * Prepares a picture for embedding in a document as 1-bit or 24-bit data. IEDocumentPicture
 * narrows every pixel format to those two, and the sample layout and row functions rely on that
 * choice: the joined and fax-coded rows expect 1-bit scanlines, the colour swap 24-bit ones. Both
 * row loops test the abort flag before each row, so a stop leaves the remaining rows out.
 */
#include "imaging/formats/iepspdfimage.h"

#include <algorithm>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iepixelkernels.h"
#include "imaging/formats/iewritework.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/tifccitt.h"
#include "imaging/io/zezudidioparams.h"

namespace {

constexpr Integer FillOrderMsbFirst = 1;

}  // namespace

TIEBitmap* IEDocumentPicture(TIEBitmap* Bitmap, std::unique_ptr<TIEBitmap>& Converted) {
  const TIEPixelFormat Format = Bitmap->GetPixelFormat();
  // The result belongs to the caller here but to Converted below, so Converted has to live as long
  // as the returned pointer is used.
  if (Format == ie1g || Format == ie24RGB) return Bitmap;
  Converted = IEConvertedCopy(Bitmap, ie24RGB);
  return Converted.get();
}

bool IERefuseEmptyPicture(TIEBitmap* Bitmap, TIEIOProgress& Progress) {
  if (Bitmap->GetWidth() > 0 && Bitmap->GetHeight() > 0) return false;
  IESetAborting(Progress);
  return true;
}

void IESetDocumentSampleLayout(TIEBitmap* Bitmap, TIOParamsVals& IOParams) {
  const bool OneBit = Bitmap->GetPixelFormat() == ie1g;
  IOParams.BitsPerSample = OneBit ? 1 : 8;
  IOParams.SamplesPerPixel = OneBit ? 1 : 3;
}

std::vector<Byte> IEJoined1BitRows(TIEBitmap* Bitmap, TIEIOProgress& Progress) {
  const Integer Height = Bitmap->GetHeight();
  const size_t RowBytes = static_cast<size_t>(IEPackedRowBytes(Bitmap->GetWidth()));
  // Sized and zeroed for the whole picture up front, so after an abort the rows not reached are
  // zero bytes and the length is unchanged.
  std::vector<Byte> Rows(RowBytes * static_cast<size_t>(Height));
  IEStartProgress(Progress, Height);
  for (Integer Y = 0; Y < Height && !IEIsAborting(Progress); ++Y) {
    const Byte* Row = static_cast<const Byte*>(Bitmap->GetScanline(Y));
    // Takes only the packed bytes and leaves out anything the scanline holds beyond them: a width
    // of 10 copies 2 bytes.
    std::copy(Row, Row + RowBytes, Rows.begin() + static_cast<std::ptrdiff_t>(RowBytes * Y));
    IEReportProgress(Progress, Y);
  }
  return Rows;
}

void IEFaxEncodeRows(TIEBitmap* Bitmap, bool G4, TStream* Stream, TIEIOProgress& Progress) {
  const Integer Width = Bitmap->GetWidth();
  const Integer Height = Bitmap->GetHeight();
  // These three live outside the lambda because the encoder carries its state in them from one row
  // to the next; resetting them between rows would break the strip.
  std::unique_ptr<Byte[]> RefRow;
  Integer PendingCount = 0;
  Byte PendingByte = 0;
  // A nil row closes the strip.
  auto Encode = [&](const Byte* Row) {
    if (G4)
      CCITTG4EncodeRow(Row, Width, Stream, FillOrderMsbFirst, Progress.Aborting, RefRow, PendingCount,
                       PendingByte);
    else
      CCITTG3Encode2DRow(Row, Width, Stream, FillOrderMsbFirst, Progress.Aborting, RefRow, PendingCount,
                         PendingByte);
  };
  IEStartProgress(Progress, Height);
  for (Integer Y = 0; Y < Height && !IEIsAborting(Progress); ++Y) {
    Encode(static_cast<const Byte*>(Bitmap->GetScanline(Y)));
    IEReportProgress(Progress, Y);
  }
  // Stands after the loop so that it runs on an abort as well.
  Encode(nullptr);
}

void IEBGRToRGB(const Byte* Row, Integer Width, Byte* RGB) {
  IEPixelKernels().SwapRgb24(Row, RGB, Width);
}
