/*
 * Checks the Pelk image compressor end to end: synthetic images are compressed, then read back by
 * a decoder from the test support that also exposes each plane's bands, quantisers and pieces.
 * Those are compared with coefficients computed apart from the compressor, so a wrong transform
 * shows up even where the picture still looks close. Other tests cover the size bounds, raw
 * storage of small images, the split into planes, and refusal on short buffers or failed
 * allocations. Throughout, a compressed size of 0 means failure, and bit 0 of the flags selects
 * four components instead of three.
 */
#include "rt/tessom_pelk.h"

#include "rt/tessom_pelk0_compression.h"
#include "rt/tessom_pelk1_compression.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/log_capture.h"
#include "tests/support/pelk_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

// A photograph stand-in: smooth shading, a hard-edged disc, fine texture
// and noise; alpha a soft gradient.
std::vector<uint8> PhotoLike(int32 W, int32 H, uint32 Seed)
{
    // A fixed seed and a plain modulo, rather than a library distribution, keep the noise the same
    // with any standard library.
    std::mt19937 Random(Seed);
    std::vector<uint8> Pixels((size_t)4 * W * H);
    for (int32 Y = 0; Y < H; ++Y)
    {
        for (int32 X = 0; X < W; ++X)
        {
            real64 Shade = 110 + 70 * std::sin(X * 0.05 + Y * 0.02) + 30 * std::cos(Y * 0.11);
            bool Disc = (X - W / 3) * (X - W / 3) + (Y - H / 2) * (Y - H / 2) < W * H / 16;
            // The noise is -4 to 4. The cast comes before the subtraction because the generator's
            // result is unsigned and 0 - 4 would wrap.
            real64 Texture = 12 * std::sin(X * 1.3) * std::sin(Y * 0.9) + (int32)(Random() % 9) - 4;
            uint8 *P = &Pixels[((size_t)Y * W + X) * 4];
            // The sum can reach 210 + 16 + 60 = 286, and converting an out-of-range double to
            // uint8 is undefined, hence the clamp first.
            P[0] = (uint8)std::clamp(Shade + Texture + (Disc ? 60 : 0), 0.0, 255.0);
            P[1] = (uint8)std::clamp(Shade * 0.8 + Texture, 0.0, 255.0);
            P[2] = (uint8)std::clamp(255 - Shade + (Disc ? -50 : 20), 0.0, 255.0);
            P[3] = (uint8)std::clamp(255.0 * X / W + Texture, 0.0, 255.0);
        }
    }
    return Pixels;
}

// Bytes keeps the full bound it was allocated with; only the first Size bytes are stream.
struct Compressed
{
    std::vector<uint8> Bytes;
    uint32 Size = 0;
};

Compressed Compress(const std::vector<uint8> &Pixels, int32 W, int32 H, uint32 Flags, int32 Ratio)
{
    Compressed Result;
    int32 Bound = GetMaximumPelkCompressedSize(W, H, Flags, Ratio);
    Result.Bytes.assign((size_t)Bound, 0);
    Result.Size = CompressPelkImage(W, H, 4 * W, Pixels.data(), Flags, Ratio, Result.Bytes.data(), Bound);
    return Result;
}

TEST(Pelk, SizesAndTargetsFollowTheFlagsAndTheRatio)
{
    // At 256 pixels the bound is the raw size and the ratio plays no part: 256 x 3 and 256 x 4.
    EXPECT_EQ(GetMaximumPelkCompressedSize(16, 16, 0, 10), 768);
    EXPECT_EQ(GetMaximumPelkCompressedSize(16, 16, PelkHasAlpha, 10), 1024);
    EXPECT_EQ(GetMaximumPelkCompressedSize(256, 256, PelkHasAlpha, 10), 795060);
    // 79506 is 3 x (26214 + 4 x 72), the target size plus 72 bytes for each plane; the version 0
    // bound above is ten times that.
    EXPECT_EQ(GetMaximumPelkCompressedSize(256, 256, PelkHasAlpha | PelkUsesVersion1, 10), 79506);
    EXPECT_EQ(GetMaximumPelkCompressedSize(0, 40, 0, 10), 0);
    EXPECT_EQ(GetPelkTargetSize(10, 1, 256, 256), 26214);
    // Ratios of 1 or less all mean no reduction, giving 10 x 10 x 3 = 300 and no division by zero.
    for (int32 Ratio : {0, 1, -7})
    {
        EXPECT_EQ(GetPelkTargetSize(Ratio, 0, 10, 10), 300) << Ratio;
    }
    EXPECT_EQ(GetPelkVersion(PelkUsesVersion1 | PelkHasAlpha), 1);
    EXPECT_EQ(GetPelkVersion(PelkNoColourTransform | PelkHasAlpha), 0);
    EXPECT_EQ(GetPelkPixelLayout(1), &ABGR8888PixelLayout);
    EXPECT_EQ(GetPelkPixelLayout(0), &BGR888PixelLayout);

    int32 W = 16, H = 16;
    // Sides round up to multiples of 16 and the result tells whether anything changed: 16 stays,
    // 17 becomes 32.
    EXPECT_FALSE(PadPelkDimensions(&W, &H, 0));
    EXPECT_EQ(W, 16);
    W = 17;
    EXPECT_TRUE(PadPelkDimensions(&W, &H, 1));
    EXPECT_EQ(W, 32);
    EXPECT_EQ(H, 16);
    // A size whose bound would pass 2 GB is refused, not wrapped.
    LogCapture Log;
    EXPECT_EQ(GetMaximumPelkCompressedSize(40000, 40000, 0, 1), 0);
    EXPECT_EQ(Log.Count(LogError), 1);
}

