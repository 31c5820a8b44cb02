// PNG pictures another program put on the desktop's clipboard: the decode, and the picture
// written back as the program offers its own.
#include "fuzz/FuzzSupport.h"
#include "platform/display/PngMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::Refusable([&] {
    TDesktopImage Image;
    if (DecodePng(std::string(reinterpret_cast<const char*>(Data), Size), Image)) (void)EncodePng(Image);
  });
  return 0;
}
