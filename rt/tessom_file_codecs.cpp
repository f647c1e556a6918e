// The file compressor's link to the compression codecs.
//
// Not wired in yet: the Tavik-0 (type 1) and Tavik-1 (type 2) codecs plug in
// here, each step calling the codec's own: PlanFileCodec -> Tavik0Sizes /
// Tavik1Sizes, StartFileCodec -> Tavik0Start / Tavik1Start,
// FileCodecInputPadding -> CompressorInputPadding, CompressFileCodecBlock ->
// Tavik0CompressBlock / Tavik1CompressBlock, FinishFileCodec -> Tavik0Finish /
// Tavik1Finish. Until then PlanFileCodec refuses both types, so the steps
// after it are never reached.

#include "rt/tessom_file_codecs.h"

#include "rt/tessom_log.h"

bool32 PlanFileCodec(int32 Type, int32, int32, uint32, int32)
{
    Log(LogError, LogOriginCompressor, "%s(%d): Compression type %d is not available in this build", __FILE__,
        __LINE__, Type);
    return false;
}

void StartFileCodec(int32, void *, int32)
{
}

uint32 FileCodecInputPadding(int32)
{
    return 8;
}

void CompressFileCodecBlock(int32, void *, uint32, const uint8 *)
{
}

uint32 FinishFileCodec(int32, void *, const uint8 **Buffer)
{
    *Buffer = nullptr;
    return 0;
}
