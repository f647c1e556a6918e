// Plug paths, the value tree of each node, evaluation through connections
// and compute functions, connections themselves, and plug names in text.

#include "standin/maya/host/maya_host_state.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Evaluation follows connections; a cycle ends here instead of recursing on.
const int MaximumEvaluationDepth = 64;

bool StepMatches(const MPlug::Step &A, const MPlug::Step &B)
{
    // The index counts only for array attributes. On other steps it carries no meaning, so a
    // difference there is ignored.
    return A.Attribute == B.Attribute && (!A.Attribute->Array || A.Index == B.Index);
}

// Whether the first Length steps of Prefix begin Steps.
bool IsPrefix(const MayaSteps &Prefix, size_t Length, const MayaSteps &Steps)
{
    // Length must not exceed the size of Prefix itself, since only Steps is checked here.
    if (Length > Steps.size())
        return false;
    for (size_t Index = 0; Index < Length; ++Index)
        if (!StepMatches(Prefix[Index], Steps[Index]))
            return false;
    return true;
}

// Where a plug's stored value is: a value of the tree, or one leaf of a
// packed array's element.
struct StoredSlot
{
    // At most one of Value and Packed is set, and both null means that nothing is stored. Leaf is
    // the place in the packed Numbers and Set lists, counted over all elements and not within one.
    MayaPlugValue *Value = nullptr;
    MayaPackedElements *Packed = nullptr;
    size_t Leaf = 0;
};

// The position of an element in a packed array, inserted when Create.
bool FindElement(MayaPackedElements &Packed, long long Index, bool Create, size_t &Position)
{
    // Dense indices (0, 1, 2 ...) sit at their own position; a new last
    // element goes at the end.
    size_t Count = Packed.Indices.size();
    // The indices are sorted without duplicates, so finding Index at its own position settles the
    // search in one step.
    if (Index >= 0 && (unsigned long long)Index < Count && Packed.Indices[(size_t)Index] == Index)
    {
        Position = (size_t)Index;
        return true;
    }
    // The empty case is tested first because back() needs an element. The comparison with the last
    // index makes appending in order cheap.
    auto Found = Count == 0 || Index > Packed.Indices.back()
                     ? Packed.Indices.end()
                     : std::lower_bound(Packed.Indices.begin(), Packed.Indices.end(), Index);
    Position = (size_t)(Found - Packed.Indices.begin());
    if (Found != Packed.Indices.end() && *Found == Index)
        return true;
    if (!Create)
        return false;
    // The three lists must grow together. With three leaves per element and indices 0 and 4,
    // adding 2 gives position 1 and puts three zeros at Numbers[3] to Numbers[5]. Their Set flags
    // are false, so a read still gives the attribute's default and not those zeros.
    Packed.Indices.insert(Found, Index);
    Packed.Numbers.insert(Packed.Numbers.begin() + Position * Packed.LeafCount, Packed.LeafCount, 0.0);
    Packed.Set.insert(Packed.Set.begin() + Position * Packed.LeafCount, Packed.LeafCount, false);
    return true;
}

// The leaf's position within its packed element: the leaves of the
// children before it on each step below the element. False when the steps
// end at a compound.
bool LeafWithinElement(const MayaSteps &Steps, size_t First, size_t &Leaf)
{
    // If an element has a child p with three leaves and then a child w, the path to p's second
    // child gives 1 and the path to w gives 3. With no steps below the element the loop does not
    // run and the leaf is 0.
    Leaf = 0;
    for (size_t Index = First; Index < Steps.size(); ++Index)
    {
        const MayaAttribute *Attribute = Steps[Index].Attribute;
        for (const MayaAttribute *Sibling : Attribute->Parent->Children)
        {
            if (Sibling == Attribute)
                break;
            Leaf += AttributeLeafCount(Sibling);
        }
    }
    return Steps.back().Attribute->Children.empty();
}

// The value stored under a key of a node's, a compound's or an array's
// values; added when Create, else null when missing.
template <typename Container, typename Key> MayaPlugValue *StoredUnder(Container &Values, const Key &Wanted, bool Create)
{
    // Looking first keeps a plain read from adding an entry, which the subscript operator would
    // do.
    auto Found = Values.find(Wanted);
    if (Found != Values.end())
        return &Found->second;
    return Create ? &Values[Wanted] : nullptr;
}

// The slot of the last step's value, or of the last step's elements (for an
// array step, unless IntoLastElement); made when Create.
StoredSlot LocateStored(MayaNode *Node, const MayaSteps &Steps, bool Create, bool IntoLastElement)
{
    // The walk goes down one step at a time: the node's values for the first step, a value's
    // children for later ones, and its elements wherever a step is an array.
    MayaPlugValue *Value = nullptr;
    for (size_t Index = 0; Index < Steps.size(); ++Index)
    {
        const MPlug::Step &Step = Steps[Index];
        Value = Index == 0 ? StoredUnder(Node->Values, Step.Attribute, Create)
                           : StoredUnder(Value->Children, Step.Attribute, Create);
        if (!Value)
            return {};
        bool Last = Index + 1 == Steps.size();
        // An array step at the end stops here unless IntoLastElement, so the caller gets the value
        // that holds all the elements, as ExistingElementIndices needs.
        if (!Step.Attribute->Array || (Last && !IntoLastElement))
            continue;
        if (Step.Index < 0)
            return {};
        // A packed array has no further arrays below it, so all the remaining steps are settled at
        // once as a single leaf position.
        if (HasPackedElements(Step.Attribute))
        {
            if (!Value->Packed)
            {
                if (!Create)
                    return {};
                Value->Packed = std::make_unique<MayaPackedElements>();
                Value->Packed->LeafCount = AttributeLeafCount(Step.Attribute);
            }
            size_t Position = 0, Leaf = 0;
            // The leaf is checked before the element is looked up, so a path that ends at a
            // compound inserts no element even when Create is set.
            if (!LeafWithinElement(Steps, Index + 1, Leaf) ||
                !FindElement(*Value->Packed, Step.Index, Create, Position))
                return {};
            // For position 2, three leaves per element and leaf 1, the slot is 2 * 3 + 1 = 7.
            return {nullptr, Value->Packed.get(), Position * Value->Packed->LeafCount + Leaf};
        }
        Value = StoredUnder(Value->Elements, Step.Index, Create);
        if (!Value)
            return {};
    }
    return {Value};
}

