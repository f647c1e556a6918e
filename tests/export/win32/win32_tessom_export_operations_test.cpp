/*
 * Exports a fake scene with ExportSceneToFile and checks the file it writes, the stages and
 * message boxes it shows and what it leaves behind. The fixture describes a small scene, Export
 * makes one run, and WriteSettingsFile prepares a settings file for a run to read. Some tests load
 * the result and look at its section headers and file information; others end the run early by
 * cancel, exception, bad path or failed allocation and expect no output. After each test,
 * tear-down checks that no tool value, allocation or temporary file remains.
 */
#include "export/win32/win32_tessom_export_operations.h"

#include "export/tessom_scene_parser.h"
#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "rt/tessom_memory.h"
#include "standin/win32/test_driver.h"
#include "tests/export/fake_tool.h"
#include "tests/export/file_settings_edits.h"
#include "tests/export/settings_tree_bytes.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/exported_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/object_tree_compare.h"
#include "tests/support/progress_pane.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/settings_window_user.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

class ExportOperationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // With a responder the windows wait for the actions that a test queues; the batch test
        // removes it to get automatic answers instead. Tests that call ResetLayer midway install
        // it again.
        standin::InstallResponder();
        Scene.Textures = 1;
        Scene.Materials = 1;
        Scene.Meshes = 1;
        Scene.Models = 2;
        Scene.Animations = 1;
        Scene.FileName = "/art/hero.ma";
        // Taken once the scene is filled in, so the report in TearDown covers what is allocated
        // from here on.
        Marker = MarkLeakCheck();
    }
    void TearDown() override
    {
        standin::ResetLayer();
        EXPECT_EQ(0, LiveFakeToolValues());
        EXPECT_TRUE(ReportLeaksSince(Marker));
        EXPECT_TRUE(Temporary.Entries().empty()) << "temporary files left behind";
    }

    // ShowInterface brings up the settings window before anything is built; without it the run
    // goes straight to the export. A null SettingsFile leaves the default settings in force.
    bool Export(const std::string &Path, const char *SettingsFile = nullptr, bool32 ShowInterface = false)
    {
        return ExportSceneToFile(&Context, nullptr, Path.c_str(), ShowInterface, SettingsFile) != 0;
    }
    // A settings file of the default settings with Edit applied to the file
    // settings.
    std::string WriteSettingsFile(const std::function<void(SettingsTreeItem *)> &Edit)
    {
        // The parse is begun just to get a settings tree holding the defaults. The bytes must be
        // taken before EndSceneParse, as the tree is reached through the parse. Each call writes
        // the same file name, so a later call replaces the settings of an earlier one.
        ParsedScene *Parse = BeginSceneParse(&Context);
        EXPECT_NE(nullptr, Parse);
        Edit(FindSettingsChild(Parse->SettingsRoot, FileSettingsId));
        std::vector<unsigned char> Bytes = TreeBlobOf(Parse->SettingsRoot, 1);
        EndSceneParse(Parse);
        std::string Path = Outputs.File("settings.tes");
        WriteWholeFile(Path, Bytes);
        return Path;
    }

    FakeScene Scene;
    MayaExportContext Context = {&Scene};
    ScratchDirectory Outputs;
    TemporaryDirectoryOverride Temporary;
    // Its initializer calls Outputs, and members are initialized in the order of their
    // declaration, so it has to stay below Outputs.
    std::string Output = Outputs.File("out.ts2");
    void *Marker = nullptr;
};

