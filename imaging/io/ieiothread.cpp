// Worker threads of TZezudIdIO and the component's side of them: registration, the list of
// running threads, waiting for them.
#include "imaging/io/ieiothread.h"

#include <algorithm>

#include "imaging/io/zezudidio.h"
#include "platform/system/KernelObjects.h"

// The other constructors delegate here first, fill in the fields their kind needs and register
// last, so the thread is listed with its operation complete. Kind picks the branch in RunOperation
// and has to match the member pointer that was set, since the other pointers stay null.
TIEIOThread::TIEIOThread(TZezudIdIO* IO, Byte Kind) : TThread(false), FIO(IO), FKind(Kind) {}

TIEIOThread::TIEIOThread(TZezudIdIO* IO, TFileProc Operation, const std::u16string& FileName)
    : TIEIOThread(IO, 0) {
  FFileProc = Operation;
  FFileName = FileName;
  RegisterInOwner();
}

TIEIOThread::TIEIOThread(TZezudIdIO* IO, TStreamProc Operation, TStream* Stream) : TIEIOThread(IO, 1) {
  FStreamProc = Operation;
  FStream = Stream;
  RegisterInOwner();
}

TIEIOThread::TIEIOThread(TZezudIdIO* IO, TFileFunc Operation, const std::u16string& FileName)
    : TIEIOThread(IO, 2) {
  FFileFunc = Operation;
  FFileName = FileName;
  RegisterInOwner();
}

TIEIOThread::TIEIOThread(TZezudIdIO* IO, TStreamFunc Operation, TStream* Stream) : TIEIOThread(IO, 4) {
  FStreamFunc = Operation;
  FStream = Stream;
  RegisterInOwner();
}

TIEIOThread::TIEIOThread(TZezudIdIO* IO, TFileFormatProc Operation, const std::u16string& FileName,
                         TIEFileType FileType)
    : TIEIOThread(IO, 5) {
  FFileFormatProc = Operation;
  FFileName = FileName;
  FFileType = FileType;
  RegisterInOwner();
}

TIEIOThread::TIEIOThread(TZezudIdIO* IO, TStreamFormatProc Operation, TStream* Stream, TIEFileType FileType)
    : TIEIOThread(IO, 6) {
  FStreamFormatProc = Operation;
  FStream = Stream;
  FFileType = FileType;
  RegisterInOwner();
}

TIEIOThread::TIEIOThread(TZezudIdIO* IO, TFrameProc Operation, Integer FrameIndex) : TIEIOThread(IO, 8) {
  FFrameProc = Operation;
  FFrameIndex = FrameIndex;
  RegisterInOwner();
}

// Called from the constructors, so WaitThreads already counts a thread that has not begun to run.
// List entry and event reset share one lock, which keeps FThreadsDone unsignalled while the list
// holds a thread; Execute keeps the other half of that rule.
void TIEIOThread::RegisterInOwner() {
  FOwnerThreadList = &FIO->FThreadList;
  FIO->FThreadLock.Enter();
  FOwnerThreadList->push_back(this);
  FIO->FThreadsDone.ResetEvent();
  FIO->FThreadLock.Leave();
}

TIEIOThread::TIEIOThread(TZezudIdIO* IO, TFileMetafileProc Operation, const std::u16string& FileName,
                         Integer Width, Integer Height, bool WithAlpha)
    : TIEIOThread(IO, 9) {
  FFileMetafileProc = Operation;
  FFileName = FileName;
  FMetafileWidth = Width;
  FMetafileHeight = Height;
  FMetafileWithAlpha = WithAlpha;
  RegisterInOwner();
}

void TIEIOThread::RunOperation() {
  TZezudIdIO& IO = *FIO;
  switch (FKind) {
    case 0:
      (IO.*FFileProc)(FFileName);
      break;
    case 1:
      (IO.*FStreamProc)(FStream);
      break;
    case 2:
      (IO.*FFileFunc)(FFileName);  // the caller has had -1 already
      break;
    case 4:
      (IO.*FStreamFunc)(FStream);
      break;
    case 5:
      (IO.*FFileFormatProc)(FFileName, FFileType);
      break;
    case 6:
      (IO.*FStreamFormatProc)(FStream, FFileType);
      break;
    case 8:
      (IO.*FFrameProc)(FFrameIndex);
      break;
    case 9:
      (IO.*FFileMetafileProc)(FFileName, FMetafileWidth, FMetafileHeight, FMetafileWithAlpha);
      break;
  }
}

void TIEIOThread::Execute() {
  // Stored before the operation starts: InWorkerThread compares against it, and an operation
  // asking from here would otherwise not be recognised as running on a worker.
  FRunningThreadId.store(GetCurrentThreadId());
  try {
    RunOperation();
  } catch (...) {
    // Nobody waits for this thread's result: the failure is the component's abort flag.
    FIO->SetAborting(true);
  }
  SetFreeOnTerminate(true);
  // After this the component may be gone: nothing below touches it.
  TZezudIdIO* IO = FIO;
  IO->FThreadLock.Enter();
  auto& List = *FOwnerThreadList;
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  // Signalled by the last thread out: with two running, the first to end leaves one entry and the
  // event stays reset.
  if (List.empty()) IO->FThreadsDone.SetEvent();
  IO->FThreadLock.Leave();
}

// ---- The component's side ----------------------------------------------------------------

bool TZezudIdIO::InWorkerThread() {
  const TThreadID Current = GetCurrentThreadId();
  FThreadLock.Enter();
  // Threads listed but not yet started report 0. The id is atomic because a worker stores its own
  // without taking this lock.
  const bool Found =
      std::any_of(FThreadList.begin(), FThreadList.end(),
                  [Current](const TIEIOThread* Thread) { return Thread->GetRunningThreadId() == Current; });
  FThreadLock.Leave();
  return Found;
}

// Returns once a pass finds the list empty under the lock; the event merely ends the sleep between
// passes, since a new thread may have registered after it was signalled. Must not be called on one
// of the component's own workers, whose entry would stay in the list for as long as it waits.
void TZezudIdIO::WaitThreads(bool Abort) {
  for (;;) {
    FThreadLock.Enter();
    // Raised on each pass, even with no thread running, so a flag lowered between passes goes up
    // again.
    if (Abort) SetAborting(true);
    const bool Running = !FThreadList.empty();
    FThreadLock.Leave();
    if (!Running) return;
    if (IsMainThread()) {
      // A worker may be waiting for the user-interface thread (a view's window made through
      // Synchronize): keep running those calls while waiting, or both would wait forever.
      if (FThreadsDone.WaitFor(0) != wrSignaled) CheckSynchronize(10);
    } else {
      FThreadsDone.WaitFor(INFINITE);
    }
  }
}
