#include "rt/tessom_mesh_builder.h"

#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_variant_builder.h"
#include "rt/tessom_vertex_data.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace
{

// ------------------------------------------------------------- fixtures

struct CornerInput
{
    int32 Point;
    real32 Normal[3];
    real32 UV[2];
};

struct TriangleInput
{
    CornerInput Corners[3];
    int32 Material;
};

struct MeshInput
{
    std::vector<std::vector<real32>> Points;  // x, y, z
    std::vector<TriangleInput> Triangles;
    int32 MaterialCount = 1;
};

// The written results in buffers of exactly the reported sizes, with guard
// bytes behind each.
struct BuiltMesh
{
    std::vector<uint8> DataMemory, TopologyMemory;
    uint32 DataSize = 0, TopologySize = 0;
    vertex_data *Data = 0;
    tri_topology *Topology = 0;
    std::vector<int32> PushOrderTriangleMap;
    std::vector<int32> InputVertexOf;
};

const uint32 GuardBytes = 64;
const uint8 GuardValue = 0xA5;

void PushMesh(MeshBuilder *Builder, const MeshInput &Input)
{
    for (const std::vector<real32> &Point : Input.Points)
    {
        SetBuilderPosition(Builder, Point[0], Point[1], Point[2]);
        PushBuilderVertex(Builder);
    }
    for (const TriangleInput &Triangle : Input.Triangles)
    {
        for (int32 Corner = 0; Corner < 3; ++Corner)
        {
            const CornerInput &C = Triangle.Corners[Corner];
            SetBuilderCornerVertex(Builder, Corner, C.Point);
            SetBuilderCornerNormal(Builder, Corner, C.Normal[0], C.Normal[1], C.Normal[2]);
            const real32 Channel[4] = {C.UV[0], C.UV[1], 0.0f, 0.0f};
            SetBuilderCornerChannel(Builder, Corner, 0, Channel);
        }
        SetBuilderTriangleMaterial(Builder, Triangle.Material);
        PushBuilderTriangle(Builder);
    }
}

void WriteResults(MeshBuilder *Builder, BuiltMesh *Mesh)
{
    Mesh->DataSize = GetVertexDataResultSize(Builder);
    Mesh->TopologySize = GetTopologyResultSize(Builder);
    Mesh->DataMemory.assign(Mesh->DataSize + GuardBytes, GuardValue);
    Mesh->TopologyMemory.assign(Mesh->TopologySize + GuardBytes, GuardValue);
    const int32 *Map = GetBuilderVertexTriangleMap(Builder);
    Mesh->PushOrderTriangleMap.assign(Map, Map + GetBuilderResultVertexCount(Builder));
    for (int32 Vertex = 0; Vertex < GetBuilderResultVertexCount(Builder); ++Vertex)
    {
        Mesh->InputVertexOf.push_back(FindInputVertex(Builder, Vertex));
    }
    FinishMeshBuilder(Builder, Mesh->DataMemory.data(), &Mesh->Data, Mesh->TopologyMemory.data(), &Mesh->Topology);
}

BuiltMesh BuildMesh(const MemberDefinition *Layout, const MeshInput &Input, bool Tangents = false)
{
    BuiltMesh Mesh;
    MeshBuilder *Builder = NewMeshBuilder((int32)Input.Points.size(), (int32)Input.Triangles.size(),
                                          Input.MaterialCount, 0, Layout);
    EXPECT_TRUE(Builder);
    PushMesh(Builder, Input);
    if (Tangents)
    {
        GenerateBuilderTangentFrames(Builder);
    }
    WriteResults(Builder, &Mesh);
    return Mesh;
}

CornerInput Corner(int32 Point, real32 U, real32 V, real32 NormalX = 0.0f)
{
    return CornerInput{Point, {NormalX, 0.0f, 1.0f}, {U, V}};
}

// The unit quad 0 (0,0), 1 (1,0), 2 (1,1), 3 (0,1) as triangles (0, 1, 2)
// and (0, 2, 3), sharing the edge 0-2; texture coordinates (u, 1 - v) as the
// exporter hands them over.
MeshInput UnitQuad()
{
    MeshInput Input;
    Input.Points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Input.Triangles = {{{Corner(0, 0, 1), Corner(1, 1, 1), Corner(2, 1, 0)}, 0},
                       {{Corner(0, 0, 1), Corner(2, 1, 0), Corner(3, 0, 0)}, 0}};
    return Input;
}

struct Vertex8
{
    real32 Position[3];
    real32 Normal[3];
    real32 UV[2];
};

const Vertex8 &VertexOf(const BuiltMesh &Mesh, int32 Index)
{
    return ((const Vertex8 *)Mesh.Data->Vertices)[Index];
}

std::vector<int32> Ints(const int32 *Values, int32 Count)
{
    return std::vector<int32>(Values, Values + Count);
}

// True when every byte from Begin to End lies in Memory's first Size bytes
// and the guard behind them is untouched.
bool WrittenWithin(const std::vector<uint8> &Memory, uint32 Size, const void *Begin, const void *End)
{
    const uint8 *Base = Memory.data();
    for (uint32 Index = Size; Index < Memory.size(); ++Index)
    {
        if (Memory[Index] != GuardValue)
        {
            return false;
        }
    }
    return (const uint8 *)Begin >= Base && (const uint8 *)End <= Base + Size;
}

// --------------------------------------------------------- quad and sizes

TEST(MeshBuilder, QuadWeldsToFourVerticesAndWritesExactlyItsSizes)
{
    const char *Names[] = {"Position", "Normal", "map1"};
    MeshInput Input = UnitQuad();
    MeshBuilder *Builder = NewMeshBuilder(4, 2, 1, 0, PositionNormalUVLayout);
    ASSERT_TRUE(Builder);
    SetMeshChannelNames(Builder, 3, Names);
    PushMesh(Builder, Input);
    BuiltMesh Mesh;
    WriteResults(Builder, &Mesh);
    ASSERT_TRUE(Mesh.Data && Mesh.Topology);

    const vertex_data &Data = *Mesh.Data;
    EXPECT_EQ(4, Data.VertexCount);
    ASSERT_NE(PositionNormalUVLayout, Data.VertexType);
    EXPECT_EQ(0, std::memcmp(PositionNormalUVLayout, Data.VertexType, GetTotalTypeSize(PositionNormalUVLayout)));
    ASSERT_EQ(3, Data.VertexComponentNameCount);
    EXPECT_STREQ("Position", Data.VertexComponentNames[0]);
    EXPECT_STREQ("map1", Data.VertexComponentNames[2]);
    EXPECT_EQ(0, Data.VertexAnnotationSetCount);
    EXPECT_EQ(1.0f, VertexOf(Mesh, 2).Position[1]);
    EXPECT_EQ(0.0f, VertexOf(Mesh, 2).UV[1]);
    EXPECT_EQ(1.0f, VertexOf(Mesh, 3).Normal[2]);
    // The name characters are the last part: the final terminator is the
    // block's last byte.
    const char *LastName = Data.VertexComponentNames[2];
    EXPECT_TRUE(WrittenWithin(Mesh.DataMemory, Mesh.DataSize, Mesh.Data, LastName + 5));
    EXPECT_EQ(Mesh.DataMemory.data() + Mesh.DataSize, (const uint8 *)LastName + 5);

    const tri_topology &Topology = *Mesh.Topology;
    ASSERT_EQ(6, Topology.IndexCount);
    // Written newest first within the material.
    EXPECT_EQ((std::vector<int32>{0, 2, 3, 0, 1, 2}), Ints(Topology.Indices, 6));
    EXPECT_EQ(0, Topology.Index16Count);
    EXPECT_EQ(nullptr, Topology.Indices16);
    ASSERT_EQ(1, Topology.GroupCount);
    EXPECT_EQ(0, Topology.Groups[0].MaterialIndex);
    EXPECT_EQ(2, Topology.Groups[0].TriCount);
    EXPECT_EQ((std::vector<int32>{0, 1, 2, 3}), Ints(Topology.VertexToVertexMap, 4));
    // Written triangle 0 is (0, 2, 3): side 0 (0-2) meets side 2 of written
    // triangle 1 (1, 2, 0... as (0, 1, 2): side 2 runs 2-0), code 6.
    EXPECT_EQ((std::vector<int32>{6, 1, 2, 4, 5, 0}), Ints(Topology.SideToNeighborMap, 6));
    EXPECT_EQ(0, Topology.BonesForTriangleCount);
    EXPECT_EQ(0, Topology.TriAnnotationSetCount);
    EXPECT_TRUE(WrittenWithin(Mesh.TopologyMemory, Mesh.TopologySize, Mesh.Topology,
                              Topology.SideToNeighborMap + 6));
    EXPECT_EQ(Mesh.TopologyMemory.data() + Mesh.TopologySize, (const uint8 *)(Topology.SideToNeighborMap + 6));
}

TEST(MeshBuilder, NamesNotSetAreWrittenEmptyAndAWrongNameCountIsRefused)
{
    const char *Names[] = {"Position", "Normal"};
    LogCapture Log;
    MeshBuilder *Builder = NewMeshBuilder(0, 0, 1, 0, PositionNormalUVLayout);
    SetMeshChannelNames(Builder, 2, Names);
    EXPECT_EQ(1, Log.CountContaining(LogError,
                                     "ChannelCount == GetVertexComponentCount(Builder.VertexType) was not true"));
    BuiltMesh Mesh;
    WriteResults(Builder, &Mesh);
    ASSERT_TRUE(Mesh.Data && Mesh.Topology);
    ASSERT_EQ(3, Mesh.Data->VertexComponentNameCount);
    EXPECT_STREQ("", Mesh.Data->VertexComponentNames[0]);
    EXPECT_EQ(0, Mesh.Data->VertexCount);
    EXPECT_EQ(0, Mesh.Topology->IndexCount);
    EXPECT_EQ(nullptr, Mesh.Topology->Indices);
    EXPECT_EQ(0, Mesh.Topology->GroupCount);
}

// ---------------------------------------------------------------- welding

TEST(MeshBuilder, CornersWeldWithinTheToleranceAndSplitBeyondIt)
{
    struct Case
    {
        const char *What;
        real32 NormalX, V;  // of the second triangle's corner at point 2
        int32 Vertices;
    } Cases[] = {
        {"equal", 0.0f, 0.0f, 4},
        {"normal 0.0009 off", 0.0009f, 0.0f, 4},
        {"normal 0.002 off", 0.002f, 0.0f, 5},
        {"texture coordinate 0.0009 off", 0.0f, 0.0009f, 4},
        {"texture coordinate 0.002 off", 0.0f, 0.002f, 5},
    };
    for (const Case &C : Cases)
    {
        MeshInput Input = UnitQuad();
        Input.Triangles[1].Corners[1] = Corner(2, 1, C.V, C.NormalX);
        BuiltMesh Mesh = BuildMesh(PositionNormalUVLayout, Input);
        ASSERT_TRUE(Mesh.Topology) << C.What;
        EXPECT_EQ(C.Vertices, Mesh.Data->VertexCount) << C.What;
        // Sides meet across split vertices: the shared edge still pairs up.
        EXPECT_EQ((std::vector<int32>{6, 1, 2, 4, 5, 0}), Ints(Mesh.Topology->SideToNeighborMap, 6)) << C.What;
        if (C.Vertices == 5)
        {
            // Written triangle 0 is the second one pushed: its corner at
            // point 2 is the new vertex 4, in a ring with point 2's slot.
            EXPECT_EQ(4, Mesh.Topology->Indices[1]) << C.What;
            EXPECT_EQ((std::vector<int32>{0, 1, 4, 3, 2}), Ints(Mesh.Topology->VertexToVertexMap, 5)) << C.What;
            EXPECT_EQ(2, Mesh.InputVertexOf[4]) << C.What;
            EXPECT_EQ(C.NormalX, VertexOf(Mesh, 4).Normal[0]) << C.What;
            EXPECT_EQ(1.0f, VertexOf(Mesh, 4).Position[0]) << C.What;
        }
    }
}

// Attributes are compared as the layout stores them: normals 0.002 apart
// that round to the same 8-bit value weld.
TEST(MeshBuilder, WeldingComparesTheStoredForm)
{
    const MemberDefinition PackedNormals[] = {DefineMember(Real32Member, "Position", 0, 3),
                                              DefineMember(BinormalInt8Member, "Normal", 0, 3),
                                              DefineMember(Real32Member, "TextureCoordinates0", 0, 2),
                                              DefineMember(EndMember)};
    MeshInput Input = UnitQuad();
    Input.Triangles[0].Corners[2] = Corner(2, 0, 0, 0.5f);
    Input.Triangles[1].Corners[1] = Corner(2, 0, 0, 0.502f);  // both store 64
    EXPECT_EQ(4, BuildMesh(PackedNormals, Input).Data->VertexCount);
    Input.Triangles[1].Corners[1] = Corner(2, 0, 0, 0.51f);  // stores 65
    EXPECT_EQ(5, BuildMesh(PackedNormals, Input).Data->VertexCount);
}

struct FrameVertex  // Position, Normal, Tangent, Binormal, TangentBinormalCross, TextureCoordinates0
{
    real32 Position[3];
    real32 Normal[3];
    real32 Tangent[3];
    real32 Binormal[3];
    real32 Cross[3];
    real32 UV[2];
};

const MemberDefinition FrameLayout[] = {
    DefineMember(Real32Member, "Position", 0, 3), DefineMember(Real32Member, "Normal", 0, 3),
    DefineMember(Real32Member, "Tangent", 0, 3),  DefineMember(Real32Member, "Binormal", 0, 3),
    DefineMember(Real32Member, "TangentBinormalCross", 0, 3), DefineMember(Real32Member, "TextureCoordinates0", 0, 2),
    DefineMember(EndMember)};

// A point used by many triangles with distinct coordinates keeps one vertex
// per triangle and every triangle its own; its tangent frames are averaged
// over a ring of a thousand vertices in milliseconds.
TEST(MeshBuilder, PoleOfAThousandTrianglesSplitsItsPointOncePerTriangle)
{
    const int32 Count = 1000;
    MeshInput Input;
    Input.Points.push_back({0, 0, 1});
    for (int32 Index = 0; Index < Count; ++Index)
    {
        real32 Angle = 6.2831853f * (real32)Index / Count;
        Input.Points.push_back({std::cos(Angle), std::sin(Angle), 0});
    }
    for (int32 Index = 0; Index < Count; ++Index)
    {
        // The texture wraps four times round, so pole coordinates lie 0.004
        // apart, well beyond the welding tolerance.
        const real32 Span = 4.0f / Count;
        Input.Triangles.push_back({{Corner(0, Span * (Index + 0.5f), 0), Corner(1 + Index, Span * Index, 1),
                                    Corner(1 + (Index + 1) % Count, Span * (Index + 1), 1)},
                                   0});
    }
    BuiltMesh Mesh = BuildMesh(FrameLayout, Input, true);
    ASSERT_TRUE(Mesh.Topology);
    // The pole splits 1000 ways; the rim seam at u = 0 / 1 splits once.
    EXPECT_EQ(1 + Count + (Count - 1) + 1, Mesh.Data->VertexCount);
    std::set<int32> PoleVertices;
    for (int32 Triangle = 0; Triangle < Count; ++Triangle)
    {
        PoleVertices.insert(Mesh.Topology->Indices[3 * Triangle]);
    }
    EXPECT_EQ((size_t)Count, PoleVertices.size());
    int32 RingSize = 1;
    for (int32 Vertex = Mesh.Topology->VertexToVertexMap[0]; Vertex != 0 && RingSize <= Count; ++RingSize)
    {
        Vertex = Mesh.Topology->VertexToVertexMap[Vertex];
    }
    EXPECT_EQ(Count, RingSize);
    const FrameVertex *Vertices = (const FrameVertex *)Mesh.Data->Vertices;
    for (int32 Vertex = 0; Vertex < Mesh.Data->VertexCount; ++Vertex)
    {
        ASSERT_NEAR(1.0f, VectorLength3(Vertices[Vertex].Tangent), 1e-5f) << Vertex;
    }
}

// --------------------------------------------------- materials and maps

// Triangles pushed with materials 1, 0, 1 are written as material 0's
// triangle, then material 1's second and first.
TEST(MeshBuilder, MaterialsRegroupTrianglesAndEveryMapFollowsTheWrittenOrder)
{
    MeshInput Input;
    Input.MaterialCount = 2;
    Input.Points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    Input.Triangles = {{{Corner(0, 0, 1), Corner(1, 1, 1), Corner(2, 1, 0)}, 1},
                       {{Corner(0, 0, 1), Corner(2, 1, 0), Corner(3, 0, 0)}, 0},
                       {{Corner(1, 1, 1), Corner(4, 2, 1), Corner(2, 1, 0.5f)}, 1}};
    BuiltMesh Mesh = BuildMesh(PositionNormalUVLayout, Input);
    const tri_topology &Topology = *Mesh.Topology;
    ASSERT_EQ(2, Topology.GroupCount);
    EXPECT_EQ((std::vector<int32>{0, 0, 1, 1, 1, 2}),
              (std::vector<int32>{Topology.Groups[0].MaterialIndex, Topology.Groups[0].TriFirst,
                                  Topology.Groups[0].TriCount, Topology.Groups[1].MaterialIndex,
                                  Topology.Groups[1].TriFirst, Topology.Groups[1].TriCount}));
    // Point 2 of the third triangle has other coordinates: vertex 5.
    EXPECT_EQ((std::vector<int32>{0, 2, 3, 1, 4, 5, 0, 1, 2}), Ints(Topology.Indices, 9));

    // The builder's own map is in push order; the written one names, for
    // every vertex, the written triangle whose corner created it.
    EXPECT_EQ((std::vector<int32>{0, 0, 0, 1, 2, 2}), Mesh.PushOrderTriangleMap);
    EXPECT_EQ((std::vector<int32>{2, 2, 2, 0, 1, 1}), Ints(Topology.VertexToTriangleMap, 6));
    for (int32 Vertex = 0; Vertex < 6; ++Vertex)
    {
        const int32 *Triangle = &Topology.Indices[3 * Topology.VertexToTriangleMap[Vertex]];
        EXPECT_TRUE(Triangle[0] == Vertex || Triangle[1] == Vertex || Triangle[2] == Vertex) << Vertex;
    }
    // Side codes name written triangles: the edge 1-2 is side 2 of written
    // triangle 1 (code 6) and side 1 of written triangle 2 (code 9).
    EXPECT_EQ((std::vector<int32>{10, 1, 2, 4, 5, 9, 8, 6, 0}), Ints(Topology.SideToNeighborMap, 9));
}

TEST(MeshBuilder, SidesOfAnEdgeSharedByThreeTrianglesMapRoundInWrittenOrder)
{
    MeshInput Input;
    Input.Points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
    Input.Triangles = {{{Corner(0, 0, 0), Corner(1, 0, 0), Corner(2, 0, 0)}, 0},
                       {{Corner(1, 0, 0), Corner(0, 0, 0), Corner(3, 0, 0)}, 0},
                       {{Corner(0, 0, 0), Corner(1, 0, 0), Corner(4, 0, 0)}, 0}};
    BuiltMesh Mesh = BuildMesh(PositionNormalUVLayout, Input);
    // Written order: pushed 2, 1, 0; the edge 0-1 is side 0 of each.
    EXPECT_EQ((std::vector<int32>{4, 1, 2, 8, 5, 6, 0, 9, 10}), Ints(Mesh.Topology->SideToNeighborMap, 9));
}

TEST(MeshBuilder, UnusedInputPointKeepsItsSlotWithoutMaps)
{
    MeshInput Input = UnitQuad();
    Input.Points.push_back({5, 6, 7});
    BuiltMesh Mesh = BuildMesh(PositionNormalUVLayout, Input);
    ASSERT_EQ(5, Mesh.Data->VertexCount);
    const Vertex8 &Unused = VertexOf(Mesh, 4);
    EXPECT_EQ(6.0f, Unused.Position[1]);
    EXPECT_EQ(0.0f, Unused.Normal[2]);
    EXPECT_EQ(-1, Mesh.Topology->VertexToVertexMap[4]);
    EXPECT_EQ(-1, Mesh.Topology->VertexToTriangleMap[4]);
    EXPECT_EQ(4, Mesh.InputVertexOf[4]);
}

// ------------------------------------------------------------------ skins

struct SkinnedVertex  // layout 22
{
    real32 Position[3];
    uint8 Weights[2];
    uint8 Indices[2];
    real32 Normal[3];
    real32 UV[2];
} __attribute__((packed));

TEST(MeshBuilder, SkinsKeepTheHeaviestBonesSummingExactlyToOne)
{
    const MemberDefinition *Layout = StandardVertexLayouts[21];
    ASSERT_EQ(sizeof(SkinnedVertex), GetTotalObjectSize(Layout));
    struct Case
    {
        const char *What;
        std::vector<std::pair<int32, real32>> Influences;
        uint8 Bones[2];
        uint8 Weights[2];
        int Warnings;
    } Cases[] = {
        // Equal weights keep the lower bone first; 127.5 rounds up twice and
        // the surplus comes off the lighter entry.
        {"three bones", {{3, 0.5f}, {1, 0.5f}, {7, 0.2f}}, {1, 3}, {128, 127}, 0},
        {"scaled to one", {{2, 0.25f}, {5, 0.75f}, {2, 0.25f}}, {5, 2}, {153, 102}, 0},
        {"no positive weight", {{4, 0.0f}, {6, -1.0f}}, {0, 0}, {255, 0}, 0},
        {"no weights", {}, {0, 0}, {255, 0}, 0},
        // Bone 300 cannot be stored in 8 bits (it would read as bone 44).
        {"bone beyond 8 bits", {{300, 0.9f}, {9, 0.1f}}, {9, 0}, {255, 0}, 1},
    };
    for (const Case &C : Cases)
    {
        LogCapture Log;
        MeshBuilder *Builder = NewMeshBuilder(2, 0, 1, 400, Layout);
        for (int32 Point = 0; Point < 2; ++Point)  // the warning comes once
        {
            SetBuilderPosition(Builder, 1, 2, 3);
            for (const auto &Influence : C.Influences)
            {
                AddBuilderWeight(Builder, Influence.first, Influence.second);
            }
            PushBuilderVertex(Builder);
        }
        const SkinnedVertex &V = ((const SkinnedVertex *)GetBuilderResultVertices(Builder))[1];
        EXPECT_EQ(C.Bones[0], V.Indices[0]) << C.What;
        EXPECT_EQ(C.Bones[1], V.Indices[1]) << C.What;
        EXPECT_EQ(C.Weights[0], V.Weights[0]) << C.What;
        EXPECT_EQ(C.Weights[1], V.Weights[1]) << C.What;
        EXPECT_EQ(3.0f, V.Position[2]) << C.What;
        EXPECT_EQ(C.Warnings, Log.CountContaining(LogWarning, "Bone 300 does not fit")) << C.What;
        EXPECT_EQ(0, Log.Count(LogError)) << C.What;
        FreeMeshBuilder(Builder);
    }
}

// ----------------------------------------------------- tangent frames

// The quad's second triangle mapped mirrored (its u runs the other way):
// every point it shares with the first triangle splits into one vertex per
// handedness, and each split vertex names the triangle that made it.
TEST(MeshBuilder, TangentSplitsReachTheVertexMapsAndTheFrames)
{
    MeshInput Input = UnitQuad();
    Input.Triangles[1] = {{Corner(0, 2, 1), Corner(2, 1, 0), Corner(3, 2, 0)}, 0};
    BuiltMesh Mesh = BuildMesh(FrameLayout, Input, true);
    ASSERT_TRUE(Mesh.Topology);
    // Welding splits point 0 (other coordinates: vertex 4). The first
    // triangle is of positive handedness, the second negative, so each of
    // the second's corners moves to a copy (5, 6, 7) and vertices 3 and 4,
    // which only it used, are left unused.
    ASSERT_EQ(8, Mesh.Data->VertexCount);
    const tri_topology &Topology = *Mesh.Topology;
    EXPECT_EQ((std::vector<int32>{5, 6, 7, 0, 1, 2}), Ints(Topology.Indices, 6));
    EXPECT_EQ((std::vector<int32>{1, 1, 1, -1, -1, 0, 0, 0}), Ints(Topology.VertexToTriangleMap, 8));
    EXPECT_EQ((std::vector<int32>{0, 1, 2, 3, 0, 0, 2, 3}), Mesh.InputVertexOf);
    for (int32 Vertex = 0; Vertex < Mesh.Data->VertexCount; ++Vertex)
    {
        int32 Triangle = Topology.VertexToTriangleMap[Vertex];
        if (Triangle < 0)
        {
            continue;  // left behind by a split
        }
        const int32 *Corners = &Topology.Indices[3 * Triangle];
        EXPECT_TRUE(Corners[0] == Vertex || Corners[1] == Vertex || Corners[2] == Vertex) << Vertex;
        const FrameVertex &V = ((const FrameVertex *)Mesh.Data->Vertices)[Vertex];
        EXPECT_NEAR(1.0f, VectorLength3(V.Tangent), 1e-5f) << Vertex;
        EXPECT_NEAR(1.0f, VectorLength3(V.Cross), 1e-5f) << Vertex;
    }
    // Each written triangle's corners agree on handedness.
    for (int32 Triangle = 0; Triangle < 2; ++Triangle)
    {
        std::set<bool> Hands;
        for (int32 Corner = 0; Corner < 3; ++Corner)
        {
            const FrameVertex &V = ((const FrameVertex *)Mesh.Data->Vertices)[Topology.Indices[3 * Triangle + Corner]];
            real32 Cross[3];
            VectorCrossProduct3(Cross, V.Tangent, V.Binormal);
            Hands.insert(InnerProduct3(Cross, V.Cross) < 0);
        }
        EXPECT_EQ(1u, Hands.size()) << Triangle;
    }
}

// --------------------------------------------------------------- failures

TEST(MeshBuilder, CountsThatCannotBeAllocatedFailCleanly)
{
    struct Case
    {
        int32 Vertices, Triangles, Materials, Bones;
        const MemberDefinition *Layout;
        const char *Logged;
    } Cases[] = {
        // Room beyond 32 bits: for the vertices and their maps, for the
        // vertex bytes alone, for the triangles. (Failing allocations are
        // swept below.)
        {100, 400000000, 1, 0, PositionNormalUVLayout, "Unable to allocate a mesh builder"},
        {INT32_MAX, 0, 1, 0, PositionNormalUVLayout, "Unable to allocate a mesh builder"},
        {2000000, 20000000, 1, 0, PositionNormalUVLayout, "Unable to allocate a mesh builder"},
        {-1, 0, 1, 0, PositionNormalUVLayout, "Invalid mesh builder counts"},
        {1, 1, 1, 0, 0, "needs a vertex layout"},
    };
    for (const Case &C : Cases)
    {
        LogCapture Log;
        void *Mark = MarkLeakCheck();
        EXPECT_EQ(nullptr, NewMeshBuilder(C.Vertices, C.Triangles, C.Materials, C.Bones, C.Layout)) << C.Vertices;
        EXPECT_EQ(1, Log.CountContaining(LogError, C.Logged)) << C.Vertices;
        EXPECT_TRUE(ReportLeaksSince(Mark));
    }
}

TEST(MeshBuilder, EveryAllocationFailureGivesNoBuilderAndNoLeak)
{
    int Failures = SweepAllocationFailures(
        0,
        [] {
            MeshBuilder *Builder = NewMeshBuilder(4, 2, 1, 3, StandardVertexLayouts[21]);
            FreeMeshBuilder(Builder);
            return Builder != 0;
        },
        [](int) {});
    EXPECT_LE(2, Failures);
}

TEST(MeshBuilder, TangentFramesWithoutMemoryLeaveTheMeshAsItWas)
{
    MeshInput Input = UnitQuad();
    MeshBuilder *Builder = NewMeshBuilder(4, 2, 1, 0, FrameLayout);
    PushMesh(Builder, Input);
    for (int Fail = 0; Fail < 3; ++Fail)
    {
        LogCapture Log;
        AllocationFaults Faults;
        Faults.FailOnly(Fail);
        GenerateBuilderTangentFrames(Builder);
        EXPECT_EQ(1, Log.CountContaining(LogError, "Unable to add tangent frames")) << Fail;
        EXPECT_EQ(4, GetBuilderResultVertexCount(Builder));
        EXPECT_EQ(0.0f, ((const FrameVertex *)GetBuilderResultVertices(Builder))[1].Tangent[0]);
    }
    GenerateBuilderTangentFrames(Builder);
    EXPECT_FLOAT_EQ(-1.0f, ((const FrameVertex *)GetBuilderResultVertices(Builder))[1].Tangent[0]);
    FreeMeshBuilder(Builder);
}

TEST(MeshBuilder, CallsBeyondItsRoomAreLoggedAndIgnored)
{
    LogCapture Log;
    // No materials: material 0 exists all the same.
    MeshBuilder *Builder = NewMeshBuilder(3, 1, 0, 2, PositionNormalUVLayout);
    for (int32 Point = 0; Point < 4; ++Point)
    {
        PushBuilderVertex(Builder);
    }
    AddBuilderWeight(Builder, 2, 1.0f);
    SetBuilderCornerVertex(Builder, 3, 0);
    const real32 Values[4] = {1, 2, 3, 4};
    SetBuilderCornerChannel(Builder, 0, 1, Values);
    SetBuilderTriangleMaterial(Builder, 1);
    SetBuilderCornerVertex(Builder, 2, 3);  // no such point: the triangle is left out
    PushBuilderTriangle(Builder);
    for (int32 Triangle = 0; Triangle < 3; ++Triangle)  // room for two
    {
        SetBuilderCornerVertex(Builder, 1, 1);
        SetBuilderCornerVertex(Builder, 2, 2);
        PushBuilderTriangle(Builder);
    }
    EXPECT_EQ(1, Log.CountContaining(LogError, "room for 3 vertices"));
    EXPECT_EQ(1, Log.CountContaining(LogError, "bone index 2 is outside [0, 2)"));
    EXPECT_EQ(1, Log.CountContaining(LogError, "corner 3 is outside [0, 3)"));
    EXPECT_EQ(1, Log.CountContaining(LogError, "channel 1 is outside [0, 1)"));
    EXPECT_EQ(1, Log.CountContaining(LogError, "material 1 is outside [0, 1)"));
    EXPECT_EQ(1, Log.CountContaining(LogError, "triangle corner vertex 3 is outside [0, 3)"));
    EXPECT_EQ(1, Log.CountContaining(LogError, "room for 2 triangles"));
    BuiltMesh Mesh;
    WriteResults(Builder, &Mesh);
    ASSERT_TRUE(Mesh.Topology);
    EXPECT_EQ(6, Mesh.Topology->IndexCount);
    ASSERT_EQ(1, Mesh.Topology->GroupCount);
    EXPECT_EQ(0, Mesh.Topology->Groups[0].MaterialIndex);
    EXPECT_EQ(-1, FindInputVertex(0, 0));
    EXPECT_EQ(0, GetVertexDataResultSize(0));
    vertex_data *Data = (vertex_data *)1;
    tri_topology *Topology = (tri_topology *)1;
    WriteMeshBuilderResults(0, 0, &Data, 0, &Topology);
    EXPECT_EQ(nullptr, Data);
    EXPECT_EQ(nullptr, Topology);
}

} // namespace
