#ifndef STANDIN_MAYA_HOST_H
#define STANDIN_MAYA_HOST_H

// The stand-in host's own operations, for the host program and for tests:
// the script output, MEL, scene files, plug-ins and shutdown. Plug-in code
// uses the SDK classes instead.

#include <maya/MStatus.h>

#include <string>

enum MayaMessageKind
{
    MayaMessageInfo,     // MGlobal::displayInfo
    MayaMessageResult,   // a command's result, shown as "// Result: ..."
    MayaMessageWarning,  // "// Warning: ..."
    MayaMessageError,    // "// Error: ..."
    MayaMessageOutput    // MStatus::perror lines
};

typedef void MayaMessageSink(MayaMessageKind Kind, const char *Text, void *UserData);

// Every line of the script output goes to the sink; a null sink restores the
// default, which prints info and results to stdout and the rest to stderr.
void SetMayaMessageSink(MayaMessageSink *Sink, void *UserData);
// The line as the default sink prints it ("// Error: text" ...).
std::string FormatMayaMessage(MayaMessageKind Kind, const char *Text);

// Replaces the scene by a new, untitled one.
void ResetMayaScene();

// Runs MEL text (statements separated by ";"). Stops at the first failing
// statement and gives its status. Result gets the last statement's result
// as text; with Display every result is shown as "// Result: ...".
MStatus RunMel(const std::string &Text, std::string *Result = nullptr, bool Display = false);
// Runs a MEL script file the same way.
MStatus RunMelFile(const std::string &Path, bool Display = false);

// Loads a plug-in (a shared library exporting initializePlugin,
// uninitializePlugin and MApiVersion): checks the declared API version,
// calls initializePlugin and, when it fails, undoes what it registered and
// unloads the library. Name gets the plug-in's name (file name without
// directory and extension).
MStatus LoadMayaPlugin(const std::string &Path, std::string *Name = nullptr);
// Calls uninitializePlugin and unloads the library. Refused while scene
// values of the plug-in's data types exist or when uninitializePlugin fails.
MStatus UnloadMayaPlugin(const std::string &Name);
bool IsMayaPluginLoaded(const std::string &Name);

// The API version plug-ins must declare (MAYA_API_VERSION by default).
void SetMayaApiVersion(int Version);
int GetMayaApiVersion();

// Clears the scene and unloads every plug-in (in reverse load order).
void ShutdownMaya();

// The host program: runs its command line (see standin/maya/README.md) and
// gives its exit status: 0 when everything succeeded, 1 when a step
// failed, 2 for a usage error.
int RunMayaBatch(int ArgumentCount, char **Arguments);

#endif
