#ifndef TESSOM_PELK_H
#define TESSOM_PELK_H

// The Pelk image compression front: stores one 32-bit image (bytes R, G, B,
// A) either as raw pixels, when it has at most 256 pixels, or as the stream
// of the Pelk0 or Pelk1 wavelet codec. It chooses the codec from the Pelk
// flags, splits the image into 16-bit planes (through a reversible colour
// transform unless the flags say otherwise), pads them to multiples of 16,
// and derives the target size from the compression ratio. It writes no
// header of its own: the bytes are exactly the raw pixels or exactly the
// codec's stream. Sizes are computed in 64 bits; errors are logged with
// origin 20 and give 0 bytes.

#include "rt/tessom_pixel_layout.h"

// The Pelk flags (a Pelk texture's SubFormat).
enum PelkFlagBits
{
    PelkHasAlpha = 1,           // four components instead of three
    PelkNoColourTransform = 2,  // planes are the plain channels, weights 1
    PelkUsesVersion1 = 4        // Pelk1; clear: Pelk0
};

// 4 with alpha, else 3.
int32 GetPelkComponentCount(uint8 HasAlpha);

// Components x Width x Height / max(CompressionRatio, 1) (truncating): the
// bytes the codec aims at.
int64 GetPelkTargetSize(int32 CompressionRatio, uint8 HasAlpha, int32 Width, int32 Height);

// false, sizes unchanged, for images of at most 256 pixels (stored raw);
// else true with both sizes rounded up to multiples of 16.
bool32 PadPelkDimensions(int32 *Width, int32 *Height, int32 Version);

// The raw pixel layout: ABGR8888PixelLayout (R, G, B, A) with alpha, else
// BGR888PixelLayout (R, G, B).
const pixel_layout *GetPelkPixelLayout(uint8 HasAlpha);

// (Flags >> 2) & 1: 0 Pelk0, 1 Pelk1.
int32 GetPelkVersion(uint32 Flags);

// The bytes a destination needs for CompressPelkImage: the raw size for
// images of at most 256 pixels, else the codec's output bound for the padded
// size and its target. 0 for sizes below 1; 0, logged, for an image whose
// bound passes 2^31 - 1 bytes or whose planes the codecs cannot hold.
int32 GetMaximumPelkCompressedSize(int32 Width, int32 Height, uint32 Flags, int32 CompressionRatio);

// Compresses Width x Height pixels (rows Stride bytes apart, negative for a
// bottom-up image addressed by its top row) into Destination, which holds
// Capacity bytes (GetMaximumPelkCompressedSize is enough) and is 4-byte
// aligned when the image is coded. Returns the bytes written; 0 for an empty
// image, and 0, logged, when the planes or the codec's memory cannot be had
// or the result would not fit the capacity. Nothing is written past it.
uint32 CompressPelkImage(int32 Width, int32 Height, int32 Stride, const void *Pixels, uint32 Flags,
                         int32 CompressionRatio, void *Destination, uint32 Capacity);

// Fill Planes[0..3] (PaddedWidth x PaddedHeight samples, rows PaddedWidth
// apart; a null plane is skipped) from the pixels: with the colour
// transform plane 0 = (R + 2G + B) >> 2, 1 = R - G, 2 = B - G, 3 = A;
// plain, 4R, 4G, 4B, 4A. Each row's padding repeats its last sample; the
// rows below the image repeat its last row.
void SplitPlanesYUV(int16 *const *Planes, int32 PaddedWidth, int32 PaddedHeight, const void *Pixels, int32 Stride,
                    int32 Width, int32 Height);
void SplitPlanesPlain(int16 *const *Planes, int32 PaddedWidth, int32 PaddedHeight, const void *Pixels,
                      int32 Stride, int32 Width, int32 Height);

// Count copies of Value from Address on; returns the address after them.
int16 *FillWords16(int16 Value, int32 Count, int16 *Address);

#endif
