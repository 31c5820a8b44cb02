#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/system/Exceptions.h"
#include "platform/system/FileErrors.h"
#include "platform/system/LastError.h"
#include "platform/system/PathProblems.h"
#include "platform/system/Streams.h"
#include "tests/support/FileSizeLimit.h"

namespace {

std::string Contents(TCustomMemoryStream& S) {
  return std::string(static_cast<const char*>(S.GetMemory()), static_cast<size_t>(S.GetSize()));
}

void Fill(TStream& S, const std::string& Text) {
  S.WriteBuffer(Text.data(), static_cast<Integer>(Text.size()));
}

template <class E, class F>
void ExpectError(F&& Call, const std::string& Message) {
  try {
    Call();
    ADD_FAILURE() << "no exception, expected: " << Message;
  } catch (const E& Ex) {
    EXPECT_EQ(Ex.GetMessage(), Message);
  }
}

}  // namespace

TEST(Streams, CopyFromCountZeroCopiesAllElseFromThePosition) {
  struct {
    Int64 Start, Count;
    std::string Copied;
  } Cases[] = {
      {3, 0, "0123456789"},  // 0: rewinds and copies the whole source
      {3, -1, "0123456789"}, {3, 4, "3456"}, {0, 10, "0123456789"}, {9, 1, "9"},
  };
  for (const auto& C : Cases) {
    TMemoryStream Source, Dest;
    Fill(Source, "0123456789");
    Source.SetPosition(C.Start);
    EXPECT_EQ(Dest.CopyFrom(&Source, C.Count), static_cast<Int64>(C.Copied.size()));
    EXPECT_EQ(Contents(Dest), C.Copied) << C.Start << "/" << C.Count;
  }
}

TEST(Streams, ShortTransfersRaiseTheStreamErrors) {
  TMemoryStream Source, Dest;
  Fill(Source, "0123456789");
  Source.SetPosition(3);
  ExpectError<EReadError>([&] { Dest.CopyFrom(&Source, 8); }, "Stream read error");

  char Buf[8];
  Source.SetPosition(7);
  ExpectError<EReadError>([&] { Source.ReadBuffer(Buf, 4); }, "Stream read error");
  Source.ReadBuffer(Buf, 0);  // nothing asked, nothing missing

  TTempFolder Tmp;
  { TFileStream(Tmp / "ro.bin", fmCreate); }
  TFileStream ReadOnly(Tmp / "ro.bin", fmOpenRead);
  ExpectError<EWriteError>([&] { ReadOnly.WriteBuffer("x", 1); }, "Stream write error");
}

