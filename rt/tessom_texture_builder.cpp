// Texture builder: MIP chains of source images encoded raw, as S3TC or by
// the Pelk codecs.

#include "rt/tessom_texture_builder.h"

#include "rt/tessom_image_operations.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_pelk.h"
#include "rt/tessom_pixel_layout.h"
#include "rt/tessom_s3tc.h"
#include "rt/tessom_texture.h"

#include <cstddef>

// Collects encoded images in a builder and then lays them out as one contiguous texture. Each
// image is walked twice with the same iterator: a pass without pixels adds up size estimates, then
// a pass with pixels resamples and encodes into a block of that estimated size. The blocks hang in
// a linked list in the order they were added, while the builder keeps running totals of record and
// pixel bytes. Those totals size the final layout, so they must match what the images hold when
// the size is asked for and when the texture is written.
const char *const TextureEncodingNames[TextureEncodingCount] = {"User-defined texture format", "Raw texture format",
                                                                "S3TC format", "Pelk texture format"};
const char *const TextureTypeNames[TextureTypeCount] = {"Color map", "Cube map"};

// One image: the head, then its level records, then its pixel buffer, in
// one block.
struct TextureImageBlock
{
    int32 LevelCount;
    // The Pixels addresses in these records point into this block's own PixelBuffer, so they die
    // with the block; the finished texture gets new addresses.
    texture_mip_level *Levels;
    TextureImageBlock *Next;
    uint8 *PixelBuffer;
};

struct TextureBuilder
{
    uint32 TextureType;
    uint32 Encoding;
    int32 ImageCount;
    // Sum over all linked images; it becomes the size of the level record part of the result.
    uint32 MipLevelRecordBytes;
    // Raised by an image's estimate when its block is linked, then lowered to the bytes really
    // encoded.
    uint32 PixelBytes;
    TextureImageBlock *FirstImage;
    TextureImageBlock *LastImage;
    uint32 MipFilter;
    int32 Width;
    int32 Height;
    pixel_layout Layout;
    // Holds the Pelk flags for a Pelk builder. For best alpha it starts as a placeholder, which
    // the first encoded level replaces.
    uint32 SubFormat;
    uint32 StrideAlignment;
    int32 CompressionRatio; // Pelk only
    uint32 PelkFlags;       // Pelk only
};

