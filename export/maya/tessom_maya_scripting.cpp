// The plug-in's MEL commands and the frame they share.

#include "export/maya/tessom_maya_scripting.h"

#include "export/maya/tessom_maya_debug_dump.h"
#include "export/maya/tessom_maya_export.h"
#include "export/maya/tessom_maya_export_context.h"
#include "export/maya/tessom_maya_exporter_data.h"
#include "export/maya/tessom_maya_version.h"
#include "export/tessom_downcast.h"
#include "export/tessom_scene_parser.h"
#include "export/tessom_scene_settings.h"
#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_texture_packing.h"
#include "export/tessom_vertex_proximity.h"
#include "export/win32/win32_tessom_downcast.h"
#include "export/win32/win32_tessom_export_operations.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string.h"
#include "shared/win32/win32_tessom_message_boxes.h"

#include <maya/M3dView.h>
#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MItDag.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MSyntax.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <new>

namespace
{

// Gives Maya the plug-in's MEL commands and the helpers they share. One table pairs each command's
// name with its creator and syntax, and registration and removal both walk that table. Most
// commands are plain work functions wrapped by a class template, with adapters that parse the
// arguments first. Settings commands either parse the whole scene into a settings tree or open the
// record of a single node, while the mesh and texture tools build graphs from objects named in
// flags. Failures travel through an MStatus passed by reference.
const char VersionText[] = "Tessom 2.5.0.5";

// Runs the before-script of the scene's first script node of type 6 (the
// one that sets the scene's playback range), which the Maya 4.0 build runs
// before TessomExport exports.
const char ScriptNodeStep[] =
    "string $sn[] = `ls -type script`;string $scriptNode;for ($scriptNode in $sn) {if (6 == `getAttr "
    "($scriptNode+\".scriptType\")`) {scriptNode -executeBefore $scriptNode;break;}}";

// Runs a command's work between a leak mark and the leak report, so that
// blocks it leaves behind are logged; in batch use the log goes to standard
// error meanwhile.
template <typename Work>
MStatus RunInLeakCheck(const Work &Run)
{
    // Declared first so that it is destroyed last; the leak report below still goes out while it
    // is active.
    BatchLogEcho Echo;
    void *Marker = MarkLeakCheck();
    MStatus Status = Run();
    // Without a mark there is nothing to compare with, so the report is left out and the work's
    // status is returned as it is.
    if (Marker)
    {
        ReportLeaksSince(Marker);
    }
    return Status;
}

// One string without a flag, which WithStringArgument reads back as argument 0. A command built on
// that adapter has to be registered with this syntax.
MSyntax StringArgumentSyntax()
{
    MSyntax Syntax;
    Syntax.addArg(MSyntax::kString);
    return Syntax;
}

MSyntax NoArgumentSyntax()
{
    return MSyntax();
}

// Reports a failure of TessomSetValue unless the command was made quiet.
void ReportSetFailure(MStatus &Status, bool32 Quiet, const MString &Message)
{
    if (!Quiet)
    {
        ReportCommandError(Status, Message);
    }
}

// Quiet silences confirmations and hints here in the same way as ReportSetFailure silences errors.
void ShowInfo(bool32 Quiet, const MString &Text)
{
    if (!Quiet)
    {
        MGlobal::displayInfo(Text);
    }
}

// The sheet is built in Arena and must not be used once the arena is freed. Animation and track
// group settings share one sheet. An id without a case falls through to the root settings, so a
// new category needs its own case here.
Requester *DefineCategorySettings(MemoryArena *Arena, SettingsRecordId Category)
{
    switch (Category)
    {
    case ModelSettingsRecordId: return DefineModelSettings(Arena);
    case BoneSettingsRecordId: return DefineBoneSettings(Arena);
    case TextureSettingsRecordId: return DefineTextureSettings(Arena);
    case MaterialSettingsRecordId: return DefineMaterialSettings(Arena);
    case MeshSettingsRecordId: return DefineMeshSettings(Arena);
    case AnimationSettingsRecordId:
    case TrackGroupSettingsRecordId: return DefineAnimationSettings(Arena);
    case BoneAnimationSettingsRecordId: return DefineBoneAnimationSettings(Arena);
    case FileSettingsRecordId: return DefineFileSettings(Arena);
    default: return DefineRootSettings(Arena);
    }
}

void SelectChoiceByName(SettingsTreeItem *Item, const MString &ItemName, RequesterProperty *Combo,
                        const MString &ValueText, bool32 Quiet, MStatus &Status)
{
    // The options are the child requesters of the combo's list and are found by name. An unknown
    // name changes nothing; the names that would have worked are listed instead, one info line
    // each.
    Requester *Choice = FindSubRequesterByName(Combo->Combo.Choices, ValueText.asChar());
    if (!Choice)
    {
        ReportSetFailure(Status, Quiet, ItemName + " does not have an option called " + ValueText + ". Try:");
        for (Requester *Each = Combo->Combo.Choices ? Combo->Combo.Choices->FirstSubRequester : nullptr; Each;
             Each = Each->NextSibling)
        {
            ShowInfo(Quiet, MString("    \"") + Each->Name + "\"");
        }
        return;
    }
    // The selection has to be made before the push, which is handed the property and passes on
    // what it holds by then.
    SetComboSelection(Combo, Choice);
    PushPropertyToSubtree(Combo, Item, true, false);
    ShowInfo(Quiet, ItemName + " set to " + Choice->Name);
}

void SetNumber(SettingsTreeItem *Item, RequesterProperty *Setting, const MString &ValueText, bool32 Quiet,
               MStatus &Status)
{
    // Refused before any conversion, so a text that is not a number leaves the setting as it was.
    if (!ValueText.isDouble())
    {
        ReportSetFailure(Status, Quiet, "Warning: " + ValueText + " is not a number - set ignored");
        return;
    }
    real32 Real = ValueText.asFloat();
    int32 Integer = ValueText.asInt();
    // A value counts as an integer when nothing is lost by reading it as one: 3 gives 3 and 3.0,
    // which match, while 2.5 gives 2 and 2.5, which do not, and is set as a real. The parsed
    // integer is what gets stored, so whole numbers too large for a float's precision keep all
    // their digits.
    bool32 IsInteger = (real32)Integer == Real;
    if (IsInteger)
    {
        SetPropertyInteger(Setting, Integer);
    }
    else
    {
        SetPropertyReal(Setting, Real);
    }
    PushPropertyToSubtree(Setting, Item, true, false);
    MString Message = MString("Set \"") + (Item->Name ? Item->Name : "(unnamed)") + "::" + Setting->Name + "\" to ";
    // Read back from the setting instead of repeating the input, so the message shows the value as
    // the setting now gives it.
    if (IsInteger)
    {
        Message += (int)GetPropertyInteger(Setting);
    }
    else
    {
        Message += (float)GetPropertyReal(Setting);
    }
    ShowInfo(Quiet, Message);
}

// The categories of scene objects that TessomSetValue reaches by node.
struct NodeCategory
{
    const char *ObjectType;
    SettingsRecordId Category;
};

// The words are matched without regard to case. Each id in this table needs a case in
// DefineCategorySettings, because NodeSettingsScope builds the node's sheet from it.
const NodeCategory NodeCategories[] = {
    {"bone", BoneSettingsRecordId},         {"boneanim", BoneAnimationSettingsRecordId},
    {"mesh", MeshSettingsRecordId},         {"model", ModelSettingsRecordId},
    {"modelanim", TrackGroupSettingsRecordId}, {"texture", TextureSettingsRecordId},
    {"material", MaterialSettingsRecordId},
};

// The result points into the constant table and is never freed. Null is not yet an error: SetValue
// goes on to try the words global and quiet.
const NodeCategory *FindNodeCategory(const MString &ObjectType)
{
    for (const NodeCategory &Each : NodeCategories)
    {
        if (StringsAreEqualLowercase(Each.ObjectType, ObjectType.asChar()))
        {
            return &Each;
        }
    }
    return nullptr;
}

void SetNodeValue(const MString &Setting, const MString &Value, SettingsRecordId Category, const MString &Object,
                  bool32 Quiet, MStatus &Status)
{
    MObject Node = GetNodeByName(Object);
    if (Node.isNull())
    {
        ReportSetFailure(Status, Quiet, "Warning: " + Object + " does not exist - set ignored");
        return;
    }
    // No store call follows, because the scope's destructor writes the item's values back to the
    // node's record when this function returns.
    NodeSettingsScope Scope(Object, Node, Category);
    // Empty when the node has no record for this category, or when the arena or the sheet could
    // not be made.
    if (!Scope.Item)
    {
        ReportSetFailure(Status, Quiet, "Warning: " + Object + " does not have Tessom settings");
        return;
    }
    SetSettingValue(Scope.Item, Setting, Value, Quiet, Status);
}

void SetGlobalValue(const MString &Setting, const MString &Value, const MString &Object, bool32 Quiet,
                    MStatus &Status)
{
    SceneParseScope Scope(Status, false);
    // The scope has already reported the failure, and it does so even when the command was made
    // quiet.
    if (!Scope.Scene)
    {
        return;
    }
    // Only the direct children of the settings root are global categories, so the search does not
    // go deeper.
    SettingsTreeItem *Category = Scope.Scene->SettingsRoot->FirstChild;
    while (Category && !StringsAreEqualLowercase(Category->Name, Object.asChar()))
    {
        Category = Category->NextSibling;
    }
    if (Category)
    {
        SetSettingValue(Category, Setting, Value, Quiet, Status);
    }
    else
    {
        ReportSetFailure(Status, Quiet,
                         "Warning: " + Object + " is not a global Tessom settings category - set ignored");
    }
    // The tree is only a working copy of the scene's settings, and the scope's destructor does not
    // store it, so this has to happen before the scope ends.
    StoreSceneSettings(Scope.Scene);
}

// Commands ------------------------------------------------------------------

// Every command is one of these: a class that runs its work inside the leak
// check. Work parses the arguments against the command's syntax itself.
typedef MStatus CommandWork(const MSyntax &Syntax, const MArgList &Arguments);

// Maya takes a creator as a plain function pointer without room for extra data. Making the work
// function a template argument gives every command its own class, and with it its own Create.
template <CommandWork *Work>
class ScriptCommand : public MPxCommand
{
public:
    // Without the nothrow form a failed allocation would throw through Maya's own call; this way
    // it gives null.
    static void *Create() { return new (std::nothrow) ScriptCommand; }
    MStatus doIt(const MArgList &Arguments) override
    {
        return RunInLeakCheck([&]() { return Work(syntax(), Arguments); });
    }
};

// The work of a command of one string argument, or of none; a parse that
// fails is the command's result.
typedef void StringArgumentWork(const MString &Argument, MStatus &Status);
typedef void NoArgumentWork(MStatus &Status);

// Status is already success when Work starts, so Work touches it only to report a failure. After a
// failed parse Work is not run, and the parse's status becomes the result.
template <StringArgumentWork *Work>
MStatus WithStringArgument(const MSyntax &Syntax, const MArgList &Arguments)
{
    MStatus Status;
    MArgDatabase Database(Syntax, Arguments, &Status);
    if (Status)
    {
        MString Argument;
        Database.getCommandArgument(0, Argument);
        Work(Argument, Status);
    }
    return Status;
}

// The arguments are still parsed against the syntax, so the work runs only when that parse
// succeeds.
template <NoArgumentWork *Work>
MStatus WithoutArguments(const MSyntax &Syntax, const MArgList &Arguments)
{
    MStatus Status;
    MArgDatabase Database(Syntax, Arguments, &Status);
    if (Status)
    {
        Work(Status);
    }
    return Status;
}

// Both flags take a boolean value instead of acting as bare switches, so the selection is exported
// with -s true and not with -s alone.
MSyntax ExportSyntax()
{
    MSyntax Syntax;
    Syntax.addArg(MSyntax::kString);
    Syntax.addFlag("s", "selectionOnly", MSyntax::kBoolean);
    Syntax.addFlag("i", "showInterface", MSyntax::kBoolean);
    return Syntax;
}

MStatus ExportScene(const MSyntax &Syntax, const MArgList &Arguments)
{
    MStatus Status;
    MArgDatabase Database(Syntax, Arguments, &Status);
    if (!Status)
    {
        return Status;
    }
    MString File;
    Database.getCommandArgument(0, File);
    // Both stay false when their flags are absent: the whole scene is exported without the
    // interface.
    bool SelectionOnly = false;
    bool ShowInterface = false;
    if (Database.isFlagSet("s"))
    {
        Database.getFlagArgument("s", 0, SelectionOnly);
    }
    if (Database.isFlagSet("i"))
    {
        Database.getFlagArgument("i", 0, ShowInterface);
    }
    if (File.length() == 0)
    {
        MGlobal::displayError("Parameter needs to be a valid filename");
        return Status;
    }
    // Has to come before the export, because the graph's animation entry takes its start and end
    // from the playback range.
    if (IsMaya4_0Build())
    {
        // What the script does is its own affair: its status is not looked at.
        MGlobal::executeCommand(ScriptNodeStep, false, false);
    }
    // The interface flag comes before the selection flag here, the reverse of their order in the
    // syntax. Both are plain bools, so a swap would still compile.
    if (!ExportMayaScene(File.asChar(), ShowInterface, SelectionOnly))
    {
        ReportCommandError(Status, "Unable to export scene");
    }
    return Status;
}

void LoadSettings(const MString &File, MStatus &Status)
{
    // Without merging, every texture node gets the loaded values.
    SceneParseScope Scope(Status, true);
    if (Scope.Scene)
    {
        // The tree is stored only after a successful load. When the load fails, the tree is
        // dropped with the scope and the settings in the scene stay as they were.
        if (!LoadSettingsFile(Scope.Scene->SettingsRoot, File.asChar()))
        {
            ReportCommandError(Status, "Unable to load settings");
        }
        else
        {
            StoreSceneSettings(Scope.Scene);
        }
    }
}

void SaveSettings(const MString &File, MStatus &Status)
{
    // Nothing is stored back, since saving only reads the tree. Textures are merged here, unlike
    // in LoadSettings, so file nodes with the same image are written as one.
    SceneParseScope Scope(Status, false);
    if (Scope.Scene && !SaveSettingsFile(Scope.Scene->SettingsRoot, File.asChar()))
    {
        ReportCommandError(Status, "Unable to save settings");
    }
}

// TessomSetValue <setting> <value> <object type> <object> [...]: no syntax
// object, the words are read here.
MStatus SetValue(const MSyntax &, const MArgList &Arguments)
{
    MStatus Status;
    unsigned Count = Arguments.length();
    // A setting, a value and at least one pair make four words, and each further pair adds two, so
    // a valid count is even. With six words the loop below reads its pairs at 2 and 4.
    if (Count < 4 || Count % 2 != 0)
    {
        ReportCommandError(Status, "Usage: TessomSetValue <name of setting> <new value> <object type> "
                                   "<object> [<object type> <object>...]");
        return Status;
    }
    MString Setting = Arguments.asString(0);
    MString Value = Arguments.asString(1);
    // Takes effect only for the pairs after the word quiet, so that pair should come first. Once
    // on it stays on: a later quiet 0 does not bring the messages back.
    bool32 Quiet = false;
    // One bad pair does not stop the others. A failure reported for any of them stays in Status,
    // since nothing below sets it back to success. Set failures silenced by quiet do not reach
    // Status at all, so a quiet command can succeed without having set everything.
    for (unsigned Pair = 2; Pair + 1 < Count; Pair += 2)
    {
        MString ObjectType = Arguments.asString(Pair);
        MString Object = Arguments.asString(Pair + 1);
        const NodeCategory *Category = FindNodeCategory(ObjectType);
        if (Category)
        {
            SetNodeValue(Setting, Value, Category->Category, Object, Quiet, Status);
        }
        else if (StringsAreEqualLowercase(ObjectType.asChar(), "global"))
        {
            SetGlobalValue(Setting, Value, Object, Quiet, Status);
        }
        else if (StringsAreEqualLowercase(ObjectType.asChar(), "quiet"))
        {
            Quiet = Quiet || Object.asInt() != 0;
        }
        else
        {
            // Goes out directly and not through ReportSetFailure, so an unknown object type fails
            // the command even when it is quiet.
            ReportCommandError(Status, ObjectType + " must be one of bone, boneanim, mesh, model, modelanim, "
                                                    "material, global, or quiet");
        }
    }
    return Status;
}

void StartLogging(const MString &File, MStatus &Status)
{
    // A log that cannot be written is no log: say so and keep none.
    if (!SetLogFileName(File.asChar(), true))
    {
        SetLogFileName(nullptr, false);
        ReportCommandError(Status, "Unable to open log file " + File);
    }
}

void StopLogging(MStatus &)
{
    SetLogFileName(nullptr, false);
}

void ShowVersion(MStatus &)
{
    MGlobal::displayInfo(VersionText);
    MGlobal::displayInfo(TessomLegalNotice);
}

void ClearAllSettings(MStatus &)
{
    // Clears in passes, because settings sit on different kinds of nodes: first the DAG nodes,
    // then the networks behind the surface shaders, then the file textures, and last the render
    // globals.
    for (MItDag Dag(MItDag::kDepthFirst); !Dag.isDone(); Dag.next())
    {
        MDagPath Path;
        Dag.getPath(Path);
        if (IsNotGroundPlane(Path))
        {
            ClearExporterData(Path.node());
        }
    }
    for (MItDependencyNodes Engines(MFn::kShadingEngine); !Engines.isDone(); Engines.next())
    {
        MObject Shader = GetConnectedSourceNode(Engines.item(), "surfaceShader");
        if (!Shader.isNull())
        {
            // The walk starts at the shader itself, so the shader is cleared along with the nodes
            // that feed it.
            MItDependencyGraph Upstream(Shader, MFn::kInvalid, MItDependencyGraph::kUpstream,
                                        MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel);
            ClearSettingsUpstream(Upstream);
        }
    }
    // Reaches the file textures that no surface shader uses. Those already met in the shader
    // networks are cleared a second time.
    for (MItDependencyNodes Textures(MFn::kFileTexture); !Textures.isDone(); Textures.next())
    {
        ClearExporterData(Textures.item());
    }
    // Handled on its own, since it is neither a DAG node nor among the shading nodes walked above.
    ClearExporterData(GetRenderGlobalsNode());
}

void ClearSettings(const MString &Node, MStatus &)
{
    ClearExporterData(GetNodeByName(Node));
}

void DumpSelectedBlindData()
{
    MGlobal::displayInfo("Blind Data");
    MSelectionList Selection;
    MGlobal::getActiveSelectionList(Selection);
    for (uint32 Index = 0; Index < Selection.length(); ++Index)
    {
        MDagPath Path;
        // Blind data belongs to meshes, so the selection is read as DAG paths, and items without
        // one are passed over silently.
        if (Selection.getDagPath(Index, Path))
        {
            MGlobal::displayInfo(Path.partialPathName() + ":");
            DumpMesh(MFnMesh(Path));
        }
    }
}

void DumpSelectedPlugs()
{
    MSelectionList Selection;
    MGlobal::getActiveSelectionList(Selection);
    for (uint32 Index = 0; Index < Selection.length(); ++Index)
    {
        MObject Node;
        // Asks for the dependency node and not for a path, so shading nodes can be dumped as well
        // as DAG nodes.
        if (Selection.getDependNode(Index, Node))
        {
            MFnDependencyNode Function(Node);
            MGlobal::displayInfo(Function.name() + ":");
            DumpNodePlugsAndAttributes(Function);
        }
    }
}

void RunDebugCommand(const MString &SubCommand, MStatus &)
{
    MGlobal::displayInfo("Debug Command:");
    // The names are compared with case. An unknown one is only shown; the command still succeeds.
    if (SubCommand == "DumpBlindData")
    {
        DumpSelectedBlindData();
    }
    else if (SubCommand == "DumpPlugs")
    {
        DumpSelectedPlugs();
    }
    else
    {
        MGlobal::displayInfo("Unrecognized command: " + SubCommand);
    }
}

// The tools' commands -----------------------------------------------------------
//
// Every message of these commands is an info line; they fail through their
// status alone.

// The first argument of each use of the flag, added to Selection by name; a
// name that cannot be added is shown and skipped.
void AddFlagSelections(const MArgDatabase &Database, const char *Flag, MSelectionList &Selection)
{
    // A flag that was not given has zero uses, which leaves Selection as it was.
    for (unsigned Use = 0; Use < Database.numberOfFlagUses(Flag); ++Use)
    {
        MArgList Arguments;
        Database.getFlagArgumentList(Flag, Use, Arguments);
        MString Name = Arguments.asString(0);
        // A name with wildcards can add several objects at once, so callers check the length of
        // the list and not the number of uses.
        if (!Selection.add(Name))
        {
            MGlobal::displayInfo("Unrecognized object: " + Name);
        }
    }
}

// Value becomes the flag's (narrowed to a real) only when the flag is given.
void GetFlagFloat(const char *Flag, const MArgDatabase &Database, real32 &Value)
{
    double Given;
    if (Database.isFlagSet(Flag) && Database.getFlagArgument(Flag, 0, Given))
    {
        Value = (real32)Given;
    }
}

// A fill colour component: the flag's value (1.0 when not given) clamped to
// [0, 1], times 255, to the nearest integer (halves to even).
uint32 GetColorFlagByte(const MArgDatabase &Database, const char *Flag)
{
    real32 Value = 1.0f;
    GetFlagFloat(Flag, Database, Value);
    // Clamped before scaling so that the result fits in one byte; the caller shifts the four bytes
    // together, and a larger value would spill into the next component.
    Value = Value > 1.0f ? 1.0f : Value > 0.0f ? Value : 0.0f;
    // In the default rounding mode 0.5 gives 127.5 and so 128, and the default of 1.0 gives 255.
    return (uint32)std::nearbyint(Value * 255.0f);
}

// The work of a tool's command on its parsed arguments. Its status starts
// as failure: a tool fails until it has made its result. A parse that fails
// is the command's result.
typedef void ToolCommandWork(const MArgDatabase &Database, MStatus &Status);

template <ToolCommandWork *Work>
MStatus WithToolArguments(const MSyntax &Syntax, const MArgList &Arguments)
{
    MStatus Status;
    MArgDatabase Database(Syntax, Arguments, &Status);
    if (Status)
    {
        // Replaces the success of the parse, so that each early return inside Work leaves the
        // command failed. Work has to set success itself, the opposite of the rule in
        // WithStringArgument.
        Status = MS::kFailure;
        Work(Database, Status);
    }
    return Status;
}

// The export context of the whole scene and the node graphs of a tool's two
// selections, made together and freed together. When Ready is false the
// command has said why ("Unable to parse Maya DAG", "Unable to create Maya
// scene graph").
class ToolGraphsScope
{
public:
    // The pointers start as null because the destructor also runs after the early return below and
    // hands on whatever is there.
    ToolGraphsScope(const MSelectionList &FirstSelection, const MSelectionList &SecondSelection)
        : Context(CreateExportContext(false)), First(nullptr), Second(nullptr), Ready(false)
    {
        if (!Context)
        {
            MGlobal::displayInfo("Unable to parse Maya DAG");
            return;
        }
        First = BuildNodeGraphFromSelection(Context, FirstSelection);
        // Built even when the first graph failed, so that one test of both decides on Ready and
        // one message covers either case.
        Second = BuildNodeGraphFromSelection(Context, SecondSelection);
        Ready = First && Second;
        if (!Ready)
        {
            MGlobal::displayInfo("Unable to create Maya scene graph");
        }
    }
    // The graphs go before the context they were built with, so a tool must close its readers and
    // images before this scope ends.
    ~ToolGraphsScope()
    {
        FreeNodeGraph(Context, First);
        FreeNodeGraph(Context, Second);
        FreeExportContext(Context);
    }
    // A copy would free the same context and graphs a second time.
    ToolGraphsScope(const ToolGraphsScope &) = delete;
    ToolGraphsScope &operator=(const ToolGraphsScope &) = delete;

