// Loading a stored skin: the payload's pictures, then the skin text's sections and part lists.
#include <algorithm>
#include <functional>
#include <utility>

#include "platform/classes/Bitmap.h"
#include "platform/system/Exceptions.h"
#include "platform/system/IniFiles.h"
#include "platform/system/Strings.h"
#include "skin/data/bsSkinData.h"
#include "skin/data/bsSkinDataFormInfo.h"
#include "skin/data/bsSkinDataStream.h"
#include "skin/data/bsUtils.h"

namespace {

// Makes a record from its part name. std::function gives the lambdas of Row one common type, so
// that classes of different types fit in one table.
template <class TRecord>
using TRecordFactory = std::function<std::unique_ptr<TRecord>(const std::string&)>;

// TRecord is the base that the list stores and TClass the class that is made; the unique_ptr to
// TClass converts to one to TRecord on return.
template <class TRecord, class TClass>
std::pair<const char*, TRecordFactory<TRecord>> Row(const char* TypeWord) {
  return {TypeWord, [](const std::string& Name) { return std::make_unique<TClass>(Name); }};
}

// Type words of [SKINCONTROLS], in the order they are tested.
const std::vector<std::pair<const char*, TRecordFactory<TbsDataSkinControl>>>& ControlClasses() {
  using R = TbsDataSkinControl;
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. A type word without a row here is skipped by ReadPartList without an error.
  static const std::vector<std::pair<const char*, TRecordFactory<R>>> Table{
      Row<R, TbsDataSkinPanelControl>("panel"),
      Row<R, TbsDataSkinExPanelControl>("expanel"),
      Row<R, TbsDataSkinMenuButtonControl>("menubutton"),
      Row<R, TbsDataSkinButtonControl>("button"),
      Row<R, TbsDataSkinCheckRadioControl>("checkradio"),
      Row<R, TbsDataSkinGaugeControl>("gauge"),
      Row<R, TbsDataSkinSplitterControl>("splitter"),
      Row<R, TbsDataSkinTrackBarControl>("trackbar"),
      Row<R, TbsDataSkinLabelControl>("label"),
      Row<R, TbsDataSkinStdLabelControl>("stdlabel"),
      Row<R, TbsDataSkinUpDownControl>("updown"),
      Row<R, TbsDataSkinGridControl>("grid"),
      Row<R, TbsDataSkinTabControl>("tab"),
      Row<R, TbsDataSkinMainMenuBar>("mainmenubar"),
      Row<R, TbsDataSkinControlBar>("controlbar"),
      Row<R, TbsDataSkinAppMenu>("appmenu"),
      Row<R, TbsDataSkinMemoControl>("memo"),
      Row<R, TbsDataSkinEditControl>("edit"),
      Row<R, TbsDataSkinCheckListBox>("checklistbox"),
      Row<R, TbsDataSkinListBox>("listbox"),
      Row<R, TbsDataSkinComboBox>("combobox"),
      Row<R, TbsDataSkinScrollBarControl>("scrollbar"),
      Row<R, TbsDataSkinSpinEditControl>("spinedit"),
      Row<R, TbsDataSkinScrollBoxControl>("scrollbox"),
      Row<R, TbsDataSkinTreeView>("treeview"),
      Row<R, TbsDataSkinBevel>("bevel"),
      Row<R, TbsDataSkinSlider>("slider"),
      Row<R, TbsDataSkinListView>("listview"),
      Row<R, TbsDataSkinRichEdit>("richedit"),
  };
  return Table;
}

// Type words of [SKINOBJECTS], in the order they are tested.
const std::vector<std::pair<const char*, TRecordFactory<TbsDataSkinObject>>>& ObjectClasses() {
  using R = TbsDataSkinObject;
  // These words are separate from the control words: "button" makes a TbsDataSkinButton here and a
  // TbsDataSkinButtonControl in the other table.
  static const std::vector<std::pair<const char*, TRecordFactory<R>>> Table{
      Row<R, TbsDataSkinMenuItem>("menuitem"),   Row<R, TbsDataSkinMainMenuBarItem>("mainmenubaritem"),
      Row<R, TbsDataSkinStdButton>("stdbutton"), Row<R, TbsDataSkinMainMenuBarButton>("mainmenubarbutton"),
      Row<R, TbsDataSkinButton>("button"),       Row<R, TbsDataSkinCaption>("caption"),
      Row<R, TbsDataSkinAnimate>("animate"),     Row<R, TbsDataUserObject>("userobject"),
  };
  return Table;
}

// Entries "0" .. count-1 of a part list; a missing entry, or one whose type word has no class,
// adds nothing, so only the entries the text holds are visited.
template <class TRecord>
void ReadPartList(TMemIniFile* Ini, const char* Section,
                  const std::vector<std::pair<const char*, TRecordFactory<TRecord>>>& Classes,
                  std::vector<std::unique_ptr<TRecord>>& Target) {
  // A missing "count" reads as 0. With a count of 3 and entries "0" and "2" in the text, two
  // records can result, so a record's place in Target need not equal its entry number.
  for (const Integer I : ListKeyIndexes(Ini, Section, Ini->ReadInteger(Section, "count", 0))) {
    std::string Name, TypeWord;
    TbsSkinData::SplitNameType(Ini->ReadString(Section, IntToStr(I), ""), Name, TypeWord);
    // The whole word must match, case included: "menubutton" does not find "button", nor does
    // "Button".
    const auto Found =
        std::find_if(Classes.begin(), Classes.end(), [&](const auto& Row) { return TypeWord == Row.first; });
    if (Found == Classes.end()) continue;
    // Stored before it is loaded, so the list already owns the record if loading raises.
    // LoadFromIni is virtual, so the class chosen by the type word decides which keys are read.
    Target.push_back(Found->second(Name));
    Target.back()->LoadFromIni(Ini);
  }
}

// A null point stands for a key left out, so a skin cannot ask for a null hit-test point of its
// own; it gets the frame's corner instead.
void UseCornerWhenNull(TPoint& HitTest, const TPoint& Corner) {
  if (IsNullPoint(HitTest)) HitTest = Corner;
}

// Takes one byte and leaves the stream on the next, where the picture starts if the flag says
// there is one.
Byte ReadFlag(TStream* S) {
  Byte B;
  S->ReadBuffer(&B, 1);
  return B;
}

// One BMP file image; a payload that ends where an image should be is damaged.
void ReadPicture(TStream* S, TBitmap* Target) {
  if (S->GetPosition() >= S->GetSize()) throw EReadError(SReadError);
  // Images follow each other with no length in between, so the bitmap must stop reading right
  // after its own image for the next read to be in step.
  Target->LoadFromStream(S);
}

// A flag byte and, when it is 0, the picture.
void ReadFlaggedPicture(TStream* S, TBitmap* Target) {
  // The flag means "no picture": 1 clears the target and takes no more bytes. For flags 0, 1, 1
  // the stream holds a 0, an image, then two single bytes.
  if (ReadFlag(S) != 0)
    Target->Assign(nullptr);
  else
    ReadPicture(S, Target);
}

}  // namespace

