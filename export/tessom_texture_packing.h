#ifndef TESSOM_TEXTURE_PACKING_H
#define TESSOM_TEXTURE_PACKING_H

// Texture packing: one 32-bit image whose red, green and blue come from a
// colour image and whose alpha is the grey value of an alpha image, so that
// a colour map and a single-channel map travel as one texture.

#include "rt/tessom_types.h"

struct MayaExportContext;
struct MayaTextureImage;

// Writes OutputFileName (its extension picks BMP, TGA, DDS or TIFF; other
// names are written as TGA) with the colour image's size, else the alpha
// image's, else 256 x 256. Each pixel's red, green and blue are the colour
// image's, its alpha the grey (R + G + B) / 3, rounded down, of the alpha
// image's pixel; the fill colour (R in bits 0 to 7 ... A in bits 24 to 31)
// stands in for a missing image, so without an alpha image the alpha is the
// fill colour's grey, not its alpha byte. An alpha image of another size
// than the colour image is resampled to it (Mitchell filter). Either image
// may be null; the file name is used as a file name only. Context is not
// used.
//
// Returns true once the whole file is written. False, with nothing written:
// the output would exceed 2 GB of pixels ("Unable to pack maps into a %u x
// %u image", error, origin 10); the buffer or the resampling's memory cannot
// be had (logged by the allocator or the resampling); the writer failed
// (logged by the writer).
bool32 PackTextureMaps(MayaExportContext *Context, uint32 FillColour, const MayaTextureImage *ColourImage,
                       const MayaTextureImage *AlphaImage, const char *OutputFileName);

#endif
