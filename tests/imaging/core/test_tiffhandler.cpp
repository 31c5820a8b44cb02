/*
 * Exercises TIETIFFHandler on TIFF files assembled in memory byte by byte. BuildTiff turns lists
 * of entries into a file, Read loads it into a handler and Write returns what the handler saves,
 * so many tests read, change or save, then read again or look at the raw bytes. Offsets in the
 * checks follow from the layout: an 8-byte header, then for each directory a 2-byte count, 12
 * bytes an entry and a 4-byte link to the next. The tests also cover byte order, JPEG pages,
 * sub-directories, and files whose links or sizes are false.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "imaging/core/ietiffhandler.h"
#include "tests/imaging/core/TiffTestSupport.h"
#include "tests/support/ProcessTempFolder.h"

namespace {

using namespace tifftest;
using namespace std::string_literals;

// One entry of a hand-made file: Value holds the value's bytes in the file's order (in the
// entry when at most 4, else behind the directory); Pieces, when given, are written behind
// the directory and the entry gets their offsets.
struct TFixtureEntry {
  Word Tag;
  Word Type;
  // Number of values, not bytes. BuildTiff writes it unchecked, so a test can claim more than the
  // file holds; with Pieces it is replaced by their number.
  Cardinal Count;
  TBytes Value;
  // Offsets to the pieces are written as four bytes each, so an entry with pieces needs the type
  // ietLONG. Value is then ignored.
  std::vector<TBytes> Pieces = {};
};
using TFixturePage = std::vector<TFixtureEntry>;

// Gives two bytes only; BuildTiff pads them with zeros behind, which keeps a short value at the
// front of its four-byte field in either byte order.
TBytes Short(Word V, bool Big = false) {
  TBytes B;
  AddWord(B, V, Big);
  return B;
}
TBytes Long(Cardinal V, bool Big = false) {
  TBytes B;
  AddDWord(B, V, Big);
  return B;
}

// A TIFF with each page's directory followed by its data; directories on even positions.
TBytes BuildTiff(const std::vector<TFixturePage>& Pages, bool Big = false) {
  // The byte-order mark, the number 42 and the first directory's offset make up 8 bytes, so the
  // first directory sits at 8.
  const Byte Mark = Big ? 'M' : 'I';
  TBytes Out{Mark, Mark};
  AddWord(Out, 42, Big);
  AddDWord(Out, 8, Big);
  for (std::size_t P = 0; P < Pages.size(); ++P) {
    const auto& Page = Pages[P];
    const std::size_t Directory = Out.size();
    // Reserves the whole directory before any data is appended, so that values and pieces land
    // behind it; its entries are filled in by position afterwards.
    Out.resize(Directory + 2 + 12 * Page.size() + 4);
    IEPutWord(Out.data() + Directory, static_cast<Word>(Page.size()), Big);
    for (std::size_t I = 0; I < Page.size(); ++I) {
      const auto& E = Page[I];
      TBytes Field = E.Value;
      Cardinal Count = E.Count;
      if (!E.Pieces.empty()) {
        Field.clear();
        for (const auto& Piece : E.Pieces) {
          // The offset has to be noted before the piece is appended, while the size of Out is
          // still the piece's start.
          AddDWord(Field, static_cast<Cardinal>(Out.size()), Big);
          Out.insert(Out.end(), Piece.begin(), Piece.end());
        }
        Count = static_cast<Cardinal>(E.Pieces.size());
      }
      // One piece gives a 4-byte offset that stays in the entry; two give 8 bytes, so the offset
      // list itself moves behind the directory and the entry points to it.
      if (Field.size() > 4) {
        if (Out.size() % 2) Out.push_back(0);
        const auto At = static_cast<Cardinal>(Out.size());
        Out.insert(Out.end(), Field.begin(), Field.end());
        Field = Long(At, Big);
      }
      Field.resize(4, 0);
      // Taken only after the appends above, since growing Out may move its storage and leave an
      // earlier pointer dangling.
      Byte* Entry = Out.data() + Directory + 2 + 12 * I;
      IEPutWord(Entry, E.Tag, Big);
      IEPutWord(Entry + 2, E.Type, Big);
      IEPutDWord(Entry + 4, Count, Big);
      std::copy(Field.begin(), Field.end(), Entry + 8);
    }
    // The padding must come before Next is computed: the next directory starts at the current end,
    // which has to be even. The last page gets 0, which ends the chain.
    if (Out.size() % 2) Out.push_back(0);
    const Cardinal Next = P + 1 < Pages.size() ? static_cast<Cardinal>(Out.size()) : 0;
    IEPutDWord(Out.data() + Directory + 2 + 12 * Page.size(), Next, Big);
  }
  return Out;
}

// A failed assertion here leaves only this helper, and the calling test goes on. The stream is
// gone on return, so the handler is later used without it.
void Read(TIETIFFHandler& Handler, const TBytes& File) {
  TMemoryStream Stream;
  Load(Stream, File);
  ASSERT_TRUE(Handler.ReadStream(&Stream));
}

// The default of -1 writes all pages; an index of 0 or more writes that page alone.
TBytes Write(TIETIFFHandler& Handler, Integer PageIndex = -1) {
  TMemoryStream Stream;
  Handler.WriteStream(&Stream, PageIndex);
  return StreamBytes(Stream);
}

// Gives null when the tag is absent or has too few pieces. The pointer refers into the handler's
// own entry, so it must not be used after that entry is changed or deleted.
const TBytes* Piece(TIETIFFHandler& Handler, Integer Page, Integer Tag, std::size_t Index) {
  const Integer Entry = Handler.FindTag(Page, Tag);
  if (Entry < 0 || Handler.GetPage(Page)[Entry].Pieces.size() <= Index) return nullptr;
  return &Handler.GetPage(Page)[Entry].Pieces[Index];
}

// The pages differ on purpose: page 0 has one strip and a description too long for its entry, page
// 1 has two strips with both lengths packed into one entry. Those lengths are little-endian bytes,
// so this fixture fits only a little-endian file.
std::vector<TFixturePage> TwoPages() {
  return {
      {{256, ietSHORT, 1, Short(3)},
       {270, ietASCII, 9, TBytes{'f', 'i', 'r', 's', 't', ' ', 'p', 'g', 0}},
       {273, ietLONG, 1, {}, {TBytes{1, 2, 3}}},
       {279, ietLONG, 1, Long(3)}},
      {{256, ietSHORT, 1, Short(2)},
       {273, ietLONG, 2, {}, {TBytes{7, 8}, TBytes{9, 10, 11}}},
       {279, ietSHORT, 2, TBytes{2, 0, 3, 0}}},
  };
}

void ExpectTwoPages(TIETIFFHandler& Handler) {
  ASSERT_EQ(Handler.GetPageCount(), 2);
  EXPECT_EQ(Handler.GetIntegerByCode(Handler.GetPage(0), 256, 0), 3);
  const auto& Description = Handler.GetPage(0)[Handler.FindTag(0, 270)];
  // The s suffix keeps the terminating zero in the expected string, which makes it nine characters
  // like the stored value.
  EXPECT_EQ(std::string(Description.Data.begin(), Description.Data.end()), "first pg\0"s);
  ASSERT_NE(Piece(Handler, 0, 273, 0), nullptr);
  EXPECT_EQ(*Piece(Handler, 0, 273, 0), (TBytes{1, 2, 3}));
  ASSERT_NE(Piece(Handler, 1, 273, 1), nullptr);
  EXPECT_EQ(*Piece(Handler, 1, 273, 0), (TBytes{7, 8}));
  EXPECT_EQ(*Piece(Handler, 1, 273, 1), (TBytes{9, 10, 11}));
}

// A chain of empty pages as long as the file likes (six bytes a page) must not cost a stack
// frame a page; a chain that points back to a page read before ends there.
TEST(TIFFHandler, LongAndLoopingPageChainsEndWithoutRecursion) {
  constexpr std::size_t Pages = 200000;
  TIETIFFHandler Handler;
  Read(Handler, BuildTiff(std::vector<TFixturePage>(Pages)));
  EXPECT_EQ(Handler.GetPageCount(), static_cast<Integer>(Pages));

  TBytes Looping = BuildTiff(std::vector<TFixturePage>(3));
  // Header 8, two empty pages of 6 bytes and the third page's 2-byte count put its link at offset
  // 22.
  IEPutDWord(Looping.data() + 8 + 6 + 6 + 2, 8, false);  // the third page's next is the first
  TIETIFFHandler Again;
  Read(Again, Looping);
  EXPECT_EQ(Again.GetPageCount(), 3);
}

TEST(TIFFHandler, TwoPageFileWrittenBackKeepsTagsAndDataWithPageTwoAfterPageOnesData) {
  TIETIFFHandler Handler;
  Read(Handler, BuildTiff(TwoPages()));
  ExpectTwoPages(Handler);

  const TBytes Written = Write(Handler);
  TIETIFFHandler Again;
  Read(Again, Written);
  ExpectTwoPages(Again);
  // Page 1: 4 entries, then the description and the 3 strip bytes; page 2 next, even.
  const Cardinal First = IEGetDWord(Written.data() + 4, false);
  EXPECT_EQ(First, 8u);
  const Cardinal Second = IEGetDWord(Written.data() + First + 2 + 4 * 12, false);
  // This comes to 8 + 2 + 48 + 4 + 9 + 3 = 74, already even, so no padding byte is expected.
  EXPECT_EQ(Second, First + 2 + 4 * 12 + 4 + 9 + 3);
}

TEST(TIFFHandler, OnePageOfSeveralIsWrittenAlone) {
  TIETIFFHandler Handler;
  Read(Handler, BuildTiff(TwoPages()));
  TIETIFFHandler Page;
  Read(Page, Write(Handler, 1));
  ASSERT_EQ(Page.GetPageCount(), 1);
  // Width 2 identifies the second page; the first has width 3.
  EXPECT_EQ(Page.GetIntegerByCode(Page.GetPage(0), 256, 0), 2);
}

// Without FreeData the strips of a deleted data-offset tag come back to the caller; with it
// they go with the entry.
TEST(TIFFHandler, DeleteTagExHandsBackTheStripsOnlyWhenNotFreeingThem) {
  TIETIFFHandler Handler;
  Read(Handler, BuildTiff(TwoPages()));
  const auto Kept = Handler.DeleteTagEx(1, Handler.FindTag(1, 273), false);
  EXPECT_EQ(Kept, (std::vector<TBytes>{{7, 8}, {9, 10, 11}}));
  EXPECT_EQ(Handler.FindTag(1, 273), -1);
  EXPECT_TRUE(Handler.DeleteTagEx(0, Handler.FindTag(0, 273), true).empty());
  EXPECT_EQ(Handler.FindTag(0, 273), -1);
  // Page 2 does not exist in a two-page file; the call returns an empty list.
  EXPECT_TRUE(Handler.DeleteTagEx(2, 0, false).empty());
}

TEST(TIFFHandler, BigEndianTagsAreSortedByNumberAndStayBigEndian) {
  // 0x0110 sorts after 0x0103 as a number, before it as little-endian bytes read wrongly.
  TIETIFFHandler Handler;
  Read(Handler, BuildTiff({{{0x0110, ietSHORT, 1, Short(5, true)},
                            {0x0103, ietSHORT, 1, Short(1, true)},
                            {0x0201, ietLONG, 1, Long(0x01020304, true)}}},
                          true));
  ASSERT_TRUE(Handler.GetBigEndian());
  const auto& Page = Handler.GetPage(0);
  ASSERT_EQ(Page.size(), 3u);
  EXPECT_EQ(Page[0].Tag, 0x0103);
  EXPECT_EQ(Page[1].Tag, 0x0110);
  // This entry tells the two orders apart: with its bytes swapped 0x0201 would read 0x0102 and
  // sort first, while as a number it comes last.
  EXPECT_EQ(Page[2].Tag, 0x0201);
  EXPECT_EQ(Handler.GetValue(Page, 1, 0), 5);
  EXPECT_EQ(Handler.GetValue(Page, 2, 0), 0x01020304);
  const TBytes Written = Write(Handler);
  EXPECT_EQ(Written[0], 'M');
  EXPECT_EQ(IEGetWord(Written.data() + 8 + 2, true), 0x0103);
}

TEST(TIFFHandler, ExifThumbnailPageGetsStripOffsetsAtTheFirstScanOnlyWhileWriting) {
  // A minimal JPEG: the start marker takes 2 bytes and an empty table segment 4, so the scan
  // marker 0xFF 0xDA begins at offset 6.
  const TBytes Jpeg{0xFF, 0xD8, 0xFF, 0xDB, 0, 2, 0xFF, 0xDA, 0, 0, 0xFF, 0xD9};
  TIETIFFHandler Handler;
  Read(Handler, BuildTiff({{{259, ietSHORT, 1, Short(6)},
                            {513, ietLONG, 1, {}, {Jpeg}},
                            {514, ietLONG, 1, Long(static_cast<Cardinal>(Jpeg.size()))}}}));
  ASSERT_EQ(Handler.GetPage(0).size(), 3u);
  const TBytes Written = Write(Handler);
  ASSERT_EQ(IEGetWord(Written.data() + 8, false), 4);
  // The file has four entries where the handler holds three; the added one is at index 3, behind
  // 514.
  const Byte* Last = Written.data() + 8 + 2 + 3 * 12;
  EXPECT_EQ(IEGetWord(Last, false), 273);
  // Value field of entry 1, tag 513, in the written file: where the JPEG data was put. The strip
  // offset must point 6 bytes further.
  const Cardinal JpegAt = IEGetDWord(Written.data() + 8 + 2 + 12 + 8, false);
  EXPECT_EQ(IEGetDWord(Last + 8, false), JpegAt + 6);
  EXPECT_EQ(Written[JpegAt + 6], 0xFF);
  EXPECT_EQ(Written[JpegAt + 7], 0xDA);
  // The strip offset exists only in the output; the handler's own page must come out of writing
  // unchanged.
  EXPECT_EQ(Handler.GetPage(0).size(), 3u);
  EXPECT_EQ(Handler.FindTag(0, 273), -1);
}

TEST(TIFFHandler, OldStyleJpegPageKeepsOnlyItsInterchangeStream) {
  TIETIFFHandler Handler;
  Read(Handler, BuildTiff({{{259, ietSHORT, 1, Short(6)},
                            {273, ietLONG, 1, {}, {TBytes{1, 2}}},
                            {279, ietLONG, 1, Long(2)},
                            {513, ietLONG, 1, {}, {TBytes{0xFF, 0xD8}}},
                            {514, ietLONG, 1, Long(2)},
                            {519, ietLONG, 1, Long(0)},
                            {520, ietLONG, 1, Long(0)},
                            {521, ietLONG, 1, Long(0)}}}));
  // These entries are already gone after reading, with no write involved. The strip lengths in 279
  // stay even though the offsets in 273 are dropped.
  for (Integer Tag : {273, 519, 520, 521}) EXPECT_EQ(Handler.FindTag(0, Tag), -1) << Tag;
  for (Integer Tag : {259, 279, 513, 514}) EXPECT_GE(Handler.FindTag(0, Tag), 0) << Tag;
}

TEST(TIFFHandler, LookupsOfAbsentTagsAndPages) {
  TIETIFFHandler Handler;
  Read(Handler, BuildTiff(TwoPages()));
  // An absent tag reads as 0, just like a stored zero; FindTag is what tells the two apart.
  EXPECT_EQ(Handler.GetIntegerByCode(Handler.GetPage(0), 999, 0), 0);
  EXPECT_EQ(Handler.FindTag(2, 256), -1);
  EXPECT_EQ(Handler.FindTag(-1, 256), -1);
  EXPECT_EQ(Handler.GetValue(Handler.GetPage(0), 0, 1), 0);  // past the entry's count
  // Starting from 0 makes the -1 below prove that the call sets its outputs for an unsupported
  // tag.
  Integer OffsetTag = 0, LengthTag = 0;
  Handler.GetOffsetLengthTags(48320, OffsetTag, LengthTag);  // only for version 444
  EXPECT_EQ(OffsetTag, -1);
  Handler.GetOffsetLengthTags(324, OffsetTag, LengthTag);
  EXPECT_EQ(LengthTag, 325);
}

TEST(TIFFHandler, SetValueStoresEachTypeInTheFilesByteOrder) {
  TIETIFFHandler Handler;
  Handler.SetBigEndian(true);
  TIETIFFTagList List;
  Handler.SetValue(List, 282, 0.5, ietRATIONAL);
  Handler.SetValue(List, 274, Int64{6}, ietSHORT);
  Handler.SetValue(List, 305, "Tilvarok"s, ietASCII);
  // The old 274 entry goes and the new one is added at the end, so the list becomes 282, 305, 274.
  Handler.SetValue(List, 274, Int64{3}, ietSHORT);  // replaces, appended last
  ASSERT_EQ(List.size(), 3u);
  // A rational is stored as numerator and denominator, here 0.5 as 5000 / 10000, each four bytes
  // in big-endian order.
  EXPECT_EQ(IEGetDWord(List[0].Data.data(), true), 5000u);
  EXPECT_EQ(IEGetDWord(List[0].Data.data() + 4, true), 10000u);
  // Eight characters plus the terminating zero.
  EXPECT_EQ(List[1].Count, 9u);
  EXPECT_EQ(List[1].Data.back(), 0);
  EXPECT_EQ(List[2].Tag, 274);
  // As a big-endian short, 3 is the bytes 0, 3 at the front of the value field, so the second byte
  // holds it.
  EXPECT_EQ(List[2].Value[1], 3);
  EXPECT_EQ(Handler.GetValue(List, 2, 0), 3);
}

TEST(TIFFHandler, CopyTagCopiesSubDirectoriesDeeplyAndOnlyBetweenOneByteOrder) {
  // The EXIF directory sits right after the page's directory (8 + 2 + 2 * 12 + 4 = 38).
  auto Build = [](bool Big) {
    TBytes File = BuildTiff({{{256, ietSHORT, 1, Short(1, Big)}, {34665, ietLONG, 1, Long(38, Big)}}}, Big);
    // Both values fit in their entries and 38 is even, so BuildTiff adds nothing behind the
    // directory and this one lands exactly at 38.
    AddDirectory(File, {{37383, ietSHORT, 1, InlineShort(2, Big)}}, 0, Big);
    return File;
  };
  TIETIFFHandler Source, Little, Big;
  Read(Source, Build(false));
  Read(Big, Build(true));
  Little.InsertPage(0);
  Little.CopyTag(0, Source.FindTag(0, 34665), 0, Source);
  ASSERT_EQ(Little.FindTag(0, 34665), 0);
  // Empties the source's sub-directory after the copy; if the two shared it, the size check below
  // would find 0.
  Source.GetPage(0)[Source.FindTag(0, 34665)].SubIFD->clear();
  const auto& Copied = *Little.GetPage(0)[0].SubIFD;
  ASSERT_EQ(Copied.size(), 1u);
  EXPECT_EQ(Little.GetValue(Copied, 0, 0), 2);

  // The target already holds this tag, and its value still has to read correctly in big-endian
  // order after the attempt.
  Big.CopyTag(0, Little.FindTag(0, 34665), 0, Little);
  EXPECT_EQ(Big.GetValue(*Big.GetPage(0)[Big.FindTag(0, 34665)].SubIFD, 0, 0), 2);
  // With the tag removed first, a refused copy shows up as a missing entry.
  Big.DeleteTag(0, Big.FindTag(0, 34665));
  Big.CopyTag(0, Little.FindTag(0, 34665), 0, Little);
  EXPECT_EQ(Big.FindTag(0, 34665), -1);

  // Written and read again, the sub-directory keeps its entry.
  TIETIFFHandler Again;
  Read(Again, Write(Little));
  const auto& Nested = *Again.GetPage(0)[Again.FindTag(0, 34665)].SubIFD;
  EXPECT_EQ(Again.GetValue(Nested, 0, 0), 2);
}

TEST(TIFFHandler, HostileStructuresAreReadWithinTheFile) {
  // Pages A -> B -> A, a sub-directory pointing at its own page, a value claiming the whole
  // file and many strips that all claim the whole file.
  TBytes Loop = BuildTiff(TwoPages());
  const Cardinal Second = IEGetDWord(Loop.data() + 8 + 2 + 4 * 12, false);
  // Page B has three entries, so its link lies 2 + 3 x 12 bytes into its directory; 8 sends it
  // back to page A.
  IEPutDWord(Loop.data() + Second + 2 + 3 * 12, 8, false);
  // The sub-directory offset 8 is the page's own directory, so following it without a check would
  // never end.
  TBytes SelfExif = BuildTiff({{{34665, ietLONG, 1, Long(8)}}});
  TBytes Huge = BuildTiff(
      {{{256, ietSHORT, 1, Short(1)}, {270, ietASCII, 0x10000000, Long(8)}, {271, ietSHORT, 1, Short(1)}}});
  // 4000 strips all start at 0 and claim 0xFFFFFFFF bytes. Cutting each to the file's 32038 bytes
  // would still hold about 128 million bytes in all, hence the bound on the sum below.
  TBytes Strips =
      BuildTiff({{{273, ietLONG, 4000, TBytes(16000, 0)}, {279, ietLONG, 4000, TBytes(16000, 0xFF)}}});
  {
    TIETIFFHandler Handler;
    Read(Handler, Loop);
    EXPECT_EQ(Handler.GetPageCount(), 2);
  }
  {
    TIETIFFHandler Handler;
    Read(Handler, SelfExif);
    EXPECT_EQ(Handler.GetPageCount(), 1);
  }
  {
    TIETIFFHandler Handler;
    Read(Handler, Huge);
    ASSERT_EQ(Handler.GetPageCount(), 1);
    EXPECT_EQ(Handler.GetPage(0).size(), 1u);  // reading stopped at the oversized value
  }
  {
    TIETIFFHandler Handler;
    Read(Handler, Strips);
    std::size_t Held = 0;
    for (const auto& Piece : Handler.GetPage(0)[0].Pieces) Held += Piece.size();
    EXPECT_LE(Held, 2 * Strips.size() + 65536);
  }
}

TEST(TIFFHandler, NotATiffAndMissingFilesAreRefused) {
  TIETIFFHandler Handler;
  TMemoryStream Stream;
  // The rest of the header is valid; only the mixed byte-order mark makes it no TIFF.
  Load(Stream, TBytes{'I', 'M', 42, 0, 8, 0, 0, 0});
  EXPECT_FALSE(Handler.ReadStream(&Stream));
  EXPECT_FALSE(Handler.ReadFile("/nonexistent/folder/file.tif"));
}

TEST(TIFFHandler, FileWrittenAndReadByName) {
  const auto Name = ProcessTempPath("tv-tiffhandler-test.tif");
  TIETIFFHandler Handler;
  Read(Handler, BuildTiff(TwoPages()));
  Handler.WriteFile(Name, -1);
  TIETIFFHandler Again(Name);
  // The file is deleted before the checks, so they pass only if the constructor has read the
  // strips into memory.
  std::filesystem::remove(Name);
  ExpectTwoPages(Again);
}

}  // namespace
