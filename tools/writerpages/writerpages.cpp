// How near a writer's own picture of a document (a PNG its program made) our drawing of the
// writer's metafile of it is, measured as the tests that compare the two measure it: both cut to
// their ink, the share of the writer's ink ours covers within a pixel, and the share of pixels off
// away from the edges of either's ink, ours moved by up to two pixels each way to its best fit;
// and, finer, the pixels whose ink differs anywhere, edges included, at the shift where they are
// fewest, as a share of the writer's ink (0: the same ink).
//   tv_writer_pages [--own-advances] [--save OURS.pgm] METAFILE PICTURE.png
// Prints "covered off differing". With
// --own-advances the text records' advances are left out; with --save our ink is written as a PGM.
// Uses the graphics layer's public calls only, so that scripts/writer-pages can build it at older
// commits.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/dc/DeviceContext.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/objects/Dib.h"
#include "platform/gdi/objects/GdiObjects.h"
#include "tests/platform/gdi/WriterInk.h"

namespace {

constexpr Integer Side = 718, Lines = 1047;  // the writers' pages at 96 dpi, as their pictures are

using namespace writer_ink;

std::uint32_t DwordAt(const std::vector<Byte>& B, std::size_t At) {
  return B[At] | B[At + 1] << 8 | B[At + 2] << 16 | std::uint32_t{B[At + 3]} << 24;
}

// The file with the advances of its UTF-16 text records left out.
void LeaveOutAdvances(std::vector<Byte>& Bytes) {
  constexpr std::size_t TextDxAt = 72;
  for (std::size_t At = 0; At + 8 <= Bytes.size();) {
    const std::uint32_t Size = DwordAt(Bytes, At + 4);
    if (Size < 8 || At + Size > Bytes.size()) break;
    if (DwordAt(Bytes, At) == EMR_EXTTEXTOUTW && Size >= TextDxAt + 4)
      std::memset(&Bytes[At + TextDxAt], 0, 4);
    At += Size;
  }
}

// Our drawing of the file at Side x Lines pixels, white where nothing is drawn: inked where its
// red is below 128, cut to the box of what is not white.
TInk OursOf(std::vector<Byte> Bytes) {
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  if (!M) {
    constexpr std::size_t PlaceableHeader = 22;
    if (Bytes.size() > PlaceableHeader && DwordAt(Bytes, 0) == 0x9AC6CDD7u)
      Bytes.erase(Bytes.begin(), Bytes.begin() + PlaceableHeader);
    M = SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
  }
  if (!M) return {};
  BITMAPINFO Info;
  Info.bmiHeader.biWidth = Side;
  Info.bmiHeader.biHeight = -Lines;
  Info.bmiHeader.biBitCount = 32;
  HDC DC = CreateCompatibleDC(nullptr);
  void* Bits = nullptr;
  HBITMAP Bitmap = CreateDIBSection(DC, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  auto* Pixels = static_cast<std::uint32_t*>(Bits);
  std::fill(Pixels, Pixels + Side * Lines, 0x00FFFFFFu);
  HGDIOBJ Old = SelectObject(DC, Bitmap);
  const RECT Dest{0, 0, Side, Lines};
  PlayEnhMetaFile(DC, M, &Dest);
  DeleteEnhMetaFile(M);
  Integer L = Side, T = Lines, R = 0, B = 0;
  for (Integer Y = 0; Y < Lines; ++Y)
    for (Integer X = 0; X < Side; ++X)
      if ((Pixels[Y * Side + X] & 0xFFFFFFu) != 0xFFFFFFu)
        L = std::min(L, X), T = std::min(T, Y), R = std::max(R, X + 1), B = std::max(B, Y + 1);
  TInk Ink;
  for (Integer Y = T; Y < B; ++Y) {
    Ink.emplace_back();
    for (Integer X = L; X < R; ++X) Ink.back().push_back(((Pixels[Y * Side + X] >> 16) & 0xFF) < 128);
  }
  SelectObject(DC, Old);
  DeleteObject(Bitmap);
  DeleteDC(DC);
  return Ink;
}

void SavePgm(const TInk& Ink, const char* Path) {
  std::ofstream Out(Path, std::ios::binary);
  const std::size_t W = Ink.empty() ? 0 : Ink[0].size();
  Out << "P5\n" << W << ' ' << Ink.size() << "\n255\n";
  for (const auto& Row : Ink)
    for (bool Inked : Row) Out.put(static_cast<char>(Inked ? 0 : 255));
}

}  // namespace

int main(int Argc, char** Argv) {
  bool OwnAdvances = false;
  const char* Save = nullptr;
  int I = 1;
  for (; I < Argc && Argv[I][0] == '-'; ++I) {
    if (std::strcmp(Argv[I], "--own-advances") == 0)
      OwnAdvances = true;
    else if (std::strcmp(Argv[I], "--save") == 0 && I + 1 < Argc)
      Save = Argv[++I];
    else
      break;
  }
  if (Argc - I != 2) {
    std::fprintf(stderr, "usage: tv_writer_pages [--own-advances] [--save OURS.pgm] METAFILE PICTURE.png\n");
    return 2;
  }
  std::ifstream In(Argv[I], std::ios::binary);
  std::vector<Byte> Bytes{std::istreambuf_iterator<char>(In), {}};
  if (Bytes.empty()) {
    std::fprintf(stderr, "tv_writer_pages: cannot read %s\n", Argv[I]);
    return 1;
  }
  if (OwnAdvances) LeaveOutAdvances(Bytes);
  const TInk Ours = OursOf(Bytes), Theirs = PngInk(Argv[I + 1]);
  if (Theirs.empty()) {
    std::fprintf(stderr, "tv_writer_pages: cannot read the picture %s\n", Argv[I + 1]);
    return 1;
  }
  if (Ours.empty()) {
    std::fprintf(stderr, "tv_writer_pages: %s draws nothing\n", Argv[I]);
    return 1;
  }
  if (Save) SavePgm(Ours, Save);
  const TMatch M = Compare(Ours, Theirs);
  std::printf("%.4f %.4f %.4f\n", M.Covered, M.Off, M.Differing);
  return 0;
}
