/*
 * Wires constraints to transforms in MEL, or opens a saved rig, and compares where the constrained
 * object ends up with results worked out by hand. MakeConstraint must run before AddTarget, which
 * adds a weight attribute to the constraint node and connects to it by name. Both read
 * null-terminated tables of attribute pairs, source first. World rotations are compared as
 * matrices, because different Euler angles can describe the same turn.
 */
#include "tests/support/maya_test_scene.h"

#include <maya/MAnimControl.h>
#include <maya/MEulerRotation.h>
#include <maya/MFileIO.h>
#include <maya/MMatrix.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
class ConstraintTest : public MayaTestScene
{
protected:
    double Number(const std::string &Query) { return std::atof(Mel(Query).c_str()); }

    // Wires target Index of a constraint to a transform the way scene files
    // do, with a weight attribute of the constraint's own.
    void AddTarget(const std::string &Constraint, const std::string &Target, int Index, const char *const Inputs[],
                   double Weight = 1)
    {
        std::ostringstream Text;
        std::string Slot = Constraint + ".tg[" + std::to_string(Index) + "]";
        // Target b at index 1 gets the weight attribute bW1, connected to pc.tg[1].tw, so a test
        // can later reweight the target by setting pc.bW1.
        std::string WeightName = Target + "W" + std::to_string(Index);
        Text << "addAttr -ln " << WeightName << " -at double -dv 1 " << Constraint << ";";
        Text << "setAttr " << Constraint << "." << WeightName << " " << Weight << ";";
        Text << "connectAttr " << Constraint << "." << WeightName << " " << Slot << ".tw;";
        Text << "connectAttr " << Target << ".pm[0] " << Slot << ".tpm;";
        // Entries are taken in twos, so the closing null must stand where a pair would start.
        for (int Input = 0; Inputs[Input]; Input += 2)
            Text << "connectAttr " << Target << "." << Inputs[Input] << " " << Slot << "." << Inputs[Input + 1] << ";";
        Mel(Text.str());
    }
    // The constraint below Constrained, fed its parent inverse matrix and
    // the given inputs, its outputs driving the given channels.
    void MakeConstraint(const std::string &Type, const std::string &Name, const std::string &Constrained,
                        const char *const Inputs[], const char *Outputs, const char *Channel)
    {
        std::ostringstream Text;
        Text << "createNode " << Type << " -n " << Name << " -p " << Constrained << ";";
        // The parent's inverse matrix lets the constraint turn a world result into the channel
        // values its object needs under that parent.
        Text << "connectAttr " << Constrained << ".pim[0] " << Name << ".cpim;";
        for (int Input = 0; Inputs && Inputs[Input]; Input += 2)
            Text << "connectAttr " << Constrained << "." << Inputs[Input] << " " << Name << "." << Inputs[Input + 1]
                 << ";";
        // Outputs "ct" and channel "t" connect ctx to tx, cty to ty and ctz to tz.
        for (const char *Axis : {"x", "y", "z"})
            Text << "connectAttr " << Name << "." << Outputs << Axis << " " << Constrained << "." << Channel << Axis
                 << ";";
        Mel(Text.str());
    }
    // Row 3 of the result holds the world position. Maya multiplies row vectors, so in a product
    // of matrices the left one applies first.
    MMatrix World(const std::string &Name) { return PathNamed(Name).inclusiveMatrix(); }
};

// In these tables each pair names a transform's attribute and the constraint attribute it feeds.
// The Target tables go to AddTarget, the Own tables to MakeConstraint.
const char *const PointTargetInputs[] = {"t", "tt", "rp", "trp", "rpt", "trt", nullptr};
const char *const PointOwnInputs[] = {"rp", "crp", "rpt", "crt", nullptr};
const char *const OrientTargetInputs[] = {"r", "tr", "ro", "tro", nullptr};
const char *const OrientOwnInputs[] = {"ro", "cro", nullptr};
const char *const ParentTargetInputs[] = {"t", "tt", "r", "tr", "ro", "tro", "rp", "trp", "rpt", "trt", "s", "ts",
                                          nullptr};
