// The confined child that runs codecs on hostile data: what it may do (allocate, answer in
// shared memory, print), and that anything else (files, network, new processes, executable or
// file-backed memory, descriptors it inherited) ends it and is a refusal, as a crash is, and
// so is work past its bounds. Under the sanitizers their checks and reports work in the child,
// and the codecs' decodes there give the picture.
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
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieconfined.h"
#include "imaging/formats/iejpeg2000.h"
#include "imaging/formats/iejpeg2000confined.h"
#include "imaging/formats/iewic.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Clock.h"
#include "platform/system/Sanitizers.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/MissingParts.h"
#include "tests/support/SkipReasons.h"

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
      {"a body out of memory", []() -> bool { throw std::bad_alloc(); }, TIEConfinedEnd::OutOfMemory},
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
      // The sanitizers' build lets the child write to any descriptor it holds, and it holds none of
      // the caller's files: the write fails there and the child goes on.
      {"writing an inherited file where it stands", [&] { return write(Descriptor, "hostile", 7) || true; },
       UnderAddressSanitizer ? TIEConfinedEnd::Done : TIEConfinedEnd::Crashed},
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

// Memory past the child's bound cannot be had there (its allocation fails, and the child ends out
// of memory); memory within it can, whatever the caller holds.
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
  const TIEConfinedEnd End = IERunConfinedTo(Allocating(Past), Bounds);
  // The sanitizers' allocator ends the child itself where an allocation fails.
  if (UnderAddressSanitizer)
    EXPECT_NE(End, TIEConfinedEnd::Done);
  else
    EXPECT_EQ(End, TIEConfinedEnd::OutOfMemory);
  // Without a bound the child may have as much as the caller could.
  EXPECT_TRUE(IERunConfined(Allocating(Past), Unbounded));
}

// The processes this one started that are still there (a confined child while it works).
std::vector<pid_t> ChildrenOfThisProcess() {
  std::vector<pid_t> Children;
  for (const auto& Entry : std::filesystem::directory_iterator("/proc")) {
    const std::string Name = Entry.path().filename().string();
    if (Name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream Stat(Entry.path() / "stat");
    const std::string Line((std::istreambuf_iterator<char>(Stat)), {});
    // "pid (name) state ppid ...": the name may hold spaces and brackets, the last ")" ends it.
    const std::size_t End = Line.rfind(')');
    if (End == std::string::npos) continue;
    std::istringstream Fields(Line.substr(End + 1));
    std::string State;
    pid_t Parent = 0;
    if (Fields >> State >> Parent && Parent == getpid()) Children.push_back(std::stoi(Name));
  }
  return Children;
}

// A child another process ended, with SIGTERM or with SIGKILL where the out-of-memory killer ended
// none, was ended from outside: that says nothing of the file, which is not blamed (it was said to
// be damaged, or a kill to be a shortage of memory). A kill is a time-out only where the caller's
// own deadline or the child's processor time ended it (WorkPastABoundIsARefusal).
TEST(ConfinedChild, AChildEndedFromOutsideSaysSoAndBlamesNotTheFile) {
  for (const int Signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(Signal));
    // Far bounds: only a hang reaches them.
    TIEConfinedBounds Bounds{600, 600};
    bool Sent = false;
    Bounds.Watch = [&Sent, Signal](Int64) {
      for (const pid_t Child : ChildrenOfThisProcess()) Sent = kill(Child, Signal) == 0 || Sent;
      return true;
    };
    const TIEConfinedEnd End = IERunConfinedTo(
        [] {
          volatile bool Forever = true;
          while (Forever) {
          }
          return true;
        },
        Bounds);
    EXPECT_TRUE(Sent);
    EXPECT_EQ(End, TIEConfinedEnd::Ended);
    const std::optional<TRefusal> Why = IEConfinedRefusal(End, "JPEG 2000");
    ASSERT_TRUE(Why.has_value());
    EXPECT_EQ(RefusalText(*Why),
              "JPEG 2000 error: the picture's decoder was ended from outside before it was done");
    EXPECT_EQ(RefusalAdvice(Why->Kind), TRefusalAdvice::OpenAgain);
  }
}

