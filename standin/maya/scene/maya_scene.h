#ifndef STANDIN_MAYA_SCENE_H
#define STANDIN_MAYA_SCENE_H

// The stand-in host's own model behind the SDK classes: reference-counted
// records of nodes, attributes and data values, node types with their static
// attribute schemas, per-node value trees, connections in creation order and
// the DAG. Only the host's own sources include this header.

#include <maya/MAngle.h>
#include <maya/MDagPath.h>
#include <maya/MDistance.h>
#include <maya/MFn.h>
#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MTime.h>

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class MPxData;

// ---- Results -----------------------------------------------------------

// Hand a result to a caller's optional status: kSuccess or
// kInvalidParameter, or the given status. Only a bool goes to SetStatus (a
// status code there would silently read as a bool).
void SetStatus(MStatus *ReturnStatus, bool Success);
template <typename T> void SetStatus(MStatus *ReturnStatus, T) = delete;
void ReportStatus(MStatus *ReturnStatus, MStatus Status);
// kInvalidParameter, with Text in the caller's optional error text.
MStatus InvalidParameter(std::string *Error, const std::string &Text);

// ---- Records -----------------------------------------------------------

// Every host object an MObject can name. RefCount counts the MObjects and
// the owning containers that hold the record; the last release deletes it.
struct MayaObjectRecord
{
    explicit MayaObjectRecord(MFn::Type Kind) : Kind(Kind) {}
    virtual ~MayaObjectRecord() {}
    int RefCount = 0;
    MFn::Type Kind;
};

void RetainRecord(MayaObjectRecord *Record);
void ReleaseRecord(MayaObjectRecord *Record);
bool KindIsA(MFn::Type Kind, MFn::Type Base);
const char *KindName(MFn::Type Kind);

template <typename T> T *RecordAs(const MObject &Object, MFn::Type Base)
{
    MayaObjectRecord *Record = Object.record();
    return Record && KindIsA(Record->Kind, Base) ? static_cast<T *>(Record) : nullptr;
}

// ---- Attributes --------------------------------------------------------

enum MayaAttributeKind
{
    AttributeNumeric,
    AttributeUnit,
    AttributeTyped,
    AttributeEnum,
    AttributeCompound,
    AttributeMessage,
    AttributeMatrix,
    // An attribute a scene file names that the host does not model (made
    // for the connections to it); it holds no value.
    AttributeOpaque
};

enum MayaUnitKind
{
    UnitNone,
    UnitDistance,
    UnitAngle,
    UnitTime
};

struct MayaNode;
struct MayaPlugValue;

typedef std::vector<MPlug::Step> MayaSteps;

// Gives the value of an output attribute at a time (in seconds).
typedef bool MayaComputeFunction(MayaNode *Node, const MayaSteps &Steps, double Time, MayaPlugValue &Value);
// Gives the element indices that a computed array attribute has.
typedef std::vector<long long> MayaComputedIndicesFunction(MayaNode *Node);

struct MayaAttribute : MayaObjectRecord
{
    explicit MayaAttribute(MFn::Type Kind) : MayaObjectRecord(Kind) {}
    ~MayaAttribute() override;

    std::string LongName, ShortName;
    MayaAttributeKind AttributeKind = AttributeNumeric;
    // Numeric leaves and numeric compounds (k2Double ...).
    MFnNumericData::Type NumericType = MFnNumericData::kInvalid;
    MayaUnitKind Unit = UnitNone;
    bool SinglePrecision = false;
    MFnData::Type DataType = MFnData::kInvalid;
    unsigned PluginTypeId = 0;
    // Defaults in internal units.
    double Default = 0;
    std::string DefaultText;
    std::vector<std::pair<std::string, int>> EnumFields;
    std::vector<MayaAttribute *> Children;  // retained
    MayaAttribute *Parent = nullptr;
    bool Array = false, Hidden = false, Keyable = false, Connectable = true;
    bool Readable = true, Writable = true, Storable = true;
    bool Dynamic = false;
    // A set's member plug: takes an instance's instObjGroups element or one
    // of its objectGroups.
    bool SetMemberPlug = false;
    // An array with one element per instance of the DAG node (worldMatrix,
    // instObjGroups ...): named without an index, it is the named
    // instance's element.
    bool PerInstance = false;
    // Set once a connection names a plug through this attribute on any node
    // (never cleared): the elements of an array without it need no walk of
    // the connections.
    bool EverConnected = false;
    // Flags of addAttr that the host keeps but does not model (-nn, -min,
    // -max ...), as written; written back with the attribute.
    std::string UnmodelledFlags;
    // Set once the attribute belongs to a node type or a node.
    bool Owned = false;
    MayaComputeFunction *Compute = nullptr;
    MayaComputedIndicesFunction *ComputedIndices = nullptr;
};

