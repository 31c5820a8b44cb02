#pragma once
// Builds icon and cursor files byte by byte: a directory, then each image's header (40 bytes or longer),
// palette, colour rows and AND rows exactly as a case needs them.
#include <memory>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/formats/ieico.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Types.h"
#include "tests/imaging/formats/BmpTestSupport.h"
#include "tests/imaging/formats/FormatsTestSupport.h"

struct TIcoFixtureImage {
  Byte EntryWidth = 2, EntryHeight = 2, ColourCount = 0;
  Word Planes = 1, EntryBitCount = 0;            // a cursor's hot spot x, y
  Integer Width = 2, Height = 2, BitCount = 24;  // the 40-byte header's
  Integer PixelsPerMetre = 0;
  Cardinal Compression = 0;
  std::vector<Byte> HeaderTail;  // a longer header's bytes past its first 40 (its bit fields first)
  Cardinal HeaderSize = 0;       // the size the header states; 0: its bytes'
  std::vector<Byte> Body;        // bit-field masks, palette, colour rows and AND rows as stored
  bool Png = false;              // Body is a whole PNG file, written without a header
};

inline std::vector<Byte> EncodeIco(const std::vector<TIcoFixtureImage>& Images, Word Type = 1) {
  std::vector<Byte> Out(6 + 16 * Images.size(), 0);
  PutLE(Out, 2, Type, 2);
  PutLE(Out, 4, Images.size(), 2);
  for (size_t I = 0; I < Images.size(); ++I) {
    const TIcoFixtureImage& F = Images[I];
    const size_t E = 6 + 16 * I, Offset = Out.size();
    if (!F.Png) {
      std::vector<Byte> H(40, 0);
      H.insert(H.end(), F.HeaderTail.begin(), F.HeaderTail.end());
      PutLE(H, 0, F.HeaderSize != 0 ? F.HeaderSize : H.size(), 4);
      PutLE(H, 4, static_cast<Cardinal>(F.Width), 4);
      PutLE(H, 8, static_cast<Cardinal>(F.Height * 2), 4);
      PutLE(H, 12, 1, 2);
      PutLE(H, 14, static_cast<Cardinal>(F.BitCount), 2);
      PutLE(H, 16, F.Compression, 4);
      PutLE(H, 24, static_cast<Cardinal>(F.PixelsPerMetre), 4);
      PutLE(H, 28, static_cast<Cardinal>(F.PixelsPerMetre), 4);
      Out.insert(Out.end(), H.begin(), H.end());
    }
    Out.insert(Out.end(), F.Body.begin(), F.Body.end());
    Out[E] = F.EntryWidth;
    Out[E + 1] = F.EntryHeight;
    Out[E + 2] = F.ColourCount;
    PutLE(Out, E + 4, F.Planes, 2);
    PutLE(Out, E + 6, F.EntryBitCount, 2);
    PutLE(Out, E + 8, Out.size() - Offset, 4);
    PutLE(Out, E + 12, Offset, 4);
  }
  return Out;
}

// An icon or cursor file read back as a load reads it: the picture, its transparency, the
// parameters and whether the reader gave up.
struct TIcoReadBack {
  TIEBitmap Bitmap;
  std::unique_ptr<TIEMask> Alpha;
  TIOParamsVals Params;
  bool Aborted = false;
};

using TIcoReader = void (*)(TStream*, TIEBitmap*, TIOParamsVals&, bool, TIEIOProgress&,
                            std::unique_ptr<TIEMask>&, bool, bool);

// Bytes read by Reader (IcoReadStream or CurReadStream), its image Index asked for.
inline std::unique_ptr<TIcoReadBack> ReadIcoWith(const std::vector<Byte>& Bytes, TIcoReader Reader,
                                                 Integer Index = 0) {
  auto R = std::make_unique<TIcoReadBack>();
  R->Params.IcoImageIndex = Index;
  TMemoryStream Stream;
  LoadBytes(Stream, Bytes);
  TTestProgress Progress;
  Reader(&Stream, &R->Bitmap, R->Params, false, Progress.Progress, R->Alpha, false, false);
  R->Aborted = Progress.Aborting;
  return R;
}
