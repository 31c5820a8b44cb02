#include "imaging/formats/iejpeg2000confined.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/formats/ieconfined.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Refusals.h"
#include "platform/system/Streams.h"

namespace {

// What the child made of the picture; its rows follow in the shared block from J2kRowsAt on,
// 3 x width bytes apart, room a 1-bit picture's rows also fit in.
struct TJ2kChildPicture {
  Integer BitsPerSample;
  Integer SamplesPerPixel;
  bool OneBit;
  bool Partial;
};
static_assert(std::is_trivially_copyable_v<TJ2kChildPicture>);
constexpr Int64 J2kRowsAt = 64;
static_assert(sizeof(TJ2kChildPicture) <= J2kRowsAt);

Int64 J2kRowBytes(Integer Width, bool OneBit) {
  return OneBit ? (Int64{Width} + 7) / 8 : 3 * Int64{Width};
}

// The child may work at 250 k samples a second and 40 ns a step of its walk through positions,
// ten times slower than the slowest decodes measured, and 10 s more before it is ended as hung;
// the caller waits three times as long for one kept from working. Its memory: what the decoder may
// hold and the packet marks it reserves, the decoder's copies of the data, and 64 MB for the rest
// (the rows it writes were mapped before it started).
TIEConfinedBounds J2kChildBounds(const TJ2kConfinedWork& Work, Int64 DataBytes) {
  const Int64 Seconds = std::min<Int64>(10 + Work.Samples / 250'000 + Work.WalkSteps / 25'000'000,
                                        std::numeric_limits<Cardinal>::max() / 3);
  TIEConfinedBounds Bounds{static_cast<Cardinal>(Seconds), 3.0 * static_cast<Double>(Seconds)};
  Bounds.MemoryBytes = Work.DecoderBytes + Work.ReservedBytes + DataBytes + (Int64{64} << 20);
  return Bounds;
}

// A shared block filled as IEReadReporting fills bytes: the child reads the data from there.
struct TJ2kBlockBytes {
  Byte* First;
  size_t Used = 0;
  void reserve(size_t) {}
  size_t size() const { return Used; }
  void resize(size_t Size) { Used = Size; }
  Byte* data() const { return First; }
};

// The coded data in memory this process shares with the child.
struct TJ2kData {
  std::unique_ptr<TIESharedBlock> Block;
  Int64 Bytes = 0;
  bool NoMemory = false;  // no block: the system gave none
};

// The stream from Start to its end into a shared block, the listener hearing of each piece; no
// block where the stream cannot tell its size, the data and Held bytes more are past the limits,
// the block cannot be made (NoMemory) or the listener stopped.
TJ2kData ReadJ2kData(TStream* Stream, Int64 Start, Int64 Held, TIEIOProgress& Progress) {
  Stream->SetPosition(Start);
  const Int64 Left = IEStreamBytesLeft(Stream);
  if (Left < 0 || !IEMemoryWithinLimits(Left + Held)) return {};
  TJ2kData Data{std::make_unique<TIESharedBlock>(static_cast<size_t>(std::max<Int64>(Left, 1)))};
  TJ2kBlockBytes Bytes{Data.Block->Data()};
  if (!Bytes.First) return {nullptr, 0, true};
  if (!IEReadReporting(Stream, Bytes, Left, Progress, 0)) return {};
  Data.Bytes = static_cast<Int64>(Bytes.Used);
  return Data;
}

// The child's stream over the data: the pages the decoder has read past leave the child as it
// reads (the block keeps them, should it seek back), so that the child does not hold the data
// beside the decoder's own copy of it.
class TJ2kDataOnce : public TReadOnlyMemoryStream {
 public:
  explicit TJ2kDataOnce(const TJ2kData& Data)
      : TReadOnlyMemoryStream(Data.Block->Data(), Data.Bytes), FBlock(*Data.Block) {}
  Integer Read(void* Buffer, Integer Count) override {
    const Integer Got = TReadOnlyMemoryStream::Read(Buffer, Count);
    FBlock.ForgetBefore(static_cast<size_t>(GetPosition()));
    return Got;
  }

 private:
  TIESharedBlock& FBlock;
};

TJ2kDecoded J2kNotDone(TIEIOProgress& Progress) {
  return IEIsAborting(Progress) ? TJ2kDecoded::Stopped : TJ2kDecoded::DecoderFailed;
}

// Why a child that did not give the picture gave none: how it ended, or the decoder's failure.
TRefusal RefusalOf(TIEConfinedEnd End) {
  return IEConfinedRefusal(End, "JPEG 2000").value_or(TRefusal{TRefusalKind::Jpeg2000Decoder, {}});
}

}  // namespace

