// DICOM pixel data: the wanted frame found in native or encapsulated data, then decoded by
// transfer syntax (native layouts here; RLE, lossless JPEG, JPEG and JPEG 2000 by their readers).
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/core/iestreams.h"
#include "imaging/core/ieutilstext.h"
#include "imaging/formats/iedicom.h"
#include "imaging/formats/iedicomcontext.h"
#include "imaging/formats/iejpeg2000.h"
#include "imaging/formats/iejpeg2000header.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/jpegfilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/classes/JpegWorkBudget.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Streams.h"

namespace {

constexpr char JpegBaseline[] = "1.2.840.10008.1.2.4.50";
constexpr char JpegExtended[] = "1.2.840.10008.1.2.4.51";
constexpr char JpegLossless[] = "1.2.840.10008.1.2.4.57";
constexpr char JpegLosslessSV1[] = "1.2.840.10008.1.2.4.70";
constexpr char Jpeg2000Lossless[] = "1.2.840.10008.1.2.4.90";
constexpr char Jpeg2000[] = "1.2.840.10008.1.2.4.91";
constexpr char Mpeg2[] = "1.2.840.10008.1.2.4.100";
constexpr char Rle[] = "1.2.840.10008.1.2.5";

enum class TDicomCoding { Native, Jpeg, LosslessJpeg, Jpeg2000, Rle, Unsupported };

TDicomCoding CodingOf(const std::string& Syntax) {
  if (Syntax == JpegBaseline || Syntax == JpegExtended) return TDicomCoding::Jpeg;
  if (Syntax == JpegLossless || Syntax == JpegLosslessSV1) return TDicomCoding::LosslessJpeg;
  if (Syntax == Jpeg2000 || Syntax == Jpeg2000Lossless) return TDicomCoding::Jpeg2000;
  if (Syntax == Rle) return TDicomCoding::Rle;
  if (Syntax == Mpeg2) return TDicomCoding::Unsupported;
  return TDicomCoding::Native;
}

Cardinal ReadLE32(TStream* S, bool& Ok) {
  std::array<Byte, 4> B{};
  Ok = Ok && S->Read(B.data(), 4) == 4;
  return B[0] | (B[1] << 8) | (B[2] << 16) | (static_cast<Cardinal>(B[3]) << 24);
}

bool ReadItemTag(TStream* S) {
  bool Ok = true;
  return ReadLE32(S, Ok) == 0xE000FFFEu && Ok;
}

bool PeekItemTag(TStream* S) {
  const Int64 Position = S->GetPosition();
  const bool Item = ReadItemTag(S);
  S->SetPosition(Position);
  return Item;
}

// Moves to the frame's fragment of encapsulated data and gives its length.
bool LocateFragment(TDICOMContext& C, Integer Frame, Int64& Length) {
  TStream* S = C.Stream;
  bool Ok = true;
  S->Seek(4, soCurrent);
  const Int64 TableLength = ReadLE32(S, Ok);
  if (!Ok || TableLength > C.StreamSize - S->GetPosition()) return false;
  const Int64 TableEnd = S->GetPosition() + TableLength;
  Int64 SkipItems = Frame;
  if (TableLength > 0) {
    const Int64 Entries = std::min<Int64>(TableLength / 4, C.NumberOfFrames);
    if (Frame < Entries) {
      S->Seek(static_cast<Int64>(Frame) * 4, soCurrent);
      const Int64 Offset = ReadLE32(S, Ok);
      if (!Ok || Offset > C.StreamSize - TableEnd) return false;
      S->SetPosition(TableEnd + Offset);
      SkipItems = 0;
    } else {
      // A table shorter than the frame count: count the items instead.
      S->SetPosition(TableEnd);
    }
  }
  for (Int64 I = 0; I < SkipItems; ++I) {
    if (!ReadItemTag(S)) return false;
    const Int64 ItemLength = ReadLE32(S, Ok);
    if (!Ok || ItemLength > C.StreamSize - S->GetPosition()) return false;
    S->Seek(ItemLength, soCurrent);
  }
  if (!ReadItemTag(S)) return false;
  Length = ReadLE32(S, Ok);
  return Ok;
}

bool IsPacked12(const TDICOMContext& C) {
  return C.SamplesPerPixel == 1 && C.BitsStored == 12 && C.BitsAllocated == 12 && !DicomIsPaletteColor(C);
}

Int64 NativeFrameBytes(const TDICOMContext& C) {
  const Int64 Pixels = static_cast<Int64>(C.Columns) * C.Rows;
  // Two 12-bit samples share three bytes, across row ends.
  if (IsPacked12(C)) return (Pixels + 1) / 2 * 3;
  return Pixels * C.SamplesPerPixel * C.BytesPerSample;
}

// Big-endian words come with each pair of bytes swapped: samples wider than a byte, and bytes
// given as words (OW; dcmtk writes 8-bit samples so), which a byte stream (OB) is not.
bool SwappedWords(const TDICOMContext& C) {
  return !C.LittleEndian && (C.BitsAllocated > 8 || C.PixelDataVR == "OW");
}

// The native frame of index Frame, whose bytes start at the stream position, in little-endian
// order.
std::vector<Byte> ReadNativeFrame(TDICOMContext& C, Integer Frame) {
  const Int64 FrameBytes = NativeFrameBytes(C);
  if (!SwappedWords(C)) return DicomReadBlock(C, FrameBytes, nullptr);
  // Whole words: a frame of an odd size starts or ends within one.
  const Int64 Begin = static_cast<Int64>(Frame) * FrameBytes;
  const Int64 Lead = Begin % 2;
  C.Stream->Seek(-Lead, soCurrent);
  std::vector<Byte> Words = DicomReadBlock(C, (Lead + FrameBytes + 1) / 2 * 2, nullptr);
  if (IEIsAborting(C.Progress)) return Words;
  for (size_t I = 0; I + 1 < Words.size(); I += 2) std::swap(Words[I], Words[I + 1]);
  Words.erase(Words.begin(), Words.begin() + Lead);
  Words.resize(static_cast<size_t>(FrameBytes));
  return Words;
}

void ReadPacked12(TDICOMContext& C, const Byte* Data) {
  DicomAllocate(C, ie16g);
  Integer Index = 0;  // pixel index in the frame
  for (Integer Y = 0; Y < C.Rows; ++Y) {
    Word* Row = static_cast<Word*>(C.Bitmap->GetScanline(Y));
    for (Integer X = 0; X < C.Columns; ++X, ++Index) {
      const Byte* P = Data + Index / 2 * 3;
      Row[X] = Index % 2 == 0 ? static_cast<Word>((P[1] & 0x0F) * 256 + P[0])
                              : static_cast<Word>((P[1] >> 4) + P[2] * 16);
    }
    if (!DicomRowProgress(C, Y)) return;
  }
  DicomFinishGrey16(C);
}

void ReadNative16(TDICOMContext& C, const Byte* Data) {
  const bool Palette = DicomIsPaletteColor(C);
  DicomAllocate(C, Palette ? ieRGB48 : ie16g);
  for (Integer Y = 0; Y < C.Rows; ++Y) {
    const Byte* Src = Data + static_cast<Int64>(Y) * C.Columns * 2;
    Word* Row = static_cast<Word*>(C.Bitmap->GetScanline(Y));
    const auto Sample = [&](Integer X) { return static_cast<Word>(Src[2 * X + 1] << 8 | Src[2 * X]); };
    if (Palette) {
      for (Integer X = 0; X < C.Columns; ++X) {
        const Word V = Sample(X);
        Row[3 * X] = C.LutRed[V];
        Row[3 * X + 1] = C.LutGreen[V];
        Row[3 * X + 2] = C.LutBlue[V];
      }
    } else {
      for (Integer X = 0; X < C.Columns; ++X) Row[X] = Sample(X);
    }
    if (!DicomRowProgress(C, Y)) return;
  }
  if (!Palette) DicomFinishGrey16(C);
}

void ReadNative8(TDICOMContext& C, const Byte* Data) {
  const bool Palette = DicomIsPaletteColor(C);
  DicomAllocate(C, Palette ? ie24RGB : ie8g);
  const Integer Step = C.BytesPerSample;  // 2: the high byte of a 16-bit sample is skipped
  const Integer Shift = 8 - std::clamp(C.BitsStored, 0, 8);
  for (Integer Y = 0; Y < C.Rows; ++Y) {
    const Byte* Src = Data + static_cast<Int64>(Y) * C.Columns * Step;
    Byte* Row = static_cast<Byte*>(C.Bitmap->GetScanline(Y));
    if (Palette) {
      for (Integer X = 0; X < C.Columns; ++X) {
        const Byte V = static_cast<Byte>(Src[X * Step] << Shift);
        Row[3 * X] = static_cast<Byte>(C.LutBlue[V] / 257);
        Row[3 * X + 1] = static_cast<Byte>(C.LutGreen[V] / 257);
        Row[3 * X + 2] = static_cast<Byte>(C.LutRed[V] / 257);
      }
    } else {
      for (Integer X = 0; X < C.Columns; ++X) Row[X] = static_cast<Byte>(Src[X * Step] << Shift);
    }
    if (!DicomRowProgress(C, Y)) return;
  }
  if (!Palette) DicomInvertMonochrome1(C.Bitmap, C.Photometric, 1);
}

// Where a pixel's next sample and the next pixel's red lie, in samples. Planar: red, green and
// blue planes one after the other; else the three samples together.
struct TRgbSteps {
  Int64 Pixel, Sample;
};
TRgbSteps RgbSteps(const TDICOMContext& C) {
  if (C.PlanarConfiguration == 1) return {1, static_cast<Int64>(C.Columns) * C.Rows};
  return {3, 1};
}

void ReadNativeRGB(TDICOMContext& C, const Byte* Data) {
  DicomAllocate(C, ie24RGB);
  const Integer Shift = 8 - std::clamp(C.BitsStored, 0, 8);
  const auto [PixelStep, SampleStep] = RgbSteps(C);
  for (Integer Y = 0; Y < C.Rows; ++Y) {
    Byte* Row = static_cast<Byte*>(C.Bitmap->GetScanline(Y));
    const Byte* Red = Data + static_cast<Int64>(Y) * C.Columns * PixelStep;
    for (Integer X = 0; X < C.Columns; ++X, Red += PixelStep) {
      Row[3 * X] = static_cast<Byte>(Red[2 * SampleStep] << Shift);
      Row[3 * X + 1] = static_cast<Byte>(Red[SampleStep] << Shift);
      Row[3 * X + 2] = static_cast<Byte>(Red[0] << Shift);
    }
    if (!DicomRowProgress(C, Y)) return;
  }
}

// Three samples of 9 to 16 bits: ieRGB48, each sample stretched from its stored range.
void ReadNativeRGB16(TDICOMContext& C, const Byte* Data) {
  DicomAllocate(C, ieRGB48);
  const TDicomColour16 Stretch(C.BitsStored);
  const auto [PixelStep, SampleStep] = RgbSteps(C);
  for (Integer Y = 0; Y < C.Rows; ++Y) {
    Word* Row = static_cast<Word*>(C.Bitmap->GetScanline(Y));
    Int64 Red = static_cast<Int64>(Y) * C.Columns * PixelStep;
    for (Integer X = 0; X < C.Columns; ++X, Red += PixelStep)
      for (Integer S = 0; S < 3; ++S) {
        const Byte* P = Data + 2 * (Red + S * SampleStep);
        Row[3 * X + S] = Stretch(P[1] << 8 | P[0]);
      }
    if (!DicomRowProgress(C, Y)) return;
  }
}

bool HasPalette(const TDICOMContext& C) {
  return !C.LutRed.empty() && !C.LutGreen.empty() && !C.LutBlue.empty();
}

void ReadNative(TDICOMContext& C, Integer Frame) {
  const std::vector<Byte> Data = ReadNativeFrame(C, Frame);
  if (IEIsAborting(C.Progress)) return;
  // A palette picture without its three tables cannot be coloured.
  const bool PaletteOk = !DicomIsPaletteColor(C) || HasPalette(C);
  if (C.SamplesPerPixel == 1 && IsPacked12(C))
    ReadPacked12(C, Data.data());
  else if (C.SamplesPerPixel == 1 && C.BitsStored >= 9 && C.BitsStored <= 16 && C.BytesPerSample == 2 &&
           PaletteOk)
    ReadNative16(C, Data.data());
  else if (C.SamplesPerPixel == 1 && C.BitsStored <= 8 && C.BytesPerSample <= 2 && PaletteOk)
    ReadNative8(C, Data.data());
  else if (C.SamplesPerPixel == 3 && C.BitsStored <= 8 && C.BytesPerSample == 1)
    ReadNativeRGB(C, Data.data());
  else if (C.SamplesPerPixel == 3 && C.BitsStored >= 9 && C.BitsStored <= 16 && C.BytesPerSample == 2)
    ReadNativeRGB16(C, Data.data());
  else
    DicomRefuseLayout(C);
}

// The fragment of Length bytes (0: up to the end of the stream) in memory.
std::vector<Byte> ReadFragment(TDICOMContext& C, Int64 Length, const char* Coding) {
  if (Length == 0) Length = C.StreamSize - C.Stream->GetPosition();
  return DicomReadBlock(C, Length, Coding);
}

void ReadJpeg(TDICOMContext& C, const std::vector<Byte>& Data) {
  TIEMemStream Memory(Data.data(), static_cast<Int64>(Data.size()));
  // The header's rows and columns are the picture: a fragment claiming another frame would be
  // decoded at its own claim (a picture of one pixel became one of 10000 x 10000).
  TJpegFrameSize Frame;
  if (JpegReadFrame(&Memory, nullptr, Frame) && (Frame.Width != C.Columns || Frame.Height != C.Rows))
    DicomRefuse(C, {TRefusalKind::DicomJpegSize,
                    {std::to_string(Frame.Width), std::to_string(Frame.Height), std::to_string(C.Columns),
                     std::to_string(C.Rows)}});
  TIOParamsVals Params;
  // Grey frames stay ie8g so that the window works on every sample.
  JpegReadStream(&Memory, nullptr, C.Bitmap, Params, C.Progress, false, false, false, false, false, false, -1,
                 C.SamplesPerPixel == 1);
  if (IEIsAborting(C.Progress) && Params.JpegWarningCode == JpegScanBoundCode)
    DicomRefuse(C, {TRefusalKind::DicomJpegScans, {}});
  // Refused for the memory its coefficients would hold, or the codec found none: said so, as a
  // JPEG file's load says it.
  if (IEIsAborting(C.Progress))
    if (const std::optional<TRefusal> Why = JpegReadRefusal(Params.JpegWarningCode)) DicomRefuse(C, *Why);
  if (!IEIsAborting(C.Progress) && C.SamplesPerPixel == 1 && C.Bitmap->GetPixelFormat() == ie8g)
    DicomFinishGrey8(C);
}

void ReadJpeg2000(TDICOMContext& C, Int64 Length) {
  std::vector<Byte> Data = ReadFragment(C, Length, "JPEG 2000");
  if (IEIsAborting(C.Progress)) return;
  TIEMemStream Memory(Data.data(), static_cast<Int64>(Data.size()));
  // As with a JPEG fragment: one that claims another picture than the header's would cost its
  // claim (a picture of one pixel decoded at 10000 x 10000) before anything tells.
  TJpeg2000Header Claim;
  if (Jpeg2000ReadHeader(&Memory, Jpeg2000IsJp2File(&Memory), Claim)) {
    const Integer Channels = Claim.PaletteChannels > 0 ? Claim.PaletteChannels : Claim.Components;
    if (Claim.Width != C.Columns || Claim.Height != C.Rows || Channels != C.SamplesPerPixel ||
        (Claim.BoxWidth != 0 && (Claim.BoxWidth != C.Columns || Claim.BoxHeight != C.Rows)))
      DicomRefuse(C,
                  {TRefusalKind::DicomJpeg2000Size,
                   {std::to_string(Claim.Width), std::to_string(Claim.Height), std::to_string(Channels),
                    std::to_string(C.Columns), std::to_string(C.Rows), std::to_string(C.SamplesPerPixel)}});
  }
  TIOParamsVals Params;
  Jpeg2000ReadStream(&Memory, C.Bitmap, Params, false, C.Progress);
  if (IEIsAborting(C.Progress) || C.SamplesPerPixel != 1 || C.Bitmap->GetPixelFormat() != ie24RGB) return;
  // The filter gives grey as equal bytes of ie24RGB; the window works on one sample a pixel.
  C.Bitmap->ConvertToPixelFormat(ie8g);
  DicomFinishGrey8(C);
}

void ReadLosslessJpeg(TDICOMContext& C, const std::vector<Byte>& Data, const TDicomJpegCoding& Coding) {
  if (Coding.Components != C.SamplesPerPixel)
    DicomRefuse(C, {TRefusalKind::DicomLosslessSamples,
                    {std::to_string(Coding.Components), std::to_string(C.SamplesPerPixel)}});
  if (Coding.Components != 1 && Coding.Components != 3) DicomRefuseLayout(C);
  if (!IEPictureWithinLimits(Coding.Width, Coding.Height, 16 * Coding.Components)) DicomRefuseLimits(C);
  TLosslessJpegImage Image;
  if (!LosslessJpegDecode(Data.data(), static_cast<Integer>(Data.size()), Image, C.Progress))
    DicomRefuse(C, {TRefusalKind::DicomLosslessDamaged, {std::to_string(Data.size())}});
  C.Columns = Image.Width;
  C.Rows = Image.Height;
  const bool Deep = Image.Precision > 8;
  const bool Colour = Image.Components == 3;
  DicomAllocate(C, Colour ? (Deep ? ieRGB48 : ie24RGB) : Deep ? ie16g : ie8g);
  // Deep colour as native: each sample stretched from its stored range.
  const TDicomColour16 Stretch(C.BitsStored >= 9 && C.BitsStored <= 16 ? C.BitsStored : Image.Precision);
  const Word* Src = Image.Samples.data();
  for (Integer Y = 0; Y < Image.Height; ++Y) {
    void* Row = C.Bitmap->GetScanline(Y);
    if (Colour && Deep) {
      Word* Out = static_cast<Word*>(Row);
      for (Integer I = 0; I < 3 * Image.Width; ++I) Out[I] = Stretch(*Src++);
    } else if (Colour) {
      Byte* Out = static_cast<Byte*>(Row);
      for (Integer X = 0; X < Image.Width; ++X, Src += 3) {
        Out[3 * X] = static_cast<Byte>(Src[2]);
        Out[3 * X + 1] = static_cast<Byte>(Src[1]);
        Out[3 * X + 2] = static_cast<Byte>(Src[0]);
      }
    } else if (Deep) {
      std::copy(Src, Src + Image.Width, static_cast<Word*>(Row));
      Src += Image.Width;
    } else {
      Byte* Out = static_cast<Byte*>(Row);
      for (Integer X = 0; X < Image.Width; ++X) Out[X] = static_cast<Byte>(*Src++);
    }
  }
  if (!Colour) Deep ? DicomFinishGrey16(C) : DicomFinishGrey8(C);
}

// A JPEG fragment goes to the decoder of its frame's process, whatever the transfer syntax says
// it is; a process neither decoder reads is refused by name. A fragment without a frame header
// goes to the decoder of its syntax.
void ReadJpegFragment(TDICOMContext& C, Int64 Length, bool LosslessSyntax) {
  const std::vector<Byte> Data = ReadFragment(C, Length, "JPEG");
  if (IEIsAborting(C.Progress)) return;
  TDicomJpegCoding Coding;
  if (!DicomJpegCodingOf(Data, Coding)) {
    if (!LosslessSyntax) return ReadJpeg(C, Data);
    DicomRefuse(C, {TRefusalKind::DicomLosslessNoFrame, {std::to_string(Data.size())}});
  }
  if (DicomJpegIsLossless(Coding)) return ReadLosslessJpeg(C, Data, Coding);
  if (DicomJpegLibraryReads(Coding)) return ReadJpeg(C, Data);
  DicomRefuse(C, DicomJpegRefusal(Coding));
}

}  // namespace

