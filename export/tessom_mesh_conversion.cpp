// Mesh conversion: a mesh entry into one mesh of the file, through the mesh
// builder.

#include "export/tessom_mesh_conversion.h"

#include "export/tessom_scene_parser.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_skeleton_conversion.h"
#include "export/tessom_tool_interface.h"
#include "export/tessom_vertex_annotations.h"
#include "export/tessom_vertex_morph_curves.h"
#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_mesh_builder.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_sieve.h"
#include "rt/tessom_stack_allocator.h"
#include "rt/tessom_data_type_io.h"
#include "rt/tessom_transform.h"
#include "rt/tessom_tri_topology.h"
#include "rt/tessom_variant_builder.h"
#include "rt/tessom_vertex_data.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace
{

// Turns one tool mesh into a file mesh held in the arena: name, morph targets, material and bone
// bindings first, then vertices and triangles through a mesh builder. ConvertMeshNode drives this
// and ConvertPolygonMesh does the geometry: it builds a layout, feeds vertices and then triangles
// to the builder, and writes both results. Steps that depend on the written triangles follow:
// annotation order, bone boxes and bone lists. Narrowing the indices to 16 bits comes after them,
// because they read the 32-bit indices. Arena memory stays with the file data, while the bind
// transforms and other scratch blocks come from TessomAllocate and are released here.
enum : uint32
{
    AllowVertexWeightingSetting = 7,
    BonesPerVertexSetting = 8,
    TruncateIndicesSetting = 76,
    IncludeTopologySetting = 77,
    AllowCoordinatesSetting = 81,
    CoordinatesPerVertexSetting = 82,
    ElementsPerCoordinateSetting = 83,
    AllowColorsSetting = 84,
    ColorsPerVertexSetting = 85,
    ElementsPerColorSetting = 86,
    InsertDummyCoordinatesSetting = 88,
    InsertDummyColorsSetting = 89,
    IncludeVertexAnnotationSetting = 90,
    IndexedVertexAnnotationSetting = 91,
    IncludeTriangleAnnotationSetting = 92,
    IndexedTriangleAnnotationSetting = 93,
    SwapRedAndBlueSetting = 96,
    PerBoneTrianglesSetting = 98,
    TangentSetting = 99,
    BinormalSetting = 100,
    CrossSetting = 101,
    ClockwiseSetting = 143,
    ExtractFramesSetting = 164,
    SetFrameCountSetting = 165,
    FrameCountSetting = 166,
    BindToNearestParentSetting = 174,
    DoubleTwoSidedSetting = 186,
    MorphCurvesSetting = 188,
    SparseTriangleAnnotationSetting = 209,
    RigidVerticesSetting = 127,
    RigidIndicesSetting = 128,
    DeformableVerticesSetting = 129,
    DeformableIndicesSetting = 130
};

// The largest index a 16-bit index can hold.
const int32 Largest16BitIndex = 65535;

// Pushes Count records and sets each to the empty value of its data type, since the callers fill
// in only some of the members. Null stands both for a count of zero or less and for a failed push,
// so a caller that stores the count beside the pointer must store it only when the pointer is set.
template <typename Record>
Record *PushRecords(MemoryArena *Arena, int32 Count, const MemberDefinition *Type)
{
    // Tested before the cast to uint32 below, where a negative count would become a huge size.
    if (Count <= 0)
    {
        return nullptr;
    }
    Record *Records = (Record *)ArenaPush(Arena, (uint32)Count * sizeof(Record));
    for (int32 Index = 0; Records && Index < Count; ++Index)
    {
        MakeEmptyDataTypeObject(Type, &Records[Index]);
    }
    return Records;
}

// The number of sets a layout gets (LimitChannelCount): none when not
// allowed, the wanted number when fewer are wanted or dummies may fill the
// rest, else the tool's.
int32 LimitChannelCount(int32 ToolCount, const SettingsTreeItem *Item, uint32 AllowSetting, uint32 WantedSetting,
                        uint32 InsertDummySetting)
{
    if (!GetSettingBool(Item, AllowSetting))
    {
        return 0;
    }
    int32 Wanted = GetSettingInteger(Item, WantedSetting);
    // With two sets in the tool: wanting 1 gives 1, wanting 4 gives 4 when dummies may be inserted
    // and otherwise falls through to 2. Wanting exactly 2 also falls through and gives the same 2.
    if (Wanted < ToolCount || (Wanted > ToolCount && GetSettingBool(Item, InsertDummySetting)))
    {
        return Wanted;
    }
    return ToolCount;
}

// One member per layout slot and the channel name beside it.
struct LayoutWriter
{
    // Both arrays are borrowed from the arena and have room for the same number of entries; Add
    // does no bounds check, so whoever makes the writer must size them for the largest layout.
    MemberDefinition *Members;
    int32 MemberCount;
    const char **Names;
    // Falls behind MemberCount once a member is added with Named false, so a name's index is not
    // always its member's index.
    int32 NameCount;

    // Callers pass MemberCount inside the ChannelName argument; it is evaluated before the call,
    // so it is the index of the slot about to be filled.
    void Add(uint32 Type, const char *Name, int32 Width, const char *ChannelName, bool Named = true)
    {
        Members[MemberCount++] = DefineMember(Type, Name, nullptr, Width);
        if (Named)
        {
            Names[NameCount++] = ChannelName;
        }
    }
};

// Where the mesh's vertices and indices go: the rigid sections, or the
// deformable ones for skins of more than one bone.
// The section of the mesh's vertex arrays: the deformable one for a skin
// of more than one bone, else the rigid one.
int32 VertexSectionOf(SceneFileData *Data, int32 SkinBoneCount)
{
    // Also used for the morph curves' vertex data, which keeps them in the same section as the
    // mesh's own vertices. A skin of exactly one bone counts as rigid, like a mesh without a skin.
    return SkinBoneCount > 1 ? GetSectionOption(Data->FileSettings, DeformableVerticesSetting, 3)
                             : GetSectionOption(Data->FileSettings, RigidVerticesSetting, 1);
}

// Runs after TruncateIndices, when at most one of the two index arrays is still set; each pointer
// is tested because the narrowing moves the indices from Indices to Indices16.
void PlaceMeshArrays(SceneFileData *Data, mesh *Mesh, int32 SkinBoneCount)
{
    bool Deformable = SkinBoneCount > 1;
    int32 VertexSection = VertexSectionOf(Data, SkinBoneCount);
    int32 IndexSection = Deformable ? GetSectionOption(Data->FileSettings, DeformableIndicesSetting, 4)
                                    : GetSectionOption(Data->FileSettings, RigidIndicesSetting, 2);
    if (Mesh->PrimaryVertexData && Mesh->PrimaryVertexData->Vertices)
    {
        SetObjectSection(Data->Writer, Mesh->PrimaryVertexData->Vertices, VertexSection);
    }
    tri_topology *Topology = Mesh->PrimaryTopology;
    if (Topology && Topology->Indices)
    {
        SetObjectSection(Data->Writer, Topology->Indices, IndexSection);
    }
    if (Topology && Topology->Indices16)
    {
        SetObjectSection(Data->Writer, Topology->Indices16, IndexSection);
    }
}

// "Truncate vertex indices to 16-bit": the indices narrowed in place into
// Indices16. A mesh whose vertices do not fit 16 bits keeps its 32-bit
// indices, with a warning, so that no index is cut.
void TruncateIndices(tri_topology *Topology, int32 VertexCount, const char *MeshName)
{
    // The largest index is one less than the vertex count: 65536 vertices end at index 65535 and
    // are narrowed, 65537 are not.
    if (VertexCount - 1 > Largest16BitIndex)
    {
        Log(LogWarning, LogOriginExporter,
            "%s(%d): Mesh %s has %d vertices, more than 16-bit indices can address; its indices stay 32-bit",
            __FILE__, __LINE__, MeshName, VertexCount);
        return;
    }
    int32 Count = Topology->IndexCount;
    // Source and destination are the same block, so no new memory is needed; the block keeps its
    // 32-bit size in the arena and only its first half is used.
    ConvertIndexWidth(Count, 4, Topology->Indices, 2, Topology->Indices);
    Topology->Index16Count = Count;
    Topology->Indices16 = Count > 0 ? (int16 *)Topology->Indices : nullptr;
    // The 32-bit view is cleared because its memory now holds 16-bit values. Code that counts
    // triangles through IndexCount or reads Indices must therefore have run before this.
    Topology->IndexCount = 0;
    Topology->Indices = nullptr;
}

// Only unlinks the maps from the topology. Their memory belongs to the arena and is not given
// back.
void DropTopologyMaps(tri_topology *Topology)
{
    Topology->VertexToVertexCount = 0;
    Topology->VertexToVertexMap = nullptr;
    Topology->VertexToTriangleCount = 0;
    Topology->VertexToTriangleMap = nullptr;
    Topology->SideToNeighborCount = 0;
    Topology->SideToNeighborMap = nullptr;
}

// The annotation sets of the mesh's polygon blind data types, each named
// and typed by the tool.
tri_annotation_set *MakeTriangleAnnotationSets(SceneFileData *Data, MayaMeshReader *Reader,
                                               const SettingsTreeItem *Item, int32 *Count)
{
    *Count = GetSettingBool(Item, IncludeTriangleAnnotationSetting) ? GetTriangleAnnotationTypeCount(Reader) : 0;
    // The records start empty, so sets whose buffers are never prepared still have no annotations
    // and no indices.
    tri_annotation_set *Sets = PushRecords<tri_annotation_set>(Data->Arena, *Count, TriAnnotationSetType);
    if (!Sets)
    {
        *Count = 0;
        return nullptr;
    }
    for (int32 Type = 0; Type < *Count; ++Type)
    {
        // Name and layout are both copied into the arena, so they stay usable after the mesh
        // reader is closed.
        Sets[Type].Name = CopyTriangleAnnotationTypeName(Reader, Type, Data->Arena);
        Sets[Type].TriAnnotationType = GetTriangleAnnotationLayout(Reader, Type, Data->Arena);
    }
    return Sets;
}

// Room for one record (and index) per emitted triangle.
void PrepareAnnotationSet(tri_annotation_set *Set, MemoryArena *Arena, int32 Room, bool32 Indexed, bool32 Sparse)
{
    // A set without a layout, or with one of size zero, gets no record buffer; AddAnnotations then
    // passes over it.
    uint32 RecordSize = Set->TriAnnotationType ? GetTotalObjectSize(Set->TriAnnotationType) : 0;
    Set->TriAnnotations = RecordSize > 0 ? ArenaPush(Arena, RecordSize * (uint32)Room) : nullptr;
    // Room covers the worst case of one entry per emitted triangle, so the buffers never have to
    // grow while triangles are emitted.
    Set->TriAnnotationIndices = Indexed ? (int32 *)ArenaPush(Arena, 4 * (uint32)Room) : nullptr;
    Set->IndicesMapFromTriToAnnotation = Sparse ? 0 : 1;
}

// Each set's value for the emitted triangle Element, appended by the
// annotation append rule.
void AddAnnotations(MayaTriangleIterator *Iterator, MemoryArena *Arena, int32 SetCount, tri_annotation_set *Sets,
                    AnnotationAppender *Appenders, int32 Room, int32 Element)
{
    for (int32 Type = 0; Type < SetCount; ++Type)
    {
        tri_annotation_set *Set = &Sets[Type];
        AnnotationAppender *Appender = &Appenders[Type];
        // The room test comes before the value is read, because the value is written straight into
        // the next free record of the buffer.
        if (!Set->TriAnnotationType || !Set->TriAnnotations || Appender->RecordCount >= Room)
        {
            continue;
        }
        // The value is read into the next record before it is known whether that record will be
        // kept; AppendAnnotation is then told whether there was a value and which triangle it
        // belongs to.
        bool32 HasValue =
            GetTriangleAnnotationValue(Iterator, Type, Arena, Set->TriAnnotationType, NextAnnotationRecord(Appender));
        AppendAnnotation(Appender, HasValue, Element);
    }
}

// Fills the builder's three corners from the iterator's current triangle and pushes it. The
// reversed form makes the back side of a two-sided triangle: the corners are taken as 2, 1, 0 and
// the normals are negated, so winding and normals turn over together.
void EmitTriangle(MayaTriangleIterator *Iterator, MeshBuilder *Builder, int32 ColorSetCount, int32 UVSetCount,
                  bool32 SwapRedAndBlue, bool32 Reversed)
{
    for (int32 Corner = 0; Corner < 3; ++Corner)
    {
        int32 Source = Reversed ? 2 - Corner : Corner;
        SetBuilderCornerVertex(Builder, Corner, GetCornerVertexIndex(Iterator, Source));
        real32 Normal[3];
        GetCornerNormal(Iterator, Source, Normal);
        real32 Sign = Reversed ? -1.0f : 1.0f;
        SetBuilderCornerNormal(Builder, Corner, Sign * Normal[0], Sign * Normal[1], Sign * Normal[2]);
        // One running number covers both kinds of set, colours first, in the order
        // BuildVertexLayout adds them. With two colour sets, the first UV set is channel 2.
        int32 Channel = 0;
        for (int32 Set = 0; Set < ColorSetCount; ++Set)
        {
            real32 Color[4];
            GetCornerColor(Iterator, Source, Set, Color);
            // Swaps elements 0 and 2 and leaves 1 and 3 as they are, so (0.9, 0.5, 0.1, 1) becomes
            // (0.1, 0.5, 0.9, 1).
            if (SwapRedAndBlue)
            {
                real32 Red = Color[0];
                Color[0] = Color[2];
                Color[2] = Red;
            }
            SetBuilderCornerChannel(Builder, Corner, Channel++, Color);
        }
        for (int32 Set = 0; Set < UVSetCount; ++Set)
        {
            real32 UV[4];
            GetCornerUV(Iterator, Source, Set, UV);
            SetBuilderCornerChannel(Builder, Corner, Channel++, UV);
        }
    }
    // The material is set before the push, which closes the triangle. EmittedTriangleMaterials
    // reads the same index later to work out where each triangle was written.
    SetBuilderTriangleMaterial(Builder, GetTriangleMaterialIndex(Iterator));
    PushBuilderTriangle(Builder);
}

// The builder writes triangles grouped by material, newest first within a
// material; the annotations were appended in emission order. When every
// emitted triangle was written, the per-triangle records and indices are
// put into the written order.
void MatchAnnotationsToWrittenTriangles(const int32 *Materials, int32 Emitted, const tri_topology *Topology,
                                        int32 SetCount, tri_annotation_set *Sets, MemoryArena *Arena)
{
    // If the builder wrote a different number of triangles than were emitted, positions can no
    // longer be matched one to one, and the annotations are left as they are.
    if (!Topology || Topology->IndexCount / 3 != Emitted || Emitted == 0)
    {
        return;
    }
    // Written[P] is the emission number of the triangle at written position P. The array is arena
    // scratch and stays there until the arena goes.
    int32 *Written = (int32 *)ArenaPush(Arena, 4 * (uint32)Emitted);
    if (!Written)
    {
        return;
    }
    int32 Position = 0;
    for (int32 Group = 0; Group < Topology->GroupCount; ++Group)
    {
        // Walks backwards to reproduce newest first. Emitted materials 0, 1, 0 with groups for 0
        // and then 1 give Written = 2, 0, 1. Each group scans all emitted triangles, so the cost
        // is groups times triangles.
        for (int32 Triangle = Emitted - 1; Triangle >= 0; --Triangle)
        {
            // The position test keeps the writes inside the array should two groups name the same
            // material.
            if (Materials[Triangle] == Topology->Groups[Group].MaterialIndex && Position < Emitted)
            {
                Written[Position++] = Triangle;
            }
        }
    }
    // Too few positions means that some emitted triangle's material has no group; a partial order
    // would leave entries of Written unset, so nothing is moved.
    if (Position != Emitted)
    {
        return;
    }
    for (int32 Type = 0; Type < SetCount; ++Type)
    {
        tri_annotation_set *Set = &Sets[Type];
        // Without indices, record N belongs to triangle N only when there is one record per
        // triangle, so the records themselves must move.
        bool PerTriangleRecords = !Set->TriAnnotationIndices && Set->TriAnnotationCount == Emitted;
        // With indices that map from triangle to annotation, only the index array is put into the
        // new order. The records stay where they are and may be shared by several triangles.
        bool PerTriangleIndices = Set->TriAnnotationIndices && Set->IndicesMapFromTriToAnnotation &&
                                  Set->TriAnnotationIndexCount == Emitted;
        if (PerTriangleRecords)
        {
            uint32 Size = GetTotalObjectSize(Set->TriAnnotationType);
            uint8 *Ordered = (uint8 *)ArenaPush(Arena, Size * (uint32)Emitted);
            if (!Ordered)
            {
                continue;
            }
            for (int32 Index = 0; Index < Emitted; ++Index)
            {
                // Copies into a new array instead of permuting in place, since a source record may
                // be needed after its own position has been filled. The earlier array stays behind
                // in the arena.
                CopyBytes(Size, (uint8 *)Set->TriAnnotations + Size * (uint32)Written[Index], Ordered + Size * Index);
            }
            Set->TriAnnotations = Ordered;
        }
        else if (PerTriangleIndices)
        {
            int32 *Ordered = (int32 *)ArenaPush(Arena, 4 * (uint32)Emitted);
            if (!Ordered)
            {
                continue;
            }
            for (int32 Index = 0; Index < Emitted; ++Index)
            {
                Ordered[Index] = Set->TriAnnotationIndices[Written[Index]];
            }
            Set->TriAnnotationIndices = Ordered;
        }
    }
}

// The material of every triangle AddMeshTriangles emits, in its order, from
// the hooks (null when there are none or the memory cannot be had).
int32 *EmittedTriangleMaterials(SceneFileData *Data, MayaMeshReader *Reader, ToolMeshEntry *Entry, int32 Room,
                                bool32 DoubleTwoSided, int32 *Emitted)
{
    *Emitted = 0;
    int32 *Materials = Room > 0 ? (int32 *)TessomAllocate(4 * (uint32)Room) : nullptr;
    if (!Materials)
    {
        return nullptr;
    }
    // A second walk over the mesh that must make the same choices as the loop in AddMeshTriangles:
    // same two-sided test, same number of copies, same limit of Room. If one loop changes, the
    // other must change with it, or the annotations are matched to the wrong triangles.
    MayaTriangleIterator *Iterator = BeginMeshTriangles(Reader);
    for (; TriangleIteratorValid(Iterator) && *Emitted < Room; NextTriangle(Iterator))
    {
        int32 Copies = DoubleTwoSided && IsTriangleTwoSided(Data->ToolContext, Entry, Iterator) ? 2 : 1;
        for (int32 Copy = 0; Copy < Copies && *Emitted < Room; ++Copy)
        {
            Materials[(*Emitted)++] = GetTriangleMaterialIndex(Iterator);
        }
    }
    EndMeshTriangles(Iterator);
    // The caller owns the array and releases it with TessomDeallocate.
    return Materials;
}

// The bone of an unskinned mesh: the one it hangs from, or with "Bind
// meshes to nearest parent" the nearest one above whose data is included.
ToolBoneEntry *RigidMeshBone(MayaExportContext *Context, ToolMeshEntry *Entry, const SettingsTreeItem *Item)
{
    ToolBoneEntry *Bone = GetMeshBone(Context, Entry);
    if (!GetSettingBool(Item, BindToNearestParentSetting))
    {
        return Bone;
    }
    // The search starts at the mesh's own bone, so an included bone is returned at once. If no
    // bone up to the root is included, the mesh's own bone is used after all; a mesh without a
    // bone gives null.
    for (ToolBoneEntry *Above = Bone; Above; Above = GetParentBone(Context, Above))
    {
        if (IsDataIncluded(Above->SettingsItem))
        {
            return Above;
        }
    }
    return Bone;
}

// Fills one binding and its bind transform. Without a bone the pair is left as an empty binding
// and the identity, so both arrays keep valid entries at every index.
void BindToBone(SceneFileData *Data, ToolBoneEntry *Bone, bone_binding *Binding, Transform *Bind)
{
    // The bindings are pushed as raw arena memory, so each one must be made empty before single
    // members are set.
    MakeEmptyDataTypeObject(BoneBindingType, Binding);
    MakeIdentityTransform(Bind);
    if (!Bone)
    {
        return;
    }
    Binding->BoneName = CopyBoneName(Data->ToolContext, Bone, Data->Strings);
    Transform Local, World;
    GetToolBoneTransforms(Data->ToolContext, Bone, &Local, &World);
    // The inverse of the bone's world transform takes a world-space point into the bone's space,
    // the space in which the boxes are measured.
    BuildInverseTransform(Bind, &World);
}

// The bindings and their bind transforms (from the hooks; null when there
// are none or they cannot be had).
Transform *MakeBoneBindings(SceneFileData *Data, ToolMeshEntry *Entry, MayaSkinInfo *Skin, mesh *Mesh)
{
    // A skin takes precedence; the nearest-bone rule is used only for meshes without one.
    ToolBoneEntry *Rigid = Skin ? nullptr : RigidMeshBone(Data->ToolContext, Entry, Entry->SettingsItem);
    int32 Count = Skin ? GetSkinBoneCount(Skin) : Rigid ? 1 : 0;
    if (Count == 0)
    {
        return nullptr;
    }
    bone_binding *Bindings = (bone_binding *)ArenaPush(Data->Arena, (uint32)Count * sizeof(bone_binding));
    // The bind transforms are needed only while converting, so they do not go into the arena. They
    // run parallel to the bindings, and ConvertMeshNode releases them.
    Transform *Binds = (Transform *)TessomAllocate((uint32)Count * sizeof(Transform));
    if (!Bindings || !Binds)
    {
        Log(LogWarning, LogOriginExporter, "%s(%d): No memory for the bone bindings of mesh %s", __FILE__, __LINE__,
            Mesh->Name);
        if (Binds)
        {
            TessomDeallocate(Binds);
        }
        return nullptr;
    }
    for (int32 Index = 0; Index < Count; ++Index)
    {
        BindToBone(Data, Skin ? GetSkinBone(Data->ToolContext, Skin, Index) : Rigid, &Bindings[Index],
                   &Binds[Index]);
        // The box starts inside out, with minimum above maximum, so the first vertex sets both
        // ends: fmin(FLT_MAX, 2) and fmax(-FLT_MAX, 2) both give 2. An axis still inside out at
        // the end is found by ClearEmptyBoxes.
        if (Skin)
        {
            for (int32 Axis = 0; Axis < 3; ++Axis)
            {
                Bindings[Index].OBBMin[Axis] = FLT_MAX;
                Bindings[Index].OBBMax[Axis] = -FLT_MAX;
            }
        }
    }
    // Count and array are set together and only on success, so a failure above leaves the mesh
    // without bindings and the count that BuildBoneBindings receives is then not taken from the
    // skin.
    Mesh->BoneBindingCount = Count;
    Mesh->BoneBindings = Bindings;
    return Binds;
}

// Makes one binding per shader, in shader order. A shader without a material entry still takes its
// place with a null material, so later bindings keep their index.
void MakeMaterialBindings(SceneFileData *Data, MObjectArray *Shaders, mesh *Mesh)
{
    int32 Count = GetShaderCount(Shaders);
    Mesh->MaterialBindings = PushRecords<material_binding>(Data->Arena, Count, MaterialBindingType);
    if (!Mesh->MaterialBindings)
    {
        return;
    }
    Mesh->MaterialBindingCount = Count;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        ToolMaterialEntry *Material = GetShaderMaterial(Data->ToolContext, Shaders, Index);
        Mesh->MaterialBindings[Index].Material = Material ? Material->Material : nullptr;
    }
}

