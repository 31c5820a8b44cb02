/*
 * Chooses a palette for a picture in the constructor and maps colours to its entries in RGBIndex.
 * A 24-bit colour picture is first scanned for its exact colours, and only if there are too many
 * is a palette learned by one of two quantizers. Other pictures use their own palette or an even
 * grey ramp. What the constructor leaves behind, such as the exact table, the grey flag or a
 * learned state, decides which way RGBIndex answers.
 */
#include "imaging/core/iequantizer.h"

#include <algorithm>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieneuquant.h"
#include "imaging/core/stdquant.h"

Integer IEQuantizerMethod = -1;
Integer IENeuQuantQuality = -1;

namespace {

constexpr Integer MethodNeuQuant = 0;
constexpr Integer MethodStdQuantizer = 1;

// The top byte stays 0, which IEFindExactColors relies on for its start value.
Cardinal PackColor(const TIERGBTriple& C) {
  return C.rgbtBlue | (C.rgbtGreen << 8) | (C.rgbtRed << 16);
}

TIERGBTriple UnpackColor(Cardinal C) {
  return {static_cast<Byte>(C), static_cast<Byte>(C >> 8), static_cast<Byte>(C >> 16)};
}

// The product wraps at 32 bits and its upper half is kept, giving 0 .. 65535 before the caller
// masks it to the table size.
Cardinal HashColor(Cardinal C) {
  return (C * 2654435761u) >> 16;
}

}  // namespace

// Probing ends only at a match or an empty slot, so the table must never be full. Its size must
// also be a power of two, or Mask would not reach every slot.
Integer TIEQuantizer::TExactColors::Find(Cardinal Color) const {
  const auto Mask = static_cast<Cardinal>(Slots.size() - 1);
  for (Cardinal Slot = HashColor(Color) & Mask;; Slot = (Slot + 1) & Mask) {
    const Integer Index = Slots[Slot];
    if (Index < 0) return -1;
    if (Colors[Index] == Color) return Index;
  }
}

bool TIEQuantizer::TExactColors::Insert(Cardinal Color) {
  const auto Mask = static_cast<Cardinal>(Slots.size() - 1);
  for (Cardinal Slot = HashColor(Color) & Mask;; Slot = (Slot + 1) & Mask) {
    const Integer Index = Slots[Slot];
    if (Index >= 0) {
      if (Colors[Index] == Color) return false;
      continue;
    }
    // The size before the push is the index the new colour is about to get, so the slot must be
    // written first.
    Slots[Slot] = static_cast<Integer>(Colors.size());
    Colors.push_back(Color);
    return true;
  }
}

// Collects the picture's colours, rows from the top and pixels left to right; gives up as soon
// as there are more than the colour count.
bool TIEQuantizer::IEFindExactColors() {
  auto Exact = std::make_unique<TExactColors>();
  // At most a quarter full, so probes stay short.
  Integer SlotCount = 16;
  while (SlotCount < FColorCount * 4) SlotCount *= 2;
  // For 256 colours the size doubles from 16 to 1024.
  Exact->Slots.assign(SlotCount, -1);
  Exact->Colors.reserve(std::max(FColorCount, 0));
  const Integer Width = FBitmap->GetWidth();
  const Integer Height = FBitmap->GetHeight();
  // No packed colour has this value, so the first pixel is always looked up. After that, runs of
  // one colour skip the hash.
  Cardinal Last = 0xFFFFFFFF;
  for (Integer Y = 0; Y < Height; ++Y) {
    const auto* Row = static_cast<const TIERGBTriple*>(FBitmap->GetScanline(Y));
    for (Integer X = 0; X < Width; ++X) {
      const Cardinal Color = PackColor(Row[X]);
      if (Color == Last) continue;
      Last = Color;
      if (Exact->Find(Color) >= 0) continue;
      // The test comes after the lookup, so a picture with exactly FColorCount colours still
      // succeeds and only one more new colour ends the scan.
      if (static_cast<Integer>(Exact->Colors.size()) >= FColorCount) return false;
      Exact->Insert(Color);
    }
  }
  // The table is handed over only when complete, since RGBIndex takes its mere presence as proof
  // of exact colours.
  FExactColors = std::move(Exact);
  return true;
}

TIEQuantizer::TIEQuantizer(TIEBitmap* Bitmap, std::span<TIERGBTriple> Palette, Integer ColorCount,
                           const std::function<bool()>& Watch)
    : FColorCount(ColorCount), FBitmap(Bitmap) {
  FGrayScale = Bitmap->IsGrayScale();
  const TIEPixelFormat Format = Bitmap->GetPixelFormat();
  // Bounds every palette write by both the requested count and the span, and turns a negative
  // count into 0.
  const Integer Entries = std::max(0, std::min<Integer>(ColorCount, static_cast<Integer>(Palette.size())));
  if (!FGrayScale && Format == ie24RGB) {
    if (IEFindExactColors()) {
      const auto& Colors = FExactColors->Colors;
      for (Integer I = 0; I < static_cast<Integer>(Colors.size()) && I < Entries; ++I)
        Palette[I] = UnpackColor(Colors[I]);
      return;
    }
    const bool UseStd =
        IEQuantizerMethod == MethodStdQuantizer || (IEQuantizerMethod == -1 && ColorCount < 128);
    if (UseStd) {
      FMethod = MethodStdQuantizer;
      FStdQuantizer = StdQuantizerCreate(Bitmap, Palette.first(Entries), ColorCount);
    } else {
      FMethod = MethodNeuQuant;
      FNeuQuant = NeuQuantBuild(Bitmap, Palette.first(Entries), ColorCount, IENeuQuantQuality, Watch);
    }
    return;
  }
  if (Format == ie8p) {
    const Integer Own = std::min(Entries, Bitmap->GetPaletteLen());
    for (Integer I = 0; I < Own; ++I) Bitmap->GetPaletteColor(I, Palette[I]);
  } else if (FGrayScale && ColorCount > 0) {
    for (Integer I = 0; I < Entries; ++I) {
      // With 16 colours the levels step by 16, from 0 to 240, so the ramp does not reach 255.
      const auto Level = static_cast<Byte>(256 / static_cast<Double>(ColorCount) * I);
      Palette[I] = {Level, Level, Level};
    }
  }
}

TIEQuantizer::~TIEQuantizer() {
  NeuQuantFree(FNeuQuant);
  StdQuantizerFree(FStdQuantizer);
}

Integer TIEQuantizer::RGBIndex(const TIERGBTriple& Color) const {
  if (FExactColors) return FExactColors->Find(PackColor(Color));
  // Grey pixels have equal channels, so red alone is enough: with 16 colours, level 128 gives 128
  // * 16 / 256 = 8.
  if (FGrayScale) return Color.rgbtRed * FColorCount / 256;
  if (FMethod == MethodNeuQuant && FNeuQuant)
    return NeuQuantColorIndex(*FNeuQuant, static_cast<Integer>(PackColor(Color)));
  if (FMethod == MethodStdQuantizer && FStdQuantizer) return StdQuantizerColorIndex(*FStdQuantizer, Color);
  if (FBitmap->GetPixelFormat() == ie8p) {
    const Integer Length = FBitmap->GetPaletteLen();
    const TIERGBTriple* Entries = FBitmap->GetPaletteBuffer();
    // Of duplicate entries the first one is returned.
    for (Integer I = 0; I < Length; ++I)
      if (Entries[I] == Color) return I;
    return Length;
  }
  return 0;
}
