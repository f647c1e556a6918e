/*
 * Checks S3TC (DXT) encoding at two levels. Single-block encoders must match a literal reference
 * search byte for byte and give known results for simple blocks; image encoders are compared with
 * the block encoders or decoded by libsquish. Pixels are 32-bit with red in the lowest byte and
 * alpha in the highest, so alpha data starts 3 bytes into a pixel. Colour block encoders take
 * their row stride in pixels, while the alpha block encoder and the image encoders take it in
 * bytes.
 */
#include "rt/tessom_s3tc.h"

#include "rt/tessom_texture.h"
#include "tests/support/s3tc_reference.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace
{

typedef std::array<uint32, 16> Block16;

// Each component is cut to its low 8 bits, so a sum beyond 255 wraps round instead of saturating:
// 260 becomes 4.
uint32 Rgba(uint32 R, uint32 G, uint32 B, uint32 A)
{
    return (R & 0xFF) | (G & 0xFF) << 8 | (B & 0xFF) << 16 | (A & 0xFF) << 24;
}

uint8 Clamp(int Value)
{
    return (uint8)(Value < 0 ? 0 : Value > 255 ? 255 : Value);
}

// Blocks of every shape the search meets: noise, few colours, gradients,
// colours at the channel ends, and alphas from flat to random.
std::vector<Block16> VariedBlocks(int PerKind)
{
    // The seed is constant, so every run on the same build meets the same blocks.
    std::mt19937 Random(11);
    std::vector<Block16> Blocks;
    for (int Kind = 0; Kind < 6; ++Kind)
    {
        for (int N = 0; N < PerKind; ++N)
        {
            Block16 B;
            uint32 Palette[6];
            for (uint32 &P : Palette)
            {
                P = Random();
            }
            int Spread = 1 + (int)(Random() % 40);
            for (int I = 0; I < 16; ++I)
            {
                uint32 Base = Palette[0];
                switch (Kind)
                {
                case 0:
                    B[I] = Random();
                    break;
                case 1:
                    // Draws from the first 2 to 6 entries of Palette, depending on N; 6 is all it
                    // has.
                    B[I] = Palette[Random() % (2 + N % 5)];
                    break;
                case 2: // noise around one colour
                    // The offset lies between -Spread and Spread. The sum is made in int because
                    // it can drop below 0, as 10 - 20 does, before Clamp brings it back into a
                    // byte.
                    B[I] = Rgba(Clamp((int)(Base & 0xFF) + (int)(Random() % (2 * Spread + 1)) - Spread),
                                Clamp((int)(Base >> 8 & 0xFF) + (int)(Random() % (2 * Spread + 1)) - Spread),
                                Clamp((int)(Base >> 16 & 0xFF) + (int)(Random() % (2 * Spread + 1)) - Spread),
                                Clamp((int)(Base >> 24) + (int)(Random() % (2 * Spread + 1)) - Spread));
                    break;
                case 3: // gradient
                    // Red rises along the columns, green down the rows, blue and alpha from pixel
                    // to pixel. Nothing is clamped: red 250 with Spread 10 runs 250, 4, 14, 24,
                    // which puts sharp jumps into some gradients.
                    B[I] = Rgba((Base & 0xFF) + Spread * (I % 4), (Base >> 8) + Spread * (I / 4),
                                (Base >> 16) + (Spread / 2) * I, (Base >> 24) + Spread * I);
                    break;
                case 4: // channel ends
                    // Red and green are 255 or 0 to 7, blue is 0 or 248 to 255, and alpha is 0 or
                    // 255. When low bits are dropped, nearly all of these fall on the two ends of
                    // the reduced range.
                    B[I] = Rgba(Random() % 2 ? 255 : Random() % 8, Random() % 2 ? 255 : Random() % 8,
                                Random() % 2 ? 255 - Random() % 8 : 0, Random() % 3 ? 255 : 0);
                    break;
                default: // alphas 253 to 255, or few alphas
                    // Odd N gives alphas of 253 to 255, even N one of 0, 85, 170 and 255. The
                    // shift binds tighter than the |, so the chosen alpha lands in the top byte.
                    B[I] = (Random() & 0xFFFFFF) | (N % 2 ? 253 + Random() % 3 : (Random() % 4) * 85) << 24;
                    break;
                }
            }
            Blocks.push_back(B);
        }
    }
    return Blocks;
}

TEST(S3TC, BlockEncodersGiveExactlyTheBytesOfTheLiteralSearch)
{
    // Six kinds of 700 make 4200 blocks, each put through all three encoders.
    for (const Block16 &B : VariedBlocks(700))
    {
        uint8 Fast[8], Literal[8];
        // The returned errors have to agree as well as the bytes, so an encoder that picks the
        // same block but measures it differently fails too.
        EXPECT_EQ(ReferenceColorBlock(Literal, B.data(), 4), EncodeColorBlock(Fast, B.data(), 4));
        ASSERT_EQ(0, memcmp(Fast, Literal, 8)) << "colour block " << std::hex << B[0] << " " << B[1];
        EXPECT_EQ(ReferenceColorBlockWithAlphaBit(Literal, B.data(), 4), EncodeColorBlockWithAlphaBit(Fast, B.data(), 4));
        ASSERT_EQ(0, memcmp(Fast, Literal, 8)) << "1-bit alpha block " << std::hex << B[0] << " " << B[1];
        // Alpha is the fourth byte of a pixel. The 16 passed with it is the row stride in bytes,
        // four pixels of 4, where the colour calls pass 4 pixels.
        const uint8 *Alpha = (const uint8 *)B.data() + 3;
        EXPECT_EQ(ReferenceAlphaBlock(Literal, Alpha, 16), EncodeAlphaBlock(Fast, Alpha, 16));
        ASSERT_EQ(0, memcmp(Fast, Literal, 8)) << "alpha block " << std::hex << B[0] << " " << B[1];
    }
}

// The two colour endpoints open a block as 16-bit words, low byte first: 00 F8 reads as 0xF800,
// pure red.
uint16 Endpoint(const uint8 *Block, int Which)
{
    return (uint16)(Block[2 * Which] | Block[2 * Which + 1] << 8);
}

// The last four bytes hold a 2-bit index per pixel, pixel 0 in the lowest bits. memcpy reads them
// without asking for alignment.
uint32 ColourIndices(const uint8 *Block)
{
    uint32 Indices;
    memcpy(&Indices, Block + 4, 4);
    return Indices;
}

Block16 Filled(uint32 Pixel)
{
    Block16 B;
    B.fill(Pixel);
    return B;
}

TEST(S3TC, ColourBlocksOfOneOrTwoColoursAreExact)
{
    uint8 Out[8];
    Block16 One = Filled(Rgba(0x84, 0x82, 0x18, 255));
    EXPECT_EQ(0, EncodeColorBlock(Out, One.data(), 4));
    // The components reduce to 16, 32 and 3, giving 0x8403. They are also what those 5, 6 and 5
    // bits expand back to, so nothing is lost.
    EXPECT_EQ((0x84 >> 3) << 11 | (0x82 >> 2) << 5 | 0x18 >> 3, Endpoint(Out, 0));
    EXPECT_EQ(0, Endpoint(Out, 1));
    EXPECT_EQ(0u, ColourIndices(Out));

    Block16 Black = Filled(Rgba(7, 3, 7, 255)); // reduces to 0
    EncodeColorBlock(Out, Black.data(), 4);
    // Black cannot use itself as endpoint 0: both endpoints would be 0, and equal endpoints select
    // DXT1's three-colour mode. White takes that place instead, and every pixel points to endpoint
    // 1, index 01 repeated sixteen times.
    EXPECT_EQ(0xFFFF, Endpoint(Out, 0));
    EXPECT_EQ(0, Endpoint(Out, 1));
    EXPECT_EQ(0x55555555u, ColourIndices(Out));

    Block16 Two = Filled(Rgba(255, 0, 0, 255));
    // Pixels 0, 3, 6 and so on turn blue and the rest stay red.
    for (int I = 0; I < 16; I += 3)
    {
        Two[I] = Rgba(0, 0, 255, 255);
    }
    EXPECT_EQ(0, EncodeColorBlock(Out, Two.data(), 4));
    // The larger value, red, comes first, since endpoint 0 above endpoint 1 is what selects
    // four-colour mode. Blue pixels then have index 1 and red ones index 0.
    EXPECT_EQ(0xF800, Endpoint(Out, 0));
    EXPECT_EQ(0x001F, Endpoint(Out, 1));
    for (int I = 0; I < 16; ++I)
    {
        EXPECT_EQ(I % 3 == 0 ? 1u : 0u, ColourIndices(Out) >> (2 * I) & 3) << I;
    }
}

TEST(S3TC, AnEntirelyTransparentOneBitAlphaBlockUsesIndexThree)
{
    uint8 Out[8];
    // Alpha 127 is the highest that still counts as transparent; the limit is 128.
    Block16 Clear = Filled(Rgba(200, 100, 50, 127));
    EncodeColorBlockWithAlphaBit(Out, Clear.data(), 4);
    // Endpoint 0 not above endpoint 1 selects three-colour mode, the only one in which index 3
    // means transparent. All sixteen indices are 3, hence 0xFFFFFFFF.
    EXPECT_EQ(0, Endpoint(Out, 0));
    EXPECT_EQ(0xFFFF, Endpoint(Out, 1));
    EXPECT_EQ(0xFFFFFFFFu, ColourIndices(Out));
}

std::vector<uint32> NoisyImage(int32 Width, int32 Height, uint32 Seed)
{
    std::mt19937 Random(Seed);
    std::vector<uint32> Pixels(Width * Height);
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            // Colour follows the position with noise of 0 to 23 on top, wrapping in Rgba where it
            // passes 255. Alpha is wholly random, so blocks mix values on both sides of 128.
            Pixels[Y * Width + X] =
                Rgba(X * 9 + Random() % 24, Y * 7 + Random() % 24, (X + Y) * 5 + Random() % 24, Random());
        }
    }
    return Pixels;
}

