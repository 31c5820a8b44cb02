// Damaged PNG files, made from one that netpbm's pnmtopng (libpng) wrote: each is refused as the
// class's named exception carrying the kind and values the program words, and libpng's own
// checker (pngcheck) refuses each too, so the damage is what the case says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/pictures/PngTestUtil.h"
#include "tests/pictures/RefusalExpect.h"
#include "tests/support/ProcessTempFolder.h"

namespace {

using TChunks = std::vector<std::pair<std::string, std::vector<Byte>>>;

// IHDR, PLTE, tRNS, IDAT, IEND.
TChunks RealChunks() {
  const std::vector<Byte> File = FileBytes(std::string(TILVAROK_TEST_DATA) + "/png/palette8_trns.png");
  TChunks Chunks;
  for (std::size_t At = 8; At + 12 <= File.size();) {
    const Cardinal Length = GetBE32(File.data() + At);
    Chunks.emplace_back(std::string(File.begin() + At + 4, File.begin() + At + 8),
                        std::vector<Byte>(File.begin() + At + 8, File.begin() + At + 8 + Length));
    At += 12 + Length;
  }
  return Chunks;
}

std::vector<Byte> Framed(const TChunks& Chunks) {
  std::vector<Byte> File = Signature();
  for (const auto& [Name, Data] : Chunks) File = Concat({File, Chunk(Name, Data)});
  return File;
}

// The framed file with the chunks changed by Change.
std::vector<Byte> Changed(const std::function<void(TChunks&)>& Change) {
  TChunks Chunks = RealChunks();
  Change(Chunks);
  return Framed(Chunks);
}

std::size_t Find(const TChunks& Chunks, const std::string& Name) {
  for (std::size_t I = 0; I < Chunks.size(); ++I)
    if (Chunks[I].first == Name) return I;
  ADD_FAILURE() << "no " << Name;
  return 0;
}

// The real file's bytes with the CRC of chunk Name flipped in its last bit.
std::vector<Byte> WithBadCrc(const std::string& Name) {
  const TChunks Chunks = RealChunks();
  std::vector<Byte> File = Signature();
  for (const auto& [Each, Data] : Chunks) {
    std::vector<Byte> Framing = Chunk(Each, Data);
    if (Each == Name) Framing.back() ^= 1;
    File = Concat({File, Framing});
  }
  return File;
}

// The real file up to Bytes into the framing of chunk Name (its length and name first).
std::vector<Byte> CutInto(const std::string& Name, std::size_t Bytes) {
  const TChunks Chunks = RealChunks();
  std::vector<Byte> File = Signature();
  for (const auto& [Each, Data] : Chunks) {
    const std::vector<Byte> Framing = Chunk(Each, Data);
    if (Each == Name) {
      File.insert(File.end(), Framing.begin(), Framing.begin() + static_cast<std::ptrdiff_t>(Bytes));
      break;
    }
    File = Concat({File, Framing});
  }
  return File;
}

struct TDamage {
  const char* What;
  std::vector<Byte> File;
  const char* ClassName;
  TRefusalKind Kind;
  std::vector<std::string> Values;
};

}  // namespace

TEST(PngRefusals, DamagedFilesAreRefusedAsTheirClassWithTheKindAndValues) {
  const TDamage Cases[] = {
      {"zlib header naming method 9",
       Changed([](TChunks& C) { C[Find(C, "IDAT")].second[0] = 0x09; }),
       "EPNGZLIBError",
       TRefusalKind::PngCompressedData,
       {"-3"}},
      {"IDAT's CRC flipped", WithBadCrc("IDAT"), "EPngInvalidCRC", TRefusalKind::PngInvalidCrc, {"IDAT"}},
      {"PLTE's CRC flipped", WithBadCrc("PLTE"), "EPngInvalidCRC", TRefusalKind::PngInvalidCrc, {"PLTE"}},
      {"PLTE before IHDR",
       Changed([](TChunks& C) { std::swap(C[0], C[1]); }),
       "EPNGIHDRNotFirst",
       TRefusalKind::PngIhdrNotFirst,
       {}},
      {"no IDAT",
       Changed([](TChunks& C) { C.erase(C.begin() + static_cast<std::ptrdiff_t>(Find(C, "IDAT"))); }),
       "EPNGNoImageData",
       TRefusalKind::PngNoImageData,
       {}},
      {"IDAT split by a text chunk",
       Changed([](TChunks& C) {
         const std::size_t At = Find(C, "IDAT");
         std::vector<Byte> Rest(C[At].second.begin() + 20, C[At].second.end());
         C[At].second.resize(20);
         C.insert(C.begin() + static_cast<std::ptrdiff_t>(At) + 1, {{"tEXt", {'k', 0, 'v'}}, {"IDAT", Rest}});
       }),
       "EPNGMissingMultipleIDAT",
       TRefusalKind::PngMissingIdat,
       {}},
      {"cut inside IDAT", CutInto("IDAT", 8 + 30), "EPngInvalidCRC", TRefusalKind::PngUnexpectedEnd, {}},
      {"cut inside PLTE", CutInto("PLTE", 8 + 50), "EPngInvalidCRC", TRefusalKind::PngUnexpectedEnd, {}},
      {"cut before IEND", CutInto("IEND", 0), "EPngUnexpectedEnd", TRefusalKind::PngUnexpectedEnd, {}},
      {"a critical chunk of unprintable name",
       Changed([](TChunks& C) {
         C.insert(C.begin() + 1, {std::string("A\x01\\\xFF", 4), {1}});
       }),
       "EPNGUnknownCriticalChunk",
       TRefusalKind::PngUnknownCriticalChunk,
       {"A\\x01\\x5C\\xFF"}},
      {"text under a PNG name",
       {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'},
       "EPNGInvalidFileHeader",
       TRefusalKind::PngSignature,
       {}},
  };
  const std::string Path = ProcessTempPath("damaged.png");
  for (const TDamage& C : Cases) {
    SCOPED_TRACE(C.What);
    WriteFileBytes(Path, C.File);
    EXPECT_NE(std::system(("pngcheck -q '" + Path + "' >/dev/null 2>&1").c_str()), 0) << "pngcheck reads it";
    TPNGObject P;
    try {
      LoadPng(P, C.File);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.ClassName(), C.ClassName);
      ExpectRefusal(E, C.Kind, C.Values);
    }
  }
}
