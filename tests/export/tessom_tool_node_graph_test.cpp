/*
 * Checks the bookkeeping of the tool node graph: every mesh, bone and attribute entry starts on a
 * node of its own, merging moves entries from one node to another, and removing a node takes its
 * entries out of the graph-wide lists as well. Small helpers turn the graph's iterators into
 * vectors, so that order and content can be compared in one step. The fixture gives each test a
 * new graph, frees it afterwards and then checks that no fake tool value or allocation has
 * outlived it. Counts, list order and the entries' Owner pointers have to agree after each
 * operation.
 */
#include "export/tessom_tool_node_graph.h"

#include "rt/tessom_memory.h"
#include "tests/export/fake_tool.h"
#include "tests/support/allocation_faults.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<ToolNode *> NodesInWalkOrder(ToolNodeGraph *Graph)
{
    std::vector<ToolNode *> Nodes;
    ToolNodeIterator Iterator;
    // The node walk asks ToolNodeIteratorDone for its end, while the entry walks below stop at a
    // null Current. The vector only borrows the nodes.
    for (GraphToolNodes(&Iterator, Graph); !ToolNodeIteratorDone(&Iterator); NextToolNode(&Iterator))
    {
        Nodes.push_back(Iterator.Current);
    }
    return Nodes;
}

// The entries an iterator walks, from its initialiser on.
template <typename Iterator, typename From>
std::vector<void *> Walked(void (*Init)(Iterator *, From *), From *Start, void (*Next)(Iterator *))
{
    std::vector<void *> Entries;
    Iterator Each;
    // Init already places Current on the first entry, so an empty list ends the loop before Next
    // is called. Both functions must take the same iterator type, or the template arguments cannot
    // be deduced.
    for (Init(&Each, Start); Each.Current; Next(&Each))
        Entries.push_back(Each.Current);
    return Entries;
}

std::vector<void *> GraphMeshes(ToolNodeGraph *Graph)
{
    return Walked(GraphMeshEntries, Graph, NextEntry);
}

std::vector<void *> GraphBones(ToolNodeGraph *Graph)
{
    return Walked(GraphBoneEntries, Graph, NextBoneEntry);
}

// NextBoneEntry steps through this list as well as the graph-wide one; which of the two is
// followed is settled by the initialiser.
std::vector<void *> NodeBones(ToolNode *Node)
{
    return Walked(NodeBoneEntries, Node, NextBoneEntry);
}

std::vector<void *> NodeAttributes(ToolNode *Node)
{
    return Walked(NodeAttributeEntries, Node, NextEntry);
}

class ToolNodeGraphTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The marker comes before the graph, so that the graph's own allocations count in the leak
        // check.
        Marker = MarkLeakCheck();
        Graph = NewToolNodeGraph();
        // A fatal failure in SetUp skips the test body, which would otherwise work on a null
        // graph.
        ASSERT_NE(nullptr, Graph);
    }
    void TearDown() override
    {
        // The graph goes first: both checks below count whatever it still holds.
        FreeToolNodeGraph(Graph);
        EXPECT_EQ(0, LiveFakeToolValues());
        EXPECT_TRUE(ReportLeaksSince(Marker));
    }
    void *Marker = nullptr;
    // Owned by the fixture. A test that replaces it must free the old one, and TearDown frees the
    // last.
    ToolNodeGraph *Graph = nullptr;
};

