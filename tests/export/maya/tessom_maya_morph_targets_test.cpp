// Morph targets and vertex morph curves exported through the plug-in from a
// cube saved by Maya 2018 with a blend shape in front of its skin: each
// frame's vertices where the host's deformer chain puts them, curves that
// run through them on the scene's time, and the annotation sets they make;
// and, through the host program, a quad a blend shape cuts otherwise in
// later frames and a mesh without faces.

#include "rt/tessom_object_types.h"
#include "rt/tessom_vertex_data.h"
#include "tests/support/exported_file.h"
#include "tests/support/maya_host_program.h"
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
            EXPECT_TRUE(
                Near(VertexPosition(Target, Vertex), Points[(size_t)Frame][(size_t)Inputs[(size_t)Vertex]], 1e-5))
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
        const FileInfo *Info =
            Export(std::string("TessomSetValue \"Create vertex morph curves\" 1 mesh pCubeShape1;"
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

// A quad saved by Maya 2018 with a blend shape that pulls its point 0 in
// to (0.8, 0.8) by frame 10, and a mesh of four points without faces. From
// the frame where point 0 passes the diagonal the quad is cut along the
// other one.
const char FoldingQuadScene[] = R"(//Maya ASCII 2018 scene
requires maya "2018";
currentUnit -l centimeter -a degree -t film;
createNode transform -n "quad";
createNode mesh -n "quadShape" -p "quad";
	setAttr -k off ".v";
	setAttr ".iog[0].og[0].gcl" -type "componentList" 1 "vtx[*]";
createNode mesh -n "quadShapeOrig" -p "quad";
	setAttr -k off ".v";
	setAttr ".io" yes;
	setAttr -s 4 ".vt[0:3]"  0 0 0 1 0 0 1 1 0 0 1 0;
	setAttr -s 4 ".ed[0:3]"  0 1 0 1 2 0 2 3 0 3 0 0;
	setAttr -s 1 -ch 4 ".fc[0]" -type "polyFaces" 
		f 4 0 1 2 3;
createNode transform -n "points";
createNode mesh -n "pointsShape" -p "points";
	setAttr -k off ".v";
	setAttr -s 4 ".vt[0:3]"  0 0 2 1 0 2 1 1 2 0 1 2;
createNode blendShape -n "blendShape1";
	setAttr ".it[0].itg[0].iti[6000].ipt" -type "pointArray" 1 0.8 0.8 0 1 ;
	setAttr ".it[0].itg[0].iti[6000].ict" -type "componentList" 1 "vtx[0]";
createNode objectSet -n "blendShape1Set";
	setAttr ".ihi" 0;
	setAttr ".vo" yes;
createNode groupId -n "blendShape1GroupId";
	setAttr ".ihi" 0;
createNode groupParts -n "blendShape1GroupParts";
	setAttr ".ihi" 0;
	setAttr ".ic" -type "componentList" 1 "vtx[*]";
createNode animCurveTU -n "blendShape1_fold";
	setAttr ".tan" 18;
	setAttr ".wgt" no;
	setAttr -s 2 ".ktv[0:1]"  1 0 10 1;
	setAttr -s 2 ".kit[0:1]"  2 2;
	setAttr -s 2 ".kot[0:1]"  2 2;
select -ne :initialShadingGroup;
	setAttr -s 2 ".dsm";
connectAttr "blendShape1.og[0]" "quadShape.i";
connectAttr "blendShape1GroupId.id" "quadShape.iog.og[0].gid";
connectAttr "blendShape1Set.mwc" "quadShape.iog.og[0].gco";
connectAttr "blendShape1GroupParts.og" "blendShape1.ip[0].ig";
connectAttr "blendShape1GroupId.id" "blendShape1.ip[0].gi";
connectAttr "blendShape1_fold.o" "blendShape1.w[0]";
connectAttr "quadShapeOrig.w" "blendShape1GroupParts.ig";
connectAttr "blendShape1GroupId.id" "blendShape1GroupParts.gi";
connectAttr "blendShape1GroupId.msg" "blendShape1Set.gn" -na;
connectAttr "quadShape.iog.og[0]" "blendShape1Set.dsm" -na;
connectAttr "blendShape1.msg" "blendShape1Set.ub[0]";
connectAttr "quadShape.iog" ":initialShadingGroup.dsm" -na;
connectAttr "pointsShape.iog" ":initialShadingGroup.dsm" -na;
// End of folding_quad.ma
)";

// The host program with the plug-in, as a user runs it: the export's log
// lines go to standard error.
class BatchMorphTargetTest : public MayaTestScene
{
protected:
    ExportedFile Exported;
};

// The folding quad's frames are still made, but the error says (once, in
// its three lines) that some of them are triangulated otherwise; the mesh
// of points makes its first frame's vertex data and nothing else.
TEST_F(BatchMorphTargetTest, FramesCutOtherwiseAreSaidAndAMeshWithoutFacesMakesOneFrame)
{
    std::string Scene = TemporaryFile("folding_quad.ma"), Output = TemporaryFile("out.ts2");
    WriteFile(Scene, FoldingQuadScene);
    std::string Said;
    ASSERT_EQ(0, RunMayaHostProgram({"-plugin", TESSOM_MAYA6_0_PLUGIN, "-file", Scene, "-command",
                                     "playbackOptions -min 1 -max " + std::to_string(Frames) + " -ast 1 -aet " +
                                         std::to_string(Frames) +
                                         ";TessomSetValue \"Extract frame-by-frame\" 1 mesh quadShape;"
                                         "TessomSetValue \"Extract frame-by-frame\" 1 mesh pointsShape;"
                                         "TessomExport -s false \"" +
                                         Output + "\""},
                                    &Said))
        << Said;
    ASSERT_TRUE(LoadExportedFile(Output, &Exported)) << Exported.File.Error << Said;
    const std::string Error =
        "ERROR: Different frames of a morph-target animation have differently triangulated meshes. "
        "To use morph-targets, you need to triangulate the mesh manually before "
        "deforming the mesh. The export may have succeeded, but some keyframes may be incorrect.";
    size_t First = Said.find(Error);
    ASSERT_NE(std::string::npos, First) << Said;
    EXPECT_EQ(std::string::npos, Said.find(Error, First + 1)) << Said;
    const mesh *Quad = nullptr, *Points = nullptr;
    for (int32 Index = 0; Index < Exported.Info->MeshCount; ++Index)
    {
        std::string Name = Exported.Info->Meshes[Index]->Name;
        (Name == "pointsShape" ? Points : Quad) = Exported.Info->Meshes[Index];
    }
    ASSERT_TRUE(Quad && Points) << Said;
    ASSERT_EQ(Frames, Quad->MorphTargetCount);
    for (int Frame = 0; Frame < Frames; ++Frame)
        EXPECT_NE(nullptr, Quad->MorphTargets[Frame].VertexData) << Frame;
    EXPECT_EQ(Frames, Points->MorphTargetCount);
    for (int Frame = 0; Frame < Frames; ++Frame)
        EXPECT_EQ(nullptr, Points->MorphTargets[Frame].VertexData) << Frame;
    // The quad's frames and its own, the first frame of points and its own.
    EXPECT_EQ(Frames + 1 + 2, Exported.Info->VertexDataCount);
}
} // namespace
