#ifndef TESSOM_IMAGE_OPERATIONS_H
#define TESSOM_IMAGE_OPERATIONS_H

// Image resampling: resizes a 32-bit image to any other size with a separable
// filter. Each of the four bytes of a pixel is filtered on its own, so the
// byte order of the pixels does not matter (the runtime's images are
// ABGR8888PixelLayout). The texture builder makes every MIP level with the
// Mitchell filter; texture packing brings an alpha image to a colour image's
// size.

#include "rt/tessom_types.h"

enum PixelFilterType
{
    MitchellPixelFilter = 0, // Mitchell-Netravali cubic, B = C = 1/3, radius 2
    TentPixelFilter = 1,     // 1 - |x|, radius 1
    BoxPixelFilter = 2,      // 1 on (-0.5, 0.5], radius 0.5
    PixelFilterTypeCount = 3
};

// Scales SourceWidth x SourceHeight pixels (32-bit words, rows SourceStride
// bytes apart, signed) into DestWidth x DestHeight pixels at DestPixels, rows
// DestStride bytes apart. Destination position i samples source position
// i x (S - 1) / (N - 1) (i x S / N when either size is 1), so the first and
// last pixels of both images line up; when reducing, the filter is widened by
// the reduction. Positions beyond the source's edges are mirrored without
// repeating the edge pixel. Weights and sums are 32-bit reals; a sum becomes
// 0 at or below 0 (or NaN), 255 from 254.5, else the nearest integer (halves
// to even).
//
// The working memory is one four-real accumulator per source row plus the
// filter weights of both axes, from the allocation hooks. Returns true when
// the destination was written (also for a destination of width or height 0,
// which writes nothing). Otherwise nothing is written and the result is
// false: an invalid filter logs "Invalid pixel filter specified (%d)", a
// negative size or an empty source under a non-empty destination logs
// "Cannot scale a %d x %d image to %d x %d", working memory beyond 2 GB is
// logged as such, and a failed allocation is logged by the allocator (all
// errors, origin 20).
bool32 ScaleImage(int32 FilterType, int32 SourceWidth, int32 SourceHeight, int32 SourceStride,
                  const void *SourcePixels, int32 DestWidth, int32 DestHeight, int32 DestStride, void *DestPixels);

#endif
