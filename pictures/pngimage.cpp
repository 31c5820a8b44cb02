// The PNG picture: reading and writing the chunk list, conversions, pixel access and resizing.
#include "pictures/pngimage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pictures/pnglang.h"
#include "platform/classes/Colors.h"
#include "platform/gdi/dc/DeviceContext.h"
#include "platform/gdi/objects/Dib.h"
#include "platform/gdi/objects/GdiObjects.h"
#include "platform/gdi/objects/Palettes.h"

namespace {
constexpr Byte PngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Start-ups not yet matched by a shut-down; registration happens on the step from 0 to 1 and is
// undone on the step from 1 to 0.
Integer StartupCount = 0;

// The static object ties registration to program start and exit; it counts as one start-up, so a
// further balanced pair of calls leaves the registry alone.
struct TPngUnit {
  TPngUnit() { PngImageStartup(); }
  ~TPngUnit() { PngImageShutdown(); }
} PngUnit;

// Reads and drops Count bytes, or up to the end of the stream.
void SkipBytes(TStream* Stream, Int64 Count) {
  Byte Buffer[4096];
  while (Count > 0) {
    // The minimum is taken in 64 bits before the cast, since a chunk length plus its CRC can
    // exceed what an Integer holds. A stream that ends early is no error here; the caller notices
    // at its next header read.
    const Integer Got = Stream->Read(Buffer, static_cast<Integer>(std::min<Int64>(Count, sizeof(Buffer))));
    if (Got <= 0) return;
    Count -= Got;
  }
}
}  // namespace

void PngImageStartup() {
  if (StartupCount++ != 0) return;
  // Emptying the registry first puts the standard classes at its front, and lookup by name takes
  // the first match.
  FreeChunkClassRegistry();
  RegisterStandardChunks();
  TPicture::RegisterFileFormat("PNG", "Portable Network Graphics", GraphicClassOf<TPNGObject>());
}

void PngImageShutdown() {
  // A surplus shut-down is ignored, so the count cannot go below zero.
  if (StartupCount <= 0 || --StartupCount != 0) return;
  TPicture::UnregisterGraphicClass(GraphicClassOf<TPNGObject>());
  FreeChunkClassRegistry();
}

TPNGObject::TPNGObject() {
  ImageCanvas = std::make_unique<TCanvas>();
  ChunkList = std::make_unique<TPNGList>(this);
  ResetGamma();
}

TPNGObject::~TPNGObject() {
  ClearChunks();
}

TChunkClass TPNGObject::ChunkClassFor(const std::string&, TChunkClass Standard) const {
  return Standard;
}

// Makes both tables the identity, so samples pass through unchanged.
void TPNGObject::ResetGamma() {
  for (Integer I = 0; I < 256; ++I) EncodeGamma[I] = DecodeGamma[I] = static_cast<Byte>(I);
}

void TPNGObject::ClearChunks() {
  ResetGamma();
  // The list does not own its items, so the chunks are freed here; SetCount(0) then drops the
  // dangling pointers.
  for (Cardinal I = 0; I < ChunkList->GetCount(); ++I) delete ChunkList->Item(I);
  ChunkList->SetCount(0);
}

// A header counts only as chunk 0. The cast also accepts classes derived from TChunkIHDR.
bool TPNGObject::HasHeader() const {
  return ChunkList->GetCount() > 0 && dynamic_cast<TChunkIHDR*>(ChunkList->Item(0)) != nullptr;
}

TChunkIHDR* TPNGObject::HeaderChunk() const {
  if (!HasHeader()) RaisePngError<EPNGHeaderNotPresent>(EPNGHeaderNotPresentText);
  return static_cast<TChunkIHDR*>(ChunkList->Item(0));
}

// HeaderChunk is enough for reading fields; this stricter form is for callers that touch the
// pixels, as Bits stays null until a DIB exists.
TChunkIHDR* TPNGObject::ImageHeader() const {
  TChunkIHDR* Header = HeaderChunk();
  if (!Header->Bits) RaisePngError<EPNGHeaderNotPresent>(EPNGHeaderNotPresentText);
  return Header;
}

