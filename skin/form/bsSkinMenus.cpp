/*
 * Runs the behaviour of a skinned menu bar: hover, presses, keyboard selection, morphing and frame
 * animation. The bar builds one item object per top-level menu entry it shows, and TrackHover
 * turns cursor positions from mouse messages and timer ticks into MouseEnter and MouseLeave calls
 * on those objects. The objects keep Active and Down flags, and Changed then redraws them or
 * starts a timer that does so step by step. The form's keyboard calls set the same flags, so both
 * input paths share one state. Rebuilding the list destroys the objects and resets the stored
 * indexes, so neither pointers nor indexes may be kept across it.
 */
#include "skin/form/bsSkinMenus.h"

#include "platform/classes/Bitmap.h"
#include "platform/classes/Timer.h"
#include "platform/user/User.h"
#include "skin/data/bsSkinDataBarParts.h"
#include "skin/data/bsUtils.h"
#include "skin/form/SkinForm.h"

// ---- TbsSkinMainMenu ------------------------------------------------------------------------

void TbsSkinMainMenu::SetSkinData(TbsSkinData* Value) {
  // The notification request makes Notification run when the skin data is destroyed, which clears
  // FSD before it can dangle.
  FSD = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsSkinMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMainMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSD) FSD = nullptr;
}

// ---- TbsMenuBarObject -----------------------------------------------------------------------

TbsMenuBarObject::TbsMenuBarObject(TbsSkinMainMenuBar* AParent, TbsDataSkinObject* AData) : Parent(AParent) {
  // Without a skin record the rectangles stay empty and Morphing stays false, so CanMorph answers
  // false and changes are drawn at once.
  if (AData == nullptr) return;
  IDName = AData->IDName;
  SkinRect = AData->SkinRect;
  ActiveSkinRect = AData->ActiveSkinRect;
  DownRect = AData->ActiveSkinRect;
  Morphing = AData->Morphing;
  MorphKind = AData->MorphKind;
  ObjectRect = AData->SkinRect;
  Picture = SkinPictureAt(AParent->GetSkinData(), AData->ActivePictureIndex);
}

// Morphing needs a hot picture to blend toward, a loaded skin and the skin's effects switched on.
// Since this is asked anew at each change, switching effects off takes hold without a rebuild.
bool TbsMenuBarObject::CanMorph() const {
  TbsSkinData* SD = Parent->GetSkinData();
  return Morphing && !IsEmptyRect(ActiveSkinRect) && SD != nullptr && !SD->Empty &&
         SD->GetEnableSkinEffects();
}

// A pressed object with a down picture stands still. Otherwise a hot object steps until MorphKf is
// 1 and a normal one until it is 0.
bool TbsMenuBarObject::NeedsMorphStep() const {
  if (Down && !IsEmptyRect(DownRect)) return false;
  return (Active && MorphKf < 1) || (!Active && MorphKf > 0);
}

void TbsMenuBarObject::MorphStep() {
  MorphKf += Active ? 0.2 : -0.2;
  // The clamps land MorphKf exactly on 1 or 0 despite rounding in the 0.2 steps, so NeedsMorphStep
  // turns false and the timer can stop. From 0 to 1 takes five ticks.
  if (MorphKf > 1) MorphKf = 1;
  if (MorphKf < 0) MorphKf = 0;
  Parent->RedrawObject(this);
}

// A morphing object is not drawn here: the timer's ticks draw it, and the timer stops itself once
// no object has a step left.
void TbsMenuBarObject::Changed() {
  if (CanMorph())
    Parent->GetMorphTimer()->SetEnabled(true);
  else
    Parent->RedrawObject(this);
}

void TbsMenuBarObject::MouseEnter() {
  MouseIn = true;
  Active = true;
  Changed();
}

void TbsMenuBarObject::MouseLeave() {
  MouseIn = false;
  Active = false;
  Changed();
}

// ---- TbsSkinMainMenuBarItem: behaviour ------------------------------------------------------

TbsSkinMainMenuBarItem::TbsSkinMainMenuBarItem(TbsSkinMainMenuBar* AParent, TbsDataSkinMainMenuBarItem* AData,
                                               TMenuItem* AMenuItem)
    : TbsMenuBarObject(AParent, AData), SkinSupport(AData != nullptr), MenuItem(AMenuItem), Data(AData) {
  IDName = AMenuItem->GetName();
  // The enabled state is copied when the item is built, so a later change in the menu item does
  // not reach this copy by itself.
  Enabled = AMenuItem->GetEnabled();
  SavedEnabled = Enabled;
  if (AData == nullptr) return;
  DownRect = AData->DownRect;
  // The pressed look falls back from the down picture to the hot one and then to the normal one.
  // With only SkinRect filled in, a pressed item is drawn from SkinRect.
  if (IsEmptyRect(DownRect)) DownRect = IsEmptyRect(ActiveSkinRect) ? SkinRect : ActiveSkinRect;
  // An item without a hot picture has nothing to morph toward.
  if (IsEmptyRect(ActiveSkinRect)) Morphing = false;
}

