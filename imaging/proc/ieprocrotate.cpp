/*
 * Rotates pictures in place by arbitrary angles, in three ways: three successive shears,
 * nearest-pixel lookup, and bilinear or bicubic sampling. The public functions check the pixel
 * format, turn the background into bytes in pixel order and pass on to one of these. Shearing and
 * sampling copy the picture into a TPlane, work on planes and write the last one back, so the
 * picture is replaced only at the end, apart from the quarter turns that PreTurn makes beforehand.
 * The nearest lookup reads from a flat copy of the rows. Pixels that no source pixel covers get
 * the background.
 */
#include "imaging/proc/ieprocrotate.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/proc/ieprocgeometry.h"
#include "platform/system/Math.h"

namespace {

constexpr long double Pi = 3.14159265358979323846L;
// Shear weights are in 1/4096.
constexpr Integer WeightOne = 4096;

// Pixels of N bytes in rows without padding, copied out of or into a picture.
struct TPlane {
  Integer Width = 0, Height = 0, N = 1;
  std::vector<Byte> Data;
  // Fill must point to AN bytes; each pixel starts as a copy of them.
  TPlane(Integer AWidth, Integer AHeight, Integer AN, const Byte* Fill)
      : Width(AWidth), Height(AHeight), N(AN), Data(static_cast<size_t>(AWidth) * AHeight * AN) {
    for (size_t I = 0; I < Data.size(); I += N) std::memcpy(&Data[I], Fill, N);
  }
  // Y is widened to size_t before multiplying, so the offset of a large plane does not overflow
  // Integer.
  Byte* At(Integer X, Integer Y) { return &Data[(static_cast<size_t>(Y) * Width + X) * N]; }
  const Byte* At(Integer X, Integer Y) const { return &Data[(static_cast<size_t>(Y) * Width + X) * N]; }
};

TPlane ReadPlane(TIEBitmap* Bitmap, Integer N) {
  // Three zero bytes are enough for the pixel sizes used here, 1 and 3.
  const Byte Zero[3] = {};
  TPlane P(Bitmap->GetWidth(), Bitmap->GetHeight(), N, Zero);
  const size_t RowBytes = static_cast<size_t>(P.Width) * N;
  // Rows are copied one at a time, so only one scanline has to be valid at any moment.
  for (Integer Y = 0; Y < P.Height; ++Y) std::memcpy(P.At(0, Y), Bitmap->GetScanline(Y), RowBytes);
  return P;
}

// The picture takes Plane's size and pixels, keeping its format, palette and alpha object.
void WritePlane(TIEBitmap* Bitmap, const TPlane& P) {
  TIEBitmap Result;
  // If the result cannot be allocated, the picture is left as it was.
  if (!Result.Allocate(P.Width, P.Height, Bitmap->GetPixelFormat())) return;
  Bitmap->CopyPaletteTo(&Result);
  const size_t RowBytes = static_cast<size_t>(P.Width) * P.N;
  for (Integer Y = 0; Y < P.Height; ++Y) std::memcpy(Result.GetScanline(Y), P.At(0, Y), RowBytes);
  Bitmap->AssignImage(&Result);
}

// Rounds halves up in integers: dividing with the half added and then rounding halves to even
// would raise every odd value of an even area by one.
inline Byte Blend(Integer W1, Byte A, Integer W2, Byte B) {
  // The two weights add up to WeightOne. With weights of 2048 each, 100 and 101 give 413696 / 4096
  // = 101, the half rounded up.
  return IEClampByte((W1 * A + W2 * B + WeightOne / 2) / WeightOne);
}

// One line of a shear: Count pixels Get(k) go to Put(k + Shift) inside 0 .. Limit - 1, each
// blended with the previous one written (the background first); a trailing pixel blends the
// last with the background at Count + Shift.
template <class FGet, class FPut>
void ShearLine(Integer Count, Integer Shift, Integer Limit, Integer F, bool AntiAlias, Integer N,
               const Byte* Background, FGet Get, FPut Put) {
  const Integer G = WeightOne - F;
  // Holds the source pixel written last, not the blended output, so blending does not accumulate
  // along the line.
  const Byte* Previous = Background;
  for (Integer K = 0; K < Count; ++K) {
    const Integer To = K + Shift;
    // Skipped pixels do not become Previous. With Count = 4 and Shift = -1, pixel 0 is dropped,
    // pixels 1 to 3 land on 0 to 2, and pixel 1 blends with the background.
    if (To < 0 || To >= Limit) continue;
    const Byte* P = Get(K);
    Byte* Out = Put(To);
    for (Integer C = 0; C < N; ++C) Out[C] = AntiAlias ? Blend(F, Previous[C], G, P[C]) : P[C];
    Previous = P;
  }
  // The last pixel gave up the share F of its colour to the position after it. This writes that
  // position, provided it lies inside the line.
  if (AntiAlias && F > 0 && Count + Shift < Limit && Count + Shift >= 0) {
    Byte* Out = Put(Count + Shift);
    for (Integer C = 0; C < N; ++C) Out[C] = Blend(F, Previous[C], G, Background[C]);
  }
}

void Report(TObject* Sender, const TIEProgressEvent& OnProgress, Extended Percent) {
  if (OnProgress) OnProgress(Sender, static_cast<Integer>(Trunc(Percent)));
}

// Turns by quarter turns until at most 45 degrees are left; answers the rest.
Extended PreTurn(TIEBitmap* Bitmap, double Angle, Integer Bits) {
  // The angle is cut to thousandths of a degree and reduced to less than one full turn, keeping
  // its sign. An angle of 100 then needs one counter-clockwise turn and leaves 10; -50 needs one
  // clockwise turn and leaves 40.
  Extended Rest = static_cast<Extended>(static_cast<Int64>(Trunc(Angle * 1000.0L)) % 360000) / 1000.0L;
  TIEBitmap Work;
  auto TurnBy = [&](bool CounterClockwise) {
    // Bits must match the depth of the picture, because the quarter turns leave Work alone for any
    // other depth.
    if (Bits == 24)
      CounterClockwise ? IERotate90CCW24(Bitmap, &Work) : IERotate90CW24(Bitmap, &Work);
    else
      CounterClockwise ? IERotate90CCW8(Bitmap, &Work) : IERotate90CW8(Bitmap, &Work);
    Bitmap->AssignImage(&Work);
  };
  while (Rest > 45) {
    TurnBy(true);
    Rest -= 90;
  }
  while (Rest < -45) {
    TurnBy(false);
    Rest += 90;
  }
  return Rest;
}

// The three-shear rotation shared by the 24-bit and 8-bit pictures (N bytes a pixel).
void ShearRotate(TIEBitmap* Bitmap, Integer N, bool AntiAlias, const Byte* Background, TObject* Sender,
                 const TIEProgressEvent& OnProgress, double Angle) {
  if (Angle == 0 || Bitmap->GetWidth() <= 0 || Bitmap->GetHeight() <= 0) return;
  const Extended Rest = PreTurn(Bitmap, Angle, N * 8);
  // For multiples of 90 degrees the quarter turns have done everything, and no progress is
  // reported.
  if (Rest == 0) return;
  const Extended Theta = Rest * Pi / 180;
  const bool Positive = Theta > 0;
  // A rotation equals a horizontal shear by tan(Theta / 2), a vertical one by sin(Theta) and the
  // horizontal one again. Both factors are taken as absolute values; the direction enters through
  // Positive in each pass.
  const Extended T = std::fabs(std::sin(Theta / 2) / std::cos(Theta / 2)), S = std::fabs(std::sin(Theta));
  // Read only after PreTurn, which may have exchanged width and height.
  const TPlane Source = ReadPlane(Bitmap, N);
  const Integer W = Source.Width, H = Source.Height;
  const auto R = [](Extended X) { return static_cast<Integer>(Round(X)); };
  // M is the width after the first shear. U rows are cut at the top and bottom of the second
  // result, whose full height would be V, leaving TH. Q columns are cut on each side of the third,
  // leaving A. For 100 x 50 at 30 degrees T is 0.268 and S is 0.5, so M = 114, U = 7, V = 108, TH
  // = 94, Q = 14 and A = 112.
  const Integer M = R(H * T + W + 1);
  const Integer U = R(S * (M - W));
  const Integer V = R(H + S * M + 1);
  const Integer TH = R(V - 2 * U);
  const Integer Q = R(T * (V - H - U));
  const Integer A = R(M + T * TH + 1 - 2 * Q);
  if (M <= 0 || TH <= 0 || A <= 0) return;
  // The percentage for one line, with the lines of all three passes counted together: 50 + 114 +
  // 94 = 258 in the example above.
  const Extended Step = 100.0L / (H + M + TH);

  TPlane Pass1(M, H, N, Background);
  for (Integer Y = 0; Y < H; ++Y) {
    // First shear: rows move right by T per row, counted from the top for a positive angle and
    // from the bottom for a negative one, so no shift is negative. In the example row 49 has B =
    // 13.13, giving C = 13 whole pixels and F = 530 parts of 4096.
    const Extended B = Positive ? T * Y : T * (H - Y);
    const Integer C = R(B);
    const Integer F = static_cast<Integer>(Trunc((B - C) * WeightOne));
    ShearLine(
        W, C, M, F, AntiAlias, N, Background, [&](Integer K) { return Source.At(K, Y); },
        [&](Integer X) { return Pass1.At(X, Y); });
    Report(Sender, OnProgress, Step * Y);
  }
  TPlane Pass2(M, TH, N, Background);
  for (Integer X = 0; X < M; ++X) {
    // Second shear: columns move down, the left ones furthest for a positive angle. Subtracting U
    // in the call drops the empty rows at the top.
    const Extended B = Positive ? S * (M - X) : S * X;
    const Integer C = R(B);
    const Integer F = R((B - C) * WeightOne);
    ShearLine(
        H, C - U, TH, F, AntiAlias, N, Background, [&](Integer K) { return Pass1.At(X, K); },
        [&](Integer Y) { return Pass2.At(X, Y); });
    Report(Sender, OnProgress, Step * (H + X));
  }
  TPlane Pass3(A, TH, N, Background);
  for (Integer Y = 0; Y < TH; ++Y) {
    // Third shear: rows move right as in the first pass, and subtracting Q drops the empty columns
    // on the left.
    const Extended B = Positive ? T * Y : T * (TH - Y);
    const Integer G = R(B);
    const Integer F = R((B - G) * WeightOne);
    ShearLine(
        M, G - Q, A, F, AntiAlias, N, Background, [&](Integer K) { return Pass2.At(K, Y); },
        [&](Integer X) { return Pass3.At(X, Y); });
    Report(Sender, OnProgress, Step * (H + M + Y));
  }
  WritePlane(Bitmap, Pass3);
}

// The nearest-pixel rotation of 1-bit (Bytes 0) and 8-bit pictures.
void NearestRotate(TIEBitmap* Bitmap, Integer Bytes, Byte Outside, TObject* Sender,
                   const TIEProgressEvent& OnProgress, double Angle) {
  // These exact turns cover every result pixel, so the colour passed on is not used, and the
  // progress handler is not called.
  if (Angle == 90 || Angle == -90 || Angle == 270 || Angle == 180 || Angle == -180) {
    TIEBitmap Result;
    IERotateBitmapTo(Bitmap, &Result, clBlack, nullptr, {}, Angle);
    Bitmap->AssignImage(&Result);
    return;
  }
  // The divisor is the number of degrees in a radian. The angle is negated to suit the signs in
  // the formulas below; a positive angle still turns counter-clockwise.
  const long double Theta = -Angle / 57.295779513082320877L;
  // Sine and cosine are cut to four decimals, and the size is cut to whole pixels: 100 x 50 at 30
  // degrees gives 111 x 93, slightly less than IERotatedSize.
  const long double CosT = Trunc(std::cos(Theta) * 10000) / 10000.0L;
  const long double SinT = Trunc(std::sin(Theta) * 10000) / 10000.0L;
  const Integer W = Bitmap->GetWidth(), H = Bitmap->GetHeight();
  const Integer W2 = static_cast<Integer>(Trunc(std::fabs(W * CosT) + std::fabs(H * SinT)));
  const Integer H2 = static_cast<Integer>(Trunc(std::fabs(W * SinT) + std::fabs(H * CosT)));
  TIEBitmap Result;
  if (!Result.Allocate(W2, H2, Bitmap->GetPixelFormat())) return;
  Bitmap->CopyPaletteTo(&Result);
  // The 1-bit branch below only sets bits, so the result must start out clear.
  Result.Fill(0);
  std::vector<Integer> PX(W2), PY(W2);
  // The column's share of the source position, measured from the centre of the result and computed
  // once for all rows.
  for (Integer J = 0; J < W2; ++J) {
    const long double O = J - (W2 / 2.0L - 0.5L);
    PX[J] = static_cast<Integer>(Trunc(CosT * O));
    PY[J] = static_cast<Integer>(Trunc(-SinT * O));
  }
  const Integer RowLen = Bitmap->GetRowLen();
  // A flat copy of all rows allows reading them in any order, although scanlines of the picture
  // may not stay valid together.
  std::vector<Byte> Source(static_cast<size_t>(RowLen) * H);
  for (Integer Y = 0; Y < H; ++Y)
    std::memcpy(&Source[static_cast<size_t>(Y) * RowLen], Bitmap->GetScanline(Y), RowLen);
  for (Integer I = 0; I < H2; ++I) {
    const long double U = I - (H2 / 2.0L - 0.5L);
    // The row's share, including the source centre. It is cut to an integer separately from the
    // column's share, and the inner loop adds the two.
    const Integer SX0 = static_cast<Integer>(Trunc((W / 2.0L - 0.5L) + SinT * U));
    const Integer SY0 = static_cast<Integer>(Trunc((H / 2.0L - 0.5L) + CosT * U));
    auto* Out = static_cast<Byte*>(Result.GetScanline(I));
    for (Integer J = 0; J < W2; ++J) {
      const Integer SX = SX0 + PX[J], SY = SY0 + PY[J];
      const bool Inside = SX >= 0 && SX < W && SY >= 0 && SY < H;
      const Byte* Row = Inside ? &Source[static_cast<size_t>(SY) * RowLen] : nullptr;
      if (Bytes == 0) {
        // Outside the source there is no row to read, so the bit comes from Outside alone; a zero
        // leaves the cleared bit.
        if (Inside ? IEGetBit(Row, SX) : Outside != 0) Out[J >> 3] |= static_cast<Byte>(0x80 >> (J & 7));
      } else {
        Out[J] = Inside ? Row[SX] : Outside;
      }
    }
    Report(Sender, OnProgress, I * 100.0L / H2);
  }
  Bitmap->AssignImage(&Result);
}

// Pixel (X, Y) of Plane, or the background outside it. IERotateSample24 and IERotateSample8 in
// one, as the samplers below serve both depths by their channel count.
inline const Byte* IERotateSample(const TPlane& P, Integer X, Integer Y, const Byte* Background) {
  // The returned background must hold as many bytes as a pixel of the plane, since callers index
  // it by channel.
  return X >= 0 && Y >= 0 && X < P.Width && Y < P.Height ? P.At(X, Y) : Background;
}

// IEBilinearSample24 and IEBilinearSample8.
void IEBilinearSample(const TPlane& P, Extended SX, Extended SY, const Byte* Background, Byte* Out) {
  // Between -1 and 0 Trunc gives 0 while floor gives -1, but the frame added by InterpolatedRotate
  // makes all pixels read there background, so the result is the same.
  const Integer I = static_cast<Integer>(Trunc(SX)), J = static_cast<Integer>(Trunc(SY));
  const Extended FX = SX - std::floor(SX), FY = SY - std::floor(SY);
  const Byte *P00 = IERotateSample(P, I, J, Background), *P10 = IERotateSample(P, I + 1, J, Background);
  const Byte *P01 = IERotateSample(P, I, J + 1, Background),
             *P11 = IERotateSample(P, I + 1, J + 1, Background);
  for (Integer C = 0; C < P.N; ++C) {
    // Blends along X in both rows, then along Y. Top values 100 and 200 with FX = 0.25 give 125;
    // with a bottom row of 50 and FY = 0.5 the result is 87.5, stored as 87. The result stays
    // between the four inputs, so no clamping is needed.
    const Extended Top = (P10[C] - P00[C]) * FX + P00[C];
    const Extended Bottom = (P11[C] - P01[C]) * FX + P01[C];
    Out[C] = static_cast<Byte>(Trunc(Top + (Bottom - Top) * FY));
  }
}

// Cubic convolution with a = -1 for the offsets -1, 0, 1, 2 at fraction T.
void CubicWeights(Extended T, Extended (&W)[4]) {
  // The weights add up to 1 for every T, so an even area keeps its value. T = 0 gives 0, 1, 0, 0,
  // and T = 0.5 gives -0.125, 0.625, 0.625, -0.125.
  W[0] = -T * (1 - T) * (1 - T);
  W[1] = 1 - 2 * T * T + T * T * T;
  W[2] = T * (1 + T - T * T);
  W[3] = T * T * (T - 1);
}

// IEBicubicSample24 and IEBicubicSample8.
void IEBicubicSample(const TPlane& P, Extended SX, Extended SY, const Byte* Background, Byte* Out) {
  const Integer I = static_cast<Integer>(Trunc(SX)), J = static_cast<Integer>(Trunc(SY));
  Extended WX[4], WY[4];
  CubicWeights(SX - I, WX);
  CubicWeights(SY - J, WY);
  for (Integer C = 0; C < P.N; ++C) {
    Extended Sum = 0;
    for (Integer DY = 0; DY < 4; ++DY)
      for (Integer DX = 0; DX < 4; ++DX)
        Sum += WY[DY] * WX[DX] * IERotateSample(P, I + DX - 1, J + DY - 1, Background)[C];
    // The negative weights can push the sum outside 0 to 255. The sign is dropped and large values
    // are capped: -12.7 becomes 12 and 300 becomes 255.
    const Int64 V = std::llabs(static_cast<Int64>(Trunc(Sum)));
    Out[C] = static_cast<Byte>(V > 255 ? 255 : V);
  }
}

// Frame of background pixels that lets the samplers blend the edges in.
constexpr Integer SampleFrame = 3;

void InterpolatedRotate(TIEBitmap* Bitmap, Integer N, const Byte* Background, TIERotateAntialias Mode,
                        TObject* Sender, const TIEProgressEvent& OnProgress, double Angle) {
  const TPlane Source = ReadPlane(Bitmap, N);
  // Three pixels on each side keep the 4 x 4 neighbourhood of a bicubic sample entirely on
  // background when its coordinate lies just below 0.
  TPlane Framed(Source.Width + 2 * SampleFrame, Source.Height + 2 * SampleFrame, N, Background);
  for (Integer Y = 0; Y < Source.Height; ++Y)
    std::memcpy(Framed.At(SampleFrame, Y + SampleFrame), Source.At(0, Y),
                static_cast<size_t>(Source.Width) * N);
  const Extended Theta = Angle * Pi / 180, SinT = std::sin(Theta), CosT = std::cos(Theta);
  const Integer W0 = Framed.Width, H0 = Framed.Height;
  // The size is that of the rotated framed picture, and the frame's width is taken off again for
  // the result. For 100 x 50 at 30 degrees the framed 106 x 56 gives 118 x 100, leaving 112 x 94.
  const Integer W2 = static_cast<Integer>(Round(std::fabs(SinT) * (H0 - 1) + std::fabs(CosT) * (W0 - 1)));
  const Integer H2 = static_cast<Integer>(Round(std::fabs(CosT) * (H0 - 1) + std::fabs(SinT) * (W0 - 1)));
  // Without this test the result plane could get a zero or negative size; the picture is left as
  // it was.
  if (W2 <= 2 * SampleFrame || H2 <= 2 * SampleFrame) return;
  const Extended CSX = (W0 - 1) / 2.0L, CSY = (H0 - 1) / 2.0L, CDX = (W2 - 1) / 2.0L, CDY = (H2 - 1) / 2.0L;
  TPlane Result(W2 - 2 * SampleFrame, H2 - 2 * SampleFrame, N, Background);
  // Y and X count in framed coordinates. Rows in the margin produce no pixels but still report
  // progress.
  for (Integer Y = 0; Y < H2; ++Y) {
    if (Y >= SampleFrame && Y < H2 - SampleFrame)
      for (Integer X = SampleFrame; X < W2 - SampleFrame; ++X) {
        // Rotates the offset from the result's centre back into the framed source. Both centres
        // may lie on half pixels, and the fraction is kept for the samplers.
        const Extended SX = (X - CDX) * CosT - (Y - CDY) * SinT + CSX;
        const Extended SY = (X - CDX) * SinT + (Y - CDY) * CosT + CSY;
        Byte* Out = Result.At(X - SampleFrame, Y - SampleFrame);
        // Modes other than raBicubic are sampled bilinearly.
        if (Mode == raBicubic)
          IEBicubicSample(Framed, SX, SY, Background, Out);
        else
          IEBilinearSample(Framed, SX, SY, Background, Out);
      }
    Report(Sender, OnProgress, Y * 100.0L / H2);
  }
  WritePlane(Bitmap, Result);
}

}  // namespace

