/*
 * Checks BuildVertexProximityMap, which finds up to K nearest source vertices for each target
 * vertex and gives each a weight. Its results are held against two references: a plain recursive
 * version of the grid search, which must agree exactly even in ties and at the tolerance limits,
 * and a brute-force search for runs where the tolerances limit nothing. Small cases worked out by
 * hand fix the weights and the order of equal distances. The remaining tests cover counts out of
 * range, a small stack, coordinates at the limits of precision and a failed allocation. Fixed
 * seeds make the random meshes repeat from run to run.
 */
#include "export/tessom_vertex_proximity.h"

#include "rt/tessom_log.h"
#include "tests/export/fake_tool_geometry.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{

typedef std::array<real32, 3> Point;

// The entries of target vertex J start at J * K in both arrays, nearest first. An index of -1
// marks a place for which no vertex was found.
struct ProximityMap
{
    bool Built = false;
    std::vector<int32> Indices;
    std::vector<real32> Weights;
};

// The map of Target's vertices onto Source's; untouched entries read -7.
ProximityMap MapVertices(MayaMeshReader &Source, MayaMeshReader &Target, int32 K,
                         real32 MinTolerance = DefaultProximityMinTolerance,
                         real32 MaxTolerance = DefaultProximityMaxTolerance)
{
    ProximityMap Map;
    // A negative K turned into size_t would ask for a huge array, so it counts as 0 here and still
    // reaches the call below unchanged.
    size_t Entries = Target.Positions.size() * (size_t)std::max(K, 0);
    // -7 is neither a vertex number nor the -1 of an empty place, so it shows whether a slot was
    // written.
    Map.Indices.assign(Entries, -7);
    Map.Weights.assign(Entries, -7.0f);
    Map.Built = BuildVertexProximityMap(&Source, &Target, MinTolerance, MaxTolerance, K, Map.Indices.data(),
                                        Map.Weights.data());
    return Map;
}

MayaMeshReader Mesh(std::vector<Point> Positions)
{
    MayaMeshReader Reader;
    Reader.Positions = std::move(Positions);
    return Reader;
}

