// Video scripts: reading a script, the movie's size and codec, its source frame, saving the
// movie and showing it in the player.
#include <cstring>
#include <memory>

#include "app/FileWork.h"
#include "app/Functions.h"
#include "app/Languages.h"
#include "app/Main.h"
#include "app/Previews.h"
#include "app/UserFileSaves.h"
#include "app/VideoPlayer.h"
#include "imaging/io/ieds.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/Math.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Streams.h"
#include "platform/system/Strings.h"
#include "skin/boxctrls/bsSkinBoxCtrls.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/dialogs/bsSkinShellCtrls.h"

TVideoScript VideoScript;
Integer ScriptPattern = 0;
TFrameTable FrameTable;
Byte VideoSizeIndex = 2;
Integer VideoWidth = 0, VideoHeight = 0;
std::vector<std::string> FourCCList;

namespace {
// The frame is made again with every source and movie size: a scratch file, put in place without
// waiting for the disk.
std::string VideoSourceFrameName() {
  return ResultsDir + "/VideoSource.bmp";
}

void SaveVideoSourceFrame(TBitmap* Frame) {
  TReplacingFileStream Stream(VideoSourceFrameName(), false);
  Frame->SaveToStream(&Stream);
  Stream.Commit();
}

// A script is a few lines; a larger file is read no further than this.
constexpr Int64 MaxScriptBytes = 1 << 20;
// The preview of the source frame is at most this high.
constexpr Integer MaxPreviewHeight = 68;

// The height of the panel Panel when it shows the preview of a frame of Width x Height.
Integer PreviewPanelHeight(const TControl* Panel, Integer Width, Integer Height) {
  return Min(static_cast<Integer>(Trunc(static_cast<Extended>(Panel->GetWidth()) * Height / Width)),
             MaxPreviewHeight);
}

std::string ReadScriptText(const std::string& FileName) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyNone);
  const Int64 Size = Min(File.GetSize(), MaxScriptBytes);
  std::string Text(static_cast<std::size_t>(Size), '\0');
  if (Size > 0) File.ReadBuffer(Text.data(), static_cast<Integer>(Size));
  return Text;
}

// The platform's box, titled in the program's language.
void Warn(const std::string& Text) {
  const std::unique_ptr<TForm> Box(CreateMessageDialog(Text, mtWarning, TMsgDlgButtons{mbOK}));
  Box->SetCaption(MessageText(msWarning));
  Box->ShowModal();
}
}  // namespace

void TForm1::ReloadScript(TObject* Sender) {
  // The frame loop reads the script's table: it stays as it is until the movie is made.
  if (VideoMode == 1) return;
  if (Sender == ReloadBtn) {
    if (VideoScript.DatasetCount < 1 || FScriptFileName.empty()) return;
  } else {
    OpenScriptDialog->SetInitialDir(ScriptsDir);
    if (!OpenScriptDialog->Execute()) return;
    FScriptFileName = OpenScriptDialog->GetFileName();
  }
  LoadScriptFile(FScriptFileName);
}

void TForm1::LoadScriptFile(const std::string& FileName) {
  const TVideoScript S = ReadScript(ReadScriptText(FileName));
  // The script last read is the one "Reload script" reads again, and the one a movie made
  // without a picture is named by.
  FScriptFileName = FileName;
  VideoScript = S;
  ScriptPattern = S.PatternType();
  // The list shows the script's pattern; the type in use changes when the movie is made.
  PatternBox->SetItemIndex(ScriptPattern);
  Label2->SetCaption(VariableTexts[vtTypePattern] + ": " + PatternBox->GetItems()->GetStrings(ScriptPattern));

  auto* Items = FXList->GetItems();
  Items->Clear();
  for (Integer R = 0; R < S.DatasetCount; ++R) {
    auto* Row = Items->Add();
    Row->SetCaption(IntToStr(S.ScriptData[0][R]));
    // From the first invalid key frame on, the rows show their frame numbers only.
    if (S.FirstInvalidRow >= 0 && R >= S.FirstInvalidRow) continue;
    for (Integer M = 1; M <= 6; ++M) Row->GetSubItems()->Add(IntToStr(S.ScriptData[M][R]));
  }

  if (S.DataInvalid()) Warn(MessageText(msScriptInvalid));
  if (S.DatasetCount > 0 && S.ScriptData[0][0] != 0) Warn(MessageText(msFXInvalid));
  // The movie would end early without a word: say that the script was cut.
  if (S.KeyFramesCut)
    Warn(Format(MessageText(msTooManyKeyFrames),
                {GroupedThousands(MaxKeyFrames), GroupedThousands(MaxKeyFrames)}));
  FrameTable = InterpolateFrames(S);
}

