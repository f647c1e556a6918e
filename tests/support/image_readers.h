#ifndef TESSOM_TESTS_IMAGE_READERS_H
#define TESSOM_TESTS_IMAGE_READERS_H

// Independent readers of image files, for checking what the writers wrote:
// ImageMagick's convert, Pillow (through the system python3) and libtiff.
// Each gives the image top row first as 8-bit R, G, B, A (A 255 when the
// reader sees no alpha), or Readable false with the reader's complaint.

#include <string>
#include <vector>

struct ReadImage
{
    bool Readable = false;
    int Width = 0, Height = 0;
    bool HasAlpha = false;
    std::vector<unsigned char> Rgba;
    std::string Complaint;
};

// True when the program exists (ImageMagickConvert, SystemPython3).
bool ReaderAvailable(const char *Program);
extern const char ImageMagickConvert[];
extern const char SystemPython3[];

ReadImage ReadWithImageMagick(const std::string &Path);
ReadImage ReadWithPillow(const std::string &Path);
ReadImage ReadWithLibtiff(const std::string &Path);

// Runs a shell command and gives its standard output; *Status gets the exit
// status. Arguments must be quoted by the caller (ShellQuoted).
std::string RunCommand(const std::string &Command, int *Status);
std::string ShellQuoted(const std::string &Text);

#endif
