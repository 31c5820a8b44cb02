// Realised faces: a logical font made into a FreeType face at a pixel size with its metrics,
// the cache of faces, advances, glyph images and ABC widths.
#include <hb.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cstring>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/FontEngineInternal.h"
#include "platform/gdi/text/SymbolCharacters.h"
#include "platform/system/Strings.h"

using namespace FontInternals;

// ---------------------------------------------------------------------------------------------
// Faces

struct TFontFace::TCache {
  // Written under the engine lock, read without it: an advance, once known, never changes.
  std::array<std::atomic<Integer>, 256> LowAdvance;
  TRecentMap<char32_t, Integer> HighAdvance;
  // This face's images in the engine's glyph cache: the first 256 characters by index, for the
  // text of every run, the others by a look-up.
  using TSlot = std::list<TCachedGlyph>::iterator;
  std::array<TSlot, 256> LowGlyphs;
  std::bitset<256> HasLowGlyph;
  std::unordered_map<char32_t, TSlot> HighGlyphs;
  // What draws the characters this face lacks (DrawnAsLocked), as found.
  std::unordered_map<char32_t, TDrawnAs> DrawnAs;
  TCache() {
    for (auto& A : LowAdvance) A.store(-1, std::memory_order_relaxed);
  }
  // The advance of C when it is known and below 256, else -1.
  Integer KnownLowAdvance(char32_t C) const {
    return C < 256 ? LowAdvance[C].load(std::memory_order_relaxed) : -1;
  }
  const TSlot* Find(char32_t C) const {
    if (C < 256) return HasLowGlyph[C] ? &LowGlyphs[C] : nullptr;
    const auto It = HighGlyphs.find(C);
    return It == HighGlyphs.end() ? nullptr : &It->second;
  }
  void Keep(char32_t C, TSlot At) {
    if (C < 256)
      LowGlyphs[C] = At, HasLowGlyph.set(C);
    else
      HighGlyphs[C] = At;
  }
  void Forget(char32_t C) {
    if (C < 256)
      HasLowGlyph.reset(C);
    else
      HighGlyphs.erase(C);
  }
  template <class F>
  void ForEach(F&& Fn) const {
    for (std::size_t C = 0; C < 256; ++C)
      if (HasLowGlyph[C]) Fn(LowGlyphs[C]);
    for (const auto& [Char, At] : HighGlyphs) Fn(At);
  }
};

namespace {

// A search of the fallback fonts' characters costs about what painting this many pixels does.
constexpr Int64 GlyphLoadCost = 256;

// The OS/2 version 1 weighting of lowercase letters and the space: the average width the
// platform reports for its own fonts, so metric-compatible stand-ins report the same.
constexpr Integer AverageWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                        56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};

// Weighted average advance in font units; 0 when a letter is missing.
Integer WeightedAverageWidth(const TFontFaceData& D) {
  Int64 Sum = 0;
  for (Integer I = 0; I < 27; ++I) {
    const char32_t C = I < 26 ? static_cast<char32_t>('a' + I) : U' ';
    const FT_UInt G = D.GlyphIndex(C);
    if (G == 0) return 0;
    FT_Fixed Adv = 0;
    if (FT_Get_Advance(D.Face, G, FT_LOAD_NO_SCALE, &Adv) != 0) return 0;
    Sum += static_cast<Int64>(Adv) * AverageWeights[I];
  }
  return static_cast<Integer>(Sum / 1000);
}

BYTE FamilyBits(FT_Face F, const TT_OS2* Os2) {
  if (FT_IS_FIXED_WIDTH(F)) return FF_MODERN;
  if (!Os2) return FF_SWISS;
  switch (Os2->panose[0]) {
    case 3:
      return FF_SCRIPT;
    case 4:
      return FF_DECORATIVE;
    case 2:
      return Os2->panose[1] >= 2 && Os2->panose[1] <= 10 ? FF_ROMAN : FF_SWISS;
    default:
      return FF_SWISS;
  }
}