bool IsFlatNumber(const MayaAttribute *Attribute)
{
    if (Attribute->Children.empty())
        return IsLeafNumber(Attribute);
    // An array among the children would make the number of leaves differ between elements, and
    // packing relies on a fixed number. The attribute's own Array flag is not looked at here;
    // HasPackedElements tests it.
    for (const MayaAttribute *Child : Attribute->Children)
        if (Child->Array || !IsFlatNumber(Child))
            return false;
    return Attribute->AttributeKind == AttributeCompound || IsNumericCompound(Attribute);
}

// Maps the part of Steps below a connected prefix onto the connection's
// source, child by child position (a.t feeding b.jo gives a.tx for b.jox).
bool MapOntoSource(const MayaConnection &Connection, const MayaSteps &Steps, size_t Matched, MayaSteps &Mapped)
{
    Mapped = Connection.Source.Steps;
    for (size_t Index = Matched; Index < Steps.size(); ++Index)
    {
        const MayaAttribute *Child = Steps[Index].Attribute;
        const MayaAttribute *Parent = Child->Parent;
        MayaAttribute *SourceParent = Mapped.back().Attribute;
        if (!Parent)
            return false;
        // Children are paired by position and their names are not compared. Compatible accepts
        // opaque ends without comparing their children, so the source may have fewer of them, and
        // then there is nothing to map to.
        size_t Position = std::find(Parent->Children.begin(), Parent->Children.end(), Child) - Parent->Children.begin();
        if (Position >= SourceParent->Children.size())
            return false;
        // The source's child takes over the element index of the destination's step.
        Mapped.push_back({SourceParent->Children[Position], Steps[Index].Index});
    }
    return true;
}

bool ReadValue(MayaNode *Node, const MayaSteps &Steps, double Time, MayaPlugValue &Value, int Depth)
{
    // Depth grows with each connection followed and each compound entered, so it limits both kinds
    // of nesting together.
    if (!Node || !Node->Alive || Steps.empty() || !StepsResolved(Steps) || Depth > MaximumEvaluationDepth)
        return false;
    size_t Matched = 0;
    // The connection may be on the plug itself or on a compound above it, and Matched tells how
    // many steps it covers. It is looked for before the attribute's own Compute or stored value.
    MayaConnection *Incoming = IncomingConnection(Node, Steps, &Matched);
    // What the host does not model gives no value: the plug reads its own.
    if (Incoming && IsOpaque(Incoming->Source.Steps.back().Attribute))
        Incoming = nullptr;
    if (Incoming)
    {
        MayaSteps Mapped;
        // Once a connection is followed, a failure at its source is the result. The stored value
        // is not used in its place.
        return MapOntoSource(*Incoming, Steps, Matched, Mapped) &&
               ReadValue(Incoming->Source.Node, Mapped, Time, Value, Depth + 1);
    }
    MayaAttribute *Attribute = Steps.back().Attribute;
    if (Attribute->Compute)
        return Attribute->Compute(Node, Steps, Time, Value);
    if (Attribute->AttributeKind == AttributeMessage)
        return false;
    if (!Attribute->Children.empty())
    {
        // Each child is read as a plug of its own, because it may have its own connection or
        // compute function. One child that fails makes the whole compound fail, and by then Value
        // may be partly filled.
        for (MayaAttribute *Child : Attribute->Children)
        {
            if (Child->Array)
                continue;
            MayaSteps ChildSteps(Steps);
            ChildSteps.push_back({Child, -1});
            if (!ReadValue(Node, ChildSteps, Time, Value.Children[Child], Depth + 1))
                return false;
        }
        return true;
    }
    // Create is false, so reading an unset plug leaves the node's tree as it was.
    StoredSlot Slot = LocateStored(Node, Steps, false, true);
    if (Slot.Packed && Slot.Packed->Set[Slot.Leaf])
    {
        Value.Number = Slot.Packed->Numbers[Slot.Leaf];
        // The caller's Value may hold an earlier result, so all three fields are written in each
        // branch. Packed arrays store only numbers, hence the empty text and data.
        Value.Text.clear();
        Value.Data = MObject();
    }
    else if (Slot.Value && Slot.Value->IsSet)
    {
        Value.Number = Slot.Value->Number;
        Value.Text = Slot.Value->Text;
        Value.Data = Slot.Value->Data;
    }
    else
    {
        Value.Number = Attribute->Default;
        Value.Text = Attribute->DefaultText;
        Value.Data = MObject();
    }
    // IsSet is true even for a default: in the result it means that Value was filled in, not that
    // the node stores something.
    Value.IsSet = true;
    return true;
}

