#include "rt/tessom_tavik1.h"

#include "rt/tessom_memory.h"
#include "tests/support/tavik_test_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Worked out by hand: the header of an empty content (every model empty,
// so each size is 1, the distance-high one 1 << 10), then the flush of a
// fresh range coder.
TEST(Tavik1, EmptyContentGivesItsHeaderAndFourZeroBytes)
{
    EXPECT_EQ(CompressTavik(TavikKind1, {Bytes()}),
              (Bytes{0x00, 0xFF, 0xFF, 0x07, 0x01, 0x00, 0x08, 0x00, 0x01, 0x01, 0x01, 0x01, 0, 0, 0, 0}));
}

// One literal 'A': escape of length model 0 over the whole range, 0 of 65
// uniformly, escape of literal model 0, 65 of 256 uniformly; the flush then
// writes the byte shifted out and the four bytes of Low.
TEST(Tavik1, OneLiteralGivesTheWorkedOutBytes)
{
    EXPECT_EQ(CompressTavik(TavikKind1, {TextBytes("A")}),
              (Bytes{0x00, 0xFF, 0xFF, 0x07, 0x02, 0x00, 0x08, 0x00, 0x01, 0x01, 0x01, 0x02, 0x00, 0xFF, 0xFF,
                     0xBE, 0x00}));
}

TEST(Tavik1, RepeatIsCodedAsOneMatchAfterItsLiterals)
{
    EXPECT_EQ(TavikTokensOf(TavikKind1, TextBytes("abcabcabc")),
              (std::vector<DecodedToken>{LiteralToken('a'), LiteralToken('b'), LiteralToken('c'),
                                         MatchToken(6, 3)}));
}

TEST(Tavik1, MatchOfHundredIsCutToSixtyOneAndContinues)
{
    Bytes Content;
    for (int Index = 0; Index < 100; ++Index)
    {
        Content.push_back((uint8)Index);
    }
    Content.insert(Content.end(), Content.begin(), Content.end());
    std::vector<DecodedToken> Tokens = TavikTokensOf(TavikKind1, Content);
    ASSERT_EQ(Tokens.size(), 102u);
    EXPECT_EQ(Tokens[100], MatchToken(61, 100));
    EXPECT_EQ(Tokens[101], MatchToken(39, 100));
}

// A stream made with the coder's own primitives whose first token is a
// match: the decoder must refuse it, not read before the content.
TEST(Tavik1, DecoderRefusesADistanceBeyondThePosition)
{
    std::vector<uint32> Memory(GetRangeModelSizeTwoRanges(64, 65) / 4 + GetRangeModelSizeTwoRanges(3, 4) / 4);
    std::vector<uint16> Map(GetRangeModelMapSize(256) / 2);
    RangeModel *Length = InitRangeModel(Memory.data(), Map.data(), 64, 65);
    RangeModel *Low = InitRangeModel(Memory.data() + GetRangeModelSizeTwoRanges(64, 65) / 4, Map.data(), 3, 4);
    Bytes Block(12 + 64, 0);
    RangeEncoder Encoder;
    BeginRangeEncoder(&Encoder, Block.data() + 12);
    RangeEncodeSymbol(Length, &Encoder, 1); // length code 0: 2 bytes
    RangeEncodeUniform(&Encoder, 1, 65);
    RangeEncodeSymbol(Low, &Encoder, 0);
    RangeEncodeUniform(&Encoder, 0, 4);
    RangeEncodeUniform(&Encoder, 0, 1); // distance high, alphabet 1 at position 0
    RangeEncodeUniform(&Encoder, 0, 1); // distance mid
    EndRangeEncoder(&Encoder);
    Block.resize(Encoder.Cursor - Block.data());

    std::vector<Bytes> Out;
    std::string Error;
    EXPECT_FALSE(DecodeTavik(TavikKind1, Block, {4}, &Out, &Error));
    EXPECT_NE(Error.find("beyond position"), std::string::npos) << Error;
}

TEST(Tavik1, PlansItsStateFromTheWindow)
{
    uint32 Model = GetRangeModelSizeTwoRanges(255, 256);
    EXPECT_EQ(GetTavik1StateSize(255, 256, 262143),
              65 * GetRangeModelSizeTwoRanges(64, 65) + 4 * 16376 + 1408 + 4 * 32738 + 4 * (65494 + 8 * 262143) +
                  4 * Model + GetRangeModelSizeTwoRanges(3, 4) + 256 * Model + Model);
    EXPECT_EQ(GetTavik1SymbolMapSize(), 520u);
}

TEST(Tavik1, ContentBeyondTheBlocksCountIsRefused)
{
    struct Owner
    {
        Tavik1Coder *Coder;
    } *Block = nullptr;
    Tavik1Sizes(MultiAllocPointer(&Block, sizeof(Owner)), 0, 4, 1);
    ASSERT_NE(EndMultiAlloc(__FILE__, __LINE__), nullptr);
    Tavik1Coder *Coder = Block->Coder;
    Tavik1Start(Coder, 1);
    uint8 Input[4 + CompressorInputPadding] = {1, 2, 3, 4};
    EXPECT_TRUE(Tavik1CompressBlock(Coder, 4, Input));
    EXPECT_FALSE(Tavik1CompressBlock(Coder, 4, Input));
    uint8 *Stored = nullptr;
    EXPECT_EQ(Tavik1Finish(Coder, &Stored), 0u);
    EXPECT_EQ(Stored, nullptr);
    Tavik1ReleaseOutput(Coder);
    TessomDeallocate(Block);
}

// Every stream of the corpus keeps the bytes it had when the parser, match
// finder and coders were first written: faster code must do the same work.
TEST(Tavik1, CorpusStreamsKeepTheirRecordedBytes)
{
    ExpectRecordedTavikStreams(TavikKind1, {
        {"file main", 13481, 0x1977E39F},
        {"file vertices", 8401, 0x3E3C5146},
        {"file indices", 3336, 0x9484584D},
        {"file textures", 8214, 0x91E9C646},
        {"vertex floats", 10900, 0x756994E5},
        {"text", 13495, 0x35E471D7},
        {"runs", 608, 0x6305F53F},
        {"random", 48901, 0xD4921163},
        {"period 3", 42, 0x93BDCC31},
        {"common-key floats", 30769, 0xD531F542},
        {"length-code boundaries", 7868, 0x5257B6E8},
        {"repeats cut by the end", 3799, 0x9E056E3B},
        {"one byte beyond the window", 50, 0x09AB10A1},
        {"a mix beyond the window", 53456, 0xF0E961D4},
    });
}
} // namespace
