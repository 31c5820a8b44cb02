/*
 * Builds pieces of a PSD file as big-endian bytes and loads whole files from memory through the
 * reader. PsdHeader returns the builder itself, so a caller can chain the sections that follow in
 * file order, while the other builders return plain bytes to append. Channel bytes from
 * PsdRawChannel go into TPsdTestLayer, whose list PsdLayerSection turns into a complete section.
 */
#pragma once
// PSD files built byte by byte for the reader tests, and reading helpers shared by the PSD tests.
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/iepsd.h"
#include "imaging/io/zezudidioparams.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/support/BigEndianBytes.h"

using TPsdBytes = TBigEndianBytes;

inline TPsdBytes PsdHeader(Integer Channels, Integer Rows, Integer Columns, Integer Depth, Integer Mode,
                           Integer Version = 1) {
  TPsdBytes H;
  // The six zero bytes after the version are the format's reserved field; rows come before
  // columns.
  H.Text("8BPS").U16(Version).U32(0).U16(0).U16(Channels).U32(Rows).U32(Columns).U16(Depth).U16(Mode);
  return H;
}

inline std::vector<Byte> PsdResource(Integer Id, const std::vector<Byte>& Data) {
  TPsdBytes R;
  R.Text("8BIM").U16(Id).U16(0).Block(Data);
  // Odd data gets a zero pad byte, so 3 bytes take up 4 and the next resource starts evenly.
  if (Data.size() & 1) R.U8(0);
  return R.B;
}

// One layer of a hand-made layer section; Channels hold each channel's bytes from its
// compression word on.
struct TPsdTestLayer {
  Integer Top = 0, Left = 0, Bottom = 0, Right = 0;
  std::vector<std::pair<Integer, std::vector<Byte>>> Channels;
  Integer Opacity = 255, Clipping = 0, Flags = 0;
  std::string Name;
  bool HasMask = false;
  Integer MaskTop = 0, MaskLeft = 0, MaskBottom = 0, MaskRight = 0;
};

inline std::vector<Byte> PsdLayerSection(const std::vector<TPsdTestLayer>& Layers) {
  TPsdBytes Info;
  Info.U16(static_cast<Integer>(Layers.size()));
  for (const TPsdTestLayer& L : Layers) {
    Info.U32(L.Top).U32(L.Left).U32(L.Bottom).U32(L.Right).U16(static_cast<Integer>(L.Channels.size()));
    // The size counts the compression word too, since Data starts with it.
    for (const auto& [Id, Data] : L.Channels) Info.U16(Id).U32(Data.size());
    Info.Text("8BIMnorm").U8(L.Opacity).U8(L.Clipping).U8(L.Flags).U8(0);
    TPsdBytes Extra;
    if (L.HasMask)
      Extra.U32(20).U32(L.MaskTop).U32(L.MaskLeft).U32(L.MaskBottom).U32(L.MaskRight).U32(0);
    else
      Extra.U32(0);
    // Empty blending ranges, then the name behind a one-byte length, so at most 255 characters.
    // Without a mask, "ab" gives 4 + 4 + 1 + 2 = 11 bytes, padded to 12.
    Extra.U32(0).U8(static_cast<Integer>(L.Name.size())).Text(L.Name);
    while (Extra.B.size() % 4) Extra.U8(0);
    Info.Block(Extra.B);
  }
  // Channel data follows all the records, in the same layer and channel order.
  for (const TPsdTestLayer& L : Layers)
    for (const auto& Channel : L.Channels) Info.Bytes(Channel.second);
  TPsdBytes Section;
  Section.Block(Info.B).U32(0);
  TPsdBytes Out;
  Out.Block(Section.B);
  return Out.B;
}

// A raw channel: compression 0 and the bytes.
inline std::vector<Byte> PsdRawChannel(const std::vector<Byte>& Rows) {
  TPsdBytes C;
  C.U16(0).Bytes(Rows);
  return C.B;
}

struct TPsdRead {
  TIEBitmap Bitmap;
  TIOParamsVals Params;
  TTestProgress P;
  TIEPsdLayerList Layers;

  void Load(const std::vector<Byte>& File, bool LoadLayers = false, bool WithList = true) {
    TMemoryStream Stream;
    LoadBytes(Stream, File);
    PsdReadStream(&Stream, &Bitmap, Params, P.Progress, LoadLayers, WithList ? &Layers : nullptr);
  }
};
