// GIF files: fixtures against ImageMagick, the stream layout's edge cases and round trips.
#include <gmock/gmock.h>

#include "pictures/GIFImageWriter.h"
#include "tests/pictures/GifTestSupport.h"

namespace {

// A picture of one W x H frame with a local table of Colors entries (grey ramp) and the pixels.
std::unique_ptr<TGIFImage> MakePicture(Integer W, Integer H, Integer Colors,
                                       const std::vector<Byte>& Pixels) {
  // The frame is placed before its pixels are copied, since Data() needs room for W x H bytes.
  // Pixels may hold fewer than that but not more. The table entries all differ, entry 10 being
  // RGB(10, 245, 5), so a wrong index shows up as a wrong colour too.
  auto G = std::make_unique<TGIFImage>();
  auto* F = new TGIFSubImage(G.get());
  G->AppendFrame(F);
  F->PlaceFrame(0, 0, W, H);
  for (Integer I = 0; I < Colors; ++I)
    F->LocalColors()->AddColor(static_cast<TColor>(RGB(I, 255 - I, I / 2)));
  std::copy(Pixels.begin(), Pixels.end(), F->Data());
  return G;
}

// Repeatable test pixels, each below Modulo and so a valid index into a table of that many
// colours. The I / 5 term shifts the pattern every five pixels: for I = 5 and Modulo 8 the value
// is (35 + 1) % 8 = 4.
std::vector<Byte> Ramp(Integer Count, Integer Modulo) {
  std::vector<Byte> P(static_cast<std::size_t>(Count));
  for (Integer I = 0; I < Count; ++I)
    P[static_cast<std::size_t>(I)] = static_cast<Byte>((I * 7 + I / 5) % Modulo);
  return P;
}

// Returns a copy, so the result outlives a picture that was only a temporary in the calling
// expression.
std::vector<Byte> PixelsOf(TGIFSubImage* F) {
  return std::vector<Byte>(F->Data(), F->Data() + F->PixelCount());
}

}  // namespace

TEST(GIFFile, FixturesDecodeAsImageMagickDoes) {
  for (const char* Name : {"still.gif", "interlaced.gif", "anim.gif", "transparent.gif"}) {
    TWarnings W;
    auto G = LoadGifBytes(FileBytes(GifData(Name)), &W);
    EXPECT_TRUE(W.List.empty()) << Name;
    // Without this a picture with no frames would pass, as the loop below would compare nothing.
    ASSERT_GT(G->Frames()->Count(), 0) << Name;
    for (Integer I = 0; I < G->Frames()->Count(); ++I)
      EXPECT_EQ(Normalised(OurFrame(G->Frames()->SubImage(I))), Normalised(MagickFrame(GifData(Name), I)))
          << Name << " frame " << I;
  }
}

TEST(GIFFile, FixturesSaveAndReloadUnchanged) {
  for (const char* Name : {"still.gif", "interlaced.gif", "anim.gif", "transparent.gif"}) {
    for (TGIFEncoding Encoding : {geLZW, geRLE}) {
      auto G = LoadGifBytes(FileBytes(GifData(Name)));
      G->Encoding = Encoding;
      const std::vector<Byte> Saved = SaveBytes(*G);
      TWarnings W;
      auto Again = LoadGifBytes(Saved, &W);
      // The second save must use the same coder as the first, or the byte comparison at the end
      // would compare two different encodings.
      Again->Encoding = Encoding;
      EXPECT_TRUE(W.List.empty());
      ASSERT_EQ(Again->Frames()->Count(), G->Frames()->Count()) << Name;
      EXPECT_EQ(Again->GetWidth(), G->GetWidth());
      EXPECT_EQ(Again->GetHeight(), G->GetHeight());
      const std::string Path = TempPath(std::string("resaved_") + Name);
      WriteBytes(Path, Saved);
      for (Integer I = 0; I < G->Frames()->Count(); ++I) {
        TGIFSubImage *A = G->Frames()->SubImage(I), *B = Again->Frames()->SubImage(I);
        EXPECT_EQ(B->FrameRect(), A->FrameRect());
        EXPECT_EQ(B->ExtensionBlocks()->Count(), A->ExtensionBlocks()->Count());
        EXPECT_EQ(OurFrame(B), OurFrame(A)) << Name << " frame " << I;
        // Written as plain rows: an interlaced frame is saved interlaced still.
        EXPECT_EQ(B->GetInterlaced(), A->GetInterlaced());
        EXPECT_EQ(Normalised(MagickFrame(Path, I)), Normalised(OurFrame(A))) << Name << " frame " << I;
      }
      // A second save gives the same bytes.
      const std::vector<Byte> Twice = SaveBytes(*Again);
      // The sizes must match before the loop, which indexes Saved by the length of Twice.
      ASSERT_EQ(Twice.size(), Saved.size()) << Name;
      for (std::size_t I = 0; I < Twice.size(); ++I) ASSERT_EQ(Twice[I], Saved[I]) << Name << " at " << I;
    }
  }
}

