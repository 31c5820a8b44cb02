// The PNG chunk layer and file structure: framing, CRC, header checks, palette, transparency,
// gamma, texts, the registry and the list, and how the reader keeps or drops chunks.
#include <gtest/gtest.h>

#include "tests/pictures/PngTestUtil.h"
#include "tests/pictures/RefusalExpect.h"

namespace {
// A valid 3 x 2 RGB image's data chunk.
std::vector<Byte> RgbIdat() {
  // Two rows of 10 bytes, a filter byte and three pixels of three bytes. Zeros mean no filter and
  // black pixels.
  return Chunk("IDAT", Deflated(std::vector<Byte>(2 * 10, 0)));
}

// Builds a whole file around the 3 x 2 image. Before goes between the header and the image data,
// After between the image data and IEND, so a test controls where its chunks stand.
std::vector<Byte> RgbFileWith(std::initializer_list<std::vector<Byte>> Before,
                              std::initializer_list<std::vector<Byte>> After = {}) {
  std::vector<Byte> F = Concat({Signature(), Ihdr(3, 2, 8, 2)});
  for (const auto& C : Before) F.insert(F.end(), C.begin(), C.end());
  const std::vector<Byte> I = RgbIdat();
  F.insert(F.end(), I.begin(), I.end());
  for (const auto& C : After) F.insert(F.end(), C.begin(), C.end());
  const std::vector<Byte> E = Chunk("IEND", {});
  F.insert(F.end(), E.begin(), E.end());
  return F;
}

// Lists the names in the order the picture holds its chunks, which lets tests see both what was
// kept and where.
std::vector<std::string> ChunkNames(TPNGObject& P) {
  std::vector<std::string> Names;
  for (Cardinal I = 0; I < P.GetChunks()->GetCount(); ++I) Names.push_back(P.GetChunks()->Item(I)->GetName());
  return Names;
}

template <class E>
void ExpectLoadError(const std::vector<Byte>& File, TRefusalKind Kind,
                     const std::vector<std::string>& Values = {}, TPNGObject* Into = nullptr) {
  // Without Into the load goes to a throwaway picture. Tests pass their own to look at what it
  // holds after the failure. An exception of another class is not caught here and fails the test.
  TPNGObject Local;
  TPNGObject& P = Into ? *Into : Local;
  try {
    LoadPng(P, File);
    ADD_FAILURE() << "no error: " << RefusalKey(Kind);
  } catch (const E& Error) {
    ExpectRefusal(Error, Kind, Values);
  }
}
}  // namespace

TEST(PngChunks, FramingAndCrc) {
  TPNGObject P;
  TChunkIEND End(&P);
  TMemoryStream S;
  End.SaveToStream(&S);
  // An empty chunk takes 12 bytes: a zero length, the four letters of the name and a CRC, which
  // covers the name even when there is no data.
  const Byte* B = static_cast<const Byte*>(S.GetMemory());
  EXPECT_EQ(std::vector<Byte>(B, B + S.GetSize()),
            (std::vector<Byte>{0, 0, 0, 0, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82}));

  std::vector<Byte> Text = Chunk("tEXt", {'a', 0, 'b'});
  // Changes one bit in the last byte of the CRC; the chunk's data stays intact.
  Text.back() ^= 0x01;
  ExpectLoadError<EPngInvalidCRC>(RgbFileWith({Text}), TRefusalKind::PngInvalidCrc, {"tEXt"});
  // A chunk cut short raises the CRC's class too, for the end of the file.
  std::vector<Byte> Short = Concat({Signature(), Ihdr(3, 2, 8, 2), BE32(100), {'t', 'E', 'X', 't', 1, 2}});
  ExpectLoadError<EPngInvalidCRC>(Short, TRefusalKind::PngUnexpectedEnd);
}