    MayaExportContext *Context;
    ToolNodeGraph *First;
    ToolNodeGraph *Second;
    bool Ready;
};

// A flag naming Maya objects, one per use and as many uses as wanted
// (AddFlagSelections reads them).
void AddSelectionFlag(MSyntax &Syntax, const char *ShortName, const char *LongName)
{
    Syntax.addFlag(ShortName, LongName, MSyntax::kSelectionItem);
    // Has to follow addFlag, since it changes a flag the syntax already knows.
    Syntax.makeFlagMultiUse(ShortName);
}

// The syntax lets both mesh flags be repeated; it is MakeProximityMapCommand that insists on
// exactly one mesh for each.
MSyntax ProximityMapSyntax()
{
    MSyntax Syntax;
    AddSelectionFlag(Syntax, "f", "fromMesh");
    AddSelectionFlag(Syntax, "t", "toMesh");
    Syntax.addFlag("min", "minTolerance", MSyntax::kDouble);
    Syntax.addFlag("max", "maxTolerance", MSyntax::kDouble);
    Syntax.addFlag("c", "closestCount", MSyntax::kLong);
    return Syntax;
}

// The command's result: for "to" vertex i and neighbour j, element
// 2 (i K + j) is the neighbour's index among the "from" vertices and the
// element after it its weight. False when the array cannot be had.
bool SetProximityResult(const int32 *Indices, const real32 *Weights, uint32 EntryCount)
{
    try
    {
        // One array holds both kinds of value, so the indices travel as doubles, which represent
        // every 32-bit integer exactly.
        MDoubleArray Result(EntryCount * 2, 0.0);
        for (uint32 Entry = 0; Entry < EntryCount; ++Entry)
        {
            Result[Entry * 2] = Indices[Entry];
            Result[Entry * 2 + 1] = Weights[Entry];
        }
        MPxCommand::setResult(Result);
        return true;
    }
    catch (const std::bad_alloc &)
    {
        return false;
    }
}

// The map of the "to" mesh's vertices onto the "from" mesh's, as the
// command's result.
void MakeProximityMap(MayaMeshReader *From, MayaMeshReader *To, real32 MinTolerance, real32 MaxTolerance,
                      int32 K, MStatus &Status)
{
    // Multiplied in 64 bits so that the product cannot wrap. A negative vertex count is taken as
    // zero, and K must not be negative, which the command checks beforehand.
    uint64 EntryCount = (uint64)std::max(GetMeshVertexCount(To), 0) * (uint64)K;
    // The limit is set by the result array, the largest of the three: two doubles, or 16 bytes,
    // per entry, which allows 134217727 entries. Below it the 32-bit sizes in the next lines
    // cannot be cut off either.
    bool Fits = EntryCount * 2 * sizeof(real64) <= 0x7FFFFFFF;
    int32 *Indices = Fits ? (int32 *)TessomAllocate((uint32)(EntryCount * sizeof(int32))) : nullptr;
    real32 *Weights = Fits ? (real32 *)TessomAllocate((uint32)(EntryCount * sizeof(real32))) : nullptr;
    // The steps run from left to right and stop at the first failure. A map that is too large, a
    // failed allocation, a failed build and a failed result therefore all end in the same message.
    if (Indices && Weights && BuildVertexProximityMap(From, To, MinTolerance, MaxTolerance, K, Indices, Weights) &&
        SetProximityResult(Indices, Weights, (uint32)EntryCount))
    {
        Status = MS::kSuccess;
    }
    else
    {
        MGlobal::displayInfo("Out of memory for results.");
    }
    TessomDeallocate(Indices);
    TessomDeallocate(Weights);
}

void MakeProximityMapCommand(const MArgDatabase &Database, MStatus &Status)
{
    MSelectionList To, From;
    AddFlagSelections(Database, "t", To);
    AddFlagSelections(Database, "f", From);
    // The defaults stand unless a flag replaces them; each tolerance can be given on its own.
    real32 MinTolerance = DefaultProximityMinTolerance, MaxTolerance = DefaultProximityMaxTolerance;
    GetFlagFloat("min", Database, MinTolerance);
    GetFlagFloat("max", Database, MaxTolerance);
    int K = 1;
    if (Database.isFlagSet("c"))
    {
        Database.getFlagArgument("c", 0, K);
    }
    // Counts the objects that were really added, so a misspelt name, already shown as
    // unrecognized, ends here as well.
    if (To.length() != 1 || From.length() != 1)
    {
        MGlobal::displayInfo("You must specify exactly one 'from' mesh and one 'to' mesh.");
        return;
    }
    // Checked before anything is made for the map.
    if (K < 0 || K > MaximumProximityCount)
    {
        // The message spells out the upper limit, so it has to be changed together with
        // MaximumProximityCount.
        MGlobal::displayInfo(MString("The closest count must be from 0 to 16, not ") + K + ".");
        return;
    }
    // The order of the arguments fixes the roles below: First is the graph of the from mesh,
    // Second that of the to mesh.
    ToolGraphsScope Graphs(From, To);
    if (!Graphs.Ready)
    {
        return;
    }
    // A graph can be built and still hold no mesh, for instance when the named object is a
    // material. Only the first mesh of each graph is used.
    if (!Graphs.First->FirstMeshEntry || !Graphs.Second->FirstMeshEntry)
    {
        MGlobal::displayInfo("Unable to create Maya scene graph");
        return;
    }
    MayaMeshReader *FromMesh = OpenMeshReader(Graphs.Context, Graphs.First->FirstMeshEntry);
    MayaMeshReader *ToMesh = OpenMeshReader(Graphs.Context, Graphs.Second->FirstMeshEntry);
    if (FromMesh && ToMesh)
    {
        MakeProximityMap(FromMesh, ToMesh, MinTolerance, MaxTolerance, K, Status);
    }
    else
    {
        MGlobal::displayInfo("Unable to parse meshes");
    }
    // Both readers are closed whatever happened above, and before Graphs frees the context they
    // were opened with.
    CloseMeshReader(FromMesh);
    CloseMeshReader(ToMesh);
}

// Each of the two inputs can come from a texture node in the scene or from a file on disk. When
// both are given the scene's texture wins, as LoadPackingImage asks the graph first.
MSyntax TexturePackingSyntax()
{
    MSyntax Syntax;
    Syntax.addFlag("cr", "defaultColorRed", MSyntax::kDouble);
    Syntax.addFlag("cg", "defaultColorGreen", MSyntax::kDouble);
    Syntax.addFlag("cb", "defaultColorBlue", MSyntax::kDouble);
    Syntax.addFlag("ca", "defaultColorAlpha", MSyntax::kDouble);
    AddSelectionFlag(Syntax, "ct", "colorTexture");
    AddSelectionFlag(Syntax, "at", "alphaTexture");
    Syntax.addFlag("cf", "colorFile", MSyntax::kString);
    Syntax.addFlag("af", "alphaFile", MSyntax::kString);
    Syntax.addFlag("of", "outputFileName", MSyntax::kString);
    return Syntax;
}

// The image of one packing input: that of the graph's first texture entry
// when it has one, else that of the named file; null when there is neither
// or it cannot be read. This is where the packing's images come from.
MayaTextureImage *LoadPackingImage(MayaExportContext *Context, ToolNodeGraph *Graph, const MString &FileName)
{
    if (Graph->FirstTextureEntry)
    {
        return LoadTextureImage(Context, Graph->FirstTextureEntry);
    }
    return FileName.length() ? LoadImageFile(FileName.asChar()) : nullptr;
}

// Empty when the flag is not given, which LoadPackingImage takes to mean that no file was named.
MString GetFlagString(const MArgDatabase &Database, const char *Flag)
{
    MString Value;
    if (Database.isFlagSet(Flag))
    {
        Database.getFlagArgument(Flag, 0, Value);
    }
    return Value;
}

void PackTexturesCommand(const MArgDatabase &Database, MStatus &Status)
{
    MSelectionList ColourTextures, AlphaTextures;
    AddFlagSelections(Database, "ct", ColourTextures);
    AddFlagSelections(Database, "at", AlphaTextures);
    MString OutputFileName = GetFlagString(Database, "of");
    // Red takes the lowest byte and alpha the highest. Red 1, green 0, blue 0 and alpha 1 give
    // 0xFF0000FF; without any of the flags the fill is 0xFFFFFFFF.
    uint32 FillColour = GetColorFlagByte(Database, "cr") | GetColorFlagByte(Database, "cg") << 8 |
                        GetColorFlagByte(Database, "cb") << 16 | GetColorFlagByte(Database, "ca") << 24;
    MString ColourFile = GetFlagString(Database, "cf"), AlphaFile = GetFlagString(Database, "af");
    ToolGraphsScope Graphs(ColourTextures, AlphaTextures);
    if (!Graphs.Ready)
    {
        return;
    }
    // Either image may come back null, and both are passed to the packing as they are, so deciding
    // whether one alone will do is left to PackTextureMaps.
    MayaTextureImage *Colour = LoadPackingImage(Graphs.Context, Graphs.First, ColourFile);
    MayaTextureImage *Alpha = LoadPackingImage(Graphs.Context, Graphs.Second, AlphaFile);
    if (PackTextureMaps(Graphs.Context, FillColour, Colour, Alpha, OutputFileName.asChar()))
    {
        MPxCommand::setResult(OutputFileName);
        Status = MS::kSuccess;
    }
    else
    {
        MGlobal::displayInfo("Unable to pack maps.");
    }
    // Needs the context, so it has to happen before Graphs goes out of scope.
    FreeTextureImage(Graphs.Context, Colour);
    FreeTextureImage(Graphs.Context, Alpha);
}

// Casting --------------------------------------------------------------------

const char CastingHelpPage[] = "https://tessom.example/help/TessomCast.html";

// The short names are repeated as plain strings in ReadCastFlags and CastMeshes, so a renamed flag
// has to be changed there too. Short names belong to one command only: af is allowFallback here
// but alphaFile in the packing command.
MSyntax CastSyntax()
{
    MSyntax Syntax;
    const struct
    {
        const char *Short;
        const char *Long;
        MSyntax::MArgType Type;
        bool MultiUse;
    } Flags[] = {
        {"t", "toMesh", MSyntax::kSelectionItem, true},
        {"f", "fromMesh", MSyntax::kSelectionItem, true},
        {"dbg", "debug", MSyntax::kString, false},
        {"atr", "attrib", MSyntax::kString, false},
        {"ovw", "overwrite", MSyntax::kBoolean, false},
        {"ss", "supersampling", MSyntax::kLong, false},
        {"al", "alpha", MSyntax::kBoolean, false},
        {"ch", "channel", MSyntax::kString, true},
        {"mat", "material", MSyntax::kString, true},
        {"mx", "mirrorX", MSyntax::kDouble, false},
        {"my", "mirrorY", MSyntax::kDouble, false},
        {"mz", "mirrorZ", MSyntax::kDouble, false},
        {"mr", "mirrorReverse", MSyntax::kBoolean, false},
        {"u", "uPixels", MSyntax::kLong, false},
        {"v", "vPixels", MSyntax::kLong, false},
        {"sf", "suffix", MSyntax::kString, false},
        {"ext", "extension", MSyntax::kString, false},
        {"urn", "useRayNormalForMisses", MSyntax::kBoolean, false},
        {"fup", "fillUncastPixels", MSyntax::kBoolean, false},
        {"of", "outputFormat", MSyntax::kString, false},
        {"bh", "bumpHeight", MSyntax::kDouble, false},
        {"wtt", "wrapToTexture", MSyntax::kBoolean, false},
        {"wtf", "writeToFile", MSyntax::kString, false},
        {"atc", "autoClose", MSyntax::kBoolean, false},
        {"fc", "forceChannels", MSyntax::kBoolean, false},
        {"bcn", "bumpMapChannelName", MSyntax::kString, false},
        {"af", "allowFallback", MSyntax::kBoolean, false},
        {"uav", "useAbsoluteValue", MSyntax::kBoolean, false},
        {"pc", "pickClosest", MSyntax::kBoolean, false},
        {"aff", "allowFrontFacing", MSyntax::kBoolean, false},
        {"fd", "floorDistance", MSyntax::kDouble, false},
        {"cd", "ceilingDistance", MSyntax::kDouble, false},
        {"um", "uMultiplier", MSyntax::kDouble, false},
        {"vm", "vMultiplier", MSyntax::kDouble, false},
        {"nm", "nMultiplier", MSyntax::kDouble, false},
    };
    for (const auto &Flag : Flags)
    {
        Syntax.addFlag(Flag.Short, Flag.Long, Flag.Type);
        if (Flag.MultiUse)
        {
            Syntax.makeFlagMultiUse(Flag.Short);
        }
    }
    return Syntax;
}

// Word and Integer become the flag's only when the flag is given.
void GetFlagBool(const char *Flag, const MArgDatabase &Database, bool32 &Word)
{
    // The database writes a C++ bool while the parameters hold a bool32, so the value goes through
    // a local and is turned into 0 or 1.
    bool Value = false;
    if (Database.isFlagSet(Flag) && Database.getFlagArgument(Flag, 0, Value))
    {
        Word = Value ? 1 : 0;
    }
}

void GetFlagInteger(const char *Flag, const MArgDatabase &Database, int32 &Integer)
{
    int Value = 0;
    if (Database.isFlagSet(Flag) && Database.getFlagArgument(Flag, 0, Value))
    {
        Integer = Value;
    }
}

// The texts the parameters point to, kept until the command ends; the
// arrays of the channel and material names come from the allocation hooks.
class CastFlagTexts
{
public:
    CastFlagTexts() = default;
    ~CastFlagTexts()
    {
        TessomDeallocate(ChannelNames);
        TessomDeallocate(MaterialNames);
    }
    // A copy would free the two name arrays twice, and their pointers would still lead to the
    // strings of the first object.
    CastFlagTexts(const CastFlagTexts &) = delete;
    CastFlagTexts &operator=(const CastFlagTexts &) = delete;

