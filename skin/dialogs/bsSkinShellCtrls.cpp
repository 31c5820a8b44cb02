/*
 * Runs skinned open, save and picture dialogs, each a component that builds a modal form for a run
 * and deletes it afterwards. Execute creates the form, copies its settings into it, shows it, then
 * reads back the answer and what should last until the next run. Inside the form the file list,
 * folder box, name field and filter box feed one another through handlers. Accept or a double
 * click picks the result and Close ends the modal loop with it. The picture form adds a preview
 * that follows the selection.
 */
#include "skin/dialogs/bsSkinShellCtrls.h"

#include <algorithm>
#include <utility>

#include "platform/classes/Application.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/ImgList.h"
#include "platform/system/Catalogue.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Strings.h"
#include "platform/user/WindowMessages.h"
#include "skin/boxctrls/bsSkinBoxCtrls.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/controls/bsSkinCtrlsBars.h"
#include "skin/controls/bsSkinCtrlsBevel.h"
#include "skin/controls/bsSkinCtrlsSplitter.h"
#include "skin/dialogs/bsDialogNames.h"
#include "skin/dialogs/bsDialogTexts.h"
#include "skin/dialogs/bsMessages.h"
#include "skin/dialogs/bsReadableColors.h"
#include "skin/dialogs/bsSkinShellComboBox.h"
#include "skin/dialogs/bsSkinShellListView.h"
#include "skin/dialogs/bsfilectrl.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinPopupMenus.h"

namespace {

// Posted to a picture dialog form to load the preview of the dialog's starting file.
constexpr UINT WM_LOADPENDINGPREVIEW = WM_APP + 1;

// Both kinds of slash count, since the name field takes whatever the user types before SlashedPath
// or TypedPath has seen it.
bool HasSeparator(const std::string& S) {
  return S.find_first_of("/\\") != std::string::npos;
}

// The order is shared: the index here is also the index into ViewKeys and ViewItems and the Tag of
// each menu item. A style added or moved here must be moved in Build too, or a menu item would set
// another view than its caption says.
constexpr TViewStyle ViewStyles[4] = {vsIcon, vsSmallIcon, vsList, vsReport};

}  // namespace

// ---- The form -------------------------------------------------------------------------------

TbsOpenDlgForm::TbsOpenDlgForm(TComponent* AOwner, TCustomImageList* AToolBarImageList,
                               bool AToolButtonsTransparent, TbsSkinData* ACtrlSkinData, bool ASaveMode)
    : TbsOpenDlgForm(AOwner, AToolBarImageList, AToolButtonsTransparent, ACtrlSkinData, ASaveMode, false) {}

// Build already reads SaveMode, CtrlSkinData and the tool bar settings for captions, hints and
// glyphs, so they are set in the initialiser list, before the body runs. AFixedBottom gives the
// wider layout of the picture form, whose name and filter fields do not stretch with the window.
TbsOpenDlgForm::TbsOpenDlgForm(TComponent* AOwner, TCustomImageList* AToolBarImageList,
                               bool AToolButtonsTransparent, TbsSkinData* ACtrlSkinData, bool ASaveMode,
                               bool AFixedBottom)
    : TForm(AOwner),
      SaveMode(ASaveMode),
      CtrlSkinData(ACtrlSkinData),
      FToolBarImageList(AToolBarImageList),
      FToolButtonsTransparent(AToolButtonsTransparent) {
  Build(AFixedBottom);
}

// The controls are owned by the form and go with it. The item ID lists in FHistory are shell
// memory that no component owns, so they are released here.
TbsOpenDlgForm::~TbsOpenDlgForm() {
  for (LPITEMIDLIST P : FHistory) ShellFree(P);
}

// Key looks up the text in the control skin and BuiltIn is handed along as the built-in wording.
// The skin is the one given to the constructor, so captions set in Build do not follow a later
// change of skin.
std::string TbsOpenDlgForm::Text(const char* Key, const char* BuiltIn) const {
  return bsDialogText(CtrlSkinData, Key, BuiltIn);
}

// Click may be null for a button whose handler belongs to a derived form: a pointer to a member of
// the derived class does not convert to the type taken here, so the caller sets OnClick itself, as
// the picture form does for StretchButton.
TbsSkinSpeedButton* TbsOpenDlgForm::AddToolButton(const char* Glyph, Integer Image, const char* HintKey,
                                                  const char* Hint, void (TbsOpenDlgForm::*Click)(TObject*)) {
  auto* B = new TbsSkinSpeedButton(this);
  PlaceToolButton(B, Glyph, Image, HintKey, Hint);
  if (Click != nullptr) B->OnClick = TNotifyEvent(this, Click);
  return B;
}

// Shared by AddToolButton and by ViewMenuButton, which is of another class and so is created by
// its caller. The glyph comes from the image list when there is one, otherwise from the bitmap
// resource named by Glyph; Image is used only with the list.
void TbsOpenDlgForm::PlaceToolButton(TbsSkinSpeedButton* B, const char* Glyph, Integer Image,
                                     const char* HintKey, const char* Hint) {
  B->SetParent(ToolBar);
  // Right-aligned controls keep their left-to-right order by position: each new one goes
  // to the right of the last.
  B->SetLeft(FNextToolLeft);
  // The step is larger than the widest tool button, 37 for ViewMenuButton, so the next one starts
  // clear to the right. The counter lives in the form, so a button added after Build, such as
  // StretchButton, still lands last.
  FNextToolLeft += 40;
  B->SetAlign(alRight);
  B->SetDefaultWidth(27);
  B->SetDefaultHeight(25);
  B->SetSkinDataName("toolbutton");
  if (FToolBarImageList != nullptr) {
    B->SetImageList(FToolBarImageList);
    B->SetImageIndex(Image);
  } else {
    TBitmap Bitmap;
    Bitmap.LoadFromResourceName(HInstance, Glyph);
    B->SetGlyph(&Bitmap);
  }
  B->SetHint(Text(HintKey, Hint));
  B->SetShowHint(true);
  B->SetFlat(FToolButtonsTransparent);
}

