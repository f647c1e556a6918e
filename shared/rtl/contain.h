#ifndef TESSOM_CONTAIN_H
#define TESSOM_CONTAIN_H

// The runtime's one ordered container: a height-balanced (AVL) binary search
// tree whose nodes come from a pool of node blocks. Nodes are only added; the
// whole tree is released at once. An instance names its payload and order in
// an order record:
//
//   struct NameOrder
//   {
//       typedef SomeRecord Payload;  // the node's payload words, key first
//       typedef const char *Key;     // what FindTreeNode looks up
//       enum { KeepsInsertionOrder = 0 };
//       static int32 Compare(const Payload &A, const Payload &B);
//       static int32 CompareKey(Key K, const Payload &P);
//   };
//
// Equal keys go to the right of the nodes already there, so in-order they
// keep their insertion order. Trees with KeepsInsertionOrder also stamp every
// node with its insertion number, which breaks ties wherever nodes are
// compared (NextTreeNode needs it); nothing ever depends on node addresses.
//
// A node is its payload (and the insertion number), then two link words:
// Left, and Right with the node's balance state in its two low bits (0 left
// subtree higher, 1 even, 2 right subtree higher). A Link is the address of a
// link word: the tree's Root, a parent's Left or a parent's Right, whose own
// balance bits are kept whenever the pointer in it is replaced.

#include "rt/tessom_memory.h"

#include <cstddef>

template <typename Payload, bool Numbered>
struct BalancedTreeNodeHead
{
    Payload Value;
};

template <typename Payload>
struct BalancedTreeNodeHead<Payload, true>
{
    Payload Value;
    uint32 InsertionNumber;
};

template <typename Order>
struct BalancedTreeNode : BalancedTreeNodeHead<typename Order::Payload, Order::KeepsInsertionOrder != 0>
{
    uintptr_t Left;
    uintptr_t Right;
};

template <typename Order>
struct BalancedTree
{
    BalancedTreeNode<Order> *FreeNode; // first free run of the pool
    BalancedTreeNode<Order> *First;    // smallest node
    BalancedTreeNode<Order> *Last;     // largest node
    uintptr_t Root;                    // link word of the root
    void *Blocks;                      // newest pool block
    uint32 InsertedCount;              // insertion number of the next node
};

// Walk of one insertion: each Link passed and the direction taken there
// (0 left, 1 right). 64 entries hold any AVL tree that fits in memory.
template <typename Order>
struct TreeInsertPath
{
    enum { Capacity = 64 };
    uintptr_t *Links[Capacity];
    uint8 Directions[Capacity];
    int32 Depth;
    bool32 TurnedLeft;
    bool32 TurnedRight;
};

enum
{
    TreeBalanceLeftHigh = 0,
    TreeBalanceEven = 1,
    TreeBalanceRightHigh = 2,
    TreeBalanceMask = 3,
    MinimumTreeNodeBlockCount = 32
};

struct TreeNodeBlockHeader
{
    TreeNodeBlockHeader *Next;
    uint32 NodeCount;
};

template <typename Order>
inline BalancedTreeNode<Order> *TreeLinkNode(uintptr_t Word)
{
    return reinterpret_cast<BalancedTreeNode<Order> *>(Word & ~(uintptr_t)TreeBalanceMask);
}

template <typename Order>
inline void SetTreeLink(uintptr_t *Link, BalancedTreeNode<Order> *Node)
{
    *Link = reinterpret_cast<uintptr_t>(Node) | (*Link & TreeBalanceMask);
}

template <typename Order>
inline uint32 TreeBalance(const BalancedTreeNode<Order> *Node)
{
    return (uint32)(Node->Right & TreeBalanceMask);
}

template <typename Order>
inline void SetTreeBalance(BalancedTreeNode<Order> *Node, uint32 Balance)
{
    Node->Right = (Node->Right & ~(uintptr_t)TreeBalanceMask) | Balance;
}

// Full node order: the instance's key order, then insertion number where the
// instance keeps one.
template <typename Order>
inline int32 CompareTreeNodes(const BalancedTreeNode<Order> *A, const BalancedTreeNode<Order> *B)
{
    int32 Difference = Order::Compare(A->Value, B->Value);
    if (Difference != 0)
        return Difference;
    if constexpr (Order::KeepsInsertionOrder != 0)
        return A->InsertionNumber < B->InsertionNumber ? -1 : (A->InsertionNumber > B->InsertionNumber ? 1 : 0);
    return 0;
}

