// The chunk layer of the PNG picture: framing, CRC, the known chunk classes and their registry.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pictures/pngimage.h"
#include "pictures/pnglang.h"
#include "platform/classes/Colors.h"
#include "platform/gdi/dc/DeviceContext.h"
#include "platform/gdi/objects/Dib.h"
#include "platform/gdi/objects/GdiObjects.h"
#include "platform/gdi/objects/Palettes.h"
#include "platform/system/Strings.h"

namespace {

// The list sits in a function-local static, so it is constructed on first use and a registration
// made during static initialisation still finds it. It starts null; RegisterChunkClass creates the
// list and FreeChunkClassRegistry resets it.
std::unique_ptr<TPNGPointerList>& ChunkClassRegistry() {
  static std::unique_ptr<TPNGPointerList> Registry;
  return Registry;
}

// A zlib text cannot grow past this: a small chunk must not expand into all of memory.
constexpr std::size_t MaxInflatedText = std::size_t{64} << 20;

// Computes the power as 2^(Exponent * log2(Base)). The two early returns come first because log2
// of zero is minus infinity; testing the exponent first makes 0 to the power 0 equal 1. Base must
// not be negative.
long double GammaPower(long double Base, long double Exponent) {
  if (Exponent == 0) return 1;
  if (Base == 0) return 0;
  return std::exp2l(Exponent * std::log2l(Base));
}

// The colour type and bit depth pairs of the PNG standard, on an image of at least one pixel:
// no pixel storage exists for others, and an empty image has no rows to decode.
bool ValidHeader(Cardinal Width, Cardinal Height, Byte ColorType, Byte BitDepth) {
  if (Width == 0 || Height == 0) return false;
  switch (ColorType) {
    case 0:
      return BitDepth == 1 || BitDepth == 2 || BitDepth == 4 || BitDepth == 8 || BitDepth == 16;
    case 3:
      return BitDepth == 1 || BitDepth == 2 || BitDepth == 4 || BitDepth == 8;
    case 2:
    case 4:
    case 6:
      return BitDepth == 8 || BitDepth == 16;
    default:
      return false;
  }
}

// Spreads the grey levels evenly over 0 to 255 and passes each through the owner's DecodeGamma. At
// depth 4, for example, there are 16 entries 17 apart, so entry 3 starts as level 51. A 16-bit
// image gets the same 256 entries as an 8-bit one. The caller owns the returned handle.
HPALETTE GreyRampPalette(const TPNGObject* Owner, Integer BitDepth) {
  const Integer Entries = BitDepth >= 8 ? 256 : 1 << BitDepth;
  LOGPALETTE Pal;
  Pal.palNumEntries = static_cast<WORD>(Entries);
  for (Integer I = 0; I < Entries; ++I) {
    const Byte L = Owner->DecodeGamma[static_cast<Integer>(std::nearbyint(I * 255.0 / (Entries - 1)))];
    Pal.palPalEntry[I] = {L, L, L, 0};
  }
  return CreatePalette(&Pal);
}
}  // namespace

// A short read is tested first, since a CRC taken over part of a chunk says nothing. Both failures
// raise the same exception class and differ only in the refusal kind.
void CheckChunkCrc(const std::string& Name, bool WholeChunkRead, Cardinal Stored, Cardinal Computed) {
  if (!WholeChunkRead) RaiseRefusal<EPngInvalidCRC>(TRefusalKind::PngUnexpectedEnd);
  if (Stored != Computed)
    RaiseRefusal<EPngInvalidCRC>(TRefusalKind::PngInvalidCrc, {PrintableChunkName(Name)});
}

std::string PrintableChunkName(const std::string& Name) {
  // The backslash is left out of the plain characters because it begins each escape; otherwise a
  // name holding a literal backslash could look like an escaped byte.
  return EscapeBytes(Name, "\\x", [](unsigned char B) { return B > 0x20 && B < 0x7F && B != '\\'; });
}

// The chunk framing's CRC is the one zlib computes; the register is kept uncomplemented here.
Cardinal Crc32Update(Cardinal Crc, const void* Buffer, std::size_t Length) {
  // Complementing on the way in and out turns zlib's convention into a raw register: the start
  // value 0xFFFFFFFF reaches zlib as 0, its own initial value. Calls can therefore be chained over
  // name and data, and the caller complements once at the end to get the stored CRC.
  return ~static_cast<Cardinal>(crc32_z(~Crc & 0xFFFFFFFFu, static_cast<const Bytef*>(Buffer), Length));
}

// Inflates a whole zlib stream in 256-byte pieces. On false, Output may still hold what was
// produced before the failure, so callers must use it only on true.
bool InflateBlock(const Byte* Input, std::size_t InputSize, std::vector<Byte>& Output,
                  std::string& ErrorText) {
  Output.clear();
  z_stream Z{};
  if (inflateInit(&Z) != Z_OK) {
    ErrorText = Z.msg ? Z.msg : "";
    return false;
  }
  Z.next_in = const_cast<Bytef*>(Input);
  // zlib counts input in a 32-bit field, so the size is clamped rather than allowed to wrap.
  Z.avail_in = static_cast<uInt>(std::min<std::size_t>(InputSize, 0xFFFFFFFFu));
  Byte Buffer[256];
  bool Result = true;
  for (;;) {
    Z.next_out = Buffer;
    Z.avail_out = sizeof(Buffer);
    const int R = inflate(&Z, Z_NO_FLUSH);
    // Input that runs out before the stream ends also lands here: once no progress is possible,
    // inflate returns Z_BUF_ERROR, which is negative. That is what ends the loop on a truncated
    // stream.
    if (R < 0 || R == Z_NEED_DICT) {
      ErrorText = Z.msg ? Z.msg : ZlibResultText(R);
      Result = false;
      break;
    }
    Output.insert(Output.end(), Buffer, Buffer + (sizeof(Buffer) - Z.avail_out));
    if (R == Z_STREAM_END) break;
    // Tested after the end of the stream, so the limit stops only a stream that still has more to
    // give. Output passes the limit by at most one buffer before this stops it.
    if (Output.size() > MaxInflatedText) {
      ErrorText = "text too long";
      Result = false;
      break;
    }
  }
  inflateEnd(&Z);
  return Result;
}

