// A growable array of fixed-size units in linked blocks.

#include "rt/tessom_stack_allocator.h"

#include "rt/tessom_memory.h"

#include <cstddef>

// Stores units in blocks linked from newest to oldest, so growing adds a block and leaves existing
// units at their addresses. Only the newest block can be partly filled, no block stays empty, and
// the total equals the sum of the blocks' used counts. Lookup, removal and copying all start at
// the newest block and rely on this.
struct StackBlock
{
    uint32 UsedUnitCount;
    uint8 *Units;
    uint32 FirstIndex;
    StackBlock *PreviousBlock;
};

void StackInitialize(StackAllocator *Stack, uint32 UnitSize, uint32 UnitsPerBlock)
{
    Stack->UnitSize = UnitSize;
    // A block must hold at least one unit, or appending would overrun it.
    Stack->UnitsPerBlock = UnitsPerBlock ? UnitsPerBlock : 1;
    Stack->TotalUsedUnitCount = 0;
    Stack->LastBlock = nullptr;
}

static StackBlock *NewStackBlock(StackAllocator *Stack)
{
    StackBlock *Block;
    int32 BlockOffset = MultiAllocPointer(&Block, sizeof(StackBlock));
    // The array's count lands in UsedUnitCount and is reset below.
    MultiAllocInnerArray(BlockOffset, offsetof(StackBlock, UsedUnitCount), offsetof(StackBlock, Units),
                         (int32)Stack->UnitsPerBlock, Stack->UnitSize);
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    Block->UsedUnitCount = 0;
    // Every earlier block is full at this point, so the running total is the index of this block's
    // first unit.
    Block->FirstIndex = Stack->TotalUsedUnitCount;
    Block->PreviousBlock = Stack->LastBlock;
    Stack->LastBlock = Block;
    return Block;
}

bool32 NewStackUnit(StackAllocator *Stack, int32 *Index)
{
    StackBlock *Block = Stack->LastBlock;
    if (!Block || Block->UsedUnitCount >= Stack->UnitsPerBlock)
    {
        Block = NewStackBlock(Stack);
        // On failure neither the list nor the total has changed, so existing units stay usable.
        if (!Block)
        {
            *Index = -1;
            return false;
        }
    }
    ++Block->UsedUnitCount;
    *Index = (int32)Stack->TotalUsedUnitCount++;
    return true;
}

void *GetStackUnit(StackAllocator *Stack, int32 Index)
{
    if (Index < 0 || (uint32)Index >= Stack->TotalUsedUnitCount)
    {
        return nullptr;
    }
    StackBlock *Block = Stack->LastBlock;
    // With 1024 units per block and 2500 used, index 1500 skips the block starting at 2048 and
    // stops at 1024, giving offset 476. The oldest block starts at 0, so the walk ends before a
    // null link.
    while (Block->FirstIndex > (uint32)Index)
    {
        Block = Block->PreviousBlock;
    }
    return Block->Units + (size_t)((uint32)Index - Block->FirstIndex) * Stack->UnitSize;
}

int32 GetStackUnitCount(const StackAllocator *Stack)
{
    return (int32)Stack->TotalUsedUnitCount;
}

void PopStackUnits(StackAllocator *Stack, int32 Count)
{
    uint32 Remaining = Count > 0 ? (uint32)Count : 0;
    // Frees blocks that are removed whole. Popping 500 of 2500 units frees the last block's 452,
    // then trims 48 from the one before, leaving 976 there. A count above the total empties the
    // stack.
    while (Stack->LastBlock && Stack->LastBlock->UsedUnitCount <= Remaining)
    {
        StackBlock *Block = Stack->LastBlock;
        Stack->TotalUsedUnitCount -= Block->UsedUnitCount;
        Remaining -= Block->UsedUnitCount;
        Stack->LastBlock = Block->PreviousBlock;
        TessomDeallocate(Block);
    }
    if (Stack->LastBlock)
    {
        Stack->LastBlock->UsedUnitCount -= Remaining;
        Stack->TotalUsedUnitCount -= Remaining;
    }
}

void StackCleanUp(StackAllocator *Stack)
{
    PopStackUnits(Stack, (int32)Stack->TotalUsedUnitCount);
}

void SerializeStack(const StackAllocator *Stack, void *Destination)
{
    // The list runs newest first, so filling Destination from its end backwards yields index
    // order.
    uint8 *End = (uint8 *)Destination + (size_t)Stack->TotalUsedUnitCount * Stack->UnitSize;
    for (const StackBlock *Block = Stack->LastBlock; Block; Block = Block->PreviousBlock)
    {
        uint32 Bytes = Block->UsedUnitCount * Stack->UnitSize;
        End -= Bytes;
        CopyBytes(Bytes, Block->Units, End);
    }
}
