// TZezudIdIO's GIF operations over the further-formats library's GIF filter. A load reads
// frame after frame up to the wanted one (each read after the first going straight to its frame)
// and lays each over the logical screen by its position, transparency and the disposal of the
// frame before it: 2 clears that frame's rectangle, 3 puts back what the rectangle showed before
// it, 0, 1 and 4-7 keep it. A file that changes between two frames' reads is laid again from
// its first frame, so that no picture mixes two files.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/core/iestreams.h"
#include "imaging/io/iegifframestarts.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/StringList.h"

namespace {

// A screen that claims far more pixels than the whole file could ever draw is refused before
// it is allocated: no LZW code is shorter than 3 bits nor gives more than 4096 pixels.
constexpr Int64 MaxPixelsPerFileByte = 8 * 4096 / 3;

struct TGifRect {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom excluded
  Integer Rows() const { return std::max(Bottom - Top, 0); }
};

// The rows a frame's laying works through (a screen of a hundred million pixels takes seconds to
// set up), told to Watch every band of them as the share done; Watch returns false to stop.
class TGifRowCount {
 public:
  TGifRowCount(const std::function<bool(double Share)>& Watch, Int64 Rows) : FWatch(Watch), FRows(Rows) {}
  // False once the watcher asked to stop.
  bool Done(Integer Rows) {
    FDone += Rows;
    if (FDone - FTold < Band && FDone < FRows) return true;
    FTold = FDone;
    return !FWatch ||
           FWatch(FRows > 0 ? std::min(static_cast<double>(FDone) / static_cast<double>(FRows), 1.0) : 1);
  }

 private:
  static constexpr Int64 Band = 64;
  const std::function<bool(double)>& FWatch;
  Int64 FRows;
  Int64 FDone = 0;
  Int64 FTold = 0;
};

// What a rectangle of the screen showed before a frame that is to be undone was laid on it.
class TGifUnder {
 public:
  bool Keep(TIEBitmap& Screen, const TGifRect& Area, TGifRowCount& Count) {
    FArea = Area;
    const Integer Width = Area.Right - Area.Left;
    FPixels.resize(static_cast<size_t>(Width) * Area.Rows());
    FAlpha.resize(FPixels.size());
    return Copy(Screen, true, Count);
  }
  bool Restore(TIEBitmap& Screen, TGifRowCount& Count) { return Copy(Screen, false, Count); }
  Integer Rows() const { return FArea.Rows(); }

 private:
  bool Copy(TIEBitmap& Screen, bool Keeping, TGifRowCount& Count) {
    const auto Width = static_cast<size_t>(FArea.Right - FArea.Left);
    for (Integer Y = FArea.Top; Y < FArea.Bottom; ++Y) {
      if (!Count.Done(1)) return false;
      const size_t At = static_cast<size_t>(Y - FArea.Top) * Width;
      TIERGBTriple* Row = static_cast<TIERGBTriple*>(Screen.GetScanline(Y)) + FArea.Left;
      Byte* AlphaRow = static_cast<Byte*>(Screen.GetAlphaChannel()->GetScanline(Y)) + FArea.Left;
      if (Keeping) {
        std::copy_n(Row, Width, FPixels.data() + At);
        std::copy_n(AlphaRow, Width, FAlpha.data() + At);
      } else {
        std::copy_n(FPixels.data() + At, Width, Row);
        std::copy_n(FAlpha.data() + At, Width, AlphaRow);
      }
    }
    return true;
  }

  TGifRect FArea;
  std::vector<TIERGBTriple> FPixels;
  std::vector<Byte> FAlpha;
};

// The logical screen the frames are laid on: ie24RGB with an alpha channel.
class TGifScreen {
 public:
  explicit TGifScreen(Int64 FileBytes) : FFileBytes(FileBytes), FScreen(std::make_unique<TIEBitmap>()) {}

