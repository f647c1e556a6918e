/*
 * Drives a range encoder and the adaptive symbol model built on it, comparing their output with
 * hand-worked bytes and steps or reading it back with a separate decoder. RangeEncodeSymbol codes
 * a symbol and updates the model's counts. When it returns NewSymbolEscape, the caller has to code
 * the symbol itself with RangeEncodeUniform straight afterwards, or the stream would not say which
 * symbol was new. An encoder is begun on a buffer and ended before its bytes are taken.
 */
#include "rt/tessom_range_coder.h"

#include "tests/support/range_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
typedef std::vector<uint8> Bytes;

// Owns the two buffers a model works in. Members are initialised in the order declared, so Memory
// and Map have to stay ahead of Model. The size functions return bytes, hence the division by 4
// and 2. A copy of the struct would have its Model still pointing at the original's buffers.
struct ModelBlock
{
    std::vector<uint32> Memory;
    std::vector<uint16> Map;
    RangeModel *Model;

    ModelBlock(uint32 A, uint32 N)
        : Memory(GetRangeModelSizeTwoRanges(A, N) / 4), Map(GetRangeModelMapSize(N) / 2),
          Model(InitRangeModel(Memory.data(), Map.data(), A, N))
    {
    }
};

// Ending the encoder writes its remaining bytes and moves Cursor, so the length may be taken only
// after that. Buffer has to be the one the encoder was begun on.
Bytes Finish(RangeEncoder *Encoder, const Bytes &Buffer)
{
    EndRangeEncoder(Encoder);
    return Bytes(Buffer.begin(), Buffer.begin() + (Encoder->Cursor - Encoder->Start));
}

// One coding step of the hand-worked trace: a table range (Shift 14) or a
// uniform code (Shift 0: Count values; Shift 1: the flag).
struct Step
{
    uint32 Shift, Cum, Freq;
};

TEST(RangeCoder, FreshEncoderEndsWithFourZeroBytes)
{
    Bytes Buffer(16, 0xEE);
    RangeEncoder Encoder;
    BeginRangeEncoder(&Encoder, Buffer.data());
    EXPECT_EQ(Finish(&Encoder, Buffer), Bytes(4, 0));
}

TEST(RangeCoder, HeldBackByteBecomesZeroWhenACarryComes)
{
    Bytes Buffer = {0x12, 0xEE, 0xEE, 0xEE};
    // Low >> 23 is 0xFF here. A later carry would turn that byte into 0 and run on into the 0x12
    // before it, so it cannot be written yet and is only counted as pending.
    RangeEncoder Encoder = {0x7F800000, 0x800000, Buffer.data(), 0, Buffer.data()};
    NormalizeRangeEncoder(&Encoder);
    EXPECT_EQ(Encoder.PendingCount, 1u);
    EXPECT_EQ(Encoder.Cursor, Buffer.data());

    // Bit 31 is the carry and 0x05 the byte below it. The carry raises 0x12 to 0x13 and turns the
    // pending 0xFF into 0x00, after which 0x05 can follow.
    Encoder.Low = 0x80000000u | (0x05u << 23);
    Encoder.Range = 0x800000;
    NormalizeRangeEncoder(&Encoder);
    EXPECT_EQ(Buffer, (Bytes{0x13, 0x00, 0x05, 0xEE}));
    EXPECT_EQ(Encoder.PendingCount, 0u);
}