// Reserves empty morph target records; nothing here fills them. The count is either the number set
// by the user or the scene's frame count.
void MakeMorphTargets(SceneFileData *Data, const SettingsTreeItem *Item, mesh *Mesh)
{
    int32 Count = 0;
    if (GetSettingBool(Item, ExtractFramesSetting))
    {
        // The setting is stored as a real and is rounded to the nearest whole number, so 9.6 gives
        // 10 targets where a cast would give 9.
        Count = GetSettingBool(Item, SetFrameCountSetting) ? (int32)std::lround(GetSettingReal(Item, FrameCountSetting))
                                                           : GetSceneFrameCount(Data->ToolContext);
    }
    Mesh->MorphTargets = PushRecords<morph_target>(Data->Arena, Count, MorphTargetType);
    // A count of zero or less yields no array, and the stored count follows the pointer.
    Mesh->MorphTargetCount = Mesh->MorphTargets ? Count : 0;
}

// A box axis no vertex reached becomes 0 at both ends.
void ClearEmptyBoxes(mesh *Mesh)
{
    for (int32 Index = 0; Index < Mesh->BoneBindingCount; ++Index)
    {
        bone_binding &Binding = Mesh->BoneBindings[Index];
        for (int32 Axis = 0; Axis < 3; ++Axis)
        {
            // Happens for a bone that no used vertex is weighted to, whose box still runs from
            // FLT_MAX down to -FLT_MAX.
            if (Binding.OBBMax[Axis] < Binding.OBBMin[Axis])
            {
                Binding.OBBMin[Axis] = Binding.OBBMax[Axis] = 0;
            }
        }
    }
}

