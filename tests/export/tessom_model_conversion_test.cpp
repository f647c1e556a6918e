/*
 * Tests how one tool node becomes a model: its placement, the matching change to the root bone,
 * its skeleton and its mesh bindings. The fixture builds the node graph, settings and skeleton by
 * hand, so ConvertModel runs without a scene parse or a written file. Convert adds the model to
 * Data.File and changes Root in place, and both carry over to the next call within a test. A test
 * that converts again therefore resets the model count, and the root transform too if it depends
 * on it.
 */
#include "export/tessom_model_conversion.h"

#include "export/tessom_scene_parser.h"
#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_tool_node_graph.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string_table.h"
#include "tests/export/fake_tool.h"
#include "tests/rt/math_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

const uint32 MoveToOrigin = 97, XTranslation = 167, YTranslation = 168, ZTranslation = 169, XOrientation = 170,
             YOrientation = 171, ZOrientation = 172;

// A quarter turn and a bit about y.
const real32 Turn[4] = {0, std::sin(0.6f), 0, std::cos(0.6f)};
const real32 RootPosition[3] = {3, 4, 5};

// One tool node with one bone, two mesh entries and the model settings,
// converted with a hand-made skeleton of one root bone.
class ModelConversionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before anything is allocated, so that TearDown's leak report covers everything the
        // fixture creates.
        Marker = MarkLeakCheck();
        RestartFakeToolValueIds();
        Data.Arena = NewMemoryArena();
        Data.Strings = NewStringTable();
        Data.NodeGraph = NewToolNodeGraph();
        Data.ToolContext = &Context;
        ASSERT_TRUE(Data.Arena && Data.Strings && Data.NodeGraph);
        Data.File.Models = Models;
        // Matches the one-element Models array; a second model would have no room.
        Data.Capacity.Models = 1;

        Node = CreateBoneEntry(Data.NodeGraph)->Owner;
        // Each new mesh entry arrives with an owner node of its own. Merging moves the entry to
        // Node, which ends up with one bone and two meshes.
        for (int Mesh = 0; Mesh < 2; ++Mesh)
            MergeToolNodes(Data.NodeGraph, Node, CreateMeshEntry(Data.NodeGraph)->Owner);
        ASSERT_EQ(2, Node->MeshEntryCount);
        Node->FirstMeshEntry->Mesh = &ConvertedMesh; // the other was left out
        Node->ModelSettingsItem = NewSettingsTreeItem(Data.Arena, "model", nullptr, DefineModelSettings(Data.Arena));
        ASSERT_NE(nullptr, Node->ModelSettingsItem);

        // Root has no initializer, so it is made empty before its transform is filled in.
        MakeEmptyDataTypeObject(BoneType, &Root);
        SetTransform(&Root.Transform, RootPosition, Turn, IdentityScaleShear);
        Skeleton = {"bone1", 1, &Root};
        Node->Skeleton = &Skeleton;
    }
    void TearDown() override
    {
        FreeToolNodeGraph(Data.NodeGraph);
        FreeStringTable(Data.Strings);
        FreeMemoryArena(Data.Arena);
        // Both checks come after the frees, since the fixture's own memory and tool values would
        // otherwise count as leaks.
        EXPECT_EQ(0, LiveFakeToolValues());
        EXPECT_TRUE(ReportLeaksSince(Marker));
    }
    void Set(uint32 Id, bool On) { SetSettingInteger(Node->ModelSettingsItem, Id, On ? 1 : 0); }
    const model *Convert()
    {
        ConvertModel(Node, &Data);
        // Holds only if ModelCount was 0 before the call. When no model was added, the null result
        // lets the caller's ASSERT end the test.
        EXPECT_EQ(1, Data.File.ModelCount);
        return Data.File.ModelCount ? Data.File.Models[0] : nullptr;
    }

    void *Marker = nullptr;
    FakeScene Scene;
    MayaExportContext Context = {&Scene};
    SceneFileData Data = {};
    model *Models[1] = {};
    ToolNode *Node = nullptr;
    mesh ConvertedMesh = {};
    bone Root;
    skeleton Skeleton;
};

struct OriginCase
{
    const char *Name;
    // Settings to switch off; the test turns all seven on before applying this list.
    std::vector<uint32> Off;
    real32 PlacementPosition[3];
    bool PlacementTurned;
    real32 RootPositionAfter[3];
    bool RootTurnedAfter;
};