bool TbsSkinMainMenuBarItem::IsAnimated() const {
  TbsSkinData* SD = Parent->GetSkinData();
  return Data != nullptr && !IsEmptyRect(Data->AnimateSkinRect) && SD != nullptr && !SD->Empty &&
         SD->GetEnableSkinEffects();
}

// Frame animation takes precedence over morphing. The items share one timer, so its interval is
// the one set by the item that changed last; an interval of 0 in the skin becomes 25.
void TbsSkinMainMenuBarItem::Changed() {
  if (IsAnimated()) {
    TTimer* T = Parent->GetAnimateTimer();
    const Cardinal Interval = Data->AnimateInterval > 0 ? Data->AnimateInterval : 25;
    if (T->GetInterval() != Interval) T->SetInterval(Interval);
    T->SetEnabled(true);
    return;
  }
  TbsMenuBarObject::Changed();
}

// An item with a submenu goes down and pops it up, while one without runs its command on the press
// itself. Keyboard operations come through here too, with 0, 0 as position, so the coordinates
// must stay unused.
void TbsSkinMainMenuBarItem::MouseDown(Integer, Integer, TMouseButton Button) {
  TbsSkinForm* Form = Parent->GetSkinForm();
  if (Button != mbLeft || !Enabled || Form == nullptr) return;
  if (HasSubItems()) {
    // Tracking goes on before the popup so that TrackHover keeps this item hot while the cursor is
    // over an empty part of the bar.
    Parent->SetTracking(true);
    SetDown(true);
    return;
  }
  // Menu mode ends before the command runs, so that a handler which opens a window does not start
  // with the bar still in that mode.
  if (Form->GetMenuBarMode()) Form->LeaveMenuBarMode();
  if (CanMorph())
    Changed();
  else
    Parent->RedrawObject(this);
  // An item inside a menu is run through that menu by its command number; one without a parent
  // menu is clicked directly.
  if (TMenu* Menu = MenuItem->GetParentMenu(); Menu != nullptr)
    Menu->DispatchCommand(static_cast<Word>(MenuItem->GetCommand()));
  else
    MenuItem->Click();
}

void TbsSkinMainMenuBarItem::SetDown(bool Value) {
  if (Value) {
    Down = true;
    // The full hot value is set at once, as no fade-in should run beside the opening submenu.
    MorphKf = 1;
    Parent->RedrawObject(this);
    TbsSkinForm* Form = Parent->GetSkinForm();
    // The event marks the start of menu mode. It has to come before PopupItemMenu, which sets the
    // mode and would make this test fail; switching between submenus therefore does not fire it
    // again.
    if (Form != nullptr && !Form->GetMenuBarMode() && Form->OnMainMenuEnter) Form->OnMainMenuEnter(Parent);
    PopupItemMenu();
    return;
  }
  Down = false;
  Active = false;
  if (IsAnimated()) {
    if (Data->InActiveAnimation) {
      // This is the frame a completed hot run ends on, so the animation plays backwards from its
      // end. With a FrameCount of 5 it starts at 6 and reaches 0 after six ticks.
      CurrentFrame = Data->FrameCount + 1;
      Changed();
    } else {
      CurrentFrame = 0;
      Parent->RedrawObject(this);
    }
  } else if (CanMorph()) {
    // The release starts from the full hot look and, with Active now false, fades to normal in
    // steps of 0.2.
    MorphKf = 1;
    Changed();
  } else {
    Parent->RedrawObject(this);
  }
}

void TbsSkinMainMenuBarItem::PopupItemMenu() {
  TbsSkinForm* Form = Parent->GetSkinForm();
  if (Form == nullptr) return;
  // The popup is placed against the item's rectangle in screen coordinates. The last argument of
  // Popup is the first entry to show: 0 here, a later one for the overflow marker.
  const TPoint TL = Parent->ClientToScreen(ObjectRect.TopLeft());
  const TRect R = Rect(TL.X, TL.Y, TL.X + ObjectRect.Width(), TL.Y + ObjectRect.Height());
  Form->SkinMenuOpened();
  Form->SetMenuBarMode(true);
  Form->GetSkinMenu()->Popup(nullptr, Parent->GetSkinData(), Parent->GetPopupToUp(), MenuItem, R, 0);
}

