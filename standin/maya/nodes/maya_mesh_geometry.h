#ifndef STANDIN_MAYA_MESH_GEOMETRY_H
#define STANDIN_MAYA_MESH_GEOMETRY_H

// Polygon meshes as the host evaluates them: the topology a mesh shape's
// attributes give (faces of signed edges with holes, UV and colour sets,
// per-face-vertex user normals, blind data) shared between every evaluated
// state, and the points of one state (the shape's own, or what the
// deformers upstream made of them). Normals and triangulations follow the
// points and are worked out when first asked for.

#include "standin/maya/scene/maya_scene.h"

#include <maya/MMatrix.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct MayaMeshUVSet
{
    std::string Name;
    std::vector<float> U, V;
    std::vector<int> FaceVertexUV;  // per face-vertex, -1 for none
};

struct MayaMeshColorSet
{
    std::string Name;
    std::vector<float> RGBA;           // four per colour
    std::vector<int> FaceVertexColor;  // per face-vertex, -1 for none
};

// One value of a blind data attribute: integers and booleans in Integer,
// floats and doubles in Real, strings and binary bytes in Text.
struct MayaBlindValue
{
    long long Integer = 0;
    double Real = 0;
    std::string Text;
};

// The blind data of one type on one kind of component: per component
// index, the values by attribute long name.
struct MayaBlindData
{
    int TypeId = 0;
    MFn::Type ComponentKind = MFn::kMeshPolygonComponent;
    std::map<int, std::map<std::string, MayaBlindValue>> Values;
};

struct MayaMeshTopology
{
    int VertexCount = 0;
    std::vector<int> EdgeVertices;         // two per edge
    std::vector<unsigned char> EdgeSmooth;  // per edge, 1 for smooth
    // Per polygon its face-vertices: the outer loop, then each hole's.
    std::vector<int> PolygonStarts;  // polygon count + 1 offsets into FaceVertices
    std::vector<int> FaceVertices;   // mesh vertex per face-vertex
    std::vector<int> FaceVertexEdges;  // per face-vertex the edge to the loop's next one
    std::vector<int> LoopStarts;     // offsets of every loop into FaceVertices, in order
    std::vector<int> PolygonLoops;   // polygon count + 1 offsets into LoopStarts
    std::vector<MayaMeshUVSet> UVSets;
    std::vector<MayaMeshColorSet> ColorSets;
    int CurrentUVSet = 0;     // index into UVSets
    int CurrentColorSet = 0;  // index into ColorSets
    // How computed vertex normals weigh their faces: 0 equally, 1 by the
    // corner's angle, 2 by the face's area, 3 by both.
    int NormalMethod = 3;
    std::vector<MayaBlindData> BlindData;

    int PolygonCount() const { return PolygonStarts.empty() ? 0 : (int)PolygonStarts.size() - 1; }
    int PolygonVertexCount(int Polygon) const { return PolygonStarts[Polygon + 1] - PolygonStarts[Polygon]; }
};

struct MayaMeshGeometry
{
    std::shared_ptr<const MayaMeshTopology> Topology;
    std::vector<double> Points;  // three per vertex, object space
    // Per face-vertex: the user normal (three) and whether it is set.
    std::vector<float> UserNormals;
    std::vector<unsigned char> UserNormalSet;

    // Per face-vertex normal in object space: the user normal, or the
    // vertex's normal averaged over the faces that meet it across smooth
    // edges (a hard edge splits it); computed once.
    const std::vector<float> &FaceVertexNormals() const;
    // Per polygon: whether it triangulates, and its triangles as
    // polygon-relative face-vertex positions (three per triangle).
    bool HasValidTriangulation(int Polygon) const;
    const int *PolygonTriangles(int Polygon, int *TriangleCount) const;
    // The polygon's normal (Newell's, normalised; zero for a degenerate one).
    void PolygonNormal(int Polygon, double *Normal) const;

private:
    void Triangulate() const;
    mutable std::vector<float> Normals;
    mutable bool NormalsMade = false;
    mutable std::vector<int> TriangleStarts;  // polygon count + 1 offsets into Triangles (in triangles)
    mutable std::vector<int> Triangles;
    mutable std::vector<unsigned char> Valid;
    mutable bool Triangulated = false;
};

// The data value a mesh plug carries.
struct MayaMeshDataRecord : MayaDataRecord
{
    MayaMeshDataRecord() : MayaDataRecord(MFn::kMeshData) {}
    std::shared_ptr<const MayaMeshGeometry> Geometry;
};

// One polyFaces value: the face and its holes as signed edges (an edge e
// read backwards is -1 - e), and its UV and colour indices per loop.
struct MayaPolyFaceRecord : MayaDataRecord
{
    MayaPolyFaceRecord() : MayaDataRecord(MFn::kMeshData) {}
    struct Loop
    {
        std::vector<int> Edges;
        std::map<int, std::vector<int>> UVs;     // by UV set index
        std::map<int, std::vector<int>> Colors;  // by colour set index
    };
    std::vector<Loop> Loops;  // the face, then its holes
};

