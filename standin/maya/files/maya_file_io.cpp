// Scene files on disk (MFileIO), file names (MFileObject), and the file
// operations of plug-in translators.

#include "standin/maya/files/maya_ascii.h"
#include "standin/maya/host/maya_host_state.h"

#include <maya/MFileIO.h>
#include <maya/MFileObject.h>
#include <maya/MPxFileTranslator.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Scene files larger than this are refused rather than read into memory.
const long MaximumSceneFileSize = 256L * 1024 * 1024;

// The path from the file system's root, as Maya names its scene: relative
// paths are taken from the current directory, and "." and ".." parts are
// resolved in the text (links are not followed).
std::string AbsolutePath(const std::string &Path)
{
    // A relative or empty path gets the current directory in front. With "/work" as current
    // directory, "a/../b.ma" becomes "/work/a/../b.ma" and then "/work/b.ma".
    std::string Full = Path;
    if (Path.empty() || Path[0] != '/')
    {
        char Directory[4096];
        // Without a current directory the path goes back unchanged, so a caller may still get a
        // relative one.
        if (!getcwd(Directory, sizeof Directory))
            return Path;
        Full = std::string(Directory) + "/" + Path;
    }
    std::vector<std::string> Parts;
    // The scan starts after the leading slash. Each round cuts out the text up to the next slash,
    // so doubled and trailing slashes give empty parts, which are dropped.
    size_t Start = 1;
    while (Start <= Full.size())
    {
        size_t End = Full.find('/', Start);
        if (End == std::string::npos)
            End = Full.size();
        std::string Part = Full.substr(Start, End - Start);
        if (Part == "..")
        {
            // A ".." at the root has nothing to remove and is ignored: "/../a" gives "/a".
            if (!Parts.empty())
                Parts.pop_back();
        }
        else if (!Part.empty() && Part != ".")
            Parts.push_back(Part);
        Start = End + 1;
    }
    std::string Result;
    for (const std::string &Part : Parts)
        Result += "/" + Part;
    return Result.empty() ? "/" : Result;
}

// No type at all, null or empty, also means Maya ASCII. The file operations below use this to
// choose between the built-in reader and writer and RunTranslator, which therefore gets a type
// that is neither null nor empty.
bool IsMayaAscii(const char *Type)
{
    return !Type || !*Type || std::strcmp(Type, "mayaAscii") == 0;
}

// A plain suffix match that respects case, so ".MB" does not match ".mb". The length test must
// come first, or the subtraction would wrap for a path shorter than the extension.
bool HasExtension(const std::string &Path, const char *Extension)
{
    size_t Length = std::strlen(Extension);
    return Path.size() >= Length && Path.compare(Path.size() - Length, Length, Extension) == 0;
}

// Writes beside the file and renames, so a failed write leaves an existing
// file as it was.
MStatus WriteWholeFile(const std::string &Path, const std::string &Text)
{
    // The temporary sits in the same directory because rename cannot move a file from one file
    // system to another.
    std::string Temporary = Path + ".tmp";
    std::FILE *File = std::fopen(Temporary.c_str(), "wb");
    if (!File)
        return Fail("Unable to write " + Path + ": " + std::strerror(errno));
    bool Written = std::fwrite(Text.data(), 1, Text.size(), File) == Text.size();
    // Kept now because fclose may change errno.
    int Error = errno;
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may reach the disk only then.
    Written = std::fclose(File) == 0 && Written;
    if (Written && std::rename(Temporary.c_str(), Path.c_str()) == 0)
        return MS::kSuccess;
    // Settled before the temporary is removed, as remove can set errno as well.
    Error = errno ? errno : Error;
    std::remove(Temporary.c_str());
    return Fail("Unable to write " + Path + ": " + std::strerror(Error));
}

// Only limits the output to a set of nodes; save, saveAs and exportAll pass null for the whole
// scene. The text is built in memory first, so the disk is not touched until it is complete.
MStatus WriteScene(const std::string &Path, const std::unordered_set<const MayaNode *> *Only)
{
    if (HasExtension(Path, ".mb"))
        return Fail("binary scene files (.mb) are not supported: " + Path);
    std::ostringstream Text;
    WriteMayaAscii(Text, Path, Only);
    return WriteWholeFile(Path, Text.str());
}

