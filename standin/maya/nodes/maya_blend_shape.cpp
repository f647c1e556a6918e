// The blendShape deformer: its schema as Maya 2018 saves it and the
// blending of its targets into the points handed to it.

#include "standin/maya/nodes/maya_blend_shape.h"

#include "standin/maya/host/maya_host_state.h"
#include "standin/maya/nodes/maya_mesh_geometry.h"
#include "standin/maya/nodes/maya_stored_values.h"

#include <maya/MFnEnumAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>

#include <algorithm>
#include <initializer_list>

// What the node stores about its targets, decoded for one version of its
// values: per input geometry its base weights and target groups, per group
// its target weights and in-between items in ascending weight.
struct MayaBlendShapeTargets
{
    // DecodeItem fills this once per decode. A live item keeps Vertices and Offsets empty here;
    // ApplyBlendShape gets its offsets from LiveOffsets into a temporary item instead, so the
    // decoded set holds nothing that depends on time.
    struct Item
    {
        double Weight = 0;
        // The vertices the offsets move (x y z each), in order; without
        // components, the first Offsets.size() / 3 vertices.
        std::vector<int> Vertices;
        // Three numbers per point; the w that the stored pointArray carries is dropped while
        // decoding.
        std::vector<double> Offsets;
        // A target shape connected to the item: its offsets are its points
        // less the input's, read at the time of each evaluation.
        bool Live = false;
        // The item's element index in inputTargetItem. LiveOffsets needs it to address the
        // connected shape's plug again at each evaluation.
        long long Index = 0;
    };
    struct Group
    {
        // The same index selects the group's element in weight, targetVisibility and
        // targetParentVisibility, which GroupWeight reads.
        long long Index = 0;
        // Pairs of vertex index and weight for the set elements; DenseWeights turns them into a
        // list and gives 1 to vertices without a pair.
        std::vector<std::pair<long long, double>> TargetWeights;
        std::vector<Item> Items;
    };
    struct Geometry
    {
        long long Index = 0;
        std::vector<std::pair<long long, double>> BaseWeights;
        std::vector<Group> Groups;
    };
    // The node's ValueVersion at the time of decoding. TargetsOf reuses the set while the two are
    // equal.
    unsigned long long Version = 0;
    std::vector<Geometry> Geometries;
};

