// The fake tool's mesh reader and texture image queries.

#include "tests/export/fake_tool_geometry.h"

// Reads vertex positions and image properties straight from the fake structs. The image queries
// present bottom-up storage as a top-down picture by pairing a pointer to the last stored row with
// a negative stride.
int32 GetMeshVertexCount(MayaMeshReader *Reader)
{
    return (int32)Reader->Positions.size();
}

void GetMeshVertexPosition(MayaMeshReader *Reader, int32 Vertex, real32 *Position)
{
    ++Reader->PositionReads;
    for (int Axis = 0; Axis < 3; ++Axis)
        Position[Axis] = Reader->Positions[(size_t)Vertex][(size_t)Axis];
}

bool32 ImageHasAlpha(const MayaTextureImage *Image)
{
    return Image->HasAlpha;
}

uint32 GetImageWidth(const MayaTextureImage *Image)
{
    return Image->Width;
}

uint32 GetImageHeight(const MayaTextureImage *Image)
{
    return Image->Height;
}

int32 GetImageStride(const MayaTextureImage *Image)
{
    // One row down the picture is one row back in memory: a width of 2 gives -8.
    return -(int32)(Image->Width * 4);
}

uint8 *GetImagePixels(const MayaTextureImage *Image)
{
    // With no rows there is no last row to index.
    if (Image->Height == 0)
        return const_cast<uint8 *>(Image->Pixels.data());
    // The picture's top row is stored last: a 2 x 3 image starts at byte 16.
    return const_cast<uint8 *>(&Image->Pixels[(size_t)(Image->Height - 1) * Image->Width * 4]);
}
