/*
 * Checks texture builders by feeding them images generated in code and comparing the finished
 * texture, byte for byte where the encoding allows it, with levels the tests scale and encode
 * themselves. A test creates a builder for one encoding, adds images with EncodeTextureImage and
 * turns it into a texture through Write. No test frees a builder in any other way, so the leak
 * checks also show that writing releases it. Further tests make chosen allocations fail or pass
 * odd level counts, formats and null pointers, then check which records remain.
 */
#include "rt/tessom_texture_builder.h"

#include "rt/tessom_image_operations.h"
#include "rt/tessom_pelk.h"
#include "rt/tessom_pixel_layout.h"
#include "rt/tessom_s3tc.h"
#include "rt/tessom_texture.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"
#include "tests/support/pelk_reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// A source image, top row first, 4 bytes a pixel (R, G, B, A).
struct Source
{
    int32 Width, Height;
    std::vector<uint8> Rgba;
    // Rows are packed without padding, so a 5 pixel row takes 20 bytes and the next row starts
    // right after it.
    int32 Stride() const { return Width * 4; }
};

// Every byte differs from its neighbours; alpha from AlphaOf(x, y).
template <typename AlphaOf>
Source MakeSource(int32 Width, int32 Height, AlphaOf Alpha)
{
    Source Image{Width, Height, std::vector<uint8>((size_t)Width * Height * 4)};
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            uint8 *Pixel = &Image.Rgba[((size_t)Y * Width + X) * 4];
            // The casts wrap modulo 256, which keeps large images varied: at x = 40, y = 0 red is
            // 280 - 256 = 24.
            Pixel[0] = (uint8)(X * 7 + Y * 3);
            Pixel[1] = (uint8)(X * 2 + Y * 11);
            Pixel[2] = (uint8)(255 - X * 5 - Y);
            Pixel[3] = Alpha(X, Y);
        }
    }
    return Image;
}

Source MakeSource(int32 Width, int32 Height)
{
    return MakeSource(Width, Height, [](int32, int32) { return (uint8)255; });
}

// The builder's texture in a block of its own (empty when none).
struct Written
{
    // Owns the bytes that Texture points into. Returning or move-assigning a Written hands over
    // the same buffer, so the pointer stays valid; a copy would still point into the block of the
    // object it was copied from.
    std::vector<uint8> Memory;
    texture *Texture = nullptr;
};

Written Write(TextureBuilder *Builder)
{
    Written Result;
    // The size has to be asked for before the write, which uses the builder up. The 4 spare bytes
    // keep data() a real address even if the size is 0, and checks on Memory.size() have to
    // account for them.
    Result.Memory.resize(GetTextureResultSize(Builder) + 4);
    Result.Texture = WriteTextureInPlace(Builder, Result.Memory.data());
    return Result;
}

// Image may have another size than the builder was created with; its levels are then scaled to the
// builder's size. The builder is gone afterwards, so callers can pass a fresh one inline.
Written EncodeOne(TextureBuilder *Builder, const Source &Image, int32 Levels)
{
    EncodeTextureImage(Builder, Image.Width, Image.Height, Image.Stride(), Levels, Image.Rgba.data());
    return Write(Builder);
}

std::vector<uint8> LevelBytes(const texture_mip_level &Level)
{
    // A level with null Pixels and a count of 0 gives an empty vector.
    return std::vector<uint8>(Level.Pixels, Level.Pixels + Level.PixelByteCount);
}

// The source scaled to Width x Height with the Mitchell filter, 4 bytes a
// pixel.
std::vector<uint8> Resampled(const Source &Image, int32 Width, int32 Height)
{
    std::vector<uint8> Pixels((size_t)Width * Height * 4);
    // Scaling goes straight from the source to the wanted size, so a builder that made each level
    // from the previous one would not match. EXPECT rather than ASSERT, because a googletest
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(ScaleImage(MitchellPixelFilter, Image.Width, Image.Height, Image.Stride(), Image.Rgba.data(), Width,
                           Height, Width * 4, Pixels.data()));
    return Pixels;
}

