/*
 * Converts pixels between packed layouts and compares the results with worked values, with a
 * per-component computation and with one-pixel conversions of the same data. ConvertOne is the
 * common tool: the image test trusts it for the value of a pixel and itself checks only where
 * pixels are read and written. Images are given as a first row and a byte stride that may be
 * negative. Pixels of two or three bytes are held in the low bytes of a uint32, which assumes a
 * little-endian machine.
 */
#include "rt/tessom_pixel_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{

// Out has to start at 0: a two- or three-byte layout writes only its low bytes, and the callers
// compare the whole uint32.
uint32 ConvertOne(const pixel_layout &From, uint32 Pixel, const pixel_layout &To)
{
    uint32 Out = 0;
    ConvertPixelFormat(1, 1, &From, From.BytesPerPixel, &Pixel, &To, To.BytesPerPixel, &Out);
    return Out;
}

// Red sits in the lowest byte, which is the ABGR8888 layout: layout names list components from the
// high bits down to the low ones.
uint32 Rgba(uint8 R, uint8 G, uint8 B, uint8 A)
{
    return (uint32)R | (uint32)G << 8 | (uint32)B << 16 | (uint32)A << 24;
}

TEST(PixelLayout, ComponentsKeepTheirTopBits)
{
    // Expected is the packed integer. For RGB565, 255 >> 3 is 31, 128 >> 2 is 32 and 7 >> 3 is 0,
    // so 31 << 11 | 32 << 5 gives 0xFC00. The same number read as ARGB1555 is alpha 1 and red 31.
    struct Case
    {
        const pixel_layout &From;
        uint32 Pixel;
        const pixel_layout &To;
        uint32 Expected;
    } Cases[] = {
        // Memory bytes R, G, B, A become B, G, R.
        {ABGR8888PixelLayout, Rgba(0x11, 0x22, 0x33, 0x44), RGB888PixelLayout, 0x112233},
        // Narrowing truncates: (255, 128, 7) is red 31, green 32, blue 0.
        {ABGR8888PixelLayout, Rgba(255, 128, 7, 9), RGB565PixelLayout, 0xFC00},
        {ABGR8888PixelLayout, Rgba(7, 3, 255, 0), BGR555PixelLayout, 0x7C00},
        // A component the source lacks becomes 0, alpha included.
        {BGR888PixelLayout, 0x00FFFFFF, ARGB8888PixelLayout, 0x00FFFFFF},
        // Widening leaves the new low bits 0: alpha 1 is 128, red 31 is 248.
        {ARGB1555PixelLayout, 0xFC00, ABGR8888PixelLayout, Rgba(248, 0, 0, 128)},
        {ARGB4444PixelLayout, 0xF00F, ABGR8888PixelLayout, Rgba(0, 0, 0xF0, 0xF0)},
        {ABGR8888PixelLayout, Rgba(1, 2, 3, 0xFF), BGRA8888PixelLayout, 0x030201FF},
    };
    for (const Case &C : Cases)
    {
        EXPECT_EQ(C.Expected, ConvertOne(C.From, C.Pixel, C.To)) << std::hex << C.Pixel;
    }
}

// Every layout against a per-component computation: from 32-bit pixels into
// the layout and back, each component is its top bits (alpha 0 when the
// layout has none).
TEST(PixelLayout, EveryStandardLayoutRoundTripsTheTopBitsOfEachComponent)
{
    std::mt19937 Random(3);
    for (int Index = 0; Index < StandardPixelLayoutCount; ++Index)
    {
        const pixel_layout &Layout = *StandardPixelLayouts[Index];
        for (int Trial = 0; Trial < 200; ++Trial)
        {
            uint32 Pixel = Random();
            uint32 Back = ConvertOne(Layout, ConvertOne(ABGR8888PixelLayout, Pixel, Layout), ABGR8888PixelLayout);
            for (int Component = 0; Component < 4; ++Component)
            {
                // BitsForComponent runs red, green, blue, alpha, the order of the bytes in an
                // ABGR8888 pixel, so one index serves both.
                int Bits = Layout.BitsForComponent[Component];
                uint32 Byte = (Pixel >> (8 * Component)) & 0xFF;
                // With 5 bits, a byte of 183 becomes 22 and returns as 176; the three low bits are
                // gone. With 0 bits the component returns as 0.
                uint32 Expected = Bits ? (Byte >> (8 - Bits)) << (8 - Bits) : 0;
                ASSERT_EQ(Expected, (Back >> (8 * Component)) & 0xFF) << Index << " component " << Component;
            }
        }
    }
}

