// The drawing routines of the control parts, one per record class. A routine sizes its part
// from the part's name (horizontal or vertical, small or big), draws every state's image into
// the parts picture and fills the record.
#include <memory>

#include "skin/data/bsSkinDataBarParts.h"
#include "skin/data/bsSkinDataControls.h"
#include "skin/data/bsSkinDataEditParts.h"
#include "tools/skingen/SkinBuilder.h"

namespace {

// Inside the methods below, the left side of P->FontName = FontName is the record's field and the
// right side is this constant, so changing it here changes every part that sets a font name.
constexpr const char* FontName = "Arial";

// Areas stored in a record count from the part's own top left corner, while painting into FParts
// needs picture coordinates. This converts the first to the second: Rect(83, 0, 100, 17) in a part
// placed at (200, 50) becomes Rect(283, 50, 300, 67). The size is unchanged.
TRect Shifted(const TRect& R, Integer Dx, Integer Dy) {
  return Rect(R.Left + Dx, R.Top + Dy, R.Right + Dx, R.Bottom + Dy);
}

}  // namespace

// Draws the faces one state at a time through Face, where 0 is normal, 1 hot, 2 down, 3 disabled
// and 4 focused. The same state numbers go to StyleFace in the other routines.
void TSkinBuilder::ButtonPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinButtonControl>(Name);
  Integer W = PushButtonWidth, H = PushButtonHeight;
  // The exact names are tested before Big, so a name listed here keeps its own size whatever Big
  // says of it. A plain "button" that reaches the last test keeps the push button size, and an
  // unlisted name that isn't big becomes 26 by 26.
  if (Name == "editbutton" || Name == "combobutton")
    W = 17, H = 19;
  else if (Name == "resizebutton" || Name == "menuitembutton")
    W = 40, H = 22;
  else if (Name == "officemenubutton")
    W = 52, H = 24;
  else if (Big(Name))
    W = H = 44;
  else if (Name != "button")
    W = H = 26;
  P->PictureIndex = FPartsIndex;
  P->SkinRect = Face(W, H, 0);
  P->ActiveSkinRect = Face(W, H, 1);
  P->DownSkinRect = Face(W, H, 2);
  P->DisabledSkinRect = Face(W, H, 3);
  // Only "button" gets a focused image of its own. The others point at the hot image again, which
  // adds nothing to the picture but means that a change to the hot face also shows on focus.
  P->FocusedSkinRect = Name == "button" ? Face(W, H, 4) : P->ActiveSkinRect;
  // The fixed margin must cover both the rounded corner and the bevel, or stretching would distort
  // them. With radius 0 and bevel depth 1 it is 2; with radius 5 and the same bevel it is 5.
  Anchor(*P, std::max(FStyle.Radius, FStyle.BevelDepth + 1), W, H);
  P->FontName = FontName;
  P->FontHeight = 14;
  P->FontColor = FStyle.Text;
  P->ActiveFontColor = FStyle.HotText;
  P->DownFontColor = FStyle.HotText;
  P->DisabledFontColor = FStyle.DisabledText;
  P->ShowFocus = Name == "button";
  if (FStyle.MorphingButtons) {
    P->Morphing = true;
    P->MorphKind = mkGradient;
  }
  if (FStyle.ButtonGlow) {
    // The glow and its mask are separate pictures with their own indexes, not areas of the parts
    // picture.
    P->GlowLayerPictureIndex = FGlowIndex;
    P->GlowLayerMaskPictureIndex = FGlowMaskIndex;
    // The margins and the offsets use one constant because the glow reaches equally far on each
    // side; a different reach needs glow pictures drawn to match.
    P->GlowLayerOffsetLeft = P->GlowLayerOffsetTop = P->GlowLayerOffsetRight = P->GlowLayerOffsetBottom =
        PushGlowReach;
    P->GlowLayerShowOffsetX = P->GlowLayerShowOffsetY = PushGlowReach;
    P->GlowLayerAlphaBlendValue = 200;
  }
  // The second argument is the record class and stays the same for all part names handled here;
  // the part's own name is already in the record. Ownership moves with the call, so P must not be
  // used after it, and Add has to come last.
  Add(std::move(P), "button");
}

void TSkinBuilder::MenuButtonPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinMenuButtonControl>(Name);
  // The word may stand anywhere in the name, so it combines with the size test: a small track
  // button is 38 by 26 and a big one 56 by 44.
  const bool Track = Name.find("track") != std::string::npos;
  const Integer H = Big(Name) ? 44 : 26, W = H + (Track ? 12 : 0);
  P->PictureIndex = FPartsIndex;
  P->SkinRect = Face(W, H, 0);
  P->ActiveSkinRect = Face(W, H, 1);
  P->DownSkinRect = Face(W, H, 2);
  P->DisabledSkinRect = Face(W, H, 3);
  // The focused state shares the hot rectangle, so the groove drawn below into the hot image shows
  // there too and the loop needn't list it.
  P->FocusedSkinRect = P->ActiveSkinRect;
  Anchor(*P, std::max(FStyle.Radius, FStyle.BevelDepth + 1), W, H);
  if (Track) {
    // The menu zone is the 12 columns that were added to the width, counted from the part's
    // corner. In the small button that is columns 26 to 37.
    P->TrackButtonRect = Rect(W - 12, 0, W, H);
    // The menu zone is set off from the face by a groove.
    for (const TRect& R : {P->SkinRect, P->ActiveSkinRect, P->DownSkinRect, P->DisabledSkinRect})
      for (Integer Y = R.Top + 3; Y < R.Bottom - 3; ++Y) {
        // The dark column is the last one of the face and the light one the first of the menu
        // zone: 25 and 26 in a button 38 wide. The two together look engraved. Three rows are left
        // free at the top and bottom so that the groove doesn't cut the outline.
        FParts.Put(R.Right - 13, Y, FStyle.Shadow);
        FParts.Put(R.Right - 12, Y, FStyle.Light);
      }
  }
  // Marker 4 is the arrow pointing down. It is drawn once per text colour, since the marker is an
  // image and can't follow the font colours set below.
  P->MenuMarkerRect = Glyph(9, 9, 4, FStyle.Text);
  P->MenuMarkerActiveRect = Glyph(9, 9, 4, FStyle.HotText);
  P->MenuMarkerDownRect = Glyph(9, 9, 4, FStyle.HotText);
  P->MenuMarkerFlatRect = P->MenuMarkerRect;
  // This has to be the colour that Glyph leaves around the mark, or the marker would show as a
  // filled square on the face.
  P->MenuMarkerTransparentColor = SkinKeyColor;
  P->FontColor = FStyle.Text;
  P->ActiveFontColor = P->DownFontColor = FStyle.HotText;
  P->DisabledFontColor = FStyle.DisabledText;
  if (FStyle.MorphingButtons) {
    P->Morphing = true;
    P->MorphKind = mkGradient;
  }
  Add(std::move(P), "menubutton");
}

