// Reading GIF files: the header and global colour table, the extension blocks (graphic control
// of the wanted frame, comments), and the image descriptor and LZW data of the wanted frame;
// where each frame begins and a check of its bytes, for the reads of a file's later frames.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/iefilebuffer.h"
#include "imaging/core/iemask.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/formats/giffilter.h"
#include "imaging/formats/giflzw.h"
#include "imaging/io/iebufferedsource.h"
#include "imaging/io/iegifframestarts.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Streams.h"
#include "platform/system/StringList.h"

namespace {

constexpr Integer GifHeaderSize = 13;
constexpr Integer DescriptorSize = 9;

Integer LE16(const Byte* P) {
  return P[0] | (P[1] << 8);
}

// The data sub-blocks of a GIF over the buffered source.
class TGifSource : public TIEBufferedSource {
 public:
  using TIEBufferedSource::TIEBufferedSource;

  // Calls Block(bytes, count) for every data sub-block up to the terminator; false when the
  // stream ends first (a block cut short still gives the bytes it has).
  template <class F>
  bool ForEachSubBlock(F&& Block) {
    std::array<Byte, 256> Data{};
    for (;;) {
      const Integer Size = Next();
      if (Ended()) return false;
      if (Size == 0) return true;
      const Integer Got = Read(Data.data(), Size);
      if (Got > 0) Block(Data.data(), Got);
      if (Ended()) return false;
    }
  }
  void SkipSubBlocks() {
    for (;;) {
      const Integer Size = Next();
      if (Size == 0 || Ended()) return;
      Skip(Size);
    }
  }
};

// A colour table as read, red and blue exchanged, padded to 256 entries so that any index reads
// a colour (black past the table).
struct TGifColorTable {
  std::array<TIERGBTriple, 256> Colors{};
  Integer SizeField = -1;  // -1: no table

  bool Present() const { return SizeField >= 0; }
  Integer Count() const { return 2 << SizeField; }
  void Read(TGifSource& Source, Integer Flags) {
    SizeField = Flags & 7;
    std::array<Byte, 3 * 256> Raw{};
    Source.Read(Raw.data(), 3 * Count());
    for (Integer I = 0; I < Count(); ++I) Colors[I] = {Raw[3 * I + 2], Raw[3 * I + 1], Raw[3 * I]};
  }
};

// The graphic control block of the wanted frame: flags, delay, transparent index.
struct TGifControl {
  Integer Flags = 0;
  Integer Delay = 0;
  Integer TransparentIndex = 0;
  bool Transparent() const { return (Flags & 1) != 0; }
};

struct TGifFrame {
  Integer Left = 0;
  Integer Top = 0;
  Integer Width = 0;
  Integer Height = 0;
  Integer Flags = 0;
  bool Interlaced() const { return (Flags & 0x40) != 0; }
};

// A frame's reports: 30 once its data is found, 70 once decoded, 100 at the end.
constexpr Integer ReadPercent = 30, DecodedPercent = 70;

void Report(TIEIOProgress& Progress, Integer Percent) {
  if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, Percent);
}

class TGifReader {
 public:
  TGifReader(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& Params, TIEIOProgress& Progress, bool Preview,
             std::unique_ptr<TIEMask>& AlphaMask, bool IgnoreAlpha, TGifFrameStarts* Starts)
      : FSource(Stream),
        FOrigin(Stream->GetPosition()),
        FStarts(Starts),
        FBitmap(Bitmap),
        FParams(Params),
        FProgress(Progress),
        FPreview(Preview),
        FAlphaMask(AlphaMask),
        FIgnoreAlpha(IgnoreAlpha) {}

  Integer Read() {
    const Integer Wanted = FParams.GifImageIndex;
    // The record keeps a check of every block it names, for the reads that go by it.
    if (FStarts) FSource.StartCheck();
    if (!ReadHeader()) return 0;
    const Cardinal HeaderCheck = FSource.Check();
    if (FStarts && FStarts->Found() && Wanted >= 0 && Wanted < static_cast<Integer>(FStarts->Starts.size())) {
      if (HeaderCheck != FStarts->HeaderCheck) {
        FStale = true;
        return 0;
      }
      return ReadFoundFrame(Wanted);
    }
    if (FStarts) FSource.StartCheck();
    const Integer FrameCount = Walk(0, false);
    // Only a walk that reached the file's end knows every frame.
    if (FStarts && FWalkedToEnd && !IEIsAborting(FProgress)) {
      FStarts->Starts = std::move(FStartsSeen);
      FStarts->Checks = std::move(FChecksSeen);
      FStarts->HeaderCheck = HeaderCheck;
      FStarts->Comments = std::move(FCommentsSeen);
      FStarts->CommentsBefore = std::move(FCommentsBeforeSeen);
      ++FStarts->Made;
    }
    return FrameCount;
  }

