// Polygon meshes and their deformers as Maya 2018 saves them (the fixtures
// in scenes/): geometry, triangulation, normals, UV and colour sets,
// per-face shading, blind data and linear blend skinning.

#include "tests/support/maya_test_scene.h"

#include <maya/MFnGeometryFilter.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSet.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MItMeshPolygon.h>

#include <cmath>

namespace
{
class MeshTest : public MayaTestScene
{
protected:
    // The -f flag lets the open replace a scene with unsaved changes, so a test can call this
    // whatever it did before.
    void Open(const char *Scene)
    {
        Mel(std::string("file -o -f \"") + MAYA_TEST_SCENES + "/" + Scene + "\"");
    }
    // A failed lookup is recorded without ending the test, and the point then stays at its
    // default.
    MPoint WorldPoint(const char *Mesh, int Vertex)
    {
        MPoint Point;
        EXPECT_TRUE(MFnMesh(PathNamed(Mesh)).getPoint(Vertex, Point, MSpace::kWorld));
        return Point;
    }
};

// Expected comes first. The tolerance absorbs rounding from matrix products and is far below any
// real difference between the fixtures' points.
void ExpectPoint(const MPoint &Expected, const MPoint &Actual)
{
    EXPECT_NEAR(Expected.x, Actual.x, 1e-9);
    EXPECT_NEAR(Expected.y, Actual.y, 1e-9);
    EXPECT_NEAR(Expected.z, Actual.z, 1e-9);
}

// Twice the area of a triangle in the z = 0 plane, signed by its winding.
double TwiceArea(const MPoint &A, const MPoint &B, const MPoint &C)
{
    // Positive when the corners run counterclockwise seen from +z: (0,0), (1,0), (0,1) gives 1,
    // and swapping the last two gives -1.
    return (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
}

TEST_F(MeshTest, ASkinnedCubeFollowsItsJointsByLinearBlendSkinning)
{
    Open("skinned_cube_2018.ma");
    // pCubeShape1Orig holds the points before skinning and pCubeShape1 the deformed result, so the
    // original can serve as the reference.
    MFnMesh Orig(PathNamed("pCubeShape1Orig"));
    ASSERT_EQ(8, Orig.numVertices());
    ASSERT_EQ(6, MFnMesh(PathNamed("pCubeShape1")).numPolygons());
    // At the bind pose the deformed points are the original ones.
    for (int Vertex = 0; Vertex < 8; ++Vertex)
    {
        MPoint Bound;
        Orig.getPoint(Vertex, Bound);
        ExpectPoint(Bound, WorldPoint("pCubeShape1", Vertex));
    }
    // Turning the upper joint a quarter about z carries its vertices round
    // it and the shared ones half way.
    Mel("setAttr joint2.rz 90");
    // Vertex 4 follows joint2 alone. With the joint at y 0.5, as PreUpper below has it, a point at
    // (-0.5, 0.5, -0.5) lies 0.5 to its left, and a quarter turn puts it 0.5 below, at (0, 0,
    // -0.5). Vertex 6, checked next, belongs to the other joint and has not moved.
    ExpectPoint(MPoint(0, 0, -0.5), WorldPoint("pCubeShape1", 4));
    ExpectPoint(MPoint(-0.5, -0.5, -0.5), WorldPoint("pCubeShape1", 6));
    // Has to be read after the rotation above, as it stands for the joint's current position and
    // turn.
    MMatrix Upper = PathNamed("joint2").inclusiveMatrix();
    MPoint Shared;
    Orig.getPoint(2, Shared);
    // A new MMatrix is the identity, and Maya keeps the translation in row 3. This one moves the
    // joint's bind position, y 0.5, to the origin.
    MMatrix PreUpper;
    PreUpper[3][1] = -0.5;
    // Maya multiplies row vectors from the left, so the point first goes into the joint's bind
    // space and then out through its current matrix. In the other order the turn would not be
    // about the joint.
    MPoint ByUpper = Shared * PreUpper * Upper;
    // The lower joint has not moved, so its share is the original point. With equal weights the
    // result is the middle of the two.
    MPoint Expected((Shared.x + ByUpper.x) / 2, (Shared.y + ByUpper.y) / 2, (Shared.z + ByUpper.z) / 2);
    ExpectPoint(Expected, WorldPoint("pCubeShape1", 2));

    MDagPathArray Influences;
    MFnSkinCluster Skin(NodeNamed("skinCluster1"));
    ASSERT_EQ(2u, Skin.influenceObjects(Influences));
    EXPECT_EQ("joint2", std::string(Influences[1].partialPathName().asChar()));
    MFnSet Set(MFnGeometryFilter(NodeNamed("skinCluster1")).deformerSet());
    EXPECT_EQ("skinCluster1Set", std::string(Set.name().asChar()));
    MSelectionList Members;
    ASSERT_TRUE(Set.getMembers(Members, true));
    ASSERT_EQ(1u, Members.length());
    EXPECT_FALSE(Said(MayaMessageError, "")) << Output();
    EXPECT_FALSE(Said(MayaMessageWarning, "not evaluated")) << Output();
}

TEST_F(MeshTest, SparseWeightListsReadInEveryFormMayaWrites)
{
    // Three ways to write weights: one element, a range of influences, and a range of vertices. In
    // the last one each vertex gives a count and then that many pairs of influence and weight: "1
    // 9 1" gives vertex 2 weight 1 on influence 9, and "2 3 0.25 4 0.75" gives vertex 3 two
    // weights. The leading dot refers to the skinCluster just created.
    Mel("createNode skinCluster -n skin;"
        "setAttr \".wl[0].w[1]\" 0.25;"
        "setAttr -s 2 \".wl[1].w[0:1]\" 0.5 0.5;"
        "setAttr -s 2 \".wl[2:3].w\" 1 9 1 2 3 0.25 4 0.75;");
    MPlug Weights = PlugNamed("skin", "weightList");
    struct Case
    {
        unsigned Vertex, Influence;
        double Weight;
    } Cases[] = {{0, 1, 0.25}, {1, 0, 0.5}, {1, 1, 0.5}, {2, 9, 1}, {3, 3, 0.25}, {3, 4, 0.75}};
    for (const Case &Each : Cases)
    {
        double Weight = 0;
        // Logical indices are the numbers written in the brackets, so influence 9 is found under 9
        // though it is the one weight of vertex 2.
        Weights.elementByLogicalIndex(Each.Vertex).child(0).elementByLogicalIndex(Each.Influence).getValue(Weight);
        EXPECT_EQ(Each.Weight, Weight) << Each.Vertex << " " << Each.Influence;
    }
    MIntArray Existing;
    MPlug Third = Weights.elementByLogicalIndex(3).child(0);
    Third.getExistingArrayAttributeIndices(Existing);
    // Just influences 3 and 4 exist; the lower indices are not filled in.
    EXPECT_EQ(2u, Existing.length());
    // A list that claims more pairs than it holds is refused.
    EXPECT_TRUE(MelFails("setAttr \".wl[4:4].w\" 2 0 1"));
}

TEST_F(MeshTest, PolygonsOfEveryShapeTriangulateWithCornersOfTheirPolygon)
{
    Open("polygons_2018.ma");
    // A simple polygon of n corners splits into n - 2 triangles, so a quad gives 2. The first
    // polygon of flatShape has no area and no triangles, while the one after it must still work.
    struct Case
    {
        const char *Mesh;
        int Polygon, Triangles;
        double Area;
        bool Valid;
    } Cases[] = {{"quadShape", 0, 2, 4, true},  {"concaveShape", 0, 4, 3, true}, {"holeShape", 0, 8, 12, true},
                 {"flatShape", 0, 0, 0, false}, {"flatShape", 1, 1, 0.5, true}};
    for (const Case &Each : Cases)
    {
        SCOPED_TRACE(std::string(Each.Mesh) + " " + std::to_string(Each.Polygon));
        MItMeshPolygon Polygons(PathNamed(Each.Mesh));
        for (int Skip = 0; Skip < Each.Polygon; ++Skip)
            Polygons.next();
        EXPECT_EQ(Each.Valid, Polygons.hasValidTriangulation());
        // -1 shows that the count was written, even where the right answer is 0.
        int Count = -1;
        ASSERT_TRUE(Polygons.numTriangles(Count));
        EXPECT_EQ(Each.Triangles, Count);
        MPointArray Points;
        MIntArray Vertices;
        Polygons.getTriangles(Points, Vertices);
        ASSERT_EQ(3u * Count, Points.length());
        double Area = 0;
        for (int Triangle = 0; Triangle < Count; ++Triangle)
        {
            // Points come three to a triangle. Since each area must be positive, a flipped
            // triangle cannot cancel out an overlap, and the sum is a real check that the polygon
            // is covered.
            double Twice = TwiceArea(Points[3 * Triangle], Points[3 * Triangle + 1], Points[3 * Triangle + 2]);
            EXPECT_GT(Twice, 0) << "triangles keep the polygon's winding";
            Area += Twice / 2;
        }
        EXPECT_NEAR(Each.Area, Area, 1e-9);
    }
}

TEST_F(MeshTest, FaceVerticesCarryTheirUVsColoursAndNormals)
{
    Open("polygons_2018.ma");
    MDagPath Quad = PathNamed("quadShape");
    MFnMesh Mesh(Quad);
    MStringArray Sets;
    Mesh.getUVSetNames(Sets);
    ASSERT_EQ(2u, Sets.length());
    EXPECT_EQ("lightmap", std::string(Sets[1].asChar()));
    // The tweak of vertex 3 is added to its point.
    ExpectPoint(MPoint(0, 2, 1), WorldPoint("quadShape", 3));

    MItMeshPolygon Polygon(Quad);
    float2 UV;
    ASSERT_TRUE(Polygon.getUV(3, UV));
    // Exact comparison works because 0.25 and 0.75 have exact float values.
    EXPECT_EQ(0.25f, UV[0]);
    EXPECT_EQ(0.75f, UV[1]);
    MString Lightmap("lightmap");
    // Corners are counted within the polygon. Without a set name, as above, the current set is
    // used; this call asks for the second one.
    ASSERT_TRUE(Polygon.getUV(2, UV, &Lightmap));
    EXPECT_EQ(0.6f, UV[0]);
    EXPECT_TRUE(Polygon.hasColor());
    MColor Color;
    ASSERT_TRUE(Polygon.getColor(Color, 3));
    EXPECT_EQ(MColor(1, 1, 1, 0.5f), Color);
    // The one user normal is kept; 1e+20 leaves the others computed.
    MVector Normal;
    Polygon.getNormal(1, Normal);
    EXPECT_EQ(MVector(0, 1, 0), Normal);
    Polygon.getNormal(0, Normal);
    EXPECT_NEAR(1, Normal.length(), 1e-6);
    EXPECT_GT(Normal.z, 0.5);
    EXPECT_FALSE(MItMeshPolygon(PathNamed("concaveShape")).hasColor());
}

TEST_F(MeshTest, UVPointsKeepTheirIndicesAcrossGaps)
{
    // UV points 0 and 5 are set and those between are not. In the face, "mu 0 3 0 5 5" means set
    // 0, three corners, with UV points 0, 5 and 5. Corner 1 must therefore read (0.75, 0.5), which
    // would be lost if the points were packed together.
    Mel("createNode mesh -n tri; setAttr -s 3 \".vt[0:2]\" 0 0 0 1 0 0 0 1 0;"
        "setAttr -s 3 \".ed[0:2]\" 0 1 0 1 2 0 2 0 0; setAttr \".uvst[0].uvsn\" -type \"string\" map1;"
        "setAttr \".uvst[0].uvsp[0]\" -type float2 0.125 0.25; setAttr \".uvst[0].uvsp[5]\" -type float2 0.75 0.5;"
        "setAttr \".fc[0]\" -type \"polyFaces\" f 3 0 1 2 mu 0 3 0 5 5;");
    MItMeshPolygon Polygon(PathNamed("tri"));
    float2 UV;
    ASSERT_TRUE(Polygon.getUV(1, UV));
    EXPECT_EQ(0.75f, UV[0]);
    EXPECT_EQ(0.5f, UV[1]);
    ASSERT_TRUE(Polygon.getUV(0, UV));
    EXPECT_EQ(0.125f, UV[0]);
}

TEST_F(MeshTest, HardEdgesSplitVertexNormalsAndSmoothEdgesShareThem)
{
    Open("polygons_2018.ma");
    MDagPath Cube = PathNamed("cubeShapeOrig");
    MItMeshPolygon Front(Cube);
    MVector Normal;
    Front.getNormal(0, Normal);
    // With hard edges the corner takes the face's own normal, so the values are exact.
    EXPECT_EQ(MVector(0, 0, 1), Normal);
    // The third number of each edge is its smooth flag, and this sets it to 1 on the cube's twelve
    // edges.
    Mel("setAttr -s 12 \"cubeShapeOrig.ed[0:11]\" 0 1 1 2 3 1 4 5 1 6 7 1 0 2 1 1 3 1 2 4 1 3 5 1 4 6 1 5 7 1 6 0 1 "
        "7 1 1");
    MItMeshPolygon Smooth(Cube);
    Smooth.getNormal(0, Normal);
    // The corner now shares its normal with three faces pointing to -x, -y and +z. Their sum has
    // length sqrt(3), so each part is 1 / sqrt(3), about 0.577, with its face's sign.
    double Third = 1 / std::sqrt(3.0);
    EXPECT_NEAR(-Third, Normal.x, 1e-6);
    EXPECT_NEAR(-Third, Normal.y, 1e-6);
    EXPECT_NEAR(Third, Normal.z, 1e-6);
}

TEST_F(MeshTest, PerFaceShadingGivesEachPolygonItsEngine)
{
    Open("polygons_2018.ma");
    // Indices holds one entry per polygon, pointing into Engines; -1 means the polygon has no
    // shading engine. The last two faces of the cube use mossSG.
    struct Case
    {
        const char *Mesh;
        std::vector<std::string> Engines;
        std::vector<int> Indices;
    } Cases[] = {{"cubeShape", {"stoneSG", "mossSG"}, {0, 0, 0, 0, 1, 1}},
                 {"quadShape", {"initialShadingGroup"}, {0}},
                 {"flatShape", {}, {-1, -1}}};
    for (const Case &Each : Cases)
    {
        SCOPED_TRACE(Each.Mesh);
        MObjectArray Shaders;
        MIntArray Indices;
        ASSERT_TRUE(MFnMesh(PathNamed(Each.Mesh)).getConnectedShaders(0, Shaders, Indices));
        // Must stop the test on a mismatch, since the loop below uses the same index in both
        // lists.
        ASSERT_EQ(Each.Engines.size(), Shaders.length());
        for (unsigned Index = 0; Index < Shaders.length(); ++Index)
            EXPECT_EQ(Each.Engines[Index], MFnDependencyNode(Shaders[Index]).name().asChar());
        EXPECT_EQ(Each.Indices, Indices.items());
    }
}

TEST_F(MeshTest, BlindDataOfEveryFormatReachesFacesAndVertices)
{
    Open("polygons_2018.ma");
    MFnMesh Mesh(PathNamed("cubeShape"));
    MIntArray Types;
    Mesh.getBlindDataTypes(MFn::kMeshPolygonComponent, Types);
    ASSERT_EQ(std::vector<int>{1001}, Types.items());
    MStringArray Long, Short, Formats;
    ASSERT_TRUE(Mesh.getBlindDataAttrNames(1001, Long, Short, Formats));
    std::vector<std::string> FormatNames;
    for (unsigned Index = 0; Index < Formats.length(); ++Index)
        FormatNames.push_back(Formats[Index].asChar());
    EXPECT_EQ((std::vector<std::string>{"int", "float", "double", "boolean", "string", "binary"}), FormatNames);

    // The starting values differ from the expected ones, so a getter that succeeded without
    // writing would be noticed.
    int Id = 0;
    float Friction = 0;
    double Density = 0;
    bool Solid = false;
    MString Tag, Blob;
    const MFn::Type Face = MFn::kMeshPolygonComponent;
    ASSERT_TRUE(Mesh.getIntBlindData(1, Face, 1001, "surfaceId", Id));
    ASSERT_TRUE(Mesh.getFloatBlindData(1, Face, 1001, "friction", Friction));
    ASSERT_TRUE(Mesh.getDoubleBlindData(1, Face, 1001, "density", Density));
    ASSERT_TRUE(Mesh.getBoolBlindData(1, Face, 1001, "solid", Solid));
    ASSERT_TRUE(Mesh.getStringBlindData(1, Face, 1001, "tag", Tag));
    ASSERT_TRUE(Mesh.getBinaryBlindData(1, Face, 1001, "blob", Blob));
    EXPECT_EQ(7, Id);
    EXPECT_EQ(0.5f, Friction);
    EXPECT_EQ(2.25, Density);
    EXPECT_TRUE(Solid);
    EXPECT_EQ("stone", std::string(Tag.asChar()));
    // The data starts with a zero byte, which would end a C string at once, so both sides are
    // built with an explicit length.
    EXPECT_EQ(std::string("\x00\xff\x10\xa0\xb1", 5), std::string(Blob.asChar(), Blob.length()));
    EXPECT_TRUE(Mesh.hasBlindData(4, Face, 1001));
    EXPECT_FALSE(Mesh.hasBlindData(2, Face, 1001));
    // Face 2 has no blind data, so the getter fails and does not hand back a default value.
    EXPECT_FALSE(Mesh.getIntBlindData(2, Face, 1001, "surfaceId", Id));

    // Types still holds 1001 from the faces. The exact comparison shows that the call replaces the
    // list and that vertices have types of their own.
    Mesh.getBlindDataTypes(MFn::kMeshVertComponent, Types);
    ASSERT_EQ(std::vector<int>{1002}, Types.items());
    ASSERT_TRUE(Mesh.getIntBlindData(3, MFn::kMeshVertComponent, 1002, "weightClass", Id));
    EXPECT_EQ(4, Id);
}

TEST_F(MeshTest, HistoryTheHostDoesNotEvaluateWarnsNamingTheNode)
{
    Open("polygons_2018.ma");
    // Drops what opening the scene reported, so the count below covers just the two queries.
    Messages.clear();
    EXPECT_EQ(0, MFnMesh(PathNamed("boxedShape")).numPolygons());
    EXPECT_EQ(0, MFnMesh(PathNamed("boxedShape")).numVertices());
    // Two queries give one warning, so the message is not repeated for each access, and the mesh
    // reads as empty.
    ASSERT_EQ(1u, Messages.size()) << Output();
    EXPECT_TRUE(Said(MayaMessageWarning, "polyCube1")) << Output();
}
}  // namespace
