/*
 * Turns symbols into a bit stream by narrowing an integer interval in proportion to adaptive
 * symbol counts. A caller starts an encoder on a word buffer, lays out a model in its own memory,
 * then codes symbols through the two together, and finally flushes the encoder. A symbol without a
 * slot is coded as the escape in slot 0, after which the caller sends its value uniformly. Counts,
 * total and bucket sums have to stay in step, because the intervals are computed from them. A
 * rescale may move or drop slots, so slot numbers do not stay valid across coding calls.
 */
#include "rt/tessom_arith_coder.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_model_slots.h"

enum
{
    ArithValueMask = 0x7FFFFFFF,
    ArithHalf = 0x40000000,
    ArithQuarter = 0x20000000,
    ArithRescaleTotal = 16384,
    ArithBucketCount = 15
};

// Needs BitCount below 32 on entry, which the reset after each full word ensures. The OR relies on
// BitBuffer having been cleared, since it can set a bit but not clear one.
static void EmitArithBit(ArithEncoder *Encoder, uint32 Bit)
{
    Encoder->BitBuffer |= Bit << Encoder->BitCount;
    if (++Encoder->BitCount == 32)
    {
        *Encoder->Cursor++ = Encoder->BitBuffer;
        Encoder->BitBuffer = 0;
        Encoder->BitCount = 0;
    }
}

// Emits Bit, then the deferred bits, which take its complement.
static void EmitArithBitWithFollow(ArithEncoder *Encoder, uint32 Bit)
{
    EmitArithBit(Encoder, Bit);
    for (; Encoder->FollowCount != 0; --Encoder->FollowCount)
    {
        EmitArithBit(Encoder, Bit ^ 1);
    }
}

void BeginArithEncoder(ArithEncoder *Encoder, uint32 *Buffer)
{
    Encoder->Cursor = Buffer;
    Encoder->Start = Buffer;
    Encoder->BitBuffer = 0;
    Encoder->BitCount = 0;
    Encoder->High = ArithValueMask;
    Encoder->Low = 0;
    Encoder->FollowCount = 0;
}

// Freq and Total must be nonzero and Cum + Freq at most Total. From a fresh encoder, Cum 1, Freq
// 1, Total 4 gives Low 0x20000000 and High 0x3FFFFFFF, so bits 0 and 1 go out and the full
// interval is back.
void ArithEncode(ArithEncoder *Encoder, uint32 Cum, uint32 Freq, uint32 Total)
{
    // Range can reach 2^31, so the products with 16-bit counts need 64 bits.
    uint64 Range = (uint64)(Encoder->High - Encoder->Low) + 1;
    uint32 High = Encoder->Low + (uint32)(Range * (Cum + Freq) / Total) - 1;
    uint32 Low = Encoder->Low + (uint32)(Range * Cum / Total);
    // While both ends share their top bit, that bit is settled and can leave. Low shifts in zeros
    // and High ones, as the ends are inclusive.
    while (((Low ^ High) & ArithHalf) == 0)
    {
        EmitArithBitWithFollow(Encoder, (Low >> 30) & 1);
        Low = (Low << 1) & ArithValueMask;
        High = ((High << 1) | 1) & ArithValueMask;
    }
    // Here Low starts with 01 and High with 10, so the next bit is undecided while the interval
    // may be tiny. Dropping the second bit of both doubles it, and FollowCount remembers the owed
    // bit. Afterwards the interval is wider than 2^29, enough to give each count of a 16-bit total
    // a share.
    while ((Low & ArithQuarter) && !(High & ArithQuarter))
    {
        Low = (Low & (ArithQuarter - 1)) << 1;
        High = ((High << 1) | ArithHalf | 1) & ArithValueMask;
        ++Encoder->FollowCount;
    }
    Encoder->Low = Low & ArithValueMask;
    Encoder->High = High & ArithValueMask;
}

void ArithEncodeUniform(ArithEncoder *Encoder, uint32 Value, uint32 Count)
{
    ArithEncode(Encoder, Value, 1, Count);
}

void EndArithEncoder(ArithEncoder *Encoder)
{
    // Low below a quarter ends the stream with 01, otherwise with 10; either value lies inside the
    // final interval, even when zeros follow. The extra deferred bit supplies the second digit.
    uint32 Bit = (Encoder->Low >> 29) & 1;
    ++Encoder->FollowCount;
    EmitArithBitWithFollow(Encoder, Bit);
    if (Encoder->BitCount != 0)
    {
        *Encoder->Cursor++ = Encoder->BitBuffer;
        Encoder->BitBuffer = 0;
        Encoder->BitCount = 0;
    }
}

uint32 GetArithModelSizeTwoRanges(uint32 A, uint32 N)
{
    // Both tables are rounded to a multiple of four 16-bit entries: A = 255 and N = 10 give 260
    // and 12 entries, hence 600 bytes.
    return (((A + 5) & ~3u) + ((N + 5) & ~3u)) * 2 + 56;
}

