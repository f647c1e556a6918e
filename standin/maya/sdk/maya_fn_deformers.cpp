// Deformer and set function sets over the host's deformer nodes: skin
// cluster influences and weights, the geometry filter's set and geometry,
// weight filters, set members with their components, and the component
// function sets.

#include "standin/maya/nodes/maya_mesh_geometry.h"
#include "standin/maya/nodes/maya_stored_values.h"

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnComponent.h>
#include <maya/MFnGeometryFilter.h>
#include <maya/MFnSet.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MFnWeightGeometryFilter.h>
#include <maya/MIntArray.h>
#include <maya/MPlugArray.h>

#include <algorithm>

namespace
{
// Constructors and create attach through this one helper. It runs setObject on the concrete class,
// so that class's own lookup applies, then hands the same status to the return value and, when the
// caller passed a pointer, to ReturnStatus.
template <typename Set> MStatus Attach(Set &FunctionSet, const MObject &Node, MStatus *ReturnStatus)
{
    MStatus Status = FunctionSet.setObject(Node);
    if (ReturnStatus)
        *ReturnStatus = Status;
    return Status;
}

// PartsOf reads a null result as no component given. The component function sets dereference the
// result directly once attached() has succeeded, which relies on an attached object being a
// component record.
MayaComponentRecord *ComponentOf(const MObject &Component)
{
    return RecordAs<MayaComponentRecord>(Component, MFn::kComponent);
}

// The parts a component names, or every part of the geometry for none.
std::vector<int> PartsOf(const MObject &Components, int Count)
{
    // A component record wins even when it is empty: an empty component gives no parts, while a
    // null object gives all of them. Elements come back in stored order, repeats included, and are
    // not compared with Count.
    if (MayaComponentRecord *Record = ComponentOf(Components))
        return Record->Elements;
    // A negative Count is clamped before the cast, since size_t would turn it into a huge length;
    // the loop then does not run. A Count of 3 gives 0, 1, 2.
    std::vector<int> All((size_t)std::max(0, Count));
    for (int Index = 0; Index < Count; ++Index)
        All[(size_t)Index] = Index;
    return All;
}

int VertexCountOf(MayaNode *Shape)
{
    // Points packs three doubles per vertex, so 24 values mean 8 vertices. A shape that yields no
    // geometry counts as having none.
    std::shared_ptr<const MayaMeshGeometry> Geometry = EvaluateMeshShape(Shape, Scene().CurrentTime);
    return Geometry ? (int)(Geometry->Points.size() / 3) : 0;
}

// weightList[Geometry].weights[part] with 1 where nothing is stored.
std::vector<double> StoredWeights(MayaNode *Deformer, long long Geometry, const std::vector<int> &Parts,
                                  double Default)
{
    // Keyed by logical part index, because stored weights are sparse and a part without an entry
    // has to be told apart from one stored as 0.
    std::map<long long, double> Stored;
    ForEachStoredCompound(Deformer, "weightList", [&](long long List, const MayaPlugValue &Element,
                                                      const MayaAttribute *Compound) {
        if (List == Geometry)
            ForEachStoredChildElement(Element, Compound, "weights",
                                      [&](long long Part, const double *Leaves, unsigned Count) {
                                          // An element with no leaves is skipped, so Leaves[0] is
                                          // not read from an empty run and the part falls back to
                                          // Default.
                                          if (Count > 0)
                                              Stored[Part] = Leaves[0];
                                      });
    });
    std::vector<double> Weights;
    for (int Part : Parts)
    {
        // The result follows Parts in order and length, so callers can pair the two by position.
        // With Parts 4 and 7, only 7 stored as 0.25 and a Default of 1, the result is 1, 0.25.
        auto Found = Stored.find(Part);
        Weights.push_back(Found == Stored.end() ? Default : Found->second);
    }
    return Weights;
}
}  // namespace