const char *const ParentOwnInputs[] = {"rp", "crp", "rpt", "crt", "ro", "cro", nullptr};
const char *const ScaleTargetInputs[] = {"s", "ts", nullptr};
// Aiming reads the object's own translation too, since the direction starts at its pivot. A point
// constraint drives that translation, so reading it there would close a cycle.
const char *const AimOwnInputs[] = {"t", "ct", "rp", "crp", "rpt", "crt", "ro", "cro", nullptr};

// Angles are in degrees; Order is Maya's rotate order number, 0 being xyz.
MMatrix Turn(double X, double Y, double Z, int Order = 0)
{
    const double Radians = 3.14159265358979323846 / 180;
    return MEulerRotation(X * Radians, Y * Radians, Z * Radians, (MEulerRotation::RotationOrder)Order).asMatrix();
}

::testing::AssertionResult SameRotation(const MMatrix &A, const MMatrix &B)
{
    // Only the upper 3 x 3 part is compared: translation may differ, while a scale would count as
    // a difference.
    for (int Row = 0; Row < 3; ++Row)
        for (int Column = 0; Column < 3; ++Column)
            if (std::fabs(A[Row][Column] - B[Row][Column]) > 1e-9)
                return ::testing::AssertionFailure() << "element " << Row << ", " << Column << ": "
                                                     << A[Row][Column] << " against " << B[Row][Column];
    return ::testing::AssertionSuccess();
}

TEST_F(ConstraintTest, PointConstraintPlacesThePivotAtTheWeightedTargets)
{
    // Target a sits in a group turned a quarter about y: its world position
    // is (0, 0, -2). Target b is at (0, 4, 0) with three times the weight.
    Mel("createNode transform -n g; setAttr g.ry 90; createNode transform -n a -p g; setAttr a.t 2 0 0;"
        "createNode transform -n b; setAttr b.t 0 4 0; createNode transform -n p; setAttr p.t 1 1 1;"
        "createNode transform -n c -p p");
    MakeConstraint("pointConstraint", "pc", "c", PointOwnInputs, "ct", "t");
    AddTarget("pc", "a", 0, PointTargetInputs);
    AddTarget("pc", "b", 1, PointTargetInputs, 3);
    // The weighted place is ((0, 0, -2) + 3 x (0, 4, 0)) / 4 = (0, 3, -0.5). Taking off the
    // parent's (1, 1, 1) leaves -1 2 -1.5 in c.t, and the offset set below adds 1.5 to z.
    MMatrix Placed = World("c");
    EXPECT_NEAR(Placed[3][0], 0, 1e-9);
    EXPECT_NEAR(Placed[3][1], 3, 1e-9);
    EXPECT_NEAR(Placed[3][2], -0.5, 1e-9);
    EXPECT_EQ(Mel("getAttr c.t"), "-1 2 -1.5");
    Mel("setAttr pc.o 0 0 1.5");
    EXPECT_EQ(Mel("getAttr c.t"), "-1 2 0");
    // The targets' weights gone, the rest position holds.
    Mel("setAttr pc.aW0 0; setAttr pc.bW1 0; setAttr pc.rst 7 8 9");
    EXPECT_EQ(Mel("getAttr c.t"), "7 8 9");
}

TEST_F(ConstraintTest, PointConstraintFollowsAnAnimatedTarget)
{
    // Linear tangents from 0 at frame 0 to 12 at frame 24 move the target 0.5 a frame: 3 at frame
    // 6 and 9 at frame 18.
    Mel("createNode transform -n a; createNode transform -n c;"
        "createNode animCurveTL -n move; setAttr \".tan\" 2; setAttr \".ktv[0:1]\" 0 0 24 12; connectAttr move.o a.tx");
    MakeConstraint("pointConstraint", "pc", "c", PointOwnInputs, "ct", "t");
    AddTarget("pc", "a", 0, PointTargetInputs);
    EXPECT_NEAR(Number("getAttr -t 6 c.tx"), 3, 1e-9);
    Mel("currentTime 18");
    EXPECT_NEAR(World("c")[3][0], 9, 1e-9);
}

