#ifndef TESSOM_TEST_ARITH_DECODER_H
#define TESSOM_TEST_ARITH_DECODER_H

// Test-side decoder of the bit arithmetic coder's stream (bits in coding
// order from bit 0 of little-endian 32-bit words) and a mirror of the
// adaptive model A, written from the stream's description alone.

#include "rt/tessom_types.h"
#include "tests/support/model_mirror_slots.h"

#include <functional>
#include <string>
#include <vector>

struct ArithDecoder
{
    const uint8 *Bytes = nullptr;
    uint64 BitCount = 0;
    uint64 BitPosition = 0;
    uint32 Low = 0, High = 0, Value = 0; // 31-bit registers
    std::string Error;
};

// Size must be a whole number of words.
void BeginArithDecoder(ArithDecoder *Decoder, const uint8 *Bytes, uint32 Size);
// The count in [0, Total) that the coded value points at, then the
// narrowing to the interval [Cum, Cum + Freq) the caller found for it.
uint32 ArithDecodeTarget(ArithDecoder *Decoder, uint32 Total);
void ArithDecodeNarrow(ArithDecoder *Decoder, uint32 Cum, uint32 Freq, uint32 Total);
uint32 ArithDecodeUniform(ArithDecoder *Decoder, uint32 Count);

struct ArithModelMirror
{
    uint32 SymbolCount = 0; // A + 1
    uint32 MaxSlots = 0;
    uint32 Total = 0;
    MirrorSlots Slots;
};

void ResetArithModelMirror(ArithModelMirror *Model, uint32 A, uint32 N);
// Decodes one symbol, reading the uniform code over Alphabet after the
// escape of a new symbol. False (with Decoder->Error) on bad input.
bool DecodeArithModelSymbol(ArithModelMirror *Model, ArithDecoder *Decoder, uint32 Alphabet, uint32 *Symbol);
// The same, with the new symbol after an escape given by ReadNewSymbol (for
// streams that send it elsewhere, such as in raw bits).
bool DecodeArithModelSymbolThen(ArithModelMirror *Model, ArithDecoder *Decoder,
                                const std::function<uint32()> &ReadNewSymbol, uint32 *Symbol);

#endif