TEST_F(ToolNodeGraphTest, NewGraphIteratesAsEmptyEverywhere)
{
    EXPECT_TRUE(NodesInWalkOrder(Graph).empty());
    EXPECT_TRUE(GraphMeshes(Graph).empty());
    EXPECT_TRUE(GraphBones(Graph).empty());
    // One iterator serves three lists in turn, as each initialiser sets it up anew.
    ToolListIterator List;
    GraphMaterialEntries(&List, Graph);
    EXPECT_EQ(nullptr, CurrentMaterialEntry(&List));
    GraphTextureEntries(&List, Graph);
    EXPECT_EQ(nullptr, CurrentTextureEntry(&List));
    GraphAnimationEntries(&List, Graph);
    EXPECT_EQ(nullptr, CurrentAnimationEntry(&List));
    // An empty graph is a ring of the sentinel alone, linked to itself in both directions, and not
    // a pair of null links.
    EXPECT_EQ(Graph->Sentinel.Next, &Graph->Sentinel);
    EXPECT_EQ(Graph->Sentinel.Previous, &Graph->Sentinel);
}

TEST_F(ToolNodeGraphTest, EntriesAndTheirNodesAreWalkedNewestFirst)
{
    ToolMeshEntry *A = CreateMeshEntry(Graph);
    ToolMeshEntry *B = CreateMeshEntry(Graph);
    ToolMeshEntry *C = CreateMeshEntry(Graph);
    ToolBoneEntry *Bone = CreateBoneEntry(Graph);
    ASSERT_TRUE(A && B && C && Bone);
    EXPECT_EQ(-1, Bone->BoneIndex);
    EXPECT_EQ(3, Graph->MeshEntryCount);
    EXPECT_EQ(4, Graph->ToolNodeCount);
    EXPECT_EQ((std::vector<void *>{C, B, A}), GraphMeshes(Graph));
    // The bone was made last, so its node leads, although the bone is not in the mesh list at all.
    EXPECT_EQ((std::vector<ToolNode *>{Bone->Owner, C->Owner, B->Owner, A->Owner}), NodesInWalkOrder(Graph));
    EXPECT_EQ(1, A->Owner->MeshEntryCount);
    EXPECT_EQ(nullptr, A->Owner->ModelSettingsItem);

    ToolMaterialEntry *M1 = CreateMaterialEntry(Graph);
    ToolMaterialEntry *M2 = CreateMaterialEntry(Graph);
    ToolAnimationEntry *Animation = CreateAnimationEntry(Graph);
    ToolListIterator List;
    GraphMaterialEntries(&List, Graph);
    EXPECT_EQ(M2, CurrentMaterialEntry(&List));
    NextMaterialEntry(&List);
    EXPECT_EQ(M1, CurrentMaterialEntry(&List));
    NextMaterialEntry(&List);
    EXPECT_EQ(nullptr, CurrentMaterialEntry(&List));
    GraphAnimationEntries(&List, Graph);
    EXPECT_EQ(Animation, CurrentAnimationEntry(&List));
    // The two materials and the animation have added no nodes: the four are still those of the
    // three meshes and the bone.
    EXPECT_EQ(4, Graph->ToolNodeCount);
}

// The entry counts of the two nodes before they are merged, and which of them must remain. The
// attribute the test adds to the second node is not counted here.
struct MergeCase
{
    int MeshesInA, BonesInA, MeshesInB, BonesInB;
    bool ASurvives;
};

