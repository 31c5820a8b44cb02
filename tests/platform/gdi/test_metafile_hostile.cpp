// Enhanced metafiles made by hand with coordinates and extents at the ends of the 32-bit range:
// playback neither overflows nor runs long, and draws what the true (64-bit) geometry shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "MetafileBuilders.h"
#include "platform/gdi/base/Rop3.h"
#include "platform/gdi/metafile/EnhMetaFile.h"

namespace {

// Each hostile case pairs a hand-built enhanced metafile with one pixel that playback must blacken
// and one it must leave white. HostileCases builds the list, and the playback test and the
// disabled writer of fuzz inputs both walk it, so a new entry reaches both. The playback test
// draws a case once without a destination, where its pixels are checked, then twice more under
// scaling and shifting, where completing is all that counts. A second test converts old-style
// files whose window origin or extent grows past 32 bits record by record.
constexpr auto D = Field;
constexpr Integer Side = TEmf::Side;
constexpr COLORREF White = 0xFFFFFF;

// Fields of a bit-block record without a bitmap: the pattern alone.
std::vector<DWORD> PatternBlt(Integer X, Integer Y, Integer W, Integer H, DWORD Rop) {
  // The closing zeros include the offsets and sizes of the bitmap header and bits, which is what
  // marks the record as having no source.
  return {0, 0, 0, 0, D(X), D(Y), D(W), D(H), Rop, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Fields of a stretching record (STRETCHBLT, ALPHABLEND, TRANSPARENTBLT) with a 1x1 black DIB.
std::vector<DWORD> StretchFromDib(Integer X, Integer Y, Integer W, Integer H, DWORD Rop, Integer XS,
                                  Integer YS, Integer WS, Integer HS) {
  // The slot of Rop changes meaning with the record: a raster operation for STRETCHBLT, the blend
  // function for ALPHABLEND, the transparent colour for TRANSPARENTBLT. The source extent comes
  // last, after the four bitmap offset and size fields.
  const std::vector<DWORD> Fields{
      0, 0, 0, 0, D(X), D(Y), D(W), D(H), Rop,   D(XS), D(YS), FloatField(1), 0, 0, FloatField(1),
      0, 0, 0, 0, 0,    0,    0,    0,    D(WS), D(HS)};
  // Counted from zero, field 19 is the first of the four bitmap offset and size fields; a field
  // added before it must move this index too.
  return WithDib(Fields, 19, Dib32(1, 1, {0}));
}

// Both pixels are canvas positions for playback without a destination; they do not hold for the
// scaled or shifted passes.
struct THostileCase {
  const char* Name;
  TEmf File;
  POINT Inked;  // a pixel the playback paints black, or (-1, -1) for none
  POINT Clear;  // a pixel it leaves white
};

// The black pattern of the stock brush, selected before the record under test.
TEmf BlackBrush() {
  TEmf E;
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  return E;
}

std::vector<THostileCase> HostileCases() {
  std::vector<THostileCase> Cases;
  auto Case = [&](const char* Name, TEmf File, POINT Inked, POINT Clear) {
    Cases.push_back({Name, std::move(File), Inked, Clear});
  };
  // The right edge is 1946186496 + 658662144 = 2604848640. Wrapped to 32 bits it would be
  // -1690118656, and a rectangle with its edges then swapped would cover (1, 1).
  Case("bit-block without bitmap ending past the range",
       BlackBrush().Add(EMR_BITBLT, PatternBlt(1946186496, 0, 658662144, 10, BLACKNESS)), {-1, -1}, {1, 1});
  // The block starts at column 10 and ends at 2147483657, so column 20 is inside and column 5 is
  // not; cutting it to the picture must come after a sum in 64 bits.
  Case("bit-block without bitmap reaching across the picture",
       BlackBrush().Add(EMR_BITBLT, PatternBlt(10, 0, INT_MAX, 4, BLACKNESS)), {20, 1}, {5, 1});
  // This record keeps its destination extent in the last two fields, 4 wide and 2147483647 high,
  // so the bottom edge is 10 more than the largest integer.
  Case("stretch-DIB without bitmap reaching down across the picture",
       BlackBrush().Add(EMR_STRETCHDIBITS,
                        {0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, PATCOPY, 4, D(INT_MAX)}),
       {1, 20}, {1, 5});
  {
    // The frame's width, FrameSide minus -2147483648, is itself too large for a 32-bit integer.
    TEmf E = BlackBrush();
    E.Frame = {INT_MIN, 0, TEmf::FrameSide, TEmf::FrameSide};
    Case("frame whose left edge is the smallest integer",
         E.Add(EMR_BITBLT, PatternBlt(0, 0, 8, 8, BLACKNESS)), {-1, -1}, {1, 1});
  }
  {
    TEmf E = BlackBrush();
    E.Frame = {0, 0, 0, 0};
    E.Bounds = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    Case("empty frame and bounds over the whole range", E.Add(EMR_BITBLT, PatternBlt(0, 0, 8, 8, BLACKNESS)),
         {-1, -1}, {-1, -1});
  }
  // The pixel lands at 2147483637 + 500000000 = 2647483637 in device units.
  Case("pixel past the range after a viewport shift",
       TEmf().Add(EMR_SETVIEWPORTORGEX, {D(500000000), 0}).Add(EMR_SETPIXELV, {D(INT_MAX - 10), 0, 0}),
       {-1, -1}, {1, 1});
  // The window origin is subtracted, so a negative one pushes the pattern further right and down,
  // past the range.
  Case("pattern past the range after a window shift",
       BlackBrush()
           .Add(EMR_SETWINDOWORGEX, {D(-500000000), D(-500000000)})
           .Add(EMR_BITBLT, PatternBlt(INT_MAX - 10, INT_MAX - 10, 5, 5, BLACKNESS)),
       {-1, -1}, {1, 1});
  // The clip's device edges are -1647483648 and 2647483647. It still covers the picture, whereas a
  // wrapped right edge would come out negative and empty it. The viewport returns to zero before
  // the fill, so only the clip sees the shift.
  Case("clip over the whole range after a viewport shift",
       BlackBrush()
           .Add(EMR_SETVIEWPORTORGEX, {D(500000000), D(500000000)})
           .Add(EMR_INTERSECTCLIPRECT, {D(INT_MIN), D(INT_MIN), D(INT_MAX), D(INT_MAX)})
           .Add(EMR_SETVIEWPORTORGEX, {0, 0})
           .Add(EMR_BITBLT, PatternBlt(0, 0, 8, 8, BLACKNESS)),
       {1, 1}, {20, 20});
  Case("clip region moved by the largest offsets",
       BlackBrush()
           .Add(EMR_INTERSECTCLIPRECT, {0, 0, 40, 40})
           .Add(EMR_OFFSETCLIPRGN, {D(INT_MAX), D(INT_MAX)})
           .Add(EMR_OFFSETCLIPRGN, {D(INT_MAX), D(INT_MAX)})
           .Add(EMR_BITBLT, PatternBlt(0, 0, 8, 8, BLACKNESS)),
       {1, 1}, {20, 20});
  // A frame wider than the region fills it whole but stays inside it: (5, 5) is black and (30, 30)
  // is white. The 48 is the byte size of the region data, a 32-byte header and one 16-byte
  // rectangle.
  Case("region framed with the largest widths",
       TEmf().Add(EMR_FRAMERGN, Join({0, 0, 0, 0, 48, ENHMETA_STOCK_OBJECT | 4, D(INT_MAX), D(INT_MAX)},
                                     RegionData({4, 4, 20, 20}))),
       {5, 5}, {30, 30});
  // The index where the brush belongs names a pen, or a font: the record is skipped.
  Case("region filled with a pen named as its brush",
       TEmf()
           .Add(EMR_CREATEPEN, {1, 0, 1, 0, 0})
           .Add(EMR_FILLRGN, Join({0, 0, 0, 0, 48, 1}, RegionData({4, 4, 20, 20}))),
       {-1, -1}, {10, 10});
  {
    // The object index comes first, then the 92 bytes of a LOGFONTW as 23 fields; the resize fills
    // the rest with zeros, leaving the face name empty.
    std::vector<DWORD> Font{1, D(-12), 0, 0, 0, 400, 0, 0};
    Font.resize(1 + 23, 0);
    Case("region framed with a font named as its brush",
         TEmf()
             .Add(EMR_EXTCREATEFONTINDIRECTW, Font)
             .Add(EMR_FRAMERGN, Join({0, 0, 0, 0, 48, 1, 2, 2}, RegionData({4, 4, 20, 20}))),
         {-1, -1}, {5, 5});
  }
  // A pattern's phase is the distance from the brush origin, here 2147483648 at column 0, one more
  // than a 32-bit integer holds.
  Case("brush origin at the smallest integer",
       TEmf()
           .Add(EMR_SETBRUSHORGEX, {D(INT_MIN), D(INT_MIN)})
           .Add(EMR_CREATEBRUSHINDIRECT, {1, 2 /* BS_HATCHED */, 0, 0 /* HS_HORIZONTAL */})
           .Add(EMR_SELECTOBJECT, {1})
           .Add(EMR_BITBLT, PatternBlt(0, 0, 16, 16, PATCOPY)),
       {-1, -1}, {20, 20});
  // Negative extents mirror the source, and the magnitude of the smallest integer, 2147483648, has
  // no 32-bit positive form.
  Case("stretch from the smallest source extent",
       TEmf().Add(EMR_STRETCHBLT, StretchFromDib(0, 0, 8, 8, 0xCC0020, 0, 0, INT_MIN, INT_MIN)), {-1, -1},
       {20, 20});
  // The blend function 0x00FF0000 is a constant alpha of 255 with no per-pixel alpha.
  Case("blend reaching across the picture",
       TEmf().Add(EMR_ALPHABLEND, StretchFromDib(10, 0, INT_MAX, 4, 0x00FF0000, 0, 0, 1, 1)), {-1, -1},
       {5, 1});
  Case("transparent copy from the far end of the range",
       TEmf().Add(EMR_TRANSPARENTBLT, StretchFromDib(INT_MAX - 2, 0, 8, 8, 0xFFFFFF, INT_MAX, INT_MAX, 1, 1)),
       {-1, -1}, {1, 1});
  // In this record the bitmap offsets start at field 10, and the final 1 is the number of scan
  // lines.
  Case("DIB to device at the far end of the range",
       TEmf().Add(EMR_SETDIBITSTODEVICE,
                  WithDib({0, 0, 0, 0, D(INT_MAX - 2), 0, D(INT_MAX), 0, 0xFFFFFFFF, 1, 0, 0, 0, 0, 0, 0, 1},
                          10, Dib32(1, 1, {0}))),
       {-1, -1}, {1, 1});
  // No pixel is checked here; the case passes when playback returns.
  Case("line with a pen of the largest width",
       TEmf()
           .Add(EMR_CREATEPEN, {1, 0, D(INT_MAX), 0, 0})
           .Add(EMR_SELECTOBJECT, {1})
           .Add(EMR_MOVETOEX, {4, 4})
           .Add(EMR_LINETO, {40, 40}),
       {-1, -1}, {-1, -1});
  // Half the pen's width reaches far beyond the picture on each side of the outline, so even the
  // corner pixel is black.
  Case("ellipse with a pen of the largest width",
       TEmf()
           .Add(EMR_CREATEPEN, {1, 0, D(INT_MAX), 0, 0})
           .Add(EMR_SELECTOBJECT, {1})
           .Add(EMR_ELLIPSE, {20, 20, 28, 28}),
       {1, 1}, {-1, -1});
  Case("long flat ellipse drawn with a pen wider than the device space",
       TEmf()
           .Add(EMR_CREATEPEN, {1, 0, 1000000000, 0, 0})
           .Add(EMR_SELECTOBJECT, {1})
           .Add(EMR_ELLIPSE, {D(-65000), 60, 500, 66}),
       {1, 1}, {-1, -1});
  {
    // Turned 45 degrees, underlined, on an opaque background; scaled 16 times, its advances
    // take the bands a quarter of the device space away.
    std::vector<DWORD> Font{1, D(-12), 0, 450, 0, 400, 1 << 8, 0};
    // Face names are UTF-16, two characters to a field with the first in the low half: "Arial"
    // takes three fields.
    Font.insert(Font.end(), {'A' | 'r' << 16, 'i' | 'a' << 16, 'l'});
    Font.resize(1 + 23, 0);
    // Text offsets count from the record's start, 8 bytes before the first field: the string,
    // field 17, is at 8 + 17 * 4 = 76 and the advances follow at 80. Each advance of 8000000
    // becomes 128000000 after the scaling.
    Case("turned text whose bands run far past the picture",
         TEmf()
             .Add(EMR_EXTCREATEFONTINDIRECTW, Font)
             .Add(EMR_SELECTOBJECT, {1})
             .Add(EMR_SETBKMODE, {2})
             .Add(EMR_SETWORLDTRANSFORM, {FloatField(16), 0, 0, FloatField(16), 0, 0})
             .Add(EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1,  FloatField(1),   FloatField(1), 1,      1, 2, 76, 0,
                                    0, 0, 0, 0, 80, 'a' | 'b' << 16, 8000000,       8000000}),
         {-1, -1}, {2, 45});
  }
  // All three points share column 5, so the shape has no area but spans 200000000 rows; visiting
  // every row would make playback run long.
  Case("polygon folded onto one column across the device space",
       BlackBrush().Add(EMR_POLYGON, {0, 0, 0, 0, 3, 5, D(-100000000), 5, 100000000, 5, 0}), {-1, -1},
       {20, 20});
  // Each vertex is a position and two fields of 16-bit colour channels, all zero here. The
  // triangle is one column wide and 200000000 rows high.
  Case("gradient triangle running far below the picture",
       TEmf().Add(EMR_GRADIENTFILL, {0, 0, 0,         0, 3, 1, 2, 5, D(-100000000), 0, 0, 6, 100000000, 0,
                                     0, 5, 100000000, 0, 0, 0, 1, 2}),
       {-1, -1}, {20, 20});
  // Doubled, the box is 4 to 20 and the corner size 4294967294, past 32 bits. Corners limited to
  // the box still leave its centre, (12, 12), filled.
  Case("scaled rounded rectangle with the largest corners",
       BlackBrush()
           .Add(EMR_SETWORLDTRANSFORM, {FloatField(2), 0, 0, FloatField(2), 0, 0})
           .Add(EMR_ROUNDRECT, {2, 2, 10, 10, D(INT_MAX), D(INT_MAX)}),
       {12, 12}, {30, 30});
  Case("rounded rectangle with the largest corners",
       BlackBrush().Add(EMR_ROUNDRECT, {4, 4, 20, 20, D(INT_MAX), D(INT_MAX)}), {12, 12}, {30, 30});
  // The two end points only give directions from the ellipse's centre at (12, 12), yet the
  // distance to -2147483648 already exceeds 32 bits.
  Case("arc ends at the ends of the range",
       TEmf().Add(EMR_ARC, {4, 4, 20, 20, D(INT_MIN), D(INT_MIN), D(INT_MAX), D(INT_MAX)}), {-1, -1},
       {30, 30});
  Case("flood fill past the range after a viewport shift",
       TEmf().Add(EMR_SETVIEWPORTORGEX, {D(500000000), 0}).Add(EMR_EXTFLOODFILL, {D(INT_MAX), 0, 0, 1}),
       {-1, -1}, {1, 1});
  Case("text past the range after a viewport shift",
       TEmf()
           .Add(EMR_SETVIEWPORTORGEX, {D(500000000), 0})
           .Add(EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, D(INT_MAX - 10), 0, 1, 76, 0, 0, 0, 0, 0, 0, 'A'}),
       {-1, -1}, {1, 1});
  Case("polyline past the range after a viewport shift",
       TEmf()
           .Add(EMR_SETVIEWPORTORGEX, {D(500000000), 0})
           .Add(EMR_POLYLINE, {0, 0, 0, 0, 2, D(INT_MAX - 10), 0, D(INT_MAX), 10}),
       {-1, -1}, {1, 1});
  return Cases;
}

TEST(EnhMetaFileHostile, RecordsAtTheEndsOfTheRangePlaySoundly) {
  for (const THostileCase& C : HostileCases()) {
    SCOPED_TRACE(C.Name);
    const std::vector<Byte> Bytes = C.File.Bytes();
    HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
    ASSERT_NE(M, nullptr);
    TTestCanvas Own(Side, Side);
    // The return value is not checked, so a case is judged by its pixels alone.
    PlayEnhMetaFile(Own.DC, M, nullptr);
    // Only X is tested for the -1 mark, so a pixel to be checked needs a column of zero or more.
    if (C.Inked.X >= 0) {
      EXPECT_EQ(Own.At(C.Inked.X, C.Inked.Y), 0u) << Own.Picture();
    }
    if (C.Clear.X >= 0) {
      EXPECT_EQ(Own.At(C.Clear.X, C.Clear.Y), White) << Own.Picture();
    }
    // Scaled and shifted, and with a shifted target, the same records stay sound.
    TTestCanvas Scaled(Side, Side);
    // The target is 45 by 27, unequal scales, and starts left of the canvas.
    const RECT Dest{-5, 3, 40, 30};
    PlayEnhMetaFile(Scaled.DC, M, &Dest);
    // The target's own origin now sits near both ends of the range and adds to whatever shifts the
    // records make.
    SetViewportOrgEx(Scaled.DC, INT_MAX - 100, INT_MIN + 100, nullptr);
    PlayEnhMetaFile(Scaled.DC, M, nullptr);
    DeleteEnhMetaFile(M);
  }
}

// Writes the cases as regression inputs of the fuzz harness (run with
// --gtest_also_run_disabled_tests).
TEST(EnhMetaFileHostile, DISABLED_WriteFuzzInputs) {
  for (const THostileCase& C : HostileCases()) {
    std::string Name = C.Name;
    std::replace(Name.begin(), Name.end(), ' ', '_');
    // The case name becomes the file name, so names must stay unique and free of characters a path
    // cannot hold.
    WriteMetafileSeed("crashes/" + Name + ".emf", C.File.Bytes());
  }
}

// Old-style records add to the window origin and scale the window extent with each record.
TEST(WinMetaFileHostile, OriginsAndExtentsPastTheRangeConvertSoundly) {
  TWmf Moved;
  Moved.Record(0x020C, {100, 100});                                          // window extent
  // 65538 records bring the origin to 2147483646, and the next one passes the largest 32-bit
  // integer; 70000 leave it at 2293690000.
  for (Integer I = 0; I < 70000; ++I) Moved.Record(0x020F, {32767, 32767});  // window origin += 32767
  Moved.Record(0x041B, {40, 40, 0, 0});                                      // rectangle
  TWmf Scaled;
  Scaled.Record(0x020C, {100, 100});
  // The fields are denominator then numerator, for height and then width. The extent goes from 100
  // to 3276700 and then 107367628900, so the second record already passes 32 bits.
  for (Integer I = 0; I < 3; ++I) Scaled.Record(0x0410, {1, 32767, 1, 32767});  // window extent *= 32767
  Scaled.Record(0x041B, {40, 40, 0, 0});
  for (const TWmf* W : {&Moved, &Scaled}) {
    const std::vector<Byte> Bytes = W->Bytes();
    HENHMETAFILE M = SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
    // The conversion must yield a metafile even so; what it draws is not checked.
    ASSERT_NE(M, nullptr);
    TTestCanvas C(Side, Side);
    PlayEnhMetaFile(C.DC, M, nullptr);
    DeleteEnhMetaFile(M);
  }
}

}  // namespace
