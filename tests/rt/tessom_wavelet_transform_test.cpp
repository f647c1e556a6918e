#include "rt/tessom_wavelet_transform.h"

#include "tests/support/pelk_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

TEST(WaveletTransform, SumsRoundToNearestWithHalvesDownAndSaturateAtSixteenBits)
{
    const struct
    {
        int64 Sum;
        int16 Result;
    } Cases[] = {
        {32768, 0},            // +0.5 goes down
        {-32768, -1},          // -0.5 goes down
        {32769, 1},            // just above a half
        {5 * 65536, 5},        //
        {-5 * 65536 - 1, -5},  // just below -5 rounds to it
        {(int64)40000 << 16, 32767},
        {-((int64)40000 << 16), -32768},
    };
    for (const auto &Case : Cases)
    {
        EXPECT_EQ(RoundWaveletSum(Case.Sum), Case.Result) << Case.Sum;
    }
}

// Planes whose level sizes take the 9/7 and the Haar filters in every
// combination (16 wide: 16, 8, 4, 2; 32 high: 32, 16, 8, 4 ...), filled with
// noise, with samples at the 16-bit limits where 32-bit sums would overflow,
// with noise just inside the range whose sums still fit 32 bits (but whose
// vertical results do not), and with smooth content.
TEST(WaveletTransform, EveryLevelEqualsTheWholePassesOfTheFilters)
{
    const int32 Sizes[][2] = {{16, 16}, {32, 32}, {48, 16}, {16, 80}, {96, 64}};
    std::mt19937 Random(5);
    for (const auto &Size : Sizes)
    {
        int32 W = Size[0], H = Size[1];
        for (int32 Content = 0; Content < 4; ++Content)
        {
            std::vector<int16> Plane((size_t)W * H);
            for (size_t I = 0; I < Plane.size(); ++I)
            {
                int32 X = (int32)(I % W), Y = (int32)(I / W);
                Plane[I] = Content == 0   ? (int16)(Random() % 2041 - 1020)
                           : Content == 1 ? (int16)(((X + Y) & 1) ? 32767 : -32768)
                           : Content == 2 ? (int16)(((X ^ Y) & 1) ? 16383 - Random() % 3 : -16383)
                                          : (int16)(200 * std::sin(X * 0.3) + 3 * Y);
            }
            std::vector<int16> Expected = Plane;
            ReferenceWaveletTransform(&Expected, W, H);
            std::vector<int16> Scratch((size_t)W * H);
            TransformWaveletPlane(Plane.data(), W, H, Scratch.data());
            EXPECT_EQ(Plane, Expected) << W << " x " << H << ", content " << Content;
        }
    }
}

// The tests reconstruct images with a floating-point inverse: it must undo
// the stored filters (whose taps are rounded to 16.16) closely.
TEST(WaveletTransform, TheTestInverseUndoesTheForwardFilters)
{
    std::mt19937 Random(9);
    for (int32 N : {12, 16, 40})
    {
        std::vector<real64> Line(N), Original(N);
        for (real64 &Sample : Original)
        {
            Sample = (real64)(Random() % 512) - 256;
        }
        Line = Original;
        ForwardWaveletLine(&Line, N);
        InverseWaveletLine(&Line, N, 12);
        for (int32 I = 0; I < N; ++I)
        {
            EXPECT_NEAR(Line[I], Original[I], 0.02) << N << " samples, sample " << I;
        }
    }
}

} // namespace
