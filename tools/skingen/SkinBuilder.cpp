// The builder's frame of work: the picture list, the places and faces in the parts picture,
// the walk over the required names and the dispatch to each record class's routine.
#include "tools/skingen/SkinBuilder.h"

#include <algorithm>
#include <map>

#include "platform/classes/Canvas.h"
#include "platform/system/Exceptions.h"
#include "platform/system/StringList.h"
#include "platform/system/Strings.h"
#include "skin/data/bsSkinDataControls.h"
#include "skin/data/bsSkinDataObjects.h"
#include "skin/data/bsUtils.h"

namespace {

constexpr Integer PartsWidth = 480;
// Working height only: Place refuses anything that reaches it, and Build crops the picture to the
// height in use.
constexpr Integer PartsMaxHeight = 2048;

}  // namespace

// The style is held by reference, so it must outlive the builder.
TSkinBuilder::TSkinBuilder(const TSkinStyle& Style)
    : FStyle(Style), FIni(""), FWritten(""), FParts(PartsWidth, PartsMaxHeight), FPacker(PartsWidth) {
  // The picture list: the parts picture first, then what the style's looks need.
  Integer Next = 1;
  // Optional pictures take a number only when the style has them, so the list has no gaps and
  // absent ones keep -1. With a layered frame but neither alpha nor glow, popup is 1, hint 2,
  // layer 3, layer mask 4 and the count 5.
  if (Style.PerPixelAlpha) FAlphaIndex = Next++;
  FPopupIndex = Next++;
  FHintIndex = Next++;
  if (Style.LayeredFrame) {
    FLayerIndex = Next++;
    FLayerMaskIndex = Next++;
  }
  if (Style.ButtonGlow) {
    FGlowIndex = Next++;
    FGlowMaskIndex = Next++;
    FCaptionGlowIndex = Next++;
    FCaptionGlowMaskIndex = Next++;
  }
  FPictureCount = Next;
}

TSkinBuilder::~TSkinBuilder() = default;

// Maps a type word to the member function that draws such parts. The table is built on the first
// call; an unknown word throws, so a required part cannot be skipped silently.
TSkinBuilder::TControlRoutine TSkinBuilder::ControlRoutine(const std::string& TypeWord) {
  static const std::map<std::string, TControlRoutine> Routines{
      {"button", &TSkinBuilder::ButtonPart},
      {"menubutton", &TSkinBuilder::MenuButtonPart},
      {"panel", &TSkinBuilder::PanelPart},
      {"checkradio", &TSkinBuilder::CheckRadioPart},
      {"gauge", &TSkinBuilder::GaugePart},
      {"trackbar", &TSkinBuilder::TrackBarPart},
      {"label", &TSkinBuilder::LabelPart},
      {"stdlabel", &TSkinBuilder::StdLabelPart},
      {"scrollbar", &TSkinBuilder::ScrollBarPart},
      {"splitter", &TSkinBuilder::SplitterPart},
      {"treeview", &TSkinBuilder::TreeViewPart},
      {"listview", &TSkinBuilder::ListViewPart},
      {"listbox", &TSkinBuilder::ListBoxPart},
      {"combobox", &TSkinBuilder::ComboBoxPart},
      {"edit", &TSkinBuilder::EditPart},
      {"memo", &TSkinBuilder::MemoPart},
      {"spinedit", &TSkinBuilder::SpinEditPart},
      {"updown", &TSkinBuilder::UpDownPart},
      {"scrollbox", &TSkinBuilder::ScrollBoxPart},
      {"tab", &TSkinBuilder::TabPart},
      {"mainmenubar", &TSkinBuilder::MainMenuBarPart},
      {"appmenu", &TSkinBuilder::AppMenuPart},
      {"bevel", &TSkinBuilder::BevelPart},
  };
  const auto Found = Routines.find(TypeWord);
  if (Found == Routines.end()) throw Exception("no drawing routine for the part class \"" + TypeWord + "\"");
  return Found->second;
}

TSkinBuilder::TObjectRoutine TSkinBuilder::ObjectRoutine(const std::string& TypeWord) {
  static const std::map<std::string, TObjectRoutine> Routines{
      {"caption", &TSkinBuilder::CaptionObject},
      {"stdbutton", &TSkinBuilder::StdButtonObject},
      {"mainmenubarbutton", &TSkinBuilder::MenuBarButtonObject},
      {"menuitem", &TSkinBuilder::MenuItemObject},
      {"mainmenubaritem", &TSkinBuilder::MenuBarItemObject},
  };
  const auto Found = Routines.find(TypeWord);
  if (Found == Routines.end())
    throw Exception("no drawing routine for the object class \"" + TypeWord + "\"");
  return Found->second;
}

