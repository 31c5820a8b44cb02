#pragma once
// Saving a file the user chose (a result, a movie, a project): a failed save says which file and
// why, in one message.
#include <functional>
#include <string>

// Runs Save, which writes FileName and is false when it failed without raising. What names the
// thing saved ("result", "movie", "project"). A file that cannot be created or opened raises
// the file stream's own exception, which names the file and the cause; memory that runs out
// raises Exception "There is not enough memory to save the <What> as "<FileName>"."; any other
// failure raises Exception "The <What> could not be saved as "<FileName>"." followed by the
// cause: the system's, where a file call left one, else the message of what was raised. EAbort,
// a save the user stopped, passes on as it is.
void SaveUserFile(const std::string& What, const std::string& FileName, const std::function<bool()>& Save);
