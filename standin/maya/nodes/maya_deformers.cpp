// The deformer chain of polygon meshes as Maya writes it: group ids and
// group parts (geometry passed through), tweaks (point offsets), smooth
// skins (linear blend skinning of sparse weights), rigid skins (joint
// clusters weighting their set's members), blind data nodes (values on
// components carried with the geometry), blind data templates, bind poses,
// and the object sets that name deformer and shading members.

#include "standin/maya/nodes/maya_mesh_geometry.h"
#include "standin/maya/nodes/maya_stored_values.h"

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>

#include <cmath>
#include <algorithm>
#include <initializer_list>
#include <set>

namespace
{
// Builds one numeric attribute for the type declarations below. Default is a double whatever Type
// is, so boolean, short and long attributes take their defaults through it as well.
MObject Number(const char *Long, const char *Short, MFnNumericData::Type Type, double Default = 0)
{
    return MFnNumericAttribute().create(Long, Short, Type, Default);
}

MObject Typed(const char *Long, const char *Short, MFnData::Type Type)
{
    return MFnTypedAttribute().create(Long, Short, Type);
}

// Array has to be set after create, because the function set has no attribute to change until
// then. The handle returned refers to the attribute already marked.
MObject Matrix(const char *Long, const char *Short, bool Array = false)
{
    MFnMatrixAttribute Matrices;
    MObject Attribute = Matrices.create(Long, Short);
    Matrices.setArray(Array);
    return Attribute;
}

MObject Message(const char *Long, const char *Short, bool Array = false)
{
    MFnMessageAttribute Messages;
    MObject Attribute = Messages.create(Long, Short);
    Messages.setArray(Array);
    return Attribute;
}

// Marks an attribute made elsewhere as an array and hands back the same handle, so the call can
// wrap a creation inside an attribute list.
MObject ArrayOf(MObject Attribute)
{
    MFnAttribute(Attribute).setArray(true);
    return Attribute;
}

// Turns a plain attribute into a computed one. Clearing Writable and Storable along with setting
// Compute makes the value come from evaluation, not from a value set or saved on the plug. The
// argument must be a real attribute, since the record is used without a null test.
MObject Output(MObject Attribute, MayaComputeFunction *Compute)
{
    MayaAttribute *Record = RecordAs<MayaAttribute>(Attribute, MFn::kAttribute);
    Record->Compute = Compute;
    Record->Writable = false;
    Record->Storable = false;
    return Attribute;
}

// Registers a type and gives it its own attributes in the order listed. Parent is given by name;
// RegisterDeformerNodeTypes declares each parent from this file before the types that derive from
// it.
MayaNodeType *Declare(const char *Name, MFn::Type Kind, const char *Parent, std::initializer_list<MObject> Attributes,
                      bool Abstract = false)
{
    MayaNodeType *Type = DeclareNodeType(Name, Kind, Parent, false, false, Abstract);
    for (const MObject &Attribute : Attributes)
        AddTypeAttribute(Type, Attribute);
    return Type;
}

// ---- Evaluation -------------------------------------------------------

std::shared_ptr<const MayaMeshGeometry> ReadGeometry(MayaNode *Node, const MayaSteps &Steps, double Time)
{
    MayaPlugValue Value;
    // A plug that can't be read gives null, which the compute functions treat as having no input
    // geometry.
    if (!ReadPlugValue(Node, Steps, Time, Value))
        return nullptr;
    return GeometryOf(Value.Data);
}

// Builds the path input[Index].inputGeometry. The -1 marks a step without an element index, a
// convention used for plain attributes throughout this file.
MayaSteps InputGeometrySteps(MayaNode *Node, long long Index)
{
    MayaAttribute *Input = FindNodeAttribute(Node, "input");
    return {{Input, Index}, {ChildNamed(Input, "inputGeometry"), -1}};
}

// Falls back to the identity, which is what a default MMatrix holds. A matrix that is absent or
// holds other data therefore drops out of the products in ComputeSkin and ComputeJointCluster
// instead of collapsing the points.
MMatrix ReadMatrix(MayaNode *Node, const MayaSteps &Steps, double Time)
{
    MayaPlugValue Value;
    if (ReadPlugValue(Node, Steps, Time, Value))
        if (MayaDataRecord *Record = RecordAs<MayaDataRecord>(Value.Data, MFn::kMatrixData))
            return Record->Matrix;
    return MMatrix();
}

// Shorthand for a top-level attribute: Index picks an element of an array attribute, and -1 reads
// a single one.
MMatrix ReadMatrix(MayaNode *Node, const char *Name, long long Index, double Time)
{
    return ReadMatrix(Node, {{FindNodeAttribute(Node, Name), Index}}, Time);
}

double ReadNumber(MayaNode *Node, const char *Name, double Time)
{
    return ReadPlugNumber(Node, FindNodeAttribute(Node, Name), Time);
}

// Treats P as a row vector, so the translation sits in row 3 and in a product A * B the matrix A
// acts first. Out must not be the same memory as P: Out[0] is written before P[0] is read for the
// other two axes. That is why callers pass a separate Moved buffer.
void Transform(const MMatrix &M, const double *P, double *Out)
{
    for (int Axis = 0; Axis < 3; ++Axis)
        Out[Axis] = P[0] * M[0][Axis] + P[1] * M[1][Axis] + P[2] * M[2][Axis] + M[3][Axis];
}

// The element index of an output geometry plug being computed.
long long OutputIndex(const MayaSteps &Steps) { return Steps.empty() ? 0 : std::max(0LL, Steps[0].Index); }

// Finishes a compute. Null geometry still counts as a computed value, with an empty data object,
// so the plug is set and the result is true; a deformer without input passes on "no mesh" this
// way.
bool GiveGeometry(MayaPlugValue &Value, std::shared_ptr<const MayaMeshGeometry> Geometry)
{
    Value.Data = Geometry ? NewMeshData(std::move(Geometry)) : MObject();
    Value.IsSet = true;
    return true;
}

// Passes the input geometry on as it is, sharing the same object instead of copying it, since
// nothing here changes it. When the evaluation is nested too deeply it returns false and leaves
// Value alone, where the deformers below give empty geometry.
bool ComputeGroupParts(MayaNode *Node, const MayaSteps &, double Time, MayaPlugValue &Value)
{
    DeformerEvaluationDepth Depth;
    if (Depth.TooDeep())
        return false;
    return GiveGeometry(Value, ReadGeometry(Node, {{FindNodeAttribute(Node, "inputGeometry"), -1}}, Time));
}

// A copy of the input geometry for a deformer to move.
std::shared_ptr<MayaMeshGeometry> Deformed(const std::shared_ptr<const MayaMeshGeometry> &Input)
{
    return std::make_shared<MayaMeshGeometry>(*Input);
}

bool ComputeTweak(MayaNode *Node, const MayaSteps &Steps, double Time, MayaPlugValue &Value)
{
    // Made before the input is read, because that read may compute the upstream deformers in turn.
    // The test on the next lines then ends a chain that is too long or loops back on itself.
    DeformerEvaluationDepth Depth;
    long long Index = OutputIndex(Steps);
    std::shared_ptr<const MayaMeshGeometry> Input =
        Depth.TooDeep() ? nullptr : ReadGeometry(Node, InputGeometrySteps(Node, Index), Time);
    if (!Input)
        return GiveGeometry(Value, nullptr);
    // The input is const and may be shared with other readers, so the offsets go into a copy.
    auto Output = Deformed(Input);
    double Envelope = ReadNumber(Node, "envelope", Time);
    ForEachStoredCompound(Node, "vlist", [&](long long List, const MayaPlugValue &Element,
                                             const MayaAttribute *Compound) {
        // vlist has one element per deformed geometry, so just the one whose index matches the
        // output being computed applies.
        if (List != Index)
            return;
        ForEachStoredChildElement(Element, Compound, "vertex", [&](long long Vertex, const double *Leaves,
                                                                   unsigned Count) {
            // Drops offsets for vertices the input mesh doesn't have. With 8 vertices there are 24
            // coordinates: vertex 7 ends at 23 and passes, while vertex 8 would end at 26 and is
            // skipped.
            if (Vertex < 0 || 3 * (size_t)Vertex + 2 >= Output->Points.size())
                return;
            // Offsets add to the point, scaled by the envelope: a stored 2 with an envelope of 0.5
            // moves the axis by 1. Axes beyond Count have no stored value and stay as they are.
            for (unsigned Axis = 0; Axis < 3 && Axis < Count; ++Axis)
                Output->Points[3 * (size_t)Vertex + Axis] += Envelope * Leaves[Axis];
        });
    });
    return GiveGeometry(Value, Output);
}

// Linear blend skinning: each point goes through every influence's
// geometry matrix x bind pre-matrix x current matrix, weighted as stored
// (normalised first when normalizeWeights is "post"). A point without
// weights stays where it is; user normals turn with the blended matrix.
bool ComputeSkin(MayaNode *Node, const MayaSteps &Steps, double Time, MayaPlugValue &Value)
{
    DeformerEvaluationDepth Depth;
    std::shared_ptr<const MayaMeshGeometry> Input =
        Depth.TooDeep() ? nullptr : ReadGeometry(Node, InputGeometrySteps(Node, OutputIndex(Steps)), Time);
    if (!Input)
        return GiveGeometry(Value, nullptr);
    MayaAttribute *MatrixArray = FindNodeAttribute(Node, "matrix");
    MMatrix Geometry = ReadMatrix(Node, "geomMatrix", -1, Time);
    // By logical index, in index order.
    std::vector<std::pair<long long, MMatrix>> Influences;
    // The elements of "matrix" decide which influences exist. A weight stored for an index without
    // such an element finds no matrix later and is ignored.
    for (long long Index : ExistingElementIndices(Node, {{MatrixArray, -1}}))
    {
        // Both arrays share the influence's logical index. A missing bindPreMatrix element reads
        // as the identity. With row vectors the product applies the geometry matrix first, then
        // the bind pre-matrix, then the current matrix, so the order must not change.
        MMatrix Bind = ReadMatrix(Node, "bindPreMatrix", Index, Time);
        Influences.emplace_back(Index, Geometry * Bind * ReadMatrix(Node, "matrix", Index, Time));
    }
    // Looks an influence up by binary search, which relies on Influences being in index order.
    // Indices may have gaps: with 0, 2 and 5 present, looking for 3 lands on 5, and the equality
    // test turns that into null. The pointers returned stay valid because Influences no longer
    // grows from here on.
    auto InfluenceMatrix = [&](long long Index) -> const MMatrix * {
        auto Found = std::lower_bound(Influences.begin(), Influences.end(), Index,
                                      [](const std::pair<long long, MMatrix> &Each, long long Wanted) {
                                          return Each.first < Wanted;
                                      });
        return Found != Influences.end() && Found->first == Index ? &Found->second : nullptr;
    };
    auto Output = Deformed(Input);
    double Envelope = ReadNumber(Node, "envelope", Time);
    bool Post = ReadNumber(Node, "normalizeWeights", Time) == 2;
    size_t VertexCount = Input->Points.size() / 3;
    // Kept just when the mesh has user normals to turn. Each entry starts as the identity, so
    // corners on vertices without weights keep their normal's direction.
    std::vector<MMatrix> Blended(Output->UserNormalSet.empty() ? 0 : VertexCount);
    std::vector<std::pair<const MMatrix *, double>> Weights;
    // In a skin, weightList is indexed by vertex and its weights by influence. ComputeJointCluster
    // reads the same attribute names with another meaning.
    ForEachStoredCompound(Node, "weightList", [&](long long Vertex, const MayaPlugValue &Element,
                                                  const MayaAttribute *Compound) {
        if (Vertex < 0 || (size_t)Vertex >= VertexCount)
            return;
        // One buffer serves all vertices to avoid an allocation for each, so it has to be emptied
        // before a vertex's weights are gathered.
        Weights.clear();
        double Total = 0;
        ForEachStoredChildElement(Element, Compound, "weights", [&](long long Influence, const double *Leaves,
                                                                    unsigned Count) {
            // Zero weights and weights of absent influences add nothing to Total either, so post
            // normalisation shares the whole weight among the influences that remain.
            const MMatrix *Matrix = Count > 0 && Leaves[0] != 0 ? InfluenceMatrix(Influence) : nullptr;
            if (Matrix)
                Weights.emplace_back(Matrix, Leaves[0]), Total += Leaves[0];
        });
        // Leaves the point as copied from the input. The test on Total also keeps the division
        // below from dividing by zero when weights of opposite sign cancel out.
        if (Weights.empty() || Total == 0)
            return;
        // For example, stored weights 0.5 and 1.5 total 2, so the scale is 0.5 and they count as
        // 0.25 and 0.75. In the other modes the stored weights are used unchanged.
        double Scale = Post ? 1 / Total : 1;
        // Only the first three columns move points and turn normals: the
        // last is left zero.
        MMatrix Sum;
        // A new MMatrix is the identity, so it has to be cleared before weighted matrices are
        // added to it.
        for (int Row = 0; Row < 4; ++Row)
            for (int Column = 0; Column < 4; ++Column)
                Sum[Row][Column] = 0;
        for (const auto &Weight : Weights)
        {
            const MMatrix &M = *Weight.first;
            for (int Row = 0; Row < 4; ++Row)
                for (int Column = 0; Column < 3; ++Column)
                    Sum[Row][Column] += Weight.second * Scale * M[Row][Column];
        }
        // Read from the input, not from the copy being written, so both the start and the moved
        // position come from the undeformed point.
        const double *Point = &Input->Points[3 * (size_t)Vertex];
        double Moved[3];
        Transform(Sum, Point, Moved);
        // The envelope blends between the input and the skinned position: a coordinate going from
        // 2 to 6 with an envelope of 0.25 ends at 3.
        for (int Axis = 0; Axis < 3; ++Axis)
            Output->Points[3 * (size_t)Vertex + Axis] = Point[Axis] + Envelope * (Moved[Axis] - Point[Axis]);
        if (!Blended.empty())
            Blended[(size_t)Vertex] = Sum;
    });
    // Normals are stored per face corner, not per vertex, so they are turned in a second pass once
    // every vertex's matrix is known.
    if (!Blended.empty())
    {
        const std::vector<int> &Corners = Output->Topology->FaceVertices;
        for (size_t Corner = 0; Corner < Output->UserNormalSet.size(); ++Corner)
        {
            // Corners without a user normal keep what the copy holds.
            if (!Output->UserNormalSet[Corner])
                continue;
            // FaceVertices gives the vertex at each corner, and so the blended matrix to use.
            // Corners of the same vertex share a matrix but may have different normals.
            const MMatrix &M = Blended[(size_t)Corners[Corner]];
            float *Normal = &Output->UserNormals[3 * Corner];
            // A separate buffer is needed because all three old components go into each new one.
            // Row 3 is left out, since a direction must not pick up the translation.
            double Turned[3];
            for (int Axis = 0; Axis < 3; ++Axis)
                Turned[Axis] = Normal[0] * M[0][Axis] + Normal[1] * M[1][Axis] + Normal[2] * M[2][Axis];
            // Blending and scaling change the length, so the normal is brought back to unit
            // length. One that collapses to zero can't be normalised and keeps its earlier value.
            double Size = std::sqrt(Turned[0] * Turned[0] + Turned[1] * Turned[1] + Turned[2] * Turned[2]);
            if (Size > 0)
                for (int Axis = 0; Axis < 3; ++Axis)
                    Normal[Axis] = (float)(Turned[Axis] / Size);
        }
    }
    return GiveGeometry(Value, Output);
}

// A rigid skin's cluster: the members of its deformer set follow its
// joint by their weight (1 where none is stored).
bool ComputeJointCluster(MayaNode *Node, const MayaSteps &Steps, double Time, MayaPlugValue &Value)
{
    DeformerEvaluationDepth Depth;
    long long Index = OutputIndex(Steps);
    std::shared_ptr<const MayaMeshGeometry> Input =
        Depth.TooDeep() ? nullptr : ReadGeometry(Node, InputGeometrySteps(Node, Index), Time);
    if (!Input)
        return GiveGeometry(Value, nullptr);
    auto Output = Deformed(Input);
    // Single matrices here, hence the index -1. The bind pre-matrix acts first, taking the point
    // into the joint's space at bind time, and the joint's current matrix then places it.
    MMatrix Motion = ReadMatrix(Node, "bindPreMatrix", -1, Time) * ReadMatrix(Node, "matrix", -1, Time);
    double Envelope = ReadNumber(Node, "envelope", Time);
    // Membership depends on the output index as well, because one deformer set can hold members
    // from several geometries.
    std::vector<int> Members = DeformerMembers(Node, Index, (int)(Input->Points.size() / 3));
    std::map<long long, double> Weights;
    ForEachStoredCompound(Node, "weightList", [&](long long List, const MayaPlugValue &Element,
                                                  const MayaAttribute *Compound) {
        // For a cluster, weightList is indexed by geometry and its weights by vertex, the other
        // way of using these attributes than in a skin.
        if (List == Index)
            ForEachStoredChildElement(Element, Compound, "weights",
                                      [&](long long Vertex, const double *Leaves, unsigned Count) {
                                          if (Count > 0)
                                              Weights[Vertex] = Leaves[0];
                                      });
    });
    // Points are moved in place, so a vertex listed twice would move twice. DeformerMembers
    // returns each vertex once, which this loop relies on.
    for (int Vertex : Members)
    {
        auto Found = Weights.find(Vertex);
        // A member without a stored weight follows the joint fully, apart from the envelope. With
        // an envelope of 0.5 and a stored weight of 0.5 the point goes a quarter of the way.
        double Weight = Envelope * (Found == Weights.end() ? 1.0 : Found->second);
        double *Point = &Output->Points[3 * (size_t)Vertex];
        double Moved[3];
        Transform(Motion, Point, Moved);
        for (int Axis = 0; Axis < 3; ++Axis)
            Point[Axis] += Weight * (Moved[Axis] - Point[Axis]);
    }
    return GiveGeometry(Value, Output);
}

// ---- Blind data -------------------------------------------------------

int HexDigit(char Character)
{
    if (Character >= '0' && Character <= '9')
        return Character - '0';
    if (Character >= 'a' && Character <= 'f')
        return Character - 'a' + 10;
    if (Character >= 'A' && Character <= 'F')
        return Character - 'A' + 10;
    return -1;
}

// Decodes two digits to a byte, high digit first: "4a" gives 4 * 16 + 10 = 74. Decoding stops at
// the first pair with a bad digit and keeps the bytes before it; an odd last digit is dropped.
std::string HexBytes(const std::string &Hex)
{
    std::string Bytes;
    for (size_t Index = 0; Index + 1 < Hex.size(); Index += 2)
    {
        int High = HexDigit(Hex[Index]), Low = HexDigit(Hex[Index + 1]);
        if (High < 0 || Low < 0)
            break;
        Bytes.push_back((char)(High * 16 + Low));
    }
    return Bytes;
}

// The values a blind data node gives its components: each dynamic array
// attribute named like an attribute of the type's template, per element
// index.
bool ComputeBlindData(MayaNode *Node, const MayaSteps &, double Time, MayaPlugValue &Value)
{
    DeformerEvaluationDepth Depth;
    std::shared_ptr<const MayaMeshGeometry> Input =
        Depth.TooDeep() ? nullptr : ReadGeometry(Node, {{FindNodeAttribute(Node, "inputPolymesh"), -1}}, Time);
    if (!Input)
        return GiveGeometry(Value, nullptr);
    auto Output = Deformed(Input);
    // Copying the geometry still shares its topology through the pointer. Blind data lives in the
    // topology, so that needs its own copy, or the values would show up on the upstream mesh too.
    auto Topology = std::make_shared<MayaMeshTopology>(*Input->Topology);
    MayaBlindData Data;
    Data.TypeId = (int)StoredNumber(Node, "typeId", 0);
    std::string Association = StoredText(Node, "associationType");
    // Any text other than "vertex" or "edge", including none, means polygon components.
    Data.ComponentKind = Association == "vertex" ? MFn::kMeshVertComponent
                         : Association == "edge" ? MFn::kMeshEdgeComponent
                                                 : MFn::kMeshPolygonComponent;
    for (MayaAttribute *Attribute : Node->DynamicAttributes)
    {
        // Values are held in top-level arrays whose element index is the component index; single
        // attributes and children of compounds are passed over.
        if (!Attribute->Array || Attribute->Parent)
            continue;
        std::string Name = Attribute->LongName;
        // The template decides whether text holds hexadecimal bytes. Without a template, or
        // without an attribute of this name in it, the format is empty and the text is taken as it
        // stands, so the values still come through.
        bool Binary = BlindDataFormat(Data.TypeId, Name) == "binary";
        // Finds or creates the slot for a component and attribute name. Component keys are int, so
        // an index that is negative or above INT32_MAX gives null, and the callers skip it.
        auto Store = [&](long long Component) -> MayaBlindValue * {
            return Component < 0 || Component > INT32_MAX ? nullptr : &Data.Values[(int)Component][Name];
        };
        if (Attribute->AttributeKind == AttributeTyped)
            ForEachStoredText(Node, Name.c_str(), [&](long long Component, const std::string &Text) {
                if (MayaBlindValue *Stored = Store(Component))
                    Stored->Text = Binary ? HexBytes(Text) : Text;
            });
        else
            ForEachStoredElement(Node, Name.c_str(), [&](long long Component, const double *Leaves, unsigned Count) {
                // An element without leaves must not create a slot, so Count is tested before
                // Store is called.
                MayaBlindValue *Stored = Count > 0 ? Store(Component) : nullptr;
                // Both forms are filled so a reader can take either one: 2.75 is kept as Integer 2
                // and Real 2.75.
                if (Stored)
                    Stored->Integer = (long long)Leaves[0], Stored->Real = Leaves[0];
            });
    }
    // Appended to what the input already carries, so blind data nodes in a chain add up instead of
    // replacing each other.
    Topology->BlindData.push_back(std::move(Data));
    Output->Topology = Topology;
    return GiveGeometry(Value, Output);
}
}  // namespace

