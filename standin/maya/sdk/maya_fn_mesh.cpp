// MFnMesh and MItMeshPolygon over the evaluated mesh geometry: points and
// normals in object or world space, UV and colour sets, triangulation,
// per-face shading engines and blind data.

#include "standin/maya/nodes/maya_mesh_geometry.h"

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnMesh.h>
#include <maya/MItMeshPolygon.h>

#include <cmath>

namespace
{
std::shared_ptr<const MayaMeshGeometry> CurrentGeometry(const MObject &Node)
{
    return EvaluateMeshShape(LiveNodeOf(Node), Scene().CurrentTime);
}

MPoint PointOf(const MayaMeshGeometry &Geometry, int Vertex, const MMatrix *World)
{
    // Points holds x, y, z in a row, so vertex 2 starts at 6. There is no range check here; the
    // callers pass an index they have checked or one taken from the topology.
    const double *P = &Geometry.Points[3 * (size_t)Vertex];
    MPoint Point(P[0], P[1], P[2]);
    // Maya treats points as row vectors, so the point stands to the left of the matrix.
    return World ? Point * *World : Point;
}

// Normals go through the inverse transpose of the world matrix.
MMatrix NormalMatrix(const MDagPath &Path)
{
    // This keeps normals perpendicular under uneven scale: scaling x by 2 doubles a point's x but
    // halves the x of a normal before it is brought back to unit length.
    return Path.inclusiveMatrixInverse().transpose();
}

MVector WorldNormal(const double *Normal, const MMatrix &Carry)
{
    MVector Turned = MVector(Normal[0], Normal[1], Normal[2]) * Carry;
    double Size = Turned.length();
    // The matrix can change the length, so the result is scaled back to 1. A zero normal is
    // returned as it is, which avoids dividing by zero.
    return Size > 0 ? Turned * (1 / Size) : Turned;
}

const MayaBlindData *FindBlindData(const MayaMeshGeometry *Geometry, int Component, MFn::Type Kind, int TypeId)
{
    if (!Geometry)
        return nullptr;
    for (const MayaBlindData &Data : Geometry->Topology->BlindData)
        if (Data.TypeId == TypeId && Data.ComponentKind == Kind && Data.Values.count(Component))
            return &Data;
    return nullptr;
}

const MayaBlindValue *FindBlindValue(const MayaMeshGeometry *Geometry, int Component, MFn::Type Kind, int TypeId,
                                     const MString &Attribute)
{
    // Separates two cases for the getters: null means the component has no data of this type,
    // while Unset means it has data but no value for this attribute, which then reads as the
    // default. It is static because its address leaves the function.
    static const MayaBlindValue Unset;
    const MayaBlindData *Data = FindBlindData(Geometry, Component, Kind, TypeId);
    if (!Data)
        return nullptr;
    // at() cannot throw here, since FindBlindData has just confirmed the entry for this component.
    const auto &Values = Data->Values.at(Component);
    auto Found = Values.find(Attribute.asChar());
    return Found == Values.end() ? &Unset : &Found->second;
}

// The polygons an object group's component list names ("f[2:5]").
void GroupPolygons(const MayaSetMember &Member, int PolygonCount, std::vector<int> &Polygons)
{
    for (const std::string &Component : Member.Components)
    {
        bool All = false;
        std::vector<int> Indices;
        // Names of other component kinds in the list are passed over.
        if (!ComponentIndices(Component, "f", Indices, All))
            continue;
        if (All)
            for (int Polygon = 0; Polygon < PolygonCount; ++Polygon)
                Polygons.push_back(Polygon);
        // Indices past the end are dropped because getConnectedShaders uses the result to index an
        // array of PolygonCount entries. With 4 polygons, f[2:5] gives 2 and 3.
        for (int Polygon : Indices)
            if (Polygon < PolygonCount)
                Polygons.push_back(Polygon);
    }
}
}  // namespace

