/*
 * Checks the arithmetic behind texture sizes: rounding to powers of two, clipping dimensions to
 * limits, and counting the bytes of raw and S3TC levels. The tests feed fixed numbers to free
 * functions, and the last one also counts the errors logged for sizes that cannot be given.
 */
#include "rt/tessom_texture.h"

#include "rt/tessom_s3tc.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

TEST(TextureSizes, NearestPowerOfTwoTiesGoUpAndSmallValuesGiveOne)
{
    const struct
    {
        // 3, 6, 12 and 768 lie halfway between two powers and go up. INT_MAX stops at 1 << 30
        // because the next power does not fit in int32.
        int32 Value, Expected;
    } Cases[] = {{INT_MIN, 1}, {-5, 1}, {0, 1},   {1, 1},        {2, 2},         {3, 4},          {5, 4},
                 {6, 8},       {12, 16}, {768, 1024}, {1 << 30, 1 << 30}, {INT_MAX, 1 << 30}};
    for (const auto &Case : Cases)
    {
        EXPECT_EQ(Case.Expected, NearestPowerOfTwo(Case.Value)) << Case.Value;
    }
}

TEST(TextureSizes, ClippingRoundsOnlyTheFlaggedSideThenClamps)
{
    int32 Width = 300, Height = 300;
    ClipTextureDimensions(1, 1, 512, 512, ClipWidthToPowerOfTwo, &Width, &Height);
    EXPECT_EQ(256, Width);
    EXPECT_EQ(300, Height);
    Width = 300, Height = 200;
    ClipTextureDimensions(1, 1, 256, 256, ClipWidthToPowerOfTwo | ClipHeightToPowerOfTwo, &Width, &Height);
    EXPECT_EQ(256, Width);
    EXPECT_EQ(256, Height);
    EXPECT_EQ(5, ClampToRange(9, 5, 7)); // the maximum wins when the two cross
}

TEST(TextureSizes, LevelBytesOfRawAndS3TCLevels)
{
    // Five 3-byte pixels fill 15 bytes, but the 16-byte stride is what counts for each of the 3
    // rows.
    EXPECT_EQ(16 * 3, RawImageSize(&BGR888PixelLayout, 16, 5, 3));
    const struct
    {
        // Sizes follow bits per pixel, not whole 4x4 blocks: 6 x 6 at 8 bits is 36 bytes, and 1 x
        // 1 at 4 bits rounds down to 0.
        int32 SubFormat, Width, Height, Expected;
    } Cases[] = {{S3TCRGB555SubFormat, 8, 8, 32},          {S3TCRGBA5551SubFormat, 2, 2, 2},
                 {S3TCRGB555SubFormat, 1, 1, 0},           {S3TCMappedAlphaSubFormat, 8, 4, 32},
                 {S3TCInterpolatedAlphaSubFormat, 6, 6, 36}, {S3TCRGB555SubFormat, 0, 64, 0}};
    for (const auto &Case : Cases)
    {
        EXPECT_EQ(Case.Expected, S3TCImageSize(Case.SubFormat, Case.Width, Case.Height)) << Case.Width;
    }
}

TEST(TextureSizes, UnknownSubFormatsAndLevelsBeyondTwoGigabytesCountNothing)
{
    LogCapture Log;
    EXPECT_EQ(0, S3TCImageSize(S3TCBestAlphaSubFormat, 4, 4));
    EXPECT_EQ(1, Log.CountContaining(LogError, "Unrecognized S3TC texture format (65535)"));
    EXPECT_EQ(0, S3TCImageSize(S3TCMappedAlphaSubFormat, 65536, 65536));
    EXPECT_EQ(0, RawImageSize(&ARGB8888PixelLayout, 4 * 40000, 40000, 40000));
    EXPECT_EQ(2, Log.CountContaining(LogError, "does not fit in 2 GB"));
    // Half a byte for each of 2 * 0x7FFFFFFF pixels is exactly the largest int32, although the
    // pixel count itself does not fit in one.
    EXPECT_EQ(0x7FFFFFFF, S3TCImageSize(S3TCRGB555SubFormat, 2, 0x7FFFFFFF));
    EXPECT_EQ(0, S3TCImageSize(S3TCRGB555SubFormat, -4, 4));
}

} // namespace