// A componentList value: component names as Maya writes them ("vtx[0:5]",
// "f[2]", "vtx[*]").
struct MayaComponentListRecord : MayaDataRecord
{
    MayaComponentListRecord() : MayaDataRecord(MFn::kComponentListData) {}
    std::vector<std::string> Components;
};

// A component object: the indices of parts of one kind
// (kMeshVertComponent, kMeshEdgeComponent, kMeshPolygonComponent).
struct MayaComponentRecord : MayaObjectRecord
{
    explicit MayaComponentRecord(MFn::Type Kind) : MayaObjectRecord(Kind) {}
    std::vector<int> Elements;
};
// A component of a componentList name ("vtx[0:5]", "f[2]", "e[1]"), its
// "[*]" spelled out over Count parts; null for names of other kinds.
MObject ComponentFromName(const std::string &Name, int VertexCount, int EdgeCount, int PolygonCount);

// Reads a polyFaces value from setAttr's words ("f 4 0 1 2 3 mu 0 4 0 1 2 3
// h 3 ..."): one record per face, in order; false with an error text for
// words of another form.
bool ParsePolyFaces(const std::vector<std::string> &Words, std::vector<MObject> &Faces, std::string *Error);
// Reads a componentList value: a count and that many component names.
bool ParseComponentList(const std::vector<std::string> &Words, MObject &List, std::string *Error);

// The -type form of a polyFaces or componentList value as setAttr takes it
// ("-type \"polyFaces\" f 4 0 1 2 3 mu 0 4 0 1 2 3"); false for other data.
bool MeshDataText(const MayaDataRecord *Record, std::string &Text);

// The indices a component name covers for a component kind ("vtx", "f",
// "e"); All is set for "[*]". False when the name is of another kind or
// malformed.
bool ComponentIndices(const std::string &Component, const char *Kind, std::vector<int> &Indices, bool &All);

// The geometry a mesh data object holds; null for other objects.
std::shared_ptr<const MayaMeshGeometry> GeometryOf(const MObject &Data);
MObject NewMeshData(std::shared_ptr<const MayaMeshGeometry> Geometry);

// The evaluated geometry of a mesh shape (its outMesh) at a time; null when
// the node is no mesh or has no geometry.
std::shared_ptr<const MayaMeshGeometry> EvaluateMeshShape(MayaNode *Mesh, double Time);

// setAttr's mesh data forms (maya_mesh_set_attr.cpp): whether a -type
// names one ("polyFaces", "componentList"), setting such a value, and the
// compact lists of a sparse number array below an element range
// ("wl[0:428].w"); Handled stays false for plugs of other forms.
bool IsMeshDataType(const std::string &TypeName);
MStatus SetMeshDataValue(const MayaPlugAddress &Address, const std::string &TypeName,
                         const std::vector<std::string> &Values);
MStatus SetSparseElementLists(const std::string &Plug, MayaNode *RelativeNode, const std::vector<std::string> &Values,
                              bool &Handled);

// ---- Sets, deformers and blind data -----------------------------------

// Held by a deformer's compute while it reads further geometry: computes
// that read geometry restart the plug reader's own depth count, so a cycle
// among deformers ends once they nest more than 64 deep.
struct DeformerEvaluationDepth
{
    static int &Current()
    {
        static int Depth = 0;
        return Depth;
    }
    DeformerEvaluationDepth() { ++Current(); }
    ~DeformerEvaluationDepth() { --Current(); }
    bool TooDeep() const { return Current() > 64; }
};

// A member of an object set: an instance of a DAG node, whole (Group -1) or
// one of its object groups with that group's components.
struct MayaSetMember
{
    MayaNode *Node = nullptr;
    long long Instance = 0;
    long long Group = -1;
    std::vector<std::string> Components;
};
// The set's DAG members in connection order.
std::vector<MayaSetMember> SetMembers(MayaNode *Set);
// The set a deformer uses (its message feeds the set's usedBy); null for none.
MayaNode *DeformerSetOf(MayaNode *Deformer);
// The element of the deformer's outputGeometry that reaches the shape (0
// when none does).
long long DeformerGeometryIndex(MayaNode *Deformer, MayaNode *Shape);
// The vertices of that geometry in the deformer's set (every vertex when
// the deformer has no set), ascending.
std::vector<int> DeformerMembers(MayaNode *Deformer, long long GeometryIndex, int VertexCount);

// The blind data template of a type id; null for none.
MayaNode *FindBlindDataTemplate(int TypeId);
// A blind data attribute's format name ("int", "float", "double",
// "boolean", "string", "binary") by its attribute type: numbers by their
// kind, string data as "string", message attributes (what this host writes
// for binary data) as "binary".
std::string AttributeBlindDataFormat(const MayaAttribute *Attribute);
// The format of a template's attribute; empty when there is none.
std::string BlindDataFormat(int TypeId, const std::string &LongName);

#endif
