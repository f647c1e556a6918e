// What the Maya 4.0 plug-in does differently from the others, run in the
// host as that build is loaded (API version 400) and side by side with the
// 6.0 build where the difference shows.

#include "standin/maya/mel/maya_mel.h"
#include "tests/support/exported_file.h"
#include "tests/support/image_readers.h"
#include "tests/support/maya_test_scene.h"
#include "tests/support/test_image_files.h"
#include "tests/support/track_curve_values.h"

#include <maya/MTypes.h>

namespace
{

// Loads the 4.0 and 6.0 builds into the host one at a time, runs their MEL commands on small
// scenes and checks the files they write. A test calls LoadBuild before it builds a scene, since
// switching builds resets the scene; Export then writes the scene and reads it back. PluginName
// carries the loaded build from LoadBuild to TearDown, and an empty name means that none is
// loaded. The scene is reset before an unload so that nothing in it still uses the plug-in.
class Maya4_0BuildTest : public MayaTestScene
{
protected:
    void TearDown() override
    {
        ResetMayaScene();
        if (!PluginName.empty())
        {
            EXPECT_TRUE(UnloadMayaPlugin(PluginName)) << Output();
        }
        // LoadBuild changes the version for the host, not just for this fixture, so it is put back
        // to the one in the headers before the next test.
        SetMayaApiVersion(MAYA_API_VERSION);
        MayaTestScene::TearDown();
    }

    // Loads the build for that API version (400 or 600), unloading the one
    // loaded before.
    void LoadBuild(int Api)
    {
        if (!PluginName.empty())
        {
            ResetMayaScene();
            ASSERT_TRUE(UnloadMayaPlugin(PluginName)) << Output();
        }
        // Set before the load, so that the plug-in already sees this version while it initializes.
        // An Api other than 400 gets the 6.0 build.
        SetMayaApiVersion(Api);
        ASSERT_TRUE(LoadMayaPlugin(Api == 400 ? TESSOM_MAYA4_0_PLUGIN : TESSOM_MAYA6_0_PLUGIN, &PluginName))
            << Output();
    }

    // The scene exported with TessomExport, loaded back.
    void Export(ExportedFile &Exported)
    {
        std::string Path = TemporaryFile("out.ts2");
        Mel("TessomExport \"" + Path + "\"");
        ASSERT_TRUE(LoadExportedFile(Path, &Exported)) << Exported.File.Error;
    }

