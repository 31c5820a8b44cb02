#pragma once
// The filters' side of the progress record (TIEIOProgress, imaging/core/hyiedefs.h).
//
// The abort flag belongs to the caller and may be set by another thread (WaitThreads(true)
// of a component whose operation runs on a worker), so filters read and set it only through
// these helpers, which reach it atomically. A filter never clears it.
#include <algorithm>
#include <atomic>

#include "imaging/core/hyiedefs.h"
#include "platform/system/Streams.h"

inline bool IEIsAborting(const TIEIOProgress& Progress) {
  return std::atomic_ref<bool>(*Progress.Aborting).load(std::memory_order_relaxed);
}

// A filter's failure: the caller reads the flag afterwards.
inline void IESetAborting(TIEIOProgress& Progress) {
  std::atomic_ref<bool>(*Progress.Aborting).store(true, std::memory_order_relaxed);
}

// A reader's data ended early (or lost a part on the way): the picture keeps its full size and
// the rows read, the rest filled in, and the caller learns that it is incomplete.
inline void IESetPartial(TIEIOProgress& Progress) {
  if (Progress.Partial) *Progress.Partial = true;
}

// Before the loop: Factor is the percent per unit of Units (rows, strips, bytes).
inline void IEStartProgress(TIEIOProgress& Progress, Integer Units) {
  Progress.Counter = 0;
  Progress.Factor = Units > 0 ? 100.0 / Units : 0.0;
}

// A listener hears of the work at least this often where a loop reports by time as well as by
// percent (a drawing whose records cost very different amounts), in milliseconds.
constexpr UInt64 IEProgressIntervalMs = 100;

// After Done units: OnProgress, when someone listens, with Done x Factor without its fraction.
inline void IEReportProgress(TIEIOProgress& Progress, Integer Done) {
  Progress.Counter = Done;
  if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<Integer>(Done * Progress.Factor));
}

// The pieces a long read or write is cut into, the listener hearing of it between them.
constexpr Int64 IEPieceBytes = Int64{1} << 20;

// A block a reader needs whole (a strip, a compressed picture) is read a piece at a time, and the
// listener hears Percent again between pieces: a large block or a slow medium keeps it informed,
// and a stop ends the read. A block of one piece is read without a word. Appends to Data (bytes)
// what the stream gives of Count bytes; false once the listener stopped it.
template <typename TBytes>
bool IEReadReporting(TStream* Stream, TBytes& Data, Int64 Count, TIEIOProgress& Progress, Integer Percent) {
  Data.reserve(Data.size() + static_cast<size_t>(std::max<Int64>(Count, 0)));
  while (Count > 0) {
    const auto Piece = static_cast<Integer>(std::min(Count, IEPieceBytes));
    const size_t At = Data.size();
    Data.resize(At + static_cast<size_t>(Piece));
    const Integer Got = std::max(Stream->Read(Data.data() + At, Piece), 0);
    Data.resize(At + static_cast<size_t>(Got));
    Count -= Piece;
    if (Got < Piece || Count <= 0) break;
    if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, Percent);
    if (IEIsAborting(Progress)) return false;
  }
  return true;
}

// Passes a writer's output on to Target a piece at a time, the listener hearing Percent after
// each piece: a writer that builds its file in memory and writes it at the end (a document's
// objects) keeps the listener informed through that last long step. Writes are never cut short.
class TIEReportingStream : public TStream {
 public:
  TIEReportingStream(TStream* Target, TIEIOProgress& Progress, Integer Percent)
      : FTarget(Target), FProgress(Progress), FPercent(Percent) {}
  Integer Read(void* Buffer, Integer Count) override { return FTarget->Read(Buffer, Count); }
  Integer Write(const void* Buffer, Integer Count) override {
    const auto* Bytes = static_cast<const Byte*>(Buffer);
    Integer Written = 0;
    while (Written < Count) {
      const auto Piece = static_cast<Integer>(std::min<Int64>(Count - Written, IEPieceBytes));
      const Integer Got = FTarget->Write(Bytes + Written, Piece);
      Written += std::max(Got, 0);
      if (Count > IEPieceBytes && FProgress.OnProgress) FProgress.OnProgress(FProgress.Sender, FPercent);
      if (Got < Piece) break;
    }
    return Written;
  }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override { return FTarget->Seek(Offset, Origin); }
  Int64 GetSize() override { return FTarget->GetSize(); }
  void SetSize(Int64 NewSize) override { FTarget->SetSize(NewSize); }

 private:
  TStream* FTarget;
  TIEIOProgress& FProgress;
  Integer FPercent;
};
