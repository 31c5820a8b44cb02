// TbsSkinCustomListView: the column header taken over by window-procedure replacement and
// painted from a button part.
#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/classes/ImgList.h"
#include "platform/user/CommonControls.h"
#include "platform/user/User.h"
#include "platform/user/WindowPaint.h"
#include "platform/user/Windows.h"
#include "skin/controls/bsSkinCtrlsListView.h"
#include "skin/controls/bsSkinCtrlsPictures.h"
#include "skin/controls/bsSkinPartMixin.h"
#include "skin/data/bsSkinDataControls.h"
#include "skin/data/bsUtils.h"

namespace {

// Puts a replacement window procedure on the list view's header window and paints the header from
// a skin button part. Messages arrive in HeaderWndProc, which answers painting and erasing itself,
// passes the rest to the saved procedure and then lets HeaderMouse note what is pressed.
// HeaderMouse sets a few state fields and invalidates the window; PaintHeader reads them at the
// next WM_PAINT. LoadHeaderPart copies the part into members that the drawing methods share, and a
// null SkinPicture after it selects the plain look.
constexpr Integer HeaderExtraWidth = 25;

TPoint MovedBy(const TPoint& P, Integer DX, Integer DY) {
  return {P.X + DX, P.Y + DY};
}

}  // namespace

// The old procedure must be read before the new one goes in, because HeaderWndProc forwards to it.
// Call UnhookHeader before hooking the same header again: a second read would return the
// replacement itself, and forwarding would then call back into it without end.
void TbsSkinCustomListView::HookHeader(HWND Header) {
  FHeaderWindow = Header;
  FOldHeaderProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Header, GWLP_WNDPROC));
  SetWindowLongPtr(Header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FHeaderProcInstance));
}

// The old procedure is put back only if the replacement is still the installed one, so a procedure
// set on top of it later is not thrown out. Both fields are cleared in either case, which makes a
// second call do nothing.
void TbsSkinCustomListView::UnhookHeader() {
  if (FHeaderWindow == nullptr) return;
  // The old procedure goes back while the header still lives.
  if (IsWindow(FHeaderWindow) &&
      reinterpret_cast<WNDPROC>(GetWindowLongPtr(FHeaderWindow, GWLP_WNDPROC)) == FHeaderProcInstance)
    SetWindowLongPtr(FHeaderWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOldHeaderProc));
  FHeaderWindow = nullptr;
  FOldHeaderProc = nullptr;
}

// Index is a position from the left when full drag is on, and an item index otherwise. Dragging
// changes the order array but not the item indexes: with the order {2, 0, 1}, position 0 gives the
// rectangle of item 2. A position past the end is passed on unchanged.
TRect TbsSkinCustomListView::HeaderItemRect(Integer Index) {
  Integer Item = Index;
  if (GetFullDrag()) {
    const auto Count = static_cast<Integer>(SendMessage(FHeaderWindow, HDM_GETITEMCOUNT, 0, 0));
    // The count is -1 when the message fails, so it is raised to 0 before it becomes a vector
    // size.
    std::vector<Integer> Order(static_cast<std::size_t>(IntMax(Count, 0)));
    if (Count > 0 && Index < Count) {
      SendMessage(FHeaderWindow, HDM_GETORDERARRAY, static_cast<WPARAM>(Count),
                  reinterpret_cast<LPARAM>(Order.data()));
      Item = Order[static_cast<std::size_t>(Index)];
    }
  }
  RECT R{};
  Header_GetItemRect(FHeaderWindow, Item, &R);
  return R;
}

