// The TGA writer: packet layout, the header of every depth, the extension area and footer,
// round trips through the reader, short writes, and ImageMagick as an outside reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/formats/ietgafil.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/DateTime.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/support/MissingParts.h"

namespace {

// Packs rows and writes whole pictures as TGA, then checks the bytes against the expected layout
// and reads the files back. Pictures come from FillTgaPicture, SaveTga turns them into bytes,
// LoadTga sends those through the project's reader, and ExpectSameTgaPixels compares the two
// bitmaps. Fixed positions in the file are checked as well, since a reader and writer that shared
// a mistake would still agree with each other. The last test has ImageMagick read the result.
std::vector<Byte> PackTgaRle(const std::vector<Byte>& Pixels) {
  // A packet costs one count byte and covers at least one pixel, so N one-byte pixels never need
  // more than 2N bytes. The buffer is then cut to the length the packer returns.
  std::vector<Byte> Out(Pixels.size() * 2 + 2);
  Out.resize(
      static_cast<size_t>(TgaPackRow(Pixels.data(), static_cast<Integer>(Pixels.size()), 1, Out.data())));
  return Out;
}

TEST(TgaPackRow, PacketsFollowTheRunAndRawRules) {
  std::vector<Byte> Equal(130, 7);
  // A run holds at most 128 pixels: 0xFF is 127 + 1 = 128 of them, and 0x81 carries the remaining
  // two.
  EXPECT_EQ(PackTgaRle(Equal), (std::vector<Byte>{0xFF, 7, 0x81, 7}));
  // The raw packet ends before the two equal pixels, which are left to a run.
  EXPECT_EQ(PackTgaRle({1, 2, 3, 3}), (std::vector<Byte>{0x01, 1, 2, 0x81, 3}));
  EXPECT_EQ(PackTgaRle({5, 5, 9}), (std::vector<Byte>{0x81, 5, 0x00, 9}));
  EXPECT_EQ(PackTgaRle({1, 2, 3}), (std::vector<Byte>{0x02, 1, 2, 3}));
  // A raw packet stops at 127 pixels unless the row's last pixel follows.
  std::vector<Byte> Ramp(128), Longer(129);
  // For the last index, 128, the value goes to Ramp[0], since Ramp has no such element. Ramp is
  // then 128, 1, 2 and so on up to 127, still without equal neighbours.
  for (size_t I = 0; I < Longer.size(); ++I) (I < 128 ? Ramp[I] : Ramp[0]) = Longer[I] = Byte(I);
  EXPECT_EQ(PackTgaRle(Ramp)[0], 127);
  EXPECT_EQ(PackTgaRle(Ramp).size(), 129u);
  const auto L = PackTgaRle(Longer);
  EXPECT_EQ(L[0], 126);
  // The first packet takes 1 + 127 bytes, so the next count byte is at 128. Its 0x01 stands for
  // the two pixels left of 129.
  EXPECT_EQ(L[128], 0x01);
  // Three-byte pixels compare whole colours.
  const Byte Rgb[] = {1, 2, 3, 1, 2, 3, 1, 2, 4};
  Byte Out[16];
  // The third colour differs in its last byte alone, so it must not join the run: two packets of 1
  // + 3 bytes make 8.
  ASSERT_EQ(TgaPackRow(Rgb, 3, 3, Out), 8);
  EXPECT_EQ(Out[0], 0x81);
  EXPECT_EQ(Out[4], 0x00);
  EXPECT_EQ(Out[7], 4);
}

// Blue, green, red. The first two pixels of a row are equal and the next ones differ, so that
// packing meets both a run and raw pixels. At 5 x 3 there are nine colours, few enough for a
// 16-entry palette.
void FillTgaPicture(TIEBitmap& B, Integer W, Integer H) {
  B.Allocate(W, H, ie24RGB);
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X)
      B.SetPixel24(X, Y, {Byte(X < 2 ? 200 : 10), Byte(30 * Y), Byte(X == 3 ? 255 : 40)});
}

// P is taken by reference because the writer may change it, as the 4-bit case below shows for
// TgaCompressed.
std::vector<Byte> SaveTga(TIEBitmap& B, TIOParamsVals& P, TIEMask* Mask = nullptr) {
  TMemoryStream S;
  TTestProgress Progress;
  TgaWriteStream(&S, &B, P, Progress.Progress, Mask);
  EXPECT_FALSE(Progress.Aborting);
  return StreamBytes(S);
}

struct TTgaLoaded {
  TIEBitmap Bitmap;
  TIOParamsVals Params;
  std::unique_ptr<TIEMask> Alpha;
  bool Aborting = false;
};

std::unique_ptr<TTgaLoaded> LoadTga(const std::vector<Byte>& File) {
  auto L = std::make_unique<TTgaLoaded>();
  TMemoryStream S;
  LoadBytes(S, File);
  TTestProgress P;
  TgaReadStream(&S, &L->Bitmap, L->Params, P.Progress, false, L->Alpha, false);
  L->Aborting = P.Aborting;
  return L;
}

