#include "platform/gdi/text/CharSetText.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/gdi/text/FontEngine.h"
#include "platform/gdi/text/Text.h"
#include "platform/gdi/text/TextWork.h"

namespace {

constexpr char16_t Replacement = u'\uFFFD';
// A byte converted through its page's table, with its advances regrouped: a few nanoseconds.
constexpr Int64 ConvertedByteCost = 4;

struct TCodePage {
  UINT Number;
  const char* IconvName;
};

// clang-format off
constexpr std::array<std::pair<BYTE, TCodePage>, 19> CharSetPages{{
    {ANSI_CHARSET, {1252, "CP1252"}},        {EASTEUROPE_CHARSET, {1250, "CP1250"}},
    {RUSSIAN_CHARSET, {1251, "CP1251"}},     {GREEK_CHARSET, {1253, "CP1253"}},
    {TURKISH_CHARSET, {1254, "CP1254"}},     {HEBREW_CHARSET, {1255, "CP1255"}},
    {ARABIC_CHARSET, {1256, "CP1256"}},      {BALTIC_CHARSET, {1257, "CP1257"}},
    {VIETNAMESE_CHARSET, {1258, "CP1258"}},  {THAI_CHARSET, {874, "CP874"}},
    {SHIFTJIS_CHARSET, {932, "CP932"}},      {GB2312_CHARSET, {936, "CP936"}},
    {HANGUL_CHARSET, {949, "CP949"}},        {CHINESEBIG5_CHARSET, {950, "CP950"}},
    {JOHAB_CHARSET, {1361, "JOHAB"}},        {OEM_CHARSET, {437, "CP437"}},
    {MAC_CHARSET, {10000, "MACINTOSH"}},     {DEFAULT_CHARSET, {1252, "CP1252"}},
    {SYMBOL_CHARSET, {0, nullptr}},
}};
// clang-format on

const TCodePage& PageOf(BYTE CharSet) {
  for (const auto& [Set, Page] : CharSetPages)
    if (Set == CharSet) return Page;
  return CharSetPages[0].second;
}

// A code page's characters: each byte's, and for a lead byte of a double-byte page each pair's.
// Trail holds the bytes that complete some pair of the page.
struct TCodePageTable {
  std::array<char16_t, 256> Single{};
  std::array<bool, 256> Lead{};
  std::array<bool, 256> Trail{};
  std::vector<char16_t> Pairs;  // lead * 256 + trail; empty for a single-byte page
};

// Trail bytes First..Last; none when First > Last.
struct TByteRange {
  Byte First, Last;
};

// Rows FirstLead..LastLead of a double-byte page, each the trail bytes of Trails in order, as
// consecutive characters from FirstChar.
struct TUserDefinedArea {
  UINT Page;
  Byte FirstLead, LastLead;
  std::array<TByteRange, 2> Trails;
  char16_t FirstChar;
};

constexpr TByteRange NoTrails{0xFF, 0x00}, Big5Low{0x40, 0x7E}, Big5High{0xA1, 0xFE}, Row94{0xA1, 0xFE};

// The user-defined characters iconv refuses, where the pages' published best-fit tables put them.
constexpr TUserDefinedArea UserDefinedAreas[] = {
    {950, 0xFA, 0xFE, {Big5Low, Big5High}, u'\uE000'},
    {950, 0x8E, 0xA0, {Big5Low, Big5High}, u'\uE311'},
    {950, 0x81, 0x8D, {Big5Low, Big5High}, u'\uEEB8'},
    {936, 0xAA, 0xAF, {Row94, NoTrails}, u'\uE000'},
    {936, 0xF8, 0xFE, {Row94, NoTrails}, u'\uE234'},
    {936, 0xA1, 0xA7, {{{0x40, 0x7E}, {0x80, 0xA0}}}, u'\uE4C6'},
    {949, 0xC9, 0xC9, {Row94, NoTrails}, u'\uE000'},
    {949, 0xFE, 0xFE, {Row94, NoTrails}, u'\uE05E'},
};

// Places a page's user-defined characters in the pairs iconv left unknown; a cell iconv maps keeps
// its character but still takes its number.
void AddUserDefinedCharacters(UINT Page, TCodePageTable& T) {
  for (const TUserDefinedArea& A : UserDefinedAreas) {
    if (A.Page != Page) continue;
    char16_t Next = A.FirstChar;
    for (Integer Lead = A.FirstLead; Lead <= A.LastLead; ++Lead)
      for (const TByteRange& R : A.Trails)
        for (Integer Trail = R.First; Trail <= R.Last; ++Trail, ++Next)
          if (T.Pairs[Lead * 256 + Trail] == Replacement) T.Pairs[Lead * 256 + Trail] = Next;
  }
}

// One character of Count bytes through Cd: the UTF-16 unit, nothing when the bytes begin a
// character they do not complete, Replacement when they are none. The converter's state is cleared before and
// flushed after, so that a page that holds back a base letter for a following accent
// (Windows-1258) gives it at once, as the platform does.
std::optional<char16_t> ConvertOne(iconv_t Cd, const Byte* Bytes, std::size_t Count) {
  iconv(Cd, nullptr, nullptr, nullptr, nullptr);
  char In[2] = {static_cast<char>(Bytes[0]), Count > 1 ? static_cast<char>(Bytes[1]) : '\0'};
  char Out[8];
  char* InPos = In;
  char* OutPos = Out;
  std::size_t InLeft = Count, OutLeft = sizeof(Out);
  const std::size_t Done = iconv(Cd, &InPos, &InLeft, &OutPos, &OutLeft);
  if (Done == static_cast<std::size_t>(-1))
    return errno == EINVAL ? std::nullopt : std::optional(Replacement);
  iconv(Cd, nullptr, nullptr, &OutPos, &OutLeft);
  // One unit a character: a page's character outside the basic plane, or none, shows as unknown.
  const auto Unit = static_cast<char16_t>(static_cast<Byte>(Out[0]) | static_cast<Byte>(Out[1]) << 8);
  return sizeof(Out) - OutLeft == 2 ? Unit : Replacement;
}

std::unique_ptr<TCodePageTable> BuildTable(const TCodePage& Page) {
  auto T = std::make_unique<TCodePageTable>();
  iconv_t Cd = iconv_open("UTF-16LE", Page.IconvName);
  if (Cd == reinterpret_cast<iconv_t>(-1)) {
    T->Single.fill(Replacement);
    for (Integer B = 0; B < 0x80; ++B) T->Single[B] = static_cast<char16_t>(B);
    return T;
  }
  for (Integer B = 0; B < 256; ++B) {
    const Byte Lead = static_cast<Byte>(B);
    const std::optional<char16_t> C = ConvertOne(Cd, &Lead, 1);
    T->Single[B] = C.value_or(Replacement);
    T->Lead[B] = !C;
  }
  for (const TUserDefinedArea& A : UserDefinedAreas)
    if (A.Page == Page.Number)
      for (Integer B = A.FirstLead; B <= A.LastLead; ++B) T->Lead[B] = true;
  for (Integer B = 0; B < 256; ++B) {
    if (!T->Lead[B]) continue;
    if (T->Pairs.empty()) T->Pairs.assign(256 * 256, Replacement);
    for (Integer Trail = 0; Trail < 256; ++Trail) {
      const Byte Pair[2] = {static_cast<Byte>(B), static_cast<Byte>(Trail)};
      T->Pairs[B * 256 + Trail] = ConvertOne(Cd, Pair, 2).value_or(Replacement);
    }
  }
  iconv_close(Cd);
  if (T->Pairs.empty()) return T;
  AddUserDefinedCharacters(Page.Number, *T);
  for (Integer Pair = 0; Pair < 256 * 256; ++Pair)
    if (T->Pairs[Pair] != Replacement) T->Trail[Pair % 256] = true;
  return T;
}

// Tables live as long as the program: built on first use, then only read.
const TCodePageTable& TableOf(const TCodePage& Page) {
  static std::mutex Lock;
  static std::map<UINT, std::unique_ptr<TCodePageTable>> Tables;
  std::lock_guard<std::mutex> Guard(Lock);
  auto& T = Tables[Page.Number];
  if (!T) T = BuildTable(Page);
  return *T;
}

}  // namespace

