/*
 * Compares the pieces that RasterizeTriangle reports through a callback with an independent
 * reference. MakeTriangle gives each corner attributes that are linear in U and V, Rasterize
 * collects the pieces, and ExpectExactCoverage adds up their areas per pixel. The expected area
 * comes from ClippedArea, which cuts the same triangle against the four sides of a pixel. Corner
 * values are checked against the same linear formula, so coverage and interpolation are judged
 * together.
 */
#include "rt/tessom_triangle_rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace
{

struct Piece
{
    int32 X, Y;
    RasterVertex Corners[4]; // top-left, top-right, bottom-left, bottom-right
};

// UserData must be the vector that Rasterize passes in. The corners are copied, so a stored piece
// does not depend on the vertices after the callback returns.
void CollectPiece(void *UserData, int32 X, int32 Y, const RasterVertex *TopLeft, const RasterVertex *TopRight,
                  const RasterVertex *BottomLeft, const RasterVertex *BottomRight)
{
    static_cast<std::vector<Piece> *>(UserData)->push_back({X, Y, {*TopLeft, *TopRight, *BottomLeft, *BottomRight}});
}

// The piece's area as casting weighs it: the quadrilateral TL, TR, BR, BL as
// the triangles (TL, TR, BL) and (TR, BL, BR).
double PieceArea(const Piece &P)
{
    // The result is twice the area of the triangle that has A to B and C to D as two of its edges.
    // The absolute value makes the winding irrelevant. A full pixel gives 1 + 1, which is then
    // halved to 1.
    auto Cross = [](const RasterVertex &A, const RasterVertex &B, const RasterVertex &C, const RasterVertex &D) {
        double U[2] = {(double)A.Values[0] - B.Values[0], (double)A.Values[1] - B.Values[1]};
        double V[2] = {(double)C.Values[0] - D.Values[0], (double)C.Values[1] - D.Values[1]};
        return std::fabs(U[0] * V[1] - U[1] * V[0]);
    };
    const RasterVertex *C = P.Corners;
    return (Cross(C[0], C[1], C[1], C[2]) + Cross(C[1], C[2], C[2], C[3])) / 2;
}

// The triangle's corners in texture space and a value per corner from which
// every other real is derived linearly, so that interpolation can be checked.
struct TestTriangle
{
    real32 Positions[3][RasterPositionRealCount];
    real32 Frames[3][9];
};

real32 AttributeAt(int32 Index, real32 U, real32 V)
{
    // Constant and slopes depend on the index, so a real that lands in another slot shows up.
    // Index 7, for instance, gives 3.5 + 0 * U + 2 * V.
    return 0.5f * (real32)Index + (real32)(Index % 5 - 2) * U + (real32)(Index % 3 + 1) * V;
}

TestTriangle MakeTriangle(const real32 (&UV)[3][2])
{
    TestTriangle Triangle;
    for (int32 Corner = 0; Corner < 3; ++Corner)
    {
        real32 U = UV[Corner][0], V = UV[Corner][1];
        for (int32 Index = 0; Index < 6; ++Index)
        {
            Triangle.Positions[Corner][Index] = AttributeAt(Index, U, V);
        }
        Triangle.Positions[Corner][6] = U;
        Triangle.Positions[Corner][7] = V;
        for (int32 Index = 0; Index < 9; ++Index)
        {
            // Frame reals continue the numbering after the six position reals, which lets the
            // check use one formula for a whole vertex: real 3 + N must equal AttributeAt(N).
            Triangle.Frames[Corner][Index] = AttributeAt(6 + Index, U, V);
        }
    }
    return Triangle;
}

std::vector<Piece> Rasterize(int32 Width, int32 Height, const TestTriangle &Triangle)
{
    std::vector<Piece> Pieces;
    PixelCallback Callback = {&Pieces, CollectPiece};
    RasterizeTriangle(Width, Height, Triangle.Positions[0], Triangle.Frames[0], Triangle.Positions[1],
                      Triangle.Frames[1], Triangle.Positions[2], Triangle.Frames[2], &Callback);
    return Pieces;
}

// The area of the part of the triangle (raster coordinates) inside pixel
// (X, Y), by clipping in double precision.
double ClippedArea(const double (&Corners)[3][2], int32 X, int32 Y)
{
    std::vector<std::pair<double, double>> Polygon;
    for (const auto &Corner : Corners)
    {
        Polygon.push_back({Corner[0], Corner[1]});
    }
    // Clips against one axis-aligned line and replaces Polygon with what remains. An emptied
    // polygon stays empty, as the loop then never reaches the modulo by its size.
    auto Clip = [&Polygon](int Axis, double Plane, bool KeepAbove) {
        std::vector<std::pair<double, double>> Out;
        for (size_t I = 0; I < Polygon.size(); ++I)
        {
            auto A = Polygon[I], B = Polygon[(I + 1) % Polygon.size()];
            double SideA = (Axis ? A.second : A.first) - Plane, SideB = (Axis ? B.second : B.first) - Plane;
            SideA = KeepAbove ? SideA : -SideA;
            SideB = KeepAbove ? SideB : -SideB;
            if (SideA >= 0)
                Out.push_back(A);
            if ((SideA < 0) != (SideB < 0))
            {
                // The signs differ, so the divisor is not zero. With distances 1 and -3, S is 0.25
                // and the new corner lies a quarter of the way from A to B.
                double S = SideA / (SideA - SideB);
                Out.push_back({A.first + S * (B.first - A.first), A.second + S * (B.second - A.second)});
            }
        }
        Polygon = Out;
    };
    Clip(0, X, true);
    Clip(0, X + 1, false);
    Clip(1, Y, true);
    Clip(1, Y + 1, false);
    double Area = 0;
    for (size_t I = 0; I < Polygon.size(); ++I)
    {
        auto A = Polygon[I], B = Polygon[(I + 1) % Polygon.size()];
        // Shoelace sum: it gives twice the signed area, whose sign depends on the winding and is
        // dropped below.
        Area += A.first * B.second - A.second * B.first;
    }
    return std::fabs(Area) / 2;
}

TEST(TriangleRasterizer, HalfPixelTriangleGivesPiecesOfThatPixelOnly)
{
    real32 UV[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    std::vector<Piece> Pieces = Rasterize(1, 1, MakeTriangle(UV));
    double Area = 0;
    for (const Piece &P : Pieces)
    {
        EXPECT_EQ(0, P.X);
        EXPECT_EQ(0, P.Y);
        Area += PieceArea(P);
    }
    EXPECT_NEAR(0.5, Area, 1e-6);
}

TEST(TriangleRasterizer, TrianglesWithoutHeightOrWidthGiveNoArea)
{
    const real32 Flat[][3][2] = {{{0.1f, 0.5f}, {0.9f, 0.5f}, {0.4f, 0.5f}},
                                 {{0.3f, 0.1f}, {0.3f, 0.9f}, {0.3f, 0.4f}}};
    for (const auto &UV : Flat)
    {
        for (const Piece &P : Rasterize(8, 8, MakeTriangle(UV)))
        {
            // Pieces may still be reported for a flat triangle, as long as they carry no area.
            EXPECT_NEAR(0, PieceArea(P), 1e-9);
        }
    }
}

// Per pixel, the pieces' areas add up to the part of the triangle inside it;
// every corner interpolates every real linearly and lies on its pixel.
void ExpectExactCoverage(const real32 (&UV)[3][2], int32 Width, int32 Height)
{
    TestTriangle Triangle = MakeTriangle(UV);
    std::map<std::pair<int32, int32>, double> Areas;
    for (const Piece &P : Rasterize(Width, Height, Triangle))
    {
        Areas[{P.X, P.Y}] += PieceArea(P);
        EXPECT_FLOAT_EQ(P.Corners[0].Values[0], P.Corners[2].Values[0]) << "left corners share the column border";
        EXPECT_FLOAT_EQ(P.Corners[1].Values[0], P.Corners[3].Values[0]) << "right corners share the column border";
        for (const RasterVertex &Corner : P.Corners)
        {
            real32 X = Corner.Values[0], Y = Corner.Values[1];
            EXPECT_GE(X, P.X - 1e-3f);
            EXPECT_LE(X, P.X + 1 + 1e-3f);
            EXPECT_GE(Y, P.Y - 1e-3f);
            EXPECT_LE(Y, P.Y + 1 + 1e-3f);
            EXPECT_EQ(0, Corner.Values[2]);
            for (int32 Index = 3; Index < RasterVertexRealCount; ++Index)
            {
                ASSERT_NEAR(AttributeAt(Index - 3, X / Width, Y / Height), Corner.Values[Index], 2e-4f)
                    << "real " << Index << " at (" << X << ", " << Y << ")";
            }
        }
    }
    double Corners[3][2];
    for (int32 Corner = 0; Corner < 3; ++Corner)
    {
        // The product is formed in real32 before widening, so the reference starts from
        // single-precision corners.
        Corners[Corner][0] = (double)((real32)Width * UV[Corner][0]);
        Corners[Corner][1] = (double)((real32)Height * UV[Corner][1]);
    }
    double Total = 0;
    // The margin of two pixels covers shapes that leave the unit square: at 8 pixels, 1.2 lands at
    // 9.6, inside pixel 9, and -0.2 at -1.6, inside pixel -2.
    for (int32 Y = -2; Y < Height + 2; ++Y)
    {
        for (int32 X = -2; X < Width + 2; ++X)
        {
            double Expected = ClippedArea(Corners, X, Y);
            auto Found = Areas.find({X, Y});
            EXPECT_NEAR(Expected, Found == Areas.end() ? 0.0 : Found->second, 2e-4) << "pixel " << X << ", " << Y;
            Total += Expected;
        }
    }
    double Sum = 0;
    for (const auto &Entry : Areas)
    {
        Sum += Entry.second;
    }
    // The loop above visits a limited range of pixels, so this total catches area reported for
    // pixels outside it.
    EXPECT_NEAR(Total, Sum, 1e-3);
}

TEST(TriangleRasterizer, PiecesCoverExactlyTheTrianglePixelByPixel)
{
    const real32 Shapes[][3][2] = {
        {{0.1f, 0.05f}, {0.95f, 0.4f}, {0.3f, 0.9f}},
        {{0.5f, 0.125f}, {0.1f, 0.5f}, {0.8f, 0.875f}},   // corners on row lines, middle on a boundary
        {{0.2f, 0.3125f}, {0.9f, 0.2f}, {0.6f, 0.85f}},   // middle inside a row: that row split in two
        {{0.25f, 0.1f}, {0.25f, 0.9f}, {0.7f, 0.5f}},     // a vertical edge on a column line
        {{0.1f, 0.2f}, {0.8f, 0.2f}, {0.45f, 0.95f}},     // a flat top
        {{0.3f, 0.1f}, {0.05f, 0.8f}, {0.95f, 0.8f}},     // a flat bottom
        {{0.41f, 0.42f}, {0.44f, 0.43f}, {0.42f, 0.46f}}, // inside one pixel
        {{-0.2f, -0.1f}, {1.1f, 0.3f}, {0.2f, 1.2f}},     // beyond the unit square
    };
    for (const auto &UV : Shapes)
    {
        ExpectExactCoverage(UV, 8, 8);
    }
    std::mt19937 Random(161);
    std::uniform_real_distribution<real32> Coordinate(-0.1f, 1.1f);
    for (int32 Case = 0; Case < 40; ++Case)
    {
        real32 UV[3][2];
        for (auto &Corner : UV)
        {
            Corner[0] = Coordinate(Random);
            Corner[1] = Coordinate(Random);
        }
        // Unequal sides make a mix-up of width and height visible, and the fixed seed makes a
        // failing case repeatable.
        ExpectExactCoverage(UV, 7, 5);
    }
}

} // namespace
