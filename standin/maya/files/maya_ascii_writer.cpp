// Maya ASCII scene files: the writer.

#include "standin/maya/files/maya_ascii.h"
#include "standin/maya/nodes/maya_blend_shape.h"

#include "standin/maya/mel/maya_mel.h"

#include "standin/maya/nodes/maya_mesh_geometry.h"

#include <maya/MPxData.h>

#include <cmath>
#include <sstream>
#include <unordered_map>

namespace
{
// The shortest text, in the interface's unit, that reads back as exactly
// the internal value: the plain conversion first, then its neighbours a few
// steps of precision away (a unit conversion may round either way).
template <typename ToUi, typename ToInternal>
std::string ExactText(double Internal, ToUi ConvertToUi, ToInternal ConvertToInternal)
{
    double Nearest = ConvertToUi(Internal);
    // An infinity or NaN has no useful neighbours and is written as it is.
    if (!std::isfinite(Nearest) || ConvertToInternal(Nearest) == Internal)
        return FormatExactNumber(Nearest);
    double Below = Nearest, Above = Nearest;
    // Tries up to eight representable values on each side, nearest first and the upper one before
    // the lower. If none converts back exactly, the plain conversion is written.
    for (int Step = 0; Step < 8; ++Step)
    {
        Above = std::nextafter(Above, HUGE_VAL);
        Below = std::nextafter(Below, -HUGE_VAL);
        if (ConvertToInternal(Above) == Internal)
            return FormatExactNumber(Above);
        if (ConvertToInternal(Below) == Internal)
            return FormatExactNumber(Below);
    }
    return FormatExactNumber(Nearest);
}

std::string UiTime(double Seconds)
{
    // Times are held in seconds and written in the current time unit: 0.5 seconds at 24 frames a
    // second becomes 12. The reader must therefore have the unit set before it meets the number.
    return ExactText(
        Seconds, [](double Value) { return MTime(Value, MTime::kSeconds).as(MTime::uiUnit()); },
        [](double Value) { return MTime(Value, MTime::uiUnit()).as(MTime::kSeconds); });
}

bool IsWholeNumber(const MayaAttribute *Attribute)
{
    // Meant for single numbers: a type of several components, such as k3Double, would count as
    // whole here.
    return Attribute->AttributeKind == AttributeEnum ||
           (Attribute->AttributeKind == AttributeNumeric && Attribute->NumericType != MFnNumericData::kFloat &&
            Attribute->NumericType != MFnNumericData::kDouble);
}

std::string LeafText(const MayaAttribute *Attribute, double Number)
{
    // Tested before IsWholeNumber, which also accepts booleans and would write 1 or 0.
    if (Attribute->NumericType == MFnNumericData::kBoolean && Attribute->AttributeKind == AttributeNumeric)
        return Number != 0 ? "yes" : "no";
    // The cast drops any fraction, so 2.9 becomes 2.
    if (IsWholeNumber(Attribute))
        return std::to_string((long long)Number);
    return ExactText(
        Number, [Attribute](double Value) { return InternalToUi(Attribute, Value); },
        [Attribute](double Value) { return UiToInternal(Attribute, Value); });
}

// Every leaf of the value is a number that was set: then it is written on
// one line as a list of numbers.
bool IsFlatSet(const MayaAttribute *Attribute, const MayaPlugValue &Value)
{
    if (Attribute->Children.empty())
        return IsLeafNumber(Attribute) && Value.IsSet;
    if (Attribute->AttributeKind == AttributeCompound && Attribute->Children.empty())
        return false;
    // One unset leaf or one array among the children is enough to refuse. With x, y and z all set,
    // a vector fits on one line; with y alone set, ValueLines has to write that child by itself,
    // since a list cannot leave a gap.
    for (const MayaAttribute *Child : Attribute->Children)
    {
        auto Found = Value.Children.find(Child);
        if (Child->Array || Found == Value.Children.end() || !IsFlatSet(Child, Found->second))
            return false;
    }
    return true;
}

void AppendLeaves(const MayaAttribute *Attribute, const MayaPlugValue &Value, std::string &Out)
{
    // Each number brings its own leading space, so calls for several elements can be strung
    // together. IsFlatSet must have accepted the value first, because at() throws for a missing
    // child.
    if (Attribute->Children.empty())
    {
        Out += " " + LeafText(Attribute, Value.Number);
        return;
    }
    for (const MayaAttribute *Child : Attribute->Children)
        AppendLeaves(Child, Value.Children.at(Child), Out);
}

const char *AttributeTypeName(const MayaAttribute *Attribute)
{
    switch (Attribute->AttributeKind)
    {
    case AttributeNumeric:
        switch (Attribute->NumericType)
        {
        case MFnNumericData::kBoolean:
            return "bool";
        case MFnNumericData::kByte:
            return "byte";
        case MFnNumericData::kChar:
            return "char";
        case MFnNumericData::kShort:
            return "short";
        case MFnNumericData::kLong:
            return "long";
        case MFnNumericData::kFloat:
            return "float";
        case MFnNumericData::k2Short:
            return "short2";
        case MFnNumericData::k3Short:
            return "short3";
        case MFnNumericData::k2Long:
            return "long2";
        case MFnNumericData::k3Long:
            return "long3";
        case MFnNumericData::k2Float:
            return "float2";
        case MFnNumericData::k3Float:
            return "float3";
        case MFnNumericData::k2Double:
            return "double2";
        case MFnNumericData::k3Double:
            return "double3";
        // Also reached by numeric types not listed above, not by kDouble alone.
        default:
            return "double";
        }
    case AttributeUnit:
        if (Attribute->Unit == UnitTime)
            return "time";
        if (Attribute->Unit == UnitDistance)
            return Attribute->SinglePrecision ? "floatLinear" : "doubleLinear";
        return Attribute->SinglePrecision ? "floatAngle" : "doubleAngle";
    case AttributeEnum:
        return "enum";
    case AttributeCompound:
        return "compound";
    case AttributeMessage:
        return "message";
    case AttributeMatrix:
        return Attribute->Kind == MFn::kFloatMatrixAttribute ? "fltMatrix" : "matrix";
    default:
        // Null means that there is no -at name. Typed attributes end here, which is why
        // AddAttrLines sends them to DataTypeName instead.
        return nullptr;
    }
}

std::string DataTypeName(const MayaAttribute *Attribute)
{
    switch (Attribute->DataType)
    {
    case MFnData::kString:
        return "string";
    case MFnData::kMatrix:
        return "matrix";
    case MFnData::kMesh:
        return "mesh";
    case MFnData::kPlugin:
    {
        std::shared_ptr<MayaDataType> Type = FindDataType(Attribute->PluginTypeId);
        // A plug-in type is looked up by its id, so the name is empty once the type is no longer
        // registered. AddAttrLines takes an empty name as a reason to warn and leave the attribute
        // out.
        return Type ? Type->Name : std::string();
    }
    default:
        return std::string();
    }
}

// Holds what the writing steps share. WriteNodes fills Paths as it goes, and WriteConnections
// reads them through Reference, so the nodes must be written first. With Only null the whole scene
// is written.
struct AsciiWriter
{
    std::ostream &Out;
    const std::unordered_set<const MayaNode *> *Only;
    std::unordered_map<const MayaNode *, std::string> Paths;  // DAG paths in the written file

