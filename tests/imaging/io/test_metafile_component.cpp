// The component's metafile loads: WMF and EMF drawn into a 24-bit picture at its own size, a
// proportional or a given size, within the library's limit, with the unpainted part transparent.
#include <new>

#include "ComponentTestSupport.h"
#include "imaging/io/ieiolibrary.h"
#include "platform/classes/Canvas.h"
#include "platform/classes/Metafile.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/FontEngine.h"
#include "platform/gdi/text/TextWork.h"
#include "tests/imaging/core/BitmapTestSupport.h"
#include "tests/platform/gdi/BitmapRecordMetafiles.h"
#include "tests/platform/gdi/CostlyMetafiles.h"
#include "tests/platform/gdi/TextMetafiles.h"

namespace {

// A 20 x 10 enhanced metafile: a red left half, a pixel in the key colour, the rest unpainted.
std::string HalfRedEmf() {
  TMetafile M;
  M.SetWidth(20);
  M.SetHeight(10);
  {
    TMetafileCanvas C(&M, nullptr);
    C.GetBrush()->SetColor(clRed);
    C.FillRect(TRect{0, 0, 10, 10});
    C.SetPixels(15, 8, static_cast<TColor>(66051));
  }
  TMemoryStream S;
  M.SaveToStream(&S);
  return std::string(static_cast<const char*>(S.GetMemory()), static_cast<size_t>(S.GetSize()));
}

// Red, green, blue of a 24-bit picture's pixel.
TColor PixelOf(TIEBitmap* B, Integer X, Integer Y) {
  const auto* P = static_cast<const Byte*>(B->GetScanline(Y)) + X * 3;
  return static_cast<TColor>(P[2] | (P[1] << 8) | (P[0] << 16));
}

Byte AlphaOf(TIEBitmap* B, Integer X, Integer Y) {
  return static_cast<const Byte*>(B->GetAlphaChannel()->GetScanline(Y))[X];
}

class TMetafileComponentTest : public TComponentTest {
 protected:
  void TearDown() override {
    PlaybackWorkLimits = TPlaybackWorkLimits{};
    TComponentTest::TearDown();
  }
  // The playback's work allowance pinned to Work units.
  static void PinWork(Int64 Work) { PlaybackWorkLimits.Work = Work; }
  void Load(const std::vector<Byte>& Bytes, Integer Width, Integer Height) {
    TMemoryStream S;
    S.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
    S.SetPosition(0);
    IO.LoadFromStreamMetafile(&S, Width, Height, true);
  }
  // The kind of reason the last load stored; -1 for none.
  int StoredKind() const {
    const std::optional<TRefusal>& Stored = IO.GetParams()->ReadRefusal;
    return Stored ? static_cast<int>(Stored->Kind) : -1;
  }
  static constexpr int TooCostly = static_cast<int>(TRefusalKind::MetafileTooCostly);
  TZezudIdIO IO{nullptr};
};

TEST_F(TMetafileComponentTest, FilesLoadAtTheirOwnSizeWithTransparency) {
  const std::u16string Name = WriteFile("half.emf", HalfRedEmf());
  IO.SetBackground(clBlue);
  IO.LoadFromFile(Name);
  ASSERT_FALSE(IO.GetAborting());
  TIEBitmap* B = IO.GetIEBitmap();
  ASSERT_EQ(B->GetWidth(), 20);
  ASSERT_EQ(B->GetHeight(), 10);
  EXPECT_EQ(B->GetPixelFormat(), ie24RGB);
  EXPECT_EQ(IO.GetParams()->FileType, ioEMF);
  EXPECT_EQ(IO.GetParams()->FileName, Name);
  EXPECT_EQ(IO.GetParams()->FileWidth, 20);
  EXPECT_EQ(PixelOf(B, 2, 2), clRed);
  EXPECT_EQ(PixelOf(B, 15, 2), clBlue);  // the component's background
  ASSERT_TRUE(B->HasAlphaChannel());
  EXPECT_EQ(AlphaOf(B, 2, 2), 255);
  EXPECT_EQ(AlphaOf(B, 15, 2), 0);
  // A pixel the metafile itself paints in the key colour is transparent too.
  EXPECT_EQ(PixelOf(B, 15, 8), static_cast<TColor>(66051));
  EXPECT_EQ(AlphaOf(B, 15, 8), 0);
}

TEST_F(TMetafileComponentTest, SizeRulesAndTheLimit) {
  const std::string Emf = HalfRedEmf();
  struct TCase {
    Integer W, H, WantW, WantH;
  };
  for (const TCase& C :
       {TCase{40, -1, 40, 20}, TCase{-1, 5, 10, 5}, TCase{7, 3, 7, 3}, TCase{-1, -1, 20, 10}}) {
    TMemoryStream S;
    S.WriteBuffer(Emf.data(), static_cast<Integer>(Emf.size()));
    S.SetPosition(0);
    IO.LoadFromStreamMetafile(&S, C.W, C.H, false);
    EXPECT_FALSE(IO.GetAborting());
    EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), C.WantW) << C.W << "," << C.H;
    EXPECT_EQ(IO.GetIEBitmap()->GetHeight(), C.WantH) << C.W << "," << C.H;
    EXPECT_FALSE(IO.GetIEBitmap()->HasAlphaChannel());
    EXPECT_TRUE(IO.GetParams()->FileName.empty());
  }
  // The larger side is held to the library's limit, the other in proportion.
  IEMetafileMaxSize = 8;
  TMemoryStream S;
  S.WriteBuffer(Emf.data(), static_cast<Integer>(Emf.size()));
  S.SetPosition(0);
  IO.LoadFromStreamMetafile(&S, -1, -1, false);
  IEMetafileMaxSize = 8000;
  EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 8);
  EXPECT_EQ(IO.GetIEBitmap()->GetHeight(), 4);
}

