// The Maya side's mesh, triangle, blind data and skin queries on scenes as
// Maya 2018 saves them.

#include "export/maya/tessom_maya_export_context.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_string_table.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"
#include "tests/support/maya_walked_scene.h"

#include <maya/MObjectArray.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

// Opens scenes, walks them and keeps at most one mesh reader open at a time. Most helpers work on
// that shared Reader, so a test calls Open or Walk first, then Read, and only then asks about
// triangles.
class MayaMeshesTest : public MayaWalkedScene
{
protected:
    // The reader goes before the graph it reads.
    void TearDown() override
    {
        CloseReader();
        MayaWalkedScene::TearDown();
    }
    void Open(const char *Scene)
    {
        // The -f flag drops the current scene without asking about unsaved changes. The walk
        // follows at once because Mesh searches the graph, not the Maya scene.
        Mel(std::string("file -o -f \"") + MAYA_TEST_SCENES + "/" + Scene + "\"");
        Walk();
    }
    void Walk()
    {
        // No reader opened on an earlier walk may outlive it, so it is closed before the base
        // class walks again.
        CloseReader();
        MayaWalkedScene::Walk();
    }
    void CloseReader()
    {
        // Runs from both Walk and TearDown, often with nothing open. Resetting Reader to null
        // keeps a second call from closing the same reader again.
        CloseMeshReader(Reader);
        Reader = nullptr;
    }
    ToolMeshEntry *Mesh(const std::string &Name)
    {
        ToolEntryIterator Meshes;
        // A partial path is the shortest one that is unique in the scene, so a bare shape name
        // matches only while no other node shares it. A name that isn't found fails the test and
        // gives null.
        for (GraphMeshEntries(&Meshes, Graph); CurrentMeshEntry(&Meshes); NextEntry(&Meshes))
            if (Name == CurrentMeshEntry(&Meshes)->Value->Path.partialPathName().asChar())
                return CurrentMeshEntry(&Meshes);
        ADD_FAILURE() << "no mesh " << Name;
        return nullptr;
    }
    MayaMeshReader *Read(const std::string &Name)
    {
        // The reader returned by the previous call is closed here, so pointers kept from it must
        // not be used any more.
        CloseMeshReader(Reader);
        Reader = OpenMeshReader(Context, Mesh(Name));
        return Reader;
    }
    // Per visited triangle: its corners' vertices and its material index.
    struct Triangle
    {
        std::vector<int32> Vertices;
        int32 Material;
    };
    std::vector<Triangle> Triangles()
    {
        std::vector<Triangle> All;
        // Needs an open Reader. Each call begins an iterator of its own and ends it, so repeated
        // calls start again from the first triangle.
        MayaTriangleIterator *Iterator = BeginMeshTriangles(Reader);
        for (; TriangleIteratorValid(Iterator); NextTriangle(Iterator))
            All.push_back({{GetCornerVertexIndex(Iterator, 0), GetCornerVertexIndex(Iterator, 1),
                            GetCornerVertexIndex(Iterator, 2)},
                           GetTriangleMaterialIndex(Iterator)});
        EndMeshTriangles(Iterator);
        return All;
    }
    std::string BoneName(ToolBoneEntry *Bone)
    {
        // A missing bone becomes a visible name, so the comparison fails with a readable
        // difference instead of following a null pointer.
        return Bone ? Bone->Value->Path.partialPathName().asChar() : "(none)";
    }
    // Vertex -> (bone name, weight) pairs in the order the skin gives them.
    std::vector<std::pair<std::string, real32>> Pairs(MayaSkinInfo *Skin, int32 Vertex)
    {
        std::vector<std::pair<std::string, real32>> All;
        for (int32 Influence = 0; Influence < GetVertexInfluenceCount(Skin, Vertex); ++Influence)
        {
            // The skin gives an index local to its own bone list, which GetSkinBone then turns
            // into the bone's entry. Starting at -1 keeps an unwritten index from passing for bone
            // 0.
            int32 Local = -1;
            real32 Weight = 0;
            EXPECT_TRUE(GetVertexInfluence(Context, Skin, Vertex, Influence, &Local, &Weight));
            All.push_back({BoneName(GetSkinBone(Context, Skin, Local)), Weight});
        }
        return All;
    }

    MayaMeshReader *Reader = nullptr;
};

typedef std::vector<std::pair<std::string, real32>> Influences;

