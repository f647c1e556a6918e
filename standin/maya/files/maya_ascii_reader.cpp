// Maya ASCII scene files: the reader, the files a scene references, and
// what a read keeps without modelling it.

#include "standin/maya/files/maya_ascii.h"

#include "standin/maya/mel/maya_mel.h"

#include <maya/MGlobal.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
const char Header[] = "//Maya ASCII";
// References within references end here (a file that references itself
// ends here too).
const int MaximumReferenceDepth = 8;

// Compares the first 12 characters, without the terminator that sizeof counts. A shorter text
// compares unequal, and whatever follows on the line, such as the version, is not looked at.
bool HasHeader(const std::string &Text)
{
    return Text.compare(0, sizeof Header - 1, Header) == 0;
}

// The whole text's syntax, before anything of it is applied.
bool CheckSyntax(const std::string &Text, std::string &Error)
{
    MelScanner Scanner;
    Scanner.Text = Text;
    Scanner.SceneFile = true;
    MelStatement Statement;
    MelScanResult Result;
    while ((Result = ScanMelStatement(Scanner, Statement, Error)) == MelScanStatement)
    {
    }
    return Result == MelScanEnd;
}

size_t LastSeparator(const std::string &Path)
{
    return Path.find_last_of("/\\");
}

std::string DirectoryOf(const std::string &Path)
{
    size_t Slash = LastSeparator(Path);
    // "scene.ma" gives ".", "/scene.ma" gives "/" and "/a/scene.ma" gives "/a". The root keeps its
    // slash, since an empty result would no longer name a directory.
    return Slash == std::string::npos ? std::string(".") : Path.substr(0, Slash == 0 ? 1 : Slash);
}