TEST(TextureBuilder, LevelsHalveTheSizeAndAreResampledFromTheSource)
{
    // Neither side equals the builder's 256 x 64, so level 0 is resampled too, by a different
    // ratio in each direction.
    Source Image = MakeSource(300, 90);
    Written Result = EncodeOne(NewRawTextureBuilder(256, 64, &ABGR8888PixelLayout, 4), Image, 7);
    ASSERT_TRUE(Result.Texture);
    EXPECT_EQ(RawTextureEncoding, Result.Texture->Encoding);
    EXPECT_EQ(0, Result.Texture->SubFormat);
    EXPECT_EQ(ColorMapTextureType, Result.Texture->TextureType);
    EXPECT_EQ(256, Result.Texture->Width);
    EXPECT_EQ(64, Result.Texture->Height);
    ASSERT_EQ(1, Result.Texture->ImageCount);
    const texture_image &Written = Result.Texture->Images[0];
    ASSERT_EQ(7, Written.MIPLevelCount);
    const int32 Sizes[7][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}};
    for (int32 Level = 0; Level < 7; ++Level)
    {
        SCOPED_TRACE(Level);
        const texture_mip_level &Record = Written.MIPLevels[Level];
        // Four bytes a pixel already satisfy the row alignment of 4, so rows carry no padding and
        // the level can be compared with the packed Resampled pixels as a whole.
        EXPECT_EQ(Sizes[Level][0] * 4, Record.Stride);
        EXPECT_EQ(LevelBytes(Record), Resampled(Image, Sizes[Level][0], Sizes[Level][1]));
    }
    EXPECT_EQ(nullptr, Result.Texture->FromFileName);
    EXPECT_EQ(nullptr, Result.Texture->ExtendedData.Type);
}

TEST(TextureBuilder, ALevelOfTheSourceSizeIsTheSourceEvenWhenStoredBottomUp)
{
    Source Image = MakeSource(5, 3);
    // The same picture stored bottom row first, handed over by its top row
    // and a negative stride.
    std::vector<uint8> BottomUp;
    // Appends rows 2, 1 and 0, which leaves the top row at byte 2 * 20 = 40.
    for (int32 Row = Image.Height - 1; Row >= 0; --Row)
    {
        BottomUp.insert(BottomUp.end(), Image.Rgba.begin() + Row * Image.Stride(),
                        Image.Rgba.begin() + (Row + 1) * Image.Stride());
    }
    TextureBuilder *Builder = NewRawTextureBuilder(5, 3, &BGR888PixelLayout, 4);
    // Starting at byte 40 with a stride of -20, the builder finds row 1 at byte 20 and row 2 at
    // byte 0.
    EncodeTextureImage(Builder, 5, 3, -Image.Stride(), 1, BottomUp.data() + 2 * Image.Stride());
    Written Result = Write(Builder);
    ASSERT_TRUE(Result.Texture);
    const texture_mip_level &Level = Result.Texture->Images[0].MIPLevels[0];
    // 15 bytes of R, G, B per row, padded to 16 with a zero.
    ASSERT_EQ(16, Level.Stride);
    ASSERT_EQ(48, Level.PixelByteCount);
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Column = 0; Column < 5; ++Column)
        {
            for (int32 Channel = 0; Channel < 3; ++Channel)
            {
                EXPECT_EQ(Image.Rgba[(Row * 5 + Column) * 4 + Channel], Level.Pixels[Row * 16 + Column * 3 + Channel]);
            }
        }
        EXPECT_EQ(0, Level.Pixels[Row * 16 + 15]) << "padding of row " << Row;
    }
}

