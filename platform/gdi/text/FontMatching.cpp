// Face matching: the table of substitutions, fontconfig's choice of a file for a face name,
// style and pitch, and the families installed here.
#include "platform/gdi/text/FontEngineInternal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/system/Locale.h"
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
// text); Han characters are left to HanLanguage.
const char* ScriptLanguage(char32_t C) {
  struct TScript {
    char32_t First, Last;
    const char* Lang;
  };
  static constexpr TScript Scripts[] = {
      {0x0370, 0x03FF, "el"}, {0x0400, 0x04FF, "ru"}, {0x0590, 0x05FF, "he"}, {0x0600, 0x06FF, "ar"},
      {0x0750, 0x077F, "ar"}, {0x0E00, 0x0E7F, "th"}, {0x1100, 0x11FF, "ko"}, {0x3000, 0x30FF, "ja"},
      {0x3130, 0x318F, "ko"}, {0x31F0, 0x31FF, "ja"}, {0xAC00, 0xD7AF, "ko"}, {0xFB1D, 0xFB4F, "he"},
      {0xFB50, 0xFDFF, "ar"}, {0xFE70, 0xFEFF, "ar"}, {0xFF66, 0xFF9F, "ja"},
  };
  for (const TScript& S : Scripts)
    if (C >= S.First && C <= S.Last) return S.Lang;
  return nullptr;
}

bool IsHan(char32_t C) {
  return (C >= 0x3400 && C <= 0x4DBF) || (C >= 0x4E00 && C <= 0x9FFF) || (C >= 0xF900 && C <= 0xFAFF) ||
         (C >= 0x20000 && C <= 0x3FFFF);
}

bool IsHanCharSet(BYTE CharSet) {
  return CharSet == SHIFTJIS_CHARSET || CharSet == HANGUL_CHARSET || CharSet == JOHAB_CHARSET ||
         CharSet == GB2312_CHARSET || CharSet == CHINESEBIG5_CHARSET;
}

// The language of Han characters under a character set that is not one of the Han languages':
// the user's, where it is one of them, else Japanese, the first the platform links its faces to.
const char* HanLanguage() {
  const LANGID Id = GetUserDefaultLangID();
  switch (PRIMARYLANGID(Id)) {
    case 0x04:  // Chinese, by territory
      switch (SUBLANGID(Id)) {
        case 0x01:
          return "zh-tw";
        case 0x03:
          return "zh-hk";
        case 0x04:
          return "zh-sg";
        case 0x05:
          return "zh-mo";
        default:
          return "zh-cn";
      }
    case 0x12:
      return "ko";
    default:
      return "ja";
  }
}