    std::string PluginName;
};

// A joint keyed along x, and the scene's configuration script node as Maya
// saves it (type 6), whose before-script holds a playback range of its own.
const char ConfiguredScene[] =
    "createNode joint -n hip; createNode animCurveTL -n hipX; setAttr -s 2 hipX.ktv[0:1] 1 0 24 10;"
    "connectAttr hipX.o hip.tx; playbackOptions -min 1 -max 24;"
    "createNode script -n uiConfigurationScriptNode; setAttr uiConfigurationScriptNode.st 3;"
    "setAttr uiConfigurationScriptNode.b -type \"string\" \"playbackOptions -min 1 -max 5\";"
    "createNode script -n sceneConfigurationScriptNode; setAttr sceneConfigurationScriptNode.st 6;"
    "setAttr sceneConfigurationScriptNode.b -type \"string\" \"playbackOptions -min 1 -max 13 -ast 1 -aet 30 \"";

TEST_F(Maya4_0BuildTest, TheSceneConfigurationScriptRunsBeforeTessomExport)
{
    // Frames 1 to 24 span 23 steps of 1/24 second, and the script node's range of 1 to 13 spans
    // 12, half a second. The range of 1 to 5 in uiConfigurationScriptNode would give 4/24 and must
    // show in neither build.
    struct Build
    {
        int Api;
        real32 Duration;
    } Builds[] = {{600, 23.0f / 24}, {400, 12.0f / 24}};
    for (const Build &Each : Builds)
    {
        SCOPED_TRACE(Each.Api);
        LoadBuild(Each.Api);
        Mel(ConfiguredScene);
        ExportedFile Exported;
        Export(Exported);
        ASSERT_EQ(Exported.Info->AnimationCount, 1);
        EXPECT_FLOAT_EQ(Exported.Info->Animations[0]->Duration, Each.Duration)
            << "the 4.0 build exports the range its script node sets";
        // Shows that the script really ran in the scene: it sets the animation end to 30, which
        // stays at 24 under the 6.0 build.
        EXPECT_EQ(Mel("playbackOptions -q -aet"), Each.Api == 400 ? "30" : "24");
    }
    // An empty file name is refused before the script runs.
    Mel("playbackOptions -min 1 -max 24 -aet 24");
    // The 4.0 build, last in the loop, is still loaded and the script node is still in the scene.
    // Had the script run, the query below would give 13 instead of 24.
    Mel("TessomExport \"\"");
    EXPECT_TRUE(Said(MayaMessageError, "Parameter needs to be a valid filename"));
    EXPECT_EQ(Mel("playbackOptions -q -max"), "24");
}

// The counterpart of the test above: with no script node in the scene, the 4.0 build exports the
// playback range as set, 23 steps of 1/24 second.
TEST_F(Maya4_0BuildTest, ASceneWithoutAConfigurationScriptExportsAsItStands)
{
    LoadBuild(400);
    Mel("createNode joint -n hip; playbackOptions -min 1 -max 24");
    ExportedFile Exported;
    Export(Exported);
    ASSERT_EQ(Exported.Info->AnimationCount, 1);
    EXPECT_FLOAT_EQ(Exported.Info->Animations[0]->Duration, 23.0f / 24);
}

// weightBias is added with addAttr and so is dynamic, which makes it a track in both builds.
// translateX belongs to the node type itself, and only the 4.0 build gives it a track.
TEST_F(Maya4_0BuildTest, StaticAttributesBecomeTracksAsWellAsDynamicOnes)
{
    for (int Api : {600, 400})
    {
        SCOPED_TRACE(Api);
        LoadBuild(Api);
        // Attributes whose values change over the range become tracks.
        Mel("createNode joint -n hip; addAttr -ln weightBias -at double -dv 0.5 hip;"
            "createNode animCurveTU -n bias; setAttr -s 2 bias.ktv[0:1] 1 0 24 1; connectAttr bias.o hip.weightBias;"
            "createNode animCurveTL -n hipX; setAttr -s 2 hipX.ktv[0:1] 1 0 24 10; connectAttr hipX.o hip.tx");
        ExportedFile Exported;
        Export(Exported);
        ASSERT_EQ(Exported.Info->AnimationCount, 1);
        ASSERT_GE(Exported.Info->Animations[0]->TrackGroupCount, 1);
        const track_group &Group = *Exported.Info->Animations[0]->TrackGroups[0];
        EXPECT_NE(FindVectorTrack(Group, "weightBias"), nullptr);
        const vector_track *TranslateX = FindVectorTrack(Group, "translateX");
        // Under 6.0 there is no translateX curve to evaluate, so the loop goes on to the next
        // build here.
        if (Api == 600)
        {
            EXPECT_EQ(TranslateX, nullptr) << "the other builds take dynamic attributes only";
            continue;
        }
        ASSERT_NE(TranslateX, nullptr);
        const real32 Zero = 0;
        real32 Value = 0;
        // 23/24 second after frame 1 is frame 24, where the second key of hipX holds 10.
        EvaluateTrackCurve(TranslateX->ValueCurve, 1, false, Exported.Info->Animations[0]->TimeStep, 23.0f / 24,
                           &Zero, &Value);
        EXPECT_NEAR(Value, 10, 0.01f) << "in centimetres at the last frame";
        EXPECT_EQ(FindVectorTrack(Group, "translate"), nullptr) << "a compound of three has no single value";
        EXPECT_EQ(FindVectorTrack(Group, "instObjGroups"), nullptr);
    }
}
TEST_F(Maya4_0BuildTest, TexPackTakesImagesFromTextureNodesOnly)
{
    if (!ReaderAvailable(ImageMagickConvert))
        GTEST_SKIP() << "ImageMagick is not installed";
    LoadBuild(400);
    std::string Colour = TemporaryFile("colour.tga"), Alpha = TemporaryFile("alpha.tga");
    // The pixels are opaque and the alpha file is all zero, so an alpha of 102 in the result can
    // come from neither image.
    std::vector<unsigned char> Rgba = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
    WriteTgaFile(Colour, 2, 2, Rgba, true);
    WriteTgaFile(Alpha, 2, 2, std::vector<unsigned char>(16, 0), true);
    // Files alone give the fill colour (its grey as alpha) at the default size.
    std::string Packed = TemporaryFile("packed.tga");
    Mel("TessomTexPack -cr 0.2 -cg 0.4 -cb 0.6 -cf " + QuoteMelString(Colour) + " -af " + QuoteMelString(Alpha) +
        " -of " + QuoteMelString(Packed));
    ReadImage Filled = ReadWithImageMagick(Packed);
    ASSERT_TRUE(Filled.Readable) << Filled.Complaint;
    EXPECT_EQ(256, Filled.Width);
    // 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153; the alpha of 102 is their mean.
    EXPECT_EQ((std::vector<unsigned char>{51, 102, 153, 102}),
              std::vector<unsigned char>(Filled.Rgba.begin(), Filled.Rgba.begin() + 4));
    // A texture node's image is read the 4.0 way; the alpha file still is not.
    Mel("createNode file -n colourMap; setAttr colourMap.ftn -type \"string\" " + QuoteMelString(Colour));
    Mel("TessomTexPack -cr 0.2 -cg 0.4 -cb 0.6 -ct colourMap -af " + QuoteMelString(Alpha) + " -of " +
        QuoteMelString(Packed));
    ReadImage FromNode = ReadWithImageMagick(Packed);
    ASSERT_TRUE(FromNode.Readable) << FromNode.Complaint;
    // The width is now the image's own 2 instead of the default 256, so the node's image was read.
    ASSERT_EQ(2, FromNode.Width);
    // Bytes 4 to 7 are the second pixel, 40 50 60 255 in the source: its colour is taken, its own
    // alpha is not.
    EXPECT_EQ((std::vector<unsigned char>{40, 50, 60, 102}),
              std::vector<unsigned char>(FromNode.Rgba.begin() + 4, FromNode.Rgba.begin() + 8))
        << "the alpha is the fill colour's grey, not the alpha file's";
}
}  // namespace
