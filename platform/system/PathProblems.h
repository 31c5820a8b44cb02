#pragma once
// Why a folder, a lock file of the user's own or a file stream could not be used, as a value: what
// failed, on which path, and the system's error code where the system gave one. The platform words it in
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
  FileNotCreated,       // a file stream's; with the system's code
  FileNotOpened,        // a file stream's; with the system's code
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
    case TPathProblemKind::FileNotCreated:
      return "Cannot create file \"%s\".";
    case TPathProblemKind::FileNotOpened:
      return "Cannot open file \"%s\".";
    case TPathProblemKind::Count:
      break;
  }
  return "";
}

// Problem worded by Wording (the English wording when empty, or when it does not take the path
// as its one %s), the system's text for its code after it.
std::string PathProblemText(const TPathProblem& Problem, const std::string& Wording = {});

// The problem an exception carries beside its class: a program asks any exception for it
// (dynamic_cast) and words the kind, whichever class the callers catch it by.
class TPathProblemCarrier {
 public:
  explicit TPathProblemCarrier(TPathProblem Problem) : FPathProblem(std::move(Problem)) {}
  const TPathProblem& PathProblem() const { return FPathProblem; }

 private:
  TPathProblem FPathProblem;
};

// A path problem raised as the exception class Named, its message the English wording.
template <class Named>
class EPathProblemAs : public Named, public TPathProblemCarrier {
 public:
  EPathProblemAs(std::string Message, TPathProblem Problem)
      : Named(std::move(Message)), TPathProblemCarrier(std::move(Problem)) {}
};