UINT CharSetCodePage(BYTE CharSet) {
  return PageOf(CharSet).Number;
}

std::u16string CharSetTextToUtf16(BYTE CharSet, const Byte* Text, std::size_t Count, std::vector<Integer>* Dx,
                                  std::size_t DxStep) {
  std::u16string Out;
  Out.reserve(Count);
  const TCodePage& Page = PageOf(CharSet);
  TTextWorkMeter Meter(TTextPhase::Read, ConvertedByteCost);
  if (!Page.IconvName) {
    for (std::size_t I = 0; I < Count; ++I) {
      Meter.Reached(I);
      Out += static_cast<char16_t>(Text[I]);
    }
    Meter.Reached(Count);
    return Out;
  }
  const TCodePageTable& T = TableOf(Page);
  const bool Regroup = Dx && Dx->size() >= Count * DxStep;
  Integer* Advances = Regroup ? Dx->data() : nullptr;
  std::size_t Written = 0;  // entries of Dx already regrouped: never ahead of those still to read
  for (std::size_t I = 0; I < Count;) {
    Meter.Reached(I);
    const Byte B = Text[I];
    char16_t C = T.Single[B];
    std::size_t Bytes = 1;
    // A lead byte and a trail byte are one character, an unknown one when the page has no such pair.
    if (T.Lead[B] && I + 1 < Count && T.Trail[Text[I + 1]]) C = T.Pairs[B * 256 + Text[I + 1]], Bytes = 2;
    Out += C;
    if (Advances) {
      for (std::size_t K = 0; K < DxStep; ++K) {
        Int64 Sum = 0;
        for (std::size_t J = 0; J < Bytes; ++J) Sum += Advances[(I + J) * DxStep + K];
        Advances[Written++] = static_cast<Integer>(std::clamp<Int64>(Sum, INT32_MIN, INT32_MAX));
      }
    }
    I += Bytes;
  }
  Meter.Reached(Count);
  if (Advances) Dx->resize(Written);
  return Out;
}

BYTE SelectedCharSet(HDC DC) {
  const HGDIOBJ Font = DC ? DC->State.Font : nullptr;
  if (!Font || Font->ObjType != OBJ_FONT) return ANSI_CHARSET;
  return static_cast<const TFontObject*>(Font)->Log.lfCharSet;
}
