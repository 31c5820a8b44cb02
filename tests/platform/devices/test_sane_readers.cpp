// When a scan's reader threads may be cancelled: threads started inside TSaneReaders::Start
// stand in for a back end's reader, each left in one state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/devices/SaneReaders.h"

namespace {

enum TReaderState { BlockedWriting, Ended, StuckReading };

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

 private:
  // Moves more than a pipe holds through Pipe, one call at a time.
  template <class F>
  static void Move(int Pipe, F Call) {
    std::vector<char> Data(1 << 20);
    for (size_t Done = 0; Done < Data.size();) {
      const ssize_t Moved = Call(Pipe, Data.data() + Done, Data.size() - Done);
      if (Moved <= 0) return;
      Done += static_cast<size_t>(Moved);
    }
  }
  void Run() {
    if (FState == BlockedWriting)
      Move(FPipe[1], [](int Pipe, char* Data, size_t Bytes) { return write(Pipe, Data, Bytes); });
    if (FState == StuckReading) {
      char Byte;
      EXPECT_EQ(read(FPipe[0], &Byte, 1), 1);
    }
  }
  TReaderState FState;
  int FPipe[2] = {-1, -1};
  std::thread FThread;
};

TEST(SaneReaders, AReaderMayBeCancelledOnceEndedOrBlockedWritingAndTheWaitForOneStuckElsewhereEnds) {
  struct TCase {
    TReaderState State;
    bool Cancellable;
  };
  const TCase Cases[] = {{BlockedWriting, true}, {Ended, true}, {StuckReading, false}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.State);
    TSaneReaders Readers;
    TFakeReader Reader(Readers, Case.State);
    // A reader gets there quickly; one that does not is waited for only as long as asked.
    const auto Limit = Case.Cancellable ? TSaneReaders::CancelWait : std::chrono::milliseconds(20);
    EXPECT_EQ(Readers.WaitUntilCancellable(Limit), Case.Cancellable);
  }
}

}  // namespace
