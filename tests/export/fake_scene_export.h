#ifndef TESSOM_TESTS_FAKE_SCENE_EXPORT_H
#define TESSOM_TESTS_FAKE_SCENE_EXPORT_H

// A fixture that exports the fake tool's scene through the scene parser
// into a file builder, writes it into a scratch directory and loads it back
// with the test reader; leaks and live tool values are checked at the end.

#include "export/tessom_scene_parser.h"
#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_tool_node_graph.h"
#include "rt/tessom_file_builder.h"
#include "rt/tessom_memory.h"
#include "shared/win32/win32_tessom_progress_window.h"
#include "standin/win32/test_driver.h"
#include "tests/export/fake_tool.h"
#include "tests/export/file_settings_edits.h"
#include "tests/support/exported_file.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

class FakeSceneExportTest : public testing::Test
{
protected:
    typedef std::function<void(ParsedScene *Parse)> ParseStep;

    void SetUp() override { Marker = MarkLeakCheck(); }
    void TearDown() override
    {
        standin::ResetLayer();
        EXPECT_EQ(0, LiveFakeToolValues());
        EXPECT_TRUE(ReportLeaksSince(Marker));
    }

    // Parses the fake scene, lets Edit change the settings, builds the file
    // data, lets Inspect look at the parse (the node graph with the
    // stages' results), and writes the file unless the build failed or was
    // cancelled; false when the build or the write failed.
    bool ExportParse(const ParseStep &Edit, const ParseStep &Inspect = nullptr, ProgressWindow *Progress = nullptr)
    {
        ParsedScene *Parse = BeginSceneParse(&Context);
        EXPECT_NE(nullptr, Parse);
        if (!Parse)
            return false;
        if (Edit)
            Edit(Parse);
        FileBuilder *Builder = NewFileBuilder(8, 0x80000013, Scratch.Path().c_str(), "ParserTest");
        bool Built = BuildFileFromScene(Parse, Builder, Progress);
        if (Inspect)
            Inspect(Parse);
        if (Built && ProgressContinues(Progress))
            Built = WriteFileBuilderToPath(Builder, Output.c_str());
        else
            DiscardFileBuilder(Builder);
        EndSceneParse(Parse);
        return Built;
    }
    // Selects Choice in the format combo Combo of every texture entry (the
    // default formats need the Pelk codec).
    static void SelectTextureFormat(ParsedScene *Parse, uint32 Combo, uint32 Choice)
    {
        ToolListIterator Textures;
        for (GraphTextureEntries(&Textures, Parse->NodeGraph); CurrentTextureEntry(&Textures);
             NextTextureEntry(&Textures))
        {
            SelectChoice(CurrentTextureEntry(&Textures)->SettingsItem, Combo, Choice);
        }
    }
    static void StoreTexturesRaw(ParsedScene *Parse)
    {
        SelectTextureFormat(Parse, 19, 20);
        SelectTextureFormat(Parse, 36, 42);
    }
    const FileInfo *Load()
    {
        EXPECT_TRUE(LoadExportedFile(Output, &Exported)) << Exported.File.Error;
        return Exported.Info;
    }

    void *Marker = nullptr;
    FakeScene Scene;
    MayaExportContext Context = {&Scene};
    ScratchDirectory Scratch;
    std::string Output = Scratch.File("out.ts2");
    ExportedFile Exported;
};

#endif
