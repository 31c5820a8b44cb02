// Project files through the menu "Projects": a round trip of the controls, the defaults of a
// bare or foreign file, the kaleidoscope's points, invalid points, a failed save and deleting.
#include <initializer_list>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/ProjectFiles.h"
#include "platform/classes/Menus.h"
#include "platform/system/Files.h"
#include "platform/system/IniFiles.h"
#include "platform/system/StringList.h"
#include "platform/user/WindowMessages.h"

namespace {
// Fixture that drives project files the way a user does: Save and Open click the menu item while a
// TDialogAnswers answers the dialog, and both hand back the messages shown. WriteFile goes round
// the program, so a test can put any text in the projects folder and open it. State is checked
// through the form's controls and the program's globals.
class TProjectsTest : public TMosaicTest {
 protected:
  void SetUp() override {
    TMosaicTest::SetUp();
    // WriteFile saves straight into this folder, so it has to exist before a test body runs.
    ForceDirectories(ProjectsDir);
    Builds.Attach();
  }
  static std::string PathOf(const std::string& Name) { return ProjectsDir + "\\" + Name; }
  static void WriteFile(const std::string& Name, const std::string& Text) {
    TStringList L;
    L.SetText(Text);
    L.SaveToFile(PathOf(Name));
  }
  // Through the menu and its dialog; the messages shown.
  std::vector<std::string> Save(const std::string& Typed) {
    // Must exist before the click, since the dialog opens and is answered within Click. The
    // messages are copied out before it goes.
    TDialogAnswers Answers;
    Answers.FileName = Typed;
    Click("Saveproject1");
    EXPECT_EQ(Answers.FileDialogs, 1);
    return Answers.Messages;
  }
  std::vector<std::string> Open(const std::string& Typed) {
    TDialogAnswers Answers;
    Answers.FileName = Typed;
    Click("Openproject1");
    EXPECT_EQ(Answers.FileDialogs, 1);
    return Answers.Messages;
  }
  // Item has to name a menu item of the form; the cast does not check it.
  void Click(const char* Item) { static_cast<TMenuItem*>(Form->FindComponent(Item))->Click(); }
  // Sets the index and then calls the handler itself. The ASSERT leaves only this helper, so a
  // test goes on after a failure here.
  void ChooseType(Byte Type) {
    Form->PatternBox->SetItemIndex(Type);
    Form->SelectType(Form->PatternBox);
    ASSERT_EQ(PatternType, Type);
  }
  // The order here gives the positions in Options and in the expected list of
  // MissingKeysReadAsTheDefaults their meaning; a box added or moved means changing those lists
  // too.
  std::vector<TbsSkinCheckRadioBox*> Boxes() const {
    return {Form->GridShow, Form->WhiteGrid, Form->FrameOnly,  Form->KeepShape, Form->Blending,
            Form->Edges,    Form->GlassFX,   Form->ApplyShade, Form->AutoAlias};
  }
  std::vector<bool> Checked() const {
    std::vector<bool> R;
    for (TbsSkinCheckRadioBox* B : Boxes()) R.push_back(B->GetChecked());
    return R;
  }
  // Attached in SetUp. Tests set Count to 0 just before Open, so that builds caused by their own
  // preparation are not counted.
  TBuildCounter Builds;
};

TEST_F(TProjectsTest, SaveAndOpenRestoreTypeSlidersOptionsAndBars) {
  LoadUniform(120, 80, Rgb(90, 120, 150));
  ChooseType(ptSpirograph);
  // Six different values of both signs, so a swapped parameter or a lost minus shows up.
  const Integer P[6] = {-40, 30, -70, 55, 12, 77};
  for (Integer I = 0; I < 6; ++I) Form->TrackBarP[I]->SetValue(P[I]);
  // Grid and white grid together would lose the grid at the next build.
  const std::vector<bool> Options = {true, false, false, true, false, false, true, true, true};
  for (std::size_t K = 0; K < Options.size(); ++K) Boxes()[K]->SetChecked(Options[K]);
  Form->BlendBar->SetValue(33);
  Form->ClipBar->SetValue(66);
  Form->GlassBar->SetValue(15);

  const std::vector<std::string> Saved = Save("round");
  ASSERT_EQ(Saved.size(), 1u);
  // The dialog completes the typed name with the filter's extension.
  const std::string File = PathOf("round.prj");
  ASSERT_TRUE(FileExists(File));
  EXPECT_TRUE(Saved[0].starts_with("Project \"") && Saved[0].ends_with("round.prj\" successfully saved"))
      << Saved[0];
  // Reads the raw text with an empty default, so a key that was not written fails here instead of
  // passing as a default value.
  TIniFile Ini(File);
  EXPECT_EQ(Ini.ReadString("Project", "Pattern", ""), "7");
  EXPECT_EQ(Ini.ReadString("Project", "Param 1", ""), "-40");
  EXPECT_EQ(Ini.ReadString("Project", "Grid", ""), "1");
  EXPECT_EQ(Ini.ReadString("Project", "No picture", ""), "0");
  EXPECT_EQ(Ini.ReadString("Project", "Glass FX amount", ""), "15");
  EXPECT_FALSE(Ini.SectionExists("Kaleidoscope"));

  // Moves the controls away from the saved state; otherwise the checks on the type, the ticked
  // boxes and the blend amount would pass even if opening restored nothing.
  ChooseType(ptHexagons);
  for (TbsSkinCheckRadioBox* B : Boxes()) B->SetChecked(false);
  Form->BlendBar->SetValue(0);
  Builds.Count = 0;

  EXPECT_EQ(Open("round.prj"), std::vector<std::string>{"Project \"round\" successfully opened."});
  // One build for the whole project, although opening it changes many controls.
  EXPECT_EQ(Builds.Count, 1);
  EXPECT_EQ(Ready, 1);
  EXPECT_EQ(PatternType, ptSpirograph);
  EXPECT_EQ(Form->PatternBox->GetItemIndex(), ptSpirograph);
  EXPECT_TRUE(Form->PatternItems[ptSpirograph]->GetChecked());
  for (Integer I = 0; I < 6; ++I) EXPECT_EQ(Form->TrackBarP[I]->GetValue(), P[I]) << "P" << I + 1;
  EXPECT_EQ(Checked(), Options);
  EXPECT_EQ(Form->BlendBar->GetValue(), 33);
  EXPECT_EQ(Form->ClipBar->GetValue(), 66);
  EXPECT_EQ(Form->GlassBar->GetValue(), 15);
}

// A file with only the pattern type, and a file that is no INI file at all, open with the
// defaults and build.
TEST_F(TProjectsTest, MissingKeysReadAsTheDefaults) {
  struct TCase {
    const char* Name;
    const char* Text;
  };
  const TCase Cases[] = {{"bare.prj", "[Project]\nPattern=0\n"},
                         {"foreign.prj", "GIF89a\x01\x02 not a project\n"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    ChooseType(ptHexagons);
    // Starts seven of the nine boxes opposite to their defaults: FrameOnly is off and must come
    // on, six others are on and must go off. Blending and Edges already stand at their default,
    // on.
    for (TbsSkinCheckRadioBox* B : Boxes()) B->SetChecked(B != Form->FrameOnly);
    Form->ClipBar->SetValue(80);
    WriteFile(C.Name, C.Text);
    Builds.Count = 0;
    const std::vector<std::string> Messages = Open(C.Name);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Messages[0].ends_with("\" successfully opened.")) << Messages[0];
    EXPECT_EQ(Builds.Count, 1);
    EXPECT_EQ(PatternType, ptPinch);
    EXPECT_EQ(Form->TrackBarP[0]->GetValue(), 0);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, true, false, true, true, false, false, false}));
    EXPECT_EQ(Form->ClipBar->GetValue(), 0);
  }
}

