// The camera raw reader's entry: the content test and the reader with its options. Each call
// makes its own context; identification fills it, the loader fills Image and the development
// stages turn Image into the picture.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/ieexif.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/core/iestreams.h"
#include "imaging/formats/iecameraraw.h"
#include "imaging/formats/iecamerarawstore.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/classes/JpegWorkBudget.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Streams.h"

namespace {

constexpr Integer RawReadBufferSize = 8192;
constexpr Integer RawScaleTableSize = 0x10000;
// Cells of the work array: the largest sensor of the camera table is below a quarter of this,
// and no loader packs more than this many samples into one byte of data.
constexpr Int64 RawMaxImageCells = 0x4000000;
constexpr Int64 RawMaxSamplesPerByte = 512;

struct TRawOptions {
  bool HalfSize = false;
  bool Deep = false;
};

void LoadOptions(TCameraRawContext& C, TIOParamsVals& IOParams) {
  C.Gamma = static_cast<Single>(IOParams.RawFactors[0]);
  C.Brightness = static_cast<Single>(IOParams.RawFactors[1]);
  C.RedScale = static_cast<Single>(IOParams.RawFactors[2]);
  C.BlueScale = static_cast<Single>(IOParams.RawFactors[3]);
  C.QuickInterpolate = IOParams.RawFlags[0];
  C.UseAutoWhiteBalance = IOParams.RawFlags[1];
  C.UseCameraWhiteBalance = IOParams.RawFlags[2];
  C.FourColorRgb = IOParams.RawFlags[3];
  C.DocumentMode = 0;
  C.FujiSecondary = 0;
  const TIEBitmap* Thumbnail = IOParams.GetExifThumbnail();
  if (IOParams.RawThumbnailOption && Thumbnail && !Thumbnail->IsEmpty()) C.Brightness = 0.5f;
  C.FujiLayout = 0;
}

void ReadMetadata(TIEBufferedReadStream& Input, TIOParamsVals& IOParams) {
  const Int64 TiffAt = IESearchTIFFHeader(&Input);
  if (TiffAt >= 0) {
    Input.SetPosition(Input.GetPosition() + TiffAt);
    IELoadEXIFFromRawStream(&Input, IOParams);
  } else {
    CiffReadMetadata(&Input, IOParams);
  }
}

void WriteParams(const TCameraRawContext& C, TIOParamsVals& IOParams, bool Deep) {
  IOParams.RawCamera = std::string(C.Make) + " " + C.Model + " " + C.Model2;
  IOParams.SetDpiX(DefaultDpiX);
  IOParams.SetDpiY(DefaultDpiY);
  IOParams.FreeColorMap();
  IOParams.Width = IOParams.FileWidth = C.Width - 2;
  IOParams.Height = IOParams.FileHeight = C.Height - 2;
  IOParams.BitsPerSample = Deep ? 16 : 8;
  IOParams.SamplesPerPixel = 3;
}

// False when the work array (four 16-bit samples a cell) would be larger than any sensor, than
// the data could fill or than the resource limits allow, or when the picture made of it (at
// most the cells, magnified) would be outside the limits. A loader of a fixed layout needs all
// its bytes (two a sample for plain 16-bit rows); the others are held to the most samples any
// loader packs into a byte.
bool ImageFits(TCameraRawContext& C) {
  const Int64 Cells = static_cast<Int64>(C.ImageHeight) * C.ImageWidth;
  const Int64 DataBytes = RawRemaining(C);
  const Int64 LayoutBytes = std::max(RawPlainDataBytes(C), RawPackedDataBytes(C));
  return Cells > 0 && Cells <= RawMaxImageCells && LayoutBytes <= DataBytes &&
         !IEClaimExceedsData(Cells, 1, DataBytes, RawMaxSamplesPerByte) &&
         IEPictureWithinLimits(C.ImageWidth, C.ImageHeight, 4 * 16) &&
         IEPictureWithinLimits(Int64{C.ImageWidth} * std::max(C.XMag, 1),
                               Int64{C.ImageHeight} * std::max(C.YMag, 1), 24);
}

struct TFreeImage {
  void operator()(Word (*Image)[4]) const { std::free(Image); }
};
using TRawImage = std::unique_ptr<Word[][4], TFreeImage>;

// The work array, every cell zero. A large one comes zeroed from the system and is not filled
// here: its memory is taken up only where the loader writes, so a loader whose data ends early
// has cost no more of it than its data filled, however many cells the header claimed.
TRawImage AllocateImage(const TCameraRawContext& C) {
  const auto Cells = static_cast<std::size_t>(C.ImageHeight) * static_cast<std::size_t>(C.ImageWidth);
  TRawImage Image(static_cast<Word(*)[4]>(std::calloc(Cells, sizeof(Word[4]))));
  RawCheckAlloc(Image.get(), "DecodePicture()");
  return Image;
}

// Loads and develops the picture into Bitmap; false when the data ends before the picture.
bool DecodePicture(TCameraRawContext& C, TIEBitmap* Bitmap, const TRawOptions& Options,
                   TIOParamsVals& IOParams, std::vector<Double>& ScaleTable) {
  C.Shrink = Options.HalfSize && C.Filters != 0 ? 1 : 0;
  C.ImageHeight = (C.Height + C.Shrink) >> C.Shrink;
  C.ImageWidth = (C.Width + C.Shrink) >> C.Shrink;
  if (!ImageFits(C)) return false;
  TRawImage Image = AllocateImage(C);
  C.Image = Image.get();
  {
    // Every JPEG the loader decodes shares one allowance, set from the picture.
    const TJpegWorkScope Jpeg(JpegPictureBlocks(C.Width, C.Height, 3));
    C.LoadRaw(C);
  }
  if (C.InputEnded) return false;
  C.Height = C.ImageHeight;
  C.Width = C.ImageWidth;
  C.QuickInterpolate = 1;
  if (C.IsFoveon)
    RawFoveonInterpolate(C);
  else
    RawScaleColors(C);
  RawProgressReport(C, RawScaledPercent);
  if (C.Shrink) C.Filters = 0;
  C.Trim = 0;
  if (C.Filters != 0 && !C.DocumentMode) {
    C.Trim = 1;
    RawInterpolate(C);
  }
  RawConvertToRgb(C);
  RawProgressReport(C, RawConvertedPercent);
  IOParams.SetImageCount(1);
  RawWritePicture(C, Bitmap, Options.Deep, ScaleTable.data());
  C.Image = nullptr;
  Image.reset();
  RawProgressReport(C, RawWrittenPercent);
  if (C.FujiLayout) {
    if (Options.Deep)
      RawFujiRotate48(Bitmap);
    else
      RawFujiRotate24(Bitmap);
  }
  return true;
}

// With the thumbnail preferred: true when the file's EXIF thumbnail became the picture.
bool ReadPreferredThumbnail(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams,
                            TIEIOProgress& Progress) {
  IOParams.FreeExifThumbnail();
  const Int64 Start = Stream->GetPosition();
  IOParams.SetRawUseThumbnail(false);
  CameraRawReadStream(Stream, Bitmap, IOParams, Progress, true);
  IOParams.SetRawUseThumbnail(true);
  TIEBitmap* Thumbnail = IOParams.GetExifThumbnail();
  if (Thumbnail && !Thumbnail->IsEmpty()) {
    Bitmap->Assign(Thumbnail);
    return true;
  }
  Stream->SetPosition(Start);
  return false;
}

// Brightness was halved for this in LoadOptions.
void StretchToThumbnail(TIEBitmap* Bitmap, TIOParamsVals& IOParams) {
  TIEBitmap* Thumbnail = IOParams.GetExifThumbnail();
  if (!IOParams.RawThumbnailOption || !Thumbnail || Thumbnail->IsEmpty() || !IECameraRawProcs.StretchChannels)
    return;
  IECameraRawProcs.StretchChannels(Thumbnail, Bitmap);
}

}  // namespace

