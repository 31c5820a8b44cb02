// A PNG copy (Assign, CopyFromPng) of the picture class and of the skin library's picture whose
// source holds a header chunk that could not be read, anywhere in its chunk list, refuses before
// its destination changes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pictures/pnglang.h"
#include "skin/data/bspngimage.h"
#include "tests/pictures/PngTestUtil.h"

namespace {

// A 2 x 2 RGB file whose second header chunk (right after the first, or after the image data)
// is damaged; what a load of it leaves behind ends with that chunk.
struct TBrokenSource {
  const char* What;
  std::vector<Byte> SecondHeader;
  bool AfterImageData;
};

std::vector<Byte> BrokenSourceFile(const TBrokenSource& Source) {
  const std::vector<Byte> Rows = {0, 9, 8, 7, 6, 5, 4, 0, 3, 2, 1, 0, 1, 2};
  const std::vector<Byte> Image = Chunk("IDAT", ::Deflated(Rows));
  return Source.AfterImageData
             ? Concat({Signature(), Ihdr(2, 2, 8, 2), Image, Source.SecondHeader, Chunk("IEND", {})})
             : Concat({Signature(), Ihdr(2, 2, 8, 2), Source.SecondHeader, Image, Chunk("IEND", {})});
}

// An IHDR chunk of 1 x 1 grey with its CRC's lowest bit flipped.
std::vector<Byte> IhdrWithDamagedCrc() {
  std::vector<Byte> C = Ihdr(1, 1, 8, 0);
  C.back() ^= 1;
  return C;
}

// What a copy must leave as it was: chunk classes and names, pixels, and the file it writes.
struct TPictureState {
  std::vector<std::string> Chunks;
  std::vector<TColor> Pixels;
  std::vector<Byte> Written;
  bool operator==(const TPictureState&) const = default;
};

TPictureState StateOf(TPNGObject& P) {
  TPictureState S;
  for (Cardinal I = 0; I < P.GetChunks()->GetCount(); ++I) {
    TChunk* C = P.GetChunks()->Item(I);
    S.Chunks.push_back(C->ClassName() + std::string(":") + C->GetName());
  }
  for (Integer Y = 0; Y < P.GetHeight(); ++Y)
    for (Integer X = 0; X < P.GetWidth(); ++X) S.Pixels.push_back(P.GetPixelColor(X, Y));
  S.Written = SavePng(P);
  return S;
}

// A 3 x 2 RGB destination, every pixel different.
std::vector<Byte> DestinationFile() {
  const std::vector<Byte> Rows = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90,
                                  0, 15, 25, 35, 45, 55, 65, 75, 85, 95};
  return Concat({Signature(), Ihdr(3, 2, 8, 2), Chunk("IDAT", ::Deflated(Rows)), Chunk("tEXt", {'k', 0, 'v'}),
                 Chunk("IEND", {})});
}

struct TCopyPath {
  const char* Name;
  std::function<std::unique_ptr<TPNGObject>()> NewPicture;
  std::function<void(TPNGObject& Dest, TPNGObject& Source)> Copy;
};

TEST(PngCopyRefused, ASourceWithAnUnreadHeaderLeavesTheDestinationAsItWas) {
  const TBrokenSource Sources[] = {
      {"CRC damaged, after the header", IhdrWithDamagedCrc(), false},
      {"CRC damaged, after the image data", IhdrWithDamagedCrc(), true},
      {"compression method 1", Ihdr(1, 1, 8, 0, 0, 1), true},
      {"bit depth 3", Ihdr(1, 1, 3, 0), false},
  };
  const TCopyPath Paths[] = {
      {"TPNGObject::Assign", [] { return std::make_unique<TPNGObject>(); },
       [](TPNGObject& D, TPNGObject& S) { D.Assign(&S); }},
      {"TPNGObject::CopyFromPng", [] { return std::make_unique<TPNGObject>(); },
       [](TPNGObject& D, TPNGObject& S) { D.CopyFromPng(&S); }},
      {"TbsPngImage::Assign", [] { return std::make_unique<TbsPngImage>(); },
       [](TPNGObject& D, TPNGObject& S) { D.Assign(&S); }},
      {"TbsPngImage::CopyFromPng", [] { return std::make_unique<TbsPngImage>(); },
       [](TPNGObject& D, TPNGObject& S) { D.CopyFromPng(&S); }},
  };
  for (const TBrokenSource& Broken : Sources) {
    for (const TCopyPath& Path : Paths) {
      SCOPED_TRACE(std::string(Path.Name) + ", second header " + Broken.What);
      // The picture class raises the header's error; the skin library's picture ends its load
      // at the header it could not read, and raises only when no image data came before it.
      std::unique_ptr<TPNGObject> Source = Path.NewPicture();
      try {
        LoadPng(*Source, BrokenSourceFile(Broken));
      } catch (const Exception&) {
      }
      ASSERT_TRUE(Source->HasHeader());
      auto* Unread =
          dynamic_cast<TChunkIHDR*>(Source->GetChunks()->Item(Source->GetChunks()->GetCount() - 1));
      ASSERT_NE(Unread, nullptr);
      ASSERT_NE(Unread, Source->HeaderChunk());
      ASSERT_EQ(Unread->Bits, nullptr);
      // Nor does it write a file holding that header.
      EXPECT_THROW(SavePng(*Source), EPNGHeaderNotPresent);

      std::unique_ptr<TPNGObject> Dest = Path.NewPicture();
      LoadPng(*Dest, DestinationFile());
      const TPictureState Before = StateOf(*Dest);
      ASSERT_EQ(Before.Pixels.size(), 6u);
      try {
        Path.Copy(*Dest, *Source);
        ADD_FAILURE() << "no error";
      } catch (const EPNGHeaderNotPresent& E) {
        EXPECT_STREQ(E.what(),
                     "This operation is not valid because the current image contains no valid header.");
      }
      EXPECT_EQ(Dest->GetWidth(), 3);
      EXPECT_EQ(Dest->GetHeight(), 2);
      EXPECT_EQ(Dest->GetPixelColor(2, 1), static_cast<TColor>(RGB(75, 85, 95)));
      EXPECT_TRUE(StateOf(*Dest) == Before);
    }
  }
}

}  // namespace