void TbsSkinCustomListView::HeaderMouse(const TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      // Dragging a divider moves the sections to its right as well, so the whole header is
      // repainted and not just one section.
      if (FHeaderSizing) InvalidateRect(FHeaderWindow, nullptr, FALSE);
      break;
    case WM_LBUTTONDOWN: {
      // The coordinates are signed 16-bit words; without the SHORT cast -1 would be read as 65535.
      const TPoint P = {static_cast<SHORT>(LOWORD(Message.LParam)),
                        static_cast<SHORT>(HIWORD(Message.LParam))};
      FPressedColumn = -1;
      const auto Count = static_cast<Integer>(SendMessage(FHeaderWindow, HDM_GETITEMCOUNT, 0, 0));
      for (Integer I = 0; I < Count; ++I)
        if (IsPointInRect(HeaderItemRect(I), P)) {
          FPressedColumn = I;
          break;
        }
      HDHITTESTINFO Hit;
      Hit.pt = {P.X, P.Y};
      SendMessage(FHeaderWindow, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit));
      // A press on a divider starts sizing and any other press pushes the section, so exactly one
      // of the two flags is set. FPressedColumn may hold a section during sizing too, which is why
      // PaintHeader tests FHeaderPressed along with it.
      const bool OnDivider = (Hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) != 0;
      FHeaderSizing = OnDivider;
      FHeaderPressed = !OnDivider;
      InvalidateRect(FHeaderWindow, nullptr, FALSE);
      break;
    }
    case WM_LBUTTONUP:
      FHeaderSizing = false;
      FHeaderPressed = false;
      FPressedColumn = -1;
      InvalidateRect(FHeaderWindow, nullptr, FALSE);
      break;
    default:
      break;
  }
}

void TbsSkinCustomListView::HeaderWndProc(TMessage& Message) {
  const HWND Header = FHeaderWindow;
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGING: {
      auto* Pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
      // The structure is changed before the old procedure sees it, and the system takes the size
      // from it afterwards: a header asked to be 400 wide becomes 425.
      Pos->cx += HeaderExtraWidth;
      Message.Result = CallWindowProc(FOldHeaderProc, Header, Message.Msg, Message.WParam, Message.LParam);
      break;
    }
    case WM_PAINT:
      // A non-null WParam is a device context supplied by the sender. The old procedure is not
      // called for this message, as it would draw the standard header over the skin.
      PaintHeader(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 0;
      break;
    case WM_ERASEBKGND:
      // A result of 1 reports the background as erased, which avoids a flash before PaintHeader
      // covers the client area.
      Message.Result = 1;
      break;
    default:
      Message.Result = CallWindowProc(FOldHeaderProc, Header, Message.Msg, Message.WParam, Message.LParam);
      break;
  }
  // A forwarded message may have led to UnhookHeader, which clears the handle; HeaderMouse needs a
  // live one.
  if (FHeaderWindow != nullptr) HeaderMouse(Message);
}

// SkinPicture is cleared first so that each early return leaves it null. The other members then
// keep their earlier values, so drawing code must test SkinPicture before it uses them.
void TbsSkinCustomListView::LoadHeaderPart() {
  FHeaderPartIndex = FSD == nullptr || FSD->Empty ? -1 : FSD->FindControlPart(FHeaderSkinDataName);
  SkinPicture = nullptr;
  if (FHeaderPartIndex == -1) return;
  auto* Part = dynamic_cast<TbsDataSkinButtonControl*>(
      FSD->SkinControls[static_cast<std::size_t>(FHeaderPartIndex)].get());
  if (Part == nullptr) return;
  LeftTopPoint = Part->LeftTopPoint;
  RightTopPoint = Part->RightTopPoint;
  LeftBottomPoint = Part->LeftBottomPoint;
  RightBottomPoint = Part->RightBottomPoint;
  SkinRect = Part->SkinRect;
  PartClientRect = Part->ClientRect;
  SkinPicture = SkinPictureAt(FSD, Part->PictureIndex);
  FontColor = Part->FontColor;
  ActiveFontColor = Part->ActiveFontColor;
  DownFontColor = Part->DownFontColor;
  // The order of these two lines matters, because the down picture falls back to the active one
  // and that to the normal one. A part with only SkinRect set therefore ends with three equal
  // rectangles.
  ActiveSkinRect = IsEmptyRect(Part->ActiveSkinRect) ? SkinRect : Part->ActiveSkinRect;
  DownSkinRect = IsEmptyRect(Part->DownSkinRect) ? ActiveSkinRect : Part->DownSkinRect;
  StretchEffect = Part->StretchEffect;
  LeftStretch = Part->LeftStretch;
  TopStretch = Part->TopStretch;
  RightStretch = Part->RightStretch;
  BottomStretch = Part->BottomStretch;
  StretchType = Part->StretchType;
}

