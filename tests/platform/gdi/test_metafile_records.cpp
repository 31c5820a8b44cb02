// Enhanced metafiles holding records no recording DC here writes (mapping modes, world
// transforms, bitmaps of every record kind, regions, gradients, pens and fonts of their own):
// every record is taken and the picture is drawn. They are also the fuzz harness's seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BitmapRecordMetafiles.h"
#include "GdiTestUtil.h"
#include "MetafileBuilders.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/base/Rop3.h"
#include "platform/gdi/dc/Blit.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/objects/GdiObjects.h"
#include "platform/gdi/text/Text.h"

namespace {

constexpr auto F = Field;

std::vector<DWORD> Box(Integer L, Integer T, Integer R, Integer B) {
  return {F(L), F(T), F(R), F(B)};
}

// Mapping, saved states, every shape and poly record, clipping.
TEmf ShapesFile() {
  const float C = std::cos(0.5f), S = std::sin(0.5f);
  TEmf E;
  E.Add(EMR_SETMAPMODE, {F(MM_ANISOTROPIC)})
      .Add(EMR_SETWINDOWEXTEX, {200, 200})
      .Add(EMR_SETVIEWPORTEXTEX, {48, 48})
      .Add(EMR_SETWINDOWORGEX, {0, 0})
      .Add(EMR_SCALEVIEWPORTEXTEX, {2, 2, 2, 2})
      .Add(EMR_SAVEDC, {})
      .Add(EMR_CREATEBRUSHINDIRECT, {1, 0, RGB(255, 0, 0), 0})
      .Add(EMR_SELECTOBJECT, {1})
      .Add(EMR_CREATEPEN, {2, PS_DASH, 1, 0, RGB(0, 0, 255)})
      .Add(EMR_SELECTOBJECT, {2})
      .Add(EMR_RECTANGLE, Box(10, 10, 90, 90))
      .Add(EMR_ELLIPSE, Box(100, 10, 190, 90))
      .Add(EMR_ROUNDRECT, Join(Box(10, 100, 90, 190), {20, 20}))
      .Add(EMR_ARC, Join(Box(100, 100, 190, 190), {190, 145, 145, 100}))
      .Add(EMR_CHORD, Join(Box(100, 100, 190, 190), {100, 145, 145, 190}))
      .Add(EMR_PIE, Join(Box(20, 20, 80, 80), {80, 50, 50, 20}))
      .Add(EMR_MOVETOEX, {5, 195})
      .Add(EMR_ARCTO, Join(Box(0, 150, 50, 200), {0, 175, 25, 200}))
      .Add(EMR_RESTOREDC, {F(-1)})
      .Add(EMR_SETARCDIRECTION, {F(AD_CLOCKWISE)})
      .Add(EMR_SETPOLYFILLMODE, {F(WINDING)})
      .Add(EMR_POLYGON16, Join(Join(Box(0, 0, 0, 0), {3}), Points16({{2, 2}, {20, 4}, {8, 20}})))
      .Add(EMR_POLYBEZIER16,
           Join(Join(Box(0, 0, 0, 0), {4}), Points16({{2, 40}, {10, 20}, {30, 60}, {46, 40}})))
      .Add(EMR_POLYPOLYGON16, Join(Join(Box(0, 0, 0, 0), {2, 6, 3, 3}),
                                   Points16({{24, 24}, {40, 24}, {32, 40}, {26, 26}, {38, 26}, {32, 36}})))
      .Add(EMR_POLYPOLYLINE, Join(Box(0, 0, 0, 0), {2, 4, 2, 2, 0, 46, 47, 46, 0, 44, 47, 44}))
      .Add(EMR_POLYLINETO16, Join(Join(Box(0, 0, 0, 0), {2}), Points16({{40, 2}, {47, 10}})))
      .Add(EMR_MODIFYWORLDTRANSFORM,
           {FloatField(C), FloatField(S), FloatField(-S), FloatField(C), FloatField(10), 0, MWT_LEFTMULTIPLY})
      .Add(EMR_RECTANGLE, Box(5, 5, 20, 20))
      .Add(EMR_ELLIPSE, Box(20, 5, 40, 20))
      .Add(EMR_MODIFYWORLDTRANSFORM, {0, 0, 0, 0, 0, 0, MWT_IDENTITY})
      .Add(EMR_SETMAPMODE, {1})
      .Add(EMR_INTERSECTCLIPRECT, Box(0, 0, 40, 40))
      .Add(EMR_EXCLUDECLIPRECT, Box(10, 10, 20, 20))
      .Add(EMR_OFFSETCLIPRGN, {2, 2})
      .Add(EMR_SETROP2, {7})  // R2_XORPEN
      .Add(EMR_LINETO, {47, 47})
      .Add(EMR_SETPIXELV, {1, 1, RGB(1, 2, 3)})
      .Add(EMR_EXTFLOODFILL, {30, 30, RGB(255, 0, 0), FLOODFILLSURFACE});
  return E;
}

// Every bitmap record, pattern brushes, region records and gradients.
TEmf BitmapsFile() {
  const TDibFields Dib = Dib32(2, 2, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF});
  // A monochrome 8 x 8 checker with its two-colour table.
  TDibFields Mono{{40, 8, 8, 1 | 1 << 16, 0, 32, 0, 0, 2, 2, 0x000000, 0xFFFFFF}, {}};
  for (Integer Y = 0; Y < 8; ++Y) Mono.Bits.push_back(Y & 1 ? 0x55 : 0xAA);
  const std::vector<DWORD> Identity{FloatField(1), 0, 0, FloatField(1), 0, 0};
  auto Blt = [&](Integer X, Integer Y, Integer W, Integer H, DWORD Rop) {
    return Join(Join(Join(Box(0, 0, 0, 0), {F(X), F(Y), F(W), F(H), Rop, 0, 0}), Identity),
                {0xFFFFFF, DIB_RGB_COLORS, 0, 0, 0, 0});
  };
  auto Rgn = [](DWORD Type, std::vector<DWORD> Head, const RECT& R) {
    return std::pair{Type, Join(Join(Join(Box(0, 0, 0, 0), {48}), Head), RegionData(R))};
  };
  TEmf E;
  E.Add(EMR_CREATEDIBPATTERNBRUSHPT, WithDib({1, DIB_RGB_COLORS, 0, 0, 0, 0}, 2, Dib))
      .Add(EMR_SELECTOBJECT, {1})
      .Add(EMR_BITBLT, Blt(0, 0, 10, 10, PATCOPY))
      .Add(EMR_BITBLT, WithDib(Blt(12, 0, 2, 2, SRCCOPY), 19, Dib))
      .Add(EMR_STRETCHBLT, WithDib(Join(Blt(20, 0, 8, 8, SRCCOPY), {2, 2}), 19, Dib))
      .Add(EMR_ALPHABLEND, WithDib(Join(Blt(30, 0, 8, 8, 128 << 16), {2, 2}), 19, Dib))
      .Add(EMR_TRANSPARENTBLT, WithDib(Join(Blt(40, 0, 8, 8, 0x0000FF), {2, 2}), 19, Dib))
      .Add(EMR_STRETCHDIBITS,
           WithDib(Join(Box(0, 0, 0, 0), {0, 12, 0, 0, 2, 2, 0, 0, 0, 0, DIB_RGB_COLORS, SRCCOPY, 10, 10}),
                   10, Dib))
      .Add(EMR_SETDIBITSTODEVICE,
           WithDib(Join(Box(0, 0, 0, 0), {12, 12, 0, 0, 2, 2, 0, 0, 0, 0, DIB_RGB_COLORS, 0, 2}), 10, Dib))
      .Add(EMR_CREATEMONOBRUSH, WithDib({2, DIB_RGB_COLORS, 0, 0, 0, 0}, 2, Mono));
  for (const auto& [Type, Fields] :
       {Rgn(EMR_FILLRGN, {2}, {0, 24, 10, 34}), Rgn(EMR_FRAMERGN, {1, 2, 2}, {12, 24, 24, 34}),
        Rgn(EMR_INVERTRGN, {}, {26, 24, 36, 34}), Rgn(EMR_PAINTRGN, {}, {38, 24, 46, 34})})
    E.Add(Type, Fields);
  // Vertices: x, y, then red, green, blue and alpha as 16-bit values, two to a field.
  const std::vector<DWORD> Vertices{0,      36,     0xFF00, 0,  24, 46,     0,  0xFF00FF00, 26,         36,
                                    0xFF00, 0xFF00, 47,     40, 0,  0xFF00, 30, 47,         0xFF000000, 0};
  E.Add(EMR_GRADIENTFILL, Join(Join(Box(0, 0, 0, 0), {2, 1, GRADIENT_FILL_RECT_H}),
                               Join(std::vector<DWORD>(Vertices.begin(), Vertices.begin() + 8), {0, 1})))
      .Add(EMR_GRADIENTFILL, Join(Join(Box(0, 0, 0, 0), {3, 1, GRADIENT_FILL_TRIANGLE}),
                                  Join(std::vector<DWORD>(Vertices.begin() + 8, Vertices.end()), {0, 1, 2})))
      .Add(EMR_EXTSELECTCLIPRGN, Join({48, RGN_COPY}, RegionData({24, 36, 48, 48})))
      .Add(EMR_BITBLT, Blt(0, 0, 48, 48, PATINVERT))
      .Add(EMR_EXTSELECTCLIPRGN, {0, RGN_COPY})
      .Add(EMR_DELETEOBJECT, {1});
  return E;
}

