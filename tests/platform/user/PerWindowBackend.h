#pragma once
// A back end that shows each top-level window as a desktop window of its own, so that no
// screen is composed for the user: it takes the place of the back end in use for its lifetime.
#include <string>
#include <vector>

#include "platform/user/WindowInternals.h"

class TPerWindowBackend final : public TDisplayBackend {
 public:
  TPerWindowBackend() : FBefore(GetDisplayBackend()) { SetDisplayBackend(this); }
  ~TPerWindowBackend() override { SetDisplayBackend(FBefore); }
  TPerWindowBackend(const TPerWindowBackend&) = delete;
  TPerWindowBackend& operator=(const TPerWindowBackend&) = delete;

  TSize ScreenSize() override { return DefaultScreenSize; }
  void Present(const TSurface&, const std::vector<TRect>&) override {}
  bool PollInput(TInputEvent&) override { return false; }
  void WaitInput(DWORD) override {}
  void Wake() override {}
  void SetCursorShape(const DWORD*, Integer, Integer, TPoint) override {}
  std::string GetClipboardText() override { return {}; }
  void SetClipboardText(const std::string&) override {}
  bool ShowsTopLevels() const override { return true; }

 private:
  TDisplayBackend* FBefore;
};
