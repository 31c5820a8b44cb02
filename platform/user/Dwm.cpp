// The desktop window manager's settings of a window; the compositor acts on them.
#include "platform/user/Dwm.h"

#include "platform/gdi/region/Regions.h"
#include "platform/user/WindowInternals.h"

namespace {

TWindow* DwmTopLevel(HWND Wnd) {
  TWindow* W = PeekWindow(Wnd);
  return W != nullptr && IsTopLevel(W) ? W : nullptr;
}

void DamageShown(const TWindow* W) {
  if (W->Style & WS_VISIBLE) DamageScreen(W->Rect);
}

}  // namespace

bool ScreenComposed() {
  const TDisplayBackend* Backend = GetDisplayBackend();
  return Backend == nullptr || !Backend->ShowsTopLevels();
}

HRESULT DwmIsCompositionEnabled(BOOL* Enabled) {
  if (Enabled == nullptr) return E_INVALIDARG;
  *Enabled = ScreenComposed() ? TRUE : FALSE;
  return S_OK;
}

HRESULT DwmEnableBlurBehindWindow(HWND Wnd, const DWM_BLURBEHIND* BlurBehind) {
  TWindow* W = DwmTopLevel(Wnd);
  if (W == nullptr || BlurBehind == nullptr) return E_INVALIDARG;
  if (BlurBehind->dwFlags & DWM_BB_ENABLE) W->BlurBehind = BlurBehind->fEnable != FALSE;
  if (BlurBehind->dwFlags & DWM_BB_BLURREGION) {
    if (BlurBehind->hRgnBlur == nullptr) {
      W->BlurRegion.reset();
    } else {
      TRegionData Region = BlurBehind->hRgnBlur->Data;
      const TRect Client = ClientInWindow(W);
      Region.Offset(Client.Left, Client.Top);
      W->BlurRegion = std::move(Region);
    }
  }
  DamageShown(W);
  return S_OK;
}

HRESULT DwmSetWindowAttribute(HWND Wnd, DWORD Attribute, const void* Value, DWORD Size) {
  TWindow* W = DwmTopLevel(Wnd);
  if (W == nullptr || Value == nullptr || Attribute != DWMWA_TRANSITIONS_FORCEDISABLED ||
      Size != sizeof(BOOL))
    return E_INVALIDARG;
  // This compositor shows and hides windows at once: the attribute is kept, no transition runs.
  W->TransitionsForceDisabled = *static_cast<const BOOL*>(Value) != FALSE;
  return S_OK;
}
