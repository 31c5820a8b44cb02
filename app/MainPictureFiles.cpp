// Reading picture files for the program: the readers' limit, the throw-away loader, the open
// dialog's filter and the picture class that lets picture controls read what the imaging library
// reads. Kept apart from the window code: the view's headers and the raster library's do not mix.
#include <new>
#include <optional>
#include <vector>

#include "app/FileTypeNames.h"
#include "app/FileWork.h"
#include "app/Functions.h"
#include "app/Main.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/iewhynopicture.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "imaging/view/zezudidview.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/Graphic.h"
#include "platform/system/Catalogue.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Streams.h"
#include "platform/system/Strings.h"

void LimitPictureReaders() {
  TIEResourceLimits Limits = IEGetResourceLimits();
  Limits.MaxPixels = MaxSourcePixels;
  IESetResourceLimits(Limits);
}

namespace {
// Raises Why. A format the program writes itself but cannot read is worded with the way out the
// program knows of.
[[noreturn]] void Refuse(const TRefusal& Why) {
  if (Why.Kind == TRefusalKind::WrittenOnlyFormat && !Why.Values.empty()) {
    const std::string& Name = Why.Values.front();
    throw Exception(Format(MessageText(msWrittenNotRead), {Name, Name}) + "\r\n" +
                    Format(MessageText(msOpenPictureMadeFrom), {Name}));
  }
  throw ERefused(Why);
}

// Raises why a load of FileName that ended as End gave no picture, as the imaging library tells
// it; nothing where it gave one.
void RefuseNoPicture(const std::string& FileName, const TIELoadEnd& End) {
  if (const std::optional<TRefusal> Why = IEWhyFileGaveNoPicture(FileName, End)) Refuse(*Why);
}

// The reason the last load that ended incomplete was given, and its file.
struct TIncompleteReason {
  std::string FileName;
  std::string Reason;
};
TIncompleteReason& IncompleteReason() {
  static TIncompleteReason Last;
  return Last;
}
}  // namespace

bool LoadPictureFile(const std::string& FileName, TBitmap* Bitmap, TPictureRead* Work) {
  // Every read of the program ends here, whoever asked and on whichever thread: what the decoder,
  // a conversion and the throw-away view freed goes back once they are gone (declared first, so
  // it runs last).
  const auto GiveBack = ScopeExit(ReleaseFreedMemory);
  // A throw-away view without owner or window reads the file through its own I/O component.
  TZezudIdView Loader(nullptr);
  TZezudIdIO* IO = Loader.GetIO();
  const std::u16string Name = Utf8ToUtf16(FileName);
  const auto Read = [&] {
    // The header alone tells the size: a picture no source may be is refused before it is
    // decoded. A name without a readable format reads no picture, and is refused below.
    IO->ParamsFromFile(Name);
    const TIOParamsVals& Params = *IO->GetParams();
    if (static_cast<Int64>(Params.Width) * Params.Height > MaxSourcePixels)
      throw Exception(Format(MessageText(msPictureTooLarge),
                             {GroupedThousands(Params.Width), GroupedThousands(Params.Height),
                              GroupedThousands(MaxSourcePixels / 1'000'000)}) +
                      "\r\n" + MessageText(msSmallerPicture));
    // Cameras and phones store a portrait photo sideways with an EXIF orientation: the program's
    // pictures are turned upright as they are read. The library's own default (as stored) stays
    // for its other callers.
    TIOParamsVals& Options = *IO->GetParams();
    Options.JpegApplyExifOrientation = true;
    Options.TiffApplyOrientation = true;
    // The header's read is the start of the work, not its progress: the gauge follows the load.
    if (Work != nullptr) Work->Follow(IO);
    IO->LoadFromFile(Name);
    // Whatever the view holds is the picture: a load the component gave up leaves it empty, one
    // it gave up part of the way, or whose file ended early, leaves what was read. The view is
    // thrown away, so its pixels move instead of being copied.
    Bitmap->TakeOver(Loader.GetTBitmap());
    Bitmap->SetPixelFormat(pf24bit);
  };
  // The work outlives the throw-away view: it lets the view's component go before the view goes.
  const auto LetGo = ScopeExit([&] {
    if (Work != nullptr) Work->Unfollow();
  });
  // A picture that needs more memory than the system has left, or more work than a load may
  // take, is named with its cause, not left to the reader's bare failure.
  try {
    if (Work != nullptr) {
      Work->RunAside(Read);
    } else {
      Read();
    }
    // A load the user stopped hands back no picture, not what was read up to the stop.
    if (Work != nullptr && (Work->GetStopped() || Work->Checkpoint())) {
      Bitmap->SetWidth(0);
      Abort();
    }
  } catch (const std::bad_alloc&) {
    Bitmap->SetWidth(0);
    RaiseNoMemoryToLoad(FileName);
  } catch (const TRefusalCarrier& E) {
    // Whichever class the reader raised its refusal as, kept where the library keeps its reason.
    Bitmap->SetWidth(0);
    const std::optional<TRefusal> Why = IEWhyFileGaveNoPicture(FileName, {false, E.Refusal(), {}});
    if (Why && (Why->Kind != E.Refusal().Kind || Why->Values != E.Refusal().Values)) Refuse(*Why);
    throw;
  } catch (const EGraphicTooComplex&) {
    Bitmap->SetWidth(0);
    throw Exception(Format(MessageText(msPictureTooComplex), {ExtractFileName(FileName)}) + "\r\n" +
                    MessageText(msSmallerPicture));
  }
  const bool Complete = !IO->GetAborting() && !IO->GetPartialLoad();
  // Why a picture is incomplete, where its reader said: the box that says so names it. Data
  // that ends early is what the box says already, for every format alike.
  const std::optional<TRefusal>& Stored = IO->GetParams()->ReadRefusal;
  const std::optional<TRefusal> Incomplete = Complete ? std::nullopt : IEWhyPictureIncomplete(Stored);
  IncompleteReason() =
      Incomplete ? TIncompleteReason{FileName, RefusalMessage(*Incomplete)} : TIncompleteReason{};
  RefuseNoPicture(FileName, {Bitmap->GetWidth() > 0 && Bitmap->GetHeight() > 0, std::nullopt, Stored});
  return Complete;
}

