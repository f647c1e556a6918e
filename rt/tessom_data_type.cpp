#include "rt/tessom_data_type.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_transform.h"

const MemberTypeInfo MemberTypeTable[MemberTypeCount] = {
    {"EndMember", 0, "", 0},
    {"InlineMember", 0, "", 0},
    {"ReferenceMember", 4, "void *", 0},
    {"ReferenceToArrayMember", 8, "void *", Marshalling32Bit},
    {"ArrayOfReferencesMember", 8, "void **", Marshalling32Bit},
    {"VariantReferenceMember", 8, "void *", 0},
    {"SwitchableTypeMember", 8, "void *", Marshalling32Bit},
    {"ReferenceToVariantArrayMember", 12, "void *", Marshalling32Bit},
    {"StringMember", 4, "char *", 0},
    {"TransformMember", 68, "tessom_transform", Marshalling32Bit},
    {"Real32Member", 4, "tessom_real32", Marshalling32Bit},
    {"Int8Member", 1, "tessom_int8", Marshalling8Bit},
    {"UInt8Member", 1, "tessom_uint8", Marshalling8Bit},
    {"BinormalInt8Member", 1, "tessom_int8", Marshalling8Bit},
    {"NormalUInt8Member", 1, "tessom_uint8", Marshalling8Bit},
    {"Int16Member", 2, "tessom_int16", Marshalling16Bit},
    {"UInt16Member", 2, "tessom_uint16", Marshalling16Bit},
    {"BinormalInt16Member", 2, "tessom_int16", Marshalling16Bit},
    {"NormalUInt16Member", 2, "tessom_uint16", Marshalling16Bit},
    {"Int32Member", 4, "tessom_int32", Marshalling32Bit},
    {"UInt32Member", 4, "tessom_uint32", Marshalling32Bit},
};
static_assert(sizeof(Transform) == 68, "TransformMember holds one Transform");

const MemberDefinition EmptyType[] = {DefineMember(EndMember)};
const MemberDefinition StringType[] = {DefineMember(StringMember, "String"), DefineMember(EndMember)};
const MemberDefinition Int16Type[] = {DefineMember(Int16Member, "Int16"), DefineMember(EndMember)};
const MemberDefinition Int32Type[] = {DefineMember(Int32Member, "Int32"), DefineMember(EndMember)};
const MemberDefinition UInt8Type[] = {DefineMember(UInt8Member, "UInt8"), DefineMember(EndMember)};
const MemberDefinition UInt32Type[] = {DefineMember(UInt32Member, "UInt32"), DefineMember(EndMember)};
const MemberDefinition Real32Type[] = {DefineMember(Real32Member, "Real32"), DefineMember(EndMember)};
const MemberDefinition Real32x3Type[] = {DefineMember(Real32Member, "Real32", 0, 3), DefineMember(EndMember)};
const MemberDefinition Real32x4Type[] = {DefineMember(Real32Member, "Real32", 0, 4), DefineMember(EndMember)};
const MemberDefinition TransformType[] = {DefineMember(TransformMember, "Transform"), DefineMember(EndMember)};

static const MemberTypeInfo *InfoOf(uint32 Type)
{
    static const MemberTypeInfo Unknown = {"", 0, "", 0};
    return Type < MemberTypeCount ? &MemberTypeTable[Type] : &Unknown;
}

const char *GetMemberTypeName(uint32 Type)
{
    return InfoOf(Type)->Name;
}

uint32 GetMemberUnitSize(const MemberDefinition *Member)
{
    return InfoOf(Member->Type)->UnitSize;
}

int32 GetMemberArrayWidth(const MemberDefinition *Member)
{
    return Member->ArrayWidth > 1 ? Member->ArrayWidth : 1;
}

uint32 GetMemberTypeSize(const MemberDefinition *Member)
{
    if (Member->Type == InlineMember)
        return GetTotalObjectSize(Member->ReferenceType);
    return (uint32)GetMemberArrayWidth(Member) * GetMemberUnitSize(Member);
}

uint32 GetTotalObjectSize(const MemberDefinition *Type)
{
    uint32 Size = 0;
    for (const MemberDefinition *Member = Type; Member && Member->Type != EndMember; ++Member)
        Size += GetMemberTypeSize(Member);
    return Size;
}

uint32 GetTotalTypeSize(const MemberDefinition *Type)
{
    if (!Type)
        return 0;
    uint32 Count = 0;
    while (Type[Count].Type != EndMember)
        ++Count;
    return (Count + 1) * (uint32)sizeof(MemberDefinition);
}

uint32 GetMemberMarshalling(const MemberDefinition *Member)
{
    if (Member->Type == InlineMember)
        return GetObjectMarshalling(Member->ReferenceType);
    return InfoOf(Member->Type)->Marshalling;
}

uint32 GetObjectMarshalling(const MemberDefinition *Type)
{
    uint32 Marshalling = 0;
    for (const MemberDefinition *Member = Type; Member && Member->Type != EndMember; ++Member)
        Marshalling |= GetMemberMarshalling(Member);
    return Marshalling;
}

bool32 IsMixedMarshalling(uint32 Marshalling)
{
    return (Marshalling & (Marshalling - 1)) != 0;
}

bool32 MemberHasPointers(const MemberDefinition *Member)
{
    switch (Member->Type)
    {
    case InlineMember:
        return TypeHasPointers(Member->ReferenceType);
    case VariantReferenceMember:
    case ReferenceToVariantArrayMember:
    case StringMember:
        return true;
    default:
        return Member->ReferenceType != 0;
    }
}

bool32 TypeHasPointers(const MemberDefinition *Type)
{
    for (const MemberDefinition *Member = Type; Member && Member->Type != EndMember; ++Member)
        if (MemberHasPointers(Member))
            return true;
    return false;
}

const MemberDefinition *const *GetSwitchableTypeList(const MemberDefinition *Member)
{
    if (Member->Type != SwitchableTypeMember)
        return 0;
    return reinterpret_cast<const MemberDefinition *const *>(Member->ReferenceType);
}

int32 CountTypeList(const MemberDefinition *const *TypeList)
{
    int32 Count = 0;
    while (TypeList && TypeList[Count])
        ++Count;
    return Count;
}

static void MakeIdentity(Transform *Result)
{
    static const Transform Identity = {0, {0, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    CopyBytes(sizeof(Transform), &Identity, Result);
}

uint32 MakeEmptyDataTypeMember(const MemberDefinition *Member, void *Destination)
{
    if (Member->Type == InlineMember)
        return MakeEmptyDataTypeObject(Member->ReferenceType, Destination);
    uint32 Size = GetMemberTypeSize(Member);
    uint8 *Bytes = static_cast<uint8 *>(Destination);
    for (uint32 Index = 0; Index < Size; ++Index)
        Bytes[Index] = 0;
    // One identity transform whatever the width: no definition has more.
    if (Member->Type == TransformMember)
        MakeIdentity(static_cast<Transform *>(Destination));
    return Size;
}

uint32 MakeEmptyDataTypeObject(const MemberDefinition *Type, void *Destination)
{
    uint8 *Cursor = static_cast<uint8 *>(Destination);
    for (const MemberDefinition *Member = Type; Member && Member->Type != EndMember; ++Member)
        Cursor += MakeEmptyDataTypeMember(Member, Cursor);
    return (uint32)(Cursor - static_cast<uint8 *>(Destination));
}