double Clamp(double Value, double Low, double High)
{
    // NaN compares false with everything and would slip through both limits, so it is turned into
    // 0 first.
    return std::isnan(Value) ? 0 : Value < Low ? Low : Value > High ? High : Value;
}

// Integer attributes keep whole numbers, float ones float precision.
double NormaliseNumber(const MayaAttribute *Attribute, double Value)
{
    if (Attribute->AttributeKind == AttributeEnum)
        return std::trunc(Clamp(Value, SHRT_MIN, SHRT_MAX));
    // Unit attributes are settled before the switch, which looks at NumericType and so fits only
    // the plain numeric kinds.
    if (Attribute->AttributeKind == AttributeUnit)
        return Attribute->SinglePrecision ? (double)(float)Value : Value;
    switch (Attribute->NumericType)
    {
    case MFnNumericData::kBoolean:
        // Any nonzero number is true, so 0.2 gives 1 and is not cut down to 0.
        return Value != 0 ? 1 : 0;
    case MFnNumericData::kByte:
        return std::trunc(Clamp(Value, 0, 255));
    case MFnNumericData::kChar:
        return std::trunc(Clamp(Value, -128, 127));
    case MFnNumericData::kShort:
        // Clamping comes before cutting off the fraction, which goes towards zero: 40000.9 becomes
        // 32767 and -2.7 becomes -2.
        return std::trunc(Clamp(Value, SHRT_MIN, SHRT_MAX));
    case MFnNumericData::kLong:
        return std::trunc(Clamp(Value, INT_MIN, INT_MAX));
    case MFnNumericData::kFloat:
        return (double)(float)Value;
    default:
        return Value;
    }
}

StoredSlot WritableLeaf(MayaNode *Node, const MayaSteps &Steps)
{
    if (!Node || !Node->Alive || Steps.empty() || !StepsResolved(Steps) || !Steps.back().Attribute->Writable)
        return {};
    // The node counts as changed from here on, even if no slot is found below. Callers therefore
    // check the type and the value before they ask for the leaf.
    ++Node->ValueVersion;
    MarkSceneChanged();
    // Values missing along the path are made on the way, and an element is added where the index
    // is new.
    return LocateStored(Node, Steps, true, true);
}

// A slot of the tree (text and data leaves are never packed).
MayaPlugValue *WritableTreeLeaf(MayaNode *Node, const MayaSteps &Steps)
{
    return WritableLeaf(Node, Steps).Value;
}

bool HasEnd(const MayaConnection &Connection, const MayaPlugRef &End, bool AsSource)
{
    const MayaPlugRef &Candidate = AsSource ? Connection.Source : Connection.Destination;
    // Both the node and the full path must agree. A connection to the parent or to a child of the
    // plug is not a match.
    return Candidate.Node == End.Node && StepsEqual(Candidate.Steps, End.Steps);
}

enum ValueClass
{
    ClassNumber,
    ClassMessage,
    ClassMatrix,
    ClassTyped,
    ClassCompound
};

ValueClass ClassOf(const MayaAttribute *Attribute)
{
    if (IsLeafNumber(Attribute))
        return ClassNumber;
    if (Attribute->AttributeKind == AttributeMessage)
        return ClassMessage;
    // A typed attribute that holds a matrix is put in the same class as a matrix attribute, so the
    // two can be connected.
    if (Attribute->AttributeKind == AttributeMatrix ||
        (Attribute->AttributeKind == AttributeTyped && Attribute->DataType == MFnData::kMatrix))
        return ClassMatrix;
    if (Attribute->AttributeKind == AttributeTyped)
        return ClassTyped;
    return ClassCompound;
}

bool Compatible(const MayaAttribute *Source, const MayaAttribute *Destination)
{
    // This test comes before the opaque one, so even an opaque source needs one of these two long
    // names to feed such a plug.
    if (Destination->SetMemberPlug)
        return Source->LongName == "instObjGroups" || Source->LongName == "objectGroups";
    if (IsOpaque(Source) || IsOpaque(Destination))
        return true;  // what the host does not model connects to anything
    ValueClass Class = ClassOf(Source);
    if (Class != ClassOf(Destination))
        return false;
    // Typed values are handed over as they are, without conversion, so the data type and the
    // plug-in type must be the same.
    if (Class == ClassTyped)
        return Source->DataType == Destination->DataType && Source->PluginTypeId == Destination->PluginTypeId;
    // Numbers connect whatever their numeric types are, since all of them are passed on as a
    // double.
    if (Class != ClassCompound)
        return true;
    if (Source->Children.size() != Destination->Children.size())
        return false;
    // Compounds must agree child by child in order, because MapOntoSource later pairs the children
    // by position. Their names may differ.
    for (size_t Index = 0; Index < Source->Children.size(); ++Index)
        if (Source->Children[Index]->Array != Destination->Children[Index]->Array ||
            !Compatible(Source->Children[Index], Destination->Children[Index]))
            return false;
    return true;
}

// The key of the step before Length (of the plug that the first Length
// steps name).
MayaStepKey StepKeyAt(const MayaSteps &Steps, size_t Length)
{
    const MPlug::Step &Step = Steps[Length - 1];
    // The index is forced to -1 on steps that are not arrays, so two ways of writing the same plug
    // give the same key.
    return {Step.Attribute, Step.Attribute->Array ? Step.Index : -1};
}

