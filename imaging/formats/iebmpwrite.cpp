// BMP writing: 1, 4, 8 (optionally run-length coded), 24 and 32 bits under a 12, 40 or 64-byte
// header; sizes are filled in once every row is out.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iequantizer.h"
#include "imaging/core/iestreams.h"
#include "imaging/formats/iebmp.h"
#include "imaging/formats/iewritework.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/ieresolution.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Streams.h"

namespace {

// Writes a BMP as placeholder headers, an optional palette and rows from bottom to top, then goes
// back to patch in the sizes. BmpWriteStream rejects empty pictures and hands the rest to
// TBmpWriter::Write, which fixes the bit depth, header size and row length before any row writer
// runs. The row writers set FPixelPos once the palette, if there is one, is out, and the patching
// step depends on it. Output goes through Put, so a failed write sets the shared abort flag, which
// silences later writes and ends the row loops.
void StoreLE16(Byte* Out, Integer Value) {
  Out[0] = static_cast<Byte>(Value);
  Out[1] = static_cast<Byte>(Value >> 8);
}

class TBmpWriter {
 public:
  TBmpWriter(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEIOProgress& Progress,
             bool SaveAlpha)
      : FStream(Stream), FBitmap(Bitmap), FParams(IOParams), FProgress(Progress), FSaveAlpha(SaveAlpha) {}

  // Offsets are measured from FStart, so the BMP may begin anywhere in the stream. An abort during
  // the rows returns before patching and leaves the placeholder headers in place.
  void Write() {
    FStart = FStream->GetPosition();
    FBits = ChooseBitCount();
    FCore = FParams.BmpVersion == 2;
    FHeaderSize = FCore ? 12 : FParams.BmpVersion == 3 ? 64 : 40;
    FRle = !FCore && FParams.BmpCompression != 0 && (FBits == 4 || FBits == 8);
    FWidth = FBitmap->GetWidth();
    FHeight = FBitmap->GetHeight();
    // Rounds a row up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes.
    FRowLen = (FWidth * FBits + 31) / 32 * 4;
    Byte FileHeader[14] = {'B', 'M'};
    Put(FileHeader, 14);
    std::vector<Byte> Header = BuildHeader(0);
    Put(Header.data(), static_cast<Integer>(Header.size()));
    IEStartProgress(FProgress, FHeight);
    switch (FBits) {
      case 1:
        WriteOneBit();
        break;
      case 4:
      case 8:
        WritePalettedRows();
        break;
      default:
        WriteTrueColour();
        break;
    }
    if (IEIsAborting(FProgress)) return;
    // End must be taken before seeking back; it gives both sizes and the position the stream is
    // left at. A 3 x 2 picture at 24 bits under the 40-byte header has 12-byte rows, so the file
    // size is 78 and the pixel offset 54.
    const Int64 End = FStream->GetPosition();
    IEStoreLE32(FileHeader + 2, static_cast<Cardinal>(End - FStart));
    IEStoreLE32(FileHeader + 10, static_cast<Cardinal>(FPixelPos - FStart));
    // The rebuilt header has the same length as the placeholder, so it overwrites that and never
    // reaches the palette behind it.
    Header = BuildHeader(static_cast<Cardinal>(End - FPixelPos));
    FStream->SetPosition(FStart);
    Put(FileHeader, 14);
    Put(Header.data(), static_cast<Integer>(Header.size()));
    FStream->SetPosition(End);
  }

 private:
  // A BitsPerSample of 1 or 4 wins over SamplesPerPixel. The 32-bit choice follows the alpha
  // channel alone; FSaveAlpha only decides later what the fourth byte holds.
  Integer ChooseBitCount() {
    if (FParams.BitsPerSample == 1 || FParams.BitsPerSample == 4) return FParams.BitsPerSample;
    if (FParams.SamplesPerPixel == 1) return 8;
    return FBitmap->HasAlphaChannel() ? 32 : 24;
  }

  // A short write sets the abort flag; the row loops then stop.
  void Put(const void* Data, Integer Count) {
    if (IEIsAborting(FProgress)) return;
    if (FStream->Write(Data, Count) != Count) IESetAborting(FProgress);
  }