    // Every use of the flag, in order; the count and the array's address.
    void ReadNameList(const MArgDatabase &Database, const char *Flag, bool Materials, int32 *Count,
                      const char *const **Names)
    {
        // The list and the array are picked once by reference, and the rest serves both kinds.
        // Each kind should be read only once per object, because a second read would replace the
        // array without freeing the first.
        std::vector<MString> &Texts = Materials ? MaterialTexts : ChannelTexts;
        const char **&Array = Materials ? MaterialNames : ChannelNames;
        for (unsigned Use = 0; Use < Database.numberOfFlagUses(Flag); ++Use)
        {
            MArgList Arguments;
            Database.getFlagArgumentList(Flag, Use, Arguments);
            Texts.push_back(Arguments.asString(0));
        }
        // Without a use of the flag, or when the array cannot be had, the count and the names keep
        // their defaults, so the two never disagree.
        if (Texts.empty())
        {
            return;
        }
        Array = static_cast<const char **>(TessomAllocate((uint32)(Texts.size() * sizeof(char *))));
        if (!Array)
        {
            return;
        }
        // The pointers are taken only after the last name is in, because a growing vector moves
        // its strings and would leave earlier pointers dangling.
        for (size_t Index = 0; Index < Texts.size(); ++Index)
        {
            Array[Index] = Texts[Index].asChar();
        }
        *Count = (int32)Texts.size();
        *Names = Array;
    }
    // The flag's text when it is given (and, unless KeepEmpty, not empty).
    void ReadText(const MArgDatabase &Database, const char *Flag, bool KeepEmpty, const char **Text)
    {
        if (!Database.isFlagSet(Flag))
        {
            return;
        }
        Texts.emplace_back();
        Database.getFlagArgument(Flag, 0, Texts.back());
        // An empty suffix is kept because the suffix is read with KeepEmpty set; for the other
        // texts an empty value counts as not given and the default stays.
        if (KeepEmpty || Texts.back().length() > 0)
        {
            *Text = Texts.back().asChar();
        }
    }

private:
    std::vector<MString> ChannelTexts;
    std::vector<MString> MaterialTexts;
    // A list and not a vector, because the parameters point into these strings while more are
    // added, and the elements of a list never move.
    std::list<MString> Texts;
    const char **ChannelNames = nullptr;
    const char **MaterialNames = nullptr;
};

// Stores the mirror as a plane, a unit normal followed by minus the distance. With mx at 2 the
// plane is (1, 0, 0, -2), which is zero for points at x = 2. All four numbers are written, so
// nothing of an earlier mirror flag remains.
void ReadMirrorFlag(const MArgDatabase &Database, const char *Flag, int32 Axis, CastingParameters *Parameters)
{
    double Distance = 0;
    if (Database.isFlagSet(Flag) && Database.getFlagArgument(Flag, 0, Distance))
    {
        for (int32 Component = 0; Component < 3; ++Component)
        {
            Parameters->MirrorPlane[Component] = Component == Axis ? 1.0f : 0.0f;
        }
        Parameters->MirrorPlane[3] = (real32)-Distance;
        Parameters->Mirror = 1;
    }
}

// The flags in their fixed order (a later mirror flag replaces an earlier
// one); false when the output format is not known (the default is kept).
bool ReadCastFlags(const MArgDatabase &Database, CastFlagTexts &Texts, CastingParameters *P)
{
    Texts.ReadNameList(Database, "ch", false, &P->ChannelCount, &P->Channels);
    Texts.ReadNameList(Database, "mat", true, &P->MaterialCount, &P->Materials);
    Texts.ReadText(Database, "sf", true, &P->Suffix);
    Texts.ReadText(Database, "ext", false, &P->Extension);
    Texts.ReadText(Database, "dbg", false, &P->DebugDirectory);
    Texts.ReadText(Database, "wtf", false, &P->WriteToFile);
    Texts.ReadText(Database, "atr", false, &P->FilenameAttribute);
    GetFlagBool("ovw", Database, P->OverwriteWithoutAsking);
    GetFlagBool("al", Database, P->CastAlpha);
    GetFlagBool("urn", Database, P->UseRayNormalForMisses);
    GetFlagBool("fup", Database, P->FillUncastPixels);
    GetFlagBool("wtt", Database, P->WrapUVs);
    GetFlagBool("atc", Database, P->AutoClose);
    GetFlagBool("fc", Database, P->ForceChannels);
    GetFlagInteger("u", Database, P->DefaultWidth);
    GetFlagInteger("v", Database, P->DefaultHeight);
    GetFlagInteger("ss", Database, P->Supersampling);
    ReadMirrorFlag(Database, "mx", 0, P);
    ReadMirrorFlag(Database, "my", 1, P);
    ReadMirrorFlag(Database, "mz", 2, P);
    GetFlagFloat("bh", Database, P->BumpHeight);
    bool FormatKnown = true;
    if (Database.isFlagSet("of"))
    {
        MString Format;
        Database.getFlagArgument("of", 0, Format);
        // An unknown format does not end the reading; the flags after it still take effect, and
        // only the return value tells the caller.
        FormatKnown = ParseBumpFormat(Format.asChar(), &P->BumpFormat);
    }
    bool Reverse = false;
    if (Database.isFlagSet("mr") && Database.getFlagArgument("mr", 0, Reverse) && Reverse)
    {
        for (int32 Component = 0; Component < 3; ++Component)
        {
            P->MirrorPlane[Component] = -P->MirrorPlane[Component];
        }
    }
    Texts.ReadText(Database, "bcn", false, &P->BumpMapChannelName);
    GetFlagBool("af", Database, P->AllowFallback);
    GetFlagBool("uav", Database, P->PrimaryRay.UseAbsoluteValue);
    GetFlagBool("pc", Database, P->PrimaryRay.PickClosest);
    GetFlagBool("aff", Database, P->PrimaryRay.AllowFrontFacing);
    GetFlagFloat("fd", Database, P->PrimaryRay.Floor);
    GetFlagFloat("cd", Database, P->PrimaryRay.Ceiling);
    GetFlagFloat("um", Database, P->UMultiplier);
    GetFlagFloat("vm", Database, P->VMultiplier);
    GetFlagFloat("nm", Database, P->NMultiplier);
    return FormatKnown;
}

// The cast between the graphs of the named meshes, in a context of the whole
// scene; the command succeeds once the cast has run.
void CastSelections(const MSelectionList &LowRes, const MSelectionList &HighRes,
                    const CastingParameters *Parameters, MStatus &Status)
{
    // The low-res meshes become First and the high-res ones Second, the order in which the cast
    // takes them.
    ToolGraphsScope Graphs(LowRes, HighRes);
    if (Graphs.Ready)
    {
        RunNormalCasting(Graphs.Context, (HWND)M3dView::applicationShell(), Graphs.First, Graphs.Second, Parameters);
        // The script gets the wtf text back, or an empty string when that flag was not used or was
        // empty.
        MPxCommand::setResult(Parameters->WriteToFile ? Parameters->WriteToFile : "");
        Status = MS::kSuccess;
    }
}

// Parses for itself and does not go through WithToolArguments, because a failed parse also has to
// open the help page. As with the other tools, the status then starts as failure.
MStatus CastMeshes(const MSyntax &Syntax, const MArgList &Arguments)
{
    MStatus Parsed;
    MArgDatabase Database(Syntax, Arguments, &Parsed);
    if (!Parsed)
    {
        OpenWithShell(CastingHelpPage);
        return Parsed;
    }
    MStatus Status = MS::kFailure;
    MSelectionList LowRes, HighRes;
    AddFlagSelections(Database, "t", LowRes);
    AddFlagSelections(Database, "f", HighRes);
    // Not an immediate return: the flags are still read, so a wrong format is reported in the same
    // run. The test further down then skips the cast, and the status stays failure.
    if (LowRes.length() == 0)
    {
        MGlobal::displayInfo(MString("You must specify at least one low-res mesh with ") + "-toMesh");
        OpenWithShell(CastingHelpPage);
    }
    CastingParameters Parameters;
    InitCastingParameters(&Parameters);
    // Owns the texts that Parameters points to, so it has to live in this function until the cast
    // has returned.
    CastFlagTexts Texts;
    // Only a warning: the cast goes on with the default format.
    if (!ReadCastFlags(Database, Texts, &Parameters))
    {
        MGlobal::displayInfo("WARNING: Unrecognized bump format string");
        OpenWithShell(CastingHelpPage);
    }
    if (LowRes.length() > 0)
    {
        CastSelections(LowRes, HighRes, &Parameters, Status);
    }
    return Status;
}

// The console runs outside the leak check: its thread outlives the command.
class CastingConsoleCommand : public MPxCommand
{
public:
    static void *Create() { return new (std::nothrow) CastingConsoleCommand; }
    MStatus doIt(const MArgList &) override
    {
        // The arguments are never parsed, so whatever is passed to this command is ignored.
        CastingConsoleStart Values = {(HWND)M3dView::applicationShell(), GetPluginInstance()};
        StartCastingConsole(&Values);
        return MS::kSuccess;
    }
};

// Creator is a template instance with the work built in, so a new command needs only its work
// function, a syntax and a row in the table. Syntax may be null, as for TessomSetValue, which
// takes a varying number of words and reads them itself.
struct CommandRegistration
{
    const char *Name;
    MCreatorFunction Creator;
    MCreateSyntaxFunction Syntax;
};

// In registration order.
const CommandRegistration Commands[] = {
    {"TessomExport", ScriptCommand<ExportScene>::Create, ExportSyntax},
    {"TessomLoadSettings", ScriptCommand<WithStringArgument<LoadSettings>>::Create, StringArgumentSyntax},
    {"TessomSaveSettings", ScriptCommand<WithStringArgument<SaveSettings>>::Create, StringArgumentSyntax},
    {"TessomSetValue", ScriptCommand<SetValue>::Create, nullptr},
    {"TessomStartLogging", ScriptCommand<WithStringArgument<StartLogging>>::Create, StringArgumentSyntax},
    {"TessomStopLogging", ScriptCommand<WithoutArguments<StopLogging>>::Create, NoArgumentSyntax},
    {"TessomVersion", ScriptCommand<WithoutArguments<ShowVersion>>::Create, NoArgumentSyntax},
    {"TessomClearAllSettings", ScriptCommand<WithoutArguments<ClearAllSettings>>::Create, NoArgumentSyntax},
    {"TessomClearSettings", ScriptCommand<WithStringArgument<ClearSettings>>::Create, StringArgumentSyntax},
    {"TessomDebugCommand", ScriptCommand<WithStringArgument<RunDebugCommand>>::Create, StringArgumentSyntax},
    {"TessomCast", ScriptCommand<CastMeshes>::Create, CastSyntax},
    {"TessomProxMap", ScriptCommand<WithToolArguments<MakeProximityMapCommand>>::Create, ProximityMapSyntax},
    {"TessomTexPack", ScriptCommand<WithToolArguments<PackTexturesCommand>>::Create, TexturePackingSyntax},
    {"TessomCastingConsole", CastingConsoleCommand::Create, NoArgumentSyntax},
};

} // namespace

