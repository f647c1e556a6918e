/*
 * Adaptive range encoding: the encoder narrows an interval held in Low and Range and writes out
 * its settled bytes, while a model turns symbol counts into intervals. A symbol gets a slot at its
 * first use, and slot 0 is the escape. Counts change with each symbol but the cumulative table
 * only at rebuilds, so slots newer than the table are coded through the escape. For a new symbol
 * RangeEncodeSymbol writes just the escape and returns NewSymbolEscape. Coding runs from
 * BeginRangeEncoder to EndRangeEncoder, with each model set up by InitRangeModel first.
 */
#include "rt/tessom_range_coder.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_model_slots.h"

#include <cmath>

enum
{
    RangeTopValue = 0x800000, // normalization shifts bytes out while Range <= this
    CumTableBase = 0x8000,
    CumTableShift = 14,
    CumTableTotal = 1 << CumTableShift
};

static void PutRangeByte(RangeEncoder *Encoder, uint32 Byte)
{
    *++Encoder->Cursor = (uint8)Byte;
}

// Writes the bytes held back so far and then Byte; with a carry the byte
// before them rises by one and the held-back 0xFF bytes become 0x00.
static void ReleaseRangeBytes(RangeEncoder *Encoder, bool Carry, uint32 Byte)
{
    if (Carry)
    {
        ++*Encoder->Cursor;
    }
    uint32 Filler = Carry ? 0x00 : 0xFF;
    for (; Encoder->PendingCount != 0; --Encoder->PendingCount)
    {
        PutRangeByte(Encoder, Filler);
    }
    PutRangeByte(Encoder, Byte & 0xFF);
}

void BeginRangeEncoder(RangeEncoder *Encoder, uint8 *Buffer)
{
    Encoder->Low = 0;
    Encoder->Range = 0x80000000u;
    // Cursor rests on the last byte written, hence one before Buffer at the start. The interval
    // begins as 0 to 0x80000000 and only narrows, so no carry can arrive before the first byte is
    // out.
    Encoder->Cursor = Buffer - 1;
    Encoder->PendingCount = 0;
    Encoder->Start = Buffer;
}

void NormalizeRangeEncoder(RangeEncoder *Encoder)
{
    while (Encoder->Range <= RangeTopValue)
    {
        uint32 Low = Encoder->Low;
        // Bits 23 to 30 of Low are the next byte and bit 31 is the carry. Below 0x7F800000 the
        // byte is not 0xFF, so a later carry stops in it and the held-back bytes are settled;
        // 0x12345678 writes 0x24. From 0x80000000 up the carry has happened. In between, a carry
        // could still pass through the 0xFF byte, so it is only counted.
        if (Low < 0x7F800000u)
        {
            ReleaseRangeBytes(Encoder, false, Low >> 23);
        }
        else if (Low >= 0x80000000u)
        {
            ReleaseRangeBytes(Encoder, true, Low >> 23);
        }
        else
        {
            ++Encoder->PendingCount;
        }
        Encoder->Low = (Low & 0x7FFFFF) << 8;
        Encoder->Range <<= 8;
    }
}

static void NarrowRange(RangeEncoder *Encoder, uint32 Step, uint32 Cum, uint32 Freq, uint32 Total)
{
    Encoder->Low += Step * Cum;
    // The last interval takes what the division left over: with Range 16777216 and Total 3, Step
    // is 5592405 and the third interval gets 5592406.
    if (Cum + Freq >= Total)
    {
        Encoder->Range -= Step * Cum;
    }
    else
    {
        Encoder->Range = Step * Freq;
    }
}

void RangeEncode(RangeEncoder *Encoder, uint32 Cum, uint32 Freq, uint32 Total)
{
    NormalizeRangeEncoder(Encoder);
    NarrowRange(Encoder, Encoder->Range / Total, Cum, Freq, Total);
}

void RangeEncodeShift(RangeEncoder *Encoder, uint32 Cum, uint32 Freq, uint32 Shift, uint32 Total)
{
    NormalizeRangeEncoder(Encoder);
    NarrowRange(Encoder, Encoder->Range >> Shift, Cum, Freq, Total);
}

void RangeEncodeUniform(RangeEncoder *Encoder, uint32 Value, uint32 Count)
{
    NormalizeRangeEncoder(Encoder);
    NarrowRange(Encoder, Encoder->Range / Count, Value, 1, Count);
}

void RangeEncodeUniformShift(RangeEncoder *Encoder, uint32 Value, uint32 Shift, uint32 Count)
{
    NormalizeRangeEncoder(Encoder);
    NarrowRange(Encoder, Encoder->Range >> Shift, Value, 1, Count);
}

