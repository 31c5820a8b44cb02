// TZezudIdIO's metafile operations: WMF and EMF files read by the platform's metafile and drawn
// into a 24-bit picture, with the unpainted pixels transparent on request.
#include <algorithm>
#include <memory>
#include <new>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/iedibbitmap.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/classes/Canvas.h"
#include "platform/classes/Metafile.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/system/Clock.h"
#include "platform/system/Files.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Strings.h"

namespace {

// The colour under a second drawing: pixels still showing it were not painted.
constexpr TColor MetafileKeyColor = static_cast<TColor>(66051);  // red 3, green 2, blue 1

// One drawing of the metafile, played record by record so that the component's abort flag is
// seen between records.
struct TMetafilePlayback {
  TIEIOProgress Progress;
  UInt64 Records = 0;  // in the file
  UInt64 Played = 0;
  Integer Percent = -1;               // last reported; none are reported without OnProgress
  UInt64 ReportedAt = 0;              // the tick count of the last report
  Int64 LeftAtLook = PaintUnlimited;  // the budget left when the clock was last read
  bool Stopped = false;               // the abort flag ended the drawing
  bool Ended = false;                 // a record the player cannot play, or the spent budget, ended it
  bool OverBudget = false;            // the budget ended it: its work, memory or processor time
  Integer FirstPercent = 0;           // where its share of the gauge starts
  TPaintListener Listener{};          // hears the work within a record
};

Integer CountRecord(HDC, HANDLETABLE*, const ENHMETARECORD*, Integer, LPARAM Data) {
  ++*reinterpret_cast<Integer*>(Data);
  return 1;
}

// The clock is read once a share of work has been drawn, not at every record: most records draw
// little, and reading it would cost more than they do.
constexpr Int64 ClockLookWork = Int64{1} << 16;

bool ClockDue(TMetafilePlayback& P) {
  const TPaintBudget* B = GPaintBudget;
  if (B == nullptr) return true;
  if (P.LeftAtLook - B->Left < ClockLookWork) return false;
  P.LeftAtLook = B->Left;
  return true;
}

void Report(TMetafilePlayback& P, Integer Percent) {
  P.Percent = Percent;
  P.ReportedAt = GetTickCount64();
  const TPaintBudgetPause Listening;
  P.Progress.Counter = static_cast<Integer>(P.Played);
  P.Progress.OnProgress(P.Progress.Sender, Percent);
}

// Within a long record the gauge stands, but the listener still hears of the drawing, by its
// work, and may stop it there.
bool HeardWithinRecord(void* Data) {
  auto& P = *static_cast<TMetafilePlayback*>(Data);
  if (P.Progress.OnProgress && P.Percent >= 0) Report(P, P.Percent);
  return !IEIsAborting(P.Progress);
}

Integer PlayRecord(HDC DC, HANDLETABLE* Table, const ENHMETARECORD* Record, Integer Objects, LPARAM Data) {
  auto& P = *reinterpret_cast<TMetafilePlayback*>(Data);
  if (IEIsAborting(P.Progress)) {
    P.Stopped = true;
    return 0;
  }
  TPaintBudget* Budget = GPaintBudget;
  if (Budget && Budget->Listener != &P.Listener) {
    P.Listener = {HeardWithinRecord, &P, PaintListenWork};
    Budget->Listener = &P.Listener;
  }
  ++P.Played;
  // A record the player cannot play ends the drawing, as it ends the metafile's own playback; so
  // does the budget, looked at here as the playback looks at it next, so that a drawing cut in its
  // last record is told from one that ran to its end. A record the budget cut short within its
  // drawing fails too: the budget is what ended it.
  const bool Played = PlayEnhMetaFileRecord(DC, Table, Record, static_cast<UINT>(Objects));
  if (TPaintBudget* B = GPaintBudget) {
    PaintBudgetLookAtClock(*B);
    if (B->Stop & PaintStopAsked) {
      P.Stopped = true;
      return 0;
    }
    if (B->Left < 0 || B->Stop) {
      P.Ended = P.OverBudget = true;
      return 0;
    }
  }
  if (!Played) {
    P.Ended = true;
    return 0;
  }
  // Reported as the percentage moves, and at least every interval: a few costly records (large
  // transparent blits) may hold one percentage for seconds, and the listener must hear of them to
  // keep its window answering and to stop the drawing.
  if (P.Progress.OnProgress) {
    const Integer Percent = P.FirstPercent + static_cast<Integer>(P.Played * P.Progress.Factor);
    const bool Moved = Percent != P.Percent;
    if (Moved || (ClockDue(P) && GetTickCount64() - P.ReportedAt >= IEProgressIntervalMs)) Report(P, Percent);
  }
  return 1;
}

// How a drawing ended. Played through: every record was played, but the playback left out one
// whose bitmap it could not read, so the picture is not whole; it is as far as the file goes.
// Cut short: a record it could not play ended it; over budget: its work, memory or processor time
// did.
enum class TDrawing { Whole, PlayedThrough, CutShort, OverBudget, Stopped, NoMemory };

UInt64 CountRecords(TMetafile* Metafile) {
  Integer Records = 0;
  EnumEnhMetaFile(nullptr, Metafile->GetHandle(), CountRecord, reinterpret_cast<LPARAM>(&Records), nullptr);
  return static_cast<UInt64>(std::max(Records, 0));
}

// A load with transparency draws twice, and each drawing costs about what the other does: the
// colour moves the gauge through its first half and the mask through the second, so that it
// reaches 100 only as the load ends.
constexpr Integer MaskFirstPercent = 50;

// Before a drawing of Metafile: its records move the gauge from First to Last percent.
void StartShare(TMetafilePlayback& P, TMetafile* Metafile, Integer First, Integer Last) {
  P.Records = CountRecords(Metafile);
  IEStartProgress(P.Progress, static_cast<Integer>(P.Records));
  P.Progress.Factor *= (Last - First) / 100.0;
  P.FirstPercent = First;
}

// A load's allowance, from that of one drawing of its file (the conversion of an old-style file
// takes from it too). A load with transparency has the same again for its mask: its colour drawing
// gets exactly what it gets in a load without, so that both show the same picture.
TPaintAllowance LoadAllowance(const TPaintAllowance& Drawing, bool WithAlpha) {
  if (!WithAlpha) return Drawing;
  const auto Twice = [](Int64 V) { return V >= PaintUnlimited / 2 ? PaintUnlimited : 2 * V; };
  return {Twice(Drawing.Work), PaintUnlimited, Twice(Drawing.TimeNs)};
}

// Whether the budget of the drawing on this thread is spent (not asked to stop by the listener).
bool DrawingOverBudget() {
  const TPaintBudget* B = GPaintBudget;
  return B && !(B->Stop & PaintStopAsked) && (B->Left < 0 || B->Stop);
}

// A DIB of the size filled with Fill, the metafile drawn over it. The drawing is cut short by a
// record that cannot be played, ended by the playback's budget (a small file can ask for far more
// drawing than its picture needs), and stopped by the abort flag.
TDrawing DrawOnDib(TIEDibbitmap& Dib, TMetafile* Metafile, Integer Width, Integer Height, TColor Fill,
                   TMetafilePlayback& Playback) {
  if (!Dib.AllocateBits(Width, Height, 24)) return TDrawing::NoMemory;
  {
    TCanvas Canvas;
    Canvas.SetHandle(Dib.GetDeviceContext());
    auto Release = ScopeExit([&] { Canvas.SetHandle(nullptr); });
    Canvas.GetBrush()->SetStyle(bsSolid);
    Canvas.GetBrush()->SetColor(Fill);
    Canvas.FillRect(TRect{0, 0, Width, Height});
  }
  const RECT Rect{0, 0, Width, Height};
  bool Whole = false;
  // The playback bounds what its records build, but a record may still ask for more than the
  // system has left: such a drawing is no picture.
  try {
    Whole = EnumEnhMetaFile(Dib.GetDeviceContext(), Metafile->GetHandle(), PlayRecord,
                            reinterpret_cast<LPARAM>(&Playback), &Rect);
  } catch (const std::bad_alloc&) {
    return TDrawing::NoMemory;
  }
  if (Playback.Stopped) return TDrawing::Stopped;
  if (Whole) return TDrawing::Whole;
  // The playback's own budget, which it charges to this one as it ends, may have ended it after a
  // record was heard.
  if (Playback.OverBudget || DrawingOverBudget()) return TDrawing::OverBudget;
  return !Playback.Ended && Playback.Played == Playback.Records ? TDrawing::PlayedThrough
                                                                : TDrawing::CutShort;
}

}  // namespace

