// The layered border around a skinned form (when it is used, the bounds kept when it comes or
// goes) and the panel that covers an inactive form's client area.
#include "platform/classes/Application.h"
#include "platform/classes/Screen.h"
#include "platform/user/User.h"
#include "skin/data/bsUtils.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinInactivePanel.h"
#include "skin/form/bsSkinLayerFrame.h"

bool TbsSkinForm::UseLayeredBorder() const {
  // A LAYERFRAME the border could not take (no mask, say) leaves the form its plain frame.
  return FSD != nullptr && !FSD->Empty && FSD->GetShowLayeredBorders() && FSD->LayerFrame &&
         FSD->LayerFrame->PictureIndex != -1 && IsLayeredWindowAvailable() && FSkinnable &&
         FForm->GetBorderStyle() != bsNone && FForm->GetFormStyle() != fsMDIChild &&
         !FLayeredBorderSuspended && FLayerBorder != nullptr && FLayerBorder->LayerFrame != nullptr &&
         FLayerBorder->SkinData == FSD;
}

bool TbsSkinForm::UseFullLayeredBorder() const {
  return UseLayeredBorder() && FLayerBorder->LayerFrame->FullBorder;
}

bool TbsSkinForm::LayeredBorderShown() const {
  return FLayerBorder != nullptr && FLayerBorder->Shown;
}

bool TbsSkinForm::FullLayeredBorderShown() const {
  return LayeredBorderShown() && FLayerBorder->LayerFrame != nullptr && FLayerBorder->LayerFrame->FullBorder;
}

// The layered show hides the window while the compositor's own show transition would run:
// without a compositor there is none to hide, and the border shows at once.
bool TbsSkinForm::UseLayerShowAnimation() const {
  return IsWindowsVistaOrLater() && IsDwmCompositionEnabled() && UseLayeredBorder() && !FAlphaBlend &&
         !FAlphaBlendAnimation && (FSD == nullptr || !FSD->GetAnimationForAllWindows());
}

bool TbsSkinForm::IsLayerCaptionOnly() {
  return FRolledUp || (FSkinWindowState == 1 && Application->GetMainForm() != FForm);
}

bool TbsSkinForm::LayerVisibleForm() const {
  return FForm->GetVisible() || FForm->GetTag() == -10000;
}

void TbsSkinForm::HideLayeredBorder() {
  if (LayeredBorderShown()) FLayerBorder->HideBorder();
}

// The border forgets a skin that is about to change or go: its record lives in that skin.
void TbsSkinForm::ReleaseLayeredBorderSkin() {
  if (FLayerBorder == nullptr) return;
  FLayerBorder->HideBorder();
  FLayerBorder->SetupFromSkin(nullptr, FForm);
}

// ---- Bounds across a change of border --------------------------------------------------------

void TbsSkinForm::SaveBounds() {
  const Integer L = FForm->GetLeft(), T = FForm->GetTop(), W = FForm->GetWidth(), H = FForm->GetHeight();
  if (FullLayeredBorderShown()) {
    const TbsFormLayerBorder* B = FLayerBorder;
    FSavedBounds =
        Bounds(L - B->LeftBorderWidth, T - B->TopBorderWidth, W + B->LeftBorderWidth + B->RightBorderWidth,
               H + B->TopBorderWidth + B->BottomBorderWidth);
    FSavedBoundsKind = 1;
  } else {
    FSavedBounds = Bounds(L, T, W, H);
    FSavedBoundsKind = 0;
  }
}

void TbsSkinForm::RestoreSavedBounds() {
  const TRect& S = FSavedBounds;
  if (UseLayeredBorder() && FullLayeredBorderShown() && FSavedBoundsKind != -1) {
    const TbsFormLayerBorder* B = FLayerBorder;
    FForm->SetBounds(S.Left + B->LeftBorderWidth, S.Top + B->TopBorderWidth,
                     S.Width() - B->LeftBorderWidth - B->RightBorderWidth,
                     S.Height() - B->TopBorderWidth - B->BottomBorderWidth);
  } else if (FSavedBoundsKind == 1) {
    FForm->SetBounds(S.Left, S.Top, S.Width(), FRolledUp ? GetMinHeight() : S.Height());
  }
}

