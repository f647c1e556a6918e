// The mesh shape: its geometry attributes as Maya saves them (points and
// their tweaks, edges with their smooth flag, polyFaces, UV and colour
// sets, user normals), and its output: the geometry of its construction
// history when its inMesh is fed by nodes the host evaluates, else its own,
// with the shape's tweaks added. Evaluated geometry is kept for one scene
// generation and time.

#include "standin/maya/nodes/maya_mesh_geometry.h"
#include "standin/maya/nodes/maya_stored_values.h"

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>

#include <cmath>
#include <set>
#include <unordered_map>

namespace
{
// Builds mesh geometry on demand from a node's stored values or from its history, and serves it
// through computed output attributes. A read of outMesh or worldMesh lands in ComputeMeshOutput,
// which calls EvaluateMeshShape; that looks in the cache, tries HistoryGeometry, falls back to
// OwnGeometry, and adds the tweaks to a copy. Own topology is read edges and sets first, then
// faces, because a face refers to both by number. The readers find their values by the attribute
// names that RegisterMeshNodeType declares, so the two must change together.
MObject Leaf(const char *Long, const char *Short, MFnNumericData::Type Type = MFnNumericData::kFloat)
{
    return MFnNumericAttribute().create(Long, Short, Type);
}

// Names holds three pairs of long and short name, in x, y, z order. The readers take the leaves as
// axes 0, 1 and 2, so the pairs must keep that order.
MObject Triple(const char *Long, const char *Short, const char *const Names[6])
{
    return MFnNumericAttribute().create(Long, Short, Leaf(Names[0], Names[1]), Leaf(Names[2], Names[3]),
                                        Leaf(Names[4], Names[5]));
}

// Changes the attribute behind the handle and returns the same handle, so a call can be nested in
// a declaration.
MObject ArrayOf(MObject Attribute)
{
    MFnAttribute(Attribute).setArray(true);
    return Attribute;
}

MObject Typed(const char *Long, const char *Short, MFnData::Type Type)
{
    return MFnTypedAttribute().create(Long, Short, Type);
}

// Serves both outMesh and worldMesh. The steps are ignored, so each worldMesh element gets the
// same geometry, with no transform of its path applied here.
bool ComputeMeshOutput(MayaNode *Node, const MayaSteps &, double Time, MayaPlugValue &Value)
{
    std::shared_ptr<const MayaMeshGeometry> Geometry = EvaluateMeshShape(Node, Time);
    Value.Data = Geometry ? NewMeshData(Geometry) : MObject();
    // Set even when there is no geometry: the output then counts as computed and holds a null
    // object.
    Value.IsSet = true;
    return true;
}

// One element for each path to the node: a shape with three paths gives 0, 1, 2, and one with none
// gives an empty list.
std::vector<long long> WorldMeshIndices(MayaNode *Node)
{
    std::vector<long long> Indices(AllPathsTo(Node).size());
    for (size_t Index = 0; Index < Indices.size(); ++Index)
        Indices[Index] = (long long)Index;
    return Indices;
}

// Turns a declared attribute into a computed one by editing its record in place. Passing an index
// function also makes it per instance; outMesh passes none and stays a single plug.
MObject Output(MObject Attribute, MayaComputedIndicesFunction *Indices = nullptr)
{
    MayaAttribute *Record = RecordAs<MayaAttribute>(Attribute, MFn::kAttribute);
    Record->Compute = ComputeMeshOutput;
    Record->ComputedIndices = Indices;
    Record->PerInstance = Indices != nullptr;
    // The value comes from ComputeMeshOutput, so it is neither set from outside nor stored with
    // the node.
    Record->Writable = false;
    Record->Storable = false;
    return Attribute;
}

// ---- The shape's own geometry -------------------------------------------

// Faces whose edges or vertices are not the mesh's are left out, with one
// warning per mesh.
struct TopologyReader
{
    MayaNode *Node;
    MayaMeshTopology &Topology;
    std::vector<int> UVSetByIndex, ColorSetByIndex;  // logical set index -> position, -1 for none
    int DroppedFaces = 0;

    void ReadEdges()
    {
        // Edges are appended in the order visited, two vertex entries and one smooth flag each, so
        // edge E has its vertices at 2E and 2E + 1. A missing vertex becomes -1, which makes
        // AddLoop refuse a loop that starts from that end.
        ForEachStoredElement(Node, "edge", [&](long long, const double *Leaves, unsigned Count) {
            Topology.EdgeVertices.push_back(Count > 0 ? (int)Leaves[0] : -1);
            Topology.EdgeVertices.push_back(Count > 1 ? (int)Leaves[1] : -1);
            Topology.EdgeSmooth.push_back(Count > 2 && Leaves[2] != 0);
        });
    }