TEST_F(TMetafileComponentTest, EmptyOrInvalidMetafiles) {
  // A metafile without a size sets Aborting and keeps the picture.
  TMetafile Empty;
  { TMetafileCanvas C(&Empty, nullptr); }
  TMemoryStream S;
  Empty.SaveToStream(&S);
  S.SetPosition(0);
  IO.GetIEBitmap()->Allocate(3, 3, ie24RGB);
  IO.LoadFromStreamMetafile(&S, -1, -1, true);
  EXPECT_TRUE(IO.GetAborting());
  EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 3);
  // Data that is no metafile raises the picture class's error.
  TMemoryStream Junk;
  Junk.WriteBuffer("junk data here", 14);
  Junk.SetPosition(0);
  EXPECT_THROW(IO.LoadFromStreamMetafile(&Junk, -1, -1, true), EInvalidGraphic);
  EXPECT_TRUE(IO.GetAborting());
}

// The 20 x 10 picture takes 600 bytes, its alpha channel 200 (with the allocator's slack, 728
// and 328). A picture without memory fails with the allocation failure, so that its caller can
// say it was memory; a transparency without memory is left out.
TEST_F(TMetafileComponentTest, APictureWithoutMemoryFailsAndATransparencyWithoutMemoryIsLeftOut) {
  const std::u16string Name = WriteFile("half.emf", HalfRedEmf());
  {
    TAllocationFailureGuard NoPicture([](UInt64 Bytes) { return Bytes >= 700; });
    IEAllowChunks = IEAllowFileFallback = false;
    EXPECT_THROW(IO.LoadFromFile(Name), std::bad_alloc);
    EXPECT_TRUE(IO.GetAborting());
    EXPECT_TRUE(IO.GetIEBitmap()->IsEmpty());
  }
  {
    TAllocationFailureGuard NoAlpha([](UInt64 Bytes) { return Bytes >= 300 && Bytes < 700; });
    IEAllowChunks = IEAllowFileFallback = false;
    IO.LoadFromFile(Name);
    EXPECT_FALSE(IO.GetAborting());
    EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 20);
    EXPECT_EQ(PixelOf(IO.GetIEBitmap(), 2, 2), clRed);
    EXPECT_FALSE(IO.GetIEBitmap()->HasAlphaChannel());
  }
}

TEST_F(TMetafileComponentTest, ParametersAndLoadsByCode) {
  const std::string Emf = HalfRedEmf();
  TMemoryStream S;
  S.WriteBuffer(Emf.data(), static_cast<Integer>(Emf.size()));
  S.SetPosition(0);
  IO.GetIEBitmap()->Allocate(3, 3, ie24RGB);
  IO.ParamsFromStreamFormat(&S, ioEMF);
  EXPECT_EQ(IO.GetParams()->FileType, ioEMF);
  EXPECT_EQ(IO.GetParams()->Width, 20);
  EXPECT_EQ(IO.GetParams()->Height, 10);
  EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 3);
  S.SetPosition(0);
  IO.LoadFromStreamFormat(&S, ioEMF);
  EXPECT_EQ(IO.GetParams()->FileType, ioEMF);
  EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 20);
  EXPECT_TRUE(IO.GetIEBitmap()->HasAlphaChannel());
}

