#ifndef TESSOM_FILE_CODECS_H
#define TESSOM_FILE_CODECS_H

// The file compressor's link to the compression codecs: the steps of one
// compressed stream over several contents, for type 1 (Tavik-0) and type 2
// (Tavik-1). Used by the file compressor (and by tools that measure the
// codecs the same way).

#include "rt/tessom_types.h"

// Registers the codec state's parts in the pending multi-part allocation;
// the coder's address goes into the pointer member at OwnerOffset +
// CoderMemberOffset. False (logged) for a type without a codec.
bool32 PlanFileCodec(int32 Type, int32 OwnerOffset, int32 CoderMemberOffset, uint32 TotalBytes,
                     int32 ContentCount);
// Starts the stream for ContentCount contents.
void StartFileCodec(int32 Type, void *Coder, int32 ContentCount);
// Spare bytes to allocate after every content; the codecs never read them.
uint32 FileCodecInputPadding(int32 Type);
// Codes one content of Size bytes; false (logged) when the stream cannot
// take it, after which the block is unusable.
bool32 CompressFileCodecBlock(int32 Type, void *Coder, uint32 Size, const uint8 *Data);
// Ends the stream; Buffer receives the stored block and the result is its
// size, 0 with a null Buffer after a failure.
uint32 FinishFileCodec(int32 Type, void *Coder, const uint8 **Buffer);
// Frees what the coder holds beyond its planned block (an output that grew
// past its plan); call once the stored block has been written.
void ReleaseFileCodec(int32 Type, void *Coder);

#endif