void EndRangeEncoder(RangeEncoder *Encoder)
{
    NormalizeRangeEncoder(Encoder);
    uint32 Low = Encoder->Low;
    uint32 Top = Low >> 23;
    ReleaseRangeBytes(Encoder, Top >= 256, Top);
    PutRangeByte(Encoder, (Low >> 15) & 0xFF);
    PutRangeByte(Encoder, (Low >> 7) & 0xFF);
    PutRangeByte(Encoder, (Low << 1) & 0xFF);
    // From here on Cursor lies one past the last byte, which makes GetRangeEncoderBitCount exact.
    ++Encoder->Cursor;
}

uint32 GetRangeEncoderBitCount(const RangeEncoder *Encoder)
{
    return (uint32)(Encoder->Cursor - Encoder->Start) * 8;
}

// Entries of the per-slot arrays of a model with N slots.
static uint32 RangeModelSlotEntries(uint32 N)
{
    // N + 2 rounded up to a multiple of 4, which holds the escape, N slots and the closing entry
    // of the cumulative table: N 10 gives 12.
    return (N + 5) & ~3u;
}

uint32 GetRangeModelSizeTwoRanges(uint32 A, uint32 N)
{
    return (((A + 5) & ~3u) + (((N + 5) >> 2) << 3) + 46) * 2;
}

uint32 GetRangeModelSizeOneRange(uint32 N)
{
    return ((N + 5) >> 2) * 24 + 92;
}

uint32 GetRangeModelMapSize(uint32 N)
{
    return ((N + 5) >> 2) << 3;
}

RangeModel *InitRangeModel(void *Memory, uint16 *SlotToSymbol, uint32 A, uint32 N)
{
    if (!Memory)
    {
        return 0;
    }
    uint32 Size = SlotToSymbol ? GetRangeModelSizeTwoRanges(A, N) : GetRangeModelSizeOneRange(N);
    FillWords(Size / 4, 0, Memory);

    RangeModel *Model = (RangeModel *)Memory;
    uint16 *CumTable = RangeModelCumTable(Model);
    Model->SlotToSymbol = SlotToSymbol;
    Model->Count = CumTable + RangeModelSlotEntries(N) + 6;
    Model->SymbolToSlot = Model->Count + RangeModelSlotEntries(N);
    Model->SymbolLimit = (uint16)(A + 1);
    Model->MaxSlots = (uint16)N;

    Model->Count[0] = 4;
    Model->Total = 4;
    Model->NextRebuild = 8;
    Model->Interval = 4;
    uint32 RescaleLimit = 32 * A;
    RescaleLimit = RescaleLimit < 256 ? 256 : (RescaleLimit > 15160 ? 15160 : RescaleLimit);
    Model->RescaleLimit = (uint16)RescaleLimit;
    uint32 MaxInterval = 2 * A < 128 ? 128 : 2 * A;
    if (2 * A >= 128 && MaxInterval > RescaleLimit / 2 - 32)
    {
        MaxInterval = RescaleLimit / 2 - 32;
    }
    Model->MaxInterval = (uint16)MaxInterval;

    // The escape alone holds the whole range.
    CumTable[0] = CumTableBase;
    // With Cum 0 and the full total as Freq, NarrowRange leaves the interval as it is, so escapes
    // cost nothing before the first rebuild.
    for (int32 Slot = 1; Slot <= 5; ++Slot)
    {
        CumTable[Slot] = CumTableBase + CumTableTotal;
    }
    return Model;
}

static void RaiseRangeUniqueHighWater(RangeModel *Model)
{
    if (Model->UniqueHighWater < Model->UniqueCount)
    {
        Model->UniqueHighWater = Model->UniqueCount;
    }
}

// Halves every count, drops the slots that fall below one, and moves the most
// frequent slot to the end of the table.
static void RescaleRangeModel(RangeModel *Model)
{
    RaiseRangeUniqueHighWater(Model);
    uint16 *Count = Model->Count;
    Count[0] /= 2;
    ModelSlots Slots = {Count, Model->SymbolToSlot, Model->SlotToSymbol, Model->SymbolLimit, Model->UniqueCount};
    uint32 LargestSlot = HalveModelSlots(&Slots);
    Model->UniqueCount = (uint16)Slots.UniqueCount;
    if (LargestSlot != 0 && LargestSlot != Model->UniqueCount)
    {
        SwapModelSlots(&Slots, LargestSlot, Model->UniqueCount);
    }
    // While slots are free a new symbol can still come, so the escape must keep a count above
    // zero.
    if (Model->UniqueCount < Model->MaxSlots && Count[0] == 0)
    {
        Count[0] = 1;
    }
    uint32 Total = 0;
    for (uint32 Slot = 0; Slot <= Model->UniqueCount; ++Slot)
    {
        Total += Count[Slot];
    }
    Model->Total = (uint16)Total;
}

