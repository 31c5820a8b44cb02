// Camera raw loaders for plain sample layouts: 16-bit words in either byte order, 8-bit
// samples, and rows stored shuffled, mirrored or masked with keys from the file.
#include <algorithm>
#include <cstring>

#include "imaging/core/ieresourcelimits.h"
#include "imaging/formats/iecameraraw.h"
#include "imaging/formats/iecamerarawdecoder.h"
#include "imaging/formats/iecamerarawstore.h"

// The memory limit is checked before the stream length, so a named row that breaks both raises
// instead of just ending the load. An empty result comes with InputEnded set, which keeps
// RawForEachRow from calling its store step; the loaders rely on that and index the row without
// testing its size.
std::vector<Byte> RawRowBuffer(TCameraRawContext& Context, Int64 Count, const char* Name) {
  if (Name != nullptr && Count > 0 && !IEMemoryWithinLimits(Count)) RawCheckAlloc(nullptr, Name);
  // One row is the measure, not the whole picture: a file cut off later still loads up to the
  // point where its data ends.
  if (Count <= 0 || Count > RawRemaining(Context)) {
    Context.InputEnded = true;
    return {};
  }
  return std::vector<Byte>(static_cast<std::size_t>(Count));
}

// Rows is 64 bits wide so that the products cannot overflow 32 bits, and negative sizes count as
// 0. Each formula has to match the row size its loader passes to RawRowBuffer.
Int64 RawPlainDataBytes(const TCameraRawContext& Context) {
  const Int64 Rows = std::max(Context.Height, 0);
  const TCameraRawLoader Load = Context.LoadRaw;
  if (Load == RawLoadBigEndian16 || Load == RawLoadBigEndianHigh12 || Load == RawLoadBigEndianLow12 ||
      Load == RawLoadBigEndianLow10 || Load == RawLoadLittleEndianHigh12)
    return Rows * std::max(Context.RawWidth, 0) * 2;
  if (Load == RawLoadEightBit || Load == RawLoadKodakEasy) return Rows * std::max(Context.RawWidth, 0);
  // This loader's rows are sized by Width, not RawWidth.
  if (Load == RawLoadNucore) return Rows * std::max(Context.Width, 0) * 2;
  return 0;
}

// Scale brings the mean to the scale of the stored samples. With 4 masked columns, 10 rows and a
// value of 8 throughout, Sum is 320, and Scale 4 gives 4 x 320 / 40 = 32, which equals 8 << 2.
void RawBlackFromMasked(TCameraRawContext& Context, Int64 Sum, Int64 Scale, Int64 MaskedColumns, Int64 Rows) {
  if (MaskedColumns > 0 && Rows > 0)
    Context.Black = static_cast<Integer>(Scale * Sum / (MaskedColumns * Rows));
}

namespace {

// Words of RawWidth a row; the first Width become (word x 256) >> (8 + Shift), kept to 16 bits.
void RawLoadUnpacked(TCameraRawContext& Context, bool BigEndian, Integer Shift) {
  std::vector<Byte> Buffer = RawRowBuffer(Context, Int64(Context.RawWidth) * 2, "unpacked_load_raw()");
  RawForEachRow(Context, Buffer, Context.Height, [&](Integer Row, const Byte* Bytes) {
    for (Integer Col = 0; Col < Context.Width && Col < Context.RawWidth; ++Col) {
      const Integer Word16 = BigEndian ? RawWordBE(Bytes, Col) : RawWordLE(Bytes, Col);
      // Shifting up by 8 first lets one expression serve both directions, since a negative shift
      // count is undefined. Shift 2 turns 0xFFFC into 0x3FFF; Shift -2 turns 0x0FFF into 0x3FFC.
      RawStoreSample(Context, Row, Col, ((Word16 << 8) >> (8 + Shift)) & 0xFFFF);
    }
  });
}

}  // namespace

void RawLoadBigEndian16(TCameraRawContext& Context) {
  RawLoadUnpacked(Context, true, 0);
}

void RawLoadBigEndianHigh12(TCameraRawContext& Context) {
  RawLoadUnpacked(Context, true, 2);
}

void RawLoadBigEndianLow12(TCameraRawContext& Context) {
  RawLoadUnpacked(Context, true, -2);
}

void RawLoadBigEndianLow10(TCameraRawContext& Context) {
  // Ten bits move up by four, so 0x3FF is stored as 0x3FF0.
  RawLoadUnpacked(Context, true, -4);
}

void RawLoadLittleEndianHigh12(TCameraRawContext& Context) {
  RawLoadUnpacked(Context, false, 2);
}

void RawLoadEightBit(TCameraRawContext& Context) {
  std::vector<Byte> Buffer = RawRowBuffer(Context, Context.RawWidth, "eight_bit_load_raw()");
  RawForEachRow(Context, Buffer, Context.Height, [&](Integer Row, const Byte* Bytes) {
    // The second limit keeps Col inside the buffer, which holds RawWidth bytes. A full byte of 255
    // is stored as 16320.
    for (Integer Col = 0; Col < Context.Width && Col < Context.RawWidth; ++Col)
      RawStoreSample(Context, Row, Col, Bytes[Col] << 6);
  });
}

