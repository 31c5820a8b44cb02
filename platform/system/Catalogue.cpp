#include "platform/system/Catalogue.h"

#include <libintl.h>

#include <cstdint>
#include <fstream>
#include <mutex>

#include "platform/system/Environment.h"
#include "platform/system/Locale.h"

namespace {

constexpr const char* Domain = "tilvarok-platform";
// Far above the platform's own catalogues; a larger file is no catalogue of ours.
constexpr std::streamsize MaxCatalogueSize = 4 << 20;

std::string CataloguesDir() {
  return GetProgramDir() + "locale";
}

// Bound once, beside the program (the build tree holds the test programs beside it too), and
// answered in UTF-8 whatever the locale's own character set.
void BindCatalogues() {
  static std::once_flag Bound;
  std::call_once(Bound, [] {
    bindtextdomain(Domain, CataloguesDir().c_str());
    bind_textdomain_codeset(Domain, "UTF-8");
  });
}

using TCatalogue = std::map<std::string, std::string, std::less<>>;

// The program's language and its catalogue, read from the file itself: the system need not have
// a locale of that language installed for the platform to speak it.
struct TChosenLanguage {
  std::mutex Lock;
  bool Chosen = false;
  TCatalogue Texts;
};

TChosenLanguage& Chosen() {
  static TChosenLanguage Language;
  return Language;
}

std::string ReadSmallFile(const std::string& FileName) {
  std::ifstream File(FileName, std::ios::binary);
  std::string Data;
  if (!File) return Data;
  Data.resize(MaxCatalogueSize + 1);
  File.read(Data.data(), static_cast<std::streamsize>(Data.size()));
  Data.resize(static_cast<size_t>(File.gcount()));
  if (Data.size() > static_cast<size_t>(MaxCatalogueSize)) Data.clear();
  return Data;
}

// A language code that names a folder of ours: letters only ("de" of "de_DE.UTF-8").
std::string PlainCode(const std::string& Language) {
  const std::string Code = Language.substr(0, Language.find_first_of("_.@"));
  for (const char C : Code)
    if (!(C >= 'a' && C <= 'z') && !(C >= 'A' && C <= 'Z')) return {};
  return Code;
}

}  // namespace

TCatalogue ReadMessageCatalogue(std::string_view Data) {
  TCatalogue Texts;
  if (Data.size() < 20) return Texts;
  const auto Byte = [&](size_t At) { return static_cast<uint32_t>(static_cast<unsigned char>(Data[At])); };
  const uint32_t Magic = Byte(0) | Byte(1) << 8 | Byte(2) << 16 | Byte(3) << 24;
  if (Magic != 0x950412deu && Magic != 0xde120495u) return Texts;
  const bool Little = Magic == 0x950412deu;
  const auto Word = [&](size_t At) -> uint32_t {
    return Little ? Byte(At) | Byte(At + 1) << 8 | Byte(At + 2) << 16 | Byte(At + 3) << 24
                  : Byte(At) << 24 | Byte(At + 1) << 16 | Byte(At + 2) << 8 | Byte(At + 3);
  };
  const uint64_t Count = Word(8), Originals = Word(12), Translations = Word(16);
  if (Originals + Count * 8 > Data.size() || Translations + Count * 8 > Data.size()) return Texts;
  // One string of the tables: its length and offset, the string within the data.
  const auto Text = [&](uint64_t Entry, std::string_view& Out) {
    const uint64_t Length = Word(Entry), Offset = Word(Entry + 4);
    if (Offset + Length > Data.size()) return false;
    Out = Data.substr(Offset, Length);
    return true;
  };
  for (uint64_t I = 0; I < Count; ++I) {
    std::string_view English, Translated;
    if (!Text(Originals + I * 8, English) || !Text(Translations + I * 8, Translated)) return {};
    // The header has the empty key; plural forms hold a second key after a NUL, which the
    // platform's words never use.
    if (English.empty() || English.find('\0') != std::string_view::npos) continue;
    Texts.emplace(English, Translated.substr(0, Translated.find('\0')));
  }
  return Texts;
}

void SetPlatformLanguage(const std::string& Language) {
  const std::string Code = PlainCode(Language);
  TCatalogue Texts;
  if (!Code.empty() && Code != "en")
    Texts =
        ReadMessageCatalogue(ReadSmallFile(CataloguesDir() + "/" + Code + "/LC_MESSAGES/" + Domain + ".mo"));
  TChosenLanguage& C = Chosen();
  std::lock_guard<std::mutex> Guard(C.Lock);
  C.Chosen = !Language.empty();
  C.Texts = std::move(Texts);
}

std::optional<std::string> NamedLanguageText(const char* Context, const char* English) {
  TChosenLanguage& C = Chosen();
  std::lock_guard<std::mutex> Guard(C.Lock);
  if (!C.Chosen) return std::nullopt;
  // A text with a context is keyed as gettext keys it: the context, EOT, the text.
  const auto Found = C.Texts.find(std::string(Context) + '\x04' + English);
  return Found != C.Texts.end() ? Found->second : std::string();
}

std::string PlatformText(const char* English) {
  if (*English == '\0') return English;
  {
    TChosenLanguage& C = Chosen();
    std::lock_guard<std::mutex> Guard(C.Lock);
    if (C.Chosen) {
      const auto Found = C.Texts.find(std::string_view(English));
      return Found != C.Texts.end() && !Found->second.empty() ? Found->second : English;
    }
  }
  // The program runs in the C locale; only this lookup sees the user's, on this thread.
  const locale_t Messages = UserLocale(LC_MESSAGES);
  if (Messages == nullptr) return English;
  BindCatalogues();
  const locale_t Previous = uselocale(Messages);
  std::string Text = dgettext(Domain, English);
  uselocale(Previous);
  return Text;
}
