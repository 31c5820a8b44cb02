// TBitmap32: size, events, fills, clipping, measuring, pixel reads, the "Data" block and
// the unit-level rectangle and colour functions.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/objects/SysColors.h"
#include "platform/system/Streams.h"
#include "raster/RS32.h"
#include "raster/RS32_Blend.h"
#include "raster/RS32_Resamplers.h"
#include "tests/raster/RasterTestSupport.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/SkipReasons.h"

namespace {
// Records the events of a bitmap as short texts.
class TBitmapEventLog : public TObject {
 public:
  // Takes over all four events of B, so a second log on the same bitmap replaces the first one's
  // handlers. Declare the log after the bitmap, so that it is destroyed first and its destructor
  // still finds a live bitmap to detach from.
  explicit TBitmapEventLog(TBitmap32* B) : FBitmap(B) {
    B->OnChange = TNotifyEvent(this, &TBitmapEventLog::Change);
    B->OnResize = TNotifyEvent(this, &TBitmapEventLog::Resize);
    B->OnHandleChanged = TNotifyEvent(this, &TBitmapEventLog::Handle);
    B->OnAreaChanged = TAreaChangedEvent(this, &TBitmapEventLog::Area);
  }
  // The bitmap outlives the log: it fires events while it is destroyed.
  ~TBitmapEventLog() override {
    FBitmap->OnChange.Clear();
    FBitmap->OnResize.Clear();
    FBitmap->OnHandleChanged.Clear();
    FBitmap->OnAreaChanged.Clear();
  }
  void Change(TObject*) { Log.push_back("change"); }
  void Resize(TObject*) { Log.push_back("resize"); }
  void Handle(TObject*) { Log.push_back("handle"); }
  // Writes the rectangle as "area 0,0,3,2". Any Info other than AreaInfoRect adds " ?", so an
  // expected text without that mark checks the kind of report as well.
  void Area(TObject*, const TRect& R, Cardinal Info) {
    Log.push_back("area " + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," +
                  std::to_string(R.Right) + "," + std::to_string(R.Bottom) +
                  (Info == AreaInfoRect ? "" : " ?"));
  }
  // Entries stand in the order the events fired. The tests compare the whole list, so a swapped,
  // doubled or extra event fails them.
  std::vector<std::string> Log;

 private:
  TBitmap32* FBitmap;
};

using TLog = std::vector<std::string>;

// Sets each pixel to Fn(X, Y) through its address, which goes past the clip rectangle and fires no
// event. Fn is a plain function pointer, so the lambdas passed here cannot capture anything.
void Fill(TBitmap32& B, TColor32 (*Fn)(Integer X, Integer Y)) {
  for (Integer Y = 0; Y < B.GetHeight(); ++Y)
    for (Integer X = 0; X < B.GetWidth(); ++X) *B.PixelAddress(X, Y) = Fn(X, Y);
}
}  // namespace

TEST(RasterBitmap, StartsEmptyWithDefaults) {
  TBitmap32 B;
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.GetPixels(), nullptr);
  EXPECT_EQ(B.GetDrawMode(), dmOpaque);
  EXPECT_EQ(B.GetCombineMode(), cmBlend);
  EXPECT_EQ(B.GetWrapMode(), wmClamp);
  EXPECT_EQ(B.GetMasterAlpha(), 255u);
  EXPECT_EQ(B.GetOuterColor(), 0u);
  EXPECT_EQ(B.GetClipRect(), TRect());
  EXPECT_EQ(B.GetResamplerClassName(), "TNearestResampler");
  EXPECT_EQ(B.GetSurfaceInfo().bmiHeader.biBitCount, 32);
}

