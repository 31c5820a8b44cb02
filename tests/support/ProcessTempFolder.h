#pragma once
// Names in a temporary folder of this test process's own, made on first use and removed with
// everything in it when the process ends: test runs that share the machine never meet there.
#include <string>

#include "tests/platform/system/TempFolder.h"

inline const TTempFolder& ProcessTempFolder() {
  static const TTempFolder Folder;
  return Folder;
}

inline std::string ProcessTempPath(const std::string& Name) {
  return ProcessTempFolder() / Name;
}