// A font of its own, text with advances and options, wide and styled pens, a hatched brush.
TEmf TextFile() {
  std::vector<DWORD> Font{1, F(-12), 0, 0, 0, 700, 1, 0};  // index, height .. weight; italic
  const std::u16string Face = u"Arial";
  for (std::size_t I = 0; I < 32; I += 2)
    Font.push_back((I < Face.size() ? Face[I] : 0) | DWORD(I + 1 < Face.size() ? Face[I + 1] : 0) << 16);
  auto Text = [](Integer X, Integer Y, UINT Options, const RECT& Rc, const std::u16string& S, bool Wide) {
    const std::size_t Bytes = (S.size() * (Wide ? 2 : 1) + 3) / 4 * 4;
    std::vector<DWORD> R = Join(Box(0, 0, 0, 0), {1, FloatField(1), FloatField(1), F(X), F(Y),
                                                  static_cast<DWORD>(S.size()), 76, Options});
    R = Join(Join(R, Box(Rc.Left, Rc.Top, Rc.Right, Rc.Bottom)), {static_cast<DWORD>(76 + Bytes)});
    std::vector<Byte> Chars(Bytes, 0);
    for (std::size_t I = 0; I < S.size(); ++I)
      if (Wide)
        Chars[2 * I] = static_cast<Byte>(S[I]), Chars[2 * I + 1] = static_cast<Byte>(S[I] >> 8);
      else
        Chars[I] = static_cast<Byte>(S[I]);
    for (std::size_t I = 0; I < Bytes; I += 4)
      R.push_back(Chars[I] | Chars[I + 1] << 8 | Chars[I + 2] << 16 | DWORD(Chars[I + 3]) << 24);
    for (std::size_t I = 0; I < S.size(); ++I) R.push_back(9);  // advances
    return R;
  };
  TEmf E;
  E.Add(EMR_EXTCREATEFONTINDIRECTW, Font)
      .Add(EMR_SELECTOBJECT, {1})
      .Add(EMR_SETTEXTCOLOR, {RGB(0, 0, 128)})
      .Add(EMR_SETBKCOLOR, {RGB(255, 255, 0)})
      .Add(EMR_SETBKMODE, {F(OPAQUE)})
      .Add(EMR_SETTEXTALIGN, {TA_BASELINE})
      .Add(EMR_EXTTEXTOUTW, Text(2, 20, ETO_OPAQUE | ETO_CLIPPED, {0, 8, 40, 24}, u"Tile", true))
      .Add(EMR_SETBKMODE, {F(TRANSPARENT)})
      .Add(EMR_EXTTEXTOUTA, Text(2, 40, 0, {}, u"ab", false))
      .Add(EMR_SETWORLDTRANSFORM, {FloatField(1.5f), 0, 0, FloatField(1.5f), 0, 0})
      .Add(EMR_EXTTEXTOUTW, Text(2, 2, 0, {}, u"x", true))
      .Add(EMR_SETWORLDTRANSFORM, {FloatField(1), 0, 0, FloatField(1), 0, 0})
      .Add(EMR_EXTCREATEPEN, {2, 0, 0, 0, 0, PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 3, 0,
                              RGB(0, 128, 0), 0, 0})
      .Add(EMR_SELECTOBJECT, {2})
      .Add(EMR_MOVETOEX, {0, 47})
      .Add(EMR_LINETO, {47, 30})
      .Add(EMR_EXTCREATEPEN, {3, 0, 0, 0, 0, PS_USERSTYLE, 1, 0, RGB(128, 0, 0), 0, 2, 2, 3})
      .Add(EMR_SELECTOBJECT, {3})
      .Add(EMR_SETBRUSHORGEX, {3, 3})
      .Add(EMR_CREATEBRUSHINDIRECT, {4, BS_HATCHED, RGB(0, 0, 255), F(HS_DIAGCROSS)})
      .Add(EMR_SELECTOBJECT, {4})
      .Add(EMR_RECTANGLE, Box(30, 30, 46, 46));
  return E;
}

