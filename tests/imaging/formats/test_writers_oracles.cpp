// Every format the library writes, saved through the component from a photograph-like picture
// (ImageMagick's plasma fractal with a flat patch, so that run-length and LZW coders meet both
// runs and literals, at an odd width) and read back by another program: pixel for pixel where
// the format is lossless, within a bound on the peak signal-to-noise ratio where it is lossy.
// One row a format, pixel form and compression; a row is skipped only when its program is
// missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/OracleTestSupport.h"
#include "tests/support/MissingParts.h"

namespace {

constexpr Integer PhotoWidth = 97, PhotoHeight = 65;
constexpr double Exact = 0;  // no bound on the ratio: every sample equal

// The pixel forms a picture is saved from. Few and FewGrey hold 16 colours or greys (for the
// palette writers that keep them exactly); the alpha forms carry an alpha channel of opaque,
// ramped and clear parts.
enum class TForm { Colour, Few, FewGrey, Grey, Mono, Alpha, FewAlpha, Rgb48, Grey16 };

struct TPhoto {
  std::vector<Byte> Rgb, Few, FewGrey, Grey, Mono, Rgb16, Grey16;  // samples as ImageMagick prints them
  bool Made = false;
};

const TPhoto& Photo() {
  static const TPhoto P = [] {
    TPhoto Made;
    const std::string Size = std::to_string(PhotoWidth) + "x" + std::to_string(PhotoHeight);
    const std::string Recipe =
        "-seed 1 -size " + Size + " plasma:fractal -fill '#3060a0' -draw 'rectangle 10,40 50,60'";
    Made.Rgb = MagickSamples(Recipe, "-depth 8 rgb:-");
    Made.Few = MagickSamples(Recipe + " +dither -colors 16", "-depth 8 rgb:-");
    Made.FewGrey = MagickSamples(Recipe + " -colorspace gray +dither -colors 16", "-depth 8 gray:-");
    Made.Grey = MagickSamples(Recipe + " -colorspace gray", "-depth 8 gray:-");
    Made.Mono = MagickSamples(Recipe + " -colorspace gray -monochrome", "-depth 8 gray:-");
    Made.Rgb16 = MagickSamples(Recipe, "-depth 16 -endian MSB rgb:-");
    Made.Grey16 = MagickSamples(Recipe + " -colorspace gray", "-depth 16 -endian MSB gray:-");
    const size_t Pixels = static_cast<size_t>(PhotoWidth) * PhotoHeight;
    Made.Made = Made.Rgb.size() == Pixels * 3 && Made.Few.size() == Pixels * 3 &&
                Made.Grey.size() == Pixels && Made.FewGrey.size() == Pixels && Made.Mono.size() == Pixels &&
                Made.Rgb16.size() == Pixels * 6 && Made.Grey16.size() == Pixels * 2;
    return Made;
  }();
  return P;
}

// Opaque at the top, a ramp across the middle, clear and opaque halves at the bottom.
Byte AlphaAt(Integer X, Integer Y) {
  if (Y < PhotoHeight / 3) return 255;
  if (Y < 2 * PhotoHeight / 3) return static_cast<Byte>(X * 255 / (PhotoWidth - 1));
  return X < PhotoWidth / 2 ? 0 : 255;
}

bool HasAlpha(TForm Form) {
  return Form == TForm::Alpha || Form == TForm::FewAlpha;
}

// The picture of a form, and the parameters a load of such a file leaves.
void SetPicture(TIEBitmap& Picture, TIOParamsVals& Params, TForm Form) {
  const TPhoto& P = Photo();
  const TIEPixelFormat Format = Form == TForm::Grey || Form == TForm::FewGrey ? ie8g
                                : Form == TForm::Mono                         ? ie1g
                                : Form == TForm::Rgb48                        ? ieRGB48
                                : Form == TForm::Grey16                       ? ie16g
                                                                              : ie24RGB;
  Picture.Allocate(PhotoWidth, PhotoHeight, Format);
  const std::vector<Byte>& Colours = Form == TForm::Few || Form == TForm::FewAlpha ? P.Few : P.Rgb;
  for (Integer Y = 0; Y < PhotoHeight; ++Y)
    for (Integer X = 0; X < PhotoWidth; ++X) {
      const size_t I = static_cast<size_t>(Y) * PhotoWidth + X;
      switch (Format) {
        case ie8g:
          Picture.SetPixel8(X, Y, (Form == TForm::FewGrey ? P.FewGrey : P.Grey)[I]);
          break;
        case ie1g: {
          Byte& Eight = static_cast<Byte*>(Picture.GetScanline(Y))[X / 8];
          const Byte Bit = static_cast<Byte>(0x80 >> (X % 8));
          Eight = P.Mono[I] ? Eight | Bit : Eight & ~Bit;
          break;
        }
        case ieRGB48:
          Picture.SetPixel48(X, Y,
                             {Word(P.Rgb16[6 * I] << 8 | P.Rgb16[6 * I + 1]),
                              Word(P.Rgb16[6 * I + 2] << 8 | P.Rgb16[6 * I + 3]),
                              Word(P.Rgb16[6 * I + 4] << 8 | P.Rgb16[6 * I + 5])});
          break;
        case ie16g:
          Picture.SetPixel16(X, Y, Word(P.Grey16[2 * I] << 8 | P.Grey16[2 * I + 1]));
          break;
        default:
          Picture.SetPixel24(X, Y, {Colours[3 * I + 2], Colours[3 * I + 1], Colours[3 * I]});
          break;
      }
      if (HasAlpha(Form)) Picture.SetAlpha(X, Y, AlphaAt(X, Y));
    }
  const bool Deep = Form == TForm::Rgb48 || Form == TForm::Grey16;
  const bool OneSample = Format == ie8g || Format == ie1g || Format == ie16g;
  Params.BitsPerSample = Form == TForm::Mono ? 1 : Deep ? 16 : 8;
  Params.SamplesPerPixel = OneSample ? 1 : HasAlpha(Form) ? 4 : 3;
}

// The picture of a form as red, green, blue, alpha samples of 0 .. 65535. Binary alpha is what
// a writer of one transparent index keeps: every pixel not fully opaque is clear.
std::vector<Cardinal> ExpectedRgba(TForm Form, bool BinaryAlpha) {
  const TPhoto& P = Photo();
  const std::vector<Byte>& Colours = Form == TForm::Few || Form == TForm::FewAlpha ? P.Few : P.Rgb;
  std::vector<Cardinal> Out;
  for (Integer Y = 0; Y < PhotoHeight; ++Y)
    for (Integer X = 0; X < PhotoWidth; ++X) {
      const size_t I = static_cast<size_t>(Y) * PhotoWidth + X;
      Cardinal R, G, B;
      switch (Form) {
        case TForm::Grey:
        case TForm::FewGrey:
          R = G = B = (Form == TForm::FewGrey ? P.FewGrey : P.Grey)[I] * 257u;
          break;
        case TForm::Mono:
          R = G = B = P.Mono[I] ? 65535u : 0u;
          break;
        case TForm::Rgb48:
          R = P.Rgb16[6 * I] << 8 | P.Rgb16[6 * I + 1];
          G = P.Rgb16[6 * I + 2] << 8 | P.Rgb16[6 * I + 3];
          B = P.Rgb16[6 * I + 4] << 8 | P.Rgb16[6 * I + 5];
          break;
        case TForm::Grey16:
          R = G = B = P.Grey16[2 * I] << 8 | P.Grey16[2 * I + 1];
          break;
        default:
          R = Colours[3 * I] * 257u;
          G = Colours[3 * I + 1] * 257u;
          B = Colours[3 * I + 2] * 257u;
          break;
      }
      Cardinal A = 65535;
      if (HasAlpha(Form)) A = BinaryAlpha ? (AlphaAt(X, Y) == 255 ? 65535u : 0u) : AlphaAt(X, Y) * 257u;
      Out.insert(Out.end(), {R, G, B, A});
    }
  return Out;
}

// An oracle's picture as red, green, blue, alpha samples of 0 .. 65535.
std::vector<Cardinal> OracleRgba(const TNetpbmPicture& P) {
  const auto Scale = [&](Cardinal V) {
    return static_cast<Cardinal>((static_cast<Int64>(V) * 65535 + P.MaxVal / 2) / P.MaxVal);
  };
  std::vector<Cardinal> Out;
  const size_t Pixels = static_cast<size_t>(P.Width) * P.Height;
  for (size_t I = 0; I < Pixels; ++I) {
    const Cardinal* S = &P.Samples[I * P.Channels];
    const bool Colour = P.Channels >= 3;
    const Cardinal R = Scale(S[0]), G = Scale(Colour ? S[1] : S[0]), B = Scale(Colour ? S[2] : S[0]);
    const bool WithAlpha = P.Channels == 2 || P.Channels == 4;
    Out.insert(Out.end(), {R, G, B, WithAlpha ? Scale(S[P.Channels - 1]) : 65535u});
  }
  return Out;
}

struct TWriterRow {
  const char* Name;
  const char* Extension;
  TForm Form;
  void (*Setup)(TIOParamsVals&);  // the options beyond the format's defaults, or nil
  const char* Tool;               // the programs that read the file back, separated by blanks
  const char* Command;       // prints the file {in} as a Netpbm picture; {tmp} is a scratch name beside it
  double MinPsnr;            // Exact, or the lowest peak signal-to-noise ratio in decibels of a lossy coder
  bool BinaryAlpha = false;  // one transparent index: what is not opaque is clear
  const char* Check = nullptr;  // a further command on {in} that must succeed
  const char* AviCodec = nullptr;
};

void PrintTo(const TWriterRow& Row, std::ostream* Out) {
  *Out << Row.Name;
}

// Image and page at the picture's size, so that one pixel is one point and a render at 72 dots
// per inch gives the picture back.
template <Byte Compression>
void PsWith(TIOParamsVals& P) {
  P.PsPaperWidth = PhotoWidth;
  P.PsPaperHeight = PhotoHeight;
  P.PsCompression = Compression;
}
template <Byte Compression>
void PdfWith(TIOParamsVals& P) {
  P.PdfPaperWidth = PhotoWidth;
  P.PdfPaperHeight = PhotoHeight;
  P.PdfCompression = Compression;
}
template <Integer Compression>
void TiffWith(TIOParamsVals& P) {
  P.TiffCompression = Compression;
}
// One icon at the picture's size, so that nothing is resampled.
template <Integer BitCount>
void IconOf(TIOParamsVals& P) {
  P.IcoSizes = {};
  P.IcoSizes[0] = {PhotoWidth, PhotoHeight};
  P.IcoBitCounts = {};
  P.IcoBitCounts[0] = BitCount;
}
void Jpeg2000Lossy(TIOParamsVals& P) {
  P.J2000Rate = 0.25;
}
// One grey component; by default a grey picture is written as three equal ones.
void Jpeg2000Grey(TIOParamsVals& P) {
  P.J2000ColorSpace = 0;
}
void HdpLossless(TIOParamsVals& P) {
  P.HdpLossless = true;
}

constexpr const char* Magick8 = "convert '{in}[0]' -depth 8 pam:-";
constexpr const char* Magick16 = "convert '{in}[0]' -depth 16 pam:-";
// A PSD's merged picture has no alpha: its first layer holds the transparency.
constexpr const char* MagickLayer = "convert '{in}[1]' -depth 8 pam:-";
constexpr const char* OpenJpeg =
    "opj_decompress -quiet -i '{in}' -o '{tmp}.pnm' >/dev/null && cat '{tmp}.pnm'";
constexpr const char* Jpeg = "djpeg -pnm '{in}'";
constexpr const char* Pcx = "pcxtoppm '{in}'";
// The first page of a multi-page PCX, found through the offset table.
constexpr const char* DcxPage = "tail -c +$(($(od -An -tu4 -j4 -N4 '{in}') + 1)) '{in}' | pcxtoppm";
constexpr const char* Gif = "giftopnm '{in}'";
// tifftopnm reads row by row to keep 16-bit samples.
constexpr const char* Tiff = "tifftopnm -byrow '{in}' 2>/dev/null";
// libtiff's RGBA reader for what tifftopnm does not take (YCbCr).
constexpr const char* TiffRgba = "tiff2rgba -c none '{in}' '{tmp}.tif' && tifftopnm '{tmp}.tif' 2>/dev/null";
constexpr const char* Png = "pngtopam -alphapam '{in}'";
constexpr const char* PngCheck = "pngcheck -q '{in}' >/dev/null";
constexpr const char* Bmp = "bmptopnm '{in}' 2>/dev/null";
constexpr const char* Tga = "tgatoppm '{in}'";
constexpr const char* Netpbm = "pamtopam < '{in}'";
// The page rendered at one dot a point on a device of the picture's size.
constexpr const char* Ghostscript =
    "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -g{size} -sOutputFile=- '{in}' 2>/dev/null";
// The image object as poppler decodes its filters.
constexpr const char* PdfImage = "pdfimages '{in}' '{tmp}' && cat '{tmp}'-000.p?m";
constexpr const char* JpegXr =
    "JxrDecApp -i '{in}' -o '{tmp}.tif' >/dev/null 2>&1 && tifftopnm -byrow '{tmp}.tif' 2>/dev/null";
constexpr const char* Ffmpeg = "ffmpeg -v error -i '{in}' -frames:v 1 -f image2pipe -c:v pam - 2>/dev/null";

const TWriterRow WriterRows[] = {
    // JPEG: lossy whatever the options.
    {"JpegColour", ".jpg", TForm::Colour, nullptr, "djpeg", Jpeg, 27},
    {"JpegGrey", ".jpg", TForm::Grey, nullptr, "djpeg", Jpeg, 27},
    // JPEG 2000: lossless at the default rate, lossy below it.
    {"Jp2Colour", ".jp2", TForm::Colour, nullptr, "convert", Magick8, Exact},
    {"Jp2Grey", ".jp2", TForm::Grey, nullptr, "convert", Magick8, Exact},
    {"Jp2Alpha", ".jp2", TForm::Alpha, nullptr, "convert", Magick8, Exact},
    {"Jp2Mono", ".jp2", TForm::Mono, nullptr, "convert", Magick8, Exact},
    {"Jp2ColourLossy", ".jp2", TForm::Colour, Jpeg2000Lossy, "convert", Magick8, 33},
    {"J2kColour", ".j2k", TForm::Colour, nullptr, "opj_decompress", OpenJpeg, Exact},
    {"J2kGrey", ".j2k", TForm::Grey, nullptr, "opj_decompress", OpenJpeg, Exact},
    {"J2kGreyOneComponent", ".j2k", TForm::Grey, Jpeg2000Grey, "opj_decompress", OpenJpeg, Exact},
    {"J2kAlpha", ".j2k", TForm::Alpha, nullptr, "opj_decompress", OpenJpeg, Exact},
    {"J2kMono", ".j2k", TForm::Mono, nullptr, "opj_decompress", OpenJpeg, Exact},
    {"J2kColourLossy", ".j2k", TForm::Colour, Jpeg2000Lossy, "opj_decompress", OpenJpeg, 33},
    // PCX and DCX: always run-length coded.
    {"PcxColour", ".pcx", TForm::Colour, nullptr, "pcxtoppm", Pcx, Exact},
    {"PcxGrey", ".pcx", TForm::Grey, nullptr, "pcxtoppm", Pcx, Exact},
    {"PcxMono", ".pcx", TForm::Mono, nullptr, "pcxtoppm", Pcx, Exact},
    {"DcxColour", ".dcx", TForm::Colour, nullptr, "pcxtoppm", DcxPage, Exact},
    {"DcxMono", ".dcx", TForm::Mono, nullptr, "pcxtoppm", DcxPage, Exact},
    // GIF: exact for pictures of at most 256 colours; a photograph goes through the quantizer.
    {"GifFewColours", ".gif", TForm::Few, nullptr, "giftopnm", Gif, Exact},
    {"GifGrey", ".gif", TForm::Grey, nullptr, "giftopnm", Gif, Exact},
    {"GifMono", ".gif", TForm::Mono, nullptr, "giftopnm", Gif, Exact},
    {"GifFewAlpha", ".gif", TForm::FewAlpha, nullptr, "convert", Magick8, Exact, true},
    {"GifColourQuantized", ".gif", TForm::Colour, nullptr, "giftopnm", Gif, 25},
    // TIFF: every compression the writer offers for each pixel form.
    {"TiffColour", ".tif", TForm::Colour, nullptr, "tifftopnm", Tiff, Exact},
    {"TiffColourLzw", ".tif", TForm::Colour, TiffWith<5>, "tifftopnm", Tiff, Exact},
    {"TiffColourPackBits", ".tif", TForm::Colour, TiffWith<8>, "tifftopnm", Tiff, Exact},
    {"TiffColourDeflate", ".tif", TForm::Colour, TiffWith<9>, "tifftopnm", Tiff, Exact},
    {"TiffColourJpeg", ".tif", TForm::Colour, TiffWith<7>, "tiff2rgba tifftopnm", TiffRgba, 27},
    {"TiffGrey", ".tif", TForm::Grey, nullptr, "tifftopnm", Tiff, Exact},
    {"TiffGreyLzw", ".tif", TForm::Grey, TiffWith<5>, "tifftopnm", Tiff, Exact},
    {"TiffGreyDeflate", ".tif", TForm::Grey, TiffWith<9>, "tifftopnm", Tiff, Exact},
    {"TiffMono", ".tif", TForm::Mono, nullptr, "tifftopnm", Tiff, Exact},
    {"TiffMonoHuffman", ".tif", TForm::Mono, TiffWith<1>, "tifftopnm", Tiff, Exact},
    {"TiffMonoG3", ".tif", TForm::Mono, TiffWith<2>, "tifftopnm", Tiff, Exact},
    {"TiffMonoG3TwoD", ".tif", TForm::Mono, TiffWith<3>, "tifftopnm", Tiff, Exact},
    {"TiffMonoG4", ".tif", TForm::Mono, TiffWith<4>, "tifftopnm", Tiff, Exact},
    {"TiffMonoLzw", ".tif", TForm::Mono, TiffWith<5>, "tifftopnm", Tiff, Exact},
    {"TiffMonoPackBits", ".tif", TForm::Mono, TiffWith<8>, "tifftopnm", Tiff, Exact},
    {"TiffAlpha", ".tif", TForm::Alpha, nullptr, "convert", Magick8, Exact},
    {"TiffAlphaLzw", ".tif", TForm::Alpha, TiffWith<5>, "convert", Magick8, Exact},
    {"TiffRgb48", ".tif", TForm::Rgb48, nullptr, "tifftopnm", Tiff, Exact},
    {"TiffRgb48Lzw", ".tif", TForm::Rgb48, TiffWith<5>, "tifftopnm", Tiff, Exact},
    {"TiffRgb48Deflate", ".tif", TForm::Rgb48, TiffWith<9>, "tifftopnm", Tiff, Exact},
    {"TiffGrey16", ".tif", TForm::Grey16, nullptr, "tifftopnm", Tiff, Exact},
    // PNG: every pixel form, filtered and interlaced, checked by pngcheck besides.
    {"PngColour", ".png", TForm::Colour, nullptr, "pngtopam", Png, Exact, false, PngCheck},
    {"PngColourPaeth", ".png", TForm::Colour, [](TIOParamsVals& O) { O.PngFilter = 2; }, "pngtopam", Png,
     Exact, false, PngCheck},
    {"PngColourInterlaced", ".png", TForm::Colour, [](TIOParamsVals& O) { O.PngInterlaced = true; },
     "pngtopam", Png, Exact, false, PngCheck},
    {"PngFewColours", ".png", TForm::Few, nullptr, "pngtopam", Png, Exact, false, PngCheck},
    {"PngGrey", ".png", TForm::Grey, nullptr, "pngtopam", Png, Exact, false, PngCheck},
    {"PngMono", ".png", TForm::Mono, nullptr, "pngtopam", Png, Exact, false, PngCheck},
    {"PngAlpha", ".png", TForm::Alpha, nullptr, "pngtopam", Png, Exact, false, PngCheck},
    {"PngRgb48", ".png", TForm::Rgb48, nullptr, "pngtopam", Png, Exact, false, PngCheck},
    {"PngGrey16", ".png", TForm::Grey16, nullptr, "pngtopam", Png, Exact, false, PngCheck},
    // BMP: 24 and 32 bits, palettes of 8 and 4 bits plain and run-length coded, 1 bit.
    {"BmpColour", ".bmp", TForm::Colour, nullptr, "bmptopnm", Bmp, Exact},
    {"BmpGrey", ".bmp", TForm::Grey, nullptr, "bmptopnm", Bmp, Exact},
    {"BmpGreyRle8", ".bmp", TForm::Grey, [](TIOParamsVals& O) { O.BmpCompression = 1; }, "bmptopnm", Bmp,
     Exact},
    {"BmpFewColoursRle4", ".bmp", TForm::Few,
     [](TIOParamsVals& O) {
       O.BitsPerSample = 4;
       O.SamplesPerPixel = 1;
       O.BmpCompression = 1;
     },
     "bmptopnm", Bmp, Exact},
    {"BmpMono", ".bmp", TForm::Mono, nullptr, "bmptopnm", Bmp, Exact},
    {"BmpAlpha", ".bmp", TForm::Alpha, [](TIOParamsVals& O) { O.BmpHandleAlpha = true; }, "convert", Magick8,
     Exact},
    // TGA: run-length coded by default, plain, grey, and 32 bits with alpha.
    {"TgaColour", ".tga", TForm::Colour, nullptr, "tgatoppm", Tga, Exact},
    {"TgaColourPlain", ".tga", TForm::Colour, [](TIOParamsVals& O) { O.TgaCompressed = false; }, "tgatoppm",
     Tga, Exact},
    {"TgaGrey", ".tga", TForm::Grey, nullptr, "tgatoppm", Tga, Exact},
    {"TgaAlpha", ".tga", TForm::Alpha, nullptr, "convert", Magick8, Exact},
    // PBM, PGM, PPM, and 16 bits a channel.
    {"PpmColour", ".ppm", TForm::Colour, nullptr, "pamtopam", Netpbm, Exact},
    {"PgmGrey", ".pgm", TForm::Grey, nullptr, "pamtopam", Netpbm, Exact},
    {"PbmMono", ".pbm", TForm::Mono, nullptr, "pamtopam", Netpbm, Exact},
    {"PpmRgb48", ".ppm", TForm::Rgb48, nullptr, "pamtopam", Netpbm, Exact},
    // ICO: an 8-bit palette with its mask, and 32 bits with alpha.
    {"IcoFewColours", ".ico", TForm::Few, IconOf<8>, "convert", Magick8, Exact},
    {"IcoFewAlpha", ".ico", TForm::FewAlpha, IconOf<8>, "convert", Magick8, Exact, true},
    {"IcoAlpha", ".ico", TForm::Alpha, IconOf<32>, "convert", Magick8, Exact},
    {"WbmpMono", ".wbmp", TForm::Mono, nullptr, "wbmptopbm", "wbmptopbm '{in}'", Exact},
    // PostScript: colour run-length coded by default or JPEG; 1 bit in G4 by default, G3 or
    // run-length coded.
    {"PsColour", ".ps", TForm::Colour, PsWith<1>, "gs", Ghostscript, Exact},
    {"PsGrey", ".ps", TForm::Grey, PsWith<1>, "gs", Ghostscript, Exact},
    {"PsColourJpeg", ".ps", TForm::Colour, PsWith<3>, "gs", Ghostscript, 27},
    {"PsMono", ".ps", TForm::Mono, PsWith<1>, "gs", Ghostscript, Exact},
    {"PsMonoG3", ".ps", TForm::Mono, PsWith<2>, "gs", Ghostscript, Exact},
    {"PsMonoRunLength", ".ps", TForm::Mono, PsWith<0>, "gs", Ghostscript, Exact},
    // PDF: colour plain by default, LZW or JPEG; 1 bit in G4 by default, G3, run-length, LZW
    // or plain.
    {"PdfColour", ".pdf", TForm::Colour, PdfWith<2>, "gs", Ghostscript, Exact},
    {"PdfGrey", ".pdf", TForm::Grey, PdfWith<2>, "gs", Ghostscript, Exact},
    {"PdfColourLzw", ".pdf", TForm::Colour, PdfWith<5>, "pdfimages", PdfImage, Exact},
    {"PdfColourJpeg", ".pdf", TForm::Colour, PdfWith<4>, "gs", Ghostscript, 27},
    {"PdfMono", ".pdf", TForm::Mono, PdfWith<2>, "gs", Ghostscript, Exact},
    {"PdfMonoG3", ".pdf", TForm::Mono, PdfWith<3>, "pdfimages", PdfImage, Exact},
    {"PdfMonoRunLength", ".pdf", TForm::Mono, PdfWith<1>, "pdfimages", PdfImage, Exact},
    {"PdfMonoLzw", ".pdf", TForm::Mono, PdfWith<5>, "gs", Ghostscript, Exact},
    {"PdfMonoPlain", ".pdf", TForm::Mono, PdfWith<0>, "pdfimages", PdfImage, Exact},
    // PSD: every pixel form; the merged picture is the first ImageMagick reads.
    {"PsdColour", ".psd", TForm::Colour, nullptr, "convert", Magick8, Exact},
    {"PsdGrey", ".psd", TForm::Grey, nullptr, "convert", Magick8, Exact},
    {"PsdMono", ".psd", TForm::Mono, nullptr, "convert", Magick8, Exact},
    {"PsdAlpha", ".psd", TForm::Alpha, nullptr, "convert", MagickLayer, Exact},
    {"PsdRgb48", ".psd", TForm::Rgb48, nullptr, "convert", Magick16, Exact},
    {"PsdGrey16", ".psd", TForm::Grey16, nullptr, "convert", Magick16, Exact},
    // HD Photo: lossless on request, lossy by default.
    {"HdpColourLossless", ".wdp", TForm::Colour, HdpLossless, "JxrDecApp tifftopnm", JpegXr, Exact},
    {"HdpColour", ".hdp", TForm::Colour, nullptr, "JxrDecApp tifftopnm", JpegXr, 36},
    {"HdpGreyLossless", ".wdp", TForm::Grey, HdpLossless, "JxrDecApp tifftopnm", JpegXr, Exact},
    {"HdpMonoLossless", ".wdp", TForm::Mono, HdpLossless, "JxrDecApp tifftopnm", JpegXr, Exact},
    {"HdpRgb48Lossless", ".wdp", TForm::Rgb48, HdpLossless, "JxrDecApp tifftopnm", JpegXr, Exact},
    {"HdpGrey16Lossless", ".wdp", TForm::Grey16, HdpLossless, "JxrDecApp tifftopnm", JpegXr, Exact},
    // AVI: uncompressed frames, and Motion JPEG.
    {"AviColour", ".avi", TForm::Colour, nullptr, "ffmpeg", Ffmpeg, Exact, false, nullptr, "DIB "},
    {"AviColourMotionJpeg", ".avi", TForm::Colour, nullptr, "ffmpeg", Ffmpeg, 27, false, nullptr, "MJPG"},
};

std::vector<std::string> SplitWords(const std::string& Words) {
  std::vector<std::string> List;
  for (size_t At = 0; At < Words.size();) {
    const size_t End = std::min(Words.find(' ', At), Words.size());
    if (End > At) List.push_back(Words.substr(At, End - At));
    At = End + 1;
  }
  return List;
}

std::string Expand(std::string Command, const std::string& In, const std::string& Tmp) {
  const std::string Size = std::to_string(PhotoWidth) + "x" + std::to_string(PhotoHeight);
  for (const auto& [Key, Value] :
       {std::pair<std::string, std::string>{"{in}", In}, {"{tmp}", Tmp}, {"{size}", Size}})
    for (size_t At = Command.find(Key); At != std::string::npos; At = Command.find(Key, At + Value.size()))
      Command.replace(At, Key.size(), Value);
  return Command;
}

class TWriterOracleTest : public ::testing::TestWithParam<TWriterRow> {
 protected:
  static void SetUpTestSuite() {
    IEFormatsInstall();
    IOLibraryInitialize();
  }
  static void TearDownTestSuite() { IOLibraryFinalize(); }

