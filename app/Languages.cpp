#include "app/Languages.h"

#include <algorithm>
#include <map>

#include "app/About.h"
#include "app/FileTypeNames.h"
#include "app/Main.h"
#include "app/MainArrange.h"
#include "app/MessageTexts.h"
#include "app/VideoPlayer.h"
#include "app/Viewer.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/Menus.h"
#include "platform/system/Catalogue.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/IniFiles.h"
#include "platform/system/Locale.h"
#include "platform/system/StringList.h"
#include "platform/system/Strings.h"
#include "skin/boxctrls/bsSkinBoxCtrls.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/data/bsSkinDataResStr.h"
#include "skin/dialogs/bsSkinShellCtrls.h"

TTextTable InterfaceTexts;
TTextTable VariableTexts;
std::array<std::array<std::string, 6>, 10> ParamLabels;
std::array<std::string, 25> UpdateCaptions;

namespace {
// How PadCaptions dresses a caption: group box captions get a blank on each side, check box
// captions a leading blank.
enum class TPadding { None, Leading, BothSides };

// One interface text: its number, the window's own English caption, the component it captions
// (none for the pattern list's own items) and how it is padded.
struct TInterfaceTextRow {
  TInterfaceText Index;
  const char* Text;
  const char* Component;
  TPadding Padding = TPadding::None;
  const char* Suffix = "";  // follows the text in the caption
};

constexpr TPadding Leading = TPadding::Leading;
constexpr TPadding BothSides = TPadding::BothSides;
constexpr TPadding NoPadding = TPadding::None;

// The column heads of the script table, after the label's own text.
constexpr const char* ScriptColumnHeads = "     P1        P2        P3         P4        P5        P6";

constexpr TInterfaceTextRow InterfaceRows[] = {
    {itFontBtn, "Font", "FontBtn"},
    {itLoadMaskBtn, "Load mask", "LoadMaskBtn"},
    {itLoadPicBtn, "Load picture", "LoadPicBtn"},
    {itUpdateBtn, "Update mosaic", "UpdateBtn"},
    {itLoadFXBtn, "Load glass FX", "LoadFXBtn"},
    {itSubmitBtn, "Submit", "SubmitBtn"},
    {itSaveBtn, "Save result", "SaveBtn"},
    {itEraseBtn, "Erase", "EraseBtn"},
    {itApplyMask, "Apply mask", "ApplyMask", Leading},
    {itApplyShade, "Tube shade", "ApplyShade", Leading},
    {itAutoAlias, "Automatic anti-aliasing", "AutoAlias", Leading},
    {itAutomatic, "Auto-update pattern", "Automatic", Leading},
    {itAutoSave, "Automatic save", "AutoSave", Leading},
    {itBlending, "Blending", "Blending", Leading},
    {itShowPictArea, "Show picture area", "ShowPictArea", Leading},
    {itPatternColors, "Use pattern colors", "PatternColors", Leading},
    {itEdges, "Clip edges", "Edges", Leading},
    {itGlassFX, "Glass effect", "GlassFX", Leading},
    {itGridShow, "Show grid", "GridShow", Leading},
    {itKeepShape, "Keep shape", "KeepShape", Leading},
    {itFrameOnly, "Wire frame only", "FrameOnly", Leading},
    {itNoRim, "White rim", "NoRim", Leading},
    {itShowPreview, "Show preview", "ShowPreview", Leading},
    {itTrialRun, "Trial run (wire-frame only)", "TrialRun", Leading},
    {itUseText, "Use text pattern", "UseText", Leading},
    {itWhiteGrid, "White grid", "WhiteGrid", Leading},
    {itLabel1, "Grid size", "Label1"},
    {itLanguage1, "Language", "Language1"},
    {itGroupBox1, "Source picture", "GroupBox1", BothSides},
    {itGroupBox2, "Pattern", "GroupBox2", BothSides},
    {itGroupBox3, "Options", "GroupBox3", BothSides},
    {itGroupBox4, "Effects", "GroupBox4", BothSides},
    {itGroupBox5, "Parameters", "GroupBox5", BothSides},
    {itLabel23, "Multiplier", "Label23"},
    {itGroupBox7, "Mask", "GroupBox7", BothSides},
    {itGroupBox8, "Glass effect", "GroupBox8", BothSides},
    {itGroupBox9, "Text pattern", "GroupBox9", BothSides},
    {itGroupBox6, "Kaleidoscope control", "GroupBox6", BothSides},
    {itGroupBox10, "Video", "GroupBox10", BothSides},
    {itLabel37, "Frame", "Label37", NoPadding, ScriptColumnHeads},
    {itGroupBox11, "Result", "GroupBox11", BothSides},
    {itLabel43, "Line", "Label43"},
    {itLabel8, "Color", "Label8"},
    {itLabel9, "Blend", "Label9"},
    {itLabelP1, "Deformation", "LabelP1"},
    {itAbout2, "About", "About2"},
    {itCircular1, "Circular", "Circular1"},
    {itExtra1, "Extra", "Extra1"},
    {itGlassFX1, "Glass FX", "GlassFX1"},
    {itHelp2, "Help", "Help2"},
    {itHexagons1, "Hexagons", "Hexagons1"},
    {itKaleidoscope1, "Kaleidoscope", "Kaleidoscope1"},
    {itLoad1, "Load", "Load1"},
    {itMask1, "Mask", "Mask1"},
    {itMonthly1, "Monthly", "Monthly1"},
    {itOff1, "Off", "Off1"},
    {itPattern1, "Pattern", "Pattern1"},
    {itPinch1, "Pinch and blow", "Pinch1"},
    {itSaveBitmap1, "Save result", "SaveBitmap1"},
    {itScript1, "Script", "Script1"},
    {itSourcebitmap1, "Source picture", "Sourcebitmap1"},
    {itSpheres1, "Spheres", "Spheres1"},
    {itSpirograph1, "Spirograph", "Spirograph1"},
    {itTubehorizontal1, "Tube (horizontal)", "Tubehorizontal1"},
    {itTubevertical1, "Tube (vertical)", "Tubevertical1"},
    {itTwirlingspiral1, "Twirling spiral", "Twirlingspiral1"},
    {itUpdate1, "Automatic Update", "Update1"},
    {itUpdatenow1, "Update Now !", "Updatenow1"},
    {itWeekly1, "Weekly", "Weekly1"},
    {itPinchItem, "Pinch and blow", nullptr},
    {itKaleidoColors, "Colored", "KaleidoColors", Leading},
    {itKaleidoPattern, "Pattern", "KaleidoPattern", Leading},
    {itFreeDrawingItem, "Free drawing", "Freedrawing1"},
    // The drawing panel's caption while free drawing; ApplyInterfaceTexts chooses.
    {itGroupBox6FreeDrawing, "Free drawing control", nullptr},
    {itReloadBtn, "Reload script", "ReloadBtn"},
    {itLoadScriptBtn, "Load script file", "LoadScriptBtn"},
    {itTabSheet1, "Mosaic", "TabSheet1"},
    {itTabSheet2, "Effects", "TabSheet2"},
    {itTabSheet3, "Video scripts", "TabSheet3"},
    {itWindows1, "Windows", "Windows1"},
    {itShowvideoplayer1, "Show video player", "Showvideoplayer1"},
    {itSkin1, "Skin", "Skin1"},
};

struct TTextDefault {
  TVariableText Index;
  const char* Text;
};

constexpr TTextDefault VariableDefaults[] = {
    {vtCreatingGrid, "Creating grid"},
    {vtMatchingColors, "Matching colors"},
    {vtCreatingShade, "Creating shade"},
    {vtCreatingVideo, "Creating video"},
    {vtCancel, "Cancel"},
    {vtFramesCompleted, "Frames completed"},
    {vtNoSourcePicture, "Warning: No source picture available."},
    {vtSelectOtherSize, "Please select other size."},
    {vtSize, "Size"},
    {vtReady, "Ready"},
    {vtCreatingPinch, "Creating pinch"},
    {vtCreatingCircles, "Creating circles"},
    {vtCreatingTwirls, "Creating twirls"},
    {vtCreatingHexagons, "Creating hexagons"},
    {vtCreatingVerCylinder, "Creating ver cylinder"},
    {vtCreatingHorCylinder, "Creating hor cylinder"},
    {vtCreatingSpheres, "Creating spheres"},
    {vtCreatingSpirograph, "Creating spirograph"},
    {vtBlendingBackground, "Blending background"},
    {vtResizing, "Resizing"},
    {vtVersion, "Version"},
    {vtUpdateCancelled, "Update was cancelled by the user."},
    {vtNoFilesDownloaded, "No files were downloaded."},
    {vtUpdateFilesSaved, "Update files were successfully saved."},
    {vtUpdatesFolder, "in directory ../Tilvarok/Updates."},
    {vtCreateVideo, "Create video"},
    {vtTypePattern, "Type pattern"},
    {vtNone, "none"},
    {vtDeformation, "Deformation"},
    {vtPattern, "Pattern"},
    {vtHorizontalShift, "Horizontal shift"},
    {vtVerticalShift, "Vertical shift"},
    {vtSymmetry, "Symmetry"},
    {vtSpiralCount, "No. of spirals"},
    {vtCircleCount, "No. of circles"},
    {vtRandomness, "Randomness"},
    {vtSizeRatio, "Size ratio"},
    {vtBoost, "Boost"},
    {vtShade, "Shade"},
    {vtCoverage, "Coverage"},
    {vtSizeVariation, "Size Varation"},
    {vtAccuracy, "Accuracy"},
    {vtOuterRadius, "Outer radius"},
    {vtInnerRadius, "Inner radius"},
    {vtOffset, "Off-set"},
    {vtRounds, "Rounds"},
    {vtAngularity, "Angularity"},
    {vtUpdateProduct, "Product"},
    {vtUpdateFileName, "File name"},
    {vtUpdateInstalledVersion, "Installed version"},
    {vtUpdateOfferedVersion, "Offered version"},
    {vtUpdateNewerVersion, "A newer version can be downloaded."},
    {vtUpdateDownload, "Download"},
    {vtUpdateCancel, "Cancel"},
    {vtUpdateTitle, "Tilvarok web-update"},
    {vtUpdateLooking, "Looking for an update"},
    {vtUpdateInfoReceived, "Update information received."},
    {vtUpdateComparing, "Comparing versions."},
    {vtUpdateAvailable, "An update is available."},
    {vtUpdateDownloadComplete, "The download is complete."},
    {vtUpdateSaving, "Saving"},
};

// The variable texts naming each pattern type's sliders P1..P6 (0: no label).
constexpr Integer ParamTextNumbers[10][6] = {
    {vtDeformation, 0, 0, 0, 0, 0},
    {vtSize, vtPattern, vtHorizontalShift, vtVerticalShift, vtSymmetry, 0},
    {vtDeformation, vtSpiralCount, vtHorizontalShift, vtVerticalShift, vtCircleCount, 0},
    {vtSize, vtRandomness, vtSizeRatio, 0, 0, 0},
    {vtDeformation, vtBoost, vtShade, 0, 0, 0},
    {vtDeformation, vtBoost, vtShade, 0, 0, 0},
    {vtSize, vtCoverage, vtSizeVariation, vtAccuracy, 0, 0},
    {vtOuterRadius, vtInnerRadius, vtOffset, vtRounds, vtAngularity, vtSize},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0}};

