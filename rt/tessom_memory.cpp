// The tracked allocator behind the allocation hooks, leak checks and the
// multi-part allocation.

#include "rt/tessom_memory.h"

#include "rt/tessom_log.h"
#include "rt/tessom_platform.h"

#include <cstring>

// Hands out aligned blocks from the process heap with a header in front of each, and records live
// headers twice: in a circular list that keeps allocation order, and in a hash set that answers
// whether an address is live. Allocation fills the header and then enters it in both under the
// allocator lock; freeing asks the set first and leaves both before the memory goes back. Leak
// reports walk the list from the newest block back to a marker. Multi-part allocation is separate:
// registrations collect offsets and sizes in one static record, and an End operation turns them
// into addresses and resets the record.
AllocationCallbackPair AllocationCallbacks = {HeapTrackAllocate, HeapTrackFree};

// ---------------------------------------------------------------------------
// Live blocks. Besides the circular list through the headers, the allocator
// keeps the set of live headers in a table of its own, so that a free or a
// leak-check marker is recognised without reading memory in front of a
// pointer the allocator may never have handed out.

static TrackedBlockHeader BlockListHead = {
    TrackedBlockMagic, 0, nullptr, 0, __FILE__, __LINE__, &BlockListHead, &BlockListHead};

// Open addressing with linear probing. The table is kept at most half full, so a probe for an
// absent header reaches a null slot and stops.
struct LiveBlockSet
{
    // A null entry is a free slot, so a new table has to be zeroed before use.
    TrackedBlockHeader **Slots;
    uint32 Capacity; // a power of two, or 0 before the first block
    uint32 Count;
};
static LiveBlockSet LiveBlocks;

// A leak walk in progress; a block freed while the walk logs (by the log
// callback, say) moves the walk on past it.
struct LeakWalk
{
    // The block to report next; Unlink moves it on when exactly this block is freed.
    TrackedBlockHeader *Next;
    // The walk that was running when this one began, as when a log callback starts a report of its
    // own.
    LeakWalk *Outer;
};
static LeakWalk *ActiveLeakWalks;

// The multiplier is odd, so zero low bits of an address stay zero in the product. For addresses
// that are multiples of 16 the mask alone would reach only every 16th slot; folding the high bits
// down by the shift spreads them.
static uint32 LiveSlotOf(const TrackedBlockHeader *Header, uint32 Capacity)
{
    uint32 Hash = (uint32)(uintptr_t)Header * 2654435761u;
    return (Hash ^ (Hash >> 15)) & (Capacity - 1);
}

// Compares addresses and never reads through Header, so it may be asked about any pointer value.
static bool32 LiveSetContains(const TrackedBlockHeader *Header)
{
    // Without a table there are no slots to read, and Capacity - 1 would wrap round to a mask of
    // all ones.
    if (LiveBlocks.Capacity == 0)
    {
        return false;
    }
    for (uint32 Slot = LiveSlotOf(Header, LiveBlocks.Capacity);; Slot = (Slot + 1) & (LiveBlocks.Capacity - 1))
    {
        if (LiveBlocks.Slots[Slot] == Header)
        {
            return true;
        }
        if (LiveBlocks.Slots[Slot] == nullptr)
        {
            return false;
        }
    }
}

// Expects a free slot in the table and a Header not yet in it. The table is passed in so that
// LiveSetGrow can fill the new one; Count is the caller's business.
static void LiveSetPlace(TrackedBlockHeader **Slots, uint32 Capacity, TrackedBlockHeader *Header)
{
    uint32 Slot = LiveSlotOf(Header, Capacity);
    while (Slots[Slot] != nullptr)
    {
        Slot = (Slot + 1) & (Capacity - 1);
    }
    Slots[Slot] = Header;
}

// Takes the table straight from the platform heap, because the tracked allocator would have to
// insert it into this very set. The old table is given up only once the new one is filled, so a
// failure leaves the set as it was.
static bool32 LiveSetGrow(void)
{
    uint32 Capacity = LiveBlocks.Capacity ? LiveBlocks.Capacity * 2 : 1024;
    if (Capacity == 0 || Capacity > 0x40000000u)
    {
        return false;
    }
    TrackedBlockHeader **Slots = (TrackedBlockHeader **)PlatformHeapAlloc(Capacity * sizeof(*Slots));
    if (!Slots)
    {
        return false;
    }
    std::memset(Slots, 0, Capacity * sizeof(*Slots));
    // Entries are placed afresh because the slot depends on the mask: a hash of 1500 falls on slot
    // 476 of 1024 but on slot 1500 of 2048.
    for (uint32 Old = 0; Old < LiveBlocks.Capacity; ++Old)
    {
        if (LiveBlocks.Slots[Old])
        {
            LiveSetPlace(Slots, Capacity, LiveBlocks.Slots[Old]);
        }
    }
    PlatformHeapFree(LiveBlocks.Slots);
    LiveBlocks.Slots = Slots;
    LiveBlocks.Capacity = Capacity;
    return true;
}

