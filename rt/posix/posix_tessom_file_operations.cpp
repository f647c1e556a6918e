// Whole-file operations on POSIX.

#include "rt/tessom_file_operations.h"

#include "rt/tessom_log.h"
#include "rt/tessom_platform.h"
#include "rt/tessom_string.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Replaces whole files by way of a partial file, and answers small questions about files and the
// temporary directory. BeginFileReplacement follows the links of the name, checks that the target
// may be replaced and opens the partial file; the caller writes through the returned writer;
// EndFileReplacement then renames the partial file over the target or removes it. The
// FileReplacement carries target, partial name, permissions and writer from one call to the other,
// so both need the same record.
enum
{
    // As many links as the system itself follows in one name.
    SymbolicLinkLimit = 40
};

// FileName with its symbolic links followed, as far as they lead: the name
// of a file, of something else, or of nothing yet. False (logged) when the
// links go round or the name grows too long.
bool32 FollowSymbolicLinks(const char *FileName, char (&Target)[TemporaryFileNameCapacity])
{
    if (StringLength(FileName) >= (int32)sizeof(Target))
    {
        Log(LogError, LogOriginFileFormat, "%s(%d): The file name %s is too long", __FILE__, __LINE__, FileName);
        return false;
    }
    StringEquals(Target, sizeof(Target), FileName);
    for (int32 Hop = 0; Hop < SymbolicLinkLimit; ++Hop)
    {
        struct stat64 Status;
        // A name that does not exist ends the walk with success as well, since the target may be a
        // file still to be created.
        if (lstat64(Target, &Status) != 0 || !S_ISLNK(Status.st_mode))
        {
            return true;
        }
        char Link[TemporaryFileNameCapacity];
        // readlink adds no terminating zero, so one byte is held back for it.
        ssize_t Length = readlink(Target, Link, sizeof(Link) - 1);
        if (Length < 0)
        {
            return true; // gone meanwhile: the name itself is the target
        }
        Link[Length] = 0;
        // A relative link is relative to the directory that holds it.
        const char *Slash = std::strrchr(Target, '/');
        // Kept is the length of the directory part that stays. With Target "/a/b/link" and the
        // link text "../c", the last slash is at 4, Kept is 5 and the result is "/a/b/../c". An
        // absolute link, or a Target without a slash, keeps nothing.
        int32 Kept = Link[0] == '/' || !Slash ? 0 : (int32)(Slash - Target) + 1;
        if (Kept + Length >= (int32)sizeof(Target))
        {
            break;
        }
        std::memcpy(Target + Kept, Link, (size_t)Length + 1);
    }
    Log(LogError, LogOriginFileFormat, "%s(%d): The symbolic links of %s do not lead to a file", __FILE__, __LINE__,
        FileName);
    return false;
}

uint32 NewFilePermissions(void)
{
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // permissions 0644.
    mode_t Mask = umask(0);
    umask(Mask);
    return 0666u & ~(uint32)Mask;
}

// The permission bits the replacement takes; false (logged) when the target
// may not be replaced.
bool32 CheckReplaceableTarget(const char *FileName, const char *Target, uint32 *Mode)
{
    struct stat64 Status;
    if (stat64(Target, &Status) != 0)
    {
        // A target that is not there is fine and gets the permissions of a new file; any other
        // failure leaves its state unknown, so the replacement is refused.
        if (errno != ENOENT)
        {
            ReportWin32Error(true, __FILE__, __LINE__, "GetFileAttributes");
            return false;
        }
        *Mode = NewFilePermissions();
        return true;
    }
    if (!S_ISREG(Status.st_mode))
    {
        Log(LogError, LogOriginFileFormat, "%s(%d): %s is not a regular file; it was not replaced", __FILE__,
            __LINE__, FileName);
        return false;
    }
    // Write permission as the user has it; a file without any write bit is
    // read-only also for whoever may pass through permissions.
    if ((Status.st_mode & 0222) == 0 || access(Target, W_OK) != 0)
    {
        Log(LogError, LogOriginFileFormat, "%s(%d): %s is read-only; it was not replaced", __FILE__, __LINE__,
            FileName);
        return false;
    }
    *Mode = (uint32)Status.st_mode & 0777u;
    return true;
}

} // namespace

void RemoveFile(const char *FileName)
{
    if (FileName)
    {
        unlink(FileName);
    }
}

