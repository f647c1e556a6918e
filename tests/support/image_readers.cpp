// Independent image readers for the writer tests.

#include "tests/support/image_readers.h"

#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

const char ImageMagickConvert[] = "/usr/bin/convert";
const char SystemPython3[] = "/usr/bin/python3";

// access does no PATH search, so Program has to be a path.
bool ReaderAvailable(const char *Program)
{
    return access(Program, X_OK) == 0;
}

// Single quotes keep the shell from expanding anything inside them. A quote in the text closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string &Text)
{
    std::string Quoted = "'";
    for (char C : Text)
    {
        Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
    }
    return Quoted + "'";
}

// Status is -1 both when the pipe cannot be opened and when the shell ends other than by exiting,
// for instance by a signal, so a caller only has to test for nonzero.
std::string RunCommand(const std::string &Command, int *Status)
{
    std::string Output;
    FILE *Pipe = popen(Command.c_str(), "r");
    if (!Pipe)
    {
        *Status = -1;
        return Output;
    }
    char Buffer[4096];
    size_t Count;
    while ((Count = fread(Buffer, 1, sizeof(Buffer), Pipe)) > 0)
    {
        // Appended with its length, because pixel output may hold zero bytes.
        Output.append(Buffer, Count);
    }
    int Result = pclose(Pipe);
    *Status = WIFEXITED(Result) ? WEXITSTATUS(Result) : -1;
    return Output;
}

namespace
{

// "<width> <height> <has alpha>\n" then the RGBA bytes.
ReadImage ParseSizedPixels(const std::string &Output, int Status, const std::string &Reader)
{
    ReadImage Image;
    size_t LineEnd = Output.find('\n');
    if (Status != 0 || LineEnd == std::string::npos)
    {
        // Cut to 200 characters, since the output may be a whole image rather than a message.
        Image.Complaint = Reader + " failed: " + Output.substr(0, 200);
        return Image;
    }
    std::istringstream Line(Output.substr(0, LineEnd));
    int Alpha = 0;
    Line >> Image.Width >> Image.Height >> Alpha;
    Image.HasAlpha = Alpha != 0;
    // Only the first newline ends the header; later bytes of the same value are pixel data and
    // stay.
    Image.Rgba.assign(Output.begin() + LineEnd + 1, Output.end());
    // The byte count must match exactly, so output that is cut short or has extra text in it is
    // refused: a 3 x 2 image needs 24 bytes.
    Image.Readable = Image.Rgba.size() == 4u * Image.Width * Image.Height;
    if (!Image.Readable)
    {
        Image.Complaint = Reader + " gave " + std::to_string(Image.Rgba.size()) + " bytes";
    }
    return Image;
}

} // namespace

// Runs convert twice, once for the size and channels and once for the raw pixels, then puts a
// header line before the pixels so that ParseSizedPixels can check both readers' output alike.
ReadImage ReadWithImageMagick(const std::string &Path)
{
    // TGA files keep their bottom-left orientation unless told otherwise.
    std::string File = ShellQuoted(Path);
    int Status;
    std::string Size = RunCommand(std::string(ImageMagickConvert) + " " + File +
                                      " -auto-orient -format '%w %h %[channels]' info: 2>&1",
                                  &Status);
    if (Status != 0)
    {
        ReadImage Failed;
        Failed.Complaint = "ImageMagick failed: " + Size;
        return Failed;
    }
    std::istringstream Fields(Size);
    std::string Width, Height, Channels;
    Fields >> Width >> Height >> Channels;
    bool Alpha = Channels.find('a') != std::string::npos;
    // Standard error is left out here, unlike in the first run, because a warning mixed into the
    // pixels would spoil their count.
    std::string Pixels = RunCommand(std::string(ImageMagickConvert) + " " + File + " -auto-orient -depth 8 rgba:-", &Status);
    return ParseSizedPixels(Width + " " + Height + " " + (Alpha ? "1" : "0") + "\n" + Pixels, Status, "ImageMagick");
}

