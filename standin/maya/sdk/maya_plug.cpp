// MPlug and MDGModifier.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MAngle.h>
#include <maya/MDGModifier.h>
#include <maya/MDistance.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MTime.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace
{
// A normal context means the scene's current time; any other carries its own time, converted here
// to seconds.
double ContextSeconds(const MDGContext &Context)
{
    if (Context.isNormal())
        return Scene().CurrentTime;
    MTime Time;
    Context.getTime(Time);
    return Time.as(MTime::kSeconds);
}

MayaPlugRef RefOf(const MPlug &Plug)
{
    MayaPlugRef Ref;
    // Looked up at the moment of the call, so a node deleted since the plug was made yields no
    // live node here.
    Ref.Node = LiveNodeOf(Plug.node());
    Ref.Steps = Plug.steps();
    return Ref;
}

// The plug's leaf number, for numeric, unit and enum plugs (of the node and
// steps of an MPlug's).
MStatus ReadNumber(const MObject &Node, const MayaSteps &Steps, const MDGContext &Context, double &Number)
{
    // The empty check must come first, since back() needs at least one step.
    if (Steps.empty() || !IsLeafNumber(Steps.back().Attribute) ||
        !ReadPlugLeafNumber(LiveNodeOf(Node), Steps, ContextSeconds(Context), Number))
        return MS::kInvalidParameter;
    return MS::kSuccess;
}

// Reads a number and fits it to T: NaN becomes 0, the range is clamped to Low and High, then the
// fraction is cut off towards zero. For char, 200 gives 127 and -1.7 gives -1. Clamping before the
// cast matters, because converting an out-of-range double to an integer is undefined.
template <typename T>
MStatus ReadInteger(const MObject &Node, const MayaSteps &Steps, const MDGContext &Context, T &Result, double Low,
                    double High)
{
    double Number = 0;
    MStatus Status = ReadNumber(Node, Steps, Context, Number);
    // MStatus converts to true on success. Result is left untouched on failure, as in the other
    // number readers.
    if (Status)
        Result = (T)std::trunc(std::isnan(Number) ? 0 : Number < Low ? Low : Number > High ? High : Number);
    return Status;
}

bool IsTyped(const MayaAttribute *Attribute, MFnData::Type Type)
{
    return Attribute->AttributeKind == AttributeTyped && Attribute->DataType == Type;
}

// The numeric and unit setValue() overloads end here, with the value as a double; times arrive in
// seconds, distances in centimeters and angles in radians.
MStatus WriteNumber(const MPlug &Plug, double Value)
{
    return WriteLeafNumber(LiveNodeOf(Plug.node()), Plug.steps(), Value);
}
}  // namespace

MPlug::MPlug(const MObject &NodeObject, const MObject &AttributeObject)
{
    MayaNode *Found = NodeOf(NodeObject);
    MayaAttribute *Attribute = RecordAs<MayaAttribute>(AttributeObject, MFn::kAttribute);
    // An attribute the node does not have leaves the plug null; no status is given, so callers ask
    // isNull().
    if (!Found || !Attribute || !NodeHasAttribute(Found, Attribute))
        return;
    Node = NodeObject;
    Steps = StepsForAttribute(Attribute);
}

// Takes the steps as given, without the check that the node has the attribute. The navigation
// methods below derive their steps from an existing plug.
MPlug::MPlug(const MObject &NodeObject, const std::vector<Step> &PlugSteps) : Node(NodeObject), Steps(PlugSteps) {}

MPlug::MPlug(const MObject &NodeObject, std::vector<Step> &&PlugSteps) : Node(NodeObject), Steps(std::move(PlugSteps))
{
}

bool MPlug::isNull() const
{
    return Node.isNull() || Steps.empty();
}

MObject MPlug::node(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, !isNull());
    return Node;
}

MObject MPlug::attribute(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, !isNull());
    return isNull() ? MObject() : MObject(Steps.back().Attribute);
}

