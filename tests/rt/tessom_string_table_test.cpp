/*
 * Checks a table that keeps copies of strings in linked blocks of characters, with the current
 * block at the head. Interning finds known strings through a tree and stores a copy only when the
 * string is new, so equal strings give the same pointer. The tests follow block cursors to see
 * where each copy lands.
 */
#include "rt/tessom_string_table.h"

#include "tests/support/allocation_faults.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

uint32 UsedInCurrentBlock(const StringTable *Table)
{
    return (uint32)(Table->Blocks->Cursor - Table->Blocks->Storage);
}

} // namespace

TEST(StringTable, EqualStringsShareOneCopyCaseSensitively)
{
    StringTable *Table = NewStringTable();
    ASSERT_NE(nullptr, Table);
    char Bone[] = "Bone";
    const char *First = InternString(Table, Bone);
    ASSERT_NE(nullptr, First);
    // The table must hold its own copy, since the caller's array may change or go away.
    EXPECT_NE(Bone, First);
    EXPECT_STREQ("Bone", First);
    EXPECT_EQ(First, InternString(Table, "Bone"));
    const char *Lower = InternString(Table, "bone");
    EXPECT_NE(First, Lower);
    EXPECT_STREQ("bone", Lower);

    const char *Empty = InternString(Table, "");
    ASSERT_NE(nullptr, Empty);
    EXPECT_EQ('\0', Empty[0]);
    EXPECT_EQ(Empty, InternString(Table, ""));
    EXPECT_EQ(Empty, InternString(Table, nullptr));
    // 5 + 5 + 1 bytes so far, all in the first block.
    EXPECT_EQ(11u, UsedInCurrentBlock(Table));
    FreeStringTable(Table);
}

TEST(StringTable, LongStringsGetTheirOwnBlockBehindTheCurrentOne)
{
    StringTable *Table = NewStringTable();
    ASSERT_NE(nullptr, Table);
    const char *Short = InternString(Table, "abc");
    std::string Long(5000, 'x');
    const char *LongCopy = InternString(Table, Long.c_str());
    ASSERT_NE(nullptr, LongCopy);
    EXPECT_EQ(Long, LongCopy);
    // The 5001 bytes exceed a default block of 4000. Placing the long copy second keeps the
    // current block at the head, so its remaining room is still used.
    StringBlock *Current = Table->Blocks;
    ASSERT_NE(nullptr, Current->Next);
    EXPECT_EQ(LongCopy, Current->Next->Storage);
    EXPECT_EQ(5001, Current->Next->Cursor - Current->Next->Storage);
    // The next short string still goes into the current block, right after
    // the first one.
    EXPECT_EQ(Short + 4, InternString(Table, "de"));
    FreeStringTable(Table);
}

TEST(StringTable, StringsThatDoNotFitTheRestOfABlockStartANewOne)
{
    // A default block has 4000 bytes, so 2 remain after the first store. One character plus its
    // terminator fits exactly; two characters need 3 bytes and start a new block.
    struct Case
    {
        uint32 Length;
        bool NewBlock;
    } Cases[] = {{1, false}, {2, true}};
    for (const Case &C : Cases)
    {
        StringTable *Table = NewStringTable();
        ASSERT_NE(nullptr, Table);
        ASSERT_NE(nullptr, StoreStringBytes(Table, 3997, nullptr)); // 3998 bytes used
        StringBlock *Before = Table->Blocks;
        std::string Text(C.Length, 'q');
        char *Copy = StoreString(Table, Text.c_str());
        ASSERT_NE(nullptr, Copy);
        EXPECT_EQ(C.NewBlock, Table->Blocks != Before) << C.Length;
        EXPECT_EQ(C.NewBlock ? Table->Blocks->Storage : Before->Storage + 3998, Copy);
        EXPECT_EQ(Text, Copy);
        FreeStringTable(Table);
    }
}

TEST(StringTable, ZeroedTableTakesTheDefaultBlockSizeOnFirstStore)
{
    StringTable Table = {};
    const char *Copy = StoreStringBytes(&Table, 3, "abcdef");
    ASSERT_NE(nullptr, Copy);
    EXPECT_STREQ("abc", Copy);
    EXPECT_EQ(4000u, Table.BlockSize);
    // The table itself is a local, so only its one block is released.
    TessomDeallocate(Table.Blocks);
}

TEST(StringTable, FailedStoreInternsNothing)
{
    StringTable *Table = NewStringTable();
    ASSERT_NE(nullptr, Table);
    {
        AllocationFaults Faults;
        Faults.FailFrom(0);
        EXPECT_EQ(nullptr, InternString(Table, "Bone"));
    }
    // A key left in the tree without a stored copy would make later lookups succeed with nothing
    // to return.
    EXPECT_EQ(nullptr, FindTreeNode(&Table->Tree, MakeInternedStringKey("Bone")));
    const char *Copy = InternString(Table, "Bone");
    ASSERT_NE(nullptr, Copy);
    EXPECT_EQ(Copy, InternString(Table, "Bone"));
    FreeStringTable(Table);
}
