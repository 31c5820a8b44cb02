// How a scan's reader threads are waited for and ended: threads started inside
// TSaneReaders::Start stand in for a back end's reader, each left in one state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/devices/SaneReaders.h"

namespace {

enum TReaderState { BlockedWriting, Ended, StuckReading };

// Moves more than a pipe holds through Pipe, one call at a time, until a call fails.
template <class F>
void Move(int Pipe, F Call) {
  std::vector<char> Data(1 << 20);
  for (size_t Done = 0; Done < Data.size();) {
    const ssize_t Moved = Call(Pipe, Data.data() + Done, Data.size() - Done);
    if (Moved <= 0) return;
    Done += static_cast<size_t>(Moved);
  }
}

// A reader thread, made as sane_start makes one, with a pipe it writes to or reads from.
class TFakeReader {
 public:
  TFakeReader(TSaneReaders& Readers, TReaderState State) : FState(State) {
    EXPECT_EQ(pipe(FPipe), 0);
    Readers.Start([this] {
      FThread = std::thread([this] { Run(); });
      return 0;
    });
  }
  ~TFakeReader() {
    // Lets the thread go on to its end.
    if (FState == BlockedWriting)
      Move(FPipe[0], [](int Pipe, char* Data, size_t Bytes) { return read(Pipe, Data, Bytes); });
    if (FState == StuckReading) {
      EXPECT_EQ(write(FPipe[1], "x", 1), 1);
    }
    FThread.join();
    close(FPipe[0]);
    close(FPipe[1]);
  }
  // Whether the thread's write failed (rather than being read to its end).
  bool WriteFailed() const { return FWriteFailed; }
  int ReadEnd() const { return FPipe[0]; }

 private:
  void Run() {
    if (FState == BlockedWriting)
      Move(FPipe[1], [this](int Pipe, char* Data, size_t Bytes) {
        const ssize_t Written = write(Pipe, Data, Bytes);
        FWriteFailed = Written < 0;
        return Written;
      });
    if (FState == StuckReading) {
      char Byte;
      EXPECT_EQ(read(FPipe[0], &Byte, 1), 1);
    }
  }
  TReaderState FState;
  int FPipe[2] = {-1, -1};
  std::thread FThread;
  std::atomic<bool> FWriteFailed{false};  // seen ended through /proc, which orders nothing
};

// ThreadSanitizer starts a thread of its own beside a program's first; started inside
// TSaneReaders::Start, it would take the readers' name and never end.
const bool FirstThreadMade = [] {
  std::thread([] {}).join();
  return true;
}();

// SIGPIPE ignored or not, as SANE's thread helper has it during a scan or not.
class TSigPipe {
 public:
  explicit TSigPipe(bool Ignored) { FOld = std::signal(SIGPIPE, Ignored ? SIG_IGN : SIG_DFL); }
  ~TSigPipe() { std::signal(SIGPIPE, FOld); }

 private:
  void (*FOld)(int);
};

// A reader gets where it is waited for quickly; one that does not is waited for only as long as
// asked.
std::chrono::milliseconds Limit(bool Reached) {
  return Reached ? TSaneReaders::CancelWait : std::chrono::milliseconds(20);
}

TEST(SaneReaders, AReadIsSafeOnceEachReaderHasEndedOrIsBlockedWritingAndTheWaitForOneStuckElsewhereEnds) {
  struct TCase {
    TReaderState State;
    bool Idle;
  };
  const TCase Cases[] = {{BlockedWriting, true}, {Ended, true}, {StuckReading, false}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.State);
    TSaneReaders Readers;
    TFakeReader Reader(Readers, Case.State);
    EXPECT_EQ(Readers.WaitUntilIdle(Limit(Case.Idle)), Case.Idle);
  }
}

// A reader blocked writing is ended through its pipe, never cancelled: our reading end of it
// then refers to /dev/null.
TEST(SaneReaders, EndingAReaderBlockedWritingMakesItsWriteFail) {
  struct TCase {
    TReaderState State;
    bool SigPipeIgnored;
    bool Ends;
  };
  const TCase Cases[] = {
      {BlockedWriting, true, true},
      {BlockedWriting, false, false},  // its failed write would end the program
      {Ended, false, true},
      {StuckReading, true, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.State << (Case.SigPipeIgnored ? ", SIGPIPE ignored" : ""));
    const TSigPipe SigPipe(Case.SigPipeIgnored);
    TSaneReaders Readers;
    TFakeReader Reader(Readers, Case.State);
    EXPECT_EQ(Readers.EndAll(Limit(Case.Ends)), Case.Ends);
    if (Case.State != BlockedWriting) continue;
    EXPECT_EQ(Reader.WriteFailed(), Case.Ends);
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(Reader.ReadEnd())).string() ==
                  "/dev/null",
              Case.Ends);
  }
}

}  // namespace