// Room for a block of vertices read as position, skin indices and skin
// weights: at least one vertex of the widest skin.
const uint32 SkinBlockBytes = 16384;
// Per vertex, 12 bytes hold the position and each bone adds 4 for its index and 4 for its weight.
// Without this guarantee the vertices per block could come out as zero and the reading loop would
// never advance.
static_assert(SkinBlockBytes >= 12 + 8 * MeshBuilderMaxBonesPerVertex, "a block holds one vertex of any skin");

// Each result vertex's position and skin as 32-bit values, read once: the
// corners of the triangles then index them.
struct VertexSkins
{
    int32 Width;           // weights per vertex (0 without skin members)
    bool HasWeights;       // false: one bone per vertex, followed fully
    real32 *Positions;     // three per vertex
    int32 *Bones;          // Width per vertex
    real32 *Weights;       // Width per vertex
};

// Fills the three arrays from vertices of whatever layout was built. On failure some arrays may
// already be allocated, and the caller must still pass the structure to FreeVertexSkins.
bool ReadVertexSkins(const vertex_data *Vertices, VertexSkins *Skins)
{
    int32 Width = GetVertexBoneWeightCount(Vertices->VertexType);
    Skins->Width = Width > MeshBuilderMaxBonesPerVertex ? MeshBuilderMaxBonesPerVertex : Width;
    Skins->HasWeights = FindMemberByName(Vertices->VertexType, nullptr, "BoneWeights", nullptr) != nullptr;
    // At least one value per vertex is stored, so the read layout below never has a member of
    // width zero. Width itself stays 0 to say that there are no skin members.
    int32 Stored = Skins->Width > 0 ? Skins->Width : 1;
    uint32 Count = (uint32)Vertices->VertexCount;
    // The extra 4 bytes keep the request above zero when there are no vertices.
    Skins->Positions = (real32 *)TessomAllocate(12 * Count + 4);
    Skins->Bones = (int32 *)TessomAllocate(4 * (uint32)Stored * Count + 4);
    Skins->Weights = (real32 *)TessomAllocate(4 * (uint32)Stored * Count + 4);
    if (!Skins->Positions || !Skins->Bones || !Skins->Weights)
    {
        return false;
    }
    // Asks for 32-bit values whatever the vertices hold; the built layout keeps weights as
    // NormalUInt8Member and indices as bytes or a single 32-bit value. The member order here fixes
    // the offsets used in the copies below.
    const MemberDefinition Read[] = {DefineMember(Real32Member, "Position", nullptr, 3),
                                     DefineMember(Int32Member, "BoneIndices", nullptr, Stored),
                                     DefineMember(Real32Member, "BoneWeights", nullptr, Stored),
                                     DefineMember(EndMember)};
    // Converted a block of vertices at a time, so that the layouts are
    // matched once per block rather than once per vertex.
    alignas(4) uint8 Block[SkinBlockBytes];
    const uint32 ReadSize = GetTotalObjectSize(Read), VertexSize = GetTotalObjectSize(Vertices->VertexType);
    // With four bones a read vertex takes 12 + 16 + 16 = 44 bytes, so a block holds 372. A mesh of
    // 1000 vertices is then read as 372, 372 and 256.
    const uint32 PerBlock = SkinBlockBytes / ReadSize;
    for (uint32 First = 0; First < Count; First += PerBlock)
    {
        uint32 InBlock = Count - First < PerBlock ? Count - First : PerBlock;
        ConvertObjects((int32)InBlock, Vertices->VertexType, (const uint8 *)Vertices->Vertices + First * VertexSize,
                       VertexSize, Read, Block, ReadSize);
        for (uint32 Offset = 0; Offset < InBlock; ++Offset)
        {
            const uint8 *Vertex = Block + Offset * ReadSize;
            uint32 Index = First + Offset;
            // Splits the mixed record into the three arrays: position at 0, indices at 12, weights
            // after the Stored indices.
            CopyBytes(12, Vertex, &Skins->Positions[3 * Index]);
            CopyBytes(4 * (uint32)Stored, Vertex + 12, &Skins->Bones[(uint32)Stored * Index]);
            CopyBytes(4 * (uint32)Stored, Vertex + 12 + 4 * Stored, &Skins->Weights[(uint32)Stored * Index]);
        }
    }
    return true;
}