// Creates the controls in an order that matters for alignment and for the references between them:
// the scroll bars and FolderBox exist before FileList is tied to them, and the tool buttons are
// made in the order they appear from left to right.
void TbsOpenDlgForm::Build(bool FixedBottom) {
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  SetClientWidth(FixedBottom ? 550 : 450);
  SetClientHeight(290);
  BSF = new TbsSkinForm(this);
  const Integer CW = GetClientWidth();

  ToolBar = new TbsSkinToolBar(this);
  ToolBar->SetParent(this);
  ToolBar->SetAlign(alTop);
  ToolBar->SetDefaultHeight(25);
  ToolBar->SetBorderStyle(TbsSkinBorderStyle::bvNone);
  ToolBar->SetSkinDataName("toolpanel");
  ToolBar->SetImages(FToolBarImageList);
  auto* Spacer = new TbsSkinBevel(this);
  Spacer->SetParent(ToolBar);
  Spacer->SetAlign(alLeft);
  Spacer->SetWidth(10);
  Spacer->SetShape(bsSpacer);
  LookInLabel = new TbsSkinStdLabel(this);
  LookInLabel->SetParent(ToolBar);
  LookInLabel->SetAlign(alLeft);
  LookInLabel->SetAutoSize(true);
  LookInLabel->SetLayout(tlCenter);
  LookInLabel->SetCaption(Text("FLV_LOOKIN", "Look in: "));
  BackButton = AddToolButton("BS_BACK", 0, "MSG_BTN_BACK_HINT", "Go To Last Folder Visited",
                             &TbsOpenDlgForm::BackClick);
  UpButton = AddToolButton("BS_UP", 1, "MSG_BTN_UP_HINT", "Up One Level", &TbsOpenDlgForm::UpClick);
  NewFolderButton = AddToolButton("BS_NEWFOLDER", 2, "MSG_BTN_NEWFOLDER_HINT", "Create New Folder",
                                  &TbsOpenDlgForm::NewFolderClick);
  auto* RightSpacer = new TbsSkinBevel(this);
  RightSpacer->SetParent(ToolBar);
  // The gap takes a place in the same left-to-right count as the buttons, which is what keeps it
  // between NewFolderButton and ViewMenuButton.
  RightSpacer->SetLeft(FNextToolLeft);
  FNextToolLeft += 40;
  RightSpacer->SetAlign(alRight);
  RightSpacer->SetWidth(10);
  RightSpacer->SetShape(bsSpacer);
  ViewMenuButton = new TbsSkinMenuSpeedButton(this);
  PlaceToolButton(ViewMenuButton, "BS_LVSTYLE", 3, "MSG_BTN_VIEWMENU_HINT", "View Menu");
  ViewMenuButton->SetDefaultWidth(37);
  ViewMenuButton->SetSkinDataName("toolmenubutton");

  ViewMenu = new TbsSkinPopupMenu(this);
  static const char* const ViewKeys[4][2] = {{"MSG_LV_ICON", "Large icons"},
                                             {"MSG_LV_SMALLICON", "Small icons"},
                                             {"MSG_LV_LIST", "List"},
                                             {"MSG_LV_DETAILS", "Details"}};
  for (Integer I = 0; I < 4; ++I) {
    auto* Item = new TMenuItem(this);
    Item->SetCaption(Text(ViewKeys[I][0], ViewKeys[I][1]));
    // Radio items sharing a group index show one check mark among them; SetViewStyle decides
    // which.
    Item->SetRadioItem(true);
    Item->SetGroupIndex(1);
    Item->SetTag(I);
    Item->OnClick = TNotifyEvent(this, &TbsOpenDlgForm::ViewItemClick);
    ViewMenu->GetItems()->Add(Item);
    ViewItems[I] = Item;
  }
  // The whole button drops the menu.
  ViewMenuButton->SetSkinPopupMenu(ViewMenu);

  FolderBox = new TbsSkinShellComboBox(this);
  FolderBox->SetParent(ToolBar);
  FolderBox->SetAlign(alClient);
  FolderBox->SetWidth(190);
  FolderBox->SetDropDownCount(10);

  BottomPanel = new TbsSkinPanel(this);
  BottomPanel->SetParent(this);
  // Its width first: the anchored controls below keep their distance to its right edge.
  BottomPanel->SetBounds(0, GetClientHeight() - 80, CW, 80);
  BottomPanel->SetAlign(alBottom);
  BottomPanel->SetBorderStyle(TbsSkinBorderStyle::bvNone);

  ListPanel = new TbsSkinPanel(this);
  ListPanel->SetParent(this);
  ListPanel->SetAlign(alClient);
  ListPanel->SetBorderStyle(TbsSkinBorderStyle::bvFrame);
  HScrollBar = new TbsSkinScrollBar(this);
  HScrollBar->SetParent(ListPanel);
  HScrollBar->SetAlign(alBottom);
  HScrollBar->SetDefaultHeight(19);
  HScrollBar->SetBothMarkerWidth(19);
  HScrollBar->SetEnabled(false);
  HScrollBar->SetSkinDataName("hscrollbar");
  VScrollBar = new TbsSkinScrollBar(this);
  VScrollBar->SetParent(ListPanel);
  VScrollBar->SetKind(sbVertical);
  VScrollBar->SetAlign(alRight);
  VScrollBar->SetDefaultWidth(19);
  VScrollBar->SetEnabled(false);
  VScrollBar->SetSkinDataName("vscrollbar");

  FileList = new TbsSkinFileListView(this);
  FileList->SetParent(ListPanel);
  FileList->SetAlign(alClient);
  FileList->SetViewStyle(vsList);
  FileList->SetShowColumnHeaders(true);
  FileList->GetIconOptions()->SetAutoArrange(true);
  FileList->SetHideSelection(false);
  FileList->SetHScrollBar(HScrollBar);
  FileList->SetVScrollBar(VScrollBar);
  FileList->SetShellComboBox(FolderBox);
  FileList->OnChange = TLVChangeEvent(this, &TbsOpenDlgForm::ListChange);
  FileList->OnFolderShown = TNotifyEvent(this, &TbsOpenDlgForm::FolderShown);
  FileList->OnDblClick = TNotifyEvent(this, &TbsOpenDlgForm::ListDblClick);
  FileList->OnKeyPress = TKeyPressEvent(this, &TbsOpenDlgForm::ListKeyPress);

  // In the resizable layout with a client width of 450 the fields run from 70 to 360 and the
  // buttons from 370 to 440, leaving 10 on the right. In the fixed layout the fields end at 350
  // and the buttons still start at 370.
  const Integer FieldWidth = FixedBottom ? 280 : CW - 160;
  const Integer ButtonLeft = FixedBottom ? 370 : CW - 80;
  FileNameEdit = new TbsSkinEdit(this);
  FileNameEdit->SetParent(BottomPanel);
  FileNameEdit->SetBounds(70, 10, FieldWidth, FileNameEdit->GetHeight());
  if (!FixedBottom) FileNameEdit->SetAnchors({akLeft, akTop, akRight});
  FileNameEdit->OnKeyPress = TKeyPressEvent(this, &TbsOpenDlgForm::EditKeyPress);

  FilterComboBox = new TbsSkinFilterComboBox(this);
  FilterComboBox->SetParent(BottomPanel);
  FilterComboBox->SetDefaultHeight(21);
  FilterComboBox->SetBounds(70, 45, FieldWidth, 21);
  if (!FixedBottom) FilterComboBox->SetAnchors({akLeft, akTop, akRight});
  FilterComboBox->OnChange = TNotifyEvent(this, &TbsOpenDlgForm::FilterChange);

  OpenButton = new TbsSkinButton(this);
  OpenButton->SetName("OpenButton");
  OpenButton->SetParent(BottomPanel);
  OpenButton->SetBounds(ButtonLeft, 10, 70, 25);
  OpenButton->SetDefaultHeight(25);
  OpenButton->SetCanFocused(true);
  OpenButton->SetCaption(SaveMode ? Text("MSG_BTN_SAVE", "&Save") : Text("MSG_BTN_OPEN", "&Open"));
  if (!FixedBottom) OpenButton->SetAnchors({akTop, akRight});
  // The button has no modal result of its own: Accept may refuse the name or change folder, and
  // the dialog must then stay open. CancelButton needs no such check and closes through its modal
  // result.
  OpenButton->OnClick = TNotifyEvent(this, &TbsOpenDlgForm::OpenButtonClick);

  CancelButton = new TbsSkinButton(this);
  CancelButton->SetName("CancelButton");
  CancelButton->SetParent(BottomPanel);
  CancelButton->SetBounds(ButtonLeft, 45, 70, 25);
  CancelButton->SetDefaultHeight(25);
  CancelButton->SetCanFocused(true);
  CancelButton->SetCaption(Text("MSG_BTN_CANCEL", "Cancel"));
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
  if (!FixedBottom) CancelButton->SetAnchors({akTop, akRight});

  NameLabel = new TbsSkinStdLabel(this);
  NameLabel->SetParent(BottomPanel);
  NameLabel->SetBounds(10, 10, 50, 16);
  NameLabel->SetAutoSize(true);
  NameLabel->SetCaption(Text("MSG_FILENAME", "File name:"));
  TypeLabel = new TbsSkinStdLabel(this);
  TypeLabel->SetParent(BottomPanel);
  TypeLabel->SetBounds(10, 45, 50, 16);
  TypeLabel->SetAutoSize(true);
  TypeLabel->SetCaption(Text("MSG_FILETYPE", "File type:"));
  SetActiveControl(FileNameEdit);
}

