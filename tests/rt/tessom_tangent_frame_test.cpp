#include "rt/tessom_tangent_frame.h"

#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_vertex_data.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Position, Normal, TextureCoordinates0[2], DiffuseColor0[4]: the frames
// read the first three, the colour only rides along.
struct ColouredVertex
{
    real32 Position[3];
    real32 Normal[3];
    real32 UV[2];
    real32 Colour[4];
};

const MemberDefinition ColouredLayout[] = {
    DefineMember(Real32Member, "Position", 0, 3), DefineMember(Real32Member, "Normal", 0, 3),
    DefineMember(Real32Member, "TextureCoordinates0", 0, 2), DefineMember(Real32Member, "DiffuseColor0", 0, 4),
    DefineMember(EndMember)};

struct Frame
{
    real32 Tangent[3];
    real32 Binormal[3];
    real32 Cross[3];
};
static_assert(sizeof(Frame) == sizeof(real32) * TangentFrameRealCount, "a frame is nine reals");

// A mesh for BuildTangentFrames with room for the splits it may make; every
// vertex starts as a ring of its own.
struct FrameMesh
{
    std::vector<ColouredVertex> Vertices;
    std::vector<int32> Triangles;
    std::vector<int32> Ring;
    std::vector<Frame> Frames;
    int32 Count = 0;

    int32 Add(real32 X, real32 Y, real32 U, real32 V, real32 Red = 0.0f)
    {
        Vertices.push_back(ColouredVertex{{X, Y, 0}, {0, 0, 1}, {U, V}, {Red, 0, 0, 1}});
        Ring.push_back(-1);
        return (int32)Vertices.size() - 1;
    }
    void Link(int32 A, int32 B)  // A and B come from one point
    {
        Ring[A] = B;
        Ring[B] = A;
    }
    void Build()
    {
        int32 Original = (int32)Vertices.size();
        size_t Room = Vertices.size() + Triangles.size();
        Vertices.resize(Room);
        Ring.resize(Room, -7);
        Frames.assign(Room, Frame{});
        std::vector<Frame> TriangleFrames(Triangles.size() / 3);
        Count = BuildTangentFrames((int32)Triangles.size() / 3, Triangles.data(), (real32 *)TriangleFrames.data(),
                                   Original, ColouredLayout, Vertices.data(), (real32 *)Frames.data(), Ring.data());
    }
};

// The unit quad 0 (0,0), 1 (1,0), 2 (1,1), 3 (0,1), coordinates (u, 1 - v)
// as the exporter hands them over: every triangle of positive handedness.
void AddUnitQuad(FrameMesh *Mesh)
{
    Mesh->Add(0, 0, 0, 1);
    Mesh->Add(1, 0, 1, 1);
    Mesh->Add(1, 1, 1, 0);
    Mesh->Add(0, 1, 0, 0);
    Mesh->Triangles = {0, 1, 2, 0, 2, 3};
}

void ExpectVector(real32 X, real32 Y, real32 Z, const real32 *V, const char *What)
{
    EXPECT_NEAR(X, V[0], 1e-6f) << What;
    EXPECT_NEAR(Y, V[1], 1e-6f) << What;
    EXPECT_NEAR(Z, V[2], 1e-6f) << What;
}

// Unit tangent and binormal, both at right angles to the unit cross.
void ExpectOrthonormal(const Frame &F, const char *What)
{
    EXPECT_NEAR(1.0f, VectorLength3(F.Tangent), 1e-5f) << What;
    EXPECT_NEAR(1.0f, VectorLength3(F.Binormal), 1e-5f) << What;
    EXPECT_NEAR(1.0f, VectorLength3(F.Cross), 1e-5f) << What;
    EXPECT_NEAR(0.0f, InnerProduct3(F.Tangent, F.Cross), 1e-5f) << What;
    EXPECT_NEAR(0.0f, InnerProduct3(F.Binormal, F.Cross), 1e-5f) << What;
}

// A final frame of the usual mapping (the continuous quad's: tangent -x,
// binormal +y, cross +z) has (Tangent x Binormal) . Cross negative; one of a
// mirrored mapping positive.
bool IsMirrored(const Frame &F)
{
    real32 Cross[3];
    VectorCrossProduct3(Cross, F.Tangent, F.Binormal);
    return InnerProduct3(Cross, F.Cross) > 0.0f;
}

