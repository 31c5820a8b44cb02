// The save-parameters dialog: the rules of its working copy without a window, then the form
// itself on the headless screen, opened by the I/O component and answered by the test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ViewCoreTestSupport.h"
#include "imaging/core/hyieutils.h"
#include "imaging/core/iepalettedialog.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "imaging/view/iopreviews.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/Screen.h"
#include "platform/classes/StdCtrls.h"
#include "platform/system/Streams.h"
#include "platform/system/StringList.h"
#include "platform/system/Strings.h"
#include "platform/user/WindowMessages.h"

namespace {

// ---- Working copy ---------------------------------------------------------------------------

TEST(PreviewsState, TiffCompressionListWithAndWithoutTheLzwCoder) {
  // The same list object is filled twice without being cleared here. A count of 9 rather than 17
  // after the second call shows that the function empties the list before filling it.
  TStringList Items;
  IETiffCompressionItems(false, &Items);
  ASSERT_EQ(Items.GetCount(), 8);
  EXPECT_EQ(Items.GetStrings(5), "JPEG");
  IETiffCompressionItems(true, &Items);
  ASSERT_EQ(Items.GetCount(), 9);
  // LZW takes position 5 and pushes JPEG, PACKBITS and ZIP down by one, so an index has a meaning
  // only together with the flag the list was built with.
  EXPECT_EQ(Items.GetStrings(5), "LZW");
  EXPECT_EQ(Items.GetStrings(8), "ZIP");

  // {value, index without LZW, index with LZW}
  const struct {
    // Value 7 (JPEG) sits at 5 in the plain list and at 6 in the one with LZW. Value 5 has no
    // place of its own in the plain list and lands on 6, the PACKBITS entry. Values 6 and 10 are
    // in neither list and fall back to index 0.
    Integer Value, Plain, Lzw;
  } Cases[] = {{0, 0, 0}, {1, 1, 1}, {4, 4, 4}, {5, 6, 5}, {7, 5, 6},
               {8, 6, 7}, {9, 7, 8}, {6, 0, 0}, {10, 0, 0}};
  for (const auto& C : Cases) {
    EXPECT_EQ(TfIOPreviews::CompressionToIndex(C.Value, false), C.Plain) << C.Value;
    EXPECT_EQ(TfIOPreviews::CompressionToIndex(C.Value, true), C.Lzw) << C.Value;
  }
  // Back: the list's positions stand for 0-4, (5), 7, 8, 9; a stored LZW comes back as PACKBITS.
  const Integer Plain[] = {0, 1, 2, 3, 4, 7, 8, 9};
  for (Integer I = 0; I < 8; ++I) EXPECT_EQ(TfIOPreviews::IndexToCompression(I, false), Plain[I]);
  const Integer Lzw[] = {0, 1, 2, 3, 4, 5, 7, 8, 9};
  for (Integer I = 0; I < 9; ++I) EXPECT_EQ(TfIOPreviews::IndexToCompression(I, true), Lzw[I]);
  // The round trip in numbers: value 5 goes to plain index 6, and index 6 is read back as 8.
  // Saving without the LZW coder therefore changes the stored compression.
  EXPECT_EQ(TfIOPreviews::IndexToCompression(TfIOPreviews::CompressionToIndex(5, false), false), 8);
}

TEST(PreviewsState, ColourListsStandForSamplesAndBits) {
  // Both start at 0, so the 3 and 8 checked below can only have been written by the call.
  Integer Samples = 0, Bits = 0;
  IEColorListEntry(iclBMP, 4, Samples, Bits);  // "16M (32bit)" writes as 16M
  EXPECT_EQ(Samples, 3);
  EXPECT_EQ(Bits, 8);
  // The way back is not symmetrical: entries 3 and 4 of the BMP list both mean 3 samples of 8
  // bits, and the lookup settles on 3. Entry 4 can be chosen by the user but does not come out of
  // a lookup.
  EXPECT_EQ(IEColorListIndex(iclBMP, 3, 8), 3);
  EXPECT_EQ(IEColorListIndex(iclTIFF, 1, 16), 3);
  // A pair without an entry gives -1, not a nearest match. Callers have to test for it before they
  // use the result as an index.
  EXPECT_EQ(IEColorListIndex(iclTIFFSimple, 1, 16), -1);
  EXPECT_EQ(IEColorListIndex(iclPNG, 1, 4), -1);
  EXPECT_EQ(IEColorListIndex(iclPCX, 1, 4), 1);
  // An entry outside the list changes nothing.
  IEColorListEntry(iclPNG, 3, Samples, Bits);
  // Samples still holds the 3 from the BMP call at the top of the test.
  EXPECT_EQ(Samples, 3);
}

// One state is loaded twice on purpose. A pair that a list lacks must leave that list's index
// alone, and this can be seen only when something was there before.
TEST(PreviewsState, LoadingKeepsListIndicesForPairsTheListsDoNotHave) {
  TIOParamsVals Params;
  TIEPreviewsState S;
  Params.SamplesPerPixel = 1;
  Params.BitsPerSample = 4;
  IEPreviewsLoadState(Params, S);
  EXPECT_EQ(S.BmpColors, 1);
  // The 2 is what a fresh state starts with. The lookup of 1 sample of 4 bits fails for PNG, while
  // BMP finds it at index 1.
  EXPECT_EQ(S.PngColors, 2);  // no 16-colour entry: as it was
  EXPECT_EQ(S.GifBits, 4);
  Params.BitsPerSample = 16;
  IEPreviewsLoadState(Params, S);
  EXPECT_EQ(S.TiffColors, 3);
  // The 4 here is left over from the first load, so the order of the two loads matters to this
  // check.
  EXPECT_EQ(S.GifBits, 4);  // no GIF of 16 bits
}

TEST(PreviewsState, TiffColourListFollowsSamplesBitsAndPhotometric) {
  const struct {
    Integer Samples, Bits;
    Byte Photometric;
    bool Simplified;
    // Start is the list index before the call and Expected the one after it. Where they differ the
    // function had to move the index; where they are equal it had to keep it or arrive at the same
    // entry.
    Integer Compression, Start, Expected;
  } Cases[] = {
      {1, 1, 1, false, 0, 4, 0},                              // grey, one bit: B/W
      {1, 4, 3, false, 0, 4, 1},                              // palette of 16
      {1, 8, 0, false, 0, 4, 2}, {1, 16, 1, false, 0, 4, 3},  // 16-bit grey keeps its entry
      {1, 4, 1, false, 0, 4, 2},                              // grey of 16: shown as 256
      {3, 8, 2, false, 0, 0, 4}, {1, 1, 2, false, 0, 4, 4},   // RGB turns B/W into 16M
      {1, 8, 5, false, 0, 0, 4},                              // CMYK is always 16M
      {2, 8, 3, false, 0, 1, 1},                              // unknown pair, palette: unchanged
      {1, 16, 1, true, 0, 2, 2},                              // no 65536 on the simplified list
      {3, 8, 2, true, 3, 3, 0},                               // G3 2D: one bit
      {1, 1, 1, true, 7, 0, 3},                               // JPEG: 24 bits
  };
  // Each row gets a fresh state, so nothing set by an earlier row can leak into the result.
  // Example: 1 sample of 8 bits would be entry 2, but photometric 5 overrules the pair and the
  // index goes from 0 to 4.
  for (const auto& C : Cases) {
    TIEPreviewsState S;
    S.TiffSamples = C.Samples;
    S.TiffBits = C.Bits;
    S.TiffPhotometric = C.Photometric;
    S.TiffCompression = C.Compression;
    (C.Simplified ? S.TiffSimpleColors : S.TiffColors) = C.Start;
    // The flag selects which of the two indices is worked on. The simplified list has no 65536
    // entry, so its 24-bit entry is 3 where the full list has 4. There the compression also
    // counts: value 3 forces entry 0 even for 3 samples of 8 bits.
    IEPreviewsShowTiff(S, C.Simplified);
    EXPECT_EQ(C.Simplified ? S.TiffSimpleColors : S.TiffColors, C.Expected)
        << C.Samples << "x" << C.Bits << " photometric " << int(C.Photometric);
  }
}

TEST(PreviewsState, TiffPhotometricAndColourChoicesKeepEachOtherConsistent) {
  TIEPreviewsState S;
  // Photometric chosen: {photometric, colours before, colours after}
  const struct {
    Byte Photometric;
    // Grey and palette cannot hold 16M, so index 4 drops to 2, while RGB and CMYK lift any tested
    // index to 4. Grey keeps B/W at 0 but turns 16 colours, index 1, into 256.
    Integer Before, After;
  } Photo[] = {{0, 4, 2}, {1, 0, 0}, {1, 1, 2}, {2, 0, 4}, {3, 4, 2}, {4, 1, 1}, {5, 2, 4}, {7, 0, 4}};
  for (const auto& C : Photo) {
    // The state is shared by the whole loop. Setting the index anew in each round keeps the rows
    // independent of one another.
    S.TiffColors = C.Before;
    IEPreviewsTiffPhotometricChosen(S, C.Photometric);
    EXPECT_EQ(S.TiffColors, C.After) << int(C.Photometric);
  }
  // Colours chosen: {colours, photometric before, photometric after}
  const struct {
    Integer Colors;
    // The opposite direction: a photometric that fits the new colours is kept, such as 6 with 16M
    // or 1 with 256 colours. One that does not fit is replaced, by 1 for B/W and by 3 for the
    // palette entries.
    Byte Before, After;
  } Colors[] = {{0, 6, 1}, {0, 0, 0}, {1, 2, 3}, {2, 2, 3}, {2, 6, 3}, {2, 1, 1}, {4, 6, 6}, {3, 1, 1}};
  for (const auto& C : Colors) {
    S.TiffPhotometric = C.Before;
    IEPreviewsTiffColorsChosen(S, C.Colors);
    EXPECT_EQ(S.TiffPhotometric, C.After) << C.Colors << " from " << int(C.Before);
  }
  // Choosing colours also stores the sample pair behind the entry: index 3 of the full list is 1
  // sample of 16 bits. Storing relies on that pair being in step with the index.
  IEPreviewsTiffColorsChosen(S, 3);
  EXPECT_EQ(S.TiffSamples, 1);
  EXPECT_EQ(S.TiffBits, 16);
}

TEST(PreviewsState, SimplifiedTiffCompressionAndColours) {
  // The steps below build on one another, as clicks in the dialog would. Each starts from the
  // compression and colours the previous one left, so they cannot be reordered.
  TIEPreviewsState S;
  IEPreviewsTiffSimpleCompressionChosen(S, 4);  // G4
  // Fax coding holds one bit per pixel, so choosing it pulls the colours, the photometric and the
  // bits along.
  EXPECT_EQ(S.TiffSimpleColors, 0);
  EXPECT_EQ(S.TiffPhotometric, 1);
  EXPECT_EQ(S.TiffBits, 1);
  IEPreviewsTiffSimpleColorsChosen(S, 2);  // 256 colours cannot be fax coded
  // When the two choices conflict the later one wins: picking 256 colours takes the compression
  // from 4 back to 0, and does not refuse the colours.
  EXPECT_EQ(S.TiffCompression, 0);
  IEPreviewsTiffSimpleCompressionChosen(S, 7);  // JPEG
  // JPEG moves the colours to the 24-bit entry, which is 3 on the simplified list, and sets the
  // photometric to 6.
  EXPECT_EQ(S.TiffSimpleColors, 3);
  EXPECT_EQ(S.TiffPhotometric, 6);
  IEPreviewsTiffSimpleColorsChosen(S, 1);  // 16 colours with JPEG
  EXPECT_EQ(S.TiffCompression, 0);
  EXPECT_EQ(S.TiffSamples, 1);
  EXPECT_EQ(S.TiffBits, 4);
  IEPreviewsTiffSimpleCompressionChosen(S, 8);  // PACKBITS keeps the colours
  IEPreviewsTiffSimpleColorsChosen(S, 2);
  // PACKBITS can code 256 colours, so here the compression survives the choice of colours, unlike
  // fax and JPEG above.
  EXPECT_EQ(S.TiffCompression, 8);
}

// The reverse of loading: the active page decides which fields of the state reach the parameters.
// The full page and its simplified twin must give the same file type.
TEST(PreviewsState, EachPageWritesItsValuesAndFileType) {
  const struct {
    TIEPreviewsPage Page;
    TIEFileType Type;
  } Pages[] = {{ppgJPEG, 3}, {ppgJPEG2, 3}, {ppgTIFF, 1}, {ppgTIFF2, 1}, {ppgGIF, 2},   {ppgGIF2, 2},
               {ppgBMP, 5},  {ppgPCX, 4},   {ppgPNG, 8},  {ppgTGA, 11},  {ppgJ2000, 14}};
  TIEPreviewsState S;
  S.JpegQuality = 33;
  S.TiffImageIndex = 4;
  // TiffColors 2 alone would mean 1 sample of 8 bits. The photometric takes precedence, so the
  // TIFF page is expected to write 4 samples.
  S.TiffPhotometric = 5;  // CMYK writes four samples
  S.TiffColors = 2;
  S.GifImageIndex = 2;
  S.GifBits = 3;
  S.BmpColors = 4;
  S.BmpRunLength = true;
  S.PcxColors = 0;
  // Indices are per list: 1 means 256 colours for PNG but 16 colours for BMP and PCX, hence the 8
  // bits expected on the PNG page.
  S.PngColors = 1;
  S.PngCompression = 9;
  S.TgaColors = 0;
  S.TgaName = "name";
  S.J2000ColorSpace = 0;
  S.J2000Rate = 0.25;
  for (const auto& P : Pages) {
    // New parameters for each page, so a value checked below cannot have been written by the page
    // before it.
    TIOParamsVals Params;
    IEPreviewsStoreState(S, P.Page, Params);
    EXPECT_EQ(Params.FileType, P.Type) << int(P.Page);
    switch (P.Page) {
      case ppgJPEG2:
        EXPECT_EQ(Params.JpegQuality, 33);
        break;
      case ppgTIFF:
        EXPECT_EQ(Params.SamplesPerPixel, 4);
        EXPECT_EQ(Params.BitsPerSample, 8);
        EXPECT_EQ(Params.ImageIndex, 4);
        // The image index goes to two places, the general field and the one of the format. GIF
        // does the same below.
        EXPECT_EQ(Params.TiffImageIndex, 4);
        break;
      case ppgGIF:
        EXPECT_EQ(Params.GifImageIndex, 2);
        EXPECT_EQ(Params.ImageIndex, 2);
        // GIF stores the bit count directly instead of a list index, so 3 goes through unchanged
        // and stands for 8 colours.
        EXPECT_EQ(Params.BitsPerSample, 3);
        EXPECT_EQ(Params.SamplesPerPixel, 1);
        break;
      case ppgBMP:
        EXPECT_EQ(Params.BmpCompression, 1);
        // Index 4, the 32-bit entry, is written as 3 samples of 8 bits.
        EXPECT_EQ(Params.SamplesPerPixel, 3);
        EXPECT_EQ(Params.BitsPerSample, 8);
        break;
      case ppgPCX:
        EXPECT_EQ(Params.BitsPerSample, 1);
        break;
      case ppgPNG:
        EXPECT_EQ(Params.BitsPerSample, 8);
        EXPECT_EQ(Params.SamplesPerPixel, 1);
        EXPECT_EQ(Params.PngCompression, 9);
        break;
      case ppgTGA:
        EXPECT_EQ(Params.TgaImageName, "name");
        break;
      case ppgJ2000:
        EXPECT_EQ(Params.SamplesPerPixel, 1);
        EXPECT_EQ(Params.BitsPerSample, 8);
        EXPECT_EQ(Params.J2000ColorSpace, 0);
        EXPECT_DOUBLE_EQ(Params.J2000Rate, 0.25);
        break;
      default:
        break;
    }
  }
}

// ---- The form -------------------------------------------------------------------------------

class TPreviewsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Picture = PatternPicture(24, 16);
    Params.FileType = ioPNG;
  }
  void TearDown() override {
    // The hook goes first because it may hold references to locals of the test body, which no
    // longer exist at this point. Messages are pumped after the form is gone so that none is left
    // for the next test.
    SetModalHook(nullptr);
    Form.reset();
    Application->ProcessMessages();
  }
  // A dialog over Picture and Params, activated as ShowModal would.
  TfIOPreviews& Open(Word Pages = iepAll, bool Simplified = false, bool Lock = false) {
    Form = std::make_unique<TfIOPreviews>(nullptr);
    // The parameters must be set before the pages, since SetPages reads their file type to work
    // out the page that iepFileType asks for.
    Form->SetParams(&Params);
    Form->SetSimplified(Simplified);
    Form->SetDefaultLockPreview(Lock);
    Form->SetPicture(Picture.get());
    EXPECT_TRUE(Form->SetPages(Pages));
    // The form is not shown in these tests, so nothing else would trigger activation. This call
    // fills the controls and builds the first preview.
    Form->FormActivate(Form.get());
    return *Form;
  }
  // The form is handed plain pointers to Picture and Params. Both are declared before Form and so
  // are destroyed after it.
  std::unique_ptr<TIEBitmap> Picture;
  TIOParamsVals Params;
  std::unique_ptr<TfIOPreviews> Form;
};