// Layered borders switched on or off in the skin data.
void TbsSkinForm::LayeredBordersSwitched() {
  SaveBounds();
  if (UseLayeredBorder() && FForm->GetVisible() && !LayeredBorderShown()) {
    if (IsWindowsVistaOrLater() && !FDwmTransitionsOff && FForm->HandleAllocated()) {
      SetDwmTransitions(FForm->GetHandle(), 0);
      FDwmTransitionsOff = true;
    }
    FLayerBorder->Active = FActive;
    FLayerBorder->ShowBorder();
    RestoreSavedBounds();
    FForm->Show();
  } else if (!UseLayeredBorder() && LayeredBorderShown()) {
    FLayerBorder->HideBorder();
    RestoreSavedBounds();
    if (IsWindowsVistaOrLater() && FDwmTransitionsOff && FForm->HandleAllocated()) {
      SetDwmTransitions(FForm->GetHandle(), 1);
      FDwmTransitionsOff = false;
    }
  }
  if (FSD != nullptr && FSD->LayerFrame && FSD->LayerFrame->FullBorder) ApplySkin();
}

void TbsSkinForm::ResumeLayeredBorder() {
  if (!FLayeredBorderSuspended) return;
  FLayeredBorderSuspended = false;
  if (!LayerVisibleForm() || !UseLayeredBorder()) return;
  Application->ProcessMessages();
  FLayerBorder->Active = true;
  FLayerBorder->ShowAnimated();
}

// ---- Other forms above the layered border ---------------------------------------------------

// The border's windows are no forms here, so Screen's forms never include them.
bool TbsSkinForm::HasOtherVisibleForms() {
  if (Screen == nullptr) return false;
  for (Integer I = 0; I < Screen->GetFormCount(); ++I) {
    TCustomForm* F = Screen->GetForm(I);
    if (F != Application->GetMainForm() && F->GetVisible() && F->GetFormStyle() != fsStayOnTop &&
        F->GetFormStyle() != fsMDIChild)
      return true;
  }
  return false;
}

void TbsSkinForm::ShowOtherForms() {
  if (Application->GetMainForm() != FForm || FSD == nullptr || !FSD->GetShowLayeredBorders() ||
      !UseLayeredBorder() || !HasOtherVisibleForms())
    return;
  for (Integer I = 0; I < Screen->GetFormCount(); ++I) {
    TCustomForm* F = Screen->GetForm(I);
    if (F != FForm && F->GetVisible() && F->GetFormStyle() != fsStayOnTop && F->GetFormStyle() != fsMDIChild)
      F->Show();
  }
  if (FForm->GetVisible()) FForm->Show();
}

void TbsSkinForm::AppRestore(TObject*) {
  ShowOtherForms();
}

void TbsSkinForm::BringStayOnTopFormsToFront() {
  if (Screen == nullptr) return;
  for (Integer I = 0; I < Screen->GetFormCount(); ++I) {
    TCustomForm* F = Screen->GetForm(I);
    if (F->GetVisible() && F->GetFormStyle() == fsStayOnTop && F->HandleAllocated())
      SetForegroundWindow(F->GetHandle());
  }
}

// ---- Client-inactive panel ------------------------------------------------------------------

void TbsSkinForm::ShowClientInActivePanel() {
  HideClientInActivePanel();
  FClientInActivePanel = new TbsClientInActivePanel(this);
  FCreatingInActivePanel = true;
  FClientInActivePanel->ShowOver(FForm, ClientInActiveEffectType);
  FCreatingInActivePanel = false;
}

void TbsSkinForm::HideClientInActivePanel() {
  if (FClientInActivePanel == nullptr) return;
  TbsClientInActivePanel* Panel = FClientInActivePanel;
  FClientInActivePanel = nullptr;
  Panel->HideSnapshot();
  delete Panel;
}
