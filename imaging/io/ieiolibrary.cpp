/*
 * Defines the settings of the input/output library and the two hooks that bring it up and take it
 * down. A codec set handed to IESetLzwCodecs is parked until IOLibraryInitialize copies it into
 * the four procedure variables, so one that arrives after the start-up waits for the next. The
 * shut-down takes plug-ins apart first, while the format list they are registered in still exists,
 * and then frees the list. The debug log stands apart from both and depends on its file name
 * alone.
 */
#include "imaging/io/ieiolibrary.h"

#include <dlfcn.h>

#include <cstdio>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iecmykprofile.h"
#include "imaging/core/ieconvertcolorrow.h"
#include "imaging/core/iefilebuffer.h"
#include "imaging/core/iequantizer.h"
#include "imaging/core/iestreams.h"
#include "imaging/io/tifccitt.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidiourl.h"
#include "platform/system/DateTime.h"
#include "platform/system/SyncObjs.h"

TGifLzwDecompressProc IEGifLzwDecompressProc = nullptr;
TGifLzwCompressProc IEGifLzwCompressProc = nullptr;
TTiffLzwDecompressProc IETiffLzwDecompressProc = nullptr;
TTiffLzwCompressProc IETiffLzwCompressProc = nullptr;
void (*IEAviFileLibraryExit)() = nullptr;
std::string IETWainLogFile;
TIEConvertColorRowProc IEConvertColorRowProc = nullptr;
bool IERelativeStreamOrigin = false;
Integer IEMetafileMaxSize = 8000;
std::unique_ptr<std::vector<std::unique_ptr<TIEIOPlugin>>> IEIOPlugins;
std::string IEDebugLogFileName;

namespace {

TIELzwCodecs LibraryLzwCodecs;

}  // namespace

void IESetLzwCodecs(const TIELzwCodecs& Codecs) {
  LibraryLzwCodecs = Codecs;
}

void WriteDebugLog(const std::string& Message) {
  if (IEDebugLogFileName.empty()) return;
  // Opened for appending, so earlier lines stay; if the file cannot be opened, the message is
  // dropped without an error.
  std::FILE* Log = std::fopen(IEDebugLogFileName.c_str(), "a");
  if (!Log) return;
  const TDateTime Stamp = Now();
  const std::string Line = FormatDateTime(FormatSettings.ShortDateFormat, Stamp) + " " +
                           FormatDateTime(FormatSettings.ShortTimeFormat, Stamp) + " : " + Message + "\n";
  std::fputs(Line.c_str(), Log);
  std::fclose(Log);
}

void IOLibraryInitialize() {
  // The start-up overwrites values a host assigned earlier. IEDebugLogFileName is not set here, so
  // a log can be chosen beforehand.
  IEUsePlatformFileExists = false;
  IEGifLzwDecompressProc = LibraryLzwCodecs.GifDecompress;
  IEGifLzwCompressProc = LibraryLzwCodecs.GifCompress;
  IETiffLzwDecompressProc = LibraryLzwCodecs.TiffDecompress;
  IETiffLzwCompressProc = LibraryLzwCodecs.TiffCompress;
  IETempFolder.clear();
  InitFileFormats();
  IEAviFileLibraryExit = nullptr;
  IEWinInetModule = nullptr;
  IELoadWinInet();
  IETWainLogFile.clear();
  IEConvertColorRowProc = IEConvertColorRow;
  ColorManagementEnabled = false;
  IEIOPlugins = std::make_unique<std::vector<std::unique_ptr<TIEIOPlugin>>>();
  IEQuantizerMethod = -1;
  IENeuQuantQuality = -1;
  IERelativeStreamOrigin = false;
  IECMYKProfileConversion = true;
  IECMYKProfile.reset();
  IEMetafileMaxSize = 8000;
  TiffInstallExifProcs();
}

void IOLibraryFinalize() {
  IEFreeWinInet();
  TiffRemoveExifProcs();
  IEFreeCMYKProfiles();
  if (IEIOPlugins) {
    for (auto& Plugin : *IEIOPlugins) {
      // Unregistered before dlclose, because the format's row may hold pointers into the library,
      // which would dangle once it is unmapped.
      UnregisterFileFormat(Plugin->FileType);
      Plugin->Lock.reset();
      if (Plugin->LibraryHandle) dlclose(Plugin->LibraryHandle);  // FreeLibrary
      Plugin.reset();
    }
    IEIOPlugins->clear();
  }
  FreeFileFormats();
  if (IEAviFileLibraryExit) {
    IEAviFileLibraryExit();
    // Cleared so that a second shut-down does not call it again unless AVI was used in between.
    IEAviFileLibraryExit = nullptr;
  }
  IEIOPlugins.reset();
}

void IORegisterLibraryHooks() {
  IERegisterLibraryHooks(iluIOLibrary, {IOLibraryInitialize, IOLibraryFinalize});
  IERegisterLibraryHooks(iluCCITT, {CCITTInitialize, CCITTFinalize});
}
