/*
 * Declares a menu whose items live in an owned collection and whose pages are separate controls
 * that items point to. An item with a page is drawn as a page item and stays highlighted while
 * that page is the active one; an item without a page is a plain command item. Painting binds the
 * skin part, lays the items out and then draws each visible one from its stored rectangle, so the
 * rectangles and the hover flags are state shared between layout, mouse handling and drawing.
 * Indices count hidden items too, and -1 means none.
 */
#pragma once
// The application menu: the full-window menu the ribbon's application button opens. A column
// of items at its left either runs a command (after the menu has closed) or shows a page of
// the form author's controls to the right of the column.
#include <memory>
#include <string>

#include "platform/system/Collections.h"
#include "skin/controls/bsSkinCtrlsBase.h"
#include "skin/data/bsSkinDataBarParts.h"
#include "skin/form/bsRibbonPages.h"

class TbsAppMenu;
class TbsRibbon;
class TbsSkinHint;
class TCustomImageList;

// A page of the menu, scrolling up and down.
class TbsAppMenuPage : public TbsAppMenuCustomPage {
 public:
  explicit TbsAppMenuPage(TComponent* AOwner);
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  Integer GetDefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(Integer Value);
  TWinControl* GetFirstActiveControl() const { return FFirstActiveControl; }
  void SetFirstActiveControl(TWinControl* Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void PaintBackground(HDC DC) override;

 private:
  Integer FDefaultWidth = 0;
  TWinControl* FFirstActiveControl = nullptr;
};

class TbsAppMenuItem : public TCollectionItem {
 public:
  explicit TbsAppMenuItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  TbsAppMenuPage* GetPage() const { return FPage; }
  void SetPage(TbsAppMenuPage* Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Integer GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // Visible and enabled: it can be hot and the arrow keys stop on it.
  bool Selectable() const { return FVisible && FEnabled; }

  // Run by the ribbon after the menu closed; the sender is the ribbon.
  TNotifyEvent OnClick;
  // A plain field without a setter: writing it notifies nobody, so the code that changes it must
  // also see to the repaint. While it is set the item is drawn highlighted, even when disabled.
  bool FMouseIn = false;
  // In the menu's client coordinates. Both item drawing methods take position and size from here
  // alone, so it must be up to date before they run.
  TRect FItemRect;

 private:
  // Not owned. Null makes this a command item, which also decides the image list, the fonts and
  // the skin pieces it is drawn with.
  TbsAppMenuPage* FPage = nullptr;
  bool FVisible = true;
  bool FEnabled = true;
  // Any value outside the image list, such as the initial -1, leaves the caption alone without a
  // glyph.
  Integer FImageIndex = -1;
  std::string FCaption;
};

class TbsAppMenuItems : public TCollection {
 public:
  explicit TbsAppMenuItems(TbsAppMenu* AOwner);
  // The cast is unchecked, so the collection must hold nothing but TbsAppMenuItem objects.
  TbsAppMenuItem* GetItem(Integer I) const { return static_cast<TbsAppMenuItem*>(TCollection::GetItem(I)); }
  TbsAppMenuItem* Add() { return static_cast<TbsAppMenuItem*>(TCollection::Add()); }
  TbsAppMenu* GetMenu() const { return FMenu; }
  void Update(TCollectionItem* Item) override;

 protected:
  TPersistent* GetOwner() override;

 private:
  // Back pointer to the menu that holds this collection in a unique_ptr.
  TbsAppMenu* FMenu;
};

class TbsAppMenu : public TbsSkinControl {
 public:
  explicit TbsAppMenu(TComponent* AOwner);
  ~TbsAppMenu() override;
  void Dispatch(TMessage& Message) override;
  void Loaded() override;
  void LoadSkinPart() override;

  TbsAppMenuItems* GetItems() const { return FItems.get(); }
  void SetItems(TbsAppMenuItems* Value);
  Integer GetItemIndex() const { return FItemIndex; }
  TbsAppMenuPage* GetActivePage() const { return FActivePage; }
  void SetActivePage(TbsAppMenuPage* Page);
  Integer GetItemWidth() const { return FItemWidth; }
  void SetItemWidth(Integer Value);
  TCustomImageList* GetItemImageList() const { return FItemImageList; }
  void SetItemImageList(TCustomImageList* Value);
  TCustomImageList* GetItemPageImageList() const { return FItemPageImageList; }
  void SetItemPageImageList(TCustomImageList* Value);
  TbsSkinHint* GetSkinHint() const { return FSkinHint; }
  void SetSkinHint(TbsSkinHint* Value);

  void SelectItem(Integer Index);
  void SelectNextItem();
  void SelectPriorItem();
  void SelectFirstItem();
  void SelectLastItem();
  Integer IndexOfPage(TbsAppMenuPage* Page) const;
  Integer ItemAtPos(TPoint P) const;
  TRect GetPageArea();
  TRect GetActivePageRect() const;
  bool CanResizeForm() const;
  void LayoutItems();

  // When false, the font name and style come from the control's own font; colour and height still
  // come from the skin.
  bool UseSkinFont = true;
  TNotifyEvent OnChangePage, OnShowMenu, OnHideMenu;
  // Painting needs both the part and its picture; if either is null it uses the system-colour
  // look. The background picture is optional even with a skin.
  TbsDataSkinAppMenu* FMenuPart = nullptr;
  TBitmap* FMenuPicture = nullptr;
  TBitmap* FMenuBGPicture = nullptr;
  Integer FHotItem = -1, FOldHotItem = -1;
  TbsRibbon* FRibbon = nullptr;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void UpdateHotItem(Integer X, Integer Y);
  void SelectFrom(Integer Start, Integer Step);
  bool IsHighlighted(Integer Index, bool Skinned) const;
  TCustomImageList* ImagesOf(const TbsAppMenuItem* Item) const;
  void PaintMenu(TCanvas* C);
  void PaintSkinFrame(TCanvas* C);
  void DrawSkinItem(TCanvas* C, Integer Index);
  void DrawDefaultItem(TCanvas* C, Integer Index);
  void DrawItemContent(TCanvas* C, const TbsAppMenuItem* Item, const TRect& R);

  std::unique_ptr<TbsAppMenuItems> FItems;
  // Kept apart from the active page because a highlight can come from either: a command item is
  // highlighted through this index, a page item also through its page being active.
  Integer FItemIndex = -1;
  TbsAppMenuPage* FActivePage = nullptr;
  Integer FItemWidth = 100;
  // Plain pointers that confer no ownership: a list destroyed elsewhere leaves them dangling
  // unless they are reset to null. A null list means captions without glyphs.
  TCustomImageList* FItemImageList = nullptr;
  TCustomImageList* FItemPageImageList = nullptr;
  TbsSkinHint* FSkinHint = nullptr;
};