bool DeflateBlock(const Byte* Input, std::size_t InputSize, Integer Level, std::string& ErrorText,
                  std::vector<Byte>& Output) {
  Output.clear();
  z_stream Z{};
  if (deflateInit(&Z, Level) != Z_OK) {
    ErrorText = Z.msg ? Z.msg : ZlibResultText(Z_STREAM_ERROR);
    return false;
  }
  Z.next_in = const_cast<Bytef*>(Input);
  Z.avail_in = static_cast<uInt>(InputSize);
  Byte Buffer[256];
  bool Result = true;
  for (;;) {
    Z.next_out = Buffer;
    Z.avail_out = sizeof(Buffer);
    // All input is supplied up front, so Z_FINISH is passed from the first call. Each further call
    // only drains output into a fresh buffer until Z_STREAM_END.
    const int R = deflate(&Z, Z_FINISH);
    if (R < 0) {
      ErrorText = Z.msg ? Z.msg : ZlibResultText(R);
      Result = false;
      break;
    }
    Output.insert(Output.end(), Buffer, Buffer + (sizeof(Buffer) - Z.avail_out));
    if (R == Z_STREAM_END) break;
  }
  deflateEnd(&Z);
  return Result;
}

// --- lists and registry ---

void TPNGPointerList::SetCount(Cardinal N) {
  // Growing fills the new slots with null. Shrinking drops pointers without freeing what they
  // point to.
  Items.resize(N, nullptr);
}

void TPNGPointerList::Add(void* Item) {
  Items.push_back(Item);
}

void* TPNGPointerList::GetItem(Cardinal Index) const {
  // An index past the end reads as null, and SetItem ignores one, so neither accessor raises or
  // grows the list.
  return Index < Items.size() ? Items[Index] : nullptr;
}

void TPNGPointerList::SetItem(Cardinal Index, void* Item) {
  if (Index < Items.size()) Items[Index] = Item;
}

void* TPNGPointerList::Remove(void* Item) {
  // Searches from the end and removes one match only, so an earlier duplicate stays. The item
  // itself is not freed; it is handed back to the caller, or null if it was not in the list. The
  // decrement inside the condition lets the unsigned index stop cleanly at zero and on an empty
  // list.
  for (std::size_t I = Items.size(); I-- > 0;) {
    if (Items[I] == Item) {
      Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(I));
      return Item;
    }
  }
  return nullptr;
}

// Duplicates are not rejected. NewChunkForName takes the first match, so registering a second
// class under a known name does not replace the first.
void RegisterChunkClass(TChunkClass Class) {
  auto& Registry = ChunkClassRegistry();
  if (!Registry) Registry = std::make_unique<TPNGPointerList>(nullptr);
  // The list holds plain void pointers, hence the const_cast; the lookup casts back to a const
  // class and only reads it.
  Registry->Add(const_cast<TChunkClassInfo*>(Class));
}

void RegisterStandardChunks() {
  RegisterChunkClass(ChunkClassOf<TChunkIEND>());
  RegisterChunkClass(ChunkClassOf<TChunkIHDR>());
  RegisterChunkClass(ChunkClassOf<TChunkIDAT>());
  RegisterChunkClass(ChunkClassOf<TChunkPLTE>());
  RegisterChunkClass(ChunkClassOf<TChunkgAMA>());
  RegisterChunkClass(ChunkClassOf<TChunktRNS>());
  RegisterChunkClass(ChunkClassOf<TChunkpHYs>());
  RegisterChunkClass(ChunkClassOf<TChunktIME>());
  RegisterChunkClass(ChunkClassOf<TChunktEXt>());
  RegisterChunkClass(ChunkClassOf<TChunkzTXt>());
}

void FreeChunkClassRegistry() {
  // Lookups keep working afterwards but find no classes, so they fall back to plain TChunk until
  // something is registered again.
  ChunkClassRegistry().reset();
}

// Picks the registered class for the name, with TChunk as the fallback, then lets the owner's
// ChunkClassFor make the final choice. The caller receives a raw pointer to the new chunk.
TChunk* NewChunkForName(TPNGObject* Owner, const std::string& Name) {
  TChunkClass Standard = ChunkClassOf<TChunk>();
  if (const auto& Registry = ChunkClassRegistry()) {
    for (Cardinal I = 0; I < Registry->GetCount(); ++I) {
      const auto* Class = static_cast<const TChunkClassInfo*>(Registry->GetItem(I));
      if (Name == Class->Name) {
        Standard = Class;
        break;
      }
    }
  }
  TChunk* Result = Owner->ChunkClassFor(Name, Standard)->Create(Owner);
  // Set after creation because the fallback class serves many names and must carry the one it was
  // asked for, or it would be written back under another.
  Result->SetName(Name);
  return Result;
}

// --- TChunk ---

