// The main menu bar on an MDI frame: the active child's menu merged into the bar, and the
// minimize, restore, close and system-menu buttons of a maximized child.
#include <algorithm>

#include "platform/classes/Application.h"
#include "platform/classes/Bitmap.h"
#include "skin/data/bsSkinDataBarParts.h"
#include "skin/data/bsUtils.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinMenuDraw.h"
#include "skin/form/bsSkinMenus.h"

namespace {

// Gives null when the bar's form is not an MDI frame, has no maximized child, or FindSkinForm
// finds nothing for that child. DblClick and ExecuteCommand take null to mean there is nothing to
// act on.
TbsSkinForm* MaximizedChildSkinForm(TbsSkinForm* BarForm) {
  if (BarForm == nullptr || BarForm->GetForm()->GetFormStyle() != fsMDIForm) return nullptr;
  TForm* Child = BarForm->GetMaximizedMDIChild();
  return Child != nullptr ? FindSkinForm(Child) : nullptr;
}

}  // namespace

// ---- The buttons ----------------------------------------------------------------------------

TbsSkinMainMenuBarButton::TbsSkinMainMenuBarButton(TbsSkinMainMenuBar* AParent,
                                                   TbsDataSkinMainMenuBarButton* AData, Byte Role)
    : TbsMenuBarObject(AParent, AData), SkinSupport(AData != nullptr), Command(Role) {
  // Without a skin record the button keeps the command of its role, and SkinSupport stays false,
  // which sends Draw to DrawDefault.
  if (AData == nullptr) return;
  Command = AData->Command;
  DownRect = AData->DownRect;
}

void TbsSkinMainMenuBarButton::MouseEnter() {
  MouseIn = true;
  if (Down && Command == cmSysMenu) return;  // its menu is open: the look stays
  // Active doubles as the test in MouseUp: a press released after the pointer has left runs no
  // command.
  Active = true;
  if (Down && CanMorph())
    Parent->RedrawObject(this);
  else
    Changed();
}

void TbsSkinMainMenuBarButton::MouseLeave() {
  MouseIn = false;
  if (Down && Command == cmSysMenu) return;
  Active = false;
  if (Down && CanMorph())
    Parent->RedrawObject(this);
  else
    Changed();
}

void TbsSkinMainMenuBarButton::MouseDown(Integer, Integer, TMouseButton Button) {
  // For the system menu button, Down lasts as long as its menu is open, so a second press does not
  // open the menu again.
  if (Button != mbLeft || !Enabled || Down) return;
  Down = true;
  // The value 1 lies outside the range DrawSkin blends in, so a held button is painted from one
  // whole picture and not from a half-finished morph.
  if (CanMorph() && !IsEmptyRect(DownRect)) MorphKf = 1;
  Parent->RedrawObject(this);
  // The system menu drops on the press; the other three buttons wait for the release in MouseUp.
  if (Command == cmSysMenu) ExecuteCommand();
}

void TbsSkinMainMenuBarButton::MouseUp(Integer, Integer, TMouseButton Button) {
  if (Button != mbLeft || !Enabled) return;
  // The system menu button is left down here. ReleaseSysMenuButton lifts it.
  if (Command != cmSysMenu) {
    Down = false;
    Parent->RedrawObject(this);
    if (CanMorph()) Changed();
  }
  // This stays the last step: UpdateMDIButtons frees the buttons once no child is maximized, so no
  // member should be touched after the command has run.
  if (Active && Command != cmSysMenu) ExecuteCommand();
}

// A double click on the system menu button closes the child. Its first press has already opened
// the menu, so the menus are closed before the child is.
void TbsSkinMainMenuBarButton::DblClick() {
  if (Command != cmSysMenu) return;
  TbsSkinForm* Form = Parent->GetSkinForm();
  TbsSkinForm* Child = MaximizedChildSkinForm(Form);
  if (Child == nullptr) return;
  if (Form->GetSkinMenu() != nullptr) Form->GetSkinMenu()->CloseMenus();
  Form->CloseSkinMenus();
  Child->GetForm()->Close();
}