// The branches choose the size, look and margins by name; the picture index and font colour before
// them hold for all four kinds.
void TSkinBuilder::PanelPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinPanelControl>(Name);
  P->PictureIndex = FPartsIndex;
  P->FontColor = FStyle.Text;
  if (Name == "groupbox") {
    const Integer W = 96, H = 64;
    // Place only reserves the area and fills it with the panel colour. The frame is painted
    // separately because it must not cover the whole part: the top 8 rows stay plain for the
    // caption.
    P->SkinRect = Place(W, H, FStyle.Panel);
    TFaceLook L = StylePanel(FStyle);
    L.Radius = std::min(FStyle.Radius, 4);
    PaintFace(FParts, Rect(P->SkinRect.Left, P->SkinRect.Top + 8, P->SkinRect.Right, P->SkinRect.Bottom), L);
    // The client area starts at row 20, below the caption that ends at row 17, so children don't
    // run into the text. The caption's rows 0 to 16 straddle the frame's top edge at row 8, which
    // puts the text on the line.
    Anchor(*P, Rect(6, 20, W - 6, H - 6));
    P->CaptionRect = Rect(8, 0, W - 8, 17);
    P->Alignment = taLeftJustify;
    P->FontStyle = TFontStyles{fsBold};
  } else if (Name == "statusbar") {
    const Integer W = 64, H = 22;
    TFaceLook L = StylePanel(FStyle);
    // The outline is mixed with the panel colour so that the bar is set off more softly than a
    // panel.
    L.Outline = BlendColor(FStyle.Outline, FStyle.Panel, 60);
    P->SkinRect = Look(W, H, L, FStyle.Panel);
    Anchor(*P, 3, W, H);
    // The gripper lies elsewhere in the picture on the key colour, so both the flag and the colour
    // below are needed to draw it over the bar.
    P->GripperRect = Glyph(12, 12, sgGrip, FStyle.Shadow);
    P->GripperTransparent = true;
    P->GripperTransparentColor = SkinKeyColor;
  } else if (Name == "panel") {
    const Integer W = 64, H = 64;
    P->SkinRect = Look(W, H, StylePanel(FStyle), FStyle.Panel);
    Anchor(*P, 3, W, H);
  } else {
    // Tool bars: the button face's gradient, square and without outline.
    const Integer W = 64, H = Big(Name) ? 56 : 30;
    TFaceLook L = StyleFace(FStyle, 0);
    L.Radius = 0;
    // Each blend starts from the style's own gradient colour and halves its contrast with the
    // panel, so buttons on the bar still stand out.
    L.From = BlendColor(L.From, FStyle.Panel, 50);
    L.To = BlendColor(L.To, FStyle.Panel, 50);
    L.NoOutline = true;
    // The style's button opacity is overridden, because the bar is the ground for other controls
    // and has to be solid.
    L.Opacity = 255;
    P->SkinRect = Look(W, H, L, FStyle.Panel);
    Anchor(*P, 2, W, H);
  }
  Add(std::move(P), "panel");
}

