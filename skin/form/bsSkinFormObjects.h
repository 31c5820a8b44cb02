#pragma once
// The frame objects of a skinned form: the interactive pieces of its non-client frame. Each is
// made from one object record of the skin (or, for the six default caption buttons, without
// one), lies at ObjectRect in window coordinates, draws itself from the skin's pictures and
// carries out its caption command through its TbsSkinForm.
//
// Ownership: the TbsSkinForm owns its objects; pictures, records and skin data are the skin's.
#include <functional>
#include <memory>
#include <string>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Canvas.h"
#include "platform/classes/Controls.h"
#include "platform/classes/Menus.h"
#include "skin/data/bsEffects.h"
#include "skin/data/bsSkinData.h"
#include "skin/data/bsSkinDataObjects.h"

class TbsSkinForm;
class TbsLayerManager;
class TbsQuickButtonItem;

class TbsActiveSkinObject : public TObject {
 public:
  TbsActiveSkinObject(TbsSkinForm* AOwner, TbsDataSkinObject* AData);
  ~TbsActiveSkinObject() override = default;
  TbsActiveSkinObject(const TbsActiveSkinObject&) = delete;
  TbsActiveSkinObject& operator=(const TbsActiveSkinObject&) = delete;

  virtual bool HitTest(Integer X, Integer Y);
  virtual void Draw(TCanvas* Cnvs, bool Refresh);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void MouseDown(Integer X, Integer Y, TMouseButton Button);
  virtual void MouseUp(Integer X, Integer Y, TMouseButton Button);
  virtual void MouseMove(Integer X, Integer Y);
  virtual void DblClick() {}
  virtual bool MorphPending() const;
  virtual void ShowGlowLayer();
  virtual void HideGlowLayer();
  // The looks an object draws onto a layered full border, built when that border is set up.
  virtual void PrepareLayerImages() {}
  // Drawing onto the layered border's top image (Background), keeping its per-pixel alpha.
  virtual void DrawOnLayer(TCanvas* /*Cnvs*/, TbsBitmap* /*Background*/) {}
  bool CanMorph() const;
  void SetMorphFactor(double Value);
  void MorphStep();
  void ReDraw();

  TbsSkinForm* SkinForm;
  double MorphFactor = 0;
  bool MouseOver = false;
  TBitmap* FramePicture = nullptr;
  TBitmap* ActivePicture = nullptr;
  TBitmap* ActiveMaskPicture = nullptr;
  TbsSkinData* SkinData = nullptr;
  std::string IDName;
  std::string Hint;
  TRect SkinRect, ActiveSkinRect, InActiveSkinRect;
  TRect ObjectRect;
  bool Active = false;
  bool Morphing = false;
  Byte MorphKind = 0;
  bool Enabled = true;
  bool Visible = true;
  bool SkinRectInAPicture = false;
  Integer GlowLayerPictureIndex = -1, GlowLayerMaskPictureIndex = -1;
  Integer GlowLayerOffsetX = 0, GlowLayerOffsetY = 0, GlowLayerAlphaBlendValue = 255;

 protected:
  // Close (0), maximize (1), minimize (2), roll-up (5) and tray (6), which the standard and the
  // animated caption buttons share. HideGlowFirst: the button's glow goes before a state change.
  void RunCaptionCommand(Byte ACommand, bool HideGlowFirst);
  bool SkinUsable() const { return SkinData != nullptr && !SkinData->Empty; }
  // ObjectRect on the screen: on the layered full border's top window when it shows there.
  TRect ScreenObjectRect() const;
  bool GlowUsable() const;
  // The glow through Manager at Place (the object's screen rectangle).
  void ShowGlowOn(TbsLayerManager* Manager, const TRect& Place);
  void HideGlowOn(TbsLayerManager* Manager);
  // The manager of a glow: B for an object with a drop menu, A otherwise.
  TbsLayerManager* GlowManagerFor(bool HasDropMenu) const;
  // Both glows hidden before a menu opens; the object's own comes back while hovered.
  void ResetGlowsForMenu();
  // Copies Source of Picture (stretched) onto ObjectRect; nothing without the picture.
  void CopyLook(TCanvas* Cnvs, TBitmap* Picture, const TRect& Source);
  // The morph between two looks, drawn at ObjectRect's corner.
  void DrawMorph(TCanvas* Cnvs, TBitmap* FromPicture, const TRect& From, const TRect& To);
};

