/*
 * Builds small scenes with MEL, lets Walk turn them into a graph of models, bones, meshes,
 * materials, textures, attributes and an animation, and compares that graph with expected names
 * and counts. Walk(false) takes the whole scene and Walk(true) the selection; the tests then read
 * the result through the fixture's Graph and Context. Models come newest first, so their expected
 * lists run against the order of creation, while materials and textures are sorted before they are
 * compared. The last tests ask the Context for times, axes and units instead.
 */
#include "export/maya/tessom_maya_export_context.h"

#include "rt/tessom_string_table.h"
#include "tests/support/log_capture.h"
#include "tests/support/maya_walked_scene.h"

#include <maya/MAnimControl.h>
#include <maya/MFileIO.h>
#include <maya/MFnDependencyNode.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

typedef std::vector<std::string> Names;

// Helpers that flatten the graph into lists of names, so that a test can state a whole scene in
// one comparison and a failure prints both sides.
class SceneWalkTest : public MayaWalkedScene
{
protected:
    void TearDown() override
    {
        // The flag is global and outlives the fixture. It is put back here rather than in the test
        // that sets it, so that a failed assertion can't leave merging off for the tests that
        // follow.
        TextureNoMergeFlag = 0;
        MayaWalkedScene::TearDown();
    }

    static std::string PathName(const MDagPath &Path)
    {
        // The partial path is the shortest one that is still unique: plain "hip" for an ordinary
        // node, but "a|shared" for a shape that has a second parent.
        return Path.partialPathName().asChar();
    }
    // Per model (newest first) the names of its bones in the node's order,
    // then of its meshes after a "/".
    std::vector<Names> Models() const
    {
        // A model with the bones root and arm and one skinned mesh becomes {"root", "arm",
        // "/bodyShape"}. A model without bones starts with its meshes, as in {"/capShape"}.
        std::vector<Names> All;
        ToolNodeIterator Nodes;
        for (GraphToolNodes(&Nodes, Graph); !ToolNodeIteratorDone(&Nodes); NextToolNode(&Nodes))
        {
            Names Model;
            ToolEntryIterator Entries;
            for (NodeBoneEntries(&Entries, Nodes.Current); CurrentBoneEntry(&Entries); NextBoneEntry(&Entries))
                Model.push_back(PathName(CurrentBoneEntry(&Entries)->Value->Path));
            // Maya node names can't contain a slash, so the prefix keeps a mesh from passing for a
            // bone of the same name.
            for (NodeMeshEntries(&Entries, Nodes.Current); CurrentMeshEntry(&Entries); NextEntry(&Entries))
                Model.push_back("/" + PathName(CurrentMeshEntry(&Entries)->Value->Path));
            All.push_back(Model);
        }
        return All;
    }
    Names Materials() const
    {
        Names All;
        ToolListIterator Entries;
        for (GraphMaterialEntries(&Entries, Graph); CurrentMaterialEntry(&Entries); NextMaterialEntry(&Entries))
        {
            const MObject &Node = CurrentMaterialEntry(&Entries)->Value->Node;
            // A shading group without a surface shader leaves an entry whose node is null. It has
            // no name to ask for, so a fixed text stands in its place.
            All.push_back(Node.isNull() ? "(null)" : MFnDependencyNode(Node).name().asChar());
        }
        // Sorting keeps the order in which the shading networks were walked out of the comparison.
        std::sort(All.begin(), All.end());
        return All;
    }
    // Each texture entry as "node file" plus " bump" when flagged, sorted.
    Names Textures() const
    {
        Names All;
        ToolListIterator Entries;
        for (GraphTextureEntries(&Entries, Graph); CurrentTextureEntry(&Entries); NextTextureEntry(&Entries))
        {
            ToolTextureEntry *Texture = CurrentTextureEntry(&Entries);
            // The node name is copied into a std::string first, because two plain char pointers
            // can't be added and the MString behind asChar is gone at the end of the statement.
            All.push_back(std::string(MFnDependencyNode(Texture->Value->Node).name().asChar()) + " " +
                          Texture->FileName + (Texture->IsBump ? " bump" : ""));
        }
        std::sort(All.begin(), All.end());
        return All;
    }

};