// The languages of the menu named in the language in force, by the settings' names of them.
std::map<std::string, std::string, std::less<>> LanguageWords;

void CopyUpdateCaptions() {
  for (std::size_t I = 0; I < UpdateCaptions.size(); ++I)
    UpdateCaptions[I] = VariableTexts[vtUpdateCaptionsFirst + I];
}
}  // namespace

void SetDefaultTexts() {
  for (const TTextDefault& D : VariableDefaults) VariableTexts[D.Index] = D.Text;
  CopyUpdateCaptions();
}

void SetDefaultInterfaceTexts() {
  InterfaceTexts.fill(std::string());
  for (const TInterfaceTextRow& R : InterfaceRows) InterfaceTexts[R.Index] = R.Text;
}

namespace {
void PadInterfaceTexts() {
  for (const TInterfaceTextRow& R : InterfaceRows) {
    std::string& Text = InterfaceTexts[R.Index];
    if (R.Padding == TPadding::BothSides)
      Text = " " + Text + " ";
    else if (R.Padding == TPadding::Leading)
      Text = " " + Text;
  }
}

// The status texts that say a stage is running.
void PadVariableTexts() {
  for (Integer I = vtCreatingGrid; I <= vtResizing; ++I)
    if (I <= vtCreatingVideo || I >= vtCreatingPinch) VariableTexts[I] += "...";
}
}  // namespace

