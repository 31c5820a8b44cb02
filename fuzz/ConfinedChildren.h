#pragma once
// For harnesses whose readers decode in a confined child (a fork of the harness, ieconfined.h).
//
// libFuzzer's -malloc_limit_mb is a malloc hook, which a fork keeps: the child then dies at the
// first block past the harness's limit, however far within the bound the library sets for the
// child, and the picture is refused where a user would get it. The harness takes the limit over:
// it keeps it for its own process, and a child is bound by the library alone.
//
// The replay names the inputs that must load in a child (TILVAROK_FUZZ_LOADS_IN_CHILD set for
// them): a refusal of one, or a load that started no child, fails.
#include <pthread.h>
#include <unistd.h>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void*, size_t),
                                                         void (*Free)(const volatile void*))
    __attribute__((weak));
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace fuzz {

namespace confined {

// The limit in MB (0: none), whether this is the harness's process rather than a fork of it, and
// whether an input is being read (libFuzzer's own setup takes larger blocks before its hook).
inline size_t BlockLimitMb = 0;
inline bool InHarness = true;
inline bool Reading = false;
inline std::atomic<size_t> Children{0};
// Carries the limit to the processes libFuzzer starts in its fork and merge modes, whose flags
// are the rewritten ones.
constexpr const char* LimitVariable = "TILVAROK_FUZZ_BLOCK_LIMIT_MB";

// As libFuzzer's hook: a single block of the limit or more is a fault of the harness's process.
inline void OnMalloc(const volatile void*, size_t Size) {
  if (!InHarness || !Reading || BlockLimitMb == 0 || (Size >> 20) < BlockLimitMb) return;
  std::fprintf(stderr, "==%d== ERROR: fuzz harness: a block of %zu bytes, past -malloc_limit_mb=%zu\n",
               static_cast<int>(getpid()), Size, BlockLimitMb);
  if (__sanitizer_print_stack_trace) __sanitizer_print_stack_trace();
  __builtin_trap();
}
inline void OnFree(const volatile void*) {}

// The value of flag -Name=N in Arg, or -1 where Arg is not that flag.
inline long FlagValue(std::string_view Arg, std::string_view Name) {
  if (Arg.size() <= Name.size() + 2 || Arg[0] != '-' || Arg.substr(1, Name.size()) != Name ||
      Arg[Name.size() + 1] != '=')
    return -1;
  return std::strtol(Arg.data() + Name.size() + 2, nullptr, 10);
}

}  // namespace confined

// Call from LLVMFuzzerInitialize, before libFuzzer reads its flags: the limit of -malloc_limit_mb
// (libFuzzer's rule: -rss_limit_mb where that is 0 or not given, 2048 by default) is kept by the
// harness for its own process, and libFuzzer is given none.
inline void KeepBlockLimitToHarness(int* Argc, char*** Argv) {
  using namespace confined;
  pthread_atfork(
      nullptr, [] { ++Children; }, [] { InHarness = false; });
  if (!__sanitizer_install_malloc_and_free_hooks) return;  // libFuzzer's limit stays as it is
  long Malloc = 0, Rss = 2048;
  static std::vector<char*> Args;
  static std::string NoLimit = "-malloc_limit_mb=" + std::to_string(INT_MAX);
  Args.push_back((*Argv)[0]);
  Args.push_back(NoLimit.data());
  for (int I = 1; I < *Argc; ++I) {
    char* Arg = (*Argv)[I];
    if (const long Value = FlagValue(Arg, "malloc_limit_mb"); Value >= 0) {
      Malloc = Value;
      continue;
    }
    if (const long Value = FlagValue(Arg, "rss_limit_mb"); Value >= 0) Rss = Value;
    Args.push_back(Arg);
  }
  Args.push_back(nullptr);
  const char* Inherited = std::getenv(LimitVariable);
  BlockLimitMb =
      Inherited ? std::strtoul(Inherited, nullptr, 10) : static_cast<size_t>(Malloc > 0 ? Malloc : Rss);
  setenv(LimitVariable, std::to_string(BlockLimitMb).c_str(), 1);
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  *Argc = static_cast<int>(Args.size() - 1);
  *Argv = Args.data();
}

// Held while LLVMFuzzerTestOneInput reads an input: the limit holds then.
class TBlockLimitHeld {
 public:
  TBlockLimitHeld() { confined::Reading = true; }
  ~TBlockLimitHeld() { confined::Reading = false; }
  TBlockLimitHeld(const TBlockLimitHeld&) = delete;
  TBlockLimitHeld& operator=(const TBlockLimitHeld&) = delete;
};

// How many children the harness's process has started so far.
inline size_t ChildrenStarted() {
  return confined::Children.load();
}

// Where this input must load in a confined child: fails unless Loaded and a child was started
// since ChildrenBefore.
inline void ExpectLoadedInChild(bool Loaded, size_t ChildrenBefore) {
  static const bool Listed = std::getenv("TILVAROK_FUZZ_LOADS_IN_CHILD") != nullptr;
  if (!Listed) return;
  const size_t Started = ChildrenStarted() - ChildrenBefore;
  if (Loaded && Started > 0) return;
  std::fprintf(stderr, "==%d== ERROR: fuzz harness: an input listed as loading in a confined child %s\n",
               static_cast<int>(getpid()),
               Loaded    ? "loaded without one"
               : Started ? "was refused there"
                         : "was refused before one");
  __builtin_trap();
}

}  // namespace fuzz