    // Sets keep their logical order; a face's set index names the logical one.
    template <typename Set>
    void ReadSets(const char *Array, const char *NameChild, const char *PointsChild, std::vector<Set> &Sets,
                  std::vector<int> &ByIndex, void (*Store)(Set &, size_t, const double *, unsigned))
    {
        ForEachStoredCompound(Node, Array, [&](long long Index, const MayaPlugValue &Element,
                                               const MayaAttribute *Attribute) {
            // ByIndex grows to the highest logical index, so this limit keeps one stray large
            // index from forcing a huge table.
            if (Index >= 65536)
                return;
            Set Each;
            Each.Name = StoredChildText(Element, Attribute, NameChild);
            // A point missing between others reads as zeros.
            ForEachStoredChildElement(Element, Attribute, PointsChild,
                                      [&](long long Point, const double *Leaves, unsigned Count) {
                                          // Store grows its arrays up to the point number, so the
                                          // number is bounded before it is used as a size.
                                          if (Point >= 0 && Point < (1 << 24))
                                              Store(Each, (size_t)Point, Leaves, Count);
                                      });
            // Gaps are filled with -1. Sets stored at logical 0 and 2 give the table 0, -1, 1, and
            // a face that names set 1 is then recognised as naming none.
            if ((long long)ByIndex.size() <= Index)
                ByIndex.resize((size_t)Index + 1, -1);
            ByIndex[(size_t)Index] = (int)Sets.size();
            Sets.push_back(std::move(Each));
        });
    }

    // Appends one loop's corners, then its UV and colour indices. On false it leaves a loop start
    // and perhaps some corners behind; ReadFaces has to cut them off again.
    bool AddLoop(const MayaPolyFaceRecord::Loop &Loop)
    {
        Topology.LoopStarts.push_back((int)Topology.FaceVertices.size());
        size_t EdgeCount = Topology.EdgeSmooth.size();
        for (int Signed : Loop.Edges)
        {
            // A negative number means the edge is walked backwards, offset by one so that edge 0
            // can be reversed too: 5 is edge 5 from its first vertex, -6 is edge 5 from its
            // second, -1 is edge 0 from its second.
            int Edge = Signed >= 0 ? Signed : -1 - Signed;
            if (Edge < 0 || (size_t)Edge >= EdgeCount)
                return false;
            int Vertex = Topology.EdgeVertices[2 * (size_t)Edge + (Signed >= 0 ? 0 : 1)];
            if (Vertex < 0 || Vertex >= Topology.VertexCount)
                return false;
            Topology.FaceVertices.push_back(Vertex);
            Topology.FaceVertexEdges.push_back(Edge);
        }
        auto AddIndices = [&](const std::map<int, std::vector<int>> &Given, const std::vector<int> &ByIndex,
                              auto &Sets, auto Member, auto Size) {
            // Each set is extended to the new corner count before any index is written, so the
            // per-corner arrays stay as long as FaceVertices even for sets this loop does not
            // mention. Corners without a value hold -1.
            for (size_t Position = 0; Position < Sets.size(); ++Position)
                (Sets[Position].*Member).resize(Topology.FaceVertices.size(), -1);
            for (const auto &Each : Given)
            {
                // An unknown set, or a list whose length differs from the loop's edge count, is
                // skipped without dropping the face. Its corners keep the -1 written above.
                if (Each.first < 0 || Each.first >= (int)ByIndex.size() || ByIndex[Each.first] < 0 ||
                    Each.second.size() != Loop.Edges.size())
                    continue;
                auto &Set = Sets[ByIndex[Each.first]];
                std::vector<int> &PerCorner = Set.*Member;
                // The loop's corners are the last ones in the array. With four corners already
                // present and a loop of three edges, the size is 7 and writing starts at 4.
                size_t First = PerCorner.size() - Loop.Edges.size();
                for (size_t Corner = 0; Corner < Each.second.size(); ++Corner)
                {
                    int Index = Each.second[Corner];
                    // Indices past the end of the set's points become -1, so a stored index other
                    // than -1 can be used on the set directly.
                    PerCorner[First + Corner] = Index >= 0 && (size_t)Index < Size(Set) ? Index : -1;
                }
            }
        };
        AddIndices(Loop.UVs, UVSetByIndex, Topology.UVSets, &MayaMeshUVSet::FaceVertexUV,
                   [](const MayaMeshUVSet &Set) { return Set.U.size(); });
        // RGBA holds four floats per colour, so its length is divided by four to get the number of
        // valid indices.
        AddIndices(Loop.Colors, ColorSetByIndex, Topology.ColorSets, &MayaMeshColorSet::FaceVertexColor,
                   [](const MayaMeshColorSet &Set) { return Set.RGBA.size() / 4; });
        return true;
    }

