/*
 * Checks the file-name functions and the file-system functions that take names. The name tests are
 * tables of pure string cases, while the TempTree tests work on real files in a folder made for
 * each test. Many names mix slash and backslash on purpose, since both must work as delimiters.
 * Failing calls are followed at once by a check of the error code and often by a look at the
 * files, to show that a refusal changed nothing.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/system/Files.h"

namespace {

class TempTree : public ::testing::Test {
 protected:
  TTempFolder Tmp;
  // Initialised from Tmp, so it must stay declared after it: members are initialised in order of
  // declaration.
  const std::string Dir = Tmp.Path();
  std::string Path(const std::string& Name) const { return Dir + "/" + Name; }
  void Write(const std::string& Name, const std::string& Text) const {
    std::ofstream(Path(Name), std::ios::binary) << Text;
  }
  std::string Read(const std::string& Name) const {
    std::ifstream In(Path(Name), std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
};

}  // namespace

// The path keeps its trailing delimiter and the folder drops it, except for the root "/" and the
// doubled "x//", which stay whole. The extension starts at the last dot of the file name, so
// "dir.x/name" has none and ".bashrc" is all extension.
TEST(FileNames, SplitOnBothDelimiters) {
  struct Case {
    const char *Name, *Path, *Dir, *File, *Ext;
  };
  const Case Cases[] = {
      {"dir\\sub/a.txt", "dir\\sub/", "dir\\sub", "a.txt", ".txt"},
      {"C:\\dir\\a.txt", "C:\\dir\\", "C:\\dir", "a.txt", ".txt"},
      {"/a.txt", "/", "/", "a.txt", ".txt"},
      {"a.b.c", "", "", "a.b.c", ".c"},
      {"dir.x/name", "dir.x/", "dir.x", "name", ""},
      {"dir\\", "dir\\", "dir", "", ""},
      {"x//y", "x//", "x//", "y", ""},
      {"home/.bashrc", "home/", "home", ".bashrc", ".bashrc"},
      {"", "", "", "", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ExtractFilePath(C.Name), C.Path);
    EXPECT_EQ(ExtractFileDir(C.Name), C.Dir);
    EXPECT_EQ(ExtractFileName(C.Name), C.File);
    EXPECT_EQ(ExtractFileExt(C.Name), C.Ext);
    // Holds for "C:\\dir\\a.txt" too: a drive letter is treated as an ordinary part of the name.
    EXPECT_EQ(ExtractFileDrive(C.Name), "");
  }
}

TEST(FileNames, ChangeExtensionAndTrailingDelimiter) {
  EXPECT_EQ(ChangeFileExt("a.txt", ".bmp"), "a.bmp");
  EXPECT_EQ(ChangeFileExt("dir.x\\name", ".jpg"), "dir.x\\name.jpg");
  // Just the last extension is replaced: "a.tar.gz" with an empty one becomes "a.tar".
  EXPECT_EQ(ChangeFileExt("a.tar.gz", ""), "a.tar");
  EXPECT_EQ(ChangeFileExt("noext", ".ini"), "noext.ini");

  EXPECT_EQ(IncludeTrailingPathDelimiter("dir"), "dir/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("dir\\"), "dir\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("dir/"), "dir/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("dir\\"), "dir");
  // One delimiter is removed per call, so "dir//" still ends in a slash.
  EXPECT_EQ(ExcludeTrailingPathDelimiter("dir//"), "dir/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("dir"), "dir");
  // Positions count from 1: the backslash of "a\\b" is at 2, and 4 is past the end, which gives
  // false rather than an error.
  EXPECT_TRUE(IsPathDelimiter("a\\b", 2));
  EXPECT_FALSE(IsPathDelimiter("a\\b", 4));
}

// Whatever follows the last delimiter of Base is ignored. From "/a/b/c.txt" the start is "/a/b";
// reaching "/a/d/e.txt" takes one step up to "/a" and then "d/e.txt". With a relative base and an
// absolute destination there is no common start, and the destination comes back unchanged.
TEST(FileNames, RelativePath) {
  struct Case {
    const char *Base, *Dest, *Expected;
  };
  const Case Cases[] = {
      {"/a/b/c.txt", "/a/d/e.txt", "../d/e.txt"},
      {"/a/b/", "/a/b/x/y.txt", "x/y.txt"},
      {"\\a\\b\\", "/a/e.txt", "../e.txt"},
      {"/a/b/c.ini", "/a/b/c.ini", "c.ini"},
      {"rel/x", "/abs/y", "/abs/y"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ExtractRelativePath(C.Base, C.Dest), C.Expected) << C.Base << " " << C.Dest;
}

// Case is ignored, also for letters outside ASCII, and "?" stands for exactly one character, not
// one byte. A final ".*" also accepts a name without an extension, yet "abc." does not match
// "abc". The "*a*a*a" rows need three separate letters, so "aaa" matches and "aa" does not.
TEST(FileNames, MatchesMask) {
  struct Case {
    const char *Name, *Mask;
    bool Expected;
  };
  const Case Cases[] = {
      {"A.JPG", "*.jpg", true},      {"abc", "*.*", true},
      {"a.b.c", "*.*", true},        {".", "*.*", true},
      {"readme", "readme.*", true},  {"readme.txt", "readme.*", true},
      {"abc", "a?c", true},          {"ac", "a?c", false},
      {"abcd", "a*d*", true},        {"photo.jpeg", "*.jpg", false},
      {"x.jpg.bak", "*.jpg", false}, {"aaa", "*a*a*a", true},
      {"aa", "*a*a*a", false},       {"x", "", false},
      {"Ärger.txt", "ä*.TXT", true}, {"é.x", "?.x", true},
      {"Über", "über", true},        {"abc", "abc.", false},
  };
  for (const Case& C : Cases) EXPECT_EQ(MatchesMask(C.Name, C.Mask), C.Expected) << C.Name << " " << C.Mask;
}

TEST_F(TempTree, ExpandFileNameIsAbsoluteAndLexical) {
  // The current folder belongs to the whole process, so it is put back before the test ends.
  std::string Saved = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(Dir));
  std::string Here = GetCurrentDir();  // /tmp may itself be a link
  // The folder "a" does not exist: "a\\.." cancels out as text, without a look at the disk.
  EXPECT_EQ(ExpandFileName("a\\..\\b/./c.txt"), Here + "/b/c.txt");
  EXPECT_EQ(ExpandFileName(".."), ExtractFileDir(Here));
  EXPECT_EQ(ExpandFileName("sub\\"), Here + "/sub/");
  ASSERT_TRUE(SetCurrentDir(Saved));
  // Going up past the root stays at the root.
  EXPECT_EQ(ExpandFileName("/x/y/../../.."), "/");
  EXPECT_EQ(ExpandFileName("/x//y/"), "/x/y/");
  EXPECT_EQ(ExpandFileName(""), "");
}

TEST_F(TempTree, FindFirstFiltersByAttributes) {
  Write("a.txt", "12345");
  Write("B.TXT", "");
  Write("c.jpg", "x");
  Write(".hidden", "");
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0777), 0);

  // Hands back the names found and, through Result, the code of the first call, which tells an
  // empty list's cause. FindClose also runs after a failed FindFirst, so it must accept a record
  // with no search open.
  auto List = [&](const std::string& Mask, Integer Attr, Integer& Result) {
    std::vector<std::string> Names;
    TSearchRec F;
    Result = FindFirst(Dir + "\\" + Mask, Attr, F);
    for (Integer R = Result; R == 0; R = FindNext(F)) Names.push_back(F.Name);
    FindClose(F);
    return Names;
  };
  using V = std::vector<std::string>;
  struct Case {
    const char* Mask;
    Integer Attr;
    Integer Result;
    V Names;
  };
  // Plain files are listed whatever Attr says; hidden files and folders need their bit. The names
  // are compared in order, so the listing must be sorted without regard to case, "a.txt" before
  // "B.TXT" before "c.jpg". Code 2 means nothing matched the mask, 3 that the folder is missing,
  // and 18 that no further entry qualifies.
  const Case Cases[] = {
      {"*", 0, 0, V{"a.txt", "B.TXT", "c.jpg"}},
      {"*", faAnyFile, 0, V{".", "..", ".hidden", "a.txt", "B.TXT", "c.jpg", "sub"}},
      {"*.*", faDirectory, 0, V{".", "..", "a.txt", "B.TXT", "c.jpg", "sub"}},
      {"*.txt", faArchive, 0, V{"a.txt", "B.TXT"}},
      {"A.TXT", 0, 0, V{"a.txt"}},
      {"sub", 0, 18, V{}},  // found, but folders were not asked for
      {"*.png", faAnyFile, 2, V{}},
      {"missing/*", faAnyFile, 3, V{}},
      {"", faAnyFile, 2, V{}},
  };
  for (const Case& C : Cases) {
    Integer Result = -1;
    EXPECT_EQ(List(C.Mask, C.Attr, Result), C.Names) << C.Mask << " " << C.Attr;
    EXPECT_EQ(Result, C.Result) << C.Mask << " " << C.Attr;
  }

  TSearchRec F;
  ASSERT_EQ(FindFirst(Path("a.txt"), faAnyFile, F), 0);
  EXPECT_EQ(F.Size, 5);
  EXPECT_EQ(F.Attr, faArchive);
  EXPECT_STREQ(F.FindData.cFileName, "a.txt");
  EXPECT_EQ(F.FindData.nFileSizeLow, 5u);
  EXPECT_EQ(F.Time, FileAge(Path("a.txt")));
  // A mask without wildcards matches one entry, so the next call already reports the end.
  EXPECT_EQ(FindNext(F), 18);
  FindClose(F);
  FindClose(F);  // twice is harmless
  ASSERT_EQ(FindFirst(Path("sub"), faDirectory, F), 0);
  EXPECT_EQ(F.Attr, faDirectory);
  EXPECT_EQ(F.Size, 0);
}

TEST_F(TempTree, FoldersAreCreatedAndRemoved) {
  EXPECT_TRUE(ForceDirectories(Dir + "\\x\\y/z"));
  EXPECT_TRUE(DirectoryExists(Path("x/y/z")));
  EXPECT_FALSE(FileExists(Path("x/y/z")));
  EXPECT_TRUE(ForceDirectories(Dir + "/x/y/z/"));  // already there
  EXPECT_FALSE(ForceDirectories(""));
  Write("file", "");
  // A plain file stands where a folder is needed, so nothing can be created beneath it.
  EXPECT_FALSE(ForceDirectories(Path("file/q")));

  EXPECT_FALSE(CreateDir(Path("x")));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // CreateDir makes just the last level, unlike ForceDirectories, which fills in the missing
  // parents.
  EXPECT_FALSE(CreateDir(Path("nope/deeper")));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // "x" still contains "y", and removal is not recursive.
  EXPECT_FALSE(RemoveDir(Path("x")));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(RemoveDir(Path("x/y/z")));
  EXPECT_FALSE(DirectoryExists(Path("x/y/z")));
  EXPECT_FALSE(DeleteFile(Path("x")));  // a folder
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(TempTree, CopyFileHonoursFailIfExists) {
  Write("a", "first");
  Write("b", "second");
  // TRUE forbids replacing an existing target; the contents of "b" show that it was not opened for
  // writing first.
  EXPECT_FALSE(CopyFile(Path("a"), Path("b"), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(Read("b"), "second");
  EXPECT_TRUE(CopyFile(Path("a"), Path("b"), FALSE));
  EXPECT_EQ(Read("b"), "first");
  EXPECT_TRUE(CopyFile(Dir + "\\a", Dir + "\\c", TRUE));
  EXPECT_EQ(Read("c"), "first");
  EXPECT_EQ(FileAge(Path("c")), FileAge(Path("a")));

  EXPECT_FALSE(CopyFile(Path("a"), Path("a"), FALSE));  // onto itself: never truncated
  EXPECT_EQ(Read("a"), "first");
  EXPECT_FALSE(CopyFile(Path("missing"), Path("d"), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A failed copy must not leave an empty target behind.
  EXPECT_FALSE(FileExists(Path("d")));
  EXPECT_EQ(FileSizeByName(Path("a")), 5);
  // A folder has no file size; -1 sets it apart from an empty file, which gives 0.
  EXPECT_EQ(FileSizeByName(Dir), -1);
}

// A plain POSIX rename would silently replace the target, so the refusal has to come from
// RenameFile. Both files must keep their contents.
TEST_F(TempTree, RenameNeverReplaces) {
  Write("a", "A");
  Write("b", "B");
  EXPECT_FALSE(RenameFile(Path("a"), Path("b")));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Read("a"), "A");
  EXPECT_EQ(Read("b"), "B");
  EXPECT_TRUE(RenameFile(Dir + "\\a", Dir + "\\c"));
  EXPECT_FALSE(FileExists(Path("a")));
  EXPECT_EQ(Read("c"), "A");
  EXPECT_FALSE(RenameFile(Path("a"), Path("d")));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(TempTree, AttributesAndReadOnly) {
  Write("f.txt", "x");
  Write(".dot", "");
  EXPECT_EQ(FileGetAttr(Path("f.txt")), faArchive);
  // Hidden is derived from the leading dot of the name.
  EXPECT_EQ(FileGetAttr(Path(".dot")), faArchive | faHidden);
  EXPECT_EQ(FileGetAttr(Dir + "/"), faDirectory);
  EXPECT_EQ(GetFileAttributes(Dir), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(FileGetAttr(Path("missing")), -1);
  EXPECT_EQ(GetFileAttributes(Path("missing")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The missing part decides the code: the last name gives ERROR_FILE_NOT_FOUND, a folder on the
  // way gives ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributes(Path("missing/x")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  ASSERT_EQ(FileSetAttr(Path("f.txt"), faReadOnly), 0);
  // faArchive is reported for a file although faReadOnly alone was set.
  EXPECT_EQ(FileGetAttr(Path("f.txt")), faArchive | faReadOnly);
  EXPECT_EQ(GetFileAttributes(Path("f.txt")) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
  // POSIX lets the folder's permissions decide on deletion, so the file's own read-only state must
  // be checked separately for this to fail.
  EXPECT_FALSE(DeleteFile(Path("f.txt")));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  Write("g.txt", "y");
  // FALSE permits replacing a file, but not one that is read-only.
  EXPECT_FALSE(CopyFile(Path("g.txt"), Path("f.txt"), FALSE));
  EXPECT_EQ(Read("f.txt"), "x");
  // A copy keeps the read-only attribute.
  EXPECT_TRUE(CopyFile(Path("f.txt"), Path("h.txt"), TRUE));
  EXPECT_EQ(FileGetAttr(Path("h.txt")) & faReadOnly, faReadOnly);

  // Clearing the attribute makes the file deletable again.
  ASSERT_EQ(FileSetAttr(Path("f.txt"), 0), 0);
  EXPECT_EQ(FileGetAttr(Path("f.txt")), faArchive);
  EXPECT_TRUE(DeleteFile(Path("f.txt")));
  EXPECT_FALSE(FileExists(Path("f.txt")));
  EXPECT_NE(FileSetAttr(Path("f.txt"), 0), 0);
}

TEST_F(TempTree, FileDateRoundTrip) {
  Write("f", "");
  // 17 May 2020 13:45:30 local time.
  const Integer Age = (40 << 25) | (5 << 21) | (17 << 16) | (13 << 11) | (45 << 5) | 15;
  // Age packs the years since 1980 (40 for 2020), month, day, hour, minute and half the seconds,
  // so 15 stands for 30. Odd seconds cannot be stored, which is why the example uses an even
  // number.
  ASSERT_EQ(FileSetDate(Path("f"), Age), 0);
  EXPECT_EQ(FileAge(Path("f")), Age);
  EXPECT_EQ(FileAge(Dir), -1);
  EXPECT_EQ(FileAge(Path("missing")), -1);
  EXPECT_NE(FileSetDate(Path("missing"), Age), 0);
}

TEST_F(TempTree, AttributeDataOfFilesAndFolders) {
  Write("f.txt", "12345");
  ASSERT_TRUE(CreateDir(Path("sub")));
  // 17 May 2020 13:45:30.1234567 UTC and one second later, in 100-ns steps since 1601.
  const struct timespec Written = {1589723130, 123456789};
  // 11644473600 is the number of seconds from 1601 to 1970. The 123456789 nanoseconds give 1234567
  // steps of 100 ns; the last two digits are lost.
  const UInt64 Ticks = (1589723130ULL + 11644473600ULL) * 10000000ULL + 1234567;
  // The first entry is the access time, left as it is, and the second the modification time.
  const struct timespec FileTimes[2] = {{0, UTIME_OMIT}, Written};
  const struct timespec FolderTimes[2] = {{0, UTIME_OMIT}, {Written.tv_sec + 1, Written.tv_nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Path("f.txt").c_str(), FileTimes, 0), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, Path("sub").c_str(), FolderTimes, 0), 0);
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  auto TicksOf = [](const FILETIME& T) { return (UInt64(T.dwHighDateTime) << 32) | T.dwLowDateTime; };

  WIN32_FILE_ATTRIBUTE_DATA D;
  ASSERT_TRUE(GetFileAttributesEx(Dir + "\\f.txt", GetFileExInfoStandard, &D));
  EXPECT_EQ(D.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(TicksOf(D.ftLastWriteTime), Ticks);
  EXPECT_EQ(D.nFileSizeHigh, 0u);
  EXPECT_EQ(D.nFileSizeLow, 5u);

  ASSERT_TRUE(GetFileAttributesEx(Dir + "\\sub\\", GetFileExInfoStandard, &D));
  EXPECT_EQ(D.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  // One second later is 10,000,000 steps more.
  EXPECT_EQ(TicksOf(D.ftLastWriteTime), Ticks + 10000000);
  EXPECT_EQ(D.nFileSizeLow, 0u);

  EXPECT_FALSE(GetFileAttributesEx(Path("missing"), GetFileExInfoStandard, &D));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(GetFileAttributesEx(Path("f.txt"), GetFileExInfoStandard, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(TempTree, TempFileNamesAreUniqueAndCreated) {
  std::set<std::string> Names;
  // Dir goes into a pattern, so its special characters are escaped first: "$&" is the matched
  // character, and a "." becomes "\\.".
  const std::regex Shape(std::regex_replace(Dir, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
                         "/IMG[0-9A-F]{1,4}\\.tmp");
  for (int I = 0; I < 50; ++I) {
    std::string Name;
    // The prefix is cut to three characters, "IMG". Number 0 asks for a free number and creates
    // the empty file, which reserves the name against the next call.
    UINT Number = GetTempFileName(Dir, "IMGX", 0, Name);
    ASSERT_NE(Number, 0u);
    EXPECT_TRUE(std::regex_match(Name, Shape)) << Name;
    EXPECT_TRUE(FileExists(Name));
    EXPECT_EQ(FileSizeByName(Name), 0);
    Names.insert(Name);
  }
  // The set drops duplicates, so 50 entries mean that no name came twice.
  EXPECT_EQ(Names.size(), 50u);

  std::string Name;
  // The given number is returned whole, but the name uses its low 16 bits: 0x1ABCD becomes "ABCD".
  EXPECT_EQ(GetTempFileName(Dir + "/", "ab", 0x1ABCD, Name), 0x1ABCDu);
  EXPECT_EQ(Name, Dir + "/abABCD.tmp");
  EXPECT_FALSE(FileExists(Name));  // a given number creates nothing
  EXPECT_EQ(GetTempFileName(Path("missing"), "IMG", 0, Name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}
