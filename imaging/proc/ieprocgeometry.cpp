/*
 * Mirrors, turns and measures pictures by moving whole pixels, without blending. Exact turns go
 * through Remap, which walks the result and asks a small function for the source pixel of each
 * position; other angles use the same pixel copy with rounded rotated coordinates. Sources are
 * read through THeldRows, which keeps every row pointer valid while pixels are fetched in
 * arbitrary order. Results are built in a separate picture, while flips work in place. The crop
 * search reads only the alpha channel.
 */
#include "imaging/proc/ieprocgeometry.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/core/ieutilsbits.h"
#include "platform/system/Math.h"

namespace {

constexpr long double DegreesToRadians = 3.14159265358979323846L / 180.0L;

// Rows of a picture that stay valid together (GetRow), released on scope exit.
class THeldRows {
 public:
  // Takes every row at once, since a turn reads source rows in an order that changes from pixel to
  // pixel. The bitmap must outlive this object and keep its height.
  explicit THeldRows(TIEBitmap* Bitmap) : FBitmap(Bitmap), FRows(Bitmap->GetHeight()) {
    for (Integer Y = 0; Y < Bitmap->GetHeight(); ++Y) FRows[Y] = static_cast<const Byte*>(Bitmap->GetRow(Y));
  }
  // Gives back each row taken by the constructor, also on an early return.
  ~THeldRows() {
    for (Integer Y = 0; Y < static_cast<Integer>(FRows.size()); ++Y) FBitmap->FreeRow(Y);
  }
  // A copy would release the same rows a second time.
  THeldRows(const THeldRows&) = delete;
  THeldRows& operator=(const THeldRows&) = delete;
  const Byte* operator[](Integer Y) const { return FRows[Y]; }

 private:
  TIEBitmap* FBitmap;
  std::vector<const Byte*> FRows;
};

// Copies one pixel of Bytes bytes, or one bit when Bytes is 0 (the destination bit is set only).
inline void CopyPixel(const Byte* From, Integer FromX, Byte* To, Integer ToX, Integer Bytes) {
  if (Bytes == 0) {
    // Bit 0 is the top bit of a byte: ToX = 10 sets mask 0x20 in byte 1. A clear source bit writes
    // nothing, so the destination must start out cleared.
    if (IEGetBit(From, FromX)) To[ToX >> 3] |= static_cast<Byte>(0x80 >> (ToX & 7));
    return;
  }
  std::memcpy(To + static_cast<size_t>(ToX) * Bytes, From + static_cast<size_t>(FromX) * Bytes, Bytes);
}

Integer PixelBytes(TIEBitmap* Bitmap) {
  // Gives 3 for 24 bits, 1 for 8 bits and 0 for 1 bit, the value that switches CopyPixel to single
  // bits.
  return Bitmap->GetBitCount() / 8;
}

// Dest gets Source's format and palette at the given size, 1-bit pictures cleared.
bool AllocateLike(TIEBitmap* Source, TIEBitmap* Dest, Integer Width, Integer Height) {
  if (!Dest->Allocate(Width, Height, Source->GetPixelFormat())) return false;
  if (Source->GetPixelFormat() == ie8p) Source->CopyPaletteTo(Dest);
  // CopyPixel only sets bits, so leftover ones in a 1-bit result would never be cleared.
  if (Source->GetPixelFormat() == ie1g) Dest->Fill(0);
  return true;
}

// Result pixel (X, Y) of a WidthOut x HeightOut picture is source pixel Map(X, Y).
template <class FMap>
void Remap(TIEBitmap* Source, TIEBitmap* Dest, Integer WidthOut, Integer HeightOut, FMap Map) {
  if (!AllocateLike(Source, Dest, WidthOut, HeightOut)) return;
  // The rows are taken after Dest has been allocated, so Source and Dest must be different
  // pictures.
  const THeldRows Rows(Source);
  const Integer Bytes = PixelBytes(Source);
  for (Integer Y = 0; Y < HeightOut; ++Y) {
    auto* Out = static_cast<Byte*>(Dest->GetScanline(Y));
    for (Integer X = 0; X < WidthOut; ++X) {
      // Map has to answer coordinates inside Source; nothing here checks them.
      const auto [SX, SY] = Map(X, Y);
      CopyPixel(Rows[SY], SX, Out, X, Bytes);
    }
  }
}

void IERotateQuarterTurn(TIEBitmap* Source, TIEBitmap* Dest, bool CounterClockwise) {
  const Integer W = Source->GetWidth(), H = Source->GetHeight();
  // For a 3 x 2 source the result is 2 x 3. Counter-clockwise, result (0, 0) reads source (2, 0),
  // so the top right corner moves to the top left; clockwise it reads (0, 1), the bottom left
  // corner.
  if (CounterClockwise)  // result (y, W - 1 - x) = source (x, y)
    Remap(Source, Dest, H, W, [W](Integer X, Integer Y) { return std::pair(W - 1 - Y, X); });
  else  // result (H - 1 - y, x) = source (x, y)
    Remap(Source, Dest, H, W, [H](Integer X, Integer Y) { return std::pair(Y, H - 1 - X); });
}

void IERotateHalfTurn(TIEBitmap* Source, TIEBitmap* Dest) {
  const Integer W = Source->GetWidth(), H = Source->GetHeight();
  Remap(Source, Dest, W, H, [W, H](Integer X, Integer Y) { return std::pair(W - 1 - X, H - 1 - Y); });
}

void QuarterTurnOfDepth(TIEBitmap* Source, TIEBitmap* Dest, Integer Bits, bool CounterClockwise) {
  // On a depth mismatch Dest stays unallocated or keeps its old content; no error is reported.
  if (Source->GetBitCount() == Bits) IERotateQuarterTurn(Source, Dest, CounterClockwise);
}

void ReverseBytePixels(Byte* Row, Integer Width, Integer Bytes) {
  // Swaps pixels from both ends inward, keeping the byte order within a pixel; the middle pixel of
  // an odd width stays.
  for (Integer L = 0, R = Width - 1; L < R; ++L, --R)
    for (Integer I = 0; I < Bytes; ++I) std::swap(Row[L * Bytes + I], Row[R * Bytes + I]);
}

// Bytes in reverse order with their bits reversed, then shifted so the row starts at bit 0.
void ReverseBitRow(Byte* Row, Integer Width, std::vector<Byte>& Work) {
  const Integer RowBytes = (Width + 7) / 8;
  for (Integer I = 0; I < RowBytes; ++I) {
    Work[I] = Row[RowBytes - 1 - I];
    IEReverseBits8(Work[I]);
  }
  // Reversal moves the unused bits from the end of the row to its front. With Width = 10 the row
  // has 2 bytes and 6 unused bits, so the 10 pixels start at bit 6 of Work and are copied back to
  // bit 0.
  const Integer Shift = Width % 8 == 0 ? 0 : 8 - Width % 8;
  IECopyBits(Row, Work.data(), 0, Shift, Width, RowBytes);
}

void FlipPixels(TIEBitmap* Bitmap, Integer Direction) {
  const Integer W = Bitmap->GetWidth(), H = Bitmap->GetHeight(), RowLen = Bitmap->GetRowLen();
  if (W <= 0 || H <= 0) return;
  if (Direction == 1) {
    // One scanline is valid at a time for a file-backed picture: swap through copies.
    std::vector<Byte> Top(RowLen), Bottom(RowLen);
    // The rows meet in the middle, and the middle row of an odd height is not touched.
    for (Integer Y = 0, Y2 = H - 1; Y < Y2; ++Y, --Y2) {
      std::memcpy(Top.data(), Bitmap->GetScanline(Y), RowLen);
      std::memcpy(Bottom.data(), Bitmap->GetScanline(Y2), RowLen);
      std::memcpy(Bitmap->GetScanline(Y), Bottom.data(), RowLen);
      std::memcpy(Bitmap->GetScanline(Y2), Top.data(), RowLen);
    }
    return;
  }
  const Integer Bytes = PixelBytes(Bitmap);
  std::vector<Byte> Work(RowLen + 1);
  for (Integer Y = 0; Y < H; ++Y) {
    auto* Row = static_cast<Byte*>(Bitmap->GetScanline(Y));
    if (Bitmap->GetBitCount() == 1)
      ReverseBitRow(Row, W, Work);
    else
      ReverseBytePixels(Row, W, Bytes);
  }
}

}  // namespace

