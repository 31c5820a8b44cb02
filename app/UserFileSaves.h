#pragma once
// Saving a file the user chose (a result, a movie, a project): a failed save says which file and
// why, in one message.
#include <functional>
#include <string>

#include "platform/system/Exceptions.h"

// What a save writes; it chooses the words of its messages. A result the program saves by itself
// after each build is in a folder the user did not choose here.
enum class TSavedFile { Result, Movie, Project, AutomaticResult };

// A file that could not be made or opened where it was to be saved: trying again there fails the
// same way. Where the user chose the folder, the message ends with the advice to choose another.
class EFolderNotWritten : public Exception {
 public:
  using Exception::Exception;
};

// Runs Save, which writes FileName and is false when it failed without raising. A file that
// cannot be created or opened raises EFolderNotWritten, which names the file and the cause and,
// for a place the user chose, advises another folder; memory that runs out raises Exception
// "There is not enough memory to save the <thing> as "<FileName>"." (for a result in a format
// other than JPEG or PNG, followed by the advice that those need less); any other failure raises
// Exception "The <thing> could not be saved as "<FileName>"." followed by the cause: the system's,
// where a file call left one, else the message of what was raised. The words are the language's.
// EAbort, a save the user stopped, passes on as it is.
void SaveUserFile(TSavedFile What, const std::string& FileName, const std::function<bool()>& Save);
