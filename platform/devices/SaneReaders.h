#pragma once
// The threads a SANE back end starts for a scan (its reader), and how a scan is ended without
// stopping one of them while it runs.
//
// SANE's thread helper runs a back end's reader in a thread with asynchronous cancellation and
// stops it with pthread_cancel: at a frame's end (inside the sane_read that returns its last
// bytes) and in sane_cancel, then joins it. A cancel that lands while the reader holds a lock
// of the C library (the allocator's, the dynamic loader's, the locale's) leaves that lock held
// for ever, and the next user of it hangs. A reader blocked writing to its pipe is no safe
// target either: sane_cancel may close the pipe first (the test back end does), which sends
// the reader down its exit path, where the cancel then lands. So a reader is cancelled only
// once it has ended. A read made while it is blocked writing cannot end the frame: it still
// holds bytes the pipe could not take.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <vector>

#include "platform/system/Types.h"

class TSaneReaders {
 public:
  // How long a reader is given to get where it is waited for. One that does not (stuck in its
  // device) holds no library lock either, and is cancelled after it.
  static constexpr std::chrono::milliseconds CancelWait{3000};

  // Runs Start (a sane_start) with this thread marked by its name, so that the threads Start
  // creates carry the mark; those are the scan's readers, and a pipe it opens, read here, is
  // theirs. Answers Start's result.
  int Start(const std::function<int()>& Start);
  // Waits until every reader has ended or is blocked writing, at most Limit of real time;
  // answers whether they got there. Where threads cannot be told apart (no /proc), waits for
  // nothing; so does EndAll.
  bool WaitUntilIdle(std::chrono::milliseconds Limit = CancelWait) const;
  // Brings every reader to its end before sane_cancel, at most Limit of real time, and answers
  // whether they all ended. A reader blocked writing loses the reading end of its pipe (this
  // process's descriptors for it then refer to /dev/null, which the back end later closes in
  // its place), so that its write fails and it leaves by its own exit path. That needs SIGPIPE
  // ignored, as SANE's thread helper has it during a scan.
  bool EndAll(std::chrono::milliseconds Limit = CancelWait) const;

  // Whether every reader has ended (also when there were none or they cannot be told apart).
  bool Ended() const;
  // How many bytes a read of a frame of unknown length may ask for now, at most Limit: any
  // number once the readers have ended; while one runs, all but the last byte in its pipe, so
  // that the read cannot be the one that returns the frame's last byte and cancels it. Waits up
  // to Slice of real time for that to be more than 0 and answers 0 when it is not. -1: the pipe
  // is not known (Start saw none, or more than one, made).
  Int64 SafeRead(Int64 Limit, std::chrono::milliseconds Slice) const;

 private:
  std::vector<pid_t> FThreads;
  int FPipe = -1;  // the reading end of the pipe the readers write to; the back end's to close
};