// An old-style file's parameters come from its header and window extent: reading them does not
// convert the drawing (a load would convert it a second time). A record the conversion refuses
// shows only when the file is loaded, as for data that is no metafile.
TEST_F(TMetafileComponentTest, ParametersOfAnOldStyleFileNeedNoConversion) {
  TWmf W;
  W.Record(text_metafiles::WmfSetWindowExt, {120, 160});
  W.Record(text_metafiles::WmfSetTextColor, {});  // no colour: the conversion refuses the file
  const std::vector<Byte> Bytes = W.Bytes();
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
  S.SetPosition(0);
  IO.ParamsFromStreamFormat(&S, ioWMF);
  EXPECT_EQ(IO.GetParams()->FileType, ioWMF);
  EXPECT_EQ(IO.GetParams()->Width, 160);
  EXPECT_EQ(IO.GetParams()->Height, 120);
  S.SetPosition(0);
  EXPECT_THROW(IO.LoadFromStreamFormat(&S, ioWMF), EInvalidGraphic);
  EXPECT_TRUE(IO.GetAborting());
}

// Files that ask for far more drawing than their picture needs end past the playback's work
// budget: a partial load of the whole picture, with what was drawn, opaque (a mask is made only
// for a whole drawing), that says the drawing costs more than a load may.
TEST_F(TMetafileComponentTest, DrawingPastTheWorkBudgetIsAPartialLoad) {
  PinWork(16 * 64 * 64);
  IO.SetBackground(clWhite);
  struct TCase {
    const char* Name;
    std::vector<Byte> Bytes;
    TColor Middle;
  };
  for (const TCase& C : {TCase{"rectangles", ManyWholeRectangles(), clBlack},
                         TCase{"flood fills", ManyWholeFloodFills(), clRed}}) {
    SCOPED_TRACE(C.Name);
    Load(C.Bytes, 64, 64);
    ASSERT_FALSE(IO.GetAborting());
    EXPECT_TRUE(IO.GetPartialLoad());
    TIEBitmap* B = IO.GetIEBitmap();
    ASSERT_EQ(B->GetWidth(), 64);
    ASSERT_EQ(B->GetHeight(), 64);
    EXPECT_EQ(PixelOf(B, 32, 32), C.Middle);
    EXPECT_FALSE(B->HasAlphaChannel());
    EXPECT_EQ(StoredKind(), TooCostly);
  }
  // Within the budget the same kind of file is whole, and no reason of the load before stays.
  Load(ManyWholeRectangles(3), 64, 64);
  EXPECT_FALSE(IO.GetAborting());
  EXPECT_FALSE(IO.GetPartialLoad());
  EXPECT_EQ(StoredKind(), -1);
}

// The processor-time backstop and the memory allowance for what records build end a drawing as
// its work does, and the load says so too. A deadline a nanosecond away has passed at the first
// look at the clock, whatever the machine; an allowance of no memory cannot hold the first clip.
TEST_F(TMetafileComponentTest, TheTimeBackstopOrTheMemoryAllowanceEndingADrawingSaysSo) {
  struct TCase {
    const char* Name;
    std::vector<Byte> Bytes;
    void (*Pin)(TPlaybackWorkLimits&);
  };
  const TCase Cases[] = {
      {"processor time", ManyWholeRectangles(), [](TPlaybackWorkLimits& L) { L.TimeNs = 1; }},
      {"memory", ClipGridThen(TClipWork::SaveAndMove, 4), [](TPlaybackWorkLimits& L) {
         L.MemoryPerPixel = 0;
         L.MemoryFixed = 0;
       }}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    PlaybackWorkLimits = TPlaybackWorkLimits{};
    Load(C.Bytes, 64, 64);
    ASSERT_FALSE(IO.GetAborting());
    EXPECT_FALSE(IO.GetPartialLoad());
    EXPECT_EQ(StoredKind(), -1);
    C.Pin(PlaybackWorkLimits);
    Load(C.Bytes, 64, 64);
    ASSERT_FALSE(IO.GetAborting());
    EXPECT_TRUE(IO.GetPartialLoad());
    EXPECT_EQ(StoredKind(), TooCostly);
  }
}

