#pragma once
// What the playback graph's video and audio decoders share: opening one stream of a media
// file with its decoder, and feeding that decoder the stream's packets.
#include <string>

#include "platform/system/Types.h"

extern "C" {
#include <libavutil/rational.h>
}

// The graph's time unit.
inline constexpr AVRational HundredNanoseconds{1, 10000000};

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;

// Opens FileName and the best stream of MediaType (an AVMediaType) with a decoder for it;
// with InputFormat, FileName is what that libavdevice input opens ("v4l2" and "/dev/video0").
// False when either cannot be opened; whatever was made is left in Format and Codec for the
// caller to free.
bool OpenMediaStream(const std::string& FileName, int MediaType, AVFormatContext*& Format,
                     AVCodecContext*& Codec, Integer& Stream, const char* InputFormat = nullptr);
// The same for an input Format already opened.
bool OpenStreamDecoder(AVFormatContext* Format, int MediaType, AVCodecContext*& Codec, Integer& Stream);
// The libraries' notes (deprecated pixel formats, emulated markers) are not errors: only
// errors are logged.
void QuietMediaLibraries();

// Feeds Codec one more packet of Stream, or the end of the file once it is reached (Draining is
// then set); false when there is nothing more to feed.
bool FeedMediaStream(AVFormatContext* Format, AVCodecContext* Codec, AVPacket* Packet, Integer Stream,
                     bool& Draining);