TEST_F(TPreviewsFormTest, PageSetAddsThePageOfTheFileType) {
  TfIOPreviews F(nullptr);
  F.SetParams(&Params);
  Params.FileType = ioWBMP;
  // No page exists for WBMP, so asking for the page of the file type alone leaves an empty set.
  // The false result is what later keeps DoPreviews from opening a dialog.
  EXPECT_FALSE(F.SetPages(iepFileType));
  EXPECT_FALSE(F.SetPages(0));
  const struct {
    TIEFileType Type;
    Word Bit;
  } Cases[] = {{ioTIFF, 8},  {ioGIF, 16},  {ioJPEG, 4},  {ioPCX, 64}, {ioBMP, 32},
               {ioPNG, 128}, {ioTGA, 256}, {ioJP2, 512}, {ioJ2K, 512}};
  for (const auto& C : Cases) {
    Params.FileType = C.Type;
    EXPECT_TRUE(F.SetPages(iepFileType | iepBMP));
    // The same form is asked again for each type. Exact equality shows that the bit added for the
    // previous type does not linger: after TIFF's 8, the GIF round has 16 but not 8. JP2 and J2K
    // share the bit 512.
    EXPECT_EQ(F.GetPages(), iepFileType | iepBMP | C.Bit) << C.Type;
  }
}

