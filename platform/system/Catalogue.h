#pragma once
// The platform's own words (its dialogs' buttons and titles, its error texts, its captions) in
// the system's language, as the system words them: gettext catalogues of the domain
// "tilvarok-platform", found in locale/<language>/LC_MESSAGES beside the program and chosen by
// the LC_MESSAGES locale (LC_ALL, LC_MESSAGES, LANG; see UserLocale). The English text is the
// key and the answer wherever no catalogue or no translation is found.
#include <string>

std::string PlatformText(const char* English);
inline std::string PlatformText(const std::string& English) {
  return PlatformText(English.c_str());
}