// The result of the last evaluation, stored with the scene generation, time and node it was made
// for. Current compares these three to decide whether the geometry and matrices can be used again.
struct MFnMesh::Evaluated
{
    // Starts at the largest value so that a fresh record does not match the scene and the first
    // query evaluates.
    unsigned long long Generation = ~0ull;
    double Time = 0;
    // Compared by address only, to notice that the function set was attached to something else.
    const MayaObjectRecord *Node = nullptr;
    std::shared_ptr<const MayaMeshGeometry> Geometry;
    MMatrix World, NormalWorld;
};

const MFnMesh::Evaluated &MFnMesh::Current() const
{
    if (!Cache)
        Cache = std::make_shared<Evaluated>();
    Evaluated &Kept = *Cache;
    const MayaObjectRecord *Node = attached(nullptr) ? Object.record() : nullptr;
    if (Kept.Generation != Scene().Generation || !(Kept.Time == Scene().CurrentTime) || Kept.Node != Node)
    {
        // Keys, geometry and both matrices are replaced together, so a query sees points and
        // transforms from the same evaluation.
        Kept.Generation = Scene().Generation;
        Kept.Time = Scene().CurrentTime;
        Kept.Node = Node;
        // A null result is kept as well, so a mesh without geometry is not evaluated again until
        // one of the keys changes.
        Kept.Geometry = Node ? CurrentGeometry(Object) : nullptr;
        Kept.World = Path.inclusiveMatrix();
        Kept.NormalWorld = NormalMatrix(Path);
    }
    return Kept;
}

MFnMesh::MFnMesh(const MObject &Node, MStatus *ReturnStatus)
{
    MStatus Status = setObject(Node);
    if (ReturnStatus)
        *ReturnStatus = Status;
}

MFnMesh::MFnMesh(const MDagPath &Path, MStatus *ReturnStatus)
{
    MStatus Status = setObject(Path);
    if (ReturnStatus)
        *ReturnStatus = Status;
}

// Opens a query: it declares Now and Geometry in the enclosing function and returns Failure when
// there is no geometry. It expands to several statements, so it must stand directly in the
// function body and not under an unbraced if, and those two names are then taken.
#define MESH_OR(Failure)                                                                                           \
    const Evaluated &Now = Current();                                                                              \
    const MayaMeshGeometry *Geometry = Now.Geometry.get();                                                         \
    if (!Geometry)                                                                                                 \
        return Failure;

int MFnMesh::numVertices(MStatus *ReturnStatus) const
{
    // attached() is called for the status it writes as well as for its answer. An attached mesh
    // without geometry gives 0 under that same status.
    bool Attached = attached(ReturnStatus);
    const MayaMeshGeometry *Geometry = Attached ? Current().Geometry.get() : nullptr;
    return Geometry ? (int)(Geometry->Points.size() / 3) : 0;
}

int MFnMesh::numPolygons(MStatus *ReturnStatus) const
{
    bool Attached = attached(ReturnStatus);
    const MayaMeshGeometry *Geometry = Attached ? Current().Geometry.get() : nullptr;
    return Geometry ? Geometry->Topology->PolygonCount() : 0;
}

int MFnMesh::numEdges(MStatus *ReturnStatus) const
{
    bool Attached = attached(ReturnStatus);
    const MayaMeshGeometry *Geometry = Attached ? Current().Geometry.get() : nullptr;
    // EdgeSmooth has one entry per edge, so its length serves as the edge count.
    return Geometry ? (int)Geometry->Topology->EdgeSmooth.size() : 0;
}

int MFnMesh::numFaceVertices(MStatus *ReturnStatus) const
{
    bool Attached = attached(ReturnStatus);
    const MayaMeshGeometry *Geometry = Attached ? Current().Geometry.get() : nullptr;
    // One entry per polygon corner, not per vertex: a cube has 8 vertices but 6 * 4 = 24 of these.
    return Geometry ? (int)Geometry->Topology->FaceVertices.size() : 0;
}

