#pragma once
// The names of file types in the program's dialogs' type lists, in the language in force. A
// language file words each in its section "FileTypes", keyed by the English name (the imaging
// library's name of a picture format, or one of the program's own file kinds); a name the file
// lacks or leaves empty stays English, as a format's proper name does.
#include <string>

class TIniFile;

inline constexpr const char* FileTypesSection = "FileTypes";

// English again, for every name.
void SetDefaultFileTypeNames();
// The names File's section "FileTypes" gives.
void ReadFileTypeNames(TIniFile& File);
// English in the language in force.
std::string FileTypeName(const std::string& English);

// The type lists of the program's own file dialogs: scripts, movies and projects.
std::string ScriptFileFilter();
std::string MovieFileFilter();
std::string ProjectFileFilter();
// Any file: the update's download.
std::string AllFilesFilter();
