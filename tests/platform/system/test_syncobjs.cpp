/*
 * Checks Win32-style critical sections, events, waits, interlocked operations and mutexes, and the
 * classes over them, on a POSIX system. What must happen is polled for with Eventually or waited
 * for with a bound or a join; what must not happen is given time by Grace and then looked at.
 * Named mutexes are backed by lock files, so their fixture points XDG_RUNTIME_DIR at a temporary
 * folder where those files can be counted. Child processes are used where one process can't show
 * the effect: a name released by the holder's end, and files that belong to another user.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "platform/system/Clock.h"
#include "platform/system/FileErrors.h"
#include "platform/system/KernelObjects.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/SyncObjs.h"
#include "tests/support/AnotherUser.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/SkipReasons.h"

namespace {

// Polls Done for up to ten seconds; a bound against hanging, never a timing assertion.
template <class F>
bool Eventually(F Done) {
  // The steady clock isn't moved by changes to the system time, so the bound holds whatever
  // happens to the wall clock.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Gives a thread that should stay blocked the chance to run wrongly.
void Grace() {
  // A slow machine can make this miss a wrong wake-up but can't make a correct run fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads) {
  // The class and the plain record go through the same steps side by side. Both are entered twice,
  // so both need two leaves before another thread gets in.
  TCriticalSection Section;
  CRITICAL_SECTION Record;
  InitializeCriticalSection(&Record);
  Section.Enter();
  Section.Acquire();
  EnterCriticalSection(&Record);
  EnterCriticalSection(&Record);
  // The attempt needs a thread of its own, because the holder would simply enter again. It leaves
  // whatever it entered, so it can be repeated, and the join makes the plain bools ready to read.
  auto OtherCanEnter = [&] {
    bool Class = false, Api = false;
    std::thread([&] {
      if ((Class = Section.TryEnter())) Section.Leave();
      if ((Api = TryEnterCriticalSection(&Record) != FALSE)) LeaveCriticalSection(&Record);
    }).join();
    return std::pair(Class, Api);
  };
  EXPECT_EQ(OtherCanEnter(), std::pair(false, false));
  // Release undoes a level just as Leave does, whichever of Enter and Acquire took it.
  Section.Release();
  LeaveCriticalSection(&Record);
  EXPECT_EQ(OtherCanEnter(), std::pair(false, false)) << "one level is still held";
  Section.Leave();
  LeaveCriticalSection(&Record);
  EXPECT_EQ(OtherCanEnter(), std::pair(true, true));
  DeleteCriticalSection(&Record);
}

TEST(Event, AutoResetReleasesExactlyOneWaiterPerSet) {
  // Auto reset and not signalled at the start, so both waiters block until the first set.
  TEvent Event(false, false);
  std::atomic<int> Released = 0;
  std::vector<std::thread> Waiters;
  for (int I = 0; I < 2; ++I)
    Waiters.emplace_back([&] {
      if (Event.WaitFor(INFINITE) == wrSignaled) ++Released;
    });
  Grace();
  Event.SetEvent();
  ASSERT_TRUE(Eventually([&] { return Released == 1; }));
  // One waiter is through by now; this gives the second one time to slip through on the same
  // signal before the count is read again.
  Grace();
  EXPECT_EQ(Released, 1);
  // A poll with timeout 0 would take a signal that was left over, so the timeout proves that the
  // released waiter consumed it.
  EXPECT_EQ(Event.WaitFor(0), wrTimeout) << "the signal was used up";
  // The second set frees the remaining waiter; without it the joins below would wait forever.
  Event.SetEvent();
  ASSERT_TRUE(Eventually([&] { return Released == 2; }));
  for (auto& T : Waiters) T.join();
}

TEST(Event, ManualResetReleasesAllAndStaysSet) {
  HANDLE Event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(Event, nullptr);
  std::atomic<int> Released = 0;
  std::vector<std::thread> Waiters;
  for (int I = 0; I < 3; ++I)
    Waiters.emplace_back([&] {
      if (WaitForSingleObject(Event, INFINITE) == WAIT_OBJECT_0) ++Released;
    });
  Grace();
  EXPECT_EQ(Released, 0);
  EXPECT_TRUE(SetEvent(Event));
  ASSERT_TRUE(Eventually([&] { return Released == 3; }));
  for (auto& T : Waiters) T.join();
  // Asked twice on purpose: an auto-reset event would pass the first poll and fail the second.
  EXPECT_EQ(WaitForSingleObject(Event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(Event, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(Event));
  EXPECT_EQ(WaitForSingleObject(Event, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(Event));
}

TEST(Event, TimedWaitsAndInitialState) {
  // Starts signalled, so the first wait succeeds at once and uses the signal up; the second has to
  // run into its 20 ms timeout.
  TEvent Auto(false, true);
  EXPECT_EQ(Auto.WaitFor(0), wrSignaled);
  EXPECT_EQ(Auto.WaitFor(20), wrTimeout);
  TSimpleEvent Simple;  // manual reset, not signalled
  EXPECT_EQ(Simple.WaitFor(20), wrTimeout);
  Simple.SetEvent();
  EXPECT_EQ(Simple.WaitFor(INFINITE), wrSignaled);
  EXPECT_EQ(Simple.WaitFor(0), wrSignaled);
  // The class's handle is an ordinary event handle.
  Simple.ResetEvent();
  EXPECT_EQ(WaitForSingleObject(Simple.GetHandle(), 0), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(Simple.GetHandle()));
  EXPECT_EQ(Simple.WaitFor(0), wrSignaled);
}

TEST(Event, SetFromAnotherThreadEndsATimedWait) {
  HANDLE Event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::thread Setter([&] {
    Grace();
    SetEvent(Event);
  });
  // The minute is a bound, not an expectation: the setter signals after about 50 ms, and a lost
  // wake-up ends in a failure instead of a hang.
  EXPECT_EQ(WaitForSingleObject(Event, 60000), WAIT_OBJECT_0);
  // The wait may return while the setter is still inside SetEvent, so the handle is closed after
  // the join.
  Setter.join();
  CloseHandle(Event);
}

TEST(Handles, InvalidAndClosedHandlesAreRefused) {
  HANDLE Event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  ASSERT_TRUE(CloseHandle(Event));
  // Four kinds of bad handle: closed, null, -1 and a number that was not handed out here. Nothing
  // is created between the close and this loop, so the closed value can't have been issued again.
  for (HANDLE Bad : {Event, static_cast<HANDLE>(nullptr), reinterpret_cast<HANDLE>(-1),
                     reinterpret_cast<HANDLE>(std::uintptr_t{0x7FFFFFF0})}) {
    // Clears the code of the previous round, so that the one read below must come from this
    // CloseHandle.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CloseHandle(Bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(Bad));
    EXPECT_EQ(WaitForSingleObject(Bad, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  // A live handle of the wrong kind is refused with the same code as a dead one.
  HANDLE Mutex = CreateMutex(nullptr, FALSE, nullptr);
  EXPECT_FALSE(SetEvent(Mutex)) << "a mutex is no event";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(Mutex);
}

TEST(Handles, WaitForMultipleObjectsAnyAndAll) {
  // The first two are auto reset, the third is manual reset. Once set, the third stays set to the
  // end of the test, which the waits for all rely on.
  HANDLE Events[3] = {CreateEvent(nullptr, FALSE, FALSE, nullptr),
                      CreateEvent(nullptr, FALSE, FALSE, nullptr),
                      CreateEvent(nullptr, TRUE, FALSE, nullptr)};
  EXPECT_EQ(WaitForMultipleObjects(3, Events, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(Events[1]);
  SetEvent(Events[2]);
  // With 1 and 2 both set, the lowest index is reported and only that event is consumed. The next
  // call therefore reports 2.
  EXPECT_EQ(WaitForMultipleObjects(3, Events, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, Events, FALSE, 0), WAIT_OBJECT_0 + 2) << "the auto event was used up";
  // All: nothing is consumed until every one is set.
  SetEvent(Events[0]);
  // Events[1] was used up above, so the wait for all can't succeed and must leave Events[0]
  // signalled.
  EXPECT_EQ(WaitForMultipleObjects(3, Events, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(Events[0], 0), WAIT_OBJECT_0) << "still set after the failed wait for all";
  std::thread Setter([&] {
    Grace();
    SetEvent(Events[0]);
    SetEvent(Events[1]);
  });
  // The setter signals the two auto events one after the other, so a wake-up after the first must
  // not end the wait.
  EXPECT_EQ(WaitForMultipleObjects(3, Events, TRUE, 60000), WAIT_OBJECT_0);
  Setter.join();
  // Looks at the first two alone, as the manual event is still set and would satisfy the wait.
  EXPECT_EQ(WaitForMultipleObjects(2, Events, FALSE, 0), WAIT_TIMEOUT) << "both auto events were consumed";
  EXPECT_EQ(WaitForMultipleObjects(0, Events, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  for (HANDLE H : Events) CloseHandle(H);
}

TEST(Interlocked, ReturnValuesAndWrapAround) {
  // Increment and decrement return the new value, the exchange calls the old one: adding 10 to 5
  // returns 5 and leaves 15.
  volatile LONG Value = 5;
  EXPECT_EQ(InterlockedIncrement(&Value), 6);
  EXPECT_EQ(InterlockedDecrement(&Value), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&Value, 10), 5);
  EXPECT_EQ(Value, 15);
  EXPECT_EQ(InterlockedExchange(&Value, 3), 15);
  // The new value comes before the one compared with, so 9 would be stored only if Value were 4.
  EXPECT_EQ(InterlockedCompareExchange(&Value, 9, 4), 3) << "no match: unchanged";
  EXPECT_EQ(Value, 3);
  EXPECT_EQ(InterlockedCompareExchange(&Value, 9, 3), 3);
  EXPECT_EQ(Value, 9);
  Value = INT_MAX;
  // Overflow of a plain signed integer is undefined in C++; here the counter has to wrap from
  // INT_MAX to INT_MIN and back.
  EXPECT_EQ(InterlockedIncrement(&Value), INT_MIN);
  EXPECT_EQ(InterlockedDecrement(&Value), INT_MAX);
}

TEST(Interlocked, CountsFromManyThreads) {
  volatile LONG Count = 0;
  std::vector<std::thread> Threads;
  for (int T = 0; T < 4; ++T)
    Threads.emplace_back([&] {
      for (int I = 0; I < 100000; ++I) {
        // A round adds 1 + 2 - 1 = 2, so four threads with 100000 rounds must end at 800000. A
        // lost update shows as a different total.
        InterlockedIncrement(&Count);
        InterlockedExchangeAdd(&Count, 2);
        InterlockedDecrement(&Count);
      }
    });
  for (auto& T : Threads) T.join();
  EXPECT_EQ(Count, 4 * 100000 * 2);
}

TEST(Mutex, OwnershipIsReentrantAndOnlyTheOwnerReleases) {
  HANDLE Mutex = CreateMutex(nullptr, TRUE, nullptr);
  ASSERT_NE(Mutex, nullptr);
  // Creation with TRUE already took one level and this wait takes a second, which is why two
  // releases are needed below.
  EXPECT_EQ(WaitForSingleObject(Mutex, 0), WAIT_OBJECT_0) << "the owner enters again";
  // Runs on a new thread because ownership belongs to a thread. After a successful wait it gives
  // the mutex back; after a failed one it tries to release anyway, to show that a thread that
  // isn't the owner is refused. The error is read on that same thread, as Win32 keeps it per
  // thread.
  auto OtherWait = [&](DWORD Ms) {
    DWORD Result = 0;
    BOOL Released = FALSE;
    DWORD Error = 0;
    std::thread([&] {
      Result = WaitForSingleObject(Mutex, Ms);
      if (Result == WAIT_OBJECT_0)
        Released = ReleaseMutex(Mutex);
      else {
        Released = ReleaseMutex(Mutex);
        Error = GetLastError();
      }
    }).join();
    return std::tuple(Result, Released, Error);
  };
  EXPECT_EQ(OtherWait(0), std::tuple(WAIT_TIMEOUT, FALSE, ERROR_NOT_OWNER));
  EXPECT_TRUE(ReleaseMutex(Mutex));
  EXPECT_EQ(OtherWait(0), std::tuple(WAIT_TIMEOUT, FALSE, ERROR_NOT_OWNER)) << "one level still held";
  EXPECT_TRUE(ReleaseMutex(Mutex));
  // With both levels gone, even the former owner is refused like a stranger.
  EXPECT_FALSE(ReleaseMutex(Mutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  EXPECT_EQ(OtherWait(0), std::tuple(WAIT_OBJECT_0, TRUE, DWORD{0}));
  EXPECT_TRUE(CloseHandle(Mutex));
}

TEST(Mutex, WaiterGetsItWhenTheOwnerReleases) {
  HANDLE Mutex = CreateMutex(nullptr, TRUE, nullptr);
  std::atomic<bool> Got = false;
  std::thread Waiter([&] {
    if (WaitForSingleObject(Mutex, INFINITE) == WAIT_OBJECT_0) {
      // Set while the mutex is held, so seeing true before the owner releases would mean that two
      // threads held it at once.
      Got = true;
      ReleaseMutex(Mutex);
    }
  });
  Grace();
  EXPECT_FALSE(Got);
  ReleaseMutex(Mutex);
  Waiter.join();
  EXPECT_TRUE(Got);
  CloseHandle(Mutex);
}

// Gives its tests a runtime folder of their own and puts the environment back afterwards. The test
// framework builds a new fixture object for each test and runs TearDown after a failed assertion
// too, so a changed variable doesn't reach the next test.
class NamedMutex : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* Old = std::getenv("XDG_RUNTIME_DIR")) FOldRuntime = Old;
    setenv("XDG_RUNTIME_DIR", FFolder.Path().c_str(), 1);
  }
  void TearDown() override {
    if (FOldRuntime)
      setenv("XDG_RUNTIME_DIR", FOldRuntime->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }
  // The process id separates test runs going on at the same time, and the counter separates calls
  // within one run: in process 1234 the first name for "Stuck" ends in "-1234-1".
  static std::string UniqueName(const std::string& Stem) {
    static int Counter = 0;
    return Stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++Counter);
  }
  // Counts by extension, because the folder can also hold the ".guard" file.
  std::vector<std::string> LockFiles() const {
    std::vector<std::string> Names;
    for (const auto& E : std::filesystem::directory_iterator(FFolder.Path()))
      if (E.path().extension() == ".lock") Names.push_back(E.path().filename());
    return Names;
  }

  TTempFolder FFolder;
  // Empty means that the variable was not set, which differs from set to an empty text: TearDown
  // unsets it in the first case and restores it in the second.
  std::optional<std::string> FOldRuntime;
};

TEST_F(NamedMutex, SecondCreateReportsAlreadyExistsUntilEveryHandleIsClosed) {
  const std::string Name = UniqueName("Tilvarok");
  SetLastError(ERROR_ALREADY_EXISTS);  // a stale code must not leak through
  HANDLE First = CreateMutex(nullptr, FALSE, Name.c_str());
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE Second = CreateMutex(nullptr, FALSE, Name.c_str());
  ASSERT_NE(Second, nullptr) << "the copy that finds the name gets a handle too";
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_NE(Second, First);
  EXPECT_TRUE(CloseHandle(First));
  // The handle that created the name is closed, so the name must live as long as some handle to
  // it, not as long as the first.
  HANDLE Third = CreateMutex(nullptr, FALSE, Name.c_str());
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << "the second handle still holds the name";
  EXPECT_TRUE(CloseHandle(Second));
  EXPECT_TRUE(CloseHandle(Third));
  HANDLE Fresh = CreateMutex(nullptr, FALSE, Name.c_str());
  ASSERT_NE(Fresh, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(CloseHandle(Fresh));
  // All handles are closed, yet the file is still there: a lock file's existence doesn't mean that
  // the name is taken. It also shows that the five creates shared one file.
  EXPECT_EQ(LockFiles().size(), 1u);
}

TEST_F(NamedMutex, NamesStayInsideTheFolderAndDoNotCollide) {
  // The first three would collide if a slash were written as %2F or _2F without escaping the
  // escape sign as well. The two names of 300 characters exceed the usual file name limit of 255
  // bytes and differ in the last letter alone, so cutting them short would merge them.
  const std::vector<std::string> Names = {"a/b",
                                          "a%2Fb",
                                          "a_2Fb",
                                          "../../escape",
                                          "C:\\Program Files\\x",
                                          std::string(300, 'n'),
                                          std::string(299, 'n') + "m",
                                          "\xC3\xA9t\xC3\xA9"};
  std::vector<HANDLE> Handles;
  for (const auto& Name : Names) {
    Handles.push_back(CreateMutex(nullptr, FALSE, Name.c_str()));
    EXPECT_NE(Handles.back(), nullptr) << Name;
    // A collision with an earlier name would report ERROR_ALREADY_EXISTS, since the earlier
    // handles stay open until the loop is done.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << Name;
  }
  // The listing doesn't descend into subfolders, so a file that landed elsewhere would be missing
  // from the count.
  EXPECT_EQ(LockFiles().size(), Names.size());
  for (HANDLE H : Handles) CloseHandle(H);
}

TEST_F(NamedMutex, FallsBackToTheTemporaryFolder) {
  TTempFolder Temp;
  const char* OldTemp = std::getenv("TEMP");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
  // the variable.
  const std::optional<std::string> SavedTemp = OldTemp ? std::optional<std::string>(OldTemp) : std::nullopt;
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TEMP", Temp.Path().c_str(), 1);
  HANDLE Mutex = CreateMutex(nullptr, FALSE, UniqueName("Fallback").c_str());
  EXPECT_NE(Mutex, nullptr);
  // In the user's own folder there, not in the temporary folder that other users share.
  const std::filesystem::path Own = Temp / ("Tilvarok-" + std::to_string(geteuid()));
  ASSERT_TRUE(std::filesystem::is_directory(Own));
  // owner_all is mode 0700: no other user can list the folder or open files in it.
  EXPECT_EQ(std::filesystem::status(Own).permissions(), std::filesystem::perms::owner_all);
  bool Found = false;
  for (const auto& E : std::filesystem::directory_iterator(Own)) Found |= E.path().extension() == ".lock";
  EXPECT_TRUE(Found);
  CloseHandle(Mutex);
  if (SavedTemp)
    setenv("TEMP", SavedTemp->c_str(), 1);
  else
    unsetenv("TEMP");
}

// A failure names the lock file it met, says what failed and keeps the system's reason.
TEST_F(NamedMutex, UnusableFolderFailsWithAnError) {
  // The folder is never created, so a file can't be opened in it.
  const std::string Missing = FFolder / "missing";
  setenv("XDG_RUNTIME_DIR", Missing.c_str(), 1);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(CreateMutex(nullptr, FALSE, UniqueName("Nowhere").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  const std::optional<TPathProblem> Problem = NamedMutexProblem();
  ASSERT_TRUE(Problem);
  EXPECT_EQ(Problem->Kind, TPathProblemKind::LockFileUnusable);
  // The file named is the guard, whose name is built from the user id and not from the mutex name.
  EXPECT_EQ(Problem->Path, Missing + "/tilvarok-mutex-" + std::to_string(geteuid()) + ".guard");
  EXPECT_EQ(Problem->Error, ERROR_PATH_NOT_FOUND);
  // A name taken after it leaves no problem behind.
  setenv("XDG_RUNTIME_DIR", FFolder.Path().c_str(), 1);
  HANDLE Mutex = CreateMutex(nullptr, FALSE, UniqueName("Somewhere").c_str());
  ASSERT_NE(Mutex, nullptr);
  // The problem describes the latest attempt, so a success has to clear the one recorded above.
  EXPECT_FALSE(NamedMutexProblem());
  CloseHandle(Mutex);
}

// A lock file that another holder keeps locked past the wait is given up on and named; the wait
// runs on the platform's clock, here a fake one, so the test does not sit it out.
TEST_F(NamedMutex, ALockFileLockedPastTheWaitIsNamed) {
  const std::string Name = UniqueName("Stuck");
  const std::string Path = NamedObjectPath("mutex", Name, ".lock");
  // flock ties a lock to one open of the file, so a second open in the same process conflicts with
  // this one just as another process would.
  const int Holder = open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(Holder, 0);
  ASSERT_EQ(flock(Holder, LOCK_EX), 0);
  TFakeClock Clock;
  SetClockSource(&Clock);
  EXPECT_EQ(CreateMutex(nullptr, FALSE, Name.c_str()), nullptr);
  // Taken out before the checks, because the clock is a local object and must not stay installed
  // after the test returns.
  SetClockSource(nullptr);
  // 5000 ms are 5,000,000,000 ns, too many for 32 bits, hence the Int64.
  EXPECT_GE(Clock.MonotonicNanoseconds(), Int64{5000} * 1000000) << "given up before the wait ended";
  const std::optional<TPathProblem> Problem = NamedMutexProblem();
  ASSERT_TRUE(Problem);
  EXPECT_EQ(Problem->Kind, TPathProblemKind::LockFileLocked);
  EXPECT_EQ(Problem->Path, Path);
  // No system call failed here, the wait merely ran out, so there is no system reason to report.
  EXPECT_EQ(Problem->Error, ERROR_SUCCESS);
  close(Holder);
}

TEST_F(NamedMutex, SeenByAnotherProcess) {
  const std::string Name = UniqueName("Across");
  // A pipe carries data one way, so there is one for the child's status and one for the parent's
  // signal to go.
  int ToParent[2], ToChild[2];
  ASSERT_EQ(pipe(ToParent), 0);
  ASSERT_EQ(pipe(ToChild), 0);
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    // The child holds the name until the parent says so.
    HANDLE Mine = CreateMutex(nullptr, FALSE, Name.c_str());
    const char Status = Mine != nullptr && GetLastError() == ERROR_SUCCESS ? 'k' : 'f';
    char Go;
    // The blocking read keeps the child, and with it the name, alive until the parent has looked.
    // _exit skips the exit handlers and the rest of the test run, which belong to the parent.
    if (write(ToParent[1], &Status, 1) != 1 || read(ToChild[0], &Go, 1) != 1) _exit(2);
    _exit(0);
  }
  char Status = 0;
  // Returns once the child has tried to take the name, so the create below can't come too early.
  ASSERT_EQ(read(ToParent[0], &Status, 1), 1);
  EXPECT_EQ(Status, 'k');
  HANDLE Mine = CreateMutex(nullptr, FALSE, Name.c_str());
  EXPECT_NE(Mine, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(Mine);
  const char Go = 'g';
  EXPECT_EQ(write(ToChild[1], &Go, 1), 1);
  int ExitStatus = 0;
  // Waits for the child's end before the name is tried again. The parent's own handle is closed
  // already, so the success below depends on the child's end alone.
  EXPECT_EQ(waitpid(Child, &ExitStatus, 0), Child);
  EXPECT_TRUE(WIFEXITED(ExitStatus) && WEXITSTATUS(ExitStatus) == 0);
  // The child's end released the name.
  Mine = CreateMutex(nullptr, FALSE, Name.c_str());
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(Mine);
  for (int Fd : {ToParent[0], ToParent[1], ToChild[0], ToChild[1]}) close(Fd);
}

// With no runtime folder, the temporary folder is shared with every user of the machine. A
// file another user put under a name the program uses, or holds locked there, must neither
// stop the name being taken nor hold it. The victim is a user of its own in a child, as root
// would open any file; the child is ended after a bound, so a hold fails rather than hangs.
TEST(NamedMutexAmongUsers, FilesOfAnotherUserNeitherStopNorHoldIt) {
  if (!AnotherUserAvailable()) SKIP_FOR(TSkipReason::Root) << "only root can make files of another user";
  const std::string Uid = std::to_string(VictimUid);
  // Held says whether another process user also keeps the planted files locked while the victim
  // runs.
  struct TCase {
    const char* What;
    TPlanted Kind;
    bool Held;
  };
  for (const TCase& C : {TCase{"files only the other user may open", TPlanted::File0600, false},
                         TCase{"files open to all, held locked", TPlanted::File0666, true},
                         TCase{"links", TPlanted::Link, false}, TCase{"folders", TPlanted::Folder, false}}) {
    SCOPED_TRACE(C.What);
    TTempFolder Shared;
    // With the sticky bit all users may create files here, but an ordinary user can't remove those
    // of another, so the victim can't just delete what was planted.
    ASSERT_EQ(chmod(Shared.Path().c_str(), 01777), 0);  // as /tmp is
    // Every name in the shared folder the victim's copy has used.
    const std::vector<std::string> Names = {Shared / ("tilvarok-mutex-" + Uid + ".guard"),
                                            Shared / ("tilvarok-mutex-" + Uid + "-Tilvarok.lock"),
                                            Shared / ("tilvarok-instance-" + Uid + "-Tilvarok.sock")};
    for (const std::string& Name : Names) ASSERT_TRUE(Plant(Name, C.Kind)) << Name;
    std::optional<TForeignLockHolder> Holder;
    if (C.Held) {
      // Holding is checked first, since without a lock really in place this case would prove
      // nothing. The holder lives until the end of the loop round and so outlasts the child.
      ASSERT_TRUE(Holder.emplace(Names).Holding());
    }
    const TChildPeak Victim = RunInChildMeasuringPeak(
        [&] {
          // Comes before the mutex is created, so that the files are opened with the victim's
          // rights. The result 9 keeps a failed change of user apart from the results 1 and 2
          // explained below.
          if (!BecomeUser(VictimUid)) return 9;
          unsetenv("XDG_RUNTIME_DIR");
          setenv("TEMP", Shared.Path().c_str(), 1);
          setenv("TMPDIR", Shared.Path().c_str(), 1);
          HANDLE Mutex = CreateMutex(nullptr, FALSE, "Tilvarok");
          if (Mutex == nullptr) return 1;
          // A foreign lock mistaken for a running copy would give ERROR_ALREADY_EXISTS and so the
          // result 2.
          return GetLastError() == ERROR_SUCCESS ? 0 : 2;
        },
        10);
    ASSERT_TRUE(Victim.Finished) << "the name was waited for";
    EXPECT_EQ(Victim.Result, 0) << "1: refused, 2: taken as held by another copy";
  }
}

// The user's own folder is where the names go now: one another user made first is refused
// with a reason, never used.
TEST(NamedMutexAmongUsers, AFolderOfAnotherUserUnderItsNameIsRefusedWithAReason) {
  if (!AnotherUserAvailable()) SKIP_FOR(TSkipReason::Root) << "only root can make files of another user";
  TTempFolder Shared;
  // The same folder name that the fallback test expects, built from the effective user id, which
  // the child keeps here.
  const std::string Own = Shared / ("Tilvarok-" + std::to_string(geteuid()));
  ASSERT_TRUE(Plant(Own, TPlanted::Folder));
  const TChildPeak Copy = RunInChildMeasuringPeak(
      [&] {
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TEMP", Shared.Path().c_str(), 1);
        // Result 1 covers both a handle that was given out and a refusal without an error code.
        if (CreateMutex(nullptr, FALSE, "Tilvarok") != nullptr || GetLastError() == ERROR_SUCCESS) return 1;
        const std::optional<TPathProblem> Problem = NamedMutexProblem();
        // Kind and path must both match; a refusal for some other reason, or at another path,
        // gives 2.
        return Problem && Problem->Kind == TPathProblemKind::FolderOfAnotherUser && Problem->Path == Own ? 0
                                                                                                         : 2;
      },
      10);
  ASSERT_TRUE(Copy.Finished);
  EXPECT_EQ(Copy.Result, 0);
  EXPECT_TRUE(std::filesystem::is_empty(Own)) << "nothing is put in another user's folder";
}
