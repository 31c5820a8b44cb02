#include "imaging/io/ienopicturekinds.h"

#include <algorithm>
#include <cstddef>

#include "imaging/io/iesignatures.h"

namespace {

using namespace std::string_view_literals;

// A signature at Offset of a file's start.
struct TKindSignature {
  std::size_t Offset;
  std::string_view Bytes;
  std::string_view Kind;
};
constexpr TKindSignature KindSignatures[] = {
    // Archives and compressed files: a ZIP's local file, its end of an empty archive, a spanned one.
    {0, "PK\x03\x04"sv, "ZIP"},
    {0, "PK\x05\x06"sv, "ZIP"},
    {0, "PK\x07\x08"sv, "ZIP"},
    {0, "\x1F\x8B"sv, "GZIP"},
    {0, "BZh"sv, "BZIP2"},
    {0,
     "\xFD"
     "7zXZ\0"sv,
     "XZ"},
    {0, "\x28\xB5\x2F\xFD"sv, "ZSTD"},
    {0, "7z\xBC\xAF\x27\x1C"sv, "7Z"},
    {0, "Rar!\x1A\x07"sv, "RAR"},
    {0, "MSCF\0\0\0\0"sv, "CAB"},
    {257, "ustar"sv, "TAR"},
    {0, "!<arch>\n"sv, "AR"},
    // Sound and video.
    {0, "ID3"sv, "MP3"},
    {0, "OggS"sv, "OGG"},
    {0, "fLaC"sv, "FLAC"},
    {0, "MThd"sv, "MIDI"},
    {0, "\x1A\x45\xDF\xA3"sv, "MKV"},
    {4, "ftypisom"sv, "MP4"},
    {4, "ftypmp4"sv, "MP4"},
    {4, "ftypM4A "sv, "M4A"},
    {4, "ftypqt  "sv, "MOV"},
    {4, "ftypM4V"sv, "M4V"},
    // 3GPP2's brands, then the rest of 3GPP's (3gp4, and release 6's 3gg6, 3gr6, 3gs6 ...).
    {4, "ftyp3g2"sv, "3G2"},
    {4, "ftyp3g"sv, "3GP"},
    // Programs.
    {0,
     "\x7F"
     "ELF"sv,
     "ELF"},
    {0, "\xCF\xFA\xED\xFE"sv, "MACH-O"},
    {0, "\xCE\xFA\xED\xFE"sv, "MACH-O"},
    {0, "\0asm"sv, "WASM"},
    // Fonts and databases.
    {0, "OTTO"sv, "OTF"},
    {0, "wOFF"sv, "WOFF"},
    {0, "wOF2"sv, "WOFF2"},
    {0, "SQLite format 3\0"sv, "SQLITE"},
};

// RIFF holds pictures too (AVI frames, WebP): only its sound is told.
bool IsWave(std::string_view Start) {
  return IEHasAt(Start, 0, "RIFF"sv) && IEHasAt(Start, 8, "WAVE"sv);
}

// A Windows program: the DOS stub's "MZ" and, where the stub says, the "PE" header.
bool IsWindowsProgram(std::string_view Start) {
  if (!IEHasAt(Start, 0, "MZ"sv) || Start.size() < 0x40) return false;
  const std::size_t Pe = IEDWordAt(Start, 0x3C, false);
  return Pe + 4 > Start.size() || IEHasAt(Start, Pe, "PE\0\0"sv);
}

// MPEG audio of layer III without a tag before it: a frame header of a bit rate and a sampling
// rate that are not reserved.
bool IsMp3Frame(std::string_view Start) {
  if (Start.size() < 4) return false;
  const auto B1 = static_cast<unsigned char>(Start[1]), B2 = static_cast<unsigned char>(Start[2]);
  const bool Sync = static_cast<unsigned char>(Start[0]) == 0xFF && (B1 & 0xE0) == 0xE0;
  const bool Version = ((B1 >> 3) & 3) != 1, LayerThree = ((B1 >> 1) & 3) == 1;
  const unsigned BitRate = B2 >> 4, SamplingRate = (B2 >> 2) & 3;
  return Sync && Version && LayerThree && BitRate != 0 && BitRate != 15 && SamplingRate != 3;
}

// A TrueType collection: its tag, then its version, 1.0 or 2.0.
bool IsFontCollection(std::string_view Start) {
  return IEHasAt(Start, 0, "ttcf\0\x01\0\0"sv) || IEHasAt(Start, 0, "ttcf\0\x02\0\0"sv);
}

// A Type 1 font's text starts with one of these comments; in its binary form (PFB) after the
// header of its first segment, a segment of text (80 01) and its length.
bool StartsAsType1(std::string_view Start, std::size_t At) {
  return IEHasAt(Start, At, "%!PS-AdobeFont"sv) || IEHasAt(Start, At, "%!FontType1"sv);
}

// A TrueType font (OpenType's with TrueType outlines, or Apple's "true"): its version, then a
// table directory whose records all lie in Start, each a table of a tag of printable characters
// placed past the directory and ending within the 4 GB a font's offsets reach. A start of zeros and
// ones with no such directory is no font.
bool IsTrueTypeFont(std::string_view Start) {
  constexpr std::size_t DirectoryAt = 12, RecordSize = 16;
  if (!IEHasAt(Start, 0, "\0\x01\0\0"sv) && !IEHasAt(Start, 0, "true"sv)) return false;
  if (Start.size() < DirectoryAt) return false;
  const std::size_t Tables = IEWordAt(Start, 4, true);
  const std::size_t DirectoryEnd = DirectoryAt + Tables * RecordSize;
  if (Tables == 0 || DirectoryEnd > Start.size()) return false;
  for (std::size_t At = DirectoryAt; At < DirectoryEnd; At += RecordSize) {
    const std::string_view Tag = Start.substr(At, 4);
    const bool Printable =
        Tag[0] != ' ' && std::all_of(Tag.begin(), Tag.end(), [](char C) { return C >= 0x20 && C <= 0x7E; });
    const Int64 Offset = IEDWordAt(Start, At + 8, true), Length = IEDWordAt(Start, At + 12, true);
    if (!Printable || Offset < static_cast<Int64>(DirectoryEnd) || Offset + Length > 0xFFFFFFFF) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> IENoPictureKind(std::string_view Start) {
  for (const TKindSignature& Signature : KindSignatures)
    if (IEHasAt(Start, Signature.Offset, Signature.Bytes)) return Signature.Kind;
  if (IsWave(Start)) return "WAV"sv;
  if (IsWindowsProgram(Start)) return "EXE"sv;
  if (IsMp3Frame(Start)) return "MP3"sv;
  if (IsTrueTypeFont(Start)) return "TTF"sv;
  if (IsFontCollection(Start)) return "TTC"sv;
  if (StartsAsType1(Start, 0)) return "PFA"sv;
  if (IEHasAt(Start, 0, "\x80\x01"sv) && StartsAsType1(Start, 6)) return "PFB"sv;
  return std::nullopt;
}
