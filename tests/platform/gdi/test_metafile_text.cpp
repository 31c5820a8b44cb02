// Text and clipping in metafiles: ordinary files draw the pixels they always drew; files of huge
// text or of clips that grow record by record stay within their memory and work.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "TextMetafiles.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/PaintBudget.h"
#include "platform/gdi/Text.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace metafile_text {
namespace {

using namespace text_metafiles;

HENHMETAFILE ReadWmf(const std::vector<Byte>& Bytes) {
  return SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
}

// FNV-1a over the canvas's pixels.
std::uint64_t PixelHash(const TTestCanvas& C) {
  std::uint64_t H = 1469598103934665603ull;
  for (Integer Y = 0; Y < C.Height; ++Y)
    for (Integer X = 0; X < C.Width; ++X) {
      const COLORREF P = C.At(X, Y);
      for (Integer B = 0; B < 3; ++B) H = (H ^ ((P >> (8 * B)) & 0xFF)) * 1099511628211ull;
    }
  return H;
}

// A few lines of text recorded by a recording DC: smoothed, one-bit, opaque and clipped,
// underlined, turned.
std::vector<Byte> OrdinaryTextEmf() {
  const RECT Frame{0, 0, 160 * 2540 / 96, 120 * 2540 / 96};
  HDC DC = CreateEnhMetaFileA(nullptr, nullptr, &Frame, nullptr);
  auto Font = [](Integer Height, BYTE Quality, LONG Escapement, BYTE Underline) {
    LOGFONTA F;
    F.lfHeight = Height;
    F.lfQuality = Quality;
    F.lfEscapement = F.lfOrientation = Escapement;
    F.lfUnderline = Underline;
    F.lfFaceName = "Arial";
    return CreateFontIndirect(&F);
  };
  HFONT Fonts[] = {Font(-14, DEFAULT_QUALITY, 0, 0), Font(-12, NONANTIALIASED_QUALITY, 0, 1),
                   Font(-13, DEFAULT_QUALITY, 450, 0)};
  SetTextColor(DC, RGB(20, 40, 160));
  SetBkMode(DC, TRANSPARENT);
  HGDIOBJ Old = SelectObject(DC, Fonts[0]);
  TextOutA(DC, 4, 4, "Tiles and mosaics", 17);
  SelectObject(DC, Fonts[1]);
  SetBkColor(DC, RGB(250, 240, 200));
  const RECT Box{4, 24, 110, 36};
  ExtTextOutA(DC, 6, 24, ETO_OPAQUE | ETO_CLIPPED, &Box, "Opaque clipped line of text", 27, nullptr);
  SelectObject(DC, Fonts[2]);
  TextOutA(DC, 30, 110, "Turned text", 11);
  SelectObject(DC, Old);
  for (HFONT F : Fonts) DeleteObject(F);
  HENHMETAFILE M = CloseEnhMetaFile(DC);
  std::vector<Byte> Bytes(GetEnhMetaFileBits(M, 0, nullptr));
  GetEnhMetaFileBits(M, static_cast<UINT>(Bytes.size()), Bytes.data());
  DeleteEnhMetaFile(M);
  return Bytes;
}

HENHMETAFILE Read(const std::vector<Byte>& Bytes) {
  if (HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data())) return M;
  return ReadWmf(Bytes);
}

struct TOrdinaryCase {
  const char* Name;
  std::function<std::vector<Byte>()> Make;
  Integer Width, Height;  // played at this size
  std::uint64_t Hash;     // of the pixels the drawing has always given
};

TEST(MetafileText, OrdinaryTextAndClipsDrawAsTheyAlwaysDid) {
  const TOrdinaryCase Cases[] = {
      {"WMF text", OrdinaryTextWmf, 160, 120, 0xff650cfa5bc4d2f5},
      {"WMF text at twice its size", OrdinaryTextWmf, 320, 240, 0x108846ab608d3990},
      {"EMF text", OrdinaryTextEmf, 160, 120, 0xf655e077f9bbc73a},
      {"EMF text at half its size", OrdinaryTextEmf, 80, 60, 0xd34e6dd7e0bdb545},
      {"WMF clips", OrdinaryClipWmf, 160, 120, 0x2dd0374e514a1a19},
      {"WMF clips at twice its size", OrdinaryClipWmf, 320, 240, 0xcf101d8e762b4aec},
  };
  for (const TOrdinaryCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    HENHMETAFILE M = Read(Case.Make());
    ASSERT_NE(M, nullptr);
    TTestCanvas C(Case.Width, Case.Height);
    const RECT Dest{0, 0, Case.Width, Case.Height};
    EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
    EXPECT_EQ(PixelHash(C), Case.Hash) << std::hex << PixelHash(C) << C.Picture();
    DeleteEnhMetaFile(M);
  }
}

}  // namespace
}  // namespace metafile_text
