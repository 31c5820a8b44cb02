// Linked into every test program: started by hand, it draws text with the fonts CTest gives it
// (cmake/TestFonts.cmake), not with whatever else the machine has. A configuration set outside
// stays. Fonts are looked up first when text is drawn, well after this runs.
#include <cstdlib>

namespace {

const bool TestFontsChosen = [] { return setenv("FONTCONFIG_FILE", TILVAROK_TEST_FONTS_CONFIG, 0) == 0; }();

}  // namespace