TEST_F(MayaMeshesTest, TrianglesCarryTheFaceVertexValuesOfTheirPolygon)
{
    Open("polygons_2018.ma");
    ASSERT_NE(nullptr, Read("quadShape"));
    EXPECT_EQ(4, GetMeshVertexCount(Reader));
    EXPECT_EQ(2, GetMeshTriangleCount(Reader));
    ASSERT_EQ(2, GetMeshUVSetCount(Reader));
    EXPECT_STREQ("lightmap", CopyUVSetName(Reader, Strings, 1));
    EXPECT_EQ(nullptr, CopyUVSetName(Reader, Strings, 2));
    EXPECT_EQ(1, GetMeshColorSetCount(Reader));
    real32 Position[3];
    GetMeshVertexPosition(Reader, 3, Position);
    EXPECT_EQ(0, Position[0]);
    EXPECT_EQ(2, Position[1]);
    EXPECT_EQ(1, Position[2]);

    int32 Visited = 0;
    MayaTriangleIterator *Iterator = BeginMeshTriangles(Reader);
    for (; TriangleIteratorValid(Iterator); NextTriangle(Iterator), ++Visited)
        for (int32 Corner = 0; Corner < 3; ++Corner)
        {
            // Vertex 3 alone is checked, in whichever triangles and corners it turns up, so the
            // test doesn't depend on how the quad is split.
            if (GetCornerVertexIndex(Iterator, Corner) != 3)
                continue;
            real32 UV[4], Color[4], Normal[3];
            GetCornerUV(Iterator, Corner, 0, UV);
            EXPECT_EQ(0.25f, UV[0]);
            EXPECT_EQ(0.25f, UV[1]) << "v is flipped";
            // The mesh has UV sets 0 and 1 only. UV still holds 0.25 from the call before, so the
            // zero sum shows that a missing set clears the output and does not leave it alone.
            GetCornerUV(Iterator, Corner, 2, UV);
            EXPECT_EQ(0, UV[0] + UV[1] + UV[2] + UV[3]);
            GetCornerColor(Iterator, Corner, 0, Color);
            EXPECT_EQ(0.5f, Color[3]);
            // The same holds for the one colour set: index 1 must overwrite the alpha of 0.5 read
            // just before.
            GetCornerColor(Iterator, Corner, 1, Color);
            EXPECT_EQ(0, Color[0] + Color[3]);
            GetCornerNormal(Iterator, Corner, Normal);
            EXPECT_NEAR(1, Normal[0] * Normal[0] + Normal[1] * Normal[1] + Normal[2] * Normal[2], 1e-5);
        }
    EndMeshTriangles(Iterator);
    EXPECT_EQ(GetMeshTriangleCount(Reader), Visited);
    // Read closes the quad's reader before it opens this one.
    EXPECT_EQ(0, GetMeshColorSetCount(Read("concaveShape")));
    // A mesh without a skin gives null, and there is then nothing to release, so the call must
    // leave no allocation behind.
    void *Mark = MarkLeakCheck();
    EXPECT_EQ(nullptr, GetMeshSkinning(Context, Mesh("quadShape")));
    EXPECT_TRUE(ReportLeaksSince(Mark));
}

TEST_F(MayaMeshesTest, APolygonWithoutTriangulationIsSkippedFromTheFirstOn)
{
    Open("polygons_2018.ma");
    ASSERT_NE(nullptr, Read("flatShape"));
    EXPECT_EQ(1, GetMeshTriangleCount(Reader));
    std::vector<Triangle> All = Triangles();
    ASSERT_EQ(1u, All.size());
    EXPECT_EQ((std::vector<int32>{0, 1, 3}), All[0].Vertices);
    // No shaders: one material, index 0.
    EXPECT_EQ(1, GetMeshMaterialCount(Reader));
    EXPECT_EQ(0, All[0].Material);
    // One triangle again, plus 3, makes the 4.
    EXPECT_EQ(4, (int)Triangles().size() + 3) << "a second walk visits the same";
}

