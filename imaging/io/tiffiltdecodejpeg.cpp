// JPEG data inside TIFF pages: strips and tiles of compression 7 (each a JPEG stream of its
// own, its tables possibly kept once in the JPEGTables tag) and old-style JPEG pages
// (compression 6, or a whole JPEG stream given by JPEGInterchangeFormat), all decoded by the
// JPEG filter.
#include <algorithm>
#include <climits>
#include <memory>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/jpegfilt.h"
#include "imaging/io/tiffiltdecode.h"
#include "platform/system/Math.h"
#include "platform/system/Streams.h"

namespace {

constexpr Integer PhotometricRGB = 2;

// What the JPEG reader writes into the TIFF's own parameters and a strip must not change.
class TSavedPictureParams {
 public:
  explicit TSavedPictureParams(TIOParamsVals& IOParams)
      : FParams(IOParams),
        FDpiX(IOParams.DpiX),
        FDpiY(IOParams.DpiY),
        FExifXResolution(IOParams.ExifXResolution),
        FExifYResolution(IOParams.ExifYResolution),
        FWidth(IOParams.Width),
        FHeight(IOParams.Height),
        FFileWidth(IOParams.FileWidth),
        FFileHeight(IOParams.FileHeight),
        FImageCount(IOParams.ImageCount) {}
  ~TSavedPictureParams() {
    FParams.SetDpiX(FDpiX);
    FParams.SetDpiY(FDpiY);
    FParams.ExifXResolution = FExifXResolution;
    FParams.ExifYResolution = FExifYResolution;
    FParams.Width = FWidth;
    FParams.Height = FHeight;
    FParams.FileWidth = FFileWidth;
    FParams.FileHeight = FFileHeight;
    FParams.SetImageCount(FImageCount);
  }
  TSavedPictureParams(const TSavedPictureParams&) = delete;
  TSavedPictureParams& operator=(const TSavedPictureParams&) = delete;

