// Plug-in entry and exit, the file translator and the Maya export entry.

#include "export/maya/tessom_maya_export.h"

#include "export/maya/tessom_maya_data_attachment.h"
#include "export/maya/tessom_maya_export_context.h"
#include "export/maya/tessom_maya_scripting.h"
#include "export/win32/win32_tessom_downcast.h"
#include "export/win32/win32_tessom_export_operations.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "shared/win32/win32_tessom_message_boxes.h"

#include <maya/M3dView.h>
#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>

#include <dlfcn.h>
#include <new>

// Connects the exporter to Maya: it registers a write-only file translator, the attachment data
// type and the scripting commands, and takes them out again on unload. An export started from
// Maya's file dialog reaches the translator's writer, which hands the file name and selection mode
// to ExportMayaScene. That function builds the export context, runs the export and cleans up
// whether or not an exception was thrown. Loading and unloading must use the same translator name
// and data type id, so both take them from shared constants.
const char MayaFatalErrorNotice[] =
    "The Tessom exporter reported an unexpected fatal error condition.  "
    "Please report this error to support@tessom.example and include the .mb file that caused the error.";

const char TessomLegalNotice[] = "Copyright (c) The Tessom authors. All rights reserved.";

namespace
{

const char PluginVersion[] = "2.5.0.5";
const char TranslatorName[] = "Tessom";

HWND MainWindow()
{
    return (HWND)M3dView::applicationShell();
}

// A module's handle is the address it is loaded at.
HINSTANCE LoadedModuleBase()
{
    // The address of this very function lies inside the plug-in, so dladdr finds the plug-in's
    // module and not the host program's.
    Dl_info Module;
    return dladdr((void *)&LoadedModuleBase, &Module) ? (HINSTANCE)Module.dli_fbase : nullptr;
}

// Kept when the library is loaded, as the platform's library entry would.
const HINSTANCE PluginInstance = LoadedModuleBase();

} // namespace

HINSTANCE GetPluginInstance(void)
{
    return PluginInstance;
}

// Remembers the echo setting and turns it on in batch mode, where there is no interface to show
// messages. The destructor puts the old setting back, so nested or repeated exports leave it as
// they found it.
BatchLogEcho::BatchLogEcho() : EchoBefore(LogEchoIsOn())
{
    if (MGlobal::mayaState() == MGlobal::kBatch)
    {
        SetLogEcho(true);
    }
}

BatchLogEcho::~BatchLogEcho()
{
    SetLogEcho(EchoBefore);
}

bool32 ExportMayaScene(const char *FileName, bool32 ShowInterface, bool32 SelectedOnly)
{
    // Declared first so that it is destroyed last: the echo still covers the cleanup and the leak
    // report.
    BatchLogEcho Echo;
    bool32 Result = false;
    void *Marker = nullptr;
    // Both pointers are declared outside the try block, so the cleanup below can reach them after
    // an exception.
    MayaExportContext *Context = nullptr;
    try
    {
        // Taken before the context is created, so that the context's own allocations fall under
        // the check.
        Marker = MarkLeakCheck();
        Context = CreateExportContext(SelectedOnly);
        if (!Context)
        {
            Log(LogError, LogOriginMaya, "%s(%d): Unable to walk Maya DAG.", __FILE__, __LINE__);
        }
        else
        {
            Result = ExportSceneToFile(Context, MainWindow(), FileName, ShowInterface, nullptr);
        }
    }
    catch (...)
    {
        Result = false;
        ShowNotification(MainWindow(), "%s", MayaFatalErrorNotice);
    }
    // The context has to be freed before the report, or its memory would be listed as leaked.
    FreeExportContext(Context);
    // Marker is null if the exception came before it was set; there is then no starting point to
    // report from.
    if (Marker)
    {
        ReportLeaksSince(Marker);
    }
    return Result;
}

TessomTranslator::~TessomTranslator()
{
}

MStatus TessomTranslator::reader(const MFileObject &, const MString &, FileAccessMode)
{
    return MS::kNotImplemented;
}

MStatus TessomTranslator::writer(const MFileObject &File, const MString &, FileAccessMode Mode)
{
    MString FileName = File.fullName();
    // Maya passes kExportActiveAccessMode for exporting the selection; any other mode exports the
    // whole scene. The interface is always shown on this path.
    if (ExportMayaScene(FileName.asChar(), true, Mode == kExportActiveAccessMode))
    {
        return MS::kSuccess;
    }
    MGlobal::displayError(MString("Tessom export to ") + FileName + " failed; see the export log.");
    return MS::kFailure;
}

bool TessomTranslator::haveReadMethod() const
{
    // Goes together with reader, which only answers kNotImplemented; both would have to change to
    // support import.
    return false;
}

bool TessomTranslator::haveWriteMethod() const
{
    return true;
}

MString TessomTranslator::defaultExtension() const
{
    return "ts2";
}

bool TessomTranslator::canBeOpened() const
{
    return false;
}

MPxFileTranslator::MFileKind TessomTranslator::identifyFile(const MFileObject &, const char *, short) const
{
    // Claims no file, whatever its name or contents, in line with a translator that cannot open
    // any.
    return kNotMyFileType;
}

void *CreateTranslator()
{
    return new (std::nothrow) TessomTranslator();
}

PLUGIN_EXPORT MStatus initializePlugin(MObject Plugin)
{
    MStatus Status;
    MFnPlugin Function(Plugin, TessomLegalNotice, PluginVersion, "Any", &Status);
    if (!Status)
    {
        Status.perror("MFnPlugin");
        return Status;
    }
    Status = Function.registerFileTranslator(TranslatorName, "TessomTranslator.rgb", CreateTranslator, nullptr, "",
                                             false);
    if (!Status)
    {
        Status.perror("registerFileTranslator");
        return Status;
    }
    // Scene files identify custom data by this id, so changing it would make attachments in saved
    // scenes unrecognizable.
    Status = Function.registerData(TessomDataAttachmentName, MTypeId(TessomDataAttachmentId), CreateDataAttachment,
                                   MPxData::kData);
    if (!Status)
    {
        Status.perror("registerData");
        return Status;
    }
    RegisterScriptingCommands(Function);
    return Status;
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject Plugin)
{
    // No console may go on running the plug-in's code once it is unloaded.
    CloseCastingConsoles();
    MFnPlugin Function(Plugin, TessomLegalNotice, PluginVersion, "Any");
    // Found by the name it was registered under; any other name would make this fail and end the
    // unloading early.
    MStatus Status = Function.deregisterFileTranslator(TranslatorName);
    if (!Status)
    {
        Status.perror("deregisterFileTranslator");
        return Status;
    }
    Status = Function.deregisterData(MTypeId(TessomDataAttachmentId));
    if (!Status)
    {
        Status.perror("deregisterData");
        return Status;
    }
    DeregisterScriptingCommands(Function);
    return MS::kSuccess;
}