// ---- Sets and deformer membership ---------------------------------------

std::string BlindDataFormat(int TypeId, const std::string &LongName)
{
    MayaNode *Template = FindBlindDataTemplate(TypeId);
    if (!Template)
        return std::string();
    for (MayaAttribute *Attribute : Template->DynamicAttributes)
        if (!Attribute->Parent && Attribute->LongName == LongName)
            return AttributeBlindDataFormat(Attribute);
    return std::string();
}

// Typed and message attributes are settled before the switch, as their format doesn't depend on
// the numeric type. The four integer types of different widths all come out as "int".
std::string AttributeBlindDataFormat(const MayaAttribute *Attribute)
{
    if (Attribute->AttributeKind == AttributeTyped)
        return Attribute->DataType == MFnData::kString ? "string" : "binary";
    if (Attribute->AttributeKind == AttributeMessage)
        return "binary";
    switch (Attribute->NumericType)
    {
    case MFnNumericData::kBoolean:
        return "boolean";
    case MFnNumericData::kFloat:
        return "float";
    case MFnNumericData::kDouble:
        return "double";
    case MFnNumericData::kByte:
    case MFnNumericData::kChar:
    case MFnNumericData::kShort:
    case MFnNumericData::kLong:
        return "int";
    default:
        // Enum attributes hold whole numbers and so count as "int", though their numeric type is
        // none of those above.
        return Attribute->AttributeKind == AttributeEnum ? "int" : "unknown";
    }
}

