/*
 * Holds a TIFF as pages, where a page is a list of tag entries owning their data, and reads and
 * writes such lists. ReadStream takes the byte order from the header and follows the page chain
 * through ReadIFD, which reads the entries, descends into nested directories and replaces offsets
 * of image data by the data itself. Writing goes the other way: WriteIFD leaves room for the
 * directory, WriteTagData puts an entry's data behind it, and the 12-byte record is filled in once
 * the new offset is known. Values stay in the byte order of FBigEndian while in memory, so that
 * flag must not change while pages are held.
 */
#include "imaging/core/ietiffhandler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "imaging/core/iestreams.h"
#include "imaging/core/ietiffbytes.h"

namespace {

// Tag (2 bytes), type (2), count (4), then the value itself or its offset (4).
constexpr Integer EntrySize = 12;
// EXIF inside a page, an interoperability directory inside that: deeper nesting is not TIFF.
constexpr Integer MaxSubIFDDepth = 4;

// Above 4, the entry's last four bytes are an offset and the value lives in Data. ReadEntry,
// GetValuePtr and WriteTagData all decide by this same limit.
Int64 ValueBytes(const TIETIFFTagEntry& Entry) {
  return IETIFFValueBytes(Entry.Type, Entry.Count);
}

// A nested directory is held by unique_ptr, so an entry has no plain copy; the nested lists are
// cloned recursively and the copy shares nothing with its source. A new member of the entry must
// be added here too.
TIETIFFTagEntry CloneEntry(const TIETIFFTagEntry& Source) {
  TIETIFFTagEntry Copy;
  Copy.Tag = Source.Tag;
  Copy.Type = Source.Type;
  Copy.Count = Source.Count;
  Copy.Value = Source.Value;
  Copy.Data = Source.Data;
  Copy.Pieces = Source.Pieces;
  Copy.HasPieces = Source.HasPieces;
  if (Source.SubIFD) {
    Copy.SubIFD = std::make_unique<TIETIFFTagList>();
    for (const auto& Nested : *Source.SubIFD) Copy.SubIFD->push_back(CloneEntry(Nested));
  }
  return Copy;
}

// Up to Count bytes at Offset, as many as the stream holds there.
std::vector<Byte> ReadBlock(TStream* Stream, Int64 StreamSize, Int64 Offset, Int64 Count) {
  if (Offset < 0 || Offset >= StreamSize || Count <= 0) return {};
  // Limited to what the stream holds before allocating: a declared length of 4 GB in a 10 KB file
  // takes 10 KB at most.
  std::vector<Byte> Block(static_cast<std::size_t>(std::min(Count, StreamSize - Offset)));
  Stream->Seek(Offset, soBeginning);
  // Shrinks the block when the read delivers less than asked.
  Block.resize(static_cast<std::size_t>(Stream->Read(Block.data(), static_cast<Integer>(Block.size()))));
  return Block;
}

}  // namespace

// Bytes must already be in the byte order of the file they are meant for, and Count must agree
// with their number: readers choose between Value and Data by type and count, not by where the
// bytes are. Three SHORTs make 6 bytes and go to Data.
TIETIFFTagEntry IEMakeTIFFEntry(Word Tag, Word Type, Cardinal Count, std::vector<Byte> Bytes) {
  TIETIFFTagEntry Entry;
  Entry.Tag = Tag;
  Entry.Type = Type;
  Entry.Count = Count;
  if (Bytes.size() <= 4)
    std::copy(Bytes.begin(), Bytes.end(), Entry.Value.begin());
  else
    Entry.Data = std::move(Bytes);
  return Entry;
}

// At position 101 a zero byte is written and 102 returned; an even position is returned untouched.
// The stream ends up at the returned position.
Int64 IEAlignStreamToWord(TStream* Stream) {
  Int64 Position = Stream->GetPosition();
  if (Position % 2 != 0) {
    const Byte Zero = 0;
    Stream->WriteBuffer(&Zero, 1);
    ++Position;
  }
  return Position;
}

// What one read works within: the stream, its size, the bytes it may still allocate (blocks
// that several entries point at are held once per entry, so a small file could otherwise ask
// for its own size many times over) and the directories already read.
struct TIETIFFHandler::TReadState {
  TStream* Stream;
  Int64 Size;
  Int64 Budget;
  std::set<Int64> Directories;

