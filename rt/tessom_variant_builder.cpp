/*
 * Builds a type and one object of it from members added one at a time, and converts objects
 * between types by matching member names. The builder keeps a linked list of nodes that the
 * finishing call copies into the caller's memory and frees. Conversion turns a pair of types into
 * a list of byte-offset steps, then runs the steps on each object. Where the plan cache allows,
 * the steps are kept in static slots and checked against the live types before reuse; otherwise
 * they are worked out afresh for each object. Members lie packed in both halves: an offset is the
 * sum of the sizes before it.
 */
#include "rt/tessom_variant_builder.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_string.h"
#include "rt/tessom_string_table.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// ----------------------------------------------------------- variant builder

// One allocation per member: the node, then the value's bytes.
struct VariantBuilderMember
{
    MemberDefinition Definition;
    void *Value;
    VariantBuilderMember *Next;
};

VariantBuilder *CreateVariantBuilder(StringTable *Strings)
{
    VariantBuilder *Builder = (VariantBuilder *)TessomAllocate(sizeof(VariantBuilder));
    if (Builder)
    {
        Builder->Strings = Strings;
        // Starts at 1 for the end member, so the type size needs no correction later: after two
        // adds MemberCount is 3, and room for three records is reported.
        Builder->MemberCount = 1;
        Builder->DataSize = 0;
        Builder->FirstMember = 0;
        Builder->LastMember = 0;
    }
    return Builder;
}

// Adds the node at the tail, because the order of the list becomes the order of the members in the
// type and of their values in the object. A null Value gives a member of zero bytes.
void VariantBuilderAppend(VariantBuilder *Builder, const MemberDefinition *Member, const void *Value)
{
    if (!Builder || !Member)
    {
        return;
    }
    uint32 Size = GetMemberTypeSize(Member);
    VariantBuilderMember *Node = (VariantBuilderMember *)TessomAllocate(sizeof(VariantBuilderMember) + Size);
    if (!Node)
    {
        // Leaves before MemberCount and DataSize change, so the sizes reported to the caller still
        // agree with the nodes in the list.
        return;
    }
    Node->Definition = *Member;
    // The value starts at the first byte behind the node, inside the same block, so freeing the
    // node frees the value with it.
    Node->Value = Node + 1;
    Node->Next = 0;
    if (Value)
    {
        CopyBytes(Size, Value, Node->Value);
    }
    else
    {
        std::memset(Node->Value, 0, Size);
    }
    Builder->DataSize += Size;
    Builder->MemberCount += 1;
    if (Builder->LastMember)
    {
        Builder->LastMember->Next = Node;
    }
    else
    {
        Builder->FirstMember = Node;
    }
    Builder->LastMember = Node;
}

static void AddMember(VariantBuilder *Builder, uint32 Kind, const char *Name, const MemberDefinition *ReferenceType,
                      const void *Value)
{
    if (!Builder)
    {
        return;
    }
    MemberDefinition Member;
    // Clears the fields not set below, which leaves the array width at 0. The record may live on
    // the stack because the append copies it.
    std::memset(&Member, 0, sizeof(Member));
    Member.Type = Kind;
    Member.Name = Name ? InternString(Builder->Strings, Name) : 0;
    Member.ReferenceType = ReferenceType;
    VariantBuilderAppend(Builder, &Member, Value);
}

void VariantBuilderAddReal32(VariantBuilder *Builder, const char *Name, real32 Value)
{
    AddMember(Builder, Real32Member, Name, 0, &Value);
}

void VariantBuilderAddInt32(VariantBuilder *Builder, const char *Name, int32 Value)
{
    AddMember(Builder, Int32Member, Name, 0, &Value);
}

void VariantBuilderAddString(VariantBuilder *Builder, const char *Name, const char *Text)
{
    if (!Builder)
    {
        return;
    }
    const char *Interned = Text ? InternString(Builder->Strings, Text) : 0;
    // The member's value is the pointer itself, so its address is passed: the append copies the
    // pointer, not the text.
    AddMember(Builder, StringMember, Name, 0, &Interned);
}

void VariantBuilderAddReference(VariantBuilder *Builder, const char *Name, const MemberDefinition *Type,
                                void *Pointer)
{
    // Only the pointer is stored. The object behind it is not copied, so it has to stay alive as
    // long as the built object is used.
    AddMember(Builder, ReferenceMember, Name, Type, &Pointer);
}

