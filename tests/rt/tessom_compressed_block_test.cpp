/*
 * Checks the block compressor and its decoder against each other for both codec kinds. The tests
 * build contents in memory, compress them through the test codec helper, then decode the block
 * with the original sizes or compare it byte for byte with another block. Further tests make
 * allocations fail, vary the bytes and the address around the input, and damage finished blocks.
 * The random data comes from generators with fixed seeds, so a failing case can be repeated.
 */
#include "rt/tessom_compressed_block.h"

#include "rt/tessom_memory.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"
#include "tests/support/tavik_test_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace
{
struct NamedContents
{
    std::string Name;
    std::vector<Bytes> Contents;
};

// Keeps the low 8 bits of one generator output per byte. The generator is passed by pointer and
// advances, so later calls give other bytes, and a call added in the middle changes the data drawn
// after it.
Bytes RandomBytes(std::mt19937 *Rng, size_t Size)
{
    Bytes Out(Size);
    for (uint8 &Byte : Out)
    {
        Byte = (uint8)(*Rng)();
    }
    return Out;
}

// Appends the bytes in the memory order of the machine that runs the test.
template <typename T> void AppendValue(Bytes *Out, T Value)
{
    uint8 Raw[sizeof(T)];
    memcpy(Raw, &Value, sizeof(T));
    Out->insert(Out->end(), Raw, Raw + sizeof(T));
}

std::vector<NamedContents> RoundTripCorpus()
{
    std::mt19937 Rng(11);
    std::vector<NamedContents> Corpus;
    auto Add = [&](const std::string &Name, std::vector<Bytes> Contents) { Corpus.push_back({Name, Contents}); };

    Add("no contents", {});
    Add("three empty contents", {Bytes(), Bytes(), Bytes()});
    for (size_t Size = 1; Size <= 5; ++Size)
    {
        Add("tiny " + std::to_string(Size), {RandomBytes(&Rng, Size), Bytes(Size, 'q')});
    }
    // A run of 3 gives x, y, three r, z and three zeros, 9 bytes in all. The second run ends the
    // content, so a match there has to stop at the last byte.
    for (uint32 Run : {3u, 4u, 5u, 6u, 7u, 10u, 17u, 62u, 129u, 256u, 513u, 600u})
    {
        Bytes Content = {'x', 'y'};
        Content.insert(Content.end(), Run, 'r');
        Content.push_back('z');
        Content.insert(Content.end(), Run, 0);
        Add("run " + std::to_string(Run), {Content});
    }
    for (uint32 Period : {2u, 3u, 4u, 7u, 16u, 100u})
    {
        Bytes Unit = RandomBytes(&Rng, Period), Content;
        // Whole units are appended, so the size can pass 3000: period 7 stops after 429 units at
        // 3003 bytes.
        while (Content.size() < 3000)
        {
            Content.insert(Content.end(), Unit.begin(), Unit.end());
        }
        Add("period " + std::to_string(Period), {Content});
    }

    static const char *const Words[] = {"vertex ", "index ", "bone ", "material ", "texture ", "the ", "of "};
    Bytes Text;
    while (Text.size() < 20000)
    {
        const char *Word = Words[Rng() % 7];
        Text.insert(Text.end(), Word, Word + strlen(Word));
    }
    Bytes Floats, Indices;
    for (int Index = 0; Index < 8000; ++Index)
    {
        AppendValue(&Floats, Index % 4 == 3 ? 1.0f : (float)(Rng() % 2000) / 13.0f);
        // 0x2321 is a table of 2-bit entries: the shifts 0, 2, 4, 6, 8 and 10 give 1, 0, 2, 0, 3,
        // 0. Indices 0 to 5 therefore store 40, 0, 80, 0, 120, 0, and the next six store the same
        // values plus 1.
        AppendValue(&Indices, (uint16)(Index / 6 + (0x2321 >> (Index % 6 * 2) & 3) * 40));
    }
    Add("section of floats, indices and text", {Floats, Indices, Text});
    Add("random", {RandomBytes(&Rng, 30000)});
    Add("empty between", {Bytes(), Text, Bytes()});

    // Lengths around every length-code boundary, each a repeat of the start.
    Bytes Prefix = RandomBytes(&Rng, 600), Boundaries = Prefix;
    // The longest copy, 513 bytes, still fits in the 600 of Prefix. The random byte after a copy
    // nearly always differs from the prefix byte that would come next, so the match ends at the
    // wanted length.
    for (uint32 Length : {2u, 3u, 60u, 61u, 62u, 63u, 127u, 128u, 129u, 130u, 191u, 192u, 193u, 255u, 256u, 257u,
                          511u, 512u, 513u})
    {
        Boundaries.insert(Boundaries.end(), Prefix.begin(), Prefix.begin() + Length);
        Boundaries.push_back((uint8)Rng());
    }
    Add("length code boundaries", {Boundaries});

    // Repeats just inside and just beyond the window of either codec.
    Bytes Far = RandomBytes(&Rng, 262200);
    Far.insert(Far.end(), Far.begin(), Far.begin() + 3000);               // distance 262200: too far
    Far.insert(Far.end(), Far.begin() + 2000, Far.begin() + 4000);          // distance 263200
    Far.insert(Far.end(), Far.end() - 262130, Far.end() - 262130 + 3000); // distance 262130: within
    Add("beyond the window", {Far});
    return Corpus;
}

// The parameter is the codec kind, so a test below runs once per kind.
class TavikBlock : public ::testing::TestWithParam<TavikKind>
{
};

std::vector<uint32> SizesOf(const std::vector<Bytes> &Contents)
{
    std::vector<uint32> Sizes;
    for (const Bytes &Content : Contents)
    {
        Sizes.push_back((uint32)Content.size());
    }
    return Sizes;
}

TEST_P(TavikBlock, DecodesEveryContentOfTheCorpus)
{
    for (const NamedContents &Case : RoundTripCorpus())
    {
        Bytes Block = CompressTavik(GetParam(), Case.Contents);
        std::vector<Bytes> Out;
        std::string Error;
        ASSERT_TRUE(DecodeTavik(GetParam(), Block, SizesOf(Case.Contents), &Out, &Error)) << Case.Name << ": "
                                                                                            << Error;
        EXPECT_EQ(Out, Case.Contents) << Case.Name;
    }
}

// The planned output is not a bound: three contents of 256 distinct bytes
// already exceed it. The buffer grows and the bytes stay those of a block
// planned large enough from the start.
TEST_P(TavikBlock, OutputGrowsPastThePlanWithTheSameBytes)
{
    std::mt19937 Rng(2);
    std::vector<Bytes> Contents;
    for (int Index = 0; Index < 3; ++Index)
    {
        Bytes Distinct(256);
        for (int Byte = 0; Byte < 256; ++Byte)
        {
            Distinct[Byte] = (uint8)Byte;
        }
        // A shuffled permutation holds each byte value once, so no byte repeats within a content.
        std::shuffle(Distinct.begin(), Distinct.end(), Rng);
        Contents.push_back(Distinct);
    }
    void *Marker = MarkLeakCheck();
    Bytes Grown = CompressTavik(GetParam(), Contents);
    EXPECT_TRUE(ReportLeaksSince(Marker)) << "the grown output is freed";
    EXPECT_GT(Grown.size(), GetPlannedCompressedSize(768, 3));
    EXPECT_EQ(Grown, CompressTavik(GetParam(), Contents, 0, 0, 100000));
    std::vector<Bytes> Out;
    std::string Error;
    ASSERT_TRUE(DecodeTavik(GetParam(), Grown, SizesOf(Contents), &Out, &Error)) << Error;
    EXPECT_EQ(Out, Contents);
}

// When the output cannot grow, the block fails (logged) instead of being
// written past its end or cut short, and nothing stays allocated.
TEST_P(TavikBlock, OutputThatCannotGrowFailsTheBlockWithoutLeaks)
{
    std::vector<Bytes> Contents(3);
    for (Bytes &Content : Contents)
    {
        for (int Byte = 0; Byte < 256; ++Byte)
        {
            // 7 is odd, so the product modulo 256 takes each value once: 36 gives 252 and 37 wraps
            // to 3.
            Content.push_back((uint8)(Byte * 7));
        }
    }
    // Round Fail lets only the allocation of that number fail. The loop ends at the first round in
    // which nothing failed, when the block needed no more than Fail allocations.
    for (int Fail = 0;; ++Fail)
    {
        void *Marker = MarkLeakCheck();
        LogCapture Capture;
        Bytes Block;
        bool Failed;
        {
            AllocationFaults Faults;
            Faults.FailOnly(Fail);
            Block = CompressTavik(GetParam(), Contents);
            Failed = Faults.Failed();
        }
        EXPECT_TRUE(ReportLeaksSince(Marker));
        if (!Failed)
        {
            EXPECT_FALSE(Block.empty());
            EXPECT_GE(Fail, 2) << "the block and at least one growth were allocated";
            break;
        }
        EXPECT_TRUE(Block.empty()) << "allocation " << Fail;
        // Allocation 0 is the block itself, so the growth message is due only from allocation 1
        // on.
        EXPECT_TRUE(Fail == 0 || Capture.Contains("Unable to grow the compressed output")) << Fail;
    }
}

// Neither the spare bytes after an input nor its address change the block:
// the literal model is chosen by the position in the content.
TEST_P(TavikBlock, BlockDependsOnTheContentAlone)
{
    std::mt19937 Rng(4);
    Bytes Tail = RandomBytes(&Rng, 700);
    // The contents end in zeros and in 0xAB, two of the padding values below. A compressor that
    // looked past the end would see these runs go on and produce another block.
    Tail.insert(Tail.end(), 9, 0);
    Bytes Run = RandomBytes(&Rng, 300);
    Run.insert(Run.end(), 7, 0xAB);
    std::vector<Bytes> Contents = {Tail, Run, Bytes{0, 0, 0}};
    Bytes Reference = CompressTavik(GetParam(), Contents);
    for (uint8 Padding : {0x00, 0xAB, 0xFF})
    {
        for (uint32 Offset = 0; Offset < 4; ++Offset)
        {
            EXPECT_EQ(CompressTavik(GetParam(), Contents, Padding, Offset), Reference)
                << "padding " << (int)Padding << " offset " << Offset;
        }
    }
}

// Cut or damaged blocks are refused or decode to something; nothing is read
// or written out of bounds (the sanitizer build checks).
TEST_P(TavikBlock, DamagedBlocksNeverReadOutOfBounds)
{
    std::mt19937 Rng(9);
    Bytes Content = RandomBytes(&Rng, 500);
    Content.insert(Content.end(), Content.begin(), Content.end());
    std::vector<Bytes> Contents = {Content, Bytes(300, 'k')};
    Bytes Block = CompressTavik(GetParam(), Contents);
    int Refused = 0;
    std::vector<Bytes> Out;
    std::string Error;
    // Cuts at multiples of 4 and stops short of the full size, so the intact block is not among
    // them.
    for (size_t Cut = 0; Cut < Block.size(); Cut += 4)
    {
        Bytes Short(Block.begin(), Block.begin() + Cut);
        Refused += !DecodeTavik(GetParam(), Short, SizesOf(Contents), &Out, &Error);
    }
    for (int Trial = 0; Trial < 300; ++Trial)
    {
        Bytes Damaged = Block;
        // The first 24 bytes stay intact, and the block must be longer than that for the modulus
        // to work. The mask lies between 1 and 255, so the chosen byte really changes.
        Damaged[24 + Rng() % (Damaged.size() - 24)] ^= (uint8)(1 + Rng() % 255);
        Refused += !DecodeTavik(GetParam(), Damaged, SizesOf(Contents), &Out, &Error);
    }
    // Some damage may still decode, so only a minimum is asked. There is one cut per 4 bytes, so
    // the limit is half their number: 800 bytes would give 200 cuts and need more than 100
    // refusals, with refused trials counted in.
    EXPECT_GT(Refused, (int)Block.size() / 8);
}

// The lambda supplies the test name suffix, which gtest requires to be unique. A third kind would
// also be named Tavik1 and clash, so extend the choice along with the list.
INSTANTIATE_TEST_SUITE_P(BothCodecs, TavikBlock, ::testing::Values(TavikKind0, TavikKind1),
                         [](const ::testing::TestParamInfo<TavikKind> &Info) {
                             return Info.param == TavikKind0 ? std::string("Tavik0") : std::string("Tavik1");
                         });
} // namespace