  // Charges the bytes really read, not those asked for. Once the budget is used up, blocks come
  // back empty and reading goes on without them.
  std::vector<Byte> Take(Int64 Offset, Int64 Count) {
    std::vector<Byte> Block = ReadBlock(Stream, Size, Offset, std::min(Count, Budget));
    Budget -= static_cast<Int64>(Block.size());
    return Block;
  }
};

// The result is dropped: a missing file or an unreadable header shows only in the handler having
// no pages.
TIETIFFHandler::TIETIFFHandler(std::string_view FileName) {
  ReadFile(FileName);
}

TIETIFFHandler::TIETIFFHandler(TStream* Stream) {
  ReadStream(Stream);
}

// A missing file returns before ReadStream, so pages already held stay. The stream may close on
// return because the entries own their bytes.
bool TIETIFFHandler::ReadFile(std::string_view FileName) {
  if (!IEFileExists(FileName)) return false;
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  return ReadStream(&Stream);
}

// Returns the first directory's offset, or -1 when the stream does not start with "II" or "MM" or
// is shorter than 8 bytes. FBigEndian has to be set before the version and the offset are decoded,
// since XWord and XDWord depend on it.
Int64 TIETIFFHandler::ReadHeader(TStream* Stream) {
  Byte Header[8];
  Stream->Seek(0, soBeginning);
  if (Stream->Read(Header, 8) != 8) return -1;
  if (Header[0] != Header[1] || (Header[0] != 'I' && Header[0] != 'M')) return -1;
  FBigEndian = Header[0] == 'M';
  FVersion = XWord(Header + 2);
  return XDWord(Header + 4);
}

bool TIETIFFHandler::ReadStream(TStream* Stream) {
  FreeData();
  FBigEndian = false;
  FVersion = 42;
  const Int64 FirstPage = ReadHeader(Stream);
  if (FirstPage < 0) return false;
  const Int64 Size = Stream->GetSize();
  // Twice the file size plus 64 KB: a file of 1000000 bytes may fill 2065536 bytes of blocks.
  TReadState State{Stream, Size, 2 * Size + 65536, {}};
  // The file decides how long the page chain is: it is walked in a loop, not by recursion.
  for (Int64 Offset = FirstPage, Index = 0; Offset != 0; ++Index)
    Offset = ReadIFD(State, Offset, static_cast<Integer>(Index), nullptr, 0);
  // True means that the header was read; a first offset of 0 or past the end still gives true,
  // with no pages.
  return true;
}

// Without List it opens a new page at Index; with List it fills that nested directory. Returns the
// offset of the next page, 0 to end the chain.
Int64 TIETIFFHandler::ReadIFD(TReadState& State, Int64 Offset, Integer Index, TIETIFFTagList* List,
                              Integer Depth) {
  // The insert fails for an offset read before, which ends chains that loop back (A to B to A) as
  // well as nested directories that point at a parent.
  if (Offset < 0 || Offset + 2 > State.Size || !State.Directories.insert(Offset).second) return 0;
  // Done after the offset check, so a rejected offset leaves no empty page behind. The pointer
  // stays good through the nested reads, because those bring their own list and do not touch
  // FPages.
  if (!List) List = &*FPages.insert(FPages.begin() + Index, TIETIFFTagList());
  Byte CountBytes[2];
  State.Stream->Seek(Offset, soBeginning);
  State.Stream->ReadBuffer(CountBytes, 2);
  const Integer Count = XWord(CountBytes);
  // Worked out from the declared count, so the next page is found even when the loop below stops
  // early. A directory at 8 with 10 entries has this field at 8 + 2 + 120 = 130.
  const Int64 NextField = Offset + 2 + static_cast<Int64>(EntrySize) * Count;
  Int64 EntryAt = Offset + 2;
  for (Integer I = 0; I < Count && EntryAt + EntrySize <= State.Size; ++I, EntryAt += EntrySize) {
    Byte Raw[EntrySize];
    // Needed on each turn, since ReadEntry moves the stream to the entry's data.
    State.Stream->Seek(EntryAt, soBeginning);
    State.Stream->ReadBuffer(Raw, EntrySize);
    TIETIFFTagEntry Entry;
    Entry.Tag = XWord(Raw);
    Entry.Type = XWord(Raw + 2);
    Entry.Count = XDWord(Raw + 4);
    std::memcpy(Entry.Value.data(), Raw + 8, 4);
    // An impossible size ends this directory; the entries before it are kept.
    if (!ReadEntry(State, Entry, Depth)) break;
    List->push_back(std::move(Entry));
  }
  // Waits for the whole list, because offsets and their lengths are separate tags and both must be
  // there.
  ReadPieces(State, *List);
  // An old-style JPEG page keeps only its interchange stream.
  if (GetIntegerByCode(*List, ieTagCompression, 0) == 6 && FindTagInList(*List, ieTagStripOffsets) >= 0 &&
      FindTagInList(*List, ieTagJPEGInterchangeFormat) >= 0)
    for (Integer Tag : {273, 519, 520, 521}) DeleteTagFromList(*List, FindTagInList(*List, Tag));
  SortList(*List);

  // Only pages are chained; whatever follows a nested directory is not looked at.
  if (Depth > 0 || NextField + 4 > State.Size) return 0;
  Byte Next[4];
  State.Stream->Seek(NextField, soBeginning);
  State.Stream->ReadBuffer(Next, 4);
  const Int64 NextPage = XDWord(Next);
  return NextPage != Offset && NextPage < State.Size ? NextPage : 0;
}