void IEFlipBitmap(TIEBitmap* Bitmap, Integer Direction) {
  if (Direction != 0 && Direction != 1) return;
  FlipPixels(Bitmap, Direction);
  // The alpha channel is a picture of its own and must be mirrored the same way to stay aligned
  // with the colours.
  if (Bitmap->HasAlphaChannel()) FlipPixels(Bitmap->GetAlphaChannel(), Direction);
}

void IERotate90CCW24(TIEBitmap* Source, TIEBitmap* Dest) {
  QuarterTurnOfDepth(Source, Dest, 24, true);
}
void IERotate90CW24(TIEBitmap* Source, TIEBitmap* Dest) {
  QuarterTurnOfDepth(Source, Dest, 24, false);
}
void IERotate90CCW8(TIEBitmap* Source, TIEBitmap* Dest) {
  QuarterTurnOfDepth(Source, Dest, 8, true);
}
void IERotate90CW8(TIEBitmap* Source, TIEBitmap* Dest) {
  QuarterTurnOfDepth(Source, Dest, 8, false);
}

TSize IERotatedSize(Integer Width, Integer Height, double Angle) {
  const long double Theta = Angle * DegreesToRadians;
  // Absolute values make the size independent of the direction of the turn. A 100 x 50 picture at
  // 30 degrees gives 25 + 86.6, rounded to 112, by 43.3 + 50, rounded to 93.
  const long double S = std::fabs(std::sin(Theta)), C = std::fabs(std::cos(Theta));
  return {static_cast<Integer>(Round(S * Height + C * Width)),
          static_cast<Integer>(Round(C * Height + S * Width))};
}