// The map as the grid search defines it, followed literally: vertex lists
// linked through the cells from the highest index down, and a recursive
// flood. The comparisons below hold the grid's results to it exactly.
class LiteralProximityMap
{
public:
    // All the work happens in this constructor; the members are only its working state. K must be
    // from 1 to 16, because Gather reads the first and last of K pairs and Distances has 16
    // places.
    LiteralProximityMap(const MayaMeshReader &Source, const MayaMeshReader &Target, real32 MinTolerance,
                        real32 MaxTolerance, int32 K, int32 *Indices, real32 *Weights)
        : MinTolerance(MinTolerance), MaxTolerance(MaxTolerance), K(K)
    {
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            // The bounds start inside out, so the first point sets both.
            Minimum[Axis] = FLT_MAX;
            Maximum[Axis] = -FLT_MAX;
        }
        for (const MayaMeshReader *Mesh : {&Source, &Target})
            for (const Point &P : Mesh->Positions)
                for (int Axis = 0; Axis < 3; ++Axis)
                {
                    Minimum[Axis] = std::min(Minimum[Axis], P[Axis]);
                    Maximum[Axis] = std::max(Maximum[Axis], P[Axis]);
                }
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            // The margin keeps the outermost vertices inside the grid and gives a flat axis some
            // extent: 0.002 / 20 = 0.0001 a cell, where a size of 0 would make the reciprocal
            // infinite.
            Minimum[Axis] -= 0.001f;
            Maximum[Axis] += 0.001f;
            Size[Axis] = (Maximum[Axis] - Minimum[Axis]) / 20;
            Reciprocal[Axis] = 1.0f / Size[Axis];
        }
        Positions = Source.Positions;
        Next.assign(Positions.size(), -1);
        for (int32 I = 0; I < (int32)Positions.size(); ++I)
        {
            // Each vertex becomes the new head of its cell's list, so the list runs from the
            // highest index down. That order decides which of several equally distant vertices in
            // a cell comes first.
            int32 *Head = &Cells[CellIndex(Positions[I])].First;
            Next[I] = *Head;
            *Head = I;
        }
        for (int32 J = 0; J < (int32)Target.Positions.size(); ++J)
        {
            Query = Target.Positions[J];
            // Stamping cells with the target vertex's number saves clearing 8000 cells for each
            // vertex. The cells start at -1, which no J equals.
            Stamp = J;
            Pairs.assign(K, {FLT_MAX, -1});
            int32 C = CellIndex(Query);
            // Undoes the packing X + 20 Y + 400 Z: cell 1245 gives X = 5, Y = 62 % 20 = 2 and Z =
            // 3.
            Gather(C % 20, C / 20 % 20, C / 400);
            // The pairs hold squared distances, and the roots are taken only now. Empty places
            // keep a distance of 0 and add nothing to the sum.
            real32 Sum = 0, Distances[16] = {};
            for (int32 I = 0; I < K; ++I)
                if (Pairs[I].second != -1)
                    Sum += Distances[I] = std::sqrt(Pairs[I].first);
            // Distances 0.1 and 0.3 sum to 0.4 and give the weights 0.75 and 0.25. With K = 1, or
            // when all the vertices found coincide with the query, the factor is 0 and each of
            // them weighs 1. If just one is found for a larger K, its share is the whole sum and
            // its weight 0.
            real32 Factor = K > 1 && Sum != 0 ? 1 / Sum : 0;
            for (int32 I = 0; I < K; ++I)
            {
                Indices[J * K + I] = Pairs[I].second;
                Weights[J * K + I] = Pairs[I].second != -1 ? 1 - Factor * Distances[I] : 0;
            }
        }
    }

