#include "tests/support/maya_test_scene.h"

#include "standin/maya/nodes/maya_blend_shape.h"

#include <maya/MFileIO.h>
#include <maya/MFnMesh.h>
#include <maya/MPoint.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
::testing::AssertionResult Near(const std::vector<double> &Actual, const std::vector<double> &Expected)
{
    if (Actual.size() != Expected.size())
        return ::testing::AssertionFailure() << Actual.size() << " numbers, not " << Expected.size();
    for (size_t Index = 0; Index < Actual.size(); ++Index)
        if (!(std::fabs(Actual[Index] - Expected[Index]) <= 1e-9))
            return ::testing::AssertionFailure() << "number " << Index << ": " << Actual[Index] << " against "
                                                 << Expected[Index];
    return ::testing::AssertionSuccess();
}

class BlendShapeTest : public MayaTestScene
{
protected:
    // Loads a scene of the given statements (a blendShape named "bs" among
    // them) as Maya 2018 saves one.
    void Load(const std::string &Statements)
    {
        std::string Path = TemporaryFile("blend.ma");
        WriteFile(Path, "//Maya ASCII 2018 scene\nrequires maya \"2018\";\n"
                        "currentUnit -l centimeter -a degree -t film;\n" +
                            Statements + "\n// End of blend.ma\n");
        ASSERT_TRUE(MFileIO::open(Path.c_str(), nullptr, true)) << Output();
    }
    // Points (x y z each) after the blend shape at Frame.
    std::vector<double> Blended(std::vector<double> Points, double Frame = 1)
    {
        ApplyBlendShape(NodeOf(NodeNamed("bs")), 0, Frame / 24.0, Points);
        return Points;
    }
};

// One target with an in-between at weight 0.5 (offset 1 up) and the full
// target (offset 4 up) on vertex 0: between items the offset runs linearly,
// beyond the outer ones along the outer segments, from weight 0 at no offset.
TEST_F(BlendShapeTest, WeightsBlendBetweenInBetweenItemsLinearly)
{
    struct Case
    {
        double Weight, Height;
    } Cases[] = {{0, 0}, {0.25, 0.5}, {0.5, 1}, {0.75, 2.5}, {1, 4}, {1.5, 7}, {-0.5, -1}};
    for (const Case &Each : Cases)
    {
        Load("createNode blendShape -n \"bs\";\n"
             "\tsetAttr \".w[0]\" " + std::to_string(Each.Weight) + ";\n"
             "\tsetAttr \".it[0].itg[0].iti[5500].ipt\" -type \"pointArray\" 1 0 1 0 1 ;\n"
             "\tsetAttr \".it[0].itg[0].iti[6000].ipt\" -type \"pointArray\" 1 0 4 0 1 ;");
        std::vector<double> Points = Blended({1, 2, 3});
        EXPECT_DOUBLE_EQ(Points[1], 2 + Each.Height) << "weight " << Each.Weight;
        EXPECT_EQ(Points[0], 1);
        EXPECT_EQ(Points[2], 3);
    }
}

// A weight keyed from 0 at frame 1 to 1 at frame 25 is half way at frame 13,
// and so are the points of a target at full weight.
TEST_F(BlendShapeTest, AnimatedWeightAtOneHalfMovesPointsHalfway)
{
    Load("createNode blendShape -n \"bs\";\n"
         "\tsetAttr \".it[0].itg[0].iti[6000].ipt\" -type \"pointArray\" 2 2 0 0 1 0 -4 6 1 ;\n"
         "createNode animCurveTU -n \"bs_smile\";\n"
         "\tsetAttr \".tan\" 2;\n"
         "\tsetAttr -s 2 \".ktv[0:1]\" 1 0 25 1;\n"
         "connectAttr \"bs_smile.o\" \"bs.w[0]\";");
    std::vector<double> Base = {0, 0, 0, 1, 1, 1, 5, 5, 5};
    EXPECT_TRUE(Near(Blended(Base, 1), Base));
    EXPECT_TRUE(Near(Blended(Base, 13), {1, 0, 0, 1, -1, 4, 5, 5, 5}));
    EXPECT_TRUE(Near(Blended(Base, 25), {2, 0, 0, 1, -3, 7, 5, 5, 5}));
}

