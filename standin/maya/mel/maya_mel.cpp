// MEL text: splitting into statements and running them.

#include "standin/maya/mel/maya_mel.h"

#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>

#include <cctype>
#include <new>


namespace
{
// Nested MEL (commands that run MEL) ends here instead of exhausting the
// stack.
const int MaximumMelDepth = 32;

// Runs one plug-in command on a fresh object and a result entry of its own. Exceptions are turned
// into a failure here, so the cleanup below still runs.
MStatus RunPluginCommand(const MayaCommandEntry &Entry, const MArgList &Arguments, MayaResult &Result)
{
    MayaHostState &State = HostState();
    // Results works as a stack: a command that runs further MEL from doIt gets a new entry on top,
    // and the outer command's entry is kept.
    State.Results.emplace_back();
    MStatus Status = MS::kFailure;
    MPxCommand *Command = nullptr;
    try
    {
        Command = static_cast<MPxCommand *>(Entry.Creator());
        if (Command)
        {
            // The syntax must be in place before doIt, which may ask for it through syntax().
            if (Entry.SyntaxCreator)
                Command->setSyntax(Entry.SyntaxCreator());
            Status = Command->doIt(Arguments);
        }
        else
            MGlobal::displayError(MString(Entry.Name + ": the command could not be created"));
    }
    catch (...)
    {
        Status = MS::kFailure;
        MGlobal::displayError(MString(Entry.Name + ": the command raised an exception"));
    }
    // Reached after success, failure and exception alike; deleting a null Command does nothing.
    delete Command;
    // Copied out before the pop, which destroys the entry.
    Result = State.Results.back();
    State.Results.pop_back();
    return Status;
}
}  // namespace

// Escapes character by character, so that a"b becomes "a\"b" with its outer quotes; other
// characters pass through unchanged.
std::string QuoteMelString(const std::string &Text)
{
    std::string Out = "\"";
    for (char Character : Text)
    {
        switch (Character)
        {
        case '"':
            Out += "\\\"";
            break;
        case '\\':
            Out += "\\\\";
            break;
        case '\n':
            Out += "\\n";
            break;
        case '\r':
            Out += "\\r";
            break;
        case '\t':
            Out += "\\t";
            break;
        case '\0':
            break;  // MEL strings cannot hold it
        default:
            Out += Character;
        }
    }
    return Out + "\"";
}

bool IsMelFlag(const MelWord &Word)
{
    // "-5" is a value because a letter must follow the dash, and a quoted "-name" is plain text.
    // The cast is needed because isalpha is undefined for negative char values.
    return !Word.Quoted && Word.Text.size() >= 2 && Word.Text[0] == '-' && std::isalpha((unsigned char)Word.Text[1]);
}

// On an error, Statements still holds those scanned before the fault.
bool ParseMel(const std::string &Text, std::vector<MelStatement> &Statements, std::string &Error)
{
    Statements.clear();
    MelScanner Scanner;
    Scanner.Text = Text;
    for (;;)
    {
        MelStatement Statement;
        MelScanResult Result = ScanMelStatement(Scanner, Statement, Error);
        if (Result == MelScanError)
            return false;
        if (Result == MelScanEnd)
            return true;
        // Moved because the unique_ptr members forbid copying; the decoded strings stay at their
        // heap addresses, so the words' views remain valid.
        Statements.push_back(std::move(Statement));
    }
}

// Looks up the first word as a command and runs it with the remaining words. An empty statement
// succeeds with a cleared result.
MStatus ExecuteMelStatement(const MelStatement &Statement, MelMode Mode, MayaResult &Result)
{
    MayaHostState &State = HostState();
    Result.Clear();
    if (Statement.Words.empty())
        return MS::kSuccess;
    std::string Name(Statement.Words[0].Text);
    // Checked before the increment below: depths 0 to 31 may run and a statement entered at depth
    // 32 is refused.
    if (State.MelDepth >= MaximumMelDepth)
    {
        MGlobal::displayError("MEL commands are nested too deeply");
        return MS::kFailure;
    }
    const MayaHostCommandEntry *HostCommand = FindHostCommand(Name);
    // A host command hides a plug-in command of the same name.
    const MayaCommandEntry *PluginCommand = HostCommand ? nullptr : FindCommand(Name);
    if (!HostCommand && !PluginCommand)
    {
        MGlobal::displayError(MString("Cannot find procedure \"" + Name + "\"."));
        return MS::kFailure;
    }
    // Plug-in commands are refused here too, since HostCommand is null for them.
    if (Mode == MelSceneFile && !(HostCommand && HostCommand->AllowedInSceneFiles))
    {
        MGlobal::displayError(MString(Name + " is not allowed in scene files"));
        return MS::kFailure;
    }
    // Remembered so that the general "failed" message appears only when the error count did not
    // move while the command ran.
    unsigned ErrorsBefore = State.ErrorCount;
    ++State.MelDepth;
    MStatus Status = MS::kFailure;
    try
    {
        // Words[0] is the command name and is skipped; the empty check above keeps the size from
        // wrapping below zero.
        if (HostCommand && HostCommand->RunWords)
            Status = HostCommand->RunWords(Statement.Words.data() + 1, Statement.Words.size() - 1, Result);
        else
        {
            MArgList Arguments;
            for (size_t Index = 1; Index < Statement.Words.size(); ++Index)
                Arguments.addWord(std::string(Statement.Words[Index].Text), Statement.Words[Index].Quoted);
            Status = HostCommand ? HostCommand->Run(Arguments, Result)
                                 : RunPluginCommand(*PluginCommand, Arguments, Result);
        }
    }
    catch (const std::bad_alloc &)
    {
        MGlobal::displayError(MString(Name + ": out of memory"));
    }
    --State.MelDepth;
    if (!Status && State.ErrorCount == ErrorsBefore)
        MGlobal::displayError(MString(Name + " failed"));
    return Status;
}

// In scene file mode the returned status is that of the last failing statement, even if later ones
// succeed.
MStatus ExecuteMelStatements(const std::vector<MelStatement> &Statements, MelMode Mode, bool Display,
                             MayaResult *LastResult)
{
    MayaHostState &State = HostState();
    MStatus Overall = MS::kSuccess;
    MayaResult Result;
    for (const MelStatement &Statement : Statements)
    {
        // Saved and restored because a statement can run nested MEL, which sets its own line
        // numbers.
        int SavedLine = State.SourceLine;
        State.SourceLine = Statement.Line;
        MStatus Status = ExecuteMelStatement(Statement, Mode, Result);
        State.SourceLine = SavedLine;
        if (Status && Display && Result.ResultKind != MayaResult::None)
            EmitMayaMessage(MayaMessageResult, Result.Text());
        if (!Status)
        {
            Overall = Status;
            if (Mode == MelUser)
                break;
        }
    }
    // Depth is zero only for the outermost run, so nested MEL leaves pending compound attributes
    // open for later statements to complete.
    if (State.MelDepth == 0)
        FinishPendingAttributes();
    if (LastResult)
        *LastResult = Result;
    return Overall;
}

// The whole text is parsed before the first statement runs. The statements are views into Text,
// which outlives them here.
MStatus RunMelText(const std::string &Text, bool Display, MayaResult *LastResult)
{
    std::vector<MelStatement> Statements;
    std::string Error;
    // Most text is plain statements, scanned once; the script parser reports
    // the faults of the rest.
    if (!ParseMel(Text, Statements, Error) || StartsMelScript(Statements))
        return RunMelScript(Text, Display, LastResult);
    return ExecuteMelStatements(Statements, MelUser, Display, LastResult);
}
