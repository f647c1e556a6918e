/*
 * Turns pixels held as rows of R, G, B, A bytes into small picture files for image readers to
 * load. The TGA writer builds the whole file in memory and stores it at once, while the TIFF
 * writer sets the tags first and then hands libtiff one tile or one row at a time. Both read four
 * bytes per pixel from the source even when alpha is left out of the file.
 */
#include "tests/support/test_image_files.h"

#include "tests/support/scratch_directory.h"

#include <tiffio.h>

#include <algorithm>

void WriteTgaFile(const std::string &Path, int Width, int Height, const std::vector<unsigned char> &Rgba,
                  bool WithAlpha)
{
    int Bits = WithAlpha ? 32 : 24;
    // The 18-byte TGA header: type 2 is uncompressed true colour, and sizes are stored low byte
    // first, so a width of 300 becomes 44, 1. In the last byte 0x20 puts the first row at the top
    // and the low bits give the alpha depth, 8 or 0.
    std::vector<unsigned char> Bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        (unsigned char)Width, (unsigned char)(Width >> 8),
                                        (unsigned char)Height, (unsigned char)(Height >> 8), (unsigned char)Bits,
                                        (unsigned char)(0x20 | (WithAlpha ? 8 : 0))};
    for (size_t Pixel = 0; Pixel < (size_t)Width * Height; ++Pixel)
    {
        const unsigned char *In = &Rgba[Pixel * 4];
        // TGA keeps its colours in the order blue, green, red.
        Bytes.insert(Bytes.end(), {In[2], In[1], In[0]});
        if (WithAlpha)
            Bytes.push_back(In[3]);
    }
    WriteWholeFile(Path, Bytes);
}

void WriteTiffFile(const std::string &Path, int Width, int Height, const std::vector<unsigned char> &Rgba,
                   bool WithAlpha, bool Tiled)
{
    TIFF *Tiff = TIFFOpen(Path.c_str(), "w");
    if (!Tiff)
        return;
    uint16_t Samples = WithAlpha ? 4 : 3;
    TIFFSetField(Tiff, TIFFTAG_IMAGEWIDTH, (uint32_t)Width);
    TIFFSetField(Tiff, TIFFTAG_IMAGELENGTH, (uint32_t)Height);
    TIFFSetField(Tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(Tiff, TIFFTAG_SAMPLESPERPIXEL, Samples);
    TIFFSetField(Tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(Tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(Tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (WithAlpha)
    {
        // Names the fourth sample as alpha not multiplied into the colours; RGB alone accounts for
        // just three samples.
        uint16_t Extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(Tiff, TIFFTAG_EXTRASAMPLES, 1, &Extra);
    }
    auto Sample = [&](int X, int Y, int S) { return Rgba[((size_t)Y * Width + X) * 4 + S]; };
    if (Tiled)
    {
        const int Side = 16;
        TIFFSetField(Tiff, TIFFTAG_TILEWIDTH, Side);
        TIFFSetField(Tiff, TIFFTAG_TILELENGTH, Side);
        std::vector<unsigned char> Tile((size_t)Side * Side * Samples);
        for (int Top = 0; Top < Height; Top += Side)
            for (int Left = 0; Left < Width; Left += Side)
            {
                // Tiles are written at full size even at the right and bottom edges, so what the
                // last tile left must be cleared. A width of 20 gives a second tile with 4 columns
                // of pixels and 12 of zeros.
                std::fill(Tile.begin(), Tile.end(), 0);
                for (int Y = Top; Y < std::min(Height, Top + Side); ++Y)
                    for (int X = Left; X < std::min(Width, Left + Side); ++X)
                        for (int S = 0; S < Samples; ++S)
                            Tile[((size_t)(Y - Top) * Side + (X - Left)) * Samples + S] = Sample(X, Y, S);
                TIFFWriteTile(Tiff, Tile.data(), Left, Top, 0, 0);
            }
    }
    else
    {
        TIFFSetField(Tiff, TIFFTAG_ROWSPERSTRIP, 1);
        std::vector<unsigned char> Row((size_t)Width * Samples);
        for (int Y = 0; Y < Height; ++Y)
        {
            for (int X = 0; X < Width; ++X)
                for (int S = 0; S < Samples; ++S)
                    Row[(size_t)X * Samples + S] = Sample(X, Y, S);
            TIFFWriteScanline(Tiff, Row.data(), Y, 0);
        }
    }
    TIFFClose(Tiff);
}

std::vector<unsigned char> DistinctPixels(int Width, int Height)
{
    std::vector<unsigned char> Rgba((size_t)Width * Height * 4);
    // Byte 6 is the third of pixel 1: 16 + 2 + 1 = 19. The cast wraps at 256, so pixel 16 repeats
    // pixel 0 and the values are distinct for up to 16 pixels.
    for (size_t Byte = 0; Byte < Rgba.size(); ++Byte)
        Rgba[Byte] = (unsigned char)(16 * (Byte / 4) + Byte % 4 + 1);
    return Rgba;
}
