// Bounded cursors over the settings blobs.

#include "shared/tessom_blob_cursor.h"

#include <cstring>

// Moves 32-bit words through byte buffers one byte at a time, so neither the host's byte order nor
// the buffer's alignment matters. Word reads and writes claim their four bytes through the two
// NextUInt32 overloads, and the real-number versions go through the integer ones. Nothing here
// clears Overrun on an existing cursor, so one check after a long sequence covers it all.
static uint32 LoadLittleEndian(const uint8 *Slot)
{
    return (uint32)Slot[0] | ((uint32)Slot[1] << 8) | ((uint32)Slot[2] << 16) | ((uint32)Slot[3] << 24);
}

static void StoreLittleEndian(uint8 *Slot, uint32 Value)
{
    Slot[0] = (uint8)Value;
    Slot[1] = (uint8)(Value >> 8);
    Slot[2] = (uint8)(Value >> 16);
    Slot[3] = (uint8)(Value >> 24);
}

BlobReader MakeBlobReader(const void *Bytes, uint32 Size)
{
    BlobReader Reader;
    Reader.Next = (const uint8 *)Bytes;
    // With null Bytes, End equals Next whatever Size says, so the first word read overruns instead
    // of touching memory.
    Reader.End = Bytes ? Reader.Next + Size : Reader.Next;
    Reader.Overrun = false;
    return Reader;
}

BlobWriter MakeBlobWriter(void *Bytes, uint32 Capacity)
{
    BlobWriter Writer;
    Writer.Next = (uint8 *)Bytes;
    Writer.End = Bytes ? Writer.Next + Capacity : Writer.Next;
    Writer.Overrun = false;
    return Writer;
}

// Answering 0 after an overrun is what makes a reader's failure stick: if 8 bytes are asked for
// with 6 left, Next stays put, yet a later 4-byte read is refused too.
uint32 BlobBytesLeft(const BlobReader *Reader)
{
    return Reader->Overrun ? 0 : (uint32)(Reader->End - Reader->Next);
}

const uint8 *NextUInt32(BlobReader *Reader)
{
    if (BlobBytesLeft(Reader) < 4)
    {
        Reader->Overrun = true;
        return nullptr;
    }
    const uint8 *Slot = Reader->Next;
    Reader->Next += 4;
    return Slot;
}

uint8 *NextUInt32(BlobWriter *Writer)
{
    if (Writer->Overrun || Writer->End - Writer->Next < 4)
    {
        Writer->Overrun = true;
        return nullptr;
    }
    uint8 *Slot = Writer->Next;
    Writer->Next += 4;
    return Slot;
}

uint32 ReadBlobUInt32(BlobReader *Reader)
{
    const uint8 *Slot = NextUInt32(Reader);
    return Slot ? LoadLittleEndian(Slot) : 0;
}

real32 ReadBlobReal32(BlobReader *Reader)
{
    uint32 Bits = ReadBlobUInt32(Reader);
    real32 Value;
    // Copies the bit pattern, as a pointer cast would break the aliasing rules; an overrun gives
    // 0.0.
    memcpy(&Value, &Bits, sizeof(Value));
    return Value;
}

BlobReader TakeBlobBytes(BlobReader *Reader, uint32 Size)
{
    if (BlobBytesLeft(Reader) < Size)
    {
        Reader->Overrun = true;
        BlobReader Empty = MakeBlobReader(nullptr, 0);
        // The part is marked as well, so code that sees only the part still learns of the failure.
        Empty.Overrun = true;
        return Empty;
    }
    BlobReader Part = MakeBlobReader(Reader->Next, Size);
    Reader->Next += Size;
    return Part;
}

void WriteBlobUInt32(BlobWriter *Writer, uint32 Value)
{
    uint8 *Slot = NextUInt32(Writer);
    if (Slot)
    {
        StoreLittleEndian(Slot, Value);
    }
}

void WriteBlobReal32(BlobWriter *Writer, real32 Value)
{
    uint32 Bits;
    memcpy(&Bits, &Value, sizeof(Bits));
    WriteBlobUInt32(Writer, Bits);
}

uint8 *BeginBlobCount(BlobWriter *Writer)
{
    uint8 *Slot = NextUInt32(Writer);
    if (Slot)
    {
        StoreLittleEndian(Slot, 0);
    }
    return Slot;
}

void RaiseBlobCount(uint8 *Slot)
{
    // Slot is null when the count itself did not fit. The running count lives only in the buffer.
    if (Slot)
    {
        StoreLittleEndian(Slot, LoadLittleEndian(Slot) + 1);
    }
}
