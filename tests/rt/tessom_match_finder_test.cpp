#include "rt/tessom_match_finder.h"

#include "tests/support/tavik_corpus.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
struct WindowBlock
{
    std::vector<uint32> Memory;
    MatchWindow Window;

    WindowBlock(uint32 Size, const Bytes &Content)
        : Memory(GetMatchWindowMemorySize(Size) / 4 + 1)
    {
        InitMatchWindow(&Window, Memory.data(), Size, Content.data(), (uint32)Content.size());
    }
};

// Inserts every position as the compressors do after a literal.
void InsertAll(MatchWindow *Window, const Bytes &Content, uint32 Count)
{
    Window->RunLength = CountByteRun(Content.data(), (uint32)Content.size());
    for (uint32 Position = 0; Position < Count; ++Position)
    {
        InsertMatchPositions(Window, Content.data() + Position, (uint32)Content.size() - Position);
    }
}

uint32 KeyAt(const Bytes &Content, const uint8 *Position)
{
    uint32 Key = 0;
    for (uint32 Index = 0; Index < 4; ++Index)
    {
        size_t At = (size_t)(Position - Content.data()) + Index;
        Key |= (uint32)(At < Content.size() ? Content[At] : 0) << (8 * Index);
    }
    return Key;
}

// Every chain is a proper doubly linked list, ends within the ring, holds
// only live nodes whose key belongs to its slot, and every link of a node
// is part of a chain reachable from a head.
void ExpectChainsSound(const MatchWindow &Window, const Bytes &Content)
{
    static const uint32 Masks[3] = {0xFFFF, 0xFFFFFF, 0xFFFFFFFF};
    for (int Chain = 0; Chain < MatchChainCount; ++Chain)
    {
        std::set<uint32> Reached;
        for (uint32 Slot = 0; Slot < Window.HeadSizes[Chain]; ++Slot)
        {
            uint32 Newer = 0;
            uint32 Steps = 0;
            for (uint32 Link = Window.Heads[Chain][Slot]; Link; Newer = Link, Link = Window.Next[Chain][Link - 1])
            {
                ASSERT_LE(++Steps, Window.Window) << "cycle in chain " << Chain;
                ASSERT_NE(Window.Runs[Link - 1], 0u) << "free node in chain " << Chain;
                ASSERT_EQ(Window.Prev[Chain][Link - 1], Newer) << "chain " << Chain;
                const uint8 *Position = MatchNodePosition(&Window, Link - 1);
                ASSERT_EQ(FoldHash(KeyAt(Content, Position) & Masks[Chain], Window.HeadSizes[Chain]), Slot);
                Reached.insert(Link - 1);
            }
        }
        for (uint32 Index = 0; Index < Window.Window; ++Index)
        {
            if (Window.Next[Chain][Index] || Window.Prev[Chain][Index])
            {
                ASSERT_TRUE(Reached.count(Index)) << "stale link at node " << Index << " chain " << Chain;
            }
        }
    }
}

// The position node Index holds, null for a free node.
const uint8 *HeldPosition(const MatchWindow &Window, uint32 Index)
{
    return Window.Runs[Index] ? MatchNodePosition(&Window, Index) : nullptr;
}