void VariantBuilderAddArrayReference(VariantBuilder *Builder, const char *Name, int32 Count,
                                     const MemberDefinition *Type, void *Pointer)
{
    struct
    {
        int32 Count;
        void *Pointer;
    } Value = {Count, Pointer};
    // The struct is copied byte for byte into the object, so it must have no padding: a four-byte
    // count followed by a four-byte pointer.
    static_assert(sizeof(Value) == 8, "an array reference is a count and a pointer");
    AddMember(Builder, ReferenceToArrayMember, Name, Type, &Value);
}

uint32 VariantBuilderTypeSize(const VariantBuilder *Builder)
{
    return Builder ? (uint32)Builder->MemberCount * (uint32)sizeof(MemberDefinition) : 0;
}

uint32 VariantBuilderObjectSize(const VariantBuilder *Builder)
{
    uint32 Size = Builder ? Builder->DataSize : 0;
    return Size ? Size : 4;
}

bool32 VariantBuilderFinish(VariantBuilder *Builder, void *TypeMemory, const MemberDefinition **Type,
                            void *ObjectMemory, void **Object)
{
    *Type = 0;
    *Object = 0;
    if (!Builder)
    {
        return false;
    }
    // Decided once before the loop. The loop runs even when nothing can be written, because it
    // also frees the nodes.
    bool32 Written = TypeMemory && ObjectMemory;
    MemberDefinition *Members = (MemberDefinition *)TypeMemory;
    uint8 *Values = (uint8 *)ObjectMemory;
    for (VariantBuilderMember *Node = Builder->FirstMember; Node;)
    {
        // Read before the node is freed, since the link lies in the freed block.
        VariantBuilderMember *Next = Node->Next;
        if (Written)
        {
            *Members++ = Node->Definition;
            uint32 Size = GetMemberTypeSize(&Node->Definition);
            CopyBytes(Size, Node->Value, Values);
            Values += Size;
        }
        TessomDeallocate(Node);
        Node = Next;
    }
    if (Written)
    {
        // Members now points just past the last copied record, at the slot reserved by the initial
        // MemberCount of 1; the zeroed record closes the type.
        std::memset(Members, 0, sizeof(MemberDefinition));
        *Type = (const MemberDefinition *)TypeMemory;
        *Object = ObjectMemory;
    }
    TessomDeallocate(Builder);
    return Written;
}

// ------------------------------------------------------------ member lookup

static bool NamesMatch(const char *MemberName, const char *Name)
{
    // An installed callback replaces the built-in comparison entirely and follows the strcmp
    // convention, where 0 means equal.
    if (StringCompareCallback)
    {
        return StringCompareCallback(MemberName, Name) == 0;
    }
    return StringsAreEqualLowercase(MemberName, Name) != 0;
}

// Walks the records while adding up their sizes, so for members of 12, 12 and 8 bytes the third
// lies at offset 24. The first match wins, which hides a later member of the same name. Offset is
// left alone when nothing matches.
static const MemberDefinition *FindMemberOffset(const MemberDefinition *Type, const char *Name, uint32 *Offset)
{
    uint32 Running = 0;
    for (const MemberDefinition *Member = Type; Member && Member->Type != EndMember; ++Member)
    {
        if (NamesMatch(Member->Name, Name))
        {
            *Offset = Running;
            return Member;
        }
        Running += GetMemberTypeSize(Member);
    }
    return 0;
}

const MemberDefinition *FindMemberByName(const MemberDefinition *Type, const void *Base, const char *Name,
                                         void **Address)
{
    uint32 Offset = 0;
    const MemberDefinition *Member = FindMemberOffset(Type, Name, &Offset);
    if (Address)
    {
        // Integer arithmetic, so that a null Base yields the plain offset.
        *Address = Member ? (void *)((uintptr_t)Base + Offset) : 0;
    }
    // Callers should test this result rather than the address: with a null Base, a match on the
    // first member also gives a null address.
    return Member;
}

// ------------------------------------------------------- element conversion

static bool IsNumericKind(uint32 Kind)
{
    // Relies on the numeric kinds being numbered without a gap from Real32Member to UInt32Member.
    return Kind >= Real32Member && Kind <= UInt32Member;
}

// Chooses the route of a conversion by its destination. Normalised kinds go through reals because
// they store a scaled fraction, which the integer route would lose.
static bool ReadsAsReal(uint32 DestKind)
{
    return DestKind == Real32Member || DestKind == BinormalInt8Member || DestKind == NormalUInt8Member ||
           DestKind == BinormalInt16Member || DestKind == NormalUInt16Member;
}