MayaStepKey LastStepKey(const MayaSteps &Steps)
{
    return StepKeyAt(Steps, Steps.size());
}

void Unregister(MayaConnection *Connection)
{
    // The destination will read its own value again, so its version moves on.
    ++Connection->Destination.Node->ValueVersion;
    // If a node is connected to itself, the second round finds nothing left to erase, which does
    // no harm.
    for (MayaNode *Node : {Connection->Source.Node, Connection->Destination.Node})
        Node->Connections.erase(std::remove(Node->Connections.begin(), Node->Connections.end(), Connection),
                                Node->Connections.end());
    auto &Incoming = Connection->Destination.Node->IncomingByLastStep;
    // The key covers only the last step, so a[0].x and a[1].x share one. The right entry is picked
    // by its address, and the loop ends at once because erasing makes the iterator invalid.
    auto Range = Incoming.equal_range(LastStepKey(Connection->Destination.Steps));
    for (auto Each = Range.first; Each != Range.second; ++Each)
        if (Each->second == Connection)
        {
            Incoming.erase(Each);
            break;
        }
    // The scene owns the connection, and erasing it here frees it. This has to be the last step,
    // since the ones above read its ends.
    auto &All = Scene().Connections;
    All.erase(std::remove_if(All.begin(), All.end(),
                             [Connection](const std::unique_ptr<MayaConnection> &Each)
                             { return Each.get() == Connection; }),
              All.end());
}

bool ParseIndex(const std::string &Text, long long &Index)
{
    // Ten digits always fit in a long long, so std::stoll cannot overflow. The limit below then
    // accepts 4294967295 and refuses 4294967296. Signs and spaces are refused as well.
    if (Text.empty() || Text.size() > 10)
        return false;
    for (char Character : Text)
        if (Character < '0' || Character > '9')
            return false;
    Index = std::stoll(Text);
    return Index <= 0xFFFFFFFFll;
}

MayaAttribute *FindChild(const MayaAttribute *Parent, const std::string &Name)
{
    for (MayaAttribute *Child : Parent->Children)
        if (Child->LongName == Name || Child->ShortName == Name)
            return Child;
    return nullptr;
}

}  // namespace

// ---- Steps -------------------------------------------------------------

MayaSteps StepsForAttribute(MayaAttribute *Attribute)
{
    MayaSteps Steps;
    // The walk goes from the attribute up to its top parent, so the list has to be reversed. The
    // indices are all -1, and a caller must fill in those of arrays before StepsResolved accepts
    // the path.
    for (MayaAttribute *Each = Attribute; Each; Each = Each->Parent)
        Steps.push_back({Each, -1});
    std::reverse(Steps.begin(), Steps.end());
    return Steps;
}

bool StepsResolved(const MayaSteps &Steps)
{
    // An empty path counts as resolved, so callers test for that separately.
    for (const MPlug::Step &Step : Steps)
        if (Step.Attribute->Array && Step.Index < 0)
            return false;
    return true;
}

bool StepsEqual(const MayaSteps &A, const MayaSteps &B)
{
    return A.size() == B.size() && IsPrefix(A, A.size(), B);
}

std::string StepsName(const MayaSteps &Steps, bool LongNames, bool Condensed)
{
    std::vector<std::string> Parts;
    for (size_t Index = 0; Index < Steps.size(); ++Index)
    {
        const MayaAttribute *Attribute = Steps[Index].Attribute;
        std::string Text = LongNames ? Attribute->LongName : Attribute->ShortName;
        if (Attribute->Array)
            Text += "[" + std::to_string(Steps[Index].Index) + "]";
        // In the condensed form a child takes the place of its parent's name unless the parent is
        // an array, whose index must stay visible. The steps a[2], p, x give "a[2].x" instead of
        // "a[2].p.x".
        if (Condensed && Index > 0 && !Steps[Index - 1].Attribute->Array)
            Parts.back() = Text;
        else
            Parts.push_back(Text);
    }
    std::string Name;
    for (size_t Index = 0; Index < Parts.size(); ++Index)
        Name += (Index ? "." : "") + Parts[Index];
    return Name;
}

// A plug without children is its own single leaf. Arrays below the given plug are left out,
// because without an index they name no value.
std::vector<MayaSteps> LeafSteps(const MayaSteps &Steps)
{
    std::vector<MayaSteps> Leaves;
    if (Steps.empty())
        return Leaves;
    std::vector<MayaSteps> Pending{Steps};
    while (!Pending.empty())
    {
        MayaSteps Current = std::move(Pending.back());
        Pending.pop_back();
        const MayaAttribute *Attribute = Current.back().Attribute;
        if (Attribute->Children.empty())
        {
            Leaves.push_back(std::move(Current));
            continue;
        }
        // The stack hands back the last entry first, so the children are pushed in reverse to come
        // out in their declared order.
        for (auto Child = Attribute->Children.rbegin(); Child != Attribute->Children.rend(); ++Child)
            if (!(*Child)->Array)
            {
                MayaSteps ChildSteps(Current);
                ChildSteps.push_back({*Child, -1});
                Pending.push_back(std::move(ChildSteps));
            }
    }
    return Leaves;
}

// ---- Values ------------------------------------------------------------

