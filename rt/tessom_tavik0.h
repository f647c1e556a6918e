#ifndef TESSOM_TAVIK0_H
#define TESSOM_TAVIK0_H

// Tavik-0, file compression type 1, kept for files older readers must load:
// LZ77 over a window of 262136 bytes, parsed by the estimated bits of its
// tokens, with tokens coded by model A and the bit arithmetic coder. One stored block holds ContentCount contents: their
// 12-byte headers, then one arithmetic-coded stream of 32-bit words.

#include "rt/tessom_arith_coder.h"
#include "rt/tessom_compressed_block.h"
#include "rt/tessom_match_finder.h"

const uint32 Tavik0Window = 0x3FFF8;

struct Tavik0Compressor;

struct Tavik0Coder
{
    CompressedBlock Block; // header table at the start of its output, then the stream
    uint16 *SymbolMap;     // SlotToSymbol scratch shared by every model
    Tavik0Compressor *State;
    ArithEncoder Encoder;
};

uint32 GetTavik0StateSize(uint32 A, uint32 N, uint32 Window);
uint32 GetTavik0SymbolMapSize(void);

// Registers a coder for TotalBytes of input in ContentCount contents with the
// pending multi-part allocation; its address goes into the pointer member at
// OwnerOffset + CoderMemberOffset of the block.
void Tavik0Sizes(int32 OwnerOffset, int32 CoderMemberOffset, uint32 TotalBytes, int32 ContentCount);

// Clears the header table and begins the arithmetic coder right after it.
void Tavik0Start(Tavik0Coder *Coder, int32 ContentCount);

// Codes the next content with fresh models and chains and fills its header.
// False (logged) past the last content or when the output cannot grow.
bool32 Tavik0CompressBlock(Tavik0Coder *Coder, uint32 Size, const uint8 *Data);

// Ends the stream; *Buffer receives the stored block and the result is its
// size. 0 and null after a failure. The buffer lives until
// Tavik0ReleaseOutput or the coder's block is freed.
uint32 Tavik0Finish(Tavik0Coder *Coder, uint8 **Buffer);
void Tavik0ReleaseOutput(Tavik0Coder *Coder);

#endif
