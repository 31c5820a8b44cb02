#pragma once
// TbsSkinMDITabsBar: a bar of an MDI frame with one tab per MDI child. The frame's skinned-form
// component adds and removes the tabs and marks the active one; pressing a tab brings its child
// forward, a close button on the tab closes it, tabs can be dragged to a new place, a right
// click opens the child's system menu, and two drop-down buttons list all children and those
// whose tabs do not fit. It draws from the page control's tab part.
//
// Ownership: the bar owns its tabs, its default font, its two menus and its list buttons; the
// child forms and the skinned form are referred to.
#include <memory>
#include <string>
#include <vector>

#include "skin/controls/bsSkinCtrlsBase.h"

class TbsSkinForm;
class TbsSkinPopupMenu;
class TbsSkinMenuSpeedButton;
class TbsSkinMDITabsBar;
class TbsDataSkinTabControl;
class TCustomForm;
class TMenuItem;

enum TbsSkinMDITabKind { bstkTab, bstkButton };

class TbsMDITab : public TObject {
 public:
  TbsMDITab(TbsSkinMDITabsBar* AOwner, TCustomForm* AChild) : TabsBar(AOwner), Child(AChild) {}

  TbsSkinMDITabsBar* TabsBar;
  bool Active = false;
  bool MouseIn = false;
  TRect TabRect;
  TCustomForm* Child;
  bool Visible = false;   // shown by the last layout
  TRect CloseButtonRect;  // relative to the tab
  bool CloseButtonMouseIn = false;
  bool CloseButtonMouseDown = false;
};

using TbsMDITabMouseEnterEvent = TDelegate<void(TbsMDITab* MDITab)>;
using TbsMDITabMouseLeaveEvent = TDelegate<void(TbsMDITab* MDITab)>;
using TbsMDITabMouseDownEvent = TDelegate<void(TMouseButton Button, TShiftState Shift, TbsMDITab* MDITab)>;
using TbsMDITabMouseUpEvent = TbsMDITabMouseDownEvent;
using TbsMDITabGetDrawParamsEvent = TDelegate<void(TbsMDITab* MDITab, TCanvas* Cnvs)>;

class TbsSkinMDITabsBar : public TbsSkinControl {
 public:
  explicit TbsSkinMDITabsBar(TComponent* AOwner);
  ~TbsSkinMDITabsBar() override;
  void Dispatch(TMessage& Message) override;

  // ---- Properties ----
  TbsSkinForm* GetSkinForm() const { return FSkinForm; }
  void SetSkinForm(TbsSkinForm* Value);
  TbsSkinMDITabKind GetTabKind() const { return FTabKind; }
  void SetTabKind(TbsSkinMDITabKind Value);
  Integer GetDefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(Integer Value);
  TFont* GetDefaultFont() const { return FDefaultFont.get(); }
  void SetDefaultFont(TFont* Value);
  bool ShowCloseButtons = false;
  bool SupportChildMenus = true;
  bool UseSkinSize = true;
  bool UseSkinFont = true;
  bool MoveTabs = true;
  Integer DefaultTabWidth = 100;
  Integer MinTabWidth = 0;

  TbsMDITabMouseEnterEvent OnTabMouseEnter;
  TbsMDITabMouseLeaveEvent OnTabMouseLeave;
  TbsMDITabMouseDownEvent OnTabMouseDown;
  TbsMDITabMouseUpEvent OnTabMouseUp;
  TbsMDITabGetDrawParamsEvent OnTabGetDrawParamsEvent;

  // ---- What the frame's component calls ----
  void AddTab(TCustomForm* Child);
  void RemoveTab(TCustomForm* Child);
  void UpdateActiveTab();
  void DrawTab(TbsMDITab* Tab, TCanvas* Cnvs);

  void LoadSkinPart() override;
  void ApplySkinChange() override;
  void AdjustClientRect(TRect& Rect) override;
  void DrawDefaultImage(TBitmap* B) override;
  void DrawSkinImage(TBitmap* B) override;

