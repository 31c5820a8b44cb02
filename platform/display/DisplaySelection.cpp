#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/display/HeadlessDisplay.h"
#include "platform/display/SdlDesktop.h"
#include "platform/display/SdlDisplay.h"
#include "platform/user/WindowInternals.h"

namespace {

enum class TChoice { Headless, Desktop, Single };

struct TChoiceName {
  std::string_view Name;
  TChoice Choice;
};
constexpr TChoiceName Choices[] = {
    {"sdl", TChoice::Desktop}, {"sdl-single", TChoice::Single}, {"headless", TChoice::Headless}};

std::string ChoiceNames() {
  std::string Names;
  for (const TChoiceName& C : Choices) {
    if (!Names.empty()) Names += &C == std::end(Choices) - 1 ? " or " : ", ";
    Names += C.Name;
  }
  return Names;
}

bool IsSet(const char* Variable) {
  const char* Value = std::getenv(Variable);
  return Value != nullptr && *Value != 0;
}

// TILVAROK_DISPLAY, or a desktop window per window when the session has a display. Running
// unseen is chosen, never assumed: a program nobody can see or close would hold its
// single-instance guard for ever. False, with the reason in Why, when neither names a display.
bool Wanted(TChoice& Choice, std::string& Why) {
  if (IsSet("TILVAROK_DISPLAY")) {
    const std::string_view Name(std::getenv("TILVAROK_DISPLAY"));
    for (const TChoiceName& C : Choices)
      if (C.Name == Name) {
        Choice = C.Choice;
        return true;
      }
    Why = "TILVAROK_DISPLAY=" + std::string(Name) + " names no display; choose " + ChoiceNames() + ".";
    return false;
  }
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) {
    Choice = TChoice::Desktop;
    return true;
  }
  Why =
      "No display was found: neither DISPLAY nor WAYLAND_DISPLAY is set. Start the program on a "
      "desktop, or choose a display with TILVAROK_DISPLAY=" +
      ChoiceNames() + " (headless runs unseen).";
  return false;
}

}  // namespace

TDisplayBackend* InitDisplayBackend(std::string& Why) {
  TChoice Choice = TChoice::Headless;
  if (!Wanted(Choice, Why)) return nullptr;
  if (Choice == TChoice::Headless) return &Headless();
  // A display that was asked for and cannot be opened is no reason to run unseen either.
  TDisplayBackend* B = Choice == TChoice::Desktop ? OpenSdlDesktop() : OpenSdlDisplay();
  if (B) {
    SetDisplayBackend(B);
    return B;
  }
  const char* X = std::getenv("DISPLAY");
  Why = X != nullptr && *X != 0 ? "The display " + std::string(X) + " could not be opened."
                                : std::string("No display could be opened.");
  return B;
}