// Scans the whole scene on each call and returns the first live template in node order. A template
// with no stored typeId counts as type 0, the same default ComputeBlindData uses.
MayaNode *FindBlindDataTemplate(int TypeId)
{
    for (MayaNode *Node : Scene().Nodes)
        if (Node->Alive && KindIsA(Node->Kind, MFn::kBlindDataTemplate) &&
            (int)StoredNumber(Node, "typeId", 0) == TypeId)
            return Node;
    return nullptr;
}

// Works membership out from the connections into dagSetMembers. A source instObjGroups[0] is a
// whole object on instance 0; a second step, as in instObjGroups[0].objectGroups[2], makes it
// group 2 of that object, with its components listed. Connections from other kinds of plug are
// ignored.
std::vector<MayaSetMember> SetMembers(MayaNode *Set)
{
    std::vector<MayaSetMember> Members;
    MayaAttribute *Dag = FindNodeAttribute(Set, "dagSetMembers");
    for (MayaConnection *Connection : Set->Connections)
    {
        // The connection list holds both directions, so the destination is checked to be this set
        // and this attribute.
        if (Connection->Destination.Node != Set || Connection->Destination.Steps.empty() ||
            Connection->Destination.Steps[0].Attribute != Dag)
            continue;
        const MayaPlugRef &Source = Connection->Source;
        if (Source.Steps.empty() || Source.Steps[0].Attribute->LongName != "instObjGroups")
            continue;
        MayaSetMember Member;
        Member.Node = Source.Node;
        Member.Instance = std::max(0LL, Source.Steps[0].Index);
        if (Source.Steps.size() >= 2)
        {
            Member.Group = Source.Steps[1].Index;
            // The group's components: the member's objectGrpCompList.
            MayaSteps Steps = Source.Steps;
            // Cuts the path back to the group element, so the component list is found as its
            // direct child even if the connection starts deeper.
            Steps.resize(2);
            Steps.push_back({ChildNamed(Steps[1].Attribute, "objectGrpCompList"), -1});
            MayaPlugValue Value;
            // If the list can't be read, the member is still returned, with its group but without
            // components. DeformerMembers then gets no vertices from it.
            if (Steps.back().Attribute && ReadPlugValue(Source.Node, Steps, Scene().CurrentTime, Value))
                if (MayaComponentListRecord *List = dynamic_cast<MayaComponentListRecord *>(Value.Data.record()))
                    Member.Components = List->Components;
        }
        Members.push_back(Member);
    }
    return Members;
}