private:
    int32 CellIndex(const Point &P) const
    {
        int32 C[3];
        // Rounding after taking off a half works as a floor except on exact cell borders, where
        // halves go to the even number: 3.0 becomes 2.5 and cell 2, but 4.0 becomes 3.5 and cell
        // 4. A real floor would put some border vertices in other cells and change the order of
        // ties. Nothing is clamped; the margin has to keep the result within 0 to 19.
        for (int Axis = 0; Axis < 3; ++Axis)
            C[Axis] = (int32)std::nearbyint((P[Axis] - Minimum[Axis]) * Reciprocal[Axis] - 0.5f);
        return C[0] + 20 * C[1] + 400 * C[2];
    }
    // The squared distance from Query to the nearest point of the cell's box, which no vertex in
    // the cell can undercut. An axis on which Query lies between the two sides adds nothing; 0.2
    // short on one axis and 0.1 beyond on another give 0.04 + 0.01 = 0.05.
    real32 CellDistance(int32 X, int32 Y, int32 Z) const
    {
        const int32 C[3] = {X, Y, Z};
        real32 Sum = 0;
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            real32 Low = Minimum[Axis] + C[Axis] * Size[Axis], High = Minimum[Axis] + (C[Axis] + 1) * Size[Axis];
            if (Query[Axis] < Low)
                Sum += (Query[Axis] - Low) * (Query[Axis] - Low);
            else if (Query[Axis] > High)
                Sum += (Query[Axis] - High) * (Query[Axis] - High);
        }
        return Sum;
    }
    // Floods outward from the query's cell. The loop over Z stands for the recursive call to the
    // sixth neighbour, made after the other five. The order of the neighbours matters, as it
    // decides which of two equally distant vertices is met first.
    void Gather(int32 X, int32 Y, int32 Z)
    {
        for (;; ++Z)
        {
            // Chosen again for every cell: once the nearest vertex so far is closer than the
            // minimum tolerance, that tolerance becomes the search radius. The comparison is
            // strict, so a minimum of 0 never takes effect.
            real32 Radius = Pairs[0].first < MinTolerance * MinTolerance ? MinTolerance : MaxTolerance;
            // When K vertices have been found, a cell no nearer than the worst of them has nothing
            // to add. Until then the last pair is FLT_MAX and the radius alone limits the search.
            real32 Limit = std::min(Radius * Radius, Pairs[K - 1].first);
            // Must come before the cell is addressed: an X of -1 would otherwise land in the row
            // before, or outside the array.
            if (X < 0 || X >= 20 || Y < 0 || Y >= 20 || Z < 0 || Z >= 20)
                return;
            Cell &Here = Cells[X + 20 * Y + 400 * Z];
            // A cell turned down for its distance is left unstamped, so the flood may try it again
            // from another side under a different limit. That counts when the minimum tolerance is
            // the larger one, as the radius then grows during the search.
            if (Here.Stamp == Stamp || !(CellDistance(X, Y, Z) < Limit))
                return;
            Here.Stamp = Stamp;
            // The radius was tested against the cell and not against its vertices, so a vertex in
            // an accepted cell can be taken even if it lies beyond the tolerance itself.
            for (int32 V = Here.First; V != -1; V = Next[V])
            {
                const Point &P = Positions[V];
                real32 Dx = P[0] - Query[0], Dy = P[1] - Query[1], Dz = P[2] - Query[2];
                real32 D = Dx * Dx + Dy * Dy + Dz * Dz;
                // Finds the place behind all equal distances, so the vertex met first stays in
                // front. A distance that is not a number compares false with every pair and ends
                // up at the end, which drops it.
                auto Slot = std::upper_bound(Pairs.begin(), Pairs.end(), D,
                                             [](real32 Value, const std::pair<real32, int32> &Pair) {
                                                 return Value < Pair.first;
                                             });
                if (Slot != Pairs.end())
                {
                    // Inserting and dropping the last pair keeps exactly K pairs in ascending
                    // order, which both limits above rely on.
                    Pairs.insert(Slot, {D, V});
                    Pairs.pop_back();
                }
            }
            Gather(X - 1, Y, Z);
            Gather(X + 1, Y, Z);
            Gather(X, Y - 1, Z);
            Gather(X, Y + 1, Z);
            Gather(X, Y, Z - 1);
        }
    }

    struct Cell
    {
        int32 Stamp = -1;
        // The head of the cell's vertex list, continued through Next; -1 means that the cell is
        // empty.
        int32 First = -1;
    };
    real32 MinTolerance, MaxTolerance;
    int32 K;
    real32 Minimum[3], Maximum[3], Size[3], Reciprocal[3];
    Cell Cells[8000];
    std::vector<Point> Positions;
    std::vector<int32> Next;
    Point Query;
    int32 Stamp = 0;
    // Squared distance and source vertex, nearest first; unused places hold FLT_MAX and -1.
    std::vector<std::pair<real32, int32>> Pairs;
};

ProximityMap MapLiterally(const MayaMeshReader &Source, const MayaMeshReader &Target, int32 K,
                          real32 MinTolerance, real32 MaxTolerance)
{
    ProximityMap Map;
    Map.Indices.assign(Target.Positions.size() * K, -7);
    Map.Weights.assign(Target.Positions.size() * K, -7.0f);
    // A temporary whose constructor fills the arrays. It has no way to fail, so Built is simply
    // set afterwards.
    LiteralProximityMap(Source, Target, MinTolerance, MaxTolerance, K, Map.Indices.data(), Map.Weights.data());
    Map.Built = true;
    return Map;
}

std::vector<Point> RandomPoints(std::mt19937 &Random, int Count, real32 Scale)
{
    std::uniform_real_distribution<real32> Coordinate(-Scale, Scale);
    std::vector<Point> Points((size_t)Count);
    for (Point &P : Points)
        P = {Coordinate(Random), Coordinate(Random), Coordinate(Random)};
    return Points;
}

