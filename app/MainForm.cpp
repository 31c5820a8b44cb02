// The main window: its making and start-up, and the small helpers through which the build reads
// and shows its controls.
#include <initializer_list>
#include <memory>

#include "app/FileWork.h"
#include "app/Functions.h"
#include "app/Languages.h"
#include "app/Main.h"
#include "app/MessageTexts.h"
#include "app/mxOneInstance.h"
#include "imaging/io/ieiolibrary.h"
#include "platform/classes/Application.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/JPEGImage.h"
#include "platform/system/Environment.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/IniFiles.h"
#include "platform/system/Math.h"
#include "platform/system/OwnFolder.h"
#include "platform/system/StringList.h"
#include "platform/user/WinUser.h"
#include "platform/user/WindowMessages.h"
#include "skin/boxctrls/bsSkinBoxCtrls.h"
#include "skin/boxctrls/bsSkinTabs.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/dialogs/bsMessages.h"
#include "skin/dialogs/bsSkinShellCtrls.h"

namespace {
// Posted at start when the single-instance guard could not take its name.
constexpr UINT WM_SHOWLOCKPROBLEM = WM_APP + 1;
}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  if (Form1 == nullptr) Form1 = this;
  BeginFormLoad();
  SetName("Form1");
  SetCaption("Tilvarok");
  SetPosition(poScreenCenter);
  SetVisible(false);
  CreateComponents();
  BindDialogSkins();
  OnCreate = TNotifyEvent(this, &TForm1::FormCreate);
  EndFormLoad();
}

TForm1::~TForm1() {
  BeforeDestruction();
  if (Form1 != this) return;
  Form1 = nullptr;
  // The working bitmaps end with the main window, before the class library's own objects.
  for (std::unique_ptr<TBitmap>* B : {&SourceBitmap, &ResultBitmap, &PatternBitmap, &MaskBitmap,
                                      &GlassFXBitmap, &TextBitmap, &DrawingBitmap, &DrawingHistoryBitmap})
    B->reset();
  ResultJpeg.reset();
  SettingsFile.reset();
  // What is raised from now on goes to the platform's own box.
  if (Application->OnException == TExceptionEvent(this, &TForm1::ShowError))
    Application->OnException = nullptr;
  // A movie made and not saved is of no use once the program has ended, nor is the folder it was
  // made in, unless another copy of the program still uses them.
  LeaveTempFolder();
}

// ---- Start-up ------------------------------------------------------------------------------

void TForm1::FormCreate(TObject*) {
  Hide();
  // A failure a handler raises is told in the program's own box, skinned and titled in its language.
  if (Form1 == this) Application->OnException = TExceptionEvent(this, &TForm1::ShowError);
  Ready = 0;
  SourceLoaded = 0;
  MaskLoaded = 0;
  BuildRunning = 1;
  TextMode = 0;
  PatternType = ptPinch;
  OffsetX = OffsetY = 0;
  Busy = 0;
  VideoMode = 0;
  AbortRequested = 0;

  for (std::unique_ptr<TBitmap>* B : {&SourceBitmap, &ResultBitmap, &PatternBitmap, &MaskBitmap,
                                      &GlassFXBitmap, &TextBitmap, &DrawingBitmap, &DrawingHistoryBitmap}) {
    *B = std::make_unique<TBitmap>();
    (*B)->SetPixelFormat(pf24bit);
  }
  ResultJpeg = std::make_unique<TJPEGImage>();
  VideoSizeIndex = 2;
  ScriptPattern = 0;
  FourCCList.clear();
  if (const std::unique_ptr<TStringList> Codes = GetVideoCodecFourCCs())
    for (Integer I = 0; I < Codes->GetCount(); ++I) FourCCList.push_back(Codes->GetStrings(I));

  PageControl1->SetActivePageIndex(0);
  ExeDir = ExtractFilePath(Application->GetExeName());
  LanguagesDir = ExeDir + "Languages";
  TempDir = UserTempFolder(ProgramTempName);
  std::string CommonData;
  SHGetFolderPath(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, CommonData);
  DataDir = CommonData + "/ZOR/Tilvarok";
  ResultsDir = DataDir + "/Results";
  SourcesDir = DataDir + "/Sources";
  ProjectsDir = DataDir + "/Projects";
  ScriptsDir = DataDir + "/Scripts";
  // The data folders are made here too, as no installer made them before the first start.
  const bool FirstStart = PrepareDataFolders();
  SettingsFile = std::make_unique<TIniFile>(DataDir + "/Tilvarok.ini");

  SetDefaultTexts();
  PadCaptions();
  ApplyVariableTexts();
  ReadSettings(FirstStart);
  FillVideoSizeBox();

  OpenPictureDialog->SetInitialDir(SourcesDir);
  // The open dialog's preview names a file it cannot show and says why, as a refused load does.
  SetPreviewReasonText([](const Exception& E, const std::string& FileName) {
    return EndSentences(RefusedPictureText(FileName, ReasonText(E)));
  });
  // It reads as the load does: the same file gives the same picture or the same reason. The
  // user's next key or click stops it, and the preview stays empty.
  SetPreviewLoader([](const std::string& FileName, TPicture* Picture) {
    TBitmap Loaded;
    TPreviewRead Reading;
    try {
      LoadPictureFile(FileName, &Loaded, &Reading);
    } catch (const EAbort&) {
      Picture->Assign(nullptr);
      return;
    }
    if (Loaded.GetWidth() <= 0 || Loaded.GetHeight() <= 0) throw Exception(std::string());
    // Moved, not copied: nothing of the size of the picture is freed after the load gave back.
    Picture->GetBitmap()->TakeOver(&Loaded);
  });
  OpenScriptDialog->SetInitialDir(ScriptsDir);
  TempMovieName = TempDir + "/movie~.avi";
  LoadGlassFromSettings();

  Ready = 1;
  SetBasicSize(nullptr);
  Show();
  // A warning of the guard's is too long for the status bar, whose next text would replace it:
  // it comes in a box of its own once the message loop runs, with every window made.
  if (!mxOneInstance1->GetLockProblem().empty()) PostMessage(GetHandle(), WM_SHOWLOCKPROBLEM, 0, 0);
}

