// The common part of the image file writers.

#include "shared/tessom_image_writer.h"

#include "rt/tessom_file_operations.h"
#include "rt/tessom_file_writer.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

#include <cstring>

// Turns an image in memory into a file header and one block of stored pixels, and writes both as a
// file. ComputeStoredImageSize comes first, since its result sizes the buffer and its limit keeps
// the later 32-bit arithmetic in range. The header is then started and filled field by field, and
// WriteStoredImage takes both. It converts the whole image before it begins the file replacement,
// so running out of memory never involves the target.
bool ComputeStoredImageSize(const char *FileName, int32 Width, int32 Height, int32 BytesPerPixel,
                            uint32 RowAlignment, uint32 HeaderBytes, StoredImageSize *Size)
{
    if (Width < 0 || Height < 0)
    {
        Log(LogError, LogOriginImageWriter, "%s(%d): Unable to write a %d x %d image to \"%s\": negative size",
            __FILE__, __LINE__, Width, Height, FileName);
        return false;
    }
    uint64 RowBytes = (uint64)Width * (uint64)BytesPerPixel;
    // Integer division rounds up to a multiple: 3 pixels of 3 bytes at alignment 4 give (9 + 3) /
    // 4 * 4 = 12. RowAlignment must not be 0.
    RowBytes = (RowBytes + RowAlignment - 1) / RowAlignment * RowAlignment;
    uint64 ImageBytes = RowBytes * (uint64)Height;
    if (HeaderBytes + ImageBytes > 0x7FFFFFFF)
    {
        Log(LogError, LogOriginImageWriter, "%s(%d): Unable to write a %d x %d image to \"%s\": larger than 2 GB",
            __FILE__, __LINE__, Width, Height, FileName);
        return false;
    }
    Size->RowBytes = (uint32)RowBytes;
    Size->ImageBytes = (uint32)ImageBytes;
    return true;
}

void StartImageFileHeader(ImageFileHeader *Header, uint32 Size)
{
    memset(Header->Bytes, 0, sizeof(Header->Bytes));
    Header->Size = Size;
}

void PutHeaderBytes(ImageFileHeader *Header, uint32 Offset, const char *Text, uint32 Count)
{
    memcpy(Header->Bytes + Offset, Text, Count);
}

void PutHeader8(ImageFileHeader *Header, uint32 Offset, uint32 Value)
{
    Header->Bytes[Offset] = (uint8)Value;
}

void PutHeader16(ImageFileHeader *Header, uint32 Offset, uint32 Value)
{
    PutHeader8(Header, Offset, Value);
    PutHeader8(Header, Offset + 1, Value >> 8);
}

// Built from single bytes, low one first, so the result does not depend on the host's byte order:
// 0x12345678 is stored as 78 56 34 12.
void PutHeader32(ImageFileHeader *Header, uint32 Offset, uint32 Value)
{
    PutHeader16(Header, Offset, Value);
    PutHeader16(Header, Offset + 2, Value >> 16);
}

bool32 WriteStoredImage(const char *FileName, const ImageFileHeader &Header, int32 Width, int32 Height,
                        const pixel_layout *SourceLayout, int32 SourceStride, const void *SourcePixels,
                        const pixel_layout *StoredLayout, const StoredImageSize &Size, bool BottomUp)
{
    uint8 *Buffer = (uint8 *)TessomAllocate(Size.ImageBytes);
    if (!Buffer)
    {
        Log(LogError, LogOriginImageWriter, "%s(%d): Unable to allocate %d bytes for bitmap conversion", __FILE__,
            __LINE__, (int32)Size.ImageBytes);
        return false;
    }
    // Rows longer than their pixels end in padding, which the conversion is not relied on to fill;
    // rows without padding skip the clearing.
    if (Size.RowBytes != (uint32)(Width * StoredLayout->BytesPerPixel))
    {
        memset(Buffer, 0, Size.ImageBytes);
    }
    int32 RowBytes = (int32)Size.RowBytes;
    // A bottom-up image starts at the last stored row and steps backwards: 3 rows of 12 bytes
    // begin at offsets 24, 12 and 0. The Height test keeps an empty image from pointing before the
    // buffer.
    uint8 *FirstRow = BottomUp && Height > 0 ? Buffer + (Height - 1) * RowBytes : Buffer;
    ConvertPixelFormat(Width, Height, SourceLayout, SourceStride, SourcePixels, StoredLayout,
                       BottomUp ? -RowBytes : RowBytes, FirstRow);
    FileReplacement Replacement;
    FileWriter *Writer = BeginFileReplacement(&Replacement, FileName, "image");
    if (!Writer)
    {
        Log(LogError, LogOriginImageWriter, "%s(%d): Unable to write bitmap to \"%s\"", __FILE__, __LINE__, FileName);
        TessomDeallocate(Buffer);
        return false;
    }
    bool32 Written =
        FileWriterWrite(Writer, Header.Size, Header.Bytes) && FileWriterWrite(Writer, Size.ImageBytes, Buffer);
    TessomDeallocate(Buffer);
    // Reached after a failed write too, so that the replacement is ended either way and learns the
    // outcome from Written.
    return EndFileReplacement(&Replacement, Written);
}
