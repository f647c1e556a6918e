// Morph targets, vertex morph curves and vertex annotations over the fake
// tool, whose meshes move with the scene's time: what frames that do not
// match the first, points no triangle uses, frame counts beyond the file's
// room and meshes without frames or triangles give, the curve sets' names,
// and the append rule of vertex blind data.

#include "export/tessom_tool_node_graph.h"
#include "rt/tessom_log.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_vertex_data.h"
#include "tests/export/fake_scene_export.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"
#include "tests/support/track_curve_values.h"
#include "tests/support/vertex_positions.h"

#include <climits>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

namespace
{
const uint32 IncludeVertexAnnotation = 90, IndexedVertexAnnotation = 91, ExtractFrames = 164,
             SetFrameCount = 165, FrameCount = 166, MorphCurves = 188, SparseVertexAnnotation = 208,
             AllowColors = 84, ColorsPerVertex = 85;

const char InconsistentFrames[] =
    "ERROR: Different frames of a morph-target animation have differently triangulated meshes. To use "
    "morph-targets, you need to triangulate the mesh manually before deforming the mesh. The export may have "
    "succeeded, but some keyframes may be incorrect.";

class MorphCurveTest : public FakeSceneExportTest
{
protected:
    // A quad of two triangles in z = 0 whose points rise by Rise per second
    // of the scene's time; its UVs and colours are its positions.
    static FakeMesh RisingQuad(real32 Rise = 1)
    {
        FakeMesh Mesh;
        Mesh.Geometry.Positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        Mesh.Geometry.Triangles = {{0, 1, 3}, {0, 3, 2}};
        Mesh.AtTime = [Rise](real32 Seconds, MayaMeshReader &Reader) {
            for (auto &Position : Reader.Positions)
                Position[2] += Rise * Seconds;
        };
        return Mesh;
    }
    // Exports the mesh, hanging from the one bone of one model, with the
    // mesh settings given.
    const mesh *Export(FakeMesh Mesh, const std::vector<std::pair<uint32, int32>> &Settings)
    {
        Scene.Models = 1;
        Scene.Bones = {FakeBone()};
        Mesh.Bone = 0;
        Scene.MeshShapes = {Mesh};
        Scene.Meshes = 1;
        EXPECT_TRUE(ExportParse(
            [&](ParsedScene *Parse) {
                ToolEntryIterator Meshes;
                for (GraphMeshEntries(&Meshes, Parse->NodeGraph); CurrentMeshEntry(&Meshes); NextEntry(&Meshes))
                    for (const auto &Setting : Settings)
                        SetSettingInteger(CurrentMeshEntry(&Meshes)->SettingsItem, Setting.first, Setting.second);
            },
            [&](ParsedScene *Parse) {
                ToolEntryIterator Meshes;
                GraphMeshEntries(&Meshes, Parse->NodeGraph);
                CurveSetsHandedOver = CurrentMeshEntry(&Meshes) ? CurrentMeshEntry(&Meshes)->MorphCurveSetCount : -1;
            }));
        const FileInfo *Info = Load();
        return Info && Info->MeshCount == 1 ? Info->Meshes[0] : nullptr;
    }
    LogCapture Log;
    int32 CurveSetsHandedOver = -1;  // by the mesh's entry after the stages
};

// A later frame triangulated otherwise (a corner moved to another point,
// one to a point the first frame does not have) logs the three-line error
// once; the frames are still made, the stray corner is skipped.
TEST_F(MorphCurveTest, FramesTriangulatedOtherwiseLogTheErrorAndSkipCornersOutsideTheFirstFrame)
{
    FakeMesh Quad = RisingQuad();
    Quad.AtTime = [](real32 Seconds, MayaMeshReader &Reader) {
        if (Seconds > 0)
            Reader.Triangles = {{0, 1, 2}, {1, 3, 99}};
    };
    const mesh *Mesh = Export(Quad, {{ExtractFrames, 1}});
    ASSERT_NE(nullptr, Mesh);
    EXPECT_EQ(1, Log.CountContaining(LogError, InconsistentFrames));
    ASSERT_EQ(10, Mesh->MorphTargetCount);
    for (int32 Frame = 0; Frame < 10; ++Frame)
        EXPECT_NE(nullptr, Mesh->MorphTargets[Frame].VertexData) << Frame;
}

// A point no triangle uses (point 4, its own result vertex) follows its
// point in every frame, in the morph targets and in its curve.
TEST_F(MorphCurveTest, PointsNoTriangleUsesFollowTheirPointInEveryFrame)
{
    FakeMesh Quad = RisingQuad(3);
    Quad.Geometry.Positions.push_back({5, 5, 5});
    for (bool Curves : {false, true})
    {
        SCOPED_TRACE(Curves ? "curves" : "frames");
        const mesh *Mesh = Export(Quad, {{ExtractFrames, 1}, {MorphCurves, Curves}});
        ASSERT_TRUE(Mesh && Mesh->PrimaryVertexData);
        ASSERT_EQ(10, Mesh->MorphTargetCount);
        for (int32 Frame = 0; Frame < 10 && !Curves; ++Frame)
            EXPECT_FLOAT_EQ(5 + 3 * Frame * Scene.SecondsPerFrame,
                            VertexPosition(Mesh->MorphTargets[Frame].VertexData, 4).Z)
                << Frame;
        if (!Curves)
            continue;
        const vertex_data *Primary = Mesh->PrimaryVertexData;
        ASSERT_EQ(1, Primary->VertexAnnotationSetCount);
        const vertex_annotation_set &Positions = Primary->VertexAnnotationSets[0];
        EXPECT_STREQ("VertexMorphCurvePosition", Positions.Name);
        const curve &Unused = ((const curve *)Positions.VertexAnnotations)[4];
        const real32 Zero[3] = {0, 0, 0};
        for (int32 Frame = 0; Frame < 10; ++Frame)
        {
            VertexPoint At;
            real32 Seconds = Frame * Scene.SecondsPerFrame;
            EvaluateTrackCurve(Unused, 3, false, Scene.SecondsPerFrame, Seconds, Zero, &At.X);
            EXPECT_NEAR(5, At.X, 0.01);
            EXPECT_NEAR(5 + 3 * Seconds, At.Z, 0.01) << Frame;
        }
    }
}

// One mesh gives the file room for 256 vertex datas: its own and 255
// frames. 300 frames asked for keep the first 255, with a warning saying so.
TEST_F(MorphCurveTest, FramesBeyondTheFilesRoomAreCutWithAWarning)
{
    Scene.AnimationFrames = 300;
    const mesh *Mesh = Export(RisingQuad(), {{ExtractFrames, 1}, {MorphCurves, 1}});
    ASSERT_TRUE(Mesh && Mesh->PrimaryVertexData);
    EXPECT_EQ(1,
              Log.CountContaining(LogWarning, "room for 255 of its 300 morph-target frames; the first 255 are kept"));
    EXPECT_EQ(255, Mesh->MorphTargetCount);
    EXPECT_EQ(256, Exported.Info->VertexDataCount);
    ASSERT_EQ(1, Mesh->PrimaryVertexData->VertexAnnotationSetCount);
    const curve &Moving = ((const curve *)Mesh->PrimaryVertexData->VertexAnnotationSets[0].VertexAnnotations)[0];
    ASSERT_GE(Moving.KnotCount, 2);
    EXPECT_FLOAT_EQ(254 * Scene.SecondsPerFrame, Moving.Knots[Moving.KnotCount - 1]);
}

// Curves without frames are off: no fit over no samples, no curve sets
// handed over, nothing logged; one frame fits curves of one knot, which do
// not move.
// A mesh without triangles makes the first frame's vertex data and nothing
// else. A mesh that does not move gets no curve set.
TEST_F(MorphCurveTest, MeshesWithoutFramesTrianglesOrMotionMakeNoCurves)
{
    FakeMesh Still = RisingQuad(0), Empty = RisingQuad();
    Empty.Geometry.Triangles.clear();
    struct Case
    {
        const char *What;
        FakeMesh Mesh;
        std::vector<std::pair<uint32, int32>> Settings;
        int32 MorphTargets, VertexDatas;
        bool CurvesFitted;
    } Cases[] = {
        {"extraction off", RisingQuad(), {{MorphCurves, 1}}, 0, 1, false},
        {"one frame",
         RisingQuad(),
         {{ExtractFrames, 1}, {SetFrameCount, 1}, {FrameCount, 1}, {MorphCurves, 1}},
         1,
         2,
         true},
        {"no triangles", Empty, {{ExtractFrames, 1}, {MorphCurves, 1}}, 10, 2, false},
        {"no motion", Still, {{ExtractFrames, 1}, {MorphCurves, 1}}, 10, 11, true},
    };
    for (const Case &Each : Cases)
    {
        SCOPED_TRACE(Each.What);
        Log.Clear();
        const mesh *Mesh = Export(Each.Mesh, Each.Settings);
        ASSERT_TRUE(Mesh && Mesh->PrimaryVertexData);
        EXPECT_EQ(Each.MorphTargets, Mesh->MorphTargetCount);
        EXPECT_EQ(Each.VertexDatas, Exported.Info->VertexDataCount);
        EXPECT_EQ(0, Mesh->PrimaryVertexData->VertexAnnotationSetCount);
        // Position, normal and the quad's one UV set when fitted.
        EXPECT_EQ(Each.CurvesFitted ? 3 : 0, CurveSetsHandedOver);
        for (const CapturedLogMessage &Message : Log.Messages())
            EXPECT_NE(LogError, Message.Type) << Message.Text;
    }
}

// Curve sets in order: position, normal, the colour sets (diffuse,
// specular, then numbered), the texture-coordinate sets; only those that
// move are written (the normals stay put).
TEST_F(MorphCurveTest, CurveSetsAreNamedByChannelAndOnlyMovingOnesAreWritten)
{
    FakeMesh Quad = RisingQuad();
    Quad.Geometry.ColorSetCount = 3;
    Quad.Geometry.UVSetNames = {"map1"};
    const mesh *Mesh = Export(Quad, {{ExtractFrames, 1}, {MorphCurves, 1}, {AllowColors, 1}, {ColorsPerVertex, 3}});
    ASSERT_TRUE(Mesh && Mesh->PrimaryVertexData);
    const vertex_data *Primary = Mesh->PrimaryVertexData;
    std::vector<std::string> Names;
    for (int32 Set = 0; Set < Primary->VertexAnnotationSetCount; ++Set)
        Names.push_back(Primary->VertexAnnotationSets[Set].Name);
    // The UVs are the points' x and y, which do not rise.
    EXPECT_EQ((std::vector<std::string>{"VertexMorphCurvePosition", "VertexMorphCurveDiffuseColor",
                                        "VertexMorphCurveSpecularColor", "VertexMorphCurveColor2"}),
              Names);
}

// Vertex blind data follows the annotation append rule: plain, every
// vertex a record (empty for none); indexed, equal values share a record
// and none is -1; sparse, only vertices with a value, by their numbers.
TEST_F(MorphCurveTest, VertexBlindDataFollowsTheAppendRule)
{
    FakeMesh Quad = RisingQuad(0);
    Quad.Geometry.VertexAnnotations = {7, INT_MIN, 7, 9};
    struct Case
    {
        const char *What;
        std::vector<std::pair<uint32, int32>> Settings;
        std::vector<int32> Records, Indices;
        int32 Map;
    } Cases[] = {
        {"plain", {}, {7, 0, 7, 9}, {}, 0},
        {"indexed", {{IndexedVertexAnnotation, 1}}, {7, 9}, {0, -1, 0, 1}, 1},
        {"sparse", {{IndexedVertexAnnotation, 1}, {SparseVertexAnnotation, 1}}, {7, 7, 9}, {0, 2, 3}, 0},
    };
    for (Case &Each : Cases)
    {
        SCOPED_TRACE(Each.What);
        Each.Settings.push_back({IncludeVertexAnnotation, 1});
        const mesh *Mesh = Export(Quad, Each.Settings);
        ASSERT_TRUE(Mesh && Mesh->PrimaryVertexData);
        ASSERT_EQ(4, Mesh->PrimaryVertexData->VertexCount);
        ASSERT_EQ(1, Mesh->PrimaryVertexData->VertexAnnotationSetCount);
        const vertex_annotation_set &Set = Mesh->PrimaryVertexData->VertexAnnotationSets[0];
        EXPECT_STREQ("group", Set.Name);
        const int32 *Records = (const int32 *)Set.VertexAnnotations;
        EXPECT_EQ(Each.Records, std::vector<int32>(Records, Records + Set.VertexAnnotationCount));
        EXPECT_EQ(Each.Indices, std::vector<int32>(Set.VertexAnnotationIndices,
                                                   Set.VertexAnnotationIndices + Set.VertexAnnotationIndexCount));
        EXPECT_EQ(Each.Map, Set.IndicesMapFromVertexToAnnotation);
    }
}
// Every allocation of the stages of an export with frames, curves and
// vertex blind data failed in turn: nothing leaks or breaks, and where the
// curves' samples cannot be had a warning says the mesh gets no curves
// (the user asked for them).
TEST_F(MorphCurveTest, AFailedAllocationInTheStagesLeaksNothingAndMissingSamplesAreSaid)
{
    Scene.AnimationFrames = 3;
    Scene.Models = 1;
    Scene.Bones = {FakeBone()};
    FakeMesh Quad = RisingQuad();
    Quad.Bone = 0;
    Quad.Geometry.VertexAnnotations = {1, 2, 1, INT_MIN};
    Scene.MeshShapes = {Quad};
    Scene.Meshes = 1;
    int SamplesMissing = 0, Runs = 0;
    for (bool Failed = true; Failed; ++Runs)
    {
        // The stages begin by moving the scene to its first frame.
        std::unique_ptr<AllocationFaults> Faults;
        Scene.OnFirstFrame = [&] {
            if (!Faults)
            {
                Faults.reset(new AllocationFaults());
                Faults->FailOnly(Runs);
            }
        };
        LogCapture Quiet;
        ExportParse(
            [&](ParsedScene *Parse) {
                ToolEntryIterator Meshes;
                for (GraphMeshEntries(&Meshes, Parse->NodeGraph); CurrentMeshEntry(&Meshes); NextEntry(&Meshes))
                    for (uint32 Setting :
                         {ExtractFrames, MorphCurves, IncludeVertexAnnotation, IndexedVertexAnnotation})
                        SetSettingInteger(CurrentMeshEntry(&Meshes)->SettingsItem, Setting, 1);
            },
            [&](ParsedScene *) {
                Failed = Faults->Failed();
                Faults.reset();
            });
        SamplesMissing += Quiet.CountContaining(LogWarning, "the mesh gets no vertex morph curves");
    }
    EXPECT_GT(Runs, 10);
    EXPECT_GT(SamplesMissing, 0);
}
} // namespace