uint32 GetArithModelSizeOneRange(uint32 N)
{
    return ((N + 5) >> 2) * 16 + 56;
}

// Bucket of a slot below BucketLimit; the tail has none.
static uint32 ArithBucketOf(const ArithModel *Model, uint32 Slot)
{
    return Slot >> Model->Shift;
}

static void AddArithSlotCount(ArithModel *Model, uint32 Slot, int32 Delta)
{
    uint16 *Count = ArithModelCounts(Model);
    Count[Slot] = (uint16)(Count[Slot] + Delta);
    Model->Total = (uint16)(Model->Total + Delta);
    if (Slot < Model->BucketLimit)
    {
        // The sums are cumulative, so a change in one bucket also shifts those of all later
        // buckets.
        for (uint32 Bucket = ArithBucketOf(Model, Slot); Bucket < ArithBucketCount; ++Bucket)
        {
            Model->BucketSums[Bucket] = (uint16)(Model->BucketSums[Bucket] + Delta);
        }
    }
}

// Sum of the counts of the slots below Slot: the bucket sums up to its
// bucket, then a scan from the start of its bucket (or of the tail).
static uint32 ArithCumulativeCount(const ArithModel *Model, uint32 Slot)
{
    // With 4 slots to a bucket, slot 13 lies in bucket 3: BucketSums[2] covers slots 0 to 11 and
    // the scan adds only Count[12].
    const uint16 *Count = ArithModelCounts(Model);
    uint32 Cum = 0;
    uint32 First = Model->BucketLimit;
    if (Slot < Model->BucketLimit)
    {
        uint32 Bucket = ArithBucketOf(Model, Slot);
        First = Bucket << Model->Shift;
        Cum = Bucket ? Model->BucketSums[Bucket - 1] : 0;
    }
    else if (Model->BucketLimit != 0)
    {
        Cum = Model->BucketSums[ArithBucketCount - 1];
    }
    for (uint32 Index = First; Index < Slot; ++Index)
    {
        Cum += Count[Index];
    }
    return Cum;
}

// Picks the bucket size for M slots: the power of two that leaves the
// smallest scan in the last bucket or the tail.
static void ChooseArithModelBuckets(ArithModel *Model, uint32 M)
{
    if (M < 6)
    {
        Model->BucketSize = 0;
        Model->Shift = 15;
        Model->BucketLimit = 0;
        return;
    }
    uint32 BestRest = 0xFFFFFFFF;
    uint32 BestShift = 0;
    // For M = 100, bucket sizes 1, 2, 4, 8 and 16 leave scans of 85, 70, 40, 8 and 16 slots, so
    // size 8 wins and BucketLimit becomes 120. Ties keep the smaller size.
    for (uint32 Shift = 0; Shift <= 15; ++Shift)
    {
        uint32 Size = 1u << Shift;
        uint32 Buckets = (M + Size - 1) / Size;
        Buckets = Buckets > 16 ? 16 : Buckets;
        uint32 Rest = M - (Buckets - 1) * Size;
        Rest = Rest < Size ? Size : Rest;
        if (Rest < BestRest)
        {
            BestRest = Rest;
            BestShift = Shift;
        }
        if (Size > M)
        {
            break;
        }
    }
    Model->BucketSize = (uint16)(1u << BestShift);
    Model->Shift = (uint16)BestShift;
    Model->BucketLimit = (uint16)(15u << BestShift);
}

static void RebuildArithSums(ArithModel *Model)
{
    const uint16 *Count = ArithModelCounts(Model);
    uint32 Total = 0;
    for (uint32 Bucket = 0; Bucket < ArithBucketCount; ++Bucket)
    {
        Model->BucketSums[Bucket] = 0;
    }
    // The bound is inclusive, because slot 0 is the escape and symbols occupy 1 to UniqueCount.
    for (uint32 Slot = 0; Slot <= Model->UniqueCount; ++Slot)
    {
        Total += Count[Slot];
    }
    uint32 Sum = 0;
    // Buckets past the last slot repeat the running sum, so the last one still covers everything
    // below BucketLimit.
    for (uint32 Bucket = 0; Bucket < ArithBucketCount && Model->BucketSize != 0; ++Bucket)
    {
        uint32 First = Bucket * Model->BucketSize;
        for (uint32 Slot = First; Slot < First + Model->BucketSize && Slot <= Model->UniqueCount; ++Slot)
        {
            Sum += Count[Slot];
        }
        Model->BucketSums[Bucket] = (uint16)Sum;
    }
    Model->Total = (uint16)Total;
}

