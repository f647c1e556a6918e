#ifndef TESSOM_TESTS_FAKE_TOOL_H
#define TESSOM_TESTS_FAKE_TOOL_H

// A tool front end for the exporter core's tests. Its scene is a plain
// record: how many entries of each kind the node graph gets (each named
// after its kind and number), the art tool's axes and units, the scene's
// file name. The front-end values of the entries are records that count
// how many are alive, and the next value creations can be made to fail.

#include "rt/tessom_types.h"
#include "tests/export/fake_tool_geometry.h"

#include <functional>
#include <string>
#include <vector>

struct MemoryArena;
struct StringTable;
struct ToolBoneEntry;
struct ToolMeshEntry;
struct VariantReference;
struct ToolMaterialEntry;
struct ToolTextureEntry;

// A bone of the fake scene beyond the one bone per model: bones of one
// Model form one tool node; Parent indexes Bones (-1 for none). The tool
// hands out the transforms as they stand.
struct FakeBone
{
    int Model = 0;
    int Parent = -1;
    std::string Name; // empty: named after its entry's number
    real32 LocalPosition[3] = {0, 0, 0};
    real32 LocalOrientation[4] = {0, 0, 0, 1};
    real32 WorldPosition[3] = {0, 0, 0};
    real32 WorldOrientation[4] = {0, 0, 0, 1};
    bool Light = false;
    bool Camera = false;
    // When set, the bone's local position, orientation and scale-shear at a
    // time of the animation (seconds); otherwise the local transform above
    // and an identity scale-shear.
    std::function<void(real32 Seconds, real32 *Position, real32 *Orientation, real32 *ScaleShear)> Motion;
    // Text tracks, each a list of (time stamp, text).
    std::vector<std::vector<std::pair<real32, std::string>>> TextTracks;
};

// A numeric attribute of a bone's node: an attribute entry in the bone's
// tool node.
struct FakeAttribute
{
    int Bone = 0; // indexes FakeScene::Bones
    std::string Name;
    int Components = 1;
    std::function<real32(real32 Seconds)> Value;
};

// A mesh entry's polygon mesh (fake_tool_meshes.cpp): Kind as the tool's
// mesh kind, the scene bone it hangs from (-1 for none), its shader count,
// and a skin over scene bones (local bone i is SkinBones[i]) with each
// vertex's (local bone, weight) pairs.
struct FakeMesh
{
    MayaMeshReader Geometry;
    int Kind = 1;
    int Bone = -1;
    int32 Shaders = 0;
    std::vector<int> SkinBones;
    std::vector<std::vector<std::pair<int32, real32>>> Influences;
    // When set, makes a reader's geometry what it is at the scene's time
    // (seconds), from the mesh's own.
    std::function<void(real32 Seconds, MayaMeshReader &Reader)> AtTime;
};

// A texture of the fake scene: its file name and its image, top row first,
// 4 bytes a pixel (none when Rgba is empty); Bump marks a bump texture.
struct FakeTexture
{
    std::string FileName = "texture.tga";
    int Width = 0, Height = 0;
    bool Alpha = false;
    bool Bump = false;
    std::vector<uint8> Rgba;
};

// A map of a fake material: its name and the index of its source material
// (-1 or beyond the materials: none).
struct FakeMaterialMap
{
    std::string Name;
    int Source = -1;
};

// A material of the fake scene: its maps in order and the texture of its
// own node (an index of FakeScene::TextureImages, -1 for none).
struct FakeMaterial
{
    std::vector<FakeMaterialMap> Maps;
    int Texture = -1;
};

struct FakeScene
{
    int Textures = 0;
    int Materials = 0;
    int Meshes = 0;
    int Models = 0; // each a tool node of one bone
    int Animations = 0;
    std::vector<FakeBone> Bones; // made after the meshes, in order
    std::vector<ToolBoneEntry *> BoneEntries; // each Bone's entry in the last graph built
    // Polygon meshes of the first mesh entries (the others convert nothing)
    // and the mesh entries of the last graph built.
    std::vector<FakeMesh> MeshShapes;
    std::vector<ToolMeshEntry *> MeshEntries;
    // One texture entry per image (after the Textures plain ones), one
    // material entry per material (after the Materials plain ones), and
    // their entries in the last graph built.
    std::vector<FakeTexture> TextureImages;
    std::vector<FakeMaterial> MaterialDetails;
    std::vector<ToolTextureEntry *> TextureEntries;
    std::vector<ToolMaterialEntry *> MaterialEntries;
    std::vector<FakeAttribute> Attributes; // made after the bones
    // The animation entries' range: whole frames and their length; Time is
    // where the last GoToAnimationSample moved the scene (seconds).
    int AnimationFrames = 10;
    real32 SecondsPerFrame = 1.0f / 30;
    real32 Time = 0;
    real32 UnitsPerMeter = 100;
    bool ZUp = false;
    std::string FileName = "untitled";
    // Called when the parse moves the scene to its first frame, and with
    // every name the fake hands out.
    std::function<void()> OnFirstFrame;
    std::function<void(const std::string &Name)> OnName;
    int FirstFrameMoves = 0;
};

// The fake's export context: the scene it walks.
struct MayaExportContext
{
    FakeScene *Scene;
};

struct ToolValueRecord
{
    int Id;
};
struct ToolMeshValue : ToolValueRecord
{
};
struct ToolBoneValue : ToolValueRecord
{
    int SceneBone = -1; // index in FakeScene::Bones; -1 for a model's bone
};
struct ToolAttributeValue : ToolValueRecord
{
    int SceneAttribute = -1; // index in FakeScene::Attributes
};
struct ToolMaterialValue : ToolValueRecord
{
    int SceneMaterial = -1; // index in FakeScene::MaterialDetails
};
struct ToolTextureValue : ToolValueRecord
{
    int SceneTexture = -1; // index in FakeScene::TextureImages
};
struct ToolAnimationValue : ToolValueRecord
{
    real32 SecondsPerFrame = 0;
};

// A variant of one integer member, from Arena.
void FillMarkerVariant(VariantReference *Variant, const char *Name, int32 Value, MemoryArena *Arena,
                       StringTable *Strings);

// Values, images and map lists made and not yet deleted.
int LiveFakeToolValues();
// Counts one more (+1) or one less (-1) of them.
void CountLiveFakeToolValue(int Change);
// The next Count value creations give null.
void FailNextFakeToolValues(int Count);
// Values made from now on are numbered from 1 again.
void RestartFakeToolValueIds();

#endif
