#ifndef TESSOM_MATCH_FINDER_H
#define TESSOM_MATCH_FINDER_H

// The LZ match finder of both file compressors: hash chains over the 2-, 3-
// and 4-byte prefixes of the last Window positions, with run handling so
// that a long run of one byte takes only a few nodes. The compressor supplies
// the cost of a candidate; the finder keeps the cheapest per byte.

#include "rt/tessom_types.h"

#include <cstring>

enum
{
    // Spare bytes the file compressor allocates after every input. The finder
    // never reads them: bytes beyond the content count as zero.
    CompressorInputPadding = 8,
    MatchMaxLength = 512,
    MatchLengthCodeCount = 64,
    MatchChainCount = 3,
    // Nodes visited per chain walk. Data full of one 4-byte key (float arrays
    // of 1.0f, index buffers) would otherwise make every position walk the
    // whole window, and the time grow with the square of the input.
    MatchChainStepLimit = 64
};

enum MatchChain
{
    MatchChain2,
    MatchChain3,
    MatchChain4
};

struct LzMatch
{
    uint32 Length; // 0 when there is none; always a length a code stands for
    uint32 Code;   // length code, Length - 2 up to 59
    const uint8 *Source;
    real64 Cost;
};

// The window's nodes form a ring of Window nodes, taken in order, one per
// position entered (or left free inside a run), so that a node's position
// follows from its index: node NodeIndex is the next to take a position,
// NextPosition, and each node before it holds the position as many places
// before (the node at NodeIndex itself holds NextPosition - Window until it
// is taken). Each field of the nodes lies in an array of its own, so that a
// chain walk touches only the links of its chain, and the runs only where
// RunFlags says a node has one. Links name a node by its index + 1; 0 is
// none.
struct MatchWindow
{
    uint32 *Heads[MatchChainCount]; // per slot the newest node of its chain
    uint32 HeadSizes[MatchChainCount];
    uint32 *Next[MatchChainCount]; // per node the older node of each chain
    uint32 *Prev[MatchChainCount]; // per node the newer node of each chain
    uint32 *Runs;                  // per node its run (bytes after it equal to it) + 1; 0 for a free node
    uint32 *RunFlags;              // one bit per node: whether its run is not 0
    uint32 Window;
    uint32 NodeIndex;          // the node the next position takes
    const uint8 *NextPosition; // the position it takes
    uint32 RunLength; // run at the position being coded
    uint32 SkipCount; // positions inside a run that take no node
    const uint8 *ContentEnd;
    int32 LookAheadPosition; // where LookAhead was found; -1 when none is kept
    LzMatch LookAhead;
    uint32 ChainSteps; // nodes visited by chain walks in this content (a work count for tests)
};

// The compressor's measure of a candidate match, passed to the searches as a
// type with these members, so that the search calls them directly:
//   uint32 UsefulLength(real64 BestCost): the longest code length (2..512)
//     whose match might still cost at most BestCost; below 2 when none can.
//   bool CostWithin(uint32 Code, uint32 Length, uint32 Distance1, real64
//     Limit, real64 *Cost): the cost of coding a match of length code Code
//     (Length bytes) at distance Distance1 + 1, lower is better; false, and
//     no cost, only when that cost is surely above Limit.

// Head table sizes and the bytes of head tables and node ring for Window.
void GetMatchHeadSizes(uint32 Window, uint32 Sizes[MatchChainCount]);
uint32 GetMatchWindowMemorySize(uint32 Window);

// Lays the head tables and node ring into Memory (GetMatchWindowMemorySize
// bytes) for a fresh content of Size bytes at Content; clears what the
// content can reach.
void InitMatchWindow(MatchWindow *Window, void *Memory, uint32 WindowSize, const uint8 *Content, uint32 Size);

// Slot of Key in a table of Size (at least 2) entries: Key folded as
// Key / Size + Key mod Size while it is Size or more. A fold keeps Key's
// remainder modulo Size - 1 and never reaches 0, so a Key of Size or more
// ends as the one value in 1 .. Size - 1 with that remainder: one division.
inline uint32 FoldHash(uint32 Key, uint32 Size)
{
    if (Key < Size)
    {
        return Key;
    }
    uint32 Rest = Key % (Size - 1);
    return Rest != 0 ? Rest : Size - 1;
}

// Leading bytes equal to their successor, at most Length - 1 (0 for Length <= 1).
uint32 CountByteRun(const uint8 *Bytes, uint32 Length);

// The length code of a match of Length >= 2 bytes, and the length a code
// stands for (lengths between codes are cut to the code below).
inline uint32 GetMatchLengthCode(uint32 Length)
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

