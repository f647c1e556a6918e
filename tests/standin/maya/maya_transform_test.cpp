/*
 * Checks how the host composes transform and joint matrices, using points carried to world space
 * and whole matrices. Scenes are built mostly through MEL, read back through DAG paths and
 * function sets, and compared either with values worked out by hand or with a separate matrix
 * implementation kept here for that purpose. Points are row vectors throughout, so in a product
 * the leftmost matrix acts first and a child's matrix stands left of its parent's. Later tests
 * change values, parents, connections and time to see that matrices follow, and look at shapes and
 * plug names under transforms.
 */
#include "tests/support/maya_test_scene.h"

#include <maya/MDagPath.h>
#include <maya/MEulerRotation.h>
#include <maya/MFnIkJoint.h>
#include <maya/MFnTransform.h>
#include <maya/MPoint.h>
#include <maya/MSelectionList.h>

#include <maya/MAnimControl.h>
#include <maya/MFnCamera.h>
#include <maya/MFnLight.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const double Pi = 3.14159265358979323846;

class TransformTest : public MayaTestScene
{
protected:
    static void ExpectPoint(const MPoint &Point, double X, double Y, double Z)
    {
        EXPECT_NEAR(Point.x, X, 1e-9);
        EXPECT_NEAR(Point.y, Y, 1e-9);
        EXPECT_NEAR(Point.z, Z, 1e-9);
    }
    // The inclusive matrix holds the node's own matrix and those of all its ancestors, so the
    // result is in world space.
    MPoint World(const char *Name, const MPoint &Local) { return Local * PathNamed(Name).inclusiveMatrix(); }
};

TEST_F(TransformTest, RotationTurnsAboutTheRotatePivot)
{
    Mel("createNode transform -n t; setAttr t.t 10 0 0; setAttr t.r 0 0 90; setAttr t.rp 1 0 0");
    // This is the pivot itself, so rotation leaves it alone and only the translation moves it,
    // from 1 to 11.
    ExpectPoint(World("t", MPoint(1, 0, 0)), 11, 0, 0);
    // Relative to the pivot the point is (1, 0, 0). A quarter turn about z makes that (0, 1, 0),
    // and adding the pivot and the translation gives (11, 1, 0).
    ExpectPoint(World("t", MPoint(2, 0, 0)), 11, 1, 0);
    ExpectPoint(World("t", MPoint(0, 0, 0)), 11, -1, 0);
}

TEST_F(TransformTest, ScaleAndShearActAboutTheScalePivot)
{
    Mel("createNode transform -n t; setAttr t.s 2 1 1; setAttr t.sp 1 0 0; setAttr t.sh 0.5 0 0");
    // Three lies 2 from the pivot, scaling makes that 4, and adding the pivot back gives 5. With y
    // at 0 the shear adds nothing.
    ExpectPoint(World("t", MPoint(3, 0, 0)), 5, 0, 0);
    ExpectPoint(World("t", MPoint(1, 2, 0)), 2, 2, 0);  // scaled about the pivot, then x gains y times 0.5
    // The point tested next is the scale pivot, which scale and shear leave in place, so the two
    // pivot translations show up by themselves: 1 in y and 4 in z.
    Mel("setAttr t.spt 0 0 4; setAttr t.rpt 0 1 0");
    ExpectPoint(World("t", MPoint(1, 0, 0)), 1, 1, 4);
}

TEST_F(TransformTest, RotateOrderDecidesWhichAxisTurnsFirst)
{
    Mel("createNode transform -n t; setAttr t.r 90 90 0");
    // In the default order x turns first and carries y to z, then y turns z to x.
    ExpectPoint(World("t", MPoint(0, 1, 0)), 1, 0, 0);
    // Order 5 is zyx. The z angle is 0, the turn about y leaves a point on the y axis alone, and
    // the turn about x then carries it to z.
    Mel("setAttr t.ro 5");
    ExpectPoint(World("t", MPoint(0, 1, 0)), 0, 0, 1);
    EXPECT_EQ(Mel("getAttr -as t.ro"), "zyx");
}

