/*
 * Drives the scene parser over a fake scene and checks what reaches the exported file and the
 * progress pane. Most tests change settings through Export, which runs a complete export, and then
 * call Load to read the file back. The placement test also opens a parse directly to query
 * settings without writing anything. The last test follows the progress lines through a full run
 * and then through one cancelled halfway. Scene belongs to the fixture, so what a test sets there
 * also applies to its later exports.
 */
#include "export/tessom_scene_parser.h"

#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "rt/tessom_file_builder.h"
#include "rt/tessom_memory.h"
#include "shared/win32/win32_tessom_progress_window.h"
#include "standin/win32/test_driver.h"
#include "tests/export/fake_scene_export.h"
#include "tests/export/fake_tool.h"
#include "tests/export/file_settings_edits.h"
#include "tests/support/exported_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/progress_pane.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

// May be empty, in which case the export runs with the default settings.
typedef std::function<void(SettingsTreeItem *FileSettings)> SettingsEdit;

class SceneParserTest : public FakeSceneExportTest
{
protected:
    // Exports with Edit applied to the file settings.
    bool Export(const SettingsEdit &Edit, ProgressWindow *Progress = nullptr)
    {
        return ExportParse(
            [&](ParsedScene *Parse) {
                // Calling an empty std::function throws, so it is tested first.
                if (Edit)
                    Edit(FindSettingsChild(Parse->SettingsRoot, FileSettingsId));
            },
            nullptr, Progress);
    }
};

struct AxisCase
{
    uint32 Choice; // 0: no selection
    bool Rescale;
    // Expected value, and also the setting's input when Rescale is on. Without rescaling, the
    // tool's own 100 units per meter are expected.
    real32 UnitsPerMeter;
    // Back is Right cross Up in a right-handed system: (1, 0, 0) x (0, 0, 1) = (0, -1, 0), the
    // tool's Z-up axes. The rows for choices 140 and 141 have the opposite sign and so describe
    // left-handed systems.
    real32 Right[3], Up[3], Back[3];
};