MStatus MFnMesh::getPoint(int Vertex, MPoint &Point, MSpace::Space Space) const
{
    MESH_OR(MS::kInvalidParameter)
    if (Vertex < 0 || (size_t)Vertex >= Geometry->Points.size() / 3)
        return MS::kInvalidParameter;
    // Only kWorld applies the matrix; other spaces give the stored object space point. Point is
    // untouched when a check above fails.
    Point = PointOf(*Geometry, Vertex, Space == MSpace::kWorld ? &Now.World : nullptr);
    return MS::kSuccess;
}

MStatus MFnMesh::getPoints(MPointArray &Points, MSpace::Space Space) const
{
    Points.clear();
    MESH_OR(MS::kInvalidParameter)
    for (size_t Vertex = 0; Vertex < Geometry->Points.size() / 3; ++Vertex)
        Points.append(PointOf(*Geometry, (int)Vertex, Space == MSpace::kWorld ? &Now.World : nullptr));
    return MS::kSuccess;
}

MStatus MFnMesh::getPolygonVertices(int Polygon, MIntArray &Vertices) const
{
    Vertices.clear();
    MESH_OR(MS::kInvalidParameter)
    const MayaMeshTopology &Topology = *Geometry->Topology;
    if (Polygon < 0 || Polygon >= Topology.PolygonCount())
        return MS::kInvalidParameter;
    // PolygonStarts has one entry more than there are polygons, so Polygon + 1 is valid for the
    // last one too. With starts 0, 4, 7 polygon 1 owns corners 4, 5 and 6.
    for (int Corner = Topology.PolygonStarts[Polygon]; Corner < Topology.PolygonStarts[Polygon + 1]; ++Corner)
        Vertices.append(Topology.FaceVertices[Corner]);
    return MS::kSuccess;
}

MStatus MFnMesh::getPolygonNormal(int Polygon, MVector &Normal, MSpace::Space Space) const
{
    MESH_OR(MS::kInvalidParameter)
    if (Polygon < 0 || Polygon >= Geometry->Topology->PolygonCount())
        return MS::kInvalidParameter;
    double Own[3];
    // Computed in object space first; the world space result is then turned and brought back to
    // unit length by WorldNormal.
    Geometry->PolygonNormal(Polygon, Own);
    Normal = Space == MSpace::kWorld ? WorldNormal(Own, Now.NormalWorld) : MVector(Own);
    return MS::kSuccess;
}

int MFnMesh::numUVSets(MStatus *ReturnStatus) const
{
    bool Attached = attached(ReturnStatus);
    const MayaMeshGeometry *Geometry = Attached ? Current().Geometry.get() : nullptr;
    return Geometry ? (int)Geometry->Topology->UVSets.size() : 0;
}

MStatus MFnMesh::getUVSetNames(MStringArray &Names) const
{
    Names.clear();
    MESH_OR(MS::kInvalidParameter)
    for (const MayaMeshUVSet &Set : Geometry->Topology->UVSets)
        Names.append(MString(Set.Name));
    return MS::kSuccess;
}

MStatus MFnMesh::getCurrentUVSetName(MString &Name) const
{
    MESH_OR(MS::kInvalidParameter)
    const MayaMeshTopology &Topology = *Geometry->Topology;
    // CurrentUVSet is used as an index below, so an empty list has to be ruled out first.
    if (Topology.UVSets.empty())
        return MS::kFailure;
    Name = Topology.UVSets[(size_t)Topology.CurrentUVSet].Name;
    return MS::kSuccess;
}

int MFnMesh::numUVs(const MString *UVSet, MStatus *ReturnStatus) const
{
    bool Attached = attached(ReturnStatus);
    const MayaMeshGeometry *Geometry = Attached ? Current().Geometry.get() : nullptr;
    if (!Geometry || Geometry->Topology->UVSets.empty())
        return 0;
    const MayaMeshTopology &Topology = *Geometry->Topology;
    for (const MayaMeshUVSet &Set : Topology.UVSets)
        if (UVSet && Set.Name == UVSet->asChar())
            return (int)Set.U.size();
    // A null name asks for the current set. A name that matched no set counts as 0 and does not
    // fall back to the current one.
    return UVSet ? 0 : (int)Topology.UVSets[(size_t)Topology.CurrentUVSet].U.size();
}

