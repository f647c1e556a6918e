#ifndef TESSOM_BENCH_ALLOCATION_PEAK_H
#define TESSOM_BENCH_ALLOCATION_PEAK_H

// The peak of the memory a measured piece of work takes: the blocks of the
// allocation hooks and the language's own allocation, counted while
// AllocationPeak::Counting is set. Include it in exactly one source file of
// a benchmark (it replaces operator new and delete there), install
// CountingAllocationHooks for the work and read the peaks afterwards.

#include "rt/tessom_memory.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

struct AllocationPeak
{
    bool Counting = false;
    long long Live = 0, Peak = 0;         // everything
    long long LiveHooks = 0, PeakHooks = 0; // the hooks' blocks alone

    void Start()
    {
        Live = Peak = LiveHooks = PeakHooks = 0;
        Counting = true;
    }
    void Take(long long Bytes, bool Hooks)
    {
        if (!Counting)
            return;
        Live += Bytes;
        Peak = std::max(Peak, Live);
        if (Hooks)
        {
            LiveHooks += Bytes;
            PeakHooks = std::max(PeakHooks, LiveHooks);
        }
    }
};

inline AllocationPeak &BenchAllocations()
{
    static AllocationPeak Counted;
    return Counted;
}

inline void *CountingAllocate(const char *SourceFile, int32 SourceLine, uint32 Alignment, uint32 Size)
{
    void *Block = HeapTrackAllocate(SourceFile, SourceLine, Alignment, Size);
    if (Block)
        BenchAllocations().Take(Size, true);
    return Block;
}

inline void CountingFree(const char *SourceFile, int32 SourceLine, void *Pointer)
{
    const TrackedBlockHeader *Header = Pointer ? (const TrackedBlockHeader *)Pointer - 1 : nullptr;
    if (Header && Header->Magic == TrackedBlockMagic)
        BenchAllocations().Take(-(long long)Header->RequestedSize, true);
    HeapTrackFree(SourceFile, SourceLine, Pointer);
}

const AllocationCallbackPair CountingAllocationHooks = {CountingAllocate, CountingFree};

void *operator new(std::size_t Size)
{
    void *Block = std::malloc(Size ? Size : 1);
    if (!Block)
        throw std::bad_alloc();
    BenchAllocations().Take((long long)malloc_usable_size(Block), false);
    return Block;
}

void operator delete(void *Block) noexcept
{
    if (Block)
        BenchAllocations().Take(-(long long)malloc_usable_size(Block), false);
    std::free(Block);
}

void operator delete(void *Block, std::size_t) noexcept
{
    operator delete(Block);
}

#endif