TEST_F(TransformTest, JointsComposeOrientAndInverseParentScale)
{
    Mel("createNode joint -n root; setAttr root.s 2 2 2; setAttr root.t 0 0 3;"
        "createNode joint -n tip -p root; setAttr tip.jo 0 0 90; setAttr tip.t 0 5 0;"
        "connectAttr root.s tip.is");
    // tip: orient turns x to y, the inverse scale halves it, then the
    // parent's scale doubles everything again.
    ExpectPoint(World("tip", MPoint(1, 0, 0)), 0, 11, 3);
    // The offset of 5 is applied after the inverse scale, so compensation does not reach it and
    // the parent's scale makes it 10. Above, the point adds 1 * 0.5 to that offset: 5.5 * 2 = 11.
    ExpectPoint(World("tip", MPoint(0, 0, 0)), 0, 10, 3);
    // Without segment scale compensation the parent's scale reaches the
    // child, though inverseScale still carries it.
    Mel("setAttr tip.ssc off");
    // Now the turned unit keeps its full length: (1 + 5) * 2 = 12.
    ExpectPoint(World("tip", MPoint(1, 0, 0)), 0, 12, 3);
}

TEST_F(TransformTest, WorldRotatePivotIsWhereThePivotPointIs)
{
    Mel("createNode transform -n parent; setAttr parent.t 0 0 5;"
        "createNode transform -n child -p parent; setAttr child.t 10 0 0; setAttr child.r 0 0 90;"
        "setAttr child.rp 1 0 0; setAttr child.rpt 0 2 0");
    MFnTransform Child(PathNamed("child"));
    MPoint Pivot = Child.rotatePivot(MSpace::kWorld);
    // Pivot, pivot translation, own translation and parent add up: (1, 0, 0) + (0, 2, 0) + (10, 0,
    // 0) + (0, 0, 5).
    ExpectPoint(Pivot, 11, 2, 5);
    // The same point through the child's own matrix: the pivot lies still.
    ExpectPoint(World("child", MPoint(1, 0, 0)), 11, 2, 5);
    // In transform space the plain attribute value comes back, without the pivot translation or
    // any movement of the node.
    ExpectPoint(Child.rotatePivot(MSpace::kTransform), 1, 0, 0);
}

TEST_F(TransformTest, FunctionSetsAndMelBuildTheSameTransform)
{
    MFnTransform Transform;
    MObject Node = Transform.create();
    Transform.setTranslation(MVector(10, 0, 0), MSpace::kTransform);
    // The function sets take radians while the MEL side below takes degrees, so Pi / 2 here
    // answers to 90 there, and kZYX to rotate order 5.
    Transform.setRotation(MEulerRotation(0, 0, Pi / 2, MEulerRotation::kZYX));
    Transform.setRotatePivot(MPoint(1, 0, 0), MSpace::kTransform);
    const double Scale[3] = {1, 3, 1};
    Transform.setScale(Scale);
    MFnIkJoint Joint;
    // Passing the transform's object makes the joint its child, which the path transform1|joint1
    // below relies on.
    Joint.create(Node);
    Joint.setOrientation(MEulerRotation(Pi / 2, 0, 0));
    Mel("createNode transform -n viaMel; setAttr viaMel.t 10 0 0; setAttr viaMel.ro 5; setAttr viaMel.r 0 0 90;"
        "setAttr viaMel.rp 1 0 0; setAttr viaMel.s 1 3 1; createNode joint -n tip -p viaMel; setAttr tip.jo 90 0 0");
    EXPECT_TRUE(PathNamed("transform1|joint1").inclusiveMatrix().isEquivalent(PathNamed("viaMel|tip").inclusiveMatrix(), 1e-12));
    // A path's exclusive matrix leaves out the last node, so for the joint it is the world matrix
    // of its parent.
    EXPECT_TRUE(PathNamed("joint1").exclusiveMatrix().isEquivalent(PathNamed("viaMel").inclusiveMatrix(), 1e-12));
}
}  // namespace