MObject ComponentFromName(const std::string &Name, int VertexCount, int EdgeCount, int PolygonCount)
{
    static const struct
    {
        const char *Prefix;
        MFn::Type Kind;
    } Kinds[] = {{"vtx", MFn::kMeshVertComponent}, {"e", MFn::kMeshEdgeComponent}, {"f", MFn::kMeshPolygonComponent}};
    for (const auto &Kind : Kinds)
    {
        std::vector<int> Indices;
        bool All = false;
        // A name that does not fit this prefix goes on to the next kind. One that fits none ends
        // in a null object, which getMembers skips.
        if (!ComponentIndices(Name, Kind.Prefix, Indices, All))
            continue;
        MayaComponentRecord *Record = new MayaComponentRecord(Kind.Kind);
        MObject Component(Record);
        int Count = Kind.Kind == MFn::kMeshVertComponent ? VertexCount
                    : Kind.Kind == MFn::kMeshEdgeComponent ? EdgeCount
                                                          : PolygonCount;
        // A name for the whole kind carries no list of its own, so it is expanded to 0 up to Count
        // - 1 through PartsOf with a null object. Explicit indices are kept as written, so code
        // that indexes with them needs its own bounds check.
        if (All)
            Record->Elements = PartsOf(MObject(), Count);
        else
            Record->Elements = Indices;
        return Component;
    }
    return MObject();
}

// ---- Components ---------------------------------------------------------

MFnComponent::MFnComponent(const MObject &Component, MStatus *ReturnStatus) { Attach(*this, Component, ReturnStatus); }

int MFnComponent::elementCount(MStatus *ReturnStatus) const
{
    // Counts stored entries, so an element that was added twice counts twice.
    return attached(ReturnStatus) ? (int)ComponentOf(Object)->Elements.size() : 0;
}

MFn::Type MFnComponent::componentType(MStatus *ReturnStatus) const
{
    return attached(ReturnStatus) ? Object.apiType() : MFn::kInvalid;
}

MFnSingleIndexedComponent::MFnSingleIndexedComponent(const MObject &Component, MStatus *ReturnStatus)
{
    Attach(*this, Component, ReturnStatus);
}

MObject MFnSingleIndexedComponent::create(MFn::Type ComponentType, MStatus *ReturnStatus)
{
    // Only these three mesh kinds get a record. For another type the object stays null, and the
    // reported status is whatever attaching that null object gives.
    bool Known = ComponentType == MFn::kMeshVertComponent || ComponentType == MFn::kMeshEdgeComponent ||
                 ComponentType == MFn::kMeshPolygonComponent;
    MObject Component = Known ? MObject(new MayaComponentRecord(ComponentType)) : MObject();
    // Attached before returning, so that later addElement calls on this function set fill the same
    // record the returned object refers to.
    Attach(*this, Component, ReturnStatus);
    return Component;
}

MStatus MFnSingleIndexedComponent::addElement(int Element)
{
    if (!attached(nullptr))
        return MS::kInvalidParameter;
    // Appended as given, with no sorting and no search for duplicates, so element(0) is the first
    // one added.
    ComponentOf(Object)->Elements.push_back(Element);
    return MS::kSuccess;
}

MStatus MFnSingleIndexedComponent::addElements(MIntArray &Elements)
{
    // A missing object is the one failure addElement reports, so it shows on the first element. An
    // empty array therefore succeeds even with nothing attached.
    for (unsigned Index = 0; Index < Elements.length(); ++Index)
        if (!addElement(Elements[Index]))
            return MS::kInvalidParameter;
    return MS::kSuccess;
}

int MFnSingleIndexedComponent::element(int Index, MStatus *ReturnStatus) const
{
    if (!attached(ReturnStatus))
        return 0;
    const std::vector<int> &Elements = ComponentOf(Object)->Elements;
    // With 3 elements, 0 to 2 are inside; -1 is stopped by the sign test before the cast could
    // make it large. Since 0 is also a legal element, callers need the status to recognise a
    // failure.
    bool Inside = Index >= 0 && (size_t)Index < Elements.size();
    if (ReturnStatus)
        *ReturnStatus = Inside ? MS::kSuccess : MS::kInvalidParameter;
    return Inside ? Elements[(size_t)Index] : 0;
}

MStatus MFnSingleIndexedComponent::getElements(MIntArray &Elements) const
{
    // Cleared ahead of the check, so a failed call leaves an empty array rather than an earlier
    // result.
    Elements.clear();
    if (!attached(nullptr))
        return MS::kInvalidParameter;
    for (int Element : ComponentOf(Object)->Elements)
        Elements.append(Element);
    return MS::kSuccess;
}

// ---- Sets -----------------------------------------------------------------

MFnSet::MFnSet(const MObject &Set, MStatus *ReturnStatus) { Attach(*this, Set, ReturnStatus); }