// libsquish writes red, green, blue and alpha bytes in that order, so byte 4 * I + C is component
// C of pixel I, as in the source pixels.
std::vector<uint8> Decompressed(const std::vector<uint8> &Blocks, int32 Width, int32 Height, int Flags)
{
    std::vector<uint8> Rgba(4 * Width * Height);
    squish::DecompressImage(Rgba.data(), Width, Height, Blocks.data(), Flags);
    return Rgba;
}

// libsquish decodes what the encoders wrote: DXT1 blocks are opaque in
// four-colour mode, punch-through alpha is exactly "alpha >= 128", DXT3
// alpha is the top four bits of each alpha.
TEST(S3TC, IndependentDecoderSeesOpaqueFourColourPunchThroughAndExplicitAlpha)
{
    const int32 Width = 32, Height = 16;
    std::vector<uint32> Pixels = NoisyImage(Width, Height, 5);
    std::vector<uint8> Opaque(S3TCImageSize(S3TCRGB555SubFormat, Width, Height));
    EncodeS3TCRGB555(Opaque.data(), Pixels.data(), 4 * Width, Width, Height);
    std::vector<uint8> PunchThrough(S3TCImageSize(S3TCRGBA5551SubFormat, Width, Height));
    EncodeS3TCRGBA5551(PunchThrough.data(), Pixels.data(), 4 * Width, Width, Height);
    std::vector<uint8> Explicit(S3TCImageSize(S3TCMappedAlphaSubFormat, Width, Height));
    EncodeS3TCMappedAlpha(Explicit.data(), Pixels.data(), 4 * Width, Width, Height);

    for (size_t Block = 0; Block < Opaque.size(); Block += 8)
    {
        // Equal endpoints are allowed although they select three-colour mode; the alpha check
        // below makes sure that no pixel then uses the transparent index.
        EXPECT_GE(Endpoint(&Opaque[Block], 0), Endpoint(&Opaque[Block], 1));
    }
    std::vector<uint8> FromOpaque = Decompressed(Opaque, Width, Height, squish::kDxt1);
    std::vector<uint8> FromPunchThrough = Decompressed(PunchThrough, Width, Height, squish::kDxt1);
    std::vector<uint8> FromExplicit = Decompressed(Explicit, Width, Height, squish::kDxt3);
    for (int32 I = 0; I < Width * Height; ++I)
    {
        uint32 Alpha = Pixels[I] >> 24;
        EXPECT_EQ(255, FromOpaque[4 * I + 3]);
        EXPECT_EQ(Alpha >= 128 ? 255 : 0, FromPunchThrough[4 * I + 3]) << I;
        // Four bits expand to eight by repeating them, which is a multiplication by 17: alpha 0xAB
        // keeps 10 and decodes as 170, or 0xAA.
        EXPECT_EQ(17 * (Alpha >> 4), FromExplicit[4 * I + 3]) << I;
        EXPECT_EQ(0, memcmp(&FromOpaque[4 * I], &FromExplicit[4 * I], 3)) << "DXT3 colour is the DXT1 colour";
    }
}

