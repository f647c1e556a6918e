/*
 * Checks FindFirstFileA in a scratch directory that holds a single three-byte file, using exact
 * names, wildcards and paths that match nothing.
 */
#include "standin/win32/windows.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(FindFirstFile, FindsTheFirstEntryMatchingTheLastComponent)
{
    ScratchDirectory Directory;
    WriteWholeFile(Directory.File("rock_TessomCast.tga"), {1, 2, 3});
    // "*" covers a run of characters and "?" a single one. A missing directory and a path ending
    // in a slash fail with the same error as a name without a match.
    const struct
    {
        std::string Name;
        const char *Found; // null: no match
    } Cases[] = {
        {Directory.File("rock_TessomCast.tga"), "rock_TessomCast.tga"},
        {Directory.File("rock_TessomCast.bmp"), nullptr},
        {Directory.File("rock*.tga"), "rock_TessomCast.tga"},
        {Directory.File("rock_TessomCast.tg?"), "rock_TessomCast.tga"},
        {Directory.File("*.bmp"), nullptr},
        {Directory.File("missing/rock_TessomCast.tga"), nullptr},
        {Directory.Path() + "/", nullptr},
    };
    for (const auto &Case : Cases)
    {
        WIN32_FIND_DATAA Data;
        HANDLE Search = FindFirstFileA(Case.Name.c_str(), &Data);
        if (!Case.Found)
        {
            EXPECT_EQ(INVALID_HANDLE_VALUE, Search) << Case.Name;
            EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError()) << Case.Name;
            continue;
        }
        ASSERT_NE(INVALID_HANDLE_VALUE, Search) << Case.Name;
        EXPECT_STREQ(Case.Found, Data.cFileName);
        // The size equals the three bytes written above, so the data describes the file found.
        EXPECT_EQ(3u, Data.nFileSizeLow);
        EXPECT_TRUE(FindClose(Search));
        EXPECT_FALSE(FindClose(Search)) << "a search is closed once";
    }
}

} // namespace