// Points on a coarse lattice, so that many lie equally far from another.
std::vector<Point> LatticePoints(std::mt19937 &Random, int Count, int Steps, real32 Spacing)
{
    // Both ends are included, hence Steps - 1: twelve steps of 0.5 reach from 0 to 5.5.
    std::uniform_int_distribution<int> Step(0, Steps - 1);
    std::vector<Point> Points((size_t)Count);
    for (Point &P : Points)
        P = {Step(Random) * Spacing, Step(Random) * Spacing, Step(Random) * Spacing};
    return Points;
}

// The K source vertices nearest to each target vertex, by brute force.
std::vector<int32> NearestByBruteForce(const MayaMeshReader &Source, const MayaMeshReader &Target, int32 K)
{
    std::vector<int32> Indices;
    for (const Point &T : Target.Positions)
    {
        std::vector<std::pair<real32, int32>> All;
        for (int32 I = 0; I < (int32)Source.Positions.size(); ++I)
        {
            const Point &S = Source.Positions[I];
            real32 Dx = S[0] - T[0], Dy = S[1] - T[1], Dz = S[2] - T[2];
            All.push_back({Dx * Dx + Dy * Dy + Dz * Dz, I});
        }
        // Pairs sort by distance and then by index, so a tie goes to the lower index. The grid
        // settles ties by the order of its visits, which is why this reference is used on random
        // points and not on lattices.
        std::sort(All.begin(), All.end());
        for (int32 I = 0; I < K; ++I)
            Indices.push_back(I < (int32)All.size() ? All[I].second : -1);
    }
    return Indices;
}

TEST(VertexProximityMap, CountsOutsideZeroToSixteenFailBeforeReadingWithOutputsUntouched)
{
    MayaMeshReader Source = Mesh({{0, 0, 0}}), Target = Mesh({{1, 0, 0}});
    // The smallest int32 is written as a difference, because 2147483648 itself does not fit an
    // int.
    for (int32 K : {-1, 17, -2147483647 - 1})
    {
        LogCapture Log;
        int32 Index = -7;
        real32 Weight = -7;
        EXPECT_FALSE(BuildVertexProximityMap(&Source, &Target, 0.001f, 1.0f, K, &Index, &Weight)) << K;
        EXPECT_EQ(1, Log.CountContaining(LogError, "nearest vertices: from 0 to 16 can be found")) << K;
        EXPECT_EQ(-7, Index);
        EXPECT_EQ(-7.0f, Weight);
    }
    ProximityMap Empty = MapVertices(Source, Target, 0);
    EXPECT_TRUE(Empty.Built);
    // The read counters also cover the three refused calls above, so neither those nor a K of 0
    // may touch a position.
    EXPECT_EQ(0, Source.PositionReads + Target.PositionReads);
    EXPECT_TRUE(MapVertices(Source, Target, 16).Built);
}

// One target vertex at the origin and the source vertices around it.
struct WeightCase
{
    const char *Name;
    std::vector<Point> Source;
    int32 K;
    std::vector<int32> Indices;
    std::vector<real32> Weights;
};

