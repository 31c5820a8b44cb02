/*
 * Keeps one platform bitmap together with its size, its format record and three companions made on
 * demand: a canvas, a transparency mask and a palette. Resizing, converting, loading and assigning
 * build the new handle first and then pass it to ReplaceHandle, which detaches the canvas's device
 * context, deletes the old handle, drops the mask and rereads format and size. Changed then marks
 * the mask stale and notifies listeners. The canvas's device context holds the bitmap selected, so
 * it has to be freed before the handle is deleted or given away. Canvases with a live context sit
 * in a shared, locked list that FreeMemoryContexts walks.
 */
#include "platform/classes/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/classes/BitmapCopy.h"
#include "platform/classes/BitmapHandle.h"
#include "platform/classes/BmpFile.h"
#include "platform/gdi/dc/Blit.h"
#include "platform/gdi/dc/DeviceContext.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/objects/Dib.h"
#include "platform/gdi/objects/Palettes.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Streams.h"

namespace {

constexpr UINT ClipboardBitmapFormat = 2;  // CF_BITMAP

// ---- The bitmap canvases that hold a DC, for FreeMemoryContexts ----

std::recursive_mutex& CanvasListLock() {
  // Recursive because FreeMemoryContexts holds the lock while it calls FreeContext, which takes it
  // again.
  static std::recursive_mutex Lock;
  return Lock;
}
std::vector<TBitmapCanvas*>& CanvasList() {
  // Read and changed only under CanvasListLock.
  static std::vector<TBitmapCanvas*> List;
  return List;
}

RGBQUAD Quad(const PALETTEENTRY& E) {
  return RGBQUAD{E.peBlue, E.peGreen, E.peRed, 0};
}

// The colours a new indexed bitmap gets: black and white, the 16 VGA colours, or the
// halftone palette.
std::vector<RGBQUAD> DefaultColors(Integer BitCount) {
  std::vector<RGBQUAD> T;
  if (BitCount == 1) {
    T = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  } else if (BitCount == 4) {
    const PALETTEENTRY* S = DefaultPaletteEntries();
    // Entries 8 to 11 are left out: they are the extra colours of the 20-entry default palette and
    // not among the 16 VGA ones.
    for (Integer I : {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19}) T.push_back(Quad(S[I]));
  } else if (BitCount == 8) {
    PALETTEENTRY E[256];
    GetSystemPaletteEntries(nullptr, 0, 256, E);
    for (const PALETTEENTRY& P : E) T.push_back(Quad(P));
  }
  return T;
}

constexpr DWORD Masks565[3] = {0xF800, 0x07E0, 0x001F};
constexpr DWORD Masks555[3] = {0x7C00, 0x03E0, 0x001F};

bool SameMasks(const DWORD* A, const DWORD* B) {
  return A[0] == B[0] && A[1] == B[1] && A[2] == B[2];
}

// A copy of a bitmap handle of the same kind, format and orientation.
HBITMAP CopyBitmapHandle(HBITMAP Source) {
  return MadeBitmap([&] { return DuplicateBitmap(Source); });
}

// A monochrome bitmap with 1 bits where Source shows Color. Indexed sources match every entry
// showing the colour of the entry nearest to Color; others compare raw pixels.
HBITMAP BuildMask(HBITMAP Source, COLORREF Color) {
  const TSurface& S = Source->Surface;
  HBITMAP Mask = MadeBitmap([&] { return CreateBitmap(S.Width, S.Height, 1, 1, nullptr); });
  const TSurface& M = Mask->Surface;
  // Drops the high byte, since GetTransparentColor sets a flag there that would spoil the
  // comparison with pixel colours.
  Color &= 0x00FFFFFF;
  const DWORD Key = ColorToPixel(S, Color);
  bool Match[256] = {};
  if (S.IsIndexed()) {
    const COLORREF Shown = PixelToColor(S, Key);
    // Comparing colours rather than indexes catches duplicates: if entries 3 and 7 show the same
    // colour and 3 is the nearest, pixels of both are masked. A 4-bit source fills 16 places of
    // Match.
    for (Integer I = 0; I < (1 << S.Bpp); ++I) Match[I] = PixelToColor(S, static_cast<DWORD>(I)) == Shown;
  }
  // Used by the 32-bit case, where bits outside the colour channels may differ between pixels that
  // look the same and must not decide the match.
  const DWORD RgbMask =
      S.Bpp == 32 ? (S.Format == TSurfaceFormat::pf32 ? 0x00FFFFFFu : (S.Masks[0] | S.Masks[1] | S.Masks[2]))
                  : S.PixelMask();
  for (Integer Y = 0; Y < S.Height; ++Y) {
    Byte* Out = M.Row(Y);
    const Byte* In = S.Row(Y);
    // The leftmost pixel is the highest bit of its byte: X = 10 goes to byte 1 with 0x80 >> 2 =
    // 0x20. Bits are set and not cleared, so the rows have to start out as zeros.
    auto Set = [Out](Integer X) { Out[X >> 3] = static_cast<Byte>(Out[X >> 3] | (0x80 >> (X & 7))); };
    switch (S.Bpp) {
      case 32:
        for (Integer X = 0; X < S.Width; ++X) {
          DWORD V;
          std::memcpy(&V, In + 4 * X, 4);
          if ((V & RgbMask) == (Key & RgbMask)) Set(X);
        }
        break;
      case 24:
        // The three bytes are stored blue, green, red, so blue ends up in the low byte, as in Key.
        for (Integer X = 0; X < S.Width; ++X, In += 3)
          if ((In[0] | (In[1] << 8) | (In[2] << 16)) == static_cast<Integer>(Key)) Set(X);
        break;
      case 16:
        for (Integer X = 0; X < S.Width; ++X)
          if (static_cast<DWORD>(In[2 * X] | (In[2 * X + 1] << 8)) == Key) Set(X);
        break;
      default:
        for (Integer X = 0; X < S.Width; ++X)
          if (Match[GetRawPixel(S, X, Y)]) Set(X);
        break;
    }
  }
  return Mask;
}

HPALETTE PaletteOfColors(const std::vector<RGBQUAD>& Colors) {
  LOGPALETTE Log;
  // Capped at 256 entries, the most an 8-bit index can reach.
  Log.palNumEntries = static_cast<WORD>(std::min<std::size_t>(Colors.size(), 256));
  for (WORD I = 0; I < Log.palNumEntries; ++I)
    Log.palPalEntry[I] = PALETTEENTRY{Colors[I].rgbRed, Colors[I].rgbGreen, Colors[I].rgbBlue, 0};
  return CreatePalette(&Log);
}

std::vector<PALETTEENTRY> EntriesOf(HPALETTE Palette) {
  std::vector<PALETTEENTRY> E(256);
  // Makes room for 256 entries, then shrinks to the number the palette really has.
  E.resize(GetPaletteEntries(Palette, 0, 256, E.data()));
  return E;
}

// The caller owns the copy; a null palette gives null.
HPALETTE CopyPalette(HPALETTE Palette) {
  if (Palette == nullptr) return nullptr;
  LOGPALETTE Log;
  const std::vector<PALETTEENTRY> E = EntriesOf(Palette);
  Log.palNumEntries = static_cast<WORD>(E.size());
  std::copy(E.begin(), E.end(), Log.palPalEntry);
  return CreatePalette(&Log);
}

}  // namespace