void RegisterScriptingCommands(MFnPlugin &Plugin)
{
    for (const CommandRegistration &Command : Commands)
    {
        Plugin.registerCommand(Command.Name, Command.Creator, Command.Syntax);
    }
}

// Has to be called before the plug-in is unloaded, because Maya would otherwise keep creators that
// point into unloaded code.
void DeregisterScriptingCommands(MFnPlugin &Plugin)
{
    for (const CommandRegistration &Command : Commands)
    {
        Plugin.deregisterCommand(Command.Name);
    }
}

// Shows the message and marks the failure but does not leave the caller, which has to return or go
// on by itself.
void ReportCommandError(MStatus &Status, const MString &Message)
{
    Status = MS::kFailure;
    MGlobal::displayError(Message);
}

// The flag is global and is read by CollectFileTexture while a graph is built, so it has to be set
// before the context is created. Scopes must not be nested, because the end of the inner one would
// clear the flag for the outer one. Callers test Scene; when it is null the error has already been
// reported.
SceneParseScope::SceneParseScope(MStatus &Status, bool32 NoTextureMerge) : Context(nullptr), Scene(nullptr)
{
    TextureNoMergeFlag = NoTextureMerge ? 1 : 0;
    Context = CreateExportContext(false);
    if (!Context)
    {
        ReportCommandError(Status, "Unable to walk Maya DAG");
        return;
    }
    Scene = BeginSceneParse(Context);
    if (!Scene)
    {
        FreeExportContext(Context);
        // Cleared after freeing so that the destructor, which still runs, does not free the
        // context again.
        Context = nullptr;
        ReportCommandError(Status, "Unable to parse scene");
    }
}