void RawLoadNucore(TCameraRawContext& Context) {
  std::vector<Byte> Buffer = RawRowBuffer(Context, Int64(Context.Width) * 2, "nucore_load_raw()");
  // One model stores its picture bottom-up as two interleaved fields.
  const bool Fields = Context.Model[0] == 'B' && Context.Width == 2598;
  const Integer Height = Context.Height;
  RawForEachRow(Context, Buffer, Height, [&](Integer Stored, const Byte* Bytes) {
    // With Height 10, stored rows 0, 2, 4 go to picture rows 9, 8, 7 and stored rows 1, 3, 5 go to
    // 4, 3, 2: one field fills the lower half upwards, the other the upper half.
    const Integer Row = Fields ? Height - 1 - Stored / 2 - ((Stored & 1) ? Height / 2 : 0) : Stored;
    for (Integer Col = 0; Col < Context.Width; ++Col)
      RawStoreSample(Context, Row, Col, RawWordLE(Bytes, Col) << 2);
  });
}

void RawLoadKodakEasy(TCameraRawContext& Context) {
  Word Curve[RawCurveSize];
  RawKodakCurve(Context, Curve);
  std::vector<Byte> Buffer = RawRowBuffer(Context, Context.RawWidth, "kodak_easy_load_raw()");
  if (Context.Width < Context.RawWidth) Context.Black = 0;
  Int64 Masked = 0;
  RawForEachRow(Context, Buffer, Context.Height, [&](Integer Row, const Byte* Bytes) {
    for (Integer Col = 0; Col < Context.RawWidth; ++Col) {
      // A byte indexes the curve, so only its first 256 entries are used.
      const Integer Value = Curve[Bytes[Col]];
      // The cell is written directly, without the bounds check of RawStoreSample, so this test has
      // to come first. The masked sum takes curve values before the shift by 2, hence the Scale of
      // 4 below.
      if (RawInsideMargins(Context, Row, Col))
        RawBayerCell(Context, Row - Context.TopMargin, Col - Context.LeftMargin) =
            static_cast<Word>(Value << 2);
      else
        Masked += Value;
    }
  });
  // Models whose name starts with DC2 get a black level of 0 whatever the masked samples add up
  // to.
  if (std::strncmp(Context.Model, "DC2", 3) == 0)
    Context.Black = 0;
  else
    RawBlackFromMasked(Context, Masked, 4, Int64(Context.RawWidth) - Context.Width, Context.Height);
}

void RawLoadKodakDC120(TCameraRawContext& Context) {
  static constexpr Integer Multiplier[4] = {162, 192, 187, 92};
  static constexpr Integer Offset[4] = {0, 636, 424, 212};
  constexpr Integer RowBytes = 848;
  std::vector<Byte> Buffer = RawRowBuffer(Context, RowBytes);
  RawForEachRow(Context, Buffer, Context.Height, [&](Integer Row, const Byte* Bytes) {
    // Each row is rotated by an amount that depends on its number modulo 4. Row 1 gives 192 + 636
    // = 828, so column 0 reads byte 828 and column 20 wraps round to byte 0.
    const Integer Shift = Row * Multiplier[Row & 3] + Offset[Row & 3];
    for (Integer Col = 0; Col < Context.Width && Col < RowBytes; ++Col)
      RawStoreSample(Context, Row, Col, Bytes[(Col + Shift) % RowBytes] << 6);
  });
}

void RawLoadPhaseOne(TCameraRawContext& Context) {
  RawSkip(Context, 8);
  // The skips count from where the stream stands on entry. With a stored value of N, the keys lie
  // 8 + 4 + N + 296 bytes further on.
  RawSkip(Context, Int64(RawGet4(Context)) + 296);
  const Integer KeyA = RawGet2(Context);
  const Integer KeyB = RawGet2(Context);
  // Rows of the top margin are passed over here, so the loop below has only the left margin to
  // add.
  RawSeek(Context, Int64(Context.DataOffset) + Int64(Context.TopMargin) * Context.RawWidth * 2 + 12);
  std::vector<Byte> Buffer = RawRowBuffer(Context, Int64(Context.RawWidth) * 2);
  std::vector<Integer> Words(Buffer.size() / 2);
  RawForEachRow(Context, Buffer, Context.Height, [&](Integer Row, const Byte* Bytes) {
    // Each pair of words is masked with the two keys and has its alternate bits exchanged.
    for (std::size_t Col = 0; Col + 1 < Words.size(); Col += 2) {
      const Integer P = RawWordBE(Bytes, static_cast<Integer>(Col)) ^ KeyA;
      const Integer Q = RawWordBE(Bytes, static_cast<Integer>(Col + 1)) ^ KeyB;
      // Bits under 0xAAAA come from the partner word, those under 0x5555 stay. P = 0xFFFF and Q =
      // 0 give 0x5555 and 0xAAAA.
      Words[Col] = (Q & 0xAAAA) | (P & 0x5555);
      Words[Col + 1] = (P & 0xAAAA) | (Q & 0x5555);
    }
    for (Integer Col = 0; Col < Context.Width; ++Col) {
      const Integer Source = Col + Context.LeftMargin;
      if (Source >= 0 && Source < static_cast<Integer>(Words.size()))
        RawStoreSample(Context, Row, Col, Words[Source]);
    }
  });
}

void RawLoadIxpress(TCameraRawContext& Context) {
  constexpr Integer RowWords = 4090;
  RawSeek(Context, 49384);
  std::vector<Byte> Buffer = RawRowBuffer(Context, RowWords * 2);
  const Integer Height = Context.Height;
  // Stored bottom row first and mirrored left to right.
  RawForEachRow(Context, Buffer, Height, [&](Integer Stored, const Byte* Bytes) {
    const Integer Row = Height - 1 - Stored;
    for (Integer Col = 0; Col < Context.Width; ++Col) {
      const Integer Source = Context.Width - 1 - Col;
      // In a picture wider than 4090 columns, those whose mirrored source lies past the stored row
      // are left unwritten.
      if (Source < RowWords) RawStoreSample(Context, Row, Col, RawWordLE(Bytes, Source));
    }
  });
}