bool HasPackedElements(const MayaAttribute *Attribute)
{
    // An array qualifies when each element has the same number of number leaves, so a position can
    // be worked out by multiplication. LocateStored picks the kind of storage by this answer.
    return Attribute->Array && !Attribute->Compute && IsFlatNumber(Attribute);
}

bool ReadPlugValue(MayaNode *Node, const MayaSteps &Steps, double Time, MayaPlugValue &Value)
{
    return ReadValue(Node, Steps, Time, Value, 0);
}

bool ReadPlugLeafNumber(MayaNode *Node, const MayaSteps &Steps, double Time, double &Number)
{
    // A number stored at the plug (or its default), which no connection and
    // no compute function gives, is read in place.
    const MayaAttribute *Attribute = Steps.empty() ? nullptr : Steps.back().Attribute;
    // These conditions repeat the ones in ReadValue and must stay in step with it, or the same
    // plug would read differently by the two ways. A plug with any incoming connection, even from
    // an opaque source, takes the full way below.
    if (Node && Node->Alive && Attribute && !Attribute->Compute && Attribute->Children.empty() &&
        Attribute->AttributeKind != AttributeMessage && StepsResolved(Steps) &&
        !IncomingConnection(Node, Steps, nullptr))
    {
        StoredSlot Slot = LocateStored(Node, Steps, false, true);
        // The order is the same as in ReadValue: a packed leaf that was set, then a set value of
        // the tree, then the default.
        Number = Slot.Packed && Slot.Packed->Set[Slot.Leaf] ? Slot.Packed->Numbers[Slot.Leaf]
                 : Slot.Value && Slot.Value->IsSet           ? Slot.Value->Number
                                                             : Attribute->Default;
        return true;
    }
    MayaPlugValue Value;
    if (!ReadPlugValue(Node, Steps, Time, Value))
        return false;
    Number = Value.Number;
    return true;
}

double ReadPlugNumber(MayaNode *Node, MayaAttribute *Attribute, double Time)
{
    MayaPlugValue Value;
    // A failed read gives 0, which a caller cannot tell from a stored 0. The path has no element
    // indices, so an attribute that is an array or lies inside one also gives 0.
    return Attribute && ReadPlugValue(Node, StepsForAttribute(Attribute), Time, Value) ? Value.Number : 0;
}

double ReadChildNumber(MayaNode *Node, MayaAttribute *Compound, unsigned Child, double Time)
{
    return Compound && Child < Compound->Children.size() ? ReadPlugNumber(Node, Compound->Children[Child], Time) : 0;
}

MStatus WriteLeafNumber(MayaNode *Node, const MayaSteps &Steps, double Value)
{
    // Infinite and NaN values are refused before WritableLeaf is called, so they neither change
    // the node's version nor create values.
    if (Steps.empty() || !IsLeafNumber(Steps.back().Attribute) || !std::isfinite(Value))
        return MS::kInvalidParameter;
    StoredSlot Slot = WritableLeaf(Node, Steps);
    // The number is fitted to the attribute's type before it is stored, so later reads can return
    // it unchanged.
    double Number = NormaliseNumber(Steps.back().Attribute, Value);
    if (Slot.Packed)
    {
        Slot.Packed->Numbers[Slot.Leaf] = Number;
        // Without this flag the read functions would go on giving the default, whatever Numbers
        // holds.
        Slot.Packed->Set[Slot.Leaf] = true;
        return MS::kSuccess;
    }
    if (!Slot.Value)
        return MS::kInvalidParameter;
    Slot.Value->Number = Number;
    Slot.Value->IsSet = true;
    return MS::kSuccess;
}

MStatus WriteLeafText(MayaNode *Node, const MayaSteps &Steps, const std::string &Text)
{
    if (Steps.empty() || Steps.back().Attribute->AttributeKind != AttributeTyped ||
        Steps.back().Attribute->DataType != MFnData::kString)
        return MS::kInvalidParameter;
    // The leaf is taken only after the type has been checked, because asking for it already marks
    // the node as changed.
    MayaPlugValue *Leaf = WritableTreeLeaf(Node, Steps);
    if (!Leaf)
        return MS::kInvalidParameter;
    Leaf->Text = Text;
    Leaf->IsSet = true;
    return MS::kSuccess;
}