static bool32 LiveSetInsert(TrackedBlockHeader *Header)
{
    // Grows before the table would be more than half full: with 1024 slots the 512th header still
    // fits, the 513th doubles the table first. Capacity 0 also takes this way.
    if ((LiveBlocks.Count + 1) * 2 > LiveBlocks.Capacity && !LiveSetGrow())
    {
        return false;
    }
    LiveSetPlace(LiveBlocks.Slots, LiveBlocks.Capacity, Header);
    ++LiveBlocks.Count;
    return true;
}

// Linear probing with backward-shift deletion: no tombstones.
static void LiveSetRemove(const TrackedBlockHeader *Header)
{
    // Header must be in the set, or the search below would not end. HeapTrackFree checks that
    // under the same lock.
    uint32 Mask = LiveBlocks.Capacity - 1;
    uint32 Hole = LiveSlotOf(Header, LiveBlocks.Capacity);
    while (LiveBlocks.Slots[Hole] != Header)
    {
        Hole = (Hole + 1) & Mask;
    }
    for (uint32 Next = (Hole + 1) & Mask; LiveBlocks.Slots[Next] != nullptr; Next = (Next + 1) & Mask)
    {
        // With the hole at 5 and an entry at 7, a home of 6 stays, but a home of 4 must move,
        // since its lookup would stop at the empty slot 5. Across the wrap, with the hole at 1022
        // and the entry at 1 of 1024 slots, homes 1023, 0 and 1 stay.
        uint32 Home = LiveSlotOf(LiveBlocks.Slots[Next], LiveBlocks.Capacity);
        // Move the entry into the hole unless its home lies cyclically in (Hole, Next].
        bool32 HomeBetween = Hole <= Next ? (Home > Hole && Home <= Next) : (Home > Hole || Home <= Next);
        if (!HomeBetween)
        {
            LiveBlocks.Slots[Hole] = LiveBlocks.Slots[Next];
            Hole = Next;
        }
    }
    LiveBlocks.Slots[Hole] = nullptr;
    --LiveBlocks.Count;
}

// The list head is a sentinel: its Older is the newest block and its Newer the oldest. An empty
// list points at itself, so linking needs no null checks.
static void LinkAsNewest(TrackedBlockHeader *Header)
{
    Header->Older = BlockListHead.Older;
    Header->Newer = &BlockListHead;
    BlockListHead.Older->Newer = Header;
    BlockListHead.Older = Header;
}

// Walks are corrected before the links change, while Header->Older still names the block that
// follows in the walk.
static void Unlink(TrackedBlockHeader *Header)
{
    for (LeakWalk *Walk = ActiveLeakWalks; Walk; Walk = Walk->Outer)
    {
        if (Walk->Next == Header)
        {
            Walk->Next = Header->Older;
        }
    }
    Header->Older->Newer = Header->Newer;
    Header->Newer->Older = Header->Older;
}

// Plain address arithmetic; the result may be read only after LiveSetContains has confirmed it.
static TrackedBlockHeader *HeaderOf(const void *Pointer)
{
    return (TrackedBlockHeader *)((uintptr_t)Pointer - sizeof(TrackedBlockHeader));
}