// Adds a pool block of max(Count, 32) nodes as the free run (ahead of any
// free nodes left); false when the block cannot be allocated (the hooks log
// it) or its size does not fit 32 bits.
template <typename Order>
bool32 AddTreeNodeBlock(BalancedTree<Order> *Tree, uint32 Count)
{
    typedef BalancedTreeNode<Order> Node;
    if (Count < MinimumTreeNodeBlockCount)
        Count = MinimumTreeNodeBlockCount;
    const uint32 Alignment = alignof(Node) > 4 ? (uint32)alignof(Node) : 4;
    const uint32 NodeOffset = ((uint32)sizeof(TreeNodeBlockHeader) + Alignment - 1) & ~(Alignment - 1);
    if (Count > (0xFFFFFFFFu - NodeOffset) / (uint32)sizeof(Node))
        return false;
    TreeNodeBlockHeader *Block = static_cast<TreeNodeBlockHeader *>(
        TessomAllocateAligned(Alignment, NodeOffset + Count * (uint32)sizeof(Node)));
    if (!Block)
        return false;
    Block->Next = static_cast<TreeNodeBlockHeader *>(Tree->Blocks);
    Block->NodeCount = Count;
    Tree->Blocks = Block;

    Node *Run = reinterpret_cast<Node *>(reinterpret_cast<uint8 *>(Block) + NodeOffset);
    Run->Left = Count;
    Run->Right = reinterpret_cast<uintptr_t>(Tree->FreeNode);
    Tree->FreeNode = Run;
    return true;
}

// Clears the tree and adds the first pool block of max(InitialNodeCount, 32)
// nodes; false (with an empty, usable tree) when that block cannot be had.
template <typename Order>
void ClearTreeHeader(BalancedTree<Order> *Tree)
{
    Tree->FreeNode = 0;
    Tree->First = 0;
    Tree->Last = 0;
    Tree->Root = 0;
    Tree->Blocks = 0;
    Tree->InsertedCount = 0;
}

template <typename Order>
bool32 InitTree(BalancedTree<Order> *Tree, uint32 InitialNodeCount)
{
    ClearTreeHeader(Tree);
    return AddTreeNodeBlock(Tree, InitialNodeCount);
}

// A node from the pool, adding a block of 32 when none is free; null when no
// block can be had.
template <typename Order>
BalancedTreeNode<Order> *TakeTreeNode(BalancedTree<Order> *Tree)
{
    typedef BalancedTreeNode<Order> Node;
    if (!Tree->FreeNode && !AddTreeNodeBlock(Tree, MinimumTreeNodeBlockCount))
        return 0;
    Node *Taken = Tree->FreeNode;
    uintptr_t RunLength = Taken->Left;
    Node *NextRun = reinterpret_cast<Node *>(Taken->Right);
    if (RunLength > 1)
    {
        Node *Rest = Taken + 1;
        Rest->Left = RunLength - 1;
        Rest->Right = reinterpret_cast<uintptr_t>(NextRun);
        Tree->FreeNode = Rest;
    }
    else
    {
        Tree->FreeNode = NextRun;
    }
    return Taken;
}

// Gives back a node taken and never inserted: it becomes a free run of one.
template <typename Order>
void ReturnTreeNode(BalancedTree<Order> *Tree, BalancedTreeNode<Order> *Node)
{
    Node->Left = 1;
    Node->Right = reinterpret_cast<uintptr_t>(Tree->FreeNode);
    Tree->FreeNode = Node;
}

enum TreeSide
{
    TreeLeft = 0,
    TreeRight = 1
};

template <typename Order>
inline uintptr_t *TreeChildLink(BalancedTreeNode<Order> *Node, int32 Side)
{
    return Side == TreeRight ? &Node->Right : &Node->Left;
}

// Makes Node's child on Side the root of the subtree that Link points to:
// the child's inner subtree moves over to Node. Every link word keeps its
// own balance bits.
template <typename Order>
void RaiseTreeChild(BalancedTreeNode<Order> *Node, uintptr_t *Link, int32 Side)
{
    BalancedTreeNode<Order> *Child = TreeLinkNode<Order>(*TreeChildLink(Node, Side));
    SetTreeLink(Link, Child);
    SetTreeLink(TreeChildLink(Node, Side), TreeLinkNode<Order>(*TreeChildLink(Child, 1 - Side)));
    SetTreeLink(TreeChildLink(Child, 1 - Side), Node);
}

// Rotations at Node, which Link points to.
template <typename Order>
void RotateTreeLeft(BalancedTreeNode<Order> *Node, uintptr_t *Link)
{
    RaiseTreeChild(Node, Link, TreeRight);
}