  // Lays Frame (with its alpha channel when it has transparent pixels) at (Left, Top); false
  // when the screen cannot be had, or Watch, told of the share of the frame's rows done, asked to
  // stop.
  bool Lay(TIEBitmap& Frame, const TIOParamsVals& Params, const std::function<bool(double Share)>& Watch) {
    const Integer Width = std::max(Params.GifWinWidth, Frame.GetWidth());
    const Integer Height = std::max(Params.GifWinHeight, Frame.GetHeight());
    FBackground = Params.GifBackground;
    const TGifRect Cleared = FPreviousDisposal == 2 ? Clip(FPrevious) : TGifRect{};
    const Integer Restored = FPreviousDisposal == 3 ? FUnder.Rows() : 0;
    const bool Grows = Width > FScreen->GetWidth() || Height > FScreen->GetHeight();
    const Integer GrowRows = Grows ? std::max(Height, FScreen->GetHeight()) + FScreen->GetHeight() : 0;
    const Integer FrameRows = std::clamp(Height, 0, Frame.GetHeight());
    TGifRowCount Count(Watch, Int64{Cleared.Rows()} + Restored + GrowRows +
                                  (Params.GifAction == 3 ? 2 : 1) * Int64{FrameRows});
    if (!Paint(Cleared, 0, Count)) return false;
    if (FPreviousDisposal == 3 && !FUnder.Restore(*FScreen, Count)) return false;
    if (!Grow(Width, Height, Count)) return false;
    if (Frame.GetPixelFormat() != ie24RGB) Frame.ConvertToPixelFormat(ie24RGB);
    TIEBitmap* FrameAlpha = Frame.HasAlphaChannel() ? Frame.GetAlphaChannel() : nullptr;
    TIEBitmap* Alpha = FScreen->GetAlphaChannel();
    // Frames that reach past the screen are cut at its edges.
    const TGifRect Area = Clip({Params.GifXPos, Params.GifYPos, Params.GifXPos + Frame.GetWidth(),
                                Params.GifYPos + Frame.GetHeight()});
    // Restoring what was there before the first frame gives the empty screen; ImageMagick keeps that frame.
    if (Params.GifAction == 3 && !FUnder.Keep(*FScreen, Area, Count)) return false;
    for (Integer Y = Area.Top; Y < Area.Bottom; ++Y) {
      if (!Count.Done(1)) return false;
      const Integer FrameY = Y - Params.GifYPos;
      const auto* Source = static_cast<const TIERGBTriple*>(Frame.GetScanline(FrameY));
      const Byte* SourceAlpha =
          FrameAlpha ? static_cast<const Byte*>(FrameAlpha->GetScanline(FrameY)) : nullptr;
      auto* Dest = static_cast<TIERGBTriple*>(FScreen->GetScanline(Y));
      Byte* DestAlpha = static_cast<Byte*>(Alpha->GetScanline(Y));
      for (Integer X = Area.Left; X < Area.Right; ++X) {
        const Integer FrameX = X - Params.GifXPos;
        // A transparent pixel shows what the frames before left there.
        if (SourceAlpha && SourceAlpha[FrameX] == 0) continue;
        Dest[X] = Source[FrameX];
        DestAlpha[X] = 255;
      }
    }
    Alpha->SetFull(false);
    FPrevious = Area;
    FPreviousDisposal = Params.GifAction;
    return true;
  }

  TIEBitmap* Picture() { return FScreen.get(); }

 private:
  TGifRect Clip(const TGifRect& R) const {
    const Integer W = FScreen->GetWidth(), H = FScreen->GetHeight();
    return {std::clamp(R.Left, 0, W), std::clamp(R.Top, 0, H), std::clamp(R.Right, 0, W),
            std::clamp(R.Bottom, 0, H)};
  }

  // Background colour, alpha Opacity.
  bool Paint(const TGifRect& R, Byte Opacity, TGifRowCount& Count) {
    TIEBitmap* Alpha = FScreen->GetAlphaChannel();
    for (Integer Y = R.Top; Y < R.Bottom; ++Y) {
      if (!Count.Done(1)) return false;
      auto* Row = static_cast<TIERGBTriple*>(FScreen->GetScanline(Y));
      std::fill(Row + R.Left, Row + R.Right, FBackground);
      Byte* AlphaRow = static_cast<Byte*>(Alpha->GetScanline(Y));
      std::fill(AlphaRow + R.Left, AlphaRow + R.Right, Opacity);
    }
    return true;
  }

