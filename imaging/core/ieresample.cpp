/*
 * Resizes pictures by averaging the source pixels that fall under each destination pixel. The
 * three general entry points pass the work to a hook in IEResampleHooks when one is set, and
 * otherwise to built-in code that adds up boxes through BoxSums. IEResample1BitToGray24 works
 * apart from them with slightly overlapping windows. IEResampleRectForDrawing ties these together:
 * it cuts out a rectangle, picks the resampler by format, treats alpha in the same way and carries
 * the display settings over. The target size is read from Dest, so it must be allocated
 * beforehand.
 */
#include "imaging/core/ieresample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/core/iebitmap.h"

// Each entry point looks at its own member at the time of the call, so hooks can be set one by one
// and the rest stay built in.
TIEResampleHooks IEResampleHooks;

namespace {

// Box I covers source pixels [Start[I], End[I]) of Count, never fewer than one.
struct TBoxes {
  std::vector<Integer> Start, End;
  TBoxes(Integer Count, Integer Size) : Start(Size), End(Size) {
    for (Integer I = 0; I < Size; ++I) {
      // Ten pixels in four boxes give the starts 0, 2, 5, 7 and the ends 2, 5, 7, 10, so a
      // reduction covers each pixel exactly once. The product is taken in 64 bits because position
      // times size can exceed an Integer.
      Start[I] = static_cast<Integer>(static_cast<Int64>(I) * Count / Size);
      // When enlarging, start and end can coincide; two pixels in four boxes would leave the first
      // one empty. Forcing one pixel repeats the source pixel and keeps the area from being 0.
      End[I] = std::max(static_cast<Integer>(static_cast<Int64>(I + 1) * Count / Size), Start[I] + 1);
    }
  }
};

// Sums the Channels-byte pixels of each box of a SW x SH source into Width x Height boxes.
// Read(Y) gives source row Y of the rectangle (SW pixels); Write(Y, Sums, Areas) takes the
// Width x Channels sums of destination row Y and each box's pixel count.
template <class TRead, class TWrite>
void BoxSums(Integer SW, Integer SH, Integer Channels, Integer Width, Integer Height, TRead Read,
             TWrite Write) {
  // The sums are built in two steps: the rows of a box are first added column by column into Acc,
  // then the columns of each box are added together. Each source row is thus read once per
  // destination row, not once per box.
  const TBoxes Cols(SW, Width), Rows(SH, Height);
  std::vector<UInt64> Acc(static_cast<std::size_t>(SW) * Channels);
  std::vector<UInt64> Sums(static_cast<std::size_t>(Width) * Channels);
  std::vector<UInt64> Areas(Width);
  for (Integer Y = 0; Y < Height; ++Y) {
    std::fill(Acc.begin(), Acc.end(), 0);
    for (Integer SY = Rows.Start[Y]; SY < Rows.End[Y]; ++SY) {
      // The row is used up before the next Read, so a reader may return the same buffer each time,
      // as OneBitSums does.
      const Byte* Row = Read(SY);
      for (std::size_t I = 0; I < Acc.size(); ++I) Acc[I] += Row[I];
    }
    const UInt64 RowCount = Rows.End[Y] - Rows.Start[Y];
    for (Integer X = 0; X < Width; ++X) {
      for (Integer C = 0; C < Channels; ++C) {
        UInt64 Sum = 0;
        for (Integer SX = Cols.Start[X]; SX < Cols.End[X]; ++SX) Sum += Acc[SX * Channels + C];
        Sums[X * Channels + C] = Sum;
      }
      // The area counts pixels, not bytes, so it serves all channels of the box.
      Areas[X] = RowCount * (Cols.End[X] - Cols.Start[X]);
    }
    Write(Y, Sums.data(), Areas.data());
  }
}

// Half the area is added to round to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3. Area
// must not be 0, which TBoxes ensures.
Byte Average(UInt64 Sum, UInt64 Area) {
  return static_cast<Byte>((Sum + Area / 2) / Area);
}

// Box average of byte pixels (ie8g: 1 channel, ie24RGB: 3) from the whole Source into Dest.
void AverageBytes(TIEBitmap* Source, TIEBitmap* Dest, Integer Channels) {
  const Integer Width = Dest->GetWidth(), Height = Dest->GetHeight();
  // An empty source has to be stopped here, since TBoxes would still give each box one pixel to
  // read. Dest is then left as it was.
  if (Source->GetWidth() < 1 || Source->GetHeight() < 1 || Width < 1 || Height < 1) return;
  BoxSums(
      Source->GetWidth(), Source->GetHeight(), Channels, Width, Height,
      [&](Integer Y) { return static_cast<const Byte*>(Source->GetScanline(Y)); },
      [&](Integer Y, const UInt64* Sums, const UInt64* Areas) {
        Byte* Out = static_cast<Byte*>(Dest->GetScanline(Y));
        for (Integer X = 0; X < Width; ++X)
          for (Integer C = 0; C < Channels; ++C)
            Out[X * Channels + C] = Average(Sums[X * Channels + C], Areas[X]);
      });
}

// Sums of the 1-bit rectangle (X1, Y1, SW, SH) with a set bit counting 255.
template <class TWrite>
void OneBitSums(TIEBitmap* Source, Integer X1, Integer Y1, Integer SW, Integer SH, Integer Width,
                Integer Height, TWrite Write) {
  std::vector<Byte> Expanded(SW);
  BoxSums(
      SW, SH, 1, Width, Height,
      [&](Integer Y) {
        const Byte* Row = static_cast<const Byte*>(Source->GetScanline(Y1 + Y));
        for (Integer X = 0; X < SW; ++X) {
          // The rectangle may begin inside a byte, so the bit position is counted from the start
          // of the full row.
          const Integer Bit = X1 + X;
          Expanded[X] = (Row[Bit >> 3] & (0x80 >> (Bit & 7))) ? 255 : 0;
        }
        return Expanded.data();
      },
      Write);
}

// Grey pictures average as one channel; every other format averages through a 24-bit copy,
// and Dest becomes 24-bit to take it.
void BuiltInFiltered(TIEBitmap* Source, TIEBitmap* Dest, TResampleFilter) {
  const TIEPixelFormat Format = Source->GetPixelFormat();
  if (Format == ie8g && Dest->GetPixelFormat() == ie8g) {
    AverageBytes(Source, Dest, 1);
    return;
  }
  // Allocation replaces Dest's pixels but keeps its size. If it fails, the function ends without
  // writing a result.
  if (Dest->GetPixelFormat() != ie24RGB && !Dest->Allocate(Dest->GetWidth(), Dest->GetHeight(), ie24RGB))
    return;
  if (Format == ie24RGB) {
    AverageBytes(Source, Dest, 3);
    return;
  }
  TIEBitmap Colors;
  if (!Colors.Allocate(Source->GetWidth(), Source->GetHeight(), ie24RGB)) return;
  Colors.CopyAndConvertFormat(Source);
  AverageBytes(&Colors, Dest, 3);
}

// Both bitmaps must hold one byte per pixel, as no format is checked here; the filter has no
// influence on the average.
void BuiltInGray8(TIEBitmap* Source, TIEBitmap* Dest, TResampleFilter) {
  AverageBytes(Source, Dest, 1);
}

void BuiltInOneBit(TIEBitmap* Source, TIEBitmap* Dest, TResampleFilter Filter) {
  const Integer Width = Dest->GetWidth(), Height = Dest->GetHeight();
  if (Source->GetWidth() < 1 || Source->GetHeight() < 1 || Width < 1 || Height < 1) return;
  // A 24-bit target can show shades, so it gets the share of white as grey and the filter is not
  // consulted. The corners passed on are inclusive, hence the - 1.
  if (Dest->GetPixelFormat() == ie24RGB) {
    IEResample1BitToGray24(Source, 0, 0, Source->GetWidth() - 1, Source->GetHeight() - 1, Dest);
    return;
  }
  // A box turns white when all its pixels are (keeping black) or any is (keeping white).
  const bool KeepWhite = Filter == rfProjectWB;
  OneBitSums(Source, 0, 0, Source->GetWidth(), Source->GetHeight(), Width, Height,
             [&](Integer Y, const UInt64* Sums, const UInt64* Areas) {
               Byte* Out = static_cast<Byte*>(Dest->GetScanline(Y));
               // Only white pixels are set below, so the row must start out black. Ten pixels take
               // (10 + 7) / 8 = 2 bytes.
               std::fill(Out, Out + (Width + 7) / 8, 0);
               for (Integer X = 0; X < Width; ++X) {
                 // A box of 4 pixels with 3 white ones sums to 765, short of 4 * 255 = 1020, so it
                 // turns black unless white is to be kept.
                 const bool White = KeepWhite ? Sums[X] > 0 : Sums[X] == Areas[X] * 255;
                 if (White) Out[X >> 3] |= 0x80 >> (X & 7);
               }
             });
}

}  // namespace