// Pelk levels hold the codec's streams (levels of at most 256 pixels their
// raw pixels), each decoding to its resampled level (the smallest coded
// ones, a few hundred bytes, at modest quality); the texture takes only the
// bytes the codec wrote, not its bounds.
TEST(TextureBuilder, PelkLevelsDecodeToTheirResampledLevels)
{
    Source Image = MakeSource(120, 70, [](int32 X, int32 Y) { return (uint8)(X + 2 * Y); });
    // The flags double as the expected SubFormat. The second case has no alpha bit, so its layout
    // and its quality check cover three channels.
    const struct
    {
        uint32 Flags;
        int32 Ratio;
    } Cases[] = {{PelkHasAlpha | PelkUsesVersion1, 4}, {PelkNoColourTransform, 8}};
    for (const auto &Case : Cases)
    {
        SCOPED_TRACE(Case.Flags);
        Written Result = EncodeOne(NewPelkTextureBuilder(96, 64, Case.Ratio, Case.Flags), Image, 5);
        ASSERT_TRUE(Result.Texture);
        EXPECT_EQ(PelkTextureEncoding, Result.Texture->Encoding);
        EXPECT_EQ((int32)Case.Flags, Result.Texture->SubFormat);
        EXPECT_EQ(0, std::memcmp(GetPelkPixelLayout(Case.Flags & PelkHasAlpha), &Result.Texture->Layout,
                                 sizeof(pixel_layout)));
        const texture_image &Levels = Result.Texture->Images[0];
        ASSERT_EQ(5, Levels.MIPLevelCount);
        int64 Bytes = 0, Bounds = 0;
        for (int32 Level = 0; Level < 5; ++Level)
        {
            SCOPED_TRACE(Level);
            // The levels are 96x64, 48x32, 24x16, 12x8 and 6x4. The last two have 96 and 24 pixels
            // and so fall under the raw limit of 256.
            int32 W = 96 >> Level, H = 64 >> Level;
            const texture_mip_level &Record = Levels.MIPLevels[Level];
            EXPECT_EQ(0, Record.Stride);
            std::vector<uint8> Decoded, Expected = Resampled(Image, W, H);
            std::string Error;
            ASSERT_TRUE(DecodePelkImage(Record.Pixels, (uint32)Record.PixelByteCount, W, H, Case.Flags, &Decoded,
                                        &Error))
                << Error;
            int32 Channels = (Case.Flags & PelkHasAlpha) ? 4 : 3;
            real64 Psnr = PelkPsnr(Expected.data(), Decoded.data(), W * H, Channels);
            // For raw levels 98 dB amounts to equality: one byte off by one among the 384 of a
            // 12x8 level with alpha would already drop the ratio to about 74 dB.
            EXPECT_GT(Psnr, W * H <= 256 ? 98.0 : 22.0) << W << " x " << H;
            Bytes += Record.PixelByteCount;
            Bounds += GetMaximumPelkCompressedSize(W, H, Case.Flags, Case.Ratio);
        }
        // Had the texture reserved the codec's bounds, the two sums would be alike; staying below
        // half of them shows the real stream sizes were stored.
        EXPECT_LT(Bytes, Bounds / 2);
        // The pixel bytes are rounded up to a multiple of 4 once for their total, not level by
        // level: 1001 bytes would take (1001 + 3) & ~3 = 1004. The records account for the rest.
        EXPECT_EQ(Result.Memory.size() - 4, (size_t)((Bytes + 3) & ~3) + sizeof(texture) + sizeof(texture_image) +
                                                5 * sizeof(texture_mip_level));
    }
}