// The section is built in a bitmap of its own size, with its origin at 0, 0, and copied to R in
// one step, so the half-drawn face is never seen.
void TbsSkinCustomListView::DrawHeaderSection(TCanvas* C, Integer Column, const TRect& R, bool Pressed) {
  const Integer W = GetRectWidth(R), H = GetRectHeight(R);
  if (W <= 0 || H <= 0) return;
  TBitmap B;
  B.SetSize(W, H);
  TCanvas* BC = B.GetCanvas();
  LoadHeaderPart();
  BC->SetFont(GetFont());
  if (SkinPicture == nullptr) {
    FramedFill(BC, Rect(0, 0, W, H), Pressed ? bsHotFrameColor : clBtnShadow,
               Pressed ? bsDownFaceColor : clBtnFace);
    BC->GetFont()->SetColor(clBtnText);
  } else {
    const TRect& Source = Pressed ? DownSkinRect : SkinRect;
    BC->GetFont()->SetColor(Pressed ? DownFontColor : FontColor);
    // A part with a lower left point is resized in both directions by its corner points; one
    // without it is built as a strip of its own height and then stretched to H.
    if (LeftBottomPoint.X != 0 || LeftBottomPoint.Y != 0) {
      // DW and DH tell how far the right and bottom points move. For a part 60 wide drawn 100 wide
      // DW is 40, so a right point at X 50 goes to 90 and keeps its 10 pixels from the edge.
      const Integer DW = W - GetRectWidth(SkinRect), DH = H - GetRectHeight(SkinRect);
      NewLeftTopPoint = LeftTopPoint;
      NewRightTopPoint = MovedBy(RightTopPoint, DW, 0);
      NewLeftBottomPoint = MovedBy(LeftBottomPoint, 0, DH);
      NewRightBottomPoint = MovedBy(RightBottomPoint, DW, DH);
      NewClientRect = Rect(PartClientRect.Left, PartClientRect.Top, PartClientRect.Right + DW,
                           PartClientRect.Bottom + DH);
      CreateSkinImage(LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint, PartClientRect,
                      NewLeftTopPoint, NewRightTopPoint, NewLeftBottomPoint, NewRightBottomPoint,
                      NewClientRect, &B, SkinPicture, Source, W, H, true, LeftStretch, TopStretch,
                      RightStretch, BottomStretch, StretchEffect, StretchType);
    } else {
      TBitmap Strip;
      CreateHSkinImage(LeftTopPoint.X, GetRectWidth(SkinRect) - RightTopPoint.X, &Strip, SkinPicture, Source,
                       W, GetRectHeight(SkinRect), StretchEffect);
      BC->StretchDraw(Rect(0, 0, W, H), &Strip);
    }
  }
  TListColumn* Col = Column < GetColumns()->GetCount() ? GetColumns()->GetItem(Column) : nullptr;
  // A handler replaces the caption and image but not the face, which is already painted. Its
  // column is null when the header has more sections than the list has columns.
  if (OnDrawHeaderSection) {
    OnDrawHeaderSection(BC, Col, Pressed, Rect(0, 0, W, H));
  } else if (Col != nullptr) {
    TRect TR = Rect(5, 0, W - 5, H);
    std::string Text = Col->GetCaption();
    BC->GetBrush()->SetStyle(bsClear);
    TCustomImageList* Images = GetSmallImages();
    const bool HasImage =
        Images != nullptr && Col->GetImageIndex() >= 0 && Col->GetImageIndex() < Images->GetCount();
    const Integer IW = HasImage ? Images->GetWidth() : 0;
    const Integer Room = GetRectWidth(TR) - (HasImage ? IW + 10 : 0);
    const std::string Whole = Text;
    FitTextToWidth(BC, Text, Room);
    // A caption that had to be cut starts at the left whatever its alignment, since it has no
    // spare room to be shifted in.
    const bool Shortened = Text != Whole;
    const Integer TW = BC->TextWidth(Text);
    // Lead makes image and text move as one block. In a section 100 wide TR runs from 5 to 95;
    // with a 16-pixel image and 30 pixels of text, centring gives X = 50 - 56 / 2 = 22. The text
    // then starts at 48 and ends at 78, leaving 17 pixels on both sides.
    const Integer Lead = HasImage ? IW + 10 : 0;
    Integer X = TR.Left;
    if (!Shortened && Col->GetAlignment() == taRightJustify)
      X = TR.Right - TW - Lead;
    else if (!Shortened && Col->GetAlignment() == taCenter)
      X = GetRectWidth(TR) / 2 + TR.Left - (TW + Lead) / 2;
    Integer Y = H / 2 - BC->TextHeight(Text) / 2;
    // Font heights can be negative, and -11 % 2 is -1, so the test is against 0 and not against 1.
    if (BC->GetFont()->GetHeight() % 2 != 0) --Y;
    if (HasImage) {
      Images->Draw(BC, X, H / 2 - Images->GetHeight() / 2, Col->GetImageIndex(), true);
      X += Lead;
    }
    BC->TextOut(X, Y, Text);
  }
  C->Draw(R.Left, R.Top, &B);
}

