/*
 * Exercises a balanced binary tree that takes its nodes from a pool of blocks, under two orders:
 * plain integers, and tagged keys where equal keys must keep their insertion order. A test
 * initialises a tree, takes or adds nodes, inspects the links or the pool, and frees the blocks,
 * which releases the nodes with them. CheckedHeight recomputes heights from the links and compares
 * them with the stored balance states, so a wrong rotation or a stale state shows up.
 */
#include "shared/rtl/contain.h"

#include "tests/support/allocation_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

struct IntOrder
{
    typedef int32 Payload;
    typedef int32 Key;
    enum { KeepsInsertionOrder = 0 };
    // Comparing instead of subtracting keeps keys that are far apart from overflowing int32.
    static int32 Compare(int32 A, int32 B) { return A < B ? -1 : (A > B ? 1 : 0); }
    static int32 CompareKey(int32 K, int32 P) { return Compare(K, P); }
};

// A track-like payload: a key and a tag telling the nodes apart.
struct Tagged
{
    int32 Key;
    int32 Tag;
};

struct TaggedOrder
{
    typedef Tagged Payload;
    typedef int32 Key;
    // Compare ignores Tag, so equal keys tie here and the tree has to order them itself.
    enum { KeepsInsertionOrder = 1 };
    static int32 Compare(const Tagged &A, const Tagged &B) { return A.Key < B.Key ? -1 : (A.Key > B.Key ? 1 : 0); }
    static int32 CompareKey(int32 K, const Tagged &P) { return K < P.Key ? -1 : (K > P.Key ? 1 : 0); }
};

typedef BalancedTree<IntOrder> IntTree;
typedef BalancedTreeNode<IntOrder> IntNode;

// Links, the root included, are held as uintptr_t words and become node pointers through
// TreeLinkNode; an empty link gives null.
IntNode *Child(uintptr_t Word)
{
    return TreeLinkNode<IntOrder>(Word);
}

// Height of the subtree, checking order, balance states and AVL shape.
template <typename Order>
int32 CheckedHeight(uintptr_t Word, int32 *Count)
{
    BalancedTreeNode<Order> *Node = TreeLinkNode<Order>(Word);
    if (!Node)
        return 0;
    ++*Count;
    int32 Left = CheckedHeight<Order>(Node->Left, Count);
    int32 Right = CheckedHeight<Order>(Node->Right, Count);
    // The balance state is the height difference plus one: 0 for left-heavy, 1 for even, 2 for
    // right-heavy. The signed range is checked first, because a difference of -2 would become a
    // huge number in the cast below.
    EXPECT_LE(Right - Left + 1, 2);
    EXPECT_GE(Right - Left + 1, 0);
    EXPECT_EQ((uint32)(Right - Left + 1), TreeBalance(Node));
    // Rotations can lift an equal key over another; only numbered trees
    // order every two nodes strictly.
    if (BalancedTreeNode<Order> *L = TreeLinkNode<Order>(Node->Left))
    {
        // The bound of 1 lets a tie pass, the bound of 0 does not.
        EXPECT_LT(CompareTreeNodes(L, Node), Order::KeepsInsertionOrder ? 0 : 1);
    }
    if (BalancedTreeNode<Order> *R = TreeLinkNode<Order>(Node->Right))
    {
        EXPECT_GT(CompareTreeNodes(R, Node), Order::KeepsInsertionOrder ? 0 : -1);
    }
    return 1 + (Left > Right ? Left : Right);
}

// Walks by the child links alone, with its own stack, so the result does not rely on FirstTreeNode
// or NextTreeNode.
std::vector<int32> InOrder(uintptr_t Word)
{
    std::vector<int32> Keys;
    std::vector<IntNode *> Stack;
    IntNode *Node = Child(Word);
    while (Node || !Stack.empty())
    {
        while (Node)
        {
            Stack.push_back(Node);
            Node = Child(Node->Left);
        }
        Node = Stack.back();
        Stack.pop_back();
        Keys.push_back(Node->Value);
        Node = Child(Node->Right);
    }
    return Keys;
}

} // namespace

