// The values of a skin text: how each kind is read, its default, and the value-less pieces of
// rectangles and points that stop a load.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Exceptions.h"
#include "skin/data/bsSkinText.h"
#include "tests/skin/data/BudgetIni.h"
#include "tests/skin/data/IniText.h"

namespace {

// A one-key section "[s]" with the key k set to Value, or no key when Value is null.
std::unique_ptr<TMemIniFile> KeyIni(const char* Value) {
  // A null Value still gives a section "[s]" with an unrelated key, so the tests see a missing key
  // and not a missing section. An empty Value gives the line "k=", a key that is present but has
  // no text; the two cases lead to different results below.
  return IniOf(Value == nullptr ? "[s]\nother=1\n" : std::string("[s]\nk=") + Value + "\n");
}

TEST(SkinTextTest, RectanglesAndPointsKeepOnlyDigits) {
  struct TCase {
    const char* Text;
    TRect R;
  };
  // Each field keeps its digits and reads them as decimal: "-0x10" leaves "010", which is 10 and
  // neither hexadecimal 16 nor octal 8, and "1a2" closes up to 12.
  const std::vector<TCase> Cases{
      {"1,2,3,4", {1, 2, 3, 4}},
      {" 12, 27 ,3,4", {12, 27, 3, 4}},
      // Signs and letters are dropped, so nothing is negative.
      {"-5,3,-0x10,1a2", {5, 3, 10, 12}},
      // Pieces beyond the fields are ignored.
      {"1,2,3,4,5,x", {1, 2, 3, 4}},
  };
  for (const TCase& C : Cases) EXPECT_EQ(ParseRect(C.Text), C.R) << C.Text;
  EXPECT_EQ(ParsePoint("12, 27"), (TPoint{12, 27}));
  EXPECT_EQ(ParsePoint("-5,3"), (TPoint{5, 3}));
  EXPECT_EQ(ParsePoint("1a2,3"), (TPoint{12, 3}));
  // A field without a digit, or missing, is a conversion error.
  for (const char* Bad : {"", "1,2,3", "1,,3,4", "a,b,c,d"})
    EXPECT_THROW(ParseRect(Bad), EConvertError) << Bad;
  // "7" has no second field, while ",7" has two fields of which the first holds no digit; both
  // must raise.
  for (const char* Bad : {"", "7", ",7"}) EXPECT_THROW(ParsePoint(Bad), EConvertError) << Bad;
}

TEST(SkinTextTest, RectangleAndPointDefaultsAndEmptyValues) {
  // Both start at 9s, a value no default has, so the checks for zeros pass only if the readers
  // overwrite them when the key is absent.
  TRect R{9, 9, 9, 9};
  TPoint P{9, 9};
  // The temporary ini lives until the end of the full statement, so the raw pointer from get()
  // stays valid for the whole call.
  ReadSkinRect(KeyIni(nullptr).get(), "s", "k", R);
  ReadSkinPoint(KeyIni(nullptr).get(), "s", "k", P);
  EXPECT_EQ(R, TRect{});
  EXPECT_EQ(P, TPoint{});
  // An empty value is not an absent key.
  EXPECT_THROW(ReadSkinRect(KeyIni("").get(), "s", "k", R), EConvertError);
}

// Each row gives one value to all six readers, so a word that belongs to one of them also shows
// what the other five make of an unknown word. An absent key and an unknown word differ for four
// readers: alignment, for example, is taCenter when absent but taRightJustify for "yes". The flag
// is set by a number equal to 1, in decimal or hexadecimal, so "2" gives 0.
TEST(SkinTextTest, WordsAndFlags) {
  struct TCase {
    const char* Value;  // null: key absent
    // Plain integers let results of different enumerations be compared as one vector.
    Integer Bool, Align, Stretch, Morph, Effect, Command;
  };
  const std::vector<TCase> Cases{
      {nullptr, 0, taCenter, stFull, mkDefault, ieBrightness, cmDefault},
      {"1", 1, taRightJustify, stHorz, mkDefault, ieGrayScale, cmOther},
      {"01", 1, taRightJustify, stHorz, mkDefault, ieGrayScale, cmOther},
      {"0x1", 1, taRightJustify, stHorz, mkDefault, ieGrayScale, cmOther},
      {"2", 0, taRightJustify, stHorz, mkDefault, ieGrayScale, cmOther},
      {"yes", 0, taRightJustify, stHorz, mkDefault, ieGrayScale, cmOther},
      {"taleftjustify", 0, taLeftJustify, stHorz, mkDefault, ieGrayScale, cmOther},
      {"tacenter", 0, taCenter, stHorz, mkDefault, ieGrayScale, cmOther},
      {"stfull", 0, taRightJustify, stFull, mkDefault, ieGrayScale, cmOther},
      // Words are compared exactly.
      {"STFULL", 0, taRightJustify, stHorz, mkDefault, ieGrayScale, cmOther},
      {"stvert", 0, taRightJustify, stVert, mkDefault, ieGrayScale, cmOther},
      {"mkpush", 0, taRightJustify, stHorz, mkPush, ieGrayScale, cmOther},
      {"mkleftslide", 0, taRightJustify, stHorz, mkLeftSlide, ieGrayScale, cmOther},
      {"ieinvert", 0, taRightJustify, stHorz, mkDefault, ieInvert, cmOther},
      {"iedarkness", 0, taRightJustify, stHorz, mkDefault, ieDarkness, cmOther},
      {"cmrollup", 0, taRightJustify, stHorz, mkDefault, ieGrayScale, cmRollUp},
      {"cmclose", 0, taRightJustify, stHorz, mkDefault, ieGrayScale, cmClose},
      {"cmminimizetotray", 0, taRightJustify, stHorz, mkDefault, ieGrayScale, cmOther},
  };
  for (const TCase& C : Cases) {
    auto Ini = KeyIni(C.Value);
    // The order of these calls must match the order of the expected fields in the comparison
    // below.
    const std::vector<Integer> Got{ReadSkinBool(Ini.get(), "s", "k"),    ReadAlignment(Ini.get(), "s", "k"),
                                   ReadStretchType(Ini.get(), "s", "k"), ReadMorphKind(Ini.get(), "s", "k"),
                                   ReadEffect(Ini.get(), "s", "k"),      ReadCommand(Ini.get(), "s", "k")};
    EXPECT_EQ(Got, (std::vector<Integer>{C.Bool, C.Align, C.Stretch, C.Morph, C.Effect, C.Command}))
        << (C.Value ? C.Value : "(absent)");
  }
}

TEST(SkinTextTest, FontStylesAreFoundAnywhere) {
  const auto Styles = [](const char* V) { return ReadFontStyleWords(KeyIni(V).get(), "s", "k"); };
  EXPECT_EQ(Styles("fsbold,fsunderline"), (TFontStyles{fsBold, fsUnderline}));
  // No separator is needed, because a style word is found even directly after another one.
  EXPECT_EQ(Styles("fsunderlinefsbold"), (TFontStyles{fsBold, fsUnderline}));
  // A repeated word changes nothing, since the result is a set.
  EXPECT_EQ(Styles("fsitalic fsstrikeout fsitalic"), (TFontStyles{fsItalic, fsStrikeOut}));
  EXPECT_EQ(Styles("FSBOLD"), TFontStyles{});
  EXPECT_EQ(Styles(nullptr), TFontStyles{});
}

TEST(SkinTextTest, StringListsAppend) {
  TStringList Names;
  Names.Add("kept");
  // The count is read from the list's name followed by "count", the items from the keys 0 and 1.
  // With "kept" already there, that makes 1 + 2 = 3 items, and the missing key 1 still takes its
  // place as an empty one.
  ReadIniStringList(IniOf("[p]\nactivepicturescount=2\n0=a.bmp\n").get(), "p", "activepictures", &Names);
  EXPECT_EQ(Names.GetCount(), 3);
  EXPECT_EQ(Names.GetStrings(0), "kept");
  EXPECT_EQ(Names.GetStrings(1), "a.bmp");
  EXPECT_EQ(Names.GetStrings(2), "");
}

// Keys of a list other than its decimal indexes below the count read as nothing; a missing
// index reads as an empty item.
TEST(SkinTextTest, StringListsTakeTheirDecimalKeys) {
  struct TCase {
    const char* Lines;
    std::vector<std::string> Items;
  };
  // In the third row the count 0x2 is 2, but "00" and "+1" are not the keys "0" and "1", while the
  // blanks around " 1 " are dropped, so only item 1 is filled. Of two equal keys the first wins. A
  // negative, unreadable or absent count gives an empty list.
  const std::vector<TCase> Cases{
      {"nscount=3\n2=c\n0=a\n", {"a", "", "c"}},
      {"nscount=2\n1=b\n2=beyond\n-1=minus\n", {"", "b"}},
      {"nscount=0x2\n00=zeros\n+1=plus\n 1 =spaced\n", {"", "spaced"}},
      {"nscount=1\n0=first\n0=second\n", {"first"}},
      {"nscount=-5\n0=a\n", {}},
      {"nscount=many\n0=a\n", {}},
      {"0=a\n", {}},
  };
  for (const TCase& C : Cases) {
    TStringList Names;
    ReadIniStringList(IniOf(std::string("[p]\n") + C.Lines).get(), "p", "ns", &Names);
    std::vector<std::string> Items;
    for (Integer I = 0; I < Names.GetCount(); ++I) Items.push_back(Names.GetStrings(I));
    EXPECT_EQ(Items, C.Items) << C.Lines;
  }
}

// A count far beyond the keys the text holds costs no more than those keys; the list stops at
// its largest size.
TEST(SkinTextTest, StringListCountsBeyondTheKeysCostNothing) {
  // The second count is the largest 32-bit signed value, where adding one to it would overflow.
  for (const Integer Count : {1000000, 2147483647}) {
    TBudgetIni Ini("[PICTURES]\nactivepicturescount=" + std::to_string(Count) + "\n0=a.bmp\n3=d.bmp\n",
                   "PICTURES", 16);
    TStringList Names;
    ReadIniStringList(&Ini, "PICTURES", "activepictures", &Names);
    // This stops the test on a wrong size, because the reads below need their indexes to exist.
    ASSERT_EQ(Names.GetCount(), std::min(Count, MaxSkinListItems)) << Count;
    EXPECT_EQ(Names.GetStrings(0), "a.bmp");
    EXPECT_EQ(Names.GetStrings(2), "");
    EXPECT_EQ(Names.GetStrings(3), "d.bmp");
    // The last index exists only while MaxSkinListItems is no larger than the smaller count,
    // 1000000; raising it beyond that breaks this check.
    EXPECT_EQ(Names.GetStrings(MaxSkinListItems - 1), "");
  }
}

TEST(SkinTextTest, ASkinTextHasAllFiveSections) {
  const std::string Five =
      "[VERSION]\n[PICTURES]\n[FORMINFO]\n[SKINOBJECTS]\ncount=0\n[skincontrols]\ncount=0\n";
  // A section counts even when it holds no keys, as the first three here do. The text refused
  // below ends before [skincontrols].
  EXPECT_TRUE(IsSkinIni(IniOf(Five).get()));
  EXPECT_FALSE(IsSkinIni(IniOf("[VERSION]\n[PICTURES]\n[FORMINFO]\n[SKINOBJECTS]\n").get()));
}

TEST(SkinTextTest, WritersReadBack) {
  TMemIniFile Ini("");
  WriteSkinRect(&Ini, "s", "r", TRect{1, 2, 30, 40});
  // The set is written in a fixed order, bold before strikeout, whatever order it was built in.
  WriteFontStyleWords(&Ini, "s", "f", TFontStyles{fsStrikeOut, fsBold});
  WriteStretchType(&Ini, "s", "t", stVert);
  // No stretch word belongs to 7, so the key is written with an empty value. Reading it back with
  // the default "x" proves this: an absent key would return "x". An alignment without a word of
  // its own, 5 below, is written as "tarightjustify" instead.
  WriteStretchType(&Ini, "s", "bad", 7);
  WriteAlignment(&Ini, "s", "a", 5);
  EXPECT_EQ(Ini.ReadString("s", "r", ""), "1,2,30,40");
  EXPECT_EQ(Ini.ReadString("s", "f", ""), "fsbold,fsstrikeout");
  EXPECT_EQ(Ini.ReadString("s", "t", ""), "stvert");
  EXPECT_EQ(Ini.ReadString("s", "bad", "x"), "");
  EXPECT_EQ(Ini.ReadString("s", "a", ""), "tarightjustify");
}

}  // namespace
