// Frames of AVI streams as packed DIBs: uncompressed frames straight from their chunks,
// compressed ones through libavcodec's decoder into 24-bit rows.
#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/media/AviFileInternal.h"
#include "platform/media/FrameToDib.h"
#include "platform/system/Strings.h"

namespace {

// Decoded frames larger than this are refused, so a damaged header cannot ask for gigabytes.
constexpr Int64 MaxFramePixels = Int64{16384} * 16384 / 4;
// Forward jumps longer than this seek instead of reading every frame between.
constexpr LONG ForwardReadLimit = 64;
// The largest frame number taken from a time stamp, so that the one after it is a number too.
constexpr Int64 MaxFrame = 0x7FFFFFFE;
// A decoder that holds pictures back (B-frames) gives one after a few packets; one that has taken
// this many packets without giving a picture gives none, whatever the file holds.
constexpr Integer MaxPacketsWithoutPicture = 2048;
// A read that a seek took past its frame starts again a key frame earlier at most this often.
constexpr Integer MaxSeekRetries = 3;

// The colours a palette coding's stream starts with, as FFmpeg's AVI demuxer reads them from the
// format: the last entries of the data after the header (a trailing "BottomUp" mark left out), opaque.
// False when the stream has no palette.
bool StreamStartPalette(const AVCodecParameters* Par, uint32_t (&Palette)[AVPALETTE_COUNT]) {
  if (Par->bits_per_coded_sample < 1 || Par->bits_per_coded_sample > 8 || Par->extradata_size < 4)
    return false;
  static constexpr char BottomUp[] = "BottomUp";  // with its closing zero, as the demuxer's mark
  const int Size = std::min(Par->extradata_size, 4 << Par->bits_per_coded_sample);
  const Byte* From = Par->extradata + Par->extradata_size - Size;
  if (From - Par->extradata >= static_cast<std::ptrdiff_t>(sizeof BottomUp) &&
      std::memcmp(Par->extradata + Par->extradata_size - sizeof BottomUp, BottomUp, sizeof BottomUp) == 0)
    From -= sizeof BottomUp;
  std::fill(std::begin(Palette), std::end(Palette), 0);
  for (int I = 0; I < Size / 4; ++I)
    Palette[I] =
        0xFF000000u | From[4 * I] | From[4 * I + 1] << 8 | static_cast<uint32_t>(From[4 * I + 2]) << 16;
  return true;
}

}  // namespace

struct TAviGetFrame {
  TAviStream* Stream = nullptr;       // one reference
  AVFormatContext* Format = nullptr;  // the stream's file's demuxer, not owned
  bool Raw = false;                   // uncompressed DIB chunks
  TAviDibFormat Out;                  // what the frames are handed out as
  TAviDibFormat Source;               // raw: the chunks' layout, palette as read so far
  std::vector<Byte> Dib;              // header, table and rows of the last frame
  LONG DibFrame = -1;                 // the frame Dib holds
  bool DibIncomplete = false;         // Dib's frame lost data on the way
  bool CorruptSent = false;           // a damaged packet went to the decoder since its last frame
  LONG NextFrame = 0;                 // the frame the demuxer reads next
  LONG Landed = -1;                   // the frame of the first packet read after the last seek
  AVCodecContext* Decoder = nullptr;
  AVPacket* Packet = nullptr;
  AVFrame* Frame = nullptr;  // a picture decoded and not yet passed (HeldFrame its number)
  LONG HeldFrame = -1;
  bool HeldDamaged = false;
  AVFrame* Previous = nullptr;  // the latest picture passed (PreviousFrame its number)
  LONG PreviousFrame = -1;
  bool PreviousDamaged = false;
  TFrameToDib Converter;
  // Palette codings: the demuxer hands the stream's palette, and each change, to the packet after it
  // only, and a seek skips the changes before it. Such streams are read from their start, the first
  // packet with the palette they start with.
  bool Paletted = false;
  uint32_t StartPalette[AVPALETTE_COUNT] = {};
  bool PaletteDue = false;
  bool Draining = false;
  // Codecs that reorder hand out pictures in their own order, each stamped with the number of the
  // packet being decoded at the time: the pictures take the numbers of the packets sent, smallest
  // first.
  bool Reorders = false;
  std::priority_queue<LONG, std::vector<LONG>, std::greater<>> Sent;
  Integer FedWithoutPicture = 0;  // packets given since the last picture came
  std::function<bool(Integer)> Going;
  Integer ReadPackets = 0;  // taken from the file in this read
  bool Stopped = false;     // this read was stopped by Going

