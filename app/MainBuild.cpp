// The build: CreateMosaic drives the stages, ShowGrid runs the generator and the mesh stage,
// ResizeResult crops the square pattern to the picture's shape.
#include <cstring>

#include <optional>

#include "app/CellFill.h"
#include "app/FileWork.h"
#include "app/Functions.h"
#include "app/Languages.h"
#include "app/Main.h"
#include "app/MessageTexts.h"
#include "app/Patterns.h"
#include "app/PostProcessing.h"
#include "app/Previews.h"
#include "app/RowBands.h"
#include "app/UserFileSaves.h"
#include "platform/classes/Application.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/JPEGImage.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/Math.h"
#include "platform/system/PictureBlocks.h"
#include "platform/system/ScopeExit.h"
#include "raster/RS32_Image.h"
#include "skin/controls/bsSkinCtrls.h"

void TForm1::CreateMosaic(TObject* Sender) {
  if (Ready != 1 || Busy == 1) return;
  if ((PatternType == ptKaleidoscope || PatternType == ptFreeDrawing) && Sender != UpdateBtn) return;
  // Unchecking runs the option handler, which builds once more before this build starts.
  if (WhiteGrid->GetChecked() && GridShow->GetChecked()) GridShow->SetChecked(false);
  Busy = 1;
  BuildRunning = 1;
  AbortRequested = 0;
  FAutoSaveStopped = false;
  // However the build ends, the window is ready for the next one.
  const auto BackToIdle = ScopeExit([this] {
    if (VideoMode == 0) {
      UpdateBtn->SetCaption(InterfaceTexts[itUpdateBtn]);
      SetStatusText(FAutoSaveStopped ? MessageText(msFileNotSaved) : VariableTexts[vtReady]);
      UpdateBtn->OnClick = TNotifyEvent(this, &TForm1::CreateMosaic);
      // The build's working copies are gone; a movie's frames keep theirs for the next frame.
      ReleaseFreedMemory();
      ShowMemoryStatus();
    }
    BuildRunning = 0;
    Busy = 0;
  });
  // Escape stops the build as Cancel does, a key pressed before it began too (a load that starts
  // it leaves its keys queued).
  std::optional<TEscapeStops> Escape;
  if (VideoMode == 0) {
    Escape.emplace(this);
    UpdateBtn->SetCaption(VariableTexts[vtCancel]);
    UpdateBtn->OnClick = TNotifyEvent(this, &TForm1::AbortCreate);
    // The first stage's text comes with the button, before the queue runs: the window never
    // shows "Ready" beside "Cancel".
    SetStatusText(VariableTexts[vtCreatingGrid]);
    PumpMessages();
  }
  // Memory that runs out in the stages (a bitmap included) is said as the build's, or the movie's
  // whose frame it is, not as a bare allocation failure.
  RunNamingMemoryAs(VideoMode == 1 || FMakingMovie ? msMovieMemory : msMosaicMemory, [&] {
    if (PatternType == ptKaleidoscope || PatternType == ptFreeDrawing) {
      SubmitBitmap(UpdateBtn);
      KaleidoColors->SetChecked(true);
    }
    // The colour fill copies the new frame: the old copy is not held beside the new square.
    if (!FrameOnly->GetChecked() && SourceLoaded == 1) PatternBitmap->SetSize(0, 0);
    ShowGrid();
    // Nor does the colour fill begin after a stop: its copy of the frame alone walks the picture.
    if (!FrameOnly->GetChecked() && AbortRequested != 1) MatchColors(ResultBitmap.get());
    // A program that is closing shows nothing more: the copy for the view of a large result takes
    // seconds of fresh memory on a busy machine, for a window that is going.
    if ((VideoMode == 0 || ShowPreview->GetChecked()) && !Application->GetTerminated()) {
      // A finished result is shown nearest-neighbour again, after a drawing's canvases.
      TBitmap32* View = Image1->GetBitmap();
      View->SetResamplerClassName("TNearestResampler");
      // The view's memory for a large result of a new size is brought in first, the window
      // answering meanwhile: the copy would take seconds of fresh pages on a busy machine
      // with no look at a stop.
      const Integer W = ResultBitmap->GetWidth(), H = ResultBitmap->GetHeight();
      if (VideoMode == 0 && AbortRequested != 1 && (View->GetWidth() != W || View->GetHeight() != H))
        WarmPictureBlock(4 * static_cast<std::size_t>(W) * static_cast<std::size_t>(H), [this] {
          PumpMessages();
          return AbortRequested != 1;
        });
      // A stopped build's part result is held only as large as the view shows it: a whole copy of
      // a large one is seconds of fresh memory on a busy machine, after the user asked to stop.
      // A window that closed meanwhile shows nothing more.
      if (!Application->GetTerminated()) {
        if (AbortRequested == 1)
          ShowFitted(Image1, ResultBitmap.get());
        else
          View->Assign(ResultBitmap.get());
      }
    }
    // The JPEG image is there for the automatic save: it takes the result for one and is emptied
    // otherwise, so that no copy of the result nobody reads stays beside it. It hears of every
    // finished build once either way.
    // A stopped build is not saved: the last Result.jpg stays, as it does when the save is stopped.
    if (AutoSave->GetChecked() && HasResult() && AbortRequested != 1) {
      // Showing a large result and copying it for the JPEG image each take a moment.
      PumpMessages();
      ResultJpeg->Assign(ResultBitmap.get());
      SaveAutomatically();
    } else {
      ResultJpeg->Assign(nullptr);
    }
    if (VideoMode == 1) AppendVideoFrame();
  });
}