    // The nodes of referenced files are not written: the reference loads them.
    bool Written(const MayaNode *Node) const { return !Node->Reference && (!Only || Only->count(Node)); }
    // Other statements may mention a node that is written, or one that a reference will bring in.
    // This is wider than Written, which decides whether the node gets a createNode of its own.
    bool Named(const MayaNode *Node) const { return Written(Node) || Node->Reference; }

    // Default nodes are named from the root namespace, which makes them
    // when the file is read.
    std::string Reference(const MayaNode *Node) const
    {
        auto Found = Paths.find(Node);
        // Nodes without a DAG path, such as those outside the DAG, go by their plain name.
        return Found != Paths.end() ? Found->second : (Node->Default ? ":" : "") + Node->Name;
    }

    // Appends the addAttr line of the attribute and then those of its children, which name it with
    // -p and so must follow it. Parent is null for a top-level attribute.
    void AddAttrLines(const MayaAttribute *Attribute, const MayaAttribute *Parent, std::string &Body)
    {
        std::string Line =
            "\taddAttr -sn " + QuoteMelString(Attribute->ShortName) + " -ln " + QuoteMelString(Attribute->LongName);
        bool KeyableByDefault = false;
        if (Attribute->AttributeKind == AttributeTyped)
        {
            std::string Type = DataTypeName(Attribute);
            if (Type.empty())
            {
                EmitMayaMessage(MayaMessageWarning, "the attribute " + Attribute->LongName +
                                                        " has a data type that is not registered; it is not saved");
                return;
            }
            Line += " -dt " + QuoteMelString(Type);
        }
        else
        {
            Line += std::string(" -at ") + QuoteMelString(AttributeTypeName(Attribute));
            // The keyable flag is written only where it differs from the value assumed for the
            // kind: true for the plain -at kinds, false for compound, message, matrix and typed
            // attributes.
            KeyableByDefault = Attribute->AttributeKind != AttributeCompound &&
                               Attribute->AttributeKind != AttributeMessage &&
                               Attribute->AttributeKind != AttributeMatrix;
            bool WithChildren = Attribute->AttributeKind == AttributeCompound || IsNumericCompound(Attribute);
            // Announces how many child attributes follow; the recursion at the end writes that
            // number of them.
            if (WithChildren)
                Line += " -nc " + std::to_string(Attribute->Children.size());
            if (Attribute->AttributeKind == AttributeEnum)
            {
                std::string Fields;
                // Fields are joined as "Off=0:On=1", with explicit values, so that gaps in the
                // numbering survive.
                for (const auto &Field : Attribute->EnumFields)
                    Fields += (Fields.empty() ? "" : ":") + Field.first + "=" + std::to_string(Field.second);
                Line += " -en " + QuoteMelString(Fields);
            }
            // A default of 0 goes without saying. A boolean that gets this far is therefore 1, and
            // it is written as a digit where LeafText would say "yes".
            if (Attribute->Default != 0 && !WithChildren)
                Line += " -dv " + (Attribute->NumericType == MFnNumericData::kBoolean
                                       ? std::string("1")
                                       : LeafText(Attribute, Attribute->Default));
        }
        // Flags kept as text are put back as they stand; they must bring their own leading space.
        Line += Attribute->UnmodelledFlags;
        if (Parent)
            Line += " -p " + QuoteMelString(Parent->LongName);
        if (Attribute->Array)
            Line += " -m";
        if (Attribute->Hidden)
            Line += " -h true";
        if (Attribute->Keyable != KeyableByDefault)
            Line += Attribute->Keyable ? " -k true" : " -k false";
        if (!Attribute->Readable)
            Line += " -r false";
        if (!Attribute->Writable)
            Line += " -w false";
        if (!Attribute->Storable)
            Line += " -s false";
        if (!Attribute->Connectable)
            Line += " -c false";
        Body += Line + ";\n";
        if (Attribute->AttributeKind == AttributeCompound || IsNumericCompound(Attribute))
            for (const MayaAttribute *Child : Attribute->Children)
                AddAttrLines(Child, Attribute, Body);
    }

