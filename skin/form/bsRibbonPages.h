#pragma once
// Scrolling page containers: the ribbon's pages scroll their controls sideways, the application
// menu's pages up and down. When the controls reach past the view, two 12-pixel scroll buttons
// take the page's non-client ends; pressing, holding or (HotScroll) hovering over them moves
// the controls by steps.
#include <string>

#include "platform/classes/Controls.h"

class TbsRibbon;
class TbsAppMenu;
class TbsSkinData;

// Timer 1 runs the scroll steps, timer 2 watches for the cursor leaving the page.
constexpr UINT_PTR bsScrollTimerID = 1, bsHoverTimerID = 2;
// The hit codes of the back and the forward scroll button.
constexpr LRESULT bsHTScrollBack = 119, bsHTScrollForward = 120;
constexpr Integer bsScrollButtonSize = 12;

struct TbsPageScrollButton {
  TRect R;
  bool Hot = false;
  bool Pressed = false;
};

// What both twins share; Vertical picks the axis.
class TbsScrollingPage : public TCustomControl {
 public:
  TbsScrollingPage(TComponent* AOwner, bool Vertical);
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // Erasing paints the page's background; a resize repaints it whole.
  void Dispatch(TMessage& Message) override;

  bool GetCanScroll() const { return FCanScroll; }
  void SetCanScroll(bool Value) { FCanScroll = Value; }
  bool GetHotScroll() const { return FHotScroll; }
  void SetHotScroll(bool Value) { FHotScroll = Value; }
  Integer GetScrollOffset() const { return FScrollOffset; }
  void SetScrollOffset(Integer Value);
  Integer GetScrollTimerInterval() const { return FScrollTimerInterval; }
  void SetScrollTimerInterval(Integer Value);

  void UpdateScroll();
  // Direction 0 back, 1 forward.
  void ScrollStep(Integer Direction);
  void ScrollButtonDown(Integer Direction);
  void ScrollButtonUp(Integer Direction);
  bool CanShowScrollButtons() const { return FCanScroll && FScrollButtonsShown; }
  bool GetScrollButtonsShown() const { return FScrollButtonsShown; }

  Integer FScrollDirection = 0;  // of the running scroll timer: 0 none, 1 back, 2 forward
  Integer FScrollMax = 0;
  Integer FScrollPos = 0;
  Integer FScrollPage = 0;
  Integer FOldScrollPos = 0;
  Integer FGrowth = 0;
  TbsPageScrollButton FBackButton, FForwardButton;
  bool FHoverWatch = false;

 protected:
  void WndProc(TMessage& Message) override;
  void AdjustClientRect(TRect& Rect) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Paint() override {}

  // The twins' differences.
  virtual bool ScrollUpdatesAllowed() const { return true; }
  virtual void ContentScrolled() {}
  virtual bool ButtonsPaintable() const { return CanShowScrollButtons(); }
  // The skin of the owner when the owner has its part bound, else nil.
  virtual TbsSkinData* OwnerSkin() const = 0;
  virtual void PaintBackground(HDC) {}

  bool FCanScroll = true;

 private:
  void UpdateScrollState();
  void ScrollContent(Integer Delta);
  void SetScrollButtonsVisible(bool Value);
  void StartScrollTimer();
  void StopScrollTimer();
  void ArmHoverWatch();
  void ClearHover();
  bool CursorOverPage();
  void PlaceScrollButtons();
  void DrawScrollButton(TCanvas* C, Integer Index);
  void PaintScrollButtons(HDC DC);
  void SendNCPaint();
  // Along the scrolling axis.
  Integer ClientExtent();
  Integer AlongAxis(Integer X, Integer Y) const { return FVertical ? Y : X; }
  bool HandleMessage(TMessage& Message);

  bool FVertical;
  bool FHotScroll = false;
  Integer FScrollOffset = 0;
  Integer FScrollTimerInterval = 50;
  bool FScrollButtonsShown = false;
  bool FUpdatingScroll = false;
};

// Scrolls sideways; its owner is a ribbon.
class TbsRibbonCustomPage : public TbsScrollingPage {
 public:
  explicit TbsRibbonCustomPage(TComponent* AOwner) : TbsScrollingPage(AOwner, false) {}
  TbsRibbon* FRibbon = nullptr;

 protected:
  void ContentScrolled() override;
  TbsSkinData* OwnerSkin() const override;
};

// Scrolls up and down; its owner is an application menu, and it updates nothing while that
// menu is hidden.
class TbsAppMenuCustomPage : public TbsScrollingPage {
 public:
  explicit TbsAppMenuCustomPage(TComponent* AOwner);
  TbsAppMenu* FMenu = nullptr;
  bool FUpdateSuspended = true;

 protected:
  bool ScrollUpdatesAllowed() const override { return !FUpdateSuspended; }
  bool ButtonsPaintable() const override;
  TbsSkinData* OwnerSkin() const override;
};

// The page a ribbon tab shows; it takes the ribbon's page area.
class TbsRibbonPage : public TbsRibbonCustomPage {
 public:
  explicit TbsRibbonPage(TComponent* AOwner);
  const std::string& GetPageCaption() const { return FCaption; }
  void SetPageCaption(const std::string& Value);
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void PaintBackground(HDC DC) override;

 private:
  std::string FCaption;
};