// Whether the face's character map holds characters, none past U+00FF. A face matched for a symbol
// family that does is laid out by the family's codes under Unicode's name (a symbol face converted
// from a Type 1 font): its 0xB4 is the multiplication sign, its U+00D7 a dot operator.
bool HoldsBytesOnly(FT_Face F) {
  FT_UInt Index = 0;
  FT_ULong C = FT_Get_First_Char(F, &Index);
  if (Index == 0) return false;
  for (; Index != 0; C = FT_Get_Next_Char(F, C, &Index))
    if (C > 0xFF) return false;
  return true;
}

std::string FaceKey(const LOGFONTW& F) {
  const bool Mono = F.lfQuality == NONANTIALIASED_QUALITY;
  std::string K = AsciiLower(Utf16ToUtf8(F.lfFaceName));
  K += '|' + std::to_string(F.lfHeight) + '|' + std::to_string(F.lfWidth) + '|' +
       std::to_string(F.lfEscapement % 3600) + '|' + (F.lfWeight >= FW_SEMIBOLD ? 'b' : 'r') +
       (F.lfItalic ? 'i' : 'n') + (Mono ? 'm' : 'g') + '|' + std::to_string(F.lfPitchAndFamily) + '|' +
       std::to_string(F.lfCharSet);  // the character set chooses the faces of the characters it lacks
  return K;
}

}  // namespace

TFontFace::TFontFace(std::unique_ptr<TFontFaceData> Data) : FData(std::move(Data)), FCache(new TCache) {}

TFontFace::~TFontFace() {
  TEngine& E = Engine();
  std::lock_guard<std::mutex> Guard(E.Lock);
  // A fallback face goes from the faces that share it, unless one of its size and style was made
  // again meanwhile.
  if (!FSharedAs.empty())
    if (const auto It = E.FallbackFaces.find(FSharedAs); It != E.FallbackFaces.end() && It->second.expired())
      E.FallbackFaces.erase(It);
  FCache->ForEach([&](TCache::TSlot It) {
    E.GlyphBytes -= It->Bytes;
    E.Glyphs.erase(It);
  });
  TTextShaper::Forget(*this);
  if (FData && FData->Face) FT_Done_Face(FData->Face);
}

// Builds a face for a logical font; the engine lock is held.
std::shared_ptr<TFontFace> TFontFaceFactory::Create(const LOGFONTW& LF) {
  return Create(LF, MatchLocked(Engine(), Utf16ToUtf8(LF.lfFaceName), LF.lfWeight >= FW_SEMIBOLD,
                                LF.lfItalic != 0, LF.lfPitchAndFamily));
}

