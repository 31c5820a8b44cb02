#pragma once
// While it lives, the calling thread's file permission checks apply to it even when it runs as
// the super-user: the capabilities that pass them leave its effective set, and come back after.
// For tests of folders and files that refuse writes, which root would otherwise write anyway.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TDropFileOverride {
 public:
  TDropFileOverride() {
    if (!Get(FOld)) return;
    Caps Reduced;
    for (int I = 0; I < 2; ++I) Reduced[I] = FOld[I];
    for (const int Cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      Reduced[CAP_TO_INDEX(Cap)].effective &= ~CAP_TO_MASK(Cap);
    FDropped = Set(Reduced);
  }
  ~TDropFileOverride() {
    if (FDropped) Set(FOld);
  }
  TDropFileOverride(const TDropFileOverride&) = delete;
  TDropFileOverride& operator=(const TDropFileOverride&) = delete;
  // Whether permissions now apply: always for another user, for root when the drop worked.
  bool Applies() const { return ::geteuid() != 0 || FDropped; }

 private:
  using Caps = __user_cap_data_struct[2];
  static bool Get(Caps& Data) {
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &Header, Data) == 0;
  }
  static bool Set(Caps& Data) {
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &Header, Data) == 0;
  }
  Caps FOld{};
  bool FDropped = false;
};
