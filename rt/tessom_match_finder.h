#ifndef TESSOM_MATCH_FINDER_H
#define TESSOM_MATCH_FINDER_H

// The LZ match finder of both file compressors: hash chains over the 2-, 3-
// and 4-byte prefixes of the last Window positions, with run handling so
// that a long run of one byte takes only a few nodes. The compressor supplies
// the cost of a candidate; the finder keeps the cheapest per byte.

#include "rt/tessom_types.h"

enum
{
    // Spare bytes the file compressor allocates after every input. The finder
    // never reads them: bytes beyond the content count as zero.
    CompressorInputPadding = 8,
    MatchMaxLength = 512,
    MatchLengthCodeCount = 64,
    MatchChainCount = 3
};

enum MatchChain
{
    MatchChain2,
    MatchChain3,
    MatchChain4
};

struct MatchNode
{
    const uint8 *Position; // null for a free node
    uint32 Run;            // bytes after Position equal to it
    MatchNode *Next[MatchChainCount]; // older nodes of the 2-, 3- and 4-byte chains
    MatchNode *Prev[MatchChainCount]; // newer nodes
};

struct LzMatch
{
    uint32 Length; // 0 when there is none; always a length a code stands for
    uint32 Code;   // length code, Length - 2 up to 59
    const uint8 *Source;
    real64 Cost;
};

struct MatchWindow
{
    MatchNode **Heads[MatchChainCount];
    uint32 HeadSizes[MatchChainCount];
    MatchNode *Nodes; // ring of Window nodes, taken in order
    uint32 Window;
    uint32 NodeIndex; // the node the next position takes
    uint32 RunLength; // run at the position being coded
    uint32 SkipCount; // positions inside a run that take no node
    const uint8 *ContentEnd;
    int32 LookAheadPosition; // where LookAhead was found; -1 when none is kept
    LzMatch LookAhead;
};

// Cost of coding a match of length code Code (Length bytes) at distance
// Distance1 + 1; lower is better.
typedef real64 MatchCostFunction(void *Context, uint32 Code, uint32 Length, uint32 Distance1);

// Head table sizes and the bytes of head tables and node ring for Window.
void GetMatchHeadSizes(uint32 Window, uint32 Sizes[MatchChainCount]);
uint32 GetMatchWindowMemorySize(uint32 Window);

// Lays the head tables and node ring into Memory (GetMatchWindowMemorySize
// bytes) for a fresh content of Size bytes at Content; clears what the
// content can reach.
void InitMatchWindow(MatchWindow *Window, void *Memory, uint32 WindowSize, const uint8 *Content, uint32 Size);

// Slot of Key in a table of Size entries.
uint32 FoldHash(uint32 Key, uint32 Size);

// Leading bytes equal to their successor, at most Length - 1 (0 for Length <= 1).
uint32 CountByteRun(const uint8 *Bytes, uint32 Length);

// The length code of a match of Length >= 2 bytes, and the length a code
// stands for (lengths between codes are cut to the code below).
uint32 GetMatchLengthCode(uint32 Length);
uint32 GetMatchCodeLength(uint32 Code);

// Enters position P (N bytes left) into the chains, evicting the oldest
// node, and advances the run state to P + 1.
void InsertMatchPositions(MatchWindow *Window, const uint8 *P, uint32 N);

// The cheapest match at P with N bytes left whose cost per byte beats
// StartCost; Length 0 when none does.
void FindBestMatch(MatchWindow *Window, const uint8 *P, uint32 N, real64 StartCost, MatchCostFunction *Cost,
                   void *CostContext, LzMatch *Match);

// The match a parser weighs at P, Position bytes into the content: the one
// LookAheadMatch kept for Position (used up), else FindBestMatch (the
// content's first position measures its leading run first).
void FindMatchAt(MatchWindow *Window, uint32 Position, const uint8 *P, uint32 N, real64 StartCost,
                 MatchCostFunction *Cost, void *CostContext, LzMatch *Match);

// FindBestMatch at P, Position bytes into the content, kept for the step
// that reaches Position; returns the kept match.
const LzMatch *LookAheadMatch(MatchWindow *Window, uint32 Position, const uint8 *P, uint32 N, real64 StartCost,
                              MatchCostFunction *Cost, void *CostContext);

// Enters the positions after P that a coded match of Length bytes covers,
// while more than 2 bytes remain at each (P itself is entered before the
// match is chosen).
void InsertMatchedPositions(MatchWindow *Window, const uint8 *P, uint32 N, uint32 Length);

#endif
