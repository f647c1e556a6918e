// The mesh builder against meshoptimizer and a plain tangent pass, side by
// side in every iteration, on a 500k-triangle grid with normals and texture
// coordinates and on a 2,000-triangle fan around one pole whose corners all
// have their own coordinates.
//
// - meshoptimizer: meshopt_generateVertexRemap, meshopt_remapVertexBuffer and
//   meshopt_remapIndexBuffer weld the unindexed corner stream (exact
//   equality of position, normal and coordinates), and
//   meshopt_generateAdjacencyIndexBuffer gives the neighbour information.
// - plain tangents: one pass over the welded triangles adding each
//   triangle's tangent and binormal to its corners, then Gram-Schmidt per
//   vertex (no handedness splits, no seam averaging).
// - the builder: weld (creation, points, triangles), tangents
//   (GenerateBuilderTangentFrames), write (the vertex data block) and
//   topology (the topology block with its maps), each timed.
//
// Counters are milliseconds per stage and per peer, peak bytes of live
// memory (the builder's through the allocation hooks, the result blocks
// included; meshoptimizer's temporary blocks through meshopt_setAllocator
// plus the remap table, welded vertices, indices and adjacency it is asked
// to fill), and the ratios: build_vs_meshopt (the whole build over
// meshoptimizer's weld and adjacency) and tangents_vs_plain. Run with
// --benchmark_repetitions=N for medians.

#include "rt/tessom_memory.h"
#include "rt/tessom_mesh_builder.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_vertex_data.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if TESSOM_HAVE_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace
{

struct Corner
{
    int32 Point;
    real32 Normal[3];
    real32 UV[2];
};

// A mesh as a modelling tool holds it: points, and per triangle corner its
// point, normal and coordinates.
struct ToolMesh
{
    std::vector<real32> Points;  // x, y, z
    std::vector<Corner> Corners; // three per triangle
    int32 PointCount() const { return (int32)(Points.size() / 3); }
    int32 TriangleCount() const { return (int32)(Corners.size() / 3); }
};

// A height field of Side x Side quads, two triangles each, with smooth
// normals and one continuous mapping.
ToolMesh MakeGrid(int32 Side)
{
    ToolMesh Mesh;
    auto Height = [](real32 X, real32 Y) { return 0.5f * std::sin(0.05f * X) * std::cos(0.07f * Y); };
    auto PointIndex = [Side](int32 X, int32 Y) { return Y * (Side + 1) + X; };
    for (int32 Y = 0; Y <= Side; ++Y)
    {
        for (int32 X = 0; X <= Side; ++X)
        {
            Mesh.Points.insert(Mesh.Points.end(), {(real32)X, (real32)Y, Height((real32)X, (real32)Y)});
        }
    }
    auto MakeCorner = [&](int32 X, int32 Y) {
        real32 Dx = Height(X + 0.5f, (real32)Y) - Height(X - 0.5f, (real32)Y);
        real32 Dy = Height((real32)X, Y + 0.5f) - Height((real32)X, Y - 0.5f);
        real32 Length = std::sqrt(Dx * Dx + Dy * Dy + 1.0f);
        return Corner{PointIndex(X, Y), {-Dx / Length, -Dy / Length, 1.0f / Length},
                      {(real32)X / Side, 1.0f - (real32)Y / Side}};
    };
    for (int32 Y = 0; Y < Side; ++Y)
    {
        for (int32 X = 0; X < Side; ++X)
        {
            Mesh.Corners.insert(Mesh.Corners.end(), {MakeCorner(X, Y), MakeCorner(X + 1, Y), MakeCorner(X + 1, Y + 1)});
            Mesh.Corners.insert(Mesh.Corners.end(), {MakeCorner(X, Y), MakeCorner(X + 1, Y + 1), MakeCorner(X, Y + 1)});
        }
    }
    return Mesh;
}

// A cone of Count triangles around one pole; the pole corner of every
// triangle has its own coordinates, as at the pole of a mapped sphere.
ToolMesh MakeFan(int32 Count)
{
    ToolMesh Mesh;
    Mesh.Points.insert(Mesh.Points.end(), {0.0f, 0.0f, 1.0f});
    for (int32 Index = 0; Index < Count; ++Index)
    {
        real32 Angle = 6.2831853f * (real32)Index / (real32)Count;
        Mesh.Points.insert(Mesh.Points.end(), {std::cos(Angle), std::sin(Angle), 0.0f});
    }
    const real32 Span = 8.0f / (real32)Count;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        int32 Next = (Index + 1) % Count;
        Mesh.Corners.push_back(Corner{0, {0, 0, 1}, {Span * (Index + 0.5f), 0.0f}});
        Mesh.Corners.push_back(Corner{1 + Index, {0, 0, 1}, {Span * Index, 1.0f}});
        Mesh.Corners.push_back(Corner{1 + Next, {0, 0, 1}, {Span * (Index + 1), 1.0f}});
    }
    return Mesh;
}

