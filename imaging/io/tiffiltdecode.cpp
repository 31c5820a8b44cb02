// The strips and tiles of a TIFF page: each located through its offset and byte count, cut to
// what the stream holds, read once (or read in place from memory) and handed to the strip
// decoder.
#include <algorithm>
#include <climits>
#include <limits>

#include "imaging/core/iebitmap.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/tiffiltdecode.h"
#include "platform/system/Streams.h"

namespace {

// Where a strip or tile lies in the stream and how many of its bytes the stream holds. Cut: the
// piece claims bytes the stream does not hold (the file ends inside the pixel data).
struct TPieceSpan {
  Int64 Position = 0;
  Integer Length = 0;
  bool Cut = false;
};

// Offsets[Index] from the directory's base; a missing or zero byte count reaches to the end of
// the stream, MinLength (the rows an uncompressed strip must hold) widens a short one.
TPieceSpan LocatePiece(const TTiffDecodeJob& Job, const std::vector<Integer>& Offsets,
                       const std::vector<Integer>& ByteCounts, size_t Index, Int64 MinLength) {
  TPieceSpan Span;
  const Int64 StreamSize = Job.Dir.Stream->GetSize();
  Span.Position = Job.Dir.Base + static_cast<Cardinal>(Offsets[Index]);
  const Int64 Available = StreamSize - Span.Position;
  Int64 Length = Index < ByteCounts.size() ? static_cast<Cardinal>(ByteCounts[Index]) : 0;
  Length = std::max(Length, MinLength);
  Span.Cut = Available <= 0 || Length > Available;
  if (Available <= 0) return Span;
  if (Length == 0) Length = Available;
  Span.Length = static_cast<Integer>(std::min({Length, Available, static_cast<Int64>(INT_MAX)}));
  return Span;
}

// Pieces First.. (Count of them, of RowsPerPiece rows but the last) are what the page reads.
// When one is cut the load is partial (the rows it cannot give are cleared as they are met).
// PlainLength: the bytes an uncompressed piece of so many rows must hold whatever its byte
// count says (0 for compressed data). True when the file was cut.
template <typename TPlainLength>
bool MarkCutFile(TTiffDecodeJob& Job, const std::vector<Integer>& Offsets,
                 const std::vector<Integer>& ByteCounts, size_t First, size_t Count, Integer RowsPerPiece,
                 TPlainLength PlainLength) {
  for (size_t N = 0; N < Count && First + N < Offsets.size(); ++N) {
    const Int64 Rows = std::min<Int64>(RowsPerPiece, Job.Vars.Height - static_cast<Int64>(N) * RowsPerPiece);
    if (LocatePiece(Job, Offsets, ByteCounts, First + N, PlainLength(static_cast<Integer>(Rows))).Cut) {
      IESetPartial(Job.Progress);
      return true;
    }
  }
  return false;
}

Int64 NoPlainLength(Integer) {
  return 0;
}

// Strips or tiles of Size rows needed for Height rows.
size_t PiecesFor(Integer Height, Integer Size) {
  return static_cast<size_t>((static_cast<Int64>(Height) + Size - 1) / Size);
}

TTiffPiece ReadPiece(const TTiffDecodeJob& Job, const TPieceSpan& Span) {
  TTiffPiece Data;
  if (Span.Length == 0) return Data;
  Job.Dir.Stream->SetPosition(Span.Position);
  // A page of one large strip is mostly this read: the listener hears of it at the page's percent,
  // counted in rows, or in pieces where JPEG pieces are decoded whole.
  TIEIOProgress& Progress = Job.Progress;
  const Double Factor = Job.Vars.Compression == TiffCompressionJpeg ? Progress.Factor2 : Progress.Factor;
  IEReadReporting(Job.Dir.Stream, Data, Span.Length, Progress,
                  static_cast<Integer>(Progress.Counter * Factor));
  return Data;
}

// A strip or tile's bytes: read where they lie when the stream is memory, else a copy.
struct TPieceBytes {
  TTiffPiece Copy;
  const Byte* Data = nullptr;
  Integer Length = 0;
};

TPieceBytes PieceBytes(const TTiffDecodeJob& Job, const TPieceSpan& Span) {
  TPieceBytes Piece;
  const auto* Memory = dynamic_cast<const TCustomMemoryStream*>(Job.Dir.Stream);
  if (Memory && Memory->GetMemory()) {
    Piece.Data = static_cast<const Byte*>(Memory->GetMemory()) + Span.Position;
    Piece.Length = Span.Length;
  } else {
    Piece.Copy = ReadPiece(Job, Span);
    Piece.Data = Piece.Copy.data();
    Piece.Length = static_cast<Integer>(Piece.Copy.size());
  }
  return Piece;
}

void StartProgress(TTiffDecodeJob& Job, Integer Height, Integer Pieces) {
  IEStartProgress(Job.Progress, Height);
  Job.Progress.Factor2 = Pieces > 0 ? 100.0 / Pieces : 0.0;
  Job.Pieces = Pieces;
}

// A page of one uncompressed strip of 8-bit samples is read a row at a time rather than whole.
void ReadRowByRow(TTiffDecodeJob& Job, const TPieceSpan& Span) {
  const TTIFFVars& Vars = Job.Vars;
  const Integer RowLength = TiffRowLength(Vars, Vars.Width, false);
  Integer R = 0;
  // Rows of no length are none the page can use: all of them are missing, as in a page of more
  // strips, rather than left as the picture's memory held them.
  if (RowLength > 0) {
    std::vector<Byte> Row(static_cast<size_t>(RowLength));
    TStream* Stream = Job.Dir.Stream;
    Stream->SetPosition(Span.Position);
    for (; R < Vars.Height && !IEIsAborting(Job.Progress); ++R) {
      if (Stream->Read(Row.data(), RowLength) != RowLength) break;
      TiffDecodeStrip(Job, R, 1, Vars.Width, Row.data(), RowLength, 0);
    }
  }
  // Rows past the file's end or after an abort.
  TiffClearRows(Job, R, Vars.Height - R, 0, Vars.Width);
}

void ReadChunkyStrips(TTiffDecodeJob& Job, Integer RowsPerStrip) {
  TTIFFVars& Vars = Job.Vars;
  const bool Uncompressed = Vars.Compression == TiffCompressionNone;
  const Integer PlainRowLength = Uncompressed ? TiffRowLength(Vars, Vars.Width, false) : 0;
  const auto PlainLength = [&](Integer Rows) {
    return static_cast<Int64>(PlainRowLength) * TiffSampleRows(Vars, Rows);
  };
  const Int64 MinLength = PlainLength(RowsPerStrip);
  MarkCutFile(Job, Vars.StripOffsets, Vars.StripByteCounts, 0, PiecesFor(Vars.Height, RowsPerStrip),
              RowsPerStrip, PlainLength);
  Integer FirstRow = 0;
  for (size_t S = 0; S < Vars.StripOffsets.size() && FirstRow < Vars.Height && !IEIsAborting(Job.Progress);
       ++S) {
    const TPieceSpan Span = LocatePiece(Job, Vars.StripOffsets, Vars.StripByteCounts, S, MinLength);
    const Integer Rows = std::min(RowsPerStrip, Vars.Height - FirstRow);
    if (Span.Length == 0) {
      TiffClearRows(Job, FirstRow, Rows, 0, Vars.Width);
    } else if (Uncompressed && RowsPerStrip == Vars.Height && Vars.BitsPerSample == 8 &&
               TiffRowsPerSampleRow(Vars) == 1) {
      ReadRowByRow(Job, Span);
    } else {
      const TPieceBytes Piece = PieceBytes(Job, Span);
      TiffDecodeStrip(Job, FirstRow, Rows, Vars.Width, Piece.Data, Piece.Length, 0);
    }
    FirstRow += Rows;
  }
  // Rows no strip offset reaches, or after an abort.
  TiffClearRows(Job, FirstRow, Vars.Height - FirstRow, 0, Vars.Width);
}

// The bytes plane P of an uncompressed planar strip of Rows rows must hold.
Int64 PlanarPlainLength(const TTIFFVars& Vars, Integer P, Integer Rows) {
  if (Vars.Compression != TiffCompressionNone) return 0;
  const TTiffPlaneSize Size = TiffPlaneSize(Vars, P, Vars.Width, Rows);
  return static_cast<Int64>(TiffRowLength(Vars, Size.Width, true)) * Size.Rows;
}

// The pieces of one strip or tile of a planar page: piece Index of each plane, PerPlane pieces
// apart. A plane whose piece is missing, or lies past the file's end, is empty.
std::vector<TTiffPiece> ReadPlanes(const TTiffDecodeJob& Job, const std::vector<Integer>& Offsets,
                                   const std::vector<Integer>& ByteCounts, size_t PerPlane, size_t Index,
                                   Integer Rows) {
  std::vector<TTiffPiece> Planes;
  for (Integer P = 0; P < Job.Vars.SamplesPerPixel; ++P) {
    const size_t At = P * PerPlane + Index;
    Planes.push_back(At < Offsets.size() ? ReadPiece(Job, LocatePiece(Job, Offsets, ByteCounts, At,
                                                                      PlanarPlainLength(Job.Vars, P, Rows)))
                                         : TTiffPiece());
  }
  return Planes;
}

// Planar configuration 2: strip S of plane P is strip P x n + S, n the strips of one plane.
void ReadPlanarStrips(TTiffDecodeJob& Job, Integer RowsPerStrip) {
  TTIFFVars& Vars = Job.Vars;
  const Integer Samples = Vars.SamplesPerPixel;
  // Before any row: the page is refused, no picture handed back.
  if (Samples > TiffMaxPlanes) {
    IESetAborting(Job.Progress);
    return;
  }
  const size_t PerPlane = Vars.StripOffsets.size() / static_cast<size_t>(Samples);
  const size_t Needed = std::min(PerPlane, PiecesFor(Vars.Height, RowsPerStrip));
  for (Integer P = 0; P < Samples; ++P)
    if (MarkCutFile(Job, Vars.StripOffsets, Vars.StripByteCounts, P * PerPlane, Needed, RowsPerStrip,
                    [&](Integer Rows) { return PlanarPlainLength(Vars, P, Rows); }))
      break;
  Integer FirstRow = 0;
  for (size_t S = 0; S < PerPlane && FirstRow < Vars.Height && !IEIsAborting(Job.Progress); ++S) {
    // Every strip but the last holds RowsPerStrip rows, whatever the page keeps of them.
    std::vector<TTiffPiece> Planes =
        ReadPlanes(Job, Vars.StripOffsets, Vars.StripByteCounts, PerPlane, S, RowsPerStrip);
    const Integer Rows = std::min(RowsPerStrip, Vars.Height - FirstRow);
    TiffDecodePlanarStrip(Job, FirstRow, Rows, Vars.Width, Planes, 0);
    FirstRow += Rows;
  }
  TiffClearRows(Job, FirstRow, Vars.Height - FirstRow, 0, Vars.Width);
}

bool TileFormatPlaceable(TIEPixelFormat Format) {
  return Format == ie24RGB || Format == ie1g || Format == ie8g || Format == ie8p || Format == ie16g;
}

}  // namespace

