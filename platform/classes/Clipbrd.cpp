#include "platform/classes/Clipbrd.h"

#include "platform/classes/Bitmap.h"
#include "platform/classes/UtilityWindow.h"
#include "platform/system/Exceptions.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Windows.h"

TClipboard::~TClipboard() {
  if (FClipboardWindow != nullptr) DeallocateHWnd(FClipboardWindow);
}

void TClipboard::WndProc(TMessage& Message) {
  Message.Result = DefWindowProc(FClipboardWindow, Message.Msg, Message.WParam, Message.LParam);
}

void TClipboard::Open() {
  if (FOpenRefCount == 0) {
    if (FClipboardWindow == nullptr)
      FClipboardWindow = AllocateHWnd(TDelegate<void(TMessage&)>(this, &TClipboard::WndProc));
    if (!OpenClipboard(FClipboardWindow)) throw Exception("Cannot open clipboard");
    FEmptied = false;
  }
  ++FOpenRefCount;
}

void TClipboard::Close() {
  if (FOpenRefCount == 0) return;
  if (--FOpenRefCount == 0) CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  EmptyClipboard();
  FEmptied = true;
  Close();
}

// The first format placed since Open empties the clipboard; later ones join it.
void TClipboard::Adding() {
  if (FOpenRefCount != 0 && !FEmptied) {
    EmptyClipboard();
    FEmptied = true;
  }
}

bool TClipboard::HasFormat(UINT Format) {
  return IsClipboardFormatAvailable(Format) != FALSE;
}

void TClipboard::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TPicture*>(Source)) {
    if (P->GetGraphic() != nullptr) AssignGraphic(P->GetGraphic());
  } else if (auto* G = dynamic_cast<TGraphic*>(Source)) {
    AssignGraphic(G);
  } else {
    TPersistent::Assign(Source);
  }
}

void TClipboard::AssignGraphic(TGraphic* Source) {
  Open();
  try {
    Adding();
    UINT Format = 0;
    HANDLE Data = nullptr;
    HPALETTE Palette = nullptr;
    Source->SaveToClipboardFormat(Format, Data, Palette);
    SetClipboardData(Format, Data);
    if (Palette != nullptr) SetClipboardData(CF_PALETTE, static_cast<HGDIOBJ>(Palette));
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

void TClipboard::AssignTo(TPersistent* Dest) {
  if (auto* P = dynamic_cast<TPicture*>(Dest))
    AssignToPicture(P);
  else if (auto* B = dynamic_cast<TBitmap*>(Dest))
    AssignToBitmap(B);
  else
    TPersistent::AssignTo(Dest);
}

void TClipboard::AssignToPicture(TPicture* Dest) {
  Open();
  try {
    UINT Format = EnumClipboardFormats(0);
    while (Format != 0 && !TPicture::SupportsClipboardFormat(Format)) Format = EnumClipboardFormats(Format);
    if (Format == 0) throw EInvalidGraphic("Unsupported clipboard format");
    Dest->LoadFromClipboardFormat(Format, GetClipboardData(Format),
                                  static_cast<HPALETTE>(static_cast<HGDIOBJ>(GetClipboardData(CF_PALETTE))));
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

void TClipboard::AssignToBitmap(TBitmap* Dest) {
  Open();
  try {
    Dest->LoadFromClipboardFormat(CF_BITMAP, GetClipboardData(CF_BITMAP),
                                  static_cast<HPALETTE>(static_cast<HGDIOBJ>(GetClipboardData(CF_PALETTE))));
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

TClipboard* Clipboard() {
  // Kept to the end of the program: its window lives as long as the window layer.
  static auto* Board = new TClipboard;
  return Board;
}
