// Casting from Maya meshes: the operation in this process (its windows and
// questions watched), and TessomCast as a user runs it in the host program.

#include "export/maya/tessom_maya_export_context.h"
#include "export/tessom_downcast.h"
#include "export/tessom_tool_interface.h"
#include "export/win32/win32_tessom_export_operations.h"
#include "rt/tessom_pixel_layout.h"
#include "shared/tessom_image_file.h"
#include "standin/win32/test_driver.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/image_readers.h"
#include "tests/support/log_capture.h"
#include "tests/support/maya_host_program.h"
#include "tests/support/maya_mesh_mel.h"
#include "tests/support/maya_test_scene.h"
#include "tests/support/progress_pane.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace
{

// Takes x and y in the unit square and returns z. Being a std::function, it accepts plain
// functions such as Flat and capturing lambdas alike.
typedef std::function<double(double X, double Y)> HeightField;

// A mesh of N x N quads over [0, 1]^2 lifted by the height field, with UVs
// (x, y).
std::string GridMesh(const std::string &Name, int N, const HeightField &Height)
{
    // Column and Row run along the grid points, and the cast to double comes before the division:
    // with N = 2, column 1 lands at 0.5, where integer division would give 0. Position and UV get
    // the same value in one assignment, so the UV layout is the mesh seen from above.
    return GridMeshMel(Name, N, [&](int Column, int Row, double *Position, double *UV) {
        UV[0] = Position[0] = (double)Column / N;
        UV[1] = Position[1] = (double)Row / N;
        // Reads x and y back from Position, so it has to follow the two assignments above.
        Position[2] = Height(Position[0], Position[1]);
    });
}

// A lambert of that name shading the mesh.
std::string Shaded(const std::string &Mesh, const std::string &Material)
{
    // The colour goes to the shading engine's surface shader, and the mesh joins the engine's set
    // at the next free slot (-na), so several meshes can be added the same way. The shape must be
    // called the mesh's name plus "Shape", and the mesh has to exist before this MEL runs.
    return "createNode lambert -n " + Material + "; createNode shadingEngine -n " + Material + "SG;" +
           "connectAttr " + Material + ".oc " + Material + "SG.ss;" + "connectAttr " + Mesh +
           "Shape.iog " + Material + "SG.dsm -na;";
}

// A file texture of that image feeding the node's plug (colour, or through
// a bump2d a normalCamera).
std::string FileInto(const std::string &Texture, const std::string &Image, const std::string &Plug, bool Bump)
{
    // The path goes into a quoted MEL string as it is, so it must not hold quotes or backslashes.
    std::string Mel = "createNode file -n " + Texture + "; setAttr " + Texture + ".ftn -type \"string\" \"" +
                      Image + "\";";
    // A bump is driven by the texture's alpha, which goes through a second node named after the
    // texture with "Bump" added. A colour goes straight into the plug.
    if (Bump)
        return Mel + "createNode bump2d -n " + Texture + "Bump; connectAttr " + Texture + ".oa " + Texture +
               "Bump.bv; connectAttr " + Texture + "Bump.o " + Plug + ";";
    return Mel + "connectAttr " + Texture + ".oc " + Plug + ";";
}

// The height of the low-resolution plane: z = 0 everywhere.
double Flat(double, double)
{
    return 0;
}

// A plane parallel to Flat and a little above it, so that the two surfaces never coincide and the
// normals stay straight up.
double Lifted(double, double)
{
    return 0.05;
}

// Writes a 4 x 4 image: 16 pixels in rows of 16 bytes, four bytes each. Red sits in the lowest
// byte of Pixel, so 0xFF2040C0 is written as red C0, green 40, blue 20; the alpha byte is dropped
// by the RGB layout. A failed ASSERT returns from this helper only, and the calling test goes on.
void WriteSolidImage(const std::string &Path, uint32 Pixel)
{
    std::vector<uint32> Pixels(16, Pixel);
    ASSERT_TRUE(WriteImageFile(Path.c_str(), 4, 4, &ABGR8888PixelLayout, 16, Pixels.data(), &RGB888PixelLayout));
}

// Every pixel read back by both readers, R, G, B.
void ExpectEveryPixel(const std::string &Path, int Size, unsigned char R, unsigned char G, unsigned char B)
{
    // Two unrelated decoders must agree, so a file that just one of them happens to accept does
    // not pass. Pixels are four bytes apart in Rgba, and the alpha byte is not compared.
    for (ReadImage (*Reader)(const std::string &) : {ReadWithImageMagick, ReadWithPillow})
    {
        ReadImage Image = Reader(Path);
        ASSERT_TRUE(Image.Readable) << Path << ": " << Image.Complaint;
        ASSERT_EQ(Size, Image.Width);
        ASSERT_EQ(Size, Image.Height);
        for (size_t Pixel = 0; Pixel < (size_t)Size * Size; ++Pixel)
        {
            ASSERT_EQ(R, Image.Rgba[4 * Pixel]) << Path << " pixel " << Pixel;
            ASSERT_EQ(G, Image.Rgba[4 * Pixel + 1]) << Path << " pixel " << Pixel;
            ASSERT_EQ(B, Image.Rgba[4 * Pixel + 2]) << Path << " pixel " << Pixel;
        }
    }
}

// The operation in this process, on graphs of the named meshes.
class MayaCastingTest : public MayaTestScene
{
protected:
    // The scene is set up before the window layer, and TearDown undoes them in the opposite order.
    // The parameters start from the library's defaults. Maps are 16 x 16 unless a test says
    // otherwise, and overwriting is allowed without a question, so a test that wants the question
    // must turn that off.
    void SetUp() override
    {
        MayaTestScene::SetUp();
        standin::InstallResponder();
        InitCastingParameters(&Parameters);
        Parameters.DefaultWidth = Parameters.DefaultHeight = 16;
        Parameters.AutoClose = 1;
        Parameters.OverwriteWithoutAsking = 1;
    }
    void TearDown() override
    {
        standin::ResetLayer();
        MayaTestScene::TearDown();
    }
    // Casting one normal map of every low-resolution material into File.
    void CastNormalsInto(const std::string &File)
    {
        // Parameters keeps a bare pointer into Output, so the path is first copied into the
        // member, which outlives the cast. Changing Output between this call and Cast would leave
        // WriteToFile dangling.
        Output = File;
        Parameters.WriteToFile = Output.c_str();
        // Forces the normalCamera channel, so a material without any texture on it still gets a
        // map.
        Parameters.ForceChannels = 1;
        Parameters.ChannelCount = 1;
        Parameters.Channels = NormalChannel;
    }
    // True only if the context and both graphs were made and the casting itself reported success.
    // Tests therefore cannot tell from the result alone which step stopped the cast, and look at
    // the progress lines for that.
    bool Cast(const char *Low = "low", const char *High = "high")
    {
        // As TessomCast does: no cast without the context and both graphs.
        MayaExportContext *Context = CreateExportContext(false);
        // Nothing has been made yet, so there is nothing to free on this path.
        if (!Context)
        {
            return false;
        }
        MSelectionList LowMeshes, HighMeshes;
        EXPECT_TRUE(LowMeshes.add(Low));
        EXPECT_TRUE(HighMeshes.add(High));
        ToolNodeGraph *LowGraph = BuildNodeGraphFromSelection(Context, LowMeshes);
        ToolNodeGraph *HighGraph = BuildNodeGraphFromSelection(Context, HighMeshes);
        // The short circuit keeps the casting from starting with a missing graph.
        bool Ran = LowGraph && HighGraph && RunNormalCasting(Context, nullptr, LowGraph, HighGraph, &Parameters);
        // Both frees run even if a graph could not be built, so they may be handed null. The
        // context goes last, because freeing a graph still needs it.
        FreeNodeGraph(Context, LowGraph);
        FreeNodeGraph(Context, HighGraph);
        FreeExportContext(Context);
        return Ran;
    }

    // Holds pointers into Output and NormalChannel, or into a test's own locals. Whatever it
    // points to must live until the last Cast that uses it.
    CastingParameters Parameters;
    std::string Output;
    const char *NormalChannel[1] = {"normalCamera"};
};

// The simplest cast with a known answer. The normal (0, 0, 1) is stored as (n + 1) * 127.5 per
// axis, so 0 becomes 127.5, rounded to 128, and 1 becomes 255: each pixel must be 128, 128, 255.
TEST_F(MayaCastingTest, AFlatHighResPlaneOverTheLowResPlaneCastsTheUpNormal)
{
    Mel(GridMesh("low", 2, Flat) + Shaded("low", "lowMat") + GridMesh("high", 9, Lifted));
    CastNormalsInto(TemporaryFile("flat.tga"));
    // The recorder has to exist before Cast, since it collects the lines as they are appended.
    ProgressPaneRecorder Pane;
    ASSERT_TRUE(Cast());
    EXPECT_TRUE(Pane.Contains("Writing normal map \"" + Output + "\""));
    EXPECT_EQ("Casting complete", Pane.Lines().back());
    ExpectEveryPixel(Output, 16, 128, 128, 255);
}

// Compares each inner texel with the normal worked out from the height formula, once in tangent
// space and once in object space, so a flipped axis or a picture turned over shows as a large
// error.
TEST_F(MayaCastingTest, ABumpedHighResSurfaceGivesItsNormalsWithinTheMapsQuantisation)
{
    auto Bumps = [](double X, double Y) { return 0.03 * std::sin(6.2831853 * X) * std::cos(3.1415927 * Y); };
    // The low mesh is a single flat quad, so its own normal is the same everywhere and all
    // variation in the map comes from the finely divided high mesh.
    Mel(GridMesh("low", 1, Flat) + Shaded("low", "lowMat") + GridMesh("high", 63, Bumps));
    const int Size = 32;
    Parameters.DefaultWidth = Parameters.DefaultHeight = Size;
    for (int Format : {TangentSpaceNormalMap, ObjectSpaceNormalMap})
    {
        Parameters.BumpFormat = Format;
        // The format is part of the file name, so the second pass cannot read the map left by the
        // first.
        CastNormalsInto(TemporaryFile("bumps" + std::to_string(Format) + ".tga"));
        ASSERT_TRUE(Cast());
        ReadImage Image = ReadWithPillow(Output);
        ASSERT_TRUE(Image.Readable) << Image.Complaint;
        double Worst = 0;
        // The outermost ring of texels is left out: rows and columns run from 1 to 30 of 0 to 31.
        for (int Row = 1; Row < Size - 1; ++Row)
        {
            for (int Column = 1; Column < Size - 1; ++Column)
            {
                // Rows run down the picture: v = 1 at the top.
                double U = (Column + 0.5) / Size, V = 1 - (Row + 0.5) / Size, Step = 1e-4;
                // Central differences give the two slopes, and the normal of a height field is
                // (-slope in u, -slope in v, 1) before scaling to unit length. The step is far
                // smaller than a texel, which is 1/32 wide.
                double N[3] = {-(Bumps(U + Step, V) - Bumps(U - Step, V)) / (2 * Step),
                               -(Bumps(U, V + Step) - Bumps(U, V - Step)) / (2 * Step), 1};
                // The final 1 is the square of the z component.
                double Length = std::sqrt(N[0] * N[0] + N[1] * N[1] + 1);
                // The tangent frame points against increasing u and v, and v
                // runs down the picture (texture coordinates are (u, 1 - v)):
                // the tangent is -x, the binormal +y.
                double Expected[3] = {(Format == TangentSpaceNormalMap ? -N[0] : N[0]) / Length, N[1] / Length,
                                      1 / Length};
                for (int Axis = 0; Axis < 3; ++Axis)
                {
                    // The inverse of the map's coding: byte 0 gives -1, 255 gives 1, and 128 gives
                    // about 0.004, since zero has no exact byte.
                    double Decoded = Image.Rgba[4 * (Row * Size + Column) + Axis] / 127.5 - 1;
                    Worst = std::fmax(Worst, std::fabs(Decoded - Expected[Axis]));
                }
            }
        }
        // One byte step is 1/127.5, about 0.0078, so an error of two and a half steps on the worst
        // axis is allowed. That covers rounding and the faceting of the high mesh.
        EXPECT_LT(Worst, 2.5 / 127.5) << "format " << Format;
    }
}

// Without a given output file, the map's path comes from the low material's own texture: the part
// after the last dot is replaced, so skin.diffuse.tga becomes skin.diffuse_TessomCast.bmp when the
// extension is bmp. The low textures' images are never written here; their paths are enough.
TEST_F(MayaCastingTest, EachLowResMaterialGetsItsMapsBesideItsTextures)
{
    std::string HighColor = TemporaryFile("bark.tga");
    // Solid colour, so whichever texel a ray hits, the cast colour map must hold C0, 40, 20 in
    // each pixel.
    WriteSolidImage(HighColor, 0xFF2040C0);
    Mel(GridMesh("low", 2, Flat) + Shaded("low", "lowMat") +
        FileInto("lowColor", TemporaryFile("skin.diffuse.tga"), "lowMat.c", false) +
        FileInto("lowBumpFile", TemporaryFile("skin_bump.png"), "lowMat.n", true) + GridMesh("high", 5, Lifted) +
        Shaded("high", "highMat") + FileInto("highColor", HighColor, "highMat.c", false));
    for (const char *Extension : {"tga", "bmp", "tif"})
    {
        Parameters.Extension = Extension;
        ProgressPaneRecorder Pane;
        ASSERT_TRUE(Cast());
        std::string Colour = TemporaryFile(std::string("skin.diffuse_TessomCast.") + Extension);
        std::string Normals = TemporaryFile(std::string("skin_bump_TessomCast.") + Extension);
        EXPECT_TRUE(Pane.Contains("Writing texture map \"" + Colour + "\"")) << Extension;
        ExpectEveryPixel(Colour, 16, 0xC0, 0x40, 0x20);
        ExpectEveryPixel(Normals, 16, 128, 128, 255);
        // Each pass starts with a fresh window layer. The responder has to be put back after every
        // reset.
        standin::ResetLayer();
        standin::InstallResponder();
    }
}

// The bump texture beside the loop must still be found, and the loop itself must yield no texture.
TEST_F(MayaCastingTest, AShadingGraphThatFeedsItselfIsSearchedNodeByNodeOnce)
{
    // Two lamberts feed each other's colour and transparency: searched path
    // by path, the cycle would branch twice at every step.
    std::string Loop;
    // Each of the two nodes ends up with two inputs from the other. A search that follows every
    // path would meet 2 to the power n of them after n steps, over a million after 20, so marking
    // visited nodes is what lets the cast finish.
    for (const char *Input : {"c", "it"})
        Loop += std::string("connectAttr loopA.oc lowMat.") + Input + "; connectAttr loopB.oc loopA." + Input +
                "; connectAttr loopA.oc loopB." + Input + ";";
    Mel(GridMesh("low", 2, Flat) + Shaded("low", "lowMat") + "createNode lambert -n loopA; createNode lambert -n loopB;" +
        Loop + FileInto("lowBumpFile", TemporaryFile("loop_bump.tga"), "lowMat.n", true) +
        GridMesh("high", 5, Lifted));
    ProgressPaneRecorder Pane;
    ASSERT_TRUE(Cast());
    EXPECT_TRUE(Pane.Contains("Texture \"lowBumpFile\" set to cast to")) << "the bump texture beside the loop";
    EXPECT_FALSE(Pane.Contains("Texture \"loopA\"")) << "no texture feeds the loop";
    ExpectEveryPixel(TemporaryFile("loop_bump_TessomCast.tga"), 16, 128, 128, 255);
}

// The debug directory gets one picture for each source texture of the high mesh, named after
// shape, channel and texture. A texture that comes in through a bump2d is labelled Bump and not
// normalCamera.
TEST_F(MayaCastingTest, TheDebugDumpWritesEveryHighResSourceTextureAsItWasRead)
{
    // Rows of their own colours, so that a picture turned upside down shows.
    std::vector<uint32> Rows = {0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00,
                                0xFFFF0000, 0xFFFF0000, 0xFF808080, 0xFF808080};
    std::string Colour = TemporaryFile("bark.tga"), Bump = TemporaryFile("bark_bump.png");
    ASSERT_TRUE(WriteImageFile(Colour.c_str(), 2, 4, &ABGR8888PixelLayout, 8, Rows.data(), &RGB888PixelLayout));
    ASSERT_TRUE(WriteImageFile(Bump.c_str(), 2, 4, &ABGR8888PixelLayout, 8, Rows.data(), &RGB888PixelLayout));
    Mel(GridMesh("low", 2, Flat) + Shaded("low", "lowMat") + GridMesh("high", 5, Lifted) + Shaded("high", "highMat") +
        FileInto("highColor", Colour, "highMat.c", false) + FileInto("highBump", Bump, "highMat.n", true));
    CastNormalsInto(TemporaryFile("all.tga"));
    // These locals replace the channel list CastNormalsInto set. Like Directory below, they are
    // only pointed to and must stay alive until Cast returns.
    const char *Channels[] = {"normalCamera", "color"};
    Parameters.ChannelCount = 2;
    Parameters.Channels = Channels;
    std::string Directory = TemporaryFile("");
    Parameters.DebugDirectory = Directory.c_str();
    ProgressPaneRecorder Pane;
    ASSERT_TRUE(Cast());
    ReadImage Source = ReadWithPillow(Colour);
    ASSERT_TRUE(Source.Readable) << Source.Complaint;
    for (const std::string Dump : {"/highShape - color - highColor.tga", "/highShape - Bump - highBump.tga"})
    {
        EXPECT_TRUE(Pane.Contains("DEBUG: Writing source bitmap to " + Directory + Dump)) << Dump;
        ReadImage Written = ReadWithPillow(Directory + Dump);
        ASSERT_TRUE(Written.Readable) << Dump << ": " << Written.Complaint;
        EXPECT_EQ(2, Written.Width);
        // One source serves both comparisons, because the colour and the bump image were written
        // from the same rows.
        EXPECT_EQ(Source.Rgba, Written.Rgba) << Dump;
    }
}

TEST_F(MayaCastingTest, AMapWithoutAFileOfItsOwnGoesWhereTheUserChoosesOrNowhere)
{
    Mel(GridMesh("low", 2, Flat) + Shaded("low", "lowMat") + FileInto("unnamed", "", "lowMat.c", false) +
        GridMesh("high", 5, Lifted));
    std::string Chosen = TemporaryFile("chosen.tga");
    // The answer is queued before the cast, as the dialog opens and is answered inside Cast.
    standin::QueueFileDialogAnswer(Chosen.c_str());
    ASSERT_TRUE(Cast());
    ASSERT_EQ(1u, standin::FileDialogs().size());
    EXPECT_EQ("Select a destination bitmap for texture unnamed (channel color):", standin::FileDialogs()[0].Title);
    // The high mesh has no material in this scene, and the colour map comes out white.
    ExpectEveryPixel(Chosen, 16, 255, 255, 255);
    // Dismissing the dialog cancels the whole cast.
    standin::ResetLayer();
    standin::InstallResponder();
    std::remove(Chosen.c_str());
    // A cancelled dialog makes Cast return false, with no map begun, yet the progress pane still
    // ends on its usual last line.
    standin::QueueFileDialogCancel();
    ProgressPaneRecorder Pane;
    EXPECT_FALSE(Cast());
    EXPECT_FALSE(Pane.Contains("Writing"));
    EXPECT_EQ("Casting complete", Pane.Lines().back());
}

// Answering no skips that map but is not a cancel: Cast still returns true. The second half
// answers yes with the same parameters and must replace the file.
TEST_F(MayaCastingTest, TheOverwriteQuestionAnsweredNoLeavesTheFileUntouched)
{
    Mel(GridMesh("low", 2, Flat) + Shaded("low", "lowMat") + GridMesh("high", 5, Lifted));
    CastNormalsInto(TemporaryFile("existing.tga"));
    // Text that no image reader accepts, so a later successful read proves the file was rewritten.
    WriteFile(Output, "not an image");
    Parameters.OverwriteWithoutAsking = 0;
    {
        standin::QueueMessageBoxAnswer(IDNO);
        ProgressPaneRecorder Pane;
        ASSERT_TRUE(Cast());
        EXPECT_EQ("not an image", ReadFile(Output));
        EXPECT_TRUE(Pane.Contains("Skipping normal map \"" + Output + "\""));
        ASSERT_EQ(1u, standin::MessageBoxes().size());
        EXPECT_EQ("Are you sure you'd like to overwrite " + Output + " with a newly casted version?",
                  standin::MessageBoxes()[0].Text);
    }
    standin::QueueMessageBoxAnswer(IDYES);
    ASSERT_TRUE(Cast());
    ExpectEveryPixel(Output, 16, 128, 128, 255);
}

// A skipped mesh is only a warning: the cast returns true although nothing was written.
TEST_F(MayaCastingTest, ALowResMeshWithoutMaterialIsSkipped)
{
    Mel(GridMesh("low", 2, Flat) + GridMesh("high", 5, Lifted));
    // Set by hand and not through CastNormalsInto, as no output file is named here.
    Parameters.ForceChannels = 1;
    Parameters.ChannelCount = 1;
    Parameters.Channels = NormalChannel;
    ProgressPaneRecorder Pane;
    ASSERT_TRUE(Cast());
    EXPECT_TRUE(Pane.Contains("Warning: Low-res mesh \"lowShape\" has no material assigned"));
    EXPECT_FALSE(Pane.Contains("Casting lowres mesh"));
    EXPECT_FALSE(Pane.Contains("Writing"));
}

// The high surface is a ramp whose distance from the low plane grows from 0.02 to 0.06 along x,
// which is 0.0025 from one of the 16 columns to the next. The map spreads the distances it finds
// over the full range, so the first column is 0, the last 255, and each one between is brighter
// than its left neighbour.
TEST_F(MayaCastingTest, BumpMapsAreWrittenAsGreyRangeMaps)
{
    Mel(GridMesh("low", 1, Flat) + Shaded("low", "lowMat") +
        GridMesh("high", 3, [](double X, double) { return 0.02 + 0.04 * X; }));
    Parameters.BumpFormat = BumpMap;
    CastNormalsInto(TemporaryFile("bump.tga"));
    ASSERT_TRUE(Cast());
    ReadImage Image = ReadWithImageMagick(Output);
    ASSERT_TRUE(Image.Readable) << Image.Complaint;
    for (int Row = 0; Row < 16; ++Row)
    {
        EXPECT_EQ(0, Image.Rgba[4 * (Row * 16)]) << "the nearest texels are black";
        EXPECT_EQ(255, Image.Rgba[4 * (Row * 16 + 15)]) << "the farthest white";
        for (int Column = 1; Column < 16; ++Column)
        {
            // Pixel[-4] is the red byte of the texel to the left. Columns start at 1, so it stays
            // within the row.
            const unsigned char *Pixel = &Image.Rgba[4 * (Row * 16 + Column)];
            EXPECT_GT(Pixel[0], Pixel[-4]);
            EXPECT_EQ(Pixel[0], Pixel[1]);
            EXPECT_EQ(Pixel[0], Pixel[2]);
        }
    }
}

// Runs the same cast again and again, pressing Cancel at the first appended line, then at the
// second, and so on. Every cancelled run must return false and free what it took.
TEST_F(MayaCastingTest, CancelAtAnyStepEndsTheCastAndReleasesEverything)
{
    Mel(GridMesh("low", 1, Flat) + Shaded("low", "lowMat") + GridMesh("high", 2, Lifted));
    CastNormalsInto(TemporaryFile("cancelled.tga"));
    // A tiny map, because the whole cast is repeated for each step.
    Parameters.DefaultWidth = Parameters.DefaultHeight = 4;
    int Cancelled = 0;
    for (int Step = 1;; ++Step)
    {
        SCOPED_TRACE(Step);
        // Taken anew for each run, so a leak is reported with the step that caused it.
        void *Before = MarkLeakCheck();
        ProgressPaneRecorder Pane;
        bool Pressed = false;
        Pane.AtAppend(Step, [&] { Pressed = ProgressPaneRecorder::PressCancel(); });
        bool Ran = Cast();
        EXPECT_TRUE(ReportLeaksSince(Before));
        standin::ResetLayer();
        standin::InstallResponder();
        // The cast ended before reaching this step, so every earlier step has been tried. This
        // last run was undisturbed and must succeed.
        if (!Pressed)
        {
            EXPECT_TRUE(Ran);
            break;
        }
        ++Cancelled;
        EXPECT_FALSE(Ran);
        EXPECT_EQ("Casting complete", Pane.Lines().back());
    }
    // Guards the loop itself: if the button stopped working or few lines were appended, it would
    // end early and prove little.
    EXPECT_GT(Cancelled, 30);
}

// Fails one allocation per run, the first, then the second and so on, until a run gets through
// without reaching the chosen one. The result of Cast is not checked on the way, only that nothing
// leaks.
TEST_F(MayaCastingTest, AnAllocationFailureAnywhereLeaksNothing)
{
    Mel(GridMesh("low", 1, Flat) + Shaded("low", "lowMat") + GridMesh("high", 1, Lifted));
    CastNormalsInto(TemporaryFile("short.tga"));
    Parameters.DefaultWidth = Parameters.DefaultHeight = 4;
    for (int Fail = 0;; ++Fail)
    {
        void *Before = MarkLeakCheck();
        // Declared outside the block because it is read after the fault injection and the log
        // capture have ended, which happens before the leak check.
        bool Failed;
        {
            LogCapture Quiet;
            AllocationFaults Faults;
            Faults.FailOnly(Fail);
            Cast();
            Failed = Faults.Failed();
        }
        EXPECT_TRUE(ReportLeaksSince(Before)) << "allocation " << Fail;
        standin::ResetLayer();
        standin::InstallResponder();
        if (!Failed)
        {
            EXPECT_GT(Fail, 20);
            break;
        }
    }
    // The last run had no failure, so its map has to be complete and correct.
    ExpectEveryPixel(Output, 4, 128, 128, 255);
}

// Throws from within a progress line, once at the very first and once at the fortieth, when the
// cast is well under way. The exception must not reach the test: Cast returns false and a single
// message box tells the user.
TEST_F(MayaCastingTest, AnExceptionDuringTheCastIsShownAndReleasesEverything)
{
    Mel(GridMesh("low", 1, Flat) + Shaded("low", "lowMat") + GridMesh("high", 1, Lifted));
    CastNormalsInto(TemporaryFile("thrown.tga"));
    for (int Step : {1, 40})
    {
        void *Before = MarkLeakCheck();
        ProgressPaneRecorder Pane;
        Pane.AtAppend(Step, [] { throw std::runtime_error("a cast failed"); });
        EXPECT_FALSE(Cast());
        EXPECT_TRUE(ReportLeaksSince(Before)) << Step;
        // Exactly one box is expected in each pass, which relies on the reset at the end of the
        // loop clearing the earlier one.
        std::vector<standin::MessageBoxQuestion> Boxes = standin::MessageBoxes();
        ASSERT_EQ(1u, Boxes.size());
        EXPECT_EQ(FatalErrorNotice, Boxes[0].Text);
        standin::ResetLayer();
        standin::InstallResponder();
    }
}

// TessomCast as a user runs it: the host program with the plug-in, where
// what the windows would show goes to standard error.
class CastCommandTest : public MayaTestScene
{
protected:
    // Runs the command in a separate process and returns its exit code. The scene goes through a
    // file, since the other process cannot see meshes made in this one.
    int RunCommand(const std::string &Command, std::string *StandardError)
    {
        std::string Scene = TemporaryFile("scene.mel");
        WriteFile(Scene, GridMesh("low", 2, Flat) + Shaded("low", "lowMat") + GridMesh("high", 5, Lifted) + "\n");
        return RunMayaHostProgram({"-plugin", TESSOM_MAYA6_0_PLUGIN, "-script", Scene, "-command", Command},
                                  StandardError);
    }
};

// The command's result must be the path of the written file, and the program must report no
// unfreed memory when it ends.
TEST_F(CastCommandTest, CastsTheNamedMeshesAndAnswersTheFileWritten)
{
    std::string Output = TemporaryFile("cast.bmp"), Written;
    ASSERT_EQ(0, RunCommand("TessomCast -t low -f high -u 8 -v 8 -ch normalCamera -fc true -wtf \"" + Output + "\"",
                            &Written))
        << Written;
    // The local Output hides the fixture's function of the same name, hence the this.
    EXPECT_TRUE(Said(MayaMessageResult, Output)) << this->Output();
    EXPECT_EQ(std::string::npos, Written.find("Unfreed block")) << Written;
    ExpectEveryPixel(Output, 8, 128, 128, 255);
}

// Each case runs the command once and looks for the parameter lines it prints. Flags act in the
// order given: with -mx 2 -my 3 the later one wins and only the plane at y = 3 is left. An unknown
// format gives a warning and falls back to tangent space, and a size out of range ends the cast
// while the exit code stays 0.
TEST_F(CastCommandTest, FlagsSetTheParametersInTheirOrder)
{
    struct Case
    {
        std::string Flags;
        std::vector<std::string> Lines; // on standard error
        const char *Info;               // an info line of the command, or null
    } Cases[] = {
        {"-mx 2 -mr true", {"  Mirroring: planar, {-1.000000, 0.000000, 0.000000, -2.000000}"}, nullptr},
        {"-mx 2 -my 3", {"  Mirroring: planar, {0.000000, 1.000000, 0.000000, -3.000000}"}, nullptr},
        {"-sf \"\" -ext \"\"", {"  Default filename suffix: \n"}, nullptr},
        {"-of bumpMap -bh 0.5 -ss 4", {"  Supersampling: 4", "  Bump format: Bump map", "  High-res bump height: 0.500000"},
         nullptr},
        {"-of sideways", {"  Bump format: Tangent-space Normal Map"}, "WARNING: Unrecognized bump format string"},
        {"-pc false -aff true -fd 0 -cd 2.5 -um -1",
         {"  Pick: farthest", "  Allow front-facing: yes", "  Floor: 0.000000", "  Ceiling: 2.500000",
          "  UMultiplier: -1.000000"},
         nullptr},
        {"-ch color -ch normalCamera -mat lowMat", {"    1: \"normalCamera\"", "    0: \"lowMat\""}, nullptr},
        {"-u 0", {"Cast map size 0 x 512 is out of range", "Casting complete"}, nullptr},
        {"-u 40000 -v 4", {"Cast map size 40000 x 4 is out of range", "Casting complete"}, nullptr},
        {"-t nowhere", {"Casting complete"}, "Unrecognized object: nowhere"},
    };
    for (const Case &Each : Cases)
    {
        // Otherwise an info line from an earlier case could satisfy a later one.
        Messages.clear();
        std::string Written;
        // Adds a small size unless the case sets its own. The space in "-u " matters: -um must not
        // count as a size. With -u 0 alone, the height stays at its default, which is why the
        // message says 0 x 512.
        std::string Size = Each.Flags.find("-u ") == std::string::npos ? " -u 4 -v 4" : "";
        EXPECT_EQ(0, RunCommand("TessomCast -t low -f high -atc true -wtf \"" + TemporaryFile("flags.tga") + "\" " +
                                    Each.Flags + Size,
                                &Written))
            << Each.Flags << "\n" << Written;
        ExpectLinesInOrder(Written, Each.Lines, Each.Flags);
        if (Each.Info)
        {
            EXPECT_TRUE(Said(MayaMessageInfo, Each.Info)) << Each.Flags << "\n" << Output();
        }
    }
}

// The README's cast of examples/bumps.ma: its TessomCast command, taken from
// the README, run in a directory of its own (the map is written beside the
// command, as the README's user sees it).
std::string ReadmeCastCommand()
{
    std::ifstream Readme(std::string(TESSOM_EXAMPLES_DIR) + "/../README.md");
    const std::string Flag = "-command '";
    std::string Line;
    while (std::getline(Readme, Line))
    {
        // The command runs from after the opening quote to the last quote on the line, so quotes
        // of the other kind inside it are kept.
        size_t At = Line.find(Flag + "TessomCast "), End = Line.rfind('\'');
        // If the opening quote is the only one on the line, End lies before the start of the
        // command and the line is passed over. With no match at all the result is empty, which the
        // test's first ASSERT catches.
        if (At != std::string::npos && End > At + Flag.size())
            return Line.substr(At + Flag.size(), End - At - Flag.size());
    }
    return "";
}

TEST_F(CastCommandTest, TheReadmeCastGivesTheExampleBumpsNormals)
{
    const std::string Scene = std::string(TESSOM_EXAMPLES_DIR) + "/bumps.ma", Command = ReadmeCastCommand();
    ASSERT_NE(std::string::npos, Command.find("-wtf \"bumps_normals.tga\"")) << Command;
    // The command names its output by a relative path, so the test moves to its temporary
    // directory for the run. It moves back before checking the exit code, so a failed command does
    // not leave later tests in the wrong directory.
    char Here[4096];
    ASSERT_NE(nullptr, getcwd(Here, sizeof(Here)));
    ASSERT_EQ(0, chdir(TemporaryFile("").c_str()));
    std::string Written;
    int Exit = RunMayaHostProgram({"-plugin", TESSOM_MAYA6_0_PLUGIN, "-file", Scene, "-command", Command}, &Written);
    ASSERT_EQ(0, chdir(Here));
    ASSERT_EQ(0, Exit) << Written;
    EXPECT_NE(std::string::npos, Written.find("Writing normal map \"bumps_normals.tga\"")) << Written;
    const int Size = 256;
    ReadImage Magick = ReadWithImageMagick(TemporaryFile("bumps_normals.tga"));
    ReadImage Pillow = ReadWithPillow(TemporaryFile("bumps_normals.tga"));
    ASSERT_TRUE(Magick.Readable) << Magick.Complaint;
    ASSERT_TRUE(Pillow.Readable) << Pillow.Complaint;
    ASSERT_EQ(Size, Pillow.Width);
    ASSERT_EQ(Size, Pillow.Height);
    // With both decoders agreeing on every byte, only one of them needs decoding below.
    EXPECT_EQ(Magick.Rgba, Pillow.Rgba);
    // The detailed ground's height over the x-z plane (make_bumps.py); the
    // ground's u runs along x and v against z, and texture rows run down the
    // picture. As in the bumped test above, the tangent points against u and
    // the binormal along v.
    auto Height = [](double X, double Z) {
        return 0.4 * std::sin(6.2831853 * X / 5) * std::sin(6.2831853 * Z / 5);
    };
    double Worst = 0;
    for (int Row = 0; Row < Size; ++Row)
    {
        for (int Column = 0; Column < Size; ++Column)
        {
            // The ground covers -5 to 5 on both axes, so 10 units spread over 256 texels: the
            // centre of column 0 is at x = -4.98. Z grows down the rows because v runs against it.
            double X = (Column + 0.5) / Size * 10 - 5, Z = (Row + 0.5) / Size * 10 - 5, Step = 1e-4;
            double SlopeX = (Height(X + Step, Z) - Height(X - Step, Z)) / (2 * Step);
            double SlopeZ = (Height(X, Z + Step) - Height(X, Z - Step)) / (2 * Step);
            double Length = std::sqrt(1 + SlopeX * SlopeX + SlopeZ * SlopeZ);
            // The surface normal is (-SlopeX, 1, -SlopeZ). The tangent points along -x and the
            // binormal along -z, so both slopes come out positive, and the upward y component
            // lands in blue.
            double Expected[3] = {SlopeX / Length, SlopeZ / Length, 1 / Length};
            for (int Axis = 0; Axis < 3; ++Axis)
            {
                double Decoded = Pillow.Rgba[4 * (Row * Size + Column) + Axis] / 127.5 - 1;
                Worst = std::fmax(Worst, std::fabs(Decoded - Expected[Axis]));
            }
        }
    }
    // The detailed ground is faceted (22 quads a wave) and its normals are
    // interpolated between its points.
    EXPECT_LT(Worst, 0.07);
}

// The command stops with an error before it prints its parameters, so the missing "Parameters:"
// line shows that no cast began.
TEST_F(CastCommandTest, WithoutALowResMeshNothingIsCastAndTheCommandFails)
{
    std::string Written;
    EXPECT_NE(0, RunCommand("TessomCast -f high", &Written));
    EXPECT_TRUE(Said(MayaMessageInfo, "You must specify at least one low-res mesh with -toMesh")) << Output();
    EXPECT_EQ(std::string::npos, Written.find("Parameters:")) << Written;
}

} // namespace

