#ifndef TESSOM_COMPRESSED_BLOCK_H
#define TESSOM_COMPRESSED_BLOCK_H

// What the two file compressors' stored blocks share: the table of 12-byte
// content headers at the start of the output, the planned output size, and
// an output buffer that grows when the plan proves too small.

#include "rt/tessom_types.h"

enum
{
    CompressedContentHeaderWords = 3
};

struct CompressedOutput
{
    uint8 *Buffer;     // content header table, then the coded stream
    int32 Capacity;    // bytes in Buffer
    uint8 *GrownBlock; // Buffer when it was taken from the allocation hooks
};

// The output size the compressors plan for TotalBytes of input in
// ContentCount contents (not a bound: the buffer grows past it).
uint32 GetPlannedCompressedSize(uint32 TotalBytes, int32 ContentCount);

// Makes room for Needed more bytes after the first Used bytes, moving them
// into a block twice as large from the allocation hooks when needed. False
// (logged) when no such block can be had; the buffer is left as it was.
bool32 EnsureCompressedOutputRoom(CompressedOutput *Output, uint32 Used, uint32 Needed);

// Frees a grown buffer; call once the finished block has been written.
void ReleaseCompressedOutput(CompressedOutput *Output);

// Header word 2 of a content: per group of sixteen length models, most
// significant first, the largest of their UniqueHighWater + 1 (at most 65);
// the last group also counts model 64.
uint32 PackLengthModelSizes(const uint32 UniqueCountsPlusOne[65]);

#endif