int MFnMesh::numColorSets(MStatus *ReturnStatus) const
{
    bool Attached = attached(ReturnStatus);
    const MayaMeshGeometry *Geometry = Attached ? Current().Geometry.get() : nullptr;
    return Geometry ? (int)Geometry->Topology->ColorSets.size() : 0;
}

MStatus MFnMesh::getColorSetNames(MStringArray &Names) const
{
    Names.clear();
    MESH_OR(MS::kInvalidParameter)
    for (const MayaMeshColorSet &Set : Geometry->Topology->ColorSets)
        Names.append(MString(Set.Name));
    return MS::kSuccess;
}

// Engines whose dagSetMembers take the instance (every polygon) or one of
// its object groups (the polygons of the group's component list), in
// connection order; a group's polygons go to its engine over the whole
// instance's.
MStatus MFnMesh::getConnectedShaders(unsigned Instance, MObjectArray &Shaders, MIntArray &Indices) const
{
    Shaders.clear();
    Indices.clear();
    MayaNode *Mesh = attached(nullptr) ? LiveNodeOf(Object) : nullptr;
    if (!Mesh)
        return MS::kInvalidParameter;
    const MayaMeshGeometry *Geometry = Current().Geometry.get();
    int PolygonCount = Geometry ? Geometry->Topology->PolygonCount() : 0;
    // -1 marks a polygon with no engine. Without geometry the array is empty, so Indices ends up
    // empty while Shaders is still filled.
    std::vector<int> Assigned(PolygonCount, -1);
    std::vector<std::pair<int, std::vector<int>>> Groups;
    for (MayaConnection *Connection : Mesh->Connections)
    {
        MayaNode *Engine = Connection->Destination.Node;
        // Keeps only links from this mesh's instance groups into the members of a shading engine.
        // The empty test must come before Steps[0] is read, and a step without an index counts as
        // instance 0.
        if (Connection->Source.Node != Mesh || !KindIsA(Engine->Kind, MFn::kShadingEngine) ||
            Connection->Source.Steps.empty() || Connection->Source.Steps[0].Attribute->LongName != "instObjGroups" ||
            std::max(0LL, Connection->Source.Steps[0].Index) != (long long)Instance ||
            Connection->Destination.Steps[0].Attribute->LongName != "dagSetMembers")
            continue;
        // An engine can be reached through several groups, so it is looked up first and appears
        // once in Shaders; its groups then share that index.
        int Index = -1;
        for (unsigned Position = 0; Position < Shaders.length(); ++Position)
            if (NodeOf(Shaders[Position]) == Engine)
                Index = (int)Position;
        if (Index < 0)
        {
            Index = (int)Shaders.length();
            Shaders.append(MObject(Engine));
        }
        // A single step is the whole instance, and a second step names an object group. A later
        // whole connection overwrites an earlier one.
        if (Connection->Source.Steps.size() == 1)
        {
            std::fill(Assigned.begin(), Assigned.end(), Index);
            continue;
        }
        MayaSetMember Member;
        // The connection gives only the group number; the component list is kept with the engine's
        // set members. If none matches, Member stays empty and the group contributes no polygons.
        for (const MayaSetMember &Each : SetMembers(Engine))
            if (Each.Node == Mesh && Each.Group == Connection->Source.Steps[1].Index)
                Member = Each;
        Groups.push_back({Index, {}});
        GroupPolygons(Member, PolygonCount, Groups.back().second);
    }
    // Applied after the connection loop, so groups win wherever they stood in the order. With 4
    // polygons, engine 0 on the whole instance and engine 1 on f[2:5], the result is 0, 0, 1, 1.
    for (const auto &Group : Groups)
        for (int Polygon : Group.second)
            Assigned[(size_t)Polygon] = Group.first;
    for (int Index : Assigned)
        Indices.append(Index);
    return MS::kSuccess;
}