    void ReadFaces()
    {
        // Both arrays start at 0 and gain an end after each kept face, so they have one entry more
        // than there are polygons. A quad with a triangular hole followed by a triangle gives
        // PolygonStarts 0, 7, 10 and PolygonLoops 0, 2, 3, while LoopStarts, which has no closing
        // entry, is 0, 4, 7.
        Topology.PolygonStarts.push_back(0);
        Topology.PolygonLoops.push_back(0);
        ForEachStoredData(Node, "face", [&](long long, const MObject &Data) {
            // An element with other data or without loops is passed over and is not counted in the
            // warning.
            MayaPolyFaceRecord *Face = dynamic_cast<MayaPolyFaceRecord *>(Data.record());
            if (!Face || Face->Loops.empty())
                return;
            // Remembered so that a face refused at a later loop can be removed whole, including
            // the loops already added for it.
            size_t Corners = Topology.FaceVertices.size(), Loops = Topology.LoopStarts.size();
            bool Kept = true;
            for (const MayaPolyFaceRecord::Loop &Loop : Face->Loops)
                Kept = Kept && AddLoop(Loop);
            if (!Kept)
            {
                // All arrays that run per corner must be cut together. If one were left longer,
                // the indices of the next face would be attached to the wrong corners.
                Topology.FaceVertices.resize(Corners);
                Topology.FaceVertexEdges.resize(Corners);
                Topology.LoopStarts.resize(Loops);
                for (MayaMeshUVSet &Set : Topology.UVSets)
                    Set.FaceVertexUV.resize(Corners);
                for (MayaMeshColorSet &Set : Topology.ColorSets)
                    Set.FaceVertexColor.resize(Corners);
                ++DroppedFaces;
                return;
            }
            Topology.PolygonStarts.push_back((int)Topology.FaceVertices.size());
            Topology.PolygonLoops.push_back((int)Topology.LoopStarts.size());
        });
        for (MayaMeshUVSet &Set : Topology.UVSets)
            Set.FaceVertexUV.resize(Topology.FaceVertices.size(), -1);
        for (MayaMeshColorSet &Set : Topology.ColorSets)
            Set.FaceVertexColor.resize(Topology.FaceVertices.size(), -1);
    }
};

// Returns the first match, and 0 when the name is unknown or the list is empty. A result of 0
// therefore does not prove that a set exists.
int SetNamed(const std::string &Name, const std::vector<std::string> &Names)
{
    for (size_t Index = 0; Index < Names.size(); ++Index)
        if (Names[Index] == Name)
            return (int)Index;
    return 0;
}

// VertexCount must be known before the faces are read, because AddLoop checks each vertex against
// it.
std::shared_ptr<const MayaMeshTopology> ReadOwnTopology(MayaNode *Node, int VertexCount)
{
    auto Topology = std::make_shared<MayaMeshTopology>();
    Topology->VertexCount = VertexCount;
    TopologyReader Reader{Node, *Topology, {}, {}, 0};
    Reader.ReadEdges();
    Reader.ReadSets<MayaMeshUVSet>("uvSet", "uvSetName", "uvSetPoints", Topology->UVSets, Reader.UVSetByIndex,
                                   [](MayaMeshUVSet &Set, size_t Point, const double *Leaves, unsigned Count) {
                                       // Grows U and V together, so the size of U alone is a valid
                                       // bound for both in AddLoop.
                                       if (Set.U.size() <= Point)
                                           Set.U.resize(Point + 1, 0.0f), Set.V.resize(Point + 1, 0.0f);
                                       Set.U[Point] = Count > 0 ? (float)Leaves[0] : 0;
                                       Set.V[Point] = Count > 1 ? (float)Leaves[1] : 0;
                                   });
    Reader.ReadSets<MayaMeshColorSet>("colorSet", "colorName", "colorSetPoints", Topology->ColorSets,
                                      Reader.ColorSetByIndex,
                                      [](MayaMeshColorSet &Set, size_t Point, const double *Leaves,
                                         unsigned Count) {
                                          // Point 2 needs 12 floats. A stored colour with only
                                          // three leaves gets alpha 1, whereas a point never
                                          // stored keeps four zeros, alpha included.
                                          if (Set.RGBA.size() <= 4 * Point)
                                              Set.RGBA.resize(4 * (Point + 1), 0.0f);
                                          for (unsigned Channel = 0; Channel < 4; ++Channel)
                                              Set.RGBA[4 * Point + Channel] = Channel < Count ? (float)Leaves[Channel]
                                                                              : Channel == 3 ? 1.0f
                                                                                             : 0.0f;
                                      });
    // Has to follow the edges and both kinds of sets: AddLoop looks up vertices in EdgeVertices
    // and resolves set numbers through the two index tables.
    Reader.ReadFaces();
    if (Reader.DroppedFaces > 0)
        EmitMayaMessage(MayaMessageWarning, "mesh " + Node->Name + ": " + std::to_string(Reader.DroppedFaces) +
                                                " face(s) name edges or vertices the mesh does not have; left out");
    std::vector<std::string> Names;
    for (const MayaMeshUVSet &Set : Topology->UVSets)
        Names.push_back(Set.Name);
    Topology->CurrentUVSet = SetNamed(StoredText(Node, "currentUVSet"), Names);
    Names.clear();
    for (const MayaMeshColorSet &Set : Topology->ColorSets)
        Names.push_back(Set.Name);
    Topology->CurrentColorSet = SetNamed(StoredText(Node, "currentColorSet"), Names);
    // The fallback 3 is the same number RegisterMeshNodeType gives the attribute as its default.
    Topology->NormalMethod = (int)StoredNumber(Node, "vertexNormalMethod", 3);
    return Topology;
}

std::vector<double> ReadOwnPoints(MayaNode *Node)
{
    std::vector<double> Points;
    ForEachStoredElement(Node, "vrts", [&](long long Index, const double *Leaves, unsigned Count) {
        if (Index >= (1 << 24))
            return;
        // Points are placed by logical index and the array grows in whole triples, so index 5
        // makes it at least 18 doubles long and points skipped on the way are at the origin.
        if ((long long)Points.size() < 3 * (Index + 1))
            Points.resize(3 * (size_t)(Index + 1), 0.0);
        for (unsigned Axis = 0; Axis < 3 && Axis < Count; ++Axis)
            Points[3 * (size_t)Index + Axis] = Leaves[Axis];
    });
    return Points;
}

// Per-face-vertex user normals; Maya writes 1e+20 for "not set".
void ReadUserNormals(MayaNode *Node, MayaMeshGeometry &Geometry)
{
    size_t Corners = Geometry.Topology->FaceVertices.size();
    ForEachStoredElement(Node, "normals", [&](long long Index, const double *Leaves, unsigned Count) {
        if (Index < 0 || (size_t)Index >= Corners || Count < 3)
            return;
        // The limit lies well below 1e+20, so a marker that was rounded on the way is still
        // recognised. One such component is enough to leave the whole normal unset.
        if (std::fabs(Leaves[0]) >= 1e19 || std::fabs(Leaves[1]) >= 1e19 || std::fabs(Leaves[2]) >= 1e19)
            return;
        // The arrays are created at the first usable normal. An empty UserNormalSet thus means
        // that the mesh has no user normals at all.
        if (Geometry.UserNormalSet.empty())
        {
            Geometry.UserNormalSet.assign(Corners, 0);
            Geometry.UserNormals.assign(3 * Corners, 0.0f);
        }
        Geometry.UserNormalSet[(size_t)Index] = 1;
        for (int Axis = 0; Axis < 3; ++Axis)
            Geometry.UserNormals[3 * (size_t)Index + Axis] = (float)Leaves[Axis];
    });
}

// Tweaks are offsets added to existing points and never create new ones. With 8 points there are
// 24 values: index 7 ends at 23 and is applied, index 8 would end at 26 and is ignored.
void AddTweaks(MayaNode *Node, std::vector<double> &Points)
{
    ForEachStoredElement(Node, "pnts", [&](long long Index, const double *Leaves, unsigned Count) {
        if (Index < 0 || 3 * (size_t)Index + 2 >= Points.size())
            return;
        for (unsigned Axis = 0; Axis < 3 && Axis < Count; ++Axis)
            Points[3 * (size_t)Index + Axis] += Leaves[Axis];
    });
}

// ---- Evaluation cache -----------------------------------------------------

struct EvaluationCache
{
    unsigned long long Generation = ~0ull;
    // NAN equals nothing, so the first call takes over its own time.
    double Time = NAN;
    std::unordered_map<const MayaNode *, std::shared_ptr<const MayaMeshGeometry>> Shapes;
    // Holds the history nodes already reported, not the meshes, so a node that feeds several
    // meshes is named once.
    std::set<const MayaNode *> Warned;
    // Shapes whose evaluation is under way, used to stop a connection cycle.
    std::set<const MayaNode *> Evaluating;
};

EvaluationCache &Cache(double Time)
{
    static EvaluationCache Kept;
    if (Kept.Generation != Scene().Generation)
    {
        Kept.Generation = Scene().Generation;
        // Warnings may be given again after the scene changes, but not after a mere change of
        // time, which would repeat them at each frame. Evaluating is kept, since its entries
        // belong to calls still running.
        Kept.Warned.clear();
        Kept.Shapes.clear();
    }
    if (!(Kept.Time == Time) && Kept.Evaluating.empty())
    {
        Kept.Time = Time;
        Kept.Shapes.clear();
    }
    return Kept;
}

std::shared_ptr<const MayaMeshGeometry> OwnGeometry(MayaNode *Node)
{
    auto Geometry = std::make_shared<MayaMeshGeometry>();
    Geometry->Points = ReadOwnPoints(Node);
    // The topology follows from the node's own values alone: it is read
    // again only when they change.
    if (!Node->OwnTopology || Node->OwnTopologyVersion != Node->ValueVersion)
    {
        // The count is exact because ReadOwnPoints grows in triples. It is part of the stored
        // topology, so a change in the number of points has to come with a new ValueVersion.
        Node->OwnTopology = ReadOwnTopology(Node, (int)(Geometry->Points.size() / 3));
        Node->OwnTopologyVersion = Node->ValueVersion;
    }
    Geometry->Topology = Node->OwnTopology;
    // Points without faces still count as geometry; only a shape with neither gives null.
    if (Geometry->Topology->PolygonCount() == 0 && Geometry->Points.empty())
        return nullptr;
    // Needs the topology in place, because normals are indexed by face corner and checked against
    // its corner count.
    ReadUserNormals(Node, *Geometry);
    return Geometry;
}

// The geometry of the history feeding the shape; null when nothing feeds it
// or what feeds it is not evaluated by the host (warned once, naming it).
std::shared_ptr<const MayaMeshGeometry> HistoryGeometry(MayaNode *Node, double Time, EvaluationCache &Kept,
                                                        bool &Fed)
{
    MayaAttribute *InMesh = FindNodeAttribute(Node, "inMesh");
    MayaSteps Steps{{InMesh, -1}};
    size_t Matched = 0;
    MayaConnection *Incoming = InMesh ? IncomingConnection(Node, Steps, &Matched) : nullptr;
    Fed = Incoming != nullptr;
    if (!Incoming)
        return nullptr;
    MayaPlugValue Value;
    std::shared_ptr<const MayaMeshGeometry> Geometry;
    if (ReadPlugValue(Node, Steps, Time, Value))
        Geometry = GeometryOf(Value.Data);
    // insert reports whether the node was new to the set, so the test and the marking are one
    // step.
    if (!Geometry && Kept.Warned.insert(Incoming->Source.Node).second)
        EmitMayaMessage(MayaMessageWarning, "mesh " + Node->Name + ": its history node " +
                                                Incoming->Source.Node->Name + " (" +
                                                Incoming->Source.Node->Type->Name +
                                                ") is not evaluated; the mesh keeps the geometry it holds");
    return Geometry;
}
}  // namespace

