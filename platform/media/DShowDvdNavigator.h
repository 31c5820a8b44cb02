#pragma once
// The DVD navigator of a DVD graph, over libdvdnav: the disc (a folder holding VIDEO_TS, or a
// disc image or drive), its titles and chapters, playing a title or a chapter of it, where
// playback stands, and the programme stream of what plays, block by block.
//
// Threads: the control and information methods belong to the graph's owner, ReadBlock to the
// graph's streaming thread; a lock keeps them apart.
#include <functional>
#include <mutex>
#include <string>

#include "platform/system/Environment.h"
#include "platform/system/Types.h"
#include "platform/system/WinTypes.h"

struct dvdnav_s;

// Where playback stands: title and chapter from 1; the time in the title.
struct DVD_HMSF_TIMECODE {
  Byte bHours = 0, bMinutes = 0, bSeconds = 0, bFrames = 0;
};
struct DVD_PLAYBACK_LOCATION2 {
  ULONG TitleNum = 0;
  ULONG ChapterNum = 0;
  DVD_HMSF_TIMECODE TimeCode;
  ULONG TimeCodeFlags = 0;
};

// The size of one block of a disc.
constexpr Integer DVD_VIDEO_LB_LEN = 2048;

// Where a block of the programme stream stands. Blocks come in runs: a new run starts wherever
// the stream does not go on from the block before (a title or chapter played, a jump of the
// disc's own commands, another title set), so the stream's timestamps hold only within a run.
struct TDvdBlockInfo {
  ULONG Run = 0;
  Int64 TitleTime = 0;  // 100-ns units from the title's start, to the nearest video unit
};

class TDvdNavigator {
 public:
  TDvdNavigator() = default;
  ~TDvdNavigator();
  TDvdNavigator(const TDvdNavigator&) = delete;
  TDvdNavigator& operator=(const TDvdNavigator&) = delete;

  // ---- Control ---------------------------------------------------------------------------
  // The disc to navigate; E_FAIL when Path holds none. Without a call the system's DVD drive
  // is used.
  HRESULT SetDVDDirectory(const std::u16string& Path);
  // Plays a title from its start, or from one of its chapters; E_INVALIDARG for a title or
  // chapter the disc does not have, VFW_E_NOT_FOUND without a disc.
  HRESULT PlayTitle(ULONG Title);
  HRESULT PlayChapterInTitle(ULONG Title, ULONG Chapter);
  // Plays the current title from Time (100 ns, clamped to the title); VFW_E_NOT_FOUND without
  // a disc, E_FAIL while no title plays.
  HRESULT PlayAtTime(Int64 Time);
  // Called after each successful play, on the caller's thread and outside the lock.
  void SetOnPlay(std::function<void()> OnPlay);

  // ---- Information -----------------------------------------------------------------------
  // Volumes, Volume and Side describe a set of discs, which a folder is not: 1, 1 and 1.
  HRESULT GetDVDVolumeInfo(ULONG& Volumes, ULONG& Volume, ULONG& Side, ULONG& Titles);
  HRESULT GetNumberOfChapters(ULONG Title, ULONG& Chapters);
  // VFW_E_NOT_FOUND without a disc; a title of 0 while none plays.
  HRESULT GetCurrentLocation(DVD_PLAYBACK_LOCATION2& Location);
  // The length of the title that plays (100 ns); 0 while none plays.
  Int64 GetTitleDuration();

  // ---- The stream ------------------------------------------------------------------------
  // The next block (DVD_VIDEO_LB_LEN bytes) of the programme stream; false at the end of what
  // plays or on a damaged disc. Navigation packets, menus' still pictures and waits are passed
  // over. Info, when given, receives where the block stands.
  bool ReadBlock(Byte* Block, TDvdBlockInfo* Info = nullptr);
  // The run of the next block ReadBlock gives, as far as is known yet.
  ULONG GetPlayRun();

 private:
  // Lock held. Opens the system's drive when no disc was set; false without a disc.
  bool HasDisc();
  HRESULT ChapterCount(ULONG Title, ULONG& Chapters);
  HRESULT OpenDisc(const std::string& Name);
  // The length of Title (100 ns), kept for the title asked last.
  Int64 TitleDuration(Integer Title);
  // After a play call: S_OK starts a new run and tells the graph.
  HRESULT Played(std::unique_lock<std::mutex>& Lock, bool Succeeded);

  std::mutex FLock;
  dvdnav_s* FNav = nullptr;
  bool FTriedDrive = false;
  ULONG FRun = 0;
  bool FRunEnded = false;  // the next block starts a new run
  bool FVobuEndKnown = false;
  uint32_t FVobuEnd = 0;  // presentation time (90 kHz) where the last video unit ended
  Integer FDurationTitle = 0;
  Int64 FDuration = 0;  // of FDurationTitle
  std::function<void()> FOnPlay;
};
