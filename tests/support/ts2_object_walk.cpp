/*
 * Checks that the objects of a TS2 file hang together, starting at the root object and its type
 * and following pointer fixups to the definitions, objects and texts they lead to. Run indexes the
 * fixups by source slot first, since every pointer is looked up there. A definition has to be read
 * before its size or members are used, as those steps take it straight from the Definitions map.
 * Failures travel up as false or null with the first message kept, and sets of places already seen
 * end cycles and supply the final counts.
 */
#include "tests/support/ts2_object_walk.h"

#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{

// The member kinds of the format, by number, as this reader knows them.
enum Kind : uint32_t
{
    // Kinds 9 to 20 have no name because only their size and marshalling matter here: VisitMember
    // accepts their data unread.
    End = 0, Inline = 1, Reference = 2, ReferenceToArray = 3, ArrayOfReferences = 4, VariantReference = 5,
    Switchable = 6, ReferenceToVariantArray = 7, Text = 8, KindCount = 21
};
// Bytes of one element, by kind. Inline has 0 because its size comes from the type it refers to.
const uint32_t UnitSizes[KindCount] = {0, 0, 4, 8, 8, 8, 8, 12, 4, 68, 4, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4};
// Bits that SizeOf ORs together over a type's members. Members of 1 and 4 give 5, which
// CheckMarshallingFixups takes as mixed.
const uint32_t Marshallings[KindCount] = {0, 0, 0, 4, 4, 0, 4, 4, 0, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4};

typedef std::pair<uint32_t, uint32_t> Ref; // section, offset

struct Member
{
    uint32_t Kind;
    // Element count as stored; 0 and 1 both mean a single element.
    uint32_t Width;
    bool HasType;
    Ref Type; // definition, or type list of a switchable member
};

struct Definition
{
    std::vector<Member> Members;
    int SizeState = 0; // 0 not worked out, 1 in progress, 2 known
    // Size and Marshalling hold final values only once SizeState is 2.
    uint32_t Size = 0;
    uint32_t Marshalling = 0;
};

std::string Describe(Ref At)
{
    return std::to_string(At.first) + ":" + std::to_string(At.second);
}

// One walk over one file. Its maps and sets are never cleared, so a second Run would report the
// file's own fixups as duplicates.
class Walker
{
public:
    Walker(const Ts2File &File, Ts2ObjectWalk *Walk) : File(File), Walk(Walk) {}

    bool Run()
    {
        // emplace refuses a key it already has, which exposes two fixups that fill the same slot.
        for (uint32_t Section = 0; Section < File.Sections.size(); ++Section)
            for (const PointerFixup &Fixup : File.Sections[Section].PointerFixups)
                if (!Fixups.emplace(Ref(Section, Fixup.FromOffset), Ref(Fixup.ToSection, Fixup.ToOffset)).second)
                    return Fail("two pointer fixups from " + Describe(Ref(Section, Fixup.FromOffset)));
        Ref RootType(File.Header.RootType.SectionIndex, File.Header.RootType.Offset);
        Ref RootObject(File.Header.RootObject.SectionIndex, File.Header.RootObject.Offset);
        const Definition *Root = ReadDefinition(RootType);
        if (!Root || !VisitObjects(RootObject, RootType, 1) || !CheckMarshallingFixups())
            return false;
        // Met holds only keys found in Fixups, so the difference cannot be negative. The counts
        // wait until the marshalling check is done, because that may read further definitions and
        // meet more slots.
        Walk->UnreachedFixups = (int)(Fixups.size() - Met.size());
        Walk->PointerFixups = (int)Met.size();
        Walk->Definitions = (int)Definitions.size();
        Walk->Texts = (int)Texts.size();
        return true;
    }

private:
    bool Fail(const std::string &Why)
    {
        // The first message is the closest to the cause. Callers may fail again on the way up, as
        // ReadDefinition does with "has no name" after CheckText has already reported a bad text.
        if (Walk->Error.empty())
            Walk->Error = Why;
        return false;
    }

    const Definition *FailDefinition(const std::string &Why)
    {
        Fail(Why);
        return nullptr;
    }

    const uint8_t *Bytes(Ref At, uint64_t Size)
    {
        // Sizes arrive as 64-bit products of counts, and the cast below would turn 0x100000000
        // into 0.
        if (Size > 0xFFFFFFFFu)
            return nullptr;
        return ResolveTs2Reference(File, SectionReference{At.first, At.second}, (uint32_t)Size);
    }