void TbsSkinMainMenuBarItem::MouseEnter() {
  if (Parent->ReleaseOtherDownItem(this)) {
    // Moving over the bar while a submenu is open opens this item's submenu instead.
    Active = true;
    MouseIn = true;
    if (CanMorph()) MorphKf = 1;
    SetDown(true);
    return;
  }
  // The keyboard can make an item hot without the cursor being on it, so another hot item is
  // released here and not just the one TrackHover knows of.
  Parent->ReleaseOtherHotItem(this);
  Active = true;
  MouseIn = true;
  Changed();
  if (Parent->OnItemMouseEnter) Parent->OnItemMouseEnter(MenuItem);
  if (Parent->GetHint() != MenuItem->GetHint()) Parent->SetHint(MenuItem->GetHint());
}

void TbsSkinMainMenuBarItem::MouseLeave() {
  Active = false;
  MouseIn = false;
  // Without a backward animation the item jumps to its first frame at once. The Changed call below
  // then starts a timer that finds nothing to step and stops.
  if (IsAnimated() && !Data->InActiveAnimation) {
    CurrentFrame = 0;
    Parent->RedrawObject(this);
  }
  // A pressed item with a down picture takes no morph steps, so its value is dropped to 0 here and
  // not left for the timer to count down.
  if (Down && CanMorph()) MorphKf = 0;
  Changed();
  if (Parent->OnItemMouseLeave) Parent->OnItemMouseLeave(MenuItem);
}

// ---- TbsSkinMainMenuBar ---------------------------------------------------------------------

TbsSkinMainMenuBar::TbsSkinMainMenuBar(TComponent* AOwner)
    : TbsSkinControl(AOwner), FDefItemFont(std::make_unique<TFont>()) {
  FDefItemFont->SetName("Arial");
  FDefItemFont->SetHeight(14);
  FDefItemFont->SetStyle({});
  FDefItemFont->SetColor(clBtnText);
  SetSkinDataName("mainmenubar");
  // The timers are created disabled and run on demand: the hover timer while the cursor is over
  // the bar, the other two while some object still has steps to make.
  auto MakeTimer = [this](Cardinal Interval, void (TbsSkinMainMenuBar::*Tick)(TObject*)) {
    auto* T = new TTimer(this);
    T->SetEnabled(false);
    T->SetInterval(Interval);
    T->SetOnTimer(TNotifyEvent(this, Tick));
    return T;
  };
  FMouseTimer = MakeTimer(50, &TbsSkinMainMenuBar::MouseTimerTick);
  FMorphTimer = MakeTimer(25, &TbsSkinMainMenuBar::MorphTimerTick);
  FAnimateTimer = MakeTimer(25, &TbsSkinMainMenuBar::AnimateTimerTick);
  SetAlign(alTop);
  SetHeight(22);
}

TbsSkinMainMenuBar::~TbsSkinMainMenuBar() {
  FreeObjects();
}

void TbsSkinMainMenuBar::FreeObjects() {
  FObjects.clear();
  FMDIButtonCount = 0;
  // These indexes are used on FObjects without a lower check than -1, so they must be reset
  // together with the list.
  FHotIndex = FOldHotIndex = FCaptureIndex = -1;
}

// The list also holds MDI buttons, for which the cast gives null, so callers that walk the list
// test the result. Index itself is not checked and must be in range.
TbsSkinMainMenuBarItem* TbsSkinMainMenuBar::GetItem(Integer Index) const {
  return dynamic_cast<TbsSkinMainMenuBarItem*>(FObjects[Index].get());
}

void TbsSkinMainMenuBar::SetMainMenu(TMainMenu* Value) {
  FMainMenu = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  RebuildItems();
  Invalidate();
}

