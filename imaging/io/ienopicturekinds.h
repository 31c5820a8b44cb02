#pragma once
// Kinds of file that hold no picture (archives, compressed files, sound and video, programs,
// documents, fonts, databases), known by how they start: a file named as a picture that is one of
// them is told as what it is, not as a damaged picture to save again.
#include <optional>
#include <string_view>

// The short name of the kind of file whose first bytes are Start ("ZIP", "MP3", "ELF"), as its
// extension or its makers name it; nothing when Start is of no such kind.
std::optional<std::string_view> IENoPictureKind(std::string_view Start);
