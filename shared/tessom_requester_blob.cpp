// The requester blob: sizes, writing and the checked two-pass reading.

#include "shared/tessom_requester_blob.h"

#include "rt/tessom_log.h"

#include <cmath>
#include <vector>

// Gives 0 for whatever has no record: a null property, a separator or an unlisted type. The
// writers leave such a property out altogether, so the sizes here have to match byte for byte what
// WriteProperty puts out, because each size is written ahead of its record.
uint32 GetPropertySize(const RequesterProperty *Property)
{
    if (!Property)
    {
        return 0;
    }
    switch (Property->Type)
    {
    case CheckboxPropertyType:
    case NumberPropertyType:
    case SliderPropertyType:
        return 8;
    case ComboPropertyType:
        // With a choice list the 8 bytes are the Lock word and the selected id, followed by the
        // list's own blob. A list without properties or choices takes 12 bytes, which makes a
        // record of 8 + 12 = 20.
        return Property->Combo.Choices ? 8 + GetRequesterSize(Property->Combo.Choices) : 4;
    default:
        return 0;
    }
}

uint32 GetRequesterSize(const Requester *Sheet)
{
    // Magic and record count. A sheet with one checkbox and one combo without a choice list comes
    // to 8 + (8 + 8) + (8 + 4) + 4 = 40 bytes.
    uint32 Size = 8;
    for (const RequesterProperty *Property = Sheet ? Sheet->FirstProperty : nullptr; Property;
         Property = Property->Next)
    {
        uint32 RecordSize = GetPropertySize(Property);
        if (RecordSize)
        {
            // The 8 bytes are the id and size words ahead of the record.
            Size += 8 + RecordSize;
        }
    }
    // The sub-requester count is there even when the sheet has no sub-requesters.
    Size += 4;
    for (const Requester *Sub = Sheet ? Sheet->FirstSubRequester : nullptr; Sub; Sub = Sub->NextSibling)
    {
        Size += 8 + GetRequesterSize(Sub);
    }
    return Size;
}

// Writes the record's contents only; the caller writes the id and the size first. A null property
// is handled as a separator and writes nothing.
void WriteProperty(const RequesterProperty *Property, BlobWriter *Writer)
{
    switch (Property ? Property->Type : (uint32)SeparatorPropertyType)
    {
    case CheckboxPropertyType:
        WriteBlobUInt32(Writer, Property->Lock ? 1 : 0);
        WriteBlobUInt32(Writer, Property->Checkbox.Value ? 1 : 0);
        break;
    case NumberPropertyType:
        // A number's Lock is stored as a real, unlike in the other records, and ReadProperty reads
        // it back as one.
        WriteBlobReal32(Writer, Property->Lock ? 1.0f : 0.0f);
        WriteBlobReal32(Writer, Property->Number.Value);
        break;
    case SliderPropertyType:
        WriteBlobUInt32(Writer, Property->Lock ? 1 : 0);
        // The cast keeps the bit pattern, so a position of -5 is stored as 0xFFFFFFFB and becomes
        // -5 again when read.
        WriteBlobUInt32(Writer, (uint32)Property->Slider.Position);
        break;
    case ComboPropertyType:
        WriteBlobUInt32(Writer, Property->Lock ? 1 : 0);
        if (Property->Combo.Choices)
        {
            // An id of 0 stands for no selection, and ReadComboRecord then leaves the selection as
            // it is.
            WriteBlobUInt32(Writer, Property->Combo.Selection ? Property->Combo.Selection->Id : 0);
            WriteRequester(Property->Combo.Choices, Writer);
        }
        break;
    default:
        break;
    }
}

// The sheet's property records, each raising the count in place.
static void WritePropertyRecords(const Requester *Sheet, BlobWriter *Writer, uint8 *RecordCount)
{
    for (const RequesterProperty *Property = Sheet ? Sheet->FirstProperty : nullptr; Property;
         Property = Property->Next)
    {
        uint32 RecordSize = GetPropertySize(Property);
        // Has to skip the same properties as GetRequesterSize does, or the blob would differ from
        // its announced size.
        if (RecordSize)
        {
            WriteBlobUInt32(Writer, Property->Id);
            WriteBlobUInt32(Writer, RecordSize);
            WriteProperty(Property, Writer);
            RaiseBlobCount(RecordCount);
        }
    }
}

