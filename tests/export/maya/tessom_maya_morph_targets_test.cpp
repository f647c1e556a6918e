// Morph targets and vertex morph curves exported through the plug-in from a
// cube saved by Maya 2018 with a blend shape in front of its skin: each
// frame's vertices where the host's deformer chain puts them, curves that
// run through them on the scene's time, and the annotation sets they make.

#include "rt/tessom_object_types.h"
#include "rt/tessom_vertex_data.h"
#include "tests/support/exported_file.h"
#include "tests/support/maya_test_scene.h"
#include "tests/support/vertex_positions.h"
#include "tests/support/track_curve_values.h"

#include <maya/MFnMesh.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
const int Frames = 10;
const double SecondsPerFrame = 1.0 / 24;

const vertex_annotation_set *AnnotationSetNamed(const vertex_data *Data, const char *Name)
{
    for (int32 Index = 0; Data && Index < Data->VertexAnnotationSetCount; ++Index)
        if (std::string(Data->VertexAnnotationSets[Index].Name) == Name)
            return &Data->VertexAnnotationSets[Index];
    return nullptr;
}

// Whether a type read from the file is the curve type, member by member.
bool IsCurveType(const MemberDefinition *Type)
{
    const MemberDefinition *Expected = CurveType;
    for (; Type && Expected->Type != EndMember; ++Type, ++Expected)
        if (Type->Type != Expected->Type || std::string(Type->Name) != Expected->Name)
            return false;
    return Type && Type->Type == EndMember;
}

class MorphTargetExportTest : public MayaPluginTestScene
{
protected:
    MorphTargetExportTest() : MayaPluginTestScene(TESSOM_MAYA6_0_PLUGIN) {}

    // The blend shape cube over frames 1 to 10, exported with the mesh
    // settings given (TessomSetValue statements for pCubeShape1).
    const FileInfo *Export(const std::string &Settings)
    {
        Mel(std::string("file -o -f \"") + MAYA_TEST_SCENES + "/blend_shape_skin_2018.ma\"");
        Mel("playbackOptions -min 1 -max " + std::to_string(Frames) + " -ast 1 -aet " + std::to_string(Frames));
        for (int Frame = 1; Frame <= Frames; ++Frame)
            Points.push_back(ScenePoints(Frame));
        std::string Output = TemporaryFile("out.ts2");
        Mel("TessomSetValue \"Extract frame-by-frame\" 1 mesh pCubeShape1;" + Settings + "TessomExport -s false \"" +
            Output + "\"");
        EXPECT_TRUE(LoadExportedFile(Output, &Exported)) << Exported.File.Error;
        EXPECT_FALSE(Said(MayaMessageError, "")) << Output;
        return Exported.Info;
    }
    std::vector<VertexPoint> ScenePoints(int Frame)
    {
        Mel("currentTime " + std::to_string(Frame));
        MFnMesh Cube(PathNamed("pCubeShape1"));
        std::vector<VertexPoint> Scene;
        for (int Vertex = 0; Vertex < Cube.numVertices(); ++Vertex)
        {
            MPoint At;
            Cube.getPoint(Vertex, At, MSpace::kWorld);
            Scene.push_back({(real32)At.x, (real32)At.y, (real32)At.z});
        }
        return Scene;
    }
    const mesh *Cube(const FileInfo *Info)
    {
        for (int32 Index = 0; Info && Index < Info->MeshCount; ++Index)
            if (std::string(Info->Meshes[Index]->Name) == "pCubeShape1")
                return Info->Meshes[Index];
        ADD_FAILURE() << "no cube";
        return nullptr;
    }
    // The scene point each result vertex was made from: the one at its
    // position at frame 1 (the cube's points are apart).
    std::vector<int> InputPoints(const vertex_data *Vertices)
    {
        std::vector<int> Inputs;
        for (int32 Vertex = 0; Vertex < Vertices->VertexCount; ++Vertex)
        {
            VertexPoint At = VertexPosition(Vertices, Vertex);
            int Found = -1;
            for (size_t Scene = 0; Scene < Points[0].size(); ++Scene)
                if (std::fabs(At.X - Points[0][Scene].X) + std::fabs(At.Y - Points[0][Scene].Y) +
                        std::fabs(At.Z - Points[0][Scene].Z) <
                    1e-5)
                    Found = (int)Scene;
            EXPECT_GE(Found, 0) << Vertex;
            Inputs.push_back(Found);
        }
        return Inputs;
    }