  // The read went through the record, and the file's bytes are no longer those the record was
  // made from: what it read is no frame of that file, and was not handed on.
  bool Stale() const { return FStale; }

 private:
  // Goes to where a walk found frame Wanted's blocks begin and reads from there up to its data:
  // the same blocks a walk from the file's start reads for it.
  Integer ReadFoundFrame(Integer Wanted) {
    const auto Frame = static_cast<size_t>(Wanted);
    FSource.SetPosition(FOrigin + FStarts->Starts[Frame]);
    FSource.StartCheck();
    FKeepComments = false;
    FExpectedCheck = FStarts->Checks[Frame];
    Walk(Wanted, true);
    // Bytes that no longer hold the frame may end the walk before it.
    if (!FWantedRead && !IEIsAborting(FProgress)) FStale = true;
    if (FStale) return 0;
    // A wanted frame that fails ends the walk, as it would from the file's start, with the
    // comments read up to it.
    const bool Failed = IEIsAborting(FProgress);
    const size_t Comments = Failed ? FStarts->CommentsBefore[Frame] : FStarts->Comments.size();
    for (size_t I = 0; I < Comments; ++I) FParams.GifComments->Add(FStarts->Comments[I]);
    return Failed ? Wanted + 1 : static_cast<Integer>(FStarts->Starts.size());
  }

  // Walks the blocks from the source's position, where those of frame FrameCount begin, up to the
  // trailer or the data's end (with StopAfterWanted, up to the wanted frame's end), reading the
  // wanted frame and skipping the others; returns the frame count reached.
  Integer Walk(Integer FrameCount, bool StopAfterWanted) {
    const Integer Wanted = FParams.GifImageIndex;
    Int64 FrameStart = FSource.Position() - FOrigin;
    while (!IEIsAborting(FProgress)) {
      const Byte Introducer = FSource.Next();
      if (FSource.Ended() || Introducer == 0x3B) {
        FWalkedToEnd = true;
        break;
      }
      if (Introducer == 0x21) {
        ReadExtension(FrameCount == Wanted);
      } else if (Introducer == 0x2C) {
        const TGifFrame Frame = ReadDescriptor();
        if (FSource.Ended()) {  // a descriptor cut short is no frame
          FWalkedToEnd = true;
          break;
        }
        if (FStarts) FCommentsBeforeSeen.push_back(FCommentsSeen.size());
        if (FrameCount == Wanted)
          ReadWantedFrame(Frame);
        else
          SkipImageData();
        ++FrameCount;
        if (FStarts) {
          FStartsSeen.push_back(FrameStart);
          FChecksSeen.push_back(FSource.Check());
          FSource.StartCheck();
        }
        if (StopAfterWanted && FrameCount > Wanted) break;
        FrameStart = FSource.Position() - FOrigin;
      }
      // Any other byte is stray and ignored.
    }
    return FrameCount;
  }

  bool ReadHeader() {
    Byte H[GifHeaderSize] = {};
    FSource.Read(H, GifHeaderSize);
    if (FSource.Ended() || std::memcmp(H, "GIF", 3) != 0) {
      if (!FSource.Ended()) FParams.ReadRefusal = TRefusal{TRefusalKind::GifSignature, {}};
      IESetAborting(FProgress);
      return false;
    }
    FParams.GifVersion.assign(reinterpret_cast<const char*>(H), 6);
    FParams.GifWinWidth = LE16(H + 6);
    FParams.GifWinHeight = LE16(H + 8);
    FParams.GifRatio = H[12];
    FParams.SetDpiX(DefaultDpiX);
    FParams.SetDpiY(DefaultDpiY);
    FParams.SamplesPerPixel = 1;
    if (H[10] & 0x80) {
      FGlobal.Read(FSource, H[10]);
      FParams.GifBackground = FGlobal.Colors[H[11]];
    }
    if (FSource.Ended()) {
      IESetAborting(FProgress);
      return false;
    }
    return true;
  }

