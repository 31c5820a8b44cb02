// The DVD navigator over libdvdnav.
#include "platform/media/DShowDvdNavigator.h"

#include <dvdnav/dvdnav.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>

#include "platform/media/DShowGraph.h"
#include "platform/system/Strings.h"

namespace {

// The drive the navigator looks at when it is given no disc.
constexpr const char* SystemDrive = "/dev/dvd";
// Navigation events (cell changes, menus' stills, waits) allowed between two blocks: a disc
// whose commands loop without ever giving a block ends there.
constexpr Integer EventsPerBlockLimit = 10000;

// The libraries' notes (no drive, no decryption) are answered by our results instead.
void DropLogMessage(void*, dvdnav_logger_level_t, const char*, va_list) {}
const dvdnav_logger_cb QuietLogger{&DropLogMessage};

// The disc counts time in 90 kHz ticks.
Int64 TicksToMediaTime(Int64 Ticks) {
  return Ticks * 1000 / 9;
}

}  // namespace

TDvdNavigator::~TDvdNavigator() {
  if (FNav) dvdnav_close(FNav);
}

HRESULT TDvdNavigator::SetDVDDirectory(const std::u16string& Path) {
  std::unique_lock Lock(FLock);
  return OpenDisc(Utf16ToUtf8(Path));
}

HRESULT TDvdNavigator::OpenDisc(const std::string& Name) {
  // The reader library loses memory when asked for a path that does not exist.
  std::error_code Error;
  if (!std::filesystem::exists(Name, Error)) return E_FAIL;
  dvdnav_t* Nav = nullptr;
  if (dvdnav_open2(&Nav, nullptr, &QuietLogger, Name.c_str()) != DVDNAV_STATUS_OK) {
    if (Nav) dvdnav_close(Nav);
    return E_FAIL;
  }
  if (FNav) dvdnav_close(FNav);
  FNav = Nav;
  // Positions count in the programme chain, so that chapters and times are the title's.
  dvdnav_set_PGC_positioning_flag(FNav, 1);
  FRunEnded = true;
  FDurationTitle = 0;
  return S_OK;
}

void TDvdNavigator::SetOnPlay(std::function<void()> OnPlay) {
  std::lock_guard Guard(FLock);
  FOnPlay = std::move(OnPlay);
}

bool TDvdNavigator::HasDisc() {
  if (!FNav && !FTriedDrive) {
    FTriedDrive = true;
    OpenDisc(SystemDrive);
  }
  return FNav != nullptr;
}

HRESULT TDvdNavigator::GetDVDVolumeInfo(ULONG& Volumes, ULONG& Volume, ULONG& Side, ULONG& Titles) {
  std::lock_guard Guard(FLock);
  if (!HasDisc()) return VFW_E_NOT_FOUND;
  int32_t Count = 0;
  if (dvdnav_get_number_of_titles(FNav, &Count) != DVDNAV_STATUS_OK) return E_FAIL;
  Volumes = Volume = Side = 1;
  Titles = static_cast<ULONG>(Count);
  return S_OK;
}

HRESULT TDvdNavigator::GetNumberOfChapters(ULONG Title, ULONG& Chapters) {
  std::lock_guard Guard(FLock);
  return ChapterCount(Title, Chapters);
}

HRESULT TDvdNavigator::ChapterCount(ULONG Title, ULONG& Chapters) {
  if (!HasDisc()) return VFW_E_NOT_FOUND;
  int32_t Count = 0;
  if (dvdnav_get_number_of_parts(FNav, static_cast<int32_t>(Title), &Count) != DVDNAV_STATUS_OK)
    return E_INVALIDARG;
  Chapters = static_cast<ULONG>(Count);
  return S_OK;
}

HRESULT TDvdNavigator::PlayTitle(ULONG Title) {
  return PlayChapterInTitle(Title, 1);
}

HRESULT TDvdNavigator::PlayChapterInTitle(ULONG Title, ULONG Chapter) {
  std::unique_lock Lock(FLock);
  ULONG Chapters = 0;
  const HRESULT Known = ChapterCount(Title, Chapters);
  if (FAILED(Known)) return Known;
  if (Chapter < 1 || Chapter > Chapters) return E_INVALIDARG;
  return Played(Lock, dvdnav_part_play(FNav, static_cast<int32_t>(Title), static_cast<int32_t>(Chapter)) ==
                          DVDNAV_STATUS_OK);
}

HRESULT TDvdNavigator::PlayAtTime(Int64 Time) {
  std::unique_lock Lock(FLock);
  if (!HasDisc()) return VFW_E_NOT_FOUND;
  int32_t Title = 0, Part = 0;
  if (dvdnav_current_title_info(FNav, &Title, &Part) != DVDNAV_STATUS_OK || Title <= 0) return E_FAIL;
  const Int64 Ticks = std::clamp<Int64>(Time, 0, TitleDuration(Title)) * 9 / 1000;
  return Played(Lock, dvdnav_time_search(FNav, static_cast<uint64_t>(Ticks)) == DVDNAV_STATUS_OK);
}