  // The first frame makes a transparent screen; a later frame larger than the screen enlarges
  // it, the new area in the background colour.
  bool Grow(Integer Width, Integer Height, TGifRowCount& Count) {
    const Integer OldWidth = FScreen->GetWidth(), OldHeight = FScreen->GetHeight();
    if (OldWidth >= Width && OldHeight >= Height) return true;
    const Integer NewWidth = std::max(Width, OldWidth), NewHeight = std::max(Height, OldHeight);
    if (IEClaimExceedsData(static_cast<Int64>(NewWidth) * NewHeight, 1, FFileBytes, MaxPixelsPerFileByte))
      return false;
    auto Larger = std::make_unique<TIEBitmap>();
    if (!IEAllocateWithinLimits(Larger.get(), NewWidth, NewHeight, ie24RGB) || !Larger->GetAlphaChannel())
      return false;
    std::swap(Larger, FScreen);
    if (!Paint({0, 0, NewWidth, NewHeight}, Larger->IsEmpty() ? 0 : 255, Count)) return false;
    for (Integer Y = 0; Y < OldHeight; ++Y) {
      if (!Count.Done(1)) return false;
      std::memcpy(FScreen->GetScanline(Y), Larger->GetScanline(Y), static_cast<size_t>(OldWidth) * 3);
      std::memcpy(FScreen->GetAlphaChannel()->GetScanline(Y), Larger->GetAlphaChannel()->GetScanline(Y),
                  static_cast<size_t>(OldWidth));
    }
    return true;
  }

  Int64 FFileBytes;
  std::unique_ptr<TIEBitmap> FScreen;
  TIERGBTriple FBackground{};
  TGifRect FPrevious;
  Integer FPreviousDisposal = 0;
  TGifUnder FUnder;
};

}  // namespace

