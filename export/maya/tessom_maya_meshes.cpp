// Meshes of the Maya scene: names, bones, shaders and extended data; the
// mesh reader and its triangle iterator over every triangle of every
// polygon; blind data as triangle and vertex annotations.

#include "export/maya/tessom_maya_meshes.h"

#include "export/maya/tessom_maya_export_context.h"
#include "export/maya/tessom_maya_extended_data.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_string_table.h"

#include <maya/MColor.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MPointArray.h>
#include <maya/MVector.h>

#include <new>

namespace
{

// The child of the plug's compound attribute with that name; the plug
// itself when it has none.
MPlug FindChildPlug(const MPlug &Plug, const char *Name)
{
    MFnCompoundAttribute Compound(Plug.attribute());
    for (unsigned Index = 0; Index < Compound.numChildren(); ++Index)
    {
        if (MFnAttribute(Compound.child(Index)).name() == Name)
        {
            return Plug.child(Index);
        }
    }
    // Returning the plug itself lets a caller detect a missing child by comparing the result with
    // what it passed in.
    return Plug;
}

// Pairs the format name Maya reports for a blind data attribute with the member type its value is
// stored as.
struct BlindDataFormat
{
    const char *Name;
    uint32 MemberType;
};

// Doubles share the 32-bit real with floats and so lose precision, and booleans take a whole
// int32. ReadBlindDataValues has one case for each member type used here.
const BlindDataFormat BlindDataFormats[] = {
    {"int", Int32Member},       {"float", Real32Member},  {"double", Real32Member},
    {"boolean", Int32Member},   {"string", StringMember}, {"binary", ReferenceToArrayMember},
};

// Where an annotation's type index names no type of the reader.
bool32 IsTypeIndex(const MIntArray &Types, int32 Index)
{
    // The sign is tested before the cast, as -1 would otherwise become a huge unsigned index.
    return Index >= 0 && (uint32)Index < Types.length();
}

// Walks the polygon iterator on to the next polygon with a valid
// triangulation when the current one has none or its triangles are used up,
// then reads the corners of the polygon's triangles.
void SettleTriangleIterator(MayaTriangleIterator *Iterator)
{
    MItMeshPolygon &Polygons = Iterator->Polygons;
    int32 Triangles = 0;
    if (!Polygons.isDone())
    {
        Polygons.numTriangles(Triangles);
    }
    // For a polygon with two triangles, indices 0 and 1 stay on it, and index 2 moves the iterator
    // on.
    if (!Polygons.isDone() && (!Polygons.hasValidTriangulation() || Iterator->TriangleIndex >= (uint32)Triangles))
    {
        // Only a used-up polygon is stepped over here. One without a valid triangulation is left
        // to the loop below; stepping here as well could pass over a good polygon unseen.
        if (Iterator->TriangleIndex >= (uint32)Triangles && Polygons.hasValidTriangulation())
        {
            Polygons.next();
        }
        while (!Polygons.isDone() && !Polygons.hasValidTriangulation())
        {
            Polygons.next();
        }
        // The index counts within one polygon, so it starts again at 0 on the new one.
        Iterator->TriangleIndex = 0;
    }
    // A nonzero index means the polygon has not changed since its first triangle, so the corner
    // lists read then still apply.
    if (Polygons.isDone() || Iterator->TriangleIndex != 0)
    {
        return;
    }
    MIntArray &Vertices = Iterator->TriangleVertices;
    Polygons.getTriangles(Iterator->TrianglePoints, Vertices, MSpace::kObject);
    MIntArray &Own = Iterator->PolygonVertices;
    Polygons.getVertices(Own);
    // Maya gives triangle corners as vertex numbers of the mesh, while normals, UVs and colours
    // are asked for by position within the polygon. With polygon vertices 4, 5, 9, 8 and triangles
    // 4, 5, 9 and 4, 9, 8, the corners become 0, 1, 2, 0, 2, 3.
    Iterator->Corners.setLength(Vertices.length());
    for (uint32 Corner = 0; Corner < Vertices.length(); ++Corner)
    {
        int32 Position = Vertices[Corner];
        for (uint32 Vertex = 0; Vertex < Own.length(); ++Vertex)
        {
            if (Own[Vertex] == Vertices[Corner])
            {
                Position = (int32)Vertex;
                break;
            }
        }
        Iterator->Corners[Corner] = Position;
    }
}

// The polygon-relative vertex of a corner (0 to 2) of the current triangle;
// -1 outside the corner list.
int32 CornerPosition(const MayaTriangleIterator *Iterator, int32 Corner)
{
    // Three entries belong to each triangle: corner 2 of triangle 1 is entry 1 * 3 + 2 = 5.
    uint32 At = Iterator->TriangleIndex * 3 + (uint32)Corner;
    if (Corner < 0 || Corner > 2 || At >= Iterator->Corners.length())
    {
        return -1;
    }
    return Iterator->Corners[At];
}

void Zero(real32 *Values, int32 Count)
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Values[Index] = 0;
    }
}