// Compound attributes nest at most this deep (a bound for files).
const unsigned MaximumAttributeDepth = 64;

bool IsNumericCompound(const MayaAttribute *Attribute);
// The attribute kind of a numeric compound type (k3Double ...).
MFn::Type NumericCompoundKind(MFnNumericData::Type Type);
bool IsLeafNumber(const MayaAttribute *Attribute);
// Leaf count of one value of the attribute (1 for leaves, the sum of the
// children's for compounds, 16 for matrices).
unsigned AttributeLeafCount(const MayaAttribute *Attribute);
// The attribute and its descendants, parent first.
void FlattenAttribute(MayaAttribute *Attribute, std::vector<MayaAttribute *> &Out);
MFnNumericData::Type ComponentType(MFnNumericData::Type CompoundType);
unsigned ComponentCount(MFnNumericData::Type Type);

// ---- Node types --------------------------------------------------------

struct MayaNodeType
{
    std::string Name;
    MFn::Type Kind = MFn::kDependencyNode;
    const MayaNodeType *Parent = nullptr;
    bool Dag = false, Shape = false, Abstract = false;
    // A type a scene file names that the host does not model: its nodes
    // keep what the file gives them as data.
    bool Opaque = false;
    // Flattened, inherited attributes first.
    std::vector<MayaAttribute *> Attributes;
    std::unordered_map<std::string, MayaAttribute *> ByName;
};

const MayaNodeType *FindNodeType(const std::string &Name);
// Declares a type below a parent type (null for the root type); its own
// attributes follow with AddTypeAttribute.
MayaNodeType *DeclareNodeType(const char *Name, MFn::Type Kind, const char *ParentName, bool Dag = false,
                              bool Shape = false, bool Abstract = false);
MayaAttribute *AddTypeAttribute(MayaNodeType *Type, const MObject &Attribute);
// A compound attribute with the given children, an array attribute when
// Array; for the attribute schemas of node types.
MObject NewCompoundAttribute(const char *LongName, const char *ShortName, std::initializer_list<MObject> Children,
                             bool Array = false);

// ---- Values and nodes --------------------------------------------------

// The elements of an array whose elements are flat numbers (a number, or a
// compound of numbers only), kept side by side: their indices in order, and
// for each element its leaves (in LeafSteps order) and whether each was set.
struct MayaPackedElements
{
    unsigned LeafCount = 1;
    std::vector<long long> Indices;
    std::vector<double> Numbers;
    std::vector<bool> Set;
};

// Whether an array attribute keeps its elements packed.
bool HasPackedElements(const MayaAttribute *Attribute);