inline uint32 GetMatchCodeLength(uint32 Code)
{
    static const uint32 LongLengths[4] = {128, 192, 256, 512};
    return Code < 60 ? Code + 2 : LongLengths[Code - 60];
}

// The little-endian 32-bit key at Position; bytes beyond the content count
// as zero, so the result depends on the content alone.
inline uint32 ReadMatchKey(const MatchWindow *Window, const uint8 *Position)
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

// The head of the chain of Key's slot.
inline uint32 *MatchHead(MatchWindow *Window, int32 Chain, uint32 Key)
{
    static const uint32 KeyMasks[MatchChainCount] = {0xFFFF, 0xFFFFFF, 0xFFFFFFFF};
    return &Window->Heads[Chain][FoldHash(Key & KeyMasks[Chain], Window->HeadSizes[Chain])];
}

// The position node Index holds (when it is not free).
inline const uint8 *MatchNodePosition(const MatchWindow *Window, uint32 Index)
{
    uint32 Back = Window->NodeIndex - Index;
    if ((int32)Back <= 0)
    {
        Back += Window->Window;
    }
    return Window->NextPosition - Back;
}

// The run of node Index (when it is not free).
inline uint32 MatchNodeRun(const MatchWindow *Window, uint32 Index)
{
    return (Window->RunFlags[Index >> 5] >> (Index & 31)) & 1 ? Window->Runs[Index] - 1 : 0;
}

// Enters position P (N bytes left) into the chains, evicting the oldest
// node, and advances the run state to P + 1.
void InsertMatchPositions(MatchWindow *Window, const uint8 *P, uint32 N);

// The cheapest match at P with N bytes left whose cost per byte beats
// StartCost; Length 0 when none does.
template <typename Costs>
void FindBestMatch(MatchWindow *Window, const uint8 *P, uint32 N, real64 StartCost, Costs *Cost, LzMatch *Match);

// The match a parser weighs at P, Position bytes into the content: the one
// LookAheadMatch kept for Position (used up), else FindBestMatch (the
// content's first position measures its leading run first).
template <typename Costs>
void FindMatchAt(MatchWindow *Window, uint32 Position, const uint8 *P, uint32 N, real64 StartCost, Costs *Cost,
                 LzMatch *Match);

// FindBestMatch at P, Position bytes into the content, kept for the step
// that reaches Position; returns the kept match.
template <typename Costs>
const LzMatch *LookAheadMatch(MatchWindow *Window, uint32 Position, const uint8 *P, uint32 N, real64 StartCost,
                              Costs *Cost);

// Enters the positions after P that a coded match of Length bytes covers,
// while more than 2 bytes remain at each (P itself is entered before the
// match is chosen).
void InsertMatchedPositions(MatchWindow *Window, const uint8 *P, uint32 N, uint32 Length);

// The searches, here so that each compressor's measure is called directly.

struct MatchSearchState
{
    MatchWindow *Window;
    const uint8 *P;
    uint32 N;
    LzMatch *Best;
    uint32 Useful; // the longest code length that may still replace Best
    // While the 4-byte chain is walked and the shorter chains may still be
    // searched, their links are loaded alongside, one per node, so that
    // their cache misses overlap (the walks of P's entry use them too).
    uint32 Ahead[2]; // the next link of the 2- and 3-byte chains to load
};

inline void LoadShorterChainsAhead(MatchSearchState *Search)
{
    for (int32 Chain = MatchChain2; Chain <= MatchChain3; ++Chain)
    {
        uint32 Link = Search->Ahead[Chain];
        if (Link)
        {
            Search->Ahead[Chain] = Search->Window->Next[Chain][Link - 1];
            __builtin_prefetch(MatchNodePosition(Search->Window, Link - 1));
        }
    }
}

// Bytes from Length on that From and P share, up to Limit: four at a time,
// then one by one, so that nothing past Limit is read.
inline uint32 ExtendMatch(const uint8 *From, const uint8 *P, uint32 Length, uint32 Limit)
{
    while (Length + 4 <= Limit)
    {
        uint32 A, B;
        memcpy(&A, From + Length, 4);
        memcpy(&B, P + Length, 4);
        uint32 Differ = A ^ B;
        if (Differ != 0)
        {
            return Length + ((uint32)__builtin_ctz(Differ) >> 3);
        }
        Length += 4;
    }
    while (Length < Limit && From[Length] == P[Length])
    {
        ++Length;
    }
    return Length;
}