void TForm1::PrepareVideoFrameSize() {
  const Integer E = VideoSizeBox->GetItemIndex();
  if (E >= 1) {
    const TVideoSize Size = VideoSizeEntry(E - 1);
    VideoWidth = Size.Width;
    VideoHeight = Size.Height;
  } else {
    TBitmap* Own = SourceLoaded == 1 ? SourceBitmap.get() : ResultBitmap.get();
    VideoWidth = Own->GetWidth();
    VideoHeight = Own->GetHeight();
  }
  // Without any picture the movie takes the size offered first.
  if (VideoWidth < 1 || VideoHeight < 1) {
    const TVideoSize Size = VideoSizeEntry(1);
    VideoWidth = Size.Width;
    VideoHeight = Size.Height;
  }
  if (SourceLoaded == 1) return;
  // A blank background for the movie.
  TBitmap Blank;
  Blank.SetPixelFormat(pf24bit);
  Blank.SetSize(VideoWidth, VideoHeight);
  Blank.GetCanvas()->GetBrush()->SetColor(clWhite);
  Blank.GetCanvas()->FillRect(TRect{0, 0, VideoWidth, VideoHeight});
  SaveVideoSourceFrame(&Blank);
}

void TForm1::MakeVideoSourceFrame() {
  if (SourceLoaded != 1) return;
  // Declared first, so that it runs last: the source read again and the frame replaced are gone.
  const auto GiveBack = ScopeExit(ReleaseFreedMemory);
  TBitmap Loaded;
  TVideoSourceFrame Made;
  // The source read again, shown and stoppable as its first read was; a stopped read keeps the
  // frame there was.
  try {
    TFileWork Reading(this, TFileWorkKind::Load, SourceFileName);
    LoadPictureFile(SourceFileName, &Loaded, &Reading);
    if (!MakeVideoSourceFrame(&Loaded, Made, &Reading)) return;
  } catch (const EAbort&) {
    return;
  }
  UseVideoSourceFrame(Made);
}

namespace {
// Rows of a crop copied between two looks at a stop: a large picture's crop takes a second.
constexpr Integer CropBandRows = 64;

// Target becomes the middle of Source in the shape of Width x Height, unscaled, with a look at
// Work between bands of rows; false once the user stopped it.
bool CropToShape(TBitmap* Source, TBitmap* Target, Integer Width, Integer Height, TPictureRead* Work) {
  const TCropArea A = VideoCropArea(Source->GetWidth(), Source->GetHeight(), Width, Height);
  Target->SetPixelFormat(pf24bit);
  // Every row is copied below between looks at a stop: painting them first was a stretch with
  // none (0.15 s for a crop of 8000x6000).
  Target->SetSizeUnpainted(A.Width, A.Height);
  if (A.Width < 1 || A.Height < 1) return true;
  // A 24-bit picture gives its rows as they are; another is made one first.
  TBitmap Copy;
  if (Source->GetPixelFormat() != pf24bit) CopyBitmap(Source, &Copy);
  const TBitmapRows From(Source->GetPixelFormat() == pf24bit ? Source : &Copy), To(Target);
  for (Integer Y = 0; Y < A.Height; ++Y) {
    if (Work != nullptr && Y % CropBandRows == 0 && Work->Checkpoint()) return false;
    std::memcpy(To[Y], From[A.Top + Y] + 3 * A.Left, 3 * static_cast<std::size_t>(A.Width));
  }
  return true;
}
}  // namespace

