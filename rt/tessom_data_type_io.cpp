#include "rt/tessom_data_type_io.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_pointer_hash.h"
#include "rt/tessom_string_table.h"

#include <cstring>

namespace
{

// Objects are packed, so their pointer and count members may lie at any
// byte offset: read and clear them bytewise.
const void *ReadPointer(const uint8 *At)
{
    const void *Value;
    std::memcpy(&Value, At, sizeof(Value));
    return Value;
}

int32 ReadInt32(const uint8 *At)
{
    int32 Value;
    std::memcpy(&Value, At, sizeof(Value));
    return Value;
}

void ClearWord(uint8 *At)
{
    std::memset(At, 0, 4);
}

// Clears every pointer slot of one object of Type: the places that pointer
// fixups fill, and those that stay null in the file.
void ClearPointerSlots(const MemberDefinition *Type, uint8 *Bytes)
{
    for (const MemberDefinition *Member = Type; Member && Member->Type != EndMember; ++Member)
    {
        uint32 Width = (uint32)GetMemberArrayWidth(Member);
        switch (Member->Type)
        {
        case InlineMember:
            ClearPointerSlots(Member->ReferenceType, Bytes);
            break;
        case ReferenceMember:
        case StringMember:
        case VariantReferenceMember:
            std::memset(Bytes, 0, GetMemberTypeSize(Member));
            break;
        case ReferenceToArrayMember:
        case ArrayOfReferencesMember:
        case SwitchableTypeMember:
            for (uint32 Element = 0; Element < Width; ++Element)
                ClearWord(Bytes + 8 * Element + 4);
            break;
        case ReferenceToVariantArrayMember:
            for (uint32 Element = 0; Element < Width; ++Element)
            {
                ClearWord(Bytes + 12 * Element);
                ClearWord(Bytes + 12 * Element + 8);
            }
            break;
        }
        Bytes += GetMemberTypeSize(Member);
    }
}

bool TakesReferenceType(uint32 Kind)
{
    return Kind == InlineMember || Kind == ReferenceMember || Kind == ReferenceToArrayMember ||
           Kind == ArrayOfReferencesMember || Kind == SwitchableTypeMember;
}

void Fail(DataTreeWriter *Writer)
{
    Writer->Failed = true;
}

// Placement records come from blocks of 131072 that never move, so the map
// can hold their addresses; a further block is added when one is full.
bool AddPlacementBlock(DataTreeWriter *Writer)
{
    uint32 Size = (uint32)sizeof(ObjectPlacementBlock) + ObjectPlacementBlockSize * (uint32)sizeof(ObjectPlacement);
    ObjectPlacementBlock *Block = static_cast<ObjectPlacementBlock *>(TessomAllocate(Size));
    if (!Block)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): Unable to grow the object placement table beyond %d records",
            __FILE__, __LINE__, (int32)Writer->PlacementCapacity);
        Fail(Writer);
        return false;
    }
    Block->Next = Writer->Placements;
    Block->Count = ObjectPlacementBlockSize;
    Block->Records = reinterpret_cast<ObjectPlacement *>(Block + 1);
    Writer->Placements = Block;
    Writer->PlacementCapacity += ObjectPlacementBlockSize;
    return true;
}

ObjectPlacement *NewPlacement(DataTreeWriter *Writer, int32 Section)
{
    if (Writer->PlacementCount == Writer->PlacementCapacity && !AddPlacementBlock(Writer))
        return 0;
    ObjectPlacementBlock *Newest = Writer->Placements;
    uint32 Used = Writer->PlacementCount - (Writer->PlacementCapacity - Newest->Count);
    ObjectPlacement *Record = &Newest->Records[Used];
    ++Writer->PlacementCount;
    Record->Pass = 0;
    Record->Location.SectionIndex = Section;
    Record->Location.StreamIndex = 0;
    Record->Location.Offset = 0;
    Record->Explicit = false;
    Record->ObjectSection = Writer->DefaultObjectSection;
    Record->WrittenSize = 0;
    return Record;
}

// The map's slot for Address, holding its record or null while it has none
// (a slot whose record could not be made is filled again later); null when
// the slot cannot be had, which fails the write.
void **PlacementSlot(DataTreeWriter *Writer, PointerHash *Map, const void *Address)
{
    bool32 Added;
    void **Slot = PointerHashFindOrAdd(Map, Address, &Added);
    if (!Slot)
        Fail(Writer);
    return Slot;
}