// The elements of an array value by logical index, kept sorted by index in
// one block: iteration goes in logical index order (the physical order), an
// element is found at its own position when the indices below it are dense
// (0, 1, 2 ..., as scene files write them) and by binary search otherwise.
// Adding an element moves the ones after it: hold no reference into the
// elements across an insertion.
template <typename Value> class MayaElementMap
{
public:
    typedef std::pair<long long, Value> Entry;
    typedef typename std::vector<Entry>::iterator iterator;
    typedef typename std::vector<Entry>::const_iterator const_iterator;
    typedef typename std::vector<Entry>::const_reverse_iterator const_reverse_iterator;

    iterator begin() { return Entries.begin(); }
    iterator end() { return Entries.end(); }
    const_iterator begin() const { return Entries.begin(); }
    const_iterator end() const { return Entries.end(); }
    const_reverse_iterator rbegin() const { return Entries.rbegin(); }
    const_reverse_iterator rend() const { return Entries.rend(); }
    bool empty() const { return Entries.empty(); }
    size_t size() const { return Entries.size(); }

    iterator find(long long Index)
    {
        iterator Found = Entries.begin() + (std::ptrdiff_t)Position(Index);
        return Found != Entries.end() && Found->first == Index ? Found : Entries.end();
    }
    const_iterator find(long long Index) const { return const_cast<MayaElementMap *>(this)->find(Index); }
    // The element at the index, added (default valued) when missing.
    Value &operator[](long long Index)
    {
        size_t At = Position(Index);
        if (At == Entries.size() || Entries[At].first != Index)
            Entries.emplace(Entries.begin() + (std::ptrdiff_t)At, Index, Value());
        return Entries[At].second;
    }

private:
    // Where the element of that index is or would be inserted.
    size_t Position(long long Index) const
    {
        size_t Count = Entries.size();
        if (Count == 0 || Index > Entries[Count - 1].first)
            return Count;
        if (Index >= 0 && (unsigned long long)Index < Count && Entries[(size_t)Index].first == Index)
            return (size_t)Index;
        size_t Low = 0, High = Count;
        while (Low < High)
        {
            size_t Middle = Low + (High - Low) / 2;
            if (Entries[Middle].first < Index)
                Low = Middle + 1;
            else
                High = Middle;
        }
        return Low;
    }

    std::vector<Entry> Entries;
};

// One attribute's value on one node: a leaf number (internal units), a
// text, a data object, array elements (packed for flat numbers) and
// compound children. IsSet marks values that were written (the rest read as
// defaults).
struct MayaPlugValue
{
    bool IsSet = false;
    double Number = 0;
    std::string Text;
    MObject Data;
    MayaElementMap<MayaPlugValue> Elements;
    std::unique_ptr<MayaPackedElements> Packed;
    std::map<const MayaAttribute *, MayaPlugValue> Children;
};

struct MayaConnection;
struct MayaAnimCurveKeys;
struct MayaBlendShapeTargets;
struct MayaMeshTopology;
struct MayaSceneReference;

// A plug's last step, by which a node finds its incoming connections
// without walking all of them.
struct MayaStepKey
{
    const MayaAttribute *Attribute;
    long long Index;
    bool operator==(const MayaStepKey &Other) const { return Attribute == Other.Attribute && Index == Other.Index; }
};
struct MayaStepKeyHash
{
    size_t operator()(const MayaStepKey &Key) const
    {
        return std::hash<const void *>()(Key.Attribute) ^ std::hash<long long>()(Key.Index) * 31;
    }
};

struct MayaNode : MayaObjectRecord
{
    MayaNode(const MayaNodeType *Type) : MayaObjectRecord(Type->Kind), Type(Type) {}
    ~MayaNode() override;

    const MayaNodeType *Type;
    std::string Name;
    bool Alive = true;
    bool Default = false;
    // Made with createNode -s: the scene's node of that name is reused.
    bool Shared = false;
    std::vector<MayaAttribute *> DynamicAttributes;  // flattened, retained
    std::map<const MayaAttribute *, MayaPlugValue> Values;
    std::vector<MayaNode *> Parents, Children;
    std::vector<MayaConnection *> Connections;  // creation order
    std::unordered_multimap<MayaStepKey, MayaConnection *, MayaStepKeyHash> IncomingByLastStep;
    // The highest element of each top-level array that a connection names
    // (where connectAttr -na goes on from).
    std::unordered_map<const MayaAttribute *, long long> LastConnectedElement;
    // Kept from scene files and written back: the node's id (rename -uid)
    // and the statements about it the host does not model, as written
    // (without their ";").
    std::string Uuid;
    std::vector<std::string> RawLines;
    // The file reference the node was loaded from (null for the scene's own).
    const MayaSceneReference *Reference = nullptr;
    // Raised by every write of one of the node's values and every change of
    // a connection into the node: what is derived from its values is valid
    // for one version.
    unsigned long long ValueVersion = 0;
    // An animation curve's keys as evaluation reads them, for the version
    // they were read at (nodes/maya_anim_curve.cpp).
    std::shared_ptr<MayaAnimCurveKeys> CurveKeys;
    // A blend shape's targets as evaluation reads them, for the version
    // they were read at (nodes/maya_blend_shape.cpp).
    std::shared_ptr<MayaBlendShapeTargets> BlendTargets;
    // A mesh shape's topology as its own values give it, for the version it
    // was read at (nodes/maya_mesh.cpp).
    std::shared_ptr<const MayaMeshTopology> OwnTopology;
    unsigned long long OwnTopologyVersion = 0;
};