void *HeapTrackAllocate(const char *SourceFile, int32 SourceLine, uint32 Alignment, uint32 Size)
{
    // Keeps the sum below within 32 bits: with alignment 4 the largest Size is 0xFFFFFFDC, which
    // gives exactly 0xFFFFFFFF. An alignment of 0 would divide by zero further down.
    if (Alignment == 0 || Size > 0xFFFFFFFFu - 31u - Alignment)
    {
        Log(LogError, LogOriginMemory,
            "%s(%d): Unable to allocate %u bytes with alignment %u (requested by %s:%d): not a valid size.",
            __FILE__, __LINE__, Size, Alignment, SourceFile, SourceLine);
        return nullptr;
    }
    // 32 bytes of header plus at most Alignment - 1 bytes of padding.
    uint32 HeapSize = Size + Alignment + 31;
    void *HeapBlock = PlatformHeapAlloc(HeapSize);
    if (!HeapBlock)
    {
        Log(LogError, LogOriginMemory, "%s(%d): Unable to allocate %d bytes (%d requested by %s:%d).", __FILE__,
            __LINE__, HeapSize, Size, SourceFile, SourceLine);
        return nullptr;
    }
    uintptr_t First = (uintptr_t)HeapBlock + sizeof(TrackedBlockHeader);
    // Rounds up to the next multiple: for alignment 16, 0x1028 has remainder 8 and becomes 0x1030.
    // The outer remainder keeps an address that is already a multiple from moving a full step.
    uintptr_t User = First + (Alignment - First % Alignment) % Alignment;
    TrackedBlockHeader *Header = HeaderOf((void *)User);
    Header->Magic = TrackedBlockMagic;
    Header->RequestedSize = Size;
    // The padding lies before the header and varies, so the heap's own address has to be
    // remembered for the release.
    Header->HeapBlock = HeapBlock;
    Header->HeapSize = HeapSize;
    Header->SourceFile = SourceFile;
    Header->SourceLine = SourceLine;

    EnterAllocatorLock();
    bool32 Tracked = LiveSetInsert(Header);
    if (Tracked)
    {
        LinkAsNewest(Header);
    }
    LeaveAllocatorLock();
    if (!Tracked)
    {
        // A block missing from the set would be refused by HeapTrackFree later, so it goes back to
        // the heap now.
        PlatformHeapFree(HeapBlock);
        Log(LogError, LogOriginMemory, "%s(%d): Unable to allocate %d bytes (%d requested by %s:%d).", __FILE__,
            __LINE__, HeapSize, Size, SourceFile, SourceLine);
        return nullptr;
    }
    return (void *)User;
}

void HeapTrackFree(const char *SourceFile, int32 SourceLine, void *Pointer)
{
    if (!Pointer)
    {
        return;
    }
    void *HeapBlock = nullptr;
    EnterAllocatorLock();
    // A smaller address has no room for a header in front, and the subtraction would wrap.
    if ((uintptr_t)Pointer >= sizeof(TrackedBlockHeader))
    {
        TrackedBlockHeader *Header = HeaderOf(Pointer);
        // The set is asked first; the header fields are read only when the address is known to be
        // live.
        if (LiveSetContains(Header) && Header->Magic == TrackedBlockMagic && Header->RequestedSize != FreedBlockSize)
        {
            // Both removals happen inside the lock, so a second free of the same pointer is
            // refused even from another thread.
            LiveSetRemove(Header);
            Unlink(Header);
            Header->RequestedSize = FreedBlockSize;
            // Copied out because the header lies in the memory about to be released.
            HeapBlock = Header->HeapBlock;
        }
    }
    LeaveAllocatorLock();
    if (HeapBlock)
    {
        PlatformHeapFree(HeapBlock);
        return;
    }
    Log(LogError, LogOriginMemory, "%s(%d): %s:%d Attempted to free 0x%x, which was not allocated by this allocator.",
        __FILE__, __LINE__, SourceFile, SourceLine, Pointer);
}

// Even with Size 0 the block has a header of its own, and that header's place in the list marks
// the moment.
void *MarkLeakCheck(void)
{
    return AllocationCallbacks.Allocate(__FILE__, __LINE__, 4, 0);
}

bool32 ReportLeaksSince(void *Marker)
{
    TrackedBlockHeader *MarkerHeader = HeaderOf(Marker);
    EnterAllocatorLock();
    if (!Marker || !LiveSetContains(MarkerHeader))
    {
        LeaveAllocatorLock();
        Log(LogError, LogOriginMemory, "%s(%d): Leak check marker 0x%x is not a live block; no leaks reported.",
            __FILE__, __LINE__, Marker);
        return false;
    }
    // Taken before the walk, so blocks that a log callback frees during the report still count as
    // leaks.
    bool32 Result = BlockListHead.Older == MarkerHeader;
    LeakWalk Walk = {BlockListHead.Older, ActiveLeakWalks};
    ActiveLeakWalks = &Walk;
    // Held across Log: the lock is recursive, so a callback may allocate and
    // free; other threads wait until the report is done.
    while (Walk.Next != MarkerHeader && Walk.Next != &BlockListHead)
    {
        TrackedBlockHeader *Block = Walk.Next;
        // Advanced before logging, because the callback may free Block; if it frees the following
        // block instead, Unlink corrects Walk.Next.
        Walk.Next = Block->Older;
        Log(LogWarning, LogOriginMemory, "%s(%d): Unfreed block %s:%d (%d bytes at 0x%x)", __FILE__, __LINE__,
            Block->SourceFile, Block->SourceLine, Block->RequestedSize, Block + 1);
    }
    ActiveLeakWalks = Walk.Outer;
    LeaveAllocatorLock();
    AllocationCallbacks.Deallocate(__FILE__, __LINE__, Marker);
    return Result;
}

