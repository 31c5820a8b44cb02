// TColorDialog: the colour dialog, a form built in code.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/classes/Application.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/StdCtrls.h"
#include "platform/system/Catalogue.h"

namespace {

// The platform's 48 basic colours, row by row.
constexpr TColor BasicColors[] = {
    0x8080FF, 0x80FFFF, 0x80FF80, 0x80FF00, 0xFFFF80, 0xFF8000, 0xC080FF, 0xFF80FF, 0x0000FF, 0x00FFFF,
    0x00FF80, 0x40FF00, 0xFFFF00, 0xC08000, 0xC08080, 0xFF00FF, 0x404080, 0x4080FF, 0x00FF00, 0x808000,
    0x804000, 0xFF8080, 0x400080, 0x8000FF, 0x000080, 0x0080FF, 0x008000, 0x408000, 0xFF0000, 0xA00000,
    0x800080, 0xFF0080, 0x000040, 0x004080, 0x004000, 0x404000, 0x800000, 0x400000, 0x400040, 0x800040,
    0x000000, 0x008080, 0x408080, 0x808080, 0x808040, 0xC0C0C0, 0x400040, 0xFFFFFF,
};

constexpr Integer GridColumns = 8;
constexpr Integer CellWidth = 26;
constexpr Integer CellHeight = 22;

// A grid of colour swatches; a click selects one and fires OnSelect.
class TColorSwatches : public TCustomControl {
 public:
  TColorSwatches(TComponent* AOwner, std::vector<TColor> Colors)
      : TCustomControl(AOwner), FColors(std::move(Colors)) {
    SetWidth(GridColumns * CellWidth);
    SetHeight(Rows() * CellHeight);
  }
  Integer Count() const { return static_cast<Integer>(FColors.size()); }
  TColor ColorAt(Integer Index) const { return FColors[Index]; }
  void SetColorAt(Integer Index, TColor Color) {
    FColors[Index] = Color;
    Invalidate();
  }
  Integer GetSelected() const { return FSelected; }
  void SetSelected(Integer Index) {
    FSelected = Index;
    Invalidate();
  }
  // The swatch of the cell at Index, in client pixels.
  TRect SwatchRect(Integer Index) const {
    const Integer X = Index % GridColumns * CellWidth, Y = Index / GridColumns * CellHeight;
    return Rect(X + 3, Y + 3, X + CellWidth - 3, Y + CellHeight - 3);
  }
  TNotifyEvent OnSelect;

 protected:
  void Paint() override {
    TCanvas* C = GetCanvas();
    C->GetBrush()->SetColor(clBtnFace);
    C->FillRect(GetClientRect());
    for (Integer I = 0; I < Count(); ++I) {
      const TRect R = SwatchRect(I);
      C->GetBrush()->SetColor(FColors[I]);
      C->FillRect(R);
      C->GetBrush()->SetColor(clBtnShadow);
      C->FrameRect(R);
      if (I == FSelected) {
        C->GetBrush()->SetColor(clBlack);
        C->FrameRect(Rect(R.Left - 2, R.Top - 2, R.Right + 2, R.Bottom + 2));
      }
    }
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || X < 0 || Y < 0) return;
    const Integer Index = Y / CellHeight * GridColumns + X / CellWidth;
    if (X >= GridColumns * CellWidth || Index >= Count()) return;
    SetSelected(Index);
    if (OnSelect) OnSelect(this);
  }

 private:
  Integer Rows() const { return (Count() + GridColumns - 1) / GridColumns; }
  std::vector<TColor> FColors;
  Integer FSelected = -1;
};

