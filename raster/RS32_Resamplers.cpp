// Samplers, resamplers and their registries.
#include "raster/RS32_Resamplers.h"

#include <cmath>

#include "platform/system/Format.h"
#include "platform/system/Math.h"
#include "raster/RS32_Blend.h"
#include "raster/RS32_LowLevel.h"
#include "raster/RS32_Math.h"

// Answers which colour lies at a point of a bitmap, with nearest, bilinear or kernel-weighted
// reads, and hands rectangle transfers to the scaling routines. A series starts with
// BeginSampling, which copies the clip rectangle and whatever else the reads need; the Sample
// methods then work from that copy, so a later change needs a new BeginSampling to take full
// effect. Integer, 16.16 and float entry points convert into one another until they reach the form
// a class implements. Transformers sit in front of another sampler: they map a destination point
// back and ask the nested sampler there. The class lists let resamplers and kernels be found by
// name and are filled at start-up.
TClassList* ResamplerRegistry = nullptr;
// Holds TKernelClassRef entries and nothing else: SetKernelClassName casts what it finds here
// without a check, and AddKernelClass keeps that true through its parameter type.
TClassList* KernelRegistry = nullptr;

namespace {
constexpr Byte DefaultNone = 0;
constexpr Byte DefaultFixed = 1;
constexpr Byte DefaultFloat = 2;

// Marks a default sampling form as running on the object and refuses to enter the other one
// from it: the two defaults call each other, which without an override never ends.
class TDefaultSampling {
 public:
  // With neither form overridden, SampleFloat sets the state and calls SampleFixed, whose guard
  // finds it set and throws. That inner guard was never fully constructed, so its destructor does
  // not run; the outer guard restores the state while the exception unwinds, and the object can be
  // sampled again. The state belongs to one object, so a chain of nested samplers does not trip
  // it.
  TDefaultSampling(TCustomSampler* Sampler, Byte& State, Byte Form) : FState(State), FSaved(State) {
    if (State != DefaultNone)
      throw ESamplerNotImplemented(
          Format("%s implements neither SampleFixed nor SampleFloat", {Sampler->ClassName()}));
    State = Form;
  }
  ~TDefaultSampling() { FState = FSaved; }

