/*
 * Checks the move of a file's contents from the coordinate system its tool wrote to one the
 * program asks for. ComputeBasisConversion compares the file's ArtToolInfo with the wanted units,
 * origin and axes and yields an offset Affine3, a 3x3 matrix L and its inverse. TransformFile or
 * TransformMesh then rewrites the data in place with those three. The larger tests convert a
 * SmallFile to mirrored Z-up metres and compare it with a second, untouched one or with values
 * worked out by hand. Because the change is in place, data reached by two paths must still be
 * converted once.
 */
#include "rt/tessom_basis_conversion.h"

#include "rt/tessom_math.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_transform.h"
#include "rt/tessom_vertex_data.h"
#include "tests/rt/math_test_helpers.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

const real32 Zero3[3] = {0, 0, 0};
const real32 AxisX[3] = {1, 0, 0}, AxisY[3] = {0, 1, 0}, AxisZ[3] = {0, 0, 1};
const real32 NegativeX[3] = {-1, 0, 0}, NegativeY[3] = {0, -1, 0};

// The zero fill also puts the tool's origin at 0, so a conversion to a zero origin gets a zero
// Affine3 unless the test sets Origin itself.
art_tool_info YUpCentimetres()
{
    art_tool_info Tool;
    std::memset(&Tool, 0, sizeof(Tool));
    Tool.UnitsPerMeter = 100.0f;
    VectorCopy3(Tool.RightVector, AxisX);
    VectorCopy3(Tool.UpVector, AxisY);
    VectorCopy3(Tool.BackVector, AxisZ);
    return Tool;
}

TEST(ComputeBasisConversion, IdenticalSystemsGiveTheIdentity)
{
    art_tool_info Tool = YUpCentimetres();
    // The same origin is asked for below, so the difference, and with it Affine3, is 0 although
    // neither origin is.
    Tool.Origin[1] = 2.0f;
    FileInfo File;
    std::memset(&File, 0, sizeof(File));
    File.ArtToolInfo = &Tool;
    real32 Affine3[3], L[9], InverseL[9];
    const real32 Origin[3] = {0, 2, 0};
    ASSERT_TRUE(ComputeBasisConversion(&File, 100.0f, Origin, AxisX, AxisY, AxisZ, Affine3, L, InverseL));
    EXPECT_TRUE(RealsNear(IdentityScaleShear, L, 9, 0.0f));
    EXPECT_TRUE(RealsNear(IdentityScaleShear, InverseL, 9, 0.0f));
    EXPECT_TRUE(RealsNear(Zero3, Affine3, 3, 0.0f));

    // 100 desired units per metre against 1 scale L by 100; the origin
    // difference is not passed through L.
    Tool.UnitsPerMeter = 1.0f;
    ASSERT_TRUE(ComputeBasisConversion(&File, 100.0f, Zero3, AxisX, AxisY, AxisZ, Affine3, L, InverseL));
    const real32 Scaled[9] = {100, 0, 0, 0, 100, 0, 0, 0, 100};
    EXPECT_TRUE(RealsNear(Scaled, L, 9, 0.0f));
    EXPECT_FLOAT_EQ(0.01f, InverseL[4]);
    // Wanted origin 0 less the tool's 2 is -2; passed through L it would have been -200.
    EXPECT_EQ(-2.0f, Affine3[1]);
}

TEST(ComputeBasisConversion, WithoutArtToolInfoLogsAndWritesNothing)
{
    FileInfo File;
    std::memset(&File, 0, sizeof(File));
    // The 7s are markers that must survive the failed call. The braces set just element 0 of L and
    // InverseL and zero the rest, so L is checked at element 0.
    real32 Affine3[3] = {7, 7, 7}, L[9] = {7}, InverseL[9] = {7};
    LogCapture Log;
    EXPECT_FALSE(ComputeBasisConversion(&File, 1.0f, Zero3, AxisX, AxisY, AxisZ, Affine3, L, InverseL));
    ASSERT_EQ(1u, Log.Messages().size());
    EXPECT_EQ(1, Log.CountContaining(LogError, "): FileInfo.ArtToolInfo is not allowed to be 0"));
    EXPECT_EQ(LogOriginBasisConversion, Log.Messages()[0].Origin);
    EXPECT_EQ(7.0f, Affine3[0]);
    EXPECT_EQ(7.0f, L[0]);
}