Integer TiffRowsPerStrip(const TTIFFVars& Vars) {
  return Vars.RowsPerStrip > 0 ? std::min(Vars.RowsPerStrip, Vars.Height) : Vars.Height;
}

bool TiffReadStrips(const TIFFDirectory& Dir, TTIFFVars& Vars, TIEBitmap* Bitmap, TIEIOProgress& Progress) {
  if (Vars.Width <= 0 || Vars.Height <= 0) {
    IESetAborting(Progress);
    return false;
  }
  TTiffDecodeJob Job{Dir, Vars, Bitmap, Progress};
  StartProgress(Job, Vars.Height, static_cast<Integer>(Vars.StripOffsets.size()));
  const Integer RowsPerStrip = TiffRowsPerStrip(Vars);
  // A single sample has the same layout in both configurations.
  if (Vars.PlanarConfig == 1 || (Vars.PlanarConfig == 2 && Vars.SamplesPerPixel == 1))
    ReadChunkyStrips(Job, RowsPerStrip);
  else if (Vars.PlanarConfig == 2)
    ReadPlanarStrips(Job, RowsPerStrip);
  else
    TiffClearRows(Job, 0, Vars.Height, 0, Vars.Width);  // a layout no strip can be read in
  return TiffFinishPage(Job);
}

