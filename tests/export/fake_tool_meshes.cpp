// The fake tool's meshes for the mesh conversion: each FakeMesh of the scene
// is a polygon mesh of world-space vertices (made anew for the scene's time
// when the mesh moves), triangles with material indices, UV sets whose
// coordinates are the vertex's x and y, colour sets whose colours are its
// position, one integer polygon and one integer vertex annotation type when
// given, and optionally a skin over scene bones. Mesh entries without a
// FakeMesh are of a kind that converts nothing.

#include "tests/export/fake_tool.h"
#include "tests/export/fake_tool_geometry.h"

#include "export/tessom_tool_interface.h"
#include "rt/tessom_data_type.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string_table.h"

#include <climits>
#include <string>

// Plays the mesh side of the tool interface from the scene's FakeMesh records. Opening a reader
// copies a mesh's geometry and poses it for the scene's current time; triangle iterators and
// vertex annotation handles then read from that copy, so they must be closed before the reader is.
// Shader lists and skin handles come from the mesh entry instead and do not need a reader. Each
// handle is a small heap object that the caller returns to its own closing function.
class MObjectArray
{
public:
    int32 Count = 0;
};

struct MayaSkinInfo
{
    // Borrowed from the scene's MeshShapes; releasing the skin leaves the mesh alone.
    const FakeMesh *Mesh;
};

struct MayaTriangleIterator
{
    // Borrowed, so the reader has to outlive the iterator.
    const MayaMeshReader *Reader;
    // Index of the current triangle. It equals the triangle count once the walk is over.
    int32 Triangle;
};

struct MayaVertexAnnotationType
{
    const MayaMeshReader *Reader;
};

namespace
{

// Finds the record by position: the entry's place in MeshEntries is its place in MeshShapes. The
// lists may differ in length, so with three entries and two shapes the third entry gets null.
// Callers treat null as a mesh without a record.
const FakeMesh *MeshOf(MayaExportContext *Context, ToolMeshEntry *Entry)
{
    const FakeScene &Scene = *Context->Scene;
    for (size_t Index = 0; Index < Scene.MeshEntries.size() && Index < Scene.MeshShapes.size(); ++Index)
        if (Scene.MeshEntries[Index] == Entry)
            return &Scene.MeshShapes[Index];
    return nullptr;
}

// Turns a scene bone index into its graph entry. A negative index, used for no bone, and one past
// the list both give null.
ToolBoneEntry *SceneBoneEntry(MayaExportContext *Context, int Bone)
{
    const std::vector<ToolBoneEntry *> &Entries = Context->Scene->BoneEntries;
    return Bone >= 0 && (size_t)Bone < Entries.size() ? Entries[(size_t)Bone] : nullptr;
}

// One integer member and the end marker, shared by the triangle and the vertex annotations. The
// value queries write a single int32 to match it.
const MemberDefinition AnnotationLayout[] = {DefineMember(Int32Member, "value"), DefineMember(EndMember)};

} // namespace

int32 IsPolygonMesh(MayaExportContext *Context, ToolMeshEntry *Mesh)
{
    const FakeMesh *Shape = MeshOf(Context, Mesh);
    // The answer is a kind number, not just yes or no; entries without a record get 2.
    return Shape ? Shape->Kind : 2;
}

ToolBoneEntry *GetMeshBone(MayaExportContext *Context, ToolMeshEntry *Mesh)
{
    const FakeMesh *Shape = MeshOf(Context, Mesh);
    return Shape ? SceneBoneEntry(Context, Shape->Bone) : nullptr;
}

MObjectArray *GetMeshShaders(MayaExportContext *Context, ToolMeshEntry *Mesh)
{
    const FakeMesh *Shape = MeshOf(Context, Mesh);
    // A list is made even for a mesh without a record, with a count of 0, so there is always one
    // to free.
    MObjectArray *Shaders = new MObjectArray();
    Shaders->Count = Shape ? Shape->Shaders : 0;
    return Shaders;
}

int32 GetShaderCount(const MObjectArray *Shaders)
{
    return Shaders ? Shaders->Count : 0;
}

ToolMaterialEntry *GetShaderMaterial(MayaExportContext *, const MObjectArray *, int32)
{
    // Shaders here have a count but no materials, whatever index is asked for.
    return nullptr;
}

void FreeMeshShaders(MObjectArray *Shaders)
{
    delete Shaders;
}

bool32 BuildMeshExtendedData(MayaExportContext *, ToolMeshEntry *, mesh *, MemoryArena *, StringTable *)
{
    return false;
}

MayaMeshReader *OpenMeshReader(MayaExportContext *Context, ToolMeshEntry *Mesh)
{
    const FakeMesh *Shape = MeshOf(Context, Mesh);
    if (!Shape)
        return nullptr;
    // A copy, so posing the mesh and counting position reads do not alter the scene's record.
    MayaMeshReader *Reader = new MayaMeshReader(Shape->Geometry);
    // The pose is taken once, at opening. After the scene's time moves, a new reader is needed to
    // see the mesh in its new place.
    if (Shape->AtTime)
        Shape->AtTime(Context->Scene->Time, *Reader);
    return Reader;
}