void TPNGObject::CheckHeaders() const {
  if (ChunkList->GetCount() == 0) return;
  ImageHeader();
  // ImageHeader has already checked chunk 0, so the loop starts at 1.
  for (Cardinal I = 1; I < ChunkList->GetCount(); ++I) {
    auto* Header = dynamic_cast<TChunkIHDR*>(ChunkList->Item(I));
    if (Header && !Header->Bits) RaisePngError<EPNGHeaderNotPresent>(EPNGHeaderNotPresentText);
  }
}

Integer TPNGObject::GetWidth() {
  return HasHeader() ? static_cast<Integer>(HeaderChunk()->Width) : 0;
}

Integer TPNGObject::GetHeight() {
  return HasHeader() ? static_cast<Integer>(HeaderChunk()->Height) : 0;
}

void TPNGObject::SetWidth(Integer Value) {
  Resize(Value, GetHeight());
}

void TPNGObject::SetHeight(Integer Value) {
  Resize(GetWidth(), Value);
}

HPALETTE TPNGObject::GetPalette() {
  return HeaderChunk()->DibPalette;
}

// The caller keeps Value; the picture installs a copy of it.
void TPNGObject::SetPalette(HPALETTE Value) {
  TChunkIHDR* Header = HeaderChunk();
  if (!Header->PaletteBacked || !Value) return;
  PALETTEENTRY Entries[256];
  LOGPALETTE Pal;
  Pal.palNumEntries = static_cast<WORD>(GetPaletteEntries(Value, 0, 256, Entries));
  std::memcpy(Pal.palPalEntry, Entries, Pal.palNumEntries * sizeof(PALETTEENTRY));
  ReplacePalette(CreatePalette(&Pal), true);
}

// Takes ownership at once: a palette that cannot be used is deleted here, so callers must not free
// it on either path.
void TPNGObject::ReplacePalette(HPALETTE Palette, bool CopyEntries) {
  TChunkIHDR* Header = HeaderChunk();
  if (!Header->PaletteBacked || !Header->DibDC) {
    if (Palette) DeleteObject(Palette);
    return;
  }
  if (CopyEntries) Header->LoadColorTable(Palette);
  SetDIBColorTable(Header->DibDC, 0, 256, Header->DibInfo.bmiColors);
  // The new palette is selected before the old one is deleted, because GDI does not delete a
  // palette that is still selected into a DC. The comparison below keeps a palette that is
  // installed again from being destroyed.
  SelectPalette(Header->DibDC, Palette, FALSE);
  RealizePalette(Header->DibDC);
  if (Header->DibPalette && Header->DibPalette != Palette) DeleteObject(Header->DibPalette);
  Header->DibPalette = Palette;
}

TPngTransparency TPNGObject::TransparencyKind() {
  if (!HasHeader()) return ptNone;
  auto* Trns = ChunkList->FindByClass<TChunktRNS>();
  switch (HeaderChunk()->ColorType) {
    case 0:
    case 2:
      return Trns ? ptKeyColor : ptNone;
    case 3:
      if (!Trns) return ptNone;
      // A palette image with tRNS counts as keyed when the chunk says one colour is enough;
      // otherwise its entries need real blending.
      return Trns->KeyedOnly ? ptKeyColor : ptAlphaBlend;
    case 4:
    case 6:
      return ptAlphaBlend;
    default:
      return ptNone;
  }
}

TColor TPNGObject::KeyColor() {
  auto* Trns = ChunkList->FindByClass<TChunktRNS>();
  return Trns ? Trns->GetKeyColor() : 0;
}