TEST(PngChunks, HeaderChecks) {
  const TRefusalKind InvalidIhdr = TRefusalKind::PngInvalidIhdr;
  auto WithHeader = [](const std::vector<Byte>& Header) {
    return Concat({Signature(), Header, RgbIdat(), Chunk("IEND", {})});
  };
  std::vector<Byte> Twelve = Ihdr(3, 2, 8, 2);
  // Skips the 8 bytes of length and name and takes 12 of the 13 data bytes. Chunk computes a new
  // CRC over them, so the size is the one thing wrong.
  Twelve = Chunk("IHDR", std::vector<Byte>(Twelve.begin() + 8, Twelve.begin() + 20));
  ExpectLoadError<EPngInvalidIHDR>(WithHeader(Twelve), InvalidIhdr);
  // 65535 is the largest side accepted, so 65536 is the first width refused. The error carries
  // both sides, whichever of them is too large.
  ExpectLoadError<EPNGSizeExceeds>(WithHeader(Ihdr(65536, 1, 8, 2)), TRefusalKind::PngSizeExceeds,
                                   {"65536", "1"});
  ExpectLoadError<EPNGSizeExceeds>(WithHeader(Ihdr(7, 70000, 8, 2)), TRefusalKind::PngSizeExceeds,
                                   {"7", "70000"});
  // The last two arguments are interlace and compression, in that order: this header has an
  // unknown compression, the next an unknown interlace.
  ExpectLoadError<EPNGUnknownCompression>(WithHeader(Ihdr(3, 2, 8, 2, 0, 1)),
                                          TRefusalKind::PngUnknownCompression, {"1"});
  ExpectLoadError<EPNGUnknownInterlace>(WithHeader(Ihdr(3, 2, 8, 2, 2)), TRefusalKind::PngUnknownInterlace,
                                        {"2"});
  // Formats without pixel storage, and empty images, are refused.
  for (auto [Depth, Type] : {std::pair{8, 1}, {4, 2}, {16, 3}, {3, 0}, {4, 6}, {8, 7}})
    ExpectLoadError<EPngInvalidIHDR>(
        WithHeader(Ihdr(3, 2, static_cast<Byte>(Depth), static_cast<Byte>(Type))), InvalidIhdr);
  ExpectLoadError<EPngInvalidIHDR>(WithHeader(Ihdr(0, 2, 8, 2)), InvalidIhdr);

  // The widest image is accepted.
  std::vector<Byte> Row(1 + 65535 * 3, 0);
  TPNGObject Wide;
  LoadPng(Wide, Concat({Signature(), Ihdr(65535, 1, 8, 2), Chunk("IDAT", Deflated(Row)), Chunk("IEND", {})}));
  EXPECT_EQ(Wide.GetWidth(), 65535);
  // A header claiming far more pixels than the rest of the file could ever hold makes none.
  ExpectLoadError<EPngUnexpectedEnd>(Concat({Signature(), Ihdr(65535, 65535, 16, 6), Chunk("IEND", {})}),
                                     TRefusalKind::PngUnexpectedEnd);
}

TEST(PngChunks, PaletteAndTransparencySizes) {
  // The image is 2 x 1 with 8-bit indexes. Its one row is a filter byte of 0 and then the indexes
  // 1 and 2, so entry 0 is never shown.
  auto PaletteFile = [](const std::vector<Byte>& Plte, const std::vector<Byte>& Trns) {
    std::vector<Byte> F = Concat({Signature(), Ihdr(2, 1, 8, 3), Chunk("PLTE", Plte)});
    if (!Trns.empty()) F = Concat({F, Chunk("tRNS", Trns)});
    return Concat({F, Chunk("IDAT", Deflated({0, 1, 2})), Chunk("IEND", {})});
  };
  const TRefusalKind Invalid = TRefusalKind::PngInvalidPalette;
  // 10 bytes do not divide into entries of three, and 771 bytes would make 257 entries, one above
  // the limit. The third case has a good palette but 257 transparency bytes.
  ExpectLoadError<EPNGInvalidPalette>(PaletteFile(std::vector<Byte>(10, 1), {}), Invalid);
  ExpectLoadError<EPNGInvalidPalette>(PaletteFile(std::vector<Byte>(771, 1), {}), Invalid);
  ExpectLoadError<EPNGInvalidPalette>(PaletteFile(std::vector<Byte>(9, 1), std::vector<Byte>(257, 1)),
                                      Invalid);
  TPNGObject P;
  LoadPng(P, PaletteFile(std::vector<Byte>(768, 1), {}));
  EXPECT_EQ(P.GetChunks()->FindByClass<TChunkPLTE>()->EntryCount, 256);

  std::vector<Byte> Plte = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  // One entry is fully transparent and the others opaque, which a single key colour can express:
  // entry 1, RGB(40, 50, 60).
  LoadPng(P, PaletteFile(Plte, {255, 0, 255}));
  EXPECT_TRUE(P.GetChunks()->FindByClass<TChunktRNS>()->KeyedOnly);
  EXPECT_EQ(P.TransparencyKind(), ptKeyColor);
  EXPECT_EQ(P.KeyColor(), static_cast<TColor>(RGB(40, 50, 60)));
  // Two transparent entries cannot be told by one key colour, so the picture falls back to alpha
  // blending.
  LoadPng(P, PaletteFile(Plte, {0, 0}));
  EXPECT_FALSE(P.GetChunks()->FindByClass<TChunktRNS>()->KeyedOnly);
  EXPECT_EQ(P.TransparencyKind(), ptAlphaBlend);
  // The colours reach the colour table and the pixels.
  EXPECT_EQ(P.GetPixelColor(0, 0), static_cast<TColor>(RGB(40, 50, 60)));
  EXPECT_EQ(P.GetPixelColor(1, 0), static_cast<TColor>(RGB(70, 80, 90)));
  // Three entries end at index 2, so 3 is the first one refused.
  EXPECT_THROW(P.GetChunks()->FindByClass<TChunkPLTE>()->Entry(3), EPngError);
}

