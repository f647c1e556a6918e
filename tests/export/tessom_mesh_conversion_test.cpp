// The mesh conversion over the fake tool: vertex layouts, skin members,
// bone bindings and their boxes, index widths, file sections and triangle
// annotations.

#include "export/tessom_mesh_conversion.h"

#include "export/tessom_tool_node_graph.h"
#include "rt/tessom_log.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_vertex_data.h"
#include "tests/export/fake_scene_export.h"
#include "tests/support/log_capture.h"

#include <climits>
#include <string>
#include <vector>

namespace
{

// Ids of the mesh settings, given to Export as the first half of each pair.
const uint32 BonesPerVertex = 8, CoordsPerVertex = 82, InsertDummyCoords = 88, Truncate16 = 76,
             IncludeAnnotation = 92, IndexedAnnotation = 93, PerBoneTriangles = 98;

// Fixture for exporting hand-made meshes and reading the result back. A test fills
// Scene.MeshShapes, adds bones and skinning where it needs them, then calls Export, which returns
// the loaded file's contents. Skin reads the positions, so the mesh shape must exist before it is
// skinned.
class MeshConversionTest : public FakeSceneExportTest
{
protected:
    // A strip of Quads quads along x (two triangles each) with a UV set.
    static FakeMesh Strip(int Quads)
    {
        FakeMesh Mesh;
        // Vertex number is 2 * Column + Row, so Strip(2) has vertices 0 to 5 at x = 0, 0, 1, 1, 2,
        // 2.
        for (int Column = 0; Column <= Quads; ++Column)
            for (int Row = 0; Row < 2; ++Row)
                Mesh.Geometry.Positions.push_back({(real32)Column, (real32)Row, 0});
        for (int Quad = 0; Quad < Quads; ++Quad)
        {
            // A is the lower left corner of the quad. Quad 1 has A = 2 and gives the triangles 2,
            // 4, 5 and 2, 5, 3.
            int32 A = 2 * Quad;
            Mesh.Geometry.Triangles.push_back({A, A + 2, A + 3});
            Mesh.Geometry.Triangles.push_back({A, A + 3, A + 1});
        }
        Mesh.Geometry.UVSetNames = {"map1"};
        return Mesh;
    }
    // Bones 0, 1 and 2 of one model at x = 0, 1 and 2; the mesh skinned to
    // Bones of them by the vertices' columns.
    void AddBones()
    {
        Scene.Models = 1;
        for (int Bone = 0; Bone < 3; ++Bone)
        {
            FakeBone Made;
            // Bone 0 gets parent -1 and is the root; the others form a chain. The local x of 1 is
            // the step from the parent and has to agree with the world positions 0, 1 and 2.
            Made.Parent = Bone - 1;
            Made.WorldPosition[0] = (real32)Bone;
            Made.LocalPosition[0] = Bone == 0 ? 0.0f : 1.0f;
            Made.Name = "b" + std::to_string(Bone);
            Scene.Bones.push_back(Made);
        }
    }
    static void Skin(FakeMesh &Mesh, int Bones)
    {
        for (int Bone = 0; Bone < Bones; ++Bone)
            Mesh.SkinBones.push_back(Bone);
        for (const auto &Position : Mesh.Geometry.Positions)
        {
            // Columns beyond the last bone stick to it. With three bones, column 0 is split 0.75
            // to bone 0 and 0.25 to bone 1, column 1 likewise between bones 1 and 2, and column 2
            // belongs to bone 2 alone. With one bone every vertex has the single weight 1.
            int32 Near = std::min((int32)Position[0], Bones - 1);
            if (Near + 1 < Bones)
                Mesh.Influences.push_back({{Near, 0.75f}, {Near + 1, 0.25f}});
            else
                Mesh.Influences.push_back({{Near, 1.0f}});
        }
    }
    // Exports with each setting of the mesh entries set to its value.
    const FileInfo *Export(const std::vector<std::pair<uint32, int32>> &Settings = {})
    {
        // Derived from the shapes, so the fake scene's mesh count cannot disagree with them.
        Scene.Meshes = (int)Scene.MeshShapes.size();
        // An EXPECT, because the fatal ASSERT macros only work in functions returning void.
        // Callers therefore check the returned pointer themselves.
        EXPECT_TRUE(ExportParse([&](ParsedScene *Parse) {
            ToolEntryIterator Meshes;
            for (GraphMeshEntries(&Meshes, Parse->NodeGraph); CurrentMeshEntry(&Meshes); NextEntry(&Meshes))
                for (const auto &Setting : Settings)
                    SetSettingInteger(CurrentMeshEntry(&Meshes)->SettingsItem, Setting.first, Setting.second);
        }));
        return Load();
    }
    // The file section that holds an exported array.
    int SectionOf(const void *Pointer) const
    {
        const Ts2File &File = Exported.File;
        for (size_t Index = 0; Index < File.Sections.size(); ++Index)
        {
            const uint8_t *Data = File.Sections[Index].Data;
            // The end of the range is exclusive, so a pointer just past a section's data is not
            // counted as part of it. Sections without data are skipped, and a pointer found in
            // none gives -1.
            if (Data && Pointer >= Data && Pointer < Data + File.Sections[Index].Header.ExpandedSize)
                return (int)Index;
        }
        return -1;
    }
};

std::vector<std::string> MemberNames(const MemberDefinition *Layout)
{
    std::vector<std::string> Names;
    // A layout has no count; it runs until the EndMember entry. Each member becomes text such as
    // "Position/Real32Member/3", so a mismatch prints readably.
    for (const MemberDefinition *Member = Layout; Member->Type != EndMember; ++Member)
        Names.push_back(std::string(Member->Name) + "/" + GetMemberTypeName(Member->Type) + "/" +
                        std::to_string(GetMemberArrayWidth(Member)));
    return Names;
}

TEST_F(MeshConversionTest, SkinAndSettingsChooseTheVertexLayout)
{
    // Two weights per vertex give weight and index members of width 2. One bone per vertex needs
    // no weight, so a single 32-bit index remains. A mesh skinned to only one bone has neither
    // member, even though four bones per vertex are asked for.
    struct Case
    {
        int SkinBones, BonesPerVertex;
        std::vector<std::string> Members;
    } Cases[] = {
        {3, 2, {"Position/Real32Member/3", "BoneWeights/NormalUInt8Member/2", "BoneIndices/UInt8Member/2", "Normal/Real32Member/3",
                "TextureCoordinates0/Real32Member/2", "TextureCoordinates1/Real32Member/2"}},
        {3, 1, {"Position/Real32Member/3", "BoneIndices/UInt32Member/1", "Normal/Real32Member/3", "TextureCoordinates0/Real32Member/2",
                "TextureCoordinates1/Real32Member/2"}},
        {1, 4, {"Position/Real32Member/3", "Normal/Real32Member/3", "TextureCoordinates0/Real32Member/2",
                "TextureCoordinates1/Real32Member/2"}},
    };
    for (const Case &Each : Cases)
    {
        SCOPED_TRACE(std::to_string(Each.SkinBones) + " bones, " + std::to_string(Each.BonesPerVertex) + " per vertex");
        // AddBones appends, so without a fresh scene the bones of the previous case would stay.
        Scene = FakeScene();
        AddBones();
        Scene.MeshShapes = {Strip(2)};
        Skin(Scene.MeshShapes[0], Each.SkinBones);
        // The first BonesPerVertex is the setting id, the second the value of the case. Two
        // coordinate sets are asked for while the strip has only one, so the second has to be the
        // inserted dummy.
        const FileInfo *Info = Export({{BonesPerVertex, Each.BonesPerVertex}, {CoordsPerVertex, 2},
                                       {InsertDummyCoords, 1}});
        ASSERT_NE(nullptr, Info);
        ASSERT_EQ(1, Info->MeshCount);
        const mesh *Mesh = Info->Meshes[0];
        ASSERT_NE(nullptr, Mesh->PrimaryVertexData);
        EXPECT_EQ(Each.Members, MemberNames(Mesh->PrimaryVertexData->VertexType));
        // The dummy coordinate set has no UV set name.
        const vertex_data *Vertices = Mesh->PrimaryVertexData;
        // Guards the index Count - 2 used next.
        ASSERT_GE(Vertices->VertexComponentNameCount, 2);
        EXPECT_STREQ("map1", Vertices->VertexComponentNames[Vertices->VertexComponentNameCount - 2]);
        // Deformable skins go to sections 3 and 4, rigid ones to 1 and 2.
        bool Deformable = Each.SkinBones > 1;
        EXPECT_EQ(Deformable ? 3 : 1, SectionOf(Vertices->Vertices));
        EXPECT_EQ(Deformable ? 4 : 2, SectionOf(Mesh->PrimaryTopology->Indices));
        // The bone binding is kept even for the mesh whose vertices carry no bone index.
        EXPECT_EQ(Each.SkinBones, Mesh->BoneBindingCount);
    }
}

TEST_F(MeshConversionTest, BoneBindingBoxesHoldTheirVerticesInBoneSpace)
{
    struct Case
    {
        int BonesPerVertex;
        // Expected x range for each bone, measured from that bone. With two weights, bone 1 at x =
        // 1 holds columns 0 and 1, which is -1 to 0 in its own space; bone 2 at x = 2 holds
        // columns 1 and 2, again -1 to 0. Bone 0 holds column 0 only, so its range is 0 to 0.
        real32 MinX[3], MaxX[3];
    } Cases[] = {
        // Two weights: each bone holds the columns that weight it.
        {2, {0, -1, -1}, {0, 0, 0}},
        // One bone per vertex: each vertex follows its strongest bone fully.
        {1, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case &Each : Cases)
    {
        SCOPED_TRACE(Each.BonesPerVertex);
        Scene = FakeScene();
        AddBones();
        Scene.MeshShapes = {Strip(2)};
        Skin(Scene.MeshShapes[0], 3);
        const FileInfo *Info = Export({{BonesPerVertex, Each.BonesPerVertex}, {PerBoneTriangles, 1}});
        ASSERT_NE(nullptr, Info);
        const mesh *Mesh = Info->Meshes[0];
        ASSERT_EQ(3, Mesh->BoneBindingCount);
        for (int Bone = 0; Bone < 3; ++Bone)
        {
            SCOPED_TRACE(Bone);
            const bone_binding &Binding = Mesh->BoneBindings[Bone];
            EXPECT_STREQ(("b" + std::to_string(Bone)).c_str(), Binding.BoneName);
            EXPECT_EQ(Each.MinX[Bone], Binding.OBBMin[0]);
            EXPECT_EQ(Each.MaxX[Bone], Binding.OBBMax[0]);
            // The bones all sit at y = 0, so the strip's rows 0 and 1 keep their values in bone
            // space.
            EXPECT_EQ(0, Binding.OBBMin[1]);
            EXPECT_EQ(1, Binding.OBBMax[1]);
        }
        // Bone 0 weights the triangles of the first quad, bone 1 both quads'.
        EXPECT_EQ(2, Mesh->BoneBindings[0].TriangleIndexCount);
    }
}

TEST_F(MeshConversionTest, AnUnskinnedMeshBindsToItsBoneOrToNone)
{
    AddBones();
    Scene.MeshShapes = {Strip(1), Strip(1)};
    // Only the first mesh gets a bone; the second keeps the fake's default and stands for a mesh
    // without one.
    Scene.MeshShapes[0].Bone = 2;
    LogCapture Log;
    const FileInfo *Info = Export();
    ASSERT_NE(nullptr, Info);
    ASSERT_EQ(2, Info->MeshCount);
    // The graph lists its mesh entries newest first.
    const mesh *Rigid = Info->Meshes[1];
    ASSERT_EQ(1, Rigid->BoneBindingCount);
    // Bone 2 sits at x = 2: the box holds the vertices and the bone's origin.
    EXPECT_EQ(-2, Rigid->BoneBindings[0].OBBMin[0]);
    // The strip spans x = 0 to 1, which is -2 to -1 seen from the bone. Including the bone's
    // origin raises the maximum to 0.
    EXPECT_EQ(0, Rigid->BoneBindings[0].OBBMax[0]);
    const mesh *Loose = Info->Meshes[0];
    EXPECT_EQ(0, Loose->BoneBindingCount);
    // A mesh without bones is still converted with its triangles; the log entry is the only
    // complaint.
    EXPECT_NE(nullptr, Loose->PrimaryTopology);
    EXPECT_EQ(1, Log.CountContaining(LogError, "WARNING: Mesh has no bones"));
}

TEST_F(MeshConversionTest, SixteenBitIndicesOnlyWhenEveryVertexFits)
{
    struct Case
    {
        // Two quads make 6 vertices. 32768 quads make 2 * 32769 = 65538, and the highest index,
        // 65537, is beyond the 65535 that 16 bits can hold.
        int Quads;
        bool Narrowed;
    } Cases[] = {{2, true}, {32768, false}};
    for (const Case &Each : Cases)
    {
        SCOPED_TRACE(Each.Quads);
        Scene = FakeScene();
        Scene.MeshShapes = {Strip(Each.Quads)};
        LogCapture Log;
        const FileInfo *Info = Export({{Truncate16, 1}});
        ASSERT_NE(nullptr, Info);
        const tri_topology *Topology = Info->Meshes[0]->PrimaryTopology;
        ASSERT_NE(nullptr, Topology);
        // Two triangles of three indices per quad. Exactly one of the two index arrays is filled
        // and the other has count 0.
        int32 Count = 6 * Each.Quads;
        EXPECT_EQ(Each.Narrowed ? 0 : Count, Topology->IndexCount);
        EXPECT_EQ(Each.Narrowed ? Count : 0, Topology->Index16Count);
        if (Each.Narrowed)
        {
            std::vector<int32> Wide(Topology->Indices16, Topology->Indices16 + Count);
            // The strip of two quads has six vertices, so a larger index would point past them.
            for (int32 Index : Wide)
                EXPECT_LT(Index, 6);
        }
        else
        {
            EXPECT_EQ(1, Log.CountContaining(LogWarning, "its indices stay 32-bit"));
        }
    }
}

TEST_F(MeshConversionTest, IndexedAnnotationsShareEqualRecordsAndFollowTheWrittenTriangles)
{
    Scene.MeshShapes = {Strip(2)};
    FakeMesh &Mesh = Scene.MeshShapes[0];
    // Per emitted triangle: a value, the same value, none, another.
    Mesh.Geometry.TriangleAnnotations = {5, 5, INT_MIN, 9};
    const FileInfo *Info = Export({{IncludeAnnotation, 1}, {IndexedAnnotation, 1}});
    ASSERT_NE(nullptr, Info);
    const tri_topology *Topology = Info->Meshes[0]->PrimaryTopology;
    ASSERT_EQ(1, Topology->TriAnnotationSetCount);
    const tri_annotation_set &Set = Topology->TriAnnotationSets[0];
    EXPECT_STREQ("surface", Set.Name);
    // The two equal values share one record and the triangle without a value adds none, which
    // leaves 5 and 9.
    ASSERT_EQ(2, Set.TriAnnotationCount);
    // The records are untyped in the file structure; here each is a single int32.
    const int32 *Records = (const int32 *)Set.TriAnnotations;
    EXPECT_EQ(5, Records[0]);
    EXPECT_EQ(9, Records[1]);
    EXPECT_EQ(1, Set.IndicesMapFromTriToAnnotation);
    // The builder writes the triangles of one material newest first.
    ASSERT_EQ(4, Set.TriAnnotationIndexCount);
    // In emitted order the indices are 0, 0, -1, 1, where -1 stands for no annotation. Reversed
    // with the written triangles they read 1, -1, 0, 0.
    EXPECT_EQ((std::vector<int32>{1, -1, 0, 0}),
              std::vector<int32>(Set.TriAnnotationIndices, Set.TriAnnotationIndices + 4));
}

} // namespace