TEST(MatchFinder, HeadSizesFoldHashRunsAndLengthCodes)
{
    uint32 Sizes[3];
    GetMatchHeadSizes(262143, Sizes);
    EXPECT_EQ(std::vector<uint32>(Sizes, Sizes + 3), (std::vector<uint32>{16376, 32738, 65494}));
    GetMatchHeadSizes(262136, Sizes);
    EXPECT_EQ(std::vector<uint32>(Sizes, Sizes + 3), (std::vector<uint32>{16376, 32738, 65493}));
    GetMatchHeadSizes(64, Sizes);
    EXPECT_EQ(std::vector<uint32>(Sizes, Sizes + 3), (std::vector<uint32>{7, 7, 7}));

    EXPECT_EQ(FoldHash(100, 7), 4u); // 100 -> 14 + 2 = 16 -> 2 + 2
    EXPECT_EQ(FoldHash(6, 7), 6u);
    EXPECT_EQ(FoldHash(12, 7), 6u); // 1 + 5: a multiple of Size - 1 folds to Size - 1, not 0
    // The fold itself, repeated, against the one division the finder makes.
    std::mt19937 Rng(3);
    for (uint32 Size : {7u, 16376u, 32738u, 65494u, 65493u})
    {
        for (int Index = 0; Index < 20000; ++Index)
        {
            uint32 Key = (uint32)Rng();
            Key = Index % 4 == 0 ? Key % 4096 * (Size - 1) : Index % 4 == 1 ? Key % (4 * Size) : Key;
            uint32 Folded = Key;
            while (Folded >= Size)
            {
                Folded = Folded / Size + Folded % Size;
            }
            ASSERT_EQ(FoldHash(Key, Size), Folded) << Key << " in " << Size;
        }
    }

    const uint8 Run[] = {'a', 'a', 'a', 'b', 'b'};
    EXPECT_EQ(CountByteRun(Run, 0), 0u);
    EXPECT_EQ(CountByteRun(Run, 1), 0u);
    EXPECT_EQ(CountByteRun(Run, 2), 1u);
    EXPECT_EQ(CountByteRun(Run, 3), 2u);
    EXPECT_EQ(CountByteRun(Run, 5), 2u);

    const uint32 Lengths[][2] = {{2, 0},     {61, 59},    {62, 59},  {128, 59}, {129, 60}, {191, 60},
                                 {192, 61},  {255, 61},   {256, 62}, {511, 62}, {512, 63}, {9000, 63}};
    for (const auto &Row : Lengths)
    {
        EXPECT_EQ(GetMatchLengthCode(Row[0]), Row[1]) << Row[0];
    }
    const uint32 Codes[][2] = {{0, 2}, {59, 61}, {60, 128}, {61, 192}, {62, 256}, {63, 512}};
    for (const auto &Row : Codes)
    {
        EXPECT_EQ(GetMatchCodeLength(Row[0]), Row[1]) << Row[0];
    }
}

// The first position of a run of 10 takes a node with Run 9, the next six
// take none; when the ring comes round the node moves forward through those
// free slots, one per eviction, while its Run is at least 4.
TEST(MatchFinder, RunNodeSkipsPositionsAndMovesThroughTheRun)
{
    Bytes Content(10, 'x');
    for (int Index = 0; Index < 30; ++Index)
    {
        Content.push_back((uint8)('A' + Index));
    }
    const uint32 Ring = 16;
    WindowBlock Block(Ring, Content);
    InsertAll(&Block.Window, Content, Ring);
    const MatchWindow &Window = Block.Window;
    EXPECT_EQ(HeldPosition(Window, 0), Content.data());
    EXPECT_EQ(MatchNodeRun(&Window, 0), 9u);
    for (int Index = 1; Index <= 6; ++Index)
    {
        EXPECT_EQ(HeldPosition(Window, Index), nullptr) << Index;
    }
    EXPECT_EQ(HeldPosition(Window, 7), Content.data() + 7);

    for (uint32 Eviction = 1; Eviction <= 5; ++Eviction)
    {
        InsertMatchPositions(&Block.Window, Content.data() + Ring + Eviction - 1,
                             (uint32)Content.size() - Ring - Eviction + 1);
        EXPECT_EQ(HeldPosition(Window, Eviction), Content.data() + Eviction) << Eviction;
        EXPECT_EQ(MatchNodeRun(&Window, Eviction), 9 - Eviction);
        ExpectChainsSound(Block.Window, Content);
    }
    InsertMatchPositions(&Block.Window, Content.data() + Ring + 5, (uint32)Content.size() - Ring - 5);
    EXPECT_EQ(HeldPosition(Window, 6), Content.data() + 6) << "Run 4 still moves";
    InsertMatchPositions(&Block.Window, Content.data() + Ring + 6, (uint32)Content.size() - Ring - 6);
    EXPECT_EQ(HeldPosition(Window, 7), Content.data() + 7) << "Run 3 leaves: node 7 keeps its own position";
    ExpectChainsSound(Block.Window, Content);
}