void TForm1::SaveAutomatically() {
  const std::string Name = ResultsDir + "/Result.jpg";
  TFileWork Writing(this, TFileWorkKind::Save, Name);
  Writing.Follow(ResultJpeg.get());
  try {
    SaveUserFile(TSavedFile::AutomaticResult, Name, [&] {
      ResultJpeg->SaveToFile(Name);
      return true;
    });
  } catch (const EAbort&) {
    // Stopped by the user: the last Result.jpg stays. The stop holds for the build around the save
    // as its own cancel does.
    FAutoSaveStopped = true;
  }
}

bool TForm1::GoesOnAtRow(Integer Row, Integer Band) {
  if (Row % Band == 0) PumpMessages();
  return AbortRequested != 1;
}

void TForm1::AbortCreate(TObject*) {
  AbortRequested = 1;
  PumpMessages();
}

void TForm1::ShowGrid() {
  if (VideoMode == 0) ShowStatus(VariableTexts[vtCreatingGrid]);
  NodeCount = Max(CellsX + 1, CellsY + 1);
  PatternSize = GridPx * NodeCount;
  const Integer W = ResultBitmap->GetWidth(), H = ResultBitmap->GetHeight();
  OffsetX = static_cast<Integer>(Round(static_cast<Extended>(W * ParamValue(3)) / 100));
  OffsetY = -static_cast<Integer>(Round(static_cast<Extended>(H * ParamValue(4)) / 100));
  NodeX.Reset(NodeCount);
  NodeY.Reset(NodeCount);
  MeshCentreX.Reset(NodeCount);
  MeshCentreY.Reset(NodeCount);
  // Entry 0 is a seed only where the generator makes it one (the centre of circles and twirls):
  // what an earlier pattern left there would paint a cell of this one with its own colour.
  EnsureCellCapacity(0);
  CellCentreX[0] = CellCentreY[0] = -1;
  CellRadius[0] = 0;
  const bool Generated = RunGenerator(PatternType);
  // The square's marks and the mesh are not needed again: the crop and the colour fill would
  // hold them beside two pictures. The cell tables keep only this pattern's cells.
  SharedCellFill().Release();
  for (TNodeTable* T : {&NodeX, &NodeY, &MeshCentreX, &MeshCentreY}) T->Release();
  TrimCellTables();
  // A stopped generator of any type ends the stage as the mesh's does: the white grid, the crop
  // and the shading each walk the whole square again. Each of them ends it too when the stop
  // comes in its own walk, leaving what it has drawn.
  if (!Generated || AbortRequested == 1) return;
  if (WhiteGrid->GetChecked() && PatternColors->GetChecked() && !WhitenGrid(ResultBitmap.get())) return;
  if (!ResizeResult(ResultBitmap.get())) return;
  if (ApplyShade->GetChecked() && (PatternType == ptVerCylinder || PatternType == ptHorCylinder))
    TubeShading(ResultBitmap.get());
  SetProgress(0);
}

