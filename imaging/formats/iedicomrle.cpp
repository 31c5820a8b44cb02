// DICOM RLE: a header of up to 15 segment offsets, each segment one byte plane of the frame
// packed as PackBits.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/formats/iedicom.h"
#include "imaging/formats/iedicomcontext.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/iereadlimits.h"
#include "platform/system/Streams.h"

namespace {

constexpr Integer RleHeaderSize = 64;
constexpr Integer RleMaxSegments = 15;
// Two bytes of a repeat packet give 128 bytes: no segment can give more a byte.
constexpr Int64 RleMostBytesPerByte = 64;
// Segments of the layouts read here: three samples of two bytes.
constexpr Integer RleMostPlanes = 6;

Cardinal LE32(const Byte* P) {
  return P[0] | (P[1] << 8) | (P[2] << 16) | (static_cast<Cardinal>(P[3]) << 24);
}

// The byte planes of a fragment of the 64-byte header at least, each unpacked to one byte a
// pixel (missing bytes stay 0).
class TRleFragment {
 public:
  TRleFragment(const std::vector<Byte>& Data, Int64 Pixels) : FData(Data), FPixels(Pixels) {
    FCount = static_cast<Integer>(std::min<Cardinal>(LE32(Data.data()), RleMaxSegments));
    for (Integer I = 0; I < FCount; ++I) FOffsets[I] = LE32(Data.data() + 4 + 4 * I);
  }
  Integer GetCount() const { return FCount; }
  // Whether segment Index (0-based) lies after the header and within the fragment.
  bool Within(Integer Index) const {
    const Int64 Start = FOffsets[Index];
    return Start >= RleHeaderSize && Start < End(Index) && End(Index) <= static_cast<Int64>(FData.size());
  }
  // Segment Index unpacked; it lies within the fragment. Watch as for DicomUnpackRLE.
  std::vector<Byte> Plane(Integer Index, const std::function<bool()>& Watch) const {
    std::vector<Byte> Out(static_cast<size_t>(FPixels), 0);
    const Int64 Start = FOffsets[Index];
    DicomUnpackRLE(FData.data() + Start, static_cast<Integer>(End(Index) - Start), Out.data(),
                   static_cast<Integer>(FPixels), Watch);
    return Out;
  }

 private:
  Int64 End(Integer Index) const {
    return Index + 1 < FCount ? FOffsets[Index + 1] : static_cast<Int64>(FData.size());
  }
  const std::vector<Byte>& FData;
  Int64 FPixels;
  Integer FCount = 0;
  std::array<Int64, RleMaxSegments> FOffsets{};
};

// The segments the header's layout needs: each present and within the fragment, else the
// refusal says which is not.
void CheckSegments(TDICOMContext& C, const TRleFragment& Fragment, Integer Count, Int64 Length) {
  if (Fragment.GetCount() < Count)
    DicomRefuse(
        C, {TRefusalKind::DicomRleSegments, {std::to_string(Fragment.GetCount()), std::to_string(Count)}});
  for (Integer I = 0; I < Count; ++I)
    if (!Fragment.Within(I))
      DicomRefuse(C, {TRefusalKind::DicomRleOutside, {std::to_string(I + 1), std::to_string(Length)}});
}

}  // namespace

Integer DicomUnpackRLE(const Byte* Data, Integer DataLength, Byte* Out, Integer Expected,
                       const std::function<bool()>& Watch) {
  Integer In = 0;
  Integer Written = 0;
  Integer Watched = 0;
  while (Written < Expected && In < DataLength) {
    if (Watch && Written - Watched >= DicomRleWatchedBytes) {
      Watched = Written;
      if (!Watch()) break;
    }
    const Integer N = static_cast<signed char>(Data[In++]);
    if (N >= 0) {
      const Integer Available = std::min(N + 1, DataLength - In);
      const Integer Count = std::min(Available, Expected - Written);
      std::copy(Data + In, Data + In + Count, Out + Written);
      Written += Count;
      In += Available;
    } else if (N != -128) {
      if (In >= DataLength) break;
      const Byte Value = Data[In++];
      const Integer Count = std::min(1 - N, Expected - Written);
      std::fill(Out + Written, Out + Written + Count, Value);
      Written += Count;
    }
  }
  return In;
}

