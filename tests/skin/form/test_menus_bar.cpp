// The main menu bar: item layout and the default look, overflow, the menu keys and switching
// the open submenu, and the skinned part.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Menus.h"
#include "platform/classes/Timer.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinMenus.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/data/SkinPayload.h"
#include "tests/skin/form/RightToLeftLook.h"

namespace {

using namespace SkinTesting;

// The fixture puts a main menu bar on a form and drives it with scripted mouse moves or direct
// calls. Four top-level items with two children each are built before the bar gets the menu. The
// open submenus are read back through the skin form's popup list, and clicks through Log. A test
// that adds items later must have the bar rebuild or refresh its own.
class TMenusBarTest : public TSkinTest {
 public:
  void Clicked(TObject* Sender) { Log.push_back("click " + TEventLog::NameOf(Sender)); }
  // A dialog shown from the bar, closed as soon as its loop waits.
  void ShowDialog(TObject*) {
    TForm Dialog(nullptr);
    Dialog.SetBounds(150, 150, 200, 100);
    // The hook has to be in place before ShowModal, which returns only once a modal result is set.
    // It captures the local Dialog by reference, so it is cleared before this method returns.
    SetModalHook([&Dialog] { Dialog.SetModalResult(mrOk); });
    Dialog.ShowModal();
    SetModalHook(nullptr);
    Log.push_back("dialog closed");
  }

 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Form = NewForm("Form", 100, 100, 400, 200);
    SkinForm = new TbsSkinForm(Form);
    Menu = new TbsSkinMainMenu(Form);
    for (const char* Caption : {"&File", "&Edit", "&View", "&Help"}) {
      TMenuItem* Top = Add(nullptr, Caption);
      Add(Top, std::string("Item of ") + Caption);
      Add(Top, std::string("Other of ") + Caption);
    }
    Bar = new TbsSkinMainMenuBar(Form);
    Bar->SetParent(Form);
    Bar->SetSkinForm(SkinForm);
    SkinForm->SetMainMenuBar(Bar);
    Bar->SetMainMenu(Menu);
    Form->Show();
    Pump();
  }
  TMenuItem* Add(TMenuItem* Parent, const std::string& Caption) {
    auto* I = new TMenuItem(Form);
    I->SetCaption(Caption);
    // Only letters and digits go into the component name, and the counter keeps equal captions
    // apart: "&File" becomes "File1", its first child "ItemofFile2". The cast to unsigned char
    // matters because isalnum is undefined for negative values.
    std::string Name;
    for (char C : Caption)
      if (std::isalnum(static_cast<unsigned char>(C))) Name += C;
    I->SetName(Name + std::to_string(++Counter));
    I->OnClick = TNotifyEvent(this, &TMenusBarTest::Clicked);
    (Parent != nullptr ? Parent : Menu->GetItems())->Add(I);
    return I;
  }
  TbsSkinMenu* Chain() { return SkinForm->GetSkinMenu(); }
  // The caption of the first item of the open root window, or "".
  std::string OpenMenu() {
    // The list must be tested first, since index 0 of an empty list is invalid; callers take "" to
    // mean that no submenu is open.
    if (Chain()->PopupList.empty()) return "";
    return Chain()->PopupList[0]->ItemList.at(0)->MenuItem->GetCaption();
  }
  TbsSkinMainMenuBarItem* Item(Integer I) { return Bar->GetItem(I); }
  Integer TextWidth(const std::string& Text) {
    TBitmap B;
    // Measuring with the bar's own item font makes the expected widths independent of the
    // installed fonts. Callers pass the caption without its "&", which takes no room when drawn.
    B.GetCanvas()->GetFont()->Assign(Bar->GetDefItemFont());
    return B.GetCanvas()->TextWidth(Text);
  }
  // The bar of a right-to-left form reads the first caption right to left.
  void ExpectFirstCaptionReadsRightToLeft() {
    RightToLeftLook::ExpectCaptionReadsRightToLeft(Form, Menu->GetItems()->GetItem(0), "&File", [&] {
      return RightToLeftLook::Drawn(Bar->GetWidth(), Bar->GetHeight(), [&](TCanvas* C) { Bar->PaintBar(C); });
    });
    // The bar follows its form's mode.
    Form->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(Bar->GetBiDiMode(), bdRightToLeft);
  }
  TPoint ItemCentre(Integer I) {
    // The rectangle is in the bar's client coordinates and comes from its layout, so tests repaint
    // and pump before asking. A rectangle of 2, 2, 42, 20 gives the point (22, 11).
    const TRect& R = Item(I)->ObjectRect;
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }

