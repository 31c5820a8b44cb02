#include "imaging/io/iewhynopicture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "imaging/io/ienopicturekinds.h"
#include "imaging/io/ieunreadformats.h"
#include "platform/gdi/text/WrittenCharacters.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Strings.h"

namespace {

// How much of the start is looked at: enough for a signature and a font's table directory, and of
// that for text, a line or two. Even, so that a start cut there holds whole UTF-16 units.
constexpr Integer LookedAt = 2048;
constexpr std::size_t TextLookedAt = 512;
static_assert(TextLookedAt % 2 == 0);

// The short name of a format: its first extension, as file names show it ("PNG").
std::string ShortName(TIEFileType FileType) {
  const TIEFileFormatInfo* Info = FindFileFormatInfo(FileType);
  if (!Info) return {};
  const std::string First = Info->Extension.substr(0, Info->Extension.find(';'));
  return First.empty() ? Info->FullName : UpperCase(First);
}

bool StartsWith(std::string_view Bytes, std::string_view Signature) {
  return Bytes.substr(0, Signature.size()) == Signature;
}

// A character of text: no control character but tab, line ends, form feed and escape (nor the C1
// controls, which no text uses, where the unit is wider than a byte).
bool IsTextUnit(char32_t C, bool Wide) {
  if (C < 0x20) return C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == 0x1B;
  if (C == 0x7F) return false;
  if (Wide && C >= 0x80 && C < 0xA0) return false;
  return C != 0xFFFE && C != 0xFFFF;
}

// 8-bit text: bytes above 127 may be any 8-bit or UTF-8 text.
bool IsText8(std::string_view Bytes) {
  return std::all_of(Bytes.begin(), Bytes.end(),
                     [](char C) { return IsTextUnit(static_cast<unsigned char>(C), false); });
}

// The characters of UTF-16 in the byte order Little (or big endian), each handed to Take, which
// may refuse one: false where it does, where a unit is cut or where a surrogate is out of its pair
// (a high one may end a start that was cut, Cut).
template <typename TTake>
bool EachUtf16Character(std::string_view Bytes, bool Little, bool Cut, TTake Take) {
  if (Bytes.size() % 2 != 0) return false;
  char32_t High = 0;  // the high surrogate before, or 0
  for (std::size_t I = 0; I < Bytes.size(); I += 2) {
    const auto First = static_cast<unsigned char>(Bytes[I]),
               Second = static_cast<unsigned char>(Bytes[I + 1]);
    const char32_t Unit = Little ? First | Second << 8 : First << 8 | Second;
    const bool IsHigh = Unit >= 0xD800 && Unit < 0xDC00, IsLow = Unit >= 0xDC00 && Unit < 0xE000;
    if (IsLow != (High != 0)) return false;
    if (IsHigh) {
      High = Unit;
      continue;
    }
    const char32_t C = IsLow ? 0x10000 + ((High - 0xD800) << 10) + (Unit - 0xDC00) : Unit;
    High = 0;
    if (!Take(C)) return false;
  }
  return High == 0 || Cut;
}

// UTF-16 after its byte-order mark: characters of text.
bool IsText16(std::string_view Bytes, bool Little, bool Cut) {
  return EachUtf16Character(Bytes, Little, Cut, [](char32_t C) { return IsTextUnit(C, true); });
}

// UTF-16 without its byte-order mark, of any script: every character one of written text (a
// letter, mark, digit, symbol, punctuation or space) or a line end or tab; letters of a few
// scripts only (Japanese mixes four); and a space, line end or punctuation among them. Runs of
// 16-bit samples read as characters seldom are all three.
bool IsUnmarkedText16(std::string_view Bytes, bool Little, bool Cut) {
  constexpr std::size_t MostScripts = 4;
  std::array<unsigned, MostScripts> Scripts{};
  std::size_t ScriptCount = 0;
  bool Separated = false;
  const bool Written = EachUtf16Character(Bytes, Little, Cut, [&](char32_t C) {
    const TWrittenCharacter Kind = WrittenCharacterKind(C);
    if (Kind == TWrittenCharacter::NotWritten) return false;
    Separated = Separated || Kind == TWrittenCharacter::Separator;
    const unsigned Script = WritingScriptOf(C);
    const auto End = Scripts.begin() + static_cast<std::ptrdiff_t>(ScriptCount);
    if (Script == 0 || std::find(Scripts.begin(), End, Script) != End) return true;
    if (ScriptCount == MostScripts) return false;
    Scripts[ScriptCount++] = Script;
    return true;
  });
  return Written && Separated;
}

// Text in 8 bits, UTF-8 (with its byte-order mark or without), or UTF-16 of either byte order
// (with its mark or without). Cut: the bytes are the start of a longer file.
bool IsText(std::string_view Bytes, bool Cut) {
  if (Bytes.empty()) return false;
  if (StartsWith(Bytes, "\xEF\xBB\xBF")) return IsText8(Bytes.substr(3));
  if (StartsWith(Bytes, "\xFF\xFE")) return IsText16(Bytes.substr(2), true, Cut);
  if (StartsWith(Bytes, "\xFE\xFF")) return IsText16(Bytes.substr(2), false, Cut);
  return IsText8(Bytes) || IsUnmarkedText16(Bytes, true, Cut) || IsUnmarkedText16(Bytes, false, Cut);
}

// Formats the library writes but has no reader for, known by how their files start.
struct TWrittenOnlyFormat {
  TIEFileType FileType;
  std::string_view Signature;
  const char* Name;
};
constexpr TWrittenOnlyFormat WrittenOnlyFormats[] = {{ioPDF, "%PDF-", "PDF"}, {ioPS, "%!PS", "PostScript"}};

// The reason a file of such a format gives no picture; nothing for any other.
std::optional<TRefusal> WrittenOnly(TStream* Stream) {
  const Int64 Start = Stream->GetPosition();
  const auto Restore = ScopeExit([&] { Stream->SetPosition(Start); });
  std::array<char, 16> Buffer{};
  const Integer Got = std::max(Stream->Read(Buffer.data(), static_cast<Integer>(Buffer.size())), 0);
  const std::string_view Bytes(Buffer.data(), static_cast<std::size_t>(Got));
  // A Type 1 font's text starts as PostScript does: it is the font it is.
  if (IENoPictureKind(Bytes)) return std::nullopt;
  for (const TWrittenOnlyFormat& F : WrittenOnlyFormats) {
    const TIEFileFormatInfo* Info = FindFileFormatInfo(F.FileType);
    if (StartsWith(Bytes, F.Signature) && (Info == nullptr || Info->ReadFunction == nullptr))
      return TRefusal{TRefusalKind::WrittenOnlyFormat, {F.Name}};
  }
  return std::nullopt;
}

// The format a file's name gives; ioUnknown when none.
TIEFileType NamedFormat(const std::string& Extension) {
  const TIEFileFormatInfo* Named =
      Extension.size() > 1 ? FindFileFormatInfoByExtension(Extension.substr(1)) : nullptr;
  return Named ? Named->FileType : ioUnknown;
}

}  // namespace