// Text that the budget ends is a partial load; text culled off the picture costs nothing and is
// whole. Neither leaves its glyphs behind.
TEST_F(TMetafileComponentTest, HugeTextIsPartialWhenCutAndLeavesNoGlyphsBehind) {
  PinWork(Int64{1} << 26);
  Load(text_metafiles::ManyGlyphsEmf(1024, 8000, -1024, true), 256, 256);
  ASSERT_FALSE(IO.GetAborting());
  EXPECT_TRUE(IO.GetPartialLoad());
  EXPECT_LE(GlyphCacheBytes(), GlyphCacheLimit);
  PlaybackWorkLimits = TPlaybackWorkLimits{};
  Load(text_metafiles::HugeTextWmf(), -1, -1);
  ASSERT_FALSE(IO.GetAborting());
  EXPECT_FALSE(IO.GetPartialLoad());
  EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 100);
  EXPECT_LE(GlyphCacheBytes(), GlyphCacheLimit);
}

// A picture cut short has no transparency: a drawing over the key colour could get further than
// the picture's did (a flood fill of the background takes the budget on the picture but does
// nothing on the key colour), and the strip after it would show as painted; or less far, and
// leave what was drawn transparent.
TEST_F(TMetafileComponentTest, APictureCutShortStaysOpaque) {
  TEmf E;
  E.Picture(40);
  E.Add(EMR_MOVETOEX, {20, 0}).Add(EMR_LINETO, {20, 40});  // a border down the middle
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});     // black brush
  E.Add(EMR_EXTFLOODFILL, {5, 5, 0xFFFFFF, 1});            // the white left half
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 2});     // grey brush
  E.Add(EMR_RECTANGLE, {30, 0, 40, 40});                   // a strip on the right
  // Half of it for the picture: its background, the records up to the border and the border,
  // not the fill.
  PinWork(6000);
  IO.SetBackground(clWhite);
  Load(E.Bytes(), -1, -1);
  ASSERT_FALSE(IO.GetAborting());
  EXPECT_TRUE(IO.GetPartialLoad());
  TIEBitmap* B = IO.GetIEBitmap();
  ASSERT_EQ(B->GetWidth(), 40);
  EXPECT_EQ(PixelOf(B, 20, 10), clBlack);  // the border was drawn
  EXPECT_EQ(PixelOf(B, 35, 20), clWhite);  // the strip was not
  EXPECT_FALSE(B->HasAlphaChannel());
}

// The abort flag is looked at between records: a listener that stops the load at a quarter of
// its records leaves the rest undrawn.
TEST_F(TMetafileComponentTest, AStopBetweenRecordsEndsTheDrawing) {
  TEmf E;
  E.Picture(40);
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // black brush
  // Each record widens a black band from the left edge by one column.
  for (Integer I = 0; I < 40; ++I) E.Add(EMR_RECTANGLE, {0, 0, Field(I + 1), 40});
  struct TStopper {
    TZezudIdIO* IO;
    std::vector<Integer> Percents;
    void Progress(TObject*, Integer Percent) {
      Percents.push_back(Percent);
      if (Percent >= 25) IO->SetAborting(true);
    }
  } Stopper{&IO, {}};
  IO.SetOnProgress(TIEProgressEvent(&Stopper, &TStopper::Progress));
  IO.SetBackground(clWhite);
  Load(E.Bytes(), -1, -1);
  IO.SetOnProgress(TIEProgressEvent());
  EXPECT_TRUE(IO.GetAborting());
  ASSERT_FALSE(Stopper.Percents.empty());
  EXPECT_LT(Stopper.Percents.front(), 25);
  // What was drawn before the stop is kept; the records after it were not played.
  TIEBitmap* B = IO.GetIEBitmap();
  ASSERT_EQ(B->GetWidth(), 40);
  EXPECT_EQ(PixelOf(B, 0, 20), clBlack);
  EXPECT_EQ(PixelOf(B, 30, 20), clWhite);
}