void TSkinBuilder::CheckRadioPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinCheckRadioControl>(Name);
  const bool Radio = Name == "radiobox";
  const Integer W = 120, H = 20, Box = 14;
  P->PictureIndex = FPartsIndex;
  TFaceLook Back = StylePanel(FStyle);
  // Without outline and bevel the background merges with the form, and only the box and the text
  // are seen.
  Back.NoOutline = true;
  Back.Bevel = 0;
  P->SkinRect = Look(W, H, Back, FStyle.Panel);
  const TColor HotBack = BlendColor(FStyle.Panel, FStyle.Hot1, 25);
  // Both gradient ends get the same colour, which makes the hot background flat. The boxes rely on
  // this: their corners are filled with HotBack and match it at any height.
  Back.From = Back.To = HotBack;
  P->ActiveSkinRect = Look(W, H, Back, FStyle.Panel);
  Anchor(*P, 1, W, H);
  // The box is centred in the height: (20 - 14) / 2 = 3, so the area is Rect(2, 3, 16, 17). Its
  // size must equal that of the box images made below.
  P->CheckImageArea = Rect(2, (H - Box) / 2, 2 + Box, (H - Box) / 2 + Box);
  // The text starts at column 20, four columns after the box ends at 16.
  P->TextArea = Rect(Box + 6, 0, W, H);
  // Makes one box image for a combination of state and mark. A mark of 0 leaves the box empty, and
  // the mark colour then has no effect. Each call takes new space in the parts picture.
  auto Box1 = [&](bool Hot, bool Disabled, Integer Mark, TColor MarkColor) {
    TFaceLook L = StyleField(FStyle);
    // The control draws the box with the bitmap's automatic transparency, keyed on its
    // bottom-left pixel: a rounded corner keeps that pixel off the frame, or a square box would
    // lose its whole frame.
    L.Radius = Radio ? Box / 2 : 2;
    // A radius of half the box, 7 of 14, turns the square into the circle of a radio button. The
    // hot state changes the frame colour and the disabled state the fill, so the mark stays
    // readable in both.
    if (Hot) L.Outline = FStyle.Accent;
    if (Disabled) L.From = L.To = FStyle.Panel;
    // The box is drawn without transparency over the face of the same state.
    const TRect R = Look(Box, Box, L, Hot ? HotBack : FStyle.Panel);
    if (Mark != 0) DrawGlyph(R, Mark, MarkColor);
    return R;
  };
  const Integer Mark = Radio ? sgRadio : sgCheck;
  P->CheckImageRect = Box1(false, false, Mark, FStyle.Accent);
  P->UncheckImageRect = Box1(false, false, 0, 0);
  P->ActiveCheckImageRect = Box1(true, false, Mark, FStyle.Accent);
  P->ActiveUncheckImageRect = Box1(true, false, 0, 0);
  P->UnEnabledCheckImageRect = Box1(false, true, Mark, FStyle.DisabledText);
  P->UnEnabledUncheckImageRect = Box1(false, true, 0, 0);
  // The grayed state has a normal field with the mark in the disabled colour, which tells it from
  // the disabled box with its panel fill.
  P->GrayedCheckImageRect = Box1(false, false, Mark, FStyle.DisabledText);
  P->ActiveGrayedCheckImageRect = Box1(true, false, Mark, FStyle.DisabledText);
  P->FontName = FontName;
  P->FontColor = FStyle.Text;
  P->ActiveFontColor = FStyle.Text;
  P->UnEnabledFontColor = FStyle.DisabledText;
  P->FrameFontColor = FStyle.Text;
  P->Morphing = FStyle.MorphingButtons;
  Add(std::move(P), "checkradio");
}

void TSkinBuilder::GaugePart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinGaugeControl>(Name);
  const bool Vertical = Name == "vgauge";
  const Integer W = Vertical ? 16 : 100, H = Vertical ? 100 : 16;
  P->PictureIndex = FPartsIndex;
  P->SkinRect = Look(W, H, StyleField(FStyle), FStyle.Panel);
  Anchor(*P, 3, W, H);
  // The area lies two pixels inside the frame: Rect(2, 2, 98, 14) for a horizontal gauge, which is
  // 96 by 12. The bar image below is made W - 4 by H - 4 to fit it exactly, so the inset has to be
  // changed in both places and in the offsets.
  P->ProgressArea = Rect(2, 2, W - 2, H - 2);
  TFaceLook Bar = StyleFace(FStyle, 1);
  Bar.From = BlendColor(FStyle.Accent, 0xFFFFFF, 35);
  Bar.To = FStyle.Accent;
  // The gradient runs across the bar, not along it, so stretching the bar to the progress doesn't
  // change its shading.
  Bar.Vertical = !Vertical;
  // The bar is square and opaque because it has to fill the frame's inside without letting the
  // field show at its corners.
  Bar.Radius = 0;
  Bar.Opacity = 255;
  P->ProgressRect = Look(W - 4, H - 4, Bar, FStyle.Window);
  P->BeginOffset = P->EndOffset = 2;
  P->Vertical = Vertical;
  P->ProgressStretch = true;
  P->FontName = FontName;
  P->FontColor = FStyle.WindowText;
  Add(std::move(P), "gauge");
}

void TSkinBuilder::TrackBarPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinTrackBarControl>(Name);
  // The vertical bar is the one called plain "trackbar"; any other name gives a horizontal one.
  const bool Vertical = Name == "trackbar";
  const Integer W = Vertical ? 24 : 120, H = Vertical ? 120 : 24;
  // The groove is 4 pixels thick and centred in the 24 of the part, with 10 on either side. It
  // starts and ends 6 pixels from the ends, the same distance as the track area and the margin
  // below, and these three should change together.
  const TRect Groove = Vertical ? Rect(10, 6, 14, H - 6) : Rect(6, 10, W - 6, 14);
  P->PictureIndex = FPartsIndex;
  TFaceLook Back = StylePanel(FStyle);
  Back.NoOutline = true;
  Back.Bevel = 0;
  P->SkinRect = Look(W, H, Back, FStyle.Panel);
  P->ActiveSkinRect = Look(W, H, Back, FStyle.Panel);
  TFaceLook Track = StyleField(FStyle);
  Track.Radius = 0;
  // The groove is painted over the finished background, and its position is known only once Look
  // has placed that image.
  PaintFace(FParts, Shifted(Groove, P->SkinRect.Left, P->SkinRect.Top), Track);
  // The hot bar differs only in its groove, which is filled with the accent colour. Track is
  // changed in place, so the normal groove must be painted first.
  Track.From = Track.To = FStyle.Accent;
  PaintFace(FParts, Shifted(Groove, P->ActiveSkinRect.Left, P->ActiveSkinRect.Top), Track);
  Anchor(*P, 6, W, H);
  P->TrackArea = Vertical ? Rect(0, 6, W, H - 6) : Rect(6, 0, W - 6, H);
  const Integer TW = Vertical ? 20 : 11, TH = Vertical ? 11 : 20;
  TFaceLook Thumb = StyleFace(FStyle, 0);
  Thumb.Radius = std::min(FStyle.Radius, 3);
  // The thumb is drawn on the key colour, so its rounded corners drop out and the groove shows
  // behind them. The transparent colour set below must be the same one.
  P->ButtonRect = Look(TW, TH, Thumb, SkinKeyColor);
  // Taking the hot face replaces the whole look, including the limited radius, which is why the
  // limit is set again.
  Thumb = StyleFace(FStyle, 1);
  Thumb.Radius = std::min(FStyle.Radius, 3);
  P->ActiveButtonRect = Look(TW, TH, Thumb, SkinKeyColor);
  P->Vertical = Vertical;
  P->ButtonTransparent = true;
  P->ButtonTransparentColor = SkinKeyColor;
  Add(std::move(P), "trackbar");
}

