// TZezudIdIO's GIF operations over the further-formats library's GIF filter. A load reads
// frame after frame from the file's start up to the wanted one and lays each over the logical
// screen by its position, transparency and the disposal of the frame before it: 2 clears that
// frame's rectangle, 3 puts back what the rectangle showed before it, 0, 1 and 4-7 keep it.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/core/iestreams.h"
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
};

// What a rectangle of the screen showed before a frame that is to be undone was laid on it.
class TGifUnder {
 public:
  void Keep(TIEBitmap& Screen, const TGifRect& Area) {
    FArea = Area;
    const Integer Width = Area.Right - Area.Left;
    FPixels.resize(static_cast<size_t>(Width) * std::max(Area.Bottom - Area.Top, 0));
    FAlpha.resize(FPixels.size());
    Copy(Screen, true);
  }
  void Restore(TIEBitmap& Screen) { Copy(Screen, false); }

 private:
  void Copy(TIEBitmap& Screen, bool Keeping) {
    const auto Width = static_cast<size_t>(FArea.Right - FArea.Left);
    for (Integer Y = FArea.Top; Y < FArea.Bottom; ++Y) {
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
  // when the screen cannot be had.
  bool Lay(TIEBitmap& Frame, const TIOParamsVals& Params) {
    const Integer Width = std::max(Params.GifWinWidth, Frame.GetWidth());
    const Integer Height = std::max(Params.GifWinHeight, Frame.GetHeight());
    FBackground = Params.GifBackground;
    if (FPreviousDisposal == 2) Clear(FPrevious);
    if (FPreviousDisposal == 3) FUnder.Restore(*FScreen);
    if (!Grow(Width, Height)) return false;
    if (Frame.GetPixelFormat() != ie24RGB) Frame.ConvertToPixelFormat(ie24RGB);
    TIEBitmap* FrameAlpha = Frame.HasAlphaChannel() ? Frame.GetAlphaChannel() : nullptr;
    TIEBitmap* Alpha = FScreen->GetAlphaChannel();
    // Frames that reach past the screen are cut at its edges.
    const TGifRect Area = Clip({Params.GifXPos, Params.GifYPos, Params.GifXPos + Frame.GetWidth(),
                                Params.GifYPos + Frame.GetHeight()});
    // Restoring what was there before the first frame gives the empty screen; ImageMagick keeps that frame.
    if (Params.GifAction == 3) FUnder.Keep(*FScreen, Area);
    for (Integer Y = Area.Top; Y < Area.Bottom; ++Y) {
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
  void Paint(const TGifRect& R, Byte Opacity) {
    TIEBitmap* Alpha = FScreen->GetAlphaChannel();
    for (Integer Y = R.Top; Y < R.Bottom; ++Y) {
      auto* Row = static_cast<TIERGBTriple*>(FScreen->GetScanline(Y));
      std::fill(Row + R.Left, Row + R.Right, FBackground);
      Byte* AlphaRow = static_cast<Byte*>(Alpha->GetScanline(Y));
      std::fill(AlphaRow + R.Left, AlphaRow + R.Right, Opacity);
    }
  }

  void Clear(const TGifRect& R) { Paint(Clip(R), 0); }

  // The first frame makes a transparent screen; a later frame larger than the screen enlarges
  // it, the new area in the background colour.
  bool Grow(Integer Width, Integer Height) {
    const Integer OldWidth = FScreen->GetWidth(), OldHeight = FScreen->GetHeight();
    if (OldWidth >= Width && OldHeight >= Height) return true;
    const Integer NewWidth = std::max(Width, OldWidth), NewHeight = std::max(Height, OldHeight);
    if (IEClaimExceedsData(static_cast<Int64>(NewWidth) * NewHeight, 1, FFileBytes, MaxPixelsPerFileByte))
      return false;
    auto Larger = std::make_unique<TIEBitmap>();
    if (!IEAllocateWithinLimits(Larger.get(), NewWidth, NewHeight, ie24RGB) || !Larger->GetAlphaChannel())
      return false;
    std::swap(Larger, FScreen);
    Paint({0, 0, NewWidth, NewHeight}, Larger->IsEmpty() ? 0 : 255);
    for (Integer Y = 0; Y < OldHeight; ++Y) {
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
  Integer FrameCount = 0;
  for (Integer I = 0;; ++I) {
    TIEBitmap Frame;
    Stream->SetPosition(Start);
    FParams->SetImageIndex(I);
    // Every frame read passes the file's comments again.
    FParams->GifComments->Clear();
    std::unique_ptr<TIEMask> AlphaMask;
    IEFormatProcs.GifReadStream(Stream, &Frame, FrameCount, *FParams, Progress, false, AlphaMask, false);
    if (GetAborting() || Frame.IsEmpty()) {
      SetAborting(true);
      if (FParams->ReadRefusal) IEDropPicture(FIEBitmap);
      break;
    }
    const TIEPixelFormat FrameFormat = Frame.GetPixelFormat();
    if (AlphaMask) Frame.GetAlphaChannel()->CopyFromTIEMask(AlphaMask.get());
    TIEBitmap* Shown = &Frame;
    if (FrameCount > 1) {
      if (!Screen.Lay(Frame, *FParams)) {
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
      FIEBitmap->Assign(Shown);
      if (FIEBitmap->GetPixelFormat() != FrameFormat) FIEBitmap->ConvertToPixelFormat(FrameFormat);
    }
    DoProgress(this, static_cast<Integer>(I * (100.0 / FrameCount)));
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
