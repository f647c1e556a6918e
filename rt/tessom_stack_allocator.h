#ifndef TESSOM_STACK_ALLOCATOR_H
#define TESSOM_STACK_ALLOCATOR_H

// A growable array of fixed-size units in linked blocks, addressed by a
// running index, popped from the end. Units never move while they live.

#include "rt/tessom_types.h"

struct StackBlock;

struct StackAllocator
{
    uint32 UnitSize;
    uint32 UnitsPerBlock;
    uint32 TotalUsedUnitCount;
    StackBlock *LastBlock;
};

// Sets the sizes into caller storage (UnitsPerBlock 0 counts as 1); no block.
void StackInitialize(StackAllocator *Stack, uint32 UnitSize, uint32 UnitsPerBlock);
// Appends one unit: true with its index, or false with Index -1 when a new
// block could not be allocated (nothing changes then).
bool32 NewStackUnit(StackAllocator *Stack, int32 *Index);
// Address of unit Index (recent units are found first); null for an index
// that is not in use.
void *GetStackUnit(StackAllocator *Stack, int32 Index);
int32 GetStackUnitCount(const StackAllocator *Stack);
// Removes the last Count units (all of them when Count exceeds the count),
// freeing every block that becomes empty.
void PopStackUnits(StackAllocator *Stack, int32 Count);
// Pops every unit; the record stays initialised.
void StackCleanUp(StackAllocator *Stack);
// Copies all units in index order into Destination, which holds
// GetStackUnitCount x UnitSize bytes.
void SerializeStack(const StackAllocator *Stack, void *Destination);

#endif