TEST(Pelk, ImagesOfAtMost256PixelsAreStoredRaw)
{
    std::vector<uint8> Pixels = PhotoLike(16, 16, 1);
    for (uint32 Flags : {0u, (uint32)PelkHasAlpha, (uint32)(PelkHasAlpha | PelkUsesVersion1)})
    {
        int32 Components = (Flags & PelkHasAlpha) ? 4 : 3;
        std::vector<uint8> Out(1024, 0xEE);
        // Bottom-up: the top row addressed, rows going down in memory.
        std::vector<uint8> Flipped(Pixels.size());
        // Source row 0 goes to the last row in memory; with a stride of -64 from there the
        // compressor meets the rows in their original order.
        for (int32 Row = 0; Row < 16; ++Row)
        {
            std::copy_n(&Pixels[Row * 64], 64, &Flipped[(15 - Row) * 64]);
        }
        uint32 Size = CompressPelkImage(16, 16, -64, &Flipped[15 * 64], Flags, 10, Out.data(), (uint32)Out.size());
        // Exactly the pixel bytes, with no header; without alpha the fourth byte of each pixel is
        // dropped.
        ASSERT_EQ(Size, (uint32)(Components * 256)) << Flags;
        for (int32 Pixel = 0; Pixel < 256; ++Pixel)
        {
            for (int32 C = 0; C < Components; ++C)
            {
                ASSERT_EQ(Out[Pixel * Components + C], Pixels[Pixel * 4 + C]) << Pixel;
            }
        }
        LogCapture Log;
        // One byte short must give 0 and a single error, not the size of a truncated image.
        EXPECT_EQ(CompressPelkImage(16, 16, 64, Pixels.data(), Flags, 10, Out.data(), Size - 1), 0u);
        EXPECT_EQ(Log.Count(LogError), 1);
    }
}

TEST(Pelk, PlanesTakeTheColourTransformOrThePlainChannelsAndRepeatTheirEdges)
{
    // 20 x 2 pixels: grey, then pure red, then a ramp.
    const int32 W = 20, H = 2, PW = 32, PH = 16;
    std::vector<uint8> Pixels((size_t)4 * W * H);
    for (int32 X = 0; X < W; ++X)
    {
        uint8 *Top = &Pixels[4 * X], *Bottom = &Pixels[4 * (W + X)];
        Top[0] = Top[1] = Top[2] = 90;
        Top[3] = 7;
        Bottom[0] = 255;
        Bottom[1] = Bottom[2] = 0;
        Bottom[3] = (uint8)(10 * X);
    }
    std::vector<std::vector<int16>> Planes(4, std::vector<int16>((size_t)PW * PH, -1));
    int16 *Addresses[4] = {Planes[0].data(), Planes[1].data(), Planes[2].data(), Planes[3].data()};
    SplitPlanesYUV(Addresses, PW, PH, Pixels.data(), 4 * W, W, H);
    // Grey keeps its level in the first plane and leaves the next two at zero. Red counts for a
    // quarter in the first plane, 255 / 4 cut to 63, and in full in the second. Alpha passes
    // through unchanged.
    EXPECT_EQ(Planes[0][0], 90);
    EXPECT_EQ(Planes[1][0], 0);
    EXPECT_EQ(Planes[2][0], 0);
    EXPECT_EQ(Planes[3][0], 7);
    EXPECT_EQ(Planes[0][PW], 63);
    EXPECT_EQ(Planes[1][PW], 255);
    EXPECT_EQ(Planes[2][PW], 0);
    for (int32 Column = W; Column < PW; ++Column)
    {
        ASSERT_EQ(Planes[3][PW + Column], 190) << Column; // 12 samples repeating the 20th
    }
    for (int32 Row = H; Row < PH; ++Row)
    {
        ASSERT_TRUE(std::equal(&Planes[3][Row * PW], &Planes[3][Row * PW] + PW, &Planes[3][PW])) << Row;
    }
    // The plain split takes the channels in order, each times 4: 255 becomes 1020, 90 becomes 360
    // and the repeated 190 becomes 760.
    SplitPlanesPlain(Addresses, PW, PH, Pixels.data(), 4 * W, W, H);
    EXPECT_EQ(Planes[0][PW], 1020);
    EXPECT_EQ(Planes[1][0], 360);
    EXPECT_EQ(Planes[3][PW + 31], 760);
    // The fifth word is a guard: the fill must stop after four and return the address just past
    // them.
    int16 Words[5] = {0, 0, 0, 0, 9};
    EXPECT_EQ(FillWords16(-3, 4, Words), Words + 4);
    EXPECT_EQ(Words[3], -3);
    EXPECT_EQ(Words[4], 9);
}