// Besides reading and writing [FORMINFO], this table tells TakeSkin which form fields to copy. A
// form field added to the class but not listed here is neither read nor carried over to the live
// skin.
const TbsSkinKeys<TbsSkinData>& FormInfoKeys() {
  using C = TbsSkinData;
  using K = TbsSkinKey<C>;
  // The two picture indexes default to -1, since 0 would name the first picture. Row order sets
  // the order of reading and writing, but no row depends on another; the rules that join several
  // keys are in ReadFormInfo.
  static const TbsSkinKeys<C> Table{
      K::Point("lefttoppoint", &C::LeftTopPoint),
      K::Point("righttoppoint", &C::RightTopPoint),
      K::Point("leftbottompoint", &C::LeftBottomPoint),
      K::Point("rightbottompoint", &C::RightBottomPoint),
      K::Rect("clientrect", &C::ClientRect),
      K::Int("bgpictureindex", &C::BGPictureIndex, -1),
      K::Int("mdibgpictureindex", &C::MDIBGPictureIndex, -1),
      K::Bool("leftstretch", &C::LeftStretch),
      K::Bool("rightstretch", &C::RightStretch),
      K::Bool("topstretch", &C::TopStretch),
      K::Bool("bottomstretch", &C::BottomStretch),
      K::Bool("stretcheffect", &C::StretchEffect),
      K::Code("stretchtype", TbsSkinKind::StretchType, &C::StretchType),
      K::Bool("mdibgstretcheffect", &C::MDIBGStretchEffect),
      K::Code("mdibgstretchtype", TbsSkinKind::StretchType, &C::MDIBGStretchType),
      K::Rect("maskrectarea", &C::MaskRectArea),
      K::Point("hittestlefttoppoint", &C::HitTestLeftTopPoint),
      K::Point("hittestrighttoppoint", &C::HitTestRightTopPoint),
      K::Point("hittestleftbottompoint", &C::HitTestLeftBottomPoint),
      K::Point("hittestrightbottompoint", &C::HitTestRightBottomPoint),
      K::Rect("buttonsrect", &C::ButtonsRect),
      K::Rect("captionrect", &C::CaptionRect),
      K::Int("buttonsoffset", &C::ButtonsOffset),
      K::Bool("buttonsinleft", &C::ButtonsInLeft),
      K::Bool("mainmenupopupup", &C::MainMenuPopupUp),
      K::Int("borderwidth", &C::BorderWidth),
      K::Int("formminwidth", &C::FormMinWidth),
      K::Int("formminheight", &C::FormMinHeight),
      K::Bool("mditabstransparent", &C::MDITabsTransparent),
      K::Bool("mainmenubartransparent", &C::MainMenuBarTransparent),
      K::Bool("autorenderinginactiveimage", &C::AutoRenderingInActiveImage),
      K::Code("inactiveeffect", TbsSkinKind::Effect, &C::InActiveEffect),
  };
  return Table;
}

