#pragma once
// A folder of the user's own for temporary files. Other users of the machine can neither read
// what the program keeps there nor put a file or a link in its place.
#include <string>
#include <string_view>

#include "platform/system/PathProblems.h"

// The user's folder for Program's temporary files: in the temporary folder (TEMP, else TMPDIR,
// else /tmp), named after the program and the user id, so users of one machine never share it.
std::string UserTempFolder(std::string_view Program);

// The name this program's temporary folder, and its lock files with it, go under.
inline constexpr std::string_view ProgramTempName = "Tilvarok";

// Makes Dir (its parents as needed) with access for this user only, or checks the Dir that is
// there: a folder, no link, owned by this user; access for others is taken away. False, with
// Problem saying what is wrong with Dir (named as given), when it cannot be used.
bool ForceOwnFolder(std::string_view Dir, TPathProblem& Problem);
