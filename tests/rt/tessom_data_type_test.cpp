/*
 * Pins down the run-time type descriptions: arrays of MemberDefinition closed by an EndMember
 * entry. The first test fixes the table of member kinds, and the later ones check what is worked
 * out from a definition: sizes, the marshalling mask, whether pointers occur, and the bytes of an
 * empty object. Inline members make these questions recurse into another definition. The expected
 * sizes are those of a layout with 4-byte pointers.
 */
#include "rt/tessom_data_type.h"

#include "rt/tessom_object_types.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DataType, MemberKindTableGivesSizesNamesAndMarshalling)
{
    struct Row
    {
        uint32 Type;
        const char *Name;
        // Bytes of one element. A lone pointer takes 4 and a pointer with one more 4-byte field
        // takes 8. A transform is 4 bytes of flags and 16 floats: 4 + 64 = 68.
        uint32 UnitSize;
        const char *CTypeName;
        // Bit mask of scalar widths (1, 2 or 4). Plain references and strings hold nothing but
        // pointers and give 0.
        uint32 Marshalling;
    } Rows[] = {
        {EndMember, "EndMember", 0, "", 0},
        {InlineMember, "InlineMember", 0, "", 0},
        {ReferenceMember, "ReferenceMember", 4, "void *", 0},
        {ReferenceToArrayMember, "ReferenceToArrayMember", 8, "void *", 4},
        {ArrayOfReferencesMember, "ArrayOfReferencesMember", 8, "void **", 4},
        {VariantReferenceMember, "VariantReferenceMember", 8, "void *", 0},
        {SwitchableTypeMember, "SwitchableTypeMember", 8, "void *", 4},
        {ReferenceToVariantArrayMember, "ReferenceToVariantArrayMember", 12, "void *", 4},
        {StringMember, "StringMember", 4, "char *", 0},
        {TransformMember, "TransformMember", 68, "tessom_transform", 4},
        {Real32Member, "Real32Member", 4, "tessom_real32", 4},
        {Int8Member, "Int8Member", 1, "tessom_int8", 1},
        {UInt8Member, "UInt8Member", 1, "tessom_uint8", 1},
        {BinormalInt8Member, "BinormalInt8Member", 1, "tessom_int8", 1},
        {NormalUInt8Member, "NormalUInt8Member", 1, "tessom_uint8", 1},
        {Int16Member, "Int16Member", 2, "tessom_int16", 2},
        {UInt16Member, "UInt16Member", 2, "tessom_uint16", 2},
        {BinormalInt16Member, "BinormalInt16Member", 2, "tessom_int16", 2},
        {NormalUInt16Member, "NormalUInt16Member", 2, "tessom_uint16", 2},
        {Int32Member, "Int32Member", 4, "tessom_int32", 4},
        {UInt32Member, "UInt32Member", 4, "tessom_uint32", 4},
    };
    // A kind added to the enumeration without a row here stops the test before the loop.
    ASSERT_EQ((size_t)MemberTypeCount, sizeof(Rows) / sizeof(Rows[0]));
    for (const Row &R : Rows)
    {
        const MemberTypeInfo &Info = MemberTypeTable[R.Type];
        EXPECT_STREQ(R.Name, GetMemberTypeName(R.Type));
        EXPECT_EQ(R.UnitSize, Info.UnitSize) << R.Name;
        EXPECT_STREQ(R.CTypeName, Info.CTypeName) << R.Name;
        MemberDefinition Member = DefineMember(R.Type, "M");
        // An inline member takes its size and marshalling from the type it refers to, and
        // DefineMember is given none here, so the zeros in its row describe the table alone.
        if (R.Type != InlineMember)
        {
            EXPECT_EQ(R.Marshalling, GetMemberMarshalling(&Member)) << R.Name;
            EXPECT_EQ(R.UnitSize, GetMemberUnitSize(&Member)) << R.Name;
        }
    }
    // The count is one past the last kind: the lookup must answer with an empty name instead of
    // reading beyond the table.
    EXPECT_STREQ("", GetMemberTypeName(MemberTypeCount));
}

