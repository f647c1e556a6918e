// Pixel layouts and the conversion between any two of them.

#include "rt/tessom_pixel_layout.h"

#include <cstring>

// Each record holds the bytes per pixel, then the shifts and then the bit widths of red, green,
// blue and alpha. Here blue is bits 10 to 14, and alpha's width of 0 means there is none.
const pixel_layout BGR555PixelLayout = {2, {0, 5, 10, 0}, {5, 5, 5, 0}};
const pixel_layout BGR565PixelLayout = {2, {0, 5, 11, 0}, {5, 6, 5, 0}};
const pixel_layout ABGR1555PixelLayout = {2, {0, 5, 10, 15}, {5, 5, 5, 1}};
const pixel_layout ABGR4444PixelLayout = {2, {0, 4, 8, 12}, {4, 4, 4, 4}};
const pixel_layout BGR888PixelLayout = {3, {0, 8, 16, 0}, {8, 8, 8, 0}};
const pixel_layout ABGR8888PixelLayout = {4, {0, 8, 16, 24}, {8, 8, 8, 8}};
const pixel_layout BGRA8888PixelLayout = {4, {8, 16, 24, 0}, {8, 8, 8, 8}};
const pixel_layout RGB555PixelLayout = {2, {10, 5, 0, 0}, {5, 5, 5, 0}};
const pixel_layout RGB565PixelLayout = {2, {11, 5, 0, 0}, {5, 6, 5, 0}};
const pixel_layout ARGB1555PixelLayout = {2, {10, 5, 0, 15}, {5, 5, 5, 1}};
const pixel_layout ARGB4444PixelLayout = {2, {8, 4, 0, 12}, {4, 4, 4, 4}};
const pixel_layout RGB888PixelLayout = {3, {16, 8, 0, 0}, {8, 8, 8, 0}};
const pixel_layout ARGB8888PixelLayout = {4, {16, 8, 0, 24}, {8, 8, 8, 8}};

const pixel_layout *const StandardPixelLayouts[StandardPixelLayoutCount] = {
    &BGR555PixelLayout,   &BGR565PixelLayout,   &ABGR1555PixelLayout, &ABGR4444PixelLayout, &BGR888PixelLayout,
    &ABGR8888PixelLayout, &BGRA8888PixelLayout, &RGB555PixelLayout,   &RGB565PixelLayout,   &ARGB1555PixelLayout,
    &ARGB4444PixelLayout, &RGB888PixelLayout,   &ARGB8888PixelLayout,
};

uint32 MaskFromBitRange(int32 First, int32 End)
{
    First = First < 0 ? 0 : First;
    End = End > 32 ? 32 : End;
    if (First >= End)
    {
        return 0;
    }
    // Shifting a 32-bit value by 32 is undefined in C++, so End 32 has its own case. First 3 and
    // End 8 give 0xFF without its low three bits, 0xF8.
    uint32 BelowEnd = End == 32 ? 0xFFFFFFFFu : (1u << End) - 1u;
    return BelowEnd & ~((1u << First) - 1u);
}

uint32 ShiftSigned(uint32 Value, int32 Count)
{
    // C++ leaves shifts of 32 or more undefined, so they are answered here; a Count of 0 passes on
    // to a right shift by 0.
    if (Count >= 32 || Count <= -32)
    {
        return 0;
    }
    return Count > 0 ? Value << Count : Value >> -Count;
}