TEST(PngChunks, GammaTables) {
  auto Gamma = [](Cardinal G) {
    TPNGObject P;
    LoadPng(P, RgbFileWith({Chunk("gAMA", BE32(G))}));
    return std::pair{P.DecodeGamma, P.EncodeGamma};
  };
  // The chunk stores gamma times 100000. 0.45455 is 1 / 2.2, which cancels a display gamma of 2.2,
  // so the table maps each value to itself.
  auto [D1, E1] = Gamma(45455);
  for (Integer I = 0; I < 256; ++I) ASSERT_EQ(D1[I], I);
  auto [D2, E2] = Gamma(100000);
  // With a file gamma of 1.0, 128 becomes 255 * (128 / 255) ^ (1 / 2.2), about 186, and the encode
  // table leads back. The ends 0 and 255 stay fixed.
  EXPECT_EQ(D2[128], 186);
  EXPECT_EQ(E2[186], 128);
  EXPECT_EQ(D2[0], 0);
  EXPECT_EQ(D2[255], 255);
  // A gamma of zero is accepted and leaves the table at identity.
  auto [D3, E3] = Gamma(0);
  for (Integer I = 0; I < 256; ++I) ASSERT_EQ(D3[I], I);

  // A gamma'd RGB sample shows mapped and is written back through the inverse table.
  TPNGObject P;
  LoadPng(P, Concat({Signature(), Ihdr(1, 1, 8, 2), Chunk("gAMA", BE32(100000)),
                     Chunk("IDAT", Deflated({0, 128, 0, 255})), Chunk("IEND", {})}));
  EXPECT_EQ(P.GetPixelColor(0, 0), static_cast<TColor>(RGB(186, 0, 255)));
}

TEST(PngChunks, TextChunks) {
  TPNGObject P;
  LoadPng(P, RgbFileWith({Chunk("tEXt", {'T', 'i', 't', 'l', 'e', 0, 'a', 'b', 'c'})}));
  auto* T = P.GetChunks()->FindByClass<TChunktEXt>();
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Keyword, "Title");
  EXPECT_EQ(T->Text, "abc");
  TMemoryStream S;
  T->SaveToStream(&S);
  const Byte* B = static_cast<const Byte*>(S.GetMemory());
  // The chunk's data starts after 8 bytes of length and name, and is 9 bytes long: keyword, a zero
  // and the text, without a closing zero.
  EXPECT_EQ(std::vector<Byte>(B + 8, B + 17), (std::vector<Byte>{'T', 'i', 't', 'l', 'e', 0, 'a', 'b', 'c'}));

  // A zTXt holds the keyword, a zero, the compression method and then the packed text, so index 2
  // is the method byte that Other changes.
  std::vector<Byte> Z = {'K', 0, 0};
  const std::vector<Byte> Packed = Deflated({'h', 'e', 'l', 'l', 'o'});
  Z.insert(Z.end(), Packed.begin(), Packed.end());
  std::vector<Byte> Other = Z;
  Other[2] = 1;
  LoadPng(P, RgbFileWith({Chunk("zTXt", Z), Chunk("zTXt", Other)}));
  // Item 0 is the header, so the two text chunks are items 1 and 2.
  auto* First = dynamic_cast<TChunkzTXt*>(P.GetChunks()->Item(1));
  auto* Second = dynamic_cast<TChunkzTXt*>(P.GetChunks()->Item(2));
  ASSERT_TRUE(First && Second);
  EXPECT_EQ(First->Keyword, "K");
  EXPECT_EQ(First->Text, "hello");
  // An unknown compression method does not fail the load; the chunk stays, with empty text.
  EXPECT_EQ(Second->Text, "");
  // FindByClass finds a zTXt when asked for tEXt.
  EXPECT_EQ(P.GetChunks()->FindByClass<TChunktEXt>(), First);

  TChunkzTXt Empty(&P);
  Empty.Keyword = "A";
  TMemoryStream Out;
  EXPECT_TRUE(Empty.SaveToStream(&Out));
  const Byte* O = static_cast<const Byte*>(Out.GetMemory());
  // Cuts away the length and name in front and the 4 CRC bytes at the end.
  const std::vector<Byte> Data(O + 8, O + Out.GetSize() - 4);
  ASSERT_GE(Data.size(), 4u);
  EXPECT_EQ(Data[0], 'A');
  EXPECT_EQ(Data[1], 0);
  EXPECT_EQ(Data[2], 0);
  std::vector<Byte> Text;
  std::string Error;
  ASSERT_TRUE(InflateBlock(Data.data() + 3, Data.size() - 3, Text, Error));
  // Empty text is packed as a single space, so a reload gives " " and not an empty string.
  EXPECT_EQ(Text, std::vector<Byte>{' '});
}

