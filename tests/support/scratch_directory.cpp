/*
 * Creates a uniquely named directory under the system's temporary path, lists its entries, and
 * deletes it with its contents on destruction. Two free helpers read and write whole files as raw
 * bytes.
 */
#include "tests/support/scratch_directory.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

ScratchDirectory::ScratchDirectory()
{
    std::string Template = (std::filesystem::temp_directory_path() / "tessom-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so Template holds the real path only once
    // this call has succeeded.
    if (!mkdtemp(Template.data()))
    {
        throw std::runtime_error("cannot create a scratch directory");
    }
    Directory = Template;
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code Ignored;
    // Entries cannot be removed from a directory without its owner's permissions, so these are
    // added back first. Errors go to Ignored because a destructor should not throw.
    std::filesystem::permissions(Directory, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, Ignored);
    std::filesystem::remove_all(Directory, Ignored);
}

std::vector<std::string> ScratchDirectory::Entries() const
{
    std::vector<std::string> Names;
    for (const auto &Entry : std::filesystem::directory_iterator(Directory))
    {
        Names.push_back(Entry.path().filename().string());
    }
    std::sort(Names.begin(), Names.end());
    return Names;
}

std::vector<unsigned char> ReadWholeFile(const std::string &Path)
{
    std::ifstream Stream(Path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string &Path, const std::vector<unsigned char> &Bytes)
{
    std::ofstream Stream(Path, std::ios::binary | std::ios::trunc);
    Stream.write(reinterpret_cast<const char *>(Bytes.data()), (std::streamsize)Bytes.size());
}