// The kaleidoscope on a 200 x 200 square; two strokes drawn with the mouse.
class TKaleidoProjectTest : public TProjectsTest {
 protected:
  void DrawTwoStrokes() {
    CellsX = CellsY = 9;
    ChooseType(ptKaleidoscope);
    // The stroke coordinates and the reflected pixel checked later hold only for a square of this
    // size.
    ASSERT_EQ(PatternSize, 200);
    Stroke({{20, 60}, {40, 60}});
    Stroke({{40, 120}, {60, 120}});
  }
  // Points are in the picture's own coordinates and must not be empty, as the first is read for
  // the press.
  void Stroke(std::initializer_list<TPoint> Points) {
    // The mouse handlers take positions in the control, so the bitmap's corner is added to each
    // point.
    const TRect R = Form->Image1->CalcBitmapRect();
    const TPoint First = *Points.begin();
    Form->ImageMouseDown(Form->Image1, mbLeft, TShiftState{ssLeft}, R.Left + First.X, R.Top + First.Y,
                         nullptr);
    // Begins with a move to the point already pressed. Two strokes of two points are expected to
    // store four points in all, so neither this repeat nor the release at (0, 0) may add one.
    for (const TPoint& P : Points)
      Form->ImageMouseMove(Form->Image1, TShiftState{ssLeft}, R.Left + P.X, R.Top + P.Y, nullptr);
    Form->ImageMouseUp(Form->Image1, mbLeft, TShiftState{}, 0, 0, nullptr);
  }
  static std::string Section(const std::string& Name) {
    TStringList L;
    TMemIniFile(PathOf(Name)).ReadSectionValues("Kaleidoscope", &L);
    return L.GetText();
  }
};

