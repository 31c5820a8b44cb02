// The form's frame: its pictures and [FORMINFO], the frame objects (caption, caption buttons,
// menu items, menu-bar items and buttons) and the sections of popup menus, hints, the layered
// border and the skin colours.
#include <algorithm>
#include <cmath>

#include "platform/system/Strings.h"
#include "skin/data/bsSkinData.h"
#include "skin/data/bsSkinDataFormInfo.h"
#include "skin/data/bsSkinDataObjects.h"
#include "skin/data/bsSkinDataSections.h"
#include "tools/skingen/SkinBuilder.h"

namespace {

constexpr const char* FontName = "Arial";

// The frame picture: caption band, borders and the client area between them.
constexpr Integer FrameWidth = 240, FrameHeight = 160, CaptionHeight = 26, Border = 4;
// The right corner of the caption holds the caption buttons, the left one the system menu.
constexpr Integer LeftCorner = 40, RightCorner = 120;
// At 18 rows high a button leaves (26 - 18) / 2 = 4 rows of caption above and below.
// WriteFormInfo, WriteLayerFrame and CaptionButtonLooks each work out that offset for themselves,
// and DrawGlows sizes the caption halo by the same two constants, so a new size reaches all of
// them.
constexpr Integer CaptionButtonWidth = 20, CaptionButtonHeight = 18;
// The layered border's margin of shadow around the frame.
constexpr Integer LayerMargin = 8;

}  // namespace

void TSkinBuilder::WriteVersion() {
  FIni.WriteString("VERSION", "skinname", FStyle.Name);
  FIni.WriteString("VERSION", "skinauthor", "Tilvarok");
  FIni.WriteString("VERSION", "skincomments", "Drawn by the Tilvarok skin generator");
}

// Paints the same frame two or three times through one lambda: active, inactive and, if the style
// has a layer, active again on top of the shadow. It has to run before StdButtonObject, whose
// buttons take their backdrop from FFrame and FInactiveFrame, and before PictureList, which reads
// the finished pictures.
void TSkinBuilder::DrawFrame() {
  const Integer Radius = std::min(FStyle.Radius, 8);
  auto Draw = [&](TSkinPicture& P, Integer X, Integer Y, bool Active) {
    // The inactive caption is the active one moved 60 percent of the way to the panel colour.
    const TColor Caption1 = Active ? FStyle.Caption1 : BlendColor(FStyle.Caption1, FStyle.Panel, 60);
    const TColor Caption2 = Active ? FStyle.Caption2 : BlendColor(FStyle.Caption2, FStyle.Panel, 60);
    TFaceLook L;
    // The first face is flat in Caption2, the colour the caption's gradient ends in, so the side
    // and bottom borders carry on from the caption without a step.
    L.From = L.To = Caption2;
    L.Outline = FStyle.Outline;
    L.Light = FStyle.Light;
    L.Shadow = FStyle.Shadow;
    L.Radius = Radius;
    L.Bevel = FStyle.Hairline ? 0 : 1;
    L.Brushed = FStyle.Brushed;
    PaintFace(P, Rect(X, Y, X + FrameWidth, Y + FrameHeight), L);
    L.From = Caption1;
    L.Glass = FStyle.Glass;
    // With the bottom left open PaintFace draws no outline, bevel or rounding along the caption's
    // lower edge; otherwise a line would cross the frame where the caption meets the borders.
    L.OpenBottom = true;
    PaintFace(P, Rect(X, Y, X + FrameWidth, Y + CaptionHeight), L);
    const TRect Client =
        Rect(X + Border, Y + CaptionHeight, X + FrameWidth - Border, Y + FrameHeight - Border);
    // The fill comes last because the first face covered the whole frame, client area included. It
    // leaves a border of 4 pixels at the sides and the bottom.
    P.Fill(Client, FStyle.Panel);
    // A hairline sets the caption off from the client area.
    P.Fill(Rect(Client.Left, Client.Top - 1, Client.Right, Client.Top),
           BlendColor(FStyle.Outline, Caption2, 40));
  };
  FFrame = std::make_unique<TSkinPicture>(FrameWidth, FrameHeight);
  FInactiveFrame = std::make_unique<TSkinPicture>(FrameWidth, FrameHeight);
  Draw(*FFrame, 0, 0, true);
  Draw(*FInactiveFrame, 0, 0, false);
  // A negative index means that the style has no such picture; the same test guards the layer in
  // WriteLayerFrame and PictureList.
  if (FLayerIndex >= 0) {
    // A soft shadow that fades out over the margin, opaque under the frame itself.
    const Integer W = FrameWidth + 2 * LayerMargin, H = FrameHeight + 2 * LayerMargin;
    FLayer = std::make_unique<TSkinPicture>(W, H, 0);
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X) {
        // Dx and Dy count the pixels by which a point lies outside the frame, and are 0 within it.
        // With W = 256 the columns 8 to 247 give 0, while columns 0 and 255 both give 8.
        const Integer Dx = std::max({LayerMargin - X, X - (W - 1 - LayerMargin), 0});
        const Integer Dy = std::max({LayerMargin - Y, Y - (H - 1 - LayerMargin), 0});
        const double D = std::sqrt(static_cast<double>(Dx * Dx + Dy * Dy));
        // The opacity falls in a straight line from 110 at the frame to 0 at the margin's end: a
        // distance of 4 gives 55 and a distance of 8 gives 0. In the corners the distance reaches
        // about 11.3, which would turn the value negative, hence the lower limit.
        const Integer A = std::max(0, static_cast<Integer>(std::lround(110.0 * (1.0 - D / LayerMargin))));
        FLayer->Put(X, Y, 0, static_cast<Byte>(A));
      }
    // Drawn after the shadow, so the frame replaces it with opaque pixels. PaintFace skips the
    // pixels outside the rounded corners, and there the shadow stays visible.
    Draw(*FLayer, LayerMargin, LayerMargin, true);
  }
}

