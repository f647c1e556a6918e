// The file writer on POSIX file descriptors.

#include "rt/tessom_file_writer.h"

#include "rt/tessom_crc32.h"
#include "rt/tessom_file_operations.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_platform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Creates files and writes them through a FileWriter, which joins a descriptor with a running CRC.
// The three ways of opening end in WriterOfHandle, which takes over the descriptor and closes it
// if no writer can be allocated. Writes go to the descriptor's current position, which the seek
// functions move, and enter the CRC between FileWriterStartCRC and FileWriterStopCRC.
// CloseFileWriter gives back both descriptor and record.
enum
{
    // Names tried for a file created exclusively: the name, then the name
    // with ".1" to ".99".
    ExclusiveNameTries = 100
};

FileWriter *WriterOfHandle(int Handle)
{
    FileWriter *Writer = (FileWriter *)TessomAllocate(sizeof(FileWriter));
    if (!Writer)
    {
        close(Handle);
        return nullptr;
    }
    Writer->Handle = Handle;
    Writer->CRCActive = false;
    Writer->CRC = 0;
    return Writer;
}

void RefuseNonRegularFile(const char *FileName)
{
    Log(LogError, LogOriginFileFormat, "%s(%d): %s is not a regular file; it was not opened for writing", __FILE__,
        __LINE__, FileName);
}

} // namespace