// Fetches the entry's data and any nested directory. False means a value that claims at least the
// size of the whole file.
bool TIETIFFHandler::ReadEntry(TReadState& State, TIETIFFTagEntry& Entry, Integer Depth) {
  const Int64 Bytes = ValueBytes(Entry);
  if (Bytes > 4) {
    if (Bytes >= State.Size) return false;
    // Data may come back shorter than declared; GetValuePtr then gives null for the values that
    // are missing.
    Entry.Data = State.Take(XDWord(Entry.Value.data()), Bytes);
  }
  const Byte* First = GetValuePtr(Entry, 0);
  // The offset of a nested directory is a 4-byte value. With another type, a missing value or too
  // much depth the entry stays an ordinary one.
  if (IsSubIFDTag(Entry.Tag) && Depth < MaxSubIFDDepth && First && IETIFFTypeSize(Entry.Type) == 4) {
    Entry.SubIFD = std::make_unique<TIETIFFTagList>();
    ReadIFD(State, XDWord(First), 0, Entry.SubIFD.get(), Depth + 1);
  }
  return true;
}

// Turns an entry of offsets into the blocks they point at, so the data can later be written
// elsewhere. Offsets 100 and 600 with lengths 500 and 200 give two pieces of 500 and 200 bytes.
void TIETIFFHandler::ReadPieces(TReadState& State, TIETIFFTagList& List) {
  for (std::size_t Index = 0; Index < List.size(); ++Index) {
    auto& Entry = List[Index];
    Integer OffsetTag, LengthTag;
    GetOffsetLengthTags(Entry.Tag, OffsetTag, LengthTag);
    if (OffsetTag < 0) continue;
    const Integer LengthIndex = FindTagInList(List, LengthTag);
    // Count comes from the file and can be huge; the loop also ends with the budget or at the
    // first offset that is not there.
    for (Cardinal Piece = 0; Piece < Entry.Count && State.Budget > 0; ++Piece) {
      if (!GetValuePtr(Entry, static_cast<Integer>(Piece))) break;
      // Read by its type: an offsets entry of bytes holds one byte per offset.
      const Int64 Position =
          static_cast<Cardinal>(GetValue(List, static_cast<Integer>(Index), static_cast<Integer>(Piece)));
      // GetValue returns a signed Integer; the cast to Cardinal keeps numbers from 2 GB up
      // positive. Without a length tag the pieces are empty.
      const Int64 Length =
          LengthIndex < 0 ? 0
                          : static_cast<Cardinal>(GetValue(List, LengthIndex, static_cast<Integer>(Piece)));
      Entry.Pieces.push_back(State.Take(Position, Length));
    }
    // Count now tells the pieces held, which may be fewer than declared. The type becomes LONG
    // because WriteTagData writes fresh 4-byte offsets.
    Entry.Count = static_cast<Cardinal>(Entry.Pieces.size());
    Entry.Data.clear();
    Entry.Type = ietLONG;
    Entry.HasPieces = true;
  }
}

