/*
 * Turns a byte string back into range-coded values, and those into symbols of an adaptive model.
 * BeginRangeDecoder loads the first 31 bits; each later decode refills the interval, cuts it into
 * equal steps, finds the step Code lies in and narrows to it. Table decodes do this in two calls,
 * target then narrow, with the same total and no other decode in between. The model finds a slot
 * through Cum, updates its counts and rebuilds Cum when Total reaches NextRebuild, so reads and
 * updates must keep the order the stream was written in.
 */
#include "tests/support/range_decoder.h"

#include <algorithm>

// Bits come most significant first. Past the end each missing bit reads as 0 and sets Error if it
// is still empty, so the value keeps its full width and no byte outside the buffer is read.
static uint32 ReadStreamBits(RangeDecoder *Decoder, uint32 Count)
{
    uint32 Value = 0;
    for (uint32 Index = 0; Index < Count; ++Index)
    {
        uint64 Bit = Decoder->BitPosition++;
        if (Bit >= Decoder->BitCount)
        {
            if (Decoder->Error.empty())
            {
                Decoder->Error = "range stream ends early";
            }
            Value <<= 1;
            continue;
        }
        Value = (Value << 1) | ((Decoder->Bytes[Bit >> 3] >> (7 - (Bit & 7))) & 1);
    }
    return Value;
}

void BeginRangeDecoder(RangeDecoder *Decoder, const uint8 *Bytes, uint32 Size)
{
    Decoder->Bytes = Bytes;
    Decoder->BitCount = (uint64)Size * 8;
    Decoder->BitPosition = 0;
    Decoder->Range = 0x80000000u;
    Decoder->Error.clear();
    // The coded value has 31 bits at the scale of the first byte.
    Decoder->Code = ReadStreamBits(Decoder, 31);
}

static void NormalizeRangeDecoder(RangeDecoder *Decoder)
{
    // On exit Range is above 2^23, so a 14-bit table step is at least 512. A Range of exactly
    // 0x800000 is shifted too and becomes 0x80000000.
    while (Decoder->Range <= 0x800000)
    {
        Decoder->Code = (Decoder->Code << 8) | ReadStreamBits(Decoder, 8);
        Decoder->Range <<= 8;
    }
}

static void NarrowDecoder(RangeDecoder *Decoder, uint32 Step, uint32 Cum, uint32 Freq, uint32 Total)
{
    Decoder->Code -= Step * Cum;
    // The topmost interval also takes the remainder of the division. With Range 2^31 and Total 3,
    // Step is 715827882 and the last value gets 2 more than that.
    Decoder->Range = Cum + Freq >= Total ? Decoder->Range - Step * Cum : Step * Freq;
    if (Decoder->Code >= Decoder->Range && Decoder->Error.empty())
    {
        Decoder->Error = "range stream value outside its interval";
    }
}

static uint32 DecodeEqual(RangeDecoder *Decoder, uint32 Step, uint32 Count)
{
    if (Step == 0)
    {
        Decoder->Error = "range coder interval too narrow";
        return 0;
    }
    // Codes in that remainder would divide to Count itself, so they are clamped to the last value.
    uint32 Value = std::min(Decoder->Code / Step, Count - 1);
    NarrowDecoder(Decoder, Step, Value, 1, Count);
    return Value;
}

uint32 RangeDecodeUniform(RangeDecoder *Decoder, uint32 Count)
{
    NormalizeRangeDecoder(Decoder);
    return DecodeEqual(Decoder, Count ? Decoder->Range / Count : 0, Count);
}

uint32 RangeDecodeUniformShift(RangeDecoder *Decoder, uint32 Shift)
{
    NormalizeRangeDecoder(Decoder);
    return DecodeEqual(Decoder, Decoder->Range >> Shift, 1u << Shift);
}

uint32 RangeDecodeTarget(RangeDecoder *Decoder, uint32 Shift)
{
    NormalizeRangeDecoder(Decoder);
    uint32 Step = Decoder->Range >> Shift;
    return Step ? std::min(Decoder->Code / Step, (1u << Shift) - 1) : 0;
}

void RangeDecodeNarrow(RangeDecoder *Decoder, uint32 Shift, uint32 Cum, uint32 Freq)
{
    // Range is unchanged since the target call, so this gives the same step again.
    NarrowDecoder(Decoder, Decoder->Range >> Shift, Cum, Freq, 1u << Shift);
}

uint32 RangeDecodeTargetOf(RangeDecoder *Decoder, uint32 Total)
{
    NormalizeRangeDecoder(Decoder);
    uint32 Step = Total ? Decoder->Range / Total : 0;
    return Step ? std::min(Decoder->Code / Step, Total - 1) : 0;
}

void RangeDecodeNarrowOf(RangeDecoder *Decoder, uint32 Total, uint32 Cum, uint32 Freq)
{
    NarrowDecoder(Decoder, Decoder->Range / Total, Cum, Freq, Total);
}

// ---- model B mirror

static const uint32 TableBits = 14;
static const uint32 TableTotal = 1u << TableBits;