namespace
{

// Walks the MIP chain of one image. Without source pixels it only walks
// the sizes.
struct MipLevelIterator
{
    TextureBuilder *Builder;
    int32 LevelsLeft;
    // Owned by the iterator and released by NextMipLevel; null while the level borrows the source
    // pixels or has none.
    void *ResampleBuffer;
    int32 SourceWidth;
    int32 SourceHeight;
    int32 SourceStride;
    const void *SourcePixels;
    int32 Width;
    int32 Height;
    int32 Stride;
    // Either SourcePixels or ResampleBuffer, to be read with Stride; null means there is nothing
    // to encode for this level.
    const void *Pixels;
};

const int64 LargestImageBytes = 0x7FFFFFFF;

// The assignment of a value-initialized builder clears the image list, the totals and the Pelk
// fields, so each New... function sets only what its encoding needs.
TextureBuilder *NewTextureBuilder(uint32 Encoding, int32 Width, int32 Height)
{
    TextureBuilder *Builder = (TextureBuilder *)TessomAllocate(sizeof(TextureBuilder));
    if (Builder)
    {
        *Builder = TextureBuilder();
        Builder->TextureType = ColorMapTextureType;
        Builder->Encoding = Encoding;
        Builder->MipFilter = MitchellPixelFilter;
        Builder->Width = Width;
        Builder->Height = Height;
    }
    return Builder;
}

// A failed resample ends the chain: this level and the ones after it stay
// empty.
void EndChainOutOfMemory(MipLevelIterator *Iterator)
{
    Log(LogError, LogOriginTexture, "%s(%d): Out of memory in texture image builder", __FILE__, __LINE__);
    Iterator->LevelsLeft = 0;
    Iterator->Width = 0;
    Iterator->Height = 0;
    Iterator->Stride = 0;
    Iterator->Pixels = nullptr;
}

// Provides the pixels for the current Width and Height. Scaling starts from the source image at
// every level, so errors do not build up along the chain and no earlier level has to be kept.
void PrepareMipLevel(MipLevelIterator *Iterator)
{
    if (!Iterator->SourcePixels || Iterator->LevelsLeft == 0)
    {
        return;
    }
    // The source is borrowed without a copy, together with its own stride, which may be negative;
    // the code reading Pixels must not assume tightly packed rows.
    if (Iterator->Width == Iterator->SourceWidth && Iterator->Height == Iterator->SourceHeight)
    {
        Iterator->Pixels = Iterator->SourcePixels;
        Iterator->Stride = Iterator->SourceStride;
        return;
    }
    Iterator->Stride = Iterator->Width * 4;
    Iterator->Pixels = nullptr;
    // Halving can bring one side to 0 before the chain ends. Such a level keeps null Pixels and is
    // skipped by EncodeLevel, but the chain goes on and the level keeps its record.
    if (Iterator->Width <= 0 || Iterator->Height <= 0)
    {
        return;
    }
    // Computed in 64 bits so that the limit is tested before the cast to uint32. A level beyond it
    // takes the same path as a failed allocation.
    int64 Bytes = (int64)Iterator->Width * 4 * Iterator->Height;
    Iterator->ResampleBuffer = Bytes <= LargestImageBytes ? TessomAllocateAligned(4, (uint32)Bytes) : nullptr;
    if (!Iterator->ResampleBuffer ||
        !ScaleImage((int32)Iterator->Builder->MipFilter, Iterator->SourceWidth, Iterator->SourceHeight,
                    Iterator->SourceStride, Iterator->SourcePixels, Iterator->Width, Iterator->Height,
                    Iterator->Stride, Iterator->ResampleBuffer))
    {
        TessomDeallocate(Iterator->ResampleBuffer);
        Iterator->ResampleBuffer = nullptr;
        EndChainOutOfMemory(Iterator);
        return;
    }
    Iterator->Pixels = Iterator->ResampleBuffer;
}

// With null SourcePixels this starts the sizing pass: PrepareMipLevel returns at once, so nothing
// is allocated or scaled and only Width and Height advance.
void FirstMipLevel(MipLevelIterator *Iterator, TextureBuilder *Builder, int32 LevelCount, int32 SourceWidth,
                   int32 SourceHeight, int32 SourceStride, const void *SourcePixels)
{
    *Iterator = MipLevelIterator();
    Iterator->Builder = Builder;
    Iterator->LevelsLeft = LevelCount;
    Iterator->SourceWidth = SourceWidth;
    Iterator->SourceHeight = SourceHeight;
    Iterator->SourceStride = SourceStride;
    Iterator->SourcePixels = SourcePixels;
    Iterator->Width = Builder->Width;
    Iterator->Height = Builder->Height;
    PrepareMipLevel(Iterator);
}

bool MipLevelValid(const MipLevelIterator *Iterator)
{
    return Iterator->LevelsLeft != 0;
}

// The loop has to run until MipLevelValid fails, because the buffer of the last level is released
// by the call that follows it.
void NextMipLevel(MipLevelIterator *Iterator)
{
    TessomDeallocate(Iterator->ResampleBuffer);
    Iterator->ResampleBuffer = nullptr;
    // MipLevelValid tests for nonzero, so decrementing an ended chain to -1 would make it count as
    // valid again.
    if (Iterator->LevelsLeft == 0)
    {
        return;
    }
    --Iterator->LevelsLeft;
    // A 5 x 3 level is followed by 2 x 1 and then 1 x 0.
    Iterator->Width >>= 1;
    Iterator->Height >>= 1;
    PrepareMipLevel(Iterator);
}

// The best-alpha builder's levels are sized as explicit alpha: both alpha
// forms take one byte per pixel.
int32 SizingSubFormat(const TextureBuilder *Builder)
{
    // S3TCImageSize has no case for the best-alpha value: it would log an error and count 0 bytes,
    // and no room would be reserved for the level.
    return Builder->SubFormat == S3TCBestAlphaSubFormat ? S3TCMappedAlphaSubFormat : (int32)Builder->SubFormat;
}

// Used by the sizing pass to reserve room and again by the raw and Pelk encoders, so both passes
// must see the same builder settings. For Pelk it is an upper bound; for the other encodings it is
// the stored size.
int32 EstimateLevelBytes(const TextureBuilder *Builder, int32 Width, int32 Height)
{
    switch (Builder->Encoding)
    {
    case RawTextureEncoding:
        return RawImageSize(&Builder->Layout, AlignedRowStride(&Builder->Layout, Width, Builder->StrideAlignment),
                            Width, Height);
    case S3TCTextureEncoding:
        return S3TCImageSize(SizingSubFormat(Builder), Width, Height);
    case PelkTextureEncoding:
        return GetMaximumPelkCompressedSize(Width, Height, Builder->PelkFlags, Builder->CompressionRatio);
    default:
        Log(LogError, LogOriginTexture, "%s(%d): Unrecognized texture encoding %d.", __FILE__, __LINE__,
            (int32)Builder->Encoding);
        return 0;
    }
}

// Allocates and links the image's block; null when it cannot be had.
TextureImageBlock *AddTextureImage(TextureBuilder *Builder, int32 LevelCount, int64 PixelEstimate)
{
    int64 Records = (int64)LevelCount * (int64)sizeof(texture_mip_level);
    // Counting the bytes of earlier images as well keeps the builder's 32-bit totals from wrapping
    // and the result's parts within int32 sizes.
    if (PixelEstimate + Records + Builder->PixelBytes + Builder->MipLevelRecordBytes > LargestImageBytes)
    {
        Log(LogError, LogOriginTexture, "%s(%d): A %d x %d texture of %d levels does not fit in 2 GB", __FILE__,
            __LINE__, Builder->Width, Builder->Height, LevelCount);
        return nullptr;
    }
    TextureImageBlock *Block = nullptr;
    // These calls only register sizes. Block and its inner pointers may be used once EndMultiAlloc
    // has succeeded.
    int32 Head = MultiAllocPointer(&Block, sizeof(TextureImageBlock));
    MultiAllocInnerArray(Head, offsetof(TextureImageBlock, LevelCount), offsetof(TextureImageBlock, Levels),
                         LevelCount, sizeof(texture_mip_level));
    MultiAllocInnerPointer(Head, offsetof(TextureImageBlock, PixelBuffer), (uint32)PixelEstimate);
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    Block->Next = nullptr;
    // Cleared records are what a skipped level leaves behind: EncodeLevel returns their zero byte
    // count, and the final copy reads it. FillWords counts 4-byte words, hence the division.
    FillWords((uint32)Records / 4, 0, Block->Levels);
    // Appending at the tail keeps the images in call order, which becomes their index in the
    // texture. List and totals change only after the allocation succeeded, so a failed image
    // leaves the builder as it was.
    if (Builder->LastImage)
    {
        Builder->LastImage->Next = Block;
    }
    else
    {
        Builder->FirstImage = Block;
    }
    Builder->LastImage = Block;
    ++Builder->ImageCount;
    Builder->MipLevelRecordBytes += (uint32)Records;
    Builder->PixelBytes += (uint32)PixelEstimate;
    return Block;
}

void EncodeRawLevel(TextureBuilder *Builder, const MipLevelIterator *Level, uint8 *Destination,
                    texture_mip_level *Record)
{
    int32 Stride = AlignedRowStride(&Builder->Layout, Level->Width, Builder->StrideAlignment);
    int32 Bytes = EstimateLevelBytes(Builder, Level->Width, Level->Height);
    // A level over the size limit has 0 bytes here and had no room reserved, so it must not be
    // converted; its record stays zero.
    if (Bytes == 0 || !Level->Pixels)
    {
        return;
    }
    ConvertPixelFormat(Level->Width, Level->Height, &ABGR8888PixelLayout, Level->Stride, Level->Pixels,
                       &Builder->Layout, Stride, Destination);
    // Clears the bytes between the end of each row's pixels and the stride. With 3 pixels of 3
    // bytes and an alignment of 4, RowBytes is 9 and Stride 12, so bytes 9 to 11 of every row
    // become 0.
    int32 RowBytes = Level->Width * Builder->Layout.BytesPerPixel;
    for (int32 Row = 0; Row < Level->Height && RowBytes < Stride; ++Row)
    {
        for (int32 Pad = RowBytes; Pad < Stride; ++Pad)
        {
            Destination[Row * Stride + Pad] = 0;
        }
    }
    Record->Stride = Stride;
    Record->PixelByteCount = Bytes;
    Record->Pixels = Destination;
}

void EncodeS3TCLevel(TextureBuilder *Builder, const MipLevelIterator *Level, uint8 *Destination,
                     texture_mip_level *Record)
{
    int32 Width = Level->Width, Height = Level->Height, Stride = Level->Stride;
    const void *Pixels = Level->Pixels;
    // The recorded stride is the bytes per pixel row, not per row of blocks. At width 8, two
    // 8-byte color blocks cover four rows, giving 16 / 4 = 4 or Width / 2; the 16-byte alpha
    // blocks give 32 / 4 = 8 or Width.
    int32 BlockStride = Width;
    switch (Builder->SubFormat)
    {
    case S3TCRGB555SubFormat:
        EncodeS3TCRGB555(Destination, Pixels, Stride, Width, Height);
        BlockStride = Width / 2;
        break;
    case S3TCRGBA5551SubFormat:
        EncodeS3TCRGBA5551(Destination, Pixels, Stride, Width, Height);
        BlockStride = Width / 2;
        break;
    case S3TCMappedAlphaSubFormat:
        EncodeS3TCMappedAlpha(Destination, Pixels, Stride, Width, Height);
        break;
    case S3TCInterpolatedAlphaSubFormat:
        EncodeS3TCInterpolatedAlpha(Destination, Pixels, Stride, Width, Height);
        break;
    case S3TCBestAlphaSubFormat:
    {
        int32 KeptAlpha = S3TCKeptExplicitAlpha;
        EncodeS3TCBestAlpha(Destination, Pixels, Stride, Width, Height, &KeptAlpha);
        // The choice is stored in the builder because a texture has a single subformat for all its
        // levels; later levels then take one of the fixed cases above. Both forms have the same
        // size, so the estimates already made still hold.
        Builder->SubFormat =
            KeptAlpha == S3TCKeptInterpolatedAlpha ? S3TCInterpolatedAlphaSubFormat : S3TCMappedAlphaSubFormat;
        break;
    }
    default:
        Log(LogError, LogOriginTexture, "%s(%d): Unrecognized S3TC texture type (%d)", __FILE__, __LINE__,
            (int32)Builder->SubFormat);
        return;
    }
    Record->Stride = BlockStride;
    Record->PixelByteCount = S3TCImageSize(SizingSubFormat(Builder), Width, Height);
    Record->Pixels = Destination;
}

// The level compressed into at most its estimate's bytes.
void EncodePelkLevel(TextureBuilder *Builder, const MipLevelIterator *Level, uint8 *Destination,
                     texture_mip_level *Record)
{
    // The same figure the sizing pass reserved for this level, so the stream cannot outgrow its
    // share of the buffer.
    int32 Capacity = EstimateLevelBytes(Builder, Level->Width, Level->Height);
    uint32 Bytes = CompressPelkImage(Level->Width, Level->Height, Level->Stride, Level->Pixels, Builder->PelkFlags,
                                     Builder->CompressionRatio, Destination, (uint32)Capacity);
    Record->Stride = 0;
    Record->PixelByteCount = (int32)Bytes;
    Record->Pixels = Destination;
}

// Writes the level's bytes at Destination and fills its record; gives the
// bytes written.
int32 EncodeLevel(TextureBuilder *Builder, const MipLevelIterator *Level, uint8 *Destination,
                  texture_mip_level *Record)
{
    if (!Level->Pixels)
    {
        return 0;
    }
    switch (Builder->Encoding)
    {
    case RawTextureEncoding:
        EncodeRawLevel(Builder, Level, Destination, Record);
        break;
    case S3TCTextureEncoding:
        EncodeS3TCLevel(Builder, Level, Destination, Record);
        break;
    case PelkTextureEncoding:
        EncodePelkLevel(Builder, Level, Destination, Record);
        break;
    default:
        Log(LogError, LogOriginTexture, "%s(%d): Unrecognized texture encoding %d.", __FILE__, __LINE__,
            (int32)Builder->Encoding);
        break;
    }
    // Stays 0 when the encoder wrote no record, so the next level starts at the same destination.
    return Record->PixelByteCount;
}

// The four parts of the result, registered with the multi-part allocator.
struct TextureResultParts
{
    texture *Texture;
    uint8 *Pixels;
    texture_mip_level *LevelRecords;
};

// Shared by the size query and the final write, so both see identical parts. The pointers in Parts
// are filled in by a successful EndMultiAllocPlaced; the size query ends the registration without
// using them.
void LayoutTextureResult(const TextureBuilder *Builder, TextureResultParts *Parts)
{
    int32 Record = MultiAllocPointer(&Parts->Texture, sizeof(texture));
    MultiAllocInnerArray(Record, offsetof(texture, ImageCount), offsetof(texture, Images), Builder->ImageCount,
                         sizeof(texture_image));
    MultiAllocPointer(&Parts->Pixels, Builder->PixelBytes);
    MultiAllocPointer(&Parts->LevelRecords, Builder->MipLevelRecordBytes);
}

void FillTextureRecord(const TextureBuilder *Builder, texture *Texture)
{
    // The texture lies in caller memory with unknown contents, so the fields meant to be empty
    // have to be assigned too.
    Texture->FromFileName = nullptr;
    Texture->TextureType = (int32)Builder->TextureType;
    Texture->Width = Builder->Width;
    Texture->Height = Builder->Height;
    Texture->Encoding = (int32)Builder->Encoding;
    Texture->SubFormat = (int32)Builder->SubFormat;
    if (Builder->Encoding == S3TCTextureEncoding && Builder->SubFormat == S3TCBestAlphaSubFormat)
    {
        Texture->SubFormat = S3TCMappedAlphaSubFormat;
    }
    Texture->Layout = Builder->Layout;
    Texture->ImageCount = Builder->ImageCount;
    if (Builder->ImageCount == 0)
    {
        Texture->Images = nullptr;
    }
    Texture->ExtendedData.Type = nullptr;
    Texture->ExtendedData.Object = nullptr;
}

// Copies every image's levels into the result's pixel and record parts.
void CopyTextureImages(const TextureBuilder *Builder, const TextureResultParts &Parts)
{
    // Both cursors run on across all images, so the levels of one image follow those of the
    // previous one without gaps. They stay within their parts because the builder's totals are the
    // sums of exactly these records and byte counts.
    uint8 *Pixels = Parts.Pixels;
    texture_mip_level *Records = Parts.LevelRecords;
    int32 ImageIndex = 0;
    for (const TextureImageBlock *Image = Builder->FirstImage; Image; Image = Image->Next, ++ImageIndex)
    {
        texture_image &Written = Parts.Texture->Images[ImageIndex];
        Written.MIPLevelCount = Image->LevelCount;
        Written.MIPLevels = Image->LevelCount ? Records : nullptr;
        for (int32 Level = 0; Level < Image->LevelCount; ++Level, ++Records)
        {
            const texture_mip_level &Source = Image->Levels[Level];
            Records->Stride = Source.Stride;
            Records->PixelByteCount = Source.PixelByteCount;
            // The address is replaced, not copied, since the source still points into the image's
            // block. Levels of 32, 0 and 8 bytes get offset 0, null and offset 32.
            Records->Pixels = Source.PixelByteCount ? Pixels : nullptr;
            CopyBytes((uint32)Source.PixelByteCount, Source.Pixels, Pixels);
            Pixels += Source.PixelByteCount;
        }
    }
}

void FreeTextureBuilder(TextureBuilder *Builder)
{
    for (TextureImageBlock *Image = Builder->FirstImage; Image;)
    {
        // Next is read first because it lies in the block being released. That one release also
        // covers the image's records and pixels.
        TextureImageBlock *Next = Image->Next;
        TessomDeallocate(Image);
        Image = Next;
    }
    TessomDeallocate(Builder);
}

} // namespace