  std::vector<Byte> BuildHeader(Cardinal ImageSize) const {
    // Starting from zeros matters: the fields not stored below, and bytes 40 to 63 of the 64-byte
    // form, go out as zero.
    std::vector<Byte> H(static_cast<size_t>(FHeaderSize), 0);
    IEStoreLE32(H.data(), static_cast<Cardinal>(FHeaderSize));
    if (FCore) {
      StoreLE16(&H[4], FWidth);
      StoreLE16(&H[6], FHeight);
      StoreLE16(&H[8], 1);
      StoreLE16(&H[10], FBits);
      return H;
    }
    IEStoreLE32(&H[4], static_cast<Cardinal>(FWidth));
    IEStoreLE32(&H[8], static_cast<Cardinal>(FHeight));
    StoreLE16(&H[12], 1);
    StoreLE16(&H[14], FBits);
    IEStoreLE32(&H[16], FRle ? (FBits == 4 ? 2 : 1) : 0);
    IEStoreLE32(&H[20], ImageSize);
    IEStoreLE32(&H[24], static_cast<Cardinal>(IEDpiToPixelsPerMetre(FParams.DpiX)));
    IEStoreLE32(&H[28], static_cast<Cardinal>(IEDpiToPixelsPerMetre(FParams.DpiY)));
    // The count must match the entries WritePalette puts out: 2, 16 or 256.
    if (FBits <= 8) IEStoreLE32(&H[32], 1u << FBits);
    // 32 bits is left at zero because shifting a 32-bit value by 32 is undefined.
    if (FBits != 32) IEStoreLE32(&H[36], FBits == 24 ? 1u << 24 : 1u << FBits);
    return H;
  }

  void ReportRow(Integer Row, bool OnlyOnChange) {
    // Rows run from FHeight - 1 down to 0, so the difference counts the rows already done.
    // FReported starts at -1, which lets the first 0 percent through even with OnlyOnChange.
    const Integer Percent = static_cast<Integer>((FHeight - 1 - Row) * FProgress.Factor);
    if (!FProgress.OnProgress || (OnlyOnChange && Percent == FReported)) return;
    FProgress.OnProgress(FProgress.Sender, Percent);
    FReported = Percent;
  }

  // The palette: three-byte entries after a core header, four-byte ones otherwise (those are
  // WriteBmpQuadPalette's; one loop writes both sizes).
  void WritePalette() {
    const Integer Entry = FCore ? 3 : 4;
    std::vector<Byte> Out;
    for (const TIERGBTriple& C : FParams.ColorMap) {
      Out.insert(Out.end(), {C.rgbtBlue, C.rgbtGreen, C.rgbtRed});
      if (Entry == 4) Out.push_back(0);
    }
    Put(Out.data(), static_cast<Integer>(Out.size()));
    // Pixel data starts right after the palette, so this position is what the file header's offset
    // is patched from.
    FPixelPos = FStream->GetPosition();
  }

  // A ie1g bitmap is copied bit for bit under a black and white palette. Others are first tried as
  // a two-colour picture that keeps its own colours, and only then converted to ie1g.
  void WriteOneBit() {
    std::unique_ptr<TIEBitmap> Work;
    TIEBitmap* Bits = FBitmap;
    TIERGBTriple Dark{0, 0, 0}, Light{255, 255, 255};
    if (FBitmap->GetPixelFormat() != ie1g) {
      Work = IETwoColorsTo1Bit(FBitmap, Dark, Light);
      if (!Work) {
        // Resets the pair so that the palette is black and white whatever the first attempt left
        // in it.
        Dark = {0, 0, 0};
        Light = {255, 255, 255};
        Work = IEConvertedCopy(FBitmap, ie1g);
      }
      Bits = Work.get();
    }
    FParams.ColorMap = {Dark, Light};
    WritePalette();
    std::vector<Byte> Row(static_cast<size_t>(FRowLen), 0);
    // Only the bytes that hold pixels are copied, so the padding keeps its initial zeros: a width
    // of 10 uses 2 of the row's 4 bytes.
    const size_t Used = static_cast<size_t>((FWidth + 7) / 8);
    for (Integer Y = FHeight - 1; Y >= 0 && !IEIsAborting(FProgress); --Y) {
      ReportRow(Y, true);
      std::memcpy(Row.data(), Bits->GetScanline(Y), Used);
      Put(Row.data(), FRowLen);
    }
  }

