// The plug-in data type "tessomDataAttachment": byte records by id, shared
// between copies by reference count, in ASCII and binary scene forms.

#include "export/maya/tessom_maya_data_attachment.h"

#include <maya/MArgList.h>

#include <iostream>
#include <new>

// Keeps byte records by id in a linked list that several Maya data values can share, and converts
// them to and from scene files. Both read methods run the same ReadRecords template over a cursor
// for their form, which builds a separate chain; Adopt then swaps that chain into the shared list
// or throws it away. Copying a value only moves references, so a change made through one value
// shows in all that share its list. Allocations ask this gate first, and running out of memory
// shows as null pointers, not exceptions.
DataAttachmentAllocationGate *AttachmentAllocationGate = nullptr;

namespace
{
bool MayAllocate(uint32 Size)
{
    return !AttachmentAllocationGate || AttachmentAllocationGate(Size);
}

// Null means either that the gate refused or that memory ran out; callers treat the two alike.
uint8 *NewBytes(uint32 Size)
{
    return MayAllocate(Size) ? new (std::nothrow) uint8[Size] : nullptr;
}

void FreeRecordChain(ExporterDataRecord *Record)
{
    while (Record)
    {
        ExporterDataRecord *Next = Record->Next;
        delete[] Record->Data;
        delete Record;
        Record = Next;
    }
}

// Drops one reference and frees the chain and the list with the last one, so List must not be used
// by the caller afterwards.
void ReleaseAndFree(ExporterDataRecordList *List)
{
    if (List && ReleaseRecordList(List) == 0)
    {
        FreeRecordChain(List->First);
        delete List;
    }
}

ExporterDataRecord *FindOrAddInList(ExporterDataRecordList &List, uint32 ID)
{
    for (ExporterDataRecord *Record = List.First; Record; Record = Record->Next)
        if (Record->ID == ID)
            return Record;
    if (!MayAllocate(sizeof(ExporterDataRecord)))
        return nullptr;
    // The new record is linked in only once it exists, so a failed allocation leaves First and
    // Count in step.
    ExporterDataRecord *Record = new (std::nothrow) ExporterDataRecord{ID, 0, nullptr, List.First};
    if (Record)
    {
        List.First = Record;
        ++List.Count;
    }
    return Record;
}

MStatus Corrupt(const char *Problem)
{
    MStatus Status(MS::kFailure);
    Status.perror((std::string("Corrupt tessomDataAttachment value: ") + Problem).c_str());
    return Status;
}

// Reads the words of the ASCII form; every read stays within the list.
struct AsciiCursor
{
    // Next refers to the index Maya passed in, so each word read also moves the caller's position
    // forward.
    const MArgList &Arguments;
    unsigned &Next;

    // Remaining counts words here, and a record header takes two of them: the id and the size.
    static const uint32 UnitsPerRecordHeader = 2;
    uint64 Remaining() const
    {
        unsigned Length = Arguments.length();
        return Next < Length ? Length - Next : 0;
    }
    bool Unsigned(uint32 &Value)
    {
        MStatus Status;
        Value = Arguments.asUnsigned(Next, &Status);
        // The position moves only past a word that could be read as a number.
        Next += Status ? 1 : 0;
        return (bool)Status;
    }
    bool Bytes(uint8 *Data, uint32 Size)
    {
        for (uint32 Index = 0; Index < Size; ++Index)
        {
            MStatus Status;
            int Value = Arguments.asInt(Next, &Status);
            if (!Status)
                return false;
            Data[Index] = (uint8)(Value & 0xFF);
            ++Next;
        }
        return true;
    }
    bool Skip(uint32 Size)
    {
        // Needs no check of its own, because ReadRecords has already compared Size with Remaining.
        Next += Size;
        return true;
    }
};

// Reads the binary form; never past Length bytes of the stream.
struct BinaryCursor
{
    std::istream &In;
    uint64 Left;