void PadCaptions() {
  PadInterfaceTexts();
  PadVariableTexts();
}

void BuildParamLabels() {
  for (Integer T = 0; T < 10; ++T)
    for (Integer P = 0; P < 6; ++P) {
      const Integer K = ParamTextNumbers[T][P];
      ParamLabels[T][P] = K == 0 ? std::string() : VariableTexts[K];
    }
}

void ApplyVariableTexts() {
  BuildParamLabels();
  if (Form1 == nullptr) return;
  Form1->SetStatusText(VariableTexts[vtReady]);
  if (VideoMode == 0 && Form1->CreateVideoBtn != nullptr)
    Form1->CreateVideoBtn->SetCaption(VariableTexts[vtCreateVideo]);
  Form1->Label2->SetCaption(VariableTexts[vtTypePattern] + ": <" + VariableTexts[vtNone] + ">");
  // The size of the source in use: a language switch does not unload it.
  Form1->ShowSourceSize();
  // The parameter labels' column is as wide as the widest name.
  ArrangeControls(Form1);
}

namespace {
void SetComponentCaption(TComponent* Component, const std::string& Caption) {
  if (auto* Item = dynamic_cast<TMenuItem*>(Component))
    Item->SetCaption(Caption);
  else if (auto* Control = dynamic_cast<TControl*>(Component))
    Control->SetCaption(Caption);
}
}  // namespace