Integer TZezudIdIO::LoadGIFFrames(TStream* Stream) {
  SetAborting(false);
  if (!BeginLoad()) return 0;
  if (!IEFormatProcs.GifReadStream) {
    SetAborting(true);
    return 0;
  }
  const Int64 Start = Stream->GetPosition();
  const Integer Wanted = FParams->GifImageIndex;
  TIEIOProgress Progress = Wanted < 1 ? MakeProgress() : MakeSilentProgress();
  TGifScreen Screen(IEStreamBytesLeft(Stream));
  TGifFrameStarts Starts;
  // The record the frames laid so far were read through, and whether they were laid again.
  Integer Made = 0;
  bool LaidAgain = false;
  Integer FrameCount = 0;
  // The frames read, each with the rows its laying works through, move the gauge.
  Integer Frames = 1;
  Integer Percent = -1;
  const auto Tell = [&](double Done) {
    const auto Now = static_cast<Integer>(Done * 100 / Frames);
    if (Now != Percent) DoProgress(this, Percent = Now);
    return !GetAborting();
  };
  for (Integer I = 0;; ++I) {
    TIEBitmap Frame;
    Stream->SetPosition(Start);
    FParams->SetImageIndex(I);
    // Every frame read passes the file's comments again.
    FParams->GifComments->Clear();
    std::unique_ptr<TIEMask> AlphaMask;
    IEFormatProcs.GifReadStream(Stream, &Frame, FrameCount, *FParams, Progress, false, AlphaMask, false,
                                &Starts);
    // The file changed since the frames before were read, which makes them another file's: the
    // frames are laid again from the first, of the file as it now is (which may hold fewer). A
    // file that keeps changing fails the load.
    if (I > 0 && Starts.Made != Made && !GetAborting()) {
      if (LaidAgain) {
        SetAborting(true);
        break;
      }
      LaidAgain = true;
      Made = Starts.Made;
      Stream->SetPosition(Start);
      Screen = TGifScreen(IEStreamBytesLeft(Stream));
      I = -1;
      continue;
    }
    Made = Starts.Made;
    if (GetAborting() || Frame.IsEmpty()) {
      SetAborting(true);
      if (FParams->ReadRefusal) IEDropPicture(FIEBitmap);
      break;
    }
    const TIEPixelFormat FrameFormat = Frame.GetPixelFormat();
    if (AlphaMask) Frame.GetAlphaChannel()->CopyFromTIEMask(AlphaMask.get());
    Frames = std::clamp(Wanted, 0, FrameCount - 1) + 1;
    TIEBitmap* Shown = &Frame;
    if (FrameCount > 1) {
      if (!Screen.Lay(Frame, *FParams, [&](double Share) { return Tell(I + Share); })) {
        SetAborting(true);
        break;
      }
      Shown = Screen.Picture();
      // The composed picture describes the whole screen.
      FParams->GifAction = 2;
      FParams->GifXPos = FParams->GifYPos = 0;
    }
    const bool Last = I + 1 >= FrameCount || I == Wanted;
    if (Last) {
      // The composed screen is ours to hand over, but to a platform bitmap, which holds its
      // pixels its own way: a copy of a large one takes as long as its making did.
      if (Shown == Screen.Picture() && FIEBitmap->GetLocation() != ieTBitmap)
        Shown->MoveDataTo(FIEBitmap);
      else
        FIEBitmap->Assign(Shown);
      if (FIEBitmap->GetPixelFormat() != FrameFormat) FIEBitmap->ConvertToPixelFormat(FrameFormat);
    }
    if (!Tell(I + 1.0) && !Last) {
      SetAborting(true);
      break;
    }
    if (Last) break;
  }
  FParams->SetImageIndex(Wanted);
  ApplyDefaultDPI();
  if (FAutoAdjustDPI) AdjustDPI();
  const TIERGBTriple Background =
      FParams->GifHasTransparentColor ? FParams->GifTransparentColor : FParams->GifBackground;
  SetBackground(RGB(Background.rgbtRed, Background.rgbtGreen, Background.rgbtBlue));
  FParams->FileName.clear();
  FParams->FileType = ioGIF;
  UpdateAttachedView();
  ThrowIfRefused();
  return FrameCount;
}

void TZezudIdIO::WriteGIFStream(TStream* Stream) {
  SetAborting(false);
  if (!PictureReady()) return;
  if (!IEFormatProcs.GifWriteStream) {
    SetAborting(true);
    return;
  }
  TIEIOProgress Progress = MakeProgress();
  IEFormatProcs.GifWriteStream(Stream, FIEBitmap, *FParams, Progress);
}

Integer TZezudIdIO::LoadFromFileGIF(const std::u16string& FileName) {
  if (HandToThread(&TZezudIdIO::LoadFromFileGIF, FileName)) return -1;
  auto Finish = LoadScope();
  TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  const Integer FrameCount = LoadGIFFrames(&File);
  FParams->FileName = FileName;
  return FrameCount;
}

Integer TZezudIdIO::LoadFromStreamGIF(TStream* Stream) {
  if (HandToThread(&TZezudIdIO::LoadFromStreamGIF, Stream)) return -1;
  auto Finish = LoadScope();
  return LoadGIFFrames(Stream);
}

void TZezudIdIO::SaveToFileGIF(const std::u16string& FileName) {
  if (HandToThread(&TZezudIdIO::SaveToFileGIF, FileName)) return;
  auto Finish = ScopeExit([this] { DoFinishWork(); });
  if (!PictureReady()) return;
  WriteReplacingFile(FileName, [this](TStream* Stream) { WriteGIFStream(Stream); });
  FParams->FileName = FileName;
  FParams->FileType = ioGIF;
}

void TZezudIdIO::SaveToStreamGIF(TStream* Stream) {
  if (HandToThread(&TZezudIdIO::SaveToStreamGIF, Stream)) return;
  auto Finish = ScopeExit([this] { DoFinishWork(); });
  WriteGIFStream(Stream);
}