    static uint32_t Word(const uint8_t *At)
    {
        uint32_t Value;
        // Copied rather than read through a cast pointer, as members are packed and a slot may lie
        // off a 4-byte boundary.
        std::memcpy(&Value, At, 4);
        return Value;
    }

    // A pointer slot: zero in the file; its target, when a fixup fills it.
    bool Slot(Ref At, const uint8_t *Raw, bool *Filled, Ref *Target)
    {
        if (Word(Raw) != 0)
            return Fail("pointer slot at " + Describe(At) + " is not zero");
        // Target is left untouched when no fixup fills the slot, so callers look at Filled first.
        auto Found = Fixups.find(At);
        *Filled = Found != Fixups.end();
        if (*Filled)
        {
            *Target = Found->second;
            // A set, because a slot can be passed more than once when the same bytes are visited
            // as two types.
            Met.insert(At);
        }
        return true;
    }

    bool NoFixup(Ref At, const uint8_t *Raw)
    {
        bool Filled;
        Ref Target;
        if (!Slot(At, Raw, &Filled, &Target))
            return false;
        // Fail returns false, so this is true only for an empty slot.
        return !Filled || Fail("unexpected pointer fixup from " + Describe(At));
    }

    bool CheckText(Ref At)
    {
        if (Texts.count(At))
            return true;
        // A size of 0 asks only whether the start lies in the section; the length is not known
        // yet.
        const uint8_t *Start = Bytes(At, 0);
        if (!Start)
            return Fail("text at " + Describe(At) + " lies outside its section");
        // Bounds the search for the terminator: a text at offset 90 of a 100-byte section has 10
        // bytes to end in. The subtraction relies on the check above having turned down offsets
        // past the end.
        uint32_t Left = File.Sections[At.first].Header.ExpandedSize - At.second;
        if (!std::memchr(Start, 0, Left))
            return Fail("text at " + Describe(At) + " has no terminator in its section");
        Texts.insert(At);
        return true;
    }

    const Definition *ReadDefinition(Ref At)
    {
        auto Known = Definitions.find(At);
        if (Known != Definitions.end())
            return &Known->second;
        // Entered before its members are read, so a type that refers back to itself finds this
        // entry and the recursion ends. The reference stays valid through nested reads, as
        // std::map does not move its elements on insertion.
        Definition &Type = Definitions[At];
        for (uint32_t Index = 0;; ++Index)
        {
            // Records are 32 bytes: the kind at 0, the name slot at 4, the type slot at 8 and the
            // width at 12. The third record of a definition at offset 64 starts at 128.
            Ref Record(At.first, At.second + 32 * Index);
            const uint8_t *Raw = Bytes(Record, 32);
            if (!Raw)
                return FailDefinition("type definition at " + Describe(At) + " runs out of its section");
            Member Next = {Word(Raw), Word(Raw + 12), false, Ref()};
            if (Next.Kind >= KindCount)
                return FailDefinition("unknown member kind " + std::to_string(Next.Kind) + " at " + Describe(Record));
            Ref NameSlot(Record.first, Record.second + 4), TypeSlot(Record.first, Record.second + 8);
            if (Next.Kind == End)
            {
                if (!NoFixup(NameSlot, Raw + 4) || !NoFixup(TypeSlot, Raw + 8))
                    return nullptr;
                break;
            }
            bool Named;
            Ref Name;
            if (!Slot(NameSlot, Raw + 4, &Named, &Name))
                return nullptr;
            if (!Named || !CheckText(Name))
                return FailDefinition("member at " + Describe(Record) + " has no name");
            if (!Slot(TypeSlot, Raw + 8, &Next.HasType, &Next.Type))
                return nullptr;
            // Variant kinds are not among these, as their type comes from a slot in the object's
            // own data.
            bool TakesType = (Next.Kind >= Inline && Next.Kind <= ArrayOfReferences) || Next.Kind == Switchable;
            if (Next.HasType && !TakesType)
                return FailDefinition("member kind " + std::to_string(Next.Kind) + " at " + Describe(Record) +
                                      " refers to a type");
            Type.Members.push_back(Next);
        }
        // Nested types are read only after the member list is complete, so a read that leads back
        // here returns from the map and cannot change the list under this loop.
        for (const Member &Each : Type.Members)
        {
            if (!Each.HasType)
                continue;
            // The type slot of a switchable member leads to a list of definitions, not to a
            // definition.
            bool Read = Each.Kind == Switchable ? ReadTypeList(Each.Type) : ReadDefinition(Each.Type) != nullptr;
            if (!Read)
                return nullptr;
        }
        return &Definitions[At];
    }

