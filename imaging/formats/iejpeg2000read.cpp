// Reading JPEG 2000: the content tests, the YCbCr tables and the decoder's components mapped
// onto ie1g or ie24RGB pictures.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/formats/iejpeg2000.h"
#include "imaging/formats/iejpeg2000confined.h"
#include "imaging/formats/iejpeg2000cost.h"
#include "imaging/formats/iejpeg2000header.h"
#include "imaging/formats/iejpeg2000stream.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Refusals.h"
#include "platform/system/Streams.h"

namespace {

// Tile indices are 16 bits; every tile has at least one tile-part, whose header (start of tile
// and start of data markers) takes 14 bytes.
constexpr Int64 MaxTiles = 65535;
constexpr Int64 MinTilePartBytes = 14;
// JP2 enumerated colour spaces the decoder names from the colour box alone.
constexpr Cardinal Jp2SpaceSRGB = 16;
constexpr Cardinal Jp2SpaceGrey = 17;
constexpr Cardinal Jp2SpaceYCC = 18;

// Tiles the data can hold, whose tables the decoder may reserve when it reads the header.
bool TilesBacked(const TJpeg2000Header& H) {
  return H.Tiles <= MaxTiles && !IEClaimExceedsData(H.Tiles, MinTilePartBytes, H.CodeStreamBytes, 1) &&
         Jpeg2000DecoderMayHold(H, Jpeg2000HeaderBytes(H));
}

// The components the picture shows, for a decode that leaves the others out: the first one of a
// grey picture, else the first three. 0 where the decoder must see them all: a transform mixes
// components, JP2 boxes remap them, or a JP2 colour space is one the decoder takes from more
// than the colour box (a decode of some components applies neither).
Integer ShownComponents(const TJpeg2000Header& H, bool Jp2) {
  if (H.Coding.Transforms || H.ChannelBoxes) return 0;
  if (!Jp2) return H.Components < 3 ? 1 : 3;
  if (H.ColourSpace == Jp2SpaceGrey) return 1;
  return H.ColourSpace == Jp2SpaceSRGB || H.ColourSpace == Jp2SpaceYCC ? std::min(H.Components, 3) : 0;
}

// A picture within the resource limits, whose packets the data can back and whose walk through
// positions is within its bound on time: true with the components to ask the decoder for (none:
// all of them) when the decoder may hold what it builds for them. Samples need no data behind
// them (a one-colour picture of millions of pixels takes a few hundred bytes, its code-blocks
// empty): the decoder's samples and structures are weighed against the picture instead. Small
// code-blocks on a large picture are refused so: 4 x 4 ones cost the decoder some 25 bytes a
// sample, past the bound from about 1.5 million RGB pixels on.
bool PlanDecode(const TJpeg2000Header& H, bool Jp2, std::vector<OPJ_UINT32>& Asked) {
  if (!IEPictureWithinLimits(H.Width, H.Height, 0) ||
      (H.BoxWidth != 0 && !IEPictureWithinLimits(H.BoxWidth, H.BoxHeight, 0)) || !Jpeg2000PacketsBacked(H) ||
      !Jpeg2000WalkWithinBudget(H))
    return false;
  if (Jpeg2000DecoderMayHold(H, Jpeg2000DecodeBytes(H, H.Components))) return true;
  const Integer Shown = ShownComponents(H, Jp2);
  if (Shown == 0 || Shown >= H.Components || !Jpeg2000DecoderMayHold(H, Jpeg2000DecodeBytes(H, Shown)))
    return false;
  for (Integer C = 0; C < Shown; ++C) Asked.push_back(static_cast<OPJ_UINT32>(C));
  return true;
}

// The colour space of a JP2 picture decoded without its boxes, from its colour box.
OPJ_COLOR_SPACE BoxSpace(Cardinal Space) {
  switch (Space) {
    case Jp2SpaceSRGB:
      return OPJ_CLRSPC_SRGB;
    case Jp2SpaceGrey:
      return OPJ_CLRSPC_GRAY;
    case Jp2SpaceYCC:
      return OPJ_CLRSPC_SYCC;
    default:
      return OPJ_CLRSPC_UNKNOWN;
  }
}

// Reads Count big-endian 32-bit (Wide) or 16-bit values at the position and restores it.
template <size_t Count>
bool ReadBigEndian(TStream* Stream, bool Wide, std::array<Cardinal, Count>& Values) {
  const Int64 Position = Stream->GetPosition();
  const Integer Size = Wide ? 4 : 2;
  Byte Buffer[Count * 4];
  const Integer Got = Stream->Read(Buffer, static_cast<Integer>(Count) * Size);
  Stream->SetPosition(Position);
  if (Got != static_cast<Integer>(Count) * Size) return false;
  for (size_t I = 0; I < Count; ++I) {
    Cardinal V = 0;
    for (Integer B = 0; B < Size; ++B) V = (V << 8) | Buffer[I * Size + B];
    Values[I] = V;
  }
  return true;
}

// OpenJPEG's components carry an opacity flag but no colour type (Jpeg2000ColorType): colours
// follow the colour space and the order of the components.
enum class TJ2kSpace { Grey, RGB, YCbCr, Unsupported };

TJ2kSpace SpaceOf(const opj_image_t& Image) {
  switch (Image.color_space) {
    case OPJ_CLRSPC_GRAY:
      return TJ2kSpace::Grey;
    case OPJ_CLRSPC_SRGB:
      return Image.numcomps >= 3 ? TJ2kSpace::RGB : TJ2kSpace::Unsupported;
    case OPJ_CLRSPC_SYCC:
      return TJ2kSpace::YCbCr;
    case OPJ_CLRSPC_UNKNOWN:
    case OPJ_CLRSPC_UNSPECIFIED:
      // A bare code stream names no colour space: three components or more are RGB.
      return Image.numcomps >= 3 ? TJ2kSpace::RGB : TJ2kSpace::Grey;
    default:
      return TJ2kSpace::Unsupported;
  }
}

// The components that carry colours 0, 1, 2 (as many as the space has), skipping opacity
// components; where a colour has none, RGB takes the component of that number and the
// others component 0.
std::vector<OPJ_UINT32> ColourComponents(const opj_image_t& Image, TJ2kSpace Space) {
  const OPJ_UINT32 Wanted = Space == TJ2kSpace::Grey ? 1 : 3;
  std::vector<OPJ_UINT32> Used;
  for (OPJ_UINT32 I = 0; I < Image.numcomps && Used.size() < Wanted; ++I)
    if (!Image.comps[I].alpha) Used.push_back(I);
  while (Used.size() < Wanted) {
    const auto Index = static_cast<OPJ_UINT32>(Used.size());
    Used.push_back(Space == TJ2kSpace::RGB && Index < Image.numcomps ? Index : 0);
  }
  return Used;
}

bool UsableComponent(const opj_image_comp_t& C) {
  return C.prec >= 1 && C.prec <= 32 && C.w > 0 && C.h > 0 && C.dx > 0 && C.dy > 0;
}

// One component's samples over an area the decoder gave: Width x Height on the component's
// grid from (X0, Y0), sub-sampled Dx x Dy, Bytes a sample as the decoder packs them (its own
// picture holds 32 bits each, a tile's data as few bytes as the precision takes).
struct TJ2kComponentArea {
  const Byte* Data = nullptr;
  Integer Bytes = 4;
  OPJ_UINT32 X0 = 0, Y0 = 0, Width = 0, Height = 0, Dx = 1, Dy = 1, Prec = 8;
};

TJ2kComponentArea J2kDecodedArea(const opj_image_comp_t& C) {
  return {reinterpret_cast<const Byte*>(C.data), 4, C.x0, C.y0, C.w, C.h, C.dx, C.dy, C.prec};
}

// One component as the picture sees it: the top 8 bits of each sample, picked by picture column
// and row through the area's origin and sub-sampling; outside the area index 0. The first
// column is at GridX0 on the reference grid, picture row 0 at GridY0. A row is taken to bytes
// once, however many picture rows a sub-sampled component's row serves.
class TComponentSampler {
 public:
  TComponentSampler(const TJ2kComponentArea& A, Integer Columns, Int64 GridX0, Int64 GridY0)
      : FArea(A),
        FShift(32 - static_cast<Integer>(A.Prec)),
        FGridY0(GridY0),
        FColumns(Columns),
        FRow(A.Width) {
    for (Integer X = 0; X < Columns; ++X) FColumns[X] = Index(GridX0 + X, A.Dx, A.X0, A.Width);
  }
  void SelectRow(Integer Y) {
    const OPJ_UINT32 I = Index(FGridY0 + Y, FArea.Dy, FArea.Y0, FArea.Height);
    if (I == FRowIndex) return;
    FRowIndex = I;
    const Byte* Source = FArea.Data + static_cast<size_t>(I) * FArea.Width * FArea.Bytes;
    switch (FArea.Bytes) {
      case 1:
        TakeRow<uint8_t>(Source);
        break;
      case 2:
        TakeRow<uint16_t>(Source);
        break;
      default:
        TakeRow<uint32_t>(Source);
    }
  }
  Byte At(Integer X) const { return FRow[FColumns[X]]; }

