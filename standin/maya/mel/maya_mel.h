#ifndef STANDIN_MAYA_MEL_H
#define STANDIN_MAYA_MEL_H

// The MEL subset of the stand-in host: statements of words and quoted
// strings separated by ";", with "//" and "/* */" comments, and strings
// joined with "+" inside parentheses, which scene files are written in.
// User text may also be a script (maya_mel_script.cpp): typed variables,
// expressions, back-quoted commands, blocks, if and for-in. Procedures are
// not part of it and are reported as errors. Only the host's own sources
// include this header.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MArgList.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One word of a statement: a bare word or a double-quoted string (escapes
// resolved; pieces joined with "+" inside parentheses). Text points into the
// scanned text, or into the statement's own storage for decoded strings, so
// the scanned text must outlive the statement.
struct MelWord
{
    std::string_view Text;
    bool Quoted = false;
    int Line = 0, Column = 0;
};

struct MelStatement
{
    std::vector<MelWord> Words;
    std::vector<std::unique_ptr<std::string>> Decoded;
    // The statement's text in the scanned text, without its ";".
    size_t Begin = 0, End = 0;
    int Line = 0, Column = 0;
};

// A pass over MEL text. Scene files also take brace lists ({"a", "b"}) as
// words, as attribute alias values are written.
struct MelScanner
{
    std::string_view Text;
    bool SceneFile = false;
    size_t Position = 0;
    int Line = 1;
    size_t LineStart = 0;
};

enum MelScanResult
{
    MelScanStatement,
    MelScanEnd,
    MelScanError
};

// Scans the next statement into Statement. An error ("line L, column C:
// what, and at most 80 characters of the text where the fault starts") is
// an unterminated string (where it opens) or comment, an unclosed group, a
// character outside the subset ($, `, =, braces) or a statement that does
// not start with a command name.
MelScanResult ScanMelStatement(MelScanner &Scanner, MelStatement &Statement, std::string &Error);

// A syntax error as the scanners report it: "line L, column C: Message:
// "..."" with at most 80 characters of Text from Position (quotes and
// backslashes escaped, control characters shown as '?').
std::string MelSyntaxError(std::string_view Text, size_t Position, int Line, size_t LineStart,
                           const std::string &Message);
// A string's text between its quotes, escapes resolved.
std::string DecodeMelString(std::string_view Raw);
bool IsMelControl(char Character);

// Splits text into statements (views of Text, which must outlive them).
// False with the first error, as ScanMelStatement gives it.
bool ParseMel(const std::string &Text, std::vector<MelStatement> &Statements, std::string &Error);

// A word that is a flag: unquoted, "-" and a letter.
bool IsMelFlag(const MelWord &Word);
// Text as a double-quoted MEL string (escapes for quotes, backslashes, line
// ends and tabs; NUL characters, which MEL strings cannot hold, are left out).
std::string QuoteMelString(const std::string &Text);

enum MelMode
{
    MelUser,      // every command
    MelSceneFile  // only the scene-description commands
};

// Runs one statement; its result goes to Result.
MStatus ExecuteMelStatement(const MelStatement &Statement, MelMode Mode, MayaResult &Result);
// Runs statements in order, stopping at the first failure (user mode) or
// going on after each (scene files). Displays each result when asked and
// gives the last one.
MStatus ExecuteMelStatements(const std::vector<MelStatement> &Statements, MelMode Mode, bool Display,
                             MayaResult *LastResult);
// Parses and runs text in user mode; a syntax error is displayed. Text the
// statement scanner refuses, or whose statements start with a word of the
// script language (if, for, int ...), runs as a script.
MStatus RunMelText(const std::string &Text, bool Display, MayaResult *LastResult);

// True when a statement of plain-looking text starts with a word of the
// script language, so that the text is a script.
bool StartsMelScript(const std::vector<MelStatement> &Statements);
// Parses the whole script (a syntax error, or a variable used before it is
// declared, is displayed and nothing runs), then runs it in user mode,
// stopping at the first failure. Command results are displayed when asked
// (not those in back quotes); LastResult gets the last command's.
MStatus RunMelScript(const std::string &Text, bool Display, MayaResult *LastResult);

// Built-in commands of the host. A command may also read the statement's
// words itself (RunWords), so that long value lists of scene files need no
// argument list.
typedef MStatus MayaHostCommand(const MArgList &Arguments, MayaResult &Result);
typedef MStatus MayaHostWordsCommand(const MelWord *Words, size_t Count, MayaResult &Result);
struct MayaHostCommandEntry
{
    const char *Name;
    MayaHostCommand *Run;
    bool AllowedInSceneFiles;
    MayaHostWordsCommand *RunWords = nullptr;
};
const MayaHostCommandEntry *FindHostCommand(const std::string &Name);

// The node relative plug names (".attr") and addAttr without a node refer
// to: the first item of the active selection (null when there is none).
MayaNode *SelectedNode();

// Commands that read a statement's words (maya_set_attr.cpp,
// maya_scene_file_commands.cpp). Argument lists reach them through
// WordsFromArguments.
MStatus SetAttrWords(const MelWord *Words, size_t Count, MayaResult &Result);
// The word of a setAttr statement that names its plug (empty when none).
std::string_view SetAttrPlugWord(const MelWord *Words, size_t Count);
MStatus LockNodeWords(const MelWord *Words, size_t Count, MayaResult &Result);
MStatus RelationshipWords(const MelWord *Words, size_t Count, MayaResult &Result);
MStatus DataStructureWords(const MelWord *Words, size_t Count, MayaResult &Result);
MStatus ApplyMetadataWords(const MelWord *Words, size_t Count, MayaResult &Result);
// file -r and file -rdi in scene files; any other file command fails there.
MStatus SceneFileReference(const MelWord *Words, size_t Count);
MStatus RenameCommand(const MArgList &Arguments, MayaResult &Result);

template <MayaHostWordsCommand *Command> MStatus WordsFromArguments(const MArgList &Arguments, MayaResult &Result)
{
    std::vector<std::string> Texts(Arguments.length());
    std::vector<MelWord> Words(Arguments.length());
    for (unsigned Index = 0; Index < Arguments.length(); ++Index)
    {
        Texts[Index] = Arguments.asString(Index).text();
        Words[Index].Text = Texts[Index];
        Words[Index].Quoted = Arguments.isQuoted(Index);
    }
    return Command(Words.data(), Words.size(), Result);
}

// Commands scripts find and run things with (maya_script_commands.cpp,
// maya_system_command.cpp).
MStatus ListNodes(const MArgList &Arguments, MayaResult &Result);
MStatus ScriptNodeCommand(const MArgList &Arguments, MayaResult &Result);
MStatus Workspace(const MArgList &Arguments, MayaResult &Result);
MStatus SystemCommand(const MArgList &Arguments, MayaResult &Result);
// The words of Text as a POSIX shell splits them (blanks separate, single
// quotes keep everything, double quotes and backslashes escape); false with
// Problem set when a shell would do more with it than split it (unquoted
// operators, redirections, expansions, patterns, comments, a line end).
bool SplitShellWords(const std::string &Text, std::vector<std::string> &Words, std::string &Problem);

// Compound attributes declared by addAttr that still wait for children.
void FinishPendingAttributes();

#endif