int32 AlignedRowStride(const pixel_layout *Layout, int32 Width, uint32 StrideAlignment)
{
    int64 Alignment = StrideAlignment ? StrideAlignment : 1;
    int64 RowBytes = (int64)Layout->BytesPerPixel * Width;
    // Lies between 1 and Alignment, and equals Alignment when the row already fits. For an
    // alignment of 4, 10 bytes leave 2 and give 12, while 12 bytes leave 4 and stay 12.
    int64 Remainder = Alignment - RowBytes % Alignment;
    int64 Stride = Remainder == Alignment ? RowBytes : RowBytes + Remainder;
    // Capped instead of wrapping in the cast; with a height of 2 or more, RawImageSize then finds
    // the level too large and counts 0 bytes.
    return Stride > LargestImageBytes ? (int32)LargestImageBytes : (int32)Stride;
}

TextureBuilder *NewRawTextureBuilder(int32 Width, int32 Height, const pixel_layout *Layout, uint32 StrideAlignment)
{
    TextureBuilder *Builder = NewTextureBuilder(RawTextureEncoding, Width, Height);
    if (Builder)
    {
        Builder->Layout = *Layout;
        Builder->SubFormat = 0;
        Builder->StrideAlignment = StrideAlignment ? StrideAlignment : 1;
    }
    return Builder;
}

