// The confined child that runs codecs on hostile data: what it may do (allocate, answer in
// shared memory, print), and that anything else (files, network, new processes, executable or
// file-backed memory, descriptors it inherited) ends it and is a refusal, as a crash is, and
// so is work past its bounds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "imaging/formats/ieconfined.h"
#include "platform/system/Clock.h"
#include "tests/imaging/formats/FormatsTestSupport.h"

namespace {

TEST(ConfinedChild, AllocatesAndAnswersInSharedMemory) {
  TIESharedBlock Shared(sizeof(Int64));
  ASSERT_NE(Shared.Data(), nullptr);
  EXPECT_EQ(Shared.Size(), sizeof(Int64));
  ASSERT_TRUE(IERunConfined([&] {
    // Small blocks from the heap, a large one mapped, and one grown in place or moved.
    std::vector<std::vector<Byte>> Small(1000, std::vector<Byte>(100, 1));
    std::vector<Byte> Large(64 << 20, 2);
    Large.resize(Large.size() * 2, 3);
    Int64 Sum = 0;
    for (const auto& Block : Small) Sum += Block[99];
    Sum += Large.front() + Large.back();
    std::memcpy(Shared.Data(), &Sum, sizeof(Sum));
    return true;
  }));
  Int64 Answer = 0;
  std::memcpy(&Answer, Shared.Data(), sizeof(Answer));
  EXPECT_EQ(Answer, 1005);
}

TEST(ConfinedChild, EverythingButMemoryPrintingAndEndingIsARefusal) {
  TTempFile Inherited("inherited");
  Inherited.Write({1, 2, 3, 4});
  const int Descriptor = open(Inherited.Path().c_str(), O_RDWR);
  ASSERT_GE(Descriptor, 0);
  struct TCase {
    const char* Name;
    std::function<bool()> Body;
    // How the child ends (a call it may not make ends it as a crash does); none: as it may, but not
    // done (an exception's unwinding may need a call the child may not make).
    std::optional<TIEConfinedEnd> End;
  };
  // Each body returns true whatever its call answers: only an ended child refuses. The codec
  // prints to standard error for every directory entry it does not know, our own files' too.
  const TCase Cases[] = {
      {"printing", [] { return std::fprintf(stderr, "from the child\n") >= 0 && std::fflush(stderr) == 0; },
       TIEConfinedEnd::Done},
      {"a body that fails", [] { return false; }, TIEConfinedEnd::Failed},
      {"a body that throws", []() -> bool { throw std::runtime_error("no"); }, std::nullopt},
      {"a crash", [] { return std::raise(SIGSEGV) || true; }, TIEConfinedEnd::Crashed},
      {"an abort", []() -> bool { std::abort(); }, TIEConfinedEnd::Crashed},
      {"opening a file", [] { return open("/dev/null", O_RDONLY) || true; }, TIEConfinedEnd::Crashed},
      {"a socket", [] { return socket(AF_UNIX, SOCK_STREAM, 0) || true; }, TIEConfinedEnd::Crashed},
      {"a new process", [] { return fork() || true; }, TIEConfinedEnd::Crashed},
      {"running a program", [] { return execl("/bin/true", "true", nullptr) || true; },
       TIEConfinedEnd::Crashed},
      {"executable memory",
       [] { return mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) || true; },
       TIEConfinedEnd::Crashed},
      {"mapping an inherited file",
       [&] { return mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, Descriptor, 0) || true; },
       TIEConfinedEnd::Crashed},
      {"reading an inherited file",
       [&] {
         Byte Buffer[4];
         return read(Descriptor, Buffer, 4) || true;
       },
       TIEConfinedEnd::Crashed},
      {"writing an inherited file", [&] { return pwrite(Descriptor, "hostile", 7, 0) || true; },
       TIEConfinedEnd::Crashed},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TIEConfinedEnd End = IERunConfinedTo(Case.Body);
    EXPECT_EQ(End, Case.End.value_or(End));
    EXPECT_EQ(IERunConfined(Case.Body), Case.End == TIEConfinedEnd::Done);
  }
  close(Descriptor);
  EXPECT_EQ(Inherited.Read(), (std::vector<Byte>{1, 2, 3, 4}));
}

