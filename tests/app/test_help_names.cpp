// The help names only what the program shows: every bold name in it is a caption of a control of
// the program's windows, an entry of one of its lists, or a path of the main menu from the bar
// ("Load > Mask"), as the window shows them with the installed English texts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/Languages.h"
#include "app/Viewer.h"
#include "app/WebUpdateWindow.h"
#include "platform/classes/Menus.h"

namespace {
// Blanks, line ends and no-break spaces as one blank, none at either end.
std::string Squeezed(const std::string& Text) {
  std::string Out;
  for (const char C : Text) {
    const bool Blank = C == ' ' || C == '\n' || C == '\r' || C == '\t';
    if (Blank) {
      if (!Out.empty() && Out.back() != ' ') Out += ' ';
    } else {
      Out += C;
    }
  }
  if (!Out.empty() && Out.back() == ' ') Out.pop_back();
  return Out;
}

std::string Unescaped(std::string Text) {
  const struct {
    const char* Entity;
    const char* Text;
  } Entities[] = {{"&gt;", ">"}, {"&lt;", "<"}, {"&nbsp;", " "}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto& E : Entities)
    for (std::size_t At; (At = Text.find(E.Entity)) != std::string::npos;)
      Text.replace(At, std::string(E.Entity).size(), E.Text);
  return Text;
}

// Every text the help sets in bold, as a reader sees it.
std::vector<std::string> HelpBoldNames(const std::string& Help) {
  std::vector<std::string> Names;
  for (std::size_t At = 0; (At = Help.find("<b>", At)) != std::string::npos;) {
    const std::size_t End = Help.find("</b>", At);
    if (End == std::string::npos) break;
    Names.push_back(Squeezed(Unescaped(Help.substr(At + 3, End - At - 3))));
    At = End;
  }
  return Names;
}

// The captions of a window's controls and the entries of its lists.
void AddCaptions(TComponent* Owner, std::set<std::string>& Names) {
  for (Integer I = 0; I < Owner->GetComponentCount(); ++I) {
    TComponent* C = Owner->GetComponent(I);
    if (auto* Control = dynamic_cast<TControl*>(C)) Names.insert(Squeezed(Control->GetCaption()));
    if (auto* Box = dynamic_cast<TbsSkinComboBox*>(C))
      for (Integer K = 0; K < Box->GetItems()->GetCount(); ++K)
        Names.insert(Squeezed(Box->GetItems()->GetStrings(K)));
  }
}

// Every path of the menu from the bar down, its parts joined by " > ".
void AddMenuPaths(TMenuItem* Parent, const std::string& Path, std::set<std::string>& Paths) {
  for (Integer I = 0; I < Parent->GetCount(); ++I) {
    TMenuItem* Item = Parent->GetItem(I);
    const std::string Here = (Path.empty() ? "" : Path + " > ") + Squeezed(Item->GetCaption());
    Paths.insert(Here);
    AddMenuPaths(Item, Here, Paths);
  }
}

// What the main window shows while it builds (its button reads the cancel text then).
struct TCaptionsWhileBuilding {
  TForm1* Form = nullptr;
  std::set<std::string>* Names = nullptr;
  void Built(TObject*) { AddCaptions(Form, *Names); }
};

class THelpNamesTest : public TMosaicTest {
 protected:
  void SetUp() override {
    Interface = InterfaceTexts;
    Variables = VariableTexts;
    Updates = UpdateCaptions;
    TMosaicTest::SetUp();
    // As the first start has it: the installed settings choose English.
    LoadLanguageFile(std::string(TILVAROK_TEST_DATA) + "/../../assets/Languages/English.lan");
    Application->CreateForm(Form2);
    Viewer.reset(Form2);
  }
  void TearDown() override {
    delete UpdateWindow;
    Viewer.reset();
    Form2 = nullptr;
    TMosaicTest::TearDown();
    InterfaceTexts = Interface;
    VariableTexts = Variables;
    UpdateCaptions = Updates;
  }
  TTextTable Interface, Variables;
  decltype(UpdateCaptions) Updates;
  std::unique_ptr<TForm2> Viewer;
};
}  // namespace

TEST_F(THelpNamesTest, EveryNameTheHelpGivesIsOnScreen) {
  std::set<std::string> Captions, MenuPaths;
  AddCaptions(Form.get(), Captions);
  AddCaptions(Viewer.get(), Captions);
  AddMenuPaths(Form->MainMenu1->GetItems(), "", MenuPaths);
  TCaptionsWhileBuilding WhileBuilding{Form.get(), &Captions};
  ResultJpeg->OnChange = TNotifyEvent(&WhileBuilding, &TCaptionsWhileBuilding::Built);
  Form->UpdateBtn->Click();
  ResultJpeg->OnChange = TNotifyEvent();
  ShowUpdateWindow(" Tilvarok web-update ", Form->bsSkinData);
  AddCaptions(UpdateWindow, Captions);

  const std::vector<std::string> Names = HelpBoldNames(HelpText());
  // A help whose names lost their marks would pass on nothing.
  ASSERT_GT(Names.size(), 40u);
  for (const std::string& Name : Names) {
    // A menu item is named by its path from the bar; a control by its caption.
    EXPECT_TRUE(Captions.count(Name) || MenuPaths.count(Name))
        << "the help names \"" << Name << "\", which the program does not show";
  }
}