void IERotateBitmap(TIEBitmap* Bitmap, bool AntiAlias, TObject* Sender, const TIEProgressEvent& OnProgress,
                    const TIERGBTriple& Background, double Angle) {
  // Formats other than these two are left unchanged, without a progress call.
  if (Bitmap->GetPixelFormat() == ie24RGB) {
    // Pixels are stored blue first, so the fill bytes must be in that order too.
    const Byte Fill[3] = {Background.rgbtBlue, Background.rgbtGreen, Background.rgbtRed};
    ShearRotate(Bitmap, 3, AntiAlias, Fill, Sender, OnProgress, Angle);
  } else if (Bitmap->GetPixelFormat() == ie1g) {
    // A 1-bit picture has no colours to mix: the fill is white only if all three channels are
    // non-zero, so (1, 1, 1) counts as white and (255, 255, 0) as black. AntiAlias has no effect
    // here.
    const bool White = Background.rgbtRed != 0 && Background.rgbtGreen != 0 && Background.rgbtBlue != 0;
    IERotateBitmap1(Bitmap, White, Sender, OnProgress, Angle);
  }
}

void IERotateBitmap8(TIEBitmap* Bitmap, bool AntiAlias, Byte Background, TObject* Sender,
                     const TIEProgressEvent& OnProgress, double Angle) {
  if (Bitmap->GetPixelFormat() != ie8g && Bitmap->GetPixelFormat() != ie8p) return;
  // One byte per pixel, so the address of the parameter serves as the fill; it stays valid for the
  // whole call.
  ShearRotate(Bitmap, 1, AntiAlias, &Background, Sender, OnProgress, Angle);
}

