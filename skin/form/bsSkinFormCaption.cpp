// The caption object: background looks, animation frames, text and quick buttons.
#include <functional>
#include <memory>

#include "platform/classes/Colors.h"
#include "platform/classes/ImgList.h"
#include "platform/gdi/text/TextLayout.h"
#include "platform/system/Strings.h"
#include "platform/user/User.h"
#include "skin/controls/bsSkinPartMixin.h"
#include "skin/data/bsEffects.h"
#include "skin/data/bsSkinDataControls.h"
#include "skin/data/bsSkinDataResStr.h"
#include "skin/data/bsUtils.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinFormObjects.h"
#include "skin/form/bsSkinHint.h"
#include "skin/form/bsSkinLayerFrame.h"

namespace {

bool EmptyRect(const TRect& R) {
  return R.Width() <= 0 || R.Height() <= 0;
}

constexpr Integer QuickButtonSpacing = 8;
// Between the divider and the first quick button on the frame.
constexpr Integer DividerGap = 6;

}  // namespace

const UINT TbsSkinCaptionObject::CaptionTextFlags = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;

TbsSkinCaptionObject::TbsSkinCaptionObject(TbsSkinForm* AOwner, TbsDataSkinObject* AData)
    : TbsActiveSkinObject(AOwner, AData) {
  auto* C = dynamic_cast<TbsDataSkinCaption*>(AData);
  if (C == nullptr) return;
  if (!C->FontName.empty()) FontName = C->FontName;
  FontStyle = C->FontStyle;
  if (C->FontHeight != 0) FontHeight = C->FontHeight;
  FontColor = C->FontColor;
  ActiveFontColor = C->ActiveFontColor;
  ShadowColor = C->ShadowColor;
  ActiveShadowColor = C->ActiveShadowColor;
  Shadow = C->Shadow;
  LightColor = C->LightColor;
  ActiveLightColor = C->ActiveLightColor;
  Light = C->Light;
  Alignment = C->Alignment;
  TextRect = C->TextRect;
  FrameRect = C->FrameRect;
  ActiveFrameRect = C->ActiveFrameRect;
  FrameLeftOffset = C->FrameLeftOffset;
  FrameRightOffset = C->FrameRightOffset;
  FrameTextRect = C->FrameTextRect;
  StretchEffect = C->StretchEffect;
  FullFrame = C->FullFrame;
  AnimateSkinRect = C->AnimateSkinRect;
  FrameCount = C->FrameCount;
  if (C->AnimateInterval != 0) AnimateInterval = C->AnimateInterval;
  InActiveAnimation = C->InActiveAnimation;
  VistaGlowEffect = C->VistaGlowEffect;
  VistaGlowInActiveEffect = C->VistaGlowInActiveEffect;
  GlowEffect = C->GlowEffect;
  GlowInActiveEffect = C->GlowInActiveEffect;
  if (C->GlowSize != 0) GlowSize = C->GlowSize;
  GlowColor = C->GlowColor;
  GlowActiveColor = C->GlowActiveColor;
  GlowOffset = C->GlowOffset;
  ReflectionEffect = C->ReflectionEffect;
  ReflactionColor = C->ReflactionColor;
  ReflactionActiveColor = C->ReflactionActiveColor;
  ReflectionOffset = C->ReflectionOffset;
  DividerRect = C->DividerRect;
  InActiveDividerRect = C->InActiveDividerRect;
  DividerTransparent = C->DividerTransparent;
  DividerTransparentColor = C->DividerTransparentColor;
}

// ---- Activation and animation ---------------------------------------------------------------

bool TbsSkinCaptionObject::AnimationUsable() const {
  return SkinUsable() && SkinData->GetEnableSkinEffects() && !EmptyRect(AnimateSkinRect) && FrameCount > 0 &&
         ActivePicture != nullptr;
}

void TbsSkinCaptionObject::SetActive(bool Value, bool Update) {
  Active = Value;
  if (Update) {
    if (AnimationUsable()) {
      ElapsedTime = 25;
      CurrentFrame = Value ? 1 : (InActiveAnimation ? FrameCount : 0);
      SkinForm->StartAnimateTimer();
    }
    SkinForm->RepaintFrame();
    if (CanMorph()) SkinForm->StartMorphTimer();
  } else if (CanMorph()) {
    MorphFactor = Value ? 1 : 0;
  }
}

