#ifndef STANDIN_MAYA_MEL_H
#define STANDIN_MAYA_MEL_H

// The MEL subset of the stand-in host: statements of words and quoted
// strings separated by ";", with "//" and "/* */" comments. Variables,
// expressions, procedures and blocks are not part of it and are reported as
// errors. Only the host's own sources include this header.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MArgList.h>

#include <string>
#include <vector>

struct MelWord
{
    std::string Text;
    bool Quoted = false;
};

struct MelStatement
{
    std::vector<MelWord> Words;
    int Line = 0;
};

// Splits text into statements. False with Error ("line N: ...") on an
// unterminated string or comment, a character outside the subset, or a
// statement that does not start with a command name.
bool ParseMel(const std::string &Text, std::vector<MelStatement> &Statements, std::string &Error);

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
// Parses and runs text in user mode; a syntax error is displayed.
MStatus RunMelText(const std::string &Text, bool Display, MayaResult *LastResult);

// Built-in commands of the host.
typedef MStatus MayaHostCommand(const MArgList &Arguments, MayaResult &Result);
struct MayaHostCommandEntry
{
    const char *Name;
    MayaHostCommand *Run;
    bool AllowedInSceneFiles;
};
const MayaHostCommandEntry *FindHostCommand(const std::string &Name);

// Compound attributes declared by addAttr that still wait for children.
void FinishPendingAttributes();

#endif
