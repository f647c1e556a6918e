// The host's built-in MEL commands: scene description (createNode, setAttr,
// addAttr, connectAttr, parent, select ...), time and units, files and
// plug-ins.

#include "standin/maya/files/maya_ascii.h"
#include "standin/maya/mel/maya_mel.h"

#include <maya/MArgDatabase.h>
#include <maya/MFileIO.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MPxData.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace
{
// Parses the arguments; the database reports its own errors.
bool Parse(const MSyntax &Syntax, const MArgList &Arguments, MArgDatabase &Database)
{
    // Every command here fills its own MSyntax and then calls this. The database is replaced as a
    // whole, so callers pass a default-constructed one and read it only when this returns true.
    MStatus Status;
    Database = MArgDatabase(Syntax, Arguments, &Status);
    return (bool)Status;
}

// Copies the words that are no flags or flag arguments, in the order given. The list may be empty,
// so callers that index it directly rely on the minimum count in their setObjectType call.
std::vector<std::string> ObjectTexts(const MArgDatabase &Database)
{
    MStringArray Objects;
    Database.getObjects(Objects);
    std::vector<std::string> Texts;
    for (unsigned Index = 0; Index < Objects.length(); ++Index)
        Texts.push_back(Objects[Index].text());
    return Texts;
}

// Reads the first argument of a flag as text. The status is not looked at: a flag that was not
// given yields an empty text, so callers that must tell "absent" from "empty" ask isFlagSet as
// well.
std::string FlagText(const MArgDatabase &Database, const char *Flag)
{
    MString Value;
    Database.getFlagArgument(Flag, 0, Value);
    return Value.text();
}

// Turns a name into a node record. When the name does not resolve, the error is reported here and
// Node keeps the value it had, so callers only pass the failure on.
MStatus ResolveNode(const std::string &Name, MayaNode *&Node)
{
    MayaNamedObject Object;
    std::string Error;
    if (!ResolveObjectName(Name, Object, &Error))
        return Fail(Error);
    Node = LiveNodeOf(Object.Node);
    return MS::kSuccess;
}

// A text that names no node, such as ".tx", is taken relative to the selected node, which is how
// the setAttr and addAttr lines below a createNode find their node. AllowRange tells whether an
// element range such as "a[0:3]" is accepted.
MStatus ParsePlug(const std::string &Text, bool AllowRange, MayaPlugAddress &Address)
{
    std::string Error;
    if (!ParsePlugName(Text, SelectedNode(), AllowRange, Address, &Error))
        return Fail(Error);
    return MS::kSuccess;
}

// The plug's name for messages. It reads through Address.Node, so it may only be called once the
// address has been parsed successfully.
std::string PlugText(const MayaPlugAddress &Address)
{
    return Address.Node->Name + "." + StepsName(Address.Steps, true, true);
}

// Sets the kind together with the value, since the kind tells which of the result's lists holds
// the answer. Text that was in the list before is replaced.
void SetStringResult(MayaResult &Result, const std::string &Text)
{
    Result.ResultKind = MayaResult::String;
    Result.Strings = {Text};
}

void SetDoubleResult(MayaResult &Result, double Value)
{
    Result.ResultKind = MayaResult::Double;
    Result.Numbers = {Value};
}

// ---- Values in setAttr and getAttr ---------------------------------------

MStatus GetAttr(const MArgList &Arguments, MayaResult &Result)
{
    // Tries the kinds of value in turn: a single number, a string, a data record (matrix or
    // plug-in data), and last a compound, whose leaves are read one by one. The first kind that
    // fits decides the type of the MEL result.
    MSyntax Syntax;
    Syntax.addFlag("t", "time", MSyntax::kTime);
    Syntax.addFlag("as", "asString");
    Syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    MayaPlugAddress Address;
    if (!ParsePlug(ObjectTexts(Database)[0], false, Address))
        return MS::kFailure;
    // Times are held in seconds. A -t argument replaces the time for this one read only; the
    // scene's current time is not moved.
    double Time = Scene().CurrentTime;
    MTime Given;
    if (Database.getFlagArgument("t", 0, Given))
        Time = Given.as(MTime::kSeconds);
    MayaPlugValue Value;
    // A plug that passes through an array without saying which element stands for many values, so
    // it is refused before anything is read.
    if (!StepsResolved(Address.Steps))
        return Fail("getAttr: " + PlugText(Address) + " needs an element index");
    if (!ReadPlugValue(Address.Node, Address.Steps, Time, Value))
        return Fail("getAttr: " + PlugText(Address) + " has no value");
    MayaAttribute *Attribute = Address.Steps.back().Attribute;
    if (IsLeafNumber(Attribute))
    {
        // With -as an enum answers with the name of the field whose number equals the value. With
        // the fields off=0 and on=1, a value of 1 gives "on"; a value of 5 matches no field and
        // falls through to the plain number below.
        if (Attribute->AttributeKind == AttributeEnum && Database.isFlagSet("as"))
            for (const auto &Field : Attribute->EnumFields)
                if (Field.second == (int)Value.Number)
                {
                    SetStringResult(Result, Field.first);
                    return MS::kSuccess;
                }
        // Decides between an int and a double result. Enums and every numeric type except float
        // and double count as whole; unit attributes are neither kind and so come out as doubles.
        bool Whole = Attribute->AttributeKind == AttributeEnum ||
                     (Attribute->AttributeKind == AttributeNumeric && Attribute->NumericType != MFnNumericData::kFloat &&
                      Attribute->NumericType != MFnNumericData::kDouble);
        Result.ResultKind = Whole ? MayaResult::Int : MayaResult::Double;
        // The stored number is in internal units and the script expects the user's, so it is
        // converted on the way out. The default value in CreateByAttributeType goes the opposite
        // way.
        Result.Numbers = {InternalToUi(Attribute, Value.Number)};
        return MS::kSuccess;
    }
    if (Attribute->AttributeKind == AttributeTyped && Attribute->DataType == MFnData::kString)
    {
        SetStringResult(Result, Value.Text);
        return MS::kSuccess;
    }
    if (MayaDataRecord *Record = RecordAs<MayaDataRecord>(Value.Data, MFn::kData))
    {
        if (Record->Kind == MFn::kMatrixData)
        {
            Result.ResultKind = MayaResult::DoubleArray;
            // The matrix is flattened row by row: index 5 is row 5 / 4 = 1, column 5 % 4 = 1. In
            // Maya's row-vector convention the translation therefore lands in elements 12 to 14.
            for (int Index = 0; Index < 16; ++Index)
                Result.Numbers.push_back(Record->Matrix[Index / 4][Index % 4]);
            return MS::kSuccess;
        }
        if (Record->Kind == MFn::kPluginData)
        {
            std::ostringstream Text;
            if (!Record->Plugin->writeASCII(Text))
                return Fail("getAttr: the value of " + PlugText(Address) + " cannot be written");
            // The data writes itself as it would into a scene file, which may leave blanks or line
            // ends behind the last value. These are cut off; spaces inside the text stay.
            std::string Out = Text.str();
            while (!Out.empty() && std::isspace((unsigned char)Out.back()))
                Out.pop_back();
            SetStringResult(Result, Out);
            return MS::kSuccess;
        }
    }
    // What is left is a compound, or a value with no form in MEL. A compound's leaves are returned
    // in order as one array, so a double3 gives three numbers.
    std::vector<MayaSteps> Leaves = LeafSteps(Address.Steps);
    if (Attribute->Children.empty())
        return Fail("getAttr: " + PlugText(Address) + " has no value");
    Result.ResultKind = MayaResult::DoubleArray;
    for (const MayaSteps &Leaf : Leaves)
    {
        MayaPlugValue LeafValue;
        // One leaf that is not a number, such as a string child, makes the whole query fail, since
        // the result array can hold numbers only.
        if (!IsLeafNumber(Leaf.back().Attribute) || !ReadPlugValue(Address.Node, Leaf, Time, LeafValue))
            return Fail("getAttr: " + PlugText(Address) + " has no numeric value");
        Result.Numbers.push_back(InternalToUi(Leaf.back().Attribute, LeafValue.Number));
    }
    return MS::kSuccess;
}

// ---- Nodes, attributes, connections --------------------------------------

// Maya's node types that are DAG nodes even where a scene file makes them
// without a parent; other types the host does not model are DAG nodes when a
// file gives them a parent.
bool IsDagTypeName(const std::string &Name)
{
    // Without -p nothing else in the statement shows that such a node belongs in the DAG, so these
    // names are matched exactly and count as if a parent had been given.
    static const char *const Names[] = {"ikHandle", "place3dTexture", "nucleus", "lodGroup", "hikIKEffector",
                                        "ikEffector", "aimConstraint", "orientConstraint", "parentConstraint",
                                        "pointConstraint", "scaleConstraint", "poleVectorConstraint"};
    for (const char *Each : Names)
        if (Name == Each)
            return true;
    return false;
}

// A type of a scene file: the host's, or an opaque one (reported once).
const MayaNodeType *SceneFileNodeType(const std::string &Name, bool HasParent)
{
    // A type the host knows always wins. Outside a scene file the null result is passed on as it
    // is, and createNode reports an unknown type instead of making an opaque one.
    const MayaNodeType *Type = FindNodeType(Name);
    if (Type || !ReadingSceneFile())
        return Type;
    Type = OpaqueNodeType(Name, HasParent || IsDagTypeName(Name));
    if (Type)
        NoteUnmodelledNodeType(Name);
    return Type;
}

// Works in this order: clear the selection, find the type, settle the name, look for a shared node
// to reuse, resolve the parent, make the node and select it. A failure in between leaves nothing
// selected, unless -ss was given.
MStatus CreateNodeCommand(const MArgList &Arguments, MayaResult &Result)
{
    MSyntax Syntax;
    Syntax.addArg(MSyntax::kString);
    Syntax.addFlag("n", "name", MSyntax::kString);
    Syntax.addFlag("p", "parent", MSyntax::kString);
    Syntax.addFlag("s", "shared");
    Syntax.addFlag("ss", "skipSelect");
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    MString TypeName;
    Database.getCommandArgument(0, TypeName);
    // Whatever happens, later relative plugs (".attr") must not fall on the
    // node that was current before.
    if (!Database.isFlagSet("ss"))
        Scene().Selection.clear();
    // Abstract types and the world can be found by name but cannot be made by a script, so they
    // get the same answer as an unknown type.
    const MayaNodeType *Type = SceneFileNodeType(TypeName.text(), Database.isFlagSet("p"));
    if (!Type || Type->Abstract || Type->Kind == MFn::kWorld)
        return Fail("createNode: unknown node type '" + std::string(TypeName.text()) + "'");
    // The name is checked as written, before the namespace is put in front of it, because the
    // colon added there is not part of what the script may choose. An empty name is allowed and is
    // passed on to CreateNode.
    std::string Name = FlagText(Database, "n");
    if (!Name.empty() && !IsValidNodeName(Name))
        return Fail("createNode: '" + Name + "' is no valid node name");
    bool Shared = Database.isFlagSet("s");
    // A referenced file's nodes go into its namespace; shared nodes are the
    // scene's own.
    if (!Name.empty() && !Shared && !Scene().Namespace.empty())
        Name = Scene().Namespace + ":" + Name;
    if (Shared && !Name.empty())
    {
        // A shared node is reused only when exactly one node has the name and its type is the very
        // same record. Reading "createNode transform -s -n persp" into a scene with one transform
        // called persp returns that node; with no such node, or with several, the code goes on and
        // makes one.
        auto Found = Scene().NodesByName.find(Name);
        if (Found != Scene().NodesByName.end() && Found->second.size() == 1 && Found->second[0]->Type == Type)
        {
            if (!Database.isFlagSet("ss"))
                Scene().Selection.add(MObject(Found->second[0]));
            SetStringResult(Result, Name);
            return MS::kSuccess;
        }
    }
    // Stays null when no -p is given. A type outside the DAG refuses -p instead of ignoring it,
    // and a parent that cannot be resolved stops the command before any node exists.
    MayaNode *Parent = nullptr;
    if (Database.isFlagSet("p"))
    {
        if (!Type->Dag)
            return Fail("createNode: a " + Type->Name + " node has no DAG parent");
        if (!ResolveNode(FlagText(Database, "p"), Parent))
            return MS::kFailure;
    }
    MayaNode *Node = CreateNode(Type, Name, Parent, nullptr);
    if (!Node)
        return Fail("createNode: a " + Type->Name + " node cannot be made there");
    // Remembers what the statement said about sharing. Only nodes that are not shared are marked
    // with the reference being read, in line with the namespace rule above: shared nodes belong to
    // the scene itself.
    Node->Shared = Shared;
    if (!Shared)
        Node->Reference = ReferenceBeingRead();
    // The selection was emptied at the start, so the new node is its only entry and becomes the
    // node that SelectedNode returns for the relative plugs that follow.
    if (!Database.isFlagSet("ss"))
        Scene().Selection.add(MObject(Node));
    // The name is read back from the node rather than from -n, which may have been left out or
    // been given a namespace.
    SetStringResult(Result, Node->Name);
    return MS::kSuccess;
}

// Resolves every name into a list of its own first and changes the selection only afterwards. An
// unknown name therefore leaves an interactive selection as it was, even with -cl or when other
// names were fine.
MStatus Select(const MArgList &Arguments, MayaResult &)
{
    MSyntax Syntax;
    Syntax.addFlag("r", "replace");
    Syntax.addFlag("add", "add");
    Syntax.addFlag("d", "deselect");
    Syntax.addFlag("tgl", "toggle");
    Syntax.addFlag("cl", "clear");
    Syntax.addFlag("ne", "noExpand");
    Syntax.setObjectType(MSyntax::kStringObjects);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    MSelectionList Named;
    for (const std::string &Name : ObjectTexts(Database))
    {
        MayaNamedObject Object;
        std::string Error;
        if (!ResolveObjectName(Name, Object, &Error))
        {
            // The lines below a select of a scene file must not fall on the
            // node selected before.
            if (ReadingSceneFile())
                Scene().Selection.clear();
            return Fail(Error);
        }
        // DAG objects are listed by path rather than by node, so that with instances the selection
        // still tells which occurrence was meant.
        if (Object.IsDag)
            Named.add(Object.Path);
        else
            Named.add(Object.Node);
    }
    // One mode applies, in the order clear, add, deselect, toggle; replace is what remains. With A
    // and B selected, "select -tgl B C" leaves A and C. Replacing without any names empties the
    // selection.
    MSelectionList &Selection = Scene().Selection;
    if (Database.isFlagSet("cl"))
        Selection.clear();
    else if (Database.isFlagSet("add"))
        Selection.merge(Named, MSelectionList::kMergeNormal);
    else if (Database.isFlagSet("d"))
        Selection.merge(Named, MSelectionList::kRemoveFromList);
    else if (Database.isFlagSet("tgl"))
        Selection.merge(Named, MSelectionList::kXORWithList);
    else
        Selection = Named;
    return MS::kSuccess;
}

// ---- addAttr -----------------------------------------------------------

struct PendingCompound
{
    // The attribute exists from its own addAttr statement on, but it reaches its node only when
    // all children are in place; until then this entry holds it.
    MObject Attribute;
    MayaNode *Node;  // null for a child of another pending compound
    // Null for a compound that stands directly on a node. PendingOwner follows this link upwards,
    // and SettlePending uses it to see whether a compound still has unfinished children.
    MObject ParentAttribute;
    // Expected comes from -numberOfChildren. Declared counts the direct children added so far, not
    // the children of nested compounds.
    unsigned Expected, Declared;
    // A numeric compound (-at double3 -nc 3) whose children are declared.
    MFnNumericData::Type Numeric = MFnNumericData::kInvalid;
};

// The numeric compound types by name (double2 ... short3), or kInvalid.
MFnNumericData::Type NumericCompoundType(const std::string &Name)
{
    // Single types such as "double" and the plain "compound" are left out on purpose of the
    // lookup: they yield kInvalid, and AddAttr then treats them in the ordinary way.
    static const struct
    {
        const char *Name;
        MFnNumericData::Type Type;
    } Types[] = {{"double2", MFnNumericData::k2Double}, {"double3", MFnNumericData::k3Double},
                 {"float2", MFnNumericData::k2Float},   {"float3", MFnNumericData::k3Float},
                 {"long2", MFnNumericData::k2Long},     {"long3", MFnNumericData::k3Long},
                 {"short2", MFnNumericData::k2Short},   {"short3", MFnNumericData::k3Short}};
    for (const auto &Each : Types)
        if (Name == Each.Name)
            return Each.Type;
    return MFnNumericData::kInvalid;
}

// Turns a compound whose declared children are all numbers into the
// numeric compound it was declared as.
bool BecomeNumericCompound(const MObject &Object, MFnNumericData::Type Type)
{
    // All checks come before the first change, so a refused attribute is still the plain compound
    // it was. A double3 needs exactly three children, each a single number that is neither an enum
    // nor an array; their own numeric types are not compared with the compound's.
    MayaAttribute *Attribute = RecordAs<MayaAttribute>(Object, MFn::kAttribute);
    if (!Attribute || Attribute->Children.size() != ComponentCount(Type))
        return false;
    for (const MayaAttribute *Child : Attribute->Children)
        if (!IsLeafNumber(Child) || Child->AttributeKind == AttributeEnum || Child->Array)
            return false;
    // These three fields describe the same thing and have to change together; the children stay as
    // they were declared.
    Attribute->AttributeKind = AttributeNumeric;
    Attribute->NumericType = Type;
    Attribute->Kind = NumericCompoundKind(Type);
    return true;
}

// One list shared by all addAttr statements, because a compound and its children arrive as
// separate commands. AddAttr appends to it, SettlePending takes finished entries out, and
// FinishPendingAttributes empties it.
std::vector<PendingCompound> &Pending()
{
    static std::vector<PendingCompound> List;
    return List;
}

// Looks the type up among the numeric types, then the unit types, then handles the rest by name.
// When nothing can be made, Error says why and the returned object is null, which is what AddAttr
// tests.
MObject CreateByAttributeType(const std::string &Type, const MString &Long, const MString &Short, bool HasDefault,
                              double Default, unsigned Children, std::string &Error)
{
    static const struct
    {
        const char *Name;
        MFnNumericData::Type Type;
    } Numerics[] = {{"bool", MFnNumericData::kBoolean}, {"byte", MFnNumericData::kByte},
                    {"char", MFnNumericData::kChar},    {"short", MFnNumericData::kShort},
                    {"long", MFnNumericData::kLong},    {"float", MFnNumericData::kFloat},
                    {"double", MFnNumericData::kDouble}, {"double2", MFnNumericData::k2Double},
                    {"double3", MFnNumericData::k3Double}, {"float2", MFnNumericData::k2Float},
                    {"float3", MFnNumericData::k3Float},   {"long2", MFnNumericData::k2Long},
                    {"long3", MFnNumericData::k3Long},     {"short2", MFnNumericData::k2Short},
                    {"short3", MFnNumericData::k3Short}};
    MStatus Status;
    for (const auto &Numeric : Numerics)
        if (Type == Numeric.Name)
        {
            // Without -dv the default arrives here as 0. The types with two or three components
            // are made whole in this one call; AddAttr comes here with them only when -nc is
            // missing or 0.
            MObject Attribute = MFnNumericAttribute().create(Long, Short, Numeric.Type, Default, &Status);
            if (!Status)
                Error = "bad attribute name";
            return Attribute;
        }
    static const struct
    {
        const char *Name;
        MFnUnitAttribute::Type Type;
        bool Single;
    } Units[] = {{"doubleLinear", MFnUnitAttribute::kDistance, false}, {"floatLinear", MFnUnitAttribute::kDistance, true},
                 {"doubleAngle", MFnUnitAttribute::kAngle, false},     {"floatAngle", MFnUnitAttribute::kAngle, true},
                 {"time", MFnUnitAttribute::kTime, false}};
    for (const auto &Unit : Units)
        if (Type == Unit.Name)
        {
            // Made with a default of 0 first, because the conversion of -dv below needs to know
            // the attribute's unit type.
            MObject Attribute = MFnUnitAttribute().create(Long, Short, Unit.Type, 0, &Status);
            MayaAttribute *Record = RecordAs<MayaAttribute>(Attribute, MFn::kAttribute);
            if (!Record)
            {
                Error = "bad attribute name";
                return MObject();
            }
            // The script gives -dv in the user's units. For a doubleAngle with degrees as the
            // angle unit, -dv 90 is stored as about 1.5708 radians.
            Record->Default = HasDefault ? UiToInternal(Record, Default) : 0;
            Record->SinglePrecision = Unit.Single;
            // The single precision types have API kinds of their own. Only distances and angles
            // are marked Single in the table, so the two-way choice covers every case that gets
            // here.
            if (Unit.Single)
                Record->Kind = Unit.Type == MFnUnitAttribute::kDistance ? MFn::kFloatLinearAttribute
                                                                        : MFn::kFloatAngleAttribute;
            return Attribute;
        }
    MObject Attribute;
    // Enum values are shorts, and converting a double outside that range is undefined in C++. The
    // default is therefore clamped first: -dv 40000 becomes 32767.
    if (Type == "enum")
        Attribute = MFnEnumAttribute().create(Long, Short, (short)std::max(-32768.0, std::min(32767.0, Default)), &Status);
    else if (Type == "compound")
    {
        // The child count is what tells SettlePending when a compound is complete, so a compound
        // that expects none is refused here.
        if (Children == 0)
        {
            Error = "a compound attribute needs -numberOfChildren";
            return MObject();
        }
        Attribute = MFnCompoundAttribute().create(Long, Short, &Status);
    }
    else if (Type == "message")
        Attribute = MFnMessageAttribute().create(Long, Short, &Status);
    else if (Type == "matrix" || Type == "fltMatrix")
        Attribute = MFnMatrixAttribute().create(Long, Short, Type == "matrix" ? MFnMatrixAttribute::kDouble
                                                                               : MFnMatrixAttribute::kFloat,
                                                &Status);
    else
    {
        // AddAttr tests whether the message starts with "unknown " to decide that a scene file's
        // attribute should be kept as written. Changing the start of this text, or of the matching
        // one in CreateByDataType, changes that decision.
        Error = "unknown attribute type '" + Type + "'";
        return MObject();
    }
    if (!Status)
        Error = "bad attribute name";
    return Attribute;
}

// Handles -dt, where each type becomes a typed attribute. "matrix" thus gives something different
// here than under -at, which makes a matrix attribute. Plug-in data types are looked up last, so
// the built-in names take precedence.
MObject CreateByDataType(const std::string &Type, const MString &Long, const MString &Short, std::string &Error)
{
    MStatus Status;
    MObject Attribute;
    if (Type == "string")
        Attribute = MFnTypedAttribute().create(Long, Short, MFnData::kString, MObject::kNullObj, &Status);
    else if (Type == "matrix")
        Attribute = MFnTypedAttribute().create(Long, Short, MFnData::kMatrix, MObject::kNullObj, &Status);
    else if (Type == "mesh")
        Attribute = MFnTypedAttribute().create(Long, Short, MFnData::kMesh, MObject::kNullObj, &Status);
    else if (std::shared_ptr<MayaDataType> Plugin = FindDataTypeByName(Type))
        Attribute = MFnTypedAttribute().create(Long, Short, MTypeId(Plugin->Id), MObject::kNullObj, &Status);
    else
    {
        Error = "unknown data type '" + Type + "'";
        return MObject();
    }
    if (!Status)
        Error = "bad attribute name";
    return Attribute;
}

// Reads a list such as "a:b=5:c": a gets 0, b gets the 5 written out, and c goes on from there
// with 6. If it returns false, earlier fields have already been added, but AddAttr then drops the
// whole attribute before it reaches a node.
bool AddEnumFields(const MObject &Attribute, const std::string &Fields)
{
    MFnEnumAttribute Set(Attribute);
    int Next = 0;
    size_t Start = 0;
    while (Start < Fields.size())
    {
        // The last field needs no colon after it, so a missing one means the end of the text. A
        // colon at the very end adds no empty field, because Start then equals the size and the
        // loop stops.
        size_t End = Fields.find(':', Start);
        if (End == std::string::npos)
            End = Fields.size();
        std::string Field = Fields.substr(Start, End - Start);
        size_t Equals = Field.find('=');
        long long Value = Next;
        if (Equals != std::string::npos)
        {
            // The number must fit in a short, as enum values do. Text that is no integer, or a
            // value such as 40000, fails the whole list rather than being cut down to size.
            if (!ParseInteger(Field.substr(Equals + 1), Value) || Value < -32768 || Value > 32767)
                return false;
            Field = Field.substr(0, Equals);
        }
        if (!Set.addField(MString(Field), (short)Value))
            return false;
        // A field without a number of its own takes the one after the field before it, whether
        // that was written out or counted.
        Next = (int)Value + 1;
        Start = End + 1;
    }
    return true;
}

// Climbs from a nested compound to the one that was declared on a node. The chain holds because
// SettlePending keeps a parent in the list as long as one of its children is pending. Null means
// that a link was not found.
MayaNode *PendingOwner(const PendingCompound &Compound)
{
    const PendingCompound *Each = &Compound;
    while (!Each->Node)
    {
        auto Parent = std::find_if(Pending().begin(), Pending().end(), [&](const PendingCompound &Candidate)
                                   { return Candidate.Attribute == Each->ParentAttribute; });
        if (Parent == Pending().end())
            return nullptr;
        Each = &*Parent;
    }
    return Each->Node;
}

// Adds every pending compound whose children are all declared (with its own
// pending children complete) to its node.
MStatus SettlePending()
{
    // Works from the inside out. Take a compound A with -nc 1 whose child B has -nc 2: A has its
    // one child as soon as B is declared, but must wait for B. When B's second child arrives, B is
    // settled in one pass and A in the next.
    bool Changed = true;
    while (Changed)
    {
        Changed = false;
        for (size_t Index = 0; Index < Pending().size(); ++Index)
        {
            // A copy rather than a reference, since the entry is erased below and its data is
            // still needed after that.
            PendingCompound Compound = Pending()[Index];
            // Compounds declared directly on a node have a null ParentAttribute, which matches no
            // pending attribute, so only real children hold a compound back.
            bool ChildrenPending = std::any_of(Pending().begin(), Pending().end(), [&](const PendingCompound &Other)
                                               { return Other.ParentAttribute == Compound.Attribute; });
            if (Compound.Declared < Compound.Expected || ChildrenPending)
                continue;
            // Taken out before the steps that can fail, so that a compound which cannot be
            // finished is reported once and not tried again with every later child.
            Pending().erase(Pending().begin() + Index);
            Changed = true;
            // The change to a numeric compound has to come before the attribute is added, so that
            // the node receives it in its final form.
            if (Compound.Numeric != MFnNumericData::kInvalid &&
                !BecomeNumericCompound(Compound.Attribute, Compound.Numeric))
                return Fail("addAttr: the children of '" + std::string(MFnAttribute(Compound.Attribute).name().text()) +
                            "' do not make a numeric compound");
            // A nested compound has no node here and needs no further step: AddAttr has already
            // made it a child of its parent, and it reaches the node along with that.
            if (Compound.Node)
            {
                MFnDependencyNode Node(MObject(Compound.Node));
                if (!Node.addAttribute(Compound.Attribute))
                    return Fail("addAttr: the compound attribute '" + MFnAttribute(Compound.Attribute).name().text() +
                                "' cannot be added (a name is taken)");
            }
            // Erasing has shifted the indices and may have freed a parent earlier in the list, so
            // the search starts again from the front.
            break;
        }
    }
    return MS::kSuccess;
}

// Flags of addAttr that the host keeps with the attribute but does not
// model: {short, long, whether it takes an argument}.
const struct
{
    const char *Short, *Long;
    // Has to be right for each flag. It decides whether the syntax in AddAttr expects a value, and
    // whether UnmodelledFlagsText takes the next word along; a wrong entry would make a value be
    // read as a flag or the reverse.
    bool Argument;
} UnmodelledAddAttrFlags[] = {
    {"nn", "niceName", true},        {"min", "minValue", true},        {"max", "maxValue", true},
    {"smn", "softMinValue", true},   {"smx", "softMaxValue", true},    {"hnv", "hasMinValue", true},
    {"hxv", "hasMaxValue", true},    {"hsn", "hasSoftMinValue", true}, {"hsx", "hasSoftMaxValue", true},
    {"im", "indexMatters", true},    {"uac", "usedAsColor", false},    {"uaf", "usedAsFilename", false},
    {"bt", "binaryTag", true},       {"ct", "category", true},         {"dcb", "disconnectBehaviour", true},
    {"is", "internalSet", true},     {"uap", "usedAsProxy", false},    {"pxy", "proxy", true},
    {"fp", "fromPlugin", true},
};

// The unmodelled flags given, as they are written back (" -nn \"Nice\" ...").
std::string UnmodelledFlagsText(const MArgList &Arguments)
{
    // Goes through the raw words instead of the parsed database, so order, repeats and the
    // spelling of values survive. The words -niceName "My Attr" -min 0 -k true give -nn "My Attr"
    // -min 0: long names become short ones, and flags the host models are left out.
    std::string Text;
    for (unsigned Index = 0; Index < Arguments.length(); ++Index)
    {
        std::string Word = Arguments.asString(Index).text();
        // A quoted word is a value even if it starts with a dash, such as a nice name "-min", and
        // must not be taken for a flag.
        if (Arguments.isQuoted(Index) || Word.size() < 2 || Word[0] != '-')
            continue;
        // Compares everything after the dash, so "-minValue" matches the long name only and is not
        // mistaken for "-min" with something behind it.
        for (const auto &Flag : UnmodelledAddAttrFlags)
            if (Word.compare(1, std::string::npos, Flag.Short) == 0 ||
                Word.compare(1, std::string::npos, Flag.Long) == 0)
            {
                Text += std::string(" -") + Flag.Short;
                if (Flag.Argument && Index + 1 < Arguments.length())
                {
                    // Steps over the value so that the outer loop does not look at it as a
                    // possible flag. Quotes are put back only where the script had them.
                    ++Index;
                    std::string Argument = Arguments.asString(Index).text();
                    Text += " " + (Arguments.isQuoted(Index) ? QuoteMelString(Argument) : Argument);
                }
            }
    }
    return Text;
}

// An attribute of a type the host does not model: kept as written with its
// node, with an opaque attribute of its names for what names it later.
MStatus KeepUnmodelledAttribute(MayaNode *Node, const std::string &Type, const MString &Long, const MString &Short)
{
    // A null result is reported as a name that is already taken. Nothing has been noted or kept by
    // then, so the failed statement leaves no trace with the node.
    MayaAttribute *Attribute = OpaqueAttribute(Node, nullptr, Long.text());
    if (!Attribute)
        return Fail("addAttr: '" + Node->Name + "' already has an attribute named '" + Long.text() + "'");
    // The short name is optional. One that is missing or not a valid name leaves the short name
    // OpaqueAttribute gave, and the attribute is still kept.
    if (Short.length() > 0 && IsValidName(Short.text()))
        Attribute->ShortName = Short.text();
    NoteUnmodelledDataType(Type);
    KeepStatementWithNode(Node);
    return MS::kSuccess;
}

// Makes the attribute, applies its flags and then takes one of three ways: with -p it joins a
// waiting compound, as a new compound it goes on the pending list itself, and otherwise it is
// added to the node at once. Success for a compound therefore means only that it is waiting for
// children.
MStatus AddAttr(const MArgList &Arguments, MayaResult &)
{
    MSyntax Syntax;
    // The flags the host only keeps must be known to the syntax too, or parsing would fail on
    // them. Their values are declared as strings whatever they mean, since they are only written
    // back, and repeats such as several -ct are allowed.
    for (const auto &Flag : UnmodelledAddAttrFlags)
    {
        Syntax.addFlag(Flag.Short, Flag.Long, Flag.Argument ? MSyntax::kString : MSyntax::kNoArg);
        Syntax.makeFlagMultiUse(Flag.Short);
    }
    Syntax.addFlag("ln", "longName", MSyntax::kString);
    Syntax.addFlag("sn", "shortName", MSyntax::kString);
    Syntax.addFlag("at", "attributeType", MSyntax::kString);
    Syntax.addFlag("dt", "dataType", MSyntax::kString);
    Syntax.addFlag("p", "parent", MSyntax::kString);
    Syntax.addFlag("nc", "numberOfChildren", MSyntax::kUnsigned);
    Syntax.addFlag("m", "multi");
    Syntax.addFlag("dv", "defaultValue", MSyntax::kDouble);
    Syntax.addFlag("h", "hidden", MSyntax::kBoolean);
    Syntax.addFlag("k", "keyable", MSyntax::kBoolean);
    Syntax.addFlag("r", "readable", MSyntax::kBoolean);
    Syntax.addFlag("w", "writable", MSyntax::kBoolean);
    Syntax.addFlag("s", "storable", MSyntax::kBoolean);
    Syntax.addFlag("c", "connectable", MSyntax::kBoolean);
    Syntax.addFlag("en", "enumName", MSyntax::kString);
    Syntax.addFlag("ci", "cachedInternally", MSyntax::kBoolean);
    Syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    std::vector<std::string> Objects = ObjectTexts(Database);
    MayaNode *Node = nullptr;
    // A node named in the command goes before the selected one. In scene files the name is usually
    // missing and the node is the one made by the createNode above.
    if (!Objects.empty() && !ResolveNode(Objects[0], Node))
        return MS::kFailure;
    if (Objects.empty() && !(Node = SelectedNode()))
        return Fail("addAttr: no node given or selected");
    MString Long = FlagText(Database, "ln").c_str(), Short = FlagText(Database, "sn").c_str();
    if (Long.length() == 0)
        return Fail("addAttr: -longName is required");
    double Default = 0;
    // Kept apart from the value, because a given default of 0 and no default look the same in the
    // number alone.
    bool HasDefault = (bool)Database.getFlagArgument("dv", 0, Default);
    unsigned Children = 0;
    Database.getFlagArgument("nc", 0, Children);
    std::string Error;
    // -dt wins over -at when both are given, and with neither the attribute is a double.
    std::string Type = Database.isFlagSet("dt") ? FlagText(Database, "dt")
                       : Database.isFlagSet("at") ? FlagText(Database, "at")
                                                  : "double";
    // A numeric compound with -numberOfChildren has its children declared
    // after it, as a compound does.
    MFnNumericData::Type Numeric =
        Database.isFlagSet("dt") || Children == 0 ? MFnNumericData::kInvalid : NumericCompoundType(Type);
    // A double3 with -nc starts as a plain compound and becomes numeric in SettlePending once its
    // children are there. Without -nc it is made complete right here.
    MObject Attribute = Database.isFlagSet("dt") ? CreateByDataType(Type, Long, Short, Error)
                        : Numeric != MFnNumericData::kInvalid
                            ? CreateByAttributeType("compound", Long, Short, false, 0, Children, Error)
                            : CreateByAttributeType(Type, Long, Short, HasDefault, Default, Children, Error);
    // Only a type that was not recognised is kept as written, and only for an attribute directly
    // on a node. A bad name, a child of a compound, or a statement outside a scene file goes on to
    // the error below.
    if (Attribute.isNull() && Error.compare(0, 8, "unknown ") == 0 && ReadingSceneFile() && !Database.isFlagSet("p"))
        return KeepUnmodelledAttribute(Node, Type, Long, Short);
    if (Attribute.isNull())
        return Fail("addAttr: " + (Error.empty() ? std::string("the attribute cannot be made") : Error));
    MFnAttribute Set(Attribute);
    if (Numeric != MFnNumericData::kInvalid)
        Set.setKeyable(true);  // as numeric compounds are unless -k says otherwise
    RecordAs<MayaAttribute>(Attribute, MFn::kAttribute)->UnmodelledFlags = UnmodelledFlagsText(Arguments);
    // Each of these flags is applied only when it was given; otherwise the setting from the
    // attribute's creation stays. All are set before the attribute reaches a node.
    bool Flag;
    if (Database.getFlagArgument("h", 0, Flag))
        Set.setHidden(Flag);
    // Comes after the keyable default for numeric compounds above, so that an explicit -k false
    // still wins.
    if (Database.getFlagArgument("k", 0, Flag))
        Set.setKeyable(Flag);
    if (Database.getFlagArgument("r", 0, Flag))
        Set.setReadable(Flag);
    if (Database.getFlagArgument("w", 0, Flag))
        Set.setWritable(Flag);
    if (Database.getFlagArgument("s", 0, Flag))
        Set.setStorable(Flag);
    if (Database.getFlagArgument("c", 0, Flag))
        Set.setConnectable(Flag);
    Set.setArray(Database.isFlagSet("m"));
    if (Database.isFlagSet("en") && !AddEnumFields(Attribute, FlagText(Database, "en")))
        return Fail("addAttr: bad -enumName '" + FlagText(Database, "en") + "'");
    // A numeric compound with -nc is still a plain compound at this point and so takes the pending
    // way like any other.
    bool IsCompound = Attribute.hasFn(MFn::kCompoundAttribute);
    if (Database.isFlagSet("p"))
    {
        std::string ParentName = FlagText(Database, "p");
        // The parent is searched by long or short name among the compounds waiting for this same
        // node, nested ones included. Two nodes may thus have waiting compounds of the same name
        // without getting each other's children.
        auto Parent = std::find_if(Pending().begin(), Pending().end(), [&](const PendingCompound &Compound)
                                   {
                                       MFnAttribute Candidate(Compound.Attribute);
                                       return PendingOwner(Compound) == Node &&
                                              (Candidate.name() == ParentName.c_str() ||
                                               Candidate.shortName() == ParentName.c_str());
                                   });
        // A compound that already has its full number of children takes no more, even if it is
        // still listed because a nested compound is unfinished.
        if (Parent == Pending().end() || Parent->Declared >= Parent->Expected)
            return Fail("addAttr: '" + ParentName + "' is no compound attribute waiting for children");
        if (!MFnCompoundAttribute(Parent->Attribute).addChild(Attribute))
            return Fail("addAttr: '" + std::string(Long.text()) + "' cannot be a child of '" + ParentName + "'");
        // Counted only after addChild succeeded, so a refused child does not bring the compound
        // closer to completion.
        ++Parent->Declared;
        // Parent points into the list, and appending may move the list's storage. It must not be
        // used after this line.
        if (IsCompound)
            Pending().push_back({Attribute, nullptr, Parent->Attribute, Children, 0, Numeric});
        // Each child may be the last one missing. For pos with -at double3 -nc 3, the calls after
        // posX and posY change nothing; the one after posZ makes pos numeric and adds it to the
        // node.
        return SettlePending();
    }
    if (IsCompound)
    {
        Pending().push_back({Attribute, Node, MObject(), Children, 0, Numeric});
        return MS::kSuccess;
    }
    // The plain case. The node refuses the attribute when its long or short name is already in
    // use, and the message names both because either may be the cause.
    if (!MFnDependencyNode(MObject(Node)).addAttribute(Attribute))
        return Fail("addAttr: '" + Node->Name + "' already has an attribute named '" + Long.text() + "' or '" +
                    Set.shortName().text() + "'");
    return MS::kSuccess;
}

// A plug of connectAttr: in scene files, names the node does not have are
// opaque attributes (reported once per kind). False when the plug cannot be
// named; Unmodelled then tells whether it is one the host cannot hold.
bool ConnectionPlug(const std::string &Text, MayaPlugAddress &Address, bool &Unmodelled)
{
    std::string Error;
    bool Reading = ReadingSceneFile();
    // The last argument lets the parser accept unknown names as opaque attributes, but only while
    // a scene file is read. In a script an unknown attribute remains an error.
    if (!ParsePlugName(Text, SelectedNode(), true, Address, &Error, Reading))
    {
        // The node was found but the attribute has no place on it. This is noted rather than
        // reported as a failure, and the caller keeps the statement; anything else, such as a
        // missing node, is a real error.
        Unmodelled = Reading && Address.Node && !Address.UnknownName.empty();
        if (Unmodelled)
            NoteUnmodelledAttribute(Address.Node, Address.UnknownName);
        else
            Fail(Error);
        return false;
    }
    // The name resolved, but a step of it may be an opaque attribute. One note per plug is enough,
    // so the search stops at the first.
    for (const MPlug::Step &Step : Address.Steps)
        if (IsOpaque(Step.Attribute))
        {
            NoteUnmodelledAttribute(Address.Node, Step.Attribute->LongName);
            break;
        }
    return true;
}

// Resolves both plugs, picks a free element for -na, checks that element ranges agree, and then
// connects one pair at a time.
MStatus ConnectAttr(const MArgList &Arguments, MayaResult &)
{
    MSyntax Syntax;
    Syntax.addFlag("f", "force");
    Syntax.addFlag("na", "nextAvailable");
    Syntax.addFlag("l", "lock", MSyntax::kBoolean);
    Syntax.addFlag("rd", "referenceDest", MSyntax::kString);
    Syntax.setObjectType(MSyntax::kStringObjects, 2, 2);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    std::vector<std::string> Objects = ObjectTexts(Database);
    MayaPlugAddress Source, Destination;
    bool Unmodelled = false;
    // The destination is not looked at when the source already failed, so Unmodelled always speaks
    // of the plug that stopped the command.
    if (!ConnectionPlug(Objects[0], Source, Unmodelled) || !ConnectionPlug(Objects[1], Destination, Unmodelled))
    {
        if (!Unmodelled)
            return MS::kFailure;
        // The connection cannot be held as plugs, so its text is kept with the scene and the
        // command counts as done, which lets the rest of the file be read.
        KeepSceneStatement(RawConnections);
        return MS::kSuccess;
    }
    MPlug::Step &Last = Destination.Steps.back();
    // A negative index means that the script named the array without an element. If it did name
    // one, -na has nothing left to choose.
    if (Database.isFlagSet("na") && Last.Index < 0 && (Last.Attribute->Array || IsOpaque(Last.Attribute)))
    {
        // An opaque attribute does not know yet that it is an array; -na on it shows that it is
        // one. For an attribute that already is an array this changes nothing.
        Last.Attribute->Array = true;
        Last.Index = NextAvailableElement(Destination.Node, Destination.Steps);
    }
    // Element ranges connect element by element.
    long long Count = Source.HasRange ? Source.RangeLast - Source.RangeFirst + 1 : 1;
    // Either both plugs have a range or neither has, and the lengths must match. Connecting a[0:3]
    // to b[4:7] gives a count of 4 on both sides; a[0:3] to b[4:6] is refused before anything is
    // connected.
    if (Source.HasRange != Destination.HasRange ||
        (Destination.HasRange && Destination.RangeLast - Destination.RangeFirst + 1 != Count))
        return Fail("connectAttr: the element ranges of " + Objects[0] + " and " + Objects[1] + " differ");
    for (long long Element = 0; Element < Count; ++Element)
    {
        if (Source.HasRange)
        {
            // The offset is the same on both sides: for a[0:3] to b[4:7], Element 2 connects a[2]
            // to b[6]. Without a range the steps are used as they were parsed.
            Source.Steps.back().Index = Source.RangeFirst + Element;
            Destination.Steps.back().Index = Destination.RangeFirst + Element;
        }
        std::string Error;
        // The first pair that fails ends the command. Pairs connected before it stay connected.
        if (!ConnectPlugs({Source.Node, Source.Steps}, {Destination.Node, Destination.Steps}, Database.isFlagSet("f"),
                          &Error))
            return Fail("connectAttr: cannot connect " + PlugText(Source) + " to " + PlugText(Destination) + ": " +
                        Error);
        // Relies on ConnectPlugs putting the new connection at the end of the list. The mark tells
        // the connections a referenced file makes from the scene's own.
        Scene().Connections.back()->Reference = ReferenceBeingRead();
    }
    return MS::kSuccess;
}

// Unlike connectAttr it takes single plugs only, no ranges, and makes no opaque attributes: both
// plugs have to resolve, even in a scene file.
MStatus DisconnectAttr(const MArgList &Arguments, MayaResult &)
{
    MSyntax Syntax;
    Syntax.setObjectType(MSyntax::kStringObjects, 2, 2);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    std::vector<std::string> Objects = ObjectTexts(Database);
    MayaPlugAddress Source, Destination;
    if (!ParsePlug(Objects[0], false, Source) || !ParsePlug(Objects[1], false, Destination))
        return MS::kFailure;
    std::string Error;
    if (!DisconnectPlugs({Source.Node, Source.Steps}, {Destination.Node, Destination.Steps}, &Error))
        return Fail("disconnectAttr: " + Error);
    return MS::kSuccess;
}

// The last name is the new parent and all names before it are moved below it; with -w every name
// is an object to move and the parent is the world.
MStatus Parent(const MArgList &Arguments, MayaResult &)
{
    MSyntax Syntax;
    Syntax.addFlag("w", "world");
    Syntax.addFlag("r", "relative");
    Syntax.addFlag("add", "addObject");
    Syntax.addFlag("s", "shape");
    Syntax.addFlag("nc", "noConnections");
    Syntax.setObjectType(MSyntax::kStringObjects, 1);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    std::vector<std::string> Objects = ObjectTexts(Database);
    bool ToWorld = Database.isFlagSet("w");
    if (!ToWorld && Objects.size() < 2)
        return Fail("parent: name the objects and then their new parent");
    // Null stands for the world from here on, both for ParentNode and in the error message.
    MayaNode *Target = nullptr;
    if (!ToWorld && !ResolveNode(Objects.back(), Target))
        return MS::kFailure;
    size_t Count = ToWorld ? Objects.size() : Objects.size() - 1;
    for (size_t Index = 0; Index < Count; ++Index)
    {
        MayaNode *Child = nullptr;
        // Each name is resolved only when its turn comes, after the objects before it have moved.
        // A name that fails stops the command there, and the earlier moves stay.
        if (!ResolveNode(Objects[Index], Child))
            return MS::kFailure;
        if (!ParentNode(Child, Target, Database.isFlagSet("add")))
            return Fail("parent: " + Objects[Index] + " cannot go below " + (Target ? Objects.back() : "the world"));
    }
    return MS::kSuccess;
}

// ---- Time, units, axis -------------------------------------------------

MStatus CurrentTime(const MArgList &Arguments, MayaResult &Result)
{
    if (ReadingReference())
        return MS::kSuccess;  // the referencing scene's own
    MSyntax Syntax;
    Syntax.enableQuery();
    Syntax.enableEdit();
    Syntax.addFlag("u", "update", MSyntax::kBoolean);
    Syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    std::vector<std::string> Objects = ObjectTexts(Database);
    if (Database.isQuery())
    {
        // The scene holds seconds and the script sees the user's unit: at 24 frames per second, 2
        // seconds are answered as 48.
        SetDoubleResult(Result, MTime(Scene().CurrentTime, MTime::kSeconds).as(MTime::uiUnit()));
        return MS::kSuccess;
    }
    double Value = 0;
    // The time comes in as a plain word, because the syntax takes it as a string object, and is
    // parsed here. A missing time or a text that is no number changes nothing.
    if (Objects.size() != 1 || !ParseNumber(Objects[0], Value))
        return Fail("currentTime: give the time as a number");
    Scene().CurrentTime = MTime(Value, MTime::uiUnit()).as(MTime::kSeconds);
    SetDoubleResult(Result, Value);
    return MS::kSuccess;
}

MStatus PlaybackOptions(const MArgList &Arguments, MayaResult &Result)
{
    if (ReadingReference())
        return MS::kSuccess;  // the referencing scene's own
    // The rows are in the same order as Targets and Values below, since one index is used for all
    // three. A new flag needs its place in each of them.
    static const char *const Flags[4][2] = {
        {"min", "minTime"}, {"max", "maxTime"}, {"ast", "animationStartTime"}, {"aet", "animationEndTime"}};
    MayaScene &Current = Scene();
    double *Targets[4] = {&Current.MinTime, &Current.MaxTime, &Current.StartTime, &Current.EndTime};
    MSyntax Syntax;
    Syntax.enableQuery();
    Syntax.enableEdit();
    for (const auto &Flag : Flags)
        Syntax.addFlag(Flag[0], Flag[1], MSyntax::kTime);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    if (Database.isQuery())
    {
        // Only one value can be answered, so with several flags the first in the table's order
        // wins, whatever order the script used.
        for (int Index = 0; Index < 4; ++Index)
            if (Database.isFlagSet(Flags[Index][0]))
            {
                SetDoubleResult(Result, MTime(*Targets[Index], MTime::kSeconds).as(MTime::uiUnit()));
                return MS::kSuccess;
            }
        return Fail("playbackOptions: name what to query");
    }
    // Starts from the current settings, so a flag that is not given keeps its value and the check
    // below sees the ranges as they would become.
    double Values[4] = {Current.MinTime, Current.MaxTime, Current.StartTime, Current.EndTime};
    for (int Index = 0; Index < 4; ++Index)
    {
        MTime Time;
        if (Database.getFlagArgument(Flags[Index][0], 0, Time))
            Values[Index] = Time.as(MTime::kSeconds);
    }
    // Indices 0 and 1 are the playback range, 2 and 3 the animation range. With a range of 1 to
    // 24, "-min 30" alone is refused while "-min 30 -max 50" passes; a range of a single time is
    // allowed.
    if (Values[1] < Values[0] || Values[3] < Values[2])
        return Fail("playbackOptions: a range ends before it starts");
    // Written only after both ranges passed, so a refused command leaves all four times as they
    // were.
    for (int Index = 0; Index < 4; ++Index)
        *Targets[Index] = Values[Index];
    return MS::kSuccess;
}

MStatus CurrentUnit(const MArgList &Arguments, MayaResult &Result)
{
    MSyntax Syntax;
    Syntax.enableQuery();
    Syntax.addFlag("l", "linear", MSyntax::kString);
    Syntax.addFlag("a", "angle", MSyntax::kString);
    Syntax.addFlag("t", "time", MSyntax::kString);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    MayaScene &Current = Scene();
    if (Database.isQuery())
    {
        // The linear unit is the answer when neither -a nor -t is given, and the angle goes first
        // when both are.
        SetStringResult(Result, Database.isFlagSet("a")   ? UnitShortName(AngleUnits, Current.AngleUnit)
                                : Database.isFlagSet("t") ? UnitShortName(TimeUnits, Current.TimeUnit)
                                                          : UnitShortName(LinearUnits, Current.LinearUnit));
        return MS::kSuccess;
    }
    // Zero stands for "not given" and a negative number for a name that was not found. This works
    // because no valid unit in Maya's unit enums has the value 0.
    int Linear = Database.isFlagSet("l") ? FindUnitByName(LinearUnits, FlagText(Database, "l")) : 0;
    int Angle = Database.isFlagSet("a") ? FindUnitByName(AngleUnits, FlagText(Database, "a")) : 0;
    int Time = Database.isFlagSet("t") ? FindUnitByName(TimeUnits, FlagText(Database, "t")) : 0;
    // All three names are checked before the first unit is set, so one unknown name leaves every
    // unit unchanged.
    if (Linear < 0 || Angle < 0 || Time < 0)
        return Fail("currentUnit: unknown unit");
    if (Linear)
        Current.LinearUnit = (MDistance::Unit)Linear;
    if (Angle)
        Current.AngleUnit = (MAngle::Unit)Angle;
    if (Time)
        Current.TimeUnit = (MTime::Unit)Time;
    return MS::kSuccess;
}

MStatus UpAxis(const MArgList &Arguments, MayaResult &Result)
{
    if (ReadingReference())
        return MS::kSuccess;  // the referencing scene's own
    MSyntax Syntax;
    Syntax.enableQuery();
    Syntax.addFlag("ax", "axis", MSyntax::kString);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    if (Database.isQuery())
    {
        SetStringResult(Result, Scene().ZUp ? "z" : "y");
        return MS::kSuccess;
    }
    std::string Axis = FlagText(Database, "ax");
    // Either case is accepted. A missing -ax gives an empty text and ends here as well, so the
    // axis is never changed by accident.
    if (Axis != "y" && Axis != "z" && Axis != "Y" && Axis != "Z")
        return Fail("upAxis: the axis is y or z");
    Scene().ZUp = Axis == "z" || Axis == "Z";
    return MS::kSuccess;
}

// ---- Files and plug-ins ------------------------------------------------

MStatus Requires(const MArgList &Arguments, MayaResult &)
{
    MSyntax Syntax;
    Syntax.addFlag("nt", "nodeType", MSyntax::kString);
    Syntax.addFlag("dt", "dataType", MSyntax::kString);
    Syntax.makeFlagMultiUse("nt");
    Syntax.makeFlagMultiUse("dt");
    Syntax.setObjectType(MSyntax::kStringObjects, 1);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    // Only the first word, the plug-in's name, matters here; a version after it is accepted but
    // not compared.
    std::string Name = ObjectTexts(Database)[0];
    if (Name == "maya" || IsMayaPluginLoaded(Name))
        return MS::kSuccess;
    // The first argument is the key under which the warning is remembered, so each missing plug-in
    // is reported once. The statement is kept and the command succeeds, so that the rest of the
    // scene can still be read.
    WarnOnce("requires " + Name, "the scene needs the plug-in " + Name + ", which is not loaded");
    KeepSceneStatement(RawRequirements);
    return MS::kSuccess;
}

MStatus FileInfo(const MArgList &Arguments, MayaResult &)
{
    if (ReadingReference())
        return MS::kSuccess;  // the referencing scene's own
    MSyntax Syntax;
    Syntax.setObjectType(MSyntax::kStringObjects, 2, 2);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    std::vector<std::string> Objects = ObjectTexts(Database);
    auto &Info = Scene().FileInfo;
    // The entries are a list of pairs rather than a map, which keeps their order. A known key gets
    // its new value in its old place, and a new key goes to the end.
    auto Found = std::find_if(Info.begin(), Info.end(), [&](const auto &Entry) { return Entry.first == Objects[0]; });
    if (Found != Info.end())
        Found->second = Objects[1];
    else
        Info.emplace_back(Objects[0], Objects[1]);
    return MS::kSuccess;
}

MStatus LoadPlugin(const MArgList &Arguments, MayaResult &Result)
{
    MSyntax Syntax;
    Syntax.addFlag("qt", "quiet");
    Syntax.setObjectType(MSyntax::kStringObjects, 1);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    Result.ResultKind = MayaResult::StringArray;
    // Loads the plug-ins one after the other and collects their names for the result. A failure
    // ends the command at once, and those loaded before it stay loaded.
    for (const std::string &Path : ObjectTexts(Database))
    {
        std::string Name;
        MStatus Status = LoadMayaPlugin(Path, &Name);
        // With -qt a plug-in that is loaded already is no error. This depends on LoadMayaPlugin
        // filling in the name even when it does not load anything.
        if (!Status && !(Database.isFlagSet("qt") && IsMayaPluginLoaded(Name)))
            return Status;
        Result.Strings.push_back(Name);
    }
    return MS::kSuccess;
}

MStatus UnloadPlugin(const MArgList &Arguments, MayaResult &)
{
    MSyntax Syntax;
    Syntax.setObjectType(MSyntax::kStringObjects, 1);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    // Stops at the first plug-in that cannot be unloaded; the ones named before it are already
    // gone by then.
    for (const std::string &Name : ObjectTexts(Database))
        if (!UnloadMayaPlugin(Name))
            return MS::kFailure;
    return MS::kSuccess;
}

// Apart from the query, the flags are separate steps that can be combined in one command. They run
// in a fixed order, not in the order they were written.
MStatus File(const MArgList &Arguments, MayaResult &Result)
{
    MSyntax Syntax;
    Syntax.enableQuery();
    Syntax.addFlag("o", "open");
    Syntax.addFlag("s", "save");
    Syntax.addFlag("new", "newFile");
    Syntax.addFlag("f", "force");
    Syntax.addFlag("rn", "rename", MSyntax::kString);
    Syntax.addFlag("typ", "type", MSyntax::kString);
    Syntax.addFlag("ea", "exportAll");
    Syntax.addFlag("es", "exportSelected");
    Syntax.addFlag("op", "options", MSyntax::kString);
    Syntax.addFlag("sn", "sceneName");
    Syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
    MArgDatabase Database;
    if (!Parse(Syntax, Arguments, Database))
        return MS::kFailure;
    if (Database.isQuery())
    {
        if (!Database.isFlagSet("sn"))
            return Fail("file: only -sceneName can be queried");
        SetStringResult(Result, MFileIO::currentFile().text());
        return MS::kSuccess;
    }
    std::vector<std::string> Objects = ObjectTexts(Database);
    std::string Type = FlagText(Database, "typ");
    // Points into Type, which must stay alive and unchanged until the last call below. Null means
    // that no type was given.
    const char *TypeName = Type.empty() ? nullptr : Type.c_str();
    // Opening and both exports need a path. Save uses the scene's current name instead, which is
    // why it is not in this list.
    bool NeedsPath = Database.isFlagSet("o") || Database.isFlagSet("ea") || Database.isFlagSet("es");
    if (NeedsPath && Objects.empty())
        return Fail("file: name the file");
    std::string Path = Objects.empty() ? std::string() : Objects[0];
    // The options hold for this one command. They are set or cleared here and cleared again after
    // the last step, and there is no return in between that could leave them for the next command.
    if (Database.isFlagSet("op"))
        HostState().TranslatorOptions = FlagText(Database, "op");
    else
        HostState().TranslatorOptions.reset();
    // Each step after the first runs only while all before it succeeded. With -rn and -s together
    // the scene is renamed first and then saved under the new name; if the renaming fails, nothing
    // is saved.
    MStatus Status = MS::kSuccess;
    if (Database.isFlagSet("new"))
        Status = MFileIO::newFile(true);
    if (Status && Database.isFlagSet("rn"))
        Status = MFileIO::setCurrentFile(MString(FlagText(Database, "rn")));
    if (Status && Database.isFlagSet("o"))
        Status = MFileIO::open(MString(Path), TypeName, true);
    if (Status && Database.isFlagSet("s"))
        Status = MFileIO::save(true);
    if (Status && Database.isFlagSet("ea"))
        Status = MFileIO::exportAll(MString(Path), TypeName);
    if (Status && Database.isFlagSet("es"))
        Status = MFileIO::exportSelected(MString(Path), TypeName);
    HostState().TranslatorOptions.reset();
    // Only the forms that take a path answer with it. New, rename and save leave the result empty.
    if (Status && NeedsPath)
        SetStringResult(Result, Path);
    return Status ? MStatus(MS::kSuccess) : MStatus(MS::kFailure);
}

// In scene files only references; elsewhere every form.
MStatus FileWords(const MelWord *Words, size_t Count, MayaResult &Result)
{
    // A reference statement needs its words just as the file has them, so they are handed on
    // before any flags are parsed.
    if (ReadingSceneFile())
        return SceneFileReference(Words, Count);
    MArgList Arguments;
    // The quoting travels with each word, because a quoted word that starts with a dash is a value
    // and not a flag.
    for (size_t Index = 0; Index < Count; ++Index)
        Arguments.addWord(std::string(Words[Index].Text), Words[Index].Quoted);
    return File(Arguments, Result);
}

// Commands with a fourth entry can work directly on the words of a statement; their second entry
// is then mostly a wrapper that feeds the same function from an argument list. "file" differs: its
// two entries are separate functions, and FileWords chooses between them.
const MayaHostCommandEntry HostCommands[] = {
    {"addAttr", AddAttr, true},
    {"applyMetadata", WordsFromArguments<ApplyMetadataWords>, true, ApplyMetadataWords},
    {"connectAttr", ConnectAttr, true},
    {"createNode", CreateNodeCommand, true},
    {"currentTime", CurrentTime, true},
    {"currentUnit", CurrentUnit, true},
    {"dataStructure", WordsFromArguments<DataStructureWords>, true, DataStructureWords},
    {"disconnectAttr", DisconnectAttr, true},
    {"file", File, true, FileWords},
    {"fileInfo", FileInfo, true},
    {"getAttr", GetAttr, true},
    {"loadPlugin", LoadPlugin, false},
    {"ls", ListNodes, false},
    {"lockNode", WordsFromArguments<LockNodeWords>, true, LockNodeWords},
    {"parent", Parent, true},
    {"playbackOptions", PlaybackOptions, true},
    {"relationship", WordsFromArguments<RelationshipWords>, true, RelationshipWords},
    {"rename", RenameCommand, true},
    {"requires", Requires, true},
    {"scriptNode", ScriptNodeCommand, false},
    {"select", Select, true},
    {"setAttr", WordsFromArguments<SetAttrWords>, true, SetAttrWords},
    {"system", SystemCommand, false},
    {"unloadPlugin", UnloadPlugin, false},
    {"upAxis", UpAxis, true},
    {"workspace", Workspace, false},
};
}  // namespace