  void ReadExtension(bool ForWantedFrame) {
    const Byte Label = FSource.Next();
    if (Label == 0xF9 && ForWantedFrame) {
      bool First = true;
      FSource.ForEachSubBlock([&](const Byte* Data, Integer Size) {
        if (!First) return;
        First = false;
        Byte B[4] = {};
        std::memcpy(B, Data, static_cast<size_t>(std::min(Size, 4)));
        FControl = {B[0], LE16(B + 1), B[3]};
      });
    } else if (Label == 0xFE) {
      // Each sub-block is a line, as our files of earlier versions hold one line a sub-block: a
      // line longer than 255 characters is written over several and comes back as lines of at
      // most 255, in order.
      FSource.ForEachSubBlock([&](const Byte* Data, Integer Size) {
        const Byte* End = std::find(Data, Data + Size, Byte{0});
        if (End == Data || !FKeepComments) return;
        std::string Line(reinterpret_cast<const char*>(Data), End - Data);
        if (FStarts) FCommentsSeen.push_back(Line);
        FParams.GifComments->Add(Line);
      });
    } else {
      FSource.SkipSubBlocks();
    }
  }

  TGifFrame ReadDescriptor() {
    Byte D[DescriptorSize] = {};
    FSource.Read(D, DescriptorSize);
    TGifFrame Frame{LE16(D), LE16(D + 2), LE16(D + 4), LE16(D + 6), D[8]};
    FLocal = {};
    if (Frame.Flags & 0x80) FLocal.Read(FSource, Frame.Flags);
    return Frame;
  }

  void SkipImageData() {
    FSource.Next();  // minimum code size
    FSource.SkipSubBlocks();
  }

  // The frame's table: local, else global; a file with neither gets a grey ramp.
  const TGifColorTable& FrameTable() {
    if (FLocal.Present()) return FLocal;
    if (FGlobal.Present()) return FGlobal;
    FGrey.SizeField = 7;
    for (Integer I = 0; I < 256; ++I) FGrey.Colors[I] = {Byte(I), Byte(I), Byte(I)};
    return FGrey;
  }

  void StoreFrameParams(const TGifFrame& Frame, const TGifColorTable& Table) {
    FParams.GifTransparentColor = Table.Colors[FControl.TransparentIndex];
    FParams.GifXPos = Frame.Left;
    FParams.GifYPos = Frame.Top;
    FParams.Width = FParams.FileWidth = Frame.Width;
    FParams.Height = FParams.FileHeight = Frame.Height;
    FParams.GifDelayTime = FControl.Delay;
    FParams.GifHasTransparentColor = FControl.Transparent();
    FParams.GifInterlaced = Frame.Interlaced();
    FParams.GifAction = static_cast<Byte>((FControl.Flags >> 2) & 7);
    FParams.BitsPerSample = Table.SizeField + 1;
    FParams.FreeColorMap();
    FParams.ColorMap.assign(Table.Colors.begin(), Table.Colors.begin() + Table.Count());
  }