// The record of Address, made when missing: its section is then the
// object section of Type's record (the null record's for a null Type).
ObjectPlacement *FindPlacement(DataTreeWriter *Writer, const void *Address, const MemberDefinition *Type)
{
    if (Writer->Failed)
        return 0; // the write is lost already: stop walking
    void **Slot = PlacementSlot(Writer, Writer->PlacementMap, Address);
    if (!Slot || *Slot)
        return Slot ? static_cast<ObjectPlacement *>(*Slot) : 0;
    ObjectPlacement *TypeRecord = Type ? FindPlacement(Writer, Type, 0) : Writer->NullPlacement;
    ObjectPlacement *Record = TypeRecord ? NewPlacement(Writer, TypeRecord->ObjectSection) : 0;
    *Slot = Record;
    return Record;
}

const WrittenTypeFacts &FactsOf(DataTreeWriter *Writer, const MemberDefinition *Type)
{
    // Definitions are arrays of 32-byte records: the bits above those pick a slot.
    uintptr_t Address = reinterpret_cast<uintptr_t>(Type);
    WrittenTypeFacts &Facts = Writer->TypeFacts[(Address >> 5) % WrittenTypeFactsCacheSize];
    if (Facts.Type != Type)
    {
        Facts.Type = Type;
        Facts.ObjectSize = GetTotalObjectSize(Type);
        Facts.Marshalling = GetObjectMarshalling(Type);
        Facts.HasPointers = TypeHasPointers(Type);
    }
    return Facts;
}

// True when the record still has to be written in this pass with Size bytes:
// never written in it, or written shorter than a later reference needs.
bool NeedsWriting(const DataTreeWriter *Writer, const ObjectPlacement *Record, uint32 Size)
{
    return Record->Pass != Writer->Pass || Record->WrittenSize < Size;
}

bool ReserveScratch(DataTreeWriter *Writer, uint32 Size)
{
    if (Size <= Writer->ScratchSize)
        return true;
    uint32 Grown = Writer->ScratchSize * 2 > Size ? Writer->ScratchSize * 2 : Size;
    uint8 *Scratch = static_cast<uint8 *>(TessomAllocate(Grown));
    if (!Scratch)
    {
        Fail(Writer);
        return false;
    }
    TessomDeallocate(Writer->Scratch);
    Writer->Scratch = Scratch;
    Writer->ScratchSize = Grown;
    return true;
}

// Appends Count objects of Type with their pointer slots cleared, as one
// piece; records where they went and how much was written.
bool AppendObjects(DataTreeWriter *Writer, ObjectPlacement *Record, const MemberDefinition *Type, uint32 Count,
                   const void *Data, uint32 Size)
{
    const WrittenTypeFacts &Facts = FactsOf(Writer, Type);
    const void *Bytes = Data;
    if (Size && Facts.HasPointers)
    {
        if (!ReserveScratch(Writer, Size))
            return false;
        std::memcpy(Writer->Scratch, Data, Size);
        uint32 ObjectSize = Size / Count;
        for (uint32 Index = 0; Index < Count; ++Index)
            ClearPointerSlots(Type, Writer->Scratch + Index * ObjectSize);
        Bytes = Writer->Scratch;
    }
    Record->Pass = Writer->Pass;
    Record->WrittenSize = Size;
    Record->Location = AppendSectionData(Writer->Builder, Record->Location.SectionIndex,
                                         Facts.Marshalling, Size, Bytes);
    return true;
}

void Refer(DataTreeWriter *Writer, FileLocation From, uint32 Offset, const ObjectPlacement *Target)
{
    if (Target)
        AddPointerFixup(Writer->Builder, From, Offset, Target->Location);
}

// Element count of an array member (width x count) and its size in bytes;
// false for nothing to write, and for arrays too large to be real (logged).
bool ArrayExtent(DataTreeWriter *Writer, const MemberDefinition *Member, int32 Count, uint32 ElementSize,
                 uint32 *Elements, uint32 *Size)
{
    if (Count <= 0)
        return false;
    uint64 Total = (uint64)GetMemberArrayWidth(Member) * (uint64)Count;
    if (Total * ElementSize > 0xFFFFFFFFu)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): %s holds %d elements of %d bytes, more than a file can hold",
            __FILE__, __LINE__, Member->Name ? Member->Name : "", Count, (int32)ElementSize);
        Fail(Writer);
        return false;
    }
    *Elements = (uint32)Total;
    *Size = (uint32)(Total * ElementSize);
    return true;
}

