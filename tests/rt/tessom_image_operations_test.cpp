#include "rt/tessom_image_operations.h"

#include "tests/support/allocation_faults.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{

struct Image
{
    int32 Width, Height;
    std::vector<uint32> Pixels;
};

Image Flat(int32 Width, int32 Height, uint32 Pixel)
{
    return {Width, Height, std::vector<uint32>(Width * Height, Pixel)};
}

Image Scaled(int32 Filter, const Image &Source, int32 Width, int32 Height)
{
    Image Dest = Flat(Width, Height, 0xDEADBEEF);
    EXPECT_TRUE(ScaleImage(Filter, Source.Width, Source.Height, 4 * Source.Width, Source.Pixels.data(), Width, Height,
                           4 * Width, Dest.Pixels.data()));
    return Dest;
}

uint8 ByteOf(uint32 Pixel, int Byte)
{
    return (uint8)(Pixel >> (8 * Byte));
}

// The filters and the resampling in double precision, written from their
// definitions: source position i x (S - 1) / (N - 1), widened kernel when
// reducing, mirrored edges, weights normalised, sums rounded and clamped.
double Kernel(int32 Filter, double X)
{
    double A = fabs(X);
    switch (Filter)
    {
    case MitchellPixelFilter:
        return A < 1 ? 7.0 / 6 * A * A * A - 2 * A * A + 8.0 / 9
                     : A < 2 ? -7.0 / 18 * A * A * A + 2 * A * A - 10.0 / 3 * A + 16.0 / 9 : 0;
    case TentPixelFilter:
        return A < 1 ? 1 - A : 0;
    default:
        return X > -0.5 && X <= 0.5 ? 1 : 0;
    }
}

std::vector<std::vector<std::pair<int32, double>>> Weights(int32 Filter, int32 N, int32 S)
{
    const double Radius[] = {2.0, 1.0, 0.5};
    double Scale = N == 1 || S == 1 ? (double)N / S : (double)(N - 1) / (S - 1);
    double Width = Scale < 1 ? Radius[Filter] / Scale : Radius[Filter];
    std::vector<std::vector<std::pair<int32, double>>> All(N);
    for (int32 I = 0; I < N; ++I)
    {
        double Centre = I / Scale, Sum = 0;
        for (int32 J = (int32)ceil(Centre - Width); J <= (int32)floor(Centre + Width); ++J)
        {
            int32 Index = J < 0 ? (-J) % S : J >= S ? S - 1 - (J - S + 1) % S : J;
            double W = Scale < 1 ? Kernel(Filter, (Centre - J) * Scale) * Scale : Kernel(Filter, Centre - J);
            All[I].push_back({Index, W});
            Sum += W;
        }
        for (auto &Entry : All[I])
        {
            Entry.second /= Sum;
        }
    }
    return All;
}

Image ReferenceScaled(int32 Filter, const Image &Source, int32 Width, int32 Height)
{
    auto Across = Weights(Filter, Width, Source.Width), Down = Weights(Filter, Height, Source.Height);
    Image Dest = Flat(Width, Height, 0);
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            for (int Byte = 0; Byte < 4; ++Byte)
            {
                double Value = 0;
                for (auto &Row : Down[Y])
                {
                    for (auto &Column : Across[X])
                    {
                        Value += Row.second * Column.second *
                                 ByteOf(Source.Pixels[Row.first * Source.Width + Column.first], Byte);
                    }
                }
                uint32 Rounded = Value <= 0 ? 0 : Value >= 254.5 ? 255 : (uint32)nearbyint(Value);
                Dest.Pixels[Y * Width + X] |= Rounded << (8 * Byte);
            }
        }
    }
    return Dest;
}

Image Noise(int32 Width, int32 Height, uint32 Seed)
{
    std::mt19937 Random(Seed);
    Image Result = Flat(Width, Height, 0);
    for (uint32 &Pixel : Result.Pixels)
    {
        Pixel = Random();
    }
    return Result;
}

// Left half 0, right half 255: the Mitchell filter's lobes go below 0 and
// above 255 next to the edge.
Image Step(int32 Width, int32 Height)
{
    Image Result = Flat(Width, Height, 0);
    for (int32 I = 0; I < Width * Height; ++I)
    {
        Result.Pixels[I] = I % Width < Width / 2 ? 0 : 0xFFFFFFFF;
    }
    return Result;
}

TEST(ImageResampling, AgreesWithADoublePrecisionResampler)
{
    const struct
    {
        int32 Filter;
        Image Source;
        int32 Width, Height;
    } Cases[] = {
        {MitchellPixelFilter, Noise(64, 32, 1), 32, 16}, // halving: ten weights per position
        {MitchellPixelFilter, Noise(23, 9, 2), 7, 20},
        {MitchellPixelFilter, Step(8, 3), 29, 5}, // saturates at both ends, never wraps
        {TentPixelFilter, Noise(16, 16, 3), 37, 5},
        {BoxPixelFilter, Noise(12, 10, 4), 5, 17},
        {MitchellPixelFilter, Noise(40, 1, 5), 1, 3},
    };
    for (const auto &Case : Cases)
    {
        Image Ours = Scaled(Case.Filter, Case.Source, Case.Width, Case.Height);
        Image Reference = ReferenceScaled(Case.Filter, Case.Source, Case.Width, Case.Height);
        int Different = 0;
        for (size_t I = 0; I < Ours.Pixels.size(); ++I)
        {
            for (int Byte = 0; Byte < 4; ++Byte)
            {
                int D = ByteOf(Ours.Pixels[I], Byte) - ByteOf(Reference.Pixels[I], Byte);
                ASSERT_LE(abs(D), 1) << Case.Source.Width << " to " << Case.Width << " pixel " << I;
                Different += D != 0;
            }
        }
        // 32-bit reals may round a sum the other way; rarely.
        EXPECT_LE(Different, (int)Ours.Pixels.size() / 20) << Case.Source.Width << " to " << Case.Width;
    }
}

