#ifndef TESSOM_TESTS_TEMPORARY_DIRECTORY_H
#define TESSOM_TESTS_TEMPORARY_DIRECTORY_H

// A fresh, empty directory that the system's temporary directory (TMPDIR)
// names while the object lives, so that a test sees every temporary file
// the code under test leaves behind. Header only.

#include "tests/support/scratch_directory.h"

#include <cstdlib>
#include <string>

class TemporaryDirectoryOverride
{
public:
    TemporaryDirectoryOverride()
    {
        const char *Previous = std::getenv("TMPDIR");
        HadPrevious = Previous != nullptr;
        SavedPrevious = Previous ? Previous : "";
        setenv("TMPDIR", (Directory.Path() + "/").c_str(), 1);
    }
    ~TemporaryDirectoryOverride()
    {
        if (HadPrevious)
            setenv("TMPDIR", SavedPrevious.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    TemporaryDirectoryOverride(const TemporaryDirectoryOverride &) = delete;
    TemporaryDirectoryOverride &operator=(const TemporaryDirectoryOverride &) = delete;

    const ScratchDirectory &Scratch() const
    {
        return Directory;
    }
    // Names of what the directory holds, sorted.
    std::vector<std::string> Entries() const
    {
        return Directory.Entries();
    }

private:
    ScratchDirectory Directory;
    bool HadPrevious = false;
    std::string SavedPrevious;
};

#endif
