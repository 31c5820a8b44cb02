// Face matching: the table of substitutions, fontconfig's choice of a file for a face name,
// style and pitch, and the families installed here.
#include "platform/gdi/text/FontEngineInternal.h"

#include <fontconfig/fcfreetype.h>  // after FreeType's and fontconfig's own headers

#include <fstream>
#include <iterator>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/system/Strings.h"

using namespace FontInternals;

namespace {

// The one table of face substitutions: names the program asks for, families installed here.
struct TSubstitute {
  std::string_view Name;
  std::string_view Family;
};
constexpr TSubstitute Substitutes[] = {
    {"Arial", "Liberation Sans"},         {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"}, {"Microsoft Sans Serif", "Liberation Sans"},
    {"Segoe UI", "Liberation Sans"},      {"MS Shell Dlg", "Liberation Sans"},
    {"System", "Liberation Sans"},        {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},        {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},       {"Terminal", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},      {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},           {"MS Shell Dlg 2", "DejaVu Sans"},
};

// The language fontconfig is asked for with a character set: it orders the fonts that may
// stand in for a face, as the platform prefers the fonts of a text's character set.
const char* CharSetLanguage(BYTE CharSet) {
  switch (CharSet) {
    case SHIFTJIS_CHARSET:
      return "ja";
    case HANGUL_CHARSET:
    case JOHAB_CHARSET:
      return "ko";
    case GB2312_CHARSET:
      return "zh-cn";
    case CHINESEBIG5_CHARSET:
      return "zh-tw";
    case GREEK_CHARSET:
      return "el";
    case HEBREW_CHARSET:
      return "he";
    case ARABIC_CHARSET:
      return "ar";
    case RUSSIAN_CHARSET:
      return "ru";
    case THAI_CHARSET:
      return "th";
    case VIETNAMESE_CHARSET:
      return "vi";
    default:
      return nullptr;
  }
}

// The language of a character's script, for a text whose character set names none (UTF-16
// text): Han characters as Japanese, the first language the platform links its faces to.
const char* ScriptLanguage(char32_t C) {
  struct TScript {
    char32_t First, Last;
    const char* Lang;
  };
  static constexpr TScript Scripts[] = {
      {0x0370, 0x03FF, "el"}, {0x0400, 0x04FF, "ru"}, {0x0590, 0x05FF, "he"},   {0x0600, 0x06FF, "ar"},
      {0x0750, 0x077F, "ar"}, {0x0E00, 0x0E7F, "th"}, {0x1100, 0x11FF, "ko"},   {0x3000, 0x30FF, "ja"},
      {0x3130, 0x318F, "ko"}, {0x31F0, 0x31FF, "ja"}, {0x3400, 0x4DBF, "ja"},   {0x4E00, 0x9FFF, "ja"},
      {0xAC00, 0xD7AF, "ko"}, {0xF900, 0xFAFF, "ja"}, {0xFB1D, 0xFB4F, "he"},   {0xFB50, 0xFDFF, "ar"},
      {0xFE70, 0xFEFF, "ar"}, {0xFF66, 0xFF9F, "ja"}, {0x20000, 0x2FFFF, "ja"},
  };
  for (const TScript& S : Scripts)
    if (C >= S.First && C <= S.Last) return S.Lang;
  return nullptr;
}

// fontconfig's whole order of fonts for a family, style and language, each with its characters.
std::unique_ptr<TFallbackFonts> SortFallbacks(const std::string& Family, bool Bold, bool Italic,
                                              const char* Lang) {
  auto List = std::make_unique<TFallbackFonts>();
  FcPattern* P = FcPatternCreate();
  FcPatternAddString(P, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  if (Lang) FcPatternAddString(P, FC_LANG, reinterpret_cast<const FcChar8*>(Lang));
  FcPatternAddInteger(P, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(P, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(P, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, P, FcMatchPattern);
  FcDefaultSubstitute(P);
  FcResult R = FcResultNoMatch;
  if (FcFontSet* Set = FcFontSort(nullptr, P, FcFalse, nullptr, &R)) {
    for (int I = 0; I < Set->nfont; ++I) {
      FcPattern* Font = Set->fonts[I];
      FcChar8* File = nullptr;
      FcCharSet* Chars = nullptr;
      FcBool Outline = FcFalse;
      if (FcPatternGetString(Font, FC_FILE, 0, &File) != FcResultMatch ||
          FcPatternGetCharSet(Font, FC_CHARSET, 0, &Chars) != FcResultMatch ||
          (FcPatternGetBool(Font, FC_OUTLINE, 0, &Outline) == FcResultMatch && !Outline))
        continue;
      TFaceMatch M;
      M.File = reinterpret_cast<const char*>(File);
      int Index = 0, Weight = FC_WEIGHT_REGULAR, Slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(Font, FC_INDEX, 0, &Index);
      FcPatternGetInteger(Font, FC_WEIGHT, 0, &Weight);
      FcPatternGetInteger(Font, FC_SLANT, 0, &Slant);
      FcChar8* Name = nullptr;
      if (FcPatternGetString(Font, FC_FAMILY, 0, &Name) == FcResultMatch)
        M.Family = reinterpret_cast<char*>(Name);
      M.Index = Index;
      M.Bold = Weight >= FC_WEIGHT_DEMIBOLD;
      M.Italic = Slant != FC_SLANT_ROMAN;
      List->Fonts.push_back(std::move(M));
      List->Coverage.push_back(FcCharSetCopy(Chars));
    }
    FcFontSetDestroy(Set);
  }
  FcPatternDestroy(P);
  return List;
}

}  // namespace

namespace FontInternals {

TEngine& Engine() {
  static TEngine* E = new TEngine;  // never destroyed: faces may outlive statics
  return *E;
}

std::shared_ptr<TFontFile> LoadFileLocked(TEngine& E, const std::string& Path) {
  auto It = E.Files.find(Path);
  if (It != E.Files.end()) return It->second;
  std::ifstream In(Path, std::ios::binary);
  if (!In) return nullptr;
  auto File = std::make_shared<TFontFile>();
  File->Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  if (File->Bytes.empty()) return nullptr;
  E.Files.emplace(Path, File);
  return File;
}

TFaceMatch MatchLocked(TEngine& E, std::string_view FaceName, bool Bold, bool Italic, BYTE PitchAndFamily) {
  std::string Family(SubstituteFaceName(FaceName));
  if (Family.empty()) Family = std::string(FaceName);
  if (Family.empty()) {
    const BYTE Fam = PitchAndFamily & 0xF0;
    if ((PitchAndFamily & 0x03) == FIXED_PITCH || Fam == FF_MODERN)
      Family = "monospace";
    else if (Fam == FF_ROMAN)
      Family = "serif";
    else
      Family = "sans-serif";
  }
  const std::string Key = AsciiLower(Family) + (Bold ? "|b" : "|r") + (Italic ? "i" : "n");
  auto It = E.Matches.find(Key);
  if (It != E.Matches.end()) return It->second;

  TFaceMatch M;
  if (E.FcReady) {
    FcPattern* P = FcPatternCreate();
    FcPatternAddString(P, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
    FcPatternAddInteger(P, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(P, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(P, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, P, FcMatchPattern);
    FcDefaultSubstitute(P);
    FcResult R = FcResultNoMatch;
    FcPattern* Found = FcFontMatch(nullptr, P, &R);
    if (Found) {
      FcChar8* S = nullptr;
      if (FcPatternGetString(Found, FC_FILE, 0, &S) == FcResultMatch) M.File = reinterpret_cast<char*>(S);
      int Index = 0, Weight = FC_WEIGHT_REGULAR, Slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(Found, FC_INDEX, 0, &Index);
      FcPatternGetInteger(Found, FC_WEIGHT, 0, &Weight);
      FcPatternGetInteger(Found, FC_SLANT, 0, &Slant);
      if (FcPatternGetString(Found, FC_FAMILY, 0, &S) == FcResultMatch) M.Family = reinterpret_cast<char*>(S);
      M.Index = Index;
      // The match reports the style asked for when fontconfig would synthesize it; the file's
      // own style decides whether we synthesize.
      if (!M.File.empty()) {
        int Count = 0;
        FcPattern* Own =
            FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(M.File.c_str()), Index, nullptr, &Count);
        if (Own) {
          FcPatternGetInteger(Own, FC_WEIGHT, 0, &Weight);
          FcPatternGetInteger(Own, FC_SLANT, 0, &Slant);
          FcPatternDestroy(Own);
        }
      }
      M.Bold = Weight >= FC_WEIGHT_DEMIBOLD;
      M.Italic = Slant != FC_SLANT_ROMAN;
      // Any of the file's family names counts (fontconfig lists localised ones too).
      for (int I = 0; FcPatternGetString(Found, FC_FAMILY, I, &S) == FcResultMatch; ++I)
        if (AsciiLower(reinterpret_cast<char*>(S)) == AsciiLower(Family)) M.Substituted = true;
      FcPatternDestroy(Found);
    }
    FcPatternDestroy(P);
  }
  E.Matches.emplace(Key, M);
  return M;
}

const TFaceMatch* FallbackMatchLocked(TEngine& E, char32_t C, const std::string& Family, bool Bold,
                                      bool Italic, BYTE CharSet) {
  if (!E.FcReady) return nullptr;
  const char* Lang = CharSetLanguage(CharSet);
  if (!Lang) Lang = ScriptLanguage(C);
  const std::string Key =
      AsciiLower(Family) + (Bold ? "|b" : "|r") + (Italic ? "i|" : "n|") + (Lang ? Lang : "");
  std::unique_ptr<TFallbackFonts>& List = E.Fallbacks[Key];
  if (!List) {
    List = SortFallbacks(Family, Bold, Italic, Lang);
    // A font of the list costs about what painting a thousand pixels does: fontconfig ranks it
    // and its characters are kept.
    ChargePaint(Int64{1024} * static_cast<Int64>(List->Fonts.size() + 1));
  }
  auto [At, New] = List->ForChar.try_emplace(C, -1);
  if (New) {
    for (std::size_t I = 0; I < List->Coverage.size(); ++I)
      if (FcCharSetHasChar(List->Coverage[I], C)) {
        At->second = static_cast<int>(I);
        break;
      }
    // The characters asked for are bounded by the text drawn; the list forgets them past a
    // plane's worth rather than grow with a hostile text.
    if (List->ForChar.size() > 0x10000) {
      const int Found = At->second;
      List->ForChar.clear();
      At = List->ForChar.emplace(C, Found).first;
    }
  }
  return At->second < 0 ? nullptr : &List->Fonts[static_cast<std::size_t>(At->second)];
}

}  // namespace FontInternals

std::vector<std::string> InstalledFontFamilies() {
  std::vector<std::string> Names;
  if (!Engine().FcReady) return Names;
  FcPattern* Pattern = FcPatternCreate();
  FcObjectSet* Objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
  if (FcFontSet* Set = FcFontList(nullptr, Pattern, Objects)) {
    for (int I = 0; I < Set->nfont; ++I) {
      FcChar8* Family = nullptr;
      if (FcPatternGetString(Set->fonts[I], FC_FAMILY, 0, &Family) == FcResultMatch && Family != nullptr)
        Names.emplace_back(reinterpret_cast<const char*>(Family));
    }
    FcFontSetDestroy(Set);
  }
  FcObjectSetDestroy(Objects);
  FcPatternDestroy(Pattern);
  return Names;
}

// ---------------------------------------------------------------------------------------------
// Face resolution

std::string_view SubstituteFaceName(std::string_view FaceName) {
  const std::string Lower = AsciiLower(FaceName);
  for (const TSubstitute& S : Substitutes)
    if (AsciiLower(S.Name) == Lower) return S.Family;
  return {};
}

TFaceMatch MatchFontFace(std::string_view FaceName, bool Bold, bool Italic, BYTE PitchAndFamily) {
  TEngine& E = Engine();
  std::lock_guard<std::mutex> Guard(E.Lock);
  return MatchLocked(E, FaceName, Bold, Italic, PitchAndFamily);
}
