// Loading the source picture, the grid size and saving the result.
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>

#include "app/BusyScope.h"
#include "app/ControlsQuietly.h"
#include "app/FileWork.h"
#include "app/Functions.h"
#include "app/Languages.h"
#include "app/Main.h"
#include "app/Patterns.h"
#include "app/Previews.h"
#include "app/UserFileSaves.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Menus.h"
#include "platform/classes/Screen.h"
#include "platform/system/Catalogue.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/Math.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Streams.h"
#include "platform/system/Strings.h"
#include "raster/RS32_Image.h"
#include "skin/boxctrls/bsSkinBoxCtrls.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/dialogs/bsSkinShellCtrls.h"

namespace {
// Cells across or down for a side of Size pixels: at least one.
Integer CellsFor(Integer Size) {
  return Max(static_cast<Integer>(Round(static_cast<Extended>(Size) / GridPx)) - 1, 1);
}

Integer RimFor(Integer Width, bool WithRim) {
  return WithRim ? static_cast<Integer>(Round(static_cast<Extended>(Width) / 15)) : 0;
}

// The source a picture of Width x Height makes, with the rim and the multiplier.
struct TSourceSize {
  Int64 Width, Height;
  bool Fits() const { return Width * Height <= MaxSourcePixels && Max(Width, Height) <= MaxSourceSide; }
};

TSourceSize SourceSize(Integer Width, Integer Height, Integer Mult, bool WithRim) {
  const Integer Rim = RimFor(Width, WithRim);
  return {Round(static_cast<Extended>(Width + Rim) * Mult),
          Round(static_cast<Extended>(Height + Rim) * Mult)};
}

// Why a picture of Width x Height makes too large a source, and what would help: no rim, a
// smaller multiplier, both, or a smaller picture. Empty when the source fits.
std::string SourceTooLargeText(const std::string& Name, Integer Width, Integer Height, Integer Mult,
                               bool WithRim) {
  const TSourceSize Size = SourceSize(Width, Height, Mult, WithRim);
  if (Size.Fits()) return {};
  const std::string Limit =
      Size.Width * Size.Height > MaxSourcePixels
          ? Format(MessageText(msMorePixelsThan), {GroupedThousands(MaxSourcePixels / 1'000'000)})
          : Format(MessageText(msLongerSideThan), {GroupedThousands(MaxSourceSide)});
  const bool RimHelps = WithRim && SourceSize(Width, Height, Mult, false).Fits();
  const bool MultHelps = Mult > 1 && SourceSize(Width, Height, 1, WithRim).Fits();
  const bool BothHelp = WithRim && Mult > 1 && SourceSize(Width, Height, 1, false).Fits();
  const TMessageText Advice = RimHelps    ? msNoRimAdvice
                              : MultHelps ? msSmallerMultiplier
                              : BothHelp  ? msNoRimSmallerMultiplier
                                          : msSmallerPicture;
  // The rim is named only when it is on.
  return Format(MessageText(WithRim ? msSourceTooLarge : msSourceTooLargeNoRim),
                {ExtractFileName(Name), GroupedThousands(Size.Width), GroupedThousands(Size.Height), Limit}) +
         "\r\n" + MessageText(Advice);
}

// The same from the file's header, before it is decoded: a picture that makes too large a source
// turned either way (a photo may be stored sideways) is refused without its load. One past the
// readers' own cap is left to their refusal, which says so.
std::string HeaderSourceTooLargeText(const std::string& Name, Integer Mult, bool WithRim) {
  Integer Width = 0, Height = 0;
  if (!PictureFileSize(Name, Width, Height) || static_cast<Int64>(Width) * Height > MaxSourcePixels)
    return {};
  const std::string Text = SourceTooLargeText(Name, Width, Height, Mult, WithRim);
  return SourceTooLargeText(Name, Height, Width, Mult, WithRim).empty() ? std::string() : Text;
}
}  // namespace

void TForm1::LoadPicture(TObject* Sender) {
  LoadSource(Sender);
}

void TForm1::PutBackSourceControls(TObject* Sender) {
  if (Sender == NoRim) SetCheckedQuietly(NoRim, !NoRim->GetChecked());
  if (Sender == MultSpin) SetValueQuietly(MultSpin, FSourceMult);
}

