// The skin data model: part lookup, skin selection from a skin list, the colour set and the
// skin messages every form hears.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/classes/Screen.h"
#include "skin/data/bsSkinData.h"
#include "skin/data/bsSkinDataResStr.h"
#include "skin/data/bsSkinText.h"
#include "tests/platform/system/TempFolder.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/data/BudgetIni.h"
#include "tests/skin/data/SkinPayload.h"

namespace {

using namespace SkinTesting;

// The dynamic type of a held object (typeid of the object itself, not of a call that gives it).
template <class T>
const std::type_info& TypeOf(const std::unique_ptr<T>& Held) {
  // The deduced T must be polymorphic for typeid to give the held object's own class instead of T.
  // Held must not be null, so callers check the list's size before they index it.
  const T& Object = *Held;
  return typeid(Object);
}

// A form that writes down the skin messages it receives.
class TListeningForm : public TForm {
 public:
  // AOwner goes to TForm. Log is borrowed, so it has to outlive every message the form may still
  // receive.
  TListeningForm(TComponent* AOwner, std::vector<std::string>* Log) : TForm(AOwner), FLog(Log) {}
  void Dispatch(TMessage& Message) override {
    // Both conditions are needed. The number range spans many message codes, and the LParam marker
    // separates skin broadcasts from other messages that fall inside it. Logging comes before the
    // base Dispatch, so the log shows the order of arrival. An entry reads like "A 1226".
    if (Message.Msg >= WM_BEFORECHANGESKINDATA && Message.Msg <= WM_AEROBLURENABLED &&
        Message.LParam == SkinMessageParam)
      FLog->push_back(GetName() + " " + std::to_string(Message.Msg));
    TForm::Dispatch(Message);
  }