void ApplyInterfaceTexts(TForm1* Form) {
  const TTextTable& T = InterfaceTexts;
  for (const TInterfaceTextRow& R : InterfaceRows)
    if (R.Component != nullptr)
      if (TComponent* C = Form->FindComponent(R.Component)) SetComponentCaption(C, T[R.Index] + R.Suffix);
  // The drawing panel serves both drawing types.
  if (PatternType == ptFreeDrawing) Form->GroupBox6->SetCaption(T[itGroupBox6FreeDrawing]);
  // The named sliders take the type's names in the new language, not only the first one; the
  // pinch's first slider keeps the window's own caption, which says the same.
  for (Integer I = PatternType == ptPinch ? 1 : 0; I < 6; ++I)
    if (!Form->LabelP[I]->GetCaption().empty()) Form->LabelP[I]->SetCaption(ParamLabels[PatternType][I]);

  // The refilled list shows the type in use (showing its first item would misstate it).
  TStrings* List = Form->PatternBox->GetItems();
  List->BeginUpdate();
  List->Clear();
  for (TInterfaceText K : PatternListTexts) List->Add(T[K]);
  List->EndUpdate();
  Form->PatternBox->SetItemIndex(PatternType);
  ApplyMessageCaptions(Form);
  ArrangeControls(Form);
}

std::string LanguageWord(const std::string& Name) {
  const auto Found = LanguageWords.find(Name);
  return Found != LanguageWords.end() ? Found->second : Name;
}

void CaptionLanguageItems(TForm1* Form) {
  // Each language named in the language in force ("2.  Deutsch") rather than by its file's name,
  // so that no English word stays in a German or Dutch menu.
  const size_t Count = std::min(Form->LanguageItems.size(), LanguageNames.size());
  for (size_t I = 0; I < Count; ++I)
    Form->LanguageItems[I]->SetCaption(
        Format("%d.  %s", {static_cast<Integer>(I + 1), LanguageWord(LanguageNames[I])}));
}

void ApplyFileTypeNames(TForm1* Form) {
  const struct {
    TbsCustomFileDialog* Dialog;
    std::string Filter;
  } Filters[] = {
      {Form->OpenPictureDialog, OpenPictureFilter()}, {Form->OpenScriptDialog, ScriptFileFilter()},
      {Form->SaveVideoDialog, MovieFileFilter()},     {Form->OpenProjectDialog, ProjectFileFilter()},
      {Form->SaveProjectDialog, ProjectFileFilter()}, {Form->UpdateSaveDialog, AllFilesFilter()}};
  for (const auto& F : Filters)
    if (F.Dialog != nullptr) F.Dialog->SetFilter(F.Filter);
}

namespace {
// The platform speaks the program's language (English for a file that names none), and the menu
// names each language in it.
void ReadLanguageWords(TIniFile& File) {
  TStringList Keys;
  File.ReadSection(LanguageSection, &Keys);
  LanguageWords.clear();
  for (Integer I = 0; I < Keys.GetCount(); ++I)
    if (Keys.GetStrings(I) != LanguageCodeKey)
      LanguageWords[Keys.GetStrings(I)] =
          File.ReadString(LanguageSection, Keys.GetStrings(I), Keys.GetStrings(I));
  SetPlatformLanguage(File.ReadString(LanguageSection, LanguageCodeKey, "en"));
}
}  // namespace