TEST_F(TPreviewsFormTest, TheLanguageDressesLabelsGroupsAndButtons) {
  TfIOPreviews F(nullptr);
  F.ApplyLanguage(msGerman);
  // Words are looked up by number in UTF-16 while captions are UTF-8, hence the conversion. Inside
  // this test the name hides the integer type Word.
  auto Word = [](Byte I) { return Utf16ToUtf8(GetWord(I, msGerman)); };
  EXPECT_EQ(F.GetCaption(), Word(37));
  EXPECT_EQ(F.Button3->GetCaption(), Word(0));
  EXPECT_EQ(F.Button2->GetCaption(), Word(4));
  EXPECT_EQ(F.Button4->GetCaption(), Word(120));
  EXPECT_EQ(F.chkLockPreview->GetCaption(), Word(5));
  EXPECT_EQ(F.LabelSource->GetCaption(), Word(1) + ":");
  // Group captions are padded with a blank on both sides and field labels end in a colon.
  // CheckBox5 and CheckBox6 share word 61 but differ in that colon.
  EXPECT_EQ(F.GroupJPEGAdvanced->GetCaption(), " " + Word(45) + " ");
  EXPECT_EQ(F.SizeLabels[ppgPNG].CompressedCaption->GetCaption(), Word(44) + ":");
  EXPECT_EQ(F.CheckBox5->GetCaption(), Word(61) + ":");
  EXPECT_EQ(F.CheckBox6->GetCaption(), Word(61));
  // This text is kept for the palette window, whose cancel button shows it; the ampersand marks
  // the access key.
  EXPECT_EQ(F.CancelCaption, "&" + Word(4));
}

