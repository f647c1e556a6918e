// Commands that scene files run and the host keeps as data: node ids
// (rename -uid), locks, relationships, metadata, and file references.

#include "standin/maya/files/maya_ascii.h"
#include "standin/maya/mel/maya_mel.h"

#include <maya/MArgDatabase.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <cctype>

namespace
{

// The words after the flags: every flag but those in NoArgument takes the
// word after it.
std::vector<std::string> ObjectWords(const MelWord *Words, size_t Count, std::initializer_list<const char *> NoArgument)
{
    std::vector<std::string> Objects;
    for (size_t Index = 0; Index < Count; ++Index)
    {
        if (!IsMelFlag(Words[Index]))
        {
            Objects.emplace_back(Words[Index].Text);
            continue;
        }
        // The name is compared without its dash, and both spellings of a flag must be in
        // NoArgument to be recognized as bare.
        bool Bare = false;
        for (const char *Name : NoArgument)
            Bare = Bare || Words[Index].Text.substr(1) == Name;
        // Steps over the flag's argument so that it is not taken for an object. With "r" bare, the
        // words -r -ns "tree" "tree.ma" give only "tree.ma".
        if (!Bare)
            ++Index;
    }
    return Objects;
}

// The first match wins. An absent flag, a flag that is the last word and an empty argument all
// give an empty string, so callers can't tell them apart and treat each as not given.
std::string FlagArgument(const MelWord *Words, size_t Count, const char *Short, const char *Long)
{
    for (size_t Index = 0; Index + 1 < Count; ++Index)
        if (IsMelFlag(Words[Index]) && (Words[Index].Text.substr(1) == Short || Words[Index].Text.substr(1) == Long))
            return std::string(Words[Index + 1].Text);
    return std::string();
}

bool HasFlag(const MelWord *Words, size_t Count, const char *Short, const char *Long)
{
    for (size_t Index = 0; Index < Count; ++Index)
        if (IsMelFlag(Words[Index]) && (Words[Index].Text.substr(1) == Short || Words[Index].Text.substr(1) == Long))
            return true;
    return false;
}

// Only the first object counts. When nothing is named or selected the result is null and Error
// stays untouched, which is how LockNodeWords knows to use its own message.
MayaNode *NamedOrSelectedNode(const std::vector<std::string> &Objects, std::string *Error)
{
    if (Objects.empty())
        return SelectedNode();
    MayaNamedObject Object;
    return ResolveObjectName(Objects[0], Object, Error) ? LiveNodeOf(Object.Node) : nullptr;
}

// Cuts at the first dot after the last slash of either kind, so "scenes/tree.v2.ma" gives "tree".
std::string FileBaseName(const std::string &Path)
{
    size_t Slash = Path.find_last_of("/\\");
    std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
    size_t Dot = Name.find('.');
    return Dot == std::string::npos ? Name : Name.substr(0, Dot);
}
}  // namespace

MStatus RenameCommand(const MArgList &Arguments, MayaResult &Result)
{
    MSyntax Syntax;
    Syntax.addFlag("uid", "uuid");
    // With two objects the first is the node and the second its new name. With one, that word is
    // the new name and the selected node is renamed.
    Syntax.setObjectType(MSyntax::kStringObjects, 1, 2);
    MArgDatabase Database;
    MStatus Status;
    Database = MArgDatabase(Syntax, Arguments, &Status);
    if (!Status)
        return MS::kFailure;
    MStringArray Objects;
    Database.getObjects(Objects);
    std::string Error;
    MayaNode *Node = nullptr;
    if (Objects.length() == 2)
    {
        MayaNamedObject Object;
        if (!ResolveObjectName(Objects[0].text(), Object, &Error))
            return Fail(Error);
        Node = LiveNodeOf(Object.Node);
    }
    else if (!(Node = SelectedNode()))
        return Fail("rename: no object given or selected");
    // The last object is the new text in both forms, and -uid turns it from a name into an id.
    std::string Text = Objects[Objects.length() - 1].text();
    if (Database.isFlagSet("uid"))
    {
        // An id as Maya writes it: hexadecimal digits and dashes.
        bool Valid = !Text.empty() && Text.size() <= 64;
        // Only the characters and the length are checked, not where the dashes stand.
        for (char Character : Text)
            Valid = Valid && (std::isxdigit((unsigned char)Character) || Character == '-');
        if (!Valid)
            return Fail("rename: '" + Text.substr(0, 80) + "' is no node id");
        Node->Uuid = Text;
        return MS::kSuccess;
    }
    if (!RenameNode(Node, Text))
        return Fail("rename: '" + Node->Name + "' cannot be named '" + Text + "'");
    Result.ResultKind = MayaResult::String;
    // Reads the name back from the node instead of echoing the request, so the result is what the
    // node is really called.
    Result.Strings = {Node->Name};
    return MS::kSuccess;
}

