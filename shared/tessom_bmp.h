#ifndef TESSOM_BMP_H
#define TESSOM_BMP_H

// BMP writer: a 14-byte file header, a 40-byte information header (no
// compression, no palette) and 4 zero bytes, then the pixels in DestLayout
// from offset 58, rows padded with zeros to 4 bytes and stored bottom-up (the
// caller's first row last). Width x Height pixels are read from SourcePixels
// in SourceLayout, rows SourceStride bytes apart (signed). Errors as
// WriteImageFile (shared/tessom_image_file.h) describes.
#include "rt/tessom_pixel_layout.h"

bool32 WriteBMP(const char *FileName, int32 Width, int32 Height, const pixel_layout *SourceLayout,
                int32 SourceStride, const void *SourcePixels, const pixel_layout *DestLayout);

#endif