TEST(VertexProximityMap, NearestFirstWithWeightsFromTheirShareOfTheDistances)
{
    // The names give distances as ratios. In the third case 0.1, 0.1 and 0.2 sum to 0.4, giving
    // 0.75, 0.75 and 0.5. All three vertices share a cell, so of the equal pair the higher index
    // comes first.
    const WeightCase Cases[] = {
        {"one found weighs 1", {{0.5f, 0, 0}, {0.9f, 0, 0}}, 1, {0}, {1}},
        {"distances 1 and 3", {{0, 0, 0.3f}, {0, 0.1f, 0}}, 2, {1, 0}, {0.75f, 0.25f}},
        {"distances 1, 1 and 2", {{0, 0, 0.2f}, {0.1f, 0, 0}, {0, 0.1f, 0}}, 3, {2, 1, 0}, {0.75f, 0.75f, 0.5f}},
        {"a coincident vertex takes it all", {{0.4f, 0, 0}, {0, 0, 0}}, 2, {1, 0}, {1, 0}},
        {"all coincident: a sum of 0", {{0, 0, 0}, {0, 0, 0}}, 2, {1, 0}, {1, 1}},
        {"fewer found than asked", {{0.25f, 0, 0}}, 3, {0, -1, -1}, {0, 0, 0}},
        {"nothing within the maximum", {{0, 5, 0}, {0, 9, 0}}, 2, {-1, -1}, {0, 0}},
    };
    for (const WeightCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A far target vertex stretches the grid: cells are 0.5 wide.
        MayaMeshReader Source = Mesh(Case.Source), Target = Mesh({{0, 0, 0}, {10, 10, 10}});
        ProximityMap Map = MapVertices(Source, Target, Case.K, 0.001f, 1.0f);
        ASSERT_TRUE(Map.Built);
        // Only the first K entries belong to the vertex at the origin; those of the far one are
        // not looked at.
        EXPECT_EQ(Case.Indices, std::vector<int32>(Map.Indices.begin(), Map.Indices.begin() + Case.K));
        for (int32 I = 0; I < Case.K; ++I)
            EXPECT_FLOAT_EQ(Case.Weights[I], Map.Weights[I]) << I;
    }
}

TEST(VertexProximityMap, IdenticalMeshesMapEveryVertexOntoItself)
{
    std::mt19937 Random(7);
    MayaMeshReader Source = Mesh(RandomPoints(Random, 500, 3)), Target = Source;
    ProximityMap Map = MapVertices(Source, Target, 1);
    ASSERT_TRUE(Map.Built);
    for (int32 I = 0; I < 500; ++I)
    {
        EXPECT_EQ(I, Map.Indices[I]);
        EXPECT_EQ(1.0f, Map.Weights[I]);
    }
}

TEST(VertexProximityMap, AVertexWithinTheMinimumToleranceEndsTheSearchAtThatRadius)
{
    // Cells 0.05 wide; a second source vertex 0.3 away lies well within the
    // maximum tolerance but beyond the minimum.
    MayaMeshReader Source = Mesh({{0.0005f, 0, 0}, {0.3f, 0, 0}, {1, 1, 1}});
    MayaMeshReader Target = Mesh({{0, 0, 0}});
    // 0.0005 is below the minimum of 0.001, so the radius drops to 0.001 and the cell with the
    // second vertex is never entered.
    ProximityMap Near = MapVertices(Source, Target, 2, 0.001f, 1.0f);
    EXPECT_EQ((std::vector<int32>{0, -1}), Near.Indices);
    // With K above 1 the weights add up to one less than the vertices found.
    EXPECT_EQ((std::vector<real32>{0, 0}), Near.Weights);
    // Without the close vertex, the search reaches the second.
    Source.Positions[0] = {0.002f, 0, 0};
    // At 0.002 the first vertex is no longer within the minimum, so the radius stays at 1 and both
    // are found.
    ProximityMap Far = MapVertices(Source, Target, 2, 0.001f, 1.0f);
    EXPECT_EQ((std::vector<int32>{0, 1}), Far.Indices);
}

TEST(VertexProximityMap, WithoutToleranceLimitsEqualsBruteForceOnRandomPoints)
{
    std::mt19937 Random(26);
    for (int32 K : {1, 5, 16})
    {
        MayaMeshReader Source = Mesh(RandomPoints(Random, 3000, 10));
        MayaMeshReader Target = Mesh(RandomPoints(Random, 300, 12));
        // The minimum of 0 never applies, and the maximum of 100 exceeds the longest distance
        // possible, under 42 across a cube from -12 to 12. Only the K-th best distance can end the
        // search.
        ProximityMap Map = MapVertices(Source, Target, K, 0.0f, 100.0f);
        ASSERT_TRUE(Map.Built);
        EXPECT_EQ(NearestByBruteForce(Source, Target, K), Map.Indices) << K;
    }
}

