// TessomProxMap and TessomTexPack, run in the stand-in host with the plug-in
// loaded as Maya loads it.

#include "rt/tessom_types.h"
#include "tests/support/image_readers.h"
#include "tests/support/maya_test_scene.h"
#include "tests/support/test_image_files.h"

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Drives the two commands through MEL and checks what they leave behind against numbers worked by
// hand. MakeMesh and MakeFileTexture put nodes into the scene and ImageFile writes source pixels.
// A test then runs a command and reads its result back, the proximity map as text through Numbers
// and the packed image from disk through ReadPacked and Pixel. Refusals are looked for in the
// host's messages, which a test clears first when an earlier command could have left the same
// text.
class ToolCommandsTest : public MayaPluginTestScene
{
protected:
    ToolCommandsTest() : MayaPluginTestScene(TESSOM_MAYA6_0_PLUGIN) {}

    // A triangle mesh "<Name>Shape" under the transform Name, its transform
    // moved by Offset.
    void MakeMesh(const std::string &Name, const std::vector<real32> &Points, const std::string &Offset = "0 0 0")
    {
        // Three coordinates make a vertex. The edges and the face below are fixed at one triangle,
        // so Points must hold exactly nine numbers.
        int Count = (int)Points.size() / 3;
        std::ostringstream Mel;
        // Nine significant digits carry a 32-bit float through text unchanged, so a coordinate
        // such as -4/3 reaches the scene as the value the test computed with.
        Mel << std::setprecision(9);
        Mel << "createNode transform -n " << Name << "; setAttr " << Name << ".t -type double3 " << Offset
            << "; createNode mesh -n " << Name << "Shape -p " << Name << "; setAttr -s " << Count << " " << Name
            << "Shape.vt[0:" << Count - 1 << "]";
        for (real32 Coordinate : Points)
            Mel << " " << Coordinate;
        // Each edge is two vertex numbers and a smoothing flag, 0 being hard. The face lists edge
        // numbers, not vertices: edges 0-1, 1-2 and 2-0 close the triangle.
        Mel << "; setAttr -s 3 " << Name << "Shape.ed[0:2] 0 1 0 1 2 0 2 0 0; setAttr " << Name
            << "Shape.fc[0] -type polyFaces f 3 0 1 2";
        // The local stream hides the method of the same name, hence the explicit this.
        this->Mel(Mel.str());
    }
    // A TGA file of the pixels (top row first, R, G, B, A each).
    std::string ImageFile(const std::string &Name, int Width, int Height, const std::vector<unsigned char> &Rgba)
    {
        std::string Path = TemporaryFile(Name);
        WriteTgaFile(Path, Width, Height, Rgba, true);
        return Path;
    }
    // A file texture node naming the file.
    void MakeFileTexture(const std::string &Name, const std::string &Path)
    {
        Mel("createNode file -n " + Name + "; setAttr " + Name + ".fileTextureName -type \"string\" " +
            MelQuoted(Path));
    }
    static std::string MelQuoted(const std::string &Text)
    {
        std::string Quoted = "\"";
        for (char C : Text)
        {
            // A bare quote would end the MEL string early and a bare backslash would swallow the
            // next character, so a"b is sent as "a\"b". Other characters pass through as they are.
            if (C == '"' || C == '\\')
                Quoted += '\\';
            Quoted += C;
        }
        return Quoted + "\"";
    }
    // The packed file as ImageMagick and Pillow read it (each must agree
    // with the other), with identify's size and alpha.
    ReadImage ReadPacked(const std::string &Path)
    {
        // Starts as a failure, so the check for 0 below passes only if the run reports success.
        int Status = -1;
        std::string Identified = RunCommand("/usr/bin/identify -format '%w %h %A' " + ShellQuoted(Path), &Status);
        ReadImage Magick = ReadWithImageMagick(Path), Pillow = ReadWithPillow(Path);
        EXPECT_EQ(0, Status) << Identified;
        EXPECT_TRUE(Magick.Readable) << Magick.Complaint;
        EXPECT_TRUE(Pillow.Readable) << Pillow.Complaint;
        // The format string prints no newline, so the text must match exactly, such as "256 256
        // True". The last word requires the packed file to have an alpha channel.
        EXPECT_EQ(std::to_string(Magick.Width) + " " + std::to_string(Magick.Height) + " True", Identified);
        EXPECT_EQ(Magick.Width, Pillow.Width);
        EXPECT_EQ(Magick.Height, Pillow.Height);
        EXPECT_TRUE(Magick.Rgba == Pillow.Rgba) << "ImageMagick and Pillow read different pixels";
        return Pillow;
    }
    static std::vector<unsigned char> Pixel(const ReadImage &Image, int X, int Y)
    {
        // Rows follow one another from the top, four bytes a pixel: (2, 1) in an image 3 wide
        // starts at byte 4 * (1 * 3 + 2) = 20. X and Y must lie inside the image; nothing here
        // checks them.
        const unsigned char *P = &Image.Rgba[4 * ((size_t)Y * Image.Width + X)];
        return {P[0], P[1], P[2], P[3]};
    }
    static std::vector<double> Numbers(const std::string &Text)
    {
        // Reading stops at the end or at the first word that is not a number, so a malformed map
        // shows up as too few values.
        std::istringstream In(Text);
        std::vector<double> All;
        for (double Value; In >> Value;)
            All.push_back(Value);
        return All;
    }
};