// FilterDistance is the byte offset to the matching byte of the pixel on the left, as the PNG
// filters need it. 16-bit RGB gives 16 * 3 / 8 = 6, 8-bit grey with alpha 8 / 4 = 2, and 16-bit
// RGBA 16 / 2 = 8. Pixels smaller than a byte use 1. Without a header both results are 0.
void TPNGObject::RowLayout(Integer& RowLength, Cardinal& FilterDistance) const {
  RowLength = 0;
  FilterDistance = 0;
  if (!HasHeader()) return;
  TChunkIHDR* H = HeaderChunk();
  RowLength = RowBytesFor(static_cast<Integer>(H->Width), H->ColorType, H->BitDepth);
  switch (H->ColorType) {
    case 0:
      FilterDistance = H->BitDepth == 16 ? 2 : 1;
      break;
    case 3:
      FilterDistance = 1;
      break;
    case 2:
      FilterDistance = H->BitDepth * 3 / 8;
      break;
    case 4:
      FilterDistance = H->BitDepth / 4;
      break;
    case 6:
      FilterDistance = H->BitDepth / 2;
      break;
    default:
      break;
  }
}

void TPNGObject::LoadFromStream(TStream* Stream) {
  // The old picture goes before the signature is checked, so a refused stream leaves the picture
  // empty.
  ClearChunks();
  Byte Signature[8] = {};
  if (Stream->Read(Signature, 8) != 8 || std::memcmp(Signature, PngSignature, 8) != 0)
    RaiseRefusal<EPNGInvalidFileHeader>(TRefusalKind::PngSignature);
  bool HasImageData = false;
  Cardinal N = 0;
  // Every chunk consumes at least its eight header bytes, so the loop ends with the stream.
  for (;;) {
    ++N;
    Byte Head[8] = {};
    if (Stream->Read(Head, 4) != 4 || Stream->Read(Head + 4, 4) != 4)
      RaiseRefusal<EPngUnexpectedEnd>(TRefusalKind::PngUnexpectedEnd);
    const Cardinal Length = GetBE32(Head);
    const std::string Name(reinterpret_cast<const char*>(Head + 4), 4);
    if (N == 1 && Name != "IHDR") {
      ClearChunks();
      RaiseRefusal<EPNGIHDRNotFirst>(TRefusalKind::PngIhdrNotFirst);
    }
    // The loader of the first IDAT also reads the IDAT chunks directly after it, so one met here
    // is a stray and is skipped. The extra 4 bytes are the CRC; the sum is 64-bit so that a length
    // near the 32-bit limit does not wrap.
    if (Name == "cHRM" || (Name == "IDAT" && HasImageData)) {
      --N;
      SkipBytes(Stream, Int64{Length} + 4);
      continue;
    }
    if (Name == "IDAT") HasImageData = true;
    TChunk* Chunk = NewChunkForName(this, Name);
    // The chunk joins the list before it is loaded, so if its load raises, ClearChunks can still
    // free it.
    ChunkList->Add(Chunk);
    // A class without a chunk name of its own is the plain chunk of this picture.
    if (*Chunk->ClassInfo()->Name == '\0' && !(Head[4] & 0x20))
      RaiseRefusal<EPNGUnknownCriticalChunk>(TRefusalKind::PngUnknownCriticalChunk,
                                             {PrintableChunkName(Name)});
    // A loader that returns false ends the reading without an error of its own; the chunk stays
    // listed and the test for image data still applies.
    if (!Chunk->LoadFromStream(Stream, Name, Length)) break;
    if (Name == "IEND") break;
  }
  if (!HasImageData) RaiseRefusal<EPNGNoImageData>(TRefusalKind::PngNoImageData);
  Changed(this);
}

void TPNGObject::SaveToStream(TStream* Stream) {
  // A picture whose load failed at a header has nothing a file could hold; nothing is written.
  CheckHeaders();
  Stream->WriteBuffer(PngSignature, 8);
  // The results are ignored: a chunk that returns false, such as a zTXt whose text cannot be
  // compressed, is left out and the rest is still written.
  for (Cardinal I = 0; I < ChunkList->GetCount(); ++I) ChunkList->Item(I)->SaveToStream(Stream);
}

// Null empties the picture, and assigning it to itself changes no chunk but still notifies. A
// source that is neither PNG nor bitmap goes to TGraphic, without a notification from here.
void TPNGObject::Assign(TPersistent* Source) {
  if (Source == nullptr) {
    ClearChunks();
  } else if (auto* Png = dynamic_cast<TPNGObject*>(Source)) {
    if (Png != this) CopyFromPng(Png);
  } else if (auto* Bitmap = dynamic_cast<TBitmap*>(Source)) {
    AssignBitmapHandle(Bitmap->GetHandle(), Bitmap->GetTransparent(),
                       ColorToRGB(Bitmap->GetTransparentColor()));
  } else {
    TGraphic::Assign(Source);
    return;
  }
  Changed(this);
}