FileWriter *OpenFileWriter(const char *FileName, bool32 Erase)
{
    // A FIFO or device must neither block the open nor be written: it is
    // opened without waiting and refused by what it turns out to be.
    int Handle = -1;
    if (!FileName)
    {
        // ReportWin32Error stays silent when the last error is 0, so a null name needs an error of
        // its own.
        PlatformSetLastError(EINVAL);
    }
    else if (IsNonRegularFile(FileName))
    {
        RefuseNonRegularFile(FileName);
        return nullptr;
    }
    else
    {
        Handle = open64(FileName, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    }
    if (Handle < 0)
    {
        ReportWin32Error(false, __FILE__, __LINE__, "CreateFile");
        return nullptr;
    }
    struct stat64 Status;
    // Checked again on the descriptor, because the name may have come to mean something else since
    // the first check.
    if (fstat64(Handle, &Status) != 0 || !S_ISREG(Status.st_mode))
    {
        close(Handle);
        RefuseNonRegularFile(FileName);
        return nullptr;
    }
    // Not waiting was wanted for the open alone; the writes that follow use the normal blocking
    // mode.
    fcntl(Handle, F_SETFL, fcntl(Handle, F_GETFL) & ~O_NONBLOCK);
    // Erased only now, not by a flag of the open, so that nothing is cut before the file is known
    // to be regular. Without Erase the old contents stay and writing starts at position 0.
    if (Erase && ftruncate64(Handle, 0) != 0)
    {
        ReportWin32Error(false, __FILE__, __LINE__, "CreateFile");
        close(Handle);
        return nullptr;
    }
    return WriterOfHandle(Handle);
}

// CreatedName receives the name that was made: with "a" and "a.1" already present, it is "a.2". It
// must hold NameCapacity bytes, and a name that does not fit ends the search.
FileWriter *CreateExclusiveFileWriter(const char *FileName, uint32 NameCapacity, char *CreatedName)
{
    int Handle = -1;
    for (int32 Try = 0; FileName && Handle < 0 && Try < ExclusiveNameTries; ++Try)
    {
        int Length = Try == 0 ? std::snprintf(CreatedName, NameCapacity, "%s", FileName)
                              : std::snprintf(CreatedName, NameCapacity, "%s.%d", FileName, Try);
        if (Length < 0 || (uint32)Length >= NameCapacity)
        {
            PlatformSetLastError(ENAMETOOLONG);
            break;
        }
        // O_EXCL makes the test for an existing file and the creation one step, so an existing
        // file is not opened. Read access lets OpenReaderOfWriter read the data back.
        Handle = open64(CreatedName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a taken name is worth another try; any other error would meet the next name too.
        if (Handle < 0 && errno != EEXIST)
        {
            break;
        }
    }
    if (Handle < 0)
    {
        if (!FileName)
        {
            PlatformSetLastError(EINVAL);
        }
        ReportWin32Error(false, __FILE__, __LINE__, "CreateFile");
        return nullptr;
    }
    FileWriter *Writer = WriterOfHandle(Handle);
    if (!Writer)
    {
        unlink(CreatedName); // made here, so it is ours to remove
    }
    return Writer;
}

FileWriter *OpenTemporaryFileWriter(const char *FileName)
{
    char Created[TemporaryFileNameCapacity];
    FileWriter *Writer = CreateExclusiveFileWriter(FileName, sizeof(Created), Created);
    // A file without a name lives until its last descriptor is closed, so nothing is left behind
    // even if the process ends early.
    if (Writer && unlink(Created) != 0)
    {
        ReportWin32Error(false, __FILE__, __LINE__, "DeleteFile");
        CloseFileWriter(Writer);
        return nullptr;
    }
    return Writer;
}

// A null writer counts as closed. False means that the system reported an error, perhaps for data
// written earlier; the record is freed either way, so Writer must not be used again.
bool32 CloseFileWriter(FileWriter *Writer)
{
    if (!Writer)
    {
        return true;
    }
    bool32 Closed = close(Writer->Handle) == 0;
    if (!Closed)
    {
        ReportWin32Error(false, __FILE__, __LINE__, "CloseHandle");
    }
    TessomDeallocate(Writer);
    return Closed;
}

uint32 FileWriterTell(FileWriter *Writer)
{
    return SetFilePointerChecked(Writer->Handle, 0, FilePointerCurrent);
}

// Offset is signed, so one call reaches at most position 0x7FFFFFFF from the start.
uint32 FileWriterSeekSet(FileWriter *Writer, int32 Offset)
{
    return SetFilePointerChecked(Writer->Handle, Offset, FilePointerBegin);
}

uint32 FileWriterSeekEnd(FileWriter *Writer, int32 Offset)
{
    return SetFilePointerChecked(Writer->Handle, Offset, FilePointerEnd);
}

uint32 FileWriterSeekCurrent(FileWriter *Writer, int32 Offset)
{
    return SetFilePointerChecked(Writer->Handle, Offset, FilePointerCurrent);
}

bool32 FileWriterWrite(FileWriter *Writer, uint32 Size, const void *Buffer)
{
    if (Writer->CRCActive)
    {
        // Taken over the whole buffer before the first write, so after a failed write the CRC also
        // covers bytes that did not reach the file. It follows the order of the calls, not the
        // file positions.
        Writer->CRC = UpdateCRC32(Writer->CRC, Size, Buffer);
    }
    const uint8 *At = (const uint8 *)Buffer;
    while (Size)
    {
        // write may take fewer bytes than asked, so the loop goes on with the rest. A Size of
        // 0x50000000 is asked for as 0x40000000 first and, if that is taken whole, 0x10000000
        // next.
        ssize_t Written = write(Writer->Handle, At, Size < 0x40000000u ? Size : 0x40000000u);
        if (Written < 0 && errno == EINTR)
        {
            continue;
        }
        if (Written <= 0)
        {
            if (Written == 0 || errno == 0)
            {
                PlatformSetLastError(EIO); // a short write still has to be reported
            }
            ReportWin32Error(false, __FILE__, __LINE__, "WriteFile");
            return false;
        }
        At += Written;
        Size -= (uint32)Written;
    }
    return true;
}

void FileWriterStartCRC(FileWriter *Writer)
{
    Writer->CRCActive = true;
    Writer->CRC = StartCRC32();
}

uint32 FileWriterStopCRC(FileWriter *Writer)
{
    Writer->CRCActive = false;
    return FinishCRC32(Writer->CRC);
}