TEST(BalancedTree, SmallInsertionsRotateAsAnAvlTree)
{
    // All four orders end as 2 over 1 and 3. For {3, 1, 2}, the 2 is hung to the right of 1 under
    // 3; turning 1 left and then 3 right lifts it to the root.
    struct Case
    {
        std::vector<int32> Keys;
        int32 Root, Left, Right;
    } Cases[] = {
        {{1, 2, 3}, 2, 1, 3}, // single left rotation
        {{3, 2, 1}, 2, 1, 3}, // single right rotation
        {{3, 1, 2}, 2, 1, 3}, // left-right double rotation
        {{1, 3, 2}, 2, 1, 3}, // right-left double rotation
    };
    for (const Case &C : Cases)
    {
        IntTree Tree;
        ASSERT_TRUE(InitTree(&Tree, 0));
        for (int32 Key : C.Keys)
            ASSERT_NE(nullptr, AddTreeNode(&Tree, Key));
        IntNode *Root = Child(Tree.Root);
        EXPECT_EQ(C.Root, Root->Value);
        EXPECT_EQ(C.Left, Child(Root->Left)->Value);
        EXPECT_EQ(C.Right, Child(Root->Right)->Value);
        for (IntNode *Node : {Root, Child(Root->Left), Child(Root->Right)})
            EXPECT_EQ((uint32)TreeBalanceEven, TreeBalance(Node));
        EXPECT_EQ(1, Tree.First->Value);
        EXPECT_EQ(3, Tree.Last->Value);
        FreeTreeNodeBlocks(&Tree);
    }
}

TEST(BalancedTree, StaysBalancedAndOrderedOverManyInsertions)
{
    IntTree Tree;
    ASSERT_TRUE(InitTree(&Tree, 0));
    std::vector<int32> Expected;
    uint32 Seed = 12345;
    for (int32 Index = 0; Index < 20000; ++Index)
    {
        Seed = Seed * 1103515245u + 12345u;
        // 20000 keys from 5000 values repeat about four times each. The seed is fixed, so a
        // failure comes back on the next run.
        int32 Key = (int32)((Seed >> 8) % 5000); // with many duplicates
        Expected.push_back(Key);
        ASSERT_NE(nullptr, AddTreeNode(&Tree, Key));
    }
    int32 Count = 0;
    int32 Height = CheckedHeight<IntOrder>(Tree.Root, &Count);
    EXPECT_EQ(20000, Count);
    // log2(20000) is about 14.3, which gives 20.6 and so at most 20 levels.
    EXPECT_LE(Height, 20); // 1.44 log2(n)
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Expected, InOrder(Tree.Root));
    EXPECT_EQ(Expected.front(), Tree.First->Value);
    EXPECT_EQ(Expected.back(), Tree.Last->Value);
    for (int32 Key : {Expected.front(), Expected[10000], Expected.back()})
    {
        IntNode *Found = FindTreeNode(&Tree, Key);
        ASSERT_NE(nullptr, Found);
        EXPECT_EQ(Key, Found->Value);
    }
    // Keys are taken modulo 5000, so 5000 itself is never inserted.
    EXPECT_EQ(nullptr, FindTreeNode(&Tree, 5000));
    FreeTreeNodeBlocks(&Tree);
}

TEST(BalancedTree, EqualKeysGoRightAndLookupFindsTheFirstMet)
{
    IntTree Tree;
    ASSERT_TRUE(InitTree(&Tree, 0));
    IntNode *First = AddTreeNode(&Tree, 7);
    IntNode *Second = AddTreeNode(&Tree, 7);
    EXPECT_EQ(Second, Child(First->Right));
    EXPECT_EQ(First, FindTreeNode(&Tree, 7));
    EXPECT_EQ(First, Tree.First);
    EXPECT_EQ(Second, Tree.Last);
    FreeTreeNodeBlocks(&Tree);
}

