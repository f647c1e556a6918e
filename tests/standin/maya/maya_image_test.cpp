/*
 * Checks how MImage reads pictures, using image files that the tests write themselves into a
 * temporary folder. The pixel tests build a known RGBA picture with its top row first, write it as
 * TGA or TIFF, read it back and compare the result with the same picture turned bottom up. One
 * test loads a good image before each bad one, to show that a failed read also drops the old
 * pixels. The last two go through a texture node, where the scene's path and the node's file name
 * together decide which files are tried.
 */
#include "tests/support/maya_test_scene.h"
#include "tests/support/test_image_files.h"

#include <maya/MImage.h>

#include <filesystem>
#include <sys/stat.h>

namespace
{
class ImageTest : public MayaTestScene
{
protected:
    // A picture whose every byte differs: pixel i holds 16 i + 1 .. 16 i + 4.
    static std::vector<unsigned char> Picture(int Width, int Height)
    {
        // The cast comes before the multiplication, so the size is worked out in size_t and not in
        // int.
        std::vector<unsigned char> Rgba((size_t)Width * Height * 4);
        // The cast keeps the low eight bits, so values start again at 1 after 16 pixels. Rows of
        // the 19 pixel wide picture still differ: row 1 starts at pixel 19, whose first byte is 16
        // * 19 + 1 = 305, stored as 49.
        for (size_t Byte = 0; Byte < Rgba.size(); ++Byte)
            Rgba[Byte] = (unsigned char)(16 * (Byte / 4) + Byte % 4 + 1);
        return Rgba;
    }
    // The picture's rows bottom first, as MImage holds them, with alpha 255
    // when the file has none.
    static std::vector<unsigned char> BottomUp(const std::vector<unsigned char> &Rgba, int Width, int Height,
                                               bool WithAlpha)
    {
        std::vector<unsigned char> Rows;
        // Row has to be signed, or the test for >= 0 would never end the loop. For a 2 by 2
        // picture, bytes 8 to 15 are copied first and bytes 0 to 7 after them.
        for (int Row = Height - 1; Row >= 0; --Row)
            Rows.insert(Rows.end(), Rgba.begin() + (size_t)Row * Width * 4,
                        Rgba.begin() + (size_t)(Row + 1) * Width * 4);
        if (!WithAlpha)
            for (size_t Alpha = 3; Alpha < Rows.size(); Alpha += 4)
                Rows[Alpha] = 255;
        return Rows;
    }
    static std::vector<unsigned char> Pixels(const MImage &Image)
    {
        // Copies four bytes per pixel whatever the depth, since an image of depth 3 is stored that
        // way too. Callers assert a successful read first, because a failed one leaves no pixels
        // to copy.
        unsigned Width = 0, Height = 0;
        Image.getSize(Width, Height);
        return std::vector<unsigned char>(Image.pixels(), Image.pixels() + (size_t)Width * Height * 4);
    }
    void MakeDirectory(const std::string &Path) { std::filesystem::create_directories(TemporaryFile(Path)); }
};

TEST_F(ImageTest, ReadsRgbaPixelsBottomRowFirst)
{
    std::vector<unsigned char> Rgba = Picture(2, 2);
    WriteTgaFile(TemporaryFile("two.tga"), 2, 2, Rgba, true);
    MImage Image;
    ASSERT_TRUE(Image.readFromFile(TemporaryFile("two.tga").c_str()));
    unsigned Width = 0, Height = 0;
    EXPECT_TRUE(Image.getSize(Width, Height));
    EXPECT_EQ(Width, 2u);
    EXPECT_EQ(Height, 2u);
    EXPECT_EQ(Image.depth(), 4u);
    EXPECT_EQ(Image.pixelType(), MImage::kByte);
    EXPECT_EQ(Pixels(Image), BottomUp(Rgba, 2, 2, true));
}

// In the 3 by 2 picture the bottom row starts at pixel 3, so the image must begin with 49, 50, 51,
// 255: the colours as written, and 255 in place of the picture's own fourth byte, 52.
TEST_F(ImageTest, AnImageWithoutAlphaHasDepthThreeAndFourBytesPerPixel)
{
    std::vector<unsigned char> Rgba = Picture(3, 2);
    WriteTgaFile(TemporaryFile("rgb.tga"), 3, 2, Rgba, false);
    MImage Image;
    ASSERT_TRUE(Image.readFromFile(TemporaryFile("rgb.tga").c_str()));
    EXPECT_EQ(Image.depth(), 3u);
    EXPECT_EQ(Pixels(Image), BottomUp(Rgba, 3, 2, false));
}

TEST_F(ImageTest, TiffsKeepTheirStoredColoursInStripsAndTiles)
{
    // Strips are read as stored, so unassociated alpha leaves the colours
    // of transparent pixels alone; tiles go through libtiff's RGBA reader.
    const struct
    {
        bool Alpha, Tiled;
    } Cases[] = {{true, false}, {false, false}, {false, true}};
    for (const auto &Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Alpha ? "alpha" : "no alpha") + (Case.Tiled ? ", tiled" : ", strips"));
        // TIFF tile sides are multiples of 16, so a 19 by 3 picture cannot fill whole tiles and
        // the tiled case must cut off the padding.
        std::vector<unsigned char> Rgba = Picture(19, 3);
        // The first pixel becomes transparent but keeps the colours 1, 2, 3. A reader that
        // multiplied colours by alpha would return zeros there.
        Rgba[3] = 0;
        std::string Path = TemporaryFile("image.tif");
        WriteTiffFile(Path, 19, 3, Rgba, Case.Alpha, Case.Tiled);
        MImage Image;
        ASSERT_TRUE(Image.readFromFile(Path.c_str()));
        EXPECT_EQ(Image.depth(), Case.Alpha ? 4u : 3u);
        EXPECT_EQ(Pixels(Image), BottomUp(Rgba, 19, 3, Case.Alpha));
    }
}