TJ2kDecoded Jpeg2000DecodeConfined(TStream* Stream, const TJ2kConfinedWork& Work, TIEBitmap* Bitmap,
                                   TIOParamsVals& IOParams, TIEIOProgress& Progress) {
  // The child may not read files: it decodes the data from memory it shares with this process.
  const Int64 Stride = J2kRowBytes(Work.Width, false);
  const Int64 BlockBytes = J2kRowsAt + Stride * Work.Height;
  // Memory this process could not have for the child is a shortage like the child's own, never
  // damage: the file may be whole.
  const auto NotStarted = [&](TIEConfinedEnd End) {
    if (!IEIsAborting(Progress)) IOParams.ReadRefusal = RefusalOf(End);
    return J2kNotDone(Progress);
  };
  TJ2kData Data = ReadJ2kData(Stream, Work.Start, BlockBytes, Progress);
  if (Data.NoMemory) return NotStarted(TIEConfinedEnd::OutOfMemory);
  if (!Data.Block) return J2kNotDone(Progress);
  TIESharedBlock Shared(static_cast<size_t>(BlockBytes));
  if (!Shared.Data()) return NotStarted(TIEConfinedEnd::OutOfMemory);
  // Reached as the child starts: the listener hears of the decode before the picture, however
  // quickly the child is done.
  TIEConfinedCounts Started(1 + static_cast<size_t>(std::max(Work.Units, 0)));
  if (!Started.Valid()) return NotStarted(TIEConfinedEnd::NotStarted);
  auto* Told = new (Shared.Data()) TJ2kChildPicture{};
  const TJ2kRows Rows{Shared.Data() + J2kRowsAt, Stride};
  TIOParamsVals Params;
  TJ2kDataOnce Source(Data);
  // The child writes its picture's rows where they are read here: it holds no copy of its own.
  const auto Body = [&] {
    // A band's buffers come from the heap and are used again by the next band: each new mapping
    // costs the system a fault a page.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    Started.Reach(0);
    bool Partial = false;
    if (!Work.Decode(
            &Source, Rows, Params, [&Started](Int64 Done) { Started.Reach(Done); }, Partial) ||
        Params.Width != Work.Width || Params.Height != Work.Height)
      return false;
    *Told = {Params.BitsPerSample, Params.SamplesPerPixel,
             Params.BitsPerSample == 1 && Params.SamplesPerPixel == 1, Partial};
    return true;
  };
  TIEConfinedBounds Bounds = J2kChildBounds(Work, Data.Bytes);
  // The gauge follows the steps the child counts (without any, it stays where it is), and the
  // listener hears of the child between them too.
  // The copy of the rows counts as one step more.
  IEStartProgress(Progress, Work.Units > 0 ? Work.Units + 1 : 0);
  Bounds.Watch = [&Progress](Int64 Done) {
    IEReportProgress(Progress, static_cast<Integer>(Done));
    return !IEIsAborting(Progress);
  };
  Bounds.Counts = &Started;
  const TIEConfinedEnd End = IERunConfinedTo(Body, Bounds);
  if (End != TIEConfinedEnd::Done) {
    if (End != TIEConfinedEnd::Stopped && !IEIsAborting(Progress)) IOParams.ReadRefusal = RefusalOf(End);
    return J2kNotDone(Progress);
  }
  Data.Block.reset();

  const TJ2kChildPicture Picked = *Told;
  if (!IEAllocateWithinLimits(Bitmap, Work.Width, Work.Height, Picked.OneBit ? ie1g : ie24RGB))
    return TJ2kDecoded::Refused;
  Jpeg2000SetParams(IOParams, Picked.BitsPerSample, Picked.SamplesPerPixel, Work.Width, Work.Height);
  if (Work.Units <= 0) IEStartProgress(Progress, Work.Height);
  const auto Length = static_cast<size_t>(J2kRowBytes(Work.Width, Picked.OneBit));
  for (Integer Y = 0; Y < Work.Height; ++Y) {
    std::memcpy(Bitmap->GetScanline(Y), Rows.Row(Y), Length);
    // The rows copied are given back as the picture grows: the two are not held whole at once.
    Shared.ReleaseBefore(static_cast<size_t>(J2kRowsAt + (Y + 1) * Stride));
    IEReportProgress(Progress, Work.Units > 0 ? Work.Units : Y + 1);
    // A stopped copy hands back no half-written picture.
    if (IEIsAborting(Progress)) {
      IEDropPicture(Bitmap);
      return TJ2kDecoded::Stopped;
    }
  }
  return Picked.Partial ? TJ2kDecoded::Partial : TJ2kDecoded::Done;
}