template <typename Order>
void RotateTreeRight(BalancedTreeNode<Order> *Node, uintptr_t *Link)
{
    RaiseTreeChild(Node, Link, TreeLeft);
}

// Balance update after the subtree at Link grew on Side; non-zero while the
// subtree as a whole grew. A subtree two levels higher on Side is rotated
// once (its child leans the same way) or twice.
template <typename Order>
int32 RebalanceAfterInsert(uintptr_t *Link, int32 Side)
{
    const uint32 Grown = Side == TreeRight ? TreeBalanceRightHigh : TreeBalanceLeftHigh;
    const uint32 Other = Side == TreeRight ? TreeBalanceLeftHigh : TreeBalanceRightHigh;
    BalancedTreeNode<Order> *Node = TreeLinkNode<Order>(*Link);
    uint32 Balance = TreeBalance(Node);
    if (Balance == TreeBalanceEven)
    {
        SetTreeBalance(Node, Grown);
        return 1;
    }
    if (Balance == Other)
    {
        SetTreeBalance(Node, TreeBalanceEven);
        return 0;
    }
    BalancedTreeNode<Order> *Child = TreeLinkNode<Order>(*TreeChildLink(Node, Side));
    if (TreeBalance(Child) == Grown)
    {
        SetTreeBalance(Node, TreeBalanceEven);
        SetTreeBalance(Child, TreeBalanceEven);
        RaiseTreeChild(Node, Link, Side);
        return 0;
    }
    BalancedTreeNode<Order> *Grand = TreeLinkNode<Order>(*TreeChildLink(Child, 1 - Side));
    uint32 GrandBalance = TreeBalance(Grand);
    SetTreeBalance(Node, GrandBalance == Grown ? Other : (uint32)TreeBalanceEven);
    SetTreeBalance(Child, GrandBalance == Other ? Grown : (uint32)TreeBalanceEven);
    SetTreeBalance(Grand, TreeBalanceEven);
    RaiseTreeChild(Child, TreeChildLink(Node, Side), 1 - Side);
    RaiseTreeChild(Node, Link, Side);
    return 0;
}

template <typename Order>
int32 RebalanceAfterLeftInsert(uintptr_t *Link)
{
    return RebalanceAfterInsert<Order>(Link, TreeLeft);
}

template <typename Order>
int32 RebalanceAfterRightInsert(uintptr_t *Link)
{
    return RebalanceAfterInsert<Order>(Link, TreeRight);
}

template <typename Order>
inline void BeginTreeInsertPath(TreeInsertPath<Order> *Path)
{
    Path->Depth = 0;
    Path->TurnedLeft = false;
    Path->TurnedRight = false;
}

template <typename Order>
inline uintptr_t *StepTreeInsertPath(TreeInsertPath<Order> *Path, uintptr_t *Link, bool GoRight)
{
    BalancedTreeNode<Order> *Node = TreeLinkNode<Order>(*Link);
    Path->Links[Path->Depth] = Link;
    Path->Directions[Path->Depth] = GoRight ? 1 : 0;
    ++Path->Depth;
    if (GoRight)
        Path->TurnedRight = true;
    else
        Path->TurnedLeft = true;
    return TreeChildLink(Node, GoRight ? TreeRight : TreeLeft);
}

// Hangs Node (payload set) at the empty link the walk in Path reached and
// rebalances back up the walk.
template <typename Order>
void InsertTreeNodeAt(BalancedTree<Order> *Tree, TreeInsertPath<Order> *Path, BalancedTreeNode<Order> *Node)
{
    if constexpr (Order::KeepsInsertionOrder != 0)
        Node->InsertionNumber = Tree->InsertedCount;
    ++Tree->InsertedCount;
    Node->Left = 0;
    Node->Right = TreeBalanceEven;
    if (Path->Depth == 0)
    {
        Tree->Root = reinterpret_cast<uintptr_t>(Node);
        Tree->First = Node;
        Tree->Last = Node;
        return;
    }
    int32 Deepest = Path->Depth - 1;
    BalancedTreeNode<Order> *Parent = TreeLinkNode<Order>(*Path->Links[Deepest]);
    SetTreeLink(Path->Directions[Deepest] ? &Parent->Right : &Parent->Left, Node);
    if (!Path->TurnedRight)
        Tree->First = Node;
    if (!Path->TurnedLeft)
        Tree->Last = Node;
    for (int32 Index = Deepest; Index >= 0; --Index)
    {
        if (!RebalanceAfterInsert<Order>(Path->Links[Index], Path->Directions[Index]))
            break;
    }
}