void IERotateBitmapTo(TIEBitmap* Source, TIEBitmap* Dest, TColor Background, TObject* Sender,
                      const TIEProgressEvent& OnProgress, double Angle) {
  if (IEIsMultipleOf90(Angle)) {
    // The remainder keeps the sign of the angle: 450 becomes 90 and -450 becomes -90, hence a
    // label for both signs. What is left for the default is a full turn or none, which is a plain
    // copy. This branch makes no progress calls.
    switch (static_cast<Integer>(Trunc(Angle)) % 360) {
      case 90:
      case -270:
        IERotateQuarterTurn(Source, Dest, true);
        break;
      case 270:
      case -90:
        IERotateQuarterTurn(Source, Dest, false);
        break;
      case 180:
      case -180:
        IERotateHalfTurn(Source, Dest);
        break;
      default:
        Dest->Assign(Source);
        break;
    }
    return;
  }
  // Each result pixel takes the source pixel its centre falls on, rounded, about both centres.
  const long double Theta = Angle * DegreesToRadians;
  const long double SinT = std::sin(Theta), CosT = std::cos(Theta);
  const Integer W = Source->GetWidth(), H = Source->GetHeight();
  const TSize Size = IERotatedSize(W, H, Angle);
  const Integer WidthOut = Size.cx, HeightOut = Size.cy;
  if (!AllocateLike(Source, Dest, WidthOut, HeightOut)) return;
  // The background goes in before the pixels, because positions without a source pixel are simply
  // skipped below. A 1-bit result was already cleared by AllocateLike.
  if (Source->GetPixelFormat() != ie1g) Dest->Fill(Background);
  const long double SourceCX = (W - 1) / 2.0L, SourceCY = (H - 1) / 2.0L;
  const long double DestCX = (WidthOut - 1) / 2.0L, DestCY = (HeightOut - 1) / 2.0L;
  // The part of the source position that depends on the column is computed once per column, and
  // the row part once per row. Each part is rounded before they are added, so the inner loop needs
  // only integer sums.
  std::vector<Integer> ColumnX(WidthOut), ColumnY(WidthOut);
  for (Integer X = 0; X < WidthOut; ++X) {
    ColumnX[X] = static_cast<Integer>(Round((X - DestCX) * CosT + SourceCX));
    ColumnY[X] = static_cast<Integer>(Round((X - DestCX) * SinT + SourceCY));
  }
  const Integer Bytes = PixelBytes(Source);
  const THeldRows Rows(Source);
  for (Integer Y = 0; Y < HeightOut; ++Y) {
    const Integer A = static_cast<Integer>(Round((Y - DestCY) * SinT));
    const Integer B = static_cast<Integer>(Round((Y - DestCY) * CosT));
    auto* Out = static_cast<Byte*>(Dest->GetScanline(Y));
    for (Integer X = 0; X < WidthOut; ++X) {
      const Integer SX = ColumnX[X] - A, SY = ColumnY[X] + B;
      // The corners of the enlarged result map outside the source; this test keeps them from
      // reading beyond its rows.
      if (SX >= 0 && SX < W && SY >= 0 && SY < H) CopyPixel(Rows[SY], SX, Out, X, Bytes);
    }
    // Y * 100 / HeightOut stays below 100: with 200 rows the last call reports 99.
    if (OnProgress) OnProgress(Sender, static_cast<Integer>(Trunc(Y * 100.0L / HeightOut)));
  }
}

void IERotateNearest(TIEBitmap* Bitmap, TColor Background, TObject* Sender,
                     const TIEProgressEvent& OnProgress, double Angle) {
  TIEBitmap Result;
  IERotateBitmapTo(Bitmap, &Result, Background, Sender, OnProgress, Angle);
  // When no result could be allocated, the picture keeps its old pixels.
  if (Result.IsEmpty()) return;
  Bitmap->AssignImage(&Result);
}

TRect IECropTransparentRect(TIEBitmap* Bitmap) {
  const Integer W = Bitmap->GetWidth(), H = Bitmap->GetHeight();
  if (!Bitmap->HasAlphaChannel()) return {0, 0, W - 1, H - 1};
  TIEBitmap* Alpha = Bitmap->GetAlphaChannel();
  // Starts inside out, so the first row with a visible pixel sets all four sides. A single visible
  // pixel at (5, 7) gives {5, 7, 5, 7}.
  TRect R{W, H, -1, -1};
  for (Integer Y = 0; Y < H; ++Y) {
    const auto* Row = static_cast<const Byte*>(Alpha->GetScanline(Y));
    Integer First = 0;
    while (First < W && Row[First] == 0) ++First;
    if (First == W) continue;
    // No lower bound is needed: the pixel at First is non-zero and ends this loop at the latest.
    Integer Last = W - 1;
    while (Row[Last] == 0) --Last;
    if (First < R.Left) R.Left = First;
    if (Last > R.Right) R.Right = Last;
    if (Y < R.Top) R.Top = Y;
    // Rows are visited from top to bottom, so the last one with a visible pixel leaves its number
    // here.
    R.Bottom = Y;
  }
  // Right is still -1 only if no row had a visible pixel.
  if (R.Right < 0) return {0, 0, -1, -1};
  return R;
}
