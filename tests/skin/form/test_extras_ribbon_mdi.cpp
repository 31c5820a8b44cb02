// The ribbon on an MDI frame: a skinned child maximized by its component shows the close,
// restore and minimize buttons, which act on that child; they go when no child is maximized.
#include "skin/form/bsRibbon.h"
#include "tests/skin/form/MDITestForm.h"

namespace {

using namespace SkinTesting;

class TRibbonMDITest : public TMDITest {
 protected:
  void SetUp() override {
    TMDITest::SetUp();
    Ribbon = new TbsRibbon(Frame);
    Ribbon->SetParent(Frame);
    auto* Page = new TbsRibbonPage(Frame);
    Page->SetPageCaption("Home");
    Ribbon->GetTabs()->Add()->SetPage(Page);
    Page->FRibbon = Ribbon;
    Pump();
  }
  // Clicks the MDI button of index I (0 close, 1 restore, 2 minimize).
  void ClickMDIButton(Integer I) {
    Ribbon->Invalidate();
    Pump();
    const TRect R = Ribbon->GetMDIButtons()->GetItem(I)->FItemRect;
    ClickAt(Ribbon, R.Left + R.Width() / 2, R.Top + R.Height() / 2);
    Pump();
  }

  TbsRibbon* Ribbon = nullptr;
};

TEST_F(TRibbonMDITest, TheButtonsActOnTheSkinMaximizedChild) {
  TForm* A = NewChild("Child1");
  TbsSkinForm* SA = SkinOf(A);
  SA->SetWindowState(wsMaximized);
  Pump();
  ASSERT_EQ(Ribbon->GetMDIButtons()->GetCount(), 3);
  // Still maximized: hiding keeps them.
  Ribbon->HideMDIButtons();
  EXPECT_EQ(Ribbon->GetMDIButtons()->GetCount(), 3);

  ClickMDIButton(1);
  EXPECT_EQ(SA->GetWindowState(), wsNormal);
  EXPECT_EQ(Ribbon->GetMDIButtons()->GetCount(), 0);

  SA->SetWindowState(wsMaximized);
  Pump();
  ClickMDIButton(2);
  EXPECT_EQ(SA->GetWindowState(), wsMinimized);
  EXPECT_EQ(Ribbon->GetMDIButtons()->GetCount(), 0);
}

TEST_F(TRibbonMDITest, CloseClosesTheMaximizedChild) {
  TForm* A = NewChild("Child1");
  SkinOf(A)->SetWindowState(wsMaximized);
  Pump();
  bool Closed = false;
  struct TWatch {
    bool* Flag;
    void Close(TObject*, TCloseAction& Action) {
      *Flag = true;
      Action = caNone;
    }
  } Watch{&Closed};
  A->OnClose = TCloseEvent(&Watch, &TWatch::Close);
  ClickMDIButton(0);
  EXPECT_TRUE(Closed);
}

}  // namespace
