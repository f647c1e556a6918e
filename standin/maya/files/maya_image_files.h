#ifndef STANDIN_MAYA_IMAGE_FILES_H
#define STANDIN_MAYA_IMAGE_FILES_H

// Image files into 8-bit RGBA pixels, rows from the bottom of the picture
// up, as MImage holds them. TIFF goes through libtiff, every other format
// through stb_image; the format is told by the file's first bytes, never by
// its name. The path is only ever opened, never interpreted.

#include <string>

struct MayaImagePixels
{
    unsigned Width = 0, Height = 0;
    bool HasAlpha = false;
    // Width x Height x 4 bytes, freed with Free.
    unsigned char *Pixels = nullptr;
    void (*Free)(void *) = nullptr;
};

// Largest pixel count read (4 bytes each must stay below 2 GB).
const unsigned long long MaximumImagePixels = (1ull << 29) - 1;

// True with Image filled; false with the reason in Error (the path is not a
// readable regular file, the format is unknown or the file is damaged, the
// image is larger than MaximumImagePixels or its memory cannot be had).
bool ReadImageFile(const std::string &Path, MayaImagePixels &Image, std::string &Error);

#endif
