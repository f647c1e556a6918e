#ifndef TESSOM_BENCH_CHILD_PROCESS_H
#define TESSOM_BENCH_CHILD_PROCESS_H

// Runs a benchmark's work in a child process of its own (so that its peak
// memory is its own) and hands its result back through a pipe. The result
// must be a plain record, copied byte by byte; when the child does not
// deliver one, Failed comes back. Also the process's peak memory.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

template <typename Result>
Result RunInChildProcess(const std::function<Result()> &Work, const Result &Failed)
{
    Result Done = Failed;
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return Done;
    pid_t Child = fork();
    if (Child == 0)
    {
        close(Pipe[0]);
        Result Made = Work();
        ssize_t Written = write(Pipe[1], &Made, sizeof(Made));
        _exit(Written == (ssize_t)sizeof(Made) ? 0 : 1);
    }
    close(Pipe[1]);
    if (Child > 0)
    {
        if (read(Pipe[0], &Done, sizeof(Done)) != (ssize_t)sizeof(Done))
            Done = Failed;
        int Status = 0;
        waitpid(Child, &Status, 0);
    }
    close(Pipe[0]);
    return Done;
}

// The process's peak resident memory so far, in megabytes.
inline double PeakResidentMegabytes()
{
    rusage Usage = {};
    getrusage(RUSAGE_SELF, &Usage);
    return (double)Usage.ru_maxrss / 1024.0;
}

#endif
