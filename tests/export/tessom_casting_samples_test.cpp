/*
 * Casts small generated meshes onto a flat square and compares the resulting texels with values
 * worked out by formula. GridMesh turns a height function into vertices, triangles and frames;
 * Cast holds one low-resolution grid, the high-resolution ones, the textures and the target. A
 * test first sets parameters, textures, meshes and texture targets, then calls Run, which builds
 * the voxel grid and casts the low-resolution triangles, and then reads Texel, Weight or
 * DecodedNormal. Other checks call the sampling, mirror, jitter and fallback functions directly.
 * Supersampling draws from the global CastingJitterState, which no test resets.
 */
#include "export/tessom_casting_records.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

namespace
{

// Gives z for a point of the square. GridMesh also asks for heights one Step outside [0, 1], so
// the function must be defined a little beyond the edges.
typedef std::function<real32(real32 X, real32 Y)> HeightField;

// A square [0, 1]^2 of N x N quads with u = x and v = y, lifted by a height
// field; normals from the field's slope, frames along the grid's axes.
struct GridMesh
{
    std::vector<CastVertex> Vertices;
    std::vector<int32> Indices;
    std::vector<uint8> Kept;
    std::vector<int32> Materials;
    // Points into the vectors above. Moving a GridMesh keeps those buffers, so the pointers
    // survive when the vector High in Cast grows; a copied GridMesh would still point at the
    // buffers of its source.
    CastingMesh Mesh = {};

    GridMesh(int32 N, HeightField Height)
    {
        const real32 Step = 1e-3f;
        for (int32 J = 0; J <= N; ++J)
        {
            for (int32 I = 0; I <= N; ++I)
            {
                real32 X = (real32)I / N, Y = (real32)J / N;
                // Central difference: the height one Step to either side, divided by the distance
                // between the two. For z = 0.02 + 0.04x this gives DX = 0.04 and the unnormalised
                // normal (-0.04, 0, 1).
                real32 DX = (Height(X + Step, Y) - Height(X - Step, Y)) / (2 * Step);
                real32 DY = (Height(X, Y + Step) - Height(X, Y - Step)) / (2 * Step);
                // The tangent (1, 0, DX) and binormal (0, 1, DY) run along the surface, and their
                // cross product is exactly (-DX, -DY, 1), so the normal is perpendicular to both.
                CastVertex V = {{X, Y, Height(X, Y)}, {-DX, -DY, 1}, {1, 0, DX}, {0, 1, DY}, {X, Y}};
                // The pointers refer to V itself, so the three vectors are brought to unit length
                // in place before V is stored.
                for (real32 *Vector : {V.Normal, V.Tangent, V.Binormal})
                {
                    real32 Length = std::sqrt(Vector[0] * Vector[0] + Vector[1] * Vector[1] + Vector[2] * Vector[2]);
                    for (int32 Axis = 0; Axis < 3; ++Axis)
                        Vector[Axis] /= Length;
                }
                Vertices.push_back(V);
            }
        }
        for (int32 J = 0; J < N; ++J)
        {
            for (int32 I = 0; I < N; ++I)
            {
                // Corners of one quad, with N + 1 vertices to a row. For N = 2, I = 1, J = 0 they
                // are A = 1, B = 2, C = 4, D = 5, giving triangles 1 2 5 and 1 5 4. Both wind
                // counter-clockwise seen from +z and share the diagonal from A to D.
                int32 A = J * (N + 1) + I, B = A + 1, C = A + N + 1, D = C + 1;
                Indices.insert(Indices.end(), {A, B, D, A, D, C});
            }
        }
        // One flag per triangle, all kept at first; MeshBoundsOnMirrorSide rewrites them through
        // Mesh.Kept.
        Kept.assign(Indices.size() / 3, 1);
        Materials.assign(Indices.size() / 3, 0);
        Mesh.TriangleCount = (int32)Indices.size() / 3;
        Mesh.Indices = Indices.data();
        Mesh.Kept = Kept.data();
        Mesh.MaterialIndices = Materials.data();
        Mesh.VertexCount = (int32)Vertices.size();
        Mesh.Vertices = Vertices.data();
    }
};

real32 Flat(real32, real32)
{
    return 0;
}

// One cast of a flat low-resolution square onto a Size x Size target, from
// an optional high-resolution mesh with one source material.
struct Cast
{
    CastingState State = {};
    GridMesh Low;
    std::vector<GridMesh> High;
    CastingTexture Bump;
    std::vector<CastingTexture> Textures;
    // Filled in by Run, once Textures has its final size, because it stores the address of the
    // first texture.
    CastingSourceMaterial Source = {};
    CastTarget Targets[TextureSlotCapacity] = {};
    CastTarget NormalTarget = {"normal", "normal.tga", -1};
    // Holds pointers to NormalTarget and Targets of this same object, so a Cast has to stay where
    // it was constructed.
    CastingMaterial Material = {};
    HDRTexture *Target = nullptr;

