#ifndef TESSOM_RAW_BIT_WRITER_H
#define TESSOM_RAW_BIT_WRITER_H

// The raw bit stream beside the entropy-coded stream of the Pelk codecs:
// bits are appended from bit 0 of a 32-bit buffer upwards and stored as
// little-endian words when 32 have gathered, the layout of the arithmetic
// encoder's output. An n-bit value goes in from its least significant bit.
// The writer never stores past its capacity: a stream that does not fit is
// marked as overflowed and stops growing.

#include "rt/tessom_types.h"

struct RawBitWriter
{
    uint8 *Start;
    uint32 Capacity; // bytes
    uint32 Written;  // bytes of whole words stored
    uint32 BitBuffer;
    uint32 BitCount;
    bool32 Overflow;
};

void BeginRawBits(RawBitWriter *Writer, void *Buffer, uint32 Capacity);
// Appends the low Count bits of Value (Count 1 to 32).
void WriteRawBits(RawBitWriter *Writer, uint32 Value, uint32 Count);
// Stores the partial word; returns the stream's bytes (a multiple of 4), 0
// with Overflow set when it did not fit.
uint32 EndRawBits(RawBitWriter *Writer);

#endif