MStatus MFnMesh::getBlindDataTypes(MFn::Type ComponentType, MIntArray &TypeIds) const
{
    TypeIds.clear();
    MESH_OR(MS::kInvalidParameter)
    for (const MayaBlindData &Data : Geometry->Topology->BlindData)
    {
        if (Data.ComponentKind != ComponentType)
            continue;
        // Several blind data records can carry the same type id, so each id is reported once, in
        // order of first appearance.
        bool Seen = false;
        for (unsigned Index = 0; Index < TypeIds.length(); ++Index)
            Seen = Seen || TypeIds[Index] == Data.TypeId;
        if (!Seen)
            TypeIds.append(Data.TypeId);
    }
    return MS::kSuccess;
}

MStatus MFnMesh::getBlindDataAttrNames(int TypeId, MStringArray &LongNames, MStringArray &ShortNames,
                                       MStringArray &FormatNames) const
{
    LongNames.clear();
    ShortNames.clear();
    FormatNames.clear();
    if (!attached(nullptr))
        return MS::kInvalidParameter;
    // The names come from the template node for this id, not from the mesh, so they are available
    // even when no component holds such data.
    MayaNode *Template = FindBlindDataTemplate(TypeId);
    if (!Template)
        return MS::kFailure;
    for (MayaAttribute *Attribute : Template->DynamicAttributes)
    {
        // Children are covered by their compound, so only top level attributes are listed. The
        // three arrays grow together and stay parallel.
        if (Attribute->Parent)
            continue;
        LongNames.append(MString(Attribute->LongName));
        ShortNames.append(MString(Attribute->ShortName));
        FormatNames.append(MString(AttributeBlindDataFormat(Attribute)));
    }
    return MS::kSuccess;
}

bool MFnMesh::hasBlindData(int Component, MFn::Type ComponentType, int TypeId, MStatus *ReturnStatus) const
{
    bool Attached = attached(ReturnStatus);
    const MayaMeshGeometry *Geometry = Attached ? Current().Geometry.get() : nullptr;
    // The status covers the attachment alone, so a false under a success status means there is no
    // data.
    return FindBlindData(Geometry, Component, ComponentType, TypeId) != nullptr;
}

// The whole body of a typed getter. Expression is pasted in after the lookup, so it can refer to
// Found, and the enclosing method must name its parameters Component, ComponentType, TypeId,
// Attribute and Value. Value is left alone on failure.
#define BLIND_VALUE(Expression)                                                                                    \
    MESH_OR(MS::kInvalidParameter)                                                                                 \
    const MayaBlindValue *Found = FindBlindValue(Geometry, Component, ComponentType, TypeId, Attribute);     \
    if (!Found)                                                                                                    \
        return MS::kFailure;                                                                                       \
    Value = Expression;                                                                                            \
    return MS::kSuccess;

MStatus MFnMesh::getIntBlindData(int Component, MFn::Type ComponentType, int TypeId, const MString &Attribute,
                                 int &Value) const
{
    BLIND_VALUE((int)Found->Integer)
}

MStatus MFnMesh::getBoolBlindData(int Component, MFn::Type ComponentType, int TypeId, const MString &Attribute,
                                  bool &Value) const
{
    // Booleans share the Integer field with getIntBlindData, and any nonzero number reads as true.
    BLIND_VALUE(Found->Integer != 0)
}

MStatus MFnMesh::getFloatBlindData(int Component, MFn::Type ComponentType, int TypeId, const MString &Attribute,
                                   float &Value) const
{
    // Float and double values share the Real field; this getter narrows it.
    BLIND_VALUE((float)Found->Real)
}

MStatus MFnMesh::getDoubleBlindData(int Component, MFn::Type ComponentType, int TypeId, const MString &Attribute,
                                    double &Value) const
{
    BLIND_VALUE(Found->Real)
}

MStatus MFnMesh::getStringBlindData(int Component, MFn::Type ComponentType, int TypeId, const MString &Attribute,
                                    MString &Value) const
{
    BLIND_VALUE(MString(Found->Text))
}