TEST_F(ToolCommandsTest, ProxMapGivesEachToVertexItsNearestFromVerticesInTheWorldWithWeights)
{
    MakeMesh("from", {0, 0, 0, 1, 0, 0, 0, 3, 0});
    // World positions (0.25, 0, 0), (1.5, 0, 0) and (0, -4/3, 0).
    MakeMesh("to", {0, 0, 0, 1.25f, 0, 0, -0.25f, -4.0f / 3, 0}, "0.25 0 0");
    // The result is a flat list of index and weight pairs, nearest first: 3 vertices x 2
    // neighbours x 2 values = 12. A limit of 5 leaves every vertex within reach.
    std::vector<double> Map = Numbers(Mel("TessomProxMap -f from -t to -c 2 -max 5"));
    ASSERT_EQ(12u, Map.size()) << Output();
    // Index, then 1 - distance / (sum of both distances): 0.25 and 0.75,
    // 0.5 and 1.5, 4/3 and 5/3.
    const std::vector<double> Expected = {0, 0.75, 1, 0.25, 1, 0.75, 0, 0.25, 0, 5 / 9.0, 1, 4 / 9.0};
    for (size_t I = 0; I < 12; ++I)
        EXPECT_NEAR(Expected[I], Map[I], 1e-6) << I;
    // The defaults: one neighbour within 1.0, weight 1; none beyond it.
    Map = Numbers(Mel("TessomProxMap -fromMesh from -toMesh to"));
    // The nearest distances are 0.25, 0.5 and 4/3. A lone neighbour gets the full weight 1, where
    // the formula above would give 1 - 0.25 / 0.25 = 0; the third vertex has none within 1.0 and
    // gets the pair -1, 0.
    EXPECT_EQ((std::vector<double>{0, 1, 1, 1, -1, 0}), Map);
    // No neighbours asked for: an empty map.
    EXPECT_EQ("", Mel("TessomProxMap -f from -t to -c 0"));
}