// A child that gave no answer is named by how it ended, with the decoder's format; one that
// answered, or that its caller stopped, leaves the reason to its body or to the stop.
TEST(ConfinedChild, EachEndWithoutAnAnswerIsNamed) {
  const struct {
    TIEConfinedEnd End;
    std::string Says;
  } Cases[] = {
      {TIEConfinedEnd::Crashed,
       "HD Photo error: the decoder crashed on the picture's data; the file is damaged, or its coding cannot "
       "be "
       "read"},
      {TIEConfinedEnd::OutOfMemory, "HD Photo error: there was not enough memory to decode the picture"},
      {TIEConfinedEnd::OutOfTime,
       "HD Photo error: decoding the picture took longer than a load may take; the file is damaged, or its "
       "coding cannot be read"},
      {TIEConfinedEnd::NotStarted, "HD Photo error: the picture's decoder could not be started"},
      {TIEConfinedEnd::Ended,
       "HD Photo error: the picture's decoder was ended from outside before it was done"},
      {TIEConfinedEnd::Done, ""},
      {TIEConfinedEnd::Failed, ""},
      {TIEConfinedEnd::Stopped, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.End));
    const std::optional<TRefusal> Why = IEConfinedRefusal(C.End, "HD Photo");
    EXPECT_EQ(Why ? RefusalText(*Why) : "", C.Says);
  }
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

// A type the caller never meets: the child's call through its table is the first the undefined
// behaviour sanitizer checks, which reads the table through a pipe of its own.
struct TFirstMetInTheChild {
  virtual ~TFirstMetInTheChild() = default;
  virtual int Answer() const { return 1; }
};
struct TFirstMetInTheChildToo : TFirstMetInTheChild {
  int Answer() const override { return 2; }
};

// The sanitizers' checks run in the child as they do here: a call they check the first time, in
// every tree, is made there and answers.
TEST(ConfinedChild, TheSanitizersChecksWorkInTheChild) {
  TIESharedBlock Shared(sizeof(int));
  ASSERT_NE(Shared.Data(), nullptr);
  EXPECT_EQ(IERunConfinedTo([&] {
              const std::unique_ptr<TFirstMetInTheChild> Object = std::make_unique<TFirstMetInTheChildToo>();
              const int Answer = Object->Answer();
              std::memcpy(Shared.Data(), &Answer, sizeof(Answer));
              return true;
            }),
            TIEConfinedEnd::Done);
  int Answer = 0;
  std::memcpy(&Answer, Shared.Data(), sizeof(Answer));
  EXPECT_EQ(Answer, 2);
}

// The standard error this process writes while Work runs.
std::string StandardErrorOf(const std::function<void()>& Work) {
  TTempFile Captured("stderr.txt");
  std::fflush(stderr);
  const int Saved = dup(STDERR_FILENO);
  const int File = open(Captured.Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(Saved, 0);
  EXPECT_GE(File, 0);
  dup2(File, STDERR_FILENO);
  close(File);
  Work();
  std::fflush(stderr);
  dup2(Saved, STDERR_FILENO);
  close(Saved);
  const std::vector<Byte> Text = Captured.Read();
  return {Text.begin(), Text.end()};
}

// A fault either sanitizer finds in the child is told on the caller's standard error, whole, and
// ends the child as a crash does; what the child prints itself still goes nowhere.
TEST(ConfinedChild, ASanitizersFindingInTheChildIsTold) {
  if (!UnderAddressSanitizer)
    SKIP_FOR(TSkipReason::Sanitizer) << "only the sanitizer tree has the sanitizers' reports";
  struct TCase {
    const char* Finding;
    const char* Summary;
    std::function<bool()> Fault;
  };
  const TCase Cases[] = {
      {"ERROR: AddressSanitizer: heap-buffer-overflow", "SUMMARY: AddressSanitizer",
       [] {
         const std::unique_ptr<Byte[]> Block(new Byte[16]);
         volatile Integer Past = 16;
         return Block[Past] == 0;
       }},
      {"runtime error: signed integer overflow", "SUMMARY: UndefinedBehaviorSanitizer",
       [] {
         volatile Integer Most = std::numeric_limits<Integer>::max();
         return Most + 1 < 0;
       }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Finding);
    TIEConfinedEnd End = TIEConfinedEnd::Done;
    const std::string Told = StandardErrorOf([&] {
      End = IERunConfinedTo([&] {
        std::fprintf(stderr, "from the child\n");
        std::fflush(stderr);
        return Case.Fault();
      });
    });
    EXPECT_NE(End, TIEConfinedEnd::Done);
    EXPECT_NE(Told.find(Case.Finding), std::string::npos) << Told;
    EXPECT_NE(Told.find(Case.Summary), std::string::npos) << Told;
    EXPECT_EQ(Told.find("from the child"), std::string::npos) << Told;
  }
}

// A picture of Width x Height whose neighbouring samples differ and whose three colours differ
// from each other, as a PPM stores it: red first.
std::vector<Byte> PatternRgb(Integer Width, Integer Height) {
  std::vector<Byte> Rgb(static_cast<size_t>(Width) * Height * 3);
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = 0; X < Width; ++X) {
      Byte* P = &Rgb[(static_cast<size_t>(Y) * Width + X) * 3];
      P[0] = static_cast<Byte>(X * 7 + Y);
      P[1] = static_cast<Byte>(X + Y * 5);
      P[2] = static_cast<Byte>((X ^ Y) * 3);
    }
  return Rgb;
}