// ---- TBitmapCanvas ----

TBitmapCanvas::TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {}

TBitmapCanvas::~TBitmapCanvas() {
  FreeContext();
}

// Selects the bitmap and its palette into a new memory context and remembers what they displaced,
// which FreeContext needs to put back. With no handle yet the context keeps its default bitmap.
void TBitmapCanvas::CreateHandle() {
  if (FBitmap == nullptr) return;
  std::lock_guard<std::recursive_mutex> Guard(CanvasListLock());
  HDC DC = CreateCompatibleDC(nullptr);
  FOldBitmap = FBitmap->FHandle ? SelectObject(DC, FBitmap->FHandle) : nullptr;
  // For an indexed bitmap this may make the palette from the colour table, which the bitmap then
  // keeps.
  HPALETTE Palette = FBitmap->GetPalette();
  FOldPalette = Palette ? SelectPalette(DC, Palette, TRUE) : nullptr;
  if (Palette) RealizePalette(DC);
  SetHandle(DC);
  CanvasList().push_back(this);
}

void TBitmapCanvas::FreeContext() {
  if (FHandle == nullptr) return;
  std::lock_guard<std::recursive_mutex> Guard(CanvasListLock());
  HDC DC = FHandle;
  // Clears FHandle before the rest is undone, so a second call returns at once.
  SetHandle(nullptr);
  // The original objects go back in before the context is deleted. A bitmap still selected into a
  // context can't be deleted, and the callers go on to delete or hand over theirs.
  if (FOldBitmap) SelectObject(DC, FOldBitmap);
  if (FOldPalette) SelectPalette(DC, FOldPalette, TRUE);
  FOldBitmap = nullptr;
  FOldPalette = nullptr;
  DeleteDC(DC);
  auto& List = CanvasList();
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

void FreeMemoryContexts() {
  std::lock_guard<std::recursive_mutex> Guard(CanvasListLock());
  // Walks a copy, because FreeContext removes the canvas from the real list.
  const std::vector<TBitmapCanvas*> List = CanvasList();
  for (TBitmapCanvas* C : List) {
    // A canvas that is locked, for instance while Draw copies from it, keeps its context. The
    // others make a new one when next asked for a handle.
    if (!C->TryLock()) continue;
    C->FreeContext();
    C->Unlock();
  }
}

// ---- TBitmap: handles and formats ----

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas goes first, so that its context lets go of the bitmap before the handle is deleted.
  FCanvas.reset();
  if (FHandle) DeleteObject(FHandle);
  FreeMask();
  FreePalette();
}