// Null pointers are passed over, so this also serves a structure that was only partly filled,
// provided its pointers started as null.
void FreeVertexSkins(VertexSkins *Skins)
{
    for (void *Block : {(void *)Skins->Positions, (void *)Skins->Bones, (void *)Skins->Weights})
    {
        if (Block)
        {
            TessomDeallocate(Block);
        }
    }
}

// A bone's bind transform made ready for many points: its rotation as a
// matrix, worked out once, then applied as TransformPoint applies it (the
// same operations in the same order, so the same bits).
struct BoneSpace
{
    // Applied in this order: scale and shear, then rotation, then the position is added.
    real32 ScaleShear[9];
    real32 Rotation[9];
    real32 Position[3];
};

// The result comes from the hooks and the caller releases it. The 4 extra bytes keep the request
// above zero for no bones.
BoneSpace *MakeBoneSpaces(int32 BoneCount, const Transform *BindTransforms)
{
    BoneSpace *Spaces = (BoneSpace *)TessomAllocate((uint32)BoneCount * sizeof(BoneSpace) + 4);
    for (int32 Bone = 0; Spaces && Bone < BoneCount; ++Bone)
    {
        CopyBytes(sizeof(Spaces[Bone].ScaleShear), BindTransforms[Bone].ScaleShear, Spaces[Bone].ScaleShear);
        Matrix3x3FromQuaternion(Spaces[Bone].Rotation, BindTransforms[Bone].Orientation);
        CopyBytes(sizeof(Spaces[Bone].Position), BindTransforms[Bone].Position, Spaces[Bone].Position);
    }
    return Spaces;
}

