// Image files: stb_image for the common formats, libtiff for TIFF.

#include "standin/maya/files/maya_image_files.h"

#include "standin/maya/files/maya_regular_file.h"

#include <stb/stb_image.h>
#include <tiffio.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace
{

// pread leaves the file offset at the start, where the reader chosen next begins. A file shorter
// than 4 bytes counts as no TIFF.
bool IsTiff(int File)
{
    unsigned char Magic[4];
    if (pread(File, Magic, sizeof Magic, 0) != (ssize_t)sizeof Magic)
        return false;
    // "II" marks little-endian files and "MM" big-endian ones, so the number 42 is stored as 42, 0
    // in the first and 0, 42 in the second.
    return (Magic[0] == 'I' && Magic[1] == 'I' && Magic[2] == 42 && Magic[3] == 0) ||
           (Magic[0] == 'M' && Magic[1] == 'M' && Magic[2] == 0 && Magic[3] == 42);
}

// Callers pass 32-bit sizes, so the product cannot overflow 64 bits. Both readers ask before pixel
// memory is allocated.
bool SizeAllowed(unsigned long long Width, unsigned long long Height, std::string &Error)
{
    if (Width == 0 || Height == 0 || Width * Height > MaximumImagePixels)
    {
        Error = "image of " + std::to_string(Width) + " x " + std::to_string(Height) + " pixels not supported";
        return false;
    }
    return true;
}

// stb_image gives rows top first.
void FlipRows(unsigned char *Pixels, unsigned Width, unsigned Height)
{
    size_t RowBytes = (size_t)Width * 4;
    std::vector<unsigned char> Row(RowBytes);
    // Rows are swapped in pairs from the outside in: with Height 5, 0 and 4, then 1 and 3, while
    // row 2 stays. Height must be at least 1, as Height - 1 would wrap round at 0; SizeAllowed has
    // refused that case.
    for (unsigned Top = 0, Bottom = Height - 1; Top < Bottom; ++Top, --Bottom)
    {
        unsigned char *A = Pixels + Top * RowBytes;
        unsigned char *B = Pixels + Bottom * RowBytes;
        std::memcpy(Row.data(), A, RowBytes);
        std::memcpy(A, B, RowBytes);
        std::memcpy(B, Row.data(), RowBytes);
    }
}

void FreeStbPixels(void *Pixels)
{
    stbi_image_free(Pixels);
}

// Takes over File: once fdopen succeeds the descriptor belongs to Stream and fclose closes it;
// before that it must be closed by hand.
bool ReadWithStb(int File, MayaImagePixels &Image, std::string &Error)
{
    FILE *Stream = fdopen(File, "rb");
    if (!Stream)
    {
        // The reason is taken before close, which may change errno.
        Error = std::strerror(errno);
        close(File);
        return false;
    }
    int Width = 0, Height = 0, Channels = 0;
    // Reads just the header, so an oversized image is refused before its pixels are decoded.
    // stb_image puts the stream back where it was, so the load below starts at the same place.
    bool Known = stbi_info_from_file(Stream, &Width, &Height, &Channels) != 0;
    unsigned char *Pixels = nullptr;
    if (!Known)
        Error = std::string("unknown image format (") + stbi_failure_reason() + ")";
    else if (SizeAllowed((unsigned)Width, (unsigned)Height, Error))
    {
        // The 4 asks for RGBA whatever the file holds, but Channels still receives the file's own
        // count. HasAlpha below relies on that: 2 is grey with alpha, 4 is RGB with alpha.
        Pixels = stbi_load_from_file(Stream, &Width, &Height, &Channels, 4);
        if (!Pixels)
            Error = std::string("cannot decode the image (") + stbi_failure_reason() + ")";
    }
    fclose(Stream);
    if (!Pixels)
        return false;
    FlipRows(Pixels, (unsigned)Width, (unsigned)Height);
    Image.Width = (unsigned)Width;
    Image.Height = (unsigned)Height;
    Image.HasAlpha = Channels == 2 || Channels == 4;
    Image.Pixels = Pixels;
    Image.Free = FreeStbPixels;
    return true;
}

// libtiff's messages become the reason a read failed.
int KeepTiffError(TIFF *, void *Data, const char *Module, const char *Format, va_list Arguments)
{
    std::string *Error = static_cast<std::string *>(Data);
    // The first message is kept and later ones are dropped. Error must therefore be empty when the
    // read begins.
    if (Error->empty())
    {
        char Text[512];
        vsnprintf(Text, sizeof Text, Format, Arguments);
        *Error = std::string(Module ? Module : "TIFF") + ": " + Text;
    }
    // Nonzero tells libtiff the message is dealt with, so it is not passed on to the global
    // handler, which prints to stderr.
    return 1;
}

int IgnoreTiffWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

// The zeros stand for tags that are absent and have no default: a file without a width keeps Width
// 0 and is refused by SizeAllowed.
struct TiffLayout
{
    uint32_t Width = 0, Height = 0;
    uint16_t Bits = 0, Samples = 0, Planar = 0, Photometric = 0;
    uint16_t ExtraCount = 0;
    bool Tiled = false;
};

TiffLayout GetTiffLayout(TIFF *Tiff)
{
    TiffLayout Layout;
    uint16_t *ExtraTypes = nullptr;
    TIFFGetField(Tiff, TIFFTAG_IMAGEWIDTH, &Layout.Width);
    TIFFGetField(Tiff, TIFFTAG_IMAGELENGTH, &Layout.Height);
    TIFFGetFieldDefaulted(Tiff, TIFFTAG_BITSPERSAMPLE, &Layout.Bits);
    TIFFGetFieldDefaulted(Tiff, TIFFTAG_SAMPLESPERPIXEL, &Layout.Samples);
    TIFFGetFieldDefaulted(Tiff, TIFFTAG_PLANARCONFIG, &Layout.Planar);
    // This tag has no default, and 0 is a real value (white is zero). 0xFFFF matches neither kind
    // IsPlainTiff accepts, so such a file goes to libtiff's RGBA reader.
    if (!TIFFGetField(Tiff, TIFFTAG_PHOTOMETRIC, &Layout.Photometric))
        Layout.Photometric = 0xFFFF;
    // ExtraTypes points into libtiff's own memory and must not be freed; the call needs it, but
    // just the count is used.
    TIFFGetFieldDefaulted(Tiff, TIFFTAG_EXTRASAMPLES, &Layout.ExtraCount, &ExtraTypes);
    Layout.Tiled = TIFFIsTiled(Tiff) != 0;
    return Layout;
}

// 8-bit grey or RGB, with or without one extra (alpha) sample, interleaved
// in strips: read as stored. (libtiff's RGBA reader would premultiply an
// unassociated alpha, changing the colours.)
bool IsPlainTiff(const TiffLayout &Layout)
{
    if (Layout.Bits != 8 || Layout.Planar != PLANARCONFIG_CONTIG || Layout.Tiled || Layout.ExtraCount > 1)
        return false;
    // RGB with one extra sample must have 3 + 1 = 4 samples. RGB with 4 samples and no extra
    // declared is not plain, since the fourth has no stated role.
    unsigned Colours = Layout.Photometric == PHOTOMETRIC_RGB ? 3 : Layout.Photometric == PHOTOMETRIC_MINISBLACK ? 1 : 0;
    return Colours && Layout.Samples == Colours + Layout.ExtraCount;
}

bool ReadPlainTiff(TIFF *Tiff, const TiffLayout &Layout, unsigned char *Pixels)
{
    tmsize_t LineBytes = TIFFScanlineSize(Tiff);
    // Guarantees that the column loop, which reads Width x Samples bytes, stays inside Line.
    if (LineBytes < (tmsize_t)Layout.Width * Layout.Samples)
        return false;
    std::vector<unsigned char> Line((size_t)LineBytes);
    bool Grey = Layout.Photometric == PHOTOMETRIC_MINISBLACK;
    // Rows are read in ascending order, as compressed strips decode sequentially, and placed from
    // the end of Pixels: with Height 3, rows 0, 1, 2 land in rows 2, 1, 0.
    for (uint32_t Row = 0; Row < Layout.Height; ++Row)
    {
        if (TIFFReadScanline(Tiff, Line.data(), Row, 0) < 0)
            return false;
        unsigned char *Out = Pixels + (size_t)(Layout.Height - 1 - Row) * Layout.Width * 4;
        const unsigned char *In = Line.data();
        for (uint32_t Column = 0; Column < Layout.Width; ++Column, In += Layout.Samples, Out += 4)
        {
            Out[0] = In[0];
            Out[1] = Grey ? In[0] : In[1];
            Out[2] = Grey ? In[0] : In[2];
            // The extra sample comes last: index 1 after grey, index 3 after RGB.
            Out[3] = Layout.ExtraCount ? In[Layout.Samples - 1] : 255;
        }
    }
    return true;
}

bool ReadWithTiff(int File, const std::string &Path, MayaImagePixels &Image, std::string &Error)
{
    TIFFOpenOptions *Options = TIFFOpenOptionsAlloc();
    // The handlers go in before the open so that its own failures reach Error too. libtiff copies
    // them into the handle, so Options can be freed straight afterwards.
    TIFFOpenOptionsSetErrorHandlerExtR(Options, KeepTiffError, &Error);
    TIFFOpenOptionsSetWarningHandlerExtR(Options, IgnoreTiffWarning, nullptr);
    TIFF *Tiff = TIFFFdOpenExt(File, Path.c_str(), "r", Options);
    TIFFOpenOptionsFree(Options);
    if (!Tiff)
    {
        // A failed open leaves the descriptor with the caller; after a successful one TIFFClose
        // closes it.
        close(File);
        if (Error.empty())
            Error = "cannot open the TIFF file";
        return false;
    }
    TiffLayout Layout = GetTiffLayout(Tiff);
    unsigned char *Pixels = nullptr;
    if (SizeAllowed(Layout.Width, Layout.Height, Error))
    {
        // At most (2^29 - 1) x 4 = 2147483644 bytes, given SizeAllowed's limit.
        Pixels = (unsigned char *)std::malloc((size_t)Layout.Width * Layout.Height * 4);
        if (!Pixels)
            Error = "out of memory";
    }
    bool Read = false;
    if (Pixels)
    {
        // BOTLEFT makes libtiff deliver the bottom row first, so no flip is needed. It packs each
        // pixel with red in the lowest byte, which is R, G, B, A in memory on a little-endian
        // machine. The final 1 makes it stop at the first decoding error.
        Read = IsPlainTiff(Layout) ? ReadPlainTiff(Tiff, Layout, Pixels)
                                   : TIFFReadRGBAImageOriented(Tiff, Layout.Width, Layout.Height, (uint32_t *)Pixels,
                                                               ORIENTATION_BOTLEFT, 1) != 0;
        if (!Read && Error.empty())
            Error = "cannot decode the TIFF image";
    }
    TIFFClose(Tiff);
    if (!Read)
    {
        // Pixels may still be null here, which free accepts.
        std::free(Pixels);
        return false;
    }
    Image.Width = Layout.Width;
    Image.Height = Layout.Height;
    Image.HasAlpha = Layout.ExtraCount > 0;
    Image.Pixels = Pixels;
    Image.Free = std::free;
    return true;
}

}  // namespace

bool ReadImageFile(const std::string &Path, MayaImagePixels &Image, std::string &Error)
{
    // Clearing both first means a failed read leaves no earlier image in Image, and KeepTiffError
    // does not mistake old text for the first message.
    Image = MayaImagePixels();
    Error.clear();
    int File = OpenRegularFile(Path, Error);
    if (File < 0)
        return false;
    // The chosen reader owns File from here and closes it whether it succeeds or fails.
    return IsTiff(File) ? ReadWithTiff(File, Path, Image, Error) : ReadWithStb(File, Image, Error);
}
