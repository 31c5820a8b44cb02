#include "imaging/formats/tiflzw.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/core/ieutilsbits.h"
#include "platform/system/Streams.h"

namespace {

constexpr Integer ClearCode = 256;
constexpr Integer EndCode = 257;
constexpr Integer FirstFreeCode = 258;
constexpr Integer MinCodeWidth = 9;
constexpr Integer TableEntries = 4097;

// ---- Decoder ----

// Every string of the table already lies whole in the output (single bytes, and the doubled
// byte a strip without a leading clear starts its table with, lie in constant tables), so a
// code is one block copy from where its string was written before. The output is kept from the
// last clear on, which every entry points into, and the row handed out last.
constexpr Integer MaxStringLength = TableEntries;  // each entry is one byte longer than another
constexpr Integer CopySlack = 16;                  // block copies write up to this far past a string
constexpr Integer SpareOutput = 65536;             // output kept beyond a row before room is made
constexpr Integer NoPrevious = -1;                 // PreviousLength at the start and after a clear

struct TConstantStrings {
  std::array<Byte, 256 + CopySlack> Single{};
  std::array<Byte, 512 + CopySlack> Doubled{};
};

const TConstantStrings& ConstantStrings() {
  static const TConstantStrings Strings = [] {
    TConstantStrings S;
    for (Integer I = 0; I < 256; ++I)
      S.Single[I] = S.Doubled[2 * I] = S.Doubled[2 * I + 1] = static_cast<Byte>(I);
    return S;
  }();
  return Strings;
}

struct TLzwDecoder {
  const Byte* Data = nullptr;
  Int64 DataBits = 0;
  Int64 DataBytes = 0;
  Integer RowLength = 0;
  Int64 BitPos = 0;
  Integer Width = MinCodeWidth;
  Integer Next = FirstFreeCode;
  Integer WidthLimit = 511;  // Next at which the width grows (or the table is full)
  bool Overflow = false;
  bool Failed = false;
  bool ReverseBits = false;
  std::vector<Byte> Output;
  Byte* Out = nullptr;         // the end of the decoded bytes
  Byte* RowStart = nullptr;    // the next row's first byte
  Byte* ClearStart = nullptr;  // the output since the last clear
  const Byte* LastRow = nullptr;
  // The previous code's string in the output; its length, 0 when the code was no string.
  Byte* PreviousOut = nullptr;
  Integer PreviousLength = NoPrevious;
  // A row the data ended in: its decoded bytes over the row handed out before.
  std::vector<Byte> CutRow;
  std::array<const Byte*, TableEntries> Start{};
  std::array<Word, TableEntries> Length{};
};

const std::array<Byte, 256>& ReversedBytes() {
  static const std::array<Byte, 256> Table = [] {
    std::array<Byte, 256> T{};
    for (Integer I = 0; I < 256; ++I) {
      Byte B = static_cast<Byte>(I);
      IEReverseBits8(B);
      T[I] = B;
    }
    return T;
  }();
  return Table;
}

std::unique_ptr<TLzwDecoder> MakeDecoder(const Byte* Data, Integer DataLength, Integer RowLength,
                                         Integer FillOrder) {
  auto D = std::make_unique<TLzwDecoder>();
  D->Output.resize(static_cast<size_t>(RowLength) + MaxStringLength + CopySlack + SpareOutput);
  D->Out = D->RowStart = D->Output.data();
  D->Data = Data;
  D->DataBytes = std::max(DataLength, 0);
  D->DataBits = D->DataBytes * 8;
  D->RowLength = RowLength;
  D->ReverseBits = FillOrder == 2;
  const TConstantStrings& Strings = ConstantStrings();
  for (Integer I = 0; I < 256; ++I) {
    D->Start[I] = &Strings.Single[I];
    D->Length[I] = 1;
  }
  D->ClearStart = D->Out;
  return D;
}

// The code at BitPos near the data's end or in reversed bit order; -1 when the data holds no
// whole code any more. Bytes past the data read as 0.
Integer ReadCodeSlowly(const TLzwDecoder& D, Int64 BitPos, Integer Width) {
  if (BitPos + Width > D.DataBits) return -1;
  const Int64 First = BitPos >> 3;
  UInt64 Bits = 0;
  for (Int64 I = First; I < First + 8; ++I) {
    Byte B = I < D.DataBytes ? D.Data[I] : 0;
    if (D.ReverseBits) B = ReversedBytes()[B];
    Bits = (Bits << 8) | B;
  }
  return static_cast<Integer>((Bits << (BitPos & 7)) >> (64 - Width));
}

// Copies a string in blocks of 16 bytes: the source ends before Out, so every byte of the
// string is read before it could be overwritten; the bytes written past it are garbage the next
// strings overwrite.
[[gnu::always_inline]] inline void CopyString(Byte* Out, const Byte* Source, Integer Length) {
  Integer Done = 0;
  do {
    Byte Block[16];
    std::memcpy(Block, Source + Done, 16);
    std::memcpy(Out + Done, Block, 16);
    Done += 16;
  } while (Done < Length);
}

// Room for the next row and the longest string past it: the output before the last clear and
// before the row handed out last is dropped, the buffer grows when that is not enough.
void MakeRoom(TLzwDecoder& D) {
  const size_t Needed = static_cast<size_t>(D.RowLength) + MaxStringLength + CopySlack;
  Byte* Begin = D.Output.data();
  if (static_cast<size_t>(D.RowStart - Begin) + Needed <= D.Output.size()) return;
  const auto Address = [](const void* P) { return reinterpret_cast<std::uintptr_t>(P); };
  const bool LastRowHere = Address(D.LastRow) >= Address(Begin) && Address(D.LastRow) < Address(D.Out);
  Byte* Keep = std::min(D.ClearStart, D.RowStart);
  if (LastRowHere) Keep = std::min(Keep, const_cast<Byte*>(D.LastRow));
  const size_t Kept = static_cast<size_t>(D.Out - Keep);
  const size_t Size = static_cast<size_t>(D.RowStart - Keep) + Needed + SpareOutput;
  std::vector<Byte> Grown;
  if (Size > D.Output.size()) Grown.resize(std::max(Size, D.Output.size() * 2));
  Byte* To = Grown.empty() ? Begin : Grown.data();
  std::memmove(To, Keep, Kept);
  const auto Moved = [&](const Byte* P) { return To + (P - Keep); };
  const std::uintptr_t From = Address(Keep), Until = Address(D.Out);
  for (Integer Code = FirstFreeCode; Code < D.Next; ++Code)
    if (Address(D.Start[Code]) >= From && Address(D.Start[Code]) < Until)
      D.Start[Code] = Moved(D.Start[Code]);
  if (D.PreviousLength > 0) D.PreviousOut = To + (D.PreviousOut - Keep);
  if (LastRowHere) D.LastRow = Moved(D.LastRow);
  D.ClearStart = To + (D.ClearStart - Keep);
  D.RowStart = To + (D.RowStart - Keep);
  D.Out = To + Kept;
  if (!Grown.empty()) D.Output = std::move(Grown);
}

// What the decoding loop changes, held in registers while it runs (the output's bytes may
// alias anything the decoder holds).
struct TCodeState {
  Int64 BitPos;
  Byte* Out;
  Byte* PreviousOut;
  Integer PreviousLength;
  Integer Width;
  Integer Next;
  Integer WidthLimit;
  bool Overflow;
};

TCodeState LoadState(const TLzwDecoder& D) {
  return {D.BitPos, D.Out, D.PreviousOut, D.PreviousLength, D.Width, D.Next, D.WidthLimit, D.Overflow};
}

void StoreState(TLzwDecoder& D, const TCodeState& S) {
  D.BitPos = S.BitPos;
  D.Out = S.Out;
  D.PreviousOut = S.PreviousOut;
  D.PreviousLength = S.PreviousLength;
  D.Width = S.Width;
  D.Next = S.Next;
  D.WidthLimit = S.WidthLimit;
  D.Overflow = S.Overflow;
}

// The table grows one code earlier than plain LZW, as TIFF writers switch; past its last entry
// it is full.
void GrowWidth(TCodeState& S) {
  if (S.Next >= TableEntries) {
    S.Overflow = true;
    S.WidthLimit = INT_MAX;
  } else {
    ++S.Width;
    S.WidthLimit = S.Width == 12 ? TableEntries : 2 * S.WidthLimit + 1;
  }
}

// Decodes into the output until the row is whole; false when the strip is damaged. The common
// code (a string of the table after a string) takes the loop's first branch; the others follow
// the table's rules one by one.
bool DecodeCodes(TLzwDecoder& D) {
  const Byte* const Data = D.Data;
  const Int64 FastBits = D.ReverseBits || D.DataBytes < 8 ? 0 : (D.DataBytes - 7) * 8;
  const Byte* const RowEnd = D.RowStart + D.RowLength;
  const Byte** const Start = D.Start.data();
  Word* const Length = D.Length.data();
  TCodeState S = LoadState(D);
  const auto ReadCode = [&]() {
    Integer Code;
    if (S.BitPos < FastBits) [[likely]] {
      UInt64 Bits;
      std::memcpy(&Bits, Data + (S.BitPos >> 3), 8);
      Code = static_cast<Integer>((__builtin_bswap64(Bits) << (S.BitPos & 7)) >> (64 - S.Width));
    } else {
      Code = ReadCodeSlowly(D, S.BitPos, S.Width);
      if (Code < 0) return Code;
    }
    S.BitPos += S.Width;
    return Code;
  };
  // The previous string followed by the first byte of the string written after it.
  const auto AddEntry = [&]() {
    if (S.Overflow) return false;
    if (S.PreviousLength <= 0) return true;  // damaged data may leave no previous string
    Start[S.Next] = S.PreviousOut;
    Length[S.Next] = static_cast<Word>(S.PreviousLength + 1);
    if (++S.Next >= S.WidthLimit) GrowWidth(S);
    return true;
  };
  const auto Put = [&](Integer Code) {
    const Integer StringLength = Length[Code];
    CopyString(S.Out, Start[Code], StringLength);
    S.PreviousOut = S.Out;
    S.PreviousLength = StringLength;
    S.Out += StringLength;
  };
  bool Whole = true;
  while (S.Out < RowEnd) {
    Integer Code = ReadCode();
    if (Code < 0) break;
    if (Code < S.Next && S.PreviousLength > 0 && static_cast<unsigned>(Code - ClearCode) > 1) [[likely]] {
      const Integer StringLength = Length[Code];
      CopyString(S.Out, Start[Code], StringLength);
      if (!AddEntry()) {
        Whole = false;
        break;
      }
      S.PreviousOut = S.Out;
      S.PreviousLength = StringLength;
      S.Out += StringLength;
      continue;
    }
    if (Code == ClearCode) {
      // A table filled to its last entry is legal until the clear that follows it: encoders
      // that send the clear one code late are common, and libtiff reads their strips.
      S.Overflow = false;
      S.Next = FirstFreeCode;
      S.Width = MinCodeWidth;
      S.WidthLimit = 511;
      S.PreviousLength = NoPrevious;
      D.ClearStart = S.Out;
      Code = ReadCode();
      if (Code < 0 || Code == EndCode) break;
      if (Code >= S.Next) {
        S.Overflow = true;
        Whole = false;
        break;
      }
      if (Code == ClearCode)
        S.PreviousLength = 0;
      else
        Put(Code);
    } else if (Code == EndCode) {
      if (S.PreviousLength == NoPrevious) S.PreviousLength = 0;
      break;
    } else if (S.PreviousLength == NoPrevious) {
      // A first code with no clear before it: the table's first entry is its byte twice.
      if (Code > S.Next) {
        S.PreviousLength = 0;
        break;
      }
      if (Code == S.Next || S.Overflow) {
        Whole = false;
        break;
      }
      *S.Out = static_cast<Byte>(Code);
      Start[S.Next] = &ConstantStrings().Doubled[2 * Code];
      Length[S.Next] = 2;
      if (++S.Next >= S.WidthLimit) GrowWidth(S);
      S.PreviousOut = S.Out++;
      S.PreviousLength = 1;
    } else if (Code < S.Next) {
      Put(Code);
      if (S.Overflow) {
        Whole = false;
        break;
      }
    } else if (Code == S.Next) {
      // The previous string and its own first byte.
      if (S.PreviousLength <= 0 || !AddEntry()) {
        Whole = false;
        break;
      }
      Byte* Previous = S.PreviousOut;
      CopyString(S.Out, Previous, S.PreviousLength);
      S.Out[S.PreviousLength] = *Previous;
      S.PreviousOut = S.Out;
      S.PreviousLength += 1;
      S.Out += S.PreviousLength;
    } else {
      break;
    }
  }
  StoreState(D, S);
  return Whole;
}

// The next row: the output's next RowLength bytes, or, when the data ended first, what it
// gave over the row handed out before.
const Byte* DecodeRow(TLzwDecoder& D) {
  // A full table fails at its next entry, not before: the clear code may still come.
  if (D.Failed) return nullptr;
  MakeRoom(D);
  if (!DecodeCodes(D)) {
    D.Failed = true;
    return nullptr;
  }
  const auto Decoded = static_cast<size_t>(D.Out - D.RowStart);
  if (Decoded >= static_cast<size_t>(D.RowLength)) {
    D.LastRow = D.RowStart;
    D.RowStart += D.RowLength;
    return D.LastRow;
  }
  if (D.CutRow.empty()) D.CutRow.assign(static_cast<size_t>(D.RowLength), 0);
  if (D.LastRow && D.LastRow != D.CutRow.data())
    std::memcpy(D.CutRow.data(), D.LastRow, static_cast<size_t>(D.RowLength));
  std::memcpy(D.CutRow.data(), D.RowStart, Decoded);
  D.RowStart = D.Out;
  D.LastRow = D.CutRow.data();
  return D.LastRow;
}

// ---- Encoder ----------------------------------------------------------------------------

constexpr Integer HashSize = 5003;
constexpr Integer HashShift = 4;  // 5003 doubled four times reaches 65536
constexpr Integer TableClearAt = 4094;
constexpr Integer BlockFlushAt = 254;

struct TLzwEncoder {
  TStream* Stream = nullptr;
  Integer Width = MinCodeWidth;
  Integer MaxCode = 511;
  Integer FreeCode = FirstFreeCode;
  bool ClearFlag = false;
  Integer Prefix = -1;  // -1 until the first byte arrives
  std::array<Integer, HashSize> Keys;
  std::array<Word, HashSize> Codes{};
  Cardinal Bits = 0;
  Integer BitCount = 0;
  std::array<Byte, 256> Block{};
  Integer BlockCount = 0;
};

void FlushBlock(TLzwEncoder& E) {
  if (E.BlockCount > 0 && E.Stream) E.Stream->Write(E.Block.data(), E.BlockCount);
  E.BlockCount = 0;
}

void PutByte(TLzwEncoder& E, Byte B) {
  E.Block[E.BlockCount++] = B;
  if (E.BlockCount >= BlockFlushAt) FlushBlock(E);
}

void Output(TLzwEncoder& E, Integer Code) {
  E.Bits = (E.Bits << E.Width) | static_cast<Cardinal>(Code);
  E.BitCount += E.Width;
  while (E.BitCount >= 8) {
    E.BitCount -= 8;
    PutByte(E, static_cast<Byte>(E.Bits >> E.BitCount));
  }
  // Grows one code before plain LZW would, matching the decoder's early switch.
  if (E.ClearFlag) {
    E.Width = MinCodeWidth;
    E.MaxCode = 511;
    E.ClearFlag = false;
  } else if (E.FreeCode >= E.MaxCode && E.Width < 12) {
    ++E.Width;
    E.MaxCode = (1 << E.Width) - 1;
  }
}

void ClearHash(TLzwEncoder& E) {
  E.Keys.fill(-1);
}

void Encode(TLzwEncoder& E, const Byte* Data, Integer Count) {
  Integer I = 0;
  if (E.Prefix < 0 && Count > 0) E.Prefix = Data[I++];
  for (; I < Count; ++I) {
    const Integer C = Data[I];
    const Integer Key = (C << 12) + E.Prefix;
    Integer Index = (C << HashShift) ^ E.Prefix;
    if (E.Keys[Index] == Key) {
      E.Prefix = E.Codes[Index];
      continue;
    }
    if (E.Keys[Index] >= 0) {
      const Integer Displacement = Index == 0 ? 1 : HashSize - Index;
      bool Found = false;
      do {
        Index -= Displacement;
        if (Index < 0) Index += HashSize;
        Found = E.Keys[Index] == Key;
      } while (!Found && E.Keys[Index] > 0);
      if (Found) {
        E.Prefix = E.Codes[Index];
        continue;
      }
    }
    Output(E, E.Prefix);
    E.Prefix = C;
    if (E.FreeCode < TableClearAt) {
      E.Codes[Index] = static_cast<Word>(E.FreeCode++);
      E.Keys[Index] = Key;
    } else {
      ClearHash(E);
      E.FreeCode = FirstFreeCode;
      E.ClearFlag = true;
      Output(E, ClearCode);
    }
  }
}

void Finish(TLzwEncoder& E) {
  if (E.Prefix >= 0) Output(E, E.Prefix);
  Output(E, EndCode);
  if (E.BitCount > 0) PutByte(E, static_cast<Byte>(E.Bits << (8 - E.BitCount)));
  FlushBlock(E);
}

}  // namespace

