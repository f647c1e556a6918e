/*
 * Checks a sieve: numbered groups that take fixed-size units in interleaved order and later copy
 * each group out as one run. Both tests also pin the edges, which are group numbers out of range,
 * zero groups and a negative group count.
 */
#include "rt/tessom_sieve.h"

#include "rt/tessom_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(Sieve, GroupsGrowIndependentlyAndSerializeContiguously)
{
    void *Marker = MarkLeakCheck();
    Sieve *Groups = NewSieve(3, sizeof(int32));
    ASSERT_NE(nullptr, Groups);
    for (int32 Value = 0; Value < 2500; ++Value)
    {
        int32 *Unit = static_cast<int32 *>(AddSieveUnit(Groups, Value % 2 ? 2 : 0));
        ASSERT_NE(nullptr, Unit);
        *Unit = Value;
    }
    EXPECT_EQ(1250, GetSieveGroupUnitCount(Groups, 0));
    EXPECT_EQ(0, GetSieveGroupUnitCount(Groups, 1));
    EXPECT_EQ(1250, GetSieveGroupUnitCount(Groups, 2));
    std::vector<int32> Odd(1250);
    SerializeSieveGroup(Groups, 2, Odd.data());
    for (int32 Index = 0; Index < 1250; ++Index)
    {
        // The odd values arrive in rising order, so slot 0 must hold 1 and slot 1249 must hold
        // 2499; group 0 growing in between must not disturb them.
        ASSERT_EQ(2 * Index + 1, Odd[Index]);
    }
    EXPECT_EQ(nullptr, AddSieveUnit(Groups, 3));
    EXPECT_EQ(nullptr, AddSieveUnit(Groups, -1));
    EXPECT_EQ(0, GetSieveGroupUnitCount(Groups, 3));
    ClearSieve(Groups);
    EXPECT_EQ(0, GetSieveGroupUnitCount(Groups, 0));
    FreeSieve(Groups);
    FreeSieve(nullptr);
    EXPECT_TRUE(ReportLeaksSince(Marker));
}

TEST(Sieve, ZeroGroupsIsValidAndNegativeCountsAreRefused)
{
    Sieve *Empty = NewSieve(0, 16);
    ASSERT_NE(nullptr, Empty);
    EXPECT_EQ(nullptr, AddSieveUnit(Empty, 0));
    FreeSieve(Empty);
    EXPECT_EQ(nullptr, NewSieve(-1, 16));
}

} // namespace