// A failed ASSERT here leaves this helper only; the test that called it carries on.
void ExpectSameTgaPixels(TIEBitmap& A, TIEBitmap& B) {
  ASSERT_EQ(A.GetWidth(), B.GetWidth());
  ASSERT_EQ(A.GetHeight(), B.GetHeight());
  for (Integer Y = 0; Y < A.GetHeight(); ++Y)
    for (Integer X = 0; X < A.GetWidth(); ++X)
      ASSERT_EQ(A.GetPixel24(X, Y), B.GetPixel24(X, Y)) << X << "," << Y;
}

TEST(TgaWrite, TrueColourRoundTripsPackedAndRawWithExtension) {
  for (bool Packed : {true, false}) {
    TIEBitmap B;
    FillTgaPicture(B, 5, 3);
    TIOParamsVals P;
    P.TgaCompressed = Packed;
    P.TgaDescriptor = "desc";
    // Longer than the file's field for it: 40 characters are expected back.
    P.TgaAuthor = std::string(50, 'a');
    P.TgaImageName = "job";
    P.TgaDate = EncodeDateTime(2019, 12, 31, 23, 59, 58, 0);
    P.TgaBackground = {1, 2, 3};
    P.TgaAspectRatio = 1.5;
    P.TgaGamma = 1.8;
    P.TgaXPos = 7;
    const auto F = SaveTga(B, P);
    EXPECT_EQ(F[2], Packed ? 10 : 2);
    EXPECT_EQ(F[16], 24);
    EXPECT_EQ(F[17], 0x20);
    // The ID field holds the four letters of "desc" and a closing zero.
    EXPECT_EQ(F[0], 5);
    const std::string Tail(F.end() - 18, F.end());
    EXPECT_EQ(Tail, std::string("TRUEVISION-XFILE.") + '\0');
    auto L = LoadTga(F);
    ASSERT_FALSE(L->Aborting);
    ExpectSameTgaPixels(B, L->Bitmap);
    EXPECT_EQ(L->Params.TgaDescriptor, "desc");
    EXPECT_EQ(L->Params.TgaAuthor, std::string(40, 'a'));
    EXPECT_EQ(L->Params.TgaImageName, "job");
    EXPECT_EQ(L->Params.TgaDate, P.TgaDate);
    EXPECT_EQ(L->Params.TgaBackground, (TIERGBTriple{1, 2, 3}));
    EXPECT_DOUBLE_EQ(L->Params.TgaAspectRatio, 1.5);
    EXPECT_DOUBLE_EQ(L->Params.TgaGamma, 1.8);
    EXPECT_EQ(L->Params.TgaXPos, 7);
  }
}

TEST(TgaWrite, MaskGivesThirtyTwoBitsUnpackedUnlessOneSample) {
  TIEBitmap B;
  FillTgaPicture(B, 4, 2);
  TIEMask Mask;
  Mask.AllocateBits(4, 2, 8);
  Mask.Fill(255);
  Mask.GetScanline(1)[2] = 77;
  TIOParamsVals P;
  // Packing is asked for, yet the file is expected to be type 2: with a mask the pixels are
  // written raw.
  P.TgaCompressed = true;
  const auto F = SaveTga(B, P, &Mask);
  EXPECT_EQ(F[2], 2);
  EXPECT_EQ(F[16], 32);
  // Top-down rows (0x20) and 8 alpha bits (8).
  EXPECT_EQ(F[17], 0x28);
  auto L = LoadTga(F);
  ExpectSameTgaPixels(B, L->Bitmap);
  ASSERT_TRUE(L->Alpha);
  EXPECT_EQ(L->Alpha->GetScanline(1)[2], 77);

  // One sample per pixel takes precedence over the mask, so the depth is 8 and not 32.
  TIOParamsVals Grey;
  Grey.SamplesPerPixel = 1;
  Grey.BitsPerSample = 8;
  EXPECT_EQ(SaveTga(B, Grey, &Mask)[16], 8);
}