void TbsSkinMainMenuBar::SetSkinForm(TbsSkinForm* Value) {
  FSkinForm = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsSkinMainMenuBar::SetDefItemFont(TFont* Value) {
  FDefItemFont->Assign(Value);
  if (!FSkinSupport) Invalidate();
}

// The value is kept even under a skin but applied just for the default look, and 0 or less leaves
// the width as it is.
void TbsSkinMainMenuBar::SetDefaultWidth(Integer Value) {
  FDefaultWidth = Value;
  if (!FSkinSupport && Value > 0) SetWidth(Value);
}

void TbsSkinMainMenuBar::SetDefaultHeight(Integer Value) {
  FDefaultHeight = Value;
  if (!FSkinSupport && Value > 0) SetHeight(Value);
}

void TbsSkinMainMenuBar::Notification(TComponent* AComponent, TOperation Operation) {
  TbsSkinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMainMenu) {
    FMainMenu = nullptr;
    // The item objects point at entries of the menu that is going away, so they must go with it.
    FreeObjects();
  }
  if (AComponent == FSkinForm) FSkinForm = nullptr;
  if (AComponent == FChildMenu) {
    // The merged items went with their menu; the next paint merges anew.
    FChildMenu = nullptr;
    FreeObjects();
    // FreeObjects dropped the MDI buttons along with the items, so they are made again while the
    // child is still maximized.
    if (FMDIButtonsShown) {
      CreateMDIButtons();
      EnableMDIButtons();
    }
    Invalidate();
  }
}

void TbsSkinMainMenuBar::LoadSkinPart() {
  TbsSkinControl::LoadSkinPart();
  auto* Part = dynamic_cast<TbsDataSkinMainMenuBar*>(BoundPart());
  // A part of that name but of another kind has nothing a bar can draw from.
  if (Part == nullptr) {
    // Callers read -1 as no usable part: ApplySkinChange then takes the default look and SetBounds
    // leaves the height alone.
    PartIndex = -1;
    return;
  }
  BarSkinRect = Part->SkinRect;
  ItemsRect = Part->ItemsRect;
  MenuBarItemName = Part->MenuBarItem;
  TrackMarkColor = Part->TrackMarkColor;
  TrackMarkActiveColor = Part->TrackMarkActiveColor;
  BarPicture = SkinPictureAt(FSD, Part->PictureIndex);
  BarStretchEffect = Part->StretchEffect;
  ItemTransparent = Part->ItemTransparent;
}

void TbsSkinMainMenuBar::ApplySkinChange() {
  LoadSkinPart();
  // This must be set before RebuildItems, which looks up the skin record for items only when the
  // flag is on.
  FSkinSupport = PartIndex != -1;
  RebuildItems();
  if (FSkinSupport)
    SetHeight(BarSkinRect.Height());
  else if (FDefaultHeight > 0)
    SetHeight(FDefaultHeight);
  Invalidate();
}

void TbsSkinMainMenuBar::BeforeSkinChange() {
  FSkinSupport = false;
  TbsSkinControl::BeforeSkinChange();
  // Items hold pointers into the skin, their record and picture, so they are dropped before the
  // skin data changes. ApplySkinChange builds them again.
  FreeObjects();
}

void TbsSkinMainMenuBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (FSD != nullptr && !FSD->Empty) {
    // The part is read here as well, so that BarSkinRect is current even when bounds are set
    // before ApplySkinChange has run.
    LoadSkinPart();
    // A skinned bar is always as high as its picture.
    if (PartIndex != -1) AHeight = BarSkinRect.Height();
  }
  TbsSkinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  Invalidate();
}

// Replaces the whole object list from the menus. The items share one skin record, and when it is
// not found they get null and take the default look. Without a main menu the bar stays empty.
void TbsSkinMainMenuBar::RebuildItems() {
  FreeObjects();
  if (FMainMenu == nullptr) return;
  TMainMenu* ChildMenu = GetChildMenu();
  TbsDataSkinMainMenuBarItem* Record = nullptr;
  if (FSD != nullptr && !FSD->Empty && FSkinSupport)
    if (const Integer I = FSD->FindObjectPart(MenuBarItemName); I != -1)
      Record = dynamic_cast<TbsDataSkinMainMenuBarItem*>(FSD->SkinObjects[I].get());
  FChildMenuShown = ChildMenu != nullptr;
  // The bar stops listening to a child menu it no longer shows; the new one is watched so that
  // Notification can drop its items in time.
  if (FChildMenu != nullptr && FChildMenu != ChildMenu) FChildMenu->RemoveFreeNotification(this);
  FChildMenu = ChildMenu;
  if (ChildMenu != nullptr) ChildMenu->FreeNotification(this);
  // Merged menus are not scrolled.
  if (ChildMenu != nullptr) FScrollMenu = false;
  for (TMenuItem* Item : BarMenuItems(ChildMenu))
    FObjects.push_back(std::make_unique<TbsSkinMainMenuBarItem>(this, Record, Item));
  if (FMDIButtonsShown) {
    CreateMDIButtons();
    EnableMDIButtons();
  }
}

