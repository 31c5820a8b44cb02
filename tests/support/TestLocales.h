#pragma once
// A test in the language of a locale that LANG names, for the test's time. The locales are the
// ones the build made for the tests (cmake/Catalogues.cmake), else the system's; the other locale
// variables are unset in every test program (TestLocales.cpp).
#include <clocale>
#include <string>

#include "tests/platform/system/LocaleTestSupport.h"
#include "tests/support/MissingParts.h"

class TTestLocale : public TScopedLocale {
 public:
  explicit TTestLocale(const char* Name) : TScopedLocale(nullptr, nullptr, Name), FName(Name) {
    if (locale_t L = newlocale(LC_ALL_MASK, Name, static_cast<locale_t>(nullptr))) {
      FAvailable = true;
      freelocale(L);
    }
  }

  bool Available() const { return FAvailable; }
  const std::string& Name() const { return FName; }

 private:
  std::string FName;
  bool FAvailable = false;
};

// Ends the test as MISSING_PART does where the machine has not got the locale and the build could
// not make it.
#define SKIP_WITHOUT_LOCALE(Locale) \
  if (!(Locale).Available())        \
  MISSING_PART(                     \
      PartAndPackage("the " + (Locale).Name() + " locale, made by the build with localedef", "locales"))
