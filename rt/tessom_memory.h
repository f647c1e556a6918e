#ifndef TESSOM_MEMORY_H
#define TESSOM_MEMORY_H

// The global allocation hooks, the tracked allocator behind them, leak checks,
// multi-part allocation and the block operations. Every heap block of the
// runtime and the exporter core is taken through AllocationCallbacks with the
// caller's own source file and line (use the macros below).

#include "rt/tessom_types.h"

typedef void *AllocateFunction(const char *SourceFile, int32 SourceLine, uint32 Alignment, uint32 Size);
typedef void DeallocateFunction(const char *SourceFile, int32 SourceLine, void *Pointer);

struct AllocationCallbackPair
{
    AllocateFunction *Allocate;
    DeallocateFunction *Deallocate;
};

// Set to the tracked allocator; nothing in the system replaces it (tests may,
// to inject failures, and put it back).
extern AllocationCallbackPair AllocationCallbacks;

#define TessomAllocateAligned(Alignment, Size) \
    AllocationCallbacks.Allocate(__FILE__, __LINE__, (Alignment), (Size))
#define TessomAllocate(Size) TessomAllocateAligned(4, (Size))
#define TessomDeallocate(Pointer) AllocationCallbacks.Deallocate(__FILE__, __LINE__, (Pointer))

// Header of every tracked block, eight 32-bit words right in front of the
// caller's block.
struct TrackedBlockHeader
{
    uint32 Magic;
    uint32 RequestedSize;
    void *HeapBlock;
    uint32 HeapSize;
    const char *SourceFile;
    int32 SourceLine;
    TrackedBlockHeader *Older;
    TrackedBlockHeader *Newer;
};
static_assert(sizeof(TrackedBlockHeader) == 32, "tracked block header is 32 bytes");

enum
{
    TrackedBlockMagic = 0xCA5ECA5E,
    FreedBlockSize = 0xFFFFFFFF
};

// The default hooks. HeapTrackAllocate asks the process heap for
// Size + Alignment + 31 bytes; null (logged) when that fails or overflows or
// Alignment is 0. HeapTrackFree refuses (and logs) pointers that are not live
// tracked blocks; null does nothing.
void *HeapTrackAllocate(const char *SourceFile, int32 SourceLine, uint32 Alignment, uint32 Size);
void HeapTrackFree(const char *SourceFile, int32 SourceLine, void *Pointer);

// A marker block; ReportLeaksSince logs every block allocated after it that is
// still live (newest first, warnings), frees the marker and returns true when
// there was none.
void *MarkLeakCheck(void);
bool32 ReportLeaksSince(void *Marker);

// Multi-part allocation: register the parts of one block, then end with one
// of the three End operations. Offsets are byte offsets within the block.
// PointerAddress is the address of the caller's pointer variable.
int32 MultiAllocPointer(void *PointerAddress, uint32 Size);
int32 MultiAllocInnerPointer(int32 OwnerOffset, int32 MemberOffset, uint32 Size);
int32 MultiAllocInnerArray(int32 OwnerOffset, int32 CountMemberOffset, int32 PointerMemberOffset,
                           int32 Count, uint32 ElementSize);
void *EndMultiAlloc(const char *SourceFile, int32 SourceLine);
void *EndMultiAllocPlaced(const char *SourceFile, int32 SourceLine, void *Memory);
uint32 EndMultiAllocSize(const char *SourceFile, int32 SourceLine);

void FillWords(uint32 Count, uint32 Value, void *Destination);
void CopyBytes(uint32 Size, const void *Source, void *Destination);
void CopyWords(uint32 Count, const void *Source, void *Destination);
bool32 BytesEqual(uint32 Size, const void *A, const void *B);

// The process heap (kernel service, rt/posix).
void *PlatformHeapAlloc(uint32 Size);
void PlatformHeapFree(void *Block);

#endif