    ExportedFile Exported;
    std::vector<std::vector<VertexPoint>> Points;  // per frame, the scene's points
};

::testing::AssertionResult Near(const VertexPoint &A, const VertexPoint &B, double Tolerance)
{
    double Distance = std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y) + (A.Z - B.Z) * (A.Z - B.Z));
    if (Distance <= Tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << A.X << ", " << A.Y << ", " << A.Z << ") is " << Distance
                                         << " from (" << B.X << ", " << B.Y << ", " << B.Z << ")";
}

TEST_F(MorphTargetExportTest, EachFrameBecomesAMorphTargetInTheWeldedOrderWhereTheChainPutsIt)
{
    const FileInfo *Info = Export("");
    const mesh *Mesh = Cube(Info);
    ASSERT_TRUE(Mesh && Mesh->PrimaryVertexData);
    const vertex_data *Primary = Mesh->PrimaryVertexData;
    std::vector<int> Inputs = InputPoints(Primary);
    ASSERT_EQ(Frames, Mesh->MorphTargetCount);
    for (int Frame = 0; Frame < Frames; ++Frame)
    {
        const vertex_data *Target = Mesh->MorphTargets[Frame].VertexData;
        ASSERT_NE(nullptr, Target) << Frame;
        EXPECT_STREQ("", Mesh->MorphTargets[Frame].ScalarName);  // written for none
        ASSERT_EQ(Primary->VertexCount, Target->VertexCount);
        for (int32 Vertex = 0; Vertex < Target->VertexCount; ++Vertex)
            EXPECT_TRUE(Near(VertexPosition(Target, Vertex), Points[(size_t)Frame][(size_t)Inputs[(size_t)Vertex]], 1e-5))
                << "frame " << Frame << " vertex " << Vertex;
    }
    // The frames' vertex datas, then the cube's own and the target shape's.
    EXPECT_EQ(Frames + 2, Info->VertexDataCount);
    EXPECT_EQ(0, Primary->VertexAnnotationSetCount);
}