TChunk::TChunk(TPNGObject* AOwner, const char* AName) : Owner(AOwner) {
  if (std::strlen(AName) == 4) std::memcpy(ChunkName, AName, 4);
}

void TChunk::SetName(const std::string& Name) {
  // Cleared first so that a name shorter than four bytes is padded with zeros; a longer one is cut
  // to four.
  std::memset(ChunkName, 0, 4);
  std::memcpy(ChunkName, Name.data(), std::min<std::size_t>(4, Name.size()));
}

// Keeps one zero byte beyond the counted data, so even an empty chunk has a non-null block. That
// matters for the CRC, as zlib returns its initial value for a null buffer instead of continuing
// the running one. Existing bytes survive a resize, and the extra byte is not part of DataSize.
void TChunk::SetDataSize(Cardinal N) {
  Data.resize(static_cast<std::size_t>(N) + 1);
  Data[N] = 0;
  DataSize = N;
}

// Relies on the header being the first chunk in the list. A missing or different first item raises
// instead of returning null, so callers use the result unchecked.
TChunkIHDR* TChunk::OwnerHeader() const {
  auto* Header = dynamic_cast<TChunkIHDR*>(Owner->ChunkList->Item(0));
  if (!Header) throw EInvalidCast("Invalid class typecast");
  return Header;
}

void TChunk::Assign(TChunk* Source) {
  std::memcpy(ChunkName, Source->ChunkName, 4);
  SetDataSize(Source->DataSize);
  std::memcpy(Data.data(), Source->Data.data(), DataSize);
}

// Reads data and CRC and raises if either is short or the CRC is wrong. The overrides call this
// first and parse Data afterwards, so they only see bytes that passed. A 2.5 MiB chunk arrives as
// reads of 1, 1 and 0.5 MiB; a false length of 4 GiB on a tiny stream costs one step of memory.
bool TChunk::LoadFromStream(TStream* Stream, const std::string& Name, Cardinal Size) {
  // The block grows with the bytes that arrive, never to a size a broken length claims.
  constexpr Cardinal Step = 1 << 20;
  Cardinal Got = 0;
  SetDataSize(0);
  while (Got < Size) {
    const Cardinal Want = std::min(Step, Size - Got);
    SetDataSize(Got + Want);
    const Integer N = Stream->Read(Data.data() + Got, static_cast<Integer>(Want));
    if (N > 0) Got += static_cast<Cardinal>(N);
    if (N != static_cast<Integer>(Want)) break;
  }
  // Trims the last step down to the bytes that really came, since the block was enlarged before
  // the read.
  SetDataSize(Got);
  Byte Stored[4] = {};
  const Integer CrcRead = Stream->Read(Stored, 4);
  // The CRC covers the four name bytes and the data but not the length field, on reading and on
  // writing alike.
  Cardinal Crc = Crc32Update(0xFFFFFFFF, Name.data(), std::min<std::size_t>(4, Name.size()));
  Crc = ~Crc32Update(Crc, Data.data(), Got);
  CheckChunkCrc(Name, Got == Size && CrcRead == 4, GetBE32(Stored), Crc);
  return true;
}

// Writes length, name, data and CRC from the current Data. Overrides that keep their values in
// fields must rebuild Data before calling this, because both the length and the CRC are taken from
// it.
bool TChunk::WriteFramed(TStream* Stream) {
  Byte Head[8];
  PutBE32(Head, DataSize);
  std::memcpy(Head + 4, ChunkName, 4);
  Stream->WriteBuffer(Head, 8);
  if (DataSize > 0) Stream->WriteBuffer(Data.data(), static_cast<Integer>(DataSize));
  Byte Tail[4];
  PutBE32(Tail, ~Crc32Update(Crc32Update(0xFFFFFFFF, ChunkName, 4), Data.data(), DataSize));
  Stream->WriteBuffer(Tail, 4);
  return true;
}

bool TChunk::SaveToStream(TStream* Stream) {
  // With no fields to rebuild, a chunk of an unknown kind goes out with the same data it was read
  // with.
  return WriteFramed(Stream);
}

// --- IHDR ---

TChunkIHDR::TChunkIHDR(TPNGObject* AOwner) : TChunk(AOwner, ClassChunkName) {}

TChunkIHDR::~TChunkIHDR() {
  FreeDib();
}

// Releases the pixels and GDI objects and resets the handles to null, so it can be called
// repeatedly and on a header that was only partly built.
void TChunkIHDR::FreeDib() {
  if (DibDC) {
    // The canvas lets go of the DC before it is deleted; otherwise it would keep drawing through a
    // dead handle. A canvas that has since been given another DC is left alone.
    if (Owner && Owner->ImageCanvas && Owner->ImageCanvas->HandleAllocated() &&
        Owner->ImageCanvas->GetHandle() == DibDC)
      Owner->ImageCanvas->SetHandle(nullptr);
    // The DC goes before the bitmap and palette, since GDI does not delete a bitmap still selected
    // into a DC.
    DeleteDC(DibDC);
  }
  if (DibHandle) DeleteObject(DibHandle);
  if (DibPalette) DeleteObject(DibPalette);
  AlphaPlane.clear();
  AlphaPlane.shrink_to_fit();
  LowBytes.clear();
  LowBytes.shrink_to_fit();
  DibDC = nullptr;
  DibHandle = nullptr;
  DibPalette = nullptr;
  Bits = nullptr;
}