// Rounds to nearest, ties to even. NaN gives 0 and values beyond the signed
// 32-bit range saturate (above it up to Upper, which is the unsigned limit
// for UInt32 members), so nothing is undefined and no sign flips.
static int64 RealToInteger(real32 Value, int64 Upper)
{
    // NaN is the one value that differs from itself. It has to be caught first, as it would fail
    // both range tests below and reach the cast.
    if (Value != Value)
    {
        return 0;
    }
    if (Value <= (real32)INT32_MIN)
    {
        return INT32_MIN;
    }
    // Compared as real64, which holds both possible limits exactly; real32 would round 2147483647
    // up to 2147483648.
    if ((real64)Value >= (real64)Upper)
    {
        return Upper;
    }
    // In the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return (int64)std::nearbyint((real64)Value);
}

// Copies bytes instead of dereferencing a cast pointer, because members are packed by plain size
// sums and an address need not be aligned for T.
template <typename T> static T Load(const uint8 *Address)
{
    T Value;
    std::memcpy(&Value, Address, sizeof(T));
    return Value;
}

template <typename T> static void Store(uint8 *Address, T Value)
{
    std::memcpy(Address, &Value, sizeof(T));
}

// Upper is the saturation limit of reals (see RealToInteger).
static int64 ReadInteger(uint32 Kind, const uint8 *Address, int64 Upper)
{
    switch (Kind)
    {
    case StringMember:
    {
        const char *Text = Load<const char *>(Address);
        return Text ? ConvertToInteger(Text) : 0;
    }
    case Real32Member:
        return RealToInteger(Load<real32>(Address), Upper);
    case Int8Member:
        return Load<int8>(Address);
    case UInt8Member:
        return Load<uint8>(Address);
    case Int16Member:
        return Load<int16>(Address);
    case UInt16Member:
        return Load<uint16>(Address);
    case BinormalInt8Member:
    {
        int8 Value = Load<int8>(Address);
        // Rounds the fraction Value / 127 to the nearest whole number: 64 is about 0.504 and gives
        // 1, while 63 is about 0.496 and gives 0. The other normalised kinds below use the same
        // halfway rule with their own ranges.
        return Value > 63 ? 1 : Value < -63 ? -1 : 0;
    }
    case NormalUInt8Member:
        return Load<uint8>(Address) > 127 ? 1 : 0;
    case BinormalInt16Member:
    {
        int16 Value = Load<int16>(Address);
        return Value > 16383 ? 1 : Value < -16383 ? -1 : 0;
    }
    case NormalUInt16Member:
        return Load<uint16>(Address) > 32767 ? 1 : 0;
    case Int32Member:
        return Load<int32>(Address);
    case UInt32Member:
        return Load<uint32>(Address);
    default:
        // Kinds with no numeric reading, such as references and transforms, count as 0.
        return 0;
    }
}

static real32 ReadReal(uint32 Kind, const uint8 *Address)
{
    switch (Kind)
    {
    case StringMember:
    {
        const char *Text = Load<const char *>(Address);
        return Text ? ConvertToReal32(Text, true) : 0.0f;
    }
    case Real32Member:
        return Load<real32>(Address);
    case Int8Member:
        return (real32)Load<int8>(Address);
    case UInt8Member:
        return (real32)Load<uint8>(Address);
    case Int16Member:
        return (real32)Load<int16>(Address);
    case UInt16Member:
        return (real32)Load<uint16>(Address);
    case BinormalInt8Member:
        // The factors of the normalised kinds are the reciprocals of the scales in WriteReal, so a
        // stored 127 reads as about 1. The signed kinds reach slightly below -1: -128 reads as
        // about -1.008.
        return (real32)Load<int8>(Address) * 0.007874016f;
    case NormalUInt8Member:
        return (real32)Load<uint8>(Address) * 0.003921569f;
    case BinormalInt16Member:
        return (real32)Load<int16>(Address) * 3.051851e-5f;
    case NormalUInt16Member:
        return (real32)Load<uint16>(Address) * 1.5259022e-5f;
    case Int32Member:
        return (real32)Load<int32>(Address);
    case UInt32Member:
        return (real32)Load<uint32>(Address);
    default:
        return 0.0f;
    }
}

// Keeps the low bits of Value, so signed and unsigned kinds of one width can share a store: -1
// becomes the byte 255 for both. A value too large for the member wraps instead of saturating: 300
// in an eight-bit member becomes 44.
static void WriteInteger(uint32 Kind, uint8 *Address, int64 Value)
{
    switch (Kind)
    {
    case Int8Member:
    case UInt8Member:
    case BinormalInt8Member:
    case NormalUInt8Member:
        Store<uint8>(Address, (uint8)Value);
        break;
    case Int16Member:
    case UInt16Member:
    case BinormalInt16Member:
    case NormalUInt16Member:
        Store<uint16>(Address, (uint16)Value);
        break;
    default:
        Store<uint32>(Address, (uint32)Value);
        break;
    }
}