void TPNGObject::AssignTo(TPersistent* Dest) {
  if (auto* Png = dynamic_cast<TPNGObject*>(Dest)) {
    Png->CopyFromPng(this);
    // CopyFromPng does not notify, so the target's change is announced here.
    Png->Changed(Png);
    return;
  }
  auto* Bitmap = dynamic_cast<TBitmap*>(Dest);
  if (!Bitmap || !HasHeader() || !HeaderChunk()->Bits) {
    TPersistent::AssignTo(Dest);
    return;
  }
  // Drawing can raise once the bitmap has changed (a key colour or a pixel naming an entry the
  // palette lacks); the bitmap then gets back what it held.
  TBitmap Kept;
  Kept.Assign(Bitmap);
  try {
    Bitmap->SetPixelFormat(BitmapFormatFor());
    Bitmap->SetSize(GetWidth(), GetHeight());
    Draw(Bitmap->GetCanvas(), TRect{0, 0, GetWidth(), GetHeight()});
    // A keyed picture stays transparent as a bitmap through its key colour. An alpha picture is
    // drawn into 24 bits and gets no transparent colour.
    if (TransparencyKind() == ptKeyColor) {
      Bitmap->SetTransparentColor(KeyColor());
      Bitmap->SetTransparent(true);
    }
  } catch (...) {
    Bitmap->TakeOver(&Kept);
    throw;
  }
}

// Picks the bitmap format that can hold the drawn picture. Two-bit images go to 4 bits, the next
// larger palette format, and 8- or 16-bit grey goes to 24 bits. The exception is for combinations
// of depth and colour type outside these cases; types 4 and 6 have already left as alpha pictures.
TPixelFormat TPNGObject::BitmapFormatFor() {
  if (TransparencyKind() == ptAlphaBlend) return pf24bit;
  TChunkIHDR* H = HeaderChunk();
  switch (H->BitDepth) {
    case 1:
      return pf1bit;
    case 2:
    case 4:
      return pf4bit;
    case 8:
    case 16:
      if (H->ColorType == 0 || H->ColorType == 2) return pf24bit;
      if (H->ColorType == 3) return pf8bit;
      break;
    default:
      break;
  }
  throw Exception("");
}

void TPNGObject::CopyFromPng(TPNGObject* Source) {
  // A copy onto itself would free what it copies.
  if (Source == this) return;
  // The whole source is checked before anything here changes: a header chunk that was never
  // read, wherever it lies in the list, would stop the copy half way and lose this picture.
  Source->CheckHeaders();
  InterlaceKind = Source->InterlaceKind;
  // Goes through the setter, which keeps the limit at 65535 or more.
  SetIdatLimit(Source->IdatLimit);
  DeflateLevel = Source->DeflateLevel;
  FilterSet = Source->FilterSet;
  ClearChunks();
  for (Cardinal I = 0; I < Source->ChunkList->GetCount(); ++I) {
    TChunk* From = Source->ChunkList->Item(I);
    // This picture, not the source, decides the class of each copy, so a derived picture gets its
    // own chunk classes. Adding the chunk before Assign keeps it owned if the copy raises.
    TChunk* Chunk = ChunkClassFor(From->GetName(), From->ClassInfo())->Create(this);
    ChunkList->Add(Chunk);
    Chunk->Assign(From);
  }
}

