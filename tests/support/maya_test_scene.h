#ifndef TESSOM_TESTS_MAYA_TEST_SCENE_H
#define TESSOM_TESTS_MAYA_TEST_SCENE_H

// A test fixture on the stand-in Maya host: every test starts from a new
// scene and collects the script output instead of printing it.

#include "standin/maya/maya_host.h"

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

    // Runs MEL that must succeed; gives its last result.
    std::string Mel(const std::string &Text)
    {
        std::string Result;
        EXPECT_TRUE(RunMel(Text, &Result)) << Text << "\n" << Output();
        return Result;
    }
    bool MelFails(const std::string &Text) { return !RunMel(Text); }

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
    static void Collect(MayaMessageKind Kind, const char *Text, void *Self)
    {
        static_cast<MayaTestScene *>(Self)->Messages.push_back({Kind, Text});
    }
};

#endif
