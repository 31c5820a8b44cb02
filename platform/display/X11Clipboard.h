#pragma once
// Pictures on the X desktop's clipboard (the CLIPBOARD selection, as image/png). The program
// offers its picture from a thread with a connection and a hidden window of its own, so other
// programs can paste while the main thread is busy or waiting; the offer ends when another
// owner takes the selection. Reading asks the current owner and waits at most a second.
#include <memory>

#include "platform/user/DisplayBackend.h"

class TX11Clipboard {
 public:
  // Null when no X server can be reached.
  static std::unique_ptr<TX11Clipboard> Open();
  ~TX11Clipboard();
  TX11Clipboard(const TX11Clipboard&) = delete;
  TX11Clipboard& operator=(const TX11Clipboard&) = delete;

  // False when the clipboard holds no picture or its owner does not answer.
  bool Read(TDesktopImage& Image);
  // Offers Image until another program (or the program's own text) takes the clipboard.
  void Offer(const TDesktopImage& Image);

 private:
  struct TState;
  explicit TX11Clipboard(std::unique_ptr<TState> State);
  void EndOffer();
  std::unique_ptr<TState> FState;
};
