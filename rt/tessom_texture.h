#ifndef TESSOM_TEXTURE_H
#define TESSOM_TEXTURE_H

// Texture sizes: the bytes of one raw or S3TC level, powers of two and the
// clipping of a texture's size to the export settings' limits. Sizes are
// computed in 64 bits; a level that would not fit in 2^31 - 1 bytes is logged
// as an error (origin 20) and counts 0 bytes, so nothing is ever allocated or
// encoded for it.

#include "rt/tessom_pixel_layout.h"

// Stride x Height, the bytes of one raw level (Layout and Width only describe
// the level). 0 for a negative Stride or Height, or (logged) beyond 2^31 - 1.
int32 RawImageSize(const pixel_layout *Layout, int32 Stride, int32 Width, int32 Height);

// Bytes of one S3TC level: Width x Height / 2 for subformats 0 and 1,
// Width x Height for 2 and 3. These cover the level's whole 4 x 4 blocks
// (pixels beyond them are not encoded) and a zero tail, so a level narrower
// or lower than 4 pixels still counts bytes (2 x 2 in DXT1 counts 2). Any
// other subformat logs "Unrecognized S3TC texture format (%d)" and gives 0;
// a negative size gives 0, a size beyond 2^31 - 1 bytes 0 (logged).
int32 S3TCImageSize(int32 SubFormat, int32 Width, int32 Height);

// The nearest power of two, ties to the larger: 0 and 1 (and every value
// below) give 1, 3 gives 4, 5 gives 4, 6 gives 8, 768 gives 1024. Values
// nearer to 2^31 than to 2^30 give 2^30, the largest power an int32 holds.
int32 NearestPowerOfTwo(int32 Value);

// Value raised to Minimum, then lowered to Maximum (so Maximum wins when the
// two cross).
int32 ClampToRange(int32 Value, int32 Maximum, int32 Minimum);

enum
{
    ClipWidthToPowerOfTwo = 1,
    ClipHeightToPowerOfTwo = 2
};
// Flag 1: Width becomes its NearestPowerOfTwo; then Width is clamped to
// [MinWidth, MaxWidth]. Flag 2 and [MinHeight, MaxHeight] do the same for
// Height.
void ClipTextureDimensions(int32 MinWidth, int32 MinHeight, int32 MaxWidth, int32 MaxHeight, uint8 Flags,
                           int32 *Width, int32 *Height);

#endif