// GrowBoneBounds with the bone's prepared space.
void GrowBoneBox(mesh *Mesh, int32 Bone, const real32 *Position, const BoneSpace *Spaces)
{
    // Guards the binding array only. Spaces must hold an entry for each bone that passes this test
    // and is handed in.
    if (Bone < 0 || Bone >= Mesh->BoneBindingCount)
    {
        return;
    }
    const BoneSpace &Space = Spaces[Bone];
    real32 Local[3];
    VectorCopy3(Local, Position);
    TransformVector3x3InPlace(Local, Space.ScaleShear);
    TransformVector3x3InPlace(Local, Space.Rotation);
    bone_binding &Binding = Mesh->BoneBindings[Bone];
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        Local[Axis] += Space.Position[Axis];
        // When one argument is not a number, std::fmin and std::fmax return the other, so such a
        // coordinate leaves the box as it was.
        Binding.OBBMin[Axis] = std::fmin(Binding.OBBMin[Axis], Local[Axis]);
        Binding.OBBMax[Axis] = std::fmax(Binding.OBBMax[Axis], Local[Axis]);
    }
}

// Grows the boxes of the bones that weight each vertex the triangles use:
// a vertex counts once however many corners it has.
void GrowBoxesByVertices(mesh *Mesh, const tri_topology *Topology, const VertexSkins &Skins, int32 VertexCount,
                         int32 BoneCount, const Transform *BindTransforms)
{
    // One byte per vertex, rounded up to whole words because FillWords clears words: 5 vertices
    // need 8 bytes, plus 4 so that the request is never zero.
    uint8 *Used = (uint8 *)TessomAllocate(((uint32)VertexCount + 3) / 4 * 4 + 4);
    BoneSpace *Spaces =
        MakeBoneSpaces(BoneCount < Mesh->BoneBindingCount ? BoneCount : Mesh->BoneBindingCount, BindTransforms);
    // Without memory no box is grown; the skin boxes, still inside out, are cleared to 0 later by
    // ClearEmptyBoxes.
    if (!Used || !Spaces)
    {
        for (void *Block : {(void *)Used, (void *)Spaces})
        {
            if (Block)
            {
                TessomDeallocate(Block);
            }
        }
        return;
    }
    FillWords(((uint32)VertexCount + 3) / 4, 0, Used);
    for (int32 Corner = 0; Corner < Topology->IndexCount; ++Corner)
    {
        int32 Vertex = Topology->Indices[Corner];
        // Skips indices outside the vertex array before they are used on Used or Positions, and
        // vertices already counted for an earlier corner.
        if (Vertex < 0 || Vertex >= VertexCount || Used[Vertex])
        {
            continue;
        }
        Used[Vertex] = 1;
        const real32 *Position = &Skins.Positions[3 * Vertex];
        // Without skin members there is no bone per vertex, so every used vertex grows the box of
        // the first binding.
        if (Skins.Width == 0)
        {
            GrowBoneBox(Mesh, 0, Position, Spaces);
            continue;
        }
        for (int32 Weight = 0; Weight < Skins.Width; ++Weight)
        {
            int32 Bone = Skins.Bones[Skins.Width * Vertex + Weight];
            // A layout with one bone per vertex has indices but no weights, so that bone counts
            // with the full weight 1.
            real32 Value = Skins.HasWeights ? Skins.Weights[Skins.Width * Vertex + Weight] : 1.0f;
            // Slots of weight 0 are unused places in the vertex's list and must not grow a box:
            // their index may name a bone that does not move the vertex.
            if (Value > 0 && Bone >= 0 && Bone < BoneCount)
            {
                GrowBoneBox(Mesh, Bone, Position, Spaces);
            }
        }
    }
    TessomDeallocate(Spaces);
    TessomDeallocate(Used);
}

} // namespace

// Converts one mesh entry. The bindings are made before the geometry, which grows their boxes, and
// the skin, the shaders and the bind transforms are released once the geometry is done.
void ConvertMeshNode(ToolMeshEntry *Entry, SceneFileData *Data)
{
    mesh *Mesh = PushRecords<mesh>(Data->Arena, 1, MeshType);
    if (!Mesh)
    {
        Log(LogWarning, LogOriginExporter, "%s(%d): No memory for mesh %s", __FILE__, __LINE__,
            CopyMeshName(Data->ToolContext, Entry, Data->Strings));
        return;
    }
    // Added to the file and linked to its entry before the data is checked, so a mesh whose data
    // is excluded still exists in the file with its name and nothing else.
    AppendMeshToFileInfo(Data, Mesh);
    Entry->Mesh = Mesh;
    Mesh->Name = CopyMeshName(Data->ToolContext, Entry, Data->Strings);
    const SettingsTreeItem *Item = Entry->SettingsItem;
    if (!IsDataIncluded(Item))
    {
        return;
    }
    MakeMorphTargets(Data, Item, Mesh);
    MObjectArray *Shaders = GetMeshShaders(Data->ToolContext, Entry);
    MakeMaterialBindings(Data, Shaders, Mesh);
    MayaSkinInfo *Skin = GetMeshSkinning(Data->ToolContext, Entry);
    Transform *Binds = MakeBoneBindings(Data, Entry, Skin, Mesh);
    ConvertMeshByType(Data, Entry, Skin, Shaders, Mesh, Binds);
    ReleaseMeshSkinning(Skin);
    FreeMeshShaders(Shaders);
    // Must follow the conversion: before it, every box of a skin is still inside out and would be
    // cleared to 0, and then grow from the origin.
    ClearEmptyBoxes(Mesh);
    if (Binds)
    {
        TessomDeallocate(Binds);
    }
    // Comes last, so it is built for a mesh that already has its bindings and geometry.
    if (IsArtToolDataIncluded(Item))
    {
        BuildMeshExtendedData(Data->ToolContext, Entry, Mesh, Data->Arena, Data->Strings);
    }
}

void ConvertMeshByType(SceneFileData *Data, ToolMeshEntry *Entry, MayaSkinInfo *Skin, MObjectArray *Shaders,
                       mesh *Mesh, Transform *BindTransforms)
{
    switch (IsPolygonMesh(Data->ToolContext, Entry))
    {
    case 1:
        ConvertPolygonMesh(Data, Entry, Skin, Shaders, Mesh, BindTransforms);
        break;
    // This result leaves the mesh with its name and bindings but without geometry, and unlike an
    // unknown result it is not logged.
    case 2:
        break;
    default:
        Log(LogWarning, LogOriginExporter, "%s(%d): Unrecognized mesh type encountered", __FILE__, __LINE__);
        break;
    }
}

