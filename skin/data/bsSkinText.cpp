/*
 * Translates between the text of skin ini values and the types the skin records use: rectangles,
 * points, flags, font styles and enumerated codes. Readers fetch a string or number from the ini
 * and parse it, and the writers produce the same notation. Enumerated values go through word
 * arrays in which a word's position is its code. The file also reads numbered lists and decides
 * whether an ini is a skin at all.
 */
#include "skin/data/bsSkinText.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/system/Strings.h"

namespace {

// The position of each word is cast to TFontStyle, so the order must match that enumeration.
constexpr std::array<const char*, 4> FontStyleWords{"fsbold", "fsitalic", "fsunderline", "fsstrikeout"};
// Here and in the arrays below, the index of a word is the code that is stored and written back;
// moving a word changes the meaning of existing values.
constexpr std::array<const char*, 7> MorphKindWords{
    "mkdefault", "mkgradient", "mkleftgradient", "mkrightgradient", "mkleftslide", "mkrightslide", "mkpush"};
constexpr std::array<const char*, 6> EffectWords{"iebrightness", "iedarkness",  "iegrayscale",
                                                 "ienoise",      "iesplitblur", "ieinvert"};
constexpr std::array<const char*, 6> CommandWords{"cmclose",   "cmmaximize", "cmminimize",
                                                  "cmsysmenu", "cmdefault",  "cmrollup"};
constexpr std::array<const char*, 3> StretchTypeWords{"stfull", "sthorz", "stvert"};

// The digits of each comma-separated piece, at most Fields pieces; every field converted.
template <std::size_t Fields>
std::array<Integer, Fields> ParseFields(std::string_view Text) {
  // Starts with one piece, so text without a comma still has a first field. Characters other than
  // digits and commas are dropped: "12, 7px" gives "12" and "7".
  std::vector<std::string> Pieces(1);
  for (char C : Text) {
    if (C == ',')
      Pieces.emplace_back();
    else if (C >= '0' && C <= '9')
      Pieces.back() += C;
  }
  std::array<Integer, Fields> Result{};
  // A missing piece goes to StrToInt as an empty string, so StrToInt decides the outcome rather
  // than the 0 that Result starts with. Pieces beyond Fields are ignored.
  for (std::size_t I = 0; I < Fields; ++I)
    Result[I] = StrToInt(I < Pieces.size() ? Pieces[I] : std::string());
  return Result;
}

// The position of Text among Words; Other for any other text.
template <std::size_t N>
Byte WordCode(const std::array<const char*, N>& Words, const std::string& Text, Byte Other) {
  // The comparison is exact and respects letter case.
  for (std::size_t I = 0; I < N; ++I)
    if (Text == Words[I]) return static_cast<Byte>(I);
  return Other;
}

// The word of Code; empty for a code beyond the words.
template <std::size_t N>
const char* CodeWord(const std::array<const char*, N>& Words, Byte Code) {
  return Code < N ? Words[Code] : "";
}

std::string Joined(std::initializer_list<Integer> Values) {
  std::string S;
  // The comma is added only once S has text: 0, 0, 16, 8 becomes "0,0,16,8".
  for (Integer V : Values) S += (S.empty() ? "" : ",") + IntToStr(V);
  return S;
}

}  // namespace

// The last two numbers are the right and bottom edges, not a size: "10,20,110,44" is 100 wide and
// 24 high.
TRect ParseRect(std::string_view Text) {
  const auto F = ParseFields<4>(Text);
  return TRect{F[0], F[1], F[2], F[3]};
}

TPoint ParsePoint(std::string_view Text) {
  const auto F = ParseFields<2>(Text);
  return TPoint{F[0], F[1]};
}

// The default has all four numbers, so that a missing key parses to an empty rectangle.
void ReadSkinRect(TCustomIniFile* Ini, std::string_view Section, std::string_view Key, TRect& R) {
  R = ParseRect(Ini->ReadString(Section, Key, "0,0,0,0"));
}

void ReadSkinPoint(TCustomIniFile* Ini, std::string_view Section, std::string_view Key, TPoint& P) {
  P = ParsePoint(Ini->ReadString(Section, Key, "0,0"));
}

// Only the number 1 counts as true; 2 or -1 reads as false.
bool ReadSkinBool(TCustomIniFile* Ini, std::string_view Section, std::string_view Key) {
  return Ini->ReadInteger(Section, Key, 0) == 1;
}

TFontStyles ReadFontStyleWords(TCustomIniFile* Ini, std::string_view Section, std::string_view Key) {
  const std::string Text = Ini->ReadString(Section, Key, "");
  TFontStyles Styles;
  // Searches for each word anywhere in the text, so order and separators do not matter: "fsitalic
  // fsbold" sets both styles.
  for (std::size_t I = 0; I < FontStyleWords.size(); ++I)
    if (Text.find(FontStyleWords[I]) != std::string::npos) Styles.Include(static_cast<TFontStyle>(I));
  return Styles;
}

// A missing key means centred, but a word that is not recognised means right-justified.
Byte ReadAlignment(TCustomIniFile* Ini, std::string_view Section, std::string_view Key) {
  const std::string Text = Ini->ReadString(Section, Key, "tacenter");
  if (Text == "tacenter") return taCenter;
  if (Text == "taleftjustify") return taLeftJustify;
  return taRightJustify;
}

// A missing key gives stFull, while an unrecognised word gives stHorz.
Byte ReadStretchType(TCustomIniFile* Ini, std::string_view Section, std::string_view Key) {
  const std::string Text = Ini->ReadString(Section, Key, "stfull");
  if (Text == "stfull") return stFull;
  if (Text == "stvert") return stVert;
  return stHorz;
}