    // A null-terminated list of definition pointers.
    bool ReadTypeList(Ref At)
    {
        for (uint32_t Index = 0;; ++Index)
        {
            Ref Entry(At.first, At.second + 4 * Index);
            const uint8_t *Raw = Bytes(Entry, 4);
            if (!Raw)
                return Fail("type list at " + Describe(At) + " runs out of its section");
            bool Filled;
            Ref Target;
            if (!Slot(Entry, Raw, &Filled, &Target))
                return false;
            // The terminator is a zero slot that no fixup fills; a list without one goes on until
            // it leaves the section.
            if (!Filled)
                return true;
            if (!ReadDefinition(Target))
                return false;
        }
    }

    Ref ListEntry(Ref List, int32_t Index, bool *Found)
    {
        *Found = false;
        // Steps through the entries from the start instead of jumping to Index, because the list
        // ends at its first unfilled slot. With two entries, index 2 meets the terminator and is
        // not found; a negative index never enters the loop.
        for (int32_t Entry = 0; Entry <= Index; ++Entry)
        {
            auto Fixup = Fixups.find(Ref(List.first, List.second + 4 * (uint32_t)Entry));
            if (Fixup == Fixups.end())
                return Ref();
            if (Entry == Index)
            {
                *Found = true;
                return Fixup->second;
            }
        }
        return Ref();
    }

    bool SizeOf(Ref TypeAt, uint32_t *Size, uint32_t *Marshalling)
    {
        // The type must have been read before, since indexing the map would otherwise create an
        // empty definition of size 0.
        Definition &Type = Definitions[TypeAt];
        // State 1 means that this call came from sizing the same type further up, through inline
        // members, and such a type has no finite size. References do not recurse here, so linked
        // types are fine.
        if (Type.SizeState == 1)
            return Fail("type at " + Describe(TypeAt) + " contains itself");
        if (Type.SizeState == 0)
        {
            Type.SizeState = 1;
            uint64_t Total = 0;
            for (const Member &Each : Type.Members)
            {
                // Three elements of kind 7 take 3 * 12 = 36 bytes. VisitMembers repeats this
                // layout rule, and the two must stay in step.
                uint32_t MemberSize = UnitSizes[Each.Kind] * (Each.Width > 1 ? Each.Width : 1);
                uint32_t MemberMarshalling = Marshallings[Each.Kind];
                if (Each.Kind == Inline)
                {
                    MemberSize = MemberMarshalling = 0;
                    if (Each.HasType && !SizeOf(Each.Type, &MemberSize, &MemberMarshalling))
                        return false;
                }
                Total += MemberSize;
                Type.Marshalling |= MemberMarshalling;
            }
            if (Total > 0xFFFFFFFFu)
                return Fail("type at " + Describe(TypeAt) + " is too large");
            Type.Size = (uint32_t)Total;
            Type.SizeState = 2;
        }
        *Size = Type.Size;
        *Marshalling = Type.Marshalling;
        return true;
    }

    bool VisitObjects(Ref At, Ref TypeAt, uint64_t Count)
    {
        uint32_t Size, Marshalling;
        if (!ReadDefinition(TypeAt) || !SizeOf(TypeAt, &Size, &Marshalling))
            return false;
        // The whole array is checked here once, because VisitMembers reads the bytes of each
        // object without a range check of its own.
        const uint8_t *Data = Bytes(At, (uint64_t)Size * Count);
        if (!Data)
            return Fail(std::to_string(Count) + " objects of " + std::to_string(Size) + " bytes at " + Describe(At) +
                        " do not fit in their section");
        // With size 0 the range check passes for every count, so a huge count from the file would
        // otherwise keep the loop below running.
        if (Size == 0 && Count > 1)
            Count = 1; // objects of the empty type all lie at one place
        for (uint32_t Index = 0; Index < Count; ++Index)
        {
            Ref Object(At.first, At.second + Index * Size);
            // The type belongs to the key because an object and its first member can share an
            // address. Marking the object before its members are visited is what ends a cycle of
            // references.
            if (!Visited.insert(std::make_pair(Object, TypeAt)).second)
                continue;
            ++Walk->Objects;
            if (!VisitMembers(TypeAt, Object, Data + Index * Size))
                return false;
        }
        return true;
    }

