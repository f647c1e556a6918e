#ifndef STANDIN_MAYA_IFF_FILES_H
#define STANDIN_MAYA_IFF_FILES_H

// Maya's IFF image files, as the host's image converter writes them and its
// image library reads them: big-endian chunks, each padded to 4 bytes; a
// "FOR4" form of type "CIMG" holding a "TBHD" header (width, height, pixel
// aspect, flags 1 RGB and 2 alpha, 0 for 8-bit channels, the tile count, 0
// raw or 1 run-length coded tiles) and a "FOR4" form of type "TBMP" with one
// "RGBA" chunk per tile: its corners (x1, y1, x2, y2, 16 bits each, y
// counted from the bottom of the picture) and its pixels, channels in the
// order alpha (when present), blue, green, red: raw pixel by pixel, or each
// channel's plane run-length coded (a byte n < 128 before n + 1 literal
// bytes, n >= 128 before one byte repeated n - 127 times). Chunks of other
// kinds (depth buffers, authors, dates) are skipped. Files with 16-bit
// channels are refused.

#include <string>
#include <vector>

struct MayaIffImage
{
    unsigned Width = 0, Height = 0;
    bool HasAlpha = false;
    // Width x Height pixels of R, G, B, A (alpha 255 without an alpha
    // channel), rows from the bottom of the picture up.
    std::vector<unsigned char> Pixels;
};

// Largest pixel count read or written (4 bytes each stay below 2 GB).
const unsigned long long MaximumIffPixels = (1ull << 29) - 1;

// True when the bytes begin an IFF image form ("FOR4", a size, "CIMG").
bool IsIffImageData(const unsigned char *Bytes, size_t Size);
// The same for the start of a file; false when it is no regular file or
// cannot be read.
bool IsIffImageFile(const std::string &Path);

// Reads a regular file. False with the reason in Error: the file cannot be
// read, is no IFF image, is damaged (a chunk or tile beyond its end, tiles
// outside the picture or not covering it, run-length codes that overrun) or
// larger than MaximumIffPixels, or its memory cannot be had.
bool ReadIffFile(const std::string &Path, MayaIffImage &Image, std::string &Error);
// The same for bytes in memory.
bool DecodeIffImage(const unsigned char *Bytes, size_t Size, MayaIffImage &Image, std::string &Error);

// Writes the image (alpha kept when HasAlpha) in run-length coded tiles of
// 64 x 64 pixels at most. False with the reason in Error (an empty or too
// large image, or the file cannot be written).
bool WriteIffFile(const std::string &Path, const MayaIffImage &Image, std::string &Error);

#endif
