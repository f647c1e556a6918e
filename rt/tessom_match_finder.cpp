#include "rt/tessom_match_finder.h"

#include "rt/tessom_memory.h"

#include <cstring>

enum
{
    MatchMask28 = 0x0FFFFFFF,
    // Bytes per node planned for the window: six links, the run and its flag
    // bit fit in eight words.
    MatchNodeBytes = 32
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
    return 4 * (Sizes[0] + Sizes[1] + Sizes[2]) + MatchNodeBytes * Window;
}

void InitMatchWindow(MatchWindow *Window, void *Memory, uint32 WindowSize, const uint8 *Content, uint32 Size)
{
    GetMatchHeadSizes(WindowSize, Window->HeadSizes);
    uint32 *Words = (uint32 *)Memory;
    for (int32 Chain = 0; Chain < MatchChainCount; ++Chain)
    {
        Window->Heads[Chain] = Words;
        FillWords(Window->HeadSizes[Chain], 0, Words);
        Words += Window->HeadSizes[Chain];
    }
    // Positions take nodes in ring order, at most one each, and an eviction
    // looks one node ahead: nothing beyond Size + 1 nodes is ever touched.
    uint32 Reach = Size < WindowSize ? Size + 1 : WindowSize;
    uint32 **Arrays[] = {&Window->Next[0], &Window->Next[1], &Window->Next[2], &Window->Prev[0],
                         &Window->Prev[1],  &Window->Prev[2],  &Window->Runs};
    for (uint32 **Array : Arrays)
    {
        *Array = Words;
        FillWords(Reach, 0, Words);
        Words += WindowSize;
    }
    Window->RunFlags = Words;
    FillWords((Reach + 31) / 32, 0, Words);

    Window->Window = WindowSize;
    Window->NodeIndex = 0;
    Window->NextPosition = Content;
    Window->RunLength = 0;
    Window->SkipCount = 0;
    Window->ContentEnd = Content + Size;
    Window->LookAheadPosition = -1;
    Window->ChainSteps = 0;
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

static uint32 MatchNodeKey(const MatchWindow *Window, uint32 Index)
{
    return ReadMatchKey(Window, MatchNodePosition(Window, Index));
}

static void SetMatchNodeRun(MatchWindow *Window, uint32 Index, uint32 Run)
{
    Window->Runs[Index] = Run + 1;
    uint32 Bit = 1u << (Index & 31);
    Window->RunFlags[Index >> 5] = Run ? Window->RunFlags[Index >> 5] | Bit : Window->RunFlags[Index >> 5] & ~Bit;
}

// Takes node Index out of one chain and clears its links there, so that
// nothing stale is followed when the node is evicted or reused later.
static void UnlinkMatchNode(MatchWindow *Window, uint32 Index, int32 Chain)
{
    uint32 *Next = Window->Next[Chain];
    uint32 *Prev = Window->Prev[Chain];
    uint32 Newer = Prev[Index];
    uint32 Older = Next[Index];
    if (Newer)
    {
        Next[Newer - 1] = Older;
    }
    else
    {
        uint32 *Head = MatchHead(Window, Chain, MatchNodeKey(Window, Index));
        if (*Head == Index + 1)
        {
            *Head = Older;
        }
    }
    if (Older)
    {
        Prev[Older - 1] = Newer;
    }
    Next[Index] = 0;
    Prev[Index] = 0;
}

static void FreeMatchNode(MatchWindow *Window, uint32 Index)
{
    for (int32 Chain = 0; Chain < MatchChainCount; ++Chain)
    {
        Window->Next[Chain][Index] = 0;
        Window->Prev[Chain][Index] = 0;
    }
    Window->Runs[Index] = 0;
    Window->RunFlags[Index >> 5] &= ~(1u << (Index & 31));
}

// A node inside a run (Run >= 4) moves one byte on into the following node,
// which its run left free; its key stays the same. Otherwise it leaves the
// chains.
static void EvictMatchNode(MatchWindow *Window, uint32 Old, uint32 Following)
{
    uint32 Run = Window->Runs[Old] - 1;
    if (Run < 4 || Window->Runs[Following] != 0 || Following == Old)
    {
        for (int32 Chain = 0; Chain < MatchChainCount; ++Chain)
        {
            UnlinkMatchNode(Window, Old, Chain);
        }
        FreeMatchNode(Window, Old);
        return;
    }
    SetMatchNodeRun(Window, Following, Run - 1);
    uint32 Key = MatchNodeKey(Window, Old);
    for (int32 Chain = 0; Chain < MatchChainCount; ++Chain)
    {
        uint32 *Next = Window->Next[Chain];
        uint32 *Prev = Window->Prev[Chain];
        if (Next[Old])
        {
            Prev[Next[Old] - 1] = 0;
        }
        Next[Following] = 0;
        uint32 Newer = Prev[Old];
        Prev[Following] = Newer;
        if (Newer)
        {
            Next[Newer - 1] = Following + 1;
            continue;
        }
        uint32 *Head = MatchHead(Window, Chain, Key);
        if (*Head == Old + 1)
        {
            *Head = Chain == MatchChain2 ? Following + 1 : 0;
        }
    }
    FreeMatchNode(Window, Old);
}

// Drops from the older part of Node's 2-byte chain the node with its 2-byte
// key, and from its 3-byte chain the one whose first four bytes agree with it
// in the low 28 bits: Node now stands for it. A walk visits at most
// MatchChainStepLimit nodes and finds one such node at most, so it ends
// there: an older node of the same key survived the walk of the newer one,
// which left at least MatchChainStepLimit nodes in between; no later walk
// removes more nodes between them than it adds above, and evictions take the
// oldest nodes first, so no later walk reaches both.
static void UnlinkMatchingChainEntries(MatchWindow *Window, uint32 Node, uint32 Key)
{
    static const uint32 Masks[2] = {0xFFFF, MatchMask28};
    for (int32 Chain = MatchChain2; Chain <= MatchChain3; ++Chain)
    {
        uint32 Mask = Masks[Chain];
        const uint32 *Next = Window->Next[Chain];
        uint32 Link = Next[Node];
        for (uint32 Step = 0; Link && Step < MatchChainStepLimit; ++Step, Link = Next[Link - 1])
        {
            ++Window->ChainSteps;
            if (((MatchNodeKey(Window, Link - 1) ^ Key) & Mask) == 0)
            {
                UnlinkMatchNode(Window, Link - 1, Chain);
                break;
            }
        }
    }
}

void InsertMatchPositions(MatchWindow *Window, const uint8 *P, uint32 N)
{
    // The oldest node leaves (or moves on) while the positions still follow
    // from the indices as they were before P enters.
    uint32 Old = Window->NodeIndex;
    uint32 Following = Old + 1 == Window->Window ? 0 : Old + 1;
    if (Window->Runs[Old] != 0)
    {
        EvictMatchNode(Window, Old, Following);
    }
    Window->NodeIndex = Following;
    ++Window->NextPosition;

    if (Window->SkipCount < 3)
    {
        uint32 Key = ReadMatchKey(Window, P);
        for (int32 Chain = 0; Chain < MatchChainCount; ++Chain)
        {
            uint32 *Head = MatchHead(Window, Chain, Key);
            Window->Next[Chain][Old] = *Head;
            Window->Prev[Chain][Old] = 0;
            if (*Head)
            {
                Window->Prev[Chain][*Head - 1] = Old + 1;
            }
            *Head = Old + 1;
        }
        UnlinkMatchingChainEntries(Window, Old, Key);
        SetMatchNodeRun(Window, Old, Window->RunLength);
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
