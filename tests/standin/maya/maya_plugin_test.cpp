/*
 * Loads small plug-in libraries, whose paths come from TEST_PLUGIN macros, and checks how the host
 * treats what they register: a command, a data type and a file translator. The tests cover use,
 * refusal and unloading, and what becomes of a plug-in's values in saved scenes. Loaded plug-ins
 * and the host's API version are state that the tests share, so the teardown puts both back.
 */
#include "tests/support/maya_test_scene.h"

#include <maya/MFileIO.h>
#include <maya/MGlobal.h>
#include <maya/MTypes.h>

namespace
{
class PluginTest : public MayaTestScene
{
protected:
    void TearDown() override
    {
        // The scene goes first, because a plug-in cannot be unloaded while values of its data
        // types exist.
        ResetMayaScene();
        for (const char *Name : {"standin_sample_plugin", "standin_newer_plugin"})
            if (IsMayaPluginLoaded(Name))
                UnloadMayaPlugin(Name);
        // One test raises the version to 700; without this, later tests would run against that
        // host version.
        SetMayaApiVersion(MAYA_API_VERSION);
        MayaTestScene::TearDown();
    }
};

TEST_F(PluginTest, LoadedCommandsParseTheirSyntaxAndUnloadWithThePlugin)
{
    std::string Name;
    ASSERT_TRUE(LoadMayaPlugin(TEST_PLUGIN_SAMPLE, &Name)) << Output();
    EXPECT_EQ(Name, "standin_sample_plugin");
    EXPECT_TRUE(IsMayaPluginLoaded(Name));
    // The flag -i and its long form -item add to one list, which is printed after the arguments.
    // In quotes, "-second" is an argument and not a flag.
    EXPECT_EQ(Mel("sampleEcho -p pre -i one -item two first \"-second\""), "pre first -second one two");
    EXPECT_TRUE(MelFails("sampleEcho -n many"));
    EXPECT_TRUE(Said(MayaMessageError, "Flag -n needs a number, not 'many'"));
    EXPECT_TRUE(MelFails("sampleEcho -p a -p b"));
    // The second load is refused without harm to the first, which the unload below still finds.
    EXPECT_FALSE(LoadMayaPlugin(TEST_PLUGIN_SAMPLE));
    EXPECT_TRUE(Said(MayaMessageError, "already loaded"));
    ASSERT_TRUE(UnloadMayaPlugin(Name));
    EXPECT_TRUE(MelFails("sampleEcho"));
    EXPECT_TRUE(Said(MayaMessageError, "Cannot find procedure \"sampleEcho\"."));
}

TEST_F(PluginTest, AFailedInitializationTakesBackItsRegistrations)
{
    EXPECT_FALSE(LoadMayaPlugin(TEST_PLUGIN_FAILING));
    EXPECT_TRUE(Said(MayaMessageError, "initializePlugin of standin_failing_plugin failed"));
    EXPECT_FALSE(IsMayaPluginLoaded("standin_failing_plugin"));
    // One probe for each kind of registration: the command, the data type and the translator.
    EXPECT_TRUE(MelFails("sampleEcho"));
    EXPECT_TRUE(MelFails("createNode transform -n t; addAttr -ln v -dt sampleValue t"));
    EXPECT_TRUE(MelFails("file -ea -typ sampleFormat \"" + TemporaryFile("out.smp") + "\""));
    ASSERT_TRUE(LoadMayaPlugin(TEST_PLUGIN_SAMPLE)) << Output();
    EXPECT_EQ(Mel("sampleEcho -p ok"), "ok");
}

TEST_F(PluginTest, LibrariesForAnotherApiOrWithoutEntriesAreRefused)
{
    struct Case
    {
        const char *Path, *Error;
    } Cases[] = {{TEST_PLUGIN_NEWER, "was built for API version 700; this host runs 600"},
                 {TEST_PLUGIN_NO_ENTRY, "is no plug-in: it lacks MApiVersion"},
                 {"/nonexistent/plugin.so", "Unable to load the plug-in /nonexistent/plugin.so"}};
    for (const Case &Each : Cases)
    {
        // Cleared for each case, so that an error left by the case before cannot satisfy the
        // check.
        Messages.clear();
        EXPECT_FALSE(LoadMayaPlugin(Each.Path));
        EXPECT_TRUE(Said(MayaMessageError, Each.Error)) << Output();
    }
    EXPECT_FALSE(IsMayaPluginLoaded("standin_newer_plugin"));
    // The library refused a moment ago loads once the host reports the version it was built for.
    SetMayaApiVersion(700);
    EXPECT_TRUE(LoadMayaPlugin(TEST_PLUGIN_NEWER)) << Output();
}

TEST_F(PluginTest, ValuesOfPluginDataKeepThePluginLoadedAndSurviveFiles)
{
    ASSERT_TRUE(LoadMayaPlugin(TEST_PLUGIN_SAMPLE));
    Mel("createNode transform -n t; addAttr -ln value -sn sv -dt sampleValue t; setAttr t.sv -type sampleValue 42");
    EXPECT_EQ(Mel("getAttr t.sv"), "42");
    // The type takes exactly one word: none is too few, and with two the second is left over.
    EXPECT_TRUE(MelFails("setAttr t.sv -type sampleValue"));
    EXPECT_TRUE(MelFails("setAttr t.sv -type sampleValue 1 2"));
    EXPECT_TRUE(Said(MayaMessageError, "1 word(s) left after the sampleValue value of t.value"));
    EXPECT_TRUE(MelFails("setAttr t.sv -type string x"));
    std::string File = TemporaryFile("plugin.ma");
    ASSERT_TRUE(MFileIO::saveAs(File.c_str()));
    EXPECT_NE(ReadFile(File).find("requires \"standin_sample_plugin\" \"3.1\";"), std::string::npos);
    EXPECT_NE(ReadFile(File).find("setAttr \".sv\" -type \"sampleValue\" 42;"), std::string::npos);
    // The value in t.sv still counts as a use of the plug-in. Only after the scene is reset
    // further down does unloading succeed.
    EXPECT_FALSE(UnloadMayaPlugin("standin_sample_plugin"));
    EXPECT_TRUE(Said(MayaMessageError, "is in use: 1 value(s) of its data types exist"));
    ASSERT_TRUE(MFileIO::open(File.c_str()));
    EXPECT_EQ(Mel("getAttr t.sv"), "42");
    ResetMayaScene();
    ASSERT_TRUE(UnloadMayaPlugin("standin_sample_plugin"));
    Messages.clear();
    // Without the plug-in the file still opens, with warnings, and the node itself is there to
    // select.
    ASSERT_TRUE(MFileIO::open(File.c_str()));
    EXPECT_TRUE(Said(MayaMessageWarning, "the scene needs the plug-in standin_sample_plugin, which is not loaded"));
    EXPECT_TRUE(Said(MayaMessageWarning, "attributes of data type sampleValue are not known to this host"));
    Mel("select t");
    // Kept as written, the value comes back once the plug-in is loaded.
    ASSERT_TRUE(MFileIO::save());
    ASSERT_TRUE(LoadMayaPlugin(TEST_PLUGIN_SAMPLE));
    ASSERT_TRUE(MFileIO::open(File.c_str()));
    EXPECT_EQ(Mel("getAttr t.sv"), "42");
}

TEST_F(PluginTest, ExportsGoThroughTheRegisteredTranslator)
{
    ASSERT_TRUE(LoadMayaPlugin(TEST_PLUGIN_SAMPLE));
    Mel("createNode transform -n a; createNode joint -n b -p a; select b");
    std::string All = TemporaryFile("all.smp"), Selected = TemporaryFile("selected.smp");
    Mel("file -ea -typ sampleFormat \"" + All + "\"; file -op \"level=3\" -type sampleFormat -es \"" + Selected + "\"");
    // The default option is level=1, and -op replaces it in the second export. Both exports list
    // the parent a, although only b is selected. The mode is 5 with -ea and 6 with -es.
    EXPECT_EQ(ReadFile(All), "mode 5 options level=1\n|a\n|a|b\n");
    EXPECT_EQ(ReadFile(Selected), "mode 6 options level=3\n|a\n|a|b\n");
    EXPECT_TRUE(MelFails("file -o -typ sampleFormat \"" + All + "\""));
    EXPECT_TRUE(Said(MayaMessageError, "the sampleFormat translator cannot read files"));
    EXPECT_TRUE(MelFails("file -ea -typ noSuchFormat \"" + All + "\""));
}
}  // namespace