// A smooth gradient decodes close to itself: endpoints and indices are laid
// out as the format reads them. (Colours are reduced by dropping low bits and
// the palette is truncated, so the mean squared error, 78, is about twice a
// least-squares encoder's; swapping indices 2 and 3 gives 117, swapping the
// endpoints thousands.)
TEST(S3TC, ASmoothGradientDecodesCloseToItself)
{
    const int32 Width = 32, Height = 16;
    std::vector<uint32> Pixels(Width * Height);
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            // The largest components are 248, 210 and 230, so the gradient never wraps and has no
            // sharp edge.
            Pixels[Y * Width + X] = Rgba(X * 8, Y * 14, (X + Y) * 5, 255);
        }
    }
    std::vector<uint8> Blocks(S3TCImageSize(S3TCRGB555SubFormat, Width, Height));
    EncodeS3TCRGB555(Blocks.data(), Pixels.data(), 4 * Width, Width, Height);
    std::vector<uint8> Decoded = Decompressed(Blocks, Width, Height, squish::kDxt1);
    double Error = 0;
    for (int32 I = 0; I < Width * Height; ++I)
    {
        for (int C = 0; C < 3; ++C)
        {
            // Both sides become double before the subtraction; the unsigned pixel value would
            // otherwise wrap when the decoded one is smaller.
            double D = (double)Decoded[4 * I + C] - (double)(Pixels[I] >> (8 * C) & 0xFF);
            Error += D * D;
        }
    }
    // The sum is averaged over the three components of every pixel. The limit of 95 lies between
    // the 78 of the right layout and the 117 of swapped indices.
    EXPECT_LT(Error / (3.0 * Width * Height), 95.0);
}