TextureBuilder *NewS3TCTextureBuilder(int32 Width, int32 Height, int32 SubFormat)
{
    TextureBuilder *Builder = NewTextureBuilder(S3TCTextureEncoding, Width, Height);
    if (Builder)
    {
        Builder->Layout = *GetS3TCPixelLayout(SubFormat);
        Builder->SubFormat = (uint32)SubFormat;
    }
    return Builder;
}

TextureBuilder *NewBestS3TCTextureBuilder(int32 Width, int32 Height)
{
    TextureBuilder *Builder = NewTextureBuilder(S3TCTextureEncoding, Width, Height);
    if (Builder)
    {
        Builder->Layout = ARGB8888PixelLayout;
        // Only a placeholder: EncodeS3TCLevel overwrites it at the first level, and
        // FillTextureRecord replaces it if no level was encoded.
        Builder->SubFormat = S3TCBestAlphaSubFormat;
    }
    return Builder;
}

TextureBuilder *NewPelkTextureBuilder(int32 Width, int32 Height, int32 CompressionRatio, uint32 PelkFlags)
{
    TextureBuilder *Builder = NewTextureBuilder(PelkTextureEncoding, Width, Height);
    if (Builder)
    {
        Builder->Layout = *GetPelkPixelLayout(PelkFlags & PelkHasAlpha);
        // FillTextureRecord copies SubFormat whatever the encoding is, so this is how the flags
        // reach the finished texture.
        Builder->SubFormat = PelkFlags;
        Builder->CompressionRatio = CompressionRatio;
        Builder->PelkFlags = PelkFlags;
    }
    return Builder;
}

