#include "tests/support/maya_test_scene.h"

#include <maya/MAnimControl.h>
#include <maya/MDGContext.h>
#include <maya/MDagPath.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <cstdlib>

namespace
{
class CurveTest : public MayaTestScene
{
protected:
    double ValueAt(double Frame)
    {
        return std::atof(Mel("getAttr -t " + std::to_string(Frame) + " t.tx").c_str());
    }
};

TEST_F(CurveTest, CurvesAreEvaluatedAtFractionalTimes)
{
    // Tangent codes: 1 smooth, 2 linear, 3 flat, 4 step, 5 clamped.
    struct Case
    {
        int Keys;
        const char *Pairs, *Tangents;
        double Frame, Expected;
    } Cases[] = {
        {2, "1 0 11 10", "2 2", 3.5, 2.5},
        {2, "1 0 5 4", "4 4", 4.99, 0},
        {2, "1 0 5 4", "4 4", 5, 4},
        {2, "0 0 10 10", "3 3", 2.5, 1.5625},
        {3, "1 0 12 10 24 0", "1 1 1", 6.5, 6.25},
        {3, "0 0 10 10 20 5", "1 1 1", 15, 8.4375},
        {3, "0 0 10 10 20 5", "5 5 5", 15, 8.125},
        {3, "0 0 10 10 20 5", "5 5 5", -3, 0},
        {3, "0 0 10 10 20 5", "5 5 5", 99, 5},
    };
    for (const Case &Each : Cases)
    {
        ResetMayaScene();
        std::string Range = "[0:" + std::to_string(Each.Keys - 1) + "]\" ";
        Mel("createNode transform -n t; createNode animCurveTL -n c; setAttr \".ktv" + Range + Each.Pairs +
            "; setAttr \".kit" + Range + Each.Tangents + "; setAttr \".kot" + Range + Each.Tangents +
            "; connectAttr c.o t.tx");
        EXPECT_NEAR(ValueAt(Each.Frame), Each.Expected, 1e-9) << Each.Pairs << " tangents " << Each.Tangents;
    }
}

TEST_F(CurveTest, MovingTheCurrentTimeChangesWhatPlugsRead)
{
    Mel("createNode transform -n t; createNode animCurveTL -n c; setAttr \".ktv[0:1]\" 1 0 11 10;"
        "setAttr \".kit[0:1]\" 2 2; setAttr \".kot[0:1]\" 2 2; connectAttr c.o t.tx");
    MPlug X = PlugNamed("t", "tx");
    double Value = -1;
    MAnimControl::setCurrentTime(MTime(6, MTime::kFilm));
    X.getValue(Value);
    EXPECT_DOUBLE_EQ(Value, 5);
    MAnimControl::setCurrentTime(MTime(0.25, MTime::kSeconds));  // frame 6 at 24 per second
    X.getValue(Value);
    EXPECT_DOUBLE_EQ(Value, 5);
    Mel("currentTime 8.5");
    EXPECT_DOUBLE_EQ(PathNamed("t").inclusiveMatrix()[3][0], 7.5);
    MDGContext Later(MTime(11, MTime::kFilm));
    X.getValue(Value, Later);
    EXPECT_DOUBLE_EQ(Value, 10);
    EXPECT_EQ(MAnimControl::currentTime().value(), 8.5);
}

TEST_F(CurveTest, FunctionSetCurvesAreSeenByMel)
{
    Mel("createNode transform -n t");
    MPlug Rotate = PlugNamed("t", "rz");
    MFnAnimCurve Curve;
    Curve.create(Rotate);
    EXPECT_EQ(Curve.name(), "t_rotateZ");
    EXPECT_EQ(Curve.animCurveType(), MFnAnimCurve::kAnimCurveTA);
    Curve.addKey(MTime(10, MTime::kFilm), 2.0, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
    Curve.addKey(MTime(0, MTime::kFilm), 0.0, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
    EXPECT_EQ(Curve.addKey(MTime(10, MTime::kFilm), 1.0, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear),
              1u);
    EXPECT_EQ(Curve.numKeys(), 2u);
    EXPECT_EQ(Curve.time(1).value(), 10);
    double Value;
    Curve.evaluate(MTime(5, MTime::kFilm), Value);
    EXPECT_DOUBLE_EQ(Value, 0.5);
    Mel("currentTime 5");
    EXPECT_NEAR(std::atof(Mel("getAttr t.rz").c_str()), 0.5 * 180 / 3.14159265358979323846, 1e-9);
    MStatus Status;
    MFnAnimCurve().create(Rotate, &Status);
    EXPECT_FALSE(Status);  // the plug is already driven
}
}  // namespace