TEST(TangentFrames, ContinuousQuadPointsAgainstIncreasingCoordinatesWithoutSplits)
{
    FrameMesh Mesh;
    AddUnitQuad(&Mesh);
    Mesh.Build();
    ASSERT_EQ(4, Mesh.Count);
    for (int32 Vertex = 0; Vertex < 4; ++Vertex)
    {
        // u grows along +x and the handed-over v along -y.
        ExpectVector(-1, 0, 0, Mesh.Frames[Vertex].Tangent, "tangent");
        ExpectVector(0, 1, 0, Mesh.Frames[Vertex].Binormal, "binormal");
        ExpectVector(0, 0, 1, Mesh.Frames[Vertex].Cross, "cross");
    }
    EXPECT_EQ((std::vector<int32>{0, 1, 2, 0, 2, 3}), Mesh.Triangles);
}

// The second triangle mapped onto the same part of the texture as the first,
// mirrored across their shared edge: each of its corners moves to a copy of
// negative handedness (the fresh vertex counts as positive, so its own
// corner 3 moves too and vertex 3 is left unused).
TEST(TangentFrames, MirroredMappingSplitsOneVertexPerHandedness)
{
    FrameMesh Mesh;
    AddUnitQuad(&Mesh);
    Mesh.Vertices[3].UV[0] = 1.0f;
    Mesh.Vertices[3].UV[1] = 1.0f;
    Mesh.Build();
    ASSERT_EQ(7, Mesh.Count);
    EXPECT_EQ((std::vector<int32>{0, 1, 2, 4, 5, 6}), Mesh.Triangles);
    EXPECT_EQ((std::vector<int32>{4, -1, 5, 6, 0, 2, 3}), std::vector<int32>(Mesh.Ring.begin(), Mesh.Ring.begin() + 7));
    for (int32 Vertex : {0, 1, 2})
    {
        EXPECT_FALSE(IsMirrored(Mesh.Frames[Vertex])) << Vertex;
    }
    for (int32 Vertex : {4, 5, 6})
    {
        EXPECT_TRUE(IsMirrored(Mesh.Frames[Vertex])) << Vertex;
        ExpectOrthonormal(Mesh.Frames[Vertex], "split vertex");
    }
    EXPECT_EQ(1.0f, Mesh.Vertices[5].Position[1]);
}

// Two vertices of one point that differ only in colour, each used by a
// mirrored triangle: each corner moves to a copy of its own vertex, never to
// the other's copy with the other colour.
TEST(TangentFrames, SplitCornersKeepTheirOwnVertexData)
{
    FrameMesh Mesh;
    int32 Red = Mesh.Add(0, 0, 0, 0, 1.0f);
    int32 Blue = Mesh.Add(0, 0, 0, 0, 0.5f);
    Mesh.Link(Red, Blue);
    int32 A1 = Mesh.Add(1, 0, 1, 0), A2 = Mesh.Add(0, 1, 0, 1);  // mirrored
    int32 B1 = Mesh.Add(0, -1, 1, 0), B2 = Mesh.Add(1, -1, 0, 1);
    Mesh.Triangles = {Red, A1, A2, Blue, B1, B2};
    Mesh.Build();
    for (int32 Triangle = 0; Triangle < 2; ++Triangle)
    {
        int32 Pole = Mesh.Triangles[3 * Triangle];
        EXPECT_EQ(Triangle == 0 ? 1.0f : 0.5f, Mesh.Vertices[Pole].Colour[0]) << Triangle;
        EXPECT_TRUE(IsMirrored(Mesh.Frames[Pole])) << Triangle;
    }
    EXPECT_NE(Mesh.Triangles[0], Mesh.Triangles[3]);
}

// Two vertices of one point at a texture seam, each in a triangle whose
// mapping is turned by Angle against the other's: within the 0.25 test
// (about 75.5 degrees) they share the averaged frame, beyond it they keep
// their own.
TEST(TangentFrames, SeamsAverageWithinSeventyFiveDegreesAndStaySharpBeyond)
{
    struct Case
    {
        real32 Degrees;
        bool Shared;
    } Cases[] = {{0.0f, true}, {70.0f, true}, {80.0f, false}};
    for (const Case &C : Cases)
    {
        FrameMesh Mesh;
        real32 Angle = C.Degrees * 3.14159265f / 180.0f;
        real32 Cos = std::cos(Angle), Sin = std::sin(Angle);
        int32 A = Mesh.Add(0, 0, 0, 1), B = Mesh.Add(0, 0, 5, 1);
        Mesh.Link(A, B);
        int32 A1 = Mesh.Add(1, 0, 1, 1), A2 = Mesh.Add(0, 1, 0, 0);
        // B's mapping is A's turned by Angle about the shared point.
        int32 B1 = Mesh.Add(Cos, Sin, 6, 1), B2 = Mesh.Add(-Sin, Cos, 5, 0);
        Mesh.Triangles = {A, A1, A2, B, B1, B2};
        Mesh.Build();
        ASSERT_EQ(6, Mesh.Count) << C.Degrees;
        const Frame &FA = Mesh.Frames[A], &FB = Mesh.Frames[B];
        ExpectOrthonormal(FA, "seam");
        if (C.Shared)
        {
            ExpectVector(FB.Tangent[0], FB.Tangent[1], FB.Tangent[2], FA.Tangent, "shared tangent");
            ExpectVector(FB.Binormal[0], FB.Binormal[1], FB.Binormal[2], FA.Binormal, "shared binormal");
            real32 Half = Angle / 2;
            ExpectVector(-std::cos(Half), -std::sin(Half), 0, FA.Tangent, "bisecting tangent");
        }
        else
        {
            ExpectVector(-1, 0, 0, FA.Tangent, "own tangent");
            ExpectVector(-Cos, -Sin, 0, FB.Tangent, "own tangent");
        }
    }
}