ArithModel *InitArithModel(void *Memory, uint16 *SlotToSymbol, uint32 A, uint32 N)
{
    if (!Memory)
    {
        return 0;
    }
    uint32 Size = SlotToSymbol ? GetArithModelSizeTwoRanges(A, N) : GetArithModelSizeOneRange(N);
    // Zeroed memory maps every symbol to slot 0, which marks it as not seen yet.
    FillWords(Size / 4, 0, Memory);
    ArithModel *Model = (ArithModel *)Memory;
    Model->SlotToSymbol = SlotToSymbol;
    Model->SymbolToSlot = ArithModelCounts(Model) + ((N + 5) & ~3u);
    Model->MaxSlots = (uint16)N;
    Model->SymbolLimit = (uint16)(A + 1);
    // The buckets must be chosen before the first count is added, since that addition uses
    // BucketLimit and Shift. The escape starts with 3.
    ChooseArithModelBuckets(Model, N + 1);
    AddArithSlotCount(Model, 0, 3);
    return Model;
}

static void RaiseArithUniqueHighWater(ArithModel *Model)
{
    if (Model->UniqueHighWater < Model->UniqueCount)
    {
        Model->UniqueHighWater = Model->UniqueCount;
    }
}

// Halves every count, drops the slots that fall below one and moves the most
// frequent one to the start of the last region a lookup scans.
static void RescaleArithModel(ArithModel *Model)
{
    uint16 *Count = ArithModelCounts(Model);
    // Recorded before halving, which can lower UniqueCount.
    RaiseArithUniqueHighWater(Model);
    ChooseArithModelBuckets(Model, Model->UniqueCount + 1u);
    Count[0] /= 2;
    ModelSlots Slots = {Count, Model->SymbolToSlot, Model->SlotToSymbol, Model->SymbolLimit, Model->UniqueCount};
    uint32 LargestSlot = HalveModelSlots(&Slots);
    Model->UniqueCount = (uint16)Slots.UniqueCount;
    if (LargestSlot != 0)
    {
        // A slot at the start of its region needs no scan. With UniqueCount 45 and buckets of 8
        // the target is slot 40; target 0 becomes 1 to keep the escape in place.
        uint32 Target = Model->BucketLimit;
        if (Model->UniqueCount < Model->BucketLimit)
        {
            Target = Model->UniqueCount - Model->UniqueCount % Model->BucketSize;
        }
        Target = Target == 0 ? 1 : Target;
        if (LargestSlot != Target)
        {
            SwapModelSlots(&Slots, LargestSlot, Target);
        }
    }
    // Dropped slots make room for new symbols again, so an escape count of zero has to be revived
    // to stay codable.
    if (Model->UniqueCount < Model->MaxSlots && Count[0] == 0)
    {
        Count[0] = 2;
    }
    // Must come last: the steps above edit counts directly and leave the sums stale.
    RebuildArithSums(Model);
}

uint32 ArithEncodeSymbol(ArithModel *Model, ArithEncoder *Encoder, uint32 Symbol)
{
    // Done before the slot lookup, because rescaling renumbers slots.
    if (Model->Total >= ArithRescaleTotal)
    {
        RescaleArithModel(Model);
    }
    uint16 *Count = ArithModelCounts(Model);
    uint32 Slot = Model->SymbolToSlot[Symbol];
    // Coded with the counts as they stand before this symbol is learnt, which is all a decoder
    // knows at that point. The first symbol of an empty model covers 3 of 3 and emits no bits; the
    // counts then become 4 for the escape and 2 for slot 1.
    ArithEncode(Encoder, ArithCumulativeCount(Model, Slot), Count[Slot], Model->Total);
    AddArithSlotCount(Model, Slot, 1);
    if (Slot != 0)
    {
        return Symbol;
    }
    Slot = ++Model->UniqueCount;
    Model->SymbolToSlot[Symbol] = (uint16)Slot;
    AddArithSlotCount(Model, Slot, 2);
    if (Model->UniqueCount == Model->MaxSlots)
    {
        // With all slots taken no further symbol can be new, so the escape gives up its whole
        // share.
        AddArithSlotCount(Model, 0, -(int32)Count[0]);
    }
    return NewSymbolEscape;
}

void AdjustArithModelCount(ArithModel *Model, uint32 Symbol, int32 Delta)
{
    uint32 Slot = Model->SymbolToSlot[Symbol];
    if (Slot != 0)
    {
        AddArithSlotCount(Model, Slot, Delta);
    }
}

real64 EstimateArithSymbolCost(const ArithModel *Model, uint32 Symbol, uint32 Alphabet)
{
    uint32 Slot = Model->SymbolToSlot[Symbol];
    if (Slot != 0)
    {
        // A count of 3 in a total of 15 gives -0.25; likelier symbols are more negative. For a new
        // symbol the escape's own share is left out.
        return -((real64)ArithModelCounts(Model)[Slot] + 1) / ((real64)Model->Total + 1);
    }
    return -1.0 / (real64)Alphabet;
}

uint32 GetArithModelUniqueCount(ArithModel *Model)
{
    // Reports the most slots held at any time, not the current number, and may update the model
    // while doing so.
    RaiseArithUniqueHighWater(Model);
    return Model->UniqueHighWater;
}