void TChunkIHDR::LoadColorTable(HPALETTE Palette) {
  PALETTEENTRY Entries[256];
  // A null palette gives a count of zero, and biClrUsed then says the table is empty.
  const UINT Count = Palette ? GetPaletteEntries(Palette, 0, 256, Entries) : 0;
  DibInfo.bmiHeader.biClrUsed = Count;
  for (UINT I = 0; I < Count; ++I)
    DibInfo.bmiColors[I] = RGBQUAD{Entries[I].peBlue, Entries[I].peGreen, Entries[I].peRed, 0};
}

// Replaces the pixel storage with a zeroed one matching the header fields, which must be set
// beforehand. Colour types 0, 3 and 4 use a palette at 1, 4 or 8 bits per pixel; 2 and 6 use 24
// bits. A failure part way raises, with Bits left null.
void TChunkIHDR::BuildDib() {
  // Only a header the reader takes gets pixels; its storage rules have no other case.
  if (!ValidHeader(Width, Height, ColorType, BitDepth))
    RaiseRefusal<EPngInvalidIHDR>(TRefusalKind::PngInvalidIhdr);
  DibInfo = BITMAPINFO{};
  FreeDib();
  Integer Bpp = 24;
  PaletteBacked = ColorType == 0 || ColorType == 3 || ColorType == 4;
  // DIBs have no 2-bit format here, so depth 2 is stored in 4-bit pixels; SaveToStream accounts
  // for this when it writes the header.
  if (PaletteBacked) Bpp = BitDepth == 1 ? 1 : BitDepth <= 4 ? 4 : 8;
  BITMAPINFOHEADER& H = DibInfo.bmiHeader;
  H.biSize = 40;
  H.biWidth = static_cast<LONG>(Width);
  H.biHeight = static_cast<LONG>(Height);
  H.biPlanes = 1;
  H.biBitCount = static_cast<WORD>(Bpp);
  H.biCompression = BI_RGB;
  // DIB rows are padded to a multiple of four bytes. A width of 5 at 24 bits is 120 bits, and (120
  // + 31) / 32 * 4 gives 16 bytes for 15 used.
  RowStride = static_cast<Integer>((static_cast<Int64>(Bpp) * Width + 31) / 32 * 4);
  const std::size_t Pixels = static_cast<std::size_t>(Width) * Height;
  const std::size_t DibBytes = static_cast<std::size_t>(RowStride) * Height;
  try {
    // Alpha lives outside the DIB at one byte per pixel. The low halves of 16-bit samples get a
    // block the size of the DIB, which itself has room for just one byte per sample.
    if (ColorType == 4 || ColorType == 6) AlphaPlane.assign(Pixels, 0);
    if (BitDepth == 16) LowBytes.assign(DibBytes, 0);
  } catch (const std::bad_alloc&) {
    FreeDib();
    RaisePngError<EPNGOutMemory>(EPNGOutMemoryText);
  }
  DibDC = CreateCompatibleDC(nullptr);
  if (!DibDC) RaisePngError<EPNGOutMemory>(EPNGOutMemoryText);
  if (Owner && Owner->ImageCanvas) Owner->ImageCanvas->SetHandle(DibDC);
  if (PaletteBacked) {
    // An indexed image starts with a halftone palette as a placeholder until a PLTE chunk supplies
    // its colours; grey images get their ramp at once.
    DibPalette = ColorType == 3 ? CreateHalftonePalette(DibDC) : GreyRampPalette(Owner, BitDepth);
    ResizePalette(DibPalette, 1u << Bpp);
    H.biClrUsed = 1u << Bpp;
    SelectPalette(DibDC, DibPalette, FALSE);
    RealizePalette(DibDC);
    // Must come before CreateDIBSection, which takes the section's colours from the table in
    // DibInfo. It also overwrites biClrUsed with the count actually read from the palette.
    LoadColorTable(DibPalette);
  }
  void* SectionBits = nullptr;
  DibHandle = CreateDIBSection(DibDC, &DibInfo, DIB_RGB_COLORS, &SectionBits, nullptr, 0);
  if (!DibHandle || !SectionBits) {
    FreeDib();
    RaisePngError<EPNGOutMemory>(EPNGOutMemoryText);
  }
  Bits = static_cast<Byte*>(SectionBits);
  SelectObject(DibDC, DibHandle);
  std::memset(Bits, 0, DibBytes);
}

