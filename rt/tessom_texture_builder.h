#ifndef TESSOM_TEXTURE_BUILDER_H
#define TESSOM_TEXTURE_BUILDER_H

// The texture builder: 32-bit source images (bytes R, G, B, A, addressed by
// their top row and a signed row stride) become one `texture` with a chain
// of MIP levels per image, each level stored raw in a pixel layout, as
// S3TC blocks or as a Pelk stream. Every level is resampled from the source image itself with
// the Mitchell filter (a level of the source's size is the source).
//
// Life cycle: one New... call fixes the size of level 0 and the encoding;
// EncodeTextureImage adds images (any number, also none);
// GetTextureResultSize gives the bytes of the finished texture;
// WriteTextureInPlace lays it into one block of caller memory and frees the
// builder. The encoded pixels of an image are written straight into its own
// block, sized by a sizing pass; only WriteTextureInPlace copies them, once.
//
// Messages are errors through Log with origin 20.

#include "rt/tessom_object_types.h"

enum TextureEncoding
{
    UserDefinedTextureEncoding = 0,
    RawTextureEncoding = 1,
    S3TCTextureEncoding = 2,
    PelkTextureEncoding = 3,
    TextureEncodingCount = 4
};

enum
{
    ColorMapTextureType = 0,
    CubeMapTextureType = 1,
    TextureTypeCount = 2,
    // Levels of one image, at most.
    MaximumMipLevels = 32
};

// "User-defined texture format" ... by encoding, and "Color map", "Cube
// map" by texture type (data only).
extern const char *const TextureEncodingNames[TextureEncodingCount];
extern const char *const TextureTypeNames[TextureTypeCount];

struct TextureBuilder;

// A builder of the given level-0 size; null (the allocator logs) when its
// block cannot be had.
// Raw: pixels converted to a copy of Layout, each row's stride the next
//   multiple of StrideAlignment (at least 1) above the row's bytes, the
//   padding bytes zero; SubFormat 0.
// S3TC: blocks of SubFormat (rt/tessom_s3tc.h), described in
//   GetS3TCPixelLayout(SubFormat).
// Best S3TC: the first level encoded chooses explicit (2) or interpolated
//   (3) alpha for every later level and image; described in
//   ARGB8888PixelLayout. A texture that never encoded a level is written
//   with subformat 2: the placeholder 65535 never reaches a texture.
TextureBuilder *NewRawTextureBuilder(int32 Width, int32 Height, const pixel_layout *Layout, uint32 StrideAlignment);
TextureBuilder *NewS3TCTextureBuilder(int32 Width, int32 Height, int32 SubFormat);
TextureBuilder *NewBestS3TCTextureBuilder(int32 Width, int32 Height);
// Pelk: each level compressed by CompressPelkImage (rt/tessom_pelk) with
//   PelkFlags (its SubFormat) toward CompressionRatio, described in
//   GetPelkPixelLayout(PelkFlags & 1); levels of at most 256 pixels are
//   stored raw in that layout. Level records have stride 0; a level the
//   codec cannot compress (logged) stays empty.
TextureBuilder *NewPelkTextureBuilder(int32 Width, int32 Height, int32 CompressionRatio, uint32 PelkFlags);

// Adds one image of MipLevelCount levels (clamped to 0 .. MaximumMipLevels):
// level 0 has the builder's size, each further level half the previous one
// (sizes rounded down; the caller keeps both at least 1). The source is
// SourceWidth x SourceHeight pixels, rows SourceStride bytes apart (negative
// for an image stored bottom-up, SourcePixels then being its top row).
// When a level cannot be resampled (its memory cannot be had), "Out of
// memory in texture image builder" is logged and the chain ends there: that
// level and the ones after it stay empty (no bytes, records zero). An image
// whose block cannot be had (or would pass 2 GB, logged) is not added. A
// null builder is ignored.
void EncodeTextureImage(TextureBuilder *Builder, int32 SourceWidth, int32 SourceHeight, int32 SourceStride,
                        int32 MipLevelCount, const void *SourcePixels);

// Bytes WriteTextureInPlace fills: the texture record, its image records,
// every level's bytes and every level record, each part at a multiple of 4.
// 0 for a null builder.
uint32 GetTextureResultSize(const TextureBuilder *Builder);

// Lays the texture into Memory (GetTextureResultSize bytes) and returns it;
// pointers inside it point into Memory. FromFileName and ExtendedData are
// left empty for the caller; a texture without images has none (Images
// null); a level of no bytes has no pixel address. Frees the builder and
// its images in every case; null Memory writes nothing and gives null, as
// does a null builder.
texture *WriteTextureInPlace(TextureBuilder *Builder, void *Memory);

// The row stride of a raw level of Width pixels of Layout: the row's bytes
// rounded up to a multiple of StrideAlignment (1 when it is 0).
int32 AlignedRowStride(const pixel_layout *Layout, int32 Width, uint32 StrideAlignment);

#endif