void WriteRequester(const Requester *Sheet, BlobWriter *Writer)
{
    WriteBlobUInt32(Writer, RequesterBlobMagic);
    // BeginBlobCount runs before the function it is an argument of, so the count word comes ahead
    // of the records it counts.
    WritePropertyRecords(Sheet, Writer, BeginBlobCount(Writer));
    uint8 *SubCount = BeginBlobCount(Writer);
    for (const Requester *Sub = Sheet ? Sheet->FirstSubRequester : nullptr; Sub; Sub = Sub->NextSibling)
    {
        WriteBlobUInt32(Writer, Sub->Id);
        // The size goes ahead of the nested blob so that a reader can step over a sub-requester it
        // does not know. Each level therefore measures its subtree before writing it.
        WriteBlobUInt32(Writer, GetRequesterSize(Sub));
        WriteRequester(Sub, Writer);
        RaiseBlobCount(SubCount);
    }
}

// A combo record is its Lock word, then, when the combo has a choice list,
// the selected id and the list's blob; a record of the Lock word alone (as a
// combo without choice list writes it) sets the Lock only.
static bool32 ReadComboRecord(RequesterProperty *Combo, BlobReader *Record, bool32 Apply)
{
    uint32 Lock = ReadBlobUInt32(Record);
    // Null both when the record ends after its Lock and when this combo has no choice list; in the
    // second case the bytes behind the Lock stay unread.
    Requester *Choices = BlobBytesLeft(Record) ? Combo->Combo.Choices : nullptr;
    uint32 SelectedId = Choices ? ReadBlobUInt32(Record) : 0;
    // The nested list is read before the combo itself is touched, so a failure here leaves its
    // Lock and selection alone.
    if (Record->Overrun || (Choices && !ReadRequesterPass(Choices, Record, Apply)))
    {
        return false;
    }
    if (Apply)
    {
        Combo->Lock = (uint8)(Lock != 0);
        // An id of 0, or of a choice this list does not have, keeps the
        // current selection.
        if (Requester *Choice = SelectedId ? FindSubRequester(Choices, SelectedId) : nullptr)
        {
            Combo->Combo.Selection = Choice;
        }
    }
    return true;
}

// The record carries no type, so its bytes are interpreted by the type of the property found under
// its id. Values go into locals first and reach the property only after the checks, so a failing
// record does not change it.
bool32 ReadProperty(RequesterProperty *Property, BlobReader *Record, bool32 Apply)
{
    switch (Property ? Property->Type : (uint32)SeparatorPropertyType)
    {
    case CheckboxPropertyType:
    {
        uint32 Lock = ReadBlobUInt32(Record);
        uint32 Value = ReadBlobUInt32(Record);
        if (Record->Overrun)
        {
            return false;
        }
        if (Apply)
        {
            Property->Lock = (uint8)(Lock != 0);
            Property->Checkbox.Value = (uint8)(Value != 0);
        }
        return true;
    }
    case NumberPropertyType:
    {
        real32 Lock = ReadBlobReal32(Record);
        real32 Value = ReadBlobReal32(Record);
        // A NaN compares false with both limits, so it is refused here instead of being left to
        // the clamp.
        if (Record->Overrun || !std::isfinite(Value))
        {
            return false;
        }
        if (Apply)
        {
            Property->Lock = (uint8)(Lock != 0.0f);
            Property->Number.Value = Value;
            ClampReal32(&Property->Number.Value, Property->Number.Minimum, Property->Number.Maximum);
        }
        return true;
    }
    case SliderPropertyType:
    {
        uint32 Lock = ReadBlobUInt32(Record);
        int32 Position = (int32)ReadBlobUInt32(Record);
        if (Record->Overrun)
        {
            return false;
        }
        if (Apply)
        {
            Property->Lock = (uint8)(Lock != 0);
            Property->Slider.Position = Position;
            // The stored position may lie outside this sheet's limits: 150 read into a range of 0
            // to 100 ends as 100.
            ClampInt32(&Property->Slider.Position, Property->Slider.MinimumPosition,
                       Property->Slider.MaximumPosition);
        }
        return true;
    }
    case ComboPropertyType:
        return ReadComboRecord(Property, Record, Apply);
    default:
        return true;
    }
}