bool TForm1::MakeVideoSourceFrame(TBitmap* Picture, TVideoSourceFrame& Made, TPictureRead* Work) {
  if (Picture->GetWidth() < 1 || Picture->GetHeight() < 1) return false;
  const Integer E = VideoSizeBox->GetItemIndex();
  if (E >= 1) {
    const TVideoSize Size = VideoSizeEntry(E - 1);
    Made.Width = Size.Width;
    Made.Height = Size.Height;
  } else {
    Made.Width = Picture->GetWidth();
    Made.Height = Picture->GetHeight();
  }
  TBitmap Crop;
  if (!CropToShape(Picture, &Crop, Made.Width, Made.Height, Work)) return false;
  {
    TBitmap Frame;
    Frame.SetPixelFormat(pf24bit);
    Frame.SetSize(Made.Width, Made.Height);
    Frame.GetCanvas()->StretchDraw(TRect{0, 0, Made.Width, Made.Height}, &Crop);
    if (Work != nullptr && Work->Checkpoint()) return false;
    Made.Frame = std::make_unique<TReplacingFileStream>(VideoSourceFrameName(), false);
    Frame.SaveToStream(Made.Frame.get());
  }
  if (Work != nullptr && Work->Checkpoint()) return false;
  // The preview as Image5 shows it with the panel at the height the frame's shape gives it; the
  // panel takes that height once the frame is in use.
  const Integer Height = Panel7->GetHeight();
  Panel7->SetHeight(PreviewPanelHeight(Panel7, Made.Width, Made.Height));
  Made.Preview = std::make_unique<TBitmap>();
  FitFor(Image5, &Crop, Made.Preview.get());
  Panel7->SetHeight(Height);
  return Work == nullptr || !Work->Checkpoint();
}

void TForm1::UseVideoSourceFrame(TVideoSourceFrame& Made) {
  VideoWidth = Made.Width;
  VideoHeight = Made.Height;
  Panel7->SetHeight(PreviewPanelHeight(Panel7, VideoWidth, VideoHeight));
  Image5->GetPicture()->Assign(Made.Preview.get());
  Made.Frame->Commit();
}

void TForm1::CropToAspect(TBitmap* Source, TBitmap* Target) {
  CropToShape(Source, Target, VideoWidth, VideoHeight, nullptr);
}

void TForm1::ChangeVideoSize(TObject* Sender) {
  CodecIndex = static_cast<Byte>(Max(CodecBox->GetItemIndex(), 0));
  WriteSetting(this, "Settings", "Codec", IntToStr(Max(CodecBox->GetItemIndex(), 0)), true);
  // The movie being made keeps its size to the end.
  if (VideoMode == 1) {
    VideoSizeBox->SetItemIndex(VideoSizeIndex);
    return;
  }
  const Integer E = VideoSizeBox->GetItemIndex();
  if (SourceLoaded == 1 || E != 0) {
    VideoSizeIndex = static_cast<Byte>(Max(E, 0));
    if (SourceLoaded == 1) MakeVideoSourceFrame();
    ChangeControl(Sender);
  } else {
    Warn(VariableTexts[vtNoSourcePicture] + "\r\n" + VariableTexts[vtSelectOtherSize]);
    VideoSizeBox->SetItemIndex(VideoSizeIndex);
  }
}

void TForm1::SaveVideoFile(TObject*) {
  // Told before a name is asked for that would go unused.
  if (!FileExists(TempMovieName)) {
    ShowWarning(MessageText(msNoMovieYet));
    return;
  }
  if (!ChooseSaveName(SaveVideoDialog, ResultsDir)) return;
  const std::string Name = MovieSaveName(SaveVideoDialog->GetFileName());
  // The copy replaces an existing file only once it is complete; a stopped copy leaves it as it was.
  TFileWork Writing(this, TFileWorkKind::Save, Name);
  SaveChosenFile(Name, [&] {
    SaveUserFile(TSavedFile::Movie, Name, [&] {
      TFileStream From(TempMovieName, fmOpenRead | fmShareDenyNone);
      TReplacingFileStream To(Name);
      Writing.CopyReporting(&From, &To);
      To.Commit();
      return true;
    });
  });
}

void TForm1::LoadMovie(TObject*) {
  if (Form4 == nullptr || !FileExists(TempMovieName)) return;
  Form4->Show();
  Form4->LoadVideoFile(TempMovieName);
  Form4->Source()->SetPosition(0);
}
