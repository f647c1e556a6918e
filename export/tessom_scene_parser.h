#ifndef TESSOM_SCENE_PARSER_H
#define TESSOM_SCENE_PARSER_H

// The scene parser's frame: one parse of a tool scene (ParsedScene), from
// the start of an export to its end, and the stage driver that turns the
// scene and its settings into the FileInfo of a TS2 file (textures,
// materials, skeletons, meshes, models, animations, with progress and
// cancel), converts it to the chosen coordinate system and unit scale,
// chooses the file section of every object type and lays the whole tree
// into a file builder. All file data lives in the parse's arena until the
// parse ends.

#include "rt/tessom_object_types.h"
#include "rt/tessom_types.h"

struct DataTreeWriter;
struct FileBuilder;
struct MayaExportContext;
struct MemoryArena;
struct ProgressWindow;
struct SettingsTreeItem;
struct StringTable;
struct ToolNodeGraph;

struct ParsedScene
{
    SettingsTreeItem *SettingsRoot;
    MemoryArena *Arena;
    StringTable *Strings;
    MayaExportContext *ToolContext; // the caller's, not owned
    ToolNodeGraph *NodeGraph;
};

// The room of each FileInfo array, taken before the stages begin.
struct FileInfoCapacity
{
    int32 Textures;
    int32 Materials;
    int32 Skeletons;
    int32 VertexDatas;
    int32 TriTopologies;
    int32 Meshes;
    int32 Models;
    int32 TrackGroups;
    int32 Animations;
};

// One run of BuildFileFromScene, handed to every conversion.
struct SceneFileData
{
    SettingsTreeItem *FileSettings;
    DataTreeWriter *Writer;
    MemoryArena *Arena;
    StringTable *Strings;
    MayaExportContext *ToolContext;
    ToolNodeGraph *NodeGraph;
    FileInfo File;
    FileInfoCapacity Capacity;
};

enum
{
    // Vertex datas of room per mesh entry: its own and one per extracted frame.
    VertexDatasPerMesh = 256,
    // The file sections that every export creates.
    ExportSectionCount = 8
};

// A parse of the scene: arena, string table, the node graph built by the
// tool and the settings tree built from the scene. Null when one of them
// cannot be made (logged) or the record cannot be had; nothing of the
// attempt survives then.
ParsedScene *BeginSceneParse(MayaExportContext *ToolContext);
// Hands the whole settings tree back to the scene.
void StoreSceneSettings(ParsedScene *Scene);
// Frees the node graph (through the tool), the string table, the arena with
// the settings tree and all file data, and the record; null is allowed.
void EndSceneParse(ParsedScene *Scene);

// Builds the file data stage by stage and, unless the user cancelled, lays
// it into Builder. True when it was laid in or the user cancelled (the
// caller finds the cancel through the progress window); false when the
// tree writer cannot be begun or writing into the builder fails.
bool32 BuildFileFromScene(ParsedScene *Scene, FileBuilder *Builder, ProgressWindow *Progress);

// The section chosen in a placement combo: its selected choice's section,
// or DefaultSection for "(allow default placement)" and for a choice that
// names no section of the file.
int32 GetSectionOption(const SettingsTreeItem *Item, uint32 SettingId, int32 DefaultSection);

// Converts the whole file data to the coordinate system and units chosen in
// the file settings and records them in the art-tool info.
void ApplyCoordinateSystem(SceneFileData *Data, const SettingsTreeItem *FileSettings);

// Each stores a pointer at its array's current count, raises the count and
// returns true; an array already full is left as it is, and the refusal is
// logged (false).
bool32 AppendTextureToFileInfo(SceneFileData *Data, texture *Texture);
bool32 AppendMaterialToFileInfo(SceneFileData *Data, material *Material);
bool32 AppendSkeletonToFileInfo(SceneFileData *Data, skeleton *Skeleton);
bool32 AppendVertexDataToFileInfo(SceneFileData *Data, vertex_data *VertexData);
bool32 AppendTriTopologyToFileInfo(SceneFileData *Data, tri_topology *TriTopology);
bool32 AppendMeshToFileInfo(SceneFileData *Data, mesh *Mesh);
bool32 AppendModelToFileInfo(SceneFileData *Data, model *Model);
bool32 AppendTrackGroupToFileInfo(SceneFileData *Data, track_group *TrackGroup);
bool32 AppendAnimationToFileInfo(SceneFileData *Data, animation *Animation);

#endif
