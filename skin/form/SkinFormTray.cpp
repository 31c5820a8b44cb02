// The skinned form's tray icon (minimize to the tray and back, the tray menu) and the hints of
// its frame objects.
#include "platform/classes/Application.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinFormObjects.h"
#include "skin/form/bsSkinHint.h"
#include "skin/form/bsSkinPopupMenus.h"
#include "skin/form/bsTrayIcon.h"

void TbsSkinForm::BuildTrayMenu() {
  TMenuItem* Items = FTrayMenu->GetItems();
  auto Add = [&](const std::string& Name, const std::string& Caption, void (TbsSkinForm::*Click)(TObject*)) {
    auto* Item = new TMenuItem(FTrayMenu);
    Item->SetName(Name);
    Item->SetCaption(Caption);
    if (Click != nullptr) Item->OnClick = TNotifyEvent(this, Click);
    Items->Add(Item);
    return Item;
  };
  Add("TRAY_BSF_RESTORE", ResString("MI_RESTORECAPTION", "&Restore"), &TbsSkinForm::TrayRestoreClick);
  Add("", "-", nullptr);
  TMenuItem* Close =
      Add("TRAY_BSF_CLOSE", ResString("MI_CLOSECAPTION", "&Close"), &TbsSkinForm::TrayCloseClick);
  Close->SetShortCut(TextToShortCut(FForm->GetFormStyle() == fsMDIChild ? "Ctrl+F4" : "Alt+F4"));
}

void TbsSkinForm::SetTrayIcon(TbsTrayIcon* Value) {
  FTrayIcon = Value;
  if (Value == nullptr) {
    if (Designing() && !Loading()) FBorderIcons.Exclude(TbsBorderIcon::biMinimizeToTray);
    return;
  }
  Value->FreeNotification(this);
  if (!AlwaysShowInTray) Value->SetIconVisible(false);
  Value->MinimizeToTray = false;
  if (Value->GetComponentState().Contains(csDesigning) && !Loading())
    FBorderIcons.Include(TbsBorderIcon::biMinimizeToTray);
  if (Designing()) return;
  if (Value->GetPopupMenu() == nullptr) Value->SetPopupMenu(FTrayMenu);
  if (!Value->OnDblClick) Value->OnDblClick = TNotifyEvent(this, &TbsSkinForm::TrayIconDblClick);
}

// The icon must not call a freed component or show its freed menu.
void TbsSkinForm::ReleaseTrayIcon() {
  if (FTrayIcon == nullptr) return;
  if (FTrayIcon->GetPopupMenu() == FTrayMenu) FTrayIcon->SetPopupMenu(nullptr);
  if (FTrayIcon->OnDblClick == TNotifyEvent(this, &TbsSkinForm::TrayIconDblClick))
    FTrayIcon->OnDblClick = TNotifyEvent();
  FTrayIcon = nullptr;
}

void TbsSkinForm::MinimizeToTray() {
  if (FTrayIcon == nullptr) return;
  FTrayIcon->MinimizeToTray = true;
  Application->Minimize();
  if (OnMinimizeToTray) OnMinimizeToTray(this);
}

void TbsSkinForm::RestoreFromTray() {
  if (FTrayIcon == nullptr) return;
  FTrayIcon->MinimizeToTray = false;
  FTrayIcon->RestoreMainForm();
  Application->Restore();
  if (!AlwaysShowInTray) FTrayIcon->SetIconVisible(false);
  if (OnRestoreFromTray) OnRestoreFromTray(this);
  ShowOtherForms();
}

void TbsSkinForm::TrayRestoreClick(TObject*) {
  RestoreFromTray();
}

void TbsSkinForm::TrayCloseClick(TObject*) {
  FForm->Close();
}

void TbsSkinForm::TrayIconDblClick(TObject*) {
  RestoreFromTray();
}

// ---- Hints of the frame objects --------------------------------------------------------------

void TbsSkinForm::SetSkinHint(TbsSkinHint* Value) {
  FSkinHint = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsSkinForm::ShowHintOf(TbsActiveSkinObject* Object) {
  if (ShowObjectHint && FSkinHint != nullptr && !Object->Hint.empty()) FSkinHint->ShowHintText(Object->Hint);
}

void TbsSkinForm::HideHintOf(TbsActiveSkinObject* Object) {
  if (ShowObjectHint && FSkinHint != nullptr && !Object->Hint.empty()) FSkinHint->HideHint();
}