TEST_F(SceneWalkTest, WholeSceneAndSelectionNeverTakeTheGroundPlane)
{
    Mel("createNode transform -n groundPlane_transform; createNode joint -n hip; createNode joint -n knee -p hip;"
        "createNode joint -n foot -p knee; createNode transform -n prop");
    Walk(false);
    // The three joints form one chain and so one model; prop has no parent and becomes a second
    // one. The ground plane was created first and would stand last if it were taken.
    EXPECT_EQ((std::vector<Names>{{"prop"}, {"hip", "knee", "foot"}}), Models());
    EXPECT_EQ(4, Graph->BoneEntryCount);

    // The knee is taken alone: neither hip above it nor foot below it comes along, though both are
    // in the scene.
    Mel("select -r knee groundPlane_transform");
    Walk(true);
    EXPECT_EQ((std::vector<Names>{{"knee"}}), Models());
    EXPECT_EQ(nullptr, GetParentBone(Context, Graph->FirstBoneEntry)) << "its parent was not selected";

    // With nothing but the ground plane selected the walk still yields a graph, and that graph is
    // empty.
    Mel("select -r groundPlane_transform");
    Walk(true);
    EXPECT_EQ(0, Graph->ToolNodeCount);
}

TEST_F(SceneWalkTest, ARootBoneGathersEveryBoneIntoOneModel)
{
    // The hip chain and prop share no parent with TessomRootBone. Without that name in the scene
    // they would give separate models, as in the test of left and right below.
    Mel("createNode joint -n hip; createNode joint -n knee -p hip; createNode transform -n prop;"
        "createNode joint -n TessomRootBone");
    Walk(false);
    ASSERT_EQ(1u, Models().size());
    Names Bones = Models()[0];
    // This test is about membership, so the order of the bones inside the node is taken out.
    std::sort(Bones.begin(), Bones.end());
    EXPECT_EQ((Names{"TessomRootBone", "hip", "knee", "prop"}), Bones);
    // The node list closes on a sentinel. With a single model, Sentinel.Previous is that model.
    EXPECT_STREQ("TessomRootBone", CopyModelName(Context, Graph->Sentinel.Previous, Strings));

    // Three matches: two errors, and the last in list order (the first one
    // walked) is the root bone.
    Mel("file -new -f; createNode joint -n tessomrootbone1; createNode joint -n TESSOMROOTBONE2;"
        "createNode transform -n myTessomRootBone");
    // The capture has to exist before the walk, which is when the errors are logged.
    LogCapture Log;
    Walk(false);
    // The names differ in case, in a trailing digit and in a leading "my", and still count as
    // matches. Three matches give two messages, one for each match beyond the first.
    EXPECT_EQ(2, Log.CountContaining(LogError, "Found two bones called TessomRootBone in the scene."));
    ASSERT_NE(nullptr, Context->RootBone);
    EXPECT_EQ("tessomrootbone1", PathName(Context->RootBone->Value->Path));
    // Duplicates are reported but don't split the scene: the remaining joints and the transform
    // still gather in one model.
    EXPECT_EQ(1u, Models().size());
}

TEST_F(SceneWalkTest, WithoutARootBoneEachHierarchyIsAModel)
{
    Mel("createNode joint -n left; createNode joint -n right; createNode joint -n rightTip -p right");
    Walk(false);
    // right was created after left and so comes first. Inside a model the parent stands before its
    // child.
    EXPECT_EQ((std::vector<Names>{{"right", "rightTip"}, {"left"}}), Models());
}

