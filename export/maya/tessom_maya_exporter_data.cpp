// The exporter's data on Maya nodes.

#include "export/maya/tessom_maya_exporter_data.h"

#include "export/maya/tessom_maya_tool_values.h"
#include "export/tessom_tool_interface.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MFnPluginData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MTypeId.h>

namespace
{

// Adds the hidden attribute to the node and gives it a new, empty value,
// which Maya owns from then on.
void AddExporterDataAttribute(MFnDependencyNode &Function)
{
    MFnTypedAttribute Typed;
    MObject Attribute = Typed.create(ExporterDataAttributeName, ExporterDataAttributeShortName,
                                     MTypeId(TessomDataAttachmentId), MObject::kNullObj);
    // Hidden and not keyable keep the attribute out of the channel box, and not connectable keeps
    // other nodes from driving it. Storable is left at its default of true, which lets the value
    // be saved with the scene.
    Typed.setHidden(true);
    Typed.setKeyable(false);
    Typed.setConnectable(false);
    Function.addAttribute(Attribute, MFnDependencyNode::kNormalAttr);
    // The attribute is looked up again by name, so a null result tells that the addition did not
    // take, and no value is then set.
    Attribute = Function.attribute(ExporterDataAttributeName);
    if (!Attribute.isNull())
    {
        MFnPluginData Data;
        // A typed attribute made with a null default holds no data object. Without this value
        // ExporterDataValue would find nothing to read, and no record could be added.
        MObject Value = Data.create(MTypeId(TessomDataAttachmentId));
        Function.findPlug(Attribute).setValue(Value);
    }
}

// The value the attribute holds, read into Holder, which keeps it alive: a
// copy whose record list is the one the node keeps, so records reached
// through it are the node's own. Null when there is none or it is of another
// type (an attribute of this name that a scene made for something else).
TessomDataAttachment *ExporterDataValue(const MFnDependencyNode &Function, const MObject &Attribute,
                                        MObject &Holder)
{
    MStatus Status;
    MPlug Plug = Function.findPlug(Attribute, &Status);
    // Holder is null when the attribute exists but was never given a value, which counts as having
    // no data.
    if (!Status || !Plug.getValue(Holder) || Holder.isNull())
    {
        return nullptr;
    }
    MFnPluginData Data(Holder, &Status);
    // This comparison is what makes the cast below valid: constData returns the general MPxData
    // pointer, and only the type id shows which class stands behind it.
    if (!Status || Data.typeId() != MTypeId(TessomDataAttachmentId))
    {
        return nullptr;
    }
    // The const is cast away because callers add and clear records in place, without a setValue
    // afterwards. The pointer must not be used once Holder is gone.
    return const_cast<TessomDataAttachment *>(static_cast<const TessomDataAttachment *>(Data.constData()));
}

} // namespace

// Asking for a record can change the scene: the first call on a node adds the attribute and then
// an empty record, while later calls with the same id find that record. Different ids share the
// one attribute, so a node can serve several kinds of settings.
ExporterDataRecord *GetExporterDataRecord(const MObject &Node, uint32 Id)
{
    MStatus Status;
    MFnDependencyNode Function(Node, &Status);
    if (!Status)
    {
        return nullptr;
    }
    MObject Attribute = Function.attribute(ExporterDataAttributeName);
    if (Attribute.isNull())
    {
        AddExporterDataAttribute(Function);
        Attribute = Function.attribute(ExporterDataAttributeName);
        // Still null means that the node did not accept the attribute, so there is no place for a
        // record.
        if (Attribute.isNull())
        {
            return nullptr;
        }
    }
    // Holder ends with this function, yet the returned record outlives it, because the record list
    // belongs to the node's own value and is merely shared by the copy read here.
    MObject Holder;
    TessomDataAttachment *Value = ExporterDataValue(Function, Attribute, Holder);
    return Value ? FindOrAddRecord(Value, Id) : nullptr;
}

void ClearExporterData(const MObject &Node)
{
    MStatus Status;
    MFnDependencyNode Function(Node, &Status);
    if (!Status)
    {
        return;
    }
    MObject Attribute = Function.attribute(ExporterDataAttributeName);
    MObject Holder;
    // Unlike GetExporterDataRecord, clearing never adds the attribute, so a node without settings
    // is left unchanged. Record handles taken earlier from this node must not be used afterwards.
    TessomDataAttachment *Value = Attribute.isNull() ? nullptr : ExporterDataValue(Function, Attribute, Holder);
    if (Value)
    {
        ClearRecords(Value);
    }
}