MStatus MFnMesh::getBinaryBlindData(int Component, MFn::Type ComponentType, int TypeId, const MString &Attribute,
                                    MString &Value) const
{
    BLIND_VALUE(MString(Found->Text))
}

// ---- MItMeshPolygon -----------------------------------------------------

MItMeshPolygon::MItMeshPolygon(const MDagPath &MeshPath, MObject Component, MStatus *ReturnStatus)
    : Path(MeshPath), HasPath(true)
{
    // A null Geometry marks an unusable iterator: count gives 0, isDone is true and CurrentPolygon
    // gives -1, so the other methods need no check of their own.
    Geometry = MeshPath.isValid() && MeshPath.node().hasFn(MFn::kMesh) ? CurrentGeometry(MeshPath.node()) : nullptr;
    if (Geometry)
    {
        World = Path.inclusiveMatrix();
        NormalWorld = NormalMatrix(Path);
    }
    // Only a polygon component narrows the walk. Another kind of object, or none, leaves All as it
    // was.
    if (MayaComponentRecord *Faces = RecordAs<MayaComponentRecord>(Component, MFn::kMeshPolygonComponent))
    {
        All = false;
        // Filtering here lets the other methods index the topology without checking again. The
        // component's order and repeats are kept.
        for (int Polygon : Faces->Elements)
            if (Geometry && Polygon >= 0 && Polygon < Geometry->Topology->PolygonCount())
                Polygons.push_back(Polygon);
    }
    if (ReturnStatus)
        *ReturnStatus = Geometry ? MS::kSuccess : MS::kInvalidParameter;
}

MItMeshPolygon::MItMeshPolygon(const MObject &Mesh, MStatus *ReturnStatus)
{
    Geometry = Mesh.hasFn(MFn::kMesh) ? CurrentGeometry(Mesh) : nullptr;
    if (Geometry)
    {
        // A bare node carries no instance, so world space is taken from the first path to it.
        Path = FirstPathTo(NodeOf(Mesh));
        HasPath = true;
        World = Path.inclusiveMatrix();
        NormalWorld = NormalMatrix(Path);
    }
    if (ReturnStatus)
        *ReturnStatus = Geometry ? MS::kSuccess : MS::kInvalidParameter;
}

MItMeshPolygon::~MItMeshPolygon() {}

int MItMeshPolygon::count(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = Geometry ? MS::kSuccess : MS::kFailure;
    return !Geometry ? 0 : All ? Geometry->Topology->PolygonCount() : (int)Polygons.size();
}

bool MItMeshPolygon::isDone(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = Geometry ? MS::kSuccess : MS::kFailure;
    return !Geometry || Position >= (All ? (unsigned)Geometry->Topology->PolygonCount() : (unsigned)Polygons.size());
}

MStatus MItMeshPolygon::next()
{
    // Position can reach one past the last polygon but no further. With 3 polygons the third call
    // succeeds and ends the iteration; a fourth fails and moves nothing.
    if (isDone())
        return MS::kFailure;
    ++Position;
    return MS::kSuccess;
}

MStatus MItMeshPolygon::reset()
{
    Position = 0;
    return Geometry ? MS::kSuccess : MS::kFailure;
}

int MItMeshPolygon::CurrentPolygon() const
{
    // Turns Position into a mesh polygon, with -1 for the end, which POLYGON_OR relies on. For a
    // component holding 7 and 2, position 1 is polygon 2.
    if (!Geometry)
        return -1;
    if (All)
        return Position < (unsigned)Geometry->Topology->PolygonCount() ? (int)Position : -1;
    return Position < Polygons.size() ? Polygons[Position] : -1;
}

unsigned MItMeshPolygon::index(MStatus *ReturnStatus) const
{
    // isDone reports success whenever there is geometry, so reaching the end has to be turned into
    // a failure here.
    if (isDone(ReturnStatus))
    {
        if (ReturnStatus)
            *ReturnStatus = MS::kFailure;
        return 0;
    }
    return All ? Position : (unsigned)Polygons[Position];
}

