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

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/FontEngine.h"
#include "platform/gdi/text/HintingCost.h"

namespace FontInternals {

constexpr DWORD GdiError = 0xFFFFFFFFu;
// Larger requests are served at this em height: a glyph image stays within a few megabytes.
constexpr Integer MaxEmHeight = 4096;
// The caches' bounds, least recently used first to go: realised faces (each with the fallback
// faces it made), face names matched, and fallback lists (fontconfig's order of every font).
constexpr std::size_t FaceCacheSize = 64;
constexpr std::size_t MatchCacheSize = 256;
constexpr std::size_t FallbackListCacheSize = 64;
// Advances kept per face for characters past the first 256, and for the glyphs shaping asks of
// it, the least recently used forgotten first; as many characters are kept a fallback list, with
// the font that has each.
constexpr std::size_t HighAdvanceCacheSize = 4096;

// What the engine's calls into fontconfig and FreeType cost, in units of drawing work (about a
// pixel painted), measured as the calls ran on the tests' fonts: fontconfig's match of a name
// ranks every font, its sort ranks them and lists them, a face opened reads its tables and sets
// its size, and a character looked up in a fallback list asks each of its fonts in turn.
constexpr Int64 FaceMatchCost = 512 * 1024;
constexpr Int64 FaceFontScanCost = 256;  // a font of the configuration looked at for a file's style
constexpr Int64 FaceOpenCost = 256 * 1024;
constexpr Int64 FallbackSortCost = 512 * 1024;
constexpr Int64 FallbackFontCost = 4096;  // a font of the sorted list, kept with its characters
constexpr Int64 FallbackLookupCost = 64;  // a font of the list asked for one character
// A glyph loaded by FreeType: its outline read, scaled and hinted. Whoever asks (a width, an
// image, an outline, the shaper's widths and boxes), the load is charged before it is made: the
// test fonts took 1.3 to 4.5 microseconds a load on a busy machine, whatever the size. A face whose
// own hinting runs longer is charged for it besides (TFontFaceData::LoadCost).
constexpr Int64 GlyphOutlineLoadCost = 8192;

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

// A font file mapped into memory, shared by the faces made from it while one of them lives: only
// the pages of the tables and glyphs read are resident, and they go with the file's last face.
struct TFontFile {
  const FT_Byte* Bytes = nullptr;
  std::size_t Size = 0;
  TFontFile() = default;
  TFontFile(const TFontFile&) = delete;
  TFontFile& operator=(const TFontFile&) = delete;
  ~TFontFile();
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
  std::vector<FcCharSet*> Coverage;                    // owned, one a font
  std::unordered_map<char32_t, int> ForChar;           // index into Fonts; -1: no font has it
  std::unordered_map<std::u32string, int> ForCluster;  // the same for several characters
  TFallbackFonts() = default;
  TFallbackFonts(const TFallbackFonts&) = delete;
  TFallbackFonts& operator=(const TFallbackFonts&) = delete;
  ~TFallbackFonts() {
    for (FcCharSet* C : Coverage) FcCharSetDestroy(C);
  }
};

// The load running on this thread (TFontLoadScope), 0 outside one.
Int64 CurrentFontLoad();

// Values by key, most recently used first, the least recently used going past a limit.
template <class TKey, class TValue>
class TRecentMap {
 public:
  // The value of Key, now the most recently used; null when there is none.
  const TValue* Find(TKey Key) {
    const auto It = FIndex.find(Key);
    if (It == FIndex.end()) return nullptr;
    FList.splice(FList.begin(), FList, It->second);
    return &It->second->second;
  }
  // Adds the value of a key it does not hold.
  void Add(TKey Key, TValue Value, std::size_t Limit) {
    FList.emplace_front(Key, Value);
    FIndex[Key] = FList.begin();
    if (FList.size() <= Limit) return;
    FIndex.erase(FList.back().first);
    FList.pop_back();
  }
  std::size_t Size() const { return FList.size(); }