  // Before each packet a read takes: false once the caller stopped it.
  bool KeepGoing() {
    if (!Going || Going(++ReadPackets)) return true;
    Stopped = true;
    return false;
  }

  ~TAviGetFrame() {
    av_frame_free(&Frame);
    av_frame_free(&Previous);
    av_packet_free(&Packet);
    avcodec_free_context(&Decoder);
    AVIStreamRelease(Stream);
  }

  bool Seek(LONG Frame) {
    const int Flags = AVSEEK_FLAG_BACKWARD;
    if (av_seek_frame(Format, Stream->Index, Frame, Flags) < 0 &&
        av_seek_frame(Format, Stream->Index, 0, Flags | AVSEEK_FLAG_ANY) < 0)
      return false;
    if (Decoder) avcodec_flush_buffers(Decoder);
    PaletteDue = Paletted;
    Draining = false;
    Sent = {};
    ForgetPictures();
    FedWithoutPicture = 0;
    CorruptSent = false;
    NextFrame = -1;  // known again from the next packet
    return true;
  }

  void StartDib() {
    std::vector<Byte> Header = AviPackDibHeader(Out);
    Dib.resize(Header.size() + static_cast<std::size_t>(Out.ImageBytes()));
    std::memcpy(Dib.data(), Header.data(), Header.size());
  }

  Byte* Rows() { return Dib.data() + 40 + 4 * Out.Palette.size(); }

  // The packet's frame number; NextFrame when it carries none.
  LONG PacketFrame() const {
    const Int64 Stamp = Packet->dts != AV_NOPTS_VALUE ? Packet->dts : Packet->pts;
    return Stamp != AV_NOPTS_VALUE ? static_cast<LONG>(std::clamp<Int64>(Stamp, -1, MaxFrame)) : NextFrame;
  }

  bool TakeRawPacket(LONG Frame) {
    size_t PaletteSize = 0;
    const Byte* Palette = av_packet_get_side_data(Packet, AV_PKT_DATA_PALETTE, &PaletteSize);
    if (Palette && Source.BitCount <= 8)
      for (size_t I = 0; I < Source.Palette.size() && 4 * I + 3 < PaletteSize; ++I) {
        uint32_t Entry;
        std::memcpy(&Entry, Palette + 4 * I, 4);
        Source.Palette[I] = RGBQUAD{static_cast<Byte>(Entry), static_cast<Byte>(Entry >> 8),
                                    static_cast<Byte>(Entry >> 16), 0};
      }
    if (Packet->size == 0 && DibFrame >= 0 && Frame == DibFrame + 1) {
      // An empty chunk repeats the frame before it.
      DibFrame = Frame;
      return true;
    }
    if (Packet->size <= 0) return false;
    const Byte* Data = Packet->data;
    std::vector<Byte> Padded;
    const bool Short = Packet->size < Source.ImageBytes();
    if (Short) {
      // A chunk cut short (the file ends inside it): its rows stay, the rest read as zeros.
      Padded.assign(static_cast<std::size_t>(Source.ImageBytes()), 0);
      std::memcpy(Padded.data(), Packet->data, static_cast<std::size_t>(Packet->size));
      Data = Padded.data();
    }
    if (Out.BitCount <= 8) Out.Palette = Source.Palette;
    StartDib();
    for (Integer Y = 0; Y < Source.Height; ++Y) {
      const Byte* From = Data + static_cast<std::size_t>(Y) * Source.RowBytes();
      Byte* To =
          Rows() + static_cast<std::size_t>(Source.TopDown ? Source.Height - 1 - Y : Y) * Out.RowBytes();
      if (Out.BitCount == Source.BitCount)
        std::memcpy(To, From, static_cast<std::size_t>(Out.RowBytes()));
      else
        AviDibRowToBGR24(Source, From, To);
    }
    DibFrame = Frame;
    DibIncomplete = Short;
    return true;
  }

