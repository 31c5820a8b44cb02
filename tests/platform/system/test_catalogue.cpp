#include <gtest/gtest.h>

#include "platform/system/Catalogue.h"
#include "platform/system/DateTime.h"
#include "platform/system/ErrorMessages.h"
#include "platform/system/FileErrors.h"
#include "tests/support/TestLocales.h"

namespace {

struct TLanguageCase {
  const char* Locale;
  const char* Cancel;
  const char* AccessDenied;
  const char* PathNotFound;
  const char* Date;  // 14 Dec 2026, a Monday
};

const TLanguageCase Languages[] = {
    {"de_DE.UTF-8", "Abbrechen", "Zugriff verweigert.", "Das System kann den angegebenen Pfad nicht finden.",
     "Montag, 14 Dezember 2026 (Mo, Dez)"},
    {"nl_NL.UTF-8", "Annuleren", "Toegang geweigerd.", "Het systeem kan het opgegeven pad niet vinden.",
     "maandag, 14 december 2026 (ma, dec)"},
    {"en_US.UTF-8", "Cancel", "Access is denied.", "The system cannot find the path specified.",
     "Monday, 14 December 2026 (Mon, Dec)"},
};

TEST(Catalogue, PlatformWordsErrorTextsAndDatesFollowTheSystemsLanguage) {
  for (const TLanguageCase& Case : Languages) {
    const TTestLocale Locale(Case.Locale);
    SKIP_WITHOUT_LOCALE(Locale);
    EXPECT_EQ(PlatformText("Cancel"), Case.Cancel) << Case.Locale;
    EXPECT_EQ(SysErrorMessage(ERROR_ACCESS_DENIED), Case.AccessDenied) << Case.Locale;
    EXPECT_EQ(SysErrorMessage(ERROR_PATH_NOT_FOUND), Case.PathNotFound) << Case.Locale;
    EXPECT_EQ(FormatDateTime("dddd, d mmmm yyyy (ddd, mmm)", EncodeDate(2026, 12, 14)), Case.Date)
        << Case.Locale;
  }
}

TEST(Catalogue, EachCategoryFollowsLcAllThenItsOwnVariableThenLang) {
  const TTestLocale German("de_DE.UTF-8");
  const TTestLocale Dutch("nl_NL.UTF-8");
  SKIP_WITHOUT_LOCALE(German);
  SKIP_WITHOUT_LOCALE(Dutch);
  {
    const TScopedLocale Locale(nullptr, "nl_NL.UTF-8", "de_DE.UTF-8");
    EXPECT_EQ(PlatformText("&Yes"), "&Ja");
    EXPECT_EQ(PlatformText("&No"), "&Nee");
    EXPECT_EQ(FormatDateTime("mmmm", EncodeDate(2026, 3, 1)), "März");  // LC_TIME: LANG
  }
  {
    const TScopedLocale Locale("de_DE.UTF-8", "nl_NL.UTF-8", "nl_NL.UTF-8");
    EXPECT_EQ(PlatformText("&No"), "&Nein");
    EXPECT_EQ(FormatDateTime("mmmm", EncodeDate(2026, 3, 1)), "März");
  }
}

TEST(Catalogue, EnglishWhereNoLocaleOrTranslationAnswers) {
  for (const char* Lang : {"xx_XX.UTF-8", "C", "POSIX", ""}) {  // no such locale, or none
    const TScopedLocale Locale(nullptr, nullptr, Lang);
    EXPECT_EQ(PlatformText("Cancel"), "Cancel") << Lang;
    EXPECT_EQ(FormatDateTime("mmmm ddd", EncodeDate(2026, 12, 14)), "December Mon") << Lang;
  }
  const TTestLocale German("de_DE.UTF-8");
  SKIP_WITHOUT_LOCALE(German);
  EXPECT_EQ(PlatformText("A text no catalogue holds"), "A text no catalogue holds");
  EXPECT_EQ(PlatformText(""), "");  // not the catalogue's header
}

}  // namespace
