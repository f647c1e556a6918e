// Finding files: FindFirstFileA over the POSIX file system. The last path
// component may hold the wildcards * and ?; the directory part is taken as
// it stands. Only the first match is ever asked for, so the search handle
// carries nothing but its own identity.

#include "standin/win32/windows.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace
{

// Guards both OpenSearches and NextSearch; FindFirstFileA and FindClose hold it while they touch
// either.
std::mutex SearchesLock;
// The set is allocated on first use and not freed, so it stays usable for calls made while static
// objects are being destroyed.
std::set<uintptr_t> &OpenSearches()
{
    static auto *Searches = new std::set<uintptr_t>();
    return *Searches;
}
uintptr_t NextSearch = 0x90000;

// Matches by recursion, one pattern character at a time. With "*.tx?" and "a.txt", the * first
// takes nothing and '.' fails against 'a'; then it takes "a", the ".tx" matches and the ? takes
// the last 't'.
bool WildcardMatch(const char *Pattern, const char *Name)
{
    if (*Pattern == '\0')
    {
        return *Name == '\0';
    }
    if (*Pattern == '*')
    {
        for (const char *Rest = Name;; ++Rest)
        {
            if (WildcardMatch(Pattern + 1, Rest))
            {
                return true;
            }
            // Tested only after the attempt above, so the empty tail is tried too and a trailing *
            // can match nothing.
            if (*Rest == '\0')
            {
                return false;
            }
        }
    }
    return *Name != '\0' && (*Pattern == '?' || *Pattern == *Name) && WildcardMatch(Pattern + 1, Name + 1);
}

void FillFindData(const std::string &Path, const char *Name, LPWIN32_FIND_DATAA Data)
{
    // If lstat fails, the attributes and sizes stay zero. The clearing also supplies the
    // terminator that strncpy leaves out when a name fills all MAX_PATH - 1 characters.
    std::memset(Data, 0, sizeof(*Data));
    struct stat Status;
    if (lstat(Path.c_str(), &Status) == 0)
    {
        Data->dwFileAttributes = S_ISDIR(Status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        // The size is split into 32-bit halves: 5 GiB, 0x140000000, gives 1 here and 0x40000000
        // below.
        Data->nFileSizeHigh = (DWORD)((uint64_t)Status.st_size >> 32);
        Data->nFileSizeLow = (DWORD)((uint64_t)Status.st_size & 0xFFFFFFFF);
    }
    std::strncpy(Data->cFileName, Name, MAX_PATH - 1);
}

// The matching entry's name, or an empty text.
std::string FirstMatch(const std::string &Directory, const std::string &Pattern)
{
    if (Pattern.find_first_of("*?") == std::string::npos)
    {
        struct stat Status;
        return lstat((Directory + Pattern).c_str(), &Status) == 0 ? Pattern : std::string();
    }
    DIR *Listing = opendir(Directory.empty() ? "." : Directory.c_str());
    std::string Found;
    // A directory that cannot be opened skips the loop and leaves Found empty.
    for (dirent *Entry = Listing ? readdir(Listing) : nullptr; Entry && Found.empty();
         Entry = readdir(Listing))
    {
        if (WildcardMatch(Pattern.c_str(), Entry->d_name))
        {
            Found = Entry->d_name;
        }
    }
    if (Listing)
    {
        closedir(Listing);
    }
    return Found;
}

} // namespace

HANDLE WINAPI FindFirstFileA(LPCSTR FileName, LPWIN32_FIND_DATAA FindData)
{
    if (!FileName || !FindData || !*FileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string Path = FileName;
    size_t Slash = Path.find_last_of("/\\");
    std::string Directory = Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
    std::string Pattern = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
    std::string Name = Pattern.empty() ? std::string() : FirstMatch(Directory, Pattern);
    if (Name.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    FillFindData(Directory + Name, Name.c_str(), FindData);
    std::lock_guard<std::mutex> Guard(SearchesLock);
    uintptr_t Search = NextSearch;
    NextSearch += 4;
    OpenSearches().insert(Search);
    return (HANDLE)Search;
}

BOOL WINAPI FindClose(HANDLE Search)
{
    std::lock_guard<std::mutex> Guard(SearchesLock);
    // Erasing the identity makes a second close of the same handle fail.
    if (!OpenSearches().erase((uintptr_t)Search))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