TEST(GIFFile, AnimationKeepsDelaysLoopAndDisposal) {
  auto G = LoadGifBytes(FileBytes(GifData("anim.gif")));
  ASSERT_EQ(G->Frames()->Count(), 3);
  // Delays as the file stores them, in hundredths of a second; a delay of 0 is kept as 0 here.
  const Integer Delays[] = {5, 1, 0};
  for (Integer I = 0; I < 3; ++I) {
    TGIFGraphicControlExtension* C = G->Frames()->SubImage(I)->ControlExt();
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->GetDelayTime(), Delays[I]);
    EXPECT_EQ(C->GetDisposalMethod(), 2);
  }
  // The looping block is found by its type, so the test does not depend on its place among the
  // first frame's extensions.
  TGIFAppExtNSLoop* Loop = nullptr;
  for (Integer I = 0; I < G->Frames()->SubImage(0)->ExtensionBlocks()->Count(); ++I)
    if (auto* L = dynamic_cast<TGIFAppExtNSLoop*>(G->Frames()->SubImage(0)->ExtensionBlocks()->Extension(I)))
      Loop = L;
  ASSERT_NE(Loop, nullptr);
  EXPECT_EQ(Loop->LoopCount, 2);
  // Right and bottom are exclusive: this frame is 2 x 2 with its corner at (1, 1).
  EXPECT_EQ(G->Frames()->SubImage(2)->FrameRect(), Rect(1, 1, 3, 3));
  EXPECT_EQ(G->FileVersion(), 2);
}

TEST(GIFFile, CodecsRoundTrip) {
  struct TCase {
    const char* Name;
    Integer W, H, Colors;
    bool Interlaced;
    std::vector<Byte> Pixels;
  };
  // The large ramp outgrows the 4096 codes LZW allows, so its table must be cleared on the way.
  // Interlacing takes rows from 0, 4, 2 and 1 in steps of 8, 8, 4 and 2, so the low heights leave
  // passes empty: height 1 has only the first, height 2 the first and last, heights 3 and 4 lack
  // the second. Height 13 uses all four.
  std::vector<TCase> Cases = {
      {"one pixel", 1, 1, 2, false, {1}},
      {"one colour", 9, 7, 1, false, std::vector<Byte>(63, 0)},
      {"ramp 16", 31, 17, 16, false, Ramp(31 * 17, 16)},
      {"ramp 256 large (table clears)", 300, 200, 256, false, Ramp(300 * 200, 256)},
      {"long runs", 500, 3, 4, false, {}},
      {"interlaced h1", 5, 1, 8, true, Ramp(5, 8)},
      {"interlaced h2", 5, 2, 8, true, Ramp(10, 8)},
      {"interlaced h3", 5, 3, 8, true, Ramp(15, 8)},
      {"interlaced h4", 5, 4, 8, true, Ramp(20, 8)},
      {"interlaced h13", 7, 13, 8, true, Ramp(91, 8)},
  };
  // Fills the "long runs" case, which is found by its position, so the index must follow if cases
  // are inserted before it. The 1500 pixels are 500 x 3 in runs of 97, which does not divide the
  // row length, so runs cross from one row to the next.
  for (Integer I = 0; I < 1500; ++I) Cases[4].Pixels.push_back(static_cast<Byte>((I / 97) % 4));
  for (const TCase& C : Cases) {
    for (TGIFEncoding Encoding : {geLZW, geRLE}) {
      auto G = MakePicture(C.W, C.H, C.Colors, C.Pixels);
      // The pixels stay in plain row order in memory; the interlaced order exists only in the
      // file, so they must come back equal whether or not this is set.
      G->Frames()->SubImage(0)->SetInterlaced(C.Interlaced);
      G->Encoding = Encoding;
      const std::vector<Byte> Saved = SaveBytes(*G);
      // The reader is not told which coder wrote the data: both must produce a stream that the one
      // decoder understands.
      auto Again = LoadGifBytes(Saved);
      ASSERT_EQ(Again->Frames()->Count(), 1) << C.Name;
      EXPECT_EQ(PixelsOf(Again->Frames()->SubImage(0)), C.Pixels) << C.Name << " encoding " << Encoding;
      // ImageMagick reads what we write.
      const std::string Path = TempPath("codec.gif");
      WriteBytes(Path, Saved);
      EXPECT_EQ(Normalised(MagickFrame(Path, 0)), Normalised(OurFrame(G->Frames()->SubImage(0))))
          << C.Name << " encoding " << Encoding;
    }
  }
}

