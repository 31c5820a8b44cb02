// Reading JPEG 2000: the content tests, the YCbCr tables and the decoder's components mapped
// onto ie1g or ie24RGB pictures.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/formats/iejpeg2000.h"
#include "imaging/formats/iejpeg2000cost.h"
#include "imaging/formats/iejpeg2000header.h"
#include "imaging/formats/iejpeg2000stream.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/zezudidioparams.h"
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

// One component as the picture sees it: the top 8 bits of each sample, picked by picture column
// and row through the component's origin and sub-sampling; outside the component index 0. The
// picture's origin on the reference grid is (ImageX0, ImageY0); the component holds the area
// decoded last.
class TComponentSampler {
 public:
  TComponentSampler(const opj_image_comp_t& C, Integer Width, OPJ_UINT32 ImageX0, OPJ_UINT32 ImageY0)
      : FComp(C), FShift(32 - static_cast<Integer>(C.prec)), FImageY0(ImageY0), FColumns(Width) {
    for (Integer X = 0; X < Width; ++X) FColumns[X] = Index(ImageX0 + static_cast<Int64>(X), C.dx, C.x0, C.w);
  }
  void SelectRow(Integer Y) {
    FRow = FComp.data +
           static_cast<Int64>(Index(FImageY0 + static_cast<Int64>(Y), FComp.dy, FComp.y0, FComp.h)) * FComp.w;
  }
  Byte At(Integer X) const {
    return static_cast<Byte>((static_cast<Cardinal>(FRow[FColumns[X]]) << FShift) >> 24);
  }

 private:
  static OPJ_UINT32 Index(Int64 Grid, OPJ_UINT32 Step, OPJ_UINT32 Origin, OPJ_UINT32 Count) {
    const Int64 I = Grid / Step - Origin;
    return I < 0 || I >= Count ? 0 : static_cast<OPJ_UINT32>(I);
  }
  const opj_image_comp_t& FComp;
  Integer FShift;
  OPJ_UINT32 FImageY0;
  std::vector<OPJ_UINT32> FColumns;
  const OPJ_INT32* FRow = nullptr;
};

// Rows of a band: about a sixteenth of the picture, in whole code-blocks of the usual 64 rows.
Integer BandRows(Integer Height) {
  constexpr Integer Block = 64;
  return std::max(Block, (Height / 16 + Block - 1) / Block * Block);
}

void FillRow(Byte* Row, Integer Width, TJ2kSpace Space, bool OneBit, std::vector<TComponentSampler>& S) {
  if (OneBit) {
    for (Integer X = 0; X < Width; ++X) IESetBit(Row, X, S[0].At(X) != 0);
    return;
  }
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
  IOParams.SetImageCount(1);
  IOParams.BitsPerSample = static_cast<Integer>(Image.comps[Used[0]].prec);
  IOParams.SamplesPerPixel = static_cast<Integer>(Used.size());
  IOParams.SetDpiX(DefaultDpiX);
  IOParams.SetDpiY(DefaultDpiY);
  IOParams.FreeColorMap();
  IOParams.Width = IOParams.FileWidth = static_cast<Integer>(Image.x1 - Image.x0);
  IOParams.Height = IOParams.FileHeight = static_cast<Integer>(Image.y1 - Image.y0);
  return true;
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
  TJpeg2000Stream Source(Stream, true);
  TJpeg2000Codec Codec(opj_create_decompress(Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  opj_dparameters_t Parameters;
  opj_set_default_decoder_parameters(&Parameters);
  opj_image_t* Header = nullptr;
  const bool HeaderRead = Source.Get() && !Codec.GetFailed() && opj_setup_decoder(Codec.Get(), &Parameters) &&
                          opj_read_header(Source.Get(), Codec.Get(), &Header);
  const std::unique_ptr<opj_image_t, TJpeg2000ImageDeleter> Image(Header);
  std::vector<OPJ_UINT32> Used;
  // The header names no colour space yet (the decoder applies the JP2 boxes): the parameters
  // come from the component count first and again from the decoded picture.
  if (!HeaderRead || !Image || !FillParams(*Image, false, IOParams, Used)) {
    IESetAborting(Progress);
    return;
  }
  if (Preview) return;

  // Where every component would cost the decoder more than the picture may, it is asked for the
  // shown ones alone: the picture reads no others.
  const bool Some = !Asked.empty();
  if (Some && !opj_set_decoded_components(Codec.Get(), static_cast<OPJ_UINT32>(Asked.size()), Asked.data(),
                                          OPJ_FALSE)) {
    IESetAborting(Progress);
    return;
  }
  // A picture of one tile is decoded a band of rows at a time, each band's rows stored and
  // reported before the next is decoded: the listener hears of the decoding as it goes and may
  // stop it. The decoder takes one area of a picture of more tiles, and a decode of some
  // components only would meet the colour boxes again: those are decoded whole.
  const OPJ_UINT32 X0 = Image->x0, Y0 = Image->y0, X1 = Image->x1;
  const auto Width = static_cast<Integer>(Image->x1 - Image->x0);
  const auto Height = static_cast<Integer>(Image->y1 - Image->y0);
  const Integer Band = Claims.Tiles == 1 && !Some ? BandRows(Height) : Height;
  TJ2kSpace Space = TJ2kSpace::Unsupported;
  bool OneBit = false;
  std::vector<TComponentSampler> Samplers;
  for (Integer Top = 0; Top < Height; Top += Band) {
    const Integer Bottom = std::min(Height, Top + Band);
    if ((Band < Height && !opj_set_decode_area(Codec.Get(), Image.get(), static_cast<OPJ_INT32>(X0),
                                               static_cast<OPJ_INT32>(Y0 + Top), static_cast<OPJ_INT32>(X1),
                                               static_cast<OPJ_INT32>(Y0 + Bottom))) ||
        !opj_decode(Codec.Get(), Source.Get(), Image.get()) || Codec.GetFailed()) {
      IESetAborting(Progress);
      return;
    }
    if (Top == 0) {
      if (Some && Jp2) Image->color_space = BoxSpace(Claims.ColourSpace);
      if (!FillParams(*Image, true, IOParams, Used)) {
        IESetAborting(Progress);
        return;
      }
      IOParams.Width = IOParams.FileWidth = Width;
      IOParams.Height = IOParams.FileHeight = Height;
      Space = SpaceOf(*Image);
      OneBit = IOParams.BitsPerSample == 1 && Used.size() == 1;
      if (!IEAllocateWithinLimits(Bitmap, Width, Height, OneBit ? ie1g : ie24RGB)) {
        IESetAborting(Progress);
        return;
      }
      IEStartProgress(Progress, Height);
    }
    Samplers.clear();
    for (const OPJ_UINT32 I : Used) Samplers.emplace_back(Image->comps[I], Width, X0, Y0);
    for (Integer Y = Top; Y < Bottom; ++Y) {
      for (TComponentSampler& S : Samplers) S.SelectRow(Y);
      FillRow(static_cast<Byte*>(Bitmap->GetScanline(Y)), Width, Space, OneBit, Samplers);
      IEReportProgress(Progress, Y + 1);
      if (IEIsAborting(Progress)) return;
    }
  }
  if (!opj_end_decompress(Codec.Get(), Source.Get()) || Codec.GetFailed()) IESetAborting(Progress);
}
