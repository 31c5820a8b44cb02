#pragma once
// Files that another user of the machine puts where the program looks, for tests of what a
// shared folder lets that user do. Only root can make files of another user: tests skip where
// AnotherUserAvailable is false.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Two user ids nobody has: the one that plants, and one a test may run as its victim.
constexpr uid_t AnotherUid = 54321;
constexpr uid_t VictimUid = 54322;

inline bool AnotherUserAvailable() {
  return ::geteuid() == 0;
}

// Switches this (forked) process to Uid, group as well; false when it could not.
inline bool BecomeUser(uid_t Uid) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(static_cast<gid_t>(Uid)) == 0 && ::setuid(Uid) == 0;
}

// A file, folder or link of the other user at Path; true when it was made.
enum class TPlanted { File0600, File0666, Folder, Link };
inline bool Plant(const std::string& Path, TPlanted Kind) {
  bool Made;
  switch (Kind) {
    case TPlanted::Folder:
      Made = ::mkdir(Path.c_str(), 0777) == 0 && ::chmod(Path.c_str(), 0777) == 0;
      break;
    case TPlanted::Link:
      Made = ::symlink("/dev/null", Path.c_str()) == 0;
      break;
    default: {
      const int Fd = ::open(Path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      Made = Fd >= 0 && ::fchmod(Fd, Kind == TPlanted::File0600 ? 0600 : 0666) == 0;
      if (Fd >= 0) ::close(Fd);
    }
  }
  return Made && ::lchown(Path.c_str(), AnotherUid, AnotherUid) == 0;
}

// A process of the other user holding an exclusive flock on each of Paths (files it opens,
// which must be open to it) until the holder goes.
class TForeignLockHolder {
 public:
  explicit TForeignLockHolder(const std::vector<std::string>& Paths) {
    int Ready[2], Stay[2];
    if (::pipe(Ready) != 0) return;
    if (::pipe(Stay) != 0) {
      ::close(Ready[0]);
      ::close(Ready[1]);
      return;
    }
    FChild = ::fork();
    if (FChild == 0) {
      ::close(Ready[0]);
      ::close(Stay[1]);
      char Status = BecomeUser(AnotherUid) ? 'k' : 'u';
      for (const std::string& Path : Paths) {
        const int Fd = ::open(Path.c_str(), O_RDWR | O_NOFOLLOW);
        if (Status == 'k' && (Fd < 0 || ::flock(Fd, LOCK_EX | LOCK_NB) != 0)) Status = 'l';
      }
      [[maybe_unused]] const ssize_t Sent = ::write(Ready[1], &Status, 1);
      char End;
      [[maybe_unused]] const ssize_t Got = ::read(Stay[0], &End, 1);  // ends when the parent closes
      ::_exit(0);
    }
    ::close(Ready[1]);
    ::close(Stay[0]);
    FStay = Stay[1];
    char Status = 0;
    FHolding = FChild > 0 && ::read(Ready[0], &Status, 1) == 1 && Status == 'k';
    ::close(Ready[0]);
  }
  ~TForeignLockHolder() {
    if (FStay >= 0) ::close(FStay);
    if (FChild > 0) ::waitpid(FChild, nullptr, 0);
  }
  TForeignLockHolder(const TForeignLockHolder&) = delete;
  TForeignLockHolder& operator=(const TForeignLockHolder&) = delete;
  bool Holding() const { return FHolding; }

 private:
  pid_t FChild = -1;
  int FStay = -1;
  bool FHolding = false;
};
