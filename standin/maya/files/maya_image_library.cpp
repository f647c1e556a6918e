// Maya's image library over the host's IFF reader: the file is read and
// checked whole when it is opened, and handed over as the options ask when
// it is loaded.

#include "standin/maya/files/maya_iff_files.h"

#include <maya/ImageLibrary.h>

#include <cstring>
#include <new>

// Owns the decoded pixels from ILopen to ILclose. TopDown changes just the order ILload copies
// rows in, not the stored picture.
struct ILimageFile
{
    MayaIffImage Image;
    bool TopDown = false;
};

// Null is the single sign of failure: the reason in Error is dropped, and a failed allocation
// skips the read and returns the null Handle.
ILhandle ILopen(const char *Name, const char *Mode)
{
    if (!Name || !Mode || std::strcmp(Mode, "r") != 0)
        return nullptr;
    ILhandle Handle = new (std::nothrow) ILimageFile;
    std::string Error;
    if (Handle && !ReadIffFile(Name, Handle->Image, Error))
    {
        delete Handle;
        return nullptr;
    }
    return Handle;
}

// Gives 0 when the option is taken and 1 when refused. The numbered options are accepted with the
// value 0 alone and change nothing.
int ILctrl(ILhandle Image, int Option, int Value)
{
    if (!Image)
        return 1;
    switch (Option)
    {
    case ILC_TOPDOWN:
        if (Value != 0 && Value != 1)
            return 1;
        Image->TopDown = Value == 1;
        return 0;
    case ILC_OPTION_40000:
    case ILC_OPTION_100000:
    case ILC_OPTION_200000: return Value == 0 ? 0 : 1;
    default: return 1;
    }
}

int ILgetsize(ILhandle Image, int *Width, int *Height)
{
    if (!Image || !Width || !Height)
        return 1;
    *Width = (int)Image->Image.Width;
    *Height = (int)Image->Image.Height;
    return 0;
}

// Pixels must have room for Width x Height x 4 bytes. Row order is decided here, so ILC_TOPDOWN
// has to be set before this call; loading again after changing it works.
int ILload(ILhandle Image, void *Pixels, int Flags)
{
    if (!Image || !Pixels || Flags != 0)
        return 1;
    const MayaIffImage &Source = Image->Image;
    size_t RowBytes = (size_t)Source.Width * 4;
    unsigned char *Out = static_cast<unsigned char *>(Pixels);
    for (unsigned Row = 0; Row < Source.Height; ++Row)
    {
        // Rows are stored bottom first, so top-down output with Height 4 takes stored rows 3, 2,
        // 1, 0.
        unsigned Stored = Image->TopDown ? Source.Height - 1 - Row : Row;
        const unsigned char *In = Source.Pixels.data() + Stored * RowBytes;
        for (size_t Pixel = 0; Pixel < RowBytes; Pixel += 4)
        {
            // Red and blue change places: stored R, G, B, A goes out as B, G, R, A.
            Out[Pixel + 0] = In[Pixel + 2];
            Out[Pixel + 1] = In[Pixel + 1];
            Out[Pixel + 2] = In[Pixel + 0];
            Out[Pixel + 3] = In[Pixel + 3];
        }
        Out += RowBytes;
    }
    return 0;
}

// Frees the pixels with the handle, which must not be used again.
int ILclose(ILhandle Image)
{
    if (!Image)
        return 1;
    delete Image;
    return 0;
}