// ---------------------------------------------------------------------------
// Multi-part allocation.

enum
{
    MultiAllocMaxEntries = 64,
    MultiAllocPartAlignment = 4,
    // Tells a plain pointer from an array of 0 elements, whose count is still written.
    MultiAllocNoCount = -1
};

// A part's address goes either to a caller's variable, when PointerAddress is set, or to a member
// inside the block at PointerMemberOffset.
struct MultiAllocEntry
{
    void **PointerAddress;
    int32 PointerMemberOffset;
    int32 PartOffset;
    int32 Count;
    int32 CountMemberOffset;
};

struct PendingMultiAlloc
{
    MultiAllocEntry Entries[MultiAllocMaxEntries];
    int32 EntryCount;
    uint32 RunningSize;
    uint32 PartAlignment;
    uint32 LargestAlignment;
    bool32 Failed; // a part could not be registered; the End operations fail
};
static PendingMultiAlloc Pending = {{}, 0, 0, MultiAllocPartAlignment, MultiAllocPartAlignment, false};

// Entries need no wiping, since RegisterPart sets all fields of an entry when it takes it.
static void ClearPendingMultiAlloc(void)
{
    Pending.EntryCount = 0;
    Pending.RunningSize = 0;
    Pending.PartAlignment = MultiAllocPartAlignment;
    Pending.LargestAlignment = MultiAllocPartAlignment;
    Pending.Failed = false;
}

// Offsets are signed 32-bit, so a block never grows beyond 2 GB.
static const uint32 MultiAllocMaxSize = 0x7FFFFFFFu;

// The first failure sticks: later registrations return null without logging, and the End operation
// sees Failed.
static MultiAllocEntry *RegisterPart(uint64 Size)
{
    if (Pending.Failed)
    {
        return nullptr;
    }
    // Rounds up to the part alignment: with 6 bytes taken and alignment 4 the next part starts at
    // 8.
    uint64 Start = (Pending.RunningSize + Pending.PartAlignment - 1) / Pending.PartAlignment * Pending.PartAlignment;
    if (Pending.EntryCount == MultiAllocMaxEntries)
    {
        Log(LogError, LogOriginMemory, "%s(%d): More than %d parts in one multi-part allocation.", __FILE__, __LINE__,
            MultiAllocMaxEntries);
        Pending.Failed = true;
        return nullptr;
    }
    if (Start + Size > MultiAllocMaxSize)
    {
        Log(LogError, LogOriginMemory, "%s(%d): Multi-part allocation of more than %u bytes refused.", __FILE__,
            __LINE__, MultiAllocMaxSize);
        Pending.Failed = true;
        return nullptr;
    }
    if (Pending.LargestAlignment < Pending.PartAlignment)
    {
        Pending.LargestAlignment = Pending.PartAlignment;
    }
    MultiAllocEntry *Entry = &Pending.Entries[Pending.EntryCount++];
    Entry->PointerAddress = nullptr;
    Entry->PointerMemberOffset = 0;
    Entry->PartOffset = (int32)Start;
    Entry->Count = MultiAllocNoCount;
    Entry->CountMemberOffset = 0;
    Pending.RunningSize = (uint32)(Start + Size);
    return Entry;
}

// On failure the result is 0, which is also the offset of the first part, so callers learn of a
// failure from the End operation.
int32 MultiAllocPointer(void *PointerAddress, uint32 Size)
{
    MultiAllocEntry *Entry = RegisterPart(Size);
    void **Variable = (void **)PointerAddress;
    if (!Entry)
    {
        *Variable = nullptr;
        return 0;
    }
    Entry->PointerAddress = Variable;
    *Variable = (void *)(uintptr_t)Entry->PartOffset;
    return Entry->PartOffset;
}