TEST(ApplyBasisToBox, BoundsTheMovedCorners)
{
    // Matrices are stored by rows and multiply a column vector: this one takes (x, y, z) to (-y,
    // x, z). Corner (1, 1, 1) lands on (-1, 1, 1), so the old x maximum becomes the new x minimum
    // and the bounds have to be sorted again per axis.
    const real32 QuarterTurnZ[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    real32 Min[3] = {0, 0, 0}, Max[3] = {1, 1, 1};
    ApplyBasisToBox(Zero3, QuarterTurnZ, Min, Max);
    const real32 ExpectedMin[3] = {-1, 0, 0}, ExpectedMax[3] = {0, 1, 1};
    EXPECT_TRUE(RealsNear(ExpectedMin, Min, 3, 0.0f));
    EXPECT_TRUE(RealsNear(ExpectedMax, Max, 3, 0.0f));

    // A binding without triangles keeps its empty box.
    const real32 Largest = 3.4028235e38f;
    const real32 Hundred[9] = {100, 0, 0, 0, 100, 0, 0, 0, 100};
    // An empty box has Min above Max. Scaling these values by 100 would overflow to infinity and
    // re-sorting them would turn the box into one that covers everything, so it has to be passed
    // over, offset included.
    real32 EmptyMin[3] = {Largest, Largest, Largest}, EmptyMax[3] = {-Largest, -Largest, -Largest};
    ApplyBasisToBox(AxisX, Hundred, EmptyMin, EmptyMax);
    EXPECT_EQ(Largest, EmptyMin[0]);
    EXPECT_EQ(-Largest, EmptyMax[2]);
}

// The smallest file with everything the conversion touches, in Y-up
// centimetres: a two-bone skeleton, a mesh (two triangles facing the tool's
// back axis, skinned, with its topology, a bone binding and morph curves)
// and a model.
struct SmallFile
{
    // The pointers in this struct lead to its own members, so a copied SmallFile would still point
    // into its source. Tests that need a second file construct another one instead.
    art_tool_info Tool = YUpCentimetres();
    bone Bones[2];
    skeleton Skeleton;
    skeleton *Skeletons[2] = {&Skeleton, 0};  // null entries are skipped

    // Layout 22: Position, BoneWeights[2], BoneIndices[2], Normal, TextureCoordinates0[2].
    struct Vertex
    {
        // Field order and sizes have to agree with the layout that VertexData.VertexType names,
        // because the conversion finds positions and normals through that description and not
        // through this struct.
        real32 Position[3];
        uint8 Weights[2], Indices[2];
        real32 Normal[3];
        real32 UV[2];
    } Vertices[4];
    int32 Indices[6] = {0, 1, 2, 0, 2, 3};
    // Entry 3 * triangle + side holds the neighbour as 4 * triangle + side, or -1 on an open edge.
    // The triangles share the edge between vertices 0 and 2: side 2 of triangle 0 holds 4 * 1 + 0
    // = 4, and side 0 of triangle 1, entry 3, holds 4 * 0 + 2 = 2.
    int32 Sides[6] = {-1, -1, 4, 2, -1, -1};
    real32 Controls[2][6];
    curve Curves[2];
    vertex_annotation_set Sets[3];
    vertex_data VertexData;
    tri_topology Topology;
    bone_binding Bindings[2];
    mesh Mesh;
    mesh *Meshes[1] = {&Mesh};
    model Model;
    model *Models[1] = {&Model};
    FileInfo File;

    // Fills the members bottom up and links them into File. The structs are zeroed before their
    // fields are set, so counts and pointers not mentioned here are 0 and read as absent.
    SmallFile()
    {
        std::memset(Bones, 0, sizeof(Bones));
        const real32 RootPosition[3] = {0, 100, 0};
        const real32 QuarterTurnY[4] = {0, 0.7071068f, 0, 0.7071068f};
        SetTransformWithIdentityCheck(&Bones[0].Transform, RootPosition, QuarterTurnY, IdentityScaleShear);
        const real32 ChildPosition[3] = {0, 0, 50};
        // Unequal scales and a shear term make this matrix change under a change of axes; a
        // uniform scale would come out the same and prove nothing.
        const real32 Stretch[9] = {2, 0, 0, 0, 1, 0, 0, 0.5f, 1};
        SetTransformWithIdentityCheck(&Bones[1].Transform, ChildPosition, IdentityOrientation, Stretch);
        Bones[0].ParentIndex = -1;
        Bones[1].ParentIndex = 0;
        // Needs both transforms and both parent indices in place, since the world matrix of bone 1
        // is built through bone 0.
        for (int32 B = 0; B < 2; ++B)
        {
            real32 World[16];
            WorldMatrix(B, World);
            MatrixInvertAffine4x4(&Bones[B].InverseWorldTransform[0][0], World);
        }
        std::memset(&Skeleton, 0, sizeof(Skeleton));
        Skeleton.BoneCount = 2;
        Skeleton.Bones = Bones;

        const real32 Corners[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        for (int32 V = 0; V < 4; ++V)
        {
            Vertex &Out = Vertices[V];
            Out.Position[0] = Corners[V][0];
            Out.Position[1] = Corners[V][1];
            Out.Position[2] = 10.0f;
            // The weights are bytes that add up to 255: 200 for bone 1 and 55 for bone 0.
            Out.Weights[0] = 200;
            Out.Weights[1] = 55;
            Out.Indices[0] = 1;
            Out.Indices[1] = 0;
            VectorCopy3(Out.Normal, AxisZ);
            Out.UV[0] = Corners[V][0] / 100.0f;
            Out.UV[1] = Corners[V][1] / 100.0f;
        }
        // A position curve, a normal curve, and blind data that only bears a
        // curve set's name.
        const real32 PositionControls[6] = {100, 0, 0, 0, 200, 0};
        // Two control points of lengths 3 and 2, so that a missing renormalisation shows in the
        // result.
        const real32 NormalControls[6] = {0, 0, 3, 0, 2, 0};
        std::memcpy(Controls[0], PositionControls, sizeof(PositionControls));
        std::memcpy(Controls[1], NormalControls, sizeof(NormalControls));
        std::memset(Curves, 0, sizeof(Curves));
        std::memset(Sets, 0, sizeof(Sets));
        const char *SetNames[3] = {"VertexMorphCurvePosition", "VertexMorphCurveNormal", "VertexMorphCurvePosition"};
        for (int32 S = 0; S < 3; ++S)
        {
            Sets[S].Name = SetNames[S];
            Sets[S].VertexAnnotationCount = 1;
        }
        for (int32 C = 0; C < 2; ++C)
        {
            // ControlCount counts single reals, not points: two control points of three components
            // make 6.
            Curves[C].ControlCount = 6;
            Curves[C].Controls = Controls[C];
            Sets[C].VertexAnnotationType = CurveType;
            Sets[C].VertexAnnotations = &Curves[C];
        }
        // The type is what tells this set from a curve set, as its name is the same as that of set
        // 0.
        Sets[2].VertexAnnotationType = Real32x3Type;
        Sets[2].VertexAnnotations = BlindData;

        std::memset(&VertexData, 0, sizeof(VertexData));
        // The table is indexed from 0, so entry 21 is layout 22, the one struct Vertex spells out.
        VertexData.VertexType = StandardVertexLayouts[21];
        VertexData.VertexCount = 4;
        VertexData.Vertices = Vertices;
        VertexData.VertexAnnotationSetCount = 3;
        VertexData.VertexAnnotationSets = Sets;

        std::memset(&Topology, 0, sizeof(Topology));
        Topology.IndexCount = 6;
        Topology.Indices = Indices;
        Topology.SideToNeighborCount = 6;
        Topology.SideToNeighborMap = Sides;

        std::memset(Bindings, 0, sizeof(Bindings));
        const real32 Largest = 3.4028235e38f;
        for (int32 A = 0; A < 3; ++A)
        {
            Bindings[0].OBBMin[A] = 0;
            Bindings[0].OBBMax[A] = 100;
            // Min above Max marks the second binding's box as empty.
            Bindings[1].OBBMin[A] = Largest;
            Bindings[1].OBBMax[A] = -Largest;
        }
        std::memset(&Mesh, 0, sizeof(Mesh));
        Mesh.PrimaryVertexData = &VertexData;
        Mesh.PrimaryTopology = &Topology;
        Mesh.BoneBindingCount = 2;
        Mesh.BoneBindings = Bindings;

        std::memset(&Model, 0, sizeof(Model));
        const real32 Placement[3] = {100, 0, 0};
        SetTransformWithIdentityCheck(&Model.InitialPlacement, Placement, IdentityOrientation, IdentityScaleShear);
        Model.Skeleton = &Skeleton;

        std::memset(&File, 0, sizeof(File));
        File.ArtToolInfo = &Tool;
        File.SkeletonCount = 2;
        File.Skeletons = Skeletons;
        File.MeshCount = 1;
        File.Meshes = Meshes;
        File.ModelCount = 1;
        File.Models = Models;
    }

    // Would turn into (-1, -1, 1) if it were mistaken for a position.
    real32 BlindData[3] = {100, 100, 100};

    // Row-vector world matrix of bone B: its local matrix times its parent's.
    void WorldMatrix(int32 B, real32 *World) const
    {
        // Recurses up the parents until a negative ParentIndex. It reads the bones' current
        // transforms, so after a conversion it gives the world matrix in the new system.
        real32 Local[16];
        BuildCompositeTransform4x4(&Bones[B].Transform, Local);
        if (Bones[B].ParentIndex < 0)
        {
            std::memcpy(World, Local, sizeof(Local));
            return;
        }
        real32 Parent[16];
        WorldMatrix(Bones[B].ParentIndex, Parent);
        Multiply4x4(World, Local, Parent);
    }

    // Result is written while A and B are still being read, so it must not overlap either of them.
    static void Multiply4x4(real32 *Result, const real32 *A, const real32 *B)
    {
        for (int32 Row = 0; Row < 4; ++Row)
        {
            for (int32 Col = 0; Col < 4; ++Col)
            {
                real32 Sum = 0;
                for (int32 K = 0; K < 4; ++K)
                {
                    Sum += A[4 * Row + K] * B[4 * K + Col];
                }
                Result[4 * Row + Col] = Sum;
            }
        }
    }

    static void PointTimes4x4(real32 *Result, const real32 *P, const real32 *M)
    {
        for (int32 Col = 0; Col < 3; ++Col)
        {
            Result[Col] = P[0] * M[Col] + P[1] * M[4 + Col] + P[2] * M[8 + Col] + M[12 + Col];
        }
    }
};

// Z up in metres, mirrored (right is -x).
void ToMirroredZUpMetres(const FileInfo *File, real32 *Affine3, real32 *L, real32 *InverseL)
{
    // The rows of L become -x, -z and y, each times 0.01. The determinant is negative, which is
    // what makes this a mirror and calls for reversed triangles. ASSERT_TRUE needs a void
    // function, so the results are returned through the pointers.
    ASSERT_TRUE(ComputeBasisConversion(File, 1.0f, Zero3, NegativeX, AxisZ, NegativeY, Affine3, L, InverseL));
}

TEST(TransformFile, MovesASmallFileToMirroredZUpMetres)
{
    SmallFile F;
    // Built the same way and never converted: the reference for the values before the change.
    SmallFile Original;
    real32 Affine3[3], L[9], InverseL[9];
    ToMirroredZUpMetres(&F.File, Affine3, L, InverseL);
    const real32 ExpectedL[9] = {-0.01f, 0, 0, 0, 0, -0.01f, 0, 0.01f, 0};
    ASSERT_TRUE(RealsNear(ExpectedL, L, 9, 1e-9f));
    TransformFile(&F.File, Affine3, L, InverseL, TransformFileRenormalize | TransformFileReorderTriangles);

    // Positions: (x, y, z) cm becomes (-x, -z, y) m; normals turn with the
    // axes and stay unit length; texture coordinates and skin stay.
    for (int32 V = 0; V < 4; ++V)
    {
        const SmallFile::Vertex &Was = Original.Vertices[V], &Is = F.Vertices[V];
        // Vertex 2, for example, goes from (100, 100, 10) to (-1, -0.1, 1).
        const real32 Position[3] = {-Was.Position[0] / 100, -Was.Position[2] / 100, Was.Position[1] / 100};
        EXPECT_TRUE(RealsNear(Position, Is.Position, 3, 1e-6f)) << "vertex " << V;
        EXPECT_TRUE(RealsNear(NegativeY, Is.Normal, 3, 1e-6f));
        EXPECT_TRUE(RealsNear(Was.UV, Is.UV, 2, 0.0f));
        // The four bytes compared are the two weights and the two bone indices that follow them.
        EXPECT_EQ(0, std::memcmp(Was.Weights, Is.Weights, 4));
    }

    // The mirror reverses the winding, so every triangle still faces along
    // its vertices' normal.
    const int32 Reversed[6] = {2, 1, 0, 3, 2, 0};
    EXPECT_EQ(0, std::memcmp(Reversed, F.Indices, sizeof(Reversed)));
    for (int32 T = 0; T < 2; ++T)
    {
        const real32 *A = F.Vertices[F.Indices[3 * T]].Position, *B = F.Vertices[F.Indices[3 * T + 1]].Position,
                     *C = F.Vertices[F.Indices[3 * T + 2]].Position;
        real32 AB[3], AC[3], Facing[3];
        VectorSubtract3(AB, B, A);
        VectorSubtract3(AC, C, A);
        VectorCrossProduct3(Facing, AB, AC);
        // Triangle 0 is now 2, 1, 0: AB is (0, 0, -1) and AC is (1, 0, -1), whose cross product
        // (0, -1, 0) agrees with the normal. In the old order it would point to +y and the product
        // would be negative.
        EXPECT_GT(InnerProduct3(Facing, F.Vertices[F.Indices[3 * T]].Normal), 0.0f) << "triangle " << T;
    }
    // Swapping a triangle's first and last index exchanges its sides 0 and 1 and leaves side 2 in
    // place. The shared edge therefore moves from entry 3 to entry 4, and the link to it from 4 to
    // 4 * 1 + 1 = 5.
    const int32 Sides[6] = {-1, -1, 5, -1, 2, -1};  // triangle 0's side 2 now meets triangle 1's side 1
    EXPECT_EQ(0, std::memcmp(Sides, F.Sides, sizeof(Sides)));

    // Bones: each converted transform maps converted points as the original
    // mapped the original points, and the inverse world matrices still
    // invert the world matrices.
    RandomMath Random(41);
    for (int32 B = 0; B < 2; ++B)
    {
        EXPECT_EQ(Original.Bones[B].Transform.Flags, F.Bones[B].Transform.Flags);
        for (int32 Round = 0; Round < 10; ++Round)
        {
            real32 Point[3], Moved[3], Converted[3], ConvertedMoved[3];
            Random.Vector3(Point, 100.0f);
            // Two routes have to meet: transform the point and then apply L, or apply L and then
            // the converted transform. That holds when the new transform is L * old * InverseL.
            // Affine3 is 0 here and can be left out.
            TransformPoint(Moved, &Original.Bones[B].Transform, Point);
            TransformVector3x3InPlace(Moved, L);
            VectorCopy3(Converted, Point);
            TransformVector3x3InPlace(Converted, L);
            TransformPoint(ConvertedMoved, &F.Bones[B].Transform, Converted);
            EXPECT_TRUE(RealsNear(Moved, ConvertedMoved, 3, 1e-5f)) << "bone " << B;
        }
        real32 World[16], Product[16];
        F.WorldMatrix(B, World);
        // Row vectors go through World first and its inverse second; the product is the identity
        // only if both were converted consistently.
        SmallFile::Multiply4x4(Product, World, &F.Bones[B].InverseWorldTransform[0][0]);
        const real32 Identity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        EXPECT_TRUE(RealsNear(Identity4, Product, 16, 1e-5f)) << "bone " << B;
    }
    const real32 RootPosition[3] = {0, 0, 1};
    EXPECT_TRUE(RealsNear(RootPosition, F.Bones[0].Transform.Position, 3, 1e-6f));

    // The model's placement, the binding's box (the empty one stays empty).
    const real32 Placement[3] = {-1, 0, 0};
    EXPECT_TRUE(RealsNear(Placement, F.Model.InitialPlacement.Position, 3, 1e-6f));
    // The box ran from 0 to 100 on each axis. New x and y are negated old axes, so there the old
    // maximum supplies the new minimum of -1.
    const real32 BoxMin[3] = {-1, -1, 0}, BoxMax[3] = {0, 0, 1};
    EXPECT_TRUE(RealsNear(BoxMin, F.Bindings[0].OBBMin, 3, 1e-6f));
    EXPECT_TRUE(RealsNear(BoxMax, F.Bindings[0].OBBMax, 3, 1e-6f));
    EXPECT_EQ(Original.Bindings[1].OBBMin[0], F.Bindings[1].OBBMin[0]);

    // Morph curves: positions move, normals turn and are renormalised; blind
    // data that merely carries a curve set's name is not touched.
    const real32 PositionControls[6] = {-1, 0, 0, 0, 0, 2};
    // The directions (0, 0, 3) and (0, 2, 0) turn to -y and +z, and their lengths 3 and 2 become
    // 1.
    const real32 NormalControls[6] = {0, -1, 0, 0, 0, 1};
    EXPECT_TRUE(RealsNear(PositionControls, F.Controls[0], 6, 1e-6f));
    EXPECT_TRUE(RealsNear(NormalControls, F.Controls[1], 6, 1e-6f));
    EXPECT_TRUE(RealsNear(Original.BlindData, F.BlindData, 3, 0.0f));
}

TEST(TransformFile, KeepsTheWindingWithoutTheReorderFlag)
{
    SmallFile F;
    real32 Affine3[3], L[9], InverseL[9];
    ToMirroredZUpMetres(&F.File, Affine3, L, InverseL);
    TransformFile(&F.File, Affine3, L, InverseL, TransformFileRenormalize);
    SmallFile Original;
    EXPECT_EQ(0, std::memcmp(Original.Indices, F.Indices, sizeof(F.Indices)));
    EXPECT_EQ(0, std::memcmp(Original.Sides, F.Sides, sizeof(F.Sides)));

    // Without renormalising, normals carry the inverse transpose's scale.
    SmallFile G;
    TransformFile(&G.File, Affine3, L, InverseL, 0);
    // L scales by 0.01, so its inverse transpose scales by 100: the normal (0, 0, 1) becomes (0,
    // -100, 0), and the curve's (0, 0, 3) becomes (0, -300, 0).
    EXPECT_FLOAT_EQ(-100.0f, G.Vertices[0].Normal[1]);
    EXPECT_FLOAT_EQ(-300.0f, G.Controls[1][1]);
}

TEST(TransformFile, ConvertsMorphTargetsAndTrackGroupsAndSkipsNullEntries)
{
    SmallFile F;
    SmallFile::Vertex Target[4];
    std::memcpy(Target, F.Vertices, sizeof(Target));
    // A shallow copy: it shares the layout with the primary vertex data but gets its own vertices.
    vertex_data TargetData = F.VertexData;
    TargetData.Vertices = Target;
    // The copied pointer still leads to the primary's annotation sets. Hiding them keeps their
    // curves from being converted a second time through the target.
    TargetData.VertexAnnotationSetCount = 0;
    morph_target Targets[2];
    std::memset(Targets, 0, sizeof(Targets));
    // Targets[1] keeps a null VertexData, one of the empty entries the conversion has to step
    // over.
    Targets[0].VertexData = &TargetData;
    F.Mesh.MorphTargetCount = 2;
    F.Mesh.MorphTargets = Targets;
    mesh *Meshes[2] = {0, &F.Mesh};
    F.File.MeshCount = 2;
    F.File.Meshes = Meshes;
    // The animation's track groups are converted too (null groups skipped).
    real32 BonePosition[3] = {100, 200, 300};
    transform_track Track;
    std::memset(&Track, 0, sizeof(Track));
    Track.PositionCurve.ControlCount = 3;
    Track.PositionCurve.Controls = BonePosition;
    track_group Group;
    std::memset(&Group, 0, sizeof(Group));
    Group.TransformTrackCount = 1;
    Group.TransformTracks = &Track;
    // The zero fill left a zero quaternion and a zero scale, which is no usable placement.
    MakeIdentityTransform(&Group.InitialPlacement);
    // The null comes first here and last in Animations, so a loop that stopped at a null instead
    // of skipping it would miss the group.
    track_group *Groups[2] = {0, &Group};
    animation Animation;
    std::memset(&Animation, 0, sizeof(Animation));
    Animation.TrackGroupCount = 2;
    Animation.TrackGroups = Groups;
    animation *Animations[2] = {&Animation, 0};
    F.File.AnimationCount = 2;
    F.File.Animations = Animations;
    real32 Affine3[3], L[9], InverseL[9];
    ToMirroredZUpMetres(&F.File, Affine3, L, InverseL);
    TransformFile(&F.File, Affine3, L, InverseL, TransformFileRenormalize | TransformFileReorderTriangles);
    // Target began as a byte copy of the primary vertices, so the same conversion has to give
    // exactly equal positions, with no tolerance.
    EXPECT_TRUE(RealsNear(F.Vertices[2].Position, Target[2].Position, 3, 0.0f));
    EXPECT_TRUE(RealsNear(NegativeY, Target[1].Normal, 3, 1e-6f));
    // (100, 200, 300) cm becomes (-x, -z, y) in metres.
    const real32 ConvertedBone[3] = {-1, -3, 2};
    EXPECT_TRUE(RealsNear(ConvertedBone, BonePosition, 3, 1e-6f));
}

// A frame that only FileInfo.VertexDatas holds (its mesh's morph curves
// stand in for the morph targets) is converted as the primary is; vertex
// datas the meshes reach, and ones listed twice, are converted once.
TEST(TransformFile, ConvertsTheVertexDatasNoMeshReachesOnce)
{
    SmallFile F;
    SmallFile::Vertex Frame[4];
    std::memcpy(Frame, F.Vertices, sizeof(Frame));
    vertex_data FrameData = F.VertexData;
    FrameData.Vertices = Frame;
    // As with a morph target, the shared curves must not be reached through this copy as well.
    FrameData.VertexAnnotationSetCount = 0;
    // FrameData is listed twice and no mesh refers to it; F.VertexData is also the mesh's primary
    // data.
    vertex_data *VertexDatas[3] = {&FrameData, &F.VertexData, &FrameData};
    F.File.VertexDataCount = 3;
    F.File.VertexDatas = VertexDatas;
    real32 Affine3[3], L[9], InverseL[9];
    ToMirroredZUpMetres(&F.File, Affine3, L, InverseL);
    SmallFile Once;
    // Converting the mesh alone gives the result of exactly one pass. A second pass would show at
    // once: vertex 2 at (-1, -0.1, 1) would go on to (0.01, -0.01, -0.001).
    TransformMesh(&Once.Mesh, Affine3, L, InverseL, TransformFileRenormalize);
    TransformFile(&F.File, Affine3, L, InverseL, TransformFileRenormalize);
    for (int32 Vertex = 0; Vertex < 4; ++Vertex)
    {
        EXPECT_TRUE(RealsNear(Once.Vertices[Vertex].Position, F.Vertices[Vertex].Position, 3, 0.0f)) << Vertex;
        EXPECT_TRUE(RealsNear(Once.Vertices[Vertex].Position, Frame[Vertex].Position, 3, 0.0f)) << Vertex;
        EXPECT_TRUE(RealsNear(Once.Vertices[Vertex].Normal, Frame[Vertex].Normal, 3, 0.0f)) << Vertex;
    }
}
} // namespace
