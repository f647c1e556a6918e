// The export operation: one tool scene to one TS2 file under a progress
// window.

#include "export/win32/win32_tessom_export_operations.h"

#include "export/tessom_downcast.h"
#include "export/tessom_scene_parser.h"
#include "export/tessom_scene_settings.h"
#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "export/win32/win32_tessom_settings_window.h"
#include "rt/tessom_file_builder.h"
#include "rt/tessom_file_format.h"
#include "rt/tessom_file_operations.h"
#include "rt/tessom_format.h"
#include "rt/tessom_log.h"
#include "shared/win32/win32_tessom_progress_window.h"
#include "shared/win32/win32_tessom_message_boxes.h"


const char FatalErrorNotice[] =
    "The Tessom exporter reported an unexpected fatal error condition.  "
    "Please report this error to support@tessom.example and include the art files that caused the error.  "
    "After saving your work, shut down the art tool and restart it to make sure it is not left in an unstable "
    "state.";

namespace
{

enum : uint32
{
    FileCompressionSetting = 70,
    NoCompressionChoice = 72,
    Tavik0CompressionChoice = 73,
    ObjectAlignmentSetting = 74,
    VertexObjectAlignmentSetting = 87,
    Tavik1CompressionChoice = 133,
    ExportFileTypeTag = 0x80000013,
    DefaultObjectAlignment = 4,
    DefaultVertexObjectAlignment = 32,
    // The largest alignment the sliders can show.
    LargestSectionAlignment = 4096
};

enum : int32
{
    TextureSection = 5
};

const char ExportBaseName[] = "TessomExport";

// Whether each section takes the vertex object alignment; the texture
// section keeps the builder's defaults.
const bool SectionIsVertexData[ExportSectionCount] = {false, true, false, true, false, false, false, false};

uint32 FileCompressionOf(const SettingsTreeItem *FileSettings)
{
    switch (GetSettingChoice(FileSettings, FileCompressionSetting))
    {
    case Tavik0CompressionChoice:
        return FileCompressionTavik0;
    case Tavik1CompressionChoice:
        return FileCompressionTavik1;
    case NoCompressionChoice:
    default:
        return FileCompressionNone;
    }
}

// An alignment shown by a slider, as a power of two from 1 to the largest
// the slider shows; a setting that is missing or not positive (from a scene
// or file that lost it) takes the definitions' default.
uint32 SectionAlignmentOf(const SettingsTreeItem *FileSettings, uint32 SettingId, uint32 Default)
{
    int32 Shown = GetSettingInteger(FileSettings, SettingId);
    if (Shown <= 0)
    {
        return Default;
    }
    uint32 Alignment = 1;
    while (Alignment * 2 <= (uint32)Shown && Alignment < LargestSectionAlignment)
    {
        Alignment *= 2;
    }
    return Alignment;
}

void WarnOfObsoleteCompression(void)
{
    MessageBoxA(nullptr,
                "Tavik 0 compression is now obsolete and will shortly be removed.\n"
                "Please change your File settings to use Tavik 1 compression.\n"
                "If there is a compelling reason to still use Tavik 0, please contact the Tessom team.",
                "Tavik 0 compression is obsolete", MB_ICONEXCLAMATION | MB_OK);
}

void SetExportSectionFormats(FileBuilder *Builder, const SettingsTreeItem *FileSettings)
{
    uint32 Compression = FileCompressionOf(FileSettings);
    if (Compression == FileCompressionTavik0)
    {
        WarnOfObsoleteCompression();
    }
    uint32 ObjectAlignment = SectionAlignmentOf(FileSettings, ObjectAlignmentSetting, DefaultObjectAlignment);
    uint32 VertexAlignment =
        SectionAlignmentOf(FileSettings, VertexObjectAlignmentSetting, DefaultVertexObjectAlignment);
    for (int32 Section = 0; Section < ExportSectionCount; ++Section)
    {
        if (Section != TextureSection)
        {
            SetFileBuilderSectionFormat(Builder, Section, Compression,
                                        SectionIsVertexData[Section] ? VertexAlignment : ObjectAlignment);
        }
    }
}

// Two exports may be alive at once in one process (another can start while
// the progress window pumps messages), so each takes its own temporary file
// names; the builder adds the process id.
void MakeExportBaseName(char (&Name)[32])
{
    static uint32 ExportsStarted = 0;
    FormatText(sizeof(Name), Name, "%s%u", ExportBaseName, ++ExportsStarted);
}

// The settings step of an export with interface: the settings window over
// the parse; true when the user chose Export.
bool32 RunExportSettings(ParsedScene *Scene, HWND Parent, bool32 *CloseWhenComplete)
{
    return ShowExportSettingsWindow(Scene->Strings, Scene->NodeGraph, Scene->ToolContext, Scene->Arena,
                                    Scene->SettingsRoot, Parent, CloseWhenComplete);
}

void ShowStageEnd(ProgressWindow *Progress, const char *Stage)
{
    SetProgressStage(Progress, Stage);
    AddProgressItem(Progress, "");
}

// Parts of the runtime and the settings answer a refused allocation by
// leaving something out (a setting, an entry) and going on; a file built
// after any refusal may lack data, so it is not written.
bool32 MemoryRanOutSince(int32 MemoryFailures)
{
    if (GetLogOriginCount(LogOriginMemory) == MemoryFailures)
    {
        return false;
    }
    Log(LogError, LogOriginExportOperation, "%s(%d): Memory ran out while the file data was built.", __FILE__,
        __LINE__);
    return true;
}

// Builds and writes the file; the builder is written or discarded before it
// returns, except when an exception leaves *Builder for the caller.
bool32 BuildAndWriteFile(ParsedScene *Scene, FileBuilder **Builder, ProgressWindow *Progress,
                         const char *FileName, int32 MemoryFailures)
{
    char BaseName[32];
    MakeExportBaseName(BaseName);
    *Builder = NewFileBuilder(ExportSectionCount, ExportFileTypeTag, TemporaryDirectory(), BaseName);
    if (!*Builder)
    {
        Log(LogError, LogOriginExportOperation, "%s(%d): Unable to create file writing buffer.", __FILE__,
            __LINE__);
    }
    else
    {
        SetExportSectionFormats(*Builder, FindSettingsChild(Scene->SettingsRoot, FileSettingsId));
    }
    if (*Builder && BuildFileFromScene(Scene, *Builder, Progress) && ProgressContinues(Progress) &&
        !MemoryRanOutSince(MemoryFailures))
    {
        ShowStageEnd(Progress, "Packaging file");
        FileBuilder *Written = *Builder;
        *Builder = nullptr;
        bool32 Result = WriteFileBuilderToPath(Written, FileName);
        ShowStageEnd(Progress, "Export Complete");
        return Result;
    }
    ShowStageEnd(Progress, "Export Aborted");
    DiscardFileBuilder(*Builder);
    *Builder = nullptr;
    return false;
}

} // namespace

