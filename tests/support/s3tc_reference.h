#ifndef TESSOM_TESTS_S3TC_REFERENCE_H
#define TESSOM_TESTS_S3TC_REFERENCE_H

// A literal, unoptimised transcription of the S3TC encoder's block search:
// distinct colours with counts, per-channel endpoint refinement, the 64
// endpoint combinations with early abandonment, the two alpha searches. The
// runtime's encoder must produce exactly its bytes; tests and benchmarks
// compare the two block by block.

#include "rt/tessom_types.h"

int32 ReferenceColorBlock(uint8 *Block, const uint32 *Pixels, int32 RowStride);
int32 ReferenceColorBlockWithAlphaBit(uint8 *Block, const uint32 *Pixels, int32 RowStride);
int32 ReferenceAlphaBlock(uint8 *Block, const uint8 *Alpha, int32 RowStride);

#endif
