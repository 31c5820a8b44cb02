// TIFF-like containers of camera raw files: the main IFD chain, Kodak sub-IFDs, the EXIF IFD
// and the Nikon and Olympus maker notes. Every walk is bounded: the IFD chain stops at a repeat
// or after a fixed number of IFDs, and entry loops stop where the data ends.
#include <algorithm>
#include <cstring>

#include "imaging/formats/iecameraraw.h"
#include "imaging/formats/iecamerarawdecoder.h"

namespace {

// Also the size of the Seen array in RawParseTiff, so the loop limit there must not exceed it.
constexpr Integer MaxIfds = 64;
constexpr Cardinal MaxSubIfds = 16;

struct TTiffEntry {
  Integer Tag = 0;
  Integer Type = 0;
  Cardinal Count = 0;
  Cardinal Value = 0;
};

// The plain TIFF rule: a SHORT value of one or two items sits in the first word.
TTiffEntry ReadEntry(TCameraRawContext& Context) {
  TTiffEntry Entry;
  Entry.Tag = RawGet2(Context);
  Entry.Type = RawGet2(Context);
  Entry.Count = RawGet4(Context);
  // Read as four bytes, a big-endian SHORT of 5 would come out as 327680. The second word is still
  // consumed, so that every entry takes 12 bytes.
  if (Entry.Type == 3 && Entry.Count < 3) {
    Entry.Value = RawGet2(Context);
    RawGet2(Context);
  } else {
    Entry.Value = RawGet4(Context);
  }
  return Entry;
}

// Reads at the current position, so the caller seeks first. Name must have room for RawNameLength
// bytes; the forced final zero bounds the later string comparisons.
void ReadName(TCameraRawContext& Context, char* Name) {
  RawRead(Context, Name, RawNameLength);
  Name[RawNameLength - 1] = 0;
}

// A 32-bit offset above 2147483647 is held at that value instead of turning negative.
Integer ClampOffset(Int64 Value) {
  return static_cast<Integer>(std::clamp<Int64>(Value, 0, 0x7FFFFFFF));
}

float Ratio(float Numerator, float Denominator) {
  return Denominator != 0 ? Numerator / Denominator : 0;
}

// Expects the stream at the entry count and leaves it after the last entry read; callers seek
// again themselves. Fields are written straight to the context, so a later sub-IFD overrides an
// earlier one.
void RawParseKodakIfd(TCameraRawContext& Context, Int64 Base) {
  const Integer Entries = RawGet2(Context);
  for (Integer Index = 0; Index < Entries && !RawAtEnd(Context); ++Index) {
    const TTiffEntry Entry = ReadEntry(Context);
    switch (Entry.Tag) {
      case 256:
        Context.RawWidth = ClampOffset(Entry.Value);
        break;
      case 257:
        Context.RawHeight = ClampOffset(Entry.Value);
        break;
      case 259:
        Context.TiffCompression = ClampOffset(Entry.Value);
        break;
      case 262:
        Context.TiffPhotometric = ClampOffset(Entry.Value);
        break;
      case 273:
        // A single strip has its offset in the entry itself; otherwise the value points to a list,
        // whose first item is taken.
        if (Entry.Count == 1) {
          Context.DataOffset = ClampOffset(Entry.Value);
        } else {
          const Int64 Save = RawTell(Context);
          RawSeek(Context, Base + Entry.Value);
          Context.DataOffset = ClampOffset(RawGet4(Context));
          RawSeek(Context, Save);
        }
        break;
      case 291:
        Context.CurveOffset = ClampOffset(Entry.Value);
        Context.CurveLength = ClampOffset(Entry.Count);
        break;
    }
  }
}

void ReadMakerNoteWords(TCameraRawContext& Context, Int64 At, bool InOrder) {
  RawSeek(Context, At);
  // Declarators are evaluated left to right, so the four reads follow the file's order. Words 512,
  // 256, 256, 384 give red 2.0, and blue 1.5 when InOrder is false.
  const float A = RawGet2(Context), B = RawGet2(Context), C = RawGet2(Context), D = RawGet2(Context);
  Context.CameraRed = Ratio(A, B);
  Context.CameraBlue = InOrder ? Ratio(C, D) : Ratio(D, C);
}

// A Nikon note may carry its own byte order, so the file's order is saved here and put back at the
// end.
void RawParseMakerNote(TCameraRawContext& Context) {
  const Word SavedOrder = Context.ByteOrder;
  char Head[10];
  RawRead(Context, Head, sizeof Head);
  Int64 Base = 0;
  // Six bytes are compared, so the zero after the name must match too.
  if (std::memcmp(Head, "Nikon", 6) != 0) {
    // Olympus notes start their IFD at byte 8, other notes at once, offsets from the file.
    RawSkip(Context, std::memcmp(Head, "OLYMP", 6) == 0 ? -2 : -10);
  } else {
    Base = RawTell(Context);
    Context.ByteOrder = RawGet2(Context);
    RawGet2(Context);
    const Cardinal Offset = RawGet4(Context);
    // Order mark, version and offset took 8 bytes since Base, so skipping Offset - 8 lands on Base
    // + Offset.
    RawSkip(Context, static_cast<Int64>(Offset) - 8);
  }
  const Integer Entries = RawGet2(Context);
  for (Integer Index = 0; Index < Entries && !RawAtEnd(Context); ++Index) {
    const Integer Tag = RawGet2(Context);
    const Integer Type = RawGet2(Context);
    RawGet4(Context);
    Cardinal Value;
    if (Type == 3) {
      Value = RawGet2(Context);
      RawGet2(Context);
    } else {
      Value = RawGet4(Context);
    }
    const Int64 Save = RawTell(Context);
    // Meaningful only for tags whose value is an offset; tags 4119 and 4120 use Value itself.
    const Int64 At = Base + Value;
    switch (Tag) {
      case 12: {
        RawSeek(Context, At);
        const float A = RawGet4(Context), B = RawGet4(Context), C = RawGet4(Context), D = RawGet4(Context);
        Context.CameraRed = Ratio(A, B);
        Context.CameraBlue = Ratio(C, D);
        break;
      }
      case 140:
        Context.CurveOffset = ClampOffset(At + 2112);
        break;
      case 150:
        Context.CurveOffset = ClampOffset(At + 2);
        break;
      case 151:
        // The match is exact, including the trailing space. The two words are in 256ths: 512 means
        // a gain of 2.0.
        if (std::strcmp(Context.Model, "NIKON D100 ") == 0) {
          RawSeek(Context, At + 72);
          Context.CameraRed = RawGet2(Context) / 256.0f;
          Context.CameraBlue = RawGet2(Context) / 256.0f;
        } else if (std::strcmp(Context.Model, "NIKON D2H") == 0) {
          ReadMakerNoteWords(Context, At + 10, false);
        } else if (std::strcmp(Context.Model, "NIKON D70") == 0) {
          ReadMakerNoteWords(Context, At + 20, true);
        }
        break;
      case 4119:
        Context.CameraRed = Value / 256.0f;
        break;
      case 4120:
        Context.CameraBlue = Value / 256.0f;
        break;
    }
    // The cases above may have moved the stream; the next entry starts here.
    RawSeek(Context, Save);
  }
  Context.ByteOrder = SavedOrder;
}

void RawParseExif(TCameraRawContext& Context, Int64 Base) {
  const Integer Entries = RawGet2(Context);
  for (Integer Index = 0; Index < Entries && !RawAtEnd(Context); ++Index) {
    const Integer Tag = RawGet2(Context);
    RawGet2(Context);
    RawGet4(Context);
    const Cardinal Value = RawGet4(Context);
    if (Tag != 37500) continue;
    // Make has to be known by now, so its tag must come before the EXIF tag in the main IFD.
    if (std::strncmp(Context.Make, "NIKON", 5) != 0 && std::strncmp(Context.Make, "OLYMPUS", 7) != 0)
      continue;
    const Int64 Save = RawTell(Context);
    RawSeek(Context, Base + Value);
    RawParseMakerNote(Context);
    RawSeek(Context, Save);
  }
}

// One state serves the whole IFD chain, so a value from a later IFD replaces that of an earlier
// one.
struct TTiffState {
  Int64 Base = 0;
  Integer Width = 0;
  Integer Height = 0;
  Cardinal StripTag = 0;    // tag 273's own value
  Cardinal FirstStrip = 0;  // the first offset of tag 273's list
};

void ParseSubIfds(TCameraRawContext& Context, const TTiffState& State, const TTiffEntry& Entry) {
  Cardinal Count = Entry.Count;
  if (Count > 2 && std::strcmp(Context.Make, "Kodak") == 0) Count = 2;
  // With a single sub-IFD the value is its own offset, and the caller has already moved the stream
  // there. With more, the value points to a list of 4-byte offsets.
  if (Count < 2) {
    RawParseKodakIfd(Context, State.Base);
    return;
  }
  for (Cardinal Index = 0; Index < std::min(Count, MaxSubIfds) && !RawAtEnd(Context); ++Index) {
    RawSeek(Context, State.Base + Entry.Value + 4 * static_cast<Int64>(Index));
    RawSeek(Context, State.Base + RawGet4(Context));
    RawParseKodakIfd(Context, State.Base);
  }
}

// Called with the stream at Base + Entry.Value. Cases with a value stored elsewhere read on from
// there; the others use Entry.Value and ignore the position.
void ActOnEntry(TCameraRawContext& Context, TTiffState& State, const TTiffEntry& Entry) {
  static constexpr Integer FlipCodes[8] = {0, 1, 3, 2, 4, 6, 7, 5};
  switch (Entry.Tag) {
    case 17:
      Context.CameraRed = Entry.Value / 256.0f;
      break;
    case 18:
      Context.CameraBlue = Entry.Value / 256.0f;
      break;
    case 256:
      State.Width = ClampOffset(Entry.Value);
      break;
    case 257:
      State.Height = ClampOffset(Entry.Value);
      break;
    case 271:
      ReadName(Context, Context.Make);
      break;
    case 272:
      ReadName(Context, Context.Model);
      break;
    case 273:
      State.StripTag = Entry.Value;
      // For a list this is its first offset; for a single strip it is just the strip's first four
      // bytes. RawParseTiff picks between the two by make.
      State.FirstStrip = RawGet4(Context);
      break;
    case 274:
      // The mask keeps the index in the table for any value: 1 gives 0, 6 gives 6, and 0 wraps to
      // the last item, 5.
      Context.Flip = FlipCodes[(Entry.Value - 1) & 7];
      break;
    case 291:
      Context.CurveOffset = ClampOffset(Entry.Value);
      Context.CurveLength = ClampOffset(Entry.Count);
      break;
    case 305: {
      char Software[RawNameLength];
      ReadName(Context, Software);
      // A converter's output is no longer the camera's raw data.
      if (std::strncmp(Software, "Adobe", 5) == 0) Context.Make[0] = 0;
      break;
    }
    case 324:
      std::strcpy(Context.Make, "Leaf");
      // Takes the size read so far, so the width and height tags must precede this one.
      Context.RawWidth = State.Width;
      Context.RawHeight = State.Height;
      Context.DataOffset = ClampOffset(Entry.Count < 2 ? Entry.Value : RawGet4(Context));
      break;
    case 330:
      ParseSubIfds(Context, State, Entry);
      break;
    case 33405:
      ReadName(Context, Context.Model2);
      break;
    case 34665:
      RawParseExif(Context, State.Base);
      break;
  }
}

}  // namespace