// Finds the set through the connection from the deformer's message to a set's usedBy. The first
// match wins, and null means there is no such set, which DeformerMembers reads as "deforms
// everything".
MayaNode *DeformerSetOf(MayaNode *Deformer)
{
    MayaAttribute *Message = FindNodeAttribute(Deformer, "message");
    for (MayaConnection *Connection : Deformer->Connections)
        if (Connection->Source.Node == Deformer && !Connection->Source.Steps.empty() &&
            Connection->Source.Steps[0].Attribute == Message &&
            KindIsA(Connection->Destination.Node->Kind, MFn::kSet) &&
            Connection->Destination.Steps[0].Attribute->LongName == "usedBy")
            return Connection->Destination.Node;
    return nullptr;
}

// Whether the plug at the deformer's output geometry element reaches the
// node downstream (through any nodes).
bool FeedsNode(MayaNode *From, const MayaSteps &FromSteps, MayaNode *Target)
{
    std::vector<MayaNode *> Queue;
    std::set<MayaNode *> Seen{From};
    // Only the first hop is tied to the given output element. After that any outgoing connection
    // is followed, since a node in between may pass the geometry on through another attribute.
    for (MayaConnection *Connection : From->Connections)
        if (Connection->Source.Node == From && StepsEqual(Connection->Source.Steps, FromSteps))
            Queue.push_back(Connection->Destination.Node);
    while (!Queue.empty())
    {
        MayaNode *Node = Queue.back();
        Queue.pop_back();
        if (Node == Target)
            return true;
        // Each node is expanded once, which makes the search end even when the connections form a
        // loop. From is in the set at the start, so a path leading back to it doesn't bring in its
        // other outputs.
        if (!Seen.insert(Node).second)
            continue;
        for (MayaConnection *Connection : Node->Connections)
            if (Connection->Source.Node == Node)
                Queue.push_back(Connection->Destination.Node);
    }
    return false;
}