void TForm1::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_SHOWLOCKPROBLEM) {
    TForm::Dispatch(Message);
    return;
  }
  ShowWarning(mxOneInstance1->GetLockProblem());
}

// ---- What the stages read and show ----------------------------------------------------------

Integer TForm1::ParamValue(Integer Index) const {
  return TrackBarP[Index - 1]->GetValue();
}

Integer TForm1::ParamRange(Integer Index) const {
  return TrackBarP[Index - 1]->GetMaxValue() - TrackBarP[Index - 1]->GetMinValue();
}

Integer TForm1::LineWidth() const {
  return static_cast<Integer>(Round(LineSpin->GetValue()));
}

Single TForm1::ColorMode() const {
  return static_cast<Single>(ColorSpin->GetValue());
}

void TForm1::SetStatusText(const std::string& Text) {
  StatusPanel->SetCaption(" " + Text);
  // Never cut: a longer text takes room from the gauge beside the panel, a shorter one gives it
  // back.
  StatusPanel->SetWidth(StatusPanelWidth);
  if (const Integer Excess = StatusPanel->GetTextExcess(); Excess > 0)
    StatusPanel->SetWidth(StatusPanelWidth + Excess);
}

void TForm1::ShowStatus(const std::string& Text) {
  SetStatusText(Text);
  PumpMessages();
}

void TForm1::ShowMemoryStatus() {
  std::string Text = " ";
  Text += MemoryStatusText();
  RAMPanel->SetCaption(Text);
}

void TForm1::SetProgressMax(Integer Value) {
  if (VideoMode == 1) return;
  ProgressBar1->SetMaxValue(Value);
  FProgressShown = -1;
}

void TForm1::SetProgress(Integer Value) {
  if (VideoMode == 1) return;
  // Only a value that moves the bar by a pixel is worth a repaint.
  const Integer Top = ProgressBar1->GetMaxValue();
  const Int64 Span = Max(ProgressBar1->GetWidth(), 1);
  const Integer Shown =
      Top > 0 ? static_cast<Integer>(static_cast<Int64>(EnsureRange(Value, 0, Top)) * Span / Top) : 0;
  if (Shown == FProgressShown && Value != 0) return;
  FProgressShown = Shown;
  ProgressBar1->SetValue(Value);
}

void TForm1::PumpMessages() {
  Application->ProcessMessages();
  // The window's close ends the program: the work in hand stops as at Cancel, not at its end.
  if (Application->GetTerminated()) AbortRequested = 1;
}

void TForm1::ShowWarning(const std::string& Text) {
  // The box is titled in the program's language, not in the skin's.
  std::unique_ptr<TbsMessageForm> Box(bsSkinMessage1->CreateSkinMessageForm(
      EndSentences(Text), mtWarning, TMsgDlgButtons{mbOK}, -10001, -10001));
  Box->SetCaption(MessageText(msWarning));
  Box->ShowModal();
}

void TForm1::ShowError(TObject*, const Exception& E) {
  ShowWarning(E.GetMessage());
}
