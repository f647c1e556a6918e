#ifndef TESSOM_BLOB_CURSOR_H
#define TESSOM_BLOB_CURSOR_H

// Bounded cursors over the settings blobs: little-endian 32-bit words, no
// padding. Neither cursor ever touches a byte outside its range; the first
// access that would is refused and marks the cursor overrun for good, so a
// caller may run a whole sequence of reads or writes and check once.

#include "rt/tessom_types.h"

struct BlobReader
{
    const uint8 *Next;
    const uint8 *End;
    bool32 Overrun;
};

struct BlobWriter
{
    uint8 *Next;
    uint8 *End;
    bool32 Overrun;
};

// A reader over Size bytes at Bytes (null with Size 0 gives an empty reader).
BlobReader MakeBlobReader(const void *Bytes, uint32 Size);
// A writer over Capacity bytes at Bytes.
BlobWriter MakeBlobWriter(void *Bytes, uint32 Capacity);

// The reader's current 4-byte slot, advancing the reader by 4; null (and the
// reader overrun) when fewer than 4 bytes remain.
const uint8 *NextUInt32(BlobReader *Reader);
// The writer's current 4-byte slot, advancing the writer by 4; null (and the
// writer overrun) when fewer than 4 bytes remain.
uint8 *NextUInt32(BlobWriter *Writer);

// The next word as an unsigned integer or a real; 0 when overrun.
uint32 ReadBlobUInt32(BlobReader *Reader);
real32 ReadBlobReal32(BlobReader *Reader);
// Splits the next Size bytes off as a reader of their own and advances past
// them; an overrun parent and an empty, overrun result when fewer remain.
BlobReader TakeBlobBytes(BlobReader *Reader, uint32 Size);
uint32 BlobBytesLeft(const BlobReader *Reader);

// Reads a count and then that many records (u32 id, u32 size, size bytes),
// handing each id and a reader bounded to its bytes to ReadRecord, which
// answers false to refuse the record. False at the first refusal or when a
// count, id, size or record runs past the reader's end.
template <typename RecordFunction>
bool32 ReadBlobRecords(BlobReader *Reader, const RecordFunction &ReadRecord)
{
    uint32 Count = ReadBlobUInt32(Reader);
    for (uint32 Index = 0; Index < Count && !Reader->Overrun; ++Index)
    {
        uint32 Id = ReadBlobUInt32(Reader);
        BlobReader Record = TakeBlobBytes(Reader, ReadBlobUInt32(Reader));
        if (!Reader->Overrun && !ReadRecord(Id, &Record))
        {
            return false;
        }
    }
    return !Reader->Overrun;
}

void WriteBlobUInt32(BlobWriter *Writer, uint32 Value);
void WriteBlobReal32(BlobWriter *Writer, real32 Value);
// Writes a zero count and returns its slot (null when overrun), which
// RaiseBlobCount then raises in place for every element written after it.
uint8 *BeginBlobCount(BlobWriter *Writer);
void RaiseBlobCount(uint8 *Slot);

#endif