// Expects a kind accepted by ReadsAsReal; the default case therefore stands for
// NormalUInt16Member. Fractions are scaled, rounded and then cut to the low bits. For
// NormalUInt8Member, 0.5 gives 127.5 and is stored as 128, while 2.0 gives 510 and is stored as
// 254, so callers wanting a clamp must apply it beforehand.
static void WriteReal(uint32 Kind, uint8 *Address, real32 Value)
{
    switch (Kind)
    {
    case Real32Member:
        Store<real32>(Address, Value);
        break;
    case BinormalInt8Member:
        WriteInteger(Kind, Address, RealToInteger(Value * 127.0f, INT32_MAX));
        break;
    case NormalUInt8Member:
        WriteInteger(Kind, Address, RealToInteger(Value * 255.0f, INT32_MAX));
        break;
    case BinormalInt16Member:
        WriteInteger(Kind, Address, RealToInteger(Value * 32767.0f, INT32_MAX));
        break;
    default:
        WriteInteger(Kind, Address, RealToInteger(Value * 65535.0f, INT32_MAX));
        break;
    }
}

// ----------------------------------------------------------------- steps

// A conversion is a list of steps over byte offsets into Source and Dest,
// worked out from the two types' members.
enum ConversionAction
{
    StepClearBytes,    // Count zero bytes at DestOffset
    StepClearMember,   // Member's empty value at DestOffset (transforms, inline objects)
    StepCopyBytes,     // Count bytes
    StepConvertElements  // Count elements, kind by kind
};

// One instruction of a conversion. Offsets are relative to the start of the objects, so one step
// serves any number of them. The kinds and units matter only to element conversion, where a unit
// is the byte distance from one element to the next.
struct ConversionStep
{
    uint8 Action;
    uint8 SourceKind;
    uint8 DestKind;
    uint8 SourceUnit;
    uint8 DestUnit;
    // Bytes for clears and copies, elements for conversions, and 0 for StepClearMember, whose
    // extent comes from Member.
    uint32 Count;
    uint32 SourceOffset;
    uint32 DestOffset;
    // Points into the live destination type, not into a plan's copy. A cached step may use it
    // because PlanFits has first confirmed that the type still reads the same.
    const MemberDefinition *Member;
};

static void ConvertElements(const ConversionStep &Step, const uint8 *Source, uint8 *Dest)
{
    const uint8 *From = Source + Step.SourceOffset;
    uint8 *To = Dest + Step.DestOffset;
    if (ReadsAsReal(Step.DestKind))
    {
        for (uint32 I = 0; I < Step.Count; ++I, From += Step.SourceUnit, To += Step.DestUnit)
        {
            WriteReal(Step.DestKind, To, ReadReal(Step.SourceKind, From));
        }
    }
    else
    {
        // Only a UInt32 destination can hold more than INT32_MAX, so a real of 3e9 stays
        // 3000000000 there and saturates at 2147483647 for the other integer kinds.
        int64 Upper = Step.DestKind == UInt32Member ? (int64)UINT32_MAX : (int64)INT32_MAX;
        for (uint32 I = 0; I < Step.Count; ++I, From += Step.SourceUnit, To += Step.DestUnit)
        {
            WriteInteger(Step.DestKind, To, ReadInteger(Step.SourceKind, From, Upper));
        }
    }
}

static void ExecuteSteps(const ConversionStep *Steps, uint32 Count, const uint8 *Source, uint8 *Dest)
{
    for (uint32 Index = 0; Index < Count; ++Index)
    {
        const ConversionStep &Step = Steps[Index];
        switch (Step.Action)
        {
        case StepClearBytes:
            std::memset(Dest + Step.DestOffset, 0, Step.Count);
            break;
        case StepClearMember:
            MakeEmptyDataTypeMember(Step.Member, Dest + Step.DestOffset);
            break;
        case StepCopyBytes:
            std::memcpy(Dest + Step.DestOffset, Source + Step.SourceOffset, Step.Count);
            break;
        default:
            ConvertElements(Step, Source, Dest);
            break;
        }
    }
}