  void* ReadRaw(LONG Frame) {
    // Palette changes travel with the chunks, so palette frames are read from the start.
    const bool Paletted = Source.BitCount <= 8;
    if (NextFrame < 0 || Frame < NextFrame || (!Paletted && Frame > NextFrame + ForwardReadLimit)) {
      if (!Seek(Paletted ? 0 : Frame)) return nullptr;
      DibFrame = -1;
      if (Paletted) Source.Palette = Stream->Dib.Palette;
    }
    while (KeepGoing() && av_read_frame(Format, Packet) >= 0) {
      if (Packet->stream_index != Stream->Index) {
        av_packet_unref(Packet);
        continue;
      }
      const LONG Got = PacketFrame();
      NextFrame = Got + 1;
      bool Taken = false;
      // Frames before the wanted one are taken too when a later empty chunk may repeat them.
      if (Got == Frame || Got + 1 == Frame)
        Taken = TakeRawPacket(Got);
      else if (Paletted)
        TakeRawPacket(Got);
      av_packet_unref(Packet);
      if (Got == Frame) return Taken ? Dib.data() : nullptr;
      if (Got > Frame) return nullptr;
    }
    NextFrame = -1;
    return nullptr;
  }

  void ForgetPictures() {
    av_frame_unref(Frame);
    av_frame_unref(Previous);
    HeldFrame = PreviousFrame = -1;
  }

  // The first frame a read can reach without a seek; -1 when not known.
  LONG Reachable() const {
    return PreviousFrame >= 0 ? PreviousFrame : HeldFrame >= 0 ? HeldFrame : NextFrame;
  }

  bool ConvertDecoded(const AVFrame* Picture) {
    const Integer Width = Picture->width, Height = Picture->height;
    if (Width <= 0 || Height <= 0 || Int64{Width} * Height > MaxFramePixels) return false;
    Out.Width = Width;
    Out.Height = Height;
    StartDib();
    return Converter.Convert(Picture, Width, Height, Rows(), Out.RowBytes());
  }

  // The number of the picture just decoded.
  LONG DecodedFrame() {
    if (Reorders) {
      // The decoder holds back no more pictures than its delay: a packet beyond those that it took
      // but gave no picture for (a damaged one, a picture that leans on frames before a seek) has
      // the smallest number, and that number is no picture's.
      while (Sent.size() > static_cast<std::size_t>(std::max(Decoder->has_b_frames, 0)) + 1) Sent.pop();
      if (Sent.empty()) return NextFrame;
      const LONG Number = Sent.top();
      Sent.pop();
      return Number;
    }
    Int64 Stamp = Frame->best_effort_timestamp;
    if (Stamp == AV_NOPTS_VALUE) Stamp = Frame->pts;
    return Stamp == AV_NOPTS_VALUE ? NextFrame : static_cast<LONG>(std::clamp<Int64>(Stamp, -1, MaxFrame));
  }

