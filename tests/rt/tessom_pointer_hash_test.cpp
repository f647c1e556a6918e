/*
 * Exercises a map from pointers to pointers whose entries lie in an ordered tree. Keys and values
 * are only addresses here; the objects behind them are never read. Each test creates its own map,
 * fills it through Insert or Assign, reads it back through Value or Lookup, and destroys it.
 */
#include "rt/tessom_pointer_hash.h"

#include "rt/tessom_log.h"

#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

TEST(PointerHash, AssignAddsOrReplacesAndLookupAnswersZeroWhenAbsent)
{
    PointerHash *Hash = CreatePointerHash();
    ASSERT_NE(nullptr, Hash);
    int32 Keys[3];
    int32 A, B;
    // Assign returns whether the key was already there: false when it adds, true when it replaces.
    EXPECT_FALSE(PointerHashAssign(Hash, &Keys[1], &A));
    EXPECT_EQ(&A, PointerHashValue(Hash, &Keys[1]));
    EXPECT_TRUE(PointerHashAssign(Hash, &Keys[1], &B));
    EXPECT_EQ(&B, PointerHashValue(Hash, &Keys[1]));

    // Value starts out non-null to show that a failed lookup sets it to null.
    void *Value = &A;
    EXPECT_FALSE(PointerHashLookup(Hash, &Keys[0], &Value));
    EXPECT_EQ(nullptr, Value);
    EXPECT_EQ(nullptr, PointerHashValue(Hash, nullptr));

    // Null is an ordinary key: absent a moment ago, found once inserted.
    PointerHashInsert(Hash, nullptr, &A);
    EXPECT_TRUE(PointerHashLookup(Hash, nullptr, &Value));
    EXPECT_EQ(&A, Value);
    DestroyPointerHash(Hash);
    DestroyPointerHash(nullptr);
}

TEST(PointerHash, KeysOrderAsUnsignedAddresses)
{
    PointerHash *Hash = CreatePointerHash();
    ASSERT_NE(nullptr, Hash);
    const void *Low = reinterpret_cast<const void *>(0x10u);
    // As a signed 32-bit number this address is negative and would sort before Low. High is
    // inserted first, so insertion order cannot produce the expected result either.
    const void *High = reinterpret_cast<const void *>(0x80000000u);
    PointerHashInsert(Hash, High, nullptr);
    PointerHashInsert(Hash, Low, nullptr);
    EXPECT_EQ(Low, Hash->Tree.First->Value.Key);
    EXPECT_EQ(High, Hash->Tree.Last->Value.Key);
    DestroyPointerHash(Hash);
}

TEST(PointerHash, ManyEntriesAreAllFound)
{
    PointerHash *Hash = CreatePointerHash();
    ASSERT_NE(nullptr, Hash);
    static int32 Objects[10000];
    // 7919 shares no factor with 10000, so the product modulo 10000 visits every key once in
    // scattered order. The largest product, about 79 million, fits an int32.
    for (int32 Index = 9999; Index >= 0; --Index)
        PointerHashInsert(Hash, &Objects[(Index * 7919) % 10000], &Objects[Index]);
    for (int32 Index = 0; Index < 10000; ++Index)
        ASSERT_EQ(&Objects[Index], PointerHashValue(Hash, &Objects[(Index * 7919) % 10000]));
    DestroyPointerHash(Hash);
}

TEST(PointerHash, ExhaustionIsLoggedAndAddsNothing)
{
    PointerHash *Hash = CreatePointerHash();
    ASSERT_NE(nullptr, Hash);
    static int32 Objects[33];
    // The test relies on these 32 entries leaving no spare room, so that the 33rd needs an
    // allocation.
    for (int32 Index = 0; Index < 32; ++Index)
        PointerHashInsert(Hash, &Objects[Index], &Objects[Index]);
    LogCapture Log;
    {
        AllocationFaults Faults;
        Faults.FailFrom(0);
        PointerHashInsert(Hash, &Objects[32], &Objects[0]);
        // False is also the answer for a newly added key, so only the lookup after the faults
        // shows that nothing was added.
        EXPECT_FALSE(PointerHashAssign(Hash, &Objects[32], &Objects[0]));
        EXPECT_TRUE(PointerHashAssign(Hash, &Objects[3], &Objects[0])); // existing keys still assign
    }
    int32 OutOfSpace = 0;
    for (const CapturedLogMessage &Message : Log.Messages())
        if (Message.Origin == LogOriginPointerHash)
        {
            EXPECT_EQ(LogError, Message.Type);
            EXPECT_NE(std::string::npos, Message.Text.find("): Out of space in pointer hash table"));
            ++OutOfSpace;
        }
    // One message from the failed Insert and one from the failed Assign; replacing the value of an
    // existing key logs none.
    EXPECT_EQ(2, OutOfSpace);
    EXPECT_EQ(nullptr, PointerHashValue(Hash, &Objects[32]));
    EXPECT_EQ(&Objects[0], PointerHashValue(Hash, &Objects[3]));
    DestroyPointerHash(Hash);
}
