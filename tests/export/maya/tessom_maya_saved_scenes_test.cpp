// Scenes as Maya 2018 and later save them (tests/standin/maya/scenes/) load
// into the host and export through the plug-in.

#include "tests/support/exported_file.h"
#include "tests/support/maya_test_scene.h"

#include <string>

namespace
{
class SavedSceneExportTest : public MayaPluginTestScene
{
protected:
    SavedSceneExportTest() : MayaPluginTestScene(TESSOM_MAYA6_0_PLUGIN) {}
};

TEST_F(SavedSceneExportTest, MayasScenesLoadAndExport)
{
    const char *const Files[] = {"empty_2018.ma", "set_attr_types.ma", "rig.ma", "character.ma",
                                 "missing_reference.ma"};
    // The scenes are all copied before the first one is opened, so a scene that names another of
    // the set by a relative path can find it beside itself.
    for (const char *Each : Files)
        WriteFile(TemporaryFile(Each), ReadFile(std::string(MAYA_TEST_SCENES) + "/" + Each));
    for (const char *Each : Files)
    {
        SCOPED_TRACE(Each);
        std::string Scene = TemporaryFile(Each), Output = TemporaryFile("out.ts2");
        Mel("file -f -o \"" + Scene + "\"");
        Mel("file -exportAll -type \"Tessom\" \"" + Output + "\"");
        ExportedFile Exported;
        ASSERT_TRUE(LoadExportedFile(Output, &Exported)) << Exported.File.Error;
        // Each pass writes the same out.ts2. The scene path kept inside it shows that this export
        // replaced the one before, which would still name the previous scene.
        EXPECT_STREQ(Exported.Info->FromFileName, Scene.c_str());
        Mel("file -f -new");
    }
}
}  // namespace
