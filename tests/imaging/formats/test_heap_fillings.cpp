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
#include "tests/support/SkipReasons.h"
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

// Cut files of the kinds that once showed the heap, or would if their readers left the rows past
// the data unwritten: small ones (a raw grey PNM of 64 x 48 without its last byte, a WBMP and an
// ASCII grey PNM cut inside a row) and pictures of megabytes, which a bitmap would take zeroed.
std::vector<std::pair<std::string, std::vector<Byte>>> CutFiles() {
  const auto Bytes = [](const std::string& S) { return std::vector<Byte>(S.begin(), S.end()); };
  // The first half of a file's data.
  const auto Half = [&](const std::string& Head, size_t DataBytes, char Fill) {
    return Bytes(Head + std::string(DataBytes / 2, Fill));
  };
  std::string Raw = "P5 64 48 255\n";
  Raw.append(64 * 48 - 1, '\x80');
  std::string Wbmp("\0\0\x40\x30", 4);
  Wbmp.append(8 * 48 - 5, '\x55');
  std::string AsciiRows = "P2 1024 1024 255\n";
  for (Integer I = 0; I < 1024 * 512; ++I) AsciiRows += "9 ";
  // Multi-byte integers of 4096: 0x80 | 0x20, 0x00.
  const std::string BigWbmp("\0\0\xA0\0\xA0\0", 6);
  // Version 1, three channels of 1024 x 1024, 8 bits, RGB; no colour data, resources or layers;
  // PackBits rows of 64 bytes (32 runs of 32) after their counts; cut half way through the second
  // channel (raw planes, or packed ones that could not fill the picture, are refused before it is
  // made when they end early).
  std::string Psd(
      "8BPS\0\x01\0\0\0\0\0\0\0\x03\0\0\x04\0\0\0\x04\0\0\x08\0\x03"
      "\0\0\0\0\0\0\0\0\0\0\0\0\0\x01",
      40);
  for (Integer Row = 0; Row < 3 * 1024; ++Row) Psd += std::string("\0\x40", 2);
  for (Integer Row = 0; Row < 1024 + 512; ++Row)
    for (Integer Run = 0; Run < 32; ++Run) Psd += "\xE1\x30";
  return {{"cut-raw.pgm", Bytes(Raw)},
          {"cut.wbmp", Bytes(Wbmp)},
          {"cut-ascii.pgm", Bytes("P2 4 3 255\n1 2 3 4 5 6")},
          {"cut-large-raw.pgm", Half("P5 1024 1024 255\n", 1024 * 1024, '\x80')},
          {"cut-large-ascii.pgm", Bytes(AsciiRows)},
          {"cut-large.ppm", Half("P6 1024 1024 255\n", 1024 * 1024 * 3, '\x40')},
          {"cut-large.pbm", Half("P4 4096 4096\n", 512 * 4096, '\x55')},
          {"cut-large.wbmp", Half(BigWbmp, 512 * 4096, '\x55')},
          {"cut-large.psd", Bytes(Psd)}};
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
  // From the heap, which fills fresh memory as told however large: the global heap's blocks (a
  // picture of a megabyte or more) come zeroed in both runs, and would hide what no reader wrote.
  IO.GetIEBitmap()->SetAllocationMode(ieamHeap);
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
  std::vector<std::pair<std::string, std::vector<Byte>>> Inputs = CutFiles();
  for (const char* Corpus : PictureCorpora) {
    std::vector<std::filesystem::path> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(TestDataPath("fuzz/") + Corpus))
      // The seeds built to cost ("costly_...") draw until the work allowance ends them, seconds
      // each, on a canvas cleared first: the cost tests are theirs. The 2,000-component walk
      // makes the decoder reserve 3 GB it barely touches, which a filled heap writes whole
      // (half a minute a run): the confined child's tests are its own.
      if (const std::string Name = Entry.path().filename().string();
          Entry.is_regular_file() && !Name.starts_with("costly_") && Name != "walk-2000-components-2048.j2k")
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
  if (UnderAddressSanitizer) SKIP_FOR(TSkipReason::Sanitizer);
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
  // The cut files are incomplete, not whole: "01", not aborted and partial; a PSD whose planes
  // end early is refused, "10" and no picture.
  for (const auto& [Name, Bytes] : CutFiles()) {
    const std::string Whole = Name + "@" + std::to_string(Bytes.size()) + " ";
    const std::size_t At = First.find(Whole);
    ASSERT_NE(At, std::string::npos) << Name;
    const bool Psd = Name.ends_with(".psd");
    EXPECT_EQ(First.substr(At + Whole.size(), 2), Psd ? "10" : "01") << Name;
    if (Psd) {
      EXPECT_NE(First.find(Whole + "10 0x0 "), std::string::npos) << Name;
    }
  }
}

}  // namespace
