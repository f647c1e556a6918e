#ifndef TESSOM_FILE_CODECS_H
#define TESSOM_FILE_CODECS_H

// The file compressor's link to the compression codecs (types 1 and 2): the
// four steps of one compressed stream over several contents. Used by the
// file compressor only.

#include "rt/tessom_types.h"

// Registers the codec state's parts in the pending multi-part allocation;
// the coder's address goes into the pointer member at OwnerOffset +
// CoderMemberOffset. False (logged) when the codec is not available.
bool32 PlanFileCodec(int32 Type, int32 OwnerOffset, int32 CoderMemberOffset, uint32 TotalBytes,
                     int32 ContentCount);
// Starts the stream for ContentCount contents.
void StartFileCodec(int32 Type, void *Coder, int32 ContentCount);
// Spare bytes the codec may read after the end of a content.
uint32 FileCodecInputPadding(int32 Type);
// Codes one content of Size bytes (followed by the padding).
void CompressFileCodecBlock(int32 Type, void *Coder, uint32 Size, const uint8 *Data);
// Ends the stream; Buffer receives the stored block, the result is its size.
uint32 FinishFileCodec(int32 Type, void *Coder, const uint8 **Buffer);

#endif