const ToolMesh &Grid()
{
    static const ToolMesh Mesh = MakeGrid(500);
    return Mesh;
}

const ToolMesh &Fan()
{
    static const ToolMesh Mesh = MakeFan(2000);
    return Mesh;
}

double Milliseconds(std::chrono::steady_clock::time_point From, std::chrono::steady_clock::time_point To)
{
    return std::chrono::duration<double, std::milli>(To - From).count();
}

// ----------------------------------------------------------- peak memory

// Live and peak bytes of everything allocated through the counting hooks.
struct MemoryCount
{
    size_t Live = 0;
    size_t Peak = 0;
    void Add(size_t Bytes)
    {
        Live += Bytes;
        Peak = Live > Peak ? Live : Peak;
    }
};
MemoryCount BuilderMemory;
AllocationCallbackPair TrackedHooks;

void *CountingAllocate(const char *File, int32 Line, uint32 Alignment, uint32 Size)
{
    void *Block = TrackedHooks.Allocate(File, Line, Alignment, Size);
    if (Block)
    {
        BuilderMemory.Add(Size);
    }
    return Block;
}

void CountingFree(const char *File, int32 Line, void *Pointer)
{
    if (Pointer)
    {
        BuilderMemory.Live -= ((const TrackedBlockHeader *)Pointer - 1)->RequestedSize;
    }
    TrackedHooks.Deallocate(File, Line, Pointer);
}

// ------------------------------------------------------------ the builder

struct BuilderTimes
{
    double Weld = 0, Tangents = 0, Write = 0, Topology = 0;
    size_t Peak = 0;
    int32 Vertices = 0;
};

void PushToolMesh(MeshBuilder *Builder, const ToolMesh &Mesh)
{
    for (int32 Point = 0; Point < Mesh.PointCount(); ++Point)
    {
        SetBuilderPosition(Builder, Mesh.Points[3 * Point], Mesh.Points[3 * Point + 1], Mesh.Points[3 * Point + 2]);
        PushBuilderVertex(Builder);
    }
    for (size_t First = 0; First < Mesh.Corners.size(); First += 3)
    {
        for (int32 Index = 0; Index < 3; ++Index)
        {
            const Corner &C = Mesh.Corners[First + Index];
            const real32 Channel[4] = {C.UV[0], C.UV[1], 0.0f, 0.0f};
            SetBuilderCornerVertex(Builder, Index, C.Point);
            SetBuilderCornerNormal(Builder, Index, C.Normal[0], C.Normal[1], C.Normal[2]);
            SetBuilderCornerChannel(Builder, Index, 0, Channel);
        }
        PushBuilderTriangle(Builder);
    }
}

BuilderTimes RunBuilder(const ToolMesh &Mesh)
{
    BuilderTimes Times;
    BuilderMemory = MemoryCount();
    TrackedHooks = AllocationCallbacks;
    AllocationCallbacks = AllocationCallbackPair{CountingAllocate, CountingFree};
    auto Start = std::chrono::steady_clock::now();
    MeshBuilder *Builder =
        NewMeshBuilder(Mesh.PointCount(), Mesh.TriangleCount(), 1, 0, PositionNormalTangentBinormalUVLayout);
    PushToolMesh(Builder, Mesh);
    auto Welded = std::chrono::steady_clock::now();
    GenerateBuilderTangentFrames(Builder);
    auto WithTangents = std::chrono::steady_clock::now();
    void *DataMemory = TessomAllocate(GetVertexDataResultSize(Builder));
    void *TopologyMemory = TessomAllocate(GetTopologyResultSize(Builder));
    vertex_data *Data = 0;
    tri_topology *Topology = 0;
    // Without topology memory only the vertex data is written.
    WriteMeshBuilderResults(Builder, DataMemory, &Data, 0, &Topology);
    auto Written = std::chrono::steady_clock::now();
    FinishMeshBuilder(Builder, DataMemory, &Data, TopologyMemory, &Topology);
    auto Finished = std::chrono::steady_clock::now();
    Times.Weld = Milliseconds(Start, Welded);
    Times.Tangents = Milliseconds(Welded, WithTangents);
    Times.Write = Milliseconds(WithTangents, Written);
    // The second write repeats the vertex data before the topology.
    Times.Topology = Milliseconds(Written, Finished) - Times.Write;
    Times.Peak = BuilderMemory.Peak;
    Times.Vertices = Data ? Data->VertexCount : 0;
    benchmark::DoNotOptimize(Topology);
    TessomDeallocate(DataMemory);
    TessomDeallocate(TopologyMemory);
    AllocationCallbacks = TrackedHooks;
    return Times;
}