ObjectPlacement *WriteTypeDefinition(DataTreeWriter *Writer, const MemberDefinition *Type);
void WriteReferences(DataTreeWriter *Writer, const MemberDefinition *Type, const uint8 *Data, FileLocation Location);

void WriteMarshallingFixup(DataTreeWriter *Writer, const MemberDefinition *Type, FileLocation Objects, uint32 Count)
{
    if (!IsMixedMarshalling(FactsOf(Writer, Type).Marshalling))
        return;
    ObjectPlacement *Definition = WriteTypeDefinition(Writer, Type);
    if (Definition)
        AddMarshallingFixup(Writer->Builder, Definition->Location, Objects, Count);
}

void WriteElementReferences(DataTreeWriter *Writer, const MemberDefinition *Type, uint32 Count, const uint8 *Data,
                            FileLocation Location)
{
    const WrittenTypeFacts &Facts = FactsOf(Writer, Type);
    if (!Facts.HasPointers)
        return;
    uint32 ObjectSize = Facts.ObjectSize;
    for (uint32 Index = 0; Index < Count; ++Index)
        WriteReferences(Writer, Type, Data + Index * ObjectSize, AdvanceFileLocation(Location, Index * ObjectSize));
}

ObjectPlacement *WriteSingleObject(DataTreeWriter *Writer, const MemberDefinition *Type, const void *Object)
{
    ObjectPlacement *Record = FindPlacement(Writer, Object, Type);
    uint32 Size = FactsOf(Writer, Type).ObjectSize;
    if (!Record || !NeedsWriting(Writer, Record, Size))
        return Record;
    if (!AppendObjects(Writer, Record, Type, 1, Object, Size))
        return 0;
    FileLocation Location = Record->Location;
    WriteMarshallingFixup(Writer, Type, Location, 1);
    WriteReferences(Writer, Type, static_cast<const uint8 *>(Object), Location);
    return Record;
}

// An array goes with the object that refers to it (OwnerSection) unless it
// was placed. An address written before as less than Size bytes (one object,
// a shorter array) is written again in full, so every reference to it is
// complete.
ObjectPlacement *WriteObjectArray(DataTreeWriter *Writer, const MemberDefinition *Type, int32 OwnerSection,
                                  uint32 Count, uint32 Size, const void *Array)
{
    ObjectPlacement *Record = FindPlacement(Writer, Array, 0);
    if (!Record || !NeedsWriting(Writer, Record, Size))
        return Record;
    if (!Record->Explicit)
        Record->Location.SectionIndex = OwnerSection;
    if (!AppendObjects(Writer, Record, Type, Count, Array, Size))
        return 0;
    FileLocation Location = Record->Location;
    WriteMarshallingFixup(Writer, Type, Location, Count);
    WriteElementReferences(Writer, Type, Count, static_cast<const uint8 *>(Array), Location);
    return Record;
}

// The record of a text: equal texts share one (through this write's string
// table), found again by the caller's text pointer without interning anew.
ObjectPlacement *FindStringPlacement(DataTreeWriter *Writer, const char *Text)
{
    if (Writer->Failed)
        return 0;
    void **Slot = PlacementSlot(Writer, Writer->SourceStrings, Text);
    if (!Slot || *Slot)
        return Slot ? static_cast<ObjectPlacement *>(*Slot) : 0;
    const char *Interned = InternString(Writer->Strings, Text);
    if (!Interned)
    {
        Fail(Writer);
        return 0;
    }
    void **InternedSlot = PlacementSlot(Writer, Writer->StringPlacements, Interned);
    if (InternedSlot && !*InternedSlot)
    {
        ObjectPlacement *TypeRecord = FindPlacement(Writer, StringType, 0);
        *InternedSlot = TypeRecord ? NewPlacement(Writer, TypeRecord->ObjectSection) : 0;
    }
    *Slot = InternedSlot ? *InternedSlot : 0;
    return static_cast<ObjectPlacement *>(*Slot);
}

