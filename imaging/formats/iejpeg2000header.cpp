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
constexpr Cardinal BoxCodeStream = 0x6A703263;   // "jp2c"
// SOC, SIZ and the fixed part of the size marker: length, capabilities, eight sizes, Csiz.
constexpr Integer SizFixedBytes = 4 + 2 + 2 + 8 * 4 + 2;
constexpr Integer MaxComponents = 16384;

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

// Products and sums of 32-bit header fields pass 64 bits: they stop at the largest Int64.
__extension__ typedef __int128 TWide;
Int64 Saturated(TWide Value) {
  return static_cast<Int64>(std::min<TWide>(Value, std::numeric_limits<Int64>::max()));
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
  H.Tiles = Saturated(TWide{CeilDiv(X1 - TileX0, TileWidth)} * CeilDiv(Y1 - TileY0, TileHeight));
  H.Components = Components;
  TWide Samples = 0, Largest = 0;
  for (Integer C = 0; C < Components; ++C) {
    const Int64 Dx = Sampling[C * 3 + 1], Dy = Sampling[C * 3 + 2];
    if (Dx == 0 || Dy == 0) return false;
    const TWide Count = TWide{CeilDiv(X1, Dx) - CeilDiv(X0, Dx)} * (CeilDiv(Y1, Dy) - CeilDiv(Y0, Dy));
    Samples += Count;
    Largest = std::max(Largest, Count);
  }
  H.Samples = Saturated(Samples + H.PaletteChannels * Largest);
  return true;
}

// The JP2 header box's image size and palette, and the code stream box.
bool ReadBoxes(TStream* Stream, Int64 Start, Int64 End, TJpeg2000Header& H, Int64& CodeStream) {
  return WalkBoxes(Stream, Start, End, [&](Cardinal Type, Int64 From, Int64 To) {
    if (Type == BoxHeader)
      WalkBoxes(Stream, From, To, [&](Cardinal Inner, Int64 Payload, Int64 Stop) {
        Byte Field[8];
        if (Inner == BoxImageHeader && Stop - Payload >= 8 && ReadAt(Stream, Payload, Field, 8)) {
          H.BoxHeight = BE(Field, 4);
          H.BoxWidth = BE(Field + 4, 4);
        } else if (Inner == BoxPalette && Stop - Payload >= 3 && ReadAt(Stream, Payload, Field, 3)) {
          H.PaletteChannels = Field[2];
        }
        return false;
      });
    if (Type != BoxCodeStream) return false;
    CodeStream = From;
    H.CodeStreamBytes = To - From;
    return true;
  });
}

}  // namespace

bool Jpeg2000ReadHeader(TStream* Stream, bool Jp2, TJpeg2000Header& Header) {
  const Int64 Position = Stream->GetPosition();
  const Int64 Left = IEStreamBytesLeft(Stream);
  Header = {};
  Int64 CodeStream = Position;
  bool Read = true;
  if (Jp2) {
    const Int64 End = Left >= 0 ? Position + Left : std::numeric_limits<Int64>::max();
    Read = ReadBoxes(Stream, Position, End, Header, CodeStream);
  }
  // A stream that cannot tell its size cannot tell the code stream's either.
  if (Left < 0 || !Jp2) Header.CodeStreamBytes = Left;
  Read = Read && ReadSiz(Stream, CodeStream, Header);
  Stream->SetPosition(Position);
  return Read;
}