MayaNode *NodeOf(const MObject &Object);
MayaNode *LiveNodeOf(const MObject &Object);
// Static and dynamic attributes in node order.
std::vector<MayaAttribute *> NodeAttributes(const MayaNode *Node);
// Whether the attribute is one of the node's, static or dynamic.
bool NodeHasAttribute(const MayaNode *Node, const MayaAttribute *Attribute);
MayaAttribute *FindNodeAttribute(const MayaNode *Node, const std::string &Name);

struct MayaPlugRef
{
    MayaNode *Node = nullptr;
    MayaSteps Steps;
};

struct MayaConnection
{
    MayaPlugRef Source, Destination;
    // The file reference whose file made the connection (null for the
    // scene's own).
    const MayaSceneReference *Reference = nullptr;
};

// ---- Scene -------------------------------------------------------------

// Bounds that keep degenerate scenes (from untrusted files) tractable: no
// DAG path is deeper than this, and a walk over all paths (instances
// multiply them) stops after the second number of paths.
const size_t MaximumDagDepth = 1024;
const size_t MaximumDagPaths = 65536;

// A file the scene references, loaded under its namespace or not found.
struct MayaSceneReference
{
    std::string Namespace;  // "rig" for nodes named "rig:..."
    std::string Path;       // as the scene file names it
    bool Loaded = false;
};

// Where statements of a scene file that the host keeps as data go when the
// scene is written: with the file references before everything else, with
// the requirements of plug-ins not loaded, with the metadata structures
// after the file information, or after the nodes (relationships, then
// statements about nodes not loaded, then connections).
enum MayaRawSection
{
    RawReferences,
    RawRequirements,
    RawMetadata,
    RawRelationships,
    RawNodeStatements,
    RawConnections
};

struct MayaRawStatement
{
    MayaRawSection Section;
    std::string Text;  // as written, without its ";"
};

// World matrices of DAG path prefixes for one scene generation at one time:
// a path's matrix is its last node's local matrix times its parent path's,
// so each prefix is composed once, not once per path below it.
struct MayaWorldMatrixCache
{
    struct PrefixHash
    {
        size_t operator()(const std::pair<int, const MayaNode *> &Key) const
        {
            return std::hash<const void *>()(Key.second) * 31 + std::hash<int>()(Key.first);
        }
    };
    bool Filled = false;
    unsigned long long Generation = 0;
    double Time = 0;
    unsigned long long Resets = 0;  // raised whenever the prefixes are dropped
    // (the parent prefix's entry, -1 for the world; the last node) -> entry
    std::unordered_map<std::pair<int, const MayaNode *>, int, PrefixHash> Entries;
    std::vector<MMatrix> Matrices;
};

struct MayaScene
{
    MayaNode *World = nullptr;
    std::vector<MayaNode *> Nodes;  // creation order, retained; world excluded
    std::vector<std::unique_ptr<MayaConnection>> Connections;
    std::unordered_map<std::string, std::vector<MayaNode *>> NodesByName;
    MSelectionList Selection;
    double CurrentTime = 0;  // seconds
    double MinTime = 0, MaxTime = 0, StartTime = 0, EndTime = 0;
    MDistance::Unit LinearUnit = MDistance::kCentimeters;
    MAngle::Unit AngleUnit = MAngle::kDegrees;
    MTime::Unit TimeUnit = MTime::kFilm;
    bool ZUp = false;
    std::string FileName;
    std::vector<std::pair<std::string, std::string>> FileInfo;
    std::vector<std::unique_ptr<MayaSceneReference>> References;
    std::vector<MayaRawStatement> RawStatements;
    // The namespace ("" for the root) that new nodes go into and that names
    // without a leading ":" are looked up in first (set while a referenced
    // file is read).
    std::string Namespace;
    // Raised by every change of a value, a connection, the DAG or a node's
    // attributes; what is derived from the scene is valid for one generation.
    unsigned long long Generation = 0;
    MayaWorldMatrixCache WorldMatrices;
};