void TSkinBuilder::WriteFormInfo() {
  // A skin data object without an owner serves as a plain record here: its fields are filled in
  // and then written out through the key list.
  TbsSkinData F(nullptr);
  // The four anchors mark off the corners that keep their size when the form is resized: 40 pixels
  // wide on the left, 120 on the right, 26 high at the top and 4 at the bottom. They must follow
  // the picture DrawFrame paints, or the caption buttons' area would be stretched.
  F.LeftTopPoint = Point(LeftCorner, CaptionHeight);
  F.RightTopPoint = Point(FrameWidth - RightCorner, CaptionHeight);
  F.LeftBottomPoint = Point(LeftCorner, FrameHeight - Border);
  F.RightBottomPoint = Point(FrameWidth - RightCorner, FrameHeight - Border);
  F.ClientRect = Rect(Border, CaptionHeight, FrameWidth - Border, FrameHeight - Border);
  F.LeftStretch = F.RightStretch = F.TopStretch = F.BottomStretch = true;
  const Integer ButtonsTop = (CaptionHeight - CaptionButtonHeight) / 2;
  // With the present sizes this is 122, 4, 234, 22, which lies wholly inside the right corner.
  F.ButtonsRect = Rect(FrameWidth - RightCorner + 2, ButtonsTop, FrameWidth - Border - 2,
                       ButtonsTop + CaptionButtonHeight);
  F.CaptionRect = Rect(Border + 2, ButtonsTop, LeftCorner, ButtonsTop + CaptionButtonHeight);
  F.ButtonsOffset = 2;
  F.BorderWidth = Border;
  // Gives 240, the width of the frame picture itself, so both halves have room for a corner of
  // 120.
  F.FormMinWidth = 2 * RightCorner;
  // A form rolled up to its least height shows its caption and bottom border only.
  F.FormMinHeight = CaptionHeight + Border;
  F.MainMenuBarTransparent = true;
  WriteSkinKeys(&FIni, "FORMINFO", FormInfoKeys(), F);
}

void TSkinBuilder::WritePopupWindow() {
  const Integer S = 64;
  FPopup = std::make_unique<TSkinPicture>(S, S);
  TFaceLook L = StylePanel(FStyle);
  L.From = BlendColor(FStyle.Window, FStyle.Panel, 50);
  L.To = FStyle.Window;
  L.Outline = FStyle.Outline;
  // The rounding is held to 4 pixels so that it stays inside the 6-pixel corners set below; a
  // larger radius would run into the stretched edges.
  L.Radius = std::min(FStyle.Radius, 4);
  L.Opacity = 255;
  PaintFace(*FPopup, Rect(0, 0, S, S), L);
  TbsDataSkinPopupWindow P;
  P.WindowPictureIndex = FPopupIndex;
  P.LeftTopPoint = Point(6, 6);
  P.RightTopPoint = Point(S - 6, 6);
  P.LeftBottomPoint = Point(6, S - 6);
  P.RightBottomPoint = Point(S - 6, S - 6);
  // An inset of 3 keeps the items off the outline and the single bevel ring, which take up the two
  // outermost pixels.
  P.ItemsRect = Rect(3, 3, S - 3, S - 3);
  P.ScrollMarkerColor = FStyle.Text;
  P.ScrollMarkerActiveColor = FStyle.Accent;
  P.LeftStretch = P.RightStretch = P.TopStretch = P.BottomStretch = P.StretchEffect = true;
  WriteSkinKeys(&FIni, "POPUPWINDOW", TbsDataSkinPopupWindow::Keys(), P);
}

