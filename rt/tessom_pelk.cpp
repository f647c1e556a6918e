/*
 * Turns a 32-bit image into either packed raw pixels or a wavelet stream, and tells callers
 * beforehand how large the destination must be. CompressPelkImage pads the size, allocates one
 * 16-bit plane per component plus scratch, splits the pixels into the planes, hands them to the
 * codec picked by the flags and frees the memory again. GetMaximumPelkCompressedSize takes the
 * same decisions without touching pixels, so padding, limit and target must stay in step between
 * the two, or a destination sized by one may be too small for the other.
 */
#include "rt/tessom_pelk.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_pelk0_compression.h"
#include "rt/tessom_pelk1_compression.h"

namespace
{
// Padded images beyond this many samples are refused: their planes would
// not fit the codecs' 32-bit sizes.
const int64 MaximumPelkSamples = 0x20000000;

// Rate-control weights by plane: after the colour transform plane 0, the mix of R, G and B, weighs
// six times as much as either difference plane or alpha.
const real32 ColourTransformWeights[4] = {6, 1, 1, 1};
const real32 PlainWeights[4] = {1, 1, 1, 1};

void SplitPixel(const uint8 *Pixel, bool32 ColourTransform, int16 *Samples)
{
    // Widened to signed 32 bits so the differences can go negative: R - G and B - G run from -255
    // to 255.
    int32 R = Pixel[0], G = Pixel[1], B = Pixel[2], A = Pixel[3];
    if (ColourTransform)
    {
        // Reversible despite the dropped bits, as G is plane 0 - ((plane 1 + plane 2) >> 2). R
        // 200, G 100, B 51 give 451 >> 2 = 112, then 100 and -49; going back, 51 >> 2 = 12 and 112
        // - 12 = 100.
        Samples[0] = (int16)((R + 2 * G + B) >> 2);
        Samples[1] = (int16)(R - G);
        Samples[2] = (int16)(B - G);
        Samples[3] = (int16)A;
        return;
    }
    // Plain channels span 0 to 1020 after the scaling, well within int16.
    Samples[0] = (int16)(4 * R);
    Samples[1] = (int16)(4 * G);
    Samples[2] = (int16)(4 * B);
    Samples[3] = (int16)(4 * A);
}

// Width and Height must be at least 1, since the padding reads the last column and the last row;
// CompressPelkImage turns smaller sizes away first.
void SplitPlanes(int16 *const *Planes, int32 PaddedWidth, int32 PaddedHeight, const void *Pixels, int32 Stride,
                 int32 Width, int32 Height, bool32 ColourTransform)
{
    for (int32 Row = 0; Row < Height; ++Row)
    {
        // The 64-bit offset keeps tall images from overflowing and lets a negative Stride step
        // towards lower addresses.
        const uint8 *Pixel = (const uint8 *)Pixels + (int64)Row * Stride;
        int16 *Rows[4];
        for (int32 Plane = 0; Plane < 4; ++Plane)
        {
            // A null plane gives a null row, which the loops below skip; this is how alpha is
            // dropped when only three planes are allocated.
            Rows[Plane] = Planes[Plane] ? Planes[Plane] + (int64)Row * PaddedWidth : 0;
        }
        for (int32 Column = 0; Column < Width; ++Column, Pixel += 4)
        {
            int16 Samples[4];
            SplitPixel(Pixel, ColourTransform, Samples);
            for (int32 Plane = 0; Plane < 4; ++Plane)
            {
                if (Rows[Plane])
                {
                    Rows[Plane][Column] = Samples[Plane];
                }
            }
        }
        for (int32 Plane = 0; Plane < 4; ++Plane)
        {
            if (Rows[Plane])
            {
                // A width of 100 padded to 112 gets 12 copies of sample 99; a width that is
                // already a multiple of 16 gets none.
                FillWords16(Rows[Plane][Width - 1], PaddedWidth - Width, Rows[Plane] + Width);
            }
        }
    }
    for (int32 Plane = 0; Plane < 4; ++Plane)
    {
        // Has to follow the image rows: each padding row copies the one above it, right-hand
        // padding included, so the last image row spreads downwards.
        for (int32 Row = Height; Row < PaddedHeight && Planes[Plane]; ++Row)
        {
            int16 *Out = Planes[Plane] + (int64)Row * PaddedWidth;
            CopyBytes((uint32)PaddedWidth * 2, Out - PaddedWidth, Out);
        }
    }
}

int64 CodecOutputBound(int32 Version, int32 Width, int32 Height, int32 Planes, int64 TargetSize)
{
    return Version ? Pelk1OutputBound(Width, Height, Planes, TargetSize)
                   : Pelk0OutputBound(Width, Height, Planes, TargetSize);
}

uint32 StoreRawPixels(int32 Width, int32 Height, int32 Stride, const void *Pixels, uint8 HasAlpha,
                      void *Destination, uint32 Capacity)
{
    int32 Components = GetPelkComponentCount(HasAlpha);
    // At most 256 pixels take this path, so the product is at most 1024. It is tested before the
    // conversion so that a short destination stays untouched.
    uint32 Bytes = (uint32)(Components * Width * Height);
    if (Bytes > Capacity)
    {
        Log(LogError, LogOriginTexture, "%s(%d): A %d x %d raw Pelk level needs %u bytes, %u given", __FILE__,
            __LINE__, Width, Height, Bytes, Capacity);
        return 0;
    }
    // Output rows are packed without alignment: 5 pixels without alpha take 15 bytes.
    ConvertPixelFormat(Width, Height, &ABGR8888PixelLayout, Stride, Pixels, GetPelkPixelLayout(HasAlpha),
                       Components * Width, Destination);
    return Bytes;
}

// The planes of the padded image, one block each (the coded ones only).
struct PelkPlanes
{
    int16 *Planes[4];
    void *Scratch;
};

// Accepts a partly filled set, which AllocatePelkPlanes relies on after a failure midway. The
// pointers are not reset, so a set may be freed only once.
void FreePelkPlanes(PelkPlanes *Planes)
{
    for (int32 Plane = 0; Plane < 4; ++Plane)
    {
        if (Planes->Planes[Plane])
        {
            TessomDeallocate(Planes->Planes[Plane]);
        }
    }
    if (Planes->Scratch)
    {
        TessomDeallocate(Planes->Scratch);
    }
}

// Ends with everything allocated or everything freed. Clearing the set first makes that cleanup
// possible, as planes not reached, and those from Count on, stay null.
bool32 AllocatePelkPlanes(PelkPlanes *Planes, int32 Count, int32 Width, int32 Height, int64 ScratchSize)
{
    *Planes = PelkPlanes();
    // Fits 32 bits because CompressPelkImage caps the samples first: 0x20000000 of them make
    // 0x40000000 bytes.
    uint32 PlaneBytes = 2 * (uint32)Width * (uint32)Height;
    bool32 Allocated = ScratchSize <= 0x7FFFFFFF;
    if (Allocated)
    {
        Planes->Scratch = TessomAllocateAligned(16, (uint32)ScratchSize);
        Allocated = Planes->Scratch != 0;
    }
    for (int32 Plane = 0; Plane < Count && Allocated; ++Plane)
    {
        Planes->Planes[Plane] = (int16 *)TessomAllocateAligned(16, PlaneBytes);
        Allocated = Planes->Planes[Plane] != 0;
    }
    if (!Allocated)
    {
        FreePelkPlanes(Planes);
    }
    return Allocated;
}
} // namespace

