/*
 * Offers Windows-style file calls on top of POSIX ones. Most calls turn the given name into a
 * native path, make the system call and translate errno into the platform's last-error code.
 * Attributes, file times and sizes are derived from a stat result through a few shared helpers, so
 * attribute queries and searches agree with one another. A search reads the whole folder once,
 * keeps the matching names sorted in a shared state, and then stats them one by one as the caller
 * steps on. The name-parsing functions work on text alone, except that expanding a relative name
 * asks for the current folder.
 */
#include "platform/system/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/system/Environment.h"
#include "platform/system/Paths.h"

// Snapshot of the names that matched the mask when the search began. Copies of a search record
// point to the same state, so stepping one copy also moves the others on.
struct TSearchState {
  std::string Folder;  // native, ending in '/', or empty for the current folder
  std::vector<std::string> Names;
  // Index of the first name not yet examined; it equals Names.size() once the search is used up.
  std::size_t Next = 0;
};

namespace {

bool IsDelim(char C) {
  return C == '\\' || C == '/';
}

// Position (0-based) of the last '\' or '/', npos when none.
std::size_t LastDelim(std::string_view S) {
  return S.find_last_of("\\/");
}

// ---- UTF-8 characters, case folded ---------------------------------------------------------

// Decodes the code point at S[I] and returns its length in bytes; a byte that does not start
// a valid sequence counts as one character of its own.
std::size_t DecodeAt(std::string_view S, std::size_t I, char32_t& C) {
  unsigned char B = static_cast<unsigned char>(S[I]);
  // The count of leading one bits gives the length. A continuation byte (0x80 to 0xBF) fits no
  // case and yields 0.
  std::size_t Len = B < 0x80 ? 1 : (B >> 5) == 6 ? 2 : (B >> 4) == 14 ? 3 : (B >> 3) == 30 ? 4 : 0;
  if (Len == 0 || I + Len > S.size()) {
    C = B;
    return 1;
  }
  // The shifted mask drops the length bits. For the bytes C3 A9, Len is 2, 0xC3 & 0x1F is 3, and
  // the loop gives (3 << 6) | 0x29 = 0xE9.
  char32_t V = Len == 1 ? B : B & (0x7F >> Len);
  for (std::size_t K = 1; K < Len; ++K) {
    unsigned char T = static_cast<unsigned char>(S[I + K]);
    if ((T & 0xC0) != 0x80) {
      // A broken sequence gives up just its first byte, so decoding resumes at the very next one
      // and no character after it is swallowed.
      C = B;
      return 1;
    }
    V = (V << 6) | (T & 0x3F);
  }
  C = V;
  return Len;
}

// Upper case of the letters of the scripts file names mostly use (Latin, Greek, Cyrillic).
char32_t FoldCase(char32_t C) {
  if (C < 0x80) return C >= 'a' && C <= 'z' ? C - 0x20 : C;
  // 0xF7 is the division sign, which sits among the lower-case letters but has no upper case.
  if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return C - 0x20;
  if (C == 0xFF) return 0x178;
  // In these ranges the upper-case letter is even and the lower-case one follows it, so clearing
  // the low bit maps 0x101 to 0x100.
  if ((C >= 0x100 && C <= 0x137) || (C >= 0x14A && C <= 0x177)) return C & ~char32_t(1);
  // Here the pairs are the other way round, with upper case odd: 0x13A becomes 0x139.
  if (((C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E)) && (C & 1) == 0) return C - 1;
  // Final sigma shares its capital with the ordinary sigma. It must be handled before the next
  // range, which would turn it into 0x3A2.
  if (C == 0x3C2) return 0x3A3;
  if (C >= 0x3B1 && C <= 0x3C9) return C - 0x20;
  if (C >= 0x430 && C <= 0x44F) return C - 0x20;
  if (C >= 0x450 && C <= 0x45F) return C - 0x50;
  return C;
}

// '*' and '?' over code points; greedy with one backtrack point, so linear in practice.
bool WildMatch(std::string_view Name, std::string_view Mask) {
  // N and M are the positions in Name and Mask. StarM is the mask position just after the latest
  // '*', and StarN is where the text after that star is currently tried. For "axbb" and "a*b", the
  // star first covers "x"; the mask then ends with one "b" left, so the star grows to "xb" and the
  // last "b" matches.
  std::size_t N = 0, M = 0;
  std::size_t StarM = std::string_view::npos, StarN = 0;
  while (N < Name.size()) {
    // A mask that ends before the name does not fail at once; it falls through to the backtracking
    // below, which may let the last star take more.
    if (M < Mask.size()) {
      char32_t MC, NC;
      std::size_t ML = DecodeAt(Mask, M, MC);
      if (MC == '*') {
        M += ML;
        StarM = M;
        // The star starts out covering nothing. An earlier star can be forgotten, because giving
        // it more characters could not help where the later star fails.
        StarN = N;
        continue;
      }
      std::size_t NL = DecodeAt(Name, N, NC);
      if (MC == '?' || FoldCase(MC) == FoldCase(NC)) {
        M += ML;
        N += NL;
        continue;
      }
    }
    // On a mismatch the latest star takes one more whole character and matching restarts just
    // after it. Without a star there is nothing to retry.
    if (StarM == std::string_view::npos) return false;
    char32_t Skip;
    StarN += DecodeAt(Name, StarN, Skip);
    N = StarN;
    M = StarM;
  }
  while (M < Mask.size() && Mask[M] == '*') ++M;
  // Any stars left at the end match nothing, so the match holds if the mask is then used up. Other
  // leftover mask characters mean the name was too short.
  return M == Mask.size();
}

// Case-blind order of names, exact bytes breaking ties.
bool NameLess(const std::string& A, const std::string& B) {
  std::size_t I = 0, J = 0;
  while (I < A.size() && J < B.size()) {
    char32_t CA, CB;
    I += DecodeAt(A, I, CA);
    J += DecodeAt(B, J, CB);
    CA = FoldCase(CA);
    CB = FoldCase(CB);
    if (CA != CB) return CA < CB;
  }
  // When one name runs out first, it is a prefix of the other under folding and sorts ahead of it.
  if ((I < A.size()) != (J < B.size())) return J < B.size();
  // "README" and "Readme" are equal after folding. Comparing the bytes keeps different names from
  // counting as equivalent, so the sort order does not depend on the order in which the folder was
  // read.
  return A < B;
}

// ---- attributes and times --------------------------------------------------------------

// The last name of a native path, trailing separators ignored.
std::string_view LastName(std::string_view Native) {
  while (Native.size() > 1 && Native.back() == '/') Native.remove_suffix(1);
  // For "/home/.cache/" the result is ".cache", and for the root it is empty. The result is a view
  // into the argument, so the argument must outlive it.
  std::size_t Slash = Native.find_last_of('/');
  return Slash == std::string_view::npos ? Native : Native.substr(Slash + 1);
}

bool IsHiddenName(std::string_view Name) {
  // The entries "." and ".." start with a dot too, but calling them hidden would drop them from
  // searches that ask for folders without faHidden.
  return Name.size() > 0 && Name[0] == '.' && Name != "." && Name != "..";
}

bool InGroup(gid_t Gid) {
  // The effective group is tested on its own because getgroups need not include it in its list.
  if (Gid == ::getegid()) return true;
  // A size of 0 asks just for the number of groups, which then sizes the buffer for the second
  // call.
  int Count = ::getgroups(0, nullptr);
  if (Count <= 0) return false;
  std::vector<gid_t> Groups(static_cast<std::size_t>(Count));
  Count = ::getgroups(Count, Groups.data());
  return Count > 0 && std::find(Groups.begin(), Groups.begin() + Count, Gid) != Groups.begin() + Count;
}

// The write permission bit that applies to this process. The super-user counts as the
// owner, so a file without owner write permission is read-only for it too, as a read-only
// file is for an administrator.
mode_t WriteBitFor(const struct stat& St) {
  // The first class that fits decides, as in the kernel's own check. An owner of a file with mode
  // 0575 gets S_IWUSR, so the file is read-only for it although its group may write.
  uid_t Euid = ::geteuid();
  if (Euid == 0 || St.st_uid == Euid) return S_IWUSR;
  if (InGroup(St.st_gid)) return S_IWGRP;
  return S_IWOTH;
}

bool IsReadOnly(const struct stat& St) {
  return (St.st_mode & WriteBitFor(St)) == 0;
}

// The name is passed separately because a stat result does not hold it, and the hidden flag
// depends on nothing else.
DWORD AttributesOf(const struct stat& St, std::string_view Name) {
  DWORD A = S_ISDIR(St.st_mode)   ? FILE_ATTRIBUTE_DIRECTORY
            : S_ISREG(St.st_mode) ? FILE_ATTRIBUTE_ARCHIVE
                                  : FILE_ATTRIBUTE_SYSTEM;
  if (IsReadOnly(St)) A |= FILE_ATTRIBUTE_READONLY;
  if (IsHiddenName(Name)) A |= FILE_ATTRIBUTE_HIDDEN;
  return A;
}

FILETIME ToFileTime(const struct timespec& T) {
  // 1601-01-01 to 1970-01-01 in seconds.
  constexpr Int64 EpochDiff = 11644473600LL;
  // Seconds become 100-nanosecond steps. The Unix epoch itself gives 116444736000000000, which is
  // split into high 0x019DB1DE and low 0xD53E8000.
  UInt64 V = static_cast<UInt64>(T.tv_sec + EpochDiff) * 10000000ULL + static_cast<UInt64>(T.tv_nsec / 100);
  return {static_cast<DWORD>(V), static_cast<DWORD>(V >> 32)};
}

// Local time as a DOS date (high word) and time (low word, two-second steps); 0 outside the
// years 1980 to 2107 that the format can hold.
Integer ToDosDateTime(time_t T) {
  // For 2024-03-15 13:45:30 the date is (44 << 9) | (3 << 5) | 15 = 0x586F and the time is (13 <<
  // 11) | (45 << 5) | 15 = 0x6DAF, together 0x586F6DAF. The month field is never above 12, so a
  // real time cannot be mistaken for the -1 that FileAge returns on failure.
  struct tm L;
  if (!::localtime_r(&T, &L) || L.tm_year < 80 || L.tm_year > 207) return 0;
  DWORD Date =
      (static_cast<DWORD>(L.tm_year - 80) << 9) | (static_cast<DWORD>(L.tm_mon + 1) << 5) | L.tm_mday;
  DWORD Time = (static_cast<DWORD>(L.tm_hour) << 11) | (static_cast<DWORD>(L.tm_min) << 5) | (L.tm_sec / 2);
  return static_cast<Integer>((Date << 16) | Time);
}

bool FromDosDateTime(Integer Age, time_t& T) {
  // The unsigned copy keeps the shifts free of sign extension; dates from 2044 on have the top bit
  // set.
  DWORD V = static_cast<DWORD>(Age);
  struct tm L = {};
  L.tm_year = static_cast<int>((V >> 25) & 0x7F) + 80;
  L.tm_mon = static_cast<int>((V >> 21) & 0x0F) - 1;
  L.tm_mday = static_cast<int>((V >> 16) & 0x1F);
  L.tm_hour = static_cast<int>((V >> 11) & 0x1F);
  L.tm_min = static_cast<int>((V >> 5) & 0x3F);
  L.tm_sec = static_cast<int>(V & 0x1F) * 2;
  // A negative value makes mktime work out whether daylight saving applied on that date. With 0, a
  // summer time would come out shifted.
  L.tm_isdst = -1;
  if (L.tm_mon < 0 || L.tm_mon > 11 || L.tm_mday < 1 || L.tm_hour > 23 || L.tm_min > 59 || L.tm_sec > 59)
    return false;
  T = ::mktime(&L);
  return T != static_cast<time_t>(-1);
}

void FillFindData(std::string_view Name, const struct stat& St, TWin32FindData& D) {
  // Searches reuse one record for many entries. Clearing it first keeps the size of an earlier
  // file from showing up on a folder, whose size is not filled in below.
  D = TWin32FindData();
  D.dwFileAttributes = AttributesOf(St, Name);
  D.ftLastWriteTime = ToFileTime(St.st_mtim);
  D.ftCreationTime = D.ftLastWriteTime;
  D.ftLastAccessTime = ToFileTime(St.st_atim);
  if (!S_ISDIR(St.st_mode)) {
    UInt64 Size = static_cast<UInt64>(St.st_size);
    D.nFileSizeHigh = static_cast<DWORD>(Size >> 32);
    D.nFileSizeLow = static_cast<DWORD>(Size);
  }
  // One byte stays reserved for the terminator.
  std::size_t Len = std::min(Name.size(), sizeof(D.cFileName) - 1);
  Name.copy(D.cFileName, Len);
  D.cFileName[Len] = '\0';
}

bool StatName(const std::string& Native, struct stat& St) {
  // An empty name fails without a system call, so errno is not set. Callers that report the reason
  // supply ENOENT themselves in that case.
  return !Native.empty() && ::stat(Native.c_str(), &St) == 0;
}

bool Fail(DWORD Code) {
  SetLastError(Code);
  return false;
}

// Reads errno, so nothing that could change it may run between the failing call and this one.
bool FailErrno(const std::string& Native) {
  SetLastErrorFromErrno(errno, Native);
  return false;
}

// Copies the bytes of one open file to another; false with errno set on failure.
bool CopyContents(int In, int Out) {
  std::vector<char> Buffer(1 << 18);
  for (;;) {
    ssize_t Got = ::read(In, Buffer.data(), Buffer.size());
    if (Got == 0) return true;
    if (Got < 0) {
      // A signal that interrupts the call before any data moved is no error; the read is simply
      // tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than offered, so the rest of the buffer is offered again until
    // all of it is written.
    for (ssize_t Done = 0; Done < Got;) {
      ssize_t Put = ::write(Out, Buffer.data() + Done, static_cast<std::size_t>(Got - Done));
      if (Put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      Done += Put;
    }
  }
}

// Steps the search to the next entry not excluded by the search's attributes.
Integer FindMatching(TSearchRec& F) {
  TSearchState& S = *F.FindHandle;
  while (S.Next < S.Names.size()) {
    // The index moves before any test, so an entry that is skipped is not looked at again.
    const std::string& Name = S.Names[S.Next++];
    // An entry deleted since the folder was read fails both stat calls and is passed over in
    // silence.
    std::string Full = S.Folder + Name;
    struct stat St;
    // A dangling symbolic link is still an entry of the folder.
    if (::stat(Full.c_str(), &St) != 0 && ::lstat(Full.c_str(), &St) != 0) continue;
    FillFindData(Name, St, F.FindData);
    // FindData has been overwritten by this point even for an excluded entry, whereas Time, Size,
    // Attr and Name change just when an entry is accepted.
    if ((static_cast<Integer>(F.FindData.dwFileAttributes) & F.ExcludeAttr) != 0) continue;
    F.Time = ToDosDateTime(St.st_mtim.tv_sec);
    // The high half is widened before the shift; a 32-bit value shifted by 32 would be undefined.
    F.Size = (static_cast<Int64>(F.FindData.nFileSizeHigh) << 32) | F.FindData.nFileSizeLow;
    F.Attr = static_cast<Integer>(F.FindData.dwFileAttributes);
    F.Name = Name;
    return 0;
  }
  SetLastError(ERROR_NO_MORE_FILES);
  return static_cast<Integer>(ERROR_NO_MORE_FILES);
}

}  // namespace

// ---- existence, folders, files ----------------------------------------------------------

bool FileExists(std::string_view FileName) {
  struct stat St;
  return StatName(ToNativePath(FileName), St) && !S_ISDIR(St.st_mode);
}

bool DirectoryExists(std::string_view Directory) {
  struct stat St;
  return StatName(ToNativePath(Directory), St) && S_ISDIR(St.st_mode);
}

bool CreateDir(std::string_view Dir) {
  std::string N = ToNativePath(Dir);
  if (N.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  // The process's umask takes bits away from 0777. An existing name makes mkdir fail, so no
  // separate existence test is needed.
  if (::mkdir(N.c_str(), 0777) != 0) return FailErrno(N);
  return true;
}

bool ForceDirectories(std::string_view Dir) {
  std::string N = ToNativePath(Dir);
  if (N.empty()) return Fail(ERROR_INVALID_PARAMETER);
  // Every prefix ending before a separator is a level; the root and repeated separators
  // make empty or existing prefixes, which mkdir answers with EEXIST.
  for (std::size_t Pos = N.find('/', 1);; Pos = N.find('/', Pos + 1)) {
    // For "/a/b/c" the levels are "/a", "/a/b" and "/a/b/c". The search starts at index 1 so that
    // the leading separator does not yield an empty level.
    std::string Level = N.substr(0, Pos);
    if (::mkdir(Level.c_str(), 0777) != 0) {
      // Saved at once, because the stat below may change errno.
      int E = errno;
      struct stat St;
      // EEXIST also occurs when a file has the name, so stat decides. A folder that another
      // process creates at the same moment passes as well.
      if (E != EEXIST || ::stat(Level.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) {
        SetLastErrorFromErrno(E == EEXIST ? ENOTDIR : E, Level);
        return false;
      }
    }
    // Stops after the last real level. With "a/b//" that is "a/b", as nothing but separators
    // follows.
    if (Pos == std::string::npos || N.find_first_not_of('/', Pos) == std::string::npos) return true;
  }
}

bool RemoveDir(std::string_view Dir) {
  std::string N = ToNativePath(Dir);
  if (::rmdir(N.c_str()) != 0) return FailErrno(N);
  return true;
}

bool DeleteFile(std::string_view FileName) {
  std::string N = ToNativePath(FileName);
  // lstat examines a symbolic link itself, so a link to a folder can be deleted and its target
  // stays untouched.
  struct stat St;
  if (N.empty() || ::lstat(N.c_str(), &St) != 0) return FailErrno(N);
  // unlink depends on the permissions of the containing folder, not of the file, so the read-only
  // refusal has to be made here.
  if (S_ISDIR(St.st_mode) || (S_ISREG(St.st_mode) && IsReadOnly(St))) return Fail(ERROR_ACCESS_DENIED);
  if (::unlink(N.c_str()) != 0) return FailErrno(N);
  return true;
}

bool RenameFile(std::string_view OldName, std::string_view NewName) {
  std::string From = ToNativePath(OldName), To = ToNativePath(NewName);
  if (From.empty() || To.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  // With RENAME_NOREPLACE the kernel tests for the target and renames in one step.
  if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0) return true;
  int E = errno;
  // EINVAL comes from a file system without support for the flag, ENOSYS from a kernel without the
  // call. EINVAL has other causes too; the plain rename then fails again and its error is the one
  // reported.
  if (E == EINVAL || E == ENOSYS) {
    // The file system cannot refuse to replace by itself.
    struct stat St;
    // lstat makes a dangling symbolic link count as an existing target.
    if (::lstat(To.c_str(), &St) == 0) return Fail(ERROR_ALREADY_EXISTS);
    if (::rename(From.c_str(), To.c_str()) == 0) return true;
    E = errno;
  }
  if (E == EXDEV) {
    // Another file system: a file moves by copying; a folder does not move.
    struct stat St;
    if (::lstat(From.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
    // TRUE keeps the promise not to replace a file. CopyFile has already set the error code when
    // it fails.
    if (!CopyFile(OldName, NewName, TRUE)) return false;
    // If the source cannot be removed, the new copy is deleted again, so a failed move does not
    // leave the file in two places. The first error is saved because the second unlink may
    // overwrite errno.
    if (::unlink(From.c_str()) != 0) {
      int UnlinkError = errno;
      ::unlink(To.c_str());
      SetLastErrorFromErrno(UnlinkError, From);
      return false;
    }
    return true;
  }
  SetLastErrorFromErrno(E, E == ENOENT ? From : To);
  return false;
}

BOOL CopyFile(std::string_view ExistingFileName, std::string_view NewFileName, BOOL FailIfExists) {
  std::string From = ToNativePath(ExistingFileName), To = ToNativePath(NewFileName);
  int In = From.empty() ? -1 : ::open(From.c_str(), O_RDONLY | O_CLOEXEC);
  if (In < 0) return FailErrno(From);
  struct stat Src, Dst;
  bool DstExists = !To.empty() && ::stat(To.c_str(), &Dst) == 0;
  // All refusals are decided before the target is opened, since opening with O_TRUNC empties it.
  // For a file copied onto itself that would destroy the source.
  DWORD Refusal = ERROR_SUCCESS;
  if (::fstat(In, &Src) != 0 || S_ISDIR(Src.st_mode))
    Refusal = ERROR_ACCESS_DENIED;
  else if (DstExists && FailIfExists)
    Refusal = ERROR_FILE_EXISTS;
  else if (DstExists && Dst.st_dev == Src.st_dev && Dst.st_ino == Src.st_ino)
    Refusal = ERROR_SHARING_VIOLATION;
  else if (DstExists && (S_ISDIR(Dst.st_mode) || IsReadOnly(Dst)))
    Refusal = ERROR_ACCESS_DENIED;
  if (Refusal != ERROR_SUCCESS) {
    ::close(In);
    return Fail(Refusal);
  }
  // O_EXCL covers a target that appears after the check above: the open then fails instead of
  // overwriting it.
  int Flags = O_WRONLY | O_CREAT | O_CLOEXEC | (FailIfExists ? O_EXCL : O_TRUNC);
  int Out = To.empty() ? -1 : ::open(To.c_str(), Flags, Src.st_mode & 07777);
  if (Out < 0) {
    int E = errno;
    ::close(In);
    // EEXIST gets the same code as the earlier check, so callers see one error whichever test
    // catches the existing file.
    SetLastError(E == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(E, To));
    return FALSE;
  }
  bool Ok = CopyContents(In, Out);
  int E = errno;
  // The mode given to open is reduced by the umask and ignored for an existing file, so fchmod
  // sets it again. The times come after the contents because writing would update them.
  if (Ok) {
    ::fchmod(Out, Src.st_mode & 07777);
    struct timespec Times[2] = {Src.st_atim, Src.st_mtim};
    ::futimens(Out, Times);
  }
  // Some file systems report a failed write only at close. An error from the copying itself takes
  // precedence, as it came first.
  if (::close(Out) != 0 && Ok) {
    Ok = false;
    E = errno;
  }
  ::close(In);
  if (!Ok) {
    // A half-written copy is worth nothing; a file that was there before stays.
    if (!DstExists) ::unlink(To.c_str());
    SetLastErrorFromErrno(E, To);
    return FALSE;
  }
  return TRUE;
}

Int64 FileSizeByName(std::string_view FileName) {
  struct stat St;
  if (!StatName(ToNativePath(FileName), St) || S_ISDIR(St.st_mode)) return -1;
  return static_cast<Int64>(St.st_size);
}

Integer FileAge(std::string_view FileName) {
  struct stat St;
  if (!StatName(ToNativePath(FileName), St) || S_ISDIR(St.st_mode)) return -1;
  // Gives 0, not -1, for an existing file whose year the DOS format cannot hold.
  return ToDosDateTime(St.st_mtim.tv_sec);
}

Integer FileSetDate(std::string_view FileName, Integer Age) {
  std::string N = ToNativePath(FileName);
  time_t T;
  if (!FromDosDateTime(Age, T)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<Integer>(ERROR_INVALID_PARAMETER);
  }
  // UTIME_OMIT leaves the access time as it is; the second entry is the write time.
  struct timespec Times[2] = {{0, UTIME_OMIT}, {T, 0}};
  if (N.empty() || ::utimensat(AT_FDCWD, N.c_str(), Times, 0) != 0)
    return static_cast<Integer>(SetLastErrorFromErrno(errno, N));
  return 0;
}

DWORD GetFileAttributes(std::string_view FileName) {
  std::string N = ToNativePath(FileName);
  struct stat St;
  if (!StatName(N, St)) {
    // StatName does not set errno for an empty name, hence the explicit ENOENT.
    SetLastErrorFromErrno(N.empty() ? ENOENT : errno, N);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(St, LastName(N));
}

BOOL GetFileAttributesEx(std::string_view FileName, GET_FILEEX_INFO_LEVELS InfoLevelId,
                         WIN32_FILE_ATTRIBUTE_DATA* FileInformation) {
  if (InfoLevelId != GetFileExInfoStandard || FileInformation == nullptr)
    return Fail(ERROR_INVALID_PARAMETER);
  std::string N = ToNativePath(FileName);
  struct stat St;
  if (!StatName(N, St)) {
    SetLastErrorFromErrno(N.empty() ? ENOENT : errno, N);
    return FALSE;
  }
  // Goes through the same record as a search, so both report the same values. The caller's
  // structure is written just on success.
  TWin32FindData D;
  FillFindData(LastName(N), St, D);
  *FileInformation = {D.dwFileAttributes, D.ftCreationTime, D.ftLastAccessTime,
                      D.ftLastWriteTime,  D.nFileSizeHigh,  D.nFileSizeLow};
  return TRUE;
}

Integer FileGetAttr(std::string_view FileName) {
  return static_cast<Integer>(GetFileAttributes(FileName));
}

Integer FileSetAttr(std::string_view FileName, Integer Attr) {
  std::string N = ToNativePath(FileName);
  struct stat St;
  if (!StatName(N, St)) return static_cast<Integer>(SetLastErrorFromErrno(N.empty() ? ENOENT : errno, N));
  // Hidden, system and archive are not stored on Linux, and a folder's read-only flag does
  // not protect its contents, so folders keep their permissions.
  if (S_ISDIR(St.st_mode)) return 0;
  mode_t Mode = St.st_mode & 07777;
  // With faReadOnly, 0664 becomes 0444. Clearing it later gives the owner 0644: one write bit
  // returns, and the group's is not restored. A file that is already writable keeps its mode.
  mode_t NewMode = (Attr & faReadOnly) ? Mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)
                   : IsReadOnly(St)    ? Mode | WriteBitFor(St)
                                       : Mode;
  if (NewMode != Mode && ::chmod(N.c_str(), NewMode) != 0)
    return static_cast<Integer>(SetLastErrorFromErrno(errno, N));
  return 0;
}

// ---- searches ---------------------------------------------------------------------------

bool MatchesMask(std::string_view FileName, std::string_view Mask) {
  // The full mask is tried first. The mask ".*" shortens to an empty one, which matches just an
  // empty name, so ".*" still selects names that start with a dot.
  if (WildMatch(FileName, Mask)) return true;
  return Mask.size() >= 2 && Mask.substr(Mask.size() - 2) == ".*" &&
         WildMatch(FileName, Mask.substr(0, Mask.size() - 2));
}

Integer FindFirst(std::string_view Path, Integer Attr, TSearchRec& F) {
  constexpr Integer faSpecial = faHidden | faSysFile | faVolumeID | faDirectory;
  // Drops any search the record still holds, so a record can be reused without closing it first.
  FindClose(F);
  // With Attr = faDirectory (0x10) this gives ~0x10 & 0x1E = 0x0E, which leaves out hidden, system
  // and volume entries. Read-only and archive are not in faSpecial, so those files are found
  // whatever Attr says.
  F.ExcludeAttr = ~Attr & faSpecial;
  std::string N = ToNativePath(Path);
  std::size_t Slash = N.find_last_of('/');
  auto State = std::make_shared<TSearchState>();
  // The separator stays on the folder, so a full name is made by plain concatenation.
  State->Folder = Slash == std::string::npos ? std::string() : N.substr(0, Slash + 1);
  // A view into N, which must not change while the mask is in use. A path ending in a separator
  // has an empty mask and finds nothing.
  std::string_view Mask = std::string_view(N).substr(Slash == std::string::npos ? 0 : Slash + 1);

  DIR* D = ::opendir(State->Folder.empty() ? "." : State->Folder.c_str());
  if (!D) {
    // A missing folder gets its own code, to keep it apart from a folder in which nothing matches.
    DWORD Code = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno);
    SetLastError(Code);
    return static_cast<Integer>(Code);
  }
  if (!Mask.empty())
    while (struct dirent* E = ::readdir(D))
      if (MatchesMask(E->d_name, Mask)) State->Names.emplace_back(E->d_name);
  ::closedir(D);
  if (State->Names.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return static_cast<Integer>(ERROR_FILE_NOT_FOUND);
  }
  // "." and ".." lead, as the platform lists them.
  auto Rank = [](const std::string& S) { return S == "." ? 0 : S == ".." ? 1 : 2; };
  std::sort(State->Names.begin(), State->Names.end(), [&](const std::string& A, const std::string& B) {
    int RA = Rank(A), RB = Rank(B);
    // Equal ranks below 2 compare as false, so "." is never less than itself, as std::sort
    // requires.
    return RA != RB ? RA < RB : RA == 2 && NameLess(A, B);
  });
  F.FindHandle = std::move(State);
  Integer Result = FindMatching(F);
  // When Attr excludes all matches the state is released at once, and a later FindNext reports
  // ERROR_INVALID_HANDLE.
  if (Result != 0) FindClose(F);
  return Result;
}

Integer FindNext(TSearchRec& F) {
  if (!F.FindHandle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<Integer>(ERROR_INVALID_HANDLE);
  }
  return FindMatching(F);
}

void FindClose(TSearchRec& F) {
  F.FindHandle.reset();
}

// ---- names ------------------------------------------------------------------------------

std::string ExtractFilePath(std::string_view FileName) {
  std::size_t I = LastDelim(FileName);
  return I == std::string_view::npos ? std::string() : std::string(FileName.substr(0, I + 1));
}

std::string ExtractFileDir(std::string_view FileName) {
  // "/x" gives "/", "a/b" gives "a", and "a//b" gives "a//".
  std::size_t I = LastDelim(FileName);
  if (I == std::string_view::npos) return {};
  // The root keeps its delimiter, and so does a run of delimiters.
  if (I > 0 && !IsDelim(FileName[I - 1])) return std::string(FileName.substr(0, I));
  return std::string(FileName.substr(0, I + 1));
}

std::string ExtractFileName(std::string_view FileName) {
  std::size_t I = LastDelim(FileName);
  return std::string(I == std::string_view::npos ? FileName : FileName.substr(I + 1));
}

std::string ExtractFileExt(std::string_view FileName) {
  // Searching for delimiters and the dot together keeps a dot in a folder name from counting:
  // "a.b/c" has no extension. For ".profile" the whole name is the extension.
  std::size_t I = FileName.find_last_of("\\/.");
  if (I == std::string_view::npos || FileName[I] != '.') return {};
  return std::string(FileName.substr(I));
}

std::string ExtractFileDrive(std::string_view) {
  return {};
}

std::string ChangeFileExt(std::string_view FileName, std::string_view Extension) {
  std::size_t I = FileName.find_last_of("\\/.");
  // Without an extension the new one is appended. Extension must bring its own dot, and an empty
  // one removes the old extension.
  if (I == std::string_view::npos || FileName[I] != '.') I = FileName.size();
  std::string Result(FileName.substr(0, I));
  Result += Extension;
  return Result;
}

bool IsPathDelimiter(std::string_view S, Integer Index) {
  // The range tests come first, so an Index of 0 or past the end gives false and does not read
  // outside S.
  return Index >= 1 && static_cast<std::size_t>(Index) <= S.size() && IsDelim(S[Index - 1]);
}

std::string IncludeTrailingPathDelimiter(std::string_view S) {
  std::string Result(S);
  if (Result.empty() || !IsDelim(Result.back())) Result += PathDelim;
  return Result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view S) {
  if (!S.empty() && IsDelim(S.back())) S.remove_suffix(1);
  return std::string(S);
}

std::string ExpandFileName(std::string_view FileName) {
  if (FileName.empty()) return {};
  std::string N = ToNativePath(FileName);
  if (N[0] != '/') N = GetCurrentDir() + '/' + N;
  bool Trailing = N.back() == '/';
  // The parts are views into N, which stays unchanged until the result is built. "/a/./b/../c/"
  // leaves "a" and "c" and gives "/a/c/".
  std::vector<std::string_view> Parts;
  std::string_view Rest(N);
  while (!Rest.empty()) {
    std::size_t Slash = Rest.find('/');
    std::string_view Part = Rest.substr(0, Slash);
    Rest = Slash == std::string_view::npos ? std::string_view() : Rest.substr(Slash + 1);
    if (Part.empty() || Part == ".") continue;
    if (Part == "..") {
      // A ".." at the root has nothing to remove and is ignored.
      if (!Parts.empty()) Parts.pop_back();
      continue;
    }
    Parts.push_back(Part);
  }
  std::string Result;
  for (std::string_view Part : Parts) {
    Result += '/';
    Result += Part;
  }
  // If all parts cancel out, the result is the root. A single test covers both cases, so the root
  // does not get two separators.
  if (Result.empty() || Trailing) Result += '/';
  return Result;
}

std::string ExtractRelativePath(std::string_view BaseName, std::string_view DestName) {
  auto Split = [](std::string_view Folder) {
    std::vector<std::string_view> Parts;
    while (!Folder.empty()) {
      std::size_t I = Folder.find_first_of("\\/");
      // A delimiter at the front makes an empty piece, which is skipped, so repeated and leading
      // delimiters do not count as levels.
      if (I != 0) Parts.push_back(Folder.substr(0, I));
      if (I == std::string_view::npos) break;
      Folder.remove_prefix(I + 1);
    }
    return Parts;
  };
  // An absolute name cannot be reached from a relative one or the other way round.
  if (BaseName.empty() || DestName.empty() || IsDelim(BaseName[0]) != IsDelim(DestName[0]))
    return std::string(DestName);
  // These strings must outlive the split parts, which are views into them.
  std::string BasePath = ExtractFilePath(BaseName), DestPath = ExtractFilePath(DestName);
  std::vector<std::string_view> Base = Split(BasePath), Dest = Split(DestPath);
  // For base "/a/b/x.txt" and destination "/a/c/y.txt" one level, "a", is shared. The remaining
  // "b" gives "../", then "c/" and the file name follow: "../c/y.txt".
  std::size_t Common = 0;
  while (Common < Base.size() && Common < Dest.size() && Base[Common] == Dest[Common]) ++Common;
  std::string Result;
  for (std::size_t I = Common; I < Base.size(); ++I) Result += "../";
  for (std::size_t I = Common; I < Dest.size(); ++I) {
    Result += Dest[I];
    Result += PathDelim;
  }
  return Result + ExtractFileName(DestName);
}

std::string GetCurrentDir() {
  std::vector<char> Buffer(4096);
  while (!::getcwd(Buffer.data(), Buffer.size())) {
    // ERANGE means the buffer is too small, so it is doubled and the call repeated. Any other
    // error gives an empty result.
    if (errno != ERANGE) {
      SetLastErrorFromErrno(errno);
      return {};
    }
    Buffer.resize(Buffer.size() * 2);
  }
  return Buffer.data();
}

bool SetCurrentDir(std::string_view Dir) {
  std::string N = ToNativePath(Dir);
  // The current folder belongs to the whole process, so this affects all threads, as well as
  // running searches that were started without a folder.
  if (N.empty() || ::chdir(N.c_str()) != 0) return FailErrno(N);
  return true;
}

// ---- temporary files --------------------------------------------------------------------

std::string GetTempPath() {
  return IncludeTrailingPathDelimiter(ToNativePath(GetEnvironmentVariable("TEMP")));
}

UINT GetTempFileName(std::string_view PathName, std::string_view PrefixString, UINT Unique,
                     std::string& TempFileName) {
  std::string Folder = ToNativePath(PathName);
  if (!Folder.empty()) Folder = IncludeTrailingPathDelimiter(Folder);
  // Up to three characters of the prefix, never half of one.
  std::size_t PrefixLen = 0;
  for (int K = 0; K < 3 && PrefixLen < PrefixString.size(); ++K) {
    char32_t C;
    // Advances by whole characters, so a prefix of three two-byte letters keeps all six bytes.
    PrefixLen += DecodeAt(PrefixString, PrefixLen, C);
  }
  std::string Stem = Folder + std::string(PrefixString.substr(0, PrefixLen));
  auto NameFor = [&](UINT Number) {
    char Hex[16];
    // The number is not padded: 0x1A gives "1A", and 0x12345 is cut to "2345".
    std::snprintf(Hex, sizeof Hex, "%X", Number & 0xFFFFu);
    return Stem + Hex + ".tmp";
  };
  // A given number is not checked against the file system, so the resulting name may already be in
  // use.
  if (Unique != 0) {
    TempFileName = NameFor(Unique);
    return Unique;
  }
  struct stat St;
  if (::stat(Folder.empty() ? "." : Folder.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  // Successive calls start at successive numbers; a taken name moves on to the next one.
  static std::atomic<UINT> Seed{static_cast<UINT>(::time(nullptr)) ^ static_cast<UINT>(::getpid() << 7)};
  // The atomic step gives concurrent calls different starting numbers, so they seldom compete for
  // the same name.
  UINT Start = Seed.fetch_add(1);
  for (UINT I = 0; I < 0x10000; ++I) {
    UINT Number = (Start + I) & 0xFFFFu;
    // 0 is skipped because returning it means failure, which leaves 65535 names to try.
    if (Number == 0) continue;
    std::string Name = NameFor(Number);
    // O_EXCL makes the test for a free name and its creation one step, so two processes cannot
    // both get the same file.
    int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd >= 0) {
      ::close(Fd);
      TempFileName = std::move(Name);
      return Number;
    }
    // Just a taken name is worth another try; an error such as missing write permission would meet
    // the next number as well.
    if (errno != EEXIST) {
      SetLastErrorFromErrno(errno, Name);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}
