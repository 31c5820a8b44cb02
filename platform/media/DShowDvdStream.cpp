// A DVD navigator's programme stream as libavformat's input.
#include "platform/media/DShowDvdStream.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

TDvdStream::TDvdStream(TDvdNavigator& Navigator) : FNavigator(Navigator) {
  auto* Buffer = static_cast<unsigned char*>(av_malloc(DVD_VIDEO_LB_LEN));
  if (!Buffer) return;
  FIO = avio_alloc_context(Buffer, DVD_VIDEO_LB_LEN, 0, this, &TDvdStream::ReadPacket, nullptr, nullptr);
  if (!FIO) av_free(Buffer);
}

TDvdStream::~TDvdStream() {
  if (!FIO) return;
  av_freep(&FIO->buffer);
  avio_context_free(&FIO);
}

int TDvdStream::ReadPacket(void* Opaque, uint8_t* Buffer, int Size) {
  return static_cast<TDvdStream*>(Opaque)->Read(Buffer, Size);
}

int TDvdStream::Read(uint8_t* Buffer, int Size) {
  if (FAtRunEnd || FEnded) return AVERROR_EOF;
  if (!FHasBlock || FOffset == DVD_VIDEO_LB_LEN) {
    FHasBlock = FNavigator.ReadBlock(FBlock, &FBlockInfo);
    FOffset = 0;
    if (!FHasBlock) {
      FEnded = true;
      return AVERROR_EOF;
    }
    if (!FRunKnown) {
      FRunKnown = true;
      FRun = FBlockInfo.Run;
    }
    // The block is kept for the next run, which starts once the demuxer has all of this one.
    if (FBlockInfo.Run != FRun) {
      FAtRunEnd = true;
      return AVERROR_EOF;
    }
    if (!FRunTimeKnown) {
      FRunTimeKnown = true;
      FRunTime = FBlockInfo.TitleTime;
    }
  }
  const Integer Count = std::min(Size, DVD_VIDEO_LB_LEN - FOffset);
  std::memcpy(Buffer, FBlock + FOffset, static_cast<size_t>(Count));
  FOffset += Count;
  return Count;
}

void TDvdStream::Restart() {
  if (!FIO) return;
  FIO->buf_ptr = FIO->buf_end = FIO->buffer;
  FIO->eof_reached = 0;
  FIO->error = 0;
}

void TDvdStream::StartNextRun() {
  if (!FAtRunEnd) return;
  FAtRunEnd = false;
  FRun = FBlockInfo.Run;
  FRunTimeKnown = true;
  FRunTime = FBlockInfo.TitleTime;
  Restart();
}

bool TDvdStream::CatchUp() {
  const ULONG Latest = FNavigator.GetPlayRun();
  if (FRunKnown && Latest == FRun) return false;
  // A block that ended the input and starts the latest run is its first; any other is stale.
  const bool KeepBlock = FHasBlock && FAtRunEnd && FBlockInfo.Run == Latest;
  FHasBlock = KeepBlock;
  FRunKnown = true;
  FRun = Latest;
  FRunTimeKnown = KeepBlock;
  if (KeepBlock) FRunTime = FBlockInfo.TitleTime;
  FAtRunEnd = false;
  FEnded = false;
  Restart();
  return true;
}
