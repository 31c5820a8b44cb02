#pragma once
// What the parts of the PSD reader share: the header fields with the palette and transparent
// index from the sections before the layers, picture allocation, and the layer section reader.
#include <vector>

#include "imaging/core/hyiedefs.h"
#include "imaging/formats/iepsdcursor.h"
#include "imaging/io/iepsdlayer.h"

constexpr Integer PsdHeaderSize = 26;
constexpr Int64 PsdMaxUnpackRatio = 64;  // a 2-byte PackBits packet gives at most 128 bytes

struct TPsdImageInfo {
  Integer Channels = 0;
  Integer Rows = 0;
  Integer Columns = 0;
  Integer Depth = 0;
  Integer Mode = 0;
  std::vector<TIERGBTriple> Palette;  // 256 entries from the colour mode data; empty when none
  Integer TransparentIndex = -1;      // -1: none
};

// Fills Info from a 26-byte header; false when it is not a PSD header this reader takes.
bool PsdParseHeader(const Byte* Header, TPsdImageInfo& Info);

// True when channel Id of the file's mode and depth is a picture's transparency.
bool PsdIsAlphaChannel(const TPsdImageInfo& Info, Integer Id);

// Bitmap allocated at Width x Height in the pixel format of the file's mode and depth, with the
// palette for indexed files. Every plane it will hold (the colour planes, and the alpha channel
// when WithAlpha) is weighed first, together, against the limits and against DataBytes of
// channel data unpacking at most Ratio-fold: false (Bitmap left empty) when the mode has no
// pixel format here or the planes are refused.
bool PsdAllocatePicture(const TPsdImageInfo& Info, Integer Width, Integer Height, bool WithAlpha,
                        Int64 DataBytes, Int64 Ratio, TIEBitmap* Bitmap);

// For indexed files with a transparent index: the alpha channel is 0 at that index, else 255.
void PsdApplyTransparentIndex(const TPsdImageInfo& Info, TIEBitmap* Bitmap);

// The layer and mask section at the cursor, which is left at the section's end. Layers are
// appended when LoadLayers is set (they are then the picture) or the file has one layer; a nil
// list skips the section. A layer this reader cannot decode is left out, and with LoadLayers
// all of them are, so that the merged picture is read instead; a lone layer read without
// LoadLayers is left out too when it would cost more than the merged picture's work budget.
void PsdReadLayers(TPsdCursor& Cursor, const TPsdImageInfo& Info, TIEIOProgress& Progress, bool LoadLayers,
                   TIEPsdLayerList* Layers);