    // Plug arrives quoted and with its leading dot, as in ".notes" between quotes. It names no
    // node, so the line applies to the node created or selected just before.
    void TypedLine(MayaNode *Node, const std::string &Plug, const MayaAttribute *Attribute,
                   const MayaPlugValue &Value, std::string &Body)
    {
        if (Attribute->DataType == MFnData::kString)
        {
            // Strings are kept in the value itself, not in a data record, so they are handled
            // before the record is looked for.
            Body += "\tsetAttr " + Plug + " -type \"string\" " + QuoteMelString(Value.Text) + ";\n";
            return;
        }
        const MayaDataRecord *Record = RecordAs<MayaDataRecord>(Value.Data, MFn::kData);
        // Without a data record there is nothing to write, and no warning is given.
        if (!Record)
            return;
        if (Record->Kind == MFn::kMatrixData)
        {
            std::string Line = "\tsetAttr " + Plug + " -type \"matrix\"";
            // The matrix goes out row by row: Index 6 is row 1, column 2.
            for (int Index = 0; Index < 16; ++Index)
                Line += " " + FormatExactNumber(Record->Matrix[Index / 4][Index % 4]);
            Body += Line + ";\n";
        }
        else if (Record->Kind == MFn::kPluginData && Record->PluginType)
        {
            // The plug-in writes into a stream of its own, so that output cut short by a failure
            // does not reach Body.
            std::ostringstream Text;
            MStatus Status = MS::kFailure;
            // Plug-in code may throw. The exception is treated like a failed status, so one bad
            // value costs a warning and not the whole file.
            try
            {
                Status = Record->Plugin->writeASCII(Text);
            }
            catch (...)
            {
                Status = MS::kFailure;
            }
            // The warning names the plug after the node, with the two quotes cut off Plug, as in
            // "node1.notes".
            if (Status)
                Body += "\tsetAttr " + Plug + " -type " + QuoteMelString(Record->PluginType->Name) + " " +
                        Text.str() + ";\n";
            else
                EmitMayaMessage(MayaMessageWarning, "the " + Record->PluginType->Name + " value of " + Node->Name +
                                                        Plug.substr(1, Plug.size() - 2) + " could not be written");
        }
        else if (Record->Kind == MFn::kPointArrayData)
            Body += "\tsetAttr " + Plug + " -type \"pointArray\" " +
                    PointArrayText(*static_cast<const MayaPointArrayRecord *>(Record)) + ";\n";
        else if (std::string Text; MeshDataText(Record, Text))
            Body += "\tsetAttr " + Plug + " " + Text + ";\n";
        else
            EmitMayaMessage(MayaMessageWarning, "the " + std::string(KindName(Record->Kind)) + " value of " +
                                                    Node->Name + Plug.substr(1, Plug.size() - 2) + " is not saved");
    }

