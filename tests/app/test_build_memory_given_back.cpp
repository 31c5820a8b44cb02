// What a build holds goes once its picture is replaced: after a large source's build, a small
// source leaves the window holding no more than the small one's build, and the process keeping
// no more freed memory than the release promises, whichever pattern was built.
#include <malloc.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "AppTestSupport.h"
#include "app/Patterns.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/PictureBlocks.h"
#include "platform/system/Threads.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/KeptMemory.h"
#include "tests/support/ProcessTempFolder.h"

namespace {

class TBuildMemoryTest : public TMosaicTest {
 protected:
  // Type chosen and built from the source in use.
  void Build(Byte Type) {
    Choose(Type);
    BuildChosen();
  }
  // The type and its sliders' starting places.
  void Choose(Byte Type) {
    Form->PatternBox->SetItemIndex(Type);
    Form->SelectType(Form->PatternBox);
  }
  // The type in use built from the source in use: a drawing from a stroke across its square.
  void BuildChosen() {
    if (PatternType == ptKaleidoscope || PatternType == ptFreeDrawing) {
      const TRect R = Form->Image1->CalcBitmapRect();
      Form->ImageMouseDown(Form->Image1, mbLeft, TShiftState{ssLeft}, R.Left + 10, R.Top + 10, nullptr);
      Form->ImageMouseMove(Form->Image1, TShiftState{ssLeft}, R.Left + 40, R.Top + 20, nullptr);
      Form->ImageMouseUp(Form->Image1, mbLeft, TShiftState{}, R.Left + 40, R.Top + 20, nullptr);
      Form->SubmitBtn->Click();
    }
    Form->UpdateBtn->Click();
  }
};

struct TReplacedCase {
  const char* Name;
  Byte Built;     // the type built from the large picture
  Byte Replaced;  // the type chosen when the small picture replaces it
};

// A 3600 x 2400 source built, then a 64 x 48 one loaded: the pictures' blocks in use come back to
// those of the small one's build, and those kept within what is in use and the reserve, as the
// release promises. The
// kaleidoscope's wire frame stayed, and its square and result, freed after the load's release,
// stayed kept past the release; another type chosen after it kept the drawing's canvases.
TEST_F(TBuildMemoryTest, ASmallPictureReplacingALargeOneLeavesNothingOfItsBuild) {
  const TReplacedCase Cases[] = {
      {"kaleidoscope", ptKaleidoscope, ptKaleidoscope},
      {"free drawing", ptFreeDrawing, ptFreeDrawing},
      {"kaleidoscope, then another type", ptKaleidoscope, 0},
      {"another type", 0, 0},
  };
  constexpr int InUseStayed = 1, KeptTooMuch = 2, NotBuilt = 4;
  for (const TReplacedCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TChildPeak Child = RunInChildMeasuringPeak([&] {
      SetMainThread();
      KeepPictureMemory();
      // The allocator's counts are what is weighed, under the address sanitizer too.
      MapPictureBlocksUnderSanitizer(true);
      Form->NoRim->SetChecked(false);
      LoadUniform(64, 48, Rgb(20, 40, 200));
      Build(Case.Replaced);
      const std::size_t SmallInUse = PictureBlockBytes().InUse;
      LoadUniform(3600, 2400, Rgb(200, 40, 40));
      Build(Case.Built);
      int Result = ResultBitmap->GetWidth() >= 2400 ? 0 : NotBuilt;
      if (Case.Replaced != Case.Built) {
        Form->PatternBox->SetItemIndex(Case.Replaced);
        Form->SelectType(Form->PatternBox);
      }
      LoadUniform(64, 48, Rgb(20, 40, 200));
      const TPictureBlockBytes After = PictureBlockBytes();
      if (After.InUse > SmallInUse + (1 << 20)) Result |= InUseStayed;
      // In use as the release counts it: pictures' blocks and the heap's.
      const struct mallinfo2 Heap = mallinfo2();
      if (After.Kept > After.InUse + Heap.uordblks + Heap.hblkhd + FreedMemoryReserve) Result |= KeptTooMuch;
      return Result;
    });
    ASSERT_TRUE(Child.Finished);
    EXPECT_FALSE(Child.Result & NotBuilt) << "the large picture was not built";
    EXPECT_FALSE(Child.Result & InUseStayed) << "blocks of the large build still in use";
    EXPECT_FALSE(Child.Result & KeptTooMuch) << "freed blocks kept beyond what is in use and the reserve";
  }
}

// What the process holds for its work: its count of held memory, the pictures' blocks kept and
// the heap's free memory, which the release weighs against the kept blocks (one work's freed heap
// blocks leave fewer kept blocks).
std::int64_t HeldKeptAndFreeBytes() {
  return HeldAndKeptBytes() + static_cast<std::int64_t>(mallinfo2().fordblks);
}

// What a build took along besides the source.
enum class TExtra { None, Mask, Glass };

struct TExtraCase {
  const char* Name;
  TExtra Extra;
  Byte Built;     // the type built from the large picture
  Byte Replaced;  // the type chosen when the small picture replaces it
};

// A 3600 x 2400 picture opened, a mask or a glass picture chosen, a build, then a 64 x 48 picture
// opened, each through the window as a user does: what is held, kept and free afterwards is what
// the same steps leave without the mask or the glass, the glass picture itself aside. The dropped
// mask kept its copy at the large source's size, and the glass its squares at the size of the
// last sphere where the small picture's build drew no glass: each in use, and so kept a second
// time by the release.
TEST_F(TBuildMemoryTest, AMaskOrAGlassPictureLeavesNothingOnceTheSourceIsReplaced) {
  const std::string Large = ProcessTempPath("extra-large.bmp"), Small = ProcessTempPath("extra-small.bmp"),
                    Mask = ProcessTempPath("extra-mask.bmp"), Glass = ProcessTempPath("extra-glass.bmp");
  MakeBitmap(3600, 2400, [](Integer X, Integer Y) { return Rgb(X % 256, Y % 256, 90); })->SaveToFile(Large);
  MakeBitmap(64, 48, [](Integer, Integer) { return Rgb(20, 40, 200); })->SaveToFile(Small);
  MakeBitmap(256, 256, [](Integer X, Integer) { return X < 64 ? clBlack : clWhite; })->SaveToFile(Mask);
  MakeBitmap(64, 64, [](Integer X, Integer Y) { return Rgb(200, 4 * X, 4 * Y); })->SaveToFile(Glass);
  constexpr int NotTaken = -1;
  // Held, kept and free in KB after the steps; NotTaken where a step did not do what it should.
  const auto HeldAfter = [&](TExtra Extra, Byte Type, Byte Replaced) {
    const TChildPeak Child = RunInChildMeasuringPeak([&] {
      SetMainThread();
      KeepPictureMemory();
      MapPictureBlocksUnderSanitizer(true);
      TDialogAnswers Answers;
      const auto Open = [&](TbsSkinButton* Button, const std::string& File) {
        Answers.FileName = File;
        Button->Click();
      };
      Choose(Type);
      // The largest spheres, all of one size: a sphere's glass squares are as large as its cell.
      if (Type == ptSpheres) {
        Form->TrackBarP[0]->SetValue(100);
        Form->TrackBarP[2]->SetValue(0);
      }
      Open(Form->LoadPicBtn, Large);
      if (Extra == TExtra::Mask) Open(Form->LoadMaskBtn, Mask);
      if (Extra == TExtra::Glass) {
        Open(Form->LoadFXBtn, Glass);
        Form->GlassFX->SetChecked(true);
      }
      BuildChosen();
      const bool Took = ResultBitmap->GetWidth() >= 2400 &&
                        Form->ApplyMask->GetChecked() == (Extra == TExtra::Mask) &&
                        Form->GlassFX->GetChecked() == (Extra == TExtra::Glass);
      if (Replaced != Type) Choose(Replaced);
      Open(Form->LoadPicBtn, Small);
      if (!Took || !Answers.Messages.empty() || SourceFileName != Small || MaskLoaded != 0) return NotTaken;
      return static_cast<int>(HeldKeptAndFreeBytes() >> 10);
    });
    return Child.Finished ? Child.Result : NotTaken;
  };
  const TExtraCase Cases[] = {
      {"mask, pinch", TExtra::Mask, ptPinch, ptPinch},
      {"mask, hexagons", TExtra::Mask, ptHexagons, ptHexagons},
      {"mask, spheres", TExtra::Mask, ptSpheres, ptSpheres},
      {"mask, kaleidoscope", TExtra::Mask, ptKaleidoscope, ptKaleidoscope},
      {"glass, spheres, then another type", TExtra::Glass, ptSpheres, ptPinch},
  };
  std::map<std::pair<Byte, Byte>, int> Without;
  for (const TExtraCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::pair<Byte, Byte> Types{Case.Built, Case.Replaced};
    if (!Without.contains(Types)) Without[Types] = HeldAfter(TExtra::None, Case.Built, Case.Replaced);
    ASSERT_NE(Without[Types], NotTaken);
    const int With = HeldAfter(Case.Extra, Case.Built, Case.Replaced);
    ASSERT_NE(With, NotTaken);
    EXPECT_NEAR(With, Without[Types], 1024) << "KB held, kept and free, with the extra and without";
  }
}

}  // namespace