TBitmap::TFormat TBitmap::FormatOf(HBITMAP Bitmap) {
  TFormat F;
  F.BitCount = Bitmap->Surface.Bpp;
  F.Bitfields = Bitmap->Header.biCompression == BI_BITFIELDS;
  if (F.Bitfields) std::memcpy(F.Masks, Bitmap->Surface.Masks, sizeof(F.Masks));
  if (F.BitCount <= 8) F.Colors = Bitmap->ColorTable;
  F.Device = !Bitmap->IsDibSection;
  return F;
}

namespace {
// A new handle of Format (TBitmap's own format record); without Cleared its pixels are left
// as the heap gives them, for a caller that writes every one of them at once.
template <class TFormatRecord>
HBITMAP MakeDib(const TFormatRecord& Format, Integer Width, Integer Height, bool Cleared) {
  if (Format.Device && Format.BitCount == 1)  // a monochrome device bitmap
    return MadeBitmap([&] { return CreateBitmap(Width, Height, 1, 1, nullptr); });
  BITMAPINFO BI;
  BI.bmiHeader.biWidth = Width;
  BI.bmiHeader.biHeight = Height;
  // Device bitmaps other than monochrome ones are made with 32 bits, whatever depth the record
  // names.
  BI.bmiHeader.biBitCount = static_cast<WORD>(Format.Device ? 32 : Format.BitCount);
  if (!Format.Device && Format.Bitfields) {
    BI.bmiHeader.biCompression = BI_BITFIELDS;
    // With BI_BITFIELDS the three channel masks stand where the colour table would otherwise
    // begin.
    std::memcpy(BI.bmiColors, Format.Masks, sizeof(Format.Masks));
  } else if (!Format.Device && Format.BitCount <= 8) {
    const std::vector<RGBQUAD> Colors =
        Format.Colors.empty() ? DefaultColors(Format.BitCount) : Format.Colors;
    // Limits the table to what the depth can address: 20 colours given for a 4-bit bitmap are cut
    // to 16.
    const std::size_t N = std::min<std::size_t>(Colors.size(), std::size_t{1} << Format.BitCount);
    std::copy(Colors.begin(), Colors.begin() + static_cast<std::ptrdiff_t>(N), BI.bmiColors);
    BI.bmiHeader.biClrUsed = static_cast<DWORD>(N);
  }
  return MadeBitmap([&] {
    return Cleared ? CreateDIBSection(nullptr, &BI, DIB_RGB_COLORS, nullptr, nullptr, 0)
                   : CreateUnclearedDIBSection(&BI, DIB_RGB_COLORS);
  });
}
}  // namespace

HBITMAP TBitmap::NewDib(const TFormat& Format, Integer Width, Integer Height) {
  return MakeDib(Format, Width, Height, true);
}

