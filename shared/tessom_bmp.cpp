// BMP writer.

#include "shared/tessom_bmp.h"

#include "shared/tessom_image_writer.h"

// Sizes the image first, then fills the header at fixed byte offsets and hands header and pixels
// to WriteStoredImage; a size that is refused ends the call before any header is built.
bool32 WriteBMP(const char *FileName, int32 Width, int32 Height, const pixel_layout *SourceLayout,
                int32 SourceStride, const void *SourcePixels, const pixel_layout *DestLayout)
{
    const uint32 PixelOffset = 58;
    StoredImageSize Size;
    if (!ComputeStoredImageSize(FileName, Width, Height, DestLayout->BytesPerPixel, 4, PixelOffset, &Size))
    {
        return false;
    }
    ImageFileHeader Header;
    StartImageFileHeader(&Header, PixelOffset);
    PutHeaderBytes(&Header, 0, "BM", 2);
    // The file size: 3 x 2 pixels of 3 bytes give rows of 9 bytes padded to 12, so 58 + 24 = 82.
    PutHeader32(&Header, 2, PixelOffset + Size.ImageBytes);
    PutHeader32(&Header, 10, PixelOffset);
    PutHeader32(&Header, 14, 40);
    PutHeader32(&Header, 18, (uint32)Width);
    // A positive height declares bottom-up rows, so it must agree with the final true argument
    // below.
    PutHeader32(&Header, 22, (uint32)Height);
    PutHeader16(&Header, 26, 1);
    PutHeader16(&Header, 28, 8 * DestLayout->BytesPerPixel);
    PutHeader32(&Header, 34, Size.ImageBytes);
    return WriteStoredImage(FileName, Header, Width, Height, SourceLayout, SourceStride, SourcePixels, DestLayout,
                            Size, true);
}
