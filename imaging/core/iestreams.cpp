/*
 * Opens files by wide names, buffers reads from another stream, and supplies the byte-order, copy
 * and text routines that work on streams. The buffered reader keeps an absolute source position
 * and an index into its buffer, which must move together: the buffer's first byte belongs to the
 * source offset position minus index. Reads and seeks stay inside the buffer while they can and
 * refill it otherwise. The counting stream keeps just a position and a size, and the remaining
 * routines hold no state between calls.
 */
#include "imaging/core/iestreams.h"

#include <algorithm>
#include <cstring>

#include "platform/system/ErrorMessages.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/LastError.h"
#include "platform/system/PathProblems.h"
#include "platform/system/Strings.h"

bool IEUsePlatformFileExists = false;

// ---- file handles by wide name

THandle IECreateFileW(std::u16string_view FileName, DWORD Access, DWORD Share, LPSECURITY_ATTRIBUTES Security,
                      DWORD Disposition, DWORD Flags, THandle Template) {
  return CreateFile(Utf16ToUtf8(FileName), Access, Share, Security, Disposition, Flags, Template);
}

THandle IEFileCreateW(std::u16string_view FileName) {
  return IECreateFileW(FileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, INVALID_HANDLE_VALUE);
}

THandle IEFileOpenW(std::u16string_view FileName, Word Mode) {
  // Indexed by the low two bits of Mode, and the sharing table by bits 4 to 6. Mode 0x22 gives
  // entry 2 of both: read and write access for this handle, while others may read. Sharing 0 and 1
  // both mean no sharing.
  constexpr DWORD AccessByMode[3] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  constexpr DWORD ShareByMode[5] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE};
  // An access of 3 or a sharing value above 4 would index past the tables. The last error is set
  // by hand because no system call is made that would set it.
  if ((Mode & 3) > 2 || (Mode & 0xF0) > 0x40) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return IECreateFileW(FileName, AccessByMode[Mode & 3], ShareByMode[(Mode & 0xF0) >> 4], nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, INVALID_HANDLE_VALUE);
}

// ---- TIEWideFileStream

namespace {

// The English message, and what failed on which path with the last error, for a program to word in
// its user's language.
template <class Named>
[[noreturn]] void RaiseFileProblem(TPathProblemKind Kind, std::u16string_view FileName) {
  TPathProblem Problem{Kind, ExpandFileName(Utf16ToUtf8(FileName)), GetLastError()};
  // Worded before the problem moves into the exception: a call's arguments are evaluated in no
  // fixed order.
  std::string Message = PathProblemText(Problem);
  throw EPathProblemAs<Named>(std::move(Message), std::move(Problem));
}

THandle OpenWideFile(std::u16string_view FileName, Word Mode) {
  // Tested before the open path, which would refuse 0xFFFF as a mode since its low two bits are 3.
  if (Mode == ieCreateFileMode) {
    const THandle File = IEFileCreateW(FileName);
    if (File == INVALID_HANDLE_VALUE)
      RaiseFileProblem<EFCreateError>(TPathProblemKind::FileNotCreated, FileName);
    return File;
  }
  const THandle File = IEFileOpenW(FileName, Mode);
  if (File == INVALID_HANDLE_VALUE) RaiseFileProblem<EFOpenError>(TPathProblemKind::FileNotOpened, FileName);
  return File;
}

}  // namespace

// The file is opened while the base class is being initialised. When that raises, no stream object
// exists and the destructor does not run, so there is no handle left to close.
TIEWideFileStream::TIEWideFileStream(std::u16string_view FileName, Word Mode)
    : THandleStream(OpenWideFile(FileName, Mode)) {}

TIEWideFileStream::~TIEWideFileStream() {
  if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
}

// ---- TIEBufferedReadStream

