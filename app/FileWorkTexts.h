#pragma once
// What the status bar says while a picture file is read or written; %s is the file's name.
constexpr const char* LoadingFileText = "Loading %s...";
constexpr const char* SavingFileText = "Saving %s...";
