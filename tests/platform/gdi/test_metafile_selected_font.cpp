// Metafiles that delete the font they have selected, or make another font in its slot, and then
// draw text: the DC keeps the font it holds until it lets go of it, so the text is drawn in that
// font, at the picture's own size and scaled, and the font is freed once playback lets go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "TextMetafiles.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/objects/GdiObjects.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace metafile_selected_font {
namespace {

using namespace text_metafiles;

constexpr Integer Width = 96, Height = 40;

// What the file does to the selected font between selecting it and its text.
enum class TThen { Nothing, RemakeSlot, Delete };

// A line of text as EMR_SMALLTEXTOUT (bytes, no rectangle) or EMR_EXTTEXTOUTW stores it.
void AddText(TEmf& E, bool Small, Integer X, Integer Y, const std::u16string& Text) {
  const DWORD N = static_cast<DWORD>(Text.size());
  std::vector<DWORD> R;
  if (Small) {
    R = {Field(X), Field(Y), N, ETO_SMALL_CHARS | ETO_NO_RECT, GM_COMPATIBLE, FloatField(1), FloatField(1)};
  } else {
    // Bounds, graphics mode, scales; reference point, count, string offset, options, rectangle,
    // advances offset; the string.
    R = {0,
         0,
         Width - 1,
         Height - 1,
         GM_COMPATIBLE,
         FloatField(1),
         FloatField(1),
         Field(X),
         Field(Y),
         N,
         76,
         0,
         0,
         0,
         0,
         0,
         0};
  }
  PackUnits(R, Text, Small);
  E.Add(Small ? EMR_SMALLTEXTOUT : EMR_EXTTEXTOUTW, R);
}

// Two lines of text in the font made as object 1 and selected (face and height given), after
// what Then does to it.
std::vector<Byte> TextEmf(const std::u16string& Face, Integer FontHeight, TThen Then, bool Small) {
  TEmf E;
  E.Picture(Width, Height);
  EmfFont(E, FontHeight, Face);
  if (Then == TThen::RemakeSlot) EmfCreateFont(E, 1, -10, u"Courier New");
  if (Then == TThen::Delete) E.Add(EMR_DELETEOBJECT, {1});
  AddText(E, Small, 4, 4, u"Tiles");
  AddText(E, Small, 4, 20, u"Mosaic");
  return E.Bytes();
}

struct TPlayed {
  std::vector<COLORREF> Pixels;
  std::string Picture;
  Integer Ink = 0;
  bool operator==(const TPlayed& O) const { return Pixels == O.Pixels; }
};

// The file played onto a canvas of W x H, all of it the destination.
TPlayed Play(const std::vector<Byte>& Bytes, Integer W, Integer H) {
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  EXPECT_NE(M, nullptr);
  TTestCanvas C(W, H);
  const RECT Dest{0, 0, W, H};
  EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
  DeleteEnhMetaFile(M);
  TPlayed P;
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) {
      P.Pixels.push_back(C.At(X, Y));
      P.Ink += C.At(X, Y) != 0xFFFFFF;
    }
  P.Picture = C.Picture();
  return P;
}

// The picture's own size, twice it, and wider than high.
constexpr TSize Sizes[] = {{Width, Height}, {2 * Width, 2 * Height}, {Width * 3 / 2, Height}};

TEST(MetafileSelectedFont, TextIsDrawnInTheFontTheDcHolds) {
  const struct {
    const char* Name;
    TThen Then;
  } Cases[] = {{"slot of the selected font made again", TThen::RemakeSlot},
               {"selected font deleted", TThen::Delete}};
  for (const bool Small : {false, true}) {
    for (const TSize& S : Sizes) {
      SCOPED_TRACE(testing::Message()
                   << (Small ? "EMR_SMALLTEXTOUT " : "EMR_EXTTEXTOUTW ") << S.cx << " x " << S.cy);
      const TPlayed Held = Play(TextEmf(u"Arial", -16, TThen::Nothing, Small), S.cx, S.cy);
      EXPECT_GT(Held.Ink, 40) << Held.Picture;
      // The font made in the slot draws otherwise: drawn in it, the text would differ.
      const TPlayed Other = Play(TextEmf(u"Courier New", -10, TThen::Nothing, Small), S.cx, S.cy);
      EXPECT_FALSE(Other == Held) << Other.Picture;
      for (const auto& Case : Cases) {
        const TPlayed P = Play(TextEmf(u"Arial", -16, Case.Then, Small), S.cx, S.cy);
        EXPECT_TRUE(P == Held) << Case.Name << P.Picture << Held.Picture;
      }
    }
  }
}

// Notes the DC's font at each text record it plays.
Integer PlayNotingFont(HDC DC, HANDLETABLE* Table, const ENHMETARECORD* Record, Integer Objects,
                       LPARAM Data) {
  if (Record->iType == EMR_EXTTEXTOUTW || Record->iType == EMR_SMALLTEXTOUT)
    reinterpret_cast<std::vector<HGDIOBJ>*>(Data)->push_back(GetCurrentObject(DC, OBJ_FONT));
  return PlayEnhMetaFileRecord(DC, Table, Record, static_cast<UINT>(Objects));
}

// The deleted font is freed once the playback's DC lets go of it: nothing else keeps a hold on it.
TEST(MetafileSelectedFont, DeletedFontIsLetGoAfterPlayback) {
  for (const TThen Then : {TThen::RemakeSlot, TThen::Delete}) {
    const std::vector<Byte> Bytes = TextEmf(u"Arial", -16, Then, false);
    HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
    ASSERT_NE(M, nullptr);
    TTestCanvas C(2 * Width, 2 * Height);
    const RECT Dest{0, 0, 2 * Width, 2 * Height};
    std::vector<HGDIOBJ> Fonts;
    EXPECT_TRUE(EnumEnhMetaFile(C.DC, M, PlayNotingFont, reinterpret_cast<LPARAM>(&Fonts), &Dest));
    DeleteEnhMetaFile(M);
    ASSERT_EQ(Fonts.size(), 2u);
    EXPECT_EQ(Fonts[0], Fonts[1]);
    EXPECT_FALSE(IsObjectSelected(Fonts[0]));
  }
}

// Writes the files as inputs of the metafile fuzz harness (run with
// --gtest_also_run_disabled_tests), which plays each at its own size and scaled.
TEST(MetafileSelectedFont, DISABLED_WriteFuzzSeeds) {
  WriteMetafileSeed("font_selected_remade.emf", TextEmf(u"Arial", -16, TThen::RemakeSlot, false));
  WriteMetafileSeed("font_selected_deleted_small.emf", TextEmf(u"Arial", -16, TThen::Delete, true));
}

}  // namespace
}  // namespace metafile_selected_font
