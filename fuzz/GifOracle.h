#pragma once
// giflib as the GIF decoders' oracle, linked into the harnesses only: the colour indices of each
// frame it decodes whole, in file order, up to the first frame or block it cannot read. Frames
// after a graphic control block of another shape than 4 data bytes and a terminator, or a plain
// text block whose header is not 12 bytes, are left out: our readers read those as fixed bytes,
// as the format lays them out, where giflib walks their sub-blocks, so the two would no longer
// meet at the same frame.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/system/Types.h"

namespace fuzz {

struct TGifFrame {
  Integer Left = 0, Top = 0, Width = 0, Height = 0;
  // Row by row, top down (interlaced frames already in their places).
  std::vector<Byte> Indices;
  // The code stream holds no code a strict decoder refuses (see GifCodesClean).
  bool Clean = false;
};

// Frames compared at most, and their size.
constexpr Integer MaxOracleFrames = 4;
constexpr Int64 MaxOracleFramePixels = 1 << 20;

struct TGifMemory {
  const Byte* Data;
  size_t Size;
  size_t At = 0;
};

inline int ReadGifMemory(GifFileType* File, GifByteType* Out, int Count) {
  auto* M = static_cast<TGifMemory*>(File->UserData);
  const size_t N = std::min(static_cast<size_t>(std::max(Count, 0)), M->Size - M->At);
  std::memcpy(Out, M->Data + M->At, N);
  M->At += N;
  return static_cast<int>(N);
}

// Whether the LZW codes of one frame (sub-blocks joined) decode to its Pixels indices without a
// code beyond the next free one, a string code right after a clear, or running out of data: the
// codes every GIF decoder reads alike.
inline bool GifCodesClean(const std::vector<Byte>& Data, Integer MinCodeSize, Int64 Pixels) {
  if (MinCodeSize < 2 || MinCodeSize > 8) return false;
  const Integer Clear = 1 << MinCodeSize, End = Clear + 1;
  std::vector<Int64> Length(4096, 1);
  Integer Width = MinCodeSize + 1, Next = Clear + 2, Previous = -1;
  Int64 Produced = 0;
  size_t Bit = 0;
  while (Produced < Pixels) {
    if (Bit + Width > Data.size() * 8) return false;
    Integer Code = 0;
    for (Integer I = 0; I < Width; ++I, ++Bit)
      if (Data[Bit / 8] & (1 << (Bit % 8))) Code |= 1 << I;
    if (Code == Clear) {
      Width = MinCodeSize + 1;
      Next = Clear + 2;
      Previous = -1;
      continue;
    }
    if (Code == End) return false;
    if (Previous < 0) {
      if (Code > Clear) return false;
      Produced += 1;
      Previous = Code;
      continue;
    }
    if (Code > Next || (Code == Next && Next >= 4096)) return false;
    const Int64 Got = Code == Next ? Length[Previous] + 1 : Length[Code];
    if (Next < 4096) {
      Length[Next] = Length[Previous] + 1;
      if (++Next == (1 << Width) && Width < 12) ++Width;
    }
    Produced += Got;
    Previous = Code;
  }
  return true;
}

// The frames giflib decodes whole.
inline std::vector<TGifFrame> GifOracleFrames(const Byte* Data, size_t Size) {
  std::vector<TGifFrame> Frames;
  TGifMemory Memory{Data, Size};
  int Error = 0;
  GifFileType* File = DGifOpen(&Memory, ReadGifMemory, &Error);
  if (!File) return Frames;
  // The same file again, for the raw codes of each frame.
  TGifMemory RawMemory{Data, Size};
  GifFileType* Raw = DGifOpen(&RawMemory, ReadGifMemory, &Error);
  GifRecordType Record = UNDEFINED_RECORD_TYPE;
  bool Going = Raw != nullptr;
  while (Going && static_cast<Integer>(Frames.size()) < MaxOracleFrames &&
         DGifGetRecordType(File, &Record) == GIF_OK && DGifGetRecordType(Raw, &Record) == GIF_OK &&
         Record != TERMINATE_RECORD_TYPE) {
    if (Record == EXTENSION_RECORD_TYPE) {
      for (GifFileType* F : {File, Raw}) {
        int Code = 0;
        GifByteType* Block = nullptr;
        if (DGifGetExtension(F, &Code, &Block) != GIF_OK) {
          Going = false;
          break;
        }
        const bool FixedHeader = (Code != GRAPHICS_EXT_FUNC_CODE || (Block && Block[0] == 4)) &&
                                 (Code != PLAINTEXT_EXT_FUNC_CODE || (Block && Block[0] == 12));
        Integer Blocks = 0;
        while (Block) {
          ++Blocks;
          if (DGifGetExtensionNext(F, &Block) != GIF_OK) Going = false;
          if (!Going) break;
        }
        if (!FixedHeader || (Code == GRAPHICS_EXT_FUNC_CODE && Blocks != 1)) Going = false;
      }
    } else if (Record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(File) != GIF_OK || DGifGetImageDesc(Raw) != GIF_OK) break;
      TGifFrame Frame;
      const GifImageDesc& D = File->Image;
      Frame.Left = D.Left;
      Frame.Top = D.Top;
      Frame.Width = D.Width;
      Frame.Height = D.Height;
      const Int64 Pixels = static_cast<Int64>(D.Width) * D.Height;
      if (Pixels <= 0 || Pixels > MaxOracleFramePixels) break;
      Frame.Indices.assign(static_cast<size_t>(Pixels), 0);
      bool Whole = true;
      static constexpr Integer Starts[4] = {0, 4, 2, 1}, Steps[4] = {8, 8, 4, 2};
      for (Integer Pass = 0; Pass < (D.Interlace ? 4 : 1) && Whole; ++Pass)
        for (Integer Y = D.Interlace ? Starts[Pass] : 0; Y < D.Height && Whole;
             Y += D.Interlace ? Steps[Pass] : 1)
          Whole =
              DGifGetLine(File, Frame.Indices.data() + static_cast<size_t>(Y) * D.Width, D.Width) == GIF_OK;
      if (!Whole) break;
      int CodeSize = 0;
      GifByteType* Block = nullptr;
      std::vector<Byte> Codes;
      if (DGifGetCode(Raw, &CodeSize, &Block) != GIF_OK) break;
      while (Block) {
        Codes.insert(Codes.end(), Block + 1, Block + 1 + Block[0]);
        if (DGifGetCodeNext(Raw, &Block) != GIF_OK) Going = false;
        if (!Going) break;
      }
      Frame.Clean = GifCodesClean(Codes, CodeSize, Pixels);
      Frames.push_back(std::move(Frame));
    } else {
      break;
    }
  }
  DGifCloseFile(File, &Error);
  if (Raw) DGifCloseFile(Raw, &Error);
  return Frames;
}

}  // namespace fuzz
