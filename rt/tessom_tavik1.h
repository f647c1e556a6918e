#ifndef TESSOM_TAVIK1_H
#define TESSOM_TAVIK1_H

// Tavik-1, file compression type 2: LZ77 over a window of 262143 bytes,
// parsed by estimated bit cost, with literals, lengths and distances coded by
// model B and the range coder. One stored block holds ContentCount contents:
// their 12-byte headers, then one range-coded stream over all of them.

#include "rt/tessom_compressed_block.h"
#include "rt/tessom_match_finder.h"
#include "rt/tessom_range_coder.h"

const uint32 Tavik1Window = 0x3FFFF;

struct Tavik1Compressor;

struct Tavik1Coder
{
    CompressedBlock Block; // header table at the start of its output, then the stream
    uint16 *SymbolMap;     // SlotToSymbol scratch shared by every model
    Tavik1Compressor *State;
    RangeEncoder Encoder;
};

// Sizes of the state (for literal symbols 0..A in N slots and Window) and of
// the shared symbol map.
uint32 GetTavik1StateSize(uint32 A, uint32 N, uint32 Window);
uint32 GetTavik1SymbolMapSize(void);

// Registers a coder for TotalBytes of input in ContentCount contents with the
// pending multi-part allocation; its address goes into the pointer member at
// OwnerOffset + CoderMemberOffset of the block.
void Tavik1Sizes(int32 OwnerOffset, int32 CoderMemberOffset, uint32 TotalBytes, int32 ContentCount);

// Clears the header table and begins the range coder right after it.
void Tavik1Start(Tavik1Coder *Coder, int32 ContentCount);

// Codes the next content (Size bytes at Data, compressed with fresh models
// and chains) and fills its header. False (logged) past the last content or
// when the output cannot grow; the block is then unusable.
bool32 Tavik1CompressBlock(Tavik1Coder *Coder, uint32 Size, const uint8 *Data);

// Ends the stream; *Buffer receives the stored block and the result is its
// size (12 x ContentCount + the coded bytes). 0 and null after a failure.
// The buffer lives until Tavik1ReleaseOutput or the coder's block is freed.
uint32 Tavik1Finish(Tavik1Coder *Coder, uint8 **Buffer);
void Tavik1ReleaseOutput(Tavik1Coder *Coder);

#endif