// The first row of Bitmap (blue first) that differs from Rgb, or -1.
Integer FirstRowUnlike(TIEBitmap& Bitmap, const std::vector<Byte>& Rgb) {
  const Integer Width = Bitmap.GetWidth();
  for (Integer Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const auto* Row = static_cast<const Byte*>(Bitmap.GetScanline(Y));
    const Byte* Expected = &Rgb[static_cast<size_t>(Y) * Width * 3];
    for (Integer I = 0; I < Width * 3; I += 3)
      if (Row[I] != Expected[I + 2] || Row[I + 1] != Expected[I + 1] || Row[I + 2] != Expected[I]) return Y;
  }
  return -1;
}

// A JPEG 2000 decode whose child crashes, runs out of memory or fails says which: the refusal the
// load gives, with no picture.
TEST(ConfinedDecode, AJpeg2000ChildThatGivesNoPictureSaysHowItEnded) {
  using TDecode = decltype(TJ2kConfinedWork::Decode);
  const struct {
    const char* Name;
    TDecode Decode;
    std::string Says;
  } Cases[] = {
      {"crashed", [](auto&&...) { return std::raise(SIGSEGV) || true; },
       "JPEG 2000 error: the decoder crashed on the picture's data; the file is damaged, or its coding "
       "cannot "
       "be read"},
      {"out of memory", [](auto&&...) -> bool { throw std::bad_alloc(); },
       "JPEG 2000 error: there was not enough memory to decode the picture"},
      {"failed", [](auto&&...) { return false; },
       "JPEG 2000 error: the decoder failed on the picture's data"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemoryStream Stream;
    LoadBytes(Stream, std::vector<Byte>(64, 0x5A));
    TJ2kConfinedWork Work;
    Work.Width = 8;
    Work.Height = 4;
    Work.Samples = 96;
    Work.Decode = C.Decode;
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    TTestProgress Progress;
    EXPECT_EQ(Jpeg2000DecodeConfined(&Stream, Work, &Bitmap, Params, Progress.Progress),
              TJ2kDecoded::DecoderFailed);
    EXPECT_TRUE(Bitmap.IsEmpty());
    EXPECT_EQ(Params.ReadRefusal ? RefusalText(*Params.ReadRefusal) : "", C.Says);
  }
}

// Real files of the two codecs the child runs, lossless, made by their own encoders: a JPEG 2000 of
// 1600 x 1300 (decoded whole in the child) and an HD Photo (every decode is in the child). Each
// loads whole and as it was, in every tree; the sanitizer tree refused both when its runtime's
// calls ended the child.
TEST(ConfinedDecode, RealFilesOfBothCodecsLoadWholeThroughTheChild) {
  REQUIRE_TOOLS("opj_compress", "JxrEncApp");
  constexpr Integer Width = 1600, Height = 1300;
  static_assert(Int64{Width} * Height * 3 >= Jpeg2000ConfinedSamples);
  const std::vector<Byte> Rgb = PatternRgb(Width, Height);
  TTempFile Source("pattern.ppm");
  const std::string Header = "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
  std::vector<Byte> Ppm(Header.begin(), Header.end());
  Ppm.insert(Ppm.end(), Rgb.begin(), Rgb.end());
  Source.Write(Ppm);
  struct TCase {
    const char* Name;
    std::string File;     // made from the PPM
    std::string Command;  // that makes it
    std::function<void(TStream*, TIEBitmap*, TIOParamsVals&, TIEIOProgress&)> Read;
  };
  const std::string Jp2 = Source.Path() + ".jp2", Wdp = Source.Path() + ".wdp";
  const TCase Cases[] = {
      {"JPEG 2000", Jp2, "opj_compress -i '" + Source.Path() + "' -o '" + Jp2 + "'",
       [](TStream* S, TIEBitmap* B, TIOParamsVals& P, TIEIOProgress& G) {
         Jpeg2000ReadStream(S, B, P, false, G);
       }},
      {"HD Photo", Wdp, "JxrEncApp -i '" + Source.Path() + "' -o '" + Wdp + "' -q 1",
       [](TStream* S, TIEBitmap* B, TIOParamsVals& P, TIEIOProgress& G) {
         HdpReadStream(S, B, P, G, false);
       }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ASSERT_EQ(std::system((Case.Command + " >/dev/null 2>&1").c_str()), 0) << Case.Command;
    TMemoryStream Stream;
    LoadBytes(Stream, ReadFileBytes(Case.File));
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    TTestProgress Progress;
    Case.Read(&Stream, &Bitmap, Params, Progress.Progress);
    EXPECT_FALSE(Progress.Aborting);
    EXPECT_FALSE(Params.ReadRefusal);
    ASSERT_EQ(Bitmap.GetWidth(), Width);
    ASSERT_EQ(Bitmap.GetHeight(), Height);
    ASSERT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
    EXPECT_EQ(FirstRowUnlike(Bitmap, Rgb), -1);
  }
}

// A large JPEG 2000 picture decoded in the child where the system gives the program less address
// space than the decode may take (a limit on the process, 60 or 120 MB past what it holds): the
// child runs short of memory, where an allocation fails unseen by the decoder or where the decoder
// reports its own failure ("Size of tile data exceeds system limits"), and the load says memory,
// not damage nor a failure on the data.
TEST(ConfinedDecode, AJpeg2000ChildShortOfTheSystemsMemorySaysSo) {
  if (!AddressSpaceCapUsable)
    SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's shadow takes the address space";
  REQUIRE_TOOLS("opj_compress");
  constexpr Integer Side = 3000;
  TTempFile Source("large.ppm");
  const std::string Header = "P6\n" + std::to_string(Side) + " " + std::to_string(Side) + "\n255\n";
  std::vector<Byte> Ppm(Header.begin(), Header.end());
  // Noise, as a photo's fine detail is to the coder: its code-blocks hold data throughout.
  std::mt19937 Random(7);
  for (Int64 I = 0; I < Int64{Side} * Side * 3; ++I) Ppm.push_back(static_cast<Byte>(Random()));
  Source.Write(Ppm);
  const std::string J2k = Source.Path() + ".j2k";
  const std::string Command = "opj_compress -i '" + Source.Path() + "' -o '" + J2k + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(Command.c_str()), 0) << Command;
  // Read before the child starts: its copy is in the address space the cap starts from.
  const std::vector<Byte> Data = ReadFileBytes(J2k);
  for (const Int64 Megabytes : {60, 120}) {
    SCOPED_TRACE(Megabytes);
    const int Kind = RunInChildWithAddressCap(Megabytes << 10, [&Data] {
      // The clock stands still: a busy machine's slow decode must not end as a load out of time.
      // The decoder's processor time stays bounded.
      TFakeClock StillClock;
      SetClockSource(&StillClock);
      TMemoryStream Stream;
      LoadBytes(Stream, Data);
      TIEBitmap Bitmap;
      TIOParamsVals Params;
      TTestProgress Progress;
      Jpeg2000ReadStream(&Stream, &Bitmap, Params, false, Progress.Progress);
      return Params.ReadRefusal ? static_cast<int>(Params.ReadRefusal->Kind) : Bitmap.IsEmpty() ? -1 : -2;
    });
    EXPECT_EQ(Kind, static_cast<int>(TRefusalKind::DecoderOutOfMemory))
        << (Kind >= 0 && Kind < RefusalKindCount ? RefusalKey(static_cast<TRefusalKind>(Kind)) : "none");
  }
}

}  // namespace