// Loads the current polygon or returns Failure at the end. First is the offset of its first
// corner, and the per-corner arrays for vertices, normals, UVs and colours are all read at First
// plus a local corner. The casts to void silence warnings where a method uses neither number.
#define POLYGON_OR(Failure)                                                                                        \
    int Polygon = CurrentPolygon();                                                                                \
    if (Polygon < 0)                                                                                               \
        return Failure;                                                                                            \
    const MayaMeshTopology &Topology = *Geometry->Topology;                                                        \
    int First = Topology.PolygonStarts[Polygon];                                                                   \
    int Count = Topology.PolygonVertexCount(Polygon);                                                              \
    (void)First, (void)Count;

unsigned MItMeshPolygon::polygonVertexCount(MStatus *ReturnStatus) const
{
    // Written before the macro, which may return and would otherwise leave the status unset.
    if (ReturnStatus)
        *ReturnStatus = isDone() ? MS::kFailure : MS::kSuccess;
    POLYGON_OR(0)
    return (unsigned)Count;
}

int MItMeshPolygon::vertexIndex(int Vertex, MStatus *ReturnStatus) const
{
    // Set to failure up front, so that both early returns report it.
    if (ReturnStatus)
        *ReturnStatus = MS::kFailure;
    POLYGON_OR(-1)
    if (Vertex < 0 || Vertex >= Count)
        return -1;
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    return Topology.FaceVertices[(size_t)(First + Vertex)];
}

MStatus MItMeshPolygon::getVertices(MIntArray &Vertices) const
{
    Vertices.clear();
    POLYGON_OR(MS::kFailure)
    for (int Corner = 0; Corner < Count; ++Corner)
        Vertices.append(Topology.FaceVertices[(size_t)(First + Corner)]);
    return MS::kSuccess;
}

MPoint MItMeshPolygon::point(int Vertex, MSpace::Space Space, MStatus *ReturnStatus) const
{
    // vertexIndex does the range check and writes the status, so a negative result covers both the
    // end of the iteration and a bad corner. The point returned then is the origin, which only the
    // status tells from a real one.
    int MeshVertex = vertexIndex(Vertex, ReturnStatus);
    if (MeshVertex < 0)
        return MPoint();
    return PointOf(*Geometry, MeshVertex, Space == MSpace::kWorld ? &World : nullptr);
}

MStatus MItMeshPolygon::getNormal(unsigned Vertex, MVector &Normal, MSpace::Space Space) const
{
    POLYGON_OR(MS::kFailure)
    if (Vertex >= (unsigned)Count)
        return MS::kInvalidParameter;
    // Three floats per corner rather than per vertex: with First 4 and Vertex 1 the normal starts
    // at 3 * 5 = 15. The values are widened because WorldNormal takes doubles.
    const float *Own = &Geometry->FaceVertexNormals()[3 * (size_t)(First + (int)Vertex)];
    double Values[3] = {Own[0], Own[1], Own[2]};
    Normal = Space == MSpace::kWorld ? WorldNormal(Values, NormalWorld) : MVector(Values);
    return MS::kSuccess;
}

MStatus MItMeshPolygon::getNormal(MVector &Normal, MSpace::Space Space) const
{
    POLYGON_OR(MS::kFailure)
    double Own[3];
    Geometry->PolygonNormal(Polygon, Own);
    Normal = Space == MSpace::kWorld ? WorldNormal(Own, NormalWorld) : MVector(Own);
    return MS::kSuccess;
}

bool MItMeshPolygon::hasUVs(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = isDone() ? MS::kFailure : MS::kSuccess;
    POLYGON_OR(false)
    if (Topology.UVSets.empty())
        return false;
    const MayaMeshUVSet &Set = Topology.UVSets[(size_t)Topology.CurrentUVSet];
    // One unmapped corner, marked by a negative index, is enough to answer false. hasColor is the
    // reverse and accepts a single coloured corner.
    for (int Corner = 0; Corner < Count; ++Corner)
        if (Set.FaceVertexUV[(size_t)(First + Corner)] < 0)
            return false;
    return true;
}

