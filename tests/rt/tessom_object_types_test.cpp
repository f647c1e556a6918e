/*
 * Holds the member definition tables to fixed figures: registry order and tags, each definition's
 * byte size, member count and marshalling, and the offsets, kinds and referred types of chosen
 * members against offsetof on the C++ records. The helpers walk a definition as an array of
 * MemberDefinition closed by an EndMember entry, so they depend on that entry being present. The
 * expected sizes fit 4-byte references: material_map has two members, one a reference, in 8 bytes.
 * A change to a record's layout therefore needs its definition and these figures changed with it.
 */
#include "rt/tessom_object_types.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace
{

// One row per definition; MemberCount leaves out the closing EndMember entry, so it is also that
// entry's index.
struct Expected
{
    const MemberDefinition *Type;
    uint32 ObjectSize;
    int32 MemberCount;
    uint32 Marshalling;
};

// The total type size includes the closing entry, hence the minus one: FileInfoType's 14 entries
// of 32 bytes make 448, and 448 / 32 - 1 is 13.
int32 MemberCountOf(const MemberDefinition *Type)
{
    return (int32)(GetTotalTypeSize(Type) / sizeof(MemberDefinition)) - 1;
}

// Finds a member by name and gives its offset as the sum of the sizes of the members before it,
// which assumes a record without padding. On a miss it returns null and Offset is left at the sum
// of all the members.
const MemberDefinition *FindMember(const MemberDefinition *Type, const char *Name, uint32 *Offset)
{
    *Offset = 0;
    for (const MemberDefinition *Member = Type; Member->Type != EndMember; ++Member)
    {
        // Tested before the size is added, so Offset stays at the start of the match.
        if (std::strcmp(Member->Name, Name) == 0)
            return Member;
        *Offset += GetMemberTypeSize(Member);
    }
    return nullptr;
}

} // namespace

TEST(ObjectTypes, RegistryHoldsThe32TypesInTagOrder)
{
    const char *Names[] = {"animation", "art_tool_info", "curve", "exporter_info", "material_map", "material",
                           "bone_binding", "material_binding", "morph_target", "mesh", "model_mesh_binding",
                           "model", "periodic_loop", "pixel_layout", "light_info", "camera_info", "bone",
                           "skeleton", "strings", "texture_mip_level", "texture_image", "texture",
                           "vector_track", "transform_track", "text_track_entry", "text_track", "track_group",
                           "tri_material_group", "tri_annotation_set", "tri_topology", "vertex_annotation_set",
                           "vertex_data"};
    // An ASSERT, since the loop would index past the end of a shorter registry.
    ASSERT_EQ(32, GetTypeRegistryCount());
    for (int32 Index = 0; Index < 32; ++Index)
    {
        // Tags run without gaps from 0x10001 for animation to 0x10020 for vertex_data, so a type
        // inserted in the middle would shift the tags after it.
        EXPECT_EQ(0x10001u + (uint32)Index, TypeRegistry[Index].Tag);
        EXPECT_STREQ(Names[Index], TypeRegistry[Index].Name);
        EXPECT_NE(nullptr, TypeRegistry[Index].Type);
    }
    // The entry at 18, strings, must point at the shared StringType itself, not at an equal copy.
    EXPECT_EQ(StringType, TypeRegistry[18].Type);
}

TEST(ObjectTypes, DefinitionsGiveTheFormatsSizesAndMarshalling)
{
    // FileInfoType comes first as the one definition here outside the registry; the other 32
    // follow in registry order.
    const Expected Table[] = {
        {FileInfoType, 92, 13, 4},          {AnimationType, 24, 5, 4},
        {ArtToolInfoType, 64, 8, 4},        {CurveType, 20, 3, 4},
        {ExporterInfoType, 20, 5, 4},       {MaterialMapType, 8, 2, 0},
        {MaterialType, 24, 4, 4},           {BoneBindingType, 36, 4, 4},
        {MaterialBindingType, 4, 1, 0},     {MorphTargetType, 8, 2, 0},
        {MeshType, 44, 7, 4},               {ModelMeshBindingType, 4, 1, 0},
        {ModelType, 84, 4, 4},              {PeriodicLoopType, 48, 6, 4},
        {PixelLayoutType, 36, 3, 4},        {LightInfoType, 8, 1, 0},
        {CameraInfoType, 8, 1, 0},          {BoneType, 156, 7, 4},
        {SkeletonType, 12, 2, 4},           {StringType, 4, 1, 0},
        {TextureMIPLevelType, 12, 2, 4},    {TextureImageType, 8, 1, 4},
        {TextureType, 76, 9, 4},            {VectorTrackType, 28, 3, 4},
        {TransformTrackType, 64, 4, 4},     {TextTrackEntryType, 8, 2, 4},
        {TextTrackType, 12, 2, 4},          {TrackGroupType, 136, 11, 4},
        {TriMaterialGroupType, 12, 3, 4},   {TriAnnotationSetType, 28, 4, 4},
        {TriTopologyType, 72, 9, 4},        {VertexAnnotationSetType, 28, 4, 4},
        {VertexDataType, 28, 3, 4},
    };
    for (const Expected &E : Table)
    {
        SCOPED_TRACE(E.ObjectSize);
        EXPECT_EQ(E.ObjectSize, GetTotalObjectSize(E.Type));
        EXPECT_EQ(E.MemberCount, MemberCountOf(E.Type));
        // The literal 32 pins the size of one entry, which MemberCountOf cannot do because it
        // divides by sizeof.
        EXPECT_EQ(32u * (uint32)(E.MemberCount + 1), GetTotalTypeSize(E.Type));
        EXPECT_EQ(E.Marshalling, GetObjectMarshalling(E.Type));
        // The closing entry must match EmptyType byte for byte, its pointers and reserved words
        // included, not just its kind.
        const MemberDefinition &End = E.Type[E.MemberCount];
        EXPECT_EQ(0, std::memcmp(&End, EmptyType, sizeof(MemberDefinition)));
    }
}