HRESULT TDvdNavigator::Played(std::unique_lock<std::mutex>& Lock, bool Succeeded) {
  if (!Succeeded) return E_FAIL;
  FRunEnded = true;
  const std::function<void()> OnPlay = FOnPlay;
  // The graph takes its own lock and may ask us again.
  Lock.unlock();
  if (OnPlay) OnPlay();
  return S_OK;
}

HRESULT TDvdNavigator::GetCurrentLocation(DVD_PLAYBACK_LOCATION2& Location) {
  std::lock_guard Guard(FLock);
  if (!HasDisc()) return VFW_E_NOT_FOUND;
  int32_t Title = 0, Part = 0;
  if (dvdnav_current_title_info(FNav, &Title, &Part) != DVDNAV_STATUS_OK) Title = Part = 0;
  Location = DVD_PLAYBACK_LOCATION2{};
  Location.TitleNum = static_cast<ULONG>(Title > 0 ? Title : 0);
  Location.ChapterNum = static_cast<ULONG>(Title > 0 ? Part : 0);
  // The time comes in 90 kHz units; frames are counted at 25 per second.
  const int64_t Time = Title > 0 ? dvdnav_get_current_time(FNav) : 0;
  const int64_t Seconds = Time / 90000;
  Location.TimeCode.bHours = static_cast<Byte>(Seconds / 3600);
  Location.TimeCode.bMinutes = static_cast<Byte>(Seconds / 60 % 60);
  Location.TimeCode.bSeconds = static_cast<Byte>(Seconds % 60);
  Location.TimeCode.bFrames = static_cast<Byte>(Time % 90000 * 25 / 90000);
  return S_OK;
}

Int64 TDvdNavigator::GetTitleDuration() {
  std::lock_guard Guard(FLock);
  if (!HasDisc()) return 0;
  int32_t Title = 0, Part = 0;
  if (dvdnav_current_title_info(FNav, &Title, &Part) != DVDNAV_STATUS_OK || Title <= 0) return 0;
  return TitleDuration(Title);
}

Int64 TDvdNavigator::TitleDuration(Integer Title) {
  if (Title != FDurationTitle) {
    uint64_t* Times = nullptr;
    uint64_t Ticks = 0;
    dvdnav_describe_title_chapters(FNav, Title, &Times, &Ticks);
    std::free(Times);
    FDurationTitle = Title;
    FDuration = TicksToMediaTime(static_cast<Int64>(Ticks));
  }
  return FDuration;
}

ULONG TDvdNavigator::GetPlayRun() {
  std::lock_guard Guard(FLock);
  HasDisc();
  return FRunEnded ? FRun + 1 : FRun;
}

bool TDvdNavigator::ReadBlock(Byte* Block, TDvdBlockInfo* Info) {
  std::lock_guard Guard(FLock);
  if (!HasDisc()) return false;
  for (Integer Event = 0; Event < EventsPerBlockLimit; ++Event) {
    int32_t Kind = 0, Length = 0;
    if (dvdnav_get_next_block(FNav, Block, &Kind, &Length) != DVDNAV_STATUS_OK) return false;
    switch (Kind) {
      case DVDNAV_BLOCK_OK:
        if (Length != DVD_VIDEO_LB_LEN) break;
        if (FRunEnded) {
          ++FRun;
          FRunEnded = false;
        }
        if (Info) {
          Info->Run = FRun;
          Info->TitleTime = TicksToMediaTime(dvdnav_get_current_time(FNav));
        }
        return true;
      // The stream does not go on from the block before: what was read ahead is stale (a hop)
      // or its timestamps start afresh (another title set).
      case DVDNAV_HOP_CHANNEL:
      case DVDNAV_VTS_CHANGE:
        FRunEnded = true;
        break;
      // A video unit that does not start where the one before ended (another title or cell
      // of the disc) starts afresh too.
      case DVDNAV_NAV_PACKET:
        if (const pci_t* Pci = dvdnav_get_current_nav_pci(FNav)) {
          if (FVobuEndKnown && Pci->pci_gi.vobu_s_ptm != FVobuEnd) FRunEnded = true;
          FVobuEndKnown = true;
          FVobuEnd = Pci->pci_gi.vobu_e_ptm;
        }
        break;
      case DVDNAV_STILL_FRAME:
        dvdnav_still_skip(FNav);
        break;
      case DVDNAV_WAIT:
        dvdnav_wait_skip(FNav);
        break;
      case DVDNAV_STOP:
        return false;
      default:
        break;
    }
  }
  return false;
}