// The RLE8 and RLE4 sample pictures (BitmapRecordMetafiles.h) drawn by the DIB records over a
// blue page: the pixels their codes skip stay blue.
TEmf RleFile() {
  const auto Stretch = [](Integer X, Integer Y, Integer W, Integer H) {
    return std::vector<DWORD>{0, 0, 0, 0, F(X), F(Y),           0,       0,    4,
                              4, 0, 0, 0, 0,    DIB_RGB_COLORS, SRCCOPY, F(W), F(H)};
  };
  TEmf E;
  E.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, RGB(0, 0, 255), 0})
      .Add(EMR_SELECTOBJECT, {1})
      .Add(EMR_SELECTOBJECT, {NULL_PEN | 0x80000000u})
      .Add(EMR_RECTANGLE, Box(0, 0, 49, 49))
      .Add(EMR_STRETCHDIBITS, WithDib(Stretch(4, 4, 4, 4), 10, RleSampleDib(false)))
      .Add(EMR_STRETCHDIBITS, WithDib(Stretch(20, 4, 16, 16), 10, RleSampleDib(false)))
      .Add(EMR_STRETCHDIBITS, WithDib(Stretch(4, 24, 4, 4), 10, RleSampleDib(true)))
      .Add(EMR_SETDIBITSTODEVICE, WithDib({0, 0, 0, 0, 12, 24, 0, 0, 4, 4, 0, 0, 0, 0, DIB_RGB_COLORS, 0, 4},
                                          10, RleSampleDib(false)))
      .Add(EMR_CREATEBRUSHINDIRECT, {2, BS_SOLID, RGB(255, 255, 0), 0})
      .Add(EMR_SELECTOBJECT, {2})
      .Add(EMR_RECTANGLE, Box(40, 40, 48, 48));
  return E;
}