TEST_F(MayaMeshesTest, PerFaceShadingGivesTrianglesTheirShadersIndex)
{
    Open("polygons_2018.ma");
    ToolMeshEntry *Cube = Mesh("cubeShape");
    // The shader list comes from the context and is freed by itself; no mesh reader is needed for
    // it.
    MObjectArray *Shaders = GetMeshShaders(Context, Cube);
    ASSERT_EQ(2, GetShaderCount(Shaders));
    ToolMaterialEntry *Moss = GetShaderMaterial(Context, Shaders, 1);
    ASSERT_NE(nullptr, Moss);
    EXPECT_STREQ("moss", CopyMaterialName(Context, Moss, Strings));
    EXPECT_EQ(nullptr, GetShaderMaterial(Context, Shaders, 2));
    FreeMeshShaders(Shaders);

    ASSERT_NE(nullptr, Read("cubeShape"));
    EXPECT_EQ(2, GetMeshMaterialCount(Reader));
    std::map<int32, int> PerMaterial;
    for (const Triangle &Each : Triangles())
        ++PerMaterial[Each.Material];
    // The cube's 6 quads make 12 triangles. Eight of them, four faces, use shader 0, and four, two
    // faces, use shader 1, the one named moss above.
    EXPECT_EQ((std::map<int32, int>{{0, 8}, {1, 4}}), PerMaterial);
}

TEST_F(MayaMeshesTest, BlindDataBecomesAnnotationLayoutsAndValues)
{
    Open("polygons_2018.ma");
    ASSERT_NE(nullptr, Read("cubeShape"));
    ASSERT_EQ(1, GetTriangleAnnotationTypeCount(Reader));
    EXPECT_STREQ("surface", CopyTriangleAnnotationTypeName(Reader, 0, Arena));
    EXPECT_EQ(nullptr, CopyTriangleAnnotationTypeName(Reader, 1, Arena));
    // The layout is an array built in Arena and closed by an EndMember entry, which is why index 6
    // is checked after six real members.
    const MemberDefinition *Layout = GetTriangleAnnotationLayout(Reader, 0, Arena);
    ASSERT_NE(nullptr, Layout);
    const uint32 Types[] = {Int32Member, Real32Member, Real32Member, Int32Member, StringMember,
                            ReferenceToArrayMember};
    const char *Names[] = {"surfaceId", "friction", "density", "solid", "tag", "blob"};
    for (int Member = 0; Member < 6; ++Member)
    {
        EXPECT_EQ(Types[Member], Layout[Member].Type) << Member;
        EXPECT_STREQ(Names[Member], Layout[Member].Name);
    }
    EXPECT_EQ(UInt8Type, Layout[5].ReferenceType);
    EXPECT_EQ((uint32)EndMember, Layout[6].Type);

    struct Record
    {
        // The fields mirror the layout member by member, because values are written through an
        // untyped pointer. The reference to an array takes two of them, a count and then a
        // pointer.
        int32 SurfaceId;
        real32 Friction, Density;
        int32 Solid;
        const char *Tag;
        int32 BlobCount;
        const uint8 *Blob;
    };
    // This has to hold before any value is read: a layout larger than Record would write past its
    // end.
    ASSERT_EQ(sizeof(Record), GetTotalObjectSize(Layout));
    // Polygon by polygon: faces 0 and 1 carry every value, 4 only its id.
    std::vector<int32> Ids;
    MayaTriangleIterator *Iterator = BeginMeshTriangles(Reader);
    for (; TriangleIteratorValid(Iterator); NextTriangle(Iterator))
    {
        Record Value = {-1, 0, 0, 0, nullptr, 0, nullptr};
        // A triangle without the annotation answers false and is noted as -1, so Ids keeps one
        // entry for each triangle visited.
        Ids.push_back(GetTriangleAnnotationValue(Iterator, 0, Arena, Layout, &Value) ? Value.SurfaceId : -1);
        if (Value.SurfaceId == 7)
        {
            EXPECT_EQ(0.5f, Value.Friction);
            EXPECT_EQ(2.25f, Value.Density);
            EXPECT_EQ(1, Value.Solid);
            EXPECT_STREQ("stone", Value.Tag);
            ASSERT_EQ(5, Value.BlobCount);
            // The blob begins with a zero byte, which would end a string comparison at once, so
            // five bytes are compared by count.
            EXPECT_EQ(0, std::memcmp("\x00\xff\x10\xa0\xb1", Value.Blob, 5));
        }
    }
    EndMeshTriangles(Iterator);
    // Two triangles for each face: faces 0 and 1 give 7, faces 2 and 3 nothing, face 4 gives 9 and
    // face 5 nothing.
    EXPECT_EQ((std::vector<int32>{7, 7, 7, 7, -1, -1, -1, -1, 9, 9, -1, -1}), Ids);

    ASSERT_EQ(1, GetVertexAnnotationTypeCount(Reader));
    EXPECT_EQ(nullptr, OpenVertexAnnotationType(Reader, 1));
    MayaVertexAnnotationType *Vertices = OpenVertexAnnotationType(Reader, 0);
    ASSERT_NE(nullptr, Vertices);
    // Its template has no user info: the name read is empty.
    EXPECT_STREQ("", CopyVertexAnnotationTypeName(Vertices, Arena));
    const MemberDefinition *VertexLayout = GetVertexAnnotationLayout(Vertices, Arena);
    int32 Class = -1;
    // Vertex 0 has no value. The call says so and leaves Class as it was, so a caller can set a
    // default beforehand.
    EXPECT_FALSE(GetVertexAnnotationValue(Vertices, Arena, 0, VertexLayout, &Class));
    EXPECT_EQ(-1, Class);
    EXPECT_TRUE(GetVertexAnnotationValue(Vertices, Arena, 3, VertexLayout, &Class));
    EXPECT_EQ(4, Class);
    // Without a template of its id a type is "(unnamed)".
    Mel("setAttr blindDataTemplate2.tid 9999");
    // The id was changed after the type had been opened, so this also shows that the template is
    // looked up when the name is copied.
    EXPECT_STREQ("(unnamed)", CopyVertexAnnotationTypeName(Vertices, Arena));
    CloseVertexAnnotationType(Vertices);
}