TEST_F(SceneWalkTest, MeshesJoinTheBonesThatCarryOrDeformThem)
{
    // bodyShapeOrig is the undeformed input of the skin and bodyShape its result. The mesh hangs
    // under body, but the joints that move it are root and arm, so it has to end up in their
    // model.
    Mel("createNode transform -n group; createNode mesh -n groupShape -p group;"
        "createNode joint -n root; createNode joint -n arm -p root;"
        "createNode transform -n body; createNode mesh -n bodyShape -p body;"
        "createNode mesh -n bodyShapeOrig -p body; setAttr bodyShapeOrig.intermediateObject 1;"
        "createNode skinCluster -n skin; connectAttr root.worldMatrix[0] skin.matrix[0];"
        "connectAttr arm.worldMatrix[0] skin.matrix[1]; connectAttr bodyShapeOrig.outMesh skin.input[0].inputGeometry;"
        "connectAttr skin.outputGeometry[0] bodyShape.inMesh");
    Walk(false);
    // The skinned mesh's own transform carried nothing else: it is gone.
    EXPECT_EQ((std::vector<Names>{{"root", "arm", "/bodyShape"}, {"group", "/groupShape"}}), Models());
    // The three bones are root, arm and group. group keeps its entry because its mesh is not
    // skinned and needs the transform to carry it.
    EXPECT_EQ(3, Graph->BoneEntryCount);
    // The count covers groupShape and bodyShape; the intermediate bodyShapeOrig adds nothing.
    EXPECT_EQ(2, Graph->MeshEntryCount);
    EXPECT_EQ(nullptr, FindBoneEntry(Context, NodeNamed("body")));

    // Selecting only the skinned mesh brings in the joints that drive it.
    Mel("select -r bodyShape");
    Walk(true);
    EXPECT_EQ((std::vector<Names>{{"root", "arm", "/bodyShape"}}), Models());
}

TEST_F(SceneWalkTest, JointClustersJoinTheirMeshWithTheBoneOfTheirMatrix)
{
    // The glove's cluster gets its matrix from hand, while looseCluster has nothing connected to
    // its matrix. One scene thus covers both the found and the missing bone.
    Mel("createNode joint -n hand; createNode transform -n glove; createNode mesh -n gloveShape -p glove;"
        "createNode jointCluster -n handCluster; connectAttr hand.worldMatrix[0] handCluster.matrix;"
        "connectAttr handCluster.outputGeometry[0] gloveShape.inMesh;"
        "createNode transform -n cap; createNode mesh -n capShape -p cap;"
        "createNode jointCluster -n looseCluster; connectAttr looseCluster.outputGeometry[0] capShape.inMesh");
    LogCapture Log;
    Walk(false);
    // One warning for two clusters: the connected one must stay silent.
    EXPECT_EQ(1, Log.CountContaining(LogWarning, "GetBoneIndexForCluster: no matrix plug"));
    // Both meshes are skinned; the cap's cluster names no bone, so its mesh
    // stays alone once its transform has gone.
    EXPECT_EQ((std::vector<Names>{{"/capShape"}, {"hand", "/gloveShape"}}), Models());
}

TEST_F(SceneWalkTest, InstancesAndIntermediateShapesAddNoMeshes)
{
    // shared has two parents, a and b, so a walk over paths meets it twice. hidden adds a third
    // shape, which is intermediate.
    Mel("createNode transform -n a; createNode mesh -n shared -p a; createNode transform -n b;"
        "parent -add -s shared b; createNode mesh -n hidden -p b; setAttr hidden.intermediateObject 1");
    Walk(false);
    EXPECT_EQ(1, Graph->MeshEntryCount);
    // The entry keeps the path under a, the parent the mesh was created with, and not the one
    // added later.
    EXPECT_EQ("a|shared", PathName(Graph->FirstMeshEntry->Value->Path));
}

TEST_F(SceneWalkTest, ShadingNetworksGiveMaterialsAndSharedTextures)
{
    // grain and grainAgain name one file in different case. dents feeds the whole normalCamera and
    // stripes just its X component, to tell a bump connection from a similar one.
    Mel("createNode transform -n box; createNode mesh -n boxShape -p box;"
        "createNode lambert -n wood; createNode shadingEngine -n woodSG; connectAttr wood.outColor woodSG.surfaceShader;"
        "connectAttr boxShape.instObjGroups[0] woodSG.dagSetMembers[0];"
        "createNode file -n grain; setAttr grain.fileTextureName -type \"string\" \"C:/art/Grain.tga\";"
        "connectAttr grain.outColor wood.color;"
        "createNode file -n grainAgain; setAttr grainAgain.fileTextureName -type \"string\" \"c:/ART/grain.TGA\";"
        "connectAttr grainAgain.outColor wood.transparency;"
        "createNode file -n dents; setAttr dents.fileTextureName -type \"string\" \"dents.tga\";"
        "connectAttr dents.outColor wood.normalCamera;"
        "createNode file -n stripes; setAttr stripes.fileTextureName -type \"string\" \"stripes.tga\";"
        "connectAttr stripes.outAlpha wood.normalCameraX");
    Walk(false);
    // File nodes get material entries of their own beside the lambert, and merging textures
    // doesn't reduce them: both grain nodes are listed.
    EXPECT_EQ((Names{"dents", "grain", "grainAgain", "stripes", "wood"}), Materials());
    // The merged texture keeps the node and the spelling met first. Only the connection to the
    // whole normalCamera sets the bump flag, so stripes has none.
    EXPECT_EQ((Names{"dents dents.tga bump", "grain C:/art/Grain.tga", "stripes stripes.tga"}), Textures());
    // The node that was merged away still leads to the shared entry, so a lookup by either node
    // works.
    EXPECT_EQ(FindTextureEntry(Context, NodeNamed("grain")), FindTextureEntry(Context, NodeNamed("grainAgain")));

    TextureNoMergeFlag = 1;
    Walk(false);
    // With merging off, each of the four file nodes has its own entry, even where the file is the
    // same.
    EXPECT_EQ(4, Graph->TextureEntryCount);
}