// OnProgress and Sender reach only a hook; the built-in averaging does not report progress.
void IEResampleFiltered(TIEBitmap* Source, TIEBitmap* Dest, TResampleFilter Filter,
                        TIEProgressEvent OnProgress, TObject* Sender) {
  if (IEResampleHooks.Filtered)
    IEResampleHooks.Filtered(Source, Dest, Filter, OnProgress, Sender);
  else
    BuiltInFiltered(Source, Dest, Filter);
}

void IEResampleGray8(TIEBitmap* Source, TIEBitmap* Dest, TResampleFilter Filter) {
  (IEResampleHooks.Gray8 ? IEResampleHooks.Gray8 : BuiltInGray8)(Source, Dest, Filter);
}

void IEResample1Bit(TIEBitmap* Source, TIEBitmap* Dest, TResampleFilter Filter) {
  (IEResampleHooks.OneBit ? IEResampleHooks.OneBit : BuiltInOneBit)(Source, Dest, Filter);
}

void IEResample1BitToGray24(TIEBitmap* Source, Integer X1, Integer Y1, Integer X2, Integer Y2,
                            TIEBitmap* Dest) {
  const Integer Width = Dest->GetWidth(), Height = Dest->GetHeight();
  const Integer SourceWidth = Source->GetWidth(), SourceHeight = Source->GetHeight();
  if (SourceWidth < 1 || SourceHeight < 1 || Width < 1 || Height < 1) return;
  // The number of source pixels per destination pixel; the corners are inclusive, so the width is
  // X2 - X1 + 1.
  const double Fx = static_cast<double>(X2 - X1 + 1) / Width;
  const double Fy = static_cast<double>(Y2 - Y1 + 1) / Height;
  // Neighbouring windows share their border row and column; truncation is toward zero.
  auto Column = [&](double V) { return std::clamp(X1 + static_cast<Integer>(V), 0, SourceWidth - 1); };
  auto Row = [&](double V) {
    // The offset is clamped before Y1 is added, so the first window starts at Y1 and not above it;
    // the outer limit keeps the sum within the last source row.
    return std::min(std::clamp(static_cast<Integer>(V), 0, SourceHeight - 1) + Y1, SourceHeight - 1);
  };
  std::vector<Integer> FromX(Width), ToX(Width);
  for (Integer J = 0; J < Width; ++J) {
    // Each window reaches half a step to both sides of its centre. Eight columns reduced to four
    // give 0 .. 1, 1 .. 3, 3 .. 5 and 5 .. 7.
    FromX[J] = Column(Fx * J - Fx / 2);
    ToX[J] = std::max(FromX[J], Column(Fx / 2 + Fx * J));
  }
  const Integer Left = FromX.front(), Right = ToX.back();
  // Holds the number of set bits per source column within the current window of rows. Counting
  // them once lets overlapping windows reuse the counts; indices are relative to Left.
  std::vector<Integer> SetInColumn(static_cast<size_t>(Right - Left + 1));
  for (Integer I = 0; I < Height; ++I) {
    const Integer FromY = Row(Fy * I - Fy / 2);
    // The maximum guarantees at least one row, and the same is done for columns above, so the
    // divisor below cannot be 0.
    const Integer ToY = std::max(FromY, Row(std::trunc(Fy) / 2 + Fy * I));
    std::fill(SetInColumn.begin(), SetInColumn.end(), 0);
    for (Integer Y = FromY; Y <= ToY; ++Y) {
      const Byte* Bits = static_cast<const Byte*>(Source->GetScanline(Y));
      for (Integer X = Left; X <= Right; ++X) SetInColumn[X - Left] += (Bits[X >> 3] >> (7 - (X & 7))) & 1;
    }
    auto* Out = static_cast<TIERGBTriple*>(Dest->GetScanline(I));
    const Integer Rows = ToY - FromY + 1;
    for (Integer J = 0; J < Width; ++J) {
      Int64 Set = 0;
      for (Integer X = FromX[J]; X <= ToX[J]; ++X) Set += SetInColumn[X - Left];
      // The share of set bits scaled to 255 and truncated: 3 of 4 gives 765 / 4 = 191.
      const auto V = static_cast<Byte>(255 * Set / (Int64{Rows} * (ToX[J] - FromX[J] + 1)));
      Out[J] = {V, V, V};
    }
  }
}