Byte ReadMorphKind(TCustomIniFile* Ini, std::string_view Section, std::string_view Key) {
  return WordCode(MorphKindWords, Ini->ReadString(Section, Key, "mkdefault"), mkDefault);
}

// A missing key gives the code of "iebrightness", which is 0, but an unknown word gives
// ieGrayScale.
Byte ReadEffect(TCustomIniFile* Ini, std::string_view Section, std::string_view Key) {
  return WordCode(EffectWords, Ini->ReadString(Section, Key, "iebrightness"), ieGrayScale);
}

// An absent command reads as "cmdefault", code 4; an unknown word becomes cmOther, so the two
// cases stay distinct.
Byte ReadCommand(TCustomIniFile* Ini, std::string_view Section, std::string_view Key) {
  return WordCode(CommandWords, Ini->ReadString(Section, Key, "cmdefault"), cmOther);
}

// Goes through the keys present instead of probing every number below Count, so a large count over
// a short section costs little. With Count 3, the keys "2", "0", "07" and "5" give 0 and 2.
std::vector<Integer> ListKeyIndexes(TCustomIniFile* Ini, std::string_view Section, Integer Count) {
  TStringList Keys;
  Ini->ReadSection(Section, &Keys);
  std::vector<Integer> Indexes;
  for (Integer I = 0; I < Keys.GetCount(); ++I) {
    const std::string& K = Keys.GetStrings(I);
    Integer Index;
    // Only the key the index is written as finds the item ("7", not "07" or "+7").
    if (TryStrToInt(K, Index) && Index >= 0 && Index < Count && IntToStr(Index) == K)
      Indexes.push_back(Index);
  }
  // ReadIniStringList fills gaps by moving forward only, so it needs the indexes ascending and
  // without repeats.
  std::sort(Indexes.begin(), Indexes.end());
  Indexes.erase(std::unique(Indexes.begin(), Indexes.end()), Indexes.end());
  return Indexes;
}

// Appends to Target without clearing it. The count comes from the key with "count" added, such as
// "activepicturescount", and the items from keys "0", "1" and so on. With a count of 4 and only
// keys 0 and 2, it adds item 0, an empty string, item 2 and an empty string, so each item keeps
// its index.
void ReadIniStringList(TCustomIniFile* Ini, std::string_view Section, std::string_view Key,
                       TStrings* Target) {
  // The cap limits how many empty strings a huge count can add; a negative count adds nothing.
  const Integer Count = std::min(Ini->ReadInteger(Section, std::string(Key) + "count", 0), MaxSkinListItems);
  Integer Next = 0;
  for (const Integer I : ListKeyIndexes(Ini, Section, Count)) {
    for (; Next < I; ++Next) Target->Add("");
    Target->Add(Ini->ReadString(Section, IntToStr(I), ""));
    ++Next;
  }
  for (; Next < Count; ++Next) Target->Add("");
}

// All five sections must be there, in any order and letter case; further sections do no harm.
bool IsSkinIni(TCustomIniFile* Ini) {
  TStringList Sections;
  Ini->ReadSections(&Sections);
  for (const char* Name : {"VERSION", "PICTURES", "FORMINFO", "SKINOBJECTS", "SKINCONTROLS"}) {
    bool Found = false;
    for (Integer I = 0; I < Sections.GetCount() && !Found; ++I)
      Found = SameText(Sections.GetStrings(I), Name);
    if (!Found) return false;
  }
  return true;
}

void WriteSkinRect(TCustomIniFile* Ini, std::string_view Section, std::string_view Key, const TRect& R) {
  Ini->WriteString(Section, Key, Joined({R.Left, R.Top, R.Right, R.Bottom}));
}

void WriteSkinPoint(TCustomIniFile* Ini, std::string_view Section, std::string_view Key, const TPoint& P) {
  Ini->WriteString(Section, Key, Joined({P.X, P.Y}));
}

void WriteSkinBool(TCustomIniFile* Ini, std::string_view Section, std::string_view Key, bool Value) {
  Ini->WriteInteger(Section, Key, Value ? 1 : 0);
}

// An empty set writes an empty value, in which ReadFontStyleWords finds no style.
void WriteFontStyleWords(TCustomIniFile* Ini, std::string_view Section, std::string_view Key,
                         TFontStyles Value) {
  std::string S;
  for (std::size_t I = 0; I < FontStyleWords.size(); ++I)
    if (Value.Contains(static_cast<TFontStyle>(I)))
      S += (S.empty() ? "" : ",") + std::string(FontStyleWords[I]);
  Ini->WriteString(Section, Key, S);
}

// Any value other than centre or left is written as right, the same fallback that ReadAlignment
// uses.
void WriteAlignment(TCustomIniFile* Ini, std::string_view Section, std::string_view Key, Byte Value) {
  Ini->WriteString(Section, Key,
                   Value == taCenter        ? "tacenter"
                   : Value == taLeftJustify ? "taleftjustify"
                                            : "tarightjustify");
}

void WriteStretchType(TCustomIniFile* Ini, std::string_view Section, std::string_view Key, Byte Value) {
  Ini->WriteString(Section, Key, CodeWord(StretchTypeWords, Value));
}

// A code of 7 or more has no word and is written as an empty value.
void WriteMorphKind(TCustomIniFile* Ini, std::string_view Section, std::string_view Key, Byte Value) {
  Ini->WriteString(Section, Key, CodeWord(MorphKindWords, Value));
}

void WriteCommand(TCustomIniFile* Ini, std::string_view Section, std::string_view Key, Byte Value) {
  Ini->WriteString(Section, Key, CodeWord(CommandWords, Value));
}

void WriteEffect(TCustomIniFile* Ini, std::string_view Section, std::string_view Key, Byte Value) {
  Ini->WriteString(Section, Key, CodeWord(EffectWords, Value));
}