struct TRecordsFile {
  const char* Name;
  TEmf File;
};

std::vector<TRecordsFile> RecordsFiles() {
  return {{"records_shapes.emf", ShapesFile()},
          {"records_bitmaps.emf", BitmapsFile()},
          {"records_text.emf", TextFile()},
          {"records_rle.emf", RleFile()}};
}

Integer CountRecords(HDC, HANDLETABLE*, const ENHMETARECORD*, Integer, LPARAM Data) {
  ++*reinterpret_cast<Integer*>(Data);
  return 1;
}

TEST(EnhMetaFileRecords, EveryRecordKindIsTakenAndDrawn) {
  for (const TRecordsFile& R : RecordsFiles()) {
    SCOPED_TRACE(R.Name);
    const std::vector<Byte> Bytes = R.File.Bytes();
    HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
    ASSERT_NE(M, nullptr);
    Integer Count = 0;
    EXPECT_TRUE(EnumEnhMetaFile(nullptr, M, CountRecords, reinterpret_cast<LPARAM>(&Count), nullptr));
    EXPECT_EQ(Count, static_cast<Integer>(R.File.Records.size()) + 2);
    TTestCanvas C(TEmf::Side, TEmf::Side);
    EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, nullptr));
    Integer Inked = 0;
    for (Integer Y = 0; Y < C.Height; ++Y)
      for (Integer X = 0; X < C.Width; ++X) Inked += C.At(X, Y) != 0xFFFFFFu;
    EXPECT_GT(Inked, C.Width * C.Height / 8) << C.Picture();
    DeleteEnhMetaFile(M);
  }
}

