// The heap keeps pictures' memory while the program works, but what a load freed goes back to
// the system when it ends, beyond a small reserve: one picture that took a gigabyte to decode
// does not leave the process at its peak.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "app/Functions.h"
#include "app/Main.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/JPEGImage.h"
#include "platform/system/Files.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/PictureBlocks.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Threads.h"
#include "skin/dialogs/bsShellFolders.h"
#include "skin/dialogs/bsSkinShellListView.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/KeptMemory.h"
#include "tests/support/ProcessTempFolder.h"
#include "tests/support/SkipReasons.h"
#include "tests/support/UnderSanitizer.h"

namespace {

// What the child holds and keeps for its pictures, in KB (KeptMemory.h): the process's resident
// size would weigh the sanitizer's shadow and the kernel's pages besides. Its pictures' blocks are
// mappings of their own under the address sanitizer too, kept and given back as elsewhere.
int64_t HeldAndKeptKB() {
  return HeldAndKeptBytes() >> 10;
}

void KeepPictureMemoryAsTheProgram() {
  MapPictureBlocksUnderSanitizer(true);
  KeepPictureMemory();
}

// The memory the process has in use, counted as FreedMemory.h counts it: pictures' blocks and the
// heap's blocks in use.
std::size_t InUseBytes() {
  const struct mallinfo2 Heap = mallinfo2();
  return PictureBlockBytes().InUse + Heap.uordblks + Heap.hblkhd;
}

// A JPEG 2000 code stream of Width x Height x 3 in one tile without wavelet levels, whose three
// packets are empty: some 80 bytes whatever the size.
std::vector<Byte> Jpeg2000OfNoData(Cardinal Width, Cardinal Height) {
  std::vector<Byte> Code;
  const auto Put = [&](std::initializer_list<Cardinal> Values, int Bytes) {
    for (const Cardinal V : Values)
      for (int B = Bytes - 1; B >= 0; --B) Code.push_back(static_cast<Byte>(V >> (8 * B)));
  };
  Put({0xFF4F, 0xFF51, 38 + 3 * 3, 0}, 2);             // start; size: its length and capabilities
  Put({Width, Height, 0, 0, Width, Height, 0, 0}, 4);  // the picture, its offset, the tile, its offset
  Put({3}, 2);
  for (int C = 0; C < 3; ++C) Put({7, 1, 1}, 1);  // 8 bits unsigned, no subsampling
  Put({0xFF52, 12}, 2);                           // coding style: layer-resolution order, one layer,
  Put({0, 0}, 1);                                 // no colour transform, no wavelet levels, code-
  Put({1}, 2);                                    // blocks of 64 x 64, the reversible wavelet
  Put({0, 0, 4, 4, 0, 1}, 1);
  Put({0xFF5C, 4}, 2);  // quantization: none, two guard bits, the one band's exponent 8
  Put({0x40, 0x40}, 1);
  Put({0xFF90, 10, 0}, 2);  // the tile part: its index, length (with its markers) and count
  Put({12 + 2 + 3}, 4);
  Put({0, 1}, 1);
  Put({0xFF93}, 2);
  Put({0, 0, 0}, 1);  // three empty packets
  Put({0xFFD9}, 2);
  return Code;
}

// A code stream of under a hundred bytes claiming 8000 x 8000 x 3: the load grows the process by
// its picture of 183 MB (its decoder's samples, a band of rows at a time, are held in the confined
// child that decodes it). After it and a small load, in a process that keeps its heap as the
// program does, the process holds and keeps little more than before.
TEST(MemoryGivenBack, AFewBytesDecodedIntoAGigabyteLeaveLittleBehind) {
  const std::vector<Byte> Claiming = Jpeg2000OfNoData(8000, 8000);
  ASSERT_LT(Claiming.size(), 400u);
  const std::string Large = ProcessTempPath("claiming.j2k"), Small = ProcessTempPath("small.bmp");
  std::ofstream(Large, std::ios::binary)
      .write(reinterpret_cast<const char*>(Claiming.data()), static_cast<std::streamsize>(Claiming.size()));
  {
    TBitmap Picture;
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(16, 16);
    Picture.SaveToFile(Small);
  }
  const TChildPeak Child = RunInChildMeasuringPeak([&] {
    KeepPictureMemoryAsTheProgram();
    const int64_t Before = HeldAndKeptKB();
    {
      TBitmap Picture;
      if (!LoadPictureFile(Large, &Picture) || Picture.GetWidth() != 8000) return -1;
    }
    TBitmap Picture;
    if (!LoadPictureFile(Small, &Picture) || Picture.GetWidth() != 16) return -2;
    return static_cast<int>((HeldAndKeptKB() - Before) >> 10);
  });
  ASSERT_TRUE(Child.Finished);
  // The load did reach its peak; what stays is the reserve and the small picture, give or take the
  // heap's few megabytes. Keeping the large picture's block held and kept 190 MB.
  EXPECT_GT(Child.PeakGrowthKB, int64_t{150} << 10);
  EXPECT_GE(Child.Result, 0);
  EXPECT_LT(Child.Result, static_cast<int>(FreedMemoryReserve >> 20) + 16);
  RecordProperty("KeptMB", Child.Result);
}

long MinorFaults() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_minflt;
}