void TPNGObject::HeaderFromBitmap(TChunkIHDR* Header, HBITMAP Handle, const BITMAP& Info) {
  Header->Width = static_cast<Cardinal>(Info.bmWidth);
  // A negative height marks a top-down bitmap; only its size matters here.
  Header->Height = static_cast<Cardinal>(std::abs(Info.bmHeight));
  // A 4-bit, one-plane bitmap gives 4 and becomes a palette image of depth 4; 16, 24 and 32 bits
  // all become 8-bit RGB.
  const Integer Bpp = Info.bmBitsPixel * Info.bmPlanes;
  if (Bpp < 16) {
    Header->BitDepth = static_cast<Byte>(Bpp);
    Header->ColorType = 3;
  } else {
    Header->BitDepth = 8;
    Header->ColorType = 2;
  }
  Header->CompressionMethod = 0;
  Header->InterlaceMethod = 0;
  // The DIB is built from the fields set above and must exist before GetDIBits, which converts the
  // rows to its format and, for palette images, also fills the colour table in DibInfo.
  Header->BuildDib();
  HDC DC = CreateCompatibleDC(nullptr);
  GetDIBits(DC, Handle, 0, Header->Height, Header->Bits, &Header->DibInfo, DIB_RGB_COLORS);
  DeleteDC(DC);
}

// Rebuilds the chunk list from a bitmap in the order PNG requires: IHDR, PLTE, tRNS, IDAT, IEND.
// It does not call Changed; the callers do that.
void TPNGObject::AssignBitmapHandle(HBITMAP Handle, bool Transparent, COLORREF Key) {
  BITMAP Info;
  const bool Valid = Handle && GetObject(Handle, sizeof(Info), &Info) != 0;
  ClearChunks();
  // An empty bitmap gives an empty picture.
  if (!Valid || Info.bmWidth <= 0 || Info.bmHeight == 0) return;
  auto* Header = NewChunkOf<TChunkIHDR>();
  ChunkList->Add(Header);
  HeaderFromBitmap(Header, Handle, Info);
  if (Header->PaletteBacked) ChunkList->Add(NewChunkOf<TChunkPLTE>());
  TChunktRNS* Trns = nullptr;
  if (Transparent) ChunkList->Add(Trns = NewChunkOf<TChunktRNS>());
  ChunkList->Add(NewChunkOf<TChunkIDAT>());
  ChunkList->Add(NewChunkOf<TChunkIEND>());
  if (Header->PaletteBacked) {
    // One entry for each possible pixel value: 4 bits give 1 << 4 = 16.
    const Integer Entries = 1 << Header->BitsPerPixel();
    ChunkList->FindByClass<TChunkPLTE>()->EntryCount = Entries;
    LOGPALETTE Pal;
    Pal.palNumEntries = static_cast<WORD>(Entries);
    for (Integer I = 0; I < Entries; ++I) {
      const RGBQUAD& Q = Header->DibInfo.bmiColors[I];
      Pal.palPalEntry[I] = {Q.rgbRed, Q.rgbGreen, Q.rgbBlue, 0};
    }
    // The entries come from the colour table itself, so they need not be copied back into it.
    ReplacePalette(CreatePalette(&Pal), false);
  }
  if (Trns) Trns->SetKeyColor(static_cast<TColor>(Key));
}

void TPNGObject::LoadFromClipboardFormat(UINT AFormat, HANDLE AData, HPALETTE APalette) {
  TBitmap Bitmap;
  Bitmap.LoadFromClipboardFormat(AFormat, AData, APalette);
  // The clipboard image is taken as opaque, without a key colour.
  AssignBitmapHandle(Bitmap.GetHandle(), false, 0);
  Changed(this);
}

void TPNGObject::SaveToClipboardFormat(UINT& AFormat, HANDLE& AData, HPALETTE& APalette) {
  TBitmap Bitmap;
  Bitmap.SetSize(GetWidth(), GetHeight());
  Draw(Bitmap.GetCanvas(), TRect{0, 0, GetWidth(), GetHeight()});
  Bitmap.SaveToClipboardFormat(AFormat, AData, APalette);
}

