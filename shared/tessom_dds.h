#ifndef TESSOM_DDS_H
#define TESSOM_DDS_H

// DDS writer: the magic "DDS " and a 124-byte header of an uncompressed RGB
// surface (alpha-pixels flag, 8 alpha bits and an alpha mask when DestLayout
// has alpha), then the pixels in DestLayout, stored top-down. Other arguments
// and errors as WriteImageFile (shared/tessom_image_file.h) describes.
#include "rt/tessom_pixel_layout.h"

bool32 WriteDDS(const char *FileName, int32 Width, int32 Height, const pixel_layout *SourceLayout,
                int32 SourceStride, const void *SourcePixels, const pixel_layout *DestLayout);

#endif