// Splits at the first colon and trims nothing: "closebutton:stdbutton" gives "closebutton" and
// "stdbutton", while "a:b:c" gives "a" and "b:c". Without a colon both come back empty, and as no
// class has an empty type word, ReadPartList drops the entry.
void TbsSkinData::SplitNameType(const std::string& Entry, std::string& Name, std::string& TypeWord) {
  const std::size_t Colon = Entry.find(':');
  if (Colon == std::string::npos) {
    Name.clear();
    TypeWord.clear();
    return;
  }
  Name = Entry.substr(0, Colon);
  TypeWord = Entry.substr(Colon + 1);
}

// Adds to SkinObjects without emptying it first; LoadStoredSkin has it run on a newly made
// TbsSkinData.
void TbsSkinData::ReadSkinObjectList(TMemIniFile* Ini) {
  ReadPartList(Ini, "SKINOBJECTS", ObjectClasses(), SkinObjects);
}

void TbsSkinData::ReadSkinControlList(TMemIniFile* Ini) {
  ReadPartList(Ini, "SKINCONTROLS", ControlClasses(), SkinControls);
}

// Needs MaskName to be set already, because the mask rules depend on it. The steps after the table
// change the fields in place, so what is kept can differ from what the text says.
void TbsSkinData::ReadFormInfo(TMemIniFile* Ini) {
  ReadSkinKeys(Ini, "FORMINFO", FormInfoKeys(), *this);
  // A form with a mask is hit-tested and clipped at least over its client area.
  if (!MaskName.empty()) {
    // With no mask area given, the client area serves. Otherwise the two are joined into the
    // smallest rectangle holding both: a mask area of 10,10,90,90 and a client area of 5,20,80,100
    // give 5,10,90,100.
    if (IsEmptyRect(MaskRectArea)) {
      MaskRectArea = ClientRect;
    } else {
      MaskRectArea.Left = std::min(MaskRectArea.Left, ClientRect.Left);
      MaskRectArea.Top = std::min(MaskRectArea.Top, ClientRect.Top);
      MaskRectArea.Right = std::max(MaskRectArea.Right, ClientRect.Right);
      MaskRectArea.Bottom = std::max(MaskRectArea.Bottom, ClientRect.Bottom);
    }
    // Done before the corners are limited below, so a hit-test point left out takes the corner as
    // the text has it. With a corner of 2,2 and a client area starting at 5,5, the hit-test point
    // becomes 2,2 and the corner 5,5.
    UseCornerWhenNull(HitTestLeftTopPoint, LeftTopPoint);
    UseCornerWhenNull(HitTestRightTopPoint, RightTopPoint);
    UseCornerWhenNull(HitTestLeftBottomPoint, LeftBottomPoint);
    UseCornerWhenNull(HitTestRightBottomPoint, RightBottomPoint);
  }
  // The corner points lie within the client rectangle, unless the frame has no corners at all.
  if (RightBottomPoint.X != LeftTopPoint.X && RightBottomPoint.Y != LeftTopPoint.Y) {
    const TRect& CR = ClientRect;
    // Each corner is limited only on its own two sides. With a client area of 4,24,196,150, a left
    // top point of 10,10 becomes 10,24 and a right bottom point of 190,160 becomes 190,150.
    LeftTopPoint = {std::max(LeftTopPoint.X, CR.Left), std::max(LeftTopPoint.Y, CR.Top)};
    RightTopPoint = {std::min(RightTopPoint.X, CR.Right), std::max(RightTopPoint.Y, CR.Top)};
    LeftBottomPoint = {std::max(LeftBottomPoint.X, CR.Left), std::min(LeftBottomPoint.Y, CR.Bottom)};
    RightBottomPoint = {std::min(RightBottomPoint.X, CR.Right), std::min(RightBottomPoint.Y, CR.Bottom)};
  }
}