// Coordinates outside the image, or a picture without pixels, give 0 (black) rather than an error.
// Alpha is not consulted.
TColor TPNGObject::GetPixelColor(Integer X, Integer Y) {
  if (!HasHeader()) return 0;
  TChunkIHDR* H = HeaderChunk();
  if (!H->Bits || X < 0 || Y < 0 || X >= static_cast<Integer>(H->Width) ||
      Y >= static_cast<Integer>(H->Height))
    return 0;
  const Byte* Row = H->PixelRow(Y);
  const Integer Depth = H->BitsPerPixel();
  // Unpacks a sample of 1, 4 or 8 bits, leftmost pixel in the highest bits. With depth 4 and X = 3
  // it reads byte 1 and shifts by 8 - 4 - 4 * 1 = 0, which is the low half. Types 0 and 3 alone
  // use it; 24-bit rows would make PerByte zero.
  auto Sample = [&] {
    const Integer PerByte = 8 / Depth;
    return static_cast<Integer>(Row[X / PerByte] >> (8 - Depth - Depth * (X % PerByte)) & ((1 << Depth) - 1));
  };
  switch (H->ColorType) {
    case 0: {
      const Integer V = Sample();
      // Stretches the sample to 0..255 before the gamma table: 1 bit by 255, 4 bits by 17 (15 * 17
      // = 255).
      const Byte L = DecodeGamma[Depth == 1 ? V * 255 : Depth == 4 ? V * 17 : V];
      return static_cast<TColor>(RGB(L, L, L));
    }
    case 3: {
      auto* Plte = ChunkList->FindByClass<TChunkPLTE>();
      if (!Plte) RaisePngError<EPngError>(EPNGUnknownPalEntryText);
      const Cardinal E = Plte->Entry(Sample());
      return static_cast<TColor>(RGB(E >> 16 & 0xFF, E >> 8 & 0xFF, E & 0xFF));
    }
    case 4:
      return static_cast<TColor>(RGB(Row[X], Row[X], Row[X]));
    case 2:
    case 6:
      // DIB rows store blue, green, red.
      return static_cast<TColor>(RGB(Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]));
    default:
      return 0;
  }
}

// Pixels outside the image are ignored. Alpha and the low bytes of 16-bit samples stay as they
// were, and Changed is not called.
void TPNGObject::SetPixelColor(Integer X, Integer Y, TColor Color) {
  if (!HasHeader()) return;
  TChunkIHDR* H = HeaderChunk();
  if (!H->Bits || X < 0 || Y < 0 || X >= static_cast<Integer>(H->Width) ||
      Y >= static_cast<Integer>(H->Height))
    return;
  Byte* Row = H->PixelRow(Y);
  const COLORREF C = ColorToRGB(Color);
  switch (H->ColorType) {
    case 0:
    case 3: {
      const Integer Depth = H->BitsPerPixel();
      // Palette images take the nearest existing colour; the palette is not extended. Without a
      // palette the index is 0.
      const UINT Index = H->DibPalette ? GetNearestPaletteIndex(H->DibPalette, C) : 0;
      const Integer PerByte = 8 / Depth;
      const Integer Shift = 8 - Depth - Depth * (X % PerByte);
      // The mask protects the neighbours in the same byte. With depth 1 and X = 10, byte 1 is
      // changed with shift 8 - 1 - 2 = 5 and mask 0x20.
      const Integer Mask = ((1 << Depth) - 1) << Shift;
      Byte& B = Row[X / PerByte];
      B = static_cast<Byte>((B & ~Mask) | ((static_cast<Integer>(Index) << Shift) & Mask));
      break;
    }
    case 4:
      Row[X] = GetRValue(C);
      break;
    case 2:
    case 6:
      Row[3 * X] = GetBValue(C);
      Row[3 * X + 1] = GetGValue(C);
      Row[3 * X + 2] = GetRValue(C);
      break;
    default:
      break;
  }
}

