#include "platform/system/LocaleData.h"

#include <langinfo.h>

#include <cwchar>

#include "platform/system/Catalogue.h"
#include "platform/system/Locale.h"
#include "platform/system/Strings.h"

namespace {

// The wide forms, so that a locale of another character set still gives UTF-8.
std::string WideItem(int Category, nl_item Item) {
  const locale_t Locale = UserLocale(Category);
  if (Locale == nullptr) return {};
  const auto* Wide = reinterpret_cast<const wchar_t*>(nl_langinfo_l(Item, Locale));
  if (Wide == nullptr) return {};
  std::string Text;
  for (; *Wide != L'\0'; ++Wide) AppendUtf8(Text, static_cast<uint32_t>(*Wide));
  return Text;
}

constexpr const char* EnglishMonths[2][12] = {
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"}};
constexpr const char* EnglishDays[2][7] = {
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}};

}  // namespace

std::string LocaleMonthName(Word Month, bool Long) {
  if (Month < 1 || Month > 12) return {};
  // Names are words: they follow the language the program speaks, once it named one.
  if (auto Named = NamedLanguageText(Long ? "month" : "short month", EnglishMonths[Long][Month - 1]))
    return *Named;
  return WideItem(LC_TIME, (Long ? _NL_WMON_1 : _NL_WABMON_1) + Month - 1);
}

std::string LocaleDayName(Word Day, bool Long) {
  if (Day < 1 || Day > 7) return {};
  if (auto Named = NamedLanguageText(Long ? "day" : "short day", EnglishDays[Long][Day - 1])) return *Named;
  return WideItem(LC_TIME, (Long ? _NL_WDAY_1 : _NL_WABDAY_1) + Day - 1);
}

std::string LocaleThousandSeparator() {
  const locale_t Locale = UserLocale(LC_NUMERIC);
  if (Locale == nullptr) return {};
  const std::string Separator = nl_langinfo_l(THOUSEP, Locale);
  // In the locale's own character set: a separator past ASCII (a narrow no-break space) is
  // given as the space it stands for.
  for (const char C : Separator)
    if (static_cast<unsigned char>(C) >= 0x80) return " ";
  return Separator;
}