MStatus MItMeshPolygon::getUV(int Vertex, float2 &UV, const MString *UVSet) const
{
    POLYGON_OR(MS::kFailure)
    if (Vertex < 0 || Vertex >= Count || Topology.UVSets.empty())
        return MS::kFailure;
    // With a null name Set is filled at once, and the !Set test in the loop then keeps UVSet from
    // being dereferenced. With a name, the first set that matches is taken.
    const MayaMeshUVSet *Set = UVSet ? nullptr : &Topology.UVSets[(size_t)Topology.CurrentUVSet];
    for (const MayaMeshUVSet &Each : Topology.UVSets)
        if (!Set && Each.Name == UVSet->asChar())
            Set = &Each;
    if (!Set)
        return MS::kInvalidParameter;
    // The corner stores an index into U and V, so corners can share one UV. UV is written only
    // after a negative, unmapped index has been turned away.
    int Index = Set->FaceVertexUV[(size_t)(First + Vertex)];
    if (Index < 0)
        return MS::kFailure;
    UV[0] = Set->U[(size_t)Index];
    UV[1] = Set->V[(size_t)Index];
    return MS::kSuccess;
}

bool MItMeshPolygon::hasColor(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = isDone() ? MS::kFailure : MS::kSuccess;
    POLYGON_OR(false)
    if (Topology.ColorSets.empty())
        return false;
    const MayaMeshColorSet &Set = Topology.ColorSets[(size_t)Topology.CurrentColorSet];
    for (int Corner = 0; Corner < Count; ++Corner)
        if (Set.FaceVertexColor[(size_t)(First + Corner)] >= 0)
            return true;
    return false;
}

MStatus MItMeshPolygon::getColor(MColor &Color, int Vertex)
{
    POLYGON_OR(MS::kFailure)
    if (Vertex < 0 || Vertex >= Count || Topology.ColorSets.empty())
        return MS::kFailure;
    const MayaMeshColorSet &Set = Topology.ColorSets[(size_t)Topology.CurrentColorSet];
    int Index = Set.FaceVertexColor[(size_t)(First + Vertex)];
    if (Index < 0)
        return MS::kFailure;
    // Four floats per colour, so index 3 starts at 12.
    const float *RGBA = &Set.RGBA[4 * (size_t)Index];
    Color = MColor(RGBA[0], RGBA[1], RGBA[2], RGBA[3]);
    return MS::kSuccess;
}

bool MItMeshPolygon::hasValidTriangulation(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = isDone() ? MS::kFailure : MS::kSuccess;
    POLYGON_OR(false)
    return Geometry->HasValidTriangulation(Polygon);
}

MStatus MItMeshPolygon::numTriangles(int &Triangles) const
{
    Triangles = 0;
    // Only the count is wanted here; the corner list that the call returns is ignored.
    POLYGON_OR(MS::kFailure)
    Geometry->PolygonTriangles(Polygon, &Triangles);
    return MS::kSuccess;
}

MStatus MItMeshPolygon::getTriangles(MPointArray &Points, MIntArray &Vertices, MSpace::Space Space) const
{
    Points.clear();
    Vertices.clear();
    POLYGON_OR(MS::kFailure)
    int Triangles = 0;
    const int *Corners = Geometry->PolygonTriangles(Polygon, &Triangles);
    for (int Corner = 0; Corner < 3 * Triangles; ++Corner)
    {
        // Corners are numbered within the polygon, so First is added before the lookup. For a quad
        // with First 8 split into 0 1 2 and 0 2 3, the sixth entry is FaceVertices[11]. Shared
        // corners are repeated, so both arrays hold three entries per triangle.
        int Vertex = Topology.FaceVertices[(size_t)(First + Corners[Corner])];
        Vertices.append(Vertex);
        Points.append(PointOf(*Geometry, Vertex, Space == MSpace::kWorld ? &World : nullptr));
    }
    return MS::kSuccess;
}