// With curves on, the frames still stand in the file but the morph targets
// point at none; the cube's moving channels become curve sets that run
// through every frame on the scene's time, the last knot at the range's
// end; the target shape, which does not move, gets no set.
TEST_F(MorphTargetExportTest, CurvesRunThroughTheFramesOnTheScenesTime)
{
    const FileInfo *Info = Export("TessomSetValue \"Create vertex morph curves\" 1 mesh pCubeShape1;"
                                  "TessomSetValue \"Extract frame-by-frame\" 1 mesh pCubeShape2;"
                                  "TessomSetValue \"Create vertex morph curves\" 1 mesh pCubeShape2;");
    const mesh *Mesh = Cube(Info);
    ASSERT_TRUE(Mesh && Mesh->PrimaryVertexData);
    const vertex_data *Primary = Mesh->PrimaryVertexData;
    ASSERT_EQ(Frames, Mesh->MorphTargetCount);
    for (int Frame = 0; Frame < Frames; ++Frame)
        EXPECT_EQ(nullptr, Mesh->MorphTargets[Frame].VertexData);
    EXPECT_EQ(2 * Frames + 2, Info->VertexDataCount);

    const vertex_annotation_set *Positions = AnnotationSetNamed(Primary, "VertexMorphCurvePosition");
    ASSERT_NE(nullptr, Positions);
    EXPECT_TRUE(IsCurveType(Positions->VertexAnnotationType));
    ASSERT_EQ(Primary->VertexCount, Positions->VertexAnnotationCount);
    EXPECT_NE(nullptr, AnnotationSetNamed(Primary, "VertexMorphCurveNormal"));
    std::vector<int> Inputs = InputPoints(Primary);
    const real32 Zero[3] = {0, 0, 0};
    for (int32 Vertex = 0; Vertex < Primary->VertexCount; ++Vertex)
    {
        const curve &Curve = ((const curve *)Positions->VertexAnnotations)[Vertex];
        ASSERT_GE(Curve.KnotCount, 2) << Vertex;
        EXPECT_FLOAT_EQ((real32)((Frames - 1) * SecondsPerFrame), Curve.Knots[Curve.KnotCount - 1]);
        for (int Frame = 0; Frame < Frames; ++Frame)
        {
            VertexPoint At;
            EvaluateTrackCurve(Curve, 3, false, (real32)SecondsPerFrame, (real32)(Frame * SecondsPerFrame), Zero,
                               &At.X);
            // The default position curve tolerance, 0.01.
            EXPECT_TRUE(Near(At, Points[(size_t)Frame][(size_t)Inputs[(size_t)Vertex]], 0.0101))
                << "frame " << Frame << " vertex " << Vertex;
        }
    }
    for (int32 Index = 0; Index < Info->MeshCount; ++Index)
    {
        if (std::string(Info->Meshes[Index]->Name) == "pCubeShape2")
        {
            EXPECT_EQ(0, Info->Meshes[Index]->PrimaryVertexData->VertexAnnotationSetCount);
        }
    }
}