TIEBufferedReadStream::TIEBufferedReadStream(TStream* Source, Integer BufferSize, bool RelativeOrigin)
    : FSource(Source) {
  // The position, origin and size must be set before the buffer is made, since making it already
  // reads the source from FPosition.
  FPosition = Source->GetPosition();
  FOrigin = RelativeOrigin ? FPosition : 0;
  FSourceSize = Source->GetSize();
  SetBufferSize(BufferSize);
}

void TIEBufferedReadStream::SetBufferSize(Integer Size) {
  // A buffer of no bytes would never advance.
  FBufferSize = std::max(Size, 1);
  FBuffer = std::make_unique<Byte[]>(static_cast<size_t>(FBufferSize));
  FillBuffer();
}

void TIEBufferedReadStream::ReadSource(Byte* Out, Integer Count) {
  // The source is positioned anew for each fill, because its own position runs ahead of this
  // stream's and others may have moved it.
  FSource->SetPosition(FPosition);
  // A source may give less than asked before its end (a pipe, a decoder): it is asked again.
  Integer Got = 0;
  while (Got < Count) {
    const Integer N = FSource->Read(Out + Got, Count - Got);
    if (N <= 0) break;
    Got += std::min(N, Count - Got);
  }
  // Past the end of a source that has shrunk since come zeros, never the bytes of an earlier read.
  std::fill(Out + Got, Out + Count, Byte(0));
}

void TIEBufferedReadStream::FillBuffer() {
  // FPosition stays as it is: it names the byte that index 0 now holds.
  ReadSource(FBuffer.get(), FBufferSize);
  FBufferIndex = 0;
}

void TIEBufferedReadStream::ReadPastBuffer(Byte* Out, Integer Count) {
  ReadSource(Out, Count);
  // The position must pass the delivered bytes before the refill, or the buffer would hold them a
  // second time.
  FPosition += Count;
  FillBuffer();
}

Integer TIEBufferedReadStream::Read(void* Buffer, Integer Count) {
  FEndReached = false;
  // With a size of 10 and a position of 8, a request for 4 is cut to 2 and sets the end flag. A
  // request for 2 ends exactly at the end and leaves the flag clear.
  const Int64 Remaining = FSourceSize - FPosition;
  if (Remaining < Count) {
    Count = static_cast<Integer>(std::max<Int64>(Remaining, 0));
    FEndReached = true;
  }
  if (Count == 1) {
    // The byte-at-a-time readers' path.
    if (FBufferIndex == FBufferSize) FillBuffer();
    *static_cast<Byte*>(Buffer) = FBuffer[FBufferIndex];
    ++FBufferIndex;
    ++FPosition;
    return 1;
  }
  if (Count < 1) return 0;
  Byte* Out = static_cast<Byte*>(Buffer);
  Integer Left = Count;
  for (;;) {
    // With a buffer of 4 bytes and the index at 3, a read of 10 takes 1 byte here and the other 9
    // straight from the source; a read of 3 takes 1, refills, then takes 2. N is 0 when the buffer
    // is used up, and the loop simply goes on to the refill.
    const Integer N = std::min(Left, FBufferSize - FBufferIndex);
    std::memcpy(Out, FBuffer.get() + FBufferIndex, static_cast<size_t>(N));
    Out += N;
    FBufferIndex += N;
    FPosition += N;
    Left -= N;
    if (Left == 0) break;
    if (Left >= FBufferSize) {
      ReadPastBuffer(Out, Left);
      break;
    }
    FillBuffer();
  }
  return Count;
}

Integer TIEBufferedReadStream::Write(const void*, Integer) {
  throw Exception("TIEBufferedReadStream cannot write!");
}

