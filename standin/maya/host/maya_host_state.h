#ifndef STANDIN_MAYA_HOST_STATE_H
#define STANDIN_MAYA_HOST_STATE_H

// The stand-in host's registries (node types, plug-ins and what they
// registered), the command result being built and the message context.
// Only the host's own sources include this header.

#include "standin/maya/host/maya_host.h"
#include "standin/maya/nodes/maya_node_types.h"
#include "standin/maya/scene/maya_scene.h"

#include <maya/MFnPlugin.h>
#include <maya/MStringArray.h>
#include <maya/MTypes.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct MayaPlugin;

struct MayaDataType
{
    std::string Name;
    unsigned Id = 0;
    MCreatorFunction Creator = nullptr;
    MayaPlugin *Owner = nullptr;
    int LiveValues = 0;
};

struct MayaCommandEntry
{
    std::string Name;
    MCreatorFunction Creator = nullptr;
    MCreateSyntaxFunction SyntaxCreator = nullptr;
    MayaPlugin *Owner = nullptr;
};

struct MayaTranslatorEntry
{
    std::string Name;
    std::string Pixmap;
    std::string DefaultOptions;
    MCreatorFunction Creator = nullptr;
    MayaPlugin *Owner = nullptr;
};

typedef MStatus MayaPluginEntry(MObject Plugin);

struct MayaPluginRecord;

struct MayaPlugin
{
    std::string Name, Path, Vendor, Version;
    void *Library = nullptr;
    MayaPluginEntry *Initialize = nullptr;
    MayaPluginEntry *Uninitialize = nullptr;
    MayaPluginRecord *Record = nullptr;  // retained; the object given to the entries
};

struct MayaPluginRecord : MayaObjectRecord
{
    MayaPluginRecord() : MayaObjectRecord(MFn::kPlugin) {}
    MayaPlugin *Plugin = nullptr;  // null once unloaded
};

// A command's result as it is built.
struct MayaResult
{
    enum Kind
    {
        None,
        Int,
        Double,
        String,
        IntArray,
        DoubleArray,
        StringArray
    };
    Kind ResultKind = None;
    std::vector<double> Numbers;
    std::vector<std::string> Strings;

    void Clear() { ResultKind = None, Numbers.clear(), Strings.clear(); }
    std::string Text() const;
    bool IsArray() const { return ResultKind == IntArray || ResultKind == DoubleArray || ResultKind == StringArray; }
};

// A scene file being read, with the files it references: where the file
// is, which reference it is, and what the host keeps of it without
// modelling it (reported once per kind when the read ends).
struct MayaUnmodelledKind
{
    std::string File;
    int Line = 0;
    size_t Count = 0;
    std::vector<std::string> Names;
};

struct MayaFileRead
{
    std::string Directory;  // of the file being read ("" for the current one)
    MayaSceneReference *Reference = nullptr;  // null while the scene's own file is read
    int Depth = 0;                            // of references within references
    std::vector<std::string> Reading;         // the files being read, outermost first (real paths)
    // Statements indented below a createNode that was kept as data are kept
    // with it.
    bool KeepingBlock = false;
    std::map<std::string, MayaUnmodelledKind> NodeTypes, Attributes, DataTypes;
    std::set<std::string> Warned;
};

struct MayaHostState
{
    std::vector<std::unique_ptr<MayaNodeType>> NodeTypes;
    std::vector<std::shared_ptr<MayaDataType>> DataTypes;
    std::vector<MayaCommandEntry> Commands;
    std::vector<MayaTranslatorEntry> Translators;
    std::vector<std::unique_ptr<MayaPlugin>> Plugins;
    MayaScene CurrentScene;

    MayaMessageSink *Sink = nullptr;
    void *SinkData = nullptr;
    int ApiVersion = MAYA_API_VERSION;
    void *ApplicationShell = nullptr;
    // Whether the host program runs (MGlobal::mayaState() answers kBatch),
    // else kInteractive: the plug-in's windows have a user.
    bool Batch = false;

    // The result of the command being run (innermost first when nested).
    std::vector<MayaResult> Results;
    int MelDepth = 0;
    // Errors shown since start (lets the interpreter tell whether a failing
    // command reported itself).
    unsigned ErrorCount = 0;
    // While a scene file is read, its errors become warnings naming the line.
    const char *SourceFile = nullptr;
    int SourceLine = 0;
    MayaFileRead *FileRead = nullptr;
    // The text of the scene-file statement being run, without its ";".
    std::string_view StatementText;
    // Options given to a file command for its translator (file -options).
    std::optional<std::string> TranslatorOptions;
};

MayaHostState &HostState();

// Sends one line to the message sink (warnings and errors inside a scene
// file read become warnings that name the file and line).
void EmitMayaMessage(MayaMessageKind Kind, const std::string &Text);
// Shows Text as an error and gives kFailure.
MStatus Fail(const std::string &Text);
MayaResult &CurrentResult();

// The loaded plug-in a plug-in object stands for (null once unloaded).
MayaPlugin *PluginOf(const MObject &Object);
std::shared_ptr<MayaDataType> FindDataType(unsigned Id);
std::shared_ptr<MayaDataType> FindDataTypeByName(const std::string &Name);
const MayaCommandEntry *FindCommand(const std::string &Name);
const MayaTranslatorEntry *FindTranslator(const std::string &Name);

// Shortest decimal text that reads back as the same double.
std::string FormatExactNumber(double Value);
// Shortest text for display: a value that is a float prints as that float.
std::string FormatDisplayNumber(double Value);
// Strict whole-text number reads.
bool ParseNumber(std::string_view Text, double &Value);
bool ParseInteger(std::string_view Text, long long &Value);
bool ParseBoolean(std::string_view Text, bool &Value);

#endif