TEST_F(SceneWalkTest, SelectedShadingNodesRecordAMissingShaderOnce)
{
    Mel("createNode shadingEngine -n emptySG; createNode file -n lonely;"
        "setAttr lonely.fileTextureName -type \"string\" \"lonely.tga\"; select -r emptySG lonely");
    Walk(true);
    // emptySG has no surface shader and gives the null entry. lonely is connected to nothing and
    // is found just because it is selected.
    EXPECT_EQ((Names{"(null)", "lonely"}), Materials());
    EXPECT_EQ((Names{"lonely lonely.tga"}), Textures());
    // Shading nodes have no place in the hierarchy, so they make no model.
    EXPECT_EQ(0, Graph->ToolNodeCount);
}

TEST_F(SceneWalkTest, DynamicNumericAttributesBecomeAttributeEntries)
{
    // Five attributes are numeric and should be found. label is a string, and the last two are
    // doubles whose names contain instObjGroups or compInstObjGroups; the mixed case checks that
    // the names are compared without regard to case.
    Mel("createNode joint -n spine; addAttr -ln weightBias -at double -dv 0.5 spine;"
        "addAttr -ln spin -at doubleAngle spine; setAttr spine.spin 90;"
        "addAttr -ln hits -at long -dv 3 spine; addAttr -ln kind -at enum -en \"a:b:c\" spine; setAttr spine.kind 2;"
        "addAttr -ln when -at time spine; setAttr spine.when 48;"
        "addAttr -ln label -dt string spine; addAttr -ln instObjGroupsCopy -at double spine;"
        "addAttr -ln COMPINSTOBJGROUPSx -at double spine");
    Walk(false);
    ASSERT_EQ(1, Graph->ToolNodeCount);
    ToolNode *Model = Graph->Sentinel.Previous;
    Names Found;
    std::vector<real32> Values;
    ToolEntryIterator Entries;
    for (NodeAttributeEntries(&Entries, Model); CurrentAttributeEntry(&Entries); NextEntry(&Entries))
    {
        ToolAttributeEntry *Attribute = CurrentAttributeEntry(&Entries);
        EXPECT_EQ(1, Attribute->ComponentCount);
        MString PlugName = Attribute->Value->Plug.name();
        // The plug's name is "spine.when"; skipping the node part leaves "when".
        Found.push_back(SkipNodeNamePrefix(PlugName.asChar(), "spine"));
        int32 Count = 0;
        real32 Value = 0;
        GetPlugValueAsFloat(Attribute->Value->Plug, &Count, &Value);
        Values.push_back(Value);
    }
    // Newest first.
    EXPECT_EQ((Names{"when", "kind", "hits", "spin", "weightBias"}), Found);
    // The values are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(5u, Values.size());
    EXPECT_FLOAT_EQ(2, Values[0]) << "48 frames of film are 2 seconds";
    // An enum gives the index of its choice: 2 is "c" in "a:b:c".
    EXPECT_FLOAT_EQ(2, Values[1]);
    EXPECT_FLOAT_EQ(3, Values[2]);
    EXPECT_FLOAT_EQ(1.5707964f, Values[3]) << "angles in radians";
    EXPECT_FLOAT_EQ(0.5f, Values[4]);
    EXPECT_EQ(5, Graph->AttributeEntryCount);
}