TEST(Streams, FileOpenAndCreateErrorsCarryFullNameAndSystemText) {
  TTempFolder Tmp;
  std::filesystem::create_directory(Tmp / "folder");
  const std::string Missing = "The system cannot find the file specified.";
  ExpectError<EFOpenError>([&] { TFileStream(Tmp / "none.bin", fmOpenRead); },
                           "Cannot open file \"" + Tmp.Path() + "/none.bin\". " + Missing);
  ExpectError<EFCreateError>(
      [&] { TFileStream(Tmp.Path() + "\\no\\..\\no\\x.bin", fmCreate); },
      "Cannot create file \"" + Tmp.Path() + "/no/x.bin\". The system cannot find the path specified.");
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  ExpectError<EFOpenError>([&] { TFileStream(Tmp / "folder", fmOpenRead); },
                           "Cannot open file \"" + Tmp.Path() + "/folder\". Access is denied.");
  ExpectError<EFCreateError>([&] { TFileStream(Tmp / "folder", fmCreate); },
                             "Cannot create file \"" + Tmp.Path() + "/folder\". Access is denied.");
  // Relative names are shown expanded.
  const std::string Cwd = std::filesystem::current_path().string();
  ExpectError<EFOpenError>([&] { TFileStream("tv-no-such-file.bin", fmOpenReadWrite); },
                           "Cannot open file \"" + Cwd + "/tv-no-such-file.bin\". " + Missing);
  if (geteuid() != 0) {
    std::filesystem::permissions(Tmp / "folder",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ExpectError<EFCreateError>([&] { TFileStream(Tmp / "folder/x.bin", fmCreate); },
                               "Cannot create file \"" + Tmp.Path() + "/folder/x.bin\". Access is denied.");
    std::filesystem::permissions(Tmp / "folder", std::filesystem::perms::owner_all);
  }
}

// What failed on which path, with the system's code, beside the English message: a program words
// it in its user's language as it words the other path problems.
TEST(Streams, FileFailuresCarryWhatFailedOnWhichPath) {
  TTempFolder Tmp;
  std::filesystem::create_directory(Tmp / "folder");
  const struct {
    std::string Name;
    Word Mode;
    TPathProblemKind Kind;
    DWORD Error;
  } Cases[] = {
      {Tmp / "none.bin", fmOpenRead, TPathProblemKind::FileNotOpened, ERROR_FILE_NOT_FOUND},
      {Tmp / "no/x.bin", fmCreate, TPathProblemKind::FileNotCreated, ERROR_PATH_NOT_FOUND},
      {Tmp / "folder", fmCreate, TPathProblemKind::FileNotCreated, ERROR_ACCESS_DENIED},
  };
  for (const auto& Case : Cases) {
    try {
      TFileStream Stream(Case.Name, Case.Mode);
      ADD_FAILURE() << Case.Name << " opened";
    } catch (const EStreamError& E) {
      const auto* Carried = dynamic_cast<const TPathProblemCarrier*>(&E);
      ASSERT_NE(Carried, nullptr) << Case.Name;
      EXPECT_EQ(Carried->PathProblem().Kind, Case.Kind) << Case.Name;
      EXPECT_EQ(Carried->PathProblem().Path, Case.Name);
      EXPECT_EQ(Carried->PathProblem().Error, Case.Error) << Case.Name;
      EXPECT_EQ(PathProblemText(Carried->PathProblem()), E.GetMessage());
    }
  }
  // The replacing stream refuses a folder as the plain one does.
  try {
    TReplacingFileStream Stream(Tmp / "folder");
    ADD_FAILURE() << "a folder replaced";
  } catch (const EFCreateError& E) {
    const auto* Carried = dynamic_cast<const TPathProblemCarrier*>(&E);
    ASSERT_NE(Carried, nullptr);
    EXPECT_EQ(Carried->PathProblem().Kind, TPathProblemKind::FileNotCreated);
    EXPECT_EQ(PathProblemText(Carried->PathProblem(), "Die Datei \"%s\" kann nicht angelegt werden."),
              "Die Datei \"" + Tmp.Path() + "/folder\" kann nicht angelegt werden. Access is denied.");
  }
}

TEST(Streams, FileStreamAcceptsBackslashesAndResizes) {
  TTempFolder Tmp;
  std::filesystem::create_directory(Tmp / "sub");
  const std::string Name = Tmp.Path() + "\\sub\\data.bin";
  {
    TFileStream F(Name, fmCreate | fmShareExclusive);
    Fill(F, "hello world");
    EXPECT_EQ(F.GetSize(), 11);
    EXPECT_EQ(F.GetPosition(), 11);
    F.SetSize(5);
    EXPECT_EQ(F.GetSize(), 5);
    EXPECT_EQ(F.GetFileName(), Name);
  }
  ASSERT_TRUE(std::filesystem::exists(Tmp / "sub/data.bin"));
  TFileStream F(Name, fmOpenReadWrite | fmShareDenyNone);
  EXPECT_EQ(F.Seek(-2, soFromEnd), 3);
  Fill(F, "LO!");
  TMemoryStream M;
  M.LoadFromStream(&F);
  EXPECT_EQ(Contents(M), "helLO!");
}

// A grown file holds its blocks, so a disk without the room fails the resize itself rather
// than a write into a sparse file much later.
TEST(Streams, GrowingAFileReservesItsSpaceOrRaises) {
  TTempFolder Tmp;
  TFileStream F(Tmp / "grown.bin", fmCreate);
  constexpr Int64 Size = 1 << 20;
  F.SetSize(Size);
  EXPECT_EQ(F.GetSize(), Size);
  EXPECT_EQ(F.GetPosition(), Size);
  struct stat St {};
  ASSERT_EQ(::fstat(F.GetHandle(), &St), 0);
  EXPECT_GE(static_cast<Int64>(St.st_blocks) * 512, Size);
  {
    TFileSizeLimit Limit(2 * Size);
    EXPECT_THROW(F.SetSize(4 * Size), EOSError);
  }
  EXPECT_EQ(F.GetSize(), Size);
  F.SetSize(10);
  EXPECT_EQ(F.GetSize(), 10);
}

TEST(Streams, MemoryStreamGrowsInBlocksAndZeroFillsGaps) {
  TMemoryStream M;
  EXPECT_EQ(M.GetCapacity(), 0);
  for (int I = 0; I < 20000; ++I) Fill(M, "a");
  EXPECT_EQ(M.GetSize(), 20000);
  EXPECT_GE(M.GetCapacity(), 20000);
  EXPECT_EQ(M.GetCapacity() % 0x2000, 0);

  M.Clear();
  EXPECT_EQ(M.GetSize(), 0);
  EXPECT_EQ(M.GetCapacity(), 0);
  EXPECT_EQ(M.GetMemory(), nullptr);

  Fill(M, "ab");
  EXPECT_EQ(M.Seek(3, soFromCurrent), 5);  // beyond the end: allowed, nothing read there
  char C = 0;
  EXPECT_EQ(M.Read(&C, 1), 0);
  EXPECT_EQ(M.GetSize(), 2);
  Fill(M, "z");
  EXPECT_EQ(Contents(M), std::string("ab\0\0\0z", 6));

  M.SetSize(3);  // the position follows a shrinking end
  EXPECT_EQ(M.GetPosition(), 3);
  M.SetSize(5);
  EXPECT_EQ(Contents(M), std::string("ab\0\0\0", 5));
  M.SetPosition(-1);
  EXPECT_EQ(M.Write("q", 1), 0);
  EXPECT_EQ(M.Read(&C, 1), 0);
}

TEST(Streams, MemoryStreamFileRoundTrip) {
  TTempFolder Tmp;
  TMemoryStream M;
  Fill(M, std::string("line\r\n\0bin", 10));
  M.SaveToFile(Tmp / "m.bin");
  TMemoryStream N;
  Fill(N, "old contents to be replaced");
  N.SetPosition(4);
  N.LoadFromFile(Tmp / "m.bin");
  EXPECT_EQ(Contents(N), std::string("line\r\n\0bin", 10));
  EXPECT_EQ(N.GetPosition(), 4);  // loading keeps the position
  TMemoryStream Empty;
  Empty.SaveToFile(Tmp / "e.bin");
  EXPECT_EQ(std::filesystem::file_size(Tmp / "e.bin"), 0u);
}

TEST(Streams, StringStreamOverwritesInPlaceAndClampsSeeks) {
  TStringStream S("0123456789");
  S.SetPosition(2);
  S.WriteString("ab");
  EXPECT_EQ(S.GetDataString(), "01ab456789");  // writing in the middle keeps the tail
  EXPECT_EQ(S.ReadString(3), "456");
  EXPECT_EQ(S.Seek(100, soFromBeginning), 10);
  EXPECT_EQ(S.Seek(-100, soFromCurrent), 0);
  S.Seek(-2, soEnd);
  EXPECT_EQ(S.ReadString(10), "89");
  S.WriteString("!");
  EXPECT_EQ(S.GetDataString(), "01ab456789!");
  S.SetSize(4);
  EXPECT_EQ(S.GetPosition(), 4);
  EXPECT_EQ(S.GetDataString(), "01ab");
}

TEST(Streams, ResourceStreamReadsTheProbeAndRefusesWrites) {
  TResourceStream R(HInstance, "tvprobe", RT_RCDATA);
  EXPECT_EQ(Contents(R), "Tilvarok embedded resource probe\n");
  ExpectError<EStreamError>([&] { R.WriteBuffer("x", 1); }, "Can't write to a read-only resource stream");
  ExpectError<EResNotFound>([] { TResourceStream(HInstance, "NOPE", RT_RCDATA); }, "Resource NOPE not found");
  ExpectError<EResNotFound>([] { TResourceStream(HInstance, 101, RT_RCDATA); }, "Resource 101 not found");
  TMemoryStream Copy;
  EXPECT_EQ(Copy.CopyFrom(&R, 0), 33);
}

namespace {
std::string FileText(const std::string& Path) {
  TFileStream In(Path, fmOpenRead);
  std::string S(static_cast<size_t>(In.GetSize()), '\0');
  In.ReadBuffer(S.data(), static_cast<Integer>(S.size()));
  return S;
}

bool OnlyFileIn(const std::string& Folder, const std::string& Name) {
  std::vector<std::string> Names;
  for (const auto& E : std::filesystem::directory_iterator(Folder)) Names.push_back(E.path().filename());
  return Names == std::vector<std::string>{Name};
}
}  // namespace

TEST(Streams, ReplacingFileStreamReplacesOnlyOnCommitAndKeepsPermissions) {
  TTempFolder Dir;
  const std::string Path = Dir / "data.txt";
  {
    TFileStream Out(Path, fmCreate);
    Fill(Out, "old contents");
  }
  ASSERT_EQ(::chmod(Path.c_str(), 0640), 0);
  {
    TReplacingFileStream Out(Path);
    Fill(Out, "new");
    EXPECT_EQ(FileText(Path), "old contents");
    Out.Commit();
  }
  EXPECT_EQ(FileText(Path), "new");
  EXPECT_EQ(std::filesystem::status(Path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  {
    TReplacingFileStream Out(Path);
    Fill(Out, "abandoned");
  }
  EXPECT_EQ(FileText(Path), "new");
  EXPECT_TRUE(OnlyFileIn(Dir.Path(), "data.txt"));
}

TEST(Streams, ASaveThatFailsPartWayKeepsTheOldFile) {
  TTempFolder Dir;
  const std::string Path = Dir / "data.bin";
  TMemoryStream Old;
  Fill(Old, std::string(1000, 'a'));
  Old.SaveToFile(Path);
  TMemoryStream New;
  Fill(New, std::string(100000, 'b'));
  {
    TFileSizeLimit Limit(4096);
    SetLastError(ERROR_SUCCESS);
    EXPECT_THROW(New.SaveToFile(Path), EWriteError);
    // The cause, for the message that names the file.
    EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE);
  }
  EXPECT_EQ(FileText(Path), std::string(1000, 'a'));
  EXPECT_TRUE(OnlyFileIn(Dir.Path(), "data.bin"));
}

// A file that turns into a folder before the new one is put in place: Commit fails, says why
// and takes its file away.
TEST(Streams, ACommitThatCannotReplaceLeavesTheCauseAndNoFile) {
  TTempFolder Dir;
  const std::string Path = Dir / "data.txt";
  {
    TReplacingFileStream Out(Path);
    Fill(Out, "new");
    std::filesystem::create_directory(Path);
    TFileStream(Path + "/inside", fmCreate);
    SetLastError(ERROR_SUCCESS);
    EXPECT_THROW(Out.Commit(), EWriteError);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  EXPECT_TRUE(OnlyFileIn(Dir.Path(), "data.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(Path));
}

// As the platform refuses to create them, for the super-user too: a read-only file keeps its
// contents, and a folder is no file to write.
TEST(Streams, AReadOnlyFileOrAFolderIsNotReplaced) {
  TTempFolder Dir;
  const std::string ReadOnly = Dir / "kept.txt", Folder = Dir / "folder";
  {
    TFileStream Out(ReadOnly, fmCreate);
    Fill(Out, "kept");
  }
  ASSERT_EQ(::chmod(ReadOnly.c_str(), 0444), 0);
  std::filesystem::create_directory(Folder);
  for (const std::string& Path : {ReadOnly, Folder}) {
    SCOPED_TRACE(Path);
    ExpectError<EFCreateError>([&] { TReplacingFileStream Out(Path); },
                               "Cannot create file \"" + Path + "\". Access is denied.");
  }
  EXPECT_EQ(FileText(ReadOnly), "kept");
  // No new file was left beside them.
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(Dir.Path()), std::filesystem::directory_iterator()),
      2);
}

TEST(Streams, ReplacingALinkWritesTheFileItPointsTo) {
  TTempFolder Dir;
  const std::string Real = Dir / "real.txt", Link = Dir / "link.txt";
  {
    TFileStream Out(Real, fmCreate);
    Fill(Out, "x");
  }
  std::filesystem::create_symlink(Real, Link);
  TReplacingFileStream Out(Link);
  Fill(Out, "through the link");
  Out.Commit();
  EXPECT_TRUE(std::filesystem::is_symlink(Link));
  EXPECT_EQ(FileText(Real), "through the link");
}
