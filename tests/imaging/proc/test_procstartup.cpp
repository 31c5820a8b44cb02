// What the processing library sets up once: the 1-bit expansion table, the predefined filters,
// its start-up hooks, and the dialog parameter record.
#include <gtest/gtest.h>

#include <algorithm>

#include "imaging/core/hyieutils.h"
#include "imaging/core/ieexif.h"
#include "imaging/core/ieexiforient.h"
#include "imaging/core/ieresample.h"
#include "imaging/formats/iecameraraw.h"
#include "imaging/proc/iefillchannels.h"
#include "imaging/proc/ieprocdialogparams.h"
#include "imaging/proc/ieprocfilters.h"
#include "imaging/proc/ieprocgeometry.h"
#include "platform/system/Streams.h"

namespace {

TEST(ProcStartup, ExpansionTableTurnsBitsIntoWhiteAndBlackPixels) {
  IEBuild1BitExpandTable();
  // The index is a byte of eight pixels with the highest bit first, and each bit becomes three
  // equal bytes. 0x80 therefore sets bytes 0 to 2 and leaves the others at 0.
  const auto& OneWhite = IE1BitExpandTable[0x80];
  EXPECT_TRUE(std::all_of(OneWhite.begin(), OneWhite.begin() + 3, [](Byte B) { return B == 255; }));
  EXPECT_TRUE(std::all_of(OneWhite.begin() + 3, OneWhite.end(), [](Byte B) { return B == 0; }));
  EXPECT_TRUE(std::all_of(IE1BitExpandTable[0xFF].begin(), IE1BitExpandTable[0xFF].end(),
                          [](Byte B) { return B == 255; }));
  // The last bit is the last pixel.
  EXPECT_EQ(IE1BitExpandTable[0x01][21], 255);
  // The eighth pixel starts at byte 7 * 3 = 21, so byte 20 still belongs to the pixel before it.
  EXPECT_EQ(IE1BitExpandTable[0x01][20], 0);
}

TEST(ProcStartup, HooksBuildAndFreeThePredefinedFilters) {
  ProcRegisterLibraryHooks();
  const TIELibraryHooks Hooks = IEGetLibraryHooks(iluProc);
  ASSERT_EQ(Hooks.Initialize, &TZezudIdProcInitialize);
  ASSERT_EQ(Hooks.Finalize, &TZezudIdProcFinalize);
  Hooks.Initialize();
  // Filters and names are parallel lists: the same index must give a filter and its own name.
  ASSERT_EQ(IEPredefinedFilters.size(), 9u);
  ASSERT_EQ(IEPredefinedFilterNames.size(), 9u);
  EXPECT_EQ(IEPredefinedFilterNames[1], "Blur");
  EXPECT_EQ(IEPredefinedFilters[1]->Divisor, 9);
  EXPECT_EQ(IEPredefinedFilterNames[8], "Low Pass 2");
  // Index 4 is the centre of the 3 x 3 kernel.
  EXPECT_EQ(IEPredefinedFilters[8]->Weights[4], 4);
  EXPECT_EQ(IEPredefinedFilters[3]->Weights, (std::array<Integer, 9>{-1, 0, 1, -1, 1, 1, -1, 0, 1}));
  EXPECT_NE(IERawClipboardFormat, 0u);
  EXPECT_NE(IEResampleHooks.Filtered, nullptr);  // the core resamples through this library now
  EXPECT_NE(IEResampleHooks.Gray8, nullptr);
  EXPECT_NE(IEResampleHooks.OneBit, nullptr);
  EXPECT_EQ(IEExifProcs.FlipBitmap, &IEFlipBitmap);
  EXPECT_EQ(IECameraRawProcs.StretchChannels, &IEAutoStretchChannels);
  // The return value is the new filter's index. The built-in ones take 0 to 8, so the first added
  // one gets 9.
  EXPECT_EQ(IEAddPredefinedFilter(TIEFilterKernel{{0, 0, 0, 0, 2, 0, 0, 0, 0}, 2}, "Mine"), 9);
  // Finalizing has to empty both lists, the added filter included, and take back the function
  // pointers. These are global, so anything left behind would carry over into later tests.
  Hooks.Finalize();
  EXPECT_TRUE(IEPredefinedFilters.empty());
  EXPECT_TRUE(IEPredefinedFilterNames.empty());
  EXPECT_EQ(IEResampleHooks.Filtered, nullptr);
  // This pointer goes back to another flip function and not to null, unlike the resampling and raw
  // stretch hooks.
  EXPECT_EQ(IEExifProcs.FlipBitmap, &IEExactFlipBitmap);
  EXPECT_EQ(IECameraRawProcs.StretchChannels, nullptr);
}

TEST(ProcStartup, DialogParametersStartAtTheirDefaults) {
  // Reset is not called here, so construction alone has to supply these values. They are not just
  // a zeroed record: unset parameters are -1, and several entries have defaults of their own.
  TIPDialogParams Params;
  EXPECT_EQ(Params.GetParamA(), -1);
  EXPECT_EQ(Params.GetParamD(), -1);
  EXPECT_EQ(Params.UserFilter.Weights[4], 1);
  EXPECT_EQ(Params.UserFilter.Divisor, 0);
  EXPECT_EQ(Params.ColorPairs[1], (TIERGBTriple{255, 255, 255}));
  EXPECT_EQ(Params.Size1, (std::array<Integer, 2>{150, 150}));
  EXPECT_EQ(Params.Values3, (std::array<Integer, 4>{0, 1, 0, 0}));
  EXPECT_DOUBLE_EQ(Params.Factor1, 1.7);
  EXPECT_EQ(Params.Values4, (std::array<Integer, 5>{1, 10, 10, 0, 0}));
  EXPECT_EQ(Params.Values7, (std::array<Integer, 2>{1, 4}));
  EXPECT_EQ(Params.Flag2, 1);
}

TEST(ProcStartup, SettingASelectionValueEmptiesTheCache) {
  TIPDialogParams Params;
  const Byte Data[4] = {1, 2, 3, 4};
  Params.GetCache()->Write(Data, 4);
  // A new selection value must drop the four cached bytes, or data kept for the old value could be
  // taken for the new one.
  Params.SetParamB(7);
  EXPECT_EQ(Params.GetParamB(), 7);
  EXPECT_EQ(Params.GetCache()->GetSize(), 0);
  // The cache was emptied by SetParamB, so it is filled again; otherwise the check after Reset
  // would pass whatever Reset did.
  Params.GetCache()->Write(Data, 4);
  Params.Values[0] = 99;
  Params.Reset();
  EXPECT_EQ(Params.GetCache()->GetSize(), 0);
  EXPECT_EQ(Params.Values[0], 0);
  // Reset also takes the parameter from 7 back to its starting value of -1.
  EXPECT_EQ(Params.GetParamB(), -1);
}

}  // namespace
