#include "platform/classes/JpegScanPlan.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/classes/JpegScanLimits.h"
#include "platform/classes/JpegWorkBudget.h"
#include "platform/system/Streams.h"

namespace {

constexpr Integer BlockSide = 8;
constexpr Integer WalkBufferSize = 1 << 16;

Int64 DivideUp(Int64 A, Int64 B) {
  return (A + B - 1) / B;
}

// The data from the stream position through a buffer; every read says whether the data held.
class TByteWalk {
 public:
  explicit TByteWalk(TStream* Stream) : FStream(Stream), FBuffer(WalkBufferSize) {}

  // Bytes passed since the walk began.
  Int64 Offset() const { return FPassed + FAt; }

  bool Next(Byte& Value) {
    if (FAt == FEnd && !Fill()) return false;
    Value = FBuffer[FAt++];
    return true;
  }
  bool Read(Byte* Out, Integer Count) {
    for (Integer Done = 0; Done < Count;) {
      if (FAt == FEnd && !Fill()) return false;
      const Integer Part = std::min(Count - Done, FEnd - FAt);
      std::memcpy(Out + Done, FBuffer.data() + FAt, static_cast<size_t>(Part));
      FAt += Part;
      Done += Part;
    }
    return true;
  }
  bool Skip(Integer Count) {
    while (Count > 0) {
      if (FAt == FEnd && !Fill()) return false;
      const Integer Part = std::min(Count, FEnd - FAt);
      FAt += Part;
      Count -= Part;
    }
    return true;
  }
  // Moves past the next FF byte (entropy-coded data is searched a buffer at a time).
  bool PassFF() {
    for (;;) {
      if (FAt == FEnd && !Fill()) return false;
      const void* Found = std::memchr(FBuffer.data() + FAt, 0xFF, static_cast<size_t>(FEnd - FAt));
      if (Found != nullptr) {
        FAt = static_cast<Integer>(static_cast<const Byte*>(Found) - FBuffer.data()) + 1;
        return true;
      }
      FAt = FEnd;
    }
  }