bool TForm1::WhitenGrid(TBitmap* Bitmap) {
  const TBitmapRows Rows(Bitmap);
  const Integer Band = RowsPerBand(Rows.Width);
  for (Integer Y = 0; Y < Rows.Height; ++Y) {
    if (!GoesOnAtRow(Y, Band)) return false;
    Byte* P = Rows[Y];
    for (Integer X = 0; X < Rows.Width; ++X, P += 3)
      if ((P[0] | P[1] | P[2]) == 0) P[0] = P[1] = P[2] = 255;
  }
  return true;
}

Single TForm1::WantedRatio() const {
  if (VideoMode == 1 && VideoHeight > 0)
    return static_cast<Single>(VideoWidth) / static_cast<Single>(VideoHeight);
  return static_cast<Single>(CellsX) / static_cast<Single>(CellsY);
}

bool TForm1::ResizeResult(TBitmap* Bitmap) {
  if (VideoMode == 0) ShowStatus(VariableTexts[vtResizing]);
  // Stopped as the crop is shown: the square stays whole, as a stop before the crop leaves it.
  if (AbortRequested == 1) return false;
  const Single R = WantedRatio();
  const Integer W = Bitmap->GetWidth(), H = Bitmap->GetHeight();
  if (R < 1) {
    const Integer Kept = static_cast<Integer>(Round(static_cast<Extended>(H) * R));
    const Integer Left = static_cast<Integer>(Round(static_cast<Extended>(W) * (1 - R) / 2));
    CropRect = TRect{Left, 0, Left + Kept, H};
  } else {
    const Integer Kept = static_cast<Integer>(Round(static_cast<Extended>(W) / R));
    const Integer Top =
        static_cast<Integer>(Round(static_cast<Extended>(H) * (1 - 1 / static_cast<Extended>(R)) / 2));
    CropRect = TRect{0, Top, W, Top + Kept};
  }
  const bool Inside = CropRect.Left >= 0 && CropRect.Top >= 0 && CropRect.Right <= W &&
                      CropRect.Bottom <= H && CropRect.Width() > 0 && CropRect.Height() > 0;
  // A rectangle inside the square is cut where it lies.
  if (Inside && Bitmap->GetPixelFormat() == pf24bit) {
    CropInPlace(Bitmap, CropRect);
    SetProgress(0);
    return true;
  }
  TBitmap Kept;
  Kept.SetPixelFormat(pf24bit);
  Kept.SetSize(CropRect.Width(), CropRect.Height());
  if (CropRect.Width() > 0 && CropRect.Height() > 0) {
    // A picture that is not square (a drawing, or none drawn this time) may end before the
    // rectangle does: that part stays white.
    const TBitmapRows From(Bitmap), To(&Kept);
    const Integer Left = Max(CropRect.Left, 0), Right = Min(CropRect.Right, W);
    for (Integer Y = Max(CropRect.Top, 0); Y < Min(CropRect.Bottom, H) && Left < Right; ++Y)
      std::memcpy(To[Y - CropRect.Top] + 3 * (Left - CropRect.Left), From[Y] + 3 * Left,
                  3 * static_cast<std::size_t>(Right - Left));
    Bitmap->SetHandle(Kept.ReleaseHandle());
  } else {
    Bitmap->SetSize(0, 0);
  }
  SetProgress(0);
  return true;
}