TIECameraRawProcs IECameraRawProcs;

void RawPrepareContext(TCameraRawContext& Context, TStream* Input) {
  Context = TCameraRawContext{};
  Context.Input = Input;
  Context.InputSize = Input->GetSize();
}

void RawResetDecoderState(TCameraRawContext& Context) {
  Context.BitBuffer = 0;
  Context.BitCount = 0;
  Context.LeafCount = 0;
  Context.RadcSource = nullptr;
  for (TRawDecodeNode*& Start : Context.RadcStart) Start = nullptr;
  Context.RadcNode = nullptr;
  Context.VngCode = nullptr;
}

bool CameraRawIsFile(TStream* Stream) {
  const Int64 Position = Stream->GetPosition();
  auto Context = std::make_unique<TCameraRawContext>();
  bool Identified = false;
  try {
    RawPrepareContext(*Context, Stream);
    Identified = RawIdentify(*Context) == 0;
  } catch (const Exception&) {
    // A parser that gives up on damaged data: not a raw file.
  }
  Stream->SetPosition(Position);
  return Identified;
}

namespace {

void ReadCameraRaw(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEIOProgress& Progress,
                   bool Preview) {
  if (IOParams.RawUseThumbnail && ReadPreferredThumbnail(Stream, Bitmap, IOParams, Progress)) return;
  TIEBufferedReadStream Input(Stream, RawReadBufferSize, true);
  ReadMetadata(Input, IOParams);

  auto Context = std::make_unique<TCameraRawContext>();
  TCameraRawContext& C = *Context;
  RawPrepareContext(C, &Input);
  RawResetDecoderState(C);
  LoadOptions(C, IOParams);
  C.Progress = Progress;
  Input.SetPosition(0);
  if (RawIdentify(C) != 0) {
    IESetAborting(Progress);
    return;
  }
  std::vector<Double> ScaleTable(RawScaleTableSize);
  const TRawOptions Options{IOParams.RawHalfSize, IOParams.CameraRawDeepOutput};
  WriteParams(C, IOParams, Options.Deep);
  if (!Preview && !DecodePicture(C, Bitmap, Options, IOParams, ScaleTable)) {
    IESetAborting(Progress);
    return;
  }
  if (!Preview) StretchToThumbnail(Bitmap, IOParams);
  RawProgressReport(C, 100);
}

}  // namespace

// The decoder's out-of-memory exceptions end the load like any other refusal: the I/O side
// reports failure through the abort flag.
void CameraRawReadStream(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEIOProgress& Progress,
                         bool Preview) {
  try {
    ReadCameraRaw(Stream, Bitmap, IOParams, Progress, Preview);
  } catch (const Exception&) {
    IESetAborting(Progress);
  }
}