void DicomReadRLE(TDICOMContext& C, Int64 Length) {
  if (Length == 0) Length = C.StreamSize - C.Stream->GetPosition();
  const Int64 Pixels = static_cast<Int64>(C.Columns) * C.Rows;
  if (Pixels <= 0) DicomRefuseSize(C);
  if (Length < RleHeaderSize)
    DicomRefuse(C, {TRefusalKind::DicomRleShort, {std::to_string(Length), std::to_string(RleHeaderSize)}});
  if (IEClaimExceedsData(Pixels, 1, Length, RleMostBytesPerByte))
    DicomRefuse(C, {TRefusalKind::DicomRleTooSmall,
                    {std::to_string(Length), std::to_string(C.Columns), std::to_string(C.Rows),
                     std::to_string(C.SamplesPerPixel)}});
  const bool Palette = DicomIsPaletteColor(C);
  // Each sample is one segment a byte, the high byte first: an 8-bit sample held in 16 bits is
  // its second segment.
  const Integer Step = C.BytesPerSample;
  const bool Narrow = C.BitsStored <= 8 && (Step == 1 || Step == 2);
  const bool Wide = C.BitsStored >= 9 && C.BitsStored <= 16 && Step == 2;
  enum { Grey8, Palette8, Grey16, Rgb, Rgb16 } Layout;
  TIEPixelFormat Format = ie8g;
  if (C.SamplesPerPixel == 1 && Narrow && Palette && !C.LutRed.empty() && !C.LutGreen.empty() &&
      !C.LutBlue.empty())
    Layout = Palette8, Format = ie24RGB;
  else if (C.SamplesPerPixel == 1 && Narrow && !Palette)
    Layout = Grey8;
  else if (C.SamplesPerPixel == 1 && Wide && !Palette)
    Layout = Grey16, Format = ie16g;
  else if (C.SamplesPerPixel == 3 && Narrow)
    Layout = Rgb, Format = ie24RGB;
  else if (C.SamplesPerPixel == 3 && Wide)
    Layout = Rgb16, Format = ieRGB48;
  else
    DicomRefuseLayout(C);
  // The planes are as large as the picture: the limits come before either.
  if (!IEPictureWithinLimits(C.Columns, C.Rows, IEBitsPerPixel[Format])) DicomRefuseLimits(C);
  const std::vector<Byte> Data = DicomReadBlock(C, Length, "RLE");
  if (IEIsAborting(C.Progress)) return;
  const TRleFragment Fragment(Data, Pixels);
  const Integer Segments = C.SamplesPerPixel * Step;
  CheckSegments(C, Fragment, Segments, Length);
  // 8-bit layouts need no high bytes.
  std::vector<Byte> Planes[RleMostPlanes];
  // Each plane is unpacked whole before the rows: the listener hears of each piece of it, at the
  // rows' start (a plane of a large picture is a long stretch of its own).
  const auto Watch = [&C] {
    if (C.Progress.OnProgress) C.Progress.OnProgress(C.Progress.Sender, 0);
    return !IEIsAborting(C.Progress);
  };
  for (Integer I = 0; I < Segments; ++I) {
    if (Wide || I % Step == Step - 1) Planes[I] = Fragment.Plane(I, Watch);
    if (!Watch()) return;
  }
  DicomAllocate(C, Format);
  const TDicomColour16 Stretch(Layout == Rgb16 ? C.BitsStored : 16);
  for (Integer Y = 0; Y < C.Rows; ++Y) {
    const size_t First = static_cast<size_t>(Y) * C.Columns;
    void* Row = C.Bitmap->GetScanline(Y);
    const auto High = [&](Integer Sample) { return Planes[Sample * Step].data() + First; };
    const auto Low = [&](Integer Sample) { return Planes[Sample * Step + Step - 1].data() + First; };
    const Byte* P0 = Low(0);
    switch (Layout) {
      case Grey8:
        std::copy(P0, P0 + C.Columns, static_cast<Byte*>(Row));
        break;
      case Palette8:
        for (Integer X = 0; X < C.Columns; ++X) {
          Byte* Out = static_cast<Byte*>(Row) + 3 * X;
          Out[0] = static_cast<Byte>(C.LutBlue[P0[X]] / 257);
          Out[1] = static_cast<Byte>(C.LutGreen[P0[X]] / 257);
          Out[2] = static_cast<Byte>(C.LutRed[P0[X]] / 257);
        }
        break;
      case Grey16:
        for (Integer X = 0; X < C.Columns; ++X)
          static_cast<Word*>(Row)[X] = static_cast<Word>(High(0)[X] << 8 | P0[X]);
        break;
      case Rgb: {
        const Byte* Green = Low(1);
        const Byte* Blue = Low(2);
        for (Integer X = 0; X < C.Columns; ++X) {
          Byte* Out = static_cast<Byte*>(Row) + 3 * X;
          Out[0] = Blue[X];
          Out[1] = Green[X];
          Out[2] = P0[X];
        }
        break;
      }
      case Rgb16:
        // Red, green and blue each as a high then a low byte plane.
        for (Integer S = 0; S < 3; ++S) {
          const Byte* Hi = High(S);
          const Byte* Lo = Low(S);
          Word* Out = static_cast<Word*>(Row) + S;
          for (Integer X = 0; X < C.Columns; ++X) Out[3 * X] = Stretch(Hi[X] << 8 | Lo[X]);
        }
        break;
    }
    if (!DicomRowProgress(C, Y)) return;
  }
  if (Layout == Grey8) DicomFinishGrey8(C);
  if (Layout == Grey16) DicomFinishGrey16(C);
}