void TSkinBuilder::WriteHintWindow() {
  const Integer W = 48, H = 32;
  // The picture must exist before PictureList runs, which reads FHint without a test; FPopup is
  // under the same rule.
  FHint = std::make_unique<TSkinPicture>(W, H);
  TFaceLook L = StylePanel(FStyle);
  L.From = FStyle.Window;
  L.To = BlendColor(FStyle.Window, FStyle.Highlight, 25);
  L.Outline = FStyle.Outline;
  L.Radius = std::min(FStyle.Radius, 4);
  PaintFace(*FHint, Rect(0, 0, W, H), L);
  TbsDataSkinHintWindow P;
  P.WindowPictureIndex = FHintIndex;
  P.LeftTopPoint = Point(6, 6);
  P.RightTopPoint = Point(W - 6, 6);
  P.LeftBottomPoint = Point(6, H - 6);
  P.RightBottomPoint = Point(W - 6, H - 6);
  // The text area is inset by 4, one pixel more than the popup's items. The anchors at 6 again
  // enclose the rounding of at most 4.
  P.ClientRect = Rect(4, 4, W - 4, H - 4);
  P.FontName = FontName;
  P.FontHeight = 14;
  P.FontColor = FStyle.WindowText;
  P.LeftStretch = P.RightStretch = P.TopStretch = P.BottomStretch = P.StretchEffect = true;
  WriteSkinKeys(&FIni, "HINTWINDOW", TbsDataSkinHintWindow::Keys(), P);
}

void TSkinBuilder::WriteLayerFrame() {
  TbsDataSkinLayerFrame P;
  // Without a layer picture the section is still written, with the record's default values.
  if (FLayerIndex >= 0) {
    const Integer M = LayerMargin;
    P.PictureIndex = P.InActivePictureIndex = FLayerIndex;
    P.MaskPictureIndex = P.InActiveMaskPictureIndex = FLayerMaskIndex;
    // The form keeps its own frame: the layer is only the shadow around the whole window,
    // its bands one margin deep and its corners wider than the shadow's rounding.
    P.LeftTopPoint = Point(2 * M, M);
    // The layer picture is 240 + 2 * 8 = 256 wide, so an anchor at 240 leaves a right corner of 16
    // pixels, as wide as the left one.
    P.RightTopPoint = Point(FrameWidth, M);
    P.LeftBottomPoint = Point(2 * M, M + FrameHeight);
    P.RightBottomPoint = Point(FrameWidth, M + FrameHeight);
    P.ClientRect = Rect(M, M, M + FrameWidth, M + FrameHeight);
    P.AlphaBlendValue = 255;
    P.InActiveAlphaBlendValue = 220;
    P.BorderRect = Rect(M, M, M + FrameWidth, M + FrameHeight);
    P.HitTestEnable = true;
    P.HitTestSize = 6;
    // From here on the rectangles are those of the frame moved by the margin, because the layer
    // has its own coordinates: the buttons' top is 8 + 4 = 12 instead of 4. A change in
    // WriteFormInfo has to be followed here.
    const Integer ButtonsTop = M + (CaptionHeight - CaptionButtonHeight) / 2;
    P.CaptionRect = Rect(M + Border, M, M + FrameWidth - RightCorner, M + CaptionHeight);
    P.ButtonsRect = Rect(M + FrameWidth - RightCorner + 2, ButtonsTop, M + FrameWidth - Border - 2,
                         ButtonsTop + CaptionButtonHeight);
    P.SysMenuButtonRect = Rect(M + Border + 2, ButtonsTop, M + Border + 2 + CaptionButtonWidth,
                               ButtonsTop + CaptionButtonHeight);
    P.RollUpFormHeight = CaptionHeight + Border;
  }
  WriteSkinKeys(&FIni, "LAYERFRAME", TbsDataSkinLayerFrame::Keys(), P);
}