// Copies the first Size bytes of Bytes into the arena; a count of 0 gives no
// copy.
void *CopyBytesToArena(MemoryArena *Arena, const MString &Bytes)
{
    return Bytes.length() == 0 ? nullptr : ArenaPushCopy(Arena, Bytes.length(), Bytes.asChar());
}

} // namespace

// ---- Mesh entries -----------------------------------------------------------

int32 IsPolygonMesh(MayaExportContext *, ToolMeshEntry *Mesh)
{
    // Attaching the function set succeeds only for a path that leads to a mesh, so its status
    // answers the question.
    MStatus Status;
    MFnMesh Function(Mesh->Value->Path, &Status);
    return Status ? 1 : 0;
}

const char *CopyMeshName(MayaExportContext *, ToolMeshEntry *Mesh, StringTable *Strings)
{
    return InternString(Strings, Mesh->Value->Path.partialPathName().asChar());
}

ToolBoneEntry *GetMeshBone(MayaExportContext *Context, ToolMeshEntry *Mesh)
{
    // Works on a copy, since pop shortens the path and the entry's own path must stay whole.
    MDagPath Path = Mesh->Value->Path;
    // Climbs from the shape to the nearest transform, which is the node that can have a bone
    // entry. The loop also ends when the path cannot be shortened further.
    while (!Path.hasFn(MFn::kTransform) && Path.pop())
    {
    }
    return FindBoneEntry(Context, Path.node());
}

// The caller owns the array and returns it through FreeMeshShaders. A path that is no mesh gives
// an empty array; null means only that the allocation failed.
MObjectArray *GetMeshShaders(MayaExportContext *, ToolMeshEntry *Mesh)
{
    MObjectArray *Shaders = new (std::nothrow) MObjectArray();
    if (!Shaders)
    {
        return nullptr;
    }
    MStatus Status;
    MFnMesh Function(Mesh->Value->Path, &Status);
    if (Status)
    {
        MIntArray Indices;
        // Shader assignments belong to an instance of the mesh, so the path's instance number
        // selects the right set. The indices per polygon are dropped here; the mesh reader keeps
        // its own.
        Function.getConnectedShaders(Mesh->Value->Path.instanceNumber(), *Shaders, Indices);
    }
    return Shaders;
}

int32 GetShaderCount(const MObjectArray *Shaders)
{
    return Shaders ? (int32)Shaders->length() : 0;
}

ToolMaterialEntry *GetShaderMaterial(MayaExportContext *Context, const MObjectArray *Shaders, int32 Index)
{
    if (!Shaders || Index < 0 || (uint32)Index >= Shaders->length())
    {
        return nullptr;
    }
    // The array holds shading groups, and the material is the node connected to the group's
    // "surfaceShader" plug. A group with nothing connected there has no material.
    MObject Surface = GetConnectedSourceNode((*Shaders)[(uint32)Index], "surfaceShader");
    return Surface.isNull() ? nullptr : FindMaterialEntry(Context, Surface);
}