void TSkinBuilder::LabelPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinLabelControl>(Name);
  const Integer W = 80, H = 20;
  P->PictureIndex = FPartsIndex;
  TFaceLook L = StylePanel(FStyle);
  P->FontColor = FStyle.Text;
  // The header borrows the colours and gradient direction of the window caption, with the matching
  // text colour, so that it reads as a title within the menu.
  if (Name == "menuheader") {
    L.From = FStyle.Caption1;
    L.To = FStyle.Caption2;
    L.Vertical = FStyle.Vertical;
    L.NoOutline = true;
    P->FontColor = FStyle.CaptionText;
    P->FontStyle = TFontStyles{fsBold};
  } else if (Name == "statuspanel") {
    L.Sunken = true;
  } else {
    // A plain label has neither outline nor bevel and blends into the panel it stands on.
    L.NoOutline = true;
    L.Bevel = 0;
  }
  P->SkinRect = Look(W, H, L, FStyle.Panel);
  // A status panel grows until its text fills the client area, so the text ends where that
  // does: two columns of face before the sunken edge keep the last character (the clock's last
  // digit) off the edge.
  Anchor(*P, Rect(2, 2, W - (Name == "statuspanel" ? 4 : 2), H - 2));
  P->FontName = FontName;
  Add(std::move(P), "label");
}

// Has no picture or rectangles: this label is described by its font and two colours alone.
void TSkinBuilder::StdLabelPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinStdLabelControl>(Name);
  P->FontName = FontName;
  P->FontColor = FStyle.Text;
  P->ActiveFontColor = FStyle.Accent;
  Add(std::move(P), "stdlabel");
}

void TSkinBuilder::ScrollBarPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinScrollBarControl>(Name);
  const bool Vertical = Name == "vscrollbar";
  const Integer B = 17, L = 100;
  // The bar is 17 thick and 100 long; swapping the two values is all that separates the two
  // directions here.
  const Integer W = Vertical ? B : L, H = Vertical ? L : B;
  P->PictureIndex = FPartsIndex;
  TFaceLook Track = StyleField(FStyle);
  // The flat track colour is used again as the ground of the hot and pressed buttons, whose
  // rounded corners must match the track around them.
  Track.From = Track.To = BlendColor(FStyle.Panel, FStyle.Shadow, 15);
  Track.Radius = 0;
  P->SkinRect = Look(W, H, Track, FStyle.Panel);
  // The up button steps towards the maximum: it stands at the far end (right or bottom) and
  // points there; the down button at the start points back.
  const TRect Down = Rect(0, 0, B, B);
  const TRect Up = Vertical ? Rect(0, H - B, B, H) : Rect(W - B, 0, W, H);
  // Arrows 1 to 4 point left, right, up and down. In a vertical bar the down button therefore has
  // arrow 3, pointing up to the start, and the up button arrow 4.
  const Integer DownArrow = Vertical ? 3 : 1, UpArrow = Vertical ? 4 : 2;
  // The buttons' normal look is part of the bar's own image.
  for (const auto& [Area, Arrow] : {std::pair{Up, UpArrow}, std::pair{Down, DownArrow}}) {
    const TRect R = Shifted(Area, P->SkinRect.Left, P->SkinRect.Top);
    TFaceLook F = StyleFace(FStyle, 0);
    F.Radius = std::min(FStyle.Radius, 3);
    PaintFace(FParts, R, F);
    DrawGlyph(R, Arrow, FStyle.Text);
  }
  P->UpButtonRect = Up;
  P->DownButtonRect = Down;
  // The track is what the two buttons leave free: Rect(17, 0, 83, 17) in a horizontal bar, with
  // the up button starting at 83.
  P->TrackArea = Vertical ? Rect(0, B, W, H - B) : Rect(B, 0, W - B, H);
  // Makes a separate image for a hot or pressed button. It has the same size as the button in the
  // bar's image, since it is shown in its place.
  auto Button = [&](Integer State, Integer Arrow) {
    TFaceLook F = StyleFace(FStyle, State);
    F.Radius = std::min(FStyle.Radius, 3);
    const TRect R = Look(B, B, F, Track.From);
    DrawGlyph(R, Arrow, FStyle.HotText);
    return R;
  };
  P->ActiveUpButtonRect = Button(1, UpArrow);
  P->DownUpButtonRect = Button(2, UpArrow);
  P->ActiveDownButtonRect = Button(1, DownArrow);
  P->DownDownButtonRect = Button(2, DownArrow);
  const Integer TW = Vertical ? B : 40, TH = Vertical ? 40 : B;
  auto Thumb = [&](Integer State) {
    TFaceLook F = StyleFace(FStyle, State);
    F.Radius = std::min(FStyle.Radius, 4);
    // The gradient runs across the thumb, so it keeps its shading at any length.
    F.Vertical = !Vertical;
    return Look(TW, TH, F, SkinKeyColor);
  };
  P->ThumbRect = Thumb(0);
  P->ActiveThumbRect = Thumb(1);
  P->DownThumbRect = Thumb(2);
  // The 5 fixed pixels at each end contain the corner, whose radius is limited to 4. The minimum
  // size of 12 below leaves 2 pixels between the ends, so they never overlap.
  P->ThumbOffset1 = P->ThumbOffset2 = 5;
  P->ThumbTransparent = true;
  P->ThumbTransparentColor = SkinKeyColor;
  P->ThumbStretchEffect = true;
  P->ThumbMinSize = 12;
  // The stretching zone ends a pixel before the far button, whose edge must lie beyond it for
  // the button to follow the bar's end.
  Anchor(*P, Vertical ? Rect(1, B, W - 1, H - B - 1) : Rect(B, 1, W - B - 1, H - 1));
  Add(std::move(P), "scrollbar");
}

