#ifndef TESSOM_TESTS_FILE_SIZE_LIMIT_H
#define TESSOM_TESTS_FILE_SIZE_LIMIT_H

// Limits the size of every file the process writes while it lives, so that
// writes past the limit fail as on a full disk (also for root, who passes
// through permissions).

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t Bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &Old);
        rlimit Limited = {Bytes, Old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &Limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &Old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit Old;
};

#endif