TEST(GIFFile, OneBitFrameUsesMinimumCodeSizeTwo) {
  auto G = MakePicture(4, 1, 2, {0, 0, 0, 0});
  const std::vector<Byte> Saved = SaveBytes(*G);
  // Header 13, no global table, descriptor 10, local table 2 x 3: code size at 29.
  ASSERT_GT(Saved.size(), 30u);
  EXPECT_EQ(Saved[13], ',');
  // One bit would do for two colours, but GIF does not allow a minimum code size below 2.
  EXPECT_EQ(Saved[29], 2);
  // First code is the clear code 4, 3 bits wide, then pixels and the end code 5.
  EXPECT_EQ(Saved[31] & 7, 4);
}

TEST(GIFFile, PixelOutsideTheTableIsRefusedByBothCoders) {
  for (TGIFEncoding Encoding : {geLZW, geRLE}) {
    // A table of 4 entries has indices 0 to 3, so the middle pixel is the first value out of
    // range.
    auto G = MakePicture(3, 1, 4, {0, 4, 1});
    G->Encoding = Encoding;
    ExpectError<GIFException>([&] { SaveBytes(*G); }, "Color not in color table");
  }
}

TEST(GIFFile, SignatureMayFollowFourBytesAndBeLowerCase) {
  auto G = MakePicture(3, 2, 4, {0, 1, 2, 3, 2, 1});
  std::vector<Byte> Saved = SaveBytes(*G);
  // The signature now starts at offset 4, and everything after it must be read relative to that
  // place.
  std::vector<Byte> Prefixed = {1, 2, 3, 4};
  Prefixed.insert(Prefixed.end(), Saved.begin(), Saved.end());
  EXPECT_EQ(PixelsOf(LoadGifBytes(Prefixed)->Frames()->SubImage(0)), PixelsOf(G->Frames()->SubImage(0)));
  Saved[0] = 'g';
  Saved[1] = 'i';
  Saved[2] = 'f';
  EXPECT_EQ(LoadGifBytes(Saved)->Frames()->Count(), 1);
  Saved[1] = 'x';
  TMemoryStream S;
  S.WriteBuffer(Saved.data(), static_cast<Integer>(Saved.size()));
  S.SetPosition(0);
  // Loaded from a stream of the test's own, so that its position can be checked after the failure.
  TGIFImage Bad;
  ExpectError<GIFException>([&] { Bad.LoadFromStream(&S); }, "Invalid GIF signature");
  // A failed read leaves the stream where it started.
  EXPECT_EQ(S.GetPosition(), 0);
}

TEST(GIFFile, TrailerAndUnknownBlocks) {
  auto G = MakePicture(2, 2, 2, {0, 1, 1, 0});
  std::vector<Byte> Saved = SaveBytes(*G);
  ASSERT_EQ(Saved.back(), ';');
  TWarnings W;
  // A file that simply stops after its last image is complete enough: no warning is given.
  std::vector<Byte> NoTrailer(Saved.begin(), Saved.end() - 1);
  EXPECT_EQ(LoadGifBytes(NoTrailer, &W)->Frames()->Count(), 1);
  EXPECT_TRUE(W.List.empty());
  std::vector<Byte> Junk = NoTrailer;
  Junk.push_back('x');
  EXPECT_EQ(LoadGifBytes(Junk, &W)->Frames()->Count(), 1);
  // A stray byte gives two warnings in this order, first for the unknown block and then for the
  // trailer that was not found. The frame read before it is kept.
  EXPECT_THAT(W.List, ::testing::ElementsAre("Unknown GIF block type", "Invalid Image trailer"));
}

