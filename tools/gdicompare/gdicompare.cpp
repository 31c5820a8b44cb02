// tv_gdi_compare: draws a fixed corpus (the metafiles under the fixture folders and a seeded run
// of generated call sequences) and prints one digest per case, so that the output of two builds
// of the graphics layer can be compared line by line.
//   tv_gdi_compare [--fixtures DIR]... [--generated N] [--seed S] [--case NAME]... [--save-emf DIR]
// Each line is "<case name>\t<digest>", the digest a list of 64-bit FNV-1a hashes:
//   fixture:<path>   read=emf|placeable|wmf (or no), bytes= the enhanced metafile (for an
//                    old-style one, as its conversion recorded it), played= the pixels of its
//                    playback onto the 256 x 256 target and :1 when it played whole, moved= the
//                    same onto a mirrored rectangle reaching past the target's corner;
//   generated:<i>    emf= the bytes recorded, recorder= what the calls returned on the recording
//                    DC, calls= what they returned on the raster DC, direct= its pixels, played=
//                    and moved= the recording played back as above.
// A case that throws prints "error:<what>", one that crashes or hangs "crash:<how>", and the run
// goes on with the next case.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "CallSequence.h"
#include "Canvas.h"
#include "Digest.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/system/Math.h"

namespace {

namespace fs = std::filesystem;

struct TCase {
  std::string Name;
  fs::path File;            // fixtures
  std::uint64_t Index = 0;  // generated cases
};

// A case that takes longer than this is taken for a hang: the playback's own time backstop ends
// any file well before it.
constexpr unsigned CaseSeconds = 300;

bool IsMetafile(const fs::path& P) {
  std::string Ext = P.extension().string();
  std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  return Ext == ".emf" || Ext == ".wmf";
}

std::vector<fs::path> FindFixtures(const std::vector<std::string>& Folders) {
  std::set<std::string> Seen;
  std::vector<fs::path> Files;
  for (const std::string& Folder : Folders) {
    std::error_code Error;
    if (!fs::is_directory(Folder, Error)) {
      std::fprintf(stderr, "tv_gdi_compare: no folder %s\n", Folder.c_str());
      std::exit(2);
    }
    for (fs::recursive_directory_iterator It(Folder, fs::directory_options::skip_permission_denied, Error),
         End;
         !Error && It != End; It.increment(Error)) {
      if (It->is_regular_file(Error) && IsMetafile(It->path()) &&
          Seen.insert(It->path().generic_string()).second)
        Files.push_back(It->path());
    }
    if (Error) {
      std::fprintf(stderr, "tv_gdi_compare: cannot list %s: %s\n", Folder.c_str(), Error.message().c_str());
      std::exit(2);
    }
  }
  // Sorted by name, byte by byte, whatever order the file system lists them in.
  std::sort(Files.begin(), Files.end(),
            [](const fs::path& A, const fs::path& B) { return A.generic_string() < B.generic_string(); });
  return Files;
}

DWORD ReadU32(const Byte* P) {
  return P[0] | (DWORD(P[1]) << 8) | (DWORD(P[2]) << 16) | (DWORD(P[3]) << 24);
}
Integer ReadI16(const Byte* P) {
  return static_cast<SmallInt>(P[0] | (P[1] << 8));
}

std::string FixtureDigest(const fs::path& File) {
  std::error_code Error;
  const std::uintmax_t FileSize = fs::file_size(File, Error);
  std::vector<Byte> Data(Error ? 0 : FileSize);
  std::ifstream In(File, std::ios::binary);
  if (Error || !In.read(reinterpret_cast<char*>(Data.data()), static_cast<std::streamsize>(Data.size())))
    return "error:cannot read the file";
  const UINT Size = static_cast<UINT>(Data.size());
  // As a picture's load reads one (TMetafile): an enhanced metafile; an old-style one behind the
  // placeable header at the size that header gives, else at its own window extent.
  std::string Kind = "emf";
  HENHMETAFILE M = SetEnhMetaFileBits(Size, Data.data());
  if (!M && Size >= 22 && ReadU32(Data.data()) == 0x9AC6CDD7u) {
    Kind = "placeable";
    const Integer L = ReadI16(&Data[6]), T = ReadI16(&Data[8]), R = ReadI16(&Data[10]),
                  B = ReadI16(&Data[12]);
    const Integer Inch = Data[14] | (Data[15] << 8);
    if (Inch == 0) return "read=no";
    METAFILEPICT Pict;
    Pict.xExt = MulDiv(R - L, 2540, Inch);
    Pict.yExt = MulDiv(B - T, 2540, Inch);
    M = SetWinMetaFileBits(Size - 22, Data.data() + 22, nullptr, &Pict);
  } else if (!M) {
    Kind = "wmf";
    M = SetWinMetaFileBits(Size, Data.data(), nullptr, nullptr);
  }
  if (!M) return "read=no";
  // For an old-style file these are the bytes its conversion recorded.
  std::vector<Byte> Bytes(GetEnhMetaFileBits(M, 0, nullptr));
  GetEnhMetaFileBits(M, static_cast<UINT>(Bytes.size()), Bytes.data());
  TDigest BytesDigest;
  BytesDigest.Bytes(Bytes.data(), Bytes.size());
  // The frame onto the whole target, as a load draws it; then onto a part off its corner,
  // mirrored, through the mapping and clipping of a picture drawn where it does not fit.
  TCanvas Played(TCanvas::Plain), Moved(TCanvas::Checked);
  const RECT Dest{0, 0, CanvasSide, CanvasSide};
  const RECT Elsewhere{CanvasSide - 40, -30, -60, CanvasSide - 20};
  const BOOL Whole = PlayEnhMetaFile(Played.DC(), M, &Dest);
  const BOOL WholeMoved = PlayEnhMetaFile(Moved.DC(), M, &Elsewhere);
  DeleteEnhMetaFile(M);
  return "read=" + Kind + ",bytes=" + BytesDigest.Hex() + ",played=" + TDigest::HexOf(Played.Hash()) + ":" +
         std::to_string(Whole) + ",moved=" + TDigest::HexOf(Moved.Hash()) + ":" + std::to_string(WholeMoved);
}

// One line, tabs and line breaks of a message made spaces.
std::string Line(const std::string& Name, std::string Digest) {
  std::replace_if(
      Digest.begin(), Digest.end(), [](char C) { return C == '\t' || C == '\n' || C == '\r'; }, ' ');
  return Name + "\t" + Digest + "\n";
}

bool WriteAll(int Fd, const std::string& Text) {
  const char* P = Text.data();
  std::size_t Left = Text.size();
  while (Left > 0) {
    const ssize_t N = ::write(Fd, P, Left);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    P += N, Left -= static_cast<std::size_t>(N);
  }
  return true;
}

// In the child: the cases from First on, a line each, each written whole before the next starts,
// so that the parent knows which case a crash ended.
[[noreturn]] void RunCases(const std::vector<TCase>& Cases, std::size_t First, std::uint64_t Seed,
                           const std::string& SaveFolder, int Out) {
  for (std::size_t I = First; I < Cases.size(); ++I) {
    const TCase& C = Cases[I];
    std::string Digest;
    alarm(CaseSeconds);
    try {
      Digest = C.File.empty() ? GeneratedCaseDigest(Seed, C.Index, SaveFolder) : FixtureDigest(C.File);
    } catch (const std::exception& E) {
      Digest = std::string("error:") + E.what();
    } catch (...) {
      Digest = "error:unknown exception";
    }
    alarm(0);
    if (!WriteAll(Out, Line(C.Name, Digest))) _exit(3);
  }
  _exit(0);
}

// Runs the cases in a child process; when a case crashes, says so and goes on in a new child
// from the next case. Returns 1 when any case crashed or threw.
int RunSupervised(const std::vector<TCase>& Cases, std::uint64_t Seed, const std::string& SaveFolder) {
  int Status = 0;
  std::size_t Next = 0;
  while (Next < Cases.size()) {
    int Pipe[2];
    if (::pipe(Pipe) != 0) {
      std::perror("tv_gdi_compare: pipe");
      return 2;
    }
    std::fflush(stdout);
    const pid_t Child = ::fork();
    if (Child < 0) {
      std::perror("tv_gdi_compare: fork");
      return 2;
    }
    if (Child == 0) {
      ::close(Pipe[0]);
      RunCases(Cases, Next, Seed, SaveFolder, Pipe[1]);
    }
    ::close(Pipe[1]);
    FILE* In = ::fdopen(Pipe[0], "r");
    char* Text = nullptr;
    std::size_t Capacity = 0;
    ssize_t Length;
    while ((Length = ::getline(&Text, &Capacity, In)) > 0) {
      // A line cut short by a crash is not the case's digest.
      if (Text[Length - 1] != '\n') break;
      std::fwrite(Text, 1, static_cast<std::size_t>(Length), stdout);
      const char* Tab = std::strchr(Text, '\t');
      if (Tab && std::strncmp(Tab + 1, "error:", 6) == 0) Status = 1;
      ++Next;
    }
    std::free(Text);
    std::fclose(In);
    int Wait = 0;
    while (::waitpid(Child, &Wait, 0) < 0 && errno == EINTR) {
    }
    if (Next < Cases.size()) {
      std::string How;
      if (WIFSIGNALED(Wait))
        How = WTERMSIG(Wait) == SIGALRM
                  ? "crash:timeout after " + std::to_string(CaseSeconds) + " s"
                  : "crash:signal " + std::to_string(WTERMSIG(Wait)) + " (" + strsignal(WTERMSIG(Wait)) + ")";
      else
        How = "crash:exit status " + std::to_string(WEXITSTATUS(Wait));
      std::fputs(Line(Cases[Next].Name, How).c_str(), stdout);
      Status = 1;
      ++Next;
    }
  }
  std::fflush(stdout);
  return Status;
}

[[noreturn]] void Usage() {
  std::fputs(
      "usage: tv_gdi_compare [--fixtures DIR]... [--generated N] [--seed S] [--case NAME]... [--save-emf "
      "DIR]\n"
      "  --fixtures DIR  play every .emf/.wmf under DIR (default: tests/data)\n"
      "  --generated N   generated call sequences (default 2000)\n"
      "  --seed S        seed of the generated cases (default 1)\n"
      "  --case NAME     only the case of that name (repeatable)\n"
      "  --save-emf DIR  also write each generated case's recording to DIR/generated-<index>.emf\n",
      stderr);
  std::exit(2);
}

std::uint64_t Number(const char* Text) {
  char* End = nullptr;
  errno = 0;
  const unsigned long long V = std::strtoull(Text, &End, 0);
  if (errno || End == Text || *End) Usage();
  return V;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Folders, Only;
  std::string SaveFolder;
  std::uint64_t Generated = 2000, Seed = 1;
  for (int I = 1; I < argc; ++I) {
    const std::string Arg = argv[I];
    if (I + 1 >= argc) Usage();
    if (Arg == "--fixtures")
      Folders.push_back(argv[++I]);
    else if (Arg == "--generated")
      Generated = Number(argv[++I]);
    else if (Arg == "--seed")
      Seed = Number(argv[++I]);
    else if (Arg == "--case")
      Only.push_back(argv[++I]);
    else if (Arg == "--save-emf")
      SaveFolder = argv[++I];
    else
      Usage();
  }
  if (Folders.empty()) Folders.push_back("tests/data");

  std::vector<TCase> Cases;
  for (const fs::path& F : FindFixtures(Folders)) Cases.push_back({"fixture:" + F.generic_string(), F, 0});
  for (std::uint64_t I = 0; I < Generated; ++I) Cases.push_back({"generated:" + std::to_string(I), {}, I});
  if (!Only.empty()) {
    std::erase_if(Cases,
                  [&](const TCase& C) { return std::find(Only.begin(), Only.end(), C.Name) == Only.end(); });
  }
  return RunSupervised(Cases, Seed, SaveFolder);
}