 private:
  std::list<std::pair<TKey, TValue>> FList;
  std::unordered_map<TKey, typename std::list<std::pair<TKey, TValue>>::iterator> FIndex;
};

// Entries by key, most recently used first, each marked with the load that made it.
template <class TValue>
class TRecentCache {
 public:
  struct TEntry {
    std::string Key;
    TValue Value;
    Int64 Load;
  };
  // The entry of Key, now the most recently used; null when there is none.
  TValue* Find(const std::string& Key) {
    const auto It = FIndex.find(Key);
    if (It == FIndex.end()) return nullptr;
    FList.splice(FList.begin(), FList, It->second);
    return &It->second->Value;
  }
  // Adds the entry of a key it does not hold; the least recently used past Limit go into Gone.
  TValue& Add(const std::string& Key, TValue Value, std::size_t Limit, std::vector<TValue>& Gone) {
    FList.push_front(TEntry{Key, std::move(Value), CurrentFontLoad()});
    FIndex[Key] = FList.begin();
    while (FList.size() > Limit) {
      FIndex.erase(FList.back().Key);
      Gone.push_back(std::move(FList.back().Value));
      FList.pop_back();
    }
    return FList.front().Value;
  }
  // Moves the entries a load made into Gone.
  void TakeOutLoad(Int64 Load, std::vector<TValue>& Gone) {
    for (auto It = FList.begin(); It != FList.end();) {
      if (It->Load != Load) {
        ++It;
        continue;
      }
      FIndex.erase(It->Key);
      Gone.push_back(std::move(It->Value));
      It = FList.erase(It);
    }
  }
  std::size_t Size() const { return FList.size(); }
  void Clear() {
    FIndex.clear();
    FList.clear();
  }

 private:
  std::list<TEntry> FList;
  std::unordered_map<std::string, typename std::list<TEntry>::iterator> FIndex;
};

struct TEngine;
// The one engine; its lock guards everything in it and every FreeType call.
TEngine& Engine();

struct TEngine {
  std::mutex Lock;
  FT_Library Library = nullptr;
  bool FcReady = false;
  TRecentCache<TFaceMatch> Matches;
  TRecentCache<std::unique_ptr<TFallbackFonts>> Fallbacks;
  // The Graphite faces that hold a font of the shaper, most recently shaped first
  // (ShapingFont.cpp). Declared before the faces: a face leaving takes itself out of it.
  std::vector<TFontFace*> GraphiteFaces;
  // Glyph images of every face, most recently placed first; those used since are given a
  // second turn before they go, so that a use costs no move. Declared before the faces: a face
  // leaving takes its images out of it.
  std::list<TCachedGlyph> Glyphs;
  std::size_t GlyphBytes = 0;
  Int64 GlyphUses = 0;  // text runs and single glyph calls, numbering them
  // Realised faces. A face that leaves is let go once the lock is given up: its end takes it.
  TRecentCache<std::shared_ptr<TFontFace>> Faces;
  // The fallback faces alive, by file and the size and style of the faces they stand in for:
  // every face of that size and style shares them, each face holding those it uses.
  std::unordered_map<std::string, std::weak_ptr<TFontFace>> FallbackFaces;
  // The font files mapped, by path: one entry a file read here, each mapped while a face uses it.
  std::unordered_map<std::string, std::weak_ptr<TFontFile>> Files;

  TEngine() {
    if (FT_Init_FreeType(&Library) != 0) Library = nullptr;
    FcReady = FcInit() == FcTrue;
    // Frees fontconfig's configuration at exit; its parser leaves blocks only this releases.
    // The fallback lists hold characters of its cache, which must be given back first.
    if (FcReady)
      std::atexit([] {
        Engine().Fallbacks.Clear();
        FcFini();
      });
  }
};

// The file at Path mapped, shared while a face uses it; null when it cannot be. The lock is held.
std::shared_ptr<TFontFile> MapFileLocked(TEngine& E, const std::string& Path);
// The file and face fontconfig picks for a face name, style and pitch, cached. The lock is held.
TFaceMatch MatchLocked(TEngine& E, std::string_view FaceName, bool Bold, bool Italic, BYTE PitchAndFamily);
// The font that holds C for a face of Family and style whose logical font asks for CharSet: the
// first in fontconfig's order for the family, style and the character's language that has it;
// null when none has it. Cached; the lock is held, and the answer holds until the next call.
const TFaceMatch* FallbackMatchLocked(TEngine& E, char32_t C, const std::string& Family, bool Bold,
                                      bool Italic, BYTE CharSet);
// The same for the characters of a cluster: the first font that holds them all, in the order for
// the first one's language.
const TFaceMatch* FallbackMatchLocked(TEngine& E, std::u32string_view Chars, const std::string& Family,
                                      bool Bold, bool Italic, BYTE CharSet);

}  // namespace FontInternals

