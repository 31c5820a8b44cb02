#include "platform/gdi/base/PaintBudget.h"

#include <algorithm>
#include <ctime>

#include "platform/system/PictureBlocks.h"

constinit thread_local TPaintBudget* GPaintBudget = nullptr;

TPlaybackWorkLimits PlaybackWorkLimits;

namespace {

// Not the installable clock of platform/system: a test's fake clock must not stop the backstop,
// and the backstop measures the processor, not simulated time.
Int64 Nanoseconds(clockid_t Clock) {
  timespec T{};
  clock_gettime(Clock, &T);
  return static_cast<Int64>(T.tv_sec) * 1000000000 + T.tv_nsec;
}

Int64 ProcessorNow() {
  return Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
}

// The processor time a thread has used cannot grow faster than the monotonic clock: until a
// millisecond of it has passed, the deadline cannot have come closer by more than that.
constexpr Int64 LookInterval = 1000000;

}  // namespace

void PaintBudgetLookAtClock(TPaintBudget& B) {
  TPaintListener* L = B.Listener;
  if (L) L->WorkSeen += PaintClockTicks - B.Ticks;
  if (L && (L->WorkLeft -= PaintClockTicks - B.Ticks) < 0 && !(B.Stop & PaintStopAsked)) {
    L->WorkLeft = PaintListenWork;
    bool GoOn;
    {
      const TPaintBudgetPause Listening;  // what the listener draws is not the playback's
      GoOn = L->Heard(L->Data);
    }
    if (!GoOn) B.Stop |= PaintStopAsked;
  }
  B.Ticks = PaintClockTicks;
  if (B.Deadline >= PaintUnlimited || (B.Stop & PaintStopTime)) return;
  const Int64 Now = Nanoseconds(CLOCK_MONOTONIC);
  if (Now - B.LookedAt < LookInterval) return;
  B.LookedAt = Now;
  if (ProcessorNow() >= B.Deadline) B.Stop |= PaintStopTime;
}

TPaintAllowance PlaybackFileAllowance(Int64 FileBytes) {
  const TPlaybackWorkLimits& L = PlaybackWorkLimits;
  const long double Grows =
      L.FileBytesPerAllowance > 0
          ? static_cast<long double>(FileBytes) / static_cast<long double>(L.FileBytesPerAllowance)
          : 0;
  const long double Allowances =
      1 + std::clamp<long double>(Grows, 0, std::max<Int64>(L.MaxFileAllowances - 1, 0));
  const auto Grown = [Allowances](Int64 V) {
    const long double G = static_cast<long double>(std::max<Int64>(V, 0)) * Allowances;
    return G >= static_cast<long double>(PaintUnlimited) ? PaintUnlimited : static_cast<Int64>(G);
  };
  return {Grown(L.Work), PaintUnlimited, Grown(L.TimeNs)};
}

TPaintAllowance PaintBudgetLeft() {
  const TPaintBudget* B = GPaintBudget;
  if (!B) return {};
  TPaintAllowance A{std::max<Int64>(B->Left, 0), std::max<Int64>(B->MemoryLeft, 0), PaintUnlimited};
  if (B->Stop & PaintStopTime)
    A.TimeNs = 0;
  else if (B->Deadline < PaintUnlimited)
    A.TimeNs = std::max<Int64>(B->Deadline - ProcessorNow(), 0);
  return A;
}

TPaintBudgetScope::TPaintBudgetScope(const TPaintAllowance& Allowance)
    : FOuter(GPaintBudget),
      FUnits(std::max<Int64>(Allowance.Work, 0)),
      FMemory(std::max<Int64>(Allowance.Memory, 0)) {
  const Int64 Time = std::clamp<Int64>(Allowance.TimeNs, 0, PaintUnlimited);
  FBudget.Deadline = Time >= PaintUnlimited ? PaintUnlimited : ProcessorNow() + Time;
  if (FOuter) {
    FUnits = std::min(FUnits, std::max<Int64>(FOuter->Left, 0));
    FMemory = std::min(FMemory, std::max<Int64>(FOuter->MemoryLeft, 0));
    FBudget.Deadline = std::min(FBudget.Deadline, FOuter->Deadline);
    FBudget.Stop = FOuter->Stop & (PaintStopTime | PaintStopAsked);
    FBudget.Listener = FOuter->Listener;
  }
  FBudget.Left = FUnits;
  FBudget.MemoryLeft = FMemory;
  FBudget.Ticks = PaintClockTicks;
  GPaintBudget = &FBudget;
  // A playback frees and asks again blocks of megabytes, record after record: kept while it runs.
  if (!FOuter) HoldFreedPictureBlocks();
}

TPaintBudgetScope::~TPaintBudgetScope() {
  GPaintBudget = FOuter;
  if (FOuter && (FBudget.Stop & PaintStopTime) && FBudget.Deadline >= FOuter->Deadline)
    FOuter->Stop |= PaintStopTime;
  if (FOuter) FOuter->Stop |= FBudget.Stop & PaintStopAsked;
  // A listener shared with the outer one heard of this work as it was done, not again now.
  TPaintListener* const Shared = FOuter && FOuter->Listener == FBudget.Listener ? FBudget.Listener : nullptr;
  if (Shared) FOuter->Listener = nullptr;
  ChargePaint(Used());
  if (Shared) FOuter->Listener = Shared;
  ChargeMemory(MemoryHeld());
  if (!FOuter) LetGoFreedPictureBlocks();
}