// Takes ownership of NewHandle, deletes the old one and leaves notifying to the caller. Null
// empties the bitmap but keeps FFormat, so a later resize makes the same kind again.
void TBitmap::ReplaceHandle(HBITMAP NewHandle) {
  FreeContext();
  if (FHandle && FHandle != NewHandle) DeleteObject(FHandle);
  FHandle = NewHandle;
  FreeMask();
  // FFormat still describes the old bitmap here, so this has to come before it is reread. A
  // palette survives only when the old and the new bitmap both have more than 8 bits; otherwise it
  // would no longer fit the colour table.
  if (FPalette && (NewHandle == nullptr || NewHandle->Surface.Bpp <= 8 || FFormat.BitCount <= 8))
    FreePalette();
  if (NewHandle) FFormat = FormatOf(NewHandle);
  FWidth = NewHandle ? NewHandle->Surface.Width : 0;
  FHeight = NewHandle ? NewHandle->Surface.Height : 0;
}

void TBitmap::FreeContext() {
  if (FCanvas) FCanvas->FreeContext();
}

void TBitmap::FreeMask() {
  if (FMaskHandle) DeleteObject(FMaskHandle);
  FMaskHandle = nullptr;
  FMaskValid = false;
}

void TBitmap::FreePalette() {
  if (FPalette) DeleteObject(FPalette);
  FPalette = nullptr;
}

void TBitmap::Changed(TObject* Sender) {
  // The old mask handle stays allocated until GetMaskHandle builds a new one or FreeMask is
  // called.
  FMaskValid = false;
  TGraphic::Changed(Sender);
}

void TBitmap::CanvasChanging(TObject*) {}

TCanvas* TBitmap::GetCanvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TBitmapCanvas>(this);
    // Drawing on the canvas thus reaches Changed and makes the mask stale.
    FCanvas->OnChange = TNotifyEvent(this, &TBitmap::Changed);
    FCanvas->OnChanging = TNotifyEvent(this, &TBitmap::CanvasChanging);
  }
  return FCanvas.get();
}

// The bitmap owns Value from here on and deletes it when it is replaced.
void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == FHandle) return;
  ReplaceHandle(Value);
  Changed(this);
}

// Hands the handle to the caller, who must delete it. Size and format stay as they were, which
// TakeOver relies on when it reads the source's format afterwards.
HBITMAP TBitmap::ReleaseHandle() {
  FreeContext();
  HBITMAP H = FHandle;
  FHandle = nullptr;
  FreeMask();
  return H;
}

// ---- Size ----

Integer TBitmap::GetWidth() {
  return FWidth;
}
Integer TBitmap::GetHeight() {
  return FHeight;
}
void TBitmap::SetWidth(Integer Value) {
  SetSize(Value, GetHeight());
}
void TBitmap::SetHeight(Integer Value) {
  SetSize(GetWidth(), Value);
}

void TBitmap::SetSize(Integer NewWidth, Integer NewHeight) {
  Resize(NewWidth, NewHeight, true);
}

void TBitmap::SetSizeUnpainted(Integer NewWidth, Integer NewHeight) {
  Resize(NewWidth, NewHeight, false);
}

void TBitmap::Resize(Integer NewWidth, Integer NewHeight, bool Paint) {
  NewWidth = std::max(NewWidth, 0);
  NewHeight = std::max(NewHeight, 0);
  if (NewWidth == GetWidth() && NewHeight == GetHeight()) return;
  // Kept aside because ReplaceHandle overwrites FFormat with what it reads from the new handle.
  const TFormat Format = FFormat;
  HBITMAP New = nullptr;
  if (NewWidth > 0 && NewHeight > 0) {
    // The new pixels are painted over at once: a solid brush or whiteness leaves none unwritten.
    const bool Covered = Paint && (!FCanvas || FCanvas->GetBrush()->GetStyle() == bsSolid);
    // Clearing is skipped only when the fill below writes every pixel. A brush that isn't solid
    // may leave some untouched, so the pixels are cleared first.
    New = MakeDib(Format, NewWidth, NewHeight, !Covered);
    if (!Paint) {
      // Left cleared, as they were made.
    } else if (FCanvas) {
      HDC DC = CreateCompatibleDC(nullptr);
      // A temporary context is used, as the canvas's own one still holds the old bitmap.
      HGDIOBJ Old = SelectObject(DC, New);
      const RECT R{0, 0, NewWidth, NewHeight};
      ::FillRect(DC, &R, FCanvas->GetBrush()->GetHandle());
      SelectObject(DC, Old);
      DeleteDC(DC);
    } else {
      std::memset(New->Bits(), 0xFF, New->BitsSize());  // WHITENESS
    }
    if (FHandle) {
      const TSurface& S = FHandle->Surface;
      const TSurface& D = New->Surface;
      // Only the overlap is copied, from row 0 and column 0: going from 100 x 50 to 80 x 60 copies
      // 80 pixels of 50 rows, and the last 10 rows keep the fill.
      const Integer W = std::min(S.Width, D.Width);
      for (Integer Y = 0; Y < std::min(S.Height, D.Height); ++Y)
        ConvertRow(S, S.Row(Y), 0, D, D.Row(Y), 0, W);
    }
  }
  ReplaceHandle(New);
  // Puts back the format asked for, and the sides below, which ReplaceHandle set to 0 if there is
  // no handle. With both sides 0, SetWidth(10) makes no handle but stores 10, so that SetHeight(5)
  // can then make a 10 x 5 bitmap.
  FFormat = Format;
  // An empty bitmap still remembers the side that was set (Width first, then Height).
  FWidth = NewWidth;
  FHeight = NewHeight;
  Changed(this);
}

