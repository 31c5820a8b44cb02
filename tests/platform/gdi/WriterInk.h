#pragma once
// A writer's own picture of a document (a PNG its program made) against our drawing of its
// metafile, both as ink maps cut to their ink's box: how much of the writer's ink ours covers, and
// how many pixels are off. Shared by the tests and tools/writerpages, which scripts/writer-pages
// builds at older commits: only libpng and the standard library.
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

namespace writer_ink {

using TInk = std::vector<std::vector<bool>>;

// The picture at Path, grey over white where it is transparent, inked below mid grey, cut to its
// ink's box; empty when it cannot be read.
inline TInk PngInk(const std::string& Path) {
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&Image, Path.c_str())) return {};
  Image.format = PNG_FORMAT_GA;
  std::vector<png_byte> Pixels(PNG_IMAGE_SIZE(Image));
  if (!png_image_finish_read(&Image, nullptr, Pixels.data(), 0, nullptr)) return {};
  const auto W = static_cast<std::size_t>(Image.width), H = static_cast<std::size_t>(Image.height);
  auto Inked = [&](std::size_t X, std::size_t Y) {
    const png_byte* P = &Pixels[2 * (Y * W + X)];
    return P[0] * P[1] + 255 * (255 - P[1]) < 128 * 255;
  };
  std::size_t L = W, T = H, R = 0, B = 0;
  for (std::size_t Y = 0; Y < H; ++Y)
    for (std::size_t X = 0; X < W; ++X)
      if (Inked(X, Y)) L = std::min(L, X), T = std::min(T, Y), R = std::max(R, X + 1), B = std::max(B, Y + 1);
  TInk Ink;
  for (std::size_t Y = T; Y < B; ++Y) {
    Ink.emplace_back();
    for (std::size_t X = L; X < R; ++X) Ink.back().push_back(Inked(X, Y));
  }
  return Ink;
}

inline bool At(const TInk& Ink, long X, long Y) {
  return Y >= 0 && Y < static_cast<long>(Ink.size()) && X >= 0 && X < static_cast<long>(Ink[Y].size()) &&
         Ink[Y][X];
}

// Whether the pixel is inked within a pixel of (X, Y), or whether it lies on an edge of the ink.
inline bool Near(const TInk& Ink, long X, long Y) {
  for (long V = Y - 1; V <= Y + 1; ++V)
    for (long U = X - 1; U <= X + 1; ++U)
      if (At(Ink, U, V)) return true;
  return false;
}
inline bool OnEdge(const TInk& Ink, long X, long Y) {
  for (long V = Y - 1; V <= Y + 1; ++V)
    for (long U = X - 1; U <= X + 1; ++U)
      if (At(Ink, U, V) != At(Ink, X, Y)) return true;
  return false;
}

// How our drawing matches the writer's picture, with ours moved by up to two pixels each way to its
// best fit (the two are cut to their ink, which a pixel of antialiasing moves): the share of the
// writer's ink that ours covers within a pixel, and the share of pixels that differ away from the
// edges of either's ink; finer, the pixels whose ink differs anywhere, edges included, at the shift
// where they are fewest, as a share of the writer's ink (0: the same ink).
struct TMatch {
  double Covered = 0, Off = 1;
  double Differing = 1e9;
};
inline TMatch Compare(const TInk& Ours, const TInk& Theirs) {
  TMatch Best;
  const long H = static_cast<long>(std::max(Ours.size(), Theirs.size()));
  long W = 0;
  for (const TInk* Ink : {&Ours, &Theirs})
    for (const auto& Row : *Ink) W = std::max(W, static_cast<long>(Row.size()));
  for (long DY = -2; DY <= 2; ++DY)
    for (long DX = -2; DX <= 2; ++DX) {
      long Ink = 0, Covered = 0, Off = 0, All = 0, Differing = 0;
      for (long Y = -2; Y < H + 2; ++Y)
        for (long X = -2; X < W + 2; ++X) {
          const bool Mine = At(Ours, X - DX, Y - DY), Writer = At(Theirs, X, Y);
          ++All;
          if (Writer) ++Ink, Covered += Near(Ours, X - DX, Y - DY);
          Differing += Mine != Writer;
          if (Mine != Writer && !OnEdge(Ours, X - DX, Y - DY) && !OnEdge(Theirs, X, Y)) ++Off;
        }
      const double ShareCovered = Ink ? static_cast<double>(Covered) / Ink : 0;
      const double ShareOff = static_cast<double>(Off) / All;
      if (ShareCovered - ShareOff > Best.Covered - Best.Off) Best.Covered = ShareCovered, Best.Off = ShareOff;
      if (Ink) Best.Differing = std::min(Best.Differing, static_cast<double>(Differing) / Ink);
    }
  return Best;
}

}  // namespace writer_ink
