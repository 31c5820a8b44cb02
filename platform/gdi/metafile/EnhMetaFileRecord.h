#pragma once
// The recording side of enhanced metafiles: the drawing calls of the graphics layer hand their
// arguments to these when their DC is a metafile DC. The DC keeps drawing on a private one-pixel
// bitmap, so its state (current position, objects) evolves as on any DC; before each record the
// recorder writes whatever state differs from what playback has at that point.
#include "platform/gdi/dc/Blit.h"
#include "platform/gdi/dc/DeviceContext.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/region/Regions.h"

inline bool IsRecordingDC(HDC DC) {
  return DC && DC->ObjType == OBJ_ENHMETADC;
}

// Caps what the recording may write (at most MaxMetafileBytes, the default). Past the cap no
// further record is written, EmfRecordingFull tells so, and CloseEnhMetaFile refuses the file.
void EmfLimitRecording(HDC DC, std::size_t Bytes);
bool EmfRecordingFull(HDC DC);
// A conversion into the recording left out a record it could not read: no playback of the file
// made is the whole picture.
void EmfRecordLeftOut(HDC DC);
// A clip change as the record of its call (EMR_INTERSECTCLIPRECT or EMR_EXCLUDECLIPRECT), written
// before the call changes the clip.
void EmfRecordClipRect(HDC DC, DWORD Type, Integer L, Integer T, Integer R, Integer B);
// ExtSelectClipRgn (Rgn in device units, null for none) and SelectClipPath as the records of their
// calls, written before the clip changes.
void EmfRecordClipRegion(HDC DC, HRGN Rgn, Integer Mode);
void EmfRecordClipPath(HDC DC, Integer Mode);
// OffsetClipRgn's move (device units) as a record of its own, written before the call moves the
// clip.
void EmfRecordClipOffset(HDC DC, Integer Dx, Integer Dy);
// SaveDC and RestoreDC (Index: the saved state's number, from 1) as records of their own: after a
// restore, playback has the state it saved, clip included.
void EmfRecordSaveDC(HDC DC);
void EmfRecordRestoreDC(HDC DC, Integer Index);

// A path call without arguments (EMR_BEGINPATH, EMR_ENDPATH, EMR_CLOSEFIGURE, EMR_ABORTPATH,
// EMR_FLATTENPATH, EMR_WIDENPATH) or one that draws the path (EMR_FILLPATH, EMR_STROKEPATH,
// EMR_STROKEANDFILLPATH). The figures between are the drawing calls' own records.
void EmfRecordPathCall(HDC DC, DWORD Type);
void EmfRecordMoveTo(HDC DC, Integer X, Integer Y);
void EmfRecordLineTo(HDC DC, Integer X, Integer Y);
// EMR_RECTANGLE or EMR_ELLIPSE.
void EmfRecordBox(HDC DC, DWORD Type, Integer L, Integer T, Integer R, Integer B);
void EmfRecordRoundRect(HDC DC, Integer L, Integer T, Integer R, Integer B, Integer W, Integer H);
// EMR_ARC, EMR_ARCTO, EMR_CHORD or EMR_PIE.
void EmfRecordArc(HDC DC, DWORD Type, Integer L, Integer T, Integer R, Integer B, Integer XS, Integer YS,
                  Integer XE, Integer YE);
// Point lists by their 32-bit record type (EMR_POLYLINE, EMR_POLYGON, EMR_POLYBEZIER,
// EMR_POLYBEZIERTO, EMR_POLYLINETO); written in the 16-bit form when every point fits.
void EmfRecordPoints(HDC DC, DWORD Type, const POINT* Points, DWORD Count);
// EMR_POLYPOLYLINE or EMR_POLYPOLYGON.
void EmfRecordPolyPoints(HDC DC, DWORD Type, const POINT* Points, const DWORD* Counts, DWORD PolyCount);
void EmfRecordPixel(HDC DC, Integer X, Integer Y, COLORREF Color);
void EmfRecordFloodFill(HDC DC, Integer X, Integer Y, COLORREF Color, UINT Type);
// A raster operation without source over R (logical); Brush null: the DC's.
void EmfRecordPatBlt(HDC DC, const RECT& R, DWORD Rop, HBRUSH Brush);
// EMR_FILLRGN, EMR_FRAMERGN, EMR_INVERTRGN or EMR_PAINTRGN; Brush, W, H as the call has them.
void EmfRecordRegion(HDC DC, DWORD Type, HRGN Rgn, HBRUSH Brush, Integer W, Integer H);
// EMR_BITBLT, EMR_STRETCHBLT, EMR_ALPHABLEND or EMR_TRANSPARENTBLT; Rop is the raster
// operation, the packed blend function or the transparent colour. Src may be null for BitBlt.
void EmfRecordBlt(HDC DC, DWORD Type, Integer X, Integer Y, Integer W, Integer H, HDC Src, Integer XS,
                  Integer YS, Integer WS, Integer HS, DWORD Rop);
// The DIB calls, with the caller's DIB as it is (RLE codes too); false, and no record, for a DIB
// no record can hold.
bool EmfRecordStretchDIBits(HDC DC, Integer XD, Integer YD, Integer WD, Integer HD, Integer XS, Integer YS,
                            Integer WS, Integer HS, const void* Bits, const BITMAPINFO* Info, UINT Usage,
                            DWORD Rop);
bool EmfRecordSetDIBitsToDevice(HDC DC, Integer XD, Integer YD, DWORD W, DWORD H, Integer XS, Integer YS,
                                UINT StartScan, UINT Lines, const void* Bits, const BITMAPINFO* Info,
                                UINT Usage);
void EmfRecordGradientFill(HDC DC, const TRIVERTEX* Vertices, ULONG NumVertices, const void* Mesh,
                           ULONG NumMesh, ULONG Mode);
// Text as the text layer draws it: characters, their advances (and vertical advances with
// ETO_PDY), the alignment the call uses.
void EmfRecordText(HDC DC, Integer X, Integer Y, const char32_t* Chars, std::size_t Count, UINT Align,
                   UINT Options, const RECT* Rect, const Integer* Dx, const Integer* Dy);