    // A packed array: runs of consecutive elements whose leaves are all set
    // on one line each, the set leaves of the other elements one by one.
    void PackedLines(MayaSteps Steps, const MayaPackedElements &Packed, std::string &Body)
    {
        // LeafSteps needs a path through an element, so the index is set to 0 as a placeholder.
        // The real index replaces it before a name is made.
        Steps.back().Index = 0;
        std::vector<MayaSteps> Leaves = LeafSteps(Steps);
        size_t Count = Packed.Indices.size(), Width = Packed.LeafCount, Element = 0;
        auto AllSet = [&](size_t At)
        {
            // Set and Numbers are flat arrays with Width entries for each element: with three
            // leaves, leaf 1 of element 2 is at 2 * 3 + 1 = 7.
            for (size_t Leaf = 0; Leaf < Width; ++Leaf)
                if (!Packed.Set[At * Width + Leaf])
                    return false;
            return true;
        };
        while (Element < Count)
        {
            if (!AllSet(Element))
            {
                for (size_t Leaf = 0; Leaf < Width; ++Leaf)
                    if (Packed.Set[Element * Width + Leaf])
                    {
                        MayaSteps LeafPlug = Leaves[Leaf];
                        // The element's index belongs to the array step, which is the last of
                        // Steps; the steps after it lead down to the leaf and stay as they are.
                        LeafPlug[Steps.size() - 1].Index = Packed.Indices[Element];
                        Body += "\tsetAttr \"." + StepsName(LeafPlug, false, true) + "\" " +
                                LeafText(LeafPlug.back().Attribute, Packed.Numbers[Element * Width + Leaf]) + ";\n";
                    }
                ++Element;
                continue;
            }
            size_t First = Element;
            // A run goes on while the next stored index is exactly one higher and that element is
            // complete. Indices 0, 1, 2 and 5 give the runs 0 to 2 and 5 alone. At the end Element
            // is the last member of the run, not the one after it.
            while (Element + 1 < Count && Packed.Indices[Element + 1] == Packed.Indices[Element] + 1 &&
                   AllSet(Element + 1))
                ++Element;
            std::string Numbers;
            for (size_t Each = First; Each <= Element; ++Each)
                for (size_t Leaf = 0; Leaf < Width; ++Leaf)
                    Numbers += " " + LeafText(Leaves[Leaf].back().Attribute, Packed.Numbers[Each * Width + Leaf]);
            Steps.back().Index = Packed.Indices[First];
            std::string Name = StepsName(Steps, false, true);
            if (Element > First)
            {
                // The name ends in the array's own index, so the last bracket is the one to
                // replace: indices 4 to 9 turn "pt[4]" into "pt[4:9]" with -s 6, the number of
                // elements.
                Name = Name.substr(0, Name.rfind('[')) + "[" + std::to_string(Packed.Indices[First]) + ":" +
                       std::to_string(Packed.Indices[Element]) + "]";
                Body += "\tsetAttr -s " + std::to_string(Element - First + 1) + " \"." + Name + "\"" + Numbers + ";\n";
            }
            else
                Body += "\tsetAttr \"." + Name + "\"" + Numbers + ";\n";
            ++Element;
        }
    }