TEST(RasterBitmap, SetSizeEventsAndStorage) {
  TBitmap32 B;
  TBitmapEventLog Events(&B);
  // SetSize returns true when the size really changed, and false for the same size again, as
  // checked further down.
  EXPECT_TRUE(B.SetSize(3, 2));
  // The new surface is announced first, then the changed area, and the resize last.
  // Assign(nullptr) reports in another order, so the two expected lists can't be shared.
  EXPECT_EQ(Events.Log, (TLog{"handle", "area 0,0,3,2", "change", "resize"}));
  EXPECT_EQ(B.GetSurfaceInfo().bmiHeader.biWidth, 3);
  // A negative height marks a top-down bitmap: row 0 comes first in memory, which the index
  // arithmetic on GetPixels relies on.
  EXPECT_EQ(B.GetSurfaceInfo().bmiHeader.biHeight, -2);
  ASSERT_NE(B.GetPixels(), nullptr);
  for (Integer I = 0; I < 6; ++I) EXPECT_EQ(B.GetPixels()[I], 0u);
  EXPECT_EQ(B.GetClipRect(), MakeRect(0, 0, 3, 2));
  // Clipping counts as off while the clip rectangle covers the whole bitmap.
  EXPECT_FALSE(B.GetClipping());

  // Index 4 in rows of 3 pixels is 1 * 3 + 1, thus pixel (1, 1). It is read back there after
  // SetSize with the same size, which must neither reallocate nor clear.
  B.GetPixels()[4] = 0x12345678;
  Events.Log.clear();
  EXPECT_FALSE(B.SetSize(3, 2));
  EXPECT_TRUE(Events.Log.empty());
  EXPECT_EQ(*B.PixelAddress(1, 1), 0x12345678u);

  // One zero dimension is enough for no storage, yet the other dimension is kept: 10 x 0 has width
  // 10 and null pixels.
  B.SetSize(10, 0);
  EXPECT_EQ(B.GetWidth(), 10);
  EXPECT_EQ(B.GetHeight(), 0);
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.GetPixels(), nullptr);
  // A negative dimension becomes 0 and leaves the other one alone, so -5 x 3 ends as 0 x 3.
  B.SetSize(-5, 3);
  EXPECT_EQ(B.GetWidth(), 0);
  EXPECT_EQ(B.GetHeight(), 3);
}

// A surface the memory ran out for raises what every failed allocation raises, so that the
// caller can say memory ran out; a size past the system's limit is another failure. The
// bitmap is left empty either way.
TEST(RasterBitmap, ASurfaceWithoutMemoryRaisesBadAlloc) {
  if (!AddressSpaceCapUsable)
    SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's shadow memory takes the whole address space";
  // The cap has to hold in a child only, or the allocations of the other tests would fail too. The
  // lambda's number is all that comes back, so each outcome has its own.
  const int Result = RunInChildWithAddressCap(16 << 10, [] {
    TBitmap32 B;
    try {
      // 8000 * 8000 pixels of 4 bytes are 256,000,000 bytes: a valid size that fails only because
      // of the cap.
      B.SetSize(8000, 8000);  // 256 MB
    } catch (const std::bad_alloc&) {
      return B.Empty() && B.GetWidth() == 0 ? 1 : 2;
    } catch (...) {
      return 3;
    }
    return 4;
  });
  EXPECT_EQ(Result, 1) << "2: not left empty; 3: another exception; 4: made";
  TBitmap32 TooLarge;
  // 40000 * 40000 * 4 is 6,400,000,000 bytes, more than 32 bits can count, so this fails without a
  // cap and with the library's own Exception.
  EXPECT_THROW(TooLarge.SetSize(40000, 40000), Exception);
  EXPECT_TRUE(TooLarge.Empty());
}