MStatus WriteLeafData(MayaNode *Node, const MayaSteps &Steps, const MObject &Data)
{
    if (Steps.empty())
        return MS::kInvalidParameter;
    MayaAttribute *Attribute = Steps.back().Attribute;
    MayaDataRecord *Record = RecordAs<MayaDataRecord>(Data, MFn::kData);
    if (IsNumericCompound(Attribute))
    {
        // The number of components has to equal the number of children, so three numbers are
        // refused by a compound of two.
        if (!Record || Record->Kind != MFn::kNumericData ||
            ComponentCount(Record->NumericType) != Attribute->Children.size())
            return MS::kInvalidParameter;
        // A numeric compound keeps no value of its own, so each number goes to its child. If one
        // child refuses, those written before it keep their new numbers.
        for (size_t Index = 0; Index < Attribute->Children.size(); ++Index)
        {
            MayaSteps ChildSteps(Steps);
            ChildSteps.push_back({Attribute->Children[Index], -1});
            MStatus Status = WriteLeafNumber(Node, ChildSteps, Record->Numbers[Index]);
            if (!Status)
                return Status;
        }
        return MS::kSuccess;
    }
    if (Attribute->AttributeKind == AttributeTyped && Attribute->DataType == MFnData::kString)
        return Record && Record->Kind == MFn::kStringData ? WriteLeafText(Node, Steps, Record->Text)
                                                          : MStatus(MS::kInvalidParameter);
    bool MatrixPlug = Attribute->AttributeKind == AttributeMatrix ||
                      (Attribute->AttributeKind == AttributeTyped && Attribute->DataType == MFnData::kMatrix);
    MObject Stored;
    if (MatrixPlug)
    {
        if (!Record || Record->Kind != MFn::kMatrixData)
            return MS::kInvalidParameter;
        // The matrix is copied into a new record, so the plug does not share the caller's one.
        Stored = NewMatrixData(Record->Matrix);
    }
    else if (Attribute->AttributeKind == AttributeTyped && Attribute->DataType == MFnData::kPlugin)
    {
        // A null object is accepted and leaves Stored empty, which clears the plug's data.
        // Otherwise the data must be of the exact plug-in type that the attribute names.
        if (Record && (Record->Kind != MFn::kPluginData || !Record->PluginType ||
                       Record->PluginType->Id != Attribute->PluginTypeId))
            return MS::kInvalidParameter;
        if (Record)
        {
            // The plug gets its own copy, made by the type's creator and copy function. If that
            // fails, nothing has been written yet and the old value stays.
            Stored = NewPluginData(Attribute->PluginTypeId, Record->Plugin);
            if (Stored.isNull())
                return MS::kFailure;
        }
    }
    else if (Attribute->AttributeKind == AttributeTyped)
    {
        if (Record && Record->Kind != MFn::kMeshData && Record->Kind != MFn::kComponentListData &&
            !(Record->Kind == MFn::kPointArrayData && Attribute->DataType == MFnData::kPointArray))
            return MS::kInvalidParameter;
        // Here the plug keeps the caller's object itself, with no new record made for it. A null
        // object clears the data.
        Stored = Data;
    }
    else
        return MS::kInvalidParameter;
    // All the checks are done by now, so a refused value has not touched the tree.
    MayaPlugValue *Leaf = WritableTreeLeaf(Node, Steps);
    if (!Leaf)
        return MS::kInvalidParameter;
    Leaf->Data = Stored;
    Leaf->IsSet = true;
    return MS::kSuccess;
}

std::vector<long long> ExistingElementIndices(MayaNode *Node, const MayaSteps &ArraySteps)
{
    std::vector<long long> Indices;
    if (!Node || ArraySteps.empty() || !ArraySteps.back().Attribute->Array)
        return Indices;
    // Each source gives its indices in order; more than one source is
    // merged by sorting.
    int Sources = 0;
    // The array's own value is wanted and not one element, hence the last argument. Create is
    // false, so asking for the indices adds nothing.
    if (const MayaPlugValue *Holder = LocateStored(Node, ArraySteps, false, false).Value)
    {
        if (Holder->Packed && !Holder->Packed->Indices.empty())
            Indices = Holder->Packed->Indices, ++Sources;
        if (!Holder->Elements.empty())
            ++Sources;
        Indices.reserve(Indices.size() + Holder->Elements.size());
        for (const auto &Element : Holder->Elements)
            Indices.push_back(Element.first);
    }
    // The steps above the array must match fully, while the array step itself is compared by
    // attribute only, so any index is picked up. A connection at a[3].x shows that element 3 of a
    // exists.
    const size_t Prefix = ArraySteps.size() - 1;
    const MayaAttribute *ArrayAttribute = ArraySteps.back().Attribute;
    size_t Before = Indices.size();
    // The flag spares a walk over all the node's connections when this attribute never had one.
    if (ArrayAttribute->EverConnected)
        for (const MayaConnection *Connection : Node->Connections)
            for (const MayaPlugRef *End : {&Connection->Source, &Connection->Destination})
                if (End->Node == Node && End->Steps.size() >= ArraySteps.size() &&
                    IsPrefix(ArraySteps, Prefix, End->Steps) && End->Steps[Prefix].Attribute == ArrayAttribute)
                    Indices.push_back(End->Steps[Prefix].Index);
    // Adding 2 forces the sort below even when this is the only source, because these indices may
    // be out of order or repeated.
    if (Indices.size() > Before)
        Sources += 2;  // connections come in creation order
    if (ArrayAttribute->ComputedIndices)
    {
        std::vector<long long> Computed = ArrayAttribute->ComputedIndices(Node);
        Indices.insert(Indices.end(), Computed.begin(), Computed.end());
        Sources += 2;
    }
    if (Sources > 1)
    {
        // std::unique removes only neighbours that are equal, so the sort must come first. Stored
        // 0 and 2 with connections at 2 and 1 give 0, 1, 2.
        std::sort(Indices.begin(), Indices.end());
        Indices.erase(std::unique(Indices.begin(), Indices.end()), Indices.end());
    }
    return Indices;
}

