#ifndef TESSOM_PELK0_COMPRESSION_H
#define TESSOM_PELK0_COMPRESSION_H

// Pelk0: the first still-image codec behind the Pelk texture encoding. Each
// plane gets the four-level wavelet transform (rt/tessom_wavelet_transform),
// a quantiser per subband chosen so that the stream comes close to a target
// size, and context-modelled coding with frequency model A and the bit
// arithmetic coder (rt/tessom_arith_coder), beside a raw bit stream
// (rt/tessom_wavelet_coder has the stream's layout). Sizes are in 64 bits.

#include "rt/tessom_types.h"

// Scratch of a whole encode besides histograms and models:
// (((W x H) >> 3) + 271) rounded down to 16, + 2 x W x H + 0x11000 bytes.
int64 Pelk0ScratchSize(int32 Width, int32 Height);

// The destination capacity that holds the stream of Planes planes coded
// toward TargetSize bytes: max(min((TargetSize + 72 x Planes) x 30,
// W x H x Planes x 4), ((W x H) >> 8) x Planes x 3 >> 1, 16384).
int64 Pelk0OutputBound(int32 Width, int32 Height, int32 Planes, int64 TargetSize);

// Both sizes rounded up to multiples of 16.
void Pelk0PadDimensions(int32 *Width, int32 *Height);

// Codes the first PlaneCount (1 to 4) of Planes, Width x Height 16-bit
// samples each (multiples of 16, rows Width apart; transformed in place),
// with the plane weights of the rate control, toward TargetSize bytes, into
// Destination (4-byte aligned, Capacity bytes; nothing is written past
// it). Scratch of Pelk0ScratchSize bytes is used when given, else
// allocated. Returns the stream's bytes; 0, logged as an error (origin 20),
// when memory cannot be had or no stream fits the capacity. Passes, when
// given, receives the number of rate-control passes the encode took.
uint32 Pelk0Compress(void *Destination, uint32 Capacity, int64 TargetSize, int16 *const *Planes,
                     const real32 *Weights, int32 PlaneCount, int32 Width, int32 Height, void *Scratch,
                     uint32 ScratchSize, int32 *Passes = 0);

#endif
