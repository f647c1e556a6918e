#include "rt/tessom_tavik0.h"

#include "rt/tessom_memory.h"
#include "tests/support/tavik_test_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Worked out by hand: the header of an empty content, then the flush of a
// fresh coder (bit 29 of Low, 0, and its complement) in one word.
TEST(Tavik0, EmptyContentGivesItsHeaderAndOneWord)
{
    EXPECT_EQ(CompressTavik(TavikKind0, {Bytes()}),
              (Bytes{0x00, 0xF1, 0xFF, 0x07, 0x01, 0x02, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x02, 0, 0, 0}));
}

// One literal 'A': escape 3 of 3 and 0 of 65 (six 0 bits), escape 3 of 3 and
// 65 of 256 (a 0 bit and six deferred ones), then the flush: bit 29 of Low,
// 1, and seven 0 bits; fifteen bits in one word.
TEST(Tavik0, OneLiteralGivesTheWorkedOutBytes)
{
    EXPECT_EQ(CompressTavik(TavikKind0, {TextBytes("A")}),
              (Bytes{0x00, 0xF1, 0xFF, 0x07, 0x02, 0x02, 0x00, 0x00, 0x01, 0x01, 0x01, 0x02, 0x80, 0, 0, 0}));
}

// The parser adds negated probabilities and divides a match's sum by its
// length, so once the literal model has seen the bytes a literal always
// rates better: repeats stay literals (and still decode).
TEST(Tavik0, ParserRatesLearntLiteralsAboveMatches)
{
    std::vector<DecodedToken> Abc;
    for (char C : std::string("abcabcabc"))
        Abc.push_back(LiteralToken((uint8)C));
    EXPECT_EQ(TavikTokensOf(TavikKind0, TextBytes("abcabcabc")), Abc);
    EXPECT_EQ(TavikTokensOf(TavikKind0, Bytes(600, 'z')), std::vector<DecodedToken>(600, LiteralToken('z')));
}

TEST(Tavik0, DecoderRefusesADistanceBeyondThePosition)
{
    std::vector<uint32> Memory(GetArithModelSizeTwoRanges(64, 65) / 4);
    std::vector<uint16> Map(GetRangeModelMapSize(256) / 2);
    ArithModel *Length = InitArithModel(Memory.data(), Map.data(), 64, 65);
    std::vector<uint32> Words(16, 0);
    ArithEncoder Encoder;
    BeginArithEncoder(&Encoder, Words.data() + 3);
    ArithEncodeSymbol(Length, &Encoder, 3); // length code 2: 4 bytes
    ArithEncodeUniform(&Encoder, 3, 65);
    ArithEncode(&Encoder, 0, 3, 3); // distance low: escape, then 0 of 4
    ArithEncodeUniform(&Encoder, 0, 4);
    ArithEncode(&Encoder, 0, 3, 3); // distance high: escape, then 0 of 1
    ArithEncodeUniform(&Encoder, 0, 1);
    EndArithEncoder(&Encoder);
    Bytes Block((uint8 *)Words.data(), (uint8 *)Encoder.Cursor);

    std::vector<Bytes> Out;
    std::string Error;
    EXPECT_FALSE(DecodeTavik(TavikKind0, Block, {8}, &Out, &Error));
    EXPECT_NE(Error.find("beyond position"), std::string::npos) << Error;
}

TEST(Tavik0, PlansItsStateFromTheWindow)
{
    EXPECT_EQ(GetTavik0StateSize(255, 256, 262136),
              GetArithModelSizeTwoRanges(255, 256) + 4 * 16376 + 360 + 4 * 32738 + 4 * (65493 + 8 * 262136) +
                  65 * GetArithModelSizeTwoRanges(64, 65) + GetArithModelSizeTwoRanges(3, 4) +
                  GetArithModelSizeTwoRanges(65534, 65535));
    EXPECT_EQ(GetTavik0SymbolMapSize(), GetRangeModelMapSize(65535));
}

// Every stream of the corpus keeps the bytes it had when the parser, match
// finder and coders were first written: faster code must do the same work.
TEST(Tavik0, CorpusStreamsKeepTheirRecordedBytes)
{
    ExpectRecordedTavikStreams(TavikKind0, {
        {"file main", 20448, 0x71F178AB},
        {"file vertices", 27204, 0x88DC81FA},
        {"file indices", 4740, 0x85B63B6D},
        {"file textures", 10264, 0x38EE9890},
        {"vertex floats", 33644, 0x598A9302},
        {"text", 30392, 0x33136F5F},
        {"runs", 20400, 0x2481A650},
        {"random", 48196, 0x69BE52E9},
        {"period 3", 9544, 0xFB51F266},
        {"common-key floats", 34424, 0x356B4AD1},
        {"length-code boundaries", 10520, 0xE1491296},
        {"repeats cut by the end", 5444, 0x7EE1146D},
        {"one byte beyond the window", 40, 0x9AF430CB},
        {"a mix beyond the window", 157444, 0xD2FE8E8F},
    });
}
} // namespace
