// The program's version: the text the build stamps into this file, and its parts.
#include <optional>
#include <string>

#include "app/Functions.h"
#include "platform/system/Strings.h"

#ifndef TILVAROK_FILE_VERSION
#error "The build stamps TILVAROK_FILE_VERSION into this file"
#endif

const char* const ProgramFileVersion = TILVAROK_FILE_VERSION;
std::string VersionMajor, VersionMinor, VersionRelease, VersionBuild, VersionText;

namespace {
struct TVersionParts {
  std::string Major, Minor, Release, Build;
  std::string Shown() const { return Major + "." + Minor + "." + Build; }
};

// The parts of Text; none without three points.
std::optional<TVersionParts> SplitVersion(const std::string& Text) {
  // Positions of the first three points.
  std::size_t Points[3];
  std::size_t From = 0;
  for (std::size_t& P : Points) {
    P = Text.find('.', From);
    if (P == std::string::npos || P == 0) return std::nullopt;
    From = P + 1;
  }
  return TVersionParts{Text.substr(0, 1), Text.substr(Points[1] - 1, 1), Text.substr(Points[2] - 1, 1),
                       Text.substr(Points[2] + 1, 3)};
}
}  // namespace

bool ParseFileVersion(const std::string& Text) {
  const std::optional<TVersionParts> Parts = SplitVersion(Text);
  if (!Parts) return false;
  VersionMajor = Parts->Major;
  VersionMinor = Parts->Minor;
  VersionRelease = Parts->Release;
  VersionBuild = Parts->Build;
  VersionText = Parts->Shown();
  return true;
}

std::string ShownVersion(const std::string& Text) {
  // A text the parts do not hold whole (a part of two digits, a fifth part) would lose more than
  // its release: it is shown as it is.
  const std::optional<TVersionParts> Parts = SplitVersion(Text);
  if (!Parts || Text != Parts->Major + "." + Parts->Minor + "." + Parts->Release + "." + Parts->Build)
    return Text;
  return Parts->Shown();
}

void ReadFileVersion() {
  ParseFileVersion(ProgramFileVersion);
}
