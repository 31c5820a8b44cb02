#pragma once
// The programme stream a DVD navigator plays, as libavformat's input: its read callback pulls
// the navigator's blocks and ends the input where a run of blocks ends, so that the demuxer
// never joins two runs whose timestamps do not follow on.
//
// Threads: the graph's streaming thread only.
#include "platform/media/DShowDvdNavigator.h"
#include "platform/system/Types.h"

struct AVIOContext;

class TDvdStream {
 public:
  explicit TDvdStream(TDvdNavigator& Navigator);
  ~TDvdStream();
  TDvdStream(const TDvdStream&) = delete;
  TDvdStream& operator=(const TDvdStream&) = delete;

  // The input for libavformat; nullptr when it could not be made.
  AVIOContext* GetIO() const { return FIO; }
  // The input ended because the next block starts a new run, not at the end of what plays.
  bool AtRunEnd() const { return FAtRunEnd; }
  // Goes on into the run whose first block ended the input.
  void StartNextRun();
  // After the navigator played something: drops what was read of earlier runs so that the
  // input goes on with the latest; false when nothing was played since the last call.
  bool CatchUp();
  // The title time of the current run's first block (100 ns).
  Int64 GetRunTime() const { return FRunTime; }

 private:
  static int ReadPacket(void* Opaque, uint8_t* Buffer, int Size);
  int Read(uint8_t* Buffer, int Size);
  // Forgets what the input buffered and that it ended.
  void Restart();

  TDvdNavigator& FNavigator;
  AVIOContext* FIO = nullptr;
  Byte FBlock[DVD_VIDEO_LB_LEN];
  TDvdBlockInfo FBlockInfo;
  bool FHasBlock = false;
  Integer FOffset = 0;  // bytes of FBlock already handed on
  bool FRunKnown = false;
  ULONG FRun = 0;
  bool FRunTimeKnown = false;
  Int64 FRunTime = 0;
  bool FAtRunEnd = false;
  bool FEnded = false;  // the navigator gave no more blocks
};