TEST(TgaWrite, PalettedDepthsWriteTheirMapsOrGreyLevels) {
  TIEBitmap B;
  FillTgaPicture(B, 5, 3);
  TIOParamsVals P8;
  P8.SamplesPerPixel = 1;
  P8.BitsPerSample = 8;
  const auto F8 = SaveTga(B, P8);
  EXPECT_EQ(F8[1], 1);
  EXPECT_EQ(F8[2], 9);
  EXPECT_EQ(F8[5] | (F8[6] << 8), 256);
  EXPECT_EQ(F8[7], 24);
  ExpectSameTgaPixels(B, LoadTga(F8)->Bitmap);  // few colours: the palette holds them exactly

  TIOParamsVals G;
  G.SamplesPerPixel = 1;
  G.BitsPerSample = 8;
  G.TgaGrayLevel = true;
  G.TgaCompressed = false;
  const auto FG = SaveTga(B, G);
  EXPECT_EQ(FG[1], 0);
  EXPECT_EQ(FG[2], 3);
  // The header states 256 entries of 24 bits even though its map type is 0, so the map type alone
  // tells that no map is stored.
  EXPECT_EQ(FG[5] | (FG[6] << 8), 256);
  EXPECT_EQ(FG[7], 24);
  // No map data: the pixels follow the one-byte ID field.
  const Integer Grey = IEGrayValue(B.GetPixel24(0, 0));
  EXPECT_EQ(FG[19], Grey);

  TIOParamsVals P4;
  P4.SamplesPerPixel = 1;
  P4.BitsPerSample = 4;
  const auto F4 = SaveTga(B, P4);
  EXPECT_EQ(F4[2], 1);
  EXPECT_EQ(F4[16], 4);
  // Packing is on by default, as type 9 above shows, but 4-bit pictures are written raw and the
  // writer clears the flag in the caller's parameters.
  EXPECT_FALSE(P4.TgaCompressed);
  // Header, ID byte, 16 map entries of 3 bytes, 3 rows of 3 bytes (five 4-bit pixels rounded up),
  // extension area and footer: 597 bytes. The reader refuses depth 4, so this file is not loaded
  // back.
  EXPECT_EQ(F4.size(), 18u + 1 + 16 * 3 + 3 * 3 + 495 + 26);
}

TEST(TgaWrite, OneBitRoundTripsItsBits) {
  TIEBitmap B;
  B.Allocate(10, 2, ie24RGB);
  for (Integer Y = 0; Y < 2; ++Y)
    for (Integer X = 0; X < 10; ++X) B.SetPixel24(X, Y, {});
  B.SetPixel24(3, 1, {255, 255, 255});
  TIOParamsVals P;
  P.SamplesPerPixel = 1;
  P.BitsPerSample = 1;
  const auto F = SaveTga(B, P);
  EXPECT_EQ(F[2], 3);
  EXPECT_EQ(F[16], 1);
  auto L = LoadTga(F);
  ASSERT_EQ(L->Bitmap.GetPixelFormat(), ie1g);
  // The leftmost pixel is the highest bit, so X = 3 is 0x80 >> 3 = 0x10.
  EXPECT_EQ(static_cast<Byte*>(L->Bitmap.GetScanline(1))[0], 0x10);
}

TEST(TgaWrite, FailuresAreReported) {
  TIEBitmap B;
  FillTgaPicture(B, 40, 40);
  TIOParamsVals P;
  // The extension area and footer alone take 495 + 26 = 521 bytes, so 100 cannot be enough.
  TLimitedStream Short(100);
  TTestProgress Progress;
  TgaWriteStream(&Short, &B, P, Progress.Progress, nullptr);
  EXPECT_TRUE(Progress.Aborting);

  TIEBitmap Paletted;
  Paletted.Allocate(2, 2, ie8p);
  TMemoryStream S;
  TTestProgress Other;
  TgaWriteStream(&S, &Paletted, P, Other.Progress, nullptr);
  EXPECT_TRUE(Other.Aborting);
  // The ie8p bitmap has to be refused before the header goes out, leaving no partial file behind.
  EXPECT_EQ(S.GetSize(), 0);
}

TEST(TgaWrite, AnEmptyPictureWritesNothingAndFails) {
  for (const TIEPixelFormat Format : {ie24RGB, ie1g}) {
    TIEBitmap Empty;
    Empty.Allocate(0, 0, Format);
    TIOParamsVals P;
    TMemoryStream S;
    TTestProgress Progress;
    TgaWriteStream(&S, &Empty, P, Progress.Progress, nullptr);
    EXPECT_TRUE(Progress.Aborting) << Format;
    EXPECT_EQ(S.GetSize(), 0) << Format;
  }
}

TEST(TgaWrite, ImageMagickReadsWhatWeWrite) {
  REQUIRE_TOOLS("convert");
  TIEBitmap B;
  FillTgaPicture(B, 5, 3);
  TIOParamsVals P;
  TTempFile File("w.tga");
  File.Write(SaveTga(B, P));
  const std::string Out =
      ShellOutput("convert '" + File.Path() + "' -format '%w %h %[pixel:p{3,1}]' info: 2>/dev/null");
  EXPECT_EQ(Out.substr(0, 4), "5 3 ");
  const TIERGBTriple C = B.GetPixel24(3, 1);
  // For pixel 3, 1 this looks for "(255,30,10)". The search starts at the bracket, so the colour
  // space name printed before it does not matter.
  EXPECT_NE(Out.find("(" + std::to_string(C.rgbtRed) + "," + std::to_string(C.rgbtGreen) + "," +
                     std::to_string(C.rgbtBlue) + ")"),
            std::string::npos)
      << Out;
}

}  // namespace