bool TbsSkinCaptionObject::AnimationTick() {
  if (!AnimationUsable()) return false;
  if (ElapsedTime < AnimateInterval) {
    ElapsedTime += 25;
    return true;
  }
  if (Active && CurrentFrame <= FrameCount) {
    ++CurrentFrame;
  } else if (!Active && CurrentFrame > 0) {
    --CurrentFrame;
  } else {
    return false;
  }
  SkinForm->DrawSkinObject(this);
  ElapsedTime = 25;
  return true;
}

TRect TbsSkinCaptionObject::AnimationFrameRect(Integer N) const {
  const TRect& A = AnimateSkinRect;
  if (A.Height() > SkinRect.Height()) {
    const Integer H = A.Height() / FrameCount;
    return Rect(A.Left, A.Top + H * (N - 1), A.Right, A.Top + H * N);
  }
  const Integer W = A.Width() / FrameCount;
  return Rect(A.Left + W * (N - 1), A.Top, A.Left + W * N, A.Bottom);
}

// ---- Drawing --------------------------------------------------------------------------------

TRect TbsSkinCaptionObject::CalcTextRect() const {
  TRect R = TextRect;
  if (!EmptyRect(R)) {
    R.Right = ObjectRect.Width() - (SkinRect.Width() - TextRect.Right);
    TCustomImageList* Images = SkinForm->GetQuickImageList();
    if (SkinForm->GetQuickButtons()->GetCount() > 0 && Images != nullptr)
      R.Left += SkinForm->GetQuickButtons()->GetCount() * (Images->GetWidth() + QuickButtonSpacing);
  }
  if (!EmptyRect(FrameRect)) {
    R.Top += FrameTextRect.Top;
    R.Left += FrameTextRect.Left;
    R.Right -= FrameRect.Width() - FrameTextRect.Right;
  }
  return R;
}

void TbsSkinCaptionObject::SetCaptionFont(TCanvas* Cnvs, TColor Color) {
  TFont* F = Cnvs->GetFont();
  F->SetName(FontName);
  F->SetStyle(FontStyle);
  F->SetHeight(FontHeight);
  F->SetColor(Color);
  TbsResourceStrData* Strings = SkinData != nullptr ? SkinData->GetResourceStrData() : nullptr;
  F->SetCharset(Strings != nullptr ? Strings->GetCharSet() : SkinForm->GetDefCaptionFont()->GetCharset());
}

bool TbsSkinCaptionObject::PlaceCaptionText(TCanvas* Cnvs, const TRect& R, Integer X, Integer Y, bool State,
                                            std::u16string& Text, TRect& Box) {
  Text = Utf8ToUtf16(SkinForm->GetMergedCaption());
  if (Text.empty()) return false;
  SetCaptionFont(Cnvs, State ? ActiveFontColor : FontColor);
  FitWideTextToWidth(Cnvs, Text, R.Width());
  const Integer TW = GetWideTextWidth(Cnvs, Text), TH = GetWideTextHeight(Cnvs, Text);
  Integer TX = R.Left, TY = R.Top + R.Height() / 2 - TH / 2;
  const bool Centre = Alignment == 2 || SkinForm->GetQuickButtons()->GetCount() > 0;
  if (Centre)
    TX = R.Left + R.Width() / 2 - TW / 2;
  else if (Alignment == 1)
    TX = R.Right - TW;
  TX += X;
  TY += Y;
  if (FontHeight % 2 != 0) --TY;
  Box = Rect(TX, TY, TX + TW, TY + TH);
  return true;
}

void TbsSkinCaptionObject::ForEachTextPiece(
    const TRect& Box, bool State, const std::function<void(const TRect&, TColor, bool)>& Put) const {
  auto Moved = [&Box](Integer D) { return Rect(Box.Left + D, Box.Top + D, Box.Right + D, Box.Bottom + D); };
  if (Light) Put(Moved(-1), State ? ActiveLightColor : LightColor, false);
  if (Shadow) Put(Moved(1), State ? ActiveShadowColor : ShadowColor, false);
  Put(Box, State ? ActiveFontColor : FontColor, true);
}

