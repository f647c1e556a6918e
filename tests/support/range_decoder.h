#ifndef TESSOM_TEST_RANGE_DECODER_H
#define TESSOM_TEST_RANGE_DECODER_H

// Test-side decoder of the range coder's byte stream and a mirror of the
// adaptive model B, written from the stream's description alone. Every read
// is bounded; the first inconsistency sets Error and stops the decode.

#include "rt/tessom_types.h"
#include "tests/support/model_mirror_slots.h"

#include <functional>
#include <string>
#include <vector>

struct RangeDecoder
{
    const uint8 *Bytes = nullptr;
    uint64 BitCount = 0; // bits in Bytes
    uint64 BitPosition = 0;
    uint32 Range = 0;
    uint32 Code = 0; // the coded value minus the interval's low end
    std::string Error;
};

void BeginRangeDecoder(RangeDecoder *Decoder, const uint8 *Bytes, uint32 Size);
// Value out of Count equally likely values (by division, or Count = 2^Shift).
uint32 RangeDecodeUniform(RangeDecoder *Decoder, uint32 Count);
uint32 RangeDecodeUniformShift(RangeDecoder *Decoder, uint32 Shift);
// Two-step decode of a value coded from a table of total 2^Shift: the target
// in [0, 2^Shift), then the narrowing to the interval the caller found.
uint32 RangeDecodeTarget(RangeDecoder *Decoder, uint32 Shift);
void RangeDecodeNarrow(RangeDecoder *Decoder, uint32 Shift, uint32 Cum, uint32 Freq);
// The same two steps for a table of any Total (coded by division).
uint32 RangeDecodeTargetOf(RangeDecoder *Decoder, uint32 Total);
void RangeDecodeNarrowOf(RangeDecoder *Decoder, uint32 Total, uint32 Cum, uint32 Freq);

struct RangeModelMirror
{
    uint32 SymbolCount = 0; // A + 1
    uint32 MaxSlots = 0;
    uint32 Total = 0, NextRebuild = 0, Interval = 0, MaxInterval = 0, RescaleLimit = 0;
    uint32 Tabled = 0;
    MirrorSlots Slots;
    std::vector<uint32> Cum; // table bounds, slots 0 .. Tabled + 1
};

void ResetRangeModelMirror(RangeModelMirror *Model, uint32 A, uint32 N);
// Decodes one symbol, reading the uniform code over Alphabet after the
// escape of a new symbol. Returns false (with Decoder->Error) on bad input.
bool DecodeRangeModelSymbol(RangeModelMirror *Model, RangeDecoder *Decoder, uint32 Alphabet, uint32 *Symbol);
// The same, with a new symbol after an escape given by ReadNewSymbol (for
// streams that send it elsewhere, such as in raw bits).
bool DecodeRangeModelSymbolThen(RangeModelMirror *Model, RangeDecoder *Decoder,
                                const std::function<uint32()> &ReadNewSymbol, uint32 *Symbol);

#endif