// ---------------------------------------------------------- plain tangents

struct PlainVertex
{
    real32 Position[3];
    real32 Normal[3];
    real32 UV[2];
};

void Subtract(real32 *R, const real32 *A, const real32 *B)
{
    R[0] = A[0] - B[0];
    R[1] = A[1] - B[1];
    R[2] = A[2] - B[2];
}

// Per triangle its tangent and binormal added to its three vertices, then
// per vertex the tangent made orthogonal to the normal and the binormal
// from the cross product, signed by the accumulated one.
void PlainTangents(const std::vector<PlainVertex> &Vertices, const std::vector<uint32> &Indices,
                   std::vector<real32> *Tangents, std::vector<real32> *Binormals)
{
    Tangents->assign(3 * Vertices.size(), 0.0f);
    Binormals->assign(3 * Vertices.size(), 0.0f);
    for (size_t First = 0; First < Indices.size(); First += 3)
    {
        const PlainVertex &A = Vertices[Indices[First]], &B = Vertices[Indices[First + 1]],
                          &C = Vertices[Indices[First + 2]];
        real32 E1[3], E2[3];
        Subtract(E1, B.Position, A.Position);
        Subtract(E2, C.Position, A.Position);
        real32 Du1 = B.UV[0] - A.UV[0], Dv1 = B.UV[1] - A.UV[1], Du2 = C.UV[0] - A.UV[0], Dv2 = C.UV[1] - A.UV[1];
        real32 Area = Du1 * Dv2 - Du2 * Dv1;
        real32 R = Area != 0.0f ? 1.0f / Area : 0.0f;
        for (int32 Corner = 0; Corner < 3; ++Corner)
        {
            real32 *T = &(*Tangents)[3 * Indices[First + Corner]];
            real32 *Bn = &(*Binormals)[3 * Indices[First + Corner]];
            for (int32 Axis = 0; Axis < 3; ++Axis)
            {
                T[Axis] += R * (Dv2 * E1[Axis] - Dv1 * E2[Axis]);
                Bn[Axis] += R * (Du1 * E2[Axis] - Du2 * E1[Axis]);
            }
        }
    }
    for (size_t Vertex = 0; Vertex < Vertices.size(); ++Vertex)
    {
        const real32 *N = Vertices[Vertex].Normal;
        real32 *T = &(*Tangents)[3 * Vertex], *B = &(*Binormals)[3 * Vertex];
        real32 Dot = T[0] * N[0] + T[1] * N[1] + T[2] * N[2];
        for (int32 Axis = 0; Axis < 3; ++Axis)
        {
            T[Axis] -= Dot * N[Axis];
        }
        real32 Length = std::sqrt(T[0] * T[0] + T[1] * T[1] + T[2] * T[2]);
        real32 Scale = Length > 0.00001f ? 1.0f / Length : 0.0f;
        real32 Cross[3] = {N[1] * T[2] - N[2] * T[1], N[2] * T[0] - N[0] * T[2], N[0] * T[1] - N[1] * T[0]};
        real32 Sign = Cross[0] * B[0] + Cross[1] * B[1] + Cross[2] * B[2] < 0.0f ? -1.0f : 1.0f;
        for (int32 Axis = 0; Axis < 3; ++Axis)
        {
            T[Axis] *= Scale;
            B[Axis] = Sign * Scale * Cross[Axis];
        }
    }
}

#if TESSOM_HAVE_MESHOPTIMIZER

// ----------------------------------------------------------- meshoptimizer

struct PeerTimes
{
    double Weld = 0, Adjacency = 0, Tangents = 0;
    size_t Peak = 0;
    size_t Vertices = 0;
};

MemoryCount PeerMemory;

void *MeshoptAllocate(size_t Size)
{
    size_t *Block = (size_t *)std::malloc(Size + 16);
    Block[0] = Size;
    PeerMemory.Add(Size);
    return Block + 4;
}

void MeshoptFree(void *Pointer)
{
    size_t *Block = (size_t *)Pointer - 4;
    PeerMemory.Live -= Block[0];
    std::free(Block);
}

template <typename T> void Reserve(std::vector<T> *Array, size_t Count)
{
    Array->resize(Count);
    PeerMemory.Add(Count * sizeof(T));
}