void TbsSkinCaptionObject::DrawTextWithEffect(TCanvas* Cnvs, const std::u16string& Text, const TRect& R,
                                              bool State, bool EffectsAnyState, TColor Ink) {
  auto Pick = [&](TColor Active, TColor Inactive) { return Ink != clNone ? Ink : State ? Active : Inactive; };
  Cnvs->GetFont()->SetColor(Pick(ActiveFontColor, FontColor));
  TRect TR = R;
  if (ReflectionEffect)
    DrawReflectionTextW(Cnvs, TR, Utf16ToUtf8(Text), CaptionTextFlags, ReflectionOffset,
                        Pick(ReflactionActiveColor, ReflactionColor));
  else if (VistaGlowEffect && (State || VistaGlowInActiveEffect || EffectsAnyState))
    DrawVistaGlowText2(Cnvs, TR, Text, CaptionTextFlags, Pick(GlowActiveColor, GlowColor));
  else if (GlowEffect && (State || GlowInActiveEffect || EffectsAnyState))
    DrawGlowTextW(Cnvs, TR, Text, CaptionTextFlags, GlowOffset, Pick(GlowActiveColor, GlowColor), GlowSize);
  else
    DrawWideText(Cnvs, Text, TR, CaptionTextFlags);
}

void TbsSkinCaptionObject::DrawCaptionText(TCanvas* Cnvs, Integer X, Integer Y, bool State) {
  if (EmptyRect(TextRect)) return;
  std::u16string Text;
  TRect Box;
  if (!PlaceCaptionText(Cnvs, CalcTextRect(), X, Y, State, Text, Box)) return;
  Cnvs->GetBrush()->SetStyle(bsClear);
  if (!EmptyRect(FrameRect)) DrawTextFrame(Cnvs, X, Box, State);
  ForEachTextPiece(Box, State, [&](const TRect& R, TColor Color, bool IsText) {
    if (IsText) {
      DrawTextWithEffect(Cnvs, Text, R, State, false, clNone);
      return;
    }
    Cnvs->GetFont()->SetColor(Color);
    TRect TR = R;
    DrawWideText(Cnvs, Text, TR, CaptionTextFlags);
  });
}

void TbsSkinCaptionObject::DrawTextFrame(TCanvas* Cnvs, Integer X, const TRect& Box, bool State) {
  if (ActivePicture == nullptr) return;
  const TRect& Source = State && !EmptyRect(ActiveFrameRect) ? ActiveFrameRect : FrameRect;
  // A full frame spans the caption inside the buttons' offset; else it grows with the text.
  const Integer Width = FullFrame ? ObjectRect.Width() - 2 * SkinData->ButtonsOffset
                                  : FrameRect.Width() + Box.Width() - FrameTextRect.Width();
  if (Width <= 0) return;
  const Integer Left = FullFrame ? X + SkinData->ButtonsOffset : Box.Left - FrameTextRect.Left;
  TBitmap Frame;
  Frame.SetPixelFormat(pf24bit);
  CreateHSkinImage(FrameLeftOffset, FrameRightOffset, &Frame, ActivePicture, Source, Width, Source.Height(),
                   false);
  Cnvs->Draw(Left, Box.Top - FrameTextRect.Top, &Frame);
}

void TbsSkinCaptionObject::BuildImage(TBitmap* Image, TBitmap* Picture, const TRect& Source, bool State) {
  const Integer W = ObjectRect.Width(), H = ObjectRect.Height();
  Image->SetPixelFormat(pf24bit);
  Image->SetSize(W, H);
  if (Picture == nullptr) return;
  const Integer L = std::max(0, SkinData->LeftTopPoint.X - Source.Left);
  const Integer R = std::max(0, Source.Right - SkinData->RightTopPoint.X);
  if (L > 0 || R > 0)
    CreateHSkinImage(L, R, Image, Picture, Source, W, Source.Height(), StretchEffect);
  else
    Image->GetCanvas()->CopyRect(Rect(0, 0, W, H), Picture->GetCanvas(), Source);
  DrawCaptionText(Image->GetCanvas(), 0, 0, State);
}

void TbsSkinCaptionObject::ApplyInactiveEffect(TBitmap* Image) {
  TbsEffectBmp E(Image->GetHandle());
  E.InactiveEffect(SkinData->InActiveEffect);
  E.DrawToDC(Image->GetCanvas()->GetHandle(), 0, 0);
}