std::shared_ptr<TFontFace> TFontFaceFactory::Create(const LOGFONTW& LF, const TFaceMatch& M) {
  TEngine& E = Engine();
  if (!E.Library) return nullptr;
  const bool WantBold = LF.lfWeight >= FW_SEMIBOLD;
  const bool WantItalic = LF.lfItalic != 0;
  if (M.File.empty()) return nullptr;

  auto D = std::make_unique<TFontFaceData>();
  D->Request = LF;
  ChargePaint(FaceOpenCost);
  D->File = MapFileLocked(E, M.File);
  if (!D->File || FT_New_Memory_Face(E.Library, D->File->Bytes, static_cast<FT_Long>(D->File->Size), M.Index,
                                     &D->Face) != 0)
    return nullptr;
  FT_Face F = D->Face;
  D->Hinting = MeasureHinting(F);
  if (FT_Select_Charmap(F, FT_ENCODING_UNICODE) != 0 && FT_Select_Charmap(F, FT_ENCODING_MS_SYMBOL) == 0)
    D->SymbolMap = true;
  else if (IsSymbolFace(LF.lfFaceName) && HoldsBytesOnly(F))
    D->SymbolBytes = true;

  const auto* Os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(F, FT_SFNT_OS2));
  const auto* Hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(F, FT_SFNT_HHEA));
  const auto* Post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(F, FT_SFNT_POST));
  const double Upem = F->units_per_EM > 0 ? F->units_per_EM : 1000;
  double WinA = F->ascender, WinD = -F->descender;
  if (Os2 && Os2->version != 0xFFFF && Os2->usWinAscent + Os2->usWinDescent > 0)
    WinA = Os2->usWinAscent, WinD = Os2->usWinDescent;
  if (WinA + WinD <= 0) WinA = Upem * 0.8, WinD = Upem * 0.2;
  const double Cell = WinA + WinD;

  // The height rules.
  Integer H = LF.lfHeight == 0 ? DefaultFontCellHeight : LF.lfHeight;
  H = std::clamp<Integer>(H, -MaxEmHeight, MaxEmHeight * 2);
  Integer Em, Ascent, Descent;
  double Scale;  // pixels per font unit, vertically
  if (H < 0) {
    Em = -H;
    Scale = Em / Upem;
    Ascent = RoundHalfUp(WinA * Scale);
    Descent = RoundHalfUp(WinD * Scale);
  } else {
    Em = std::clamp(RoundHalfUp(H * Upem / Cell), 1, MaxEmHeight);
    Scale = H / Cell;
    Ascent = RoundHalfUp(WinA * Scale);
    Descent = H - Ascent;
  }
  const Integer AvgUnits = [&] {
    const Integer W = WeightedAverageWidth(*D);
    return W > 0 ? W : (Os2 && Os2->xAvgCharWidth > 0 ? Os2->xAvgCharWidth : static_cast<Integer>(Upem / 2));
  }();
  Integer XEm = Em;
  if (LF.lfWidth != 0)
    XEm = std::clamp(RoundHalfUp(std::abs(static_cast<double>(LF.lfWidth)) * Upem / AvgUnits), 1,
                     MaxEmHeight * 4);
  if (FT_IS_SCALABLE(F)) {
    if (FT_Set_Pixel_Sizes(F, static_cast<FT_UInt>(XEm), static_cast<FT_UInt>(Em)) != 0) {
      FT_Done_Face(F);
      return nullptr;
    }
  } else if (F->num_fixed_sizes > 0) {
    FT_Select_Size(F, 0);
  }
  const double XScale = XEm / Upem;

  const bool Mono = LF.lfQuality == NONANTIALIASED_QUALITY;
  // Hinted by the face's own instructions where it has them; the glyphs of shaped scripts
  // lightly (GlyphKey).
  D->LoadFlags = FT_LOAD_NO_BITMAP | (Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  D->SynthBold = WantBold && !M.Bold;
  D->SynthItalic = WantItalic && !M.Italic;
  if (D->SynthBold) {
    D->BoldExtra = std::max(1, (Em + 12) / 24);
    D->BoldStrength = D->BoldExtra * 64;
  }
  const Integer Esc = LF.lfEscapement % 3600;
  auto Face = std::make_shared<TFontFace>(std::move(D));
  TFontFaceData& Data = *Face->FData;
  Face->FEm = Em;
  Face->FMono = Mono;
  Face->FEscapement = Esc;
  if (Esc != 0) {
    const double A = Esc * std::numbers::pi / 1800.0;
    const double C = std::cos(A), S = std::sin(A);
    Data.Rotated = true;
    Data.Rotation = {
        static_cast<FT_Fixed>(std::lround(C * 65536)), static_cast<FT_Fixed>(std::lround(-S * 65536)),
        static_cast<FT_Fixed>(std::lround(S * 65536)), static_cast<FT_Fixed>(std::lround(C * 65536))};
    Face->FDirX = C;
    Face->FDirY = -S;
  }
  Face->FFamily = M.Family;
  Face->FFile = M.File;

  TEXTMETRICW& T = Face->FMetrics;
  T.tmAscent = Ascent;
  T.tmDescent = Descent;
  T.tmHeight = Ascent + Descent;
  T.tmInternalLeading = std::max(0, T.tmHeight - Em);
  if (Hhea) {
    const double Gap = Hhea->Line_Gap - (Cell - (Hhea->Ascender - Hhea->Descender));
    T.tmExternalLeading = std::max(0, RoundHalfUp(Gap * Scale));
  }
  T.tmAveCharWidth = std::max(1, RoundHalfUp(AvgUnits * XScale)) + Data.BoldExtra;
  T.tmMaxCharWidth = (Hhea ? RoundHalfUp(Hhea->advance_Width_Max * XScale) : Em) + Data.BoldExtra;
  T.tmWeight = Data.SynthBold
                   ? FW_BOLD
                   : (Os2 && Os2->usWeightClass ? Os2->usWeightClass : (M.Bold ? FW_BOLD : FW_NORMAL));
  T.tmItalic = WantItalic ? 255 : 0;
  const Integer First = Os2 ? Os2->usFirstCharIndex : 0x20;
  T.tmFirstChar = static_cast<char16_t>(First);
  T.tmLastChar = static_cast<char16_t>(Os2 ? Os2->usLastCharIndex : 0xFFFF);
  T.tmDefaultChar = static_cast<char16_t>(First > 0 ? First - 1 : 0);
  T.tmBreakChar = u' ';
  T.tmPitchAndFamily = static_cast<BYTE>((FT_IS_FIXED_WIDTH(F) ? 0 : TMPF_FIXED_PITCH) |
                                         (FT_IS_SCALABLE(F) ? TMPF_VECTOR : 0) |
                                         (FT_IS_SFNT(F) ? TMPF_TRUETYPE : 0) | FamilyBits(F, Os2));

  // Underline just below the baseline and within the descent; strike-out through the x-height.
  const double UlPos =
      Post ? -static_cast<double>(static_cast<FT_Short>(Post->underlinePosition)) : Upem * 0.1;
  const double UlSize = Post && Post->underlineThickness > 0 ? Post->underlineThickness : Upem * 0.05;
  Face->FUnderlineSize = std::max(1, RoundHalfUp(UlSize * Scale));
  Face->FUnderlineOffset =
      std::clamp(RoundHalfUp(UlPos * Scale), 1, std::max(1, Descent - Face->FUnderlineSize));
  const double SoPos =
      Os2 && Os2->version != 0xFFFF && Os2->yStrikeoutPosition > 0 ? Os2->yStrikeoutPosition : Upem * 0.26;
  const double SoSize =
      Os2 && Os2->version != 0xFFFF && Os2->yStrikeoutSize > 0 ? Os2->yStrikeoutSize : UlSize;
  Face->FStrikeOutSize = std::max(1, RoundHalfUp(SoSize * Scale));
  Face->FStrikeOutOffset = -RoundHalfUp(SoPos * Scale);

  // The font's box at the rendered size, slanted and widened as the synthetic styles do, turned
  // any way: with a pixel or two for hinting, no glyph reaches past it.
  const FT_BBox& Box = F->bbox;
  const double ReachX = std::max(std::abs(Box.xMin), std::abs(Box.xMax)) * XEm / Upem;
  const double ReachY = std::max(std::abs(Box.yMin), std::abs(Box.yMax)) * Em / Upem;
  Face->FInkReach =
      FT_IS_SCALABLE(F) && ReachX > 0 && ReachY > 0
          ? static_cast<Integer>(std::ceil(std::hypot(ReachX + 0.25 * ReachY + Data.BoldExtra, ReachY))) + 2
          : 2 * (T.tmHeight + T.tmMaxCharWidth);
  return Face;
}