// ---- Formats ----

TBitmapHandleType TBitmap::GetHandleType() const {
  return FFormat.Device ? bmDDB : bmDIB;
}

TPixelFormat TBitmap::GetPixelFormat() const {
  if (FFormat.Device) return pfDevice;
  switch (FFormat.BitCount) {
    case 1:
      return pf1bit;
    case 4:
      return pf4bit;
    case 8:
      return pf8bit;
    case 16:
      // 16 bits without masks means 5-5-5, the platform's rule for uncompressed bitmaps, so 5-6-5
      // is recognised by its masks alone.
      if (!FFormat.Bitfields || SameMasks(FFormat.Masks, Masks555)) return pf15bit;
      return SameMasks(FFormat.Masks, Masks565) ? pf16bit : pfCustom;
    case 24:
      return pf24bit;
    case 32:
      if (!FFormat.Bitfields) return pf32bit;
      return FFormat.Masks[0] == 0x00FF0000 && FFormat.Masks[1] == 0x0000FF00 &&
                     FFormat.Masks[2] == 0x000000FF
                 ? pf32bit
                 : pfCustom;
    default:
      return pfCustom;
  }
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == GetPixelFormat()) return;
  TFormat F;
  F.Device = false;
  switch (Value) {
    case pfDevice:
      F.Device = true;
      break;
    case pf1bit:
      F.BitCount = 1;
      F.Colors = DefaultColors(1);
      break;
    case pf4bit:
    case pf8bit:
      // Going from 4 to 8 bits keeps a table of 16 colours, while going from 8 to 4 bits with 256
      // colours falls back to the defaults.
      F.BitCount = Value == pf4bit ? 4 : 8;
      // An indexed bitmap keeps its colours where they fit.
      if (FFormat.BitCount <= 8 && !FFormat.Device && FFormat.Colors.size() <= (std::size_t{1} << F.BitCount))
        F.Colors = FFormat.Colors;
      else
        F.Colors = DefaultColors(F.BitCount);
      break;
    case pf15bit:
      F.BitCount = 16;
      break;
    case pf16bit:
      F.BitCount = 16;
      // The masks are required here: without them 16 bits would be read as 5-5-5.
      F.Bitfields = true;
      std::memcpy(F.Masks, Masks565, sizeof(F.Masks));
      break;
    case pf24bit:
      F.BitCount = 24;
      break;
    case pf32bit:
      F.BitCount = 32;
      break;
    default:
      throw EInvalidGraphic("Invalid pixel format");
  }
  if (F.Device) F.BitCount = 32;
  ConvertTo(F);
}

// Makes a bitmap of the new format and converts the pixels row by row. Without a handle just the
// record changes, and the next resize creates the bitmap from it.
void TBitmap::ConvertTo(const TFormat& Format) {
  if (FHandle) {
    HBITMAP New = NewDib(Format, GetWidth(), GetHeight());
    const TSurface& S = FHandle->Surface;
    const TSurface& D = New->Surface;
    for (Integer Y = 0; Y < S.Height; ++Y) ConvertRow(S, S.Row(Y), 0, D, D.Row(Y), 0, S.Width);
    ReplaceHandle(New);
  }
  FFormat = Format;
  Changed(this);
}