void TbsSkinCaptionObject::Draw(TCanvas* Cnvs, bool) {
  if (!SkinUsable()) return;
  const Integer W = ObjectRect.Width(), H = ObjectRect.Height();
  if (W <= 0 || H <= 0) return;
  // The frame's canvas carries the caption font, for a handler too.
  SetCaptionFont(Cnvs, Active ? ActiveFontColor : FontColor);
  // A handler paints the caption on the frame; an image (which holds no text of its own then)
  // goes first so that the handler's drawing stays visible on top of it.
  const bool UserPaint = static_cast<bool>(SkinForm->OnCaptionPaint);
  auto Finish = [&](TBitmap* Image) {
    if (Image != nullptr) Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, Image);
    if (UserPaint) {
      TRect R = ObjectRect;
      SkinForm->OnCaptionPaint(Cnvs, R, Active);
    }
    DrawQuickButtons(Cnvs);
  };
  auto Build = [&](TBitmap* Image, TBitmap* Picture, const TRect& Source, bool State) {
    if (UserPaint) {
      const TRect Saved = TextRect;
      TextRect = TRect();
      BuildImage(Image, Picture, Source, State);
      TextRect = Saved;
    } else {
      BuildImage(Image, Picture, Source, State);
    }
  };
  TBitmap Image;
  if (AnimationUsable() && CurrentFrame >= 1 && CurrentFrame <= FrameCount) {
    Build(&Image, ActivePicture, AnimationFrameRect(CurrentFrame), !Active);
    Finish(&Image);
    return;
  }
  if (CanMorph() && ((MorphFactor > 0 && !Active) || (MorphFactor < 1 && Active)) &&
      ActivePicture != nullptr) {
    TBitmap Other;
    Build(&Image, FramePicture, SkinRect, false);
    Build(&Other, ActivePicture, ActiveSkinRect, true);
    TbsEffectBmp E1(Image.GetHandle()), E2(Other.GetHandle());
    E1.Morph(&E2, MorphFactor);
    E1.DrawToDC(Image.GetCanvas()->GetHandle(), 0, 0);
    if (SkinForm->AutoRenderInactiveImage() && !Active) ApplyInactiveEffect(&Image);
    Finish(&Image);
    return;
  }
  if (EmptyRect(ActiveSkinRect) || (!Active && !CanMorph() && !StretchEffect && !AnimationUsable())) {
    if (UserPaint)
      Finish(nullptr);
    else {
      DrawCaptionText(Cnvs, ObjectRect.Left, ObjectRect.Top, Active);
      DrawQuickButtons(Cnvs);
    }
    return;
  }
  if (!Active) {
    Build(&Image, FramePicture, SkinRect, false);
    if (SkinForm->AutoRenderInactiveImage()) ApplyInactiveEffect(&Image);
  } else {
    Build(&Image, ActivePicture, ActiveSkinRect, true);
  }
  Finish(&Image);
}

// ---- Quick buttons --------------------------------------------------------------------------

bool TbsSkinCaptionObject::HasQuickButtons() const {
  return SkinForm->GetQuickButtons()->GetCount() > 0 && SkinForm->GetQuickImageList() != nullptr;
}

TRect TbsSkinCaptionObject::CurrentDividerRect(bool State) const {
  return State || EmptyRect(InActiveDividerRect) ? DividerRect : InActiveDividerRect;
}

TPoint TbsSkinCaptionObject::DividerOrigin(const TRect& Source) const {
  return Point(ObjectRect.Left + 3, ObjectRect.Top + ObjectRect.Height() / 2 - Source.Height() / 2);
}

TRect TbsSkinCaptionObject::ShownDividerRect() const {
  const TRect Divider = CurrentDividerRect(Active);
  return SkinForm->QuickButtonsShowDivider && !EmptyRect(Divider) ? Divider : TRect();
}

Integer TbsSkinCaptionObject::QuickButtonsLead() const {
  const TRect Divider = ShownDividerRect();
  return EmptyRect(Divider) ? 0 : Divider.Width() + DividerGap;
}

Integer TbsSkinCaptionObject::QuickButtonsWidth() const {
  if (!HasQuickButtons()) return 0;
  return QuickButtonsLead() + SkinForm->GetQuickButtons()->GetCount() *
                                  (SkinForm->GetQuickImageList()->GetWidth() + QuickButtonSpacing);
}