TEST_F(TKaleidoProjectTest, PointsSurviveSaveOpenSaveAndAreDrawnAsOneLine) {
  DrawTwoStrokes();
  // A copy of the first PointCount entries, since opening the project later fills KaleidoPoints
  // anew.
  const std::vector<TPoint> Drawn(KaleidoPoints.begin(), KaleidoPoints.begin() + PointCount);
  ASSERT_EQ(Drawn.size(), 4u);
  // Between the strokes nothing is drawn yet.
  ASSERT_EQ(PixelAt(DrawingHistoryBitmap.get(), 40, 90), clWhite);
  Save("kal");
  TStringList Text;
  Text.LoadFromFile(PathOf("kal.prj"));
  const std::string Written = Text.GetText();
  EXPECT_NE(Written.find("Points=4"), std::string::npos);
  // Each coordinate is right-aligned in six columns with a space between: four spaces and 20, then
  // the space, four spaces and 60.
  EXPECT_NE(Written.find("1=    20     60"), std::string::npos) << Written;
  EXPECT_NE(Written.find("4=    60    120"), std::string::npos) << Written;

  ChooseType(ptPinch);
  Builds.Count = 0;
  EXPECT_EQ(Open("kal.prj"), std::vector<std::string>{"Project \"kal\" successfully opened."});
  EXPECT_EQ(Builds.Count, 1);
  EXPECT_EQ(PatternType, ptKaleidoscope);
  ASSERT_EQ(PointCount, 4);
  EXPECT_EQ(std::vector<TPoint>(KaleidoPoints.begin(), KaleidoPoints.begin() + PointCount), Drawn);
  // One polyline through all points: the strokes are joined, in each symmetric image.
  TBitmap* History = DrawingHistoryBitmap.get();
  // (30, 60) lies on the first stroke and (50, 120) on the second. (40, 90) lies on neither, but
  // halfway along the join from (40, 60) to (40, 120), and was white before saving.
  EXPECT_EQ(PixelAt(History, 30, 60), clBlack);
  EXPECT_EQ(PixelAt(History, 50, 120), clBlack);
  EXPECT_EQ(PixelAt(History, 40, 90), clBlack);
  // In the 200 square, (40, 90) goes to (200 - 40, 200 - 90) = (160, 110).
  EXPECT_EQ(PixelAt(History, 160, 110), clBlack);  // its point reflection

  Save("kal2");
  EXPECT_EQ(Section("kal2.prj"), Section("kal.prj"));
}