// A user area: draws nothing itself, its OnPaintEvent does.
class TbsUserObject : public TbsActiveSkinObject {
 public:
  using TbsActiveSkinObject::TbsActiveSkinObject;
  void Draw(TCanvas* Cnvs, bool Refresh) override;
};

class TbsSkinButtonObject : public TbsActiveSkinObject {
 public:
  TbsSkinButtonObject(TbsSkinForm* AOwner, TbsDataSkinObject* AData);
  bool MorphPending() const override;
  void ShowGlowLayer() override;
  void HideGlowLayer() override;
  void Draw(TCanvas* Cnvs, bool Refresh) override;
  void MouseDown(Integer X, Integer Y, TMouseButton Button) override;
  void MouseUp(Integer X, Integer Y, TMouseButton Button) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void SetPressed(bool Value);
  void PopupMenu();

  TRect DownRect, DisableSkinRect;
  TMenuItem* DropMenuItem = nullptr;
  bool PopupToUp = false;
  bool Pressed = false;
};

// Caption command buttons: close, maximize, minimize, system menu, custom, roll-up, tray.
class TbsSkinStdButtonObject : public TbsSkinButtonObject {
 public:
  TbsSkinStdButtonObject(TbsSkinForm* AOwner, TbsDataSkinObject* AData);
  bool HitTest(Integer X, Integer Y) override;
  void ShowGlowLayer() override;
  void HideGlowLayer() override;
  void PrepareLayerImages() override;
  bool MorphPending() const override;
  void Draw(TCanvas* Cnvs, bool Refresh) override;
  void DrawOnLayer(TCanvas* Cnvs, TbsBitmap* Background) override;
  void DblClick() override;
  void MouseDown(Integer X, Integer Y, TMouseButton Button) override;
  void MouseUp(Integer X, Integer Y, TMouseButton Button) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DefaultDraw(TCanvas* Cnvs);
  void DoCommand();
  bool IconMode() const;
  bool InRestoreState() const;

  bool FromSkin = false;
  Byte Command = 4;
  TRect RestoreRect, RestoreActiveRect, RestoreInActiveRect, RestoreDownRect;
  std::string RestoreHint, NormalHint;
  Integer AlphaMaskPictureIndex = -1, AlphaMaskActivePictureIndex = -1, AlphaMaskInActivePictureIndex = -1;
  // The looks on a layered full border, in the order of TbsLayerLook.
  enum TbsLayerLook {
    llNormal,
    llActive,
    llDown,
    llRestoreNormal,
    llRestoreActive,
    llRestoreDown,
    llInActive,
    llRestoreInActive,
    llCount
  };
  std::unique_ptr<TbsBitmap> AlphaImages[llCount];

 private:
  TbsBitmap* ChooseLayerImage() const;
  void DrawIconOnLayer(TCanvas* Cnvs);
};