  void ReadWantedFrame(const TGifFrame& Frame) {
    Report(FProgress, ReadPercent);
    if (IEIsAborting(FProgress)) return;
    FWantedRead = true;
    Integer MinCodeSize = 0;
    std::vector<Byte> Data;
    bool Whole = true;
    if (FPreview) {
      SkipImageData();
    } else {
      MinCodeSize = FSource.Next();
      Whole = FSource.ForEachSubBlock(
          [&](const Byte* Block, Integer Size) { Data.insert(Data.end(), Block, Block + Size); });
    }
    // A frame read through the record is the one the record was made from, or nothing is kept.
    if (FExpectedCheck && FSource.Check() != *FExpectedCheck) {
      FStale = true;
      return;
    }
    const TGifColorTable& Table = FrameTable();
    StoreFrameParams(Frame, Table);
    if (FPreview) return;
    // A file that ends inside the frame's data gives the pixels it has, the rest index 0.
    if (!Whole) IESetPartial(FProgress);
    const Int64 Pixels = static_cast<Int64>(Frame.Width) * Frame.Height;
    // An empty frame has nothing to show; a code size no decoder takes, a size its data cannot
    // fill, or a frame outside the resource limits (as indices, a byte each, or as the frame) is
    // refused before anything is allocated.
    if (Pixels == 0 || !GifLzwMinCodeSizeValid(MinCodeSize) ||
        IEClaimExceedsData(Pixels, 1, static_cast<Int64>(Data.size()), 8 * GifLzwMaxIndicesPerDataBit) ||
        !IEPictureWithinLimits(Frame.Width, Frame.Height, std::max(8, IEBitsPerPixel[FrameFormat(Table)]))) {
      IESetAborting(FProgress);
      return;
    }
    TIEMemoryBlock Indices = IEAllocateBlock(static_cast<UInt64>(Pixels), 2);
    if (!Indices) return;  // no memory: no picture, but no damaged file either
    std::memset(Indices.get(), 0, static_cast<size_t>(Pixels));
    const TGifLzwDecompressProc Decompress =
        FParams.GifLzwDecompressProc ? FParams.GifLzwDecompressProc : IEGifLzwDecompressProc;
    if (!Decompress || !Decode(Decompress, Data, MinCodeSize, Indices.get(), static_cast<Integer>(Pixels))) {
      if (Decompress && !IEIsAborting(FProgress))
        FParams.ReadRefusal = TRefusal{TRefusalKind::GifInvalidData, {}};
      IESetAborting(FProgress);
      return;
    }
    Report(FProgress, DecodedPercent);
    if (IEIsAborting(FProgress)) return;
    BuildBitmap(Frame, Table, Indices.get());
  }

  // The library's own decoder tells how far it is, and the listener hears of it between 30 and
  // 70 percent and may stop it; a decoder the caller installed decodes in one go.
  bool Decode(TGifLzwDecompressProc Decompress, const std::vector<Byte>& Data, Integer MinCodeSize,
              Byte* Indices, Integer Pixels) {
    const auto Length = static_cast<Integer>(Data.size());
    if (Decompress != GifLzwDecompress) return Decompress(Data.data(), Length, MinCodeSize, Indices, Pixels);
    return GifLzwDecompressWatched(Data.data(), Length, MinCodeSize, Indices, Pixels, [&](Integer Decoded) {
      Report(FProgress,
             static_cast<Integer>(ReadPercent + Int64{Decoded} * (DecodedPercent - ReadPercent) / Pixels));
      return !IEIsAborting(FProgress);
    });
  }

  TIEPixelFormat FrameFormat(const TGifColorTable& Table) const {
    const TIERGBTriple Black{0, 0, 0}, White{255, 255, 255};
    if (Table.SizeField == 0 && Table.Colors[0] == Black && Table.Colors[1] == White) return ie1g;
    return FParams.NativePixelFormat ? ie8p : ie24RGB;
  }

  void BuildBitmap(const TGifFrame& Frame, const TGifColorTable& Table, const Byte* Indices) {
    const TIEPixelFormat Format = FrameFormat(Table);
    if (!IEAllocateWithinLimits(FBitmap, Frame.Width, Frame.Height, Format)) {
      IESetAborting(FProgress);
      return;
    }
    if (Format == ie8p) {
      for (Integer I = 0; I < 256; ++I) FBitmap->SetPaletteColor(I, Table.Colors[I]);
      FBitmap->SetPaletteUsed(Table.Count());
    }
    TIEMask* Mask = nullptr;
    if (!FIgnoreAlpha) {
      FAlphaMask.reset();
      if (FControl.Transparent()) {
        FAlphaMask = std::make_unique<TIEMask>();
        if (FAlphaMask->AllocateBits(Frame.Width, Frame.Height, 8)) {
          FAlphaMask->Fill(255);
          Mask = FAlphaMask.get();
        } else {
          FAlphaMask.reset();
        }
      }
    }
    Integer Reported = DecodedPercent;
    for (Integer Row = 0; Row < Frame.Height; ++Row) {
      // The rows share the rest of the work up to the end's 100.
      const auto Percent =
          static_cast<Integer>(DecodedPercent + Int64{Row} * (100 - DecodedPercent) / Frame.Height);
      if (Percent != Reported) Report(FProgress, Percent);
      Reported = Percent;
      if (IEIsAborting(FProgress)) return;
      const Integer Y = Frame.Interlaced() ? GifInterlacedRow(Row, Frame.Height) : Row;
      const Byte* Source = Indices + static_cast<Int64>(Row) * Frame.Width;
      CopyRow(Source, Frame.Width, Format, Table, static_cast<Byte*>(FBitmap->GetScanline(Y)));
      if (Mask) {
        Byte* Alpha = Mask->GetScanline(Y);
        for (Integer X = 0; X < Frame.Width; ++X)
          if (Source[X] == FControl.TransparentIndex) Alpha[X] = 0;
      }
    }
    if (Mask) {
      Mask->SyncRect();
      Mask->SyncFull();
      if (Mask->GetFull()) FAlphaMask.reset();
    }
  }

