// The skinned form on an MDI frame and its children: a child's states stay inside the frame's
// client area, a maximized child hands its caption and buttons to the frame, the frame's client
// window is painted from the skin, and the frame's window menu and tabs bar follow the children.
#include "platform/classes/Application.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/Colors.h"
#include "platform/user/User.h"
#include "platform/user/WindowPaint.h"
#include "platform/user/WndProc.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsRibbon.h"
#include "skin/form/bsSkinMDITabs.h"
#include "skin/form/bsSkinMenus.h"

namespace {

constexpr UINT WM_MDICHILDSIZE = 1230;
constexpr UINT WM_MDICHILDMAXIMIZED = 1231;
constexpr UINT WM_MDICHILDRESTORED = 1232;
const std::string ChildItemSuffix = "_BSFCHILDITEM";

TCustomForm* MainForm() {
  return Application != nullptr ? Application->GetMainForm() : nullptr;
}

// The main form's component, unless the main form is going.
TbsSkinForm* MainSkinForm() {
  TCustomForm* Main = MainForm();
  if (Main == nullptr || Main->GetComponentState().Contains(csDestroying)) return nullptr;
  return FindSkinForm(Main);
}

bool SkinMaximized(TCustomForm* Form) {
  TbsSkinForm* S = FindSkinForm(Form);
  return S != nullptr && S->GetWindowState() == wsMaximized;
}

// The child's name when Name is one of the window-menu items, else "".
std::string ChildNameOfItem(const std::string& Name) {
  const auto At = Name.find(ChildItemSuffix);
  if (At == std::string::npos) return "";
  return Name.substr(0, At) + Name.substr(At + ChildItemSuffix.size());
}

TbsRibbon* FindRibbon(TCustomForm* Form) {
  for (Integer I = 0; I < Form->GetComponentCount(); ++I)
    if (auto* R = dynamic_cast<TbsRibbon*>(Form->GetComponent(I))) return R;
  return nullptr;
}

}  // namespace

// ---- Finding the children -------------------------------------------------------------------

TbsSkinForm* FindActiveMDIChildSkinForm() {
  TCustomForm* Main = MainForm();
  if (Main == nullptr) return nullptr;
  TForm* Child = Main->GetActiveMDIChild();
  return Child != nullptr ? FindSkinForm(Child) : nullptr;
}

TbsSkinForm* FindMaximizedMDIChildSkinForm() {
  TCustomForm* Main = MainForm();
  if (Main == nullptr) return nullptr;
  for (Integer I = 0; I < Main->GetMDIChildCount(); ++I) {
    TbsSkinForm* S = FindSkinForm(Main->GetMDIChildren(I));
    if (S != nullptr && S->GetWindowState() == wsMaximized) return S;
  }
  return nullptr;
}

TRect GetMDIClientArea() {
  TCustomForm* Main = MainForm();
  if (Main == nullptr) return TRect();
  TRect R = Rect(0, 0, Main->GetClientWidth(), Main->GetClientHeight());
  bool AnyLeft = false, AnyTop = false, AnyRight = false, AnyBottom = false;
  for (Integer I = 0; I < Main->GetControlCount(); ++I) {
    TControl* C = Main->GetControl(I);
    if (!C->GetVisible()) continue;
    switch (C->GetAlign()) {
      case alLeft:
        R.Left = AnyLeft ? std::max(R.Left, C->GetLeft() + C->GetWidth()) : C->GetLeft() + C->GetWidth();
        AnyLeft = true;
        break;
      case alTop:
        R.Top = AnyTop ? std::max(R.Top, C->GetTop() + C->GetHeight()) : C->GetTop() + C->GetHeight();
        AnyTop = true;
        break;
      case alRight:
        R.Right = AnyRight ? std::min(R.Right, C->GetLeft()) : C->GetLeft();
        AnyRight = true;
        break;
      case alBottom:
        R.Bottom = AnyBottom ? std::min(R.Bottom, C->GetTop()) : C->GetTop();
        AnyBottom = true;
        break;
      default:
        break;
    }
  }
  return R;
}