// Writers of the older headers put the description right after the fixed part; its characters
// are no header fields.
TEST(EnhMetaFileRecords, HeaderSizeSaysWhichFieldsItHolds) {
  const std::u16string Description = u"Converted from a drawing by its exporter\0\0";
  for (const DWORD Size : {88u, 100u, 108u}) {
    SCOPED_TRACE(Size);
    TEmf E;
    E.HeaderSize = Size;
    E.Description = Description;
    E.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, RGB(255, 0, 0), 0})
        .Add(EMR_SELECTOBJECT, {1})
        .Add(EMR_SELECTOBJECT, {NULL_PEN | 0x80000000u})
        .Add(EMR_RECTANGLE, Box(12, 12, 36, 36));
    const std::vector<Byte> Bytes = E.Bytes();
    HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
    ASSERT_NE(M, nullptr);
    ENHMETAHEADER H;
    GetEnhMetaFileHeader(M, sizeof(H), &H);
    EXPECT_EQ(H.szlMillimeters, (SIZE{508, 286}));
    EXPECT_EQ(H.szlMicrometers, Size >= 108 ? (SIZE{508000, 285750}) : (SIZE{0, 0}));
    EXPECT_EQ(H.cbPixelFormat, 0u);
    char16_t Text[64] = {};
    EXPECT_EQ(GetEnhMetaFileDescriptionW(M, 64, Text), Description.size());
    EXPECT_EQ(std::u16string(Text, Description.size()), Description);
    TTestCanvas C(TEmf::Side, TEmf::Side);
    const RECT Dest{0, 0, TEmf::Side, TEmf::Side};
    EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
    EXPECT_EQ(C.At(13, 13), RGB(255, 0, 0)) << C.Picture();
    EXPECT_EQ(C.At(34, 34), RGB(255, 0, 0));
    EXPECT_EQ(C.At(10, 24), 0xFFFFFFu);
    EXPECT_EQ(C.At(38, 24), 0xFFFFFFu);
    DeleteEnhMetaFile(M);
  }
}

// A DIB pattern paints in its table's colours, a 1-bit one too; a monochrome bitmap's pattern
// takes the text colour for its 0 bits and the background colour for its 1 bits.
TEST(EnhMetaFileRecords, DibPatternBrushesPaintInTheirOwnColours) {
  constexpr DWORD Green = 0x00FF00, Red = 0xFF0000;  // as RGBQUADs
  // 8 x 8, each row four pixels of entry 1, then four of entry 0.
  TDibFields Stripes{{40, 8, 8, 1 | 1 << 16, 0, 32, 0, 0, 2, 2, Green, Red}, std::vector<DWORD>(8, 0xF0)};
  const auto Check = [](HENHMETAFILE M, COLORREF Left, COLORREF Right) {
    ASSERT_NE(M, nullptr);
    TTestCanvas C(TEmf::Side, TEmf::Side);
    const RECT Dest{0, 0, TEmf::Side, TEmf::Side};
    EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
    EXPECT_EQ(C.At(9, 20), Left) << C.Picture();
    EXPECT_EQ(C.At(13, 20), Right);
    DeleteEnhMetaFile(M);
  };
  for (const DWORD Type : {EMR_CREATEDIBPATTERNBRUSHPT, EMR_CREATEMONOBRUSH}) {
    SCOPED_TRACE(Type);
    TEmf E;
    E.Add(EMR_SETTEXTCOLOR, {RGB(0, 0, 255)})
        .Add(EMR_SETBKCOLOR, {RGB(255, 255, 0)})
        .Add(Type, WithDib({1, DIB_RGB_COLORS, 0, 0, 0, 0}, 2, Stripes))
        .Add(EMR_SELECTOBJECT, {1})
        .Add(EMR_SELECTOBJECT, {NULL_PEN | 0x80000000u})
        .Add(EMR_RECTANGLE, Box(0, 0, 48, 48));
    const std::vector<Byte> Bytes = E.Bytes();
    if (Type == EMR_CREATEDIBPATTERNBRUSHPT)
      Check(SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data()), RGB(255, 0, 0),
            RGB(0, 255, 0));
    else
      Check(SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data()), RGB(255, 255, 0),
            RGB(0, 0, 255));
  }
  // The old format's DIB pattern brush alike.
  std::vector<Integer> Brush{BS_DIBPATTERN, DIB_RGB_COLORS};
  for (const DWORD D : Join(Stripes.Info, Stripes.Bits))
    Brush.insert(Brush.end(), {static_cast<Integer>(D & 0xFFFF), static_cast<Integer>(D >> 16)});
  TWmf W;
  W.Record(0x0209, {0x0000FF, 0})       // text colour
      .Record(0x0201, {0xFFFF, 0})      // background colour
      .Record(0x0142, Brush)            // object 0
      .Record(0x012D, {0})              // selected
      .Record(0x02FA, {5, 0, 0, 0, 0})  // null pen: object 1
      .Record(0x012D, {1})
      .Record(0x041B, {48, 48, 0, 0})  // rectangle (bottom, right, top, left)
      .Record(0x0000, {});
  const std::vector<Byte> Wmf = W.Bytes();
  METAFILEPICT Pict;
  Pict.xExt = Pict.yExt = TEmf::FrameSide;
  SCOPED_TRACE("old format");
  Check(SetWinMetaFileBits(static_cast<UINT>(Wmf.size()), Wmf.data(), nullptr, &Pict), RGB(255, 0, 0),
        RGB(0, 255, 0));
}