 private:
  std::vector<std::string>* FLog;
};

// Fixture for tests that compare the exact sequence of skin messages. Its listeners share one log,
// Heard, so the log shows the order between forms as well as the messages each form got.
// ScreenOrder and Tagged build the expected log from the screen's real form list, because other
// forms may be in that list too.
class TSkinDataTest : public TSkinTest {
 protected:
  // The form is added to Forms, so callers use the returned pointer without deleting it. The name
  // is set here because it is what identifies the form in Heard and what ScreenOrder looks for.
  TListeningForm* NewListener(const std::string& Name) {
    auto* F = new TListeningForm(nullptr, &Heard);
    F->SetName(Name);
    Forms.emplace_back(F);
    return F;
  }
  // The names given, in the order of the screen's form list.
  static std::vector<std::string> ScreenOrder(const std::vector<std::string>& Names) {
    // The outer loop runs over the screen, not over Names, so the result follows the screen. If
    // the screen holds B, X, A, the names {"A", "B"} give {"B", "A"} and X is left out. A name
    // without a form is missing from the result.
    std::vector<std::string> Result;
    for (Integer I = 0; I < Screen->GetFormCount(); ++I) {
      const std::string& N = Screen->GetForm(I)->GetName();
      for (const std::string& M : Names)
        if (N == M) Result.push_back(N);
    }
    return Result;
  }
  // Gives the log lines a broadcast of one message should leave. {"A", "B"} with "1294" becomes
  // {"A 1294", "B 1294"}.
  static std::vector<std::string> Tagged(const std::vector<std::string>& Names, const std::string& Msg) {
    std::vector<std::string> R;
    for (const std::string& N : Names) R.push_back(N + " " + Msg);
    return R;
  }
  // Only the messages of the forms this test made (other tests' forms may still exist).
  std::vector<std::string> Heard;
};

// Control records get the indexes panel 0, button 1 and button 2, so a search for "button" stops
// at 1. Case counts, and a name without a record gives -1. Controls and objects are separate
// lists, which is why "button" is not found among the objects.
TEST(SkinDataModelTest, FindPartIsExactAndTakesTheFirst) {
  TbsSkinData Data(nullptr);
  Data.SkinControls.push_back(std::make_unique<TbsDataSkinCustomControl>("panel"));
  Data.SkinControls.push_back(std::make_unique<TbsDataSkinControl>("button"));
  Data.SkinControls.push_back(std::make_unique<TbsDataSkinControl>("button"));
  Data.SkinObjects.push_back(std::make_unique<TbsDataSkinObject>("caption"));
  EXPECT_EQ(Data.FindControlPart("button"), 1);
  EXPECT_EQ(Data.FindControlPart("Button"), -1);
  EXPECT_EQ(Data.FindControlPart("panel"), 0);
  EXPECT_EQ(Data.FindControlPart(""), -1);
  EXPECT_EQ(Data.FindObjectPart("caption"), 0);
  EXPECT_EQ(Data.FindObjectPart("button"), -1);
  // Clearing forgets every record and gives the colours of the system.
  Data.ClearSkinLists();
  EXPECT_EQ(Data.FindControlPart("panel"), -1);
  EXPECT_EQ(Data.SkinColors->CBtnFace, clBtnFace);
}

TEST(SkinDataModelTest, ColoursAreZeroUntilTheFirstClear) {
  TbsSkinData Data(nullptr);
  // The reference is taken once and read again after ClearSkin, so ClearSkin has to change the
  // colour set in place. Replacing the object would leave C dangling.
  const TbsSkinColors& C = *Data.SkinColors;
  EXPECT_EQ((std::vector<TColor>{C.CBtnFace, C.CBtnText, C.CWindow, C.CWindowText, C.CHighlight,
                                 C.CHighlightText, C.CBtnHighlight, C.CBtnShadow}),
            std::vector<TColor>(8, 0));
  EXPECT_TRUE(Data.Empty);
  EXPECT_FALSE(Data.SkinLoading);
  Data.ClearSkin();
  EXPECT_EQ((std::vector<TColor>{C.CBtnFace, C.CBtnText, C.CWindow, C.CWindowText, C.CHighlight,
                                 C.CHighlightText, C.CBtnHighlight, C.CBtnShadow}),
            (std::vector<TColor>{clBtnFace, clBtnText, clWindow, clWindowText, clHighlight, clHighlightText,
                                 clBtnHighlight, clBtnShadow}));
  // ClearSkin also resets the sections. A PictureIndex of -1 stands for no layered border picture,
  // since 0 is already a usable index.
  EXPECT_EQ(Data.LayerFrame->PictureIndex, -1);
  EXPECT_EQ(Data.LayerFrame->AlphaBlendValue, 255);
  EXPECT_EQ(Data.HintWindow->FontHeight, 12);
}

// Without a list the index is stored unchecked, even when negative. With a list, a value outside 0
// to count - 1 is ignored and the earlier index stays, so -3 survives each attempt while the list
// is empty.
TEST(SkinDataModelTest, SkinIndexWithoutAndWithAList) {
  TbsSkinData Data(nullptr);
  EXPECT_EQ(Data.GetSkinIndex(), 0);
  // Without a list any value is stored.
  Data.SetSkinIndex(5);
  EXPECT_EQ(Data.GetSkinIndex(), 5);
  Data.SetSkinIndex(-3);
  EXPECT_EQ(Data.GetSkinIndex(), -3);

  TbsCompressedSkinList List(nullptr);
  Data.SetSkinList(&List);
  for (Integer V : {0, 1, -1, 7}) {
    Data.SetSkinIndex(V);
    EXPECT_EQ(Data.GetSkinIndex(), -3) << V;
  }
  // Stored skins of the list that hold nothing select nothing either.
  List.GetSkins()->Add();
  List.GetSkins()->Add();
  EXPECT_EQ(List.GetSkins()->GetItem(0)->GetName(), "bsSkin0");
  EXPECT_EQ(List.GetSkins()->GetItem(1)->GetDisplayName(), "bsSkin1");
  // With two items, 1 is in range and is stored although its item holds no skin, so Data stays
  // empty. 2 equals the count and is refused, which leaves 1.
  Data.SetSkinIndex(1);
  EXPECT_EQ(Data.GetSkinIndex(), 1);
  EXPECT_TRUE(Data.Empty);
  Data.SetSkinIndex(2);
  EXPECT_EQ(Data.GetSkinIndex(), 1);
}

// The list and the stored skin are destroyed while Data still refers to them. Data must clear its
// pointers at that moment, or the getters would return dangling ones.
TEST(SkinDataModelTest, RemovedComponentsAreForgotten) {
  auto Data = std::make_unique<TbsSkinData>(nullptr);
  auto List = std::make_unique<TbsCompressedSkinList>(nullptr);
  auto Stored = std::make_unique<TbsCompressedStoredSkin>(nullptr);
  Data->SetSkinList(List.get());
  Data->SetCompressedStoredSkin(Stored.get());
  List.reset();
  Stored.reset();
  EXPECT_EQ(Data->GetSkinList(), nullptr);
  EXPECT_EQ(Data->GetCompressedStoredSkin(), nullptr);
}

// Setting the three switches to true is silent because that is their starting value. Each real
// change is broadcast to all listeners before the next one starts, so both forms log 1294 before
// either logs 1428.
TEST_F(TSkinDataTest, SwitchesBroadcastOnlyWhenTheyChange) {
  NewListener("A");
  NewListener("B");
  TbsSkinData Data(nullptr);
  Data.SetSkinnableForm(true);
  Data.SetShowLayeredBorders(true);
  Data.SetAeroBlurEnabled(true);
  EXPECT_TRUE(Heard.empty());
  Data.SetSkinnableForm(false);
  Data.SetAeroBlurEnabled(false);
  const std::vector<std::string> Order = ScreenOrder({"A", "B"});
  std::vector<std::string> Expected = Tagged(Order, "1294");
  for (const std::string& L : Tagged(Order, "1428")) Expected.push_back(L);
  EXPECT_EQ(Heard, Expected);
}

// The order depends on two things: which form owns the skin data, and whether a layered border is
// shown. The expected logs are derived from Order, so the test does not depend on how the screen
// sorts its forms.
TEST_F(TSkinDataTest, BroadcastOrder) {
  TListeningForm* A = NewListener("A");
  NewListener("B");
  NewListener("C");
  const std::vector<std::string> Order = ScreenOrder({"A", "B", "C"});
  // Stops here if a listener is not on the screen. The expected logs would otherwise lack it as
  // well.
  ASSERT_EQ(Order.size(), 3u);

  // A is the component owner of Data and frees it, so the test does not delete it.
  auto* Data = new TbsSkinData(A);
  // The owner form first when there is no layered border, then the others without it.
  Data->SetShowLayeredBorders(false);
  // Drops whatever the switch itself sent, so that the comparison covers just the explicit
  // broadcast.
  Heard.clear();
  Data->BroadcastSkinMessage(WM_CHANGESKINDATA);
  // The owner is put first and skipped in the loop, so it is expected once. With the screen order
  // C, B, A the log is A, C, B.
  std::vector<std::string> Expected{"A 1226"};
  for (const std::string& N : Order)
    if (N != "A") Expected.push_back(N + " 1226");
  EXPECT_EQ(Heard, Expected);

  // With layered borders in the skin the forms hear it in reverse order, the owner among them.
  Data->SetShowLayeredBorders(true);
  // Any index other than -1 marks a layered border as present. The switch alone is not enough, so
  // both are set before the broadcast.
  Data->LayerFrame->PictureIndex = 0;
  Heard.clear();
  Data->BroadcastSkinMessage(WM_AFTERCHANGESKINDATA);
  Expected.clear();
  for (auto I = Order.rbegin(); I != Order.rend(); ++I) Expected.push_back(*I + " 1227");
  EXPECT_EQ(Heard, Expected);
}

// A stored skin without content is not an error. The load ends before the first message, so the
// forms are not told of a change that does not happen.
TEST_F(TSkinDataTest, AnEmptyStoredSkinLoadsNothing) {
  NewListener("A");
  TbsSkinData Data(nullptr);
  TbsCompressedStoredSkin Stored(nullptr);
  Data.SetCompressedStoredSkin(&Stored);
  Data.LoadStoredSkin(&Stored);
  EXPECT_TRUE(Heard.empty());
  EXPECT_TRUE(Data.Empty);
}

// Unlike the switches, this setter has no check for an equal value: assigning the same object
// twice logs 1274 twice. The log is compared before Res is destroyed, so the removal cannot affect
// it.
TEST_F(TSkinDataTest, ResourceStringsAreAnnouncedEvenWhenUnchanged) {
  NewListener("A");
  TbsSkinData Data(nullptr);
  auto Res = std::make_unique<TbsResourceStrData>(nullptr);
  Data.SetResourceStrData(Res.get());
  Data.SetResourceStrData(Res.get());
  EXPECT_EQ(Heard, (std::vector<std::string>{"A 1274", "A 1274"}));
  Res.reset();
  EXPECT_EQ(Data.GetResourceStrData(), nullptr);
}

// ---- Loading stored skins -------------------------------------------------------------------

using namespace SkinPayload;

// Adds one listener, an empty skin data and a stored skin to load from. Data is kept between loads
// within a test, so a second Load also shows what happens to the skin loaded before it.
class TSkinLoadTest : public TSkinDataTest {
 protected:
  void SetUp() override {
    TSkinDataTest::SetUp();
    NewListener("A");
  }
  // Loads the payload and gives the skin messages heard, with "raised" when the load raised.
  std::vector<std::string> Load(const std::string& PayloadBytes) {
    return LoadCompressed(Compressed(PayloadBytes));
  }
  // Heard is cleared after Fill, so it holds the messages of this load alone. "raised" is appended
  // behind anything sent before the exception, so a result of just "raised" proves that no form
  // was told of the failed load. An exception not derived from Exception passes through and fails
  // the test.
  std::vector<std::string> LoadCompressed(const std::string& Bytes) {
    Fill(Stored, Bytes);
    Heard.clear();
    try {
      Data.LoadStoredSkin(&Stored);
    } catch (const Exception&) {
      Heard.push_back("raised");
    }
    return Heard;
  }
  TbsSkinData Data{nullptr};
  TbsCompressedStoredSkin Stored{nullptr};
};

// A successful load sends three messages in this order. 1226 is WM_CHANGESKINDATA and 1227 is
// WM_AFTERCHANGESKINDATA.
const std::vector<std::string> LoadedMessages{"A 1225", "A 1226", "A 1227"};
// A failed load must send nothing, not even 1225. The skin therefore has to be read completely
// before the first broadcast.
const std::vector<std::string> FailedMessages{"raised"};

// The payload starts with a four-byte version, lowest byte first, then three flag bytes where 1
// means no picture, then a four-byte count of list pictures, then the skin text. The length 11 is
// passed explicitly because the bytes contain zeros, at which a plain C string would end.
TEST_F(TSkinLoadTest, TheMinimalSkinLoads) {
  bool SeenLoading = false;
  // The handler records the state in the middle of the load: SkinLoading is already true and Empty
  // already false when OnLoadData fires. SkinLoading is false again once the load returns.
  struct THandler {
    TbsSkinData* Data;
    bool* Seen;
    void OnLoad(TObject*) { *Seen = Data->SkinLoading && !Data->Empty; }
  } Handler{&Data, &SeenLoading};
  Data.OnLoadData = TNotifyEvent(&Handler, &THandler::OnLoad);
  const std::string Minimal =
      std::string("\x03\x00\x00\x00\x01\x01\x01\x00\x00\x00\x00", 11) + MinimalSkinText();
  EXPECT_EQ(Load(Minimal), LoadedMessages);
  EXPECT_TRUE(SeenLoading);
  EXPECT_FALSE(Data.Empty);
  EXPECT_FALSE(Data.SkinLoading);
  EXPECT_EQ(Data.SkinName, "minimal");
  EXPECT_TRUE(Data.SkinControls.empty());
  EXPECT_TRUE(Data.Picture->Empty());
  EXPECT_EQ(Data.SkinColors->CBtnFace, clBtnFace);
}

// Versions 0, 1 and 3 share one layout. Version 2 has two more flagged pictures between the three
// flags and the list count. The reader must consume them, or it would take their bytes for the
// count. The size of 1 after each reload also shows that a load replaces the list instead of
// adding to it.
TEST_F(TSkinLoadTest, VersionsUpToThreeReadAlikeAndTwoSkipsItsExtraPictures) {
  const std::string Red = BmpImage(2, 1, clRed);
  for (Integer Version : {0, 1, 3}) {
    ASSERT_EQ(Load(Payload(Version, {Red}, MinimalSkinText())), LoadedMessages) << Version;
    ASSERT_EQ(Data.ActivePictures.size(), 1u);
    EXPECT_EQ(Data.ActivePictures[0]->GetCanvas()->GetPixels(1, 0), clRed);
  }
  std::string Two;
  Append(Two, 2);
  Two += "\x01\x01\x01";
  // The flag 0 says that a BMP follows. It is added as a char, since the string literal "\0" would
  // append nothing.
  Two += '\0' + BmpImage(3, 3, clBlue) + '\0' + BmpImage(1, 1, clLime);
  Append(Two, 1);
  Two += Red + MinimalSkinText();
  EXPECT_EQ(Load(Two), LoadedMessages);
  ASSERT_EQ(Data.ActivePictures.size(), 1u);
  // A width of 2 identifies the red list picture. The skipped ones are 3 and 1 wide.
  EXPECT_EQ(Data.ActivePictures[0]->GetWidth(), 2);
  EXPECT_EQ(Data.ActivePictures[0]->GetCanvas()->GetPixels(0, 0), clRed);
}

TEST_F(TSkinLoadTest, EveryFailureRaisesAndKeepsTheLoadedSkin) {
  const std::string Good = Payload(3, {BmpImage(2, 2, clRed)}, MinimalSkinText());
  // Without pictures and text the payload ends with the four-byte list count, so size - 4 is the
  // count's lowest byte. Setting it to 1 announces one picture.
  std::string BadBmp = Payload(3, {}, "");
  BadBmp[BadBmp.size() - 4] = 1;  // one list picture, which is no BMP
  BadBmp += "XY not a bitmap at all, but long enough to be read as one" + MinimalSkinText();
  struct TCase {
    const char* Name;
    std::string Compressed;
  };
  // The cuts follow the layout: four version bytes, three flags, and the count in bytes 7 to 10.
  // Cutting at 9 leaves half of the count, and cutting at 30 leaves 19 bytes of the first BMP. The
  // last two cases fail in the text, after the pictures have been read, and must still leave the
  // old skin untouched.
  const std::vector<TCase> Cases{
      {"version 4", Compressed(Payload(4, {}, MinimalSkinText()))},
      {"zlib data cut short", Compressed(Good).substr(0, Compressed(Good).size() / 2)},
      {"not zlib data", "not zlib data"},
      {"bad BMP", Compressed(BadBmp)},
      {"cut inside the picture count", Compressed(Good.substr(0, 9))},
      {"cut before a list picture",
       Compressed(Payload(3, {}, "").substr(0, 7) + std::string("\x01\x00\x00\x00", 4))},
      {"cut inside a list picture", Compressed(Good.substr(0, 30))},
      {"rectangle without digits",
       Compressed(Payload(3, {}, MinimalSkinText("[POPUPWINDOW]\nitemsrect=\n")))},
      {"point with one number",
       Compressed(Payload(3, {}, MinimalSkinText("[HINTWINDOW]\nlefttoppoint=7\n")))},
  };
  for (const TCase& C : Cases) {
    // Every case starts from a freshly loaded good skin, so one failure cannot hide damage done by
    // an earlier one.
    ASSERT_EQ(Load(Good), LoadedMessages);
    ASSERT_FALSE(Data.ActivePictures.empty());
    EXPECT_EQ(LoadCompressed(C.Compressed), FailedMessages) << C.Name;
    EXPECT_FALSE(Data.Empty) << C.Name;
    EXPECT_FALSE(Data.SkinLoading) << C.Name;
    EXPECT_EQ(Data.SkinName, "minimal") << C.Name;
    ASSERT_EQ(Data.ActivePictures.size(), 1u) << C.Name;
    EXPECT_EQ(Data.ActivePictures[0]->GetCanvas()->GetPixels(1, 1), clRed) << C.Name;
  }
}

// Setting the list loads item 0 at once, since the index starts at 0. Cutting six bytes removes
// zlib's four-byte checksum and two bytes of compressed data, so item 1 raises while it is
// unpacked. The index must then still be 0, in step with the skin that stays loaded.
TEST_F(TSkinLoadTest, AnUnreadableItemLeavesTheSkinIndexOnTheLoadedSkin) {
  TbsCompressedSkinList List(nullptr);
  const std::string Whole = Compressed(Payload(3, {}, MinimalSkinText()));
  Fill(*List.GetSkins()->Add()->GetSkin(), Whole);
  // The second item is cut short inside its zlib stream.
  Fill(*List.GetSkins()->Add()->GetSkin(), Whole.substr(0, Whole.size() - 6));
  Data.SetSkinList(&List);
  ASSERT_FALSE(Data.Empty);
  Heard.clear();
  EXPECT_THROW(Data.SetSkinIndex(1), EDecompressionError);
  EXPECT_EQ(Data.GetSkinIndex(), 0);
  EXPECT_TRUE(Heard.empty());
  EXPECT_FALSE(Data.Empty);
  // List is local and is destroyed before the fixture's Data, so it is detached first.
  Data.SetSkinList(nullptr);
}

TEST_F(TSkinLoadTest, PartListsTakeKnownTypeWordsOnly) {
  const std::string Text =
      "[VERSION]\n[PICTURES]\n[FORMINFO]\n"
      "[SKINOBJECTS]\ncount=3\n0=c:caption\n1=b:button\n2=t:mainmenubarbutton\n"
      "[SKINCONTROLS]\ncount=7\n0=x:button\n1=y:Button\n2=z:button:extra\n3=nocolon\n5=m:memo\n6=:panel\n"
      "[x]\nskinrect=1,2,3,4\n[m]\nfontheight=9\n[c]\nfontheight=11\n";
  // Of the seven control keys three give records: x, m and the one with an empty name. "Button"
  // fails on case, "button:extra" is no known word, "nocolon" yields an empty type, and key 4 is
  // absent. Skipped keys leave no gap, so m, at key 5, becomes record 1.
  ASSERT_EQ(Load(Payload(3, {}, Text)), LoadedMessages);
  ASSERT_EQ(Data.SkinControls.size(), 3u);
  EXPECT_EQ(Data.SkinControls[0]->IDName, "x");
  EXPECT_NE(dynamic_cast<TbsDataSkinButtonControl*>(Data.SkinControls[0].get()), nullptr);
  EXPECT_EQ(Data.SkinControls[0]->SkinRect, (TRect{1, 2, 3, 4}));
  auto* Memo = dynamic_cast<TbsDataSkinMemoControl*>(Data.SkinControls[1].get());
  ASSERT_NE(Memo, nullptr);
  EXPECT_EQ(Memo->FontHeight, 9);
  EXPECT_EQ(Data.SkinControls[2]->IDName, "");
  EXPECT_NE(dynamic_cast<TbsDataSkinPanelControl*>(Data.SkinControls[2].get()), nullptr);
  ASSERT_EQ(Data.SkinObjects.size(), 3u);
  EXPECT_EQ(dynamic_cast<TbsDataSkinCaption&>(*Data.SkinObjects[0]).FontHeight, 11);
  // The same word gives different classes by section: "button" is a TbsDataSkinButton among the
  // objects and a TbsDataSkinButtonControl among the controls.
  EXPECT_EQ(TypeOf(Data.SkinObjects[1]), typeid(TbsDataSkinButton));
  EXPECT_EQ(TypeOf(Data.SkinObjects[2]), typeid(TbsDataSkinMainMenuBarButton));
  EXPECT_EQ(Data.FindObjectPart("t"), 2);
  EXPECT_EQ(Data.FindControlPart("m"), 1);

  // The split is at the first colon, so the type keeps any later ones. Without a colon both
  // results are emptied; the "?" values show that they are overwritten and not left as they were.
  std::string Name = "?", Type = "?";
  TbsSkinData::SplitNameType("a:b:c", Name, Type);
  EXPECT_EQ(Name + "|" + Type, "a|b:c");
  TbsSkinData::SplitNameType("abc", Name, Type);
  EXPECT_EQ(Name + "|" + Type, "|");
}

// Parts come in the order of their indexes, whatever the order of the lines; keys other than the
// decimal indexes below the count, and a count far beyond the keys, add nothing and cost nothing.
TEST_F(TSkinLoadTest, PartListsVisitOnlyTheKeysTheTextHolds) {
  struct TCase {
    std::string Count;
    const char* Keys;
    std::string Parts;  // names of the records made, in order
  };
  // Count is an exclusive upper limit: with 3, key 5 is dropped and key 2 stays. "02", "+3" and
  // "-1" are not plain decimal indexes, and of two lines with key 4 the first wins. The count
  // itself may be hexadecimal: 0x10 is 16, so key 15 is just inside.
  const std::vector<TCase> Cases{
      {"7", "5=x:button\n2=y:button\n", "y x"},
      {"3", "5=x:button\n2=y:button\n", "y"},
      {"9", "02=z:button\n+3=p:button\n-1=m:button\n4=q:button\n4=r:button\n", "q"},
      {"1000000", "999999=last:button\n0=first:button\n", "first last"},
      {"2147483647", "2147483646=last:button\n1=one:button\n", "one last"},
      {"0x10", "15=hex:button\n", "hex"},
  };
  // Both list readers must follow the same rules, so each case runs against both sections. Parts
  // is new each time because the names are collected from all the records it holds.
  for (const TCase& C : Cases) {
    for (const char* Section : {"SKINCONTROLS", "SKINOBJECTS"}) {
      TBudgetIni Ini(std::string("[") + Section + "]\ncount=" + C.Count + "\n" + C.Keys, Section, 16);
      TbsSkinData Parts(nullptr);
      std::string Names;
      if (std::string(Section) == "SKINCONTROLS") {
        Parts.ReadSkinControlList(&Ini);
        for (const auto& P : Parts.SkinControls) Names += (Names.empty() ? "" : " ") + P->IDName;
      } else {
        Parts.ReadSkinObjectList(&Ini);
        for (const auto& P : Parts.SkinObjects) Names += (Names.empty() ? "" : " ") + P->IDName;
      }
      EXPECT_EQ(Names, C.Parts) << Section << " count " << C.Count;
    }
  }
  // A stored skin whose counts are the largest: it loads at once, with the parts it holds.
  const std::string Huge =
      "[VERSION]\n[PICTURES]\nactivepicturescount=2147483647\n0=a.bmp\n[FORMINFO]\n"
      "[SKINOBJECTS]\ncount=2147483647\n[SKINCONTROLS]\ncount=2147483647\n7=x:button\n";
  // The picture names are cut off at MaxSkinListItems, although the text claims far more. The part
  // lists need no such limit here, as they depend on the keys present: none for the objects and
  // one for the controls.
  ASSERT_EQ(Load(Payload(3, {}, Huge)), LoadedMessages);
  EXPECT_EQ(Data.ActivePictureNames->GetCount(), MaxSkinListItems);
  EXPECT_EQ(Data.ActivePictureNames->GetStrings(0), "a.bmp");
  EXPECT_TRUE(Data.SkinObjects.empty());
  ASSERT_EQ(Data.SkinControls.size(), 1u);
  EXPECT_EQ(Data.SkinControls[0]->IDName, "x");
}

// The comparison is on the exact class. A record made as a base or derived class of the expected
// one would pass a dynamic_cast but fails here.
TEST_F(TSkinLoadTest, EveryTypeWordMakesItsClass) {
  const std::vector<std::pair<std::string, const std::type_info*>> Controls{
      {"panel", &typeid(TbsDataSkinPanelControl)},
      {"expanel", &typeid(TbsDataSkinExPanelControl)},
      {"menubutton", &typeid(TbsDataSkinMenuButtonControl)},
      {"button", &typeid(TbsDataSkinButtonControl)},
      {"checkradio", &typeid(TbsDataSkinCheckRadioControl)},
      {"gauge", &typeid(TbsDataSkinGaugeControl)},
      {"splitter", &typeid(TbsDataSkinSplitterControl)},
      {"trackbar", &typeid(TbsDataSkinTrackBarControl)},
      {"label", &typeid(TbsDataSkinLabelControl)},
      {"stdlabel", &typeid(TbsDataSkinStdLabelControl)},
      {"updown", &typeid(TbsDataSkinUpDownControl)},
      {"grid", &typeid(TbsDataSkinGridControl)},
      {"tab", &typeid(TbsDataSkinTabControl)},
      {"mainmenubar", &typeid(TbsDataSkinMainMenuBar)},
      {"controlbar", &typeid(TbsDataSkinControlBar)},
      {"appmenu", &typeid(TbsDataSkinAppMenu)},
      {"memo", &typeid(TbsDataSkinMemoControl)},
      {"edit", &typeid(TbsDataSkinEditControl)},
      {"checklistbox", &typeid(TbsDataSkinCheckListBox)},
      {"listbox", &typeid(TbsDataSkinListBox)},
      {"combobox", &typeid(TbsDataSkinComboBox)},
      {"scrollbar", &typeid(TbsDataSkinScrollBarControl)},
      {"spinedit", &typeid(TbsDataSkinSpinEditControl)},
      {"scrollbox", &typeid(TbsDataSkinScrollBoxControl)},
      {"treeview", &typeid(TbsDataSkinTreeView)},
      {"bevel", &typeid(TbsDataSkinBevel)},
      {"slider", &typeid(TbsDataSkinSlider)},
      {"listview", &typeid(TbsDataSkinListView)},
      {"richedit", &typeid(TbsDataSkinRichEdit)},
  };
  const std::vector<std::pair<std::string, const std::type_info*>> Objects{
      {"menuitem", &typeid(TbsDataSkinMenuItem)},
      {"mainmenubaritem", &typeid(TbsDataSkinMainMenuBarItem)},
      {"stdbutton", &typeid(TbsDataSkinStdButton)},
      {"mainmenubarbutton", &typeid(TbsDataSkinMainMenuBarButton)},
      {"button", &typeid(TbsDataSkinButton)},
      {"caption", &typeid(TbsDataSkinCaption)},
      {"animate", &typeid(TbsDataSkinAnimate)},
      {"userobject", &typeid(TbsDataUserObject)},
  };
  // Turns a table into a part list, with rows such as "0=p0:panel". The parts get no sections of
  // their own, so the records must also load when the text has no values for them.
  const auto List = [](const std::string& Section, const auto& Rows) {
    std::string Text = "[" + Section + "]\ncount=" + std::to_string(Rows.size()) + "\n";
    for (std::size_t I = 0; I < Rows.size(); ++I)
      Text += std::to_string(I) + "=p" + std::to_string(I) + ":" + Rows[I].first + "\n";
    return Text;
  };
  ASSERT_EQ(Load(Payload(3, {},
                         "[VERSION]\n[PICTURES]\n[FORMINFO]\n" + List("SKINOBJECTS", Objects) +
                             List("SKINCONTROLS", Controls))),
            LoadedMessages);
  // The sizes are checked first because the loop pairs rows and records by index. One dropped word
  // would shift all the records after it.
  ASSERT_EQ(Data.SkinControls.size(), Controls.size());
  for (std::size_t I = 0; I < Controls.size(); ++I)
    EXPECT_EQ(TypeOf(Data.SkinControls[I]), *Controls[I].second) << Controls[I].first;
  ASSERT_EQ(Data.SkinObjects.size(), Objects.size());
  for (std::size_t I = 0; I < Objects.size(); ++I)
    EXPECT_EQ(TypeOf(Data.SkinObjects[I]), *Objects[I].second) << Objects[I].first;
}

TEST_F(TSkinLoadTest, FormInfoCorrections) {
  const std::string Frame =
      "lefttoppoint=10,20\nrighttoppoint=90,20\nleftbottompoint=10,80\nrightbottompoint=90,80\n"
      "clientrect=15,25,85,75\nmaskrectarea=5,30,50,70\nhittestlefttoppoint=0,7\nhittestrighttoppoint=3,4\n"
      "inactiveeffect=ienoise\nbgpictureindex=0\n";
  // Just the mask's name differs between the first two loads, so any difference in their results
  // comes from it.
  const auto Text = [&](const std::string& Mask) {
    return "[VERSION]\n[PICTURES]\nmask=" + Mask + "\n[FORMINFO]\n" + Frame +
           "[SKINOBJECTS]\n[SKINCONTROLS]\n";
  };
  // Without a mask name the mask area and the hit-test points stay as read. The corners are still
  // corrected: (10,20) lies outside the client rectangle 15,25,85,75 and becomes (15,25), and
  // (90,80) becomes (85,75).
  ASSERT_EQ(Load(Payload(3, {}, Text(""))), LoadedMessages);
  EXPECT_EQ(Data.MaskRectArea, (TRect{5, 30, 50, 70}));
  EXPECT_EQ(Data.HitTestLeftTopPoint, (TPoint{0, 7}));
  // The corners move into the client rectangle.
  EXPECT_EQ((std::vector<TPoint>{Data.LeftTopPoint, Data.RightTopPoint, Data.LeftBottomPoint,
                                 Data.RightBottomPoint}),
            (std::vector<TPoint>{{15, 25}, {85, 25}, {15, 75}, {85, 75}}));
  EXPECT_EQ(Data.InActiveEffect, ieNoise);
  EXPECT_EQ(Data.BGPictureIndex, 0);
  // The text does not set this index, so it is -1, while the bgpictureindex of 0 above it is a
  // real picture index.
  EXPECT_EQ(Data.MDIBGPictureIndex, -1);

  ASSERT_EQ(Load(Payload(3, {}, Text("mask.bmp"))), LoadedMessages);
  // With a mask the area is widened to take in the client rectangle. From 5,30,50,70 and
  // 15,25,85,75 the smaller left and top and the larger right and bottom give 5,25,85,75.
  EXPECT_EQ(Data.MaskRectArea, (TRect{5, 25, 85, 75}));
  // Hit-test points with a zero take the corner as read, before the corners were moved.
  EXPECT_EQ(Data.HitTestLeftTopPoint, (TPoint{10, 20}));
  // (3,4) has no zero and is kept. The right bottom point is not in the text, so it is zero and
  // takes the corner (90,80) as read.
  EXPECT_EQ(Data.HitTestRightTopPoint, (TPoint{3, 4}));
  EXPECT_EQ(Data.HitTestRightBottomPoint, (TPoint{90, 80}));

  // Corners missing from the text stay at zero and are not moved into the client rectangle. As
  // Data still held the previous skin, this also shows that its corners are not carried over.
  ASSERT_EQ(Load(Payload(3, {}, MinimalSkinText("[FORMINFO]\nclientrect=5,5,9,9\nmaskrectarea=1,1,1,9\n"))),
            LoadedMessages);
  EXPECT_EQ(Data.LeftTopPoint, TPoint{});
  EXPECT_EQ(Data.RightBottomPoint, TPoint{});
}

// ---- The envelope of stored skins ---------------------------------------------------------------

std::string Envelope(Integer Version, Integer Length, const std::string& Bytes) {
  // Length is passed separately from Bytes so that a test can state a size that does not match the
  // data. The header takes eight bytes, four for each number.
  std::string E;
  Append(E, Version);
  Append(E, Length);
  return E + Bytes;
}

TEST(StoredSkinEnvelopeTest, ReadAndWrite) {
  const std::string Packed = Compressed(Payload(3, {}, MinimalSkinText()));
  const auto Read = [](const std::string& Bytes) {
    TbsCompressedStoredSkin Stored(nullptr);
    // The old content makes the outcomes distinguishable: if a failed read left it in place, the
    // result would be "raised, kept".
    Fill(Stored, "old");
    TStringStream Source(Bytes);
    Source.SetPosition(3);  // the reader starts at the beginning whatever the position
    try {
      Stored.ReadCompressedSkinStream(&Source);
    } catch (const EReadError&) {
      return std::string("raised, ") + (Stored.IsEmpty() ? "empty" : "kept");
    }
    TStringStream Out;
    Stored.CompressedStream->SaveToStream(&Out);
    return Out.GetDataString();
  };
  const Integer Size = static_cast<Integer>(Packed.size());
  // Versions 2 and 3 are accepted, and bytes beyond the stated length are ignored. An unknown
  // version or a length of zero empties the stored skin without an error. A length beyond the
  // data, a negative one or a header cut short raises, and the old content is gone as well.
  EXPECT_EQ(Read(Envelope(3, Size, Packed)), Packed);
  EXPECT_EQ(Read(Envelope(2, Size, Packed)), Packed);
  EXPECT_EQ(Read(Envelope(3, Size, Packed + "more")), Packed);
  EXPECT_EQ(Read(Envelope(4, Size, Packed)), "");
  EXPECT_EQ(Read(Envelope(3, 0, Packed)), "");
  EXPECT_EQ(Read(Envelope(3, Size + 1, Packed)), "raised, empty");
  EXPECT_EQ(Read(Envelope(3, -1, Packed)), "raised, empty");
  EXPECT_EQ(Read(std::string("\x03\x00", 2)), "raised, empty");

  TbsCompressedStoredSkin Stored(nullptr);
  Fill(Stored, Packed);
  TStringStream Out;
  // The writer puts version 3 and the packed size in front of the compressed bytes, which it
  // leaves as they are.
  Stored.WriteCompressedSkinStream(&Out);
  EXPECT_EQ(Out.GetDataString(), Envelope(3, Size, Packed));
  TMemoryStream Inflated;
  Stored.DecompressToStream(&Inflated);
  EXPECT_EQ(std::string(static_cast<const char*>(Inflated.GetMemory()),
                        static_cast<std::size_t>(Inflated.GetSize())),
            Payload(3, {}, MinimalSkinText()));
}

// ---- Packing a skin text with its pictures ----------------------------------------------------

void WriteFile(const std::string& Name, const std::string& Bytes) {
  // The stream closes the file when the function returns, so the packer can open it right
  // afterwards. The bytes are written as given, without converting line ends.
  TFileStream F(Name, fmCreate);
  F.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
}

// Takes the whole buffer from its start, whatever the stream's position.
std::string Bytes(TMemoryStream& S) {
  return std::string(static_cast<const char*>(S.GetMemory()), static_cast<std::size_t>(S.GetSize()));
}

TEST(StoredSkinBuildTest, PacksTheTextAndThePicturesItNames) {
  TTempFolder Folder;
  const std::string Text =
      "[VERSION]\nskinname=packed\n[PICTURES]\nmask=m.bmp\nactivepicturescount=2\n0=a.bmp\n1=b.bmp\n"
      "[FORMINFO]\n[SKINOBJECTS]\n[SKINCONTROLS]\ncount=0\n";
  WriteFile(Folder / "skin.ini", Text);
  WriteFile(Folder / "m.bmp", BmpImage(1, 1, clWhite));
  WriteFile(Folder / "a.bmp", BmpImage(2, 1, clRed));
  WriteFile(Folder / "b.bmp", BmpImage(1, 2, clBlue));
  TbsCompressedStoredSkin Stored(nullptr);
  Stored.BuildStoredSkinFromIni(Folder / "skin.ini");
  // This variable hides the helper function Payload inside the test, so the expected bytes are put
  // together with Append.
  TMemoryStream Payload;
  Stored.DecompressToStream(&Payload);
  std::string Expected;
  Append(Expected, 3);
  // The first two flags mark pictures the text does not name. The third is 0 and is followed by
  // the mask. The list pictures come after their count without flags, in the order of their keys.
  Expected += "\x01\x01";
  Expected += '\0' + BmpImage(1, 1, clWhite);
  Append(Expected, 2);
  Expected += BmpImage(2, 1, clRed) + BmpImage(1, 2, clBlue);
  // The packed text has CR LF line ends although the file was written with LF alone. The picture
  // names stay in it, which is where ActivePictureNames comes from after a load.
  Expected +=
      "[VERSION]\r\nskinname=packed\r\n[PICTURES]\r\nmask=m.bmp\r\nactivepicturescount=2\r\n0=a.bmp\r\n1=b."
      "bmp\r\n"
      "[FORMINFO]\r\n[SKINOBJECTS]\r\n[SKINCONTROLS]\r\ncount=0\r\n";
  EXPECT_EQ(Bytes(Payload), Expected);
  TStringStream Out;
  Stored.CompressedStream->SaveToStream(&Out);
  // These two bytes are the zlib header for the highest compression level.
  EXPECT_EQ(Out.GetDataString().substr(0, 2), "\x78\xDA");

  TbsSkinData Data(nullptr);
  Data.LoadStoredSkin(&Stored);
  EXPECT_EQ(Data.SkinName, "packed");
  ASSERT_EQ(Data.ActivePictures.size(), 2u);
  EXPECT_EQ(Data.ActivePictures[1]->GetCanvas()->GetPixels(0, 1), clBlue);
  EXPECT_EQ(Data.Mask->GetWidth(), 1);
  EXPECT_EQ(Data.ActivePictureNames->GetStrings(1), "b.bmp");

  // A text without its five sections, or a picture that cannot be read, changes nothing.
  const std::string Before = Out.GetDataString();
  WriteFile(Folder / "partial.ini", "[VERSION]\n[PICTURES]\n");
  // The incomplete text is passed over without an exception, while the missing picture below
  // raises. In both cases the stored bytes must stay the same, so packing has to succeed before
  // the old content is replaced.
  Stored.BuildStoredSkinFromIni(Folder / "partial.ini");
  WriteFile(Folder / "missing.ini", Text + "[PICTURES]\npicture=nowhere.bmp\n");
  EXPECT_THROW(Stored.BuildStoredSkinFromIni(Folder / "missing.ini"), Exception);
  TStringStream After;
  Stored.CompressedStream->SaveToStream(&After);
  EXPECT_EQ(After.GetDataString(), Before);
}

}  // namespace