TEST_F(ToolCommandsTest, ProxMapRefusalsSayWhyAndFail)
{
    MakeMesh("from", {0, 0, 0, 1, 0, 0, 0, 1, 0});
    MakeMesh("to", {0, 0, 0, 1, 0, 0, 0, 1, 0});
    MakeMesh("other", {0, 0, 0, 1, 0, 0, 0, 1, 0});
    // A node that exists but is no mesh, so its refusal differs from that of an unknown name.
    Mel("createNode joint -n bone");
    struct Case
    {
        const char *Command;
        const char *Said;
    };
    // 17 and -1 are the first counts outside the range on either side. The second 'from' mesh
    // exists, so that case is refused for the number of meshes, not for a missing name.
    const Case Cases[] = {
        {"TessomProxMap -f from -f other -t to", "You must specify exactly one 'from' mesh and one 'to' mesh."},
        {"TessomProxMap -f from", "You must specify exactly one 'from' mesh and one 'to' mesh."},
        {"TessomProxMap -f nowhere -t to", "Unrecognized object: nowhere"},
        {"TessomProxMap -f from -t to -c 17", "The closest count must be from 0 to 16, not 17."},
        {"TessomProxMap -f from -t to -c -1", "The closest count must be from 0 to 16, not -1."},
        {"TessomProxMap -f bone -t to", "Unable to create Maya scene graph"},
    };
    for (const Case &C : Cases)
    {
        // Without this, a message from an earlier case could satisfy the check, as the first two
        // expect the same text.
        Messages.clear();
        EXPECT_TRUE(MelFails(C.Command)) << C.Command;
        EXPECT_TRUE(Said(MayaMessageInfo, C.Said)) << C.Command << "\n" << Output();
        EXPECT_FALSE(Said(MayaMessageInfo, "Out of memory for results.")) << C.Command << "\n" << Output();
    }
}

TEST_F(ToolCommandsTest, TexPackFillColourIsClampedAndRoundedAndItsGreyIsTheAlpha)
{
    // ReadPacked compares both readers, so the test cannot run with only one.
    if (!ReaderAvailable(ImageMagickConvert) || !ReaderAvailable(SystemPython3))
        GTEST_SKIP() << "ImageMagick or Pillow is not installed";
    std::string Packed = TemporaryFile("filled.tga");
    // Red 255, green 0, blue 128 (0.5 x 255 = 127.5, halves to even), alpha
    // 255; without an alpha image the alpha is the grey (255 + 0 + 128) / 3.
    EXPECT_EQ(Packed, Mel("TessomTexPack -cr 2.0 -cg -1 -cb 0.5 -of " + MelQuoted(Packed)));
    ReadImage Image = ReadPacked(Packed);
    ASSERT_EQ(256, Image.Width);
    ASSERT_EQ(256, Image.Height);
    // 383 / 3 is 127.67 and is stored as 127: the grey drops its fraction, while the fill colour
    // is rounded.
    EXPECT_EQ((std::vector<unsigned char>{255, 0, 128, 127}), Pixel(Image, 0, 0));
    EXPECT_EQ((std::vector<unsigned char>{255, 0, 128, 127}), Pixel(Image, 255, 255));
    // Not given, each component is 1.0.
    Mel("TessomTexPack -defaultColorGreen 0 -outputFileName " + MelQuoted(Packed));
    EXPECT_EQ((std::vector<unsigned char>{255, 0, 255, 170}), Pixel(ReadPacked(Packed), 7, 9));
}

