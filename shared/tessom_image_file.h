#ifndef TESSOM_IMAGE_FILE_H
#define TESSOM_IMAGE_FILE_H

// Image files as casting and texture packing write them: one uncompressed
// image as BMP, TGA, DDS or TIFF, chosen by the file name's extension. There
// are no readers.

#include "rt/tessom_pixel_layout.h"

enum ImageFileType
{
    TGAImageFile = 0,        // "tga"
    BMPImageFile = 1,        // "bmp"
    DDSImageFile = 2,        // "dds"
    TIFImageFile = 3,        // "tif"
    R32ImageFile = 4,        // "r32", written as TGA
    UnknownImageFile = 5     // no '.' or another extension, written as TGA
};

// The extension is the text after the last '.' anywhere in FileName (so a
// '.' in a directory name counts when the file has none), compared ignoring
// ASCII case; "tiff" is not "tif". Null or no '.' gives UnknownImageFile.
ImageFileType ImageFileTypeOf(const char *FileName);

// Writes Width x Height pixels, read from SourcePixels in SourceLayout with
// rows SourceStride bytes apart (signed; negative for bottom-up images
// addressed by their top row), as the file type of the name: WriteBMP,
// WriteDDS or WriteTIF, and WriteTGA for every other name. The pixels are
// stored in DestLayout (callers pass RGB888PixelLayout or
// ARGB8888PixelLayout; TIFF always stores 8-bit samples R, G, B and, when
// DestLayout has alpha, A). An existing file is replaced: the new one is
// written beside it and moved onto it once whole, so on any failure the file
// at FileName (or its absence) stays as it was. A symbolic link keeps
// pointing where it did and its file gets the image.
//
// Returns true only when the whole file was written. Errors (origin 43): the
// file cannot be made, or its target is not a regular file or is read-only
// ("Unable to write bitmap to \"%s\""); the conversion buffer cannot be
// allocated ("Unable to allocate %d bytes for bitmap conversion"); the size
// is negative, the file would exceed 2 GB, or a TGA exceeds 65535 pixels in
// either direction ("Unable to write a %d x %d image to \"%s\": ..."); a
// failed write is logged by the file writer.
bool32 WriteImageFile(const char *FileName, int32 Width, int32 Height, const pixel_layout *SourceLayout,
                      int32 SourceStride, const void *SourcePixels, const pixel_layout *DestLayout);

#endif