std::shared_ptr<TFontFace> TFontFaceFactory::Fallback(const LOGFONTW& LF, const TFaceMatch& M) {
  TEngine& E = Engine();
  LOGFONTW Unnamed = LF;
  Unnamed.lfFaceName.clear();
  const std::string Key = FaceKey(Unnamed) + '|' + std::to_string(M.Index) + '|' + M.File;
  std::weak_ptr<TFontFace>& Shared = E.FallbackFaces[Key];
  if (auto Face = Shared.lock()) return Face;
  auto Face = Create(Unnamed, M);
  if (!Face) {
    E.FallbackFaces.erase(Key);
    return nullptr;
  }
  Face->FSharedAs = Key;
  Shared = Face;
  return Face;
}

std::shared_ptr<TFontFace> RealizeFont(const LOGFONTW& Font) {
  TEngine& E = Engine();
  const std::string Key = FaceKey(Font);
  std::vector<std::shared_ptr<TFontFace>> Evicted;  // released after the lock: their end takes it
  std::lock_guard<std::mutex> Guard(E.Lock);
  if (const auto* Known = E.Faces.Find(Key)) return *Known;
  auto Face = TFontFaceFactory::Create(Font);
  if (Face) E.Faces.Add(Key, Face, FaceCacheSize, Evicted);
  return Face;
}