  TLines Log;
  TForm* Form = nullptr;
  TbsSkinForm* SkinForm = nullptr;
  TbsSkinMainMenu* Menu = nullptr;
  TbsSkinMainMenuBar* Bar = nullptr;
  Integer Counter = 0;
};

TEST_F(TMenusBarTest, DefaultLookLaysItemsOutFromTheLeft) {
  // The bar shows the menu itself, so the form must not have one of its own as well.
  EXPECT_EQ(Form->GetMenu(), nullptr);
  EXPECT_EQ(Bar->GetHeight(), 22);
  EXPECT_EQ(Bar->GetAlign(), alTop);
  Bar->Repaint();
  Pump();
  ASSERT_EQ(Bar->GetObjectCount(), 4);
  // Items start 2 pixels in and are as wide as the text plus 12. Running from 2 to 20 leaves 2
  // pixels free above and below in the bar's height of 22.
  EXPECT_EQ(Item(0)->ObjectRect, (TRect{2, 2, 2 + TextWidth("File") + 12, 20}));
  EXPECT_EQ(Item(1)->ObjectRect.Left, Item(0)->ObjectRect.Right);
  EXPECT_EQ(Item(1)->ObjectRect.Width(), TextWidth("Edit") + 12);
  EXPECT_FALSE(Bar->GetOverflow());
  // The first point lies in the margin outside the items, the second inside item 0: an item that
  // is neither hot nor pressed adds no colour of its own.
  EXPECT_EQ(PixelAt(Bar, 1, 1), ScreenColor(clBtnFace));
  EXPECT_EQ(PixelAt(Bar, 3, 3), ScreenColor(clBtnFace));
}

TEST_F(TMenusBarTest, HotAndPressedItemsShowTheirDefaultColours) {
  Bar->Repaint();
  Pump();
  const TPoint C = ItemCentre(1);
  MoveAt(Bar, C.X, C.Y);
  const TRect R = Item(1)->ObjectRect;
  EXPECT_TRUE(Item(1)->Active);
  // Two opposite corners stand for the one-pixel frame, and one pixel further in is the fill.
  // Right and Bottom are exclusive, hence the -1.
  EXPECT_EQ(PixelAt(Bar, R.Left, R.Top), 0x000080u);
  EXPECT_EQ(PixelAt(Bar, R.Right - 1, R.Bottom - 1), 0x000080u);
  EXPECT_EQ(PixelAt(Bar, R.Left + 1, R.Top + 1), 0xB6BDD2u);
  ClickAt(Bar, C.X, C.Y);
  EXPECT_TRUE(Item(1)->Down);
  EXPECT_EQ(PixelAt(Bar, R.Left + 1, R.Top + 1), 0x8593B5u);
  EXPECT_EQ(OpenMenu(), "Item of &Edit");
  // The submenu stands under the item.
  EXPECT_EQ(Chain()->PopupList[0]->GetTop(), Bar->ClientToScreen({0, R.Bottom}).Y);
  EXPECT_EQ(Chain()->PopupList[0]->GetLeft(), Bar->ClientToScreen({R.Left, 0}).X);
}

TEST_F(TMenusBarTest, MovingOverTheBarWhileASubmenuIsOpenSwitchesIt) {
  Bar->Repaint();
  Pump();
  const TPoint File = ItemCentre(0);
  ClickAt(Bar, File.X, File.Y);
  ASSERT_EQ(OpenMenu(), "Item of &File");
  const TPoint View = ItemCentre(2);
  MoveAt(Bar, View.X, View.Y);
  EXPECT_EQ(OpenMenu(), "Item of &View");
  EXPECT_FALSE(Item(0)->Down);
  EXPECT_TRUE(Item(2)->Down);
  // One window means the File submenu was replaced; a second entry would mean that View had been
  // stacked on it as a child.
  ASSERT_EQ(Chain()->PopupList.size(), 1u);
  // Leaving the bar keeps the pressed item hot.
  ScriptMoveTo(1000, 700);
  Wait(100);
  EXPECT_TRUE(Item(2)->Active);
}

