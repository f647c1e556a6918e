// Kernel services on POSIX: process heap, error texts, clock, sleep, the
// standard error stream, the allocator's lock, file positioning.

#include "rt/tessom_platform.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

// Gives the runtime its memory, clock, lock, error and file position services on top of the C
// library and POSIX. Errors travel in errno: a failing call leaves its code there,
// PlatformSetLastError can supply one, and ReportWin32Error turns it into a log line. A report
// must therefore follow its failure directly, before another call changes errno.
void *PlatformHeapAlloc(uint32 Size)
{
    // malloc(0) may answer null; the heap always gives a block.
    return std::malloc(Size ? Size : 1);
}

void PlatformHeapFree(void *Block)
{
    std::free(Block);
}

int32 PlatformLastError(void)
{
    return errno;
}

void PlatformSetLastError(int32 Error)
{
    errno = Error;
}

const char *PlatformErrorText(int32 Error, uint32 BufferSize, char *Buffer)
{
    // The GNU strerror_r may return a static text instead of filling Buffer.
    const char *Text = strerror_r(Error, Buffer, BufferSize);
    if (Text != Buffer)
    {
        std::strncpy(Buffer, Text ? Text : "unknown win32 error", BufferSize - 1);
        // strncpy writes no terminating zero when the text fills the space, so it is set here;
        // BufferSize must be at least 1.
        Buffer[BufferSize - 1] = 0;
    }
    return Buffer;
}

// Counts nanoseconds, to match PlatformPerformanceFrequency: 2 seconds and 5 nanoseconds give
// 2000000005. The clock is monotonic, so setting the system time does not make it jump.
uint64 PlatformPerformanceCounter(void)
{
    timespec Now;
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return (uint64)Now.tv_sec * 1000000000u + (uint64)Now.tv_nsec;
}

uint64 PlatformPerformanceFrequency(void)
{
    return 1000000000u;
}

void PlatformSleepMilliseconds(uint32 Milliseconds)
{
    timespec Remaining;
    Remaining.tv_sec = Milliseconds / 1000;
    Remaining.tv_nsec = (long)(Milliseconds % 1000) * 1000000L;
    // An interrupted nanosleep stores the time still left in Remaining, so the next round sleeps
    // just the rest. 1500 milliseconds start as 1 second and 500000000 nanoseconds.
    while (nanosleep(&Remaining, &Remaining) != 0 && errno == EINTR)
    {
    }
}

uint32 PlatformProcessId(void)
{
    return (uint32)getpid();
}

void PlatformWriteStandardError(const char *Text, uint32 Length)
{
    while (Length)
    {
        ssize_t Written = write(STDERR_FILENO, Text, Length);
        if (Written < 0 && errno == EINTR)
        {
            continue;
        }
        // A failed write drops the rest of the text without a report.
        if (Written <= 0)
        {
            return;
        }
        Text += Written;
        Length -= (uint32)Written;
    }
}

// Recursive, so a thread that holds the lock may enter again; each EnterAllocatorLock needs its
// own LeaveAllocatorLock.
static pthread_mutex_t AllocatorLock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

void EnterAllocatorLock(void)
{
    pthread_mutex_lock(&AllocatorLock);
}

void LeaveAllocatorLock(void)
{
    pthread_mutex_unlock(&AllocatorLock);
}

// Any Method other than end or current counts from the start. A failed seek is logged and answers
// 0xFFFFFFFF.
uint32 SetFilePointerChecked(int32 Handle, int32 Distance, int32 Method)
{
    int Whence = Method == FilePointerEnd ? SEEK_END : Method == FilePointerCurrent ? SEEK_CUR : SEEK_SET;
    off64_t Position = lseek64(Handle, Distance, Whence);
    if (Position < 0)
    {
        ReportWin32Error(false, __FILE__, __LINE__, "SetFilePointer");
        return 0xFFFFFFFFu;
    }
    return (uint32)Position;
}

void ReportWin32Error(bool32 IsError, const char *SourceFile, int32 SourceLine, const char *FunctionName)
{
    // Read before anything else here, since the calls below may change errno.
    int32 Error = PlatformLastError();
    if (Error == 0)
    {
        return;
    }
    char Text[256];
    PlatformErrorText(Error, sizeof(Text), Text);
    Log(IsError ? LogError : LogWarning, LogOriginWin32, "%s(%d): %s failed with error \"%s\" at %s(%d)",
        __FILE__, __LINE__, FunctionName, Text, SourceFile, SourceLine);
}