  void WritePalettedRows() {
    const Integer Colours = 1 << FBits;
    std::unique_ptr<TIEBitmap> Work;
    TIEBitmap* Pixels = FBitmap;
    // Existing indices can be reused only at 8 bits; at 4 bits even a ie8p bitmap is converted to
    // 24-bit and matched to 16 colours.
    const bool OwnIndices = FBitmap->GetPixelFormat() == ie8p && FBits == 8;
    if (!OwnIndices && FBitmap->GetPixelFormat() != ie24RGB) {
      Work = IEConvertedCopy(FBitmap, ie24RGB);
      Pixels = Work.get();
    }
    // The map needs its final size before the quantizer takes a span over it, since a later resize
    // could leave that span dangling. WritePalette then writes the map as it stands after the
    // quantizer is constructed.
    FParams.ColorMap.assign(static_cast<size_t>(Colours), TIERGBTriple{});
    TIEQuantizer Quantizer(Pixels, std::span<TIERGBTriple>(FParams.ColorMap), Colours);
    WritePalette();
    std::vector<Byte> Indices(static_cast<size_t>(FWidth));
    // Run-length output can be longer than the plain row, so there is room for two bytes a pixel
    // and two more: 12 bytes for 5 pixels, where the plain 8-bit row takes 8.
    std::vector<Byte> Out(static_cast<size_t>(std::max<Integer>(FRowLen, 2 * FWidth + 2)));
    for (Integer Y = FHeight - 1; Y >= 0 && !IEIsAborting(FProgress); --Y) {
      ReportRow(Y, false);
      if (OwnIndices) {
        std::memcpy(Indices.data(), Pixels->GetScanline(Y), Indices.size());
      } else {
        const auto* Row = static_cast<const TIERGBTriple*>(Pixels->GetScanline(Y));
        for (Integer X = 0; X < FWidth; ++X)
          Indices[static_cast<size_t>(X)] =
              static_cast<Byte>(std::clamp(Quantizer.RGBIndex(Row[X]), 0, Colours - 1));
      }
      Integer Count = FRowLen;
      if (FRle) {
        Count = (FBits == 4 ? BmpEncodeRle4Row : BmpEncodeRle8Row)(Indices.data(), FWidth, Out.data());
      } else {
        // Clearing is needed for each row because 4-bit pixels are ORed in, the even column in the
        // high half: indices 3 and 10 give 0x3A. It also zeroes the padding.
        std::fill(Out.begin(), Out.end(), 0);
        if (FBits == 8)
          std::memcpy(Out.data(), Indices.data(), Indices.size());
        else
          for (Integer X = 0; X < FWidth; ++X)
            Out[static_cast<size_t>(X / 2)] |= static_cast<Byte>(
                (X & 1) ? Indices[static_cast<size_t>(X)] & 0x0F : Indices[static_cast<size_t>(X)] << 4);
      }
      Put(Out.data(), Count);
    }
    // The end-of-bitmap code is written before Write takes End, so it counts towards the image
    // size.
    if (FRle) {
      const Byte EndOfBitmap[2] = {0, 1};
      Put(EndOfBitmap, 2);
    }
  }

  void WriteTrueColour() {
    std::unique_ptr<TIEBitmap> Work;
    TIEBitmap* Pixels = FBitmap;
    if (FBitmap->GetPixelFormat() != ie24RGB) {
      Work = IEConvertedCopy(FBitmap, ie24RGB);
      Pixels = Work.get();
    }
    // There is no palette here, so the pixel position is recorded directly.
    FPixelPos = FStream->GetPosition();
    std::vector<Byte> Row(static_cast<size_t>(FRowLen), 0);
    // Without FSaveAlpha, or without an alpha bitmap, each pixel of a 32-bit file gets 255.
    TIEBitmap* Alpha = FBits == 32 && FSaveAlpha ? FBitmap->GetAlphaChannel() : nullptr;
    for (Integer Y = FHeight - 1; Y >= 0 && !IEIsAborting(FProgress); --Y) {
      ReportRow(Y, false);
      const auto* Src = static_cast<const TIERGBTriple*>(Pixels->GetScanline(Y));
      if (FBits == 24) {
        // The copy relies on TIERGBTriple being three bytes in the file's blue, green, red order;
        // the padding behind it stays zero.
        std::memcpy(Row.data(), Src, static_cast<size_t>(FWidth) * 3);
      } else {
        const Byte* A = Alpha ? static_cast<const Byte*>(Alpha->GetScanline(Y)) : nullptr;
        for (Integer X = 0; X < FWidth; ++X) {
          Byte* P = &Row[static_cast<size_t>(X) * 4];
          P[0] = Src[X].rgbtBlue;
          P[1] = Src[X].rgbtGreen;
          P[2] = Src[X].rgbtRed;
          P[3] = A ? A[X] : 255;
        }
      }
      Put(Row.data(), FRowLen);
    }
  }

  TStream* FStream;
  TIEBitmap* FBitmap;
  // Not const: the paletted writers replace its ColorMap with the palette they wrote.
  TIOParamsVals& FParams;
  TIEIOProgress& FProgress;
  bool FSaveAlpha;
  Int64 FStart = 0;
  Int64 FPixelPos = 0;
  Integer FBits = 24;
  bool FCore = false;
  bool FRle = false;
  Integer FHeaderSize = 40;
  Integer FWidth = 0;
  Integer FHeight = 0;
  Integer FRowLen = 0;
  Integer FReported = -1;
};

}  // namespace

void BmpWriteStream(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEIOProgress& Progress,
                    bool SaveAlpha) {
  // A header of no size makes a file no reader takes.
  if (Bitmap->GetWidth() <= 0 || Bitmap->GetHeight() <= 0) {
    IESetAborting(Progress);
    return;
  }
  TBmpWriter(Stream, Bitmap, IOParams, Progress, SaveAlpha).Write();
}
