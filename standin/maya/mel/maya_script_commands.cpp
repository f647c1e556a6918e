// Commands that scripts find and run things with: ls lists nodes,
// scriptNode runs a script node's scripts, workspace answers where the
// project's files are.

#include "standin/maya/mel/maya_mel.h"

#include <maya/MArgDatabase.h>
#include <maya/MGlobal.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

namespace
{
// Climbs the parent types, so asking for a base type also matches the types derived from it. A
// null type matches nothing.
bool IsOfType(const MayaNodeType *Type, const std::string &Name)
{
    for (; Type; Type = Type->Parent)
        if (Type->Name == Name)
            return true;
    return false;
}

// A DAG node is listed by the partial path of its first path only, so an instanced node appears
// once in a listing.
std::string ListedName(MayaNode *Node)
{
    return Node->Type->Dag ? PartialPathName(FirstPathTo(Node).nodes()) : Node->Name;
}

// Scans the whole selection for one node, so ls -sl costs the number of nodes times the length of
// the selection. Entries that have no dependency node are passed over.
bool IsSelected(MayaNode *Node)
{
    MSelectionList &Selection = Scene().Selection;
    for (unsigned Index = 0; Index < Selection.length(); ++Index)
    {
        MObject Selected;
        if (Selection.getDependNode(Index, Selected) && LiveNodeOf(Selected) == Node)
            return true;
    }
    return false;
}

// The script's text in the node's attribute of that name; false when the
// node has none.
bool ScriptText(MayaNode *Node, const char *AttributeName, std::string &Text)
{
    // Text is written only on success. An attribute that exists but cannot be read gives false,
    // just like a missing one.
    MayaAttribute *Attribute = FindNodeAttribute(Node, AttributeName);
    MayaPlugValue Value;
    if (!Attribute || !ReadPlugValue(Node, StepsForAttribute(Attribute), Scene().CurrentTime, Value))
        return false;
    Text = Value.Text;
    return true;
}

// Maya's file rules for a new project, and the folders they name (the
// textures rule of older projects among them).
const struct
{
    const char *Rule, *Folder;
} FileRules[] = {{"scene", "scenes"},       {"images", "images"},       {"sourceImages", "sourceimages"},
                 {"textures", "textures"}, {"mayaAscii", "scenes"}, {"mayaBinary", "scenes"}};
}  // namespace

MStatus ListNodes(const MArgList &Arguments, MayaResult &Result)
{
    MSyntax Syntax;
    Syntax.addFlag("typ", "type", MSyntax::kString);
    // Without this the parser would not accept several -type flags in one call.
    Syntax.makeFlagMultiUse("typ");
    Syntax.addFlag("sl", "selection");
    MArgDatabase Database;
    MStatus Status;
    Database = MArgDatabase(Syntax, Arguments, &Status);
    if (!Status)
        return MS::kFailure;
    std::vector<std::string> Types;
    for (unsigned Use = 0; Use < Database.numberOfFlagUses("typ"); ++Use)
    {
        MArgList Type;
        Database.getFlagArgumentList("typ", Use, Type);
        Types.push_back(Type.asString(0).text());
    }
    bool SelectedOnly = Database.isFlagSet("sl");
    Result.Clear();
    Result.ResultKind = MayaResult::StringArray;
    // The listing follows the order of the scene's nodes, even with -sl, where the order of
    // selection is not kept. Nodes no longer alive are skipped.
    for (MayaNode *Node : Scene().Nodes)
    {
        if (!Node->Alive || (SelectedOnly && !IsSelected(Node)))
            continue;
        // Several -type flags widen the result, since a node needs to match only one of them. With
        // none given, every node passes.
        bool Wanted = Types.empty();
        for (const std::string &Type : Types)
            Wanted = Wanted || IsOfType(Node->Type, Type);
        if (Wanted)
            Result.Strings.push_back(ListedName(Node));
    }
    return MS::kSuccess;
}