// Texts are written once per write, to the section of `strings`.
ObjectPlacement *WriteString(DataTreeWriter *Writer, const char *Text)
{
    ObjectPlacement *Record = FindStringPlacement(Writer, Text);
    if (Record && Record->Pass != Writer->Pass)
    {
        uint32 Size = (uint32)StringLength(Text) + 1;
        Record->Pass = Writer->Pass;
        Record->WrittenSize = Size;
        Record->Location = AppendSectionData(Writer->Builder, Record->Location.SectionIndex, Marshalling8Bit, Size,
                                             Text);
    }
    return Record;
}

ObjectPlacement *WriteTypeList(DataTreeWriter *Writer, const MemberDefinition *const *List)
{
    ObjectPlacement *Record = FindPlacement(Writer, List, 0);
    uint32 Count = (uint32)CountTypeList(List);
    uint32 Size = (Count + 1) * 4;
    if (!Record || !NeedsWriting(Writer, Record, Size))
        return Record;
    if (!ReserveScratch(Writer, Size))
        return 0;
    std::memset(Writer->Scratch, 0, Size);
    Record->Pass = Writer->Pass;
    Record->WrittenSize = Size;
    Record->Location = AppendSectionData(Writer->Builder, Record->Location.SectionIndex, Marshalling32Bit, Size,
                                         Writer->Scratch);
    FileLocation Location = Record->Location;
    for (uint32 Index = 0; Index < Count; ++Index)
        Refer(Writer, Location, 4 * Index, WriteTypeDefinition(Writer, List[Index]));
    return Record;
}

// A definition is written as its member records and the EndMember, names and
// reference types as fixups; the words the file does not fill are zero.
ObjectPlacement *WriteTypeDefinition(DataTreeWriter *Writer, const MemberDefinition *Type)
{
    if (!Type)
        return 0;
    ObjectPlacement *Record = FindPlacement(Writer, Type, 0);
    uint32 Size = GetTotalTypeSize(Type);
    if (!Record || !NeedsWriting(Writer, Record, Size))
        return Record;
    if (!ReserveScratch(Writer, Size))
        return 0;
    MemberDefinition *Copy = reinterpret_cast<MemberDefinition *>(Writer->Scratch);
    uint32 Count = Size / (uint32)sizeof(MemberDefinition) - 1;
    std::memcpy(Copy, Type, Size);
    for (uint32 Index = 0; Index <= Count; ++Index)
    {
        Copy[Index].Name = 0;
        Copy[Index].ReferenceType = 0;
    }
    Record->Pass = Writer->Pass;
    Record->WrittenSize = Size;
    Record->Location = AppendSectionData(Writer->Builder, Record->Location.SectionIndex, Marshalling32Bit, Size, Copy);
    FileLocation Location = Record->Location;
    for (uint32 Index = 0; Index < Count; ++Index)
    {
        const MemberDefinition *Member = &Type[Index];
        uint32 At = (uint32)sizeof(MemberDefinition) * Index;
        Refer(Writer, Location, At + 4, WriteString(Writer, Member->Name ? Member->Name : ""));
        if (!TakesReferenceType(Member->Type) || !Member->ReferenceType)
            continue;
        ObjectPlacement *Target = Member->Type == SwitchableTypeMember
                                      ? WriteTypeList(Writer, GetSwitchableTypeList(Member))
                                      : WriteTypeDefinition(Writer, Member->ReferenceType);
        Refer(Writer, Location, At + 8, Target);
    }
    return Record;
}

// The type word of a variant: its definition, or the empty type when the
// writer's flags ask for it. False for a null type (nothing more is written).
bool WriteVariantType(DataTreeWriter *Writer, const uint8 *Data, FileLocation Location,
                      const MemberDefinition **Type)
{
    *Type = static_cast<const MemberDefinition *>(ReadPointer(Data));
    if (!*Type)
        return false;
    bool Empty = (Writer->Flags & DataTreeWriterEmptyVariantTypes) != 0;
    Refer(Writer, Location, 0, WriteTypeDefinition(Writer, Empty ? EmptyType : *Type));
    return true;
}

