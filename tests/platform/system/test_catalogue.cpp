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

// The program's language, once named, governs the platform's words whatever the system's locale
// says; an empty name hands them back to the system.
TEST(Catalogue, PlatformWordsFollowTheProgramsLanguageOverTheSystems) {
  constexpr const char* German = "Das System kann den angegebenen Pfad nicht finden.";
  constexpr const char* English = "The system cannot find the path specified.";
  constexpr const char* GermanDate = "Montag, 14 Dezember 2026 (Mo, Dez)";
  constexpr const char* EnglishDate = "Monday, 14 December 2026 (Mon, Dec)";
  const struct {
    const char* Lang;
    const char* Program;
    const char* Cancel;
    const char* PathNotFound;
    const char* Date;
  } Cases[] = {
      {"C", "de", "Abbrechen", German, GermanDate},
      {"C", "nl_NL.UTF-8", "Annuleren", "Het systeem kan het opgegeven pad niet vinden.",
       "maandag, 14 december 2026 (ma, dec)"},
      {"de_DE.UTF-8", "en", "Cancel", English, EnglishDate},
      {"nl_NL.UTF-8", "de", "Abbrechen", German, GermanDate},
      {"de_DE.UTF-8", "fr", "Cancel", English, EnglishDate},  // no catalogue
      {"de_DE.UTF-8", "../de", "Cancel", English, EnglishDate},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Lang) + ", the program in " + Case.Program);
    const TScopedLocale Locale(nullptr, nullptr, Case.Lang);
    SetPlatformLanguage(Case.Program);
    EXPECT_EQ(PlatformText("Cancel"), Case.Cancel);
    EXPECT_EQ(SysErrorMessage(ERROR_PATH_NOT_FOUND), Case.PathNotFound);
    EXPECT_EQ(FormatDateTime("dddd, d mmmm yyyy (ddd, mmm)", EncodeDate(2026, 12, 14)), Case.Date);
    EXPECT_EQ(PlatformText("A text no catalogue holds"), "A text no catalogue holds");
  }
  SetPlatformLanguage("");
  const TTestLocale Dutch("nl_NL.UTF-8");
  SKIP_WITHOUT_LOCALE(Dutch);
  EXPECT_EQ(PlatformText("Cancel"), "Annuleren");
  EXPECT_EQ(FormatDateTime("mmmm", EncodeDate(2026, 3, 1)), "maart");
}

// A catalogue of two texts as msgfmt lays one out: header, tables, then the strings.
std::string TwoTextCatalogue() {
  const std::string Strings[4] = {"Cancel", "Yes", "Abbrechen", "Ja"};
  std::string Data;
  const auto Word = [&](uint32_t V) {
    for (int I = 0; I < 4; ++I) Data += static_cast<char>(V >> (8 * I));
  };
  Word(0x950412de), Word(0), Word(2), Word(28), Word(44), Word(0), Word(0);
  uint32_t At = 60;
  for (const std::string& S : Strings) {
    Word(static_cast<uint32_t>(S.size())), Word(At);
    At += static_cast<uint32_t>(S.size()) + 1;
  }
  for (const std::string& S : Strings) Data += S + '\0';
  return Data;
}

TEST(Catalogue, ReadsACompiledCatalogueAndRefusesOneThatPointsPastItsEnd) {
  const std::string Data = TwoTextCatalogue();
  const auto Texts = ReadMessageCatalogue(Data);
  ASSERT_EQ(Texts.size(), 2u);
  EXPECT_EQ(Texts.at("Cancel"), "Abbrechen");
  EXPECT_EQ(Texts.at("Yes"), "Ja");
  // Cut inside its strings, inside its tables, or no catalogue at all: nothing is read.
  for (const size_t Length : {Data.size() - 2, size_t{40}, size_t{12}})
    EXPECT_TRUE(ReadMessageCatalogue(std::string_view(Data).substr(0, Length)).empty()) << Length;
  std::string Count = Data;
  Count[8] = '\x7f', Count[11] = '\x7f';  // a count whose tables reach past the end
  EXPECT_TRUE(ReadMessageCatalogue(Count).empty());
  EXPECT_TRUE(ReadMessageCatalogue("not a catalogue, though long enough").empty());
}

}  // namespace
