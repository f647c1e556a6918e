// Choosing the image file format by extension.

#include "shared/tessom_image_file.h"

#include "rt/tessom_string.h"
#include "shared/tessom_bmp.h"
#include "shared/tessom_dds.h"
#include "shared/tessom_tga.h"
#include "shared/tessom_tif.h"

#include <cstring>

namespace
{

// Picks an image writer from the file name's extension: ImageFileTypeOf looks the extension up in
// a table of these entries, and WriteImageFile switches on the type found, passing its arguments
// through unchanged.
struct ImageFileExtension
{
    ImageFileType Type;
    const char *Extension;
};

const ImageFileExtension ImageFileExtensions[] = {
    {TGAImageFile, "tga"}, {BMPImageFile, "bmp"}, {DDSImageFile, "dds"}, {TIFImageFile, "tif"},
    {R32ImageFile, "r32"}, {UnknownImageFile, nullptr},
};

} // namespace

ImageFileType ImageFileTypeOf(const char *FileName)
{
    // Only the last dot counts: "a.tga.bmp" is a BMP, while "out.d/frame" yields "d/frame", which
    // is in no entry.
    const char *Dot = FileName ? strrchr(FileName, '.') : nullptr;
    const char *Extension = Dot ? Dot + 1 : nullptr;
    for (const ImageFileExtension &Entry : ImageFileExtensions)
    {
        if (StringsAreEqualLowercase(Extension, Entry.Extension))
        {
            return Entry.Type;
        }
    }
    // A name without a dot searches with a null extension and ends as UnknownImageFile, whether or
    // not it matches the table's null entry.
    return UnknownImageFile;
}

bool32 WriteImageFile(const char *FileName, int32 Width, int32 Height, const pixel_layout *SourceLayout,
                      int32 SourceStride, const void *SourcePixels, const pixel_layout *DestLayout)
{
    switch (ImageFileTypeOf(FileName))
    {
    case BMPImageFile:
        return WriteBMP(FileName, Width, Height, SourceLayout, SourceStride, SourcePixels, DestLayout);
    case DDSImageFile:
        return WriteDDS(FileName, Width, Height, SourceLayout, SourceStride, SourcePixels, DestLayout);
    case TIFImageFile:
        return WriteTIF(FileName, Width, Height, SourceLayout, SourceStride, SourcePixels, DestLayout);
    // Unknown and missing extensions are written as TGA rather than refused, and so is
    // R32ImageFile, which has no case here.
    default:
        return WriteTGA(FileName, Width, Height, SourceLayout, SourceStride, SourcePixels, DestLayout);
    }
}