// Makes a translator for one operation, runs its reader or writer according to Mode, and deletes
// it again. Scene().FileName is left to the callers, since an export must not rename the scene.
MStatus RunTranslator(const char *Type, const std::string &Path, MPxFileTranslator::FileAccessMode Mode)
{
    const MayaTranslatorEntry *Entry = FindTranslator(Type);
    if (!Entry)
        return Fail("unknown file type '" + std::string(Type) + "'");
    // Open and import read; every other mode is taken as a write.
    bool Reading = Mode == MPxFileTranslator::kOpenAccessMode || Mode == MPxFileTranslator::kImportAccessMode;
    // Options set in the host state win over the defaults the translator was registered with, even
    // when they are an empty string.
    MString Options(HostState().TranslatorOptions ? *HostState().TranslatorOptions : Entry->DefaultOptions);
    MFileObject File;
    File.setFullName(MString(Path));
    MStatus Status = MS::kFailure;
    // Declared outside the try so that the delete below is reached on success, on failure and
    // after an exception; deleting null does nothing.
    MPxFileTranslator *Translator = nullptr;
    try
    {
        Translator = static_cast<MPxFileTranslator *>(Entry->Creator());
        if (!Translator)
            Status = Fail("the " + Entry->Name + " translator could not be made");
        else if (Reading ? !Translator->haveReadMethod() : !Translator->haveWriteMethod())
            Status = Fail("the " + Entry->Name + " translator cannot " + (Reading ? "read" : "write") + " files");
        else
        {
            Status = Reading ? Translator->reader(File, Options, Mode) : Translator->writer(File, Options, Mode);
            // Fail is called here only for its message; the caller still gets the translator's own
            // status.
            if (!Status)
                Fail("the " + Entry->Name + " translator failed on " + Path);
        }
    }
    catch (...)
    {
        // A plug-in's exception ends here and becomes a failed status, so callers need only test
        // the status.
        Status = Fail("the " + Entry->Name + " translator raised an exception");
    }
    delete Translator;
    return Status;
}

// The selected nodes and, for DAG items, everything below them.
std::unordered_set<const MayaNode *> SelectedNodes()
{
    std::unordered_set<const MayaNode *> Nodes;
    std::vector<MayaNode *> Pending;
    MSelectionList &Selection = Scene().Selection;
    for (unsigned Index = 0; Index < Selection.length(); ++Index)
    {
        MObject Node;
        // Selection entries that no longer lead to a live node are skipped.
        if (Selection.getDependNode(Index, Node) && LiveNodeOf(Node))
            Pending.push_back(LiveNodeOf(Node));
    }
    while (!Pending.empty())
    {
        MayaNode *Node = Pending.back();
        Pending.pop_back();
        // Children are queued only the first time a node is met, so selecting both a parent and
        // its child does not walk the child's subtree twice.
        if (Nodes.insert(Node).second)
            Pending.insert(Pending.end(), Node->Children.begin(), Node->Children.end());
    }
    return Nodes;
}
}  // namespace

MStatus ReadSceneFileText(const std::string &Path, std::string &Text)
{
    // Opened without blocking (a FIFO would wait for a writer) and checked
    // to be a regular file before anything is read.
    int Descriptor = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Descriptor < 0)
        return Fail("Unable to open " + Path + ": " + std::strerror(errno));
    struct stat Info;
    // The check is made on the open descriptor, not on the path, so it holds for the very file
    // that is read below.
    if (fstat(Descriptor, &Info) != 0 || !S_ISREG(Info.st_mode))
    {
        close(Descriptor);
        return Fail("Unable to open " + Path + ": it is not a regular file");
    }
    if (Info.st_size > MaximumSceneFileSize)
    {
        close(Descriptor);
        return Fail(Path + " is larger than " + std::to_string(MaximumSceneFileSize) + " bytes");
    }
    std::string Buffer;
    Buffer.reserve((size_t)Info.st_size);
    char Chunk[65536];
    for (;;)
    {
        ssize_t Read = read(Descriptor, Chunk, sizeof Chunk);
        // A signal interrupted the read before any data arrived; trying again loses nothing.
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read < 0)
        {
            int Error = errno;
            close(Descriptor);
            return Fail("Unable to read " + Path + ": " + std::strerror(Error));
        }
        if (Read == 0)
            break;
        // Checked again while reading, because the file can grow after fstat gave its size.
        if ((long)(Buffer.size() + Read) > MaximumSceneFileSize)
        {
            close(Descriptor);
            return Fail(Path + " is larger than " + std::to_string(MaximumSceneFileSize) + " bytes");
        }
        Buffer.append(Chunk, (size_t)Read);
    }
    close(Descriptor);
    // Text changes only here, so after a failure the caller's string is as it was.
    Text.swap(Buffer);
    return MS::kSuccess;
}

// The scene's directory, or the one above it when the scene lies in "scenes": "/proj/scenes/a.ma"
// gives "/proj", "/work/a.ma" gives "/work", and "/scenes/a.ma" gives "/". An unnamed scene gives
// the current directory.
std::string ProjectDirectory()
{
    const std::string &SceneFile = Scene().FileName;
    size_t Slash = SceneFile.find_last_of('/');
    if (SceneFile.empty() || SceneFile == "untitled" || Slash == std::string::npos)
        return ".";
    std::string Directory = Slash == 0 ? "/" : SceneFile.substr(0, Slash);
    size_t Above = Directory.find_last_of('/');
    if (Above != std::string::npos && Directory.substr(Above + 1) == "scenes")
        return Above == 0 ? "/" : Directory.substr(0, Above);
    return Directory;
}