bool DicomIsPaletteColor(const TDICOMContext& C) {
  return IEUpperCase(IETrim(C.Photometric)) == "PALETTE COLOR";
}

TDicomWindow DicomWindowOf(const TDICOMContext& C) {
  TDicomWindow W;
  W.Center = C.WindowCenter;
  W.Width = C.WindowWidth;
  W.Intercept = C.RescaleIntercept;
  W.Slope = C.RescaleSlope;
  W.Signed = C.PixelRepresentation == 1;
  return W;
}

void DicomFinishGrey16(TDICOMContext& C) {
  DicomApplyWindow16(C.Bitmap, DicomWindowOf(C));
  DicomInvertMonochrome1(C.Bitmap, C.Photometric, 1);
}

void DicomFinishGrey8(TDICOMContext& C) {
  DicomApplyWindow8(C.Bitmap, DicomWindowOf(C), 1);
  DicomInvertMonochrome1(C.Bitmap, C.Photometric, 1);
}

std::vector<Byte> DicomReadBlock(TDICOMContext& C, Int64 Length, const char* Coding) {
  if (Length <= 0)
    DicomRefuse(C, Coding ? TRefusal{TRefusalKind::DicomFragmentEmpty, {Coding}}
                          : TRefusal{TRefusalKind::DicomFrameEmpty, {}});
  const Int64 Left = std::max<Int64>(C.StreamSize - C.Stream->GetPosition(), 0);
  const Int64 Wanted = std::min(Length, Left);
  // Read a piece at a time, the listener hearing of it; a read it stopped gives what it read,
  // which every caller leaves unused once it sees the stop.
  std::vector<Byte> Data;
  if (!IEReadReporting(C.Stream, Data, Wanted, C.Progress, 0)) return Data;
  const auto Got = static_cast<Int64>(Data.size());
  if (Got < Length)
    DicomRefuse(
        C, Coding ? TRefusal{TRefusalKind::DicomFragmentShort,
                             {Coding, std::to_string(Got), std::to_string(Length)}}
                  : TRefusal{TRefusalKind::DicomFrameShort, {std::to_string(Got), std::to_string(Length)}});
  return Data;
}