// Reads the payload strictly in order: version, three flagged pictures, the counted pictures, then
// the skin text. Nothing marks where a part begins, so a read left out or added shifts everything
// after it.
void TbsSkinData::ReadPayload(TStream* Payload) {
  Payload->SetPosition(0);
  const Integer Version = ReadSkinInt32(Payload);
  // Checked before any picture is read, as the layout of a higher version is unknown. Lower
  // versions pass and are read with the same layout, apart from version 2 below.
  if (Version > StoredSkinVersion) throw EReadError("Unsupported skin version " + IntToStr(Version));
  ReadFlaggedPicture(Payload, Picture.get());
  ReadFlaggedPicture(Payload, InActivePicture.get());
  ReadFlaggedPicture(Payload, Mask.get());
  // Version 2 holds two more flagged pictures at this point. They are read only to move the stream
  // past them to the count.
  if (Version == 2) {
    TBitmap Dropped;
    ReadFlaggedPicture(Payload, &Dropped);
    ReadFlaggedPicture(Payload, &Dropped);
  }
  // A count of 0 or less adds no pictures. One larger than the stream holds ends in EReadError
  // from ReadPicture as soon as the data runs out, and no memory is set aside for the count
  // beforehand.
  const Integer Count = ReadSkinInt32(Payload);
  for (Integer I = 0; I < Count; ++I) {
    auto B = std::make_unique<TBitmap>();
    ReadPicture(Payload, B.get());
    ActivePictures.push_back(std::move(B));
  }

  // The text has no length of its own and takes the rest of the stream, so it has to be the last
  // part read.
  TStringList Lines;
  Lines.LoadFromStream(Payload);
  TMemIniFile Ini("");
  Ini.SetStrings(&Lines);
  SkinName = Ini.ReadString("VERSION", "skinname", "");
  SkinAuthor = Ini.ReadString("VERSION", "skinauthor", "");
  AuthorEmail = Ini.ReadString("VERSION", "authoremail", "");
  AuthorURL = Ini.ReadString("VERSION", "authorurl", "");
  SkinComments = Ini.ReadString("VERSION", "skincomments", "");
  PictureName = Ini.ReadString("PICTURES", "picture", "");
  InActivePictureName = Ini.ReadString("PICTURES", "inactivepicture", "");
  MaskName = Ini.ReadString("PICTURES", "mask", "");
  ReadIniStringList(&Ini, "PICTURES", "activepictures", ActivePictureNames.get());
  // Must come after MaskName is read above: with an empty name the mask area and hit-test points
  // would be left as the text gives them.
  ReadFormInfo(&Ini);
  PopupWindow->LoadFromIni(&Ini);
  LayerFrame->LoadFromIni(&Ini);
  HintWindow->LoadFromIni(&Ini);
  SkinColors->LoadFromIni(&Ini);
  ReadSkinObjectList(&Ini);
  ReadSkinControlList(&Ini);
}