// Every band of every plane decodes to exactly the quantised coefficients
// of the independently computed transform, with the pieces and the decoder
// memory that the stream's rules give.
void ExpectStreamHoldsTheQuantisedTransform(const std::vector<uint8> &Pixels, int32 W, int32 H, uint32 Flags,
                                            const Compressed &Result, const PelkDecodedStream &Stream)
{
    int32 PW, PH;
    std::vector<std::vector<int16>> Planes = ReferencePelkPlanes(Pixels.data(), 4 * W, W, H, Flags, &PW, &PH);
    ASSERT_EQ(Stream.Planes.size(), Planes.size());
    EXPECT_EQ(Stream.DecoderMemory, Stream.ExpectedDecoderMemory);
    for (size_t P = 0; P < Planes.size(); ++P)
    {
        ReferenceWaveletTransform(&Planes[P], PW, PH);
        for (int32 Index = 0; Index < 13; ++Index)
        {
            const PelkDecodedBand &Band = Stream.Planes[P].Bands[Index];
            std::vector<int16> Expected = ReferenceBand(Planes[P], PW, PH, Index);
            for (int16 &Value : Expected)
            {
                // Division truncates toward zero, so -7 by 4 gives -1 and any magnitude below the
                // quantiser becomes 0. The cast keeps the division signed; with an unsigned
                // divisor a negative value would turn into a huge one.
                Value = (int16)(Value / (int32)Band.Quantizer);
            }
            ASSERT_EQ(Band.Values, Expected) << "plane " << P << ", band " << Index << ", q " << Band.Quantizer;
            // Pieces are compared only for bands past the first that hold differing values; an
            // all-equal band is just one raw value.
            if (Index != 0 && !Band.AllEqual)
            {
                ASSERT_EQ(Band.Pieces, ExpectedPelkPieces(Band.Values)) << "plane " << P << ", band " << Index;
            }
        }
        for (int32 Row = 0; Row < PH; ++Row)
        {
            // Looks at the coefficients before quantisation, since only the copy in Expected was
            // divided: a row whose right half merely quantises to zero must not be flagged.
            bool Zero = std::all_of(&Planes[P][Row * PW + PW / 2], &Planes[P][Row * PW + PW], [](int16 V) { return V == 0; });
            ASSERT_EQ(Stream.Planes[P].RightHalfZero[Row], Zero) << "plane " << P << ", row " << Row;
        }
    }
    (void)Result;
}

TEST(Pelk, BothCodecsCodeEveryBandToTheQuantisedCoefficients)
{
    // Neither side is a multiple of 16, so the padded edges are coded and checked as well.
    const int32 W = 72, H = 40;
    std::vector<uint8> Pixels = PhotoLike(W, H, 2);
    for (uint32 Flags : {0u, 1u, 3u, 4u, 5u, 6u})
    {
        for (int32 Ratio : {3, 20})
        {
            Compressed Result = Compress(Pixels, W, H, Flags, Ratio);
            ASSERT_NE(Result.Size, 0u);
            std::vector<uint8> Decoded;
            std::string Error;
            PelkDecodedStream Stream;
            ASSERT_TRUE(DecodePelkImage(Result.Bytes.data(), Result.Size, W, H, Flags, &Decoded, &Error, &Stream))
                << "flags " << Flags << ", ratio " << Ratio << ": " << Error;
            SCOPED_TRACE("flags " + std::to_string(Flags) + ", ratio " + std::to_string(Ratio));
            ExpectStreamHoldsTheQuantisedTransform(Pixels, W, H, Flags, Result, Stream);
            EXPECT_GT(PelkPsnr(Pixels.data(), Decoded.data(), W * H, (Flags & 1) ? 4 : 3), 24.0);
        }
    }
}