bool TZezudIdIO::HandToThread(TIEIOThread::TFileMetafileProc Operation, const std::u16string& FileName,
                              Integer Width, Integer Height, bool WithAlpha) {
  if (MustRunNow()) return false;
  TThread::Create<TIEIOThread>(this, Operation, FileName, Width, Height, WithAlpha);
  return true;
}

void TZezudIdIO::ApplyMetafileMask(TMetafile* Metafile, Integer Width, Integer Height, bool ColourWhole) {
  TIEDibbitmap Keyed;
  // The mask's drawing costs as much as the colour's: the listener hears of it as it goes, and may
  // stop it.
  TMetafilePlayback Mask{MakeProgress()};
  StartShare(Mask, Metafile, MaskFirstPercent, 100);
  TDrawing Drawn = TDrawing::CutShort;
  {
    // What the load kept for it: the allowance of one drawing, as the colour had.
    TPaintBudgetScope Budget(TPaintAllowance{});
    if (!Budget.Exhausted()) Drawn = DrawOnDib(Keyed, Metafile, Width, Height, MetafileKeyColor, Mask);
  }
  if (Drawn != (ColourWhole ? TDrawing::Whole : TDrawing::PlayedThrough)) return;
  TIEBitmap* Alpha = FIEBitmap->GetAlphaChannel();
  if (Alpha->IsEmpty()) {
    FIEBitmap->RemoveAlphaChannel(false, 0);
    return;
  }
  for (Integer Y = 0; Y < Height; ++Y) {
    const auto* Src = static_cast<const Byte*>(Keyed.GetScanline(Y));
    auto* Dst = static_cast<Byte*>(Alpha->GetScanline(Y));
    for (Integer X = 0; X < Width; ++X, Src += 3)
      Dst[X] = (Src[0] == 1 && Src[1] == 2 && Src[2] == 3) ? 0 : 255;
  }
  FIEBitmap->SyncFull();
}