// Lattices give ties everywhere and tolerances cut the flood short at
// every radius; dense clusters fill a few cells with most of the vertices.
TEST(VertexProximityMap, MatchesTheLiteralGridSearchIncludingTiesAndToleranceCutOffs)
{
    struct Case
    {
        int32 K;
        real32 MinTolerance, MaxTolerance;
    };
    // The last case has its minimum above its maximum: finding a vertex within 1.5 widens the
    // radius from 0.7 to 1.5. The one before it lets the flood cross the whole grid.
    const Case Cases[] = {{1, 0.001f, 1.0f}, {2, 0.001f, 1.0f}, {4, 0.6f, 2.0f},
                          {16, 0.001f, 1.0f}, {16, 0.0f, 50.0f}, {3, 1.5f, 0.7f}};
    std::mt19937 Random(2154);
    for (const Case &C : Cases)
    {
        SCOPED_TRACE(testing::Message() << "K " << C.K << ", tolerances " << C.MinTolerance << " to "
                                        << C.MaxTolerance);
        MayaMeshReader Source = Mesh(LatticePoints(Random, 2000, 12, 0.5f));
        MayaMeshReader Target = Mesh(LatticePoints(Random, 300, 14, 0.45f));
        ProximityMap Map = MapVertices(Source, Target, C.K, C.MinTolerance, C.MaxTolerance);
        ProximityMap Literal = MapLiterally(Source, Target, C.K, C.MinTolerance, C.MaxTolerance);
        ASSERT_TRUE(Map.Built);
        EXPECT_EQ(Literal.Indices, Map.Indices);
        // Compares the weights bit for bit at four bytes each, so the distances must be summed and
        // scaled in the same order of operations as in the literal version.
        EXPECT_EQ(0, std::memcmp(Literal.Weights.data(), Map.Weights.data(), Map.Weights.size() * 4));

        // Four steps on each axis leave 64 positions for 1500 vertices, so many coincide. The
        // vertex at (9, 9, 9) stretches the cells to about 0.45, and the cluster, 0.03 across,
        // falls into very few of them.
        std::vector<Point> Clustered = LatticePoints(Random, 1500, 4, 0.01f);
        Clustered.push_back({9, 9, 9});
        MayaMeshReader ClusterSource = Mesh(Clustered);
        MayaMeshReader ClusterTarget = Mesh(LatticePoints(Random, 200, 5, 0.008f));
        ProximityMap Cluster = MapVertices(ClusterSource, ClusterTarget, C.K, C.MinTolerance, C.MaxTolerance);
        ProximityMap LiteralCluster = MapLiterally(ClusterSource, ClusterTarget, C.K, C.MinTolerance,
                                                   C.MaxTolerance);
        EXPECT_EQ(LiteralCluster.Indices, Cluster.Indices);
        EXPECT_EQ(0, std::memcmp(LiteralCluster.Weights.data(), Cluster.Weights.data(), Cluster.Weights.size() * 4));
    }
}

// Has the signature of a thread's start routine. Result points to the caller's map, which must
// live until the thread has been joined.
void *MapAcrossTheGrid(void *Result)
{
    // Sixteen vertices asked for, two to be had, at the far corner of the
    // grid: the flood runs thousands of cells deep before it meets them.
    MayaMeshReader Source = Mesh({{10, 10, 10}, {9.9f, 10, 10}}), Target = Mesh({{0, 0, 0}, {0.1f, 0, 0}});
    *(ProximityMap *)Result = MapVertices(Source, Target, 16, 0.0f, 1000.0f);
    return nullptr;
}