  // Saves the picture of the row's form as the row says; false when the component gave up.
  bool Save(const TWriterRow& Row, const std::string& Path) {
    TZezudIdIO IO(nullptr);
    SetPicture(*IO.GetIEBitmap(), *IO.GetParams(), Row.Form);
    if (Row.Setup) Row.Setup(*IO.GetParams());
    if (!Row.AviCodec) {
      IO.SaveToFile(Utf8ToUtf16(Path));
      return !IO.GetAborting();
    }
    IO.GetParams()->Width = PhotoWidth;
    IO.GetParams()->Height = PhotoHeight;
    if (IO.CreateAVIFile(Utf8ToUtf16(Path), 25, Row.AviCodec) != 0) return false;
    IO.SaveToAVI();
    const bool Saved = !IO.GetAborting();
    IO.CloseAVIFile();
    return Saved;
  }
};

TEST_P(TWriterOracleTest, AnotherProgramReadsWhatWasWritten) {
  const TWriterRow& Row = GetParam();
  REQUIRE_TOOLS("convert");
  for (const std::string& Tool : SplitWords(Row.Tool))
    if (!ToolPresent(Tool)) MISSING_PART(NameTool(Tool));
  ASSERT_TRUE(Photo().Made);

  TTempFile File(std::string("picture") + Row.Extension);
  ASSERT_TRUE(Save(Row, File.Path()));
  const std::string Tmp = File.Path() + ".oracle";
  if (Row.Check) {
    EXPECT_EQ(std::system(Expand(Row.Check, File.Path(), Tmp).c_str()), 0) << Row.Check;
  }

  const TNetpbmPicture Read = ParseNetpbm(ShellOutput(Expand(Row.Command, File.Path(), Tmp)));
  ASSERT_TRUE(Read.Valid()) << Row.Tool << " could not read the file";
  ASSERT_EQ(Read.Width, PhotoWidth);
  ASSERT_EQ(Read.Height, PhotoHeight);

  // Colours count where the pixel shows; alpha counts everywhere.
  const std::vector<Cardinal> Want = ExpectedRgba(Row.Form, Row.BinaryAlpha), Got = OracleRgba(Read);
  std::vector<Cardinal> Compared, Against;
  for (size_t I = 0; I < Want.size(); I += 4) {
    const size_t From = Want[I + 3] > 0 ? 0 : 3;
    Compared.insert(Compared.end(), Want.begin() + I + From, Want.begin() + I + 4);
    Against.insert(Against.end(), Got.begin() + I + From, Got.begin() + I + 4);
  }
  const TSampleDifference Difference = CompareSamples(Compared, Against, 65535);
  if (Row.MinPsnr == Exact) {
    EXPECT_EQ(Difference.Largest, 0u) << "largest difference " << Difference.Largest / 257.0 << " of 255";
  } else {
    EXPECT_GE(Difference.Psnr, Row.MinPsnr)
        << "largest difference " << Difference.Largest / 257.0 << " of 255";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, TWriterOracleTest, ::testing::ValuesIn(WriterRows),
                         [](const ::testing::TestParamInfo<TWriterRow>& Info) { return Info.param.Name; });

}  // namespace
