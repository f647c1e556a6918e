// DDS writer.

#include "shared/tessom_dds.h"

#include "shared/tessom_image_writer.h"

namespace
{

// Writes an uncompressed surface by computing the stored size, filling a 128-byte header at fixed
// offsets and passing both to WriteStoredImage. Whether DestLayout has alpha bits decides the
// pixel format flags, bit count and alpha mask together. The colour masks are constants, so the
// header is right only for layouts that match them.
const uint32 DDSHeaderFlags = 0x108F; // caps, height, width, pitch, alpha bit depth, pixel format
const uint32 DDSPixelFormatAlphaPixels = 0x1;
const uint32 DDSPixelFormatRGB = 0x40;
const uint32 DDSCapsTexture = 0x1000;

} // namespace

bool32 WriteDDS(const char *FileName, int32 Width, int32 Height, const pixel_layout *SourceLayout,
                int32 SourceStride, const void *SourcePixels, const pixel_layout *DestLayout)
{
    const uint32 HeaderBytes = 128;
    StoredImageSize Size;
    if (!ComputeStoredImageSize(FileName, Width, Height, DestLayout->BytesPerPixel, 1, HeaderBytes, &Size))
    {
        return false;
    }
    bool HasAlpha = DestLayout->BitsForComponent[PixelComponentAlpha] > 0;
    ImageFileHeader Header;
    StartImageFileHeader(&Header, HeaderBytes);
    PutHeaderBytes(&Header, 0, "DDS ", 4);
    PutHeader32(&Header, 4, 124);
    PutHeader32(&Header, 8, DDSHeaderFlags);
    PutHeader32(&Header, 12, (uint32)Height);
    PutHeader32(&Header, 16, (uint32)Width);
    // Rows are sized with an alignment of 1, so the pitch has no padding: 5 pixels of 3 bytes give
    // 15.
    PutHeader32(&Header, 20, Size.RowBytes);
    PutHeader32(&Header, 32, HasAlpha ? 8 : 0);
    PutHeader32(&Header, 76, 32);
    PutHeader32(&Header, 80, DDSPixelFormatRGB | (HasAlpha ? DDSPixelFormatAlphaPixels : 0u));
    // Derived from alpha alone, so DestLayout must use 4 bytes per pixel with alpha and 3 without.
    PutHeader32(&Header, 88, HasAlpha ? 32 : 24);
    // Read as little-endian values, these masks put blue in a pixel's first byte, then green, then
    // red.
    PutHeader32(&Header, 92, 0xFF0000);
    PutHeader32(&Header, 96, 0xFF00);
    PutHeader32(&Header, 100, 0xFF);
    PutHeader32(&Header, 104, HasAlpha ? 0xFF000000 : 0);
    PutHeader32(&Header, 108, DDSCapsTexture);
    return WriteStoredImage(FileName, Header, Width, Height, SourceLayout, SourceStride, SourcePixels, DestLayout,
                            Size, false);
}
