/*
 * Puts a counting hook in front of the tracked allocator and makes chosen allocations return null.
 * The hook is a plain function, so its counters are file-wide and the constructor resets them; two
 * objects should not be alive at once.
 */
#include "tests/support/allocation_faults.h"

#include "rt/tessom_log.h"

namespace
{
int AllocationsSeen;
int FailIndex = -1;
bool FailLater;
bool FailedOne;

void *FaultyAllocate(const char *SourceFile, int32 SourceLine, uint32 Alignment, uint32 Size)
{
    int Index = AllocationsSeen++;
    // After FailOnly(2) just number 2 fails; after FailFrom(2) numbers 2, 3 and so on do.
    if (FailIndex >= 0 && (Index == FailIndex || (FailLater && Index > FailIndex)))
    {
        FailedOne = true;
        Log(LogError, LogOriginMemory, "%s(%d): Unable to allocate %d bytes (%d requested by %s:%d).", __FILE__,
            __LINE__, Size + Alignment + 31, Size, SourceFile, SourceLine);
        return nullptr;
    }
    return HeapTrackAllocate(SourceFile, SourceLine, Alignment, Size);
}
} // namespace

AllocationFaults::AllocationFaults() : Previous(AllocationCallbacks)
{
    AllocationsSeen = 0;
    FailIndex = -1;
    FailLater = false;
    FailedOne = false;
    // Only the allocating hook is replaced; the rest of the pair stays as it was.
    AllocationCallbacks.Allocate = FaultyAllocate;
}

AllocationFaults::~AllocationFaults()
{
    AllocationCallbacks = Previous;
}

void AllocationFaults::FailOnly(int Index)
{
    FailIndex = Index;
    FailLater = false;
}

void AllocationFaults::FailFrom(int Index)
{
    FailIndex = Index;
    FailLater = true;
}

int AllocationFaults::AllocationCount() const
{
    return AllocationsSeen;
}

bool AllocationFaults::Failed() const
{
    return FailedOne;
}
