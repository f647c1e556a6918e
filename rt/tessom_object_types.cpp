/*
 * Describes the records of a 3D scene file as data, so that generic code can walk them without
 * knowing the C++ structs. Each table lists one record's members in storage order and closes with
 * an end member; members that hold or point at other records name the table for those records,
 * which links the tables into a graph starting at FileInfoType. A registry then pairs the tables
 * with numeric tags and names. The size checks at the end tie the tables to the matching structs,
 * so a member added, removed or resized has to change in the table, the struct and the expected
 * size together.
 */
#include "rt/tessom_object_types.h"

// Shorthands for the definition tables below.
#define END DefineMember(EndMember)
#define STRING(Name) DefineMember(StringMember, Name)
#define INT32(Name) DefineMember(Int32Member, Name)
// Passes 0 in the type position, since a plain number has no sub-table, so that Width lands in the
// argument after it.
#define INT32S(Name, Width) DefineMember(Int32Member, Name, 0, Width)
// Width 0 marks a single real of 4 bytes, not an empty member; Width 3 takes 12 bytes.
#define REAL32(Name, Width) DefineMember(Real32Member, Name, 0, Width)
#define TRANSFORM(Name) DefineMember(TransformMember, Name)
// Places the other record's bytes inside this one, whereas a reference takes 4 bytes whatever the
// size of its target. A table can therefore not inline itself, directly or through others.
#define INLINE(Name, Type) DefineMember(InlineMember, Name, Type)
#define REFERENCE(Name, Type) DefineMember(ReferenceMember, Name, Type)
// An array takes 8 bytes in the record and its elements are stored back to back elsewhere.
// REFERENCES also takes 8 bytes, but its elements are references to records rather than the
// records themselves.
#define ARRAY(Name, Type) DefineMember(ReferenceToArrayMember, Name, Type)
#define REFERENCES(Name, Type) DefineMember(ArrayOfReferencesMember, Name, Type)
// Names no table, because the type of the object is known only from the data. This takes 8 bytes,
// and the array form below takes 12.
#define VARIANT(Name) DefineMember(VariantReferenceMember, Name)
#define VARIANT_ARRAY(Name) DefineMember(ReferenceToVariantArrayMember, Name)

const MemberDefinition ArtToolInfoType[] = {
    STRING("FromArtToolName"),
    INT32("ArtToolMajorRevision"),
    INT32("ArtToolMinorRevision"),
    REAL32("UnitsPerMeter", 0),
    REAL32("Origin", 3),
    REAL32("RightVector", 3),
    REAL32("UpVector", 3),
    REAL32("BackVector", 3),
    END,
};

const MemberDefinition ExporterInfoType[] = {
    STRING("ExporterName"),
    INT32("ExporterMajorRevision"),
    INT32("ExporterMinorRevision"),
    INT32("ExporterCustomization"),
    INT32("ExporterBuildNumber"),
    END,
};

// The two four-wide members hold one entry per colour component, giving 4 + 16 + 16 = 36 bytes.
const MemberDefinition PixelLayoutType[] = {
    INT32("BytesPerPixel"),
    INT32S("ShiftForComponent", 4),
    INT32S("BitsForComponent", 4),
    END,
};

const MemberDefinition TextureMIPLevelType[] = {
    INT32("Stride"),
    ARRAY("Pixels", UInt8Type),
    END,
};

const MemberDefinition TextureImageType[] = {
    ARRAY("MIPLevels", TextureMIPLevelType),
    END,
};

// Layout sits inside the record: six 4-byte members, 36 bytes of layout, 8 for Images and 8 for
// ExtendedData make 76. The integer member called TextureType is unrelated to this table of the
// same name.
const MemberDefinition TextureType[] = {
    STRING("FromFileName"),
    INT32("TextureType"),
    INT32("Width"),
    INT32("Height"),
    INT32("Encoding"),
    INT32("SubFormat"),
    INLINE("Layout", PixelLayoutType),
    ARRAY("Images", TextureImageType),
    VARIANT("ExtendedData"),
    END,
};

// Refers to MaterialType before that table is defined, and MaterialType refers back here, so one
// of the two needs an earlier declaration whichever comes first. The cycle is possible because Map
// is a reference, not an inline record.
const MemberDefinition MaterialMapType[] = {
    STRING("Usage"),
    REFERENCE("Map", MaterialType),
    END,
};