long long NextAvailableElement(MayaNode *Node, const MayaSteps &ArraySteps)
{
    // Last connected elements are recorded only for the first step of a path, so arrays further
    // down are answered from the full list of indices.
    if (ArraySteps.size() != 1)
    {
        std::vector<long long> Used = ExistingElementIndices(Node, ArraySteps);
        return Used.empty() ? 0 : Used.back() + 1;
    }
    const MayaAttribute *Attribute = ArraySteps[0].Attribute;
    // The result is one past the highest index and not the first gap: elements 0 and 5 give 6, and
    // no elements give 0.
    long long Last = -1;
    auto Connected = Node->LastConnectedElement.find(Attribute);
    // Disconnecting does not lower this number, so an element that was once connected is not
    // offered again.
    if (Connected != Node->LastConnectedElement.end())
        Last = Connected->second;
    if (const MayaPlugValue *Holder = LocateStored(Node, ArraySteps, false, false).Value)
    {
        if (Holder->Packed && !Holder->Packed->Indices.empty())
            Last = std::max(Last, Holder->Packed->Indices.back());
        if (!Holder->Elements.empty())
            Last = std::max(Last, Holder->Elements.rbegin()->first);
    }
    if (Attribute->ComputedIndices)
        for (long long Index : Attribute->ComputedIndices(Node))
            Last = std::max(Last, Index);
    return Last + 1;
}

// ---- Connections -------------------------------------------------------

MayaConnection *IncomingConnection(MayaNode *Node, const MayaSteps &Steps, size_t *MatchedLength)
{
    // The longest connected prefix: each prefix's last step is looked up.
    if (Node->IncomingByLastStep.empty())
        return nullptr;
    // Going from the full path to shorter ones makes a connection on the plug itself win over one
    // on a compound above it.
    for (size_t Length = Steps.size(); Length > 0; --Length)
    {
        if (!Steps[Length - 1].Attribute->EverConnected)
            continue;
        auto Range = Node->IncomingByLastStep.equal_range(StepKeyAt(Steps, Length));
        for (auto Each = Range.first; Each != Range.second; ++Each)
        {
            const MayaSteps &Destination = Each->second->Destination.Steps;
            // The key tells only about the last step, so the whole path is compared before the
            // entry is accepted.
            if (Destination.size() == Length && IsPrefix(Destination, Length, Steps))
            {
                // The caller's length is written only on a match and keeps its earlier value
                // otherwise.
                if (MatchedLength)
                    *MatchedLength = Length;
                return Each->second;
            }
        }
    }
    return nullptr;
}

MStatus ConnectPlugs(const MayaPlugRef &Source, const MayaPlugRef &Destination, bool Force, std::string *Error)
{
    if (!Source.Node || !Destination.Node || !Source.Node->Alive || !Destination.Node->Alive ||
        Source.Steps.empty() || Destination.Steps.empty())
        return InvalidParameter(Error, "invalid plug");
    if (!StepsResolved(Source.Steps) || !StepsResolved(Destination.Steps))
        return InvalidParameter(Error, "an array plug needs an element index");
    const MayaAttribute *From = Source.Steps.back().Attribute, *To = Destination.Steps.back().Attribute;
    if (Source.Node == Destination.Node && StepsEqual(Source.Steps, Destination.Steps))
        return InvalidParameter(Error, "a plug cannot be connected to itself");
    if (!From->Connectable || !To->Connectable || !From->Readable || !To->Writable || To->Compute)
        return InvalidParameter(Error, "the plugs cannot be connected");
    if (!Compatible(From, To))
        return InvalidParameter(Error, "the plugs' types do not match");
    // The matches are gathered first because Unregister erases from the same container that this
    // loop walks.
    std::vector<MayaConnection *> Existing;
    auto Range = Destination.Node->IncomingByLastStep.equal_range(LastStepKey(Destination.Steps));
    for (auto Each = Range.first; Each != Range.second; ++Each)
        if (HasEnd(*Each->second, Destination, false))
            Existing.push_back(Each->second);
    for (MayaConnection *Each : Existing)
    {
        // Connecting the same two plugs again is an error even with Force. Only a different source
        // can be replaced, and only when Force is set.
        if (HasEnd(*Each, Source, true))
            return InvalidParameter(Error, "the plugs are already connected");
        if (!Force)
            return InvalidParameter(Error, "the destination already has an incoming connection");
        Unregister(Each);
    }
    auto Connection = std::make_unique<MayaConnection>();
    Connection->Source = Source;
    Connection->Destination = Destination;
    // The nodes' lists hold plain pointers, which stay good when the owner is moved into the
    // scene's list below, as the connection itself does not move.
    Source.Node->Connections.push_back(Connection.get());
    // A node connected to itself lists the connection only once.
    if (Destination.Node != Source.Node)
        Destination.Node->Connections.push_back(Connection.get());
    Destination.Node->IncomingByLastStep.emplace(LastStepKey(Destination.Steps), Connection.get());
    // The flag sits on the attribute, which nodes of a type share, and is not cleared on
    // disconnecting. It can rule a connection out but not prove one.
    for (const MayaPlugRef *End : {&Source, &Destination})
        for (const MPlug::Step &Step : End->Steps)
            Step.Attribute->EverConnected = true;
    for (const MayaPlugRef *End : {&Source, &Destination})
        if (End->Steps.front().Attribute->Array)
        {
            // The -1 goes in only when the attribute has no entry yet. Otherwise emplace returns
            // the existing one, which is then raised if needed.
            long long &Last = End->Node->LastConnectedElement.emplace(End->Steps.front().Attribute, -1).first->second;
            Last = std::max(Last, End->Steps.front().Index);
        }
    Scene().Connections.push_back(std::move(Connection));
    ++Destination.Node->ValueVersion;
    MarkSceneChanged();
    return MS::kSuccess;
}