TEST_F(ToolCommandsTest, TexPackTakesTextureNodesBeforeFilesAndResamplesTheAlpha)
{
    if (!ReaderAvailable(ImageMagickConvert) || !ReaderAvailable(SystemPython3))
        GTEST_SKIP() << "ImageMagick or Pillow is not installed";
    std::string Colour = ImageFile("colour.tga", 3, 2, {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0,
                                                        100, 110, 120, 0, 130, 140, 150, 0, 160, 170, 180, 0});
    std::string Alpha = ImageFile("alpha.tga", 3, 2, {255, 255, 255, 0, 255, 0, 0, 0, 1, 1, 0, 0,
                                                      0, 0, 0, 0, 30, 60, 90, 0, 200, 100, 0, 0});
    // One value throughout, so resampling must give 60 whichever pixels it blends.
    std::string Flat = ImageFile("flat.tga", 2, 2, std::vector<unsigned char>(16, 60));
    // All black: if the file won over the texture node, the colours below would come out as 0.
    std::string Other = ImageFile("other.tga", 3, 2, std::vector<unsigned char>(24, 0));
    MakeFileTexture("colourMap", Colour);
    MakeFileTexture("alphaMap", Alpha);
    std::string Packed = TemporaryFile("packed.tga");

    Mel("TessomTexPack -ct colourMap -cf " + MelQuoted(Other) + " -af " + MelQuoted(Alpha) + " -of " +
        MelQuoted(Packed));
    ReadImage Image = ReadPacked(Packed);
    ASSERT_EQ(3, Image.Width);
    ASSERT_EQ(2, Image.Height);
    // The grey of each alpha pixel, fraction dropped: 255 / 3 = 85, 2 / 3 = 0, 180 / 3 = 60, 300 /
    // 3 = 100. The sources' own alpha bytes are all 0 and must not show.
    const unsigned char Alphas[6] = {255, 85, 0, 0, 60, 100};
    for (int I = 0; I < 6; ++I)
    {
        std::vector<unsigned char> Expected = {(unsigned char)(10 + 30 * I), (unsigned char)(20 + 30 * I),
                                               (unsigned char)(30 + 30 * I), Alphas[I]};
        EXPECT_EQ(Expected, Pixel(Image, I % 3, I / 3)) << I;
    }
    // An alpha texture node of another size than the colour: resampled to it.
    MakeFileTexture("flatMap", Flat);
    Mel("TessomTexPack -ct colourMap -at flatMap -of " + MelQuoted(Packed));
    Image = ReadPacked(Packed);
    ASSERT_EQ(3, Image.Width);
    EXPECT_EQ((std::vector<unsigned char>{160, 170, 180, 60}), Pixel(Image, 2, 1));
    // An alpha file alone sets the size; the fill colour gives the colour.
    Mel("TessomTexPack -cr 0 -cg 0 -cb 0 -af " + MelQuoted(Flat) + " -of " + MelQuoted(Packed));
    Image = ReadPacked(Packed);
    // The alpha image's width, not the 256 used when no image is given.
    ASSERT_EQ(2, Image.Width);
    EXPECT_EQ((std::vector<unsigned char>{0, 0, 0, 60}), Pixel(Image, 1, 1));
}

TEST_F(ToolCommandsTest, TexPackOutputNameIsOnlyAFileNameAndFailuresSayWhy)
{
    if (!ReaderAvailable(ImageMagickConvert) || !ReaderAvailable(SystemPython3))
        GTEST_SKIP() << "ImageMagick or Pillow is not installed";
    // Spaces, quotes, $x, backticks, %s%n and the backslash can each mean something to a shell, to
    // MEL or to a format string. The command must return the name unchanged, and the file must be
    // readable under it.
    std::string Odd = TemporaryFile("a;b $x `touch y` %s%n 'q' \"r\" \\z.tga");
    EXPECT_EQ(Odd, Mel("TessomTexPack -of " + MelQuoted(Odd)));
    EXPECT_EQ(256, ReadPacked(Odd).Width);

    Messages.clear();
    EXPECT_TRUE(MelFails("TessomTexPack -of " + MelQuoted(TemporaryFile("missing/packed.tga"))));
    EXPECT_TRUE(Said(MayaMessageInfo, "Unable to pack maps.")) << Output();
    Messages.clear();
    // An unknown node is skipped; a file that cannot be read counts as missing.
    std::string Fallback = TemporaryFile("fallback.tga");
    Mel("TessomTexPack -ct nowhere -cf " + MelQuoted(TemporaryFile("absent.tga")) + " -cr 0.2 -of " +
        MelQuoted(Fallback));
    EXPECT_TRUE(Said(MayaMessageInfo, "Unrecognized object: nowhere")) << Output();
    // With neither source usable the fill colour takes over: 0.2 x 255 = 51, the other two default
    // to 255, and the alpha is (51 + 255 + 255) / 3 = 187.
    EXPECT_EQ((std::vector<unsigned char>{51, 255, 255, 187}), Pixel(ReadPacked(Fallback), 0, 0));
}

} // namespace