  // ---- Layout and lists ----
  void LayoutTabs();
  Integer TabIndexAt(Integer X, Integer Y) const;
  Integer GetDropIndex();
  void FillListMenu();
  void FillHiddenListMenu();
  Integer GetTabCount() const { return static_cast<Integer>(FTabs.size()); }
  TbsMDITab* GetTab(Integer Index) const { return FTabs[static_cast<std::size_t>(Index)].get(); }
  Integer GetHiddenCount() const { return FHiddenCount; }
  Integer GetCloseButtonSize() const { return FCloseButtonSize; }
  TbsSkinMenuSpeedButton* GetListButton() const { return FListButton; }
  TbsSkinMenuSpeedButton* GetHiddenListButton() const { return FHiddenListButton; }
  TbsSkinPopupMenu* GetListMenu() const { return FListMenu; }
  TbsSkinPopupMenu* GetHiddenListMenu() const { return FHiddenListMenu; }
  // The tab part bound now, or null (a part of another kind counts as none).
  TbsDataSkinTabControl* TabPart() const;

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  Integer BottomOffset() const;
  Integer TabHeight() const;
  void TrackTabHover(Integer X, Integer Y);
  void RedrawTab(TbsMDITab* Tab);
  void PaintBackground(TBitmap* B);
  void PaintTabs(TCanvas* C);
  void DrawDropMark(TCanvas* C);
  void DrawButtonKindTab(TbsMDITab* Tab, TBitmap* B, bool Hot);
  void DrawStretchedTab(TbsMDITab* Tab, TBitmap* B, bool Hot);
  void DrawSlicedTab(TbsMDITab* Tab, TBitmap* B, bool Hot);
  void DrawDefaultTab(TbsMDITab* Tab, TBitmap* B, bool Hot);
  void DrawTabCaption(TbsMDITab* Tab, TCanvas* C, TRect Area, bool CallEvent);
  void DrawTabCloseButton(TbsMDITab* Tab, TCanvas* C, const TRect& Area);
  void SetTabFont(TCanvas* C, TColor SkinColor);
  Integer CalcCloseButtonSize() const;
  void CreateListButton();
  void FreeListButton();
  void CreateHiddenListButton();
  void FreeHiddenListButton();
  TbsSkinMenuSpeedButton* NewListButton(TAlign Align, Integer ArrowKind);
  void ListButtonShowMenu(TObject* Sender);
  void HiddenListButtonShowMenu(TObject* Sender);
  void FillMenu(TbsSkinPopupMenu* Menu, const char* Suffix, bool HiddenOnly, TNotifyEvent Click);
  void ListItemClick(TObject* Sender);
  void HiddenListItemClick(TObject* Sender);
  void ShowChildNamed(TMenuItem* Item, const std::string& Suffix);
  void CloseTabChild(TbsMDITab* Tab);

  std::vector<std::unique_ptr<TbsMDITab>> FTabs;
  TbsSkinForm* FSkinForm = nullptr;
  TbsSkinMDITabKind FTabKind = bstkTab;
  Integer FDefaultHeight = 21;
  std::unique_ptr<TFont> FDefaultFont;
  Integer FHotIndex = -1, FOldHotIndex = -1;
  Integer FHiddenCount = 0;
  Integer FCloseButtonSize = 14;
  TbsSkinMenuSpeedButton* FListButton = nullptr;        // owned component
  TbsSkinMenuSpeedButton* FHiddenListButton = nullptr;  // owned component
  TbsSkinPopupMenu* FListMenu = nullptr;                // owned component
  TbsSkinPopupMenu* FHiddenListMenu = nullptr;          // owned component
  bool FPressed = false;
  Integer FDragIndex = -1;
  Integer FPressX = 0;
  Integer FDragOffset = 0;
  bool FDragging = false;
  Integer FActiveTabOffset = 0;  // height("activetabrect") - height("tabrect")
};
