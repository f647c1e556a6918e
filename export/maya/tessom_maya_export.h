#ifndef TESSOM_MAYA_EXPORT_H
#define TESSOM_MAYA_EXPORT_H

// The plug-in's outermost layer: loading and unloading through Maya, the
// "Tessom" file translator of Maya's export dialog, and ExportMayaScene, the
// one Maya-side entry into an export.

#include "rt/tessom_types.h"
#include "standin/win32/windows.h"

#include <maya/MFileObject.h>
#include <maya/MObject.h>
#include <maya/MPxFileTranslator.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

// Shown when an exception ends an export that Maya started.
extern const char MayaFatalErrorNotice[];
// The maker's legal notice: the plug-in's vendor text and TessomVersion's line.
extern const char TessomLegalNotice[];

// Exports the scene (the selection only, when asked) to FileName, with the
// settings window first when ShowInterface. True when the file was written.
// No exception leaves it; the scene's current time is restored.
bool32 ExportMayaScene(const char *FileName, bool32 ShowInterface, bool32 SelectedOnly);

// In batch use (MGlobal::mayaState() is kBatch) nobody sees the plug-in's
// windows: while a scope of this kind lives, the runtime log echoes its
// warnings and errors (message boxes and the answers taken among them) and
// the progress window its pane lines to standard error as they arrive, so a
// command that fails says why. The export entry and every command run in
// one; scopes nest, and the echo is as before when the outermost ends.
class BatchLogEcho
{
public:
    BatchLogEcho();
    ~BatchLogEcho();
    BatchLogEcho(const BatchLogEcho &) = delete;
    BatchLogEcho &operator=(const BatchLogEcho &) = delete;

private:
    bool32 EchoBefore;
};

// The plug-in module's instance handle.
HINSTANCE GetPluginInstance(void);

// Export only: the translator never claims a file for reading.
class TessomTranslator : public MPxFileTranslator
{
public:
    ~TessomTranslator() override;
    MStatus reader(const MFileObject &File, const MString &Options, FileAccessMode Mode) override;
    // Exports with the settings window; failure (shown in Maya's error
    // display) when the file was not written.
    MStatus writer(const MFileObject &File, const MString &Options, FileAccessMode Mode) override;
    bool haveReadMethod() const override;
    bool haveWriteMethod() const override;
    MString defaultExtension() const override;
    bool canBeOpened() const override;
    MFileKind identifyFile(const MFileObject &File, const char *Buffer, short Size) const override;
};

void *CreateTranslator();

// Loading: registers the "Tessom" file translator and the data type;
// unloading removes them. Failures are printed with the failing step's name
// and returned to Maya.
PLUGIN_EXPORT MStatus initializePlugin(MObject Plugin);
PLUGIN_EXPORT MStatus uninitializePlugin(MObject Plugin);

#endif