// ---- Names ----------------------------------------------------------------------------------

std::string TbsOpenDlgForm::FolderText() {
  return IncludeTrailingPathDelimiter(SlashedPath(FileList->CurrentPath()));
}

// Typed names are resolved against the folder the list shows, not the current directory of the
// process, which may be another one.
std::string TbsOpenDlgForm::TypedPath(const std::string& Typed) {
  return ResolveTypedPath(FolderText(), Typed);
}

// Returns the full path of the selected file, or an empty string when none is selected or the name
// field says something else. With "a.txt" selected, an empty field or "a.txt" gives its path,
// while "b.txt" gives nothing and so makes callers use the typed name.
std::string TbsOpenDlgForm::SelectedFilePath() {
  const std::string S = SlashedPath(FileList->SelectedFilePath());
  const std::string T = FileNameEdit->GetText();
  // A name typed over the selection is the user's choice, not the selected file.
  if (S.empty() || (!T.empty() && ExtractFileName(S) != T)) return {};
  return S;
}

// Gives the extension, with its dot, to add to a name that has none. DefaultExt is stored without
// a dot and goes first when it is asked for. Otherwise the first mask of the chosen filter
// decides: "*.bmp;*.ico" gives ".bmp", while a mask containing ".*" gives nothing, as it stands
// for no particular extension.
std::string TbsOpenDlgForm::CompletionExtension(bool WithDefaultExt) {
  if (WithDefaultExt && !DefaultExt.empty()) return "." + DefaultExt;
  const std::string Mask = FilterComboBox->GetMask();
  if (Mask.find(".*") != std::string::npos) return {};
  std::string First = Mask.substr(0, Mask.find(';'));
  First.erase(0, First.find_first_not_of(' '));
  return ExtractFileExt(First);
}

// The message box is made for one question and takes the skins of this form, so it must be called
// after Execute has set the skin of BSF to look like the dialog. The return value is the modal
// result of the button pressed.
Integer TbsOpenDlgForm::Tell(const std::string& Said, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  TbsSkinMessage Message(this);
  Message.SetSkinData(BSF->GetSkinData());
  Message.SetCtrlSkinData(CtrlSkinData);
  return Message.MessageDlg(Said, Type, Buttons, 0);
}

bool TbsOpenDlgForm::ConfirmOverwrite() {
  return Tell(Text("MSG_OVERWRITE", "Do you want to overwrite old file?"), mtWarning,
              TMsgDlgButtons{mbOK, mbCancel}) == mrOk;
}

void TbsOpenDlgForm::SayNotFound(const std::string& Path) {
  Tell(Format(Text("MSG_FILENOTFOUND", "The file \"%s\" was not found."), {ExtractFileName(Path)}), mtWarning,
       TMsgDlgButtons{mbOK});
}

void TbsOpenDlgForm::SayFolderNotFound(const std::string& Folder) {
  Tell(Format(Text("MSG_FOLDERNOTFOUND",
                   "The folder \"%s\" does not exist. Please choose an existing folder or create it."),
              {Folder}),
       mtWarning, TMsgDlgButtons{mbOK});
}

// Ends the modal loop with success. FileName is set first because Execute reads it once ShowModal
// has returned mrOk.
void TbsOpenDlgForm::Close(const std::string& Result) {
  FileName = Result;
  SetModalResult(mrOk);
}

// Decides what the current name means: a folder to enter, a name to refuse with a message, or a
// result to close with. Each plain return leaves the dialog open. An empty name does nothing.
void TbsOpenDlgForm::Accept() {
  const std::string T = FileNameEdit->GetText();
  const std::string S = SelectedFilePath();
  if (T.empty()) return;
  const std::string Typed = TypedPath(T);
  // A typed name of an existing folder shows that folder.
  if (S.empty() && FolderExists(Typed)) {
    FileList->SetPath(Typed);
    FileNameEdit->SetText("");
    return;
  }
  std::string N = Typed;
  // Only the last part of the path is tested, so a dot in a folder name does not count as an
  // extension. Typing "notes" with DefaultExt "txt" makes N end in "notes.txt"; "notes.md" stays
  // as it is.
  if (ExtractFileExt(ExtractFileName(N)).empty()) N += CompletionExtension(true);
  if (SaveMode) {
    // A name with an asterisk is a mask and cannot be saved to, so it is passed over without a
    // message.
    if (Typed.find('*') != std::string::npos) return;
    // No such folder (typed, or gone while the dialog was open): said, and the name stays to
    // be saved once the folder is there.
    if (const std::string Folder = ExtractFileDir(Typed); !FolderExists(Folder)) {
      SayFolderNotFound(Folder);
      return;
    }
    // Answering no to the overwrite question keeps the dialog open with the name still in the
    // field, ready to be changed.
    if (OverwritePromt && FileExists(N) && !ConfirmOverwrite()) return;
    // The extension is completed by Execute.
    Close(Typed);
    return;
  }
  if (CheckFileExists) {
    // The selected file goes first with its path from the list; the completed typed name is used
    // only when nothing is selected or the field differs from the selection.
    const std::string Result = !S.empty() ? S : N;
    if (FileExists(Result))
      Close(Result);
    else if (Result.find('*') == std::string::npos)
      SayNotFound(Result);
    return;
  }
  // Without CheckFileExists a name that does not exist yet is a valid answer, so nothing is tested
  // here.
  Close(!S.empty() ? S : N);
}

