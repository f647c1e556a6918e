// Texture packing: the colour image's red, green and blue with the alpha
// image's grey as alpha, written as one image file.

#include "export/tessom_texture_packing.h"

#include "export/tessom_tool_interface.h"
#include "rt/tessom_image_operations.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_pixel_layout.h"
#include "shared/tessom_image_file.h"

#include <cstring>

namespace
{

enum : uint32
{
    SizeWithoutImages = 256,
    MaximumPackedBytes = 0x7FFFFFFF,
    ColourBytes = 0x00FFFFFF
};

// Pixels read from a top row down, rows Stride bytes apart.
struct PixelSource
{
    const uint8 *TopRow;
    int32 Stride;
};

PixelSource ImageSource(const MayaTextureImage *Image)
{
    return {GetImagePixels(Image), GetImageStride(Image)};
}

// A pixel as R | G << 8 | B << 16 | A << 24.
uint32 ReadPixel(const uint8 *Row, uint32 X)
{
    uint32 Pixel;
    std::memcpy(&Pixel, Row + (size_t)X * 4, 4);
    return Pixel;
}

uint32 GreyOf(uint32 Pixel)
{
    return ((Pixel & 0xFF) + (Pixel >> 8 & 0xFF) + (Pixel >> 16 & 0xFF)) / 3;
}

// Writes each output pixel over the buffer; a source may be the buffer
// itself, whose pixel is read before it is replaced.
void PackPixels(uint32 Width, uint32 Height, PixelSource Colour, PixelSource Alpha, uint8 *Output)
{
    for (uint32 Y = 0; Y < Height; ++Y)
    {
        for (uint32 X = 0; X < Width; ++X)
        {
            uint32 Pixel = GreyOf(ReadPixel(Alpha.TopRow, X)) << 24 | (ReadPixel(Colour.TopRow, X) & ColourBytes);
            std::memcpy(Output + (size_t)X * 4, &Pixel, 4);
        }
        Colour.TopRow += Colour.Stride;
        Alpha.TopRow += Alpha.Stride;
        Output += (size_t)Width * 4;
    }
}

} // namespace

bool32 PackTextureMaps(MayaExportContext *, uint32 FillColour, const MayaTextureImage *ColourImage,
                       const MayaTextureImage *AlphaImage, const char *OutputFileName)
{
    const MayaTextureImage *SizingImage = ColourImage ? ColourImage : AlphaImage;
    uint32 Width = SizingImage ? GetImageWidth(SizingImage) : SizeWithoutImages;
    uint32 Height = SizingImage ? GetImageHeight(SizingImage) : SizeWithoutImages;
    uint64 Bytes = (uint64)Width * Height * 4;
    if (Width > MaximumPackedBytes / 4 || Height > MaximumPackedBytes / 4 || Bytes > MaximumPackedBytes)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to pack maps into a %u x %u image", __FILE__, __LINE__,
            Width, Height);
        return false;
    }
    uint8 *Buffer = (uint8 *)TessomAllocate((uint32)Bytes);
    if (!Buffer)
    {
        return false;
    }
    FillWords(Width * Height, FillColour, Buffer);
    int32 BufferStride = (int32)(Width * 4);
    PixelSource Colour = ColourImage ? ImageSource(ColourImage) : PixelSource{Buffer, BufferStride};
    PixelSource Alpha = {Buffer, BufferStride};
    bool32 Written = true;
    if (AlphaImage && GetImageWidth(AlphaImage) == Width && GetImageHeight(AlphaImage) == Height)
    {
        Alpha = ImageSource(AlphaImage);
    }
    else if (AlphaImage)
    {
        // A failed resampling would leave the fill colour's grey as alpha:
        // the packing fails instead.
        Written = ScaleImage(MitchellPixelFilter, (int32)GetImageWidth(AlphaImage), (int32)GetImageHeight(AlphaImage),
                             GetImageStride(AlphaImage), GetImagePixels(AlphaImage), (int32)Width, (int32)Height,
                             BufferStride, Buffer);
    }
    if (Written)
    {
        PackPixels(Width, Height, Colour, Alpha, Buffer);
        Written = WriteImageFile(OutputFileName, (int32)Width, (int32)Height, &ABGR8888PixelLayout, BufferStride,
                                 Buffer, &ARGB8888PixelLayout);
    }
    TessomDeallocate(Buffer);
    return Written;
}
