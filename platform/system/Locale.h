#pragma once
// The user's default language as a language id: the primary language in the low ten bits,
// the sub-language above them. On Linux it comes from the locale environment (LC_ALL, then
// LC_MESSAGES, then LANG); an unset, "C" or "POSIX" locale or an unknown language reports
// English (United States).
#include <clocale>
#include <string_view>

#include "platform/system/WinTypes.h"

using LANGID = WORD;

constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD SUBLANG_DEFAULT = 0x01;

constexpr LANGID MAKELANGID(WORD Primary, WORD Sub) {
  return static_cast<LANGID>((Sub << 10) | Primary);
}
constexpr WORD PRIMARYLANGID(LANGID Id) {
  return Id & 0x3FF;
}
constexpr WORD SUBLANGID(LANGID Id) {
  return Id >> 10;
}

// Read from the environment on each call.
LANGID GetUserDefaultLangID();
// The language id of a locale name such as "pt_BR.UTF-8" or "zh_TW".
LANGID LangIDFromLocaleName(std::string_view Name);

// The system's locale data for one category (LC_MESSAGES, LC_TIME, LC_NUMERIC) as the
// environment names it: LC_ALL, then the category's own variable, then LANG, looked at on each
// call. Each name is opened once and kept for the process. Null where no locale is named, it
// is "C" or "POSIX", or it is not installed: the platform's fixed English data then applies.
locale_t UserLocale(int Category);
