#ifndef TESSOM_REQUESTER_BLOB_H
#define TESSOM_REQUESTER_BLOB_H

// The requester blob: a sheet's values (Lock flags, checkbox values, numbers,
// slider positions, combo selections, recursively into choices and
// sub-requesters) as little-endian words, stored in scene records and .tes
// files:
//   magic 0xCA5EEEEE, record count n, n x (property id, record size s,
//   s bytes of record), sub-requester count m, m x (sub-requester id,
//   blob size, that sub-requester's blob).
// Records: checkbox and slider (u32 Lock, u32 value or i32 position), number
// (f32 Lock as 0.0/1.0, f32 value), combo (u32 Lock, and with a choice list
// the u32 id of the selection or 0, then the choice list's blob). Separators
// have no record.

#include "shared/tessom_blob_cursor.h"
#include "shared/tessom_requester.h"

enum
{
    RequesterBlobMagic = 0xCA5EEEEE
};

// Bytes of the property's record: 8 for checkbox, number and slider; 4 for a
// combo without choice list, 8 + its blob size with one; 0 (no record) else.
uint32 GetPropertySize(const RequesterProperty *Property);
// Bytes of the sheet's blob; a null sheet counts as an empty one (12 bytes).
uint32 GetRequesterSize(const Requester *Sheet);

// Writes the property's record (GetPropertySize bytes) or the sheet's whole
// blob (GetRequesterSize bytes). Nothing is written past the writer's end: a
// short buffer leaves the writer overrun.
void WriteProperty(const RequesterProperty *Property, BlobWriter *Writer);
void WriteRequester(const Requester *Sheet, BlobWriter *Writer);

// The blob of Sheet written over a blob stored before (a record's bytes):
// Sheet's own records and sub-requesters, then, at every level, those of
// the stored blob whose ids Sheet does not define, as they were; a
// sub-requester both hold is merged the same way. A sheet of fewer
// definitions than the one that wrote the stored blob so writes back what it
// does not know unchanged. A stored blob that is not whole is ignored (Sheet
// alone is written). GetRequesterSizeOver gives the size WriteRequesterOver
// writes.
uint32 GetRequesterSizeOver(const Requester *Sheet, BlobReader Stored);
void WriteRequesterOver(const Requester *Sheet, BlobReader Stored, BlobWriter *Writer);

// Reads one record, bounded by Record, by the property's own type. With Apply
// false it only checks the record. False when the record is too short for
// the type (a combo's record may hold its Lock alone), holds a non-finite
// number or a choice list blob that is not whole;
// values read are brought into range and an unknown choice id keeps the
// current selection. Logs nothing.
bool32 ReadProperty(RequesterProperty *Property, BlobReader *Record, bool32 Apply);
// One pass over a blob for Sheet (null: checked only): with Apply false it
// checks the blob whole (magic, counts, every size within its parent, every
// record of a property that Sheet holds, every nested blob of a sub-requester
// or choice list it holds) and changes nothing. Logs nothing.
bool32 ReadRequesterPass(Requester *Sheet, BlobReader *Reader, bool32 Apply);
// Reads the blob into Sheet, a sheet of the definitions that wrote it (ids
// match; records of ids the sheet lacks are skipped). The blob is checked
// whole first: a blob that is not changes nothing, logs "Corrupted settings
// data encountered", leaves the reader overrun and returns false.
bool32 ReadRequester(Requester *Sheet, BlobReader *Reader);

#endif