// Relies on the members LoadHeaderPart has just filled. This area belongs to no column, so it
// takes the normal picture and has no pressed state or caption.
void TbsSkinCustomListView::DrawHeaderRest(TCanvas* C, const TRect& R) {
  const Integer W = GetRectWidth(R), H = GetRectHeight(R);
  if (W <= 0 || H <= 0) return;
  if (SkinPicture == nullptr) {
    FramedFill(C, R, clBtnShadow, clBtnFace);
    return;
  }
  TBitmap B;
  if (LeftBottomPoint.X != 0 || LeftBottomPoint.Y != 0) {
    B.SetSize(W, H);
    const Integer DW = W - GetRectWidth(SkinRect), DH = H - GetRectHeight(SkinRect);
    const TRect NC =
        Rect(PartClientRect.Left, PartClientRect.Top, PartClientRect.Right + DW, PartClientRect.Bottom + DH);
    CreateSkinImageNoRight(LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint, PartClientRect,
                           LeftTopPoint, MovedBy(RightTopPoint, DW, 0), MovedBy(LeftBottomPoint, 0, DH),
                           MovedBy(RightBottomPoint, DW, DH), NC, &B, SkinPicture, SkinRect, W, H, true,
                           LeftStretch, TopStretch, RightStretch, BottomStretch, StretchEffect, StretchType);
    C->Draw(R.Left, R.Top, &B);
  } else {
    CreateHSkinImageNoRight(LeftTopPoint.X, GetRectWidth(SkinRect) - RightTopPoint.X, &B, SkinPicture,
                            SkinRect, W, GetRectHeight(SkinRect), StretchEffect);
    C->StretchDraw(R, &B);
  }
}

void TbsSkinCustomListView::PaintHeader(HDC GivenDC) {
  PAINTSTRUCT PS;
  HDC DC = GivenDC != nullptr ? GivenDC : BeginPaint(FHeaderWindow, &PS);
  TCanvas C;
  C.SetHandle(DC);
  RECT Client;
  ::GetClientRect(FHeaderWindow, &Client);
  Integer Right = 0;
  const auto Count = static_cast<Integer>(SendMessage(FHeaderWindow, HDM_GETITEMCOUNT, 0, 0));
  for (Integer I = 0; I < Count; ++I) {
    const TRect R = HeaderItemRect(I);
    DrawHeaderSection(&C, I, R, I == FPressedColumn && FHeaderPressed);
    // The maximum is kept because the section visited last need not be the rightmost one when
    // items are taken by index.
    Right = IntMax(Right, R.Right);
  }
  // With no columns no section has loaded the part, so it is loaded here before the rest is drawn.
  LoadHeaderPart();
  DrawHeaderRest(&C, Rect(Right, 0, Client.Right + 1, Client.Bottom));
  // The canvas lets go of the context before EndPaint releases it. A context given by the caller
  // stays the caller's and gets no EndPaint.
  C.SetHandle(nullptr);
  if (GivenDC == nullptr) EndPaint(FHeaderWindow, &PS);
}
