#include "rt/tessom_hdr_texture.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

struct Target
{
    HDRTexture *Texture;
    Target(int32 Width, int32 Height, int32 Channels) : Texture(CreateHDRTexture(Width, Height, Channels)) {}
    ~Target() { DestroyHDRTexture(Texture); }
    real32 *At(int32 X, int32 Y) { return HDRTexel(Texture, X, Y); }
    real32 Weight(int32 X, int32 Y) { return *HDRTexelWeight(Texture, At(X, Y)); }
    uint32 Generation(int32 X, int32 Y)
    {
        uint32 Word;
        std::memcpy(&Word, At(X, Y) + Texture->GenerationIndex, 4);
        return Word;
    }
    void Cover(int32 X, int32 Y, real32 Weight, std::initializer_list<real32> Values)
    {
        int32 Channel = 0;
        for (real32 Value : Values)
        {
            At(X, Y)[Channel++] = Value * Weight;
        }
        *HDRTexelWeight(Texture, At(X, Y)) = Weight;
    }
    std::vector<uint32> Pixels() const
    {
        return std::vector<uint32>((size_t)Texture->Width * Texture->Height, 0xDEADBEEF);
    }
};

TEST(HDRTexture, LaysOutTexelsWithThreeWorkingWords)
{
    Target Map(5, 3, 4);
    ASSERT_NE(nullptr, Map.Texture);
    EXPECT_EQ(5, GetHDRTextureWidth(Map.Texture));
    EXPECT_EQ(3, GetHDRTextureHeight(Map.Texture));
    EXPECT_EQ(7, Map.Texture->FloatsPerTexel);
    EXPECT_EQ(5 * 3 * 7, Map.Texture->FloatCount);
    EXPECT_EQ(4, Map.Texture->WeightIndex);
    EXPECT_EQ(Map.Texture->Texels + (5 * 2 + 1) * 7, Map.At(1, 2));
    EXPECT_EQ(Map.At(2, 2), NextHDRTexel(Map.Texture, Map.At(1, 2)));
    for (int32 Word = 0; Word < Map.Texture->FloatCount; ++Word)
    {
        ASSERT_EQ(0, Map.Texture->Texels[Word]);
    }
}

TEST(HDRTexture, SizesOutsideTheLinkRangeAreRefused)
{
    LogCapture Log;
    const int32 Refused[][3] = {{0, 4, 3}, {4, -1, 3}, {32768, 1, 3}, {1, 32768, 3}, {4, 4, -1}, {32767, 32767, 3}};
    for (const auto &Size : Refused)
    {
        Log.Clear();
        EXPECT_EQ(nullptr, CreateHDRTexture(Size[0], Size[1], Size[2])) << Size[0] << " x " << Size[1];
        EXPECT_EQ(1, Log.Count(LogError)) << Size[0] << " x " << Size[1];
    }
    EXPECT_TRUE(Log.Contains("out of range") || Log.Contains("exceeds 2 GB"));
    Target Long(32767, 1, 3);
    EXPECT_NE(nullptr, Long.Texture);
}

TEST(HDRTexture, FillLeavesATextureWithoutCoverageAlone)
{
    Target Map(4, 4, 3);
    FillUncastTexels(Map.Texture);
    for (int32 Word = 0; Word < Map.Texture->FloatCount; ++Word)
    {
        if (Word % Map.Texture->FloatsPerTexel != Map.Texture->GenerationIndex)
        {
            ASSERT_EQ(0, Map.Texture->Texels[Word]);
        }
    }
    std::vector<uint32> Pixels = Map.Pixels();
    HDRToNormalMap(Map.Texture, Pixels.data(), 0);
    EXPECT_EQ(0xFF808080u, Pixels[5]) << "an uncast texel gives (128, 128, 128)";
}

TEST(HDRTexture, FillSpreadsRingByRingWithDistanceWeights)
{
    // One covered texel of value (0.25, 0.5, 1) and weight 2 at (1, 1) of a
    // 4 x 4 map: its neighbours form generation 2, the texels two steps away
    // generation 3. Every filled texel holds the same average; its weight is
    // the sum of 1 - d^2 / 128 over the texels of earlier generations within
    // its radius (generation - 1).
    Target Map(4, 4, 3);
    Map.Cover(1, 1, 2, {0.25f, 0.5f, 1});
    FillUncastTexels(Map.Texture);
    for (int32 Y = 0; Y < 4; ++Y)
    {
        for (int32 X = 0; X < 4; ++X)
        {
            uint32 Ring = std::max(std::abs(X - 1), std::abs(Y - 1));
            EXPECT_EQ(Ring + 1, Map.Generation(X, Y)) << X << ", " << Y;
            if (Ring == 0)
            {
                continue;
            }
            double Expected = 0;
            for (int32 SY = 0; SY < 4; ++SY)
            {
                for (int32 SX = 0; SX < 4; ++SX)
                {
                    int32 DX = SX - X, DY = SY - Y;
                    uint32 SourceRing = std::max(std::abs(SX - 1), std::abs(SY - 1));
                    if ((DX || DY) && std::abs(DX) <= (int32)Ring && std::abs(DY) <= (int32)Ring && SourceRing < Ring)
                    {
                        Expected += 1 - (DX * DX + DY * DY) / 128.0;
                    }
                }
            }
            EXPECT_NEAR(Expected, Map.Weight(X, Y), 1e-5) << X << ", " << Y;
            EXPECT_NEAR(0.25f, Map.At(X, Y)[0] / Map.Weight(X, Y), 1e-6);
            EXPECT_NEAR(1.0f, Map.At(X, Y)[2] / Map.Weight(X, Y), 1e-6);
        }
    }
    EXPECT_FLOAT_EQ(1 - 1 / 128.0f, Map.Weight(1, 0));
    EXPECT_FLOAT_EQ(1 - 2 / 128.0f, Map.Weight(0, 0));
}

