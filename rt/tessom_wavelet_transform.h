#ifndef TESSOM_WAVELET_TRANSFORM_H
#define TESSOM_WAVELET_TRANSFORM_H

// The forward wavelet transform of the Pelk image codecs: four levels of a
// separable transform on a plane of 16-bit samples, in place. Each level
// filters the columns (vertical pass) and then the rows (horizontal pass) of
// the low band the previous level left: rows 0, s, 2s, ... (s = 2^(k-1)) and
// columns 0 .. W_k - 1 of level k. A row's lowpass results go to its left
// half and its highpass results to its right half; of the rows, the even
// ones receive the vertical lowpass and the odd ones the vertical highpass.
//
// Filters: the irreversible 9/7 pair in 16.16 fixed point (lowpass DC gain
// sqrt 2) on rows of at least 12 samples and columns of at least 10, else
// Haar. Samples beyond an end mirror without repeating the edge sample.
// Every 9/7 result is (sum + 32767) >> 16, the nearest integer with exact
// halves downwards; sums are taken in 64 bits and a result beyond the 16-bit
// range saturates, so even samples at the range limits never overflow.

#include "rt/tessom_types.h"

// Bytes of scratch WaveletTransformLevel needs for a level of that size.
uint32 WaveletLevelScratchSize(int32 Width, int32 Height);

// One level on Width x Height samples (both even, at least 2) at Plane, rows
// RowPitch bytes apart: the vertical pass into Scratch (at least
// WaveletLevelScratchSize bytes, 2-byte aligned), then the horizontal pass
// back into the plane.
void WaveletTransformLevel(int16 *Plane, int32 RowPitch, int32 Width, int32 Height, int16 *Scratch);

// The four levels of a Width x Height plane (multiples of 16, rows Width
// samples apart): level k with row pitch 2^k x Width bytes and size
// (Width >> (k - 1)) x (Height >> (k - 1)). Scratch holds 2 x Width x Height
// bytes.
void TransformWaveletPlane(int16 *Plane, int32 Width, int32 Height, int16 *Scratch);

enum
{
    WaveletLevelCount = 4,
    // The shortest rows and columns that take the 9/7 filter.
    CDF97MinimumRowLength = 12,
    CDF97MinimumColumnLength = 10
};

// The 9/7 result of a 16.16 sum: (Sum + 32767) >> 16, saturated to 16 bits.
int16 RoundWaveletSum(int64 Sum);

#endif