    // Goes down the value tree and appends setAttr lines, as few as IsFlatSet allows. The last of
    // Steps is the attribute being written; an index below 0 there stands for the whole array, and
    // one of 0 or more for a single element.
    void ValueLines(MayaNode *Node, MayaSteps Steps, const MayaPlugValue &Value, std::string &Body)
    {
        const MayaAttribute *Attribute = Steps.back().Attribute;
        // Computed values can be worked out again, and storable is the attribute's own word on
        // whether it is saved. Returning here leaves out the children too.
        if (Attribute->Compute || !Attribute->Storable)
            return;
        if (Attribute->Array && Steps.back().Index < 0 && Value.Packed)
        {
            PackedLines(Steps, *Value.Packed, Body);
            return;
        }
        if (Attribute->Array && Steps.back().Index < 0)
        {
            auto Element = Value.Elements.begin();
            while (Element != Value.Elements.end())
            {
                // Set before the recursion below, so that the nested call sees an element and does
                // not enter the array branches again.
                Steps.back().Index = Element->first;
                if (!IsFlatSet(Attribute, Element->second))
                {
                    ValueLines(Node, Steps, Element->second, Body);
                    ++Element;
                    continue;
                }
                long long First = Element->first, Last = First;
                std::string Numbers;
                // On the first pass Numbers is empty and the key only has to equal First; after
                // that it must be one above Last. The first element was found flat just before, so
                // at least one is consumed and the outer loop moves on.
                for (; Element != Value.Elements.end() && Element->first == Last + (Numbers.empty() ? 0 : 1) &&
                       IsFlatSet(Attribute, Element->second);
                     ++Element)
                {
                    Last = Element->first;
                    AppendLeaves(Attribute, Element->second, Numbers);
                }
                std::string Name = StepsName(Steps, false, true);
                if (Last > First)
                {
                    Name = Name.substr(0, Name.rfind('[')) + "[" + std::to_string(First) + ":" + std::to_string(Last) + "]";
                    Body += "\tsetAttr -s " + std::to_string(Last - First + 1) + " \"." + Name + "\"" + Numbers + ";\n";
                }
                else
                    Body += "\tsetAttr \"." + Name + "\"" + Numbers + ";\n";
            }
            return;
        }
        std::string Plug = "\"." + StepsName(Steps, false, true) + "\"";
        if (!Attribute->Children.empty())
        {
            // A compound with every leaf set takes one line; otherwise only the children that have
            // a stored value are visited, each under its own name.
            if (IsFlatSet(Attribute, Value))
            {
                std::string Numbers;
                AppendLeaves(Attribute, Value, Numbers);
                Body += "\tsetAttr " + Plug + Numbers + ";\n";
                return;
            }
            for (MayaAttribute *Child : Attribute->Children)
            {
                auto Found = Value.Children.find(Child);
                if (Found == Value.Children.end())
                    continue;
                MayaSteps ChildSteps(Steps);
                // The index of -1 makes an array child be treated as a whole array.
                ChildSteps.push_back({Child, -1});
                ValueLines(Node, ChildSteps, Found->second, Body);
            }
            return;
        }
        // A leaf that was not set keeps its default when read back, so no line is written.
        if (!Value.IsSet)
            return;
        if (IsLeafNumber(Attribute))
            Body += "\tsetAttr " + Plug + " " + LeafText(Attribute, Value.Number) + ";\n";
        else if (Attribute->AttributeKind == AttributeTyped || Attribute->AttributeKind == AttributeMatrix)
            TypedLine(Node, Plug, Attribute, Value, Body);
    }