TEST(ObjectTypes, RecordFieldsLieWhereTheDefinitionsPutThem)
{
    struct Field
    {
        const MemberDefinition *Type;
        const char *Member;
        // A counted array is a single member that starts at its count, so Images is expected at
        // ImageCount; the variant array Vertices starts at VertexType.
        size_t Offset;
        uint32 Kind;
        const MemberDefinition *Refers;
    } Fields[] = {
        {FileInfoType, "FromFileName", offsetof(FileInfo, FromFileName), StringMember, nullptr},
        {FileInfoType, "Animations", offsetof(FileInfo, AnimationCount), ArrayOfReferencesMember, AnimationType},
        {FileInfoType, "ExtendedData", offsetof(FileInfo, ExtendedData), VariantReferenceMember, nullptr},
        {TextureType, "Layout", offsetof(texture, Layout), InlineMember, PixelLayoutType},
        {TextureType, "Images", offsetof(texture, ImageCount), ReferenceToArrayMember, TextureImageType},
        {TextureMIPLevelType, "Pixels", offsetof(texture_mip_level, PixelByteCount), ReferenceToArrayMember, UInt8Type},
        {BoneType, "InverseWorldTransform", offsetof(bone, InverseWorldTransform), Real32Member, nullptr},
        {BoneType, "CameraInfo", offsetof(bone, CameraInfo), ReferenceMember, CameraInfoType},
        {VertexDataType, "Vertices", offsetof(vertex_data, VertexType), ReferenceToVariantArrayMember, nullptr},
        {VertexDataType, "VertexComponentNames", offsetof(vertex_data, VertexComponentNameCount),
         ReferenceToArrayMember, StringType},
        {VertexAnnotationSetType, "IndicesMapFromVertexToAnnotation",
         offsetof(vertex_annotation_set, IndicesMapFromVertexToAnnotation), Int32Member, nullptr},
        {TriAnnotationSetType, "IndicesMapFromTriToAnnotation",
         offsetof(tri_annotation_set, IndicesMapFromTriToAnnotation), Int32Member, nullptr},
        {TriTopologyType, "Indices16", offsetof(tri_topology, Index16Count), ReferenceToArrayMember, Int16Type},
        {TriTopologyType, "TriAnnotationSets", offsetof(tri_topology, TriAnnotationSetCount), ReferenceToArrayMember,
         TriAnnotationSetType},
        {MeshType, "ExtendedData", offsetof(mesh, ExtendedData), VariantReferenceMember, nullptr},
        {ModelType, "MeshBindings", offsetof(model, MeshBindingCount), ReferenceToArrayMember, ModelMeshBindingType},
        {TrackGroupType, "TransformLODErrors", offsetof(track_group, TransformLODErrorCount), ReferenceToArrayMember,
         Real32Type},
        {TrackGroupType, "RootMotion", offsetof(track_group, RootMotion), ReferenceMember, TransformTrackType},
        {TransformTrackType, "ScaleShearCurve", offsetof(transform_track, ScaleShearCurve), InlineMember, CurveType},
        {CurveType, "Controls", offsetof(curve, ControlCount), ReferenceToArrayMember, Real32Type},
        {MaterialMapType, "Map", offsetof(material_map, Map), ReferenceMember, MaterialType},
        {PeriodicLoopType, "Axis", offsetof(periodic_loop, Axis), Real32Member, nullptr},
    };
    for (const Field &F : Fields)
    {
        uint32 Offset;
        const MemberDefinition *Member = FindMember(F.Type, F.Member, &Offset);
        // Stops the test at the first missing name, because the checks below read through Member.
        ASSERT_NE(nullptr, Member) << F.Member;
        EXPECT_EQ(F.Offset, Offset) << F.Member;
        EXPECT_EQ(F.Kind, Member->Type) << F.Member;
        EXPECT_EQ(F.Refers, Member->ReferenceType) << F.Member;
    }
}

TEST(ObjectTypes, EveryDefinitionIsClean)
{
    // Reserved words zero; reference types only where the kind takes one.
    for (int32 Index = -1; Index < GetTypeRegistryCount(); ++Index)
    {
        const MemberDefinition *Type = Index < 0 ? FileInfoType : TypeRegistry[Index].Type;
        for (const MemberDefinition *Member = Type; Member->Type != EndMember; ++Member)
        {
            // Variant kinds are left out: their type travels with the data, so the definition must
            // not name one.
            bool TakesType = Member->Type == InlineMember || Member->Type == ReferenceMember ||
                             Member->Type == ReferenceToArrayMember || Member->Type == ArrayOfReferencesMember;
            // Comparing the two truth values catches both a missing type and a stray one.
            EXPECT_EQ(TakesType, Member->ReferenceType != nullptr) << Member->Name;
            for (uint32 Word : Member->Reserved)
                EXPECT_EQ(0u, Word);
        }
    }
}