 private:
  Byte& FState;
  Byte FSaved;
};

// The function-local static gives each class R one reference at a fixed address, built on first
// use. Registries keep that address, so it has to outlive them. Name counts on the first call for
// a given R; later calls return the existing object.
template <class R>
const TResamplerClassRef& ResamplerRef(const char* Name) {
  static const TResamplerClassRef Ref = {
      {Name}, [](TBitmap32* Bitmap) -> TBitmap32Resampler* { return NewResampler<R>(Bitmap); }};
  return Ref;
}

// Same scheme as ResamplerRef, one static per transformer class. The created transformer is a
// plain new object that the caller owns, while the sampler and transformation passed in stay with
// their owners.
template <class T>
const TTransformerClassRef& TransformerRef(const char* Name) {
  static const TTransformerClassRef Ref = {
      {Name}, [](TCustomSampler* S, TTransformation* T2) -> TTransformer* { return new T(S, T2); }};
  return Ref;
}

// Keeps the three colour channels, so that mixing with an edge pixel fades its opacity without
// pulling the colour towards black.
TColor32 WithAlphaCleared(TColor32 C) {
  return C & 0x00FFFFFF;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomSampler

TColor32 TCustomSampler::SampleInt(Integer X, Integer Y) {
  // Both coordinates must fit, since one call takes a single format for the pair. A value such as
  // 40000 would overflow 32 bits when shifted by 16, so it goes through SampleFloat instead.
  if (FitsFixed(X) && FitsFixed(Y)) return SampleFixed(X << 16, Y << 16);
  return SampleFloat(static_cast<Single>(X), static_cast<Single>(Y));
}

TColor32 TCustomSampler::SampleFixed(TFixed16 X, TFixed16 Y) {
  TDefaultSampling Guard(this, FDefaultSampling, DefaultFixed);
  // Divides in extended precision and rounds once to Single: 0x18000 becomes 1.5. A Single has 24
  // significant bits, so large coordinates lose some of their 16 fraction bits here.
  return SampleFloat(static_cast<Single>(X / 65536.0L), static_cast<Single>(Y / 65536.0L));
}

TColor32 TCustomSampler::SampleFloat(Single X, Single Y) {
  TDefaultSampling Guard(this, FDefaultSampling, DefaultFloat);
  return SampleFixed(FixedFromFloat(X), FixedFromFloat(Y));
}

TRect TCustomSampler::SampleBounds() {
  // The whole Integer range stands for "no bounds". The lower limit is written as a subtraction
  // because 2147483648 is not an Integer literal. The width of this rectangle does not fit an
  // Integer, so test IsBounded before calculating with it.
  return {-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647};
}

// ---------------------------------------------------------------------------------------------
// TBitmap32Resampler

TBitmap32Resampler::TBitmap32Resampler() : FTransformerClassRef(&TTransformer::ClassRef()) {}

// The pointer is stored first, so this resampler already refers to Bitmap while SetResampler
// installs it. Binding nil just drops the reference held here; the former bitmap is not told.
void TBitmap32Resampler::Bind(TBitmap32* Bitmap) {
  FBoundBitmap = Bitmap;
  if (Bitmap != nullptr) Bitmap->SetResampler(this);
}

void TBitmap32Resampler::Changed() {
  if (FBoundBitmap != nullptr) FBoundBitmap->Changed();
}

TBitmap32* TBitmap32Resampler::Bitmap() const {
  if (FBoundBitmap == nullptr) throw EBitmapException("Source bitmap is nil");
  return FBoundBitmap;
}

// Works on a copy of the clip rectangle, so a clip change during a series is not seen by the edge
// tests until the next BeginSampling. Going through Bitmap() makes an unbound resampler fail here,
// before a sample is taken.
void TBitmap32Resampler::BeginSampling() {
  FClipRect = Bitmap()->GetClipRect();
}

TRect TBitmap32Resampler::SampleBounds() {
  TRect R = Bitmap()->GetClipRect();
  // In this mode the colour fades out across the pixel next to the clip rectangle, so the sampled
  // area is one pixel larger on each side: a clip of 0..10 gives -1..11.
  if (FPixelAccessMode == pamTransparentEdge) RectInflate(R, 1, 1);
  return R;
}

void TBitmap32Resampler::SetPixelAccessMode(TPixelAccessMode Value) {
  // Setting the current value again must not raise a change notification on the bitmap.
  if (Value == FPixelAccessMode) return;
  FPixelAccessMode = Value;
  Changed();
}

void TBitmap32Resampler::AssignTo(TPersistent* Dest) {
  // The bound bitmap is not among the properties published here, so the destination keeps its own
  // binding and takes over settings such as the pixel access mode.
  if (dynamic_cast<TBitmap32Resampler*>(Dest) != nullptr)
    CopyPublishedProperties(this, Dest);
  else
    TCustomResampler::AssignTo(Dest);
}

void TBitmap32Resampler::GetPublishedProperties(std::vector<const TPropInfo*>& List) const {
  static const TPropInfo PixelAccessMode = {
      "PixelAccessMode", pkOrdinal,
      [](const TPersistent* O) -> TPropValue {
        return static_cast<Int64>(dynamic_cast<const TBitmap32Resampler*>(O)->FPixelAccessMode);
      },
      [](TPersistent* O, const TPropValue& V) {
        const Int64 Mode = PropValueToInt(V);
        // Checked before the cast, because the value arrives as a plain integer: 4 would otherwise
        // become an enumerator that the switches in the readers do not know.
        if (Mode < pamUnsafe || Mode > pamTransparentEdge) throw ERangeError("Range check error");
        dynamic_cast<TBitmap32Resampler*>(O)->SetPixelAccessMode(static_cast<TPixelAccessMode>(Mode));
      },
      nullptr};
  List.push_back(&PixelAccessMode);
}

// ---------------------------------------------------------------------------------------------
// TNearestResampler

const TResamplerClassRef& TNearestResampler::ClassRef() {
  return ResamplerRef<TNearestResampler>("TNearestResampler");
}

TNearestResampler::TNearestResampler() {
  // Replaces the TTransformer set by the base constructor, so that a transformed nearest read asks
  // for whole pixels and skips the fractional path.
  SetTransformerClassRef(&TNearestTransformer::ClassRef());
}

void TNearestResampler::BeginSampling() {
  TBitmap32Resampler::BeginSampling();
  // Read switches on this copy, so changing the access mode during a series takes effect at the
  // next BeginSampling. Until the first one, reads are clipped, as pamSafe is the initial value.
  FReader = GetPixelAccessMode();
}

// An empty clip rectangle has no edge pixel: every edge read is transparent black.
TColor32 TNearestResampler::ReadEdge(Integer X, Integer Y) const {
  if (!RectHasArea(FClipRect)) return 0;
  // Right and Bottom are exclusive, hence the - 1. With a clip of 0..10, X = 12 reads column 9
  // and, because the clamp moved it, returns that colour with alpha 0. The area test above keeps
  // the upper limit from falling below the lower one.
  const Integer X1 = ClampToRange(X, FClipRect.Left, FClipRect.Right - 1);
  const Integer Y1 = ClampToRange(Y, FClipRect.Top, FClipRect.Bottom - 1);
  const TColor32 C = FBoundBitmap->Pixel(X1, Y1);
  return (X1 == X && Y1 == Y) ? C : WithAlphaCleared(C);
}

TColor32 TNearestResampler::Read(Integer X, Integer Y) const {
  // Called for its exception: without a bound bitmap it raises EBitmapException before the pointer
  // is dereferenced below.
  Bitmap();
  switch (FReader) {
    case pamUnsafe:
      return FBoundBitmap->Pixel(X, Y);
    case pamSafe:
      return FBoundBitmap->PixelClipped(X, Y);
    case pamWrap:
      return FBoundBitmap->WrappedPixel(X, Y);
    case pamTransparentEdge:
      return ReadEdge(X, Y);
  }
  return FBoundBitmap->PixelClipped(X, Y);
}

TColor32 TNearestResampler::SampleInt(Integer X, Integer Y) {
  return Read(X, Y);
}

TColor32 TNearestResampler::SampleFixed(TFixed16 X, TFixed16 Y) {
  // Rounds to the closest pixel, so pixel centres lie at whole coordinates: 0x1C000 (1.75) reads
  // pixel 2.
  return Read(FixedToIntRound(X), FixedToIntRound(Y));
}

TColor32 TNearestResampler::SampleFloat(Single X, Single Y) {
  return Read(RoundToInteger(X), RoundToInteger(Y));
}

void TNearestResampler::Transfer(TBitmap32* Dst, const TRect& DstRect, const TRect& DstClip, TBitmap32* Src,
                                 const TRect& SrcRect, TDrawMode Mode, const TPixelCombineEvent& Callback) {
  NearestScale(Dst, DstRect, DstClip, Src, SrcRect, Mode, Callback);
}

// ---------------------------------------------------------------------------------------------
// TLinearResampler, TDraftResampler

const TResamplerClassRef& TLinearResampler::ClassRef() {
  return ResamplerRef<TLinearResampler>("TLinearResampler");
}

TLinearResampler::TLinearResampler() : FStretchKernel(std::make_unique<TLinearKernel>()) {}

TLinearResampler::~TLinearResampler() = default;

void TLinearResampler::BeginSampling() {
  TBitmap32Resampler::BeginSampling();
  FReader = GetPixelAccessMode();
}

// Takes the same route as the nearest reader, but on 16.16 coordinates and with interpolating
// reads. pamUnsafe calls the variant without clipping, so there the caller has to keep the point
// and its neighbours inside the bitmap.
TColor32 TLinearResampler::Read(TFixed16 X, TFixed16 Y) const {
  Bitmap();
  switch (FReader) {
    case pamUnsafe:
      return FBoundBitmap->InterpolatedPixelFixed(X, Y);
    case pamSafe:
      return FBoundBitmap->InterpolatedPixelFixedClipped(X, Y);
    case pamWrap:
      return FBoundBitmap->WrappedInterpolatedPixel(X, Y);
    case pamTransparentEdge:
      return ReadEdge(X, Y);
  }
  return FBoundBitmap->InterpolatedPixelFixedClipped(X, Y);
}

TColor32 TLinearResampler::ReadEdge(TFixed16 X, TFixed16 Y) const {
  const TRect& C = FClipRect;
  if (!RectHasArea(C)) return 0;
  const Integer I = X >> 16;
  const Integer J = Y >> 16;
  // The limits are Right - 1 and Bottom - 1 because the read also uses column I + 1 and row J + 1.
  // With a clip of 0..10, I = 8 still qualifies (columns 8 and 9), while I = 9 takes the edge
  // path. X / 256 turns 16.16 into 24.8.
  if (I >= C.Left && I < C.Right - 1 && J >= C.Top && J < C.Bottom - 1)
    return FBoundBitmap->InterpolatedPixel256(X / 256, Y / 256);
  // More than one pixel outside, none of the four neighbours touches the clip rectangle, so the
  // result is fully transparent.
  if (I < C.Left - 1 || J < C.Top - 1 || I > C.Right - 1 || J > C.Bottom - 1) return 0;
  const Integer X1 = ClampToRange(I, 0, C.Right - 1);
  const Integer X2 = ClampToRange(I + Sign(X), 0, C.Right - 1);
  const Integer Y1 = ClampToRange(J, 0, C.Bottom - 1);
  const Integer Y2 = ClampToRange(J + Sign(Y), 0, C.Bottom - 1);
  TColor32 UL = FBoundBitmap->Pixel(X1, Y1), UR = FBoundBitmap->Pixel(X2, Y1);
  TColor32 LL = FBoundBitmap->Pixel(X1, Y2), LR = FBoundBitmap->Pixel(X2, Y2);
  // Compared in 64 bits, since Left * 65536 overflows a 32-bit integer from Left = 32768 on.
  if (static_cast<Int64>(X) <= static_cast<Int64>(C.Left) * 65536) {
    UL = WithAlphaCleared(UL);
    LL = WithAlphaCleared(LL);
  } else if (I == C.Right - 1) {
    UR = WithAlphaCleared(UR);
    LR = WithAlphaCleared(LR);
  }
  if (static_cast<Int64>(Y) <= static_cast<Int64>(C.Top) * 65536) {
    UL = WithAlphaCleared(UL);
    UR = WithAlphaCleared(UR);
  } else if (J == C.Bottom - 1) {
    LL = WithAlphaCleared(LL);
    LR = WithAlphaCleared(LR);
  }
  // Uses the complement of the upper eight fraction bits as index. For X = 0x1C000 the fraction is
  // 0.75, (X >> 8) & 255 is 192 and the index is 63. The masks also hold for negative X, whose low
  // bits count up from the floored pixel.
  const TColor32 WX = GammaTable[255 - ((X >> 8) & 255)];
  const TColor32 WY = GammaTable[255 - ((Y >> 8) & 255)];
  const TColor32 Result = MixColors(MixColors(UL, UR, WX), MixColors(LL, LR, WX), WY);
  // Done once, after the last of the three mixes. MMX registers share storage with the x87 stack,
  // so floating-point code that runs later depends on this reset.
  ClearMultimediaState();
  return Result;
}

TColor32 TLinearResampler::SampleFixed(TFixed16 X, TFixed16 Y) {
  return Read(X, Y);
}

TColor32 TLinearResampler::SampleFloat(Single X, Single Y) {
  return Read(FixedFromFloat(X), FixedFromFloat(Y));
}

void TLinearResampler::Transfer(TBitmap32* Dst, const TRect& DstRect, const TRect& DstClip, TBitmap32* Src,
                                const TRect& SrcRect, TDrawMode Mode, const TPixelCombineEvent& Callback) {
  // LinearScale needs enlargement on both axes and a second source column and row to mix with.
  // Going from 100x100 to 200x100 fails the height test and uses the kernel, as does a source one
  // pixel wide.
  if (DstRect.Width() > SrcRect.Width() && DstRect.Height() > SrcRect.Height() && SrcRect.Width() >= 2 &&
      SrcRect.Height() >= 2)
    LinearScale(Dst, DstRect, DstClip, Src, SrcRect, Mode, Callback);
  else
    KernelResample(Dst, DstRect, DstClip, Src, SrcRect, FStretchKernel.get(), Mode, Callback);
}

const TResamplerClassRef& TDraftResampler::ClassRef() {
  return ResamplerRef<TDraftResampler>("TDraftResampler");
}

void TDraftResampler::Transfer(TBitmap32* Dst, const TRect& DstRect, const TRect& DstClip, TBitmap32* Src,
                               const TRect& SrcRect, TDrawMode Mode, const TPixelCombineEvent& Callback) {
  // Uses the stretch kernel inherited from TLinearResampler; point sampling is inherited unchanged
  // too, so draft quality affects transfers alone.
  BoxResample(Dst, DstRect, DstClip, Src, SrcRect, GetStretchKernel(), Mode, Callback);
}

// ---------------------------------------------------------------------------------------------
// TKernelResampler

const TResamplerClassRef& TKernelResampler::ClassRef() {
  return ResamplerRef<TKernelResampler>("TKernelResampler");
}

TKernelResampler::TKernelResampler() : FKernel(std::make_unique<TBoxKernel>()) {}

TKernelResampler::~TKernelResampler() = default;

void TKernelResampler::SetKernel(TCustomKernel* Value) {
  // The identity test matters: resetting a unique_ptr to the pointer it already holds would delete
  // the kernel and keep its address. Otherwise this object takes ownership of Value.
  if (Value == nullptr || Value == FKernel.get()) return;
  FKernel.reset(Value);
  Changed();
}

std::string TKernelResampler::GetKernelClassName() const {
  return FKernel->ClassName();
}

void TKernelResampler::SetKernelClassName(const std::string& Value) {
  // Naming the current class keeps the existing kernel together with its parameters such as width
  // or coefficient. A different registered name creates a kernel with default parameters.
  if (Value.empty() || Value == GetKernelClassName() || KernelRegistry == nullptr) return;
  const auto* Ref = static_cast<const TKernelClassRef*>(KernelRegistry->Find(Value));
  if (Ref == nullptr) return;
  FKernel.reset(Ref->Create());
  Changed();
}

void TKernelResampler::SetKernelMode(TKernelMode Value) {
  if (Value == FKernelMode) return;
  FKernelMode = Value;
  Changed();
}

void TKernelResampler::SetTableSize(Integer Value) {
  // BeginSampling divides by FTableSize - 1, so 2 is the smallest usable size. Clamping before the
  // comparison means that setting 0 on a table of size 2 counts as no change. Change the size
  // outside a sampling series, because Weights calculates its rows from the current value.
  if (Value < 2) Value = 2;
  if (Value == FTableSize) return;
  FTableSize = Value;
  Changed();
}

Single TKernelResampler::SamplingRadius() {
  return FKernel->GetWidth();
}

void TKernelResampler::Transfer(TBitmap32* Dst, const TRect& DstRect, const TRect& DstClip, TBitmap32* Src,
                                const TRect& SrcRect, TDrawMode Mode, const TPixelCombineEvent& Callback) {
  KernelResample(Dst, DstRect, DstClip, Src, SrcRect, FKernel.get(), Mode, Callback);
}

namespace {
// Adds 256 minus the sum of the weights to the centre weight.
void CorrectCentre(std::vector<Integer>& W, Integer R) {
  Integer Sum = 0;
  for (Integer V : W) Sum += V;
  // Rounding each weight separately can miss 256: 85, 85 and 85 add up to 255, so the centre
  // becomes 86. A sum of exactly 256 is what lets an area of one colour keep that colour. R is the
  // index of the centre, as W[0] belongs to offset -R.
  W[R] += 256 - Sum;
}
}  // namespace

void TKernelResampler::BeginSampling() {
  TBitmap32Resampler::BeginSampling();
  FOuterColor = FBoundBitmap->GetOuterColor();
  if (FKernelMode != kmTableNearest && FKernelMode != kmTableLinear) return;
  const Integer R = Ceil(FKernel->GetWidth());
  // Dropped before the new one is built, so an exception on the way leaves no table from an
  // earlier series behind; Weights then evaluates the kernel directly.
  FKernelTable.reset();
  auto Table = std::make_unique<TIntegerMap>();
  // One column per weight and one row per step of the offset, plus an extra row that serves as
  // upper neighbour in linear mode.
  Table->SetSize(2 * R + 1, FTableSize + 1);
  std::vector<Integer> Row(2 * R + 1);
  for (Integer I = 0; I <= FTableSize; ++I) {
    // Row FTableSize - 1 stands for an offset of exactly 1. With size 32, row 31 is 1.0 and the
    // extra row 32 is 32/31, slightly past it.
    const Extended Fraction = static_cast<Extended>(I) / (FTableSize - 1);
    for (Integer K = -R; K <= R; ++K)
      Row[K + R] = static_cast<Integer>(Round(FKernel->Evaluate(static_cast<Single>(K + Fraction)) * 256.0L));
    CorrectCentre(Row, R);
    for (Integer K = 0; K <= 2 * R; ++K) *Table->ValPtr(K, I) = Row[K];
  }
  FKernelTable = std::move(Table);
}

void TKernelResampler::EndSampling() {
  if (FKernelMode == kmTableNearest || FKernelMode == kmTableLinear) {
    FKernelTable.reset();
  }
}

// The 2R + 1 weights for a sample Offset (0 <= Offset < 1) left of the next whole pixel.
void TKernelResampler::Weights(Single Offset, Integer R, std::vector<Integer>& W) const {
  W.assign(2 * R + 1, 0);
  const TIntegerMap* Table = FKernelTable.get();
  // A kernel with another radius may have been set since the table was built. The column count
  // then no longer matches, and the weights are evaluated directly instead of being read from the
  // wrong columns.
  const bool UseTable = Table != nullptr && Table->GetWidth() == 2 * R + 1;
  if (FKernelMode == kmTableNearest && UseTable) {
    // For size 32 and Offset 0.25 the position is 7.75, so row 8 is used. Its weights were
    // corrected to a sum of 256 when the table was built, so no correction follows.
    const Integer Row = ClampToRange(
        static_cast<Integer>(Round(static_cast<Extended>(Offset) * (FTableSize - 1))), 0, FTableSize);
    for (Integer K = 0; K <= 2 * R; ++K) W[K] = Table->GetValue(K, Row);
    return;
  }
  if (FKernelMode == kmTableLinear && UseTable) {
    // Row position in 16.16: size 32 and Offset 0.25 give 7.75 * 65536 = 507904, hence Row0 = 7
    // and Fraction = 49152.
    const Integer T = static_cast<Integer>(Round(static_cast<Extended>(Offset) * (FTableSize - 1) * 65536));
    // Offset can round up to the full FTableSize - 1, so Row0 may be the last regular row; Row0 +
    // 1 is then the extra row of the table.
    const Integer Row0 = ClampToRange(T >> 16, 0, FTableSize - 1);
    const Integer Fraction = T & 0xFFFF;
    for (Integer K = 0; K <= 2 * R; ++K) {
      const Integer W0 = Table->GetValue(K, Row0);
      const Integer W1 = Table->GetValue(K, Row0 + 1);
      // Weights 100 and 108 at Fraction 49152 give 100 + (393216 + 32767) / 65536 = 106. Each
      // weight is rounded separately, so the sum needs correcting again below.
      W[K] = W0 + ((W1 - W0) * Fraction + 0x7FFF) / 0x10000;
    }
    CorrectCentre(W, R);
    return;
  }
  for (Integer K = -R; K <= R; ++K)
    W[K + R] = static_cast<Integer>(
        Round(FKernel->Evaluate(static_cast<Single>(K + static_cast<Extended>(Offset))) * 256.0L));
  CorrectCentre(W, R);
}

// The one sampling form this class implements; SampleFixed and SampleInt arrive here through the
// base class. It builds separate horizontal and vertical weights, sums the pixels inside the clip
// rectangle, adds substitutes for those outside and scales the sums back. Unlike the other
// resamplers it reads the access mode afresh for each sample.
TColor32 TKernelResampler::SampleFloat(Single X, Single Y) {
  Bitmap();
  const TPixelAccessMode Mode = GetPixelAccessMode();
  // Ceil makes the offsets Cx - X and Cy - Y fall in 0..1, as Weights requires. X = 2.25 gives Cx
  // = 3 and offset 0.75; a triangle kernel 1 - |x| then weighs pixel 2 with 192 and pixel 3 with
  // 64.
  const Integer Cx = Ceil(X);
  const Integer Cy = Ceil(Y);
  const Integer R = Ceil(FKernel->GetWidth());
  const TRect& C = FClipRect;
  Integer X0 = -R, X1 = R, Y0 = -R, Y1 = R;
  bool Partial = false;
  if (Mode == pamSafe || Mode == pamTransparentEdge) {
    // Cx = Right is still let through: the sample then lies just beyond the last column, which is
    // reached with K = -1.
    if (Cx < C.Left || Cx > C.Right || Cy < C.Top || Cy > C.Bottom) return Mode == pamSafe ? FOuterColor : 0;
    // Cuts the window to the clip rectangle. With a clip of 0..10, R = 3 and Cx = 1, X0 is -1 and
    // X1 is 3, so K = -3 and -2 are left to the Partial pass. In the unsafe mode the window is not
    // cut, and the caller must keep all of it inside the bitmap.
    X0 = Max(-R, C.Left - Cx);
    X1 = Min(R, C.Right - Cx - 1);
    Y0 = Max(-R, C.Top - Cy);
    Y1 = Min(R, C.Bottom - Cy - 1);
    Partial = X0 != -R || X1 != R || Y0 != -R || Y1 != R;
  } else if (Mode == pamWrap && !RectHasArea(C)) {
    return FOuterColor;  // nothing to wrap into
  }

  std::vector<Integer> HW, VW;
  Weights(static_cast<Single>(static_cast<Extended>(Cx) - X), R, HW);
  Weights(static_cast<Single>(static_cast<Extended>(Cy) - Y), R, VW);

  Int64 Sum[4] = {0, 0, 0, 0};
  auto Add = [&Sum](Int64 Weight, TColor32 Color, int Channels) {
    for (int Ch = 0; Ch < Channels; ++Ch) Sum[Ch] += Weight * ((Color >> (8 * Ch)) & 0xFF);
  };
  const TWrapProc Wrap = GetWrapProc(FBoundBitmap->GetWrapMode());
  for (Integer L = Y0; L <= Y1; ++L) {
    const Integer Vw = VW[L + R];
    // A row of weight 0 adds nothing, so its pixels are not read at all.
    if (Vw == 0) continue;
    Integer Row = Cy + L;
    if (Mode == pamWrap) Row = Wrap(Row, C.Top, C.Bottom - 1);
    for (Integer K = X0; K <= X1; ++K) {
      Integer Col = Cx + K;
      if (Mode == pamWrap) Col = Wrap(Col, C.Left, C.Right - 1);
      Add(static_cast<Int64>(HW[K + R]) * Vw, FBoundBitmap->Pixel(Col, Row), 4);
    }
  }
  // The cut-off weights must still be accounted for, or the total would fall short of 65536 and
  // the result would darken. pamSafe fills them with the outer colour. pamTransparentEdge repeats
  // border pixels in the colour channels but leaves alpha out: with half the weight outside, an
  // opaque area gets alpha 127.
  if (Partial) {
    const Integer MaxX = FBoundBitmap->GetWidth() - 1;
    const Integer MaxY = FBoundBitmap->GetHeight() - 1;
    for (Integer L = -R; L <= R; ++L)
      for (Integer K = -R; K <= R; ++K) {
        if (K >= X0 && K <= X1 && L >= Y0 && L <= Y1) continue;
        const Int64 Weight = static_cast<Int64>(HW[K + R]) * VW[L + R];
        if (Mode == pamSafe)
          Add(Weight, FOuterColor, 4);
        else
          Add(Weight, FBoundBitmap->Pixel(ClampToMax(Cx + K, MaxX), ClampToMax(Cy + L, MaxY)), 3);
      }
  }
  // Arithmetic shifts: an undershoot of the kernel's negative lobes stays negative and clamps
  // to 0.
  const bool Clamp = FKernel->NeedsClamping();
  TColor32 Result = 0;
  for (int Ch = 0; Ch < 4; ++Ch) {
    // Both weight sets add up to 256, so their products add up to 65536 and the shift undoes that
    // scale: a flat channel of 200 comes back as 200.
    const Int64 V = Sum[Ch] >> 16;
    // Masking suffices for a kernel without negative weights, since the weighted mean of bytes
    // stays within 0..255.
    const TColor32 Byte8 =
        Clamp ? static_cast<TColor32>(V < 0 ? 0 : (V > 255 ? 255 : V)) : static_cast<TColor32>(V & 0xFF);
    Result |= Byte8 << (8 * Ch);
  }
  return Result;
}

void TKernelResampler::GetPublishedProperties(std::vector<const TPropInfo*>& List) const {
  TBitmap32Resampler::GetPublishedProperties(List);
  static const TPropInfo KernelClassName = {
      "KernelClassName", pkString,
      [](const TPersistent* O) -> TPropValue {
        return static_cast<const TKernelResampler*>(O)->GetKernelClassName();
      },
      [](TPersistent* O, const TPropValue& V) {
        static_cast<TKernelResampler*>(O)->SetKernelClassName(PropValueToString(V));
      },
      nullptr};
  static const TPropInfo Kernel = {"Kernel", pkObject, nullptr, nullptr,
                                   [](const TPersistent* O) -> TPersistent* {
                                     return static_cast<const TKernelResampler*>(O)->FKernel.get();
                                   }};
  static const TPropInfo KernelMode = {
      "KernelMode", pkOrdinal,
      [](const TPersistent* O) -> TPropValue {
        return static_cast<Int64>(static_cast<const TKernelResampler*>(O)->FKernelMode);
      },
      [](TPersistent* O, const TPropValue& V) {
        const Int64 Mode = PropValueToInt(V);
        if (Mode < kmDynamic || Mode > kmTableLinear) throw ERangeError("Range check error");
        static_cast<TKernelResampler*>(O)->SetKernelMode(static_cast<TKernelMode>(Mode));
      },
      nullptr};
  static const TPropInfo TableSize = {
      "TableSize", pkOrdinal,
      [](const TPersistent* O) -> TPropValue {
        return static_cast<Int64>(static_cast<const TKernelResampler*>(O)->FTableSize);
      },
      [](TPersistent* O, const TPropValue& V) {
        static_cast<TKernelResampler*>(O)->SetTableSize(static_cast<Integer>(PropValueToInt(V)));
      },
      nullptr};
  // The class name precedes the kernel object, so a copy made in list order creates a kernel of
  // the right class before its own properties are reached.
  List.push_back(&KernelClassName);
  List.push_back(&Kernel);
  List.push_back(&KernelMode);
  List.push_back(&TableSize);
}

// ---------------------------------------------------------------------------------------------
// TNestedSampler, TTransformer, TNearestTransformer

TNestedSampler::TNestedSampler(TCustomSampler* Sampler) {
  // Inside a constructor the virtual call resolves to this class's SetSampler, so an override in a
  // derived class does not run. A nil is stored without complaint and raises later, when Nested is
  // first called.
  SetSampler(Sampler);
}

TCustomSampler* TNestedSampler::Nested() const {
  if (FSampler == nullptr) throw ENestedException("Nested sampler is nil");
  return FSampler;
}

void TNestedSampler::BeginSampling() {
  Nested()->BeginSampling();
}
void TNestedSampler::EndSampling() {
  Nested()->EndSampling();
}
bool TNestedSampler::IsBounded() {
  return Nested()->IsBounded();
}
TRect TNestedSampler::SampleBounds() {
  return Nested()->SampleBounds();
}

void TNestedSampler::AssignTo(TPersistent* Dest) {
  if (dynamic_cast<TNestedSampler*>(Dest) != nullptr)
    CopyPublishedProperties(this, Dest);
  else
    TCustomSampler::AssignTo(Dest);
}

void TNestedSampler::GetPublishedProperties(std::vector<const TPropInfo*>& List) const {
  static const TPropInfo Sampler = {
      "Sampler", pkObject, nullptr, nullptr,
      [](const TPersistent* O) -> TPersistent* { return dynamic_cast<const TNestedSampler*>(O)->FSampler; }};
  List.push_back(&Sampler);
}

const TTransformerClassRef& TTransformer::ClassRef() {
  return TransformerRef<TTransformer>("TTransformer");
}

TTransformer::TTransformer(TCustomSampler* Sampler, TTransformation* Transformation)
    : TNestedSampler(Sampler) {
  SetTransformation(Transformation);
}

TTransformation* TTransformer::Mapping() const {
  if (FTransformation == nullptr) throw ETransformNotImplemented("Transformation is nil");
  return FTransformation;
}

// Coordinates beyond the 16.16 range are mapped and sampled in float instead of wrapping.
TColor32 TTransformer::SampleInt(Integer X, Integer Y) {
  // As in the base class, both coordinates must fit before the shift; otherwise the pair goes to
  // the float mapping and the nested float sampler together.
  if (FitsFixed(X) && FitsFixed(Y)) {
    TFixed16 U, V;
    Mapping()->ReverseFixed(X << 16, Y << 16, U, V);
    return Nested()->SampleFixed(U, V);
  }
  Single U, V;
  Mapping()->ReverseFloat(static_cast<Single>(X), static_cast<Single>(Y), U, V);
  return Nested()->SampleFloat(U, V);
}

TColor32 TTransformer::SampleFixed(TFixed16 X, TFixed16 Y) {
  TFixed16 U, V;
  Mapping()->ReverseFixed(X, Y, U, V);
  return Nested()->SampleFixed(U, V);
}

TColor32 TTransformer::SampleFloat(Single X, Single Y) {
  Single U, V;
  Mapping()->ReverseFloat(X, Y, U, V);
  return Nested()->SampleFloat(U, V);
}

void TTransformer::BeginSampling() {
  TNestedSampler::BeginSampling();
  // Runs once per series, so the samples that follow can rely on a prepared mapping; one that is
  // already prepared is not recalculated.
  if (!Mapping()->GetPrepared()) Mapping()->PrepareMapping();
}

bool TTransformer::IsBounded() {
  // Both parts are needed: a bounded source gives no limits if the mapping cannot carry them over,
  // and a mapping cannot bound an endless source.
  return Mapping()->HasMappedBounds() && TNestedSampler::IsBounded();
}

TRect TTransformer::SampleBounds() {
  // The nested bounds are in source space and are carried forward to destination space, the
  // opposite direction to the Reverse calls used for sampling. Useful when IsBounded holds.
  return Mapping()->MappedBounds(FloatRectFromRect(TNestedSampler::SampleBounds()));
}

void TTransformer::GetPublishedProperties(std::vector<const TPropInfo*>& List) const {
  TNestedSampler::GetPublishedProperties(List);
  static const TPropInfo Transformation = {"Transformation", pkObject, nullptr, nullptr,
                                           [](const TPersistent* O) -> TPersistent* {
                                             return static_cast<const TTransformer*>(O)->FTransformation;
                                           }};
  List.push_back(&Transformation);
}

const TTransformerClassRef& TNearestTransformer::ClassRef() {
  return TransformerRef<TNearestTransformer>("TNearestTransformer");
}

TColor32 TNearestTransformer::SampleInt(Integer X, Integer Y) {
  Integer U, V;
  Mapping()->ReverseInt(X, Y, U, V);
  return Nested()->SampleInt(U, V);
}

// Arithmetic shifts: a point left of or above the origin stays there, instead of landing
// 65536 pixels to the right or below.
TColor32 TNearestTransformer::SampleFixed(TFixed16 X, TFixed16 Y) {
  TFixed16 U, V;
  Mapping()->ReverseFixed(X, Y, U, V);
  // For example U = -0x8000 (-0.5) becomes pixel -1, which the nested sampler then treats by its
  // own edge rules.
  return Nested()->SampleInt(FixedToIntFloor(U), FixedToIntFloor(V));
}

TColor32 TNearestTransformer::SampleFloat(Single X, Single Y) {
  Single U, V;
  Mapping()->ReverseFloat(X, Y, U, V);
  return Nested()->SampleInt(RoundToInteger(U), RoundToInteger(V));
}

// ---------------------------------------------------------------------------------------------
// Registries and start-up

void AddResamplerClass(const TResamplerClassRef& AClass) {
  // Created on demand, so a class can be registered before InitializeRS32_Resamplers has run. The
  // list receives the address of AClass, so the reference must live as long as the list; the
  // statics behind ClassRef do.
  if (ResamplerRegistry == nullptr) ResamplerRegistry = new TClassList();
  ResamplerRegistry->Add(&AClass);
}

void AddKernelClass(const TKernelClassRef& AClass) {
  if (KernelRegistry == nullptr) KernelRegistry = new TClassList();
  KernelRegistry->Add(&AClass);
}

void InitializeRS32_Resamplers() {
  // Comes first so that the procedure variables used by the scaling routines are chosen before any
  // class can be looked up in the registries.
  SelectResamplingRoutines();
  AddResamplerClass(TNearestResampler::ClassRef());
  AddResamplerClass(TLinearResampler::ClassRef());
  AddResamplerClass(TDraftResampler::ClassRef());
  AddResamplerClass(TKernelResampler::ClassRef());
  AddKernelClass(TBoxKernel::ClassRef());
  AddKernelClass(TLinearKernel::ClassRef());
  AddKernelClass(TCosineKernel::ClassRef());
  AddKernelClass(TSplineKernel::ClassRef());
  AddKernelClass(TCubicKernel::ClassRef());
  AddKernelClass(TMitchellKernel::ClassRef());
  AddKernelClass(TLanczosKernel::ClassRef());
  AddKernelClass(TGaussianKernel::ClassRef());
  AddKernelClass(TBlackmanKernel::ClassRef());
  AddKernelClass(THannKernel::ClassRef());
  AddKernelClass(THammingKernel::ClassRef());
  AddKernelClass(TSinshKernel::ClassRef());
  AddKernelClass(THermiteKernel::ClassRef());
}

void FinalizeRS32_Resamplers() {
  // Sets the pointers to nil as well: a later SetKernelClassName then changes nothing, and a later
  // registration starts a new list.
  FreeAndNil(ResamplerRegistry);
  FreeAndNil(KernelRegistry);
}