TEST(VertexProximityMap, AFloodOverTheWholeGridRunsInASmallStack)
{
    pthread_attr_t Attributes;
    pthread_attr_init(&Attributes);
    // Spread over 8000 cells, 256 KB come to about 32 bytes each, too little for a nested call per
    // cell such as Gather makes.
    pthread_attr_setstacksize(&Attributes, 256 * 1024);
    ProximityMap Map;
    pthread_t Thread;
    ASSERT_EQ(0, pthread_create(&Thread, &Attributes, MapAcrossTheGrid, &Map));
    // The map may be read only after the join, which also makes the thread's writes visible here.
    pthread_join(Thread, nullptr);
    pthread_attr_destroy(&Attributes);
    ASSERT_TRUE(Map.Built);
    // The source vertex at 9.9 is nearer to the origin than the one at 10, so index 1 leads, and
    // the third place stays empty.
    EXPECT_EQ(1, Map.Indices[0]);
    EXPECT_EQ(0, Map.Indices[1]);
    EXPECT_EQ(-1, Map.Indices[2]);
    // The second target vertex's entries begin at 16, which is K.
    EXPECT_EQ(1, Map.Indices[16]);
}

TEST(VertexProximityMap, VerticesAtTheGridsEdgesAndBeyondPrecisionAreFound)
{
    const real32 NaN = std::nanf("");
    struct Case
    {
        const char *Name;
        std::vector<Point> Source, Target;
        std::vector<int32> Indices;
    };
    // At 4e7 neighbouring reals are 4 apart, so the flat mesh loses its margin and has no extent
    // at all in Y. A source vertex that is not a number must never be chosen, and a target vertex
    // that is not a number gets -1 without disturbing the one after it. The literal version takes
    // no part here, since its cell numbers are not clamped.
    const Case Cases[] = {
        // 1e7 + 0.001 is 1e7 in reals: the margin is gone and a vertex at the
        // maximum lies half a cell beyond the last.
        {"at the maximum corner far from the origin",
         {{1e7f, 1e7f, 1e7f}, {1e7f + 20, 1e7f + 20, 1e7f + 20}},
         {{1e7f + 20, 1e7f + 20, 1e7f + 20}, {1e7f, 1e7f, 1e7f}},
         {1, 0}},
        {"a flat mesh far from the origin", {{0, 4e7f, 0}, {1, 4e7f, 0}}, {{0.9f, 4e7f, 0}}, {1}},
        {"a source position that is not a number", {{0, 0, 0}, {NaN, 0, 0}, {0.5f, 0, 0}}, {{0.4f, 0, 0}}, {2}},
        {"a target position that is not a number", {{0, 0, 0}}, {{0, NaN, 0}, {0, 0, 0}}, {-1, 0}},
    };
    for (const Case &C : Cases)
    {
        SCOPED_TRACE(C.Name);
        MayaMeshReader Source = Mesh(C.Source), Target = Mesh(C.Target);
        ProximityMap Map = MapVertices(Source, Target, 1);
        ASSERT_TRUE(Map.Built);
        EXPECT_EQ(C.Indices, Map.Indices);
    }
}

TEST(VertexProximityMap, NoMemoryForTheGridFailsWithOutputsUntouched)
{
    MayaMeshReader Source = Mesh({{0, 0, 0}}), Target = Mesh({{1, 0, 0}});
    AllocationFaults Faults;
    Faults.FailOnly(0);
    ProximityMap Map = MapVertices(Source, Target, 1);
    // Shows that the failure came from the allocation and not from another check.
    EXPECT_TRUE(Faults.Failed());
    EXPECT_FALSE(Map.Built);
    // The memory has to be obtained before the first result is written, or a failed call would
    // leave the arrays half filled.
    EXPECT_EQ(-7, Map.Indices[0]);
    EXPECT_EQ(-7.0f, Map.Weights[0]);
}

} // namespace