bool TChunkIHDR::LoadFromStream(TStream* Stream, const std::string& Name, Cardinal Size) {
  TChunk::LoadFromStream(Stream, Name, Size);
  // A longer header is accepted and its extra bytes are ignored.
  if (DataSize < 13) RaiseRefusal<EPngInvalidIHDR>(TRefusalKind::PngInvalidIhdr);
  // The values are taken only once they all pass: a header refused here keeps none of them, so
  // no later copy or write of the picture builds pixels for them.
  const Cardinal NewWidth = GetBE32(Data.data());
  const Cardinal NewHeight = GetBE32(Data.data() + 4);
  const Byte NewDepth = Data[8], NewColorType = Data[9], NewInterlace = Data[12];
  if (NewWidth > 65535 || NewHeight > 65535)
    RaiseRefusal<EPNGSizeExceeds>(TRefusalKind::PngSizeExceeds,
                                  {std::to_string(NewWidth), std::to_string(NewHeight)});
  if (Data[10] != 0)
    RaiseRefusal<EPNGUnknownCompression>(TRefusalKind::PngUnknownCompression, {std::to_string(Data[10])});
  if (NewInterlace > 1)
    RaiseRefusal<EPNGUnknownInterlace>(TRefusalKind::PngUnknownInterlace, {std::to_string(NewInterlace)});
  if (!ValidHeader(NewWidth, NewHeight, NewColorType, NewDepth))
    RaiseRefusal<EPngInvalidIHDR>(TRefusalKind::PngInvalidIhdr);
  // Deflate shrinks at most about 1032 to 1: a stream that cannot hold a tenth of a percent of
  // the image is not one, and its pixel storage is not made.
  const Int64 Position = Stream->GetPosition();
  const Int64 StreamSize = Stream->GetSize();
  // Skipped when the stream gives no usable position or size, as the remaining length is then
  // unknown.
  if (Position >= 0 && StreamSize >= Position) {
    const Int64 RawBytes =
        static_cast<Int64>(RowBytesFor(static_cast<Integer>(NewWidth), NewColorType, NewDepth) + 1) *
        static_cast<Int64>(NewHeight);
    // For a 1000 by 1000 image of 8-bit RGB, each row is 3000 bytes plus a filter byte, 3,001,000
    // in all. With 2845 bytes left the estimate is 3,001,576 and passes; with 2844 it is 3,000,544
    // and is refused. The added 65536 keeps small images clear of the test.
    if ((StreamSize - Position) * 1032 + 65536 < RawBytes)
      RaiseRefusal<EPngUnexpectedEnd>(TRefusalKind::PngUnexpectedEnd);
  }
  Width = NewWidth;
  Height = NewHeight;
  BitDepth = NewDepth;
  ColorType = NewColorType;
  CompressionMethod = Data[10];
  FilterMethod = Data[11];
  InterlaceMethod = NewInterlace;
  // The picture holds its own copy of the interlace method, and that copy is what SaveToStream
  // writes.
  Owner->InterlaceKind = InterlaceMethod;
  BuildDib();
  return true;
}

bool TChunkIHDR::SaveToStream(TStream* Stream) {
  // Samples of depth 2 are held as 4-bit pixels, so the header changes to the depth they are
  // written at. The change stays in the field, which also keeps a second save from scaling the key
  // again.
  if (BitDepth == 2) {
    BitDepth = 4;
    // The grey key follows its samples to the 4-bit levels they are written at.
    auto* Trns = Owner->ChunkList->FindByClass<TChunktRNS>();
    if (Trns && ColorType == 0 && Trns->GetDataSize() >= 2) {
      Trns->Alpha[0] = 0;
      // Multiplying by 5 maps 0 to 3 onto 0, 5, 10 and 15, so a key of 2 becomes 10. Only Alpha
      // changes here; the tRNS chunk copies it into its data when it is saved in turn.
      Trns->Alpha[1] = static_cast<Byte>((Trns->Alpha[1] & 3) * 5);
    }
  }
  SetDataSize(13);
  PutBE32(Data.data(), Width);
  PutBE32(Data.data() + 4, Height);
  Data[8] = BitDepth;
  Data[9] = ColorType;
  Data[10] = CompressionMethod;
  Data[11] = FilterMethod;
  Data[12] = Owner->InterlaceKind;
  return WriteFramed(Stream);
}

void TChunkIHDR::Assign(TChunk* Source) {
  auto* S = dynamic_cast<TChunkIHDR*>(Source);
  if (!S) RaisePngError<EPngError>(EPNGCannotAssignChunkText);
  // A header whose read failed made no pixels and holds no values to build them from.
  if (!S->Bits) RaisePngError<EPNGHeaderNotPresent>(EPNGHeaderNotPresentText);
  // Building the DIB frees the pixels a copy onto itself would copy.
  if (S == this) return;
  Width = S->Width;
  Height = S->Height;
  BitDepth = S->BitDepth;
  ColorType = S->ColorType;
  CompressionMethod = S->CompressionMethod;
  FilterMethod = S->FilterMethod;
  InterlaceMethod = S->InterlaceMethod;
  // The fields are copied first because BuildDib sizes everything from them. The new storage then
  // has the same stride and height as the source, which the pixel copy below depends on.
  BuildDib();
  if (S->Bits) std::memcpy(Bits, S->Bits, static_cast<std::size_t>(RowStride) * Height);
  if (!AlphaPlane.empty() && S->AlphaPlane.size() == AlphaPlane.size())
    std::memcpy(AlphaPlane.data(), S->AlphaPlane.data(), AlphaPlane.size());
  std::memcpy(DibInfo.bmiColors, S->DibInfo.bmiColors, sizeof(DibInfo.bmiColors));
  if (S->DibPalette) CopyPaletteEntries(S->DibPalette);
  // The section keeps its colours in step with the table the picture draws from.
  if (PaletteBacked) SetDIBColorTable(DibDC, 0, 256, DibInfo.bmiColors);
}

void TChunkIHDR::CopyPaletteEntries(HPALETTE Source) {
  if (!DibPalette) return;
  PALETTEENTRY Entries[256];
  WORD Count = 0;
  GetObject(Source, sizeof(Count), &Count);
  Count = std::min<WORD>(Count, 256);
  // Resized before the entries are set, because SetPaletteEntries does not extend a palette. The
  // count is already capped to the 256 entries the local array holds.
  ResizePalette(DibPalette, Count);
  GetPaletteEntries(Source, 0, Count, Entries);
  SetPaletteEntries(DibPalette, 0, Count, Entries);
}

// --- pHYs ---

void TChunkpHYs::Assign(TChunk* Source) {
  TChunk::Assign(Source);
  if (auto* S = dynamic_cast<TChunkpHYs*>(Source)) {
    PixelsPerUnitX = S->PixelsPerUnitX;
    PixelsPerUnitY = S->PixelsPerUnitY;
    UnitSpecifier = S->UnitSpecifier;
  }
}

