#ifndef TESSOM_TIF_H
#define TESSOM_TIF_H

// TIFF writer: a little-endian baseline RGB TIFF of one image file directory
// and one uncompressed strip. The samples are 8 bits each, in the order R,
// G, B, and A (unassociated alpha, named by ExtraSamples) when DestLayout has
// alpha; rows are not padded and are stored top-down. The directory holds
// ImageWidth, ImageLength, BitsPerSample, Compression (none),
// PhotometricInterpretation (RGB), StripOffsets, SamplesPerPixel,
// RowsPerStrip, StripByteCounts, XResolution and YResolution (72) and
// ResolutionUnit (inch). Other arguments and errors as WriteImageFile
// (shared/tessom_image_file.h) describes.
#include "rt/tessom_pixel_layout.h"

bool32 WriteTIF(const char *FileName, int32 Width, int32 Height, const pixel_layout *SourceLayout,
                int32 SourceStride, const void *SourcePixels, const pixel_layout *DestLayout);

#endif