TEST_F(TPreviewsFormTest, ActivationShowsThePagesAndOpensThatOfTheFileType) {
  Params.FileType = ioTIFF;
  TfIOPreviews& F = Open();
  for (TTabSheet* S : {F.TabSheetJPEG1, F.TabSheetTIFF1, F.TabSheetGIF1, F.TabSheetBMP1, F.TabSheetPCX1,
                       F.TabSheetPNG1, F.TabSheetTGA1, F.TabSheetJ20001})
    EXPECT_TRUE(S->GetTabVisible()) << S->GetCaption();
  // The second sheet of a format is its simplified version. In full mode it stays hidden even when
  // every page is asked for.
  for (TTabSheet* S : {F.TabSheetJPEG2, F.TabSheetTIFF2, F.TabSheetGIF2}) EXPECT_FALSE(S->GetTabVisible());
  EXPECT_EQ(F.PageControl1->GetActivePage(), F.TabSheetTIFF1);
  EXPECT_TRUE(F.PageControl1->GetVisible());
  EXPECT_TRUE(F.GetActivated());
  EXPECT_FALSE(F.Button4->GetEnabled());
  EXPECT_TRUE(F.Button3->GetEnabled());  // no lock: the button builds the preview
  // The uncompressed size of the picture: 24 pixels of 3 bytes make 72 bytes a row, times 16 rows,
  // 1152 bytes.
  EXPECT_EQ(F.SizeLabels[ppgTIFF].Original->GetCaption(), std::to_string(72 * 16) + " bytes");
  // Any text other than the dashes means that activation has already run a preview, although the
  // lock is off.
  EXPECT_NE(F.SizeLabels[ppgTIFF].Compressed->GetCaption(), "---");
}

