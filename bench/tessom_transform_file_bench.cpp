// Conversion of a whole file to another coordinate system: one skinned mesh
// of a million vertices (a 1000 x 1000 grid with its triangles and
// side-to-neighbour map), converted from Y up to mirrored Z up at unchanged
// units so that repeated runs neither shrink nor grow the data.

#include "rt/tessom_basis_conversion.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_variant_builder.h"
#include "rt/tessom_vertex_data.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{

// Builds one large mesh in memory and times converting it in place, again and again, between two
// bases. The constructor fills the vertex, index and side arrays and links them into a file
// structure; the benchmark computes the conversion once, before timing, and applies it in each
// iteration. Both plan cache settings run on the same static object, so each conversion starts
// from what the last one left.
const int32 GridSide = 1000;

struct MillionVertexFile
{
    art_tool_info Tool;
    std::vector<uint8> Vertices;
    std::vector<int32> Indices;
    std::vector<int32> Sides;
    vertex_data Data;
    tri_topology Topology;
    mesh Mesh;
    mesh *Meshes[1];
    FileInfo File;

    // Fills the vectors before taking their data pointers, since growth would move the storage.
    // The finished object points into itself (File to Meshes to Mesh to Data), so it must stay
    // where it was built.
    MillionVertexFile()
    {
        const MemberDefinition *Layout = StandardVertexLayouts[25];  // skinned, normal, tangent, one UV set
        uint32 Size = GetTotalObjectSize(Layout);
        int32 VertexCount = GridSide * GridSide;
        Vertices.resize((size_t)Size * VertexCount);
        for (int32 V = 0; V < VertexCount; ++V)
        {
            // The grid lies in the plane Y = 0: vertex 2003 is column 3 of row 2, at (3, 0, 2).
            const real32 Position[3] = {(real32)(V % GridSide), 0, (real32)(V / GridSide)};
            const real32 Normal[3] = {0, 1, 0};
            WriteVertexPosition(Layout, &Vertices[(size_t)V * Size], Position);
            WriteVertexNormal(Layout, &Vertices[(size_t)V * Size], Normal);
        }
        for (int32 Row = 0; Row + 1 < GridSide; ++Row)
        {
            for (int32 Col = 0; Col + 1 < GridSide; ++Col)
            {
                int32 A = Row * GridSide + Col;
                const int32 Quad[6] = {A, A + GridSide, A + 1, A + 1, A + GridSide, A + GridSide + 1};
                Indices.insert(Indices.end(), Quad, Quad + 6);
                int32 T = (int32)Indices.size() / 3 - 2;
                // A side is stored as 4 * triangle + side, with -1 for no neighbour. In the first
                // quad T is 0: side 1 of triangle 0 holds 4 (triangle 1, side 0) and that side
                // holds 1 in return. Only this shared diagonal is linked.
                const int32 QuadSides[6] = {-1, 4 * (T + 1), -1, 4 * T + 1, -1, -1};
                Sides.insert(Sides.end(), QuadSides, QuadSides + 6);
            }
        }
        std::memset(&Data, 0, sizeof(Data));
        Data.VertexType = Layout;
        Data.VertexCount = VertexCount;
        Data.Vertices = Vertices.data();
        std::memset(&Topology, 0, sizeof(Topology));
        Topology.IndexCount = (int32)Indices.size();
        Topology.Indices = Indices.data();
        Topology.SideToNeighborCount = (int32)Sides.size();
        Topology.SideToNeighborMap = Sides.data();
        std::memset(&Mesh, 0, sizeof(Mesh));
        Mesh.PrimaryVertexData = &Data;
        Mesh.PrimaryTopology = &Topology;
        Meshes[0] = &Mesh;
        std::memset(&Tool, 0, sizeof(Tool));
        Tool.UnitsPerMeter = 1.0f;
        Tool.RightVector[0] = 1.0f;
        Tool.UpVector[1] = 1.0f;
        Tool.BackVector[2] = 1.0f;
        std::memset(&File, 0, sizeof(File));
        File.ArtToolInfo = &Tool;
        File.MeshCount = 1;
        File.Meshes = Meshes;
    }
};

void TransformFileOfAMillionVertices(benchmark::State &State)
{
    static MillionVertexFile F;
    SetConversionPlanCache(State.range(0) != 0);
    // Right x Up is (0, 1, 0), the opposite of Back, so this basis is left-handed while the file's
    // starts right-handed; the triangle reordering flag below goes with that mirroring.
    const real32 Origin[3] = {0, 0, 0}, Right[3] = {-1, 0, 0}, Up[3] = {0, 0, 1}, Back[3] = {0, -1, 0};
    real32 Affine3[3], L[9], InverseL[9];
    ComputeBasisConversion(&F.File, 1.0f, Origin, Right, Up, Back, Affine3, L, InverseL);
    for (auto _ : State)
    {
        TransformFile(&F.File, Affine3, L, InverseL, TransformFileRenormalize | TransformFileReorderTriangles);
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * F.Data.VertexCount);
    SetConversionPlanCache(true);
}
BENCHMARK(TransformFileOfAMillionVertices)->ArgName("plan_cache")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