// Runs the builder from layout to written results and attaches them to the mesh. When reader,
// layout or builder cannot be had, the mesh keeps its name and bindings but gets no geometry.
void ConvertPolygonMesh(SceneFileData *Data, ToolMeshEntry *Entry, MayaSkinInfo *Skin, MObjectArray *Shaders,
                        mesh *Mesh, Transform *BindTransforms)
{
    const SettingsTreeItem *Item = Entry->SettingsItem;
    // Zero for a mesh without a skin or with weighting turned off; the layout then has neither
    // weights nor bone indices.
    int32 BonesPerVertex =
        Skin && GetSettingBool(Item, AllowVertexWeightingSetting) ? GetSettingInteger(Item, BonesPerVertexSetting) : 0;
    MayaMeshReader *Reader = OpenMeshReader(Data->ToolContext, Entry);
    if (!Reader)
    {
        Log(LogWarning, LogOriginExporter, "%s(%d): Unable to parse mesh %s", __FILE__, __LINE__, Mesh->Name);
        return;
    }
    int32 VertexCount = GetMeshVertexCount(Reader);
    int32 TriangleCount = GetMeshTriangleCount(Reader);
    int32 MaterialCount = GetMeshMaterialCount(Reader);
    int32 SkinBoneCount = Skin ? GetSkinBoneCount(Skin) : 0;
    int32 ColorSets = 0, UVSets = 0, NameCount = 0;
    const char **Names = nullptr;
    MemberDefinition *Layout = BuildVertexLayout(Reader, Data->Arena, Data->Strings, BonesPerVertex, SkinBoneCount,
                                                 Item, &ColorSets, &UVSets, &NameCount, &Names);
    MeshBuilder *Builder =
        Layout ? NewMeshBuilder(VertexCount, TriangleCount, MaterialCount, SkinBoneCount, Layout) : nullptr;
    if (!Builder)
    {
        Log(LogWarning, LogOriginExporter, "%s(%d): Unable to convert mesh %s", __FILE__, __LINE__, Mesh->Name);
        CloseMeshReader(Reader);
        return;
    }
    // The vertices go in before the triangles, whose corners name them by index.
    AddWeightedVertices(Data, Reader, Skin, VertexCount, Builder);
    SetMeshChannelNames(Builder, NameCount, Names);
    int32 AnnotationSetCount = 0;
    tri_annotation_set *AnnotationSets = MakeTriangleAnnotationSets(Data, Reader, Item, &AnnotationSetCount);
    AddMeshTriangles(TriangleCount, Data, Reader, ColorSets, UVSets, Builder, Shaders, AnnotationSetCount,
                     AnnotationSets, GetSettingBool(Item, SwapRedAndBlueSetting),
                     GetSettingBool(Item, DoubleTwoSidedSetting), Entry);
    // Any of the three members needs the tangent frames, which are worked out once, after all
    // triangles are in the builder.
    if (GetSettingBool(Item, TangentSetting) || GetSettingBool(Item, BinormalSetting) ||
        GetSettingBool(Item, CrossSetting))
    {
        GenerateBuilderTangentFrames(Builder);
    }
    bool32 MorphCurves = GetSettingBool(Item, MorphCurvesSetting);
    BuildVertexMorphCurves(Data, Entry, Builder, Layout, Mesh, VertexSectionOf(Data, SkinBoneCount), TriangleCount,
                           ColorSets, UVSets, GetSettingBool(Item, SwapRedAndBlueSetting), MorphCurves);
    // The sizes are asked only now, after everything that feeds the builder, because the results
    // are written into blocks of exactly these sizes.
    uint32 TopologySize = GetTopologyResultSize(Builder);
    uint32 VertexDataSize = GetVertexDataResultSize(Builder);
    void *TopologyMemory = TopologySize ? ArenaPush(Data->Arena, TopologySize) : nullptr;
    void *VertexMemory = VertexDataSize ? ArenaPush(Data->Arena, VertexDataSize) : nullptr;
    vertex_data *VertexData = nullptr;
    tri_topology *Topology = nullptr;
    // Both results are written together, so if either block is lacking, neither is attached and
    // the mesh stays without geometry.
    if (TopologyMemory && VertexMemory)
    {
        WriteMeshBuilderResults(Builder, VertexMemory, &VertexData, TopologyMemory, &Topology);
    }
    if (VertexData && Topology)
    {
        bool32 VertexAnnotations = GetSettingBool(Item, IncludeVertexAnnotationSetting);
        if (VertexAnnotations || MorphCurves)
        {
            BuildVertexAnnotations(Data, Builder, Reader, VertexData,
                                   GetSettingBool(Item, IndexedVertexAnnotationSetting), Entry, VertexAnnotations,
                                   MorphCurves);
        }
        Mesh->PrimaryVertexData = VertexData;
        AppendVertexDataToFileInfo(Data, VertexData);
        // The sets were filled while the triangles were emitted, before the topology existed, and
        // are attached only here.
        Topology->TriAnnotationSetCount = AnnotationSetCount;
        Topology->TriAnnotationSets = AnnotationSets;
        if (AnnotationSetCount > 0)
        {
            bool32 Double = GetSettingBool(Item, DoubleTwoSidedSetting);
            int32 Emitted = 0;
            // Room and the two-sided setting must equal those AddMeshTriangles used, so that this
            // walk yields the same triangles in the same order.
            int32 *Materials = EmittedTriangleMaterials(Data, Reader, Entry, Double ? 2 * TriangleCount : TriangleCount,
                                                        Double, &Emitted);
            if (Materials)
            {
                MatchAnnotationsToWrittenTriangles(Materials, Emitted, Topology, AnnotationSetCount, AnnotationSets,
                                                   Data->Arena);
                TessomDeallocate(Materials);
            }
        }
        Mesh->PrimaryTopology = Topology;
        AppendTriTopologyToFileInfo(Data, Topology);
        // The mesh's own number of bindings: an unskinned mesh without a bone
        // has none, so no box is grown for a binding that does not exist.
        BuildBoneBindings(Data, Mesh, Mesh->BoneBindingCount, BindTransforms,
                          GetSettingBool(Item, IncludeTopologySetting), GetSettingBool(Item, PerBoneTrianglesSetting));
        // Comes after the bone lists, which are kept per triangle and so do not depend on the
        // order of its corners, and before the narrowing takes the 32-bit indices away.
        if (GetSettingBool(Item, ClockwiseSetting))
        {
            ReverseTriangleWinding(Topology);
        }
        if (GetSettingBool(Item, TruncateIndicesSetting))
        {
            TruncateIndices(Topology, VertexData->VertexCount, Mesh->Name);
        }
        // Without the setting, BuildBoneBindings was told not to make the list of bones per
        // triangle, so only the builder's own maps remain to be dropped.
        if (!GetSettingBool(Item, IncludeTopologySetting))
        {
            DropTopologyMaps(Topology);
        }
        PlaceMeshArrays(Data, Mesh, SkinBoneCount);
    }
    FreeMeshBuilder(Builder);
    CloseMeshReader(Reader);
}

