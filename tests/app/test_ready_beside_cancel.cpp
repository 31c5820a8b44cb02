// The status bar and the build button agree: from a load to the end of the build it starts, no
// look at the window finds it saying it is ready while its button offers to cancel.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "AppTestSupport.h"
#include "platform/classes/Timer.h"
#include "tests/support/SteppingClock.h"

namespace {

// Each read of the clock by the work moves it on this much.
constexpr Int64 ReadyClockStepMicroseconds = 2000;

// Looks at the window from a timer, which runs whenever the message queue does: the status and
// the button's caption seen together.
struct TStatusButtonWatch {
  explicit TStatusButtonWatch(TForm1* AForm) : Form(AForm), Timer(std::make_unique<TTimer>(nullptr)) {
    Timer->SetInterval(10);
    Timer->SetOnTimer(TNotifyEvent(this, &TStatusButtonWatch::Look));
    Timer->SetEnabled(true);
  }
  void Look(TObject*) {
    Pairs.insert(Form->StatusPanel->GetCaption() + " | " + Form->UpdateBtn->GetCaption());
  }
  TForm1* Form;
  std::unique_ptr<TTimer> Timer;
  std::set<std::string> Pairs;
};

}  // namespace

TEST_F(TMosaicTest, TheWindowNeverSaysReadyBesideCancel) {
  const TSteppingClock Clock(ReadyClockStepMicroseconds);
  TStatusButtonWatch Watch(Form.get());
  LoadUniform(300, 200, Rgb(200, 100, 50));
  EXPECT_TRUE(Watch.Pairs.count(" Creating grid... | Cancel")) << Watch.Pairs.size();
  for (const std::string& Pair : Watch.Pairs) EXPECT_NE(Pair, " Ready | Cancel");
}
