// The debug dump of TessomDebugCommand: plugs and attribute values of
// nodes, and the blind data of meshes.

#include "export/maya/tessom_maya_debug_dump.h"

#include "export/maya/tessom_maya_extended_data.h"
#include "export/maya/tessom_maya_meshes.h"
#include "rt/tessom_memory_arena.h"

#include <maya/MFnAttribute.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MTime.h>

namespace
{

// Levels of nested attributes that are printed: the top one runs at depth 8, the deepest at 1, and
// a child below that gets the notice instead of its value.
const int32 AttributeDepth = 8;

MString NumericValueText(const MPlug &Plug, const MObject &Attribute)
{
    MString Text;
    MObject Data;
    // Tries the plug as a data object first. When it offers none, the value is read as a plain
    // float, so an integer or a boolean on this path is labelled as a float as well.
    if (!Plug.getValue(Data))
    {
        float Value = 0;
        Plug.getValue(Value);
        Text += "Float: ";
        Text += (double)Value;
        return Text;
    }
    switch (MFnNumericAttribute(Attribute).unitType())
    {
    case MFnNumericData::kBoolean:
    case MFnNumericData::kByte:
    case MFnNumericData::kChar:
    case MFnNumericData::kShort:
    case MFnNumericData::kLong:
    {
        int Value = 0;
        Plug.getValue(Value);
        Text += "Integer: ";
        Text += (double)Value;
        break;
    }
    case MFnNumericData::kFloat:
    case MFnNumericData::kDouble:
    {
        float Value = 0;
        Plug.getValue(Value);
        Text += "Float: ";
        Text += (double)Value;
        break;
    }
    // Other unit types, such as pairs and triples of numbers, leave the text empty.
    default:
        break;
    }
    return Text;
}

// Picks the reading method by the attribute's API type, since a plug must be read as the kind of
// value it holds. Kinds without a case, compounds among them, give an empty text, and their line
// in the dump ends after the equals sign.
MString AttributeValueText(const MObject &Node, const MObject &Attribute)
{
    MPlug Plug(Node, Attribute);
    MString Text;
    switch (Attribute.apiType())
    {
    case MFn::kNumericAttribute:
        return NumericValueText(Plug, Attribute);
    case MFn::kDoubleLinearAttribute:
    case MFn::kDoubleAngleAttribute:
    {
        double Value = 0;
        Plug.getValue(Value);
        Text += "Double: ";
        Text += Value;
        return Text;
    }
    case MFn::kFloatLinearAttribute:
    case MFn::kFloatAngleAttribute:
    {
        float Value = 0;
        Plug.getValue(Value);
        Text += "Float: ";
        Text += (double)Value;
        return Text;
    }
    case MFn::kTimeAttribute:
    {
        MTime Value;
        Plug.getValue(Value);
        Text += "Seconds: ";
        // Converted to seconds so that the output does not depend on the scene's time unit.
        Text += Value.as(MTime::kSeconds);
        return Text;
    }
    case MFn::kTypedAttribute:
        // Of the typed attributes only strings have a short printable form here; meshes, matrices
        // and the like stay empty.
        if (MFnTypedAttribute(Attribute).attrType() == MFnData::kString)
        {
            return GetStringPlugValue(Plug);
        }
        return Text;
    default:
        return Text;
    }
}

// Handles one kind of component for DumpMesh. Any type other than vertices is treated as polygons,
// both in the labels and in the count, so a further component type would need its own branch.
void DumpComponentBlindData(const MFnMesh &Mesh, MemoryArena *Arena, MFn::Type ComponentType)
{
    bool Vertices = ComponentType == MFn::kMeshVertComponent;
    MIntArray Types;
    Mesh.getBlindDataTypes(ComponentType, Types);
    if (Vertices)
    {
        MGlobal::displayInfo(MString("VertexTypes: ") + (int)Types.length());
    }
    for (uint32 Type = 0; Type < Types.length(); ++Type)
    {
        MGlobal::displayInfo("Name: " + GetBlindDataTypeName(Types[Type]));
        // The layout depends only on the type, so it is built once and reused for all components.
        // It is allocated in Arena and lasts until the caller frees that.
        MemberDefinition *Layout = BuildBlindDataTypeLayout(Arena, Mesh, Types[Type]);
        // Every component is visited and gets a heading, including those without data of this
        // type; DumpBlindDataValues then prints nothing below it.
        int32 Count = Vertices ? Mesh.numVertices() : Mesh.numPolygons();
        if (Vertices)
        {
            MGlobal::displayInfo(MString("VertexCount: ") + Count);
        }
        for (int32 Component = 0; Component < Count; ++Component)
        {
            MGlobal::displayInfo(MString(Vertices ? "Vertex " : "Polygon ") + Component + ":");
            DumpBlindDataValues(Layout, Mesh, ComponentType, Component, Types[Type]);
        }
    }
}

} // namespace