std::shared_ptr<TFontFace> RealizeFont(const LOGFONTA& Font) {
  return RealizeFont(LogFontToW(Font));
}

// ---------------------------------------------------------------------------------------------
// Loads

namespace {
constinit thread_local Int64 GFontLoad = 0;
std::atomic<Int64> GFontLoads{0};
}  // namespace

Int64 FontInternals::CurrentFontLoad() {
  return GFontLoad;
}

TFontLoadScope::TFontLoadScope() {
  if (GFontLoad == 0) FLoad = GFontLoad = ++GFontLoads;
}

TFontLoadScope::~TFontLoadScope() {
  if (FLoad == 0) return;
  GFontLoad = 0;
  TEngine& E = Engine();
  std::vector<std::shared_ptr<TFontFace>> Faces;  // let go after the lock: their end takes it
  std::lock_guard<std::mutex> Guard(E.Lock);
  E.Faces.TakeOutLoad(FLoad, Faces);
  std::vector<TFaceMatch> Matches;
  E.Matches.TakeOutLoad(FLoad, Matches);
  std::vector<std::unique_ptr<TFallbackFonts>> Lists;
  E.Fallbacks.TakeOutLoad(FLoad, Lists);
}

TFontCacheCounts FontCacheCounts() {
  TEngine& E = Engine();
  std::lock_guard<std::mutex> Guard(E.Lock);
  return {E.Faces.Size(), E.FallbackFaces.size(), E.Matches.Size(), E.Fallbacks.Size()};
}

namespace {
bool IsPrivateUse(char32_t C) {
  return (C >= 0xE000 && C <= 0xF8FF) || (C >= 0xF0000 && C <= 0xFFFFD) || (C >= 0x100000 && C <= 0x10FFFD);
}
}  // namespace

TFontFace::TDrawnAs TFontFace::DrawnAsLocked(char32_t C) {
  // A face standing in for a symbol face it is not (Wingdings realised as DejaVu Sans) draws that
  // face's codes, as bytes or as private-use characters, as the symbols they stand for: its own
  // letters and private-use glyphs are other characters.
  const std::u16string& Named = FData->Request.lfFaceName;
  const bool StandIn = IsSymbolCode(C) && !FData->SymbolMap && !FData->SymbolBytes && IsSymbolFace(Named) &&
                       !SameText(FFamily, Utf16ToUtf8(Named));
  if (!StandIn && ((C & GlyphKeyBit) || C < 0x20 || (C >= 0x7F && C < 0xA0) || FData->GlyphIndex(C) != 0))
    return {this, C};
  if (const auto It = FCache->DrawnAs.find(C); It != FCache->DrawnAs.end()) return It->second;
  ChargePaint(GlyphLoadCost);  // a search of the fallback fonts' characters
  TDrawnAs Found{this, C};
  char32_t Wanted = C;
  if (const char32_t Symbol = SymbolFontEquivalent(Named, C)) {
    Wanted = Symbol;
    Found = {this, Symbol};
  } else if (StandIn) {
    // A code the symbol face leaves empty: the missing glyph, sought in no other face.
    Wanted = 0xF000 | (C & 0xFF);
    Found = {this, GlyphKey(0)};
  }
  // A private-use character means something only in its own face: another face's glyph for it is
  // another symbol altogether, so a face that lacks it draws its own missing glyph.
  if (FData->GlyphIndex(Wanted) == 0 && !IsPrivateUse(Wanted))
    if (TFontFace* Face = FallbackFaceLocked(std::u32string_view(&Wanted, 1))) Found = {Face, Wanted};
  if (FCache->DrawnAs.size() >= HighAdvanceCacheSize) FCache->DrawnAs.clear();
  FCache->DrawnAs.emplace(C, Found);
  return Found;
}

