#pragma once
// Why a file gave no picture when no reader said why: it is empty, it holds text, or its first
// bytes are those of a format the library does not read (PAM, BigTIFF) or of another format than
// the one its name gave.
#include <optional>

#include "imaging/io/iefileformats.h"
#include "platform/system/Refusals.h"
#include "platform/system/Streams.h"

// Named: the format the file's name gave (ioUnknown when none). Nothing when the bytes tell no
// reason. Leaves the stream's position where it was.
std::optional<TRefusal> IEWhyNoPicture(TStream* Stream, TIEFileType Named);

// Why a file named as of the format Named gave no picture when neither its reader nor its bytes
// told: its picture is damaged, or coded in a way the reader does not take. Nothing when Named
// has no name to give.
std::optional<TRefusal> IEUnreadablePicture(TIEFileType Named);