void FreeMeshShaders(MObjectArray *Shaders)
{
    delete Shaders;
}

bool32 BuildMeshExtendedData(MayaExportContext *Context, ToolMeshEntry *Mesh, mesh *Record, MemoryArena *Arena,
                             StringTable *Strings)
{
    BuildNodeExtendedData(Context, Mesh->Value->Path.node(), &Record->ExtendedData, Arena, Strings);
    return Record->ExtendedData.Type != nullptr;
}

// ---- Mesh reader --------------------------------------------------------------

MayaMeshReader *OpenMeshReader(MayaExportContext *, ToolMeshEntry *Mesh)
{
    // The reader gathers what later queries share: names of UV sets, shaders, blind data types and
    // the triangle count. Iterators and vertex annotation handles keep a pointer to it, so it must
    // be closed after them.
    MayaMeshReader *Reader = new (std::nothrow) MayaMeshReader();
    if (!Reader)
    {
        return nullptr;
    }
    Reader->TriangleCount = 0;
    Reader->HasColours = 0;
    Reader->Path = Mesh->Value->Path;
    // The function set is attached to the DAG path rather than the bare node, because world-space
    // positions need the transforms along the path.
    Reader->Mesh.setObject(Reader->Path);
    Reader->Mesh.getUVSetNames(Reader->UVSetNames);
    Reader->UVSetCount = (int32)Reader->UVSetNames.length();
    // ShaderIndices holds one entry per polygon, an index into Shaders, which
    // GetTriangleMaterialIndex looks up.
    Reader->Mesh.getConnectedShaders(Reader->Path.instanceNumber(), Reader->Shaders, Reader->ShaderIndices);
    Reader->Mesh.getBlindDataTypes(MFn::kMeshPolygonComponent, Reader->PolygonBlindDataTypes);
    MStatus Status;
    MItMeshPolygon Polygons(Reader->Path, MObject::kNullObj, &Status);
    for (; Status && !Polygons.isDone(); Polygons.next())
    {
        // The triangle iterator passes over the same polygons, so the count agrees with the
        // triangles it delivers.
        if (!Polygons.hasValidTriangulation())
        {
            continue;
        }
        int32 Triangles = 0;
        Polygons.numTriangles(Triangles);
        Reader->TriangleCount += (uint32)Triangles;
        // One coloured polygon is enough for the whole mesh to report a colour set; corners of
        // uncoloured polygons then read as zeros.
        Reader->HasColours = Reader->HasColours || Polygons.hasColor();
    }
    Reader->ColourSetCount = Reader->HasColours ? 1 : 0;
    return Reader;
}

void CloseMeshReader(MayaMeshReader *Reader)
{
    delete Reader;
}

int32 GetMeshTriangleCount(MayaMeshReader *Reader)
{
    return (int32)Reader->TriangleCount;
}

int32 GetMeshVertexCount(MayaMeshReader *Reader)
{
    return Reader->Mesh.numVertices();
}

// At least 1, so that the index 0 which GetTriangleMaterialIndex falls back to is in range even
// for a mesh without shaders.
int32 GetMeshMaterialCount(MayaMeshReader *Reader)
{
    return Reader->Shaders.length() > 0 ? (int32)Reader->Shaders.length() : 1;
}

// Writes three values in world space. An index Maya refuses is logged as a warning, and the export
// goes on with the origin that a new MPoint holds.
void GetMeshVertexPosition(MayaMeshReader *Reader, int32 Vertex, real32 *Position)
{
    MPoint Point;
    if (!Reader->Mesh.getPoint(Vertex, Point, MSpace::kWorld))
    {
        Log(LogWarning, LogOriginMaya, "%s(%d): Vertex %d of mesh %s is out of range", __FILE__, __LINE__, Vertex,
            Reader->Path.partialPathName().asChar());
    }
    Position[0] = (real32)Point.x;
    Position[1] = (real32)Point.y;
    Position[2] = (real32)Point.z;
}

