/*
 * Checks the order and the filtering of the two node iterators on small scenes built with MEL. The
 * graph tests wire up a few nodes, walk from one of them up or down the connections and compare
 * the visited names, joined by spaces, with the expected order. The last test walks the nodes of
 * the scene without regard to connections.
 */
#include "tests/support/maya_test_scene.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MSelectionList.h>

namespace
{
class IteratorTest : public MayaTestScene
{
protected:
    // Uses up the walk, so each test builds a new iterator for each list of names. Pruning has to
    // be switched on before the loop starts, as it changes which nodes next() goes on to.
    static std::string Names(MItDependencyGraph &Walk, bool Prune = false)
    {
        std::string All;
        if (Prune)
            Walk.enablePruningOnFilter();
        for (; !Walk.isDone(); Walk.next())
            All += std::string(All.empty() ? "" : " ") + MFnDependencyNode(Walk.currentItem()).name().asChar();
        return All;
    }
};

// Depth first follows s1 up to s3 before turning to s2, while breadth first takes both sources of
// r before s3. s3 is reached by two paths but listed once, as is r on the way down. Starting from
// the plug r.ty still lists r, but then follows that plug's source alone, so s1 is left out.
TEST_F(IteratorTest, GraphWalksFollowConnectionsEachNodeOnce)
{
    // r <- s1 <- s3, r <- s2, and s3 also feeds s2.
    Mel("createNode transform -n r; createNode transform -n s1; createNode transform -n s2;"
        "createNode transform -n s3; connectAttr s1.tx r.tx; connectAttr s2.tx r.ty; connectAttr s3.tx s1.tx;"
        "connectAttr s3.ty s2.tx");
    MItDependencyGraph Depth(NodeNamed("r"), MFn::kInvalid, MItDependencyGraph::kUpstream);
    EXPECT_EQ(Names(Depth), "r s1 s3 s2");
    MItDependencyGraph Breadth(NodeNamed("r"), MFn::kInvalid, MItDependencyGraph::kUpstream,
                               MItDependencyGraph::kBreadthFirst);
    EXPECT_EQ(Names(Breadth), "r s1 s2 s3");
    MItDependencyGraph Down(NodeNamed("s3"), MFn::kInvalid, MItDependencyGraph::kDownstream);
    EXPECT_EQ(Names(Down), "s3 s1 r s2");
    MItDependencyGraph FromPlug(MFnDependencyNode(NodeNamed("r")).findPlug("ty"), MFn::kInvalid,
                                MItDependencyGraph::kUpstream);
    EXPECT_EQ(Names(FromPlug), "r s2 s3");
}

// lamp sits between the two transforms. Without pruning it is skipped but walked through, so top
// is found; with pruning the walk ends at lamp. The filter applies to the starting node as well,
// so the light walk leaves out bottom.
TEST_F(IteratorTest, FiltersPassThroughOtherNodesUnlessPruning)
{
    Mel("createNode transform -n top; createNode pointLight -n lamp; createNode transform -n bottom;"
        "connectAttr top.tx lamp.intensity; connectAttr lamp.intensity bottom.tx");
    MItDependencyGraph Through(NodeNamed("bottom"), MFn::kTransform, MItDependencyGraph::kUpstream);
    EXPECT_EQ(Names(Through), "bottom top");
    MItDependencyGraph Pruned(NodeNamed("bottom"), MFn::kTransform, MItDependencyGraph::kUpstream);
    EXPECT_EQ(Names(Pruned, true), "bottom");
    MItDependencyGraph Lights(NodeNamed("bottom"), MFn::kLight, MItDependencyGraph::kUpstream);
    EXPECT_EQ(Names(Lights), "lamp");
}

// defaultRenderGlobals is there before the script runs, so it comes first. The kAnimCurve filter
// takes both kinds of curve, animCurveTU and animCurveTL.
TEST_F(IteratorTest, NodeWalksGoInCreationOrder)
{
    Mel("createNode animCurveTU -n c1; createNode transform -n t; createNode animCurveTL -n c2");
    std::string All, Curves;
    for (MItDependencyNodes Walk; !Walk.isDone(); Walk.next())
        All += std::string(All.empty() ? "" : " ") + MFnDependencyNode(Walk.item()).name().asChar();
    for (MItDependencyNodes Walk(MFn::kAnimCurve); !Walk.isDone(); Walk.next())
        Curves += std::string(Curves.empty() ? "" : " ") + MFnDependencyNode(Walk.item()).name().asChar();
    EXPECT_EQ(All, "defaultRenderGlobals c1 t c2");
    EXPECT_EQ(Curves, "c1 c2");
}
}  // namespace