MayaScene &Scene();
// Starts a new scene generation (see MayaScene::Generation).
void MarkSceneChanged();
// Destroys every node and connection and makes the new scene's default
// nodes, units (centimetre, degree, film), playback range (1 to 24) and time.
void ResetScene();

// The scene's project folder, as Maya lays projects out: the folder above
// the scene file's when that is named "scenes", else the scene file's own;
// "." for a scene never saved.
std::string ProjectDirectory();

// Creates a node; Parent (DAG types only) null means the world. A shape
// created without a parent gets a new transform. Null with the status set
// when the type is unknown or abstract, the name invalid or the parent
// unsuitable.
MayaNode *CreateNode(const MayaNodeType *Type, const std::string &RequestedName, MayaNode *Parent,
                     MStatus *ReturnStatus);
// Names of nodes, attributes, commands and data types: letters, digits and
// "_", not starting with a digit, at most 255 characters.
bool IsValidName(const std::string &Name);
// A node name: a valid name, after namespaces ("rig:arm:joint1"), each a
// valid name.
bool IsValidNodeName(const std::string &Name);
MStatus RenameNode(MayaNode *Node, const std::string &RequestedName);
// Makes Child a child of Parent (the world when null): moved, or added as a
// further instance.
MStatus ParentNode(MayaNode *Child, MayaNode *Parent, bool AddInstance);

// The node a DAG path ends at (the world for an empty path).
MayaNode *LastNode(const std::vector<MObject> &Nodes);
// Whether a DAG node is marked as an intermediate object.
bool IsIntermediate(MayaNode *Node);
// DAG paths of a node in parent order (its instance order).
std::vector<MDagPath> AllPathsTo(MayaNode *Node);
MDagPath FirstPathTo(MayaNode *Node);
std::string FullPathName(const std::vector<MObject> &Nodes);
std::string PartialPathName(const std::vector<MObject> &Nodes);

// Resolves an object name (node name, full path, path tail, leading ":"
// ignored). Fails with an error text when none or several match.
struct MayaNamedObject
{
    MObject Node;
    MDagPath Path;
    bool IsDag = false;
};
MStatus ResolveObjectName(const std::string &Name, MayaNamedObject &Object, std::string *Error);
// The text that names a node in scene files and messages: the full path of
// its first instance for DAG nodes, else its name.
std::string NodeReferenceName(MayaNode *Node);

// ---- Plugs, values, connections ----------------------------------------

MayaSteps StepsForAttribute(MayaAttribute *Attribute);
bool StepsResolved(const MayaSteps &Steps);
bool StepsEqual(const MayaSteps &A, const MayaSteps &B);
std::string StepsName(const MayaSteps &Steps, bool LongNames, bool Condensed);

// A plug's value at a time: through its incoming connection, its compute
// function, its stored value or its default. Leaves fill Number or Text or
// Data; compounds fill Children. False when the plug cannot be read.
bool ReadPlugValue(MayaNode *Node, const MayaSteps &Steps, double Time, MayaPlugValue &Value);
// A leaf's number at a time, as ReadPlugValue gives it.
bool ReadPlugLeafNumber(MayaNode *Node, const MayaSteps &Steps, double Time, double &Number);
double ReadPlugNumber(MayaNode *Node, MayaAttribute *Attribute, double Time);
double ReadChildNumber(MayaNode *Node, MayaAttribute *Compound, unsigned Child, double Time);
// Stores a value at a plug (creating its elements); fails for unresolved
// plugs, compounds and plugs that cannot hold the value.
MStatus WriteLeafNumber(MayaNode *Node, const MayaSteps &Steps, double Value);
MStatus WriteLeafText(MayaNode *Node, const MayaSteps &Steps, const std::string &Text);
MStatus WriteLeafData(MayaNode *Node, const MayaSteps &Steps, const MObject &Data);
std::vector<long long> ExistingElementIndices(MayaNode *Node, const MayaSteps &ArraySteps);
// The element after the last one that holds a value or a connection (0 for
// an empty array).
long long NextAvailableElement(MayaNode *Node, const MayaSteps &ArraySteps);