// Kind 0 is opaque, kind 1 switches between 0 and 255 every three columns, shifted by row, and
// kind 2 is a ramp. The pixels are taken by value, so the caller's image stays as it was.
std::vector<uint32> WithAlpha(std::vector<uint32> Pixels, int32 Width, int Kind)
{
    for (size_t I = 0; I < Pixels.size(); ++I)
    {
        uint32 X = (uint32)(I % Width), Y = (uint32)(I / Width);
        // In the 16 by 8 image used below, the ramp peaks at 15 * 7 + 7 * 3 = 126 and so does not
        // wrap.
        uint32 Alpha = Kind == 0 ? 255 : Kind == 1 ? ((X / 3 + Y) % 2) * 255 : (X * 7 + Y * 3) & 0xFF;
        Pixels[I] = (Pixels[I] & 0xFFFFFF) | Alpha << 24;
    }
    return Pixels;
}

TEST(S3TC, BestAlphaKeepsExplicitAlphaForNoneOrBinaryAlphaAndInterpolatedForSmoothAlpha)
{
    const int32 Width = 16, Height = 8;
    const struct
    {
        int Kind;
        int32 Expected;
    } Cases[] = {{0, S3TCKeptExplicitAlpha}, {1, S3TCKeptExplicitAlpha}, {2, S3TCKeptInterpolatedAlpha}};
    for (const auto &Case : Cases)
    {
        std::vector<uint32> Pixels = WithAlpha(NoisyImage(Width, Height, 9), Width, Case.Kind);
        int32 Bytes = S3TCImageSize(S3TCMappedAlphaSubFormat, Width, Height);
        std::vector<uint8> Best(Bytes), Single(Bytes);
        // Starts at a value that no case expects, so an encoder that leaves Kept unset is noticed.
        int32 Kept = -1;
        EncodeS3TCBestAlpha(Best.data(), Pixels.data(), 4 * Width, Width, Height, &Kept);
        EXPECT_EQ(Case.Expected, Kept) << Case.Kind;
        if (Kept == S3TCKeptExplicitAlpha)
        {
            EncodeS3TCMappedAlpha(Single.data(), Pixels.data(), 4 * Width, Width, Height);
        }
        else
        {
            EncodeS3TCInterpolatedAlpha(Single.data(), Pixels.data(), 4 * Width, Width, Height);
        }
        // The result must be the complete output of the encoder named by Kept, for colour as well
        // as alpha.
        EXPECT_EQ(Single, Best) << Case.Kind;
    }
    int32 Kept = -1;
    uint32 Pixel = 0;
    uint8 Level[1] = {0xCD};
    // One pixel makes no 4 by 4 block, so nothing is compared. The level's single byte is zeroed,
    // and explicit alpha is reported by default.
    EncodeS3TCBestAlpha(Level, &Pixel, 4, 1, 1, &Kept);
    EXPECT_EQ(0, Level[0]);
    EXPECT_EQ(S3TCKeptExplicitAlpha, Kept) << "no whole block";
}