int32 GetPelkComponentCount(uint8 HasAlpha)
{
    return HasAlpha ? 4 : 3;
}

int64 GetPelkTargetSize(int32 CompressionRatio, uint8 HasAlpha, int32 Width, int32 Height)
{
    // A ratio of 0 or less counts as 1, which also avoids dividing by zero. With alpha, 256 x 256
    // at ratio 8 aims at 262144 / 8 = 32768 bytes.
    int64 Ratio = CompressionRatio < 1 ? 1 : CompressionRatio;
    return GetPelkComponentCount(HasAlpha) * (int64)Width * Height / Ratio;
}

bool32 PadPelkDimensions(int32 *Width, int32 *Height, int32 Version)
{
    // The area decides, not the sides: 16 x 16 stays raw, while 17 x 16 has 272 pixels and becomes
    // 32 x 16.
    if ((int64)*Width * *Height <= 256)
    {
        return false;
    }
    if (Version)
    {
        Pelk1PadDimensions(Width, Height);
    }
    else
    {
        Pelk0PadDimensions(Width, Height);
    }
    return true;
}

const pixel_layout *GetPelkPixelLayout(uint8 HasAlpha)
{
    return HasAlpha ? &ABGR8888PixelLayout : &BGR888PixelLayout;
}

int32 GetPelkVersion(uint32 Flags)
{
    return (int32)((Flags >> 2) & 1);
}