// The caption: its background in the active and inactive looks, the text and the quick
// buttons. For a caption Active is the form's active state.
class TbsSkinCaptionObject : public TbsActiveSkinObject {
 public:
  TbsSkinCaptionObject(TbsSkinForm* AOwner, TbsDataSkinObject* AData);
  void Draw(TCanvas* Cnvs, bool Refresh) override;
  void MouseDown(Integer X, Integer Y, TMouseButton Button) override;
  void MouseUp(Integer X, Integer Y, TMouseButton Button) override;
  void MouseMove(Integer X, Integer Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DrawOnLayer(TCanvas* Cnvs, TbsBitmap* Background) override;
  // The activation change of the form.
  void SetActive(bool Value, bool Update);
  bool AnimationUsable() const;
  // One tick of the 25 ms animation timer; true when a frame changed.
  bool AnimationTick();
  TRect AnimationFrameRect(Integer N) const;
  // The text rectangle relative to ObjectRect's top-left corner.
  TRect CalcTextRect() const;
  void DrawCaptionText(TCanvas* Cnvs, Integer X, Integer Y, bool State);
  // How far the quick buttons with their divider reach from the caption's left edge on the
  // frame; 0 without quick buttons.
  Integer QuickButtonsWidth() const;
  static const UINT CaptionTextFlags;

  Integer HotQuickButton = -1, PrevHotQuickButton = -1;
  std::string FontName = "Arial";
  TFontStyles FontStyle;
  Integer FontHeight = 14;
  TColor FontColor = 0, ActiveFontColor = 0;
  TColor ShadowColor = 0, ActiveShadowColor = 0, LightColor = 0, ActiveLightColor = 0;
  bool Shadow = false, Light = false;
  Byte Alignment = 2;
  TRect TextRect, FrameRect, ActiveFrameRect, FrameTextRect;
  Integer FrameLeftOffset = 0, FrameRightOffset = 0;
  bool StretchEffect = false, FullFrame = false;
  Integer ElapsedTime = 0;
  TRect AnimateSkinRect;
  Integer FrameCount = 0, AnimateInterval = 25, CurrentFrame = 0;
  bool InActiveAnimation = false;
  bool VistaGlowEffect = false, VistaGlowInActiveEffect = false, GlowEffect = false,
       GlowInActiveEffect = false;
  Integer GlowSize = 3, GlowOffset = 0;
  TColor GlowColor = 0, GlowActiveColor = 0;
  bool ReflectionEffect = false;
  TColor ReflactionColor = 0, ReflactionActiveColor = 0;
  Integer ReflectionOffset = 0;
  TRect DividerRect, InActiveDividerRect;
  bool DividerTransparent = false;
  TColor DividerTransparentColor = 0;

 private:
  void SetCaptionFont(TCanvas* Cnvs, TColor Color);
  // The caption text fitted into R (offset by X, Y) and its box; false without a text.
  bool PlaceCaptionText(TCanvas* Cnvs, const TRect& R, Integer X, Integer Y, bool State, std::u16string& Text,
                        TRect& Box);
  // The light, the shadow and the text itself (IsText), each with its box and colour.
  void ForEachTextPiece(const TRect& Box, bool State,
                        const std::function<void(const TRect&, TColor, bool IsText)>& Put) const;
  bool HasTextEffect() const { return ReflectionEffect || VistaGlowEffect || GlowEffect; }
  // The text at R with its reflection or glow. EffectsAnyState: the effect whatever the state
  // (on the layer); Ink, when not clNone, paints the text and its effect in one colour.
  void DrawTextWithEffect(TCanvas* Cnvs, const std::u16string& Text, const TRect& R, bool State,
                          bool EffectsAnyState, TColor Ink);
  bool HasQuickButtons() const;
  TRect CurrentDividerRect(bool State) const;
  // The divider the frame shows before the quick buttons; empty when none or switched off.
  TRect ShownDividerRect() const;
  // Where the first quick button starts, from the caption's left edge, on the frame.
  Integer QuickButtonsLead() const;
  // Where a divider of Source's size lies: 3 pixels in, centred on the caption's height.
  TPoint DividerOrigin(const TRect& Source) const;
  // The divider's piece of ActivePicture into Piece, keyed when the skin asks for it; false
  // without the picture.
  bool CopyDivider(TBitmap* Piece, const TRect& Source) const;
  void DrawDividerOnLayer(TbsBitmap* Layer, const TRect& Source, Integer X, Integer Y);
  // Places the visible quick buttons from X, each its image's size plus 4, 8 apart.
  void LayOutQuickButtons(Integer X);
  // The skin's face of a hot (or hot and pressed) quick button at its ItemRect's size; false
  // when the skin has no face for it.
  bool BuildQuickButtonFace(const TbsQuickButtonItem* Item, TBitmap* Face) const;
  void DrawQuickButtonsOnLayer(TbsBitmap* Layer, Integer X);
  // The frame behind the text placed at Box (the caption's origin at X).
  void DrawTextFrame(TCanvas* Cnvs, Integer X, const TRect& Box, bool State);
  // The caption background built from Source of Picture at ObjectRect's size, with its text.
  void BuildImage(TBitmap* Image, TBitmap* Picture, const TRect& Source, bool State);
  void ApplyInactiveEffect(TBitmap* Image);
  void DrawQuickButtons(TCanvas* Cnvs);
  Integer QuickButtonAt(Integer X, Integer Y) const;
  // Hot tracking at a window point: the hot flags, a repaint when they moved, the hint.
  void TestQuickButtons(Integer X, Integer Y);
};
