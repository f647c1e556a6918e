// Texture images as the Maya 4.0 build reads them: the texture node's file
// is found and copied into the temporary directory, converted to IFF with
// Maya's image converter (run through MEL's system), and loaded through
// Maya's image library into one block, the record followed by its pixels.

#include "export/maya/tessom_maya_materials.h"

#include "export/maya/tessom_maya_export_context.h"
#include "rt/tessom_file_operations.h"
#include "rt/tessom_file_reader.h"
#include "rt/tessom_file_writer.h"
#include "rt/tessom_format.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

#include <maya/ImageLibrary.h>
#include <maya/MFileIO.h>
#include <maya/MFileObject.h>
#include <maya/MGlobal.h>

#include <cstddef>
#include <cstring>

namespace
{

const uint32 ConversionNameCapacity = 4096;
// The names of the two temporary files of the conversion running now.
char TextureCopyName[ConversionNameCapacity];
char ConvertedTextureName[ConversionNameCapacity];

const int32 TopDownRowsOption = 0x10000;
const int32 OptionsTurnedOff[] = {0x40000, 0x100000, 0x200000};
// Pixels of one image stay below 2 GB, so that the record's block can be had.
const uint32 MaximumImageBytes = 0x7FFFFFFFu - sizeof(MayaTextureImage);

// The name from its last '/' or '\\' on, without that separator; the whole
// name when it has none.
const char *FileNamePart(const char *Name)
{
    const char *Part = Name;
    for (const char *At = Name; *At; ++At)
    {
        if (*At == '/' || *At == '\\')
        {
            Part = At + 1;
        }
    }
    return Part;
}

// The file name's extension from its last '.' on, looked for in the name
// part only ("C:/my.dir/file" has none); empty when there is none.
const char *FileNameExtension(const char *Name)
{
    const char *Part = FileNamePart(Name);
    const char *Dot = std::strrchr(Part, '.');
    return Dot ? Dot : Part + std::strlen(Part);
}

// Formats the two temporary names; false when either does not fit its
// buffer (a cut name could name another file).
bool32 FormatConversionNames(const MObject &Node, const char *Extension)
{
    char Pointer[NodePointerTextSize];
    FormatNodePointer(Node.record(), Pointer);
    const char *Directory = TemporaryDirectory();
    int32 CopyLength =
        FormatText(ConversionNameCapacity, TextureCopyName, "%s/__tsmimgcvt%s%s", Directory, Pointer, Extension);
    int32 ConvertedLength =
        FormatText(ConversionNameCapacity, ConvertedTextureName, "%s/__tsmimgcvt%s.iff", Directory, Pointer);
    return CopyLength < (int32)ConversionNameCapacity - 1 && ConvertedLength < (int32)ConversionNameCapacity - 1;
}

// Text as one single-quoted shell word: every quote closes the word, is
// given escaped and opens it again, so nothing in it is a shell word of
// its own.
MString ShellWord(const char *Text)
{
    MString Word("'");
    for (const char *At = Text; *At; ++At)
    {
        Word += *At == '\'' ? MString("'\\''") : MString(At, 1);
    }
    return Word + "'";
}

// Text as a double-quoted MEL string.
MString MelString(const MString &Text)
{
    MString Quoted("\"");
    for (const char *At = Text.asChar(); *At; ++At)
    {
        switch (*At)
        {
        case '"': Quoted += "\\\""; break;
        case '\\': Quoted += "\\\\"; break;
        case '\n': Quoted += "\\n"; break;
        case '\r': Quoted += "\\r"; break;
        case '\t': Quoted += "\\t"; break;
        default: Quoted += MString(At, 1);
        }
    }
    return Quoted + "\"";
}

MString MelResult(const MString &Command)
{
    MString Result;
    MGlobal::executeCommand(Command, Result, false, false);
    return Result;
}

// Copies Source over the texture's copy; logs where the texture was and
// was not found.
bool32 CopyTextureToTemp(const char *Source)
{
    bool32 Copied = false;
    FileReader *Reader = OpenFileReader(Source);
    if (Reader)
    {
        FileWriter *Writer = OpenFileWriter(TextureCopyName, true);
        uint8 Buffer[16384];
        uint32 Total = 0;
        Copied = Writer && CopyReaderToWriter(Writer, Reader, sizeof Buffer, Buffer, &Total);
        Copied = CloseFileWriter(Writer) && Copied;
        CloseFileReader(Reader);
    }
    if (Copied)
    {
        Log(LogError, LogOriginMaya, "%s(%d): (texture located as \"%s\")", __FILE__, __LINE__, Source);
    }
    else
    {
        Log(LogError, LogOriginMaya, "%s(%d): (texture not found as \"%s\")", __FILE__, __LINE__, Source);
    }
    return Copied;
}

// The name itself, then its file name beside the scene file, then in the
// project's texture folder.
bool32 LocateTexture(const char *FileName)
{
    if (CopyTextureToTemp(FileName))
    {
        return true;
    }
    MString Name(FileNamePart(FileName));
    MFileObject Scene;
    Scene.setFullName(MFileIO::currentFile());
    if (CopyTextureToTemp((Scene.rawPath() + "/" + Name).asChar()))
    {
        return true;
    }
    MString Rule = MelResult("workspace -rte \"textures\"");
    MString Folder = MelResult("workspace -en " + MelString(Rule));
    return CopyTextureToTemp((Folder + "/" + Name).asChar());
}

// Runs the converter on the copy; any output is its complaint.
bool32 ConvertTextureCopy(const char *FileName)
{
    MString Command = MString("imgcvt -t iff ") + ShellWord(TextureCopyName) + " " + ShellWord(ConvertedTextureName);
    MString Output = MelResult("system " + MelString(Command) + ";");
    if (Output.length() == 0)
    {
        return true;
    }
    Log(LogError, LogOriginMaya, "%s(%d): Unable to convert image for texture %s.", __FILE__, __LINE__, FileName);
    Log(LogError, LogOriginMaya, "%s(%d): (Maya reported \"%s\")", __FILE__, __LINE__, Output.asChar());
    return false;
}

MayaTextureImage *NewTextureImage(uint32 Width, uint32 Height)
{
    MayaTextureImage *Image = nullptr;
    int32 Record = MultiAllocPointer(&Image, sizeof(MayaTextureImage));
    MultiAllocInnerPointer(Record, offsetof(MayaTextureImage, Pixels), Width * Height * 4);
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    Image->HasAlpha = false;
    Image->Width = Width;
    Image->Height = Height;
    Image->ByteSize = Width * Height * 4;
    Image->Image = nullptr;
    return Image;
}

// Library pixels are blue, green, red, alpha: swapped into the order of
// the other builds' images, and their alpha looked at.
void FinishPixels(MayaTextureImage *Image)
{
    uint8 *Pixel = Image->Pixels;
    for (uint32 Index = 0; Index < Image->Width * Image->Height; ++Index, Pixel += 4)
    {
        uint8 Blue = Pixel[0];
        Pixel[0] = Pixel[2];
        Pixel[2] = Blue;
        Image->HasAlpha = Image->HasAlpha || Pixel[3] != 255;
    }
}

MayaTextureImage *LoadConvertedImage(ILhandle File, const char *FileName)
{
    ILctrl(File, TopDownRowsOption, 1);
    for (int32 Option : OptionsTurnedOff)
    {
        ILctrl(File, Option, 0);
    }
    int Width = 0, Height = 0;
    if (ILgetsize(File, &Width, &Height) != 0 || Width <= 0 || Height <= 0)
    {
        Log(LogError, LogOriginMaya, "%s(%d): Unable to convert image \"%s\" (ILgetsize)", __FILE__, __LINE__, FileName);
        return nullptr;
    }
    MayaTextureImage *Image = nullptr;
    if ((uint64)Width * (uint64)Height * 4 <= MaximumImageBytes)
    {
        Image = NewTextureImage((uint32)Width, (uint32)Height);
    }
    if (!Image)
    {
        Log(LogError, LogOriginMaya, "%s(%d): Unable to allocate memory for %s texture conversion", __FILE__, __LINE__,
            FileName);
        return nullptr;
    }
    if (ILload(File, Image->Pixels, 0) != 0)
    {
        Log(LogError, LogOriginMaya, "%s(%d): Unable to convert image for texture %s (ILload)", __FILE__, __LINE__,
            FileName);
        TessomDeallocate(Image);
        return nullptr;
    }
    FinishPixels(Image);
    return Image;
}

MayaTextureImage *ReadConvertedFile(const char *FileName)
{
    if (!LocateTexture(FileName))
    {
        Log(LogError, LogOriginMaya, "%s(%d): Unable to locate texture image \"%s\".", __FILE__, __LINE__, FileName);
        return nullptr;
    }
    if (!ConvertTextureCopy(FileName))
    {
        return nullptr;
    }
    ILhandle File = ILopen(ConvertedTextureName, "r");
    if (!File)
    {
        Log(LogError, LogOriginMaya, "%s(%d): Unable to convert image \"%s\" (ILopen)", __FILE__, __LINE__, FileName);
        return nullptr;
    }
    MayaTextureImage *Image = LoadConvertedImage(File, FileName);
    ILclose(File);
    return Image;
}

} // namespace

void FormatNodePointer(const void *Pointer, char (&Text)[NodePointerTextSize])
{
    static const char Digits[] = "0123456789abcdef";
    uintptr_t Value = (uintptr_t)Pointer;
    for (int32 Digit = NodePointerTextSize - 2; Digit >= 0; --Digit, Value >>= 4)
    {
        Text[Digit] = Digits[Value & 15];
    }
    Text[NodePointerTextSize - 1] = '\0';
}

MayaTextureImage *ReadTextureNodeImageThroughImageLibrary(const MObject &Node)
{
    MString FileName = GetStringAttribute(Node, "fileTextureName");
    if (!FormatConversionNames(Node, FileNameExtension(FileName.asChar())))
    {
        Log(LogError, LogOriginMaya, "%s(%d): Unable to convert image for texture %s.", __FILE__, __LINE__,
            FileName.asChar());
        return nullptr;
    }
    MayaTextureImage *Image = ReadConvertedFile(FileName.asChar());
    // Whatever happened, neither temporary file stays.
    RemoveFile(TextureCopyName);
    RemoveFile(ConvertedTextureName);
    return Image;
}