// Triangles whose coordinates or positions enclose no area have no
// handedness: they add nothing and split nothing, and a vertex they alone
// use gets a frame built around its normal. Nothing is ever NaN.
TEST(TangentFrames, TrianglesWithoutAreaAddNothingAndFramesStayFinite)
{
    struct Case
    {
        const char *What;
        real32 U3, V3;   // coordinates of vertex 3
        real32 X3, Y3;   // position of vertex 3
    } Cases[] = {
        {"coordinates on a line", 2.0f, -1.0f, 0.0f, 1.0f},  // with those of vertices 0 and 2
        {"positions on a line", 0.0f, 0.0f, 2.0f, 2.0f},
    };
    for (const Case &C : Cases)
    {
        FrameMesh Mesh;
        AddUnitQuad(&Mesh);
        Mesh.Vertices[3].UV[0] = C.U3;
        Mesh.Vertices[3].UV[1] = C.V3;
        Mesh.Vertices[3].Position[0] = C.X3;
        Mesh.Vertices[3].Position[1] = C.Y3;
        FrameMesh Alone = Mesh;
        Alone.Triangles = {0, 1, 2};
        Mesh.Build();
        Alone.Build();
        ASSERT_EQ(4, Mesh.Count) << C.What;
        for (int32 Vertex : {0, 1, 2})
        {
            ExpectVector(Alone.Frames[Vertex].Tangent[0], Alone.Frames[Vertex].Tangent[1],
                         Alone.Frames[Vertex].Tangent[2], Mesh.Frames[Vertex].Tangent, C.What);
        }
        ExpectOrthonormal(Mesh.Frames[3], C.What);
    }
    FrameMesh Single;
    for (int32 Corner = 0; Corner < 3; ++Corner)
    {
        Single.Add((real32)(Corner == 1), (real32)(Corner == 2), 0.5f, 0.5f);
    }
    Single.Triangles = {0, 1, 2};
    Single.Build();
    ASSERT_EQ(3, Single.Count);
    for (int32 Vertex = 0; Vertex < 3; ++Vertex)
    {
        ExpectOrthonormal(Single.Frames[Vertex], "all three coordinates equal");
    }
}

TEST(TangentFrames, MissingNormalsGiveZeroFrames)
{
    FrameMesh Mesh;
    AddUnitQuad(&Mesh);
    Mesh.Vertices[1].Normal[2] = 0.0f;
    Mesh.Vertices[3].Normal[2] = NAN;
    Mesh.Build();
    for (int32 Vertex : {1, 3})
    {
        for (real32 Value : {Mesh.Frames[Vertex].Tangent[0], Mesh.Frames[Vertex].Binormal[1],
                             Mesh.Frames[Vertex].Cross[2]})
        {
            EXPECT_EQ(0.0f, Value) << Vertex;
        }
    }
    ExpectOrthonormal(Mesh.Frames[0], "vertex with a normal");
}

TEST(TangentFrames, WithoutScratchNothingChanges)
{
    for (int Fail = 0; Fail < 2; ++Fail)
    {
        FrameMesh Mesh;
        AddUnitQuad(&Mesh);
        Mesh.Vertices[3].UV[0] = 1.0f;
        Mesh.Vertices[3].UV[1] = 1.0f;  // would split
        LogCapture Quiet;
        AllocationFaults Faults;
        Faults.FailOnly(Fail);
        Mesh.Build();
        EXPECT_EQ(-1, Mesh.Count) << Fail;
        EXPECT_EQ((std::vector<int32>{0, 1, 2, 0, 2, 3}), Mesh.Triangles) << Fail;
        EXPECT_EQ(-1, Mesh.Ring[0]) << Fail;
    }
}

} // namespace
