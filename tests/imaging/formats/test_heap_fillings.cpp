// Every file of the readers' fuzz corpora, whole and cut short, loaded through the component as the
// program loads it, in two processes whose heaps glibc fills differently (MALLOC_PERTURB_): each
// load must give the same outcome and the same picture in both. A byte a reader leaves unwritten
// shows what the heap held, which differs between the two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/BitmapPixels.h"
#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/support/UnderSanitizer.h"

namespace {

// The corpora of harnesses that load pictures; a folder's crashes/ are read too.
const char* const PictureCorpora[] = {
    "bitmap", "bmp",  "cameraraw", "clipboard_png", "clipboard_png_diff", "detect",
    "dicom",  "gif",  "gif_diff",  "gifpicture",    "gifpicture_diff",    "hdp",
    "ico",    "icon", "jpeg",      "jpeg2000",      "jpegfilt",           "metafile",
    "pcx",    "png",  "png_diff",  "pngpicture",    "pngpicture_failed",  "pnm",
    "psd",    "tga",  "tiff",      "tiffstrips",
};

// The smallest cut files of the kinds that once showed the heap: a raw grey PNM of 64 x 48 without
// its last byte, a WBMP and an ASCII grey PNM cut inside a row.
std::vector<std::pair<std::string, std::vector<Byte>>> MinimalCutFiles() {
  std::string Raw = "P5 64 48 255\n";
  Raw.append(64 * 48 - 1, '\x80');
  std::string Wbmp("\0\0\x40\x30", 4);
  Wbmp.append(8 * 48 - 5, '\x55');
  std::string Ascii = "P2 4 3 255\n1 2 3 4 5 6";
  const auto Bytes = [](const std::string& S) { return std::vector<Byte>(S.begin(), S.end()); };
  return {{"cut-raw.pgm", Bytes(Raw)}, {"cut.wbmp", Bytes(Wbmp)}, {"cut-ascii.pgm", Bytes(Ascii)}};
}

std::vector<Byte> ReadAll(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

UInt64 Fnv(const std::vector<Byte>& Bytes) {
  UInt64 H = 1469598103934665603ull;
  for (Byte B : Bytes) H = (H ^ B) * 1099511628211ull;
  return H;
}

// One load's outcome and picture, as a line.
std::string Outcome(const std::string& Name, const std::vector<Byte>& Bytes) {
  TTempFile File(Name);
  File.Write(Bytes);
  TZezudIdIO IO(nullptr);
  std::string Raised;
  try {
    IO.LoadFromFileAuto(Utf8ToUtf16(File.Path()));
  } catch (const Exception& E) {
    Raised = E.GetMessage();
  }
  TIEBitmap& Picture = *IO.GetIEBitmap();
  std::ostringstream Line;
  Line << IO.GetAborting() << IO.GetPartialLoad() << " " << Picture.GetWidth() << "x" << Picture.GetHeight()
       << " " << static_cast<int>(Picture.GetPixelFormat()) << " "
       << (Picture.IsEmpty() ? 0 : Fnv(fuzz::DefinedBytes(Picture))) << " " << Raised;
  return Line.str();
}

// Writes each input's outcome, whole and cut at a half and one byte short, to the file
// TILVAROK_FILLING_OUTCOMES names. Run by the test below in processes of their own.
TEST(HeapFillings, DISABLED_WriteOutcomes) {
  const char* Out = std::getenv("TILVAROK_FILLING_OUTCOMES");
  ASSERT_NE(Out, nullptr);
  IEFormatsInstall();
  IOLibraryInitialize();
  std::vector<std::pair<std::string, std::vector<Byte>>> Inputs = MinimalCutFiles();
  for (const char* Corpus : PictureCorpora) {
    std::vector<std::filesystem::path> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(TestDataPath("fuzz/") + Corpus))
      // The seeds built to cost ("costly_...") draw until the work allowance ends them, seconds
      // each, on a canvas cleared first: the cost tests are theirs.
      if (Entry.is_regular_file() && !Entry.path().filename().string().starts_with("costly_"))
        Files.push_back(Entry.path());
    std::sort(Files.begin(), Files.end());
    for (const auto& Path : Files) Inputs.emplace_back(Path.filename().string(), ReadAll(Path));
  }
  std::ofstream Lines(Out);
  for (const auto& [Name, Bytes] : Inputs)
    for (const std::size_t Kept : {Bytes.size(), Bytes.size() / 2, Bytes.size() - 1}) {
      if (Kept > Bytes.size() || (Kept == Bytes.size() - 1 && Bytes.empty())) continue;
      const std::vector<Byte> Cut(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Kept));
      Lines << Name << "@" << Kept << " " << Outcome(Name, Cut) << "\n";
    }
  IOLibraryFinalize();
}

// The outcomes of every load in a process of its own whose heap is filled with Filling. Its run
// takes seconds; the timeout is a far bound only a hang reaches.
std::string Outcomes(const std::string& Filling) {
  const std::string Path =
      std::filesystem::temp_directory_path() / ("tv_fillings_" + std::to_string(getpid()) + "_" + Filling);
  const std::string Command = "MALLOC_PERTURB_=" + Filling + " TILVAROK_FILLING_OUTCOMES=" + Path +
                              " timeout 500 /proc/" + std::to_string(getpid()) +
                              "/exe --gtest_also_run_disabled_tests"
                              " --gtest_filter=HeapFillings.DISABLED_WriteOutcomes >/dev/null 2>&1";
  EXPECT_EQ(std::system(Command.c_str()), 0) << Filling;
  std::ifstream In(Path);
  std::string Text((std::istreambuf_iterator<char>(In)), {});
  std::filesystem::remove(Path);
  return Text;
}

TEST(HeapFillings, EveryLoadGivesTheSamePictureWhateverTheHeapHeld) {
  // The sanitizer's allocator fills fresh blocks its own way, and glibc's filling does not reach
  // it: the differential fuzz harnesses check those trees.
  if (UnderAddressSanitizer) GTEST_SKIP();
  const std::string First = Outcomes("85"), Second = Outcomes("17");
  ASSERT_FALSE(First.empty());
  std::istringstream A(First), B(Second);
  std::string LineA, LineB;
  Integer Lines = 0;
  while (std::getline(A, LineA)) {
    ++Lines;
    ASSERT_TRUE(std::getline(B, LineB));
    EXPECT_EQ(LineA, LineB);
  }
  EXPECT_GT(Lines, 300);
  // The minimal cut files are incomplete, not whole: "01", not aborted and partial.
  for (const auto& [Name, Bytes] : MinimalCutFiles()) {
    const std::string Whole = Name + "@" + std::to_string(Bytes.size()) + " ";
    const std::size_t At = First.find(Whole);
    ASSERT_NE(At, std::string::npos) << Name;
    EXPECT_EQ(First.substr(At + Whole.size(), 2), "01") << Name;
  }
}

}  // namespace