TEST_F(TPreviewsFormTest, SimplifiedModeUsesTheShortPagesAndTheScreensHeights) {
  Params.FileType = ioGIF;
  TfIOPreviews& F = Open(iepJPEG | iepTIFF | iepGIF | iepPNG, true);
  const Integer PPI = Screen->GetPixelsPerInch();
  // The heights are given in inches and cut off, not rounded. At 96 pixels per inch 1.2708333
  // gives 121.99 and so 121. The test has to use the same cast to agree to the pixel.
  EXPECT_EQ(F.PageControl1->GetHeight(), static_cast<Integer>(1.2708333 * PPI));
  EXPECT_EQ(F.GetHeight(), static_cast<Integer>(3.75 * PPI));
  EXPECT_EQ(F.chkLockPreview->GetTop(), static_cast<Integer>(3.1458333 * PPI));
  // PNG has no simplified sheet. It keeps its one sheet, and the advanced group and background
  // panel on it are hidden instead.
  for (TTabSheet* S : {F.TabSheetJPEG2, F.TabSheetTIFF2, F.TabSheetGIF2, F.TabSheetPNG1})
    EXPECT_TRUE(S->GetTabVisible()) << S->GetCaption();
  // The first three are replaced by their simplified twins; BMP is hidden because it was not among
  // the pages asked for.
  for (TTabSheet* S : {F.TabSheetJPEG1, F.TabSheetTIFF1, F.TabSheetGIF1, F.TabSheetBMP1})
    EXPECT_FALSE(S->GetTabVisible()) << S->GetCaption();
  EXPECT_EQ(F.PageControl1->GetActivePage(), F.TabSheetGIF2);
  EXPECT_FALSE(F.GroupPNGAdvanced->GetVisible());
  EXPECT_FALSE(F.Panel1->GetVisible());
  EXPECT_EQ(F.SizeLabels[ppgGIF2].OriginalCaption->GetTop(), 61);
  EXPECT_EQ(F.SizeLabels[ppgGIF2].Compressed->GetTop(), 77);
}

TEST_F(TPreviewsFormTest, ShownValuesComeFromTheParameters) {
  Params.FileType = ioJPEG;
  Params.JpegQuality = 42;
  Params.JpegColorSpace = 3;  // CMYK has an entry but no stored value of its own
  Params.TiffCompression = 5;
  Params.GifHasTransparentColor = false;
  TTiffLzwCompressProc Saved = IETiffLzwCompressProc;
  // The coder is taken away just while the form is opened, as that is when the compression list is
  // filled. It is a global, so it is put back at once for the tests that follow.
  IETiffLzwCompressProc = nullptr;
  TfIOPreviews& F = Open();
  IETiffLzwCompressProc = Saved;
  EXPECT_EQ(F.Edit22->GetText(), "42");
  EXPECT_EQ(F.TrackBar13->GetPosition(), 42);
  EXPECT_EQ(F.ComboBox13->GetItemIndex(), -1);
  EXPECT_EQ(F.ComboBox2->GetItems()->GetCount(), 8);
  // The stored value 5 maps to index 6 of the eight entries, which reads PACKBITS.
  EXPECT_EQ(F.ComboBox2->GetItems()->GetStrings(F.ComboBox2->GetItemIndex()), "PACKBITS");
  // The transparent colour's panel can be used only while the transparency flag is set, and the
  // parameters clear it here.
  EXPECT_FALSE(F.Panel3->GetEnabled());
  EXPECT_EQ(F.PageControl1->GetActivePage(), F.TabSheetJPEG1);
}

TEST_F(TPreviewsFormTest, JpegPreviewShowsTheCompressedStreamAndItsDecoding) {
  Params.FileType = ioJPEG;
  Params.JpegQuality = 90;
  TfIOPreviews& F = Open();
  // The size shown is that of the stream the component writes with these settings.
  TZezudIdIO* Writer = F.ZezudId1->GetIO();
  TMemoryStream Stream;
  // The expected size is not a fixed number: the same component writes the stream a second time,
  // so the check holds whatever the encoder produces.
  Writer->SaveToStreamJpeg(&Stream);
  EXPECT_EQ(F.SizeLabels[ppgJPEG].Compressed->GetCaption(), IntToStr(Stream.GetSize()) + " bytes");
  EXPECT_EQ(F.SizeLabels[ppgJPEG2].Compressed->GetCaption(), IntToStr(Stream.GetSize()) + " bytes");
  // The second view holds the decoded result, which must have the size of the source picture.
  EXPECT_EQ(F.ZezudId2->GetIEBitmap()->GetWidth(), 24);
  EXPECT_EQ(F.ZezudId2->GetIEBitmap()->GetHeight(), 16);
  EXPECT_EQ(F.ZezudId1->GetIO()->GetParams()->JpegQuality, 90);

  // Typing a quality moves the track bar, which stores it; the text follows the track bar. (The
  // form is not shown: the edit has no window to report its change, so the test does.)
  F.Edit22->SetText("20");
  F.JpegQualityTextChange(F.Edit22);
  EXPECT_EQ(F.TrackBar13->GetPosition(), 20);
  EXPECT_EQ(F.GetState().JpegQuality, 20);
  // Both quality track bars are kept on the same value, whichever control the change came from.
  EXPECT_EQ(F.TrackBar2->GetPosition(), 20);
  F.Edit22->SetText("x");  // unreadable: 50
  F.JpegQualityTextChange(F.Edit22);
  EXPECT_EQ(F.GetState().JpegQuality, 50);
  EXPECT_EQ(F.Edit22->GetText(), "50");
}