MayaConnection *IncomingConnection(MayaNode *Node, const MayaSteps &Steps, size_t *MatchedLength);
MStatus ConnectPlugs(const MayaPlugRef &Source, const MayaPlugRef &Destination, bool Force, std::string *Error);
MStatus DisconnectPlugs(const MayaPlugRef &Source, const MayaPlugRef &Destination, std::string *Error);

// A plug named in text: "node.attr", "node.parent.child[3]", ".attr"
// (relative to RelativeNode); the last step may carry a range [a:b]. An
// array of one element per instance named without an index is the named
// instance's element. When MakeOpaque, names the node does not have become
// opaque attributes where they can (not below an attribute the host
// models). A name that is not found is left in UnknownName.
struct MayaPlugAddress
{
    MayaNode *Node = nullptr;
    MayaSteps Steps;
    bool HasRange = false;
    long long RangeFirst = 0, RangeLast = 0;
    std::string UnknownName;
};
MStatus ParsePlugName(const std::string &Text, MayaNode *RelativeNode, bool AllowRange, MayaPlugAddress &Address,
                      std::string *Error, bool MakeOpaque = false);
// The leaf plugs one value of the plug is written as, in order (the plug
// itself for a leaf; array children are left out).
std::vector<MayaSteps> LeafSteps(const MayaSteps &Steps);

// Unit names as currentUnit takes them (short or long forms).
enum MayaUnitFamily
{
    LinearUnits,
    AngleUnits,
    TimeUnits
};
// The unit's enum value, or -1 when the name is unknown.
int FindUnitByName(MayaUnitFamily Family, const std::string &Name);
const char *UnitShortName(MayaUnitFamily Family, int Unit);
const char *UnitLongName(MayaUnitFamily Family, int Unit);

// Unit conversion between the user interface's units and internal ones.
double UiToInternal(const MayaAttribute *Attribute, double Value);
double InternalToUi(const MayaAttribute *Attribute, double Value);

// ---- Data values -------------------------------------------------------

struct MayaDataType;

struct MayaDataRecord : MayaObjectRecord
{
    explicit MayaDataRecord(MFn::Type Kind) : MayaObjectRecord(Kind) {}
    ~MayaDataRecord() override;
    MPxData *Plugin = nullptr;
    std::shared_ptr<MayaDataType> PluginType;
    std::string Text;
    MMatrix Matrix;
    MFnNumericData::Type NumericType = MFnNumericData::kInvalid;
    double Numbers[3] = {0, 0, 0};
};

MObject NewStringData(const std::string &Text);
MObject NewMatrixData(const MMatrix &Matrix);
MObject NewNumericData(MFnNumericData::Type Type, const double *Numbers);
// A new value of a plug-in data type (by its creator), optionally a copy
// of Source; null when the type is unknown or the creator fails.
MObject NewPluginData(unsigned TypeId, const MPxData *Source);

// ---- What scene files give that the host does not model -----------------

// The opaque node type of that name (a DAG type when Dag), made on first
// use; opaque types are never found by FindNodeType.
const MayaNodeType *OpaqueNodeType(const std::string &Name, bool Dag);
// The node's opaque attribute of that name below Parent (null: top level),
// made on first use. Null when Parent is an attribute the host models (its
// children are its type's) or the name is invalid.
MayaAttribute *OpaqueAttribute(MayaNode *Node, MayaAttribute *Parent, const std::string &Name);
bool IsOpaque(const MayaAttribute *Attribute);

#endif