  static void CopyRow(const Byte* Source, Integer Width, TIEPixelFormat Format, const TGifColorTable& Table,
                      Byte* Out) {
    switch (Format) {
      case ie8p:
        std::memcpy(Out, Source, static_cast<size_t>(Width));
        break;
      case ie1g:
        std::memset(Out, 0, static_cast<size_t>((Width + 7) / 8));
        for (Integer X = 0; X < Width; ++X)
          if (Source[X] == 1) Out[X >> 3] |= static_cast<Byte>(0x80 >> (X & 7));
        break;
      default: {
        auto* Pixel = reinterpret_cast<TIERGBTriple*>(Out);
        for (Integer X = 0; X < Width; ++X) Pixel[X] = Table.Colors[Source[X]];
        break;
      }
    }
  }

  TGifSource FSource;
  Int64 FOrigin;  // the stream position of the header
  TGifFrameStarts* FStarts;
  std::vector<Int64> FStartsSeen;
  std::vector<Cardinal> FChecksSeen;
  std::vector<std::string> FCommentsSeen;
  std::vector<size_t> FCommentsBeforeSeen;
  bool FWalkedToEnd = false;
  // Through the record: the check the wanted frame's bytes must give.
  std::optional<Cardinal> FExpectedCheck;
  bool FWantedRead = false;
  bool FStale = false;
  bool FKeepComments = true;  // false where the frame starts found give the file's comments
  TIEBitmap* FBitmap;
  TIOParamsVals& FParams;
  TIEIOProgress& FProgress;
  bool FPreview;
  std::unique_ptr<TIEMask>& FAlphaMask;
  bool FIgnoreAlpha;
  TGifColorTable FGlobal;
  TGifColorTable FLocal;
  TGifColorTable FGrey;
  TGifControl FControl;
};

}  // namespace

Integer GifInterlacedRow(Integer Index, Integer Height) {
  const Integer Pass0 = (Height + 7) / 8, Pass1 = (Height + 3) / 8, Pass2 = (Height + 1) / 4;
  if (Index < Pass0) return 8 * Index;
  Index -= Pass0;
  if (Index < Pass1) return 4 + 8 * Index;
  Index -= Pass1;
  if (Index < Pass2) return 2 + 4 * Index;
  return 1 + 2 * (Index - Pass2);
}

void GifReadStream(TStream* Stream, TIEBitmap* Bitmap, Integer& FrameCount, TIOParamsVals& IOParams,
                   TIEIOProgress& Progress, bool Preview, std::unique_ptr<TIEMask>& AlphaMask,
                   bool IgnoreAlpha, TGifFrameStarts* Frames) {
  FrameCount = 0;
  IOParams.ReadRefusal.reset();
  Report(Progress, 0);
  if (IEIsAborting(Progress)) return;
  const Int64 Start = Stream->GetPosition();
  TGifReader Reader(Stream, Bitmap, IOParams, Progress, Preview, AlphaMask, IgnoreAlpha, Frames);
  FrameCount = Reader.Read();
  // The file changed since the record was made: a read from its start sees it as it now is, whole,
  // and makes the record again.
  if (Reader.Stale()) {
    Frames->Starts.clear();
    Stream->SetPosition(Start);
    FrameCount =
        TGifReader(Stream, Bitmap, IOParams, Progress, Preview, AlphaMask, IgnoreAlpha, Frames).Read();
  }
  IOParams.SetImageCount(FrameCount);
  if (!IEIsAborting(Progress)) Report(Progress, 100);
}