namespace
{
// How a plug's name names its node: by the node's name, or, for a DAG node
// whose name is not unique in the scene, by its partial path.
std::string PlugNodeName(MayaNode *Node)
{
    auto Same = Scene().NodesByName.find(Node->Name);
    // The path is worked out just for a live DAG node that shares its name; the other cases, a
    // deleted node among them, use the plain name.
    if (!Node->Type->Dag || !Node->Alive || Same == Scene().NodesByName.end() || Same->second.size() <= 1)
        return Node->Name;
    return PartialPathName(FirstPathTo(Node).nodes());
}

// The attribute part of a plug's name; an array plug itself, with no
// element chosen, is named without an index ("node.weights"), while the
// unchosen arrays above a child show theirs as [-1].
std::string PlugAttributeName(const MayaSteps &Steps, bool LongNames)
{
    std::string Name = StepsName(Steps, LongNames, true);
    const std::string Unchosen = "[-1]";
    // "weights[-1]" is cut to "weights", while the [-1] inside "list[-1].weight" stays, as it is
    // not at the end. The size test keeps the subtraction from wrapping around.
    if (!Steps.empty() && Steps.back().Attribute->Array && Steps.back().Index < 0 && Name.size() > Unchosen.size() &&
        Name.compare(Name.size() - Unchosen.size(), Unchosen.size(), Unchosen) == 0)
        Name.resize(Name.size() - Unchosen.size());
    return Name;
}
}  // namespace

MString MPlug::name(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, !isNull());
    // Uses NodeOf and not LiveNodeOf, so a plug on a deleted node can still be named.
    return isNull() ? MString() : MString(PlugNodeName(NodeOf(Node)) + "." + PlugAttributeName(Steps, true));
}

MString MPlug::partialName(bool IncludeNodeName, bool UseLongNames) const
{
    if (isNull())
        return MString();
    std::string Name = PlugAttributeName(Steps, UseLongNames);
    return MString(IncludeNodeName ? PlugNodeName(NodeOf(Node)) + "." + Name : Name);
}

// An index below 0 in the last step means the array as a whole and 0 or more means one element, so
// isArray() and isElement() are never both true.
bool MPlug::isArray() const
{
    return !isNull() && Steps.back().Attribute->Array && Steps.back().Index < 0;
}

bool MPlug::isElement() const
{
    return !isNull() && Steps.back().Attribute->Array && Steps.back().Index >= 0;
}

bool MPlug::isCompound() const
{
    return !isNull() && !Steps.back().Attribute->Children.empty();
}

bool MPlug::isChild() const
{
    return !isNull() && Steps.back().Attribute->Parent;
}

bool MPlug::isDynamic() const
{
    return !isNull() && Steps.back().Attribute->Dynamic;
}

// Counts the attribute's children on an array plug too, although child() needs an element to be
// chosen first.
unsigned MPlug::numChildren() const
{
    return isNull() ? 0 : (unsigned)Steps.back().Attribute->Children.size();
}

MPlug MPlug::child(unsigned Index, MStatus *ReturnStatus) const
{
    // The children of an array belong to its elements, so points[2] has children here and points
    // does not.
    bool Valid = !isNull() && !isArray() && Index < Steps.back().Attribute->Children.size();
    SetStatus(ReturnStatus, Valid);
    if (!Valid)
        return MPlug();
    // Reserving one extra place lets the new step be added without a second allocation.
    std::vector<Step> ChildSteps;
    ChildSteps.reserve(Steps.size() + 1);
    ChildSteps.assign(Steps.begin(), Steps.end());
    // The child starts with no element chosen, so a child that is itself an array stands for the
    // whole array.
    ChildSteps.push_back({Steps.back().Attribute->Children[Index], -1});
    return MPlug(Node, std::move(ChildSteps));
}

MPlug MPlug::child(const MObject &AttributeObject, MStatus *ReturnStatus) const
{
    const MayaAttribute *Wanted = RecordAs<MayaAttribute>(AttributeObject, MFn::kAttribute);
    if (!isNull() && Wanted)
    {
        const auto &Children = Steps.back().Attribute->Children;
        auto Found = std::find(Children.begin(), Children.end(), Wanted);
        // Hands over to the index overload, which also refuses array plugs and sets the status.
        if (Found != Children.end())
            return child((unsigned)(Found - Children.begin()), ReturnStatus);
    }
    SetStatus(ReturnStatus, false);
    return MPlug();
}

