#include "rt/tessom_match_finder.h"

#include "rt/tessom_memory.h"

#include <cstring>

enum
{
    MatchMask28 = 0x0FFFFFFF
};

void GetMatchHeadSizes(uint32 Window, uint32 Sizes[MatchChainCount])
{
    Sizes[MatchChain2] = (Window >> 4) < 15 ? 7 : (Window >> 4) - 7;
    Sizes[MatchChain3] = (Window >> 3) < 37 ? 7 : (Window >> 3) - 29;
    Sizes[MatchChain4] = (Window >> 2) < 49 ? 7 : (Window >> 2) - 41;
}

uint32 GetMatchWindowMemorySize(uint32 Window)
{
    uint32 Sizes[MatchChainCount];
    GetMatchHeadSizes(Window, Sizes);
    return 4 * (Sizes[0] + Sizes[1] + Sizes[2]) + (uint32)sizeof(MatchNode) * Window;
}

void InitMatchWindow(MatchWindow *Window, void *Memory, uint32 WindowSize, const uint8 *Content, uint32 Size)
{
    static_assert(sizeof(MatchNode) == 32, "a node is eight words");
    GetMatchHeadSizes(WindowSize, Window->HeadSizes);
    MatchNode **Head = (MatchNode **)Memory;
    for (int32 Chain = 0; Chain < MatchChainCount; ++Chain)
    {
        Window->Heads[Chain] = Head;
        Head += Window->HeadSizes[Chain];
    }
    FillWords((uint32)(Head - (MatchNode **)Memory), 0, Memory);
    Window->Nodes = (MatchNode *)Head;
    Window->Window = WindowSize;
    Window->NodeIndex = 0;
    Window->RunLength = 0;
    Window->SkipCount = 0;
    Window->ContentEnd = Content + Size;
    Window->LookAheadPosition = -1;
    Window->ChainSteps = 0;
    // Positions take nodes in ring order, at most one each, and an eviction
    // looks one node ahead: nothing beyond Size + 1 nodes is ever touched.
    uint32 Reach = Size < WindowSize ? Size + 1 : WindowSize;
    FillWords(Reach * 8, 0, Window->Nodes);
}

uint32 FoldHash(uint32 Key, uint32 Size)
{
    while (Key >= Size)
    {
        Key = Key / Size + Key % Size;
    }
    return Key;
}

uint32 CountByteRun(const uint8 *Bytes, uint32 Length)
{
    uint32 Run = 0;
    while (Run + 1 < Length && Bytes[Run] == Bytes[Run + 1])
    {
        ++Run;
    }
    return Run;
}

// Takes Node out of one chain and clears its links there, so that nothing
// stale is followed when the node is evicted or reused later.
static void UnlinkMatchNode(MatchWindow *Window, MatchNode *Node, int32 Chain)
{
    MatchNode *Newer = Node->Prev[Chain];
    MatchNode *Older = Node->Next[Chain];
    if (Newer)
    {
        Newer->Next[Chain] = Older;
    }
    else
    {
        MatchNode **Head = MatchHead(Window, Chain, ReadMatchKey(Window, Node->Position));
        if (*Head == Node)
        {
            *Head = Older;
        }
    }
    if (Older)
    {
        Older->Prev[Chain] = Newer;
    }
    Node->Next[Chain] = 0;
    Node->Prev[Chain] = 0;
}

static void FreeMatchNode(MatchNode *Node)
{
    memset(Node, 0, sizeof *Node);
}

