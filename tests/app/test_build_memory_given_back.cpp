// What a build holds goes once its picture is replaced: after a large source's build, a small
// source leaves the window holding no more than the small one's build, and the process keeping
// no more freed memory than the release promises, whichever pattern was built.
#include <malloc.h>

#include <functional>

#include "AppTestSupport.h"
#include "app/Patterns.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/PictureBlocks.h"
#include "platform/system/Threads.h"
#include "tests/support/ChildPeakMemory.h"

namespace {

class TBuildMemoryTest : public TMosaicTest {
 protected:
  // Type chosen and built from the source in use: a drawing from a stroke across its square.
  void Build(Byte Type) {
    Form->PatternBox->SetItemIndex(Type);
    Form->SelectType(Form->PatternBox);
    if (Type == ptKaleidoscope || Type == ptFreeDrawing) {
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

}  // namespace