// The lock is not applied to the node; the statement is only kept with it. No flag is listed as
// bare, so each takes the word after it, as in -l on.
MStatus LockNodeWords(const MelWord *Words, size_t Count, MayaResult &)
{
    std::string Error;
    MayaNode *Node = NamedOrSelectedNode(ObjectWords(Words, Count, {}), &Error);
    if (!Node)
        return Fail(Error.empty() ? "lockNode: no node given or selected" : Error);
    KeepStatementWithNode(Node);
    return MS::kSuccess;
}

MStatus RelationshipWords(const MelWord *Words, size_t Count, MayaResult &)
{
    // The relationship's name and at least one object must be left once the flags and their
    // arguments are skipped.
    if (ObjectWords(Words, Count, {"b", "break"}).size() < 2)
        return Fail("relationship: name the relationship and its objects");
    KeepSceneStatement(RawRelationships);
    return MS::kSuccess;
}

MStatus DataStructureWords(const MelWord *, size_t, MayaResult &)
{
    KeepSceneStatement(RawMetadata);
    return MS::kSuccess;
}

// The statement belongs to the node selected at this point. With no selection it is kept among the
// scene's raw node statements, so it is not lost.
MStatus ApplyMetadataWords(const MelWord *, size_t, MayaResult &)
{
    if (MayaNode *Node = SelectedNode())
        KeepStatementWithNode(Node);
    else
        KeepSceneStatement(RawNodeStatements);
    return MS::kSuccess;
}

// file -r (load a reference) and file -rdi (its depth information) as
// scene files write them; the statements are kept to be written back.
MStatus SceneFileReference(const MelWord *Words, size_t Count)
{
    bool Load = HasFlag(Words, Count, "r", "reference");
    if (!Load && !HasFlag(Words, Count, "rdi", "referenceDepthInfo"))
        return Fail("file is not allowed in scene files");
    // The rdi flag is not listed as bare because its depth number follows it. In -rdi 1 "tree.ma"
    // the 1 is skipped and the path remains.
    std::vector<std::string> Objects = ObjectWords(Words, Count, {"r", "reference"});
    if (Objects.empty())
        return Fail("file: name the referenced file");
    KeepSceneStatement(RawReferences);
    // Depth information is only kept; the file itself is loaded by the -r statement.
    if (!Load)
        return MS::kSuccess;
    // The path is the last word that is neither a flag nor a flag's argument.
    std::string Path = Objects.back();
    // The namespace comes from -namespace, then from -renamingPrefix, then from the file's base
    // name. An empty argument falls through to the next choice.
    std::string Namespace = FlagArgument(Words, Count, "ns", "namespace");
    if (Namespace.empty())
        Namespace = FlagArgument(Words, Count, "rpr", "renamingPrefix");
    if (Namespace.empty())
        Namespace = FileBaseName(Path);
    // Leading colons are dropped before the name is checked, so ":tree" becomes "tree".
    while (!Namespace.empty() && Namespace[0] == ':')
        Namespace.erase(0, 1);
    if (!IsValidNodeName(Namespace))
        return Fail("file: '" + Namespace.substr(0, 80) + "' is no namespace");
    LoadReferencedFile(Path, FlagArgument(Words, Count, "typ", "type"), Namespace);
    return MS::kSuccess;
}
