#ifndef TESSOM_PIXEL_LAYOUT_H
#define TESSOM_PIXEL_LAYOUT_H

// Pixel layouts: how one pixel of up to four components (red, green, blue,
// alpha) is packed into a little-endian integer of BytesPerPixel bytes (the
// pixel_layout record of the file format), the thirteen standard layouts, and
// the one conversion between any two layouts.
//
// Every 32-bit image the runtime works on (texture sources, MIP levels,
// casting targets, resampling) is in ABGR8888PixelLayout: bytes R, G, B, A in
// memory, addressed by its top row and a signed row stride (negative for
// images stored bottom-up).

#include "rt/tessom_object_types.h"

enum
{
    PixelComponentRed = 0,
    PixelComponentGreen = 1,
    PixelComponentBlue = 2,
    PixelComponentAlpha = 3,
    StandardPixelLayoutCount = 13
};

// A layout's name lists its components from the most significant bits down;
// the bytes in memory of the byte-sized layouts are given after the colon.
extern const pixel_layout BGR555PixelLayout;   // 0
extern const pixel_layout BGR565PixelLayout;   // 1
extern const pixel_layout ABGR1555PixelLayout; // 2
extern const pixel_layout ABGR4444PixelLayout; // 3
extern const pixel_layout BGR888PixelLayout;   // 4: R, G, B
extern const pixel_layout ABGR8888PixelLayout; // 5: R, G, B, A
extern const pixel_layout BGRA8888PixelLayout; // 6: A, R, G, B
extern const pixel_layout RGB555PixelLayout;   // 7
extern const pixel_layout RGB565PixelLayout;   // 8
extern const pixel_layout ARGB1555PixelLayout; // 9
extern const pixel_layout ARGB4444PixelLayout; // 10
extern const pixel_layout RGB888PixelLayout;   // 11: B, G, R
extern const pixel_layout ARGB8888PixelLayout; // 12: B, G, R, A
// The thirteen layouts above, by index.
extern const pixel_layout *const StandardPixelLayouts[StandardPixelLayoutCount];

// Converts a Width x Height rectangle from SourceLayout to DestLayout. Strides
// are signed byte distances between the starts of consecutive rows (negative
// walks rows upwards in memory); the pixels of a row are BytesPerPixel bytes
// apart. Each component keeps its top bits: widened components get zero low
// bits (5-bit 31 becomes 248), narrowed ones are truncated (255 becomes 31),
// a component the source lacks becomes 0 (also alpha), one the destination
// lacks is dropped. Reads exactly the source rows' pixel bytes and writes
// exactly the destination rows' pixel bytes; bytes beyond Width pixels are
// not touched. Nothing happens when Width or Height is below 1 or a layout's
// BytesPerPixel is outside 1 to 4. No errors, nothing logged.
void ConvertPixelFormat(int32 Width, int32 Height, const pixel_layout *SourceLayout, int32 SourceStride,
                        const void *SourcePixels, const pixel_layout *DestLayout, int32 DestStride,
                        void *DestPixels);

// The bits First to End - 1 set (bits outside 0 to 31 ignored); 0 when
// First >= End.
uint32 MaskFromBitRange(int32 First, int32 End);
// Value shifted left by Count when Count > 0, else logically right by -Count;
// 0 once the shift reaches 32 bits.
uint32 ShiftSigned(uint32 Value, int32 Count);

#endif
