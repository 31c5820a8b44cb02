#pragma once
// The threads a SANE back end starts for a scan (its reader), and the moment they may be stopped.
//
// SANE's thread helper runs a back end's reader in a thread with asynchronous cancellation and
// stops it with pthread_cancel: at a frame's end (inside the sane_read that returns its last
// bytes) and in sane_cancel, then joins it. A cancel that lands while the reader is inside
// malloc or free leaves that allocator lock held; the reader's own exit path frees into the
// same lock and waits for ever, and so does the join. A reader may be cancelled safely once it
// has ended, or while it is blocked writing to its pipe (waiting for us to read). A reader we
// stop reading soon gets there: it fills its pipe and blocks.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <vector>

class TSaneReaders {
 public:
  // How long a reader is given to end or block writing. One that does neither (stuck in its
  // device) is not in the allocator either, and is cancelled after it.
  static constexpr std::chrono::milliseconds CancelWait{3000};

  // Runs Start (a sane_start) with this thread marked by its name, so that the threads Start
  // creates carry the mark; those are the scan's readers. Answers Start's result.
  int Start(const std::function<int()>& Start);
  // Waits until every reader has ended or is blocked writing, at most Limit of real time;
  // answers whether they got there. Where threads cannot be told apart (no /proc), waits for
  // nothing.
  bool WaitUntilCancellable(std::chrono::milliseconds Limit = CancelWait) const;

 private:
  std::vector<pid_t> FThreads;
};