MStatus MFnSet::getMembers(MSelectionList &Members, bool Flatten) const
{
    Members.clear();
    MayaNode *Set = attached(nullptr) ? LiveNodeOf(Object) : nullptr;
    if (!Set)
        return MS::kInvalidParameter;
    for (const MayaSetMember &Member : SetMembers(Set))
    {
        // A member stores an instance number, not a path, so the number picks from the paths to
        // its node. With two paths, instance 1 resolves and instance 2 is passed over.
        std::vector<MDagPath> Paths = AllPathsTo(Member.Node);
        if (Member.Instance >= (long long)Paths.size())
            continue;
        const MDagPath &Path = Paths[(size_t)Member.Instance];
        // Without an object group, or with a group that lists no components, the member is the
        // whole object, so its path goes in without a component.
        if (Member.Group < 0 || Member.Components.empty())
        {
            Members.add(Path);
            continue;
        }
        // The counts are needed to expand names that cover a whole kind. Without geometry they are
        // 0 and such names expand to nothing, while explicit indices still come through.
        std::shared_ptr<const MayaMeshGeometry> Geometry = EvaluateMeshShape(Member.Node, Scene().CurrentTime);
        int Vertices = Geometry ? (int)(Geometry->Points.size() / 3) : 0;
        int Edges = Geometry ? (int)Geometry->Topology->EdgeSmooth.size() : 0;
        int Polygons = Geometry ? Geometry->Topology->PolygonCount() : 0;
        // One item per component kind, its names merged in order.
        std::map<MFn::Type, MObject> ByKind;
        // The map would iterate in enum order, so Order keeps the order in which the kinds first
        // appear in the member's component list.
        std::vector<MFn::Type> Order;
        for (const std::string &Name : Member.Components)
        {
            MObject Component = ComponentFromName(Name, Vertices, Edges, Polygons);
            if (Component.isNull())
                continue;
            auto Found = ByKind.find(Component.apiType());
            if (Found == ByKind.end())
            {
                ByKind[Component.apiType()] = Component;
                Order.push_back(Component.apiType());
                continue;
            }
            // Extends the component already held for this kind: f[0:1] followed by f[4] becomes
            // one polygon component with 0, 1, 4. Repeated indices are kept.
            std::vector<int> &Into = ComponentOf(Found->second)->Elements;
            const std::vector<int> &Add = ComponentOf(Component)->Elements;
            Into.insert(Into.end(), Add.begin(), Add.end());
        }
        for (MFn::Type Kind : Order)
            Members.add(Path, ByKind[Kind]);
        (void)Flatten;
    }
    // Dependency node members arrive through their own attribute and have no DAG path, so they are
    // added as plain nodes after the DAG members. A set's connections run both ways, hence the
    // test that the set is the destination.
    MayaAttribute *Nodes = FindNodeAttribute(Set, "dnSetMembers");
    for (MayaConnection *Connection : Set->Connections)
        if (Connection->Destination.Node == Set && Connection->Destination.Steps[0].Attribute == Nodes)
            Members.add(MObject(Connection->Source.Node));
    return MS::kSuccess;
}

bool MFnSet::isMember(const MDagPath &Path, const MObject &, MStatus *ReturnStatus) const
{
    // The member list is rebuilt for each call and compared by path, so another instance of the
    // same shape does not match. Entries without a DAG path fail getDagPath and are passed over; a
    // failed getMembers leaves the list empty and the answer false.
    MSelectionList Members;
    MStatus Status = getMembers(Members, false);
    if (ReturnStatus)
        *ReturnStatus = Status;
    for (unsigned Index = 0; Index < Members.length(); ++Index)
    {
        MDagPath Member;
        if (Members.getDagPath(Index, Member) && Member == Path)
            return true;
    }
    return false;
}

// ---- Deformers --------------------------------------------------------------

MFnGeometryFilter::MFnGeometryFilter(const MObject &Deformer, MStatus *ReturnStatus)
{
    Attach(*this, Deformer, ReturnStatus);
}

MObject MFnGeometryFilter::deformerSet(MStatus *ReturnStatus) const
{
    MayaNode *Set = attached(ReturnStatus) ? DeformerSetOf(LiveNodeOf(Object)) : nullptr;
    // attached() has already written its own status, so a deformer without a set must overwrite it
    // with a failure.
    if (ReturnStatus && !Set)
        *ReturnStatus = MS::kFailure;
    return Set ? MObject(Set) : MObject();
}