PeerTimes RunPeers(const ToolMesh &Mesh)
{
    PeerTimes Times;
    // The unindexed corner stream meshoptimizer welds (input, not counted).
    std::vector<PlainVertex> Stream(Mesh.Corners.size());
    for (size_t Index = 0; Index < Mesh.Corners.size(); ++Index)
    {
        const Corner &C = Mesh.Corners[Index];
        PlainVertex &V = Stream[Index];
        std::memcpy(V.Position, &Mesh.Points[3 * (size_t)C.Point], sizeof(V.Position));
        std::memcpy(V.Normal, C.Normal, sizeof(V.Normal));
        std::memcpy(V.UV, C.UV, sizeof(V.UV));
    }
    PeerMemory = MemoryCount();
    meshopt_setAllocator(MeshoptAllocate, MeshoptFree);
    std::vector<uint32> Remap, Indices, Adjacency;
    std::vector<PlainVertex> Welded;
    auto Start = std::chrono::steady_clock::now();
    size_t CornerCount = Stream.size();
    Reserve(&Remap, CornerCount);
    size_t Unique = meshopt_generateVertexRemap(Remap.data(), 0, CornerCount, Stream.data(), CornerCount,
                                                sizeof(PlainVertex));
    Reserve(&Welded, Unique);
    meshopt_remapVertexBuffer(Welded.data(), Stream.data(), CornerCount, sizeof(PlainVertex), Remap.data());
    Reserve(&Indices, CornerCount);
    meshopt_remapIndexBuffer(Indices.data(), 0, CornerCount, Remap.data());
    auto WeldDone = std::chrono::steady_clock::now();
    Reserve(&Adjacency, 2 * CornerCount);
    meshopt_generateAdjacencyIndexBuffer(Adjacency.data(), Indices.data(), CornerCount, Welded[0].Position, Unique,
                                         sizeof(PlainVertex));
    auto AdjacencyDone = std::chrono::steady_clock::now();
    std::vector<real32> Tangents, Binormals;
    PlainTangents(Welded, Indices, &Tangents, &Binormals);
    auto TangentsDone = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Adjacency.data());
    benchmark::DoNotOptimize(Tangents.data());
    Times.Weld = Milliseconds(Start, WeldDone);
    Times.Adjacency = Milliseconds(WeldDone, AdjacencyDone);
    Times.Tangents = Milliseconds(AdjacencyDone, TangentsDone);
    Times.Peak = PeerMemory.Peak;
    Times.Vertices = Unique;
    meshopt_setAllocator(operator new, operator delete);
    return Times;
}

void BuildSideBySide(benchmark::State &State, const ToolMesh &Mesh)
{
    double Sums[9] = {};
    for (auto _ : State)
    {
        PeerTimes Peer = RunPeers(Mesh);
        BuilderTimes Ours = RunBuilder(Mesh);
        double Build = Ours.Weld + Ours.Tangents + Ours.Write + Ours.Topology;
        double Values[9] = {Ours.Weld,     Ours.Topology, Ours.Tangents,
                            Ours.Write,    Peer.Weld,     Peer.Adjacency,
                            Peer.Tangents, Build / (Peer.Weld + Peer.Adjacency), Ours.Tangents / Peer.Tangents};
        for (int32 Index = 0; Index < 9; ++Index)
        {
            Sums[Index] += Values[Index];
        }
        State.counters["peak_MB"] = (double)Ours.Peak / 1048576.0;
        State.counters["meshopt_peak_MB"] = (double)Peer.Peak / 1048576.0;
        State.counters["vertices"] = Ours.Vertices;
        State.counters["meshopt_vertices"] = (double)Peer.Vertices;
    }
    const char *Names[9] = {"weld_ms",         "topology_ms",        "tangents_ms",      "write_ms",
                            "meshopt_weld_ms", "meshopt_adjacency_ms", "plain_tangents_ms", "build_vs_meshopt",
                            "tangents_vs_plain"};
    for (int32 Index = 0; Index < 9; ++Index)
    {
        State.counters[Names[Index]] = Sums[Index] / (double)State.iterations();
    }
    State.counters["triangles"] = Mesh.TriangleCount();
}

void Grid500kTriangles(benchmark::State &State)
{
    BuildSideBySide(State, Grid());
}
void Fan2000Triangles(benchmark::State &State)
{
    BuildSideBySide(State, Fan());
}
BENCHMARK(Grid500kTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Fan2000Triangles)->Unit(benchmark::kMillisecond)->Iterations(200);

#else

void MeshoptimizerMissing(benchmark::State &State)
{
    State.SkipWithError("meshoptimizer is not installed: no peer to compare the mesh builder with");
    for (auto _ : State)
    {
    }
}
BENCHMARK(MeshoptimizerMissing);

#endif

} // namespace