namespace
{
// Item indices are 5000 + 1000 x the item's weight; 6000 is the target at
// full weight.
const long long ItemIndexAtZeroWeight = 5000;
// Index 5500 is thus an in-between at weight 0.5, and index 4000 an item at weight -1.
const double ItemIndicesPerWeight = 1000;

MObject Number(const char *Long, const char *Short, MFnNumericData::Type Type, double Default = 0)
{
    return MFnNumericAttribute().create(Long, Short, Type, Default);
}

// Changes the attribute through its handle and hands the same handle back, so the creating calls
// can be nested.
MObject ArrayOf(MObject Attribute)
{
    MFnAttribute(Attribute).setArray(true);
    return Attribute;
}

MObject Typed(const char *Long, const char *Short, MFnData::Type Type)
{
    return MFnTypedAttribute().create(Long, Short, Type);
}

// The default of 1 agrees with DenseWeights, where a vertex with no stored weight is fully
// affected.
MObject Weights(const char *Long, const char *Short)
{
    return ArrayOf(Number(Long, Short, MFnNumericData::kFloat, 1));
}

// ---- Stored values ------------------------------------------------------

const MayaPlugValue *StoredChild(const MayaPlugValue *Value, const MayaAttribute *Child)
{
    // A null value or attribute gives null, so lookups can be chained through levels that store
    // nothing without a test at each step.
    if (!Value || !Child)
        return nullptr;
    auto Found = Value->Children.find(Child);
    return Found == Value->Children.end() ? nullptr : &Found->second;
}

// The set elements of a stored array of single numbers, in index order.
std::vector<std::pair<long long, double>> StoredNumbers(const MayaPlugValue *Array)
{
    std::vector<std::pair<long long, double>> Numbers;
    if (!Array)
        return Numbers;
    // Packed arrays keep their elements in parallel lists, with LeafCount entries per element in
    // Set and Numbers. Element * LeafCount is therefore the element's first leaf, the one read
    // here.
    if (const MayaPackedElements *Packed = Array->Packed.get())
    {
        for (size_t Element = 0; Element < Packed->Indices.size(); ++Element)
            if (Packed->Set[Element * Packed->LeafCount])
                Numbers.emplace_back(Packed->Indices[Element], Packed->Numbers[Element * Packed->LeafCount]);
        return Numbers;
    }
    // Unset elements are left out here as in the packed form, so their vertices fall back to
    // weight 1.
    for (const auto &Element : Array->Elements)
        if (Element.second.IsSet)
            Numbers.emplace_back(Element.first, Element.second.Number);
    return Numbers;
}

// ---- Decoding the targets -----------------------------------------------

struct BlendShapeSchema
{
    // The attribute records serve both as steps of plug addresses and as keys into the stored
    // values, so they have to come from the node being evaluated.
    MayaAttribute *InputTarget, *Group, *Item, *GeometryTarget, *Points, *Components, *TargetWeights, *BaseWeights;
    MayaAttribute *Weight, *Visibility, *ParentVisibility;
};

// Looks the attributes up from the outside in: inputTarget has to be found before its groups, and
// the groups before their items, because each child is searched for in the record found just
// before. The names must match those given in RegisterBlendShapeNodeType.
BlendShapeSchema SchemaOf(MayaNode *Node)
{
    BlendShapeSchema Schema;
    Schema.InputTarget = FindNodeAttribute(Node, "inputTarget");
    Schema.Group = ChildNamed(Schema.InputTarget, "inputTargetGroup");
    Schema.BaseWeights = ChildNamed(Schema.InputTarget, "baseWeights");
    Schema.Item = ChildNamed(Schema.Group, "inputTargetItem");
    Schema.TargetWeights = ChildNamed(Schema.Group, "targetWeights");
    Schema.GeometryTarget = ChildNamed(Schema.Item, "inputGeomTarget");
    Schema.Points = ChildNamed(Schema.Item, "inputPointsTarget");
    Schema.Components = ChildNamed(Schema.Item, "inputComponentsTarget");
    Schema.Weight = FindNodeAttribute(Node, "weight");
    Schema.Visibility = FindNodeAttribute(Node, "targetVisibility");
    Schema.ParentVisibility = FindNodeAttribute(Node, "targetParentVisibility");
    return Schema;
}

// The vertices a componentList value names ("vtx[0:5]" ...) in order;
// empty for "vtx[*]" (every vertex in order).
std::vector<int> ComponentVertices(const MayaPlugValue *Components)
{
    std::vector<int> Vertices;
    // An unset value or one of another data kind leaves List null. The result is then empty, which
    // AddItem reads as offsets for the first vertices in order.
    const MayaComponentListRecord *List =
        Components && Components->IsSet ? RecordAs<MayaComponentListRecord>(Components->Data, MFn::kComponentListData)
                                        : nullptr;
    // The conditional yields a temporary vector, which the range-based loop keeps alive until it
    // ends.
    for (const std::string &Component : List ? List->Components : std::vector<std::string>())
    {
        std::vector<int> Indices;
        bool All = false;
        if (!ComponentIndices(Component, "vtx", Indices, All))
            continue;
        // One entry for all vertices overrides what was collected before it, since an empty list
        // already pairs offset n with vertex n.
        if (All)
            return std::vector<int>();
        // The order has to be kept because the list runs parallel to the offsets: with vtx[3] and
        // vtx[7:8], offsets 0, 1 and 2 move vertices 3, 7 and 8.
        Vertices.insert(Vertices.end(), Indices.begin(), Indices.end());
    }
    return Vertices;
}

// Requires that every step of the address matched. A connection found with fewer matched steps
// does not make the item live.
bool HasIncomingConnection(MayaNode *Node, const MayaSteps &Steps)
{
    size_t Matched = 0;
    return IncomingConnection(Node, Steps, &Matched) && Matched == Steps.size();
}

// An item of group Group of geometry Geometry: live when a shape feeds its
// inputGeomTarget, else the offsets it stores.
bool DecodeItem(MayaNode *Node, const BlendShapeSchema &Schema, long long Geometry, long long Group, long long Index,
                const MayaPlugValue *Stored, MayaBlendShapeTargets::Item &Item)
{
    Item.Weight = (double)(Index - ItemIndexAtZeroWeight) / ItemIndicesPerWeight;
    Item.Index = Index;
    // The connection is tested first, so a connected shape takes precedence over any offsets
    // stored in the same item. The points are left to LiveOffsets, as they can change with time.
    if (Schema.GeometryTarget &&
        HasIncomingConnection(Node, {{Schema.InputTarget, Geometry},
                                     {Schema.Group, Group},
                                     {Schema.Item, Index},
                                     {Schema.GeometryTarget, -1}}))
    {
        Item.Live = true;
        return true;
    }
    const MayaPlugValue *Points = StoredChild(Stored, Schema.Points);
    const MayaPointArrayRecord *Record =
        Points && Points->IsSet ? RecordAs<MayaPointArrayRecord>(Points->Data, MFn::kPointArrayData) : nullptr;
    // Without a point record the item is dropped by DecodeGroup and forms no point on the weight
    // axis, so its neighbours blend directly into each other.
    if (!Record)
        return false;
    // The record holds x, y, z, w per point, so 8 numbers give 2 points and 6 offsets; numbers
    // after the last full point are ignored.
    size_t Count = Record->Points.size() / 4;
    Item.Offsets.resize(3 * Count);
    for (size_t Point = 0; Point < Count; ++Point)
        for (size_t Axis = 0; Axis < 3; ++Axis)
            Item.Offsets[3 * Point + Axis] = Record->Points[4 * Point + Axis];
    Item.Vertices = ComponentVertices(StoredChild(Stored, Schema.Components));
    return true;
}

// Searches by element index, not by position, and gives null both for a missing array and for an
// element that stores nothing.
const MayaPlugValue *StoredElement(const MayaPlugValue *Array, long long Index)
{
    if (!Array)
        return nullptr;
    auto Found = Array->Elements.find(Index);
    return Found == Array->Elements.end() ? nullptr : &Found->second;
}

// Group Group of geometry Geometry: its target weights and its items, those
// that store offsets or are fed a target shape, in ascending weight.
MayaBlendShapeTargets::Group DecodeGroup(MayaNode *Node, const BlendShapeSchema &Schema, long long Geometry,
                                         long long Index, const MayaPlugValue *Stored)
{
    MayaBlendShapeTargets::Group Group;
    Group.Index = Index;
    Group.TargetWeights = StoredNumbers(StoredChild(Stored, Schema.TargetWeights));
    const MayaPlugValue *Items = StoredChild(Stored, Schema.Item);
    // The indices come from the node and not from the stored elements. An index without a stored
    // value passes null to DecodeItem, which can still accept the item as live.
    for (long long Item : ExistingElementIndices(
             Node, {{Schema.InputTarget, Geometry}, {Schema.Group, Index}, {Schema.Item, -1}}))
    {
        MayaBlendShapeTargets::Item Decoded;
        if (DecodeItem(Node, Schema, Geometry, Index, Item, StoredElement(Items, Item), Decoded))
            Group.Items.push_back(std::move(Decoded));
    }
    // BlendAt walks the items in this order to find the segment around a weight and divides by the
    // gap between neighbours, so it depends on the sorting.
    std::sort(Group.Items.begin(), Group.Items.end(),
              [](const MayaBlendShapeTargets::Item &A, const MayaBlendShapeTargets::Item &B) {
                  return A.Weight < B.Weight;
              });
    return Group;
}

// The node's targets, decoded again after every change of its values or
// of the connections into it.
const MayaBlendShapeTargets &TargetsOf(MayaNode *Node)
{
    // The returned reference points into the set the node holds and stays good until a later
    // decode replaces that set.
    if (Node->BlendTargets && Node->BlendTargets->Version == Node->ValueVersion)
        return *Node->BlendTargets;
    auto Targets = std::make_shared<MayaBlendShapeTargets>();
    Targets->Version = Node->ValueVersion;
    BlendShapeSchema Schema = SchemaOf(Node);
    auto Found = Node->Values.find(Schema.InputTarget);
    const MayaPlugValue *Stored = Found == Node->Values.end() ? nullptr : &Found->second;
    // A node whose schema has no inputPointsTarget gets an empty set. That set is kept like any
    // other, so the lookup is not repeated until the version changes.
    for (long long Index : Schema.Points ? ExistingElementIndices(Node, {{Schema.InputTarget, -1}})
                                         : std::vector<long long>())
    {
        MayaBlendShapeTargets::Geometry Geometry;
        Geometry.Index = Index;
        const MayaPlugValue *Element = StoredElement(Stored, Index);
        Geometry.BaseWeights = StoredNumbers(StoredChild(Element, Schema.BaseWeights));
        const MayaPlugValue *Groups = StoredChild(Element, Schema.Group);
        for (long long Group : ExistingElementIndices(Node, {{Schema.InputTarget, Index}, {Schema.Group, -1}}))
            Geometry.Groups.push_back(DecodeGroup(Node, Schema, Index, Group, StoredElement(Groups, Group)));
        Targets->Geometries.push_back(std::move(Geometry));
    }
    // The set is attached to the node after it is complete; callers share it and get it as const.
    Node->BlendTargets = Targets;
    return *Targets;
}

// ---- Blending -----------------------------------------------------------

// The two items whose segment holds Weight (the first is null for the
// segment from weight 0) and the share of the second.
struct ItemBlend
{
    // Both stay null when there is no segment to blend over, and AddItem then adds nothing for
    // either.
    const MayaBlendShapeTargets::Item *From = nullptr, *To = nullptr;
    double Share = 0;
};

// Places Weight on the axis formed by the items. With items at 0.5 and 1 the axis is 0, 0.5, 1:
// weight 0.75 falls in the second segment with share 0.5, and weight 1.5 uses the same segment
// with share 2, so the first item counts -1 and the second 2.
ItemBlend BlendAt(const std::vector<MayaBlendShapeTargets::Item> &Items, double Weight)
{
    // The items with the implicit item of no offsets at weight 0 (unless one
    // is stored there), in ascending weight.
    std::vector<const MayaBlendShapeTargets::Item *> Points;
    std::vector<double> Weights;
    // The exact comparison works because index 5000 gives (5000 - 5000) / 1000, which is exactly
    // 0.
    bool HasZero = false;
    for (const auto &Item : Items)
        HasZero = HasZero || Item.Weight == 0;
    for (const auto &Item : Items)
    {
        // Inserts the rest shape just before the first positive item. Afterwards the last weight
        // is no longer negative, so it goes in once. Items at -1 and 1 become -1, 0, 1.
        if (!HasZero && Item.Weight > 0 && (Weights.empty() || Weights.back() < 0))
            Points.push_back(nullptr), Weights.push_back(0);
        Points.push_back(&Item), Weights.push_back(Item.Weight);
    }
    // When no item is positive the loop had no place to insert the rest shape, so it goes at the
    // end: a single item at -1 gives -1, 0.
    if (!HasZero && (Weights.empty() || Weights.back() < 0))
        Points.push_back(nullptr), Weights.push_back(0);
    // Reached with one entry when there are no items or the sole item sits at weight 0; neither
    // spans a segment, so nothing moves.
    if (Weights.size() < 2)
        return ItemBlend();
    size_t Segment = 0;
    // Stops at the last segment, so larger weights extend it. A weight equal to an item's stays in
    // the segment below with share 1, which gives exactly that item.
    while (Segment + 2 < Weights.size() && Weight > Weights[Segment + 1])
        ++Segment;
    ItemBlend Blend;
    Blend.From = Points[Segment];
    Blend.To = Points[Segment + 1];
    // The share is not clamped. A single item at 1 with weight -0.5 gets share -0.5, which applies
    // half its offsets in reverse.
    Blend.Share = (Weight - Weights[Segment]) / (Weights[Segment + 1] - Weights[Segment]);
    return Blend;
}

// Per-vertex weights as a dense list (1 where none is stored).
std::vector<double> DenseWeights(const std::vector<std::pair<long long, double>> &Stored, size_t VertexCount)
{
    // With nothing stored the list stays empty, which AddItem and ApplyBlendShape take as 1 for
    // every vertex, so no list is built or multiplied for the common case.
    std::vector<double> Dense(Stored.empty() ? 0 : VertexCount, 1.0);
    for (const auto &Weight : Stored)
        if (Weight.first >= 0 && (size_t)Weight.first < VertexCount)
            Dense[(size_t)Weight.first] = Weight.second;
    return Dense;
}

// Adds the item's offsets onto Points, each multiplied by Scale and by its vertex's entry in
// VertexScale.
void AddItem(const MayaBlendShapeTargets::Item *Item, double Scale, const std::vector<double> &VertexScale,
             std::vector<double> &Points)
{
    // A null item is the rest shape at weight 0, which has no offsets to add.
    if (!Item || Scale == 0)
        return;
    size_t VertexCount = Points.size() / 3, Count = Item->Offsets.size() / 3;
    // Pairs vertices and offsets up to the shorter list: 5 offsets with 3 vertices move 3
    // vertices.
    if (!Item->Vertices.empty())
        Count = std::min(Count, Item->Vertices.size());
    for (size_t Point = 0; Point < Count; ++Point)
    {
        long long Vertex = Item->Vertices.empty() ? (long long)Point : Item->Vertices[Point];
        // Vertex indices come from stored data and may not fit the mesh handed in; the test keeps
        // the writes below inside Points.
        if (Vertex < 0 || (size_t)Vertex >= VertexCount)
            continue;
        double Factor = Scale * (VertexScale.empty() ? 1.0 : VertexScale[(size_t)Vertex]);
        // Adding, not assigning, lets several groups and both items of a blend move the same
        // vertex; their offsets add up.
        for (size_t Axis = 0; Axis < 3; ++Axis)
            Points[3 * (size_t)Vertex + Axis] += Factor * Item->Offsets[3 * Point + Axis];
    }
}

// Default stands in for an attribute the node's type does not have. An attribute that exists gives
// its own value, stored, connected or default.
double ReadNumberOrDefault(MayaNode *Node, const char *Name, double Default, double Time)
{
    MayaAttribute *Attribute = FindNodeAttribute(Node, Name);
    return Attribute ? ReadPlugNumber(Node, Attribute, Time) : Default;
}

// An element of a number array at Time (its default when it has none).
double ReadElement(MayaNode *Node, MayaAttribute *Array, long long Index, double Time)
{
    MayaPlugValue Value;
    // An element that cannot be read takes the attribute's default, which is 1 for the two
    // visibility arrays, so a group with no visibility entry is shown. A null array gives 0.
    if (!Array || !ReadPlugValue(Node, {{Array, Index}}, Time, Value))
        return Array ? Array->Default : 0;
    return Value.Number;
}

// A group takes part while its weight is not 0 and it is shown (hidden
// targets and targets in hidden directories deform nothing).
double GroupWeight(MayaNode *Node, const BlendShapeSchema &Schema, long long Group, double Time)
{
    // Both arrays are read at Time like the weight itself, so a group can be shown and hidden by
    // animation.
    if (ReadElement(Node, Schema.Visibility, Group, Time) == 0 ||
        ReadElement(Node, Schema.ParentVisibility, Group, Time) == 0)
        return 0;
    return ReadElement(Node, Schema.Weight, Group, Time);
}

// A live item's offsets at Time: the target shape's points less the
// input's. A target of another vertex count offsets nothing while the
// topology check is on, else the vertices both have.
MayaBlendShapeTargets::Item LiveOffsets(MayaNode *Node, const BlendShapeSchema &Schema, long long Geometry,
                                        long long Group, const MayaBlendShapeTargets::Item &Item,
                                        const std::vector<double> &Input, double Time)
{
    // Returned empty on each failure below; with no offsets AddItem has nothing to loop over, and
    // the other items still blend.
    MayaBlendShapeTargets::Item Offsets;
    MayaPlugValue Value;
    if (!ReadPlugValue(Node,
                       {{Schema.InputTarget, Geometry},
                        {Schema.Group, Group},
                        {Schema.Item, Item.Index},
                        {Schema.GeometryTarget, -1}},
                       Time, Value))
        return Offsets;
    std::shared_ptr<const MayaMeshGeometry> Target = GeometryOf(Value.Data);
    // The sizes count coordinates, three per vertex, on both sides. The topologyCheck plug is read
    // just when they differ.
    if (!Target || (Target->Points.size() != Input.size() && ReadNumberOrDefault(Node, "topologyCheck", 1, Time)))
        return Offsets;
    // With the check off, a target of 8 vertices on an input of 10 gives 24 numbers and leaves the
    // last two vertices alone. Vertices stays empty, so offset n belongs to vertex n.
    Offsets.Offsets.resize(std::min(Target->Points.size(), Input.size()));
    for (size_t Index = 0; Index < Offsets.Offsets.size(); ++Index)
        Offsets.Offsets[Index] = Target->Points[Index] - Input[Index];
    return Offsets;
}

// Points outside the deformer's set keep their input positions.
void KeepNonMembers(MayaNode *Node, long long GeometryIndex, const std::vector<double> &Input,
                    std::vector<double> &Points)
{
    size_t VertexCount = Points.size() / 3;
    std::vector<int> Members = DeformerMembers(Node, GeometryIndex, (int)VertexCount);
    // A member count equal to the vertex count is taken as the whole mesh, which needs no
    // restoring.
    if (Members.size() == VertexCount)
        return;
    // A flag per vertex makes the membership test below a direct lookup instead of a search
    // through the member list.
    std::vector<char> Member(VertexCount, 0);
    for (int Vertex : Members)
        Member[(size_t)Vertex] = 1;
    for (size_t Vertex = 0; Vertex < VertexCount; ++Vertex)
        if (!Member[Vertex])
            for (size_t Axis = 0; Axis < 3; ++Axis)
                Points[3 * Vertex + Axis] = Input[3 * Vertex + Axis];
}
} // namespace