Int64 TIEBufferedReadStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  FEndReached = false;
  Int64 Target = FPosition;
  switch (Origin) {
    case soBeginning:
      Target = FOrigin + Offset;
      break;
    case soCurrent:
      Target = FPosition + Offset;
      break;
    case soEnd:
      Target = FSourceSize - Offset;
      break;
  }
  if (Target < 0) Target = 0;
  if (Target >= FSourceSize) {
    Target = FSourceSize;
    FEndReached = true;
  }
  // Worked out before FPosition changes, since it needs the old one. At position 100 with index 30
  // the buffer starts at 70, so a seek to 80 gives index 10 and needs no read; a negative index or
  // one past the buffer forces a refill.
  const Int64 IndexAtTarget = Target - FPosition + FBufferIndex;
  FPosition = Target;
  if (IndexAtTarget >= 0 && IndexAtTarget < FBufferSize)
    FBufferIndex = static_cast<Integer>(IndexAtTarget);
  else
    FillBuffer();
  return Target - FOrigin;
}

// ---- TIEMemStream

TIEMemStream::TIEMemStream(const void* Buffer, Int64 Size) {
  // Only read from: Write below never stores.
  SetPointer(const_cast<void*>(Buffer), Size);
}

Integer TIEMemStream::Write(const void*, Integer) {
  return 0;
}

// ---- TNulStream

namespace {

// 32-bit positions wrap as the 32-bit arithmetic they stand for.
Integer Wrapped(Int64 Value) {
  // One past 2147483647 becomes -2147483648.
  return static_cast<Integer>(static_cast<Cardinal>(Value));
}

}  // namespace

void TNulStream::MoveTo(Integer NewPosition) {
  FPosition = NewPosition;
  // The size only grows here, so a position that has wrapped below zero leaves it alone.
  FSize = std::max(FSize, FPosition);
}

Integer TNulStream::Read(void*, Integer Count) {
  MoveTo(Wrapped(Int64{FPosition} + Count));
  return Count;
}

Integer TNulStream::Write(const void*, Integer Count) {
  MoveTo(Wrapped(Int64{FPosition} + Count));
  return Count;
}

Int64 TNulStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  const Integer Offset32 = Wrapped(Offset);
  switch (Origin) {
    case soBeginning:
      MoveTo(Offset32);
      break;
    case soCurrent:
      MoveTo(Wrapped(Int64{FPosition} + Offset32));
      break;
    case soEnd:
      // Set directly and not through MoveTo, so a negative Offset can put the position past the
      // size without raising the size.
      FPosition = Wrapped(Int64{FSize} - Offset32);
      break;
  }
  return FPosition;
}

// ---- routines

void IESafeStreamWrite(TStream* Stream, bool& Aborting, const void* Buffer, Integer Count) {
  if (Stream->Write(Buffer, Count) < Count) Aborting = true;
}

Integer IESwapWord(Integer Value) {
  const Cardinal V = static_cast<Cardinal>(Value);
  // 0x12345678 becomes 0x12347856.
  return static_cast<Integer>((V & 0xFFFF0000u) | ((V & 0xFFu) << 8) | ((V >> 8) & 0xFFu));
}

Cardinal IESwapDWord(Cardinal Value) {
  return __builtin_bswap32(Value);
}

void IESwapWordArray(void* Words, Integer Count) {
  // Swapping single bytes lets Words start at an odd address.
  Byte* P = static_cast<Byte*>(Words);
  for (Integer I = 0; I < Count; ++I, P += 2) std::swap(P[0], P[1]);
}

Integer IESwapWordIf(Integer Value, bool Swap) {
  return Swap ? IESwapWord(Value) : Value;
}

Cardinal IESwapDWordIf(Cardinal Value, bool Swap) {
  return Swap ? IESwapDWord(Value) : Value;
}

void IEStoreLE32(Byte* Out, Cardinal Value) {
  // Shifts fix the order of the bytes whatever the machine's own order is.
  for (int I = 0; I < 4; ++I) Out[I] = static_cast<Byte>(Value >> (8 * I));
}

Cardinal IELoadLE32(const Byte* In) {
  Cardinal Value = 0;
  for (int I = 3; I >= 0; --I) Value = (Value << 8) | In[I];
  return Value;
}

void IEStoreLE64(Byte* Out, UInt64 Value) {
  IEStoreLE32(Out, static_cast<Cardinal>(Value));
  IEStoreLE32(Out + 4, static_cast<Cardinal>(Value >> 32));
}