void TbsSkinMainMenuBarButton::ExecuteCommand() {
  TbsSkinForm* Form = Parent->GetSkinForm();
  // The child is looked up at the moment of the command and not stored in the button, so a change
  // of the maximized child between press and release is taken into account.
  TbsSkinForm* Child = MaximizedChildSkinForm(Form);
  if (Child == nullptr) return;
  switch (Command) {
    case cmClose:
      Child->GetForm()->Close();
      break;
    case cmMaximize:
      // The child is maximized: this button restores it.
      Child->SetWindowState(wsNormal);
      break;
    case cmMinimize:
      Child->SetWindowState(wsMinimized);
      break;
    case cmSysMenu: {
      Parent->Repaint();
      Form->SkinMenuOpened();
      // The popup wants screen coordinates. A 20 by 18 button whose corner is at (200, 50) on the
      // screen gives the rectangle (200, 50, 220, 68).
      const TPoint TL = Parent->ClientToScreen(ObjectRect.TopLeft());
      const TRect R = Rect(TL.X, TL.Y, TL.X + ObjectRect.Width(), TL.Y + ObjectRect.Height());
      // Skin data set for the menus wins over the skin of the form itself.
      TbsSkinData* Skin =
          Form->GetMenusSkinData() != nullptr ? Form->GetMenusSkinData() : Form->GetSkinData();
      // The bar is passed as the dropping control, so it is the one that receives WM_CLOSESKINMENU
      // when the chain closes. The items come from the child, while the menu object belongs to the
      // frame.
      Form->GetSkinMenu()->Popup(Parent, Skin, Parent->GetPopupToUp(), Child->GetSystemMenuItems(), R, 0);
      break;
    }
    default:
      break;
  }
}

void TbsSkinMainMenuBarButton::Draw(TCanvas* Cnvs) {
  if (SkinSupport && Picture != nullptr)
    DrawSkin(Cnvs);
  else
    DrawDefault(Cnvs);
}

void TbsSkinMainMenuBarButton::DrawDefault(TCanvas* Cnvs) {
  const Integer W = ObjectRect.Width(), H = ObjectRect.Height();
  if (W <= 0 || H <= 0) return;
  // The button is composed off screen and copied to the bar in one step, which avoids flicker
  // between the fills and the glyph.
  TBitmap B;
  B.SetWidth(W);
  B.SetHeight(H);
  TCanvas* C = B.GetCanvas();
  const bool PressedIn = Down && MouseIn;
  C->GetBrush()->SetStyle(bsSolid);
  if (PressedIn || MouseIn) {
    C->GetBrush()->SetColor(bsHotFrameColor);
    C->FillRect(Rect(0, 0, W, H));
    C->GetBrush()->SetColor(PressedIn ? bsDownFaceColor : bsHotFaceColor);
    // The inner fill is one pixel smaller on each side, so the frame color remains as a border.
    C->FillRect(Rect(1, 1, W - 1, H - 1));
  } else {
    C->GetBrush()->SetColor(clBtnFace);
    C->FillRect(Rect(0, 0, W, H));
  }
  // Centers the glyph. A 20 by 18 button puts it at (5, 5), and the pressed look shifts it to (6,
  // 6).
  Integer X = W / 2 - 5, Y = H / 2 - 4;
  if (PressedIn) {
    ++X;
    ++Y;
  }
  const TColor Color = Enabled ? clBtnText : clBtnShadow;
  switch (Command) {
    case cmClose:
      DrawCloseGlyph(C, X, Y, Color);
      break;
    // The bar shows these buttons for a maximized child, so the maximize command carries the
    // restore glyph.
    case cmMaximize:
      DrawRestoreGlyph(C, X, Y, Color);
      break;
    case cmMinimize:
      DrawMinimizeGlyph(C, X, Y, Color);
      break;
    default:
      DrawSysMenuGlyph(C, X, Y, Color);
      break;
  }
  Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, &B);
}

void TbsSkinMainMenuBarButton::DrawSkin(TCanvas* Cnvs) {
  const Integer W = ObjectRect.Width(), H = ObjectRect.Height();
  if (W <= 0 || H <= 0) return;
  // Copies one rectangle of the skin picture into a bitmap of the button's size, so the normal,
  // hot and pressed pictures all cover the same area.
  auto Piece = [&](TBitmap* B, const TRect& Source) {
    B->SetWidth(W);
    B->SetHeight(H);
    B->GetCanvas()->CopyRect(Rect(0, 0, W, H), Picture->GetCanvas(), Source);
  };
  TBitmap B;
  // The pressed picture needs the pointer over the button. Dragging off while holding the button
  // falls through to the branches below.
  if (Down && MouseIn && !IsEmptyRect(DownRect)) {
    Piece(&B, DownRect);
  } else if (CanMorph() && MorphKf > 0 && MorphKf < 1) {
    TBitmap Normal, Hot;
    Piece(&Normal, SkinRect);
    Piece(&Hot, ActiveSkinRect);
    DrawMorph(&Normal, &Hot, MorphKind, MorphKf, Cnvs, ObjectRect.Left, ObjectRect.Top);
    return;
  } else {
    // A skin without a hot picture keeps the normal one under the pointer.
    Piece(&B, Active && !IsEmptyRect(ActiveSkinRect) ? ActiveSkinRect : SkinRect);
  }
  Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, &B);
}