    // The node's id, its attributes and values, then what was kept of it as
    // written.
    std::string NodeBody(MayaNode *Node)
    {
        std::string Body;
        if (!Node->Uuid.empty())
            Body += "\trename -uid " + QuoteMelString(Node->Uuid) + ";\n";
        // Attributes are declared before the values below, since setAttr needs them to exist.
        // Child attributes are passed over because AddAttrLines reaches them through their parent.
        for (const MayaAttribute *Attribute : Node->DynamicAttributes)
            if (!Attribute->Parent && !IsOpaque(Attribute))
                AddAttrLines(Attribute, nullptr, Body);
        for (MayaAttribute *Attribute : NodeAttributes(Node))
        {
            auto Found = Node->Values.find(Attribute);
            // Values of child attributes lie inside the parent's value, so starting from them as
            // well would write them twice.
            if (!Attribute->Parent && Found != Node->Values.end())
                ValueLines(Node, StepsForAttribute(Attribute), Found->second, Body);
        }
        for (const std::string &Line : Node->RawLines)
            Body += "\t" + Line + ";\n";
        return Body;
    }

    void WriteNode(MayaNode *Node, const std::string &Parent)
    {
        std::string Body = NodeBody(Node);
        if (Node->Default)
        {
            // A default node is already there when the file is read and is selected, not created.
            // The indented lines name no node and rely on this selection, or on createNode
            // selecting the new node. With an empty body nothing needs saying.
            if (!Body.empty())
                Out << "select -ne :" << Node->Name << ";\n" << Body;
            return;
        }
        Out << "createNode " << Node->Type->Name << (Node->Shared ? " -s" : "") << " -n " << QuoteMelString(Node->Name);
        if (!Parent.empty())
            Out << " -p " << QuoteMelString(Parent);
        Out << ";\n" << Body;
    }

    // DAG nodes along their first parents (each once, parents first), then
    // the other nodes in creation order.
    void WriteNodes()
    {
        MayaScene &Current = Scene();
        // The children are stacked in reverse so that they are popped in their own order. An
        // explicit stack also keeps deep hierarchies from deep recursion.
        std::vector<MayaNode *> Stack(Current.World->Children.rbegin(), Current.World->Children.rend());
        std::vector<MayaNode *> DagOrder;
        while (!Stack.empty())
        {
            MayaNode *Node = Stack.back();
            Stack.pop_back();
            DagOrder.push_back(Node);
            for (auto Child = Node->Children.rbegin(); Child != Node->Children.rend(); ++Child)
                if ((*Child)->Parents[0] == Node)
                    Stack.push_back(*Child);
        }
        for (MayaNode *Node : DagOrder)
        {
            if (!Named(Node))
                continue;
            std::string Parent;
            // Climbs past ancestors that will not be in the file. If only b and c of |a|b|c are
            // written, b finds no parent and becomes "|b", and c becomes "|b|c". Paths[Above] is
            // already filled because parents come first.
            for (MayaNode *Above = Node->Parents[0]; Above != Current.World; Above = Above->Parents[0])
                if (Named(Above))
                {
                    Parent = Paths[Above];
                    break;
                }
            // Nodes of references get a path as well, although they are not written, so that
            // children and connections can name them.
            Paths[Node] = Parent + "|" + Node->Name;
            if (Written(Node))
                WriteNode(Node, Parent);
        }
        for (MayaNode *Node : Current.Nodes)
            if (!Node->Type->Dag && Written(Node))
                WriteNode(Node, std::string());
        // Parents beyond the first are added once all nodes are out, because both ends of the
        // statement must exist by then. With -add the node gains a parent and keeps the one it
        // has.
        for (MayaNode *Node : DagOrder)
            for (size_t Index = 1; Written(Node) && Index < Node->Parents.size(); ++Index)
                if (Node->Parents[Index] != Current.World && Named(Node->Parents[Index]))
                    Out << "parent -s -nc -r -add " << QuoteMelString(Paths[Node]) << " "
                        << QuoteMelString(Paths[Node->Parents[Index]])
                        << ";\n";
                else if (Node->Parents[Index] == Current.World)
                    Out << "parent -s -nc -r -add -w " << QuoteMelString(Paths[Node]) << ";\n";
    }

