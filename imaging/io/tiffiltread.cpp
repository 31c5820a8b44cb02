// TiffReadStream: one page of a TIFF stream into a picture and the load's parameters. The
// directory layer answers the tag questions, the strip and tile decoders fill the pixels; this
// file reads the page's tags, fills the parameters and picks the picture's pixel format.
#include <algorithm>
#include <array>
#include <cmath>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/ieexif.h"
#include "imaging/core/ieicc.h"
#include "imaging/core/iemask.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/core/ietiffbytes.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/tiffiltdecode.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/JpegWorkBudget.h"
#include "platform/system/Math.h"
#include "platform/system/Refusals.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Streams.h"

namespace {

constexpr Integer ExtraSamplesMax = 10;
constexpr Integer FaxWidthMax = 4096;
constexpr Integer SampleBitsMax = 64;

constexpr Word TagImageWidth = 256;
constexpr Word TagSampleFormat = 339;
constexpr Integer SampleFormatFloat = 3;
constexpr Word TagImageLength = 257;
constexpr Word TagCompression = 259;
constexpr Word TagPhotometric = 262;
constexpr Word TagDocumentName = 269;
constexpr Word TagImageDescription = 270;
constexpr Word TagStripOffsets = 273;
constexpr Word TagOrientation = 274;
constexpr Word TagSamplesPerPixel = 277;
constexpr Word TagRowsPerStrip = 278;
constexpr Word TagStripByteCounts = 279;
constexpr Word TagXResolution = 282;
constexpr Word TagYResolution = 283;
constexpr Word TagPlanarConfig = 284;
constexpr Word TagPageName = 285;
constexpr Word TagXPosition = 286;
constexpr Word TagYPosition = 287;
constexpr Word TagT4Options = 292;
constexpr Word TagResolutionUnit = 296;
constexpr Word TagPageNumber = 297;
constexpr Word TagSoftware = 305;
constexpr Word TagArtist = 315;
constexpr Word TagPredictor = 317;
constexpr Word TagFillOrder = 266;
constexpr Word TagTileWidth = 322;
constexpr Word TagTileLength = 323;
constexpr Word TagTileOffsets = 324;
constexpr Word TagTileByteCounts = 325;
constexpr Word TagSubIFDs = 330;
constexpr Word TagJPEGTables = 347;
constexpr Word TagJPEGProc = 512;
constexpr Word TagJPEGInterchangeFormat = 513;
constexpr Word TagJPEGInterchangeFormatLength = 514;
constexpr Word TagYCbCrCoefficients = 529;
constexpr Word TagYCbCrSubSampling = 530;
constexpr Word TagReferenceBlackWhite = 532;
constexpr Word TagExifIFD = 34665;
constexpr Word TagGpsIFD = 34853;

constexpr Word PhotometricWhiteIsZero = 0;
constexpr Word PhotometricBlackIsZero = 1;
constexpr Word PhotometricRGB = 2;
constexpr Word PhotometricPalette = 3;
constexpr Word PhotometricCMYK = 5;
constexpr Word PhotometricYCbCr = 6;
constexpr Word PhotometricCIELab = 8;

constexpr Word CompressionNone = 1;
constexpr Word CompressionCCITT1D = 2;
constexpr Word CompressionGroup3 = 3;
constexpr Word CompressionGroup4 = 4;
constexpr Word CompressionLZW = 5;
constexpr Word CompressionOldJpeg = 6;
constexpr Word CompressionJpeg = 7;
constexpr Word CompressionDeflate = 8;
constexpr Word CompressionPackBits = 32773;
constexpr Word CompressionOldDeflate = 32946;

// The library's compression code of a Compression tag.
Integer LibraryCompression(Word Compression, Integer T4Options) {
  switch (Compression) {
    case CompressionNone:
      return 0;
    case CompressionCCITT1D:
      return 1;
    case CompressionGroup3:
      return (T4Options & 1) ? 3 : 2;
    case CompressionGroup4:
      return 4;
    case CompressionLZW:
      return 5;
    case CompressionOldJpeg:
      return 6;
    case CompressionJpeg:
      return 7;
    case CompressionPackBits:
      return 8;
    case CompressionOldDeflate:
      return 9;
    case CompressionDeflate:
      return 10;
    default:
      return 11;
  }
}

// Compressions the strip and tile decoders have a codec for.
bool CompressionDecoded(Word Compression) {
  switch (Compression) {
    case CompressionNone:
    case CompressionCCITT1D:
    case CompressionGroup3:
    case CompressionGroup4:
    case CompressionLZW:
    case CompressionOldJpeg:
    case CompressionJpeg:
    case CompressionDeflate:
    case CompressionPackBits:
    case CompressionOldDeflate:
      return true;
    default:
      return false;
  }
}

// Why a page of a compression no codec here reads is refused: the compression as libtiff's tools
// name it, and its code.
TRefusal UndecodedCompression(Word Compression) {
  static constexpr std::pair<Word, const char*> Names[] = {
      {32766, "NeXT"},      {32809, "ThunderScan"}, {32908, "PixarFilm"}, {32909, "PixarLog"},
      {32947, "Kodak DCS"}, {34661, "JBIG"},        {34676, "SGILog"},    {34677, "SGILog24"},
      {34712, "JPEG 2000"}, {34887, "LERC"},        {34925, "LZMA"},      {50000, "ZSTD"},
      {50001, "WebP"},      {50002, "JPEG XL"},
  };
  const std::string Number = std::to_string(Compression);
  for (const auto& [Code, Name] : Names)
    if (Code == Compression) return {TRefusalKind::TiffCompression, {Name, Number}};
  return {TRefusalKind::TiffCompressionNumber, {Number}};
}

// A rational taken from a file may be any size: rounded within the 32-bit range.
Integer RoundToInteger(Double Value) {
  if (!std::isfinite(Value)) return 0;
  return static_cast<Integer>(Round(std::clamp<Double>(Value, -2147483648.0, 2147483647.0)));
}

// The most bits of samples one byte of a page's data can give under its compression, so that
// a header claiming a huge picture over a few bytes is refused before anything is allocated.
// Fax rows may take a single bit (a white row coded against a white one) whatever their
// width; widths beyond any fax machine's count as that widest row. The rows are those decoded,
// RowWidth wide: a tile's, not the page's, which may be far narrower than its one tile. Plain
// samples get the PackBits bound, not their full size: a file cut inside its strips loads the
// rows it has.
Int64 MaxSampleBitsPerDataByte(const TTIFFVars& Vars, Int64 RowWidth) {
  switch (Vars.Compression) {
    case CompressionNone:
    case CompressionPackBits:
      return 64 * 8;
    case CompressionCCITT1D:
    case CompressionGroup3:
    case CompressionGroup4:
      return 8 * std::clamp<Int64>(RowWidth, 1, FaxWidthMax);
    default:  // LZW, deflate, JPEG and codes we may not know
      return 1 << 14;
  }
}

// The values of a tag of rationals into Values, which hold the defaults: only when the tag has as
// many values as Values holds (a tag of another count is ignored, as libtiff ignores it).
template <size_t Count>
void ReadSingles(const TIFFDirectory& Dir, Word Tag, std::array<Single, Count>& Values) {
  const Integer Index = TiffFindTag(Tag, Dir);
  if (Index < 0 || Dir.Entries[static_cast<size_t>(Index)].Count != Count) return;
  const TIFFTagEntry& Entry = Dir.Entries[static_cast<size_t>(Index)];
  const std::vector<Byte> Data = TiffGetBlock(Dir, Tag);
  const bool Fractions = Entry.Type == ietRATIONAL || Entry.Type == ietSRATIONAL;
  for (size_t I = 0; I < Count; ++I) {
    // A fraction over zero is 0 there, not the numerator the other tags take.
    if (Fractions && Data.size() >= 8 * Count && IEGetDWord(Data.data() + 8 * I + 4, !Dir.LittleEndian) == 0)
      Values[I] = 0;
    else
      Values[I] = static_cast<Single>(TiffGetRationalAt(Dir, Tag, static_cast<Integer>(I), Values[I]));
  }
}

// The page's tags into Vars. False when BitsPerSample values disagree.
bool ReadPageTags(const TIFFDirectory& Dir, TTIFFVars& Vars, TIOParamsVals& IOParams) {
  Vars.TileWidth = TiffGetInteger(Dir, TagTileWidth, -1);
  Vars.TileLength = TiffGetInteger(Dir, TagTileLength, -1);
  // One tile is read as a picture of its own; a page without tiles has no tile to take.
  if (IOParams.TiffTileIndex >= 0 && Vars.TileWidth > 0 && Vars.TileLength > 0) {
    Vars.Width = Vars.TileWidth;
    Vars.Height = Vars.TileLength;
  } else {
    Vars.Width = TiffGetInteger(Dir, TagImageWidth, 0);
    Vars.Height = TiffGetInteger(Dir, TagImageLength, 0);
  }
  Vars.SamplesPerPixel = TiffGetInteger(Dir, TagSamplesPerPixel, 1);
  if (!TiffCheckBitsPerSample(Dir, Vars.BitsPerSample)) return false;
  Vars.SampleFormat = TiffGetIntegerAt(Dir, TagSampleFormat, 0, 1);
  Vars.RowsPerStrip = TiffGetInteger(Dir, TagRowsPerStrip, Vars.Height);
  if (Vars.RowsPerStrip == 0 || Vars.RowsPerStrip == -1 || Vars.RowsPerStrip > Vars.Height)
    Vars.RowsPerStrip = Vars.Height;
  Vars.Photometric = static_cast<Word>(TiffGetInteger(Dir, TagPhotometric, PhotometricRGB));
  Vars.PlanarConfig = static_cast<Word>(TiffGetInteger(Dir, TagPlanarConfig, 1));
  Vars.Orientation = static_cast<Word>(TiffGetInteger(Dir, TagOrientation, 1));
  Vars.Compression = static_cast<Word>(TiffGetInteger(Dir, TagCompression, CompressionNone));
  Vars.Predictor = TiffGetInteger(Dir, TagPredictor, 1);
  Vars.ResolutionUnit = TiffGetInteger(Dir, TagResolutionUnit, 2);
  Vars.XResolution = TiffGetRational(Dir, TagXResolution, DefaultDpiX);
  Vars.YResolution = TiffGetRational(Dir, TagYResolution, DefaultDpiY);
  Vars.T4Options = TiffGetInteger(Dir, TagT4Options, 0);
  Vars.FillOrder = TiffGetInteger(Dir, TagFillOrder, 1);
  if (Vars.FillOrder != 1 && Vars.FillOrder != 2) Vars.FillOrder = 1;
  Vars.XPosition = TiffGetRational(Dir, TagXPosition, 0);
  Vars.YPosition = TiffGetRational(Dir, TagYPosition, 0);
  TiffGetString(Dir, TagDocumentName, true, Vars.DocumentName);
  TiffGetString(Dir, TagImageDescription, true, Vars.ImageDescription);
  TiffGetString(Dir, TagPageName, true, Vars.PageName);
  Vars.PageNumber = {TiffGetIntegerAt(Dir, TagPageNumber, 0, 0), TiffGetIntegerAt(Dir, TagPageNumber, 1, 0)};
  TiffGetString(Dir, TagSoftware, false, Vars.Software);
  TiffGetString(Dir, TagArtist, false, Vars.Artist);
  Vars.JPEGProc = TiffGetInteger(Dir, TagJPEGProc, 0);
  Vars.JPEGInterchangeFormat = TiffGetInteger(Dir, TagJPEGInterchangeFormat, 0);
  Vars.JPEGInterchangeFormatLength = TiffGetInteger(Dir, TagJPEGInterchangeFormatLength, 0);
  TiffReadExtraSamples(Dir, Vars);
  if (static_cast<Integer>(Vars.ExtraSamples.size()) > ExtraSamplesMax)
    Vars.ExtraSamples.resize(ExtraSamplesMax);
  Vars.ExtraSample = Vars.ExtraSamples.empty() ? 0 : Vars.ExtraSamples.front();
  for (Integer I = 0; I < 2; ++I) {
    const Integer Value = TiffGetIntegerAt(Dir, TagYCbCrSubSampling, I, 2);
    Vars.YCbCrSubSampling[I] = Value == 0 ? 2 : Value;
  }
  ReadSingles(Dir, TagYCbCrCoefficients, Vars.YCbCrCoefficients);
  ReadSingles(Dir, TagReferenceBlackWhite, Vars.ReferenceBlackWhite);
  TiffGetIntegerArray(Dir, Vars.StripOffsets, TagStripOffsets);
  TiffGetIntegerArray(Dir, Vars.StripByteCounts, TagStripByteCounts);
  TiffGetIntegerArray(Dir, Vars.TileOffsets, TagTileOffsets);
  TiffGetIntegerArray(Dir, Vars.TileByteCounts, TagTileByteCounts);
  Vars.JPEGTables = TiffGetBlock(Dir, TagJPEGTables);
  Vars.ColorMapWhole = TiffReadColorMap(Dir, Vars);
  TiffReadIPTC(Dir, IOParams);
  TiffReadXMP(Dir, IOParams);
  TiffReadAnnotations(Dir, IOParams);
  TiffReadICCProfile(Dir, IOParams);

  // Bilevel pages written as "RGB" by some fax programs are white-is-zero.
  if (Vars.BitsPerSample == 1 && Vars.SamplesPerPixel == 1 && Vars.Photometric == PhotometricRGB &&
      Vars.Compression >= CompressionNone && Vars.Compression <= CompressionGroup4)
    Vars.Photometric = PhotometricWhiteIsZero;
  return true;
}

// The library's photometric code; values it has none for leave the field as it was.
void SetLibraryPhotometric(TIOParamsVals& IOParams, Word Photometric) {
  if (Photometric <= 6)
    IOParams.TiffPhotometric = static_cast<Byte>(Photometric);
  else if (Photometric == PhotometricCIELab)
    IOParams.TiffPhotometric = 7;
}

// What the page says, into the parameters.
void FillParams(const TTIFFVars& Vars, TIOParamsVals& IOParams, Integer PageCount) {
  IOParams.BitsPerSample = Vars.BitsPerSample;
  IOParams.SamplesPerPixel = Vars.SamplesPerPixel;
  IOParams.Width = Vars.Width;
  IOParams.Height = Vars.Height;
  IOParams.FileWidth = Vars.Width;
  IOParams.FileHeight = Vars.Height;
  IOParams.TiffByteOrder = Vars.LittleEndian ? 1 : 0;
  IOParams.SetImageCount(PageCount);
  IOParams.SetTiffOrientation(Vars.Orientation);
  IOParams.TiffCompression = LibraryCompression(Vars.Compression, Vars.T4Options);
  SetLibraryPhotometric(IOParams, Vars.Photometric);
  IOParams.TiffPlanarConfig = Vars.PlanarConfig;
  IOParams.TiffDocumentName = Vars.DocumentName;
  IOParams.TiffImageDescription = Vars.ImageDescription;
  IOParams.TiffPageName = Vars.PageName;
  IOParams.TiffPageNumber = Vars.PageNumber[0];
  IOParams.TiffPageCount = Vars.PageNumber[1];
  IOParams.TiffFillOrder = Vars.FillOrder;
  if (!Vars.ColorMap.empty()) {
    IOParams.FreeColorMap();
    IOParams.ColorMap = Vars.ColorMap;
  }
  // The DPI is the rounded resolution; the EXIF value keeps its fraction.
  const Double Factor = Vars.ResolutionUnit == 3 ? 2.54 : 1.0;
  const Double XResolution = Vars.XResolution * Factor;
  const Double YResolution = Vars.YResolution * Factor;
  IOParams.SetDpiX(RoundToInteger(XResolution));
  IOParams.SetDpiY(RoundToInteger(YResolution));
  IOParams.ExifXResolution = XResolution;
  IOParams.ExifYResolution = YResolution;
  IOParams.TiffXPos = RoundToInteger(Vars.XPosition * Factor);
  IOParams.TiffYPos = RoundToInteger(Vars.YPosition * Factor);
}

bool PageHasAlpha(const TTIFFVars& Vars) {
  const Integer Samples = Vars.SamplesPerPixel;
  const bool HasExtraSamples = !Vars.ExtraSamples.empty();
  return (Samples == 4 && Vars.ExtraSample == 2) || (Samples >= 4 && HasExtraSamples) ||
         (Samples == 2 && Vars.BitsPerSample == 8) ||
         (Samples >= 2 && HasExtraSamples && Vars.ExtraSample == 1) ||
         (Samples == 4 && Vars.Photometric == PhotometricRGB);
}

bool IsGrey(Word Photometric) {
  return Photometric == PhotometricWhiteIsZero || Photometric == PhotometricBlackIsZero;
}

// The picture's pixel format for the page; the native formats only when the parameters ask.
TIEPixelFormat PagePixelFormat(const TTIFFVars& Vars, bool NativePixelFormat) {
  const Integer Bits = Vars.BitsPerSample;
  const Integer Samples = Vars.SamplesPerPixel;
  const Word Photometric = Vars.Photometric;
  if (Bits == 1 && Samples == 1 && Photometric != PhotometricPalette) return ie1g;
  if (!NativePixelFormat) return ie24RGB;
  if (Bits == 8 && Samples == 1 && Photometric == PhotometricPalette) return ie8p;
  if (Bits == 8 && Samples == 1 && IsGrey(Photometric)) return ie8g;
  if (Bits == 16 && Samples == 1 && IsGrey(Photometric)) return ie16g;
  if (Bits == 8 && Samples > 3 && Photometric == PhotometricCMYK) return ieCMYK;
  if (Bits == 16 && Samples == 4 && Photometric == PhotometricCMYK) return ieCMYK;
  if (Bits == 16 && Samples == 3 && Photometric == PhotometricRGB) return ieRGB48;
  return ie24RGB;
}

bool IsOldJpegPage(const TTIFFVars& Vars) {
  return (Vars.Compression == CompressionOldJpeg ||
          (Vars.JPEGInterchangeFormat != 0 && Vars.Compression != CompressionLZW)) &&
         Vars.JPEGProc < 2;
}

// The mask alpha goes to: made when the page has alpha and the caller passed none, sized to
// the page and opaque. Without one the rows skip alpha.
void PrepareAlphaMask(TTIFFVars& Vars, std::unique_ptr<TIEMask>& AlphaMask, bool IgnoreAlpha) {
  if (!IgnoreAlpha && PageHasAlpha(Vars) && !AlphaMask) AlphaMask = std::make_unique<TIEMask>();
  if (AlphaMask) {
    AlphaMask->AllocateBits(Vars.Width, Vars.Height, 8);
    AlphaMask->Fill(255);
  }
  Vars.AlphaMask = IgnoreAlpha ? nullptr : AlphaMask.get();
  Vars.SkipAlpha = Vars.AlphaMask == nullptr;
}

// The picture allocated for the strip and tile decoders; false (Aborting set) when it cannot be.
bool AllocatePicture(const TTIFFVars& Vars, TIEBitmap* Bitmap, bool NativePixelFormat, bool Thumbnail,
                     TIEIOProgress& Progress) {
  if (Vars.Width <= 0 || Vars.Height <= 0) {
    IESetAborting(Progress);
    return false;
  }
  const TIEPixelFormat Format = PagePixelFormat(Vars, NativePixelFormat);
  if (!IEAllocateWithinLimits(Bitmap, Vars.Width, Vars.Height, Format)) {
    IESetAborting(Progress);
    return false;
  }
  if (Format == ie8p) {
    const Integer Count =
        std::min<Integer>(static_cast<Integer>(Vars.ColorMap.size()), Bitmap->GetPaletteLen());
    for (Integer I = 0; I < Count; ++I) Bitmap->SetPaletteColor(I, Vars.ColorMap[I]);
  }
  if (Thumbnail) Bitmap->Fill(0);
  return true;
}

// The strips or tiles of the page into its allocated picture; true when a row reached it.
bool DecodePieces(const TIFFDirectory& Dir, TTIFFVars& Vars, TIEBitmap* Bitmap, TIEIOProgress& Progress) {
  if (Vars.TileWidth > 0 || Vars.TileLength > 0) {
    // Some writers put the tiles of a tiled page under the strip tags.
    if (Vars.TileOffsets.empty() && !Vars.StripOffsets.empty()) {
      Vars.TileOffsets = Vars.StripOffsets;
      Vars.TileByteCounts = Vars.StripByteCounts;
    }
    if (!Vars.TileOffsets.empty()) return TiffReadTiles(Dir, Vars, Bitmap, Progress);
  } else if (!Vars.StripOffsets.empty()) {
    return TiffReadStrips(Dir, Vars, Bitmap, Progress);
  }
  IESetAborting(Progress);  // no strip or tile to decode
  return false;
}

// The pixels of the page; a page refused before any row reached the picture leaves none.
void DecodePixels(const TIFFDirectory& Dir, TTIFFVars& Vars, TIEBitmap* Bitmap, TIEIOProgress& Progress,
                  bool Thumbnail) {
  bool Stored;
  if (IsOldJpegPage(Vars))
    Stored = TiffReadOldJpeg(Dir, Vars, Bitmap, Progress);
  else
    Stored = AllocatePicture(Vars, Bitmap, Vars.IOParams->NativePixelFormat, Thumbnail, Progress) &&
             DecodePieces(Dir, Vars, Bitmap, Progress);
  if (!Stored && IEIsAborting(Progress)) IEDropPicture(Bitmap);
}

// A page without samples has no pixels; one whose samples are wider than any TIFF's is
// broken.
bool HasSampleLayout(const TTIFFVars& Vars) {
  return Vars.SamplesPerPixel >= 1 && Vars.BitsPerSample >= 1 && Vars.BitsPerSample <= SampleBitsMax;
}

// The size the page's strips or tiles decode: the page's own, or in whole tiles for a tiled
// page. False when a side in tiles would pass the Integer range the tile loop steps through.
bool DecodedSize(const TTIFFVars& Vars, Int64& Width, Int64& Height) {
  Width = Vars.Width;
  Height = Vars.Height;
  if (Vars.TileWidth <= 0 && Vars.TileLength <= 0) return true;
  const Int64 TileWidth = std::max(Vars.TileWidth, 1), TileLength = std::max(Vars.TileLength, 1);
  if (Width + TileWidth > INT32_MAX || Height + TileLength > INT32_MAX) return false;
  Width = (Width + TileWidth - 1) / TileWidth * TileWidth;
  Height = (Height + TileLength - 1) / TileLength * TileLength;
  return true;
}

// The samples of the picture, in whole tiles for tiled pages, must be what the data could hold.
bool PictureFitsData(const TTIFFVars& Vars, Int64 DataBytes) {
  Int64 Width, Height;
  if (Vars.Width < 0 || Vars.Height < 0 || !DecodedSize(Vars, Width, Height)) return false;
  const Int64 BitsPerPixel = static_cast<Int64>(Vars.SamplesPerPixel) * Vars.BitsPerSample;
  // Both sides are below 2^31 and a pixel below 2^37 bits: the pixels count first, so that no
  // product of three fields is taken in 64 bits.
  return !IEClaimExceedsData(Height * Width, BitsPerPixel, DataBytes, MaxSampleBitsPerDataByte(Vars, Width));
}

// Decoding costs what the strips or tiles hold, whatever the picture keeps of it: every sample of
// a pixel, and whole tiles (a JPEG tile is decoded whole, and a deflate tile inflated to its
// check). A row of thousands of samples per pixel, or a pixel in a tile of millions, would take
// gigabytes and seconds for a picture of a few bytes, and is refused, as libtiff refuses it past
// its memory limit. Real layouts stay far below: a row conversion uses at most 13 samples of a
// pixel, kept in 3 bytes. Asked of a picture within the limits (or a thumbnail's).
bool DecodeWithinBudget(const TTIFFVars& Vars, TIEPixelFormat Format) {
  Int64 Width, Height;
  if (Vars.Width <= 0 || Vars.Height <= 0) return true;  // nothing to decode yet
  if (!DecodedSize(Vars, Width, Height)) return false;
  const Int64 PictureBytes = (static_cast<Int64>(Vars.Width) * IEBitsPerPixel[Format] + 7) / 8 * Vars.Height;
  return IEWorkWithinBudget(Width * Height, static_cast<Int64>(Vars.SamplesPerPixel) * Vars.BitsPerSample,
                            PictureBytes);
}

// Loads the directory at the offset a tag of Page holds; false when the tag is absent.
bool ReadLinkedDirectory(const TIFFDirectory& Page, Word Tag, TIFFDirectory& Linked) {
  if (TiffFindTag(Tag, Page) < 0) return false;
  Integer Count = 0;
  TiffReadDirectory(0, static_cast<Cardinal>(TiffGetInteger(Page, Tag, 0)), Linked, Count);
  return true;
}

// The alpha mask is turned like the picture, so that the caller's mask keeps matching it.
void ApplyOrientation(TIEBitmap* Bitmap, TIEMask* AlphaMask, Integer Orientation) {
  IEApplyEXIFOrientation(Bitmap, Orientation);
  if (!AlphaMask) return;
  const bool Full = AlphaMask->GetFull();
  TIEBitmap Alpha;
  Alpha.CopyFromTIEMask(AlphaMask);
  IEApplyEXIFOrientation(&Alpha, Orientation);
  Alpha.CopyToTIEMask(AlphaMask);
  AlphaMask->SetFull(Full);
}

}  // namespace