void ResetRangeModelMirror(RangeModelMirror *Model, uint32 A, uint32 N)
{
    Model->SymbolCount = A + 1;
    Model->MaxSlots = N;
    ResetMirrorSlots(&Model->Slots, A + 1, N);
    // With no slot tabled, the escape (slot 0) covers the whole table, and decoding the first one
    // leaves Range as it was.
    Model->Cum.assign(N + 2, TableTotal);
    Model->Cum[0] = 0;
    Model->Slots.Count[0] = 4;
    Model->Total = 4;
    Model->NextRebuild = 8;
    Model->Interval = 4;
    Model->RescaleLimit = std::clamp(32 * A, 256u, 15160u);
    // For A = 255 the limit is 8160 and the longest interval 510; for A = 10 they are 320 and 128.
    Model->MaxInterval = 2 * A < 128 ? 128 : std::min(2 * A, Model->RescaleLimit / 2 - 32);
    Model->Tabled = 0;
}

// Halves the counts, drops rare slots and moves the most frequent one last.
static void RescaleMirror(RangeModelMirror *Model)
{
    MirrorSlots &Slots = Model->Slots;
    Slots.Count[0] /= 2;
    uint32 Largest = HalveMirrorSlots(&Slots);
    // The last slot receives the rounding remainder when the table is rebuilt.
    if (Largest != 0 && Largest != Slots.Unique)
    {
        SwapMirrorSlots(&Slots, Largest, Slots.Unique);
    }
    // While new symbols can still come, the escape needs a count above zero to keep an interval.
    if (Slots.Unique < Model->MaxSlots && Slots.Count[0] == 0)
    {
        Slots.Count[0] = 1;
    }
    Model->Total = SumMirrorCounts(Slots);
}

static void RebuildMirror(RangeModelMirror *Model)
{
    const MirrorSlots &Slots = Model->Slots;
    // 0x20000 is 8 * TableTotal and the >> 3 below removes the 8: a count of 4 in a Total of 8
    // gets 8192.
    uint32 Scale = 0x20000 / Model->Total;
    Model->Cum[0] = 0;
    for (uint32 Slot = 0; Slot <= Slots.Unique; ++Slot)
    {
        Model->Cum[Slot + 1] = Model->Cum[Slot] + ((Slots.Count[Slot] * Scale) >> 3);
    }
    Model->Cum[Slots.Unique + 1] = TableTotal;
    Model->Tabled = Slots.Unique;
    bool Doubles = 2 * Model->Interval <= Model->MaxInterval;
    Model->Interval = Doubles ? 2 * Model->Interval : Model->Interval;
    Model->NextRebuild = Model->Total + (Doubles ? Model->Interval : Model->MaxInterval);
}

bool DecodeRangeModelSymbol(RangeModelMirror *Model, RangeDecoder *Decoder, uint32 Alphabet, uint32 *Symbol)
{
    return DecodeRangeModelSymbolThen(
        Model, Decoder, [&]() { return RangeDecodeUniform(Decoder, Alphabet); }, Symbol);
}

bool DecodeRangeModelSymbolThen(RangeModelMirror *Model, RangeDecoder *Decoder,
                                const std::function<uint32()> &ReadNewSymbol, uint32 *Symbol)
{
    MirrorSlots &Slots = Model->Slots;
    if (Model->Total >= Model->NextRebuild)
    {
        // Rescaling may renumber slots, so the rebuild has to follow before anything is decoded.
        if (Model->NextRebuild >= Model->RescaleLimit)
        {
            RescaleMirror(Model);
        }
        RebuildMirror(Model);
    }
    uint32 Target = RangeDecodeTarget(Decoder, TableBits);
    auto Bounds = Model->Cum.begin();
    // The last bound not above Target starts the slot; empty intervals are passed over.
    uint32 Slot = (uint32)(std::upper_bound(Bounds, Bounds + Model->Tabled + 2, Target) - Bounds) - 1;
    RangeDecodeNarrow(Decoder, TableBits, Model->Cum[Slot], Model->Cum[Slot + 1] - Model->Cum[Slot]);
    ++Slots.Count[Slot];
    ++Model->Total;
    if (!Decoder->Error.empty())
    {
        return false;
    }
    if (Slot != 0)
    {
        *Symbol = Slots.SlotSymbol[Slot];
        return true;
    }

    // The escape: a slot newer than the table (flag 1 and its index), or a
    // new symbol (flag 0 when there are such slots, then the symbol).
    uint32 Untabled = Slots.Unique - Model->Tabled;
    if (Untabled != 0 && RangeDecodeUniformShift(Decoder, 1) == 1)
    {
        Slot = Model->Tabled + 1 + RangeDecodeUniform(Decoder, Untabled);
        *Symbol = Slots.SlotSymbol[Slot];
    }
    else
    {
        *Symbol = ReadNewSymbol();
        if (*Symbol >= Model->SymbolCount || Slots.SymbolSlot[*Symbol] != 0 || Slots.Unique >= Model->MaxSlots)
        {
            Decoder->Error = "range model: escape to a symbol that is not new";
            return false;
        }
        Slot = ++Slots.Unique;
        AssignMirrorSlot(&Slots, Slot, *Symbol);
        // All slots are taken, so the escape gives up its count. The current table still holds its
        // interval until the next rebuild, which keeps slots newer than the table reachable.
        if (Slots.Unique == Model->MaxSlots)
        {
            Model->Total -= Slots.Count[0];
            Slots.Count[0] = 0;
        }
    }
    Slots.Count[Slot] += 2;
    Model->Total += 2;
    return Decoder->Error.empty();
}
