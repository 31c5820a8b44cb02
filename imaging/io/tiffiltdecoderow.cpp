// Row decompression of TIFF strips: one row at a time out of a strip held in memory, for every
// compression the filter reads besides JPEG, then samples of fewer than 8 bits unpacked to
// one byte each, and the horizontal predictor undone.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include <zlib.h>

#include "imaging/core/ietiffbytes.h"
#include "imaging/core/ieutilsbits.h"
#include "imaging/io/tifccitt.h"
#include "imaging/io/tiffiltdecode.h"
#include "platform/system/Streams.h"

namespace {

constexpr Integer PhotometricWhiteIsZero = 0;
constexpr Integer PhotometricBlackIsZero = 1;

bool IsGrey(const TTIFFVars& Vars) {
  return Vars.Photometric == PhotometricWhiteIsZero || Vars.Photometric == PhotometricBlackIsZero;
}

bool IsFax(Word Compression) {
  return Compression == TiffCompressionHuffman || Compression == TiffCompressionFax3 ||
         Compression == TiffCompressionFax4;
}

bool IsDeflate(Word Compression) {
  return Compression == TiffCompressionDeflate || Compression == TiffCompressionOldDeflate;
}

// Samples a row of the state holds: one per pixel for a plane, all of them otherwise.
Integer SamplesPerRow(const TTiffStripState& State) {
  return State.OnePlane ? 1 : State.Vars.SamplesPerPixel;
}

void ReverseBits(Byte* Data, Integer Count) {
  for (Integer I = 0; I < Count; ++I) IEReverseBits8(Data[I]);
}

// Uncompressed: rows only read are read where they lie; the others are copied, since the data
// may be a caller's memory and the row is changed on its way into the picture.
TTiffRowResult UncompressedRow(TTiffStripState& State) {
  const TTIFFVars& Vars = State.Vars;
  if (State.DataLength - State.DataPos < State.RowLength) return TTiffRowResult::DataEnded;
  const Byte* Source = State.Data + State.DataPos;
  const bool Reversed = Vars.FillOrder == 2 && Vars.BitsPerSample <= 8;
  if (State.RowsOnlyRead && !Reversed) {
    State.Row = const_cast<Byte*>(Source);
  } else {
    std::memcpy(State.RowBuffer.data(), Source, static_cast<size_t>(State.RowLength));
    State.Row = State.RowBuffer.data();
  }
  if (Reversed) ReverseBits(State.Row, State.RowLength);
  State.DataPos += State.RowLength;
  return TTiffRowResult::Decoded;
}

TTiffRowResult FaxRow(TTiffStripState& State) {
  const TTIFFVars& Vars = State.Vars;
  Byte* Row = State.RowBuffer.data();
  State.Row = Row;
  switch (Vars.Compression) {
    case TiffCompressionHuffman:
      if (State.DataPos < State.DataLength)
        State.DataPos += CCITTDecodeHuffmanRow(Row, State.Data + State.DataPos,
                                               State.DataLength - State.DataPos, Vars.FillOrder, State.Width);
      else
        std::fill_n(Row, (State.Width + 7) / 8, Byte(0xFF));
      break;
    case TiffCompressionFax3:
      if (Vars.T4Options & 1)
        State.CCITTBitPos = CCITTDecode2DRow(Row, State.Data, State.DataLength, true, Vars.FillOrder,
                                             State.CCITTBitPos, State.RefRow.data(), State.Width);
      else
        State.CCITTBitPos = CCITTDecode1DRow(Row, State.Data, State.DataLength, Vars.FillOrder,
                                             State.CCITTBitPos, State.Width);
      break;
    default:
      State.CCITTBitPos =
          CCITTDecode2DRow(Row, State.Data, State.DataLength, (Vars.T4Options & 4) != 0, Vars.FillOrder,
                           State.CCITTBitPos, State.RefRow.data(), State.Width);
      break;
  }
  return TTiffRowResult::Decoded;
}

TTiffRowResult LzwRow(TTiffStripState& State) {
  const TTIFFVars& Vars = State.Vars;
  if (!Vars.LzwDecompress) return TTiffRowResult::Failed;
  bool Cut = false;
  const Byte* Decoded =
      Vars.LzwDecompress(State.Data, State.DataLength, State.RowLength, State.LzwState, Vars.FillOrder, &Cut);
  if (!Decoded) return TTiffRowResult::Failed;
  if (Cut) return TTiffRowResult::DataEnded;
  if (State.RowsOnlyRead) {
    State.Row = const_cast<Byte*>(Decoded);
    return TTiffRowResult::Decoded;
  }
  std::memcpy(State.RowBuffer.data(), Decoded, static_cast<size_t>(State.RowLength));
  State.Row = State.RowBuffer.data();
  return TTiffRowResult::Decoded;
}

}  // namespace

