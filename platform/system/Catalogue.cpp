#include "platform/system/Catalogue.h"

#include <libintl.h>

#include <mutex>

#include "platform/system/Environment.h"
#include "platform/system/Locale.h"

namespace {

constexpr const char* Domain = "tilvarok-platform";

// Bound once, beside the program (the build tree holds the test programs beside it too), and
// answered in UTF-8 whatever the locale's own character set.
void BindCatalogues() {
  static std::once_flag Bound;
  std::call_once(Bound, [] {
    bindtextdomain(Domain, (GetProgramDir() + "locale").c_str());
    bind_textdomain_codeset(Domain, "UTF-8");
  });
}

}  // namespace

std::string PlatformText(const char* English) {
  // The program runs in the C locale; only this lookup sees the user's, on this thread.
  const locale_t Messages = UserLocale(LC_MESSAGES);
  if (Messages == nullptr || *English == '\0') return English;
  BindCatalogues();
  const locale_t Previous = uselocale(Messages);
  std::string Text = dgettext(Domain, English);
  uselocale(Previous);
  return Text;
}