Byte* TiffLzwDecompress(const Byte* Data, Integer DataLength, Integer RowLength, void*& Context,
                        Integer FillOrder, bool* RowCut) {
  if (!Data) {
    delete static_cast<TLzwDecoder*>(Context);
    Context = nullptr;
    return nullptr;
  }
  if (!Context) {
    if (RowLength <= 0) return nullptr;
    Context = MakeDecoder(Data, DataLength, RowLength, FillOrder).release();
  }
  auto& Decoder = *static_cast<TLzwDecoder*>(Context);
  const Byte* Row = DecodeRow(Decoder);
  if (RowCut) *RowCut = Row == Decoder.CutRow.data();
  return const_cast<Byte*>(Row);
}

void TiffLzwCompress(const Byte* Data, Integer Count, TStream* Stream, void*& Context) {
  if (!Data) {
    if (auto* E = static_cast<TLzwEncoder*>(Context)) {
      Finish(*E);
      delete E;
    }
    Context = nullptr;
    return;
  }
  if (!Context) {
    auto E = std::make_unique<TLzwEncoder>();
    E->Stream = Stream;
    ClearHash(*E);
    Output(*E, ClearCode);
    Context = E.release();
  }
  Encode(*static_cast<TLzwEncoder*>(Context), Data, std::max(Count, 0));
}