int32 GetMeshUVSetCount(MayaMeshReader *Reader)
{
    return Reader->UVSetCount;
}

const char *CopyUVSetName(MayaMeshReader *Reader, StringTable *Strings, int32 Set)
{
    if (Set < 0 || Set >= Reader->UVSetCount)
    {
        return nullptr;
    }
    return InternString(Strings, Reader->UVSetNames[(uint32)Set].asChar());
}

int32 GetMeshColorSetCount(MayaMeshReader *Reader)
{
    return Reader->ColourSetCount;
}

// ---- Triangle iterator --------------------------------------------------------

MayaTriangleIterator *BeginMeshTriangles(MayaMeshReader *Reader)
{
    // Settling at once moves past leading polygons without a valid triangulation, so the new
    // iterator already stands on the first triangle or is done.
    MayaTriangleIterator *Iterator = new (std::nothrow) MayaTriangleIterator(Reader);
    if (Iterator)
    {
        SettleTriangleIterator(Iterator);
    }
    return Iterator;
}

bool32 TriangleIteratorValid(MayaTriangleIterator *Iterator)
{
    // A null iterator counts as finished, so a failed allocation in BeginMeshTriangles simply ends
    // the caller's loop. The corner queries have no such test and need a valid iterator.
    return Iterator && !Iterator->Polygons.isDone();
}

void NextTriangle(MayaTriangleIterator *Iterator)
{
    // The index may run one past the polygon's last triangle here; settling then moves to the next
    // polygon and resets it.
    ++Iterator->TriangleIndex;
    SettleTriangleIterator(Iterator);
}

void EndMeshTriangles(MayaTriangleIterator *Iterator)
{
    delete Iterator;
}

int32 GetCornerVertexIndex(MayaTriangleIterator *Iterator, int32 Corner)
{
    // Goes from the position within the polygon back to the vertex number in the mesh, the
    // numbering GetMeshVertexPosition takes.
    return Iterator->Polygons.vertexIndex(CornerPosition(Iterator, Corner));
}

void GetCornerNormal(MayaTriangleIterator *Iterator, int32 Corner, real32 *Normal)
{
    // A new MVector is zero, so a corner outside the list gives a zero normal instead of leaving
    // the caller's values unset.
    MVector Value;
    int32 Position = CornerPosition(Iterator, Corner);
    if (Position >= 0)
    {
        Iterator->Polygons.getNormal((uint32)Position, Value, MSpace::kWorld);
    }
    Normal[0] = (real32)Value.x;
    Normal[1] = (real32)Value.y;
    Normal[2] = (real32)Value.z;
}

void GetCornerUV(MayaTriangleIterator *Iterator, int32 Corner, int32 Set, real32 *UV)
{
    // All four values are cleared although a UV set fills only two, so the caller never reads
    // unset memory, whichever way this returns.
    Zero(UV, 4);
    int32 Position = CornerPosition(Iterator, Corner);
    if (Set < 0 || Set >= Iterator->Reader->UVSetCount || Position < 0)
    {
        return;
    }
    float2 Value = {0, 0};
    // The polygon may have no coordinates in this set. UV then keeps its zeros, and V is not
    // turned into 1.
    if (Iterator->Polygons.getUV(Position, Value, &Iterator->Reader->UVSetNames[(uint32)Set]))
    {
        UV[0] = Value[0];
        // V is flipped to count from the opposite edge: 0.25 becomes 0.75.
        UV[1] = 1 - Value[1];
    }
}