// The result is shared and may be null; a null found by a full evaluation is cached as well.
// Tweaks apply to history geometry and to the shape's own alike.
std::shared_ptr<const MayaMeshGeometry> EvaluateMeshShape(MayaNode *Node, double Time)
{
    if (!Node || !Node->Alive || !KindIsA(Node->Kind, MFn::kMesh))
        return nullptr;
    EvaluationCache &Kept = Cache(Time);
    auto Found = Kept.Shapes.find(Node);
    if (Found != Kept.Shapes.end())
        return Found->second;
    // A shape that feeds its own history (a connection cycle) has none.
    if (!Kept.Evaluating.insert(Node).second)
        return nullptr;
    bool Fed = false;
    std::shared_ptr<const MayaMeshGeometry> Source = HistoryGeometry(Node, Time, Kept, Fed);
    // Covers both a shape without history and one whose history gives no geometry.
    if (!Source)
        Source = OwnGeometry(Node);
    Kept.Evaluating.erase(Node);
    std::shared_ptr<const MayaMeshGeometry> Result = Source;
    if (Source && HasStoredElements(Node, "pnts"))
    {
        // Source may also be held by the node that produced it, so the tweaks go into a copy. The
        // topology pointer is shared by both; shapes without tweaks skip the copy entirely.
        auto Tweaked = std::make_shared<MayaMeshGeometry>(*Source);
        AddTweaks(Node, Tweaked->Points);
        Result = Tweaked;
    }
    // Looked up afresh, because evaluating the history can have added other shapes to the map.
    Kept.Shapes[Node] = Result;
    return Result;
}

