#pragma once
// A skin text in memory that counts the lookups into one of its sections and stops a reader
// that goes on past a budget, as a reader whose work the text's counts decided would.
#include <string>
#include <string_view>

#include "platform/system/Exceptions.h"
#include "platform/system/IniFiles.h"
#include "platform/system/Strings.h"

class TBudgetIni : public TMemIniFile {
 public:
  TBudgetIni(const std::string& Text, std::string Section, Integer Budget)
      : TMemIniFile(""), FSection(std::move(Section)), FBudget(Budget) {
    TStringList Lines;
    Lines.SetText(Text);
    SetStrings(&Lines);
  }
  std::string ReadString(std::string_view Section, std::string_view Ident,
                         std::string_view Default) override {
    if (SameText(Section, FSection) && ++FReads > FBudget) throw Exception("lookup budget spent");
    return TMemIniFile::ReadString(Section, Ident, Default);
  }

 private:
  std::string FSection;
  Integer FBudget;
  Integer FReads = 0;
};
