#include "export/maya/tessom_maya_export.h"

#include "export/win32/win32_tessom_export_operations.h"
#include "rt/tessom_memory.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/exported_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/maya_host_program.h"
#include "tests/support/maya_test_scene.h"
#include "tests/support/object_tree_compare.h"
#include "tests/support/progress_pane.h"
#include "tests/support/settings_window_user.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/temporary_directory.h"

#include <maya/M3dView.h>
#include <maya/MAnimControl.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace
{

const char JointScene[] = "file -rn \"/art/walker.ma\"; createNode joint -n hip; createNode joint -n knee -p hip;"
                          "createNode transform -n prop; addAttr -ln weightBias -at double -dv 0.5 knee";

// The FileInfo of a scene whose objects are not converted: the art tool,
// the exporter and the scene's file name.
void ExpectFileInformation(const FileInfo *Info, int32 Major, int32 Minor, const char *FileName)
{
    art_tool_info ArtTool = {"Maya", Major, Minor, 100, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    exporter_info Exporter = {"Tessom Standard Exporter, SDK version 2.5.0.5", 2, 5, 0, 5};
    FileInfo Expected = {};
    Expected.ArtToolInfo = &ArtTool;
    Expected.ExporterInfo = &Exporter;
    Expected.FromFileName = FileName;
    FileInfo Information = FileInformationOf(*Info);
    EXPECT_EQ("", CompareObjectTrees(FileInfoType, &Expected, &Information));
}

// Through the plug-in loaded into the host, as Maya's export dialog does it.
class TranslatorTest : public MayaPluginTestScene
{
protected:
    TranslatorTest() : MayaPluginTestScene(TESSOM_MAYA6_0_PLUGIN) {}
    void TearDown() override
    {
        MayaPluginTestScene::TearDown();
        SetMayaApiVersion(MAYA_API_VERSION);
    }
    std::string ExportAll(const std::string &Path)
    {
        return Mel("file -exportAll -type \"Tessom\" \"" + Path + "\"");
    }
};

TEST_F(TranslatorTest, TheSceneIsWrittenWithItsFileInformationAndAlikeEveryTime)
{
    const char *Scenes[] = {"file -rn \"/art/walker.ma\"", JointScene};
    for (const char *Scene : Scenes)
    {
        SCOPED_TRACE(Scene);
        ResetMayaScene();
        Mel(Scene);
        std::string First = TemporaryFile("first.ts2"), Second = TemporaryFile("second.ts2");
        EXPECT_EQ(First, ExportAll(First));
        ExportedFile Exported;
        ASSERT_TRUE(LoadExportedFile(First, &Exported)) << Exported.File.Error;
        ExpectFileInformation(Exported.Info, 6, 0, "/art/walker.ma");
        for (uint32 Section = 0; Section < 8; ++Section)
        {
            const SectionHeader &Header = Exported.File.Sections[Section].Header;
            EXPECT_EQ(Section == 1 || Section == 3 ? 32u : 4u, Header.Alignment) << Section;
            EXPECT_EQ(Section == 5 ? 0u : (uint32)FileCompressionTavik1, Header.Compression) << Section;
        }
        ExportAll(Second);
        EXPECT_EQ(ReadFile(First), ReadFile(Second));
    }
}

TEST_F(TranslatorTest, EachMayaVersionHasItsOwnPlugin)
{
    struct Build
    {
        const char *Path;
        int Api;
        int32 Major, Minor;
    } Builds[] = {{TESSOM_MAYA5_0_PLUGIN, 500, 5, 0}, {TESSOM_MAYA4_5_PLUGIN, 450, 4, 5},
                   {TESSOM_MAYA4_0_PLUGIN, 400, 4, 0}};
    ASSERT_TRUE(UnloadMayaPlugin(PluginName));
    EXPECT_FALSE(LoadMayaPlugin(TESSOM_MAYA5_0_PLUGIN)) << "the 5.0 build declares another API version";
    for (const Build &Each : Builds)
    {
        Mel("file -rn \"/art/walker.ma\"");
        SetMayaApiVersion(Each.Api);
        ASSERT_TRUE(LoadMayaPlugin(Each.Path, &PluginName)) << Output();
        std::string Path = TemporaryFile(PluginName + ".ts2");
        ExportAll(Path);
        ExportedFile Exported;
        ASSERT_TRUE(LoadExportedFile(Path, &Exported)) << Exported.File.Error;
        ExpectFileInformation(Exported.Info, Each.Major, Each.Minor, "/art/walker.ma");
        // The export left its settings records on the scene's nodes, values of
        // the plug-in's data type: a new scene lets the plug-in go.
        Mel("file -f -new");
        ASSERT_TRUE(UnloadMayaPlugin(PluginName)) << Output();
    }
    SetMayaApiVersion(MAYA_API_VERSION);
    ASSERT_TRUE(LoadMayaPlugin(TESSOM_MAYA6_0_PLUGIN, &PluginName));
}

TEST_F(TranslatorTest, AFailedExportFailsTheCommandWithAnError)
{
    std::string Unwritable = TemporaryFile("missing") + "/out.ts2";
    EXPECT_TRUE(MelFails("file -exportAll -type \"Tessom\" \"" + Unwritable + "\""));
    EXPECT_TRUE(Said(MayaMessageError, "Tessom export to " + Unwritable + " failed")) << Output();
}

TEST_F(TranslatorTest, TheCurrentTimeIsRestoredAfterTheExport)
{
    Mel(std::string(JointScene) + "; playbackOptions -min 1 -max 24; currentTime 7");
    ExportAll(TemporaryFile("out.ts2"));
    EXPECT_EQ("7", Mel("currentTime -q"));
}

// The host program with the plug-in, as a user runs it: nobody sees the
// windows, so what they would show goes to standard error as it arrives.
class BatchExportTest : public MayaTestScene
{
protected:
    // Runs maya_host with the plug-in, the joint scene and Command, with the
    // size of written files limited when Limit is not 0; gives its exit
    // status and what it wrote to standard error.
    int RunBatch(const std::string &Command, rlim_t Limit, std::string *StandardError)
    {
        std::string Scene = TemporaryFile("scene.mel");
        WriteFile(Scene, std::string(JointScene) + ";\n");
        return RunMayaHostProgram({"-plugin", TESSOM_MAYA6_0_PLUGIN, "-script", Scene, "-command", Command},
                                  StandardError, Limit);
    }
};

TEST_F(BatchExportTest, WhatTheWindowsWouldShowGoesToStandardErrorAsItArrives)
{
    std::string Missing = TemporaryFile("missing/out.ts2"), Output = TemporaryFile("out.ts2");
    std::string Cut = TemporaryFile("cut.tes"), Fifo = TemporaryFile("fifo");
    WriteFile(Cut, "\xBA\xBA\x5E\xCA\x02"); // a settings file cut short after its magic
    ASSERT_EQ(0, mkfifo(Fifo.c_str(), 0600));
    struct Case
    {
        std::string Command;
        rlim_t Limit;
        std::vector<std::string> Lines; // expected on standard error, in this order
        const char *Error;              // the host's error line, or null for success
    } Cases[] = {
        {"TessomExport \"" + Missing + "\"", 0,
         {"Packaging file", "CreateFile failed with error \"No such file or directory\"",
          "Unable to open " + Missing + " for writing", "Export Complete"},
         "Unable to export scene"},
        // A full disk: every file the process writes is cut at 1000 bytes.
        {"TessomExport \"" + Output + "\"", 1000,
         {"WriteFile failed with error \"File too large\"", "Export"},
         "Unable to export scene"},
        {"TessomLoadSettings \"" + Cut + "\"", 0, {"Corrupted settings data encountered"}, "Unable to load settings"},
        {"TessomLoadSettings \"" + Fifo + "\"", 0, {"Unable to open settings file"}, "Unable to load settings"},
        {"TessomStartLogging \"" + Fifo + "\"", 0, {"The log file " + Fifo + " is not a regular file"},
         "Unable to open log file"},
        // A message box and the answer taken, then the pane's closing lines.
        {"TessomSetValue \"File compression\" \"Tavik-0 Compression\" global File; TessomExport \"" + Output +
             "\"",
         0, {"Message box \"Tavik 0 compression is obsolete\" answered OK", "Packaging file", "Export Complete"},
         nullptr},
    };
    for (const Case &Each : Cases)
    {
        Messages.clear();
        std::string Written;
        EXPECT_EQ(Each.Error ? 1 : 0, RunBatch(Each.Command, Each.Limit, &Written)) << Each.Command;
        ExpectLinesInOrder(Written, Each.Lines, Each.Command);
        if (Each.Error)
        {
            EXPECT_TRUE(Said(MayaMessageError, Each.Error)) << Each.Command << "\n" << this->Output();
        }
    }
}

// The export in this process, so that its windows and allocations can be
// watched.
class MayaExportTest : public MayaTestScene
{
protected:
    void SetUp() override
    {
        MayaTestScene::SetUp();
        Output = TemporaryFile("out.ts2");
        Temporary.reset(new TemporaryDirectoryOverride());
        standin::InstallResponder();
        Mel(JointScene);
    }
    void TearDown() override
    {
        standin::ResetLayer();
        EXPECT_TRUE(Temporary->Entries().empty()) << "temporary files left behind";
        Temporary.reset();
        M3dView::setApplicationShell(nullptr);
        MayaTestScene::TearDown();
    }
    bool FileWritten() const
    {
        return !ReadFile(Output).empty();
    }

    // Made after the output's name, which lies in the usual temporary
    // directory.
    std::unique_ptr<TemporaryDirectoryOverride> Temporary;
    std::string Output;
};

TEST_F(MayaExportTest, TheTranslatorExportsTheSelectionOrTheWholeScene)
{
    struct Case
    {
        MPxFileTranslator::FileAccessMode Mode;
        bool HasHip;
    } Cases[] = {{MPxFileTranslator::kExportAccessMode, true}, {MPxFileTranslator::kExportActiveAccessMode, false}};
    Mel("select -r knee");
    for (const Case &Each : Cases)
    {
        QueueSettingsWindowExport();
        ProgressPaneRecorder Pane;
        MFileObject File;
        File.setFullName(Output.c_str());
        TessomTranslator Translator;
        EXPECT_TRUE(Translator.writer(File, "", Each.Mode));
        // Models are named after their shallowest bone.
        EXPECT_EQ(Each.HasHip, Pane.Contains("    hip\r\n"));
        EXPECT_EQ(!Each.HasHip, Pane.Contains("    knee\r\n"));
        EXPECT_EQ("Export Complete", Pane.LastStage());
        standin::ResetLayer();
        standin::InstallResponder();
    }
}

TEST_F(MayaExportTest, CancelAtAnyProgressStepLeavesNoFile)
{
    int Aborted = 0;
    for (int Step = 1;; ++Step)
    {
        SCOPED_TRACE(Step);
        std::remove(Output.c_str());
        ProgressPaneRecorder Pane;
        bool Pressed = false;
        Pane.AtAppend(Step, [&] { Pressed = ProgressPaneRecorder::PressCancel(); });
        bool Written = ExportMayaScene(Output.c_str(), false, false);
        standin::ResetLayer();
        standin::InstallResponder();
        if (!Pressed)
        {
            EXPECT_TRUE(Written);
            break;
        }
        if (Written)
            continue; // pressed after the last poll, while the file was packaged
        ++Aborted;
        EXPECT_FALSE(FileWritten());
        EXPECT_TRUE(Temporary->Entries().empty());
        EXPECT_EQ("Export Aborted", Pane.LastStage());
    }
    EXPECT_GT(Aborted, 10);
}

TEST_F(MayaExportTest, AnAllocationFailureAnywhereFailsTheExportAndLeaksNothing)
{
    // Allocation 0 is the export's own leak-check mark: without it the
    // export goes on, only unchecked.
    int Failures = SweepAllocationFailures(1, [&] { return ExportMayaScene(Output.c_str(), false, false) != 0; },
                                           [&](int Fail) {
                                               EXPECT_FALSE(FileWritten()) << Fail;
                                               EXPECT_TRUE(Temporary->Entries().empty()) << Fail;
                                               standin::ResetLayer();
                                               standin::InstallResponder();
                                           });
    EXPECT_GT(Failures, 100);
}

TEST_F(MayaExportTest, AnExceptionDuringTheExportIsShownOverMayasWindow)
{
    HWND Main = CreateWindowExA(0, "STATIC", "Maya", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
    M3dView::setApplicationShell(Main);
    Mel("playbackOptions -min 1 -max 24; currentTime 7");
    QueueSettingsWindowExport();
    ProgressPaneRecorder Pane;
    Pane.AtAppend(1, [] { throw std::runtime_error("a stage failed"); });
    MFileObject File;
    File.setFullName(Output.c_str());
    TessomTranslator Translator;
    EXPECT_FALSE(Translator.writer(File, "", MPxFileTranslator::kExportAccessMode));
    std::vector<standin::MessageBoxQuestion> Boxes = standin::MessageBoxes();
    ASSERT_EQ(1u, Boxes.size());
    EXPECT_EQ(Main, Boxes[0].Owner);
    EXPECT_EQ(FatalErrorNotice, Boxes[0].Text);
    EXPECT_EQ("7", Mel("currentTime -q"));
    EXPECT_FALSE(FileWritten());
    EXPECT_TRUE(IsWindowEnabled(Main)) << "the progress window gave its parent back";
}

// An exception outside the export operation's own guard (here in the
// settings window, before the progress window opens) reaches the export
// entry's: it shows its own notice over Maya's window, still frees the
// export context (the current time comes back) and fails the export.
TEST_F(MayaExportTest, AnExceptionBeforeTheProgressWindowIsShownByTheExportEntry)
{
    HWND Main = CreateWindowExA(0, "STATIC", "Maya", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
    M3dView::setApplicationShell(Main);
    Mel("playbackOptions -min 1 -max 24; currentTime 7");
    standin::QueueUserAction([] { throw std::runtime_error("the settings window failed"); });
    EXPECT_FALSE(ExportMayaScene(Output.c_str(), true, false));
    std::vector<standin::MessageBoxQuestion> Boxes = standin::MessageBoxes();
    ASSERT_EQ(1u, Boxes.size());
    EXPECT_EQ(Main, Boxes[0].Owner);
    EXPECT_EQ(MayaFatalErrorNotice, Boxes[0].Text);
    EXPECT_EQ(nullptr, ProgressPaneRecorder::ProgressWindow());
    EXPECT_EQ("7", Mel("currentTime -q"));
    EXPECT_FALSE(FileWritten());
}

} // namespace
