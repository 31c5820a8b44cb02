#pragma once
// The texts of the PNG picture's errors that are no refusal of a file's content: misuse of the
// class, memory, and zlib's own faults. A file's refusals are worded by their kinds
// (platform/system/Refusals.h).

constexpr const char* EPNGZLIBErrorText =
    "Could not decompress the image because it contains invalid compressed data.";
constexpr const char* EPNGUnknownPalEntryText = "There is no such palette entry.";
constexpr const char* EPNGCannotAssignChunkText = "The chunks must be compatible to be assigned.";
constexpr const char* EPNGOutMemoryText =
    "Some operation could not be performed because the system is out of resources. Close some windows and "
    "try "
    "again.";
constexpr const char* EPNGHeaderNotPresentText =
    "This operation is not valid because the current image contains no valid header.";
constexpr const char* EInvalidNewSizeText = "The new size provided for image resizing is invalid.";
