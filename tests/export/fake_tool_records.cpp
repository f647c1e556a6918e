// The fake tool's settings records.

#include "tests/export/fake_tool_records.h"

#include "export/tessom_tool_records.h"

#include <map>
#include <utility>

// Keeps settings records in one map keyed by record id and object, and hands out pointers into it
// as handles. Each getter picks the key and goes through Handle, which makes a missing record and
// counts the handle as outstanding. Releasing lowers that count but keeps the record, so bytes
// written through one handle are seen by the next one for the same key.
struct ExporterDataRecord
{
    FakeRecordBytes Bytes;
};

namespace
{

// A map because its elements stay put when others are added, which keeps open handles and found
// byte vectors valid until the records are cleared.
std::map<std::pair<uint32, const void *>, ExporterDataRecord> Records;
int Outstanding = 0;

ExporterDataRecord *Handle(uint32 Id, const void *Object)
{
    ++Outstanding;
    // Indexing makes an empty record on first use, so merely asking for one raises
    // FakeRecordCount.
    return &Records[{Id, Object}];
}

} // namespace

void ClearFakeRecords()
{
    // Destroys the records behind any handles still open, so those must not be used afterwards.
    Records.clear();
    Outstanding = 0;
}

int FakeRecordCount()
{
    return (int)Records.size();
}

int OutstandingFakeRecordHandles()
{
    return Outstanding;
}

FakeRecordBytes *FindFakeRecord(uint32 Id, const void *Object)
{
    // Uses find rather than indexing, so that looking does not make a record.
    auto Found = Records.find({Id, Object});
    return Found == Records.end() ? nullptr : &Found->second.Bytes;
}

void ForEachFakeRecord(const std::function<void(uint32 Id, const FakeRecordBytes &Bytes)> &Visit)
{
    // Goes in order of id, then object. Visit must not clear the records while this loop runs.
    for (const auto &Each : Records)
    {
        Visit(Each.first.first, Each.second.Bytes);
    }
}

void SetFakeRecord(uint32 Id, const void *Object, const FakeRecordBytes &Bytes)
{
    Records[{Id, Object}].Bytes = Bytes;
}

ExporterDataRecord *GetSettingsTreeRecord(MayaExportContext *)
{
    return Handle(SettingsTreeRecordId, nullptr);
}

ExporterDataRecord *GetFileSettingsRecord(MayaExportContext *)
{
    return Handle(FileSettingsRecordId, nullptr);
}

ExporterDataRecord *GetAnimationSettingsRecord(MayaExportContext *, ToolAnimationEntry *)
{
    // The animation is ignored: all animations share one record.
    return Handle(AnimationSettingsRecordId, nullptr);
}

ExporterDataRecord *GetModelSettingsRecord(MayaExportContext *, ToolNode *Node)
{
    // Without a bone there is no key. Null is returned before Handle runs, so no record is made
    // and no handle counted.
    return Node->FirstBoneEntry ? Handle(ModelSettingsRecordId, Node->FirstBoneEntry) : nullptr;
}

ExporterDataRecord *GetTrackGroupSettingsRecord(MayaExportContext *, ToolNode *Node)
{
    return Node->FirstBoneEntry ? Handle(TrackGroupSettingsRecordId, Node->FirstBoneEntry) : nullptr;
}

ExporterDataRecord *GetBoneSettingsRecord(MayaExportContext *, ToolBoneEntry *Bone)
{
    return Handle(BoneSettingsRecordId, Bone);
}

ExporterDataRecord *GetBoneAnimationSettingsRecord(MayaExportContext *, ToolBoneEntry *Bone)
{
    return Handle(BoneAnimationSettingsRecordId, Bone);
}

ExporterDataRecord *GetTextureSettingsRecord(MayaExportContext *, ToolTextureEntry *Texture)
{
    return Handle(TextureSettingsRecordId, Texture);
}

ExporterDataRecord *GetMaterialSettingsRecord(MayaExportContext *, ToolMaterialEntry *Material)
{
    return Handle(MaterialSettingsRecordId, Material);
}

ExporterDataRecord *GetMeshSettingsRecord(MayaExportContext *, ToolMeshEntry *Mesh)
{
    return Handle(MeshSettingsRecordId, Mesh);
}

void SetExporterDataRecord(ExporterDataRecord *Record, uint32 Size, const void *Bytes)
{
    // Replaces the old contents. A Size of 0 leaves the record in the map but empty.
    Record->Bytes.assign((const uint8 *)Bytes, (const uint8 *)Bytes + Size);
}

const void *GetExporterDataBytes(ExporterDataRecord *Record)
{
    // An empty record reads as null, whether it was just made or was set with no bytes.
    return Record->Bytes.empty() ? nullptr : Record->Bytes.data();
}

uint32 GetExporterDataSize(ExporterDataRecord *Record)
{
    return (uint32)Record->Bytes.size();
}

void ReleaseExporterDataRecord(ExporterDataRecord *Record)
{
    if (Record)
    {
        --Outstanding;
    }
}