bool TbsSkinForm::IsMaximizedMDIChild() const {
  return FForm->GetFormStyle() == fsMDIChild && FWindowState == wsMaximized;
}

TForm* TbsSkinForm::GetMaximizedMDIChild() {
  TCustomForm* Main = MainForm();
  if (Main == nullptr) return nullptr;
  TForm* Active = Main->GetActiveMDIChild();
  if (Active != nullptr && SkinMaximized(Active)) return Active;
  for (Integer I = 0; I < Main->GetMDIChildCount(); ++I)
    if (SkinMaximized(Main->GetMDIChildren(I))) return Main->GetMDIChildren(I);
  return nullptr;
}

std::string TbsSkinForm::GetMergedCaption() {
  std::string Caption = FForm->GetCaption();
  if (FForm->GetFormStyle() != fsMDIForm || !FMDIChildMaximized) return Caption;
  if (TForm* Child = GetMaximizedMDIChild()) Caption += " - [" + Child->GetCaption() + "]";
  return Caption;
}

void TbsSkinForm::SetMDITabsBar(TbsSkinMDITabsBar* Value) {
  if (FMDITabsBar != nullptr) FMDITabsBar->RemoveFreeNotification(this);
  FMDITabsBar = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsSkinForm::NotifyMDIChildrenSkin() {
  for (Integer I = 0; I < FForm->GetMDIChildCount(); ++I) {
    TForm* Child = FForm->GetMDIChildren(I);
    if (Child->HandleAllocated()) SendMessage(Child->GetHandle(), WM_MDICHILDSIZE, 0, 0);
  }
  ArrangeMinimizedChildren();
}

void TbsSkinForm::ArrangeMinimizedChildren() {
  for (Integer I = 0; I < FForm->GetMDIChildCount(); ++I) {
    TForm* Child = FForm->GetMDIChildren(I);
    TbsSkinForm* S = FindSkinForm(Child);
    if (S == nullptr || S->GetWindowState() != wsMinimized) continue;
    const TPoint P = S->GetMinimizedPos();
    Child->SetBounds(P.X, P.Y, Child->GetWidth(), Child->GetHeight());
  }
}

// ---- Messages -------------------------------------------------------------------------------

void TbsSkinForm::MDIChildNotify(UINT Msg) {
  if (Msg == WM_MDICHILDSIZE && FSkinWindowState == 2) {
    const TRect A = GetMDIClientArea();
    FForm->SetBounds(0, 0, A.Width(), A.Height());
  }
}

void TbsSkinForm::MDIFrameNotify(UINT Msg) {
  TbsRibbon* Ribbon = FindRibbon(FForm);
  if (Msg == WM_MDICHILDMAXIMIZED) {
    FMDIChildMaximized = true;
    RepaintFrame();
    if (FMainMenuBar != nullptr) FMainMenuBar->ShowMDIButtons();
    if (Ribbon != nullptr) Ribbon->ShowMDIButtons();
  } else if (Msg == WM_MDICHILDRESTORED) {
    if (GetMaximizedMDIChild() == nullptr) FMDIChildMaximized = false;
    RepaintFrame();
    if (FMainMenuBar != nullptr) FMainMenuBar->UpdateMDIButtons();
    if (Ribbon != nullptr) Ribbon->HideMDIButtons();
  }
}

bool TbsSkinForm::MDIAnswerAlone(TMessage& Message) {
  const TFormStyle Style = FForm->GetFormStyle();
  const bool Child = Style == fsMDIChild;
  if (!Child && Style != fsMDIForm) return false;
  const bool MaxChild = IsMaximizedMDIChild();
  switch (Message.Msg) {
    case WM_MDICHILDSIZE:
    case WM_MDICHILDMAXIMIZED:
    case WM_MDICHILDRESTORED:
      if (Child)
        MDIChildNotify(Message.Msg);
      else
        MDIFrameNotify(Message.Msg);
      return false;
    case WM_DESTROY:
      if (Child) {
        FSkinWindowState = 0;
        FWindowState = wsNormal;
        // Not to a frame that is going itself.
        if (MainSkinForm() != nullptr && MainForm()->HandleAllocated())
          SendMessage(MainForm()->GetHandle(), WM_MDICHILDRESTORED, 0, 0);
        UpdateMenuBarMDIButtons();
        UpdateMDITabs();
      }
      return false;
    case WM_ACTIVATE:
      if (!FSkinnable) return false;
      if (FOldWindowProc) FOldWindowProc(Message);
      RepaintFrame();
      if (MaxChild) {
        SetCaptionActive(false);
      } else {
        ResetObjectStates();
        SetCaptionActive(true);
      }
      if (!Child) UpdateMenuBarMDIButtons();
      return true;
    case WM_SETTEXT:
      if (!Child || !FSkinnable) return false;
      if (FOldWindowProc) FOldWindowProc(Message);
      if (!NoBorder() && !MaxChild) RepaintFrame();
      UpdateMDIChildItemCaption();
      RepaintMDITab();
      // The frame's caption carries a maximized child's caption.
      if (MaxChild && MainForm() != nullptr && MainForm()->HandleAllocated())
        SendMessage(MainForm()->GetHandle(), WM_NCPAINT, 0, 0);
      return true;
    case WM_ERASEBKGND:
      // The client window covers the frame's client area, except for the snapshot of the
      // client-inactive panel.
      return !Child && !FCreatingInActivePanel;
    case WM_MOUSEACTIVATE:
      if (Child && FSkinnable && !FActive && MainForm() != nullptr &&
          MainForm()->GetActiveMDIChild() == FForm) {
        FActive = true;
        SetCaptionActive(FSkinWindowState != 2);
      }
      return false;
    case WM_NCACTIVATE:
      if (!Child || !FSkinnable) return false;
      FLayerDragging = false;
      CloseMenuChain();
      FActive = Message.WParam != 0;
      if (!FActive) TestActive(-1, -1, false);
      if (FOldWindowProc) FOldWindowProc(Message);
      Repaint();
      if (MaxChild || NoBorder()) {
        SetCaptionActive(false);
      } else {
        RepaintFrame();
        SetCaptionActive(true);
      }
      if (MaxChild && MainForm() != nullptr && MainForm()->HandleAllocated())
        SendMessage(MainForm()->GetHandle(), WM_NCPAINT, 0, 0);
      if (FForm->GetVisible() && ClientInActiveEffect) {
        if (FActive)
          HideClientInActivePanel();
        else
          ShowClientInActivePanel();
      }
      UpdateMenuBarMDIButtons();
      UpdateMDITabs();
      CheckActiveMDIChildItem();
      return true;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
    case 0xB1C9:
      // A maximized child has no frame of its own.
      return MaxChild && FSkinnable;
    case WM_NCHITTEST:
      if (!MaxChild || !FSkinnable) return false;
      if (FOldWindowProc) FOldWindowProc(Message);
      return true;
    case WM_AFTERCHANGESKINDATA:
      if (!Child && Message.LParam == SkinMessageParam && FSD != nullptr &&
          reinterpret_cast<TbsSkinData*>(Message.WParam) == FSD)
        NotifyMDIChildrenSkin();
      return false;
    default:
      return false;
  }
}

// ---- The frame's client window --------------------------------------------------------------

TbsSkinForm::TMDIClientHook::~TMDIClientHook() {
  if (Wnd != nullptr && IsWindow(Wnd) &&
      reinterpret_cast<WNDPROC>(GetWindowLongPtr(Wnd, GWLP_WNDPROC)) == Instance)
    SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldProc));
  if (Instance != nullptr) FreeObjectInstance(Instance);
}

