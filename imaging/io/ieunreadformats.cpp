#include "imaging/io/ieunreadformats.h"

#include <algorithm>
#include <cstddef>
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

// The HEIF brands of still pictures and sequences: the general ones, and those of a coding
// (HEVC's, AVC's); AVIF's are HEIF's too, but named apart.
bool IsGeneralHeifBrand(std::string_view Brand) {
  return IsOneOf(Brand, {"mif1"sv, "msf1"sv, "mif2"sv});
}
bool IsHeifBrand(std::string_view Brand) {
  return IsGeneralHeifBrand(Brand) || IsOneOf(Brand, {"heic"sv, "heix"sv, "heim"sv, "heis"sv, "hevc"sv,
                                                      "hevx"sv, "hevm"sv, "hevs"sv, "avci"sv, "avcs"sv});
}
bool IsAvifBrand(std::string_view Brand) {
  return IsOneOf(Brand, {"avif"sv, "avis"sv});
}

// An ISO base media file whose first box is its file-type box: the major brand, the minor version and
// the compatible brands, as many as the box's size holds within Start. A general HEIF brand names
// the coding among the compatible brands.
std::optional<std::string_view> IsoMediaPictureFormat(std::string_view Start) {
  constexpr std::size_t BrandsAt = 16;
  if (!IEHasAt(Start, 4, "ftyp"sv) || Start.size() < BrandsAt) return std::nullopt;
  const Cardinal BoxSize = IEDWordAt(Start, 0, true);
  if (BoxSize < BrandsAt || BoxSize % 4 != 0) return std::nullopt;
  const std::string_view Major = Start.substr(8, 4);
  if (IsAvifBrand(Major)) return "AVIF"sv;
  if (!IsHeifBrand(Major)) return std::nullopt;
  if (IsGeneralHeifBrand(Major)) {
    const std::size_t End = std::min<std::size_t>(BoxSize, Start.size());
    for (std::size_t At = BrandsAt; At + 4 <= End; At += 4)
      if (IsAvifBrand(Start.substr(At, 4))) return "AVIF"sv;
  }
  return "HEIF/HEIC"sv;
}

// A ZIP archive whose first entry is OpenRaster's "mimetype", stored, holding the format's type.
bool IsOpenRaster(std::string_view Start) {
  constexpr std::string_view Name = "mimetype"sv, Type = "image/openraster"sv;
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

}  // namespace

std::optional<std::string_view> IEUnreadPictureFormat(std::string_view Start) {
  if (const std::optional<std::string_view> Format = IsoMediaPictureFormat(Start)) return Format;
  if (IEHasAt(Start, 0, JpegXlCodeStream) || IEHasAt(Start, 0, JpegXlContainer)) return "JPEG XL"sv;
  if (IEHasAt(Start, 0, "RIFF"sv) && IEHasAt(Start, 8, "WEBP"sv)) return "WebP"sv;
  if (IsOpenRaster(Start)) return "OpenRaster"sv;
  return std::nullopt;
}
