// The file compressor's link to the compression codecs: every step goes to
// Tavik-0 for type 1 and to Tavik-1 for type 2.

#include "rt/tessom_file_codecs.h"

#include "rt/tessom_file_format.h"
#include "rt/tessom_log.h"
#include "rt/tessom_tavik0.h"
#include "rt/tessom_tavik1.h"

// Forwards each step of a compressed stream to one of two codecs, chosen by the type number.
// PlanFileCodec comes first and is the one step that rejects a type; the others take whatever is
// not type 1 as type 2. The coder is then started, fed its contents in order, finished, and
// released once its block has been written.
bool32 PlanFileCodec(int32 Type, int32 OwnerOffset, int32 CoderMemberOffset, uint32 TotalBytes,
                     int32 ContentCount)
{
    if (Type == FileCompressionTavik0)
    {
        Tavik0Sizes(OwnerOffset, CoderMemberOffset, TotalBytes, ContentCount);
        return true;
    }
    if (Type == FileCompressionTavik1)
    {
        Tavik1Sizes(OwnerOffset, CoderMemberOffset, TotalBytes, ContentCount);
        return true;
    }
    Log(LogError, LogOriginCompressor, "%s(%d): Compression type %d has no codec", __FILE__, __LINE__, Type);
    return false;
}

void StartFileCodec(int32 Type, void *Coder, int32 ContentCount)
{
    if (Type == FileCompressionTavik0)
    {
        Tavik0Start((Tavik0Coder *)Coder, ContentCount);
    }
    else
    {
        // Type must be the value PlanFileCodec was given, because the cast trusts it: a coder laid
        // out for Tavik-0 cannot be used as a Tavik-1 one.
        Tavik1Start((Tavik1Coder *)Coder, ContentCount);
    }
}

uint32 FileCodecInputPadding(int32)
{
    return CompressorInputPadding;
}

bool32 CompressFileCodecBlock(int32 Type, void *Coder, uint32 Size, const uint8 *Data)
{
    if (Type == FileCompressionTavik0)
    {
        return Tavik0CompressBlock((Tavik0Coder *)Coder, Size, Data);
    }
    return Tavik1CompressBlock((Tavik1Coder *)Coder, Size, Data);
}

uint32 FinishFileCodec(int32 Type, void *Coder, const uint8 **Buffer)
{
    // Starts out null so that a codec that sets no output hands the caller a null block to test.
    uint8 *Stored = 0;
    uint32 Size = Type == FileCompressionTavik0 ? Tavik0Finish((Tavik0Coder *)Coder, &Stored)
                                                : Tavik1Finish((Tavik1Coder *)Coder, &Stored);
    *Buffer = Stored;
    return Size;
}

void ReleaseFileCodec(int32 Type, void *Coder)
{
    if (Type == FileCompressionTavik0)
    {
        Tavik0ReleaseOutput((Tavik0Coder *)Coder);
    }
    else
    {
        Tavik1ReleaseOutput((Tavik1Coder *)Coder);
    }
}
