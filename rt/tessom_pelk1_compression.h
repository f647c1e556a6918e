#ifndef TESSOM_PELK1_COMPRESSION_H
#define TESSOM_PELK1_COMPRESSION_H

// Pelk1: the second still-image codec behind the Pelk texture encoding (Pelk
// flag 4). The transform, subband layout, quantisation and band coding of
// Pelk0 (rt/tessom_pelk0_compression), with frequency model B and the range
// coder (rt/tessom_range_coder), band costs estimated as entropies in bits
// and the rate control in reals. Its blocks come from Pelk1Allocate and go
// back through Pelk1Free.

#include "rt/tessom_types.h"

// The same scratch, padding and argument rules as Pelk0's; the output bound
// is max(min((TargetSize + 72 x Planes) x 3, W x H x Planes x 4),
// ((W x H) >> 8) x Planes x 3 >> 1, 16384).
int64 Pelk1ScratchSize(int32 Width, int32 Height);
int64 Pelk1OutputBound(int32 Width, int32 Height, int32 Planes, int64 TargetSize);
void Pelk1PadDimensions(int32 *Width, int32 *Height);

// Codes the first PlaneCount planes as Pelk0Compress does, into Destination
// (4-byte aligned, Capacity bytes, never written past). Returns the
// stream's bytes; 0, logged (origin 20), when memory cannot be had or no
// stream fits the capacity.
uint32 Pelk1Compress(void *Destination, uint32 Capacity, int64 TargetSize, int16 *const *Planes,
                     const real32 *Weights, int32 PlaneCount, int32 Width, int32 Height, void *Scratch,
                     uint32 ScratchSize, int32 *Passes = 0);

// A block from the allocation hooks (alignment 16), null when there is none;
// and its return.
void *Pelk1Allocate(uint32 Size);
void Pelk1Free(void *Block);

#endif
