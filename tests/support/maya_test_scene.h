#ifndef TESSOM_TESTS_MAYA_TEST_SCENE_H
#define TESSOM_TESTS_MAYA_TEST_SCENE_H

// A test fixture on the stand-in Maya host: every test starts from a new
// scene and collects the script output instead of printing it.

#include "standin/maya/maya_host.h"

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

class MayaTestScene : public ::testing::Test
{
protected:
    struct Message
    {
        MayaMessageKind Kind;
        std::string Text;
    };

    void SetUp() override
    {
        SetMayaMessageSink(&Collect, this);
        ResetMayaScene();
    }
    void TearDown() override
    {
        ResetMayaScene();
        SetMayaMessageSink(nullptr, nullptr);
        for (const std::string &File : TemporaryFiles)
            std::remove(File.c_str());
    }

    // A file name of this test's own, removed when the test ends.
    std::string TemporaryFile(const std::string &Name)
    {
        const ::testing::TestInfo *Test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string Path = ::testing::TempDir() + "tessom_" + Test->test_suite_name() + "_" + Test->name() + "_" +
                           std::to_string(getpid()) + "_" + Name;
        TemporaryFiles.push_back(Path);
        return Path;
    }
    static std::string ReadFile(const std::string &Path)
    {
        std::ifstream In(Path, std::ios::binary);
        std::ostringstream Text;
        Text << In.rdbuf();
        return Text.str();
    }
    static void WriteFile(const std::string &Path, const std::string &Text)
    {
        std::ofstream(Path, std::ios::binary) << Text;
    }

    // Runs MEL that must succeed; gives its last result.
    std::string Mel(const std::string &Text)
    {
        std::string Result;
        EXPECT_TRUE(RunMel(Text, &Result)) << Text << "\n" << Output();
        return Result;
    }
    bool MelFails(const std::string &Text) { return !RunMel(Text); }

    // The object of a name that must name one.
    MObject NodeNamed(const std::string &Name)
    {
        MSelectionList List;
        MObject Node;
        EXPECT_TRUE(List.add(Name.c_str())) << Name << "\n" << Output();
        List.getDependNode(0, Node);
        return Node;
    }
    MDagPath PathNamed(const std::string &Name)
    {
        MSelectionList List;
        MDagPath Path;
        EXPECT_TRUE(List.add(Name.c_str())) << Name << "\n" << Output();
        List.getDagPath(0, Path);
        return Path;
    }
    MPlug PlugNamed(const std::string &Node, const char *Attribute)
    {
        return MFnDependencyNode(NodeNamed(Node)).findPlug(Attribute);
    }

    bool Said(MayaMessageKind Kind, const std::string &Part) const
    {
        for (const Message &Each : Messages)
            if (Each.Kind == Kind && Each.Text.find(Part) != std::string::npos)
                return true;
        return false;
    }
    std::string Output() const
    {
        std::string All;
        for (const Message &Each : Messages)
            All += FormatMayaMessage(Each.Kind, Each.Text.c_str()) + "\n";
        return All;
    }

    std::vector<Message> Messages;

private:
    std::vector<std::string> TemporaryFiles;

    static void Collect(MayaMessageKind Kind, const char *Text, void *Self)
    {
        static_cast<MayaTestScene *>(Self)->Messages.push_back({Kind, Text});
    }
};

// A scene with a plug-in loaded for each test; the scene is cleared before
// the plug-in is unloaded, since no value of its data types may outlive it.
class MayaPluginTestScene : public MayaTestScene
{
protected:
    explicit MayaPluginTestScene(const char *Path) : PluginPath(Path) {}
    void SetUp() override
    {
        MayaTestScene::SetUp();
        ASSERT_TRUE(LoadMayaPlugin(PluginPath, &PluginName)) << Output();
    }
    void TearDown() override
    {
        ResetMayaScene();
        EXPECT_TRUE(UnloadMayaPlugin(PluginName)) << Output();
        MayaTestScene::TearDown();
    }

    std::string PluginName;

private:
    const char *PluginPath;
};

#endif