// The order matters: the walk over the required names reserves places and adds records, and only
// then are the counts, the used height and the complete text known.
void TSkinBuilder::Build() {
  WriteVersion();
  DrawFrame();
  for (const TbsRequiredSkinName& N : RequiredSkinNames()) {
    switch (N.List) {
      case TbsSkinNameList::Section:
        Section(N.Name);
        break;
      case TbsSkinNameList::Controls:
        (this->*ControlRoutine(N.TypeWord))(N.Name);
        break;
      case TbsSkinNameList::Objects:
        (this->*ObjectRoutine(N.TypeWord))(N.Name);
        break;
    }
  }
  // Written after the walk because Add raises both counters; the entry keys run from 0 to count -
  // 1.
  FIni.WriteInteger("SKINCONTROLS", "count", FControlCount);
  FIni.WriteInteger("SKINOBJECTS", "count", FObjectCount);
  FParts.Crop(FPacker.UsedHeight());
  WritePictures();
  // The full text is copied to FWritten before the negative values go, since DropNegativeValues
  // changes FIni only.
  TStringList Lines;
  FIni.GetStrings(&Lines);
  FWritten.SetStrings(&Lines);
  DropNegativeValues();
}

void TSkinBuilder::Section(const std::string& Name) {
  if (Name == "FORMINFO")
    WriteFormInfo();
  else if (Name == "POPUPWINDOW")
    WritePopupWindow();
  else if (Name == "HINTWINDOW")
    WriteHintWindow();
  else if (Name == "LAYERFRAME")
    WriteLayerFrame();
  else if (Name == "SKINCOLORS")
    WriteSkinColors();
  else
    throw Exception("no writer for the section \"" + Name + "\"");
}

// Takes ownership and destroys the record on return, so the caller must have set every field
// before. The record writes its own section, then gets a numbered line in the list: a first part
// called x with the type word button becomes 0=x:button.
void TSkinBuilder::Add(std::unique_ptr<TbsDataSkinControl> Part, const char* TypeWord) {
  Part->SaveToIni(&FIni);
  FIni.WriteString("SKINCONTROLS", IntToStr(FControlCount++), Part->IDName + ":" + TypeWord);
}

void TSkinBuilder::Add(std::unique_ptr<TbsDataSkinObject> Object, const char* TypeWord) {
  Object->SaveToIni(&FIni);
  FIni.WriteString("SKINOBJECTS", IntToStr(FObjectCount++), Object->IDName + ":" + TypeWord);
}

// Reserves a rectangle in the parts picture and fills it with Background. The height check comes
// before the fill, so nothing is painted for a place that does not fit; a bottom edge of exactly
// 2048 already counts as full.
TRect TSkinBuilder::Place(Integer W, Integer H, TColor Background) {
  const TRect R = FPacker.Reserve(W, H);
  if (R.Bottom >= PartsMaxHeight) throw Exception("the parts picture is full");
  FParts.Fill(R, Background);
  return R;
}

TRect TSkinBuilder::Look(Integer W, Integer H, const TFaceLook& L, TColor Background) {
  const TRect R = Place(W, H, Background);
  PaintFace(FParts, R, L);
  return R;
}

// Copies the W x H pixels of Under that start at At into the new place and paints the face on top,
// so whatever the face leaves unpainted shows the picture below. The copy covers the key colour
// that Place filled in.
TRect TSkinBuilder::LookOver(Integer W, Integer H, const TFaceLook& L, const TSkinPicture& Under,
                             const TPoint& At) {
  const TRect R = Place(W, H, SkinKeyColor);
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) FParts.Put(R.Left + X, R.Top + Y, Under.Get(At.X + X, At.Y + Y));
  PaintFace(FParts, R, L);
  return R;
}

TRect TSkinBuilder::Face(Integer W, Integer H, Integer State) {
  // The focused state has no face of its own: it takes the face of state 0 and changes only the
  // outline to the accent colour.
  TFaceLook L = StyleFace(FStyle, State == 4 ? 0 : State);
  if (State == 4) L.Outline = FStyle.Accent;
  return Look(W, H, L, FStyle.Panel);
}

TRect TSkinBuilder::Glyph(Integer W, Integer H, Integer Kind, TColor Color) {
  const TRect R = Place(W, H, SkinKeyColor);
  DrawGlyph(R, Kind, Color);
  return R;
}