void TSkinBuilder::WriteSkinColors() {
  TbsSkinColors C;
  C.CBtnFace = FStyle.Panel;
  C.CBtnText = FStyle.Text;
  C.CWindow = FStyle.Window;
  C.CWindowText = FStyle.WindowText;
  C.CHighlight = FStyle.Highlight;
  C.CHighlightText = FStyle.HighlightText;
  // The two highlights differ: CHighlight is the fill of a selection, while this one is the light
  // edge of a bevel and so takes the style's Light.
  C.CBtnHighlight = FStyle.Light;
  C.CBtnShadow = FStyle.Shadow;
  WriteSkinKeys(&FIni, "SKINCOLORS", TbsSkinColors::Keys(), C);
}

// ---- Frame objects -------------------------------------------------------------------------

void TSkinBuilder::CaptionObject(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinCaption>(Name);
  // The caption's place in the frame picture, 24, 0, 120, 26. It begins 16 pixels inside the left
  // corner and ends where the right corner starts, so it takes in the part that stretches.
  P->SkinRect = Rect(LeftCorner - 16, 0, FrameWidth - RightCorner, CaptionHeight);
  // Counted from the caption's own left edge, not the frame's: the object is 96 wide, so the text
  // runs from 2 to 94.
  P->TextRect = Rect(2, 0, P->SkinRect.Right - P->SkinRect.Left - 2, CaptionHeight);
  P->FontName = FontName;
  P->FontHeight = 15;
  P->FontStyle = TFontStyles{fsBold};
  P->FontColor = FStyle.InactiveCaptionText;
  P->ActiveFontColor = FStyle.CaptionText;
  P->Alignment = FStyle.AnimatedCaptionButtons ? taCenter : taLeftJustify;
  // Text gets either a shadow or, in glass styles, a glow, but not both. Hairline styles have no
  // shadow either.
  P->Shadow = !FStyle.Hairline && !FStyle.Glass;
  P->ShadowColor = BlendColor(FStyle.Caption2, 0, 40);
  P->ActiveShadowColor = BlendColor(FStyle.Caption2, 0, 60);
  P->VistaGlowEffect = FStyle.Glass;
  P->GlowColor = P->GlowActiveColor = FStyle.Accent;
  P->GlowSize = 3;
  // The move leaves P empty, so every field has to be set before this call.
  Add(std::unique_ptr<TbsDataSkinObject>(std::move(P)), "caption");
}

void TSkinBuilder::CaptionButtonLooks(TbsDataSkinStdButton& P, Integer W, Integer H, Integer GlyphKind,
                                      Integer Restore, bool OverCaption) {
  // The frame copies the buttons without transparency: their corners show the caption band
  // beneath the rightmost button (the inactive band for the inactive look).
  const TPoint At = Point(FrameWidth - Border - 2 - W, (CaptionHeight - H) / 2);
  auto Button = [&](Integer State, Integer Kind) {
    TFaceLook F = StyleFace(FStyle, State);
    F.Radius = std::min(FStyle.Radius, 4);
    // Only the close button is tinted, and only in its hot state. The test reads P.Command, so
    // callers must set the command before they ask for the looks.
    if (State == 1 && P.Command == cmClose) {
      F.From = BlendColor(F.From, Rgb(0xE04030), 60);
      F.To = BlendColor(F.To, Rgb(0xA01810), 60);
    }
    // The menu bar's buttons lie on the plain panel colour; caption buttons take the frame as
    // backdrop, which needs DrawFrame to have run.
    const TRect R = !OverCaption ? Look(W, H, F, FStyle.Panel)
                                 : LookOver(W, H, F, State == 3 ? *FInactiveFrame : *FFrame, At);
    // The glyph goes on after the face, which would otherwise cover it. States 1 and 2 share the
    // hot text colour.
    DrawGlyph(R, Kind, State == 3 ? FStyle.DisabledText : State == 0 ? FStyle.Text : FStyle.HotText);
    return R;
  };
  // Tells readers of the skin that the rectangles below lie in the picture numbered
  // ActivePictureIndex and not in the frame picture.
  P.SkinRectInAPicture = true;
  P.ActivePictureIndex = FPartsIndex;
  P.SkinRect = Button(0, GlyphKind);
  P.ActiveSkinRect = Button(1, GlyphKind);
  P.DownRect = Button(2, GlyphKind);
  P.InActiveSkinRect = Button(3, GlyphKind);
  // The disabled button reuses the inactive image instead of having one of its own.
  P.DisableSkinRsect = P.InActiveSkinRect;
  // A glyph of 0 stands for a button with a single meaning; its restore rectangles then keep their
  // defaults. Maximize and roll-up pass a second glyph.
  if (Restore != 0) {
    P.RestoreRect = Button(0, Restore);
    P.RestoreActiveRect = Button(1, Restore);
    P.RestoreDownRect = Button(2, Restore);
    P.RestoreInActiveRect = Button(3, Restore);
  }
  if (FStyle.MorphingButtons || FStyle.AnimatedCaptionButtons) {
    P.Morphing = true;
    // If a style asks for both effects, the slide wins over the gradient.
    P.MorphKind = FStyle.AnimatedCaptionButtons ? mkLeftSlide : mkGradient;
  }
}