void CloseMeshReader(MayaMeshReader *Reader)
{
    delete Reader;
}

int32 GetMeshTriangleCount(MayaMeshReader *Reader)
{
    return (int32)Reader->Triangles.size();
}

int32 GetMeshMaterialCount(MayaMeshReader *Reader)
{
    return Reader->MaterialCount;
}

int32 GetMeshUVSetCount(MayaMeshReader *Reader)
{
    return (int32)Reader->UVSetNames.size();
}

const char *CopyUVSetName(MayaMeshReader *Reader, StringTable *Strings, int32 Set)
{
    // An index outside the set names gives null and adds nothing to the string table.
    return Set >= 0 && (size_t)Set < Reader->UVSetNames.size() ? InternString(Strings, Reader->UVSetNames[(size_t)Set].c_str())
                                                                : nullptr;
}

int32 GetMeshColorSetCount(MayaMeshReader *Reader)
{
    return Reader->ColorSetCount;
}

MayaTriangleIterator *BeginMeshTriangles(MayaMeshReader *Reader)
{
    return new MayaTriangleIterator{Reader, 0};
}

bool32 TriangleIteratorValid(MayaTriangleIterator *Iterator)
{
    // The loop condition for the walk from BeginMeshTriangles through NextTriangle. A null
    // iterator and a mesh without triangles both end it at once.
    return Iterator && (size_t)Iterator->Triangle < Iterator->Reader->Triangles.size();
}

void NextTriangle(MayaTriangleIterator *Iterator)
{
    ++Iterator->Triangle;
}

void EndMeshTriangles(MayaTriangleIterator *Iterator)
{
    delete Iterator;
}

int32 GetCornerVertexIndex(MayaTriangleIterator *Iterator, int32 Corner)
{
    // Does no range check: the iterator must be valid and Corner must be 0 to 2.
    return Iterator->Reader->Triangles[(size_t)Iterator->Triangle][(size_t)Corner];
}

void GetCornerNormal(MayaTriangleIterator *, int32, real32 *Normal)
{
    // The same normal for every corner, along +Z, whatever the triangle's shape.
    Normal[0] = 0, Normal[1] = 0, Normal[2] = 1;
}

void GetCornerUV(MayaTriangleIterator *Iterator, int32 Corner, int32 Set, real32 *UV)
{
    const MayaMeshReader *Reader = Iterator->Reader;
    bool Known = Set >= 0 && (size_t)Set < Reader->UVSetNames.size();
    // The position is looked up even when the set is unknown, so the corner's vertex index must be
    // in range either way.
    const std::array<real32, 3> &Position = Reader->Positions[(size_t)GetCornerVertexIndex(Iterator, Corner)];
    // A vertex at (3, 5, 7) gets UV (3, 5, 0, 0) in any known set. An unknown set gives four
    // zeros.
    UV[0] = Known ? Position[0] : 0;
    UV[1] = Known ? Position[1] : 0;
    UV[2] = UV[3] = 0;
}

void GetCornerColor(MayaTriangleIterator *Iterator, int32 Corner, int32 Set, real32 *Color)
{
    const MayaMeshReader *Reader = Iterator->Reader;
    bool Known = Set >= 0 && Set < Reader->ColorSetCount;
    const std::array<real32, 3> &Position = Reader->Positions[(size_t)GetCornerVertexIndex(Iterator, Corner)];
    for (int Channel = 0; Channel < 3; ++Channel)
        Color[Channel] = Known ? Position[(size_t)Channel] : 0;
    // Alpha tells the cases apart: a vertex at the origin is (0, 0, 0, 1) in a known set and (0,
    // 0, 0, 0) in an unknown one.
    Color[3] = Known ? 1.0f : 0.0f;
}

int32 GetTriangleMaterialIndex(MayaTriangleIterator *Iterator)
{
    const std::vector<int32> &Materials = Iterator->Reader->TriangleMaterials;
    // The material list may be shorter than the triangle list; triangles past its end use material
    // 0.
    return (size_t)Iterator->Triangle < Materials.size() ? Materials[(size_t)Iterator->Triangle] : 0;
}

bool32 IsTriangleTwoSided(MayaExportContext *, ToolMeshEntry *, MayaTriangleIterator *)
{
    return false;
}

const char *GetVertexComponentSource(MayaMeshReader *, int32)
{
    return nullptr;
}

int32 GetTriangleAnnotationTypeCount(MayaMeshReader *Reader)
{
    // The type exists as soon as the list has an entry, even if each value in it is INT_MIN.
    return Reader->TriangleAnnotations.empty() ? 0 : 1;
}

const char *CopyTriangleAnnotationTypeName(MayaMeshReader *, int32 Type, MemoryArena *Arena)
{
    return Type == 0 ? ArenaPushString(Arena, "surface") : nullptr;
}