Integer SystemLanguageNumber(const std::string& Folder, const std::vector<std::string>& Names) {
  const WORD Wanted = PRIMARYLANGID(GetUserDefaultLangID());
  for (size_t I = 0; I < Names.size(); ++I) {
    const std::string FileName = Folder + "/" + Names[I] + ".lan";
    if (!FileExists(FileName)) continue;
    TIniFile File(FileName);
    const std::string Code = File.ReadString(LanguageSection, LanguageCodeKey, "");
    if (!Code.empty() && PRIMARYLANGID(LangIDFromLocaleName(Code)) == Wanted)
      return static_cast<Integer>(I + 1);
  }
  return 0;
}

void SpeakEnglish() {
  SetDefaultMessageTexts();
  LanguageWords.clear();
  SetDefaultFileTypeNames();
  SetPlatformLanguage("en");
}

void ApplyMessageCaptions(TForm1* Form) {
  const struct {
    const char* Component;
    TMessageText Caption;
    const char* Prefix;
  } Captions[] = {{"Savevideo1", msSaveVideoMenu, ""},
                  {"Projects1", msProjectsMenu, ""},
                  {"Saveproject1", msSaveProjectMenu, ""},
                  {"Openproject1", msOpenProjectMenu, ""},
                  {"Deleteproject1", msDeleteProjectMenu, ""},
                  {"Otherlanguages1", msOtherLanguagesMenu, ""},
                  {"CBOpenPlayer", msOpenPlayerAtCompletion, " "}};
  for (const auto& C : Captions)
    if (TComponent* Component = Form->FindComponent(C.Component))
      SetComponentCaption(Component, C.Prefix + MessageText(C.Caption));
  // The program names its own file dialogs; the picture dialogs keep the skin's titles.
  const struct {
    TbsCustomFileDialog* Dialog;
    TMessageText Title;
  } Titles[] = {{Form->OpenScriptDialog, msOpenFileTitle},
                {Form->SaveVideoDialog, msSaveFileTitle},
                {Form->SaveProjectDialog, msSaveProjectTitle},
                {Form->OpenProjectDialog, msOpenProjectTitle}};
  for (const auto& T : Titles)
    if (T.Dialog != nullptr) T.Dialog->SetTitle(MessageText(T.Title));
  if (Form->bsResourceStrData1 != nullptr) {
    Form->bsResourceStrData1->GetResStrings()->SetValues("MSG_OVERWRITE", MessageText(msOverwriteFile));
    Form->bsResourceStrData1->GetResStrings()->SetValues("MSG_FILENOTFOUND", MessageText(msFileNotFound));
    Form->bsResourceStrData1->GetResStrings()->SetValues("MSG_FOLDERNOTFOUND", MessageText(msFolderNotFound));
  }
  if (Form->VideoSizeBox != nullptr) Form->FillVideoSizeBox();
  ApplyFileTypeNames(Form);
  CaptionLanguageItems(Form);
  if (Form2 != nullptr) Form2->ApplyTexts();
  if (Form4 != nullptr) {
    Form4->ApplyTexts();
    Form4->NameUnknownCodecs();
  }
  if (Form5 != nullptr) Form5->ApplyTexts();
}

void LoadLanguageFile(const std::string& FileName) {
  SetDefaultMessageTexts();
  if (!FileExists(FileName)) {
    SpeakEnglish();
    if (Form1 != nullptr) {
      ApplyFileTypeNames(Form1);
      CaptionLanguageItems(Form1);
    }
    SetDefaultTexts();
    // The interface texts are padded once when a file is read; padding them here too would
    // pad the window's texts twice.
    PadVariableTexts();
    MessageDlg(LanguageNotFoundText, mtWarning, TMsgDlgButtons{mbOK}, 0);
    ApplyVariableTexts();
    return;
  }
  TIniFile File(FileName);
  // A text the file lacks or leaves empty is the program's English one: a control is never
  // left without a caption, and nothing stays from the file read before.
  SetDefaultInterfaceTexts();
  VariableTexts.fill(std::string());
  SetDefaultTexts();
  for (Integer I = 1; I <= TextCount; ++I) {
    const std::string Key = IntToStr(I);
    for (auto [Section, Table] :
         {std::pair{"Interface", &InterfaceTexts}, std::pair{"Variables", &VariableTexts}}) {
      std::string Text = File.ReadString(Section, Key, "");
      if (!Text.empty()) (*Table)[I] = std::move(Text);
    }
  }
  ReadMessageTexts(File);
  ReadFileTypeNames(File);
  ReadLanguageWords(File);
  CopyUpdateCaptions();
  ApplyVariableTexts();
  PadCaptions();
  if (Form1 != nullptr) ApplyInterfaceTexts(Form1);
}