// Returns a new bitmap owned by the caller, or nullptr when a needed bitmap or alpha channel
// cannot be had.
std::unique_ptr<TIEBitmap> IEResampleRectForDrawing(TIEBitmap* Source, Integer SX, Integer SY, Integer SW,
                                                    Integer SH, Integer Width, Integer Height,
                                                    TResampleFilter Filter, bool WithAlpha) {
  const TIEPixelFormat Format = Source->GetPixelFormat();
  const bool Projecting = Filter == rfProjectBW || Filter == rfProjectWB;
  auto Result = std::make_unique<TIEBitmap>();
  // This way reads straight from Source without a copy, but returns before the alpha step, so it
  // is taken only when no alpha is asked for. The projecting filters are excluded because they
  // need a black and white result.
  if (Format == ie1g && SW >= Width && !WithAlpha && !Projecting) {
    // A 1-bit reduction shows the share of white as grey.
    if (!Result->Allocate(Width, Height, ie24RGB)) return nullptr;
    IEResample1BitToGray24(Source, SX, SY, SX + SW - 1, SY + SH - 1, Result.get());
    return Result;
  }
  TIEBitmap Rect;
  if (!Rect.Allocate(SW, SH, Format)) return nullptr;
  // The resamplers below work on whole bitmaps, so the rectangle is first copied into one of its
  // own.
  Source->CopyRectTo(&Rect, SX, SY, 0, 0, SW, SH);
  // Only a projected 1-bit picture stays 1-bit; everything else, grey included, comes out as
  // 24-bit colour.
  const TIEPixelFormat ResultFormat = Format == ie1g && Projecting ? ie1g : ie24RGB;
  if (!Result->Allocate(Width, Height, ResultFormat)) return nullptr;
  if (Format == ie1g)
    IEResample1Bit(&Rect, Result.get(), Filter);
  else
    IEResampleFiltered(&Rect, Result.get(), Filter);
  if (WithAlpha && Source->HasAlphaChannel()) {
    TIEBitmap* SourceAlpha = Source->GetAlphaChannel();
    TIEBitmap* RectAlpha = Rect.GetAlphaChannel();
    SourceAlpha->CopyRectTo(RectAlpha, SX, SY, 0, 0, SW, SH);
    TIEBitmap* ResultAlpha = Result->GetAlphaChannel();
    if (!RectAlpha || !ResultAlpha || ResultAlpha->IsEmpty()) return nullptr;
    // Alpha is resampled as a separate one-byte picture with the same rectangle, target size and
    // filter, so it stays aligned with the colours.
    IEResampleGray8(RectAlpha, ResultAlpha, Filter);
    ResultAlpha->SetFull(SourceAlpha->GetFull());
  }
  // These settings are handed on with the result; this function does not apply them to the pixels
  // itself.
  for (Integer C = 0; C < 3; ++C) Result->SetChannelOffset(C, Source->GetChannelOffset(C));
  Result->SetAdjustColors(Source->GetAdjustColors());
  Result->SetContrast(Source->GetContrast());
  return Result;
}