bool TChunkpHYs::LoadFromStream(TStream* Stream, const std::string& Name, Cardinal Size) {
  TChunk::LoadFromStream(Stream, Name, Size);
  // A chunk of any other length is accepted but leaves the fields as they were. Saving always
  // writes the nine-byte form from the fields.
  if (DataSize == 9) {
    PixelsPerUnitX = GetBE32(Data.data());
    PixelsPerUnitY = GetBE32(Data.data() + 4);
    UnitSpecifier = Data[8];
  }
  return true;
}

bool TChunkpHYs::SaveToStream(TStream* Stream) {
  SetDataSize(9);
  PutBE32(Data.data(), PixelsPerUnitX);
  PutBE32(Data.data() + 4, PixelsPerUnitY);
  Data[8] = UnitSpecifier;
  return WriteFramed(Stream);
}

// --- gAMA ---

TChunkgAMA::TChunkgAMA(TPNGObject* AOwner) : TChunk(AOwner, ClassChunkName) {
  SetGamma(1);
}

Cardinal TChunkgAMA::GetGamma() {
  if (DataSize == 4) return GetBE32(Data.data());
  SetDataSize(4);
  return 1;
}

void TChunkgAMA::SetGamma(Cardinal Value) {
  // Data is the only storage for the value, so the block must be four bytes before the big-endian
  // number is put into it. The constructor calls this to give a new chunk a block of that size.
  if (DataSize != 4) SetDataSize(4);
  PutBE32(Data.data(), Value);
}

void TChunkgAMA::Assign(TChunk* Source) {
  auto* S = dynamic_cast<TChunkgAMA*>(Source);
  if (!S) RaisePngError<EPngError>(EPNGCannotAssignChunkText);
  SetGamma(S->GetGamma());
}

bool TChunkgAMA::LoadFromStream(TStream* Stream, const std::string& Name, Cardinal Size) {
  TChunk::LoadFromStream(Stream, Name, Size);
  const Cardinal G = GetGamma();
  // Zero would divide by zero below, so it leaves the owner's tables unchanged.
  if (G != 0) {
    // The value is gamma times 100000. For 45455 the exponent is practically 1 and both tables
    // come out as identity; for 100000 it is about 0.4545, and level 128 decodes to 186.
    const long double Exponent = 1.0L / (static_cast<long double>(G) / 100000.0L * 2.2L);
    for (Integer I = 0; I < 256; ++I) {
      const Integer L = static_cast<Integer>(std::nearbyintl(255.0L * GammaPower(I / 255.0L, Exponent)));
      const Byte Level = static_cast<Byte>(std::clamp(L, 0, 255));
      Owner->DecodeGamma[I] = Level;
      // Where several inputs round to the same level the last one wins, and levels that no input
      // reaches keep their previous entry.
      Owner->EncodeGamma[Level] = static_cast<Byte>(I);
    }
  }
  return true;
}

// --- PLTE ---

bool TChunkPLTE::LoadFromStream(TStream* Stream, const std::string& Name, Cardinal Size) {
  TChunk::LoadFromStream(Stream, Name, Size);
  // Entries are three bytes each and at most 256, so 768 bytes is the largest chunk accepted.
  if (DataSize % 3 != 0 || DataSize / 3 > 256)
    RaiseRefusal<EPNGInvalidPalette>(TRefusalKind::PngInvalidPalette);
  EntryCount = static_cast<Integer>(DataSize / 3);
  LOGPALETTE Pal;
  Pal.palNumEntries = static_cast<WORD>(EntryCount);
  // Colours are decoded as they are read, so a gAMA chunk affects them only if it was loaded
  // earlier.
  for (Integer I = 0; I < EntryCount; ++I)
    Pal.palPalEntry[I] = {Owner->DecodeGamma[Data[I * 3]], Owner->DecodeGamma[Data[I * 3 + 1]],
                          Owner->DecodeGamma[Data[I * 3 + 2]], 0};
  HPALETTE Palette = CreatePalette(&Pal);
  try {
    // This method keeps ownership of the handle and deletes it whether SetPalette returns or
    // throws.
    Owner->SetPalette(Palette);
  } catch (...) {
    DeleteObject(Palette);
    throw;
  }
  DeleteObject(Palette);
  return true;
}

bool TChunkPLTE::SaveToStream(TStream* Stream) {
  TChunkIHDR* Header = OwnerHeader();
  // A chunk that was not read from a stream has no count yet, so it takes the size of the header's
  // colour table.
  if (EntryCount == 0)
    EntryCount = static_cast<Integer>(std::min<DWORD>(Header->DibInfo.bmiHeader.biClrUsed, 256));
  PALETTEENTRY Entries[256] = {};
  if (Header->DibPalette) GetPaletteEntries(Header->DibPalette, 0, 256, Entries);
  SetDataSize(static_cast<Cardinal>(EntryCount) * 3);
  for (Integer I = 0; I < EntryCount; ++I) {
    // The palette holds decoded colours, so they go back through EncodeGamma to be written in the
    // file's terms.
    Data[I * 3] = Owner->EncodeGamma[Entries[I].peRed];
    Data[I * 3 + 1] = Owner->EncodeGamma[Entries[I].peGreen];
    Data[I * 3 + 2] = Owner->EncodeGamma[Entries[I].peBlue];
  }
  return WriteFramed(Stream);
}

void TChunkPLTE::Assign(TChunk* Source) {
  auto* S = dynamic_cast<TChunkPLTE*>(Source);
  if (!S) RaisePngError<EPngError>(EPNGCannotAssignChunkText);
  // Only the count is copied: the colours live in the header's palette, and SaveToStream rebuilds
  // Data from there.
  EntryCount = S->EntryCount;
}