void DicomAllocate(TDICOMContext& C, TIEPixelFormat Format) {
  if (!IEAllocateWithinLimits(C.Bitmap, C.Columns, C.Rows, Format)) DicomRefuseLimits(C);
}

bool DicomRowProgress(TDICOMContext& C, Integer Row) {
  const Integer Percent = C.Rows > 0 ? static_cast<Integer>(static_cast<Int64>(Row) * 100 / C.Rows) : 0;
  if (Percent != C.Progress.Counter2) {
    C.Progress.Counter2 = Percent;
    if (C.Progress.OnProgress) C.Progress.OnProgress(C.Progress.Sender, Percent);
  }
  return !IEIsAborting(C.Progress);
}

void DicomReadPixels(TDICOMContext& C) {
  TStream* S = C.Stream;
  const Integer Frame = C.IOParams->ImageIndex;
  const TDicomCoding Coding = CodingOf(C.TransferSyntax);
  C.Progress.Counter2 = -1;
  Int64 Length = 0;
  const bool Encapsulated = PeekItemTag(S);
  const auto RefuseMissing = [&] { DicomRefuseMissingFrame(C, Frame); };
  if (Encapsulated) {
    if (!LocateFragment(C, Frame, Length)) RefuseMissing();
  } else if (Coding == TDicomCoding::Native) {
    const Int64 FrameBytes = NativeFrameBytes(C);
    const Int64 Left = C.StreamSize - S->GetPosition();
    if (C.Columns <= 0 || C.Rows <= 0) DicomRefuseSize(C);
    if (FrameBytes <= 0) DicomRefuseLayout(C);
    if (FrameBytes > Left || Frame > (Left - FrameBytes) / FrameBytes) RefuseMissing();
    S->Seek(static_cast<Int64>(Frame) * FrameBytes, soCurrent);
    Length = FrameBytes;
  } else {
    // A compressed stream written straight into the element: its length, or up to the end.
    Length = C.PixelDataLength > 0 ? C.PixelDataLength : 0;
  }
  if (Length > C.StreamSize - S->GetPosition()) RefuseMissing();
  // Every JPEG stream of the picture shares one allowance, set from its size.
  const TJpegWorkScope Jpeg(JpegPictureBlocks(C.Columns, C.Rows, C.SamplesPerPixel));
  switch (Coding) {
    case TDicomCoding::Jpeg:
    case TDicomCoding::LosslessJpeg:
      ReadJpegFragment(C, Length, Coding == TDicomCoding::LosslessJpeg);
      break;
    case TDicomCoding::Jpeg2000:
      ReadJpeg2000(C, Length);
      break;
    case TDicomCoding::Rle:
      DicomReadRLE(C, Length);
      break;
    case TDicomCoding::Native:
      // Encapsulated data of a syntax this reader does not decode is not native data.
      if (Encapsulated) DicomRefuseSyntax(C);
      ReadNative(C, Frame);
      break;
    case TDicomCoding::Unsupported:
      DicomRefuseSyntax(C);
  }
}