void IERotateBitmap1(TIEBitmap* Bitmap, bool FillWhite, TObject* Sender, const TIEProgressEvent& OnProgress,
                     double Angle) {
  if (Bitmap->GetPixelFormat() != ie1g) return;
  // A pixel size of 0 selects the bit-by-bit branch, where Outside is the fill bit.
  NearestRotate(Bitmap, 0, FillWhite ? 1 : 0, Sender, OnProgress, Angle);
}

void IERotateBitmapNearest8(TIEBitmap* Bitmap, Byte Background, double Angle) {
  // Checks only the depth, so every 8-bit format passes.
  if (Bitmap->GetBitCount() != 8) return;
  NearestRotate(Bitmap, 1, Background, nullptr, {}, Angle);
}

void IERotateInterpolated24(TIEBitmap* Bitmap, TColor Background, TIERotateAntialias Mode, TObject* Sender,
                            const TIEProgressEvent& OnProgress, double Angle) {
  if (Bitmap->GetPixelFormat() != ie24RGB) return;
  const TIERGBTriple C = IEColorToRGB(Background);
  const Byte Fill[3] = {C.rgbtBlue, C.rgbtGreen, C.rgbtRed};
  InterpolatedRotate(Bitmap, 3, Fill, Mode, Sender, OnProgress, Angle);
}

void IERotateInterpolated8(TIEBitmap* Bitmap, Byte Background, TIERotateAntialias Mode, double Angle) {
  if (Bitmap->GetBitCount() != 8) return;
  InterpolatedRotate(Bitmap, 1, &Background, Mode, nullptr, {}, Angle);
}