// Deflate's stream through one strip, kept from row to row: the strip is inflated straight from
// its data a block of rows at a time, each call to zlib long enough that its copy of the
// output into its window stays small.
struct TTiffInflater {
  z_stream Z{};
  std::vector<Byte> Block;
  Integer FirstRow = 0;  // the strip row the block starts with
  Integer Rows = 0;      // whole rows in the block
  Integer NextRow = 0;   // the row after the one handed out last
  bool Ended = false;    // the data gives no more: its end, damage or the bytes used up
  bool Damaged = false;  // zlib refused the data: a broken block or a wrong Adler-32
};

void TTiffInflaterEnd::operator()(TTiffInflater* Inflater) const {
  inflateEnd(&Inflater->Z);
  delete Inflater;
}

namespace {

constexpr Integer InflateBlockBytes = 262144;

std::unique_ptr<TTiffInflater, TTiffInflaterEnd> StartInflater(const TTiffStripState& State) {
  auto Inflater = std::make_unique<TTiffInflater>();
  if (inflateInit(&Inflater->Z) != Z_OK) return nullptr;
  Inflater->Z.next_in = const_cast<Byte*>(State.Data);  // zlib only reads its input
  Inflater->Z.avail_in = static_cast<uInt>(std::max(State.DataLength, 0));
  const Integer BlockRows = std::clamp(InflateBlockBytes / State.RowLength, 1, std::max(State.Rows, 1));
  Inflater->Block.resize(static_cast<size_t>(BlockRows) * State.RowLength);
  return std::unique_ptr<TTiffInflater, TTiffInflaterEnd>(Inflater.release());
}

// One call of zlib into the output window set. The end of the stream (its checksum matched) and
// input used up (the data ends before the stream does: no verdict) end the data quietly; any
// other refusal is damage.
void InflateStep(TTiffInflater& Inflater) {
  const int Result = inflate(&Inflater.Z, Z_NO_FLUSH);
  if (Result == Z_OK) return;
  Inflater.Ended = true;
  Inflater.Damaged = Result != Z_STREAM_END && Result != Z_BUF_ERROR;
}

// The block after the current one; false when the data ends or breaks before a row of it is
// whole (the rows before stay as inflated).
bool InflateBlock(TTiffInflater& Inflater, Integer RowLength) {
  Inflater.FirstRow += Inflater.Rows;
  Inflater.Rows = 0;
  if (Inflater.Ended) return false;
  z_stream& Z = Inflater.Z;
  Z.next_out = Inflater.Block.data();
  Z.avail_out = static_cast<uInt>(Inflater.Block.size());
  while (Z.avail_out > 0 && !Inflater.Ended) InflateStep(Inflater);
  Inflater.Rows =
      static_cast<Integer>((Inflater.Block.size() - Z.avail_out) / static_cast<size_t>(RowLength));
  return Inflater.Rows > 0;
}

TTiffRowResult DeflateRow(Integer RowInStrip, TTiffStripState& State) {
  // A row asked for again starts the strip over.
  if (!State.Inflater || RowInStrip < State.Inflater->NextRow) State.Inflater = StartInflater(State);
  if (!State.Inflater) return TTiffRowResult::DataEnded;
  TTiffInflater& Inflater = *State.Inflater;
  while (RowInStrip >= Inflater.FirstRow + Inflater.Rows)
    if (!InflateBlock(Inflater, State.RowLength)) return TTiffRowResult::DataEnded;
  State.Row = Inflater.Block.data() + static_cast<size_t>(RowInStrip - Inflater.FirstRow) * State.RowLength;
  Inflater.NextRow = RowInStrip + 1;
  return TTiffRowResult::Decoded;
}

}  // namespace

