// Packed and plain camera raw loaders: each reads back what its test-side encoder wrote,
// in the camera's row order, with the camera's scaling and masked-column black level.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "CameraRawPackTestSupport.h"
#include "imaging/formats/iecameraraw.h"
#include "imaging/formats/iecamerarawstore.h"
#include "platform/system/Exceptions.h"
#include "tests/imaging/core/BitmapTestSupport.h"

namespace {

using TEncoder = std::function<std::vector<Byte>(const TRawSamples&, TCameraRawContext&)>;

// One case of the round-trip test. Setup may be null; when present it runs before Encode, so an
// encoder can rely on the RawWidth or Model it sets. Expect takes the sample as it was encoded and
// gives the cell the loader must store.
struct TLoaderCase {
  const char* Name;
  TCameraRawLoader Loader;
  Integer Height, Width, Bits;
  std::function<void(TCameraRawContext&)> Setup;
  TEncoder Encode;
  std::function<Integer(Integer)> Expect;  // the cell value of a sample
};

// Stores each sample as a 16-bit word and fills the row up to RowWords with 0xBEEF. The filler
// differs from an empty cell, so a loader that strays into the padding or loses its place between
// rows is caught. With 5 samples and RowWords 7, two filler words end each row.
std::vector<Byte> Words(const TRawSamples& S, Integer RowWords, bool BigEndian) {
  std::vector<Byte> Out;
  for (const auto& Row : S)
    for (Integer C = 0; C < RowWords; ++C)
      RawPutWord(Out, C < static_cast<Integer>(Row.size()) ? Row[C] : 0xBEEF, BigEndian);
  return Out;
}

// Packs GroupSamples samples at a time into GroupBytes bytes, then extends the row to RowBytes
// with 0x5A. RowBytes must not be smaller than the packed row, or the resize would cut samples
// off. For 2576 samples at 4 to 5 bytes, a row is 3220 bytes and 12 filler bytes bring it to 3232.
std::vector<Byte> Packed(const TRawSamples& S, Integer GroupSamples, Integer GroupBytes, Integer RowBytes,
                         void (*Pack)(const Integer*, Byte*)) {
  std::vector<Byte> Out;
  for (const auto& Row : S) {
    std::vector<Byte> Bytes = RawPackRow(Row, GroupSamples, GroupBytes, Pack);
    Bytes.resize(RowBytes, 0x5A);
    Out.insert(Out.end(), Bytes.begin(), Bytes.end());
  }
  return Out;
}

// The bits of all rows run on as one stream and are flushed once at the end, so a row may start in
// the middle of a byte. The filler bytes after a row go through the same writer and are not
// aligned either. The lambda copies both arguments because it outlives this call.
TEncoder BitRows(Integer Bits, Integer DroppedBytesPerRow) {
  return [=](const TRawSamples& S, TCameraRawContext&) {
    TRawBitWriter W;
    for (const auto& Row : S) {
      for (Integer V : Row) W.Put(static_cast<Cardinal>(V), Bits);
      for (Integer I = 0; I < DroppedBytesPerRow; ++I) W.Put(0xA5, 8);
    }
    W.Flush();
    return W.Bytes;
  };
}

// Order lists picture rows in the sequence the file stores them. It may name only some of them,
// which is how the even and odd fields are cut out separately. The indexes are not checked against
// S.
TRawSamples RowsInOrder(const TRawSamples& S, const std::vector<Integer>& Order) {
  TRawSamples Out;
  for (Integer Row : Order) Out.push_back(S[Row]);
  return Out;
}

// Narrow samples are expected on a 14-bit scale: 8 bits move up by 6, 10 bits by 4 and 12 bits by
// 2. Full 16-bit samples use a shift of 0 or their own expression.
std::function<Integer(Integer)> ShiftedLeft(Integer Shift) {
  return [=](Integer V) { return V << Shift; };
}

// Each entry pairs a loader with the encoder for its file layout. The entries that expect V >> 2
// start from 16-bit words and keep the upper 14 bits, so 0xFFFF becomes 0x3FFF. Sizes are small
// except where the layout fixes the row length, as with 848, 2576 or 2598 columns.
const TLoaderCase LoaderCases[] = {
    {"BigEndian16", RawLoadBigEndian16, 3, 5, 16, [](TCameraRawContext& C) { C.RawWidth = 7; },
     [](const TRawSamples& S, TCameraRawContext& C) { return Words(S, C.RawWidth, true); }, ShiftedLeft(0)},
    {"BigEndianHigh12", RawLoadBigEndianHigh12, 3, 5, 16, nullptr,
     [](const TRawSamples& S, TCameraRawContext& C) { return Words(S, C.RawWidth, true); },
     [](Integer V) { return V >> 2; }},
    {"BigEndianLow12", RawLoadBigEndianLow12, 3, 5, 12, nullptr,
     [](const TRawSamples& S, TCameraRawContext& C) { return Words(S, C.RawWidth, true); }, ShiftedLeft(2)},
    {"BigEndianLow10", RawLoadBigEndianLow10, 3, 5, 10, nullptr,
     [](const TRawSamples& S, TCameraRawContext& C) { return Words(S, C.RawWidth, true); }, ShiftedLeft(4)},
    {"LittleEndianHigh12", RawLoadLittleEndianHigh12, 3, 5, 16, nullptr,
     [](const TRawSamples& S, TCameraRawContext& C) { return Words(S, C.RawWidth, false); },
     [](Integer V) { return V >> 2; }},
    {"EightBit", RawLoadEightBit, 3, 6, 8, [](TCameraRawContext& C) { C.RawWidth = 9; },
     [](const TRawSamples& S, TCameraRawContext& C) {
       // RawWidth is 9 and the picture is 6 wide, so three 0xEE bytes follow each row and must be
       // skipped.
       std::vector<Byte> Out;
       for (const auto& Row : S)
         for (Integer Col = 0; Col < C.RawWidth; ++Col)
           Out.push_back(static_cast<Byte>(Col < C.Width ? Row[Col] : 0xEE));
       return Out;
     },
     ShiftedLeft(6)},
    {"Nucore", RawLoadNucore, 3, 6, 12, nullptr,
     [](const TRawSamples& S, TCameraRawContext& C) { return Words(S, C.Width, false); }, ShiftedLeft(2)},
    {"NucoreFieldsBottomUp", RawLoadNucore, 4, 2598, 12,
     [](TCameraRawContext& C) { std::strcpy(C.Model, "BMQ"); },
     [](const TRawSamples& S, TCameraRawContext& C) {
       // The odd rows come first and then the even ones, each field from the bottom up: 3, 1, then
       // 2, 0.
       return Words(RowsInOrder(S, {3, 1, 2, 0}), C.Width, false);
     },
     ShiftedLeft(2)},
    {"KodakDC120", RawLoadKodakDC120, 5, 848, 8, nullptr,
     [](const TRawSamples& S, TCameraRawContext&) {
       // Each row is stored rotated by an amount that depends on the row and on its remainder by
       // 4. Row 1 has 1 x 192 + 636 = 828, so column 0 lies at byte 828 and column 20 wraps round
       // to byte 0. The fifth row reuses the first pair of constants with a different row number,
       // giving 4 x 162 = 648.
       static constexpr Integer Mul[4] = {162, 192, 187, 92}, Add[4] = {0, 636, 424, 212};
       std::vector<Byte> Out;
       for (Integer Row = 0; Row < static_cast<Integer>(S.size()); ++Row) {
         std::vector<Byte> Line(848);
         const Integer Shift = Row * Mul[Row & 3] + Add[Row & 3];
         for (Integer Col = 0; Col < 848; ++Col) Line[(Col + Shift) % 848] = static_cast<Byte>(S[Row][Col]);
         Out.insert(Out.end(), Line.begin(), Line.end());
       }
       return Out;
     },
     ShiftedLeft(6)},
    {"Ixpress", RawLoadIxpress, 3, 10, 16, nullptr,
     [](const TRawSamples& S, TCameraRawContext&) {
       // The picture starts after 49384 bytes, with its last row first and each row running from
       // right to left: word 0 holds column 9. Only 10 of the 4090 words in a row are samples; the
       // rest are filler to be passed over.
       std::vector<Byte> Out(49384, 0x77);
       for (Integer Row = static_cast<Integer>(S.size()) - 1; Row >= 0; --Row)
         for (Integer Word = 0; Word < 4090; ++Word)
           RawPutWord(Out, Word < 10 ? S[Row][9 - Word] : 0x1234, false);
       return Out;
     },
     ShiftedLeft(0)},
    {"CanonA5", RawLoadCanonA5, 3, 12, 10, [](TCameraRawContext& C) { C.RawWidth = 16; },
     [](const TRawSamples& S, TCameraRawContext&) {
       TRawSamples Wide = S;
       for (auto& Row : Wide) Row.resize(16, 64);  // masked columns read 64
       // 16 samples at 8 to 10 bytes make exactly 20 bytes, so no filler is added here.
       return Packed(Wide, 8, 10, 20, RawPackCanonA5);
     },
     ShiftedLeft(4)},
    {"NikonE2100", RawLoadNikonE2100, 5, 16, 12, nullptr,
     [](const TRawSamples& S, TCameraRawContext&) {
       // The even rows take 3 x 24 = 72 bytes, then 424 bytes of filler follow, so the odd rows
       // begin at byte 496. The odd height makes the first field one row longer than the second.
       std::vector<Byte> Out = Packed(RowsInOrder(S, {0, 2, 4}), 8, 12, 24, RawPackNikonE2100);
       Out.insert(Out.end(), 424, 0xCC);
       std::vector<Byte> Odd = Packed(RowsInOrder(S, {1, 3}), 8, 12, 24, RawPackNikonE2100);
       Out.insert(Out.end(), Odd.begin(), Odd.end());
       return Out;
     },
     ShiftedLeft(2)},
    {"CasioQV5700", RawLoadCasioQV5700, 2, 2576, 10, nullptr,
     [](const TRawSamples& S, TCameraRawContext&) { return Packed(S, 4, 5, 3232, RawPackTenBits); },
     ShiftedLeft(4)},
    {"Packed12", RawLoadPacked12, 3, 6, 12, [](TCameraRawContext& C) { C.RawWidth = 6 * 3 / 2 + 3; },
     BitRows(12, 3), ShiftedLeft(2)},
    {"NikonE950OddHeight", RawLoadNikonE950, 3, 8, 10, nullptr,
     [](const TRawSamples& S, TCameraRawContext& C) {
       // Rows 0 and 2 precede row 1, so the fields are unequal in length. Each row is 8 x 10 bits
       // = 10 bytes of samples followed by 28 bytes to be dropped, 38 in all.
       return BitRows(10, 28)(RowsInOrder(S, {0, 2, 1}), C);
     },
     ShiftedLeft(4)},
    {"NikonFieldsInOneRun", RawLoadNikon, 4, 6, 12,
     [](TCameraRawContext& C) { std::strcpy(C.Model, "E5700"); },
     [](const TRawSamples& S, TCameraRawContext& C) {
       // The odd field follows the even one directly, with no gap or padding. The E995 test below
       // covers the models for which the second field starts at half the file.
       return BitRows(12, 0)(RowsInOrder(S, {0, 2, 1, 3}), C);
     },
     ShiftedLeft(2)},
};

class TPackedLoader : public ::testing::TestWithParam<TLoaderCase> {};

// Setup has to run before Encode, because several encoders read Width or RawWidth from the context
// to lay out their rows. The loader then works on the same context, and a complete stream must
// leave InputEnded false.
TEST_P(TPackedLoader, ReadsBackWhatTheEncoderWrote) {
  const TLoaderCase& Case = GetParam();
  TRawTestContext T(Case.Height, Case.Width);
  if (Case.Setup) Case.Setup(*T.C);
  const TRawSamples Samples = RawTestSamples(Case.Height, Case.Width, Case.Bits);
  T.SetBytes(Case.Encode(Samples, *T.C));
  Case.Loader(*T.C);
  EXPECT_FALSE(T.C->InputEnded);
  for (Integer Row = 0; Row < Case.Height; ++Row)
    for (Integer Col = 0; Col < Case.Width; ++Col)
      ASSERT_EQ(T.At(Row, Col), Case.Expect(Samples[Row][Col]) & 0xFFFF) << Row << "," << Col;
}

// The case's Name becomes part of the test's name, so gtest needs it to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(CameraRaw, TPackedLoader, ::testing::ValuesIn(LoaderCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace

namespace {

TEST(CameraRawPackedLoaders, Canon600StoresEvenRowsFirstAndMeasuresBlackFromTheMaskedColumns) {
  constexpr Integer Height = 3, Width = 880;
  TRawTestContext T(Height, Width);
  TRawSamples Samples = RawTestSamples(Height, 896, 10);
  for (auto& Row : Samples)
    for (Integer Col = Width; Col < 896; ++Col) Row[Col] = 40;  // masked columns
  // 880 picture columns and 16 masked ones give 896 samples, which pack into exactly 1120 bytes a
  // row.
  T.SetBytes(Packed(RowsInOrder(Samples, {0, 2, 1}), 8, 10, 1120, RawPackCanon600));
  RawLoadCanon600(*T.C);
  for (Integer Row = 0; Row < Height; ++Row)
    for (Integer Col = 0; Col < Width; ++Col)
      ASSERT_EQ(T.At(Row, Col), Samples[Row][Col] << 4) << Row << "," << Col;
  // The 48 masked samples of 40 sum to 1920, and 16 x 1920 / 48 = 640. The factor 16 puts the
  // level on the same scale as cells shifted left by 4.
  EXPECT_EQ(T.C->Black, 16 * 40);  // 16 x sum / (16 columns x 3 rows)
}

TEST(CameraRawPackedLoaders, CanonA5MeasuresBlackOverTheColumnsPastTheWidth) {
  TRawTestContext T(3, 12);
  T.C->RawWidth = 16;
  TRawSamples Samples = RawTestSamples(3, 16, 10);
  for (auto& Row : Samples)
    for (Integer Col = 12; Col < 16; ++Col) Row[Col] = 64;
  T.SetBytes(Packed(Samples, 8, 10, 20, RawPackCanonA5));
  RawLoadCanonA5(*T.C);
  EXPECT_EQ(T.C->Black, 16 * 64);
}

TEST(CameraRawPackedLoaders, NikonDropsAByteAfterEveryTenthSampleAndSkipsTheLeftMargin) {
  TRawTestContext T(2, 18);
  T.C->TiffCompression = 34713;
  T.C->RawWidth = 20;
  T.C->LeftMargin = 2;
  T.C->Width = 18;
  const TRawSamples Samples = RawTestSamples(2, 20, 12);
  TRawBitWriter W;
  for (const auto& Row : Samples)
    for (Integer Col = 0; Col < 20; ++Col) {
      W.Put(static_cast<Cardinal>(Row[Col]), 12);
      // Ten 12-bit samples fill 15 bytes and the extra byte makes 16. The count runs over stored
      // columns, margin included, so a loader that counted only visible columns would lose its
      // place in the stream.
      if (Col % 10 == 9) W.Put(0xFF, 8);
    }
  W.Flush();
  T.SetBytes(W.Bytes);
  RawLoadNikon(*T.C);
  for (Integer Row = 0; Row < 2; ++Row)
    for (Integer Col = 0; Col < 18; ++Col)
      ASSERT_EQ(T.At(Row, Col), Samples[Row][Col + 2] << 2) << Row << "," << Col;
}

TEST(CameraRawPackedLoaders, OlderNikonModelsKeepTheOddFieldInTheFilesSecondHalf) {
  TRawTestContext T(4, 8);
  std::strcpy(T.C->Model, "E995");
  const TRawSamples Samples = RawTestSamples(4, 8, 12);
  // Each field has its own bit writer and so starts on a byte. Two rows of 8 samples take 24
  // bytes, padded to 64; the file is then 128 bytes long and the odd field starts at its middle.
  auto Field = [&](std::vector<Integer> Rows) {
    TRawBitWriter W;
    for (Integer Row : Rows)
      for (Integer V : Samples[Row]) W.Put(static_cast<Cardinal>(V), 12);
    W.Flush();
    W.Bytes.resize(64, 0);  // each field fills half the file
    return W.Bytes;
  };
  std::vector<Byte> File = Field({0, 2});
  const std::vector<Byte> Odd = Field({1, 3});
  File.insert(File.end(), Odd.begin(), Odd.end());
  T.SetBytes(File);
  RawLoadNikon(*T.C);
  for (Integer Row = 0; Row < 4; ++Row)
    for (Integer Col = 0; Col < 8; ++Col)
      ASSERT_EQ(T.At(Row, Col), Samples[Row][Col] << 2) << Row << "," << Col;
}

TEST(CameraRawPackedLoaders, OlympusStartsEachFieldOnA2048ByteBoundary) {
  TRawTestContext T(4, 8);
  // The boundary counts from DataOffset, not from the start of the file: the second field begins
  // at 16 + 2048 = 2064.
  T.C->DataOffset = 16;
  const TRawSamples Samples = RawTestSamples(4, 8, 12);
  std::vector<Byte> File(16, 0xEE);
  for (const std::vector<Integer>& Rows : {std::vector<Integer>{0, 2}, std::vector<Integer>{1, 3}}) {
    TRawBitWriter W;
    for (Integer Row : Rows)
      for (Integer V : Samples[Row]) W.Put(static_cast<Cardinal>(V), 12);
    W.Flush();
    W.Bytes.resize(2048, 0);  // 8 x 4 x 3 / 4 = 24 bytes, rounded up to 2048
    File.insert(File.end(), W.Bytes.begin(), W.Bytes.end());
  }
  T.SetBytes(File);
  RawLoadOlympusC(*T.C);
  for (Integer Row = 0; Row < 4; ++Row)
    for (Integer Col = 0; Col < 8; ++Col)
      ASSERT_EQ(T.At(Row, Col), Samples[Row][Col] << 2) << Row << "," << Col;
}

TEST(CameraRawPackedLoaders, RolleiPacksThreeMoreSamplesIntoTheTopBitsAndIgnoresAPartialRecord) {
  // 8 x 4 stored samples: 20 in the low bits of four records, 12 in their top bits.
  TRawTestContext T(3, 5);
  T.C->RawWidth = 8;
  T.C->RawHeight = 4;
  T.C->TopMargin = 1;
  T.C->LeftMargin = 2;
  const TRawSamples Stored = RawTestSamples(4, 8, 10);
  auto At = [&](Integer N) { return Stored[N / 8][N % 8]; };
  std::vector<Byte> File;
  // A record is five 16-bit words, each with one 10-bit sample in its low bits and 6 spare bits
  // above. The 30 spare bits hold three more samples. Record 1 carries samples 5 to 9 below and 23
  // to 25 above.
  for (Integer Record = 0; Record < 4; ++Record) {
    Cardinal Packed = 0;
    for (Integer K = 0; K < 3; ++K) Packed = Packed << 10 | static_cast<Cardinal>(At(20 + Record * 3 + K));
    for (Integer I = 0; I < 5; ++I) {
      const Integer Low = At(Record * 5 + I);
      // The 30 bits are dealt out from the top, six to a word. Word 0 gets the upper six bits of
      // the first extra sample; word 1 gets its lower four and the upper two of the next.
      const Cardinal Top = Packed >> (24 - 6 * I) & 0x3F;
      File.push_back(static_cast<Byte>(Top << 2 | Low >> 8));
      File.push_back(static_cast<Byte>(Low));
    }
  }
  // Seven bytes are less than a 10-byte record, so they must neither be decoded nor mark the input
  // as ended.
  File.insert(File.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  T.SetBytes(File);
  RawLoadRollei(*T.C);
  EXPECT_FALSE(T.C->InputEnded);
  for (Integer Row = 0; Row < 3; ++Row)
    for (Integer Col = 0; Col < 5; ++Col)
      ASSERT_EQ(T.At(Row, Col), Stored[Row + 1][Col + 2] << 4) << Row << "," << Col;
}

TEST(CameraRawPackedLoaders, PhaseOneUnmasksEachWordPairWithTheFilesKeys) {
  constexpr Integer KeyA = 0x1234, KeyB = 0xA5C3;
  TRawTestContext T(2, 5);
  T.C->ByteOrder = 0x4D4D;
  T.C->RawWidth = 8;
  T.C->TopMargin = 1;
  T.C->LeftMargin = 2;
  const TRawSamples Picture = RawTestSamples(3, 8, 16);  // stored rows, the first one a margin
  std::vector<Byte> File = {'M', 'M', 'M', 'M', 'R', 'a', 'w', 'T', 0, 0, 0, 0};
  for (Integer Row = 0; Row < 3; ++Row)
    for (Integer Col = 0; Col < 8; Col += 2) {
      const Integer First = Picture[Row][Col], Second = Picture[Row][Col + 1];
      // The two samples trade their odd-placed bits before each word is XORed with its key. For
      // First 0x00FF and Second 0xFF00 the mix is 0xAA00 | 0x0055 = 0xAA55, stored as 0xAA55 ^
      // 0x1234 = 0xB861. Reading back removes the key first and then trades the bits again.
      const Integer P = ((Second & 0xAAAA) | (First & 0x5555)) ^ KeyA;
      const Integer Q = ((First & 0xAAAA) | (Second & 0x5555)) ^ KeyB;
      RawPutWord(File, P, true);
      RawPutWord(File, Q, true);
    }
  // The keys follow the header's length field and 296 bytes.
  const Integer Length = static_cast<Integer>(File.size());
  // Twelve header bytes and 3 x 8 x 2 bytes of samples give 60, which fits the last byte of the
  // big-endian length. A picture that took this past 255 would need the other bytes too. The keys
  // then start at 12 + 60 + 296 = 368.
  File[11] = static_cast<Byte>(Length);
  File.resize(12 + Length + 296, 0);
  RawPutWord(File, KeyA, true);
  RawPutWord(File, KeyB, true);
  T.SetBytes(File);
  RawLoadPhaseOne(*T.C);
  for (Integer Row = 0; Row < 2; ++Row)
    for (Integer Col = 0; Col < 5; ++Col)
      ASSERT_EQ(T.At(Row, Col), Picture[Row + 1][Col + 2]) << Row << "," << Col;
}

TEST(CameraRawPackedLoaders, KodakEasyMeasuresBlackExceptOnTheDC2Models) {
  for (const char* Model : {"DCS420", "DC25"}) {
    TRawTestContext T(2, 4);
    std::strcpy(T.C->Make, "Kodak");
    std::strcpy(T.C->Model, Model);
    T.C->RawWidth = 6;
    T.C->LeftMargin = 1;
    // A preset that neither model should keep: one must end with a measured 24, the other with 0.
    T.C->Black = 99;
    T.SetBytes({5, 10, 11, 12, 13, 7, 5, 20, 21, 22, 23, 7});
    RawLoadKodakEasy(*T.C);
    EXPECT_EQ(T.At(0, 0), 40);
    EXPECT_EQ(T.At(1, 3), 92);
    // Masked: 5 + 7 per row over 2 columns and 2 rows: 4 x 24 / 4.
    EXPECT_EQ(T.C->Black, std::strcmp(Model, "DC25") == 0 ? 0 : 24) << Model;
  }
}

TEST(CameraRawPackedLoaders, FujiS5000LaysItsRowsAlongTheDiagonals) {
  // The samples start at byte 11824, so what lies before them is left as zeros.
  TRawTestContext T(2499, 2500);
  std::vector<Byte> File(11824, 0);
  // The mask keeps values within 14 bits, so the expected shift by 2 still fits a 16-bit cell.
  auto Value = [](Integer Row, Integer Col) { return (Row * 7 + Col * 3) & 0x3FFF; };
  for (Integer Row = 0; Row < 2152; ++Row)
    for (Integer Col = 0; Col < 1472; ++Col) RawPutWord(File, Value(Row, Col), false);
  T.SetBytes(File);
  RawLoadFujiS5000(*T.C);
  EXPECT_EQ(T.C->FujiLayout, 1);
  // Stored rows step down the picture while stored columns step up and to the right. Row 97,
  // column 31 lands at (1423 + 48 - 31, 31 + 49) = (1440, 80). The last stored row reaches cell
  // row 2498 and column 2499, hence the 2499 x 2500 picture. The odd step of 97 visits both even
  // and odd rows.
  for (Integer Row = 0; Row < 2152; Row += 97)
    for (Integer Col = 0; Col <= 1423; Col += 31)
      ASSERT_EQ(T.At(1423 + Row / 2 - Col, Col + (Row + 1) / 2), Value(Row, Col) << 2) << Row << "," << Col;
}

TEST(CameraRawPackedLoaders, FujiF700TakesTheSecondarySensorsHalfOnRequest) {
  for (const Integer Secondary : {0, 1}) {
    TRawTestContext T(2523, 2524);
    T.C->FujiSecondary = Secondary;
    std::vector<Byte> File;
    // Each stored row holds 1472 samples for one sensor and then 1472 for the other. The row
    // number is part of the value, so a mistake in the half or in the row shows up.
    for (Integer Row = 0; Row < 2168; ++Row)
      for (Integer Col = 0; Col < 2944; ++Col) RawPutWord(File, Col < 1472 ? 1000 + Row : 3000 + Row, false);
    T.SetBytes(File);
    RawLoadFujiF700(*T.C);
    EXPECT_EQ(T.At(1439, 0), Secondary ? 3000 : 1000);          // row 0, sample 0, unshifted
    EXPECT_EQ(T.At(1458, 22), (Secondary ? 3000 : 1000) + 41);  // row 41, sample 1
  }
}

TEST(CameraRawPackedLoaders, AStreamThatEndsEarlyStopsTheLoaderAndIsNoticed) {
  TRawTestContext T(4, 6);
  std::vector<Byte> File = Words(RawTestSamples(4, 6, 16), 6, true);
  // The file keeps 35 of its 48 bytes: two whole rows of 12 and 11 bytes of the third. The last
  // row gets no data, so its cells must stay 0.
  File.resize(File.size() - 13);
  T.SetBytes(File);
  RawLoadBigEndian16(*T.C);
  EXPECT_TRUE(T.C->InputEnded);
  EXPECT_EQ(T.At(3, 5), 0);
}

TEST(CameraRawPackedLoaders, BitPackedDataEndingWithTheFileIsCompleteAndOneByteLessIsNot) {
  // The bit reader reads ahead of the samples; only data actually missing ends the picture.
  const TRawSamples Samples = RawTestSamples(3, 8, 12);
  for (const Integer Missing : {0, 1}) {
    TRawTestContext T(3, 8);
    // RawWidth counts bytes for this loader: 8 samples of 12 bits fill 12 bytes, leaving nothing
    // to drop at a row's end.
    T.C->RawWidth = 12;
    std::vector<Byte> File = BitRows(12, 0)(Samples, *T.C);
    File.resize(File.size() - Missing);
    T.SetBytes(File);
    RawLoadPacked12(*T.C);
    EXPECT_EQ(T.C->InputEnded, Missing == 1);
    if (!Missing) {
      EXPECT_EQ(T.At(2, 7), Samples[2][7] << 2);
    }
  }
}

// The callback captures nothing, so the count is kept outside the test; it is reset there before
// the loaders run.
Integer ProgressReports = 0;

TEST(CameraRawPackedLoaders, BitLoadersWithRowsThatTakeNoDataEndAtOnce) {
  // No columns: a billion rows would each take nothing from the stream, each with a report.
  TRawTestContext T(0, 0);
  // The height is raised only after the context has been built for an empty picture.
  T.C->Height = 1 << 30;
  T.C->Progress.OnProgress = [](TObject*, Integer) { ++ProgressReports; };
  T.SetBytes(std::vector<Byte>(16, 1));
  ProgressReports = 0;
  for (TCameraRawLoader Loader : {RawLoadPacked12, RawLoadNikon, RawLoadOlympusC}) Loader(*T.C);
  EXPECT_EQ(ProgressReports, 0);
}

TEST(CameraRawPackedLoaders, ARowLongerThanTheDataIsNeverAllocated) {
  TRawTestContext T(2, 2);
  // One row would take about 2 GB while the data holds 64 bytes, so the loaders must find the
  // input short before asking for the buffer.
  T.C->RawWidth = 0x7FFFFFF0;
  T.SetBytes(std::vector<Byte>(64, 1));
  RawLoadEightBit(*T.C);
  RawLoadCanonA5(*T.C);
  EXPECT_TRUE(T.C->InputEnded);
  EXPECT_EQ(T.At(0, 0), 0);
}

TEST(CameraRawPackedLoaders, ARowBufferPastTheMemoryLimitIsRefusedByName) {
  // A row of 200 bytes is had and fills the picture; one of more is refused by the loader's
  // name, though the data would fill it.
  TIEResourceLimits Limits;
  Limits.MaxBytes = 200;
  const TResourceLimitsGuard Lowered(Limits);
  const struct {
    TCameraRawLoader Loader;
    Integer BytesPerSample;
    const char* Name;
  } Cases[] = {{RawLoadBigEndian16, 2, "unpacked_load_raw()"},
               {RawLoadLittleEndianHigh12, 2, "unpacked_load_raw()"},
               {RawLoadEightBit, 1, "eight_bit_load_raw()"},
               {RawLoadNucore, 2, "nucore_load_raw()"},
               {RawLoadKodakEasy, 1, "kodak_easy_load_raw()"}};
  for (const auto& C : Cases) {
    // The width is chosen so that one row is exactly 200 bytes: 100 samples of two bytes or 200 of
    // one. One more sample gives 202 or 201 bytes and must be refused.
    const Integer Width = 200 / C.BytesPerSample;
    TRawTestContext AtLimit(std::vector<Byte>(4096, 7), 2, Width);
    EXPECT_NO_THROW(C.Loader(*AtLimit.C)) << C.Name;
    EXPECT_NE(AtLimit.At(1, Width - 1), 0) << C.Name;
    TRawTestContext Past(std::vector<Byte>(4096, 7), 2, Width + 1);
    try {
      C.Loader(*Past.C);
      ADD_FAILURE() << C.Name << " took a row past the limit";
    } catch (const Exception& E) {
      EXPECT_EQ(E.GetMessage(), std::string(": Out of memory in ") + C.Name);
    }
  }
}

// What the reader asks of the data before it makes the work array is what each loader of a fixed
// layout reads: it loads from exactly that many bytes and finds the data short with one fewer.
// Rows wider than the picture (RawWidth) and a packed row's padding count.
TEST(CameraRawPackedLoaders, EachFixedLayoutLoadsFromTheBytesItsSizeNeedsAndNoFewer) {
  // Most layouts read RawWidth samples a row, but Nucore reads only the picture's 5. The packed
  // rows are not aligned to bytes, so 3 x 68 = 204 bits are rounded up once, to 26 bytes. The last
  // sample already ends within 25, yet the padding after it is still required.
  const struct {
    const char* Name;
    TCameraRawLoader Loader;
    Integer RawWidth;
    Int64 Bytes;  // for 3 rows of 5 samples
  } Cases[] = {
      {"16-bit", RawLoadBigEndian16, 8, 3 * 8 * 2},
      {"high 12 of 16", RawLoadBigEndianHigh12, 8, 3 * 8 * 2},
      {"low 12 of 16", RawLoadBigEndianLow12, 8, 3 * 8 * 2},
      {"low 10 of 16", RawLoadBigEndianLow10, 8, 3 * 8 * 2},
      {"little-endian high 12", RawLoadLittleEndianHigh12, 8, 3 * 8 * 2},
      {"8-bit", RawLoadEightBit, 8, 3 * 8},
      {"Kodak 8-bit", RawLoadKodakEasy, 8, 3 * 8},
      {"Nucore", RawLoadNucore, 8, 3 * 5 * 2},
      // 5 samples of 12 bits and one byte of padding to 8 bytes a row: 68 bits a row.
      {"packed 12-bit", RawLoadPacked12, 8, (3 * 68 + 7) / 8},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (const Int64 Missing : {0, 1}) {
      TRawTestContext T(3, 5);
      T.C->RawWidth = C.RawWidth;
      T.C->LoadRaw = C.Loader;
      // The needed size depends on LoadRaw, so that is set first. The larger of the two results is
      // the one from the function that knows this layout.
      ASSERT_EQ(std::max(RawPlainDataBytes(*T.C), RawPackedDataBytes(*T.C)), C.Bytes);
      T.SetBytes(std::vector<Byte>(static_cast<std::size_t>(C.Bytes - Missing), 1));
      C.Loader(*T.C);
      EXPECT_EQ(T.C->InputEnded, Missing == 1);
    }
  }
  // Loaders of no fixed layout need nothing the reader can tell beforehand.
  TRawTestContext Other(3, 5);
  Other.C->LoadRaw = RawLoadLosslessJpeg;
  EXPECT_EQ(RawPlainDataBytes(*Other.C) + RawPackedDataBytes(*Other.C), 0);
}

}  // namespace
