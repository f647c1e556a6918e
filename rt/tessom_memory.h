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

enum : uint32
{
    TrackedBlockMagic = 0xCA5ECA5E,
    FreedBlockSize = 0xFFFFFFFF
};

// The default hooks. HeapTrackAllocate asks the process heap for
// Size + Alignment + 31 bytes and returns a block aligned to Alignment (Size 0
// gives a distinct block); null, logged (origin 40), when that fails, when
// Alignment is 0 or when the size exceeds 32 bits. HeapTrackFree frees a live
// tracked block; any other pointer (foreign, inner or already freed) is
// refused and logged without touching its memory; null does nothing.
void *HeapTrackAllocate(const char *SourceFile, int32 SourceLine, uint32 Alignment, uint32 Size);
void HeapTrackFree(const char *SourceFile, int32 SourceLine, void *Pointer);

// MarkLeakCheck: a marker block (Size 0) through the hooks, or null.
// ReportLeaksSince logs a warning for every block allocated after Marker that
// is still live, newest first, frees Marker and returns true when there was
// none. A null or no longer live Marker is logged as an error and gives false.
void *MarkLeakCheck(void);
bool32 ReportLeaksSince(void *Marker);

// Multi-part allocation: register the parts of one block (each begins at a
// multiple of 4), then end with one of the three End operations; no other
// multi-part sequence may run in between. Registrations return the part's
// byte offset within the block; OwnerOffset is an offset returned earlier.
// MultiAllocPointer: the part's address goes into the caller's pointer
//   variable at PointerAddress (which holds the offset until the end).
// MultiAllocInnerPointer: it goes into the pointer member at
//   OwnerOffset + MemberOffset of the block.
// MultiAllocInnerArray: Count x ElementSize bytes; the address goes into the
//   pointer member, Count into the 32-bit count member.
// More than 64 parts, a negative Count, or a block beyond 2 GB is logged and
// makes the End operation fail.
int32 MultiAllocPointer(void *PointerAddress, uint32 Size);
int32 MultiAllocInnerPointer(int32 OwnerOffset, int32 MemberOffset, uint32 Size);
int32 MultiAllocInnerArray(int32 OwnerOffset, int32 CountMemberOffset, int32 PointerMemberOffset,
                           int32 Count, uint32 ElementSize);
// EndMultiAlloc allocates the block through the hooks with the largest part
// alignment and patches every part in; on failure it returns null and nulls
// the caller's registered pointer variables. EndMultiAllocPlaced patches into
// caller memory of at least EndMultiAllocSize bytes and returns it (null on
// failure). EndMultiAllocSize returns the block's size (0 on failure). Each
// clears the pending allocation.
void *EndMultiAlloc(const char *SourceFile, int32 SourceLine);
void *EndMultiAllocPlaced(const char *SourceFile, int32 SourceLine, void *Memory);
uint32 EndMultiAllocSize(const char *SourceFile, int32 SourceLine);

// Count 32-bit words of Value; Size bytes copied first to last; Count words
// copied; Size bytes compared (true for Size 0).
void FillWords(uint32 Count, uint32 Value, void *Destination);
void CopyBytes(uint32 Size, const void *Source, void *Destination);
void CopyWords(uint32 Count, const void *Source, void *Destination);
bool32 BytesEqual(uint32 Size, const void *A, const void *B);

// The process heap (kernel service, rt/posix): a block of Size bytes or null;
// and its release.
void *PlatformHeapAlloc(uint32 Size);
void PlatformHeapFree(void *Block);

#endif
