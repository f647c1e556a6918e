#include "tests/support/maya_test_scene.h"

#include <maya/MDagPath.h>
#include <maya/MEulerRotation.h>
#include <maya/MFnIkJoint.h>
#include <maya/MFnTransform.h>
#include <maya/MPoint.h>
#include <maya/MSelectionList.h>

#include <cmath>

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
    MPoint World(const char *Name, const MPoint &Local) { return Local * PathNamed(Name).inclusiveMatrix(); }
};

TEST_F(TransformTest, RotationTurnsAboutTheRotatePivot)
{
    Mel("createNode transform -n t; setAttr t.t 10 0 0; setAttr t.r 0 0 90; setAttr t.rp 1 0 0");
    ExpectPoint(World("t", MPoint(1, 0, 0)), 11, 0, 0);
    ExpectPoint(World("t", MPoint(2, 0, 0)), 11, 1, 0);
    ExpectPoint(World("t", MPoint(0, 0, 0)), 11, -1, 0);
}

TEST_F(TransformTest, ScaleAndShearActAboutTheScalePivot)
{
    Mel("createNode transform -n t; setAttr t.s 2 1 1; setAttr t.sp 1 0 0; setAttr t.sh 0.5 0 0");
    ExpectPoint(World("t", MPoint(3, 0, 0)), 5, 0, 0);
    ExpectPoint(World("t", MPoint(1, 2, 0)), 2, 2, 0);  // scaled about the pivot, then x gains y times 0.5
    Mel("setAttr t.spt 0 0 4; setAttr t.rpt 0 1 0");
    ExpectPoint(World("t", MPoint(1, 0, 0)), 1, 1, 4);
}

TEST_F(TransformTest, RotateOrderDecidesWhichAxisTurnsFirst)
{
    Mel("createNode transform -n t; setAttr t.r 90 90 0");
    ExpectPoint(World("t", MPoint(0, 1, 0)), 1, 0, 0);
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
    ExpectPoint(World("tip", MPoint(0, 0, 0)), 0, 10, 3);
    Mel("setAttr tip.ssc off; disconnectAttr root.s tip.is");
    ExpectPoint(World("tip", MPoint(1, 0, 0)), 0, 12, 3);
}

TEST_F(TransformTest, WorldRotatePivotIsWhereThePivotPointIs)
{
    Mel("createNode transform -n parent; setAttr parent.t 0 0 5;"
        "createNode transform -n child -p parent; setAttr child.t 10 0 0; setAttr child.r 0 0 90;"
        "setAttr child.rp 1 0 0; setAttr child.rpt 0 2 0");
    MFnTransform Child(PathNamed("child"));
    MPoint Pivot = Child.rotatePivot(MSpace::kWorld);
    ExpectPoint(Pivot, 11, 2, 5);
    // The same point through the child's own matrix: the pivot lies still.
    ExpectPoint(World("child", MPoint(1, 0, 0)), 11, 2, 5);
    ExpectPoint(Child.rotatePivot(MSpace::kTransform), 1, 0, 0);
}

TEST_F(TransformTest, FunctionSetsAndMelBuildTheSameTransform)
{
    MFnTransform Transform;
    MObject Node = Transform.create();
    Transform.setTranslation(MVector(10, 0, 0), MSpace::kTransform);
    Transform.setRotation(MEulerRotation(0, 0, Pi / 2, MEulerRotation::kZYX));
    Transform.setRotatePivot(MPoint(1, 0, 0), MSpace::kTransform);
    const double Scale[3] = {1, 3, 1};
    Transform.setScale(Scale);
    MFnIkJoint Joint;
    Joint.create(Node);
    Joint.setOrientation(MEulerRotation(Pi / 2, 0, 0));
    Mel("createNode transform -n viaMel; setAttr viaMel.t 10 0 0; setAttr viaMel.ro 5; setAttr viaMel.r 0 0 90;"
        "setAttr viaMel.rp 1 0 0; setAttr viaMel.s 1 3 1; createNode joint -n tip -p viaMel; setAttr tip.jo 90 0 0");
    EXPECT_TRUE(PathNamed("transform1|joint1").inclusiveMatrix().isEquivalent(PathNamed("viaMel|tip").inclusiveMatrix(), 1e-12));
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
    EXPECT_NEAR(Child.inclusiveMatrix().det4x4(), 2, 1e-12);
    EXPECT_EQ(MMatrix(MMatrix::identity).inverse(), MMatrix::identity);
    double Singular[4][4] = {{1, 2, 0, 0}, {2, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(MMatrix(Singular).det4x4(), 0);
    EXPECT_EQ(MMatrix(Singular).inverse(), MMatrix::identity);
    EXPECT_EQ(Mel("getAttr c.wim[0]"), Mel("getAttr c.worldInverseMatrix[0]"));
    EXPECT_EQ(Mel("getAttr c.pm[0]"), Mel("getAttr p.wm[0]"));
}
}  // namespace