// Each group adds its offsets to Points independently of the others, and the deformer set is
// applied once at the end. The function returns early, with Points unchanged, for an envelope of 0
// or a node without a weight attribute.
void ApplyBlendShape(MayaNode *Node, long long GeometryIndex, double Time, std::vector<double> &Points)
{
    double Envelope = ReadNumberOrDefault(Node, "envelope", 1, Time);
    BlendShapeSchema Schema = SchemaOf(Node);
    if (Envelope == 0 || !Schema.Weight)
        return;
    const MayaBlendShapeTargets &Targets = TargetsOf(Node);
    // The copy has to be taken before the first group moves Points. LiveOffsets subtracts it, so
    // that a second live group does not measure against already moved vertices, and KeepNonMembers
    // restores from it.
    const std::vector<double> Input = Points;
    size_t VertexCount = Points.size() / 3;
    for (const MayaBlendShapeTargets::Geometry &Geometry : Targets.Geometries)
    {
        if (Geometry.Index != GeometryIndex)
            continue;
        std::vector<double> Base = DenseWeights(Geometry.BaseWeights, VertexCount);
        for (const MayaBlendShapeTargets::Group &Group : Geometry.Groups)
        {
            // A group without usable items skips the plug reads, which may evaluate animation
            // curves.
            double Weight = Group.Items.empty() ? 0 : GroupWeight(Node, Schema, Group.Index, Time);
            if (Weight == 0)
                continue;
            std::vector<double> VertexScale = DenseWeights(Group.TargetWeights, VertexCount);
            if (!Base.empty())
            {
                // Fills in 1s when the group stores no target weights and leaves a full list as it
                // is. The product then holds both: base weight 0.5 and target weight 0.4 scale the
                // vertex's offsets by 0.2.
                VertexScale.resize(VertexCount, 1.0);
                for (size_t Vertex = 0; Vertex < VertexCount; ++Vertex)
                    VertexScale[Vertex] *= Base[Vertex];
            }
            ItemBlend Blend = BlendAt(Group.Items, Weight);
            // The two shares add up to 1. When the first item is the rest shape its pointer is
            // null and just the second adds offsets, so a single item at 1 with weight 0.3 moves
            // by 0.3 of its offsets.
            for (auto Part : {std::make_pair(Blend.From, 1 - Blend.Share), std::make_pair(Blend.To, Blend.Share)})
            {
                if (Part.first && Part.first->Live)
                {
                    MayaBlendShapeTargets::Item Offsets =
                        LiveOffsets(Node, Schema, Geometry.Index, Group.Index, *Part.first, Input, Time);
                    AddItem(&Offsets, Envelope * Part.second, VertexScale, Points);
                }
                else
                    AddItem(Part.first, Envelope * Part.second, VertexScale, Points);
            }
        }
    }
    KeepNonMembers(Node, GeometryIndex, Input, Points);
}

