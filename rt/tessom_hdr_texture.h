#ifndef TESSOM_HDR_TEXTURE_H
#define TESSOM_HDR_TEXTURE_H

// The floating-point casting target: per texel a number of real channels
// (accumulated value x weight), the coverage weight and two working words of
// the hole fill, so that casting can sum weighted samples before anything is
// quantised. After casting, FillUncastTexels spreads values into the texels
// no sample reached, and the converters turn channels into 32-bit pixels
// (red in the lowest byte, alpha in the highest) for the image writers.

#include "rt/tessom_types.h"

enum
{
    // The fill's link word holds 16-bit coordinates.
    HDRTextureMaxSize = 32767
};

struct HDRTexture
{
    int32 Width, Height;
    int32 FloatsPerTexel; // channels + 3
    int32 FloatCount;     // Width x Height x FloatsPerTexel
    real32 *Texels;       // row-major, row 0 first
    int32 WeightIndex;     // channels: the sum of the weights added
    int32 LinkIndex;       // channels + 1: the fill's queue link (x low, y high 16 bits)
    int32 GenerationIndex; // channels + 2: the fill's generation
};

// A zeroed texture in one block. Null, with an error logged (origin 20),
// when Width or Height lies outside 1 to 32767 or Channels outside 0 to
// 1024, when the block would exceed 2 GB, or when it cannot be allocated.
HDRTexture *CreateHDRTexture(int32 Width, int32 Height, int32 Channels);
// Null allowed.
void DestroyHDRTexture(HDRTexture *Texture);

int32 GetHDRTextureWidth(const HDRTexture *Texture);
int32 GetHDRTextureHeight(const HDRTexture *Texture);
// The first channel of texel (X, Y); no range check (the caller keeps
// 0 <= X < Width and 0 <= Y < Height).
real32 *HDRTexel(const HDRTexture *Texture, int32 X, int32 Y);
real32 *HDRTexelWeight(const HDRTexture *Texture, real32 *Texel);
real32 *NextHDRTexel(const HDRTexture *Texture, real32 *Texel);

// Fills every uncovered texel (weight 0) that is connected through its
// neighbours to a covered one, ring by ring: a texel of ring g takes the
// normalised values of the texels of earlier rings within g - 1 texels (at
// most 8), each weighed by 1 - d^2 / 128. Uses only the texels' own link and
// generation words; a texture without covered texels is left unchanged.
void FillUncastTexels(HDRTexture *Texture);

// Each writes Width x Height 32-bit pixels in texel order, alpha 255.
// Colour: channels First to First + 2 divided by the weight, times 255,
// rounded (halves to even) and clamped to 0..255, not a number as 0; an
// uncovered texel is black. Normal: channels First to First + 2 normalised
// and mapped from -1..1 to 0..255; an uncovered texel, or one whose normal
// has zero length or is not a number, gives (128, 128, 128). Grey: channel
// Channel divided by the weight (0 for an uncovered texel) mapped from the
// range of all texels onto 0..255, or black everywhere when the range is
// empty.
void HDRToColorMap(const HDRTexture *Texture, uint32 *Pixels, int32 FirstChannel);
void HDRToNormalMap(const HDRTexture *Texture, uint32 *Pixels, int32 FirstChannel);
void HDRToGreyRangeMap(const HDRTexture *Texture, uint32 *Pixels, int32 Channel);

#endif