MStatus ScriptNodeCommand(const MArgList &Arguments, MayaResult &Result)
{
    MSyntax Syntax;
    Syntax.addFlag("eb", "executeBefore");
    Syntax.addFlag("ea", "executeAfter");
    Syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
    MStatus Status;
    MArgDatabase Database(Syntax, Arguments, &Status);
    if (!Status)
        return MS::kFailure;
    MStringArray Objects;
    Database.getObjects(Objects);
    MayaNamedObject Object;
    std::string Error;
    if (!ResolveObjectName(Objects[0].text(), Object, &Error))
        return Fail(Error);
    MayaNode *Node = LiveNodeOf(Object.Node);
    if (!Node || !IsOfType(Node->Type, "script"))
        return Fail("scriptNode: " + std::string(Objects[0].text()) + " is not a script node");
    // A missing or unreadable sourceType counts as MEL. Any value other than 0 is refused before
    // either script runs.
    MayaAttribute *Source = FindNodeAttribute(Node, "sourceType");
    MayaPlugValue SourceType;
    if (Source && ReadPlugValue(Node, StepsForAttribute(Source), Scene().CurrentTime, SourceType) &&
        SourceType.Number != 0)
        return Fail("scriptNode: the scripts of " + Node->Name + " are Python, which this host does not run");
    Result.Clear();
    const struct
    {
        const char *Flag, *Attribute;
    } Scripts[] = {{"eb", "before"}, {"ea", "after"}};
    // The before script runs first whatever the order of the flags, and if it fails the after
    // script does not run. An absent or empty script is skipped without error, and with neither
    // flag the command succeeds and does nothing.
    for (const auto &Each : Scripts)
    {
        std::string Text;
        if (Database.isFlagSet(Each.Flag) && ScriptText(Node, Each.Attribute, Text) && !Text.empty() &&
            !RunMelText(Text, false, nullptr))
            return MS::kFailure;
    }
    return MS::kSuccess;
}

// One question is answered per call, in a fixed order: the root directory, then a file rule, then
// a name to expand. The root directory is given only in query mode.
MStatus Workspace(const MArgList &Arguments, MayaResult &Result)
{
    MSyntax Syntax;
    Syntax.enableQuery();
    Syntax.addFlag("rte", "fileRuleEntry", MSyntax::kString);
    Syntax.addFlag("en", "expandName", MSyntax::kString);
    Syntax.addFlag("rd", "rootDirectory");
    MStatus Status;
    MArgDatabase Database(Syntax, Arguments, &Status);
    if (!Status)
        return MS::kFailure;
    Result.Clear();
    Result.ResultKind = MayaResult::String;
    MString Value;
    std::string Root = ProjectDirectory();
    // A root of "/" already ends in a slash, and adding another would give names such as
    // "//scenes".
    std::string RootFolder = Root == "/" ? Root : Root + "/";
    if (Database.isQuery() && Database.isFlagSet("rd"))
        Result.Strings = {RootFolder};
    else if (Database.getFlagArgument("rte", 0, Value))
    {
        // A rule that is not in the table answers with an empty string and still succeeds. Rule
        // names are matched with their case.
        Result.Strings = {""};
        for (const auto &Each : FileRules)
            if (Value.text() == Each.Rule)
                Result.Strings = {Each.Folder};
    }
    else if (Database.getFlagArgument("en", 0, Value))
    {
        std::string Name = Value.text();
        // Names that start with a slash or backslash are absolute, and so are those with a colon
        // as second character, such as "C:/tree.ma". The length test guards the look at that
        // second character.
        bool Absolute = !Name.empty() && (Name[0] == '/' || Name[0] == '\\' || (Name.size() > 1 && Name[1] == ':'));
        // With the root "/proj", "scenes/a.ma" becomes "/proj/scenes/a.ma", an empty name gives
        // "/proj" without a closing slash, and an absolute name comes back unchanged.
        Result.Strings = {Absolute ? Name : Name.empty() ? Root : RootFolder + Name};
    }
    else
        return Fail("workspace: give -fileRuleEntry, -expandName or -q -rootDirectory");
    return MS::kSuccess;
}