// ---- MFileIO -----------------------------------------------------------

MStatus MFileIO::newFile(bool)
{
    ResetScene();
    return MS::kSuccess;
}

// Maya ASCII is parsed here, other types go to their translator. The ".mb" refusal applies only
// when no other type was asked for.
MStatus MFileIO::open(const MString &FileName, const char *Type, bool)
{
    std::string Path = AbsolutePath(FileName.text());
    if (!IsMayaAscii(Type))
    {
        MStatus Status = RunTranslator(Type, Path, MPxFileTranslator::kOpenAccessMode);
        // The scene takes the translator's file name only once the read has succeeded.
        if (Status)
            Scene().FileName = Path;
        return Status;
    }
    if (HasExtension(Path, ".mb"))
        return Fail("binary scene files (.mb) are not supported: " + Path);
    std::string Text, Error;
    // ReadSceneFileText has already passed the reason to Fail, so a bare status is enough.
    if (!ReadSceneFileText(Path, Text))
        return MS::kFailure;
    if (!ReadMayaAscii(Text, Path, Error))
        return Fail(Error);
    return MS::kSuccess;
}

MStatus MFileIO::save(bool)
{
    // "untitled" stands for a scene without a name; ProjectDirectory treats it the same way.
    if (Scene().FileName == "untitled" || Scene().FileName.empty())
        return Fail("the scene has no file name yet (file -rename)");
    return WriteScene(Scene().FileName, nullptr);
}

MStatus MFileIO::saveAs(const MString &FileName, const char *Type, bool)
{
    std::string Path = AbsolutePath(FileName.text());
    MStatus Status = IsMayaAscii(Type) ? WriteScene(Path, nullptr)
                                       : RunTranslator(Type, Path, MPxFileTranslator::kSaveAccessMode);
    // The scene is renamed only after a successful write, so a failed save leaves later saves
    // going to the old file.
    if (Status)
        Scene().FileName = Path;
    return Status;
}

// Unlike saveAs, an export leaves the scene's own file name alone and uses the path as given,
// without making it absolute.
MStatus MFileIO::exportAll(const MString &FileName, const char *Type)
{
    return IsMayaAscii(Type) ? WriteScene(FileName.text(), nullptr)
                             : RunTranslator(Type, FileName.text(), MPxFileTranslator::kExportAccessMode);
}

MStatus MFileIO::exportSelected(const MString &FileName, const char *Type)
{
    // A translator gets no node list, only the mode that tells it to export the active selection.
    if (!IsMayaAscii(Type))
        return RunTranslator(Type, FileName.text(), MPxFileTranslator::kExportActiveAccessMode);
    std::unordered_set<const MayaNode *> Nodes = SelectedNodes();
    return WriteScene(FileName.text(), &Nodes);
}

MString MFileIO::currentFile()
{
    return MString(Scene().FileName);
}

MStatus MFileIO::setCurrentFile(const MString &FileName)
{
    // An empty name has to be refused here, since AbsolutePath would turn it into the current
    // directory.
    if (FileName.length() == 0)
        return MS::kInvalidParameter;
    Scene().FileName = AbsolutePath(FileName.text());
    return MS::kSuccess;
}

// ---- MFileObject -------------------------------------------------------

MStatus MFileObject::setFullName(const MString &Name)
{
    FullName = Name;
    return MS::kSuccess;
}

MString MFileObject::fullName(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    return FullName;
}

// The directory without its final separator, which path() keeps: "/a/b.ma" gives "/a" here and
// "/a/" there. Both slashes and backslashes count, and a bare file name gives an empty string.
MString MFileObject::rawPath(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    size_t Slash = FullName.text().find_last_of("/\\");
    return Slash == std::string::npos ? MString() : MString(FullName.text().substr(0, Slash));
}

MString MFileObject::path(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    size_t Slash = FullName.text().find_last_of("/\\");
    return Slash == std::string::npos ? MString() : MString(FullName.text().substr(0, Slash + 1));
}

MString MFileObject::name(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    size_t Slash = FullName.text().find_last_of("/\\");
    return Slash == std::string::npos ? FullName : MString(FullName.text().substr(Slash + 1));
}

// True for anything stat can reach, directories included. A missing file is an answer, not an
// error, so ReturnStatus still reports success.
bool MFileObject::exists(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    struct stat Info;
    return stat(FullName.asChar(), &Info) == 0;
}
