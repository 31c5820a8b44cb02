#include "imaging/io/iewhynopicture.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/system/ScopeExit.h"
#include "platform/system/Strings.h"

namespace {

// How much of the start is looked at: enough for a signature and a line or two of text.
constexpr Integer LookedAt = 512;

// The short name of a format: its first extension, as file names show it ("PNG").
std::string ShortName(TIEFileType FileType) {
  const TIEFileFormatInfo* Info = FindFileFormatInfo(FileType);
  if (!Info) return {};
  const std::string First = Info->Extension.substr(0, Info->Extension.find(';'));
  return First.empty() ? Info->FullName : UpperCase(First);
}

// Text: no control character but tab, line ends, form feed and escape; bytes above 127 may be
// any 8-bit or UTF-8 text.
bool IsText(std::string_view Bytes) {
  return !Bytes.empty() && std::all_of(Bytes.begin(), Bytes.end(), [](char C) {
    const auto B = static_cast<unsigned char>(C);
    return B >= 0x20 ? B != 0x7F : B == '\t' || B == '\n' || B == '\r' || B == '\f' || B == 0x1B;
  });
}

bool StartsWith(std::string_view Bytes, std::string_view Signature) {
  return Bytes.substr(0, Signature.size()) == Signature;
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
  const std::string Name = ShortName(Named);
  if (Name.empty()) return std::nullopt;
  Stream->SetPosition(Start);
  const TIEFileType Found = DetectStreamFormat(Stream);
  if (Found != ioUnknown && Found != Named && !ShortName(Found).empty())
    return TRefusal{TRefusalKind::OtherFormat, {Name, ShortName(Found)}};
  // A file of its own format whose coding is text (PNM's "P3") is damaged, not text.
  if (Found != Named && IsText(Bytes)) return TRefusal{TRefusalKind::HoldsText, {Name}};
  return std::nullopt;
}

std::optional<TRefusal> IEUnreadablePicture(TIEFileType Named) {
  const std::string Name = ShortName(Named);
  if (Name.empty()) return std::nullopt;
  return TRefusal{TRefusalKind::DamagedPicture, {Name}};
}