const MemberDefinition MaterialType[] = {
    STRING("Name"),
    ARRAY("Maps", MaterialMapType),
    REFERENCE("Texture", TextureType),
    VARIANT("ExtendedData"),
    END,
};

const MemberDefinition LightInfoType[] = {
    VARIANT("ExtendedData"),
    END,
};

const MemberDefinition CameraInfoType[] = {
    VARIANT("ExtendedData"),
    END,
};

// Adds up to 156 bytes: 4 for the name, 4 for the parent, 68 for the transform, 64 for the sixteen
// reals, 4 for each of the two info references and 8 for the variant.
const MemberDefinition BoneType[] = {
    STRING("Name"),
    INT32("ParentIndex"),
    TRANSFORM("Transform"),
    REAL32("InverseWorldTransform", 16),
    REFERENCE("LightInfo", LightInfoType),
    REFERENCE("CameraInfo", CameraInfoType),
    VARIANT("ExtendedData"),
    END,
};

const MemberDefinition SkeletonType[] = {
    STRING("Name"),
    ARRAY("Bones", BoneType),
    END,
};

const MemberDefinition VertexAnnotationSetType[] = {
    STRING("Name"),
    VARIANT_ARRAY("VertexAnnotations"),
    INT32("IndicesMapFromVertexToAnnotation"),
    ARRAY("VertexAnnotationIndices", Int32Type),
    END,
};

// Vertices is a variant array because the vertex layout differs from one mesh to another and has
// to travel with the vertices. That gives 12 + 8 + 8 = 28 bytes.
const MemberDefinition VertexDataType[] = {
    VARIANT_ARRAY("Vertices"),
    ARRAY("VertexComponentNames", StringType),
    ARRAY("VertexAnnotationSets", VertexAnnotationSetType),
    END,
};

// The mesh builder writes a group only for a material that has triangles, so MaterialIndex need
// not equal the group's position: triangles on materials 0 and 2 alone give two groups, the second
// with index 2.
const MemberDefinition TriMaterialGroupType[] = {
    INT32("MaterialIndex"),
    INT32("TriFirst"),
    INT32("TriCount"),
    END,
};

const MemberDefinition TriAnnotationSetType[] = {
    STRING("Name"),
    VARIANT_ARRAY("TriAnnotations"),
    INT32("IndicesMapFromTriToAnnotation"),
    ARRAY("TriAnnotationIndices", Int32Type),
    END,
};

// Indices may be held as 32-bit or 16-bit values, each with its own array; the mesh builder fills
// only the 32-bit one. Nine arrays of 8 bytes make 72.
const MemberDefinition TriTopologyType[] = {
    ARRAY("Groups", TriMaterialGroupType),
    ARRAY("Indices", Int32Type),
    ARRAY("Indices16", Int16Type),
    ARRAY("VertexToVertexMap", Int32Type),
    ARRAY("VertexToTriangleMap", Int32Type),
    ARRAY("SideToNeighborMap", Int32Type),
    ARRAY("BonesForTriangle", Int32Type),
    ARRAY("TriangleToBoneIndices", Int32Type),
    ARRAY("TriAnnotationSets", TriAnnotationSetType),
    END,
};

// Carries vertex data but no topology; the triangles are found only in the mesh that owns the
// target.
const MemberDefinition MorphTargetType[] = {
    STRING("ScalarName"),
    REFERENCE("VertexData", VertexDataType),
    END,
};

const MemberDefinition MaterialBindingType[] = {
    REFERENCE("Material", MaterialType),
    END,
};

// Identifies its bone by name, not by index or reference, so matching it to a skeleton depends on
// the Name stored in BoneType.
const MemberDefinition BoneBindingType[] = {
    STRING("BoneName"),
    REAL32("OBBMin", 3),
    REAL32("OBBMax", 3),
    ARRAY("TriangleIndices", Int32Type),
    END,
};

const MemberDefinition MeshType[] = {
    STRING("Name"),
    REFERENCE("PrimaryVertexData", VertexDataType),
    ARRAY("MorphTargets", MorphTargetType),
    REFERENCE("PrimaryTopology", TriTopologyType),
    ARRAY("MaterialBindings", MaterialBindingType),
    ARRAY("BoneBindings", BoneBindingType),
    VARIANT("ExtendedData"),
    END,
};