TEST_F(MayaMeshesTest, ASkinClusterGivesDistinctBonesAndPairsNewestFirst)
{
    Open("skinned_cube_2018.ma");
    MayaSkinInfo *Skin = GetMeshSkinning(Context, Mesh("pCubeShape1"));
    ASSERT_NE(nullptr, Skin);
    EXPECT_EQ(2, GetSkinBoneCount(Skin));
    // For a shared vertex the later influence comes first, so joint2 stands before joint1 although
    // the weights are equal.
    EXPECT_EQ((Influences{{"joint2", 0.5f}, {"joint1", 0.5f}}), Pairs(Skin, 2));
    EXPECT_EQ((Influences{{"joint1", 1}}), Pairs(Skin, 0));
    EXPECT_EQ((Influences{{"joint2", 1}}), Pairs(Skin, 5));
    // A cube has vertices 0 to 7. An index past them counts as having no influences.
    EXPECT_EQ(0, GetVertexInfluenceCount(Skin, 8));
    EXPECT_EQ(nullptr, GetSkinBone(Context, Skin, 2));
    ReleaseMeshSkinning(Skin);
}

TEST_F(MayaMeshesTest, SkinWeightsNameInfluencesByTheMatrixElementsLogicalIndex)
{
    Mel("createNode joint -n a; createNode joint -n b; createNode transform -n m;"
        "createNode mesh -n mShape -p m;"
        "setAttr -s 3 \".vt[0:2]\" 0 0 0 1 0 0 0 1 0; setAttr -s 3 \".ed[0:2]\" 0 1 0 1 2 0 2 0 0;"
        "setAttr \".fc[0]\" -type \"polyFaces\" f 3 0 1 2;"
        "createNode mesh -n origShape -p m; setAttr \".io\" yes;"
        "setAttr -s 3 \".vt[0:2]\" 0 0 0 1 0 0 0 1 0; setAttr -s 3 \".ed[0:2]\" 0 1 0 1 2 0 2 0 0;"
        "setAttr \".fc[0]\" -type \"polyFaces\" f 3 0 1 2;"
        "createNode skinCluster -n skin;"
        // An unconnected first element: influences sit at physical 1 and 2.
        "setAttr \".ma[0]\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1;"
        "setAttr -s 3 \".wl[0:2].w\" 1 2 1 1 3 1 2 2 0.25 3 0.75;"
        "connectAttr a.wm[0] skin.ma[2]; connectAttr b.wm[0] skin.ma[3];"
        "connectAttr origShape.o skin.ip[0].ig; connectAttr skin.og[0] mShape.i;");
    Walk();
    MayaSkinInfo *Skin = GetMeshSkinning(Context, Mesh("mShape"));
    ASSERT_NE(nullptr, Skin);
    EXPECT_EQ((Influences{{"a", 1}}), Pairs(Skin, 0));
    EXPECT_EQ((Influences{{"b", 1}}), Pairs(Skin, 1));
    // Vertex 2's weights read "2 2 0.25 3 0.75": two entries, element 2 with 0.25 and element 3
    // with 0.75. Elements 2 and 3 are fed by a and b, and the newest comes first. Taken as
    // physical positions, 2 would be b and 3 would not exist.
    EXPECT_EQ((Influences{{"b", 0.75f}, {"a", 0.25f}}), Pairs(Skin, 2));
    ReleaseMeshSkinning(Skin);
}

