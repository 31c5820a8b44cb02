#pragma once
// Why a load gave no picture, decided in one place for every caller of the library (the program's
// boxes among them): the reader's own reason, unless the file's bytes tell more (it is empty, it
// holds text, it is of a format no reader takes, of no picture's kind or of another than its name
// says); a format the library writes but has no reader for; else a damaged picture of the format
// its name gives. What the user can do about each is RefusalAdvice(Refusal.Kind).
#include <optional>
#include <string>

#include "imaging/io/iefileformats.h"
#include "platform/system/Refusals.h"
#include "platform/system/Streams.h"

// How a load ended: whether it gave a picture (whole or part of it), the refusal its reader
// raised, and the reason its reader stored beside the picture it did not give
// (TIOParamsVals::ReadRefusal).
struct TIELoadEnd {
  bool Pictured = false;
  std::optional<TRefusal> Raised;
  std::optional<TRefusal> Stored;
};

// Why the load of Stream's bytes (from its position; null when they cannot be read), a file whose
// name ends in Extension (".png"; empty when none), that ended as End gave no picture. A refusal
// raised stays, unless it is one another program's save could mend, or one of no picture of the
// reader's format, and the bytes say more of what the file is. Nothing when the load gave a picture and
// raised nothing. Leaves the stream's position where it was.
std::optional<TRefusal> IEWhyLoadGaveNoPicture(TStream* Stream, const std::string& Extension,
                                               const TIELoadEnd& End);
// The same for the file FileName (UTF-8), its bytes read from the file.
std::optional<TRefusal> IEWhyFileGaveNoPicture(const std::string& FileName, const TIELoadEnd& End);

// Why a picture a load handed back is incomplete, where its reader's stored reason Stored says more
// than that its data ends early (which "incomplete" says already, for every format alike).
std::optional<TRefusal> IEWhyPictureIncomplete(const std::optional<TRefusal>& Stored);

// What the bytes alone tell of a file whose name gives the format Named (ioUnknown when none): it
// is empty, it holds text (8-bit, UTF-8, or UTF-16 of either byte order, of any script), it is of
// a format no reader takes (PAM, BigTIFF, HEIF, AVIF, JPEG XL, WebP, OpenRaster, Krita, FITS, ...), of a
// kind that holds no picture (an archive, sound, a film, a program, a font) or of another format than Named.
// Nothing when they tell no reason. Leaves the stream's position where it was.
std::optional<TRefusal> IEWhyNoPicture(TStream* Stream, TIEFileType Named);