TEST(TextureBuilder, S3TCLevelsHoldTheEncoderBlocksOfEachResampledLevel)
{
    // Alpha is either 0 or 255, matching the single alpha bit of the 5551 format.
    Source Image = MakeSource(16, 8, [](int32 X, int32) { return (uint8)(X < 8 ? 0 : 255); });
    Written Result = EncodeOne(NewS3TCTextureBuilder(16, 8, S3TCRGBA5551SubFormat), Image, 5);
    ASSERT_TRUE(Result.Texture);
    EXPECT_EQ(S3TCTextureEncoding, Result.Texture->Encoding);
    EXPECT_EQ(S3TCRGBA5551SubFormat, Result.Texture->SubFormat);
    EXPECT_EQ(0, std::memcmp(GetS3TCPixelLayout(1), &Result.Texture->Layout, sizeof(pixel_layout)));
    const texture_image &Written = Result.Texture->Images[0];
    // 16x8, 8x4, 4x2, 2x1, 1x0: levels without a whole block still count
    // their half byte per pixel; none has no bytes and no address.
    const int32 Expected[5][3] = {{16, 8, 64}, {8, 4, 16}, {4, 2, 4}, {2, 1, 1}, {1, 0, 0}};
    for (int32 Level = 0; Level < 5; ++Level)
    {
        SCOPED_TRACE(Level);
        const texture_mip_level &Record = Written.MIPLevels[Level];
        int32 Width = Expected[Level][0], Height = Expected[Level][1];
        EXPECT_EQ(Expected[Level][2], Record.PixelByteCount);
        if (Level > 0 && Height > 0)
        {
            // A 4x4 block takes 8 bytes, so a row of blocks 8 pixels wide is 16 bytes for 4 pixel
            // rows, or 4 a row: half the width.
            EXPECT_EQ(Width / 2, Record.Stride);
            std::vector<uint8> Pixels = Resampled(Image, Width, Height);
            // Starts zeroed, so a byte the encoder leaves alone must be zero in the stored level
            // as well.
            std::vector<uint8> Blocks((size_t)Record.PixelByteCount);
            EncodeS3TCRGBA5551(Blocks.data(), Pixels.data(), Width * 4, Width, Height);
            EXPECT_EQ(Blocks, LevelBytes(Record));
        }
    }
    EXPECT_EQ(nullptr, Written.MIPLevels[4].Pixels);
    EXPECT_EQ(0, Written.MIPLevels[4].Stride);
}

TEST(TextureBuilder, BestAlphaKeepsTheFirstLevelsChoiceForEveryLevelAndImage)
{
    // Alphas that 4 bits hold exactly choose explicit alpha; a ramp chooses
    // interpolated alpha, and a later image that would have chosen
    // otherwise is encoded the same way.
    Source Exact = MakeSource(8, 8, [](int32 X, int32 Y) { return (uint8)(17 * ((X + Y) % 16)); });
    // Four-bit alpha expands to multiples of 17, which this ramp mostly misses: 30 would become
    // 34.
    Source Ramp = MakeSource(8, 8, [](int32 X, int32 Y) { return (uint8)(X * 30 + Y); });
    const struct
    {
        const Source *First, *Second;
        int32 SubFormat;
    } Cases[] = {{&Exact, &Ramp, S3TCMappedAlphaSubFormat}, {&Ramp, &Exact, S3TCInterpolatedAlphaSubFormat}};
    for (const auto &Case : Cases)
    {
        SCOPED_TRACE(Case.SubFormat);
        TextureBuilder *Builder = NewBestS3TCTextureBuilder(8, 8);
        // The order matters: the first level of this image settles the sub-format, and the second
        // image must follow it. Swapping the two sources between the cases tests both directions.
        EncodeTextureImage(Builder, 8, 8, 32, 2, Case.First->Rgba.data());
        EncodeTextureImage(Builder, 8, 8, 32, 1, Case.Second->Rgba.data());
        Written Result = Write(Builder);
        ASSERT_TRUE(Result.Texture);
        EXPECT_EQ(Case.SubFormat, Result.Texture->SubFormat);
        EXPECT_EQ(0, std::memcmp(&ARGB8888PixelLayout, &Result.Texture->Layout, sizeof(pixel_layout)));
        // Four blocks of 16 bytes cover 8 x 8 pixels.
        std::vector<uint8> Blocks(64);
        auto Encode = Case.SubFormat == S3TCMappedAlphaSubFormat ? EncodeS3TCMappedAlpha : EncodeS3TCInterpolatedAlpha;
        Encode(Blocks.data(), Case.Second->Rgba.data(), 32, 8, 8);
        // The second image has the builder's own size, so its pixels can be encoded here without
        // resampling.
        EXPECT_EQ(Blocks, LevelBytes(Result.Texture->Images[1].MIPLevels[0]));
        EXPECT_EQ(8, Result.Texture->Images[1].MIPLevels[0].Stride);
    }
}