// Tells which of the deformer's geometries a shape belongs to, by trying each existing output
// element until one reaches the shape downstream. The result is also 0 when there is no
// outputGeometry or when no element reaches it.
long long DeformerGeometryIndex(MayaNode *Deformer, MayaNode *Shape)
{
    MayaAttribute *Output = FindNodeAttribute(Deformer, "outputGeometry");
    if (!Output)
        return 0;
    for (long long Index : ExistingElementIndices(Deformer, {{Output, -1}}))
        if (FeedsNode(Deformer, {{Output, Index}}, Shape))
            return Index;
    return 0;
}

// Gives the vertices to deform for one geometry, sorted and without duplicates, which
// ComputeJointCluster needs. A deformer with no set affects every vertex; one whose set has no
// matching members affects none.
std::vector<int> DeformerMembers(MayaNode *Deformer, long long GeometryIndex, int VertexCount)
{
    std::vector<int> Vertices;
    MayaNode *Set = DeformerSetOf(Deformer);
    if (!Set)
    {
        for (int Vertex = 0; Vertex < VertexCount; ++Vertex)
            Vertices.push_back(Vertex);
        return Vertices;
    }
    for (const MayaSetMember &Member : SetMembers(Set))
    {
        if (DeformerGeometryIndex(Deformer, Member.Node) != GeometryIndex)
            continue;
        // A negative group means the member was connected as a whole object, so it has no
        // component list to go by.
        bool Whole = Member.Group < 0;
        for (const std::string &Component : Member.Components)
        {
            bool All = false;
            std::vector<int> Indices;
            // Components that aren't vertices don't count here. A component covering all vertices
            // sets All, which then makes the whole member count.
            if (ComponentIndices(Component, "vtx", Indices, All))
            {
                Whole = Whole || All;
                // Drops stored indices past the end of the current mesh, so callers can index
                // their points with the result.
                for (int Vertex : Indices)
                    if (Vertex < VertexCount)
                        Vertices.push_back(Vertex);
            }
        }
        if (Whole)
        {
            Vertices.clear();
            for (int Vertex = 0; Vertex < VertexCount; ++Vertex)
                Vertices.push_back(Vertex);
        }
    }
    std::sort(Vertices.begin(), Vertices.end());
    // unique removes neighbouring equals, so it needs the sort before it. For example, 4, 2, 4
    // becomes 2, 4.
    Vertices.erase(std::unique(Vertices.begin(), Vertices.end()), Vertices.end());
    return Vertices;
}

