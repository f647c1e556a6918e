#ifndef TESSOM_ARITH_CODER_H
#define TESSOM_ARITH_CODER_H

// Binary arithmetic encoder with 31-bit registers writing 32-bit words, and
// the adaptive frequency model A with sixteen bucket sums for quick
// cumulative counts. The stream is stored in TS2 files: a decoder mirrors
// every step exactly.

#include "rt/tessom_range_coder.h"

struct ArithEncoder
{
    uint32 *Cursor; // next output word
    uint32 *Start;
    uint32 BitBuffer; // bits not yet written, filled from bit 0 upwards
    uint32 BitCount;
    uint32 High;
    uint32 Low;
    uint32 FollowCount; // deferred bits of an interval straddling the middle
};

struct ArithModel
{
    uint16 BucketSums[15]; // BucketSums[k]: total count of buckets 0..k
    uint16 Total;
    uint16 UniqueCount;
    uint16 BucketLimit; // slots from here on are in the tail
    uint16 Shift;
    uint16 BucketSize; // 0 when the model has no buckets
    uint16 UniqueHighWater;
    uint16 MaxSlots;
    uint16 SymbolLimit; // A + 1: the length of the SymbolToSlot table in use
    uint16 *SymbolToSlot;
    uint16 *SlotToSymbol;
    // Followed in the block by Count[] (slot 0 is the escape), then the
    // SymbolToSlot table.
};

inline uint16 *ArithModelCounts(ArithModel *Model) { return (uint16 *)(Model + 1); }
inline const uint16 *ArithModelCounts(const ArithModel *Model) { return (const uint16 *)(Model + 1); }

// Starts an encoder whose first word goes to Buffer. The caller keeps room
// for the bits of every coding operation plus FollowCount deferred bits.
void BeginArithEncoder(ArithEncoder *Encoder, uint32 *Buffer);

// Narrows the interval to [Cum, Cum + Freq) of Total (Total < 2^16), or to
// Value out of Count equally likely values.
void ArithEncode(ArithEncoder *Encoder, uint32 Cum, uint32 Freq, uint32 Total);
void ArithEncodeUniform(ArithEncoder *Encoder, uint32 Value, uint32 Count);

// Flushes the interval and the last partial word; the stream's size in
// bytes is then 4 x (Cursor - Start).
void EndArithEncoder(ArithEncoder *Encoder);

// Block sizes in bytes of a model for symbols 0..A with N slots, or for
// symbols 0..N; the SlotToSymbol scratch is GetRangeModelMapSize(N).
uint32 GetArithModelSizeTwoRanges(uint32 A, uint32 N);
uint32 GetArithModelSizeOneRange(uint32 N);

// Lays out an empty model in Memory and returns it (null Memory: null). A
// model that may be rescaled needs SlotToSymbol; with it the two-range size
// applies.
ArithModel *InitArithModel(void *Memory, uint16 *SlotToSymbol, uint32 A, uint32 N);

// Codes Symbol; returns Symbol, or NewSymbolEscape when it was new and the
// caller must code it with ArithEncodeUniform over its alphabet.
uint32 ArithEncodeSymbol(ArithModel *Model, ArithEncoder *Encoder, uint32 Symbol);

// Adds Delta to the count of Symbol's slot, if it has one.
void AdjustArithModelCount(ArithModel *Model, uint32 Symbol, int32 Delta);

// Negated probability estimate: -(Count + 1) / (Total + 1) for a symbol with
// a slot, -1 / Alphabet for a new one.
real64 EstimateArithSymbolCost(const ArithModel *Model, uint32 Symbol, uint32 Alphabet);

uint32 GetArithModelUniqueCount(ArithModel *Model);

#endif
