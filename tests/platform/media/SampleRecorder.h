#pragma once
// A sample grabber callback that records every sample the graph hands over.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/media/DShowGraph.h"

struct TSample {
  double Time;
  std::vector<Byte> Pixels;
};

// Records on the streaming thread; the test thread waits for and reads the samples.
class TSampleRecorder : public TInterfacedObject<ISampleGrabberCB> {
 public:
  HRESULT SampleCB(double, void*) override { return 0; }
  HRESULT BufferCB(double SampleTime, const Byte* Buffer, LONG BufferLen) override {
    std::lock_guard Guard(FLock);
    FSamples.push_back(TSample{SampleTime, std::vector<Byte>(Buffer, Buffer + BufferLen)});
    FArrived.notify_all();
    return 0;
  }
  // Waits for the streaming thread to have delivered Count samples (the limit only guards a
  // hang; no outcome depends on it).
  bool WaitFor(size_t Count) {
    std::unique_lock Lock(FLock);
    return FArrived.wait_for(Lock, std::chrono::seconds(20), [&] { return FSamples.size() >= Count; });
  }
  TSample At(size_t Index) {
    std::lock_guard Guard(FLock);
    return FSamples.at(Index);
  }
  TSample Last() {
    std::lock_guard Guard(FLock);
    return FSamples.back();
  }
  size_t Count() {
    std::lock_guard Guard(FLock);
    return FSamples.size();
  }

 private:
  std::mutex FLock;
  std::condition_variable FArrived;
  std::vector<TSample> FSamples;
};