void GetCornerColor(MayaTriangleIterator *Iterator, int32 Corner, int32 Set, real32 *Color)
{
    Zero(Color, 4);
    int32 Position = CornerPosition(Iterator, Corner);
    // ColourSetCount is 0 or 1, so 0 is the only set index that can pass.
    if (Set < 0 || Set >= Iterator->Reader->ColourSetCount || Position < 0)
    {
        return;
    }
    MColor Value;
    if (Iterator->Polygons.getColor(Value, Position))
    {
        Color[0] = Value.r;
        Color[1] = Value.g;
        Color[2] = Value.b;
        Color[3] = Value.a;
    }
}

int32 GetTriangleMaterialIndex(MayaTriangleIterator *Iterator)
{
    const MayaMeshReader *Reader = Iterator->Reader;
    uint32 Polygon = Iterator->Polygons.index();
    // The polygon number is checked against the list too, as the list may hold fewer entries than
    // the mesh has polygons.
    if (Reader->Shaders.length() == 0 || Polygon >= Reader->ShaderIndices.length())
    {
        return 0;
    }
    int32 Index = Reader->ShaderIndices[Polygon];
    // Maya marks a polygon without a shader with -1. It shares index 0 with the first shader, so
    // the result always lies below GetMeshMaterialCount.
    return Index < 0 || (uint32)Index >= Reader->Shaders.length() ? 0 : Index;
}

bool32 IsTriangleTwoSided(MayaExportContext *, ToolMeshEntry *, MayaTriangleIterator *)
{
    return false;
}

const char *GetVertexComponentSource(MayaMeshReader *, int32)
{
    return nullptr;
}

// ---- Blind data ----------------------------------------------------------------

MString GetBlindDataTypeName(int32 TypeId)
{
    // This name remains when no template node carries the type id. A template that has the id but
    // no user info gives an empty name instead.
    MString Name("(unnamed)");
    for (MItDependencyNodes Templates(MFn::kBlindDataTemplate); !Templates.isDone(); Templates.next())
    {
        MFnDependencyNode Template(Templates.item());
        int Id = 0;
        MStatus Status;
        MPlug TypePlug = Template.findPlug("typeId", &Status);
        // The id is compared only once the plug was found and its value read; otherwise the
        // initial 0 could match a type id of 0.
        if (!Status || !TypePlug.getValue(Id) || Id != TypeId)
        {
            continue;
        }
        MPlug Info = Template.findPlug("bdUserInfo", &Status);
        if (!Status)
        {
            return MString();
        }
        MPlug Value = FindChildPlug(Info.elementByLogicalIndex(0), "bdUserInfoValue");
        // FindChildPlug hands back the element itself when "bdUserInfoValue" is missing, and the
        // comparison catches that before a string is read from the wrong plug.
        return Value == Info.elementByLogicalIndex(0) ? MString() : GetStringPlugValue(Value);
    }
    return Name;
}

MemberDefinition *BuildBlindDataLayout(MemoryArena *Arena, const MStringArray &FormatNames,
                                       const MStringArray &LongNames)
{
    uint32 Count = FormatNames.length();
    // One member more than there are attributes, for the end marker by which readers of the layout
    // stop. Without attributes the layout is just that marker, not null.
    MemberDefinition *Layout = (MemberDefinition *)ArenaPush(Arena, (Count + 1) * sizeof(MemberDefinition));
    if (!Layout)
    {
        return nullptr;
    }
    // Every member starts as an end marker; the loop below overwrites the first Count and leaves
    // the last one standing.
    for (uint32 Index = 0; Index <= Count; ++Index)
    {
        Layout[Index] = DefineMember(EndMember);
    }
    for (uint32 Index = 0; Index < Count; ++Index)
    {
        uint32 Type = 0;
        for (const BlindDataFormat &Format : BlindDataFormats)
        {
            if (FormatNames[Index] == Format.Name)
            {
                Type = Format.MemberType;
            }
        }
        // An unknown format keeps its place as an int32 member, so later attributes still line up
        // with their names.
        if (Type == 0)
        {
            Log(LogWarning, LogOriginMaya, "%s(%d): Unrecognized blind data type %s", __FILE__, __LINE__,
                FormatNames[Index].asChar());
            Type = Int32Member;
        }
        Layout[Index].Type = Type;
        // The layout outlives the Maya string arrays, so names are copied into the arena. A format
        // without a matching long name gets an empty one.
        Layout[Index].Name = ArenaPushString(Arena, Index < LongNames.length() ? LongNames[Index].asChar() : "");
        // Only binary data is an array, and its elements are single bytes. Formats "float" and
        // "binary" thus give a real, a byte array and the end marker.
        Layout[Index].ReferenceType = Type == ReferenceToArrayMember ? UInt8Type : nullptr;
    }
    return Layout;
}

