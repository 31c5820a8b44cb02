// The names of the video subtypes and analog video standards.
#include "platform/media/DShowFormats.h"

#include <iterator>

namespace {

// Turns the identifiers of a capture format into display text by a linear search through two
// constant tables. A subtype GUID yields the name of the one row it equals, while a mask of analog
// standards is tested against each row and may yield several names. Neither function keeps state
// between calls.
struct TSubtypeName {
  GUID Subtype;
  const char* Name;
};

// Letter case in a code counts, as its bytes form the GUID's first field: 'Y', 'U', 'Y', '2' gives
// 0x32595559. The shown name may differ in case, so dvsd is listed as DVSD.
const TSubtypeName SubtypeNames[] = {
    {FourCCSubtype('C', 'L', 'P', 'L'), "CLPL"},
    {FourCCSubtype('Y', 'U', 'Y', 'V'), "YUYV"},
    {FourCCSubtype('I', 'Y', 'U', 'V'), "IYUV"},
    {FourCCSubtype('Y', 'V', 'U', '9'), "YVU9"},
    {FourCCSubtype('Y', '4', '1', '1'), "Y411"},
    {FourCCSubtype('Y', '4', '1', 'P'), "Y41P"},
    {FourCCSubtype('Y', 'U', 'Y', '2'), "YUY2"},
    {FourCCSubtype('Y', 'V', 'Y', 'U'), "YVYU"},
    {FourCCSubtype('U', 'Y', 'V', 'Y'), "UYVY"},
    {FourCCSubtype('Y', '2', '1', '1'), "Y211"},
    {FourCCSubtype('Y', 'V', '1', '2'), "YV12"},
    {FourCCSubtype('C', 'L', 'J', 'R'), "CLJR"},
    {FourCCSubtype('I', 'F', '0', '9'), "IF09"},
    {FourCCSubtype('C', 'P', 'L', 'A'), "CPLA"},
    {FourCCSubtype('M', 'J', 'P', 'G'), "MJPG"},
    {FourCCSubtype('T', 'V', 'M', 'J'), "TVMJ"},
    {FourCCSubtype('W', 'A', 'K', 'E'), "WAKE"},
    {FourCCSubtype('C', 'F', 'C', 'C'), "CFCC"},
    {FourCCSubtype('I', 'J', 'P', 'G'), "IJPG"},
    {FourCCSubtype('P', 'l', 'u', 'm'), "Plum"},
    {FourCCSubtype('d', 'v', 'c', 's'), "DVCS"},
    {FourCCSubtype('d', 'v', 's', 'd'), "DVSD"},
    {FourCCSubtype('M', 'D', 'V', 'F'), "MDVF"},
    {RGBSubtype(0xE436EB78), "RGB1"},
    {RGBSubtype(0xE436EB79), "RGB4"},
    {RGBSubtype(0xE436EB7A), "RGB8"},
    {RGBSubtype(0xE436EB7B), "RGB565"},
    {RGBSubtype(0xE436EB7C), "RGB555"},
    {RGBSubtype(0xE436EB7D), "RGB24"},
    {RGBSubtype(0xE436EB7E), "RGB32"},
    {GUID{0x297C55AF, 0xE209, 0x4CB3, {0xB7, 0x57, 0xC7, 0x6D, 0x6B, 0x9C, 0x88, 0xA8}}, "ARGB1555"},
    {GUID{0x6E6415E6, 0x5C24, 0x425F, {0x93, 0xCD, 0x80, 0x10, 0x2B, 0x3D, 0x1C, 0xCA}}, "ARGB4444"},
    {MEDIASUBTYPE_ARGB32, "ARGB32"},
    {FourCCSubtype('A', 'Y', 'U', 'V'), "AYUV"},
    {FourCCSubtype('A', 'I', '4', '4'), "AI44"},
    {FourCCSubtype('I', 'A', '4', '4'), "IA44"},
};
// The header promises 36 names; adding or dropping a row stops the build until this count is
// changed too.
static_assert(std::size(SubtypeNames) == 36);

struct TStandardName {
  ULONG Flag;
  const char* Name;
};

// Row order is the order of the names in the result. Bits 0x8 and 0x40 have no row and so add
// nothing.
const TStandardName StandardNames[] = {
    {0x1, "NTSC_M"},      {0x2, "NTSC_M_J"},     {0x4, "NTSC_433"},         {0x10, "PAL_B"},
    {0x20, "PAL_D"},      {0x80, "PAL_H"},       {0x100, "PAL_I"},          {0x200, "PAL_M"},
    {0x400, "PAL_N"},     {0x800, "PAL_60"},     {0x1000, "SECAM_B"},       {0x2000, "SECAM_D"},
    {0x4000, "SECAM_G"},  {0x8000, "SECAM_H"},   {0x10000, "SECAM_K"},      {0x20000, "SECAM_K1"},
    {0x40000, "SECAM_L"}, {0x80000, "SECAM_L1"}, {0x100000, "PAL_N_COMBO"},
};

}  // namespace

std::string VideoSubtypeName(const GUID& Subtype) {
  for (const TSubtypeName& Entry : SubtypeNames)
    if (IsEqualGUID(Entry.Subtype, Subtype)) return Entry.Name;
  return {};
}

// Mask 0x11 gives "NTSC_M PAL_B"; 0 or only unnamed bits give an empty string.
std::string AnalogVideoStandardNames(ULONG Mask) {
  std::string Names;
  for (const TStandardName& Entry : StandardNames) {
    if ((Mask & Entry.Flag) == 0) continue;
    // Added only between names, so the result has no leading or trailing space.
    if (!Names.empty()) Names += ' ';
    Names += Entry.Name;
  }
  return Names;
}
