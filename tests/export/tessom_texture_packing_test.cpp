/*
 * Packs generated images, or none, with PackTextureMaps into a TGA in a scratch directory and
 * reads the file back with Pillow, so the checks see decoded pixels and not the packer's own
 * buffer. Red, green and blue come from the colour image if there is one, else from the fill
 * colour; alpha is the mean of the three colour channels of the alpha image, or of the fill colour
 * without one. The expected values are computed here with the same truncating integer division.
 * The last tests cover odd file names and failures, which must leave the directory empty.
 */
#include "export/tessom_texture_packing.h"

#include "rt/tessom_image_operations.h"
#include "rt/tessom_log.h"
#include "tests/export/fake_tool_geometry.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/image_readers.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Red sits in the lowest byte: Rgba(10, 20, 30, 255) is 0xFF1E140A, and a shift right by 24 gives
// the alpha back. Nothing is masked, so an argument above 255 would spill into the next channel.
uint32 Rgba(uint32 R, uint32 G, uint32 B, uint32 A)
{
    return R | G << 8 | B << 16 | A << 24;
}

class TexturePackingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so a machine without the reader
        // reports skipped tests and not failed ones.
        if (!ReaderAvailable(SystemPython3))
            GTEST_SKIP() << "Pillow is not installed";
    }

    // Packs into a TGA of the scratch directory and reads it back with
    // Pillow: pixel (x, y) from the top left at Rgba[4 (y width + x)].
    ReadImage Pack(uint32 Fill, const MayaTextureImage *Colour, const MayaTextureImage *Alpha,
                   const char *Name = "packed.tga")
    {
        // EXPECT and not ASSERT below, because gtest's fatal assertions need a function returning
        // void; callers check Readable before they look at pixels.
        std::string Path = Directory.File(Name);
        EXPECT_TRUE(PackTextureMaps(nullptr, Fill, Colour, Alpha, Path.c_str()));
        return ReadWithPillow(Path);
    }
    static uint32 PixelAt(const ReadImage &Image, int X, int Y)
    {
        // No bounds check: X and Y must lie inside the image that was read.
        const unsigned char *P = &Image.Rgba[4 * ((size_t)Y * Image.Width + X)];
        return Rgba(P[0], P[1], P[2], P[3]);
    }

    ScratchDirectory Directory;
};

TEST_F(TexturePackingTest, WithoutImagesTheFillColourFillsA256SquareWithItsGreyAsAlpha)
{
    ReadImage Image = Pack(Rgba(255, 0, 128, 17), nullptr, nullptr);
    ASSERT_TRUE(Image.Readable) << Image.Complaint;
    EXPECT_EQ(256, Image.Width);
    EXPECT_EQ(256, Image.Height);
    EXPECT_TRUE(Image.HasAlpha);
    // ASSERT stops at the first wrong pixel instead of logging up to 65536 failures. The expected
    // alpha is 383 / 3 = 127; the fill's own alpha, 17, must not show up.
    for (int I = 0; I < 256 * 256; ++I)
        ASSERT_EQ(Rgba(255, 0, 128, (255 + 128) / 3), PixelAt(Image, I % 256, I / 256)) << I;
}

// Alpha alone sets the size; its pixels' grey values become the alpha of
// the fill colour: white 255, pure red 85, and (1, 1, 0) rounds down to 0.
TEST_F(TexturePackingTest, AnAlphaImageAloneGivesItsSizeAndGreyOverTheFillColour)
{
    MayaTextureImage Alpha = FakeImage(300, 200, [](uint32 X, uint32 Y) {
        if (X == 0 && Y == 0)
            return Rgba(255, 255, 255, 0);
        if (X == 1 && Y == 0)
            return Rgba(255, 0, 0, 255);
        if (X == 2 && Y == 0)
            return Rgba(1, 1, 0, 255);
        // Past the three special pixels the pattern changes with both coordinates, so shifted,
        // flipped or transposed rows show. The alpha of 9 must have no effect.
        return Rgba(X % 256, Y, (X * Y) % 256, 9);
    });
    ReadImage Image = Pack(Rgba(10, 20, 30, 40), nullptr, &Alpha);
    ASSERT_TRUE(Image.Readable) << Image.Complaint;
    ASSERT_EQ(300, Image.Width);
    ASSERT_EQ(200, Image.Height);
    EXPECT_EQ(Rgba(10, 20, 30, 255), PixelAt(Image, 0, 0));
    EXPECT_EQ(Rgba(10, 20, 30, 85), PixelAt(Image, 1, 0));
    EXPECT_EQ(Rgba(10, 20, 30, 0), PixelAt(Image, 2, 0));
    // Row 0 starts at 3 to pass over the three special pixels checked above.
    for (uint32 Y = 0; Y < 200; ++Y)
        for (uint32 X = Y ? 0 : 3; X < 300; ++X)
            ASSERT_EQ(Rgba(10, 20, 30, (X % 256 + Y + (X * Y) % 256) / 3), PixelAt(Image, X, Y)) << X << "," << Y;
}