// A node inside a run (Run >= 4) moves one byte on into the following node,
// which its run left free; its key stays the same. Otherwise it leaves the
// chains.
static void EvictMatchNode(MatchWindow *Window, MatchNode *Old, MatchNode *Following)
{
    if (Old->Run < 4 || Following->Position || Following == Old)
    {
        for (int32 Chain = 0; Chain < MatchChainCount; ++Chain)
        {
            UnlinkMatchNode(Window, Old, Chain);
        }
        FreeMatchNode(Old);
        return;
    }
    Following->Position = Old->Position + 1;
    Following->Run = Old->Run - 1;
    uint32 Key = ReadMatchKey(Window, Old->Position);
    for (int32 Chain = 0; Chain < MatchChainCount; ++Chain)
    {
        if (Old->Next[Chain])
        {
            Old->Next[Chain]->Prev[Chain] = 0;
        }
        Following->Next[Chain] = 0;
        MatchNode *Newer = Old->Prev[Chain];
        Following->Prev[Chain] = Newer;
        if (Newer)
        {
            Newer->Next[Chain] = Following;
            continue;
        }
        MatchNode **Head = MatchHead(Window, Chain, Key);
        if (*Head == Old)
        {
            *Head = Chain == MatchChain2 ? Following : 0;
        }
    }
    FreeMatchNode(Old);
}

// Drops from the older part of Node's 2-byte chain the node with its 2-byte
// key, and from its 3-byte chain the one whose first four bytes agree with it
// in the low 28 bits: Node now stands for it. A walk visits at most
// MatchChainStepLimit nodes and finds one such node at most, so it ends
// there: an older node of the same key survived the walk of the newer one,
// which left at least MatchChainStepLimit nodes in between; no later walk
// removes more nodes between them than it adds above, and evictions take the
// oldest nodes first, so no later walk reaches both.
static void UnlinkMatchingChainEntries(MatchWindow *Window, MatchNode *Node, uint32 Key)
{
    static const uint32 Masks[2] = {0xFFFF, MatchMask28};
    for (int32 Chain = MatchChain2; Chain <= MatchChain3; ++Chain)
    {
        uint32 Mask = Masks[Chain];
        MatchNode *Older = Node->Next[Chain];
        for (uint32 Step = 0; Older && Step < MatchChainStepLimit; ++Step, Older = Older->Next[Chain])
        {
            ++Window->ChainSteps;
            if (((ReadMatchKey(Window, Older->Position) ^ Key) & Mask) == 0)
            {
                UnlinkMatchNode(Window, Older, Chain);
                break;
            }
        }
    }
}

void InsertMatchPositions(MatchWindow *Window, const uint8 *P, uint32 N)
{
    MatchNode *Old = &Window->Nodes[Window->NodeIndex];
    Window->NodeIndex = Window->NodeIndex + 1 == Window->Window ? 0 : Window->NodeIndex + 1;
    MatchNode *Following = &Window->Nodes[Window->NodeIndex];
    if (Old->Position)
    {
        EvictMatchNode(Window, Old, Following);
    }

    if (Window->SkipCount < 3)
    {
        uint32 Key = ReadMatchKey(Window, P);
        Old->Position = P;
        for (int32 Chain = 0; Chain < MatchChainCount; ++Chain)
        {
            MatchNode **Head = MatchHead(Window, Chain, Key);
            Old->Next[Chain] = *Head;
            Old->Prev[Chain] = 0;
            if (*Head)
            {
                (*Head)->Prev[Chain] = Old;
            }
            *Head = Old;
        }
        UnlinkMatchingChainEntries(Window, Old, Key);
        Old->Run = Window->RunLength;
        Window->SkipCount = Window->RunLength;
    }

    uint32 Run = Window->RunLength;
    if (Run != 0)
    {
        uint32 After = Run + 1 < N ? P[Run + 1] : 0;
        if (N <= Run || After != P[0])
        {
            --Window->RunLength;
        }
    }
    if (Window->SkipCount != 0)
    {
        --Window->SkipCount;
    }
    if (Window->RunLength == 0)
    {
        Window->RunLength = CountByteRun(P + 1, N - 1);
    }
}

void InsertMatchedPositions(MatchWindow *Window, const uint8 *P, uint32 N, uint32 Length)
{
    for (uint32 Index = 1; Index < Length && N - Index > 2; ++Index)
    {
        InsertMatchPositions(Window, P + Index, N - Index);
    }
}