// Collects steps, joining neighbouring clears and copies. With Source and
// Dest set, a full buffer is executed and emptied (the steps touch disjoint
// destination bytes, so any split is fine); without, overflowing marks the
// list incomplete.
struct StepList
{
    ConversionStep *Steps;
    uint32 Count;
    uint32 Capacity;
    const uint8 *Source;
    // Also selects the mode: null while a plan is being recorded, set while an object is converted
    // directly.
    uint8 *Dest;
    bool Overflowed;
};

// Grows the last step when the new one continues it. Copies of 12 bytes from 0 to 0 and from 12 to
// 12 become one copy of 24 bytes; if the source offsets do not continue too, the copies stay
// apart.
static bool JoinWithLast(StepList *List, const ConversionStep &Step)
{
    if (List->Count == 0)
    {
        return false;
    }
    ConversionStep &Last = List->Steps[List->Count - 1];
    if (Last.Action != Step.Action || Last.DestOffset + Last.Count != Step.DestOffset)
    {
        return false;
    }
    if (Step.Action == StepClearBytes ||
        (Step.Action == StepCopyBytes && Last.SourceOffset + Last.Count == Step.SourceOffset))
    {
        Last.Count += Step.Count;
        return true;
    }
    return false;
}

static void Emit(StepList *List, const ConversionStep &Step)
{
    // Callers emit a clear for the rest of a member even when nothing is left over. Dropping it
    // saves a slot and lets the copies on either side join. StepClearMember must pass this test,
    // as its Count is 0 by design.
    if ((Step.Action == StepClearBytes || Step.Action == StepCopyBytes) && Step.Count == 0)
    {
        return;
    }
    // Tried before the capacity test, so a full list still accepts a step that only lengthens its
    // last one.
    if (JoinWithLast(List, Step))
    {
        return;
    }
    if (List->Count == List->Capacity)
    {
        // A recorded list cannot be flushed, since there is no object to run it on. The flag makes
        // BuildPlan reject the partial list.
        if (!List->Dest)
        {
            List->Overflowed = true;
            return;
        }
        ExecuteSteps(List->Steps, List->Count, List->Source, List->Dest);
        List->Count = 0;
    }
    List->Steps[List->Count++] = Step;
}

static ConversionStep MakeStep(uint8 Action, uint32 SourceOffset, uint32 DestOffset, uint32 Count)
{
    ConversionStep Step;
    std::memset(&Step, 0, sizeof(Step));
    Step.Action = Action;
    Step.SourceOffset = SourceOffset;
    Step.DestOffset = DestOffset;
    Step.Count = Count;
    return Step;
}

static void EmitClearBytes(StepList *List, uint32 DestOffset, uint32 Count)
{
    Emit(List, MakeStep(StepClearBytes, 0, DestOffset, Count));
}

static void EmitEmptyMember(StepList *List, const MemberDefinition *Member, uint32 DestOffset)
{
    // These two kinds get their empty value from MakeEmptyDataTypeMember; for the others zero
    // bytes will do.
    if (Member->Type == InlineMember || Member->Type == TransformMember)
    {
        ConversionStep Step = MakeStep(StepClearMember, 0, DestOffset, 0);
        Step.Member = Member;
        Emit(List, Step);
    }
    else
    {
        EmitClearBytes(List, DestOffset, GetMemberTypeSize(Member));
    }
}

static bool IsReferenceKind(uint32 Kind)
{
    return Kind >= ReferenceMember && Kind <= ReferenceToVariantArrayMember;
}

static uint8 KindByte(uint32 Kind)
{
    // Kinds from 256 up become 255 instead of wrapping round to a small number that could name a
    // real kind: 260 would otherwise turn into 4.
    return Kind < 256 ? (uint8)Kind : 255;
}