// Drops the last step and keeps the element index of the one before: points[2].x gives points[2].
// A child plug holding a single step has no parent to return.
MPlug MPlug::parent(MStatus *ReturnStatus) const
{
    bool Valid = isChild() && Steps.size() > 1;
    SetStatus(ReturnStatus, Valid);
    return Valid ? MPlug(Node, std::vector<Step>(Steps.begin(), Steps.end() - 1)) : MPlug();
}

// Goes from an element to its array by clearing the last index: points[2] gives points.
MPlug MPlug::array(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, isElement());
    if (!isElement())
        return MPlug();
    std::vector<Step> ArraySteps(Steps);
    ArraySteps.back().Index = -1;
    return MPlug(Node, std::move(ArraySteps));
}

// Returns 0 for a plug that is not an element, so the status is needed to tell that from element
// 0.
unsigned MPlug::logicalIndex(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, isElement());
    return isElement() ? (unsigned)Steps.back().Index : 0;
}

// Counts the elements that exist, not the highest index: with elements 0 and 5 the result is 2.
unsigned MPlug::numElements(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, isArray());
    return isArray() ? (unsigned)ExistingElementIndices(LiveNodeOf(Node), Steps).size() : 0;
}

unsigned MPlug::evaluateNumElements(MStatus *ReturnStatus)
{
    return numElements(ReturnStatus);
}

unsigned MPlug::getExistingArrayAttributeIndices(MIntArray &Indices, MStatus *ReturnStatus)
{
    // Cleared before the check, so the caller gets an empty list and not old entries on failure.
    Indices.clear();
    bool Valid = isArray();
    SetStatus(ReturnStatus, Valid);
    if (!Valid)
        return 0;
    std::vector<long long> Existing = ExistingElementIndices(LiveNodeOf(Node), Steps);
    Indices.setLength((unsigned)Existing.size());
    for (unsigned Position = 0; Position < Existing.size(); ++Position)
        Indices[Position] = (int)Existing[Position];
    return Indices.length();
}

// Index is the element's own number, and the element need not exist yet; nothing is looked up or
// created here.
MPlug MPlug::elementByLogicalIndex(unsigned Index, MStatus *ReturnStatus) const
{
    bool Valid = isArray();
    SetStatus(ReturnStatus, Valid);
    if (!Valid)
        return MPlug();
    std::vector<Step> ElementSteps(Steps);
    ElementSteps.back().Index = Index;
    return MPlug(Node, std::move(ElementSteps));
}

// Position counts through the existing elements: with elements 0 and 5, position 1 gives the plug
// of element 5. A plug that is no array gets an empty list and so fails the same range check.
MPlug MPlug::elementByPhysicalIndex(unsigned Position, MStatus *ReturnStatus) const
{
    std::vector<long long> Indices = isArray() ? ExistingElementIndices(LiveNodeOf(Node), Steps)
                                               : std::vector<long long>();
    SetStatus(ReturnStatus, Position < Indices.size());
    if (Position >= Indices.size())
        return MPlug();
    std::vector<Step> ElementSteps(Steps);
    ElementSteps.back().Index = Indices[Position];
    return MPlug(Node, std::move(ElementSteps));
}

// Collects the far ends of connections made to exactly this plug; those of its parent, children or
// elements are not included. The status tells whether the plug was usable, the return value
// whether anything was found, so an unconnected plug gives success and false.
bool MPlug::connectedTo(MPlugArray &Plugs, bool AsDestination, bool AsSource, MStatus *ReturnStatus) const
{
    Plugs.clear();
    MayaNode *Self = LiveNodeOf(Node);
    SetStatus(ReturnStatus, Self && !Steps.empty());
    if (!Self)
        return false;
    for (const MayaConnection *Connection : Self->Connections)
    {
        // As a destination, the plug is fed by the connection's source, so the source is what gets
        // listed.
        if (AsDestination && Connection->Destination.Node == Self && StepsEqual(Connection->Destination.Steps, Steps))
            Plugs.append(MPlug(MObject(Connection->Source.Node), Connection->Source.Steps));
        if (AsSource && Connection->Source.Node == Self && StepsEqual(Connection->Source.Steps, Steps))
            Plugs.append(MPlug(MObject(Connection->Destination.Node), Connection->Destination.Steps));
    }
    return Plugs.length() > 0;
}