// Recurses through ReadRequesterBlob lookups by id: ReadPropertyRecord leads into choice lists and
// ReadSubRequesterBlob into sub-requesters. An id that is not found counts as success, so its
// bytes are skipped without being looked into.
bool32 ReadRequesterPass(Requester *Sheet, BlobReader *Reader, bool32 Apply)
{
    auto ReadPropertyRecord = [Sheet, Apply](uint32 Id, BlobReader *Record) {
        RequesterProperty *Property = FindPropertyById(Sheet, Id);
        return !Property || ReadProperty(Property, Record, Apply);
    };
    auto ReadSubRequesterBlob = [Sheet, Apply](uint32 Id, BlobReader *Blob) {
        Requester *Sub = FindSubRequester(Sheet, Id);
        return !Sub || ReadRequesterPass(Sub, Blob, Apply);
    };
    // The order is that of the blob, since each call moves the same reader on. A wrong magic ends
    // the pass before a count is read.
    return ReadBlobUInt32(Reader) == RequesterBlobMagic && ReadBlobRecords(Reader, ReadPropertyRecord) &&
           ReadBlobRecords(Reader, ReadSubRequesterBlob);
}

bool32 ReadRequester(Requester *Sheet, BlobReader *Reader)
{
    // The check moves a copy, so the second pass can start from the same place.
    BlobReader Check = *Reader;
    if (!ReadRequesterPass(Sheet, &Check, false))
    {
        Log(LogError, LogOriginExporter, "%s(%d): Corrupted settings data encountered", __FILE__, __LINE__);
        // Only the copy has moved so far, so the caller's reader has to be marked by hand.
        Reader->Overrun = true;
        return false;
    }
    return ReadRequesterPass(Sheet, Reader, true);
}

// Merging a sheet over a stored blob ---------------------------------------

