#pragma once
// Edit masks: "<mask>[;<save literals>[;<blank>]]". The mask's characters:
//   L l  a letter (required, optional)      A a  a letter or digit
//   C c  any character                      0 9  a digit
//   #    a digit or a sign (optional)       \    the next character is a literal
//   > <  upper / lower case from here on    <>   case as typed from here on
//   !    optional positions left blank come first (at the right end otherwise)
//   :    the time separator                 /    the date separator
//   _    a space                            any other character stands for itself
// The second field "0" keeps literals out of the text (anything else keeps them); the third
// is the character shown in blank positions ('_' when missing). Characters are single bytes.
#include <string>
#include <vector>

#include "platform/system/Types.h"

enum class TMaskCharKind : Byte { Literal, Letter, LetterOrDigit, AnyChar, Digit, DigitOrSign };
enum class TMaskCase : Byte { AsTyped, Upper, Lower };

struct TMaskPosition {
  TMaskCharKind Kind = TMaskCharKind::Literal;
  bool Required = false;
  TMaskCase Case = TMaskCase::AsTyped;
  char Literal = 0;  // the character a literal position shows
};

struct TEditMask {
  std::vector<TMaskPosition> Positions;
  bool SaveLiterals = true;
  bool BlanksFirst = false;  // '!'
  char Blank = '_';
};

TEditMask ParseEditMask(const std::string& Mask);
// The character C becomes at an editable position (case applied); 0 when it does not fit.
// A space never fits: it is a blank.
char MaskAccepts(const TMaskPosition& Position, char C);
// The edit text (literals in place, blanks shown) of a text as the text property gives it:
// with saved literals position by position, else the characters fill the editable
// positions in order. Characters that do not fit leave blanks.
std::string FormatMaskText(const TEditMask& Mask, const std::string& Text);
// The text of an edit text: blanks become spaces; literals go unless the mask saves them.
std::string MaskTextOf(const TEditMask& Mask, const std::string& EditText);
// The first required position left blank; -1 when none is (an edit text of the wrong length
// misses from its end on).
Integer FirstMissingPosition(const TEditMask& Mask, const std::string& EditText);