// A leaf runs its dialog from the press, which takes the capture away: the bar never sees that
// click's release, and the next press on the bar must still open its menu.
TEST_F(TMenusBarTest, AfterALeafsDialogTheNextClickOpensAMenu) {
  TMenuItem* Leaf = Add(nullptr, "&Save");
  Leaf->OnClick = TNotifyEvent(this, &TMenusBarTest::ShowDialog);
  // The leaf was added after SetUp gave the menu to the bar, so the bar's items are rebuilt before
  // index 4 can be asked for.
  Bar->RebuildItems();
  Bar->Repaint();
  Pump();
  const TPoint Save = ItemCentre(4);
  ClickAt(Bar, Save.X, Save.Y);
  // Comparing the whole log shows that the dialog ran exactly once and has already closed when the
  // next click comes.
  ASSERT_EQ(Log, TLines{"dialog closed"});
  const TPoint File = ItemCentre(0);
  ClickAt(Bar, File.X, File.Y);
  EXPECT_EQ(OpenMenu(), "Item of &File");
}

TEST_F(TMenusBarTest, MenuKeysWalkTheBarAndWrap) {
  Bar->Repaint();
  Pump();
  Bar->EnterMenuMode();
  EXPECT_TRUE(Item(0)->Active);
  // Entering menu mode only highlights the first item; a submenu opens when the hot item is
  // pressed.
  EXPECT_EQ(OpenMenu(), "");
  for (Integer I : {1, 2, 3, 0}) {
    Bar->SelectNextItem();
    EXPECT_TRUE(Item(I)->Active) << I;
    // (I + 3) % 4 is the item before I, with wrapping: for I = 0 it is 3, for I = 1 it is 0. The
    // highlight must have left it.
    EXPECT_FALSE(Item((I + 3) % 4)->Active) << I;
  }
  Bar->SelectPrevItem();
  EXPECT_TRUE(Item(3)->Active);
  EXPECT_TRUE(Bar->PressHotItem());
  EXPECT_EQ(OpenMenu(), "Item of &Help");
  // While a submenu is open, Right moves the open submenu along (wrapping to the first).
  Bar->SelectNextItem();
  EXPECT_EQ(OpenMenu(), "Item of &File");
  EXPECT_TRUE(Item(0)->Down);
  EXPECT_FALSE(Item(3)->Down);
  // Escape in the only submenu closes it and leaves its item hot.
  Chain()->LastWindow()->ProcessKey(VK_ESCAPE);
  // The test tells the bar itself that the chain has closed; after this the item is no longer down
  // but still hot.
  Bar->MenuClosed();
  EXPECT_EQ(OpenMenu(), "");
  EXPECT_FALSE(Item(0)->Down);
  EXPECT_TRUE(Item(0)->Active);
  Bar->LeaveMenuMode();
  EXPECT_FALSE(Item(0)->Active);
  EXPECT_FALSE(Bar->GetTracking());
}

TEST_F(TMenusBarTest, AnAcceleratorOpensItsMenuOrRunsALeafAtOnce) {
  TMenuItem* Run = Add(nullptr, "&Run");
  Bar->RefreshItems();
  Bar->Repaint();
  Pump();
  EXPECT_TRUE(Bar->ProcessAccel('V'));
  EXPECT_EQ(OpenMenu(), "Item of &View");
  // Closing the chain, leaving menu mode and pumping bring the bar back to rest, so that the next
  // accelerator does not act on an open submenu.
  Chain()->CloseMenus();
  Bar->LeaveMenuMode();
  Pump();
  EXPECT_TRUE(Bar->ProcessAccel('R'));
  EXPECT_EQ(Log.back(), "click " + Run->GetName());
  // No caption marks Z with "&", so the key is reported as not handled.
  EXPECT_FALSE(Bar->ProcessAccel('Z'));
}