// Length and source of a match with the node at Position whose run is Run,
// aligning runs: a node whose run is shorter than the one at P matches just
// its run; a longer one is matched at the end of its run, or at distance 1
// when its run reaches P's end. Returns 0 for a match that cannot reach the
// best length, and stops measuring at Limit (the extension counts no further
// than it needs to).
inline uint32 MeasureMatch(const MatchSearchState *Search, const uint8 *Position, uint32 Run, uint32 Limit,
                           const uint8 **Source)
{
    const uint8 *P = Search->P;
    uint32 R = Search->Window->RunLength;
    if (Run < R)
    {
        *Source = Position;
        return Run + 1;
    }
    if (Position + Run < P + R)
    {
        const uint8 *From = Position + Run - R;
        uint32 Need = Search->Best->Length;
        if (Need > R + 1 && Need <= Limit && From[Need - 1] != P[Need - 1])
        {
            return 0; // shorter than the best
        }
        *Source = From;
        return ExtendMatch(From, P, R + 1, Limit);
    }
    *Source = P - 1;
    return R + 1;
}

template <typename Costs>
void SearchMatchChain(MatchSearchState *Search, Costs *Cost, int32 Chain, uint32 MaxLen)
{
    MatchWindow *Window = Search->Window;
    LzMatch *Best = Search->Best;
    const uint8 *P = Search->P;
    const uint32 *Next = Window->Next[Chain];
    uint32 Link = *MatchHead(Window, Chain, ReadMatchKey(Window, P));
    for (uint32 Step = 0; Link && Step < MatchChainStepLimit; ++Step, Link = Next[Link - 1])
    {
        ++Window->ChainSteps;
        if (Chain == MatchChain4 && Best->Length <= 3)
        {
            LoadShorterChainsAhead(Search);
        }
        uint32 Index = Link - 1;
        const uint8 *Position = MatchNodePosition(Window, Index);
        if (Best->Length == MaxLen && Position + MatchNodeRun(Window, Index) <= Best->Source)
        {
            return;
        }
        if (Position[0] != P[0])
        {
            continue;
        }
        // Past Useful + 1 bytes a match below the long codes is of no use.
        uint32 Limit = Search->Useful < 61 && Search->Useful + 1 < MaxLen ? Search->Useful + 1 : MaxLen;
        const uint8 *Source;
        uint32 Length = MeasureMatch(Search, Position, MatchNodeRun(Window, Index), Limit, &Source);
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
        real64 MatchCost;
        uint32 Distance1 = (uint32)(P - Source - 1);
        if (Length > Search->Useful || !Cost->CostWithin(Code, Length, Distance1, Best->Cost, &MatchCost))
        {
            continue;
        }
        bool Cheaper = MatchCost < Best->Cost;
        if (Cheaper || (MatchCost == Best->Cost && Source > Best->Source))
        {
            Best->Length = Length;
            Best->Code = Code;
            Best->Source = Source;
            if (Cheaper)
            {
                Best->Cost = MatchCost;
                Search->Useful = Cost->UsefulLength(MatchCost);
            }
            if (Length >= MaxLen)
            {
                return;
            }
        }
    }
}

template <typename Costs>
void FindBestMatch(MatchWindow *Window, const uint8 *P, uint32 N, real64 StartCost, Costs *Cost, LzMatch *Match)
{
    Match->Length = 0;
    Match->Code = 0;
    Match->Source = 0;
    Match->Cost = StartCost;
    MatchSearchState Search = {Window, P, N, Match, Cost->UsefulLength(StartCost), {0, 0}};
    if (Search.Useful < 2)
    {
        return; // no match can beat the start
    }
    if (N >= 3)
    {
        uint32 Key = ReadMatchKey(Window, P);
        Search.Ahead[MatchChain2] = *MatchHead(Window, MatchChain2, Key);
        Search.Ahead[MatchChain3] = *MatchHead(Window, MatchChain3, Key);
        SearchMatchChain(&Search, Cost, MatchChain4, N < (uint32)MatchMaxLength ? N : (uint32)MatchMaxLength);
        if (Match->Length <= 3)
        {
            SearchMatchChain(&Search, Cost, MatchChain3, N < 3 ? N : 3);
        }
    }
    if (Match->Length <= 2 && N >= 2)
    {
        SearchMatchChain(&Search, Cost, MatchChain2, 2);
    }
}

template <typename Costs>
void FindMatchAt(MatchWindow *Window, uint32 Position, const uint8 *P, uint32 N, real64 StartCost, Costs *Cost,
                 LzMatch *Match)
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
    FindBestMatch(Window, P, N, StartCost, Cost, Match);
}

template <typename Costs>
const LzMatch *LookAheadMatch(MatchWindow *Window, uint32 Position, const uint8 *P, uint32 N, real64 StartCost,
                              Costs *Cost)
{
    Window->LookAheadPosition = (int32)Position;
    FindBestMatch(Window, P, N, StartCost, Cost, &Window->LookAhead);
    return &Window->LookAhead;
}

#endif