// After the gigabyte load, the memory given back is what lies beyond the reserve, once: each
// later load of a medium picture finds its memory in the heap, as before, and faults in no more
// pages than it did then. Giving back every free page, and again at each later load because the
// heap still counted them as free, made each such load fault its pages in anew.
TEST(MemoryGivenBack, LoadsAfterALargeOneFaultInNoMorePagesThanBefore) {
  if (UnderAddressSanitizer)
    SKIP_FOR(TSkipReason::Sanitizer)
        << "the sanitizer's heap faults in fresh pages at every load (its quarantine)";
  const std::vector<Byte> Claiming = Jpeg2000OfNoData(8000, 8000);
  const std::string Large = ProcessTempPath("faults-claiming.j2k"),
                    Medium = ProcessTempPath("faults-medium.jpg");
  std::ofstream(Large, std::ios::binary)
      .write(reinterpret_cast<const char*>(Claiming.data()), static_cast<std::streamsize>(Claiming.size()));
  {
    TBitmap Picture;
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(2400, 1800);
    for (Integer Y = 0; Y < 1800; ++Y) {
      Byte* Row = static_cast<Byte*>(Picture.GetScanLine(Y));
      for (Integer X = 0; X < 3 * 2400; ++X) Row[X] = static_cast<Byte>(X * 7 + Y * 3);
    }
    TJPEGImage Jpeg;
    Jpeg.Assign(&Picture);
    Jpeg.SaveToFile(Medium);
  }
  const TChildPeak Child = RunInChildMeasuringPeak([&] {
    KeepPictureMemoryAsTheProgram();
    TBitmap Picture;
    const auto FaultsOfMediumLoad = [&] {
      const long Before = MinorFaults();
      if (!LoadPictureFile(Medium, &Picture) || Picture.GetWidth() != 2400) return -100000L;
      return MinorFaults() - Before;
    };
    // The first load takes its memory from the system; the next find it in the heap.
    FaultsOfMediumLoad();
    long Warm = 100000;
    for (int I = 0; I < 3; ++I) Warm = std::min(Warm, FaultsOfMediumLoad());
    if (!LoadPictureFile(Large, &Picture) || Picture.GetWidth() != 8000) return -1;
    // Giving back again at every load faults in pages at each of them: the fewest of several
    // loads, before and after, tells it apart from one load that met the heap in a worse order.
    long After = 100000;
    for (int I = 0; I < 4; ++I) After = std::min(After, FaultsOfMediumLoad());
    return static_cast<int>(std::clamp(After - Warm, -100000L, 100000L));
  });
  ASSERT_TRUE(Child.Finished);
  EXPECT_GT(Child.PeakGrowthKB, int64_t{150} << 10);
  // A few pages of slack for the heap's own bookkeeping; giving everything back faulted 43 to 47.
  EXPECT_LE(Child.Result, 12) << "pages faulted in by a load after the large one, beyond those before";
}

