#ifndef TESSOM_MAYA_SCRIPTING_H
#define TESSOM_MAYA_SCRIPTING_H

// The plug-in's MEL commands: TessomExport, TessomLoadSettings,
// TessomSaveSettings, TessomSetValue, TessomStartLogging, TessomStopLogging,
// TessomVersion, TessomClearAllSettings, TessomClearSettings and
// TessomDebugCommand, the tools' TessomCast, TessomProxMap, TessomTexPack and
// TessomCastingConsole, and the frame they share: every command's work but
// the console's runs inside a leak check, and errors are shown in Maya's
// error display and fail the command (the tools' commands show info lines
// and fail through their status). File names given to the commands are used
// as file names only.

#include "export/tessom_tool_records.h"
#include "rt/tessom_types.h"

#include <maya/MFnPlugin.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

struct MemoryArena;
struct MayaExportContext;
struct ParsedScene;
struct SettingsTreeItem;

// Registers (deregisters) the commands in their fixed order; the results
// are not looked at. The tools' commands join them with their tools.
void RegisterScriptingCommands(MFnPlugin &Plugin);
void DeregisterScriptingCommands(MFnPlugin &Plugin);

// Fails the command (Status becomes kFailure) and shows Message as an error.
void ReportCommandError(MStatus &Status, const MString &Message);

// The context and the parse of the whole scene, made together and released
// together. TextureNoMergeFlag holds the given value while the scope lives.
// On failure ("Unable to walk Maya DAG", "Unable to parse scene") the
// command has failed and Scene is null.
class SceneParseScope
{
public:
    SceneParseScope(MStatus &Status, bool32 NoTextureMerge);
    ~SceneParseScope();
    SceneParseScope(const SceneParseScope &) = delete;
    SceneParseScope &operator=(const SceneParseScope &) = delete;

    MayaExportContext *Context;
    ParsedScene *Scene;
};

// The settings of one Maya node for one category: a one-item tree owning a
// fresh sheet of the category's definitions, loaded from the node's record.
// Its end stores the item back into the record, keeping the values the
// record held that the sheet does not define. Item is null when the node has
// no record (nothing would be kept).
class NodeSettingsScope
{
public:
    NodeSettingsScope(const MString &ItemName, const MObject &Node, SettingsRecordId Category);
    ~NodeSettingsScope();
    NodeSettingsScope(const NodeSettingsScope &) = delete;
    NodeSettingsScope &operator=(const NodeSettingsScope &) = delete;

    MemoryArena *Arena;
    ExporterDataRecord *Record;
    SettingsTreeItem *Item;
    // The name kept for the item's lifetime.
    MString Name;
};

// Sets the named setting (ignoring ASCII case) of Item to ValueText and hands
// it down the item's subtree (forced for the item, not below): a combo to the
// choice of that name, any other setting to the number (a whole number as
// an integer, else as a real). Shows the result as info; failures (no item,
// no such setting or choice, a value that is not a number) fail the command
// with an error, shown and reported only when Quiet is false.
void SetSettingValue(SettingsTreeItem *Item, const MString &SettingName, const MString &ValueText, bool32 Quiet,
                     MStatus &Status);

// The dependency node of that name; the null object when there is none (or
// the name is not unique).
MObject GetNodeByName(const MString &Name);
// Clears the exporter data of every node the iterator visits, its start
// included.
void ClearSettingsUpstream(MItDependencyGraph &Iterator);

#endif