uint32 ReadWord(const uint8 *Bytes)
{
    // Little-endian, with no alignment needed. The top byte is widened before the shift because
    // 0x80 << 24 does not fit an int.
    return Bytes[0] | (uint32)Bytes[1] << 8 | (uint32)Bytes[2] << 16 | (uint32)Bytes[3] << 24;
}

TEST(Pelk, AConstantImageCodesEveryBandAsOneRawValue)
{
    std::vector<uint8> Pixels((size_t)4 * 32 * 32);
    for (size_t I = 0; I < Pixels.size(); I += 4)
    {
        Pixels[I] = 10;
        Pixels[I + 1] = 20;
        Pixels[I + 2] = 30;
        // Opaque alpha matters: neither flag value below stores an alpha plane, yet the final
        // comparison covers all four bytes, so it relies on the decoder filling in 255.
        Pixels[I + 3] = 255;
    }
    for (uint32 Flags : {0u, 4u})
    {
        Compressed Result = Compress(Pixels, 32, 32, Flags, 15);
        std::vector<uint8> Decoded;
        std::string Error;
        PelkDecodedStream Stream;
        ASSERT_TRUE(DecodePelkImage(Result.Bytes.data(), Result.Size, 32, 32, Flags, &Decoded, &Error, &Stream))
            << Error;
        EXPECT_EQ(ReadWord(Result.Bytes.data()), 2u * 32 * 32 + 32); // no models
        // The bits counted below come to 413, which round up to 416 and so to 52 bytes.
        for (const PelkDecodedPlane &Plane : Stream.Planes)
        {
            // The low band's flag and value, then per band a quantiser, a
            // flag and a value: 17 + 12 x 33 bits in 13 words.
            EXPECT_EQ(Plane.RawBytes, 52u);
            for (const PelkDecodedBand &Band : Plane.Bands)
            {
                EXPECT_TRUE(Band.AllEqual);
                EXPECT_EQ(Band.Quantizer, 1u);
            }
            EXPECT_EQ(std::count(Plane.RightHalfZero.begin(), Plane.RightHalfZero.end(), true), 32);
        }
        EXPECT_EQ(Decoded, Pixels) << "flags " << Flags;
    }
}

// With a colour image of realistic statistics: Pelk1 lands near its target
// and its quality falls with the ratio; Pelk0's coarser estimate leaves
// every band unquantised at low ratios (then it does not iterate), and its
// stream stays within its bound.
TEST(Pelk, QualityRisesAsTheRatioFallsAndSizesKeepToTheirTargets)
{
    const int32 W = 160, H = 96;
    std::vector<uint8> Pixels = PhotoLike(W, H, 4);
    for (uint32 Flags : {0u, 4u, 5u})
    {
        // Ratios go from strongest to weakest compression, so each round is measured against a
        // harder-compressed one; zero leaves the first round little to beat.
        real64 Previous = 0;
        for (int32 Ratio : {64, 15, 4})
        {
            SCOPED_TRACE("flags " + std::to_string(Flags) + ", ratio " + std::to_string(Ratio));
            int32 Planes = (Flags & 1) ? 4 : 3;
            // At ratio 15 without alpha this is 160 x 96 x 3 / 15 = 3072, plus 72 for each of
            // three planes, 3288.
            int64 Target = GetPelkTargetSize(Ratio, Flags & 1, W, H) + 72 * Planes;
            Compressed Result = Compress(Pixels, W, H, Flags, Ratio);
            std::vector<uint8> Decoded;
            std::string Error;
            PelkDecodedStream Stream;
            ASSERT_TRUE(DecodePelkImage(Result.Bytes.data(), Result.Size, W, H, Flags, &Decoded, &Error, &Stream))
                << Error;
            real64 Psnr = PelkPsnr(Pixels.data(), Decoded.data(), W * H, Planes);
            EXPECT_LE(Result.Size, (uint32)GetMaximumPelkCompressedSize(W, H, Flags, Ratio));
            if (Flags & PelkUsesVersion1)
            {
                EXPECT_GT(Psnr, Previous + 2.0);
                // The first 4 bytes are not counted against the target; for 3288 the rest must
                // fall within about 329 bytes of it.
                EXPECT_NEAR((real64)Result.Size - 4, (real64)Target, 0.1 * Target);
            }
            else
            {
                // Equality is allowed because two low ratios can both leave every band unquantised
                // and so give the same picture.
                EXPECT_GE(Psnr, Previous);
            }
            if (!(Flags & PelkUsesVersion1) && Ratio == 4)
            {
                for (const PelkDecodedPlane &Plane : Stream.Planes)
                {
                    for (const PelkDecodedBand &Band : Plane.Bands)
                    {
                        EXPECT_EQ(Band.Quantizer, 1u);
                    }
                }
            }
            Previous = Psnr;
        }
    }
}