TEST(DataType, MemberSizesFollowWidthAndInlineTypes)
{
    struct Case
    {
        MemberDefinition Member;
        // Unit size times width, where width 0 counts as 1: Real32 at width 3 gives 4 * 3 = 12,
        // and widths 0 and 1 both give 4. An inline member without a type takes no room.
        uint32 Size;
    } Cases[] = {
        {DefineMember(Real32Member, "R", 0, 3), 12},
        {DefineMember(Real32Member, "R", 0, 0), 4},
        {DefineMember(Real32Member, "R", 0, 1), 4},
        {DefineMember(Int16Member, "R", 0, 5), 10},
        {DefineMember(ReferenceToVariantArrayMember, "V"), 12},
        {DefineMember(InlineMember, "C", CurveType), 20},
        {DefineMember(InlineMember, "L", PixelLayoutType, 7), 36}, // width unused
        {DefineMember(InlineMember, "Nothing", 0), 0},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(C.Size, GetMemberTypeSize(&C.Member)) << C.Member.Name;
    // This measures the definition itself, not an object it describes: EmptyType needs 32 bytes
    // for its end entry though its objects need 0, and 448 is 14 such entries.
    EXPECT_EQ(448u, GetTotalTypeSize(FileInfoType));
    EXPECT_EQ(32u, GetTotalTypeSize(EmptyType));
    EXPECT_EQ(0u, GetTotalTypeSize(nullptr));
    EXPECT_EQ(0u, GetTotalObjectSize(nullptr));
    EXPECT_EQ(0u, GetTotalObjectSize(EmptyType));
}

TEST(DataType, MarshallingIsTheOrOverMembersAndMixedWhenWidthsDiffer)
{
    // Widths 4 and 1 are combined by OR: 4 | 1 = 5.
    const MemberDefinition Vertex[] = {DefineMember(Real32Member, "Position", 0, 3),
                                       DefineMember(NormalUInt8Member, "BoneWeights", 0, 4), DefineMember(EndMember)};
    // The inline type contributes its own mask, so 2 from the small member and 4 from the layout
    // give 6.
    const MemberDefinition WithInline[] = {DefineMember(Int16Member, "Small"),
                                           DefineMember(InlineMember, "Layout", PixelLayoutType), DefineMember(EndMember)};
    struct Case
    {
        const MemberDefinition *Type;
        uint32 Marshalling;
        // True when more than one bit is set: 5 and 6 are mixed, while 4 alone and 0 are not.
        bool Mixed;
    } Cases[] = {
        {TriMaterialGroupType, 4, false}, {PixelLayoutType, 4, false}, {Vertex, 5, true},
        {WithInline, 6, true},            {MaterialBindingType, 0, false}, {nullptr, 0, false},
    };
    for (const Case &C : Cases)
    {
        EXPECT_EQ(C.Marshalling, GetObjectMarshalling(C.Type));
        EXPECT_EQ(C.Mixed, IsMixedMarshalling(GetObjectMarshalling(C.Type)) != 0);
    }
}

TEST(DataType, PointerQueriesFollowKindsAndReferenceTypes)
{
    struct Case
    {
        MemberDefinition Member;
        // Strings and variants count by their kind alone, a plain reference counts when it has a
        // type, and an inline member passes the question on to its type.
        bool HasPointers;
    } Cases[] = {
        {DefineMember(Int32Member, "I"), false},
        {DefineMember(StringMember, "S"), true},
        {DefineMember(VariantReferenceMember, "V"), true},
        {DefineMember(ReferenceToVariantArrayMember, "VA"), true},
        {DefineMember(ReferenceMember, "R", MeshType), true},
        {DefineMember(ReferenceToArrayMember, "A", Int32Type), true},
        {DefineMember(ReferenceMember, "Untyped"), false},
        {DefineMember(InlineMember, "C", CurveType), true},
        {DefineMember(InlineMember, "L", PixelLayoutType), false},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(C.HasPointers, MemberHasPointers(&C.Member) != 0) << C.Member.Name;
    EXPECT_TRUE(TypeHasPointers(MeshType));
    EXPECT_FALSE(TypeHasPointers(TriMaterialGroupType));
    EXPECT_FALSE(TypeHasPointers(nullptr));
}

TEST(DataType, SwitchableTypeListsAreCounted)
{
    const MemberDefinition *List[] = {MeshType, ModelType, nullptr};
    // The list travels in the field that holds the referenced type for other kinds, hence the
    // cast. The member's kind decides how the field is read, so the plain reference below yields
    // no list.
    MemberDefinition Switch = DefineMember(SwitchableTypeMember, "S", reinterpret_cast<const MemberDefinition *>(List));
    MemberDefinition Reference = DefineMember(ReferenceMember, "R", MeshType);
    EXPECT_EQ(List, GetSwitchableTypeList(&Switch));
    EXPECT_EQ(nullptr, GetSwitchableTypeList(&Reference));
    // The closing null is not counted.
    EXPECT_EQ(2, CountTypeList(List));
    EXPECT_EQ(0, CountTypeList(nullptr));
    const MemberDefinition *Empty[] = {nullptr};
    EXPECT_EQ(0, CountTypeList(Empty));
}

TEST(DataType, EmptyObjectsAreZeroWithIdentityTransforms)
{
    model Model;
    // A non-zero fill makes a byte the call leaves unwritten show up.
    std::memset(&Model, 0xAB, sizeof(Model));
    // The result is the object's size: two pointers, a 68-byte transform, a count and a pointer, 8
    // + 68 + 8 = 84.
    EXPECT_EQ(84u, MakeEmptyDataTypeObject(ModelType, &Model));
    EXPECT_EQ(nullptr, Model.Name);
    EXPECT_EQ(nullptr, Model.Skeleton);
    EXPECT_EQ(0u, Model.InitialPlacement.Flags);
    // Three floats of position, four of orientation with the 1 last, then a 3 by 3 matrix with
    // ones on its diagonal. The comparison starts at Position and runs across all three arrays.
    const real32 Identity[16] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(0, std::memcmp(Identity, Model.InitialPlacement.Position, sizeof(Identity)));
    EXPECT_EQ(0, Model.MeshBindingCount);
    EXPECT_EQ(nullptr, Model.MeshBindings);

    // An inline transform at an odd offset of a packed object.
    const MemberDefinition Packed[] = {DefineMember(UInt8Member, "Tag"), DefineMember(TransformMember, "T"),
                                       DefineMember(EndMember)};
    // One tag byte and a 68-byte transform, with no padding between them.
    uint8 Bytes[69];
    std::memset(Bytes, 0xAB, sizeof(Bytes));
    EXPECT_EQ(69u, MakeEmptyDataTypeObject(Packed, Bytes));
    Transform Placed;
    // Bytes + 1 is not aligned for floats, so the transform is copied out before its fields are
    // read.
    std::memcpy(&Placed, Bytes + 1, sizeof(Placed));
    EXPECT_EQ(0, Bytes[0]);
    EXPECT_EQ(1.0f, Placed.Orientation[3]);
    EXPECT_EQ(1.0f, Placed.ScaleShear[8]);
    EXPECT_EQ(0.0f, Placed.ScaleShear[1]);

    FileInfo Info;
    std::memset(&Info, 0xAB, sizeof(Info));
    EXPECT_EQ(92u, MakeEmptyDataTypeObject(FileInfoType, &Info));
    const uint8 *Raw = reinterpret_cast<const uint8 *>(&Info);
    // This type holds no transform, so no byte may differ from zero.
    for (uint32 Index = 0; Index < sizeof(Info); ++Index)
        ASSERT_EQ(0, Raw[Index]) << Index;
    EXPECT_EQ(0u, MakeEmptyDataTypeObject(nullptr, &Info));
}