TEST(GIFFile, CommentAfterTheLastImageIsKeptAndWrittenBack) {
  auto G = MakePicture(2, 1, 2, {0, 1});
  std::vector<Byte> Saved = SaveBytes(*G);
  Saved.pop_back();
  // Turns the version into 89a, which comment extensions belong to. The writer must choose the
  // same one, or the final byte comparison would fail.
  Saved[4] = '9';
  // An extension introducer, the comment label, a sub-block of 5 bytes, the closing zero and a new
  // trailer in place of the one removed.
  for (Integer B : std::initializer_list<Integer>{'!', 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 0, ';'})
    Saved.push_back(static_cast<Byte>(B));
  auto Loaded = LoadGifBytes(Saved);
  // Extensions are held by frames, so a comment with no image after it gets a second frame that
  // has no picture of its own.
  ASSERT_EQ(Loaded->Frames()->Count(), 2);
  TGIFSubImage* Tail = Loaded->Frames()->SubImage(1);
  EXPECT_TRUE(Tail->IsEmpty());
  auto* Comment = dynamic_cast<TGIFCommentExtension*>(Tail->ExtensionBlocks()->Extension(0));
  ASSERT_NE(Comment, nullptr);
  EXPECT_EQ(Comment->Lines()->GetStrings(0), "hello");
  // Saving the empty frame must write its extension but no image descriptor, or the bytes would
  // differ.
  EXPECT_EQ(SaveBytes(*Loaded), Saved);
}

TEST(GIFFile, ZeroWidthFrameTakesTheScreenSize) {
  auto G = MakePicture(3, 2, 2, {0, 1, 0, 1, 0, 1});
  // The width is the 16-bit field at offsets 18 and 19, after the separator, left and top. Both
  // its bytes are cleared; the height and the six coded pixels stay.
  std::vector<Byte> Saved = SaveBytes(*G);
  // Descriptor at 13: ',' left top width height.
  Saved[13 + 5] = 0;
  Saved[13 + 6] = 0;
  TWarnings W;
  auto Loaded = LoadGifBytes(Saved, &W);
  EXPECT_EQ(Loaded->Frames()->SubImage(0)->FrameRect(), Rect(0, 0, 3, 2));
  EXPECT_THAT(W.List, ::testing::ElementsAre("Image exceeds Logical Screen size"));
}