namespace
{
// outputGeometry[i]: input[i].inputGeometry with the targets blended in.
bool ComputeBlendShape(MayaNode *Node, const MayaSteps &Steps, double Time, MayaPlugValue &Value)
{
    // Kept for the whole call. When it reports too deep a nesting the input is not read and the
    // output is empty, which ends a chain of deformers that would go on evaluating each other.
    DeformerEvaluationDepth Depth;
    // A request without steps, or with the index -1 of an unspecified element, is answered with
    // output 0.
    long long Index = Steps.empty() ? 0 : std::max(0LL, Steps[0].Index);
    MayaAttribute *Input = FindNodeAttribute(Node, "input");
    MayaPlugValue Read;
    std::shared_ptr<const MayaMeshGeometry> Geometry;
    if (!Depth.TooDeep() && ReadPlugValue(Node, {{Input, Index}, {ChildNamed(Input, "inputGeometry"), -1}}, Time, Read))
        Geometry = GeometryOf(Read.Data);
    // The output counts as set and computed even when there is no input mesh; its data is then a
    // null object.
    Value.IsSet = true;
    Value.Data = MObject();
    if (!Geometry)
        return true;
    // The input geometry is shared and const, so the deformer works on a copy and upstream readers
    // keep their points.
    auto Blended = std::make_shared<MayaMeshGeometry>(*Geometry);
    ApplyBlendShape(Node, Index, Time, Blended->Points);
    Value.Data = NewMeshData(std::move(Blended));
    return true;
}
} // namespace