void RegisterMeshNodeType()
{
    MayaNodeType *Mesh = DeclareNodeType("mesh", MFn::kMesh, "shape", true, true);
    static const char *const Vertex[6] = {"vrtx", "vx", "vrty", "vy", "vrtz", "vz"};
    static const char *const Tweak[6] = {"pntx", "px", "pnty", "py", "pntz", "pz"};
    static const char *const Normal[6] = {"normalx", "nx", "normaly", "ny", "normalz", "nz"};
    AddTypeAttribute(Mesh, Typed("inMesh", "i", MFnData::kMesh));
    AddTypeAttribute(Mesh, Output(Typed("outMesh", "o", MFnData::kMesh)));
    AddTypeAttribute(Mesh, Output(ArrayOf(Typed("worldMesh", "w", MFnData::kMesh)), WorldMeshIndices));
    AddTypeAttribute(Mesh, ArrayOf(Triple("vrts", "vt", Vertex)));
    AddTypeAttribute(Mesh, ArrayOf(Triple("pnts", "pt", Tweak)));
    // ReadEdges takes the children by position: two vertices, then the smooth flag.
    AddTypeAttribute(Mesh, NewCompoundAttribute("edge", "ed",
                                                {Leaf("edg1", "e1", MFnNumericData::kLong),
                                                 Leaf("edg2", "e2", MFnNumericData::kLong),
                                                 Leaf("edgh", "eh", MFnNumericData::kLong)},
                                                true));
    // Declared with the mesh data type, while ReadFaces accepts only elements whose record is a
    // MayaPolyFaceRecord.
    AddTypeAttribute(Mesh, ArrayOf(Typed("face", "fc", MFnData::kMesh)));
    AddTypeAttribute(Mesh, ArrayOf(Triple("normals", "n", Normal)));
    AddTypeAttribute(Mesh, NewCompoundAttribute("uvSet", "uvst",
                                                {Typed("uvSetName", "uvsn", MFnData::kString),
                                                 ArrayOf(MFnNumericAttribute().create(
                                                     "uvSetPoints", "uvsp", Leaf("uvSetPointsU", "uvspu"),
                                                     Leaf("uvSetPointsV", "uvspv")))},
                                                true));
    AddTypeAttribute(Mesh, Typed("currentUVSet", "cuvs", MFnData::kString));
    // The children of colorSetPoints are read by position as R, G, B and A, so their order must
    // stay.
    AddTypeAttribute(Mesh, NewCompoundAttribute(
                               "colorSet", "clst",
                               {Typed("colorName", "clsn", MFnData::kString),
                                Leaf("clamped", "clam", MFnNumericData::kBoolean),
                                Leaf("representation", "rprt", MFnNumericData::kLong),
                                NewCompoundAttribute("colorSetPoints", "clsp",
                                                     {Leaf("colorSetPointsR", "clpr"), Leaf("colorSetPointsG", "clpg"),
                                                      Leaf("colorSetPointsB", "clpb"), Leaf("colorSetPointsA", "clpa")},
                                                     true)},
                               true));
    AddTypeAttribute(Mesh, Typed("currentColorSet", "ccls", MFnData::kString));
    AddTypeAttribute(Mesh, Leaf("displayColors", "dcol", MFnNumericData::kBoolean));
    AddTypeAttribute(Mesh, Typed("displayColorChannel", "dcc", MFnData::kString));
    MObject Method = Leaf("vertexNormalMethod", "vnm", MFnNumericData::kLong);
    MFnNumericAttribute(Method).setDefault(3);
    AddTypeAttribute(Mesh, Method);
}
