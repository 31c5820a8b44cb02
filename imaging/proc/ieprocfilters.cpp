/*
 * Sets up and tears down what the processing code shares: a table expanding 1-bit pixels to 24
 * bits, a list of 3 x 3 kernels, a clipboard format number and the hooks through which core, icon
 * and camera raw code reach the processing routines. ProcRegisterLibraryHooks hands the start and
 * stop functions to the library. The kernels and their names sit in two global vectors that are
 * changed together and without a lock, so no change may overlap with a reader.
 */
#include "imaging/proc/ieprocfilters.h"

#include "imaging/core/hyieutils.h"
#include "imaging/core/ieexif.h"
#include "imaging/core/ieexiforient.h"
#include "imaging/formats/iecameraraw.h"
#include "imaging/formats/ieico.h"
#include "imaging/proc/iefillchannels.h"
#include "imaging/proc/ieprocgeometry.h"
#include "imaging/proc/ieresamplebitmap.h"
#include "platform/user/Clipboard.h"

std::array<std::array<Byte, 24>, 256> IE1BitExpandTable{};
std::vector<TIEFilterKernel*> IEPredefinedFilters;
std::vector<std::string> IEPredefinedFilterNames;
UINT IERawClipboardFormat = 0;

namespace {

struct TNamedKernel {
  const char* Name;
  TIEFilterKernel Kernel;
};

// The built-in kernels in list order; their names exist before the library starts.
const std::array<TNamedKernel, 9> BuiltInFilters = {{
    {"None", {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0}},
    {"Blur", {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9}},
    {"Edges", {{1, 1, 1, 1, -8, 1, 1, 1, 1}, 1}},
    {"Emboss", {{-1, 0, 1, -1, 1, 1, -1, 0, 1}, 1}},
    {"High Pass 1", {{0, -1, 0, -1, 5, -1, 0, -1, 0}, 1}},
    {"High Pass 2", {{-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1}},
    {"High Pass 3", {{1, -2, 1, -2, 5, -2, 1, -2, 1}, 1}},
    {"Low Pass 1", {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 10}},
    {"Low Pass 2", {{1, 2, 1, 2, 4, 2, 1, 2, 1}, 16}},
}};

}  // namespace

void IEBuild1BitExpandTable() {
  for (Integer B = 0; B < 256; ++B)
    for (Integer Bit = 0; Bit < 8; ++Bit) {
      // Bit 0 is the leftmost pixel. For B = 0xA0 bits 0 and 2 are set, so bytes 0-2 and 6-8 of
      // the entry are 255 and the others 0.
      const Byte Value = (B & (0x80 >> Bit)) != 0 ? 255 : 0;
      for (Integer C = 0; C < 3; ++C) IE1BitExpandTable[B][Bit * 3 + C] = Value;
    }
}

void IEBuildPredefinedFilters() {
  // Emptying the list first lets a repeated call rebuild it without duplicates or leaked kernels;
  // filters added by callers go too.
  IEFreePredefinedFilters();
  for (const TNamedKernel& Filter : BuiltInFilters) IEAddPredefinedFilter(Filter.Kernel, Filter.Name);
}

Integer IEAddPredefinedFilter(const TIEFilterKernel& Kernel, const std::string& Name) {
  // The list owns this copy until IEFreePredefinedFilters deletes it. Kernel and name are appended
  // together so that one index serves both vectors.
  IEPredefinedFilters.push_back(new TIEFilterKernel(Kernel));
  IEPredefinedFilterNames.push_back(Name);
  return static_cast<Integer>(IEPredefinedFilters.size()) - 1;
}

void IEFreePredefinedFilters() {
  for (TIEFilterKernel* Kernel : IEPredefinedFilters) delete Kernel;
  IEPredefinedFilters.clear();
  IEPredefinedFilterNames.clear();
}

void TZezudIdProcInitialize() {
  IEBuild1BitExpandTable();
  IEBuildPredefinedFilters();
  // The platform's RegisterClipboardFormat is RegisterClipboardFormatA.
  IERawClipboardFormat = RegisterClipboardFormat("ZEZUDID RAW FORMAT");
  // The core renders and converts through these resamplers, and turns EXIF orientation with
  // this flip (the alpha channel follows), from now on.
  IEInstallResampleHooks();
  IEExifProcs.FlipBitmap = IEFlipBitmap;
  // The icon writer brings the picture to each icon size with this resampler.
  IEIcoProcs.ResampleBitmap = ResampleBitmap;
  IECameraRawProcs.StretchChannels = IEAutoStretchChannels;
}

void TZezudIdProcFinalize() {
  IERemoveResampleHooks();
  IEIcoProcs = {};
  IECameraRawProcs = {};
  // The flip hook goes back to a core routine instead of being emptied like the two hook records
  // above.
  IEExifProcs.FlipBitmap = IEExactFlipBitmap;
  IEFreePredefinedFilters();
}

void ProcRegisterLibraryHooks() {
  IERegisterLibraryHooks(iluProc, {TZezudIdProcInitialize, TZezudIdProcFinalize});
}
