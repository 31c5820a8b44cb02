// One strip or tile held in memory into the picture: each row decompressed, freed of its
// predictor and handed to the row conversion; planar pages interleave their planes first.
#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/core/iebitmap.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/tiffiltdecode.h"
#include "platform/system/Math.h"

namespace {

constexpr Integer PhotometricWhiteIsZero = 0;
constexpr Integer PhotometricBlackIsZero = 1;

bool IsOneBitGrey(const TTIFFVars& Vars) {
  return (Vars.Photometric == PhotometricWhiteIsZero || Vars.Photometric == PhotometricBlackIsZero) &&
         Vars.SamplesPerPixel == 1 && Vars.BitsPerSample == 1;
}

// Puts sample Plane of each of Width pixels from a plane row into its place in a pixel row; a
// plane sample stands for Across pixels (a subsampled chroma plane).
void InterleavePlane(const Byte* PlaneRow, Byte* Row, Integer Width, Integer Plane, Integer Samples,
                     Integer SampleBytes, Integer Across) {
  const size_t PixelBytes = static_cast<size_t>(Samples) * SampleBytes;
  Byte* Out = Row + static_cast<size_t>(Plane) * SampleBytes;
  if (SampleBytes == 1 && Across == 1) {
    for (Integer X = 0; X < Width; ++X, Out += PixelBytes) *Out = PlaneRow[X];
  } else if (SampleBytes == 1) {
    for (Integer X = 0; X < Width; ++X, Out += PixelBytes) *Out = PlaneRow[X / Across];
  } else {
    for (Integer X = 0; X < Width; ++X, Out += PixelBytes) std::memcpy(Out, PlaneRow + X / Across * 2, 2);
  }
}

// Of Width pixels from Column on, those inside the page: a tile at its right edge reaches past it.
Integer ColumnsInPage(const TTIFFVars& Vars, Integer Column, Integer Width) {
  return static_cast<Integer>(std::min<Int64>(Width, static_cast<Int64>(Vars.Width) - Column));
}

}  // namespace

void TiffCountRow(TTiffDecodeJob& Job) {
  TIEIOProgress& Progress = Job.Progress;
  const Integer Done = Progress.Counter + 1;
  const auto Percent = static_cast<Integer>(Round(Done * Progress.Factor));
  Progress.Counter = Done;
  if (Percent == Job.LastPercent) return;
  Job.LastPercent = Percent;
  IEReportProgress(Progress, Done);
}

void TiffClearRows(TTiffDecodeJob& Job, Integer FirstRow, Integer Rows, Integer Column, Integer Width) {
  // Rows of a bottom edge tile below the page, and columns of a right edge tile beside it, are no
  // part of it.
  Width = ColumnsInPage(Job.Vars, Column, Width);
  if (Width <= 0) return;
  const Integer XOffset = TiffColumnOffset(Job.Bitmap->GetPixelFormat(), Column);
  const Integer End = std::min<Int64>(static_cast<Int64>(FirstRow) + std::max(Rows, 0), Job.Vars.Height);
  for (Integer Y = std::max(FirstRow, 0); Y < End; ++Y) {
    TiffClearRow(Job.Bitmap, Y, XOffset, Width);
    Job.RowsMissing = true;
  }
}

bool TiffFinishPage(TTiffDecodeJob& Job) {
  if (!Job.RowsMissing || IEIsAborting(Job.Progress)) return Job.RowsStored;
  if (Job.RowsStored)
    IESetPartial(Job.Progress);
  else
    IESetAborting(Job.Progress);
  return Job.RowsStored;
}

Integer TiffColumnOffset(TIEPixelFormat Format, Integer Column) {
  switch (Format) {
    case ie24RGB:
    case ieCMYK:
    case ieRGB48:
      return Column * 3;
    case ie1g:
      return Column / 8;
    case ie8g:
    case ie8p:
      return Column;
    case ie16g:
      return Column * 2;
    default:
      return -1;
  }
}

