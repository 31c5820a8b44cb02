#include "imaging/io/ieunreadformats.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "imaging/io/iesignatures.h"

namespace {

using namespace std::string_view_literals;

// JPEG XL's bare code stream, and the signature box its container starts with.
constexpr std::string_view JpegXlCodeStream = "\xFF\x0A"sv;
constexpr std::string_view JpegXlContainer =
    "\0\0\0\x0C"
    "JXL \x0D\x0A\x87\x0A"sv;

bool IsOneOf(std::string_view Brand, std::initializer_list<std::string_view> Brands) {
  return std::find(Brands.begin(), Brands.end(), Brand) != Brands.end();
}

// The HEIF brands of still pictures and sequences: the general ones (MIAF's among them), and those
// of a coding (HEVC's, AVC's, JPEG's); AVIF's are HEIF's too, but named apart.
bool IsGeneralHeifBrand(std::string_view Brand) {
  return IsOneOf(Brand, {"mif1"sv, "msf1"sv, "mif2"sv, "miaf"sv});
}
bool IsHeifBrand(std::string_view Brand) {
  return IsGeneralHeifBrand(Brand) ||
         IsOneOf(Brand, {"heic"sv, "heix"sv, "heim"sv, "heis"sv, "hevc"sv, "hevx"sv, "hevm"sv, "hevs"sv,
                         "avci"sv, "avcs"sv, "jpeg"sv});
}
bool IsAvifBrand(std::string_view Brand) {
  return IsOneOf(Brand, {"avif"sv, "avis"sv});
}

// An ISO base media file whose first box is its file-type box: the major brand, the minor version and
// the compatible brands, as many as the box's size holds within Start. The size takes any of its
// forms: the box's own, 1 for a 64-bit size after the type, 0 for a box that runs to the file's end.
// A general HEIF brand names the coding among the compatible brands.
std::optional<std::string_view> IsoMediaPictureFormat(std::string_view Start) {
  if (!IEHasAt(Start, 4, "ftyp"sv) || Start.size() < 16) return std::nullopt;
  const Cardinal Size = IEDWordAt(Start, 0, true);
  std::size_t HeaderSize = 8;
  std::uint64_t BoxSize = Size;
  if (Size == 0) {
    BoxSize = Start.size();
  } else if (Size == 1) {
    HeaderSize = 16;
    BoxSize = std::uint64_t{IEDWordAt(Start, 8, true)} << 32 | IEDWordAt(Start, 12, true);
  }
  const std::size_t MajorAt = HeaderSize, BrandsAt = HeaderSize + 8;
  if (Start.size() < BrandsAt) return std::nullopt;
  if (Size != 0 && (BoxSize < BrandsAt || BoxSize % 4 != 0)) return std::nullopt;
  const std::string_view Major = Start.substr(MajorAt, 4);
  if (IsAvifBrand(Major)) return "AVIF"sv;
  if (!IsHeifBrand(Major)) return std::nullopt;
  if (IsGeneralHeifBrand(Major)) {
    const std::size_t End = static_cast<std::size_t>(std::min<std::uint64_t>(BoxSize, Start.size()));
    for (std::size_t At = BrandsAt; At + 4 <= End; At += 4)
      if (IsAvifBrand(Start.substr(At, 4))) return "AVIF"sv;
  }
  return "HEIF/HEIC"sv;
}

// Whether a ZIP archive's first entry is "mimetype", stored, holding Type: how the formats that keep
// a picture's layers in a ZIP say which they are.
bool HoldsStoredMimeType(std::string_view Start, std::string_view Type) {
  constexpr std::string_view Name = "mimetype"sv;
  constexpr std::size_t NameAt = 30;
  if (!IEHasAt(Start, 0, "PK\x03\x04"sv) || Start.size() < NameAt) return false;
  const Word Flags = IEWordAt(Start, 6, false), Method = IEWordAt(Start, 8, false);
  const Cardinal Stored = IEDWordAt(Start, 18, false);
  const Word NameLength = IEWordAt(Start, 26, false), ExtraLength = IEWordAt(Start, 28, false);
  // Sizes that follow the data (flag 3) are zero here.
  const bool Sized = (Flags & 8) != 0 || Stored == Type.size();
  return Method == 0 && Sized && NameLength == Name.size() && IEHasAt(Start, NameAt, Name) &&
         IEHasAt(Start, NameAt + NameLength + ExtraLength, Type);
}

std::optional<std::string_view> ZipPictureFormat(std::string_view Start) {
  if (HoldsStoredMimeType(Start, "image/openraster"sv)) return "OpenRaster"sv;
  if (HoldsStoredMimeType(Start, "application/x-krita"sv)) return "Krita"sv;
  return std::nullopt;
}

// FITS: a header of 80-character ASCII cards, the first SIMPLE, the second BITPIX, as the standard
// orders them.
bool IsFits(std::string_view Start) {
  constexpr std::size_t Card = 80;
  if (!IEHasAt(Start, 0, "SIMPLE  ="sv) || !IEHasAt(Start, Card, "BITPIX  ="sv)) return false;
  const std::string_view Cards = Start.substr(0, 2 * Card);
  return std::all_of(Cards.begin(), Cards.end(), [](char C) { return C >= 0x20 && C <= 0x7E; });
}

// QOI: its signature, then the width and height, 3 or 4 channels and a colour space of 0 or 1.
bool IsQoi(std::string_view Start) {
  if (!IEHasAt(Start, 0, "qoif"sv) || Start.size() < 14) return false;
  return (Start[12] == 3 || Start[12] == 4) && (Start[13] == 0 || Start[13] == 1);
}

// DirectDraw Surface: its signature, then its header's size, always 124.
bool IsDds(std::string_view Start) {
  return IEHasAt(Start, 0, "DDS "sv) && Start.size() >= 8 && IEDWordAt(Start, 4, false) == 124;
}

// OpenEXR: its magic number, then version 2 (the flags beside it vary).
bool IsOpenExr(std::string_view Start) {
  return IEHasAt(Start, 0, "\x76\x2F\x31\x01\x02"sv);
}

}  // namespace

std::optional<std::string_view> IEUnreadPictureFormat(std::string_view Start) {
  if (const std::optional<std::string_view> Format = IsoMediaPictureFormat(Start)) return Format;
  if (IEHasAt(Start, 0, JpegXlCodeStream) || IEHasAt(Start, 0, JpegXlContainer)) return "JPEG XL"sv;
  if (IEHasAt(Start, 0, "RIFF"sv) && IEHasAt(Start, 8, "WEBP"sv)) return "WebP"sv;
  if (const std::optional<std::string_view> Format = ZipPictureFormat(Start)) return Format;
  if (IsFits(Start)) return "FITS"sv;
  if (IsQoi(Start)) return "QOI"sv;
  if (IsDds(Start)) return "DDS"sv;
  if (IsOpenExr(Start)) return "OpenEXR"sv;
  if (IEHasAt(Start, 0, "#?RADIANCE"sv) || IEHasAt(Start, 0, "#?RGBE"sv)) return "Radiance HDR"sv;
  if (IEHasAt(Start, 0, "gimp xcf "sv)) return "GIMP XCF"sv;
  // Photoshop's large format: PSD's signature, version 2; the PSD reader takes version 1 only.
  if (IEHasAt(Start, 0, "8BPS\0\x02"sv)) return "Photoshop PSB"sv;
  return std::nullopt;
}
