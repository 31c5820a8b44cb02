#include "platform/devices/SaneReads.h"

#include <poll.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Non-blocking reads, waited for on the back end's descriptor.
class TPolledReads : public TSaneReads {
 public:
  TPolledReads(SANE_Handle Device, SANE_Int Descriptor) : FDevice(Device), FDescriptor(Descriptor) {}
  TSaneReadAnswer Read(SANE_Byte* Data, SANE_Int Want, milliseconds Slice) override {
    const auto Deadline = steady_clock::now() + Slice;
    for (;;) {
      TSaneReadAnswer Answer;
      const auto Left = std::chrono::duration_cast<milliseconds>(Deadline - steady_clock::now());
      // Read only once the descriptor says so: a back end may take an empty pipe for its end.
      pollfd Wait{FDescriptor, POLLIN, 0};
      if (poll(&Wait, 1, static_cast<int>(std::max<milliseconds::rep>(Left.count(), 0))) <= 0) return Answer;
      Answer.Status = sane_read(FDevice, Data, Want, &Answer.Got);
      Answer.Answered = Answer.Status != SANE_STATUS_GOOD || Answer.Got > 0;
      if (Answer.Answered || steady_clock::now() >= Deadline) return Answer;
      // A descriptor that says "readable" while the back end has nothing is not spun on.
      std::this_thread::sleep_for(std::min(Left, milliseconds(5)));
    }
  }
  bool Waiting() const override { return false; }

 private:
  SANE_Handle FDevice;
  SANE_Int FDescriptor;
};

// Blocking reads, made one at a time on a thread of ours when asked for. Its end waits for the
// read in progress: whoever ends it while the device is silent makes sane_cancel first.
class TThreadReads : public TSaneReads {
 public:
  explicit TThreadReads(SANE_Handle Device) : FDevice(Device), FBuffer(BufferBytes) {
    FThread = std::thread([this] { Run(); });
  }
  ~TThreadReads() override {
    {
      const std::lock_guard Guard(FLock);
      FQuit = true;
    }
    FChanged.notify_all();
    FThread.join();
  }
  TSaneReadAnswer Read(SANE_Byte* Data, SANE_Int Want, milliseconds Slice) override {
    std::unique_lock Guard(FLock);
    if (FState == TState::Idle) {
      FWant = std::min(Want, BufferBytes);
      FState = TState::Asked;
      FChanged.notify_all();
    }
    TSaneReadAnswer Answer;
    if (!FChanged.wait_for(Guard, Slice, [this] { return FState == TState::Answered; })) return Answer;
    Answer = FAnswer;
    if (Answer.Got > 0) std::memcpy(Data, FBuffer.data(), static_cast<size_t>(Answer.Got));
    FState = TState::Idle;
    return Answer;
  }
  bool Waiting() const override {
    const std::lock_guard Guard(FLock);
    return FState == TState::Asked;
  }

 private:
  enum class TState { Idle, Asked, Answered };
  void Run() {
    std::unique_lock Guard(FLock);
    for (;;) {
      FChanged.wait(Guard, [this] { return FQuit || FState == TState::Asked; });
      if (FQuit) return;
      Guard.unlock();
      TSaneReadAnswer Answer{true};
      Answer.Status = sane_read(FDevice, FBuffer.data(), FWant, &Answer.Got);
      Guard.lock();
      FAnswer = Answer;
      FState = TState::Answered;
      FChanged.notify_all();
    }
  }

  SANE_Handle FDevice;
  std::vector<SANE_Byte> FBuffer;  // written by the thread between asking and answering only
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  TState FState = TState::Idle;
  SANE_Int FWant = 0;
  TSaneReadAnswer FAnswer;
  bool FQuit = false;
  std::thread FThread;
};

}  // namespace

std::unique_ptr<TSaneReads> MakeSaneReads(SANE_Handle Device) {
  SANE_Int Descriptor = -1;
  if (sane_set_io_mode(Device, SANE_TRUE) == SANE_STATUS_GOOD) {
    if (sane_get_select_fd(Device, &Descriptor) == SANE_STATUS_GOOD && Descriptor >= 0)
      return std::make_unique<TPolledReads>(Device, Descriptor);
    // Non-blocking reads with nothing to wait on would be polled blindly: back to blocking.
    sane_set_io_mode(Device, SANE_FALSE);
  }
  return std::make_unique<TThreadReads>(Device);
}