// Commit is reached only when WriteStream returns normally; an exception skips it.
void TIETIFFHandler::WriteFile(std::string_view FileName, Integer PageIndex) {
  TReplacingFileStream Stream(FileName);
  WriteStream(&Stream, PageIndex);
  Stream.Commit();
}

// Writes the page at PageIndex, or all pages when the index is out of range, such as -1. Offsets
// are positions in the stream, not distances from where the TIFF starts.
void TIETIFFHandler::WriteStream(TStream* Stream, Integer PageIndex) {
  const Int64 Start = Stream->GetPosition();
  Byte Header[8] = {Byte(FBigEndian ? 'M' : 'I'), Byte(FBigEndian ? 'M' : 'I')};
  IEPutWord(Header + 2, FVersion, FBigEndian);
  IEPutDWord(Header + 4, static_cast<Cardinal>(Start + 8), FBigEndian);
  Stream->WriteBuffer(Header, 8);
  std::vector<TIETIFFTagList*> Pages;
  if (PageIndex >= 0 && PageIndex < GetPageCount())
    Pages.push_back(&FPages[PageIndex]);
  else
    for (auto& Page : FPages) Pages.push_back(&Page);
  Int64 DataPosition = Start + 8;
  for (std::size_t I = 0; I < Pages.size(); ++I) {
    SortList(*Pages[I]);
    // Leaves the stream at the page's next-directory field and DataPosition at the end of its
    // data.
    WriteIFD(Stream, *Pages[I], DataPosition);
    if (I + 1 == Pages.size()) break;
    // Directories start on a word boundary.
    const Int64 NextField = Stream->GetPosition();
    // Where the next page starts is known only now that this page's data is written. If it ends at
    // 501, a zero is added, 502 goes into the field left open, and the stream returns to 502 for
    // the next directory.
    Stream->Seek(DataPosition, soBeginning);
    DataPosition = IEAlignStreamToWord(Stream);
    Byte Next[4];
    IEPutDWord(Next, static_cast<Cardinal>(DataPosition), FBigEndian);
    Stream->Seek(NextField, soBeginning);
    Stream->WriteBuffer(Next, 4);
    Stream->Seek(DataPosition, soBeginning);
  }
  const Byte Zero[4] = {};
  Stream->WriteBuffer(Zero, 4);
  // A page with all values inside its entries ends after the closing zero, others at the end of
  // their data; the later of the two keeps following writes from overwriting either.
  Stream->Seek(std::max(DataPosition, Stream->GetPosition()), soBeginning);
}

// Writes one page without a file header and with no successor. The caller has to store the
// returned offset in the header or in the previous page's next field to link it. An invalid index
// throws.
Int64 TIETIFFHandler::WritePage(TStream* Stream, Integer PageIndex) {
  const Int64 Directory = IEAlignStreamToWord(Stream);
  auto& Page = FPages.at(PageIndex);
  SortList(Page);
  Int64 DataPosition = Directory;
  WriteIFD(Stream, Page, DataPosition);
  const Byte Zero[4] = {};
  Stream->WriteBuffer(Zero, 4);
  Stream->Seek(std::max(DataPosition, Stream->GetPosition()), soBeginning);
  return Directory;
}

// Value is copied as it is, so it must already be in the file's byte order.
void TIETIFFHandler::PutEntry(Byte* Out, Word Tag, Word Type, Cardinal Count, const Byte* Value) const {
  IEPutWord(Out, Tag, FBigEndian);
  IEPutWord(Out + 2, Type, FBigEndian);
  IEPutDWord(Out + 4, Count, FBigEndian);
  std::memcpy(Out + 8, Value, 4);
}