Block16 Alphas(std::initializer_list<uint32> Values)
{
    Block16 B;
    size_t I = 0;
    for (uint32 &Pixel : B)
    {
        // Repeats the values across the sixteen pixels, so {40, 200} alternates. Values must not
        // be empty, because its size is the divisor. The colour is constant, leaving alpha as the
        // only thing that varies.
        Pixel = Rgba(10, 20, 30, *(Values.begin() + I++ % Values.size()));
    }
    return B;
}

TEST(S3TC, InterpolatedAlphaModes)
{
    uint8 Out[16];
    // 0, 128 and 255: no eight-value palette hits all three, and the
    // six-value search is skipped (its bounds from 2..253 are both 128).
    Block16 Three = Alphas({0, 128, 255});
    EXPECT_GT(EncodeAlphaBlock(Out, (const uint8 *)Three.data() + 3, 16), 0);
    // The order of the two alpha endpoints selects the mode: the first above the second means
    // eight interpolated values, otherwise six plus fixed 0 and 255.
    EXPECT_GT(Out[0], Out[1]) << "eight-value mode";

    // Only 253 to 255: no pair of the search lies below 256; the block still
    // holds them exactly.
    Block16 Top = Alphas({253, 254, 255, 254});
    EXPECT_EQ(0, EncodeAlphaBlock(Out, (const uint8 *)Top.data() + 3, 16));
    // A DXT5 block is 8 bytes of alpha followed by 8 of colour, and libsquish needs both halves to
    // decode it.
    EncodeColorBlock(Out + 8, Top.data(), 4);
    uint8 Decoded[64];
    squish::Decompress(Decoded, Out, squish::kDxt5);
    for (int I = 0; I < 16; ++I)
    {
        EXPECT_EQ(Top[I] >> 24, Decoded[4 * I + 3]) << I;
    }

    // Two values are exact, the first pixel's value in alpha 0.
    Block16 Two = Alphas({40, 200});
    EXPECT_EQ(0, EncodeAlphaBlock(Out, (const uint8 *)Two.data() + 3, 16));
    // 40 comes first because pixel 0 has it, even though it is the smaller. That order selects
    // six-value mode, which does no harm as both alphas are endpoints.
    EXPECT_EQ(40, Out[0]);
    EXPECT_EQ(200, Out[1]);
}

// DXT3 alpha as the format lays it out: alpha >> 4, one 16-bit word per row,
// pixel 0 in the low bits.
void ExplicitAlphaBlock(uint8 *Out, const uint32 *TopLeft, int32 RowStride)
{
    for (int Row = 0; Row < 4; ++Row)
    {
        uint32 Word = 0;
        for (int Column = 0; Column < 4; ++Column)
        {
            // Shifting by 28 leaves the top four bits of alpha. Column 0 goes to bits 0 to 3 and
            // column 3 to bits 12 to 15.
            Word |= (TopLeft[Row * RowStride + Column] >> 28) << (4 * Column);
        }
        Out[2 * Row] = (uint8)Word;
        Out[2 * Row + 1] = (uint8)(Word >> 8);
    }
}

