/*
 * Checks a voxel grid that speeds up casting rays at triangles. A test collects triangles in a
 * soup, builds a grid, registers the soup as a mesh, enters its triangles one by one and then
 * casts rays under a set of rules. The mesh has to be registered first, because its returned index
 * is needed to enter the triangles. Ray results are checked against hand-computed distances and,
 * for random scenes, against a loop over all triangles.
 */
#include "rt/tessom_voxel_grid.h"

#include "rt/tessom_memory.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace
{

// The fields are, in order, absolute distance, floor, ceiling, pick closest and allow front faces.
// These rules take the hit nearest to the origin, ahead or behind, on either face.
const CastRayRules AnyHit = {1, -FLT_MAX, FLT_MAX, 1, 1};

// Triangles never share vertices here: each corner is appended as a new vertex, so triangle n uses
// vertices 3n to 3n + 2.
struct Soup
{
    std::vector<real32> Positions; // three reals per vertex
    std::vector<int32> Indices;

    void Add(const real32 *A, const real32 *B, const real32 *C)
    {
        for (const real32 *Corner : {A, B, C})
        {
            // Must run before the insert: the number of vertices stored so far is the index of the
            // one about to be added.
            Indices.push_back((int32)(Positions.size() / 3));
            Positions.insert(Positions.end(), Corner, Corner + 3);
        }
    }
    int32 Count() const { return (int32)Indices.size() / 3; }
    // Returns a pointer into the vector, which a later Add may invalidate when the storage grows.
    const real32 *Corner(int32 Triangle, int32 Corner) const { return &Positions[3 * Indices[3 * Triangle + Corner]]; }
};

// Owns the grid for the length of a test and frees it on any exit, including a failed ASSERT. The
// grid receives raw pointers into the soup's vectors, so fill the soup first and declare it before
// this object, which makes it outlive the grid.
struct GridOverSoup
{
    VoxelGrid *Grid;
    GridOverSoup(const Soup &Triangles, int32 Cells, const real32 *Minimum, const real32 *Maximum)
        : Grid(NewVoxelGrid(1, Cells, Cells, Cells, Minimum, Maximum))
    {
        // The 12 is the distance in bytes from one vertex to the next, three packed reals.
        // Registering the mesh enters no triangles, which is why the loop below follows.
        int32 Mesh = AddVoxelGridMesh(Grid, Triangles.Count(), Triangles.Indices.data(), 12,
                                      Triangles.Positions.data(), 0);
        for (int32 Triangle = 0; Triangle < Triangles.Count(); ++Triangle)
        {
            AddVoxelGridTriangle(Grid, Mesh, Triangle);
        }
    }
    ~GridOverSoup() { FreeVoxelGrid(Grid); }
};

// Two triangles crossing the z axis: one at z = 2 and one at z = -1, both
// with their normals along +z, so a ray from the origin along +z hits their
// back faces at t = 2 and t = -1.
Soup TwoPlanesAlongZ()
{
    Soup Triangles;
    // The order fixes the indices the tests expect: triangle 0 lies at z = 2 and triangle 1 at z =
    // -1.
    for (real32 Z : {2.0f, -1.0f})
    {
        real32 A[3] = {-1, -1, Z}, B[3] = {1, -1, Z}, C[3] = {0, 1, Z};
        Triangles.Add(A, B, C);
    }
    return Triangles;
}

TEST(VoxelGrid, PadsItsBoxAndFindsCellsWithHalvesToEven)
{
    real32 Minimum[3] = {0, 0, 0}, Maximum[3] = {1, 1, 1};
    VoxelGrid *Grid = NewVoxelGrid(150, 150, 150, 150, Minimum, Maximum);
    ASSERT_NE(nullptr, Grid);
    // The box grows by 0.001 on each side, so an edge of 1 becomes 1.002 and is then divided into
    // 150 cells.
    EXPECT_FLOAT_EQ(-0.001f, Grid->Minimum[0]);
    EXPECT_FLOAT_EQ(1.001f, Grid->Maximum[2]);
    EXPECT_FLOAT_EQ(1.002f / 150, Grid->CellSize[1]);
    // One step along z skips a full layer of 150 by 150 cells.
    EXPECT_EQ(150 * 150, Grid->CellStrides[2]);
    real32 Outside[3] = {0.5f, 1.5f, 0.5f};
    int32 X, Y, Z;
    EXPECT_FALSE(VoxelGridCellOf(Grid, Outside, &X, &Y, &Z));
    // Index 150 is one past the last cell, so there is no cell to return.
    EXPECT_EQ(nullptr, GetVoxelGridCell(Grid, 0, 150, 0));
    FreeVoxelGrid(Grid);

    // Cells of size 1 from 0: a point exactly on the boundary of cells 2
    // and 3 falls into 2, one on the boundary of 3 and 4 into 4.
    real32 Low[3] = {0.001f, 0.001f, 0.001f}, High[3] = {8 - 0.001f, 8 - 0.001f, 8 - 0.001f};
    Grid = NewVoxelGrid(1, 8, 8, 8, Low, High);
    // The boundary checks below mean something only if these values are exact, hence the fatal
    // asserts without tolerance.
    ASSERT_EQ(0, Grid->Minimum[0]);
    ASSERT_EQ(1, Grid->CellSize[0]);
    // The expected cells are what rounding the coordinate minus one half gives: 3 leads to 2.5 and
    // the even 2, 4 leads to 3.5 and the even 4, and 0.5 leads to 0.
    real32 OnBoundaries[3] = {3, 4, 0.5f};
    ASSERT_TRUE(VoxelGridCellOf(Grid, OnBoundaries, &X, &Y, &Z));
    EXPECT_EQ(2, X);
    EXPECT_EQ(4, Y);
    EXPECT_EQ(0, Z);
    FreeVoxelGrid(Grid);
}

TEST(VoxelGrid, RefusesBadSizesAndAFullMeshTable)
{
    LogCapture Log;
    real32 Minimum[3] = {0, 0, 0}, Maximum[3] = {1, 1, 1};
    EXPECT_EQ(nullptr, NewVoxelGrid(1, 0, 10, 10, Minimum, Maximum));
    // 2000 cells along each axis make 8,000,000,000, more than a 32-bit count can hold.
    EXPECT_EQ(nullptr, NewVoxelGrid(1, 2000, 2000, 2000, Minimum, Maximum));
    VoxelGrid *Grid = NewVoxelGrid(150, 4, 4, 4, Minimum, Maximum);
    ASSERT_NE(nullptr, Grid);
    // One degenerate triangle serves for all 150 meshes, since only the number of table entries
    // matters here.
    int32 Index[3] = {0, 0, 0};
    real32 Vertex[3] = {0, 0, 0};
    for (int32 Mesh = 0; Mesh < 150; ++Mesh)
    {
        ASSERT_EQ(Mesh, AddVoxelGridMesh(Grid, 1, Index, 12, Vertex, 0));
    }
    // Drops what the refused grids may have logged, so the count below concerns the refused mesh
    // alone.
    Log.Clear();
    EXPECT_EQ(-1, AddVoxelGridMesh(Grid, 1, Index, 12, Vertex, 0));
    EXPECT_EQ(1, Log.CountContaining(LogError, "Grid.MeshCount 150 is out of range [0, 150)"));
    // Unknown meshes and triangles beyond a mesh's count are not entered.
    AddVoxelGridTriangle(Grid, 150, 0);
    // Mesh 0 has a single triangle, so index 1 is the first one beyond its count.
    AddVoxelGridTriangle(Grid, 0, 1);
    // No valid triangle was entered in this test, so any unit in the pool would come from one of
    // the two refused calls.
    EXPECT_EQ(0, GetStackUnitCount(&Grid->EntryPool));
    FreeVoxelGrid(Grid);
}

struct RuleCase
{
    const char *Name;
    CastRayRules Rules;
    int32 Triangle; // -1: no hit
    real32 T;
};

TEST(VoxelGrid, RaysAcceptHitsByTheirRules)
{
    // Front faces are refused in all of these cases, and the hits still count because the ray
    // along +z meets both back faces. The candidates are t = 2 and t = -1. A ceiling of 0 leaves
    // only -1, so even the search for the farthest hit returns triangle 1.
    const RuleCase Cases[] = {
        {"absolute closest", {1, -FLT_MAX, FLT_MAX, 1, 0}, 1, -1},
        {"absolute farthest", {1, -FLT_MAX, FLT_MAX, 0, 0}, 0, 2},
        {"signed closest takes the lowest t", {0, -FLT_MAX, FLT_MAX, 1, 0}, 1, -1},
        {"floor 0 keeps hits ahead", {1, 0, FLT_MAX, 1, 0}, 0, 2},
        {"ceiling 0 keeps hits behind", {1, -FLT_MAX, 0, 0, 0}, 1, -1},
        {"floor above every hit", {1, 3, FLT_MAX, 1, 0}, -1, 0},
    };
    Soup Triangles = TwoPlanesAlongZ();
    real32 Minimum[3] = {-2, -2, -2}, Maximum[3] = {2, 2, 3};
    GridOverSoup Grid(Triangles, 8, Minimum, Maximum);
    real32 Origin[3] = {0.1f, 0.1f, 0}, Along[3] = {0, 0, 1};
    for (const RuleCase &Case : Cases)
    {
        // The value -7 cannot result from this scene, so finding it again proves that a miss left
        // the hit untouched.
        RayHit Hit = {-7, -7, -7};
        const VoxelEntry *Entry = CastVoxelGridRay(Grid.Grid, &Case.Rules, Origin, Along, &Hit);
        if (Case.Triangle < 0)
        {
            EXPECT_EQ(nullptr, Entry) << Case.Name;
            EXPECT_EQ(-7, Hit.T) << Case.Name << ": the hit is written only for an accepted candidate";
            continue;
        }
        ASSERT_NE(nullptr, Entry) << Case.Name;
        EXPECT_EQ(Case.Triangle, Entry->TriangleIndex) << Case.Name;
        EXPECT_FLOAT_EQ(Case.T, Hit.T) << Case.Name;
    }
    // Both triangles face the origin's side of a ray along -z: with front
    // faces refused nothing is hit, with them allowed the nearer one is.
    real32 Against[3] = {0, 0, -1};
    CastRayRules BackOnly = {1, -FLT_MAX, FLT_MAX, 1, 0};
    RayHit Hit;
    EXPECT_EQ(nullptr, CastVoxelGridRay(Grid.Grid, &BackOnly, Origin, Against, &Hit));
    const VoxelEntry *Front = CastVoxelGridRay(Grid.Grid, &AnyHit, Origin, Against, &Hit);
    ASSERT_NE(nullptr, Front);
    // Along -z triangle 1 lies at t = 1 and triangle 0 at t = -2. By absolute distance 1 wins over
    // 2.
    EXPECT_EQ(1, Front->TriangleIndex);
    EXPECT_FLOAT_EQ(1, Hit.T);
}

TEST(VoxelGrid, IntersectionIsStrictOnEdgesAndGivesBarycentrics)
{
    real32 P0[3] = {0, 0, 0}, P1[3] = {1, 0, 0}, P2[3] = {0, 1, 0}, P3[3] = {1, 1, 0};
    real32 Down[3] = {0, 0, -1};
    TriangleHit Hit;
    // The shared edge of (P0, P1, P2) and (P1, P3, P2) is hit by neither.
    real32 OnEdge[3] = {0.5f, 0.5f, 1};
    // Edges are excluded, so a ray through the seam of two neighbouring triangles passes between
    // them. Scenes that aim exactly at a shared edge must expect a miss.
    EXPECT_EQ(0, IntersectRayTriangle(P0, P1, P2, OnEdge, Down, &Hit));
    EXPECT_EQ(0, IntersectRayTriangle(P1, P3, P2, OnEdge, Down, &Hit));
    real32 Above[3] = {0.25f, 0.5f, 2};
    ASSERT_EQ(1, IntersectRayTriangle(P0, P1, P2, Above, Down, &Hit));
    EXPECT_FLOAT_EQ(2, Hit.T);
    // U is the weight of the second corner and V that of the third: 0.25 * P1 + 0.5 * P2 gives the
    // point (0.25, 0.5).
    EXPECT_FLOAT_EQ(0.25f, Hit.U);
    EXPECT_FLOAT_EQ(0.5f, Hit.V);
    EXPECT_FALSE(Hit.BackFacing) << "the ray meets the normal (0, 0, 1) head on";
    real32 Below[3] = {0.25f, 0.5f, -1};
    // Same triangle and direction, but the plane now lies behind the origin, at t = -1. The result
    // is negative and not 0, so callers that test for non-zero accept such hits too.
    EXPECT_EQ(-1, IntersectRayTriangle(P0, P1, P2, Below, Down, &Hit));
    real32 Parallel[3] = {1, 0, 0};
    EXPECT_EQ(0, IntersectRayTriangle(P0, P1, P2, Above, Parallel, &Hit));
}

// The best hit over every triangle under the same rules, as the walk should
// find it.
bool BruteForce(const Soup &Triangles, const CastRayRules &Rules, const real32 *Origin, const real32 *Direction,
                real32 *BestDistance)
{
    // Multiplying both sides by the sign lets one comparison serve both searches. For the farthest
    // hit Best starts at -FLT_MAX, and a distance of 3 replaces 2 because -3 < -2.
    real32 Sign = Rules.PickClosest ? 1.0f : -1.0f;
    real32 Best = Sign * FLT_MAX;
    bool Found = false;
    for (int32 Triangle = 0; Triangle < Triangles.Count(); ++Triangle)
    {
        TriangleHit Hit;
        if (!IntersectRayTriangle(Triangles.Corner(Triangle, 0), Triangles.Corner(Triangle, 1),
                                  Triangles.Corner(Triangle, 2), Origin, Direction, &Hit) ||
            (!Rules.AllowFrontFacing && !Hit.BackFacing))
        {
            continue;
        }
        real32 Distance = Rules.UseAbsoluteValue ? std::fabs(Hit.T) : Hit.T;
        // Floor and ceiling apply to the signed t even when distances are compared by absolute
        // value. With a floor of -0.25, a hit at t = -1 is dropped although its distance is 1.
        if (Distance * Sign < Best * Sign && Hit.T <= Rules.Ceiling && Hit.T >= Rules.Floor)
        {
            Best = Distance;
            Found = true;
        }
    }
    *BestDistance = Best;
    // Without a hit the distance holds the starting value, so read it only when the result is
    // true.
    return Found;
}

TEST(VoxelGrid, WalkFindsWhatTestingEveryTriangleFinds)
{
    std::mt19937 Random(25);
    auto Uniform = [&Random](real32 Low, real32 High) {
        return std::uniform_real_distribution<real32>(Low, High)(Random);
    };
    Soup Triangles;
    for (int32 Index = 0; Index < 400; ++Index)
    {
        // Mostly small triangles, some large ones and slivers, all inside
        // the box (casting bounds the grid by its triangles).
        real32 Size = Index % 10 == 0 ? 1.5f : 0.3f;
        real32 Centre[3] = {Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
        real32 Corners[3][3];
        for (auto &Corner : Corners)
        {
            for (int32 Axis = 0; Axis < 3; ++Axis)
            {
                // Clamping to 1.19 keeps the corners inside the box of 1.2, so the grid covers
                // whole triangles and can be held to the same results as the loop.
                Corner[Axis] = std::fmin(1.19f, std::fmax(-1.19f, Centre[Axis] + Uniform(-Size, Size)));
            }
        }
        // Makes a sliver by putting the third corner almost onto the first, a millionth of the way
        // along the edge to the second.
        if (Index % 10 == 2)
        {
            for (int32 Axis = 0; Axis < 3; ++Axis)
            {
                Corners[2][Axis] = Corners[0][Axis] + 1e-6f * (Corners[1][Axis] - Corners[0][Axis]);
            }
        }
        Triangles.Add(Corners[0], Corners[1], Corners[2]);
    }
    real32 Minimum[3] = {-1.2f, -1.2f, -1.2f}, Maximum[3] = {1.2f, 1.2f, 1.2f};
    GridOverSoup Grid(Triangles, 12, Minimum, Maximum);
    // Each set uses absolute distances. The comparison with fabs(Hit.T) below relies on that and
    // would not suit a signed set.
    const CastRayRules RuleSets[] = {
        {1, -FLT_MAX, FLT_MAX, 1, 0}, {1, -FLT_MAX, FLT_MAX, 1, 1}, {1, -FLT_MAX, FLT_MAX, 0, 1},
        {1, -FLT_MAX, 0.5f, 1, 1},    {1, -0.25f, FLT_MAX, 0, 0},
    };
    int32 Hits = 0;
    for (int32 Ray = 0; Ray < 600; ++Ray)
    {
        real32 Origin[3] = {Uniform(-1.1f, 1.1f), Uniform(-1.1f, 1.1f), Uniform(-1.1f, 1.1f)};
        real32 Direction[3] = {Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
        if (Ray % 5 == 0)
        {
            // Every fifth ray gets a zero component, on changing axes, so that it never crosses a
            // cell boundary along that axis.
            Direction[Ray % 3] = 0;
        }
        for (const CastRayRules &Rules : RuleSets)
        {
            real32 Expected;
            bool Found = BruteForce(Triangles, Rules, Origin, Direction, &Expected);
            RayHit Hit;
            const VoxelEntry *Entry = CastVoxelGridRay(Grid.Grid, &Rules, Origin, Direction, &Hit);
            ASSERT_EQ(Found, Entry != nullptr) << "ray " << Ray;
            if (Found)
            {
                // Compares distances exactly and not triangle indices, since two triangles at
                // equal distance may be found in a different order.
                ASSERT_EQ(Expected, std::fabs(Hit.T)) << "ray " << Ray;
                ++Hits;
            }
        }
    }
    // Guards against a scene in which almost everything misses: of 3000 casts, more than 1000 have
    // to compare a real distance.
    EXPECT_GT(Hits, 1000);
}

TEST(VoxelGrid, TrianglesBeyondTheBoxAreClampedOntoItsBorder)
{
    // One corner far outside: the triangle is entered up to the border
    // cells (no cell outside the grid is touched) and found inside.
    Soup Huge;
    real32 A[3] = {-0.5f, -0.5f, 0.25f}, B[3] = {1e30f, -0.5f, 0.25f}, C[3] = {-0.5f, 0.5f, 0.25f};
    Huge.Add(A, B, C);
    // This triangle must not disturb the others: the first entry of the border cell and the hit of
    // the ray both have to remain triangle 0.
    real32 NotANumber[3] = {NAN, 0, 0};
    Huge.Add(A, NotANumber, C);
    real32 Minimum[3] = {-1, -1, -1}, Maximum[3] = {1, 1, 1};
    GridOverSoup Grid(Huge, 10, Minimum, Maximum);
    // The padded cells measure 0.2002 from -1.001. The edge at y = -0.5 falls into cell 2 and z =
    // 0.25 into cell 6, while x is held at the last cell, 9.
    const VoxelCell *Border = GetVoxelGridCell(Grid.Grid, 9, 2, 6);
    ASSERT_NE(nullptr, Border);
    ASSERT_NE(nullptr, Border->First);
    EXPECT_EQ(0, Border->First->TriangleIndex);
    real32 Origin[3] = {0.9f, -0.45f, -0.9f}, Up[3] = {0, 0, 1};
    RayHit Hit;
    const VoxelEntry *Entry = CastVoxelGridRay(Grid.Grid, &AnyHit, Origin, Up, &Hit);
    ASSERT_NE(nullptr, Entry);
    EXPECT_EQ(0, Entry->TriangleIndex);
    // From z = -0.9 up to the plane at 0.25.
    EXPECT_FLOAT_EQ(1.15f, Hit.T);
}

TEST(VoxelGrid, AxisRayFromACellBoundaryWalksAlongItsOwnAxis)
{
    // Cells of size 1 from 0: an origin at z = 2 lies exactly on a boundary,
    // where the unused axis' distance must not become 0 x infinity.
    real32 Minimum[3] = {0.001f, 0.001f, 0.001f};
    real32 Maximum[3] = {4.0f - 0.001f, 4.0f - 0.001f, 4.0f - 0.001f};
    Soup Wall;
    // The wall stands at x = 3.5. At z = 2 it spans y from 0.25 to 1.25, so the ray at y = 0.6
    // meets its inside and not an edge, after 3 units and in the last of four cells.
    real32 A[3] = {3.5f, 0, 1}, B[3] = {3.5f, 2, 1}, C[3] = {3.5f, 0.5f, 3};
    Wall.Add(A, B, C);
    GridOverSoup Grid(Wall, 4, Minimum, Maximum);
    ASSERT_EQ(0, Grid.Grid->Minimum[2]);
    ASSERT_EQ(1, Grid.Grid->CellSize[2]);
    real32 Origin[3] = {0.5f, 0.6f, 2.0f}, Along[3] = {1, 0, 0};
    RayHit Hit;
    const VoxelEntry *Entry = CastVoxelGridRay(Grid.Grid, &AnyHit, Origin, Along, &Hit);
    ASSERT_NE(nullptr, Entry);
    EXPECT_FLOAT_EQ(3, Hit.T);
}

} // namespace