void TbsSkinForm::HookMDIClient() {
  const HWND Client = FForm->GetFormStyle() == fsMDIForm ? FForm->GetClientHandle() : nullptr;
  if (Client == nullptr || Client == FMDIClient.Wnd) return;
  if (FMDIClient.Instance == nullptr)
    FMDIClient.Instance =
        MakeObjectInstance(TDelegate<void(TMessage&)>(this, &TbsSkinForm::MDIClientWindowProc));
  FMDIClient.OldProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Client, GWLP_WNDPROC));
  FMDIClient.Wnd = Client;
  SetWindowLongPtr(Client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FMDIClient.Instance));
  // The client drops its own border at the next size calculation.
  SetWindowPos(Client, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  NudgeWidth();
}

bool TbsSkinForm::MDIClientBackgroundSized() const {
  if (!FLogoBitMap->Empty()) return true;
  if (!FSkinApplied || !SkinReady()) return false;
  return (FSD->StretchEffect && FSD->MDIBGPictureIndex == -1) ||
         (FSD->MDIBGStretchEffect && FSD->MDIBGPictureIndex != -1);
}

void TbsSkinForm::MDIClientWindowProc(TMessage& Message) {
  const HWND Client = FMDIClient.Wnd;
  auto PassOn = [&]() {
    Message.Result = CallWindowProc(FMDIClient.OldProc, Client, Message.Msg, Message.WParam, Message.LParam);
  };
  switch (Message.Msg) {
    case WM_SIZE:
      PassOn();
      NotifyMDIChildrenSkin();
      if (MDIClientBackgroundSized()) {
        const TRect R = Rect(0, 0, FForm->GetClientWidth(), FForm->GetClientHeight());
        InvalidateRect(Client, &R, TRUE);
      }
      break;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
      Message.Result = 0;
      break;
    case WM_NCACTIVATE:
      Message.Result = 1;
      break;
    case WM_ERASEBKGND: {
      const HDC DC = reinterpret_cast<HDC>(Message.WParam);
      if (!SkinReady())
        EraseDefaultMDIBackground(DC);
      else if (FSD->MDIBGPictureIndex != -1)
        PaintMDIBGPicture(DC);
      else if (FSD->BGPictureIndex == -1)
        PaintClientPiece(DC);
      else
        PaintBGPicture(DC);
      Message.Result = 1;
      break;
    }
    default:
      PassOn();
      break;
  }
}