namespace
{

// The stored blob's records and sub-requester blobs, each as its id and a
// reader of its bytes; false when the blob is not whole or a part is not in
// whole words.
struct StoredPart
{
    uint32 Id;
    // Stays at the part's start: SplitStoredBlob and CopyBlobWords take readers by value, so one
    // part can be measured first and written later.
    BlobReader Bytes;
};

// Splits one level only; MergeOver splits nested blobs when it gets to them. After a false result
// the lists may hold some parts already, and the callers do not use them.
bool32 SplitStoredBlob(BlobReader Stored, std::vector<StoredPart> *Records, std::vector<StoredPart> *Subs)
{
    auto Keep = [](std::vector<StoredPart> *Parts) {
        return [Parts](uint32 Id, BlobReader *Part) {
            Parts->push_back({Id, *Part});
            // CopyBlobWords copies four bytes at a time, so a part of 6 bytes (6 % 4 = 2) fails
            // the whole split.
            return BlobBytesLeft(Part) % 4 == 0;
        };
    };
    return ReadBlobUInt32(&Stored) == RequesterBlobMagic && ReadBlobRecords(&Stored, Keep(Records)) &&
           ReadBlobRecords(&Stored, Keep(Subs));
}

void CopyBlobWords(BlobReader Bytes, BlobWriter *Writer)
{
    while (BlobBytesLeft(&Bytes))
    {
        WriteBlobUInt32(Writer, ReadBlobUInt32(&Bytes));
    }
}

const StoredPart *FindStoredPart(const std::vector<StoredPart> &Parts, uint32 Id)
{
    // The first part with the id wins. Later ones with the same id are dropped from a merge, as
    // KeepUndefinedParts passes over every part whose id is defined.
    for (const StoredPart &Part : Parts)
    {
        if (Part.Id == Id)
        {
            return &Part;
        }
    }
    return nullptr;
}

// The stored parts whose ids the sheet does not define (IsDefined false),
// written unchanged when Writer is given, each raising Count; gives the
// bytes they take.
template <typename DefinedFunction>
uint32 KeepUndefinedParts(const std::vector<StoredPart> &Parts, const DefinedFunction &IsDefined, BlobWriter *Writer,
                          uint8 *Count)
{
    uint32 Size = 0;
    for (const StoredPart &Part : Parts)
    {
        if (IsDefined(Part.Id))
        {
            continue;
        }
        // Counted the same way with and without a Writer, so the measured size fits the written
        // bytes. A part of 12 bytes adds 20, its id and size words included.
        Size += 8 + BlobBytesLeft(&Part.Bytes);
        if (Writer)
        {
            WriteBlobUInt32(Writer, Part.Id);
            WriteBlobUInt32(Writer, BlobBytesLeft(&Part.Bytes));
            CopyBlobWords(Part.Bytes, Writer);
            RaiseBlobCount(Count);
        }
    }
    return Size;
}

// Measures the merged blob, or writes it when Writer is given; Records and
// Subs are the stored blob's parts.
uint32 MergeOver(const Requester *Sheet, const std::vector<StoredPart> &Records, const std::vector<StoredPart> &Subs,
                 BlobWriter *Writer)
{
    // Starts from the size of the sheet alone, which already holds the magic and both counts; the
    // steps below add only what the stored blob contributes.
    uint32 Size = GetRequesterSize(Sheet);
    uint8 *RecordCount = nullptr;
    if (Writer)
    {
        WriteBlobUInt32(Writer, RequesterBlobMagic);
        RecordCount = BeginBlobCount(Writer);
        WritePropertyRecords(Sheet, Writer, RecordCount);
    }
    // Kept records follow the sheet's own and raise the same count, so this must come before the
    // sub-requester count is begun.
    Size += KeepUndefinedParts(Records, [Sheet](uint32 Id) { return FindPropertyById(Sheet, Id) != nullptr; },
                               Writer, RecordCount);
    uint8 *SubCount = Writer ? BeginBlobCount(Writer) : nullptr;
    for (const Requester *Sub = Sheet ? Sheet->FirstSubRequester : nullptr; Sub; Sub = Sub->NextSibling)
    {
        const StoredPart *Stored = FindStoredPart(Subs, Sub->Id);
        std::vector<StoredPart> SubRecords, SubSubs;
        // A stored sub-requester that does not split falls back to the sheet's version alone,
        // without affecting its siblings.
        bool32 Merged = Stored && SplitStoredBlob(Stored->Bytes, &SubRecords, &SubSubs);
        // The size word precedes the blob, so the merged size is measured first with a null
        // Writer.
        uint32 SubSize = Merged ? MergeOver(Sub, SubRecords, SubSubs, nullptr) : GetRequesterSize(Sub);
        // The plain size of Sub is already in Size, so only the surplus is added: 40 bytes plain
        // and 60 merged add 20. A merge only adds parts, so the difference does not go below zero.
        Size += SubSize - GetRequesterSize(Sub);
        if (Writer)
        {
            WriteBlobUInt32(Writer, Sub->Id);
            WriteBlobUInt32(Writer, SubSize);
            if (Merged)
            {
                MergeOver(Sub, SubRecords, SubSubs, Writer);
            }
            else
            {
                WriteRequester(Sub, Writer);
            }
            RaiseBlobCount(SubCount);
        }
    }
    Size += KeepUndefinedParts(Subs, [Sheet](uint32 Id) { return FindSubRequester(Sheet, Id) != nullptr; }, Writer,
                               SubCount);
    return Size;
}

} // namespace

uint32 GetRequesterSizeOver(const Requester *Sheet, BlobReader Stored)
{
    std::vector<StoredPart> Records, Subs;
    // Falls back under the same condition as WriteRequesterOver, which keeps the size and the
    // written blob in step.
    return SplitStoredBlob(Stored, &Records, &Subs) ? MergeOver(Sheet, Records, Subs, nullptr)
                                                      : GetRequesterSize(Sheet);
}

void WriteRequesterOver(const Requester *Sheet, BlobReader Stored, BlobWriter *Writer)
{
    std::vector<StoredPart> Records, Subs;
    if (SplitStoredBlob(Stored, &Records, &Subs))
    {
        MergeOver(Sheet, Records, Subs, Writer);
    }
    else
    {
        WriteRequester(Sheet, Writer);
    }
}