static void RebuildRangeCumTable(RangeModel *Model)
{
    uint16 *CumTable = RangeModelCumTable(Model);
    // Scale carries three extra bits for precision, removed by the shift below. With counts 6 and
    // 4, Scale is 13107, the escape gets 9830 and slot 1 the remaining 6554 of 16384.
    uint32 Scale = 0x20000 / Model->Total;
    CumTable[0] = CumTableBase;
    for (uint32 Slot = 0; Slot <= Model->UniqueCount; ++Slot)
    {
        CumTable[Slot + 1] = (uint16)(CumTable[Slot] + ((Model->Count[Slot] * Scale) >> 3));
    }
    CumTable[Model->UniqueCount + 1] = CumTableBase + CumTableTotal;
    Model->TabledCount = Model->UniqueCount;
    if (2 * Model->Interval <= Model->MaxInterval)
    {
        Model->Interval = (uint16)(2 * Model->Interval);
        Model->NextRebuild = (uint16)(Model->Total + Model->Interval);
    }
    else
    {
        Model->NextRebuild = (uint16)(Model->Total + Model->MaxInterval);
    }
}

uint32 RangeEncodeSymbol(RangeModel *Model, RangeEncoder *Encoder, uint32 Symbol)
{
    if (Model->Total >= Model->NextRebuild)
    {
        // Rescaling can move slots, so the table is rebuilt right after it and before the symbol
        // is coded.
        if (Model->NextRebuild >= Model->RescaleLimit)
        {
            RescaleRangeModel(Model);
        }
        RebuildRangeCumTable(Model);
    }
    const uint16 *CumTable = RangeModelCumTable(Model);
    uint32 Slot = Model->SymbolToSlot[Symbol];
    uint32 Coded = (Slot >= 1 && Slot <= Model->TabledCount) ? Slot : 0;
    RangeEncodeShift(Encoder, CumTable[Coded] - CumTableBase, CumTable[Coded + 1] - CumTable[Coded], CumTableShift,
                     CumTableTotal);
    ++Model->Count[Coded];
    ++Model->Total;
    if (Coded != 0)
    {
        return Symbol;
    }

    // The escape: either a slot newer than the table, or a new symbol.
    uint32 Result = Symbol;
    uint32 Untabled = Model->UniqueCount - Model->TabledCount;
    if (Slot != 0)
    {
        // A bit of 1 announces a slot newer than the table, followed by its place among those:
        // with TabledCount 3 and five slots, slot 5 is sent as value 1 out of 2.
        RangeEncodeUniformShift(Encoder, 1, 1, 2);
        RangeEncodeUniform(Encoder, Slot - Model->TabledCount - 1, Untabled);
    }
    else
    {
        // With no untabled slot the escape can only mean a new symbol, so the bit is left out.
        if (Untabled != 0)
        {
            RangeEncodeUniformShift(Encoder, 0, 1, 2);
        }
        Slot = ++Model->UniqueCount;
        Model->SymbolToSlot[Symbol] = (uint16)Slot;
        // With the last slot taken the escape loses its count, but the table keeps its interval
        // until the next rebuild, so slots not yet tabled can still be coded.
        if (Model->UniqueCount == Model->MaxSlots)
        {
            Model->Total = (uint16)(Model->Total - Model->Count[0]);
            Model->Count[0] = 0;
        }
        Result = NewSymbolEscape;
    }
    Model->Count[Slot] += 2;
    Model->Total += 2;
    return Result;
}

void AdjustRangeModelCount(RangeModel *Model, uint32 Symbol, int16 Delta)
{
    uint32 Slot = Model->SymbolToSlot[Symbol];
    if (Slot == 0)
    {
        if (Delta <= 0 || Model->UniqueCount >= Model->MaxSlots)
        {
            return;
        }
        Slot = ++Model->UniqueCount;
        Model->SymbolToSlot[Symbol] = (uint16)Slot;
        Model->Count[Slot] = (uint16)Delta;
        // The escape rises by one with each slot added here, and the end of the function takes
        // that back: adding 2 for an absent symbol and then -2 restores Total.
        ++Model->Count[0];
        Model->Total = (uint16)(Model->Total + 1 + Delta);
        return;
    }
    Model->Count[Slot] = (uint16)(Model->Count[Slot] + Delta);
    Model->Total = (uint16)(Model->Total + Delta);
    if (Model->Count[Slot] == 0)
    {
        Model->SymbolToSlot[Symbol] = 0;
        --Model->UniqueCount;
        --Model->Count[0];
        --Model->Total;
    }
}

uint32 GetRangeModelUniqueCount(RangeModel *Model)
{
    // Rescaling raises the mark before it drops slots, so slots added since then are taken in
    // here.
    RaiseRangeUniqueHighWater(Model);
    return Model->UniqueHighWater;
}

real64 Log2(real32 X)
{
    return std::log2((real64)X);
}
