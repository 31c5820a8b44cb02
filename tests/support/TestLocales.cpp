// Linked into every test program: the tests run in English, the platform's fixed data, whatever
// language the shell that started them names, and find the locales the build made for the tests
// that switch language (tests/support/TestLocales.h). A LOCPATH set outside stays.
#include <cstdlib>
#include <string>

namespace {

const bool EnglishChosen = [] {
  for (const char* Variable : {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LC_NUMERIC", "LANGUAGE"})
    unsetenv(Variable);
  setenv("LANG", "C.UTF-8", 1);
  // The build's folder first, then the system's locales: a search path leaves out the system's
  // archive, which the system's own folder does not.
  const std::string Path = std::string(TILVAROK_TEST_LOCALES) + ":/usr/lib/locale";
  return setenv("LOCPATH", Path.c_str(), 0) == 0;
}();

}  // namespace

// glibc's newlocale keeps the search path LOCPATH names in a block it never frees; the tests'
// own path is the only one set.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:argz_add_sep\n";
}