TEST(BalancedTree, InsertionOrderedTreeWalksEqualKeysInInsertionOrder)
{
    typedef BalancedTreeNode<TaggedOrder> Node;
    BalancedTree<TaggedOrder> Tree;
    ASSERT_TRUE(InitTree(&Tree, 0));
    // Nodes are inserted in falling address order, so an order by address
    // would reverse equal keys; keys repeat so that rotations move them.
    const int32 Total = 500;
    std::vector<Node *> Taken;
    for (int32 Index = 0; Index < Total; ++Index)
        Taken.push_back(TakeTreeNode(&Tree));
    std::sort(Taken.begin(), Taken.end(), [](Node *A, Node *B) { return A > B; });
    for (int32 Tag = 0; Tag < Total; ++Tag)
    {
        // Tags rise with each insertion and so record its order; the keys cycle through 0, 2, 4,
        // 1, 3, a hundred of each. The value is set before InsertTreeNode, which needs it to find
        // the place.
        Taken[Tag]->Value = Tagged{(Tag * 7) % 5, Tag};
        InsertTreeNode(&Tree, Taken[Tag]);
    }
    int32 Count = 0;
    CheckedHeight<TaggedOrder>(Tree.Root, &Count);
    EXPECT_EQ(Total, Count);

    int32 Visited = 0;
    const Node *Previous = 0;
    for (const Node *Walk = FirstTreeNode(&Tree); Walk; Walk = NextTreeNode(&Tree, Walk))
    {
        if (Previous)
        {
            ASSERT_LE(Previous->Value.Key, Walk->Value.Key);
            if (Previous->Value.Key == Walk->Value.Key)
            {
                ASSERT_LT(Previous->Value.Tag, Walk->Value.Tag);
            }
        }
        Previous = Walk;
        ++Visited;
    }
    // Counting the steps catches a walk that leaves nodes out, which the order checks alone would
    // let through.
    EXPECT_EQ(Total, Visited);
    EXPECT_EQ(Tree.Last, Previous);
    EXPECT_EQ(nullptr, NextTreeNode(&Tree, Tree.Last));
    FreeTreeNodeBlocks(&Tree);
}

TEST(BalancedTree, PoolGrowsByBlocksOfAtLeast32Nodes)
{
    IntTree Tree;
    ASSERT_TRUE(InitTree(&Tree, 0));
    IntNode *Nodes[33];
    for (IntNode *&Node : Nodes)
        Node = TakeTreeNode(&Tree);
    // 32 consecutive nodes from the first block, the 33rd from a second one.
    for (int32 Index = 1; Index < 32; ++Index)
        EXPECT_EQ(Nodes[0] + Index, Nodes[Index]);
    // The newest block heads the list. Just one of its nodes is taken, yet it has room for 32.
    TreeNodeBlockHeader *Newest = static_cast<TreeNodeBlockHeader *>(Tree.Blocks);
    ASSERT_NE(nullptr, Newest->Next);
    EXPECT_EQ(nullptr, Newest->Next->Next);
    EXPECT_EQ(32u, Newest->NodeCount);
    EXPECT_EQ(32u, Newest->Next->NodeCount);
    FreeTreeNodeBlocks(&Tree);
    EXPECT_EQ(nullptr, Tree.Blocks);
    EXPECT_EQ(0u, Tree.Root);
    FreeTreeNodeBlocks(&Tree); // a zeroed header is left alone
}

TEST(BalancedTree, FailedBlockAllocationLeavesTheTreeUnchanged)
{
    IntTree Tree;
    ASSERT_TRUE(InitTree(&Tree, 0));
    // 32 nodes use up the first block, so the next insertion has to allocate.
    for (int32 Key = 0; Key < 32; ++Key)
        ASSERT_NE(nullptr, AddTreeNode(&Tree, Key));
    {
        AllocationFaults Faults;
        Faults.FailFrom(0);
        EXPECT_EQ(nullptr, AddTreeNode(&Tree, 99));
    }
    int32 Count = 0;
    CheckedHeight<IntOrder>(Tree.Root, &Count);
    EXPECT_EQ(32, Count);
    EXPECT_EQ(nullptr, FindTreeNode(&Tree, 99));
    FreeTreeNodeBlocks(&Tree);
}