bool MPlug::isConnected(MStatus *ReturnStatus) const
{
    MPlugArray Plugs;
    return connectedTo(Plugs, true, true, ReturnStatus);
}

MStatus MPlug::getValue(bool &Value, MDGContext &Context) const
{
    double Number = 0;
    MStatus Status = ReadNumber(Node, Steps, Context, Number);
    if (Status)
        Value = Number != 0;
    return Status;
}

MStatus MPlug::getValue(char &Value, MDGContext &Context) const
{
    return ReadInteger(Node, Steps, Context, Value, -128, 127);
}

MStatus MPlug::getValue(short &Value, MDGContext &Context) const
{
    return ReadInteger(Node, Steps, Context, Value, SHRT_MIN, SHRT_MAX);
}

MStatus MPlug::getValue(int &Value, MDGContext &Context) const
{
    return ReadInteger(Node, Steps, Context, Value, INT_MIN, INT_MAX);
}

MStatus MPlug::getValue(float &Value, MDGContext &Context) const
{
    double Number = 0;
    MStatus Status = ReadNumber(Node, Steps, Context, Number);
    if (Status)
        Value = (float)Number;
    return Status;
}

MStatus MPlug::getValue(double &Value, MDGContext &Context) const
{
    return ReadNumber(Node, Steps, Context, Value);
}

MStatus MPlug::getValue(MString &Value, MDGContext &Context) const
{
    MayaPlugValue Read;
    // isNull() has to be tested before Steps.back() is used.
    if (isNull() || !IsTyped(Steps.back().Attribute, MFnData::kString) ||
        !ReadPlugValue(LiveNodeOf(Node), Steps, ContextSeconds(Context), Read))
        return MS::kInvalidParameter;
    Value = MString(Read.Text);
    return MS::kSuccess;
}

// Wraps the plug's value in a data object chosen by the kind of attribute. A single number has no
// such form here and gives kInvalidParameter; the numeric overloads read those.
MStatus MPlug::getValue(MObject &Value, MDGContext &Context) const
{
    MayaPlugValue Read;
    if (isNull() || !ReadPlugValue(LiveNodeOf(Node), Steps, ContextSeconds(Context), Read))
        return MS::kInvalidParameter;
    const MayaAttribute *Attribute = Steps.back().Attribute;
    if (IsNumericCompound(Attribute))
    {
        // Numbers that have no child stay 0: a compound of two children fills the first two and
        // leaves the third.
        double Numbers[3] = {0, 0, 0};
        for (size_t Index = 0; Index < Attribute->Children.size() && Index < 3; ++Index)
            Numbers[Index] = Read.Children[Attribute->Children[Index]].Number;
        Value = NewNumericData(Attribute->NumericType, Numbers);
    }
    else if (IsTyped(Attribute, MFnData::kString))
        Value = NewStringData(Read.Text);
    else if (IsTyped(Attribute, MFnData::kPlugin))
    {
        const MayaDataRecord *Record = RecordAs<MayaDataRecord>(Read.Data, MFn::kPluginData);
        // A plug holding no plug-in data gives a null object and success. The next check fails
        // only when there was data and no new object could be made from it; Value is already null
        // by then.
        Value = Record ? NewPluginData(Attribute->PluginTypeId, Record->Plugin) : MObject();
        if (Record && Value.isNull())
            return MS::kFailure;
    }
    else if (Attribute->AttributeKind == AttributeMatrix || Attribute->AttributeKind == AttributeTyped)
        Value = Read.Data;
    else
        return MS::kInvalidParameter;
    return MS::kSuccess;
}

MStatus MPlug::getValue(MTime &Value, MDGContext &Context) const
{
    double Seconds = 0;
    // The attribute must be a time one, so a plain number is not taken for seconds.
    if (isNull() || Steps.back().Attribute->Unit != UnitTime)
        return MS::kInvalidParameter;
    MStatus Status = ReadNumber(Node, Steps, Context, Seconds);
    if (Status)
        Value = MTime(MTime(Seconds, MTime::kSeconds).as(MTime::uiUnit()), MTime::uiUnit());
    return Status;
}