 private:
  TIOParamsVals& FParams;
  Integer FDpiX, FDpiY;
  Double FExifXResolution, FExifYResolution;
  Integer FWidth, FHeight, FFileWidth, FFileHeight, FImageCount;
};

// Appends up to Count bytes of Source from Position, cut to its end.
void AppendFrom(TStream* Source, Int64 Position, Int64 Count, TMemoryStream& Dest) {
  const Int64 Available = Source->GetSize() - Position;
  Count = std::min({Count, Available, static_cast<Int64>(INT_MAX)});
  if (Position < 0 || Count <= 0) return;
  std::vector<Byte> Buffer(static_cast<size_t>(Count));
  Source->SetPosition(Position);
  const Integer Got = Source->Read(Buffer.data(), static_cast<Integer>(Count));
  if (Got > 0) Dest.Write(Buffer.data(), Got);
}

// Copies the decoded rectangle into the picture, brought to the picture's format first.
void PlaceDecoded(TIEBitmap& Decoded, TIEBitmap* Bitmap, Integer X, Integer Y, Integer Width, Integer Rows) {
  if (Decoded.IsEmpty()) return;
  if (Decoded.GetPixelFormat() != Bitmap->GetPixelFormat())
    Decoded.ConvertToPixelFormat(Bitmap->GetPixelFormat());
  Decoded.CopyRectTo(Bitmap, 0, 0, X, Y, std::min(Width, Decoded.GetWidth()),
                     std::min(Rows, Decoded.GetHeight()));
}

// A strip or tile placed from Decoded: what it did not cover is cleared and missing.
void PlacePiece(TTiffDecodeJob& Job, TIEBitmap& Decoded, Integer Column, Integer FirstRow, Integer Width,
                Integer Rows) {
  PlaceDecoded(Decoded, Job.Bitmap, Column, FirstRow, Width, Rows);
  const Integer DoneWidth = Decoded.IsEmpty() ? 0 : std::min(Width, Decoded.GetWidth());
  const Integer DoneRows = DoneWidth == 0 ? 0 : std::min(Rows, Decoded.GetHeight());
  if (DoneRows > 0) Job.RowsStored = true;
  TiffClearRows(Job, FirstRow, DoneRows, Column + DoneWidth, Width - DoneWidth);
  TiffClearRows(Job, FirstRow + DoneRows, Rows - DoneRows, Column, Width);
}

// A frame larger than the part of the page it stands for would cost far more than the page
// keeps (a few kilobytes claiming a huge frame took gigabytes and seconds): it is refused from
// its header, before anything is decoded. A frame whose header does not read is left to the
// decoder, which fails it the same way as before. Old-style JPEG holds the frame of the whole
// page; a thumbnail may not know its size.
bool PageFrameExceeds(TStream* Data, const TTIFFVars& Vars) {
  if (Vars.Width <= 0 || Vars.Height <= 0)
    return JpegFrameExceeds(Data, nullptr, TiffThumbnailMaxSize, TiffThumbnailMaxSize);
  return JpegFrameExceeds(Data, nullptr, Vars.Width, Vars.Height);
}

void ReportPiece(TIEIOProgress& Progress) {
  ++Progress.Counter;
  if (Progress.OnProgress)
    Progress.OnProgress(Progress.Sender, static_cast<Integer>(Progress.Counter * Progress.Factor2));
}

// The directory's strip S as old-style JPEG: the interchange header, from the second strip on
// the first segment of strip 0 (its scan header), then the strip's own bytes.
void BuildOldJpegStrip(const TIFFDirectory& Dir, const TTIFFVars& Vars, size_t S, TMemoryStream& Out) {
  TStream* Stream = Dir.Stream;
  AppendFrom(Stream, Dir.Base + static_cast<Cardinal>(Vars.JPEGInterchangeFormat),
             static_cast<Cardinal>(Vars.JPEGInterchangeFormatLength), Out);
  if (S > 0) {
    const Int64 First = Dir.Base + static_cast<Cardinal>(Vars.StripOffsets[0]);
    Byte Head[4] = {};
    Stream->SetPosition(First);
    if (First < Stream->GetSize() && Stream->Read(Head, 4) == 4)
      AppendFrom(Stream, First, 2 + (Head[2] << 8 | Head[3]), Out);
  }
  const Int64 Count = S < Vars.StripByteCounts.size() ? static_cast<Cardinal>(Vars.StripByteCounts[S]) : 0;
  AppendFrom(Stream, Dir.Base + static_cast<Cardinal>(Vars.StripOffsets[S]), Count, Out);
  Out.SetPosition(0);
}

// True when a strip gave a row.
bool ReadOldJpegStrips(const TIFFDirectory& Dir, TTIFFVars& Vars, TIEBitmap* Bitmap,
                       TIEIOProgress& Progress) {
  if (Vars.Width <= 0 || Vars.Height <= 0 ||
      !IEAllocateWithinLimits(Bitmap, Vars.Width, Vars.Height, ie24RGB)) {
    IESetAborting(Progress);
    return false;
  }
  // Rows a strip does not give stay cleared; the load is then partial.
  Bitmap->Fill(0);
  const Integer RowsPerStrip = TiffRowsPerStrip(Vars);
  const size_t Strips = Vars.StripOffsets.size();
  if (static_cast<Int64>(Strips) * RowsPerStrip < Vars.Height) IESetPartial(Progress);
  bool Stored = false;
  for (size_t S = 0; S < Strips && static_cast<Int64>(S) * RowsPerStrip < Vars.Height; ++S) {
    if (IEIsAborting(Progress)) break;
    TMemoryStream Data;
    BuildOldJpegStrip(Dir, Vars, S, Data);
    if (PageFrameExceeds(&Data, Vars)) {
      IESetAborting(Progress);
      break;
    }
    // A strip's own abort flag: a strip that gave more than half of its rows is kept whole.
    TIELocalProgress Local;
    if (Strips == 1) {
      Local.Progress.OnProgress = Progress.OnProgress;
      Local.Progress.Sender = Progress.Sender;
    }
    TIOParamsVals Params;
    TIEBitmap Decoded;
    const Integer Rows = JpegReadStream(&Data, nullptr, &Decoded, Params, Local.Progress, false, false, false,
                                        false, true, false, RowsPerStrip, false);
    if (Local.Aborting && Rows * 2 <= RowsPerStrip) IESetAborting(Progress);
    const Integer FirstRow = static_cast<Integer>(S) * RowsPerStrip;
    const Integer StripRows = std::min(RowsPerStrip, Vars.Height - FirstRow);
    PlaceDecoded(Decoded, Bitmap, 0, FirstRow, Vars.Width, std::min(Rows, StripRows));
    Stored = Stored || (!Decoded.IsEmpty() && Rows > 0);
    if (Rows < StripRows || Decoded.GetWidth() < Vars.Width) IESetPartial(Progress);
    if (Strips > 1 && Progress.OnProgress)
      Progress.OnProgress(Progress.Sender,
                          static_cast<Integer>(Round(static_cast<Double>(S) / Strips * 100)));
  }
  return Stored;
}

// One JPEG stream for the whole page, decoded straight into the picture; true when it gave a
// row.
bool ReadOldJpegStream(const TIFFDirectory& Dir, TTIFFVars& Vars, TIEBitmap* Bitmap,
                       TIEIOProgress& Progress) {
  const Cardinal Start = Vars.JPEGInterchangeFormat != 0 || Vars.StripOffsets.empty()
                             ? static_cast<Cardinal>(Vars.JPEGInterchangeFormat)
                             : static_cast<Cardinal>(Vars.StripOffsets[0]);
  TStream* Stream = Dir.Stream;
  const Int64 Position = Dir.Base + Start;
  if (Position >= Stream->GetSize()) {
    IESetAborting(Progress);
    return false;
  }
  Stream->SetPosition(Position);
  TMemoryStream Data;
  AppendFrom(Stream, Position, JpegStreamLength(Stream), Data);
  Data.SetPosition(0);
  if (PageFrameExceeds(&Data, Vars)) {
    IESetAborting(Progress);
    return false;
  }
  TIOParamsVals Params;
  return JpegReadStream(&Data, nullptr, Bitmap, Params, Progress, false, false, false, false, true, true, -1,
                        false) > 0;
}

}  // namespace

