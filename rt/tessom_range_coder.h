#ifndef TESSOM_RANGE_CODER_H
#define TESSOM_RANGE_CODER_H

// Byte-oriented range encoder with carry propagation, and the adaptive
// frequency model B that codes from a cumulative table scaled to 2^14. The
// bytes produced are stored in TS2 files, so every step below is part of the
// format: a decoder mirrors it exactly.

#include "rt/tessom_types.h"

#include <cmath>

enum
{
    // What the symbol coders answer for a symbol seen for the first time; the
    // caller then codes the symbol uniformly over its alphabet.
    NewSymbolEscape = 0x20000
};

struct RangeEncoder
{
    uint32 Low;          // bit 31 is a pending carry, bits 0..30 the value
    uint32 Range;
    uint8 *Cursor;       // the last byte written (the one a carry goes into)
    uint32 PendingCount; // 0xFF bytes held back until a carry is ruled out
    uint8 *Start;
};

struct RangeModel
{
    uint16 Total;
    uint16 NextRebuild;
    uint16 MaxInterval;
    uint16 Interval;
    uint16 RescaleLimit;
    uint16 UniqueCount;
    uint16 TabledCount;
    uint16 MaxSlots;
    uint16 *SymbolToSlot;
    uint16 *Count; // slot 0 is the escape
    uint16 UniqueHighWater;
    uint16 SymbolLimit; // A + 1: the length of the SymbolToSlot table in use
    uint16 *SlotToSymbol;
    // Followed in the block by CumTable[], 0x8000 + the scaled count of the
    // slots below each slot, for slots 0 .. TabledCount + 1.
};

inline uint16 *RangeModelCumTable(RangeModel *Model) { return (uint16 *)(Model + 1); }
inline const uint16 *RangeModelCumTable(const RangeModel *Model) { return (const uint16 *)(Model + 1); }

// Starts an encoder whose first byte goes to Buffer. Every coding operation
// normalizes first and may write up to three bytes (plus held-back 0xFF
// bytes); the caller keeps room for them.
void BeginRangeEncoder(RangeEncoder *Encoder, uint8 *Buffer);
void NormalizeRangeEncoder(RangeEncoder *Encoder);

// Narrow the interval to [Cum, Cum + Freq) of Total (by division), of
// 2^Shift (by shifting; Total is only used for the last-symbol test), or to
// Value out of Count equally likely values.
void RangeEncode(RangeEncoder *Encoder, uint32 Cum, uint32 Freq, uint32 Total);
void RangeEncodeShift(RangeEncoder *Encoder, uint32 Cum, uint32 Freq, uint32 Shift, uint32 Total);
void RangeEncodeUniform(RangeEncoder *Encoder, uint32 Value, uint32 Count);
void RangeEncodeUniformShift(RangeEncoder *Encoder, uint32 Value, uint32 Shift, uint32 Count);

// Flushes the last five bytes at most; Cursor ends one past the last byte, so
// the stream's size is then Cursor - Start.
void EndRangeEncoder(RangeEncoder *Encoder);
uint32 GetRangeEncoderBitCount(const RangeEncoder *Encoder);

// Block sizes in bytes of a model for symbols 0..A with N slots (two ranges,
// with a SlotToSymbol scratch given at initialisation) or for symbols 0..N
// (one range), and of a SlotToSymbol scratch for N slots.
uint32 GetRangeModelSizeTwoRanges(uint32 A, uint32 N);
uint32 GetRangeModelSizeOneRange(uint32 N);
uint32 GetRangeModelMapSize(uint32 N);

// Lays out an empty model in Memory (which must hold the size above) and
// returns it; null Memory gives null. SlotToSymbol may be shared by all
// models of one coder; with it the two-range size applies.
RangeModel *InitRangeModel(void *Memory, uint16 *SlotToSymbol, uint32 A, uint32 N);

// Codes Symbol (0..A); returns Symbol, or NewSymbolEscape when it was new and
// the caller must code it with RangeEncodeUniform over its alphabet.
uint32 RangeEncodeSymbol(RangeModel *Model, RangeEncoder *Encoder, uint32 Symbol);

// Trial change of Symbol's count for cost estimates; changes must be undone
// in reverse order before anything is coded. The cumulative table is kept.
void AdjustRangeModelCount(RangeModel *Model, uint32 Symbol, int16 Delta);

// Inverse probability of Symbol: Total / Count, or Total / escape x Alphabet
// for a symbol without a count (infinite once the escape has vanished).
// Inline: the parsers weigh many candidate matches per byte with it.
inline real32 EstimateRangeSymbolCost(const RangeModel *Model, uint32 Symbol, uint32 Alphabet)
{
    uint32 Slot = Model->SymbolToSlot[Symbol];
    if (Slot != 0 && Model->Count[Slot] != 0)
    {
        return (real32)Model->Total / (real32)Model->Count[Slot];
    }
    if (Model->Count[0] == 0)
    {
        return INFINITY;
    }
    return (real32)Model->Total / (real32)Model->Count[0] * (real32)Alphabet;
}

// The largest number of distinct symbols held so far (raised to the current).
uint32 GetRangeModelUniqueCount(RangeModel *Model);

real64 Log2(real32 X);

#endif