// Expects this skin to have been cleared already, as LoadStoredSkin does; whatever it still holds
// in the swapped members goes to From and is destroyed with it.
void TbsSkinData::TakeSkin(TbsSkinData& From) {
  // Swapped, so From is left with the emptied lists and pictures, as a cleared skin.
  Picture.swap(From.Picture);
  InActivePicture.swap(From.InActivePicture);
  Mask.swap(From.Mask);
  ActivePictures.swap(From.ActivePictures);
  ActivePictureNames.swap(From.ActivePictureNames);
  SkinObjects.swap(From.SkinObjects);
  SkinControls.swap(From.SkinControls);
  // The strings are moved, not swapped, so their values in From are not to be relied on
  // afterwards.
  SkinName = std::move(From.SkinName);
  SkinAuthor = std::move(From.SkinAuthor);
  AuthorEmail = std::move(From.AuthorEmail);
  AuthorURL = std::move(From.AuthorURL);
  SkinComments = std::move(From.SkinComments);
  PictureName = std::move(From.PictureName);
  InActivePictureName = std::move(From.InActivePictureName);
  MaskName = std::move(From.MaskName);
  // Copies the values as ReadFormInfo left them, with the mask area widened and the corners
  // limited, so those rules need not run again here.
  CopySkinKeys(FormInfoKeys(), From, *this);
  // These four are copied field by field into the objects this skin already has, so pointers to
  // those objects stay valid. Fields outside the named tables are not carried over.
  CopySkinKeys(TbsDataSkinPopupWindow::Keys(), *From.PopupWindow, *PopupWindow);
  CopySkinKeys(TbsDataSkinLayerFrame::Keys(), *From.LayerFrame, *LayerFrame);
  CopySkinKeys(TbsDataSkinHintWindow::Keys(), *From.HintWindow, *HintWindow);
  CopySkinKeys(TbsSkinColors::Keys(), *From.SkinColors, *SkinColors);
}

// Replaces the current skin with a stored one and tells the forms before, during and after. A null
// or empty stored skin returns at once: nothing is cleared and no message is sent.
void TbsSkinData::LoadStoredSkin(TbsCompressedStoredSkin* AStoredSkin) {
  if (AStoredSkin == nullptr || AStoredSkin->IsEmpty()) return;
  TMemoryStream Payload;
  AStoredSkin->DecompressToStream(&Payload);
  // The skin is read apart, once: a damaged one raises before the forms hear of a change, so
  // the current skin and every form's look stay as they were.
  TbsSkinData Loaded(nullptr);
  Loaded.ReadPayload(&Payload);
  // Both flags are set before the first message, so a form handling it already finds the skin
  // marked empty and loading, while the old parts are still there until ClearSkin.
  Empty = true;
  SkinLoading = true;
  BroadcastSkinMessage(WM_BEFORECHANGESKINDATA);
  ClearSkin();
  TakeSkin(Loaded);
  Empty = false;
  // The handler runs with the new skin in place and Empty false, but before WM_CHANGESKINDATA, so
  // changes it makes to the skin are there when the forms hear of it. SkinLoading stays true until
  // that message has gone out.
  if (OnLoadData) OnLoadData(this);
  BroadcastSkinMessage(WM_CHANGESKINDATA);
  SkinLoading = false;
  BroadcastSkinMessage(WM_AFTERCHANGESKINDATA);
}
