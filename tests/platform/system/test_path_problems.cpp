// A folder's or lock file's problem in words: the English wording or a host's own, the path in
// it, and the system's reason after it where the system gave one.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/ErrorMessages.h"
#include "platform/system/PathProblems.h"

TEST(PathProblems, TheWordingTakesThePathAndTheSystemsReasonFollows) {
  const TPathProblem NotMade{TPathProblemKind::FolderNotMade, "/x/50%s", ERROR_PATH_NOT_FOUND};
  const std::string Because = SysErrorMessage(ERROR_PATH_NOT_FOUND);
  ASSERT_NE(Because, "");
  EXPECT_EQ(PathProblemText(NotMade), "The folder \"/x/50%s\" could not be made. " + Because);
  EXPECT_EQ(PathProblemText(NotMade, "Ordner »%s« fehlt (100%%)."),
            "Ordner »/x/50%s« fehlt (100%). " + Because);
  // A wording that would not take the path exactly once is no wording of this problem.
  for (const char* Wrong : {"Kein Ordner.", "%s und %s", "%d", "%s zu 100%", "%-20s"})
    EXPECT_EQ(PathProblemText(NotMade, Wrong), PathProblemText(NotMade)) << Wrong;
  // Without the system's code nothing follows.
  EXPECT_EQ(PathProblemText({TPathProblemKind::LockFileLocked, "/run/a.lock"}),
            "The lock file \"/run/a.lock\" stays locked by another process.");
}