    // Remaining counts bytes here: a 32-bit id and a 32-bit size make 8.
    static const uint32 UnitsPerRecordHeader = 8;
    uint64 Remaining() const { return Left; }
    bool Read(void *Data, uint32 Size)
    {
        if (Size > Left)
            return false;
        In.read(static_cast<char *>(Data), Size);
        // Subtracts what really arrived, not what was asked for, so Left stays correct when the
        // stream ends early.
        Left -= (uint64)In.gcount();
        return (uint64)In.gcount() == Size;
    }
    bool Unsigned(uint32 &Value)
    {
        uint8 Bytes[4];
        if (!Read(Bytes, 4))
            return false;
        // Put together byte by byte, so the result does not depend on the machine's byte order: 01
        // 02 00 00 reads as 513.
        Value = (uint32)Bytes[0] | (uint32)Bytes[1] << 8 | (uint32)Bytes[2] << 16 | (uint32)Bytes[3] << 24;
        return true;
    }
    bool Bytes(uint8 *Data, uint32 Size) { return Read(Data, Size); }
    bool Skip(uint32 Size)
    {
        if (Size > Left)
            return false;
        In.ignore(Size);
        Left -= (uint64)In.gcount();
        return (uint64)In.gcount() == Size;
    }
};

// Reads a whole value into Parsed; each record read is put first. Counts and
// sizes are checked against what is left before anything is allocated, and
// a record that gets no memory still has its bytes consumed.
template <typename Cursor> MStatus ReadRecords(Cursor &In, ExporterDataRecordList &Parsed)
{
    uint32 Count = 0;
    if (!In.Unsigned(Count))
        return Corrupt("no record count");
    // Each record needs at least a header, which bounds the count before the loop trusts it. A
    // binary value of 20 bytes has 16 left after the count, so it can hold 2 records at most.
    if (Count > In.Remaining() / Cursor::UnitsPerRecordHeader)
        return Corrupt("the record count exceeds the data");
    for (uint32 Index = 0; Index < Count; ++Index)
    {
        uint32 ID = 0, Size = 0;
        if (!In.Unsigned(ID) || !In.Unsigned(Size))
            return Corrupt("a record header is cut short");
        if (Size > In.Remaining())
            return Corrupt("a record size exceeds the data");
        // An id that occurs twice finds its earlier record again, and the later bytes replace the
        // earlier ones. Since new records go in front, reading a written list gives it back in
        // reverse order.
        ExporterDataRecord *Record = FindOrAddInList(Parsed, ID);
        if (!Record)
            MStatus(MS::kInsufficientMemory).perror("Unable to assign data record for ID");
        // Data stays null in three cases: no record, size 0, or no memory for the bytes. All three
        // skip the bytes to stay aligned with the next header, and reading goes on.
        uint8 *Data = Record && Size ? NewBytes(Size) : nullptr;
        if (Record && Size && !Data)
            MStatus(MS::kInsufficientMemory).perror("Out of memory");
        if (!Data)
        {
            if (!In.Skip(Size))
                return Corrupt("a record is cut short");
            // Empties a record that an earlier occurrence of the same id may have filled.
            if (Record)
                SetRecordBytes(Record, 0, nullptr);
            continue;
        }
        if (!In.Bytes(Data, Size))
        {
            delete[] Data;
            return Corrupt("a record's bytes are cut short or no numbers");
        }
        // The old bytes are released only after the new ones were read in full.
        delete[] Record->Data;
        Record->Data = Data;
        Record->Size = Size;
    }
    return MS::kSuccess;
}

// Puts the parsed records in place of the list's own, for every sharer.
MStatus Adopt(ExporterDataRecordList *List, ExporterDataRecordList &Parsed, MStatus Status)
{
    // A good read can still have nowhere to go when the value's own list could not be allocated;
    // that is reported as insufficient memory. The parsed chain belongs to this function either
    // way and is freed here if it is not taken over.
    if (!Status || !List)
    {
        FreeRecordChain(Parsed.First);
        return Status ? MStatus(MS::kInsufficientMemory) : Status;
    }
    FreeRecordChain(List->First);
    // Only the contents change hands. The list object and its RefCount stay, so other values
    // pointing at it see the new records.
    List->First = Parsed.First;
    List->Count = Parsed.Count;
    return MS::kSuccess;
}

void WriteWord(std::ostream &Out, uint32 Value)
{
    const char Bytes[4] = {(char)(Value & 0xFF), (char)(Value >> 8 & 0xFF), (char)(Value >> 16 & 0xFF),
                           (char)(Value >> 24 & 0xFF)};
    Out.write(Bytes, 4);
}
}  // namespace

TessomDataAttachment::TessomDataAttachment()
    : Records(MayAllocate(sizeof(ExporterDataRecordList)) ? new (std::nothrow) ExporterDataRecordList{1, 0, nullptr}
                                                          : nullptr)
{
}

TessomDataAttachment::~TessomDataAttachment()
{
    ReleaseAndFree(Records);
}

MStatus TessomDataAttachment::readASCII(const MArgList &Arguments, unsigned &Index)
{
    // A temporary list on the stack: only its chain is handed to Adopt, so its count of 1 is never
    // released.
    ExporterDataRecordList Parsed{1, 0, nullptr};
    AsciiCursor In{Arguments, Index};
    return Adopt(Records, Parsed, ReadRecords(In, Parsed));
}

