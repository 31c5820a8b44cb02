// The user's own temporary folder: made for this user alone, and refused when someone else
// holds its name or a link stands in its place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "TempFolder.h"
#include "platform/system/Environment.h"
#include "platform/system/FileErrors.h"
#include "platform/system/OwnFolder.h"
#include "tests/support/SkipReasons.h"

namespace {
mode_t ModeOf(const std::string& Path) {
  struct stat St;
  return ::lstat(Path.c_str(), &St) == 0 ? St.st_mode & 07777 : 0;
}

// Sets the process's umask for the scope: a permissive one shows the folder's own mode.
struct TUmask {
  mode_t Old;
  explicit TUmask(mode_t Mask) : Old(::umask(Mask)) {}
  ~TUmask() { ::umask(Old); }
};
}  // namespace

TEST(OwnFolder, TheUsersFolderIsInTheTemporaryFolderAndNamedAfterTheUser) {
  const char* Set = std::getenv("TEMP");
  const std::string Saved = Set != nullptr ? Set : "";
  SetEnvironmentVariable("TEMP", "/some/where/");
  EXPECT_EQ(UserTempFolder("Prog"), "/some/where/Prog-" + std::to_string(::geteuid()));
  if (Set != nullptr)
    SetEnvironmentVariable("TEMP", Saved);
  else
    SetEnvironmentVariable("TEMP", nullptr);
}

TEST(OwnFolder, AFolderMadeOrFoundIsForThisUserAlone) {
  TTempFolder Root;
  const TUmask Open(0);
  TPathProblem Why;
  // Made with its missing parent.
  const std::string Made = Root / "base/Prog-1";
  ASSERT_TRUE(ForceOwnFolder(Made, Why)) << PathProblemText(Why);
  EXPECT_EQ(ModeOf(Made), 0700u);
  // One of this user's that others may enter is closed to them.
  const std::string Found = Root / "open";
  ASSERT_EQ(::mkdir(Found.c_str(), 0777), 0);
  ASSERT_TRUE(ForceOwnFolder(Found, Why)) << PathProblemText(Why);
  EXPECT_EQ(ModeOf(Found), 0700u);
  EXPECT_TRUE(ForceOwnFolder(Found + "/", Why)) << PathProblemText(Why);
}

// Each refusal says what failed and names the folder as it was asked for; the system's code comes
// along where the system refused.
TEST(OwnFolder, AFolderThatIsNotTheUsersOwnIsRefusedByName) {
  TTempFolder Root;
  const std::string Real = Root / "real";
  ASSERT_EQ(::mkdir(Real.c_str(), 0700), 0);
  const std::string Link = Root / "link";
  ASSERT_EQ(::symlink(Real.c_str(), Link.c_str()), 0);
  const std::string File = Root / "file";
  ASSERT_EQ(::close(::creat(File.c_str(), 0600)), 0);
  struct TCase {
    std::string Dir;
    TPathProblemKind Kind;
    DWORD Error;
  } Cases[] = {
      {Link, TPathProblemKind::FolderIsLink, ERROR_SUCCESS},
      {File, TPathProblemKind::NotAFolder, ERROR_SUCCESS},
      {File + "/under", TPathProblemKind::FolderNotMade, ERROR_PATH_NOT_FOUND},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Dir);
    TPathProblem Why;
    EXPECT_FALSE(ForceOwnFolder(C.Dir, Why));
    EXPECT_EQ(Why.Kind, C.Kind);
    EXPECT_EQ(Why.Path, C.Dir);
    EXPECT_EQ(Why.Error, C.Error);
  }
  EXPECT_EQ(ModeOf(Real), 0700u);
}

// Needs the right to give a folder away (tests often run as root; others skip).
TEST(OwnFolder, AFolderOfAnotherUserIsRefusedByName) {
  TTempFolder Root;
  const std::string Theirs = Root / "theirs";
  ASSERT_EQ(::mkdir(Theirs.c_str(), 0755), 0);
  if (::chown(Theirs.c_str(), 65534, 65534) != 0)
    SKIP_FOR(TSkipReason::Root) << "cannot give a folder to another user";
  TPathProblem Why;
  EXPECT_FALSE(ForceOwnFolder(Theirs, Why));
  EXPECT_EQ(Why.Kind, TPathProblemKind::FolderOfAnotherUser);
  EXPECT_EQ(PathProblemText(Why), "The folder \"" + Theirs + "\" belongs to another user: it is not used.");
  EXPECT_EQ(ModeOf(Theirs), 0755u);
}

// Every copy of a program holds the folder while it runs. The last to leave removes the files it
// names and the folder, once nothing else is in it; one that leaves while another holds it removes
// nothing, and a copy that starts after the folder went makes it again.
TEST(OwnFolder, TheLastCopyToLeaveRemovesWhatItMadeAndTheFolder) {
  TTempFolder Root;
  const std::string Dir = Root / "Prog-1", Made = Dir + "/made~.avi", Kept = Dir + "/kept";
  const auto Exists = [](const std::string& Path) { return ::access(Path.c_str(), F_OK) == 0; };
  const auto Make = [](const std::string& Path) {
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT, 0600);
    return Fd >= 0 && ::close(Fd) == 0;
  };
  TPathProblem Why;
  TOwnFolderHold First, Second;
  ASSERT_TRUE(First.Take(Dir, Why)) << PathProblemText(Why);
  ASSERT_TRUE(Second.Take(Dir, Why)) << PathProblemText(Why);
  EXPECT_TRUE(First.Held() && Second.Held());
  ASSERT_TRUE(Make(Made));
  First.Leave({Made});
  EXPECT_FALSE(First.Held());
  EXPECT_TRUE(Exists(Made));
  // Something the program did not name stays, and the folder with it.
  ASSERT_TRUE(Make(Kept));
  Second.Leave({Made});
  EXPECT_FALSE(Exists(Made));
  EXPECT_TRUE(Exists(Kept));
  ASSERT_EQ(::unlink(Kept.c_str()), 0);
  ASSERT_TRUE(First.Take(Dir, Why)) << PathProblemText(Why);
  First.Leave({Made});
  EXPECT_FALSE(Exists(Dir));
  // Taken again, it is made again, for this user alone.
  ASSERT_TRUE(Second.Take(Dir, Why)) << PathProblemText(Why);
  EXPECT_EQ(ModeOf(Dir), 0700u);
  EXPECT_TRUE(Second.Held());
}
