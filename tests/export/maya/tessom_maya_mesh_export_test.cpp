// Skinned and rigid meshes exported through the plug-in from scenes as Maya
// saves them: welded vertices at the scene's world positions, skin members
// and bone bindings, and the file sections they go to.

#include "rt/tessom_object_types.h"
#include "rt/tessom_variant_builder.h"
#include "rt/tessom_vertex_data.h"
#include "tests/support/exported_file.h"
#include "tests/support/maya_test_scene.h"
#include "tests/support/vertex_positions.h"

#include <maya/MFnMesh.h>

#include <cmath>
#include <string>

namespace
{

class MeshExportTest : public MayaPluginTestScene
{
protected:
    MeshExportTest() : MayaPluginTestScene(TESSOM_MAYA6_0_PLUGIN) {}

    void Open(const std::string &Path) { Mel("file -o -f \"" + Path + "\""); }
    const FileInfo *Export(const std::string &Before = "")
    {
        std::string Output = TemporaryFile("out.ts2");
        Mel(Before + "TessomExport -s false \"" + Output + "\"");
        EXPECT_TRUE(LoadExportedFile(Output, &Exported)) << Exported.File.Error;
        return Exported.Info;
    }
    const mesh *MeshNamed(const FileInfo *Info, const char *Name)
    {
        for (int32 Index = 0; Info && Index < Info->MeshCount; ++Index)
            if (std::string(Info->Meshes[Index]->Name) == Name)
                return Info->Meshes[Index];
        ADD_FAILURE() << "no mesh " << Name;
        return nullptr;
    }
    int SectionOf(const void *Pointer) const
    {
        for (size_t Index = 0; Index < Exported.File.Sections.size(); ++Index)
        {
            const Ts2Section &Section = Exported.File.Sections[Index];
            if (Section.Data && Pointer >= Section.Data && Pointer < Section.Data + Section.Header.ExpandedSize)
                return (int)Index;
        }
        return -1;
    }
    ExportedFile Exported;
};

// Whether some exported vertex sits at the point.
bool HasVertexAt(const vertex_data *Vertices, const MPoint &At)
{
    for (int32 Vertex = 0; Vertex < Vertices->VertexCount; ++Vertex)
    {
        VertexPoint Position = VertexPosition(Vertices, Vertex);
        if (std::fabs(Position.X - At.x) < 1e-3 && std::fabs(Position.Y - At.y) < 1e-3 &&
            std::fabs(Position.Z - At.z) < 1e-3)
            return true;
    }
    return false;
}

TEST_F(MeshExportTest, TheWalkersLegExportsWeldedWithTwoWeightsOnItsThreeJoints)
{
    Open(std::string(TESSOM_EXAMPLES_DIR) + "/walker.ma");
    const FileInfo *Info = Export("TessomSetValue \"Bones per vertex\" 2 mesh legShape;");
    const mesh *Leg = MeshNamed(Info, "legShape");
    ASSERT_NE(nullptr, Leg);
    const vertex_data *Vertices = Leg->PrimaryVertexData;
    const tri_topology *Topology = Leg->PrimaryTopology;
    ASSERT_TRUE(Vertices && Topology);
    // 42 side quads and two hexagon caps; the side's vertices split at the
    // UV seam and from the caps across their hard rims.
    EXPECT_EQ(3 * 92, Topology->IndexCount);
    EXPECT_EQ(8 * 7 + 2 * 6, Vertices->VertexCount);
    EXPECT_EQ(1, Leg->MaterialBindingCount);
    ASSERT_EQ(3, Leg->BoneBindingCount);
    const char *Joints[] = {"hip", "knee", "foot"};
    for (int Bone = 0; Bone < 3; ++Bone)
        EXPECT_STREQ(Joints[Bone], Leg->BoneBindings[Bone].BoneName);
    EXPECT_EQ(3, SectionOf(Vertices->Vertices));
    EXPECT_EQ(4, SectionOf(Topology->Indices));

    // Every vertex's two 8-bit weights sum to one exactly.
    void *Weights = nullptr;
    const MemberDefinition *Member = FindMemberByName(Vertices->VertexType, Vertices->Vertices, "BoneWeights", &Weights);
    ASSERT_NE(nullptr, Member);
    EXPECT_EQ(2, GetMemberArrayWidth(Member));
    uint32 Stride = GetTotalObjectSize(Vertices->VertexType);
    for (int32 Vertex = 0; Vertex < Vertices->VertexCount; ++Vertex)
    {
        const uint8 *Pair = (const uint8 *)Weights + Stride * (uint32)Vertex;
        EXPECT_EQ(255, Pair[0] + Pair[1]) << Vertex;
    }
    // At the bind pose the vertices are the scene's points.
    MFnMesh Orig(PathNamed("legShapeOrig"));
    for (int32 Vertex = 0; Vertex < Orig.numVertices(); ++Vertex)
    {
        MPoint Point;
        Orig.getPoint(Vertex, Point, MSpace::kWorld);
        EXPECT_TRUE(HasVertexAt(Vertices, Point)) << Vertex;
    }
    // The hip's box in hip space reaches from the top of the leg (5 above
    // the hip) down to the lowest ring the hip still weights.
    EXPECT_NEAR(5, Leg->BoneBindings[0].OBBMax[1], 1e-4);
    EXPECT_NEAR(-50, Leg->BoneBindings[0].OBBMin[1], 1e-4);
}

TEST_F(MeshExportTest, APosedFrameExportsThePointsTheSkinMovedThemTo)
{
    Open(std::string(MAYA_TEST_SCENES) + "/skinned_cube_2018.ma");
    Mel("setAttr joint2.rz 90");
    const FileInfo *Info = Export();
    const mesh *Cube = MeshNamed(Info, "pCubeShape1");
    ASSERT_NE(nullptr, Cube);
    ASSERT_NE(nullptr, Cube->PrimaryVertexData);
    EXPECT_EQ(24, Cube->PrimaryVertexData->VertexCount);
    EXPECT_EQ(36, Cube->PrimaryTopology->IndexCount);
    // The upper back corner turned about the upper joint; the half-weighted
    // front one half way, as linear blend skinning puts it.
    EXPECT_TRUE(HasVertexAt(Cube->PrimaryVertexData, MPoint(0, 0, -0.5)));
    MPoint Shared;
    MFnMesh(PathNamed("pCubeShape1Orig")).getPoint(2, Shared);
    MMatrix PreUpper;
    PreUpper[3][1] = -0.5;
    MPoint Turned = Shared * PreUpper * PathNamed("joint2").inclusiveMatrix();
    EXPECT_TRUE(HasVertexAt(Cube->PrimaryVertexData,
                            MPoint((Shared.x + Turned.x) / 2, (Shared.y + Turned.y) / 2, (Shared.z + Turned.z) / 2)));
}

TEST_F(MeshExportTest, ASkinOfOneJointGoesToTheRigidSectionsWithoutSkinMembers)
{
    Mel("createNode joint -n bone; createNode transform -n m; createNode mesh -n mShape -p m;"
        "createNode mesh -n origShape -p m; setAttr \".io\" yes;"
        "setAttr -s 3 \".vt[0:2]\" 0 0 0 1 0 0 0 1 0; setAttr -s 3 \".ed[0:2]\" 0 1 0 1 2 0 2 0 0;"
        "setAttr \".fc[0]\" -type \"polyFaces\" f 3 0 1 2;"
        "createNode skinCluster -n skin; setAttr \".wl[0:2].w\" 1 0 1 1 0 1 1 0 1;"
        "connectAttr bone.wm[0] skin.ma[0]; connectAttr origShape.o skin.ip[0].ig; connectAttr skin.og[0] mShape.i;");
    const FileInfo *Info = Export();
    const mesh *Single = MeshNamed(Info, "mShape");
    ASSERT_NE(nullptr, Single);
    ASSERT_NE(nullptr, Single->PrimaryVertexData);
    EXPECT_EQ(nullptr, FindMemberByName(Single->PrimaryVertexData->VertexType, nullptr, "BoneIndices", nullptr));
    EXPECT_EQ(1, SectionOf(Single->PrimaryVertexData->Vertices));
    EXPECT_EQ(2, SectionOf(Single->PrimaryTopology->Indices));
    ASSERT_EQ(1, Single->BoneBindingCount);
    EXPECT_STREQ("bone", Single->BoneBindings[0].BoneName);
}

} // namespace
