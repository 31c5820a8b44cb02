// TIEBitmap: life, the base's slots, storage and row access.
#include "imaging/core/iebitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "imaging/core/hyieutils.h"

namespace {

// 32 MB, the threshold when the installed memory reads as 0.
constexpr Int64 MinFileSizeWithoutMemoryFigure = 0x2000000;
constexpr Int64 ChunkMinSize = 0xA00000;
constexpr uintptr_t PixelBaseAlignment = 64;
// Moving the pixel base up to a 64-byte boundary takes at most 63 of these bytes; the rest lies
// behind the last stored row.
constexpr Int64 BlockSlack = 128;

// From the installed memory, not what is free at the moment: the same picture always lands in
// the same storage, whatever else runs.
Int64 DefaultMinFileSize() {
  if (IEMinFileSizeOverride != -1) return IEMinFileSizeOverride;
  const Int64 Installed = IEGetMemorySize(false);
  if (Installed == 0) return MinFileSizeWithoutMemoryFigure;
  return static_cast<Int64>(static_cast<Double>(Installed) / 1.3);
}

}  // namespace

Int64 IEBitmapRowLen(Integer AWidth, Integer ABitCount, Integer ABitAlignment) {
  const Int64 Bits = static_cast<Int64>(AWidth) * ABitCount;
  // Ten pixels of 24 bits are 240 bits: (240 + 31) / 32 = 8 units of 4 bytes, so 32 bytes, where
  // 8-bit alignment gives 30.
  if (ABitAlignment == 32) return ((Bits + 31) / 32) * 4;
  if (ABitAlignment < 8) return (Bits + 7) / 8;  // no alignment below a byte
  return ((Bits + ABitAlignment - 1) / ABitAlignment) * (ABitAlignment / 8);
}

TIEBitmap::TIEBitmap() : FFileBuffer(std::make_unique<TIEFileBuffer>()), FMinFileSize(DefaultMinFileSize()) {}

TIEBitmap::TIEBitmap(Integer AWidth, Integer AHeight, TIEPixelFormat APixelFormat) : TIEBitmap() {
  Allocate(AWidth, AHeight, APixelFormat);
}

std::unique_ptr<TIEBitmap> TIEBitmap::CreateAsAlphaChannel(Integer AWidth, Integer AHeight,
                                                           TIELocation ALocation) {
  auto Alpha = std::make_unique<TIEBitmap>();
  Alpha->FIsAlphaChannel = true;
  // Location and alpha flag are set before Allocate, which picks the storage from FLocation and
  // leaves the flag alone. A platform bitmap is not used for alpha; memory takes its place.
  Alpha->FLocation = ALocation == ieTBitmap ? ieMemory : ALocation;
  Alpha->Allocate(AWidth, AHeight, ie8g);
  Alpha->Fill(255);
  return Alpha;
}

TIEBitmap::~TIEBitmap() {
  try {
    FreeImage(true);
  } catch (...) {
    // Rows that cannot be written back go with the bitmap.
  }
}

// The base's slots.

void* TIEBitmap::GetScanline(Integer Row) {
  switch (FLocation) {
    case ieMemory:
      // The last row lies at the base: with 10 rows, row 0 starts 9 row lengths above it. Row is
      // not checked here or for chunks, so the caller must keep it within 0 to FHeight - 1.
      if (FPixelBase) return FPixelBase + static_cast<Int64>(FRowLen) * (FHeight - 1 - Row);
      // With 25 rows per chunk, row 60 is row 10 of chunk 2.
      if (!FChunkTable.empty())
        return FChunkTable[Row / FRowsPerChunk].get() + static_cast<Int64>(Row % FRowsPerChunk) * FRowLen;
      return nullptr;
    case ieFile:
      if (!FFileBuffer->IsAllocated()) return nullptr;
      ReleaseCurrentView();
      FCurrentView = MapFileRow(Row);
      return FCurrentView;
    case ieTBitmap:
      return Row >= 0 && Row < static_cast<Integer>(FRowTable.size()) ? FRowTable[Row] : nullptr;
  }
  return nullptr;
}

Integer TIEBitmap::GetBitCount() {
  // While a platform bitmap is the storage, SyncFromTBitmap runs before the field is read. The
  // other size and format getters do the same; code that reads the fields directly skips this
  // step.
  if (FLocation == ieTBitmap) SyncFromTBitmap();
  return FBitCount;
}

Integer TIEBitmap::GetHeight() {
  if (FLocation == ieTBitmap) SyncFromTBitmap();
  return FHeight;
}