bool TbsSkinCaptionObject::CopyDivider(TBitmap* Piece, const TRect& Source) const {
  if (ActivePicture == nullptr || EmptyRect(Source)) return false;
  const Integer W = Source.Width(), H = Source.Height();
  Piece->SetPixelFormat(pf24bit);
  Piece->SetSize(W, H);
  Piece->GetCanvas()->CopyRect(Rect(0, 0, W, H), ActivePicture->GetCanvas(), Source);
  if (DividerTransparent) {
    Piece->SetTransparent(true);
    Piece->SetTransparentMode(tmFixed);
    Piece->SetTransparentColor(DividerTransparentColor);
  }
  return true;
}

void TbsSkinCaptionObject::LayOutQuickButtons(Integer X) {
  TbsQuickButtonItems* Items = SkinForm->GetQuickButtons();
  TCustomImageList* Images = SkinForm->GetQuickImageList();
  const Integer IW = Images->GetWidth(), IH = Images->GetHeight();
  const Integer Y = ObjectRect.Top + ObjectRect.Height() / 2 - IH / 2 - 2;
  for (Integer I = 0; I < Items->GetCount(); ++I) {
    TbsQuickButtonItem* Item = Items->GetItem(I);
    if (!Item->GetVisible()) continue;
    Item->ItemRect = Rect(X, Y, X + IW + 4, Y + IH + 4);
    X += IW + QuickButtonSpacing;
  }
}

bool TbsSkinCaptionObject::BuildQuickButtonFace(const TbsQuickButtonItem* Item, TBitmap* Face) const {
  if (!SkinUsable()) return false;
  // A part of another kind counts as none.
  auto ButtonPart = [this](const char* Name) -> TbsDataSkinButtonControl* {
    const Integer I = SkinData->FindControlPart(Name);
    return I < 0 ? nullptr
                 : dynamic_cast<TbsDataSkinButtonControl*>(
                       SkinData->SkinControls[static_cast<size_t>(I)].get());
  };
  TbsDataSkinButtonControl* Part = ButtonPart("officequickbutton");
  if (Part == nullptr) Part = ButtonPart("resizetoolbutton");
  if (Part == nullptr) return false;
  TBitmap* Picture = SkinPictureAt(SkinData, Part->PictureIndex);
  const TRect& Source = Item->Pressed ? Part->DownSkinRect : Part->ActiveSkinRect;
  const TRect& R = Item->ItemRect;
  if (Picture == nullptr || EmptyRect(Source) || EmptyRect(R)) return false;
  Face->SetPixelFormat(pf24bit);
  Face->SetSize(R.Width(), R.Height());
  CreateStretchSkinImage(Face, Picture, Source, Part->ClientRect, true);
  return true;
}

void TbsSkinCaptionObject::DrawQuickButtons(TCanvas* Cnvs) {
  if (!HasQuickButtons()) return;
  TbsQuickButtonItems* Items = SkinForm->GetQuickButtons();
  TCustomImageList* Images = SkinForm->GetQuickImageList();
  const TRect Divider = ShownDividerRect();
  TBitmap Piece;
  if (CopyDivider(&Piece, Divider)) {
    const TPoint At = DividerOrigin(Divider);
    Cnvs->Draw(At.X, At.Y, &Piece);
  }
  LayOutQuickButtons(ObjectRect.Left + QuickButtonsLead());
  for (Integer I = 0; I < Items->GetCount(); ++I) {
    TbsQuickButtonItem* Item = Items->GetItem(I);
    if (!Item->GetVisible()) continue;
    const TRect& R = Item->ItemRect;
    TBitmap Face;
    if (Item->Hot && Item->GetEnabled() && BuildQuickButtonFace(Item, &Face))
      Cnvs->Draw(R.Left, R.Top, &Face);
    if (Item->GetImageIndex() >= 0 && Item->GetImageIndex() < Images->GetCount())
      Images->Draw(Cnvs, R.Left + (R.Width() - Images->GetWidth()) / 2,
                   R.Top + (R.Height() - Images->GetHeight()) / 2, Item->GetImageIndex(), Item->GetEnabled());
  }
}

Integer TbsSkinCaptionObject::QuickButtonAt(Integer X, Integer Y) const {
  TbsQuickButtonItems* Items = SkinForm->GetQuickButtons();
  for (Integer I = 0; I < Items->GetCount(); ++I) {
    const TbsQuickButtonItem* Item = Items->GetItem(I);
    const TRect& R = Item->ItemRect;
    if (Item->GetVisible() && Item->GetEnabled() && X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom)
      return I;
  }
  return -1;
}