namespace {
// Rows a step of the source's making takes between two looks at a stop.
constexpr Integer SourceBandRows = 64;

// The source from Picture (24-bit): Picture in the middle of a white rim of Rim pixels in all, the
// whole enlarged Mult times (each pixel a square of Mult x Mult, as a stretch of a whole zoom
// draws it). A band of rows at a time, the window answering and the gauge moving between bands.
// False once the user stopped the work.
bool MakeSource(TBitmap* Picture, Integer Rim, Integer Mult, TBitmap* Source, TFileWork& Work) {
  Source->SetPixelFormat(pf24bit);
  // Every row is written below, a band at a time between looks at a stop: painting them first
  // would be a stretch as long, with none.
  Source->SetSizeUnpainted((Picture->GetWidth() + Rim) * Mult, (Picture->GetHeight() + Rim) * Mult);
  const TBitmapRows From(Picture), To(Source);
  const Integer Left = Rim / 2 * Mult, Top = Rim / 2;
  const auto RowBytes = 3 * static_cast<std::size_t>(To.Width);
  const auto Before = 3 * static_cast<std::size_t>(Left),
             Inside = 3 * static_cast<std::size_t>(From.Width) * Mult;
  for (Integer Y = 0; Y < To.Height; ++Y) {
    if (Y % SourceBandRows == 0 && Work.Reported(static_cast<Integer>(Int64{Y} * 100 / To.Height)))
      return false;
    Byte* Row = To[Y];
    // The rows a picture row makes after its first are copies of it.
    if (Y % Mult != 0) {
      std::memcpy(Row, To[Y - 1], RowBytes);
      continue;
    }
    const Integer PictureRow = Y / Mult - Top;
    if (PictureRow < 0 || PictureRow >= From.Height) {
      std::memset(Row, 255, RowBytes);
      continue;
    }
    std::memset(Row, 255, Before);
    const Byte* Pixel = From[PictureRow];
    Byte* Out = Row + Before;
    for (Integer X = 0; X < From.Width; ++X, Pixel += 3)
      for (Integer Copy = 0; Copy < Mult; ++Copy, Out += 3) std::memcpy(Out, Pixel, 3);
    std::memset(Row + Before + Inside, 255, RowBytes - Before - Inside);
  }
  return true;
}
}  // namespace

