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

struct FakeScene
{
    int Textures = 0;
    int Materials = 0;
    int Meshes = 0;
    int Models = 0; // each a tool node of one bone
    int Animations = 0;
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
};
struct ToolAttributeValue : ToolValueRecord
{
};
struct ToolMaterialValue : ToolValueRecord
{
};
struct ToolTextureValue : ToolValueRecord
{
};
struct ToolAnimationValue : ToolValueRecord
{
};

// Values made and not yet deleted.
int LiveFakeToolValues();
// The next Count value creations give null.
void FailNextFakeToolValues(int Count);
// Values made from now on are numbered from 1 again.
void RestartFakeToolValueIds();

#endif