// Writes a directory at the stream's position, leaving the stream behind the last entry, where the
// caller must write the 4-byte next offset. DataPosition returns the end of the data.
void TIETIFFHandler::WriteIFD(TStream* Stream, TIETIFFTagList& List, Int64& DataPosition) {
  const Int64 Start = Stream->GetPosition();
  // An EXIF thumbnail page gets strips that point at its JPEG stream's first scan.
  const Integer Jpeg = FindTagInList(List, ieTagJPEGInterchangeFormat);
  const bool AddStrip = Jpeg >= 0 && FindTagInList(List, ieTagStripOffsets) < 0;
  const auto Count = static_cast<Integer>(List.size()) + (AddStrip ? 1 : 0);
  Byte CountBytes[2];
  IEPutWord(CountBytes, static_cast<Word>(Count), FBigEndian);
  Stream->WriteBuffer(CountBytes, 2);
  // Data starts behind the table and the next field: with 10 entries at position 8, at 8 + 2 + 120
  // + 4 = 134.
  DataPosition = Start + 2 + EntrySize * Count + 4;
  Int64 ScanOffset = -1;
  for (std::size_t I = 0; I < List.size(); ++I) {
    Stream->Seek(DataPosition, soBeginning);
    // The data goes out first, since the record needs its offset; the stream then goes back to the
    // entry's slot. After the last turn it stands right behind the table.
    const auto Written = WriteTagData(Stream, List[I], DataPosition);
    if (static_cast<Integer>(I) == Jpeg && !List[I].Pieces.empty()) {
      const auto& Data = List[I].Pieces[0];
      const auto Length = std::min<std::size_t>(
          static_cast<Cardinal>(GetIntegerByCode(List, ieTagJPEGInterchangeFormatLength, 0)), Data.size());
      // FF DA is JPEG's start-of-scan marker. For a stream written at 200 with the marker 600
      // bytes in, the strip offset is 800; without a marker it is the start of the stream.
      std::size_t Scan = 0;
      while (Scan + 1 < Length && !(Data[Scan] == 0xFF && Data[Scan + 1] == 0xDA)) ++Scan;
      ScanOffset = XDWord(Written.data() + 8) + (Scan + 1 < Length ? Scan : 0);
    }
    Stream->Seek(Start + 2 + EntrySize * static_cast<Int64>(I), soBeginning);
    Stream->WriteBuffer(Written.data(), EntrySize);
  }
  // Fills the extra slot already included in Count. The offset is 0 when the JPEG tag held no
  // data.
  if (AddStrip) {
    Byte Value[4], Entry[EntrySize];
    IEPutDWord(Value, static_cast<Cardinal>(std::max<Int64>(ScanOffset, 0)), FBigEndian);
    PutEntry(Entry, ieTagStripOffsets, ietLONG, 1, Value);
    Stream->WriteBuffer(Entry, EntrySize);
  }
}

// Writes what does not fit in the entry at the stream's position and returns the finished record
// for WriteIFD to place. DataPosition moves only when something was written; a value of up to 4
// bytes leaves it alone.
std::array<Byte, 12> TIETIFFHandler::WriteTagData(TStream* Stream, const TIETIFFTagEntry& Entry,
                                                  Int64& DataPosition) {
  std::array<Byte, 12> Out{};
  Byte Value[4];
  std::memcpy(Value, Entry.Value.data(), 4);
  Cardinal Count = Entry.Count;
  if (Entry.HasPieces) {
    // A piece's offset is noted just before the piece is written, so the table of offsets can only
    // follow the pieces.
    std::vector<Byte> Offsets(4 * Entry.Pieces.size());
    for (std::size_t I = 0; I < Entry.Pieces.size(); ++I) {
      IEPutDWord(Offsets.data() + 4 * I, static_cast<Cardinal>(Stream->GetPosition()), FBigEndian);
      const auto& Piece = Entry.Pieces[I];
      if (!Piece.empty()) Stream->WriteBuffer(Piece.data(), static_cast<Integer>(Piece.size()));
    }
    Count = static_cast<Cardinal>(Entry.Pieces.size());
    // One piece has its offset in the entry itself; three need a 12-byte table, and the entry
    // points at that.
    if (Offsets.size() <= 4) {
      std::copy(Offsets.begin(), Offsets.end(), Value);
    } else {
      IEPutDWord(Value, static_cast<Cardinal>(IEAlignStreamToWord(Stream)), FBigEndian);
      Stream->WriteBuffer(Offsets.data(), static_cast<Integer>(Offsets.size()));
    }
    DataPosition = Stream->GetPosition();
  } else if (Entry.SubIFD) {
    // WriteIFD moves DataPosition past the nested data. The zero after it fills the next field,
    // for which WriteIFD has left room.
    IEPutDWord(Value, static_cast<Cardinal>(IEAlignStreamToWord(Stream)), FBigEndian);
    WriteIFD(Stream, *Entry.SubIFD, DataPosition);
    const Byte Zero[4] = {};
    Stream->WriteBuffer(Zero, 4);
  } else if (ValueBytes(Entry) > 4) {
    IEPutDWord(Value, static_cast<Cardinal>(IEAlignStreamToWord(Stream)), FBigEndian);
    // A value cut short by the end of its file is written whole, its missing bytes zero.
    std::vector<Byte> Bytes(static_cast<std::size_t>(ValueBytes(Entry)), 0);
    // Copies no more than either side holds, so Data longer than type and count allow is cut.
    std::copy_n(Entry.Data.begin(), std::min(Entry.Data.size(), Bytes.size()), Bytes.begin());
    Stream->WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
    DataPosition = Stream->GetPosition();
  }
  PutEntry(Out.data(), Entry.Tag, Entry.Type, Count, Value);
  return Out;
}

