// The export context: its tables of Maya nodes, and the small Maya reads
// that every query shares.

#include "export/maya/tessom_maya_export_context.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_pointer_hash.h"
#include "rt/tessom_string.h"

#include <maya/MAnimControl.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MPlugArray.h>

#include <cstring>
#include <new>

// Keeps one export's lookup from Maya nodes to the exporter core's entries, and holds the small
// attribute reads that the other Maya queries build on. A context is created once, filled through
// the Add functions as nodes are met, asked through the Find functions, and freed at the end,
// which also puts Maya's time slider back. All four tables are keyed by MayaNodeKey, so any
// MObject of a node leads to the same entry. ReadPlugNumber sorts plugs by attribute type and
// hands each to a typed read; values are taken in the normal context, so they follow whatever time
// is current when the call is made.
uint8 TextureNoMergeFlag = 0;

namespace
{

void *LookUp(PointerHash *Table, const MObject &Node)
{
    return PointerHashValue(Table, MayaNodeKey(Node));
}

// Sets the node's value in the table, adding the node when it is new; a
// table out of memory (logged) leaves the node unrecorded.
void Record(PointerHash *Table, const MObject &Node, void *Entry)
{
    PointerHashAssign(Table, MayaNodeKey(Node), Entry);
}

// The plug's value read as Number at the current time.
template <typename Number>
PlugNumber ReadPlainNumber(const MPlug &Plug, PlugNumberKind Kind)
{
    // Number picks the getValue overload and so the units: double and float reads of unit
    // attributes come in Maya's internal centimetres and radians, so an angle of 90 degrees gives
    // about 1.5708.
    Number Read = 0;
    PlugNumber Result = {NoPlugNumber, 0, 0};
    if (Plug.getValue(Read, MDGContext::fsNormal))
    {
        Result.Kind = Kind;
        // Integer stays 0 for real kinds, so callers must look at Kind before using it. Real is
        // filled for both: a boolean that is on gives Integer 1 and Real 1.0. Integers beyond 2^24
        // are rounded in Real, so exact values have to come from Integer.
        Result.Integer = Kind == IntegerPlugNumber ? (int32)Read : 0;
        Result.Real = (real32)Read;
    }
    return Result;
}

// One-component numbers by the attribute's unit type; the two- and
// three-component types give no value.
PlugNumber ReadNumericThroughFunctionSet(const MPlug &Plug, const MFnNumericAttribute &Numeric)
{
    switch (Numeric.unitType())
    {
    case MFnNumericData::kBoolean:
    case MFnNumericData::kByte:
    case MFnNumericData::kChar:
    case MFnNumericData::kShort:
    case MFnNumericData::kLong:
        return ReadPlainNumber<int>(Plug, IntegerPlugNumber);
    case MFnNumericData::kFloat:
    case MFnNumericData::kDouble:
        // Doubles are read straight into a float, as PlugNumber carries no more than 32 bits of a
        // real.
        return ReadPlainNumber<float>(Plug, RealPlugNumber);
    default:
        return PlugNumber{NoPlugNumber, 0, 0};
    }
}

PlugNumber ReadNumericAttribute(const MPlug &Plug)
{
    MObject Data;
    if (Plug.getValue(Data, MDGContext::fsNormal))
    {
        return ReadNumericThroughFunctionSet(Plug, MFnNumericAttribute(Data));
    }
    // With no data object to be had, the attribute itself tells the unit type.
    MStatus Status;
    MFnNumericAttribute Numeric(Plug.attribute(), &Status);
    if (Status)
    {
        return ReadNumericThroughFunctionSet(Plug, Numeric);
    }
    return ReadPlainNumber<float>(Plug, RealPlugNumber);
}

} // namespace