// The result ends in a slash and lies in a static buffer that each call fills again; the caller
// must not free it.
const char *TemporaryDirectory(void)
{
    enum
    {
        TemporaryPathLimit = 259
    };
    static char Directory[TemporaryPathLimit + 1];
    const char *FromEnvironment = std::getenv("TMPDIR");
    int32 Length = StringLength(FromEnvironment);
    // At most 258 characters are taken, which leaves room for an added slash and the terminating
    // zero in the 260 bytes.
    if (Length == 0 || Length > TemporaryPathLimit - 1)
    {
        FromEnvironment = "/tmp/";
        Length = 5;
    }
    StringEquals(Directory, sizeof(Directory), FromEnvironment);
    // Runs before the test for a final slash, so that a trailing backslash counts as one and is
    // not doubled.
    for (char *At = Directory; *At; ++At)
    {
        if (*At == '\\')
        {
            *At = '/';
        }
    }
    if (Directory[Length - 1] != '/')
    {
        Directory[Length] = '/';
        Directory[Length + 1] = 0;
    }
    return Directory;
}

// 0 stands for an empty file as well as for a failure; only the log tells them apart.
uint32 FileSizeOf(const char *FileName)
{
    struct stat64 Status;
    if (!FileName || stat64(FileName, &Status) != 0)
    {
        Log(LogError, LogOriginFileFormat, "%s(%d): Unable to get file size for %s", __FILE__, __LINE__, FileName);
        return 0;
    }
    if ((uint64)Status.st_size > 0xFFFFFFFFu)
    {
        Log(LogError, LogOriginFileFormat, "%s(%d): File %s is too long (> 4 gigs)", __FILE__, __LINE__, FileName);
        return 0;
    }
    return (uint32)Status.st_size;
}

// False also for a null name and for one that cannot be examined, so a missing file passes as
// acceptable.
bool32 IsNonRegularFile(const char *FileName)
{
    struct stat64 Status;
    return FileName && stat64(FileName, &Status) == 0 && !S_ISREG(Status.st_mode);
}

FileWriter *BeginFileReplacement(FileReplacement *Replacement, const char *FileName, const char *Tag)
{
    // Cleared before anything can fail, so that EndFileReplacement after a failed start finds no
    // writer and touches no file.
    Replacement->Writer = nullptr;
    Replacement->Partial[0] = 0;
    if (!FollowSymbolicLinks(FileName, Replacement->Target) ||
        !CheckReplaceableTarget(FileName, Replacement->Target, &Replacement->Mode))
    {
        return nullptr;
    }
    char Name[TemporaryFileNameCapacity];
    // The partial file lies beside the target, as rename cannot cross file systems. Target
    // "out.bin" with Tag "x" gives "out.bin.x.partial".
    int Length = std::snprintf(Name, sizeof(Name), "%s.%s.partial", Replacement->Target, Tag);
    if (Length < 0 || Length >= (int)sizeof(Name))
    {
        Log(LogError, LogOriginFileFormat, "%s(%d): The file name %s is too long", __FILE__, __LINE__, FileName);
        return nullptr;
    }
    // Partial receives the name really created, which may carry a suffix such as ".1" when the
    // plain name was taken.
    Replacement->Writer = CreateExclusiveFileWriter(Name, sizeof(Replacement->Partial), Replacement->Partial);
    return Replacement->Writer;
}

bool32 EndFileReplacement(FileReplacement *Replacement, bool32 Keep)
{
    FileWriter *Writer = Replacement->Writer;
    if (!Writer)
    {
        return false;
    }
    Replacement->Writer = nullptr;
    bool32 Replaced = Keep;
    // The file was created with mode 0600, so it gets its final permissions here. The contents are
    // flushed before the rename, lest a crash leave the target's name on incomplete data.
    if (Replaced && (fchmod(Writer->Handle, (mode_t)Replacement->Mode) != 0 || fsync(Writer->Handle) != 0))
    {
        ReportWin32Error(true, __FILE__, __LINE__, "FlushFileBuffers");
        Replaced = false;
    }
    // The close stands left of the && so that the writer is released even when Replaced is already
    // false.
    Replaced = CloseFileWriter(Writer) && Replaced;
    if (Replaced && std::rename(Replacement->Partial, Replacement->Target) != 0)
    {
        ReportWin32Error(true, __FILE__, __LINE__, "MoveFileEx");
        Replaced = false;
    }
    // Reached by a dropped replacement (Keep false) and by every failure above; the old target is
    // still in place.
    if (!Replaced)
    {
        unlink(Replacement->Partial);
    }
    return Replaced;
}