// ---- Handlers -------------------------------------------------------------------------------

void TbsOpenDlgForm::OpenButtonClick(TObject*) {
  Accept();
}

// Enter in the name field does more than the Open button: a mask such as "*.txt" filters the list
// and stays in the field, and a path to an existing folder opens that folder even while a file is
// selected. Anything else goes to Accept.
void TbsOpenDlgForm::EditKeyPress(TObject*, char& Key) {
  if (Key != '\r') return;
  // Clearing the key marks it as handled, so the edit does not process the Enter as well.
  Key = 0;
  const std::string T = FileNameEdit->GetText();
  if (T.find('*') != std::string::npos) {
    FileList->SetMask(T);
    return;
  }
  if (HasSeparator(T)) {
    const std::string Path = TypedPath(T);
    if (FolderExists(Path)) {
      FileList->SetPath(Path);
      FileNameEdit->SetText("");
      return;
    }
  }
  Accept();
}

// Enter is acted on only when a file is selected and the name field does not contradict it; on a
// folder or an empty selection the key is left to the list.
void TbsOpenDlgForm::ListKeyPress(TObject*, char& Key) {
  if (Key == '\r' && !SelectedFilePath().empty()) Accept();
}

// Closes with the file directly, without Accept: it comes from the list, so neither completion nor
// an existence test is needed. In save mode an existing file is being picked, so the overwrite
// question is asked without a test.
void TbsOpenDlgForm::ListDblClick(TObject*) {
  const std::string S = SelectedFilePath();
  if (S.empty()) return;
  if (SaveMode && OverwritePromt && !ConfirmOverwrite()) return;
  Close(S);
}

void TbsOpenDlgForm::ListChange(TObject*, TListItem*, TItemChange) {
  TbsShellFolder* F = FileList->SelectedFolder();
  const std::string Now = F != nullptr ? SlashedPath(F->ParsingText()) : std::string();
  // A move of the selection arrives as two item changes: one answer is enough.
  if (Now == FLastSelection) return;
  // Stored before SelectionChanged runs, so a change notified again from inside it for the same
  // item is dropped.
  FLastSelection = Now;
  SelectionChanged();
}

// Selecting a folder, or nothing, leaves the name field alone, so a name typed for saving survives
// a walk through the folders. The picture form replaces this with a version that also clears the
// field.
void TbsOpenDlgForm::SelectionChanged() {
  const std::string S = SlashedPath(FileList->SelectedFilePath());
  if (!S.empty()) FileNameEdit->SetText(ExtractFileName(S));
  if (OnFolderChange) OnFolderChange(this);
}

// Applies the mask of the chosen filter to the list. In save mode a name already entered changes
// its extension with it: "report.txt" becomes "report.doc" when the filter is "*.doc". Execute
// calls this while the name field is still empty, so the starting name keeps its own extension.
void TbsOpenDlgForm::FilterChange(TObject*) {
  FileList->SetMask(FilterComboBox->GetMask());
  const std::string X = CompletionExtension(false);
  const std::string T = FileNameEdit->GetText();
  if (SaveMode && !X.empty() && !T.empty()) FileNameEdit->SetText(ChangeFileExt(T, X));
}

// Runs whenever the list shows a folder, and once by a direct call from Execute. It records the
// folder for the Back button and gives the keyboard a starting item.
void TbsOpenDlgForm::FolderShown(TObject*) {
  // The remembered selection belongs to the folder just left; kept, it could make ListChange drop
  // the first selection in the new one.
  FLastSelection.clear();
  TbsShellFolder* Shown = FileList->GetShownFolder();
  // A folder equal to the last entry is not added again, so a refresh or the extra call from
  // Execute leaves one entry. The history keeps its own copy of the ID list, since the shown
  // folder can go away before the user goes back.
  if (!FGoingBack && Shown != nullptr &&
      (FHistory.empty() || !SameItemIDList(FHistory.back(), Shown->FullID)))
    FHistory.push_back(CopyItemIDList(Shown->FullID));
  if (FileList->ItemCount() > 0 && FileList->HandleAllocated()) {
    // The message takes the item index from its first parameter, 0 here, and reads just the state
    // and its mask from the structure. The item gets the focus but is not selected, so the name
    // field is not changed.
    LVITEM It;
    It.stateMask = LVIS_FOCUSED;
    It.state = LVIS_FOCUSED;
    FileList->Perform(LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&It));
  }
  if (OnFolderChange) OnFolderChange(this);
}

void TbsOpenDlgForm::BackClick(TObject*) {
  // The last entry is the folder now shown, so going back needs at least one more before it.
  if (FHistory.size() < 2) return;
  FGoingBack = true;
  // The flag keeps FolderShown from recording the folder gone back to. The guard clears it even if
  // showing the folder throws; left set, it would stop the history from growing for the rest of
  // the run.
  auto Done = ScopeExit([this] { FGoingBack = false; });
  LPITEMIDLIST Previous = FHistory[FHistory.size() - 2];
  // The entry leaves the history before Hold takes over the ID list. Otherwise the destructor of
  // the form would free the same memory again.
  FHistory.erase(FHistory.end() - 2);
  TItemIDHolder Hold(Previous);
  FileList->ShowFolderIfOther(Previous);
}

void TbsOpenDlgForm::UpClick(TObject*) {
  FileList->GoUp();
}