MayaExportContext *CreateExportContext(bool32 SelectedOnly)
{
    MayaExportContext *Context = new (std::nothrow) MayaExportContext();
    if (!Context)
    {
        return nullptr;
    }
    Context->SelectedOnly = SelectedOnly ? 1 : 0;
    Context->RootBone = nullptr;
    Context->BoneTable = CreatePointerHash();
    Context->MeshTable = CreatePointerHash();
    Context->TextureTable = CreatePointerHash();
    Context->MaterialTable = CreatePointerHash();
    // The time has to be saved before the tables are checked, because the failure path below runs
    // FreeExportContext, which sets Maya's time from this field.
    Context->SavedTime = MAnimControl::currentTime();
    if (!Context->BoneTable || !Context->MeshTable || !Context->TextureTable || !Context->MaterialTable)
    {
        FreeExportContext(Context);
        return nullptr;
    }
    return Context;
}

void FreeExportContext(MayaExportContext *Context)
{
    if (!Context)
    {
        return;
    }
    // Setting the time makes Maya evaluate the scene at it, so this is more than a plain
    // assignment. Code that moves time during a walk relies on it to leave the user's frame as it
    // was.
    MAnimControl::setCurrentTime(Context->SavedTime);
    DestroyPointerHash(Context->BoneTable);
    DestroyPointerHash(Context->MeshTable);
    DestroyPointerHash(Context->TextureTable);
    DestroyPointerHash(Context->MaterialTable);
    delete Context;
}

const void *MayaNodeKey(const MObject &Node)
{
    // The handle's first word is the node's object pointer, the same in
    // every MObject of the node.
    const void *Key = nullptr;
    // This depends on the memory layout of MObject, since the API offers no such pointer itself.
    // The key is an identity only while the node exists; it must not be dereferenced or kept past
    // the node's deletion.
    CopyBytes(sizeof(Key), &Node, &Key);
    return Key;
}

ToolBoneEntry *FindBoneEntry(MayaExportContext *Context, const MObject &Node)
{
    return (ToolBoneEntry *)LookUp(Context->BoneTable, Node);
}

ToolMeshEntry *FindMeshEntry(MayaExportContext *Context, const MObject &Node)
{
    return (ToolMeshEntry *)LookUp(Context->MeshTable, Node);
}

ToolMaterialEntry *FindMaterialEntry(MayaExportContext *Context, const MObject &Node)
{
    return (ToolMaterialEntry *)LookUp(Context->MaterialTable, Node);
}

ToolTextureEntry *FindTextureEntry(MayaExportContext *Context, const MObject &Node)
{
    return (ToolTextureEntry *)LookUp(Context->TextureTable, Node);
}

void AddBoneEntry(MayaExportContext *Context, const MObject &Node, ToolBoneEntry *Entry)
{
    Record(Context->BoneTable, Node, Entry);
}

void AddMeshEntry(MayaExportContext *Context, const MObject &Node, ToolMeshEntry *Entry)
{
    Record(Context->MeshTable, Node, Entry);
}

void AddMaterialEntry(MayaExportContext *Context, const MObject &Node, ToolMaterialEntry *Entry)
{
    Record(Context->MaterialTable, Node, Entry);
}

void AddTextureEntry(MayaExportContext *Context, const MObject &Node, ToolTextureEntry *Entry)
{
    Record(Context->TextureTable, Node, Entry);
}

// The plug is looked at as a destination only (true, false), so nodes that it drives are not
// returned. A Maya destination has at most one incoming connection, which is why the first source
// is enough.
MObject GetConnectedSourceNode(const MObject &Node, const char *PlugName)
{
    if (!Node.hasFn(MFn::kDependencyNode))
    {
        return MObject::kNullObj;
    }
    MStatus Status;
    MPlug Plug = MFnDependencyNode(Node).findPlug(PlugName, &Status);
    MPlugArray Sources;
    if (!Status || !Plug.connectedTo(Sources, true, false) || Sources.length() == 0)
    {
        return MObject::kNullObj;
    }
    return Sources[0].node();
}