void RegisterBlendShapeNodeType()
{
    // The envelope and the input array, which the evaluation looks up by name, are not declared
    // below; they come from the parent type.
    MayaNodeType *Type = DeclareNodeType("blendShape", MFn::kBlend, "geometryFilter");
    MObject Output = ArrayOf(Typed("outputGeometry", "og", MFnData::kMesh));
    MayaAttribute *OutputRecord = RecordAs<MayaAttribute>(Output, MFn::kAttribute);
    // Reading an output element calls ComputeBlendShape. As a computed value it can be neither set
    // nor saved.
    OutputRecord->Compute = ComputeBlendShape;
    OutputRecord->Writable = false;
    OutputRecord->Storable = false;
    MObject Weight = ArrayOf(Number("weight", "w", MFnNumericData::kFloat));
    MFnAttribute(Weight).setKeyable(true);
    // Compounds take finished children, so the nesting is built from the inside out: item, then
    // group, then inputTarget in the list below.
    MObject Item = NewCompoundAttribute("inputTargetItem", "iti",
                                        {Typed("inputGeomTarget", "igt", MFnData::kMesh),
                                         Typed("inputPointsTarget", "ipt", MFnData::kPointArray),
                                         Typed("inputComponentsTarget", "ict", MFnData::kComponentList)},
                                        true);
    MObject Group =
        NewCompoundAttribute("inputTargetGroup", "itg", {Item, Weights("targetWeights", "tw")}, true);
    MFnEnumAttribute Enum;
    MObject Origin = Enum.create("origin", "or", 1);
    Enum.addField("world", 0);
    Enum.addField("local", 1);
    // Some defaults decide behaviour when a scene stores nothing: topologyCheck is on, and both
    // visibility arrays are 1, without which GroupWeight would treat targets as hidden.
    for (const MObject &Attribute :
         {Output, Weight, NewCompoundAttribute("inputTarget", "it", {Group, Weights("baseWeights", "bw")}, true),
          Origin,
          Number("topologyCheck", "tc", MFnNumericData::kBoolean, 1),
          Number("supportNegativeWeights", "snw", MFnNumericData::kBoolean),
          Number("parallelBlender", "pb", MFnNumericData::kBoolean),
          Number("useTargetCompWeights", "utcw", MFnNumericData::kBoolean),
          Number("midLayerId", "mlid", MFnNumericData::kLong), Number("midLayerParent", "mlpr", MFnNumericData::kLong),
          ArrayOf(Number("parentDirectory", "pndr", MFnNumericData::kLong)),
          ArrayOf(Number("targetVisibility", "tgvs", MFnNumericData::kBoolean, 1)),
          ArrayOf(Number("targetParentVisibility", "tpvs", MFnNumericData::kBoolean, 1))})
        AddTypeAttribute(Type, Attribute);
}
