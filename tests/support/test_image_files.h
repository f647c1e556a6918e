#ifndef TESSOM_TESTS_TEST_IMAGE_FILES_H
#define TESSOM_TESTS_TEST_IMAGE_FILES_H

// Small image files for tests of image readers: pixels given top row first
// as 8-bit R, G, B, A. TGA files are written here byte by byte; TIFF files
// through libtiff.

#include <string>
#include <vector>

// Width x Height pixels whose every byte differs: pixel i holds 16 i + 1 to
// 16 i + 4 (R, G, B, A; so no alpha is 255 in small pictures).
std::vector<unsigned char> DistinctPixels(int Width, int Height);

// An uncompressed TGA of 32 bits (WithAlpha) or 24 bits (alpha dropped),
// its rows stored top first.
void WriteTgaFile(const std::string &Path, int Width, int Height, const std::vector<unsigned char> &Rgba,
                  bool WithAlpha);

// An 8-bit RGB or RGBA TIFF (unassociated alpha), interleaved, in strips of
// one row, or in 16 x 16 tiles when Tiled.
void WriteTiffFile(const std::string &Path, int Width, int Height, const std::vector<unsigned char> &Rgba,
                   bool WithAlpha, bool Tiled);

#endif