MemberDefinition *GetTriangleAnnotationLayout(MayaMeshReader *, int32 Type, MemoryArena *Arena)
{
    // The copy includes the end marker and belongs to the arena, so the caller can change it
    // without touching the shared layout.
    return Type == 0 ? (MemberDefinition *)ArenaPushCopy(Arena, sizeof(AnnotationLayout), AnnotationLayout) : nullptr;
}

bool32 GetTriangleAnnotationValue(MayaTriangleIterator *Iterator, int32 Type, MemoryArena *, const MemberDefinition *,
                                  void *Destination)
{
    const std::vector<int32> &Values = Iterator->Reader->TriangleAnnotations;
    // The size test has to come before the value is read. With values {5, INT_MIN}, triangle 0
    // writes 5, while triangles 1 and 2 return false and leave Destination as it was.
    if (Type != 0 || (size_t)Iterator->Triangle >= Values.size() || Values[(size_t)Iterator->Triangle] == INT_MIN)
        return false;
    *(int32 *)Destination = Values[(size_t)Iterator->Triangle];
    return true;
}

int32 GetVertexAnnotationTypeCount(MayaMeshReader *Reader)
{
    return Reader->VertexAnnotations.empty() ? 0 : 1;
}

MayaVertexAnnotationType *OpenVertexAnnotationType(MayaMeshReader *Reader, int32 Type)
{
    // Null for an unknown type or an empty list. The name, layout and value queries that take the
    // handle therefore do not test the type again.
    return Type == 0 && !Reader->VertexAnnotations.empty() ? new MayaVertexAnnotationType{Reader} : nullptr;
}

const char *CopyVertexAnnotationTypeName(MayaVertexAnnotationType *, MemoryArena *Arena)
{
    return ArenaPushString(Arena, "group");
}

MemberDefinition *GetVertexAnnotationLayout(MayaVertexAnnotationType *, MemoryArena *Arena)
{
    return (MemberDefinition *)ArenaPushCopy(Arena, sizeof(AnnotationLayout), AnnotationLayout);
}

bool32 GetVertexAnnotationValue(MayaVertexAnnotationType *Handle, MemoryArena *, int32 Vertex,
                                const MemberDefinition *, void *Destination)
{
    const std::vector<int32> &Values = Handle->Reader->VertexAnnotations;
    // A vertex outside the list counts as one without a value, the same as INT_MIN. Destination is
    // then not written.
    if (Vertex < 0 || (size_t)Vertex >= Values.size() || Values[(size_t)Vertex] == INT_MIN)
        return false;
    *(int32 *)Destination = Values[(size_t)Vertex];
    return true;
}

void CloseVertexAnnotationType(MayaVertexAnnotationType *Handle)
{
    delete Handle;
}

MayaSkinInfo *GetMeshSkinning(MayaExportContext *Context, ToolMeshEntry *Mesh)
{
    const FakeMesh *Shape = MeshOf(Context, Mesh);
    // A mesh whose bone list is empty is treated as unskinned, even if it has influences.
    return Shape && !Shape->SkinBones.empty() ? new MayaSkinInfo{Shape} : nullptr;
}

void ReleaseMeshSkinning(MayaSkinInfo *Skin)
{
    delete Skin;
}

int32 GetSkinBoneCount(MayaSkinInfo *Skin)
{
    return (int32)Skin->Mesh->SkinBones.size();
}

ToolBoneEntry *GetSkinBone(MayaExportContext *Context, MayaSkinInfo *Skin, int32 LocalBone)
{
    const std::vector<int> &Bones = Skin->Mesh->SkinBones;
    // Goes through two indexes: with SkinBones {4, 2}, local bone 1 is scene bone 2, and the entry
    // for that bone is returned.
    return LocalBone >= 0 && (size_t)LocalBone < Bones.size() ? SceneBoneEntry(Context, Bones[(size_t)LocalBone])
                                                               : nullptr;
}

int32 GetVertexInfluenceCount(MayaSkinInfo *Skin, int32 Vertex)
{
    const auto &Influences = Skin->Mesh->Influences;
    // Influences may cover fewer vertices than the mesh has; the rest report none.
    return Vertex >= 0 && (size_t)Vertex < Influences.size() ? (int32)Influences[(size_t)Vertex].size() : 0;
}

bool32 GetVertexInfluence(MayaExportContext *, MayaSkinInfo *Skin, int32 Vertex, int32 Influence, int32 *LocalBone,
                          real32 *Weight)
{
    // The count is 0 for a vertex out of range, so this one test covers both indexes. On failure
    // neither output is written.
    if (Influence < 0 || Influence >= GetVertexInfluenceCount(Skin, Vertex))
        return false;
    *LocalBone = Skin->Mesh->Influences[(size_t)Vertex][(size_t)Influence].first;
    *Weight = Skin->Mesh->Influences[(size_t)Vertex][(size_t)Influence].second;
    return true;
}