// Compares the shown items with the wanted ones by pointer and order, skipping MDI buttons. With
// A, B, C shown and A, C wanted, B differs from C and the bar is rebuilt; a longer wanted list is
// caught by the final count. A changed caption or enabled state is not noticed.
void TbsSkinMainMenuBar::SyncItems() {
  if (FMainMenu == nullptr) return;
  const std::vector<TMenuItem*> Wanted = BarMenuItems(FChildMenuShown ? GetChildMenu() : nullptr);
  size_t Shown = 0;
  bool Same = true;
  for (size_t I = 0; I < FObjects.size() && Same; ++I) {
    TbsSkinMainMenuBarItem* Item = GetItem(static_cast<Integer>(I));
    if (Item == nullptr) continue;
    Same = Shown < Wanted.size() && Item->MenuItem == Wanted[Shown];
    ++Shown;
  }
  if (!Same || Shown != Wanted.size()) RebuildItems();
}

void TbsSkinMainMenuBar::RefreshItems() {
  RebuildItems();
  Invalidate();
  FHotIndex = FOldHotIndex = -1;
  // The next tick finds the item under the resting cursor and makes it hot again, or stops the
  // timer if the cursor is elsewhere.
  FMouseTimer->SetEnabled(true);
}

void TbsSkinMainMenuBar::CalcItemsArea() {
  if (FSkinSupport)
    FItemsArea = Rect(ItemsRect.Left, ItemsRect.Top, GetWidth() + ItemsRect.Right - BarSkinRect.Width(),
                      ItemsRect.Bottom);
  else
    FItemsArea = Rect(2, 2, GetWidth() - 2, GetHeight() - 2);
  // The buttons take their room from the area just computed, so this has to follow it.
  PlaceMDIButtons();
}

TRect TbsSkinMainMenuBar::GetTrackMarkRect() const {
  return Rect(FItemsArea.Right - 5, FItemsArea.Top, FItemsArea.Right, FItemsArea.Bottom);
}

void TbsSkinMainMenuBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      TbsSkinControl::Dispatch(Message);
      CalcItemsArea();
      return;
    case WM_MOVE:
      TbsSkinControl::Dispatch(Message);
      // A transparent bar shows what lies behind it, so its picture is out of date once it moves.
      if (FSkinSupport && FSD != nullptr && FSD->MainMenuBarTransparent && GetAlign() == alNone) Invalidate();
      return;
    case WM_CHECKPARENTBG:
      if (FSkinSupport && FSD != nullptr && FSD->MainMenuBarTransparent) Invalidate();
      return;
    case WM_CLOSESKINMENU:
      TbsSkinControl::Dispatch(Message);
      ReleaseSysMenuButton();
      return;
    case WM_CANCELMODE:
      // Capture taken away (a dialog shown from the press): no release follows, so the next
      // press must not wait for the item pressed before.
      TbsSkinControl::Dispatch(Message);
      FCaptureIndex = -1;
      return;
    case WM_ERASEBKGND:
      // The paint composes the whole bar in one bitmap.
      Message.Result = 1;
      return;
    case CM_MOUSEENTER:
      TbsSkinControl::Dispatch(Message);
      if (!Designing() && Message.LParam == 0) {
        if (OnMouseEnter) OnMouseEnter(this);
        FMouseTimer->SetEnabled(true);
      }
      return;
    case CM_MOUSELEAVE:
      TbsSkinControl::Dispatch(Message);
      if (!Designing() && Message.LParam == 0) {
        if (OnMouseLeave) OnMouseLeave(this);
        FMouseTimer->SetEnabled(false);
        // A point outside the bar hits no object and so releases the hot one, except while
        // tracking keeps an item hot.
        TrackHover(-1, -1);
      }
      return;
    default:
      TbsSkinControl::Dispatch(Message);
  }
}

// ---- Hover and mouse ------------------------------------------------------------------------