TEST_F(ConstraintTest, OrientConstraintBlendsTargetsAndRemovesTheParentsTurn)
{
    Mel("createNode transform -n a; setAttr a.ry 90; createNode transform -n b;"
        "createNode transform -n p; setAttr p.ry 30; createNode transform -n c -p p");
    MakeConstraint("orientConstraint", "oc", "c", OrientOwnInputs, "cr", "r");
    AddTarget("oc", "a", 0, OrientTargetInputs);
    AddTarget("oc", "b", 1, OrientTargetInputs);
    // Equal weights put the world turn half way between 90 and 0 degrees, at 45; the parent's 30
    // comes off, leaving 15.
    EXPECT_NEAR(Number("getAttr c.ry"), 15, 1e-9);
    EXPECT_NEAR(Number("getAttr c.rx"), 0, 1e-9);
    // The offset turns first, in the object's own frame.
    Mel("setAttr oc.o 0 0 20");
    EXPECT_TRUE(SameRotation(World("c"), Turn(0, 0, 20) * Turn(0, 45, 0)));
}

// Target orders 0 (xyz) and 5 (zyx) are the two with y in the middle, so a y angle of 90 puts the
// target exactly at its pole. There the Euler angles are not unique, but the matrix still is.
TEST_F(ConstraintTest, OrientedJointsSampleWhereTheirTargetsTurn)
{
    // Every rotate order of the target and of the constrained joint (with a
    // joint orientation of its own), a turn near the middle axis' pole too:
    // the joint's world rotation is the target's.
    for (int TargetOrder = 0; TargetOrder < 6; TargetOrder += 5)
        for (int Order = 0; Order < 6; ++Order)
            for (double Middle : {50.0, 90.0})
            {
                // In a scene that still held a, j and oc, the new nodes would get other names
                // while the commands went on addressing the old ones.
                ResetMayaScene();
                std::ostringstream Text;
                Text << "createNode transform -n a; setAttr a.ro " << TargetOrder << "; setAttr a.r 30 " << Middle
                     << " 70; createNode joint -n j; setAttr j.ro " << Order << "; setAttr j.jo 10 0 -15";
                Mel(Text.str());
                // The joint orientation goes in as well, because it turns the joint besides the
                // rotate channels and has to be taken out of them.
                const char *const Own[] = {"ro", "cro", "jo", "cjo", nullptr};
                MakeConstraint("orientConstraint", "oc", "j", Own, "cr", "r");
                AddTarget("oc", "a", 0, OrientTargetInputs);
                EXPECT_TRUE(SameRotation(World("j"), World("a")))
                    << "target order " << TargetOrder << ", joint order " << Order << ", middle " << Middle;
            }
}

TEST_F(ConstraintTest, ParentConstraintCarriesTheOffsetWithTheTarget)
{
    Mel("createNode transform -n a; setAttr a.t 5 0 0; setAttr a.ry 90; createNode transform -n c");
    MakeConstraint("parentConstraint", "pac", "c", ParentOwnInputs, "ct", "t");
    // MakeConstraint connects one triple of channels, here translation, so rotation is wired by
    // hand.
    Mel("connectAttr pac.crx c.rx; connectAttr pac.cry c.ry; connectAttr pac.crz c.rz");
    AddTarget("pac", "a", 0, ParentTargetInputs);
    Mel("setAttr pac.tg[0].tot 1 0 0; setAttr pac.tg[0].tor 0 0 10");
    // (1, 0, 0) in the target's frame is (0, 0, -1) from its pivot.
    EXPECT_EQ(Mel("getAttr c.t"), "5 0 -1");
    EXPECT_TRUE(SameRotation(World("c"), Turn(0, 0, 10) * Turn(0, 90, 0)));
    // Two targets blend positions and turns by weight.
    Mel("createNode transform -n b; setAttr b.t -5 0 0");
    AddTarget("pac", "b", 1, ParentTargetInputs);
    // With the offsets cleared and equal weights, x positions 5 and -5 meet at 0, and turns of 90
    // and 0 degrees at 45.
    Mel("setAttr pac.tg[0].tot 0 0 0; setAttr pac.tg[0].tor 0 0 0");
    EXPECT_EQ(Mel("getAttr c.t"), "0 0 0");
    EXPECT_TRUE(SameRotation(World("c"), Turn(0, 45, 0)));
}