// ---- The bar's MDI share --------------------------------------------------------------------

TMainMenu* TbsSkinMainMenuBar::GetChildMenu() {
  if (FSkinForm == nullptr || FSkinForm->GetForm()->GetFormStyle() != fsMDIForm) return nullptr;
  TCustomForm* Main = Application != nullptr ? Application->GetMainForm() : nullptr;
  TForm* Child = Main != nullptr ? Main->GetActiveMDIChild() : nullptr;
  if (Child == nullptr) return nullptr;
  // The first TMainMenu in the child's component order wins. The child only has to be active, not
  // maximized.
  for (Integer I = 0; I < Child->GetComponentCount(); ++I)
    if (auto* Menu = dynamic_cast<TMainMenu*>(Child->GetComponent(I))) return Menu;
  return nullptr;
}

// Builds the bar's item list by GroupIndex: a group the child uses replaces the frame's items of
// that group. With frame groups 0, 0, 9 and child groups 0, 5, both frame items of group 0 drop
// out and the bar shows the child's 0 and 5, then the frame's 9.
std::vector<TMenuItem*> TbsSkinMainMenuBar::BarMenuItems(TMainMenu* ChildMenu) const {
  std::vector<TMenuItem*> List;
  if (FMainMenu == nullptr) return List;
  TMenuItem* Own = FMainMenu->GetItems();
  if (ChildMenu == nullptr) {
    for (Integer I = 0; I < Own->GetCount(); ++I)
      if (Own->GetItem(I)->GetVisible()) List.push_back(Own->GetItem(I));
    return List;
  }
  TMenuItem* Theirs = ChildMenu->GetItems();
  // Hidden child items count too, so an invisible item still displaces the frame's group.
  auto ChildUses = [Theirs](Byte Group) {
    for (Integer I = 0; I < Theirs->GetCount(); ++I)
      if (Theirs->GetItem(I)->GetGroupIndex() == Group) return true;
    return false;
  };
  for (Integer I = 0; I < Own->GetCount(); ++I)
    if (!ChildUses(Own->GetItem(I)->GetGroupIndex())) List.push_back(Own->GetItem(I));
  for (Integer I = 0; I < Theirs->GetCount(); ++I) List.push_back(Theirs->GetItem(I));
  // Equal groups keep their order: the frame's items before the child's, each in menu order.
  std::stable_sort(List.begin(), List.end(),
                   [](TMenuItem* A, TMenuItem* B) { return A->GetGroupIndex() < B->GetGroupIndex(); });
  // Visibility is applied only after the merge, because the hidden items had to take part in the
  // group test above.
  List.erase(std::remove_if(List.begin(), List.end(), [](TMenuItem* M) { return !M->GetVisible(); }),
             List.end());
  return List;
}

void TbsSkinMainMenuBar::ShowMDIButtons() {
  if (FMDIButtonsShown) return;
  FMDIButtonsShown = true;
  // The new buttons go in at the front of FObjects and shift the index of each object behind them,
  // so the remembered indexes no longer fit.
  FHotIndex = FOldHotIndex = FCaptureIndex = -1;
  CreateMDIButtons();
  EnableMDIButtons();
  Invalidate();
}

// Refreshes or removes the buttons but does not create them; that is left to ShowMDIButtons.
void TbsSkinMainMenuBar::UpdateMDIButtons() {
  if (FindMaximizedMDIChildSkinForm() != nullptr) {
    EnableMDIButtons();
    return;
  }
  if (!FMDIButtonsShown) return;
  FMDIButtonsShown = false;
  FreeMDIButtons();
  Invalidate();
}

void TbsSkinMainMenuBar::CreateMDIButtons() {
  // Part names come from the bar's skin record. Without one the fixed names are used, and
  // AddMDIButton still looks them up in the skin.
  auto* Part = dynamic_cast<TbsDataSkinMainMenuBar*>(FSkinSupport ? BoundPart() : nullptr);
  // Each goes to the front: the list starts system menu, close, maximize, minimize.
  AddMDIButton(Part != nullptr ? Part->MinButton : "MinButton", cmMinimize);
  AddMDIButton(Part != nullptr ? Part->MaxButton : "MaxButton", cmMaximize);
  AddMDIButton(Part != nullptr ? Part->CloseButton : "CloseButton", cmClose);
  AddMDIButton(Part != nullptr ? Part->SysMenuButton : "SysMenuButton", cmSysMenu);
}

