/*
 * Exercises the tracked heap, the leak report built on it, the multi-part allocator and the word
 * and byte helpers. Leak tests bracket their work with MarkLeakCheck and ReportLeaksSince, and
 * captured log messages show which calls were refused. Multi-part tests register the pieces first
 * and then finish with one of the EndMultiAlloc calls, which ends that registration so the next
 * one starts at offset 0.
 */
#include "rt/tessom_memory.h"

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace
{

// Steps back one whole header from the user pointer, so it holds only for a live block from the
// tracked allocator.
uint32 HeapSizeOf(void *Block)
{
    return (reinterpret_cast<TrackedBlockHeader *>(Block) - 1)->HeapSize;
}

TEST(TrackedAllocator, AlignsBlocksAndAsksForSizePlusAlignmentPlus31)
{
    // 12 is not a power of two, so rounding by bit mask would not pass. For alignment 16 the
    // expected heap size is 100 + 16 + 31 = 147.
    for (uint32 Alignment : {1u, 4u, 16u, 64u, 4096u, 12u})
    {
        void *Block = HeapTrackAllocate(__FILE__, __LINE__, Alignment, 100);
        ASSERT_NE(nullptr, Block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(Block) % Alignment) << Alignment;
        EXPECT_EQ(100u + Alignment + 31u, HeapSizeOf(Block));
        HeapTrackFree(__FILE__, __LINE__, Block);
    }
    void *A = HeapTrackAllocate(__FILE__, __LINE__, 4, 0);
    void *B = HeapTrackAllocate(__FILE__, __LINE__, 4, 0);
    EXPECT_TRUE(A && B && A != B) << "size 0 yields distinct blocks";
    HeapTrackFree(__FILE__, __LINE__, A);
    HeapTrackFree(__FILE__, __LINE__, B);
}

TEST(TrackedAllocator, RefusesAlignmentZeroAndSizesThatOverflow32Bits)
{
    LogCapture Capture;
    EXPECT_EQ(nullptr, HeapTrackAllocate(__FILE__, __LINE__, 0, 16));
    EXPECT_EQ(nullptr, HeapTrackAllocate(__FILE__, __LINE__, 16, 0xFFFFFFF0u));
    // The two arguments alone still fit, adding up to 0xFFFFFFF0; only the extra 31 bytes carry
    // the sum past 32 bits, where it would wrap to 15.
    EXPECT_EQ(nullptr, HeapTrackAllocate(__FILE__, __LINE__, 0x80000000u, 0x7FFFFFF0u));
    EXPECT_EQ(3, Capture.Count(LogError));
    EXPECT_EQ(LogOriginMemory, Capture.Messages()[0].Origin);
}

TEST(TrackedAllocator, RefusesForeignInnerAndDoubleFreesWithoutTouchingTheirMemory)
{
    LogCapture Capture;
    void *Block = TessomAllocate(64);
    ASSERT_NE(nullptr, Block);
    char Stack[64] = {};
    void *Malloced = std::malloc(64);
    // Stack memory, another allocator's block, the inside of a live block, and an address too low
    // to have a header in front of it. The last one means a pointer must be refused without
    // reading memory near it.
    void *Foreign[] = {Stack + 40, Malloced, static_cast<char *>(Block) + 32, reinterpret_cast<void *>(8)};
    for (void *Pointer : Foreign)
    {
        HeapTrackFree("caller.cpp", 77, Pointer);
    }
    // Block must still free normally after the refused attempt on its inside. The next line frees
    // it again for the fifth error, after four from the loop, and freeing null adds none.
    HeapTrackFree(__FILE__, __LINE__, Block);
    HeapTrackFree("caller.cpp", 78, Block);
    HeapTrackFree(__FILE__, __LINE__, nullptr);
    std::free(Malloced);

    ASSERT_EQ(5, Capture.Count(LogError));
    EXPECT_NE(std::string::npos, Capture.Messages()[0].Text.find(
                                     "caller.cpp:77 Attempted to free 0x"))
        << Capture.Messages()[0].Text;
    EXPECT_NE(std::string::npos, Capture.Messages()[4].Text.find(
                                     ", which was not allocated by this allocator."));
}

TEST(LeakCheck, ReportsBlocksAllocatedAfterTheMarkNewestFirst)
{
    void *Older = TessomAllocate(8); // before the mark: never reported
    void *Marker = MarkLeakCheck();
    // Calls the callback directly to choose the file and line that the report must print; sizes 5
    // and 6 tell the two blocks apart.
    void *First = AllocationCallbacks.Allocate("leaky.cpp", 10, 4, 5);
    void *Second = AllocationCallbacks.Allocate("leaky.cpp", 20, 4, 6);
    void *Freed = TessomAllocate(7);
    TessomDeallocate(Freed);
    {
        LogCapture Capture;
        EXPECT_FALSE(ReportLeaksSince(Marker));
        ASSERT_EQ(2, Capture.Count(LogWarning));
        EXPECT_NE(std::string::npos, Capture.Messages()[0].Text.find("Unfreed block leaky.cpp:20 (6 bytes at 0x"));
        EXPECT_NE(std::string::npos, Capture.Messages()[1].Text.find("Unfreed block leaky.cpp:10 (5 bytes at 0x"));
    }
    TessomDeallocate(First);
    TessomDeallocate(Second);

    // Older is still live here but lies before the new mark, so the report must come out empty.
    Marker = MarkLeakCheck();
    void *Temporary = TessomAllocate(8);
    TessomDeallocate(Temporary);
    LogCapture Capture;
    EXPECT_TRUE(ReportLeaksSince(Marker));
    EXPECT_EQ(0, Capture.Count(LogWarning));
    TessomDeallocate(Older);
}

TEST(LeakCheck, NullOrFreedMarkerIsRefusedWithoutCrashing)
{
    LogCapture Capture;
    EXPECT_FALSE(ReportLeaksSince(nullptr));
    void *Marker = MarkLeakCheck();
    EXPECT_TRUE(ReportLeaksSince(Marker));
    EXPECT_FALSE(ReportLeaksSince(Marker)) << "the marker was freed by the first report";
    EXPECT_EQ(2, Capture.CountContaining(LogError, "is not a live block"));
}

// A callback that allocates and frees while the leak walk logs: the walk
// must neither deadlock nor step onto a freed block.
struct FreeingCallbackState
{
    // Freed on the first callback and then set to null, so later calls don't free it twice.
    void *ToFree;
    int Calls;
};

void AllocatingAndFreeingCallback(int32, int32, const char *, void *UserData)
{
    FreeingCallbackState *State = static_cast<FreeingCallbackState *>(UserData);
    ++State->Calls;
    TessomDeallocate(TessomAllocate(16));
    if (State->ToFree)
    {
        TessomDeallocate(State->ToFree);
        State->ToFree = nullptr;
    }
}

TEST(LeakCheck, WalkSurvivesACallbackThatAllocatesAndFreesTheNextBlock)
{
    LogCallback Previous = GetLogCallback();
    void *Marker = MarkLeakCheck();
    void *Oldest = TessomAllocate(1);
    void *Middle = TessomAllocate(2);
    void *Newest = TessomAllocate(3);
    // Middle is the block the walk reaches after Newest, so a next pointer saved before the
    // callback ran would lead into freed memory.
    FreeingCallbackState State = {Middle, 0};
    SetLogCallback(LogCallback{AllocatingAndFreeingCallback, &State});
    EXPECT_FALSE(ReportLeaksSince(Marker));
    // State is a local, so the callback pointing at it must be replaced before the test returns.
    SetLogCallback(Previous);
    EXPECT_EQ(2, State.Calls) << "Newest, then Oldest: Middle was freed while Newest was reported";
    TessomDeallocate(Oldest);
    TessomDeallocate(Newest);
}

TEST(TrackedAllocator, ListStaysConsistentUnderConcurrentAllocation)
{
    void *Marker = MarkLeakCheck();
    auto Churn = [] {
        for (int Round = 0; Round < 20000; ++Round)
        {
            // Sizes run from 0 to 96, so empty blocks are churned as well.
            void *Block = TessomAllocate((uint32)(Round % 97));
            TessomDeallocate(Block);
        }
    };
    std::thread Other(Churn);
    Churn();
    // Joined before the report, since a block the other thread still held would count as a leak.
    Other.join();
    EXPECT_TRUE(ReportLeaksSince(Marker));
}

// The offsets expected below rely on 4-byte pointers: Count at 0, Elements at 4, Tail at 8, 12
// bytes in all.
struct Record
{
    int32 Count;
    uint16 *Elements;
    int32 Tail;
};

TEST(MultiAlloc, LaysARecordAndItsArrayIntoOneBlock)
{
    Record *Result;
    int32 RecordOffset = MultiAllocPointer(&Result, 12);
    int32 ArrayOffset = MultiAllocInnerArray(RecordOffset, offsetof(Record, Count), offsetof(Record, Elements), 3, 2);
    EXPECT_EQ(0, RecordOffset);
    EXPECT_EQ(12, ArrayOffset);
    // 12 bytes for the record plus 3 elements of 2 bytes; the end of the last part is not rounded
    // up.
    EXPECT_EQ(18u, EndMultiAllocSize(__FILE__, __LINE__));

    MultiAllocPointer(&Result, sizeof(Record));
    MultiAllocInnerArray(0, offsetof(Record, Count), offsetof(Record, Elements), 3, 2);
    int32 *Extra;
    MultiAllocPointer(&Extra, 4);
    // Only now do Result and Extra receive addresses and Count its 3. Extra lands at 20 because
    // the array ends at 18 and the next part starts on a multiple of 4.
    void *Block = EndMultiAlloc(__FILE__, __LINE__);
    ASSERT_NE(nullptr, Block);
    EXPECT_EQ(Block, Result);
    EXPECT_EQ(3, Result->Count);
    EXPECT_EQ(reinterpret_cast<uint8 *>(Block) + 12, reinterpret_cast<uint8 *>(Result->Elements));
    EXPECT_EQ(reinterpret_cast<uint8 *>(Block) + 20, reinterpret_cast<uint8 *>(Extra));
    TessomDeallocate(Block);

    alignas(8) uint8 Placed[32];
    MultiAllocPointer(&Result, sizeof(Record));
    MultiAllocInnerPointer(0, offsetof(Record, Elements), 6);
    // The caller's buffer holds the parts, 18 bytes of its 32, so there is nothing to free.
    EXPECT_EQ(Placed, EndMultiAllocPlaced(__FILE__, __LINE__, Placed));
    EXPECT_EQ(Placed + 12, reinterpret_cast<uint8 *>(Result->Elements));
}

TEST(MultiAlloc, OverflowingOrOverlongRegistrationsFailTheBlockAndLog)
{
    LogCapture Capture;
    Record *Result;
    MultiAllocPointer(&Result, sizeof(Record));
    // 0x40000000 elements of 16 bytes make 2^34, which cut to 32 bits would be 0 and pass for an
    // empty array.
    MultiAllocInnerArray(0, offsetof(Record, Count), offsetof(Record, Elements), 0x40000000, 16);
    EXPECT_EQ(nullptr, EndMultiAlloc(__FILE__, __LINE__));
    EXPECT_EQ(nullptr, Result) << "caller pointers are nulled on failure";

    MultiAllocPointer(&Result, sizeof(Record));
    MultiAllocInnerArray(0, offsetof(Record, Count), offsetof(Record, Elements), -1, 4);
    EXPECT_EQ(0u, EndMultiAllocSize(__FILE__, __LINE__));

    // One part more than the limit of 64.
    void *Parts[65];
    for (void *&Part : Parts)
    {
        MultiAllocPointer(&Part, 4);
    }
    EXPECT_EQ(nullptr, EndMultiAlloc(__FILE__, __LINE__));
    EXPECT_EQ(3, Capture.Count(LogError));
    EXPECT_TRUE(Capture.Contains("More than 64 parts"));

    // The pending allocation is clear again: a normal one works.
    MultiAllocPointer(&Result, sizeof(Record));
    void *Block = EndMultiAlloc(__FILE__, __LINE__);
    EXPECT_NE(nullptr, Block);
    TessomDeallocate(Block);
}

TEST(BlockOperations, FillCopyAndCompare)
{
    uint32 Words[4] = {};
    // Fills three of four words, leaving the last as a guard against writing too far.
    FillWords(3, 0xA5A5A5A5u, Words);
    EXPECT_EQ(0xA5A5A5A5u, Words[2]);
    EXPECT_EQ(0u, Words[3]);
    uint32 Copy[4] = {};
    CopyWords(4, Words, Copy);
    EXPECT_TRUE(BytesEqual(sizeof(Words), Words, Copy));
    char Text[] = "abcdef";
    // Source and destination overlap: bytes 2 to 5 move to 0 to 3, and the old "ef" stays behind
    // them.
    CopyBytes(4, Text + 2, Text);
    EXPECT_STREQ("cdefef", Text);
    EXPECT_FALSE(BytesEqual(2, "ab", "ac"));
    EXPECT_TRUE(BytesEqual(0, nullptr, nullptr));
}

} // namespace