// A linear search for the first match, so the list need not be sorted.
Integer TIETIFFHandler::FindTagInList(const TIETIFFTagList& List, Integer Tag) const {
  for (std::size_t I = 0; I < List.size(); ++I)
    if (List[I].Tag == Tag) return static_cast<Integer>(I);
  return -1;
}

Integer TIETIFFHandler::FindTag(Integer PageIndex, Integer Tag) const {
  if (PageIndex < 0 || PageIndex >= GetPageCount()) return -1;
  return FindTagInList(FPages[PageIndex], Tag);
}

// Null when Index is outside the count or the data was cut short. The third SHORT of a longer
// entry ends at byte 6 and starts at 4. The pointer is into the entry and is lost when the entry
// changes or goes.
const Byte* TIETIFFHandler::GetValuePtr(const TIETIFFTagEntry& Entry, Integer Index) const {
  const Int64 Size = IETIFFTypeSize(Entry.Type);
  const Int64 End = (static_cast<Int64>(Index) + 1) * Size;
  if (Index < 0 || static_cast<Cardinal>(Index) >= Entry.Count) return nullptr;
  if (ValueBytes(Entry) <= 4) return Entry.Value.data() + End - Size;
  return End <= static_cast<Int64>(Entry.Data.size()) ? Entry.Data.data() + End - Size : nullptr;
}

// 0 stands for a missing entry, a missing value or a type that is no integer; use GetValuePtr to
// tell these from a stored 0.
Integer TIETIFFHandler::GetValue(const TIETIFFTagList& List, Integer EntryIndex, Integer Index) const {
  if (EntryIndex < 0 || EntryIndex >= static_cast<Integer>(List.size())) return 0;
  const auto& Entry = List[EntryIndex];
  const Byte* P = GetValuePtr(Entry, Index);
  if (!P) return 0;
  switch (Entry.Type) {
    case ietBYTE:
    case ietASCII:
    case ietUNDEFINED:
      return *P;
    case ietSBYTE:
      return static_cast<signed char>(*P);
    case ietSHORT:
    case ietSSHORT:
      return XWord(P);
    case ietLONG:
    case ietSLONG:
      // Values from 2147483648 up come out negative; callers that expect offsets or lengths cast
      // back to Cardinal.
      return static_cast<Integer>(XDWord(P));
    default:
      return 0;
  }
}

Integer TIETIFFHandler::GetIntegerByCode(const TIETIFFTagList& List, Integer Tag, Integer Index) const {
  return GetValue(List, FindTagInList(List, Tag), Index);
}

