// The text pattern, the mask and the glass picture.
#include "app/BusyScope.h"
#include "app/ControlsQuietly.h"
#include "app/FileWork.h"
#include "app/Main.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/Refusals.h"
#include "platform/system/ScopeExit.h"
#include "skin/boxctrls/bsSkinBoxCtrls.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/dialogs/bsSkinShellCtrls.h"

namespace {
constexpr TColor TextEditColor = static_cast<TColor>(178 | (189 << 8) | (210 << 16));

// The skinned edit paints its background itself: both colours follow.
void SetEditColor(TbsSkinEdit* Edit, TColor Color) {
  Edit->SetColor(Color);
  Edit->SetDefaultColor(Color);
}
}  // namespace

void TForm1::UseTextPattern(TObject* Sender) {
  if (Edit1->GetText().empty()) return;
  const bool Checked = UseText->GetChecked();
  if (Sender == Edit1 && !Checked) return;
  // A running build reads the source's and the mask's rows: the request is dropped, and the
  // box shows again what is in use.
  if (Busy == 1) {
    if (Sender == UseText) SetCheckedQuietly(UseText, !Checked);
    return;
  }
  if (!Checked) {
    SourceLoaded = 0;
    SourceBitmap->SetWidth(0);
    SetEditColor(Edit1, clBtnFace);
    SetCaption("Tilvarok");
    SetBasicSize(Sender);
    return;
  }
  bool Loaded = false;
  try {
    CreateTextBitmap();
    TextMode = 1;
    Loaded = LoadSource(Sender);
    TextMode = 0;
  } catch (const Exception& E) {
    TextMode = 0;
    ShowWarning(ReasonText(E));
  } catch (...) {
    TextMode = 0;
    throw;
  }
  // A text that could not be written or loaded leaves the previous source in use.
  if (!Loaded) {
    if (Sender == UseText) SetCheckedQuietly(UseText, false);
    return;
  }
  SetCaption("Tilvarok - " + Edit1->GetText());
  SetEditColor(Edit1, TextEditColor);
}

void TForm1::CreateTextBitmap() {
  // Drawn and written aside: a failed write keeps the previous text picture.
  TBitmap Text;
  Text.SetPixelFormat(pf24bit);
  TCanvas* C = Text.GetCanvas();
  C->SetFont(FontDialog1->GetFont());
  const std::string S = Edit1->GetText();
  const TSize Extent = C->TextExtent(S);
  Text.SetSize(Extent.cx + Rim, Extent.cy + Rim);
  C->GetBrush()->SetColor(clWhite);
  C->FillRect(TRect{0, 0, Text.GetWidth(), Text.GetHeight()});
  C->TextOut(Rim / 2, Rim / 2, S);
  Text.SaveToFile(ResultsDir + "/TextOut.bmp");
  TextBitmap->Assign(&Text);
}

void TForm1::SelectFont(TObject* Sender) {
  if (!FontDialog1->Execute()) return;
  if (UseText->GetChecked()) UseTextPattern(Sender);
}

void TForm1::LoadMask(TObject*) {
  // A running build reads the mask's rows.
  if (Busy == 1) return;
  OpenPictureDialog->SetInitialDir(DataDir + "/Masks");
  if (!ChoosePicture(FMaskChoice)) return;
  const std::string Name = FMaskChoice;
  bool Complete = true;
  if (!LoadPictureOrWarn(Name, Complete, [this](TBitmap* Picture) { UseMaskPicture(Picture); })) return;
  if (!Complete) ShowWarning(IncompletePictureText(Name));
}

void TForm1::UseMaskPicture(TBitmap* Picture) {
  // The rim around the mask is black: it counts as masked like the source's white rim.
  auto Padded = std::make_unique<TBitmap>();
  Padded->SetPixelFormat(pf24bit);
  Padded->SetSize(Picture->GetWidth() + Rim, Picture->GetHeight() + Rim);
  TCanvas* C = Padded->GetCanvas();
  C->GetBrush()->SetColor(clBlack);
  C->FillRect(TRect{0, 0, Padded->GetWidth(), Padded->GetHeight()});
  C->Draw(Rim / 2, Rim / 2, Picture);
  FMaskPicture = std::move(Padded);
  MaskLoaded = 1;
  FitMaskToSource();
  // Checking the box would build; a loaded mask waits for the next build.
  const TBusyScope Showing;
  Image3->GetPicture()->Assign(Picture);
  ApplyMask->SetEnabled(true);
  ApplyMask->SetChecked(true);
  Image3->SetVisible(true);
}

void TForm1::DropMask() {
  MaskLoaded = 0;
  Image3->SetVisible(false);
  ApplyMask->SetEnabled(false);
  ApplyMask->SetChecked(false);
  // Only loading a mask again brings one back: what the dropped one held goes with it.
  FMaskPicture.reset();
  MaskBitmap->SetSize(0, 0);
  Image3->GetPicture()->SetGraphic(nullptr);
}

