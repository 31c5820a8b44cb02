#include "imaging/formats/iejpeg2000header.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "imaging/io/iereadlimits.h"
#include "platform/system/Streams.h"

namespace {

// Boxes looked at in a JP2 file and in its header box.
constexpr Integer MaxBoxes = 64;
constexpr Cardinal BoxHeader = 0x6A703268;       // "jp2h"
constexpr Cardinal BoxImageHeader = 0x69686472;  // "ihdr"
constexpr Cardinal BoxPalette = 0x70636C72;      // "pclr"
constexpr Cardinal BoxMapping = 0x636D6170;      // "cmap"
constexpr Cardinal BoxChannels = 0x63646566;     // "cdef"
constexpr Cardinal BoxColour = 0x636F6C72;       // "colr"
constexpr Cardinal BoxCodeStream = 0x6A703263;   // "jp2c"
// Markers of the code stream looked at after the size marker.
constexpr Cardinal MarkerCod = 0xFF52;
constexpr Cardinal MarkerCoc = 0xFF53;
constexpr Cardinal MarkerPoc = 0xFF5F;
constexpr Cardinal MarkerMct = 0xFF74;
constexpr Cardinal MarkerMcc = 0xFF75;
constexpr Cardinal MarkerMco = 0xFF77;
constexpr Cardinal MarkerSot = 0xFF90;
constexpr Cardinal MarkerSod = 0xFF93;
constexpr Cardinal MarkerEoc = 0xFFD9;
constexpr Integer SotBytes = 12;  // SOT with its length, tile index, tile-part length and counts
// SOC, SIZ and the fixed part of the size marker: length, capabilities, eight sizes, Csiz.
constexpr Integer SizFixedBytes = 4 + 2 + 2 + 8 * 4 + 2;
constexpr Integer MaxComponents = 16384;
// Progression orders from resolution-position-component-layer on step through positions.
constexpr Byte FirstPositionOrder = 2;

Cardinal BE(const Byte* P, Integer Size) {
  Cardinal V = 0;
  for (Integer B = 0; B < Size; ++B) V = (V << 8) | P[B];
  return V;
}

bool ReadAt(TStream* Stream, Int64 Position, Byte* Buffer, Integer Count) {
  Stream->SetPosition(Position);
  return Stream->Read(Buffer, Count) == Count;
}

// The boxes from Start to End, each handed to Visit (type, payload start, payload end) until it
// returns true; false when none did or the boxes are broken.
template <typename TVisit>
bool WalkBoxes(TStream* Stream, Int64 Start, Int64 End, TVisit Visit) {
  for (Integer Count = 0; Count < MaxBoxes && Start + 8 <= End; ++Count) {
    Byte Box[16];
    if (!ReadAt(Stream, Start, Box, 8)) return false;
    Int64 Length = BE(Box, 4);
    Int64 Payload = Start + 8;
    if (Length == 1) {
      if (!ReadAt(Stream, Payload, Box + 8, 8)) return false;
      Length = (static_cast<Int64>(BE(Box + 8, 4)) << 32) | BE(Box + 12, 4);
      Payload += 8;
    } else if (Length == 0) {
      Length = End - Start;
    }
    if (Length < Payload - Start || Length > End - Start) return false;
    if (Visit(BE(Box + 4, 4), Payload, Start + Length)) return true;
    Start += Length;
  }
  return false;
}

Int64 CeilDiv(Int64 A, Int64 B) {
  return (A + B - 1) / B;
}

// The size marker where the code stream starts.
bool ReadSiz(TStream* Stream, Int64 Start, TJpeg2000Header& H) {
  Byte F[SizFixedBytes];
  if (!ReadAt(Stream, Start, F, SizFixedBytes) || BE(F, 2) != 0xFF4F || BE(F + 2, 2) != 0xFF51) return false;
  const Cardinal Length = BE(F + 4, 2);
  const Int64 X1 = BE(F + 8, 4), Y1 = BE(F + 12, 4), X0 = BE(F + 16, 4), Y0 = BE(F + 20, 4);
  const Int64 TileWidth = BE(F + 24, 4), TileHeight = BE(F + 28, 4);
  const Int64 TileX0 = BE(F + 32, 4), TileY0 = BE(F + 36, 4);
  const Integer Components = static_cast<Integer>(BE(F + 40, 2));
  if (X1 <= X0 || Y1 <= Y0 || TileWidth == 0 || TileHeight == 0 || TileX0 > X0 || TileY0 > Y0 ||
      TileX0 + TileWidth <= X0 || TileY0 + TileHeight <= Y0 || Components < 1 || Components > MaxComponents ||
      Length != 38u + 3u * static_cast<Cardinal>(Components))
    return false;
  std::vector<Byte> Sampling(static_cast<size_t>(Components) * 3);
  if (Stream->Read(Sampling.data(), static_cast<Integer>(Sampling.size())) !=
      static_cast<Integer>(Sampling.size()))
    return false;
  H.Width = X1 - X0;
  H.Height = Y1 - Y0;
  H.X0 = X0;
  H.Y0 = Y0;
  H.TileX0 = TileX0;
  H.TileY0 = TileY0;
  H.TileWidth = TileWidth;
  H.TileHeight = TileHeight;
  H.TileColumns = CeilDiv(X1 - TileX0, TileWidth);
  H.TileRows = CeilDiv(Y1 - TileY0, TileHeight);
  H.Tiles = Jpeg2000Saturated(TJpeg2000Wide{H.TileColumns} * H.TileRows);
  H.Components = Components;
  TJpeg2000Wide Samples = 0, Largest = 0;
  for (Integer C = 0; C < Components; ++C) {
    const Byte Dx = Sampling[C * 3 + 1], Dy = Sampling[C * 3 + 2];
    if (Dx == 0 || Dy == 0) return false;
    H.OneBitComponent = H.OneBitComponent || (Sampling[C * 3] & 0x7F) == 0;
    const TJpeg2000Wide Count =
        TJpeg2000Wide{CeilDiv(X1, Dx) - CeilDiv(X0, Dx)} * (CeilDiv(Y1, Dy) - CeilDiv(Y0, Dy));
    H.Sampling.push_back({Dx, Dy});
    H.ComponentSamples.push_back(Jpeg2000Saturated(Count));
    Samples += Count;
    Largest = std::max(Largest, Count);
  }
  H.Samples = Jpeg2000Saturated(Samples + H.PaletteChannels * Largest);
  return true;
}

// One coding style, SPcod or SPcoc (levels, code-block width and height, code-block style,
// transform, then with Precincts a precinct size for each resolution), taken into C. False when
// it breaks the standard's limits or the segment ends inside it.
bool ReadCodingStyle(const std::vector<Byte>& Segment, size_t At, bool Precincts, TJpeg2000Coding& C) {
  if (Segment.size() < At + 5) return false;
  const Integer Levels = Segment[At], Width = Segment[At + 1] + 2, Height = Segment[At + 2] + 2;
  if (Levels >= Jpeg2000MaxResolutions || Width > 10 || Height > 10 || Width + Height > 12) return false;
  C.Levels = std::max(C.Levels, Levels);
  C.CodeBlockWidth = std::min(C.CodeBlockWidth, Width);
  C.CodeBlockHeight = std::min(C.CodeBlockHeight, Height);
  if (Precincts && Segment.size() < At + 5 + Levels + 1) return false;
  for (Integer R = 0; R <= Levels; ++R) {
    const Byte Sizes = Precincts ? Segment[At + 5 + R] : 0xFF;
    C.PrecinctWidth[R] = std::min<Byte>(C.PrecinctWidth[R], Sizes & 15);
    C.PrecinctHeight[R] = std::min<Byte>(C.PrecinctHeight[R], Sizes >> 4);
    C.PositionStepWidth = std::min(C.PositionStepWidth, (Sizes & 15) + Levels - R);
    C.PositionStepHeight = std::min(C.PositionStepHeight, (Sizes >> 4) + Levels - R);
  }
  return true;
}

// The marker segments from Position on up to the marker Stop (SOT after the main header, SOD
// after a tile-part header), where Position is left; coding styles and component transforms
// are taken into C, and the progression changes counted in Changes. False when a segment's
// length leaves the data or Stop is not reached.
bool ReadSegments(TStream* Stream, Int64& Position, Int64 End, Cardinal Stop, Integer Components,
                  TJpeg2000Coding& C, Int64& Changes) {
  for (;;) {
    Byte Head[4];
    if (Position > End - 2 || !ReadAt(Stream, Position, Head, 2)) return false;
    const Cardinal Marker = BE(Head, 2);
    if (Marker == Stop) return true;
    if (Position > End - 4 || !ReadAt(Stream, Position + 2, Head + 2, 2)) return false;
    const Integer Length = static_cast<Integer>(BE(Head + 2, 2));
    if (Marker < 0xFF00 || Length < 2 || Length > End - Position - 2) return false;
    if (Marker == MarkerCod || Marker == MarkerCoc || Marker == MarkerPoc) {
      std::vector<Byte> Segment(static_cast<size_t>(Length) - 2);
      if (!ReadAt(Stream, Position + 4, Segment.data(), Length - 2)) return false;
      if (Marker == MarkerPoc) {
        // Each change: first resolution and component, last layer, resolution and component,
        // and the progression order last.
        const size_t ChangeBytes = Components < 257 ? 7 : 9;
        for (size_t At = ChangeBytes; At <= Segment.size(); At += ChangeBytes, ++Changes)
          C.PositionOrder = C.PositionOrder || Segment[At - 1] >= FirstPositionOrder;
        Position += 2 + Length;
        continue;
      }
      // COD: style, progression, layers, transform, then the coding style. COC: component,
      // style, then the coding style.
      const size_t Index = Components < 257 ? 1 : 2;
      const bool Cod = Marker == MarkerCod;
      if (Segment.size() < (Cod ? 5 : Index + 1)) return false;
      if (Cod) {
        const Integer Layers = static_cast<Integer>(BE(Segment.data() + 2, 2));
        if (Layers == 0) return false;
        C.Layers = std::max(C.Layers, Layers);
        C.Transforms = C.Transforms || Segment[4] != 0;
        C.PositionOrder = C.PositionOrder || Segment[1] >= FirstPositionOrder;
      } else if (BE(Segment.data(), static_cast<Integer>(Index)) >= static_cast<Cardinal>(Components)) {
        return false;
      }
      const Byte Style = Segment[Cod ? 0 : Index];
      if (!ReadCodingStyle(Segment, Cod ? 5 : Index + 1, Style & 1, C)) return false;
    } else if (Marker == MarkerMct || Marker == MarkerMcc || Marker == MarkerMco) {
      C.Transforms = true;
    }
    Position += 2 + Length;
  }
}

// The main header's segments after the size marker, then every tile-part header, each found
// from the one before by its length. A tile-part that runs past the data ends the walk: the
// decoder cannot read further either.
bool ReadCoding(TStream* Stream, Int64 Position, Int64 End, TJpeg2000Header& H) {
  Int64 MainChanges = 0;
  if (!ReadSegments(Stream, Position, End, MarkerSot, H.Components, H.Coding, MainChanges)) return false;
  H.ProgressionChanges = MainChanges;
  // Each tile's bytes and progression changes; the tile count is within the tile index's 16 bits
  // when this is asked.
  const size_t Tiles = static_cast<size_t>(std::min<Int64>(H.Tiles, 65536));
  std::vector<Int64> TileBytes(Tiles), TileChanges(Tiles, MainChanges);
  std::vector<bool> Named(Tiles);
  const auto Count = [&](Cardinal Tile, Int64 Bytes, Int64 Changes) {
    if (Tile >= Tiles) return;
    if (!Named[Tile]) ++H.TilesWithParts;
    Named[Tile] = true;
    H.LargestTileBytes = std::max(H.LargestTileBytes, TileBytes[Tile] += Bytes);
    H.ProgressionChanges = std::max(H.ProgressionChanges, TileChanges[Tile] += Changes);
  };
  while (Position <= End - 2) {
    Byte Sot[SotBytes];
    if (!ReadAt(Stream, Position, Sot, 2)) return false;
    if (BE(Sot, 2) == MarkerEoc) return true;
    if (BE(Sot, 2) != MarkerSot) return false;
    // Data that ends inside a start of tile is damage the decode meets as a tile it cannot read.
    if (Position > End - SotBytes) return true;
    if (!ReadAt(Stream, Position, Sot, SotBytes) || BE(Sot + 2, 2) != SotBytes - 2) return false;
    const Cardinal Tile = BE(Sot + 4, 2);
    const Int64 PartBytes = BE(Sot + 6, 4);
    Int64 Header = Position + SotBytes, Changes = 0;
    if (!ReadSegments(Stream, Header, End, MarkerSod, H.Components, H.Coding, Changes)) return false;
    if (PartBytes == 0) {  // the last tile-part, up to the end of the code stream
      Count(Tile, H.CodeStreamBytes < 0 ? 0 : End - Position, Changes);
      return true;
    }
    if (PartBytes < Header + 2 - Position) return false;
    Count(Tile, std::min(PartBytes, End - Position), Changes);
    Position += PartBytes;
  }
  return true;
}

// The JP2 header box's image size, colour space, palette and channel boxes, and the code stream
// box.
bool ReadBoxes(TStream* Stream, Int64 Start, Int64 End, TJpeg2000Header& H) {
  bool ColourRead = false;
  return WalkBoxes(Stream, Start, End, [&](Cardinal Type, Int64 From, Int64 To) {
    if (Type == BoxHeader)
      WalkBoxes(Stream, From, To, [&](Cardinal Inner, Int64 Payload, Int64 Stop) {
        Byte Field[8];
        if (Inner == BoxImageHeader && Stop - Payload >= 8 && ReadAt(Stream, Payload, Field, 8)) {
          H.BoxHeight = BE(Field, 4);
          H.BoxWidth = BE(Field + 4, 4);
        } else if (Inner == BoxPalette && Stop - Payload >= 3 && ReadAt(Stream, Payload, Field, 3)) {
          H.PaletteChannels = Field[2];
        } else if (Inner == BoxColour && !ColourRead) {
          // Method 1 names an enumerated space; the first colour box is the one that counts.
          ColourRead = true;
          if (Stop - Payload >= 7 && ReadAt(Stream, Payload, Field, 7) && Field[0] == 1)
            H.ColourSpace = BE(Field + 3, 4);
        }
        H.ChannelBoxes = H.ChannelBoxes || Inner == BoxPalette || Inner == BoxMapping || Inner == BoxChannels;
        return false;
      });
    if (Type != BoxCodeStream) return false;
    H.CodeStream = From;
    H.CodeStreamBytes = To - From;
    return true;
  });
}

}  // namespace

