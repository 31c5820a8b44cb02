#pragma once
// The costly files of text, clips, JPEG, JPEG 2000 and GIF that loads are measured with: each
// asks for far more work or memory than its small size suggests.
#include <string>

// Writes every file into Folder (which exists); false where one could not be made.
bool WriteCostlyFiles(const std::string& Folder);