// The steps that convert an object of SourceType at SourceBase into one of
// DestType at DestBase, member by member of DestType.
static void EmitConversion(StepList *List, const MemberDefinition *SourceType, uint32 SourceBase,
                           const MemberDefinition *DestType, uint32 DestBase, bool ClearUnmatched)
{
    uint32 DestOffset = DestBase;
    for (const MemberDefinition *D = DestType; D && D->Type != EndMember; ++D)
    {
        uint32 DestSize = GetMemberTypeSize(D);
        uint32 SourceOffset = 0;
        const MemberDefinition *S = FindMemberOffset(SourceType, D->Name, &SourceOffset);
        // The lookup counts from the start of SourceType; inside a nested object the offset of
        // that object has to be added.
        SourceOffset += SourceBase;
        if (!S)
        {
            if (ClearUnmatched)
            {
                EmitEmptyMember(List, D, DestOffset);
            }
        }
        else if (S->Type == InlineMember || D->Type == InlineMember)
        {
            // Objects convert only into objects: an inline source never
            // lands on a pointer or number slot.
            if (S->Type == InlineMember && D->Type == InlineMember)
            {
                // Nested objects are matched by name in their own right, and their steps go into
                // the same list with offsets from the outermost objects.
                EmitConversion(List, S->ReferenceType, SourceOffset, D->ReferenceType, DestOffset, ClearUnmatched);
            }
            else if (ClearUnmatched)
            {
                EmitEmptyMember(List, D, DestOffset);
            }
        }
        else if (S->Type == D->Type)
        {
            uint32 SourceSize = GetMemberTypeSize(S);
            // Array widths may differ between members of one kind. From two reals to four, 8 bytes
            // are copied and the other 8 are cleared, or left alone in a merge; from four to two,
            // the surplus is ignored. References are copied as pointers, so both objects then
            // share the target.
            uint32 Copied = SourceSize < DestSize ? SourceSize : DestSize;
            Emit(List, MakeStep(StepCopyBytes, SourceOffset, DestOffset, Copied));
            if (ClearUnmatched)
            {
                EmitClearBytes(List, DestOffset + Copied, DestSize - Copied);
            }
        }
        else if (D->Type == StringMember)
        {
            // No string storage is at hand: a converted string is null.
            EmitClearBytes(List, DestOffset, DestSize);
        }
        else if (IsNumericKind(D->Type))
        {
            int32 SourceWidth = GetMemberArrayWidth(S);
            int32 DestWidth = GetMemberArrayWidth(D);
            // Converts only the elements both sides have. From four NormalUInt8 to three Real32,
            // Count is 3 with units 1 and 4, so 12 bytes are written and a stored 255 arrives as
            // about 1.0. A source that is a reference or a transform writes zeros, in a merge too.
            int32 Count = SourceWidth < DestWidth ? SourceWidth : DestWidth;
            ConversionStep Step = MakeStep(StepConvertElements, SourceOffset, DestOffset, (uint32)Count);
            Step.SourceKind = KindByte(S->Type);
            Step.DestKind = KindByte(D->Type);
            Step.SourceUnit = (uint8)GetMemberUnitSize(S);
            Step.DestUnit = (uint8)GetMemberUnitSize(D);
            Emit(List, Step);
            if (ClearUnmatched)
            {
                uint32 Written = (uint32)Count * Step.DestUnit;
                EmitClearBytes(List, DestOffset + Written, DestSize - Written);
            }
        }
        else if (ClearUnmatched && (IsReferenceKind(D->Type) || D->Type == TransformMember))
        {
            EmitEmptyMember(List, D, DestOffset);
        }
        // Moves on even when no step was emitted, since the member still takes up its place in the
        // object.
        DestOffset += DestSize;
    }
}

// ------------------------------------------------------------ plan cache

// A plan keeps copies of both types' member records and names, so that it
// is used only while the types still read the same: a layout rebuilt at the
// same address, or a name buffer rewritten, makes a new plan. Types with
// inline members are not cached (their inner types would need checking too).
enum
{
    PlanCacheSize = 128,
    PlanMaxMembers = 16,
    PlanMaxSteps = 32,
    PlanNameBytes = 384
};

// One cache slot: the key (both type addresses, comparison function and clearing mode), copies of
// what the types looked like, and the steps worked out from them.
struct ConversionPlan
{
    const MemberDefinition *SourceType;
    const MemberDefinition *DestType;
    // Part of the key because a different comparison can match different members.
    StringCompareFunction *Compare;
    int32 ClearUnmatched;
    int32 SourceCount;
    int32 DestCount;
    int32 StepCount;  // -1 while the slot holds no plan
    // Source records come first, with the destination's directly behind them. The limit applies to
    // the sum: 20 and 12 members fit, 20 and 13 do not.
    MemberDefinition Members[2 * PlanMaxMembers];
    uint16 NameBytes[2 * PlanMaxMembers];  // of each member's name copy, terminator included
    char Names[PlanNameBytes];
    ConversionStep Steps[PlanMaxSteps];
};

static ConversionPlan PlanCache[PlanCacheSize];
static bool PlanCacheReady = false;
static bool32 PlanCacheEnabled = true;

// Turning the cache off keeps the stored plans. They can be used again once it is back on, as each
// use checks them anew.
void SetConversionPlanCache(bool32 Enabled)
{
    PlanCacheEnabled = Enabled;
}