const MemberDefinition ModelMeshBindingType[] = {
    REFERENCE("Mesh", MeshType),
    END,
};

const MemberDefinition ModelType[] = {
    STRING("Name"),
    REFERENCE("Skeleton", SkeletonType),
    TRANSFORM("InitialPlacement"),
    ARRAY("MeshBindings", ModelMeshBindingType),
    END,
};

// Controls is a flat run of reals, and the curve does not say how many of them form one control.
// VectorTrackType stores a Dimension beside its curve for this; TransformTrackType has no such
// member.
const MemberDefinition CurveType[] = {
    INT32("Degree"),
    ARRAY("Knots", Real32Type),
    ARRAY("Controls", Real32Type),
    END,
};

const MemberDefinition VectorTrackType[] = {
    STRING("Name"),
    INT32("Dimension"),
    INLINE("ValueCurve", CurveType),
    END,
};

// The three curves are inline, so a track is 4 + 3 x 20 = 64 bytes before any knots or controls,
// and a change to CurveType resizes both kinds of track.
const MemberDefinition TransformTrackType[] = {
    STRING("Name"),
    INLINE("PositionCurve", CurveType),
    INLINE("OrientationCurve", CurveType),
    INLINE("ScaleShearCurve", CurveType),
    END,
};

const MemberDefinition TextTrackEntryType[] = {
    REAL32("TimeStamp", 0),
    STRING("Text"),
    END,
};

const MemberDefinition TextTrackType[] = {
    STRING("Name"),
    ARRAY("Entries", TextTrackEntryType),
    END,
};

const MemberDefinition PeriodicLoopType[] = {
    REAL32("Radius", 0),
    REAL32("dAngle", 0),
    REAL32("dZ", 0),
    REAL32("BasisX", 3),
    REAL32("BasisY", 3),
    REAL32("Axis", 3),
    END,
};

// RootMotion uses the same table as the elements of TransformTracks, but is a single track held by
// reference, costing 4 bytes here instead of 64.
const MemberDefinition TrackGroupType[] = {
    STRING("Name"),
    ARRAY("VectorTracks", VectorTrackType),
    ARRAY("TransformTracks", TransformTrackType),
    ARRAY("TransformLODErrors", Real32Type),
    ARRAY("TextTracks", TextTrackType),
    TRANSFORM("InitialPlacement"),
    INT32("AccumulationFlags"),
    REAL32("LoopTranslation", 3),
    REFERENCE("PeriodicLoop", PeriodicLoopType),
    REFERENCE("RootMotion", TransformTrackType),
    VARIANT("ExtendedData"),
    END,
};

// Track groups are held by reference, so an animation can point at the same groups that
// FileInfoType lists.
const MemberDefinition AnimationType[] = {
    STRING("Name"),
    REAL32("Duration", 0),
    REAL32("TimeStep", 0),
    REAL32("Oversampling", 0),
    REFERENCES("TrackGroups", TrackGroupType),
    END,
};

// The root of the graph. Its lists hold references, which lets an object listed here also be the
// target of a mesh, model or animation without being stored twice.
const MemberDefinition FileInfoType[] = {
    REFERENCE("ArtToolInfo", ArtToolInfoType),
    REFERENCE("ExporterInfo", ExporterInfoType),
    STRING("FromFileName"),
    REFERENCES("Textures", TextureType),
    REFERENCES("Materials", MaterialType),
    REFERENCES("Skeletons", SkeletonType),
    REFERENCES("VertexDatas", VertexDataType),
    REFERENCES("TriTopologies", TriTopologyType),
    REFERENCES("Meshes", MeshType),
    REFERENCES("Models", ModelType),
    REFERENCES("TrackGroups", TrackGroupType),
    REFERENCES("Animations", AnimationType),
    VARIANT("ExtendedData"),
    END,
};

