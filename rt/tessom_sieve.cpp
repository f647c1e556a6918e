// A fixed set of stack allocators of one unit size.

#include "rt/tessom_sieve.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_stack_allocator.h"

#include <cstddef>

// Manages a fixed number of growable unit arrays that share one unit size. The record and its
// array of stacks come from one allocation, while each stack allocates blocks for its units
// separately as it grows. Access by group passes through one shared check, which also covers a
// null sieve.
struct Sieve
{
    int32 GroupCount;
    StackAllocator *Groups;
};

enum
{
    SieveUnitsPerBlock = 1024
};

Sieve *NewSieve(int32 GroupCount, uint32 UnitSize)
{
    Sieve *Result;
    int32 SieveOffset = MultiAllocPointer(&Result, sizeof(Sieve));
    MultiAllocInnerArray(SieveOffset, offsetof(Sieve, GroupCount), offsetof(Sieve, Groups), GroupCount,
                         sizeof(StackAllocator));
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    // GroupCount is readable here because the multi-part allocation stored it in the record
    // together with the Groups pointer.
    for (int32 Group = 0; Group < Result->GroupCount; ++Group)
    {
        StackInitialize(&Result->Groups[Group], UnitSize, SieveUnitsPerBlock);
    }
    return Result;
}

void ClearSieve(Sieve *SieveHandle)
{
    for (int32 Group = 0; SieveHandle && Group < SieveHandle->GroupCount; ++Group)
    {
        StackCleanUp(&SieveHandle->Groups[Group]);
    }
}

void FreeSieve(Sieve *SieveHandle)
{
    // The unit blocks are reachable only through the stacks inside the record, so they must go
    // before the record does.
    ClearSieve(SieveHandle);
    TessomDeallocate(SieveHandle);
}

static bool32 IsSieveGroup(const Sieve *SieveHandle, int32 Group)
{
    return SieveHandle && Group >= 0 && Group < SieveHandle->GroupCount;
}

void *AddSieveUnit(Sieve *SieveHandle, int32 Group)
{
    if (!IsSieveGroup(SieveHandle, Group))
    {
        return nullptr;
    }
    int32 Index;
    StackAllocator *Stack = &SieveHandle->Groups[Group];
    // The new unit lies in the newest block, so this lookup ends without walking back.
    return NewStackUnit(Stack, &Index) ? GetStackUnit(Stack, Index) : nullptr;
}

int32 GetSieveGroupUnitCount(const Sieve *SieveHandle, int32 Group)
{
    return IsSieveGroup(SieveHandle, Group) ? GetStackUnitCount(&SieveHandle->Groups[Group]) : 0;
}

void SerializeSieveGroup(const Sieve *SieveHandle, int32 Group, void *Destination)
{
    if (IsSieveGroup(SieveHandle, Group))
    {
        SerializeStack(&SieveHandle->Groups[Group], Destination);
    }
}
