/*
 * Checks TThread and the queue through which workers hand calls to the main thread, with the test
 * runner's own thread acting as that main thread. A test gives a lambda to TFnThread as the body,
 * lets it synchronise or queue calls, and then serves them with WaitFor, PumpUntil or
 * CheckSynchronize. Results come back through locals captured by reference, so these must outlive
 * the thread and are read after a join, a wait or a served call. The call queue is shared by the
 * whole process: a call left in it by one test would run in the next one and upset its
 * CheckSynchronize results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/system/SyncObjs.h"
#include "platform/system/Threads.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/SkipReasons.h"

namespace {

// A thread whose Execute is a function given at creation.
class TFnThread : public TThread {
 public:
  using TBody = std::function<void(TFnThread&)>;
  // The base is constructed before FBody is set, so Execute must not begin until this constructor
  // has finished. Threads that run at once therefore come from TThread::Create in StartThread, and
  // direct construction is used with CreateSuspended true.
  TFnThread(bool CreateSuspended, TBody Body, std::atomic<int>* Destroyed = nullptr)
      : TThread(CreateSuspended), FBody(std::move(Body)), FDestroyed(Destroyed) {}
  // The stop has to happen here and not in the base, because FBody is destroyed before ~TThread
  // runs. A suspended thread is skipped since WaitFor raises EThread for it, and a self-freeing
  // one since it may be the thread running this destructor, which cannot wait for itself.
  ~TFnThread() override {
    // Stops the thread before the body it runs goes away.
    if (!GetSuspended() && !GetFreeOnTerminate()) {
      // Terminate comes first: a body that polls GetTerminated would otherwise keep WaitFor
      // waiting forever.
      Terminate();
      WaitFor();
    }
    if (FDestroyed) ++*FDestroyed;
  }
  void Handler(TObject* Sender) {
    TerminateSender = Sender;
    TerminateThread = GetCurrentThreadId();
  }
  TObject* TerminateSender = nullptr;
  TThreadID TerminateThread = 0;

 protected:
  // Exceptions of the body are let through on purpose, so that TThread can keep them for
  // GetFatalException.
  void Execute() override { FBody(*this); }

 private:
  TBody FBody;
  // Not owned and may be null; the counter must outlive the thread because the destructor writes
  // to it.
  std::atomic<int>* FDestroyed;
};

// The returned pointer terminates and joins the thread when it goes. Locals the body captures by
// reference must be declared before it, so that they are destroyed after it.
std::unique_ptr<TFnThread> StartThread(TFnThread::TBody Body) {
  return std::unique_ptr<TFnThread>(TThread::Create<TFnThread>(false, std::move(Body)));
}

// Runs synchronised calls on this (main) thread until Done; ten seconds bound the wait.
template <class F>
bool PumpUntil(F Done) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Done is asked before the deadline, so a condition that already holds succeeds without serving
  // any call. The 1 ms wait below lets the loop ask again even when no call arrives.
  while (!Done()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    CheckSynchronize(1);
  }
  return true;
}

}  // namespace

TEST(Threads, TestsRunOnTheMainThread) {
  EXPECT_TRUE(IsMainThread());
  EXPECT_EQ(MainThreadID.load(), GetCurrentThreadId());
  // Starts as true so that the check passes only if the worker really stored false.
  bool InWorker = true;
  std::thread([&] { InWorker = IsMainThread(); }).join();
  EXPECT_FALSE(InWorker);
}

TEST(Threads, SynchronizeRunsOnTheMainThreadAndWaits) {
  std::atomic<TThreadID> RanOn = 0;
  TThreadID WorkerId = 0;
  bool DoneWhenReturned = false;
  auto T = StartThread([&](TFnThread& Self) {
    WorkerId = GetCurrentThreadId();
    bool Done = false;
    Self.Synchronize([&] {
      RanOn = GetCurrentThreadId();
      Done = true;
    });
    // Done is a local of the body, and capturing it by reference works because Synchronize blocks.
    // Had it returned early, this copy could still be false.
    DoneWhenReturned = Done;
  });
  T->WaitFor();  // keeps running synchronised calls, so this cannot deadlock
  EXPECT_EQ(RanOn.load(), GetCurrentThreadId());
  EXPECT_EQ(WorkerId, T->GetThreadID());
  EXPECT_NE(WorkerId, GetCurrentThreadId());
  EXPECT_TRUE(DoneWhenReturned);
  // On the main thread the call runs at once.
  bool Direct = false;
  TThread::Synchronize(nullptr, [&] { Direct = true; });
  EXPECT_TRUE(Direct);
}

TEST(Threads, WaitForOnTheMainThreadServesManySynchronizeCalls) {
  int Count = 0;
  auto T = StartThread([&](TFnThread& Self) {
    // Count needs no lock: the main thread increments it while the worker is blocked, and the
    // worker reads it only after the last call returned.
    for (int I = 0; I < 200; ++I) TThread::Synchronize(&Self, [&] { ++Count; });
    Self.SetReturnValue(Count);
  });
  EXPECT_EQ(T->WaitFor(), 200u);
  EXPECT_EQ(Count, 200);
}

TEST(Threads, ExceptionOfASynchronizedCallReachesTheWorker) {
  std::string Caught;
  auto T = StartThread([&](TFnThread& Self) {
    try {
      // Thrown on the main thread but caught in the worker, so WaitFor is undisturbed and no fatal
      // exception is recorded.
      Self.Synchronize([] { throw EConvertError("'x' is not a valid integer value"); });
    } catch (const EConvertError& E) {
      Caught = E.GetMessage();
    }
  });
  T->WaitFor();
  EXPECT_EQ(Caught, "'x' is not a valid integer value");
  EXPECT_EQ(T->GetFatalException(), nullptr);
}

TEST(Threads, QueueDoesNotWaitAndKeepsOrder) {
  std::vector<int> Order;
  TEvent Queued(true, false);
  auto T = StartThread([&](TFnThread& Self) {
    for (int I = 1; I <= 3; ++I) Self.Queue([&Order, I] { Order.push_back(I); });
    TThread::Synchronize(&Self, [&] { Order.push_back(4); });
    TThread::Queue(nullptr, [&] { Order.push_back(5); });
    Queued.SetEvent();
  });
  // The three queued calls and the synchronised one wait for the main thread.
  PumpUntil([&] { return Order.size() >= 4; });
  // The event is set only after Synchronize returned, so the pumping above must come first;
  // waiting here before it would leave both threads waiting for each other. Once the event is
  // seen, the fifth call has been queued or has already run.
  ASSERT_EQ(Queued.WaitFor(10000), wrSignaled);
  EXPECT_TRUE(PumpUntil([&] { return Order.size() == 5; }));
  EXPECT_EQ(Order, (std::vector<int>{1, 2, 3, 4, 5}));
  T->WaitFor();
  EXPECT_FALSE(CheckSynchronize());
}

TEST(Threads, QueuedCallWaitsForCheckSynchronize) {
  std::atomic<bool> Ran = false;
  TEvent Queued(true, false);
  std::thread Worker([&] {
    TThread::Queue(nullptr, [&] { Ran = true; });
    Queued.SetEvent();
  });
  ASSERT_EQ(Queued.WaitFor(10000), wrSignaled);  // the worker came back without the main thread
  Worker.join();
  EXPECT_FALSE(Ran);
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_TRUE(Ran);
  EXPECT_FALSE(CheckSynchronize());
}

TEST(Threads, CheckSynchronizeWaitsUpToItsTimeoutForACall) {
  bool Ran = false;
  std::thread Worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    TThread::Queue(nullptr, [&] { Ran = true; });
  });
  // Returns when the call arrives, after about 20 ms, and not after the full minute. The later 5
  // ms wait finds nothing and gives false.
  EXPECT_TRUE(CheckSynchronize(60000));
  EXPECT_TRUE(Ran);
  Worker.join();
  EXPECT_FALSE(CheckSynchronize(5));
}

TEST(Threads, CheckSynchronizeBelongsToTheMainThread) {
  bool Raised = false;
  std::thread([&] {
    // Caught inside the worker, as an exception that leaves a std::thread function ends the
    // process.
    try {
      CheckSynchronize();
    } catch (const EThread& E) {
      Raised = E.GetMessage().find("which is NOT the main thread") != std::string::npos;
    }
  }).join();
  EXPECT_TRUE(Raised);
}

TEST(Threads, FailingQueuedCallLeavesCheckSynchronizeAndKeepsTheRest) {
  std::vector<int> Order;
  std::thread([&] {
    TThread::Queue(nullptr, [&] { Order.push_back(1); });
    TThread::Queue(nullptr, [] { throw EAbort(""); });
    TThread::Queue(nullptr, [&] { Order.push_back(3); });
  }).join();
  // The first pass runs call 1, then leaves with the exception of call 2. That failed call is gone
  // from the queue while call 3 stays, so the next pass runs only 3 and Order becomes {1, 3}.
  EXPECT_THROW(CheckSynchronize(), EAbort);
  EXPECT_EQ(Order, std::vector<int>{1});
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(Order, (std::vector<int>{1, 3}));
}

TEST(Threads, WakeMainThreadIsCalledForEveryQueuedCall) {
  std::atomic<int> Wakes = 0;
  SetWakeMainThread([&] { ++Wakes; });
  std::thread([] {
    TThread::Queue(nullptr, [] {});
    TThread::Queue(nullptr, [] {});
  }).join();
  // The hook holds a reference to Wakes, so it is removed before that local goes out of scope.
  SetWakeMainThread(nullptr);
  EXPECT_EQ(Wakes, 2);
  // Empties the queue of the two calls, which the hook only announced and did not run.
  EXPECT_TRUE(CheckSynchronize());
}

TEST(Threads, RemoveQueuedEventsDropsOnlyThatThreadsQueuedCalls) {
  std::vector<int> Order;
  TThread* Owner = reinterpret_cast<TThread*>(0x1000);  // only compared, never called
  std::thread([&] {
    TThread::Queue(Owner, [&] { Order.push_back(1); });
    TThread::Queue(nullptr, [&] { Order.push_back(2); });
    TThread::Queue(Owner, [&] { Order.push_back(3); });
  }).join();
  TThread::RemoveQueuedEvents(Owner);
  // Calls 1 and 3 carried Owner and are gone; call 2 had no thread and is the one left to run.
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(Order, std::vector<int>{2});
}

TEST(Threads, TerminateEndsAPollingLoop) {
  TEvent Running(true, false);
  auto T = StartThread([&](TFnThread& Self) {
    Integer Rounds = 0;
    while (!Self.GetTerminated()) {
      ++Rounds;
      Running.SetEvent();
      std::this_thread::yield();
    }
    Self.SetReturnValue(Rounds > 0 ? 7 : -1);
  });
  // Guarantees at least one round before Terminate; otherwise the loop could be skipped and the
  // result would be -1 instead of 7.
  ASSERT_EQ(Running.WaitFor(10000), wrSignaled);
  EXPECT_FALSE(T->GetFinished());
  T->Terminate();
  EXPECT_TRUE(T->GetTerminated());
  EXPECT_EQ(T->WaitFor(), 7u);
  EXPECT_TRUE(T->GetFinished());
  EXPECT_EQ(T->GetReturnValue(), 7);
}

TEST(Threads, SuspendedThreadRunsOnlyAfterStart) {
  std::atomic<TThreadID> RanOn = 0;
  auto T = std::make_unique<TFnThread>(true, [&](TFnThread&) { RanOn = GetCurrentThreadId(); });
  EXPECT_TRUE(T->GetSuspended());
  EXPECT_NE(T->GetThreadID(), 0u) << "known before the start";
  EXPECT_THROW(T->WaitFor(), EThread);
  // Gives a thread that wrongly started time to show itself before RanOn is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(RanOn.load(), 0u);
  T->Start();
  EXPECT_FALSE(T->GetSuspended());
  EXPECT_THROW(T->Start(), EThread);
  T->Resume();  // nothing for a running thread
  T->WaitFor();
  EXPECT_EQ(RanOn.load(), T->GetThreadID());
}

TEST(Threads, ThreadFreedBeforeItStartedNeverRunsExecute) {
  std::atomic<bool> Ran = false;
  std::atomic<int> Destroyed = 0;
  auto* T = new TFnThread(
      true, [&](TFnThread&) { Ran = true; }, &Destroyed);
  // The flag has no effect on a thread that never ran, so the caller still deletes it. The
  // destructor skips its wait and only counts.
  T->SetFreeOnTerminate(true);
  delete T;
  EXPECT_EQ(Destroyed, 1);
  EXPECT_FALSE(Ran);
}

TEST(Threads, FreeingARunningThreadTerminatesAndWaits) {
  std::atomic<bool> Ended = false;
  TEvent Running(true, false);
  auto T = StartThread([&](TFnThread& Self) {
    Running.SetEvent();
    while (!Self.GetTerminated()) std::this_thread::yield();
    Self.Synchronize([] {});  // served while the main thread waits in the destructor
    Ended = true;
  });
  ASSERT_EQ(Running.WaitFor(10000), wrSignaled);
  // Runs ~TFnThread, whose Terminate ends the polling loop and whose WaitFor serves the last
  // Synchronize. Ended is true only if the destructor waited for the whole body.
  T.reset();
  EXPECT_TRUE(Ended);
}

TEST(Threads, FreeOnTerminateRunsOnTerminateOnTheMainThreadThenFrees) {
  std::atomic<int> Destroyed = 0;
  TObject* Sender = nullptr;
  TThreadID HandlerThread = 0;
  // -1 means the handler never ran, 0 that the thread object still existed when it did, and 1 that
  // it was freed too early.
  int DestroyedWhenHandled = -1;
  struct TReceiver {
    TObject** Sender;
    TThreadID* Thread;
    int* DestroyedThen;
    std::atomic<int>* Destroyed;
    void Handle(TObject* S) {
      *Sender = S;
      *Thread = GetCurrentThreadId();
      *DestroyedThen = Destroyed->load();
    }
  } Receiver{&Sender, &HandlerThread, &DestroyedWhenHandled, &Destroyed};
  auto* T = new TFnThread(
      true, [](TFnThread&) {}, &Destroyed);
  // Kept only to compare addresses; the object is already freed when Sender is checked.
  TObject* Expected = T;
  // Both settings must precede Start, since from then on the object may free itself at any moment.
  T->SetFreeOnTerminate(true);
  T->SetOnTerminate(TDelegate<void(TObject*)>(&Receiver, &TReceiver::Handle));
  T->Start();
  T = nullptr;  // the thread owns itself now
  // The counter is watched instead of calling WaitFor, which would use an object that may be gone.
  ASSERT_TRUE(PumpUntil([&] { return Destroyed == 1; }));
  EXPECT_EQ(Sender, Expected);
  EXPECT_EQ(HandlerThread, GetCurrentThreadId());
  EXPECT_EQ(DestroyedWhenHandled, 0);
}

TEST(Threads, FatalExceptionIsKeptAndTheProcessLivesOn) {
  struct TCase {
    std::function<void()> Throw;
    std::string Message;
    bool IsConvertError;
  };
  const TCase Cases[] = {
      {[] { throw EConvertError("bad number"); }, "bad number", true},
      {[] { throw std::runtime_error("plain"); }, "plain", false},
      {[] { throw 42; }, "Unknown exception", false},
  };
  for (const TCase& C : Cases) {
    auto T = StartThread([&](TFnThread&) { C.Throw(); });
    T->WaitFor();
    ASSERT_NE(T->GetFatalException(), nullptr) << C.Message;
    EXPECT_EQ(T->GetFatalException()->GetMessage(), C.Message);
    // A library exception keeps its dynamic type, while a standard exception or a thrown int is
    // held as another exception object with the message listed above.
    EXPECT_EQ(dynamic_cast<EConvertError*>(T->GetFatalException()) != nullptr, C.IsConvertError);
    EXPECT_TRUE(T->GetFinished());
  }
  auto Clean = StartThread([](TFnThread&) {});
  Clean->WaitFor();
  EXPECT_EQ(Clean->GetFatalException(), nullptr);
}

TEST(Threads, OnTerminateRunsAfterExecuteEvenWhenItRaised) {
  auto T = std::make_unique<TFnThread>(true, [](TFnThread&) { throw EAbort(""); });
  // Created suspended so that the handler can be bound to the thread's own address before the body
  // runs.
  T->SetOnTerminate(TNotifyEvent(T.get(), &TFnThread::Handler));
  T->Start();
  T->WaitFor();
  EXPECT_EQ(T->TerminateSender, T.get());
  EXPECT_EQ(T->TerminateThread, GetCurrentThreadId());
  EXPECT_NE(dynamic_cast<EAbort*>(T->GetFatalException()), nullptr);
}

TEST(Threads, WaitForFromAnotherThreadAndOnItself) {
  TEvent Release(true, false);
  auto T = StartThread([&](TFnThread& Self) {
    Release.WaitFor(INFINITE);
    bool Raised = false;
    try {
      // Waiting for itself could never end, so it must raise; the body turns that into the return
      // value 1.
      Self.WaitFor();
    } catch (const EThread&) {
      Raised = true;
    }
    Self.SetReturnValue(Raised ? 1 : 0);
  });
  LongWord Seen = 99;
  // The waiter may arrive before or after the body ends, and must get 1 either way. 99 would show
  // that nothing was stored.
  std::thread Waiter([&] { Seen = T->WaitFor(); });
  Release.SetEvent();
  Waiter.join();
  EXPECT_EQ(Seen, 1u);
}

TEST(Threads, PriorityIsKept) {
  auto T = std::make_unique<TFnThread>(true, [](TFnThread&) {});
  EXPECT_EQ(T->GetPriority(), tpNormal);
  T->SetPriority(tpLower);
  EXPECT_EQ(T->GetPriority(), tpLower);
}

// A thread whose stack cannot be mapped is a shortage, as any allocation that fails: not the
// system's bare "Resource temporarily unavailable", nor a failure of another kind. In a child
// whose address space ends 64 MB on, every new thread asks for a stack of 256 MB.
TEST(Threads, AThreadWithNoRoomForItsStackIsAShortage) {
  if (!AddressSpaceCapUsable)
    SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's shadow memory takes the whole address space";
  // The cap is counted in KB: 64 << 10 is 65536 KB, or 64 MB. The stack size below is in bytes:
  // 256 << 20 is 268435456, four times the room allowed.
  const int Result = RunInChildWithAddressCap(64 << 10, [] {
    AskNewThreadsForStacksOf(std::size_t{256} << 20);
    int Shortages = 0;
    try {
      StartNativeThread([] {}).join();
    } catch (const EOutOfMemory&) {
      ++Shortages;
    }
    try {
      // Suspended creation fails as well, because the constructor already asks for the native
      // thread and its stack.
      TFnThread Thread(true, [](TFnThread&) {});
    } catch (const EOutOfMemory&) {
      ++Shortages;
    }
    // The count travels back as the child's result: 2 when both ways of creating a thread reported
    // the shortage.
    return Shortages;
  });
  EXPECT_EQ(Result, 2) << "-1: the child ended otherwise";
}