std::string BaseName(const std::string &Path)
{
    size_t Slash = LastSeparator(Path);
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

bool IsRegularFile(const std::string &Path)
{
    struct stat Info;
    // stat follows symbolic links, so a link to a regular file counts as one.
    return !Path.empty() && stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

// Attributes every Maya dependency or DAG node has, which the host keeps
// without reporting them.
bool IsCommonAttribute(const std::string &Name)
{
    // Short and long names are both listed because the lookup is by exact text and a statement may
    // use either form.
    static const std::set<std::string> Common = {
        "cch", "caching", "fzn", "frozen", "ihi", "isHistoricallyInteresting", "nds", "nodeState", "bnm",
        "binMembership", "fbda", "uid", "uuid", "aal", "attributeAliasList", "bbx", "blackBox", "boc",
        "borderConnections", "pni", "publishedNodeInfo", "rmc", "rmbCommand", "tna", "templateName", "tpt",
        "templatePath", "vwn", "viewName", "icn", "iconName", "vwm", "viewMode", "tpv", "templateVersion", "uit",
        "uiTreatment", "ctrt", "customTreatment", "ctor", "creator", "cdat", "creationDate", "ctyp",
        "containerType", "tmp", "template", "gh", "ghosting", "ove", "overrideEnabled", "ovdt",
        "overrideDisplayType", "ovlod", "overrideLevelOfDetail", "ovs", "overrideShading", "ovt",
        "overrideTexturing", "ovp", "overridePlayback", "ovv", "overrideVisibility", "ovc", "overrideColor",
        "ovrgbf", "overrideRGBColors", "ovrgb", "overrideColorRGB", "do", "drawOverride", "lodv", "lodVisibility",
        "ri", "renderInfo", "rlio", "renderLayerInfo", "uoc", "useObjectColor", "oc", "objectColor", "obcc",
        "objectColorRGB", "wfcc", "wireColorRGB", "hio", "hiddenInOutliner", "uocol", "useOutlinerColor", "oclr",
        "outlinerColor", "hdp", "hideOnPlayback", "ciog", "compInstObjGroups", "bb", "boundingBox"};
    return Common.count(Name) != 0;
}

// Counts one more occurrence under Key. The place of the first occurrence is stored for the later
// warning, and Name, when given, is added once, in order of appearance.
void Note(std::map<std::string, MayaUnmodelledKind> &Kinds, const std::string &Key, const std::string *Name)
{
    MayaHostState &State = HostState();
    MayaUnmodelledKind &Kind = Kinds[Key];
    if (Kind.Count++ == 0)
    {
        // Copied into a string because SourceFile is a bare pointer that changes from file to
        // file, while the report is made after the whole read.
        Kind.File = State.SourceFile ? State.SourceFile : "";
        Kind.Line = State.SourceLine;
    }
    if (Name && std::find(Kind.Names.begin(), Kind.Names.end(), *Name) == Kind.Names.end())
        Kind.Names.push_back(*Name);
}

// Borrows the host's source position so that the warning points at the first occurrence, then puts
// the position back. Kind must outlive the call, as SourceFile points into its string meanwhile.
void Report(const MayaUnmodelledKind &Kind, const std::string &Text)
{
    MayaHostState &State = HostState();
    const char *SavedFile = State.SourceFile;
    int SavedLine = State.SourceLine;
    State.SourceFile = Kind.File.c_str();
    State.SourceLine = Kind.Line;
    MGlobal::displayWarning(MString(Text));
    State.SourceFile = SavedFile;
    State.SourceLine = SavedLine;
}

std::string Joined(const std::vector<std::string> &Names)
{
    std::string Text;
    for (const std::string &Name : Names)
        Text += (Text.empty() ? "" : ", ") + Name;
    return Text;
}

void ReportUnmodelled(const MayaFileRead &Read)
{
    for (const auto &[Type, Kind] : Read.NodeTypes)
        Report(Kind, "nodes of type " + Type + " are not modelled by this host; " + std::to_string(Kind.Count) +
                         (Kind.Count == 1 ? " node is" : " nodes are") + " kept as data");
    for (const auto &[Type, Kind] : Read.Attributes)
        Report(Kind, "attributes of " + Type + " nodes that this host does not model are kept as data: " +
                         Joined(Kind.Names));
    for (const auto &[Type, Kind] : Read.DataTypes)
        Report(Kind, "attributes of data type " + Type + " are not known to this host; their values are kept as data");
}

// With the namespace "char", both ":char:arm" and "|char:root|char:arm" match, but "charB:arm"
// does not, because a colon must follow directly. Only the start of the word is tested, so a
// namespace further down a path goes unnoticed.
bool NamesNamespace(std::string_view Word, const std::string &Namespace)
{
    while (!Word.empty() && (Word[0] == ':' || Word[0] == '|'))
        Word.remove_prefix(1);
    return Word.size() > Namespace.size() && Word.compare(0, Namespace.size(), Namespace) == 0 &&
           Word[Namespace.size()] == ':';
}

// The words of a statement that name nodes or plugs (values of setAttr do
// not).
std::vector<std::string_view> NameWords(const MelStatement &Statement)
{
    // Needs a statement of at least one word. For the listed commands other than setAttr, flags
    // and type names are returned too; they matter only if they begin with a namespace and a
    // colon. Other commands give an empty list and so are not kept for an unloaded reference.
    std::vector<std::string_view> Names;
    std::string_view Command = Statement.Words[0].Text;
    const MelWord *Words = Statement.Words.data() + 1;
    size_t Count = Statement.Words.size() - 1;
    if (Command == "setAttr")
        Names.push_back(SetAttrPlugWord(Words, Count));
    else if (Command == "createNode" || Command == "connectAttr" || Command == "disconnectAttr" ||
             Command == "parent" || Command == "select" || Command == "addAttr" || Command == "lockNode" ||
             Command == "relationship")
        for (size_t Index = 0; Index < Count; ++Index)
            Names.push_back(Words[Index].Text);
    return Names;
}

bool NamesUnloadedReference(const MelStatement &Statement)
{
    std::vector<std::string_view> Names;
    for (const auto &Reference : Scene().References)
        if (!Reference->Loaded)
        {
            // The words are gathered only once a reference that is not loaded turns up, which
            // spares this work for the statements of a scene whose references are all loaded.
            if (Names.empty())
                Names = NameWords(Statement);
            for (std::string_view Name : Names)
                if (NamesNamespace(Name, Reference->Namespace))
                    return true;
        }
    return false;
}

// Statements about the nodes of a reference that was not loaded are kept as
// they are (a node such a statement makes keeps its indented lines too), so
// that the scene writes them back.
bool KeptForUnloadedReference(const MelStatement &Statement)
{
    // Needs a read in progress, since FileRead is followed without a test. A true result tells
    // RunSceneText not to execute the statement, even where nothing was stored because a
    // referenced file is being read.
    MayaFileRead &Read = *HostState().FileRead;
    // An indented statement belongs to the createNode kept before it and carries no node name of
    // its own, so it is recognised by its column. Executing it would apply it to some other node.
    if (Read.KeepingBlock && Statement.Column > 1)
    {
        if (!Read.Reference)
            Scene().RawStatements.push_back({RawNodeStatements, "\t" + std::string(HostState().StatementText)});
        return true;
    }
    // A statement at the first column ends the kept block, whether or not it is kept itself.
    Read.KeepingBlock = false;
    if (!NamesUnloadedReference(Statement))
        return false;
    std::string_view Name = Statement.Words[0].Text;
    // Connections go into their own section because the writer puts that one after the nodes and
    // its own connections.
    if (!Read.Reference)
        Scene().RawStatements.push_back({Name == "connectAttr" ? RawConnections : RawNodeStatements,
                                         std::string(HostState().StatementText)});
    if (Name == "createNode")
    {
        Read.KeepingBlock = true;
        // The node is not made, so nothing may stay selected: a later statement that works on the
        // selection would otherwise change the node made before.
        Scene().Selection.clear();
    }
    return true;
}

// Runs the statements of a checked text one by one, each skipped with a
// warning when it fails.
void RunSceneText(const std::string &Text, const std::string &FileName)
{
    MayaHostState &State = HostState();
    // The position is saved because runs nest: a statement that loads a reference comes back here
    // through LoadReferencedFile, and the outer file's position must hold again afterwards.
    const char *SavedFile = State.SourceFile;
    int SavedLine = State.SourceLine;
    std::string_view SavedStatement = State.StatementText;
    State.SourceFile = FileName.c_str();
    MelScanner Scanner;
    Scanner.Text = Text;
    Scanner.SceneFile = true;
    MelStatement Statement;
    std::string Error;
    MayaResult Result;
    while (ScanMelStatement(Scanner, Statement, Error) == MelScanStatement)
    {
        State.SourceLine = Statement.Line;
        // A view into the text, replaced at the next statement; the functions that keep a
        // statement copy it into a string.
        State.StatementText = Scanner.Text.substr(Statement.Begin, Statement.End - Statement.Begin);
        // The outcome is not looked at, so a failing statement does not end the loop.
        if (!KeptForUnloadedReference(Statement))
            ExecuteMelStatement(Statement, MelSceneFile, Result);
    }
    // Runs while SourceFile still names this file, before the outer position returns.
    FinishPendingAttributes();
    State.SourceFile = SavedFile;
    State.SourceLine = SavedLine;
    State.StatementText = SavedStatement;
}

// The referenced file: the path as given (relative to the referencing
// file's directory), else the file of that name beside it.
std::string LocateReference(const std::string &Path, const std::string &Directory)
{
    // For "props/chair.ma" in the directory "/show" this tries "/show/props/chair.ma" and then
    // "/show/chair.ma". An empty result means that neither is a regular file.
    bool Absolute = !Path.empty() && Path[0] == '/';
    std::string Given = Absolute ? Path : Directory + "/" + Path;
    if (IsRegularFile(Given))
        return Given;
    std::string Beside = Directory + "/" + BaseName(Path);
    return IsRegularFile(Beside) ? Beside : std::string();
}

std::string RealPath(const std::string &Path)
{
    // Links and ".." are resolved so that one file reached by two spellings compares equal in the
    // check for self-reference. A path that cannot be resolved is used as it stands. realpath
    // allocates the result, hence the free, which accepts null.
    char *Resolved = realpath(Path.c_str(), nullptr);
    std::string Result = Resolved ? Resolved : Path;
    std::free(Resolved);
    return Result;
}

bool IsMayaAsciiReference(const std::string &Path, const std::string &Type)
{
    // A stated type decides alone, even against the file's ending. Without one, the name must end
    // in ".ma" and have something before it.
    if (!Type.empty())
        return Type == "mayaAscii";
    return Path.size() > 3 && Path.compare(Path.size() - 3, 3, ".ma") == 0;
}
}  // namespace

MStatus ReadMayaAscii(const std::string &Text, const std::string &FileName, std::string &Error)
{
    if (!HasHeader(Text))
    {
        Error = FileName + " is not a Maya ASCII scene file";
        return MS::kFailure;
    }
    std::string SyntaxError;
    if (!CheckSyntax(Text, SyntaxError))
    {
        Error = FileName + " " + SyntaxError;
        return MS::kFailure;
    }
    // Both checks come before this line, because from here on the old scene is gone.
    ResetScene();
    MayaHostState &State = HostState();
    MayaFileRead Read;
    Read.Directory = DirectoryOf(FileName);
    // The scene's own file opens the chain, so a reference back to it is caught as well.
    Read.Reading.push_back(RealPath(FileName));
    MayaFileRead *Saved = State.FileRead;
    // Read lives on this stack frame, so the pointer must be put back before returning. The
    // statements and the Note functions reach it through the host state.
    State.FileRead = &Read;
    RunSceneText(Text, FileName);
    ReportUnmodelled(Read);
    State.FileRead = Saved;
    // Running the statements may leave nodes selected; the scene starts with an empty selection.
    Scene().Selection.clear();
    Scene().FileName = FileName;
    return MS::kSuccess;
}

bool ReadingSceneFile()
{
    return HostState().FileRead != nullptr;
}

bool ReadingReference()
{
    return ReferenceBeingRead() != nullptr;
}

MayaSceneReference *ReferenceBeingRead()
{
    return HostState().FileRead ? HostState().FileRead->Reference : nullptr;
}

void KeepStatementWithNode(MayaNode *Node)
{
    KeepLineWithNode(Node, HostState().StatementText);
}

void KeepLineWithNode(MayaNode *Node, std::string_view Text)
{
    // Outside a read, within a referenced file, or for a node that came from one, the line is
    // dropped: the writer does not write such nodes, and their own file still holds the line.
    if (ReadingSceneFile() && !ReadingReference() && Node && !Node->Reference)
        Node->RawLines.emplace_back(Text);
}

void KeepSceneStatement(MayaRawSection Section)
{
    if (ReadingSceneFile() && !ReadingReference())
        Scene().RawStatements.push_back({Section, std::string(HostState().StatementText)});
}

void NoteUnmodelledNodeType(const std::string &Type)
{
    if (MayaFileRead *Read = HostState().FileRead)
        Note(Read->NodeTypes, Type, nullptr);
}

void NoteUnmodelledAttribute(const MayaNode *Node, const std::string &Name)
{
    MayaFileRead *Read = HostState().FileRead;
    if (Read && Node && !Node->Type->Opaque && !IsCommonAttribute(Name))
        Note(Read->Attributes, Node->Type->Name, &Name);
}

void NoteUnmodelledDataType(const std::string &Type)
{
    if (MayaFileRead *Read = HostState().FileRead)
        Note(Read->DataTypes, Type, nullptr);
}

void WarnOnce(const std::string &Key, const std::string &Text)
{
    MayaFileRead *Read = HostState().FileRead;
    // Without a read there is no record of earlier warnings, so the text is shown each time.
    // During one, insert reports whether the key is new.
    if (!Read || Read->Warned.insert(Key).second)
        MGlobal::displayWarning(MString(Text));
}

void LoadReferencedFile(const std::string &Path, const std::string &Type, const std::string &Namespace)
{
    MayaFileRead *Read = HostState().FileRead;
    if (!Read)
        return;
    MayaScene &Current = Scene();
    auto Record = std::make_unique<MayaSceneReference>();
    // Namespaces nest: a file loaded as "B" from within "A" gets "A:B".
    Record->Namespace = Current.Namespace.empty() ? Namespace : Current.Namespace + ":" + Namespace;
    Record->Path = Path;
    MayaSceneReference *Reference = Record.get();
    // Recorded before any check, so that a reference that fails to load is still known and
    // statements naming its namespace can be kept. The pointer taken above stays valid when the
    // list grows, because the list holds owning pointers and not the records.
    Current.References.push_back(std::move(Record));
    std::string NotLoaded = "; its nodes are not loaded";
    if (!IsMayaAsciiReference(Path, Type))
        return WarnOnce("reference " + Path, "the referenced file " + Path + " is of type " +
                                                 (Type.empty() ? "unknown" : Type) +
                                                 ", which this host cannot read" + NotLoaded);
    // Depth goes up by one around each nested run, so a file read at depth 8 can load no further
    // reference.
    if (Read->Depth >= MaximumReferenceDepth)
        return WarnOnce("reference " + Path, "the referenced file " + Path + " is nested too deeply" + NotLoaded);
    std::string Found = LocateReference(Path, Read->Directory);
    if (Found.empty())
        return WarnOnce("reference " + Path, "the referenced file " + Path + " was not found" + NotLoaded);
    std::string Real = RealPath(Found);
    // Reading holds the chain of files now open, not every file read so far. The same file may
    // thus be referenced twice side by side, but not from within itself.
    if (std::find(Read->Reading.begin(), Read->Reading.end(), Real) != Read->Reading.end())
        return WarnOnce("reference " + Path, "the referenced file " + Path + " references itself" + NotLoaded);
    std::string Text, Error;
    // ReadSceneFileText has already shown its error, so no second warning is given.
    if (!ReadSceneFileText(Found, Text))
        return;
    if (!HasHeader(Text))
        Error = "it is not a Maya ASCII scene file";
    else
        CheckSyntax(Text, Error);
    // The text is checked whole before any of it runs, so a file with broken syntax adds no nodes.
    if (!Error.empty())
        return WarnOnce("reference " + Path, "the referenced file " + Found + " cannot be read (" + Error + ")" +
                                                 NotLoaded);
    // What the nested run may change is saved here and put back after it, so that the referencing
    // file goes on with its own directory, namespace, units and selection.
    std::string SavedDirectory = Read->Directory;
    MayaSceneReference *SavedReference = Read->Reference;
    bool SavedKeeping = Read->KeepingBlock;
    std::string SavedNamespace = Current.Namespace;
    MDistance::Unit Linear = Current.LinearUnit;
    MAngle::Unit Angle = Current.AngleUnit;
    MTime::Unit Time = Current.TimeUnit;
    MSelectionList Selection = Current.Selection;
    Current.Namespace = Reference->Namespace;
    Read->Directory = DirectoryOf(Found);
    Read->Reference = Reference;
    ++Read->Depth;
    // A block being kept in the outer file must not swallow indented statements of this one.
    Read->KeepingBlock = false;
    Read->Reading.push_back(Real);
    RunSceneText(Text, Found);
    Read->Reading.pop_back();
    Read->Directory = SavedDirectory;
    Read->Reference = SavedReference;
    --Read->Depth;
    Read->KeepingBlock = SavedKeeping;
    Current.Namespace = SavedNamespace;
    Current.LinearUnit = Linear;
    Current.AngleUnit = Angle;
    Current.TimeUnit = Time;
    Current.Selection = Selection;
    // The early returns do not get here, and NamesUnloadedReference then goes on matching this
    // namespace.
    Reference->Loaded = true;
}