TEST_F(TMenusBarTest, NarrowingHidesTheLastItemsBehindTheMarker) {
  // Help is disabled beforehand so that the end of the test can tell a restored state from one
  // where everything is simply enabled.
  Menu->GetItems()->GetItem(3)->SetEnabled(false);
  Bar->RefreshItems();
  Bar->Repaint();
  Pump();
  // A top-aligned control takes its width from its parent, so the alignment has to go before a
  // width can be set.
  Bar->SetAlign(alNone);
  // Room for two items, the 2-pixel margin, the 5-pixel marker and 10 spare pixels. The spare is
  // less than the 12 pixels an item adds to its text, so View cannot fit.
  Bar->SetWidth(Item(1)->ObjectRect.Right + 2 + 5 + 10);
  Bar->Repaint();
  Pump();
  EXPECT_TRUE(Bar->GetOverflow());
  EXPECT_TRUE(Item(0)->Shown && Item(1)->Shown);
  EXPECT_FALSE(Item(2)->Shown);
  // Hiding an item also disables the bar's entry for it, although the menu item behind View is
  // still enabled.
  EXPECT_FALSE(Item(2)->Enabled);
  EXPECT_FALSE(Item(3)->Shown);
  // The marker: a right-pointing arrow 5 pixels wide at the right end of the items area.
  const TRect M = Bar->GetTrackMarkRect();
  EXPECT_EQ(M.Right, Bar->GetWidth() - 2);
  EXPECT_EQ(M.Width(), 5);
  bool ArrowSeen = false;
  for (Integer X = M.Left; X < M.Right; ++X)
    for (Integer Y = M.Top; Y < M.Bottom; ++Y)
      if (PixelAt(Bar, X, Y) == ScreenColor(clBtnShadow)) ArrowSeen = true;
  EXPECT_TRUE(ArrowSeen);
  // The marker opens a menu of exactly the hidden entries.
  ClickAt(Bar, M.Left + 2, (M.Top + M.Bottom) / 2);
  ASSERT_EQ(Chain()->PopupList.size(), 1u);
  // This refers to the open window's own list, so it is read before CloseMenus.
  const auto& Listed = Chain()->PopupList[0]->ItemList;
  ASSERT_EQ(Listed.size(), 2u);
  EXPECT_EQ(Listed[0]->MenuItem->GetCaption(), "&View");
  EXPECT_EQ(Listed[1]->MenuItem->GetCaption(), "&Help");
  Chain()->CloseMenus();
  // Widening shows them again with their former enabled state.
  Bar->SetWidth(400);
  Bar->Repaint();
  Pump();
  EXPECT_FALSE(Bar->GetOverflow());
  EXPECT_TRUE(Item(2)->Shown && Item(2)->Enabled);
  EXPECT_TRUE(Item(3)->Shown);
  EXPECT_FALSE(Item(3)->Enabled);
}

TEST_F(TMenusBarTest, ARightToLeftFormReadsTheCaptionsRightToLeftInTheDefaultLook) {
  ExpectFirstCaptionReadsRightToLeft();
}

// ---- Skinned part ---------------------------------------------------------------------------

class TMenusBarSkinTest : public TMenusBarTest {
 protected:
  void LoadSkin(const std::string& Text) {
    using namespace SkinPayload;
    const std::string Head = "[VERSION]\nskinname=bar\n[PICTURES]\n[FORMINFO]\n";
    // The skin holds a single teal picture of 120 by 60 at index 0, and the rectangles in the test
    // skins have to lie within it. Head comes first, so Text can begin directly with its own
    // sections.
    Fill(Stored, Compressed(Payload(3, {BmpImage(120, 60, clTeal)}, Head + Text)));
    Data.LoadStoredSkin(&Stored);
  }
  // Tests that give Data to the bar take it away again at their end, so the bar does not keep a
  // pointer to a member of a fixture that is going away.
  TbsSkinData Data{nullptr};
  TbsCompressedStoredSkin Stored{nullptr};
};

TEST_F(TMenusBarSkinTest, ABarPartGivesItsHeightAndKeepsIt) {
  LoadSkin(
      "[SKINCONTROLS]\ncount=1\n0=mainmenubar:mainmenubar\n"
      "[mainmenubar]\npictureindex=0\nskinrect=0,0,100,26\nitemsrect=4,2,96,24\nmenubaritem=mbitem\n"
      "[SKINOBJECTS]\ncount=1\n0=mbitem:mainmenubaritem\n"
      "[mbitem]\nactivepictureindex=0\nskinrect=0,30,30,52\nactiveskinrect=30,30,60,52\ntextrect=5,3,25,"
      "19\n");
  Bar->SetSkinData(&Data);
  EXPECT_TRUE(Bar->GetSkinSupport());
  // The height is that of skinrect, 26 - 0, and a later SetHeight cannot change it while the part
  // is in use.
  EXPECT_EQ(Bar->GetHeight(), 26);
  Bar->SetHeight(50);
  EXPECT_EQ(Bar->GetHeight(), 26);
  Bar->Repaint();
  Pump();
  ASSERT_EQ(Bar->GetObjectCount(), 4);
  EXPECT_TRUE(Item(0)->SkinSupport);
  // Skinned width: the part's margins around the caption, plus 2; from the items area's left.
  EXPECT_EQ(Item(0)->ObjectRect.Left, 4);
  EXPECT_EQ(Item(0)->ObjectRect.Top, 2);
  EXPECT_EQ(Item(0)->ObjectRect.Height(), 22);
  EXPECT_EQ(PixelAt(Bar, 1, 1), ScreenColor(clTeal));
  Bar->SetSkinData(nullptr);
}