TEST(PngChunks, ResolutionAndTimeTravelWithTheirFields) {
  // 0x0B13 is 2835 and 0x0B12 is 2834; they differ by one so that swapped axes would show.
  const std::vector<Byte> Phys = Chunk("pHYs", {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x12, 1});
  // 0x07EA is the year 2026, followed by month, day, hour, minute and second, all different so
  // that a mixed-up field shows.
  const std::vector<Byte> Time = Chunk("tIME", {0x07, 0xEA, 12, 11, 10, 9, 8});
  const std::vector<Byte> OddTime = Chunk("tIME", {1, 2, 3});
  TPNGObject P;
  LoadPng(P, RgbFileWith({Phys, Time, OddTime}));
  auto* R = P.GetChunks()->FindByClass<TChunkpHYs>();
  auto* T = P.GetChunks()->FindByClass<TChunktIME>();
  // The 3-byte tIME is kept in the list and does not stop the load. FindByClass returns the first
  // match, so T is the whole one.
  ASSERT_TRUE(R && T);
  EXPECT_EQ(R->PixelsPerUnitX, 2835u);
  EXPECT_EQ(R->PixelsPerUnitY, 2834u);
  EXPECT_EQ(R->UnitSpecifier, 1);
  EXPECT_EQ(T->Year, 2026);
  EXPECT_EQ(T->Month, 12);
  EXPECT_EQ(T->Second, 8);
  // Written from the fields: the odd-sized tIME comes back as a whole (zero) one.
  TPNGObject Copy;
  Copy.Assign(&P);
  const std::vector<Byte> Saved = SavePng(Copy);
  // Searches for the complete chunk, length and CRC included, so the fields must be written back
  // byte for byte.
  EXPECT_NE(std::search(Saved.begin(), Saved.end(), Phys.begin(), Phys.end()), Saved.end());
  EXPECT_NE(std::search(Saved.begin(), Saved.end(), Time.begin(), Time.end()), Saved.end());
  const std::vector<Byte> Zero = Chunk("tIME", std::vector<Byte>(7, 0));
  EXPECT_NE(std::search(Saved.begin(), Saved.end(), Zero.begin(), Zero.end()), Saved.end());
}