void WriteArrayOfReferences(DataTreeWriter *Writer, const MemberDefinition *Member, const uint8 *Data,
                            FileLocation Location)
{
    const void *const *Pointers = static_cast<const void *const *>(ReadPointer(Data + 4));
    uint32 Count, Size;
    if (!Pointers || !Member->ReferenceType || !ArrayExtent(Writer, Member, ReadInt32(Data), 4, &Count, &Size))
        return;
    // The pointer array belongs to its owner: written with it, not placed.
    if (!ReserveScratch(Writer, Size))
        return;
    std::memset(Writer->Scratch, 0, Size);
    FileLocation Array = AppendSectionData(Writer->Builder, Location.SectionIndex, 0, Size, Writer->Scratch);
    AddPointerFixup(Writer->Builder, Location, 4, Array);
    for (uint32 Index = 0; Index < Count; ++Index)
        if (const void *Object = Pointers[Index])
            Refer(Writer, Array, 4 * Index, WriteSingleObject(Writer, Member->ReferenceType, Object));
}

void WriteMemberReferences(DataTreeWriter *Writer, const MemberDefinition *Member, const uint8 *Data,
                           FileLocation Location)
{
    switch (Member->Type)
    {
    case InlineMember:
        WriteReferences(Writer, Member->ReferenceType, Data, Location);
        break;
    case ReferenceMember:
    {
        const void *Object = ReadPointer(Data);
        if (Object && Member->ReferenceType)
            Refer(Writer, Location, 0, WriteSingleObject(Writer, Member->ReferenceType, Object));
        break;
    }
    case ReferenceToArrayMember:
    {
        const void *Array = ReadPointer(Data + 4);
        uint32 Count, Size;
        if (Array && Member->ReferenceType &&
            ArrayExtent(Writer, Member, ReadInt32(Data), FactsOf(Writer, Member->ReferenceType).ObjectSize, &Count,
                        &Size))
            Refer(Writer, Location, 4,
                  WriteObjectArray(Writer, Member->ReferenceType, Location.SectionIndex, Count, Size, Array));
        break;
    }
    case ArrayOfReferencesMember:
        WriteArrayOfReferences(Writer, Member, Data, Location);
        break;
    case VariantReferenceMember:
    {
        const MemberDefinition *Type;
        const void *Object = ReadPointer(Data + 4);
        if (WriteVariantType(Writer, Data, Location, &Type) && Object)
            Refer(Writer, Location, 4, WriteSingleObject(Writer, Type, Object));
        break;
    }
    case SwitchableTypeMember:
    {
        int32 Index = ReadInt32(Data);
        const void *Object = ReadPointer(Data + 4);
        const MemberDefinition *const *List = GetSwitchableTypeList(Member);
        if (Object && Index >= 0 && Index < CountTypeList(List))
            Refer(Writer, Location, 4, WriteSingleObject(Writer, List[Index], Object));
        break;
    }
    case ReferenceToVariantArrayMember:
    {
        const MemberDefinition *Type;
        const void *Array = ReadPointer(Data + 8);
        uint32 Count, Size;
        if (WriteVariantType(Writer, Data, Location, &Type) && Array &&
            ArrayExtent(Writer, Member, ReadInt32(Data + 4), FactsOf(Writer, Type).ObjectSize, &Count, &Size))
            Refer(Writer, Location, 8, WriteObjectArray(Writer, Type, Location.SectionIndex, Count, Size, Array));
        break;
    }
    case StringMember:
    {
        const char *Text = static_cast<const char *>(ReadPointer(Data));
        Refer(Writer, Location, 0, WriteString(Writer, Text ? Text : ""));
        break;
    }
    }
}

void WriteReferences(DataTreeWriter *Writer, const MemberDefinition *Type, const uint8 *Data, FileLocation Location)
{
    uint32 Offset = 0;
    for (const MemberDefinition *Member = Type; Member && Member->Type != EndMember; ++Member)
    {
        WriteMemberReferences(Writer, Member, Data + Offset, AdvanceFileLocation(Location, Offset));
        Offset += GetMemberTypeSize(Member);
    }
}

void FreePlacements(DataTreeWriter *Writer)
{
    ObjectPlacementBlock *Block = Writer->Placements;
    while (Block)
    {
        ObjectPlacementBlock *Next = Block->Next;
        TessomDeallocate(Block);
        Block = Next;
    }
}

} // namespace