void TSkinBuilder::SplitterPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinSplitterControl>(Name);
  const bool Horizontal = Name == "hsplitter";
  const Integer W = Horizontal ? 60 : 6, H = Horizontal ? 6 : 60;
  P->PictureIndex = FPartsIndex;
  TFaceLook L = StylePanel(FStyle);
  // The gradient crosses the narrow side: from top to bottom for a horizontal splitter, which is
  // 60 by 6.
  L.Vertical = Horizontal;
  L.From = BlendColor(FStyle.Panel, FStyle.Face1, 50);
  L.To = BlendColor(FStyle.Panel, FStyle.Face2, 50);
  L.NoOutline = true;
  P->SkinRect = Look(W, H, L, FStyle.Panel);
  Anchor(*P, 2, W, H);
  // The gripper's 5 pixels fit within the splitter's thickness of 6, and its longer side follows
  // the splitter.
  P->GripperRect = Glyph(Horizontal ? 22 : 5, Horizontal ? 5 : 22, sgDots, FStyle.Shadow);
  P->GripperTransparent = true;
  P->GripperTransparentColor = SkinKeyColor;
  Add(std::move(P), "splitter");
}

// The tree has no image in the parts picture; the record carries only the text and background
// colours, taken from the window colours.
void TSkinBuilder::TreeViewPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinTreeView>(Name);
  P->FontName = FontName;
  P->FontColor = FStyle.WindowText;
  P->BGColor = FStyle.Window;
  Add(std::move(P), "treeview");
}

void TSkinBuilder::ListViewPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinListView>(Name);
  P->FontName = FontName;
  P->FontColor = FStyle.WindowText;
  P->BGColor = FStyle.Window;
  Add(std::move(P), "listview");
}

// The three item backgrounds of lists: plain, selected and selected with focus.
namespace {
struct TItemLooks {
  TRect Item, Active, Focus;
};
}  // namespace

void TSkinBuilder::ListBoxPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinListBox>(Name);
  const Integer W = 120, H = 90, IW = 100, IH = 18;
  P->PictureIndex = FPartsIndex;
  P->SkinRect = Look(W, H, StyleField(FStyle), FStyle.Panel);
  Anchor(*P, 3, W, H);
  TFaceLook Item = StyleField(FStyle);
  // A plain item must not be told from the list's background, so outline, bevel and rounding are
  // removed from the field look.
  Item.NoOutline = true;
  Item.Bevel = 0;
  Item.Radius = 0;
  P->ItemRect = Look(IW, IH, Item, FStyle.Window);
  TFaceLook Sel = StyleFace(FStyle, 1);
  Sel.From = BlendColor(FStyle.Highlight, 0xFFFFFF, 20);
  Sel.To = FStyle.Highlight;
  // The radius is limited to 3 to stay within the item's left and right offsets of 3 below; a
  // larger one would be stretched along with the middle.
  Sel.Radius = std::min(FStyle.Radius, 3);
  Sel.Outline = FStyle.Highlight;
  Sel.Opacity = 255;
  P->ActiveItemRect = Look(IW, IH, Sel, FStyle.Window);
  // The focused item is the selected one with an accent outline. Sel is reused, so the selected
  // image has to be drawn before this line.
  Sel.Outline = FStyle.Accent;
  P->FocusItemRect = Look(IW, IH, Sel, FStyle.Window);
  P->ItemLeftOffset = P->ItemRightOffset = 3;
  P->ItemTextRect = Rect(4, 0, IW - 4, IH);
  P->FontName = P->CaptionFontName = FontName;
  P->FontColor = FStyle.WindowText;
  P->ActiveFontColor = P->FocusFontColor = FStyle.HighlightText;
  P->CaptionFontColor = FStyle.Text;
  Add(std::move(P), "listbox");
}

