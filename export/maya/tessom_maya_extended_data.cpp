// Extended data: a Maya node's attributes as the members of a variant.

#include "export/maya/tessom_maya_extended_data.h"

#include "export/maya/tessom_maya_export_context.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_string_table.h"
#include "rt/tessom_variant_builder.h"

#include <maya/MFnAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnStringData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPlugArray.h>

namespace
{

// The material entry whose node feeds the plug, or null.
ToolMaterialEntry *FeedingMaterialEntry(MayaExportContext *Context, const MPlug &Plug)
{
    MPlugArray Sources;
    if (!Plug.connectedTo(Sources, true, false) || Sources.length() == 0)
    {
        return nullptr;
    }
    // Null also covers a plug fed by something that is no recorded material. Materials must
    // therefore be in the context's table before the attributes that refer to them are read.
    return FindMaterialEntry(Context, Sources[0].node());
}


// Each element's string, interned, in an array of `strings` objects from
// the arena; nothing when the array cannot be had.
void AddStringArrayMember(VariantBuilder *Builder, StringTable *Strings, MemoryArena *Arena, const char *Name,
                          const MPlug &Plug)
{
    unsigned Count = Plug.numElements();
    const char **Elements = (const char **)ArenaPush(Arena, Count * (uint32)sizeof(const char *));
    // A null array is a failure only when there are elements to store; an empty attribute still
    // becomes a member with zero strings.
    if (!Elements && Count > 0)
    {
        return;
    }
    for (unsigned Index = 0; Index < Count; ++Index)
    {
        // Interning is needed because the MString is a temporary that ends with this statement,
        // while the array keeps the pointer. Physical indices close the gaps of a sparse array:
        // elements at logical 0 and 5 become entries 0 and 1.
        Elements[Index] = InternString(Strings, GetStringPlugValue(Plug.elementByPhysicalIndex(Index)).asChar());
    }
    VariantBuilderAddArrayReference(Builder, Name, (int32)Count, StringType, Elements);
}

void AddTypedMember(VariantBuilder *Builder, StringTable *Strings, MemoryArena *Arena, const char *Name,
                    const MPlug &Plug)
{
    MFnTypedAttribute Typed(Plug.attribute());
    // Typed attributes also carry matrices, meshes, curves and the like, which have no member form
    // here and are passed over.
    if (Typed.attrType() != MFnData::kString)
    {
        return;
    }
    if (Typed.isArray())
    {
        AddStringArrayMember(Builder, Strings, Arena, Name, Plug);
        return;
    }
    VariantBuilderAddString(Builder, Name, GetStringPlugValue(Plug).asChar());
}

void AddAttributeMember(MayaExportContext *Context, VariantBuilder *Builder, StringTable *Strings,
                        MemoryArena *Arena, const MObject &Node, const MString &NodeName, const MObject &Attribute)
{
    MPlug Plug(Node, Attribute);
    // The plug name is kept in a local because Name points into its characters and must stay valid
    // until the member is added.
    MString PlugName = Plug.name();
    const char *Name = SkipNodeNamePrefix(PlugName.asChar(), NodeName.asChar());
    // The material test comes before the name filter and the type tests. A connected material thus
    // wins over the plug's own value, and one attribute never yields two members.
    if (ToolMaterialEntry *Material = FeedingMaterialEntry(Context, Plug))
    {
        VariantBuilderAddReference(Builder, Name, MaterialType, Material->Material);
        return;
    }
    if (!IsExportableAttributeName(Name))
    {
        return;
    }
    if (Attribute.apiType() == MFn::kTypedAttribute)
    {
        AddTypedMember(Builder, Strings, Arena, Name, Plug);
        return;
    }
    // A plug with no readable number matches neither branch below and adds nothing.
    PlugNumber Number = ReadPlugNumber(Plug);
    if (Number.Kind == IntegerPlugNumber)
    {
        VariantBuilderAddInt32(Builder, Name, Number.Integer);
    }
    else if (Number.Kind == RealPlugNumber)
    {
        VariantBuilderAddReal32(Builder, Name, Number.Real);
    }
}

} // namespace

void AddNodeAttributeMembers(MayaExportContext *Context, VariantBuilder *Builder, StringTable *Strings,
                             MemoryArena *Arena, const MObject &Node)
{
    MFnDependencyNode Function(Node);
    MString NodeName = Function.name();
    unsigned Count = Function.attributeCount();
    // Maya lists the children of compounds as attributes of their own, so a transform's translate
    // adds nothing itself, while translateX, translateY and translateZ each add a real member.
    for (unsigned Index = 0; Index < Count; ++Index)
    {
        AddAttributeMember(Context, Builder, Strings, Arena, Node, NodeName, Function.attribute(Index));
    }
}

void BuildNodeExtendedData(MayaExportContext *Context, const MObject &Node, VariantReference *Variant,
                           MemoryArena *Arena, StringTable *Strings)
{
    VariantBuilder *Builder = CreateVariantBuilder(Strings);
    if (!Builder)
    {
        return;
    }
    AddNodeAttributeMembers(Context, Builder, Strings, Arena, Node);
    // The sizes are final only once all members are added, so this must follow
    // AddNodeAttributeMembers. Object and type are separate blocks, and both must be taken before
    // the builder writes into them.
    void *Object = ArenaPush(Arena, VariantBuilderObjectSize(Builder));
    void *Type = ArenaPush(Arena, VariantBuilderTypeSize(Builder));
    VariantBuilderFinish(Builder, Type, &Variant->Type, Object, &Variant->Object);
}

MString GetStringPlugValue(const MPlug &Plug)
{
    MObject Data;
    if (!Plug.getValue(Data, MDGContext::fsNormal))
    {
        return MString();
    }
    // The string is returned by value, so it does not depend on Data, which ends here. Callers
    // that keep the characters must hold the MString or intern them.
    return MFnStringData(Data).string();
}