// A name that is not found, or that belongs to another kind of part, leaves Record null, and the
// button is then drawn without the skin.
void TbsSkinMainMenuBar::AddMDIButton(const std::string& Name, Byte Command) {
  TbsDataSkinMainMenuBarButton* Record = nullptr;
  if (FSD != nullptr && !FSD->Empty)
    if (const Integer I = FSD->FindObjectPart(Name); I != -1)
      Record = dynamic_cast<TbsDataSkinMainMenuBarButton*>(FSD->SkinObjects[I].get());
  // A button the skin lacks keeps the command of its role.
  auto Button = std::make_unique<TbsSkinMainMenuBarButton>(this, Record, Command);
  Button->IDName = Name;
  // MDI buttons occupy the indexes from 0 to FMDIButtonCount - 1. FreeMDIButtons, EnableMDIButtons
  // and ReleaseSysMenuButton rely on that.
  FObjects.insert(FObjects.begin(), std::move(Button));
  ++FMDIButtonCount;
}

void TbsSkinMainMenuBar::FreeMDIButtons() {
  // The smaller of the two counts keeps the erase inside the list: with a count of 4 but only 2
  // objects left, 2 are erased.
  FObjects.erase(FObjects.begin(), FObjects.begin() + std::min<size_t>(FMDIButtonCount, FObjects.size()));
  FMDIButtonCount = 0;
  FHotIndex = FCaptureIndex = -1;
}

void TbsSkinMainMenuBar::EnableMDIButtons() {
  TbsSkinForm* Child = FindMaximizedMDIChildSkinForm();
  if (Child == nullptr) return;
  const TbsBorderIcons Icons = Child->GetBorderIcons();
  for (Integer I = 0; I < FMDIButtonCount && I < GetObjectCount(); ++I) {
    auto* B = dynamic_cast<TbsSkinMainMenuBarButton*>(FObjects[static_cast<size_t>(I)].get());
    if (B == nullptr) continue;
    // Close and restore stay enabled whatever the child's border icons are; only minimize and the
    // system menu follow them.
    B->Enabled = true;
    if (B->Command == cmMinimize && !Icons.Contains(TbsBorderIcon::biMinimize)) B->Enabled = false;
    if (B->Command == cmSysMenu && !Icons.Contains(TbsBorderIcon::biSystemMenu)) B->Enabled = false;
  }
}

void TbsSkinMainMenuBar::PlaceMDIButtons() {
  // The code below reads the indexes 0 to 3 with an unchecked cast, so it needs exactly the four
  // buttons CreateMDIButtons puts there, in that order.
  if (!FMDIButtonsShown || FMDIButtonCount != 4) return;
  auto Place = [this](TbsSkinMainMenuBarButton* B, Integer Left) {
    Integer W, H;
    if (B->SkinSupport) {
      W = B->SkinRect.Width();
      H = B->SkinRect.Height();
    } else {
      W = H = FItemsArea.Height();
    }
    const Integer Top = FItemsArea.Top + FItemsArea.Height() / 2 - H / 2;
    B->ObjectRect = Rect(Left, Top, Left + W, Top + H);
    return W;
  };
  auto Button = [this](Integer I) {
    return static_cast<TbsSkinMainMenuBarButton*>(FObjects[static_cast<size_t>(I)].get());
  };
  // System menu at the left; close, maximize, minimize from the right.
  FItemsArea.Left += Place(Button(0), FItemsArea.Left) + 2;
  // Each button takes its width and a gap of 2 from the items area. With an unskinned area from 0
  // to 400 and a height of 20, the system menu takes 0 to 20, close 380 to 400, restore 358 to 378
  // and minimize 336 to 356, leaving 22 to 334 for the items. The area must be set afresh before
  // each call, or it shrinks again.
  for (Integer I = 1; I <= 3; ++I) {
    TbsSkinMainMenuBarButton* B = Button(I);
    const Integer W = B->SkinSupport ? B->SkinRect.Width() : FItemsArea.Height();
    Place(B, FItemsArea.Right - W);
    FItemsArea.Right -= W + 2;
  }
}

// Lifts the system menu button that MouseUp leaves down.
void TbsSkinMainMenuBar::ReleaseSysMenuButton() {
  for (Integer I = 0; I < FMDIButtonCount && I < GetObjectCount(); ++I) {
    auto* B = dynamic_cast<TbsSkinMainMenuBarButton*>(FObjects[static_cast<size_t>(I)].get());
    if (B == nullptr || B->Command != cmSysMenu || !B->Down) continue;
    B->Down = false;
    // MouseLeave returns early while the menu is open, so if the pointer has moved off meanwhile,
    // the hot state is cleared here.
    if (FHotIndex != I) {
      B->Active = false;
      B->MouseIn = false;
    }
    B->Changed();
  }
}