void TSkinBuilder::ComboBoxPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinComboBox>(Name);
  const Integer W = 120, H = 22, BW = 17;
  P->PictureIndex = FPartsIndex;
  // The button keeps two pixels from the field's edge: Rect(101, 2, 118, 20), which is 17 by 18.
  // The state images below are made BW by H - 4 to cover exactly this area.
  const TRect Button = Rect(W - BW - 2, 2, W - 2, H - 2);
  // Draws the whole field with its normal button. The hot field changes only the outline; the hot
  // button is a separate image, so field and button can light up independently.
  auto Field = [&](bool Hot) {
    TFaceLook L = StyleField(FStyle);
    if (Hot) L.Outline = FStyle.Accent;
    const TRect R = Look(W, H, L, FStyle.Panel);
    TFaceLook F = StyleFace(FStyle, 0);
    F.Radius = std::min(FStyle.Radius, 2);
    const TRect B = Shifted(Button, R.Left, R.Top);
    PaintFace(FParts, B, F);
    DrawGlyph(B, sgComboArrow, FStyle.Text);
    return R;
  };
  P->SkinRect = Field(false);
  P->ActiveSkinRect = Field(true);
  // The text area ends at column 99, two before the button at 101.
  Anchor(*P, Rect(3, 3, W - BW - 4, H - 3));
  P->ButtonRect = Button;
  auto ButtonFace = [&](Integer State) {
    TFaceLook F = StyleFace(FStyle, State);
    F.Radius = std::min(FStyle.Radius, 2);
    const TRect R = Look(BW, H - 4, F, FStyle.Window);
    DrawGlyph(R, sgComboArrow, State == 3 ? FStyle.DisabledText : FStyle.HotText);
    return R;
  };
  P->ActiveButtonRect = ButtonFace(1);
  P->DownButtonRect = ButtonFace(2);
  P->UnEnabledButtonRect = ButtonFace(3);
  TFaceLook Item = StyleField(FStyle);
  Item.NoOutline = true;
  Item.Bevel = 0;
  Item.Radius = 0;
  // The item is H - 6 = 16 high, the same as the text area between rows 3 and 19, so it fills the
  // closed box from edge to edge.
  P->ItemRect = Look(90, H - 6, Item, FStyle.Window);
  Item.From = Item.To = FStyle.Highlight;
  P->ActiveItemRect = Look(90, H - 6, Item, FStyle.Window);
  P->FocusItemRect = P->ActiveItemRect;
  P->ItemLeftOffset = P->ItemRightOffset = 2;
  P->ItemTextRect = Rect(2, 0, 88, H - 6);
  P->FontName = FontName;
  P->FontColor = FStyle.WindowText;
  P->ActiveFontColor = FStyle.WindowText;
  P->FocusFontColor = FStyle.HighlightText;
  // The drop-down list is given by the name of another part, so this text has to match the name
  // under which that list box is made.
  P->ListBoxName = "listbox";
  P->ItemStretchEffect = P->FocusItemStretchEffect = true;
  Add(std::move(P), "combobox");
}

void TSkinBuilder::EditPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinEditControl>(Name);
  const Integer W = 100, H = 22, BW = 17;
  // Only "buttonedit" has a button; the width, the height and the field are the same for all
  // names.
  const bool WithButton = Name == "buttonedit";
  const TRect Button = Rect(W - BW - 2, 2, W - 2, H - 2);
  P->PictureIndex = FPartsIndex;
  auto Field = [&](bool Hot) {
    TFaceLook L = StyleField(FStyle);
    if (Hot) L.Outline = FStyle.Accent;
    const TRect R = Look(W, H, L, FStyle.Panel);
    if (WithButton) {
      TFaceLook F = StyleFace(FStyle, 0);
      F.Radius = std::min(FStyle.Radius, 2);
      // The button face stays blank here, without the arrow that the combo box draws.
      PaintFace(FParts, Shifted(Button, R.Left, R.Top), F);
    }
    return R;
  };
  P->SkinRect = Field(false);
  P->ActiveSkinRect = Field(true);
  // With a button the text area ends at column 79, two before the button at 81; without one it
  // runs to 97, three from the right edge.
  Anchor(*P, WithButton ? Rect(3, 3, W - BW - 4, H - 3) : Rect(3, 3, W - 3, H - 3));
  if (WithButton) {
    P->ButtonRect = Button;
    auto ButtonFace = [&](Integer State) {
      TFaceLook F = StyleFace(FStyle, State);
      F.Radius = std::min(FStyle.Radius, 2);
      return Look(BW, H - 4, F, FStyle.Window);
    };
    P->ActiveButtonRect = ButtonFace(1);
    P->DownButtonRect = ButtonFace(2);
    P->UnEnabledButtonRect = ButtonFace(3);
  }
  P->FontName = FontName;
  P->FontColor = P->ActiveFontColor = FStyle.WindowText;
  P->DisabledFontColor = FStyle.DisabledText;
  Add(std::move(P), "edit");
}

void TSkinBuilder::MemoPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinMemoControl>(Name);
  const Integer W = 100, H = 60;
  P->PictureIndex = FPartsIndex;
  P->SkinRect = Look(W, H, StyleField(FStyle), FStyle.Panel);
  TFaceLook Hot = StyleField(FStyle);
  // The hot memo differs from the normal one only by the accent outline.
  Hot.Outline = FStyle.Accent;
  P->ActiveSkinRect = Look(W, H, Hot, FStyle.Panel);
  Anchor(*P, 3, W, H);
  P->FontName = FontName;
  P->FontColor = P->ActiveFontColor = FStyle.WindowText;
  P->DisabledFontColor = FStyle.DisabledText;
  // The background colours repeat the window colour so that the area behind the text matches the
  // style's other lists and fields.
  P->BGColor = P->ActiveBGColor = FStyle.Window;
  Add(std::move(P), "memo");
}

