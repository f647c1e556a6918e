#ifndef TESSOM_BENCH_IMAGEMAGICK_IMAGES_H
#define TESSOM_BENCH_IMAGEMAGICK_IMAGES_H

// Photographs and generated images for the image benchmarks, made by
// ImageMagick's convert (/usr/bin/convert) from its built-in images and
// generators, scaled to the size asked for, as 32-bit pixels with bytes R, G,
// B, A. Each image is made once per process.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

struct BenchImage
{
    std::string Name;
    int Width = 0, Height = 0;
    std::vector<unsigned char> Rgba; // empty when ImageMagick is not installed
};

inline const char *ImageMagickConvertProgram()
{
    return "/usr/bin/convert";
}

inline bool ImageMagickAvailable()
{
    return access(ImageMagickConvertProgram(), X_OK) == 0;
}

// Source is a convert input such as "rose:" or "-seed 7 plasma:fractal";
// the image is resized to exactly Width x Height.
inline BenchImage MakeImageMagickImage(const std::string &Source, int Width, int Height)
{
    static std::map<std::string, BenchImage> Made;
    std::string Key = Source + " " + std::to_string(Width) + "x" + std::to_string(Height);
    auto Found = Made.find(Key);
    if (Found != Made.end())
    {
        return Found->second;
    }
    BenchImage Image;
    Image.Name = Source;
    Image.Width = Width;
    Image.Height = Height;
    if (ImageMagickAvailable())
    {
        std::string Size = std::to_string(Width) + "x" + std::to_string(Height);
        std::string Command = std::string(ImageMagickConvertProgram()) + " -size " + Size + " " + Source +
                              " -resize " + Size + "! -alpha set -depth 8 rgba:- 2>/dev/null";
        if (FILE *Pipe = popen(Command.c_str(), "r"))
        {
            Image.Rgba.resize((size_t)4 * Width * Height);
            size_t Read = fread(Image.Rgba.data(), 1, Image.Rgba.size(), Pipe);
            if (pclose(Pipe) != 0 || Read != Image.Rgba.size())
            {
                Image.Rgba.clear();
            }
        }
    }
    Made[Key] = Image;
    return Image;
}

#endif