void TbsSkinCaptionObject::TestQuickButtons(Integer X, Integer Y) {
  TbsQuickButtonItems* Items = SkinForm->GetQuickButtons();
  if (Items->GetCount() == 0) return;
  PrevHotQuickButton = HotQuickButton;
  HotQuickButton = QuickButtonAt(X, Y);
  bool FlagChanged = false;
  for (Integer I = 0; I < Items->GetCount(); ++I) {
    TbsQuickButtonItem* Item = Items->GetItem(I);
    const bool Hot = I == HotQuickButton;
    if (Item->Hot != Hot) FlagChanged = true;
    Item->Hot = Hot;
  }
  // The whole frame: an inactive caption draws over the frame picture without its background.
  if (FlagChanged || HotQuickButton != PrevHotQuickButton) SkinForm->RepaintFrame();
  TbsSkinHint* Hint = SkinForm->GetSkinHint();
  if (Hint == nullptr || !SkinForm->QuickButtonsShowHint) return;
  if (HotQuickButton >= 0 && HotQuickButton != PrevHotQuickButton &&
      !Items->GetItem(HotQuickButton)->Hint.empty())
    Hint->ShowHintText(Items->GetItem(HotQuickButton)->Hint);
  if (FlagChanged && HotQuickButton < 0) Hint->HideHint();
}

void TbsSkinCaptionObject::MouseDown(Integer X, Integer Y, TMouseButton Button) {
  TbsActiveSkinObject::MouseDown(X, Y, Button);
  if (!HasQuickButtons()) return;
  if (Button == mbLeft) {
    TestQuickButtons(X, Y);
    if (HotQuickButton >= 0) {
      TbsQuickButtonItems* Items = SkinForm->GetQuickButtons();
      for (Integer I = 0; I < Items->GetCount(); ++I) {
        TbsQuickButtonItem* Item = Items->GetItem(I);
        Item->Pressed = I == HotQuickButton;
        Item->Hot = Item->Pressed;
      }
      SkinForm->RepaintFrame();
    }
  }
  if (SkinForm->QuickButtonsShowHint && SkinForm->GetSkinHint() != nullptr)
    SkinForm->GetSkinHint()->HideHint();
}

void TbsSkinCaptionObject::MouseUp(Integer X, Integer Y, TMouseButton Button) {
  SkinForm->DoMouseUpEvent(IDName, X, Y, ObjectRect, Button);
  TbsQuickButtonItems* Items = SkinForm->GetQuickButtons();
  if (HasQuickButtons())
    TestQuickButtons(X, Y);
  else
    HotQuickButton = -1;
  if (Button == mbLeft) {
    bool WasPressed = false;
    for (Integer I = 0; I < Items->GetCount(); ++I) {
      WasPressed = WasPressed || Items->GetItem(I)->Pressed;
      Items->GetItem(I)->Pressed = false;
    }
    if (HotQuickButton < 0) return;
    SkinForm->RepaintFrame();
    // The button under the mouse at release runs, whichever went down; a press that began
    // elsewhere on the caption clicks nothing.
    TbsQuickButtonItem* Item = Items->GetItem(HotQuickButton);
    if (WasPressed && Item->OnClick) Item->OnClick(this);
  } else if (Button == mbRight && SkinForm->UseFullLayeredBorder() && SkinForm->GetLayerBorder() != nullptr) {
    // The full border's caption opens the system menu itself.
    SkinForm->GetLayerBorder()->PressedObject = -1;
    if (!SkinForm->DisableSystemMenu && HotQuickButton < 0) {
      TPoint C;
      GetCursorPos(&C);
      SkinForm->PopupSystemMenuAtPoint(C.X, C.Y);
    }
  }
}

void TbsSkinCaptionObject::MouseMove(Integer X, Integer Y) {
  TbsActiveSkinObject::MouseMove(X, Y);
  if (HasQuickButtons()) TestQuickButtons(X, Y);
}

void TbsSkinCaptionObject::MouseEnter() {
  MouseOver = true;
  SkinForm->DoMouseEnterEvent(IDName);
}

void TbsSkinCaptionObject::MouseLeave() {
  MouseOver = false;
  SkinForm->DoMouseLeaveEvent(IDName);
  HotQuickButton = -1;
  PrevHotQuickButton = -1;
  TestQuickButtons(-1, -1);
}