bool Jpeg2000ReadHeader(TStream* Stream, bool Jp2, TJpeg2000Header& Header) {
  const Int64 Position = Stream->GetPosition();
  const Int64 Left = IEStreamBytesLeft(Stream);
  Header = {};
  Header.CodeStream = Position;
  bool Read = true;
  if (Jp2) {
    const Int64 End = Left >= 0 ? Position + Left : std::numeric_limits<Int64>::max();
    Read = ReadBoxes(Stream, Position, End, Header);
  }
  // A stream that cannot tell its size cannot tell the code stream's either.
  if (Left < 0 || !Jp2) Header.CodeStreamBytes = Left;
  Read = Read && ReadSiz(Stream, Header.CodeStream, Header);
  Stream->SetPosition(Position);
  return Read;
}

bool Jpeg2000ReadCoding(TStream* Stream, TJpeg2000Header& Header) {
  const Int64 Position = Stream->GetPosition();
  const Int64 End = Header.CodeStreamBytes < 0 ? std::numeric_limits<Int64>::max()
                                               : Header.CodeStream + Header.CodeStreamBytes;
  const bool Read =
      ReadCoding(Stream, Header.CodeStream + SizFixedBytes + 3 * Header.Components, End, Header);
  Stream->SetPosition(Position);
  return Read;
}
