#pragma once
// The platform's own words (its dialogs' buttons and titles, its error texts, its captions):
// gettext catalogues of the domain "tilvarok-platform", found in locale/<language>/LC_MESSAGES
// beside the program. A program that speaks a language of its own names it
// (SetPlatformLanguage), and the platform speaks it too, whatever the system's locale says; until
// then the catalogue is chosen by the LC_MESSAGES locale (LC_ALL, LC_MESSAGES, LANG; see
// UserLocale). The English text is the key and the answer wherever no catalogue or no
// translation is found.
#include <map>
#include <optional>
#include <string>
#include <string_view>

std::string PlatformText(const char* English);
inline std::string PlatformText(const std::string& English) {
  return PlatformText(English.c_str());
}

// The language the platform speaks from now on, as a code ("de", "nl", "en"; "de_DE" reads as
// "de"). English for "en", for a language no catalogue holds and for a code that is no plain
// name. Empty: the system's language again.
void SetPlatformLanguage(const std::string& Language);

// English in Context ("month": "May") in the language the program named: none where it named
// none (the system's locale data then answers), empty where its catalogue has no translation
// (the caller's English data then answers).
std::optional<std::string> NamedLanguageText(const char* Context, const char* English);

// The translations of a compiled catalogue (.mo) held in Data, English text to translation; none
// for data that is no catalogue or whose tables point past its end.
std::map<std::string, std::string, std::less<>> ReadMessageCatalogue(std::string_view Data);