namespace {

// A strip whose rows are whole but whose checksum fails holds damage somewhere in them: the
// load is partial. Its rows stay as decoded: the checksum cannot tell which of them are wrong,
// and the rows before the damage are right, as those before a break are kept elsewhere.
// Data that ends before the strip's last row is checked too: it may have reached its check and
// failed it (a damaged deflate tile inflating a few bytes short). The rows it did not give make
// the load partial only inside the page; those of a bottom tile lie below it, and the failed
// check is then all that tells of the damage in the rows shown.
void CheckStripData(TTiffDecodeJob& Job, TTiffStripState& State) {
  if (!TiffStripDataChecked(State)) IESetPartial(Job.Progress);
}

// Row Sub of a row of YCbCr sampling blocks into picture row RowIndex: the blocks spread into
// plain Y, Cb, Cr pixels first.
void ConvertBlockRow(TTiffDecodeJob& Job, TTiffStripState& State, std::vector<Byte>& Triples, Integer Sub,
                     Integer RowIndex, Integer XOffset, Integer Kept) {
  Triples.resize(static_cast<size_t>(State.Width) * 3);
  TiffExpandYCbCrBlocks(Job.Vars, State.Row, Sub, State.Width, Triples.data());
  TiffConvertRow(Job.Vars, Triples.data(), Job.Bitmap, RowIndex, XOffset, Kept);
}

// The rows of a strip that reached the picture, from its first on. Each row is decoded Width
// pixels wide and its first Kept pixels are kept; rows below the page are left to the strip's
// check (a deflate tile inflates them to reach its checksum). Both only matter for a tile at the
// page's right or bottom edge. A row of YCbCr sampling blocks gives as many pixel rows as a block
// is high.
Integer DecodeStripRows(TTiffDecodeJob& Job, Integer FirstRow, Integer Rows, Integer Width, Integer Kept,
                        const Byte* Data, Integer DataLength, Integer XOffset) {
  TTIFFVars& Vars = Job.Vars;
  const Integer RowsInPage = std::clamp(Vars.Height - FirstRow, 0, Rows);
  const Integer RowLength = TiffRowLength(Vars, Width, false);
  const bool Direct = TiffRowsGoDirect(Vars, Job.Bitmap);
  // A layout no row conversion writes leaves every row to be cleared.
  if (RowLength == 0 || (!Direct && !TiffRowsConvert(Vars, Job.Bitmap))) return 0;
  const bool Blocks = TiffYCbCrBlocks(Vars);
  const Integer Span = TiffRowsPerSampleRow(Vars);
  const bool Predicted = !Blocks || (Vars.YCbCrSubSampling[0] == 1 && Span == 1);
  TTiffStripState State(Vars, Data, DataLength, RowLength, Width, TiffSampleRows(Vars, Rows), false);
  State.RowsOnlyRead = Direct;
  const bool StopAtDataEnd = IsOneBitGrey(Vars);
  std::vector<Byte> Triples;
  Integer Done = 0;
  for (Integer R = 0; Done < RowsInPage; ++R) {
    const TTiffRowResult Result = TiffDecodeRow(R, State);
    if (Result == TTiffRowResult::Failed) IESetAborting(Job.Progress);
    if (Result == TTiffRowResult::DataEnded) CheckStripData(Job, State);
    if (Result != TTiffRowResult::Decoded) return Done;
    if (State.RowsOnlyRead) {
      TiffStoreRowDirect(Vars, State.Row, Job.Bitmap, FirstRow + Done, XOffset, Kept);
    } else if (Predicted) {
      TiffUndoPredictor(Vars, State.Row, Kept, false);
    }
    for (Integer Sub = 0; Sub < Span && Done < RowsInPage; ++Sub, ++Done) {
      if (Blocks)
        ConvertBlockRow(Job, State, Triples, Sub, FirstRow + Done, XOffset, Kept);
      else if (!State.RowsOnlyRead)
        TiffConvertRow(Vars, State.Row, Job.Bitmap, FirstRow + Done, XOffset, Kept);
      Job.RowsStored = true;
      TiffCountRow(Job);
    }
    if (IEIsAborting(Job.Progress) || (StopAtDataEnd && State.DataPos >= State.DataLength)) return Done;
  }
  CheckStripData(Job, State);
  return RowsInPage;
}

}  // namespace

void TiffDecodeStrip(TTiffDecodeJob& Job, Integer FirstRow, Integer Rows, Integer Width, const Byte* Data,
                     Integer DataLength, Integer Column) {
  if (Job.Vars.Compression == TiffCompressionJpeg) {
    TiffDecodeJpegStrip(Job, FirstRow, Rows, Width, Data, DataLength, Column);
    return;
  }
  const Integer XOffset = TiffColumnOffset(Job.Bitmap->GetPixelFormat(), Column);
  // A picture format without a column rule is the page's: its first strip meets it before any
  // row was stored, and the page is refused.
  if (XOffset < 0) {
    IESetAborting(Job.Progress);
    return;
  }
  const Integer Kept = ColumnsInPage(Job.Vars, Column, Width);
  const Integer Stored = DecodeStripRows(Job, FirstRow, Rows, Width, Kept, Data, DataLength, XOffset);
  TiffClearRows(Job, FirstRow + Stored, Rows - Stored, Column, Width);
}