MemberDefinition *BuildBlindDataTypeLayout(MemoryArena *Arena, const MFnMesh &Mesh, int32 TypeId)
{
    MStringArray LongNames, ShortNames, FormatNames;
    Mesh.getBlindDataAttrNames(TypeId, LongNames, ShortNames, FormatNames);
    return BuildBlindDataLayout(Arena, FormatNames, LongNames);
}

// Fills Destination with one component's values, packed in layout order. The layout must come from
// the same type id, since its member names are used to ask Maya for the values, and Destination
// must hold the sizes of all its members. Strings and binary data go into the arena, so they live
// as long as it does.
bool32 ReadBlindDataValues(void *Destination, const MemberDefinition *Layout, const MFnMesh &Mesh,
                           MFn::Type ComponentType, int32 Component, int32 TypeId, MemoryArena *Arena)
{
    // A component without data of this type returns false and leaves Destination untouched. A
    // missing layout ends the same way, which covers a failed arena allocation while building it.
    if (!Layout || !Mesh.hasBlindData(Component, ComponentType, TypeId))
    {
        return false;
    }
    uint8 *Cursor = (uint8 *)Destination;
    for (const MemberDefinition *Member = Layout; Member->Type != EndMember; ++Member)
    {
        MString Name(Member->Name);
        switch (Member->Type)
        {
        case Int32Member:
        {
            int Value = 0;
            Mesh.getIntBlindData(Component, ComponentType, TypeId, Name, Value);
            *(int32 *)Cursor = Value;
            break;
        }
        case Real32Member:
        {
            // Both float and double attributes come here and are read as doubles, then narrowed to
            // 32 bits.
            double Value = 0;
            Mesh.getDoubleBlindData(Component, ComponentType, TypeId, Name, Value);
            *(real32 *)Cursor = (real32)Value;
            break;
        }
        case StringMember:
        {
            MString Value;
            // Value is gone at the end of this case, so the record has to point to an arena copy.
            Mesh.getStringBlindData(Component, ComponentType, TypeId, Name, Value);
            *(char **)Cursor = ArenaPushString(Arena, Value.asChar());
            break;
        }
        case ReferenceToArrayMember:
        {
            // The member is a byte count followed directly by the pointer, at offset 4 with no
            // padding even where pointers have 8 bytes. Empty data is stored as a count of 0 and a
            // null pointer.
            MString Value;
            Mesh.getBinaryBlindData(Component, ComponentType, TypeId, Name, Value);
            *(int32 *)Cursor = (int32)Value.length();
            *(void **)(Cursor + sizeof(int32)) = CopyBytesToArena(Arena, Value);
            break;
        }
        default:
            Log(LogError, LogOriginMaya, "%s(%d): Illegal blind data type %s (attribute %s)", __FILE__, __LINE__,
                GetMemberTypeName(Member->Type), Member->Name);
            break;
        }
        // Runs for the default case too, so a member that was not written still takes up its space
        // and the following ones keep their offsets.
        Cursor += GetMemberTypeSize(Member);
    }
    return true;
}

int32 GetTriangleAnnotationTypeCount(MayaMeshReader *Reader)
{
    return (int32)Reader->PolygonBlindDataTypes.length();
}