int32 GetMaximumPelkCompressedSize(int32 Width, int32 Height, uint32 Flags, int32 CompressionRatio)
{
    if (Width < 1 || Height < 1)
    {
        return 0;
    }
    uint8 HasAlpha = Flags & PelkHasAlpha;
    int32 Components = GetPelkComponentCount(HasAlpha);
    int32 Version = GetPelkVersion(Flags);
    int32 PaddedWidth = Width, PaddedHeight = Height;
    if (!PadPelkDimensions(&PaddedWidth, &PaddedHeight, Version))
    {
        return Components * Width * Height;
    }
    // The target comes from the padded size, as in CompressPelkImage, so the bound covers what the
    // encode will aim at.
    int64 Bound = CodecOutputBound(Version, PaddedWidth, PaddedHeight, Components,
                                   GetPelkTargetSize(CompressionRatio, HasAlpha, PaddedWidth, PaddedHeight));
    if ((int64)PaddedWidth * PaddedHeight > MaximumPelkSamples || Bound > 0x7FFFFFFF)
    {
        Log(LogError, LogOriginTexture, "%s(%d): A %d x %d Pelk image is too large to compress", __FILE__, __LINE__,
            Width, Height);
        return 0;
    }
    return (int32)Bound;
}

uint32 CompressPelkImage(int32 Width, int32 Height, int32 Stride, const void *Pixels, uint32 Flags,
                         int32 CompressionRatio, void *Destination, uint32 Capacity)
{
    if (Width < 1 || Height < 1)
    {
        return 0;
    }
    uint8 HasAlpha = Flags & PelkHasAlpha;
    int32 Version = GetPelkVersion(Flags);
    int32 PaddedWidth = Width, PaddedHeight = Height;
    // Raw storage ignores the codec version, the colour transform and the ratio; only the alpha
    // flag affects it.
    if (!PadPelkDimensions(&PaddedWidth, &PaddedHeight, Version))
    {
        return StoreRawPixels(Width, Height, Stride, Pixels, HasAlpha, Destination, Capacity);
    }
    if ((int64)PaddedWidth * PaddedHeight > MaximumPelkSamples)
    {
        Log(LogError, LogOriginTexture, "%s(%d): A %d x %d Pelk image is too large to compress", __FILE__, __LINE__,
            Width, Height);
        return 0;
    }
    int32 Components = GetPelkComponentCount(HasAlpha);
    int64 ScratchSize = Version ? Pelk1ScratchSize(PaddedWidth, PaddedHeight)
                                : Pelk0ScratchSize(PaddedWidth, PaddedHeight);
    PelkPlanes Planes;
    if (!AllocatePelkPlanes(&Planes, Components, PaddedWidth, PaddedHeight, ScratchSize))
    {
        Log(LogError, LogOriginTexture, "%s(%d): Out of memory for the planes of a %d x %d Pelk image", __FILE__,
            __LINE__, Width, Height);
        return 0;
    }
    bool32 ColourTransform = !(Flags & PelkNoColourTransform);
    if (ColourTransform)
    {
        SplitPlanesYUV(Planes.Planes, PaddedWidth, PaddedHeight, Pixels, Stride, Width, Height);
    }
    else
    {
        SplitPlanesPlain(Planes.Planes, PaddedWidth, PaddedHeight, Pixels, Stride, Width, Height);
    }
    int64 Target = GetPelkTargetSize(CompressionRatio, HasAlpha, PaddedWidth, PaddedHeight);
    const real32 *Weights = ColourTransform ? ColourTransformWeights : PlainWeights;
    // The codec works in the planes themselves, so they are spent afterwards and are freed whether
    // or not it succeeded; its failure is passed on as 0 bytes.
    uint32 Bytes = Version ? Pelk1Compress(Destination, Capacity, Target, Planes.Planes, Weights, Components,
                                           PaddedWidth, PaddedHeight, Planes.Scratch, (uint32)ScratchSize)
                           : Pelk0Compress(Destination, Capacity, Target, Planes.Planes, Weights, Components,
                                           PaddedWidth, PaddedHeight, Planes.Scratch, (uint32)ScratchSize);
    FreePelkPlanes(&Planes);
    return Bytes;
}

void SplitPlanesYUV(int16 *const *Planes, int32 PaddedWidth, int32 PaddedHeight, const void *Pixels, int32 Stride,
                    int32 Width, int32 Height)
{
    SplitPlanes(Planes, PaddedWidth, PaddedHeight, Pixels, Stride, Width, Height, true);
}

void SplitPlanesPlain(int16 *const *Planes, int32 PaddedWidth, int32 PaddedHeight, const void *Pixels,
                      int32 Stride, int32 Width, int32 Height)
{
    SplitPlanes(Planes, PaddedWidth, PaddedHeight, Pixels, Stride, Width, Height, false);
}

int16 *FillWords16(int16 Value, int32 Count, int16 *Address)
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Address[Index] = Value;
    }
    // A zero or negative Count writes nothing and returns Address itself.
    return Address + (Count > 0 ? Count : 0);
}
