#ifndef TESSOM_PLATFORM_H
#define TESSOM_PLATFORM_H

// Kernel services the runtime stands on: the thread's last error and its
// text, the performance counter, sleeping, the process id, the tracked
// allocator's lock and file positioning. Implemented per platform in
// rt/posix/; nothing above the runtime calls these directly.

#include "rt/tessom_types.h"

// The calling thread's last error code (0 for none) and setting it.
int32 PlatformLastError(void);
void PlatformSetLastError(int32 Error);

// The system's text for an error code, written into Buffer (always
// terminated, BufferSize at least 1); returns Buffer.
const char *PlatformErrorText(int32 Error, uint32 BufferSize, char *Buffer);

// A monotonic counter and its ticks per second (never 0).
uint64 PlatformPerformanceCounter(void);
uint64 PlatformPerformanceFrequency(void);

// Suspends the calling thread for at least Milliseconds.
void PlatformSleepMilliseconds(uint32 Milliseconds);

uint32 PlatformProcessId(void);
// Writes Length bytes of Text to the process's standard error stream as they
// are (nothing is buffered); failures are ignored.
void PlatformWriteStandardError(const char *Text, uint32 Length);

// One process-wide recursive lock, held by the tracked allocator while it
// links, unlinks or walks its blocks. The same thread may enter it again.
void EnterAllocatorLock(void);
void LeaveAllocatorLock(void);

enum FilePointerMethod
{
    FilePointerBegin = 0,
    FilePointerCurrent = 1,
    FilePointerEnd = 2
};

// Moves the file position of Handle by Distance from Method's origin and
// returns the new position; 0xFFFFFFFF when that fails (a warning naming
// "SetFilePointer" is logged).
uint32 SetFilePointerChecked(int32 Handle, int32 Distance, int32 Method);

#endif