// A record that draws long is heard within its own drawing, by its work: the gauge stands while
// the listener hears of it, and a stop asked there ends the drawing within the record, not after
// the whole of it.
TEST_F(TMetafileComponentTest, ALongRecordIsHeardAndStoppedWithinItsDrawing) {
  // Strings longer than the lines the text layer keeps once shaped: each one is shaped anew.
  const std::vector<Byte> File =
      text_metafiles::ScriptChangingPolyEmf(64, 20, 5000, text_metafiles::TScriptMix::Hebrew);
  PlaybackWorkLimits.TimeNs = PaintUnlimited;  // the drawing's end decided by the work alone
  struct TListener {
    TZezudIdIO* IO;
    Integer StopAtRepeat;  // asks to stop once the gauge stood this often; 0: never
    Integer Last = -1, Repeats = 0;
    void Progress(TObject*, Integer Percent) {
      Repeats += Percent == Last;
      Last = Percent;
      if (StopAtRepeat && Repeats >= StopAtRepeat) IO->SetAborting(true);
    }
  };
  const auto WorkOfLoad = [&](TListener& L) {
    IO.SetOnProgress(TIEProgressEvent(&L, &TListener::Progress));
    TPaintBudgetScope Outer(TPaintAllowance{PaintUnlimited, PaintUnlimited, PaintUnlimited});
    Load(File, 64, 64);
    IO.SetOnProgress(TIEProgressEvent());
    return Outer.Used();
  };
  TListener Whole{&IO, 0};
  const Int64 WholeWork = WorkOfLoad(Whole);
  ASSERT_FALSE(IO.GetAborting());
  ASSERT_GT(WholeWork, 8 * PaintListenWork);
  EXPECT_GE(Whole.Repeats, 8);  // heard about every PaintListenWork of the text's drawing
  TListener Stopper{&IO, 2};
  const Int64 StoppedWork = WorkOfLoad(Stopper);
  EXPECT_TRUE(IO.GetAborting());
  EXPECT_LE(StoppedWork, 4 * PaintListenWork);
  // The user stopped it, not its cost: the load gives no reason of its own.
  EXPECT_EQ(StoredKind(), -1);
}

// Records of one line that nests, pairs or isolates without end load whole, with no reason, and
// their levels are worked out to the last character: 35,000 isolates closed, 15,000 closed as
// they open, isolates never
// closed, explicit characters nested far past the deepest level (the shortest line that once
// ended the program inside a library, and longer), and one embedding over a line of bracket pairs,
// which that library recursed through once a pair. A load of such a line that the user stops (at its first
// report) gives no reason either: it was stopped.
TEST_F(TMetafileComponentTest, LinesThatNestPairOrIsolateWithoutEndLoadWhole) {
  const auto LineEmf = [](const std::u16string& Lead, const std::u16string& Words, std::size_t Chars) {
    TEmf E;
    E.Picture(64);
    TFaceLine Line;
    Line.Face = u"DejaVu Sans";
    Line.Text = Lead;
    while (Line.Text.size() < Chars) Line.Text += Words;
    AddFaceLine(E, Line, 32);
    return E.Bytes();
  };
  const std::u16string Nested = u"\u2068\u200F\u202B\u2066\u2067\u232A\u202Ea\u06DD\u202C";
  struct TCase {
    const char* Name;
    std::u16string Lead, Words;
    std::size_t Chars;
  } const Cases[] = {
      {"letters", u"", u"\u05D0b  ", 140000},
      {"isolates closed", u"", u"\u2068\u05D0b\u2069", 140000},
      {"isolates closed as they open", u"", u"\u2066\u2069\u05D0b", 60000},
      {"isolates never closed", u"", u"\u2068\u05D0b ", 70000},
      {"nested past the deepest level, shortest", u"", Nested, 220},
      {"nested past the deepest level", u"", Nested, 500},
      {"bracket pairs under an embedding", u"\u202B", u"(\u05D0)", 300000},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const Int64 Levelled = GTextWork[TTextPhase::Levelled];
    Load(LineEmf(C.Lead, C.Words, C.Chars), -1, -1);
    ASSERT_FALSE(IO.GetAborting());
    EXPECT_FALSE(IO.GetPartialLoad());
    EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 64);
    EXPECT_GE(GTextWork[TTextPhase::Levelled] - Levelled, static_cast<Int64>(C.Chars));
    EXPECT_EQ(StoredKind(), -1);
  }
  struct TStopper {
    TZezudIdIO* IO;
    void Progress(TObject*, Integer) { IO->SetAborting(true); }
  } Stopper{&IO};
  IO.SetOnProgress(TIEProgressEvent(&Stopper, &TStopper::Progress));
  Load(LineEmf(u"", u"\u2068\u05D0b\u2069", 140000), -1, -1);
  IO.SetOnProgress(TIEProgressEvent());
  EXPECT_TRUE(IO.GetAborting());
  EXPECT_EQ(StoredKind(), -1);
}