// Lays out one vertex in the arena: position, skin members, normal, the chosen frame members,
// colours, then texture coordinates, closed by the end member. The set counts it returns are those
// after limiting; AddMeshTriangles must use them so that the channels it sets match the layout. On
// failure it returns null with all counts zero.
MemberDefinition *BuildVertexLayout(MayaMeshReader *Reader, MemoryArena *Arena, StringTable *Strings,
                                    int32 BonesPerVertex, int32 SkinBoneCount, const SettingsTreeItem *MeshSettings,
                                    int32 *ColorSetCount, int32 *UVSetCount, int32 *ChannelNameCount,
                                    const char ***ChannelNames)
{
    int32 Colors = LimitChannelCount(GetMeshColorSetCount(Reader), MeshSettings, AllowColorsSetting,
                                     ColorsPerVertexSetting, InsertDummyColorsSetting);
    int32 Coordinates = LimitChannelCount(GetMeshUVSetCount(Reader), MeshSettings, AllowCoordinatesSetting,
                                          CoordinatesPerVertexSetting, InsertDummyCoordinatesSetting);
    // The largest layout: 7 standard members, the sets and the end member.
    int32 Room = 8 + Colors + Coordinates;
    LayoutWriter Writer = {(MemberDefinition *)ArenaPush(Arena, (uint32)Room * sizeof(MemberDefinition)), 0,
                           (const char **)ArenaPush(Arena, (uint32)Room * sizeof(const char *)), 0};
    *ColorSetCount = *UVSetCount = *ChannelNameCount = 0;
    *ChannelNames = nullptr;
    if (!Writer.Members || !Writer.Names)
    {
        return nullptr;
    }
    // A skin of a single bone needs no skin members, since the whole mesh follows that bone.
    bool Skinned = SkinBoneCount >= 2;
    Writer.Add(Real32Member, "Position", 3, GetVertexComponentSource(Reader, Writer.MemberCount));
    // With one bone per vertex a weight would say nothing, so only the index is written. With 4
    // bones, both weights and indices have width 4. The weights get no channel name.
    if (Skinned && BonesPerVertex >= 2)
    {
        Writer.Add(NormalUInt8Member, "BoneWeights", BonesPerVertex, nullptr, false);
    }
    if (Skinned && BonesPerVertex >= 1)
    {
        // A single index takes a whole 32-bit value, while several are stored as one byte each.
        Writer.Add(BonesPerVertex == 1 ? UInt32Member : UInt8Member, "BoneIndices", BonesPerVertex == 1 ? 1 : BonesPerVertex,
                   GetVertexComponentSource(Reader, Writer.MemberCount));
    }
    Writer.Add(Real32Member, "Normal", 3, GetVertexComponentSource(Reader, Writer.MemberCount));
    const struct
    {
        uint32 Setting;
        const char *Name;
    } Frames[] = {{TangentSetting, "Tangent"}, {BinormalSetting, "Binormal"}, {CrossSetting, "TangentBinormalCross"}};
    for (const auto &Frame : Frames)
    {
        if (GetSettingBool(MeshSettings, Frame.Setting))
        {
            Writer.Add(Real32Member, Frame.Name, 3, GetVertexComponentSource(Reader, Writer.MemberCount));
        }
    }
    char Name[VertexChannelNameSize];
    for (int32 Set = 0; Set < Colors; ++Set)
    {
        MakeDiffuseColorName(Set, Name);
        // Name is a local buffer reused for each set, so the layout needs its own copy in the
        // arena.
        Writer.Add(Real32Member, ArenaPushString(Arena, Name), GetSettingInteger(MeshSettings, ElementsPerColorSetting),
                   GetVertexComponentSource(Reader, Writer.MemberCount));
    }
    for (int32 Set = 0; Set < Coordinates; ++Set)
    {
        MakeTextureCoordinatesName(Set, Name);
        Writer.Add(Real32Member, ArenaPushString(Arena, Name),
                   GetSettingInteger(MeshSettings, ElementsPerCoordinateSetting), CopyUVSetName(Reader, Strings, Set));
    }
    // Written directly rather than through Add, so MemberCount does not include the end member;
    // the place for it is the eighth of the standard ones in Room.
    Writer.Members[Writer.MemberCount] = DefineMember(EndMember);
    *ColorSetCount = Colors;
    *UVSetCount = Coordinates;
    *ChannelNameCount = Writer.NameCount;
    *ChannelNames = Writer.Names;
    return Writer.Members;
}

// Pushes the vertices in the reader's order, so a builder vertex has the same index as in the tool
// and the triangle corners can use the tool's indices unchanged.
void AddWeightedVertices(SceneFileData *Data, MayaMeshReader *Reader, MayaSkinInfo *Skin, int32 VertexCount,
                         MeshBuilder *Builder)
{
    for (int32 Vertex = 0; Vertex < VertexCount; ++Vertex)
    {
        real32 Position[3];
        GetMeshVertexPosition(Reader, Vertex, Position);
        SetBuilderPosition(Builder, Position[0], Position[1], Position[2]);
        int32 Influences = Skin ? GetVertexInfluenceCount(Skin, Vertex) : 0;
        for (int32 Influence = 0; Influence < Influences; ++Influence)
        {
            int32 Bone = 0;
            real32 Weight = 0;
            // An influence that cannot be read is left out, and the others of that vertex are
            // still added.
            if (GetVertexInfluence(Data->ToolContext, Skin, Vertex, Influence, &Bone, &Weight))
            {
                AddBuilderWeight(Builder, Bone, Weight);
            }
        }
        // Closes the vertex: position and weights set since the last push belong to it.
        PushBuilderVertex(Builder);
    }
}

// Emits every triangle the tool gives, twice if it is two-sided and doubling is on, and collects
// the annotation values alongside. The shader array is not used. Annotation records are in
// emission order here and are put into the written order later.
void AddMeshTriangles(int32 TriangleCount, SceneFileData *Data, MayaMeshReader *Reader, int32 ColorSetCount,
                      int32 UVSetCount, MeshBuilder *Builder, MObjectArray *, int32 AnnotationSetCount,
                      tri_annotation_set *AnnotationSets, bool32 SwapRedAndBlue, bool32 DoubleTwoSided,
                      ToolMeshEntry *Entry)
{
    if (TriangleCount <= 0)
    {
        return;
    }
    const SettingsTreeItem *Item = Entry->SettingsItem;
    // Doubling may at most double the triangles, so 100 triangles give room for 200. The same
    // limit sizes the annotation buffers and stops the loops.
    int32 Room = DoubleTwoSided ? 2 * TriangleCount : TriangleCount;
    bool32 Indexed = GetSettingBool(Item, IndexedTriangleAnnotationSetting);
    bool32 Sparse = GetSettingBool(Item, SparseTriangleAnnotationSetting);
    AnnotationAppender *Appenders =
        AnnotationSetCount > 0
            ? (AnnotationAppender *)TessomAllocate((uint32)(AnnotationSetCount * sizeof(AnnotationAppender)))
            : nullptr;
    // Zero when there are no sets or no appenders could be had; the triangles are still emitted,
    // just without annotations.
    int32 SetCount = Appenders ? AnnotationSetCount : 0;
    for (int32 Set = 0; Set < SetCount; ++Set)
    {
        tri_annotation_set *Annotations = &AnnotationSets[Set];
        PrepareAnnotationSet(Annotations, Data->Arena, Room, Indexed, Sparse);
        BeginAnnotationAppend(&Appenders[Set], Annotations->TriAnnotationType, Annotations->TriAnnotations,
                              Annotations->TriAnnotationIndices, Room, Sparse);
    }
    int32 Emitted = 0;
    MayaTriangleIterator *Iterator = BeginMeshTriangles(Reader);
    for (; TriangleIteratorValid(Iterator) && Emitted < Room; NextTriangle(Iterator))
    {
        int32 Copies = DoubleTwoSided && IsTriangleTwoSided(Data->ToolContext, Entry, Iterator) ? 2 : 1;
        for (int32 Copy = 0; Copy < Copies && Emitted < Room; ++Copy)
        {
            // The first copy is the front as the tool has it, the second the reversed back. Both
            // copies get the same annotation values, each under its own emission number.
            EmitTriangle(Iterator, Builder, ColorSetCount, UVSetCount, SwapRedAndBlue, Copy == 1);
            AddAnnotations(Iterator, Data->Arena, SetCount, AnnotationSets, Appenders, Room, Emitted);
            ++Emitted;
        }
    }
    EndMeshTriangles(Iterator);
    for (int32 Set = 0; Set < SetCount; ++Set)
    {
        // The sets learn their sizes only here; until then the counts live in the appenders, which
        // must not be ended before they are read.
        AnnotationSets[Set].TriAnnotationCount = Appenders[Set].RecordCount;
        AnnotationSets[Set].TriAnnotationIndexCount = Appenders[Set].IndexCount;
        EndAnnotationAppend(&Appenders[Set]);
    }
    TessomDeallocate(Appenders);
}

