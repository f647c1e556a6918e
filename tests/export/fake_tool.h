#ifndef TESSOM_TESTS_FAKE_TOOL_H
#define TESSOM_TESTS_FAKE_TOOL_H

// A tool front end for the exporter core's tests. Its scene is a plain
// record: how many entries of each kind the node graph gets (each named
// after its kind and number), the art tool's axes and units, the scene's
// file name. The front-end values of the entries are records that count
// how many are alive, and the next value creations can be made to fail.

#include "rt/tessom_types.h"

#include <functional>
#include <string>
#include <vector>

struct ToolBoneEntry;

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

struct FakeScene
{
    int Textures = 0;
    int Materials = 0;
    int Meshes = 0;
    int Models = 0; // each a tool node of one bone
    int Animations = 0;
    std::vector<FakeBone> Bones; // made after the meshes, in order
    std::vector<ToolBoneEntry *> BoneEntries; // each Bone's entry in the last graph built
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
};
struct ToolTextureValue : ToolValueRecord
{
};
struct ToolAnimationValue : ToolValueRecord
{
    real32 SecondsPerFrame = 0;
};

// Values made and not yet deleted.
int LiveFakeToolValues();
// The next Count value creations give null.
void FailNextFakeToolValues(int Count);
// Values made from now on are numbered from 1 again.
void RestartFakeToolValueIds();

#endif
