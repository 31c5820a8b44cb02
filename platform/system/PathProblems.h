#pragma once
// Why a folder or a lock file of the user's own could not be used, as a value: what failed, on
// which path, and the system's error code where the system gave one. The platform words it in
// English for its hosts and its tests; a program words each kind in its user's language, the
// path as the wording's one %s value, and the system's own text for the code after it.
#include <string>

#include "platform/system/LastError.h"

enum class TPathProblemKind : int {
  FolderNotMade,        // with the system's code
  FolderIsLink,         // -
  NotAFolder,           // -
  FolderUnusable,       // with the system's code
  FolderOfAnotherUser,  // -
  FolderNotClosed,      // others keep access to it; with the system's code
  LockFileLocked,       // held by another process past the wait
  LockFileUnusable,     // with the system's code
  Count
};
constexpr int PathProblemKindCount = static_cast<int>(TPathProblemKind::Count);

struct TPathProblem {
  TPathProblemKind Kind = TPathProblemKind::FolderUnusable;
  std::string Path;             // as the caller named it
  DWORD Error = ERROR_SUCCESS;  // ERROR_SUCCESS where the system gave no reason of its own
};

// The kind's English wording, the path as its one %s.
constexpr const char* PathProblemEnglish(TPathProblemKind Kind) {
  switch (Kind) {
    case TPathProblemKind::FolderNotMade:
      return "The folder \"%s\" could not be made.";
    case TPathProblemKind::FolderIsLink:
      return "\"%s\" is a link, not a folder of this user's own: it is not used.";
    case TPathProblemKind::NotAFolder:
      return "\"%s\" is not a folder.";
    case TPathProblemKind::FolderUnusable:
      return "The folder \"%s\" cannot be used.";
    case TPathProblemKind::FolderOfAnotherUser:
      return "The folder \"%s\" belongs to another user: it is not used.";
    case TPathProblemKind::FolderNotClosed:
      return "The folder \"%s\" cannot be closed to other users.";
    case TPathProblemKind::LockFileLocked:
      return "The lock file \"%s\" stays locked by another process.";
    case TPathProblemKind::LockFileUnusable:
      return "The lock file \"%s\" cannot be used.";
    case TPathProblemKind::Count:
      break;
  }
  return "";
}

// Problem worded by Wording (the English wording when empty, or when it does not take the path
// as its one %s), the system's text for its code after it.
std::string PathProblemText(const TPathProblem& Problem, const std::string& Wording = {});