TEST_F(TPreviewsFormTest, WithoutLockChangesOnlyEnableApplyUntilPreviewIsPressed) {
  Params.SamplesPerPixel = 3;
  Params.BitsPerSample = 8;
  TfIOPreviews& F = Open();
  ASSERT_EQ(F.PageControl1->GetActivePage(), F.TabSheetPNG1);
  const std::string Before = F.SizeLabels[ppgPNG].Compressed->GetCaption();
  // A 24-bit result keeps no palette. This is the starting point for the two entries expected
  // after the change to B/W.
  EXPECT_TRUE(F.ZezudId2->GetIO()->GetParams()->ColorMap.empty());
  F.ComboBox10->SetItemIndex(0);  // B/W
  // Setting the index from code does not run the handler here, so the test calls it as a user's
  // choice would.
  F.ControlChange(F.ComboBox10);
  EXPECT_TRUE(F.Button4->GetEnabled());
  // An unchanged size text shows that no preview ran; the choice has so far reached just the state
  // and the Apply button.
  EXPECT_EQ(F.SizeLabels[ppgPNG].Compressed->GetCaption(), Before);
  F.Button3->Click();
  EXPECT_NE(F.SizeLabels[ppgPNG].Compressed->GetCaption(), Before);
  // The result holds what a two-colour PNG can: its palette has two entries.
  EXPECT_EQ(F.ZezudId2->GetIO()->GetParams()->ColorMap.size(), 2u);
  EXPECT_EQ(F.ZezudId2->GetIEBitmap()->GetPixelFormat(), ie1g);

  // Apply writes the page and turns itself off; the caller's picture was not touched.
  F.Button4->Click();
  EXPECT_FALSE(F.Button4->GetEnabled());
  EXPECT_EQ(Params.BitsPerSample, 1);
  EXPECT_EQ(Params.SamplesPerPixel, 1);
  EXPECT_EQ(Params.FileType, ioPNG);
  EXPECT_EQ(Picture->GetPixelFormat(), ie24RGB);
}

TEST_F(TPreviewsFormTest, LockedPreviewFollowsEveryChange) {
  Params.FileType = ioGIF;
  TfIOPreviews& F = Open(iepAll, false, true);
  EXPECT_TRUE(F.chkLockPreview->GetChecked());
  // With the lock on, each change rebuilds the preview, so the button for building it by hand has
  // nothing to do.
  EXPECT_FALSE(F.Button3->GetEnabled());
  F.ComboBox5->SetItemIndex(1);  // 4 colours
  F.ControlChange(F.ComboBox5);
  // Entry 1 stands for 2 bits, which gives the 4 palette entries checked next.
  EXPECT_EQ(F.GetState().GifBits, 2);
  EXPECT_EQ(F.ZezudId2->GetIO()->GetParams()->ColorMap.size(), 4u);
  // The transparent colour's label and panel follow the check box.
  F.CheckBox4->SetChecked(true);
  EXPECT_TRUE(F.Panel3->GetEnabled());
  EXPECT_TRUE(F.GetState().GifTransparent);
}

TEST_F(TPreviewsFormTest, SwitchingPagesReloadsTheParametersAndTurnsApplyOff) {
  TfIOPreviews& F = Open();
  F.ComboBox7->SetItemIndex(0);
  F.ControlChange(F.ComboBox7);
  // The choice is in the state but was never applied to the parameters. That makes it the value
  // the page switch has to discard.
  EXPECT_EQ(F.GetState().BmpColors, 0);
  F.PageControl1->SetActivePage(F.TabSheetBMP1);
  // The handler is called directly after the page is set. It loads the state from the parameters
  // again, so choices that were not applied are lost.
  F.PageControl1Change(F.PageControl1);
  EXPECT_EQ(F.GetState().BmpColors, 3);  // the parameters' 24 bits
  EXPECT_EQ(F.ComboBox7->GetItemIndex(), 3);
  EXPECT_FALSE(F.Button4->GetEnabled());
}

// Picks colour Index in the palette window that the panel opened, as a hover and click would.
void PickFromPalette(Integer Index, bool& Picked) {
  // Picked is captured by reference, so the caller's variable must still exist whenever the modal
  // loop runs the hook.
  SetModalHook([Index, &Picked] {
    // The loop may call the hook many times and with other forms active. The cast skips foreign
    // forms, and Picked limits the choice to one.
    auto* Dialog = dynamic_cast<TZezudIdPaletteDialog*>(Screen->GetActiveForm());
    if (!Dialog || Picked) return;
    Picked = true;
    EXPECT_EQ(Dialog->CancelButton->GetCaption(), "&Cancel");
    // Cells are 16 pixels wide and high, 32 to a row, and 5 pixels lead into the cell. Index 3
    // gives the point 53, 5 and index 33 the point 21, 21. The move must come before the click,
    // because the click carries no position.
    Dialog->OnMouseMove(Dialog, TShiftState{}, (Index % 32) * 16 + 5, (Index / 32) * 16 + 5);
    Dialog->OnClick(Dialog);
  });
}