// A progressive JPEG of Side x Side written by our own writer: its decoder holds every scan's
// coefficients until the last, about as much again as the picture.
std::string ProgressiveJpeg(Integer Side, const std::string& Name) {
  const std::string File = ProcessTempPath(Name);
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(Side, Side);
  for (Integer Y = 0; Y < Side; ++Y) {
    Byte* Row = static_cast<Byte*>(Picture.GetScanLine(Y));
    for (Integer X = 0; X < 3 * Side; ++X) Row[X] = static_cast<Byte>(X / 3 * 5 + Y * 3 + X % 3 * 80);
  }
  TJPEGImage Jpeg;
  Jpeg.SetProgressiveEncoding(true);
  Jpeg.Assign(&Picture);
  Jpeg.SaveToFile(File);
  return File;
}

constexpr int RepeatedLoads = 6;

// The megabytes held and kept beyond those before the first load, after each load. A child fills
// it in memory it shares with the test.
struct TResidentAfterLoads {
  int64_t MB[RepeatedLoads];
};

// RepeatedLoads loads of File, each followed, as in the window, by the end of the picture shown
// before and the release; read aside (on a thread of its own, as the window reads) or on the
// caller's thread.
bool LoadRepeatedly(const std::string& File, Integer Side, const std::string& Small, bool Aside,
                    TResidentAfterLoads& Figures) {
  KeepPictureMemoryAsTheProgram();
  // The readers' own tables are made at a first load, which the process keeps whatever it loads.
  {
    TBitmap First;
    if (!LoadPictureFile(Small, &First)) return false;
  }
  ReleaseFreedMemory();
  const int64_t Before = HeldAndKeptKB();
  std::unique_ptr<TBitmap> Shown;
  for (int64_t& After : Figures.MB) {
    auto Read = std::make_unique<TBitmap>();
    bool Loaded = false;
    const auto Load = [&] { Loaded = LoadPictureFile(File, Read.get()) && Read->GetWidth() == Side; };
    if (Aside) {
      std::thread Reader(Load);
      Reader.join();
    } else {
      Load();
    }
    if (!Loaded) return false;
    Shown = std::move(Read);
    ReleaseFreedMemory();
    After = (HeldAndKeptKB() - Before) >> 10;
  }
  return true;
}