void TSkinBuilder::StdButtonObject(const std::string& Name) {
  struct TButtonKind {
    const char* Name;
    Byte Command;
    // Restore is the glyph shown while the form is maximized or rolled up; 0 means that the button
    // has none.
    Integer Glyph, Restore;
    const char* Hint;
    const char* RestoreHint;
  };
  static constexpr TButtonKind Kinds[] = {
      {"closebutton", cmClose, sgClose, 0, "Close", ""},
      {"maxbutton", cmMaximize, sgMaximize, sgRestore, "Maximize", "Restore"},
      {"minbutton", cmMinimize, sgMinimize, 0, "Minimize", "Restore"},
      {"sysmenubutton", cmSysMenu, sgSysMenu, 0, "System menu", ""},
      {"rollupbutton", cmRollUp, sgRollUp, sgRollDown, "Roll Up", "Restore"},
      {"traybutton", cmOther, sgTray, 0, "Minimize to tray", ""},
  };
  const auto* K =
      std::find_if(std::begin(Kinds), std::end(Kinds), [&](const TButtonKind& B) { return Name == B.Name; });
  // An unknown name stops the generator, so a misspelt entry cannot end up as a button without a
  // command.
  if (K == std::end(Kinds)) throw Exception("no caption button named \"" + Name + "\"");
  auto P = std::make_unique<TbsDataSkinStdButton>(Name);
  P->Command = K->Command;
  P->Hint = K->Hint;
  P->RestoreHint = K->RestoreHint;
  CaptionButtonLooks(*P, CaptionButtonWidth, CaptionButtonHeight, K->Glyph, K->Restore, true);
  // One mask picture serves the normal, active and inactive looks, since all of them are cut from
  // the same parts picture.
  if (FAlphaIndex >= 0)
    P->AlphaMaskPictureIndex = P->AlphaMaskActivePictureIndex = P->AlphaMaskInActivePictureIndex =
        FAlphaIndex;
  if (FCaptionGlowIndex >= 0) {
    // The form shows a caption button's glow picture as it is, over the button's rectangle.
    P->GlowLayerPictureIndex = FCaptionGlowIndex;
    P->GlowLayerMaskPictureIndex = FCaptionGlowMaskIndex;
    // No offset is needed because DrawGlows makes this halo exactly as large as the button.
    P->GlowLayerOffsetX = P->GlowLayerOffsetY = 0;
    P->GlowLayerAlphaBlendValue = 200;
  }
  Add(std::unique_ptr<TbsDataSkinObject>(std::move(P)), "stdbutton");
}

void TSkinBuilder::MenuBarButtonObject(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinMainMenuBarButton>(Name);
  // The close glyph is the starting value because the last branch, which takes every name not
  // listed, sets only the command.
  Integer Glyph = sgClose;
  if (Name == "mdimaxbutton")
    P->Command = cmMaximize, Glyph = sgRestore;
  else if (Name == "mdiminbutton")
    P->Command = cmMinimize, Glyph = sgMinimize;
  else if (Name == "mdisysmenubutton")
    P->Command = cmSysMenu, Glyph = sgSysMenu;
  else
    P->Command = cmClose;
  CaptionButtonLooks(*P, 16, 14, Glyph, 0, false);
  // CaptionButtonLooks may have switched morphing on for the style, so it is switched off after
  // that call and not before.
  P->Morphing = false;
  Add(std::unique_ptr<TbsDataSkinObject>(std::move(P)), "mainmenubarbutton");
}