namespace {

// Row PlaneRow of a plane decoded as a JPEG picture of its own; nullptr when the plane was cut
// short, or is narrower than its part of the Kept pixels.
const Byte* DecodedPlaneRow(TIEBitmap& Plane, const TTiffPlaneSize& Size, Integer PlaneRow, Integer Kept) {
  if (Plane.IsEmpty() || PlaneRow >= Plane.GetHeight() ||
      Plane.GetWidth() < (Kept + Size.Across - 1) / Size.Across)
    return nullptr;
  return static_cast<const Byte*>(Plane.GetScanline(PlaneRow));
}

// The plane's row for pixel row R of its strip, decoded from the plane's data on the first pixel
// row it covers; nullptr when the data ended or failed there.
const Byte* CodedPlaneRow(TTiffDecodeJob& Job, TTiffStripState& State, const TTiffPlaneSize& Size, Integer R,
                          Integer PlaneRow) {
  if (R % Size.Down != 0) return State.Row;
  const TTiffRowResult Result = TiffDecodeRow(PlaneRow, State);
  if (Result == TTiffRowResult::Failed) IESetAborting(Job.Progress);
  if (Result == TTiffRowResult::DataEnded) CheckStripData(Job, State);
  if (Result != TTiffRowResult::Decoded) return nullptr;
  TiffUndoPredictor(Job.Vars, State.Row, Size.Width, true);
  return State.Row;
}

// The rows of a planar strip or tile that reached the picture, from its first on: each plane's
// row decoded (a subsampled chroma plane's once per sampling block), the planes joined per pixel.
Integer DecodePlanarRows(TTiffDecodeJob& Job, Integer FirstRow, Integer Rows, Integer Width, Integer Kept,
                         std::vector<TTiffPiece>& Planes, Integer XOffset) {
  TTIFFVars& Vars = Job.Vars;
  const Integer Samples = Vars.SamplesPerPixel;
  const Integer RowsInPage = std::clamp(Vars.Height - FirstRow, 0, Rows);
  const bool Jpeg = Vars.Compression == TiffCompressionJpeg;
  // A plane the file does not reach leaves the rows missing.
  for (Integer P = 0; P < Samples; ++P)
    if (Planes[P].empty()) return 0;
  std::vector<TTiffPlaneSize> Sizes;
  std::vector<std::unique_ptr<TTiffStripState>> States;
  for (Integer P = 0; P < Samples; ++P) {
    Sizes.push_back(TiffPlaneSize(Vars, P, Width, Rows));
    const Integer RowLength = TiffRowLength(Vars, Sizes[P].Width, true);
    if (RowLength == 0) return 0;
    if (!Jpeg)
      States.push_back(std::make_unique<TTiffStripState>(Vars, Planes[P].data(),
                                                         static_cast<Integer>(Planes[P].size()), RowLength,
                                                         Sizes[P].Width, Sizes[P].Rows, true));
  }
  std::vector<std::unique_ptr<TIEBitmap>> Decoded;
  if (Jpeg && !TiffDecodeJpegPlanes(Job, Rows, Width, Planes, Decoded)) return 0;
  // Samples below 8 bits arrive unpacked, one byte each.
  const Integer SampleBytes = Vars.BitsPerSample > 8 ? 2 : 1;
  std::vector<Byte> PixelRow(static_cast<size_t>(Width) * Samples * SampleBytes);
  for (Integer R = 0; R < RowsInPage; ++R) {
    for (Integer P = 0; P < Samples; ++P) {
      const TTiffPlaneSize& Size = Sizes[P];
      const Integer PlaneRow = R / Size.Down;
      const Byte* Row = Jpeg ? DecodedPlaneRow(*Decoded[P], Size, PlaneRow, Kept)
                             : CodedPlaneRow(Job, *States[P], Size, R, PlaneRow);
      if (!Row) return R;
      InterleavePlane(Row, PixelRow.data(), Kept, P, Samples, SampleBytes, Size.Across);
    }
    TiffConvertRow(Vars, PixelRow.data(), Job.Bitmap, FirstRow + R, XOffset, Kept);
    Job.RowsStored = true;
    TiffCountRow(Job);
    if (IEIsAborting(Job.Progress)) return R + 1;
  }
  for (const auto& State : States) CheckStripData(Job, *State);
  return RowsInPage;
}

}  // namespace

void TiffDecodePlanarStrip(TTiffDecodeJob& Job, Integer FirstRow, Integer Rows, Integer Width,
                           std::vector<TTiffPiece>& Planes, Integer Column) {
  TTIFFVars& Vars = Job.Vars;
  const Integer Samples = Vars.SamplesPerPixel;
  const Integer XOffset = TiffColumnOffset(Job.Bitmap->GetPixelFormat(), Column);
  if (XOffset < 0 || Samples > TiffMaxPlanes || static_cast<Integer>(Planes.size()) < Samples) {
    IESetAborting(Job.Progress);
    TiffClearRows(Job, FirstRow, Rows, Column, Width);
    return;
  }
  // A layout no row conversion writes leaves every row to be cleared.
  const Integer Kept = ColumnsInPage(Vars, Column, Width);
  const Integer Stored = TiffRowsConvert(Vars, Job.Bitmap)
                             ? DecodePlanarRows(Job, FirstRow, Rows, Width, Kept, Planes, XOffset)
                             : 0;
  TiffClearRows(Job, FirstRow + Stored, Rows - Stored, Column, Width);
}