void TbsSkinMainMenuBar::TrackHover(Integer X, Integer Y) {
  if (FObjects.empty()) return;
  FOldHotIndex = FHotIndex;
  const TPoint P{X, Y};
  Integer Hit = -1;
  for (size_t I = 0; I < FObjects.size(); ++I) {
    const TbsMenuBarObject* O = FObjects[I].get();
    const TRect& R = O->ObjectRect;
    if (O->Enabled && P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom) {
      Hit = static_cast<Integer>(I);
      break;
    }
  }
  // In menu mode a cursor over no object leaves the current item hot, so keyboard selection is not
  // lost to a resting mouse. MDI buttons are not kept this way.
  const bool KeepHot = Hit == -1 && FTracking && FOldHotIndex != -1 && GetItem(FOldHotIndex) != nullptr;
  if (!KeepHot) FHotIndex = Hit;
  // While a button is held, only the object that was pressed can be hot. After a press on object
  // 2, moving over object 3 gives -1.
  if (FCaptureIndex != -1 && FHotIndex != FCaptureIndex) FHotIndex = -1;
  if (FHotIndex >= static_cast<Integer>(FObjects.size())) FHotIndex = -1;
  if (FHotIndex != FOldHotIndex) {
    // The old object is left before the new one is entered, so two are not hot at the same time.
    if (FOldHotIndex != -1 && FObjects[FOldHotIndex]->Enabled) FObjects[FOldHotIndex]->MouseLeave();
    if (FHotIndex != -1 && FObjects[FHotIndex]->Enabled) FObjects[FHotIndex]->MouseEnter();
  }
  if (FOverflow && FScrollMenu) {
    const TRect M = GetTrackMarkRect();
    const bool In = P.X >= M.Left && P.X < M.Right && P.Y >= M.Top && P.Y < M.Bottom;
    if (In != FMarkerHot) {
      FMarkerHot = In;
      DrawTrackMark(GetCanvas());
    }
  }
}

// Polls the real cursor position, so the hot item is released even when no mouse message tells
// that the cursor has gone. Outside the bar the timer turns itself off.
void TbsSkinMainMenuBar::MouseTimerTick(TObject*) {
  POINT SP;
  GetCursorPos(&SP);
  const TPoint P = ScreenToClient(TPoint{SP.X, SP.Y});
  if (P.X < 0 || P.Y < 0 || P.X > GetWidth() || P.Y > GetHeight()) {
    if (FMouseTimer->GetEnabled()) {
      FMouseTimer->SetEnabled(false);
      TrackHover(-1, -1);
    }
    return;
  }
  TrackHover(P.X, P.Y);
}

void TbsSkinMainMenuBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TbsSkinControl::MouseMove(Shift, X, Y);
  FMouseTimer->SetEnabled(false);
  FMouseTimer->SetEnabled(true);
  TrackHover(X, Y);
}

void TbsSkinMainMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TbsSkinControl::MouseDown(Button, Shift, X, Y);
  TrackHover(X, Y);
  if (FHotIndex != -1) {
    // Set before the press is passed on: a dialog opened by the press brings WM_CANCELMODE, which
    // clears the index, and setting it afterwards would leave it stuck.
    FCaptureIndex = FHotIndex;
    TbsMenuBarObject* O = FObjects[FHotIndex].get();
    O->MouseDown(X, Y, Button);
    if (Shift.Contains(ssDouble)) O->DblClick();
    return;
  }
  const TRect M = GetTrackMarkRect();
  if (FOverflow && FScrollMenu && X >= M.Left && X < M.Right && Y >= M.Top && Y < M.Bottom)
    PopupOverflowMenu();
}

void TbsSkinMainMenuBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FCaptureIndex != -1 && FCaptureIndex < static_cast<Integer>(FObjects.size()))
    FObjects[FCaptureIndex]->MouseUp(X, Y, Button);
  FCaptureIndex = -1;
  TbsSkinControl::MouseUp(Button, Shift, X, Y);
}

// The result tells the item's MouseEnter whether a submenu was open, and so whether to open its
// own or just turn hot.
bool TbsSkinMainMenuBar::ReleaseOtherDownItem(TbsSkinMainMenuBarItem* Except) {
  for (size_t I = 0; I < FObjects.size(); ++I) {
    TbsSkinMainMenuBarItem* Item = GetItem(static_cast<Integer>(I));
    if (Item != nullptr && Item != Except && Item->Down) {
      Item->SetDown(false);
      return true;
    }
  }
  return false;
}

void TbsSkinMainMenuBar::ReleaseOtherHotItem(TbsSkinMainMenuBarItem* Except) {
  for (size_t I = 0; I < FObjects.size(); ++I) {
    TbsSkinMainMenuBarItem* Item = GetItem(static_cast<Integer>(I));
    if (Item != nullptr && Item != Except && Item->Active) {
      // Going through MouseLeave lets the old item fade or animate out and fires its leave event.
      Item->MouseLeave();
      return;
    }
  }
}

