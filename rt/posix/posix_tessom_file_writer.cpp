// The file writer on POSIX file descriptors.

#include "rt/tessom_file_writer.h"

#include "rt/tessom_crc32.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_platform.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FileWriter *OpenFileWriter(const char *FileName, bool32 Erase)
{
    int Handle = -1;
    if (FileName)
    {
        Handle = open64(FileName, O_WRONLY | O_CREAT | O_CLOEXEC | (Erase ? O_TRUNC : 0), 0666);
    }
    else
    {
        PlatformSetLastError(EINVAL);
    }
    if (Handle < 0)
    {
        ReportWin32Error(false, __FILE__, __LINE__, "CreateFile");
        return nullptr;
    }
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
        Writer->CRC = UpdateCRC32(Writer->CRC, Size, Buffer);
    }
    const uint8 *At = (const uint8 *)Buffer;
    while (Size)
    {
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
