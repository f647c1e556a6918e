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
    double Number(const std::string &Query) { return std::atof(Mel(Query).c_str()); }
    double ValueAt(double Frame) { return Number("getAttr -t " + std::to_string(Frame) + " t.tx"); }
};

// Values worked out by hand for each tangent type (times in frames at 24
// per second, so 24 frames are one second; tangent codes as scene files
// write them). Each curve drives t.tx.
TEST_F(CurveTest, EachTangentTypeEvaluatesAsWorkedOutByHand)
{
    struct Case
    {
        const char *What;
        const char *Curve;  // setAttr lines after createNode animCurveTL -n c
        double Frame, Expected;
    } Cases[] = {
        {"linear", "setAttr \".ktv[0:1]\" 0 0 24 10; setAttr \".kit[0:1]\" 2 2; setAttr \".kot[0:1]\" 2 2", 6, 2.5},
        {"step holds until the next key", "setAttr \".ktv[0:1]\" 0 0 24 10; setAttr \".kot[0]\" 5", 23.9, 0},
        {"step reaches the next key on it", "setAttr \".ktv[0:1]\" 0 0 24 10; setAttr \".kot[0]\" 5", 24, 10},
        {"stepnext jumps right after the key", "setAttr \".ktv[0:1]\" 0 0 24 10; setAttr \".kot[0]\" 17", 0.1, 10},
        {"stepnext keeps the key's own value on it", "setAttr \".ktv[0:1]\" 0 0 24 10; setAttr \".kot[0]\" 17", 0, 0},
        {"flat", "setAttr \".ktv[0:1]\" 0 0 24 10; setAttr \".kit[0:1]\" 3 3; setAttr \".kot[0:1]\" 3 3", 6, 1.5625},
        // Spline: the middle key's slope runs through its neighbours, the
        // end keys' towards their one neighbour.
        {"spline", "setAttr \".ktv[0:2]\" 0 0 12 10 24 0; setAttr \".tan\" 9", 6, 6.25},
        {"spline, uneven", "setAttr \".ktv[0:2]\" 0 0 10 10 20 5; setAttr \".tan\" 9", 15, 8.4375},
        {"spline, before its neighbour's rise", "setAttr \".ktv[0:2]\" 0 0 10 10 20 10; setAttr \".tan\" 9", 5,
         5.625},
        // Clamped: flat at a key whose neighbour has its value, else spline.
        {"clamped, next to an equal key", "setAttr \".ktv[0:2]\" 0 0 10 10 20 10; setAttr \".tan\" 10", 5, 6.25},
        {"clamped, between equal keys", "setAttr \".ktv[0:2]\" 0 0 10 10 20 10; setAttr \".tan\" 10", 15, 10},
        {"clamped elsewhere is spline", "setAttr \".ktv[0:2]\" 0 0 10 10 20 5; setAttr \".tan\" 10", 15, 8.4375},
        // Plateau: flat at ends and extremes, elsewhere limited so as not to
        // overshoot (slope 7.2 per second instead of the spline's 12).
        {"plateau at a peak", "setAttr \".ktv[0:2]\" 0 0 10 10 20 5; setAttr \".tan\" 16", 15, 7.5},
        {"plateau, limited slope", "setAttr \".ktv[0:2]\" 0 0 10 1 20 10; setAttr \".tan\" 16", 5, 0.125},
        // Fixed: slope y / x (value per second) from the stored tangents.
        {"fixed", "setAttr \".ktv[0:1]\" 0 0 24 10; setAttr \".kot[0]\" 1; setAttr \".kox[0]\" 1;"
                  "setAttr \".koy[0]\" 20; setAttr \".kit[1]\" 1; setAttr \".kiy[1]\" 0",
         12, 7.5},
        // Weighted fixed tangents are Bezier handles a third of their
        // length long: (0.5 s, 0) after the first key, (0.1 s, 0) before the
        // second; at the handles' middle parameter, 0.65 s and half way up.
        {"weighted fixed", "setAttr \".wgt\" yes; setAttr \".ktv[0:1]\" 0 0 24 10; setAttr \".kot[0]\" 1;"
                           "setAttr \".kox[0]\" 1.5; setAttr \".koy[0]\" 0; setAttr \".kit[1]\" 1;"
                           "setAttr \".kix[1]\" 0.3; setAttr \".kiy[1]\" 0",
         15.6, 5},
        {"keys without their own type take the curve's", "setAttr \".ktv[0:2]\" 0 0 12 10 24 0; setAttr \".tan\" 2",
         6, 5},
        {"a key's own type wins over the curve's",
         "setAttr \".ktv[0:2]\" 0 0 12 10 24 0; setAttr \".tan\" 2; setAttr \".kot[0]\" 3; setAttr \".kit[1]\" 3", 3,
         1.5625},
        {"keys in any element order", "setAttr \".ktv[3]\" 24 10; setAttr \".ktv[7]\" 0 0; setAttr \".tan\" 2", 6,
         2.5},
    };
    for (const Case &Each : Cases)
    {
        ResetMayaScene();
        Mel(std::string("createNode transform -n t; createNode animCurveTL -n c; ") + Each.Curve +
            "; connectAttr c.o t.tx");
        EXPECT_NEAR(ValueAt(Each.Frame), Each.Expected, 1e-6) << Each.What;
    }
}

