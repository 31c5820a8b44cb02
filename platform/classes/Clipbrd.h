#pragma once
// TClipboard: the clipboard as an object that pictures and bitmaps assign to and from. Opening
// nests; the outermost Open opens the platform clipboard for a hidden window of its own and the
// matching Close closes it. Everything placed between the first Open and its Close (and the
// formats a graphic places with its palette) replaces what the clipboard held.
#include "platform/classes/Graphic.h"
#include "platform/system/Persistent.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"

class TClipboard : public TPersistent {
 public:
  TClipboard() = default;
  ~TClipboard() override;
  TClipboard(const TClipboard&) = delete;
  TClipboard& operator=(const TClipboard&) = delete;

  // Raises Exception "Cannot open clipboard" when another window has it open.
  void Open();
  void Close();
  // Empties the clipboard (opening it for the call when it is not open).
  void Clear();
  bool HasFormat(UINT Format);
  // A TPicture or TGraphic source places its graphic's clipboard format (and palette); other
  // sources assign themselves.
  void Assign(TPersistent* Source) override;

 protected:
  // A TPicture takes the first format on the clipboard a registered graphic class reads; a
  // TBitmap takes CF_BITMAP. Raises EInvalidGraphic "Unsupported clipboard format" when there is
  // none.
  void AssignTo(TPersistent* Dest) override;

 private:
  void WndProc(TMessage& Message);
  void Adding();
  void AssignGraphic(TGraphic* Source);
  void AssignToPicture(TPicture* Dest);
  void AssignToBitmap(TBitmap* Dest);

  Integer FOpenRefCount = 0;
  HWND FClipboardWindow = nullptr;
  bool FEmptied = false;
};

// The program's clipboard object, made on first use.
TClipboard* Clipboard();