// Nodes that a newer position with the same key replaces leave their chain
// with cleared links, so evicting or moving them later cannot cut or
// cross-link another chain.
TEST(MatchFinder, ChainsStaySoundThroughEvictionsAndRuns)
{
    std::mt19937 Rng(5);
    Bytes Content;
    while (Content.size() < 3000)
    {
        switch (Rng() % 4)
        {
        case 0:
            Content.insert(Content.end(), 3 + Rng() % 12, (uint8)('a' + Rng() % 3));
            break;
        case 1:
            for (const char *Word = "abcab"; *Word; ++Word)
            {
                Content.push_back((uint8)*Word);
            }
            break;
        default:
            Content.push_back((uint8)('a' + Rng() % 4));
        }
    }
    WindowBlock Block(97, Content);
    Block.Window.RunLength = CountByteRun(Content.data(), (uint32)Content.size());
    for (uint32 Position = 0; Position < Content.size(); ++Position)
    {
        InsertMatchPositions(&Block.Window, Content.data() + Position, (uint32)Content.size() - Position);
        if (Position % 37 == 0 || Position + 1 == Content.size())
        {
            ExpectChainsSound(Block.Window, Content);
            if (HasFatalFailure())
            {
                FAIL() << "after position " << Position;
            }
        }
    }
}

// Prefers the longest match, then the nearest.
struct PreferLong
{
    uint32 UsefulLength(real64) const
    {
        return MatchMaxLength;
    }
    bool CostWithin(uint32, uint32 Length, uint32 Distance1, real64, real64 *Cost) const
    {
        *Cost = -(real64)Length + Distance1 * 1e-6;
        return true;
    }
};

TEST(MatchFinder, FindsTheRepeatAndNeverReachesPastTheContent)
{
    std::string Text = "abcabcabc";
    Bytes Content(Text.begin(), Text.end());
    WindowBlock Block(1024, Content);
    InsertAll(&Block.Window, Content, 3);
    LzMatch Match;
    PreferLong Costs;
    FindBestMatch(&Block.Window, Content.data() + 3, 6, 0.0, &Costs, &Match);
    EXPECT_EQ(Match.Length, 6u);
    EXPECT_EQ(Match.Source, Content.data());
    EXPECT_EQ(Match.Code, 4u);

    Bytes Run(20, 'z');
    WindowBlock RunBlock(1024, Run);
    InsertAll(&RunBlock.Window, Run, 1);
    FindBestMatch(&RunBlock.Window, Run.data() + 1, 19, 0.0, &Costs, &Match);
    EXPECT_EQ(Match.Length, 19u);
    EXPECT_EQ(Match.Source, Run.data()) << "distance 1 inside a run";
}
// Floats of which every other one is 1.0f put one 4-byte key at every eighth
// position, and each search finds only short matches: without the step
// limit every walk of that key's chain would cross the whole window, and the
// work per position would grow with the input (to some 630 nodes at 80 KB).
// A run of one byte cannot show the limit: its positions take no nodes.
TEST(MatchFinder, ChainWalksStopAtTheStepLimit)
{
    const uint32 Size = 80000;
    Bytes Content = MakeCommonKeyFloats(Size, 99);
    WindowBlock Block(262143, Content);
    MatchWindow *Window = &Block.Window;
    Window->RunLength = CountByteRun(Content.data(), Size);
    PreferLong Costs;
    for (uint32 Position = 0; Position < Size; ++Position)
    {
        LzMatch Match;
        FindBestMatch(Window, Content.data() + Position, Size - Position, 0.0, &Costs, &Match);
        InsertMatchPositions(Window, Content.data() + Position, Size - Position);
    }
    // Each position walks three chains to search and two to unlink at most.
    EXPECT_LE(Window->ChainSteps, (uint64)Size * 5 * MatchChainStepLimit);
}
} // namespace
