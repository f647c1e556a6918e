#ifndef TESSOM_MAYA_DATA_ATTACHMENT_H
#define TESSOM_MAYA_DATA_ATTACHMENT_H

// The plug-in's own Maya data type: a list of byte records, each with a
// 32-bit id, kept on Maya nodes and written into scene files. Values copied
// from one another share one record list by reference count. Records and
// lists are made with the language's own allocation.

#include "rt/tessom_types.h"

#include <maya/MPxData.h>

const uint32 TessomDataAttachmentId = 0x00103381;
const char TessomDataAttachmentName[] = "tessomDataAttachment";

struct ExporterDataRecord
{
    uint32 ID;
    uint32 Size;
    uint8 *Data;  // Size bytes, null when Size is 0
    ExporterDataRecord *Next;
};

struct ExporterDataRecordList
{
    uint32 RefCount;
    uint32 Count;
    ExporterDataRecord *First;  // newest first
};

// ASCII form: unsigned decimals, each followed by one blank: the count, then
// per record (list order) its id, its size and its bytes. Binary form, little
// endian: a 32-bit count, then per record a 32-bit id, a 32-bit size and the
// bytes. Reading replaces the records only when the whole value reads well;
// a corrupt value fails with an error and leaves the records as they were.
class TessomDataAttachment : public MPxData
{
public:
    TessomDataAttachment();
    TessomDataAttachment(const TessomDataAttachment &) = delete;
    ~TessomDataAttachment() override;
    MStatus readASCII(const MArgList &Arguments, unsigned &Index) override;
    MStatus readBinary(std::istream &In, unsigned Length) override;
    MStatus writeASCII(std::ostream &Out) override;
    MStatus writeBinary(std::ostream &Out) override;
    // Shares the source's list; a source of another type is refused with
    // "Incorrect data format." on the standard error stream.
    void copy(const MPxData &Source) override;
    MTypeId typeId() const override;
    MString name() const override;
    TessomDataAttachment &operator=(const MPxData &Source);
    TessomDataAttachment &operator=(const TessomDataAttachment &Source);

    ExporterDataRecordList *Records;  // null only when it could not be allocated
};

// The data creator: a new value with a fresh, empty list; null when out of
// memory.
void *CreateDataAttachment();

// The record with that id, or a new empty one put first (Count + 1); null
// when there is no memory or no list.
ExporterDataRecord *FindOrAddRecord(TessomDataAttachment *Value, uint32 ID);
// Replaces the record's bytes by a copy of Size bytes; Size 0, or no memory
// for the copy, leaves it empty.
void SetRecordBytes(ExporterDataRecord *Record, uint32 Size, const void *Bytes);
// Frees every record of the value's list (the list stays, still shared).
void ClearRecords(TessomDataAttachment *Value);
void AddRefRecordList(ExporterDataRecordList *List);
// Lowers the count and gives the new one; the caller frees the list at 0.
uint32 ReleaseRecordList(ExporterDataRecordList *List);

// Tests install a gate to make the allocations of this type fail (it sees
// each size and answers whether to allocate); null, the default, always
// allocates.
typedef bool DataAttachmentAllocationGate(uint32 Size);
extern DataAttachmentAllocationGate *AttachmentAllocationGate;

#endif