void TBitmap::SetHandleType(TBitmapHandleType Value) {
  if (Value == GetHandleType()) return;
  TFormat F = FFormat;
  F.Device = Value == bmDDB;
  if (F.Device) {
    // The screen's depth, or a monochrome device bitmap.
    F.BitCount = GetMonochrome() ? 1 : 32;
    F.Bitfields = false;
  }
  // An indexed format gets a colour table here if the record came without one.
  if (F.BitCount <= 8 && F.Colors.empty()) F.Colors = DefaultColors(F.BitCount);
  ConvertTo(F);
}

bool TBitmap::GetMonochrome() const {
  return FFormat.BitCount == 1;
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value == GetMonochrome()) return;
  if (!Value) {
    SetPixelFormat(pfDevice);
    return;
  }
  TFormat F;
  F.BitCount = 1;
  // The bitmap stays a device bitmap or a DIB, whichever it was.
  F.Device = FFormat.Device;
  F.Colors = DefaultColors(1);
  ConvertTo(F);
}

void* TBitmap::GetScanLine(Integer Row) {
  if (FHandle == nullptr || Row < 0 || Row >= FHandle->Surface.Height)
    throw EInvalidGraphicOperation("Scan line index out of range");
  // The caller may change the pixels: the mask is made again when next asked for.
  FMaskValid = false;
  // Points into the handle's own pixels, so it is good only until the handle is replaced, as
  // SetSize or SetPixelFormat do.
  return FHandle->Surface.Row(Row);
}

// ---- Transparency and mask ----

TColor TBitmap::GetTransparentColor() {
  TColor C;
  // A colour that was set wins. Otherwise a monochrome bitmap uses white, an empty one
  // CLR_INVALID, and any other the first pixel of its last row.
  if (FTransparentColor != clDefault) {
    C = static_cast<TColor>(ColorToRGB(FTransparentColor));
  } else if (GetMonochrome()) {
    C = clWhite;
  } else if (FHandle == nullptr) {
    C = static_cast<TColor>(CLR_INVALID);
  } else {
    const TSurface& S = FHandle->Surface;
    C = static_cast<TColor>(PixelToColor(S, GetRawPixel(S, 0, S.Height - 1)));
  }
  // Flags the high byte, so white comes back as 0x02FFFFFF; BuildMask strips the flag again.
  return C | 0x02000000;
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  // The mode follows the colour: clDefault means automatic, anything else fixed.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  FTransparentColor = Value;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  if (Value == tmAuto)
    SetTransparentColor(clDefault);
  else
    SetTransparentColor(GetTransparentColor());
}

// Returns a mask the bitmap still owns, rebuilding it if it is absent or the pixels changed since.
HBITMAP TBitmap::GetMaskHandle() {
  if (FHandle == nullptr) return nullptr;
  if (!FMaskValid || FMaskHandle == nullptr) {
    HBITMAP Mask = BuildMask(FHandle, static_cast<COLORREF>(GetTransparentColor()));
    FreeMask();
    FMaskHandle = Mask;
    FMaskValid = true;
  }
  return FMaskHandle;
}

void TBitmap::SetMaskHandle(HBITMAP Value) {
  if (Value == FMaskHandle) return;
  FreeMask();
  FMaskHandle = Value;
  FMaskValid = Value != nullptr;
  Changed(this);
  // Changed has just cleared the flag. Unless it is set again, the next GetMaskHandle would
  // replace the caller's mask with one built from the pixels.
  FMaskValid = Value != nullptr;
}

HBITMAP TBitmap::ReleaseMaskHandle() {
  // Builds the mask first if need be; the caller then owns it, and the next request makes another.
  HBITMAP H = GetMaskHandle();
  FMaskHandle = nullptr;
  FMaskValid = false;
  return H;
}

void TBitmap::Mask(TColor TransparentColor) {
  if (FHandle == nullptr) return;
  HBITMAP New = BuildMask(FHandle, ColorToRGB(TransparentColor));
  // The mask has 1 bit per pixel, so this also turns the bitmap monochrome and drops its palette.
  ReplaceHandle(New);
  Changed(this);
}

// ---- Palette ----

HPALETTE TBitmap::GetPalette() {
  if (FPalette == nullptr && FHandle && FHandle->Surface.Bpp <= 8)
    FPalette = PaletteOfColors(FHandle->ColorTable);
  return FPalette;
}