TEST_F(ExportOperationTest, DefaultSettingsWriteTheFileInfoAlikeEveryTime)
{
    ProgressPaneRecorder Pane;
    ASSERT_TRUE(Export(Output));
    EXPECT_EQ("Export Complete", Pane.LastStage());
    ExportedFile Exported;
    ASSERT_TRUE(LoadExportedFile(Output, &Exported)) << Exported.File.Error;
    ASSERT_EQ(8u, Exported.File.Sections.size());
    for (uint32 Section = 0; Section < 8; ++Section)
    {
        const SectionHeader &Header = Exported.File.Sections[Section].Header;
        // Sections 1 and 3 take the vertex alignment, which is 32 by default, while the others are
        // at 4. Section 5 is the one that stays uncompressed.
        EXPECT_EQ(Section == 1 || Section == 3 ? 32u : 4u, Header.Alignment) << Section;
        EXPECT_EQ(Section == 5 ? (uint32)FileCompressionNone : (uint32)FileCompressionTavik1, Header.Compression)
            << Section;
    }
    EXPECT_EQ(0x80000013u, Exported.File.Header.TypeTag);

    art_tool_info ArtTool = {"FakeTool", 3, 7, 100, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    exporter_info Exporter = {"Tessom Standard Exporter, SDK version 2.5.0.5", 2, 5, 0, 5};
    FileInfo Expected = {};
    Expected.ArtToolInfo = &ArtTool;
    Expected.ExporterInfo = &Exporter;
    Expected.FromFileName = "/art/hero.ma";
    FileInfo Information = FileInformationOf(*Exported.Info);
    // An empty text means that the two trees agree. The model count is not part of the compared
    // information, so it is checked on its own below.
    EXPECT_EQ("", CompareObjectTrees(FileInfoType, &Expected, &Information));
    EXPECT_EQ(Scene.Models, Exported.Info->ModelCount);

    // A second run must give the same bytes, so nothing that differs between runs, such as a time,
    // an address or unset padding, may reach the file.
    std::string Again = Outputs.File("again.ts2");
    ASSERT_TRUE(Export(Again));
    EXPECT_EQ(ReadWholeFile(Output), ReadWholeFile(Again));
    EXPECT_TRUE(standin::MessageBoxes().empty());
}

// One row holds the choices put into the settings file, followed by what the exported file must
// show. A slider position is a power of two limited to 0 through 12: position 3 gives an alignment
// of 8, 20 is cut to 12 and gives 4096, and -3 is raised to 0 and gives 1.
struct FormatCase
{
    uint32 CompressionChoice;
    int32 ObjectPosition, VertexPosition;
    uint32 Compression, ObjectAlignment, VertexAlignment;
    size_t Warnings;
};

TEST_F(ExportOperationTest, FileSettingsChooseCompressionAndAlignments)
{
    const FormatCase Cases[] = {
        {73, 0, 12, FileCompressionTavik0, 1, 4096, 1},
        {72, 3, 4, FileCompressionNone, 8, 16, 0},
        // Positions beyond the sliders, as a damaged file may hold them.
        {133, 20, 31, FileCompressionTavik1, 4096, 4096, 0},
        {133, -3, 40, FileCompressionTavik1, 1, 4096, 0},
    };
    for (const FormatCase &Case : Cases)
    {
        SCOPED_TRACE(Case.CompressionChoice);
        std::string Settings = WriteSettingsFile([&](SettingsTreeItem *File) {
            SelectChoice(File, 70, Case.CompressionChoice);
            SetSliderPosition(File, 74, Case.ObjectPosition);
            SetSliderPosition(File, 87, Case.VertexPosition);
        });
        // Resetting for each case means that MessageBoxes holds the boxes of this export alone, so
        // the warning count is not a running total.
        standin::ResetLayer();
        standin::InstallResponder();
        ASSERT_TRUE(Export(Output, Settings.c_str()));
        std::vector<standin::MessageBoxQuestion> Boxes = standin::MessageBoxes();
        ASSERT_EQ(Case.Warnings, Boxes.size());
        if (Case.Warnings)
        {
            EXPECT_EQ(nullptr, Boxes[0].Owner);
            EXPECT_EQ("Tavik 0 compression is obsolete", Boxes[0].Caption);
            // A result of 0 means that the text begins with this sentence; whatever follows it is
            // left open.
            EXPECT_EQ(0u, Boxes[0].Text.find("Tavik 0 compression is now obsolete and will shortly be removed.\n"));
            EXPECT_EQ((UINT)(MB_ICONEXCLAMATION | MB_OK), Boxes[0].Flags);
        }
        ExportedFile Exported;
        ASSERT_TRUE(LoadExportedFile(Output, &Exported)) << Exported.File.Error;
        for (uint32 Section = 0; Section < 8; ++Section)
        {
            const SectionHeader &Header = Exported.File.Sections[Section].Header;
            bool Vertex = Section == 1 || Section == 3;
            // Section 5 keeps its alignment of 4 wherever the sliders stand. In the first row
            // sections 1 and 3 get 4096 and the remaining ones 1.
            EXPECT_EQ(Section == 5 ? 4u : Vertex ? Case.VertexAlignment : Case.ObjectAlignment, Header.Alignment)
                << Section;
            EXPECT_EQ(Section == 5 ? (uint32)FileCompressionNone : Case.Compression, Header.Compression) << Section;
        }
    }
}

TEST_F(ExportOperationTest, WithoutAFileBuilderTheExportIsAborted)
{
    // The file builder needs a temporary file, so a temporary directory that does not exist is
    // enough to make its creation fail while the output path itself stays usable.
    setenv("TMPDIR", (Outputs.Path() + "/missing/").c_str(), 1);
    ProgressPaneRecorder Pane;
    EXPECT_FALSE(Export(Output));
    EXPECT_TRUE(Pane.Contains("Unable to create file writing buffer."));
    EXPECT_EQ("Export Aborted", Pane.LastStage());
    // ReadWholeFile gives an empty result for a file that does not exist, so this is how the tests
    // check that nothing was written.
    EXPECT_TRUE(ReadWholeFile(Output).empty());
}

TEST_F(ExportOperationTest, CancelAtAnyPollLeavesNoFile)
{
    // Cancel as the window opens, then at each naming of a scene object:
    // every stage polls before it names its next entry.
    for (int Naming = 0;; ++Naming)
    {
        // Naming says which naming presses Cancel, so each round moves the cancel point further
        // into the export. The loop ends in the first round that asks for more namings than the
        // export makes: if a run named 40 entries, round 41 would go undisturbed and write its
        // file.
        SCOPED_TRACE(Naming);
        // A round that is not cancelled writes the file, and that file would spoil the check for
        // an empty output in the next round.
        std::remove(Output.c_str());
        bool Pressed = false;
        int Namings = 0;
        if (Naming == 0)
            standin::QueueUserAction([&] { Pressed = ProgressPaneRecorder::PressCancel(); });
        Scene.OnName = [&](const std::string &) {
            if (++Namings == Naming)
                Pressed = ProgressPaneRecorder::PressCancel();
        };
        ProgressPaneRecorder Pane;
        bool Written = Export(Output);
        if (Namings < Naming)
        {
            EXPECT_TRUE(Written);
            break;
        }
        if (!Pressed)
        {
            // Named while the settings were built, before the window opened.
            EXPECT_TRUE(Written);
            continue;
        }
        EXPECT_FALSE(Written);
        EXPECT_TRUE(ReadWholeFile(Output).empty());
        EXPECT_TRUE(Temporary.Entries().empty());
        EXPECT_EQ("Export Aborted", Pane.LastStage());
        standin::ResetLayer();
        standin::InstallResponder();
    }
}

TEST_F(ExportOperationTest, UnwritablePathFailsWithALoggedError)
{
    ProgressPaneRecorder Pane;
    std::string Unwritable = Outputs.File("missing/out.ts2");
    EXPECT_FALSE(Export(Unwritable));
    // The builder's message stands above the closing stage line.
    std::vector<std::string> Lines = Pane.Lines();
    ASSERT_GE(Lines.size(), 5u);
    EXPECT_EQ("Packaging file", Lines[Lines.size() - 6]);
    EXPECT_NE(std::string::npos, Lines[Lines.size() - 3].find(Unwritable));
    // The closing stage reads the same as after a success, so the return value and the logged line
    // are what tell this failure apart.
    EXPECT_EQ("Export Complete", Pane.LastStage());
    EXPECT_TRUE(ReadWholeFile(Unwritable).empty());
}

TEST_F(ExportOperationTest, AnExceptionInTheBuildIsShownAndCleanedUp)
{
    // Thrown from inside the build. It must not leave ExportSceneToFile, which has to turn it into
    // a message box and a false result and take down the progress window on the way.
    Scene.OnFirstFrame = [] { throw std::runtime_error("scene query failed"); };
    EXPECT_FALSE(Export(Output));
    std::vector<standin::MessageBoxQuestion> Boxes = standin::MessageBoxes();
    ASSERT_EQ(1u, Boxes.size());
    EXPECT_EQ("Tessom Notification", Boxes[0].Caption);
    EXPECT_EQ(FatalErrorNotice, Boxes[0].Text);
    EXPECT_EQ(nullptr, ProgressPaneRecorder::ProgressWindow());
    EXPECT_TRUE(ReadWholeFile(Output).empty());
}

TEST_F(ExportOperationTest, TwoExportsAtOnceKeepTheirTemporaryFilesApart)
{
    std::string Inner = Outputs.File("inner.ts2");
    bool InnerWritten = false;
    bool Started = false;
    // A second export starts while the first one is building.
    Scene.OnFirstFrame = [&] {
        // The inner export reaches this same hook, so Started is set before the nested call;
        // otherwise each export would start another without end.
        if (!Started)
        {
            Started = true;
            InnerWritten = Export(Inner);
        }
    };
    ASSERT_TRUE(Export(Output));
    ASSERT_TRUE(InnerWritten);
    ExportedFile Exported;
    ASSERT_TRUE(LoadExportedFile(Output, &Exported)) << Exported.File.Error;
    // Both runs use the same scene and settings, so equal bytes show that neither wrote into the
    // temporary files of the other.
    EXPECT_EQ(ReadWholeFile(Output), ReadWholeFile(Inner));
}

TEST_F(ExportOperationTest, ValuesEditedInTheSettingsWindowAreWhatTheExportWrites)
{
    // Queued before Export is called, because that call does not return until the settings window
    // has been answered.
    QueueSettingsWindowExport([] {
        HWND List = SettingsWindowControl(WC_LISTVIEWA, nullptr);
        int Row = 0;
        while (Row < standin::ListRowCount(List) && standin::ListCell(List, Row, 0) != "File")
            ++Row;
        ASSERT_TRUE(standin::ClickListRow(List, Row));
        // The combo box and the slider carry no text to search for, so each is found as the
        // control that follows its label in window order.
        HWND Compression = GetWindow(SettingsWindowControl("STATIC", "File compression"), GW_HWNDNEXT);
        ASSERT_TRUE(standin::SelectComboText(Compression, "No compression"));
        HWND Alignment = GetWindow(SettingsWindowControl("STATIC", "Object alignment"), GW_HWNDNEXT);
        // Position 4 means 2 to the power of 4, so the tool tip and the exported object alignment
        // are both 16.
        ASSERT_TRUE(standin::DragTrackbar(Alignment, 4));
        EXPECT_EQ("16", standin::ToolTipText(Alignment));
    });
    ASSERT_TRUE(Export(Output, nullptr, true));
    EXPECT_EQ(nullptr, ProgressPaneRecorder::ProgressWindow()) << "closed by itself when complete";
    ExportedFile Exported;
    ASSERT_TRUE(LoadExportedFile(Output, &Exported)) << Exported.File.Error;
    for (uint32 Section = 0; Section < 8; ++Section)
    {
        const SectionHeader &Header = Exported.File.Sections[Section].Header;
        EXPECT_EQ((uint32)FileCompressionNone, Header.Compression) << Section;
        // The vertex slider was not touched, so sections 1 and 3 keep their default of 32.
        EXPECT_EQ(Section == 1 || Section == 3 ? 32u : Section == 5 ? 4u : 16u, Header.Alignment) << Section;
    }
}

TEST_F(ExportOperationTest, CancelInTheSettingsWindowEndsTheExportBeforeAnyProgressWindow)
{
    standin::QueueUserAction([] { EXPECT_TRUE(standin::Click(SettingsWindowControl("BUTTON", "Cancel"))); });
    ProgressPaneRecorder Pane;
    EXPECT_FALSE(Export(Output, nullptr, true));
    EXPECT_EQ(0, Pane.Appends()) << "no progress window was opened";
    EXPECT_TRUE(ReadWholeFile(Output).empty());
}

TEST_F(ExportOperationTest, InBatchUseTheSettingsWindowIsAnsweredWithExport)
{
    // Export is logged here; the progress window's Close (it waits, "Close
    // when complete" being off) in its own pane, the log's receiver then.
    standin::RemoveResponder();
    LogCapture Capture;
    ASSERT_TRUE(Export(Output, nullptr, true));
    EXPECT_FALSE(ReadWholeFile(Output).empty());
    EXPECT_TRUE(Capture.Contains("\"Tessom Export Settings\" answered \"Export\""));
    EXPECT_EQ(nullptr, ProgressPaneRecorder::ProgressWindow());
}

TEST_F(ExportOperationTest, AnAllocationFailureAnywhereFailsTheExportAndLeaksNothing)
{
    // The callback checks the output after a failed run. Leaks from any of the runs show up in
    // TearDown, whose marker was set before the sweep began.
    int Failures = SweepAllocationFailures(0, [&] { return Export(Output); }, [&](int Fail) {
        EXPECT_TRUE(ReadWholeFile(Output).empty()) << Fail;
        EXPECT_TRUE(Temporary.Entries().empty()) << Fail;
    });
    // A low count would mean that the sweep stopped early and covered little. The bound is a
    // floor, not an exact number, so that small changes in how the export allocates do not break
    // the test.
    EXPECT_GT(Failures, 100);
}

} // namespace