namespace
{
TEST_F(TransformTest, PathMatricesInvertAndTheirInversesReadAsPlugs)
{
    Mel("createNode transform -n p; setAttr p.s 2 1 1; setAttr p.r 0 30 0; setAttr p.t 1 2 3;"
        "createNode transform -n c -p p; setAttr c.r 90 0 0; setAttr c.t 0 0 4; setAttr c.sh 0.25 0 0");
    MDagPath Child = PathNamed("c");
    EXPECT_TRUE((Child.inclusiveMatrix() * Child.inclusiveMatrixInverse()).isEquivalent(MMatrix::identity, 1e-12));
    // Rotation, translation and this triangular shear each have determinant 1, so only the
    // parent's scale of 2 * 1 * 1 remains.
    EXPECT_NEAR(Child.inclusiveMatrix().det4x4(), 2, 1e-12);
    EXPECT_EQ(MMatrix(MMatrix::identity).inverse(), MMatrix::identity);
    // The second row is twice the first, which makes the determinant 1 * 4 - 2 * 2 = 0. Such a
    // matrix has no inverse, and the host is expected to answer with the identity.
    double Singular[4][4] = {{1, 2, 0, 0}, {2, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(MMatrix(Singular).det4x4(), 0);
    EXPECT_EQ(MMatrix(Singular).inverse(), MMatrix::identity);
    EXPECT_EQ(Mel("getAttr c.wim[0]"), Mel("getAttr c.worldInverseMatrix[0]"));
    // The parent matrix of a child and the world matrix of its parent must agree to the last
    // printed digit, since the text is compared.
    EXPECT_EQ(Mel("getAttr c.pm[0]"), Mel("getAttr p.wm[0]"));
}
}  // namespace

namespace
{
// Maya's documented transform formulas, composed directly in double
// precision for row vectors, to check the host's matrices against.
struct Reference
{
    double M[4][4];
    Reference()
    {
        for (int Row = 0; Row < 4; ++Row)
            for (int Column = 0; Column < 4; ++Column)
                M[Row][Column] = Row == Column;
    }
    // For row vectors, p * (A * B) applies A first and then B, so products below read from left to
    // right in the order the steps act.
    Reference operator*(const Reference &B) const
    {
        Reference Result;
        for (int Row = 0; Row < 4; ++Row)
            for (int Column = 0; Column < 4; ++Column)
            {
                Result.M[Row][Column] = 0;
                for (int K = 0; K < 4; ++K)
                    Result.M[Row][Column] += M[Row][K] * B.M[K][Column];
            }
        return Result;
    }
    static Reference Translate(const double *V)
    {
        // A row vector picks up its translation from the fourth row, not the fourth column.
        Reference Result;
        for (int Axis = 0; Axis < 3; ++Axis)
            Result.M[3][Axis] = V[Axis];
        return Result;
    }
    static Reference Inverted(const double *V)
    {
        const double Negated[3] = {-V[0], -V[1], -V[2]};
        return Translate(Negated);
    }
    static Reference Scale(const double *V)
    {
        Reference Result;
        for (int Axis = 0; Axis < 3; ++Axis)
            Result.M[Axis][Axis] = V[Axis];
        return Result;
    }
    static Reference Shear(const double *XyXzYz)
    {
        Reference Result;
        // Row 1 is what a point's y contributes and row 2 what its z contributes: x gains y * xy
        // and z * xz, and y gains z * yz.
        Result.M[1][0] = XyXzYz[0];
        Result.M[2][0] = XyXzYz[1];
        Result.M[2][1] = XyXzYz[2];
        return Result;
    }
    // About one axis by Degrees; a row vector p turns as p R.
    static Reference Turn(int Axis, double Degrees)
    {
        const double Radians = Degrees * 3.14159265358979323846 / 180;
        Reference Result;
        // The other two axes follow in cyclic order, which keeps the direction of turning the same
        // for each axis. For z (2) they are x and y, and at 90 degrees M[0][1] is 1, so x turns to
        // y.
        int A = (Axis + 1) % 3, B = (Axis + 2) % 3;
        Result.M[A][A] = Result.M[B][B] = std::cos(Radians);
        Result.M[A][B] = std::sin(Radians);
        Result.M[B][A] = -std::sin(Radians);
        return Result;
    }
    // Euler angles in a rotate order (0 xyz, 1 yzx, 2 zxy, 3 xzy, 4 yxz,
    // 5 zyx): the first axis named turns first.
    static Reference Rotate(const double *Degrees, int Order)
    {
        static const int Axes[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
        Reference Result;
        // The angle is picked by axis, not by step: order 5 begins with Degrees[2], the z angle.
        // Each new turn is multiplied on the right, so it acts after those before it.
        for (int Step = 0; Step < 3; ++Step)
            Result = Result * Turn(Axes[Order][Step], Degrees[Axes[Order][Step]]);
        return Result;
    }
};

// The attribute values of one transform or joint.
struct NodeValues
{
    double T[3], R[3], S[3], Sh[3], Rp[3], Rpt[3], Sp[3], Spt[3], Ra[3], Jo[3];
    int Order;
    bool Compensate;
};

std::string Triple(const double *V)
{
    std::ostringstream Text;
    // Seventeen significant digits are enough for a double to survive the trip through text, so
    // MEL receives the same values the reference formulas use.
    Text.precision(17);
    Text << V[0] << " " << V[1] << " " << V[2];
    return Text.str();
}

class TransformFormulaTest : public TransformTest
{
protected:
    NodeValues RandomValues(std::mt19937 &Engine, int Order)
    {
        // Factors stay between 0.5 and 2, away from zero, because JointMatrix divides by the
        // parent's scale.
        std::uniform_real_distribution<double> Offset(-5, 5), Angle(-170, 170), Factor(0.5, 2), Slant(-0.6, 0.6);
        NodeValues Values;
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            Values.T[Axis] = Offset(Engine), Values.R[Axis] = Angle(Engine), Values.S[Axis] = Factor(Engine);
            Values.Sh[Axis] = Slant(Engine), Values.Rp[Axis] = Offset(Engine), Values.Rpt[Axis] = Offset(Engine);
            Values.Sp[Axis] = Offset(Engine), Values.Spt[Axis] = Offset(Engine), Values.Ra[Axis] = Angle(Engine);
            Values.Jo[Axis] = Angle(Engine);
        }
        Values.Order = Order;
        // Even orders compensate for the parent's scale and odd ones do not. The two joints of the
        // test get neighbouring orders, so in each round exactly one of them compensates.
        Values.Compensate = Order % 2 == 0;
        return Values;
    }
    void SetValues(const std::string &Node, const NodeValues &Values, bool Joint)
    {
        Mel("setAttr " + Node + ".t " + Triple(Values.T) + "; setAttr " + Node + ".r " + Triple(Values.R) +
            "; setAttr " + Node + ".s " + Triple(Values.S) + "; setAttr " + Node + ".ra " + Triple(Values.Ra) +
            "; setAttr " + Node + ".ro " + std::to_string(Values.Order));
        // Joints get orientation and compensation, plain transforms get shear and pivots. This
        // split has to match the terms in JointMatrix and TransformMatrix, since a value set on
        // one side only would break the comparison. inverseScale is not set here because it
        // arrives by connection.
        if (Joint)
            Mel("setAttr " + Node + ".jo " + Triple(Values.Jo) + "; setAttr " + Node + ".ssc " +
                (Values.Compensate ? "on" : "off"));
        else
            Mel("setAttr " + Node + ".sh " + Triple(Values.Sh) + "; setAttr " + Node + ".rp " + Triple(Values.Rp) +
                "; setAttr " + Node + ".rpt " + Triple(Values.Rpt) + "; setAttr " + Node + ".sp " +
                Triple(Values.Sp) + "; setAttr " + Node + ".spt " + Triple(Values.Spt));
    }
    static Reference TransformMatrix(const NodeValues &V)
    {
        // Scale and shear act between leaving and rejoining the scale pivot, and both rotations
        // between leaving and rejoining the rotate pivot. Each pivot's own translation follows its
        // block. The rotate axis turns in xyz order whatever the node's rotate order is.
        return Reference::Inverted(V.Sp) * Reference::Scale(V.S) * Reference::Shear(V.Sh) *
               Reference::Translate(V.Sp) * Reference::Translate(V.Spt) * Reference::Inverted(V.Rp) *
               Reference::Rotate(V.Ra, 0) * Reference::Rotate(V.R, V.Order) * Reference::Translate(V.Rp) *
               Reference::Translate(V.Rpt) * Reference::Translate(V.T);
    }
    static Reference JointMatrix(const NodeValues &V, const double *ParentScale)
    {
        const double Inverse[3] = {1 / ParentScale[0], 1 / ParentScale[1], 1 / ParentScale[2]};
        const double One[3] = {1, 1, 1};
        // The joint's orientation turns after its rotation, in xyz order. The inverse scale stands
        // before the translation, so it cancels the parent's scale on the joint's axes but not on
        // its offset.
        return Reference::Scale(V.S) * Reference::Rotate(V.Ra, 0) * Reference::Rotate(V.R, V.Order) *
               Reference::Rotate(V.Jo, 0) * Reference::Scale(V.Compensate ? Inverse : One) *
               Reference::Translate(V.T);
    }
    void ExpectMatrix(const Reference &Expected, const std::string &Path)
    {
        MMatrix Actual = PathNamed(Path).inclusiveMatrix();
        for (int Row = 0; Row < 4; ++Row)
            for (int Column = 0; Column < 4; ++Column)
                EXPECT_NEAR(Expected.M[Row][Column], Actual[Row][Column], 1e-9) << Path << " [" << Row << "]["
                                                                                 << Column << "]";
    }
};

TEST_F(TransformFormulaTest, WorldMatricesFollowMayasFormulasInEveryRotateOrder)
{
    // A transform with pivots, shear and scale; under it a joint whose
    // inverse scale comes from the transform's scale, a joint below that,
    // and a transform under the joints.
    Mel("createNode transform -n top; createNode joint -n upper -p top; createNode joint -n lower -p upper;"
        "createNode transform -n end -p lower; connectAttr top.s upper.is; connectAttr upper.s lower.is");
    // A fixed seed makes the engine repeat the same sequence on each run, so a failure can be
    // reproduced with the same standard library.
    std::mt19937 Engine(16);
    for (int Order = 0; Order < 6; ++Order)
    {
        SCOPED_TRACE(testing::Message() << "rotate order " << Order);
        // The shifted orders give the four nodes different rotate orders in each round, and over
        // six rounds each node goes through all six.
        NodeValues Top = RandomValues(Engine, Order), Upper = RandomValues(Engine, (Order + 1) % 6),
                   Lower = RandomValues(Engine, (Order + 2) % 6), End = RandomValues(Engine, (Order + 3) % 6);
        SetValues("top", Top, false);
        SetValues("upper", Upper, true);
        SetValues("lower", Lower, true);
        SetValues("end", End, false);

        Reference TopWorld = TransformMatrix(Top);
        // The scale handed in is that of the node connected to inverseScale: top's for upper,
        // upper's for lower. Changing the connections above means changing these arguments too.
        Reference UpperWorld = JointMatrix(Upper, Top.S) * TopWorld;
        Reference LowerWorld = JointMatrix(Lower, Upper.S) * UpperWorld;
        Reference EndWorld = TransformMatrix(End) * LowerWorld;
        ExpectMatrix(TopWorld, "top");
        ExpectMatrix(UpperWorld, "upper");
        ExpectMatrix(LowerWorld, "lower");
        ExpectMatrix(EndWorld, "end");
    }
}

TEST_F(TransformTest, WorldMatricesFollowEveryChangeOfValuesConnectionsTimeAndTheDag)
{
    Mel("createNode transform -n a; createNode transform -n b -p a; setAttr b.t 1 0 0;"
        "createNode transform -n other; setAttr other.t 0 0 7");
    MDagPath B = PathNamed("b");
    // B is kept across the next change, so the second reading must come from fresh values and not
    // from a matrix stored when the path was made.
    ExpectPoint(MPoint() * B.inclusiveMatrix(), 1, 0, 0);
    Mel("setAttr a.t 0 2 0");
    ExpectPoint(MPoint() * B.inclusiveMatrix(), 1, 2, 0);
    Mel("parent b other");
    ExpectPoint(MPoint() * PathNamed("b").inclusiveMatrix(), 1, 0, 7);
    // The curve has two keys, value 0 at time 1 and value 10 at time 24, and drives the x
    // translation of the new parent.
    Mel("createNode animCurveTL -n slide; setAttr -s 2 slide.ktv[0:1] 1 0 24 10; connectAttr slide.o other.tx");
    MDagPath Moved = PathNamed("b");
    ExpectPoint(MPoint() * Moved.inclusiveMatrix(), 1, 0, 7);
    // At time 24 the parent stands at x = 10 and b adds its own 1, giving 11.
    MAnimControl::setCurrentTime(MTime(24, MTime::kFilm));
    ExpectPoint(MPoint() * Moved.inclusiveMatrix(), 11, 0, 7);
    // Only the second key's value changes while the time stays at 24, so the edit has to travel
    // through the connection: 20 + 1 = 21.
    Mel("setAttr slide.ktv[1].kv 20");
    ExpectPoint(MPoint() * Moved.inclusiveMatrix(), 21, 0, 7);
    Mel("disconnectAttr slide.o other.tx");
    ExpectPoint(MPoint() * Moved.inclusiveMatrix(), 1, 0, 7);
    EXPECT_EQ(Mel("getAttr b.wm[0]"), "1 0 0 0 0 1 0 0 0 0 1 0 1 0 7 1");
}

TEST_F(TransformTest, AThousandDeepJointChainComposesEveryLevel)
{
    // The attribute names without a node refer to the joint just created, which createNode leaves
    // selected.
    std::string Script = "createNode joint -n j0; setAttr .t 1 0 0; setAttr .r 0 0 0.18";
    for (int Level = 1; Level < 1000; ++Level)
        Script += "; createNode joint -n j" + std::to_string(Level) + " -p j" + std::to_string(Level - 1) +
                  "; setAttr .t 1 0 0; setAttr .r 0 0 0.18";
    Mel(Script);
    // Each level turns by 0.18 degrees about z, then moves 1 along x.
    MDagPath Tip = PathNamed("j999");
    EXPECT_EQ(1000u, Tip.length());
    // Starts from the same local point that is sent through the matrix below. The loop then takes
    // it from the tip joint up to the root, turning first and moving second at each of the 1000
    // levels.
    double X = 1, Y = 0;
    const double Angle = 0.18 * Pi / 180;
    for (int Level = 999; Level >= 0; --Level)
    {
        // The new x is held back until y is computed, because y still needs the old x.
        double Turned = X * std::cos(Angle) - Y * std::sin(Angle);
        Y = X * std::sin(Angle) + Y * std::cos(Angle) + 0;
        X = Turned + 1;
    }
    ExpectPoint(MPoint(1, 0, 0) * Tip.inclusiveMatrix(), X, Y, 0);
    // Unit steps that each turn by Angle follow a circle of radius 1 / Angle. A thousand turns of
    // 0.18 degrees make half a circle, so the end lies about one diameter away, near 637.
    EXPECT_NEAR(Y, 2 / Angle, 1) << "the chain bends through 180 degrees";
}

TEST_F(TransformTest, LightAndCameraShapesHangBelowTheirTransforms)
{
    const char *Types[] = {"pointLight", "directionalLight", "spotLight", "ambientLight", "areaLight", "camera"};
    for (const char *Type : Types)
    {
        SCOPED_TRACE(Type);
        Mel(std::string("createNode transform -n holder; createNode ") + Type + " -n holderShape -p holder");
        MDagPath Path = PathNamed("holder");
        ASSERT_TRUE(Path.extendToShape());
        // The full path begins with a separator, which substr drops.
        EXPECT_EQ("holder|holderShape", std::string(Path.fullPathName().asChar()).substr(1));
        MStatus LightStatus, CameraStatus;
        MFnLight Light(Path, &LightStatus);
        MFnCamera Camera(Path, &CameraStatus);
        bool IsCamera = std::string(Type) == "camera";
        // Attaching a function set to a node of the wrong type reports failure in its status, so
        // exactly one of the two must succeed for each type.
        EXPECT_EQ(!IsCamera, (bool)LightStatus);
        EXPECT_EQ(IsCamera, (bool)CameraStatus);
        // The next round creates nodes with the same names, so the scene has to be emptied first.
        ResetMayaScene();
    }
    Mel("createNode transform -n two; createNode pointLight -p two; createNode spotLight -p two");
    MDagPath Two = PathNamed("two");
    EXPECT_FALSE(Two.extendToShape()) << "two shapes below";
    // The refused call must leave the path on the transform and not on either of the shapes.
    EXPECT_TRUE(Two.hasFn(MFn::kTransform));
}

TEST_F(TransformTest, PlugsNameANodeOfASharedNameByItsPartialPath)
{
    Mel("createNode transform -n arm; createNode joint -n joint1 -p arm; createNode transform -n leg;"
        "createNode joint -n joint1 -p leg; createNode joint -n single");
    // Two joints are called joint1, so the plug's name needs the parent in front to be unique. The
    // joint called single needs none.
    EXPECT_EQ("arm|joint1.translateX", std::string(PlugNamed("arm|joint1", "tx").name().asChar()));
    EXPECT_EQ("single.translateX", std::string(PlugNamed("single", "tx").name().asChar()));
    EXPECT_EQ("leg|joint1.translateX", std::string(PlugNamed("leg|joint1", "tx").partialName(true, true).asChar()));
}
}  // namespace