// The first entry of the selection is the current node that relative plugs and addAttr without a
// node fall back on. It is null when nothing is selected or the entry has no node, so callers must
// expect that.
MayaNode *SelectedNode()
{
    MObject Node;
    if (Scene().Selection.length() == 0 || !Scene().Selection.getDependNode(0, Node))
        return nullptr;
    return LiveNodeOf(Node);
}

// Finds a command by its exact name. The returned entry belongs to the static table, so it stays
// valid and must not be freed; null means that the host has no such command.
const MayaHostCommandEntry *FindHostCommand(const std::string &Name)
{
    for (const MayaHostCommandEntry &Entry : HostCommands)
        if (Name == Entry.Name)
            return &Entry;
    return nullptr;
}

// Gives up the compounds that still wait for children. Only those declared directly on a node are
// reported, since a nested one is lost together with its parent. Clearing the list keeps a later
// addAttr -p from finding a stale parent, and drops the node pointers the entries hold.
void FinishPendingAttributes()
{
    for (const PendingCompound &Compound : Pending())
        if (Compound.Node)
            MGlobal::displayWarning(MString("addAttr: the compound attribute '" +
                                            std::string(MFnAttribute(Compound.Attribute).name().text()) +
                                            "' did not get all its children and was not added"));
    Pending().clear();
}