Cardinal TChunkPLTE::Entry(Integer Index) {
  if (Index < 0 || Index >= EntryCount) RaisePngError<EPngError>(EPNGUnknownPalEntryText);
  const RGBQUAD& Q = OwnerHeader()->DibInfo.bmiColors[Index];
  // Packs red into the high byte and blue into the low one, the reverse of a COLORREF: red 0x11,
  // green 0x22, blue 0x33 gives 0x112233. GetKeyColor unpacks it in this order.
  return Cardinal{Q.rgbBlue} | Cardinal{Q.rgbGreen} << 8 | Cardinal{Q.rgbRed} << 16;
}

// --- tRNS ---

bool TChunktRNS::LoadFromStream(TStream* Stream, const std::string& Name, Cardinal Size) {
  TChunk::LoadFromStream(Stream, Name, Size);
  if (DataSize > 256) RaiseRefusal<EPNGInvalidPalette>(TRefusalKind::PngInvalidPalette);
  // Palette entries beyond the end of the chunk count as opaque, hence 255 before the copy. The
  // size test above keeps the copy within the array.
  Alpha.fill(255);
  std::memcpy(Alpha.data(), Data.data(), DataSize);
  switch (OwnerHeader()->ColorType) {
    case 0:
    case 2:
      KeyedOnly = true;
      break;
    case 3:
      // An indexed image counts as keyed when exactly one entry is not opaque: 255, 0, 255
      // qualifies, while 0, 128 does not.
      KeyedOnly =
          std::count_if(Alpha.begin(), Alpha.begin() + DataSize, [](Byte A) { return A != 255; }) == 1;
      break;
    default:
      break;
  }
  return true;
}

bool TChunktRNS::SaveToStream(TStream* Stream) {
  // Alpha is the working copy, so edits made to it, including the header's rescaling of a grey
  // key, reach the stream through this line.
  if (DataSize <= 256) std::memcpy(Data.data(), Alpha.data(), DataSize);
  return WriteFramed(Stream);
}

void TChunktRNS::Assign(TChunk* Source) {
  if (auto* S = dynamic_cast<TChunktRNS*>(Source)) {
    Alpha = S->Alpha;
    KeyedOnly = S->KeyedOnly;
  }
  TChunk::Assign(Source);
}

void TChunktRNS::SetKeyColor(TColor Color) {
  Alpha.fill(0);
  KeyedOnly = true;
  TChunkIHDR* Header = OwnerHeader();
  const COLORREF C = static_cast<COLORREF>(Color);
  switch (Header->ColorType) {
    case 0:
      SetDataSize(2);
      Alpha[1] = GetRValue(C);
      break;
    case 2:
      SetDataSize(6);
      // Each key sample takes two bytes, high byte first, so the 8-bit components go to the odd
      // positions and the even ones stay zero.
      Alpha[1] = GetRValue(C);
      Alpha[3] = GetGValue(C);
      Alpha[5] = GetBValue(C);
      break;
    case 3: {
      const DWORD Used = std::min<DWORD>(Header->DibInfo.bmiHeader.biClrUsed, 256);
      DWORD Found = Used;
      for (DWORD I = 0; I < Used; ++I) {
        const RGBQUAD& Q = Header->DibInfo.bmiColors[I];
        if (Q.rgbRed == GetRValue(C) && Q.rgbGreen == GetGValue(C) && Q.rgbBlue == GetBValue(C)) {
          Found = I;
          break;
        }
      }
      // A colour the table lacks keys its nearest entry rather than one past the table.
      if (Found >= Used && Header->DibPalette) {
        // The mask drops the top byte of the colour, which GDI would read as a palette flag. An
        // index outside the table, including the error result, falls back to entry 0.
        const UINT Nearest = GetNearestPaletteIndex(Header->DibPalette, C & 0xFFFFFF);
        Found = Nearest < Used ? Nearest : 0;
      }
      if (Used == 0) {
        SetDataSize(0);
        break;
      }
      // Entries before the key must be written as opaque because the chunk is indexed by palette
      // position. With the key at 3 the data is 255, 255, 255, 0 and the size is 4.
      for (DWORD I = 0; I < Found; ++I) Alpha[I] = 255;
      SetDataSize(Found + 1);
      break;
    }
    default:
      break;
  }
  std::memcpy(Data.data(), Alpha.data(), std::min<Cardinal>(DataSize, 256));
}

TColor TChunktRNS::GetKeyColor() {
  TChunkIHDR* Header = OwnerHeader();
  switch (Header->ColorType) {
    case 0: {
      // A 16-bit image shows its high bytes, so its key is matched on those.
      Integer Level = Header->BitDepth == 16 ? Alpha[0] : Alpha[1];
      if (Header->BitDepth == 2) Level = (Level & 3) * 5;
      const Byte Red = Header->DibInfo.bmiColors[Level & 0xFF].rgbRed;
      return static_cast<TColor>(RGB(Red, Red, Red));
    }
    case 2: {
      const Integer Hi = Header->BitDepth == 16 ? 0 : 1;
      return static_cast<TColor>(RGB(Owner->DecodeGamma[Alpha[Hi]], Owner->DecodeGamma[Alpha[2 + Hi]],
                                     Owner->DecodeGamma[Alpha[4 + Hi]]));
    }
    case 3: {
      auto* Plte = Owner->ChunkList->FindByClass<TChunkPLTE>();
      // The first fully transparent entry is taken as the key. Its colour comes from the PLTE
      // chunk, whose Entry raises if the index lies beyond the palette. With no such entry the
      // result is 0, the same value as a black key.
      for (Cardinal I = 0; I < DataSize && I < 256; ++I) {
        if (Alpha[I] == 0) {
          if (!Plte) return 0;
          const Cardinal E = Plte->Entry(static_cast<Integer>(I));
          return static_cast<TColor>(RGB(E >> 16 & 0xFF, E >> 8 & 0xFF, E & 0xFF));
        }
      }
      return 0;
    }
    default:
      return 0;
  }
}