TFontFace* TFontFace::FallbackFaceLocked(std::u32string_view Chars) {
  const TFaceMatch* M = FallbackMatchLocked(Engine(), Chars, FFamily, FData->Request.lfWeight >= FW_SEMIBOLD,
                                            FData->Request.lfItalic != 0, FData->Request.lfCharSet);
  if (!M || M->File == FFile) return nullptr;
  auto Same =
      std::find_if(FFallbacks.begin(), FFallbacks.end(), [&](const auto& F) { return F->FFile == M->File; });
  if (Same == FFallbacks.end()) {
    if (auto Face = TFontFaceFactory::Fallback(FData->Request, *M))
      Same = FFallbacks.insert(FFallbacks.end(), std::move(Face));
  }
  return Same == FFallbacks.end() ? nullptr : Same->get();
}

Integer TFontFace::AdvanceLocked(char32_t C) {
  if (const Integer Known = FCache->KnownLowAdvance(C); Known >= 0) return Known;
  if (C >= 256)
    if (const Integer* Known = FCache->HighAdvance.Find(C)) return *Known;
  Integer A = 0;
  const TDrawnAs D = DrawnAsLocked(C);
  if (D.Face != this)
    A = D.Face->AdvanceLocked(D.Char);
  else if (FData->Load(FData->GlyphIndex(D.Char)))
    A = FData->LoadedAdvance();
  // A load refused by a spent budget tells nothing of the glyph: the drawing ends, and the width
  // is not kept for later text.
  if (PaintBudgetSpent()) return A;
  if (C < 256)
    FCache->LowAdvance[C].store(A, std::memory_order_relaxed);
  else
    FCache->HighAdvance.Add(C, A, HighAdvanceCacheSize);
  return A;
}

Integer TFontFace::Advance(char32_t C) {
  if (const Integer Known = FCache->KnownLowAdvance(C); Known >= 0) return Known;
  std::lock_guard<std::mutex> Guard(Engine().Lock);
  return AdvanceLocked(C);
}

// Most text is made of the first 256 characters, whose known advances need no lock; the lock
// is taken at the first character that is not one of them.
Integer TFontFace::Advances(const char32_t* Text, std::size_t Count, Integer* Out) {
  Integer Sum = 0;
  std::size_t I = 0;
  for (Integer A; I < Count && (A = FCache->KnownLowAdvance(Text[I])) >= 0; ++I) {
    if (Out) Out[I] = A;
    Sum += A;
  }
  if (I == Count) return Sum;
  std::lock_guard<std::mutex> Guard(Engine().Lock);
  for (; I < Count; ++I) {
    const Integer A = AdvanceLocked(Text[I]);
    if (Out) Out[I] = A;
    Sum += A;
  }
  return Sum;
}

namespace {

// A glyph image with its pixels.
struct TGlyphBlock {
  TGlyphImage Image;
  std::vector<Byte> Bits;
};

// A pixel of a glyph's box is cleared, swept by the rasterizer, cleared and copied again on its
// way into the image: the work of two pixels painted.
constexpr Int64 GlyphPixelCost = 2;

bool Misses(const RECT& A, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return Right <= A.Left || Left >= A.Right || Bottom <= A.Top || Top >= A.Bottom;
}

}  // namespace

