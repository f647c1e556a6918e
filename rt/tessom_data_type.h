#ifndef TESSOM_DATA_TYPE_H
#define TESSOM_DATA_TYPE_H

// The self-describing type system. A type is a contiguous array of
// MemberDefinition records ended by one whose Type is EndMember; an object of
// the type is its members packed one after the other, with no padding. Files
// carry the definitions byte for byte as they lie in memory, so the layout of
// MemberDefinition is part of the file format. Every query takes a null type
// as the empty type and stops at the first EndMember.

#include "rt/tessom_types.h"

enum MemberType
{
    EndMember = 0,
    InlineMember = 1,
    ReferenceMember = 2,
    ReferenceToArrayMember = 3,
    ArrayOfReferencesMember = 4,
    VariantReferenceMember = 5,
    SwitchableTypeMember = 6,
    ReferenceToVariantArrayMember = 7,
    StringMember = 8,
    TransformMember = 9,
    Real32Member = 10,
    Int8Member = 11,
    UInt8Member = 12,
    BinormalInt8Member = 13,
    NormalUInt8Member = 14,
    Int16Member = 15,
    UInt16Member = 16,
    BinormalInt16Member = 17,
    NormalUInt16Member = 18,
    Int32Member = 19,
    UInt32Member = 20,
    MemberTypeCount = 21
};

// Marshalling bits: the element widths a reader of the other byte order
// must swap. Pointers carry none (pointer fixups replace them).
enum MemberMarshalling
{
    Marshalling8Bit = 1,
    Marshalling16Bit = 2,
    Marshalling32Bit = 4
};

struct MemberDefinition
{
    uint32 Type;
    const char *Name;
    // InlineMember: the inline type. ReferenceMember, ReferenceToArrayMember,
    // ArrayOfReferencesMember: the target type. SwitchableTypeMember: a
    // null-terminated list of type pointers (read it with
    // GetSwitchableTypeList). Null for every other kind.
    const MemberDefinition *ReferenceType;
    int32 ArrayWidth; // 0 and 1 both mean one element
    uint32 Reserved[4];
};
static_assert(sizeof(MemberDefinition) == 32, "a member definition is 32 bytes in the file format");

// One member record for constant definition tables, e.g.
// DefineMember(Real32Member, "Position", 0, 3) or DefineMember(EndMember).
constexpr MemberDefinition DefineMember(uint32 Type, const char *Name = 0,
                                        const MemberDefinition *ReferenceType = 0, int32 ArrayWidth = 0)
{
    return MemberDefinition{Type, Name, ReferenceType, ArrayWidth, {0, 0, 0, 0}};
}

// What a VariantReferenceMember holds: a type and one object of it.
struct VariantReference
{
    const MemberDefinition *Type;
    void *Object;
};

// The member-type table, indexed by MemberType.
struct MemberTypeInfo
{
    const char *Name;      // "EndMember" .. "UInt32Member"
    uint32 UnitSize;       // bytes per element (0 for EndMember and InlineMember)
    const char *CTypeName; // "void *", "char *", "tessom_real32", ...
    uint32 Marshalling;
};
extern const MemberTypeInfo MemberTypeTable[MemberTypeCount];

// The kind's name from the table; "" for a value outside it.
const char *GetMemberTypeName(uint32 Type);

// Sizes: a member occupies its width (at least 1) times its unit size; an
// InlineMember occupies the object size of its inline type.
uint32 GetMemberUnitSize(const MemberDefinition *Member);
int32 GetMemberArrayWidth(const MemberDefinition *Member);
uint32 GetMemberTypeSize(const MemberDefinition *Member);
// Sum of the member sizes; 0 for null.
uint32 GetTotalObjectSize(const MemberDefinition *Type);
// 32 bytes per member plus 32 for the EndMember; 0 for null.
uint32 GetTotalTypeSize(const MemberDefinition *Type);

// Marshalling of a member (an InlineMember gives its inline type's) and of a
// type (the OR over its members; 0 for null). Mixed: more than one bit set.
uint32 GetMemberMarshalling(const MemberDefinition *Member);
uint32 GetObjectMarshalling(const MemberDefinition *Type);
bool32 IsMixedMarshalling(uint32 Marshalling);

// Whether an object of the member or type holds pointers: InlineMember
// recurses; the variant kinds and StringMember always do; every other kind
// does when its ReferenceType is set.
bool32 MemberHasPointers(const MemberDefinition *Member);
bool32 TypeHasPointers(const MemberDefinition *Type);

// The type list of a SwitchableTypeMember, else null; and the number of
// entries of a null-terminated list (0 for null).
const MemberDefinition *const *GetSwitchableTypeList(const MemberDefinition *Member);
int32 CountTypeList(const MemberDefinition *const *TypeList);

// The empty value of a member (InlineMember recursively, TransformMember the
// identity transform, anything else zero bytes) or of a whole object, written
// to Destination; return the bytes written.
uint32 MakeEmptyDataTypeMember(const MemberDefinition *Member, void *Destination);
uint32 MakeEmptyDataTypeObject(const MemberDefinition *Type, void *Destination);

// The empty type (the EndMember alone) and the one-member standard types that
// plain arrays refer to.
extern const MemberDefinition EmptyType[];
extern const MemberDefinition StringType[];    // the registry's "strings": StringMember "String"
extern const MemberDefinition Int16Type[];
extern const MemberDefinition Int32Type[];
extern const MemberDefinition UInt8Type[];
extern const MemberDefinition UInt32Type[];
extern const MemberDefinition Real32Type[];
extern const MemberDefinition Real32x3Type[];
extern const MemberDefinition Real32x4Type[];
extern const MemberDefinition TransformType[];

#endif