TEST(GIFFile, ExtensionEdgeCases) {
  auto G = MakePicture(2, 1, 2, {0, 1});
  const std::vector<Byte> Saved = SaveBytes(*G);
  // The 13 bytes are the signature and screen descriptor. There is no global table, so an
  // extension can be put directly after them.
  const std::vector<Byte> Head(Saved.begin(), Saved.begin() + 13);
  const std::vector<Byte> Image(Saved.begin() + 13, Saved.end());
  // Builds a file with the given bytes between header and image. Without KeepImage it ends right
  // after them, with neither image nor trailer.
  auto With = [&](std::vector<Byte> Extension, bool KeepImage = true) {
    std::vector<Byte> Out = Head;
    Out.insert(Out.end(), Extension.begin(), Extension.end());
    if (KeepImage) Out.insert(Out.end(), Image.begin(), Image.end());
    return Out;
  };
  {
    // A graphic control block cut short warns and keeps its values.
    TWarnings W;
    // The block promises 4 bytes but only the flags and the low delay byte, 7, follow. The delay
    // checked below must stay 0, not become a half-read 7.
    auto L = LoadGifBytes(With({'!', 0xF9, 4, 1, 7}, false), &W);
    EXPECT_THAT(W.List, ::testing::ElementsAre("Premature end of data"));
    ASSERT_EQ(L->Frames()->Count(), 1);
    ASSERT_NE(L->Frames()->SubImage(0)->ControlExt(), nullptr);
    EXPECT_EQ(L->Frames()->SubImage(0)->ControlExt()->GetDelayTime(), 0);
  }
  {
    // Size 10: an unknown application block whose identifier ends in 0, written with size 11.
    auto L = LoadGifBytes(With({'!', 0xFF, 10, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', '1', '2', 1, 9, 0}));
    // The ten identifier bytes fill Ident[0] to Ident[9], and Ident[10] is the added 0. The
    // following 1, 9, 0 is one data sub-block holding a 9, then the terminator.
    auto* App =
        dynamic_cast<TGIFUnknownAppExtension*>(L->Frames()->SubImage(0)->ExtensionBlocks()->Extension(0));
    ASSERT_NE(App, nullptr);
    EXPECT_EQ(App->Ident[10], 0);
    EXPECT_EQ(App->Ident[9], '2');
    ASSERT_EQ(App->RawBlocks.size(), 1u);
    const std::vector<Byte> Again = SaveBytes(*L);
    // The size byte comes after the introducer at 13 and the label at 14.
    EXPECT_EQ(Again[13 + 2], 11);
  }
  {
    // A loop sub-block of size 2 is refused.
    TGIFImage L;
    // The loop data normally takes 3 bytes, a 1 and a 16-bit count; here the sub-block has only
    // the 1 and half the count.
    ExpectError<GIFException>(
        [&] {
          LoadBytes(L,
                    With({'!', 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 2, 1, 0, 0}));
        },
        "Invalid GIF data");
  }
  {
    TGIFImage L;
    // 0x33 is not among the extension labels GIF89a defines. The same picture object is loaded
    // again below, after this refusal.
    ExpectError<GIFException>([&] { LoadBytes(L, With({'!', 0x33, 0})); }, "Unknown extension type");
    ExpectError<GIFException>(
        [&] {
          LoadBytes(L, With({'!', 0xFF, 3, 1, 2, 3, 0}));
        },
        "Unsupported Application Extension block size (3)");
  }
}

TEST(GIFFile, HeaderPacksTheLargestTable) {
  auto G = MakePicture(2, 1, 256, {0, 255});
  G->ScreenColors()->AddColor(0);
  G->ScreenColors()->AddColor(0xFFFFFF);
  const std::vector<Byte> Saved = SaveBytes(*G);
  // 0x80 says that a global table is present, 0x70 gives 8 bits of colour, and the low bits 0 mean
  // a global table of 2 entries. The 8 bits come from the frame's 256-entry local table, as two
  // global colours would need only 1.
  EXPECT_EQ(Saved[10], 0x80 | 0x70 | 0);
  // With no extensions in the picture the older version is written.
  EXPECT_EQ(std::string(Saved.begin(), Saved.begin() + 6), "GIF87a");
}

TEST(GIFFile, DecoderEdgeCases) {
  // Code size 11 reads as 8; an end code before the last pixel leaves the rest at 0.
  auto G = MakePicture(4, 1, 256, {7, 7, 7, 7});
  std::vector<Byte> Saved = SaveBytes(*G);
  // Offset of the minimum code size: header 13, descriptor 10 and a local table of 768 bytes give
  // 791.
  const std::size_t At = 13 + 10 + 256 * 3;
  ASSERT_EQ(Saved[At], 8);
  Saved[At] = 11;
  EXPECT_EQ(PixelsOf(LoadGifBytes(Saved)->Frames()->SubImage(0)), (std::vector<Byte>{7, 7, 7, 7}));
  // Clear (256), 7, end (257) at 9 bits: the three other pixels keep the fill value.
  std::vector<Byte> Short(Saved.begin(), Saved.begin() + static_cast<std::ptrdiff_t>(At));
  // Codes are packed from the lowest bit up, 9 bits each. The 27 bits make 0x04040F00, stored
  // lowest byte first as 00 0F 04 04.
  const Cardinal Bits = 256u | (7u << 9) | (257u << 18);
  // The code size 8, a sub-block length of 4, the packed bytes, the closing zero and the trailer.
  for (Integer B : std::initializer_list<Integer>{
           8, 4, static_cast<Integer>(Bits & 0xFF), static_cast<Integer>((Bits >> 8) & 0xFF),
           static_cast<Integer>((Bits >> 16) & 0xFF), static_cast<Integer>(Bits >> 24), 0, ';'})
    Short.push_back(static_cast<Byte>(B));
  EXPECT_EQ(PixelsOf(LoadGifBytes(Short)->Frames()->SubImage(0)), (std::vector<Byte>{7, 0, 0, 0}));
}

TEST(GIFFile, DamagedDataNeverReadsOutside) {
  const std::vector<Byte> Good = FileBytes(GifData("interlaced.gif"));
  // Cuts the file at every seventh byte, starting with an empty one. A GIFException is an accepted
  // outcome; an exception of another type would fail the test.
  for (std::size_t Cut = 0; Cut < Good.size(); Cut += 7) {
    std::vector<Byte> Part(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Cut));
    try {
      LoadGifBytes(Part);
    } catch (const GIFException&) {
    }
  }
  // A frame claiming 65535 x 65535 pixels from a few bytes is refused before allocating.
  std::vector<Byte> Huge = {'G', 'I', 'F', '8', '9',  'a',  1,    0,    1, 0, 0, 0, 0, ',',
                            0,   0,   0,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0, 8, 1, 0, 0, ';'};
  TGIFImage L;
  ExpectError<GIFException>([&] { LoadBytes(L, Huge); }, "Premature end of data");
}

TEST(GIFFile, MutatedFilesAreReadOrRefused) {
  // Deterministic byte changes over the fixtures: every outcome is a picture or a GIF error.
  Cardinal Seed = 2024;
  auto Next = [&] {
    // The unsigned arithmetic wraps at 32 bits by rule, so the sequence is the same on every run.
    // The low 8 bits are dropped because in such a generator they repeat after short periods.
    Seed = Seed * 1664525u + 1013904223u;
    return Seed >> 8;
  };
  for (const char* Name : {"still.gif", "interlaced.gif", "anim.gif", "transparent.gif"}) {
    const std::vector<Byte> Good = FileBytes(GifData(Name));
    for (Integer Round = 0; Round < 300; ++Round) {
      std::vector<Byte> Bad = Good;
      const Integer Changes = 1 + static_cast<Integer>(Next() % 4);
      // The right side is evaluated first, so the new value is drawn before the position. Swapping
      // the draws would change every mutated file.
      for (Integer C = 0; C < Changes; ++C) Bad[Next() % Bad.size()] = static_cast<Byte>(Next());
      // About one round in five also cuts the file short, possibly to nothing.
      if (Next() % 5 == 0) Bad.resize(Next() % Bad.size());
      try {
        auto G = LoadGifBytes(Bad);
        // Pictures above 1048576 screen pixels are read but not drawn or saved, which keeps the
        // test quick. The product is taken in 64 bits because 65535 x 65535 does not fit in 32.
        if (Int64(G->GetWidth()) * G->GetHeight() > 1 << 20) continue;
        // Drawing and saving use the damaged indices and tables that reading let through, and may
        // refuse them with the exceptions caught below.
        for (Integer I = 0; I < G->Frames()->Count(); ++I) G->Frames()->SubImage(I)->FrameImage();
        SaveBytes(*G);
      } catch (const GIFException&) {
      } catch (const EInvalidGraphic&) {
      }
    }
  }
}

TEST(GIFFile, SubBlockWriterPacksAndItsBaseRefusesEveryOperation) {
  TMemoryStream Out;
  {
    TGIFWriter Writer(&Out);
    std::vector<Byte> Bytes(300);
    for (std::size_t I = 0; I < Bytes.size(); ++I) Bytes[I] = static_cast<Byte>(I);
    // Write answers the full count even though part of the data is still waiting in the buffer.
    EXPECT_EQ(Writer.Write(Bytes.data(), 300), 300);
    EXPECT_EQ(Out.GetSize(), 256);  // one full block went out, 45 bytes wait
    Byte B = 0;
    EXPECT_THAT([&] { Writer.Read(&B, 1); }, testing::ThrowsMessage<Exception>("Invalid stream operation"));
    EXPECT_THAT([&] { Writer.Seek(0, soBeginning); },
                testing::ThrowsMessage<Exception>("Invalid stream operation"));
    // The base class refuses to write as well; only the derived writer gives that operation a
    // meaning.
    TGIFStream Base(&Out);
    EXPECT_THAT([&] { Base.Write(&B, 1); }, testing::ThrowsMessage<Exception>("Invalid stream operation"));
  }
  // Destroying the writer wrote the partial block.
  ASSERT_EQ(Out.GetSize(), 256 + 46);
  // The 302 bytes are 255 and 45 of data with a length before each. There is no closing zero:
  // destroying the writer does not end the list.
  const Byte* P = static_cast<const Byte*>(Out.GetMemory());
  EXPECT_EQ(P[0], 255);
  EXPECT_EQ(P[255], 254);
  EXPECT_EQ(P[256], 45);
  EXPECT_EQ(P[257], 255);
  // The data byte at index 299 was stored modulo 256, so its value is 43.
  EXPECT_EQ(P[256 + 45], static_cast<Byte>(299));
}
