#pragma once
// Text put on the clipboard as another program would, for the paste tests of the edits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/user/Clipboard.h"
#include "platform/user/GlobalMemory.h"

inline void PutTextOnClipboard(const std::string& Text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, Text.size() + 1);
  std::memcpy(GlobalLock(Block), Text.c_str(), Text.size() + 1);
  GlobalUnlock(Block);
  SetClipboardData(CF_TEXT, Block);
  CloseClipboard();
}
