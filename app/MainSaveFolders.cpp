// Where the save dialogs open: never again in a folder the last save could not write, where the
// next save would fail the same way.
#include "app/Main.h"
#include "app/UserFileSaves.h"
#include "platform/system/Environment.h"
#include "platform/system/Files.h"
#include "skin/dialogs/bsSkinShellCtrls.h"

namespace {
// A folder as one text whatever its separators, so that two names of it compare equal.
std::string FolderKey(std::string_view Folder) {
  std::string Key = ExpandFileName(Folder);
  for (char& C : Key)
    if (C == '\\') C = '/';
  return ExcludeTrailingPathDelimiter(Key);
}

std::string DocumentsFolder() {
  std::string Folder;
  SHGetFolderPath(nullptr, CSIDL_PERSONAL, nullptr, 0, Folder);
  return Folder;
}
}  // namespace

bool TForm1::ChooseSaveName(TbsCustomFileDialog* Dialog, const std::string& Folder) {
  const bool Unwritable = !FUnwritableFolder.empty();
  Dialog->SetInitialDir(Unwritable && FolderKey(Folder) == FUnwritableFolder ? DocumentsFolder() : Folder);
  // The dialog opens in the folder of its last file: the name is offered again without it.
  const std::string Last = Dialog->GetFileName();
  if (Unwritable && !Last.empty() && FolderKey(ExtractFileDir(Last)) == FUnwritableFolder)
    Dialog->SetFileName(ExtractFileName(Last));
  return Dialog->Execute();
}

void TForm1::SaveChosenFile(const std::string& FileName, const std::function<void()>& Save) {
  const std::string Folder = FolderKey(ExtractFileDir(FileName));
  try {
    Save();
  } catch (const EFolderNotWritten&) {
    FUnwritableFolder = Folder;
    throw;
  }
  // Written after all (the user may have given the folder its rights): it is offered again.
  if (Folder == FUnwritableFolder) FUnwritableFolder.clear();
}