 private:
  static OPJ_UINT32 Index(Int64 Grid, OPJ_UINT32 Step, OPJ_UINT32 Origin, OPJ_UINT32 Count) {
    const Int64 I = Grid / Step - Origin;
    return I < 0 || I >= Count ? 0 : static_cast<OPJ_UINT32>(I);
  }
  // Signed samples keep their low Prec bits whatever their width, as unsigned ones do.
  template <typename TSample>
  void TakeRow(const Byte* Source) {
    for (OPJ_UINT32 X = 0; X < FArea.Width; ++X) {
      TSample V;
      std::memcpy(&V, Source + X * sizeof(TSample), sizeof(TSample));
      FRow[X] = static_cast<Byte>((static_cast<Cardinal>(V) << FShift) >> 24);
    }
  }
  TJ2kComponentArea FArea;
  Integer FShift;
  Int64 FGridY0;
  std::vector<OPJ_UINT32> FColumns;
  std::vector<Byte> FRow;
  OPJ_UINT32 FRowIndex = std::numeric_limits<OPJ_UINT32>::max();
};

// Pixels First .. First + Width - 1 of the row, from samplers whose column 0 is First.
void FillRow(Byte* Row, Integer First, Integer Width, TJ2kSpace Space, bool OneBit,
             std::vector<TComponentSampler>& S) {
  if (OneBit) {
    for (Integer X = 0; X < Width; ++X) IESetBit(Row, First + X, S[0].At(X) != 0);
    return;
  }
  Row += 3 * First;
  if (S.size() == 1) {
    for (Integer X = 0; X < Width; ++X, Row += 3) Row[0] = Row[1] = Row[2] = S[0].At(X);
    return;
  }
  if (Space == TJ2kSpace::RGB) {
    for (Integer X = 0; X < Width; ++X, Row += 3) {
      Row[0] = S[2].At(X);
      Row[1] = S[1].At(X);
      Row[2] = S[0].At(X);
    }
    return;
  }
  const TJpeg2000YCbCrTables& T = Jpeg2000YCbCr();
  for (Integer X = 0; X < Width; ++X, Row += 3) {
    const Integer Y = S[0].At(X);
    const Byte Cb = S[1].At(X);
    const Byte Cr = S[2].At(X);
    Row[0] = IEClampByte(Y + T.CbB[Cb]);
    Row[1] = IEClampByte(Y + T.CbG[Cb] + T.CrG[Cr]);
    Row[2] = IEClampByte(Y + T.CrR[Cr]);
  }
}

TJpeg2000YCbCrTables Jpeg2000BuildYCbCrTables() {
  const float Kr = 0.299f;
  const float Kg = 0.587f;
  const float Kb = 0.114f;
  const float Crr = 2 - 2 * Kr;
  const float Cbb = 2 - 2 * Kb;
  const float Crg = Kr * Crr / Kg;
  const float Cbg = Kb * Cbb / Kg;
  const auto Round = [](long double V) { return static_cast<Integer>(std::nearbyint(V)); };
  TJpeg2000YCbCrTables T;
  for (Integer I = 0; I < 256; ++I) {
    const Integer C = I - 128;
    T.CrR[I] = Round(1.402L * C);
    T.CbB[I] = Round(1.772L * C);
    T.CrG[I] = -Round(static_cast<float>(Crg * static_cast<float>(C)));
    T.CbG[I] = -Round(static_cast<float>(Cbg * static_cast<float>(C)));
  }
  return T;
}

// The parameters of a picture the filter can read, and the components it uses; false for
// sizes, colour spaces or components it cannot read. A decoded picture must have its samples.
bool FillParams(const opj_image_t& Image, bool Decoded, TIOParamsVals& IOParams,
                std::vector<OPJ_UINT32>& Used) {
  if (Image.numcomps == 0 || Image.x1 <= Image.x0 || Image.y1 <= Image.y0 ||
      Image.x1 - Image.x0 > 0x7FFFFFFF || Image.y1 - Image.y0 > 0x7FFFFFFF)
    return false;
  const TJ2kSpace Space = SpaceOf(Image);
  if (Space == TJ2kSpace::Unsupported) return false;
  Used = ColourComponents(Image, Space);
  for (const OPJ_UINT32 I : Used)
    if (!UsableComponent(Image.comps[I]) || (Decoded && !Image.comps[I].data)) return false;
  Jpeg2000SetParams(IOParams, static_cast<Integer>(Image.comps[Used[0]].prec),
                    static_cast<Integer>(Used.size()), static_cast<Integer>(Image.x1 - Image.x0),
                    static_cast<Integer>(Image.y1 - Image.y0));
  return true;
}

// A decoder over the stream from its position on, with the picture its header read makes.
struct TJ2kDecoder {
  TJpeg2000Stream Source;
  TJpeg2000Codec Codec;
  std::unique_ptr<opj_image_t, TJpeg2000ImageDeleter> Image;
  TJ2kDecoder(TStream* Stream, bool Jp2)
      : Source(Stream, true), Codec(opj_create_decompress(Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K)) {}
  // Reads the header and asks for the components Asked alone (none: all of them).
  bool Open(const std::vector<OPJ_UINT32>& Asked) {
    opj_dparameters_t Parameters;
    opj_set_default_decoder_parameters(&Parameters);
    opj_image_t* Header = nullptr;
    const bool Read = Source.Get() && !Codec.GetFailed() && opj_setup_decoder(Codec.Get(), &Parameters) &&
                      opj_read_header(Source.Get(), Codec.Get(), &Header);
    Image.reset(Header);
    return Read && Image &&
           (Asked.empty() || opj_set_decoded_components(Codec.Get(), static_cast<OPJ_UINT32>(Asked.size()),
                                                        Asked.data(), OPJ_FALSE));
  }
};

// The picture the decoded areas go into, allocated with the first of them (or rows given, in the
// child), and the listener's reports, which never go back.
class TJ2kPictureOut {
 public:
  TJ2kPictureOut(TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEIOProgress& Progress,
                 const opj_image_t& Header)
      : TJ2kPictureOut(Bitmap, {}, IOParams, Progress, Header) {}
  TJ2kPictureOut(const TJ2kRows& Rows, TIOParamsVals& IOParams, TIEIOProgress& Progress,
                 const opj_image_t& Header)
      : TJ2kPictureOut(nullptr, Rows, IOParams, Progress, Header) {}
  OPJ_UINT32 X0() const { return FX0; }
  OPJ_UINT32 Y0() const { return FY0; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  // The colour space of a JP2 picture whose boxes the decoder did not apply, from its colour box.
  void NameSpace(std::optional<OPJ_COLOR_SPACE> Space) { FNamedSpace = Space; }

  // Takes the components' layout from Image (with its samples where Decoded); the first call
  // allocates the picture and starts reports of Units. False where the picture cannot be read.
  bool Start(const opj_image_t& Image, bool Decoded, Integer Units) {
    opj_image_t Named = Image;
    if (FNamedSpace) Named.color_space = *FNamedSpace;
    if (!FillParams(Named, Decoded, FIOParams, FUsed)) return false;
    FIOParams.Width = FIOParams.FileWidth = FWidth;
    FIOParams.Height = FIOParams.FileHeight = FHeight;
    FSpace = SpaceOf(Named);
    FOneBit = FIOParams.BitsPerSample == 1 && FUsed.size() == 1;
    if (FStarted) return true;
    if (FBitmap && !IEAllocateWithinLimits(FBitmap, FWidth, FHeight, FOneBit ? ie1g : ie24RGB)) return false;
    IEStartProgress(FProgress, Units);
    FStarted = true;
    return true;
  }

  // Columns Left .. Right - 1 of rows Top .. Bottom - 1 from Areas, one for each component of the
  // picture; with Rows each row is reported. False once the listener stopped the work.
  bool Copy(const std::vector<TJ2kComponentArea>& Areas, Integer Left, Integer Top, Integer Right,
            Integer Bottom, bool Rows) {
    std::vector<TComponentSampler> Samplers;
    Samplers.reserve(FUsed.size());
    for (const OPJ_UINT32 I : FUsed) Samplers.emplace_back(Areas[I], Right - Left, Int64{FX0} + Left, FY0);
    for (Integer Y = Top; Y < Bottom; ++Y) {
      for (TComponentSampler& S : Samplers) S.SelectRow(Y);
      FillRow(Row(Y), Left, Right - Left, FSpace, FOneBit, Samplers);
      if (Rows && !Report(Y + 1)) return false;
    }
    return true;
  }

  // Columns Left .. Right - 1 of rows Top .. Bottom - 1 cleared: a part the decoder never gave.
  void Blank(Integer Left, Integer Top, Integer Right, Integer Bottom) {
    for (Integer Y = Top; Y < Bottom; ++Y) {
      Byte* Pixels = Row(Y);
      if (FOneBit)
        for (Integer X = Left; X < Right; ++X) IESetBit(Pixels, X, false);
      else
        std::memset(Pixels + 3 * Left, 0, static_cast<size_t>(Right - Left) * 3);
    }
  }

  // Done units reported; false once the listener stopped the work.
  bool Report(Integer Done) {
    if (Done > FReported) {
      FReported = Done;
      IEReportProgress(FProgress, Done);
    }
    return !IEIsAborting(FProgress);
  }

 private:
  TJ2kPictureOut(TIEBitmap* Bitmap, const TJ2kRows& Rows, TIOParamsVals& IOParams, TIEIOProgress& Progress,
                 const opj_image_t& Header)
      : FBitmap(Bitmap),
        FRows(Rows),
        FIOParams(IOParams),
        FProgress(Progress),
        FX0(Header.x0),
        FY0(Header.y0),
        FWidth(static_cast<Integer>(Header.x1 - Header.x0)),
        FHeight(static_cast<Integer>(Header.y1 - Header.y0)) {}
  Byte* Row(Integer Y) const { return FBitmap ? static_cast<Byte*>(FBitmap->GetScanline(Y)) : FRows.Row(Y); }

  TIEBitmap* FBitmap;
  TJ2kRows FRows;
  TIOParamsVals& FIOParams;
  TIEIOProgress& FProgress;
  OPJ_UINT32 FX0, FY0;
  Integer FWidth, FHeight;
  std::optional<OPJ_COLOR_SPACE> FNamedSpace;
  std::vector<OPJ_UINT32> FUsed;
  TJ2kSpace FSpace = TJ2kSpace::Unsupported;
  bool FOneBit = false;
  bool FStarted = false;
  Integer FReported = 0;
};

std::vector<TJ2kComponentArea> J2kDecodedAreas(const opj_image_t& Image) {
  std::vector<TJ2kComponentArea> Areas;
  Areas.reserve(Image.numcomps);
  for (OPJ_UINT32 I = 0; I < Image.numcomps; ++I) Areas.push_back(J2kDecodedArea(Image.comps[I]));
  return Areas;
}

// The decoder's samples given back once they are in the picture: the next band's decode would
// hold them beside its own until it ends, a third more than it needs.
void GiveBackSamples(opj_image_t& Image) {
  for (OPJ_UINT32 I = 0; I < Image.numcomps; ++I) {
    opj_image_data_free(Image.comps[I].data);
    Image.comps[I].data = nullptr;
  }
}

// Rows Top .. Bottom - 1 of the picture, decoded: the picture is allocated with the first.
TJ2kDecoded DecodeJ2kRows(TJ2kDecoder& D, TJ2kPictureOut& Out, Integer Top, Integer Bottom) {
  if (!opj_decode(D.Codec.Get(), D.Source.Get(), D.Image.get()) || D.Codec.GetFailed())
    return TJ2kDecoded::DecoderFailed;
  if (!Out.Start(*D.Image, true, Out.Height())) return TJ2kDecoded::Refused;
  const bool Copied = Out.Copy(J2kDecodedAreas(*D.Image), 0, Top, Out.Width(), Bottom, true);
  GiveBackSamples(*D.Image);
  return Copied ? TJ2kDecoded::Done : TJ2kDecoded::Stopped;
}

TJ2kDecoded DecodeJ2kWhole(TJ2kDecoder& D, TJ2kPictureOut& Out) {
  return DecodeJ2kRows(D, Out, 0, Out.Height());
}

// The samples of the components the decoder is asked for (none: all of them).
Int64 DecodedSamples(const TJpeg2000Header& H, const std::vector<OPJ_UINT32>& Asked) {
  if (Asked.empty()) return H.Samples;
  Int64 Samples = 0;
  for (const OPJ_UINT32 C : Asked) Samples += H.ComponentSamples[C];
  return Samples;
}

// A large picture is decoded in a confined child, which the listener hears of and a stop ends at
// once: a decode here says nothing until it is done. Data of a size the stream cannot tell cannot
// be charged before it is read: it is decoded here. So is a picture where the environment asks
// OpenJPEG for threads, which it starts as the decoder is made and the child may not.
bool DecodesInChild(TStream* Stream, Int64 Samples) {
  return Samples >= Jpeg2000ConfinedSamples && IEStreamBytesLeft(Stream) >= 0 &&
         std::getenv("OPJ_NUM_THREADS") == nullptr;
}

// The child's work on Out's picture: it may hold as much as a decode here may, and its bound on
// address space counts what the decoder reserves and leaves untouched; its time counts the walk.
TJ2kConfinedWork ConfinedWork(Int64 Start, TJ2kPictureOut& Out, Int64 Samples, Int64 DecoderBytes,
                              const TJpeg2000Header& Claims) {
  TJ2kConfinedWork Work;
  Work.Start = Start;
  Work.Width = Out.Width();
  Work.Height = Out.Height();
  Work.Samples = Samples;
  Work.WalkSteps = Jpeg2000WalkSteps(Claims);
  Work.DecoderBytes = std::max(DecoderBytes, Jpeg2000DecoderAllowance(Claims));
  Work.ReservedBytes = Jpeg2000PacketMarksReserved(Claims);
  return Work;
}

// In the child: a decoder that failed for want of memory ends the child so, not as failed on the
// data (nor as a picture cut short): the file may be whole.
void EndIfOutOfMemory(const TJ2kDecoder& D) {
  if (!D.Source.Get() || D.Codec.GetOutOfMemory()) throw std::bad_alloc();
}

// In the child: the code stream in Data decoded whole as the caller's decoder would decode it,
// into the caller's rows, and ended, which checks the data after the picture. Its progress record
// reports to no one: the caller's listener reaches the window.
bool DecodeJ2kWholeAlone(TStream* Data, bool Jp2, const std::vector<OPJ_UINT32>& Asked,
                         std::optional<OPJ_COLOR_SPACE> Named, const TJ2kRows& Rows, TIOParamsVals& Params) {
  TJ2kDecoder D(Data, Jp2);
  if (!D.Open(Asked)) {
    EndIfOutOfMemory(D);
    return false;
  }
  TIELocalProgress Silent;
  TJ2kPictureOut Out(Rows, Params, Silent.Progress, *D.Image);
  Out.NameSpace(Named);
  const bool Done = DecodeJ2kWhole(D, Out) == TJ2kDecoded::Done &&
                    opj_end_decompress(D.Codec.Get(), D.Source.Get()) && !D.Codec.GetFailed();
  if (!Done) EndIfOutOfMemory(D);
  return Done;
}

// A picture of one tile a band of Band rows at a time, each band's rows stored and reported
// (and the band counted to Reach) before the next is decoded. A band the decoder fails on ends the decode:
// the rows from it on are blank and the picture partial (none stored: failed).
TJ2kDecoded DecodeJ2kBands(TJ2kDecoder& D, TJ2kPictureOut& Out, Integer Band,
                           const std::function<void(Int64 Done)>& Reach = nullptr) {
  for (Integer Top = 0; Top < Out.Height(); Top += Band) {
    const Integer Bottom = std::min(Out.Height(), Top + Band);
    TJ2kDecoded Rows = TJ2kDecoded::DecoderFailed;
    if (opj_set_decode_area(D.Codec.Get(), D.Image.get(), static_cast<OPJ_INT32>(Out.X0()),
                            static_cast<OPJ_INT32>(Out.Y0() + Top),
                            static_cast<OPJ_INT32>(Out.X0() + Out.Width()),
                            static_cast<OPJ_INT32>(Out.Y0() + Bottom)))
      Rows = DecodeJ2kRows(D, Out, Top, Bottom);
    if (Rows == TJ2kDecoded::DecoderFailed && Top > 0) {
      Out.Blank(0, Top, Out.Width(), Out.Height());
      return TJ2kDecoded::Partial;
    }
    if (Rows != TJ2kDecoded::Done) return Rows;
    if (Reach) Reach(Top / Band + 1);
  }
  return TJ2kDecoded::Done;
}

// In the child: a picture of one tile decoded in bands of Band rows as the caller's decoder would,
// each band counted to Reach, into the caller's rows, and ended. Partial where a later band failed
// (its rows and those after it blank).
bool DecodeJ2kBandsAlone(TStream* Data, bool Jp2, Integer Band, const TJ2kRows& Rows, TIOParamsVals& Params,
                         const std::function<void(Int64 Done)>& Reach, bool& Partial) {
  TJ2kDecoder D(Data, Jp2);
  if (!D.Open({})) {
    EndIfOutOfMemory(D);
    return false;
  }
  TIELocalProgress Silent;
  TJ2kPictureOut Out(Rows, Params, Silent.Progress, *D.Image);
  const TJ2kDecoded Decoded = DecodeJ2kBands(D, Out, Band, Reach);
  Partial = Decoded == TJ2kDecoded::Partial;
  const bool Done = Partial || (Decoded == TJ2kDecoded::Done &&
                                opj_end_decompress(D.Codec.Get(), D.Source.Get()) && !D.Codec.GetFailed());
  if (!Done || Partial) EndIfOutOfMemory(D);
  return Done;
}

// True when every band of Band rows holds a row of every component: the decoder refuses an area
// that leaves a sub-sampled component without one.
bool BandsReachEveryComponent(const TJpeg2000Header& H, Integer Band) {
  std::array<bool, 256> Steps{};
  for (const auto& S : H.Sampling) Steps[S[1]] = true;
  for (Int64 Top = 0; Top < H.Height; Top += Band) {
    const Int64 From = H.Y0 + Top, To = H.Y0 + std::min<Int64>(H.Height, Top + Band);
    for (Int64 Dy = 1; Dy < 256; ++Dy)
      if (Steps[Dy] && (To + Dy - 1) / Dy == (From + Dy - 1) / Dy) return false;
  }
  return true;
}

// True when every tile holds a sample of every component: a tile whose part of the grid falls
// between the rows or columns of a sub-sampled component has none of it to copy.
bool TilesReachEveryComponent(const TJpeg2000Header& H) {
  // Each step once: a file may give thousands of components the same sub-sampling.
  const auto Steps = [&](size_t Axis) {
    std::array<bool, 256> Seen{};
    std::vector<Int64> Distinct;
    for (const auto& S : H.Sampling) {
      if (S[Axis] <= 1 || Seen[S[Axis]]) continue;
      Seen[S[Axis]] = true;
      Distinct.push_back(S[Axis]);
    }
    return Distinct;
  };
  const auto Reached = [](const std::vector<Int64>& Steps, Int64 Origin, Int64 Size, Int64 Cells, Int64 Start,
                          Int64 Count) {
    for (const Int64 Step : Steps)
      for (Int64 Cell = 0; Cell < Cells; ++Cell) {
        const Int64 From = std::max(Origin + Cell * Size, Start);
        const Int64 To = std::min(Origin + (Cell + 1) * Size, Start + Count);
        if ((To + Step - 1) / Step == (From + Step - 1) / Step) return false;
      }
    return true;
  };
  return Reached(Steps(0), H.TileX0, H.TileWidth, H.TileColumns, H.X0, H.Width) &&
         Reached(Steps(1), H.TileY0, H.TileHeight, H.TileRows, H.Y0, H.Height);
}

// Where each component lies in a tile's data from Data on (none: the bytes alone), as the
// decoder packs it: component after component, each over the tile's part of its grid, in 1, 2 or
// 4 bytes a sample by precision. The data's bytes; -1 for a component the picture cannot use or
// one with no sample in the tile (whose copy would read past the data).
Int64 J2kTileAreas(const opj_image_t& Image, const std::array<OPJ_INT32, 4>& Tile, const Byte* Data,
                   std::vector<TJ2kComponentArea>& Areas) {
  Areas.resize(Image.numcomps);
  Int64 Offset = 0;
  for (OPJ_UINT32 I = 0; I < Image.numcomps; ++I) {
    const opj_image_comp_t& C = Image.comps[I];
    if (!UsableComponent(C)) return -1;
    const auto Up = [](Int64 V, OPJ_UINT32 Step) { return static_cast<OPJ_UINT32>((V + Step - 1) / Step); };
    TJ2kComponentArea& A = Areas[I];
    A.Bytes = C.prec <= 8 ? 1 : C.prec <= 16 ? 2 : 4;
    A.X0 = Up(Tile[0], C.dx), A.Y0 = Up(Tile[1], C.dy);
    A.Width = Up(Tile[2], C.dx) - A.X0, A.Height = Up(Tile[3], C.dy) - A.Y0;
    if (A.Width == 0 || A.Height == 0) return -1;
    A.Dx = C.dx, A.Dy = C.dy, A.Prec = C.prec;
    A.Data = Data ? Data + Offset : nullptr;
    Offset += Int64{A.Width} * A.Height * A.Bytes;
  }
  return Offset;
}

// Tiles the decoder never gave are blank: the part of the picture each covers cleared.
void BlankTiles(const TJpeg2000Header& H, const std::vector<bool>& Seen, TJ2kPictureOut& Out) {
  for (size_t Index = 0; Index < Seen.size(); ++Index) {
    if (Seen[Index]) continue;
    const Int64 Column = static_cast<Int64>(Index) % H.TileColumns,
                Row = static_cast<Int64>(Index) / H.TileColumns;
    const auto Span = [](Int64 Cell, Int64 Origin, Int64 Size, Int64 Start, Int64 Count) {
      return std::array<Integer, 2>{
          static_cast<Integer>(std::clamp<Int64>(Origin + Cell * Size - Start, 0, Count)),
          static_cast<Integer>(std::clamp<Int64>(Origin + (Cell + 1) * Size - Start, 0, Count))};
    };
    const auto X = Span(Column, H.TileX0, H.TileWidth, H.X0, Out.Width());
    const auto Y = Span(Row, H.TileY0, H.TileHeight, H.Y0, Out.Height());
    Out.Blank(X[0], Y[0], X[1], Y[1]);
  }
}

// A picture of several tiles, one tile at a time into the picture, each reported: the decoder
// holds one tile's samples, not the picture's, and a stop ends the work between tiles. A tile the
// stream lacks or the decoder fails on is left blank and the picture partial; the decoder is not
// asked for more after a failure. No tile stored: failed.
TJ2kDecoded DecodeJ2kTiles(TJ2kDecoder& D, TJ2kPictureOut& Out, const TJpeg2000Header& Claims) {
  const opj_image_t& Header = *D.Image;
  const Int64 Tiles = Claims.Tiles;
  if (!Out.Start(Header, false, static_cast<Integer>(Tiles))) return TJ2kDecoded::Refused;
  std::vector<Byte> Data;
  std::vector<TJ2kComponentArea> Areas;
  std::vector<bool> Seen(static_cast<size_t>(Tiles));
  Integer Done = 0;
  bool Failed = false;
  while (!Failed) {
    OPJ_UINT32 Index = 0, Size = 0, Count = 0;
    std::array<OPJ_INT32, 4> Tile{};
    OPJ_BOOL More = OPJ_FALSE;
    if (!opj_read_tile_header(D.Codec.Get(), D.Source.Get(), &Index, &Size, &Tile[0], &Tile[1], &Tile[2],
                              &Tile[3], &Count, &More) ||
        D.Codec.GetFailed()) {
      Failed = true;
      break;
    }
    if (!More) break;
    const Int64 Left = Int64{Tile[0]} - Out.X0(), Top = Int64{Tile[1]} - Out.Y0();
    const Int64 Right = Int64{Tile[2]} - Out.X0(), Bottom = Int64{Tile[3]} - Out.Y0();
    if (Index >= Seen.size() || Seen[Index] || Count != Header.numcomps || Left < 0 || Top < 0 ||
        Right > Out.Width() || Bottom > Out.Height() || Left >= Right || Top >= Bottom ||
        J2kTileAreas(Header, Tile, nullptr, Areas) != Size) {
      Failed = true;
      break;
    }
    if (Data.size() < Size) Data.resize(Size);
    if (!opj_decode_tile_data(D.Codec.Get(), Index, Data.data(), Size, D.Source.Get()) ||
        D.Codec.GetFailed()) {
      Failed = true;
      break;
    }
    J2kTileAreas(Header, Tile, Data.data(), Areas);
    Out.Copy(Areas, static_cast<Integer>(Left), static_cast<Integer>(Top), static_cast<Integer>(Right),
             static_cast<Integer>(Bottom), false);
    Seen[Index] = true;
    if (!Out.Report(++Done)) return TJ2kDecoded::Stopped;
  }
  if (Done == Tiles && !Failed) return TJ2kDecoded::Done;
  if (Done == 0) return TJ2kDecoded::DecoderFailed;
  BlankTiles(Claims, Seen, Out);
  return TJ2kDecoded::Partial;
}

}  // namespace

const TJpeg2000YCbCrTables& Jpeg2000YCbCr() {
  static const TJpeg2000YCbCrTables Tables = Jpeg2000BuildYCbCrTables();
  return Tables;
}

void Jpeg2000InitTables() {
  Jpeg2000YCbCr();
}

// OpenJPEG keeps no registrations of its own.
void Jpeg2000FreeTables() {}

void Jpeg2000SetParams(TIOParamsVals& IOParams, Integer BitsPerSample, Integer SamplesPerPixel, Integer Width,
                       Integer Height) {
  IOParams.SetImageCount(1);
  IOParams.BitsPerSample = BitsPerSample;
  IOParams.SamplesPerPixel = SamplesPerPixel;
  IOParams.SetDpiX(DefaultDpiX);
  IOParams.SetDpiY(DefaultDpiY);
  IOParams.FreeColorMap();
  IOParams.Width = IOParams.FileWidth = Width;
  IOParams.Height = IOParams.FileHeight = Height;
}

bool Jpeg2000IsJp2File(TStream* Stream) {
  std::array<Cardinal, 3> V{};
  return ReadBigEndian(Stream, true, V) && V[0] == 12 && V[1] == 0x6A502020 && V[2] == 0x0D0A870A;
}

bool Jpeg2000IsCodeStream(TStream* Stream) {
  std::array<Cardinal, 2> V{};
  return ReadBigEndian(Stream, false, V) && V[0] == 0xFF4F && V[1] == 0xFF51;
}

void Jpeg2000ReadStream(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, bool Preview,
                        TIEIOProgress& Progress) {
  IOParams.ReadRefusal.reset();
  const bool Jp2 = Jpeg2000IsJp2File(Stream);
  if (!Jp2 && !Jpeg2000IsCodeStream(Stream)) {
    IESetAborting(Progress);
    return;
  }
  // The decoder is not called for claims the data or the limits refuse: its header read alone
  // reserves tables for every tile, and its decode builds structures for every component,
  // code-block and packet, filled or not.
  TJpeg2000Header Claims;
  std::vector<OPJ_UINT32> Asked;
  if (!Jpeg2000ReadHeader(Stream, Jp2, Claims) || !TilesBacked(Claims) ||
      (!Preview && (!Jpeg2000ReadCoding(Stream, Claims) || !PlanDecode(Claims, Jp2, Asked)))) {
    IESetAborting(Progress);
    return;
  }
  const Int64 Start = Stream->GetPosition();
  TJ2kDecoder D(Stream, Jp2);
  std::vector<OPJ_UINT32> Used;
  // The header names no colour space yet (the decoder applies the JP2 boxes): the parameters
  // come from the component count first and again from the decoded picture.
  if (!D.Open(Asked) || !FillParams(*D.Image, false, IOParams, Used)) {
    IESetAborting(Progress);
    return;
  }
  if (Preview) return;

  // A decode of some components, or of a tile's data, applies no JP2 boxes: those pictures take
  // their colour space from the colour box, and others are decoded whole.
  const std::optional<OPJ_COLOR_SPACE> BoxNamed =
      Jp2 ? std::optional(BoxSpace(Claims.ColourSpace)) : std::nullopt;
  const bool BoxesLeftOut = !Jp2 || (!Claims.ChannelBoxes && *BoxNamed != OPJ_CLRSPC_UNKNOWN);
  // Where every component would cost the decoder more than the picture may, it is asked for the
  // shown ones alone, decoded whole. Otherwise a picture of several tiles is decoded tile by
  // tile, and one of one tile in bands of rows where they serve; else whole, where it may hold
  // what that holds beside the picture, or refused.
  const bool Some = !Asked.empty();
  TJ2kPictureOut Out(Bitmap, IOParams, Progress, *D.Image);
  // A large picture decoded whole or in bands is decoded in the confined child. The rows it writes
  // are the picture it hands back, given back as they are copied, and the data it reads is the
  // coded data the decoder's figure counts.
  const Int64 Samples = DecodedSamples(Claims, Asked);
  const bool ForChild = DecodesInChild(Stream, Samples);
  const Integer Components = Some ? static_cast<Integer>(Asked.size()) : Claims.Components;
  const Int64 DecoderBytes = Jpeg2000DecodeBytes(Claims, Components);
  const bool WholeHeld = Jpeg2000HeldWithinBound(DecoderBytes);
  // Here the load reports and looks at a stop between bands: about a twelfth of the picture each,
  // where they repeat little of the work. In the child a stop ends the work wherever it is and the
  // watch reports while it works: bands there only spare memory, where the whole decode cannot be
  // held, each repeating the walk and the code-blocks at its edges.
  const Integer Band = ForChild ? Jpeg2000ChildBandRows(Claims) : Jpeg2000BandRows(Claims, 12);
  const Integer Bands = (Out.Height() + Band - 1) / Band;
  const bool BandsServe =
      ForChild ? !WholeHeld && Jpeg2000BandsWithinTime(Claims, Bands)
               : Jpeg2000BandsPayOff(Claims, Bands) || (!WholeHeld && Jpeg2000BandsWithinTime(Claims, Bands));
  const bool Banded = !Some && Band < Out.Height() && BandsReachEveryComponent(Claims, Band) && BandsServe;
  bool InChild = false;  // the child ended its own decoder
  TJ2kDecoded Decoded;
  if (!Some && Claims.Tiles > 1 && BoxesLeftOut && TilesReachEveryComponent(Claims)) {
    Out.NameSpace(BoxNamed);
    Decoded = DecodeJ2kTiles(D, Out, Claims);
  } else if (Banded) {
    // A band's decode says nothing until it is done, which takes seconds in a large picture: that
    // one is decoded in the child, the bands counted as they are done.
    InChild = ForChild;
    if (InChild) {
      TJ2kConfinedWork Work = ConfinedWork(Start, Out, Samples, DecoderBytes, Claims);
      Work.Units = Bands;
      Work.Decode = [&](TStream* Data, const TJ2kRows& Rows, TIOParamsVals& Params,
                        const std::function<void(Int64)>& Reach, bool& Partial) {
        return DecodeJ2kBandsAlone(Data, Jp2, Band, Rows, Params, Reach, Partial);
      };
      Decoded = Jpeg2000DecodeConfined(Stream, Work, Bitmap, IOParams, Progress);
    } else {
      Decoded = DecodeJ2kBands(D, Out, Band);
    }
  } else if (!WholeHeld) {
    Decoded = TJ2kDecoded::Refused;
  } else {
    const std::optional<OPJ_COLOR_SPACE> Named = Some ? BoxNamed : std::nullopt;
    InChild = ForChild;
    if (InChild) {
      TJ2kConfinedWork Work = ConfinedWork(Start, Out, Samples, DecoderBytes, Claims);
      Work.Decode = [&](TStream* Data, const TJ2kRows& Rows, TIOParamsVals& Params,
                        const std::function<void(Int64)>&,
                        bool&) { return DecodeJ2kWholeAlone(Data, Jp2, Asked, Named, Rows, Params); };
      Decoded = Jpeg2000DecodeConfined(Stream, Work, Bitmap, IOParams, Progress);
    } else {
      Out.NameSpace(Named);
      Decoded = DecodeJ2kWhole(D, Out);
    }
  }
  // Tiles or bands the decoder failed on stay blank: a whole decode after them held every tile's
  // samples at once (1.5 GB for a picture of 1,600 tiles missing one) to refuse the file or read
  // the same tiles again.
  if (Decoded == TJ2kDecoded::Stopped) return;
  if (Decoded == TJ2kDecoded::Partial) {
    IESetPartial(Progress);
    return;
  }
  // The child ended its own decoder; this one read the header alone.
  if (Decoded != TJ2kDecoded::Done ||
      (!InChild && (!opj_end_decompress(D.Codec.Get(), D.Source.Get()) || D.Codec.GetFailed()))) {
    // Refused: the tiles or rows no decode reached were never written, so no picture is left.
    // Refused by what a decode may hold or take, the reason is told.
    if (Decoded == TJ2kDecoded::Refused) IOParams.ReadRefusal = TRefusal{TRefusalKind::Jpeg2000TooCostly, {}};
    IESetAborting(Progress);
    IEDropPicture(Bitmap);
    return;
  }
  // The whole decode leaves a tile the stream lacks at zero without a word.
  if (Claims.TilesWithParts < Claims.Tiles) IESetPartial(Progress);
}