// The dialog's form. Its controls are named BasicColors, CustomColors, DefineButton, OkButton,
// CancelButton, ColorSample, RedEdit, GreenEdit, BlueEdit and AddButton.
class TColorDialogForm : public TForm {
 public:
  TColorDialogForm(TComponent* AOwner, TColorDialog* Dialog) : TForm(AOwner) {
    SetCaption(PlatformText("Color"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetPosition(poScreenCenter);
    SetFont(MessageFont());
    // The closed dialog hides the defining part beyond its right edge: no scroll bars for it.
    SetAutoScroll(false);
    SetClientHeight(296);

    NewLabel("BasicLabel", "&Basic colors:", 8, 8);
    BasicGrid = new TColorSwatches(this, std::vector<TColor>(std::begin(BasicColors), std::end(BasicColors)));
    Place(BasicGrid, "BasicColors", 8, 24);
    NewLabel("CustomLabel", "&Custom colors:", 8, 164);
    std::vector<TColor> Custom;
    for (Integer I = 0; I < TColorDialog::CustomColorCount; ++I) Custom.push_back(Dialog->GetCustomColor(I));
    CustomGrid = new TColorSwatches(this, std::move(Custom));
    Place(CustomGrid, "CustomColors", 8, 180);
    BasicGrid->OnSelect = TNotifyEvent(this, &TColorDialogForm::SwatchClick);
    CustomGrid->OnSelect = TNotifyEvent(this, &TColorDialogForm::SwatchClick);

    Define = NewButton("DefineButton", "&Define Custom Colors >>", Bounds(8, 232, 208, 23));
    Define->SetEnabled(!Dialog->GetOptions().Contains(cdPreventFullOpen));
    Define->OnClick = TNotifyEvent(this, &TColorDialogForm::DefineClick);
    auto* Ok = NewButton("OkButton", "OK", Bounds(8, 264, 66, 23));
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    auto* Cancel = NewButton("CancelButton", "Cancel", Bounds(80, 264, 66, 23));
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);

    // The part that defines a colour by its values.
    Sample = new TPanel(this);
    Sample->SetName("ColorSample");
    Sample->SetParent(this);
    Sample->SetCaption("");
    Sample->SetBevelOuter(bvLowered);
    Sample->SetParentBackground(false);
    Sample->SetBoundsRect(Bounds(232, 24, 208, 120));
    NewLabel("SampleLabel", "Color|Solid", 232, 148);
    RedEdit = NewValueEdit("RedEdit", "&Red:", 180);
    GreenEdit = NewValueEdit("GreenEdit", "&Green:", 204);
    BlueEdit = NewValueEdit("BlueEdit", "Bl&ue:", 228);
    auto* Add = NewButton("AddButton", "&Add to Custom Colors", Bounds(232, 264, 208, 23));
    Add->OnClick = TNotifyEvent(this, &TColorDialogForm::AddClick);

    ShowColor(ColorToRGB(Dialog->GetColor()));
    for (Integer I = 0; I < BasicGrid->Count(); ++I)
      if (BasicGrid->ColorAt(I) == FColor) BasicGrid->SetSelected(I);
    Open(Dialog->GetOptions().Contains(cdFullOpen) && !Dialog->GetOptions().Contains(cdPreventFullOpen));
  }

  TColor GetChosen() const { return FColor; }
  TColor GetCustomColor(Integer Index) const { return CustomGrid->ColorAt(Index); }

 private:
  template <class T>
  T* Place(T* Control, const std::string& Name, Integer X, Integer Y) {
    Control->SetName(Name);
    Control->SetParent(this);
    Control->SetLeft(X);
    Control->SetTop(Y);
    return Control;
  }
  void NewLabel(const std::string& Name, const std::string& Caption, Integer X, Integer Y) {
    auto* L = new TLabel(this);
    L->SetCaption(PlatformText(Caption));
    Place(L, Name, X, Y);
  }
  TButton* NewButton(const std::string& Name, const std::string& Caption, TRect R) {
    auto* B = new TButton(this);
    B->SetName(Name);
    B->SetParent(this);
    B->SetCaption(PlatformText(Caption));
    B->SetBoundsRect(R);
    return B;
  }
  TEdit* NewValueEdit(const std::string& Name, const std::string& Caption, Integer Y) {
    NewLabel(Name + "Label", Caption, 232, Y + 3);
    auto* E = new TEdit(this);
    E->SetName(Name);
    E->SetParent(this);
    E->SetBoundsRect(Bounds(296, Y, 48, 21));
    E->SetMaxLength(3);
    E->OnChange = TNotifyEvent(this, &TColorDialogForm::ValueTyped);
    return E;
  }

  // Shows or hides the defining part: the form grows to the right.
  void Open(bool Full) {
    SetClientWidth(Full ? 448 : 224);
    if (Full) Define->SetEnabled(false);
  }

  // The chosen colour into the sample and the value fields.
  void ShowColor(TColor Color) {
    FColor = Color;
    Sample->SetColor(Color);
    FLoading = true;
    RedEdit->SetText(std::to_string(Color & 0xFF));
    GreenEdit->SetText(std::to_string((Color >> 8) & 0xFF));
    BlueEdit->SetText(std::to_string((Color >> 16) & 0xFF));
    FLoading = false;
  }

  void SwatchClick(TObject* Sender) {
    auto* Grid = static_cast<TColorSwatches*>(Sender);
    // One selection between the two grids.
    (Grid == BasicGrid ? CustomGrid : BasicGrid)->SetSelected(-1);
    ShowColor(Grid->ColorAt(Grid->GetSelected()));
  }
  void DefineClick(TObject*) { Open(true); }

  // Unreadable text counts as 0, anything above 255 as 255.
  static Integer ValueOf(TEdit* Edit) { return std::clamp(std::atoi(Edit->GetText().c_str()), 0, 255); }
  void ValueTyped(TObject*) {
    if (FLoading) return;
    FColor = static_cast<TColor>(ValueOf(RedEdit) | ValueOf(GreenEdit) << 8 | ValueOf(BlueEdit) << 16);
    Sample->SetColor(FColor);
    BasicGrid->SetSelected(-1);
  }

  // Into the selected custom cell, else the next one in turn.
  void AddClick(TObject*) {
    Integer Cell = CustomGrid->GetSelected();
    if (Cell < 0) {
      Cell = FNextCustom;
      FNextCustom = (FNextCustom + 1) % TColorDialog::CustomColorCount;
    }
    CustomGrid->SetColorAt(Cell, FColor);
  }

  TColorSwatches* BasicGrid = nullptr;
  TColorSwatches* CustomGrid = nullptr;
  TButton* Define = nullptr;
  TPanel* Sample = nullptr;
  TEdit* RedEdit = nullptr;
  TEdit* GreenEdit = nullptr;
  TEdit* BlueEdit = nullptr;
  TColor FColor = clBlack;
  Integer FNextCustom = 0;
  bool FLoading = false;
};

}  // namespace

TColorDialog::TColorDialog(TComponent* AOwner) : TComponent(AOwner) {
  std::fill(std::begin(FCustomColors), std::end(FCustomColors), clWhite);
}

TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute() {
  std::unique_ptr<TColorDialogForm> Form = std::make_unique<TColorDialogForm>(Application, this);
  if (OnShow) OnShow(this);
  const bool Ok = Form->ShowModal() == mrOk;
  if (Ok) FColor = Form->GetChosen();
  // Colours the user defined stay, whichever way the dialog closed.
  for (Integer I = 0; I < CustomColorCount; ++I) FCustomColors[I] = Form->GetCustomColor(I);
  if (OnClose) OnClose(this);
  return Ok;
}
