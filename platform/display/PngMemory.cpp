// PNG in memory through libpng; its error exits come back through setjmp.
#include "platform/display/PngMemory.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <vector>

#include "platform/system/PngReadGuard.h"
#include "platform/system/Streams.h"

namespace {

constexpr png_uint_32 MaxSide = 16384;

void WriteBytes(png_structp Png, png_bytep Data, png_size_t Count) {
  static_cast<std::string*>(png_get_io_ptr(Png))->append(reinterpret_cast<const char*>(Data), Count);
}

void NoFlush(png_structp) {}

// Bad clipboard data is an answer of false, not a message on the terminal.
void QuietError(png_structp Png, png_const_charp) {
  png_longjmp(Png, 1);
}
void QuietWarning(png_structp, png_const_charp) {}

// Everything libpng may jump over lives outside the functions that call setjmp.
struct TPngState {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  std::vector<png_byte> Rows;
  TPngGuardedRead Reader;
};

bool WriteAll(TPngState& S, const TDesktopImage& Image, std::string& Out) {
  if (setjmp(png_jmpbuf(S.Png))) return false;
  png_set_write_fn(S.Png, &Out, WriteBytes, NoFlush);
  png_set_IHDR(S.Png, S.Info, static_cast<png_uint_32>(Image.Width), static_cast<png_uint_32>(Image.Height),
               8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(S.Png, S.Info);
  for (Integer Y = 0; Y < Image.Height; ++Y) {
    const DWORD* Src = Image.Pixels.data() + static_cast<std::size_t>(Y) * Image.Width;
    for (Integer X = 0; X < Image.Width; ++X) {
      png_byte* D = S.Rows.data() + static_cast<std::size_t>(X) * 4;
      D[0] = static_cast<png_byte>(Src[X] >> 16);
      D[1] = static_cast<png_byte>(Src[X] >> 8);
      D[2] = static_cast<png_byte>(Src[X]);
      D[3] = static_cast<png_byte>(Src[X] >> 24);
    }
    png_write_row(S.Png, S.Rows.data());
  }
  png_write_end(S.Png, nullptr);
  return true;
}

// Rows are read straight into the picture's words, so the picture is the only copy held: libpng
// gives B, G, R, A bytes, which a little-endian machine reads as the word 0xAARRGGBB.
static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

bool ReadAll(TPngState& S, TStream* Stream, TDesktopImage& Image) {
  if (setjmp(png_jmpbuf(S.Png))) return false;
  S.Reader.Attach(S.Png, Stream);
  png_set_user_limits(S.Png, MaxSide, MaxSide);
  png_read_info(S.Png, S.Info);
  if (S.Reader.RowsClaimMoreThanLeft(png_get_image_width(S.Png, S.Info), png_get_image_height(S.Png, S.Info),
                                     png_get_bit_depth(S.Png, S.Info), png_get_color_type(S.Png, S.Info)))
    return false;
  png_set_expand(S.Png);
  png_set_strip_16(S.Png);
  png_set_gray_to_rgb(S.Png);
  png_set_bgr(S.Png);
  png_set_filler(S.Png, 0xFF, PNG_FILLER_AFTER);
  const int Passes = png_set_interlace_handling(S.Png);
  png_read_update_info(S.Png, S.Info);
  const png_uint_32 W = png_get_image_width(S.Png, S.Info), H = png_get_image_height(S.Png, S.Info);
  if (W == 0 || H == 0 || png_get_rowbytes(S.Png, S.Info) != static_cast<png_size_t>(W) * sizeof(DWORD))
    return false;
  Image.Pixels.resize(static_cast<std::size_t>(W) * H);
  for (int Pass = 0; Pass < Passes; ++Pass)
    for (png_uint_32 Y = 0; Y < H; ++Y)
      png_read_row(S.Png, reinterpret_cast<png_bytep>(Image.Pixels.data() + static_cast<std::size_t>(Y) * W),
                   nullptr);
  png_read_end(S.Png, nullptr);
  Image.Width = static_cast<Integer>(W);
  Image.Height = static_cast<Integer>(H);
  return true;
}

}  // namespace

std::string EncodePng(const TDesktopImage& Image) {
  if (Image.Width <= 0 || Image.Height <= 0 ||
      Image.Pixels.size() != static_cast<std::size_t>(Image.Width) * static_cast<std::size_t>(Image.Height))
    return {};
  TPngState S;
  S.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  S.Info = S.Png != nullptr ? png_create_info_struct(S.Png) : nullptr;
  S.Rows.resize(static_cast<std::size_t>(Image.Width) * 4);
  std::string Out;
  const bool Ok = S.Info != nullptr && WriteAll(S, Image, Out);
  png_destroy_write_struct(S.Png != nullptr ? &S.Png : nullptr, S.Info != nullptr ? &S.Info : nullptr);
  return Ok ? Out : std::string();
}

bool DecodePng(const std::string& Bytes, TDesktopImage& Image) {
  TReadOnlyMemoryStream Stream(Bytes.data(), static_cast<Int64>(Bytes.size()));
  return DecodePng(&Stream, Image);
}

bool DecodePng(TStream* Stream, TDesktopImage& Image) {
  TPngState S;
  S.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  S.Info = S.Png != nullptr ? png_create_info_struct(S.Png) : nullptr;
  TDesktopImage Read;
  const bool Ok = S.Info != nullptr && ReadAll(S, Stream, Read);
  png_destroy_read_struct(S.Png != nullptr ? &S.Png : nullptr, S.Info != nullptr ? &S.Info : nullptr,
                          nullptr);
  if (Ok) Image = std::move(Read);
  return Ok;
}