// Draws into a place that is already reserved and filled. It can also put a glyph on top of a
// face, as it clears nothing itself.
void TSkinBuilder::DrawGlyph(const TRect& R, Integer Kind, TColor Color) {
  TCanvas* C = FParts.Image()->GetCanvas();
  C->GetPen()->SetColor(Color);
  C->GetBrush()->SetColor(Color);
  // Top left corner that centres an 11 x 10 box in R, shared by the window button glyphs. In a
  // cell 21 wide with its left edge at 100, X is 105. Arrows, marks and dots work from R instead.
  const Integer X = R.Left + (R.Right - R.Left - 11) / 2, Y = R.Top + (R.Bottom - R.Top - 10) / 2;
  switch (Kind) {
    case 1:
    case 2:
    case 3:
    case 4:
      DrawArrowGlyph(C, R, Color, Kind);
      break;
    case sgCheck:
      DrawCheckMark(C, R.Left + (R.Right - R.Left - 8) / 2, R.Top + (R.Bottom - R.Top - 8) / 2 - 1, Color);
      break;
    case sgRadio:
      DrawRadioMark(C, R.Left + (R.Right - R.Left) / 2 - 2, R.Top + (R.Bottom - R.Top) / 2 - 2, Color);
      break;
    case sgClose:
      DrawCloseGlyph(C, X, Y, Color);
      break;
    case sgMaximize:
      DrawMaximizeGlyph(C, X, Y, Color);
      break;
    case sgRestore:
      DrawRestoreGlyph(C, X, Y, Color);
      break;
    case sgMinimize:
      DrawMinimizeGlyph(C, X, Y, Color);
      break;
    case sgSysMenu:
      DrawSysMenuGlyph(C, X, Y, Color);
      break;
    case sgRollUp:
      DrawRollUpGlyph(C, X, Y, Color);
      break;
    case sgRollDown:
      DrawRollDownGlyph(C, X, Y, Color);
      break;
    case sgTray:
      DrawMinimizeToTrayGlyph(C, X, Y, Color);
      break;
    case sgComboArrow:
      DrawComboArrow(C, R, Color);
      break;
    case sgGrip:
    case sgDots: {
      // Raised dots: a light pixel over a dark one, every third pixel.
      const bool Line = Kind == sgDots;
      for (Integer Yy = R.Top + 1; Yy + 1 < R.Bottom; Yy += 3)
        for (Integer Xx = R.Left + 1; Xx + 1 < R.Right; Xx += 3) {
          // Leaves out dots near the upper left, so the lower right triangle remains. In an 11 x
          // 11 cell the rows at offsets 1, 4 and 7 keep 0, 1 and 2 dots.
          if (!Line && Xx - R.Left < R.Bottom - Yy - 2) continue;  // the grip is a triangle
          FParts.Put(Xx, Yy, FStyle.Light);
          FParts.Put(Xx + 1, Yy + 1, Color);
        }
      break;
    }
    default:
      throw Exception("unknown glyph");
  }
  // What the canvas drew counts as inside for the masks.
  for (Integer Yy = R.Top; Yy < R.Bottom; ++Yy)
    for (Integer Xx = R.Left; Xx < R.Right; ++Xx)
      if (FParts.Get(Xx, Yy) != SkinKeyColor) FParts.Put(Xx, Yy, FParts.Get(Xx, Yy));
}

void TSkinBuilder::Anchor(TbsDataSkinCustomControl& P, Integer Edge, Integer W, Integer H) {
  // The same margin on all four sides: Edge 3 in a 72 x 24 part gives the client rectangle 3, 3,
  // 69, 21.
  Anchor(P, Rect(Edge, Edge, W - Edge, H - Edge));
}

// Derives the four corner points from the client rectangle, so the points and ClientRect cannot
// disagree. Right and Bottom are used as they are, without subtracting one.
void TSkinBuilder::Anchor(TbsDataSkinCustomControl& P, const TRect& Client) {
  P.LeftTopPoint = Point(Client.Left, Client.Top);
  P.RightTopPoint = Point(Client.Right, Client.Top);
  P.LeftBottomPoint = Point(Client.Left, Client.Bottom);
  P.RightBottomPoint = Point(Client.Right, Client.Bottom);
  P.ClientRect = Client;
  // Faces are even along their edges, so stretching keeps them smooth at any size.
  P.LeftStretch = P.TopStretch = P.RightStretch = P.BottomStretch = true;
  P.StretchEffect = true;
  P.StretchType = stFull;
}

bool TSkinBuilder::Big(const std::string& Name) const {
  // A prefix test that minds case: "bigx" matches, "Bigx" does not.
  return Name.starts_with("big");
}

void TSkinBuilder::DropNegativeValues() {
  TStringList Sections, Lines;
  FIni.ReadSections(&Sections);
  for (Integer S = 0; S < Sections.GetCount(); ++S) {
    const std::string Section = Sections.GetStrings(S);
    // Lines is a separate copy of the section, so deleting keys from FIni does not disturb the
    // loop over it.
    FIni.ReadSectionValues(Section, &Lines);
    for (Integer I = 0; I < Lines.GetCount(); ++I) {
      const std::string Line = Lines.GetStrings(I);
      const std::size_t Eq = Line.find('=');
      // A key goes when its value holds a minus sign and consists only of digits, commas and minus
      // signs. So r=0,-1,5,8 is dropped whole, while r=a-b stays because of its letters. The
      // search starts at the equals sign, so a minus in the key name does not count, and an empty
      // value stays.
      if (Eq != std::string::npos && Line.find('-', Eq) != std::string::npos &&
          Line.find_first_not_of("-0123456789,", Eq + 1) == std::string::npos)
        FIni.DeleteKey(Section, Line.substr(0, Eq));
    }
  }
}