std::optional<TRefusal> IEWhyNoPicture(TStream* Stream, TIEFileType Named) {
  const Int64 Start = Stream->GetPosition();
  const auto Restore = ScopeExit([&] { Stream->SetPosition(Start); });
  std::array<char, LookedAt> Buffer{};
  const Integer Got = std::max(Stream->Read(Buffer.data(), LookedAt), 0);
  const std::string_view Bytes(Buffer.data(), static_cast<std::size_t>(Got));
  if (Bytes.empty()) return TRefusal{TRefusalKind::EmptyFile, {}};
  if (StartsWith(Bytes, "P7") && Bytes.size() > 2 &&
      (Bytes[2] == '\n' || Bytes[2] == '\r' || Bytes[2] == ' '))
    return TRefusal{TRefusalKind::PamFile, {}};
  if (StartsWith(Bytes, std::string_view("II+\0", 4)) || StartsWith(Bytes, std::string_view("MM\0+", 4)))
    return TRefusal{TRefusalKind::BigTiff, {}};
  if (const std::optional<std::string_view> Format = IEUnreadPictureFormat(Bytes))
    return TRefusal{TRefusalKind::UnreadPictureFormat, {std::string(*Format)}};
  const std::string Name = ShortName(Named);
  if (Name.empty()) return std::nullopt;
  Stream->SetPosition(Start);
  const TIEFileType Found = DetectStreamFormat(Stream);
  // A file of no picture's kind is told before the looser content tests of the picture formats
  // (TGA's, a JPEG start searched for) can take its bytes for another picture's.
  if (Found != Named)
    if (const std::optional<std::string_view> Kind = IENoPictureKind(Bytes))
      return TRefusal{TRefusalKind::NotAPicture, {std::string(*Kind)}};
  if (Found != ioUnknown && Found != Named && !ShortName(Found).empty())
    return TRefusal{TRefusalKind::OtherFormat, {Name, ShortName(Found)}};
  // A file of its own format whose coding is text (PNM's "P3") is damaged, not text.
  const std::string_view Text = Bytes.substr(0, TextLookedAt);
  if (Found != Named && IsText(Text, Text.size() == TextLookedAt))
    return TRefusal{TRefusalKind::HoldsText, {Name}};
  return std::nullopt;
}