// The parse was begun on the context, so it is ended first. Clearing the flag brings texture
// merging back for whatever builds a graph next.
SceneParseScope::~SceneParseScope()
{
    EndSceneParse(Scene);
    FreeExportContext(Context);
    TextureNoMergeFlag = 0;
}

// Item stays null unless the arena, the record and the sheet are all there, so callers need to
// test only that. Name keeps a copy of the text in the scope, so the pointer given to the item
// stays valid as long as the item is in use.
NodeSettingsScope::NodeSettingsScope(const MString &ItemName, const MObject &Node, SettingsRecordId Category)
    : Arena(NewMemoryArena()), Record(GetExporterDataRecord(Node, Category)), Item(nullptr), Name(ItemName)
{
    Requester *Sheet = Arena && Record ? DefineCategorySettings(Arena, Category) : nullptr;
    if (Sheet)
    {
        Item = NewSettingsTreeItem(Arena, Name.asChar(), nullptr, Sheet);
        // The present values are loaded first because the destructor writes the whole item back;
        // settings the caller does not touch then keep their values.
        LoadItemSettings(Arena, Item, Record);
    }
}

// The order matters: the values go from the item to the record, then the record is released, and
// the arena goes last because the item lives in it. The write happens even when no setting was
// changed.
NodeSettingsScope::~NodeSettingsScope()
{
    if (Record && Item)
    {
        UpdateItemSettings(Item, Record);
    }
    ReleaseExporterDataRecord(Record);
    FreeMemoryArena(Arena);
}