TEST(TextureBuilder, ABestAlphaTextureThatEncodedNothingIsWrittenWithExplicitAlpha)
{
    // No image at all, and one image of no levels: the placeholder 65535 is
    // never written.
    Written Empty = Write(NewBestS3TCTextureBuilder(4, 4));
    ASSERT_TRUE(Empty.Texture);
    EXPECT_EQ(S3TCMappedAlphaSubFormat, Empty.Texture->SubFormat);
    EXPECT_EQ(0, Empty.Texture->ImageCount);
    EXPECT_EQ(nullptr, Empty.Texture->Images);

    Written NoLevels = EncodeOne(NewBestS3TCTextureBuilder(4, 4), MakeSource(4, 4), 0);
    ASSERT_TRUE(NoLevels.Texture);
    EXPECT_EQ(S3TCMappedAlphaSubFormat, NoLevels.Texture->SubFormat);
    // An image without levels still gets its record, unlike the builder above that was given no
    // image.
    ASSERT_EQ(1, NoLevels.Texture->ImageCount);
    EXPECT_EQ(0, NoLevels.Texture->Images[0].MIPLevelCount);
    EXPECT_EQ(nullptr, NoLevels.Texture->Images[0].MIPLevels);
}

TEST(TextureBuilder, LevelCountsAreClampedToThirtyTwo)
{
    Source Image = MakeSource(2, 2);
    const struct
    {
        int32 Asked, Kept;
    } Cases[] = {{-5, 0}, {40, MaximumMipLevels}};
    for (const auto &Case : Cases)
    {
        Written Result = EncodeOne(NewRawTextureBuilder(2, 2, &ABGR8888PixelLayout, 4), Image, Case.Asked);
        ASSERT_TRUE(Result.Texture);
        const texture_image &Written = Result.Texture->Images[0];
        ASSERT_EQ(Case.Kept, Written.MIPLevelCount) << Case.Asked;
        // From level 2 on a 2 x 2 texture has shrunk to 0 x 0, so those records exist but hold
        // nothing. The loop does not run for the case that keeps 0 levels.
        for (int32 Level = 2; Level < Written.MIPLevelCount; ++Level)
        {
            EXPECT_EQ(0, Written.MIPLevels[Level].PixelByteCount);
            EXPECT_EQ(nullptr, Written.MIPLevels[Level].Pixels);
        }
    }
}

TEST(TextureBuilder, AFailedResampleEndsTheChainWithEmptyLevels)
{
    // Allocation 0 is the builder, 1 the image block, 2 level 1's buffer, 3
    // the resampler's working memory: failing either ends the chain at
    // level 1 with the out-of-memory error, the later records zero.
    Source Image = MakeSource(16, 16);
    for (int32 Fail : {2, 3})
    {
        SCOPED_TRACE(Fail);
        LogCapture Log;
        void *Before = MarkLeakCheck();
        // Declared outside the inner block, which confines the faults to the builder calls and the
        // write, so that the result is still there for the checks below.
        Written Result;
        {
            AllocationFaults Faults;
            Faults.FailOnly(Fail);
            TextureBuilder *Builder = NewRawTextureBuilder(16, 16, &ABGR8888PixelLayout, 4);
            EncodeTextureImage(Builder, 16, 16, 64, 4, Image.Rgba.data());
            // Guards the allocation numbers above: if the builder came to allocate less often, the
            // chosen one might never be reached and no failure would be tested.
            EXPECT_TRUE(Faults.Failed());
            Result = Write(Builder);
        }
        EXPECT_TRUE(ReportLeaksSince(Before));
        // Exactly one message, although three levels are missing: the chain stops at the first
        // failure instead of trying the smaller levels.
        EXPECT_EQ(1, Log.CountContaining(LogError, "Out of memory in texture image builder"));
        ASSERT_TRUE(Result.Texture);
        const texture_image &Written = Result.Texture->Images[0];
        ASSERT_EQ(4, Written.MIPLevelCount);
        // Level 0 has the size of the source, so it needs no resampling and is complete before the
        // failure.
        EXPECT_EQ(std::vector<uint8>(Image.Rgba), LevelBytes(Written.MIPLevels[0]));
        for (int32 Level = 1; Level < 4; ++Level)
        {
            EXPECT_EQ(0, Written.MIPLevels[Level].Stride);
            EXPECT_EQ(0, Written.MIPLevels[Level].PixelByteCount);
            EXPECT_EQ(nullptr, Written.MIPLevels[Level].Pixels);
        }
        // Only level 0's bytes are in the result (Write adds 4 spare bytes).
        EXPECT_EQ(Result.Memory.size(),
                  sizeof(texture) + sizeof(texture_image) + 16 * 16 * 4 + 4 * sizeof(texture_mip_level) + 4);
    }
}