void TbsSkinMainMenuBar::PopupOverflowMenu() {
  if (FSkinForm == nullptr || FMainMenu == nullptr) return;
  Integer Shown = 0;
  for (size_t I = 0; I < FObjects.size(); ++I)
    if (TbsSkinMainMenuBarItem* Item = GetItem(static_cast<Integer>(I)); Item != nullptr && Item->Shown)
      ++Shown;
  // The start index counts the menu's own items: invisible entries before the hidden ones
  // move it on.
  Integer Start = 0;
  // Start ends just past the last shown entry. With A, an invisible B, C and D, and two items
  // shown, A and C are counted at 0 and 2, and the popup begins at 3 with D. Counting in the main
  // menu alone fits because RebuildItems turns scrolling off for merged menus.
  for (Integer Counted = 0; Start < FMainMenu->GetItems()->GetCount() && Counted < Shown; ++Start)
    if (FMainMenu->GetItems()->GetItem(Start)->GetVisible()) ++Counted;
  const TRect M = GetTrackMarkRect();
  const TPoint TL = ClientToScreen(M.TopLeft());
  const TRect R = Rect(TL.X, TL.Y, TL.X + M.Width(), TL.Y + M.Height());
  FSkinForm->SkinMenuOpened();
  FSkinForm->GetSkinMenu()->Popup(nullptr, FSD, false, FMainMenu->GetItems(), R, Start);
}

// ---- Keyboard -------------------------------------------------------------------------------

bool TbsSkinMainMenuBar::ItemUsable(Integer Index) const {
  TbsSkinMainMenuBarItem* Item = GetItem(Index);
  return Item != nullptr && Item->Enabled && Item->Shown;
}

void TbsSkinMainMenuBar::EnterMenuMode() {
  // This may rebuild the list, so it must run before any index is taken.
  SyncItems();
  FTracking = true;
  Integer Index = -1;
  // An item that is already hot, for example under the mouse, is kept as the start; otherwise the
  // first item is taken.
  for (size_t I = 0; I < FObjects.size() && Index == -1; ++I)
    if (GetItem(static_cast<Integer>(I)) != nullptr && FObjects[I]->Active) Index = static_cast<Integer>(I);
  for (size_t I = 0; I < FObjects.size() && Index == -1; ++I)
    if (GetItem(static_cast<Integer>(I)) != nullptr) Index = static_cast<Integer>(I);
  if (Index != -1) {
    FObjects[Index]->MouseEnter();
    FHotIndex = Index;
  }
  if (FSkinForm == nullptr) return;
  FSkinForm->HookApplicationMessages();
  FSkinForm->SetMenuBarMode(true);
  if (FSkinForm->OnMainMenuEnter) FSkinForm->OnMainMenuEnter(this);
}

bool TbsSkinMainMenuBar::ProcessAccel(Word Key) {
  if (FSkinForm == nullptr || !FSkinForm->GetForm()->GetVisible()) return false;
  SyncItems();
  for (size_t I = 0; I < FObjects.size(); ++I) {
    if (!ItemUsable(static_cast<Integer>(I))) continue;
    TbsSkinMainMenuBarItem* Item = GetItem(static_cast<Integer>(I));
    if (!IsAccel(Key, Item->MenuItem->GetCaption())) continue;
    Item->MouseEnter();
    FHotIndex = static_cast<Integer>(I);
    // With a submenu open under another item, MouseEnter has already switched to this one, and a
    // press would pop it up a second time. An item without a submenu still needs the press to run
    // its command.
    if (!(FSkinForm->GetMenuOpen() && Item->HasSubItems())) Item->MouseDown(0, 0, mbLeft);
    return true;
  }
  return false;
}

TbsSkinMainMenuBarItem* TbsSkinMainMenuBar::HotOrDownItem(Integer& Index) const {
  for (size_t I = 0; I < FObjects.size(); ++I)
    if (ItemUsable(static_cast<Integer>(I)) && (FObjects[I]->Active || FObjects[I]->Down)) {
      Index = static_cast<Integer>(I);
      return GetItem(Index);
    }
  Index = -1;
  return nullptr;
}

void TbsSkinMainMenuBar::SelectNextItem() {
  const Integer Count = static_cast<Integer>(FObjects.size());
  Integer Current;
  TbsSkinMainMenuBarItem* Item = HotOrDownItem(Current);
  Integer Start = 0;
  if (Item != nullptr) {
    // MouseLeave clears Active but not Down. If a submenu is open, the next item's MouseEnter
    // therefore finds this one pressed, closes it and opens its own.
    Item->MouseLeave();
    Start = Current + 1;
  }
  for (Integer Step = 0; Step < Count; ++Step) {
    // The index wraps around: with 4 objects and the last one current, Start is 4 and the search
    // goes on at 0. An empty list never enters the loop, so there is no division by zero.
    const Integer I = (Start + Step) % Count;
    if (ItemUsable(I)) {
      FHotIndex = I;
      FObjects[I]->MouseEnter();
      return;
    }
  }
}