// Crops or extends at the right and bottom without scaling; the top-left corner stays in place.
// Added pixels are zero in the DIB and opaque in the alpha plane.
void TPNGObject::Resize(Integer NewWidth, Integer NewHeight) {
  if (NewWidth < 1 || NewHeight < 1) RaisePngError<EPNGInvalidNewSize>(EInvalidNewSizeText);
  TChunkIHDR* H = ImageHeader();
  const Integer OldWidth = static_cast<Integer>(H->Width), OldHeight = static_cast<Integer>(H->Height);
  const Integer Bpp = H->BitsPerPixel();
  const Integer OldStride = H->RowStride;
  // Rows are padded to 4 bytes: 24 bits at width 5 give (120 + 31) / 32 * 4 = 16. The 64-bit
  // product avoids overflow for large widths.
  const Integer NewStride = static_cast<Integer>((static_cast<Int64>(Bpp) * NewWidth + 31) / 32 * 4);
  HDC NewDC = CreateCompatibleDC(H->DibDC);
  if (!NewDC) RaisePngError<EPNGOutMemory>(EPNGOutMemoryText);
  // Copying the whole structure carries the colour table over to the new DIB.
  BITMAPINFO Info = H->DibInfo;
  Info.bmiHeader.biWidth = NewWidth;
  Info.bmiHeader.biHeight = NewHeight;
  void* NewBitsPtr = nullptr;
  // The new context and DIB are both checked before the header changes, so a failure here leaves
  // the old image intact.
  HBITMAP NewDib = CreateDIBSection(NewDC, &Info, DIB_RGB_COLORS, &NewBitsPtr, nullptr, 0);
  if (!NewDib || !NewBitsPtr) {
    if (NewDib) DeleteObject(NewDib);
    DeleteDC(NewDC);
    RaisePngError<EPNGOutMemory>(EPNGOutMemoryText);
  }
  auto* NewBits = static_cast<Byte*>(NewBitsPtr);
  SelectObject(NewDC, NewDib);
  const Integer Rows = std::min(NewHeight, OldHeight);
  const std::size_t RowCopy = static_cast<std::size_t>(std::min(NewStride, OldStride));
  // Rows are stored bottom-up, so image row Y lands at NewHeight - 1 - Y: growing from 3 to 5 rows
  // moves row 0 from slot 2 to slot 4. PixelRow, AlphaRow and LowByteRow still work with the old
  // size, so the header fields must not change until all copies are done.
  for (Integer Y = 0; Y < Rows; ++Y)
    std::memcpy(NewBits + static_cast<std::size_t>(NewStride) * (NewHeight - 1 - Y), H->PixelRow(Y), RowCopy);
  if (!H->AlphaPlane.empty()) {
    std::vector<Byte> Alpha(static_cast<std::size_t>(NewWidth) * NewHeight, 255);
    const std::size_t Cols = static_cast<std::size_t>(std::min(NewWidth, OldWidth));
    for (Integer Y = 0; Y < Rows; ++Y)
      std::memcpy(Alpha.data() + static_cast<std::size_t>(NewWidth) * Y, H->AlphaRow(Y), Cols);
    H->AlphaPlane.swap(Alpha);
  }
  if (!H->LowBytes.empty()) {
    std::vector<Byte> Low(static_cast<std::size_t>(NewStride) * NewHeight, 0);
    for (Integer Y = 0; Y < Rows; ++Y)
      std::memcpy(Low.data() + static_cast<std::size_t>(NewStride) * (NewHeight - 1 - Y), H->LowByteRow(Y),
                  RowCopy);
    H->LowBytes.swap(Low);
  }
  if (H->DibPalette) {
    SelectPalette(NewDC, H->DibPalette, FALSE);
    RealizePalette(NewDC);
  }
  // As when the header builds its DIB: the canvas follows the new context when there is one.
  if (ImageCanvas && ImageCanvas->HandleAllocated() && ImageCanvas->GetHandle() == H->DibDC)
    ImageCanvas->SetHandle(nullptr);
  // The context goes first, because a bitmap still selected into a DC cannot be deleted. The
  // palette is kept, as the new context uses it.
  DeleteDC(H->DibDC);
  DeleteObject(H->DibHandle);
  if (ImageCanvas) ImageCanvas->SetHandle(NewDC);
  // These fields describe one DIB together; the row functions compute addresses from Bits,
  // RowStride and Height, so they have to change as a set.
  H->DibInfo.bmiHeader.biWidth = NewWidth;
  H->DibInfo.bmiHeader.biHeight = NewHeight;
  H->RowStride = NewStride;
  H->Width = static_cast<Cardinal>(NewWidth);
  H->Height = static_cast<Cardinal>(NewHeight);
  H->Bits = NewBits;
  H->DibHandle = NewDib;
  H->DibDC = NewDC;
  Changed(this);
}
