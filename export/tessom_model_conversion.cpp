// Model conversion: a tool node into one model of the file.

#include "export/tessom_model_conversion.h"

#include "export/tessom_scene_parser.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_tool_interface.h"
#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory_arena.h"

#include <cmath>

namespace
{

// Setting ids looked up in the tree item of the model being converted. The three translation and
// three orientation ids each stand for one axis that the placement may take over.
enum : uint32
{
    MoveToOriginSetting = 97,
    XTranslationSetting = 167,
    YTranslationSetting = 168,
    ZTranslationSetting = 169,
    XOrientationSetting = 170,
    YOrientationSetting = 171,
    ZOrientationSetting = 172
};

// Two limits that work together: up to the first, a length is not divided by and the quaternion
// becomes zero. The second is ten times larger, so a quaternion zeroed that way also falls below
// it and is replaced by the identity.
const real32 QuaternionZeroLength = 0.00001f;
const real32 PlacementOrientationCutoff = 0.0001f;

// The root bone keeps its world transform: placement after the moved bone
// is the bone as it was.
void MoveRootBoneToOrigin(const SettingsTreeItem *Item, model *Model, bone *Root)
{
    // The placement is built from the bone's transform before that transform is changed. With only
    // the x translation on and no orientation axis, a root at (3, 0, 5) gives a placement of (3,
    // 0, 0) and is left at (0, 0, 5).
    PlacementTransformFromFlags(Item, Root->Transform.Position, Root->Transform.Orientation,
                                &Model->InitialPlacement);
    Transform Inverse;
    BuildInverseTransform(&Inverse, &Model->InitialPlacement);
    PreMultiplyTransform(&Root->Transform, &Inverse);
}

// Needs the mesh stage to have run, since it reads the mesh recorded on each of the node's
// entries. On return without an array, the model has no bindings but stays in the file.
void BindConvertedMeshes(ToolNode *Node, model *Model, MemoryArena *Arena)
{
    if (Node->MeshEntryCount <= 0)
    {
        return;
    }
    // Sized for every entry of the node, though fewer may be used.
    Model->MeshBindings =
        (model_mesh_binding *)ArenaPush(Arena, (uint32)Node->MeshEntryCount * sizeof(model_mesh_binding));
    if (!Model->MeshBindings)
    {
        Log(LogWarning, LogOriginExporter, "%s(%d): No memory for the mesh bindings of model %s", __FILE__,
            __LINE__, Model->Name);
        return;
    }
    ToolEntryIterator Iterator;
    for (NodeMeshEntries(&Iterator, Node); CurrentMeshEntry(&Iterator); NextEntry(&Iterator))
    {
        mesh *Mesh = CurrentMeshEntry(&Iterator)->Mesh;
        if (Mesh)
        {
            // The count moves only when a mesh is stored, so the bindings have no gaps: of three
            // entries whose second has no mesh, the first and third become bindings 0 and 1.
            Model->MeshBindings[Model->MeshBindingCount++].Mesh = Mesh;
        }
    }
}

} // namespace

void ConvertModel(ToolNode *Node, SceneFileData *Data)
{
    model *Model = (model *)ArenaPush(Data->Arena, sizeof(model));
    if (!Model)
    {
        Log(LogWarning, LogOriginExporter, "%s(%d): No memory for model %s", __FILE__, __LINE__,
            CopyModelName(Data->ToolContext, Node, Data->Strings));
        return;
    }
    MakeEmptyDataTypeObject(ModelType, Model);
    // The file's array keeps the pointer, so the fields filled in below still reach the file.
    AppendModelToFileInfo(Data, Model);
    Model->Name = CopyModelName(Data->ToolContext, Node, Data->Strings);
    Model->Skeleton = Node->Skeleton;

    const SettingsTreeItem *Item = Node->ModelSettingsItem;
    if (Model->Skeleton && Model->Skeleton->BoneCount > 0 && GetSettingBool(Item, MoveToOriginSetting))
    {
        MoveRootBoneToOrigin(Item, Model, &Model->Skeleton->Bones[0]);
    }
    // Decides on the bindings alone; name, skeleton and placement are already set by now.
    if (IsDataIncluded(Item))
    {
        BindConvertedMeshes(Node, Model, Data->Arena);
    }
}

void PlacementTransformFromFlags(const SettingsTreeItem *Item, const real32 *Position, const real32 *Orientation,
                                 Transform *Placement)
{
    const real32 KeptPosition[3] = {Position[0] * FlagToUnit(XTranslationSetting, Item),
                                    Position[1] * FlagToUnit(YTranslationSetting, Item),
                                    Position[2] * FlagToUnit(ZTranslationSetting, Item)};
    real32 KeptOrientation[4] = {Orientation[0] * FlagToUnit(XOrientationSetting, Item),
                                 Orientation[1] * FlagToUnit(YOrientationSetting, Item),
                                 Orientation[2] * FlagToUnit(ZOrientationSetting, Item), Orientation[3]};
    // The length tested is the one before scaling. A half turn about x, (1, 0, 0, 0), with x
    // switched off leaves four zeros and length 0, hence the identity; (0.6, 0, 0, 0.8) leaves (0,
    // 0, 0, 0.8), which normalises to (0, 0, 0, 1).
    if (NormalizeQuaternionOrZero(KeptOrientation) < PlacementOrientationCutoff)
    {
        VectorCopy4(KeptOrientation, IdentityOrientation);
    }
    SetTransformWithIdentityCheck(Placement, KeptPosition, KeptOrientation, IdentityScaleShear);
}

real32 NormalizeQuaternionOrZero(real32 *Quaternion)
{
    real32 Length = std::sqrt(Quaternion[0] * Quaternion[0] + Quaternion[1] * Quaternion[1] +
                              Quaternion[2] * Quaternion[2] + Quaternion[3] * Quaternion[3]);
    // A factor of 0 avoids dividing by a vanishing length; the caller can recognise that case by
    // the returned length.
    real32 Scale = Length > QuaternionZeroLength ? 1 / Length : 0;
    for (int32 Component = 0; Component < 4; ++Component)
    {
        Quaternion[Component] *= Scale;
    }
    return Length;
}

real32 FlagToUnit(uint32 SettingId, const SettingsTreeItem *Item)
{
    return GetSettingBool(Item, SettingId) ? 1.0f : 0.0f;
}
