#include "platform/system/OwnFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/Environment.h"
#include "platform/system/ErrorMessages.h"
#include "platform/system/FileErrors.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/Paths.h"

namespace {
std::string Cause(int Errno, const std::string& Native) {
  return SysErrorMessage(Win32ErrorFromErrno(Errno, Native));
}
}  // namespace

std::string UserTempFolder(std::string_view Program) {
  return ExcludeTrailingPathDelimiter(GetEnvironmentVariable("TEMP")) + "/" + std::string(Program) + "-" +
         std::to_string(::geteuid());
}

bool ForceOwnFolder(std::string_view Dir, std::string& Why) {
  Why.clear();
  const std::string Native = ExcludeTrailingPathDelimiter(ToNativePath(Dir));
  const std::string Shown(Dir);
  const std::string Parent = ExtractFileDir(Native);
  if (!Parent.empty() && !DirectoryExists(Parent)) ForceDirectories(Parent);
  if (::mkdir(Native.c_str(), 0700) != 0 && errno != EEXIST) {
    const std::string Because = Cause(errno, Native);
    Why = Format("The folder \"%s\" could not be made.", {Shown}) + " " + Because;
    return false;
  }
  // Looked at through the folder itself, so that what is checked is what the name holds.
  const int Fd = ::open(Native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (Fd < 0) {
    const int Error = errno;
    struct stat Link;
    if (::lstat(Native.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode))
      Why = Format("\"%s\" is a link, not a folder of this user's own: it is not used.", {Shown});
    else if (Error == ENOTDIR)
      Why = Format("\"%s\" is not a folder.", {Shown});
    else
      Why = Format("The folder \"%s\" cannot be used.", {Shown}) + " " + Cause(Error, Native);
    return false;
  }
  struct stat St;
  bool Usable = false;
  if (::fstat(Fd, &St) != 0) {
    const std::string Because = Cause(errno, Native);
    Why = Format("The folder \"%s\" cannot be used.", {Shown}) + " " + Because;
  } else if (St.st_uid != ::geteuid()) {
    Why = Format("The folder \"%s\" belongs to another user: it is not used.", {Shown});
  } else if ((St.st_mode & 077) != 0 && ::fchmod(Fd, 0700) != 0) {
    const std::string Because = Cause(errno, Native);
    Why = Format("The folder \"%s\" cannot be closed to other users.", {Shown}) + " " + Because;
  } else {
    Usable = true;
  }
  ::close(Fd);
  return Usable;
}