void TSkinBuilder::MenuItemObject(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinMenuItem>(Name);
  const Integer W = 120, H = 20;
  P->SkinRectInAPicture = true;
  P->ActivePictureIndex = FPartsIndex;
  TFaceLook Plain = StylePanel(FStyle);
  Plain.From = Plain.To = FStyle.Window;
  // A plain item is a flat patch of the window colour, without outline or bevel, so that
  // neighbouring items join without visible seams.
  Plain.NoOutline = true;
  Plain.Bevel = 0;
  P->SkinRect = Look(W, H, Plain, FStyle.Window);
  TFaceLook Sel = StyleFace(FStyle, 1);
  Sel.From = BlendColor(FStyle.Highlight, 0xFFFFFF, 25);
  Sel.To = FStyle.Highlight;
  Sel.Outline = FStyle.Highlight;
  Sel.Radius = std::min(FStyle.Radius, 3);
  // StyleFace lowers the opacity to 224 in styles with per-pixel alpha; the selection bar is set
  // back to fully opaque.
  Sel.Opacity = 255;
  P->ActiveSkinRect = Look(W, H, Sel, FStyle.Window);
  P->DividerRect = Place(W, 5, FStyle.Window);
  // The groove is a dark row above a light one, rows 2 and 3 of 5, and stops 2 pixels short of
  // each end. The coordinates are those of the parts picture, as DividerRect is.
  for (Integer X = P->DividerRect.Left + 2; X < P->DividerRect.Right - 2; ++X) {
    FParts.Put(X, P->DividerRect.Top + 2, FStyle.Shadow);
    FParts.Put(X, P->DividerRect.Top + 3, FStyle.Light);
  }
  P->ItemLeftOffset = P->ItemRightOffset = 4;
  P->DividerLeftOffset = P->DividerRightOffset = 4;
  // The text keeps clear of the image, which ends at 21, and leaves the last 18 pixels free on the
  // right.
  P->TextRect = Rect(26, 0, W - 18, H);
  P->ImageRect = Rect(3, 2, 21, H - 2);
  P->FontName = FontName;
  P->FontColor = FStyle.WindowText;
  P->ActiveFontColor = FStyle.HighlightText;
  P->UnEnabledFontColor = FStyle.DisabledText;
  P->StretchEffect = P->InActiveStretchEffect = P->DividerStretchEffect = true;
  // Each glyph is drawn twice, in the colours of the plain and the selected text, so it stays
  // readable on either background.
  P->CheckImageRect = Glyph(12, 12, sgCheck, FStyle.WindowText);
  P->ActiveCheckImageRect = Glyph(12, 12, sgCheck, FStyle.HighlightText);
  P->RadioImageRect = Glyph(12, 12, sgRadio, FStyle.WindowText);
  P->ActiveRadioImageRect = Glyph(12, 12, sgRadio, FStyle.HighlightText);
  P->ArrowImageRect = Glyph(8, 10, 2, FStyle.WindowText);
  P->ActiveArrowImageRect = Glyph(8, 10, 2, FStyle.HighlightText);
  Add(std::unique_ptr<TbsDataSkinObject>(std::move(P)), "menuitem");
}

void TSkinBuilder::MenuBarItemObject(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinMainMenuBarItem>(Name);
  const Integer W = 40, H = 20;
  P->SkinRectInAPicture = true;
  P->ActivePictureIndex = FPartsIndex;
  P->SkinRect = Place(W, H, BlendColor(FStyle.Face1, FStyle.Panel, 65));
  P->ActiveSkinRect = Face(W, H, 1);
  P->DownRect = Face(W, H, 2);
  // The ends that are not stretched must hold the rounding: a radius of 6 gives ends of 6 pixels,
  // while square styles still get 3.
  P->ItemLeftOffset = P->ItemRightOffset = std::max(3, FStyle.Radius);
  P->TextRect = Rect(3, 0, W - 3, H);
  P->FontName = FontName;
  P->FontColor = FStyle.Text;
  P->ActiveFontColor = P->DownFontColor = FStyle.HotText;
  P->UnEnabledFontColor = FStyle.DisabledText;
  P->StretchEffect = true;
  Add(std::unique_ptr<TbsDataSkinObject>(std::move(P)), "mainmenubaritem");
}

// ---- Pictures ------------------------------------------------------------------------------

