#ifndef TESSOM_S3TC_H
#define TESSOM_S3TC_H

// The S3TC (DXT) encoder: 4 x 4 blocks of 32-bit ABGR8888PixelLayout pixels
// (bytes R, G, B, A) compressed into the published block formats. Colours are
// reduced to 5:6:5 by dropping low bits and compared by their L1 distance in
// 5:6:5 units. Endpoints are chosen by an exhaustive search over the block's
// refined channel bounds (see the block encoders); the result is fully
// determined by the pixels, so two runs give the same bytes.
//
// The encoder keeps no state: its tables are constant, so it may run on any
// number of threads at once. It logs nothing.

#include "rt/tessom_pixel_layout.h"

// The texture's SubFormat for S3TC encoding. S3TCBestAlphaSubFormat is the
// texture builder's "choose 2 or 3 on the first level" value; it never
// reaches a written texture.
enum S3TCSubFormat
{
    S3TCRGB555SubFormat = 0,            // DXT1, four colours, 8 bytes a block
    S3TCRGBA5551SubFormat = 1,          // DXT1 with transparent pixels, 8 bytes
    S3TCMappedAlphaSubFormat = 2,       // DXT2/3 explicit alpha + colour, 16 bytes
    S3TCInterpolatedAlphaSubFormat = 3, // DXT4/5 interpolated alpha + colour, 16 bytes
    S3TCSubFormatCount = 4,
    S3TCBestAlphaSubFormat = 65535
};

// "S3TC RGB555 (DXT1)" and so on, by subformat (data only).
extern const char *const S3TCSubFormatNames[S3TCSubFormatCount];

// The layout a subformat's pixels are described in: 0 RGB565PixelLayout,
// 1 ARGB1555PixelLayout, every other value ARGB8888PixelLayout.
const pixel_layout *GetS3TCPixelLayout(int32 SubFormat);

// What EncodeS3TCBestAlpha reports it kept.
enum
{
    S3TCKeptExplicitAlpha = 2,
    S3TCKeptInterpolatedAlpha = 4
};

// Image encoders. Pixels is the top row, Stride the signed byte distance
// between rows (a multiple of 4). floor(Width / 4) x floor(Height / 4) blocks
// are written consecutively, block rows from the top, blocks left to right;
// pixels beyond the last whole block in either direction are not encoded.
// Destination must hold S3TCImageSize(SubFormat, Width, Height) bytes
// (rt/tessom_texture.h; subformat 2 for the best-alpha encoder): all of them
// are written, the bytes after the last whole block as zero. Nothing is
// written for a size S3TCImageSize refuses. Each returns the sum of its
// colour blocks' errors plus, with alpha, the alpha error: explicit alpha's
// |alpha - 17 x (alpha >> 4)| over the pixels, EncodeAlphaBlock's errors for
// interpolated alpha.
//   EncodeS3TCRGB555: EncodeColorBlock per block (DXT1).
//   EncodeS3TCRGBA5551: EncodeColorBlockWithAlphaBit per block (DXT1).
//   EncodeS3TCMappedAlpha: explicit 4-bit alpha (alpha >> 4), then
//     EncodeColorBlock (DXT3).
//   EncodeS3TCInterpolatedAlpha: EncodeAlphaBlock, then EncodeColorBlock
//     (DXT5).
//   EncodeS3TCBestAlpha: DXT3 blocks when their alpha error (the sum over all
//     pixels of |alpha - 17 x (alpha >> 4)|) is 0 or the interpolated alpha's
//     error (the sum of EncodeAlphaBlock's errors) is greater, else the same
//     colour halves with interpolated alpha (DXT5); *KeptAlpha receives
//     S3TCKeptExplicitAlpha or S3TCKeptInterpolatedAlpha (explicit when the
//     image has no whole block).
int64 EncodeS3TCRGB555(void *Destination, const void *Pixels, int32 Stride, int32 Width, int32 Height);
int64 EncodeS3TCRGBA5551(void *Destination, const void *Pixels, int32 Stride, int32 Width, int32 Height);
int64 EncodeS3TCMappedAlpha(void *Destination, const void *Pixels, int32 Stride, int32 Width, int32 Height);
int64 EncodeS3TCInterpolatedAlpha(void *Destination, const void *Pixels, int32 Stride, int32 Width, int32 Height);
int64 EncodeS3TCBestAlpha(void *Destination, const void *Pixels, int32 Stride, int32 Width, int32 Height,
                          int32 *KeptAlpha);

// Block encoders: each writes one 8-byte block and returns its error. Pixels
// is the block's top-left pixel; the colour encoders take the row stride in
// pixels, the alpha encoder the address of the top-left pixel's alpha byte
// and the row stride in bytes (the alphas of a row are 4 bytes apart).
//
// EncodeColorBlock: four-colour DXT1 block (endpoint 0 >= endpoint 1). One
//   distinct colour c is exact (c, 0, indices 0; black as 0xFFFF, 0 with
//   indices 1); two are exact (greater, smaller). Otherwise each channel's
//   bounds are refined, then the 64 choices of each endpoint's channels from
//   the bounds are searched for the smallest L1 error against the palette
//   A, B, (2A + B) / 3, (A + 2B) / 3 (truncated); the first best wins.
// EncodeColorBlockWithAlphaBit: as EncodeColorBlock while no alpha is below
//   128; otherwise a three-colour block (endpoint 0 <= endpoint 1) whose
//   transparent pixels take index 3 and whose opaque colours are searched
//   against the palette A, B, (A + B) / 2.
// EncodeAlphaBlock: interpolated (DXT5) alpha. One or two distinct values are
//   exact; otherwise pairs around the bounds are searched in eight-value mode,
//   then in six-value mode (with 0 and 255) around the bounds of the values
//   in 2..253, for the smallest sum over the distinct values of the distance
//   to the nearest palette value.
int32 EncodeColorBlock(uint8 *Block, const uint32 *Pixels, int32 RowStride);
int32 EncodeColorBlockWithAlphaBit(uint8 *Block, const uint32 *Pixels, int32 RowStride);
int32 EncodeAlphaBlock(uint8 *Block, const uint8 *Alpha, int32 RowStride);

#endif