TEST(Pelk, TheCodecsNeverWritePastTheirCapacity)
{
    const int32 W = 48, H = 48;
    std::vector<uint8> Pixels = PhotoLike(W, H, 6);
    for (uint32 Flags : {0u, 4u})
    {
        uint32 Full = Compress(Pixels, W, H, Flags, 4).Size;
        // From the size of an unconstrained run down to no room at all. A short capacity may yield
        // either a smaller stream that still decodes or a logged refusal; both are accepted, a
        // damaged stream is not.
        for (uint32 Capacity : {Full, Full - 4, Full / 2, 200u, 12u, 0u})
        {
            // 64 guard bytes follow the capacity the codec is told about, so a small overrun lands
            // in memory the test owns and can inspect.
            std::vector<uint8> Out(Capacity + 64, 0xA5);
            LogCapture Log;
            uint32 Size = CompressPelkImage(W, H, 4 * W, Pixels.data(), Flags, 4, Out.data(), Capacity);
            EXPECT_TRUE(std::all_of(Out.begin() + Capacity, Out.end(), [](uint8 B) { return B == 0xA5; }))
                << "flags " << Flags << ", capacity " << Capacity;
            EXPECT_LE(Size, Capacity);
            if (Size == 0)
            {
                EXPECT_TRUE(Log.Contains("does not fit in its destination")) << Capacity;
                continue;
            }
            std::vector<uint8> Decoded;
            std::string Error;
            EXPECT_TRUE(DecodePelkImage(Out.data(), Size, W, H, Flags, &Decoded, &Error)) << Error;
        }
    }
    std::vector<uint8> Out(70000);
    LogCapture Log;
    // An odd address with plenty of room behind it, so that size cannot be the reason for the
    // refusal.
    EXPECT_EQ(CompressPelkImage(W, H, 4 * W, Pixels.data(), 0, 4, Out.data() + 1, 60000), 0u);
    EXPECT_TRUE(Log.Contains("not 4-byte aligned"));
}

TEST(Pelk, EveryFailedAllocationGivesNoBytesAndLeavesNothingAllocated)
{
    const int32 W = 40, H = 24;
    std::vector<uint8> Pixels = PhotoLike(W, H, 8);
    for (uint32 Flags : {1u, 4u})
    {
        std::vector<uint8> Out((size_t)GetMaximumPelkCompressedSize(W, H, Flags, 10));
        int Failures = SweepAllocationFailures(
            0,
            [&]() {
                return CompressPelkImage(W, H, 4 * W, Pixels.data(), Flags, 10, Out.data(), (uint32)Out.size()) != 0;
            },
            [](int) {});
        EXPECT_GE(Failures, 4) << "flags " << Flags; // scratch and planes at least
        LogCapture Log;
        AllocationFaults Faults;
        // With every allocation failing, the planes are the first to go; the message gives the
        // caller's 40 x 24, not the padded size.
        Faults.FailFrom(0);
        EXPECT_EQ(CompressPelkImage(W, H, 4 * W, Pixels.data(), Flags, 10, Out.data(), (uint32)Out.size()), 0u);
        EXPECT_TRUE(Log.Contains("Out of memory for the planes of a 40 x 24 Pelk image"));
    }
    // The codec allocates its own scratch when it is given none.
    const int32 PW = 48, PH = 32;
    std::vector<std::vector<int16>> Planes(3, std::vector<int16>((size_t)PW * PH, 5));
    int16 *Addresses[3] = {Planes[0].data(), Planes[1].data(), Planes[2].data()};
    const real32 Weights[3] = {6, 1, 1};
    std::vector<uint8> Out(20000);
    LogCapture Log;
    AllocationFaults Faults;
    Faults.FailFrom(0);
    EXPECT_EQ(Pelk1Compress(Out.data(), (uint32)Out.size(), 1000, Addresses, Weights, 3, PW, PH, nullptr, 0), 0u);
    EXPECT_EQ(Pelk0Compress(Out.data(), (uint32)Out.size(), 1000, Addresses, Weights, 3, PW, PH, nullptr, 0), 0u);
    EXPECT_EQ(Log.CountContaining(LogError, "cannot have its working memory"), 2);
}

} // namespace
