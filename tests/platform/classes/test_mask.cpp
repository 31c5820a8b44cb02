// Edit masks: parsing, the shown text, the text property and the required positions.
#include <gtest/gtest.h>

#include "platform/classes/MaskUtils.h"

// The leading '!' sets BlanksFirst and gives no position. A backslash makes the next character a
// literal, so the 13 positions are '(', three optional '9', ')', three required '0', '-' and four
// more '0'. That puts ')' at index 4, the first required digit at 5 and the dash at 8.
TEST(EditMask, FieldsLiteralsAndCase) {
  const TEditMask Phone = ParseEditMask("!\\(999\\)000-0000;1;_");
  EXPECT_TRUE(Phone.BlanksFirst);
  EXPECT_TRUE(Phone.SaveLiterals);
  ASSERT_EQ(Phone.Positions.size(), 13u);
  EXPECT_EQ(Phone.Positions[0].Literal, '(');
  EXPECT_FALSE(Phone.Positions[1].Required);
  EXPECT_TRUE(Phone.Positions[5].Required);
  EXPECT_EQ(Phone.Positions[8].Literal, '-');

  // '>' and '<' switch the case of the letters after them and "<>" ends the switching, so none of
  // these takes a position. The escaped ';' is a literal instead of the start of the fields, and
  // '_' becomes a literal space.
  const TEditMask Code = ParseEditMask(">LL<ll<>c\\;_:/;0;*");
  EXPECT_FALSE(Code.SaveLiterals);
  EXPECT_EQ(Code.Blank, '*');
  ASSERT_EQ(Code.Positions.size(), 9u);
  EXPECT_EQ(MaskAccepts(Code.Positions[0], 'q'), 'Q');
  EXPECT_EQ(MaskAccepts(Code.Positions[2], 'Q'), 'q');
  EXPECT_EQ(MaskAccepts(Code.Positions[4], 'Q'), 'Q');
  EXPECT_EQ(Code.Positions[5].Literal, ';');
  EXPECT_EQ(Code.Positions[6].Literal, ' ');
  EXPECT_EQ(Code.Positions[7].Literal, ':');
  EXPECT_EQ(Code.Positions[8].Literal, '/');
  // Without the fields: literals kept, blanks '_'.
  const TEditMask Plain = ParseEditMask("00");
  EXPECT_TRUE(Plain.SaveLiterals);
  EXPECT_EQ(Plain.Blank, '_');
}

TEST(EditMask, WhatEachPositionTakes) {
  const TEditMask M = ParseEditMask("LlAaCc09#");
  const struct {
    char C;
    const char* Fits;  // one flag per position
  } Cases[] = {
      {'x', "111111000"}, {'7', "001111111"}, {'+', "000011001"},
      {'-', "000011001"}, {' ', "000000000"}, {'\x7F', "000000000"},
  };
  // MaskAccepts gives the character to store, perhaps in another case, or zero for a refusal, so
  // only zero against non-zero is compared with the flag.
  for (const auto& Case : Cases)
    for (std::size_t I = 0; I < M.Positions.size(); ++I)
      EXPECT_EQ(MaskAccepts(M.Positions[I], Case.C) != 0, Case.Fits[I] == '1') << Case.C << " at " << I;
}

TEST(EditMask, EditTextAndTextBothWays) {
  const struct {
    const char* Mask;
    const char* Text;
    const char* Edit;
    const char* TextBack;
  } Cases[] = {
      {"000-00;1;_", "123-45", "123-45", "123-45"},
      {"000-00;1;_", "12", "12_-__", "12 -  "},
      {"000-00;1;_", "1x3-4", "1_3-4_", "1 3-4 "},  // what does not fit stays blank
      {"000-00;0;_", "12345", "123-45", "12345"},
      {"000-00;0;_", "12", "12_-__", "12   "},
      {"!999-99;0;_", "12", "___-12", "   12"},  // '!': a short text fills from the right
      {">LL;1;*", "ab", "AB", "AB"},
      {"99:99;1;_", "", "__:__", "  :  "},
  };
  for (const auto& C : Cases) {
    // The second call starts from the table's Edit, not from the first call's result, so a fault
    // in one direction cannot hide one in the other.
    const TEditMask M = ParseEditMask(C.Mask);
    EXPECT_EQ(FormatMaskText(M, C.Text), C.Edit) << C.Mask << " " << C.Text;
    EXPECT_EQ(MaskTextOf(M, C.Edit), C.TextBack) << C.Mask << " " << C.Text;
  }
}

TEST(EditMask, FirstRequiredBlank) {
  const TEditMask M = ParseEditMask("9000-L;1;_");
  EXPECT_EQ(FirstMissingPosition(M, "_123-a"), -1) << "optional blanks are fine";
  EXPECT_EQ(FirstMissingPosition(M, "1_23-a"), 1);
  EXPECT_EQ(FirstMissingPosition(M, "1123-_"), 5);
  // The four characters end before the literal at 4, but a literal is never missing, so the answer
  // is the required letter at 5.
  EXPECT_EQ(FirstMissingPosition(M, "1123"), 5) << "a short text misses its end";
  EXPECT_EQ(FirstMissingPosition(ParseEditMask("99"), "__"), -1);
}
