#ifndef TESSOM_SKELETON_CONVERSION_H
#define TESSOM_SKELETON_CONVERSION_H

// The "Skeletons" stage's conversion: every tool node becomes one skeleton
// of the file, its bones ordered parents first, and every bone entry learns
// its index in that skeleton (the mesh and animation conversions rely on
// it, the model conversion on the node's skeleton).

#include "rt/tessom_transform.h"

struct MayaExportContext;
struct SceneFileData;
struct ToolBoneEntry;
struct ToolNode;

// Builds the node's skeleton from its bone entries whose data is included
// (a bone whose parent is left out becomes a root), names it after the
// model and its bones after their entries, links light and camera records
// and extended data, appends it to FileInfo.Skeletons and sets it as the
// node's skeleton. Each included entry's BoneIndex becomes its written
// index; excluded entries keep theirs. When the skeleton cannot be made,
// the warning "Skeleton <model> stored by reference only" is logged and the
// node keeps none (the indices are then those of the included bones in
// list order).
void ConvertSkeleton(MayaExportContext *ToolContext, ToolNode *Node, SceneFileData *Data);

// Numbers the node's bone entries 0, 1, 2, ... in list order; writes nothing.
void IndexUnexportedSkeleton(ToolNode *Node);

// The bone's transforms from the tool (relative to its parent bone, and in
// the world), each with the identity check's flags.
void GetToolBoneTransforms(MayaExportContext *ToolContext, ToolBoneEntry *Bone, Transform *Local,
                           Transform *World);

#endif
