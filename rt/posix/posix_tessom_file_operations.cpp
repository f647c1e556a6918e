// Whole-file operations on POSIX.

#include "rt/tessom_file_operations.h"

#include "rt/tessom_log.h"
#include "rt/tessom_string.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

void RemoveFile(const char *FileName)
{
    if (FileName)
    {
        unlink(FileName);
    }
}

const char *TemporaryDirectory(void)
{
    enum
    {
        TemporaryPathLimit = 259
    };
    static char Directory[TemporaryPathLimit + 1];
    const char *FromEnvironment = std::getenv("TMPDIR");
    int32 Length = StringLength(FromEnvironment);
    if (Length == 0 || Length > TemporaryPathLimit - 1)
    {
        FromEnvironment = "/tmp/";
        Length = 5;
    }
    StringEquals(Directory, sizeof(Directory), FromEnvironment);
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
