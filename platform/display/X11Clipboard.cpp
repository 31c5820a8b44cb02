/*
 * Exchanges pictures with other X programs as PNG data through the CLIPBOARD selection. Reading
 * runs on the caller's thread over one X connection: it asks the selection's owner for image/png,
 * waits a limited time and decodes the answer. Offering encodes the picture once, takes ownership
 * over a second connection and leaves a thread to answer requests there, so the two threads never
 * share a connection. A new offer first ends the previous one and joins its thread.
 */
#include "platform/display/X11Clipboard.h"

// Xlib's macros (None, Status, ...) stay inside this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/PngMemory.h"

namespace {

// Limits how long a read waits for the owner's answer, so a program that hangs cannot block the
// caller for good.
constexpr int AnswerTimeoutMs = 1000;
// A picture larger than this is not taken from another program.
constexpr std::size_t MaxPngBytes = 256u << 20;

// The atoms used on a connection. Interning with False creates names the server does not know yet.
// Property is the place on the reader's own window where the owner is told to put its answer.
struct TAtoms {
  Atom Clipboard, Targets, Png, Incr, Property;
  explicit TAtoms(Display* Dpy)
      : Clipboard(XInternAtom(Dpy, "CLIPBOARD", False)),
        Targets(XInternAtom(Dpy, "TARGETS", False)),
        Png(XInternAtom(Dpy, "image/png", False)),
        Incr(XInternAtom(Dpy, "INCR", False)),
        Property(XInternAtom(Dpy, "TILVAROK_CLIPBOARD", False)) {}
};

// An unmapped 1 x 1 window, since X needs a window both to own a selection and to receive one.
// Events selects only the maskable events; selection events arrive whatever the mask.
Window HiddenWindow(Display* Dpy, long Events) {
  const Window W = XCreateSimpleWindow(Dpy, DefaultRootWindow(Dpy), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(Dpy, W, Events);
  return W;
}

// Waits for an event of Type on Win that Accept takes, up to the deadline.
template <typename TAccept>
bool WaitForEvent(Display* Dpy, Window Win, int Type, XEvent& E,
                  std::chrono::steady_clock::time_point Deadline, TAccept Accept) {
  for (;;) {
    // Matching events are taken off the queue even when Accept turns them down; events of other
    // types or windows stay queued.
    while (XCheckTypedWindowEvent(Dpy, Win, Type, &E))
      if (Accept(E)) return true;
    const auto Left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now())
            .count();
    // The cast drops fractions, so less than one millisecond left already counts as expired. A
    // poll cut short by a signal just comes back here with the time that remains.
    if (Left <= 0) return false;
    pollfd Fd{ConnectionNumber(Dpy), POLLIN, 0};
    if (poll(&Fd, 1, static_cast<int>(Left)) > 0) XEventsQueued(Dpy, QueuedAfterReading);
  }
}

// Takes the property's whole value off the window (deleting it); Type tells its type.
bool TakeProperty(Display* Dpy, Window Win, Atom Property, std::string& Out, Atom& Type) {
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  // The length is counted in 4-byte units: 268435456 / 4 = 67108864. The server deletes the
  // property only when the whole value was returned, that is when After is 0.
  if (XGetWindowProperty(Dpy, Win, Property, 0, static_cast<long>(MaxPngBytes / 4), True, AnyPropertyType,
                         &Type, &Format, &Count, &After, &Data) != Success)
    return false;
  const bool Ok = After == 0 && (Format == 8 || Count == 0);
  if (Ok && Data != nullptr) Out.append(reinterpret_cast<const char*>(Data), Count);
  if (Data != nullptr) XFree(Data);
  return Ok;
}

}  // namespace

// The picture offered, served by its own thread until the clipboard goes to another owner or
// the offer is withdrawn (a byte on the pipe).
struct TOffer {
  // A picture larger than one request goes in pieces (INCR): each time the requestor deletes
  // the property, the next piece is written; an empty piece ends the transfer.
  struct TTransfer {
    // Requestor and Property together find the transfer a deletion belongs to; Sent counts the
    // bytes of Png already written.
    Window Requestor;
    Atom Property;
    std::size_t Sent;
  };
  static constexpr std::size_t PieceBytes = 256u << 10;

  // Belongs to the serving thread from its start until it is joined; the destructor closes it
  // after that.
  Display* Dpy = nullptr;
  Window Win = 0;
  // Kept beside the PNG so that a read of the program's own offer can copy it without asking the
  // serving thread.
  TDesktopImage Image;
  std::string Png;
  // Read end and write end; -1 marks an end that was never opened, which the destructor skips.
  int Pipe[2] = {-1, -1};
  std::thread Thread;
  std::vector<TTransfer> Transfers;

