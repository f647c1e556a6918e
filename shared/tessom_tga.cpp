// TGA writer.

#include "shared/tessom_tga.h"

#include "rt/tessom_log.h"
#include "shared/tessom_image_writer.h"

bool32 WriteTGA(const char *FileName, int32 Width, int32 Height, const pixel_layout *SourceLayout,
                int32 SourceStride, const void *SourcePixels, const pixel_layout *DestLayout)
{
    const uint32 HeaderBytes = 18;
    // The header has 16 bits each for width and height, so a larger value could not be stored
    // whole.
    if (Width > 0xFFFF || Height > 0xFFFF)
    {
        Log(LogError, LogOriginImageWriter,
            "%s(%d): Unable to write a %d x %d image to \"%s\": TGA images are at most 65535 pixels wide and high",
            __FILE__, __LINE__, Width, Height, FileName);
        return false;
    }
    StoredImageSize Size;
    // Runs before the header is built, so a refused size ends the call with no file written.
    if (!ComputeStoredImageSize(FileName, Width, Height, DestLayout->BytesPerPixel, 1, HeaderBytes, &Size))
    {
        return false;
    }
    ImageFileHeader Header;
    StartImageFileHeader(&Header, HeaderBytes);
    // Image type 2 is uncompressed true-colour.
    PutHeader8(&Header, 2, 2);
    PutHeader16(&Header, 12, (uint32)Width);
    PutHeader16(&Header, 14, (uint32)Height);
    PutHeader8(&Header, 16, 8 * DestLayout->BytesPerPixel);
    // The descriptor's low four bits give the alpha depth, 8 for an 8-bit alpha. Its origin bits
    // stay clear, which means lower left and goes with the bottom-up order asked for below.
    PutHeader8(&Header, 17, (uint32)DestLayout->BitsForComponent[PixelComponentAlpha]);
    return WriteStoredImage(FileName, Header, Width, Height, SourceLayout, SourceStride, SourcePixels, DestLayout,
                            Size, true);
}
