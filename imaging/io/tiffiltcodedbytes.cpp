// The coded bytes a page hands its decoders, measured against the file before anything is
// decoded. Strips or tiles may name any bytes of the file, the same ones too: thousands of strips
// naming one stream decode it thousands of times, so a small file could make a load take minutes
// (a stream of costly JPEG scans) or inflate gigabytes (a deflate strip read to its checksum).
#include <algorithm>
#include <vector>

#include "imaging/io/tiffiltdecode.h"
#include "platform/system/Streams.h"

namespace {

struct TPieceList {
  const std::vector<Integer>& Offsets;
  const std::vector<Integer>& ByteCounts;
  size_t First = 0;
  size_t Count = 0;
};

size_t PiecesAcross(Int64 Length, Integer Size) {
  return Size > 0 ? static_cast<size_t>((std::max<Int64>(Length, 0) + Size - 1) / Size) : 0;
}

// The pieces the page decodes, as the strip and tile readers walk them.
TPieceList PagePieces(const TTIFFVars& Vars, bool OldJpeg) {
  const bool Tiled = !OldJpeg && (Vars.TileWidth > 0 || Vars.TileLength > 0);
  // Some writers put the tiles of a tiled page under the strip tags.
  const bool TilesAsStrips = Tiled && Vars.TileOffsets.empty();
  const auto& Offsets = Tiled && !TilesAsStrips ? Vars.TileOffsets : Vars.StripOffsets;
  const auto& ByteCounts = Tiled && !TilesAsStrips ? Vars.TileByteCounts : Vars.StripByteCounts;
  TPieceList List{Offsets, ByteCounts};
  if (Tiled) {
    const Integer Wanted = Vars.IOParams ? Vars.IOParams->TiffTileIndex : -1;
    List.First = Wanted < 0 ? 0 : static_cast<size_t>(Wanted);
    List.Count = Wanted < 0
                     ? PiecesAcross(Vars.Width, Vars.TileWidth) * PiecesAcross(Vars.Height, Vars.TileLength)
                     : 1;
  } else {
    // The strips of every plane of a planar page; those of a chunky one that the page's rows reach.
    const bool Planar = Vars.PlanarConfig == 2 && Vars.SamplesPerPixel > 1;
    List.Count = Planar ? Offsets.size() : PiecesAcross(Vars.Height, TiffRowsPerStrip(Vars));
  }
  List.First = std::min(List.First, Offsets.size());
  List.Count = std::min(List.Count, Offsets.size() - List.First);
  return List;
}

}  // namespace

bool TiffCodedBytesWithinFile(const TIFFDirectory& Dir, const TTIFFVars& Vars, bool OldJpeg) {
  // Uncompressed rows cost what the picture keeps, wherever they lie.
  if (Vars.Compression == TiffCompressionNone && !OldJpeg) return true;
  // Old-style JPEG without strip byte counts is one stream for the whole page.
  if (OldJpeg && (Vars.StripByteCounts.empty() || Vars.StripOffsets.empty())) return true;
  const Int64 FileSize = Dir.Stream->GetSize();
  const TPieceList List = PagePieces(Vars, OldJpeg);
  // A piece without a byte count reaches to the next piece's start, or to the end of the file.
  std::vector<Int64> Starts;
  Starts.reserve(List.Count);
  for (size_t I = List.First; I < List.First + List.Count; ++I)
    Starts.push_back(Dir.Base + static_cast<Cardinal>(List.Offsets[I]));
  std::sort(Starts.begin(), Starts.end());
  // Old-style JPEG strips each take the interchange header with them.
  const Int64 PerPiece = OldJpeg ? static_cast<Cardinal>(Vars.JPEGInterchangeFormatLength) : 0;
  const Int64 Allowed = TiffCodedBytesPerFileByte * FileSize + TiffCodedBytesFixed;
  Int64 Charged = 0;
  for (size_t I = List.First; I < List.First + List.Count; ++I) {
    const Int64 Start = Dir.Base + static_cast<Cardinal>(List.Offsets[I]);
    if (Start >= FileSize) continue;
    Int64 Length = I < List.ByteCounts.size() ? static_cast<Cardinal>(List.ByteCounts[I]) : 0;
    if (Length == 0) {
      const auto Next = std::upper_bound(Starts.begin(), Starts.end(), Start);
      Length = (Next == Starts.end() ? FileSize : *Next) - Start;
    }
    Charged += std::min(Length, FileSize - Start) + std::min(PerPiece, FileSize);
    if (Charged > Allowed) return false;
  }
  return true;
}