TEST_F(SceneParserTest, ArtToolInfoRecordsTheChosenCoordinateSystem)
{
    Scene.ZUp = true;
    const AxisCase Cases[] = {
        // The tool's own Z-up system, also when the choice went missing.
        {142, false, 100, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {0, false, 100, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        // Right-handed Y up without rescaling leaves the tool's system.
        {138, false, 100, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {138, true, 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {139, false, 100, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {140, true, 2.5f, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {141, false, 100, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    };
    for (const AxisCase &Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "choice " << Case.Choice << " rescale " << Case.Rescale);
        ASSERT_TRUE(Export([&](SettingsTreeItem *File) {
            SelectChoice(File, 136, Case.Choice);
            SetSettingInteger(File, 144, Case.Rescale);
            // The scale is written only for rescaling cases; the others leave it at its default,
            // which must not show in the result.
            if (Case.Rescale)
                SetPropertyReal(FindSetting(File, 145), Case.UnitsPerMeter);
        }));
        const FileInfo *Info = Load();
        ASSERT_NE(nullptr, Info);
        const art_tool_info *ArtTool = Info->ArtToolInfo;
        ASSERT_NE(nullptr, ArtTool);
        EXPECT_FLOAT_EQ(Case.UnitsPerMeter, ArtTool->UnitsPerMeter);
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            // Exact comparison works because every component is 0, 1 or -1.
            EXPECT_EQ(Case.Right[Axis], ArtTool->RightVector[Axis]);
            EXPECT_EQ(Case.Up[Axis], ArtTool->UpVector[Axis]);
            EXPECT_EQ(Case.Back[Axis], ArtTool->BackVector[Axis]);
            EXPECT_EQ(0, ArtTool->Origin[Axis]);
        }
    }
}

TEST_F(SceneParserTest, FileInformationFollowsTheIncludeSettings)
{
    Scene.FileName = "/art/walk.ma";
    ASSERT_TRUE(Export(nullptr));
    const FileInfo *Info = Load();
    ASSERT_NE(nullptr, Info);
    EXPECT_STREQ("/art/walk.ma", Info->FromFileName);
    ASSERT_NE(nullptr, Info->ArtToolInfo);
    EXPECT_STREQ("FakeTool", Info->ArtToolInfo->FromArtToolName);
    EXPECT_EQ(3, Info->ArtToolInfo->ArtToolMajorRevision);
    EXPECT_EQ(7, Info->ArtToolInfo->ArtToolMinorRevision);
    EXPECT_EQ(100, Info->ArtToolInfo->UnitsPerMeter);
    ASSERT_NE(nullptr, Info->ExporterInfo);
    EXPECT_STREQ("Tessom Standard Exporter, SDK version 2.5.0.5", Info->ExporterInfo->ExporterName);
    EXPECT_EQ(2, Info->ExporterInfo->ExporterMajorRevision);
    EXPECT_EQ(5, Info->ExporterInfo->ExporterMinorRevision);
    EXPECT_EQ(0, Info->ExporterInfo->ExporterCustomization);
    EXPECT_EQ(5, Info->ExporterInfo->ExporterBuildNumber);
    // Checked before the second export, which works on the same Scene.
    EXPECT_EQ(1, Scene.FirstFrameMoves);

    ASSERT_TRUE(Export([](SettingsTreeItem *File) {
        // With both settings off, the two information blocks disappear from the file while the
        // source file name stays.
        SetSettingInteger(File, 66, 0);
        SetSettingInteger(File, 94, 0);
    }));
    Info = Load();
    ASSERT_NE(nullptr, Info);
    EXPECT_EQ(nullptr, Info->ArtToolInfo);
    EXPECT_EQ(nullptr, Info->ExporterInfo);
    EXPECT_STREQ("/art/walk.ma", Info->FromFileName);
}

TEST_F(SceneParserTest, PlacementChoicesNameTheirSectionOrTheDefault)
{
    // Opened by hand, so it must be closed with EndSceneParse. The checks in between are EXPECTs,
    // which let the test reach that call even when one fails.
    ParsedScene *Parse = BeginSceneParse(&Context);
    ASSERT_NE(nullptr, Parse);
    SettingsTreeItem *File = FindSettingsChild(Parse->SettingsRoot, FileSettingsId);
    // The last argument is the section returned when the setting names none.
    EXPECT_EQ(6, GetSectionOption(File, 125, 6)) << "(allow default placement)";
    // A section choice is stored as the base plus the section number, so base + 3 reads back as 3.
    SelectChoice(File, 125, SectionChoiceBase + 3);
    EXPECT_EQ(3, GetSectionOption(File, 125, 6));
    SelectChoice(File, 125, 0);
    EXPECT_EQ(6, GetSectionOption(File, 125, 6)) << "no selection";
    EXPECT_EQ(1, GetSectionOption(File, 70, 1)) << "a combo that names no section";
    EXPECT_EQ(2, GetSectionOption(File, 9999, 2)) << "a missing setting";
    EndSceneParse(Parse);

    // Type definitions follow "Types default" into their section.
    ASSERT_TRUE(Export([](SettingsTreeItem *File) { SelectChoice(File, 125, SectionChoiceBase + 2); }));
    ASSERT_NE(nullptr, Load());
    EXPECT_GT(Exported.File.Sections[2].Header.ExpandedSize, 0u);
    EXPECT_EQ(0u, Exported.File.Sections[6].Header.ExpandedSize);
}

TEST_F(SceneParserTest, StagesNameEveryEntryAndStopAtCancel)
{
    Scene.Textures = 1;
    Scene.Materials = 2;
    Scene.Meshes = 1;
    Scene.Models = 2;
    Scene.Animations = 1;
    Scene.FileName = "scene.ma";
    ProgressPaneRecorder Pane;
    ProgressWindow *Progress = OpenProgressWindow(nullptr, true);
    ASSERT_NE(nullptr, Progress);
    ASSERT_TRUE(ExportParse(StoreTexturesRaw, nullptr, Progress));
    // Models count twice, once as skeletons and once as models: 1 + 2 + 1 + 4 + 1 + 3 = 12.
    EXPECT_EQ(Scene.Textures + Scene.Materials + Scene.Meshes + 2 * Scene.Models + Scene.Animations + 3,
              Progress->Total);
    // Newest first: the fake makes each kind's entries in numbered order.
    std::vector<std::string> Expected = {"Textures",  "    texture1", "Materials", "    material3", "    material2",
                                         "Skeletons", "    bone5",    "    bone4",   "Meshes",       "    mesh6",
                                         "Models",    "    bone5",    "    bone4",   "Animations",   "    scene.ma",
                                         "I/O",       "    Writing file"};
    // One running number spans all kinds: texture 1, materials 2 and 3, bones 4 and 5, mesh 6.
    // Within a stage the higher number comes first.
    EXPECT_EQ(Expected, Pane.Lines());
    CloseProgressWindow(Progress);

    // Cancel while the meshes stage runs: the later stages show their lines
    // and nothing else, and the tree is not written.
    ProgressPaneRecorder CancelledPane;
    Progress = OpenProgressWindow(nullptr, true);
    ASSERT_NE(nullptr, Progress);
    // Removes the file of the first run, so that the empty directory at the end proves the
    // cancelled run wrote nothing.
    std::remove(Output.c_str());
    int MeshNamings = 0;
    // The settings tree names the mesh first, the meshes stage second.
    Scene.OnName = [&](const std::string &Name) {
        // Cancelling at the first naming would stop the export before the meshes stage, so the
        // second one is awaited.
        if (Name == "mesh6" && ++MeshNamings == 2)
            CancelProgress(Progress);
    };
    // A cancelled export still returns true; cancelling is not treated as a failure.
    EXPECT_TRUE(ExportParse(StoreTexturesRaw, nullptr, Progress));
    std::vector<std::string> Lines = CancelledPane.Lines();
    // Makes sure that stepping back three lines from the end stays inside the vector.
    ASSERT_GE(Lines.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{"    mesh6", "Models", "Animations"}),
              std::vector<std::string>(Lines.end() - 3, Lines.end()));
    CloseProgressWindow(Progress);
    EXPECT_TRUE(Scratch.Entries().empty()) << "no file and no temporary file";
}

} // namespace