bool TForm1::LoadSource(TObject* Sender) {
  // Long work reads the source or replaces it: a load waits until it has ended, and the
  // control that asked shows again what is in use.
  if (Busy == 1) {
    PutBackSourceControls(Sender);
    return false;
  }
  const Integer Mult = static_cast<Integer>(Round(MultSpin->GetValue()));
  OpenPictureDialog->SetInitialDir(SourcesDir);
  std::string Name;
  bool Complete = true;
  if (VideoMode == 1) {
    Name = ResultsDir + "/VideoSource.bmp";
  } else if (SourceLoaded == 0 && Sender == MultSpin) {
    FSourceMult = Mult;
    CreateMosaic(Sender);
    return false;
  } else if (TextMode == 1) {
    Name = ResultsDir + "/TextOut.bmp";
  } else if (Sender == NoRim) {
    if (SourceLoaded == 0) return false;
    Name = SourceFileName;
  } else if (Sender == MultSpin) {
    Name = SourceFileName;
  } else {
    if (!ChoosePicture(FSourceChoice)) return false;
    Name =
        SourceLoaded == 0 || Sender == LoadPicBtn || Sender == Sourcebitmap1 ? FSourceChoice : SourceFileName;
  }

  {
    // A large picture takes a moment: the window says what it is reading and refuses other
    // work meanwhile. A stop said before it is no longer for anything.
    const TBusyScope Loading;
    AbortRequested = 0;
    const TCursor OldCursor = Screen->GetCursor();
    Screen->SetCursor(crHourGlass);
    const auto Done = ScopeExit([this, OldCursor] {
      Screen->SetCursor(OldCursor);
      SetStatusText(VariableTexts[vtReady]);
      // The picture read and the source it replaced are gone.
      ReleaseFreedMemory();
    });
    // Shown as the file work starts, whose keys hear a stop from the first look at the queue.
    SetStatusText(ExtractFileName(Name) + "...");

    // Memory that runs out in the source made from the picture is the load's too.
    try {
      // The program's own pictures (text and video mode): what refuses them is the work's
      // failure, and a stop raises EAbort.
      const bool Own = VideoMode == 1 || TextMode == 1;
      if (!Own) {
        if (const std::string TooLarge = HeaderSourceTooLargeText(Name, Mult, NoRim->GetChecked());
            !TooLarge.empty()) {
          ShowWarning(TooLarge);
          if (Sender == MultSpin) PutBackSourceControls(Sender);
          return false;
        }
      }
      // The read and the source made from it are one piece of file work: the status, the gauge
      // and Cancel stay until the new source is in place, and a stop anywhere before keeps the
      // source in use. The picture is checked before anything changes: a load that fails keeps
      // the previous source.
      std::optional<TFileWork> Reading(std::in_place, this, TFileWorkKind::Load, Name);
      const auto Stopped = [&] {
        if (Own) Abort();
        PutBackSourceControls(Sender);
        return false;
      };
      TBitmap Picture;
      try {
        if (Own) {
          Complete = LoadPictureFile(Name, &Picture, &*Reading);
          if (Picture.GetWidth() <= 0 || Picture.GetHeight() <= 0)
            throw Exception(RefusedPictureText(Name, std::string()));
        } else if (const std::string Refusal = ReadPictureOrRefusal(Name, &Picture, Complete, *Reading);
                   !Refusal.empty()) {
          // Said as a refused mask or glass picture is; the controls show the source kept.
          Reading.reset();
          ShowWarning(Refusal);
          PutBackSourceControls(Sender);
          return false;
        }
      } catch (const EAbort&) {
        Reading.reset();
        return Stopped();
      }
      const Integer NewRim = RimFor(Picture.GetWidth(), NoRim->GetChecked());
      if (const std::string TooLarge =
              SourceTooLargeText(Name, Picture.GetWidth(), Picture.GetHeight(), Mult, NoRim->GetChecked());
          !TooLarge.empty()) {
        Reading.reset();
        ShowWarning(TooLarge);
        // The multiplier goes back to the one the kept source was made with, without a reload.
        if (Sender == MultSpin) PutBackSourceControls(Sender);
        return false;
      }
      // The source is made beside the one in use, which stays until the last moment a stop
      // can keep it.
      TBitmap Made;
      if (!MakeSource(&Picture, NewRim, Mult, &Made, *Reading) || Reading->Checkpoint()) return Stopped();
      // So are what shows it and the movie's source frame: a stop before the last look keeps
      // every one of them.
      TBitmap32 Preview;
      FitFor(Image2, &Made, &Preview);
      TVideoSourceFrame Frame;
      if (VideoMode == 0 && !MakeVideoSourceFrame(&Picture, Frame, &*Reading)) return Stopped();
      if (Reading->Checkpoint()) return Stopped();

      // A movie's frame is made from the user's picture: that stays the picture a reload reads
      // and the caption names. Without one, the frame is the source.
      if (VideoMode == 0 || SourceLoaded == 0) SourceFileName = Name;
      FSourceMult = Mult;
      SourceLoaded = 1;
      Rim = NewRim;
      SetSourcePicture(&Made, &Preview);

      FrameOnly->SetChecked(false);
      FrameOnly->SetEnabled(true);
      PatternColors->SetChecked(false);
      for (TControl* C : std::initializer_list<TControl*>{AutoAlias, Automatic, Blending, BlendBar, Edges,
                                                          ClipBar, UpdateBtn, BlendLbl, ClipLbl})
        C->SetEnabled(true);
      if (MaskLoaded == 1 && TextMode == 0) {
        DropMask();
      } else if (MaskLoaded == 1) {
        // The text pattern keeps the mask: it follows the new source's size.
        FitMaskToSource();
      }
      // The movie's source frame follows the new source; a movie's own frame is made already.
      if (VideoMode == 0) UseVideoSourceFrame(Frame);
    } catch (const std::bad_alloc&) {
      RaiseNoMemoryToLoad(Name);
    }
  }
  // Only a drawing lives on the drawing square; another type keeps its result until it builds.
  // What the square and the result of the picture replaced held goes back as the load's memory.
  DrawingSourceReplaced();
  ReleaseGlassSquares();
  ReleaseFreedMemory();
  Automatic->SetChecked(false);
  // The caption names what the user chose: the picture, or for a movie made without one, its
  // script; never the frame file the program made for it.
  const std::string& Shown = VideoMode == 1 && SourceFileName == Name ? FScriptFileName : SourceFileName;
  if (!UseText->GetChecked() && !Shown.empty()) SetCaption("Tilvarok - " + ExtractFileName(Shown));
  // Said once the incomplete picture is the source on show; reloads of it for the rim or the
  // multiplier say nothing again.
  if (!Complete && Sender != NoRim && Sender != MultSpin) ShowWarning(IncompletePictureText(Name));
  // A stop pressed after the load's last look, too late to keep the previous picture, is the
  // build's: it does not begin.
  if (Sender == MultSpin || Sender == LoadPicBtn) {
    if (AbortRequested == 1)
      AbortRequested = 0;
    else
      CreateMosaic(Sender);
  }
  return true;
}

void TForm1::SetSourcePicture(TBitmap* Made, TBitmap32* Preview) {
  SourceBitmap->TakeOver(Made);
  CellsX = CellsFor(SourceBitmap->GetWidth());
  CellsY = CellsFor(SourceBitmap->GetHeight());
  ShowSourceSize();
  Image2->GetBitmap()->Assign(Preview);
}

void TForm1::ShowSourceSize() {
  const bool Source = SourceLoaded == 1 && SourceBitmap && SourceBitmap->GetWidth() > 0;
  const Integer W = Source ? SourceBitmap->GetWidth() : 0, H = Source ? SourceBitmap->GetHeight() : 0;
  Label13->SetCaption(VariableTexts[vtSize] + Format(": %d x %d", {W, H}));
}