// A bar whose item record morphs or animates, as Extra adds to it.
std::string EffectSkin(const std::string& Extra) {
  // Extra goes last so that its lines fall into the [mbitem] section; each must end with a
  // newline.
  return "[SKINCONTROLS]\ncount=1\n0=mainmenubar:mainmenubar\n"
         "[mainmenubar]\npictureindex=0\nskinrect=0,0,100,26\nitemsrect=4,2,96,24\nmenubaritem=mbitem\n"
         "[SKINOBJECTS]\ncount=1\n0=mbitem:mainmenubaritem\n"
         "[mbitem]\nactivepictureindex=0\nskinrect=0,30,30,52\nactiveskinrect=30,30,60,52\n"
         "textrect=5,3,25,19\n" +
         Extra;
}

TEST_F(TMenusBarSkinTest, AMorphReversesFromWhereItIs) {
  LoadSkin(EffectSkin("morphing=1\nmorphkind=mkdefault\n"));
  Bar->SetSkinData(&Data);
  Bar->Repaint();
  Pump();
  TbsSkinMainMenuBarItem* File = Item(0);
  ASSERT_TRUE(File->CanMorph());
  // Steps of 0.2 every 25 ms.
  File->MouseEnter();
  Wait(50, 5);
  EXPECT_NEAR(File->MorphKf, 0.4, 1e-9);
  File->MouseLeave();
  Wait(30, 5);
  EXPECT_NEAR(File->MorphKf, 0.2, 1e-9);
  Wait(100);
  // The value must stop at exactly 0, and the timer must then switch itself off.
  EXPECT_EQ(File->MorphKf, 0);
  EXPECT_FALSE(Bar->GetMorphTimer()->GetEnabled());
  // Without skin effects nothing morphs.
  Data.SetEnableSkinEffects(false);
  EXPECT_FALSE(File->CanMorph());
  Bar->SetSkinData(nullptr);
}

TEST_F(TMenusBarSkinTest, AnAnimationThatStaysHotEndsPastItsLastFrame) {
  LoadSkin(EffectSkin("animateskinrect=0,0,120,22\nframecount=4\nanimateinterval=25\n"));
  Bar->SetSkinData(&Data);
  Bar->Repaint();
  Pump();
  TbsSkinMainMenuBarItem* File = Item(0);
  ASSERT_TRUE(File->IsAnimated());
  File->MouseEnter();
  Wait(60, 5);
  // At 25 ms a frame, 60 ms hold two ticks. The count then runs on to 5, one past the four frames,
  // where the timer stops.
  EXPECT_EQ(File->CurrentFrame, 2);
  Wait(200);
  EXPECT_EQ(File->CurrentFrame, 5);
  EXPECT_FALSE(Bar->GetAnimateTimer()->GetEnabled());
  // Leaving without an inactive animation drops to the normal picture at once.
  File->MouseLeave();
  // No wait comes between leaving and this check, so the reset cannot depend on a timer tick.
  EXPECT_EQ(File->CurrentFrame, 0);
  Bar->SetSkinData(nullptr);
}

TEST_F(TMenusBarSkinTest, ABarPartOfAnotherKindCountsAsNone) {
  LoadSkin(
      "[SKINOBJECTS]\ncount=0\n[SKINCONTROLS]\ncount=1\n0=mainmenubar:panel\n"
      "[mainmenubar]\npictureindex=0\nskinrect=0,0,100,40\n");
  Bar->SetSkinData(&Data);
  EXPECT_FALSE(Bar->GetSkinSupport());
  // The name matches but the kind is panel, so no part is found: the height is the default 22
  // instead of the record's 40, and the items fall back to the default look too.
  EXPECT_EQ(Bar->PartIndex, -1);
  EXPECT_EQ(Bar->GetHeight(), 22);
  Bar->Repaint();
  Pump();
  EXPECT_FALSE(Item(0)->SkinSupport);
  EXPECT_EQ(PixelAt(Bar, 1, 1), ScreenColor(clBtnFace));
  Bar->SetSkinData(nullptr);
}

TEST_F(TMenusBarSkinTest, ARightToLeftFormReadsTheSkinnedCaptionsRightToLeft) {
  LoadSkin(EffectSkin(""));
  Bar->SetSkinData(&Data);
  // Without this check a skin that failed to apply would go unnoticed, and the test would only
  // repeat the default look.
  ASSERT_TRUE(Bar->GetSkinSupport());
  ExpectFirstCaptionReadsRightToLeft();
  Bar->SetSkinData(nullptr);
}

}  // namespace
