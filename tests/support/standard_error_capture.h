#ifndef TESSOM_TESTS_STANDARD_ERROR_CAPTURE_H
#define TESSOM_TESTS_STANDARD_ERROR_CAPTURE_H

// Takes what the process writes to its standard error stream (file
// descriptor 2, so also what loaded plug-ins write) while the object lives,
// through a pipe that a thread of its own drains: a file size limit set
// meanwhile does not cut it. Header only.

#include <string>
#include <thread>
#include <unistd.h>

class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        if (pipe(Pipe) != 0)
            return;
        Saved = dup(STDERR_FILENO);
        dup2(Pipe[1], STDERR_FILENO);
        close(Pipe[1]);
        Drain = std::thread([this] {
            char Buffer[4096];
            ssize_t Read;
            while ((Read = read(Pipe[0], Buffer, sizeof(Buffer))) > 0)
                Taken.append(Buffer, (size_t)Read);
        });
    }
    ~StandardErrorCapture() { Text(); }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    // Ends the capture (standard error is as before) and gives what was
    // written.
    const std::string &Text()
    {
        if (Saved >= 0)
        {
            dup2(Saved, STDERR_FILENO); // the pipe's last writer goes: the thread sees its end
            close(Saved);
            Saved = -1;
            Drain.join();
            close(Pipe[0]);
        }
        return Taken;
    }

private:
    int Pipe[2] = {-1, -1};
    int Saved = -1;
    std::thread Drain;
    std::string Taken;
};

#endif