namespace {

struct TJpegPiece {
  bool Failed = false;
  bool Partial = false;
  // The stored RGB components came as they are: red and blue are still to be exchanged.
  bool RawRGB = false;
};

// A piece's own reports, as it decodes its bands of rows, handed on to the page's within the
// piece's share (where the page counts pieces, not rows); a stop asked of the page ends the piece
// at its next band, not after its last row (a tile of 5008 x 5008 took seconds).
struct TPieceRelay {
  TIEIOProgress& Page;
  TIELocalProgress& Piece;
  bool CountsPieces;
  Integer LastPercent = -1;
  void Report(TObject*, Integer Percent) {
    const auto Whole = static_cast<Integer>((Page.Counter + Percent / 100.0) * Page.Factor2);
    if (CountsPieces && Page.OnProgress && Whole != LastPercent) {
      LastPercent = Whole;
      Page.OnProgress(Page.Sender, Whole);
    }
    if (IEIsAborting(Page)) Piece.Aborting = true;
  }
};

// One JPEG stream of a strip, tile or plane into Decoded. A frame larger than FrameWidth x
// FrameRows, beyond the padding to whole MCUs, is refused before it is decoded. CountsPieces: the
// page's progress counts pieces, and the piece's bands report within its share.
TJpegPiece DecodeJpegPiece(TTiffDecodeJob& Job, const Byte* Data, Integer DataLength, Integer FrameWidth,
                           Integer FrameRows, bool NativePixelFormat, bool CountsPieces, TIEBitmap& Decoded) {
  TTIFFVars& Vars = Job.Vars;
  TIOParamsVals& IOParams = *Vars.IOParams;
  TMemoryStream Strip;
  Strip.Write(Data, DataLength);
  const bool HasTables = !Vars.JPEGTables.empty();
  TMemoryStream Tables;
  if (HasTables) Tables.Write(Vars.JPEGTables.data(), static_cast<Integer>(Vars.JPEGTables.size()));
  Strip.SetPosition(0);
  Tables.SetPosition(0);
  TJpegPiece Piece;
  // Stored RGB components are asked for as they are and put in the picture's order afterwards.
  // The codec refuses that for data it knows to be RGB, which it then converts itself: such a
  // strip is decoded a second time the plain way.
  Piece.RawRGB = HasTables && Vars.Photometric == PhotometricRGB && Vars.PlanarConfig != 2;
  const bool Refused = IEIsAborting(Job.Progress) ||
                       JpegFrameExceeds(&Strip, HasTables ? &Tables : nullptr, FrameWidth, FrameRows);
  Piece.Failed = Refused;
  for (Integer Attempt = 0; Attempt < 2 && !Refused; ++Attempt) {
    Strip.SetPosition(0);
    Tables.SetPosition(0);
    TIELocalProgress Local;
    TPieceRelay Relay{Job.Progress, Local, CountsPieces};
    Local.Progress.OnProgress = TIEProgressEvent(&Relay, &TPieceRelay::Report);
    TSavedPictureParams Saved(IOParams);
    try {
      JpegReadStream(&Strip, HasTables ? &Tables : nullptr, &Decoded, IOParams, Local.Progress, false,
                     Piece.RawRGB, false, true, false, true, -1, NativePixelFormat);
    } catch (const EIEJpegException&) {
      Local.Aborting = true;
    }
    Piece.Failed = Local.Aborting;
    Piece.Partial = Local.Partial;
    if (!Piece.Failed || !Piece.RawRGB) break;
    Piece.RawRGB = false;
  }
  return Piece;
}

// The frame rows a strip or tile may hold: a strip's full RowsPerStrip, even where the page ends
// first, or the whole tile.
Integer FrameRowsOf(const TTIFFVars& Vars, Integer Rows) {
  const bool Tiled = Vars.TileWidth > 0 || Vars.TileLength > 0;
  return Tiled ? Rows : TiffRowsPerStrip(Vars);
}

}  // namespace

