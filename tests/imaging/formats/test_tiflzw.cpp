// The TIFF LZW codec: its bit layout checked against codes packed here by hand, the early
// width switch, round trips across every width and table clear, fill order, damaged strips,
// and its installation as the library's codec.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FormatsTestSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/core/ieutilsbits.h"
#include "imaging/formats/ieformats.h"
#include "imaging/formats/tiflzw.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Streams.h"
#include "tests/support/MissingParts.h"

namespace {

// Codes packed most significant bit first, the last byte filled with zero bits.
class TCodePacker {
 public:
  void Put(Integer Code, Integer Width) {
    for (Integer Bit = Width - 1; Bit >= 0; --Bit) {
      if (FBits % 8 == 0) FBytes.push_back(0);
      if ((Code >> Bit) & 1) FBytes.back() |= static_cast<Byte>(0x80 >> (FBits % 8));
      ++FBits;
    }
  }
  const std::vector<Byte>& Bytes() const { return FBytes; }

 private:
  std::vector<Byte> FBytes;
  Integer FBits = 0;
};

std::vector<Byte> Packed(const std::vector<Integer>& Codes) {
  TCodePacker Packer;
  for (Integer Code : Codes) Packer.Put(Code, 9);
  return Packer.Bytes();
}

std::vector<Byte> Compress(const std::vector<Byte>& Data, Integer RowLength) {
  TMemoryStream Stream;
  void* Context = nullptr;
  for (size_t Pos = 0; Pos < Data.size(); Pos += RowLength) {
    const Integer Count = static_cast<Integer>(std::min<size_t>(RowLength, Data.size() - Pos));
    TiffLzwCompress(Data.data() + Pos, Count, &Stream, Context);
  }
  TiffLzwCompress(nullptr, 0, &Stream, Context);
  EXPECT_EQ(Context, nullptr);
  return StreamBytes(Stream);
}

// Rows of the strip until one fails; the failed row is not included.
std::vector<std::vector<Byte>> DecodeRows(const std::vector<Byte>& Strip, Integer RowLength, Integer Rows,
                                          Integer FillOrder = 1) {
  std::vector<std::vector<Byte>> Result;
  void* Context = nullptr;
  for (Integer Row = 0; Row < Rows; ++Row) {
    const Byte* Bytes = TiffLzwDecompress(Strip.data(), static_cast<Integer>(Strip.size()), RowLength,
                                          Context, FillOrder, nullptr);
    if (!Bytes) break;
    Result.emplace_back(Bytes, Bytes + RowLength);
  }
  if (Context) TiffLzwDecompress(nullptr, 0, 0, Context, FillOrder, nullptr);
  EXPECT_EQ(Context, nullptr);
  return Result;
}

std::vector<Byte> Joined(const std::vector<std::vector<Byte>>& Rows) {
  std::vector<Byte> All;
  for (const auto& Row : Rows) All.insert(All.end(), Row.begin(), Row.end());
  return All;
}

std::vector<Byte> RandomBytes(size_t Count, Integer Levels, unsigned Seed) {
  std::mt19937 Random(Seed);
  std::vector<Byte> Data(Count);
  for (Byte& B : Data) B = static_cast<Byte>(Random() % Levels);
  return Data;
}

}  // namespace

TEST(TiffLzw, EncoderPacksNineBitCodesMostSignificantBitFirst) {
  // "AAAA": clear, A, "AA" (258), A, end.
  EXPECT_EQ(Compress({65, 65, 65, 65}, 4), Packed({256, 65, 258, 65, 257}));
}

TEST(TiffLzw, EncodingNothingInAContinuationChangesNothing) {
  TMemoryStream Plain, WithEmpty;
  void* A = nullptr;
  void* B = nullptr;
  const std::vector<Byte> Data = {1, 2, 3, 1, 2, 3};
  TiffLzwCompress(Data.data(), 6, &Plain, A);
  TiffLzwCompress(Data.data(), 6, &WithEmpty, B);
  TiffLzwCompress(Data.data(), 0, &WithEmpty, B);
  TiffLzwCompress(nullptr, 0, &Plain, A);
  TiffLzwCompress(nullptr, 0, &WithEmpty, B);
  EXPECT_EQ(StreamBytes(Plain), StreamBytes(WithEmpty));
}

