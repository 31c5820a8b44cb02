// The names of capture formats: the video subtypes the library knows and the analog standards.
#include <gtest/gtest.h>

#include "platform/media/DShowFormats.h"

namespace {

// Each row feeds one subtype to the lookup and compares the name it gives, with an empty string
// standing for an unknown subtype. The name need not repeat the code's spelling: dvsd comes back
// as DVSD. Matching is by exact value, so mjpg in small letters finds nothing although MJPG does.
TEST(CaptureFormatNames, SubtypesByTheirPublishedValues) {
  struct TCase {
    GUID Subtype;
    const char* Name;
  } Cases[] = {
      {FourCCSubtype('M', 'J', 'P', 'G'), "MJPG"},
      {FourCCSubtype('Y', 'U', 'Y', '2'), "YUY2"},
      {FourCCSubtype('d', 'v', 's', 'd'), "DVSD"},
      {FourCCSubtype('P', 'l', 'u', 'm'), "Plum"},
      {FourCCSubtype('I', 'A', '4', '4'), "IA44"},
      {GUID{0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "RGB24"},
      {GUID{0xE436EB78, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, "RGB1"},
      {GUID{0x773C9AC0, 0x3274, 0x11D0, {0xB7, 0x24, 0x00, 0xAA, 0x00, 0x6C, 0x1A, 0x01}}, "ARGB32"},
      // Not in the table: another code, a code's case changed, the RGB family's next value.
      {FourCCSubtype('H', '2', '6', '4'), ""},
      {FourCCSubtype('m', 'j', 'p', 'g'), ""},
      {GUID{0xE436EB7F, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}, ""},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(VideoSubtypeName(Case.Subtype), Case.Name) << Case.Name;
}

// Names follow rising flag value and are joined by single spaces. Bits without a name must leave
// no gap behind: 0x40, 0x80 and 0x200000 together give just PAL_H, and 0x8 with 0x40 gives an
// empty string.
TEST(CaptureFormatNames, StandardsInFlagOrderWithoutTheUnnamedBits) {
  struct TCase {
    ULONG Mask;
    const char* Names;
  } Cases[] = {
      {0, ""},
      {0x1, "NTSC_M"},
      {0x100000 | 0x10 | 0x1, "NTSC_M PAL_B PAL_N_COMBO"},
      {0x8 | 0x40, ""},
      {0x40 | 0x80 | 0x200000, "PAL_H"},
      {0xFFFFFFFF,
       "NTSC_M NTSC_M_J NTSC_433 PAL_B PAL_D PAL_H PAL_I PAL_M PAL_N PAL_60 SECAM_B SECAM_D SECAM_G SECAM_H "
       "SECAM_K SECAM_K1 SECAM_L SECAM_L1 PAL_N_COMBO"},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(AnalogVideoStandardNames(Case.Mask), Case.Names) << Case.Mask;
}

}  // namespace