TEST_F(ConstraintTest, ScaleConstraintAveragesWorldScalesIntoTheParent)
{
    Mel("createNode transform -n a; setAttr a.s 2 2 2; createNode transform -n g; setAttr g.s 1 2 1;"
        "createNode transform -n b -p g; setAttr b.s 4 0.5 1;"
        "createNode transform -n p; setAttr p.s 0.5 0.5 0.5; createNode transform -n c -p p");
    MakeConstraint("scaleConstraint", "sc", "c", nullptr, "cs", "s");
    AddTarget("sc", "a", 0, ScaleTargetInputs);
    AddTarget("sc", "b", 1, ScaleTargetInputs);
    // World scales are (2, 2, 2) for a and (1, 2, 1) x (4, 0.5, 1) = (4, 1, 1) for b. Their mean
    // (3, 1.5, 1.5) divided by the parent's 0.5 gives 6 3 3. The offset set next multiplies
    // instead of adding.
    EXPECT_EQ(Mel("getAttr c.s"), "6 3 3");
    Mel("setAttr sc.o 1 0.5 2");
    EXPECT_EQ(Mel("getAttr c.s"), "6 1.5 6");
}

TEST_F(ConstraintTest, AimConstraintTurnsTheAimVectorOntoTheTarget)
{
    // In the third case the target lies straight along y, so up is given as z: Turn(90, 0, 90)
    // takes x to y and y to z. In the last case -5 + 5 puts c at the world origin, with the aim
    // direction parallel to y; the expected turn is the shortest one from x to y.
    struct Case
    {
        const char *What;
        const char *Setup;
        MMatrix Expected;
    } Cases[] = {
        {"x aims at +z, y up", "setAttr a.t 0 0 5", Turn(0, -90, 0)},
        {"z aims at +x", "setAttr a.t 5 0 0; setAttr ac.a 0 0 1", Turn(0, 90, 0)},
        {"up towards a vector", "setAttr a.t 0 5 0; setAttr ac.wut 3; setAttr ac.wu 0 0 1", Turn(90, 0, 90)},
        {"from its own place, under a moved parent", "setAttr p.t 0 0 -5; setAttr c.t 0 0 5; setAttr a.t 0 5 0",
         Turn(0, 0, 90)},
    };
    for (const Case &Each : Cases)
    {
        ResetMayaScene();
        Mel("createNode transform -n a; createNode transform -n p; createNode transform -n c -p p");
        MakeConstraint("aimConstraint", "ac", "c", AimOwnInputs, "cr", "r");
        AddTarget("ac", "a", 0, PointTargetInputs);
        // Setup comes after the wiring because some cases set attributes of ac, which has to exist
        // by then.
        Mel(Each.Setup);
        EXPECT_TRUE(SameRotation(World("c"), Each.Expected)) << Each.What;
    }
}
// A rig as Maya 2018 saves it: the elbow joint turns with an animated
// control (an orient constraint), the control sits above the wrist (a point
// constraint with an offset), and an expression drives another transform.
TEST_F(ConstraintTest, ConstrainedJointsOfASavedRigSampleWhereTheirTargetsAre)
{
    std::string File = TemporaryFile("constrained_2018.ma");
    WriteFile(File, ReadFile(std::string(MAYA_TEST_SCENES) + "/constrained_2018.ma"));
    ASSERT_TRUE(MFileIO::open(File.c_str())) << Output();
    EXPECT_FALSE(Said(MayaMessageError, "")) << Output();
    size_t ExpressionWarnings = 0;
    for (const Message &Each : Messages)
        ExpressionWarnings += Each.Kind == MayaMessageWarning && Each.Text.find("type expression") != std::string::npos;
    // The expression node must be reported exactly once, and as a warning, since the check above
    // allows no error.
    EXPECT_EQ(1u, ExpressionWarnings) << Output();
    for (double Frame : {1.0, 7.5, 13.0, 25.0})
    {
        SCOPED_TRACE(Frame);
        MAnimControl::setCurrentTime(MTime(Frame, MTime::kFilm));
        EXPECT_TRUE(SameRotation(World("elbow"), World("control")));
        MMatrix Control = World("control"), Wrist = World("wrist");
        EXPECT_NEAR(Control[3][0], Wrist[3][0], 1e-9);
        EXPECT_NEAR(Control[3][1], Wrist[3][1] + 1, 1e-9);
        EXPECT_NEAR(Control[3][2], Wrist[3][2], 1e-9);
        EXPECT_EQ(Mel("getAttr driven.tx"), "7");  // the expression's channel keeps its value
    }
}
}  // namespace
