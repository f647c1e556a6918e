#ifndef TESSOM_STACK_ALLOCATOR_H
#define TESSOM_STACK_ALLOCATOR_H

// A growable array of fixed-size units in linked blocks, addressed by index.

#include "rt/tessom_types.h"

struct StackBlock;

struct StackAllocator
{
    uint32 UnitSize;
    uint32 UnitsPerBlock;
    uint32 TotalUsedUnitCount;
    StackBlock *LastBlock;
};

void StackInitialize(StackAllocator *Stack, uint32 UnitSize, uint32 UnitsPerBlock);
bool32 NewStackUnit(StackAllocator *Stack, int32 *Index);
void *GetStackUnit(StackAllocator *Stack, int32 Index);
int32 GetStackUnitCount(const StackAllocator *Stack);
void PopStackUnits(StackAllocator *Stack, int32 Count);
void StackCleanUp(StackAllocator *Stack);
void SerializeStack(const StackAllocator *Stack, void *Destination);

#endif