TEST_F(ModelConversionTest, MoveToOriginHandsTheChosenAxesOfTheRootBoneToThePlacement)
{
    // What the placement takes, the bone gives up. With Y translation off, the root at (3, 4, 5)
    // splits into placement (3, 0, 5) and bone (0, 4, 0). With the orientation axes off, the
    // placement stays unturned and the bone keeps its turn.
    const OriginCase Cases[] = {
        {"all axes", {}, {3, 4, 5}, true, {0, 0, 0}, false},
        {"Y translation off: the bone keeps its height", {YTranslation}, {3, 0, 5}, true, {0, 4, 0}, false},
        {"orientation off", {XOrientation, YOrientation, ZOrientation}, {3, 4, 5}, false, {0, 0, 0}, true},
        {"not moved", {MoveToOrigin}, {0, 0, 0}, false, {3, 4, 5}, true},
    };
    for (const OriginCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The previous case's conversion has already moved the bone, so its scene transform is put
        // back.
        SetTransform(&Root.Transform, RootPosition, Turn, IdentityScaleShear);
        Data.File.ModelCount = 0;
        for (uint32 Id : {MoveToOrigin, XTranslation, YTranslation, ZTranslation, XOrientation, YOrientation,
                          ZOrientation})
            Set(Id, true);
        for (uint32 Id : Case.Off)
            Set(Id, false);
        const model *Model = Convert();
        ASSERT_NE(nullptr, Model);
        EXPECT_STREQ("bone1", Model->Name);
        EXPECT_EQ(&Skeleton, Model->Skeleton);

        const Transform &Placement = Model->InitialPlacement;
        EXPECT_TRUE(RealsNear(Case.PlacementPosition, Placement.Position, 3, 1e-6f));
        EXPECT_TRUE(RealsNear(Case.PlacementTurned ? Turn : IdentityOrientation, Placement.Orientation, 4, 1e-6f));
        EXPECT_EQ(0u, Placement.Flags & HasScaleShear);
        EXPECT_TRUE(RealsNear(Case.RootPositionAfter, Root.Transform.Position, 3, 1e-5f));
        EXPECT_TRUE(RealsNear(Case.RootTurnedAfter ? Turn : IdentityOrientation, Root.Transform.Orientation, 4, 1e-5f));

        // Placement after the moved bone is the bone as the scene has it.
        Transform World;
        // Guards the main rule of the split: whichever axes are handed over, the two transforms
        // combined must reproduce the original bone.
        MultiplyTransforms(&World, &Placement, &Root.Transform);
        EXPECT_TRUE(RealsNear(RootPosition, World.Position, 3, 1e-5f));
        EXPECT_TRUE(RealsNear(Turn, World.Orientation, 4, 1e-5f));
    }
}

TEST_F(ModelConversionTest, PlacementOrientationKeepsTheSignOfWOrFallsBackToIdentity)
{
    struct PlacementCase
    {
        // With all three orientation axes off, x, y and z are dropped and w alone is normalized:
        // 0.8 becomes 1 and -0.8 becomes -1. In the third case w is 0, nothing is left to
        // normalize, and the result is identity.
        real32 Orientation[4];
        real32 Expected[4];
    };
    const PlacementCase Cases[] = {
        {{0.6f, 0, 0, 0.8f}, {0, 0, 0, 1}},
        {{0.6f, 0, 0, -0.8f}, {0, 0, 0, -1}},
        {{0.6f, 0.8f, 0, 0}, {0, 0, 0, 1}},
        {{0, 0, 0, 0.00005f}, {0, 0, 0, 1}},
    };
    for (uint32 Id : {XOrientation, YOrientation, ZOrientation})
        Set(Id, false);
    for (const PlacementCase &Case : Cases)
    {
        Transform Placement;
        PlacementTransformFromFlags(Node->ModelSettingsItem, RootPosition, Case.Orientation, &Placement);
        EXPECT_TRUE(RealsNear(Case.Expected, Placement.Orientation, 4, 1e-6f)) << Case.Orientation[3];
        // Zero tolerance, because the position is to come through unchanged.
        EXPECT_TRUE(RealsNear(RootPosition, Placement.Position, 3, 0));
    }

    real32 Tiny[4] = {0, 0, 0.000001f, 0};
    // The length from before the call is returned even when the quaternion is too short and gets
    // zeroed, so a caller can tell what happened.
    EXPECT_FLOAT_EQ(0.000001f, NormalizeQuaternionOrZero(Tiny));
    const real32 Zero[4] = {0, 0, 0, 0};
    EXPECT_TRUE(RealsNear(Zero, Tiny, 4, 0));
    // Length is the root of 9 + 16, which is 5, so the result is 3/5 and 4/5.
    real32 Long[4] = {0, 3, 0, 4};
    EXPECT_FLOAT_EQ(5, NormalizeQuaternionOrZero(Long));
    const real32 Unit[4] = {0, 0.6f, 0, 0.8f};
    EXPECT_TRUE(RealsNear(Unit, Long, 4, 1e-7f));
}

TEST_F(ModelConversionTest, ConvertedMeshesAreBoundOnlyWhenTheModelsDataIsIncluded)
{
    const model *Model = Convert();
    ASSERT_NE(nullptr, Model);
    ASSERT_EQ(1, Model->MeshBindingCount) << "the mesh left out adds no binding";
    EXPECT_EQ(&ConvertedMesh, Model->MeshBindings[0].Mesh);

    Data.File.ModelCount = 0;
    // Turning this setting off removes the mesh bindings only; the model itself, its name and its
    // skeleton remain.
    Set(2, false);
    Model = Convert();
    ASSERT_NE(nullptr, Model);
    EXPECT_EQ(0, Model->MeshBindingCount);
    EXPECT_STREQ("bone1", Model->Name);
    EXPECT_EQ(&Skeleton, Model->Skeleton);
}

} // namespace