TEST_F(TexturePackingTest, TheColourImageGivesColourAndSizeAndLosesItsOwnAlpha)
{
    // The alphas of both images and the whole fill colour must vanish from the result. At (4, 2)
    // the colour is (200, 200, 7) and the alpha (240 + 120 + 30) / 3 = 130.
    MayaTextureImage Colour = FakeImage(5, 3, [](uint32 X, uint32 Y) { return Rgba(X * 50, Y * 100, 7, 3); });
    MayaTextureImage Alpha = FakeImage(5, 3, [](uint32 X, uint32 Y) { return Rgba(X * 60, Y * 60, 30, 0); });
    ReadImage Image = Pack(Rgba(1, 2, 3, 4), &Colour, &Alpha);
    ASSERT_TRUE(Image.Readable) << Image.Complaint;
    ASSERT_EQ(5, Image.Width);
    ASSERT_EQ(3, Image.Height);
    for (uint32 Y = 0; Y < 3; ++Y)
        for (uint32 X = 0; X < 5; ++X)
            EXPECT_EQ(Rgba(X * 50, Y * 100, 7, (X * 60 + Y * 60 + 30) / 3), PixelAt(Image, X, Y)) << X << "," << Y;
    // Without an alpha image, the fill colour's grey.
    Image = Pack(Rgba(30, 60, 90, 200), &Colour, nullptr, "no_alpha.tga");
    EXPECT_EQ(Rgba(100, 200, 7, 60), PixelAt(Image, 2, 2));
}

TEST_F(TexturePackingTest, ASmallerAlphaImageIsResampledToTheColourImagesSize)
{
    MayaTextureImage Colour = FakeImage(512, 512, [](uint32, uint32) { return Rgba(200, 100, 50, 255); });
    MayaTextureImage Alpha = FakeImage(128, 128, [](uint32 X, uint32 Y) {
        uint32 Grey = X < 64 ? 255 : 0;
        return Rgba(Grey, Grey, Y * 2, 0);
    });
    ReadImage Image = Pack(0, &Colour, &Alpha);
    ASSERT_TRUE(Image.Readable) << Image.Complaint;
    ASSERT_EQ(512, Image.Width);
    ASSERT_EQ(512, Image.Height);
    // The alpha image as the resampling brings it up, read top row first.
    std::vector<uint32> Resampled(512 * 512);
    // Pixels holds the bottom row first, so the source starts at the last stored row, byte 127 *
    // 512, and a stride of -512 walks back through the others.
    ASSERT_TRUE(ScaleImage(MitchellPixelFilter, 128, 128, -128 * 4, &Alpha.Pixels[127 * 128 * 4], 512, 512, 512 * 4,
                           Resampled.data()));
    for (int I = 0; I < 512 * 512; ++I)
    {
        uint32 Source = Resampled[I];
        // The grey is taken from the resampled channels; averaging before resampling could round
        // differently.
        uint32 Grey = ((Source & 0xFF) + (Source >> 8 & 0xFF) + (Source >> 16 & 0xFF)) / 3;
        ASSERT_EQ(Rgba(200, 100, 50, Grey), PixelAt(Image, I % 512, I / 512)) << I;
    }
    // These two values do not rest on ScaleImage. The top left is (255 + 255 + 0) / 3 = 170; with
    // the rows upside down, blue would be near 254 there and the grey far higher.
    EXPECT_EQ(170u, PixelAt(Image, 0, 0) >> 24);
    EXPECT_EQ(0u, PixelAt(Image, 511, 0) >> 24);
}

TEST_F(TexturePackingTest, TheOutputNameIsOnlyAFileName)
{
    // Printf conversions, shell substitutions, quotes and a pipe: passed through a format string
    // or a shell, this name would not come out unchanged.
    const char *Name = "a %s%n$(touch x);`touch y`'\"|.tga";
    ReadImage Image = Pack(Rgba(0, 0, 255, 0), nullptr, nullptr, Name);
    ASSERT_TRUE(Image.Readable) << Image.Complaint;
    EXPECT_EQ(Rgba(0, 0, 255, 85), PixelAt(Image, 0, 0));
    EXPECT_EQ(std::vector<std::string>{Name}, Directory.Entries());
}

TEST_F(TexturePackingTest, FailuresWriteNothing)
{
    MayaTextureImage Colour = FakeImage(8, 8, [](uint32, uint32) { return 0u; });
    MayaTextureImage Alpha = FakeImage(4, 4, [](uint32, uint32) { return 0u; });
    std::string Path = Directory.File("failed.tga");
    // The sizes differ, 8 x 8 against 4 x 4, so that the resampling and its allocation take place
    // at all.
    for (int Fail : {0, 1})
    {
        // The buffer, then the resampling's working memory.
        AllocationFaults Faults;
        Faults.FailOnly(Fail);
        EXPECT_FALSE(PackTextureMaps(nullptr, 0, &Colour, &Alpha, Path.c_str())) << Fail;
        // Shows that the fault was reached, so the false above has the intended cause.
        EXPECT_TRUE(Faults.Failed()) << Fail;
    }
    LogCapture Log;
    EXPECT_FALSE(PackTextureMaps(nullptr, 0, &Colour, &Alpha, Directory.File("missing/packed.tga").c_str()));
    EXPECT_EQ(1, Log.CountContaining(LogError, "Unable to write bitmap"));
    MayaTextureImage Huge;
    // Only the dimensions are set, so the call must refuse before it reads a pixel. At four bytes
    // each, 65536 * 8192 pixels take 2^31 bytes, one more than a signed 32-bit integer holds.
    Huge.Width = 65536;
    Huge.Height = 8192;
    EXPECT_FALSE(PackTextureMaps(nullptr, 0, &Huge, nullptr, Path.c_str()));
    EXPECT_EQ(1, Log.CountContaining(LogError, "Unable to pack maps into a 65536 x 8192 image"));
    EXPECT_TRUE(Directory.Entries().empty());
}

} // namespace
