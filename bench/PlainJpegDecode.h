#pragma once
// The JPEG yardstick: plain libjpeg decoding a file in memory into one B-G-R buffer, the least
// work any loader of the file can do.
#include <jpeglib.h>

#include <cstddef>
#include <string>
#include <vector>

// Decodes Jpeg into Pixels, resized to the picture's rows of 3 bytes a pixel.
inline void DecodeJpegPlain(const std::string& Jpeg, std::vector<unsigned char>& Pixels) {
  jpeg_decompress_struct Info{};
  jpeg_error_mgr Errors{};
  Info.err = jpeg_std_error(&Errors);
  jpeg_create_decompress(&Info);
  jpeg_mem_src(&Info, reinterpret_cast<const unsigned char*>(Jpeg.data()), Jpeg.size());
  jpeg_read_header(&Info, TRUE);
  Info.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&Info);
  const size_t RowBytes = static_cast<size_t>(Info.output_width) * 3;
  Pixels.resize(RowBytes * Info.output_height);
  while (Info.output_scanline < Info.output_height) {
    JSAMPROW Row = Pixels.data() + static_cast<size_t>(Info.output_scanline) * RowBytes;
    jpeg_read_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_decompress(&Info);
  jpeg_destroy_decompress(&Info);
}