bool TiffStripDataChecked(TTiffStripState& State) {
  if (!State.Inflater) return true;
  TTiffInflater& Inflater = *State.Inflater;
  // The rows are taken: the block is scratch now. A stream far longer than its rows is read
  // only so far; past that its checksum is not looked for.
  Int64 Left = std::max<Int64>(static_cast<Int64>(State.RowLength) * State.Rows, InflateBlockBytes);
  z_stream& Z = Inflater.Z;
  while (!Inflater.Ended && Left > 0) {
    Z.next_out = Inflater.Block.data();
    Z.avail_out = static_cast<uInt>(Inflater.Block.size());
    InflateStep(Inflater);
    Left -= static_cast<Int64>(Inflater.Block.size() - Z.avail_out);
  }
  Inflater.Rows = 0;
  Inflater.NextRow = State.Rows;
  return !Inflater.Damaged;
}

namespace {

// PackBits: a run that passes the row's end is consumed, its surplus dropped.
TTiffRowResult PackBitsRow(TTiffStripState& State) {
  const bool Reverse = State.Vars.FillOrder == 2;
  auto Next = [&]() {
    Byte B = State.Data[State.DataPos++];
    if (Reverse) IEReverseBits8(B);
    return B;
  };
  Byte* Row = State.RowBuffer.data();
  State.Row = Row;
  Integer Filled = 0;
  while (Filled < State.RowLength && State.DataPos < State.DataLength) {
    const auto Header = static_cast<signed char>(Next());
    if (Header >= 0) {
      for (Integer I = 0; I <= Header && State.DataPos < State.DataLength; ++I) {
        const Byte B = Next();
        if (Filled < State.RowLength) Row[Filled++] = B;
      }
    } else if (Header != -128 && State.DataPos < State.DataLength) {
      const Byte B = Next();
      const Integer Count = std::min<Integer>(1 - Header, State.RowLength - Filled);
      std::fill_n(Row + Filled, Count, B);
      Filled += Count;
    }
  }
  return Filled < State.RowLength ? TTiffRowResult::DataEnded : TTiffRowResult::Decoded;
}

// Samples of 2, 3, 5, 6 or 7 bits, most significant first, to one byte each.
void UnpackSamples(TTiffStripState& State, Integer Count) {
  const Integer Bits = State.Vars.BitsPerSample;
  State.PackedRow.assign(State.Row, State.Row + State.RowLength);
  const Byte* Packed = State.PackedRow.data();
  Byte* Out = State.RowBuffer.data();
  const Integer Mask = (1 << Bits) - 1;
  for (Integer I = 0; I < Count; ++I) {
    const Integer Bit = I * Bits;
    const Integer Byte0 = Bit >> 3;
    Integer Window = Packed[Byte0] << 8;
    if (Byte0 + 1 < State.RowLength) Window |= Packed[Byte0 + 1];
    Out[I] = static_cast<Byte>((Window >> (16 - Bits - (Bit & 7))) & Mask);
  }
  State.Row = Out;
}

// 4-bit samples: each byte becomes two, high nibble first.
void UnpackNibbles(TTiffStripState& State) {
  Byte* Out = State.RowBuffer.data();
  if (State.Row != Out) std::memcpy(Out, State.Row, static_cast<size_t>(State.RowLength));
  for (Integer I = State.RowLength - 1; I >= 0; --I) {
    const Byte B = Out[I];
    Out[2 * I] = static_cast<Byte>(B >> 4);
    Out[2 * I + 1] = static_cast<Byte>(B & 0x0F);
  }
  State.Row = Out;
}

void ScaleGrey(Byte* Row, Integer Count, Integer Bits) {
  const Integer Factor = Bits == 4 ? 17 : Bits == 2 ? 85 : Bits == 7 ? 2 : 1;
  if (Factor == 1) return;
  for (Integer I = 0; I < Count; ++I) Row[I] = static_cast<Byte>(Row[I] * Factor);
}

void Unpack(TTiffStripState& State) {
  const TTIFFVars& Vars = State.Vars;
  const Integer Bits = Vars.BitsPerSample;
  const Integer Samples = State.Width * SamplesPerRow(State);
  if (Bits == 4) {
    UnpackNibbles(State);
  } else if ((Bits == 2 || Bits == 3 || (Bits >= 5 && Bits <= 7)) && !IsFax(Vars.Compression)) {
    UnpackSamples(State, Samples);
  } else {
    return;
  }
  if (IsGrey(Vars)) ScaleGrey(State.Row, Samples, Bits);
}

template <typename TSample, typename TLoad, typename TStore>
void AccumulateRow(Byte* Row, Integer Count, Integer Stride, TLoad Load, TStore Store) {
  for (Integer I = Stride; I < Count; ++I)
    Store(Row, I, static_cast<TSample>(Load(Row, I) + Load(Row, I - Stride)));
}

}  // namespace

