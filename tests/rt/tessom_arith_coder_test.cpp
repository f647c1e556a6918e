#include "rt/tessom_arith_coder.h"

#include "tests/support/arith_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
struct ModelBlock
{
    std::vector<uint32> Memory;
    std::vector<uint16> Map;
    ArithModel *Model;

    ModelBlock(uint32 A, uint32 N)
        : Memory(GetArithModelSizeTwoRanges(A, N) / 4), Map(GetRangeModelMapSize(N) / 2),
          Model(InitArithModel(Memory.data(), Map.data(), A, N))
    {
    }
};

struct Stream
{
    std::vector<uint32> Words = std::vector<uint32>(1 << 16);
    ArithEncoder Encoder;

    Stream() { BeginArithEncoder(&Encoder, Words.data()); }
    std::vector<uint32> Finish()
    {
        EndArithEncoder(&Encoder);
        return std::vector<uint32>(Words.data(), Encoder.Cursor);
    }
};

uint32 CodeSymbol(ArithModel *Model, ArithEncoder *Encoder, uint32 Symbol, uint32 Alphabet)
{
    uint32 Result = ArithEncodeSymbol(Model, Encoder, Symbol);
    if (Result == NewSymbolEscape)
    {
        ArithEncodeUniform(Encoder, Symbol, Alphabet);
    }
    return Result;
}

TEST(ArithCoder, UniformBitThenFlushFillsOneWord)
{
    Stream Out;
    ArithEncodeUniform(&Out.Encoder, 0, 2);
    // the bit 0, then bit 29 of Low (0) and its complement
    EXPECT_EQ(Out.Finish(), std::vector<uint32>{0x4});
}

// A model of four slots has no buckets: every count is a scan from slot 0.
// The steps are worked out from the model's rules: escape 3 of 3, the next
// occurrence 2 of 6, and the escape gone once the fourth symbol has a slot.
TEST(ArithModel, CodesTheWorkedTraceThroughEscapesUntilTheEscapeVanishes)
{
    struct TraceSymbol
    {
        uint32 Symbol;
        uint32 Cum, Freq, Total;
    };
    const std::vector<TraceSymbol> Trace = {
        {2, 0, 3, 3}, {2, 4, 2, 6}, {1, 0, 4, 7}, {0, 0, 5, 10}, {3, 0, 6, 13}, {1, 3, 2, 9},
    };
    ModelBlock Block(3, 4);
    EXPECT_EQ(Block.Model->BucketSize, 0);
    Stream ByModel, ByTrace;
    for (const TraceSymbol &Entry : Trace)
    {
        bool New = Block.Model->SymbolToSlot[Entry.Symbol] == 0;
        EXPECT_EQ(CodeSymbol(Block.Model, &ByModel.Encoder, Entry.Symbol, 4),
                  New ? (uint32)NewSymbolEscape : Entry.Symbol);
        ArithEncode(&ByTrace.Encoder, Entry.Cum, Entry.Freq, Entry.Total);
        if (New)
        {
            ArithEncodeUniform(&ByTrace.Encoder, Entry.Symbol, 4);
        }
    }
    EXPECT_EQ(ByModel.Finish(), ByTrace.Finish());
    EXPECT_EQ(ArithModelCounts(Block.Model)[0], 0);
}

// Total reaching 16384 rescales before the next symbol, not after it; a
// rescale halves counts, drops those of 1 (that symbol escapes again) and
// brings the escape back.
TEST(ArithModel, RescalesBeforeTheSymbolAfterTotalReaches16384)
{
    ModelBlock Block(255, 256);
    ArithModel *Model = Block.Model;
    Stream Out;
    CodeSymbol(Model, &Out.Encoder, 'r', 256); // count 2, halved to 1 by the first rescale
    while (Model->Total < 16384)
    {
        CodeSymbol(Model, &Out.Encoder, 'a', 256);
    }
    EXPECT_EQ(Model->Total, 16384);
    CodeSymbol(Model, &Out.Encoder, 'a', 256);
    EXPECT_LT(Model->Total, 8200) << "rescaled first";
    EXPECT_EQ(ArithModelCounts(Model)[Model->SymbolToSlot['r']], 1);
    while (Model->Total < 16384)
    {
        CodeSymbol(Model, &Out.Encoder, 'a', 256);
    }
    CodeSymbol(Model, &Out.Encoder, 'a', 256);
    EXPECT_EQ(Model->SymbolToSlot['r'], 0);
    EXPECT_EQ(CodeSymbol(Model, &Out.Encoder, 'r', 256), (uint32)NewSymbolEscape);
    EXPECT_EQ(GetArithModelUniqueCount(Model), 2u);
}

TEST(ArithModel, EstimatesAreNegatedProbabilities)
{
    ModelBlock Block(255, 256);
    EXPECT_DOUBLE_EQ(EstimateArithSymbolCost(Block.Model, 'x', 256), -1.0 / 256);
    Stream Out;
    CodeSymbol(Block.Model, &Out.Encoder, 'x', 256);
    EXPECT_DOUBLE_EQ(EstimateArithSymbolCost(Block.Model, 'x', 256), -(2.0 + 1) / (6 + 1));
    AdjustArithModelCount(Block.Model, 'x', 3);
    EXPECT_DOUBLE_EQ(EstimateArithSymbolCost(Block.Model, 'x', 256), -(5.0 + 1) / (9 + 1));
    AdjustArithModelCount(Block.Model, 'y', 3); // no slot: nothing
    EXPECT_EQ(Block.Model->Total, 9);
}

// The test decoder's mirror, written apart from the model, must read back
// long skewed sequences through rescales, with and without buckets and in
// the large alphabet of Tavik-0's distances.
TEST(ArithModel, DecoderMirrorReadsBackLongSkewedSequences)
{
    struct Shape
    {
        uint32 A, N, Alphabet, Count;
    };
    for (Shape Case : {Shape{255, 256, 256, 60000}, Shape{64, 65, 65, 30000}, Shape{3, 4, 4, 40000},
                       Shape{65534, 65535, 65535, 30000}})
    {
        std::mt19937 Rng(Case.A + Case.Count);
        std::geometric_distribution<uint32> Skew(0.05);
        std::vector<uint32> Symbols;
        for (uint32 Index = 0; Index < Case.Count; ++Index)
        {
            uint32 Symbol = Index % 3000 < 2000 ? Skew(Rng) * 13 : (uint32)Rng();
            Symbols.push_back(Symbol % Case.Alphabet);
        }
        ModelBlock Block(Case.A, Case.N);
        std::vector<uint32> Words(Case.Count * 2 + 16);
        ArithEncoder Encoder;
        BeginArithEncoder(&Encoder, Words.data());
        for (uint32 Symbol : Symbols)
        {
            CodeSymbol(Block.Model, &Encoder, Symbol, Case.Alphabet);
        }
        EndArithEncoder(&Encoder);

        ArithDecoder Decoder;
        BeginArithDecoder(&Decoder, (const uint8 *)Words.data(), 4 * (uint32)(Encoder.Cursor - Words.data()));
        ArithModelMirror Mirror;
        ResetArithModelMirror(&Mirror, Case.A, Case.N);
        for (uint32 Index = 0; Index < Symbols.size(); ++Index)
        {
            uint32 Symbol;
            ASSERT_TRUE(DecodeArithModelSymbol(&Mirror, &Decoder, Case.Alphabet, &Symbol))
                << Decoder.Error << " at " << Index;
            ASSERT_EQ(Symbol, Symbols[Index]) << "at " << Index << " of model " << Case.A;
        }
    }
}
} // namespace