void TbsSkinForm::EraseDefaultMDIBackground(HDC DC) {
  if (DC == nullptr) return;
  {
    TCanvas C;
    TCanvasOnDC On(&C, DC);
    C.GetBrush()->SetStyle(bsSolid);
    C.GetBrush()->SetColor(clAppWorkSpace);
    C.FillRect(Rect(0, 0, FForm->GetClientWidth(), FForm->GetClientHeight()));
  }
  FinishBackground(DC);
}

void TbsSkinForm::PaintMDIBGPicture(HDC DC) {
  if (DC == nullptr || !SkinReady()) return;
  const Integer I = FSD->MDIBGPictureIndex;
  if (I < 0 || I >= static_cast<Integer>(FSD->ActivePictures.size())) return;
  PaintBackground(DC, FSD->ActivePictures[static_cast<std::size_t>(I)].get(), FSD->MDIBGStretchEffect,
                  FSD->MDIBGStretchType);
  FinishBackground(DC);
}

// ---- Window menu ----------------------------------------------------------------------------

void TbsSkinForm::AddMDIChildItem() {
  TbsSkinForm* Main = MainSkinForm();
  if (Main == nullptr || MainForm()->GetWindowMenu() == nullptr) return;
  auto* Item = new TMenuItem(this);
  Item->SetName(FForm->GetName() + ChildItemSuffix);
  Item->SetCaption(FForm->GetCaption());
  Item->OnClick = TNotifyEvent(Main, &TbsSkinForm::MDIChildItemClick);
  MainForm()->GetWindowMenu()->Add(Item);
}