// Creates a folder in the current one and starts editing its name in the list. The button does
// nothing where the current path has no slash, as there is then no directory path to create it
// under.
void TbsOpenDlgForm::NewFolderClick(TObject*) {
  const std::string Current = SlashedPath(FileList->CurrentPath());
  if (Current.find('/') == std::string::npos) return;
  ++NewFolderCount;
  std::string Name = Text("MSG_NEWFOLDER", "New Folder");
  // A skin text the file system would read as a path falls back to the built-in one.
  if (!IsAcceptableItemName(Name)) Name = "New Folder";
  // The number counts clicks in this dialog, not folders on disk: the first gives "New Folder",
  // the second "New Folder(2)". It rises even when the name is already taken, so the next click
  // tries the next one.
  if (NewFolderCount > 1) Name += "(" + IntToStr(NewFolderCount) + ")";
  const std::string Path = IncludeTrailingPathDelimiter(Current) + Name;
  if (DirectoryExists(Path)) return;
  // CreateDir, not MkDir: its error would not name the folder.
  if (!CreateDir(Path)) throw EInOutError(Format("Cannot create folder \"%s\"", {Path}));
  FileList->Refresh();
  // Lets the messages waiting after the refresh be handled before the new item is looked up, since
  // the search below reads the list as it stands.
  Application->ProcessMessages();
  for (Integer I = 0; I < FileList->ItemCount(); ++I)
    if (FileList->ItemFolder(I)->DisplayText() == Name) {
      FileList->SelectIndex(I);
      FileList->SetFocus();
      FileList->EditSelected();
      break;
    }
}

void TbsOpenDlgForm::ViewItemClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (Item != nullptr) SetViewStyle(ViewStyles[std::clamp<Integer>(Item->GetTag(), 0, 3)]);
}

// Moves both fields right when a translated or skinned label needs the room, keeping their right
// edges in place. With the wider label ending at 85, Left is 91, and a field from 70 to 360
// becomes 91 to 360. Fields are never moved left. The labels size themselves to their text, so
// their skin must be set before this call.
void TbsOpenDlgForm::FitFieldsToLabels() {
  constexpr Integer Gap = 6;
  const Integer Left =
      std::max(NameLabel->GetLeft() + NameLabel->GetWidth(), TypeLabel->GetLeft() + TypeLabel->GetWidth()) +
      Gap;
  for (TControl* Field : std::initializer_list<TControl*>{FileNameEdit, FilterComboBox}) {
    const Integer Right = Field->GetLeft() + Field->GetWidth();
    if (Left <= Field->GetLeft()) continue;
    Field->SetBounds(Left, Field->GetTop(), Right - Left, Field->GetHeight());
  }
}

// Keeps the menu and the list in step, so a view set from code, as Execute does with the stored
// style, must also go through here. A style outside ViewStyles leaves every item unchecked.
void TbsOpenDlgForm::SetViewStyle(TViewStyle Style) {
  for (Integer I = 0; I < 4; ++I) ViewItems[I]->SetChecked(ViewStyles[I] == Style);
  FileList->SetViewStyle(Style);
}

// ---- The picture form -------------------------------------------------------------------------

TbsOpenPictureDlgForm::TbsOpenPictureDlgForm(TComponent* AOwner, TCustomImageList* AToolBarImageList,
                                             bool AToolButtonsTransparent, TbsSkinData* ACtrlSkinData,
                                             bool ASaveMode)
    : TbsOpenDlgForm(AOwner, AToolBarImageList, AToolButtonsTransparent, ACtrlSkinData, ASaveMode, true) {
  // The base constructor has already run Build, so the tool bar, list and bottom panel exist and
  // the preview is added to a finished layout.
  PreviewPanel = new TbsSkinPanel(this);
  PreviewPanel->SetParent(this);
  PreviewPanel->SetAlign(alRight);
  PreviewPanel->SetWidth(200);
  PreviewPanel->SetBorderStyle(TbsSkinBorderStyle::bvFrame);
  Splitter = new TbsSkinSplitter(this);
  Splitter->SetParent(this);
  Splitter->SetAlign(alRight);
  Splitter->SetWidth(10);
  Splitter->SetDefaultSize(10);
  // Left of the preview: placed after it from the right.
  Splitter->SetLeft(PreviewPanel->GetLeft() - 10);
  PreviewVScrollBar = new TbsSkinScrollBar(this);
  PreviewVScrollBar->SetParent(PreviewPanel);
  PreviewVScrollBar->SetKind(sbVertical);
  PreviewVScrollBar->SetAlign(alRight);
  PreviewVScrollBar->SetDefaultWidth(19);
  PreviewVScrollBar->SetEnabled(false);
  PreviewVScrollBar->SetSkinDataName("vscrollbar");
  PreviewHScrollBar = new TbsSkinScrollBar(this);
  PreviewHScrollBar->SetParent(PreviewPanel);
  PreviewHScrollBar->SetAlign(alBottom);
  PreviewHScrollBar->SetDefaultHeight(19);
  PreviewHScrollBar->SetBothMarkerWidth(19);
  PreviewHScrollBar->SetEnabled(false);
  PreviewHScrollBar->SetSkinDataName("hscrollbar");
  PreviewBox = new TbsSkinScrollBox(this);
  PreviewBox->SetParent(PreviewPanel);
  PreviewBox->SetAlign(alClient);
  PreviewBox->SetBorderStyle(TbsSkinBorderStyle::bvNone);
  PreviewBox->SetHScrollBar(PreviewHScrollBar);
  PreviewBox->SetVScrollBar(PreviewVScrollBar);
  PreviewImage = new TImage(this);
  PreviewImage->SetParent(PreviewBox);
  PreviewImage->SetBounds(0, 0, 0, 0);
  // Takes the same client area of the panel as PreviewBox; ShowPreviewReason makes sure that one
  // of them is hidden while the other shows.
  PreviewReason = new TbsSkinStdLabel(this);
  PreviewReason->SetParent(PreviewPanel);
  PreviewReason->SetAlign(alClient);
  PreviewReason->SetWordWrap(true);
  PreviewReason->SetVisible(false);

  StretchButton = AddToolButton("BS_STRETCH", 4, "MSG_BTN_STRETCH_HINT", "Stretch Picture", nullptr);
  StretchButton->OnClick = TNotifyEvent(this, &TbsOpenPictureDlgForm::StretchClick);
  // A group of its own with all buttons allowed up makes this a toggle: a click presses it and
  // another releases it.
  StretchButton->SetGroupIndex(2);
  StretchButton->SetAllowAllUp(true);
}

// Runs before the base classes destroy the owned components, so PreviewImage still exists here.
// The picture is dropped first, so that its memory is already free when ReleaseFreedMemory is
// called.
TbsOpenPictureDlgForm::~TbsOpenPictureDlgForm() {
  // A closed dialog keeps nothing of the files it showed: the last preview can be a picture of
  // hundreds of megabytes.
  PreviewImage->GetPicture()->Assign(nullptr);
  ReleaseFreedMemory();
}

// Gives the image the natural size of its picture, so the box can scroll over it. While Stretch is
// down the image is aligned to the box and its bounds are left alone.
void TbsOpenPictureDlgForm::FitImage() {
  if (!StretchButton->GetDown()) {
    TPicture* P = PreviewImage->GetPicture();
    PreviewImage->SetBounds(0, 0, P->GetWidth(), P->GetHeight());
  }
  // The box is not told when a child is resized from code.
  PreviewBox->UpdateScrollBars();
}

