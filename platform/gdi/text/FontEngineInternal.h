#pragma once
// What the font engine's files share: FreeType and fontconfig behind one lock, the caches of
// matches, files and realised faces, the data a TFontFace wraps, and FreeType's 26.6 rounding.
// Not for use outside the engine.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include FT_GLYPH_H

#include <cmath>
#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/text/FontEngine.h"

namespace FontInternals {

constexpr DWORD GdiError = 0xFFFFFFFFu;
// Larger requests are served at this em height: a glyph image stays within a few megabytes.
constexpr Integer MaxEmHeight = 4096;
constexpr std::size_t FaceCacheSize = 64;
// Advances kept per face for characters past the first 256, before they are forgotten.
constexpr std::size_t HighAdvanceCacheSize = 4096;

inline std::string AsciiLower(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return R;
}

inline Integer RoundHalfUp(double V) {
  return static_cast<Integer>(std::floor(V + 0.5));
}
inline Integer Floor64(FT_Pos V) {
  return static_cast<Integer>(V >> 6);
}  // arithmetic shift floors
inline Integer Ceil64(FT_Pos V) {
  return static_cast<Integer>((V + 63) >> 6);
}

// Bytes of one font file, shared by every size made from it.
struct TFontFile {
  std::vector<FT_Byte> Bytes;
};

// One image in the glyph cache, found through its face.
struct TCachedGlyph {
  TFontFace* Face;
  char32_t Char;
  std::shared_ptr<const TGlyphImage> Image;
  std::size_t Bytes;  // what it counts against GlyphCacheLimit
  // The use that placed it at the front of the cache, and its last use (numbers of TEngine's
  // GlyphUses): an image used since it was placed is kept once more when its turn to go comes.
  Int64 Placed = 0;
  Int64 Used = 0;
};

// Fonts for the characters a face lacks, in fontconfig's order for one family, style and
// language, with the characters each holds.
struct TFallbackFonts {
  std::vector<TFaceMatch> Fonts;
  std::vector<FcCharSet*> Coverage;           // owned, one a font
  std::unordered_map<char32_t, int> ForChar;  // index into Fonts; -1: no font has it
  TFallbackFonts() = default;
  TFallbackFonts(const TFallbackFonts&) = delete;
  TFallbackFonts& operator=(const TFallbackFonts&) = delete;
  ~TFallbackFonts() {
    for (FcCharSet* C : Coverage) FcCharSetDestroy(C);
  }
};

struct TEngine;
// The one engine; its lock guards everything in it and every FreeType call.
TEngine& Engine();

struct TEngine {
  std::mutex Lock;
  FT_Library Library = nullptr;
  bool FcReady = false;
  std::unordered_map<std::string, TFaceMatch> Matches;
  std::unordered_map<std::string, std::shared_ptr<TFontFile>> Files;
  std::unordered_map<std::string, std::unique_ptr<TFallbackFonts>> Fallbacks;
  // Glyph images of every face, most recently placed first; those used since are given a
  // second turn before they go, so that a use costs no move. Declared before the faces: a face
  // leaving takes its images out of it.
  std::list<TCachedGlyph> Glyphs;
  std::size_t GlyphBytes = 0;
  Int64 GlyphUses = 0;  // text runs and single glyph calls, numbering them
  // Realised faces, most recently used first.
  std::list<std::pair<std::string, std::shared_ptr<TFontFace>>> Faces;
  std::unordered_map<std::string, decltype(Faces)::iterator> FaceIndex;

  TEngine() {
    if (FT_Init_FreeType(&Library) != 0) Library = nullptr;
    FcReady = FcInit() == FcTrue;
    // Frees fontconfig's configuration at exit; its parser leaves blocks only this releases.
    // The fallback lists hold characters of its cache, which must be given back first.
    if (FcReady)
      std::atexit([] {
        Engine().Fallbacks.clear();
        FcFini();
      });
  }
};

// The bytes of a font file, read once; nullptr when it cannot be read. The lock is held.
std::shared_ptr<TFontFile> LoadFileLocked(TEngine& E, const std::string& Path);
// The file and face fontconfig picks for a face name, style and pitch, cached. The lock is held.
TFaceMatch MatchLocked(TEngine& E, std::string_view FaceName, bool Bold, bool Italic, BYTE PitchAndFamily);
// The font that holds C for a face of Family and style whose logical font asks for CharSet: the
// first in fontconfig's order for the family, style and the character set's language that has
// it; null when none has it. Cached; the lock is held.
const TFaceMatch* FallbackMatchLocked(TEngine& E, char32_t C, const std::string& Family, bool Bold,
                                      bool Italic, BYTE CharSet);

}  // namespace FontInternals

// What the shaping of text needs of a face, under the engine lock.
class TTextShaper {
 public:
  static hb_font_t* FontOf(TFontFace& Face);
  static TFontFace* FaceOf(TFontFace& Face, char32_t C);
};

class TFontFaceFactory {
 public:
  static std::shared_ptr<TFontFace> Create(const LOGFONTW& Font);
  // The face of Font made from the file of Match (a fallback face); the lock is held.
  static std::shared_ptr<TFontFace> Create(const LOGFONTW& Font, const TFaceMatch& Match);
};

struct TFontFaceData {
  LOGFONTW Request;  // the logical font the face was made for
  std::shared_ptr<FontInternals::TFontFile> File;
  FT_Face Face = nullptr;
  FT_Int32 LoadFlags = FT_LOAD_DEFAULT;
  bool SymbolMap = false;  // a symbol font: 0x20..0xFF reach its 0xF020..0xF0FF range
  bool SynthBold = false;
  bool SynthItalic = false;
  FT_Pos BoldStrength = 0;  // 26.6
  Integer BoldExtra = 0;    // pixels added to every advance by synthetic emboldening
  bool Rotated = false;
  FT_Matrix Rotation{0x10000, 0, 0, 0x10000};

  FT_UInt GlyphIndex(char32_t C) const {
    if (C & GlyphKeyBit) return C & ~GlyphKeyBit;
    if (SymbolMap && C >= 0x20 && C <= 0xFF) C += 0xF000;
    return FT_Get_Char_Index(Face, static_cast<FT_ULong>(C));
  }
  // Loads a glyph (hinted unless told) and applies the synthetic styles; false on failure.
  bool Load(FT_UInt Index, bool Hinted = true) const {
    FT_Int32 Flags = LoadFlags;
    if (!Hinted) Flags |= FT_LOAD_NO_HINTING;
    if (FT_Load_Glyph(Face, Index, Flags) != 0) return false;
    FT_GlyphSlot Slot = Face->glyph;
    if (Slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (SynthBold) FT_Outline_EmboldenXY(&Slot->outline, BoldStrength, 0);
      if (SynthItalic) {
        const FT_Matrix Shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Outline_Transform(&Slot->outline, &Shear);
      }
    }
    return true;
  }
  Integer LoadedAdvance() const {
    return static_cast<Integer>((Face->glyph->advance.x + 32) >> 6) + BoldExtra;
  }
};
