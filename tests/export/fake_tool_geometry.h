#ifndef TESSOM_TESTS_FAKE_TOOL_GEOMETRY_H
#define TESSOM_TESTS_FAKE_TOOL_GEOMETRY_H

// The fake tool's mesh readers and texture images: a mesh is a list of
// world-space vertex positions, an image a grid of R, G, B, A pixels. The
// tool-interface queries read them as a Maya front end hands its own over:
// images top row first with a negative stride (rows bottom-up in memory).

#include "rt/tessom_types.h"

#include <array>
#include <string>
#include <vector>

struct MayaMeshReader
{
    std::vector<std::array<real32, 3>> Positions;
    // Position queries answered so far.
    int PositionReads = 0;
    // For the mesh conversion (fake_tool_meshes.cpp): triangles with their
    // material indices (0 where none is given), the material count, UV set
    // names, and one integer annotation per triangle (INT_MIN for none; no
    // annotation type when empty).
    std::vector<std::array<int32, 3>> Triangles;
    std::vector<int32> TriangleMaterials;
    int32 MaterialCount = 1;
    std::vector<std::string> UVSetNames;
    std::vector<int32> TriangleAnnotations;
    // One integer vertex annotation per vertex, the same way, and the
    // number of colour sets.
    std::vector<int32> VertexAnnotations;
    int32 ColorSetCount = 0;
};

struct MayaTextureImage
{
    uint32 Width = 0;
    uint32 Height = 0;
    bool HasAlpha = false;
    // Rows from the bottom of the picture up, 4 bytes per pixel.
    std::vector<uint8> Pixels;
};

// A Width x Height image whose pixel (x, y), counted from the top left, is
// Pixel(x, y) as R | G << 8 | B << 16 | A << 24.
template <typename PixelFunction>
MayaTextureImage FakeImage(uint32 Width, uint32 Height, PixelFunction Pixel)
{
    MayaTextureImage Image;
    Image.Width = Width;
    Image.Height = Height;
    Image.Pixels.resize((size_t)Width * Height * 4);
    for (uint32 Y = 0; Y < Height; ++Y)
    {
        uint8 *Row = &Image.Pixels[(size_t)(Height - 1 - Y) * Width * 4];
        for (uint32 X = 0; X < Width; ++X)
        {
            uint32 Value = Pixel(X, Y);
            for (int Byte = 0; Byte < 4; ++Byte)
                Row[X * 4 + Byte] = (uint8)(Value >> (8 * Byte));
        }
    }
    return Image;
}

#endif