// Records of one base and tens of thousands of marks or selectors load whole, with no reason,
// every character shaped, in clusters no longer than Unicode's Stream-Safe Text Format allows (a
// base and 30 marks): the shaper, quadratic on a long run in one cluster, held the load for
// seconds unheard.
TEST_F(TMetafileComponentTest, ABaseWithTensOfThousandsOfMarksLoadsWholeInBoundedClusters) {
  const struct {
    const char16_t* Face;
    std::u16string Base, Extender;
    std::size_t Chars;
  } Cases[] = {
      {u"DejaVu Sans", u"\u0628", u"\u064B", 40001},
      {u"DejaVu Sans", u"a", u"\u0301", 100001},
      {u"IPAGothic", u"\u4E00", u"\uFE00", 20001},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Extender[0]));
    TEmf E;
    E.Picture(64);
    TFaceLine Line;
    Line.Face = C.Face;
    Line.Text = C.Base;
    while (Line.Text.size() < C.Chars) Line.Text += C.Extender;
    AddFaceLine(E, Line, 32);
    const Int64 Shaped = GTextWork[TTextPhase::Shaped];
    GTextWork.LongestCluster = 0;
    Load(E.Bytes(), -1, -1);
    ASSERT_FALSE(IO.GetAborting());
    EXPECT_FALSE(IO.GetPartialLoad());
    EXPECT_EQ(StoredKind(), -1);
    EXPECT_GE(GTextWork[TTextPhase::Shaped] - Shaped, static_cast<Int64>(C.Chars));
    EXPECT_EQ(GTextWork.LongestCluster, 31);
  }
}

// Bitmaps of the kinds writers use besides plain colour DIBs load whole. A record whose bitmap
// cannot be read is left out: what follows it is drawn, with its transparency, and the load is
// partial.
TEST_F(TMetafileComponentTest, BitmapRecordsLoadWholeAndAnUnreadableOneIsLeftOut) {
  IO.SetBackground(clWhite);
  TDibFields Jpeg = Dib32(2, 2, {0, 0, 0, 0});
  Jpeg.Info[4] = BI_JPEG;
  const std::vector<DWORD> StretchHead{0,       0, 0, 0, 20, 20, 0, 0, 2, 2, 0, 0, 0, 0, DIB_RGB_COLORS,
                                       SRCCOPY, 8, 8};
  struct TCase {
    const char* Name;
    std::vector<Byte> Bytes;
    bool Whole;
  };
  const TCase Cases[] = {
      {"monochrome brush", MonoBrushEmf().Bytes(), true},
      {"old-style monochrome brush", MonoBrushWmf().Bytes(), true},
      {"RLE8 bit-block",
       BandedEmf({{EMR_BITBLT, BitBltFields(20, 20, 4, 4, DIB_RGB_COLORS, RleSampleDib(false))}}).Bytes(),
       true},
      {"stretch-DIB of a JPEG", BandedEmf({{EMR_STRETCHDIBITS, WithDib(StretchHead, 10, Jpeg)}}).Bytes(),
       false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Load(C.Bytes, -1, -1);
    ASSERT_FALSE(IO.GetAborting());
    EXPECT_EQ(IO.GetPartialLoad(), !C.Whole);
    EXPECT_EQ(StoredKind(), -1);  // a record left out is no matter of cost
    TIEBitmap* B = IO.GetIEBitmap();
    ASSERT_EQ(B->GetWidth(), TEmf::Side);
    ASSERT_EQ(B->GetHeight(), TEmf::Side);
    EXPECT_EQ(PixelOf(B, 8, 8), static_cast<TColor>(BandRed));
    EXPECT_EQ(PixelOf(B, 8, 40), static_cast<TColor>(BandBlue));
    ASSERT_TRUE(B->HasAlphaChannel());
    EXPECT_EQ(AlphaOf(B, 8, 40), 255);
  }
  Load(MonoBrushEmf().Bytes(), -1, -1);
  EXPECT_EQ(PixelOf(IO.GetIEBitmap(), 17, 24), static_cast<TColor>(MonoBack));
  EXPECT_EQ(PixelOf(IO.GetIEBitmap(), 21, 24), static_cast<TColor>(MonoText));
}

}  // namespace
