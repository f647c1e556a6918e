// Vertex proximity maps against a k-d tree (nanoflann) on the same points:
// N source and N target vertices (100k and 1M), spread uniformly over the
// unit cube or gathered into 32 tight clusters (normal spread 0.01 around
// centres spread over the cube, so the clusters' cells each hold thousands
// of vertices), with K 1 and 16. Each iteration of ours builds the whole map
// (grid, every target's search, the weights); each of nanoflann's builds its
// tree and makes one K-nearest query per target. The minimum tolerance is 0
// and the maximum 1, so that both find the exact K nearest: the counter
// SameAsKdTree gives the share of our indices that equal nanoflann's (ties
// may be ordered differently). Both run on one thread.
//
// Run repeated and read the medians:
//   tessom_vertex_proximity_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                                 --benchmark_report_aggregates_only=true

#include "export/tessom_vertex_proximity.h"

#include <benchmark/benchmark.h>

#if TESSOM_HAVE_NANOFLANN
#include <nanoflann.hpp>
#endif

#include <array>
#include <map>
#include <random>
#include <utility>
#include <vector>

typedef std::array<real32, 3> BenchPoint;

// The tool interface's mesh reader over a list of positions.
struct MayaMeshReader
{
    const std::vector<BenchPoint> *Positions;
};

int32 GetMeshVertexCount(MayaMeshReader *Reader)
{
    return (int32)Reader->Positions->size();
}

void GetMeshVertexPosition(MayaMeshReader *Reader, int32 Vertex, real32 *Position)
{
    const BenchPoint &Point = (*Reader->Positions)[(size_t)Vertex];
    Position[0] = Point[0];
    Position[1] = Point[1];
    Position[2] = Point[2];
}

namespace
{

enum Spread
{
    Uniform = 0,
    Clustered = 1
};

const int ClusterCount = 32;
const real32 ClusterSpread = 0.01f;

std::vector<BenchPoint> MakePoints(int Count, Spread Kind, uint32 Seed)
{
    std::mt19937 Random(Seed);
    std::uniform_real_distribution<real32> Unit(0.0f, 1.0f);
    std::vector<BenchPoint> Centres(ClusterCount);
    std::mt19937 CentreRandom(2155);
    for (BenchPoint &Centre : Centres)
        Centre = {Unit(CentreRandom), Unit(CentreRandom), Unit(CentreRandom)};
    std::normal_distribution<real32> Offset(0.0f, ClusterSpread);
    std::vector<BenchPoint> Points((size_t)Count);
    for (BenchPoint &Point : Points)
    {
        if (Kind == Uniform)
        {
            Point = {Unit(Random), Unit(Random), Unit(Random)};
            continue;
        }
        const BenchPoint &Centre = Centres[Random() % ClusterCount];
        Point = {Centre[0] + Offset(Random), Centre[1] + Offset(Random), Centre[2] + Offset(Random)};
    }
    return Points;
}

// The source and target points of a size and spread, made once.
const std::pair<std::vector<BenchPoint>, std::vector<BenchPoint>> &PointSets(int Count, Spread Kind)
{
    static std::map<std::pair<int, int>, std::pair<std::vector<BenchPoint>, std::vector<BenchPoint>>> Made;
    auto Key = std::make_pair(Count, (int)Kind);
    auto Found = Made.find(Key);
    if (Found == Made.end())
        Found = Made.emplace(Key, std::make_pair(MakePoints(Count, Kind, 1), MakePoints(Count, Kind, 2))).first;
    return Found->second;
}

#if TESSOM_HAVE_NANOFLANN
struct PointCloud
{
    const std::vector<BenchPoint> *Points;
    size_t kdtree_get_point_count() const { return Points->size(); }
    real32 kdtree_get_pt(size_t Index, size_t Axis) const { return (*Points)[Index][Axis]; }
    template <class Box>
    bool kdtree_get_bbox(Box &) const
    {
        return false;
    }
};

typedef nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<real32, PointCloud>, PointCloud, 3, uint32>
    KdTree;

// nanoflann's K nearest of every target: indices and squared distances.
void QueryKdTree(const std::vector<BenchPoint> &Source, const std::vector<BenchPoint> &Target, int32 K,
                 std::vector<uint32> &Indices, std::vector<real32> &Distances)
{
    PointCloud Cloud = {&Source};
    KdTree Tree(3, Cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    for (size_t Vertex = 0; Vertex < Target.size(); ++Vertex)
        Tree.knnSearch(Target[Vertex].data(), (size_t)K, &Indices[Vertex * K], &Distances[Vertex * K]);
}
#endif

void SetLabel(benchmark::State &State)
{
    State.SetLabel(std::string(State.range(1) == Uniform ? "uniform" : "clustered") + ", K " +
                   std::to_string(State.range(2)));
}

void TessomProximityMap(benchmark::State &State)
{
    const auto &Points = PointSets((int)State.range(0), (Spread)State.range(1));
    int32 K = (int32)State.range(2);
    MayaMeshReader Source = {&Points.first}, Target = {&Points.second};
    std::vector<int32> Indices(Points.second.size() * K);
    std::vector<real32> Weights(Indices.size());
    for (auto _ : State)
    {
        if (!BuildVertexProximityMap(&Source, &Target, 0.0f, 1.0f, K, Indices.data(), Weights.data()))
        {
            State.SkipWithError("the map was not built");
            return;
        }
        benchmark::DoNotOptimize(Indices.data());
    }
    SetLabel(State);
    State.SetItemsProcessed(State.iterations() * (int64_t)Points.second.size());
#if TESSOM_HAVE_NANOFLANN
    std::vector<uint32> TreeIndices(Indices.size());
    std::vector<real32> TreeDistances(Indices.size());
    QueryKdTree(Points.first, Points.second, K, TreeIndices, TreeDistances);
    size_t Same = 0;
    for (size_t Entry = 0; Entry < Indices.size(); ++Entry)
        Same += (uint32)Indices[Entry] == TreeIndices[Entry];
    State.counters["SameAsKdTree"] = (double)Same / (double)Indices.size();
#endif
}

void NanoflannKdTree(benchmark::State &State)
{
#if TESSOM_HAVE_NANOFLANN
    const auto &Points = PointSets((int)State.range(0), (Spread)State.range(1));
    int32 K = (int32)State.range(2);
    std::vector<uint32> Indices(Points.second.size() * K);
    std::vector<real32> Distances(Indices.size());
    for (auto _ : State)
    {
        QueryKdTree(Points.first, Points.second, K, Indices, Distances);
        benchmark::DoNotOptimize(Indices.data());
    }
    SetLabel(State);
    State.SetItemsProcessed(State.iterations() * (int64_t)Points.second.size());
#else
    State.SkipWithError("nanoflann (libnanoflann-dev) is not installed");
#endif
}

void Sizes(benchmark::internal::Benchmark *Benchmark)
{
    for (int64_t Count : {100000, 1000000})
        for (int64_t Kind : {Uniform, Clustered})
            for (int64_t K : {1, 16})
                Benchmark->Args({Count, Kind, K});
    Benchmark->ArgNames({"vertices", "spread", "K"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(TessomProximityMap)->Apply(Sizes);
BENCHMARK(NanoflannKdTree)->Apply(Sizes);

} // namespace