// Indexed, the cube's 24 vertices (8 points split along their hard edges)
// share the 8 points' position curves; sparse, every moving vertex has its
// own curve and its number as index.
TEST_F(MorphTargetExportTest, IndexedPositionCurvesAreSharedByTheCopiesOfAPoint)
{
    struct Case
    {
        const char *Settings;
        bool Sparse;
    } Cases[] = {{"", false}, {"TessomSetValue \"Use sparsely indexed vertex annotation\" 1 mesh pCubeShape1;", true}};
    for (const Case &Each : Cases)
    {
        Points.clear();
        const FileInfo *Info = Export(std::string("TessomSetValue \"Create vertex morph curves\" 1 mesh pCubeShape1;"
                                                  "TessomSetValue \"Use indexed vertex annotation\" 1 mesh pCubeShape1;") +
                                      Each.Settings);
        const mesh *Mesh = Cube(Info);
        ASSERT_TRUE(Mesh && Mesh->PrimaryVertexData);
        const vertex_data *Primary = Mesh->PrimaryVertexData;
        const vertex_annotation_set *Positions = AnnotationSetNamed(Primary, "VertexMorphCurvePosition");
        ASSERT_NE(nullptr, Positions);
        ASSERT_EQ(24, Primary->VertexCount);
        ASSERT_EQ(24, Positions->VertexAnnotationIndexCount);
        EXPECT_EQ(Each.Sparse ? 0 : 1, Positions->IndicesMapFromVertexToAnnotation);
        EXPECT_EQ(Each.Sparse ? 24 : 8, Positions->VertexAnnotationCount);
        std::vector<int> Inputs = InputPoints(Primary);
        const int32 *Indices = Positions->VertexAnnotationIndices;
        for (int32 Vertex = 0; Vertex < 24; ++Vertex)
        {
            if (Each.Sparse)
            {
                EXPECT_EQ(Vertex, Indices[Vertex]);
                continue;
            }
            for (int32 Other = 0; Other < 24; ++Other)
                EXPECT_EQ(Inputs[(size_t)Vertex] == Inputs[(size_t)Other], Indices[Vertex] == Indices[Other])
                    << Vertex << " and " << Other;
        }
    }
}
// The vertex blind data of a cube saved by Maya 2018 (weightClass 4 on
// point 3) reaches every result vertex made from that point: plain, each
// vertex a record (empty for none); indexed, one record and index -1 for
// the others; sparse, a record and index per copy.
TEST_F(MorphTargetExportTest, VertexBlindDataReachesEveryCopyOfItsPoint)
{
    struct Case
    {
        const char *Settings;
        int32 Map;
        bool Indexed, Sparse;
    } Cases[] = {
        {"", 0, false, false},
        {"TessomSetValue \"Use indexed vertex annotation\" 1 mesh cubeShape;", 1, true, false},
        {"TessomSetValue \"Use indexed vertex annotation\" 1 mesh cubeShape;"
         "TessomSetValue \"Use sparsely indexed vertex annotation\" 1 mesh cubeShape;",
         0, true, true},
    };
    for (const Case &Each : Cases)
    {
        SCOPED_TRACE(Each.Settings);
        Mel(std::string("file -o -f \"") + MAYA_TEST_SCENES + "/polygons_2018.ma\"");
        MPoint Tagged;
        MFnMesh(PathNamed("cubeShape")).getPoint(3, Tagged, MSpace::kWorld);
        std::string Output = TemporaryFile("out.ts2");
        Mel(std::string("TessomSetValue \"Include vertex annotation\" 1 mesh cubeShape;") + Each.Settings +
            "TessomExport -s false \"" + Output + "\"");
        ASSERT_TRUE(LoadExportedFile(Output, &Exported)) << Exported.File.Error;
        const mesh *Cube = nullptr;
        for (int32 Index = 0; Index < Exported.Info->MeshCount; ++Index)
            if (std::string(Exported.Info->Meshes[Index]->Name) == "cubeShape")
                Cube = Exported.Info->Meshes[Index];
        ASSERT_TRUE(Cube && Cube->PrimaryVertexData);
        const vertex_data *Vertices = Cube->PrimaryVertexData;
        ASSERT_EQ(1, Vertices->VertexAnnotationSetCount);
        const vertex_annotation_set &Set = Vertices->VertexAnnotationSets[0];
        EXPECT_EQ(Each.Map, Set.IndicesMapFromVertexToAnnotation);
        std::vector<int32> Copies;
        for (int32 Vertex = 0; Vertex < Vertices->VertexCount; ++Vertex)
            if (Near(VertexPosition(Vertices, Vertex), {(real32)Tagged.x, (real32)Tagged.y, (real32)Tagged.z}, 1e-5))
                Copies.push_back(Vertex);
        ASSERT_GE(Copies.size(), 2u);
        const int32 *Records = (const int32 *)Set.VertexAnnotations;
        const int32 *Indices = Set.VertexAnnotationIndices;
        auto IsCopy = [&](int32 Vertex) { return std::find(Copies.begin(), Copies.end(), Vertex) != Copies.end(); };
        if (!Each.Indexed)
        {
            ASSERT_EQ(Vertices->VertexCount, Set.VertexAnnotationCount);
            for (int32 Vertex = 0; Vertex < Vertices->VertexCount; ++Vertex)
                EXPECT_EQ(IsCopy(Vertex) ? 4 : 0, Records[Vertex]) << Vertex;
        }
        else if (!Each.Sparse)
        {
            ASSERT_EQ(1, Set.VertexAnnotationCount);
            EXPECT_EQ(4, Records[0]);
            ASSERT_EQ(Vertices->VertexCount, Set.VertexAnnotationIndexCount);
            for (int32 Vertex = 0; Vertex < Vertices->VertexCount; ++Vertex)
                EXPECT_EQ(IsCopy(Vertex) ? 0 : -1, Indices[Vertex]) << Vertex;
        }
        else
        {
            ASSERT_EQ((int32)Copies.size(), Set.VertexAnnotationCount);
            EXPECT_EQ(Copies, std::vector<int32>(Indices, Indices + Set.VertexAnnotationIndexCount));
            for (int32 Record = 0; Record < Set.VertexAnnotationCount; ++Record)
                EXPECT_EQ(4, Records[Record]);
        }
    }
}
} // namespace