void TbsSkinForm::RemoveMDIChildItem() {
  if (MainSkinForm() == nullptr) return;
  TMenuItem* Menu = MainForm()->GetWindowMenu();
  if (Menu == nullptr) return;
  for (Integer I = 0; I < Menu->GetCount(); ++I) {
    TMenuItem* Item = Menu->GetItem(I);
    if (Item->GetName().find(ChildItemSuffix) != std::string::npos &&
        ChildNameOfItem(Item->GetName()) == FForm->GetName()) {
      delete Item;
      break;
    }
  }
  if (MainForm()->GetMDIChildCount() != 0) return;
  for (Integer I = 0; I < Menu->GetCount(); ++I)
    if (Menu->GetItem(I)->GetName().find(ChildItemSuffix) != std::string::npos) {
      delete Menu->GetItem(I);
      break;
    }
}

void TbsSkinForm::UpdateMDIChildItemCaption() {
  if (MainSkinForm() == nullptr) return;
  TMenuItem* Menu = MainForm()->GetWindowMenu();
  if (Menu == nullptr) return;
  for (Integer I = 0; I < Menu->GetCount(); ++I)
    if (Menu->GetItem(I)->GetName() == FForm->GetName() + ChildItemSuffix)
      Menu->GetItem(I)->SetCaption(FForm->GetCaption());
}

void TbsSkinForm::CheckActiveMDIChildItem() {
  if (MainSkinForm() == nullptr) return;
  TMenuItem* Menu = MainForm()->GetWindowMenu();
  if (Menu == nullptr) return;
  TForm* Active = MainForm()->GetActiveMDIChild();
  for (Integer I = 0; I < Menu->GetCount(); ++I) {
    TMenuItem* Item = Menu->GetItem(I);
    if (Item->GetName().find(ChildItemSuffix) == std::string::npos) continue;
    Item->SetChecked(Active != nullptr && ChildNameOfItem(Item->GetName()) == Active->GetName());
  }
}

void TbsSkinForm::MDIChildItemClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  TCustomForm* Main = MainForm();
  if (Item == nullptr || Main == nullptr) return;
  const std::string Name = ChildNameOfItem(Item->GetName());
  for (Integer I = 0; I < Main->GetMDIChildCount(); ++I) {
    TForm* Child = Main->GetMDIChildren(I);
    if (Child->GetName() != Name) continue;
    TbsSkinForm* S = FindSkinForm(Child);
    if (S != nullptr && S->GetWindowState() == wsMinimized) S->SetWindowState(wsNormal);
    Child->Show();
    return;
  }
}

// ---- Tabs bar and menu bar ------------------------------------------------------------------

void TbsSkinForm::AddMDITab() {
  TbsSkinForm* Main = MainSkinForm();
  if (Main == nullptr || Main->FMDITabsBar == nullptr) return;
  bool Accept = true;
  if (OnAcceptToMDITabsBar) OnAcceptToMDITabsBar(Accept);
  if (Accept) Main->FMDITabsBar->AddTab(FForm);
}

void TbsSkinForm::RemoveMDITab() {
  TbsSkinForm* Main = MainSkinForm();
  if (Main != nullptr && Main->FMDITabsBar != nullptr) Main->FMDITabsBar->RemoveTab(FForm);
}

void TbsSkinForm::RepaintMDITab() {
  TbsSkinForm* Main = MainSkinForm();
  if (Main == nullptr || Main->FMDITabsBar == nullptr) return;
  TbsSkinMDITabsBar* Bar = Main->FMDITabsBar;
  for (Integer I = 0; I < Bar->GetTabCount(); ++I)
    if (Bar->GetTab(I)->Child == FForm) Bar->DrawTab(Bar->GetTab(I), Bar->GetCanvas());
}

void TbsSkinForm::UpdateMDITabs() {
  TbsSkinForm* Main = MainSkinForm();
  if (Main != nullptr && Main->FMDITabsBar != nullptr) Main->FMDITabsBar->UpdateActiveTab();
}

void TbsSkinForm::UpdateMenuBarMDIButtons() {
  TbsSkinForm* Main = MainSkinForm();
  if (Main == nullptr || Main->FMainMenuBar == nullptr) return;
  TbsSkinMainMenuBar* Bar = Main->FMainMenuBar;
  if (Bar->GetChildMenu() != nullptr || Bar->GetChildMenuShown()) Bar->RefreshItems();
}