void TForm1::FitMaskToSource() {
  if (!FMaskPicture) return;
  MaskBitmap->SetPixelFormat(pf24bit);
  if (SourceLoaded == 1 && SourceBitmap->GetWidth() > 0 && SourceBitmap->GetHeight() > 0) {
    MaskBitmap->SetSize(SourceBitmap->GetWidth(), SourceBitmap->GetHeight());
    MaskBitmap->GetCanvas()->StretchDraw(TRect{0, 0, MaskBitmap->GetWidth(), MaskBitmap->GetHeight()},
                                         FMaskPicture.get());
  } else {
    MaskBitmap->Assign(FMaskPicture.get());
    MaskBitmap->SetPixelFormat(pf24bit);
  }
}

void TForm1::LoadGlassFX(TObject*) {
  // A running build lays the glass picture over its cells.
  if (Busy == 1) return;
  // The dialog serves masks too: a glass picture is looked for in its own folder.
  OpenPictureDialog->SetInitialDir(DataDir + "/GlassFX");
  std::string Name = GlassFXFileName;
  if (!ChoosePicture(Name)) return;
  bool Complete = true;
  if (!LoadPictureOrWarn(Name, Complete, [this](TBitmap* Picture) { ShowGlassPicture(Picture); })) return;
  GlassFXFileName = Name;
  if (!Complete) ShowWarning(IncompletePictureText(Name));
}

bool TForm1::LoadPictureOrWarn(const std::string& FileName, bool& Complete,
                               const std::function<void(TBitmap*)>& Use) {
  // Declared first, so that it runs last: the picture read and what its use replaced are gone.
  const auto GiveBack = ScopeExit(ReleaseFreedMemory);
  TBitmap Picture;
  std::string Refusal;
  try {
    TFileWork Reading(this, TFileWorkKind::Load, FileName);
    Refusal = ReadPictureOrRefusal(FileName, &Picture, Complete, Reading);
  } catch (const EAbort&) {
    // Stopped by the user: the picture in use stays, and the file may be chosen again.
    return false;
  }
  if (!Refusal.empty()) {
    ShowWarning(Refusal);
    return false;
  }
  Use(&Picture);
  return true;
}

std::string TForm1::ReadPictureOrRefusal(const std::string& FileName, TBitmap* Picture, bool& Complete,
                                         TFileWork& Work) {
  std::string Reason;
  // A file the readers refuse, or give nothing of, is refused again whenever it is tried: the
  // box says what to do: a file that holds no picture has nothing another program could save
  // again. The program's own reasons carry their advice where they have one.
  std::string Advice = MessageText(msOtherPictureAdvice);
  try {
    Complete = LoadPictureFile(FileName, Picture, &Work);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& E) {
    Reason = ReasonText(E);
    const auto* Refused = dynamic_cast<const TRefusalCarrier*>(&E);
    Advice = Refused ? RefusalAdviceText(RefusalAdvice(Refused->Refusal().Kind)) : std::string();
  }
  if (Reason.empty() && Picture->GetWidth() > 0 && Picture->GetHeight() > 0) {
    if (FRefusedPicture == FileName) FRefusedPicture.clear();
    return {};
  }
  FRefusedPicture = FileName;
  return RefusedPictureText(FileName, Reason) + (Advice.empty() ? "" : "\r\n" + Advice);
}

// One dialog serves three uses: each starts from its own last file, so that Enter does not take
// a mask or a glass picture offered from another use as the source. A file that was refused is
// not offered again, as its preview would only repeat the refusal before the user has done
// anything: the dialog opens in its folder, with no name.
bool TForm1::ChoosePicture(std::string& LastName) {
  const bool Refused = !LastName.empty() && LastName == FRefusedPicture;
  OpenPictureDialog->SetFileName(Refused ? ExtractFilePath(LastName) : LastName);
  if (!OpenPictureDialog->Execute()) return false;
  LastName = OpenPictureDialog->GetFileName();
  return true;
}

void TForm1::LoadGlassFromSettings() {
  if (GlassFXFileName.empty()) return;
  bool Complete = true;
  // A glass picture that has gone since the last run is reported and leaves the glass empty.
  if (!LoadPictureOrWarn(GlassFXFileName, Complete, [this](TBitmap* Picture) { ShowGlassPicture(Picture); }))
    return;
  if (!Complete) ShowWarning(IncompletePictureText(GlassFXFileName));
}

void TForm1::ShowGlassPicture(TBitmap* Picture) {
  GlassFXBitmap->Assign(Picture);
  GlassFXBitmap->SetPixelFormat(pf24bit);
  Image4->GetPicture()->Assign(GlassFXBitmap.get());
}
