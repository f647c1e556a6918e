/*
 * Opens a path and hands over a blocking descriptor, which the caller must close, or -1 with
 * nothing left open.
 */
#include "standin/maya/files/maya_regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const std::string &Path, std::string &Error, long long *Size)
{
    int File = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (File < 0)
    {
        Error = std::strerror(errno);
        return -1;
    }
    struct stat Status;
    // fstat asks the open descriptor, not the path, so the file checked is the one later read.
    if (fstat(File, &Status) != 0 || !S_ISREG(Status.st_mode))
    {
        Error = "not a regular file";
        close(File);
        return -1;
    }
    int Flags = fcntl(File, F_GETFL);
    fcntl(File, F_SETFL, Flags & ~O_NONBLOCK);
    if (Size)
        *Size = (long long)Status.st_size;
    return File;
}