// The model's own coding must equal these steps, worked out from the model's
// rules: escapes over the whole range, the untabled flag and index, the
// rebuilds at Total 8 and 18 and 20, and the escape vanishing with the last slot.
TEST(RangeModel, CodesTheWorkedTraceThroughEscapeFlagAndRebuild)
{
    // New marks a symbol that must escape. A table range comes first; an escape is followed by a
    // flag only if some slot is not in the table yet. Flag 1 introduces that slot's index, flag 0
    // a new symbol, which is then coded as one of 4.
    struct TraceSymbol
    {
        uint32 Symbol;
        bool New;
        std::vector<Step> Steps;
    };
    // The table's whole range, 1 << 14. After the first rebuild the escape holds 0 to 9830, about
    // 60 percent of it, and symbol 2 the rest.
    const uint32 All = 16384;
    const std::vector<TraceSymbol> Trace = {
        {2, true, {{14, 0, All}, {0, 2, 4}}},
        {2, false, {{14, 0, All}, {1, 1, 2}, {0, 0, 1}}},
        {1, true, {{14, 0, 9830}, {0, 1, 4}}},               // table rebuilt at Total 10
        {2, false, {{14, 9830, All - 9830}}},                // now tabled
        {1, false, {{14, 0, 9830}, {1, 1, 2}, {0, 0, 1}}},
        {0, true, {{14, 0, 9830}, {1, 0, 2}, {0, 0, 4}}},     // flag 0: new beside an untabled slot
        {3, true, {{14, 0, 7372}, {0, 3, 4}}},               // rebuilt at Total 20
        {0, false, {{14, 14743, All - 14743}}},             // slot 3, the last tabled
    };
    ModelBlock Block(3, 4);
    Bytes Coded(64), Replayed(64);
    RangeEncoder ByModel, ByTrace;
    BeginRangeEncoder(&ByModel, Coded.data());
    BeginRangeEncoder(&ByTrace, Replayed.data());
    for (const TraceSymbol &Entry : Trace)
    {
        // The model codes the symbol into one stream, while the listed steps go into the other
        // without touching any model; the finished bytes of both are compared at the end.
        uint32 Result = RangeEncodeSymbol(Block.Model, &ByModel, Entry.Symbol);
        EXPECT_EQ(Result, Entry.New ? (uint32)NewSymbolEscape : Entry.Symbol);
        if (Result == NewSymbolEscape)
        {
            RangeEncodeUniform(&ByModel, Entry.Symbol, 4);
        }
        for (const Step &Part : Entry.Steps)
        {
            if (Part.Shift == 14)
            {
                RangeEncodeShift(&ByTrace, Part.Cum, Part.Freq, 14, All);
            }
            else if (Part.Shift == 1)
            {
                RangeEncodeUniformShift(&ByTrace, Part.Cum, 1, 2);
            }
            else
            {
                RangeEncodeUniform(&ByTrace, Part.Cum, Part.Freq);
            }
        }
    }
    EXPECT_EQ(Finish(&ByModel, Coded), Finish(&ByTrace, Replayed));
    EXPECT_EQ(Block.Model->Count[0], 0) << "the escape vanishes when the last slot is taken";
    EXPECT_EQ(Block.Model->UniqueCount, 4);
}

TEST(RangeModel, EstimatesInverseProbabilitiesAndInfinityOnceTheEscapeIsGone)
{
    ModelBlock Block(7, 4); // eight symbols, four slots
    // The result is an inverse probability, not a number of bits. In a fresh model the escape has
    // all 4 of 4 counts, and the new symbol is then one of 8, which makes 8.
    EXPECT_FLOAT_EQ(EstimateRangeSymbolCost(Block.Model, 5, 8), 4.0f / 4.0f * 8.0f);
    Bytes Buffer(64);
    RangeEncoder Encoder;
    BeginRangeEncoder(&Encoder, Buffer.data());
    // Four different symbols take all four slots, after which the escape is gone and symbol 5 can
    // no longer be coded.
    for (uint32 Symbol : {0u, 1u, 2u, 3u})
    {
        if (RangeEncodeSymbol(Block.Model, &Encoder, Symbol) == NewSymbolEscape)
        {
            RangeEncodeUniform(&Encoder, Symbol, 8);
        }
    }
    // A symbol seen once has a count of 2, so its inverse probability is Total / 2.
    EXPECT_FLOAT_EQ(EstimateRangeSymbolCost(Block.Model, 0, 8), (float)Block.Model->Total / 2.0f);
    EXPECT_TRUE(std::isinf(EstimateRangeSymbolCost(Block.Model, 5, 8)));
}

TEST(RangeModel, TrialCountsUndoneInReverseLeaveTheModelAsItWas)
{
    ModelBlock Block(255, 256);
    Bytes Buffer(64);
    RangeEncoder Encoder;
    BeginRangeEncoder(&Encoder, Buffer.data());
    RangeEncodeSymbol(Block.Model, &Encoder, 'a');
    // The snapshot is taken after one real symbol, so the undo has to restore a model already in
    // use and not merely a fresh one.
    std::vector<uint32> Before(Block.Memory);
    AdjustRangeModelCount(Block.Model, 'a', 1);
    AdjustRangeModelCount(Block.Model, 'b', 1);
    // The first 'b' takes a slot and the second only raises its count. Undoing both must therefore
    // give the slot back as well as the counts.
    AdjustRangeModelCount(Block.Model, 'b', 1);
    EXPECT_EQ(Block.Model->UniqueCount, 2);
    AdjustRangeModelCount(Block.Model, 'b', -1);
    AdjustRangeModelCount(Block.Model, 'b', -1);
    AdjustRangeModelCount(Block.Model, 'a', -1);
    EXPECT_EQ(Block.Memory, Before);
}