MStatus DisconnectPlugs(const MayaPlugRef &Source, const MayaPlugRef &Destination, std::string *Error)
{
    if (!Destination.Node)
        return InvalidParameter(Error, "invalid plug");
    // Unregister erases from the list being walked and frees Existing, so the function returns
    // right after it without touching either again.
    for (MayaConnection *Existing : Destination.Node->Connections)
        if (HasEnd(*Existing, Destination, false) && HasEnd(*Existing, Source, true))
        {
            Unregister(Existing);
            MarkSceneChanged();
            return MS::kSuccess;
        }
    return InvalidParameter(Error, "the plugs are not connected");
}

// ---- Plug names --------------------------------------------------------

MStatus ParsePlugName(const std::string &Text, MayaNode *RelativeNode, bool AllowRange, MayaPlugAddress &Address,
                      std::string *Error, bool MakeOpaque)
{
    // The address is filled step by step, so after a failure it may hold only part of the path.
    Address = MayaPlugAddress();
    size_t Dot = Text.find('.');
    if (Dot == std::string::npos || Dot + 1 >= Text.size())
        return InvalidParameter(Error, "'" + Text + "' is not a plug (node.attribute)");
    std::string NodePart = Text.substr(0, Dot);
    // A name that starts with the dot, such as ".tx", refers to the node the caller passed in.
    if (NodePart.empty())
    {
        if (!RelativeNode || !RelativeNode->Alive)
            return InvalidParameter(Error, "no current node for the relative plug '" + Text + "'");
        Address.Node = RelativeNode;
    }
    long long Instance = 0;
    if (!NodePart.empty())
    {
        MayaNamedObject Object;
        if (!ResolveObjectName(NodePart, Object, Error))
            return MS::kInvalidParameter;
        Address.Node = LiveNodeOf(Object.Node);
        // The path's instance number is kept for attributes that have one element per instance.
        if (Object.IsDag)
            Instance = Object.Path.instanceNumber();
    }
    std::string Rest = Text.substr(Dot + 1);
    MayaAttribute *Previous = nullptr;
    size_t Start = 0;
    // The test allows Start to equal the size, so a trailing dot gives one more, empty, component
    // that is looked up like the others and not silently dropped. After the real last component
    // Start is one past the size and the loop ends.
    while (Start <= Rest.size())
    {
        size_t End = Rest.find('.', Start);
        if (End == std::string::npos)
            End = Rest.size();
        std::string Component = Rest.substr(Start, End - Start);
        bool LastComponent = End == Rest.size();
        std::string Name = Component, IndexText;
        size_t Bracket = Component.find('[');
        if (Bracket != std::string::npos)
        {
            if (Component.back() != ']')
                return InvalidParameter(Error, "bad element index in '" + Text + "'");
            Name = Component.substr(0, Bracket);
            // For "w[12]" the size is 5 and the bracket is at 1, so two characters, "12", are
            // taken.
            IndexText = Component.substr(Bracket + 1, Component.size() - Bracket - 2);
        }
        // The first name may be that of a nested child, since the node's lookup covers those too.
        // Later names are searched only among the children of the one before.
        MayaAttribute *Attribute = Previous ? FindChild(Previous, Name) : FindNodeAttribute(Address.Node, Name);
        if (!Attribute && MakeOpaque)
            Attribute = OpaqueAttribute(Address.Node, Previous, Name);
        if (!Attribute)
        {
            Address.UnknownName = Name;
            return InvalidParameter(Error, "no attribute '" + Name + "' on '" + Address.Node->Name + "'");
        }
        // Starting from the attribute brings in its parents as well, so a child named without its
        // compound still gets a full path. Arrays among those parents keep the index -1.
        if (!Previous)
            Address.Steps = StepsForAttribute(Attribute);
        else
            Address.Steps.push_back({Attribute, -1});
        // Without a written index, such an attribute gets the element of the instance that the
        // node's path names.
        if (Bracket == std::string::npos && Attribute->PerInstance && !Previous)
            Address.Steps.back().Index = Instance;
        if (Bracket != std::string::npos)
        {
            // Nothing declares an opaque attribute as an array, so the first text that gives it an
            // index makes it one.
            if (IsOpaque(Attribute))
                Attribute->Array = true;
            if (!Attribute->Array)
                return InvalidParameter(Error, "'" + Name + "' is not an array attribute");
            size_t Colon = IndexText.find(':');
            long long First = 0, Last = 0;
            // A range is taken only on the last component and only if the caller allows it.
            // Elsewhere the colon makes ParseIndex fail. For "[2:5]" the step gets index 2 and the
            // range is 2 to 5, both included.
            if (Colon != std::string::npos && AllowRange && LastComponent)
            {
                if (!ParseIndex(IndexText.substr(0, Colon), First) || !ParseIndex(IndexText.substr(Colon + 1), Last) ||
                    Last < First)
                    return InvalidParameter(Error, "bad element range in '" + Text + "'");
                Address.HasRange = true;
                Address.RangeFirst = First;
                Address.RangeLast = Last;
            }
            else if (!ParseIndex(IndexText, First))
                return InvalidParameter(Error, "bad element index in '" + Text + "'");
            Address.Steps.back().Index = First;
        }
        Previous = Attribute;
        Start = End + 1;
    }
    // An array named without an index is still a success here, with -1 in its step. Callers that
    // need a single element must check StepsResolved.
    return MS::kSuccess;
}
