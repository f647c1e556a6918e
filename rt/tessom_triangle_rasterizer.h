#ifndef TESSOM_TRIANGLE_RASTERIZER_H
#define TESSOM_TRIANGLE_RASTERIZER_H

// The triangle rasteriser of casting: lays a triangle, given by its corners'
// texture coordinates, over a Width x Height pixel grid and cuts it into
// pieces that each lie inside one pixel, row by row and within a row column
// by column. Every piece is reported with its pixel and its four corners,
// each a fully interpolated vertex. This is exact area coverage, not point
// sampling: every pixel the triangle touches gets one or more pieces, and a
// caller can weigh a piece by its area.

#include "rt/tessom_types.h"

enum
{
    RasterVertexRealCount = 18,
    RasterPositionRealCount = 8 // position (3), normal (3), u, v
};

// Raster x = Width x u, raster y = Height x v, 0, position (3), normal (3),
// then the tangent frame: tangent, binormal, normal (3 each).
struct RasterVertex
{
    real32 Values[RasterVertexRealCount];
};

typedef void RasterPieceFunction(void *UserData, int32 PixelX, int32 PixelY, const RasterVertex *TopLeft,
                                 const RasterVertex *TopRight, const RasterVertex *BottomLeft,
                                 const RasterVertex *BottomRight);

struct PixelCallback
{
    void *UserData;
    RasterPieceFunction *Function;
};

// Reports every piece of the triangle whose corners are the position records
// Position0..2 (8 reals each) with tangent frames Frame0..2 (9 reals each).
// The quadrilateral TopLeft, TopRight, BottomRight, BottomLeft of a piece is
// its part of the pixel; the corners interpolate every real linearly in
// raster space. Nothing is clipped: pixels outside the grid are reported
// when the triangle reaches beyond the unit square, and pieces of zero width
// or height may be reported too. A degenerate triangle gives pieces without
// area. The coordinates must be finite and of the order of the grid (the
// work grows with the rows and columns spanned). No allocation, no state.
void RasterizeTriangle(int32 Width, int32 Height, const real32 *Position0, const real32 *Frame0,
                       const real32 *Position1, const real32 *Frame1, const real32 *Position2, const real32 *Frame2,
                       const PixelCallback *Callback);

// 18-real arithmetic, each as two nine-real operations; Result may equal an
// input. Result = S A; Result = A + S B; Result += S A; Result += A.
void VectorSetScaled18(real32 *Result, real32 S, const real32 *A);
void VectorScaleAdd18(real32 *Result, const real32 *A, real32 S, const real32 *B);
void VectorAddScaled18(real32 *Result, real32 S, const real32 *A);
void VectorAdd18(real32 *Result, const real32 *A);

#endif