// Works on both kinds of item, a category of the scene's tree and the single item of a
// NodeSettingsScope. It changes only the item; storing the change is left to the caller or its
// scope. A combo setting expects the name of an option, and every other type goes through
// SetNumber and expects a number.
void SetSettingValue(SettingsTreeItem *Item, const MString &SettingName, const MString &ValueText, bool32 Quiet,
                     MStatus &Status)
{
    if (!Item)
    {
        ReportSetFailure(Status, Quiet, MString("Warning: ") + " does not have " + "Tessom settings");
        return;
    }
    MString ItemName = Item->Name ? Item->Name : "";
    RequesterProperty *Setting = FindSettingByName(Item, SettingName.asChar());
    if (!Setting)
    {
        ReportSetFailure(Status, Quiet,
                         "Warning: " + ItemName + " does not have " + "a setting called " + SettingName);
    }
    else if (Setting->Type == ComboPropertyType)
    {
        SelectChoiceByName(Item, ItemName, Setting, ValueText, Quiet, Status);
    }
    else
    {
        SetNumber(Item, Setting, ValueText, Quiet, Status);
    }
}

// A null object when the name matches nothing, which callers can test with isNull. If the name
// matches several nodes, the first is taken.
MObject GetNodeByName(const MString &Name)
{
    MSelectionList List;
    MObject Node;
    if (List.add(Name))
    {
        List.getDependNode(0, Node);
    }
    return Node;
}

// Clears from the iterator's current item onwards and leaves the iterator at its end, so a caller
// has to reset it before using it again.
void ClearSettingsUpstream(MItDependencyGraph &Iterator)
{
    for (; !Iterator.isDone(); Iterator.next())
    {
        ClearExporterData(Iterator.currentItem());
    }
}