    explicit Cast(int32 Size, int32 LowQuads = 1) : Low(LowQuads, Flat)
    {
        InitCastingParameters(&State.Parameters);
        State.Arena = NewMemoryArena();
        InitCastingTexture(&Bump);
        Material = {"low", Size, Size, &NormalTarget, 0, Targets};
        State.Parameters.DefaultWidth = State.Parameters.DefaultHeight = Size;
    }
    // The grid, the target and the arena belong to this object. Run overwrites the first two
    // without releasing them, so it is meant to be called once per Cast.
    ~Cast()
    {
        FreeVoxelGrid(State.Grid);
        DestroyHDRTexture(Target);
        FreeMemoryArena(State.Arena);
    }
    void AddHigh(int32 Quads, HeightField Height) { High.emplace_back(Quads, Height); }
    // Slot selects the entry of Textures that feeds this target. Call it before Run, which sizes
    // the texels by the number of targets, and at most TextureSlotCapacity times.
    void AddTextureTarget(int32 Slot)
    {
        Targets[Material.TextureTargetCount++] = {"texture", "texture.tga", Slot};
    }
    // Grid over the meshes as the operation makes it, then every
    // low-resolution triangle cast into a target of the given channels.
    void Run(int32 Channels = -1)
    {
        // Three channels hold the normal or bump value and each texture target adds three, or four
        // with alpha. Two targets without alpha make 9 channels: the first target starts at
        // channel 3, the second at 6.
        int32 PerTarget = State.Parameters.CastAlpha ? 4 : 3;
        Target = CreateHDRTexture(Material.Width, Material.Height,
                                  Channels >= 0 ? Channels : 3 + Material.TextureTargetCount * PerTarget);
        Source = {&Bump, (int32)Textures.size(), Textures.data()};
        std::vector<CastingMesh> Meshes;
        // The bounds start inside out, so the first vertex taken in sets both ends.
        real32 Minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, Maximum[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (GridMesh &Each : High)
        {
            Each.Mesh.MaterialCount = 1;
            Each.Mesh.SourceMaterials = &Source;
            MeshBoundsOnMirrorSide(&Each.Mesh, nullptr, Minimum, Maximum);
            // Pushes a copy, so the material fields have to be set on the mesh before this.
            Meshes.push_back(Each.Mesh);
        }
        MeshBoundsOnMirrorSide(&Low.Mesh, nullptr, Minimum, Maximum);
        for (int32 Axis = 0; Axis < 3; ++Axis)
        {
            // The margin gives flat scenes some depth: with the low-resolution square alone, z
            // would run from 0 to 0, and now runs from -0.1 to 0.1.
            Minimum[Axis] -= 0.1f;
            Maximum[Axis] += 0.1f;
        }
        State.HighRes = Meshes.data();
        State.HighResCount = (int32)Meshes.size();
        // Derived from the parameters at this point, so a change to the ray rules after Run does
        // not reach it.
        State.CastFallback = FallbackRayCanHelp(&State.Parameters);
        State.Grid = NewVoxelGrid(State.HighResCount, 150, 150, 150, Minimum, Maximum);
        for (int32 Mesh = 0; Mesh < State.HighResCount; ++Mesh)
        {
            // A mesh is registered before its triangles, and in the order of State.HighRes, so
            // that the same index names it in the grid and in the state.
            AddVoxelGridMesh(State.Grid, Meshes[Mesh].TriangleCount, Meshes[Mesh].Indices, CastVertexStride,
                             Meshes[Mesh].Vertices, 0);
            for (int32 Triangle = 0; Triangle < Meshes[Mesh].TriangleCount; ++Triangle)
                AddVoxelGridTriangle(State.Grid, Mesh, Triangle);
        }
        // The triangles add into one target. A texel cut by the quad's diagonal collects a piece
        // from each of the two, and the weights of the pieces sum up.
        for (int32 Triangle = 0; Triangle < Low.Mesh.TriangleCount; ++Triangle)
            CastLowResTriangle(&State, &Material, &Low.Mesh, Triangle, Target);
        // Meshes is about to go out of scope, so the state must not keep pointing at it. A test
        // that casts again has to set HighRes itself.
        State.HighRes = nullptr;
    }
    real32 *Texel(int32 X, int32 Y) { return HDRTexel(Target, X, Y); }
    // Channels hold sums scaled by weight, so a texel's value is the channel divided by this;
    // tests that skip the division rely on a weight of 1.
    real32 Weight(int32 X, int32 Y) { return *HDRTexelWeight(Target, Texel(X, Y)); }
    // The texel's normal as the written map gives it, decoded to -1..1.
    void DecodedNormal(int32 X, int32 Y, real32 *Normal)
    {
        std::vector<uint32> Pixels((size_t)Target->Width * Target->Height);
        HDRToNormalMap(Target, Pixels.data(), 0);
        uint32 Pixel = Pixels[(size_t)Y * Target->Width + X];
        // The x component is in the lowest byte, then y, then z. A byte of 255 decodes to 1 and
        // 0x80 to about 0.004, the nearest step above zero.
        for (int32 Axis = 0; Axis < 3; ++Axis)
            Normal[Axis] = ((Pixel >> (8 * Axis)) & 0xFF) / 127.5f - 1;
    }
};

TEST(CastingSamples, FlatHighResAboveFlatLowResGivesTheUpNormal)
{
    // The flat square's tangent, binormal and normal are the object axes, so both formats must
    // give the same pixel.
    for (int32 Format : {TangentSpaceNormalMap, ObjectSpaceNormalMap})
    {
        Cast Run(16);
        Run.State.Parameters.BumpFormat = Format;
        Run.AddHigh(7, [](real32, real32) { return 0.05f; });
        Run.Run();
        std::vector<uint32> Pixels(16 * 16);
        HDRToNormalMap(Run.Target, Pixels.data(), 0);
        for (int32 Texel = 0; Texel < 16 * 16; ++Texel)
        {
            // Read from the low byte up, this is x = 0x80, y = 0x80, z = 0xFF and alpha 0xFF: the
            // normal (0, 0, 1).
            ASSERT_EQ(0xFFFF8080u, Pixels[Texel]) << "texel " << Texel << ", format " << Format;
        }
        // Texel (3, 3) lies on the diagonal between the two low-resolution triangles, so its
        // weight of 1 is made of two pieces.
        EXPECT_NEAR(1.0f, Run.Weight(3, 3), 1e-4f) << "a whole texel weighs 1";
    }
}

TEST(CastingSamples, BumpedHighResGivesTheAnalyticNormalWithinQuantisation)
{
    auto Bumps = [](real32 X, real32 Y) { return 0.03f * std::sin(6.2831853f * X) * std::cos(3.1415927f * Y); };
    // The low-resolution frame is turned by 90 degrees in its plane, so that
    // tangent space and object space differ: tangent = +y, binormal = -x.
    for (int32 Format : {TangentSpaceNormalMap, ObjectSpaceNormalMap})
    {
        Cast Run(32);
        for (CastVertex &V : Run.Low.Vertices)
        {
            real32 Tangent[3] = {0, 1, 0}, Binormal[3] = {-1, 0, 0};
            std::copy(Tangent, Tangent + 3, V.Tangent);
            std::copy(Binormal, Binormal + 3, V.Binormal);
        }
        Run.State.Parameters.BumpFormat = Format;
        Run.AddHigh(95, Bumps);
        Run.Run();
        real32 Worst = 0;
        for (int32 Y = 1; Y < 31; ++Y)
        {
            for (int32 X = 1; X < 31; ++X)
            {
                // The texel's centre in the unit square, for example (5 + 0.5) / 32 = 0.171875 for
                // X = 5.
                real32 U = (X + 0.5f) / 32, V = (Y + 0.5f) / 32, Step = 1e-3f;
                real32 N[3] = {-(Bumps(U + Step, V) - Bumps(U - Step, V)) / (2 * Step),
                               -(Bumps(U, V + Step) - Bumps(U, V - Step)) / (2 * Step), 1};
                real32 Length = std::sqrt(N[0] * N[0] + N[1] * N[1] + 1);
                real32 Expected[3] = {N[0] / Length, N[1] / Length, N[2] / Length};
                if (Format == TangentSpaceNormalMap)
                {
                    // Tangent space takes the dot product with each frame axis. With tangent +y
                    // the first component is the object's y, with binormal -x the second is minus
                    // its x, so (0.1, 0.2, z) becomes (0.2, -0.1, z). The copy is needed because
                    // Expected[0] is overwritten before its old value is used.
                    real32 Object[3] = {Expected[0], Expected[1], Expected[2]};
                    Expected[0] = Object[1];
                    Expected[1] = -Object[0];
                }
                real32 Decoded[3];
                Run.DecodedNormal(X, Y, Decoded);
                for (int32 Axis = 0; Axis < 3; ++Axis)
                    Worst = std::fmax(Worst, std::fabs(Decoded[Axis] - Expected[Axis]));
            }
        }
        // A byte step is 1/127.5; the texel averages the normal over its area.
        EXPECT_LT(Worst, 2.5f / 127.5f) << "format " << Format;
    }
}

TEST(CastingSamples, MissesUseTheRayNormalOrLeaveTheTexelUncovered)
{
    struct
    {
        int32 Format;
        bool UseRayNormal;
        real32 Channels[3];
        real32 Weight;
    } Cases[] = {
        {TangentSpaceNormalMap, true, {0, 0, 1}, 1},
        {ObjectSpaceNormalMap, true, {0, 0, 1}, 1}, // the low-resolution normal
        {BumpMap, true, {0, 0, 0}, 1},
        {TangentSpaceNormalMap, false, {0, 0, 0}, 0},
    };
    for (const auto &Case : Cases)
    {
        // No high-resolution mesh is added, so every ray misses.
        Cast Run(4);
        Run.State.Parameters.BumpFormat = Case.Format;
        Run.State.Parameters.UseRayNormalForMisses = Case.UseRayNormal;
        Run.AddTextureTarget(0);
        Run.Textures.resize(1);
        InitCastingTexture(&Run.Textures[0]);
        Run.Run();
        for (int32 Channel = 0; Channel < 3; ++Channel)
        {
            EXPECT_NEAR(Case.Channels[Channel], Run.Texel(2, 1)[Channel], 1e-5f) << Case.Format;
            EXPECT_EQ(0, Run.Texel(2, 1)[3 + Channel]) << "texture channels get nothing from a miss";
        }
        EXPECT_NEAR(Case.Weight, Run.Weight(2, 1), 1e-5f);
        // Covered misses keep their value through the fill, black in the
        // texture map.
        FillUncastTexels(Run.Target);
        std::vector<uint32> Pixels(16);
        HDRToColorMap(Run.Target, Pixels.data(), 3);
        // Pixel 6 is texel (2, 1) in a map four wide: 1 * 4 + 2. It is opaque black in the
        // uncovered case too, where no texel has a value the fill could spread.
        EXPECT_EQ(0xFF000000u, Pixels[6]);
    }
}

TEST(CastingSamples, PiecesAreWeighedByTheirArea)
{
    Cast Run(4);
    Run.AddHigh(4, [](real32, real32) { return 0.05f; });
    Run.Run(3);
    CastTexelUser User = {&Run.State, &Run.Material, Run.Target, nullptr, 0};
    // X and Y are in texels, and dividing by the target's width of 4 gives the point on the unit
    // square: X = 2 becomes 0.5. The direct CastSample calls below take their slices from this
    // layout: the point from value 3, the vector (0, 0, 1) from value 6, and the nine numbers of
    // an unrotated frame from value 9.
    auto Corner = [](real32 X, real32 Y) {
        RasterVertex V = {{X, Y, 0, X / 4, Y / 4, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1}};
        return V;
    };
    // Run cleared State.HighRes when it finished, so the direct casts need their own mesh array,
    // which must live until the last of them.
    std::vector<CastingMesh> Meshes = {Run.High[0].Mesh};
    Run.High[0].Mesh.SourceMaterials = &Run.Source;
    Meshes[0].SourceMaterials = &Run.Source;
    Run.State.HighRes = Meshes.data();
    // 0.09 x 0.09 of a texel (1% or less): ignored.
    RasterVertex A = Corner(1.2f, 1.2f), B = Corner(1.29f, 1.2f), C = Corner(1.2f, 1.29f), D = Corner(1.29f, 1.29f);
    real32 Before = Run.Weight(1, 1);
    CastTexel(&User, 1, 1, &A, &B, &C, &D);
    EXPECT_EQ(Before, Run.Weight(1, 1));
    // Half a texel, supersampled four times: four samples of weight 0.5.
    Run.State.Parameters.Supersampling = 4;
    // The corners go row by row, not around the outline: two at y = 2, then two at y = 2.5. The
    // piece covers 1 x 0.5 of the texel, and the weight grows by 4 * 0.5 = 2 because samples are
    // not divided by their number.
    RasterVertex E = Corner(2, 2), F = Corner(3, 2), G = Corner(2, 2.5f), H = Corner(3, 2.5f);
    Before = Run.Weight(2, 2);
    uint32 Jitter = CastingJitterState;
    CastTexel(&User, 2, 2, &E, &F, &G, &H);
    EXPECT_NEAR(Before + 2.0f, Run.Weight(2, 2), 1e-5f);
    EXPECT_NE(Jitter, CastingJitterState) << "supersampling draws jitter";
    // A sample outside the target writes nothing (column 4 would be the next
    // row's first texel, row -1 lies before the texels).
    std::vector<real32> Texels(Run.Target->Texels, Run.Target->Texels + Run.Target->FloatCount);
    CastSample(&Run.State, &Run.Material, Run.Target, A.Values + 3, A.Values + 9, 1, 4, 0, A.Values + 6);
    CastSample(&Run.State, &Run.Material, Run.Target, A.Values + 3, A.Values + 9, 1, 0, -1, A.Values + 6);
    EXPECT_EQ(Texels, std::vector<real32>(Run.Target->Texels, Run.Target->Texels + Run.Target->FloatCount));
    Run.State.HighRes = nullptr;
}

TEST(CastingSamples, JitterFollowsItsSequenceFromTheInitialState)
{
    uint32 State = 2390209;
    EXPECT_EQ(6671, JitterRandom(&State));
    EXPECT_EQ(14202, JitterRandom(&State));
    EXPECT_EQ(28582, JitterRandom(&State));
    // State has moved on by three draws, so the uniform variant starts from a fresh copy. It must
    // take the same first draw, 6671, and scale it to about 0.2036.
    uint32 Again = 2390209;
    EXPECT_FLOAT_EQ(6671 * 3.0518509e-5f, JitterUniform(&Again));
}

TEST(CastingSamples, TheFarthestCornerDecidesTheMirrorSide)
{
    const real32 Plane[4] = {1, 0, 0, -1}; // kept where x > 1
    // The corner with the largest absolute distance from the plane decides by its sign. X = {2,
    // 0.5, 1} has distances 1, -0.5 and 0 and is kept; {0.5, 1.2, 1} has -0.5, 0.2 and 0 and is
    // dropped. In the ties {0, 2, 1.1} and {2, 0, 1} the earlier corner wins, and a triangle lying
    // in the plane is dropped.
    const struct
    {
        real32 X[3];
        bool Kept;
    } Cases[] = {
        {{2, 0.5f, 1}, true}, {{0.5f, 1.2f, 1}, false}, {{0, 2, 1.1f}, false}, {{2, 0, 1}, true}, {{1, 1, 1}, false},
    };
    for (const auto &Case : Cases)
    {
        real32 P0[3] = {Case.X[0], 0, 0}, P1[3] = {Case.X[1], 1, 0}, P2[3] = {Case.X[2], 0, 1};
        EXPECT_EQ(Case.Kept, TriangleOnMirrorSide(P0, P1, P2, Plane) != 0) << Case.X[0] << Case.X[1] << Case.X[2];
        EXPECT_TRUE(TriangleOnMirrorSide(P0, P1, P2, nullptr));
    }
    GridMesh Mesh(2, Flat);
    for (CastVertex &V : Mesh.Vertices)
        V.Position[0] *= 3; // x from 0 to 3
    real32 Minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, Maximum[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    MeshBoundsOnMirrorSide(&Mesh.Mesh, Plane, Minimum, Maximum);
    EXPECT_EQ(1.5f, Minimum[0]) << "only kept triangles widen the bounds";
    EXPECT_EQ(3, Maximum[0]);
    // The columns stand at x = 0, 1.5 and 3. Triangles of the left quads have their farthest
    // corner at x = 0, distance -1, and are dropped; those of the right quads lie wholly beyond x
    // = 1. Each row of quads therefore gives 0, 0, 1, 1.
    EXPECT_EQ((std::vector<uint8>{0, 0, 1, 1, 0, 0, 1, 1}), Mesh.Kept);
}

TEST(CastingSamples, TexturesAreSampledNearestWithTheirCoordinatesWrapped)
{
    const uint32 Pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80FFFFFF}; // top row first
    CastingTexture Texture;
    InitCastingTexture(&Texture);
    Texture.Width = Texture.Height = 2;
    // Counted in pixels, not bytes.
    Texture.Stride = 2;
    Texture.Pixels = Pixels;
    // v grows downwards from the top row. (1.25, -0.25) wraps to (0.25, 0.75), the blue pixel. A
    // coordinate of exactly 1 stays on the last texel instead of wrapping to the first, while 2
    // wraps to 0.
    const struct
    {
        real32 UV[2];
        real32 Red, Green, Blue;
    } Cases[] = {
        {{0.25f, 0.25f}, 1, 0, 0}, {{0.75f, 0.25f}, 0, 1, 0}, {{0.25f, 0.75f}, 0, 0, 1},
        {{1.25f, -0.25f}, 0, 0, 1}, {{1.0f, 1.0f}, 1, 1, 1}, {{2.0f, 0.1f}, 1, 0, 0},
    };
    for (const auto &Case : Cases)
    {
        real32 Color[4] = {-1, -1, -1, -1};
        SampleTextureNearest(&Texture, Case.UV, Color);
        EXPECT_EQ(Case.Red, Color[0]) << Case.UV[0] << ", " << Case.UV[1];
        EXPECT_EQ(Case.Green, Color[1]) << Case.UV[0] << ", " << Case.UV[1];
        EXPECT_EQ(Case.Blue, Color[2]) << Case.UV[0] << ", " << Case.UV[1];
    }
    CastingTexture Empty;
    InitCastingTexture(&Empty);
    // A texture without pixels writes nothing, so the caller must have put a colour in the output
    // beforehand.
    real32 Unchanged[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    SampleTextureNearest(&Empty, Cases[0].UV, Unchanged);
    EXPECT_EQ(0.5f, Unchanged[0]);
    EXPECT_EQ(1, Empty.Color[3]);
}

TEST(CastingSamples, TextureTargetsTakeTheHitSurfacesColoursAndTheSingleMapOnlyTheFirst)
{
    const uint32 Red = 0xFF0000FF;
    CastingTexture Painted;
    InitCastingTexture(&Painted);
    Painted.Width = Painted.Height = 1;
    Painted.Stride = 1;
    Painted.Pixels = &Red;
    {
        Cast Run(4);
        Run.AddHigh(3, [](real32, real32) { return 0.05f; });
        Run.Textures = {Painted, Painted};
        // Turns the second copy of Painted back into an empty texture, so that the two targets get
        // different colours.
        InitCastingTexture(&Run.Textures[1]);
        Run.Textures[1].Color[1] = 0.5f; // an empty texture casts its colour
        Run.AddTextureTarget(0);
        Run.AddTextureTarget(1);
        Run.Run();
        real32 *Texel = Run.Texel(1, 2);
        real32 Weight = Run.Weight(1, 2);
        EXPECT_NEAR(1, Texel[3] / Weight, 1e-5f);
        EXPECT_NEAR(0, Texel[4] / Weight, 1e-5f);
        EXPECT_NEAR(1, Texel[6] / Weight, 1e-5f);
        EXPECT_NEAR(0.5f, Texel[7] / Weight, 1e-5f);
    }
    {
        // The single map has room for one texture target: the second is not
        // written over the weight and the fill's words.
        Cast Run(4);
        Run.AddHigh(3, [](real32, real32) { return 0.05f; });
        Run.Textures = {Painted, Painted};
        Run.AddTextureTarget(0);
        Run.AddTextureTarget(1);
        Run.Run(6);
        // Six channels occupy words 0 to 5 of a texel. A second target would start at word 6, past
        // the channels, and would disturb this weight.
        EXPECT_NEAR(1.0f, Run.Weight(1, 2), 1e-4f);
        EXPECT_NEAR(1.0f, Run.Texel(1, 2)[3] / Run.Weight(1, 2), 1e-5f);
    }
}

TEST(CastingSamples, BumpMapsAddTheSignedDistanceAndTheScaledRed)
{
    // A tilted high-resolution plane: t grows with x.
    auto Tilted = [](real32 X, real32) { return 0.02f + 0.04f * X; };
    const uint32 Grey = 0xFF404040; // red 64/255
    for (bool WithTexture : {false, true})
    {
        Cast Run(8);
        Run.State.Parameters.BumpFormat = BumpMap;
        Run.State.Parameters.BumpHeight = 2;
        if (WithTexture)
        {
            Run.Bump.Width = Run.Bump.Height = 1;
            Run.Bump.Stride = 1;
            Run.Bump.Pixels = &Grey;
        }
        Run.AddHigh(3, Tilted);
        Run.Run();
        // The low-resolution square lies at z = 0, so the distance is the plane's own height: 0.02
        // + 0.04 * 0.6875 = 0.0475 at the centre of column 5. The texture adds 2 * 64 / 255, about
        // 0.502. BumpHeight scales only the texture's part. As the plane is linear, its average
        // over a texel equals the value at the centre.
        real32 X = 5.5f / 8, Expected = Tilted(X, 0) + (WithTexture ? 2 * 64 / 255.0f : 0);
        for (int32 Channel = 0; Channel < 3; ++Channel)
            EXPECT_NEAR(Expected, Run.Texel(5, 3)[Channel] / Run.Weight(5, 3), 1e-3f);
    }
}

TEST(CastingSamples, BumpTexturesTiltTheHitNormalByTheirGradient)
{
    // Red rises along x by 32 per texel: the gradient is 32/255 per texel in
    // x, none in y; the normal tilts towards -x by BumpHeight x gradient.
    uint32 Ramp[8 * 8];
    for (int32 Y = 0; Y < 8; ++Y)
        for (int32 X = 0; X < 8; ++X)
            Ramp[Y * 8 + X] = 0xFF000000u | (uint32)(32 * X);
    Cast Run(8);
    Run.State.Parameters.BumpHeight = 2;
    Run.Bump.Width = Run.Bump.Height = 8;
    Run.Bump.Stride = 8;
    Run.Bump.Pixels = Ramp;
    // Needs the size, stride and pixels set above, and has to come before Run for the cast to use
    // the gradient.
    BuildBumpGradientMap(&Run.State, &Run.Bump);
    ASSERT_NE(nullptr, Run.Bump.Gradient);
    // Two floats per texel, x then y. At column 4 the neighbours are 160 and 96, and half their
    // difference is 32.
    EXPECT_FLOAT_EQ(32 / 255.0f, Run.Bump.Gradient[2 * (3 * 8 + 4)]);
    // The missing left neighbour is replaced by column 0 itself, so the difference is 32 - 0 and
    // half of it is 16.
    EXPECT_FLOAT_EQ(16 / 255.0f, Run.Bump.Gradient[2 * (3 * 8 + 0)]) << "coordinates clamp at the border";
    EXPECT_EQ(0, Run.Bump.Gradient[2 * (3 * 8 + 4) + 1]);
    Run.AddHigh(3, [](real32, real32) { return 0.05f; });
    Run.Run();
    // The tilt is 64 / 255, about 0.251, and the normal (-0.251, 0, 1) has length 1.031, so the
    // expected result is about (-0.243, 0, 0.970).
    real32 Tilt = 2 * 32 / 255.0f, Length = std::sqrt(1 + Tilt * Tilt);
    real32 Decoded[3];
    Run.DecodedNormal(5, 3, Decoded);
    EXPECT_NEAR(-Tilt / Length, Decoded[0], 1.5f / 127.5f);
    EXPECT_NEAR(0, Decoded[1], 1.5f / 127.5f);
    EXPECT_NEAR(1 / Length, Decoded[2], 1.5f / 127.5f);
}

TEST(CastingSamples, TheFallbackRayIsCastOnlyWhenItCanFindMore)
{
    CastingParameters Parameters;
    InitCastingParameters(&Parameters);
    EXPECT_FALSE(FallbackRayCanHelp(&Parameters)) << "equal rules repeat the primary ray's walk";
    Parameters.PrimaryRay.Floor = 0.1f;
    EXPECT_TRUE(FallbackRayCanHelp(&Parameters));
    Parameters.AllowFallback = 0;
    EXPECT_FALSE(FallbackRayCanHelp(&Parameters));
    // A primary ray that looks only far ahead misses the surface; the
    // fallback finds it.
    Cast Run(4);
    // The surface is 0.05 away, below the primary ray's floor of 1, so only the fallback can reach
    // it. Both settings must be in place before Run.
    Run.State.Parameters.PrimaryRay.Floor = 1;
    // Without this a plain miss would also cover the texel with weight 1, and the check could not
    // tell it from a fallback hit.
    Run.State.Parameters.UseRayNormalForMisses = 0;
    Run.AddHigh(3, [](real32, real32) { return 0.05f; });
    Run.Run();
    EXPECT_GT(Run.Weight(1, 1), 0.5f);
}

} // namespace