// Rows of exactly Width pixels, one stride apart, with sentinel bytes between
// the destination's rows: the conversion reads nothing outside the source
// rows (the sanitizer build sees any stray read) and writes nothing outside
// the destination rows, for every pair of byte sizes and widths.
TEST(PixelLayout, TouchesExactlyThePixelBytesOfEveryRow)
{
    // One layout each of two, three and four bytes, giving nine pairs with the loops below.
    const pixel_layout *Layouts[] = {&RGB565PixelLayout, &RGB888PixelLayout, &ARGB8888PixelLayout};
    for (const pixel_layout *From : Layouts)
    {
        for (const pixel_layout *To : Layouts)
        {
            for (int32 Width = 1; Width <= 6; ++Width)
            {
                const int32 Height = 3, Slack = 5;
                // The source has no slack, so its last pixel ends exactly where the vector does
                // and a read past it leaves the allocation.
                int32 SourceStride = Width * From->BytesPerPixel;
                int32 DestStride = Width * To->BytesPerPixel + Slack;
                std::vector<uint8> Source(SourceStride * Height);
                for (size_t I = 0; I < Source.size(); ++I)
                {
                    // 37 is odd and the largest source is 6 * 4 * 3 = 72 bytes, so no two source
                    // bytes are equal and a pixel taken from the wrong place is noticed.
                    Source[I] = (uint8)(I * 37 + 1);
                }
                std::vector<uint8> Dest(DestStride * Height, 0xEE);
                ConvertPixelFormat(Width, Height, From, SourceStride, Source.data(), To, DestStride, Dest.data());
                for (int32 Row = 0; Row < Height; ++Row)
                {
                    for (int32 Column = 0; Column < Width; ++Column)
                    {
                        // Both start at 0 because memcpy fills only the low bytes for the narrower
                        // layouts.
                        uint32 Pixel = 0, Out = 0;
                        memcpy(&Pixel, &Source[Row * SourceStride + Column * From->BytesPerPixel], From->BytesPerPixel);
                        memcpy(&Out, &Dest[Row * DestStride + Column * To->BytesPerPixel], To->BytesPerPixel);
                        ASSERT_EQ(ConvertOne(*From, Pixel, *To), Out) << Width << " " << Row << " " << Column;
                    }
                    // The five slack bytes after each row, the last row included, must still hold
                    // the sentinel.
                    for (int32 Byte = Width * To->BytesPerPixel; Byte < DestStride; ++Byte)
                    {
                        ASSERT_EQ(0xEE, Dest[Row * DestStride + Byte]) << "padding of row " << Row;
                    }
                }
            }
        }
    }
}

TEST(PixelLayout, ANegativeStrideFromTheLastRowWritesRowsBottomUp)
{
    const uint32 Source[3] = {Rgba(1, 0, 0, 0), Rgba(2, 0, 0, 0), Rgba(3, 0, 0, 0)};
    uint8 Dest[3 * 3] = {};
    // Dest + 6 is the last of three 3-byte rows, and each step goes back 3 bytes: source row 0
    // lands at 6, row 1 at 3 and row 2 at 0. BGR888 keeps red in its first byte, so that byte
    // identifies the row.
    ConvertPixelFormat(1, 3, &ABGR8888PixelLayout, 4, Source, &BGR888PixelLayout, -3, Dest + 6);
    EXPECT_EQ(3, Dest[0]);
    EXPECT_EQ(2, Dest[3]);
    EXPECT_EQ(1, Dest[6]);
}

TEST(PixelLayout, NoWidthOrNoHeightConvertsNothing)
{
    uint8 Dest[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    const uint32 Source = 0x01020304;
    ConvertPixelFormat(0, 5, &ABGR8888PixelLayout, 4, &Source, &ABGR8888PixelLayout, 4, Dest);
    ConvertPixelFormat(1, 0, &ABGR8888PixelLayout, 4, &Source, &ABGR8888PixelLayout, 4, Dest);
    // With no pixels to convert, null pointers have to be acceptable for both images.
    ConvertPixelFormat(0, 0, &ABGR8888PixelLayout, 4, nullptr, &ABGR8888PixelLayout, 4, nullptr);
    for (uint8 Byte : Dest)
    {
        EXPECT_EQ(0xEE, Byte);
    }
}

TEST(PixelLayout, BitMasksAndSignedShifts)
{
    // The range includes its first bit and excludes its last, so 3 to 3 is empty; a reversed range
    // counts as empty too.
    EXPECT_EQ(0u, MaskFromBitRange(3, 3));
    EXPECT_EQ(0u, MaskFromBitRange(5, 2));
    EXPECT_EQ(0x1Fu, MaskFromBitRange(0, 5));
    EXPECT_EQ(0xFF000000u, MaskFromBitRange(24, 32));
    // A full range needs care in the implementation, since shifting a 32-bit value by 32 is
    // undefined in C++.
    EXPECT_EQ(0xFFFFFFFFu, MaskFromBitRange(0, 32));
    // Negative counts shift right: 0x80 by -3 is 0x10. Counts of 32 either way must give 0, which
    // a plain shift does not promise.
    EXPECT_EQ(0x10u, ShiftSigned(0x80, -3));
    EXPECT_EQ(0x400u, ShiftSigned(0x80, 3));
    EXPECT_EQ(0x80u, ShiftSigned(0x80, 0));
    EXPECT_EQ(0u, ShiftSigned(0xFFFFFFFF, 32));
    EXPECT_EQ(0u, ShiftSigned(0xFFFFFFFF, -32));
}

} // namespace
