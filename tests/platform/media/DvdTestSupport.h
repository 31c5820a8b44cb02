#pragma once
// Disc folders made by ffmpeg (MPEG-2) and dvdauthor from one movie of two one-second parts
// (red, then blue). The disc: two titles, the first of two chapters (a part each), the second
// of one. The chained disc: two titles of one title set, both of the whole movie, the first
// going on into the second by its own command. Removed with the object.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/Strings.h"
#include "tests/platform/media/SoundMovieSupport.h"

class TTestDisc {
 public:
  TTestDisc() : FFolder(TemporaryPath("disc")) {
    std::filesystem::create_directories(FFolder);
    const std::string Movie =
        "ffmpeg -loglevel error -y -f lavfi -i color=c=red:s=720x576:r=25:d=1 -f lavfi -i "
        "color=c=blue:s=720x576:r=25:d=1 -f lavfi -i anullsrc=r=48000:cl=stereo "
        "-filter_complex \"[0][1]concat=n=2:v=1:a=0[v]\" -map \"[v]\" -map 2 -t 2 "
        "-target pal-dvd -b:v 500k \"" +
        FFolder + "/a.mpg\"";
    std::ofstream(FFolder + "/chained.xml") << "<dvdauthor dest=\"chained\"><vmgm/><titleset><titles>"
                                               "<pgc><vob file=\"a.mpg\"/><post>jump title 2;</post></pgc>"
                                               "<pgc><vob file=\"a.mpg\"/></pgc>"
                                               "</titles></titleset></dvdauthor>";
    const std::string Author =
        "cd \"" + FFolder +
        "\" && export VIDEO_FORMAT=PAL && dvdauthor -o disc -t -c 0,1 a.mpg && "
        "dvdauthor -o disc -t a.mpg && dvdauthor -o disc -T && dvdauthor -x chained.xml";
    FMade = std::system(Movie.c_str()) == 0 && std::system(("(" + Author + ") >/dev/null 2>&1").c_str()) == 0;
  }
  ~TTestDisc() { std::filesystem::remove_all(FFolder); }
  bool Made() const { return FMade; }
  std::u16string Path() const { return Utf8ToUtf16(FFolder + "/disc"); }
  std::u16string ChainedPath() const { return Utf8ToUtf16(FFolder + "/chained"); }

 private:
  std::string FFolder;
  bool FMade = false;
};