void TSkinBuilder::SpinEditPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinSpinEditControl>(Name);
  const Integer W = 80, H = 22, BW = 15, Mid = H / 2;
  // The buttons meet at the middle row without a gap: Up covers rows 2 to 10 and Down rows 11 to
  // 19, nine each. With an odd height they would differ by a row.
  const TRect Up = Rect(W - BW - 2, 2, W - 2, Mid), Down = Rect(W - BW - 2, Mid, W - 2, H - 2);
  P->PictureIndex = FPartsIndex;
  auto Field = [&](bool Hot) {
    TFaceLook L = StyleField(FStyle);
    if (Hot) L.Outline = FStyle.Accent;
    const TRect R = Look(W, H, L, FStyle.Panel);
    for (const auto& [Area, Arrow] : {std::pair{Up, 3}, std::pair{Down, 4}}) {
      TFaceLook F = StyleFace(FStyle, 0);
      F.Radius = std::min(FStyle.Radius, 2);
      const TRect B = Shifted(Area, R.Left, R.Top);
      PaintFace(FParts, B, F);
      DrawGlyph(B, Arrow, FStyle.Text);
    }
    return R;
  };
  P->SkinRect = Field(false);
  P->ActiveSkinRect = Field(true);
  Anchor(*P, Rect(3, 3, W - BW - 4, H - 3));
  P->UpButtonRect = Up;
  P->DownButtonRect = Down;
  auto Button = [&](const TRect& Area, Integer State, Integer Arrow) {
    TFaceLook F = StyleFace(FStyle, State);
    F.Radius = std::min(FStyle.Radius, 2);
    // The size comes from the button's area, so the image fits even if the two halves are not
    // equally high.
    const TRect R = Look(Area.Right - Area.Left, Area.Bottom - Area.Top, F, FStyle.Window);
    DrawGlyph(R, Arrow, FStyle.HotText);
    return R;
  };
  P->ActiveUpButtonRect = Button(Up, 1, 3);
  P->DownUpButtonRect = Button(Up, 2, 3);
  P->ActiveDownButtonRect = Button(Down, 1, 4);
  P->DownDownButtonRect = Button(Down, 2, 4);
  P->FontName = FontName;
  P->FontColor = P->ActiveFontColor = FStyle.WindowText;
  P->DisabledFontColor = FStyle.DisabledText;
  Add(std::move(P), "spinedit");
}

void TSkinBuilder::UpDownPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinUpDownControl>(Name);
  const bool Vertical = Name == "vupdown";
  const Integer B = 17;
  // The part is exactly two buttons, 17 by 34 or 34 by 17, so the buttons cover it completely.
  const Integer W = Vertical ? B : 2 * B, H = Vertical ? 2 * B : B;
  // Horizontal: the down (left) button first, as the arrows point.
  const TRect Up = Vertical ? Rect(0, 0, B, B) : Rect(B, 0, 2 * B, B);
  const TRect Down = Vertical ? Rect(0, B, B, 2 * B) : Rect(0, 0, B, B);
  const Integer UpArrow = Vertical ? 3 : 2, DownArrow = Vertical ? 4 : 1;
  P->PictureIndex = FPartsIndex;
  P->SkinRect = Place(W, H, FStyle.Panel);
  // Paints a button at a given place in the picture and returns that place. This lets it serve
  // both for the two halves of the part's own image, where the result isn't needed, and for the
  // separate state images placed below.
  auto Button = [&](const TRect& At, Integer State, Integer Arrow) {
    TFaceLook F = StyleFace(FStyle, State);
    F.Radius = std::min(FStyle.Radius, 3);
    PaintFace(FParts, At, F);
    DrawGlyph(At, Arrow, State == 0 ? FStyle.Text : FStyle.HotText);
    return At;
  };
  Button(Shifted(Up, P->SkinRect.Left, P->SkinRect.Top), 0, UpArrow);
  Button(Shifted(Down, P->SkinRect.Left, P->SkinRect.Top), 0, DownArrow);
  P->UpButtonRect = Up;
  P->DownButtonRect = Down;
  P->ActiveUpButtonRect = Button(Place(B, B, FStyle.Panel), 1, UpArrow);
  P->DownUpButtonRect = Button(Place(B, B, FStyle.Panel), 2, UpArrow);
  P->ActiveDownButtonRect = Button(Place(B, B, FStyle.Panel), 1, DownArrow);
  P->DownDownButtonRect = Button(Place(B, B, FStyle.Panel), 2, DownArrow);
  Add(std::move(P), "updown");
}

void TSkinBuilder::ScrollBoxPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinScrollBoxControl>(Name);
  const Integer W = 64, H = 64;
  P->PictureIndex = FPartsIndex;
  TFaceLook L = StylePanel(FStyle);
  // The sunken edge makes the contents appear to lie below the surrounding panel.
  L.Sunken = true;
  P->SkinRect = Look(W, H, L, FStyle.Panel);
  Anchor(*P, 2, W, H);
  Add(std::move(P), "scrollbox");
}