void TiffReadStream(TIEBitmap* Bitmap, TStream* Stream, Integer& PageCount, TIOParamsVals& IOParams,
                    TIEIOProgress& Progress, bool ParamsOnly, std::unique_ptr<TIEMask>& AlphaMask,
                    bool RelativeOffsets, bool IgnoreAlpha, bool Thumbnail) {
  auto FreeTransform = ScopeExit([&] {
    if (IOParams.InputICC) IOParams.InputICC->FreeTransform();
  });
  PageCount = 0;
  // Whatever refuses the page, the caller's picture goes with it; a parameters-only read leaves
  // the picture alone.
  const auto Refuse = [&] {
    IESetAborting(Progress);
    if (!ParamsOnly && Bitmap) IEDropPicture(Bitmap);
  };
  TTIFFVars Vars;
  Vars.IOParams = &IOParams;
  TIFFDirectory Dir;
  Dir.Stream = Stream;
  Dir.Base = RelativeOffsets ? Stream->GetPosition() : 0;

  std::array<Byte, 8> Header{};
  if (Stream->Read(Header.data(), 8) != 8 || Header[0] != Header[1] ||
      (Header[0] != 'I' && Header[0] != 'M')) {
    Refuse();
    return;
  }
  Dir.LittleEndian = Header[0] == 'I';
  Vars.LittleEndian = Dir.LittleEndian;
  // A BigTIFF file (version 43) keeps 64-bit offsets, which this reader does not follow.
  constexpr Word BigTiffVersion = 43;
  if (IEGetWord(Header.data() + 2, !Dir.LittleEndian) == BigTiffVersion) {
    Refuse();
    if (Thumbnail) return;
    throw ERefused({TRefusalKind::BigTiff, {}});
  }
  const Cardinal FirstOffset = IEGetDWord(Header.data() + 4, !Dir.LittleEndian);
  if (FirstOffset == 0) return;
  if (!TiffReadDirectory(IOParams.TiffImageIndex, FirstOffset, Dir, PageCount)) return;

  if (IOParams.TiffSubIndex >= 0) {
    const Integer SubOffset = TiffGetIntegerAt(Dir, TagSubIFDs, IOParams.TiffSubIndex, 0);
    if (SubOffset != 0) {
      Integer SubCount = 0;
      TiffReadDirectory(0, static_cast<Cardinal>(SubOffset), Dir, SubCount);
    }
  }

  TIFFDirectory ExifDir{Dir.LittleEndian, Stream, {}, Dir.Base};
  TIFFDirectory GpsDir{Dir.LittleEndian, Stream, {}, Dir.Base};
  if (ReadLinkedDirectory(Dir, TagExifIFD, ExifDir)) IOParams.ExifPresent = true;
  ReadLinkedDirectory(Dir, TagGpsIFD, GpsDir);

  if (!ReadPageTags(Dir, Vars, IOParams)) {
    Refuse();
    return;
  }
  TiffReadExifTags(Dir, ExifDir.Entries.empty() ? nullptr : &ExifDir,
                   GpsDir.Entries.empty() ? nullptr : &GpsDir, IOParams);
  FillParams(Vars, IOParams, PageCount);

  if ((Vars.Width == 0 || Vars.Height == 0) && !Thumbnail) {
    Refuse();
    return;
  }
  if (Vars.Compression == CompressionLZW) {
    Vars.LzwDecompress =
        IOParams.TiffLzwDecompressProc ? IOParams.TiffLzwDecompressProc : IETiffLzwDecompressProc;
    if (!Vars.LzwDecompress) {
      Refuse();
      return;
    }
  }
  if (ParamsOnly || !Bitmap) return;

  // The decoders leave the rows of a compression they have no codec for as they were: such a
  // page would load as a blank picture of its size, as if whole.
  if (!IsOldJpegPage(Vars) && !CompressionDecoded(Vars.Compression)) {
    Refuse();
    if (Thumbnail) return;
    throw ERefused(UndecodedCompression(Vars.Compression));
  }
  // Chunky JPEG data brings its own sampling and colours; the row conversion takes the other
  // YCbCr pages of the layouts it knows.
  const bool JpegConverts =
      IsOldJpegPage(Vars) || (Vars.Compression == CompressionJpeg && Vars.PlanarConfig != 2);
  if (Vars.Photometric == PhotometricYCbCr && !JpegConverts && !TiffYCbCrLayoutKnown(Vars)) {
    Refuse();
    if (Thumbnail) return;
    throw ERefused({TRefusalKind::TiffYCbCr,
                    {std::to_string(Vars.SamplesPerPixel), std::to_string(Vars.BitsPerSample),
                     std::to_string(Vars.YCbCrSubSampling[0]), std::to_string(Vars.YCbCrSubSampling[1])}});
  }
  // Samples the row decoders do not take would load as a made-up picture, or as none and say nothing.
  if (HasSampleLayout(Vars) &&
      (Vars.SampleFormat == SampleFormatFloat || Vars.BitsPerSample > TiffMaxBitsPerSample)) {
    Refuse();
    if (Thumbnail) return;
    const std::string Bits = std::to_string(Vars.BitsPerSample);
    throw ERefused({Vars.SampleFormat == SampleFormatFloat ? TRefusalKind::TiffFloatSamples
                                                           : TRefusalKind::TiffSampleBits,
                    {Bits}});
  }
  if (Thumbnail && (Vars.Width > TiffThumbnailMaxSize || Vars.Height > TiffThumbnailMaxSize)) {
    Refuse();
    return;
  }
  // The alpha mask comes before the picture: the limits are checked before either (a thumbnail
  // is small, and may not know its size yet). A palette page without all its colours would
  // load in made-up ones (black), as if whole.
  const TIEPixelFormat Format = PagePixelFormat(Vars, IOParams.NativePixelFormat);
  if (!HasSampleLayout(Vars) || (Vars.Photometric == PhotometricPalette && !Vars.ColorMapWhole) ||
      !PictureFitsData(Vars, Stream->GetSize() - Dir.Base) ||
      (!Thumbnail && !IEPictureWithinLimits(Vars.Width, Vars.Height, IEBitsPerPixel[Format])) ||
      !DecodeWithinBudget(Vars, Format)) {
    Refuse();
    return;
  }
  if (!TiffCodedBytesWithinFile(Dir, Vars, IsOldJpegPage(Vars))) {
    Refuse();
    if (Thumbnail) return;
    throw ERefused({TRefusalKind::TiffRepeatedData, {}});
  }
  PrepareAlphaMask(Vars, AlphaMask, IgnoreAlpha);
  // Every JPEG stream of the page (strips, tiles, planes) shares one allowance, set from its size.
  Int64 DecodedWidth = 0, DecodedHeight = 0;
  DecodedSize(Vars, DecodedWidth, DecodedHeight);
  const TJpegWorkScope Jpeg(JpegPictureBlocks(DecodedWidth, DecodedHeight, Vars.SamplesPerPixel));
  const Byte Access = Bitmap->GetAccess();
  Bitmap->SetAccess(iedWrite);
  {
    auto RestoreAccess = ScopeExit([&] { Bitmap->SetAccess(Access); });
    DecodePixels(Dir, Vars, Bitmap, Progress, Thumbnail);
  }
  if (IOParams.TiffApplyOrientation && !Bitmap->IsEmpty())
    ApplyOrientation(Bitmap, Vars.AlphaMask, Vars.Orientation);
}
