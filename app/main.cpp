// The program: the display, the raster and imaging libraries' start-up, the main window and the
// message loop until it closes.
#include <cstdio>
#include <string>

#include "app/About.h"
#include "app/Functions.h"
#include "app/LibraryStartup.h"
#include "app/Main.h"
#include "app/VideoPlayer.h"
#include "app/Viewer.h"
#include "platform/classes/Application.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/system/FreedMemory.h"
#include "skin/form/bsSkinEditMenus.h"

int main() {
  KeepPictureMemory();
  if (std::string Why; !InitDisplayBackend(Why)) {
    std::fprintf(stderr, "%s\n", Why.c_str());
    return 1;
  }
  StartLibraries();
  Application->Initialize();
  // The program file is named in lower case, as desktop programs are; the title its message
  // boxes and its single-instance guard go by is the program's name.
  Application->SetTitle("Tilvarok");
  // The edits' built-in context menu shows as a skinned popup menu.
  InstallSkinnedEditMenus();
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form4);
  Application->CreateForm(Form5);
  Application->Run();
  // The forms go now, while everything they use still stands: the libraries stop after them,
  // and nothing the program made while it ran has been destroyed by the exit yet.
  delete Application;
  StopLibraries();
  return 0;
}