 private:
  bool Fill() {
    FPassed += FEnd;
    FAt = 0;
    FEnd = std::max(FStream->Read(FBuffer.data(), WalkBufferSize), 0);
    return FEnd > 0;
  }
  TStream* FStream;
  std::vector<Byte> FBuffer;
  Integer FAt = 0, FEnd = 0;
  Int64 FPassed = 0;  // bytes of the buffers before this one
};

bool IsFrameMarker(Byte Marker) {
  return Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
}

bool IsProgressiveFrame(Byte Marker) {
  return Marker == 0xC2 || Marker == 0xC6 || Marker == 0xCA || Marker == 0xCE;
}

bool IsArithmeticFrame(Byte Marker) {
  return Marker >= 0xC9;
}

// A frame header's payload into Shape; false for one the codec refuses.
bool ReadFrame(const std::vector<Byte>& P, TJpegFrameShape& Shape) {
  if (P.size() < 6) return false;
  Shape.Precision = P[0];
  Shape.Height = P[1] << 8 | P[2];
  Shape.Width = P[3] << 8 | P[4];
  Shape.Components = P[5];
  if (Shape.Width == 0 || Shape.Height == 0 || Shape.Components < 1 ||
      Shape.Components > TJpegFrameShape::MaxComponents ||
      P.size() < 6 + 3 * static_cast<size_t>(Shape.Components))
    return false;
  for (Integer C = 0; C < Shape.Components; ++C) {
    Shape.Ids[C] = P[6 + 3 * C];
    Shape.H[C] = P[7 + 3 * C] >> 4;
    Shape.V[C] = P[7 + 3 * C] & 15;
    if (Shape.H[C] < 1 || Shape.H[C] > 4 || Shape.V[C] < 1 || Shape.V[C] > 4) return false;
  }
  return true;
}

// What a scan asks for: the work of its passes, and the fewest bits its data must hold.
struct TScanCost {
  Int64 Work = 0;
  Int64 FewestBits = 0;
  bool FirstScanMissing = false;  // it codes AC coefficients of a component before its DC first scan
};

// The components whose DC first scan has come.
using TDcScanned = std::array<bool, TJpegFrameShape::MaxComponents>;

// The cost of a scan header's payload; false for one the codec refuses. A sequential scan codes
// the whole band, whatever its header says. A progressive DC first scan marks its components in
// Scanned.
bool ReadScan(const std::vector<Byte>& P, const TJpegFrameShape& Shape, Byte FrameMarker, TDcScanned& Scanned,
              TScanCost& Cost) {
  if (P.empty()) return false;
  const Integer Count = P[0];
  if (Count < 1 || Count > 4 || P.size() < 4 + 2 * static_cast<size_t>(Count)) return false;
  Integer Indices[4];
  for (Integer I = 0; I < Count; ++I)
    if ((Indices[I] = Shape.IndexOf(P[1 + 2 * I])) < 0) return false;
  const bool Progressive = IsProgressiveFrame(FrameMarker);
  const bool Arithmetic = IsArithmeticFrame(FrameMarker);
  TJpegScanBand Band;
  if (Progressive) {
    const Byte Approximation = P[3 + 2 * Count];
    Band = {P[1 + 2 * Count], P[2 + 2 * Count], Approximation >> 4, Approximation & 15};
    for (Integer I = 0; I < Count; ++I) {
      Cost.FirstScanMissing = Cost.FirstScanMissing || JpegFirstScanMissing(Band, Scanned[Indices[I]]);
      if (Band.Ss == 0 && Band.Ah == 0) Scanned[Indices[I]] = true;
    }
  }
  const Int64 Blocks = Shape.ScanBlocks(Indices, Count);
  Cost.Work = JpegScanWork(Blocks, Band, Shape.Precision, Arithmetic, Progressive);
  Cost.FewestBits = Progressive ? JpegFewestScanBits(Blocks, Band, Arithmetic) : 0;
  return true;
}

// Reads a segment's payload after its marker; false when its length cannot be one or the data
// ends inside it.
bool ReadSegment(TByteWalk& Walk, std::vector<Byte>& Payload) {
  Byte Length[2];
  if (!Walk.Read(Length, 2)) return false;
  const Integer Size = (Length[0] << 8 | Length[1]) - 2;
  if (Size < 0) return false;
  Payload.resize(static_cast<size_t>(Size));
  return Walk.Read(Payload.data(), Size);
}

bool SkipSegment(TByteWalk& Walk) {
  Byte Length[2];
  if (!Walk.Read(Length, 2)) return false;
  const Integer Size = (Length[0] << 8 | Length[1]) - 2;
  return Size >= 0 && Walk.Skip(Size);
}

// The next marker, as the codec looks for it: past any bytes that are none (entropy-coded data,
// stuffed FF 00, restart markers) and the fill bytes in front of it. At: where it begins, its
// first FF.
bool NextMarker(TByteWalk& Walk, Byte& Marker, Int64& At) {
  for (;;) {
    if (!Walk.PassFF()) return false;
    At = Walk.Offset() - 1;
    do {
      if (!Walk.Next(Marker)) return false;
    } while (Marker == 0xFF);
    if (Marker != 0x00 && !(Marker >= 0xD0 && Marker <= 0xD7)) return true;
  }
}

void WalkScans(TStream* Stream, TJpegScanPlan& Plan) {
  TByteWalk Walk(Stream);
  TJpegFrameShape Shape;
  TDcScanned Scanned{};
  std::vector<Byte> Payload;
  Byte FrameMarker = 0;
  Byte Marker = 0;
  // Where the data of the last scan weighed begins, after its header; -1 outside such a scan. Its
  // data ends at the next marker, or with the stream: the codec decodes no scan past a marker.
  Int64 DataFrom = -1;
  for (;;) {
    Int64 MarkerAt = 0;
    const bool Found = NextMarker(Walk, Marker, MarkerAt);
    if (DataFrom >= 0) Plan.DataBytes += (Found ? MarkerAt : Walk.Offset()) - DataFrom;
    DataFrom = -1;
    if (!Found || Marker == 0xD9) return;
    if (Marker == 0xD8 || Marker == 0x01) continue;
    if (IsFrameMarker(Marker)) {
      // A second frame is an error to the codec; a Huffman-coded sequential one costs no work of
      // its own (JpegScanLimits.h) and needs no walk.
      if (FrameMarker != 0 || (!IsProgressiveFrame(Marker) && !IsArithmeticFrame(Marker)) ||
          !ReadSegment(Walk, Payload) || !ReadFrame(Payload, Shape))
        return;
      FrameMarker = Marker;
      Plan.Read = true;
      Plan.FrameBlocks = Shape.FrameBlocks();
      Plan.Allowed = JpegWorkAllowed(Plan.FrameBlocks, IsArithmeticFrame(Marker));
    } else if (Marker == 0xDA) {
      TScanCost Cost;
      if (FrameMarker == 0 || !ReadSegment(Walk, Payload) ||
          !ReadScan(Payload, Shape, FrameMarker, Scanned, Cost))
        return;
      ++Plan.Scans;
      Plan.Work += Cost.Work;
      Plan.FewestBits += Cost.FewestBits;
      Plan.FirstScanMissing = Plan.FirstScanMissing || Cost.FirstScanMissing;
      if (Plan.PastBound()) return;
      if (Cost.FewestBits > 0) DataFrom = Walk.Offset();
    } else if (!SkipSegment(Walk)) {
      return;
    }
  }
}

}  // namespace