// Rescales halve the counts: a symbol seen once survives the first with a
// count of 1, is dropped by the second and then escapes as new again; the
// most frequent symbol moves to the last slot.
TEST(RangeModel, RescaleDropsRareSymbolsAndMovesTheMostFrequentLast)
{
    ModelBlock Block(3, 4);
    RangeModel *Model = Block.Model;
    Bytes Buffer(4096);
    RangeEncoder Encoder;
    BeginRangeEncoder(&Encoder, Buffer.data());
    // Completes an escape with the raw symbol, so that each call codes one whole symbol, and
    // passes the model's answer on.
    auto Code = [&](uint32 Symbol) {
        uint32 Result = RangeEncodeSymbol(Model, &Encoder, Symbol);
        if (Result == NewSymbolEscape)
        {
            RangeEncodeUniform(&Encoder, Symbol, 4);
        }
        return Result;
    };
    Code(1);
    Code(2);
    int Rescales = 0;
    uint32 LastHighWater = 0;
    while (Rescales < 2)
    {
        uint16 Limit = Model->RescaleLimit;
        // This has to be worked out before Code(2), which performs the rebuild and changes Total
        // and NextRebuild. A rebuild is due when Total reaches NextRebuild, and it is a rescale
        // once NextRebuild has reached the limit.
        bool Rescaling = Model->Total >= Model->NextRebuild && Model->NextRebuild >= Limit;
        Code(2);
        if (Rescaling)
        {
            ++Rescales;
            // Slots of symbols count from 1, slot 0 being the escape's, so the last slot equals
            // UniqueCount. For the same reason a 0 in SymbolToSlot means that the symbol is
            // absent.
            EXPECT_EQ(Model->SymbolToSlot[2], Model->UniqueCount) << "rescale " << Rescales;
            LastHighWater = Model->UniqueHighWater;
        }
    }
    // The mark is still 2 after the second rescale, although symbol 1 has lost its slot by then.
    EXPECT_EQ(LastHighWater, 2u);
    EXPECT_EQ(Model->SymbolToSlot[1], 0) << "seen once, dropped by the second rescale";
    EXPECT_EQ(Code(1), (uint32)NewSymbolEscape);
}

// The test decoder's mirror, written apart from the model, must read back
// long skewed sequences that pass many rebuilds and rescales.
TEST(RangeModel, DecoderMirrorReadsBackLongSkewedSequences)
{
    struct Shape
    {
        uint32 A, N, Alphabet, Count;
    };
    // The last shape uses 17 symbols with room for 256, so its slots never run out and the escape
    // stays in use throughout.
    for (Shape Case : {Shape{255, 256, 256, 60000}, Shape{64, 65, 65, 30000}, Shape{3, 4, 4, 20000},
                       Shape{255, 256, 17, 20000}})
    {
        std::mt19937 Rng(Case.A * 7 + Case.Alphabet);
        std::geometric_distribution<uint32> Skew(0.08);
        std::vector<uint32> Symbols;
        for (uint32 Index = 0; Index < Case.Count; ++Index)
        {
            // Runs of 2500 skewed symbols, with a mean of 11.5 before the modulo, alternate with
            // 2500 uniform ones. Symbols thus turn from frequent to rare and back, which makes
            // rescales drop them and later escapes bring them in again.
            uint32 Symbol = Index % 5000 < 2500 ? Skew(Rng) : (uint32)Rng();
            Symbols.push_back(Symbol % Case.Alphabet);
        }
        ModelBlock Block(Case.A, Case.N);
        // The encoder is given no buffer size, so the room has to be ample: 4 bytes per symbol and
        // 64 for the ending.
        Bytes Buffer(Case.Count * 4 + 64);
        RangeEncoder Encoder;
        BeginRangeEncoder(&Encoder, Buffer.data());
        for (uint32 Symbol : Symbols)
        {
            if (RangeEncodeSymbol(Block.Model, &Encoder, Symbol) == NewSymbolEscape)
            {
                RangeEncodeUniform(&Encoder, Symbol, Case.Alphabet);
            }
        }
        Bytes Stream = Finish(&Encoder, Buffer);

        RangeDecoder Decoder;
        BeginRangeDecoder(&Decoder, Stream.data(), (uint32)Stream.size());
        RangeModelMirror Mirror;
        ResetRangeModelMirror(&Mirror, Case.A, Case.N);
        for (uint32 Index = 0; Index < Symbols.size(); ++Index)
        {
            uint32 Symbol;
            // The decoder needs the same alphabet size that followed each escape in the encoder,
            // or the raw symbols would be read with the wrong ranges.
            ASSERT_TRUE(DecodeRangeModelSymbol(&Mirror, &Decoder, Case.Alphabet, &Symbol))
                << Decoder.Error << " at " << Index;
            ASSERT_EQ(Symbol, Symbols[Index]) << "at " << Index << " of model " << Case.A;
        }
    }
}
} // namespace