bool32 ExportSceneToFile(MayaExportContext *ToolContext, HWND Parent, const char *FileName, bool32 ShowInterface,
                         const char *SettingsFileName)
{
    int32 MemoryFailures = GetLogOriginCount(LogOriginMemory);
    ParsedScene *Scene = BeginSceneParse(ToolContext);
    if (!Scene)
    {
        return false;
    }
    bool32 CloseWhenComplete = false;
    if (SettingsFileName)
    {
        LoadSettingsFile(Scene->SettingsRoot, SettingsFileName);
    }
    if (ShowInterface)
    {
        if (!RunExportSettings(Scene, Parent, &CloseWhenComplete))
        {
            EndSceneParse(Scene);
            return false;
        }
        StoreSceneSettings(Scene);
    }
    else
    {
        CloseWhenComplete = true;
    }

    ProgressWindow *Progress = OpenProgressWindow(Parent, CloseWhenComplete);
    SetProgressTitle(Progress, "Tessom 2.5.0.5 is Exporting a TS2 File");
    bool32 Result = false;
    FileBuilder *Builder = nullptr;
    try
    {
        Result = BuildAndWriteFile(Scene, &Builder, Progress, FileName, MemoryFailures);
    }
    catch (...)
    {
        Result = false;
        ShowNotification(Parent, "%s", FatalErrorNotice);
        DiscardFileBuilder(Builder);
    }
    WaitForProgressWindow(Progress);
    CloseProgressWindow(Progress);
    EndSceneParse(Scene);
    return Result;
}

bool32 RunNormalCasting(MayaExportContext *ToolContext, HWND Parent, ToolNodeGraph *LowRes, ToolNodeGraph *HighRes,
                        const CastingParameters *Parameters)
{
    ProgressWindow *Progress = OpenProgressWindow(Parent, Parameters->AutoClose != 0);
    SetProgressTitle(Progress, "Tessom is Normal Casting");
    bool32 Result = false;
    try
    {
        Downcast(ToolContext, LowRes, HighRes, Parameters, Progress);
        Result = ProgressContinues(Progress);
    }
    catch (...)
    {
        Result = false;
        ShowNotification(Parent, "%s", FatalErrorNotice);
    }
    WaitForProgressWindow(Progress);
    CloseProgressWindow(Progress);
    return Result;
}
