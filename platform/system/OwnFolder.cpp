#include "platform/system/OwnFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/Environment.h"
#include "platform/system/FileErrors.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"

namespace {
// Errno from a call on Native: the system's code for it, which the problem's wording reads out.
TPathProblem ProblemOf(TPathProblemKind Kind, std::string_view Shown, int Errno = 0,
                       const std::string& Native = {}) {
  return {Kind, std::string(Shown), Errno == 0 ? ERROR_SUCCESS : Win32ErrorFromErrno(Errno, Native)};
}
}  // namespace

std::string UserTempFolder(std::string_view Program) {
  return ExcludeTrailingPathDelimiter(GetEnvironmentVariable("TEMP")) + "/" + std::string(Program) + "-" +
         std::to_string(::geteuid());
}

bool ForceOwnFolder(std::string_view Dir, TPathProblem& Problem) {
  const std::string Native = ExcludeTrailingPathDelimiter(ToNativePath(Dir));
  const std::string Parent = ExtractFileDir(Native);
  if (!Parent.empty() && !DirectoryExists(Parent)) ForceDirectories(Parent);
  if (::mkdir(Native.c_str(), 0700) != 0 && errno != EEXIST) {
    Problem = ProblemOf(TPathProblemKind::FolderNotMade, Dir, errno, Native);
    return false;
  }
  // Looked at through the folder itself, so that what is checked is what the name holds.
  const int Fd = ::open(Native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (Fd < 0) {
    const int Error = errno;
    struct stat Link;
    if (::lstat(Native.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode))
      Problem = ProblemOf(TPathProblemKind::FolderIsLink, Dir);
    else if (Error == ENOTDIR)
      Problem = ProblemOf(TPathProblemKind::NotAFolder, Dir);
    else
      Problem = ProblemOf(TPathProblemKind::FolderUnusable, Dir, Error, Native);
    return false;
  }
  struct stat St;
  bool Usable = false;
  if (::fstat(Fd, &St) != 0)
    Problem = ProblemOf(TPathProblemKind::FolderUnusable, Dir, errno, Native);
  else if (St.st_uid != ::geteuid())
    Problem = ProblemOf(TPathProblemKind::FolderOfAnotherUser, Dir);
  else if ((St.st_mode & 077) != 0 && ::fchmod(Fd, 0700) != 0)
    Problem = ProblemOf(TPathProblemKind::FolderNotClosed, Dir, errno, Native);
  else
    Usable = true;
  ::close(Fd);
  return Usable;
}
