// Text records that make the text layer work long: one record of four million Devanagari
// characters played onto a 1000 x 1000 picture and loaded through the imaging library (as are the
// records whose bidirectional levels take the most work), with the
// heap it held at its peak beyond what it held before, the processor time per unit of work it
// was charged and the longest the load went without a progress report; and a file of thousands
// of Lohit faces, each hinting hundreds of glyphs, which its work allowance ends (the time it
// takes to get there, per unit charged). Records that would hand the shaper a base with a long run
// of marks or selectors, the longest lines and documents of thousands of right-to-left lines and
// their English fellows are loaded too (BM_TextLoaded: the longest stretch between progress
// reports, whether the picture is whole and why not) and played with their work unlimited
// (BM_TextPlayed: the processor time per unit charged, the units a character). Run on one core
// (taskset) for the figures of one. The text layer keeps the lists of the last line it drew
// on its thread: run each benchmark alone (--benchmark_filter) for its own peak.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "bench/HeapPeak.h"
#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/TextWork.h"
#include "platform/system/Refusals.h"
#include "platform/system/Strings.h"
#include "tests/platform/gdi/CostlyMetafiles.h"
#include "tests/platform/gdi/GdiTestUtil.h"

namespace {

constexpr Integer LongChars = 4'000'000;
constexpr Integer LongSide = 1000;

const std::vector<Byte>& LongRecord() {
  static const std::vector<Byte> Bytes = LongDevanagariRecordEmf(LongChars, LongSide);
  return Bytes;
}

// Lines whose levels take the most work: one record of Chars characters of Words in DejaVu Sans,
// after Lead.
std::vector<Byte> LineRecordEmf(const std::u16string& Lead, const std::u16string& Words, std::size_t Chars) {
  TEmf E;
  E.Picture(LongSide);
  TFaceLine Line;
  Line.Face = u"DejaVu Sans";
  Line.Text = Lead;
  Line.Text.reserve(Chars);
  while (Line.Text.size() < Chars) Line.Text += Words;
  AddFaceLine(E, Line, LongSide / 2);
  return E.Bytes();
}
const std::u16string PointedWords = u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD\u05B0 ";
const struct {
  const char* Name;
  std::u16string Lead, Words;
  std::size_t Chars;
} LevelledLines[] = {
    {"Devanagari", u"", u"\u0928\u092E\u0938\u094D\u0924\u0947 \u0915\u094D\u0937\u093F\u0924\u093F ",
     4'000'000},
    {"pointed Hebrew", u"", u"\u05D0\u05B0\u05D1\u05B4\u05D2\u05B8\u05D3\u05BC", 4'000'000},
    {"vowelled Arabic", u"",
     u"\u0643\u064E\u062A\u064E\u0628\u064E \u0639\u064F\u0644\u0651\u0650\u0645\u064E ", 4'000'000},
    {"bracketed", u"(", PointedWords, 4'000'000},
    {"one embedding", u"\u202B", PointedWords, 4'000'000},
    {"isolates never closed 70,000", u"", u"\u2068\u05D0b ", 70'000},
    {"isolates never closed 280,000", u"", u"\u2068\u05D0b ", 280'000},
    {"isolates closed", u"", u"\u2068\u05D0b\u2069", 140'000},
    {"nested past the deepest", u"", u"\u2068\u200F\u202B\u2066\u2067\u232A\u202Ea\u06DD\u202C", 140'000},
    {"pairs under an embedding", u"\u202B", u"(\u05D0)", 3'000'000},
};

// The processor time per unit of work charged; the heap held at the peak past what was held before,
// and past the picture.
void ReportWork(benchmark::State& State, double Work) {
  State.counters["PerUnit"] =
      benchmark::Counter(Work, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void ReportPeak(benchmark::State& State, std::int64_t PeakBytes, double PictureBytes) {
  State.counters["PeakMB"] = static_cast<double>(PeakBytes) / (1 << 20);
  State.counters["PeakPastPictureMB"] = (static_cast<double>(PeakBytes) - PictureBytes) / (1 << 20);
}

// Played onto a 32-bit DIB section of its size.
void BM_LongTextRecordPlayed(benchmark::State& State) {
  HENHMETAFILE Metafile = SetEnhMetaFileBits(static_cast<UINT>(LongRecord().size()), LongRecord().data());
  const RECT Rect{0, 0, LongSide, LongSide};
  double Work = 0;
  std::int64_t Peak = 0;
  for (auto _ : State) {
    HeapPeak::Restart();
    const std::int64_t Before = HeapPeak::Now();
    TTestCanvas Canvas(LongSide, LongSide);
    TPaintBudgetScope Outer(TPaintAllowance{});
    PlayEnhMetaFile(Canvas.DC, Metafile, &Rect);
    Work += static_cast<double>(Outer.Used());
    Peak = std::max(Peak, HeapPeak::Highest() - Before);
  }
  DeleteEnhMetaFile(Metafile);
  ReportWork(State, Work);
  ReportPeak(State, Peak, 4.0 * LongSide * LongSide);
}
BENCHMARK(BM_LongTextRecordPlayed)->Unit(benchmark::kSecond)->Iterations(2);

// The processor time of this thread at each progress report of a load: the longest stretch between
// two, the start and the end included, where it began, and the text layer's phases that went on
// within it.
struct TReportGaps {
  double Last = 0, Longest = 0, LongestFrom = 0;
  TTextWork LastWork, LongestWork;  // the work done up to the last report; within the longest stretch
  static double Now() {
    timespec T{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
  }
  void Start() { Last = Now(), Longest = 0, LongestFrom = Last, LastWork = GTextWork, LongestWork = {}; }
  void Mark() {
    const double At = Now();
    if (At - Last > Longest) {
      Longest = At - Last, LongestFrom = Last;
      for (std::size_t P = 0; P < TextPhaseCount; ++P)
        LongestWork.Done[P] = GTextWork.Done[P] - LastWork.Done[P];
    }
    Last = At;
    LastWork = GTextWork;
  }
  void Progress(TObject*, Integer) { Mark(); }
  // The phases that went on within the longest stretch, and how far.
  std::string LongestPhases() const {
    static const char* const Names[TextPhaseCount] = {
        "read", "decoded", "cleared", "typed", "levelled", "faces found", "shaped", "placed", "drawn"};
    std::string Phases;
    for (std::size_t P = 0; P < TextPhaseCount; ++P)
      if (LongestWork.Done[P] > 0)
        Phases +=
            (Phases.empty() ? "" : " ") + std::string(Names[P]) + " " + std::to_string(LongestWork.Done[P]);
    return Phases.empty() ? "no text" : Phases;
  }
};

// Loaded from its file by the imaging library, with its transparency: a colour drawing and a mask
// drawing, each of the whole line. LongestGapS is the most processor time between two of its
// progress reports (its start and end included), GapFromS where that stretch began.
void BM_LongTextRecordLoaded(benchmark::State& State) {
  IEFormatsInstall();
  IOLibraryInitialize();
  const auto& Kind = LevelledLines[State.range(0)];
  State.SetLabel(Kind.Name);
  const std::vector<Byte> Record =
      State.range(0) == 0 ? LongRecord() : LineRecordEmf(Kind.Lead, Kind.Words, Kind.Chars);
  const std::string Path = "/tmp/bench-long-text-record.emf";
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(Record.data()), static_cast<std::streamsize>(Record.size()));
  std::int64_t Peak = 0;
  TReportGaps Gaps;
  double Longest = 0, LongestFrom = 0;
  for (auto _ : State) {
    TIEBitmap Picture;
    TZezudIdIO IO(nullptr);
    IO.SetAttachedIEBitmap(&Picture);
    IO.SetOnProgress(TIEProgressEvent(&Gaps, &TReportGaps::Progress));
    HeapPeak::Restart();
    const std::int64_t Before = HeapPeak::Now();
    const double Start = TReportGaps::Now();
    Gaps.Start();
    IO.LoadFromFile(Utf8ToUtf16(Path));
    Gaps.Mark();
    Peak = std::max(Peak, HeapPeak::Highest() - Before);
    if (Gaps.Longest > Longest) Longest = Gaps.Longest, LongestFrom = Gaps.LongestFrom - Start;
  }
  std::remove(Path.c_str());
  IOLibraryFinalize();
  ReportPeak(State, Peak, 3.0 * LongSide * LongSide);
  State.counters["LongestGapS"] = Longest;
  State.counters["GapFromS"] = LongestFrom;
}
BENCHMARK(BM_LongTextRecordLoaded)->DenseRange(0, 9)->Unit(benchmark::kSecond)->Iterations(1);

// A record's text that would hand the shaper a long run of marks, and long lines and many lines
// of right-to-left text: Chars characters of Words in Face after Lead, over Records records.
struct TLoadedText {
  const char* Name;
  const char16_t* Face;
  std::u16string Lead, Words;
  std::size_t Chars;
  Integer Records = 1;
};
// Variation selectors of both blocks, sixteen of each.
std::u16string Selectors() {
  std::u16string S;
  for (char16_t I = 0; I < 16; ++I) S += static_cast<char16_t>(0xFE00 + I);
  for (char16_t I = 0; I < 16; ++I) S += {char16_t{0xDB40}, static_cast<char16_t>(0xDD00 + I)};
  return S;
}
const TLoadedText LoadedTexts[] = {
    {"beh, 40,000 fathatan", u"DejaVu Sans", u"\u0628", u"\u064B", 40'001},
    {"a, 1,000,000 acutes", u"DejaVu Sans", u"a", u"\u0301", 1'000'001},
    {"beh, 1,000,000 fathatan", u"DejaVu Sans", u"\u0628", u"\u064B", 1'000'001},
    {"alef, 1,000,000 qamats", u"DejaVu Sans", u"\u05D0", u"\u05B8", 1'000'001},
    {"a, 1,000,000 acutes, Liberation Serif", u"Liberation Serif", u"a", u"\u0301", 1'000'001},
    {"CJK base, 96,000 selectors", u"IPAGothic", u"\u4E00", Selectors(), 96'001},
    {"CJK bases, 16 selectors each", u"IPAGothic", u"", u"\u4E00" + Selectors().substr(0, 16), 102'000},
    {"nesting unit, 4,000,000", u"DejaVu Sans", u"",
     u"\u2068\u200F\u202B\u2066\u2067\u232A\u202Ea\u06DD\u202C", 4'000'000},
    {"(alef) under an embedding, 9,000,000", u"DejaVu Sans", u"\u202B", u"(\u05D0)", 9'000'000},
    {"5,000 right-to-left records", u"DejaVu Sans", u"", RightToLeftWords, 2'000, 5'000},
    {"5,000 English records", u"DejaVu Sans", u"", EnglishWords, 2'000, 5'000},
};

// Many records are lines of 1,000 to 3,000 characters in DejaVu Sans.
std::vector<Byte> LoadedTextEmf(const TLoadedText& T) {
  if (T.Records > 1) return ManyLongLinesEmf(T.Words, T.Records, LongSide);
  TEmf E;
  E.Picture(LongSide);
  TFaceLine Line;
  Line.Face = T.Face;
  Line.Text = T.Lead;
  Line.Text.reserve(T.Chars + T.Words.size());
  while (Line.Text.size() < T.Chars) Line.Text += T.Words;
  Line.Text.resize(T.Chars);
  AddFaceLine(E, Line, LongSide / 2);
  return E.Bytes();
}

// Loaded from its file by the imaging library: the most processor time between two progress
// reports (LongestGapS), where it began (GapFromS), the whole load's (LoadS), whether the picture
// is partial and its reason, and the text's phases within the longest gap.
void BM_TextLoaded(benchmark::State& State) {
  IEFormatsInstall();
  IOLibraryInitialize();
  const TLoadedText& Kind = LoadedTexts[State.range(0)];
  const std::vector<Byte> Bytes = LoadedTextEmf(Kind);
  const std::string Path = "/tmp/bench-text-loaded-" + std::to_string(getpid()) + ".emf";
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  TReportGaps Gaps;
  double Load = 0, GapFrom = 0;
  bool Partial = false;
  std::string Reason;
  for (auto _ : State) {
    TIEBitmap Picture;
    TZezudIdIO IO(nullptr);
    IO.SetAttachedIEBitmap(&Picture);
    IO.SetOnProgress(TIEProgressEvent(&Gaps, &TReportGaps::Progress));
    const double Start = TReportGaps::Now();
    Gaps.Start();
    IO.LoadFromFile(Utf8ToUtf16(Path));
    Gaps.Mark();
    Load = TReportGaps::Now() - Start;
    GapFrom = Gaps.LongestFrom - Start;
    Partial = IO.GetPartialLoad();
    const auto& Refusal = IO.GetParams()->ReadRefusal;
    Reason = Refusal ? RefusalText(*Refusal) : "";
  }
  std::remove(Path.c_str());
  IOLibraryFinalize();
  State.SetLabel(std::string(Kind.Name) + (Partial ? ": partial, " + Reason : ": whole") +
                 "; longest gap: " + Gaps.LongestPhases());
  State.counters["LongestGapS"] = Gaps.Longest;
  State.counters["GapFromS"] = GapFrom;
  State.counters["LoadS"] = Load;
  State.counters["MB"] = static_cast<double>(Bytes.size()) / (1 << 20);
}
BENCHMARK(BM_TextLoaded)->DenseRange(0, 10)->Unit(benchmark::kSecond)->Iterations(1);

// Played onto a DIB section of its size, its work unlimited: the processor time per unit of work
// it was charged (PerUnit) and the units a character (UnitsPerChar).
void BM_TextPlayed(benchmark::State& State) {
  const TLoadedText& Kind = LoadedTexts[State.range(0)];
  const std::vector<Byte> Bytes = LoadedTextEmf(Kind);
  HENHMETAFILE Metafile = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  PlaybackWorkLimits.Work = PaintUnlimited;
  PlaybackWorkLimits.TimeNs = PaintUnlimited;
  const RECT Rect{0, 0, LongSide, LongSide};
  double Work = 0;
  for (auto _ : State) {
    TTestCanvas Canvas(LongSide, LongSide);
    TPaintBudgetScope Outer(TPaintAllowance{});
    PlayEnhMetaFile(Canvas.DC, Metafile, &Rect);
    Work += static_cast<double>(Outer.Used());
  }
  PlaybackWorkLimits = TPlaybackWorkLimits{};
  DeleteEnhMetaFile(Metafile);
  State.SetLabel(Kind.Name);
  ReportWork(State, Work);
  const double Chars = Kind.Records > 1 ? 2'000.0 * Kind.Records : static_cast<double>(Kind.Chars);
  State.counters["UnitsPerChar"] = Work / static_cast<double>(State.iterations()) / Chars;
}
BENCHMARK(BM_TextPlayed)->DenseRange(0, 10)->Unit(benchmark::kSecond)->Iterations(1);

// Two thousand Lohit Devanagari faces of four hundred glyph numbers each, played until their work
// allowance ends them, the time backstop lifted.
void BM_CostlyFacesPlayed(benchmark::State& State) {
  const std::vector<Byte> Bytes = LohitGlyphNumberFacesEmf();
  HENHMETAFILE Metafile = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  PlaybackWorkLimits.TimeNs = PaintUnlimited;
  TTestCanvas Canvas(256, 256);
  const RECT Rect{0, 0, 256, 256};
  double Work = 0;
  for (auto _ : State) {
    TPaintBudgetScope Outer(TPaintAllowance{});
    PlayEnhMetaFile(Canvas.DC, Metafile, &Rect);
    Work += static_cast<double>(Outer.Used());
  }
  PlaybackWorkLimits = TPlaybackWorkLimits{};
  DeleteEnhMetaFile(Metafile);
  ReportWork(State, Work);
}
BENCHMARK(BM_CostlyFacesPlayed)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