TEST_F(ToolNodeGraphTest, MergeKeepsTheLargerNodeAndReversesTheMovedEntries)
{
    const MergeCase Cases[] = {
        {1, 1, 0, 1, true},  // more entries in the first
        {0, 1, 0, 1, true},  // a tie keeps the first
        {0, 1, 1, 1, false}, // strictly more in the second
    };
    for (const MergeCase &Case : Cases)
    {
        // Each case starts from a new graph, so that its node and entry counts begin at zero; the
        // first round frees the one from SetUp.
        FreeToolNodeGraph(Graph);
        Graph = NewToolNodeGraph();
        // Each node starts from one entry; the others are merged in first.
        auto MakeNode = [&](int Meshes, int Bones) {
            std::vector<ToolNode *> Parts;
            for (int I = 0; I < Meshes; ++I)
                Parts.push_back(CreateMeshEntry(Graph)->Owner);
            for (int I = 0; I < Bones; ++I)
                Parts.push_back(CreateBoneEntry(Graph)->Owner);
            // Parts[0] stays the survivor throughout: one entry against one is a tie, which keeps
            // the first argument, and after that it is the larger. A node needs at least one
            // entry, or there is no Parts[0] to return.
            for (size_t I = 1; I < Parts.size(); ++I)
                MergeToolNodes(Graph, Parts[0], Parts[I]);
            return Parts[0];
        };
        ToolNode *A = MakeNode(Case.MeshesInA, Case.BonesInA);
        ToolNode *B = MakeNode(Case.MeshesInB, Case.BonesInB);
        // Taken before the attribute exists. Its node comes and goes with the merge below, so
        // joining A and B must leave exactly one node fewer than this.
        int Nodes = Graph->ToolNodeCount;
        int Bones = Graph->BoneEntryCount;
        // Both lists are copied now, because the merge relinks the entries.
        std::vector<void *> BonesOfA = NodeBones(A);
        std::vector<void *> BonesOfB = NodeBones(B);
        ToolAttributeEntry *Attribute = CreateAttributeEntry(Graph);
        // The attribute must not weigh in the choice of survivor: in the tie case the second node
        // has one bone and this attribute against a single bone, and still the first node stays.
        MergeToolNodes(Graph, B, Attribute->Owner);

        MergeToolNodes(Graph, A, B);
        ToolNode *Survivor = Case.ASurvives ? A : B;
        std::vector<void *> Emptied = Case.ASurvives ? BonesOfB : BonesOfA;
        std::vector<void *> Kept = Case.ASurvives ? BonesOfA : BonesOfB;
        // Moved entries end up as if each were pushed onto the front in turn: bones walked as P, Q
        // before a kept K would read Q, P, K afterwards.
        std::vector<void *> Expected(Emptied.rbegin(), Emptied.rend());
        Expected.insert(Expected.end(), Kept.begin(), Kept.end());
        EXPECT_EQ(Expected, NodeBones(Survivor));
        EXPECT_EQ(Nodes - 1, Graph->ToolNodeCount);
        // Merging moves entries and neither makes nor drops any, so the graph-wide count stands
        // still.
        EXPECT_EQ(Bones, Graph->BoneEntryCount);
        EXPECT_EQ(Case.MeshesInA + Case.MeshesInB, Survivor->MeshEntryCount);
        EXPECT_EQ(Case.BonesInA + Case.BonesInB, Survivor->BoneEntryCount);
        EXPECT_EQ(1, Survivor->AttributeEntryCount);
        EXPECT_EQ(Survivor, Attribute->Owner);
        // An entry whose Owner was not updated would still point at the emptied node, which has
        // left the graph.
        for (void *Bone : NodeBones(Survivor))
        {
            EXPECT_EQ(Survivor, static_cast<ToolBoneEntry *>(Bone)->Owner);
        }
        EXPECT_EQ((std::vector<ToolNode *>{Survivor}), NodesInWalkOrder(Graph));

        // Merging a node with itself must change nothing; treated as two nodes, it would be
        // emptied into itself and taken out.
        MergeToolNodes(Graph, Survivor, Survivor);
        EXPECT_EQ(1, Graph->ToolNodeCount);
        EXPECT_EQ(Expected, NodeBones(Survivor));
    }
}