// Tags run without gaps from 0x10001 to 0x10020, 32 entries. FileInfoType has no entry, while the
// built-in StringType does. The fixed array size makes a surplus entry fail to compile, but too
// few would leave zeroed entries at the end, so the size must change with the list.
const TypeRegistryEntry TypeRegistry[TypeRegistrySize] = {
    {0x10001, "animation", AnimationType},
    {0x10002, "art_tool_info", ArtToolInfoType},
    {0x10003, "curve", CurveType},
    {0x10004, "exporter_info", ExporterInfoType},
    {0x10005, "material_map", MaterialMapType},
    {0x10006, "material", MaterialType},
    {0x10007, "bone_binding", BoneBindingType},
    {0x10008, "material_binding", MaterialBindingType},
    {0x10009, "morph_target", MorphTargetType},
    {0x1000A, "mesh", MeshType},
    {0x1000B, "model_mesh_binding", ModelMeshBindingType},
    {0x1000C, "model", ModelType},
    {0x1000D, "periodic_loop", PeriodicLoopType},
    {0x1000E, "pixel_layout", PixelLayoutType},
    {0x1000F, "light_info", LightInfoType},
    {0x10010, "camera_info", CameraInfoType},
    {0x10011, "bone", BoneType},
    {0x10012, "skeleton", SkeletonType},
    {0x10013, "strings", StringType},
    {0x10014, "texture_mip_level", TextureMIPLevelType},
    {0x10015, "texture_image", TextureImageType},
    {0x10016, "texture", TextureType},
    {0x10017, "vector_track", VectorTrackType},
    {0x10018, "transform_track", TransformTrackType},
    {0x10019, "text_track_entry", TextTrackEntryType},
    {0x1001A, "text_track", TextTrackType},
    {0x1001B, "track_group", TrackGroupType},
    {0x1001C, "tri_material_group", TriMaterialGroupType},
    {0x1001D, "tri_annotation_set", TriAnnotationSetType},
    {0x1001E, "tri_topology", TriTopologyType},
    {0x1001F, "vertex_annotation_set", VertexAnnotationSetType},
    {0x10020, "vertex_data", VertexDataType},
};

int32 GetTypeRegistryCount(void)
{
    return TypeRegistrySize;
}

// Each record is exactly the size its definition gives (members packed).
static_assert(sizeof(FileInfo) == 92, "FileInfo");
static_assert(sizeof(art_tool_info) == 64, "art_tool_info");
static_assert(sizeof(exporter_info) == 20, "exporter_info");
static_assert(sizeof(texture) == 76, "texture");
static_assert(sizeof(pixel_layout) == 36, "pixel_layout");
static_assert(sizeof(texture_image) == 8, "texture_image");
static_assert(sizeof(texture_mip_level) == 12, "texture_mip_level");
static_assert(sizeof(material) == 24, "material");
static_assert(sizeof(material_map) == 8, "material_map");
static_assert(sizeof(skeleton) == 12, "skeleton");
// These sums hold only while a string or reference takes 4 bytes in the struct; wider pointer
// members would fail here at compile time.
static_assert(sizeof(bone) == 156, "bone");
static_assert(sizeof(light_info) == 8 && sizeof(camera_info) == 8, "light_info, camera_info");
static_assert(sizeof(vertex_data) == 28, "vertex_data");
static_assert(sizeof(vertex_annotation_set) == 28, "vertex_annotation_set");
static_assert(sizeof(tri_topology) == 72, "tri_topology");
static_assert(sizeof(tri_material_group) == 12, "tri_material_group");
static_assert(sizeof(tri_annotation_set) == 28, "tri_annotation_set");
static_assert(sizeof(mesh) == 44, "mesh");
static_assert(sizeof(morph_target) == 8, "morph_target");
static_assert(sizeof(material_binding) == 4, "material_binding");
static_assert(sizeof(bone_binding) == 36, "bone_binding");
static_assert(sizeof(model) == 84, "model");
static_assert(sizeof(model_mesh_binding) == 4, "model_mesh_binding");
static_assert(sizeof(animation) == 24, "animation");
// The largest sum without an inline record: 4 + 4 x 8 + 68 + 4 + 12 + 4 + 4 + 8 = 136.
static_assert(sizeof(track_group) == 136, "track_group");
static_assert(sizeof(transform_track) == 64, "transform_track");
static_assert(sizeof(vector_track) == 28, "vector_track");
static_assert(sizeof(text_track) == 12, "text_track");
static_assert(sizeof(text_track_entry) == 8, "text_track_entry");
static_assert(sizeof(curve) == 20, "curve");
static_assert(sizeof(periodic_loop) == 48, "periodic_loop");
