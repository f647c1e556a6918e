#ifndef TESSOM_TESTS_SCRATCH_DIRECTORY_H
#define TESSOM_TESTS_SCRATCH_DIRECTORY_H

// A fresh empty directory for one test, removed with everything in it when
// the object goes.

#include <string>
#include <vector>

class ScratchDirectory
{
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;

    const std::string &Path() const { return Directory; }
    std::string File(const std::string &Name) const { return Directory + "/" + Name; }
    // Names of the entries in the directory, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string Directory;
};

// The whole contents of a file (empty when it cannot be read).
std::vector<unsigned char> ReadWholeFile(const std::string &Path);
void WriteWholeFile(const std::string &Path, const std::vector<unsigned char> &Bytes);

#endif