// Loads of one progressive JPEG, again and again, whichever thread reads them: after each, the
// process holds the picture in use, as much again and the reserve, and from the third load on
// no more. One heap for every thread, which counted memory given back and then taken and freed
// again by a later load as still given back, held up to 279 MB where 207 were promised, and more
// after the sixth load than after the third (211 and 279 MB aside, 133 and 204 MB on the caller's
// thread).
TEST(MemoryGivenBack, RepeatedLoadsOfAProgressiveJpegKeepWhatTheReleasePromises) {
  constexpr Integer Side = 5000;
  const std::string File = ProgressiveJpeg(Side, "repeated-progressive.jpg"),
                    Small = ProgressiveJpeg(64, "small-progressive.jpg");
  const int64_t PictureKB = (int64_t{Side} * Side * 3) >> 10, PictureMB = PictureKB >> 10;
  const int64_t Promised = (PictureKB * 2 + static_cast<int64_t>(FreedMemoryReserve >> 10)) >> 10;
  auto* Figures = static_cast<TResidentAfterLoads*>(
      mmap(nullptr, sizeof(TResidentAfterLoads), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(Figures, MAP_FAILED);
  for (const bool Aside : {true, false}) {
    SCOPED_TRACE(Aside ? "read aside" : "read on the caller's thread");
    const TChildPeak Child =
        RunInChildMeasuringPeak([&] { return LoadRepeatedly(File, Side, Small, Aside, *Figures) ? 0 : -1; });
    ASSERT_TRUE(Child.Finished);
    ASSERT_EQ(Child.Result, 0) << "a load failed";
    // The loads did decode into more than they keep.
    EXPECT_GT(Child.PeakGrowthKB >> 10, Promised - PictureMB);
    std::string Seen;
    for (int Load = 0; Load < RepeatedLoads; ++Load) {
      Seen += " " + std::to_string(Figures->MB[Load]);
      // A few megabytes of the readers' own besides.
      EXPECT_LE(Figures->MB[Load], Promised + 16) << "after load " << Load + 1;
      if (Load > 2) {
        EXPECT_LE(Figures->MB[Load], Figures->MB[2] + 8) << "after load " << Load + 1;
      }
    }
    RecordProperty(Aside ? "AsideHeldAndKeptMB" : "CallerHeldAndKeptMB", Seen);
  }
  munmap(Figures, sizeof(TResidentAfterLoads));
}

// The megabytes held and kept beyond a figure taken before, and what FreedMemory.h promises then:
// no more free memory than is in use, and the reserve.
struct TKeptFigures {
  int64_t HeldAndKeptMB = 0;
  int64_t PromisedMB = 0;
};
TKeptFigures KeptSince(int64_t BeforeKB) {
  return {(HeldAndKeptKB() - BeforeKB) >> 10,
          static_cast<int64_t>((InUseBytes() + FreedMemoryReserve) >> 20)};
}

constexpr int PreviewedPictures = 5;

// What a child saw of the open dialog's previews, in memory it shares with the test.
struct TPreviewFigures {
  int64_t Widths[PreviewedPictures];  // of each preview as it showed
  TKeptFigures AfterCancel;
};

class TMemoryGivenBackTest : public TMosaicTest {
 protected:
  // The row of the dialog's list that shows Name; -1 where there is none.
  static Integer RowOf(TbsOpenDlgForm* Dialog, const std::string& Name) {
    for (Integer I = 0; I < Dialog->FileList->ItemCount(); ++I)
      if (Dialog->FileList->ItemFolder(I)->DisplayText() == Name) return I;
    return -1;
  }
  // The source dialog opened from the window: Act is done on it once, then it is cancelled.
  void OnTheSourceDialog(const std::function<void(TbsOpenPictureDlgForm*)>& Act) {
    bool Done = false;
    SetModalHook([&] {
      auto* Dialog = dynamic_cast<TbsOpenPictureDlgForm*>(Screen->GetActiveForm());
      if (Dialog == nullptr || Done) return;
      Done = true;
      Act(Dialog);
      Dialog->CancelButton->Click();
    });
    Form->LoadPicBtn->Click();
    SetModalHook(nullptr);
  }
};

// Five large pictures previewed in turn in the open dialog, which is then cancelled: the process
// keeps no more free memory than it has in use and the reserve, as after any load. The previews'
// pictures and their copies stayed in the process after the dialog had gone, with no release
// after them (250 MB beyond the figure before, where 82 were promised).
TEST_F(TMemoryGivenBackTest, PicturesPreviewedInTheOpenDialogAreGivenBackWhenItIsCancelled) {
  constexpr Integer Sides[PreviewedPictures] = {6000, 5200, 6400, 4800, 5600};
  std::vector<std::string> Names;
  for (const Integer Side : Sides) {
    const std::string Name = "previewed-" + std::to_string(Side) + ".jpg";
    Names.push_back(Name);
    ASSERT_TRUE(RenameFile(ProgressiveJpeg(Side, Name), SourcesDir + "/" + Name)) << Name;
  }
  const auto Remove = ScopeExit([&] {
    for (const std::string& Name : Names) DeleteFile(SourcesDir + "/" + Name);
  });
  auto* Figures = static_cast<TPreviewFigures*>(
      mmap(nullptr, sizeof(TPreviewFigures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(Figures, MAP_FAILED);
  const auto Unmap = ScopeExit([&] { munmap(Figures, sizeof(TPreviewFigures)); });
  const TChildPeak Child = RunInChildMeasuringPeak([&] {
    // The fork's one thread is its main thread: the window's messages are sent, not handed over.
    SetMainThread();
    KeepPictureMemoryAsTheProgram();
    LoadUniform(683, 523, Rgb(40, 90, 160));
    // The dialog's own first showing (its list, its icons) is not what is measured.
    OnTheSourceDialog([](TbsOpenPictureDlgForm*) {});
    ReleaseFreedMemory();
    const int64_t Before = HeldAndKeptKB();
    OnTheSourceDialog([&](TbsOpenPictureDlgForm* Dialog) {
      for (int I = 0; I < PreviewedPictures; ++I) {
        Dialog->FileList->SelectIndex(RowOf(Dialog, Names[I]));
        Figures->Widths[I] = Dialog->PreviewImage->GetPicture()->GetWidth();
      }
    });
    Figures->AfterCancel = KeptSince(Before);
    return 0;
  });
  ASSERT_TRUE(Child.Finished);
  for (int I = 0; I < PreviewedPictures; ++I) EXPECT_EQ(Figures->Widths[I], Sides[I]) << Names[I];
  // The previews did hold their pictures and more.
  EXPECT_GT(Child.PeakGrowthKB >> 10, (int64_t{6400} * 6400 * 3) >> 20);
  RecordProperty("AfterCancelMB", Figures->AfterCancel.HeldAndKeptMB);
  // A few megabytes of the dialog's own besides.
  EXPECT_LE(Figures->AfterCancel.HeldAndKeptMB, Figures->AfterCancel.PromisedMB + 8)
      << "MB held and kept beyond the figure before the dialog";
}

// A large picture, then a small one, taken by each of the window's loads: once the small one
// is in use, the large one and what its read freed go back, as after any load. The mask and the
// glass picture kept the large one's memory (its copies and its view besides) with no release
// after them: 206 and 203 MB beyond the figure before, where 82 and 81 were promised.
TEST_F(TMemoryGivenBackTest, ALargePictureReplacedByASmallOneIsGivenBackByEachLoad) {
  constexpr Integer LargeSide = 4800, SmallSide = 64;
  const std::string Large = ProcessTempPath("replaced-large.jpg"),
                    Small = ProcessTempPath("replacing-small.jpg");
  for (const auto& [Side, File] : {std::pair{LargeSide, Large}, std::pair{SmallSide, Small}}) {
    TJPEGImage Jpeg;
    Jpeg.Assign(MakeBitmap(Side, Side, [](Integer X, Integer Y) {
                  return Rgb(X % 256, Y % 256, (X + Y) % 256);
                }).get());
    Jpeg.SaveToFile(File);
  }
  const struct {
    const char* Load;
    TbsSkinButton* TForm1::*Button;
    std::function<bool()> TookTheSmallOne;
  } Cases[] = {
      {"source", &TForm1::LoadPicBtn, [&] { return SourceFileName == Small; }},
      {"mask", &TForm1::LoadMaskBtn, [&] { return Form->Image3->GetPicture()->GetWidth() == SmallSide; }},
      {"glass", &TForm1::LoadFXBtn, [&] { return GlassFXBitmap->GetWidth() == SmallSide; }},
  };
  auto* Figures = static_cast<TKeptFigures*>(
      mmap(nullptr, sizeof(TKeptFigures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(Figures, MAP_FAILED);
  const auto Unmap = ScopeExit([&] { munmap(Figures, sizeof(TKeptFigures)); });
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Load);
    const TChildPeak Child = RunInChildMeasuringPeak([&] {
      SetMainThread();
      KeepPictureMemoryAsTheProgram();
      LoadUniform(683, 523, Rgb(40, 90, 160));
      ReleaseFreedMemory();
      const int64_t Before = HeldAndKeptKB();
      for (const std::string& File : {Large, Small}) {
        TDialogAnswers Answers;
        Answers.FileName = File;
        (Form.get()->*Case.Button)->Click();
        if (!Answers.Messages.empty()) return -1;
      }
      *Figures = KeptSince(Before);
      return Case.TookTheSmallOne() ? 0 : -2;
    });
    ASSERT_TRUE(Child.Finished);
    ASSERT_EQ(Child.Result, 0) << "-1: a load said something; -2: the small picture was not taken";
    EXPECT_GT(Child.PeakGrowthKB >> 10, (int64_t{LargeSide} * LargeSide * 3) >> 20);
    EXPECT_LE(Figures->HeldAndKeptMB, Figures->PromisedMB + 8)
        << "MB held and kept beyond the figure before the loads";
  }
}
}  // namespace