const TGlyphImage* TFontFace::CachedLocked(char32_t C, Int64 Use) {
  const TCache::TSlot* At = FCache->Find(C);
  if (!At) return nullptr;
  TCachedGlyph& G = **At;
  G.Used = Use;
  return G.Image.get();
}

std::shared_ptr<const TGlyphImage> TFontFace::RenderLocked(char32_t C, const RECT* Visible, Int64 Use) {
  TEngine& E = Engine();
  if (const TCache::TSlot* At = FCache->Find(C)) {
    (*At)->Used = Use;
    return (*At)->Image;
  }
  const TDrawnAs D = DrawnAsLocked(C);
  if (D.Face != this) return D.Face->RenderLocked(D.Char, Visible, Use);
  if (Visible && Misses(*Visible, -FInkReach, -FInkReach, FInkReach, FInkReach)) return nullptr;
  if (PaintBudgetSpent()) return nullptr;
  auto Block = std::make_shared<TGlyphBlock>();
  TGlyphImage& G = Block->Image;
  G.Mono = FMono;
  if (FData->Load(FData->GlyphIndex(D.Char), TFontFaceData::HintingOf(D.Char))) {
    FT_GlyphSlot S = FData->Face->glyph;
    if (FData->Rotated && S->format == FT_GLYPH_FORMAT_OUTLINE)
      FT_Outline_Transform(&S->outline, &FData->Rotation);
    if (S->format == FT_GLYPH_FORMAT_OUTLINE) {
      // The pixels the image can cover, a pixel wider all round than the outline's box.
      FT_BBox Box;
      FT_Outline_Get_CBox(&S->outline, &Box);
      const Integer Left = Floor64(Box.xMin) - 1, Right = Ceil64(Box.xMax) + 1;
      const Integer Top = -Ceil64(Box.yMax) - 1, Bottom = -Floor64(Box.yMin) + 1;
      if (Visible && Misses(*Visible, Left, Top, Right, Bottom)) return nullptr;
      // Charged before it is rendered: a large glyph the budget cannot pay for is not drawn,
      // rather than drawn past the budget by its own size.
      if (!ChargePaintAhead(GlyphPixelCost * PaintCost(Int64{Right - Left} * (Bottom - Top), Bottom - Top) +
                            PaintCrossingCost * S->outline.n_points))
        return nullptr;
    }
    if (FT_Render_Glyph(S, FMono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& B = S->bitmap;
      G.Left = S->bitmap_left;
      G.Top = S->bitmap_top;
      G.Width = static_cast<Integer>(B.width);
      G.Height = static_cast<Integer>(B.rows);
      // Keep the image in the face's own form whatever FreeType produced.
      G.Pitch = FMono ? (G.Width + 7) / 8 : G.Width;
      Block->Bits.assign(static_cast<std::size_t>(G.Pitch) * G.Height, 0);
      // A stroke thinner than a pixel turned on its side leaves an image of no width and no
      // buffer: nothing to copy.
      for (Integer Y = 0; G.Pitch > 0 && B.buffer && Y < G.Height; ++Y) {
        const unsigned char* Src = B.buffer + static_cast<std::ptrdiff_t>(Y) * B.pitch;
        Byte* Dst = Block->Bits.data() + static_cast<std::size_t>(Y) * G.Pitch;
        if (B.pixel_mode == FT_PIXEL_MODE_MONO) {
          if (FMono) {
            std::memcpy(Dst, Src, static_cast<std::size_t>(G.Pitch));
          } else {
            for (Integer X = 0; X < G.Width; ++X) Dst[X] = (Src[X >> 3] & (0x80 >> (X & 7))) ? 255 : 0;
          }
        } else if (B.pixel_mode == FT_PIXEL_MODE_GRAY) {
          const Integer Levels = B.num_grays > 1 ? B.num_grays - 1 : 255;
          if (FMono) {
            for (Integer X = 0; X < G.Width; ++X)
              if (Src[X] * 2 > Levels) Dst[X >> 3] |= static_cast<Byte>(0x80 >> (X & 7));
          } else {
            if (Levels == 255)
              std::memcpy(Dst, Src, static_cast<std::size_t>(G.Width));
            else
              for (Integer X = 0; X < G.Width; ++X) Dst[X] = static_cast<Byte>(Src[X] * 255 / Levels);
          }
        }
      }
      G.Bits = Block->Bits.data();
    }
  }
  const std::size_t Bytes = Block->Bits.capacity() + sizeof(TGlyphBlock) + sizeof(TCachedGlyph);
  std::shared_ptr<const TGlyphImage> Image(Block, &Block->Image);
  if (Bytes > GlyphCacheShare) return Image;  // too large to keep: made for this caller alone
  E.Glyphs.push_front(TCachedGlyph{this, C, Image, Bytes, Use, Use});
  FCache->Keep(C, E.Glyphs.begin());
  E.GlyphBytes += Bytes;
  // An image is moved once at most (it is then placed after its last use), and the new one is
  // within its share: the loop ends.
  while (E.GlyphBytes > GlyphCacheLimit) {
    TCachedGlyph& Oldest = E.Glyphs.back();
    if (Oldest.Used > Oldest.Placed) {
      Oldest.Placed = Use;
      E.Glyphs.splice(E.Glyphs.begin(), E.Glyphs, std::prev(E.Glyphs.end()));
      continue;
    }
    Oldest.Face->FCache->Forget(Oldest.Char);
    E.GlyphBytes -= Oldest.Bytes;
    E.Glyphs.pop_back();
  }
  return Image;
}

std::shared_ptr<const TGlyphImage> TFontFace::Glyph(char32_t C, const RECT* Visible) {
  TEngine& E = Engine();
  std::lock_guard<std::mutex> Guard(E.Lock);
  return RenderLocked(C, Visible, ++E.GlyphUses);
}

TGlyphRun::TGlyphRun(TFontFace& Face, const RECT& Visible) : FFace(Face), FVisible(Visible) {
  TEngine& E = Engine();
  E.Lock.lock();
  FUse = ++E.GlyphUses;
}

// An image made for this run alone goes after the lock: nothing of the engine is in it.
TGlyphRun::~TGlyphRun() {
  Engine().Lock.unlock();
}

const TGlyphImage* TGlyphRun::Glyph(TFontFace& Face, char32_t C, Integer X, Integer Y) {
  if (const TGlyphImage* G = Face.CachedLocked(C, FUse)) return G;
  const RECT Near{FVisible.Left - X, FVisible.Top - Y, FVisible.Right - X, FVisible.Bottom - Y};
  FOwn = Face.RenderLocked(C, &Near, FUse);
  return FOwn.get();
}

std::size_t GlyphCacheBytes() {
  TEngine& E = Engine();
  std::lock_guard<std::mutex> Guard(E.Lock);
  return E.GlyphBytes;
}

bool TFontFace::CharAbc(char32_t C, ABC& Out) {
  std::lock_guard<std::mutex> Guard(Engine().Lock);
  const TDrawnAs D = DrawnAsLocked(C);
  const TFontFaceData& Data = *D.Face->FData;
  if (!Data.Load(Data.GlyphIndex(D.Char))) return false;
  const Integer Adv = Data.LoadedAdvance();
  FT_GlyphSlot S = Data.Face->glyph;
  FT_BBox Box{0, 0, 0, 0};
  if (S->format == FT_GLYPH_FORMAT_OUTLINE && S->outline.n_points > 0) FT_Outline_Get_CBox(&S->outline, &Box);
  const Integer X0 = Floor64(Box.xMin), X1 = Ceil64(Box.xMax);
  if (X1 <= X0) {
    // An empty glyph has a one-pixel black box, as the platform reports.
    Out = ABC{0, 1, Adv - 1};
  } else {
    Out = ABC{X0, static_cast<UINT>(X1 - X0), Adv - X1};
  }
  return true;
}