TEST(TiffLzw, DecoderSwitchesToTenBitsRightAfterThe511thEntry) {
  // After the clear, codes 1 to 254 are 9 bits wide; the 254th makes entry 510 and the next
  // index 511, so code 255 on is 10 bits wide.
  TCodePacker Strip;
  Strip.Put(256, 9);
  std::vector<Byte> Expected;
  for (Integer N = 1; N <= 300; ++N) {
    const Integer Value = (N * 7) % 256;
    Strip.Put(Value, N <= 254 ? 9 : 10);
    Expected.push_back(static_cast<Byte>(Value));
  }
  Strip.Put(257, 10);
  EXPECT_EQ(Joined(DecodeRows(Strip.Bytes(), 300, 1)), Expected);
}

TEST(TiffLzw, RoundTripsAcrossEveryWidthAndTableClear) {
  struct TCase {
    const char* Name;
    std::vector<Byte> Data;
    Integer RowLength;
  };
  std::vector<Byte> Ramp(20000);
  for (size_t I = 0; I < Ramp.size(); ++I) Ramp[I] = static_cast<Byte>(I / 3);
  const TCase Cases[] = {
      // Nearly one code per byte: every width and several clears at 4094 codes.
      {"random bytes", RandomBytes(30000, 256, 1), 97},
      {"few levels, long strings", RandomBytes(40000, 3, 2), 640},
      {"one value, strings over 32 bytes", std::vector<Byte>(50000, 9), 1000},
      {"ramp, one-byte rows", std::vector<Byte>(Ramp.begin(), Ramp.begin() + 3000), 1},
      {"ramp", Ramp, 333},
      // Output moved down in its buffer many times, and strings kept since a clear megabytes ago.
      {"many rows", RandomBytes(600000, 5, 7), 1000},
      {"one value, megabytes without a clear", std::vector<Byte>(3000000, 4), 5000},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const Integer Rows = static_cast<Integer>(Case.Data.size() / Case.RowLength);
    const std::vector<Byte> Strip = Compress(Case.Data, Case.RowLength);
    const auto Decoded = DecodeRows(Strip, Case.RowLength, Rows);
    ASSERT_EQ(Decoded.size(), static_cast<size_t>(Rows));
    EXPECT_TRUE(Joined(Decoded) ==
                std::vector<Byte>(Case.Data.begin(), Case.Data.begin() + Rows * Case.RowLength));
  }
}

TEST(TiffLzw, ReversedFillOrderReadsTheSameBytes) {
  const std::vector<Byte> Data = RandomBytes(5000, 16, 3);
  std::vector<Byte> Strip = Compress(Data, 100);
  for (Byte& B : Strip) IEReverseBits8(B);
  EXPECT_EQ(Joined(DecodeRows(Strip, 100, 50, 2)), Data);
  EXPECT_NE(Joined(DecodeRows(Strip, 100, 50, 1)), Data);
}

TEST(TiffLzw, AStringPastTheRowEndIsKeptForTheNextRow) {
  // A B C D, then "AB" (258) crosses the end of the first 5-byte row, "CD" (260) follows.
  const auto Rows = DecodeRows(Packed({256, 'A', 'B', 'C', 'D', 258, 260, 257}), 5, 2);
  ASSERT_EQ(Rows.size(), 2u);
  EXPECT_EQ(Rows[0], (std::vector<Byte>{'A', 'B', 'C', 'D', 'A'}));
  // The end code cuts the second row: its last two bytes are the buffer's former ones.
  EXPECT_EQ(Rows[1], (std::vector<Byte>{'B', 'C', 'D', 'D', 'A'}));
}

