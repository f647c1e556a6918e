#ifndef MAYA_MIMAGE_H
#define MAYA_MIMAGE_H

// An image in memory: 8-bit red, green, blue and alpha for every pixel,
// rows stored from the bottom of the picture up. Images are read from
// files (PNG, JPEG, TGA, BMP, PSD, GIF, HDR, PNM and TIFF, told by their
// contents) or from the file a file texture node names. depth() tells
// whether the file had alpha (4) or not (3); the pixels are 4 bytes either
// way, alpha 255 where the file has none.

#include <maya/MStatus.h>
#include <maya/MString.h>

class MObject;

class MImage
{
public:
    enum MPixelType
    {
        kUnknown = 0,
        kByte = 1,
        kFloat = 2
    };

    MImage();
    ~MImage();
    MImage(const MImage &) = delete;
    MImage &operator=(const MImage &) = delete;

    // Replaces the image with the file's; on failure the image is empty.
    // Only kByte pixels are part of this host.
    MStatus readFromFile(const MString &PathName, MPixelType Type = kByte);
    // Reads the file that the node's fileTextureName names: an absolute
    // path as it is, a relative one against the scene's folder, then the
    // project's folder and its sourceimages folder (the project is the
    // folder above the scene's when that is named "scenes", else the
    // scene's own), then the file's base name in sourceimages. A file found
    // nowhere fails with a warning naming the node and every path tried.
    MStatus readFromTextureNode(const MObject &FileTextureNode, MPixelType Type = kByte);
    // Frees the pixels; the image is then empty.
    void release();

    MStatus getSize(unsigned &Width, unsigned &Height) const;
    // 4 when the image has alpha, 3 when not, 0 when empty.
    unsigned depth() const;
    // Width x height x 4 bytes, the bottom row first; null when empty.
    unsigned char *pixels() const;
    MPixelType pixelType() const;

private:
    unsigned Width = 0, Height = 0, Depth = 0;
    unsigned char *Pixels = nullptr;
    void (*FreePixels)(void *) = nullptr;
};

#endif