TEST_F(CurveTest, InfinitiesHoldExtendOrRepeatTheCurve)
{
    struct Case
    {
        int Pre, Post;
        double Frame, Expected;
    } Cases[] = {
        {0, 0, 48, 10},  {0, 0, -5, 0},      {1, 1, 48, 20},  {1, 1, -24, -10}, {0, 3, 30, 2.5},
        {0, 4, 30, 12.5}, {0, 4, 54, 22.5},  {0, 5, 30, 7.5}, {0, 5, 54, 2.5},  {4, 0, -18, -7.5},
        {5, 0, -6, 2.5},  {3, 0, -24, 0},
    };
    for (const Case &Each : Cases)
    {
        ResetMayaScene();
        Mel("createNode transform -n t; createNode animCurveTL -n c; setAttr \".tan\" 2;"
            "setAttr \".ktv[0:1]\" 0 0 24 10; setAttr \".pre\" " +
            std::to_string(Each.Pre) + "; setAttr \".pst\" " + std::to_string(Each.Post) + "; connectAttr c.o t.tx");
        EXPECT_NEAR(ValueAt(Each.Frame), Each.Expected, 1e-9) << Each.Pre << " " << Each.Post << " at " << Each.Frame;
    }
}

TEST_F(CurveTest, DrivenCurvesFollowTheirInputThroughUnitConversions)
{
    // A length drives a length; an angle, converted to degrees, drives a
    // plain number; a time warp drives a curve's time.
    Mel("createNode transform -n driver; createNode transform -n t; addAttr -ln blend -at double t;"
        "createNode animCurveUL -n byLength; setAttr \".tan\" 2; setAttr \".ktv[0:1]\" 0 0 10 100;"
        "createNode unitConversion -n toDegrees; setAttr \".cf\" 57.295779513082323;"
        "createNode animCurveUU -n byAngle; setAttr \".tan\" 2; setAttr \".ktv[0:1]\" 0 0 90 1;"
        "connectAttr driver.tx byLength.i; connectAttr byLength.o t.ty;"
        "connectAttr driver.ry toDegrees.i; connectAttr toDegrees.o byAngle.i; connectAttr byAngle.o t.blend;"
        "setAttr driver.tx 5; setAttr driver.ry 45;"
        "createNode animCurveTT -n warp; setAttr \".tan\" 2; setAttr \".ktv[0:1]\" 0 0 24 48;"
        "createNode animCurveTL -n c; setAttr \".tan\" 2; setAttr \".ktv[0:1]\" 0 0 48 10;"
        "connectAttr warp.o c.i; connectAttr c.o t.tx");
    EXPECT_NEAR(Number("getAttr t.ty"), 50, 1e-9);
    EXPECT_NEAR(Number("getAttr t.blend"), 0.5, 1e-9);
    EXPECT_NEAR(Number("getAttr -t 12 warp.o"), 24, 1e-9);
    EXPECT_NEAR(ValueAt(12), 5, 1e-9);  // the warp makes frame 12 read frame 24
}

TEST_F(CurveTest, KeysAreReadAgainOnlyAfterTheCurveChanges)
{
    Mel("createNode transform -n t; createNode animCurveTL -n c; setAttr \".tan\" 2;"
        "setAttr \".ktv[0:1]\" 0 0 24 10; connectAttr c.o t.tx");
    EXPECT_NEAR(ValueAt(12), 5, 1e-12);
    Mel("setAttr c.ktv[1].kv 20");
    EXPECT_NEAR(ValueAt(12), 10, 1e-12);
    Mel("setAttr c.ktv[2] 48 20");
    EXPECT_NEAR(ValueAt(36), 20, 1e-12);
    Mel("setAttr c.kot[0] 5");
    EXPECT_NEAR(ValueAt(12), 0, 1e-12);
    // Other nodes' changes leave the keys alone and still read right.
    Mel("setAttr t.ty 3");
    EXPECT_NEAR(ValueAt(30), 20, 1e-12);
}

TEST_F(CurveTest, CompoundPlugsReadTheCurvesOnTheirChildren)
{
    Mel("createNode transform -n t; createNode animCurveTA -n spin; setAttr \".tan\" 2;"
        "setAttr \".ktv[0:1]\" 0 0 24 90; connectAttr spin.o t.ry; currentTime 12");
    EXPECT_EQ(Mel("getAttr t.r"), "0 45 0");
    EXPECT_EQ(Mel("getAttr t.ry"), "45");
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
    EXPECT_EQ(Curve.addKey(MTime(10, MTime::kFilm), 1.0, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentStep),
              1u);
    EXPECT_EQ(Curve.numKeys(), 2u);
    EXPECT_EQ(Curve.time(1).value(), 10);
    EXPECT_EQ(Curve.outTangentType(1), MFnAnimCurve::kTangentStep);
    EXPECT_EQ(Mel("getAttr t_rotateZ.kot[0]"), "5");  // the first key added; scene files number step 5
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
