#include "app/FileTypeNames.h"

#include <map>

#include "platform/system/IniFiles.h"
#include "platform/system/StringList.h"

namespace {
std::map<std::string, std::string, std::less<>>& Names() {
  static std::map<std::string, std::string, std::less<>> Map;
  return Map;
}

}  // namespace

std::string AllFilesFilter() {
  return FileTypeName("All files") + " (*.*)|*.*";
}

void SetDefaultFileTypeNames() {
  Names().clear();
}

void ReadFileTypeNames(TIniFile& File) {
  SetDefaultFileTypeNames();
  TStringList Keys;
  File.ReadSection(FileTypesSection, &Keys);
  for (Integer I = 0; I < Keys.GetCount(); ++I) {
    const std::string& English = Keys.GetStrings(I);
    std::string Name = File.ReadString(FileTypesSection, English, "");
    if (!Name.empty()) Names()[English] = std::move(Name);
  }
}

std::string FileTypeName(const std::string& English) {
  const auto Found = Names().find(English);
  return Found != Names().end() ? Found->second : English;
}

std::string ScriptFileFilter() {
  return FileTypeName("Script files") + " (*.txt)|*.txt|" + AllFilesFilter();
}

std::string MovieFileFilter() {
  return FileTypeName("Video files") + " (*.avi)|*.avi|" + AllFilesFilter();
}

std::string ProjectFileFilter() {
  return FileTypeName("All project files") + "|*.prj";
}