// The language fontconfig orders the fonts for C by: the character set's, or the script's for a
// character set that names none; Han characters take only a Han language's character set.
const char* FallbackLanguage(char32_t C, BYTE CharSet) {
  if (IsHan(C)) return IsHanCharSet(CharSet) ? CharSetLanguage(CharSet) : HanLanguage();
  if (const char* Lang = CharSetLanguage(CharSet)) return Lang;
  return ScriptLanguage(C);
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
  ChargePaint(FallbackSortCost);
  if (FcFontSet* Set = FcFontSort(nullptr, P, FcFalse, nullptr, &R)) {
    ChargePaint(FallbackFontCost * Set->nfont);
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

// The weight and slant of a file's own face as the configuration lists it: a match reports the
// style asked for where fontconfig would make it up. Unchanged when the file is not listed.
void OwnStyle(const std::string& File, int Index, int& Weight, int& Slant) {
  for (const FcSetName Which : {FcSetSystem, FcSetApplication}) {
    const FcFontSet* Set = FcConfigGetFonts(nullptr, Which);
    if (!Set) continue;
    ChargePaint(FaceFontScanCost * Set->nfont);
    for (int I = 0; I < Set->nfont; ++I) {
      FcChar8* Path = nullptr;
      int At = 0;
      if (FcPatternGetString(Set->fonts[I], FC_FILE, 0, &Path) != FcResultMatch ||
          File != reinterpret_cast<const char*>(Path))
        continue;
      FcPatternGetInteger(Set->fonts[I], FC_INDEX, 0, &At);
      if (At != Index) continue;
      FcPatternGetInteger(Set->fonts[I], FC_WEIGHT, 0, &Weight);
      FcPatternGetInteger(Set->fonts[I], FC_SLANT, 0, &Slant);
      return;
    }
  }
}

}  // namespace

namespace FontInternals {

TEngine& Engine() {
  static TEngine* E = new TEngine;  // never destroyed: faces may outlive statics
  return *E;
}

std::shared_ptr<TFontFile> MapFileLocked(TEngine& E, const std::string& Path) {
  std::weak_ptr<TFontFile>& Known = E.Files[Path];
  if (auto File = Known.lock()) return File;
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return nullptr;
  struct stat Info {};
  void* At = MAP_FAILED;
  if (fstat(Fd, &Info) == 0 && Info.st_size > 0)
    At = mmap(nullptr, static_cast<std::size_t>(Info.st_size), PROT_READ, MAP_PRIVATE, Fd, 0);
  close(Fd);
  if (At == MAP_FAILED) return nullptr;
  auto File = std::make_shared<TFontFile>();
  File->Bytes = static_cast<const FT_Byte*>(At);
  File->Size = static_cast<std::size_t>(Info.st_size);
  Known = File;
  return File;
}

TFontFile::~TFontFile() {
  if (Bytes) munmap(const_cast<FT_Byte*>(Bytes), Size);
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
  if (const TFaceMatch* Known = E.Matches.Find(Key)) return *Known;

  TFaceMatch M;
  if (E.FcReady) {
    ChargePaint(FaceMatchCost);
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
      if (!M.File.empty()) OwnStyle(M.File, Index, Weight, Slant);
      M.Bold = Weight >= FC_WEIGHT_DEMIBOLD;
      M.Italic = Slant != FC_SLANT_ROMAN;
      // Any of the file's family names counts (fontconfig lists localised ones too).
      for (int I = 0; FcPatternGetString(Found, FC_FAMILY, I, &S) == FcResultMatch; ++I)
        if (AsciiLower(reinterpret_cast<char*>(S)) == AsciiLower(Family)) M.Substituted = true;
      FcPatternDestroy(Found);
    }
    FcPatternDestroy(P);
  }
  std::vector<TFaceMatch> Gone;
  E.Matches.Add(Key, M, MatchCacheSize, Gone);
  return M;
}

namespace {

// The fallback list of a family and style for text of Lang, sorted once and cached.
TFallbackFonts& FallbackListLocked(TEngine& E, const std::string& Family, bool Bold, bool Italic,
                                   const char* Lang) {
  const std::string Key =
      AsciiLower(Family) + (Bold ? "|b" : "|r") + (Italic ? "i|" : "n|") + (Lang ? Lang : "");
  if (auto* Known = E.Fallbacks.Find(Key)) return **Known;
  std::vector<std::unique_ptr<TFallbackFonts>> Gone;
  return *E.Fallbacks.Add(Key, SortFallbacks(Family, Bold, Italic, Lang), FallbackListCacheSize, Gone);
}

// The index in List of the first font that holds every one of Chars, -1 when none does; each
// font asked for a character is charged.
int FirstHoldingLocked(const TFallbackFonts& List, std::u32string_view Chars) {
  std::size_t Asked = 0;
  int Found = -1;
  for (std::size_t I = 0; I < List.Coverage.size() && Found < 0; ++I) {
    bool All = true;
    for (std::size_t C = 0; C < Chars.size() && All; ++C, ++Asked)
      All = FcCharSetHasChar(List.Coverage[I], Chars[C]);
    if (All) Found = static_cast<int>(I);
  }
  ChargePaint(FallbackLookupCost * static_cast<Int64>(Asked + 1));
  return Found;
}

// The characters asked for are bounded by the text drawn; a list forgets them past a few
// thousand rather than grow with a hostile text.
template <class TKey>
int& Remembered(std::unordered_map<TKey, int>& Known, const TKey& Key, bool& New) {
  if (Known.size() >= HighAdvanceCacheSize && !Known.contains(Key)) Known.clear();
  auto [At, Added] = Known.try_emplace(Key, -1);
  New = Added;
  return At->second;
}

}  // namespace

const TFaceMatch* FallbackMatchLocked(TEngine& E, char32_t C, const std::string& Family, bool Bold,
                                      bool Italic, BYTE CharSet) {
  return FallbackMatchLocked(E, std::u32string_view(&C, 1), Family, Bold, Italic, CharSet);
}

const TFaceMatch* FallbackMatchLocked(TEngine& E, std::u32string_view Chars, const std::string& Family,
                                      bool Bold, bool Italic, BYTE CharSet) {
  if (!E.FcReady || Chars.empty()) return nullptr;
  TFallbackFonts& List = FallbackListLocked(E, Family, Bold, Italic, FallbackLanguage(Chars[0], CharSet));
  bool New = false;
  int& Found = Chars.size() == 1 ? Remembered(List.ForChar, Chars[0], New)
                                 : Remembered(List.ForCluster, std::u32string(Chars), New);
  if (New) Found = FirstHoldingLocked(List, Chars);
  return Found < 0 ? nullptr : &List.Fonts[static_cast<std::size_t>(Found)];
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
