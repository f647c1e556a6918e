#ifndef TESSOM_TGA_H
#define TESSOM_TGA_H

// TGA writer: an 18-byte header (uncompressed true-colour, no identifier, no
// colour map, origin at the lower left, descriptor = DestLayout's alpha bit
// count), then the pixels in DestLayout without row padding, stored
// bottom-up. TGA sizes are 16-bit: a width or height above 65535 logs
// "Unable to write a %d x %d image to \"%s\": ..." and writes nothing. Other
// arguments and errors as WriteImageFile (shared/tessom_image_file.h)
// describes.
#include "rt/tessom_pixel_layout.h"

bool32 WriteTGA(const char *FileName, int32 Width, int32 Height, const pixel_layout *SourceLayout,
                int32 SourceStride, const void *SourcePixels, const pixel_layout *DestLayout);

#endif
