#pragma once
// The DVD navigator of a DVD graph, over libdvdnav: the disc (a folder holding VIDEO_TS, or a
// disc image or drive), its titles and chapters, playing a title or a chapter of it, where
// playback stands, and the programme stream of what plays, block by block.
//
// Threads: one thread at a time.
#include <string>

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

  // ---- Information -----------------------------------------------------------------------
  // Volumes, Volume and Side describe a set of discs, which a folder is not: 1, 1 and 1.
  HRESULT GetDVDVolumeInfo(ULONG& Volumes, ULONG& Volume, ULONG& Side, ULONG& Titles);
  HRESULT GetNumberOfChapters(ULONG Title, ULONG& Chapters);
  // VFW_E_NOT_FOUND without a disc; a title of 0 while none plays.
  HRESULT GetCurrentLocation(DVD_PLAYBACK_LOCATION2& Location);

  // ---- The stream ------------------------------------------------------------------------
  // The next block (DVD_VIDEO_LB_LEN bytes) of the programme stream; false at the end of what
  // plays or on a damaged disc. Menus' still pictures and waits are passed over.
  bool ReadBlock(Byte* Block);

 private:
  // Opens the system's drive when no disc was set; false without a disc.
  bool HasDisc();

  dvdnav_s* FNav = nullptr;
  bool FTriedDrive = false;
};