DataTreeWriter *BeginDataTreeWriter(const MemberDefinition *RootType, const void *RootObject,
                                    int32 DefaultTypeSection, int32 DefaultObjectSection)
{
    DataTreeWriter *Writer = static_cast<DataTreeWriter *>(TessomAllocate(sizeof(DataTreeWriter)));
    if (!Writer)
        return 0;
    std::memset(Writer, 0, sizeof(*Writer));
    Writer->RootType = RootType;
    Writer->RootObject = RootObject;
    Writer->DefaultTypeSection = DefaultTypeSection;
    Writer->DefaultObjectSection = DefaultObjectSection;
    Writer->PlacementMap = CreatePointerHash();
    if (Writer->PlacementMap && AddPlacementBlock(Writer))
    {
        bool32 Added;
        void **Slot = PointerHashFindOrAdd(Writer->PlacementMap, 0, &Added);
        Writer->NullPlacement = NewPlacement(Writer, DefaultTypeSection);
        if (Slot)
        {
            *Slot = Writer->NullPlacement;
            Writer->NullPlacement->ObjectSection = DefaultTypeSection;
            return Writer;
        }
    }
    EndDataTreeWriter(Writer);
    return 0;
}

void EndDataTreeWriter(DataTreeWriter *Writer)
{
    if (!Writer)
        return;
    FreePlacements(Writer);
    DestroyPointerHash(Writer->PlacementMap);
    TessomDeallocate(Writer->Scratch);
    TessomDeallocate(Writer);
}

void SetDataTreeWriterFlags(DataTreeWriter *Writer, uint32 Flags)
{
    Writer->Flags = Flags;
}

void SetTypeDefaultSection(DataTreeWriter *Writer, const MemberDefinition *Type, int32 Section)
{
    if (ObjectPlacement *Record = FindPlacement(Writer, Type, 0))
        Record->ObjectSection = Section;
    else
        Writer->PlacementSettingLost = true;
}

void SetObjectSection(DataTreeWriter *Writer, const void *Object, int32 Section)
{
    if (ObjectPlacement *Record = FindPlacement(Writer, Object, 0))
    {
        Record->Location.SectionIndex = Section;
        Record->Explicit = true;
    }
    else
        Writer->PlacementSettingLost = true;
}

bool32 WriteTreeIntoFileBuilder(DataTreeWriter *Writer, FileBuilder *Builder)
{
    ++Writer->Pass;
    Writer->Builder = Builder;
    Writer->Failed = false;
    // Types may have changed between writes (a run-time type freed, another
    // made at its address).
    std::memset(Writer->TypeFacts, 0, sizeof(Writer->TypeFacts));
    Writer->Strings = NewStringTable();
    Writer->StringPlacements = CreatePointerHash();
    Writer->SourceStrings = CreatePointerHash();
    bool32 Written = false;
    if (Writer->PlacementSettingLost)
    {
        // The file would silently differ from the sections the caller chose.
        Log(LogError, LogOriginFileBuilder, "%s(%d): Unable to record a section choice; the tree is not written",
            __FILE__, __LINE__);
    }
    else if (!Writer->Strings || !Writer->StringPlacements || !Writer->SourceStrings)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): Unable to create file string table builder", __FILE__, __LINE__);
    }
    else if (!Writer->RootObject && GetTotalObjectSize(Writer->RootType) != 0)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): RootObject is not allowed to be 0", __FILE__, __LINE__);
    }
    else
    {
        ObjectPlacement *Root = WriteSingleObject(Writer, Writer->RootType, Writer->RootObject);
        const MemberDefinition *RootType =
            (Writer->Flags & DataTreeWriterEmptyRootType) || !Writer->RootType ? EmptyType : Writer->RootType;
        ObjectPlacement *Type = WriteTypeDefinition(Writer, RootType);
        if (Root && Type)
            SetFileBuilderRoot(Builder, Type->Location, Root->Location);
        Written = Root && Type && !Writer->Failed;
    }
    DestroyPointerHash(Writer->SourceStrings);
    DestroyPointerHash(Writer->StringPlacements);
    FreeStringTable(Writer->Strings);
    Writer->SourceStrings = 0;
    Writer->StringPlacements = 0;
    Writer->Strings = 0;
    Writer->Builder = 0;
    return Written;
}
