// setAttr: values of every form scene files write, read straight from the
// statement's words. Values of attributes the host does not model are kept
// with their node as written.

#include "standin/maya/files/maya_ascii.h"
#include "standin/maya/mel/maya_mel.h"
#include "standin/maya/nodes/maya_blend_shape.h"
#include "standin/maya/nodes/maya_mesh_geometry.h"

#include <maya/MPxData.h>

#include <cctype>

namespace
{
// Both ReadCall and SetAttrPlugWord use TakesArgument to decide which words to skip. A wrong entry
// would make a flag's argument pass for the plug, or the plug for an argument.
struct SetAttrFlag
{
    const char *Short, *Long;
    bool TakesArgument;
    // Keyable, lock, channel box and caching states: kept as written, not
    // modelled.
    bool State;
};

// Flags that are neither states, size nor type are accepted without effect: the argument of -ch is
// read and dropped, and -av and -c stand alone. A new flag has to be added here, since ReadCall
// fails on unknown ones.
const SetAttrFlag SetAttrFlags[] = {
    {"typ", "type", true, false},       {"s", "size", true, false},        {"k", "keyable", true, true},
    {"l", "lock", true, true},          {"cb", "channelBox", true, true},  {"ca", "caching", true, true},
    {"ch", "capacityHint", true, false}, {"av", "alteredValue", false, false}, {"c", "clamp", false, false},
};

// Plug, Values and Type are views into the statement's words, so a call must not outlive them.
// States holds its own text because it is put together from several words.
struct SetAttrCall
{
    std::string_view Plug;
    bool HasPlug = false;
    std::vector<std::string_view> Values;
    std::string_view Type;
    bool HasType = false, HasSize = false;
    std::string States;  // the state flags with their arguments, as written
};

// The first word that is not a flag or a flag's argument is the plug, and later ones are values.
// Flags may stand between them, so -s 3 ".a[0:2]" 1 2 3 gives the plug ".a[0:2]" and three values.
MStatus ReadCall(const MelWord *Words, size_t Count, SetAttrCall &Call)
{
    for (size_t Index = 0; Index < Count; ++Index)
    {
        const MelWord &Word = Words[Index];
        if (!IsMelFlag(Word))
        {
            if (Call.HasPlug)
                Call.Values.push_back(Word.Text);
            else
                Call.Plug = Word.Text, Call.HasPlug = true;
            continue;
        }
        std::string_view Name = Word.Text.substr(1);
        const SetAttrFlag *Flag = nullptr;
        for (const SetAttrFlag &Each : SetAttrFlags)
            if (Name == Each.Short || Name == Each.Long)
                Flag = &Each;
        if (!Flag)
            return Fail("setAttr: unknown flag " + std::string(Word.Text));
        if (!Flag->TakesArgument)
            continue;
        // Moving Index here consumes the argument, so the loop does not meet it again as a plug or
        // value.
        if (++Index >= Count)
            return Fail("setAttr: the flag " + std::string(Word.Text) + " needs an argument");
        std::string_view Argument = Words[Index].Text;
        // Each state is added with a closing space, so that SetAttrWords can put the quoted plug
        // straight after it.
        if (Flag->State)
            Call.States += std::string(Word.Text) + " " + std::string(Argument) + " ";
        else if (Name == "s" || Name == "size")
            Call.HasSize = true;
        else if (Name == "typ" || Name == "type")
            Call.Type = Argument, Call.HasType = true;
    }
    if (!Call.HasPlug)
        return Fail("setAttr: name the plug");
    return MS::kSuccess;
}

std::string PlugText(const MayaPlugAddress &Address)
{
    return Address.Node->Name + "." + StepsName(Address.Steps, true, true);
}

// Enum field names are tried first, then boolean words, then numbers. An enum given by its number
// matches no field name and is read as a number.
bool ParseLeafValue(const MayaAttribute *Attribute, std::string_view Text, double &Value)
{
    if (Attribute->AttributeKind == AttributeEnum)
        for (const auto &Field : Attribute->EnumFields)
            if (Field.first == Text)
            {
                Value = Field.second;
                return true;
            }
    bool Flag;
    if (Attribute->NumericType == MFnNumericData::kBoolean && ParseBoolean(Text, Flag))
    {
        Value = Flag ? 1 : 0;
        return true;
    }
    if (!ParseNumber(Text, Value))
        return false;
    // Only plain numbers are converted to internal units; enum and boolean results are returned
    // before this.
    Value = UiToInternal(Attribute, Value);
    return true;
}

// Counts, attribute kinds and every value are checked before the first write, so a mistyped number
// leaves all elements as they were.
MStatus SetNumbers(const MayaPlugAddress &Address, const std::vector<std::string_view> &Values)
{
    long long First = Address.HasRange ? Address.RangeFirst : Address.Steps.back().Index;
    long long Count = Address.HasRange ? Address.RangeLast - Address.RangeFirst + 1 : 1;
    // A compound yields one entry for each number below it. A compound of three numbers over the
    // range [0:1] therefore takes 2 times 3, or 6, values.
    std::vector<MayaSteps> Leaves = LeafSteps(Address.Steps);
    // The first test bounds Count by the number of values before the multiplication, so a huge
    // range cannot overflow the product.
    if (Count > (long long)Values.size() || (long long)Leaves.size() * Count != (long long)Values.size())
        return Fail("setAttr: " + PlugText(Address) + " takes " + std::to_string(Leaves.size() * Count) +
                    " value(s), not " + std::to_string(Values.size()));
    for (const MayaSteps &Leaf : Leaves)
        if (!IsLeafNumber(Leaf.back().Attribute))
            return Fail("setAttr: " + PlugText(Address) + " needs a -type");
    std::vector<double> Numbers(Values.size());
    // Values run element by element, with all leaves of an element together. With three leaves,
    // value 4 is checked against leaf 1 because 4 % 3 is 1, and it is later written to element 1.
    for (size_t Index = 0; Index < Values.size(); ++Index)
        if (!ParseLeafValue(Leaves[Index % Leaves.size()].back().Attribute, Values[Index], Numbers[Index]))
            return Fail("setAttr: '" + std::string(Values[Index].substr(0, 80)) + "' is no value for " +
                        PlugText(Address));
    // The range belongs to the last step of the address. Each leaf's steps must begin with the
    // address's steps, so the element index has the same position in all of them.
    size_t ArrayStep = Address.Steps.size() - 1;
    for (long long Element = 0; Element < Count; ++Element)
        for (size_t Leaf = 0; Leaf < Leaves.size(); ++Leaf)
        {
            MayaSteps &Steps = Leaves[Leaf];
            // Without a range each leaf keeps the indices it was parsed with, and the element loop
            // runs once.
            if (Address.HasRange)
                Steps[ArrayStep].Index = First + Element;
            if (!WriteLeafNumber(Address.Node, Steps, Numbers[Element * Leaves.size() + Leaf]))
                return Fail("setAttr: " + PlugText(Address) + " cannot be set");
        }
    return MS::kSuccess;
}

// The attribute's plug-in type is checked first, then the data object is made and filled by its
// own reader. It is written to the plug only after all words have been read, so a bad value leaves
// the old one in place.
MStatus SetPluginData(const MayaPlugAddress &Address, const MayaDataType &Type,
                      const std::vector<std::string_view> &Words)
{
    const MayaAttribute *Attribute = Address.Steps.back().Attribute;
    if (Attribute->AttributeKind != AttributeTyped || Attribute->DataType != MFnData::kPlugin ||
        Attribute->PluginTypeId != Type.Id)
        return Fail("setAttr: " + PlugText(Address) + " does not hold " + Type.Name + " values");
    MArgList Values;
    // The plug-in's reader takes an argument list, so the words are copied into one.
    for (std::string_view Word : Words)
        Values.addWord(std::string(Word), false);
    MObject Data = NewPluginData(Type.Id, nullptr);
    MayaDataRecord *Record = RecordAs<MayaDataRecord>(Data, MFn::kPluginData);
    if (!Record)
        return Fail("setAttr: no " + Type.Name + " value could be made");
    unsigned Next = 0;
    MStatus Status = MS::kFailure;
    // The reader is plug-in code and may throw. Catching everything here turns an exception into
    // an ordinary setAttr failure.
    try
    {
        Status = Record->Plugin->readASCII(Values, Next);
    }
    catch (...)
    {
        Status = MS::kFailure;
    }
    if (!Status)
        return Fail("setAttr: the " + Type.Name + " value of " + PlugText(Address) + " cannot be read");
    // The reader moves Next past the words it used. Any left over mean the value did not match its
    // format, so it is refused.
    if (Next != Values.length())
        return Fail("setAttr: " + std::to_string(Values.length() - Next) + " word(s) left after the " + Type.Name +
                    " value of " + PlugText(Address));
    if (!WriteLeafData(Address.Node, Address.Steps, Data))
        return Fail("setAttr: " + PlugText(Address) + " cannot be set");
    return MS::kSuccess;
}

// 16 numbers, or "xform" and the transformation's components.
MStatus SetMatrix(const MayaPlugAddress &Address, const std::vector<std::string_view> &Values)
{
    bool Xform = !Values.empty() && Values[0] == "xform";
    // The extra one is the word "xform" itself, which is counted among the values.
    size_t Expected = Xform ? XformValueCount + 1 : 16;
    if (Values.size() != Expected)
        return Fail(Xform ? "setAttr: an xform matrix value is \"xform\" and " + std::to_string(XformValueCount) +
                                " numbers"
                          : std::string("setAttr: a matrix value is 16 numbers"));
    // Numbers has the same positions as Values. For an xform, slot 0 stays unused and the
    // components start at 1, which is why XformMatrix gets data() + 1.
    std::vector<double> Numbers(Expected);
    for (size_t Index = Xform ? 1 : 0; Index < Expected; ++Index)
    {
        bool Flag = false;
        if (ParseNumber(Values[Index], Numbers[Index]))
            continue;
        // Some components may be written as boolean words. They are tried only after number
        // parsing fails, and become 1 or 0.
        if (!ParseBoolean(Values[Index], Flag))
            return Fail("setAttr: '" + std::string(Values[Index].substr(0, 80)) + "' is no number");
        Numbers[Index] = Flag ? 1 : 0;
    }
    MMatrix Matrix;
    // Plain matrices are filled row by row: number 7 goes to row 1, column 3.
    if (Xform)
        Matrix = XformMatrix(Numbers.data() + 1);
    else
        for (int Index = 0; Index < 16; ++Index)
            Matrix[Index / 4][Index % 4] = Numbers[Index];
    if (!WriteLeafData(Address.Node, Address.Steps, NewMatrixData(Matrix)))
        return Fail("setAttr: " + PlugText(Address) + " is no matrix attribute");
    return MS::kSuccess;
}

// The order of the tests matters. Mesh data and numeric compounds come before the range check
// because polyFaces and compound values may cover a range, while the forms after it take a single
// plug. A name that matches no built-in form is looked up among the registered data types.
MStatus SetTyped(const MayaPlugAddress &Address, const std::string &TypeName,
                 const std::vector<std::string_view> &Values)
{
    const MayaAttribute *Attribute = Address.Steps.back().Attribute;
    if (IsMeshDataType(TypeName))
        return SetMeshDataValue(Address, TypeName, std::vector<std::string>(Values.begin(), Values.end()));
    static const char *const Compounds[] = {"double2", "double3", "float2", "float3",
                                            "long2",   "long3",   "short2", "short3"};
    for (const char *Name : Compounds)
        if (TypeName == Name)
        {
            // The type name only selects this path. It is not compared with the attribute's own
            // number type, and SetNumbers takes the number of values from the attribute's leaves.
            if (!IsNumericCompound(Attribute))
                return Fail("setAttr: " + PlugText(Address) + " is no " + TypeName + " attribute");
            return SetNumbers(Address, Values);
        }
    if (Address.HasRange)
        return Fail("setAttr: -type values take no element range");
    if (TypeName == "string")
    {
        if (Values.size() != 1)
            return Fail("setAttr: a string value is one word");
        if (!WriteLeafText(Address.Node, Address.Steps, std::string(Values[0])))
            return Fail("setAttr: " + PlugText(Address) + " is no string attribute");
        return MS::kSuccess;
    }
    if (TypeName == "matrix")
        return SetMatrix(Address, Values);
    if (TypeName == "pointArray")
        return SetPointArrayValue(Address, Values);
    // The shared pointer keeps the type alive while SetPluginData uses it.
    std::shared_ptr<MayaDataType> Type = FindDataTypeByName(TypeName);
    if (!Type)
        return Fail("setAttr: unknown data type '" + TypeName + "'");
    return SetPluginData(Address, *Type, Values);
}

// Every step is tested, not just the last, so a child below an opaque compound counts as opaque
// too.
bool AnyOpaque(const MayaSteps &Steps)
{
    for (const MPlug::Step &Step : Steps)
        if (IsOpaque(Step.Attribute))
            return true;
    return false;
}
}  // namespace

