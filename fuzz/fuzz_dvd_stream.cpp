// A DVD title's programme stream over any bytes: the disc's navigation files are a fixed title
// of two chapters, the input is its video object file. The title plays from its start, then
// from its second chapter; frames are decoded and converted, as many as the loop allows.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/media/DShowDecoder.h"
#include "platform/media/DShowDvdNavigator.h"
#include "platform/system/Strings.h"

namespace {

// A disc folder holding the fixed navigation files and the input; one per process.
class TDiscFolder {
 public:
  TDiscFolder() : FFolder("/tmp/tv-fuzz-dvd-" + std::to_string(getpid())) {
    std::filesystem::create_directories(FFolder + "/VIDEO_TS");
    for (const char* Name : {"VIDEO_TS.IFO", "VTS_01_0.IFO"})
      std::filesystem::copy_file(std::string(TILVAROK_TEST_DATA "/dvd/") + Name,
                                 FFolder + "/VIDEO_TS/" + Name,
                                 std::filesystem::copy_options::overwrite_existing);
  }
  ~TDiscFolder() { std::filesystem::remove_all(FFolder); }
  std::u16string Write(const uint8_t* Data, size_t Size) {
    std::ofstream(FFolder + "/VIDEO_TS/VTS_01_1.VOB", std::ios::binary)
        .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    return Utf8ToUtf16(FFolder);
  }

 private:
  std::string FFolder;
};

constexpr Integer FramesPerPlay = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TDiscFolder Disc;
  TDvdNavigator Navigator;
  if (Navigator.SetDVDDirectory(Disc.Write(Data, Size)) != S_OK) return 0;
  auto Decoder = TMediaDecoder::OpenDvd(Navigator);
  for (const ULONG Chapter : {1u, 2u}) {
    if (Navigator.PlayChapterInTitle(1, Chapter) != S_OK || !Decoder->SeekTo(0)) continue;
    Int64 Start = 0;
    for (Integer Frame = 0; Frame < FramesPerPlay && Decoder->DecodeNext(Start); ++Frame) {
      if (!Decoder->ConvertToRGB24() || Decoder->GetFrameBytes() <= 0) __builtin_trap();
    }
  }
  return 0;
}