namespace {
// One value for the whole program, shared by all picture dialogs. Kept inside a function, it is
// initialised on first use and can be set during static initialisation of another unit. Null means
// that the message of the exception is shown as it is.
TbsPreviewReasonText& PreviewReasonText() {
  static TbsPreviewReasonText Text = nullptr;
  return Text;
}
TbsPreviewLoader& PreviewLoader() {
  static TbsPreviewLoader Loader = nullptr;
  return Loader;
}
}  // namespace

void SetPreviewReasonText(TbsPreviewReasonText Text) {
  PreviewReasonText() = Text;
}

// Replaces how previews are read in every picture dialog from the next load on. A null loader
// brings back the picture's own LoadFromFile. A loader reports failure by throwing an Exception,
// whose text then takes the place of the picture.
void SetPreviewLoader(TbsPreviewLoader Loader) {
  PreviewLoader() = Loader;
}

// Reads the file into the preview, or shows why it could not be read. An Exception does not leave
// this method, so a damaged file neither closes the dialog nor blocks the list. FitImage comes
// last because it needs the size of the picture that finally stands.
void TbsOpenPictureDlgForm::LoadPreview(const std::string& Path) {
  // A box raised by a single click in the list would stand between the user and the next file.
  std::string Reason;
  // The picture shown goes before the next is read: two large previews are never held at once.
  PreviewImage->GetPicture()->Assign(nullptr);
  try {
    if (PreviewLoader() != nullptr)
      PreviewLoader()(Path, PreviewImage->GetPicture());
    else
      PreviewImage->GetPicture()->LoadFromFile(Path);
  } catch (const Exception& E) {
    Reason = PreviewReasonText() ? PreviewReasonText()(E, Path) : E.GetMessage();
  }
  ShowPreviewReason(Reason);
  FitImage();
}

// An empty reason means success: the label goes and the box returns. With a reason the picture is
// emptied as well, since a loader may have filled part of it before it failed.
void TbsOpenPictureDlgForm::ShowPreviewReason(const std::string& Reason) {
  if (!Reason.empty()) PreviewImage->GetPicture()->Assign(nullptr);
  PreviewReason->SetCaption(Reason);
  PreviewReason->SetVisible(!Reason.empty());
  PreviewBox->SetVisible(Reason.empty());
}

// Posts the load instead of doing it, so it runs when messages are next handled, which for Execute
// is inside ShowModal. One path is kept: a second call before that replaces the first.
void TbsOpenPictureDlgForm::LoadPreviewWhenShown(const std::string& Path) {
  FPendingPreview = Path;
  PostMessage(GetHandle(), WM_LOADPENDINGPREVIEW, 0, 0);
}

void TbsOpenPictureDlgForm::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_LOADPENDINGPREVIEW) {
    TbsOpenDlgForm::Dispatch(Message);
    return;
  }
  const std::string Path = std::move(FPendingPreview);
  // Emptied before loading, as a moved-from string has no certain content. A further posted
  // message then finds no path and does nothing, so a file is not loaded twice.
  FPendingPreview.clear();
  if (!Path.empty()) LoadPreview(Path);
}

// Unlike the base version it clears the name field when no file is selected, so the field and the
// preview always speak of the same file. It does not raise OnFolderChange.
void TbsOpenPictureDlgForm::SelectionChanged() {
  const std::string S = SlashedPath(FileList->SelectedFilePath());
  const std::string T = ExtractFileName(S);
  FileNameEdit->SetText(T);
  if (!T.empty()) {
    LoadPreview(FolderText() + T);
  } else {
    ShowPreviewReason({});
    PreviewImage->GetPicture()->Assign(nullptr);
    PreviewImage->SetBounds(0, 0, 0, 0);
    PreviewBox->UpdateScrollBars();
  }
}

// Switches between filling the box and natural size. The image is hidden throughout, so the steps
// in between are not seen. On release, alignment and stretch are undone before FitImage sets the
// bounds, as a client-aligned image would be sized by the box again.
void TbsOpenPictureDlgForm::StretchClick(TObject*) {
  PreviewImage->SetVisible(false);
  if (StretchButton->GetDown()) {
    // Hidden, the picture no longer counts: the bars go before it fills the box.
    PreviewBox->UpdateScrollBars();
    PreviewImage->SetStretch(true);
    PreviewImage->SetAlign(alClient);
  } else {
    PreviewImage->SetAlign(alNone);
    PreviewImage->SetStretch(false);
    FitImage();
  }
  PreviewImage->SetVisible(true);
}

// ---- The components -------------------------------------------------------------------------

std::string TbsCustomFileDialog::GetTitle() const {
  return FOwnTitle ? FTitle : PlatformText(FTitle);
}

std::string TbsCustomFileDialog::GetFilter() const {
  if (FOwnFilter) return FFilter;
  // "Name (masks)|masks|...": each name, the part before its masks, in the platform's words.
  std::string Filter;
  for (std::size_t At = 0, Item = 0; At <= FFilter.size(); ++Item) {
    // A missing bar counts as the end of the text, so the last part is handled like the others and
    // At then passes the size, ending the loop. "All files|*.*" gives "All files" as part 0,
    // translated, and "*.*" as part 1, copied.
    const std::size_t Bar = std::min(FFilter.find('|', At), FFilter.size());
    std::string Part = FFilter.substr(At, Bar - At);
    if (Item % 2 == 0) {
      // For "Icons (*.ico)" only "Icons" is looked up and " (*.ico)" is put back unchanged. A name
      // without " (" is looked up whole.
      const std::size_t Masks = std::min(Part.find(" ("), Part.size());
      Part = PlatformText(Part.substr(0, Masks)) + Part.substr(Masks);
    }
    Filter += (Item == 0 ? "" : "|") + Part;
    At = Bar + 1;
  }
  return Filter;
}

TbsCustomFileDialog::TbsCustomFileDialog(TComponent* AOwner, std::string Title, std::string Filter)
    : TComponent(AOwner),
      FTitle(std::move(Title)),
      FFilter(std::move(Filter)),
      FDefaultFont(std::make_unique<TFont>()),
      FFiles(std::make_unique<TStringList>()) {
  FDefaultFont->SetName("Arial");
  FDefaultFont->SetHeight(14);
  FDefaultFont->SetStyle({});
}

TbsCustomFileDialog::~TbsCustomFileDialog() = default;

// During a run the name field of a file dialog follows at once, so a handler can change the name
// on screen. A picture dialog keeps the field tied to its selection and takes the value on the
// next run.
void TbsCustomFileDialog::SetFileName(const std::string& Value) {
  FFileName = Value;
  if (FForm != nullptr && !FPicture) FForm->FileNameEdit->SetText(Value);
}