static ConversionPlan *PlanSlot(const MemberDefinition *SourceType, const MemberDefinition *DestType,
                                bool ClearUnmatched)
{
    if (!PlanCacheReady)
    {
        for (ConversionPlan &Plan : PlanCache)
        {
            // Static memory starts as zeros, but a StepCount of 0 is a valid plan that does
            // nothing, for example a merge without matching names. Empty slots therefore need -1.
            Plan.StepCount = -1;
        }
        PlanCacheReady = true;
    }
    uint32 Hash = (uint32)(uintptr_t)SourceType * 0x9E3779B1u ^ (uint32)(uintptr_t)DestType * 0x85EBCA77u;
    // Folds high bits into the low ones, because the modulo by 128 below looks at only the low
    // seven.
    Hash ^= Hash >> 15;
    // Converting and merging the same pair use neighbouring slots, so alternating between them
    // does not evict either plan. Each key has just one slot, and a colliding pair replaces its
    // plan.
    return &PlanCache[(Hash + (ClearUnmatched ? 1 : 0)) % PlanCacheSize];
}

// Compares names and reference types by address only. TypeReadsAsCaptured checks the text of the
// names, and the contents of a referenced type do not matter because references are copied as
// pointers.
static bool SameDefinition(const MemberDefinition &A, const MemberDefinition &B)
{
    return A.Type == B.Type && A.Name == B.Name && A.ReferenceType == B.ReferenceType &&
           A.ArrayWidth == B.ArrayWidth && A.Reserved[0] == B.Reserved[0] && A.Reserved[1] == B.Reserved[1] &&
           A.Reserved[2] == B.Reserved[2] && A.Reserved[3] == B.Reserved[3];
}

// Whether Count live records and their names still read as the copies
// taken; Names walks the packed name copies. The records are compared one by
// one, so that a live type that got shorter is not read past its end, and
// strcmp stops at the live name's own end.
static bool TypeReadsAsCaptured(const MemberDefinition *Type, int32 Count, const MemberDefinition *Copy,
                                const uint16 *NameBytes, const char **Names)
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        if (!SameDefinition(Type[Index], Copy[Index]))
        {
            return false;
        }
        if (Copy[Index].Name)
        {
            // The live name is not null here, as SameDefinition has just found it equal to the
            // captured pointer.
            if (std::strcmp(Type[Index].Name, *Names) != 0)
            {
                return false;
            }
            *Names += NameBytes[Index];
        }
    }
    // Catches a type that has grown since the capture. Reading this record is in bounds, because
    // the Count records before it matched and none of them was an end member.
    return Type[Count].Type == EndMember;
}

static bool PlanFits(const ConversionPlan *Plan, const MemberDefinition *SourceType,
                     const MemberDefinition *DestType, bool ClearUnmatched)
{
    // The slot's state is tested first, since the other fields mean nothing without a plan. The
    // cheap key comparison also comes before the walk over records and names.
    if (Plan->StepCount < 0 || Plan->SourceType != SourceType || Plan->DestType != DestType ||
        Plan->ClearUnmatched != (int32)ClearUnmatched || Plan->Compare != StringCompareCallback)
    {
        return false;
    }
    // One cursor runs through both calls, because the destination's names are packed directly
    // behind the source's.
    const char *Names = Plan->Names;
    return TypeReadsAsCaptured(SourceType, Plan->SourceCount, Plan->Members, Plan->NameBytes, &Names) &&
           TypeReadsAsCaptured(DestType, Plan->DestCount, Plan->Members + Plan->SourceCount,
                               Plan->NameBytes + Plan->SourceCount, &Names);
}

// Copies Type's records and names behind those already captured; false when
// the type has inline members or does not fit.
static bool CaptureType(ConversionPlan *Plan, const MemberDefinition *Type, int32 FirstSlot, int32 *Count,
                        uint32 *NameBytes)
{
    int32 Index = 0;
    for (const MemberDefinition *Member = Type; Member && Member->Type != EndMember; ++Member, ++Index)
    {
        if (FirstSlot + Index >= 2 * PlanMaxMembers || Member->Type == InlineMember)
        {
            return false;
        }
        Plan->Members[FirstSlot + Index] = *Member;
        Plan->NameBytes[FirstSlot + Index] = 0;
        if (Member->Name)
        {
            uint32 Length = (uint32)std::strlen(Member->Name) + 1;
            if (*NameBytes + Length > PlanNameBytes)
            {
                return false;
            }
            std::memcpy(Plan->Names + *NameBytes, Member->Name, Length);
            Plan->NameBytes[FirstSlot + Index] = (uint16)Length;
            *NameBytes += Length;
        }
    }
    *Count = Index;
    return true;
}