MStatus TessomDataAttachment::readBinary(std::istream &In, unsigned Length)
{
    ExporterDataRecordList Parsed{1, 0, nullptr};
    BinaryCursor Cursor{In, Length};
    MStatus Status = ReadRecords(Cursor, Parsed);
    if (Status && Cursor.Remaining() > 0)
        Status = Corrupt("bytes are left after the last record");
    // The stream moves past this value's bytes however the read went.
    Cursor.Skip((uint32)Cursor.Remaining());
    return Adopt(Records, Parsed, Status);
}

MStatus TessomDataAttachment::writeASCII(std::ostream &Out)
{
    Out << (Records ? Records->Count : 0) << ' ';
    for (const ExporterDataRecord *Record = Records ? Records->First : nullptr; Record; Record = Record->Next)
    {
        Out << Record->ID << ' ' << Record->Size << ' ';
        // The cast makes the stream print a number; a uint8 would come out as a character.
        for (uint32 Index = 0; Index < Record->Size; ++Index)
            Out << (unsigned)Record->Data[Index] << ' ';
    }
    return MS::kSuccess;
}

MStatus TessomDataAttachment::writeBinary(std::ostream &Out)
{
    WriteWord(Out, Records ? Records->Count : 0);
    for (const ExporterDataRecord *Record = Records ? Records->First : nullptr; Record; Record = Record->Next)
    {
        WriteWord(Out, Record->ID);
        WriteWord(Out, Record->Size);
        Out.write(reinterpret_cast<const char *>(Record->Data), Record->Size);
    }
    return MS::kSuccess;
}

void TessomDataAttachment::copy(const MPxData &Source)
{
    // Must come before the static_cast below, which is valid only for a value of this type.
    if (Source.typeId() != MTypeId(TessomDataAttachmentId))
    {
        std::cerr << "Incorrect data format." << std::endl;
        return;
    }
    if (&Source == this)
        return;
    ExporterDataRecordList *Shared = static_cast<const TessomDataAttachment &>(Source).Records;
    // The new reference is taken before the old one is dropped. If both values already share a
    // list with a count of 2, it goes to 3 and back to 2.
    AddRefRecordList(Shared);
    ReleaseAndFree(Records);
    Records = Shared;
}

MTypeId TessomDataAttachment::typeId() const
{
    return MTypeId(TessomDataAttachmentId);
}

MString TessomDataAttachment::name() const
{
    return TessomDataAttachmentName;
}

TessomDataAttachment &TessomDataAttachment::operator=(const MPxData &Source)
{
    copy(Source);
    return *this;
}

TessomDataAttachment &TessomDataAttachment::operator=(const TessomDataAttachment &Source)
{
    copy(Source);
    return *this;
}

void *CreateDataAttachment()
{
    if (!MayAllocate(sizeof(TessomDataAttachment)))
        return nullptr;
    return new (std::nothrow) TessomDataAttachment();
}

ExporterDataRecord *FindOrAddRecord(TessomDataAttachment *Value, uint32 ID)
{
    return Value && Value->Records ? FindOrAddInList(*Value->Records, ID) : nullptr;
}

void SetRecordBytes(ExporterDataRecord *Record, uint32 Size, const void *Bytes)
{
    if (!Record)
        return;
    // The old bytes go first, so Bytes must not point into the record's own buffer.
    delete[] Record->Data;
    Record->Data = Size && Bytes ? NewBytes(Size) : nullptr;
    // Size follows the outcome of the allocation, which keeps it at 0 whenever Data is null and
    // lets the copy loop run zero times.
    Record->Size = Record->Data ? Size : 0;
    for (uint32 Index = 0; Index < Record->Size; ++Index)
        Record->Data[Index] = static_cast<const uint8 *>(Bytes)[Index];
}

void ClearRecords(TessomDataAttachment *Value)
{
    if (!Value || !Value->Records)
        return;
    // Clears the records for every value that shares the list, not just this one.
    FreeRecordChain(Value->Records->First);
    Value->Records->First = nullptr;
    Value->Records->Count = 0;
}

void AddRefRecordList(ExporterDataRecordList *List)
{
    if (List)
        ++List->RefCount;
}

uint32 ReleaseRecordList(ExporterDataRecordList *List)
{
    // A count already at 0 is not lowered further, so it cannot wrap around.
    return List && List->RefCount ? --List->RefCount : 0;
}