  // Hands the decoder the stream's next packet, or at the end of the file the call to give up the
  // pictures it holds back.
  void Feed() {
    if (av_read_frame(Format, Packet) < 0) {
      Draining = true;
      avcodec_send_packet(Decoder, nullptr);
      return;
    }
    // An empty chunk (a dropped frame) carries nothing to decode.
    if (Packet->stream_index == Stream->Index && Packet->size > 0) {
      const LONG Number = PacketFrame();
      if (NextFrame < 0) NextFrame = Landed = Number;
      CorruptSent = CorruptSent || (Packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
      ++FedWithoutPicture;
      if (PaletteDue && !av_packet_get_side_data(Packet, AV_PKT_DATA_PALETTE, nullptr)) {
        Byte* Palette = av_packet_new_side_data(Packet, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
        if (Palette) std::memcpy(Palette, StartPalette, AVPALETTE_SIZE);
      }
      PaletteDue = false;
      if (avcodec_send_packet(Decoder, Packet) >= 0) Sent.push(Number);  // a damaged packet is skipped
    }
    av_packet_unref(Packet);
  }

  enum class TDecoded { Found, Passed, Failed };

  // The previous picture as frame Number: itself, or a frame the movie dropped after it.
  TDecoded ShowPrevious(LONG Number) {
    if (!ConvertDecoded(Previous)) return TDecoded::Failed;
    DibFrame = Number;
    DibIncomplete = PreviousDamaged;
    return TDecoded::Found;
  }

  // Decodes on to frame Wanted: Found with it in Dib, Passed when the pictures went past it. A frame
  // the movie dropped (an empty chunk, or no chunk where the time stamps skip it) is the picture
  // before it again, as whole as that one.
  TDecoded DecodeUpTo(LONG Wanted) {
    if (PreviousFrame == Wanted) return ShowPrevious(Wanted);
    // Bounded by the packets the file holds: every pass reads one, passes a picture on, or ends.
    for (;;) {
      if (HeldFrame < 0) {
        const int Received = avcodec_receive_frame(Decoder, Frame);
        if (Received == 0) {
          FedWithoutPicture = 0;
          HeldFrame = DecodedFrame();
          NextFrame = HeldFrame + 1;
          // What the decoder made of a damaged packet is a frame, but not a whole one.
          HeldDamaged =
              CorruptSent || (Frame->flags & AV_FRAME_FLAG_CORRUPT) != 0 || Frame->decode_error_flags != 0;
          CorruptSent = false;
          continue;
        }
        // The frames dropped at the movie's end repeat its last picture.
        if (Received == AVERROR_EOF && PreviousFrame >= 0 && PreviousFrame < Wanted)
          return ShowPrevious(Wanted);
        // The decoder answers "more" (or skipped a packet) until it has a picture; once it has given
        // up all it held there is none to come.
        if (Received == AVERROR_EOF || Draining || FedWithoutPicture >= MaxPacketsWithoutPicture) {
          NextFrame = -1;
          return TDecoded::Failed;
        }
        // A stop leaves the decoder as it is: the next read goes on from there.
        if (!KeepGoing()) return TDecoded::Failed;
        Feed();
        continue;
      }
      if (HeldFrame <= Wanted) {
        av_frame_unref(Previous);
        av_frame_move_ref(Previous, Frame);
        PreviousFrame = HeldFrame;
        PreviousDamaged = HeldDamaged;
        HeldFrame = -1;
        if (PreviousFrame == Wanted) return ShowPrevious(Wanted);
        continue;
      }
      // The held picture comes after the wanted frame, and stays for a later read.
      if (PreviousFrame >= 0 && PreviousFrame < Wanted) return ShowPrevious(Wanted);
      return TDecoded::Passed;
    }
  }

  // Where a seek for frame Wanted starts. Pictures shown before a key frame may lean on the group
  // before it: a read that starts at that key frame loses them, and once the stream ends it cannot
  // tell how many it lost, so the numbers of the last pictures would slip. Codings that reorder
  // start a key frame earlier, where those pictures decode whole.
  LONG SeekTarget(LONG Wanted) const {
    if (Paletted) return 0;
    if (!Reorders) return Wanted;
    AVStream* S = Format->streams[Stream->Index];
    const int Key = av_index_search_timestamp(S, Wanted, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* Entry = Key >= 0 ? avformat_index_get_entry(S, Key) : nullptr;
    if (!Entry || Entry->timestamp <= 0) return Wanted;
    return static_cast<LONG>(std::min<Int64>(Entry->timestamp - 1, Wanted));
  }

  void* ReadDecoded(LONG Wanted) {
    bool Sought = false;
    const LONG From = Reachable();
    if (From < 0 || Wanted < From || (!Paletted && Wanted > From + ForwardReadLimit)) {
      if (!Seek(SeekTarget(Wanted))) return nullptr;
      Sought = true;
    }
    // A seek lands on the key frame at or before the wanted one. In an open group of pictures the
    // frames shown before that key frame lean on the group before it and give no picture without
    // it: a read that passed the wanted frame starts again a key frame earlier, a few times at most.
    for (Integer Retries = 0;; ++Retries) {
      const TDecoded Decoded = DecodeUpTo(Wanted);
      if (Decoded == TDecoded::Found) return Dib.data();
      if (Decoded == TDecoded::Failed || !Sought || Landed <= 0 || Retries == MaxSeekRetries ||
          !Seek(Landed - 1))
        return nullptr;
    }
  }
};

LONG AviReadStreamLength(const TAviStream* Stream) {
  const AVStream* S = Stream->File->Format->streams[Stream->Index];
  Int64 Length = 0;
  if (S->duration != AV_NOPTS_VALUE && S->duration > 0)
    Length = S->duration;
  else if (S->nb_frames > 0)
    Length = S->nb_frames;
  else
    Length = avformat_index_get_entries_count(S);
  return static_cast<LONG>(std::clamp<Int64>(Length, 0, 0x7FFFFFFF));
}

PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM Stream, const BITMAPINFOHEADER* Wanted) {
  if (!Stream || Stream->Kind != TAviStreamKind::Read) return nullptr;
  AVFormatContext* Format = Stream->File->Format;
  const AVCodecParameters* Par = Format->streams[Stream->Index]->codecpar;
  Stream->FrameFault = TAviFrameFault::NotVideo;
  if (Par->codec_type != AVMEDIA_TYPE_VIDEO) return nullptr;
  Stream->FrameFault = TAviFrameFault::DecoderRefused;
  auto* Frames = new TAviGetFrame;
  Frames->Stream = Stream;
  AVIStreamAddRef(Stream);
  Frames->Format = Format;
  Frames->Packet = av_packet_alloc();
  Frames->Frame = av_frame_alloc();
  Frames->Previous = av_frame_alloc();
  if (!Frames->Packet || !Frames->Frame || !Frames->Previous) {
    delete Frames;
    return nullptr;
  }
  if (Stream->HasFormat) {
    Frames->Raw = true;
    Frames->Source = Stream->Dib;
    Frames->Out = Stream->Dib;
    Frames->Out.TopDown = false;
    // The default format of 16-bit frames is 24 bits, channels widened to full scale: the
    // depth that every reader of frames takes.
    if ((Wanted && Wanted->biBitCount != Stream->Dib.BitCount) || (!Wanted && Stream->Dib.BitCount == 16)) {
      Frames->Out.BitCount = 24;
      Frames->Out.Palette.clear();
    }
    Stream->FrameFault = TAviFrameFault::None;
    return Frames;
  }
  const AVCodec* Codec = avcodec_find_decoder(Par->codec_id);
  if (!Codec) {
    Stream->FrameFault = TAviFrameFault::NoDecoder;
    delete Frames;
    return nullptr;
  }
  Frames->Decoder = avcodec_alloc_context3(Codec);
  if (!Frames->Decoder || avcodec_parameters_to_context(Frames->Decoder, Par) < 0) {
    delete Frames;
    return nullptr;
  }
  Frames->Decoder->thread_count = 1;
  Frames->Decoder->max_pixels = MaxFramePixels;
  if (avcodec_open2(Frames->Decoder, Codec, nullptr) < 0) {
    delete Frames;
    return nullptr;
  }
  Frames->Out.BitCount = 24;
  const AVCodecDescriptor* Described = avcodec_descriptor_get(Par->codec_id);
  Frames->Reorders = Described && (Described->props & AV_CODEC_PROP_REORDER) != 0;
  Frames->Paletted = StreamStartPalette(Par, Frames->StartPalette);
  Stream->FrameFault = TAviFrameFault::None;
  return Frames;
}

void* AVIStreamGetFrame(PGETFRAME Frames, LONG Pos) {
  if (!Frames) return nullptr;
  TAviStream* Stream = Frames->Stream;
  if (Pos < 0 || Pos >= static_cast<LONG>(Stream->Info.dwLength)) {
    Stream->FrameFault = TAviFrameFault::PastEnd;
    return nullptr;
  }
  if (Pos == Frames->DibFrame && !Frames->Dib.empty()) {
    Stream->FrameFault = TAviFrameFault::None;
    return Frames->Dib.data();
  }
  Frames->ReadPackets = 0;
  Frames->Stopped = false;
  void* Dib = Frames->Raw ? Frames->ReadRaw(Pos) : Frames->ReadDecoded(Pos);
  Stream->FrameFault = Dib               ? TAviFrameFault::None
                       : Frames->Stopped ? TAviFrameFault::Stopped
                                         : TAviFrameFault::NoPicture;
  return Dib;
}

void AVIStreamGetFrameSetGoing(PGETFRAME Frames, std::function<bool(Integer Packets)> Going) {
  if (Frames) Frames->Going = std::move(Going);
}

TAviFrameFailure AVIStreamFrameFailure(PAVISTREAM Stream) {
  if (!Stream || Stream->Kind != TAviStreamKind::Read) return {};
  const AVCodecParameters* Par = Stream->File->Format->streams[Stream->Index]->codecpar;
  std::string Codec;
  if (Par->codec_id != AV_CODEC_ID_NONE) {
    Codec = avcodec_get_name(Par->codec_id);
  } else {
    // A coding FFmpeg does not know is named by the handler code the file gives it.
    for (Integer I = 0; I < 4; ++I) {
      const auto C = static_cast<char>(Par->codec_tag >> (8 * I));
      if (C >= ' ' && C <= '~') Codec += C;
    }
  }
  while (!Codec.empty() && Codec.back() == ' ') Codec.pop_back();
  if (Codec.empty()) Codec = "0x" + IntToHex(static_cast<Int64>(Par->codec_tag), 8);
  return {Stream->FrameFault, Codec};
}

BOOL AVIStreamGetFrameIncomplete(PGETFRAME Frames) {
  return Frames && Frames->DibFrame >= 0 && Frames->DibIncomplete;
}

HRESULT AVIStreamGetFrameClose(PGETFRAME Frames) {
  if (!Frames) return AVIERR_BADHANDLE;
  delete Frames;
  return AVIERR_OK;
}