namespace {
// What to do when memory runs out in the work Shortage names; none where the text says it.
std::string MemoryAdvice(TMessageText Shortage) {
  switch (Shortage) {
    case msMosaicMemory:
      return "\r\n" + MessageText(msMosaicMemoryAdvice);
    case msMovieMemory:
      return "\r\n" + MessageText(msMovieMemoryAdvice);
    default:
      return {};
  }
}
}  // namespace

void RaiseNoMemoryTo(TMessageText Shortage) {
  throw Exception(MessageText(Shortage) + MemoryAdvice(Shortage));
}

void RunNamingMemoryAs(TMessageText Shortage, const std::function<void()>& Work) {
  try {
    Work();
  } catch (const std::bad_alloc&) {
    RaiseNoMemoryTo(Shortage);
  } catch (const EOutOfMemory&) {
    RaiseNoMemoryTo(Shortage);
  }
}

void RaiseNoMemoryToLoad(const std::string& FileName) {
  throw Exception(Format(MessageText(msLoadMemory), {ExtractFileName(FileName)}) + "\r\n" +
                  MessageText(msLoadMemoryAdvice));
}

std::string IncompletePictureText(const std::string& FileName) {
  const TIncompleteReason& Last = IncompleteReason();
  const std::string Why = Last.FileName == FileName && !Last.Reason.empty() ? "\r\n" + Last.Reason : "";
  return Format(MessageText(msPictureIncomplete), {ExtractFileName(FileName)}) + Why + "\r\n" +
         MessageText(msIncompleteShown);
}

bool PictureFileSize(const std::string& FileName, Integer& Width, Integer& Height) {
  TZezudIdView Reader(nullptr);
  Reader.GetIO()->ParamsFromFile(Utf8ToUtf16(FileName));
  Width = Reader.GetIO()->GetParams()->Width;
  Height = Reader.GetIO()->GetParams()->Height;
  return Width > 0 && Height > 0;
}

std::string RefusedPictureText(const std::string& FileName, const std::string& Reason) {
  return Format(MessageText(msPictureNotLoaded), {ExtractFileName(FileName)}) +
         (Reason.empty() ? std::string() : "\r\n" + Reason);
}

bool OffersPictureFormat(const TIEFileFormatInfo& Info) {
  return Info.ReadFunction != nullptr && Info.FileType != ioIEV && Info.FileType != ioALL;
}

namespace {

struct TReadableFormat {
  std::string Name;
  std::vector<std::string> Extensions;  // lower case, without the dot
};

// The formats offered as pictures, in the library's registry order.
std::vector<TReadableFormat> ReadableFormats() {
  std::vector<TReadableFormat> Formats;
  for (Integer I = 0; I < FileFormatCount(); ++I) {
    const TIEFileFormatInfo* Info = FileFormatAt(I);
    const Integer Count = FileFormatExtensionCount(Info->FileType);
    if (!OffersPictureFormat(*Info) || Count == 0) continue;
    TReadableFormat& F = Formats.emplace_back(TReadableFormat{Info->FullName, {}});
    for (Integer E = 0; E < Count; ++E)
      F.Extensions.push_back(LowerCase(FileFormatExtension(Info->FileType, E)));
  }
  return Formats;
}

// A bitmap read from its file through the imaging library. Picture controls choose their reader
// by extension; this one serves the extensions the class library has no reader of its own for.
// Held and streamed it is a plain bitmap.
class TLibraryPicture : public TBitmap {
 public:
  void LoadFromFile(const std::string& FileName) override {
    // An incomplete picture shows what was read, as the program's own loads do.
    LoadPictureFile(FileName, this);
    if (Empty()) throw EInvalidGraphic(Format(MessageText(msPictureUnreadable), {ExtractFileName(FileName)}));
  }
};

}  // namespace

void RegisterLibraryPictures() {
  for (const TReadableFormat& F : ReadableFormats())
    for (const std::string& Ext : F.Extensions)
      if (FindGraphicClassByExtension(Ext) == nullptr)
        TPicture::RegisterFileFormat(Ext, F.Name, GraphicClassOf<TLibraryPicture>());
}

std::string OpenPictureFilter() {
  std::string All, Each;
  for (const TReadableFormat& F : ReadableFormats()) {
    std::string Masks;
    for (const std::string& Ext : F.Extensions) Masks += (Masks.empty() ? "*." : ";*.") + Ext;
    All += (All.empty() ? "" : ";") + Masks;
    Each += "|" + FileTypeName(F.Name) + " (" + Masks + ")|" + Masks;
  }
  return PlatformText("All") + " (" + All + ")|" + All + Each;
}