// Per-vertex target weights and base weights scale each vertex's offset;
// a hidden target and a target of weight 0 deform nothing; targets add up.
TEST_F(BlendShapeTest, VertexWeightsVisibilityAndSeveralTargets)
{
    const std::string Targets = "createNode blendShape -n \"bs\";\n"
                                "\tsetAttr -s 2 \".w[0:1]\" 1 1;\n"
                                "\tsetAttr \".it[0].itg[0].iti[6000].ipt\" -type \"pointArray\" 2 0 2 0 1 0 2 0 1 ;\n"
                                "\tsetAttr \".it[0].itg[1].iti[6000].ipt\" -type \"pointArray\" 2 1 0 0 1 1 0 0 1 ;\n";
    struct Case
    {
        const char *What, *Lines;
        std::vector<double> Expected;
    } Cases[] = {
        {"both targets", "", {1, 2, 0, 1, 2, 0}},
        {"target weights", "\tsetAttr \".it[0].itg[0].tw[1]\" 0.5;", {1, 2, 0, 1, 1, 0}},
        {"base weights", "\tsetAttr \".it[0].bw[0]\" 0;", {0, 0, 0, 1, 2, 0}},
        {"hidden target", "\tsetAttr \".tgvs[1]\" no;", {0, 2, 0, 0, 2, 0}},
        {"target in a hidden directory", "\tsetAttr \".tpvs[0]\" no;", {1, 0, 0, 1, 0, 0}},
        {"weight 0", "\tsetAttr \".w[1]\" 0;", {0, 2, 0, 0, 2, 0}},
    };
    for (const Case &Each : Cases)
    {
        Load(Targets + Each.Lines);
        EXPECT_EQ(Blended({0, 0, 0, 0, 0, 0}), Each.Expected) << Each.What;
    }
}

// Offsets beyond the points handed over are ignored.
TEST_F(BlendShapeTest, OffsetsBeyondTheGeometryAreIgnored)
{
    Load("createNode blendShape -n \"bs\";\n"
         "\tsetAttr \".w[0]\" 1;\n"
         "\tsetAttr \".it[0].itg[0].iti[6000].ipt\" -type \"pointArray\" 3 1 0 0 1 1 0 0 1 1 0 0 1 ;");
    EXPECT_EQ(Blended({0, 0, 0}), (std::vector<double>{1, 0, 0}));
}

// Saved and read again, the target points are the same to the last bit; a
// pointArray value that does not match its count is skipped with a warning
// naming the line, and the rest of the file still loads.
TEST_F(BlendShapeTest, PointArraysSurviveSavingAndBadOnesAreSkipped)
{
    Load("createNode blendShape -n \"bs\";\n"
         "\tsetAttr \".w[0]\" 1;\n"
         "\tsetAttr \".it[0].itg[0].iti[6000].ipt\" -type \"pointArray\" 1 0.1 -2.5e-07 3 1 ;\n"
         "\tsetAttr \".it[0].itg[1].iti[6000].ipt\" -type \"pointArray\" 2 0 1 0 1 ;\n"
         "\tsetAttr \".w[1]\" 1;");
    EXPECT_TRUE(Said(MayaMessageWarning, "2 point(s) take 8 numbers (x y z w each), not 4")) << Output();
    EXPECT_TRUE(Said(MayaMessageWarning, "blend.ma")) << Output();
    std::string Saved = TemporaryFile("saved.ma");
    ASSERT_TRUE(MFileIO::saveAs(Saved.c_str(), nullptr, true)) << Output();
    EXPECT_NE(ReadFile(Saved).find("setAttr \".it[0].itg[0].iti[6000].ipt\" -type \"pointArray\" 1 0.1 -2.5e-07 3 1;"),
              std::string::npos)
        << ReadFile(Saved);
    ASSERT_TRUE(MFileIO::open(Saved.c_str(), nullptr, true)) << Output();
    std::vector<double> Points = Blended({0, 0, 0});
    EXPECT_EQ(Points, (std::vector<double>{0.1, -2.5e-07, 3}));
}

// A cube as Maya 2018 saves it with a blend shape at the front of its
// chain (tweak, blend shape, skin cluster): a stored target lifting the top
// four vertices by 1, keyed from weight 0 at frame 1 to 1 at frame 11, and
// a live target shape at weight 0.5 pushing vertex 7 back by 1; the skin's
// root joint turns from 0 to 90 degrees about z over the same frames. The
// skin poses the blended points, and every change of the current time
// evaluates the chain again.
TEST_F(BlendShapeTest, TheChainBlendsBeforeItSkinsAtTheCurrentTime)
{
    Mel(std::string("file -o -f \"") + MAYA_TEST_SCENES + "/blend_shape_skin_2018.ma\"");
    EXPECT_FALSE(Said(MayaMessageError, "")) << Output();
    auto Point = [&](int Vertex) {
        MPoint At;
        EXPECT_TRUE(MFnMesh(PathNamed("pCubeShape1")).getPoint(Vertex, At, MSpace::kWorld));
        return std::vector<double>{At.x, At.y, At.z};
    };
    struct Case
    {
        double Frame;
        std::vector<double> Top, Back;  // vertices 4 and 7
    } Cases[] = {
        {1, {-0.5, 0.5, -0.5}, {0.5, -0.5, -1}},
        // Lifted to y 1.5, then carried round the root at (0, -0.5, 0).
        {11, {-2, -1, -0.5}, {0, 0, -1}},
        {1, {-0.5, 0.5, -0.5}, {0.5, -0.5, -1}},
    };
    for (const Case &Each : Cases)
    {
        Mel("currentTime " + std::to_string(Each.Frame));
        EXPECT_TRUE(Near(Point(4), Each.Top)) << "frame " << Each.Frame;
        EXPECT_TRUE(Near(Point(7), Each.Back)) << "frame " << Each.Frame;
    }
}
} // namespace
