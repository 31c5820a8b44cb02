#pragma once
// Paths. Between BeginPath and EndPath the drawing calls add their figures to the DC's path
// instead of painting: lines and polylines, Bezier curves, polygons, rectangles, ellipses, rounded
// rectangles, arcs, chords, pies and the outlines of text. The points go through the world
// transform and the origins when they are added, and the path keeps them in device coordinates;
// shapes and arcs are kept as Bezier curves. Once the bracket is closed, FillPath fills the path
// with the brush by the polygon fill mode, StrokePath draws it with the pen, StrokeAndFillPath
// does both (the fill first), SelectClipPath combines it with the clip; each of these uses the
// path up. The path belongs to the DC's state: SaveDC keeps it and RestoreDC brings it back.
// In the compatible graphics mode a rectangle, ellipse or arc box of the path leaves out its right
// and bottom edges, so that a filled path covers the pixels the shape's call fills without a pen.
#include "platform/gdi/dc/DeviceContext.h"
#include "platform/gdi/dc/DevicePath.h"

class TFontFace;

// Opens a new bracket, dropping any path the DC had.
BOOL BeginPath(HDC DC);
// Closes the bracket; FALSE when none is open.
BOOL EndPath(HDC DC);
// Drops the path, open or closed.
BOOL AbortPath(HDC DC);
// Closes the current figure with a line back to its start; FALSE outside a bracket or without
// a figure to close.
BOOL CloseFigure(HDC DC);
// These need a closed bracket (FALSE otherwise) and use the path up. Open figures are closed
// for the fill and the clip, and stay open for the pen.
BOOL FillPath(HDC DC);
BOOL StrokePath(HDC DC);
BOOL StrokeAndFillPath(HDC DC);
// Combines the path's area with the clip by Mode (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY).
BOOL SelectClipPath(HDC DC, Integer Mode);
// Turns the curves of a closed path into lines.
BOOL FlattenPath(HDC DC);
// Replaces a closed path by the area the pen would paint stroking it, as closed figures that
// fill the same pixels by either fill mode. Only the part over the DC's surface is kept.
BOOL WidenPath(HDC DC);
// The closed path in logical coordinates: with Size 0 the number of points, else the points
// copied (-1 when Size is too small or there is no closed path).
Integer GetPath(HDC DC, POINT* Points, Byte* Types, Integer Size);

// ---- The drawing calls' side ----
// True while DC's bracket is open: the drawing calls then hand their figures to the functions
// below and paint nothing. Points are logical, as the calls take them.
bool PathOpen(HDC DC);

// How the points of a line or curve call join the path.
enum class TPathFigure : Byte {
  Open,         // a figure of its own, left open (Polyline, PolyBezier)
  Closed,       // a figure of its own, closed (Polygon)
  FromCurrent,  // goes on from the current position, which moves to the last point (LineTo, *To)
};
// Lines to the points, or (Bezier) cubic curves of three points each after the first point
// (after the current position for FromCurrent).
BOOL PathAddPoints(HDC DC, const POINT* Points, std::size_t Count, bool Bezier, TPathFigure Figure);
// Open figures of PolyPolyline and closed ones of PolyPolygon.
BOOL PathAddPolyPoints(HDC DC, const POINT* Points, const DWORD* Counts, DWORD PolyCount);
BOOL PathAddPolyPoints(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount);
// MoveToEx inside a bracket: the figure ends, and the next one starts at the new position.
void PathMoveTo(HDC DC);

enum class TPathShape : Byte { Rectangle, Ellipse, Arc, ArcTo, Chord, Pie };
// Rectangles and ellipses ignore the radials; arcs run from the radial through (XS, YS) to the
// one through (XE, YE) in the DC's arc direction.
BOOL PathAddShape(HDC DC, TPathShape Shape, Integer L, Integer T, Integer R, Integer B, Integer XS = 0,
                  Integer YS = 0, Integer XE = 0, Integer YE = 0);
BOOL PathAddRoundRect(HDC DC, Integer L, Integer T, Integer R, Integer B, Integer EllipseWidth,
                      Integer EllipseHeight);
// The outline of glyph C of Face with its pen position at surface point (X, Y).
void PathAddGlyph(HDC DC, TFontFace& Face, char32_t C, double X, double Y);
