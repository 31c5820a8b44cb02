#pragma once
// A load or save of a picture file, which can take long for a large picture or a costly drawing.
// While it lives the window is busy (a second load, save or build is refused), and the message
// queue runs between the progress reports, so that the window keeps answering. Once the work has
// run for LongFileWorkMs it shows what it does in the status bar, its progress in the gauge and
// the build's cancel button. The cancel button, Escape (heard from the work's first moment) and
// closing the window stop it: the component's Aborting is set, and GetStopped() is true
// afterwards; a stopped save says in the status bar that the file was not saved. The window is
// painted before the work starts, so that a dialog closed for it does not stay on screen.
// A load runs aside, on a thread of its own, while the window's thread looks at it: then the
// window shows the work once it is long whether or not the reader reports (a decoder that works
// for seconds between two reports), and a stop asked reaches the reader's component at once,
// which looks at it between the pieces of its work. The reader never waits for the window: it
// leaves its percent, and the window shows what it finds when it looks.
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "platform/classes/Controls.h"
#include "platform/classes/Graphic.h"
#include "platform/system/Types.h"

class TForm1;
class TStream;
class TZezudIdIO;

// How long a load or save works before it shows itself, in milliseconds.
constexpr UInt64 LongFileWorkMs = 500;

enum class TFileWorkKind { Load, Save };

// Runs Work on a thread of its own while the calling thread calls Look every few milliseconds,
// until Work ends; what Work raises is raised here. False, with Work run here and no look, when
// no thread could be had.
bool RunBeside(const std::function<void()>& Work, const std::function<void()>& Look);

// While it lives, Escape on Form asks the work in hand to stop (AbortRequested), from the first
// look at the queue; the form's keys do what they did before once it has gone.
class TEscapeStops {
 public:
  explicit TEscapeStops(TForm1* Form);
  ~TEscapeStops();
  TEscapeStops(const TEscapeStops&) = delete;
  TEscapeStops& operator=(const TEscapeStops&) = delete;

 private:
  void KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  TForm1* FForm;
  TKeyEvent FKeyDown;
  bool FKeyPreview;
};

// A picture's read, as the load of a picture file drives it: the reading component followed, the
// read run aside, and whether the user stopped it.
class TPictureRead {
 public:
  virtual void Follow(TZezudIdIO* IO) = 0;
  virtual void Unfollow() = 0;
  virtual void RunAside(const std::function<void()>& Work) = 0;
  virtual bool GetStopped() const = 0;
  // Between two steps of the work: true when the user stopped it.
  virtual bool Checkpoint() = 0;

 protected:
  ~TPictureRead() = default;
};

// The open dialog's preview of a picture: read aside while the window's thread looks for the
// user's next key, click or close, which stops the read, and is then done by the dialog. A
// preview never keeps the user waiting for a picture the user has passed by.
class TPreviewRead final : public TPictureRead {
 public:
  void Follow(TZezudIdIO* IO) override { FIO = IO; }
  void Unfollow() override { FIO = nullptr; }
  void RunAside(const std::function<void()>& Work) override;
  bool GetStopped() const override { return FStopped; }
  bool Checkpoint() override;

 private:
  std::atomic<TZezudIdIO*> FIO{nullptr};
  std::atomic<bool> FStopped{false};
};

class TFileWork final : public TPictureRead {
 public:
  TFileWork(TForm1* Form, TFileWorkKind Kind, const std::string& FileName);
  ~TFileWork();
  TFileWork(const TFileWork&) = delete;
  TFileWork& operator=(const TFileWork&) = delete;

  // IO's progress reports come here until another IO is followed or Unfollow: an IO that goes
  // before this work must be let go first.
  void Follow(TZezudIdIO* IO) override;
  // The same for a graphic that reports from inside its work (a JPEG picture's compression); it
  // is stopped by EAbort raised from its report.
  void Follow(TGraphic* Graphic);
  void Unfollow() override;
  // For work that reports itself: shows the work once it is long and runs the queue; true when
  // the user stopped it.
  bool Reported(Integer Percent);
  // Copies From's rest to To a piece at a time, reporting between pieces; raises EAbort when the
  // user stopped it.
  void CopyReporting(TStream* From, TStream* To);
  // Between two steps of the work: the window answers, and true when the user stopped it.
  bool Checkpoint() override { return Reported(FPercent); }
  // Runs Work (a load through the followed IO) on a thread of its own and waits for it on the
  // window's thread, which shows it when due, answers the queue and passes a stop on to the
  // followed IO's next report. What Work raises is raised here. Work must not reach the window.
  void RunAside(const std::function<void()>& Work) override;
  // The user stopped the work (the component then ended with Aborting set).
  bool GetStopped() const override { return FStopped; }

 private:
  void Progress(TObject* Sender, Integer Percent);
  void GraphicProgress(TObject* Sender, TProgressStage Stage, Byte Percent, bool RedrawNow, const TRect& R,
                       const std::string& Msg);
  void Show();
  void StopClicked(TObject* Sender);
  void PumpWhenDue(UInt64 Now);
  // The window's side of work run aside: shows it when due, moves the gauge to the last report,
  // answers the queue and asks the work to stop when the user did.
  void LookAside();
  // On the work's thread: leaves Percent for the window's next look; true when the user stopped
  // the work.
  bool AsideReport(Integer Percent);

  TForm1* FForm;
  TFileWorkKind FKind;
  TZezudIdIO* FIO = nullptr;
  TGraphic* FGraphic = nullptr;
  std::string FText;
  Byte FWasBusy;
  Byte FWasAbortRequested;
  UInt64 FStart;
  UInt64 FLastPump = 0;
  bool FShown = false;
  bool FStopped = false;
  Integer FPercent = 0;
  // Work run aside: the last percent it left (-1: none yet), the component it reads with (set on
  // its thread) and the window's stop.
  std::atomic<bool> FAside{false};
  std::atomic<bool> FStopAsked{false};
  std::atomic<Integer> FAsidePercent{-1};
  std::atomic<TZezudIdIO*> FAsideIO{nullptr};
  // Escape stops the work from its first moment, before the work shows itself.
  std::optional<TEscapeStops> FEscape;
  // What the window had before the work once the work showed itself.
  std::string FButtonCaption;
  TNotifyEvent FButtonClick;
  Integer FProgressMax = 0;
  std::string FStatus;
};
