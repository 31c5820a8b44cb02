#pragma once
// A process weighed by its resident size (a decoder the code forks, whose count a test cannot
// read; the pages a writer touched) is weighed in pages of its own size: without transparent huge
// pages, whose setting differs from kernel to kernel and would round what it touched up to 2 MB.
#include <sys/prctl.h>

// For this process and the children it forks from now on; false when the kernel refused.
inline bool WithoutHugePages() {
  return prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) == 0;
}