// RLE DIBs of the DIB records draw; the pixels their codes skip keep what was there, stretched
// or not, and the records after them play.
TEST(EnhMetaFileRecords, RleDibsDrawAndLeaveSkippedPixels) {
  const std::vector<Byte> Bytes = RleFile().Bytes();
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  ASSERT_NE(M, nullptr);
  TTestCanvas C(TEmf::Side, TEmf::Side);
  const RECT Dest{0, 0, TEmf::Side, TEmf::Side};
  EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
  DeleteEnhMetaFile(M);
  constexpr COLORREF R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255);
  const COLORREF Expected[4][4] = {{R, G, R, G}, {B, B, B, B}, {G, G, B, R}, {R, R, R, R}};  // top row first
  for (Integer Y = 0; Y < 4; ++Y)
    for (Integer X = 0; X < 4; ++X) {
      SCOPED_TRACE(testing::Message() << X << ", " << Y);
      EXPECT_EQ(C.At(4 + X, 4 + Y), Expected[Y][X]) << C.Picture();
      EXPECT_EQ(C.At(20 + 4 * X, 4 + 4 * Y), Expected[Y][X]);
      EXPECT_EQ(C.At(23 + 4 * X, 7 + 4 * Y), Expected[Y][X]);
      EXPECT_EQ(C.At(4 + X, 24 + Y), Expected[Y][X]);
      EXPECT_EQ(C.At(12 + X, 24 + Y), Expected[Y][X]);
    }
  EXPECT_EQ(C.At(44, 44), RGB(255, 255, 0));
}

// A small record can ask for a large decoded bitmap: the playback pays for it.
TEST(EnhMetaFileRecords, RleDibsChargeTheirDecodedSize) {
  constexpr Integer Big = 2048;
  const TDibFields Empty{{40, F(Big), F(Big), 1 | 8 << 16, BI_RLE8, 2, 0, 0, 1, 0, 0x000000}, {0x0100}};
  TEmf E;
  for (Integer I = 0; I < 2; ++I)
    E.Add(EMR_STRETCHDIBITS, WithDib({0, 0, 0, 0, 0, 0, 0, 0, F(Big), F(Big), 0, 0, 0, 0, DIB_RGB_COLORS,
                                      SRCCOPY, F(TEmf::Side), F(TEmf::Side)},
                                     10, Empty));
  const std::vector<Byte> Bytes = E.Bytes();
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  ASSERT_NE(M, nullptr);
  TTestCanvas C(TEmf::Side, TEmf::Side);
  const RECT Dest{0, 0, TEmf::Side, TEmf::Side};
  TPaintBudgetScope Outer(Int64{1} << 60);
  EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
  EXPECT_GE(Outer.Used(), 2 * Int64{Big} * Big);
  // Its codes end at once: every pixel is skipped and the page stays white.
  EXPECT_EQ(C.At(24, 24), 0xFFFFFFu);
  DeleteEnhMetaFile(M);
}

// Writes them as fuzz seeds (run with --gtest_also_run_disabled_tests).
TEST(EnhMetaFileRecords, DISABLED_WriteFuzzSeeds) {
  for (const TRecordsFile& R : RecordsFiles()) WriteMetafileSeed(R.Name, R.File.Bytes());
}

}  // namespace
