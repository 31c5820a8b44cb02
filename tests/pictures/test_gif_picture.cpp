// GIF pictures in memory: frames, colour tables, drawing, assignment, import and compaction.
#include <gmock/gmock.h>

#include "pictures/GIFColorReduce.h"
#include "platform/classes/Icon.h"
#include "platform/classes/Metafile.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Cursors.h"
#include "tests/pictures/GifTestSupport.h"

namespace {

// A picture with one frame per entry: rectangle and pixels, all on a shared local table.
TGIFSubImage* AddFrame(TGIFImage& G, TRect R, std::vector<Byte> Pixels, std::vector<TColor> Colors) {
  auto* F = new TGIFSubImage(&G);
  // The frame goes to the picture before it is placed, so PlaceFrame can check it against the
  // screen and report to the picture's warning handler. Callers get a raw pointer and none of them
  // deletes it.
  G.AppendFrame(F);
  F->PlaceFrame(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  for (TColor C : Colors) F->LocalColors()->AddColor(C);
  // The copy has no bound of its own, so Pixels must hold at most width times height entries, such
  // as nine for a 3 x 3 frame. An empty list leaves the buffer as PlaceFrame made it.
  if (!Pixels.empty()) std::copy(Pixels.begin(), Pixels.end(), F->Data());
  return F;
}

// Gives back the frame's control extension and adds one first if there is none, so repeated calls
// set fields on the same block. Adding one has side effects the tests rely on: it raises the file
// version and gives Compact a block to tidy.
TGIFGraphicControlExtension* Control(TGIFSubImage* F) {
  if (!F->ControlExt()) F->ExtensionBlocks()->Add(new TGIFGraphicControlExtension(F));
  return F->ControlExt();
}

// The fill colour doubles as a marker: a test that finds it after drawing knows the picture left
// that pixel alone.
std::unique_ptr<TBitmap> Canvas(Integer W, Integer H, TColor Fill) {
  auto B = std::make_unique<TBitmap>();
  B->SetWidth(W);
  B->SetHeight(H);
  B->GetCanvas()->GetBrush()->SetColor(Fill);
  B->GetCanvas()->FillRect(Rect(0, 0, W, H));
  return B;
}

// Counts change notifications; a test binds Changed to OnChange and compares Count afterwards.
struct TChangeCount {
  Integer Count = 0;
  void Changed(TObject*) { ++Count; }
};

}  // namespace

TEST(GIFColorMap, DepthPaddingAndSearch) {
  TGIFImage G;
  // Colours are written blue-green-red from the high byte down, so 0x0000FF is red. Red stands in
  // the table twice, at 0 and 2, to show which copy a search returns.
  TGIFSubImage* F = AddFrame(G, Rect(0, 0, 1, 1), {0}, {0x0000FF, 0x00FF00, 0x0000FF});
  TGIFColorMap* Map = F->LocalColors();
  // Three colours need two bits, since one bit reaches two entries and two bits reach four.
  EXPECT_EQ(Map->Depth(), 2);
  TMemoryStream S;
  Map->SaveToStream(&S);
  // The table is written padded to its full depth: four entries of three bytes make 12, and byte 9
  // starts the padding entry, which is black.
  EXPECT_EQ(S.GetSize(), 12);
  EXPECT_EQ(static_cast<const Byte*>(S.GetMemory())[9], 0);
  // With duplicates the search returns the last match, index 2 and not 0.
  EXPECT_EQ(Map->FindColor(0x0000FF), 2);
  // Points the single pixel at the second red, which leaves indexes 0 and 1 unused before the
  // sort.
  std::fill(F->Data(), F->Data() + F->PixelCount(), 2);
  EXPECT_TRUE(Map->SortByUse());
  // Sorting moved the used copy first and cut the unused green.
  EXPECT_EQ(Map->FindColor(0x0000FF), 0);
  EXPECT_EQ(Map->Count(), 1);
  // Sorting renumbers the pixels along with the table: the pixel held 2 and now holds 0, still
  // red.
  EXPECT_EQ(F->PixelAt(0, 0), 0);
  // A second sort finds nothing to do and says so by returning false.
  EXPECT_FALSE(Map->SortByUse());
  // One colour still counts as one bit deep, so the saved table has two entries, 6 bytes.
  EXPECT_EQ(Map->Depth(), 1);
  TMemoryStream One;
  Map->SaveToStream(&One);
  EXPECT_EQ(One.GetSize(), 6);
  ExpectError<GIFException>([&] { Map->DeleteColor(3); }, "Invalid color index");
  // Fills the table from its one remaining colour up to 256, the largest size; the next colour
  // must be refused.
  for (Integer I = Map->Count(); I < 256; ++I) Map->AddColor(I);
  ExpectError<GIFException>([&] { Map->AddColor(0); }, "Color table overflow");
  TGIFImage Empty;
  ExpectError<GIFException>([&] { Empty.ScreenColors()->ColorAt(0); }, "Color table is empty");
}

// Index 0 is used twice, index 1 once and index 2 never, so the counts 2, 1, 0 already fall. The
// sort then reports success and leaves the unused third colour in place, unlike the test above,
// where a reordering cut it.
TEST(GIFColorMap, SortingTablesAlreadyInOrderKeepsUnusedColours) {
  TGIFImage G;
  TGIFSubImage* F = AddFrame(G, Rect(0, 0, 3, 1), {0, 0, 1}, {1, 2, 3});
  EXPECT_TRUE(F->LocalColors()->SortByUse());
  EXPECT_EQ(F->LocalColors()->Count(), 3);
  EXPECT_TRUE(F->LocalColors()->UsageSorted());
}

TEST(GIFFrame, GeometryAndPixels) {
  TGIFImage G;
  TWarnings W;
  // The handler is attached before the first frame exists, so the empty list below proves that a
  // frame which sets the screen size raises no warning.
  G.OnGIFWarning = TGIFWarning(&W, &TWarnings::Handler);
  TGIFSubImage* F = AddFrame(G, Rect(0, 0, 10, 10), {}, {0});
  EXPECT_TRUE(W.List.empty());
  EXPECT_EQ(G.GetWidth(), 10);
  F->PlaceFrame(4, 0, 2, 2);
  // The screen is 10 wide and the target 100, a scale of 10: left 4 becomes 40, and the width of 2
  // ends at 60.
  EXPECT_EQ(F->MapToRect(Rect(0, 0, 100, 100)), Rect(40, 0, 60, 20));
  F->Data()[0] = 5;
  // Resizing from 2 x 2 to 3 x 2 gives six pixels and clears them; the 5 stored at the start does
  // not survive.
  F->SetWidth(3);
  EXPECT_EQ(F->PixelCount(), 6);
  EXPECT_EQ(F->PixelAt(0, 0), 0);
  // Columns run from 0 to 2 in a frame 3 wide, so 3 is the first one out of range.
  ExpectError<GIFException>([&] { F->PixelAt(3, 0); }, "Invalid pixel coordinates");
  ExpectError<GIFException>([&] { F->RowAt(-1); }, "Invalid pixel coordinates");
  // Left 9 plus width 3 reaches 12 on a screen of 10. Placing a frame past the edge warns twice,
  // in this order, and then widens the screen to 12 instead of throwing.
  F->PlaceFrame(9, 0, 3, 2);
  EXPECT_THAT(W.List, ::testing::ElementsAre("Image width too small for contained frames",
                                             "Image exceeds Logical Screen size"));
  EXPECT_EQ(G.GetWidth(), 12);
}

TEST(GIFPicture, SizesVersionsAndStillFrames) {
  TGIFImage G;
  // A picture without frames has version 0, which saving refuses. Plain frames raise it to 1, and
  // the first control extension raises it to 2.
  EXPECT_EQ(G.FileVersion(), 0);
  ExpectError<GIFException>([&] { SaveBytes(G); }, "Unsupported GIF version");
  TGIFSubImage* A = AddFrame(G, Rect(0, 0, 4, 4), std::vector<Byte>(16, 0), {0x0000FF});
  AddFrame(G, Rect(0, 0, 4, 4), std::vector<Byte>(16, 0), {0x00FF00});
  AddFrame(G, Rect(0, 0, 4, 4), std::vector<Byte>(16, 0), {0xFF0000});
  EXPECT_EQ(G.FileVersion(), 1);
  Control(A);
  EXPECT_EQ(G.FileVersion(), 2);
  TChangeCount Changes;
  G.OnChange = TNotifyEvent(&Changes, &TChangeCount::Changed);
  // Unlike placing a frame, shrinking the screen below its frames throws, and the old width of 4
  // stays.
  ExpectError<GIFException>([&] { G.SetWidth(3); }, "Image width too small for contained frames");
  EXPECT_EQ(G.GetWidth(), 4);
  G.SetWidth(4);
  // Neither the refused width nor setting the width it already has may send a notification.
  EXPECT_EQ(Changes.Count, 0);
  // Not animated: the still frame, or frame 0 when it is out of range.
  G.PaintFlags = static_cast<TGIFPaintFlags>(G.PaintFlags & ~gpAnimate);
  auto Target = Canvas(4, 4, 0xFFFFFF);
  G.StillFrame = 1;
  Target->GetCanvas()->StretchDraw(Rect(0, 0, 4, 4), &G);
  EXPECT_EQ(PixelAt(*Target, 0, 0), 0x00FF00u);
  // Three frames end at index 2, so 5 is out of range and the red frame 0 is drawn over the green
  // one.
  G.StillFrame = 5;
  Target->GetCanvas()->StretchDraw(Rect(0, 0, 4, 4), &G);
  EXPECT_EQ(PixelAt(*Target, 0, 0), 0x0000FFu);
  TGIFImage Empty;
  auto Untouched = Canvas(4, 4, 0x123456);
  // Drawing a picture without frames must neither fail nor paint, so the fill colour is still
  // there.
  Untouched->GetCanvas()->StretchDraw(Rect(0, 0, 4, 4), &Empty);
  EXPECT_EQ(PixelAt(*Untouched, 1, 1), 0x123456u);
}

TEST(GIFPicture, DrawsThroughTheMaskStretchedAndUnstretched) {
  TGIFImage G;
  // Index 1 transparent; a red cross on it.
  TGIFSubImage* F = AddFrame(G, Rect(0, 0, 3, 3), {1, 0, 1, 0, 0, 0, 1, 0, 1}, {0x0000FF, 0x00FF00});
  Control(F)->SetTransparent(true);
  Control(F)->SetTransparentIndex(1);
  // Scale 1 draws at the frame's own size, while scale 3 turns each pixel into a 3 x 3 block. The
  // mask has to be stretched together with the colours, or the cross would show wrong edges.
  for (Integer Scale : {1, 3}) {
    auto Target = Canvas(3 * Scale, 3 * Scale, 0xFFFFFF);
    G.DrawTo(Target->GetCanvas(), Rect(0, 0, 3 * Scale, 3 * Scale));
    EXPECT_EQ(Picture(*Target, 0xFFFFFF, 0x0000FF),
              Scale == 1 ? Rows({".#.", "###", ".#."})
                         : Rows({"...###...", "...###...", "...###...", "#########", "#########", "#########",
                                 "...###...", "...###...", "...###..."}));
  }
  // A transparent index that no pixel uses gives no mask: drawn plainly.
  TGIFImage Plain;
  TGIFSubImage* P = AddFrame(Plain, Rect(0, 0, 2, 1), {0, 0}, {0x0000FF, 0x00FF00});
  Control(P)->SetTransparent(true);
  Control(P)->SetTransparentIndex(1);
  EXPECT_FALSE(P->HasMaskBitmap());
}

TEST(GIFPicture, TiledDrawingRepeatsTheScreen) {
  TGIFImage G;
  // A white 16 x 16 screen with one black pixel in its top left corner, so that each tile's origin
  // can be told apart.
  std::vector<Byte> Px(256, 0);
  Px[0] = 1;
  AddFrame(G, Rect(0, 0, 16, 16), Px, {0xFFFFFF, 0x000000});
  G.PaintFlags = static_cast<TGIFPaintFlags>((G.PaintFlags | gpTiled) & ~gpTransparent);
  auto Target = Canvas(40, 40, 0x808080);
  G.DrawTo(Target->GetCanvas(), Rect(0, 0, 40, 40));
  // Tiles start at 0, 16 and 32. The third row and column are cut off at 40, so they show only 8
  // of their 16 pixels.
  for (Integer X : {0, 16, 32})
    for (Integer Y : {0, 16, 32}) EXPECT_EQ(PixelAt(*Target, X, Y), 0u) << X << "," << Y;
  // Pixel 39 falls at 7 inside the tile that starts at 32. White there, not the grey fill, shows
  // that the cut tile was painted too.
  EXPECT_EQ(PixelAt(*Target, 39, 39), 0xFFFFFFu);
}

TEST(GIFPicture, PictureLoadsGifFilesAndDrawsThemTransparently) {
  TPicture Picture;
  Picture.LoadFromFile(GifData("transparent.gif"));
  // TPicture chooses the graphic class while loading, and a .gif file must end up in a TGIFImage.
  ASSERT_NE(dynamic_cast<TGIFImage*>(Picture.GetGraphic()), nullptr);
  EXPECT_EQ(Picture.GetWidth(), 5);
  auto Target = Canvas(5, 5, 0x00FF00);
  Target->GetCanvas()->Draw(0, 0, Picture.GetGraphic());
  EXPECT_EQ(PixelAt(*Target, 2, 2), 0xFF0000u);
  EXPECT_EQ(PixelAt(*Target, 0, 0), 0xFF0000u);
  // The green background shows through at the transparent pixel, while the blue pixels around it
  // are painted.
  EXPECT_EQ(PixelAt(*Target, 1, 1), 0x00FF00u);
  EXPECT_NE(GraphicFilter(nullptr).find("*.gif"), std::string::npos);
}

TEST(GIFPicture, AssigningPictures) {
  auto Source = LoadGifBytes(FileBytes(GifData("anim.gif")));
  TWarnings W;
  Source->OnGIFWarning = TGIFWarning(&W, &TWarnings::Handler);
  // Source gets settings that differ from those of Copy, so the checks below can tell which ones
  // travel: the still frame does, while speed, encoding and event handlers stay with the receiving
  // picture.
  Source->SpeedPercent = 50;
  Source->Encoding = geRLE;
  Source->StillFrame = 2;
  TGIFImage Copy;
  Copy.SpeedPercent = 77;
  Copy.Assign(Source.get());
  EXPECT_EQ(Copy.SpeedPercent, 77);
  EXPECT_EQ(Copy.Encoding, geLZW);
  EXPECT_EQ(Copy.StillFrame, 2);
  EXPECT_FALSE(Copy.OnGIFWarning);
  EXPECT_FALSE(Copy.OnProgress);
  ASSERT_EQ(Copy.Frames()->Count(), 3);
  EXPECT_EQ(SaveBytes(Copy), SaveBytes(*Source));
  // Assigning a picture to itself must not clear the frames it is about to copy.
  Copy.Assign(&Copy);
  EXPECT_EQ(Copy.Frames()->Count(), 3);
  // Every extension is the copy's own.
  EXPECT_NE(Copy.Frames()->SubImage(0)->ExtensionBlocks()->Item(0),
            Source->Frames()->SubImage(0)->ExtensionBlocks()->Item(0));
  // A null source is a valid way to empty the picture.
  Copy.Assign(nullptr);
  EXPECT_TRUE(Copy.Empty());
}

TEST(GIFPicture, TrueColourBitmapsBecomeFramesThatReload) {
  TBitmap Colourful;
  Colourful.SetPixelFormat(pf24bit);
  Colourful.SetWidth(20);
  Colourful.SetHeight(15);
  for (Integer Y = 0; Y < 15; ++Y) {
    Byte* Row = static_cast<Byte*>(Colourful.GetScanLine(Y));
    for (Integer X = 0; X < 20; ++X) {
      // Scan lines hold blue, green, red. Blue reaches 228 and green 238, while the red product
      // peaks at 19 * 14 = 266 and wraps to 10, which gives the picture a hard edge as well as
      // gradients.
      Row[3 * X] = static_cast<Byte>(X * 12);
      Row[3 * X + 1] = static_cast<Byte>(Y * 17);
      Row[3 * X + 2] = static_cast<Byte>((X * Y) % 256);
    }
  }
  TGIFImage G;
  G.Assign(&Colourful);
  // Reduction works on a copy: the caller's bitmap keeps its 24-bit format.
  EXPECT_EQ(Colourful.GetPixelFormat(), pf24bit);
  ASSERT_EQ(G.Frames()->Count(), 1);
  // The reduced bitmap's whole colour table comes along.
  EXPECT_EQ(G.Frames()->SubImage(0)->LocalColors()->Count(), 256);
  auto Again = LoadGifBytes(SaveBytes(G));
  ASSERT_EQ(Again->Frames()->Count(), 1);
  TBitmap Back;
  Back.Assign(Again.get());
  // Web levels are 51 apart.
  for (Integer Y = 0; Y < 15; Y += 7)
    for (Integer X = 0; X < 20; X += 9) {
      const COLORREF Want = PixelAt(Colourful, X, Y), Got = PixelAt(Back, X, Y);
      // The tolerance is one whole step, since a channel need not land on the nearest level: the
      // web lookup sends 47 to 0, although 51 is closer.
      EXPECT_NEAR(GetRValue(Got), GetRValue(Want), 51);
      EXPECT_NEAR(GetGValue(Got), GetGValue(Want), 51);
      EXPECT_NEAR(GetBValue(Got), GetBValue(Want), 51);
    }
}

TEST(GIFImport, PalettedBitmapsKeepTheirTables) {
  TBitmap Mono;
  Mono.SetPixelFormat(pf1bit);
  Mono.SetWidth(3);
  Mono.SetHeight(1);
  // Blackens the middle pixel; the others keep the white of the new bitmap.
  Mono.GetCanvas()->SetPixels(1, 0, 0);
  TGIFImage G;
  G.Assign(&Mono);
  TGIFSubImage* F = G.Frames()->SubImage(0);
  EXPECT_EQ(F->LocalColors()->Count(), 2);
  // The bits become colour indexes directly: white is 1 and black is 0, and the table has both
  // entries.
  EXPECT_EQ(F->PixelAt(0, 0), 1);
  EXPECT_EQ(F->PixelAt(1, 0), 0);
  TBitmap Eight;
  Eight.SetPixelFormat(pf8bit);
  Eight.SetWidth(2);
  Eight.SetHeight(1);
  G.Assign(&Eight);
  // Assigning again replaces the earlier frame. The whole 256-entry table comes along although the
  // bitmap has just two pixels.
  EXPECT_EQ(G.Frames()->SubImage(0)->LocalColors()->Count(), 256);
}

TEST(GIFImport, TransparentBitmapsAndIcons) {
  TBitmap B;
  B.SetPixelFormat(pf24bit);
  B.SetWidth(3);
  B.SetHeight(1);
  B.GetCanvas()->SetPixels(0, 0, 0x0000FF);
  B.GetCanvas()->SetPixels(1, 0, 0x00FF00);
  B.GetCanvas()->SetPixels(2, 0, 0x00FF00);
  B.SetTransparentColor(0x0000FF);
  B.SetTransparent(true);
  TGIFImage G;
  G.Assign(&B);
  TGIFSubImage* F = G.Frames()->SubImage(0);
  ASSERT_TRUE(F->HasTransparency());
  // The pixel in the bitmap's transparent colour gets the transparent index, and the green one
  // beside it must not share that index.
  EXPECT_EQ(F->PixelAt(0, 0), F->ControlExt()->GetTransparentIndex());
  EXPECT_NE(F->PixelAt(1, 0), F->ControlExt()->GetTransparentIndex());
}

TEST(GIFCompact, Steps) {
  {
    TGIFImage Empty;
    // The counter is static because the handler is passed as a plain function pointer, and a
    // lambda converted to one cannot capture a local variable.
    static Integer Reports = 0;
    Empty.OnProgress = TProgressEvent(
        +[](TObject*, TProgressStage, Byte, bool, const TRect&, const std::string&) { ++Reports; });
    Empty.Compact(cfAll, 0, 0, 8);
    EXPECT_EQ(Reports, 0);
  }
  {
    // One frame loses its looping block, comment and plain control block.
    TGIFImage G;
    TGIFSubImage* F = AddFrame(G, Rect(0, 0, 2, 1), {0, 1}, {0, 0xFFFFFF});
    F->ExtensionBlocks()->Add(new TGIFAppExtNSLoop(F));
    F->ExtensionBlocks()->Add(new TGIFCommentExtension(F));
    // A delay means nothing in a picture of one frame, and the block carries no transparency, so
    // tidying may drop it with the others.
    Control(F)->SetDelayTime(50);
    G.Compact(cfTidy, 0, 0, 8);
    EXPECT_EQ(F->ExtensionBlocks()->Count(), 0);
  }
  {
    // Merging with an identical frame makes the overlap transparent; the looping block of the
    // first frame stays, the one of the second goes.
    TGIFImage G;
    TGIFSubImage* A = AddFrame(G, Rect(0, 0, 2, 2), {0, 1, 1, 0}, {0, 0xFFFFFF});
    TGIFSubImage* B = AddFrame(G, Rect(0, 0, 2, 2), {0, 1, 1, 1}, {0, 0xFFFFFF});
    A->ExtensionBlocks()->Add(new TGIFAppExtNSLoop(A));
    B->ExtensionBlocks()->Add(new TGIFAppExtNSLoop(B));
    Control(A)->SetDelayTime(10);
    Control(B)->SetDelayTime(10);
    G.Compact(cfMerge | cfTidy, 0, 0, 8);
    ASSERT_TRUE(B->HasTransparency());
    const Byte T = B->ControlExt()->GetTransparentIndex();
    // The table has two colours, both in use, so transparency takes a new entry at index 2.
    EXPECT_EQ(T, 2);
    // The first three pixels equal those of the frame below and become transparent; the last
    // changes from 0 to 1 and has to be kept.
    EXPECT_EQ(std::vector<Byte>(B->Data(), B->Data() + 4), (std::vector<Byte>{T, T, T, 1}));
    EXPECT_NE(dynamic_cast<TGIFAppExtNSLoop*>(A->ExtensionBlocks()->Extension(0)), nullptr);
    for (Integer I = 0; I < B->ExtensionBlocks()->Count(); ++I)
      EXPECT_EQ(dynamic_cast<TGIFAppExtNSLoop*>(B->ExtensionBlocks()->Extension(I)), nullptr);
  }
  {
    // Disposal 2 covered wholly by the next opaque frame becomes 0; partly covered stays.
    TGIFImage G;
    TGIFSubImage* A = AddFrame(G, Rect(0, 0, 4, 4), std::vector<Byte>(16, 0), {0});
    TGIFSubImage* B = AddFrame(G, Rect(0, 0, 4, 4), std::vector<Byte>(16, 0), {0});
    // This frame covers just the middle 2 x 2 of the 4 x 4 screen, so B's disposal still shows
    // around it and cannot be dropped. A is followed by B, which covers it completely.
    TGIFSubImage* C = AddFrame(G, Rect(1, 1, 3, 3), std::vector<Byte>(4, 0), {0});
    for (TGIFSubImage* F : {A, B, C}) Control(F)->SetDelayTime(5);
    Control(A)->SetDisposalMethod(2);
    Control(B)->SetDisposalMethod(2);
    G.Compact(cfTidy, 0, 0, 8);
    EXPECT_EQ(A->ControlExt()->GetDisposalMethod(), 0);
    EXPECT_EQ(B->ControlExt()->GetDisposalMethod(), 2);
  }
  {
    // A transparent frame cropped to nothing goes; its delay moves to the transparent frame
    // before it.
    TGIFImage G;
    // Just the centre of A is opaque, so cropping leaves the 1 x 1 rectangle from (1, 1) to (2,
    // 2). B is transparent throughout and has nothing left to keep.
    TGIFSubImage* A = AddFrame(G, Rect(0, 0, 3, 3), {1, 1, 1, 1, 0, 1, 1, 1, 1}, {0, 0xFFFFFF});
    TGIFSubImage* B = AddFrame(G, Rect(0, 0, 3, 3), std::vector<Byte>(9, 1), {0, 0xFFFFFF});
    for (TGIFSubImage* F : {A, B}) {
      Control(F)->SetTransparent(true);
      Control(F)->SetTransparentIndex(1);
    }
    Control(A)->SetDelayTime(7);
    Control(B)->SetDelayTime(5);
    G.Compact(cfCrop, 0, 0, 8);
    ASSERT_EQ(G.Frames()->Count(), 1);
    // The delays add up, 7 + 5 = 12, so the animation lasts as long as before. B has left the
    // picture and must not be touched after Compact.
    EXPECT_EQ(A->ControlExt()->GetDelayTime(), 12);
    EXPECT_EQ(A->FrameRect(), Rect(1, 1, 2, 2));
  }
  {
    TGIFImage G;
    AddFrame(G, Rect(0, 0, 1, 1), {0}, {0});
    ExpectError<GIFException>([&] { G.Compact(cfReduce, crCustomPalette, 0, 8); },
                              "Invalid reduction method");
    // The same method and missing palette pass without an exception once cfTidy is set too.
    G.Compact(cfReduce | cfTidy, crCustomPalette, 0, 8);
  }
}

TEST(GIFImport, MetafilesMaskWhatTheyLeaveUnpainted) {
  TMetafile Meta;
  Meta.SetWidth(4);
  Meta.SetHeight(4);
  {
    // The recording is finished when the canvas is destroyed, so it lives in its own scope and
    // Meta is read after that scope ends.
    TMetafileCanvas C(&Meta, nullptr);
    C.GetBrush()->SetColor(0x0000FF);
    // The right and bottom edges are exclusive: columns and rows 1 and 2 are painted, and the
    // outer ring of the 4 x 4 picture is not.
    C.FillRect(Rect(1, 1, 3, 3));
  }
  ASSERT_EQ(Meta.GetWidth(), 4);
  TGIFImage G;
  G.Assign(&Meta);
  ASSERT_EQ(G.Frames()->Count(), 1);
  TGIFSubImage* F = G.Frames()->SubImage(0);
  ASSERT_TRUE(F->HasTransparency());
  const Byte T = F->ControlExt()->GetTransparentIndex();
  EXPECT_EQ(F->PixelAt(0, 0), T);
  EXPECT_EQ(F->PixelAt(3, 3), T);
  EXPECT_NE(F->PixelAt(1, 1), T);
  EXPECT_EQ(F->LocalColors()->ColorAt(F->PixelAt(2, 2)), 0x0000FF);
}

TEST(GIFPicture, DitheredRenderingUsesTheWebPalette) {
  TGIFImage G;
  TGIFSubImage* F = AddFrame(G, Rect(0, 0, 2, 1), {0, 1}, {0x0A0A0A, 0x33CCFF});
  G.PaintFlags = static_cast<TGIFPaintFlags>((G.PaintFlags | gpDither) & ~gpAutoDither);
  // Checked first because the colours below hold only for dithered rendering.
  ASSERT_TRUE(G.DitherActive());
  TBitmap* B = F->FrameImage();
  ASSERT_NE(B, nullptr);
  // The channels 255, 204 and 51 are web levels already, and the small error handed over from the
  // grey pixel, 10 per channel in total, is not enough to move them.
  EXPECT_EQ(PixelAt(*B, 1, 0), 0x33CCFFu);
  // The dark grey's error spreads; its web colour is black.
  EXPECT_EQ(PixelAt(*B, 0, 0), 0x000000u);
}

TEST(GIFPicture, ClipboardOffersABitmapAndTheGifData) {
  auto G = LoadGifBytes(FileBytes(GifData("still.gif")));
  // The clipboard stays open for the whole test, because saving and both kinds of loading work on
  // it directly.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  UINT Format = 0;
  HANDLE Data = nullptr;
  HPALETTE Palette = nullptr;
  G->SaveToClipboardFormat(Format, Data, Palette);
  EXPECT_EQ(Format, CF_BITMAP);
  // After this call the system owns the bitmap handle, so it is not freed here; the palette was
  // never handed over and is deleted by the test.
  SetClipboardData(Format, Data);
  if (Palette) DeleteObject(Palette);
  TGIFImage Back;
  // No handle is passed in, so the data is fetched from the clipboard. SaveToClipboardFormat must
  // have put the GIF data there itself, since the test places just the bitmap.
  Back.LoadFromClipboardFormat(GIFClipboardFormat, nullptr, nullptr);
  EXPECT_EQ(SaveBytes(Back), SaveBytes(*G));
  TGIFImage FromBitmap;
  FromBitmap.LoadFromClipboardFormat(CF_BITMAP, nullptr, nullptr);
  EXPECT_EQ(FromBitmap.GetWidth(), 12);
  ExpectError<GIFException>([&] { FromBitmap.LoadFromClipboardFormat(12345, nullptr, nullptr); },
                            "Unsupported clipboard format");
  EmptyClipboard();
  CloseClipboard();
}

TEST(GIFImport, IconsGetABlackTransparentEntry) {
  // A 2 x 2 red icon whose right column is masked out.
  TBitmap Color;
  Color.SetPixelFormat(pf24bit);
  Color.SetWidth(2);
  Color.SetHeight(2);
  Color.GetCanvas()->GetBrush()->SetColor(0x0000FF);
  Color.GetCanvas()->FillRect(Rect(0, 0, 2, 2));
  TBitmap Mask;
  Mask.SetPixelFormat(pf1bit);
  Mask.SetWidth(2);
  Mask.SetHeight(2);
  Mask.GetCanvas()->GetBrush()->SetColor(0x000000);
  Mask.GetCanvas()->FillRect(Rect(0, 0, 2, 2));
  // In an icon's mask, black is opaque and white is see-through, so these two pixels cut out the
  // right column.
  Mask.GetCanvas()->SetPixels(1, 0, 0xFFFFFF);
  Mask.GetCanvas()->SetPixels(1, 1, 0xFFFFFF);
  ICONINFO Info;
  Info.hbmColor = Color.GetHandle();
  Info.hbmMask = Mask.GetHandle();
  TIcon Icon;
  Icon.SetHandle(CreateIconIndirect(&Info));
  ASSERT_TRUE(Icon.HandleAllocated());
  TGIFImage G;
  G.Assign(&Icon);
  TGIFSubImage* F = G.Frames()->SubImage(0);
  ASSERT_TRUE(F->HasTransparency());
  const Byte T = F->ControlExt()->GetTransparentIndex();
  EXPECT_EQ(F->LocalColors()->ColorAt(T), 0);
  // The transparent entry is the last one in the table: its index plus one equals the count.
  EXPECT_EQ(F->LocalColors()->Count(), T + 1);
  EXPECT_EQ(F->PixelAt(1, 0), T);
  EXPECT_EQ(F->PixelAt(1, 1), T);
  EXPECT_EQ(F->LocalColors()->ColorAt(F->PixelAt(0, 0)), 0x0000FF);
}

TEST(GIFImport, FrameCopiesOwnTheirExtensions) {
  TGIFImage G;
  TGIFSubImage* A = AddFrame(G, Rect(0, 0, 1, 1), {0}, {0});
  auto* Comment = new TGIFCommentExtension(A);
  Comment->Lines()->Add("note");
  A->ExtensionBlocks()->Add(Comment);
  // This frame names G as its picture but is not appended to it, so it lives and dies on the
  // stack.
  TGIFSubImage Copy(&G);
  Copy.Assign(A);
  ASSERT_EQ(Copy.ExtensionBlocks()->Count(), 1);
  auto* Own = dynamic_cast<TGIFCommentExtension*>(Copy.ExtensionBlocks()->Extension(0));
  ASSERT_NE(Own, nullptr);
  EXPECT_NE(Own, Comment);
  // The copied comment must point to its new frame and not to A, besides being a separate object
  // with the same text.
  EXPECT_EQ(Own->GetSubImage(), &Copy);
  EXPECT_EQ(Own->Lines()->GetStrings(0), "note");
}