int32 MultiAllocInnerPointer(int32 OwnerOffset, int32 MemberOffset, uint32 Size)
{
    MultiAllocEntry *Entry = RegisterPart(Size);
    if (!Entry)
    {
        return 0;
    }
    Entry->PointerMemberOffset = OwnerOffset + MemberOffset;
    return Entry->PartOffset;
}

int32 MultiAllocInnerArray(int32 OwnerOffset, int32 CountMemberOffset, int32 PointerMemberOffset, int32 Count,
                           uint32 ElementSize)
{
    if (Count < 0)
    {
        Log(LogError, LogOriginMemory, "%s(%d): Multi-part array of %d elements refused.", __FILE__, __LINE__, Count);
        Pending.Failed = true;
        return 0;
    }
    // Multiplied in 64 bits so that a large array is refused and does not wrap: 70000 elements of
    // 70000 bytes are 4900000000 bytes.
    MultiAllocEntry *Entry = RegisterPart((uint64)(uint32)Count * ElementSize);
    if (!Entry)
    {
        return 0;
    }
    Entry->PointerMemberOffset = OwnerOffset + PointerMemberOffset;
    Entry->Count = Count;
    Entry->CountMemberOffset = OwnerOffset + CountMemberOffset;
    return Entry->PartOffset;
}

// Members are found through offsets from Base, not through pointers patched earlier, so the order
// of the entries does not matter.
static void PatchParts(uint8 *Base)
{
    for (int32 Index = 0; Index < Pending.EntryCount; ++Index)
    {
        const MultiAllocEntry &Entry = Pending.Entries[Index];
        void *Part = Base + Entry.PartOffset;
        if (Entry.PointerAddress)
        {
            *Entry.PointerAddress = Part;
            continue;
        }
        std::memcpy(Base + Entry.PointerMemberOffset, &Part, sizeof(Part));
        if (Entry.Count != MultiAllocNoCount)
        {
            std::memcpy(Base + Entry.CountMemberOffset, &Entry.Count, sizeof(Entry.Count));
        }
    }
}

// Until now these variables held offsets, which would pass for non-null pointers.
static void NullCallerPointers(void)
{
    for (int32 Index = 0; Index < Pending.EntryCount; ++Index)
    {
        if (Pending.Entries[Index].PointerAddress)
        {
            *Pending.Entries[Index].PointerAddress = nullptr;
        }
    }
}

// The first registered part has offset 0, so its address is the block's address and can be used to
// free the whole block.
void *EndMultiAlloc(const char *SourceFile, int32 SourceLine)
{
    void *Block = nullptr;
    if (!Pending.Failed)
    {
        Block = AllocationCallbacks.Allocate(SourceFile, SourceLine, Pending.LargestAlignment, Pending.RunningSize);
    }
    if (Block)
    {
        PatchParts((uint8 *)Block);
    }
    else
    {
        NullCallerPointers();
    }
    ClearPendingMultiAlloc();
    return Block;
}

void *EndMultiAllocPlaced(const char *, int32, void *Memory)
{
    if (Pending.Failed || !Memory)
    {
        NullCallerPointers();
        Memory = nullptr;
    }
    else
    {
        PatchParts((uint8 *)Memory);
    }
    ClearPendingMultiAlloc();
    return Memory;
}

// Registered pointer variables keep their offsets here and must not be used as addresses
// afterwards.
uint32 EndMultiAllocSize(const char *, int32)
{
    uint32 Size = Pending.Failed ? 0 : Pending.RunningSize;
    ClearPendingMultiAlloc();
    return Size;
}

// ---------------------------------------------------------------------------
// Block operations.

void FillWords(uint32 Count, uint32 Value, void *Destination)
{
    uint8 *Bytes = (uint8 *)Destination;
    for (uint32 Index = 0; Index < Count; ++Index)
    {
        std::memcpy(Bytes + Index * 4, &Value, 4);
    }
}

void CopyBytes(uint32 Size, const void *Source, void *Destination)
{
    // The C library wants valid pointers even for zero bytes, so the guard is what permits null
    // with Size 0.
    if (Size)
    {
        std::memmove(Destination, Source, Size);
    }
}

void CopyWords(uint32 Count, const void *Source, void *Destination)
{
    if (Count)
    {
        std::memmove(Destination, Source, (size_t)Count * 4);
    }
}

bool32 BytesEqual(uint32 Size, const void *A, const void *B)
{
    return Size == 0 || std::memcmp(A, B, Size) == 0;
}
