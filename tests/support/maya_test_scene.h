#ifndef TESSOM_TESTS_MAYA_TEST_SCENE_H
#define TESSOM_TESTS_MAYA_TEST_SCENE_H

// A test fixture on the stand-in Maya host: every test starts from a new
// scene and collects the script output instead of printing it.

#include "standin/maya/host/maya_host.h"
#include "tests/support/scratch_directory.h"

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <gtest/gtest.h>

#include <string>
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
    }

    // A file name of this test's own, removed when the test ends.
    std::string TemporaryFile(const std::string &Name) const { return Scratch.File(Name); }
    static std::string ReadFile(const std::string &Path)
    {
        std::vector<unsigned char> Bytes = ReadWholeFile(Path);
        return std::string(Bytes.begin(), Bytes.end());
    }
    static void WriteFile(const std::string &Path, const std::string &Text)
    {
        WriteWholeFile(Path, std::vector<unsigned char>(Text.begin(), Text.end()));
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
    ScratchDirectory Scratch;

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