Integer TIEBitmap::GetWidth() {
  if (FLocation == ieTBitmap) SyncFromTBitmap();
  return FWidth;
}

TIEPixelFormat TIEBitmap::GetPixelFormat() {
  if (FLocation == ieTBitmap) SyncFromTBitmap();
  return FPixelFormat;
}

Integer TIEBitmap::GetRowLen() {
  if (FLocation == ieTBitmap) SyncFromTBitmap();
  return FRowLen;
}

Integer TIEBitmap::GetChannelCount() {
  if (FLocation == ieTBitmap) SyncFromTBitmap();
  return FChannelCount;
}

TIERGBTriple* TIEBitmap::GetPaletteBuffer() {
  return FPalette.empty() ? nullptr : FPalette.data();
}

Integer TIEBitmap::GetPaletteLen() {
  return static_cast<Integer>(FPalette.size());
}

void TIEBitmap::GetPaletteColor(Integer Index, TIERGBTriple& Color) {
  // An index outside the palette leaves Color as the caller set it.
  if (Index >= 0 && Index < GetPaletteLen()) Color = FPalette[Index];
}

void TIEBitmap::SetPaletteColor(Integer Index, const TIERGBTriple& Color) {
  if (Index < 0 || Index >= GetPaletteLen()) return;
  FPalette[Index] = Color;
  UpdateTBitmapPalette();
}

bool TIEBitmap::Allocate(Integer AWidth, Integer AHeight, TIEPixelFormat APixelFormat) {
  // A matching request keeps the storage and the pixels in it; nothing is cleared.
  if (!FNeedsAllocation && AWidth == FWidth && AHeight == FHeight && APixelFormat == FPixelFormat)
    return true;
  // FreeImage would forget the caller's platform bitmap and clear FPlatformBitmapExternal, so it
  // must not run when that bitmap is to be reused.
  if (!FPlatformBitmapExternal)
    FreeImage(true);
  else
    FAlphaChannel.reset();  // the caller's platform bitmap is reused
  // Set after FreeImage, which zeroes the size, and before AllocateStorage, which takes its input
  // from these fields.
  FWidth = AWidth;
  FHeight = AHeight;
  FPixelFormat = APixelFormat;
  const bool Done = AllocateStorage();
  if (!Done) {
    // No size without pixels: the bitmap reads as empty.
    FWidth = FHeight = FRowLen = FBitCount = FChannelCount = 0;
    FPalette.clear();
  }
  FNeedsAllocation = false;
  return Done;
}

// Storage.

bool TIEBitmap::ApplyFormatTable() {
  FBitCount = IEBitsPerPixel[FPixelFormat];
  FChannelCount = IEChannelsPerPixel[FPixelFormat];
  const Int64 RowLen = IEBitmapRowLen(FWidth, FBitCount, FBitAlignment);
  if (RowLen > std::numeric_limits<Integer>::max()) {
    FRowLen = 0;
    return false;
  }
  FRowLen = static_cast<Integer>(RowLen);
  return true;
}