// Declares the node types and ties the compute functions above to their output attributes. The
// attribute names must match the strings the compute functions look up.
void RegisterDeformerNodeTypes()
{
    MObject Members = Message("dagSetMembers", "dsm", true);
    // Flags the plug itself as the one holding set members. This is done on the record before the
    // attribute is handed to the type.
    RecordAs<MayaAttribute>(Members, MFn::kAttribute)->SetMemberPlug = true;
    Declare("objectSet", MFn::kSet, "dependNode",
            {Members, Message("dnSetMembers", "dnsm", true), Message("usedBy", "ub", true),
             Message("groupNodes", "gn", true), Number("memberWireframeColor", "mwc", MFnNumericData::kShort, -1),
             Typed("annotation", "an", MFnData::kString), Number("verticesOnlySet", "vo", MFnNumericData::kBoolean),
             Number("edgesOnlySet", "eo", MFnNumericData::kBoolean),
             Number("facetsOnlySet", "fo", MFnNumericData::kBoolean),
             Number("editPointsOnlySet", "ep", MFnNumericData::kBoolean),
             Number("renderableOnlySet", "ro", MFnNumericData::kBoolean)});

    Declare("groupId", MFn::kGroupId, "dependNode", {Number("groupId", "id", MFnNumericData::kLong)});
    Declare("groupParts", MFn::kGroupParts, "dependNode",
            {Typed("inputGeometry", "ig", MFnData::kMesh),
             Output(Typed("outputGeometry", "og", MFnData::kMesh), ComputeGroupParts),
             Typed("inputComponents", "ic", MFnData::kComponentList),
             Typed("inputRemoveComponent", "irc", MFnData::kComponentList),
             Number("groupId", "gi", MFnNumericData::kLong)});

    // An abstract base that supplies the input array and the envelope, defaulting to 1 for full
    // effect. It has no outputGeometry, because each concrete deformer brings its own with its own
    // compute function.
    Declare("geometryFilter", MFn::kGeometryFilt, "dependNode",
            {NewCompoundAttribute("input", "ip",
                                  {Typed("inputGeometry", "ig", MFnData::kMesh),
                                   Number("groupId", "gi", MFnNumericData::kLong)},
                                  true),
             Number("envelope", "en", MFnNumericData::kFloat, 1)},
            true);
    // The output is an array whose element index matches that of "input"; OutputIndex reads it
    // from the plug being computed. Each call creates a new attribute, so types don't share one
    // compute function.
    auto Outputs = [](MayaComputeFunction *Compute) {
        return Output(ArrayOf(Typed("outputGeometry", "og", MFnData::kMesh)), Compute);
    };
    // Makes the two-level weightList[i].weights[j] afresh for each type that declares it. What i
    // and j stand for is up to the compute function.
    auto WeightList = [] {
        return NewCompoundAttribute("weightList", "wl",
                                    {ArrayOf(Number("weights", "w", MFnNumericData::kDouble, 1))}, true);
    };
    // Offsets are stored as vlist[geometry].vertex[vertex], with the three floats as its children;
    // these are the leaves ComputeTweak adds.
    Declare("tweak", MFn::kTweak, "geometryFilter",
            {Outputs(ComputeTweak), Number("relativeTweak", "rtw", MFnNumericData::kBoolean, 1),
             NewCompoundAttribute("vlist", "vl",
                                  {ArrayOf(MFnNumericAttribute().create("vertex", "vt", Number("xVertex", "vx",
                                                                                                MFnNumericData::kFloat),
                                                                        Number("yVertex", "vy", MFnNumericData::kFloat),
                                                                        Number("zVertex", "vz", MFnNumericData::kFloat)))},
                                  true)});
    // bindPreMatrix and matrix are arrays with one element per influence, while geomMatrix is
    // single. normalizeWeights defaults to 1, so ComputeSkin uses the stored weights unscaled
    // unless it is set to 2.
    Declare("skinCluster", MFn::kSkinClusterFilter, "geometryFilter",
            {Outputs(ComputeSkin), WeightList(), Matrix("bindPreMatrix", "pm", true), Matrix("geomMatrix", "gm"),
             Matrix("matrix", "ma", true), ArrayOf(Number("dropoff", "dpf", MFnNumericData::kDouble, 4)),
             ArrayOf(Number("lockWeights", "lw", MFnNumericData::kBoolean)),
             Number("maxInfluences", "mi", MFnNumericData::kLong, 5),
             Number("maintainMaxInfluences", "mmi", MFnNumericData::kBoolean),
             Number("bindMethod", "bm", MFnNumericData::kLong),
             Number("skinningMethod", "skm", MFnNumericData::kLong),
             Number("normalizeWeights", "nw", MFnNumericData::kLong, 1),
             Number("useComponents", "uc", MFnNumericData::kBoolean),
             Number("deformUserNormals", "dun", MFnNumericData::kBoolean, 1),
             Number("weightDistribution", "wd", MFnNumericData::kLong), Message("bindPose", "bp"),
             Number("useComponentsMatrix", "ucm", MFnNumericData::kBoolean),
             ArrayOf(MFnNumericAttribute().create("influenceColor", "ifcl", Number("influenceColorR", "ifcr",
                                                                                 MFnNumericData::kFloat),
                                                  Number("influenceColorG", "ifcg", MFnNumericData::kFloat),
                                                  Number("influenceColorB", "ifcb", MFnNumericData::kFloat)))});
    // Abstract too; it hands weightList down to jointCluster. skinCluster derives from
    // geometryFilter directly and so declares its own.
    Declare("weightGeometryFilter", MFn::kWeightGeometryFilt, "geometryFilter", {WeightList()}, true);
    // A cluster follows one joint, so matrix and bindPreMatrix are single here, unlike in
    // skinCluster.
    Declare("jointCluster", MFn::kJointCluster, "weightGeometryFilter",
            {Outputs(ComputeJointCluster), Matrix("matrix", "ma"), Matrix("bindPreMatrix", "pm"),
             Matrix("geomMatrix", "gm")});

    // The typeId here is what FindBlindDataTemplate matches against a polyBlindData node's typeId.
    // The attributes describing the values are added to each template as dynamic attributes.
    Declare("blindDataTemplate", MFn::kBlindDataTemplate, "dependNode",
            {Number("typeId", "tid", MFnNumericData::kLong),
             NewCompoundAttribute("bdUserInfo", "bdui",
                                  {Typed("bdUserInfoName", "bdun", MFnData::kString),
                                   Typed("bdUserInfoValue", "bduv", MFnData::kString)},
                                  true)});
    Declare("polyBlindData", MFn::kPolyBlindData, "dependNode",
            {Typed("inputPolymesh", "ip", MFnData::kMesh),
             Output(Typed("output", "out", MFnData::kMesh), ComputeBlindData),
             Number("typeId", "tid", MFnNumericData::kLong),
             Typed("associationType", "at", MFnData::kString)});
    // Holds the pose as stored matrices and connections; none of its attributes is computed.
    Declare("dagPose", MFn::kDagPose, "dependNode",
            {Message("members", "m", true), Matrix("worldMatrix", "wm", true), Matrix("xformMatrix", "xm", true),
             Message("parents", "p", true), Message("world", "w"), Number("bindPose", "bp", MFnNumericData::kBoolean),
             Number("global", "g", MFnNumericData::kBoolean)});
}