const char *CopyTriangleAnnotationTypeName(MayaMeshReader *Reader, int32 Type, MemoryArena *Arena)
{
    if (!IsTypeIndex(Reader->PolygonBlindDataTypes, Type))
    {
        return nullptr;
    }
    // The type index counts within the reader's list; the Maya type id found there is what the
    // templates are searched for.
    return ArenaPushString(Arena, GetBlindDataTypeName(Reader->PolygonBlindDataTypes[(uint32)Type]).asChar());
}

MemberDefinition *GetTriangleAnnotationLayout(MayaMeshReader *Reader, int32 Type, MemoryArena *Arena)
{
    if (!IsTypeIndex(Reader->PolygonBlindDataTypes, Type))
    {
        return nullptr;
    }
    return BuildBlindDataTypeLayout(Arena, Reader->Mesh, Reader->PolygonBlindDataTypes[(uint32)Type]);
}

// Annotations are stored per polygon, so every triangle of a polygon gets the same values. Layout
// is expected from GetTriangleAnnotationLayout for the same Type.
bool32 GetTriangleAnnotationValue(MayaTriangleIterator *Iterator, int32 Type, MemoryArena *Arena,
                                  const MemberDefinition *Layout, void *Destination)
{
    const MayaMeshReader *Reader = Iterator->Reader;
    // A finished iterator has no current polygon whose index could be used.
    if (!IsTypeIndex(Reader->PolygonBlindDataTypes, Type) || Iterator->Polygons.isDone())
    {
        return false;
    }
    return ReadBlindDataValues(Destination, Layout, Reader->Mesh, MFn::kMeshPolygonComponent,
                               (int32)Iterator->Polygons.index(), Reader->PolygonBlindDataTypes[(uint32)Type],
                               Arena);
}

int32 GetVertexAnnotationTypeCount(MayaMeshReader *Reader)
{
    // Vertex types are asked from Maya on each call, unlike the polygon types, which the reader
    // collected when it was opened.
    MIntArray Types;
    Reader->Mesh.getBlindDataTypes(MFn::kMeshVertComponent, Types);
    return (int32)Types.length();
}

// The index is resolved to a type id once, and the handle carries that id, so later calls need no
// index. Null means an index out of range or a failed allocation. The handle only borrows the
// reader and is released with CloseVertexAnnotationType.
MayaVertexAnnotationType *OpenVertexAnnotationType(MayaMeshReader *Reader, int32 Type)
{
    MIntArray Types;
    Reader->Mesh.getBlindDataTypes(MFn::kMeshVertComponent, Types);
    if (!IsTypeIndex(Types, Type))
    {
        return nullptr;
    }
    return new (std::nothrow) MayaVertexAnnotationType{Types[(uint32)Type], Reader};
}

const char *CopyVertexAnnotationTypeName(MayaVertexAnnotationType *Handle, MemoryArena *Arena)
{
    return ArenaPushString(Arena, GetBlindDataTypeName(Handle->TypeId).asChar());
}

MemberDefinition *GetVertexAnnotationLayout(MayaVertexAnnotationType *Handle, MemoryArena *Arena)
{
    return BuildBlindDataTypeLayout(Arena, Handle->Reader->Mesh, Handle->TypeId);
}

bool32 GetVertexAnnotationValue(MayaVertexAnnotationType *Handle, MemoryArena *Arena, int32 Vertex,
                                const MemberDefinition *Layout, void *Destination)
{
    // Vertex is the number in the mesh, as GetCornerVertexIndex returns it, not a position within
    // a polygon.
    return ReadBlindDataValues(Destination, Layout, Handle->Reader->Mesh, MFn::kMeshVertComponent, Vertex,
                               Handle->TypeId, Arena);
}

void CloseVertexAnnotationType(MayaVertexAnnotationType *Handle)
{
    delete Handle;
}