TEST_F(ImageTest, UnreadableFilesFailAndLeaveTheImageEmpty)
{
    WriteFile(TemporaryFile("text.png"), "not an image");
    WriteTgaFile(TemporaryFile("good.tga"), 1, 1, Picture(1, 1), true);
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a reader
    // that simply opened the path would hang the test.
    std::string Fifo = TemporaryFile("fifo.tga");
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    for (const std::string &Path : {TemporaryFile("text.png"), TemporaryFile("missing.tga"), Fifo, TemporaryFile("")})
    {
        SCOPED_TRACE(Path);
        MImage Image;
        // Loading a good picture first gives the failing read something to clear.
        ASSERT_TRUE(Image.readFromFile(TemporaryFile("good.tga").c_str()));
        EXPECT_FALSE(Image.readFromFile(Path.c_str()));
        // Starting from 1 shows that getSize writes zeros even when it reports failure.
        unsigned Width = 1, Height = 1;
        EXPECT_FALSE(Image.getSize(Width, Height));
        EXPECT_EQ(Width + Height, 0u);
        EXPECT_EQ(Image.pixels(), nullptr);
        EXPECT_EQ(Image.depth(), 0u);
    }
}

TEST_F(ImageTest, TextureNodesFindRelativeFilesBesideTheSceneAndInTheProject)
{
    // project/scenes/shot.ma; project/sourceimages/wood.tga; the scene's
    // own folder holds maps/stone.tga.
    MakeDirectory("project/scenes/maps");
    MakeDirectory("project/sourceimages");
    WriteTgaFile(TemporaryFile("project/sourceimages/wood.tga"), 1, 1, Picture(1, 1), true);
    WriteTgaFile(TemporaryFile("project/scenes/maps/stone.tga"), 2, 1, Picture(2, 1), true);
    std::string ScenePath = TemporaryFile("project/scenes/shot.ma");
    WriteFile(ScenePath, "//Maya ASCII 2018 scene\ncreateNode file -n \"tex\";\n");
    Mel("file -o \"" + ScenePath + "\"");
    // The width tells which file was found: stone.tga is 2 pixels wide and wood.tga is 1. The last
    // two names are absolute paths to folders the test never creates, and must still lead to the
    // project's wood.tga. The four backslashes become two in the MEL text and one in the
    // attribute.
    const struct
    {
        const char *FileName;
        unsigned Width;
    } Cases[] = {{"maps/stone.tga", 2},
                 {"sourceimages/wood.tga", 1},
                 {"wood.tga", 1},
                 {"C:\\\\Users\\\\artist\\\\sourceimages\\\\wood.tga", 1},
                 {"/elsewhere/sourceimages/wood.tga", 1}};
    for (const auto &Case : Cases)
    {
        SCOPED_TRACE(Case.FileName);
        Mel(std::string("setAttr tex.ftn -type \"string\" \"") + Case.FileName + "\"");
        MImage Image;
        ASSERT_TRUE(Image.readFromTextureNode(NodeNamed("tex"))) << Output();
        unsigned Width = 0, Height = 0;
        Image.getSize(Width, Height);
        EXPECT_EQ(Width, Case.Width);
    }
}

TEST_F(ImageTest, AMissingTextureFileWarnsWithEveryPathTried)
{
    // No scene has been opened, so the folders tried are relative to the current one and the
    // reported paths start with "./".
    Mel("createNode file -n tex; setAttr tex.ftn -type \"string\" \"maps/gone.png\"; createNode lambert -n shader");
    MImage Image;
    EXPECT_FALSE(Image.readFromTextureNode(NodeNamed("tex")));
    EXPECT_TRUE(Said(MayaMessageWarning, "tex cannot read texture file \"maps/gone.png\" (tried ./maps/gone.png: "))
        << Output();
    EXPECT_TRUE(Said(MayaMessageWarning, "./sourceimages/gone.png: No such file or directory)")) << Output();
    // Without this, messages from the first read would still be there for the next check to
    // search.
    Messages.clear();
    Mel("setAttr tex.ftn -type \"string\" \"\"");
    EXPECT_FALSE(Image.readFromTextureNode(NodeNamed("tex")));
    EXPECT_TRUE(Said(MayaMessageWarning, "file: tex names no texture file")) << Output();
    EXPECT_EQ(Image.readFromTextureNode(NodeNamed("shader")), MS::kInvalidParameter);
}

} // namespace