MStatus MPlug::getValue(MDistance &Value, MDGContext &Context) const
{
    double Number = 0;
    MStatus Status = ReadNumber(Node, Steps, Context, Number);
    if (Status)
        Value = MDistance(Number, MDistance::kCentimeters);
    return Status;
}

MStatus MPlug::getValue(MAngle &Value, MDGContext &Context) const
{
    double Number = 0;
    MStatus Status = ReadNumber(Node, Steps, Context, Number);
    if (Status)
        Value = MAngle(Number, MAngle::kRadians);
    return Status;
}

MStatus MPlug::setValue(bool Value)
{
    return WriteNumber(*this, Value ? 1 : 0);
}

MStatus MPlug::setValue(char Value)
{
    return WriteNumber(*this, Value);
}

MStatus MPlug::setValue(short Value)
{
    return WriteNumber(*this, Value);
}

MStatus MPlug::setValue(int Value)
{
    return WriteNumber(*this, Value);
}

MStatus MPlug::setValue(float Value)
{
    return WriteNumber(*this, Value);
}

MStatus MPlug::setValue(double Value)
{
    return WriteNumber(*this, Value);
}

MStatus MPlug::setValue(const MString &Value)
{
    return WriteLeafText(LiveNodeOf(Node), Steps, Value.text());
}

// Without this overload a string literal would select setValue(bool), since the built-in
// conversion from pointer to bool ranks above the one to MString.
MStatus MPlug::setValue(const char *Value)
{
    return setValue(MString(Value));
}

MStatus MPlug::setValue(const MObject &Value)
{
    return WriteLeafData(LiveNodeOf(Node), Steps, Value);
}

MStatus MPlug::setValue(const MTime &Value)
{
    // Same rule as reading a time: other attributes are refused before anything is written.
    if (isNull() || Steps.back().Attribute->Unit != UnitTime)
        return MS::kInvalidParameter;
    return WriteNumber(*this, Value.as(MTime::kSeconds));
}

MStatus MPlug::setValue(const MDistance &Value)
{
    return WriteNumber(*this, Value.as(MDistance::kCentimeters));
}

MStatus MPlug::setValue(const MAngle &Value)
{
    return WriteNumber(*this, Value.as(MAngle::kRadians));
}

bool MPlug::operator==(const MPlug &Other) const
{
    return Node == Other.Node && StepsEqual(Steps, Other.Steps);
}

// ---- MDGModifier -------------------------------------------------------

MStatus MDGModifier::connect(const MPlug &Source, const MPlug &Destination)
{
    // Null plugs are refused at once. Success means just that the change is queued; whether the
    // connection can be made shows in doIt().
    if (Source.isNull() || Destination.isNull())
        return MS::kInvalidParameter;
    Changes.push_back({Source, Destination, true});
    return MS::kSuccess;
}

MStatus MDGModifier::disconnect(const MPlug &Source, const MPlug &Destination)
{
    if (Source.isNull() || Destination.isNull())
        return MS::kInvalidParameter;
    Changes.push_back({Source, Destination, false});
    return MS::kSuccess;
}

MStatus MDGModifier::doIt()
{
    std::vector<Change> Pending;
    // Empties the queue before any change runs, so calling doIt() again does not repeat changes,
    // even after a failure.
    Pending.swap(Changes);
    // Changes run in the order they were queued, so a disconnect queued before a connect frees the
    // destination in time.
    for (const Change &Each : Pending)
    {
        MStatus Status = Each.Connect ? ConnectPlugs(RefOf(Each.Source), RefOf(Each.Destination), false, nullptr)
                                      : DisconnectPlugs(RefOf(Each.Source), RefOf(Each.Destination), nullptr);
        // Stops at the first failure without rolling back: if the second of three changes fails,
        // the first stays in effect and the third is dropped.
        if (!Status)
            return Status;
    }
    return MS::kSuccess;
}
