// A writer's advances place its text: each text record of LibreOffice's pages of right-to-left
// and mixed lines, drawn alone, inks from the start its advances give to where the writer put the
// text after it, its words whole, so that a run never covers its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "GdiTestUtil.h"
#include "WriterFiles.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/text/Text.h"
#include "platform/system/Strings.h"
#include "tests/support/MissingFonts.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace text_advances {
namespace {

using namespace writer_files;

// Where a text record's advances put its line, in pixels across the picture, and where it inked.
struct TRecordInk {
  std::u16string Text;
  double Left = 0, Right = 0;         // the extent of its advances
  Integer InkLeft = 0, InkRight = 0;  // the inked columns, InkLeft > InkRight: none
  POINT After{0, 0};                  // the current position after it, in the file's units
  Integer Line = 0;                   // its reference point's y, in the file's units
};

// The playback of one text record among the file's other records: the state they set (mapping,
// font, alignment) is played, every other text record and every outline left out.
struct TOneRecord {
  std::size_t Wanted = 0, Seen = 0;
  UINT Align = TA_LEFT;
  Integer CurrentX = 0;  // the current position, where TA_UPDATECP draws
  TRecordInk Found;
};

Integer PlayOneText(HDC DC, HANDLETABLE* Table, const ENHMETARECORD* Record, Integer Objects, LPARAM Data) {
  auto& S = *reinterpret_cast<TOneRecord*>(Data);
  const auto* Bytes = reinterpret_cast<const Byte*>(Record);
  auto I32 = [&](std::size_t At) {
    return static_cast<Integer>(Bytes[At] | Bytes[At + 1] << 8 | Bytes[At + 2] << 16 |
                                DWORD{Bytes[At + 3]} << 24);
  };
  switch (Record->iType) {
    case EMR_SETTEXTALIGN:
      S.Align = static_cast<UINT>(I32(8));
      break;
    case EMR_MOVETOEX:
      S.CurrentX = I32(8);
      break;
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYGON16:
      return 1;  // a line written as outlines, not text (LibreOffice's WMF of the Persian line)
    case EMR_EXTTEXTOUTW: {
      if (S.Seen++ != S.Wanted) return 1;
      const std::size_t Count = static_cast<std::size_t>(I32(TextCountAt));
      const std::size_t Dx = static_cast<std::size_t>(I32(TextDxAt));
      const std::size_t Text = static_cast<std::size_t>(I32(TextStringAt));
      Int64 Sum = 0;
      for (std::size_t K = 0; K < Count; ++K) {
        Sum += I32(Dx + 4 * K);
        S.Found.Text += static_cast<char16_t>(Bytes[Text + 2 * K] | Bytes[Text + 2 * K + 1] << 8);
      }
      // The playback's own mapping, the frame's onto the page's included.
      auto Map = [&](double X) {
        POINT P{static_cast<Integer>(std::lround(X)), I32(TextReferenceAt + 4)};
        LPtoDP(DC, &P, 1);
        return static_cast<double>(P.X);
      };
      const double Ref = (S.Align & TA_UPDATECP) ? S.CurrentX : I32(TextReferenceAt);
      const double Start = (S.Align & TA_CENTER) == TA_CENTER  ? Ref - Sum / 2.0
                           : (S.Align & TA_CENTER) == TA_RIGHT ? Ref - Sum
                                                               : Ref;
      S.Found.Left = Map(Start);
      S.Found.Right = Map(Start + Sum);
      S.Found.Line = I32(TextReferenceAt + 4);
      break;
    }
    default:
      break;
  }
  PlayEnhMetaFileRecord(DC, Table, Record, static_cast<UINT>(Objects));
  if (Record->iType == EMR_EXTTEXTOUTW && S.Seen == S.Wanted + 1) GetCurrentPositionEx(DC, &S.Found.After);
  return 1;
}

// Each UTF-16 text record of the file drawn alone on a page of Side x Lines pixels (the file's
// own size, so that a logical unit maps as the file's mapping says).
std::vector<TRecordInk> EachRecordsInk(const std::vector<Byte>& Bytes, Integer Side, Integer Lines) {
  std::size_t Records = 0;
  ForEachRecord(Bytes, [&](std::size_t, DWORD Type, DWORD) { Records += Type == EMR_EXTTEXTOUTW; });
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  EXPECT_NE(M, nullptr);
  std::vector<TRecordInk> Out;
  for (std::size_t Wanted = 0; M && Wanted < Records; ++Wanted) {
    TTestCanvas C(Side, Lines);
    const RECT Dest{0, 0, Side, Lines};
    TOneRecord S;
    S.Wanted = Wanted;
    EXPECT_TRUE(EnumEnhMetaFile(C.DC, M, PlayOneText, reinterpret_cast<LPARAM>(&S), &Dest));
    S.Found.InkLeft = Side, S.Found.InkRight = -1;
    for (Integer Y = 0; Y < Lines; ++Y)
      for (Integer X = 0; X < Side; ++X)
        if (C.At(X, Y) != 0xFFFFFF)
          S.Found.InkLeft = std::min(S.Found.InkLeft, X), S.Found.InkRight = std::max(S.Found.InkRight, X);
    Out.push_back(S.Found);
  }
  DeleteEnhMetaFile(M);
  return Out;
}

// An old-style metafile as the enhanced one it is played as: its 8-bit text records become UTF-16
// ones of the characters their code pages give.
std::vector<Byte> AsEnhanced(const std::vector<Byte>& Bytes) {
  const std::vector<Byte> Records = Unplaced(Bytes);
  HENHMETAFILE M = SetWinMetaFileBits(static_cast<UINT>(Records.size()), Records.data(), nullptr, nullptr);
  EXPECT_NE(M, nullptr);
  if (!M) return {};
  std::vector<Byte> Out(GetEnhMetaFileBits(M, 0, nullptr));
  GetEnhMetaFileBits(M, static_cast<UINT>(Out.size()), Out.data());
  DeleteEnhMetaFile(M);
  return Out;
}

// LibreOffice Draw's and Impress's pages of lines mixing Hebrew, Arabic and Persian with English
// words, numbers and brackets (DejaVu Sans, 24 points): LibreOffice writes each run of one
// direction as a record of its own, a right-to-left one under TA_RTLREADING, and the last
// letter of a right-to-left word narrower than the face draws it (a final seen of 39 pixels is
// given 13), while the record after it starts where the word drawn whole ends. Each record, drawn
// alone, inks from its start to no further than where the next record of its line starts: the
// word is whole, clear of the text before it, and "Arabic: " is followed by the Arabic words
// without a gap before " (Jerusalem)"; in the WMFs (code pages 1255 and 1256) as in the EMFs.
TEST(TextAdvances, EachRecordInksFromItsStartToTheNextRecord) {
  REQUIRE_FONTS("DejaVu Sans");
  struct TPage {
    const char* File;
    Integer Side, Lines;  // the page's pixels at 96 dpi
  };
  for (const TPage& Page :
       {TPage{"libreoffice-arabic-line.emf", 718, 1047}, TPage{"libreoffice-arabic-line.wmf", 718, 1047},
        TPage{"libreoffice-mixed-rtl.emf", 718, 1047}, TPage{"libreoffice-mixed-rtl.wmf", 718, 1047},
        TPage{"libreoffice-mixed-rtl-slide.emf", 1058, 595},
        TPage{"libreoffice-mixed-rtl-slide.wmf", 1058, 595}}) {
    SCOPED_TRACE(Page.File);
    std::vector<Byte> File = Fixture(Page.File);
    ASSERT_FALSE(File.empty());
    if (std::string_view(Page.File).ends_with(".wmf")) File = AsEnhanced(File);
    const std::vector<TRecordInk> Records = EachRecordsInk(File, Page.Side, Page.Lines);
    ASSERT_GE(Records.size(), 4u);
    for (const TRecordInk& R : Records) {
      SCOPED_TRACE(Utf16ToUtf8(R.Text));
      if (R.Text == u" ") continue;
      EXPECT_LE(R.InkLeft, R.InkRight);
      EXPECT_GE(R.InkLeft, R.Left - 3);
      // The start of the next record of its line, or its own end where none follows it.
      double End = R.Right, Next = Page.Side;
      for (const TRecordInk& Other : Records)
        if (Other.Line == R.Line && Other.Left > R.Left + 1) Next = std::min(Next, Other.Left);
      if (Next < Page.Side) End = std::max(End, Next);
      EXPECT_LE(R.InkRight + 1, End + 3);
    }
    // "Arabic: " then the Arabic words, a space and "(Jerusalem)": the words start right of the
    // colon's ink and end where the space starts.
    EXPECT_EQ(Records[0].Text, u"Arabic: ");
    EXPECT_EQ(Records[2].Text, u" ");
    EXPECT_GT(Records[1].InkLeft, Records[0].InkRight + 5);
    EXPECT_NEAR(Records[1].InkRight + 1, Records[2].Left, 3);
  }
}

// Where a file played on a page of Side x Lines pixels is inked (anything but white), row by row.
std::vector<bool> PageInk(const std::vector<Byte>& Bytes, Integer Side, Integer Lines) {
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  EXPECT_NE(M, nullptr);
  TTestCanvas C(Side, Lines);
  const RECT Dest{0, 0, Side, Lines};
  EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
  DeleteEnhMetaFile(M);
  std::vector<bool> Ink(static_cast<std::size_t>(Side) * Lines);
  for (Integer Y = 0; Y < Lines; ++Y)
    for (Integer X = 0; X < Side; ++X) Ink[static_cast<std::size_t>(Y) * Side + X] = C.At(X, Y) != 0xFFFFFF;
  return Ink;
}

// LibreOffice Draw's page of a Persian line, "salam donya", a thumbs up of a medium skin tone and
// "ruz khub", in DejaVu Sans, which lacks the emoji: LibreOffice writes it as one right-to-left
// record, the emoji given the width of the face's missing glyph (19 pixels for each of its two
// characters), and the word spaces 10 pixels. The emoji, drawn from the face that holds it
// (Symbola: the hand and the swatch together half as wide again as their cells), keeps the word
// space before it: between the last letter of "donya" and the swatch stand at least 8 blank
// columns, as another drawing program draws the line. The emoji's ink is where the page differs
// from the same page with the emoji's characters written as spaces; on that page the line's widest
// gap is the emoji's place, and "donya" starts at its right.
TEST(TextAdvances, AWordSpaceBeforeAnEmojiInARightToLeftLineIsKept) {
  REQUIRE_FONTS("DejaVu Sans", "Symbola");
  constexpr Integer Side = 718, Lines = 1047;  // the page's pixels at 96 dpi
  const std::vector<Byte> File = Fixture("libreoffice-persian-emoji.emf");
  ASSERT_FALSE(File.empty());
  const std::vector<bool> Page = PageInk(File, Side, Lines);
  const std::vector<bool> WithoutEmoji = PageInk(
      WithCharacters(File, {{u'\xD83D', u' '}, {u'\xDC4D', u' '}, {u'\xD83C', u' '}, {u'\xDFFD', u' '}}),
      Side, Lines);
  Integer EmojiRight = -1;  // the rightmost column of the emoji's ink
  std::vector<bool> Letters(Side);
  for (Integer Y = 0; Y < Lines; ++Y)
    for (Integer X = 0; X < Side; ++X) {
      const std::size_t At = static_cast<std::size_t>(Y) * Side + X;
      if (Page[At] && !WithoutEmoji[At]) EmojiRight = std::max(EmojiRight, X);
      if (WithoutEmoji[At]) Letters[X] = true;
    }
  ASSERT_GE(EmojiRight, 0) << "the emoji draws nothing";
  // The widest run of blank columns between the letters' first and last inked columns.
  const auto First = std::find(Letters.begin(), Letters.end(), true) - Letters.begin();
  const auto Last = Letters.rend() - std::find(Letters.rbegin(), Letters.rend(), true);
  Integer GapLeft = 0, GapRight = 0;
  for (auto X = First; X < Last;) {
    if (Letters[X]) {
      ++X;
      continue;
    }
    const auto End = std::find(Letters.begin() + X, Letters.end(), true) - Letters.begin();
    if (End - X > GapRight - GapLeft) GapLeft = static_cast<Integer>(X), GapRight = static_cast<Integer>(End);
    X = End;
  }
  ASSERT_GT(GapRight - GapLeft, 40) << "no place for the emoji among the letters";
  // "donya" starts at GapRight: blank columns between the emoji's ink and it.
  EXPECT_GE(GapRight - EmojiRight - 1, 8)
      << "the emoji ends at column " << EmojiRight << ", \"donya\" starts at " << GapRight;
}

// The Arabic words of LibreOffice's line, their reference point moved to where TA_RIGHT,
// TA_CENTER or TA_UPDATECP (from a current position) takes it, ink where TA_LEFT puts them.
TEST(TextAdvances, EveryAlignmentPlacesARightToLeftRunWithinItsAdvances) {
  REQUIRE_FONTS("DejaVu Sans");
  constexpr Integer Side = 718, Lines = 1047;
  const std::vector<Byte> File = Fixture("libreoffice-arabic-line.emf");
  ASSERT_FALSE(File.empty());
  // The record of the Arabic words and the alignment set before it.
  std::size_t Align = 0, Words = 0;
  ForEachRecord(File, [&](std::size_t At, DWORD Type, DWORD) {
    if (Words) return;
    if (Type == EMR_SETTEXTALIGN) Align = At;
    if (Type == EMR_EXTTEXTOUTW && UnitsAt(File, At + DwordAt(File, At + TextStringAt), 1)[0] == u'\u0645')
      Words = At;
  });
  ASSERT_TRUE(Align && Words);
  const Integer X = static_cast<Integer>(DwordAt(File, Words + TextReferenceAt));
  const DWORD Count = DwordAt(File, Words + TextCountAt);
  Integer Sum = 0;
  for (DWORD I = 0; I < Count; ++I)
    Sum += static_cast<Integer>(DwordAt(File, Words + DwordAt(File, Words + TextDxAt) + 4 * I));
  const TRecordInk AsWritten = EachRecordsInk(File, Side, Lines)[1];
  ASSERT_LT(AsWritten.InkLeft, AsWritten.InkRight);
  const struct {
    const char* Name;
    UINT Align;
    Integer X;
  } Cases[] = {
      {"TA_RIGHT", TA_RIGHT, X + Sum},
      {"TA_CENTER", TA_CENTER, X + Sum / 2},
      {"TA_UPDATECP", TA_UPDATECP, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::vector<Byte> Moved = File;
    PutDword(Moved, Align + 8, DwordAt(File, Align + 8) | Case.Align);
    PutDword(Moved, Words + TextReferenceAt, static_cast<DWORD>(Case.X));
    if (Case.Align == TA_UPDATECP) {
      // A move to the written reference point before the record.
      const std::vector<Byte> MoveTo{EMR_MOVETOEX, 0, 0, 0, 16, 0, 0, 0};
      Moved.insert(Moved.begin() + static_cast<std::ptrdiff_t>(Words), MoveTo.begin(), MoveTo.end());
      Moved.insert(Moved.begin() + static_cast<std::ptrdiff_t>(Words + 8), 8, 0);
      PutDword(Moved, Words + 8, static_cast<DWORD>(X));
      PutDword(Moved, Words + 12, DwordAt(File, Words + TextReferenceAt + 4));
      constexpr std::size_t HeaderBytesAt = 48, HeaderRecordsAt = 52;
      PutDword(Moved, HeaderBytesAt, static_cast<DWORD>(Moved.size()));
      PutDword(Moved, HeaderRecordsAt, DwordAt(File, HeaderRecordsAt) + 1);
    }
    const TRecordInk R = EachRecordsInk(Moved, Side, Lines)[1];
    EXPECT_NEAR(R.Left, AsWritten.Left, 0.01);
    EXPECT_NEAR(R.InkLeft, AsWritten.InkLeft, 1);
    EXPECT_NEAR(R.InkRight, AsWritten.InkRight, 1);
    // TA_UPDATECP moves the current position past the text, in the file's units (a pixel is 26.5
    // of them).
    if (Case.Align == TA_UPDATECP) {
      EXPECT_NEAR(R.After.X, X + Sum, 27);
    }
  }
}

}  // namespace
}  // namespace text_advances