void TBitmap::SetPalette(HPALETTE Value) {
  if (Value == FPalette) return;
  if (FHandle && FHandle->Surface.Bpp <= 8 && Value) {
    const std::vector<PALETTEENTRY> E = EntriesOf(Value);
    std::vector<RGBQUAD> Colors;
    for (const PALETTEENTRY& P : E) Colors.push_back(Quad(P));
    // The colour table is changed through a context that has the bitmap selected, which the canvas
    // provides.
    HDC DC = GetCanvas()->GetHandle();
    SetDIBColorTable(DC, 0, static_cast<UINT>(Colors.size()), Colors.data());
    // Reads the table back, so that a later resize or conversion uses the new colours.
    FFormat.Colors = FHandle->ColorTable;
    FreePalette();
  } else {
    FreePalette();
    // Stores a copy; the caller keeps Value.
    FPalette = CopyPalette(Value);
  }
  Changed(this);
}

HPALETTE TBitmap::ReleasePalette() {
  HPALETTE P = GetPalette();
  FPalette = nullptr;
  return P;
}

// ---- Copies, streams and resources ----

void TBitmap::Assign(TPersistent* Source) {
  if (Source == nullptr) {
    ReplaceHandle(nullptr);
    FreePalette();
    // Unlike SetHandle with null, this also resets the format to the defaults.
    FFormat = TFormat{};
    Changed(this);
    return;
  }
  auto* B = dynamic_cast<TBitmap*>(Source);
  if (B == nullptr) {
    TGraphic::Assign(Source);
    return;
  }
  if (B == this) return;
  TakeFrom(B, B->FHandle ? CopyBitmapHandle(B->FHandle) : nullptr);
}

void TBitmap::TakeOver(TBitmap* Source) {
  if (Source == this) return;
  TakeFrom(Source, Source->ReleaseHandle());
  // Done after TakeFrom, which still needs the source's format and palette. It sets the source's
  // size to 0, which ReleaseHandle left alone.
  Source->ReplaceHandle(nullptr);
  Source->Changed(Source);
}

void TBitmap::TakeFrom(TBitmap* B, HBITMAP Handle) {
  ReplaceHandle(Handle);
  FFormat = B->FFormat;
  FreePalette();
  // Palettes of up to 8 bits aren't copied, since GetPalette makes them from the colour table.
  if (B->FPalette && B->FFormat.BitCount > 8) FPalette = CopyPalette(B->FPalette);
  FTransparent = B->FTransparent;
  FTransparentColor = B->FTransparentColor;
  FTransparentMode = B->FTransparentMode;
  Changed(this);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  // A stream with nothing left gives an empty bitmap rather than a read error.
  if (Stream->GetPosition() >= Stream->GetSize()) {
    Assign(nullptr);
    return;
  }
  // Read before the old handle is touched, so an exception while reading leaves the bitmap as it
  // was.
  HBITMAP New = ReadBmp(Stream, TBmpHeader::Required);
  ReplaceHandle(New);
  Changed(this);
}

void TBitmap::SaveToStream(TStream* Stream) {
  if (FHandle) WriteBmp(Stream, FHandle);
}

void TBitmap::ReadData(TStream* Stream) {
  Byte SizeBytes[4];
  Stream->ReadBuffer(SizeBytes, 4);
  // The length is stored low byte first: 36 04 00 00 in hexadecimal is 1078. The top byte is
  // widened to Int64 so that lengths from 2 GB up stay positive.
  const Int64 Size = SizeBytes[0] | (SizeBytes[1] << 8) | (SizeBytes[2] << 16) | (Int64{SizeBytes[3]} << 24);
  const Int64 Start = Stream->GetPosition();
  if (Size == 0) {
    Assign(nullptr);
    return;
  }
  HBITMAP New = ReadBmp(Stream, TBmpHeader::Required);
  ReplaceHandle(New);
  // Goes to the end of the block however much ReadBmp took, so whatever follows is read from the
  // right place.
  Stream->SetPosition(Start + Size);
  Changed(this);
}

void TBitmap::WriteData(TStream* Stream) {
  // Written to memory first because the length precedes the data. An empty bitmap gives length 0,
  // which ReadData turns back into an empty one.
  TMemoryStream Data;
  SaveToStream(&Data);
  const DWORD Size = static_cast<DWORD>(Data.GetSize());
  const Byte SizeBytes[4] = {static_cast<Byte>(Size), static_cast<Byte>(Size >> 8),
                             static_cast<Byte>(Size >> 16), static_cast<Byte>(Size >> 24)};
  Stream->WriteBuffer(SizeBytes, 4);
  Data.SaveToStream(Stream);
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const std::string& ResName) {
  TResourceStream Stream(Instance, ResName, RT_BITMAP);
  // Bitmap resources are stored without the file header, hence Optional.
  HBITMAP New = ReadBmp(&Stream, TBmpHeader::Optional);
  ReplaceHandle(New);
  Changed(this);
}

