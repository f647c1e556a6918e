/*
 * Checks how the object tree names, finds, walks and rearranges its nodes. Small trees are built
 * with MEL commands and read back through replies, MDagPath, the node function sets or Walk, which
 * writes a traversal out as one line of full paths. A node may hang under several parents, so a
 * path, not a node, identifies a place in the tree.
 */
#include "tests/support/maya_test_scene.h"

#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MItDag.h>
#include <maya/MSelectionList.h>

#include <string>

namespace
{
class DagTest : public MayaTestScene
{
protected:
    // The default filter kInvalid lets every type through. Another filter leaves nodes out of the
    // text but not out of the walk: with kLight, |a|lamp is still found below the transform a.
    std::string Walk(MItDag::TraversalType Traversal, MFn::Type Filter = MFn::kInvalid)
    {
        std::string All;
        for (MItDag Dag(Traversal, Filter); !Dag.isDone(); Dag.next())
            All += std::string(All.empty() ? "" : " ") + Dag.fullPathName().asChar();
        return All;
    }
};

TEST_F(DagTest, PartialPathNamesAreTheShortestUniqueTails)
{
    Mel("createNode transform -n a; createNode joint -n j1 -p a; createNode transform -n b;"
        "createNode joint -n j1 -p b; createNode joint -n solo -p b|j1");
    EXPECT_EQ(PathNamed("|a|j1").partialPathName(), "a|j1");
    EXPECT_EQ(PathNamed("|b|j1|solo").partialPathName(), "solo");
    EXPECT_EQ(PathNamed("b|j1").fullPathName(), "|b|j1");
    // Once the old a hangs under x, the tail a|j1 fits both |x|a|j1 and the new |a|j1. One then
    // needs its leading bar and the other its x.
    Mel("createNode transform -n x; parent a x");
    Mel("createNode transform -n a; createNode joint -n j1 -p \"|a\"");
    EXPECT_EQ(PathNamed("|a|j1").partialPathName(), "|a|j1");
    EXPECT_EQ(PathNamed("x|a|j1").partialPathName(), "x|a|j1");
}

TEST_F(DagTest, NamesResolveToOneObjectOrFail)
{
    Mel("createNode transform -n a; createNode joint -n j -p a; createNode transform -n b; createNode joint -n j -p b");
    struct Case
    {
        const char *Name, *Error;
    } Cases[] = {{"j", "More than one object matches name: j"},
                 {"nothing", "No object matches name: nothing"},
                 {"|j", "No object matches name: |j"},
                 {"a|", "No object matches name: a|"},
                 {"bad name", "No object matches name: bad name"}};
    for (const Case &Each : Cases)
    {
        // Cleared so that the error found below belongs to this name and not to an earlier one.
        Messages.clear();
        EXPECT_TRUE(MelFails(std::string("select \"") + Each.Name + "\"")) << Each.Name;
        EXPECT_TRUE(Said(MayaMessageError, Each.Error)) << Output();
    }
    Mel("select :a|j; select |b|j; select defaultRenderGlobals");
}

TEST_F(DagTest, NewNodesGetUniqueNames)
{
    EXPECT_EQ(Mel("createNode transform"), "transform1");
    EXPECT_EQ(Mel("createNode transform"), "transform2");
    EXPECT_EQ(Mel("createNode transform -n pCube1"), "pCube1");
    // A name taken among siblings gets the next free number, yet pCube1 is free again below
    // transform1. The animation curve has no parent to set it apart, so it must avoid pCube1 and
    // pCube2.
    EXPECT_EQ(Mel("createNode transform -n pCube1"), "pCube2");
    EXPECT_EQ(Mel("createNode joint -n pCube1 -p transform1"), "pCube1");
    EXPECT_EQ(Mel("createNode animCurveTU -n pCube1"), "pCube3");
    EXPECT_EQ(Mel("createNode renderGlobals -n defaultRenderGlobals"), "defaultRenderGlobals1");
    MFnDependencyNode Node(PathNamed("pCube2").node());
    // Renaming follows the same rule: transform1 and transform2 exist, which leaves transform3.
    EXPECT_EQ(Node.setName("transform1"), "transform3");
    EXPECT_TRUE(MelFails("createNode transform -n \"9lives\""));
    EXPECT_TRUE(MelFails("createNode transform -n \"a.b\""));
    EXPECT_TRUE(MelFails("createNode noSuchType"));
    EXPECT_TRUE(MelFails("createNode dagNode"));
}

TEST_F(DagTest, InstancesHaveOnePathEach)
{
    Mel("createNode transform -n a; createNode transform -n b; createNode pointLight -n lamp -p a;"
        "parent -add -s lamp b");
    EXPECT_EQ(Walk(MItDag::kDepthFirst), "|a |a|lamp |b |b|lamp");
    EXPECT_EQ(Walk(MItDag::kDepthFirst, MFn::kLight), "|a|lamp |b|lamp");
    EXPECT_EQ(PathNamed("|b|lamp").instanceNumber(), 1u);
    EXPECT_TRUE(PathNamed("|a|lamp").isInstanced());
    // A function set made from a path keeps to that instance; made from the bare node, as below,
    // it reports the first path.
    MFnDagNode Lamp(PathNamed("|b|lamp"));
    EXPECT_EQ(Lamp.parentCount(), 2u);
    EXPECT_EQ(Lamp.fullPathName(), "|b|lamp");
    EXPECT_EQ(MFnDagNode(PathNamed("|b|lamp").node()).fullPathName(), "|a|lamp");
    EXPECT_TRUE(MelFails("parent -add -s lamp b"));
}

TEST_F(DagTest, BreadthFirstWalksLevelByLevel)
{
    Mel("createNode transform -n a; createNode transform -n a1 -p a; createNode transform -n a11 -p a1;"
        "createNode transform -n b");
    EXPECT_EQ(Walk(MItDag::kDepthFirst), "|a |a|a1 |a|a1|a11 |b");
    EXPECT_EQ(Walk(MItDag::kBreadthFirst), "|a |b |a|a1 |a|a1|a11");
}

TEST_F(DagTest, ShapesHangBelowTransformsAndPathsFindThem)
{
    // A light created without a parent gets a transform of its own, transform1. The flag io makes
    // spare an intermediate object, which extendToShape passes over, so lamp is the one candidate.
    // With the flag off there are two, and the call fails and leaves the path as it was.
    Mel("createNode pointLight -n lamp; createNode pointLight -n spare -p transform1; setAttr spare.io yes");
    MDagPath Path = PathNamed("transform1");
    EXPECT_TRUE(Path.extendToShape());
    EXPECT_EQ(Path.fullPathName(), "|transform1|lamp");
    EXPECT_TRUE(Path.hasFn(MFn::kPointLight));
    EXPECT_TRUE(Path.hasFn(MFn::kDagNode));
    EXPECT_FALSE(Path.hasFn(MFn::kTransform));
    EXPECT_EQ(Path.transform().apiType(), MFn::kTransform);
    // The pops climb from lamp to transform1 and then to the world, where the path is empty and a
    // further pop fails.
    EXPECT_TRUE(Path.pop());
    EXPECT_TRUE(Path.pop());
    EXPECT_EQ(Path.length(), 0u);
    EXPECT_EQ(Path.apiType(), MFn::kWorld);
    EXPECT_FALSE(Path.pop());
    Mel("setAttr spare.io no");
    MDagPath Both = PathNamed("transform1");
    EXPECT_FALSE(Both.extendToShape());
    EXPECT_EQ(Both.fullPathName(), "|transform1");
    EXPECT_TRUE(MelFails("parent -w lamp"));
}

TEST_F(DagTest, ParentingRefusesCyclesAndDepthBeyondTheBound)
{
    Mel("createNode transform -n a; createNode transform -n b -p a");
    EXPECT_TRUE(MelFails("parent a b"));
    EXPECT_TRUE(MelFails("parent a a"));
    std::string Chain = "createNode transform -n n0;";
    // Nodes n0 to n1023 fill all 1024 levels, so one more below them is refused. Moving n0 under b
    // would put the last node at level 1026.
    for (int Depth = 1; Depth < (int)1024; ++Depth)
        Chain += "createNode transform -n n" + std::to_string(Depth) + " -p n" + std::to_string(Depth - 1) + ";";
    Mel(Chain);
    EXPECT_TRUE(MelFails("createNode transform -p n1023"));
    EXPECT_TRUE(MelFails("parent n0 b"));
    EXPECT_EQ(PathNamed("n1023").length(), 1024u);
}
}  // namespace
