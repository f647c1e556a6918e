// Skeleton conversion: a tool node's bones into one skeleton of the file.

#include "export/tessom_skeleton_conversion.h"

#include "export/tessom_scene_parser.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_tool_interface.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_skeleton_builder.h"

namespace
{

// Visits the node's bone entries whose data is included, in list order.
template <typename Visitor>
void ForEachIncludedBone(ToolNode *Node, Visitor Visit)
{
    ToolEntryIterator Iterator;
    for (NodeBoneEntries(&Iterator, Node); CurrentBoneEntry(&Iterator); NextBoneEntry(&Iterator))
    {
        ToolBoneEntry *Bone = CurrentBoneEntry(&Iterator);
        if (IsDataIncluded(Bone->SettingsItem))
        {
            Visit(Bone);
        }
    }
}

// Gives each included bone its builder index and adds its transforms.
void AddIncludedBones(MayaExportContext *ToolContext, ToolNode *Node, SkeletonBuilder *Builder)
{
    int32 Included = 0;
    ForEachIncludedBone(Node, [&](ToolBoneEntry *Bone) {
        Bone->BoneIndex = Included++;
        Transform Local, World;
        GetToolBoneTransforms(ToolContext, Bone, &Local, &World);
        AddBone(Builder, Local.Position, Local.Orientation, Local.ScaleShear, World.Position, World.Orientation,
                World.ScaleShear);
    });
}

// A parent left out of the export still carries -1, so its child becomes
// a root.
void LinkIncludedBones(MayaExportContext *ToolContext, ToolNode *Node, SkeletonBuilder *Builder)
{
    ForEachIncludedBone(Node, [&](ToolBoneEntry *Bone) {
        ToolBoneEntry *Parent = GetParentBone(ToolContext, Bone);
        SetBoneParent(Builder, Bone->BoneIndex, Parent ? Parent->BoneIndex : -1);
    });
}

template <typename Record>
Record *NewEmptyRecord(MemoryArena *Arena, const MemberDefinition *Type)
{
    Record *Made = (Record *)ArenaPush(Arena, sizeof(Record));
    if (Made)
    {
        MakeEmptyDataTypeObject(Type, Made);
    }
    return Made;
}

void FillWrittenBone(MayaExportContext *ToolContext, ToolBoneEntry *Bone, bone *Record, SceneFileData *Data)
{
    Record->Name = CopyBoneName(ToolContext, Bone, Data->Strings);
    if (IsLightBone(ToolContext, Bone))
    {
        Record->LightInfo = NewEmptyRecord<light_info>(Data->Arena, LightInfoType);
    }
    if (IsCameraBone(ToolContext, Bone))
    {
        Record->CameraInfo = NewEmptyRecord<camera_info>(Data->Arena, CameraInfoType);
    }
    if (IsArtToolDataIncluded(Bone->SettingsItem))
    {
        BuildBoneExtendedData(ToolContext, Bone, Record, Data->Arena, Data->Strings);
    }
}

// The written index of each included bone, from the builder's table (in
// the order the bones were added), and the written records' names, light
// and camera records and extended data.
void NameWrittenBones(MayaExportContext *ToolContext, ToolNode *Node, skeleton *Skeleton, const int32 *WrittenIndex,
                      SceneFileData *Data)
{
    int32 Added = 0;
    ForEachIncludedBone(Node, [&](ToolBoneEntry *Bone) {
        Bone->BoneIndex = WrittenIndex[Added++];
        FillWrittenBone(ToolContext, Bone, &Skeleton->Bones[Bone->BoneIndex], Data);
    });
}

// Lays the builder's skeleton into the arena (freeing the builder in every
// case); null when the memory cannot be had.
skeleton *WriteSkeletonIntoArena(SkeletonBuilder *Builder, MemoryArena *Arena, int32 *WrittenIndex)
{
    void *Memory = WrittenIndex ? ArenaPush(Arena, GetSkeletonResultSize(Builder)) : nullptr;
    return WriteSkeletonInPlace(Builder, Memory, WrittenIndex);
}

} // namespace

void ConvertSkeleton(MayaExportContext *ToolContext, ToolNode *Node, SceneFileData *Data)
{
    SkeletonBuilder *Builder = NewSkeletonBuilder(Node->BoneEntryCount);
    AddIncludedBones(ToolContext, Node, Builder);
    LinkIncludedBones(ToolContext, Node, Builder);

    int32 *WrittenIndex = Builder ? (int32 *)TessomAllocate((uint32)Node->BoneEntryCount * sizeof(int32)) : nullptr;
    skeleton *Skeleton = WriteSkeletonIntoArena(Builder, Data->Arena, WrittenIndex);
    if (!Skeleton)
    {
        Log(LogWarning, LogOriginExporter, "%s(%d): Skeleton %s stored by reference only", __FILE__, __LINE__,
            CopyModelName(ToolContext, Node, Data->Strings));
        TessomDeallocate(WrittenIndex);
        return;
    }
    Node->Skeleton = Skeleton;
    AppendSkeletonToFileInfo(Data, Skeleton);
    Skeleton->Name = CopyModelName(ToolContext, Node, Data->Strings);
    NameWrittenBones(ToolContext, Node, Skeleton, WrittenIndex, Data);
    TessomDeallocate(WrittenIndex);
}

void IndexUnexportedSkeleton(ToolNode *Node)
{
    int32 Index = 0;
    ToolEntryIterator Iterator;
    for (NodeBoneEntries(&Iterator, Node); CurrentBoneEntry(&Iterator); NextBoneEntry(&Iterator))
    {
        CurrentBoneEntry(&Iterator)->BoneIndex = Index++;
    }
}

void GetToolBoneTransforms(MayaExportContext *ToolContext, ToolBoneEntry *Bone, Transform *Local, Transform *World)
{
    real32 LocalPosition[3], LocalOrientation[4], LocalScaleShear[9];
    real32 WorldPosition[3], WorldOrientation[4], WorldScaleShear[9];
    GetBoneTransforms(ToolContext, Bone, LocalPosition, LocalOrientation, LocalScaleShear, WorldPosition,
                      WorldOrientation, WorldScaleShear);
    SetTransformWithIdentityCheck(Local, LocalPosition, LocalOrientation, LocalScaleShear);
    SetTransformWithIdentityCheck(World, WorldPosition, WorldOrientation, WorldScaleShear);
}
