// The menu "Projects": saving, opening and deleting project files.
#include "app/FileTypeNames.h"
#include "app/Main.h"
#include "app/ProjectFiles.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/Menus.h"
#include "platform/system/Catalogue.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "skin/dialogs/bsMessages.h"
#include "skin/dialogs/bsSkinShellCtrls.h"

void TForm1::CreateProjectMenu() {
  Projects1 = new TMenuItem(this);
  Projects1->SetName("Projects1");
  Projects1->SetCaption(MessageText(msProjectsMenu));
  auto Item = [&](const char* Name, TMessageText Caption, void (TForm1::*Handler)(TObject*)) {
    auto* M = new TMenuItem(this);
    M->SetName(Name);
    M->SetCaption(MessageText(Caption));
    M->OnClick = TNotifyEvent(this, Handler);
    Projects1->Add(M);
  };
  Item("Saveproject1", msSaveProjectMenu, &TForm1::SaveProject);
  Item("Openproject1", msOpenProjectMenu, &TForm1::LoadProject);
  Item("Deleteproject1", msDeleteProjectMenu, &TForm1::DeleteProject);
  MainMenu1->GetItems()->Add(Projects1);

  // One open dialog serves opening and deleting; each sets its own title.
  OpenProjectDialog = new TbsSkinOpenDialog(this);
  OpenProjectDialog->SetName("OpenProjectDialog");
  OpenProjectDialog->SetFilter(ProjectFileFilter());
  SaveProjectDialog = new TbsSkinSaveDialog(this);
  SaveProjectDialog->SetName("SaveProjectDialog");
  SaveProjectDialog->SetOverwritePromt(true);
  SaveProjectDialog->SetFilter(ProjectFileFilter());
}

void TForm1::SaveProject(TObject*) {
  if (!ChooseSaveName(SaveProjectDialog, ProjectsDir)) return;
  SaveProjectFile(SaveProjectDialog->GetFileName());
}

void TForm1::LoadProject(TObject*) {
  // The controls must not change under a running build or pattern switch.
  if (Busy == 1) return;
  OpenProjectDialog->SetTitle(MessageText(msOpenProjectTitle));
  OpenProjectDialog->SetButtonCaption("");
  OpenProjectDialog->SetInitialDir(ProjectsDir);
  if (!OpenProjectDialog->Execute()) return;
  LoadProjectFile(OpenProjectDialog->GetFileName());
}

void TForm1::DeleteProject(TObject*) {
  OpenProjectDialog->SetTitle(MessageText(msDeleteProjectTitle));
  // The dialog's button says what it does here, in the language the platform speaks.
  OpenProjectDialog->SetButtonCaption(PlatformText("&Delete"));
  OpenProjectDialog->SetInitialDir(ProjectsDir);
  if (!OpenProjectDialog->Execute()) return;
  const std::string FileName = OpenProjectDialog->GetFileName();
  const std::string Name = ProjectName(FileName);
  // Only an explicit Yes deletes: a box closed without an answer keeps the file.
  if (bsSkinMessage1->MessageDlg(Format(MessageText(msConfirmProjectDeletion), {Name}), mtConfirmation,
                                 TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
    return;
  if (!DeleteFile(FileName)) {
    ShowWarning(Format(MessageText(msProjectNotDeleted), {Name}));
    return;
  }
  bsSkinMessage1->MessageDlg(Format(MessageText(msProjectDeleted), {Name}), mtInformation,
                             TMsgDlgButtons{mbOK}, 0);
}
