// The default file reader on POSIX file descriptors.

#include "rt/tessom_file_reader.h"

#include "rt/tessom_file_writer.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Reads regular files, or the file behind an open writer, through a FileReader that holds a
// descriptor. Both ways of opening end in ReaderOfHandle, which takes over the descriptor, closes
// it when no reader can be allocated, and registers the functions for closing and reading. Each
// read names its own position, so reads do not depend on one another.
FileReader *ReaderOfHandle(const char *SourceFile, int32 SourceLine, int Handle)
{
    FileReader *Reader = (FileReader *)AllocationCallbacks.Allocate(SourceFile, SourceLine, 4, sizeof(FileReader));
    if (!Reader)
    {
        close(Handle);
        return nullptr;
    }
    InitializeFileReader(SourceFile, SourceLine, CloseWin32FileReader, Win32FileReaderReadAt, Reader);
    Reader->Handle = Handle;
    return Reader;
}

} // namespace

FileReader *OpenWin32FileReader(const char *SourceFile, int32 SourceLine, const char *FileName)
{
    // Opened without waiting, so that a FIFO cannot block; only regular
    // files are read.
    int Handle = FileName ? open64(FileName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK) : -1;
    struct stat64 Status;
    // The open descriptor is examined rather than the name, so what was checked is what gets read.
    if (Handle >= 0 && (fstat64(Handle, &Status) != 0 || !S_ISREG(Status.st_mode)))
    {
        close(Handle);
        Handle = -1;
    }
    return Handle < 0 ? nullptr : ReaderOfHandle(SourceFile, SourceLine, Handle);
}

FileReader *OpenReaderOfWriter(const char *SourceFile, int32 SourceLine, FileWriter *Writer)
{
    // The duplicate stays valid after the writer is closed, but keeps its access mode: the writer
    // must have been opened for reading too, as CreateExclusiveFileWriter does. The two share one
    // file position, which pread64 leaves alone.
    int Handle = Writer ? fcntl(Writer->Handle, F_DUPFD_CLOEXEC, 0) : -1;
    if (Handle < 0)
    {
        ReportWin32Error(false, __FILE__, __LINE__, "DuplicateHandle");
        return nullptr;
    }
    return ReaderOfHandle(SourceFile, SourceLine, Handle);
}

void CloseWin32FileReader(const char *SourceFile, int32 SourceLine, FileReader *Reader)
{
    if (close(Reader->Handle) != 0)
    {
        ReportWin32Error(false, __FILE__, __LINE__, "CloseHandle");
    }
    UnlinkFileReader(Reader);
    AllocationCallbacks.Deallocate(SourceFile, SourceLine, Reader);
}

// Returns the bytes really read: fewer than ByteCount at the end of the file or after an error,
// which is logged as a warning.
uint32 Win32FileReaderReadAt(const char *, int32, FileReader *Reader, uint32 FilePosition, uint32 ByteCount,
                             void *Buffer)
{
    uint8 *At = (uint8 *)Buffer;
    uint32 Total = 0;
    while (Total < ByteCount)
    {
        uint32 Wanted = ByteCount - Total < 0x40000000u ? ByteCount - Total : 0x40000000u;
        // The position is widened before Total is added, so the sum cannot wrap at 32 bits.
        ssize_t Read = pread64(Reader->Handle, At + Total, Wanted, (off64_t)FilePosition + Total);
        if (Read < 0 && errno == EINTR)
        {
            continue;
        }
        if (Read < 0)
        {
            ReportWin32Error(false, __FILE__, __LINE__, "ReadFile");
            break;
        }
        if (Read == 0)
        {
            break;
        }
        Total += (uint32)Read;
    }
    return Total;
}