float MFnGeometryFilter::envelope(MStatus *ReturnStatus) const
{
    if (!attached(ReturnStatus))
        return 0;
    MayaNode *Node = LiveNodeOf(Object);
    // Read at the scene's current time, so an animated envelope gives its value for the current
    // frame.
    return (float)ReadPlugNumber(Node, FindNodeAttribute(Node, "envelope"), Scene().CurrentTime);
}

unsigned MFnGeometryFilter::indexForOutputShape(const MObject &Shape, MStatus *ReturnStatus) const
{
    if (!attached(ReturnStatus))
        return 0;
    return (unsigned)DeformerGeometryIndex(LiveNodeOf(Object), LiveNodeOf(Shape));
}

MStatus MFnGeometryFilter::getInputGeometry(MObjectArray &Geometry) const
{
    Geometry.clear();
    MayaNode *Node = attached(nullptr) ? LiveNodeOf(Object) : nullptr;
    if (!Node)
        return MS::kInvalidParameter;
    MayaAttribute *Input = FindNodeAttribute(Node, "input");
    // An index of -1 in a step names the array as a whole, and the call lists the logical indices
    // that exist under it. These can have gaps.
    for (long long Index : ExistingElementIndices(Node, {{Input, -1}}))
    {
        MayaPlugValue Value;
        // Elements that cannot be read or hold no data are left out, so a position in Geometry is
        // not a logical index. With elements 0 and 3 both readable, 3 lands at position 1.
        if (ReadPlugValue(Node, {{Input, Index}, {ChildNamed(Input, "inputGeometry"), -1}}, Scene().CurrentTime,
                          Value) &&
            !Value.Data.isNull())
            Geometry.append(Value.Data);
    }
    return MS::kSuccess;
}

MStatus MFnGeometryFilter::getOutputGeometry(MObjectArray &Geometry) const
{
    Geometry.clear();
    MayaNode *Node = attached(nullptr) ? LiveNodeOf(Object) : nullptr;
    if (!Node)
        return MS::kInvalidParameter;
    MayaAttribute *Output = FindNodeAttribute(Node, "outputGeometry");
    MPlugArray Plugs;
    // Walking the indices first gives the results in index order. An output that feeds two nodes
    // adds both, and an unconnected one adds nothing.
    for (long long Index : ExistingElementIndices(Node, {{Output, -1}}))
        for (MayaConnection *Connection : Node->Connections)
            if (Connection->Source.Node == Node && StepsEqual(Connection->Source.Steps, {{Output, Index}}))
                Geometry.append(MObject(Connection->Destination.Node));
    return MS::kSuccess;
}

MFnWeightGeometryFilter::MFnWeightGeometryFilter(const MObject &Deformer, MStatus *ReturnStatus)
{
    Attach(*this, Deformer, ReturnStatus);
}

MStatus MFnWeightGeometryFilter::getWeights(const MDagPath &Path, const MObject &Components,
                                            MFloatArray &Weights) const
{
    Weights.clear();
    if (!attached(nullptr) || !Path.isValid())
        return MS::kInvalidParameter;
    return getWeights(indexForOutputShape(Path.node()), Components, Weights);
}

MStatus MFnWeightGeometryFilter::getWeights(unsigned GeometryIndex, const MObject &Components,
                                            MFloatArray &Weights) const
{
    Weights.clear();
    MayaNode *Node = attached(nullptr) ? LiveNodeOf(Object) : nullptr;
    if (!Node)
        return MS::kInvalidParameter;
    // Stays 0 when a component is given: PartsOf then takes the component's elements and ignores
    // the count, so no mesh has to be evaluated.
    int Count = 0;
    if (Components.isNull())
    {
        MObjectArray Shapes;
        getOutputGeometry(Shapes);
        for (unsigned Index = 0; Index < Shapes.length() && Count == 0; ++Index)
            Count = VertexCountOf(NodeOf(Shapes[Index]));
    }
    // A weight that was not stored reads as 1, full effect. MFnSkinCluster::getWeights uses 0 for
    // the same case.
    for (double Weight : StoredWeights(Node, GeometryIndex, PartsOf(Components, Count), 1.0))
        Weights.append((float)Weight);
    return MS::kSuccess;
}

MFnSkinCluster::MFnSkinCluster(const MObject &Node, MStatus *ReturnStatus) { Attach(*this, Node, ReturnStatus); }