TSkinPictureFile TSkinBuilder::FramePicture() {
  return {"frame.bmp", FFrame->Image()};
}
TSkinPictureFile TSkinBuilder::InactiveFramePicture() {
  return {"frameinactive.bmp", FInactiveFrame->Image()};
}
TSkinPictureFile TSkinBuilder::FrameMask() {
  // One mask serves both frames, because DrawFrame gives them the same size and radius and changes
  // only the colours.
  return {"framemask.bmp", FFrame->Mask()};
}

std::vector<TSkinPictureFile> TSkinBuilder::PictureList() {
  // A picture's position in this list is the number by which the sections refer to it, so each one
  // goes to its assigned index and not simply to the end. The pictures must have been drawn
  // already.
  std::vector<TSkinPictureFile> L(static_cast<std::size_t>(FPictureCount));
  L[FPartsIndex] = {"parts.bmp", FParts.Image()};
  if (FAlphaIndex >= 0) L[FAlphaIndex] = {"partsalpha.bmp", FParts.Alpha()};
  L[FPopupIndex] = {"popup.bmp", FPopup->Image()};
  L[FHintIndex] = {"hint.bmp", FHint->Image()};
  if (FLayerIndex >= 0) {
    L[FLayerIndex] = {"layer.bmp", FLayer->Image()};
    L[FLayerMaskIndex] = {"layermask.bmp", FLayer->Alpha()};
  }
  // One index decides for all four glow pictures; the other three are used without a test and so
  // have to be assigned together with it.
  if (FGlowIndex >= 0) {
    L[FGlowIndex] = {"glow.bmp", FGlow->Image()};
    L[FGlowMaskIndex] = {"glowmask.bmp", FGlow->Alpha()};
    L[FCaptionGlowIndex] = {"captionglow.bmp", FCaptionGlow->Image()};
    L[FCaptionGlowMaskIndex] = {"captionglowmask.bmp", FCaptionGlow->Alpha()};
  }
  return L;
}

void TSkinBuilder::DrawGlows() {
  // Halos in the accent colour, strongest along the button's edge. The glow is a window over
  // the button: where the button lies it is clear, or it would hide the face and the glyph.
  auto Halo = [&](Integer W, Integer H, auto Opacity) {
    // The colour is the same everywhere and only the opacity varies. Opacity is called with the
    // distance to the nearest edge, 0 for the outermost ring, so every ring has one value.
    auto P = std::make_unique<TSkinPicture>(W, H, FStyle.Accent);
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X)
        P->Put(X, Y, FStyle.Accent, static_cast<Byte>(Opacity(std::min({X, Y, W - 1 - X, H - 1 - Y}))));
    return P;
  };
  // Around a push button, fading outwards; stretched with the button around its margins.
  FGlow = Halo(PushButtonWidth + 2 * PushGlowReach, PushButtonHeight + 2 * PushGlowReach,
               [](Integer D) { return D >= PushGlowReach ? 0 : 255 * (D + 1) / (PushGlowReach + 1); });
  // Inside a caption button, fading inwards; shown as it is.
  FCaptionGlow = Halo(CaptionButtonWidth, CaptionButtonHeight, [](Integer D) {
    // With a depth of 4 the rings from the edge inwards get 204, 153, 102 and 51, and everything
    // further in is clear.
    return D >= CaptionGlowDepth ? 0 : 255 * (CaptionGlowDepth - D) / (CaptionGlowDepth + 1);
  });
}

void TSkinBuilder::WritePictures() {
  // The glows have to be drawn before PictureList below, which reads FGlow and FCaptionGlow as
  // soon as the index is set.
  if (FGlowIndex >= 0) DrawGlows();
  FIni.WriteString("PICTURES", "picture", FramePicture().FileName);
  FIni.WriteString("PICTURES", "inactivepicture", InactiveFramePicture().FileName);
  FIni.WriteString("PICTURES", "mask", FrameMask().FileName);
  const std::vector<TSkinPictureFile> List = PictureList();
  // The count and the keys 0, 1, 2 and so on come from the same list, so the numbers in the file
  // agree with the indices used in the other sections.
  FIni.WriteInteger("PICTURES", "activepicturescount", static_cast<Integer>(List.size()));
  for (std::size_t I = 0; I < List.size(); ++I)
    FIni.WriteString("PICTURES", IntToStr(static_cast<Integer>(I)), List[I].FileName);
}
