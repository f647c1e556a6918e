/*
 * Packs bit fields into little-endian words: BeginRawBits resets the state, WriteRawBits passes
 * each full word to StoreWord, and EndRawBits stores a partial last word with its unused high bits
 * zero.
 */
#include "rt/tessom_raw_bit_writer.h"

namespace
{
void StoreWord(RawBitWriter *Writer, uint32 Word)
{
    if (Writer->Written + 4 > Writer->Capacity)
    {
        // Written stays put, so later words are refused too.
        Writer->Overflow = true;
        return;
    }
    uint8 *Bytes = Writer->Start + Writer->Written;
    Bytes[0] = (uint8)Word;
    Bytes[1] = (uint8)(Word >> 8);
    Bytes[2] = (uint8)(Word >> 16);
    Bytes[3] = (uint8)(Word >> 24);
    Writer->Written += 4;
}
} // namespace

void BeginRawBits(RawBitWriter *Writer, void *Buffer, uint32 Capacity)
{
    Writer->Start = (uint8 *)Buffer;
    Writer->Capacity = Capacity;
    Writer->Written = 0;
    Writer->BitBuffer = 0;
    Writer->BitCount = 0;
    Writer->Overflow = false;
}

void WriteRawBits(RawBitWriter *Writer, uint32 Value, uint32 Count)
{
    // Shifting by 32 would be undefined, so full-width values skip the mask.
    if (Count < 32)
    {
        Value &= (1u << Count) - 1;
    }
    Writer->BitBuffer |= Value << Writer->BitCount;
    uint32 Filled = Writer->BitCount + Count;
    if (Filled < 32)
    {
        Writer->BitCount = Filled;
        return;
    }
    StoreWord(Writer, Writer->BitBuffer);
    // The bits of Value that did not fit start the next word.
    uint32 Used = 32 - Writer->BitCount;
    // With BitCount 30 and Count 5, two bits fit and Value >> 2 leaves three; Used is 32 when the
    // buffer was empty, and that shift would be undefined.
    Writer->BitBuffer = Used < 32 ? Value >> Used : 0;
    Writer->BitCount = Filled - 32;
}

uint32 EndRawBits(RawBitWriter *Writer)
{
    if (Writer->BitCount != 0)
    {
        StoreWord(Writer, Writer->BitBuffer);
        Writer->BitBuffer = 0;
        Writer->BitCount = 0;
    }
    return Writer->Overflow ? 0 : Writer->Written;
}
