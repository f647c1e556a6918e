// Texture sizes.

#include "rt/tessom_texture.h"

#include "rt/tessom_log.h"
#include "rt/tessom_s3tc.h"

namespace
{

// Computes how many bytes a texture level takes and which dimensions a texture may have. Both size
// functions multiply in 64 bits and pass the product through one check, which turns a too large
// result into a logged 0 before it is narrowed to int32. The clipping function combines the
// power-of-two rounding and the clamp, one axis at a time.
const int64 LargestLevelBytes = 0x7FFFFFFF;

int32 CheckedLevelBytes(int64 Bytes, int32 Width, int32 Height, const char *SourceFile, int32 SourceLine)
{
    if (Bytes > LargestLevelBytes)
    {
        Log(LogError, LogOriginTexture, "%s(%d): A %d x %d texture level does not fit in 2 GB", SourceFile,
            SourceLine, Width, Height);
        return 0;
    }
    return (int32)Bytes;
}

} // namespace

int32 RawImageSize(const pixel_layout *, int32 Stride, int32 Width, int32 Height)
{
    if (Stride < 0 || Height < 0)
    {
        return 0;
    }
    return CheckedLevelBytes((int64)Stride * Height, Width, Height, __FILE__, __LINE__);
}

int32 S3TCImageSize(int32 SubFormat, int32 Width, int32 Height)
{
    // Two negative sizes give a positive product here, so the sign test after the switch looks at
    // Width and Height themselves.
    int64 Pixels = (int64)Width * Height;
    switch (SubFormat)
    {
    case S3TCRGB555SubFormat:
    case S3TCRGBA5551SubFormat:
        Pixels /= 2;
        break;
    case S3TCMappedAlphaSubFormat:
    case S3TCInterpolatedAlphaSubFormat:
        break;
    default:
        Log(LogError, LogOriginTexture, "%s(%d): Unrecognized S3TC texture format (%d)", __FILE__, __LINE__,
            SubFormat);
        return 0;
    }
    if (Width < 0 || Height < 0)
    {
        return 0;
    }
    return CheckedLevelBytes(Pixels, Width, Height, __FILE__, __LINE__);
}

int32 NearestPowerOfTwo(int32 Value)
{
    if (Value <= 1)
    {
        return 1;
    }
    int32 Log2 = 0;
    for (int32 Rest = Value >> 1; Rest != 0; Rest >>= 1)
    {
        ++Log2;
    }
    // At Log2 30 the shift for Upper would give 2^31, which an int32 cannot hold.
    if (Log2 >= 30)
    {
        return 1 << 30;
    }
    // For 6, Log2 is 2, so Lower is 4 and Upper 8; both distances are 2, and the strict comparison
    // sends the tie to Upper.
    int32 Lower = 1 << Log2;
    int32 Upper = 2 << Log2;
    return Value - Lower < Upper - Value ? Lower : Upper;
}

int32 ClampToRange(int32 Value, int32 Maximum, int32 Minimum)
{
    if (Value < Minimum)
    {
        Value = Minimum;
    }
    if (Value > Maximum)
    {
        Value = Maximum;
    }
    return Value;
}

void ClipTextureDimensions(int32 MinWidth, int32 MinHeight, int32 MaxWidth, int32 MaxHeight, uint8 Flags,
                           int32 *Width, int32 *Height)
{
    // Rounding comes before the clamp, so the limits win: 768 with a maximum of 1000 becomes 1024,
    // then 1000, which is no power of two.
    if (Flags & ClipWidthToPowerOfTwo)
    {
        *Width = NearestPowerOfTwo(*Width);
    }
    *Width = ClampToRange(*Width, MaxWidth, MinWidth);
    if (Flags & ClipHeightToPowerOfTwo)
    {
        *Height = NearestPowerOfTwo(*Height);
    }
    *Height = ClampToRange(*Height, MaxHeight, MinHeight);
}
