// Closing forms and showing them modally.
#include <algorithm>
#include <vector>

#include "platform/classes/Application.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Screen.h"
#include "platform/classes/UserBridge.h"
#include "platform/system/ScopeExit.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/WindowPos.h"
#include "platform/user/Windows.h"

namespace {

// Disables the visible, enabled top-level windows of the program other than Except, for the
// time a modal form shows; EnableTaskWindows enables them again.
std::vector<HWND> DisableTaskWindows(HWND Except) {
  struct TCollect {
    HWND Except;
    std::vector<HWND> List;
  } Collect{Except, {}};
  EnumWindows(
      [](HWND Wnd, LPARAM Param) {
        auto* C = reinterpret_cast<TCollect*>(Param);
        // Windows already disabled are left out, so closing an inner modal form does not enable
        // what an outer one disabled.
        if (Wnd != C->Except && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) C->List.push_back(Wnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Collect));
  // Disabling waits until the enumeration has ended, so no window changes state while the list is
  // being built.
  for (HWND Wnd : Collect.List) EnableWindow(Wnd, FALSE);
  return Collect.List;
}

void EnableTaskWindows(const std::vector<HWND>& List) {
  // Some of the windows may have been destroyed while the modal form was up.
  for (auto It = List.rbegin(); It != List.rend(); ++It)
    if (IsWindow(*It)) EnableWindow(*It, TRUE);
}

}  // namespace

bool TCustomForm::CloseQuery() {
  bool CanClose = true;
  if (OnCloseQuery) OnCloseQuery(this, CanClose);
  return CanClose;
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    // Only asks for the end: the loop in ShowModal sees the result and calls CloseModal, which
    // runs the close query.
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction Action = caHide;
  // A child form starts from minimizing, or from staying open if it has no minimize button;
  // OnClose may still change that.
  if (FFormStyle == fsMDIChild) Action = FBorderIcons.Contains(biMinimize) ? caMinimize : caNone;
  DoClose(Action);
  if (Action == caNone) return;
  // For the main form any action but caNone ends the application.
  if (Application != nullptr && Application->GetMainForm() == this)
    Application->Terminate();
  else if (Action == caHide)
    Hide();
  else if (Action == caMinimize)
    SetWindowState(wsMinimized);
  else
    Release();
}

void TCustomForm::Release() {
  // Posted: the form goes once the messages that are waiting now have been handled.
  PostMessage(GetHandle(), CM_RELEASE, 0, 0);
}

// Decides whether a modal result stands. A refused query leaves caNone, which resets the result to
// mrNone and keeps the ShowModal loop running; an exception from a handler does the same. Hiding
// is left to ShowModal.
void TCustomForm::CloseModal() {
  try {
    TCloseAction Action = caNone;
    if (CloseQuery()) {
      Action = caHide;
      DoClose(Action);
    }
    switch (Action) {
      case caNone:
        FModalResult = mrNone;
        break;
      case caFree:
        Release();
        break;
      default:
        break;
    }
  } catch (...) {
    FModalResult = mrNone;
    if (Application != nullptr) Application->HandleException(this);
  }
}

void TCustomForm::ReleaseModalForms() {
  if (Screen == nullptr || FHandle == nullptr) return;
  for (TCustomForm* Form : Screen->FCustomForms)
    if (Form != this && Form->FModalOwner == FHandle) {
      // Cleared first, since UpdateOwnerWindow picks the owner from this field.
      Form->FModalOwner = nullptr;
      Form->UpdateOwnerWindow();
    }
}

TModalResult TCustomForm::ShowModal() {
  if (FVisible || !GetEnabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation("Cannot make a visible window modal");
  if (HWND Capture = ::GetCapture()) SendMessage(Capture, WM_CANCELMODE, 0, 0);
  ::ReleaseCapture();
  FFormState.Include(fsModal);
  HWND ActiveWindow = ::GetActiveWindow();
  // The form stays above the window it was shown from, as a dialog above its owner.
  FModalOwner = ActiveWindow;
  UpdateOwnerWindow();
  const Integer SaveFocusCount = FocusCount;
  TCursor SaveCursor = crDefault;
  Integer SaveCount = 0;
  if (Screen != nullptr) {
    // Used as a stack, so nested modal forms each get back the focused form they found.
    Screen->FSaveFocusedList.insert(Screen->FSaveFocusedList.begin(), Screen->FFocusedForm);
    Screen->FFocusedForm = this;
    SaveCursor = Screen->GetCursor();
    Screen->SetCursor(crDefault);
    // Read after the SetCursor above, so a different count later means that other code set the
    // cursor; Restore then uses crDefault instead of the saved one.
    SaveCount = Screen->FCursorCount;
  }
  // The form is still hidden here and so cannot be in the list, which is why no exception is
  // passed.
  const std::vector<HWND> WindowList = DisableTaskWindows(nullptr);
  // A stay-on-top form it disables would cover the modal form and take the clicks meant for it.
  const bool Normalized = Application != nullptr && FFormStyle != fsStayOnTop;
  if (Normalized) Application->NormalizeTopMosts();
  TModalResult Result = mrNone;
  auto Restore = [&] {
    FModalOwner = nullptr;
    UpdateOwnerWindow();
    if (Normalized) Application->RestoreTopMosts();
    if (Screen != nullptr) {
      Screen->SetCursor(Screen->FCursorCount == SaveCount ? SaveCursor : crDefault);
    }
    // Must come before SetActiveWindow, as the window to return to may be one of those disabled.
    EnableTaskWindows(WindowList);
    if (Screen != nullptr) {
      if (!Screen->FSaveFocusedList.empty()) {
        Screen->FFocusedForm = Screen->FSaveFocusedList.front();
        Screen->FSaveFocusedList.erase(Screen->FSaveFocusedList.begin());
      } else {
        Screen->FFocusedForm = nullptr;
      }
    }
    if (ActiveWindow != nullptr && IsWindow(ActiveWindow)) ::SetActiveWindow(ActiveWindow);
    // A focus change whose handler showed this form finds its count unchanged and carries on.
    FocusCount = SaveFocusCount;
    FFormState.Exclude(fsModal);
  };
  {
    auto Restored = ScopeExit([&] { Restore(); });
    Show();
    // Scope guards run in reverse order, so the form hides first and Restore follows, also after
    // an exception.
    auto Hidden = ScopeExit([&] { Hide(); });
    SendMessage(GetHandle(), CM_ACTIVATE, 0, 0);
    // Drops any result set while the form was being shown.
    FModalResult = mrNone;
    do {
      MSG Msg;
      if (!Application->ProcessMessage(Msg)) {
        // Nothing waits: a test may act on the modal form now.
        UserLayer::ModalLoopIdle();
        // ModalLoopIdle may have set a result or queued messages, so all is checked again before
        // idling.
        if (FModalResult == mrNone && !Application->GetTerminated() && !UserLayer::AnyMessagePending())
          Application->Idle(Msg);
      }
      // Ending the application skips CloseModal, so a close query cannot hold it up.
      if (Application->GetTerminated())
        FModalResult = mrCancel;
      else if (FModalResult != mrNone)
        CloseModal();
    } while (FModalResult == mrNone);
    // Copied before the CM_DEACTIVATE handlers can change the field.
    Result = FModalResult;
    if (HandleAllocated()) SendMessage(FHandle, CM_DEACTIVATE, 0, 0);
    // If another window is active by now, Restore must not pull activation back. It captures this
    // variable by reference, so clearing it here is enough.
    if (::GetActiveWindow() != FHandle) ActiveWindow = nullptr;
  }
  return Result;
}