TEST(RasterBitmap, AssignNilAndBitmap32) {
  TBitmap32 A;
  A.SetSize(2, 2);
  *A.PixelAddress(1, 0) = 0xFF00FF00;
  A.SetDrawMode(dmBlend);
  A.SetMasterAlpha(99);
  A.SetOuterColor(0x11);
  A.SetResamplerClassName("TKernelResampler");
  // A table size set by hand shows that Assign carries over the resampler's settings and not just
  // its class.
  static_cast<TKernelResampler*>(A.GetResampler())->SetTableSize(7);

  TBitmap32 B;
  TBitmapEventLog Events(&B);
  B.Assign(&A);
  EXPECT_EQ(B.GetWidth(), 2);
  EXPECT_EQ(*B.PixelAddress(1, 0), 0xFF00FF00u);
  EXPECT_EQ(B.GetDrawMode(), dmBlend);
  EXPECT_EQ(B.GetMasterAlpha(), 99u);
  EXPECT_EQ(B.GetOuterColor(), 0x11u);
  ASSERT_EQ(B.GetResamplerClassName(), "TKernelResampler");
  EXPECT_EQ(static_cast<TKernelResampler*>(B.GetResampler())->GetTableSize(), 7);
  // Only the last event is checked: however many steps the copy reports, a change notice must
  // close it.
  EXPECT_EQ(Events.Log.back(), "change");

  Events.Log.clear();
  B.Assign(nullptr);
  EXPECT_TRUE(B.Empty());
  // The area is reported after the bitmap was emptied, hence 0,0,0,0. Here the resize comes before
  // the area, unlike in SetSize.
  EXPECT_EQ(Events.Log, (TLog{"handle", "resize", "area 0,0,0,0", "change"}));
}

TEST(RasterBitmap, ClearRespectsClipAndReportsTwice) {
  TBitmap32 B;
  B.Clear(0xFFFFFFFF);  // empty: nothing at all
  B.SetSize(4, 3);
  TBitmapEventLog Events(&B);
  // The bottom edge 9 is cut to the bitmap's height 3. Setting the clip fires no event: the log
  // compared below starts with the reports of Clear.
  B.SetClipRect(MakeRect(1, 1, 3, 9));
  EXPECT_TRUE(B.GetClipping());
  EXPECT_EQ(B.GetClipRect(), MakeRect(1, 1, 3, 3));
  // The same rectangle in 1/256 pixel: 1 * 256 = 256 and 3 * 256 = 768. GetClipRectFixed gives it
  // in 1/65536 pixel.
  EXPECT_EQ(B.GetClipRect256(), MakeRect(256, 256, 768, 768));
  EXPECT_EQ(B.GetClipRectFixed().Right, 3 << 16);
  B.Clear(0xFF0000FF);
  // With a clip set, the filled part is reported first and the whole bitmap after it. Without
  // clipping, Clear reports once, as the measuring test shows.
  EXPECT_EQ(Events.Log, (TLog{"area 1,1,3,3", "change", "area 0,0,4,3", "change"}));
  for (Integer Y = 0; Y < 3; ++Y)
    for (Integer X = 0; X < 4; ++X)
      EXPECT_EQ(B.Pixel(X, Y), (X >= 1 && X < 3 && Y >= 1) ? 0xFF0000FFu : 0u) << X << "," << Y;
}