void RawParseTiff(TCameraRawContext& Context, Integer Base) {
  TTiffState State;
  State.Base = Base;
  RawSeek(Context, Base);
  // The mark is two equal letters, so it reads the same in whichever byte order was set before.
  Context.ByteOrder = RawGet2(Context);
  RawGet2(Context);
  Int64 Seen[MaxIfds];
  Integer IfdCount = 0;
  while (IfdCount < MaxIfds) {
    // The offset of the next IFD follows the last entry, so the stream must stand exactly there
    // when the loop comes round. An offset of 0 ends the chain.
    const Int64 Ifd = State.Base + RawGet4(Context);
    if (Ifd == State.Base || Ifd >= Context.InputSize) break;
    if (std::find(Seen, Seen + IfdCount, Ifd) != Seen + IfdCount) break;
    Seen[IfdCount++] = Ifd;
    RawSeek(Context, Ifd);
    const Integer Entries = RawGet2(Context);
    for (Integer Index = 0; Index < Entries && !RawAtEnd(Context); ++Index) {
      const TTiffEntry Entry = ReadEntry(Context);
      const Int64 Save = RawTell(Context);
      // For a value held in the entry itself this position is meaningless but harmless, as the
      // saved one is restored below.
      RawSeek(Context, State.Base + Entry.Value);
      ActOnEntry(Context, State, Entry);
      RawSeek(Context, Save);
    }
  }
  if (std::strncmp(Context.Make, "OLYMPUS", 7) == 0) {
    // Cuts a longer make down to the bare name. An odd height is rounded up, so 1927 becomes 1928.
    Context.Make[7] = 0;
    Context.RawWidth = State.Width;
    Context.RawHeight = State.Height + (State.Height & 1);
    Context.DataOffset = ClampOffset(State.FirstStrip);
  }
  if (std::strcmp(Context.Make, "Canon") == 0 && std::strcmp(Context.Model, "EOS D2000C") != 0)
    Context.DataOffset = ClampOffset(State.StripTag);
  // Make is also empty here when the software tag cleared it.
  if (Context.Make[0] == 0 && State.Width == 680 && State.Height == 680) {
    std::strcpy(Context.Make, "Imacon");
    std::strcpy(Context.Model, "Ixpress");
  }
}
