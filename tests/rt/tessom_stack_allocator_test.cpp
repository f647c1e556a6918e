/*
 * Checks a stack of fixed-size units kept in a chain of blocks, newest block first. Pushing hands
 * out consecutive indices and adds a block when the last is full; popping frees blocks as they
 * empty; serializing copies the units out in index order. The fixture pushes nine units before
 * each of its tests and checks for leaks afterwards.
 */
#include "rt/tessom_stack_allocator.h"

#include "rt/tessom_memory.h"
#include "tests/support/allocation_faults.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A stack of 9 four-byte units in blocks of 4, unit i holding i.
class NineUnitStack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Marker = MarkLeakCheck();
        StackInitialize(&Stack, 4, 4);
        for (int32 Expected = 0; Expected < 9; ++Expected)
        {
            int32 Index;
            ASSERT_TRUE(NewStackUnit(&Stack, &Index));
            ASSERT_EQ(Expected, Index);
            *static_cast<int32 *>(GetStackUnit(&Stack, Index)) = Index;
        }
    }
    void TearDown() override
    {
        StackCleanUp(&Stack);
        EXPECT_EQ(0, GetStackUnitCount(&Stack));
        EXPECT_TRUE(ReportLeaksSince(Marker)) << "every block is freed";
    }
    int BlockCount() const
    {
        int Count = 0;
        for (const void *Block = Stack.LastBlock; Block; Block = PreviousOf(Block))
        {
            ++Count;
        }
        return Count;
    }
    // Reads the block as an array of pointers, which works only while each of the four fields
    // fills one pointer-sized slot, padding included. Reordering or adding fields means changing
    // the 3.
    static const void *PreviousOf(const void *Block)
    {
        // StackBlock: UsedUnitCount, Units, FirstIndex, PreviousBlock.
        return static_cast<const void *const *>(Block)[3];
    }
    StackAllocator Stack;
    void *Marker;
};

TEST_F(NineUnitStack, UnitsLieInBlocksOfFour)
{
    EXPECT_EQ(3, BlockCount());
    uint8 *Fourth = static_cast<uint8 *>(GetStackUnit(&Stack, 4));
    EXPECT_EQ(Fourth + 4, GetStackUnit(&Stack, 5)) << "unit 5 is the second unit of the second block";
    EXPECT_EQ(nullptr, GetStackUnit(&Stack, 9));
    EXPECT_EQ(nullptr, GetStackUnit(&Stack, -1));
}

TEST_F(NineUnitStack, PoppingFreesBlocksThatBecomeEmpty)
{
    // Nine units lie as 4 + 4 + 1. Dropping two empties the third block and leaves 4 + 3; dropping
    // three more empties the second.
    PopStackUnits(&Stack, 2);
    EXPECT_EQ(7, GetStackUnitCount(&Stack));
    EXPECT_EQ(2, BlockCount());
    PopStackUnits(&Stack, 3);
    EXPECT_EQ(4, GetStackUnitCount(&Stack));
    EXPECT_EQ(1, BlockCount()) << "the second block became exactly empty";
    int32 Index;
    ASSERT_TRUE(NewStackUnit(&Stack, &Index));
    EXPECT_EQ(4, Index);
    // Asking for more than the five units left stops at empty.
    PopStackUnits(&Stack, 100);
    EXPECT_EQ(0, GetStackUnitCount(&Stack));
    EXPECT_EQ(nullptr, Stack.LastBlock);
}

TEST_F(NineUnitStack, SerializesInIndexOrder)
{
    std::vector<int32> Units(9, -1);
    SerializeStack(&Stack, Units.data());
    for (int32 Index = 0; Index < 9; ++Index)
    {
        EXPECT_EQ(Index, Units[Index]);
    }
}

TEST(StackAllocator, FailedBlockAllocationGivesMinusOneAndChangesNothing)
{
    StackAllocator Stack;
    StackInitialize(&Stack, 8, 2);
    int32 Index;
    ASSERT_TRUE(NewStackUnit(&Stack, &Index));
    // This fills the two-unit block, so the next push must allocate and meets the forced failure.
    ASSERT_TRUE(NewStackUnit(&Stack, &Index));
    {
        AllocationFaults Faults;
        Faults.FailFrom(0);
        EXPECT_FALSE(NewStackUnit(&Stack, &Index));
        EXPECT_EQ(-1, Index);
    }
    EXPECT_EQ(2, GetStackUnitCount(&Stack));
    char Nothing = 'x';
    StackCleanUp(&Stack);
    // A cleaned-up stack has no units, so nothing may reach the one-byte destination.
    SerializeStack(&Stack, &Nothing);
    EXPECT_EQ('x', Nothing);
}

TEST(StackAllocator, ZeroUnitsPerBlockStillHoldsEveryUnit)
{
    StackAllocator Stack;
    StackInitialize(&Stack, 4, 0);
    int32 Index;
    for (int32 Unit = 0; Unit < 3; ++Unit)
    {
        ASSERT_TRUE(NewStackUnit(&Stack, &Index));
        *static_cast<int32 *>(GetStackUnit(&Stack, Index)) = Unit;
    }
    // Read after unit 2 was pushed, so it also shows that units do not overlap.
    EXPECT_EQ(1, *static_cast<int32 *>(GetStackUnit(&Stack, 1)));
    StackCleanUp(&Stack);
}

} // namespace