// Finds the plug by the same skipping rule as ReadCall but reports no errors. An unknown flag is
// taken to have no argument, and an empty view means there is no plug. For -k off ".tx" 5 the
// result is ".tx".
std::string_view SetAttrPlugWord(const MelWord *Words, size_t Count)
{
    for (size_t Index = 0; Index < Count; ++Index)
    {
        if (!IsMelFlag(Words[Index]))
            return Words[Index].Text;
        std::string_view Name = Words[Index].Text.substr(1);
        for (const SetAttrFlag &Flag : SetAttrFlags)
            if (Flag.TakesArgument && (Name == Flag.Short || Name == Flag.Long))
            {
                ++Index;
                break;
            }
    }
    return std::string_view();
}

MStatus SetAttrWords(const MelWord *Words, size_t Count, MayaResult &)
{
    SetAttrCall Call;
    if (!ReadCall(Words, Count, Call))
        return MS::kFailure;
    MayaPlugAddress Address;
    std::string Error, Plug(Call.Plug);
    bool SparseLists = false;
    // Tried before ordinary parsing, because SetNumbers can move a range only on the plug's last
    // step, and here the range lies one step above it. The status counts only when SparseLists
    // comes back true.
    MStatus SparseStatus = SetSparseElementLists(
        Plug, SelectedNode(), std::vector<std::string>(Call.Values.begin(), Call.Values.end()), SparseLists);
    if (SparseLists)
        return SparseStatus;
    if (!ParsePlugName(Plug, SelectedNode(), true, Address, &Error))
    {
        // Only a scene file may name an unknown attribute, and only if its node was found and the
        // parser gave the unknown name. Anything else, such as a missing node or a script's typing
        // error, is reported.
        if (!ReadingSceneFile() || !Address.Node || Address.UnknownName.empty())
            return Fail(Error);
        // An attribute the host does not model: the value stays as written.
        NoteUnmodelledAttribute(Address.Node, Address.UnknownName);
        KeepStatementWithNode(Address.Node);
        return MS::kSuccess;
    }
    // This comes before the states are kept, since the whole statement is stored here with its
    // flags. Keeping the states as well would store them twice.
    if (AnyOpaque(Address.Steps))
    {
        if (!ReadingSceneFile())
            return Fail("setAttr: " + PlugText(Address) + " is not modelled by this host");
        KeepStatementWithNode(Address.Node);
        return MS::kSuccess;
    }
    // The value goes into the model, but the states are not modelled, so they are kept as a
    // statement without the value. From setAttr -k off ".tx" 5 the line setAttr -k off ".tx" is
    // kept.
    if (!Call.States.empty())
        KeepLineWithNode(Address.Node, "setAttr " + Call.States + "\"" + Plug + "\"");
    // SetNumbers would refuse a call without values, so these calls end here.
    if (Call.Values.empty() && (Call.HasSize || !Call.States.empty()))
        return MS::kSuccess;  // a size or states only
    // This check follows the return for sizes because -s names a whole array without an index, as
    // in -s 4 ".a". A value needs to know its element.
    if (!StepsResolved(Address.Steps))
        return Fail("setAttr: " + PlugText(Address) + " needs an element index");
    if (Call.HasType)
        return SetTyped(Address, std::string(Call.Type), Call.Values);
    return SetNumbers(Address, Call.Values);
}
