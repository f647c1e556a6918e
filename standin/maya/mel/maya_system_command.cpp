// MEL's system command. Maya hands its text to a shell; the host runs no
// shell. It splits the text into words as a POSIX shell would (blanks
// separate, single quotes keep everything, double quotes and backslashes
// escape), refuses anything a shell would do more with than take words
// (unquoted operators, redirections, expansions, patterns, comments), and
// runs the programs it has in-process: the image converter only.

#include "standin/maya/files/maya_image_converter.h"
#include "standin/maya/mel/maya_mel.h"

#include <maya/MArgDatabase.h>
#include <maya/MSyntax.h>

#include <cstring>

namespace
{
// Characters a shell acts on when they stand unquoted.
const char ShellOperators[] = ";&|<>()$`*?[]{}~#!\n";

std::string RunProgram(const std::string &Text)
{
    std::vector<std::string> Words;
    std::string Problem;
    if (!SplitShellWords(Text, Words, Problem))
        return "system: the host runs no shell, so it does not run text with " + Problem;
    if (Words.empty())
        return std::string();
    if (Words[0] != "imgcvt")
        return "system: the host runs imgcvt only, not " + Words[0];
    return RunImageConverter(std::vector<std::string>(Words.begin() + 1, Words.end()));
}
}  // namespace

bool SplitShellWords(const std::string &Text, std::vector<std::string> &Words, std::string &Problem)
{
    std::string Word;
    bool InWord = false;
    for (size_t Index = 0; Index < Text.size(); ++Index)
    {
        char Character = Text[Index];
        if (Character == ' ' || Character == '\t')
        {
            if (InWord)
                Words.push_back(Word);
            Word.clear();
            InWord = false;
            continue;
        }
        InWord = true;
        if (Character == '\'')
        {
            size_t End = Text.find('\'', Index + 1);
            if (End == std::string::npos)
                return Problem = "an unterminated quote", false;
            Word.append(Text, Index + 1, End - Index - 1);
            Index = End;
        }
        else if (Character == '"')
        {
            for (++Index;; ++Index)
            {
                if (Index >= Text.size())
                    return Problem = "an unterminated quote", false;
                char Inside = Text[Index];
                if (Inside == '"')
                    break;
                if (Inside == '$' || Inside == '`')
                    return Problem = std::string("the expansion '") + Inside + "'", false;
                if (Inside == '\\' && Index + 1 < Text.size() && std::strchr("\"\\$`", Text[Index + 1]))
                    Inside = Text[++Index];
                Word += Inside;
            }
        }
        else if (Character == '\\')
        {
            if (Index + 1 >= Text.size() || Text[Index + 1] == '\n')
                return Problem = "a backslash at the end of a line", false;
            Word += Text[++Index];
        }
        else if (std::strchr(ShellOperators, Character) || (unsigned char)Character < 0x20)
            return Problem = std::string("the unquoted '") + (Character == '\n' ? std::string("\\n") : std::string(1, Character)) + "'",
                   false;
        else
            Word += Character;
    }
    if (InWord)
        Words.push_back(Word);
    return true;
}

MStatus SystemCommand(const MArgList &Arguments, MayaResult &Result)
{
    MSyntax Syntax;
    Syntax.addArg(MSyntax::kString);
    MStatus Status;
    MArgDatabase Database(Syntax, Arguments, &Status);
    if (!Status)
        return MS::kFailure;
    MString Text;
    Database.getCommandArgument(0, Text);
    Result.Clear();
    Result.ResultKind = MayaResult::String;
    Result.Strings = {RunProgram(Text.text())};
    return MS::kSuccess;
}