TEST(ImageResampling, BoxFilterKeepsAConstantImageConstantAtAnySize)
{
    Image Source = Flat(13, 7, 0x80FF4001);
    for (auto Size : {std::make_pair(13, 7), std::make_pair(26, 14), std::make_pair(5, 3), std::make_pair(1, 1),
                      std::make_pair(40, 2)})
    {
        for (uint32 Pixel : Scaled(BoxPixelFilter, Source, Size.first, Size.second).Pixels)
        {
            ASSERT_EQ(0x80FF4001u, Pixel) << Size.first << " x " << Size.second;
        }
    }
}

TEST(ImageResampling, AtTheSameSizeBoxCopiesAndMitchellBlendsNeighbours)
{
    Image Noisy = Noise(9, 4, 6);
    EXPECT_EQ(Noisy.Pixels, Scaled(BoxPixelFilter, Noisy, 9, 4).Pixels);
    // One bright pixel: 8/9 of it stays, 1/18 goes to each neighbour.
    Image Dot = Flat(5, 1, 0);
    Dot.Pixels[2] = 180;
    Image Blended = Scaled(MitchellPixelFilter, Dot, 5, 1);
    EXPECT_EQ((std::vector<uint32>{0, 10, 160, 10, 0}), Blended.Pixels);
}

TEST(ImageResampling, AOnePixelSourceFillsAnySize)
{
    Image One = Flat(1, 1, 0x12345678);
    for (int32 Filter = 0; Filter < PixelFilterTypeCount; ++Filter)
    {
        for (uint32 Pixel : Scaled(Filter, One, 7, 3).Pixels)
        {
            ASSERT_EQ(0x12345678u, Pixel) << Filter;
        }
    }
}

TEST(ImageResampling, NegativeStridesWalkBottomUpImages)
{
    Image Source = Noise(10, 6, 7);
    Image TopDown = Scaled(MitchellPixelFilter, Source, 4, 9);
    std::vector<uint32> Flipped(Source.Pixels.size()), Out(4 * 9);
    for (int32 Y = 0; Y < 6; ++Y)
    {
        memcpy(&Flipped[(5 - Y) * 10], &Source.Pixels[Y * 10], 40);
    }
    ASSERT_TRUE(ScaleImage(MitchellPixelFilter, 10, 6, -40, &Flipped[5 * 10], 4, 9, -16, &Out[8 * 4]));
    for (int32 Y = 0; Y < 9; ++Y)
    {
        EXPECT_EQ(0, memcmp(&TopDown.Pixels[Y * 4], &Out[(8 - Y) * 4], 16)) << Y;
    }
}

TEST(ImageResampling, InvalidFiltersAndSizesWriteNothing)
{
    Image Source = Flat(4, 4, 1);
    uint32 Dest[16];
    memset(Dest, 0xEE, sizeof(Dest));
    LogCapture Log;
    for (int32 Filter : {3, -1})
    {
        EXPECT_FALSE(ScaleImage(Filter, 4, 4, 16, Source.Pixels.data(), 4, 4, 16, Dest));
    }
    EXPECT_EQ(1, Log.CountContaining(LogError, "Invalid pixel filter specified (3)"));
    EXPECT_EQ(1, Log.CountContaining(LogError, "Invalid pixel filter specified (-1)"));
    {
        // A destination without pixels is done at once, without allocating.
        AllocationFaults Faults;
        Faults.FailFrom(0);
        EXPECT_TRUE(ScaleImage(MitchellPixelFilter, 4, 4, 16, Source.Pixels.data(), 0, 4, 0, Dest));
        EXPECT_TRUE(ScaleImage(MitchellPixelFilter, 4, 4, 16, Source.Pixels.data(), 4, 0, 16, Dest));
        EXPECT_EQ(0, Faults.AllocationCount());
    }
    EXPECT_FALSE(ScaleImage(MitchellPixelFilter, 0, 4, 0, nullptr, 4, 4, 16, Dest));
    EXPECT_FALSE(ScaleImage(BoxPixelFilter, 4, -4, 16, Source.Pixels.data(), 4, 4, 16, Dest));
    EXPECT_EQ(2, Log.CountContaining(LogError, "Cannot scale a"));
    for (uint32 Pixel : Dest)
    {
        ASSERT_EQ(0xEEEEEEEEu, Pixel);
    }
    for (const CapturedLogMessage &Message : Log.Messages())
    {
        EXPECT_EQ(LogOriginTexture, Message.Origin) << Message.Text;
    }
}

TEST(ImageResampling, AFailedAllocationWritesNothingAndLeaksNothing)
{
    Image Source = Noise(6, 6, 8);
    std::vector<uint32> Dest;
    SweepAllocationFailures(
        0,
        [&] {
            Dest.assign(9 * 4, 0xEEEEEEEE);
            return (bool)ScaleImage(MitchellPixelFilter, 6, 6, 24, Source.Pixels.data(), 9, 4, 36, Dest.data());
        },
        [&](int) {
            for (uint32 Pixel : Dest)
            {
                ASSERT_EQ(0xEEEEEEEEu, Pixel);
            }
        });
}

} // namespace
