#pragma once
// A small MDI frame for the tests (never part of the program): a skinned menu bar with a main
// menu whose "Window" item is the window menu, an MDI tabs bar, and skinned children made on
// request. The frame is the application's main form.
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Application.h"
#include "platform/classes/Menus.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinMDITabs.h"
#include "skin/form/bsSkinMenus.h"
#include "tests/skin/SkinTestSupport.h"

namespace SkinTesting {

class TMDITestFrame : public TForm {
 public:
  explicit TMDITestFrame(TComponent* AOwner) : TForm(AOwner) {
    SetName("Frame");
    SetCaption("Frame");
    SetFormStyle(fsMDIForm);
    SetBounds(50, 50, 600, 450);
    SkinForm = new TbsSkinForm(this);
    Menu = new TbsSkinMainMenu(this);
    FileItem = AddItem(Menu->GetItems(), "FileItem", "&File", 0);
    WindowItem = AddItem(Menu->GetItems(), "WindowItem", "&Window", 9);
    SetWindowMenu(WindowItem);
    Bar = new TbsSkinMainMenuBar(this);
    Bar->SetParent(this);
    Bar->SetSkinForm(SkinForm);
    SkinForm->SetMainMenuBar(Bar);
    Bar->SetMainMenu(Menu);
    Tabs = new TbsSkinMDITabsBar(this);
    Tabs->SetAlign(alTop);
    Tabs->SetTop(40);
    Tabs->SetParent(this);
    Tabs->SetSkinForm(SkinForm);
    SkinForm->SetMDITabsBar(Tabs);
  }
  TMenuItem* AddItem(TMenuItem* Parent, const std::string& Name, const std::string& Caption, Byte Group) {
    auto* I = new TMenuItem(this);
    I->SetName(Name);
    I->SetCaption(Caption);
    I->SetGroupIndex(Group);
    Parent->Add(I);
    return I;
  }

  TbsSkinForm* SkinForm;
  TbsSkinMainMenu* Menu;
  TMenuItem* FileItem;
  TMenuItem* WindowItem;
  TbsSkinMainMenuBar* Bar;
  TbsSkinMDITabsBar* Tabs;
};

// The fixture: the frame shown as the main form, and children that go with the test.
class TMDITest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Application->CreateForm(Frame);
    ASSERT_EQ(Application->GetMainForm(), Frame);
    Frame->Show();
    Pump();
  }
  void TearDown() override {
    Children.clear();
    Pump();
    delete Frame;
    TSkinTest::TearDown();
  }
  // A shown skinned child of 200 x 150 at (10, 10); Accept answers the tabs bar.
  TForm* NewChild(const std::string& Name, bool Accept = true) {
    auto* Child = new TForm(Application);
    Child->SetName(Name);
    Child->SetCaption(Name);
    Child->SetFormStyle(fsMDIChild);
    Child->SetBounds(10, 10, 200, 150);
    auto* SF = new TbsSkinForm(Child);
    if (!Accept) SF->OnAcceptToMDITabsBar = TbsOnAcceptToMDITabsBar(this, &TMDITest::Refuse);
    Children.emplace_back(Child);
    Child->Show();
    Pump();
    return Child;
  }
  void Refuse(bool& Accept) { Accept = false; }
  static TbsSkinForm* SkinOf(TForm* Form) { return FindSkinForm(Form); }

  TMDITestFrame* Frame = nullptr;
  std::vector<std::unique_ptr<TForm>> Children;
};

}  // namespace SkinTesting