void TSkinBuilder::TabPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinTabControl>(Name);
  const Integer W = 100, H = 80, TW = 60, TH = 22;
  P->PictureIndex = FPartsIndex;
  TFaceLook Page = StylePanel(FStyle);
  Page.Radius = std::min(FStyle.Radius, 3);
  P->SkinRect = Look(W, H, Page, FStyle.Panel);
  P->ClientRect = Rect(3, 3, W - 3, H - 3);
  // The four corner points are set by hand, 4 pixels in from each side, which keeps the page's
  // corners, at most 3 in radius, out of the stretched parts.
  P->LeftTopPoint = Point(4, 4);
  P->RightTopPoint = Point(W - 4, 4);
  P->LeftBottomPoint = Point(4, H - 4);
  P->RightBottomPoint = Point(W - 4, H - 4);
  P->LeftStretch = P->TopStretch = P->RightStretch = P->BottomStretch = P->StretchEffect = true;
  // Tabs: rounded at the top only, so their lower rows are cut square.
  auto Tab = [&](Integer State, bool Focus) {
    TFaceLook F = StyleFace(FStyle, State);
    // The selected tab doesn't use the pressed face's colours. Its gradient ends in the panel
    // colour and it isn't sunken, so with its open bottom it runs on into the page.
    if (State == 2) {
      F.From = BlendColor(FStyle.Panel, 0xFFFFFF, 30);
      F.To = FStyle.Panel;
      F.Sunken = false;
    }
    if (Focus) F.Outline = FStyle.Accent;
    F.Opacity = 255;
    F.OpenBottom = true;
    return Look(TW, TH, F, FStyle.Panel);
  };
  P->TabRect = Tab(0, false);
  P->MouseInTabRect = Tab(1, false);
  P->ActiveTabRect = Tab(2, false);
  P->FocusTabRect = Tab(2, true);
  // The tabs take the style's full radius, so their fixed ends have to grow with it: radius 6
  // gives 6, while radius 0 or 2 gives 3.
  P->TabLeftOffset = P->TabRightOffset = std::max(3, FStyle.Radius);
  P->TabStretchEffect = true;
  P->FontName = FontName;
  P->FontColor = FStyle.Text;
  P->ActiveFontColor = P->FocusFontColor = FStyle.Text;
  P->MouseInFontColor = FStyle.HotText;
  // UpDownPart treats any name but "vupdown" as horizontal, so this one has its buttons side by
  // side, as scrolling a row of tabs needs.
  P->UpDown = "hupdown";
  auto Small = [&](Integer Kind, Integer State) {
    TFaceLook F = StyleFace(FStyle, State);
    F.Radius = std::min(FStyle.Radius, 2);
    // These buttons stand on tabs of different colours, so their corners are left in the key
    // colour. Both transparent colours set below depend on this.
    const TRect R = Look(16, 14, F, SkinKeyColor);
    DrawGlyph(R, Kind, FStyle.HotText);
    return R;
  };
  P->CloseButtonRect = Small(sgClose, 0);
  P->CloseButtonActiveRect = Small(sgClose, 1);
  P->CloseButtonDownRect = Small(sgClose, 2);
  P->ButtonTransparent = true;
  P->ButtonTransparentColor = SkinKeyColor;
  // The MDI close button reuses the three images of the tab's close button, so a change to those
  // shows in both.
  P->MDICloseRect = P->CloseButtonRect;
  P->MDICloseActiveRect = P->CloseButtonActiveRect;
  P->MDICloseDownRect = P->CloseButtonDownRect;
  P->MDIRestoreRect = Small(sgRestore, 0);
  P->MDIRestoreActiveRect = Small(sgRestore, 1);
  P->MDIRestoreDownRect = Small(sgRestore, 2);
  P->MDIMinRect = Small(sgMinimize, 0);
  P->MDIMinActiveRect = Small(sgMinimize, 1);
  P->MDIMinDownRect = Small(sgMinimize, 2);
  P->MDIButtonsTransparent = true;
  P->MDIButtonsTransparentColor = SkinKeyColor;
  Add(std::move(P), "tab");
}

void TSkinBuilder::MainMenuBarPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinMainMenuBar>(Name);
  const Integer W = 100, H = 22;
  P->PictureIndex = FPartsIndex;
  TFaceLook L = StyleFace(FStyle, 0);
  L.Radius = 0;
  L.NoOutline = true;
  // The blend uses the face's own colours and leaves about a third of them, so the bar stays close
  // to the panel.
  L.From = BlendColor(L.From, FStyle.Panel, 65);
  L.To = BlendColor(L.To, FStyle.Panel, 65);
  L.Opacity = 255;
  P->SkinRect = Look(W, H, L, FStyle.Panel);
  P->ItemsRect = Rect(2, 1, W - 2, H - 1);
  // The item and the window buttons are given by name, as parts of their own. Renaming one of
  // those parts means changing its name here too.
  P->MenuBarItem = "menubaritem";
  P->CloseButton = "mdiclosebutton";
  P->MinButton = "mdiminbutton";
  P->MaxButton = "mdimaxbutton";
  P->SysMenuButton = "mdisysmenubutton";
  P->TrackMarkColor = FStyle.Shadow;
  P->TrackMarkActiveColor = FStyle.Accent;
  P->StretchEffect = true;
  P->ItemTransparent = true;
  Add(std::move(P), "mainmenubar");
}

void TSkinBuilder::AppMenuPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinAppMenu>(Name);
  const Integer W = 120, H = 100;
  P->PictureIndex = FPartsIndex;
  P->SkinRect = Look(W, H, StylePanel(FStyle), FStyle.Panel);
  Anchor(*P, 3, W, H);
  // The item has a single image, the hot face, whereas a page item has both a normal and a hot
  // one.
  P->ItemRect = Face(100, 22, 1);
  P->PageItemRect = Face(100, 26, 0);
  P->PageItemActiveRect = Face(100, 26, 1);
  P->FontName = FontName;
  P->FontColor = FStyle.Text;
  P->DisabledFontColor = FStyle.DisabledText;
  P->ActiveFontColor = FStyle.HotText;
  P->FontPageColor = FStyle.Text;
  P->ActiveFontPageColor = FStyle.HotText;
  P->GripperRect = Glyph(10, 8, sgDots, FStyle.Shadow);
  P->GripperTransparentColor = SkinKeyColor;
  Add(std::move(P), "appmenu");
}

// A bevel is only lines, so its record holds the light and the dark colour and refers to no
// picture.
void TSkinBuilder::BevelPart(const std::string& Name) {
  auto P = std::make_unique<TbsDataSkinBevel>(Name);
  P->LightColor = FStyle.Light;
  P->DarkColor = FStyle.Shadow;
  Add(std::move(P), "bevel");
}