void TbsSkinMainMenuBar::SelectPrevItem() {
  const Integer Count = static_cast<Integer>(FObjects.size());
  Integer Current;
  TbsSkinMainMenuBarItem* Item = HotOrDownItem(Current);
  Integer Start = Count - 1;
  if (Item != nullptr) {
    Item->MouseLeave();
    Start = Current - 1;
  }
  for (Integer Step = 0; Step < Count; ++Step) {
    // Count is added because the remainder of a negative number is negative in C++. With 4 objects
    // and the first one current, Start is -1, which gives -1 + 4 = 3, the last object.
    const Integer I = ((Start - Step) % Count + Count) % Count;
    if (ItemUsable(I)) {
      FHotIndex = I;
      FObjects[I]->MouseEnter();
      return;
    }
  }
}

bool TbsSkinMainMenuBar::PressHotItem() {
  const bool MenuOpen = FSkinForm != nullptr && FSkinForm->GetMenuOpen();
  for (size_t I = 0; I < FObjects.size(); ++I) {
    TbsSkinMainMenuBarItem* Item = GetItem(static_cast<Integer>(I));
    if (Item == nullptr) continue;
    // A hot item is pressed only while no menu is open, and an item whose submenu is down is not
    // pressed again. False tells the caller that nothing was pressed.
    if ((Item->Down && !Item->HasSubItems()) || (Item->Active && !MenuOpen)) {
      Item->Active = false;
      Item->MouseDown(0, 0, mbLeft);
      return true;
    }
  }
  return false;
}

void TbsSkinMainMenuBar::MenuClosed() {
  for (size_t I = 0; I < FObjects.size(); ++I) {
    TbsSkinMainMenuBarItem* Item = GetItem(static_cast<Integer>(I));
    if (Item == nullptr || !Item->Down) continue;
    Item->SetDown(false);
    // SetDown cleared Active, so it is set again afterwards. The item stays hot and the arrow keys
    // go on from it.
    Item->Active = true;
    FHotIndex = static_cast<Integer>(I);
    RedrawObject(Item);
    return;
  }
}

void TbsSkinMainMenuBar::LeaveMenuMode() {
  FTracking = false;
  for (size_t I = 0; I < FObjects.size(); ++I) {
    TbsSkinMainMenuBarItem* Item = GetItem(static_cast<Integer>(I));
    if (Item == nullptr || !(Item->Down || Item->Active)) continue;
    Item->Active = false;
    Item->MouseIn = false;
    // The flags are cleared directly, so no leave event fires. Down must be false before Changed,
    // or an item with a down picture would take no morph steps and stay as it is.
    Item->Down = false;
    if (!Item->IsAnimated() || Item->Data->InActiveAnimation) {
      Item->Changed();
    } else {
      Item->CurrentFrame = 0;
      RedrawObject(Item);
    }
    break;
  }
  FHotIndex = FOldHotIndex = -1;
}

// ---- Timers ---------------------------------------------------------------------------------

void TbsSkinMainMenuBar::MorphTimerTick(TObject*) {
  bool Stepped = false;
  for (const auto& O : FObjects)
    if (O->CanMorph() && O->NeedsMorphStep()) {
      O->MorphStep();
      Stepped = true;
    }
  // The timer goes off on the first tick in which no object moved; Changed turns it on again.
  if (!Stepped) FMorphTimer->SetEnabled(false);
}

void TbsSkinMainMenuBar::AnimateTimerTick(TObject*) {
  bool Stepped = false;
  for (size_t I = 0; I < FObjects.size(); ++I) {
    TbsSkinMainMenuBarItem* Item = GetItem(static_cast<Integer>(I));
    if (Item == nullptr || !Item->IsAnimated()) continue;
    // CurrentFrame runs from 0 to FrameCount + 1. With a FrameCount of 5, a hot item is advanced
    // while at 5 or less and rests at 6, and a normal one counts back to 0.
    if (Item->Active && Item->CurrentFrame <= Item->Data->FrameCount) {
      ++Item->CurrentFrame;
    } else if (!Item->Active && Item->CurrentFrame > 0) {
      --Item->CurrentFrame;
    } else {
      continue;
    }
    RedrawObject(Item);
    Stepped = true;
  }
  if (!Stepped) FAnimateTimer->SetEnabled(false);
}