// FreeNotification makes the skin report its destruction to Notification, which clears the
// pointer. Without it the next Execute could use a destroyed skin. The other component setters
// work the same way.
void TbsCustomFileDialog::SetSkinData(TbsSkinData* Value) {
  FSD = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsCustomFileDialog::SetCtrlSkinData(TbsSkinData* Value) {
  FCtrlSkinData = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsCustomFileDialog::SetToolBarImageList(TCustomImageList* Value) {
  FToolBarImageList = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsCustomFileDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Separate tests rather than a chain: one skin may serve as both FSD and FCtrlSkinData, and both
  // pointers must then be cleared.
  if (AComponent == FSD) FSD = nullptr;
  if (AComponent == FCtrlSkinData) FCtrlSkinData = nullptr;
  if (AComponent == FToolBarImageList) FToolBarImageList = nullptr;
}

// Execute owns the form returned and deletes it, although Application is its nominal owner. The
// picture dialog returns its own form type here.
TbsOpenDlgForm* TbsCustomFileDialog::CreateForm() {
  return new TbsOpenDlgForm(Application, FToolBarImageList, FToolButtonsTransparent, FCtrlSkinData,
                            FSaveMode);
}

std::string TbsCustomFileDialog::FilterExtension(TbsOpenDlgForm* Form) {
  return Form->CompletionExtension(false);
}

namespace {

// The folder a run starts in: the folder of the name, else InitialDir, else the program's.
std::string StartFolder(const std::string& FileName, const std::string& InitialDir) {
  // A bare name such as "a.txt" has no folder part and falls through to InitialDir, as does a
  // folder that no longer exists. Relative folders are made full before the list gets them.
  const std::string NameFolder = ExtractFileDir(SlashedPath(FileName));
  if (!NameFolder.empty() && FolderExists(NameFolder)) return ExpandFileName(NameFolder);
  if (!InitialDir.empty() && FolderExists(SlashedPath(InitialDir)))
    return ExpandFileName(SlashedPath(InitialDir));
  return ExtractFileDir(Application->GetExeName());
}

}  // namespace

// Returns true when the user accepted a name. The steps depend on each other: settings and filter
// before the folder is read, skins before the labels are measured, the window handle before the
// first item gets the focus, and all reading back before the form is deleted.
bool TbsCustomFileDialog::Execute() {
  if (OnShow) OnShow(this);
  TbsOpenDlgForm* Form = CreateForm();
  FForm = Form;
  // Runs on every way out, exceptions included. OnClose comes first and already sees the final
  // file name; FForm is then cleared so that SetFileName cannot reach the form being deleted.
  auto End = ScopeExit([this, Form] {
    if (OnClose) OnClose(this);
    FForm = nullptr;
    delete Form;
  });
  Form->OverwritePromt = FOverwritePromt;
  Form->CheckFileExists = FCheckFileExists;
  if (!FPicture) {
    Form->OnFolderChange = OnFolderChange;
    Form->DefaultExt = FDefaultExt;
  }
  Form->SetCaption(GetTitle());
  if (!FButtonCaption.empty()) Form->OpenButton->SetCaption(FButtonCaption);
  TbsSkinForm* BSF = Form->BSF;
  BSF->SetBorderIcons({});
  BSF->SetSkinData(FSD);
  BSF->SetMenusSkinData(FCtrlSkinData);
  BSF->SetMinWidth(FDialogMinWidth);
  BSF->SetMinHeight(FDialogMinHeight);
  BSF->SetAlphaBlend(FAlphaBlend);
  BSF->SetAlphaBlendAnimation(FAlphaBlendAnimation);
  BSF->SetAlphaBlendValue(FAlphaBlendValue);
  BSF->SetMenusAlphaBlend(FCtrlAlphaBlend);
  BSF->SetMenusAlphaBlendValue(FCtrlAlphaBlendValue);
  BSF->SetMenusAlphaBlendAnimation(FCtrlAlphaBlendAnimation);
  // The control settings are also the drop-down lists' of both combo boxes.
  for (TbsSkinCustomComboBox* Box :
       std::initializer_list<TbsSkinCustomComboBox*>{Form->FolderBox, Form->FilterComboBox}) {
    Box->SetAlphaBlend(FCtrlAlphaBlend);
    Box->SetAlphaBlendValue(FCtrlAlphaBlendValue);
    Box->SetAlphaBlendAnimation(FCtrlAlphaBlendAnimation);
  }

  Form->OpenButton->SetDefaultFont(FDefaultFont.get());
  Form->CancelButton->SetDefaultFont(FDefaultFont.get());
  Form->FolderBox->SetDefaultFont(FDefaultFont.get());
  Form->FileList->SetDefaultFont(FDefaultFont.get());
  Form->SetViewStyle(FViewStyle);

  TbsSkinFileListView* List = Form->FileList;
  List->SetHeaderSkinDataName(FLVHeaderSkinDataName);
  List->SetSkinData(FCtrlSkinData);
  if (FCtrlSkinData != nullptr) {
    List->SetDrawSkin(FCtrlSkinData->GetDlgListViewDrawSkin());
    List->SetItemSkinDataName(FCtrlSkinData->GetDlgListViewItemSkinDataName());
  }
  List->SetMultiSelect(FMultiSelection);
  if (FShowHiddenFiles) {
    TShellObjectTypes Types = List->GetObjectTypes();
    Types.Include(otHidden);
    List->SetObjectTypes(Types);
  }

  // The file type first, so that the folder is read once, with its mask.
  Form->FilterComboBox->SetFilter(GetFilter());
  Form->FilterComboBox->BuildFilterItems();
  // FFilterIndex counts from 1 and the box from 0, so 1 picks the first filter. The way back after
  // the dialog adds the 1 again.
  Form->FilterComboBox->SetItemIndex(FFilterIndex - 1);
  // A choice from code fires no OnChange: the dialog runs its own handler.
  Form->FilterChange(Form->FilterComboBox);
  List->SetRoot(StartFolder(FFileName, FInitialDir));

  for (TControl* C : std::initializer_list<TControl*>{Form->BottomPanel, Form->ListPanel})
    static_cast<TbsSkinPanel*>(C)->SetSkinData(FCtrlSkinData);
  Form->ToolBar->SetSkinData(FCtrlSkinData);
  Form->LookInLabel->SetSkinData(FCtrlSkinData);
  for (TbsSkinSpeedButton* B : std::initializer_list<TbsSkinSpeedButton*>{
           Form->BackButton, Form->UpButton, Form->NewFolderButton, Form->ViewMenuButton})
    B->SetSkinData(FCtrlSkinData);
  Form->ViewMenu->SetSkinData(FCtrlSkinData);
  Form->HScrollBar->SetSkinData(FCtrlSkinData);
  Form->VScrollBar->SetSkinData(FCtrlSkinData);
  Form->FileNameEdit->SetSkinData(FCtrlSkinData);
  Form->FilterComboBox->SetSkinData(FCtrlSkinData);
  Form->OpenButton->SetSkinData(FCtrlSkinData);
  Form->CancelButton->SetSkinData(FCtrlSkinData);
  Form->NameLabel->SetSkinData(FCtrlSkinData);
  Form->TypeLabel->SetSkinData(FCtrlSkinData);
  Form->FitFieldsToLabels();
  Form->FolderBox->SetSkinDataName("combobox");
  Form->FolderBox->SetSkinData(FCtrlSkinData);

  // A size kept from an earlier run wins over the default. With a loaded skin it is raised to the
  // smallest size the skinned form allows, so that its frame still fits.
  Integer W = FDialogWidth > 0 ? FDialogWidth : FDefaultDialogWidth;
  Integer H = FDialogHeight > 0 ? FDialogHeight : 290;
  if (FSD != nullptr && !FSD->Empty) {
    W = std::max(W, BSF->GetMinWidth());
    H = std::max(H, BSF->GetMinHeight());
  }
  Form->SetClientWidth(W);
  Form->SetClientHeight(H);
  PrepareForm(Form);

  // The window now, so that the list shows its folder before the form appears.
  List->HandleNeeded();
  Form->FileNameEdit->SetText(ExtractFileName(SlashedPath(FFileName)));
  // Called by hand after HandleNeeded because the focus can be set only on a list that has a
  // window. If the list has already reported this folder, the history check keeps it from being
  // entered twice.
  Form->FolderShown(List);
  // An unreadable picture is told over the open dialog, which stays usable.
  if (FPicture && FileExists(SlashedPath(FFileName)))
    static_cast<TbsOpenPictureDlgForm*>(Form)->LoadPreviewWhenShown(SlashedPath(FFileName));

  const bool Accepted = Form->ShowModal() == mrOk;
  // The filter, size and view, and what FormClosed stores, are kept after Cancel too. The file
  // name and the file list change only once the result is known to be accepted.
  FFilterIndex = Form->FilterComboBox->GetItemIndex() + 1;
  FDialogWidth = Form->GetClientWidth();
  FDialogHeight = Form->GetClientHeight();
  FViewStyle = List->GetViewStyle();
  FormClosed(Form);
  if (!Accepted) return false;
  FFileName = Form->FileName;
  // Completes a name saved without an extension. The chosen filter goes first: "report" with
  // "*.txt" becomes "report.txt". With "*.*" it adds nothing, and a file dialog then uses
  // FDefaultExt, so "log" gives "report.log".
  const bool NoExtension = ExtractFileExt(ExtractFileName(FFileName)).empty();
  if (FSaveMode && NoExtension && Form->FilterComboBox->GetMask().find(".*") == std::string::npos)
    FFileName += FilterExtension(Form);
  List->GetSelectedFiles(FFiles.get());
  if (FSaveMode && !FPicture && ExtractFileExt(ExtractFileName(FFileName)).empty() && !FDefaultExt.empty())
    FFileName += "." + FDefaultExt;
  return true;
}

TbsSkinOpenDialog::TbsSkinOpenDialog(TComponent* AOwner)
    : TbsCustomFileDialog(AOwner, "Open file", "All files|*.*") {}

// Assigning FTitle directly, without marking it as the program's own, keeps this built-in title
// among those that GetTitle translates.
TbsSkinSaveDialog::TbsSkinSaveDialog(TComponent* AOwner) : TbsSkinOpenDialog(AOwner) {
  FSaveMode = true;
  FTitle = "Save file";
}

TbsSkinOpenPictureDialog::TbsSkinOpenPictureDialog(TComponent* AOwner)
    : TbsCustomFileDialog(AOwner, "Open picture",
                          "All (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|Icons "
                          "(*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf") {
  // Execute casts the form to TbsOpenPictureDlgForm when this is set, so the flag and the
  // CreateForm below must stay together.
  FPicture = true;
  FDefaultDialogWidth = 550;
  FAlphaBlendValue = 200;
}

TbsOpenDlgForm* TbsSkinOpenPictureDialog::CreateForm() {
  return new TbsOpenPictureDlgForm(Application, GetToolBarImageList(), GetToolButtonsTransparent(),
                                   GetCtrlSkinData(), FSaveMode);
}

// Called by Execute once the form has its size and before its window is needed. It restores the
// preview width and stretch state that FormClosed stored after the last run.
void TbsSkinOpenPictureDialog::PrepareForm(TbsOpenDlgForm* Form) {
  auto* F = static_cast<TbsOpenPictureDlgForm*>(Form);
  F->PreviewPanel->SetWidth(FPreviewWidth);
  F->PreviewPanel->SetSkinData(GetCtrlSkinData());
  F->PreviewBox->SetSkinData(GetCtrlSkinData());
  F->PreviewHScrollBar->SetSkinData(GetCtrlSkinData());
  F->PreviewVScrollBar->SetSkinData(GetCtrlSkinData());
  F->StretchButton->SetSkinData(GetCtrlSkinData());
  F->Splitter->SetSkinData(GetCtrlSkinData());
  // Why a file shows no picture is read on the window colour of the skin, as the file list is,
  // in the skin's window text where that reads on it: a skin's own label colour is made for its
  // panels, which may be as dark as the text.
  const TbsSkinData* Skin = GetCtrlSkinData();
  const bool Skinned = Skin != nullptr && !Skin->Empty;
  // System colours such as clWindow are turned into real colour values first, because
  // ReadableTextColor has to compare what will be on screen.
  const TColor Back = static_cast<TColor>(ColorToRGB(Skinned ? Skin->SkinColors->CWindow : clWindow));
  const TColor Text = static_cast<TColor>(ColorToRGB(Skinned ? Skin->SkinColors->CWindowText : clWindowText));
  F->PreviewReason->SetTransparent(false);
  F->PreviewReason->SetColor(Back);
  F->PreviewReason->GetDefaultFont()->SetColor(ReadableTextColor(Text, Back));
  // FStretchPicture asks for stretching on each run, while FStretchState repeats what the user
  // left last time. The handler is called here so that the image follows the button.
  if (FStretchPicture || FStretchState) {
    F->StretchButton->SetDown(true);
    F->StretchClick(F->StretchButton);
  }
}

void TbsSkinOpenPictureDialog::FormClosed(TbsOpenDlgForm* Form) {
  auto* F = static_cast<TbsOpenPictureDlgForm*>(Form);
  FStretchState = F->StretchButton->GetDown();
  FPreviewWidth = F->PreviewPanel->GetWidth();
}

TbsSkinSavePictureDialog::TbsSkinSavePictureDialog(TComponent* AOwner) : TbsSkinOpenPictureDialog(AOwner) {
  FSaveMode = true;
  FTitle = "Save file";
}