unsigned MFnSkinCluster::influenceObjects(MDagPathArray &Paths, MStatus *ReturnStatus) const
{
    Paths.clear();
    MStatus Status;
    // Influences are found as the sources of the matrix array. A failed lookup also covers a
    // function set with no node, so there is no separate check.
    MPlug Matrix = findPlug("matrix", &Status);
    if (ReturnStatus)
        *ReturnStatus = Status;
    if (!Status)
        return 0;
    MIntArray Indices;
    Matrix.getExistingArrayAttributeIndices(Indices);
    for (unsigned Position = 0; Position < Indices.length(); ++Position)
    {
        MPlugArray Sources;
        MDagPath Path;
        // An element with no source, or whose source has no DAG path, is left out. Matrix elements
        // 0, 2 and 5 with nothing connected to 2 give two paths, so use indexForInfluenceObject
        // for the logical index.
        if (Matrix.elementByLogicalIndex((unsigned)Indices[Position]).connectedTo(Sources, true, false) &&
            Sources.length() > 0 && MDagPath::getAPathTo(Sources[0].node(), Path))
            Paths.append(Path);
    }
    return Paths.length();
}

unsigned MFnSkinCluster::indexForInfluenceObject(const MDagPath &Influence, MStatus *ReturnStatus) const
{
    MStatus Status;
    MPlug Matrix = findPlug("matrix", &Status);
    MIntArray Indices;
    if (Status)
        Matrix.getExistingArrayAttributeIndices(Indices);
    for (unsigned Position = 0; Position < Indices.length(); ++Position)
    {
        MPlugArray Sources;
        // Compares nodes rather than paths, so any instance of the influence matches. The value
        // returned is the logical matrix index, not the position in the list.
        if (Matrix.elementByLogicalIndex((unsigned)Indices[Position]).connectedTo(Sources, true, false) &&
            Sources.length() > 0 && Sources[0].node() == Influence.node())
        {
            if (ReturnStatus)
                *ReturnStatus = MS::kSuccess;
            return (unsigned)Indices[Position];
        }
    }
    // 0 is also a usable logical index, so only the status tells a caller that the influence was
    // not found.
    if (ReturnStatus)
        *ReturnStatus = MS::kFailure;
    return 0;
}

MStatus MFnSkinCluster::getWeights(const MDagPath &Shape, const MObject &Components, MDoubleArray &Weights,
                                   unsigned &InfluenceCount) const
{
    Weights.clear();
    InfluenceCount = 0;
    MayaNode *Node = attached(nullptr) ? LiveNodeOf(Object) : nullptr;
    if (!Node || !Shape.isValid())
        return MS::kInvalidParameter;
    MPlug Matrix = findPlug("matrix");
    MIntArray Influences;
    Matrix.getExistingArrayAttributeIndices(Influences);
    // Counts the matrix elements that exist, and so fixes how many weights each vertex contributes
    // below.
    InfluenceCount = Influences.length();
    std::vector<int> Vertices = PartsOf(Components, VertexCountOf(LiveNodeOf(Shape.node())));
    // Vertex first, then logical influence index. In a skin cluster the weightList element is the
    // vertex, whereas StoredWeights treats it as the geometry.
    std::map<long long, std::map<long long, double>> Stored;
    ForEachStoredCompound(Node, "weightList", [&](long long Vertex, const MayaPlugValue &Element,
                                                  const MayaAttribute *Compound) {
        ForEachStoredChildElement(Element, Compound, "weights",
                                  [&](long long Influence, const double *Leaves, unsigned Count) {
                                      if (Count > 0)
                                          Stored[Vertex][Influence] = Leaves[0];
                                  });
    });
    // One row per vertex, one column per influence, so a weight sits at row * InfluenceCount +
    // column. With matrix indices 0, 2, 5 the weight stored under 5 for the second vertex lands at
    // 1 * 3 + 2 = 5.
    for (int Vertex : Vertices)
        for (unsigned Position = 0; Position < InfluenceCount; ++Position)
        {
            double Weight = 0;
            // find is used instead of operator[], which would insert an empty row for each vertex
            // without weights. Those vertices get 0 in each column, which keeps the rows equally
            // long.
            auto Row = Stored.find(Vertex);
            if (Row != Stored.end())
            {
                auto Found = Row->second.find(Influences[Position]);
                if (Found != Row->second.end())
                    Weight = Found->second;
            }
            Weights.append(Weight);
        }
    return MS::kSuccess;
}