UInt64 IELoadLE64(const Byte* In) {
  // The upper half is widened to 64 bits before the shift, which would otherwise push it out of a
  // 32-bit value.
  return IELoadLE32(In) | (static_cast<UInt64>(IELoadLE32(In + 4)) << 32);
}

namespace {

// The deflate streams of the input and output library (above this one) cannot tell their
// size; they are known by name so that the copy does not clamp to a size they do not have.
bool StreamReportsSize(const TStream* Stream) {
  const std::string Name = Stream->ClassName();
  return Name != "TZCompressionStream" && Name != "TZDecompressionStream";
}

}  // namespace

Int64 IECopyFrom(TStream* Dest, TStream* Source, Int64 Count) {
  constexpr Int64 LargestStep = 0x2FFFF;
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->GetSize();
  }
  // A negative count becomes 0 here, as does any count when the source already stands at its end.
  if (StreamReportsSize(Source))
    Count = std::clamp<Int64>(Count, 0, std::max<Int64>(Source->GetSize() - Source->GetPosition(), 0));
  if (Count <= 0) return 0;
  // Anything below 0x30000 bytes moves as a single block. A count of 0x30000 takes one block of
  // 0x2FFFF bytes and a second of 1.
  const Integer BufferSize = static_cast<Integer>(Count < 0x30000 ? Count : LargestStep);
  std::unique_ptr<Byte[]> Buffer(new Byte[static_cast<size_t>(BufferSize)]);
  for (Int64 Left = Count; Left > 0;) {
    const Integer N = static_cast<Integer>(std::min<Int64>(Left, BufferSize));
    // A short read raises here, and the blocks copied before it stay in Dest.
    Source->ReadBuffer(Buffer.get(), N);
    Dest->WriteBuffer(Buffer.get(), N);
    Left -= N;
  }
  return Count;
}

void IEWriteStr(TStream* Stream, std::string_view Text) {
  Stream->WriteBuffer(Text.data(), static_cast<Integer>(Text.size()));
}

void IEWriteLn(TStream* Stream, std::string_view Text) {
  IEWriteStr(Stream, Text);
  IEWriteStr(Stream, "\r\n");
}

void IEWriteLnLF(TStream* Stream, std::string_view Text) {
  IEWriteStr(Stream, Text);
  IEWriteStr(Stream, "\n");
}

void IESaveStringToStream(TStream* Stream, std::string_view Text) {
  Byte Prefix[4];
  IEStoreLE32(Prefix, static_cast<Cardinal>(Text.size()));
  Stream->WriteBuffer(Prefix, 4);
  IEWriteStr(Stream, Text);
}

void IELoadStringFromStream(TStream* Stream, std::string& Text) {
  Byte Prefix[4];
  Stream->ReadBuffer(Prefix, 4);
  // Read as signed, so a stored length of 0x80000000 or more turns negative and is refused below.
  const Integer Length = static_cast<Integer>(IELoadLE32(Prefix));
  // The length is checked against what the stream holds before anything is allocated.
  if (Length < 0 || Length > Stream->GetSize() - Stream->GetPosition()) throw EReadError(SReadError);
  // Filled apart from Text, so that a read that raises midway also leaves the caller's string
  // unchanged.
  std::string Loaded(static_cast<size_t>(Length), '\0');
  Stream->ReadBuffer(Loaded.data(), Length);
  Text = std::move(Loaded);
}

namespace {

bool AttributesNameAFile(const std::string& FileName) {
  const DWORD Attributes = GetFileAttributes(FileName);
  // The failure value has the folder bit set too, but the explicit test keeps a missing name
  // distinct from a folder.
  return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool IEFileExists(std::string_view FileName) {
  if (IEUsePlatformFileExists) return FileExists(FileName);
  return AttributesNameAFile(std::string(FileName));
}

bool IEFileExistsW(std::u16string_view FileName) {
  return AttributesNameAFile(Utf16ToUtf8(FileName));
}