ReadImage ReadWithPillow(const std::string &Path)
{
    // The script writes the header line and RGBA bytes that ParseSizedPixels expects. Alpha is
    // taken from the bands before the conversion, which would add an A band to every image.
    const char *Script = "import sys\n"
                         "from PIL import Image\n"
                         "im = Image.open(sys.argv[1])\n"
                         "alpha = 'A' in im.getbands()\n"
                         "sys.stdout.buffer.write(('%d %d %d\\n' % (im.size[0], im.size[1], alpha)).encode())\n"
                         "sys.stdout.buffer.write(im.convert('RGBA').tobytes())\n";
    int Status;
    std::string Output = RunCommand(std::string(SystemPython3) + " -c " + ShellQuoted(Script) + " " +
                                        ShellQuoted(Path) + " 2>&1",
                                    &Status);
    return ParseSizedPixels(Output, Status, "Pillow");
}

ReadImage ReadWithLibtiff(const std::string &Path)
{
    ReadImage Image;
    // This turns libtiff's warnings off for the whole process, not just for this file.
    TIFFSetWarningHandler(nullptr);
    TIFF *Tiff = TIFFOpen(Path.c_str(), "r");
    if (!Tiff)
    {
        Image.Complaint = "libtiff cannot open the file";
        return Image;
    }
    // The zeros stand when a tag is missing, so a file without a photometric tag fails the RGB
    // check below.
    uint32_t Width = 0, Height = 0;
    uint16_t Samples = 0, Bits = 0, Photometric = 0, ExtraCount = 0, *Extra = nullptr;
    TIFFGetField(Tiff, TIFFTAG_IMAGEWIDTH, &Width);
    TIFFGetField(Tiff, TIFFTAG_IMAGELENGTH, &Height);
    TIFFGetFieldDefaulted(Tiff, TIFFTAG_SAMPLESPERPIXEL, &Samples);
    TIFFGetFieldDefaulted(Tiff, TIFFTAG_BITSPERSAMPLE, &Bits);
    TIFFGetField(Tiff, TIFFTAG_PHOTOMETRIC, &Photometric);
    Image.HasAlpha = TIFFGetField(Tiff, TIFFTAG_EXTRASAMPLES, &ExtraCount, &Extra) && ExtraCount > 0;
    Image.Width = (int)Width, Image.Height = (int)Height;
    // The samples as stored (libtiff's RGBA interface would premultiply
    // unassociated alpha).
    if (Photometric != PHOTOMETRIC_RGB || Bits != 8 || Samples != 3 + (Image.HasAlpha ? 1 : 0) ||
        (tmsize_t)TIFFScanlineSize(Tiff) != (tmsize_t)Width * Samples)
    {
        Image.Complaint = "not 8-bit RGB or RGBA";
        TIFFClose(Tiff);
        return Image;
    }
    // The check above makes one scanline exactly this long. It also refuses files with separate
    // colour planes, where a scanline holds one sample per pixel.
    std::vector<unsigned char> Line((size_t)Width * Samples);
    Image.Readable = true;
    // The first row that fails ends the loop after it has been appended, so Rgba counts only when
    // Readable is true.
    for (uint32_t Row = 0; Row < Height && Image.Readable; ++Row)
    {
        Image.Readable = TIFFReadScanline(Tiff, Line.data(), Row, 0) == 1;
        for (uint32_t Column = 0; Column < Width; ++Column)
        {
            const unsigned char *Pixel = &Line[Column * Samples];
            unsigned char Bytes[4] = {Pixel[0], Pixel[1], Pixel[2], (unsigned char)(Samples == 4 ? Pixel[3] : 255)};
            Image.Rgba.insert(Image.Rgba.end(), Bytes, Bytes + 4);
        }
    }
    TIFFClose(Tiff);
    if (!Image.Readable)
    {
        Image.Complaint = "libtiff cannot read the pixels";
    }
    return Image;
}