  // Replies to each request, also to refuse it: Reply.property stays None unless data was stored.
  // The property is written before the notification is sent, because the requestor reads it as
  // soon as it is notified.
  void Answer(const TAtoms& A, const XSelectionRequestEvent& R) {
    XSelectionEvent Reply{};
    Reply.type = SelectionNotify;
    Reply.display = R.display;
    Reply.requestor = R.requestor;
    Reply.selection = R.selection;
    Reply.target = R.target;
    Reply.time = R.time;
    Reply.property = None;
    // Clients older than the conventions name no property: the target is the property then.
    const Atom Property = R.property != None ? R.property : R.target;
    // Request sizes come in 4-byte units, and the extended size is 0 when the server lacks big
    // requests. 1024 bytes are kept back for the request's own header: 65535 units give 65535 * 4
    // - 1024 = 261116 bytes.
    const std::size_t Limit =
        static_cast<std::size_t>(XExtendedMaxRequestSize(Dpy) != 0 ? XExtendedMaxRequestSize(Dpy)
                                                                   : XMaxRequestSize(Dpy)) *
            4 -
        1024;
    if (R.target == A.Targets) {
      // Xlib takes format 32 data as an array of C longs, which is what Atom is, so the list can
      // be passed as it stands.
      const Atom List[] = {A.Targets, A.Png};
      XChangeProperty(Dpy, R.requestor, Property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(List), 2);
      Reply.property = Property;
    } else if (R.target == A.Png && Png.size() <= Limit) {
      XChangeProperty(Dpy, R.requestor, Property, A.Png, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(Png.data()), static_cast<int>(Png.size()));
      Reply.property = Property;
    } else if (R.target == A.Png) {
      // Destruction is watched too, so a requestor that goes away mid-transfer is forgotten.
      XSelectInput(Dpy, R.requestor, PropertyChangeMask | StructureNotifyMask);
      const long Size = static_cast<long>(Png.size());
      // The events were selected before this write, so the deletion that asks for the first piece
      // cannot be missed.
      XChangeProperty(Dpy, R.requestor, Property, A.Incr, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&Size), 1);
      Transfers.push_back({R.requestor, Property, 0});
      Reply.property = Property;
    }
    XSendEvent(Dpy, R.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&Reply));
    XFlush(Dpy);
  }

  void SendNextPiece(const TAtoms& A, const XPropertyEvent& P) {
    // Writing a piece raises a PropertyNotify as well, with the state PropertyNewValue; only
    // deletions ask for more.
    if (P.state != PropertyDelete) return;
    for (auto It = Transfers.begin(); It != Transfers.end(); ++It) {
      if (It->Requestor != P.window || It->Property != P.atom) continue;
      // A PNG of 600000 bytes goes as 262144, 262144 and 75712 bytes; the next deletion then gives
      // 0, the empty piece that ends the transfer.
      const std::size_t Piece = std::min(PieceBytes, Png.size() - It->Sent);
      XChangeProperty(Dpy, P.window, P.atom, A.Png, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(Png.data() + It->Sent), static_cast<int>(Piece));
      It->Sent += Piece;
      if (Piece == 0) {
        XSelectInput(Dpy, P.window, NoEventMask);
        Transfers.erase(It);
      }
      XFlush(Dpy);
      return;
    }
  }

  // Without this, a transfer whose requestor is gone would keep Transfers from emptying, and Serve
  // would not end after the clipboard changed hands.
  void Forget(Window Requestor) {
    std::erase_if(Transfers, [Requestor](const TTransfer& T) { return T.Requestor == Requestor; });
  }

  // The body of the serving thread, and the only user of Transfers while it runs.
  void Serve() {
    const TAtoms A(Dpy);
    bool Cleared = false;
    for (;;) {
      // The queue is drained before polling: Xlib may already have read events off the socket, for
      // instance while Offer waited for a reply, and poll would not wake for those.
      while (XPending(Dpy) > 0) {
        XEvent E;
        XNextEvent(Dpy, &E);
        // Transfers under way are finished after another owner took the clipboard.
        if (E.type == SelectionClear) Cleared = true;
        if (E.type == SelectionRequest) Answer(A, E.xselectionrequest);
        if (E.type == PropertyNotify) SendNextPiece(A, E.xproperty);
        if (E.type == DestroyNotify) Forget(E.xdestroywindow.window);
        // Checked after each event, since the clear itself, a last piece or a destroyed requestor
        // can each be what completes the work.
        if (Cleared && Transfers.empty()) return;
      }
      pollfd Fds[2] = {{ConnectionNumber(Dpy), POLLIN, 0}, {Pipe[0], POLLIN, 0}};
      if (poll(Fds, 2, -1) < 0) continue;
      // Withdrawal ends the thread at once, even with transfers unfinished.
      if (Fds[1].revents != 0) return;
    }
  }

  // Also cleans up an offer that was only partly set up, hence the tests. The order matters: the
  // thread is woken from its endless poll and joined before the pipe and the connection it uses
  // are closed.
  ~TOffer() {
    if (Thread.joinable()) {
      const char Stop = 0;
      (void)!write(Pipe[1], &Stop, 1);
      Thread.join();
    }
    for (int Fd : Pipe)
      if (Fd >= 0) close(Fd);
    if (Dpy != nullptr) {
      if (Win != 0) XDestroyWindow(Dpy, Win);
      XCloseDisplay(Dpy);
    }
  }
};