void TZezudIdIO::RenderMetafile(TMetafile* Metafile, Integer Width, Integer Height, bool WithAlpha,
                                const TPaintAllowance& MaskShare) {
  SetAborting(false);
  const Integer MW = Metafile->GetWidth(), MH = Metafile->GetHeight();
  if (MW == 0 || MH == 0) {
    SetAborting(true);
    return;
  }
  if (Width == 0 || Height == 0 || !MakeConsistentBitmap({})) return;
  FParams->ResetInfo();
  if (Width >= 1 && Height >= 1) {
    // taken as given
  } else if (Width < 0 && Height > 0) {
    Width = static_cast<Integer>(static_cast<Int64>(Height) * MW / MH);
  } else if (Height < 0 && Width > 0) {
    Height = static_cast<Integer>(static_cast<Int64>(MH) * Width / MW);
  } else {
    Width = MW, Height = MH;
  }
  const Integer Limit = IEMetafileMaxSize;
  if (Width > Limit || Height > Limit) {
    if (Width < Height) {
      Width = static_cast<Integer>(static_cast<Int64>(Width) * Limit / Height);
      Height = Limit;
    } else {
      Height = static_cast<Integer>(static_cast<Int64>(Height) * Limit / Width);
      Width = Limit;
    }
  }
  if (Width < 1 || Height < 1 || !IEPictureWithinLimits(Width, Height, 24)) {
    SetAborting(true);
    return;
  }
  Metafile->SetWidth(Width);
  Metafile->SetHeight(Height);

  TMetafilePlayback Colour{MakeProgress()};
  StartShare(Colour, Metafile, 0, WithAlpha ? MaskFirstPercent : 100);
  // The colour drawing gets what the load has left but the mask's share: the whole allowance of a
  // load without transparency. An unlimited allowance stays unlimited: it has no share to give.
  const auto LessShare = [](Int64 Left, Int64 Share) {
    return Left >= PaintUnlimited ? Left : std::max<Int64>(Left - Share, 0);
  };
  TPaintAllowance ColourShare = PaintBudgetLeft();
  if (WithAlpha) {
    ColourShare.Work = LessShare(ColourShare.Work, MaskShare.Work);
    ColourShare.TimeNs = LessShare(ColourShare.TimeNs, MaskShare.TimeNs);
  }
  TIEDibbitmap Dib;
  TDrawing Drawn;
  {
    TPaintBudgetScope Budget(ColourShare);
    Drawn = DrawOnDib(Dib, Metafile, Width, Height, GetBackground(), Colour);
  }
  // No memory for the picture or its drawing: the load fails, and the allocation failure reaches
  // the caller as every reader's does, so that the program can say it was memory.
  if (Drawn == TDrawing::NoMemory) {
    SetAborting(true);
    throw std::bad_alloc();
  }
  // A plain drawing of the metafile called every picture complete, also one that a record it
  // could not play or the work budget ended; such a picture is kept and reported as a partial
  // load, and one the budget ended says so. One stopped by the abort flag is kept too, and the
  // load reports the stop.
  if (Drawn != TDrawing::Whole && Drawn != TDrawing::Stopped) IESetPartial(Colour.Progress);
  if (Drawn == TDrawing::OverBudget && !IEIsAborting(Colour.Progress))
    FParams->ReadRefusal = TRefusal{TRefusalKind::MetafileTooCostly, {}};
  TIOParamsVals& P = *FParams;
  P.FileName.clear();
  P.FileType = Metafile->GetEnhanced() ? ioEMF : ioWMF;
  P.BitsPerSample = 8;
  P.SamplesPerPixel = 3;
  P.Width = P.FileWidth = Width;
  P.Height = P.FileHeight = Height;
  P.SetDpiX(DefaultDpiX);
  P.SetDpiY(DefaultDpiY);
  P.FreeColorMap();
  UpdateViewDPI();
  FIEBitmap->CopyFromTIEDibBitmap(&Dib);
  Dib.FreeBits();
  FIEBitmap->RemoveAlphaChannel(false, 0);
  // No memory for the picture: nothing was loaded.
  if (FIEBitmap->GetWidth() != Width || FIEBitmap->GetHeight() != Height) {
    SetAborting(true);
    throw std::bad_alloc();
  }
  // The mask is a second drawing over a key colour, and it can cost other work than the colour
  // did (a flood fill's depends on what it meets; glyphs cost work where the cache misses them):
  // one cut short would be transparent where colour was drawn. So it is made only from a colour
  // drawing that completed, and only where it completes too; a picture cut short stays opaque, and
  // so does a whole one whose mask could not be made (it is still complete). A drawing that left
  // out a record it could not read still ran to its end, and so must its mask.
  if (WithAlpha && (Drawn == TDrawing::Whole || Drawn == TDrawing::PlayedThrough))
    ApplyMetafileMask(Metafile, Width, Height, Drawn == TDrawing::Whole);
  UpdateAttachedView();
}