void EncodeTextureImage(TextureBuilder *Builder, int32 SourceWidth, int32 SourceHeight, int32 SourceStride,
                        int32 MipLevelCount, const void *SourcePixels)
{
    if (!Builder)
    {
        return;
    }
    int32 LevelCount = ClampToRange(MipLevelCount, MaximumMipLevels, 0);
    MipLevelIterator Level;
    int64 Estimate = 0;
    // Sizing pass: null source pixels, so only dimensions are walked. It has to use the same level
    // count as the encoding pass below.
    for (FirstMipLevel(&Level, Builder, LevelCount, 0, 0, 0, nullptr); MipLevelValid(&Level); NextMipLevel(&Level))
    {
        Estimate += EstimateLevelBytes(Builder, Level.Width, Level.Height);
    }
    TextureImageBlock *Image = AddTextureImage(Builder, LevelCount, Estimate);
    if (!Image)
    {
        return;
    }
    int64 Written = 0;
    int32 Index = 0;
    for (FirstMipLevel(&Level, Builder, LevelCount, SourceWidth, SourceHeight, SourceStride, SourcePixels);
         MipLevelValid(&Level); NextMipLevel(&Level), ++Index)
    {
        // Levels are packed by the bytes really written, not by their estimates: if level 0 was
        // estimated at 100 bytes and took 80, level 1 starts at 80.
        Written += EncodeLevel(Builder, &Level, Image->PixelBuffer + Written, &Image->Levels[Index]);
    }
    // Gives back the unused part of the estimate, including that of levels skipped or cut off by a
    // failed resample. The block keeps its full size, but the result reserves only the written
    // bytes.
    Builder->PixelBytes -= (uint32)(Estimate - Written);
}

// The answer holds for the images added so far; adding another one afterwards makes it too small
// for WriteTextureInPlace.
uint32 GetTextureResultSize(const TextureBuilder *Builder)
{
    if (!Builder)
    {
        return 0;
    }
    TextureResultParts Parts;
    LayoutTextureResult(Builder, &Parts);
    return EndMultiAllocSize(__FILE__, __LINE__);
}

texture *WriteTextureInPlace(TextureBuilder *Builder, void *Memory)
{
    if (!Builder)
    {
        return nullptr;
    }
    texture *Texture = nullptr;
    if (Memory)
    {
        TextureResultParts Parts;
        LayoutTextureResult(Builder, &Parts);
        if (EndMultiAllocPlaced(__FILE__, __LINE__, Memory))
        {
            FillTextureRecord(Builder, Parts.Texture);
            CopyTextureImages(Builder, Parts);
            Texture = Parts.Texture;
        }
    }
    // Has to follow the copy, which reads levels and pixels out of the image blocks. The caller's
    // Builder pointer is dead from here on, also when null is returned.
    FreeTextureBuilder(Builder);
    return Texture;
}
