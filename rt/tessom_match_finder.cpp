#include "rt/tessom_match_finder.h"

#include "rt/tessom_memory.h"

#include <cstring>

enum
{
    // Nodes visited per chain walk. Data full of one 4-byte key (float arrays
    // of 1.0f, index buffers) would otherwise make every position walk the
    // whole window, and the time grow with the square of the input.
    MatchChainStepLimit = 64,
    MatchMask28 = 0x0FFFFFFF
};

static const uint32 MatchKeyMasks[MatchChainCount] = {0xFFFF, 0xFFFFFF, 0xFFFFFFFF};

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

uint32 GetMatchLengthCode(uint32 Length)
{
    if (Length <= 61)
    {
        return Length - 2;
    }
    if (Length <= 128)
    {
        return 59;
    }
    if (Length < 192)
    {
        return 60;
    }
    if (Length < 256)
    {
        return 61;
    }
    return Length < 512 ? 62 : 63;
}

uint32 GetMatchCodeLength(uint32 Code)
{
    static const uint32 LongLengths[4] = {128, 192, 256, 512};
    return Code < 60 ? Code + 2 : LongLengths[Code - 60];
}

// The little-endian 32-bit key at Position; bytes beyond the content count
// as zero, so the result depends on the content alone.
static uint32 ReadMatchKey(const MatchWindow *Window, const uint8 *Position)
{
    uint32 Left = (uint32)(Window->ContentEnd - Position);
    if (Left >= 4)
    {
        uint32 Key;
        memcpy(&Key, Position, 4);
        return Key;
    }
    uint32 Key = 0;
    for (uint32 Index = 0; Index < Left; ++Index)
    {
        Key |= (uint32)Position[Index] << (8 * Index);
    }
    return Key;
}

static MatchNode **MatchHead(MatchWindow *Window, int32 Chain, uint32 Key)
{
    return &Window->Heads[Chain][FoldHash(Key & MatchKeyMasks[Chain], Window->HeadSizes[Chain])];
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

// Drops from the older part of Node's 2-byte chain the nodes with its 2-byte
// key, and from its 3-byte chain those whose first four bytes agree with it
// in the low 28 bits: Node now stands for them.
static void UnlinkMatchingChainEntries(MatchWindow *Window, MatchNode *Node, uint32 Key)
{
    static const uint32 Masks[2] = {0xFFFF, MatchMask28};
    for (int32 Chain = MatchChain2; Chain <= MatchChain3; ++Chain)
    {
        uint32 Mask = Masks[Chain];
        MatchNode *Older = Node->Next[Chain];
        for (uint32 Step = 0; Older && Step < MatchChainStepLimit; ++Step)
        {
            MatchNode *Next = Older->Next[Chain];
            if (((ReadMatchKey(Window, Older->Position) ^ Key) & Mask) == 0)
            {
                UnlinkMatchNode(Window, Older, Chain);
            }
            Older = Next;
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

struct MatchSearch
{
    MatchWindow *Window;
    const uint8 *P;
    uint32 N;
    MatchCostFunction *Cost;
    void *CostContext;
    LzMatch *Best;
};

// Length and source of a match with Node, aligning runs: a node whose run is
// shorter than the one at P matches just its run; a longer one is matched at
// the end of its run, or at distance 1 when its run reaches P's end.
static uint32 MeasureMatch(const MatchSearch *Search, const MatchNode *Node, uint32 MaxLen, const uint8 **Source)
{
    const uint8 *P = Search->P;
    uint32 R = Search->Window->RunLength;
    uint32 Run = Node->Run;
    if (Run < R)
    {
        *Source = Node->Position;
        return Run + 1;
    }
    if (Node->Position + Run < P + R)
    {
        const uint8 *From = Node->Position + Run - R;
        uint32 Length = R + 1;
        while (Length < MaxLen && From[Length] == P[Length])
        {
            ++Length;
        }
        *Source = From;
        return Length;
    }
    *Source = P - 1;
    return R + 1;
}

static void SearchMatchChain(const MatchSearch *Search, int32 Chain, uint32 MaxLen)
{
    LzMatch *Best = Search->Best;
    const uint8 *P = Search->P;
    MatchNode *Node = *MatchHead(Search->Window, Chain, ReadMatchKey(Search->Window, P));
    for (uint32 Step = 0; Node && Step < MatchChainStepLimit; ++Step, Node = Node->Next[Chain])
    {
        if (Best->Length == MaxLen && Node->Position + Node->Run <= Best->Source)
        {
            return;
        }
        if (Node->Position[0] != P[0])
        {
            continue;
        }
        const uint8 *Source;
        uint32 Length = MeasureMatch(Search, Node, MaxLen, &Source);
        if (Length < Best->Length)
        {
            continue;
        }
        Length = Length < Search->N ? Length : Search->N;
        if (Length < 2)
        {
            continue; // no code stands for a single byte
        }
        uint32 Code = GetMatchLengthCode(Length);
        Length = GetMatchCodeLength(Code);
        real64 Cost = Search->Cost(Search->CostContext, Code, Length, (uint32)(P - Source - 1));
        bool Cheaper = Cost < Best->Cost;
        if (Cheaper || (Cost == Best->Cost && Source > Best->Source))
        {
            Best->Length = Length;
            Best->Code = Code;
            Best->Source = Source;
            Best->Cost = Cheaper ? Cost : Best->Cost;
            if (Length >= MaxLen)
            {
                return;
            }
        }
    }
}

void FindBestMatch(MatchWindow *Window, const uint8 *P, uint32 N, real64 StartCost, MatchCostFunction *Cost,
                   void *CostContext, LzMatch *Match)
{
    Match->Length = 0;
    Match->Code = 0;
    Match->Source = 0;
    Match->Cost = StartCost;
    MatchSearch Search = {Window, P, N, Cost, CostContext, Match};
    if (N >= 3)
    {
        SearchMatchChain(&Search, MatchChain4, N < (uint32)MatchMaxLength ? N : (uint32)MatchMaxLength);
        if (Match->Length <= 3)
        {
            SearchMatchChain(&Search, MatchChain3, N < 3 ? N : 3);
        }
    }
    if (Match->Length <= 2 && N >= 2)
    {
        SearchMatchChain(&Search, MatchChain2, 2);
    }
}

void FindMatchAt(MatchWindow *Window, uint32 Position, const uint8 *P, uint32 N, real64 StartCost,
                 MatchCostFunction *Cost, void *CostContext, LzMatch *Match)
{
    if (Window->LookAheadPosition == (int32)Position)
    {
        *Match = Window->LookAhead;
        Window->LookAheadPosition = -1;
        return;
    }
    if (Position == 0)
    {
        Window->RunLength = CountByteRun(P, N);
    }
    FindBestMatch(Window, P, N, StartCost, Cost, CostContext, Match);
}

const LzMatch *LookAheadMatch(MatchWindow *Window, uint32 Position, const uint8 *P, uint32 N, real64 StartCost,
                              MatchCostFunction *Cost, void *CostContext)
{
    Window->LookAheadPosition = (int32)Position;
    FindBestMatch(Window, P, N, StartCost, Cost, CostContext, &Window->LookAhead);
    return &Window->LookAhead;
}

void InsertMatchedPositions(MatchWindow *Window, const uint8 *P, uint32 N, uint32 Length)
{
    for (uint32 Index = 1; Index < Length && N - Index > 2; ++Index)
    {
        InsertMatchPositions(Window, P + Index, N - Index);
    }
}
