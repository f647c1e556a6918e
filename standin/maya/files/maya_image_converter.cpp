// Maya's image converter: any image the host reads into an IFF file.

#include "standin/maya/files/maya_image_converter.h"

#include "standin/maya/files/maya_iff_files.h"
#include "standin/maya/files/maya_image_files.h"

#include <cctype>
#include <new>

namespace
{
const char Usage[] = "usage: imgcvt [-t iff] [-f type] source destination";

// Only Text is lowered, so End must be given in lower case: "A.IFF" matches ".iff", but nothing
// would match ".IFF".
bool EndsWith(const std::string &Text, const std::string &End)
{
    if (Text.size() < End.size())
        return false;
    for (size_t Index = 0; Index < End.size(); ++Index)
        if (std::tolower((unsigned char)Text[Text.size() - End.size() + Index]) != End[Index])
            return false;
    return true;
}

// An IFF file, or any other image MImage reads.
bool ReadSourceImage(const std::string &Path, MayaIffImage &Image, std::string &Error)
{
    // IFF files are already decoded into a MayaIffImage. Other formats arrive in a separate buffer
    // with the same layout (RGBA, bottom row first), so their bytes are copied unchanged.
    if (IsIffImageFile(Path))
        return ReadIffFile(Path, Image, Error);
    MayaImagePixels Pixels;
    if (!ReadImageFile(Path, Pixels, Error))
        return false;
    Image.Width = Pixels.Width;
    Image.Height = Pixels.Height;
    Image.HasAlpha = Pixels.HasAlpha;
    // The buffer belongs to this function once ReadImageFile succeeds. A failed copy is noted
    // rather than returned at once, so that Free runs on both paths.
    bool Copied = true;
    try
    {
        Image.Pixels.assign(Pixels.Pixels, Pixels.Pixels + (size_t)Pixels.Width * Pixels.Height * 4);
    }
    catch (const std::bad_alloc &)
    {
        Error = "out of memory";
        Copied = false;
    }
    Pixels.Free(Pixels.Pixels);
    return Copied;
}
}  // namespace

std::string RunImageConverter(const std::vector<std::string> &Arguments)
{
    std::string Type, Source, Destination;
    std::vector<std::string> Paths;
    for (size_t Index = 0; Index < Arguments.size(); ++Index)
    {
        const std::string &Word = Arguments[Index];
        // An option needs a word after it. As the last word, "-t" falls through to the next branch
        // and is reported as unknown, while a lone "-" counts as a path.
        if ((Word == "-t" || Word == "-f") && Index + 1 < Arguments.size())
        {
            if (Word == "-t")
                Type = Arguments[Index + 1];
            ++Index;
        }
        else if (Word.size() > 1 && Word[0] == '-')
            return "imgcvt: unknown option " + Word + "\n" + Usage;
        else
            Paths.push_back(Word);
    }
    if (Paths.size() != 2)
        return Usage;
    Source = Paths[0];
    Destination = Paths[1];
    // With -t iff the destination may have any name. Both type checks come before the source is
    // opened.
    if (Type.empty() && !EndsWith(Destination, ".iff"))
        return "imgcvt: cannot tell the type to write " + Destination + " as: give -t iff";
    if (!Type.empty() && Type != "iff")
        return "imgcvt: cannot write images of type " + Type;
    MayaIffImage Image;
    std::string Error;
    // The source is decoded whole before WriteIffFile is called, so a source that cannot be read
    // leaves an existing destination as it was.
    if (!ReadSourceImage(Source, Image, Error))
        return "imgcvt: cannot read " + Source + ": " + Error;
    if (!WriteIffFile(Destination, Image, Error))
        return "imgcvt: " + Error;
    return std::string();
}
