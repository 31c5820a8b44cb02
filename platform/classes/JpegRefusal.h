#pragma once
// Why the JPEG codec's error refuses a picture, as a refusal kind a program words in its user's
// language: the codec's own message is English, and never reaches the user.
#include "platform/system/Refusals.h"
#include "platform/system/Types.h"

// The kind of the codec's error of message code Code (the codec's own numbering, or the scan and
// memory bounds' codes); JpegUndecodable for a code no row names.
TRefusalKind JpegRefusalKind(Integer Code);

// The refusal of that error for a frame of Width x Height pixels (the header's, 0 when none was
// read): a kind that names the size takes them as its values. DataEnded: the data had ended, and
// the codec was handed a made-up end before the error; a structure it then found wanting or
// damaged is the file's early end.
TRefusal JpegRefusalOf(Integer Code, bool DataEnded, Int64 Width, Int64 Height);

// The refusal of the codec's error of message code Code in a save of a Width x Height picture: a
// side past the codec's largest, memory, a kept marker past what a marker holds, or else the coder
// refusing the picture or the save's settings (a decode's kinds would name the wrong file).
TRefusal JpegSaveRefusalOf(Integer Code, Int64 Width, Int64 Height);