TEST_F(SceneWalkTest, ThePlaybackRangeGivesTheAnimationAndItsSamples)
{
    // The current time 7 differs from each time the samples below go to, so its return at the end
    // can't be a coincidence.
    Mel("playbackOptions -min 1 -max 24; currentTime 7");
    Walk(false);
    ASSERT_NE(nullptr, Graph->FirstAnimationEntry);
    ToolAnimationEntry *Animation = Graph->FirstAnimationEntry;
    // Frames 1 to 24 are 24 frames with 23 steps between them. The animation counts the steps and
    // the scene counts the frames.
    EXPECT_EQ(23, GetAnimationFrameCount(Animation));
    EXPECT_EQ(24, GetSceneFrameCount(Context));
    EXPECT_FLOAT_EQ(23.0f / 24, GetSceneDuration(Context));
    EXPECT_FLOAT_EQ(1.0f / 24, GetAnimationSecondsPerFrame(Animation));
    // Scene samples are spread over the 24 frames: 1 + 12 / 24 * 24 = 13.
    GoToSceneSample(Context, 12, 24);
    EXPECT_DOUBLE_EQ(13, MAnimControl::currentTime().as(MTime::kFilm));
    // Animation samples are spread over the 23 steps: 1 + 1 / 2 * 23 = 12.5.
    GoToAnimationSample(Context, Animation, 1, 2);
    EXPECT_DOUBLE_EQ(12.5, MAnimControl::currentTime().as(MTime::kFilm)) << "fractional frames are kept";
    GoToFirstFrame(Context);
    EXPECT_DOUBLE_EQ(1, MAnimControl::currentTime().as(MTime::kFilm));
    Release();
    EXPECT_DOUBLE_EQ(7, MAnimControl::currentTime().as(MTime::kFilm)) << "freeing the context restores the time";

    // A range of one frame has no frame to divide by.
    Mel("playbackOptions -min 5 -max 5");
    Walk(false);
    Animation = Graph->FirstAnimationEntry;
    EXPECT_EQ(0, GetAnimationFrameCount(Animation));
    // With 0 steps the seconds per frame are 0 rather than the result of a division by zero.
    EXPECT_EQ(0, GetAnimationSecondsPerFrame(Animation));
    // A sample count of 0 must not be divided by either; the time stays at the start of the range,
    // here and for the scene sample below.
    GoToAnimationSample(Context, Animation, 0, 0);
    EXPECT_DOUBLE_EQ(5, MAnimControl::currentTime().as(MTime::kFilm));
    GoToSceneSample(Context, 1, 0);
    EXPECT_DOUBLE_EQ(5, MAnimControl::currentTime().as(MTime::kFilm));
}

TEST_F(SceneWalkTest, ArtToolInfoFollowsTheSceneAxesAndUnits)
{
    Walk(false);
    EXPECT_STREQ("Maya", GetArtToolName(Context, Strings));
    EXPECT_STREQ(MFileIO::currentFile().asChar(), CopySceneFileName(Context, Strings));
    uint32 Major = 0, Minor = 0;
    GetArtToolRevision(Context, &Major, &Minor);
    EXPECT_EQ(6u, Major);
    EXPECT_EQ(0u, Minor);

    struct Axes
    {
        const char *UpAxis;
        // In both cases Right is the X axis and the three axes are right-handed. With Z up, back
        // therefore is negative Y.
        real32 Up[3], Back[3];
    } Cases[] = {{"y", {0, 1, 0}, {0, 0, 1}}, {"z", {0, 0, 1}, {0, -1, 0}}};
    for (const Axes &Case : Cases)
    {
        // The scene is switched to metres on purpose: the unit shown to the user must not change
        // the 100 units per metre expected below.
        Mel(std::string("currentUnit -l m; upAxis -ax ") + Case.UpAxis);
        real32 UnitsPerMeter = 0, Right[3], Up[3], Back[3];
        GetArtToolCoordinateSystem(Context, &UnitsPerMeter, Right, Up, Back);
        EXPECT_EQ(100, UnitsPerMeter) << "internal units stay centimetres";
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            EXPECT_EQ(Axis == 0 ? 1 : 0, Right[Axis]);
            EXPECT_EQ(Case.Up[Axis], Up[Axis]) << Case.UpAxis;
            EXPECT_EQ(Case.Back[Axis], Back[Axis]) << Case.UpAxis;
        }
    }
}

} // namespace