void TZezudIdIO::LoadFromFileMetafile(const std::u16string& FileName, Integer Width, Integer Height,
                                      bool WithAlpha) {
  if (HandToThread(&TZezudIdIO::LoadFromFileMetafile, FileName, Width, Height, WithAlpha)) return;
  auto Finish = LoadScope();
  FParams->ReadRefusal.reset();  // a reason is this load's own
  // One allowance of work and processor time for the whole load: the conversion of an old-style
  // file and both drawings (the second for the transparency) take from it.
  const std::string Name = Utf16ToUtf8(FileName);
  const TPaintAllowance Drawing = PlaybackFileAllowance(std::max<Int64>(FileSizeByName(Name), 0));
  TPaintBudgetScope Allowance(LoadAllowance(Drawing, WithAlpha));
  TMetafile Metafile;
  SetAborting(true);
  Metafile.LoadFromFile(Name);
  RenderMetafile(&Metafile, Width, Height, WithAlpha, Drawing);
  FParams->FileName = FileName;
}

void TZezudIdIO::LoadFromStreamMetafile(TStream* Stream, Integer Width, Integer Height, bool WithAlpha) {
  auto Finish = LoadScope();
  FParams->ReadRefusal.reset();
  // One for the load, as above.
  const TPaintAllowance Drawing =
      PlaybackFileAllowance(std::max<Int64>(Stream->GetSize() - Stream->GetPosition(), 0));
  TPaintBudgetScope Allowance(LoadAllowance(Drawing, WithAlpha));
  TMetafile Metafile;
  SetAborting(true);
  Metafile.LoadFromStream(Stream);
  RenderMetafile(&Metafile, Width, Height, WithAlpha, Drawing);
}

void TZezudIdIO::ParamsFromMetafile(TStream* Stream) {
  TMetafile Metafile;
  Metafile.LoadSizeFromStream(Stream);
  TIOParamsVals& P = *FParams;
  P.FileName.clear();
  P.FileType = Metafile.GetEnhanced() ? ioEMF : ioWMF;
  P.BitsPerSample = 8;
  P.SamplesPerPixel = 3;
  P.Width = P.FileWidth = Metafile.GetWidth();
  P.Height = P.FileHeight = Metafile.GetHeight();
  P.SetDpiX(DefaultDpiX);
  P.SetDpiY(DefaultDpiY);
  P.FreeColorMap();
}