bool TiffReadTiles(const TIFFDirectory& Dir, TTIFFVars& Vars, TIEBitmap* Bitmap, TIEIOProgress& Progress) {
  // Pages no tile of which can be placed: nothing is decoded.
  const bool Planar = Vars.PlanarConfig == 2 && Vars.SamplesPerPixel > 1;
  if ((Vars.PlanarConfig != 1 && Vars.PlanarConfig != 2) ||
      (Planar && Vars.SamplesPerPixel > TiffMaxPlanes) || Vars.TileWidth <= 0 || Vars.TileLength <= 0 ||
      Vars.Width <= 0 || Vars.Height <= 0 || !TileFormatPlaceable(Bitmap->GetPixelFormat())) {
    IESetAborting(Progress);
    return false;
  }
  TTiffDecodeJob Job{Dir, Vars, Bitmap, Progress};
  const Integer WantedTile = Vars.IOParams ? Vars.IOParams->TiffTileIndex : -1;
  // Each tile across the page counts its rows: the page's rows are counted once per tile column.
  const auto Across = static_cast<Integer>(PiecesFor(Vars.Width, Vars.TileWidth));
  StartProgress(Job,
                WantedTile < 0 ? static_cast<Integer>(std::min<Int64>(Int64{Vars.Height} * Across,
                                                                      std::numeric_limits<Integer>::max()))
                               : std::min(Vars.Height, Vars.TileLength),
                static_cast<Integer>(Vars.TileOffsets.size()));
  // Tiles at the right and bottom edges reach past the page: the strip decoder keeps only the
  // part inside it. The picture is not widened by a tile for them, which would cost a whole tile
  // row and column in the picture's format, however small the page. The tiles of a planar page
  // come plane after plane, as many for each.
  const size_t PerPlane =
      Planar ? Vars.TileOffsets.size() / static_cast<size_t>(Vars.SamplesPerPixel) : Vars.TileOffsets.size();
  const size_t First = WantedTile < 0 ? 0 : static_cast<size_t>(WantedTile);
  const size_t Count =
      WantedTile < 0 ? PiecesFor(Vars.Width, Vars.TileWidth) * PiecesFor(Vars.Height, Vars.TileLength) : 1;
  for (Integer P = 0; P < (Planar ? Vars.SamplesPerPixel : 1); ++P)
    if (MarkCutFile(Job, Vars.TileOffsets, Vars.TileByteCounts, P * PerPlane + First, Count, Vars.TileLength,
                    NoPlainLength))
      break;
  Integer X = 0, Y = 0;
  const auto NextTile = [&] {
    X += Vars.TileWidth;
    if (X >= Vars.Width) {
      X = 0;
      Y += Vars.TileLength;
    }
  };
  size_t I = First;
  bool Done = false;
  for (; I < PerPlane && Y < Vars.Height && !Done && !IEIsAborting(Progress); ++I) {
    if (Planar) {
      std::vector<TTiffPiece> Planes =
          ReadPlanes(Job, Vars.TileOffsets, Vars.TileByteCounts, PerPlane, I, Vars.TileLength);
      TiffDecodePlanarStrip(Job, Y, Vars.TileLength, Vars.TileWidth, Planes, X);
    } else if (const TPieceSpan Span = LocatePiece(Job, Vars.TileOffsets, Vars.TileByteCounts, I, 0);
               Span.Length > 0) {
      const TPieceBytes Piece = PieceBytes(Job, Span);
      TiffDecodeStrip(Job, Y, Vars.TileLength, Vars.TileWidth, Piece.Data, Piece.Length, X);
    } else {
      // A tile past the end of a cut file has nothing to decode.
      TiffClearRows(Job, Y, Vars.TileLength, X, Vars.TileWidth);
    }
    NextTile();
    Done = WantedTile >= 0;
  }
  // Tiles no tile offset reaches, or after an abort.
  for (; !Done && Y < Vars.Height; NextTile()) {
    TiffClearRows(Job, Y, Vars.TileLength, X, Vars.TileWidth);
    Done = WantedTile >= 0;
  }
  return TiffFinishPage(Job);
}
