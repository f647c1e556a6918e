/*
 * Decodes an arithmetic-coded bit stream and keeps an adaptive symbol model in step with it.
 * BeginArithDecoder fills the value register; then each symbol takes two steps, ArithDecodeTarget
 * to find where the value points and ArithDecodeNarrow to consume the interval the caller chose.
 * The model keeps its escape in slot 0 and known symbols from slot 1 on, and must update its
 * counts exactly as the encoder did. Failures are left in Decoder->Error, which callers test after
 * reading.
 */
#include "tests/support/arith_decoder.h"

#include <algorithm>

static const uint32 Mask31 = 0x7FFFFFFF;
static const uint32 Half = 0x40000000;
static const uint32 Quarter = 0x20000000;
// The decoder looks up to 31 bits further than the encoder wrote; those
// bits are zero. Reading much further means the stream was cut short.
static const uint64 ReadBeyondEnd = 64;

static uint32 ReadArithBit(ArithDecoder *Decoder)
{
    uint64 Bit = Decoder->BitPosition++;
    if (Bit >= Decoder->BitCount)
    {
        // The position keeps counting past the end, so a stream cut short is noticed after 64
        // extra bits.
        if (Bit >= Decoder->BitCount + ReadBeyondEnd && Decoder->Error.empty())
        {
            Decoder->Error = "arithmetic stream ends early";
        }
        return 0;
    }
    // Bits come lowest first: bit 10 is bit 2 of byte 1.
    return (Decoder->Bytes[Bit >> 3] >> (Bit & 7)) & 1;
}

void BeginArithDecoder(ArithDecoder *Decoder, const uint8 *Bytes, uint32 Size)
{
    Decoder->Bytes = Bytes;
    Decoder->BitCount = (uint64)Size * 8;
    Decoder->BitPosition = 0;
    Decoder->Low = 0;
    Decoder->High = Mask31;
    Decoder->Value = 0;
    Decoder->Error.clear();
    for (int Index = 0; Index < 31; ++Index)
    {
        Decoder->Value = (Decoder->Value << 1) | ReadArithBit(Decoder);
    }
}

uint32 ArithDecodeTarget(ArithDecoder *Decoder, uint32 Total)
{
    uint64 Range = (uint64)Decoder->High - Decoder->Low + 1;
    if (Decoder->Value < Decoder->Low || Decoder->Value > Decoder->High || Total == 0)
    {
        Decoder->Error = "arithmetic stream value outside its interval";
        return 0;
    }
    // Inverts the scaling in ArithDecodeNarrow; the + 1 and - 1 make up for its rounding down.
    // With a fresh interval, Total 3 and Value 0x40000000, the target is 1.
    uint64 Target = (((uint64)Decoder->Value - Decoder->Low + 1) * Total - 1) / Range;
    return (uint32)std::min<uint64>(Target, Total - 1);
}

void ArithDecodeNarrow(ArithDecoder *Decoder, uint32 Cum, uint32 Freq, uint32 Total)
{
    // 64 bits are needed because the range can be 2^31 before it is multiplied by a count.
    uint64 Range = (uint64)Decoder->High - Decoder->Low + 1;
    uint32 High = Decoder->Low + (uint32)(Range * (Cum + Freq) / Total) - 1;
    uint32 Low = Decoder->Low + (uint32)(Range * Cum / Total);
    uint32 Value = Decoder->Value;
    for (;;)
    {
        // Both ends agree on the top bit, so it is settled and can be shifted out.
        if ((Low & Half) == (High & Half))
        {
            Low = (Low << 1) & Mask31;
            High = ((High << 1) | 1) & Mask31;
            Value = ((Value << 1) | ReadArithBit(Decoder)) & Mask31;
        }
        else if ((Low & Quarter) && !(High & Quarter))
        {
            // The ends straddle the middle within its two neighbouring quarters, so the top bit is
            // still open. Removing a quarter and doubling widens the interval: 0x30000000 to
            // 0x50000000 becomes 0x20000000 to 0x60000001.
            Low = (Low - Quarter) << 1;
            High = ((High - Quarter) << 1) | 1;
            Value = ((Value - Quarter) << 1) | ReadArithBit(Decoder);
        }
        else
        {
            break;
        }
    }
    Decoder->Low = Low;
    Decoder->High = High;
    Decoder->Value = Value;
}

uint32 ArithDecodeUniform(ArithDecoder *Decoder, uint32 Count)
{
    // Each value has a frequency of 1, so the target is the value itself.
    uint32 Value = ArithDecodeTarget(Decoder, Count);
    ArithDecodeNarrow(Decoder, Value, 1, Count);
    return Value;
}

// ---- model A mirror

void ResetArithModelMirror(ArithModelMirror *Model, uint32 A, uint32 N)
{
    Model->SymbolCount = A + 1;
    Model->MaxSlots = N;
    ResetMirrorSlots(&Model->Slots, A + 1, N);
    Model->Slots.Count[0] = 3;
    Model->Total = 3;
}