TEST(RasterBitmap, FillRectClippedReportsEvenWhenInvisible) {
  TBitmap32 B;
  B.SetSize(4, 4);
  B.SetClipRect(MakeRect(0, 0, 2, 2));
  TBitmapEventLog Events(&B);
  // Nothing of this rectangle lies inside the clip, so no pixel changes, but it is still reported
  // with the coordinates passed in.
  B.FillRectClipped(3, 3, 9, 9, 0xFFFFFFFF);
  EXPECT_EQ(Events.Log, (TLog{"area 3,3,9,9", "change"}));
  EXPECT_EQ(B.Pixel(3, 3), 0u);
  Events.Log.clear();
  // Cut to the clip, (-1, 1, 5, 5) becomes (0, 1, 2, 2). A visible fill reports this cut rectangle
  // twice, each time followed by a change.
  B.FillRectClipped(-1, 1, 5, 5, 0xFFFFFFFF);
  EXPECT_EQ(Events.Log, (TLog{"area 0,1,2,2", "change", "area 0,1,2,2", "change"}));
  EXPECT_EQ(B.Pixel(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(B.Pixel(2, 1), 0u);
}

TEST(RasterBitmap, UpdateNestingAndUnpairedEndUpdate) {
  TBitmap32 B;
  TBitmapEventLog Events(&B);
  // Inside an update, area and change events are held back, while handle and resize still come
  // through at once.
  B.BeginUpdate();
  B.SetSize(2, 2);
  B.SetDrawMode(dmBlend);
  EXPECT_EQ(Events.Log, (TLog{"handle", "resize"}));
  B.EndUpdate();
  try {
    // The depth is already 0 here. The call must raise and leave the depth at 0; a negative depth
    // would upset the pairing of later updates.
    B.EndUpdate();
    FAIL();
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.GetMessage(), "Unpaired TThreadPersistent.EndUpdate (RS32.pas, line 1526)");
  }
  EXPECT_EQ(B.GetUpdateDepth(), 0);
}

TEST(RasterBitmap, MeasuringChangesNoPixelButReportsAreas) {
  TBitmap32 B;
  B.SetSize(2, 2);
  TBitmapEventLog Outer(&B);
  TBitmapEventLog Measure(&B);  // rebinds every event; keep only the measuring callback
  // Outer takes back the change and area events, so that it shows what an ordinary listener hears.
  // The area handler of Measure is handed over separately when measuring starts.
  B.OnChange = TNotifyEvent(&Outer, &TBitmapEventLog::Change);
  B.OnAreaChanged = TAreaChangedEvent(&Outer, &TBitmapEventLog::Area);
  B.BeginUpdate();
  B.EnterMeasuringMode(TAreaChangedEvent(&Measure, &TBitmapEventLog::Area));
  Measure.Log.clear();
  B.Clear(0xFFFFFFFF);
  B.SetAlphaChannel(7);
  B.FillRectClipped(0, 0, 1, 1, 0xFFFFFFFF);
  EXPECT_EQ(B.Pixel(0, 0), 0u);
  // One area for each of the three calls, although an update is open: the measuring callback isn't
  // held back by BeginUpdate.
  EXPECT_EQ(Measure.Log, (TLog{"area 0,0,2,2", "area 0,0,2,2", "area 0,0,1,1"}));
  B.LeaveMeasuringMode();
  B.EndUpdate();
  EXPECT_TRUE(Outer.Log.empty());  // OnChange never fires while measuring
  // After leaving, drawing and the ordinary events work again, so this Clear both fills and
  // reaches Outer.
  B.Clear(0xFF000000);
  EXPECT_EQ(Outer.Log, (TLog{"area 0,0,2,2", "change"}));
}

TEST(RasterBitmap, SetAlphaChannelKeepsColours) {
  TBitmap32 B;
  B.SetSize(5, 5);
  B.Clear(0x12345678);
  // The default alpha is 255. Only the top byte is replaced: 0x12345678 becomes 0xFF345678.
  B.SetAlphaChannel();
  EXPECT_EQ(B.Pixel(4, 4), 0xFF345678u);
  B.SetAlphaChannel(0);
  EXPECT_EQ(B.Pixel(0, 0), 0x00345678u);
}

TEST(RasterBitmap, ResamplerByClassName) {
  TBitmap32 B;
  TBitmapEventLog Events(&B);
  TCustomResampler* First = B.GetResampler();
  // The current class, an unknown name and an empty name are all ignored: the resampler object
  // stays the same and nothing is reported.
  B.SetResamplerClassName("TNearestResampler");
  B.SetResamplerClassName("TNoSuchResampler");
  B.SetResamplerClassName("");
  EXPECT_EQ(B.GetResampler(), First);
  EXPECT_TRUE(Events.Log.empty());
  B.SetResamplerClassName("TDraftResampler");
  EXPECT_EQ(B.GetResamplerClassName(), "TDraftResampler");
  // A real change of resampler reports the whole bitmap, which is 0,0,0,0 because this one is
  // empty.
  EXPECT_EQ(Events.Log, (TLog{"area 0,0,0,0", "change"}));
  // Null is ignored as well, so a bitmap keeps a resampler.
  B.SetResampler(nullptr);
  EXPECT_EQ(B.GetResamplerClassName(), "TDraftResampler");
}

TEST(RasterBitmap, LockIsReentrantAndCounted) {
  TBitmap32 B;
  B.Lock();
  B.Lock();
  EXPECT_EQ(B.GetLockDepth(), 2);
  // Starts as true, so the check fails if the thread doesn't store a refusal.
  bool Entered = true;
  // The attempt needs another thread, because a critical section lets its owner in again. If it
  // does get in, it must leave by itself, since only the owning thread may release the section.
  std::thread Other([&] {
    Entered = TryEnterCriticalSection(B.GetLockSection()) != 0;
    if (Entered) LeaveCriticalSection(B.GetLockSection());
  });
  Other.join();
  EXPECT_FALSE(Entered);
  B.Unlock();
  B.Unlock();
  EXPECT_EQ(B.GetLockDepth(), 0);
}

TEST(RasterBitmap, DataBlockRoundTrip) {
  TBitmap32 A;
  A.SetSize(3, 2);
  // X goes into the green byte and Y into the blue one, so swapped axes or a wrong row order would
  // show in the stream.
  Fill(A, [](Integer X, Integer Y) -> TColor32 { return 0x80000000u | (X << 8) | Y; });
  TMemoryStream S;
  A.WriteData(&S);
  // The block is width and height of 4 bytes each, low byte first, then the pixels row by row: 8 +
  // 24 = 32 bytes.
  EXPECT_EQ(S.GetSize(), 8 + 3 * 2 * 4);
  const Byte* Bytes = static_cast<const Byte*>(S.GetMemory());
  EXPECT_EQ(Bytes[0], 3);
  EXPECT_EQ(Bytes[4], 2);
  EXPECT_EQ(Bytes[8 + 4 * 2 + 1], 2);  // pixel (2, 0): green byte second
  EXPECT_EQ(Bytes[8 + 3], 0x80);

  TBitmap32 B;
  // Writing left the position at the end of the stream, so it is rewound before reading.
  S.SetPosition(0);
  B.ReadData(&S);
  EXPECT_TRUE(B.SameContent(&A));
  // Data equal to the ancestor's needs no storing. Without an ancestor it is stored unless the
  // bitmap is empty.
  EXPECT_FALSE(B.DataIsStored(&A));
  EXPECT_TRUE(B.DataIsStored(nullptr));
  TBitmap32 Empty;
  EXPECT_FALSE(Empty.DataIsStored(nullptr));
  EXPECT_TRUE(Empty.SameContent(&Empty));
}

// A block whose size promises more pixels than follow is refused before anything is
// allocated, and the bitmap keeps what it had.
TEST(RasterBitmap, DataBlockDoesNotTrustItsSize) {
  // A single pixel of 4 bytes follows each header. 3 x 2 needs 24, -1 gives a negative size, and
  // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits and would then look as if it fitted.
  const Integer Headers[][2] = {{3, 2}, {-1, 5}, {65536, 65536}, {2147483647, 2147483647}};
  for (const auto& H : Headers) {
    TBitmap32 B;
    B.SetSize(1, 1);
    *B.PixelAddress(0, 0) = 0xCAFEBABE;
    TBitmapEventLog Events(&B);
    TMemoryStream S;
    S.WriteBuffer(H, 8);
    const TColor32 OnePixel = 0;
    S.WriteBuffer(&OnePixel, 4);
    S.SetPosition(0);
    EXPECT_THROW(B.ReadData(&S), EReadError) << H[0] << "x" << H[1];
    EXPECT_EQ(B.GetWidth(), 1);
    EXPECT_EQ(*B.PixelAddress(0, 0), 0xCAFEBABEu);
    EXPECT_EQ(Events.Log.back(), "change");  // Changed runs also when the read fails
  }
}

TEST(RasterPixelRead, ClippedAndWrapped) {
  TBitmap32 B;
  B.SetSize(3, 2);
  // Pixels are numbered row by row: the low byte is Y * 3 + X, so each expected value names the
  // pixel that was read.
  Fill(B, [](Integer X, Integer Y) -> TColor32 { return 0xFF000000u | (Y * 3 + X); });
  B.SetOuterColor(0x77);
  B.SetClipRect(MakeRect(0, 0, 2, 2));
  EXPECT_EQ(B.PixelClipped(1, 1), 0xFF000004u);
  EXPECT_EQ(B.PixelClipped(2, 1), 0x77u);  // the clip's right edge is outside
  EXPECT_EQ(B.PixelClipped(-1, 0), 0x77u);
  B.SetWrapMode(wmRepeat);
  // Wrapping works within the 2 x 2 clip, not the 3 x 2 bitmap: (2, 3) repeats to (0, 1), which is
  // number 3.
  EXPECT_EQ(B.WrappedPixel(2, 3), 0xFF000003u);
  B.SetWrapMode(wmMirror);
  // The mirror repeats the edge pixel: -1 reflects to 0 and 2 reflects to 1, again giving number
  // 3.
  EXPECT_EQ(B.WrappedPixel(-1, 2), 0xFF000003u);
  B.SetWrapMode(wmClamp);
  // Clamping moves (9, -9) to the nearest corner of the clip, (1, 0), which is number 1.
  EXPECT_EQ(B.WrappedPixel(9, -9), 0xFF000001u);
}

// With an empty clip rectangle there is nothing to wrap into: the reads give OuterColor
// instead of dividing by zero or reading outside.
TEST(RasterPixelRead, WrappedReadsOfAnEmptyClip) {
  TBitmap32 B;
  B.SetSize(2, 2);
  B.SetOuterColor(0x55);
  // The rectangle lies wholly outside the 2 x 2 bitmap, so the stored clip collapses to all zeros.
  B.SetClipRect(MakeRect(5, 5, 9, 9));
  EXPECT_EQ(B.GetClipRect(), TRect());
  for (TWrapMode Mode : {wmClamp, wmRepeat, wmMirror}) {
    B.SetWrapMode(Mode);
    EXPECT_EQ(B.WrappedPixel(1, 1), 0x55u);
    EXPECT_EQ(B.WrappedInterpolatedPixel(0x8000, 0x8000), 0x55u);
  }
  EXPECT_EQ(B.InterpolatedPixel256Clipped(0, 0), 0x55u);
}

TEST(RasterPixelRead, Interpolated) {
  TCpuFeaturesScope Plain(0);  // the plain mix's numbers
  TBitmap32 B;
  B.SetSize(2, 2);
  *B.PixelAddress(0, 0) = 0xFF000000;
  *B.PixelAddress(1, 0) = 0xFFFFFFFF;
  *B.PixelAddress(0, 1) = 0xFF000000;
  *B.PixelAddress(1, 1) = 0xFFFFFFFF;
  B.SetOuterColor(0x01);
  // Halfway: the left pixel weighs GammaTable[127].
  const TColor32 Half = B.InterpolatedPixel256(128, 0);
  const TColor32 W = GammaTable[127];
  const TColor32 Top = MixColorsPlain(0xFF000000, 0xFFFFFFFF, W);
  // The vertical fraction is 0, so the upper row gets GammaTable[255] = 255, full weight. Both
  // rows are alike, so Top stands for either.
  EXPECT_EQ(Half, MixColorsPlain(Top, Top, GammaTable[255]));
  // 0x8000 in 1/65536 pixel and 128 in 1/256 pixel are the same half.
  EXPECT_EQ(B.InterpolatedPixelFixed(0x8000, 0), B.InterpolatedPixel256(128, 0));
  EXPECT_EQ(B.InterpolatedPixel256Clipped(256, 100), 0xFFFFFFFFu);  // on the right column
  EXPECT_EQ(B.InterpolatedPixel256Clipped(100, 256), B.Pixel(0, 1));
  // 256 lies exactly on the last column and needs no right neighbour. 257 would need column 2, so
  // it gives the outer colour, as does anything below 0.
  EXPECT_EQ(B.InterpolatedPixel256Clipped(257, 0), 0x01u);
  EXPECT_EQ(B.InterpolatedPixel256Clipped(-1, 0), 0x01u);
  B.SetWrapMode(wmRepeat);
  // Between the last column and the first again.
  const TColor32 Wrapped = B.WrappedInterpolatedPixel(0x18000, 0);
  // 0x18000 is 1.5, halfway between column 1 and column 0. The wrapped read uses the fraction 0x80
  // itself as weight, without GammaTable.
  EXPECT_EQ(Wrapped,
            MixColors(MixColors(0xFF000000, 0xFFFFFFFF, 0x80), MixColors(0xFF000000, 0xFFFFFFFF, 0x80), 0));
}

TEST(RasterBilinearMix, PlainAndWideForms) {
  const TColor32 P1[2] = {0xFF102030, 0x80F0E0D0};
  const TColor32 P2[2] = {0x00000000, 0xFFFFFFFF};
  for (TColor32 WX : {0u, 1u, 128u, 255u})
    for (TColor32 WY : {0u, 77u, 255u}) {
      // WX weighs the left pixel of both rows, then WY weighs the first row against the second.
      EXPECT_EQ(BilinearMixPlain(WX, WY, P1, P2),
                MixColorsPlain(MixColorsPlain(P1[0], P1[1], WX), MixColorsPlain(P2[0], P2[1], WX), WY));
      TColor32 Expected = 0;
      for (int S = 0; S < 32; S += 8) {
        const int A = (P1[0] >> S) & 255, Bv = (P1[1] >> S) & 255, C = (P2[0] >> S) & 255,
                  D = (P2[1] >> S) & 255;
        // The weights sum to 256 and the result is cut off, not rounded. Alpha of the first row at
        // WX = 128: (127 * 128 + 128 * 256) >> 8 = 49024 >> 8 = 191, where the exact value is
        // 191.5.
        const int T = ((A - Bv) * int(WX) + Bv * 256) >> 8, U = ((C - D) * int(WX) + D * 256) >> 8;
        Expected |= TColor32(((T - U) * int(WY) + U * 256) >> 8) << S;
      }
      EXPECT_EQ(BilinearMixMmx(WX, WY, P1, P2), Expected);
    }
  // Weights above 255 count as 255.
  EXPECT_EQ(BilinearMixPlain(300, 300, P1, P2), BilinearMixPlain(255, 255, P1, P2));
  TCpuFeaturesScope Scope(CpuFeatureBit(ci3DNow));
  EXPECT_EQ(BilinearMix, &BilinearMixMmx);
}

TEST(RasterUnitFunctions, GammaTable) {
  const std::pair<int, int> Expected[] = {{0, 0},   {1, 5},     {2, 9},     {3, 11},    {4, 14},
                                          {64, 97}, {128, 157}, {192, 209}, {254, 254}, {255, 255}};
  // Both ends stay fixed while the values between are raised, most visibly the dark ones: 64 gives
  // 97.
  for (auto [I, V] : Expected) EXPECT_EQ(GammaTable[I], V) << I;
}

TEST(RasterUnitFunctions, ColourAndFixedConversions) {
  // The system's colour has red in its low byte, TColor32 has blue there, so the two bytes change
  // places and alpha is set to 255.
  EXPECT_EQ(Color32FromColor(0x00332211), 0xFF112233u);
  const DWORD Face = GetSysColor(15);
  // The top bit marks an index into the system colours; it must be looked up before the bytes are
  // swapped.
  EXPECT_EQ(Color32FromColor(static_cast<Integer>(0x80000000u | 15)),
            Color32FromColor(static_cast<Integer>(Face)));
  EXPECT_EQ(FixedFromFloat(1.5), 0x18000);
  EXPECT_EQ(FixedFromFloat(-0.5 / 65536), 0);  // half to even
  EXPECT_EQ(FixedFromInt(-1), -65536);
  // No 16.16 form beyond +-32767: the conversions saturate instead of wrapping around.
  EXPECT_EQ(FixedFromFloat(40000.0), 2147483647);
  // 40000 * 65536 = 2,621,440,000 exceeds the 32-bit range. The lower limit is written as a
  // subtraction because 2147483648 itself is no int.
  EXPECT_EQ(FixedFromFloat(-40000.0), -2147483647 - 1);
  EXPECT_EQ(FixedFromInt(40000), 2147483647);
  EXPECT_EQ(FixedRectFromRect(MakeRect(1, 2, 3, 4)), MakeFixedRect(0x10000, 0x20000, 0x30000, 0x40000));
}

TEST(RasterUnitFunctions, Rectangles) {
  const TRectFloat F = {0.5f, 1.5f, 2.5f, 3.2f};
  // Nearest rounds halves to even, so 1.5 and 2.5 both give 2. Outer rounds away from the middle,
  // inner towards it.
  EXPECT_EQ(MakeRectFromFloat(F, erNearest), MakeRect(0, 2, 2, 3));
  EXPECT_EQ(MakeRectFromFloat(F, erOuter), MakeRect(0, 1, 3, 4));
  EXPECT_EQ(MakeRectFromFloat(F, erInner), MakeRect(1, 2, 2, 3));
  // Inner gives left 3 and right 2 here. The right edge is raised to the left one, so the result
  // is empty instead of inverted.
  EXPECT_EQ(MakeRectFromFloat({2.5f, 0, 2.2f, 0}, erInner), MakeRect(3, 0, 3, 0));
  const TRectFixed X = {0x8000, 0x18000, 0x28001, 0x30000};
  // The fixed form rounds exact halves down, 1.5 to 1, unlike the float form. 0x28001 is just
  // above 2.5 and gives 3.
  EXPECT_EQ(MakeRectFromFixed(X, erNearest), MakeRect(0, 1, 3, 3));
  EXPECT_EQ(MakeRectFromFixed(X, erOuter), MakeRect(0, 1, 3, 3));
  EXPECT_EQ(MakeRectFromFixed(X, erInner), MakeRect(1, 2, 2, 3));
  TRect R;
  EXPECT_TRUE(RectIntersect(R, MakeRect(0, 0, 2, 2), MakeRect(2, 0, 4, 2)));  // zero width counts
  EXPECT_EQ(R, MakeRect(2, 0, 2, 2));
  // A gap between the rectangles returns false and resets R to zeros, so no earlier result remains
  // in it.
  EXPECT_FALSE(RectIntersect(R, MakeRect(0, 0, 2, 2), MakeRect(3, 0, 4, 2)));
  EXPECT_EQ(R, TRect());
  EXPECT_TRUE(RectIsEmpty(MakeRect(2, 0, 2, 2)));
  EXPECT_TRUE(RectContainsPoint(MakeRect(0, 0, 2, 2), Point(1, 1)));
  EXPECT_FALSE(RectContainsPoint(MakeRect(0, 0, 2, 2), Point(2, 1)));
  R = MakeRect(1, 1, 2, 2);
  // Inflating by 1 and 2 gives (0, -1, 3, 4), and the offset then gives (10, 19, 13, 24).
  RectInflate(R, 1, 2);
  RectOffset(R, 10, 20);
  EXPECT_EQ(R, MakeRect(10, 19, 13, 24));
}

TEST(RasterBitmap, DrawOntoDCCopiesThePixels) {
  TBitmap32 B;
  B.SetSize(2, 2);
  *B.PixelAddress(1, 0) = 0xFF112233;
  *B.PixelAddress(0, 1) = 0xFF445566;
  TBitmap32 Target;  // its surface DC is a memory DC with a 32-bit top-down section
  Target.SetSize(4, 4);
  B.DrawOntoDC(Target.GetSurfaceDC(), 1, 1);
  // The alpha byte is masked out because a GDI copy doesn't promise its value.
  EXPECT_EQ(Target.Pixel(2, 1) & 0x00FFFFFF, 0x112233u);
  EXPECT_EQ(Target.Pixel(1, 2) & 0x00FFFFFF, 0x445566u);
  EXPECT_EQ(Target.Pixel(0, 0), 0u);
  TBitmap32 Empty;
  // Nothing is compared after this: drawing an empty bitmap only has to return without raising.
  Empty.DrawOntoDC(Target.GetSurfaceDC(), 0, 0);
}