void DumpNodePlugsAndAttributes(const MFnDependencyNode &Node)
{
    MGlobal::displayInfo("Plugs:");
    MPlugArray Plugs;
    // Collects the node's own plugs that take part in a connection, not the plugs at the other
    // end.
    Node.getConnections(Plugs);
    for (uint32 Index = 0; Index < Plugs.length(); ++Index)
    {
        MGlobal::displayInfo(Plugs[Index].name() + " (" + Plugs[Index].attribute().apiTypeStr() + ")");
    }
    MGlobal::displayInfo("Attributes:");
    MObject Object = Node.object();
    // Each attribute starts with the full depth, so a deeply nested one does not shorten the
    // output of those after it.
    for (uint32 Index = 0; Index < Node.attributeCount(); ++Index)
    {
        DumpAttribute(AttributeDepth, Object, Node.attribute(Index));
    }
}

void DumpAttribute(int32 Depth, const MObject &Node, const MObject &Attribute)
{
    // Checked before anything is read, which bounds the recursion however deep the attributes
    // nest.
    if (Depth == 0)
    {
        MGlobal::displayInfo("(recursion depth exceeded)");
        return;
    }
    MString Value = AttributeValueText(Node, Attribute);
    MGlobal::displayInfo("  " + MFnAttribute(Attribute).name() + " (" + Attribute.apiTypeStr() + ")" + " = " +
                         Value);
    MStatus Status;
    // Doubles as the test for children: for an attribute that is not a compound the constructor
    // fails, and Status keeps the loop from starting.
    MFnCompoundAttribute Compound(Attribute, &Status);
    for (uint32 Child = 0; Status && Child < Compound.numChildren(); ++Child)
    {
        // Children are read through the same node, because a plug is made from a node and an
        // attribute. The indentation does not grow with depth.
        DumpAttribute(Depth - 1, Node, Compound.child(Child));
    }
}

void DumpMesh(const MFnMesh &Mesh)
{
    // One arena serves both passes and is freed after the second, so no layout may be kept beyond
    // this function.
    MemoryArena *Arena = NewMemoryArena();
    DumpComponentBlindData(Mesh, Arena, MFn::kMeshVertComponent);
    DumpComponentBlindData(Mesh, Arena, MFn::kMeshPolygonComponent);
    FreeMemoryArena(Arena);
}

void DumpBlindDataValues(const MemberDefinition *Layout, const MFnMesh &Mesh, MFn::Type ComponentType,
                         int32 Component, int32 TypeId)
{
    // Layout may be null, and a component may lack data of this type; either way there is nothing
    // to print. The check also keeps the getters below from being asked for values that were not
    // set.
    if (!Layout || !Mesh.hasBlindData(Component, ComponentType, TypeId))
    {
        return;
    }
    // The layout carries no length: an entry of type EndMember closes it, and a layout without one
    // would send this loop past its end.
    for (const MemberDefinition *Member = Layout; Member->Type != EndMember; ++Member)
    {
        MString Name(Member->Name);
        MString Line = Name + ": ";
        switch (Member->Type)
        {
        case Int32Member:
        {
            int Value = 0;
            Mesh.getIntBlindData(Component, ComponentType, TypeId, Name, Value);
            Line += (double)Value;
            Line += " (integer)";
            break;
        }
        case Real32Member:
        {
            // Fetched as a double, which is why the line says so although the layout calls the
            // member Real32Member.
            double Value = 0;
            Mesh.getDoubleBlindData(Component, ComponentType, TypeId, Name, Value);
            Line += Value;
            Line += " (double)";
            break;
        }
        case StringMember:
        {
            MString Value;
            Mesh.getStringBlindData(Component, ComponentType, TypeId, Name, Value);
            Line += "\"" + Value + "\" (string)";
            break;
        }
        case ReferenceToArrayMember:
        {
            MString Value;
            Mesh.getBinaryBlindData(Component, ComponentType, TypeId, Name, Value);
            // Binary data arrives in an MString and may hold any bytes, so only its length is
            // printed.
            Line += (int)Value.length();
            Line += " bytes (binary)";
            break;
        }
        default:
            Line += "(unrecognized)";
            break;
        }
        MGlobal::displayInfo(Line);
    }
}
