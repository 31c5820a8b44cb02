#include "platform/classes/MaskUtils.h"

#include <algorithm>
#include <cctype>

#include "platform/system/DateTime.h"

namespace {

// The mask field ends at the first separator that is not escaped.
std::size_t FieldEnd(const std::string& Mask) {
  for (std::size_t I = 0; I < Mask.size(); ++I) {
    if (Mask[I] == '\\')
      ++I;
    else if (Mask[I] == ';')
      return I;
  }
  return Mask.size();
}

TMaskPosition Editable(TMaskCharKind Kind, bool Required, TMaskCase Case) {
  TMaskPosition P;
  P.Kind = Kind;
  P.Required = Required;
  P.Case = Case;
  return P;
}

TMaskPosition LiteralOf(char C) {
  TMaskPosition P;
  P.Literal = C;
  return P;
}

}  // namespace

TEditMask ParseEditMask(const std::string& Mask) {
  TEditMask M;
  const std::size_t End = FieldEnd(Mask);
  if (End < Mask.size()) {
    const std::string Rest = Mask.substr(End + 1);
    M.SaveLiterals = Rest.empty() || Rest[0] != '0';
    const std::size_t Second = Rest.find(';');
    if (Second != std::string::npos && Second + 1 < Rest.size()) M.Blank = Rest[Second + 1];
  }
  TMaskCase Case = TMaskCase::AsTyped;
  for (std::size_t I = 0; I < End; ++I) {
    const char C = Mask[I];
    switch (C) {
      case '\\':
        if (++I < End) M.Positions.push_back(LiteralOf(Mask[I]));
        break;
      case '>':
        if (I + 1 < End && Mask[I + 1] == '<') {
          Case = TMaskCase::AsTyped;
          ++I;
        } else {
          Case = TMaskCase::Upper;
        }
        break;
      case '<':
        Case = TMaskCase::Lower;
        break;
      case '!':
        M.BlanksFirst = true;
        break;
      case 'L':
      case 'l':
        M.Positions.push_back(Editable(TMaskCharKind::Letter, C == 'L', Case));
        break;
      case 'A':
      case 'a':
        M.Positions.push_back(Editable(TMaskCharKind::LetterOrDigit, C == 'A', Case));
        break;
      case 'C':
      case 'c':
        M.Positions.push_back(Editable(TMaskCharKind::AnyChar, C == 'C', Case));
        break;
      case '0':
      case '9':
        M.Positions.push_back(Editable(TMaskCharKind::Digit, C == '0', Case));
        break;
      case '#':
        M.Positions.push_back(Editable(TMaskCharKind::DigitOrSign, false, Case));
        break;
      case ':':
        M.Positions.push_back(LiteralOf(TFormatSettings::TimeSeparator));
        break;
      case '/':
        M.Positions.push_back(LiteralOf(TFormatSettings::DateSeparator));
        break;
      case '_':
        M.Positions.push_back(LiteralOf(' '));
        break;
      default:
        M.Positions.push_back(LiteralOf(C));
        break;
    }
  }
  return M;
}

char MaskAccepts(const TMaskPosition& Position, char C) {
  const auto U = static_cast<unsigned char>(C);
  if (Position.Kind == TMaskCharKind::Literal || U <= ' ' || U >= 0x7F) return 0;
  bool Fits = false;
  switch (Position.Kind) {
    case TMaskCharKind::Letter:
      Fits = std::isalpha(U) != 0;
      break;
    case TMaskCharKind::LetterOrDigit:
      Fits = std::isalnum(U) != 0;
      break;
    case TMaskCharKind::AnyChar:
      Fits = true;
      break;
    case TMaskCharKind::Digit:
      Fits = std::isdigit(U) != 0;
      break;
    case TMaskCharKind::DigitOrSign:
      Fits = std::isdigit(U) != 0 || C == '+' || C == '-';
      break;
    case TMaskCharKind::Literal:
      break;
  }
  if (!Fits) return 0;
  if (Position.Case == TMaskCase::Upper) return static_cast<char>(std::toupper(U));
  if (Position.Case == TMaskCase::Lower) return static_cast<char>(std::tolower(U));
  return C;
}

std::string FormatMaskText(const TEditMask& Mask, const std::string& Text) {
  const std::size_t Count = Mask.Positions.size();
  std::string Edit(Count, Mask.Blank);
  auto Put = [&](std::size_t At, char C) {
    const char Fitted = MaskAccepts(Mask.Positions[At], C);
    if (Fitted != 0) Edit[At] = Fitted;
  };
  if (Mask.SaveLiterals) {
    for (std::size_t I = 0; I < Count; ++I)
      if (Mask.Positions[I].Kind != TMaskCharKind::Literal && I < Text.size()) Put(I, Text[I]);
  } else {
    std::vector<std::size_t> Open;
    for (std::size_t I = 0; I < Count; ++I)
      if (Mask.Positions[I].Kind != TMaskCharKind::Literal) Open.push_back(I);
    const std::size_t Used = std::min(Open.size(), Text.size());
    // With '!' a short text fills the last editable positions.
    const std::size_t First = Mask.BlanksFirst ? Open.size() - Used : 0;
    for (std::size_t K = 0; K < Used; ++K) Put(Open[First + K], Text[K]);
  }
  for (std::size_t I = 0; I < Count; ++I)
    if (Mask.Positions[I].Kind == TMaskCharKind::Literal) Edit[I] = Mask.Positions[I].Literal;
  return Edit;
}

std::string MaskTextOf(const TEditMask& Mask, const std::string& EditText) {
  std::string Text;
  for (std::size_t I = 0; I < Mask.Positions.size() && I < EditText.size(); ++I) {
    if (Mask.Positions[I].Kind == TMaskCharKind::Literal) {
      if (Mask.SaveLiterals) Text += EditText[I];
    } else {
      Text += EditText[I] == Mask.Blank ? ' ' : EditText[I];
    }
  }
  return Text;
}

Integer FirstMissingPosition(const TEditMask& Mask, const std::string& EditText) {
  for (std::size_t I = 0; I < Mask.Positions.size(); ++I) {
    const TMaskPosition& P = Mask.Positions[I];
    if (P.Kind != TMaskCharKind::Literal && P.Required &&
        (I >= EditText.size() || EditText[I] == Mask.Blank || EditText[I] == ' '))
      return static_cast<Integer>(I);
  }
  return -1;
}