MObject GetRenderGlobalsNode()
{
    MSelectionList List;
    MObject Node;
    // When the name is not found, Node stays the null object. GetExporterDataRecord then fails to
    // attach its function set and gives null, so the scene-wide getters below need no check of
    // their own.
    if (List.add("defaultRenderGlobals"))
    {
        List.getDependNode(0, Node);
    }
    return Node;
}

ExporterDataRecord *GetSettingsTreeRecord(MayaExportContext *)
{
    return GetExporterDataRecord(GetRenderGlobalsNode(), SettingsTreeRecordId);
}

ExporterDataRecord *GetFileSettingsRecord(MayaExportContext *)
{
    return GetExporterDataRecord(GetRenderGlobalsNode(), FileSettingsRecordId);
}

// One animation per scene: its settings are the scene's.
ExporterDataRecord *GetAnimationSettingsRecord(MayaExportContext *, ToolAnimationEntry *)
{
    return GetExporterDataRecord(GetRenderGlobalsNode(), AnimationSettingsRecordId);
}

ExporterDataRecord *GetModelSettingsRecord(MayaExportContext *Context, ToolNode *Node)
{
    // The carrier is worked out anew on each call, so a change in which bone is shallowest makes
    // the model's settings be looked for on another node. A model without bones has no carrier and
    // gets null.
    ToolBoneEntry *Carrier = FindShallowestBoneEntry(Context, Node);
    return Carrier ? GetExporterDataRecord(Carrier->Value->Path.node(), ModelSettingsRecordId) : nullptr;
}

ExporterDataRecord *GetTrackGroupSettingsRecord(MayaExportContext *Context, ToolNode *Node)
{
    // The same carrier as for the model settings, told apart by the record id. That one node can
    // thus hold four records: model, track group, bone and bone animation.
    ToolBoneEntry *Carrier = FindShallowestBoneEntry(Context, Node);
    return Carrier ? GetExporterDataRecord(Carrier->Value->Path.node(), TrackGroupSettingsRecordId) : nullptr;
}

ExporterDataRecord *GetBoneSettingsRecord(MayaExportContext *, ToolBoneEntry *Bone)
{
    // The record hangs on the node and not on the path, so all instances of one transform share
    // their settings.
    return GetExporterDataRecord(Bone->Value->Path.node(), BoneSettingsRecordId);
}

ExporterDataRecord *GetBoneAnimationSettingsRecord(MayaExportContext *, ToolBoneEntry *Bone)
{
    return GetExporterDataRecord(Bone->Value->Path.node(), BoneAnimationSettingsRecordId);
}

ExporterDataRecord *GetTextureSettingsRecord(MayaExportContext *, ToolTextureEntry *Texture)
{
    return GetExporterDataRecord(Texture->Value->Node, TextureSettingsRecordId);
}

ExporterDataRecord *GetMaterialSettingsRecord(MayaExportContext *, ToolMaterialEntry *Material)
{
    return GetExporterDataRecord(Material->Value->Node, MaterialSettingsRecordId);
}

ExporterDataRecord *GetMeshSettingsRecord(MayaExportContext *, ToolMeshEntry *Mesh)
{
    // As with bones, instanced paths to one shape lead to the same record.
    return GetExporterDataRecord(Mesh->Value->Path.node(), MeshSettingsRecordId);
}

void SetExporterDataRecord(ExporterDataRecord *Record, uint32 Size, const void *Bytes)
{
    SetRecordBytes(Record, Size, Bytes);
}

const void *GetExporterDataBytes(ExporterDataRecord *Record)
{
    // An empty record gives null whatever Data holds, so a freshly made record reads as having no
    // settings yet. The record itself must not be null here, so callers check the getters' result
    // first.
    return Record->Size ? Record->Data : nullptr;
}

uint32 GetExporterDataSize(ExporterDataRecord *Record)
{
    return Record->Size;
}

// Records belong to the node's value and not to the caller, so there is nothing to give back.
void ReleaseExporterDataRecord(ExporterDataRecord *)
{
}
