#pragma once
// Picture formats no reader takes, known by how their files start: a file of one of them named as
// a picture the program reads is told as a picture of its own format, to be converted or replaced,
// not as a damaged picture to save again nor as a file that holds none.
#include <optional>
#include <string_view>

// The name of the picture format whose files start as Start does ("HEIF/HEIC", "AVIF", "JPEG XL",
// "WebP", "OpenRaster", "Krita", "FITS", "QOI", "DDS", "OpenEXR", "Radiance HDR", "GIMP XCF",
// "Photoshop PSB"), as its makers write it; nothing when Start is of no such format.
std::optional<std::string_view> IEUnreadPictureFormat(std::string_view Start);
