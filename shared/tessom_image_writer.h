#ifndef TESSOM_IMAGE_WRITER_H
#define TESSOM_IMAGE_WRITER_H

// What the BMP, TGA, DDS and TIFF writers share: the size of the stored
// image, a little-endian header being filled in, and the one write of header
// and pixels (open, convert into one buffer, write, close). Messages are
// errors with origin 43.

#include "rt/tessom_pixel_layout.h"

// The stored rows of an image: RowBytes = BytesPerPixel x Width rounded up
// to RowAlignment, ImageBytes = RowBytes x Height.
struct StoredImageSize
{
    uint32 RowBytes;
    uint32 ImageBytes;
};

// Computes the stored size; false, logging "Unable to write a %d x %d image
// to \"%s\": ..." , for a negative size or when HeaderBytes plus the image
// would not fit in 2^31 - 1 bytes.
bool ComputeStoredImageSize(const char *FileName, int32 Width, int32 Height, int32 BytesPerPixel,
                            uint32 RowAlignment, uint32 HeaderBytes, StoredImageSize *Size);

// A header under construction: fields are stored little-endian at their byte
// offsets; everything not stored stays 0.
struct ImageFileHeader
{
    uint8 Bytes[256];
    uint32 Size;
};
void StartImageFileHeader(ImageFileHeader *Header, uint32 Size);
void PutHeaderBytes(ImageFileHeader *Header, uint32 Offset, const char *Text, uint32 Count);
void PutHeader8(ImageFileHeader *Header, uint32 Offset, uint32 Value);
void PutHeader16(ImageFileHeader *Header, uint32 Offset, uint32 Value);
void PutHeader32(ImageFileHeader *Header, uint32 Offset, uint32 Value);

// Replaces FileName with Header followed by the image converted from
// SourceLayout to StoredLayout, rows Size.RowBytes apart (padding bytes 0),
// the caller's first row first or, when BottomUp, last. The file is written
// beside its target and moved onto it once whole (BeginFileReplacement), so
// a failure leaves what was at FileName as it was. Logs "Unable to allocate
// %d bytes for bitmap conversion" when the buffer cannot be had and "Unable
// to write bitmap to \"%s\"" when the file cannot be made (a target that is
// not a regular file, or is read-only, is refused); a failed write is logged
// by the file writer. True only when the whole file was written and moved
// onto its target.
bool32 WriteStoredImage(const char *FileName, const ImageFileHeader &Header, int32 Width, int32 Height,
                        const pixel_layout *SourceLayout, int32 SourceStride, const void *SourcePixels,
                        const pixel_layout *StoredLayout, const StoredImageSize &Size, bool BottomUp);

#endif