TEST(PngChunks, RegistryAndList) {
  TPNGObject P;
  EXPECT_EQ(TChunkIHDR(&P).GetChunkName(), "IHDR");
  EXPECT_EQ(TChunk(&P).GetChunkName(), "");
  // A name without a class of its own gets the base TChunk, which remembers the name it was
  // created for.
  std::unique_ptr<TChunk> Unknown(NewChunkForName(&P, "iTXt"));
  EXPECT_EQ(Unknown->ClassInfo(), ChunkClassOf<TChunk>());
  EXPECT_EQ(Unknown->GetName(), "iTXt");
  std::unique_ptr<TChunk> Known(NewChunkForName(&P, "gAMA"));
  EXPECT_NE(dynamic_cast<TChunkgAMA*>(Known.get()), nullptr);
  std::unique_ptr<TChunk> CaseMatters(NewChunkForName(&P, "gama"));
  EXPECT_EQ(CaseMatters->ClassInfo(), ChunkClassOf<TChunk>());

  // The list holds plain pointers and must not free them: these point to local variables.
  TPNGPointerList L(nullptr);
  int A = 0, B = 0;
  L.Add(&A);
  L.Add(&B);
  L.Add(&A);
  // A stands in the list twice, and Remove takes out the last one. A, B, A becomes A, B; removing
  // the first would have left B, A.
  EXPECT_EQ(L.Remove(&A), &A);
  ASSERT_EQ(L.GetCount(), 2u);
  EXPECT_EQ(L.GetItem(0), &A);
  EXPECT_EQ(L.GetItem(1), &B);
  // The index is unsigned, so -1 becomes its largest value. Being out of range it gives null, as
  // does removing something that is not in the list.
  EXPECT_EQ(L.GetItem(static_cast<Cardinal>(-1)), nullptr);
  EXPECT_EQ(L.Remove(&L), nullptr);
}

TEST(PngChunks, ReaderKeepsDropsAndStops) {
  ExpectLoadError<EPNGInvalidFileHeader>({1, 2, 3, 4, 5, 6, 7, 8, 9}, TRefusalKind::PngSignature);

  TPNGObject P;
  const std::vector<Byte> Good = RgbFileWith({});
  // Dropping 12 bytes removes exactly the IEND chunk.
  ExpectLoadError<EPngUnexpectedEnd>(std::vector<Byte>(Good.begin(), Good.end() - 12),
                                     TRefusalKind::PngUnexpectedEnd, {}, &P);
  // A failed load does not roll back: the chunks read before the error stay in the picture.
  EXPECT_EQ(ChunkNames(P), (std::vector<std::string>{"IHDR", "IDAT"}));

  ExpectLoadError<EPNGIHDRNotFirst>(Concat({Signature(), Chunk("tEXt", {'a', 0, 'b'}), Ihdr(3, 2, 8, 2)}),
                                    TRefusalKind::PngIhdrNotFirst, {}, &P);
  // The new load drops the chunks of the previous one before it reads, and nothing is added ahead
  // of a valid header.
  EXPECT_TRUE(P.Empty());
  ExpectLoadError<EPNGUnknownCriticalChunk>(RgbFileWith({Chunk("ABCD", {1})}),
                                            TRefusalKind::PngUnknownCriticalChunk, {"ABCD"}, &P);
  // A capital first letter marks a chunk as critical, so an unknown one stops the load. It is
  // already in the list by then, and the image data after it is never reached.
  EXPECT_EQ(ChunkNames(P), (std::vector<std::string>{"IHDR", "ABCD"}));
  ExpectLoadError<EPNGNoImageData>(Concat({Signature(), Ihdr(3, 2, 8, 2), Chunk("IEND", {})}),
                                   TRefusalKind::PngNoImageData);

  // cHRM is dropped, an unknown ancillary chunk kept whole, a late IDAT skipped.
  const std::vector<Byte> Ancillary = Chunk("abCd", {9, 8, 7});
  LoadPng(P, RgbFileWith({Chunk("cHRM", std::vector<Byte>(32, 1)), Ancillary},
                         {Chunk("tEXt", {'k', 0, 'v'}), RgbIdat()}));
  // The second IDAT stands after the tEXt and leaves no entry, while the chunks around it keep
  // their file order.
  EXPECT_EQ(ChunkNames(P), (std::vector<std::string>{"IHDR", "abCd", "IDAT", "tEXt", "IEND"}));
  const std::vector<Byte> Saved = SavePng(P);
  EXPECT_NE(std::search(Saved.begin(), Saved.end(), Ancillary.begin(), Ancillary.end()), Saved.end());
  EXPECT_EQ(std::search(Saved.begin(), Saved.end(), std::begin("cHRM"), std::begin("cHRM") + 4), Saved.end());
  TPNGObject Back;
  LoadPng(Back, Saved);
  // Saving writes the chunks in list order, so loading the result gives the same list.
  EXPECT_EQ(ChunkNames(Back), ChunkNames(P));

  // A copy saves the same bytes.
  TPNGObject Copy;
  Copy.Assign(&P);
  // Assign has to carry over the unknown chunk as well, or the bytes would differ.
  EXPECT_EQ(SavePng(Copy), Saved);
  // An empty picture saves the signature alone.
  TPNGObject None;
  EXPECT_EQ(SavePng(None), Signature());
}
