#ifndef MAYA_IMAGE_LIBRARY_H
#define MAYA_IMAGE_LIBRARY_H

// Maya's image library as plug-ins use it: an IFF image file opened for
// reading, a few load options, its size and its pixels. The host reads IFF
// files as its image converter writes them (standin/maya/README.md). Every
// call but ILopen answers 0 for success and nonzero for failure.

extern "C"
{
typedef struct ILimageFile *ILhandle;

// Load options (ILctrl). Rows come from the bottom of the picture up, the
// file's own order, unless ILC_TOPDOWN is 1. The other three options are
// ones a plug-in turns off: the host has nothing to turn on for them and
// refuses any value but 0.
enum
{
    ILC_TOPDOWN = 0x10000,
    ILC_OPTION_40000 = 0x40000,
    ILC_OPTION_100000 = 0x100000,
    ILC_OPTION_200000 = 0x200000
};

// Opens the IFF file Name; Mode must be "r". Null when the file cannot be
// read or is no IFF image the host reads.
ILhandle ILopen(const char *Name, const char *Mode);
// Sets a load option (see above); unknown options and values are refused.
int ILctrl(ILhandle Image, int Option, int Value);
// The picture's size in pixels.
int ILgetsize(ILhandle Image, int *Width, int *Height);
// Loads the pixels into Pixels, width x height x 4 bytes the caller
// provides: blue, green, red, alpha in each pixel (alpha 255 for a file
// without alpha), rows in the order the options give. Flags must be 0.
int ILload(ILhandle Image, void *Pixels, int Flags);
// Closes the file; the handle is gone afterwards.
int ILclose(ILhandle Image);
}

#endif