// Bucket size for M slots (0: none): the power of two leaving the smallest
// last region, the first on ties, trying sizes up to the first above M.
static uint32 BucketSizeFor(uint32 M)
{
    if (M < 6)
    {
        return 0;
    }
    uint32 Best = 0, BestRest = ~0u;
    // For M = 20, sizes 1, 2 and 4 leave last regions of 5, 2 and 4, and larger sizes leave more,
    // so the answer is 2.
    for (uint32 Size = 1; Size <= 0x8000; Size *= 2)
    {
        uint32 Buckets = std::min((M + Size - 1) / Size, 16u);
        uint32 Rest = std::max(M - (Buckets - 1) * Size, Size);
        if (Rest < BestRest)
        {
            BestRest = Rest;
            Best = Size;
        }
        if (Size > M)
        {
            break;
        }
    }
    return Best;
}

// Halves the counts, drops rare slots, and moves the most frequent one to
// the start of the last bucket (or the tail) the bucket layout chosen for
// the slots before the rescale would scan.
static void RescaleMirror(ArithModelMirror *Model)
{
    MirrorSlots &Slots = Model->Slots;
    // Has to be taken before the halving, which can drop slots and so change Unique.
    uint32 BucketSize = BucketSizeFor(Slots.Unique + 1);
    uint32 BucketLimit = 15 * BucketSize;
    Slots.Count[0] /= 2;
    uint32 Largest = HalveMirrorSlots(&Slots);
    if (Largest != 0)
    {
        // A bucket size of 0 makes the limit 0 as well, so the division is never reached. With 19
        // slots before and after, the size is 2 and the target 19 / 2 * 2 = 18.
        uint32 Target = Slots.Unique < BucketLimit ? Slots.Unique / BucketSize * BucketSize : BucketLimit;
        // Slot 0 is the escape and must not be swapped away.
        Target = std::max(Target, 1u);
        if (Target != Largest)
        {
            SwapMirrorSlots(&Slots, Largest, Target);
        }
    }
    // While slots are free new symbols can still arrive, so the escape needs a count above zero.
    if (Slots.Unique < Model->MaxSlots && Slots.Count[0] == 0)
    {
        Slots.Count[0] = 2;
    }
    Model->Total = SumMirrorCounts(Slots);
}

bool DecodeArithModelSymbol(ArithModelMirror *Model, ArithDecoder *Decoder, uint32 Alphabet, uint32 *Symbol)
{
    return DecodeArithModelSymbolThen(
        Model, Decoder, [&]() { return ArithDecodeUniform(Decoder, Alphabet); }, Symbol);
}

bool DecodeArithModelSymbolThen(ArithModelMirror *Model, ArithDecoder *Decoder,
                                const std::function<uint32()> &ReadNewSymbol, uint32 *Symbol)
{
    MirrorSlots &Slots = Model->Slots;
    if (Model->Total >= 16384)
    {
        RescaleMirror(Model);
    }
    uint32 Target = ArithDecodeTarget(Decoder, Model->Total);
    uint32 Slot = 0, Cum = 0;
    // With counts 3, 2, 4 and target 4, slot 0 covers 0 to 2 and slot 1 covers 3 and 4, so the
    // walk stops at slot 1 with Cum 3.
    while (Slot < Slots.Unique && Cum + Slots.Count[Slot] <= Target)
    {
        Cum += Slots.Count[Slot++];
    }
    if (!Decoder->Error.empty() || Cum + Slots.Count[Slot] <= Target)
    {
        Decoder->Error = Decoder->Error.empty() ? "arithmetic model: target beyond the last slot" : Decoder->Error;
        return false;
    }
    // Narrowing uses the counts the symbol was coded with, so it must come before the increments.
    ArithDecodeNarrow(Decoder, Cum, Slots.Count[Slot], Model->Total);
    ++Slots.Count[Slot];
    ++Model->Total;
    if (Slot != 0)
    {
        *Symbol = Slots.SlotSymbol[Slot];
        return Decoder->Error.empty();
    }

    *Symbol = ReadNewSymbol();
    // A SymbolSlot of 0 means the symbol has no slot yet, as slot 0 belongs to the escape.
    if (*Symbol >= Model->SymbolCount || Slots.SymbolSlot[*Symbol] != 0 || Slots.Unique >= Model->MaxSlots)
    {
        Decoder->Error = "arithmetic model: escape to a symbol that is not new";
        return false;
    }
    Slot = ++Slots.Unique;
    AssignMirrorSlot(&Slots, Slot, *Symbol);
    Slots.Count[Slot] = 2;
    Model->Total += 2;
    // Once the slots are full no escape can occur, so its share of the total is given up.
    if (Slots.Unique == Model->MaxSlots)
    {
        Model->Total -= Slots.Count[0];
        Slots.Count[0] = 0;
    }
    return Decoder->Error.empty();
}