// Grows one bone's box by a world-space point, doing the full transform on each call. GrowBoneBox
// does the same with a matrix worked out beforehand, so the two must be kept in step.
void GrowBoneBounds(mesh *Mesh, int32 Bone, const real32 *Position, const Transform *BindTransforms)
{
    if (Bone < 0 || Bone >= Mesh->BoneBindingCount)
    {
        return;
    }
    real32 Local[3];
    TransformPoint(Local, &BindTransforms[Bone], Position);
    bone_binding &Binding = Mesh->BoneBindings[Bone];
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        Binding.OBBMin[Axis] = std::fmin(Binding.OBBMin[Axis], Local[Axis]);
        Binding.OBBMax[Axis] = std::fmax(Binding.OBBMax[Axis], Local[Axis]);
    }
}

// Grows the bone boxes and, on request, lists the bones of each triangle and the triangles of each
// bone. It needs the 32-bit indices, so it must run before TruncateIndices. BoneCount must not
// exceed the mesh's number of bindings, since the results are written to BoneBindings by bone.
void BuildBoneBindings(SceneFileData *Data, mesh *Mesh, int32 BoneCount, const Transform *BindTransforms,
                       bool32 IncludeTopology, bool32 PerBoneTriangles)
{
    if (BoneCount <= 0)
    {
        Log(LogError, LogOriginExporter, "%s(%d): WARNING: Mesh has no bones", __FILE__, __LINE__);
        return;
    }
    vertex_data *Vertices = Mesh->PrimaryVertexData;
    tri_topology *Topology = Mesh->PrimaryTopology;
    if (!Vertices || !Topology || !Topology->Indices || !BindTransforms)
    {
        return;
    }
    int32 TriangleCount = Topology->IndexCount / 3;
    // Seen has one byte per bone, rounded up to whole words: 5 bones take 2 words.
    uint32 SeenWords = ((uint32)BoneCount + 3) / 4;
    // The pointers start as null because FreeVertexSkins may be reached before ReadVertexSkins has
    // run.
    VertexSkins Skins = {0, false, nullptr, nullptr, nullptr};
    uint8 *Seen = (uint8 *)TessomAllocate(4 * SeenWords);
    Sieve *PerBone = NewSieve(BoneCount, 4);
    StackAllocator BoneList;
    StackInitialize(&BoneList, 4, 4096);
    if (!Seen || !PerBone || !ReadVertexSkins(Vertices, &Skins))
    {
        if (Seen)
        {
            TessomDeallocate(Seen);
        }
        FreeSieve(PerBone);
        FreeVertexSkins(&Skins);
        return;
    }
    GrowBoxesByVertices(Mesh, Topology, Skins, Vertices->VertexCount, BoneCount, BindTransforms);
    // One entry more than there are triangles. Entry T is where triangle T's bones start in the
    // common list and entry T + 1 is where they end: triangles using bones 2 and 5, then 5, give
    // starts 0, 2, 3 and the list 2, 5, 5.
    int32 *BonesForTriangle =
        IncludeTopology ? (int32 *)ArenaPush(Data->Arena, 4 * (uint32)(TriangleCount + 1)) : nullptr;
    for (int32 Triangle = 0; Triangle < TriangleCount; ++Triangle)
    {
        if (BonesForTriangle)
        {
            BonesForTriangle[Triangle] = GetStackUnitCount(&BoneList);
        }
        // Cleared for each triangle, so that a bone shared by several corners is listed once for
        // that triangle.
        FillWords(SeenWords, 0, Seen);
        // Without skin members the corners are not looked at, so the lists of both kinds stay
        // empty and every start is 0.
        for (int32 Corner = 0; Corner < 3 && Skins.Width > 0; ++Corner)
        {
            int32 Vertex = Topology->Indices[3 * Triangle + Corner];
            if (Vertex < 0 || Vertex >= Vertices->VertexCount)
            {
                continue;
            }
            for (int32 Weight = 0; Weight < Skins.Width; ++Weight)
            {
                int32 Bone = Skins.Bones[Skins.Width * Vertex + Weight];
                real32 Value = Skins.HasWeights ? Skins.Weights[Skins.Width * Vertex + Weight] : 1.0f;
                // Written as a negated test so that a weight that is not a number is refused too.
                // The range check must come before Seen is indexed.
                if (!(Value > 0) || Bone < 0 || Bone >= BoneCount || Seen[Bone])
                {
                    continue;
                }
                Seen[Bone] = 1;
                if (int32 *Unit = (int32 *)AddSieveUnit(PerBone, Bone))
                {
                    *Unit = Triangle;
                }
                int32 Index = 0;
                if (BonesForTriangle && NewStackUnit(&BoneList, &Index))
                {
                    *(int32 *)GetStackUnit(&BoneList, Index) = Bone;
                }
            }
        }
    }
    if (BonesForTriangle)
    {
        // The closing entry, which gives the last triangle its end.
        BonesForTriangle[TriangleCount] = GetStackUnitCount(&BoneList);
        Topology->BonesForTriangleCount = TriangleCount + 1;
        Topology->BonesForTriangle = BonesForTriangle;
        int32 Listed = GetStackUnitCount(&BoneList);
        int32 *Bones = Listed > 0 ? (int32 *)ArenaPush(Data->Arena, 4 * (uint32)Listed) : nullptr;
        if (Bones)
        {
            // The bones were gathered in a growing stack because their number is not known
            // beforehand; here they are copied into one arena array.
            SerializeStack(&BoneList, Bones);
            Topology->TriangleToBoneIndexCount = Listed;
            Topology->TriangleToBoneIndices = Bones;
        }
    }
    if (PerBoneTriangles)
    {
        for (int32 Bone = 0; Bone < BoneCount; ++Bone)
        {
            // The triangles were added in rising order, and a bone without any keeps an empty
            // list.
            int32 Count = GetSieveGroupUnitCount(PerBone, Bone);
            int32 *Triangles = Count > 0 ? (int32 *)ArenaPush(Data->Arena, 4 * (uint32)Count) : nullptr;
            if (Triangles)
            {
                SerializeSieveGroup(PerBone, Bone, Triangles);
                Mesh->BoneBindings[Bone].TriangleIndexCount = Count;
                Mesh->BoneBindings[Bone].TriangleIndices = Triangles;
            }
        }
    }
    TessomDeallocate(Seen);
    FreeSieve(PerBone);
    StackCleanUp(&BoneList);
    FreeVertexSkins(&Skins);
}
