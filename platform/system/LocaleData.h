#pragma once
// Names and separators from the system's locale data, as the platform shows dates and numbers
// in the user's language: LC_TIME for month and day names, LC_NUMERIC for the digit grouping
// (see UserLocale). Each gives an empty text where the environment names no locale or one that
// is not installed, so the caller keeps its fixed English data. Once the program named the
// platform's language (SetPlatformLanguage), the names are that language's, from its catalogue.
#include <string>

#include "platform/system/Types.h"

// Month 1..12; Day 1 = Sunday .. 7 = Saturday. Long: "Dezember", short: "Dez".
std::string LocaleMonthName(Word Month, bool Long);
std::string LocaleDayName(Word Day, bool Long);
// The separator between groups of thousands ("." in German).
std::string LocaleThousandSeparator();
