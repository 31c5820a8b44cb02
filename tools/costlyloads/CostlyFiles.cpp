#include "CostlyFiles.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "CostlyMetafiles.h"
#include "TextMetafiles.h"
#include "tests/imaging/formats/Jpeg2000CodeStreams.h"
#include "tests/support/ManyScanJpeg.h"

namespace {

using namespace text_metafiles;

template <class TBytes>
bool WriteFile(const std::string& Path, const TBytes& Data) {
  FILE* F = std::fopen(Path.c_str(), "wb");
  if (!F) return false;
  const bool Written = std::fwrite(Data.data(), 1, Data.size(), F) == Data.size();
  return std::fclose(F) == 0 && Written;
}

std::vector<Byte> Capture(const std::string& Command) {
  std::vector<Byte> Out;
  if (FILE* P = popen(Command.c_str(), "r")) {
    Byte Buf[4096];
    std::size_t N;
    while ((N = std::fread(Buf, 1, sizeof(Buf), P)) > 0) Out.insert(Out.end(), Buf, Buf + N);
    pclose(P);
  }
  return Out;
}

// Frames copies of ImageMagick's one white 240 x 240 frame: 57,600 bytes of colour indexes each.
std::vector<Byte> ManyFramesGif(Integer Frames) {
  const std::vector<Byte> One = Capture("convert -size 240x240 xc:white gif:- 2>/dev/null");
  if (One.size() < 14) return {};
  const std::size_t Header = 13 + ((One[10] & 0x80) ? 3u * (2u << (One[10] & 7)) : 0u);
  std::vector<Byte> File(One.begin(), One.begin() + static_cast<std::ptrdiff_t>(Header));
  for (Integer I = 0; I < Frames; ++I)
    File.insert(File.end(), One.begin() + static_cast<std::ptrdiff_t>(Header), One.end() - 1);
  File.push_back(';');
  return File;
}

TJ2kShape OneTile(Integer Layers) {
  TJ2kShape Shape;
  Shape.Width = Shape.Height = 10000, Shape.Components = 3, Shape.Levels = 5, Shape.Layers = Layers;
  return Shape;
}

}  // namespace

bool WriteCostlyFiles(const std::string& Folder) {
  const struct {
    const char* Name;
    std::function<std::vector<Byte>()> Make;
  } Files[] = {
      {"glyph-numbers-5000.emf", [] { return GlyphNumbersEmf(256, 5000, 5); }},
      {"ideographs-5000-wenquanyi.emf",
       [] { return ManyGlyphsEmf(256, 5000, -12, true, u"WenQuanYi Zen Hei", 0x4E00); }},
      {"padauk-faces-4000.emf", [] { return GraphiteFacesEmf(4000); }},
      {"padauk-faces-9500.emf", [] { return GraphiteFacesEmf(9500); }},
      {"myanmar-100000.emf", [] { return MyanmarTextEmf(256, 100000, 2000); }},
      {"myanmar-100000-one-line.emf", [] { return MyanmarTextEmf(256, 100000, 100000); }},
      {"myanmar-100000-short-lines.emf", [] { return MyanmarTextEmf(256, 100000, 40); }},
      {"webdings-in-hebrew.emf",
       [] { return ScriptChangingPolyEmf(256, 250, 100000, TScriptMix::SymbolCodes); }},
      {"clip-bands-4000-moved.wmf", [] { return ThinBandsClipMovedWmf(4000, 76700); }},
      {"clip-bands-4000-x60.wmf", [] { return ThinBandsClipRepeatedWmf(4000, 60); }},
      {"clip-bands-4000-x60.emf", [] { return ThinBandsClipRepeatedEmf(4000, 60); }},
      {"clip-grid-400-cut-1000.emf", [] { return ClipGridCutInSavedStatesEmf(2000, 400, 1000); }},
      {"clip-grid-500-cut-1000-on-1400.emf", [] { return ClipGridCutInSavedStatesEmf(1400, 500, 1000, 1); }},
      {"clip-grid-400-cut-4000-on-1400-moved-100.emf",
       [] { return ClipGridCutInSavedStatesEmf(1400, 400, 4000, 100); }},
      {"one-tile-10000-100-layers.j2k", [] { return J2kCodeStream(OneTile(100)); }},
      {"one-tile-10000-12-layers.j2k", [] { return J2kCodeStream(OneTile(12)); }},
      {"one-tile-10000.j2k", [] { return J2kCodeStream(OneTile(1)); }},
      // In JP2 files whose colour box names sRGB.
      {"one-tile-10000-100-layers.jp2", [] { return J2kInJp2(OneTile(100), 16); }},
      {"one-tile-10000.jp2", [] { return J2kInJp2(OneTile(1), 16); }},
      {"cmyk-21-scans-10000.jpg",
       [] {
         const std::string J = manyscan::Padded(manyscan::ArithmeticDcStream(10000, 10000, 4, 21), 12300);
         return std::vector<Byte>(J.begin(), J.end());
       }},
      {"cmyk-5-passes-10000.jpg",
       [] {
         const std::string J = manyscan::Padded(manyscan::FullFrameStream(10000, 10000, 4, 5), 12300);
         return std::vector<Byte>(J.begin(), J.end());
       }},
      {"frames-8000.gif", [] { return ManyFramesGif(8000); }},
  };
  bool All = true;
  for (const auto& F : Files) {
    const std::vector<Byte> Data = F.Make();
    All = !Data.empty() && WriteFile(Folder + "/" + F.Name, Data) && All;
  }
  return All;
}
