// Reading the layer and mask section of PSD files: the layer records, then each layer's channel
// data with its transparency and user mask.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/formats/iepsdreader.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/iereadlimits.h"

namespace {

constexpr Integer PsdMaxLayerName = 1023;

struct TPsdRect {
  Integer Top = 0, Left = 0, Bottom = 0, Right = 0;
  Int64 Width() const { return Int64{Right} - Left; }
  Int64 Height() const { return Int64{Bottom} - Top; }
  bool Usable() const {
    return Width() > 0 && Height() > 0 && Width() <= PsdMaxSide && Height() <= PsdMaxSide;
  }
};

struct TPsdChannelInfo {
  Integer Id = 0;
  Int64 Length = 0;  // from the compression word on
};

struct TPsdLayerRecord {
  TPsdRect Rect;
  TPsdRect MaskRect;
  bool HasMaskRect = false;
  std::vector<TPsdChannelInfo> Channels;
};

TPsdRect ReadRect(TPsdCursor& Cursor) {
  TPsdRect R;
  R.Top = Cursor.S32();
  R.Left = Cursor.S32();
  R.Bottom = Cursor.S32();
  R.Right = Cursor.S32();
  return R;
}

TPsdLayerRecord ReadRecord(TPsdCursor& Cursor, TIEPsdLayer& Layer) {
  TPsdLayerRecord Record;
  Record.Rect = ReadRect(Cursor);
  const Integer Channels = Cursor.U16();
  for (Integer I = 0; I < Channels; ++I) {
    TPsdChannelInfo Channel;
    Channel.Id = static_cast<SmallInt>(Cursor.U16());
    Channel.Length = Cursor.U32();
    Record.Channels.push_back(Channel);
  }
  Byte Blend[8];
  Cursor.Read(Blend, 8);
  if (std::memcmp(Blend, "8BIM", 4) != 0) throw TPsdTruncated{};
  Layer.Transparency = Cursor.U8();
  Layer.ClipToBackground = Cursor.U8() == 0;
  Layer.Visible = (Cursor.U8() & 2) == 0;
  Cursor.Skip(1);
  const Int64 ExtraLength = Cursor.U32();
  const Int64 ExtraStart = Cursor.Position();
  const Int64 MaskLength = Cursor.U32();
  if (MaskLength >= 16) {
    Record.MaskRect = ReadRect(Cursor);
    Record.HasMaskRect = true;
    Cursor.Skip(MaskLength - 16);
  } else {
    Cursor.Skip(MaskLength);
  }
  Cursor.Skip(Cursor.U32());  // blending ranges
  const Integer NameLength = Cursor.U8();
  const std::vector<Byte> Name = Cursor.Bytes(NameLength);
  Layer.Name.assign(Name.begin(), Name.begin() + std::min(NameLength, PsdMaxLayerName));
  // Additional layer information follows the padded name; none of it is used.
  Cursor.Seek(ExtraStart + ExtraLength);
  Layer.PosX = Record.Rect.Left;
  Layer.PosY = Record.Rect.Top;
  return Record;
}

// A picture of Rect's size, or nil when the rectangle is empty or too large for the format, or
// when its planes are more than the data or the limits can back. Nothing is reserved then.
std::unique_ptr<TIEBitmap> AllocateFor(const TPsdImageInfo& Info, const TPsdRect& Rect, bool WithAlpha,
                                       Int64 DataBytes) {
  if (!Rect.Usable() || PsdPixelFormatOf(Info.Mode, Info.Depth) == ieNull) return nullptr;
  auto Bitmap = std::make_unique<TIEBitmap>();
  if (!PsdAllocatePicture(Info, static_cast<Integer>(Rect.Width()), static_cast<Integer>(Rect.Height()),
                          WithAlpha, DataBytes, PsdMaxUnpackRatio, Bitmap.get()))
    return nullptr;
  return Bitmap;
}

// A user mask: one 8-bit plane from its own channel's data; nil as for AllocateFor.
std::unique_ptr<TIEBitmap> AllocateMask(const TPsdRect& Rect, Int64 DataBytes) {
  if (!Rect.Usable()) return nullptr;
  const auto Width = static_cast<Integer>(Rect.Width()), Height = static_cast<Integer>(Rect.Height());
  auto Mask = std::make_unique<TIEBitmap>();
  if (IEClaimExceedsData(Height, Width, DataBytes, PsdMaxUnpackRatio) ||
      !IEAllocateWithinLimits(Mask.get(), Width, Height, ie8g))
    return nullptr;
  return Mask;
}

// One channel at the cursor into Target (nil: stepped over); the cursor ends after the channel.
void ReadLayerChannel(TPsdCursor& Cursor, const TPsdChannelInfo& Channel, const TPsdChannelSlot& Slot,
                      Integer Depth, TIEBitmap* Target, const std::function<bool(Integer Row)>& RowDone) {
  const Int64 Start = Cursor.Position();
  if (Channel.Length > Cursor.Left()) throw TPsdTruncated{};
  if (Target && Channel.Length >= 2) {
    const Integer Compression = Cursor.U16();
    const Integer Rows = Target->GetHeight();
    if (Compression == 1 && Int64{Rows} * 2 <= Channel.Length - 2) {
      std::vector<Word> Counts(Rows);
      for (Word& Count : Counts) Count = Cursor.U16();
      PsdReadChannel(Cursor, Counts.data(), Rows, Slot, Depth, Target->GetWidth(), Target, RowDone);
    } else if (Compression == 0 &&
               Int64{Rows} * PsdRowBytes(Target->GetWidth(), Depth) <= Channel.Length - 2) {
      PsdReadChannel(Cursor, nullptr, Rows, Slot, Depth, Target->GetWidth(), Target, RowDone);
    }
  }
  Cursor.Seek(Start + Channel.Length);
}

// Whether every channel of the layer that has data is raw or PackBits, the compressions read
// here; its channels lie one after the other from the cursor, which is left where it was.
bool ChannelsReadable(TPsdCursor& Cursor, const TPsdLayerRecord& Record) {
  const Int64 Start = Cursor.Position();
  Int64 At = Start;
  bool Readable = true;
  for (const TPsdChannelInfo& Channel : Record.Channels) {
    if (Channel.Length >= 2) {
      Cursor.Seek(At);
      Readable = Readable && Cursor.U16() <= 1;
    }
    At += Channel.Length;
  }
  Cursor.Seek(Start);
  return Readable;
}

// Why a layer's data was not read.
enum class TPsdLayerSkip { None, Unreadable, Unwanted };

// The layer's channels into its picture and mask. A layer whose data this reader cannot decode
// (other compressions, planes its data cannot back, pictures beyond the limits), or which the
// caller does not need whole and would cost more than the merged picture's budget, is stepped
// over: it never fails a load whose merged picture is good.
TPsdLayerSkip ReadLayerData(TPsdCursor& Cursor, const TPsdImageInfo& Info, const TPsdLayerRecord& Record,
                            bool LayersArePicture, TIEPsdLayer& Layer,
                            const std::function<bool(Integer Row)>& RowDone) {
  Int64 DataBytes = 0, PictureBytes = 0;
  bool WithAlpha = false;
  for (const TPsdChannelInfo& Channel : Record.Channels) {
    DataBytes += Channel.Length;
    if (Channel.Id == PsdUserMaskId) continue;
    PictureBytes += Channel.Length;
    WithAlpha = WithAlpha || PsdIsAlphaChannel(Info, Channel.Id);
  }
  if (DataBytes > Cursor.Left()) throw TPsdTruncated{};
  const Int64 End = Cursor.Position() + DataBytes;
  const auto Skip = [&](TPsdLayerSkip Why) {
    Layer.Bitmap.reset();
    Layer.Mask.reset();
    Cursor.Seek(End);
    return Why;
  };
  // Dropped with its mask, as the merged picture of such a mode is not read either.
  const TIEPixelFormat Format = PsdPixelFormatOf(Info.Mode, Info.Depth);
  if (!Record.Rect.Usable() || Format == ieNull) return Skip(TPsdLayerSkip::None);
  if (!ChannelsReadable(Cursor, Record)) return Skip(TPsdLayerSkip::Unreadable);
  // Decoding takes every plane of the layer, converted afterwards.
  const Int64 Planes = PsdColorChannels(Info.Mode) + (WithAlpha ? 1 : 0);
  const Int64 MergedBytes = (Int64{Info.Columns} * IEBitsPerPixel[Format] + 7) / 8 * Info.Rows;
  if (!LayersArePicture && !IEWorkWithinBudget(Record.Rect.Width() * Record.Rect.Height(),
                                               Planes * std::max(Info.Depth, 8), MergedBytes))
    return Skip(TPsdLayerSkip::Unwanted);
  Layer.Bitmap = AllocateFor(Info, Record.Rect, WithAlpha, PictureBytes);
  if (!Layer.Bitmap) return Skip(TPsdLayerSkip::Unreadable);
  for (const TPsdChannelInfo& Channel : Record.Channels) {
    if (Channel.Id == PsdUserMaskId) {
      if (Record.HasMaskRect && !Layer.Mask) {
        Layer.Mask = AllocateMask(Record.MaskRect, Channel.Length);
        if (Record.MaskRect.Usable() && !Layer.Mask) return Skip(TPsdLayerSkip::Unreadable);
        Layer.MaskX = Record.MaskRect.Left;
        Layer.MaskY = Record.MaskRect.Top;
      }
      ReadLayerChannel(Cursor, Channel, {TPsdChannelSlot::Bytes}, 8, Layer.Mask.get(), RowDone);
    } else {
      ReadLayerChannel(Cursor, Channel, PsdChannelSlot(Info.Mode, Info.Depth, Channel.Id), Info.Depth,
                       Layer.Bitmap.get(), RowDone);
    }
  }
  PsdApplyTransparentIndex(Info, Layer.Bitmap.get());
  return TPsdLayerSkip::None;
}

}  // namespace