TEST_F(TPreviewsFormTest, GifColourPanelsChooseFromTheResultsPalette) {
  Params.FileType = ioGIF;
  Params.BitsPerSample = 2;
  Params.SamplesPerPixel = 1;
  TfIOPreviews& F = Open();
  // A copy, taken before the click, so the comparison does not depend on what the result's palette
  // becomes afterwards.
  const std::vector<TIERGBTriple> Palette = F.ZezudId2->GetIO()->GetParams()->ColorMap;
  // Stops the test here if the palette is shorter, since entry 3 is read below.
  ASSERT_EQ(Palette.size(), 4u);
  bool Picked = false;
  PickFromPalette(3, Picked);
  F.ColorPanelClick(F.Panel4);
  EXPECT_TRUE(Picked);
  const TIERGBTriple& C = F.GetState().GifBackground;
  EXPECT_EQ(C.rgbtRed, Palette[3].rgbtRed);
  EXPECT_EQ(C.rgbtGreen, Palette[3].rgbtGreen);
  EXPECT_EQ(C.rgbtBlue, Palette[3].rgbtBlue);
  // TColor keeps red in the lowest byte, then green, then blue, so the triple has to be put
  // together by hand for the comparison.
  EXPECT_EQ(F.Panel4->GetColor(), static_cast<TColor>(C.rgbtRed | (C.rgbtGreen << 8) | (C.rgbtBlue << 16)));
  EXPECT_TRUE(F.Button4->GetEnabled());
}

TEST_F(TPreviewsFormTest, PngBackgroundWithoutAPaletteOpensTheColourDialog) {
  TfIOPreviews& F = Open();  // 24-bit PNG: the result keeps no palette
  ASSERT_TRUE(F.ZezudId2->GetIO()->GetParams()->ColorMap.empty());
  // Any colour, not only a listed one: red 1, green 2, blue 3 by their values.
  Integer Step = 0;
  // The dialog is answered over two turns of its loop: the first fills in the colour, the next one
  // confirms it. The lambda refers to Step, so the hook is removed before the test ends.
  SetModalHook([&Step] {
    TCustomForm* Dialog = Screen->GetActiveCustomForm();
    auto Part = [Dialog](const char* Name) { return Dialog ? Dialog->FindComponent(Name) : nullptr; };
    // Recognises the colour dialog by one of its parts. The casts below rely on the component
    // names matching those types.
    if (!Part("BasicColors")) return;
    if (Step == 0) {
      static_cast<TButton*>(Part("DefineButton"))->Click();
      static_cast<TEdit*>(Part("RedEdit"))->SetText("1");
      static_cast<TEdit*>(Part("GreenEdit"))->SetText("2");
      static_cast<TEdit*>(Part("BlueEdit"))->SetText("3");
    } else if (Step == 1) {
      static_cast<TButton*>(Part("OkButton"))->Click();
    }
    ++Step;
  });
  F.ColorPanelClick(F.Panel1);
  SetModalHook(nullptr);
  // Exactly two turns: the dialog closed on the confirmation and the hook did not see it again.
  EXPECT_EQ(Step, 2);
  // The triple is ordered blue, green, red, so {3, 2, 1} is red 1, green 2, blue 3. As a TColor
  // the same colour is 0x030201.
  EXPECT_EQ(F.GetState().PngBackground, (TIERGBTriple{3, 2, 1}));
  EXPECT_EQ(F.Panel1->GetColor(), 0x030201);
  EXPECT_EQ(F.ColorDialog1->GetColor(), 0x030201);
  F.Button1->Click();
  // OK stores the state of the active page, which is how the chosen background reaches the
  // caller's parameters.
  EXPECT_EQ(Params.PngBackground, (TIERGBTriple{3, 2, 1}));
}

TEST_F(TPreviewsFormTest, ResizingPaintsTheBackgroundByTheLibraryStyle) {
  TfIOPreviews& F = Open();
  // The style is a global of the library; it is saved here and put back before the last checks so
  // that other tests see their own setting.
  const Byte Saved = IEDialogBackgroundStyle;
  IEDialogBackgroundStyle = 0;
  F.FormResize(&F);
  // Style 0 paints nothing and leaves the picture empty, which also proves that the bitmap found
  // later comes from the second call.
  EXPECT_TRUE(F.Image1->GetPicture()->GetBitmap()->Empty());
  IEDialogBackgroundStyle = 1;
  F.FormResize(&F);
  IEDialogBackgroundStyle = Saved;
  TBitmap* B = F.Image1->GetPicture()->GetBitmap();
  EXPECT_EQ(B->GetWidth(), F.Image1->GetWidth());
  EXPECT_EQ(B->GetHeight(), F.Image1->GetHeight());
  // The stripes' first two rows: grey 240 and 251.
  EXPECT_EQ(B->GetCanvas()->GetPixels(0, 0) & 0xFF, 240);
  EXPECT_EQ(B->GetCanvas()->GetPixels(0, 1) & 0xFF, 251);
}

