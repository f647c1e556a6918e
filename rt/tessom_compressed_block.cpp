#include "rt/tessom_compressed_block.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

uint32 GetPlannedCompressedSize(uint32 TotalBytes, int32 ContentCount)
{
    uint64 Size = (((uint64)TotalBytes * 9 + 7) >> 3) + ((uint64)ContentCount * 3 + 9) * 4;
    return Size > 0x7FFFFFFF ? 0x7FFFFFFF : (uint32)Size;
}

bool32 EnsureCompressedOutputRoom(CompressedOutput *Output, uint32 Used, uint32 Needed)
{
    uint64 Wanted = (uint64)Used + Needed;
    if (Wanted <= (uint64)Output->Capacity)
    {
        return true;
    }
    uint64 Capacity = 2 * (uint64)Output->Capacity;
    Capacity = Capacity < Wanted ? Wanted : Capacity;
    Capacity = Capacity > 0x7FFFFFFF ? 0x7FFFFFFF : Capacity;
    uint8 *Block = Capacity >= Wanted ? (uint8 *)TessomAllocate((uint32)Capacity) : 0;
    if (!Block)
    {
        Log(LogError, LogOriginCompressor, "%s(%d): Unable to grow the compressed output to %u bytes", __FILE__,
            __LINE__, (uint32)(Wanted > 0xFFFFFFFF ? 0xFFFFFFFF : Wanted));
        return false;
    }
    CopyBytes(Used, Output->Buffer, Block);
    ReleaseCompressedOutput(Output);
    Output->Buffer = Block;
    Output->GrownBlock = Block;
    Output->Capacity = (int32)Capacity;
    return true;
}

void ReleaseCompressedOutput(CompressedOutput *Output)
{
    if (Output->GrownBlock)
    {
        TessomDeallocate(Output->GrownBlock);
        Output->GrownBlock = 0;
    }
}

uint32 PackLengthModelSizes(const uint32 UniqueCountsPlusOne[65])
{
    uint32 Word = 0;
    for (int32 Group = 0; Group < 4; ++Group)
    {
        uint32 Largest = 0;
        int32 Last = Group == 3 ? 64 : Group * 16 + 15;
        for (int32 Model = Group * 16; Model <= Last; ++Model)
        {
            Largest = UniqueCountsPlusOne[Model] > Largest ? UniqueCountsPlusOne[Model] : Largest;
        }
        Word = (Word << 8) | (Largest < 65 ? Largest : 65);
    }
    return Word;
}