// A body that never ends is refused as out of time once it has worked its processor time or once
// the caller has waited its time, whichever comes first; the other bound is far off.
TEST(ConfinedChild, WorkPastABoundIsARefusal) {
  struct TCase {
    const char* Name;
    TIEConfinedBounds Bounds;
  };
  for (const TCase& Case : {TCase{"processor time", {1, 600}}, TCase{"waiting", {600, 0.2}}}) {
    SCOPED_TRACE(Case.Name);
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_EQ(IERunConfinedTo(
                  [] {
                    volatile bool Forever = true;
                    while (Forever) {
                    }
                    return true;
                  },
                  Case.Bounds),
              TIEConfinedEnd::OutOfTime);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(60));
  }
  // Work within the bounds is done.
  EXPECT_TRUE(IERunConfined([] { return true; }, {1, 60}));
}

// Memory past the child's bound cannot be had there (its allocation fails, a refusal); memory
// within it can, whatever the caller holds.
TEST(ConfinedChild, MemoryPastItsBoundIsARefusal) {
  const auto Allocating = [](size_t Bytes) {
    return [Bytes] {
      const std::unique_ptr<Byte[]> Block(new Byte[Bytes]);
      std::memset(Block.get(), 1, Bytes);  // every page touched: the child's own
      return Block[Bytes - 1] == 1;
    };
  };
  // Far bounds of time: only a hang crosses them (each child works well under a second).
  TIEConfinedBounds Bounds{60, 600};
  const TIEConfinedBounds Unbounded = Bounds;
  Bounds.MemoryBytes = Int64{64} << 20;
  // Past the bound the address sanitizer's allowance gives (twice it and 256 MB), in every tree.
  const size_t Past = size_t{512} << 20;
  EXPECT_TRUE(IERunConfined(Allocating(size_t{16} << 20), Bounds));
  EXPECT_FALSE(IERunConfined(Allocating(Past), Bounds));
  // Without a bound the child may have as much as the caller could.
  EXPECT_TRUE(IERunConfined(Allocating(Past), Unbounded));
}

// The caller hears every count the child reached, in order and once each, however the child's
// pace and the caller's looks fall: a child that reaches them all before the caller first looks
// is heard as often as one that works slowly. The clock stands still, so no look of the caller's
// own adds a report.
TEST(ConfinedChild, TheCallerHearsEveryCountTheChildReaches) {
  TFakeClock StillClock;
  SetClockSource(&StillClock);
  for (const Int64 Counts : {1, 7, 1000}) {
    SCOPED_TRACE(Counts);
    TIEConfinedCounts Reached(static_cast<size_t>(Counts));
    ASSERT_TRUE(Reached.Valid());
    std::vector<Int64> Heard;
    TIEConfinedBounds Bounds;
    Bounds.Counts = &Reached;
    Bounds.Watch = [&](Int64 Count) {
      Heard.push_back(Count);
      return true;
    };
    EXPECT_TRUE(IERunConfined(
        [&] {
          for (Int64 I = 1; I <= Counts; ++I) Reached.Reach(I * 10);
          return true;
        },
        Bounds));
    std::vector<Int64> Expected;
    for (Int64 I = 1; I <= Counts; ++I) Expected.push_back(I * 10);
    EXPECT_EQ(Heard, Expected);
  }
}

// A stop said at one of the counts ends the child there, though it would work on for ever, and
// refuses its work, even when the child had ended before the caller heard that count.
TEST(ConfinedChild, AStopAtACountEndsTheChild) {
  TFakeClock StillClock;
  SetClockSource(&StillClock);
  for (const bool Forever : {true, false}) {
    SCOPED_TRACE(Forever ? "a child that works on" : "a child that ended");
    TIEConfinedCounts Reached(10);
    ASSERT_TRUE(Reached.Valid());
    std::vector<Int64> Heard;
    TIEConfinedBounds Bounds{600, 600};
    Bounds.Counts = &Reached;
    Bounds.Watch = [&](Int64 Count) {
      Heard.push_back(Count);
      return Count < 3;
    };
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_FALSE(IERunConfined(
        [&] {
          for (Int64 I = 1; I <= 5; ++I) Reached.Reach(I);
          volatile bool WorkOn = Forever;
          while (WorkOn) {
          }
          return true;
        },
        Bounds));
    EXPECT_EQ(Heard, (std::vector<Int64>{1, 2, 3}));
    // A far bound: the stop is heard at once, and only a child left running would take this long.
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(60));
  }
}

}  // namespace
