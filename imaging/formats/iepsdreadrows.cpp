// Channel rows of PSD files, raw or PackBits-packed.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/iepsdcursor.h"

// Decodes until either the input or the output runs out. A control byte of 0 to 127 copies that
// many plus one literal bytes; a negative one repeats the next byte, so -3 gives 1 + 3 = 4 copies.
// Output not reached keeps its old contents.
void PsdUnpackRow(const Byte* In, Integer InCount, Byte* Out, Integer OutCount) {
  Integer I = 0, O = 0;
  while (I < InCount && O < OutCount) {
    const auto Control = static_cast<ShortInt>(In[I++]);
    if (Control >= 0) {
      const Integer Count = std::min({Control + 1, InCount - I, OutCount - O});
      std::memcpy(Out + O, In + I, Count);
      // Advances by the full literal length even when the copy was clipped, so a literal cut short
      // by the input ends the loop.
      I += Control + 1;
      O += Count;
    } else if (Control != -128) {  // -128 is a no-op
      if (I >= InCount) break;
      const Integer Count = std::min(1 - Control, OutCount - O);
      std::memset(Out + O, In[I++], Count);
      O += Count;
    }
  }
}

void PsdReadChannel(TPsdCursor& Cursor, const Word* Counts, Integer Rows, const TPsdChannelSlot& Slot,
                    Integer Depth, Integer Width, TIEBitmap* Bitmap,
                    const std::function<bool(Integer Row)>& RowDone) {
  const Integer RowBytes = PsdRowBytes(Width, Depth);
  // An unwanted channel must still be consumed, or the next one would be read from the wrong
  // position.
  if (Slot.Kind == TPsdChannelSlot::None) {
    Int64 Total = 0;
    for (Integer Y = 0; Y < Rows; ++Y) Total += Counts ? Counts[Y] : RowBytes;
    Cursor.Skip(Total);
    return;
  }
  std::vector<Byte> Row(RowBytes), Packed;
  for (Integer Y = 0; Y < Rows; ++Y) {
    if (Counts) {
      Packed.resize(Counts[Y]);
      Cursor.Read(Packed.data(), Counts[Y]);
      // Clears the previous row, which would show through where the packed data unpacks short.
      std::fill(Row.begin(), Row.end(), Byte{0});
      PsdUnpackRow(Packed.data(), Counts[Y], Row.data(), RowBytes);
    } else {
      Cursor.Read(Row.data(), RowBytes);
    }
    PsdStoreRow(Slot, Depth, Row.data(), Bitmap, Y);
    if (RowDone && !RowDone(Y)) return;
  }
}