// Replaces the tag's first entry by a new one at the end of the list; the write methods sort
// before writing. The value is converted to Type whichever alternative it holds, and a text
// without a number counts as 0.
void TIETIFFHandler::SetValue(TIETIFFTagList& List, Word Tag, const TIETIFFValue& Value, Word Type) {
  DeleteTagFromList(List, FindTagInList(List, Tag));
  const auto AsDouble = [&] {
    if (const auto* I = std::get_if<Int64>(&Value)) return static_cast<Double>(*I);
    if (const auto* D = std::get_if<Double>(&Value)) return *D;
    return std::strtod(std::get<std::string>(Value).c_str(), nullptr);
  };
  // Numbers beyond 64 bits are held at its ends.
  const auto Truncated = [](Double D) {
    // The bounds lie just inside the Int64 range, so the cast is defined; NaN becomes 0.
    return D == D ? static_cast<Int64>(std::clamp(std::trunc(D), -9.2e18, 9.2e18)) : Int64{0};
  };
  const auto AsInteger = [&] {
    // Integers bypass Double, which holds only 53 bits exactly.
    if (const auto* I = std::get_if<Int64>(&Value)) return *I;
    return Truncated(AsDouble());
  };
  TIETIFFTagEntry Entry;
  Entry.Tag = Tag;
  Entry.Type = Type;
  Entry.Count = 1;
  std::vector<Byte> Bytes(static_cast<std::size_t>(IETIFFTypeSize(Type)), 0);
  switch (Type) {
    case ietSHORT:
    case ietSSHORT:
      IEPutWord(Bytes.data(), static_cast<Word>(AsInteger()), FBigEndian);
      break;
    case ietLONG:
    case ietSLONG:
      IEPutDWord(Bytes.data(), static_cast<Cardinal>(AsInteger()), FBigEndian);
      break;
    case ietRATIONAL:
    case ietSRATIONAL:
      // A fixed denominator keeps four decimals and cuts the rest: 72.5 becomes 725000/10000.
      IEPutDWord(Bytes.data(), static_cast<Cardinal>(Truncated(AsDouble() * 10000)), FBigEndian);
      IEPutDWord(Bytes.data() + 4, 10000, FBigEndian);
      break;
    // The float's bits are moved as a 32-bit number so that IEPutDWord can put them in the file's
    // order.
    case ietFLOAT: {
      const float F = static_cast<float>(AsDouble());
      Cardinal Bits;
      std::memcpy(&Bits, &F, 4);
      IEPutDWord(Bytes.data(), Bits, FBigEndian);
      break;
    }
    case ietDOUBLE: {
      const Double D = AsDouble();
      std::memcpy(Bytes.data(), &D, 8);
      if (FBigEndian) IESwapTIFFValues(Bytes.data(), 8, ietDOUBLE);
      break;
    }
    // The count includes the terminating zero: "abc" gives 4 and still fits in the entry, "abcd"
    // gives 5 and goes to Data.
    case ietASCII: {
      const std::string* Text = std::get_if<std::string>(&Value);
      const std::string Number = Text ? std::string() : std::to_string(AsInteger());
      const std::string& Chars = Text ? *Text : Number;
      Bytes.assign(Chars.begin(), Chars.end());
      Bytes.push_back(0);
      Entry.Count = static_cast<Cardinal>(Bytes.size());
      break;
    }
    default:
      Bytes[0] = static_cast<Byte>(AsInteger());
  }
  if (Bytes.size() <= 4)
    std::copy(Bytes.begin(), Bytes.end(), Entry.Value.begin());
  else
    Entry.Data = std::move(Bytes);
  List.push_back(std::move(Entry));
}

// An index of -1 does nothing, so callers can pass FindTagInList's result unchecked. With FreeData
// false the entry's pieces are moved out before it is erased and belong to the caller; otherwise
// the result is empty.
std::vector<std::vector<Byte>> TIETIFFHandler::DeleteTagFromList(TIETIFFTagList& List, Integer EntryIndex,
                                                                 bool FreeData) {
  std::vector<std::vector<Byte>> Kept;
  if (EntryIndex < 0 || EntryIndex >= static_cast<Integer>(List.size())) return Kept;
  if (!FreeData) Kept = std::move(List[EntryIndex].Pieces);
  List.erase(List.begin() + EntryIndex);
  return Kept;
}