// Inserts a node whose payload is already set: smaller keys go left, greater
// and equal ones right.
template <typename Order>
void InsertTreeNode(BalancedTree<Order> *Tree, BalancedTreeNode<Order> *Node)
{
    TreeInsertPath<Order> Path;
    BeginTreeInsertPath(&Path);
    if constexpr (Order::KeepsInsertionOrder != 0)
        Node->InsertionNumber = Tree->InsertedCount;
    uintptr_t *Link = &Tree->Root;
    while (TreeLinkNode<Order>(*Link))
        Link = StepTreeInsertPath(&Path, Link, CompareTreeNodes(Node, TreeLinkNode<Order>(*Link)) >= 0);
    InsertTreeNodeAt(Tree, &Path, Node);
}

// Takes a node, stores Value and inserts it; null (tree unchanged) when no
// node can be had.
template <typename Order>
BalancedTreeNode<Order> *AddTreeNode(BalancedTree<Order> *Tree, const typename Order::Payload &Value)
{
    BalancedTreeNode<Order> *Node = TakeTreeNode(Tree);
    if (!Node)
        return 0;
    Node->Value = Value;
    InsertTreeNode(Tree, Node);
    return Node;
}

// The node whose key equals Key (with duplicates, the first met from the
// root), or null.
template <typename Order>
BalancedTreeNode<Order> *FindTreeNode(const BalancedTree<Order> *Tree, typename Order::Key Key)
{
    BalancedTreeNode<Order> *Node = TreeLinkNode<Order>(Tree->Root);
    while (Node)
    {
        int32 Difference = Order::CompareKey(Key, Node->Value);
        if (Difference == 0)
            return Node;
        Node = TreeLinkNode<Order>(Difference < 0 ? Node->Left : Node->Right);
    }
    return 0;
}

// FindTreeNode that, when Key is absent, leaves in Path the walk to where a
// node of that key belongs, ready for InsertTreeNodeAt (one descent for a
// lookup-or-add).
template <typename Order>
BalancedTreeNode<Order> *FindTreeNodeOrPath(BalancedTree<Order> *Tree, typename Order::Key Key,
                                            TreeInsertPath<Order> *Path)
{
    BeginTreeInsertPath(Path);
    uintptr_t *Link = &Tree->Root;
    while (TreeLinkNode<Order>(*Link))
    {
        BalancedTreeNode<Order> *Node = TreeLinkNode<Order>(*Link);
        int32 Difference = Order::CompareKey(Key, Node->Value);
        if (Difference == 0)
            return Node;
        Link = StepTreeInsertPath(Path, Link, Difference > 0);
    }
    return 0;
}

template <typename Order>
BalancedTreeNode<Order> *FirstTreeNode(const BalancedTree<Order> *Tree)
{
    return Tree->First;
}

// The in-order successor of Node, or null after Last. Only for trees that
// keep insertion order, where every two nodes compare unequal.
template <typename Order>
BalancedTreeNode<Order> *NextTreeNode(const BalancedTree<Order> *Tree, const BalancedTreeNode<Order> *Node)
{
    static_assert(Order::KeepsInsertionOrder != 0, "successors need a total node order");
    if (Node->Right & ~(uintptr_t)TreeBalanceMask)
    {
        BalancedTreeNode<Order> *Next = TreeLinkNode<Order>(Node->Right);
        while (Next->Left)
            Next = TreeLinkNode<Order>(Next->Left);
        return Next;
    }
    BalancedTreeNode<Order> *Candidate = 0;
    uintptr_t Word = Tree->Root;
    while (Word)
    {
        BalancedTreeNode<Order> *Walk = TreeLinkNode<Order>(Word);
        if (CompareTreeNodes(Walk, Node) > 0)
        {
            Candidate = Walk;
            Word = Walk->Left;
        }
        else
        {
            Word = Walk->Right & ~(uintptr_t)TreeBalanceMask;
        }
    }
    return Candidate;
}

// Frees every pool block and zeroes the header; a zeroed tree is left alone.
template <typename Order>
void FreeTreeNodeBlocks(BalancedTree<Order> *Tree)
{
    TreeNodeBlockHeader *Block = static_cast<TreeNodeBlockHeader *>(Tree->Blocks);
    while (Block)
    {
        TreeNodeBlockHeader *Next = Block->Next;
        TessomDeallocate(Block);
        Block = Next;
    }
    ClearTreeHeader(Tree);
}

#endif