TEST(TextureBuilder, FailedAllocationsAddNothingAndLeakNothing)
{
    Source Image = MakeSource(8, 8);
    // Fails allocation 0, then 1, and so on, until a run finishes without reaching the chosen
    // number. That last run checks the undisturbed case for leaks too.
    for (int Fail = 0;; ++Fail)
    {
        LogCapture Quiet;
        void *Before = MarkLeakCheck();
        bool Failed;
        {
            AllocationFaults Faults;
            Faults.FailOnly(Fail);
            TextureBuilder *Builder = NewS3TCTextureBuilder(8, 8, S3TCRGB555SubFormat);
            EncodeTextureImage(Builder, 8, 8, 32, 3, Image.Rgba.data());
            // Added even when the first image failed, so the builder must remain usable after a
            // failure, and a null builder must be tolerated by each call.
            EncodeTextureImage(Builder, 8, 8, 32, 1, Image.Rgba.data());
            Written Result = Write(Builder);
            // Has to be read while Faults still exists; the loop condition needs it after the
            // block.
            Failed = Faults.Failed();
            // A missing texture is accepted just when the builder itself could not be created. A
            // failed image still leaves a texture to write.
            EXPECT_EQ(Builder != nullptr, Result.Texture != nullptr);
        }
        EXPECT_TRUE(ReportLeaksSince(Before)) << Fail;
        if (!Failed)
        {
            break;
        }
    }
}

TEST(TextureBuilder, UnrecognisedSubFormatsAndNullArgumentsWriteNoBytes)
{
    LogCapture Log;
    Source Image = MakeSource(4, 4);
    // Creating the builder with sub-format 7 still succeeds; the level is recorded with 0 bytes,
    // and the two differently worded errors are each logged once.
    Written Result = EncodeOne(NewS3TCTextureBuilder(4, 4, 7), Image, 1);
    ASSERT_TRUE(Result.Texture);
    EXPECT_EQ(0, Result.Texture->Images[0].MIPLevels[0].PixelByteCount);
    EXPECT_EQ(1, Log.CountContaining(LogError, "Unrecognized S3TC texture format (7)"));
    EXPECT_EQ(1, Log.CountContaining(LogError, "Unrecognized S3TC texture type (7)"));
    // Nothing is returned here, so the test is simply that the call with a null builder comes
    // back.
    EncodeTextureImage(nullptr, 4, 4, 16, 1, Image.Rgba.data());
    EXPECT_EQ(nullptr, WriteTextureInPlace(nullptr, Result.Memory.data()));
    void *Before = MarkLeakCheck();
    TextureBuilder *Builder = NewRawTextureBuilder(4, 4, &ABGR8888PixelLayout, 4);
    EncodeTextureImage(Builder, 4, 4, 16, 1, Image.Rgba.data());
    // Without a destination there is no texture, yet the builder and its encoded image must still
    // be released, which the leak check confirms.
    EXPECT_EQ(nullptr, WriteTextureInPlace(Builder, nullptr));
    EXPECT_TRUE(ReportLeaksSince(Before));
}

} // namespace