std::vector<std::vector<Byte>> TIETIFFHandler::DeleteTagEx(Integer PageIndex, Integer EntryIndex,
                                                           bool FreeData) {
  if (PageIndex < 0 || PageIndex >= GetPageCount()) return {};
  return DeleteTagFromList(FPages[PageIndex], EntryIndex, FreeData);
}

void TIETIFFHandler::DeleteTag(Integer PageIndex, Integer EntryIndex) {
  DeleteTagEx(PageIndex, EntryIndex, true);
}

// The pages behind it move down by one index.
void TIETIFFHandler::DeletePage(Integer PageIndex) {
  if (PageIndex >= 0 && PageIndex < GetPageCount()) FPages.erase(FPages.begin() + PageIndex);
}

void TIETIFFHandler::FreeData() {
  FPages.clear();
}

void TIETIFFHandler::SortPage(Integer PageIndex) {
  if (PageIndex >= 0 && PageIndex < GetPageCount()) SortList(FPages[PageIndex]);
}

// TIFF wants the entries of a directory in ascending tag order. A stable sort keeps equal tags in
// sequence, so FindTagInList still finds the same one first.
void TIETIFFHandler::SortList(TIETIFFTagList& List) {
  std::stable_sort(List.begin(), List.end(), [](const auto& A, const auto& B) { return A.Tag < B.Tag; });
}

// An index below 0 inserts in front, one past the end appends. The reference is good only until
// pages are added or removed.
TIETIFFTagList& TIETIFFHandler::InsertPage(Integer Index) {
  Index = std::clamp(Index, 0, GetPageCount());
  return *FPages.insert(FPages.begin() + Index, TIETIFFTagList());
}

void TIETIFFHandler::CopyTag(Integer SourcePage, Integer EntryIndex, Integer DestPage,
                             const TIETIFFHandler& Source) {
  if (SourcePage < 0 || SourcePage >= Source.GetPageCount() || DestPage < 0 || DestPage >= GetPageCount())
    return;
  CopyTagFromList(Source.FPages[SourcePage], EntryIndex, FPages[DestPage], Source);
}

void TIETIFFHandler::CopyTagFromList(const TIETIFFTagList& SourceList, Integer EntryIndex,
                                     TIETIFFTagList& DestList, const TIETIFFHandler& Source) {
  // Values are copied raw in their file's byte order, so between handlers of different order
  // nothing is copied.
  if (EntryIndex < 0 || EntryIndex >= static_cast<Integer>(SourceList.size()) ||
      Source.FBigEndian != FBigEndian)
    return;
  // Copied first: the source list may be the destination.
  TIETIFFTagEntry Copy = CloneEntry(SourceList[EntryIndex]);
  // Keeps the tag single in the destination. When both lists are the same, this can remove the
  // source entry itself and shift the indexes behind it.
  DeleteTagFromList(DestList, FindTagInList(DestList, Copy.Tag));
  DestList.push_back(std::move(Copy));
}

bool TIETIFFHandler::IsSubIFDTag(Integer Tag) {
  return Tag == ieTagExifIFD || Tag == ieTagGpsIFD || Tag == ieTagInteropIFD;
}

// Gives both tags when Tag is an offsets tag, otherwise -1 for both; asking with a lengths tag
// gives -1 too. The first three pairs are strips, tiles and the JPEG stream; the last two count
// only in files whose version is 444.
void TIETIFFHandler::GetOffsetLengthTags(Integer Tag, Integer& OffsetTag, Integer& LengthTag) const {
  static constexpr Integer Pairs[][2] = {{273, 279}, {324, 325}, {513, 514}, {48320, 48321}, {48322, 48323}};
  OffsetTag = LengthTag = -1;
  const Integer Known = FVersion == 444 ? 5 : 3;
  for (Integer I = 0; I < Known; ++I)
    if (Pairs[I][0] == Tag) {
      OffsetTag = Pairs[I][0];
      LengthTag = Pairs[I][1];
    }
}

// Decodes in the order of FBigEndian, so on reading it is meaningful only once ReadHeader has set
// that flag.
Word TIETIFFHandler::XWord(const Byte* P) const {
  return IEGetWord(P, FBigEndian);
}

Cardinal TIETIFFHandler::XDWord(const Byte* P) const {
  return IEGetDWord(P, FBigEndian);
}