void PsdReadLayers(TPsdCursor& Cursor, const TPsdImageInfo& Info, TIEIOProgress& Progress, bool LoadLayers,
                   TIEPsdLayerList* Layers) {
  const Int64 SectionLength = Cursor.U32();
  const Int64 SectionEnd = Cursor.Position() + SectionLength;
  if (SectionLength == 0) return;
  if (SectionEnd > Cursor.End()) throw TPsdTruncated{};
  const Int64 InfoLength = Cursor.U32();
  const Int64 InfoEnd = Cursor.Position() + InfoLength;
  if (InfoEnd > SectionEnd) throw TPsdTruncated{};
  const Integer Count = InfoLength >= 2 ? std::abs(static_cast<SmallInt>(Cursor.U16())) : 0;
  if (!Layers || Count == 0 || (Count > 1 && !LoadLayers)) {
    Cursor.Seek(SectionEnd);
    return;
  }
  // Records and pictures grow with the data read: a count beyond the data ends in a truncation.
  TIEPsdLayerList Read;
  std::vector<TPsdLayerRecord> Records;
  for (Integer I = 0; I < Count; ++I) {
    Read.emplace_back();
    Records.push_back(ReadRecord(Cursor, Read.back()));
  }
  IEStartProgress(Progress, Count);
  bool Unreadable = false;
  for (Integer I = 0; I < Count && !IEIsAborting(Progress); ++I) {
    // A layer's rows are a long step: the listener hears of them at the share of the layers done,
    // and a stop ends them.
    const auto RowDone = [&](Integer) {
      if (Progress.OnProgress)
        Progress.OnProgress(Progress.Sender, static_cast<Integer>(I * Progress.Factor));
      return !IEIsAborting(Progress);
    };
    Unreadable =
        ReadLayerData(Cursor, Info, Records[I], LoadLayers, Read[I], RowDone) == TPsdLayerSkip::Unreadable ||
        Unreadable;
    if (Cursor.Position() > InfoEnd) throw TPsdTruncated{};
    IEReportProgress(Progress, I);
  }
  Cursor.Seek(SectionEnd);
  // A stop leaves no layer half read.
  if (IEIsAborting(Progress)) return;
  // Layers that are to be the picture stand for it only all together: with one of them unread,
  // the merged picture is read instead.
  if (LoadLayers && Unreadable) return;
  // Layers without a picture (an empty rectangle) are dropped with their masks.
  for (TIEPsdLayer& Layer : Read)
    if (Layer.Bitmap) Layers->push_back(std::move(Layer));
}