// What the shaping of text needs of a face, under the engine lock.
class TTextShaper {
 public:
  // The face as the shaper sees it, made the first time it is shaped (ShapingFont.cpp).
  static hb_font_t* FontOf(TFontFace& Face);
  // What setting the shaper up for the face costs, before its first shaping; 0 after.
  static Int64 FirstShapingCost(TFontFace& Face);
  // What shaping a character in the face costs, in units of work.
  static Int64 ShapedCharCost(TFontFace& Face);
  // The face's font of the shaper let go, as the face goes.
  static void Forget(TFontFace& Face);
  // How many faces have gone: a line shaped before a face went may hold its address.
  static Int64 FacesGone();
  // The face that draws C, and C as that face's character map holds it (a symbol face's code
  // becomes the character it stands for, or the byte a face laid out by the codes holds it at).
  static TFontFace* FaceOf(TFontFace& Face, char32_t& C);
  // The faces that draw the cluster of Length characters at Chars (a base and what joins it), one
  // a character, and its base as its face holds it: the base's face, or when that lacks a
  // character of the cluster, Face itself or a fallback face that holds them all; when none does,
  // the characters the base's face lacks take their own. A syllable of conjoining jamo that Face
  // does not join becomes the precomposed syllable, one character (Length 1).
  static void ClusterFaces(TFontFace& Face, char32_t* Chars, std::size_t& Length, TFontFace** Faces);
};

class TFontFaceFactory {
 public:
  static std::shared_ptr<TFontFace> Create(const LOGFONTW& Font);
  // The face of Font made from the file of Match; the lock is held.
  static std::shared_ptr<TFontFace> Create(const LOGFONTW& Font, const TFaceMatch& Match);
  // The same for a face that stands in for one of Font's size and style (its name aside), shared
  // by every such face while one holds it; the lock is held.
  static std::shared_ptr<TFontFace> Fallback(const LOGFONTW& Font, const TFaceMatch& Match);
};

struct TFontFaceData {
  LOGFONTW Request;                                // the logical font the face was made for
  std::shared_ptr<FontInternals::TFontFile> File;  // outlives Face, which reads it
  FT_Face Face = nullptr;
  FT_Int32 LoadFlags = FT_LOAD_DEFAULT;
  bool SymbolMap = false;  // a symbol font: 0x20..0xFF reach its 0xF020..0xF0FF range
  // A face of a symbol family whose Unicode map holds the family's codes at their bytes:
  // U+F020..U+F0FF reach its 0x20..0xFF.
  bool SymbolBytes = false;
  bool SynthBold = false;
  bool SynthItalic = false;
  FT_Pos BoldStrength = 0;  // 26.6
  Integer BoldExtra = 0;    // pixels added to every advance by synthetic emboldening
  bool Rotated = false;
  FT_Matrix Rotation{0x10000, 0, 0, 0x10000};
  FontInternals::TFaceHinting Hinting;  // what its bytecode costs a load

  // C as the face's character map holds it.
  char32_t MapChar(char32_t C) const {
    if (SymbolMap && C >= 0x20 && C <= 0xFF) return C + 0xF000;
    if (SymbolBytes && C >= 0xF020 && C <= 0xF0FF) return C & 0xFF;
    return C;
  }
  FT_UInt GlyphIndex(char32_t C) const {
    if (C & GlyphKeyBit) return C & ~(GlyphKeyBit | LightGlyphKeyBit);
    return FT_Get_Char_Index(Face, static_cast<FT_ULong>(MapChar(C)));
  }
  enum class THinting { Face, Light, None };
  // How the glyph a character or glyph key stands for is hinted.
  static THinting HintingOf(char32_t C) {
    return (C & GlyphKeyBit) && (C & LightGlyphKeyBit) ? THinting::Light : THinting::Face;
  }
  // Loads a glyph (hinted by the face unless told) and applies the synthetic styles; false on
  // failure, and without a load once the running playback's budget is spent. Light hinting keeps
  // to the vertical grid only, and is not had in one-bit images.
  bool Load(FT_UInt Index, THinting Hinting = THinting::Face) const {
    if (PaintBudgetSpent()) return false;
    FT_Int32 Flags = LoadFlags;
    if (Hinting == THinting::None) Flags |= FT_LOAD_NO_HINTING;
    if (Hinting == THinting::Light && FT_LOAD_TARGET_MODE(Flags) == FT_RENDER_MODE_NORMAL)
      Flags = (Flags & ~FT_LOAD_TARGET_(0xF)) | FT_LOAD_TARGET_LIGHT;
    ChargePaint(LoadCost(Index, Flags));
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
  // What a load of the glyph with Flags costs: its outline's, and the face's bytecode where that
  // hints it (FreeType's own hinter takes light hinting and faces without programs).
  Int64 LoadCost(FT_UInt Index, FT_Int32 Flags) const {
    const bool Bytecode = !(Flags & (FT_LOAD_NO_HINTING | FT_LOAD_FORCE_AUTOHINT)) &&
                          FT_LOAD_TARGET_MODE(Flags) != FT_RENDER_MODE_LIGHT;
    return FontInternals::GlyphOutlineLoadCost +
           (Bytecode ? FontInternals::HintingCost(Hinting, Face, Index) : 0);
  }
  Integer LoadedAdvance() const {
    return static_cast<Integer>((Face->glyph->advance.x + 32) >> 6) + BoldExtra;
  }
};