// Offer is null until something is offered. It stays set after another program takes the
// clipboard, so its presence alone does not mean ownership.
struct TX11Clipboard::TState {
  Display* Dpy = nullptr;  // the main thread's connection for reading
  Window Win = 0;
  std::unique_ptr<TAtoms> Atoms;
  std::unique_ptr<TOffer> Offer;
};

TX11Clipboard::TX11Clipboard(std::unique_ptr<TState> State) : FState(std::move(State)) {}

std::unique_ptr<TX11Clipboard> TX11Clipboard::Open() {
  auto State = std::make_unique<TState>();
  State->Dpy = XOpenDisplay(nullptr);
  if (State->Dpy == nullptr) return nullptr;
  State->Win = HiddenWindow(State->Dpy, PropertyChangeMask);
  State->Atoms = std::make_unique<TAtoms>(State->Dpy);
  return std::unique_ptr<TX11Clipboard>(new TX11Clipboard(std::move(State)));
}

TX11Clipboard::~TX11Clipboard() {
  EndOffer();
  XDestroyWindow(FState->Dpy, FState->Win);
  XCloseDisplay(FState->Dpy);
}

// Blocks until the serving thread has ended; does nothing without an offer. Destroying the offer's
// window also gives up the selection if it still owns it, so the picture is no longer available to
// others.
void TX11Clipboard::EndOffer() {
  FState->Offer.reset();
}

bool TX11Clipboard::Read(TDesktopImage& Image) {
  Display* Dpy = FState->Dpy;
  const Window Win = FState->Win;
  const TAtoms& A = *FState->Atoms;
  const Window Owner = XGetSelectionOwner(Dpy, A.Clipboard);
  if (Owner == None) return false;
  // The program's own picture is copied directly, with no PNG decoding and no round trip through
  // the serving thread.
  if (FState->Offer && Owner == FState->Offer->Win) {
    Image = FState->Offer->Image;
    return true;
  }
  // Removes what an earlier, late answer may have left, so that it is not taken for this one.
  XDeleteProperty(Dpy, Win, A.Property);
  XConvertSelection(Dpy, A.Clipboard, A.Png, A.Property, Win, CurrentTime);
  XFlush(Dpy);
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerTimeoutMs);
  XEvent E;
  // An owner that cannot supply PNG answers with property None, which fails at once instead of
  // running into the deadline.
  if (!WaitForEvent(Dpy, Win, SelectionNotify, E, Deadline, [](const XEvent&) { return true; }) ||
      E.xselection.property == None)
    return false;
  std::string Png;
  Atom Type = None;
  if (!TakeProperty(Dpy, Win, A.Property, Png, Type)) return false;
  if (Type == A.Incr) {
    // Sent in pieces: each new value of the property is the next piece, an empty one ends it.
    Png.clear();
    auto NewValue = [&](const XEvent& Ev) {
      return Ev.xproperty.atom == A.Property && Ev.xproperty.state == PropertyNewValue;
    };
    for (;;) {
      Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerTimeoutMs);
      if (!WaitForEvent(Dpy, Win, PropertyNotify, E, Deadline, NewValue)) return false;
      const std::size_t Before = Png.size();
      if (!TakeProperty(Dpy, Win, A.Property, Png, Type)) return false;
      XFlush(Dpy);
      if (Png.size() == Before) break;
      if (Png.size() > MaxPngBytes) return false;
    }
  }
  return DecodePng(Png, Image);
}

// Reports no failure: the previous offer is already gone by then, and each early return destroys O
// with whatever it had opened.
void TX11Clipboard::Offer(const TDesktopImage& Image) {
  EndOffer();
  auto O = std::make_unique<TOffer>();
  O->Png = EncodePng(Image);
  if (O->Png.empty() || pipe(O->Pipe) != 0) return;
  O->Dpy = XOpenDisplay(nullptr);
  if (O->Dpy == nullptr) return;
  O->Image = Image;
  O->Win = HiddenWindow(O->Dpy, NoEventMask);
  const Atom Clipboard = XInternAtom(O->Dpy, "CLIPBOARD", False);
  XSetSelectionOwner(O->Dpy, Clipboard, O->Win, CurrentTime);
  // XSetSelectionOwner returns no verdict, so the server is asked who the owner is; no thread is
  // started for a selection that was not obtained.
  if (XGetSelectionOwner(O->Dpy, Clipboard) != O->Win) return;
  // The thread gets the plain pointer because O is moved from below; the move changes the owner,
  // not the object's address. All fields the thread reads are set before it starts.
  TOffer* Served = O.get();
  O->Thread = std::thread([Served] { Served->Serve(); });
  FState->Offer = std::move(O);
}