TEST_F(MayaMeshesTest, AJointClusterWeightsItsSetsVerticesZeroWeightsIncluded)
{
    // createNode selects the node it makes, and an attribute without a node name applies to the
    // selection. The same text can therefore give both the shown mesh and its intermediate
    // original their shape.
    const std::string Quad = "setAttr -s 4 \".vt[0:3]\" 0 0 0 1 0 0 1 1 0 0 1 0;"
                             "setAttr -s 4 \".ed[0:3]\" 0 1 0 1 2 0 2 3 0 3 0 0;"
                             "setAttr \".fc[0]\" -type \"polyFaces\" f 4 0 1 2 3;";
    Mel("createNode joint -n bone; createNode transform -n m; createNode mesh -n mShape -p m;" + Quad +
        "setAttr \".iog[0].og[0].gcl\" -type \"componentList\" 2 \"vtx[0:2]\" \"vtx[4]\";"
        "createNode mesh -n origShape -p m; setAttr \".io\" yes;" + Quad +
        "createNode jointCluster -n cluster; setAttr \".wl[0].w[1]\" 0.5; setAttr \".wl[0].w[2]\" 0;"
        "createNode objectSet -n clusterSet;"
        "connectAttr bone.wm[0] cluster.ma; connectAttr cluster.msg clusterSet.ub[0];"
        "connectAttr mShape.iog[0].og[0] clusterSet.dsm[0];"
        "connectAttr origShape.o cluster.ip[0].ig; connectAttr cluster.og[0] mShape.i;");
    Walk();
    // Capturing starts after the walk, so the log holds only what the skin query reports.
    LogCapture Log;
    MayaSkinInfo *Skin = GetMeshSkinning(Context, Mesh("mShape"));
    ASSERT_NE(nullptr, Skin);
    EXPECT_EQ(1, GetSkinBoneCount(Skin));
    // Vertex 0 is in the set but has no stored weight, which counts as a full weight of 1.
    EXPECT_EQ((Influences{{"bone", 1}}), Pairs(Skin, 0));
    EXPECT_EQ((Influences{{"bone", 0.5f}}), Pairs(Skin, 1));
    // A stored zero still makes an influence, whereas vertex 3, outside the set, has none at all.
    EXPECT_EQ((Influences{{"bone", 0}}), Pairs(Skin, 2));
    EXPECT_EQ(0, GetVertexInfluenceCount(Skin, 3));
    EXPECT_EQ(1, Log.CountContaining(LogWarning, "Skinning vertex index 4 is out of range [0, 4)"));
    ReleaseMeshSkinning(Skin);
}

TEST_F(MayaMeshesTest, AFailedAllocationLeavesASkinThatAnswersNothingAndLeaksNothing)
{
    Open("skinned_cube_2018.ma");
    ToolMeshEntry *Cube = Mesh("pCubeShape1");
    // Each round lets one allocation fail, the first, then the second and so on. The loop ends
    // with the first round in which nothing failed, since Fail is then past the last allocation
    // the query makes.
    for (int Fail = 0;; ++Fail)
    {
        void *Mark = MarkLeakCheck();
        LogCapture Log;
        bool Failed = false;
        {
            // The inner scope ends the fault injection before the leak check runs.
            AllocationFaults Faults;
            Faults.FailOnly(Fail);
            MayaSkinInfo *Skin = GetMeshSkinning(Context, Cube);
            Failed = Faults.Failed();
            // The log tells which allocation failed. If either array is missing the skin still
            // exists but must answer as empty; after other failures only the leak check applies.
            if (Skin && (Log.Contains("Unable to allocate bone array") ||
                         Log.Contains("Unable to allocate weight array")))
            {
                EXPECT_EQ(0, GetSkinBoneCount(Skin)) << Fail;
                EXPECT_EQ(0, GetVertexInfluenceCount(Skin, 2)) << Fail;
                EXPECT_EQ(nullptr, GetSkinBone(Context, Skin, 0)) << Fail;
            }
            else if (Skin && !Failed)
            {
                EXPECT_EQ(2, GetVertexInfluenceCount(Skin, 2));
            }
            // Runs in every round, also when the query gave no skin and the pointer is null.
            ReleaseMeshSkinning(Skin);
        }
        EXPECT_TRUE(ReportLeaksSince(Mark)) << Fail;
        if (!Failed)
            break;
    }
}

} // namespace