TEST_F(ToolNodeGraphTest, RemovedNodeTakesItsBonesAndAttributesOutOfTheGraph)
{
    ToolBoneEntry *Before = CreateBoneEntry(Graph);
    ToolBoneEntry *Removed = CreateBoneEntry(Graph);
    // Made before the other three attributes, so it is the tail of the graph-wide list. Once those
    // are unlinked it must be the head, with nothing after it.
    ToolAttributeEntry *Kept = CreateAttributeEntry(Graph);
    for (int I = 0; I < 3; ++I)
    {
        MergeToolNodes(Graph, Removed->Owner, CreateAttributeEntry(Graph)->Owner);
    }
    // Leaves Removed in the middle of the bone list, where the entry in front of it has to be
    // linked to the one behind.
    ToolBoneEntry *After = CreateBoneEntry(Graph);
    ASSERT_EQ(3u, NodeAttributes(Removed->Owner).size());

    RemoveToolNode(Graph, Removed->Owner);
    RemoveToolNode(Graph, nullptr);
    EXPECT_EQ((std::vector<void *>{After, Before}), GraphBones(Graph));
    EXPECT_EQ(2, Graph->BoneEntryCount);
    EXPECT_EQ(1, Graph->AttributeEntryCount);
    EXPECT_EQ(Kept, Graph->FirstAttributeEntry);
    EXPECT_EQ(nullptr, Kept->NextInGraph);
    // Before, Removed, Kept and After each had a node once the merges were done; one of the four
    // is gone, and the null removal took nothing.
    EXPECT_EQ(3, Graph->ToolNodeCount);

    // The head of the graph-wide list is unlinked too.
    RemoveToolNode(Graph, After->Owner);
    EXPECT_EQ((std::vector<void *>{Before}), GraphBones(Graph));
}

TEST_F(ToolNodeGraphTest, TextureEntriesAreFoundByFileNameIgnoringCase)
{
    ToolTextureEntry *Older = CreateTextureEntry(Graph, "c:/art/wall.tga");
    ToolTextureEntry *Newer = CreateTextureEntry(Graph, "c:/art/wall.tga");
    ToolTextureEntry *Unnamed = CreateTextureEntry(Graph, nullptr);
    ASSERT_TRUE(Older && Newer && Unnamed);
    // This compares pointers: the names read the same, but each entry has its own copy.
    EXPECT_NE(Older->FileName, Newer->FileName);
    EXPECT_EQ(0, Newer->IsBump);
    // With two entries of one name the newer is found. Unnamed is newer still, so a search from
    // the newest on has to step over a null name first.
    EXPECT_EQ(Newer, FindTextureEntryByFileName(Graph, "C:/Art/WALL.tga"));
    EXPECT_EQ(Unnamed, FindTextureEntryByFileName(Graph, nullptr));
    EXPECT_EQ(nullptr, FindTextureEntryByFileName(Graph, "c:/art/floor.tga"));
    EXPECT_EQ(3, Graph->TextureEntryCount);
}

TEST_F(ToolNodeGraphTest, CreationThatRunsOutOfMemoryLeavesTheGraphUnchanged)
{
    CreateMeshEntry(Graph);
    // Armed again before each call, since it covers a single value. The mesh entry made above must
    // survive all the failures.
    FailNextFakeToolValues(1);
    EXPECT_EQ(nullptr, CreateMeshEntry(Graph));
    FailNextFakeToolValues(1);
    EXPECT_EQ(nullptr, CreateBoneEntry(Graph));
    FailNextFakeToolValues(1);
    EXPECT_EQ(nullptr, CreateMaterialEntry(Graph));
    FailNextFakeToolValues(1);
    EXPECT_EQ(nullptr, CreateAnimationEntry(Graph));
    {
        AllocationFaults Faults;
        // A texture entry is made to fail through the allocator instead, and the inner scope ends
        // the faults before the counts are checked.
        Faults.FailFrom(0);
        EXPECT_EQ(nullptr, CreateTextureEntry(Graph, "wall.tga"));
    }
    EXPECT_EQ(1, Graph->MeshEntryCount);
    EXPECT_EQ(0, Graph->BoneEntryCount + Graph->MaterialEntryCount + Graph->AnimationEntryCount +
                     Graph->TextureEntryCount);
    // A failed mesh or bone creation must not leave its node behind either.
    EXPECT_EQ(1, Graph->ToolNodeCount);
    EXPECT_EQ(1, LiveFakeToolValues());
}

} // namespace
