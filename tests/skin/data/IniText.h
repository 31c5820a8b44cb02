#pragma once
// A skin text in memory, read as an ini file.
#include <memory>
#include <string>

#include "platform/system/IniFiles.h"
#include "platform/system/StringList.h"

inline std::unique_ptr<TMemIniFile> IniOf(const std::string& Text) {
  TStringList Lines;
  Lines.SetText(Text);
  auto Ini = std::make_unique<TMemIniFile>("");
  Ini->SetStrings(&Lines);
  return Ini;
}