TEST(S3TC, OnlyWholeBlocksAreEncodedAndTheRestOfTheLevelIsZero)
{
    // Six by nine pixels hold one whole block across and two down; columns 4 and 5 and row 8
    // belong to no whole block.
    const int32 Width = 6, Height = 9;
    std::vector<uint32> Pixels = NoisyImage(Width, Height, 2);
    struct Case
    {
        int32 SubFormat;
        // The four image encoders share this signature: destination, pixels, stride in bytes,
        // width and height.
        int64 (*Encode)(void *, const void *, int32, int32, int32);
        int32 BlockBytes;
    } Cases[] = {{S3TCRGB555SubFormat, EncodeS3TCRGB555, 8},
                 {S3TCRGBA5551SubFormat, EncodeS3TCRGBA5551, 8},
                 {S3TCMappedAlphaSubFormat, EncodeS3TCMappedAlpha, 16},
                 {S3TCInterpolatedAlphaSubFormat, EncodeS3TCInterpolatedAlpha, 16}};
    for (const Case &C : Cases)
    {
        int32 Bytes = S3TCImageSize(C.SubFormat, Width, Height);
        // Four extra bytes follow the level as a guard. The fill is not 0, so the zeros expected
        // after the blocks must have been written.
        std::vector<uint8> Out(Bytes + 4, 0xCD);
        C.Encode(Out.data(), Pixels.data(), 4 * Width, Width, Height);
        // One block per block row, from columns 0 to 3; two block rows.
        for (int Row = 0; Row < 2; ++Row)
        {
            // A block row covers four pixel rows, so the second block starts at pixel 4 * 6 = 24.
            const uint32 *TopLeft = &Pixels[4 * Row * Width];
            uint8 Expected[16];
            switch (C.SubFormat)
            {
            case S3TCRGB555SubFormat:
                EncodeColorBlock(Expected, TopLeft, Width);
                break;
            case S3TCRGBA5551SubFormat:
                EncodeColorBlockWithAlphaBit(Expected, TopLeft, Width);
                break;
            case S3TCMappedAlphaSubFormat:
                ExplicitAlphaBlock(Expected, TopLeft, Width);
                EncodeColorBlock(Expected + 8, TopLeft, Width);
                break;
            default:
                // The alpha stride is in bytes, 4 * Width, while the colour stride on the next
                // line is in pixels.
                EncodeAlphaBlock(Expected, (const uint8 *)TopLeft + 3, 4 * Width);
                EncodeColorBlock(Expected + 8, TopLeft, Width);
                break;
            }
            EXPECT_EQ(0, memcmp(Expected, &Out[C.BlockBytes * Row], C.BlockBytes)) << C.SubFormat << " row " << Row;
        }
        for (int32 I = 2 * C.BlockBytes; I < Bytes; ++I)
        {
            ASSERT_EQ(0, Out[I]) << C.SubFormat << " byte " << I;
        }
        for (int32 I = Bytes; I < Bytes + 4; ++I)
        {
            EXPECT_EQ(0xCD, Out[I]) << "beyond the level";
        }
    }
    uint8 Small[4] = {0xCD, 0xCD, 0xCD, 0xCD};
    EncodeS3TCRGB555(Small, Pixels.data(), 4 * Width, 2, 2);
    // Four pixels at 4 bits each are a level of 2 bytes. There is no whole block, so exactly those
    // two are zeroed and the third is left alone.
    EXPECT_EQ(0, Small[0] | Small[1]);
    EXPECT_EQ(0xCD, Small[2]);
}

TEST(S3TC, ANegativeStrideEncodesTheImageFromItsTopRowUpwardsInMemory)
{
    const int32 Width = 8, Height = 8;
    std::vector<uint32> TopDown = NoisyImage(Width, Height, 4), BottomUp(TopDown.size());
    for (int32 Y = 0; Y < Height; ++Y)
    {
        // Row 0 of the image goes to the last row in memory, row 7 to the first.
        memcpy(&BottomUp[(Height - 1 - Y) * Width], &TopDown[Y * Width], 4 * Width);
    }
    int32 Bytes = S3TCImageSize(S3TCInterpolatedAlphaSubFormat, Width, Height);
    std::vector<uint8> A(Bytes), B(Bytes);
    EncodeS3TCInterpolatedAlpha(A.data(), TopDown.data(), 4 * Width, Width, Height);
    // Starts at the last row in memory, which holds the top of the image, and steps back 32 bytes
    // per row. The blocks must come out in image order, the same as from the top-down copy.
    EncodeS3TCInterpolatedAlpha(B.data(), &BottomUp[(Height - 1) * Width], -4 * Width, Width, Height);
    EXPECT_EQ(A, B);
}

TEST(S3TC, SubFormatsAreDescribedByTheirPixelLayouts)
{
    // The RGB555 sub-format is described by the 565 layout, matching the 6 bits of green in its
    // endpoints.
    EXPECT_EQ(&RGB565PixelLayout, GetS3TCPixelLayout(S3TCRGB555SubFormat));
    EXPECT_EQ(&ARGB1555PixelLayout, GetS3TCPixelLayout(S3TCRGBA5551SubFormat));
    // The three formats with more than one alpha bit share a layout, so it does not tell how their
    // alpha is coded; that takes the sub-format.
    EXPECT_EQ(&ARGB8888PixelLayout, GetS3TCPixelLayout(S3TCMappedAlphaSubFormat));
    EXPECT_EQ(&ARGB8888PixelLayout, GetS3TCPixelLayout(S3TCInterpolatedAlphaSubFormat));
    EXPECT_EQ(&ARGB8888PixelLayout, GetS3TCPixelLayout(S3TCBestAlphaSubFormat));
    EXPECT_STREQ("S3TC RGBA8888, interpolated alpha (DXT4/5)", S3TCSubFormatNames[3]);
}

} // namespace