std::optional<TRefusal> IEWhyLoadGaveNoPicture(TStream* Stream, const std::string& Extension,
                                               const TIELoadEnd& End) {
  const TIEFileType Named = NamedFormat(Extension);
  const auto ByContent = [&]() -> std::optional<TRefusal> {
    return Stream ? IEWhyNoPicture(Stream, Named) : std::nullopt;
  };
  // A reader that finds its format damaged, or finds no picture of its format, may have been
  // given no picture at all: what the bytes are (empty, text, another format, no picture's kind)
  // says more, and advises as it fits. A shortage of memory or time stays what it was.
  if (End.Raised) {
    const TRefusalAdvice Advice = RefusalAdvice(End.Raised->Kind);
    if (Advice == TRefusalAdvice::SaveAgain || Advice == TRefusalAdvice::OtherPicture ||
        Advice == TRefusalAdvice::ConvertPicture)
      if (std::optional<TRefusal> Content = ByContent()) return Content;
    return End.Raised;
  }
  if (End.Pictured) return std::nullopt;
  if (Stream)
    if (std::optional<TRefusal> Why = WrittenOnly(Stream)) return Why;
  if (std::optional<TRefusal> Content = ByContent()) return Content;
  // The reader's own reason, where it gave one beside the picture it did not give.
  if (End.Stored) return End.Stored;
  // Nothing else told: the picture of its name's format is damaged or coded in a way its reader
  // does not take, or its name gives no format.
  const std::string Name = ShortName(Named);
  if (!Name.empty()) return TRefusal{TRefusalKind::DamagedPicture, {Name}};
  return TRefusal{TRefusalKind::PictureExtension, {Extension.empty() ? Extension : Extension.substr(1)}};
}

std::optional<TRefusal> IEWhyFileGaveNoPicture(const std::string& FileName, const TIELoadEnd& End) {
  std::unique_ptr<TFileStream> File;
  try {
    File = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyNone);
  } catch (const Exception&) {
    // Unreadable bytes tell nothing: the reasons that need none still do.
  }
  return IEWhyLoadGaveNoPicture(File.get(), ExtractFileExt(FileName), End);
}

std::optional<TRefusal> IEWhyPictureIncomplete(const std::optional<TRefusal>& Stored) {
  if (Stored && Stored->Kind != TRefusalKind::PngUnexpectedEnd) return Stored;
  return std::nullopt;
}