    bool VisitMembers(Ref TypeAt, Ref At, const uint8_t *Data)
    {
        const Definition &Type = Definitions[TypeAt];
        uint32_t Offset = 0;
        for (const Member &Each : Type.Members)
        {
            // Members follow each other without alignment gaps: sizes of 4, 2 and 8 put them at
            // offsets 0, 4 and 6.
            Ref Here(At.first, At.second + Offset);
            uint32_t Width = Each.Width > 1 ? Each.Width : 1;
            uint32_t Size = UnitSizes[Each.Kind] * Width, Unused;
            if (Each.Kind == Inline)
            {
                Size = 0;
                // An inline member is part of its owner, so it is walked directly, without being
                // counted or marked as an object. Without a type it takes no space.
                if (Each.HasType && (!SizeOf(Each.Type, &Size, &Unused) || !VisitMembers(Each.Type, Here, Data + Offset)))
                    return false;
            }
            else if (!VisitMember(Each, Here, Data + Offset, Width))
            {
                return false;
            }
            Offset += Size;
        }
        return true;
    }

    Ref At(Ref Base, uint32_t Offset)
    {
        return Ref(Base.first, Base.second + Offset);
    }

    // Only the first element of a reference member of width above one is
    // followed; the other slots must stay empty.
    bool RestEmpty(const Member &Each, Ref Here, const uint8_t *Data, uint32_t Width)
    {
        uint32_t Unit = UnitSizes[Each.Kind];
        for (uint32_t Element = 1; Element < Width; ++Element)
            for (uint32_t Word = 0; Word < Unit; Word += 4)
            {
                // These words hold a count or a list index instead of a pointer, so they may be
                // nonzero. For a ReferenceToArray of width 2, the word at 8 is skipped and the one
                // at 12 must be empty.
                bool Counts = (Each.Kind == ReferenceToArray || Each.Kind == ArrayOfReferences ||
                               Each.Kind == Switchable) && Word == 0;
                Counts = Counts || (Each.Kind == ReferenceToVariantArray && Word == 4);
                if (!Counts && !NoFixup(At(Here, Element * Unit + Word), Data + Element * Unit + Word))
                    return false;
            }
        return true;
    }

    // A variant: its type slot first, its object (or array) slot at
    // ObjectOffset, Count objects of the type found there.
    bool Variant(Ref Here, const uint8_t *Data, uint32_t ObjectOffset, uint64_t Count)
    {
        bool TypeFilled, Filled;
        Ref TypeTarget, Target;
        // Both slots are looked up before either is judged, so a type without an object still has
        // its fixup counted as met and its definition read.
        if (!Slot(Here, Data, &TypeFilled, &TypeTarget) ||
            !Slot(At(Here, ObjectOffset), Data + ObjectOffset, &Filled, &Target))
            return false;
        if (TypeFilled && !ReadDefinition(TypeTarget))
            return false;
        if (Filled && !TypeFilled)
            return Fail("variant at " + Describe(Here) + " has an object but no type");
        return !Filled || VisitObjects(Target, TypeTarget, Count);
    }