void TBitmap::LoadFromResourceID(HINSTANCE Instance, Integer ResID) {
  TResourceStream Stream(Instance, ResID, RT_BITMAP);
  HBITMAP New = ReadBmp(&Stream, TBmpHeader::Optional);
  ReplaceHandle(New);
  Changed(this);
}

void TBitmap::LoadFromClipboardFormat(UINT AFormat, HANDLE AData, HPALETTE APalette) {
  HGDIOBJ Object = static_cast<HGDIOBJ>(AData);
  if (AFormat != ClipboardBitmapFormat || Object == nullptr || Object->ObjType != OBJ_BITMAP)
    throw EInvalidGraphic("Unsupported clipboard format");
  // Works on a copy, so AData stays with its owner.
  ReplaceHandle(CopyBitmapHandle(static_cast<HBITMAP>(Object)));
  if (APalette && FFormat.BitCount > 8) FPalette = CopyPalette(APalette);
  Changed(this);
}

void TBitmap::SaveToClipboardFormat(UINT& AFormat, HANDLE& AData, HPALETTE& APalette) {
  AFormat = ClipboardBitmapFormat;
  // Hands out copies, so the receiver can free them without touching this bitmap.
  AData = FHandle ? static_cast<HGDIOBJ>(CopyBitmapHandle(FHandle)) : nullptr;
  APalette = CopyPalette(GetPalette());
}

// ---- Drawing ----

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (FHandle == nullptr) return;
  ACanvas->RequiredState(csAllValid);
  HDC Dst = ACanvas->GetHandle();
  HPALETTE Palette = GetPalette();
  HPALETTE OldPalette = nullptr;
  if (Palette) {
    OldPalette = SelectPalette(Dst, Palette, TRUE);
    RealizePalette(Dst);
  }
  const Integer Bpp = GetDeviceCaps(Dst, BITSPIXEL) * GetDeviceCaps(Dst, PLANES);
  // When the target has 8 bits or fewer and less depth than the bitmap, halftoning approximates
  // the missing colours. An 8-bit bitmap on an 8-bit target doesn't need it.
  if (Bpp <= 8 && Bpp < FHandle->Surface.Bpp) {
    POINT Org;
    GetBrushOrgEx(Dst, &Org);
    SetStretchBltMode(Dst, HALFTONE);
    // The platform asks for the brush origin to be set again after choosing HALFTONE, or the brush
    // pattern may be misaligned.
    SetBrushOrgEx(Dst, Org.X, Org.Y, &Org);
  } else if (!GetMonochrome()) {
    SetStretchBltMode(Dst, STRETCH_DELETESCANS);
  }
  const bool Transparent = GetTransparent();
  HBITMAP MaskBitmap = Transparent ? GetMaskHandle() : nullptr;
  TCanvas* Own = GetCanvas();
  // Holds the canvas while its context is the source, since FreeMemoryContexts passes over
  // canvases it can't lock.
  Own->Lock();
  try {
    Own->RequiredState(csAllValid);
    HDC Src = Own->GetHandle();
    const Integer W = GetWidth(), H = GetHeight();
    if (Transparent) {
      HDC MaskDC = CreateCompatibleDC(nullptr);
      HGDIOBJ Save = SelectObject(MaskDC, MaskBitmap);
      // Uses the mask to leave out transparent pixels; the target's copy mode applies to the
      // opaque branch alone.
      TransparentStretchBlt(Dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Src, 0, 0, W, H, MaskDC, 0,
                            0);
      SelectObject(MaskDC, Save);
      DeleteDC(MaskDC);
    } else {
      StretchBlt(Dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Src, 0, 0, W, H,
                 static_cast<DWORD>(ACanvas->GetCopyMode()));
    }
  } catch (...) {
    // Undoes the lock and the palette selection just as the normal exit does, then passes the
    // exception on.
    Own->Unlock();
    if (Palette) SelectPalette(Dst, OldPalette, TRUE);
    throw;
  }
  Own->Unlock();
  if (Palette) SelectPalette(Dst, OldPalette, TRUE);
}