Integer TJpegFrameShape::IndexOf(Integer Id) const {
  for (Integer C = 0; C < Components; ++C)
    if (Ids[C] == Id) return C;
  return -1;
}

Int64 TJpegFrameShape::ComponentBlocks(Integer Index) const {
  const Int64 MaxH = *std::max_element(H.begin(), H.begin() + Components);
  const Int64 MaxV = *std::max_element(V.begin(), V.begin() + Components);
  return DivideUp(Width * H[Index], MaxH * BlockSide) * DivideUp(Height * V[Index], MaxV * BlockSide);
}

Int64 TJpegFrameShape::ScanBlocks(const Integer* Indices, Integer Count) const {
  if (Count == 1) return ComponentBlocks(Indices[0]);
  const Int64 MaxH = *std::max_element(H.begin(), H.begin() + Components);
  const Int64 MaxV = *std::max_element(V.begin(), V.begin() + Components);
  Int64 BlocksInMcu = 0;
  for (Integer I = 0; I < Count; ++I) BlocksInMcu += Int64{H[Indices[I]]} * V[Indices[I]];
  return DivideUp(Width, MaxH * BlockSide) * DivideUp(Height, MaxV * BlockSide) * BlocksInMcu;
}

Int64 TJpegFrameShape::FrameBlocks() const {
  std::array<Integer, MaxComponents> All{};
  for (Integer C = 0; C < Components; ++C) All[C] = C;
  // A frame of one component is scanned without interleaving: its own blocks are all it has.
  return ScanBlocks(All.data(), Components);
}

bool TJpegScanPlan::PastBound() const {
  return JpegScansPastBound(Scans, Work, Allowed);
}

bool TJpegScanPlan::DataTooShort() const {
  return FewestBits > DataBytes * 8;
}

TJpegScanPlan JpegReadScanPlan(TStream* Stream) {
  TJpegScanPlan Plan;
  const Int64 Position = Stream->GetPosition();
  WalkScans(Stream, Plan);
  Stream->SetPosition(Position);
  return Plan;
}