    // Connections among the written nodes, and between them and the nodes of
    // references.
    void WriteConnections()
    {
        // Reference takes DAG paths from Paths, so running this before WriteNodes would give bare
        // node names, which need not be unique in the DAG.
        for (const auto &Connection : Scene().Connections)
            if (!Connection->Reference && Named(Connection->Source.Node) && Named(Connection->Destination.Node) &&
                (Written(Connection->Source.Node) || Written(Connection->Destination.Node)))
                Out << "connectAttr "
                    << QuoteMelString(Reference(Connection->Source.Node) + "." +
                                      StepsName(Connection->Source.Steps, false, true))
                    << " "
                    << QuoteMelString(Reference(Connection->Destination.Node) + "." +
                             StepsName(Connection->Destination.Steps, false, true))
                    << ";\n";
    }

    void WriteRaw(MayaRawSection Section)
    {
        // Kept statements belong to the scene as a whole, and nothing here ties them to the chosen
        // nodes, so an export of part of the scene leaves them out.
        if (Only)
            return;
        for (const MayaRawStatement &Statement : Scene().RawStatements)
            if (Statement.Section == Section)
                Out << Statement.Text << ";\n";
    }
};

std::string BaseName(const std::string &Path)
{
    size_t Slash = Path.find_last_of("/\\");
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}
}  // namespace

void WriteMayaAscii(std::ostream &Out, const std::string &FileName, const std::unordered_set<const MayaNode *> *Only)
{
    MayaScene &Current = Scene();
    MayaHostState &State = HostState();
    // An ApiVersion of 850 gives 850 / 100 = 8 and 850 / 10 % 10 = 5, hence "8.5".
    std::string Version = std::to_string(State.ApiVersion / 100) + "." + std::to_string(State.ApiVersion / 10 % 10);
    AsciiWriter Writer{Out, Only, {}};
    // The reader tests for the start of this line, up to "ASCII", before it accepts a file.
    Out << "//Maya ASCII " << Version << " scene\n";
    Out << "//Name: " << BaseName(FileName) << "\n";
    // References come ahead of the scene's own nodes, which may be parented or connected to
    // theirs.
    Writer.WriteRaw(RawReferences);
    Out << "requires maya " << QuoteMelString(Version) << ";\n";
    // Plug-ins are named before any node, as their node and data types must be registered when
    // createNode and setAttr use them.
    for (const auto &Plugin : State.Plugins)
        Out << "requires " << QuoteMelString(Plugin->Name) << " " << QuoteMelString(Plugin->Version) << ";\n";
    Writer.WriteRaw(RawRequirements);
    // Has to precede the times and node values below, which are written in these units and would
    // be read wrongly under others.
    Out << "currentUnit -l " << UnitLongName(LinearUnits, Current.LinearUnit) << " -a "
        << UnitLongName(AngleUnits, Current.AngleUnit) << " -t " << UnitLongName(TimeUnits, Current.TimeUnit) << ";\n";
    Out << "upAxis -ax " << (Current.ZUp ? "\"z\"" : "\"y\"") << ";\n";
    for (const auto &Info : Current.FileInfo)
        Out << "fileInfo " << QuoteMelString(Info.first) << " " << QuoteMelString(Info.second) << ";\n";
    Writer.WriteRaw(RawMetadata);
    Out << "playbackOptions -min " << UiTime(Current.MinTime) << " -max " << UiTime(Current.MaxTime) << " -ast "
        << UiTime(Current.StartTime) << " -aet " << UiTime(Current.EndTime) << ";\n";
    Out << "currentTime " << UiTime(Current.CurrentTime) << ";\n";
    Writer.WriteNodes();
    // Kept relationships and node statements follow the written nodes, and connections come last,
    // so that the nodes they name have been made by the time they run.
    Writer.WriteRaw(RawRelationships);
    Writer.WriteRaw(RawNodeStatements);
    Writer.WriteConnections();
    Writer.WriteRaw(RawConnections);
    Out << "// End of " << BaseName(FileName) << "\n";
}
