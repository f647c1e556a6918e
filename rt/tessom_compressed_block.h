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

// The bookkeeping of one stored block while its contents are coded.
struct CompressedBlock
{
    int32 ContentCount;
    int32 ContentIndex; // the content coded next
    CompressedOutput Output;
    bool32 Failed; // a content was refused or the output could not grow
};

// Registers the planned output buffer for the block at BlockOffset within
// the coder record at RecordOffset of the pending multi-part allocation.
void PlanCompressedBlockOutput(int32 RecordOffset, int32 BlockOffset, uint32 TotalBytes, int32 ContentCount);

// Clears the block's header table; returns where the coded stream begins.
uint8 *StartCompressedBlock(CompressedBlock *Block, int32 ContentCount);

// True when the next content can be coded; otherwise (past the last content,
// or after a failure) logs, marks the block failed and gives false.
bool32 BeginCompressedContent(CompressedBlock *Block);

// Fills the header of the content just coded and moves on to the next: the
// window, the literal and distance-high model sizes (cut to 256 and to the
// window) and the packed sizes of the 65 length models.
void EndCompressedContent(CompressedBlock *Block, uint32 Window, uint32 LiteralSize, uint32 DistHighSize,
                          const uint32 LengthSizes[65]);

// EnsureCompressedOutputRoom for the block's output; a failure marks the
// block failed.
bool32 EnsureCompressedBlockRoom(CompressedBlock *Block, uint32 Used, uint32 Needed);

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
