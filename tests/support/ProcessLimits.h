#pragma once
// Lowers a resource limit of this process for a test. A hard limit the machine or the shell set
// (ulimit) stays: asking for more than it is refused, so the limit asked for is held to it.
#include <sys/resource.h>

#include <algorithm>

// The soft limit becomes Soft and the hard one Hard, each no higher than the hard limit set now
// (RLIM_INFINITY, the largest value, keeps it); false when the limits could not be read or set.
inline bool LowerLimit(int Resource, rlim_t Soft, rlim_t Hard = RLIM_INFINITY) {
  rlimit Limit{};
  if (getrlimit(Resource, &Limit) != 0) return false;
  Limit.rlim_max = std::min(Hard, Limit.rlim_max);
  Limit.rlim_cur = std::min(Soft, Limit.rlim_max);
  return setrlimit(Resource, &Limit) == 0;
}
