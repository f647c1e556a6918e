/*
 * Checks an arena's life from creation to release: pushes are read back before ClearArena, pushing
 * must still work after it, and a leak check covers the arena and its blocks. A second case makes
 * allocations fail and expects earlier pushes to survive.
 */
#include "rt/tessom_memory_arena.h"

#include "rt/tessom_memory.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

TEST(MemoryArena, PushesStayValidUntilClearedAndAllBlocksAreFreed)
{
    // Taken before the arena exists, so a leak of the arena itself would be reported too.
    void *Marker = MarkLeakCheck();
    MemoryArena *Arena = NewMemoryArena();
    ASSERT_NE(nullptr, Arena);
    char *Empty = ArenaPushString(Arena, "");
    ASSERT_NE(nullptr, Empty);
    EXPECT_EQ('\0', Empty[0]);
    char *Name = ArenaPushString(Arena, "joint1");
    uint32 Words[3] = {1, 2, 3};
    uint32 *Copy = static_cast<uint32 *>(ArenaPushCopy(Arena, sizeof(Words), Words));
    ASSERT_NE(nullptr, Copy);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(Copy) % 4);
    EXPECT_STREQ("joint1", Name);
    EXPECT_EQ(3u, Copy[2]);

    ClearArena(Arena);
    void *AfterClear = ArenaPush(Arena, 64);
    EXPECT_NE(nullptr, AfterClear);
    FreeMemoryArena(Arena);
    FreeMemoryArena(nullptr);
    EXPECT_TRUE(ReportLeaksSince(Marker));
}

TEST(MemoryArena, FailedPushLeavesTheArenaWithItsEarlierBlocks)
{
    MemoryArena *Arena = NewMemoryArena();
    char *Kept = ArenaPushString(Arena, "kept");
    {
        LogCapture Capture;
        AllocationFaults Faults;
        Faults.FailFrom(0);
        // The earlier block's spare room doesn't serve this push: each push here allocates, fails
        // and logs one error.
        EXPECT_EQ(nullptr, ArenaPush(Arena, 16));
        EXPECT_EQ(nullptr, ArenaPushString(Arena, "lost"));
        EXPECT_EQ(2, Capture.Count(LogError));
    }
    EXPECT_STREQ("kept", Kept);
    EXPECT_NE(nullptr, ArenaPush(Arena, 16));
    FreeMemoryArena(Arena);
}

} // namespace