// Points a file may not be taken at: a warning, the valid points before the fault kept, and the
// build runs all the same. Values are read trimmed, so a short x and a long y still read.
TEST_F(TKaleidoProjectTest, InvalidPointsWarnAndStillBuild) {
  // Kept is the number of points that remain after opening; First is compared only when Kept is
  // above 0.
  struct TCase {
    const char* Points;
    bool Valid;
    Integer Kept;
    TPoint First;
  };
  // A negative coordinate such as -12 is accepted, but the lowest 32-bit integer is not. A bad or
  // missing entry keeps the points before it, while a refused count keeps none: with 20000000 even
  // the valid first point is dropped.
  const TCase Cases[] = {
      {"Points=2\n1=     5    123\n2=-12 7\n", true, 2, {5, 123}},
      {"Points=3\n1=    10     10\n2=abc\n3=     1      1\n", false, 1, {10, 10}},
      {"Points=2\n1=    10     10\n", false, 1, {10, 10}},  // a key missing
      {"Points=1\n1=     1      2      3\n", false, 0, {}},
      {"Points=1\n1=-2147483648 0\n", false, 0, {}},
      {"Points=-1\n", false, 0, {}},
      {"Points=20000000\n1=     1      1\n", false, 0, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Points);
    WriteFile("odd.prj", std::string("[Project]\nPattern=8\n[Kaleidoscope]\n") + C.Points);
    // Leaves the kaleidoscope first, so that its return below comes from the file even when the
    // points are refused.
    ChooseType(ptPinch);
    Builds.Count = 0;
    const std::vector<std::string> Messages = Open("odd.prj");
    EXPECT_EQ(Messages, std::vector<std::string>{C.Valid ? "Project \"odd\" successfully opened."
                                                         : "Project \"odd\" could not be opened."});
    EXPECT_EQ(Builds.Count, 1);
    EXPECT_EQ(Ready, 1);
    EXPECT_EQ(PatternType, ptKaleidoscope);
    EXPECT_EQ(PointCount, C.Kept);
    // The list is exactly as long as the points kept, whatever count the file claims. It is an
    // ASSERT because the first element is read next.
    ASSERT_EQ(KaleidoPoints.size(), static_cast<std::size_t>(C.Kept));
    if (C.Kept > 0) {
      EXPECT_EQ(KaleidoPoints[0], C.First);
    }
  }
}

TEST_F(TProjectsTest, ASaveThatCannotBeWrittenWarns) {
  TDialogAnswers Answers;
  // The parent folder does not exist, so the file cannot be created. SaveProjectFile is called
  // directly, without the menu's dialog.
  const std::string File = ProjectsDir + "\\no such folder\\p.prj";
  SaveProjectFile(File);
  EXPECT_EQ(Answers.Messages, std::vector<std::string>{"Cannot create file \"" + ExpandFileName(File) +
                                                       "\". The system cannot find the path specified.\r\n"
                                                       "Please save it in another folder."});
  EXPECT_FALSE(FileExists(File));
}

// Answers the delete dialog with the file's name and the confirmation with Answer.
struct TDeleteAnswers {
  std::string FileName;
  TModalResult Answer;
  std::vector<std::string> Titles, Messages;
  // The hook captures this, so the object must stay in place while the hook is set. It tells the
  // two kinds of dialog apart by the type of the active form.
  TDeleteAnswers(std::string Name, TModalResult A) : FileName(std::move(Name)), Answer(A) {
    SetModalHook([this] {
      TForm* Active = Screen->GetActiveForm();
      if (auto* Box = dynamic_cast<TbsMessageForm*>(Active)) {
        Messages.push_back(Box->Message->GetCaption());
        // The message is stored first, so a size of 1 means the confirmation, which gets Answer. A
        // later box, such as the report after mrYes, is closed with mrOk.
        Box->SetModalResult(Messages.size() == 1 ? Answer : mrOk);
      } else if (auto* Files = dynamic_cast<TbsOpenDlgForm*>(Active)) {
        Titles.push_back(Files->GetCaption());
        Files->FileNameEdit->SetText(FileName);
        Files->Accept();
      }
    });
  }
  // Clears the hook whoever set it, so two of these must not overlap; the test's loop ends each
  // one before the next is made.
  ~TDeleteAnswers() { SetModalHook(nullptr); }
};

TEST_F(TProjectsTest, DeleteAsksByNameAndDeletesOnlyOnYes) {
  WriteFile("gone.prj", "[Project]\nPattern=3\n");
  const std::string Confirm = "Confirm deletion of \"gone\"";
  for (TModalResult Refusal : {mrNo, mrCancel}) {
    TDeleteAnswers Answers("gone.prj", Refusal);
    Click("Deleteproject1");
    EXPECT_EQ(Answers.Titles, std::vector<std::string>{"Delete project"});
    EXPECT_EQ(Answers.Messages, std::vector<std::string>{Confirm});
    // The file is written once and has to survive both refusals, as the deletion after the loop
    // needs it.
    EXPECT_TRUE(FileExists(PathOf("gone.prj")));
  }
  TDeleteAnswers Answers("gone.prj", mrYes);
  Click("Deleteproject1");
  EXPECT_EQ(Answers.Messages, (std::vector<std::string>{Confirm, "Project \"gone\" has been deleted."}));
  EXPECT_FALSE(FileExists(PathOf("gone.prj")));
}
}  // namespace