static bool BuildPlan(ConversionPlan *Plan, const MemberDefinition *SourceType, const MemberDefinition *DestType,
                      bool ClearUnmatched)
{
    // Empties the slot before the capture overwrites it. If the build fails midway, the old key
    // cannot be taken for a plan with mixed contents; StepCount is set last for the same reason.
    Plan->StepCount = -1;
    if (!SourceType || !DestType)
    {
        return false;  // null types are rare and cheap: no plan
    }
    uint32 NameBytes = 0;
    if (!CaptureType(Plan, SourceType, 0, &Plan->SourceCount, &NameBytes) ||
        !CaptureType(Plan, DestType, Plan->SourceCount, &Plan->DestCount, &NameBytes))
    {
        return false;
    }
    // The null Dest puts the list into recording mode, and the bases of 0 below make the steps
    // valid for any pair of objects of these types.
    StepList List = {Plan->Steps, 0, PlanMaxSteps, 0, 0, false};
    EmitConversion(&List, SourceType, 0, DestType, 0, ClearUnmatched);
    if (List.Overflowed)
    {
        return false;
    }
    Plan->SourceType = SourceType;
    Plan->DestType = DestType;
    Plan->Compare = StringCompareCallback;
    Plan->ClearUnmatched = ClearUnmatched;
    Plan->StepCount = (int32)List.Count;
    return true;
}

// --------------------------------------------------------------- conversion

// Converts Count objects at the given strides; the plan is looked up and
// checked once for all of them.
static void Convert(int32 Count, const MemberDefinition *SourceType, const void *Source, uint32 SourceStride,
                    const MemberDefinition *DestType, void *Dest, uint32 DestStride, bool ClearUnmatched)
{
    if (!Dest || Count <= 0)
    {
        return;
    }
    if (!Source)
    {
        SourceType = 0;  // nothing to read: every member counts as unmatched
        SourceStride = 0;
    }
    const uint8 *From = (const uint8 *)Source;
    uint8 *To = (uint8 *)Dest;
    if (PlanCacheEnabled)
    {
        ConversionPlan *Plan = PlanSlot(SourceType, DestType, ClearUnmatched);
        // Building is tried only when the slot does not fit. If both fail, as with inline members
        // or too many steps, the loop at the end does the work without a plan.
        if (PlanFits(Plan, SourceType, DestType, ClearUnmatched) ||
            BuildPlan(Plan, SourceType, DestType, ClearUnmatched))
        {
            for (int32 Index = 0; Index < Count; ++Index, From += SourceStride, To += DestStride)
            {
                ExecuteSteps(Plan->Steps, (uint32)Plan->StepCount, From, To);
            }
            return;
        }
    }
    for (int32 Index = 0; Index < Count; ++Index, From += SourceStride, To += DestStride)
    {
        // A small buffer is enough for types of any size, since Emit runs and empties it when it
        // fills up. The call after EmitConversion runs whatever remains.
        ConversionStep Buffer[32];
        StepList List = {Buffer, 0, 32, From, To, false};
        EmitConversion(&List, SourceType, 0, DestType, 0, ClearUnmatched);
        ExecuteSteps(List.Steps, List.Count, List.Source, List.Dest);
    }
}

void ConvertObject(const MemberDefinition *SourceType, const void *Source, const MemberDefinition *DestType,
                   void *Dest)
{
    // The strides can be 0 because a single object never steps to a next one.
    Convert(1, SourceType, Source, 0, DestType, Dest, 0, true);
}

void MergeObject(const MemberDefinition *SourceType, const void *Source, const MemberDefinition *DestType,
                 void *Dest)
{
    // Passing false is the whole difference from ConvertObject: destination members without a
    // match, and the tail of arrays wider than their source, keep their bytes.
    Convert(1, SourceType, Source, 0, DestType, Dest, 0, false);
}

void ConvertObjects(int32 Count, const MemberDefinition *SourceType, const void *Source, uint32 SourceStride,
                    const MemberDefinition *DestType, void *Dest, uint32 DestStride)
{
    Convert(Count, SourceType, Source, SourceStride, DestType, Dest, DestStride, true);
}

void MergeObjects(int32 Count, const MemberDefinition *SourceType, const void *Source, uint32 SourceStride,
                  const MemberDefinition *DestType, void *Dest, uint32 DestStride)
{
    Convert(Count, SourceType, Source, SourceStride, DestType, Dest, DestStride, false);
}
