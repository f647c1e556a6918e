// MEL text: splitting into statements and running them.

#include "standin/maya/mel/maya_mel.h"

#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>

#include <new>


namespace
{
// Nested MEL (commands that run MEL) ends here instead of exhausting the
// stack.
const int MaximumMelDepth = 32;

bool IsUnsupported(char Character)
{
    return Character == '$' || Character == '`' || Character == '{' || Character == '}' || Character == '(' ||
           Character == ')' || Character == '=';
}

std::string LineError(int Line, const std::string &Text)
{
    return "line " + std::to_string(Line) + ": " + Text;
}

MStatus RunPluginCommand(const MayaCommandEntry &Entry, const MArgList &Arguments, MayaResult &Result)
{
    MayaHostState &State = HostState();
    State.Results.emplace_back();
    MStatus Status = MS::kFailure;
    MPxCommand *Command = nullptr;
    try
    {
        Command = static_cast<MPxCommand *>(Entry.Creator());
        if (Command)
        {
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
    delete Command;
    Result = State.Results.back();
    State.Results.pop_back();
    return Status;
}
}  // namespace

bool ParseMel(const std::string &Text, std::vector<MelStatement> &Statements, std::string &Error)
{
    Statements.clear();
    MelStatement Current;
    int Line = 1;
    size_t Position = 0, Length = Text.size();
    auto EndStatement = [&]()
    {
        if (!Current.Words.empty())
        {
            if (Current.Words[0].Quoted || !IsValidName(Current.Words[0].Text))
            {
                Error = LineError(Current.Line, "'" + Current.Words[0].Text + "' is not a command name");
                return false;
            }
            Statements.push_back(Current);
        }
        Current = MelStatement();
        return true;
    };
    while (Position < Length)
    {
        char Character = Text[Position];
        if (Character == '\n')
        {
            ++Line, ++Position;
            continue;
        }
        if (Character == ' ' || Character == '\t' || Character == '\r')
        {
            ++Position;
            continue;
        }
        if (Character == ';')
        {
            ++Position;
            if (!EndStatement())
                return false;
            continue;
        }
        if (Character == '/' && Position + 1 < Length && Text[Position + 1] == '/')
        {
            while (Position < Length && Text[Position] != '\n')
                ++Position;
            continue;
        }
        if (Character == '/' && Position + 1 < Length && Text[Position + 1] == '*')
        {
            int Start = Line;
            size_t End = Text.find("*/", Position + 2);
            if (End == std::string::npos)
            {
                Error = LineError(Start, "unterminated comment");
                return false;
            }
            for (size_t Index = Position; Index < End; ++Index)
                Line += Text[Index] == '\n' ? 1 : 0;
            Position = End + 2;
            continue;
        }
        if (Current.Words.empty())
            Current.Line = Line;
        MelWord Word;
        if (Character == '"')
        {
            int Start = Line;
            Word.Quoted = true;
            ++Position;
            for (;;)
            {
                if (Position >= Length)
                {
                    Error = LineError(Start, "unterminated string");
                    return false;
                }
                char Next = Text[Position++];
                if (Next == '"')
                    break;
                if (Next == '\0')
                {
                    Error = LineError(Line, "invalid character in a string");
                    return false;
                }
                if (Next == '\n')
                    ++Line;
                if (Next == '\\' && Position < Length)
                {
                    char Escaped = Text[Position++];
                    Next = Escaped == 'n' ? '\n' : Escaped == 't' ? '\t' : Escaped == 'r' ? '\r' : Escaped;
                    if (Escaped == '\n')
                        ++Line;
                }
                Word.Text += Next;
            }
        }
        else
        {
            while (Position < Length)
            {
                char Next = Text[Position];
                if (Next == ' ' || Next == '\t' || Next == '\r' || Next == '\n' || Next == ';' || Next == '"' ||
                    (Next == '/' && Position + 1 < Length && (Text[Position + 1] == '/' || Text[Position + 1] == '*')))
                    break;
                if (IsUnsupported(Next))
                {
                    Error = LineError(Line, std::string("'") + Next + "' is not supported by this MEL subset");
                    return false;
                }
                if ((unsigned char)Next < 0x20 || Next == 0x7F)
                {
                    Error = LineError(Line, "invalid character");
                    return false;
                }
                Word.Text += Next;
                ++Position;
            }
        }
        Current.Words.push_back(Word);
    }
    return EndStatement();
}

MStatus ExecuteMelStatement(const MelStatement &Statement, MelMode Mode, MayaResult &Result)
{
    MayaHostState &State = HostState();
    Result.Clear();
    if (Statement.Words.empty())
        return MS::kSuccess;
    const std::string &Name = Statement.Words[0].Text;
    MArgList Arguments;
    for (size_t Index = 1; Index < Statement.Words.size(); ++Index)
        Arguments.addWord(Statement.Words[Index].Text, Statement.Words[Index].Quoted);
    if (State.MelDepth >= MaximumMelDepth)
    {
        MGlobal::displayError("MEL commands are nested too deeply");
        return MS::kFailure;
    }
    const MayaHostCommandEntry *HostCommand = FindHostCommand(Name);
    const MayaCommandEntry *PluginCommand = HostCommand ? nullptr : FindCommand(Name);
    if (!HostCommand && !PluginCommand)
    {
        MGlobal::displayError(MString("Cannot find procedure \"" + Name + "\"."));
        return MS::kFailure;
    }
    if (Mode == MelSceneFile && !(HostCommand && HostCommand->AllowedInSceneFiles))
    {
        MGlobal::displayError(MString(Name + " is not allowed in scene files"));
        return MS::kFailure;
    }
    unsigned ErrorsBefore = State.ErrorCount;
    ++State.MelDepth;
    MStatus Status = MS::kFailure;
    try
    {
        Status = HostCommand ? HostCommand->Run(Arguments, Result) : RunPluginCommand(*PluginCommand, Arguments, Result);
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

MStatus ExecuteMelStatements(const std::vector<MelStatement> &Statements, MelMode Mode, bool Display,
                             MayaResult *LastResult)
{
    MayaHostState &State = HostState();
    MStatus Overall = MS::kSuccess;
    MayaResult Result;
    for (const MelStatement &Statement : Statements)
    {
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
    if (State.MelDepth == 0)
        FinishPendingAttributes();
    if (LastResult)
        *LastResult = Result;
    return Overall;
}

MStatus RunMelText(const std::string &Text, bool Display, MayaResult *LastResult)
{
    std::vector<MelStatement> Statements;
    std::string Error;
    if (!ParseMel(Text, Statements, Error))
    {
        MGlobal::displayError(MString("Syntax error: " + Error));
        return MS::kFailure;
    }
    return ExecuteMelStatements(Statements, MelUser, Display, LastResult);
}