TEST(TiffLzw, EarlyEndsKeepTheBufferAndDamageFails) {
  struct TCase {
    const char* Name;
    std::vector<Integer> Codes;
    bool Fails;
    std::vector<Byte> FirstRow;
  };
  const TCase Cases[] = {
      {"clear then end", {256, 257}, false, {0, 0, 0}},
      {"row cut by the end code", {256, 'x', 257}, false, {'x', 0, 0}},
      {"code beyond the table after a clear", {256, 300}, true, {}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const auto Rows = DecodeRows(Packed(Case.Codes), 3, 1);
    ASSERT_EQ(Rows.empty(), Case.Fails);
    if (!Case.Fails) {
      EXPECT_EQ(Rows[0], Case.FirstRow);
    }
  }
}

TEST(TiffLzw, ADamagedContextFailsEveryLaterRow) {
  void* Context = nullptr;
  const std::vector<Byte> Bytes = Packed({256, 'a', 257, 256, 400});
  const Integer Size = static_cast<Integer>(Bytes.size());
  EXPECT_NE(TiffLzwDecompress(Bytes.data(), Size, 1, Context, 1, nullptr), nullptr);  // 'a'
  EXPECT_NE(TiffLzwDecompress(Bytes.data(), Size, 1, Context, 1, nullptr), nullptr);  // cut by the end code
  EXPECT_EQ(TiffLzwDecompress(Bytes.data(), Size, 1, Context, 1, nullptr), nullptr);  // 400 after a clear
  EXPECT_EQ(TiffLzwDecompress(Bytes.data(), Size, 1, Context, 1, nullptr), nullptr);
  TiffLzwDecompress(nullptr, 0, 0, Context, 1, nullptr);
  EXPECT_EQ(Context, nullptr);
}

TEST(TiffLzw, ANewEntryCodeWithNoStringBeforeItIsDamage) {
  // The end code right after a clear leaves no previous string to build entry 258 from.
  const auto Rows = DecodeRows(Packed({256, 257, 258, 'a'}), 1, 2);
  EXPECT_EQ(Rows.size(), 1u);
}

TEST(TiffLzw, ATruncatedStripStopsAtItsEnd) {
  const std::vector<Byte> Data = RandomBytes(4000, 256, 4);
  std::vector<Byte> Strip = Compress(Data, 100);
  Strip.resize(Strip.size() / 2);
  const auto Rows = DecodeRows(Strip, 100, 40);
  ASSERT_EQ(Rows.size(), 40u);  // rows past the data come back with what the buffer held
  EXPECT_EQ(std::vector<Byte>(Rows[0]), std::vector<Byte>(Data.begin(), Data.begin() + 100));
}

TEST(TiffLzw, RowsPastTheDataRepeatTheLastRowAfterMuchOutput) {
  const Integer RowLength = 1000, Rows = 400;
  const std::vector<Byte> Data = RandomBytes(static_cast<size_t>(RowLength) * Rows, 256, 8);
  std::vector<Byte> Strip = Compress(Data, RowLength);
  Strip.resize(Strip.size() / 2);
  const auto Decoded = DecodeRows(Strip, RowLength, Rows);
  ASSERT_EQ(Decoded.size(), static_cast<size_t>(Rows));
  size_t Cut = 0;
  while (Cut < Decoded.size() &&
         std::equal(Decoded[Cut].begin(), Decoded[Cut].end(), Data.begin() + Cut * RowLength))
    ++Cut;
  ASSERT_GT(Cut, 100u);
  ASSERT_LT(Cut, 300u);
  // The cut row: what the data gave, then the row before it.
  const std::vector<Byte>& Before = Decoded[Cut - 1];
  EXPECT_TRUE(std::equal(Decoded[Cut].end() - 10, Decoded[Cut].end(), Before.end() - 10));
  for (size_t Row = Cut + 1; Row < Decoded.size(); ++Row) EXPECT_EQ(Decoded[Row], Decoded[Cut]) << Row;
}

namespace {

// A little-endian one-strip 8-bit grey TIFF around an LZW strip.
std::vector<Byte> GreyTiff(Integer Width, Integer Height, const std::vector<Byte>& Strip) {
  const std::array<std::array<Cardinal, 3>, 9> Tags = {{{256, 4, Cardinal(Width)},
                                                        {257, 4, Cardinal(Height)},
                                                        {258, 3, 8},
                                                        {259, 3, 5},
                                                        {262, 3, 1},
                                                        {273, 4, 8 + 2 + 9 * 12 + 4},
                                                        {277, 3, 1},
                                                        {278, 4, Cardinal(Height)},
                                                        {279, 4, Cardinal(Strip.size())}}};
  std::vector<Byte> File = {'I', 'I', 42, 0, 8, 0, 0, 0, 9, 0};
  auto Put = [&](Cardinal Value, Integer Bytes) {
    for (Integer I = 0; I < Bytes; ++I) File.push_back(static_cast<Byte>(Value >> (8 * I)));
  };
  for (const auto& [Tag, Type, Value] : Tags) {
    Put(Tag, 2);
    Put(Type, 2);
    Put(1, 4);
    Put(Value, 4);
  }
  Put(0, 4);
  File.insert(File.end(), Strip.begin(), Strip.end());
  return File;
}

}  // namespace

TEST(TiffLzw, ImageMagickDecodesWhatWeCode) {
  REQUIRE_TOOLS("convert");
  const Integer Width = 200, Height = 150;
  std::vector<Byte> Pixels = RandomBytes(static_cast<size_t>(Width) * Height, 256, 6);
  std::fill(Pixels.begin(), Pixels.begin() + 4000, 17);  // long strings too
  TTempFile File("coded.tif");
  File.Write(GreyTiff(Width, Height, Compress(Pixels, Width)));
  const std::string Grey = ShellOutput("convert '" + File.Path() + "' -depth 8 gray:- 2>/dev/null");
  EXPECT_TRUE(std::vector<Byte>(Grey.begin(), Grey.end()) == Pixels);
}

TEST(TiffLzw, TheFurtherFormatsInstallTheCodecForTheStartUp) {
  IEFormatsInstall();
  IOLibraryInitialize();
  EXPECT_EQ(IETiffLzwDecompressProc, &TiffLzwDecompress);
  EXPECT_EQ(IETiffLzwCompressProc, &TiffLzwCompress);
  IOLibraryFinalize();
}

namespace {

// A plain LZW coder with TIFF's code widths that sends its clear code once the decoder's table
// holds TableSize entries: 4094 as TIFF coders do, 4097 for one that clears one code late.
std::vector<Byte> LateClearCompress(const std::vector<Byte>& Data, Integer TableSize) {
  TCodePacker Packer;
  std::map<std::pair<Integer, Byte>, Integer> Strings;
  Integer Sent = 0;  // codes since the last clear; the decoder's table then has 257 + Sent entries
  const auto Send = [&](Integer Code) {
    const Integer Entries = 257 + Sent;
    Packer.Put(Code, Entries < 511 ? 9 : Entries < 1023 ? 10 : Entries < 2047 ? 11 : 12);
    ++Sent;
  };
  Send(256);
  Sent = 0;
  Integer Prefix = Data[0];
  for (size_t I = 1; I < Data.size(); ++I) {
    const Byte C = Data[I];
    if (const auto Found = Strings.find({Prefix, C}); Found != Strings.end()) {
      Prefix = Found->second;
      continue;
    }
    const Integer Entry = 258 + Sent;  // the entry the decoder adds at the code after this one
    Send(Prefix);
    if (Entry < 4096) Strings[{Prefix, C}] = Entry;  // no 12-bit code names entry 4096
    if (Entry >= TableSize) {
      Send(256);
      Sent = 0;
      Strings.clear();
    }
    Prefix = C;
  }
  Send(Prefix);
  Send(257);
  return Packer.Bytes();
}

}  // namespace

// The table may fill up to its last entry (4096) before the clear code comes; one entry more
// without a clear is damage.
TEST(TiffLzw, ATableFilledToItsLastEntryBeforeTheClearIsNoDamage) {
  const Integer Width = 200, Height = 100;
  const std::vector<Byte> Pixels = RandomBytes(static_cast<size_t>(Width) * Height, 256, 11);
  EXPECT_EQ(Joined(DecodeRows(LateClearCompress(Pixels, 4094), Width, Height)), Pixels);
  EXPECT_EQ(Joined(DecodeRows(LateClearCompress(Pixels, 4097), Width, Height)), Pixels);
  EXPECT_LT(DecodeRows(LateClearCompress(Pixels, 4098), Width, Height).size(), size_t(Height));
}

// The same strip in a TIFF file decodes as libtiff decodes it.
TEST(TiffLzw, AStripClearedOneCodeLateLoadsAsLibtiffLoadsIt) {
  REQUIRE_TOOLS("tiffcp");
  IEFormatsInstall();
  IOLibraryInitialize();
  const Integer Width = 200, Height = 100;
  const std::vector<Byte> Pixels = RandomBytes(static_cast<size_t>(Width) * Height, 256, 12);
  const std::vector<Byte> File = GreyTiff(Width, Height, LateClearCompress(Pixels, 4097));
  const auto Load = [](const std::vector<Byte>& Bytes, bool& Whole) {
    TMemoryStream Stream;
    LoadBytes(Stream, Bytes);
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    Params.NativePixelFormat = true;
    TTestProgress Local;
    std::unique_ptr<TIEMask> Alpha;
    Integer Pages = 0;
    TiffReadStream(&Bitmap, &Stream, Pages, Params, Local.Progress, false, Alpha, false, false, false);
    Whole = !Local.Aborting && !Local.Partial;
    std::vector<Byte> Grey;
    for (Integer Y = 0; Y < Bitmap.GetHeight(); ++Y) {
      const auto* Row = static_cast<const Byte*>(Bitmap.GetScanline(Y));
      Grey.insert(Grey.end(), Row, Row + Bitmap.GetWidth());
    }
    return Grey;
  };
  bool Whole = false;
  EXPECT_EQ(Load(File, Whole), Pixels);
  EXPECT_TRUE(Whole);

  TTempFile In("late.tif"), Out("plain.tif");
  In.Write(File);
  const std::string Said =
      ShellOutput("tiffcp -c none '" + In.Path() + "' '" + Out.Path() + "' 2>&1 && echo decoded");
  ASSERT_NE(Said.find("decoded"), std::string::npos) << Said;
  EXPECT_EQ(Load(::ReadFileBytes(Out.Path()), Whole), Pixels);
  EXPECT_TRUE(Whole);
}

// A strip whose byte count ends before its rows do, inside a whole file: the rows it does not
// give are cleared whatever the picture held, and the load is partial. libtiff's decoder flags
// it too.
TEST(TiffLzw, RowsAShortStripDoesNotGiveAreClearedAndTheLoadIsPartial) {
  IEFormatsInstall();
  IOLibraryInitialize();
  const Integer Width = 64, Height = 16;
  const std::vector<Byte> Pixels = RandomBytes(static_cast<size_t>(Width) * Height, 4, 13);
  const std::vector<Byte> Strip = Compress(Pixels, Width);
  std::vector<Byte> File = GreyTiff(Width, Height, Strip);
  const size_t CountAt = 10 + 8 * 12 + 8;  // the value of StripByteCounts, the ninth entry
  ASSERT_EQ(File[CountAt], static_cast<Byte>(Strip.size()));
  const auto Short = static_cast<Cardinal>(Strip.size() / 2);
  for (Integer I = 0; I < 4; ++I) File[CountAt + I] = static_cast<Byte>(Short >> (8 * I));
  std::vector<std::vector<Byte>> Pictures;
  for (const Byte Filling : {0x11, 0xEE}) {
    TIEBitmap Bitmap(Width, Height, ie8g);
    for (Integer Y = 0; Y < Height; ++Y) std::memset(Bitmap.GetScanline(Y), Filling, Width);
    TMemoryStream Stream;
    LoadBytes(Stream, File);
    TIOParamsVals Params;
    Params.NativePixelFormat = true;
    TTestProgress Local;
    std::unique_ptr<TIEMask> Alpha;
    Integer Pages = 0;
    TiffReadStream(&Bitmap, &Stream, Pages, Params, Local.Progress, false, Alpha, false, false, false);
    EXPECT_FALSE(Local.Aborting);
    EXPECT_TRUE(Local.Partial);
    std::vector<Byte> Grey;
    for (Integer Y = 0; Y < Height; ++Y) {
      const auto* Row = static_cast<const Byte*>(Bitmap.GetScanline(Y));
      Grey.insert(Grey.end(), Row, Row + Width);
    }
    EXPECT_TRUE(std::equal(Pixels.begin(), Pixels.begin() + Width, Grey.begin()));  // the first row stays
    EXPECT_EQ(Grey.back(), 0);
    Pictures.push_back(Grey);
  }
  EXPECT_EQ(Pictures[0], Pictures[1]);
  if (ToolsPresentOrCiFails({"tiffinfo"})) {
    TTempFile In("short.tif");
    In.Write(File);
    const std::string Said = ShellOutput("tiffinfo -D '" + In.Path() + "' 2>&1");
    EXPECT_NE(Said.find("LZWDecode"), std::string::npos) << Said;
  }
}
