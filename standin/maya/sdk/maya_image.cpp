// MImage: images read from files and from the files that file texture
// nodes name.

#include "standin/maya/files/maya_image_files.h"
#include "standin/maya/host/maya_host_state.h"

#include <maya/MImage.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace
{

bool IsAbsolutePath(const std::string &Path)
{
    // The length test protects the three index reads. "C:/a" is absolute, but "C:" and "C:a" are
    // not. The cast is needed because isalpha is undefined for negative char values.
    bool DriveLetter = Path.size() >= 3 && std::isalpha((unsigned char)Path[0]) && Path[1] == ':' &&
                       (Path[2] == '/' || Path[2] == '\\');
    return (!Path.empty() && (Path[0] == '/' || Path[0] == '\\')) || DriveLetter;
}

std::string DirectoryOf(const std::string &Path)
{
    size_t Slash = Path.find_last_of('/');
    // "/a/b.ma" gives "/a", "/b.ma" gives "/" and a bare "b.ma" gives ".".
    return Slash == std::string::npos ? std::string(".") : Slash == 0 ? std::string("/") : Path.substr(0, Slash);
}

std::string BaseNameOf(const std::string &Path)
{
    // Both separators are accepted, so a Windows path such as "C:\tex\wood.png" gives "wood.png"
    // on any platform.
    size_t Slash = Path.find_last_of("/\\");
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::string Joined(const std::string &Directory, const std::string &Name)
{
    // The root already ends in a slash, and the special case avoids "//name".
    return Directory == "/" ? "/" + Name : Directory + "/" + Name;
}

// The places a file texture's name may refer to, in the order they are
// tried (see MImage::readFromTextureNode).
std::vector<std::string> TextureFileCandidates(const std::string &FileName)
{
    std::vector<std::string> Candidates;
    const std::string &SceneFile = Scene().FileName;
    // A scene that has not been saved has no directory of its own, so the current directory is
    // used.
    std::string SceneDirectory =
        SceneFile.empty() || SceneFile == "untitled" ? std::string(".") : DirectoryOf(SceneFile);
    std::string Project = ProjectDirectory();
    std::string SourceImages = Joined(Project, "sourceimages");
    if (IsAbsolutePath(FileName))
        Candidates.push_back(FileName);
    else
    {
        // With scene "/p/scenes/a.ma", project "/p" and name "maps/w.png", the order is
        // "/p/scenes/maps/w.png", "/p/maps/w.png", "/p/sourceimages/maps/w.png" and, from the step
        // below, "/p/sourceimages/w.png".
        Candidates.push_back(Joined(SceneDirectory, FileName));
        Candidates.push_back(Joined(Project, FileName));
        Candidates.push_back(Joined(SourceImages, FileName));
    }
    // This last place also serves absolute names, so a texture whose recorded directory is gone
    // can still be found in the project.
    Candidates.push_back(Joined(SourceImages, BaseNameOf(FileName)));
    std::vector<std::string> Unique;
    // Duplicates do occur: a bare "w.png" gives the same sourceimages path twice. The first one is
    // kept, which preserves the order and avoids a second read of the same file.
    for (const std::string &Candidate : Candidates)
        if (std::find(Unique.begin(), Unique.end(), Candidate) == Unique.end())
            Unique.push_back(Candidate);
    return Unique;
}

bool ReadFileTextureName(MayaNode *Node, std::string &FileName)
{
    MayaAttribute *Attribute = FindNodeAttribute(Node, "fileTextureName");
    MayaPlugValue Value;
    // False means that the attribute is absent or cannot be read. An empty name still returns
    // true, and readFromTextureNode reports that case differently.
    if (!Attribute || !ReadPlugValue(Node, StepsForAttribute(Attribute), Scene().CurrentTime, Value))
        return false;
    FileName = Value.Text;
    return true;
}

// Why the last readFromFile failed.
std::string LastReadError;

}  // namespace

MImage::MImage() {}

MImage::~MImage()
{
    release();
}

void MImage::release()
{
    // The buffer goes back through the function that came with it from the image reader, not
    // through delete.
    if (Pixels && FreePixels)
        FreePixels(Pixels);
    // Clearing the pointers makes release repeatable. Otherwise the destructor would free the same
    // buffer again.
    Pixels = nullptr;
    FreePixels = nullptr;
    Width = Height = Depth = 0;
}

MStatus MImage::readFromFile(const MString &PathName, MPixelType Type)
{
    // The old image goes first, so after any failure the object is empty rather than holding the
    // previous picture.
    release();
    if (Type != kByte)
        return MS::kNotImplemented;
    MayaImagePixels Image;
    if (!ReadImageFile(PathName.text(), Image, LastReadError))
        return MS::kFailure;
    Width = Image.Width;
    Height = Image.Height;
    Depth = Image.HasAlpha ? 4 : 3;
    // The image now owns the buffer, and FreePixels must be stored with it for release to work.
    Pixels = Image.Pixels;
    FreePixels = Image.Free;
    return MS::kSuccess;
}

MStatus MImage::readFromTextureNode(const MObject &FileTextureNode, MPixelType Type)
{
    release();
    MayaNode *Node = LiveNodeOf(FileTextureNode);
    std::string FileName;
    // The null test must come before Node->Kind is read. These cases return kInvalidParameter
    // without a message.
    if (!Node || !KindIsA(Node->Kind, MFn::kFileTexture) || !ReadFileTextureName(Node, FileName))
        return MS::kInvalidParameter;
    if (FileName.empty())
    {
        EmitMayaMessage(MayaMessageWarning, "file: " + Node->Name + " names no texture file");
        return MS::kFailure;
    }
    std::string Tried;
    for (const std::string &Candidate : TextureFileCandidates(FileName))
    {
        MStatus Status = readFromFile(MString(Candidate), Type);
        // An unsupported pixel type would fail for every candidate, so the search stops at once.
        if (Status || Status == MS::kNotImplemented)
            return Status;
        // The reason has to be saved now, because the next attempt may overwrite LastReadError.
        Tried += (Tried.empty() ? "" : ", ") + Candidate + ": " + LastReadError;
    }
    EmitMayaMessage(MayaMessageWarning,
                    "file: " + Node->Name + " cannot read texture file \"" + FileName + "\" (tried " + Tried + ")");
    return MS::kFailure;
}

MStatus MImage::getSize(unsigned &ImageWidth, unsigned &ImageHeight) const
{
    ImageWidth = Width;
    ImageHeight = Height;
    // Without an image both sizes are 0 and the status is kFailure.
    return Pixels ? MS::kSuccess : MS::kFailure;
}

unsigned MImage::depth() const
{
    return Depth;
}

unsigned char *MImage::pixels() const
{
    // The buffer still belongs to the image: the pointer is good only until the next read, a
    // release or the destructor.
    return Pixels;
}

MImage::MPixelType MImage::pixelType() const
{
    return Pixels ? kByte : kUnknown;
}
