// The fonts scripts/setup installs for the text tests (cmake/TestFonts.cmake). A test that draws
// with a face checks first that fontconfig gives that face under the tests' configuration: where
// the package is missing another face stands in, and the test's pixels would fail without naming
// the font. Missing, the font fails the test under CI and skips it elsewhere (MissingParts.h).
#pragma once

#include <fontconfig/fontconfig.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "tests/support/MissingParts.h"

// The Debian package a family of the tests' fonts comes from; empty for a family it does not know.
inline std::string_view PackageOfFont(std::string_view Family) {
  static constexpr std::pair<std::string_view, std::string_view> Packages[] = {
      {"Liberation Sans", "fonts-liberation"},
      {"Liberation Serif", "fonts-liberation"},
      {"Liberation Mono", "fonts-liberation"},
      {"DejaVu Sans", "fonts-dejavu-core"},
      {"DejaVu Serif", "fonts-dejavu-core"},
      {"DejaVu Sans Mono", "fonts-dejavu-core"},
      {"DejaVu Sans Light", "fonts-dejavu-extra"},
      {"IPAGothic", "fonts-ipafont-gothic"},
      {"WenQuanYi Zen Hei", "fonts-wqy-zenhei"},
      {"UnDotum", "fonts-unfonts-core"},
      {"Loma", "fonts-tlwg-loma-ttf"},
      {"Garuda", "fonts-tlwg-garuda-ttf"},
      {"Kinnari", "fonts-tlwg-kinnari-ttf"},
      {"Lohit Devanagari", "fonts-lohit-deva"},
      {"Lohit Tamil", "fonts-lohit-taml"},
      {"Lohit Bengali", "fonts-lohit-beng-bengali"},
      {"Khmer OS", "fonts-khmeros"},
      {"Ezra SIL", "fonts-sil-ezra"},
      {"Symbola", "fonts-symbola"},
      {"OpenSymbol", "fonts-opensymbol"},
  };
  for (const auto& [Name, Package] : Packages)
    if (Name == Family) return Package;
  return {};
}

// Whether fontconfig, asked for Family, gives a face of that family (any of the names it goes by).
inline bool FontconfigGives(const std::string& Family) {
  FcPattern* Pattern = FcPatternCreate();
  FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
  FcDefaultSubstitute(Pattern);
  FcResult Result = FcResultNoMatch;
  FcPattern* Match = FcFontMatch(nullptr, Pattern, &Result);
  bool Gives = false;
  FcChar8* Name = nullptr;
  for (int I = 0; Match && !Gives && FcPatternGetString(Match, FC_FAMILY, I, &Name) == FcResultMatch; ++I)
    Gives = FcStrCmpIgnoreCase(Name, reinterpret_cast<const FcChar8*>(Family.c_str())) == 0;
  if (Match) FcPatternDestroy(Match);
  FcPatternDestroy(Pattern);
  return Gives;
}

// Each of Families fontconfig does not give, named as "the font <family>" with its package and
// parted by commas; empty when all are there.
inline std::string MissingFonts(std::initializer_list<std::string_view> Families) {
  std::string Missing;
  for (std::string_view Family : Families)
    if (!FontconfigGives(std::string(Family)))
      Missing += (Missing.empty() ? "" : ", ") +
                 PartAndPackage("the font " + std::string(Family), PackageOfFont(Family));
  return Missing;
}

// Ends the test as MISSING_PART does unless fontconfig gives every family named.
#define REQUIRE_FONTS(...)                                                                   \
  if (const std::string MissingFonts_ = MissingFonts({__VA_ARGS__}); !MissingFonts_.empty()) \
  MISSING_PART(MissingFonts_)