// --- tIME ---

void TChunktIME::Assign(TChunk* Source) {
  TChunk::Assign(Source);
  if (auto* S = dynamic_cast<TChunktIME*>(Source)) {
    Year = S->Year;
    Month = S->Month;
    Day = S->Day;
    Hour = S->Hour;
    Minute = S->Minute;
    Second = S->Second;
  }
}

bool TChunktIME::LoadFromStream(TStream* Stream, const std::string& Name, Cardinal Size) {
  TChunk::LoadFromStream(Stream, Name, Size);
  if (DataSize == 7) {
    Year = GetBE16(Data.data());
    Month = Data[2];
    Day = Data[3];
    Hour = Data[4];
    Minute = Data[5];
    Second = Data[6];
  }
  return true;
}

bool TChunktIME::SaveToStream(TStream* Stream) {
  SetDataSize(7);
  // The year is stored high byte first: 2024 is 0x07E8 and becomes 7, 232.
  Data[0] = static_cast<Byte>(Year >> 8);
  Data[1] = static_cast<Byte>(Year);
  Data[2] = Month;
  Data[3] = Day;
  Data[4] = Hour;
  Data[5] = Minute;
  Data[6] = Second;
  return WriteFramed(Stream);
}

// --- tEXt, zTXt ---

void TChunktEXt::Assign(TChunk* Source) {
  TChunk::Assign(Source);
  if (auto* S = dynamic_cast<TChunktEXt*>(Source)) {
    Keyword = S->Keyword;
    Text = S->Text;
  }
}

bool TChunktEXt::LoadFromStream(TStream* Stream, const std::string& Name, Cardinal Size) {
  TChunk::LoadFromStream(Stream, Name, Size);
  if (DataSize >= 3) {
    const char* P = reinterpret_cast<const char*>(Data.data());
    // Without a zero byte, find stops at DataSize, so the whole block becomes the keyword and the
    // text is empty. For "Title", a zero and "Hi", Zero is 5 and the text is the 2 bytes from
    // offset 6.
    const std::size_t Zero = std::find(P, P + DataSize, '\0') - P;
    Keyword.assign(P, Zero);
    Text = Zero < DataSize ? std::string(P + Zero + 1, DataSize - Zero - 1) : std::string();
  }
  return true;
}

bool TChunktEXt::SaveToStream(TStream* Stream) {
  SetDataSize(static_cast<Cardinal>(Keyword.size() + Text.size() + 1));
  std::memcpy(Data.data(), Keyword.data(), Keyword.size());
  Data[Keyword.size()] = 0;
  std::memcpy(Data.data() + Keyword.size() + 1, Text.data(), Text.size());
  return WriteFramed(Stream);
}

bool TChunkzTXt::LoadFromStream(TStream* Stream, const std::string& Name, Cardinal Size) {
  // The plain parse leaves the still compressed bytes in Text; DecodeCompressedText then replaces
  // them.
  TChunktEXt::LoadFromStream(Stream, Name, Size);
  DecodeCompressedText();
  return true;
}

bool TChunkzTXt::SaveToStream(TStream* Stream) {
  return WriteCompressedText(Stream);
}

void TChunktEXt::DecodeCompressedText() {
  if (DataSize >= 4) {
    const char* P = reinterpret_cast<const char*>(Data.data());
    const std::size_t Zero = std::find(P, P + DataSize, '\0') - P;
    Keyword.assign(P, Zero);
    // Cleared before decoding, so an unknown compression method or a broken stream yields an empty
    // text under a valid keyword, with no exception.
    Text.clear();
    // The byte after the separator is the compression method, and 0 is deflate. This test also
    // guarantees Zero + 2 does not exceed DataSize, so the length passed on cannot wrap below
    // zero.
    if (Zero + 1 < DataSize && Data[Zero + 1] == 0) {
      std::vector<Byte> Out;
      std::string Error;
      if (InflateBlock(Data.data() + Zero + 2, DataSize - Zero - 2, Out, Error))
        Text.assign(Out.begin(), Out.end());
    }
  }
}

bool TChunktEXt::WriteCompressedText(TStream* Stream) {
  // An empty text is stored as one space, and the field keeps that space after the save.
  if (Text.empty()) Text = " ";
  std::vector<Byte> Packed;
  std::string Error;
  // Compression finishes before anything is written, so a failure returns false with the stream
  // untouched.
  if (!DeflateBlock(reinterpret_cast<const Byte*>(Text.data()), Text.size(), Owner->DeflateLevel, Error,
                    Packed))
    return false;
  SetDataSize(static_cast<Cardinal>(Keyword.size() + 2 + Packed.size()));
  std::memcpy(Data.data(), Keyword.data(), Keyword.size());
  Data[Keyword.size()] = 0;
  Data[Keyword.size() + 1] = 0;
  std::memcpy(Data.data() + Keyword.size() + 2, Packed.data(), Packed.size());
  return WriteFramed(Stream);
}