    bool VisitMember(const Member &Each, Ref Here, const uint8_t *Data, uint32_t Width)
    {
        bool Filled;
        Ref Target;
        switch (Each.Kind)
        {
        case Reference:
            if (!Slot(Here, Data, &Filled, &Target))
                return false;
            // With a type, VisitObjects has already recorded why it failed; only a reference
            // without one needs a message here. The array case below works the same way.
            if (Filled && (!Each.HasType || !VisitObjects(Target, Each.Type, 1)))
                return Each.HasType ? false : Fail("reference at " + Describe(Here) + " has no type");
            break;
        case ReferenceToArray:
            if (!Slot(At(Here, 4), Data + 4, &Filled, &Target))
                return false;
            // The stored count is in units of the member's width: a count of 5 at width 2 means 10
            // objects.
            if (Filled && (!Each.HasType || !VisitObjects(Target, Each.Type, (uint64_t)Word(Data) * Width)))
                return Each.HasType ? false : Fail("array at " + Describe(Here) + " has no type");
            break;
        case ArrayOfReferences:
        {
            if (!Slot(At(Here, 4), Data + 4, &Filled, &Target))
                return false;
            if (!Filled)
                break;
            uint64_t Count = (uint64_t)Word(Data) * Width;
            // The pointers lie in an array of their own, 4 bytes each, which has to fit before its
            // slots are read.
            const uint8_t *Pointers = Bytes(Target, Count * 4);
            if (!Pointers || !Each.HasType)
                return Fail("pointer array at " + Describe(Target) + " does not fit in its section or has no type");
            for (uint32_t Index = 0; Index < Count; ++Index)
            {
                Ref Element;
                if (!Slot(At(Target, 4 * Index), Pointers + 4 * Index, &Filled, &Element))
                    return false;
                // Elements may be null; only filled ones are followed.
                if (Filled && !VisitObjects(Element, Each.Type, 1))
                    return false;
            }
            break;
        }
        case VariantReference:
            if (!Variant(Here, Data, 4, 1))
                return false;
            break;
        case Switchable:
        {
            if (!Slot(At(Here, 4), Data + 4, &Filled, &Target))
                return false;
            if (!Filled)
                break;
            bool Listed = false;
            // The object's first word picks the type from the member's list. Those definitions
            // were read along with the member, so the choice is already in the map.
            Ref Chosen = Each.HasType ? ListEntry(Each.Type, (int32_t)Word(Data), &Listed) : Ref();
            if (!Listed)
                return Fail("switchable object at " + Describe(Here) + " has no type in its list");
            if (!VisitObjects(Target, Chosen, 1))
                return false;
            break;
        }
        case ReferenceToVariantArray:
            // The type slot is at 0, the count at 4 and the array slot at 8.
            if (!Variant(Here, Data, 8, (uint64_t)Word(Data + 4) * Width))
                return false;
            break;
        case Text:
            if (!Slot(Here, Data, &Filled, &Target))
                return false;
            if (Filled && !CheckText(Target))
                return false;
            break;
        default:
            // Plain data has no slots, so RestEmpty is skipped: its words may be nonzero at any
            // width.
            return true;
        }
        return RestEmpty(Each, Here, Data, Width);
    }

    bool CheckMarshallingFixups()
    {
        for (uint32_t Section = 0; Section < File.Sections.size(); ++Section)
            for (const MarshallingFixup &Fixup : File.Sections[Section].MarshallingFixups)
            {
                Ref TypeAt(Fixup.TypeSection, Fixup.TypeOffset);
                uint32_t Size, Marshalling;
                // A fixup may name a type that no object led to, so the definition is read here if
                // need be.
                if (!ReadDefinition(TypeAt) || !SizeOf(TypeAt, &Size, &Marshalling))
                    return false;
                // Clearing the lowest set bit leaves 0 when at most one is set: 4 & 3 is 0,
                // unmixed, while 5 & 4 is 4, mixed. A type with no bits counts as unmixed too.
                if ((Marshalling & (Marshalling - 1)) == 0)
                    return Fail("marshalling fixup names the unmixed type at " + Describe(TypeAt));
                if (!Bytes(Ref(Section, Fixup.ObjectOffset), (uint64_t)Size * Fixup.Count))
                    return Fail("marshalling fixup objects at " + Describe(Ref(Section, Fixup.ObjectOffset)) +
                                " do not fit in their section");
            }
        return true;
    }

    const Ts2File &File;
    Ts2ObjectWalk *Walk;
    // From the slot a fixup fills to the place it points at; filled once by Run and then only
    // searched.
    std::map<Ref, Ref> Fixups;
    // The slots among Fixups that the walk has come upon.
    std::set<Ref> Met;
    std::map<Ref, Definition> Definitions;
    std::set<Ref> Texts;
    // Pairs of object place and type place.
    std::set<std::pair<Ref, Ref>> Visited;
};

} // namespace

bool WalkTs2Objects(const Ts2File &File, Ts2ObjectWalk *Walk)
{
    // The record is not reset here: Objects is added to and an Error already present is kept, so
    // callers should pass a fresh one.
    Walker Each(File, Walk);
    return Each.Run();
}
