// What the core does with back-end input itself: close requests and screen changes. Mouse and
// key events become messages in the input part, which is in place before the first window
// (StartWindowLayer) and hands these two kinds back.
#include "platform/user/Input.h"
#include "platform/user/WindowInternals.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/Windows.h"

namespace {

TPoint GMouse{0, 0};

// A close of the whole screen closes the program, not one of its windows: it goes to the window
// that owns the program's windows, the root owner of the active one (or, with none active, of
// the main window the screen is titled after). A class-library program's root owner is its
// hidden application window, which closes the main form with its usual questions.
HWND ProgramWindow() {
  HWND From = GetActiveWindow();
  if (From == nullptr)
    if (const TWindow* Main = MainWindow()) From = Main->Handle;
  return From != nullptr ? GetAncestor(From, GA_ROOTOWNER) : nullptr;
}

void DefaultInput(const TInputEvent& Ev) {
  switch (Ev.Kind) {
    case TInputEventKind::CloseRequest:
      if (const HWND Program = ProgramWindow()) PostMessage(Program, WM_CLOSE, 0, 0);
      break;
    case TInputEventKind::ScreenResize:
      ScreenSizeChanged();
      break;
    case TInputEventKind::MouseMove:
    case TInputEventKind::ButtonDown:
    case TInputEventKind::ButtonUp:
    case TInputEventKind::Wheel:
      GMouse = {Ev.X, Ev.Y};
      break;
    default:
      break;
  }
}

}  // namespace

TInputEventHandler InputEventHandler = DefaultInput;
TTranslateMessageHook TranslateMessageHook = nullptr;

TPoint LastMousePosition() {
  return GMouse;
}
void SetLastMousePosition(TPoint P) {
  GMouse = P;
}
