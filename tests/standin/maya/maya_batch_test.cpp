/*
 * Drives the whole Maya host through RunMayaBatch with command lines built in the test, then
 * checks the exit status, the messages and the files left behind. One run saves a scene that the
 * next one opens. Status 0 means every step worked, 1 that a step failed and 2 that the command
 * line itself could not be used.
 */
#include "tests/support/maya_test_scene.h"

#include <initializer_list>

namespace
{
class BatchTest : public MayaTestScene
{
protected:
    int Run(std::initializer_list<std::string> Arguments)
    {
        std::vector<std::string> Words{"maya_host"};
        Words.insert(Words.end(), Arguments.begin(), Arguments.end());
        std::vector<char *> Pointers;
        // Pointers are taken only once Words is complete, since growing it could move the strings
        // they point into.
        for (std::string &Word : Words)
            Pointers.push_back(&Word[0]);
        return RunMayaBatch((int)Pointers.size(), Pointers.data());
    }
};

TEST_F(BatchTest, TheHostProgramRunsItsStepsInOrder)
{
    std::string Script = TemporaryFile("steps.mel"), Scene = TemporaryFile("scene.ma"), Saved = TemporaryFile("saved.ma");
    WriteFile(Script, "setAttr t.tx 4;\ngetAttr t.tx;\n");
    ASSERT_EQ(Run({"-command", "createNode transform -n t", "-script", Script, "-save", Scene}), 0) << Output();
    EXPECT_TRUE(Said(MayaMessageResult, "4"));
    ASSERT_EQ(Run({"-plugin", TEST_PLUGIN_SAMPLE, "-file", Scene, "-command", "sampleEcho -p seen", "-save", Saved}), 0)
        << Output();
    EXPECT_TRUE(Said(MayaMessageResult, "seen"));
    EXPECT_NE(ReadFile(Saved).find("setAttr \".tx\" 4;"), std::string::npos);
    EXPECT_FALSE(IsMayaPluginLoaded("standin_sample_plugin"));
}

TEST_F(BatchTest, TheExitStatusReportsTheFirstFailure)
{
    std::string Never = TemporaryFile("never.ma");
    // The failed command ends the run before -save, so never.ma stays unwritten.
    EXPECT_EQ(Run({"-command", "noSuchCommand", "-save", Never}), 1);
    EXPECT_TRUE(ReadFile(Never).empty());
    EXPECT_EQ(Run({"-file", "/nonexistent/scene.ma"}), 1);
    EXPECT_EQ(Run({"-plugin", TEST_PLUGIN_NEWER}), 1);
    EXPECT_EQ(Run({"-api", "700", "-plugin", TEST_PLUGIN_NEWER}), 0);
    EXPECT_EQ(Run({"-script", "/nonexistent/steps.mel"}), 1);
    EXPECT_EQ(Run({"-bogus", "x"}), 2);
    EXPECT_EQ(Run({"-command"}), 2);
    EXPECT_EQ(Run({"-api", "many"}), 2);
    EXPECT_EQ(Run({}), 2);
}
}  // namespace
