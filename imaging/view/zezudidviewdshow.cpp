// The view's playback messages (the playback object in lParam posted them) and the video a
// window renderer draws over the current layer.
#include "imaging/core/iebitmap.h"
#include "imaging/io/ieds.h"
#include "imaging/io/zezudidio.h"
#include "imaging/view/zezudidview.h"
#include "platform/user/WindowPaint.h"

void TZezudIdView::IEMNewFrame(TMessage& Message) {
  auto* DShow = reinterpret_cast<TIEDirectShow*>(Message.LParam);
  if (!DShow) return;
  // Frames that arrive while the handler runs are not queued behind it: the newest of them is
  // posted once, when it ends.
  DShow->NewFrameNotify.store(0);
  if (DShow->Connected() && OnDShowNewFrame) OnDShowNewFrame(this);
  DShow->ResumeNewFrames();
}

void TZezudIdView::IEMEvent(TMessage& Message) {
  auto* DShow = reinterpret_cast<TIEDirectShow*>(Message.LParam);
  if (DShow && DShow->Connected() && OnDShowEvent) OnDShowEvent(this);
}

void TZezudIdView::CreateWnd() {
  TIEView::CreateWnd();
  // Frames and events of a playing movie follow the view to its new window.
  if (FIO) FIO->UpdateDShowNotifyWindow();
}

TIEDirectShow* TZezudIdView::VideoOverlay() {
  return FIO ? FIO->GetDShowWindowRenderer() : nullptr;
}

void TZezudIdView::WMPaint(TMessage& Message) {
  if (TIEDirectShow* DShow = VideoOverlay()) {
    const HWND Window = GetHandle();
    HDC DC = GetDC(Window);
    DShow->RepaintVideo(Window, DC);
    ReleaseDC(Window, DC);
  }
  TIEView::Dispatch(Message);
}

void TZezudIdView::PositionVideoOverlay(TIEDirectShow* DShow) {
  Integer W = 0, H = 0;
  DShow->GetNativeVideoSize(W, H);
  TIELayer* Layer = GetCurrentLayer();
  if (W <= 0 || H <= 0 || !Layer || !Layer->Bitmap) return;
  const double RX = static_cast<double>(Layer->Bitmap->GetWidth()) / W;
  const double RY = static_cast<double>(Layer->Bitmap->GetHeight()) / H;
  if (RX <= 0 || RY <= 0) return;
  const TIELayerDrawGeometry& G = Layer->DrawGeometry;
  const TRect Source{static_cast<Integer>(G.SrcX / RX), static_cast<Integer>(G.SrcY / RY),
                     static_cast<Integer>((G.SrcX + G.SrcWidth) / RX),
                     static_cast<Integer>((G.SrcY + G.SrcHeight) / RY)};
  DShow->SetVideoPosition(Source, TRect{G.DestX, G.DestY, G.DestX + G.DestWidth, G.DestY + G.DestHeight});
}