TEST(HDRTexture, FillReachesEveryConnectedTexelWithAGrowingRadius)
{
    Target Map(40, 3, 1);
    Map.Cover(0, 1, 1, {0.75f});
    FillUncastTexels(Map.Texture);
    for (int32 X = 0; X < 40; ++X)
    {
        ASSERT_GT(Map.Weight(X, 1), 0) << X;
        EXPECT_NEAR(0.75f, Map.At(X, 1)[0] / Map.Weight(X, 1), 1e-5) << X;
    }
    EXPECT_EQ(40u, Map.Generation(39, 0));
}

TEST(HDRTexture, NormalMapNormalisesAndMapsToBytes)
{
    Target Map(4, 1, 3);
    Map.At(0, 0)[2] = 2;
    *HDRTexelWeight(Map.Texture, Map.At(0, 0)) = 2;
    Map.Cover(1, 0, 1, {-3, 0, 0});
    Map.Cover(2, 0, 0.5f, {0, 0, 0}); // covered, but with a zero normal
    Map.Cover(3, 0, 1, {NAN, 1, 0});
    std::vector<uint32> Pixels = Map.Pixels();
    HDRToNormalMap(Map.Texture, Pixels.data(), 0);
    EXPECT_EQ(0xFFFF8080u, Pixels[0]);
    EXPECT_EQ(0xFF808000u, Pixels[1]);
    EXPECT_EQ(0xFF808080u, Pixels[2]) << "a zero normal gives the uncast value";
    EXPECT_EQ(0xFF808080u, Pixels[3]) << "a normal that is not a number gives the uncast value";
}

TEST(HDRTexture, ColourMapAveragesAndClampsBytes)
{
    Target Map(4, 1, 4);
    Map.Cover(0, 0, 4, {0.5f, 1, 0.25f, 0.1f});
    Map.Cover(1, 0, 1, {2, -1, NAN, 0});
    std::vector<uint32> Pixels = Map.Pixels();
    HDRToColorMap(Map.Texture, Pixels.data(), 0);
    EXPECT_EQ(0xFF40FF80u, Pixels[0]) << "127.5 rounds to 128, 63.75 to 64; alpha is always 255";
    EXPECT_EQ(0xFF0000FFu, Pixels[1]) << "above 1 clamps to 255, below 0 and NaN to 0";
    EXPECT_EQ(0xFF000000u, Pixels[2]);
    Map.Cover(2, 0, 1, {0, 0, 0, 0.5f});
    HDRToColorMap(Map.Texture, Pixels.data(), 1);
    EXPECT_EQ(0xFF1A40FFu, Pixels[0]) << "from the second channel on";
}

TEST(HDRTexture, GreyMapSpansTheRangeOfAllTexels)
{
    Target Map(3, 1, 3);
    Map.Cover(0, 0, 2, {1});
    Map.Cover(1, 0, 0.5f, {2});
    Map.Cover(2, 0, 1, {3});
    std::vector<uint32> Pixels = Map.Pixels();
    HDRToGreyRangeMap(Map.Texture, Pixels.data(), 0);
    EXPECT_EQ(0xFF000000u, Pixels[0]);
    EXPECT_EQ(0xFF808080u, Pixels[1]) << "127.5 rounds to even";
    EXPECT_EQ(0xFFFFFFFFu, Pixels[2]);
    Target Flat(2, 1, 3);
    Flat.Cover(0, 0, 1, {5});
    Flat.Cover(1, 0, 2, {5});
    Pixels = Flat.Pixels();
    HDRToGreyRangeMap(Flat.Texture, Pixels.data(), 0);
    EXPECT_EQ(0xFF000000u, Pixels[0]);
    EXPECT_EQ(0xFF000000u, Pixels[1]);
    Target Poisoned(3, 1, 3);
    Poisoned.Cover(0, 0, 1, {1});
    Poisoned.Cover(1, 0, 1, {NAN});
    Poisoned.Cover(2, 0, 1, {3});
    Pixels = Poisoned.Pixels();
    HDRToGreyRangeMap(Poisoned.Texture, Pixels.data(), 0);
    EXPECT_EQ((std::vector<uint32>{0xFF000000u, 0xFF000000u, 0xFFFFFFFFu}), Pixels)
        << "a value that is not a number neither widens the range nor gives a grey of its own";
}

} // namespace