namespace
{

// TessomCastingConsole through the loaded plug-in, whose window layer is its
// own: its consoles are seen here as the threads they run on.
class CastingConsoleCommandTest : public MayaPluginTestScene
{
protected:
    CastingConsoleCommandTest() : MayaPluginTestScene(TESSOM_MAYA6_0_PLUGIN) {}

    // Linux lists one directory entry per thread of the process there. The entries starting with a
    // dot are the directory itself and its parent. Returns 0 if the directory cannot be opened.
    static int ThreadCount()
    {
        int Count = 0;
        if (DIR *Tasks = opendir("/proc/self/task"))
        {
            while (dirent *Entry = readdir(Tasks))
                Count += Entry->d_name[0] != '.';
            closedir(Tasks);
        }
        return Count;
    }

    // A joined thread can stay listed for a moment after it has ended: the
    // kernel wakes the joiner before it removes the task.
    static int ThreadCountSettledAt(int Expected)
    {
        // Waits up to about two seconds, 200 tries of 10 ms. The last count is returned whether or
        // not it matches, so a failing test shows the real number.
        int Count = ThreadCount();
        for (int Try = 0; Try < 200 && Count != Expected; ++Try)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Count = ThreadCount();
        }
        return Count;
    }
};

// Console threads run code that lives in the plug-in, so unloading must end them first; a thread
// left over would run unmapped code. The count before the first console is the baseline for both
// checks.
TEST_F(CastingConsoleCommandTest, UnloadingThePluginClosesTheOpenConsolesFirst)
{
    const int Before = ThreadCount();
    Mel("TessomCastingConsole");
    Mel("TessomCastingConsole");
    EXPECT_EQ(Before + 2, ThreadCount()) << "each console runs on a thread of its own";
    // Casting goes on while the consoles are open.
    Mel(GridMesh("low", 2, Flat) + Shaded("low", "lowMat") + GridMesh("high", 5, Lifted));
    std::string Written = TemporaryFile("beside.tga");
    EXPECT_EQ(Written, Mel("TessomCast -t low -f high -u 4 -v 4 -ch normalCamera -fc true -atc true -wtf \"" +
                           Written + "\""));
    ExpectEveryPixel(Written, 4, 128, 128, 255);
    ResetMayaScene();
    ASSERT_TRUE(UnloadMayaPlugin(PluginName)) << Output();
    EXPECT_EQ(Before, ThreadCountSettledAt(Before)) << "no console thread runs the unloaded plug-in's code";
    // Loads the plug-in again and stores its name, so the fixture ends with it loaded, as it
    // began.
    ASSERT_TRUE(LoadMayaPlugin(TESSOM_MAYA6_0_PLUGIN, &PluginName)) << Output();
}

} // namespace
