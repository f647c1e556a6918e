#ifndef TESSOM_TOOL_RECORDS_H
#define TESSOM_TOOL_RECORDS_H

// The settings records that the tool keeps in its scene: one byte record per
// scene object and category, and the scene-wide records of the file
// settings, the animation and the top of the settings tree. The exporter
// core holds them only as opaque handles and reaches their bytes through the
// operations below; the tool's front end implements them.

#include "export/tessom_tool_node_graph.h"
#include "rt/tessom_types.h"

struct ExporterDataRecord;
struct MayaExportContext;

// The record ids, which are also what scene files store.
enum SettingsRecordId
{
    ModelSettingsRecordId = 0,
    BoneSettingsRecordId = 1,
    TextureSettingsRecordId = 2,
    MaterialSettingsRecordId = 3,
    MeshSettingsRecordId = 4,
    AnimationSettingsRecordId = 5,
    // The root's and each category's settings, as a tree blob of depth 1.
    SettingsTreeRecordId = 6,
    BoneAnimationSettingsRecordId = 7,
    TrackGroupSettingsRecordId = 8,
    FileSettingsRecordId = 9
};

// Each gives the object's record of its category, made (empty) when the
// object carries none yet; null when the object has no node to carry it (a
// model without bones) or no record can be had. Every handle is given back
// with ReleaseExporterDataRecord.
ExporterDataRecord *GetSettingsTreeRecord(MayaExportContext *Context);
ExporterDataRecord *GetFileSettingsRecord(MayaExportContext *Context);
ExporterDataRecord *GetAnimationSettingsRecord(MayaExportContext *Context, ToolAnimationEntry *Animation);
ExporterDataRecord *GetModelSettingsRecord(MayaExportContext *Context, ToolNode *Node);
ExporterDataRecord *GetTrackGroupSettingsRecord(MayaExportContext *Context, ToolNode *Node);
ExporterDataRecord *GetBoneSettingsRecord(MayaExportContext *Context, ToolBoneEntry *Bone);
ExporterDataRecord *GetBoneAnimationSettingsRecord(MayaExportContext *Context, ToolBoneEntry *Bone);
ExporterDataRecord *GetTextureSettingsRecord(MayaExportContext *Context, ToolTextureEntry *Texture);
ExporterDataRecord *GetMaterialSettingsRecord(MayaExportContext *Context, ToolMaterialEntry *Material);
ExporterDataRecord *GetMeshSettingsRecord(MayaExportContext *Context, ToolMeshEntry *Mesh);

// Replaces the record's bytes with a copy of Size bytes (0 empties it); a
// copy that cannot be had leaves it empty.
void SetExporterDataRecord(ExporterDataRecord *Record, uint32 Size, const void *Bytes);
// The record's bytes, null when it is empty; GetExporterDataSize gives how
// many there are, so that nothing reads past them.
const void *GetExporterDataBytes(ExporterDataRecord *Record);
uint32 GetExporterDataSize(ExporterDataRecord *Record);
// Gives a handle back after its load or store; null is allowed.
void ReleaseExporterDataRecord(ExporterDataRecord *Record);

#endif