bool32 GetStringAttribute(const MObject &Node, const char *AttributeName, MString &Value)
{
    if (!Node.hasFn(MFn::kDependencyNode))
    {
        return false;
    }
    MStatus Status;
    MPlug Plug = MFnDependencyNode(Node).findPlug(AttributeName, &Status);
    if (!Status)
    {
        return false;
    }
    // The result of the read is not part of the answer: true means that the plug exists, even when
    // it yields no string.
    Plug.getValue(Value, MDGContext::fsNormal);
    return true;
}

MString GetStringAttribute(const MObject &Node, const char *AttributeName)
{
    MString Value;
    GetStringAttribute(Node, AttributeName, Value);
    return Value;
}

const char *SkipNodeNamePrefix(const char *PlugName, const char *NodeName)
{
    // For "joint1.tx" and "joint1" the loop stops at the ".", and the search below then gives
    // "tx". For "arm|joint1.tx" it stops at once on "a" against "j", and the search still gives
    // "tx". Only the first "." is cut, so "node.list[0].item" keeps "list[0].item".
    while (*PlugName && *PlugName == *NodeName)
    {
        ++PlugName;
        ++NodeName;
    }
    // A node whose name is not unique is named by a partial path in its
    // plugs' names ("arm|joint1.tx" for joint1): the node part goes up to
    // the first "." all the same, since node names hold none.
    const char *Separator = std::strchr(PlugName, '.');
    return Separator ? Separator + 1 : PlugName;
}

// The switch goes by the attribute's type and not by its value, so compounds, typed attributes and
// messages fall to the default and give no number.
PlugNumber ReadPlugNumber(const MPlug &Plug)
{
    switch (Plug.attribute().apiType())
    {
    case MFn::kNumericAttribute:
        return ReadNumericAttribute(Plug);
    case MFn::kDoubleLinearAttribute:
    case MFn::kDoubleAngleAttribute:
        return ReadPlainNumber<double>(Plug, RealPlugNumber);
    case MFn::kFloatLinearAttribute:
    case MFn::kFloatAngleAttribute:
        return ReadPlainNumber<float>(Plug, RealPlugNumber);
    case MFn::kTimeAttribute:
    {
        MTime Read;
        if (Plug.getValue(Read, MDGContext::fsNormal))
        {
            // Seconds do not depend on the scene's frame rate: frame 12 gives 0.5 at 24 frames per
            // second.
            return PlugNumber{RealPlugNumber, 0, (real32)Read.as(MTime::kSeconds)};
        }
        break;
    }
    case MFn::kEnumAttribute:
        return ReadPlainNumber<int>(Plug, IntegerPlugNumber);
    default:
        break;
    }
    return PlugNumber{NoPlugNumber, 0, 0};
}

void GetPlugValueAsFloat(const MPlug &Plug, int32 *Count, real32 *Value)
{
    PlugNumber Number = ReadPlugNumber(Plug);
    *Count = Number.Kind == NoPlugNumber ? 0 : 1;
    // Integers and enumerations pass too, through Real. A caller that ignores Count would use
    // whatever Value held before.
    if (*Count)
    {
        *Value = Number.Real;
    }
}

bool IsExportableAttributeName(const char *Name)
{
    // Maya writes "[-1]" in the name of a plug below an array that has no element chosen, so "[-"
    // marks names that stand for no actual element.
    return !FindLowercaseSubstring(Name, "[-") && !StringBeginsWithLowercase(Name, "instObjGroups") &&
           !StringBeginsWithLowercase(Name, "compInstObjGroups");
}

bool32 IsNotGroundPlane(const MDagPath &Path)
{
    // The full path is compared, so only a top-level node matches; a "|grp|groundPlane_transform"
    // still counts as ordinary geometry.
    return !StringsAreEqual(Path.fullPathName().asChar(), "|groundPlane_transform");
}