void TForm1::SetBasicSize(TObject* Sender) {
  // The grid of a running build cannot change under it: the spin edit shows the one in use.
  if (Busy == 1 && Sender == SpinEdit5) {
    SetValueQuietly(SpinEdit5, GridPx);
    return;
  }
  GridPx = static_cast<Byte>(Round(SpinEdit5->GetValue()));
  if (SourceBitmap->GetWidth() > 0) {
    CellsX = CellsFor(SourceBitmap->GetWidth());
    CellsY = CellsFor(SourceBitmap->GetHeight());
  } else {
    CellsX = Max(Image1->GetWidth() / GridPx - 1, 1);
    CellsY = Max(Image1->GetHeight() / GridPx - 1, 1);
  }
  if (Busy == 0) CreateMosaic(Sender);
}

namespace {
// The library writes ".eps" as its full-page PostScript document: no EPSF header, and the
// paper's bounding box rather than the picture's. Other programs would place the whole page.
bool WrittenAsAnotherFormat(const std::string& Ext) {
  return LowerCase(Ext) == ".eps";
}

// The PNM writer chooses its form by the bits per sample and samples per pixel it is given, so
// one writer serves all three names; left at colour, ".pbm" and ".pgm" held a pixmap that the
// bitmap and greymap tools refuse.
struct TPnmName {
  const char* Ext;
  Integer BitsPerSample;
};
constexpr TPnmName PnmNames[] = {{".pbm", 1}, {".pgm", 8}};

}  // namespace

bool HasResult() {
  return ResultBitmap->GetWidth() > 0 && ResultBitmap->GetHeight() > 0;
}

std::string ResultSaveName(const std::string& FileName) {
  const std::string Ext = ExtractFileExt(FileName);
  return TZezudIdIO::SavesPictureExtension(Ext) && !WrittenAsAnotherFormat(Ext) ? FileName
                                                                                : FileName + ".jpg";
}

// The result is written in the format its name asks for, where the first program wrote JPEG
// data under every name: a .png or .bmp file that holds JPEG is misread by other programs. A
// name the library cannot write (no extension, a bare dot, a metafile, an unknown one) gets
// ".jpg" added and JPEG data, as the first program did, except that it kept ".emf" and ".wmf"
// names with JPEG data in them: here those get ".jpg" too. The dialog's one filter is JPEG, so the
// filter index adds nothing to the rule.
// The file is what its name says: ".pbm" is black and white and ".pgm" grey (WriteResult), and
// ".eps", which the library writes as a full-page PostScript document, is a name it does not
// write: it gets ".jpg" too.
void TForm1::SaveResult(TObject*) {
  // Told before a name is asked for that would go unused, and before an old file's overwrite
  // question.
  if (!HasResult()) throw Exception(MessageText(msEmptyResult));
  SavePictureDialog->SetTitle(MessageText(msSaveFileTitle));
  SavePictureDialog->SetFilter(PlatformText("JPEG Image File") + " (*.jpg)|*.jpg");
  if (!ChooseSaveName(SavePictureDialog, ResultsDir)) return;
  const std::string Name = ResultSaveName(SavePictureDialog->GetFileName());
  SaveChosenFile(Name, [&] { WriteResult(Name); });
}

void TForm1::WriteResult(const std::string& FileName) {
  // Checked before any format is chosen: some writers would put a header of no size under the
  // name, which no program reads, and the others each failed in words of their own. No file is
  // made or replaced.
  if (!HasResult()) throw Exception(MessageText(msEmptyResult));
  // The extension chooses the format; a save that fails leaves the old file and says so.
  TZezudIdIO IO(nullptr);  // the form's ImgIO, made per save so no writer's settings carry over
  IO.SetAttachedBitmap(ResultBitmap.get());
  // Black and white by the library's own conversion, a threshold at the grey of the picture's
  // mean colour: light cells stay white and dark ones black whatever the picture's overall
  // brightness, and a wire frame keeps its lines.
  const std::string Ext = LowerCase(ExtractFileExt(FileName));
  for (const TPnmName& Pnm : PnmNames) {
    if (Ext != Pnm.Ext) continue;
    IO.GetParams()->BitsPerSample = Pnm.BitsPerSample;
    IO.GetParams()->SamplesPerPixel = 1;
  }
  // A save the user stopped leaves the old file as it was and says nothing more.
  TFileWork Writing(this, TFileWorkKind::Save, FileName);
  Writing.Follow(&IO);
  SaveUserFile(TSavedFile::Result, FileName, [&] {
    IO.SaveToFile(Utf8ToUtf16(FileName));
    if (Writing.GetStopped()) Abort();
    return !IO.GetAborting();
  });
}
