// The open dialog's preview loads a picture through the class library's picture, whose PNG and
// GIF classes refuse damaged files: the reason the program words for such a refusal is wholly in
// the language in force.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Languages.h"
#include "app/MessageTexts.h"
#include "platform/classes/Graphic.h"
#include "platform/system/IniFiles.h"
#include "platform/system/ScopeExit.h"
#include "tests/support/ProcessTempFolder.h"

namespace {

std::string ShippedLanguage(const std::string& Name) {
  return std::string(TILVAROK_TEST_DATA) + "/../../assets/Languages/" + Name + ".lan";
}

std::string FixtureBytes(const std::string& Fixture) {
  std::ifstream In(std::string(TILVAROK_TEST_DATA) + "/" + Fixture, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

// The fixture with Change applied, written as Name; its path.
template <class F>
std::string DamagedCopy(const std::string& Fixture, const std::string& Name, F Change) {
  std::string File = FixtureBytes(Fixture);
  Change(File);
  const std::string Path = ProcessTempPath(Name);
  std::ofstream(Path, std::ios::binary) << File;
  return Path;
}

struct TDamagedPicture {
  std::string Path;
  const char* Key;
  std::vector<std::string> Values;
};

}  // namespace

TEST(PictureClassRefusals, ADamagedPngOrGifIsRefusedInTheLanguageInForce) {
  const auto Restore = ScopeExit([] { LoadLanguageFile(ShippedLanguage("English")); });
  // palette8_trns.png (pnmtopng's): IHDR, a PLTE of 126 bytes, tRNS, IDAT.
  const auto IdatData = [](const std::string& File) { return File.find("IDAT") + 4; };
  const TDamagedPicture Cases[] = {
      {DamagedCopy("png/palette8_trns.png", "zlib.png", [&](std::string& F) { F[IdatData(F)] = 0x09; }),
       "RefusalPngCompressedData",
       {"-3"}},
      {DamagedCopy("png/palette8_trns.png", "crc.png",
                   [](std::string& F) { F[F.find("PLTE") + 4 + 126] ^= 1; }),
       "RefusalPngInvalidCrc",
       {"PLTE"}},
      {DamagedCopy("png/palette8_trns.png", "cut.png", [&](std::string& F) { F.resize(IdatData(F) + 30); }),
       "RefusalPngUnexpectedEnd",
       {}},
      {DamagedCopy("gif/photo.gif", "cut.gif", [](std::string& F) { F.resize(100); }),
       "RefusalGifPrematureEnd",
       {}},
  };
  for (const char* Name : {"German", "Dutch"}) {
    SCOPED_TRACE(Name);
    LoadLanguageFile(ShippedLanguage(Name));
    TIniFile File(ShippedLanguage(Name));
    for (const TDamagedPicture& C : Cases) {
      SCOPED_TRACE(C.Path);
      std::string Expected = File.ReadString(MessagesSection, C.Key, "");
      ASSERT_FALSE(Expected.empty()) << C.Key;
      for (const std::string& Value : C.Values) Expected.replace(Expected.find("%s"), 2, Value);
      TPicture Preview;
      try {
        Preview.LoadFromFile(C.Path);
        ADD_FAILURE() << "loaded";
      } catch (const Exception& E) {
        const std::string Reason = ReasonText(E);
        EXPECT_EQ(Reason, Expected);
        EXPECT_NE(Reason, E.GetMessage()) << "the library's English";
      }
    }
  }
}
