// Texture images as the Maya 4.0 build reads them: found in three places,
// copied into the temporary directory, converted by the host's image
// converter through MEL's system, loaded through the image library, and
// handed over top row first; no temporary file stays, whatever happens.

#include "export/maya/tessom_maya_materials.h"

#include "export/tessom_tool_interface.h"
#include "rt/tessom_file_operations.h"
#include "standin/maya/mel/maya_mel.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"
#include "tests/support/maya_test_scene.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_image_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace
{

// Names in the directory, sorted.
std::vector<std::string> EntriesOf(const std::string &Directory)
{
    std::vector<std::string> Names;
    // A directory that cannot be opened gives the same empty list as an empty one.
    if (DIR *Listing = opendir(Directory.c_str()))
    {
        while (dirent *Entry = readdir(Listing))
            if (std::string(Entry->d_name) != "." && std::string(Entry->d_name) != "..")
                Names.push_back(Entry->d_name);
        closedir(Listing);
    }
    // readdir gives names in no set order; sorting lets the lists be compared as a whole.
    std::sort(Names.begin(), Names.end());
    return Names;
}

// Tests name the texture with TextureNamed, then call Read, which keeps its result in Image for
// the checks and for TearDown. A second texture needs ResetMayaScene first, so that "wood" stands
// for the new node.
class ImageLibraryReadTest : public MayaTestScene
{
protected:
    void TearDown() override
    {
        // Image is null here when the last read failed or none was made, so FreeTextureImage has
        // to accept null.
        FreeTextureImage(nullptr, Image);
        MayaTestScene::TearDown();
    }

    // The file texture node "wood" naming FileName.
    void TextureNamed(const std::string &FileName)
    {
        // The name goes through QuoteMelString so that quotes and backslashes in it stay part of
        // the string MEL parses.
        Mel("createNode file -n wood; setAttr wood.ftn -type \"string\" " + QuoteMelString(FileName));
    }
    MayaTextureImage *Read()
    {
        // The image of an earlier read is freed first, so a test may read again and again; the
        // pointer returned stays the fixture's to free.
        FreeTextureImage(nullptr, Image);
        Image = ReadTextureNodeImageThroughImageLibrary(NodeNamed("wood"));
        return Image;
    }
    // The temporary name of the node's files: the temporary directory, then
    // __tsmimgcvt and the node's record in 8 hexadecimal digits.
    std::string TemporaryName(const std::string &Ending)
    {
        char Pointer[16];
        // Zeros pad the number to 8 digits: a record at 0xabcd gives 0000abcd. With the
        // terminating null that takes 9 of the 16 characters.
        std::snprintf(Pointer, sizeof Pointer, "%08x", (unsigned)(uintptr_t)NodeNamed("wood").record());
        return std::string(TemporaryDirectory()) + "/__tsmimgcvt" + Pointer + Ending;
    }
    // The texture search's lines, in order, without their source place.
    std::vector<std::string> SearchLines() const
    {
        std::vector<std::string> Lines;
        for (const CapturedLogMessage &Each : Logged.Messages())
        {
            // Cutting from "(texture " drops what stands before it in the message; messages
            // without it, such as "Unable to convert image for texture", are passed over.
            size_t Start = Each.Text.find("(texture ");
            if (Start != std::string::npos)
            {
                // Lines that report a found texture are expected as errors too, not only those for
                // a missing one.
                EXPECT_EQ(LogError, Each.Type) << Each.Text;
                EXPECT_EQ(LogOriginMaya, Each.Origin) << Each.Text;
                Lines.push_back(Each.Text.substr(Start));
            }
        }
        return Lines;
    }

    // Its Entries show what a read leaves behind. The textures the tests write lie elsewhere, so
    // an empty list is expected while they still exist.
    TemporaryDirectoryOverride Temporary;
    LogCapture Logged;
    MayaTextureImage *Image = nullptr;
};

TEST_F(ImageLibraryReadTest, AFoundTextureIsReadTopRowFirstInOneBlockAndItsFilesGo)
{
    std::vector<unsigned char> Rgba = DistinctPixels(2, 2);
    std::string Wood = TemporaryFile("wood.tga");
    WriteTgaFile(Wood, 2, 2, Rgba, true);
    TextureNamed(Wood);
    ASSERT_NE(nullptr, Read()) << Output();
    EXPECT_EQ((std::vector<std::string>{"(texture located as \"" + Wood + "\")"}), SearchLines());
    EXPECT_EQ(2u, GetImageWidth(Image));
    EXPECT_EQ(2u, GetImageHeight(Image));
    // 2 x 2 pixels of 4 bytes make 16 bytes, and a row of them 8.
    EXPECT_EQ(16u, Image->ByteSize);
    EXPECT_EQ(nullptr, Image->Image);
    EXPECT_EQ(8, GetImageStride(Image));
    EXPECT_EQ(Image->Pixels, GetImagePixels(Image)) << "the first stored row is the top row";
    EXPECT_EQ(reinterpret_cast<uint8 *>(Image + 1), Image->Pixels) << "the pixels follow the record";
    EXPECT_EQ(Rgba, std::vector<unsigned char>(Image->Pixels, Image->Pixels + 16));
    EXPECT_TRUE(ImageHasAlpha(Image));
    EXPECT_EQ(std::vector<std::string>(), Temporary.Entries());
}

TEST_F(ImageLibraryReadTest, AlphaIsThereWhenAnyPixelIsNotOpaque)
{
    // The third case writes no alpha channel at all, so its last alpha of 0 must not reach the
    // image.
    struct Case
    {
        unsigned char LastAlpha;
        bool WithAlpha, HasAlpha;
    } Cases[] = {{255, true, false}, {254, true, true}, {0, false, false}};
    std::string Wood = TemporaryFile("wood.tga");
    TextureNamed(Wood);
    for (const Case &Each : Cases)
    {
        // 24 bytes, opaque but for the last one, which is the last pixel's alpha: a search for
        // alpha that stops early would miss the 254.
        std::vector<unsigned char> Rgba(3 * 2 * 4, 255);
        Rgba.back() = Each.LastAlpha;
        WriteTgaFile(Wood, 3, 2, Rgba, Each.WithAlpha);
        ASSERT_NE(nullptr, Read()) << Output();
        EXPECT_EQ(Each.HasAlpha, (bool)ImageHasAlpha(Image)) << (int)Each.LastAlpha;
        // Byte 3 is the first pixel's alpha, which must read as opaque even when the file has no
        // alpha channel.
        EXPECT_EQ(255, GetImagePixels(Image)[3]);
    }
}

TEST_F(ImageLibraryReadTest, TheTextureIsLookedForAsNamedThenBesideTheSceneThenInTheProjectsTextures)
{
    // A project as Maya lays it out; the name as saved on another machine.
    std::string Project = TemporaryFile("project");
    // The empty name makes the project folder itself and has to come first, since mkdir makes one
    // level at a time.
    for (const char *Folder : {"", "/scenes", "/textures"})
        mkdir((Project + Folder).c_str(), 0700);
    Mel("file -rn " + QuoteMelString(Project + "/scenes/walk.ma"));
    // The folder part of the saved name is cut at its backslashes: the other two places are tried
    // with wood.tga alone.
    const std::string Saved = "C:\\art\\wood.tga", Beside = Project + "/scenes/wood.tga",
                      InProject = Project + "/textures/wood.tga";
    const std::string NotAsSaved = "(texture not found as \"" + Saved + "\")";
    // File is the one place that holds the texture, empty for none; Lines is the search expected
    // up to that place.
    struct Case
    {
        std::string File;
        std::vector<std::string> Lines;
    } Cases[] = {
        {Beside, {NotAsSaved, "(texture located as \"" + Beside + "\")"}},
        {InProject,
         {NotAsSaved, "(texture not found as \"" + Beside + "\")", "(texture located as \"" + InProject + "\")"}},
        {"", {NotAsSaved, "(texture not found as \"" + Beside + "\")", "(texture not found as \"" + InProject + "\")"}},
    };
    TextureNamed(Saved);
    for (const Case &Each : Cases)
    {
        SCOPED_TRACE(Each.File);
        // Both places are emptied, or the file of the case before would be found first.
        std::remove(Beside.c_str());
        std::remove(InProject.c_str());
        if (!Each.File.empty())
            WriteTgaFile(Each.File, 2, 2, DistinctPixels(2, 2), true);
        Logged.Clear();
        EXPECT_EQ(!Each.File.empty(), Read() != nullptr);
        EXPECT_EQ(Each.Lines, SearchLines());
        // This complaint comes only when all three places have failed, and it gives the name as
        // saved.
        EXPECT_EQ(Each.File.empty(), Logged.Contains("Unable to locate texture image \"" + Saved + "\"."));
        EXPECT_EQ(std::vector<std::string>(), Temporary.Entries());
    }
}

TEST_F(ImageLibraryReadTest, NamesWithQuotesSpacesAndSemicolonsAreOnlyFileNames)
{
    // The extension, the folder and the temporary directory all carry what a
    // shell or MEL would act on.
    std::string Odd = TemporaryFile("it's \"odd\"; touch pwned");
    std::string TemporaryFolder = Temporary.Scratch().File("tmp $(x) 'y'; `z`") + "/";
    mkdir(Odd.c_str(), 0700);
    mkdir(TemporaryFolder.c_str(), 0700);
    // The conversion's files now go into the odd folder. At the end that folder has to be empty
    // and be the only entry of the directory around it.
    setenv("TMPDIR", TemporaryFolder.c_str(), 1);
    // The copy takes over the extension, so its quotes and semicolon end up in the converter's
    // command as well.
    std::string Wood = Odd + "/wood.t'g\"a; touch pwned";
    WriteTgaFile(Wood, 2, 2, DistinctPixels(2, 2), true);
    TextureNamed(Wood);
    ASSERT_NE(nullptr, Read()) << Output();
    EXPECT_EQ(DistinctPixels(2, 2), std::vector<unsigned char>(Image->Pixels, Image->Pixels + 16));
    EXPECT_FALSE(Logged.Contains("Unable"));
    EXPECT_EQ(std::vector<std::string>({"tmp $(x) 'y'; `z`"}), Temporary.Entries());
    EXPECT_EQ(std::vector<std::string>(), EntriesOf(TemporaryFolder));
    struct stat Info;
    // A shell that acted on the names would run "touch pwned" and leave this file in the working
    // directory or in the temporary folder.
    EXPECT_NE(0, stat("pwned", &Info));
    EXPECT_NE(0, stat((TemporaryFolder + "pwned").c_str(), &Info));
}

TEST_F(ImageLibraryReadTest, TheCopyTakesTheExtensionOfTheFileNameAndTheNodesFullPointer)
{
    // Not an image: the converter's complaint names the copy.
    struct Case
    {
        // A dot in a folder's name starts no extension, and the letters' case is kept. The name
        // with the backslash is a single file beside my.dir here.
        std::string Name, Ending;
    } Cases[] = {{"my.dir/wood", ""}, {"my.dir/wood.TGA", ".TGA"}, {"my.dir\\wood.png", ".png"}};
    mkdir(TemporaryFile("my.dir").c_str(), 0700);
    for (const Case &Each : Cases)
    {
        SCOPED_TRACE(Each.Name);
        ResetMayaScene();
        std::string Path = TemporaryFile(Each.Name);
        WriteFile(Path, "not an image");
        TextureNamed(Path);
        Logged.Clear();
        EXPECT_EQ(nullptr, Read());
        EXPECT_TRUE(Logged.Contains("Unable to convert image for texture " + Path + "."));
        // The colon right after the name matters: with an empty Ending, a copy that had taken
        // ".dir/wood" as its extension would not match.
        EXPECT_TRUE(Logged.Contains("(Maya reported \"imgcvt: cannot read " + TemporaryName(Each.Ending) + ":"))
            << Logged.Messages().back().Text;
        EXPECT_EQ(std::vector<std::string>(), Temporary.Entries());
    }
    // The conversion's own name: where it cannot be written, the converter
    // says so.
    std::string Wood = TemporaryFile("wood.tga");
    WriteTgaFile(Wood, 2, 2, DistinctPixels(2, 2), true);
    ResetMayaScene();
    TextureNamed(Wood);
    // A directory under the conversion's name keeps the converter from creating its file there.
    mkdir(TemporaryName(".iff").c_str(), 0700);
    Logged.Clear();
    EXPECT_EQ(nullptr, Read());
    EXPECT_TRUE(Logged.Contains("(Maya reported \"imgcvt: cannot create " + TemporaryName(".iff") + ":"));
    // Once the test's own directory is gone, nothing may remain: the copy made before the failed
    // conversion was removed.
    rmdir(TemporaryName(".iff").c_str());
    EXPECT_EQ(std::vector<std::string>(), Temporary.Entries());
}

TEST(NodePointerNames, APointerIsWrittenInEveryDigitOfItsWidth)
{
    // Leading zeros stay, so every node's names have one length and shape.
    struct Case
    {
        uintptr_t Pointer;
        const char *Text;
    } Cases[] = {{0x0000abcd, "0000abcd"}, {0xfedcba98, "fedcba98"}, {0, "00000000"}, {0x10, "00000010"}};
    for (const Case &Each : Cases)
    {
        // NodePointerTextSize has to cover the digits and the terminating null.
        char Text[NodePointerTextSize];
        FormatNodePointer(reinterpret_cast<const void *>(Each.Pointer), Text);
        EXPECT_STREQ(Each.Text, Text);
    }
}

TEST_F(ImageLibraryReadTest, EveryFailedAllocationLeavesNoImageNoFileAndNoLeak)
{
    std::string Wood = TemporaryFile("wood.tga");
    WriteTgaFile(Wood, 4, 3, DistinctPixels(4, 3), true);
    TextureNamed(Wood);
    // Each pass fails one allocation, the first, then the second and so on, until a pass ends
    // without reaching the one to fail.
    for (int Fail = 0;; ++Fail)
    {
        SCOPED_TRACE(Fail);
        void *Marker = MarkLeakCheck();
        bool Failed = false;
        {
            // The inner block ends the faults before the checks below, which allocate too.
            AllocationFaults Faults;
            Faults.FailOnly(Fail);
            // Called directly rather than through the fixture's Read, which would hold the image
            // past the leak check.
            MayaTextureImage *Read = ReadTextureNodeImageThroughImageLibrary(NodeNamed("wood"));
            Failed = Faults.Failed();
            EXPECT_EQ(Failed, Read == nullptr);
            FreeTextureImage(nullptr, Read);
        }
        EXPECT_TRUE(ReportLeaksSince(Marker));
        EXPECT_EQ(std::vector<std::string>(), Temporary.Entries());
        if (!Failed)
            break;
    }
    // The log is not cleared between passes, so one pass that reports the failed allocation is
    // enough.
    EXPECT_TRUE(Logged.Contains("Unable to allocate memory for " + Wood + " texture conversion"));
}

TEST_F(ImageLibraryReadTest, ANameTooLongForItsBufferTouchesNoFile)
{
    // Cut to 4096 characters, the copy's name would name another file.
    std::string Wood = TemporaryFile("wood." + std::string(4100, 'x'));
    TextureNamed(Wood);
    EXPECT_EQ(nullptr, Read());
    EXPECT_TRUE(Logged.Contains("Unable to convert image for texture " + Wood + "."));
    // The name is refused before the search starts, so not even a "not found" line is logged.
    EXPECT_EQ(std::vector<std::string>(), SearchLines());
}

TEST_F(ImageLibraryReadTest, AnImageFileNamedByPathIsNeverRead)
{
    // The file is a valid TGA image, so the null result comes from LoadImageFile itself, which
    // also logs nothing.
    std::string Wood = TemporaryFile("wood.tga");
    WriteTgaFile(Wood, 2, 2, DistinctPixels(2, 2), true);
    EXPECT_EQ(nullptr, LoadImageFile(Wood.c_str()));
    EXPECT_TRUE(Logged.Messages().empty());
}

} // namespace