Integer TiffRowLength(const TTIFFVars& Vars, Integer Width, bool OnePlane) {
  const Integer Bits = Vars.BitsPerSample, Samples = OnePlane ? 1 : Vars.SamplesPerPixel;
  if (Width <= 0 || Bits <= 0 || Bits > TiffMaxBitsPerSample || Samples <= 0) return 0;
  // YCbCr data holds sampling blocks: a row of them covers as many pixel rows as a block.
  if (!OnePlane && TiffYCbCrBlocks(Vars)) return TiffYCbCrBlockRowLength(Vars, Width);
  const Int64 Count = static_cast<Int64>(Samples) * Width;
  const Int64 Length = (Count * Bits + 7) / 8;
  return Count > INT_MAX / 4 || Length > INT_MAX / 4 ? 0 : static_cast<Integer>(Length);
}

TTiffStripState::TTiffStripState(TTIFFVars& AVars, const Byte* AData, Integer ADataLength, Integer ARowLength,
                                 Integer AWidth, Integer ARows, bool AOnePlane)
    : Vars(AVars),
      Data(AData),
      DataLength(std::max(ADataLength, 0)),
      RowLength(ARowLength),
      Width(AWidth),
      Rows(ARows),
      OnePlane(AOnePlane) {
  const Integer FaxRowBytes = (Width + 7) / 8;
  const size_t Unpacked = static_cast<size_t>(Width) * SamplesPerRow(*this);
  // Room for the row as decoded and for its samples unpacked to a byte each. Nibbles are spread
  // in place two to a byte, and the fax decoders keep their old slack of a second row; other rows
  // need no more than their length, which for pages of many samples is most of a load's memory.
  const bool Doubled = Vars.BitsPerSample == 4 || IsFax(Vars.Compression);
  const size_t Decoded = static_cast<size_t>(RowLength) * (Doubled ? 2 : 1);
  RowBuffer.assign(std::max({Decoded, Unpacked, static_cast<size_t>(FaxRowBytes)}), Byte(0xFF));
  if (IsFax(Vars.Compression)) RefRow.assign(static_cast<size_t>(FaxRowBytes) + 4, Byte(0xFF));
  Row = RowBuffer.data();
}

TTiffStripState::~TTiffStripState() {
  if (LzwState && Vars.LzwDecompress) Vars.LzwDecompress(nullptr, 0, 0, LzwState, 0, nullptr);
}

TTiffRowResult TiffDecodeRow(Integer RowInStrip, TTiffStripState& State) {
  TTiffRowResult Result = TTiffRowResult::Decoded;
  const Word Compression = State.Vars.Compression;
  if (Compression == TiffCompressionNone)
    Result = UncompressedRow(State);
  else if (IsFax(Compression))
    Result = FaxRow(State);
  else if (Compression == TiffCompressionLzw)
    Result = LzwRow(State);
  else if (IsDeflate(Compression))
    Result = DeflateRow(RowInStrip, State);
  else if (Compression == TiffCompressionPackBits)
    Result = PackBitsRow(State);
  else
    State.Row = State.RowBuffer.data();  // no decoder: the row stays as it was
  if (Result == TTiffRowResult::Decoded) Unpack(State);
  return Result;
}

bool TiffPredictorApplies(const TTIFFVars& Vars) {
  return Vars.Predictor == 2 && (Vars.Compression == TiffCompressionLzw || IsDeflate(Vars.Compression));
}

void TiffUndoPredictor(const TTIFFVars& Vars, Byte* Row, Integer Width, bool SingleChannel) {
  if (!TiffPredictorApplies(Vars)) return;
  const Integer Stride = SingleChannel ? 1 : Vars.SamplesPerPixel;
  const Integer Count = Width * Stride;
  if (Vars.BitsPerSample == 8) {
    AccumulateRow<Byte>(
        Row, Count, Stride, [](const Byte* R, Integer I) { return R[I]; },
        [](Byte* R, Integer I, Byte V) { R[I] = V; });
  } else if (Vars.BitsPerSample == 16) {
    // The differences are numbers in the file's byte order.
    const bool BigEndian = !Vars.LittleEndian;
    AccumulateRow<Word>(
        Row, Count, Stride, [BigEndian](const Byte* R, Integer I) { return IEGetWord(R + 2 * I, BigEndian); },
        [BigEndian](Byte* R, Integer I, Word V) { IEPutWord(R + 2 * I, V, BigEndian); });
  }
}
