#include "rt/tessom_compressed_block.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

#include <cstddef>

void PlanCompressedBlockOutput(int32 RecordOffset, int32 BlockOffset, uint32 TotalBytes, int32 ContentCount)
{
    int32 Output = BlockOffset + (int32)offsetof(CompressedBlock, Output);
    MultiAllocInnerArray(RecordOffset, Output + (int32)offsetof(CompressedOutput, Capacity),
                         Output + (int32)offsetof(CompressedOutput, Buffer),
                         (int32)GetPlannedCompressedSize(TotalBytes, ContentCount), 1);
}

uint8 *StartCompressedBlock(CompressedBlock *Block, int32 ContentCount)
{
    ContentCount = ContentCount < 0 ? 0 : ContentCount;
    Block->ContentCount = ContentCount;
    Block->ContentIndex = 0;
    Block->Output.GrownBlock = 0;
    Block->Failed = false;
    FillWords(CompressedContentHeaderWords * ContentCount, 0, Block->Output.Buffer);
    return Block->Output.Buffer + 4 * CompressedContentHeaderWords * ContentCount;
}

bool32 BeginCompressedContent(CompressedBlock *Block)
{
    if (!Block->Failed && Block->ContentIndex < Block->ContentCount)
    {
        return true;
    }
    Log(LogError, LogOriginCompressor, "%s(%d): Content %d does not fit a block of %d contents", __FILE__, __LINE__,
        Block->ContentIndex, Block->ContentCount);
    Block->Failed = true;
    return false;
}

void EndCompressedContent(CompressedBlock *Block, uint32 Window, uint32 LiteralSize, uint32 DistHighSize,
                          const uint32 LengthSizes[65])
{
    uint32 *Header = (uint32 *)Block->Output.Buffer + CompressedContentHeaderWords * Block->ContentIndex++;
    Header[0] = (Window << 9) + 256;
    Header[1] = (LiteralSize < 256 ? LiteralSize : 256) + ((DistHighSize < Window ? DistHighSize : Window) << 9);
    Header[2] = PackLengthModelSizes(LengthSizes);
}

bool32 EnsureCompressedBlockRoom(CompressedBlock *Block, uint32 Used, uint32 Needed)
{
    if (!EnsureCompressedOutputRoom(&Block->Output, Used, Needed))
    {
        Block->Failed = true;
        return false;
    }
    return true;
}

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