namespace
{

// Per component: the shift that puts the source field's top bit onto the
// destination field's top bit, and the destination bits it may fill.
struct ChannelPlan
{
    int32 Shift[4];
    uint32 Mask[4];
};

ChannelPlan PlanChannels(const pixel_layout &Source, const pixel_layout &Dest)
{
    ChannelPlan Plan;
    for (int Component = 0; Component < 4; ++Component)
    {
        int32 DestTop = Dest.ShiftForComponent[Component] + Dest.BitsForComponent[Component];
        int32 SourceBits = Source.BitsForComponent[Component];
        // Red from BGR555 to ABGR8888 has DestTop 8 and shifts left by 8 - 5 = 3, with bits 3 to 7
        // as its mask, so 31 becomes 248.
        Plan.Shift[Component] = DestTop - (Source.ShiftForComponent[Component] + SourceBits);
        int32 First = DestTop - SourceBits;
        // A field wider in the source would reach below the destination field. Red from ABGR8888
        // to RGB565 starts at 16 - 8 = 8 and is raised to 11, dropping its low three bits.
        if (First < Dest.ShiftForComponent[Component])
        {
            First = Dest.ShiftForComponent[Component];
        }
        // A component the source lacks has First equal to DestTop, so its mask is empty and it
        // comes out 0.
        Plan.Mask[Component] = Dest.BitsForComponent[Component] == 0 ? 0 : MaskFromBitRange(First, DestTop);
    }
    return Plan;
}

inline uint32 ConvertPixel(const ChannelPlan &Plan, uint32 Pixel)
{
    return (ShiftSigned(Pixel, Plan.Shift[0]) & Plan.Mask[0]) + (ShiftSigned(Pixel, Plan.Shift[1]) & Plan.Mask[1]) +
           (ShiftSigned(Pixel, Plan.Shift[2]) & Plan.Mask[2]) + (ShiftSigned(Pixel, Plan.Shift[3]) & Plan.Mask[3]);
}

bool LayoutIsUsable(const pixel_layout &Layout)
{
    return Layout.BytesPerPixel >= 1 && Layout.BytesPerPixel <= 4;
}

// Pixels at the start of a row that may be moved as whole 32-bit words: the
// word read at the pixel and the word stored at its destination both end
// within their rows, so no byte outside a row is touched. Each stored word's
// extra bytes are rewritten by the pixels after it.
int32 WordPixelCount(int32 Width, int32 SourceBytes, int32 DestBytes)
{
    int32 SourceTail = (4 + SourceBytes - 1) / SourceBytes;
    int32 DestTail = (4 + DestBytes - 1) / DestBytes;
    int32 Tail = SourceTail > DestTail ? SourceTail : DestTail;
    // For 10 pixels from 3 to 4 bytes, Tail is 2 and Count 9: the last word read covers bytes 24
    // to 27, while one more would end at byte 30, just outside the row.
    int32 Count = Width - Tail + 1;
    return Count < 0 ? 0 : Count;
}

} // namespace

void ConvertPixelFormat(int32 Width, int32 Height, const pixel_layout *SourceLayout, int32 SourceStride,
                        const void *SourcePixels, const pixel_layout *DestLayout, int32 DestStride,
                        void *DestPixels)
{
    // This check comes first because WordPixelCount divides by BytesPerPixel.
    if (Width < 1 || Height < 1 || !LayoutIsUsable(*SourceLayout) || !LayoutIsUsable(*DestLayout))
    {
        return;
    }
    ChannelPlan Plan = PlanChannels(*SourceLayout, *DestLayout);
    int32 SourceBytes = SourceLayout->BytesPerPixel;
    int32 DestBytes = DestLayout->BytesPerPixel;
    int32 WordPixels = WordPixelCount(Width, SourceBytes, DestBytes);
    for (int32 Row = 0; Row < Height; ++Row)
    {
        // Widening Row before the multiplication keeps large offsets from overflowing 32 bits
        // where pointers are 64 bits wide.
        const uint8 *From = (const uint8 *)SourcePixels + (intptr_t)Row * SourceStride;
        uint8 *To = (uint8 *)DestPixels + (intptr_t)Row * DestStride;
        int32 Column = 0;
        for (; Column < WordPixels; ++Column, From += SourceBytes, To += DestBytes)
        {
            uint32 Pixel;
            memcpy(&Pixel, From, 4);
            Pixel = ConvertPixel(Plan, Pixel);
            memcpy(To, &Pixel, 4);
        }
        for (; Column < Width; ++Column, From += SourceBytes, To += DestBytes)
        {
            // The last pixels move by their exact sizes; clearing Pixel leaves the bytes that are
            // not read at 0.
            uint32 Pixel = 0;
            memcpy(&Pixel, From, (size_t)SourceBytes);
            Pixel = ConvertPixel(Plan, Pixel);
            memcpy(To, &Pixel, (size_t)DestBytes);
        }
    }
}