void TiffDecodeJpegStrip(TTiffDecodeJob& Job, Integer FirstRow, Integer Rows, Integer Width, const Byte* Data,
                         Integer DataLength, Integer Column) {
  TIEBitmap Decoded(Width, Rows, ie24RGB);
  const TJpegPiece Piece = DecodeJpegPiece(Job, Data, DataLength, Width, FrameRowsOf(Job.Vars, Rows),
                                           Job.Vars.IOParams->NativePixelFormat, true, Decoded);
  // A piece a stop cut short is not told as done.
  if (Job.Pieces != 1 && !IEIsAborting(Job.Progress)) ReportPiece(Job.Progress);
  if (Piece.Failed) IESetAborting(Job.Progress);
  if (IEIsAborting(Job.Progress)) {
    TiffClearRows(Job, FirstRow, Rows, Column, Width);
    return;
  }
  if (Piece.Partial) IESetPartial(Job.Progress);
  if (Piece.RawRGB && Decoded.GetPixelFormat() == ie24RGB)
    for (Integer Y = 0; Y < Decoded.GetHeight(); ++Y)
      IESwapRedBlue(static_cast<Byte*>(Decoded.GetScanline(Y)), Decoded.GetWidth());
  PlacePiece(Job, Decoded, Column, FirstRow, Width, Rows);
}

bool TiffDecodeJpegPlanes(TTiffDecodeJob& Job, Integer Rows, Integer Width, std::vector<TTiffPiece>& Planes,
                          std::vector<std::unique_ptr<TIEBitmap>>& Decoded) {
  TTIFFVars& Vars = Job.Vars;
  Decoded.clear();
  bool Failed = false;
  for (Integer P = 0; P < Vars.SamplesPerPixel && !Failed; ++P) {
    TIEBitmap& Plane = *Decoded.emplace_back(std::make_unique<TIEBitmap>());
    const TTiffPlaneSize Size = TiffPlaneSize(Vars, P, Width, FrameRowsOf(Vars, Rows));
    const TJpegPiece Piece = DecodeJpegPiece(Job, Planes[P].data(), static_cast<Integer>(Planes[P].size()),
                                             Size.Width, Size.Rows, true, false, Plane);
    Failed = Piece.Failed;
    if (Piece.Partial) IESetPartial(Job.Progress);
    // A plane holds one sample a pixel; one that comes in colour is taken as its grey.
    if (!Failed && !Plane.IsEmpty() && Plane.GetPixelFormat() != ie8g) Plane.ConvertToPixelFormat(ie8g);
  }
  // The planar rows count the load's progress.
  if (Failed) IESetAborting(Job.Progress);
  return !IEIsAborting(Job.Progress);
}

bool TiffReadOldJpeg(const TIFFDirectory& Dir, TTIFFVars& Vars, TIEBitmap* Bitmap, TIEIOProgress& Progress) {
  if (!Vars.StripByteCounts.empty() && !Vars.StripOffsets.empty())
    return ReadOldJpegStrips(Dir, Vars, Bitmap, Progress);
  return ReadOldJpegStream(Dir, Vars, Bitmap, Progress);
}