// The whole road: the component's preview operation opens the dialog, the test picks values
// and confirms or cancels through the modal loop.
class TPreviewsDialogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetModalHook(nullptr);
    Host.reset();
    Application->ProcessMessages();
  }

 public:
  // Called with the dialog when the component opens it; the cast leaves Shown null for any other
  // form. It has to be public: each test is a derived class, and C++ does not let it form a
  // pointer to a protected member through the base class name.
  void Preview(TObject*, TForm* PreviewForm) { Shown = dynamic_cast<TfIOPreviews*>(PreviewForm); }

 protected:
  // Runs Action once inside the dialog's modal loop.
  void Answer(std::function<void(TfIOPreviews&)> Action) {
    Acted = false;
    // Action is copied into the hook because Answer returns before the dialog is opened. The hook
    // stays idle until Preview has reported the form, then acts once.
    SetModalHook([this, Action] {
      if (Acted || !Shown) return;
      Acted = true;
      Action(*Shown);
    });
  }
  std::unique_ptr<TViewOnForm<>> Host = std::make_unique<TViewOnForm<>>();
  TZezudIdIO* IO() { return Host->View->GetIO(); }
  TfIOPreviews* Shown = nullptr;
  // Tests check this after the dialog has closed; without it, checks inside an Action that never
  // ran would pass unnoticed.
  bool Acted = false;
};

TEST_F(TPreviewsDialogTest, OkWritesTheBmpPageAndCancelLeavesTheParameters) {
  Host->View->GetIEBitmap()->Assign(PatternPicture(20, 10).get());
  IO()->SetOnIOPreview(TIEIOPreviewEvent(this, &TPreviewsDialogTest::Preview));
  IO()->GetParams()->FileType = ioBMP;
  // Asks for the Apply button, whose visibility the first answer checks.
  IO()->SetPreviewsParams({ioppApplyButton});
  Answer([](TfIOPreviews& F) {
    EXPECT_TRUE(F.Button4->GetVisible());
    EXPECT_EQ(F.PageControl1->GetActivePage(), F.TabSheetBMP1);
    F.ComboBox7->SetItemIndex(0);
    F.ControlChange(F.ComboBox7);
    F.ComboBox6->SetItemIndex(1);
    F.ControlChange(F.ComboBox6);
    F.Button2->Click();
  });
  // Blocks in the modal loop until the answer presses a button. Cancel gives false, and the B/W
  // choice made before it must not show: the bits stay at 8 instead of 1.
  EXPECT_FALSE(IO()->DoPreviews(iepFileType));
  EXPECT_TRUE(Acted);
  EXPECT_EQ(IO()->GetParams()->BitsPerSample, 8);
  EXPECT_EQ(IO()->GetParams()->BmpCompression, 0);

  Answer([](TfIOPreviews& F) {
    F.ComboBox7->SetItemIndex(4);  // 16M (32bit)
    F.ControlChange(F.ComboBox7);
    F.ComboBox6->SetItemIndex(1);
    F.ControlChange(F.ComboBox6);
    F.Button1->Click();
  });
  // Set to B/W first, so the 8 bits and 3 samples checked below can only come from the page.
  IO()->GetParams()->BitsPerSample = 1;
  IO()->GetParams()->SamplesPerPixel = 1;
  EXPECT_TRUE(IO()->DoPreviews(iepFileType));
  EXPECT_TRUE(Acted);
  EXPECT_EQ(IO()->GetParams()->BitsPerSample, 8);
  EXPECT_EQ(IO()->GetParams()->SamplesPerPixel, 3);
  EXPECT_EQ(IO()->GetParams()->BmpCompression, 1);
  EXPECT_EQ(IO()->GetParams()->FileType, ioBMP);
  // The view has its picture back, unharmed.
  EXPECT_EQ(Host->View->GetIEBitmap()->GetWidth(), 20);
}

TEST_F(TPreviewsDialogTest, NoPageForTheFileTypeShowsNoDialog) {
  IO()->SetOnIOPreview(TIEIOPreviewEvent(this, &TPreviewsDialogTest::Preview));
  IO()->GetParams()->FileType = ioWBMP;
  // SetPages finds no page, so the call returns without opening a form, and the preview event
  // never reports one.
  EXPECT_FALSE(IO()->DoPreviews(iepFileType));
  EXPECT_EQ(Shown, nullptr);
}

TEST_F(TPreviewsDialogTest, Jpeg2000PageWritesColourSpaceSamplesAndRate) {
  Host->View->GetIEBitmap()->Assign(PatternPicture(16, 16).get());
  IO()->SetOnIOPreview(TIEIOPreviewEvent(this, &TPreviewsDialogTest::Preview));
  IO()->GetParams()->FileType = ioJ2K;
  Answer([](TfIOPreviews& F) {
    EXPECT_EQ(F.PageControl1->GetActivePage(), F.TabSheetJ20001);
    EXPECT_NE(F.SizeLabels[ppgJ2000].Compressed->GetCaption(), "---");
    // The field counts in thousandths: 250 is stored as a rate of 0.25.
    F.Edit15->SetText("250");
    // Entry 0 is stored as colour space 0 with 1 sample of 8 bits.
    F.ComboBox15->SetItemIndex(0);
    F.ControlChange(F.ComboBox15);
    F.Button1->Click();
  });
  EXPECT_TRUE(IO()->DoPreviews(iepFileType));
  const TIOParamsVals& P = *IO()->GetParams();
  EXPECT_DOUBLE_EQ(P.J2000Rate, 0.25);
  EXPECT_EQ(P.J2000ColorSpace, 0);
  EXPECT_EQ(P.SamplesPerPixel, 1);
  EXPECT_EQ(P.BitsPerSample, 8);
  // JP2 and J2K share this page, so confirming it must leave the caller's choice between the two
  // as it was.
  EXPECT_EQ(P.FileType, ioJ2K);
}

}  // namespace