bool TIEBitmap::AllocateStorage() {
  if (FWidth < 1 || FHeight < 1 || FPixelFormat == ieNull || FPixelFormat >= IEPixelFormatCount) return false;
  if (FPixelFormat == ie8p) {
    try {
      // The 256 zeroed entries are made before the pixels, so running out of memory here leaves no
      // new storage to undo.
      FPalette.assign(256, TIERGBTriple{});
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  if (!ApplyFormatTable()) return false;
  const Int64 Size = static_cast<Int64>(FRowLen) * FHeight;
  // FMinFileSize overrules the location asked for, except for a platform bitmap; a size equal to
  // it stays where it is. With a threshold of 32 MB (33,554,432 bytes), 10,000 by 1,000 pixels at
  // 24 bits take 30,000,000 bytes and go to memory.
  if (FLocation == ieFile && Size < FMinFileSize) FLocation = ieMemory;
  if (FLocation == ieMemory && Size > FMinFileSize) FLocation = ieFile;
  switch (FLocation) {
    case ieFile:
      // Without a file, memory is tried in spite of the size, first as one block and then as
      // chunks. The opposite move, from memory to a file, depends on IEAllowFileFallback.
      if (!AllocateFileStorage(Size)) {
        FLocation = ieMemory;
        if (!AllocateBlock(Size) && !AllocateChunks()) return false;
      }
      break;
    case ieMemory:
      if (!AllocateBlock(Size) && !AllocateChunks()) {
        if (!IEAllowFileFallback || !AllocateFileStorage(Size)) return false;
        FLocation = ieFile;
      }
      break;
    case ieTBitmap:
      if (!AllocatePlatformBitmap(Size)) return false;
      break;
  }
  FFull = false;
  return true;
}

bool TIEBitmap::AllocateBlock(Int64 Size) {
  FMemoryBlock = IEAllocateBlock(static_cast<UInt64>(Size) + BlockSlack, FAllocationMode);
  if (!FMemoryBlock) return false;
  const uintptr_t Start = reinterpret_cast<uintptr_t>(FMemoryBlock.get());
  // A block starting 16 bytes past a boundary has its base moved by 48. The outer remainder turns
  // a step of 64 into 0 when the start is already aligned.
  FPixelBase = FMemoryBlock.get() + ((PixelBaseAlignment - Start % PixelBaseAlignment) % PixelBaseAlignment);
  return true;
}

bool TIEBitmap::AllocateChunks() {
  if (!IEAllowChunks) return false;
  FreeChunks();
  // Each round doubles the count, so that smaller contiguous pieces are enough.
  for (Integer Count = 4;; Count *= 2) {
    // Rounded up so that all rows fit: 1,001 rows in 8 chunks give 126 per chunk, and the last
    // chunk has room to spare.
    const Integer RowsPerChunk = (FHeight + Count - 1) / Count;
    const Int64 ChunkSize = static_cast<Int64>(RowsPerChunk) * FRowLen;
    // Beyond four chunks none is smaller than 10 MB: smaller pieces would not help.
    if (ChunkSize < ChunkMinSize && Count > 4) return false;
    // Local to the round: when a piece is refused, those already obtained go with this vector
    // before the next round asks for smaller ones.
    std::vector<TIEGlobalBlock> Chunks;
    Chunks.reserve(Count);
    for (Integer I = 0; I < Count; ++I) {
      TIEGlobalBlock Chunk(static_cast<Byte*>(IEGlobalAlloc(ChunkSize)));
      if (!Chunk) break;
      Chunks.push_back(std::move(Chunk));
    }
    if (static_cast<Integer>(Chunks.size()) == Count) {
      FChunkTable = std::move(Chunks);
      FRowsPerChunk = RowsPerChunk;
      return true;
    }
    // The next count must stay below the number of rows: with 16 rows the search ends after 8
    // chunks.
    if (static_cast<Int64>(Count) * 2 >= FHeight) return false;
  }
}

void TIEBitmap::FreeChunks() {
  FChunkTable.clear();
  FRowsPerChunk = 0;
}

bool TIEBitmap::AllocateFileStorage(Int64 Size) {
  return FFileBuffer->AllocateFile("IMG", true, Size);
}

void TIEBitmap::FreeImage(bool FreeAlpha) {
  if (FreeAlpha) FAlphaChannel.reset();
  FPalette.clear();
  FPalette.shrink_to_fit();
  // Views are unmapped through the file buffer, so they have to go before it is closed.
  FreeFileViews();
  FFileBuffer->Close();
  FMemoryBlock.reset();
  FPixelBase = nullptr;
  FOwnedPlatformBitmap.reset();
  // This pointer may refer to the caller's bitmap, which is then only forgotten; a bitmap of our
  // own was freed by the line above.
  FPlatformBitmap = nullptr;
  FRowTable.clear();
  FreeChunks();
  // The zero size also keeps the shortcut in Allocate from taking a request for the freed
  // picture's size as already met. FLocation and FPixelFormat are left as they were.
  FWidth = FHeight = FRowLen = FBitCount = FChannelCount = 0;
  FFull = false;
  FPlatformBitmapExternal = false;
}

bool TIEBitmap::IsEmpty() const {
  return FWidth == 0 || FHeight == 0 || FRowLen == 0 || FBitCount == 0;
}

// Row access.

void* TIEBitmap::MapFileRow(Integer Row) {
  // File rows run top-down: with rows of 100 bytes, row 3 is mapped from offset 300.
  return FFileBuffer->MapView(FAccess, static_cast<Int64>(Row) * FRowLen, FRowLen);
}

void TIEBitmap::ReleaseCurrentView() {
  void* View = FCurrentView;
  // Cleared before the unmapping, so that an exception there cannot lead to a second release of
  // the same view.
  FCurrentView = nullptr;
  if (View) FFileBuffer->UnmapView(View);
}

void* TIEBitmap::GetRow(Integer Row) {
  if (FLocation != ieFile) return GetScanline(Row);
  if (!FFileBuffer->IsAllocated()) return nullptr;
  // A row obtained from GetScanline ends here too; only rows from GetRow live side by side.
  ReleaseCurrentView();
  void* View = MapFileRow(Row);
  // The two lists run in parallel, view and row at the same index. Asking twice for a row adds two
  // entries, and each FreeRow releases the older one, so calls must be paired.
  FExtraViews.push_back(View);
  FExtraViewRows.push_back(Row);
  return View;
}

void TIEBitmap::FreeRow(Integer Row) {
  if (FLocation != ieFile) return;
  const auto It = std::find(FExtraViewRows.begin(), FExtraViewRows.end(), Row);
  if (It == FExtraViewRows.end()) return;
  const auto Index = It - FExtraViewRows.begin();
  void* View = FExtraViews[Index];
  // Both entries go before the unmapping, which keeps the lists in step even if it raises.
  FExtraViews.erase(FExtraViews.begin() + Index);
  FExtraViewRows.erase(It);
  FFileBuffer->UnmapView(View);
}

void TIEBitmap::FreeFileViews() {
  std::vector<void*> Views;
  Views.swap(FExtraViews);
  FExtraViewRows.clear();
  ReleaseCurrentView();
  for (void* View : Views) FFileBuffer->UnmapView(View);
}

void TIEBitmap::CopyRowsFrom(TIEBitmap* Source) {
  const Integer Rows = std::min(FHeight, Source->FHeight);
  const size_t Bytes = static_cast<size_t>(std::min(FRowLen, Source->FRowLen));
  // Equal heights matter because blocks are bottom-up: with 10 and 8 rows the bases hold rows 9
  // and 7, and one copy would shift the picture. Other cases go by row number, which works across
  // different kinds of storage.
  if (FPixelBase && Source->FPixelBase && FRowLen == Source->FRowLen && FHeight == Source->FHeight) {
    std::memcpy(FPixelBase, Source->FPixelBase, Bytes * static_cast<size_t>(Rows));  // both one block
    return;
  }
  for (Integer Y = 0; Y < Rows; ++Y) std::memcpy(GetScanline(Y), Source->GetScanline(Y), Bytes);
}

void TIEBitmap::MoveDataTo(TIEBitmap* Dest) {
  // Moving to itself would free the picture before it could be taken over.
  if (Dest == this) return;
  Dest->FreeImage(true);
  Dest->FWidth = FWidth;
  Dest->FHeight = FHeight;
  Dest->FBitCount = FBitCount;
  Dest->FChannelCount = FChannelCount;
  // The view stays valid because the file buffer it was mapped from moves along below.
  Dest->FCurrentView = FCurrentView;
  Dest->FRowLen = FRowLen;
  Dest->FPixelFormat = FPixelFormat;
  Dest->FPalette = std::move(FPalette);
  Dest->FAlphaChannel = std::move(FAlphaChannel);
  Dest->FIsAlphaChannel = FIsAlphaChannel;
  Dest->FMemoryBlock = std::move(FMemoryBlock);
  // Still the right address: the block changes owner, but its bytes stay in place.
  Dest->FPixelBase = FPixelBase;
  Dest->FPlatformBitmap = FPlatformBitmap;
  Dest->FOwnedPlatformBitmap = std::move(FOwnedPlatformBitmap);
  Dest->FLocation = FLocation;
  Dest->FFull = FFull;
  Dest->FPlatformBitmapExternal = FPlatformBitmapExternal;
  Dest->FRowTable = std::move(FRowTable);
  Dest->FChunkTable = std::move(FChunkTable);
  Dest->FRowsPerChunk = FRowsPerChunk;
  Dest->FFileBuffer = std::move(FFileBuffer);
  Dest->FExtraViews = std::move(FExtraViews);
  Dest->FExtraViewRows = std::move(FExtraViewRows);
  Dest->FBlackWhiteConversion = FBlackWhiteConversion;
  Dest->FBitAlignment = FBitAlignment;
  Dest->FAllocationMode = FAllocationMode;

  FWidth = FHeight = FBitCount = FChannelCount = FRowLen = 0;
  FPixelFormat = ieNull;
  FPalette.clear();
  FCurrentView = nullptr;
  FPixelBase = nullptr;
  FPlatformBitmap = nullptr;
  FRowTable.clear();
  FChunkTable.clear();
  FRowsPerChunk = 0;
  // Other methods use FFileBuffer without a null check, so the emptied bitmap needs a new one.
  FFileBuffer = std::make_unique<TIEFileBuffer>();
  FExtraViews.clear();
  FExtraViewRows.clear();
  FFull = false;
  FPlatformBitmapExternal = false;
  // Makes the next Allocate build storage whatever size is asked for.
  FNeedsAllocation = true;
}
