// Argument lists, command syntaxes and their parsing.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MAngle.h>
#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MDistance.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>
#include <maya/MTime.h>

#include <cctype>
#include <climits>

namespace
{
// Takes off one dash at most, and turns a null name into an empty string, so that flags can be
// given to the syntax and looked up with or without the dash.
std::string StripDash(const char *Name)
{
    std::string Text = Name ? Name : "";
    return !Text.empty() && Text[0] == '-' ? Text.substr(1) : Text;
}

// A letter has to follow the dash, which is what keeps negative numbers out: "-5" and "-.5" are
// values, "-r" is a flag, and a lone "-" is neither flag nor number.
bool IsFlagWord(const std::string &Word)
{
    return Word.size() > 1 && Word[0] == '-' && std::isalpha((unsigned char)Word[1]);
}

// Tests a word with the same parsers and limits that the MArgList readers use later, so a word
// accepted here for a boolean or number type can also be read as that type. The parsed value
// itself is thrown away.
bool ArgumentFits(MSyntax::MArgType Type, const std::string &Word)
{
    double Number;
    long long Integer;
    bool Flag;
    switch (Type)
    {
    case MSyntax::kBoolean:
        return ParseBoolean(Word, Flag);
    case MSyntax::kLong:
        return ParseInteger(Word, Integer) && Integer >= INT_MIN && Integer <= INT_MAX;
    case MSyntax::kUnsigned:
        return ParseInteger(Word, Integer) && Integer >= 0 && Integer <= UINT_MAX;
    case MSyntax::kUnsignedDouble:
        return ParseNumber(Word, Number) && Number >= 0;
    case MSyntax::kDouble:
    case MSyntax::kDistance:
    case MSyntax::kAngle:
    case MSyntax::kTime:
        return ParseNumber(Word, Number);
    default:
        // Types not listed above take any word, including an empty one.
        return true;
    }
}

// Gives the words that complete "needs ..." in the error texts, so each carries its own article.
// The types that ArgumentFits reads as numbers all share "a number".
const char *TypeName(MSyntax::MArgType Type)
{
    switch (Type)
    {
    case MSyntax::kBoolean:
        return "a boolean";
    case MSyntax::kLong:
        return "an integer";
    case MSyntax::kUnsigned:
        return "an unsigned integer";
    case MSyntax::kDouble:
    case MSyntax::kUnsignedDouble:
    case MSyntax::kDistance:
    case MSyntax::kAngle:
    case MSyntax::kTime:
        return "a number";
    default:
        return "a string";
    }
}

// Reports the problem to the user and marks the caller's status as failed. The constructor of
// MArgDatabase can't return a value, so it ignores the result and leaves by itself after the call.
MStatus ParseError(MStatus *ReturnStatus, const std::string &Text)
{
    MGlobal::displayError(MString(Text));
    SetStatus(ReturnStatus, false);
    return MS::kInvalidParameter;
}
}  // namespace

// ---- MArgList ----------------------------------------------------------

unsigned MArgList::length(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, true);
    return (unsigned)Words.size();
}

// Words and Quoted are parallel lists: entry N of one belongs to entry N of the other. Add words
// through here, since flagIndex reads Quoted at any index that is valid for Words.
void MArgList::addWord(const std::string &Text, bool IsQuoted)
{
    Words.push_back(Text);
    Quoted.push_back(IsQuoted);
}

bool MArgList::isQuoted(unsigned Index) const
{
    return Index < Quoted.size() && Quoted[Index];
}

// An index past the end gives an empty string and a failed status. An empty word gives the same
// string with a good status, so only the status tells them apart.
MString MArgList::asString(unsigned Index, MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Index < Words.size());
    return Index < Words.size() ? MString(Words[Index]) : MString();
}

// Unlike MString::asInt, this neither clamps nor reads part of a word: "12abc" or a number beyond
// the int range fails and gives 0. The index is tested first, so Words is not touched when it is
// out of range.
int MArgList::asInt(unsigned Index, MStatus *ReturnStatus) const
{
    long long Value = 0;
    bool Valid = Index < Words.size() && ParseInteger(Words[Index], Value) && Value >= INT_MIN && Value <= INT_MAX;
    SetStatus(ReturnStatus, Valid);
    return Valid ? (int)Value : 0;
}

unsigned MArgList::asUnsigned(unsigned Index, MStatus *ReturnStatus) const
{
    long long Value = 0;
    bool Valid = Index < Words.size() && ParseInteger(Words[Index], Value) && Value >= 0 && Value <= UINT_MAX;
    SetStatus(ReturnStatus, Valid);
    return Valid ? (unsigned)Value : 0;
}

double MArgList::asDouble(unsigned Index, MStatus *ReturnStatus) const
{
    double Value = 0;
    bool Valid = Index < Words.size() && ParseNumber(Words[Index], Value);
    SetStatus(ReturnStatus, Valid);
    return Valid ? Value : 0;
}

bool MArgList::asBool(unsigned Index, MStatus *ReturnStatus) const
{
    bool Value = false;
    bool Valid = Index < Words.size() && ParseBoolean(Words[Index], Value);
    SetStatus(ReturnStatus, Valid);
    return Valid && Value;
}

// The number is taken in the user interface's current unit, so the same word can mean another
// length after that unit changes. A word that can't be read gives 0 and a failed status from
// asDouble.
MDistance MArgList::asDistance(unsigned Index, MStatus *ReturnStatus) const
{
    return MDistance(asDouble(Index, ReturnStatus), MDistance::uiUnit());
}

MAngle MArgList::asAngle(unsigned Index, MStatus *ReturnStatus) const
{
    return MAngle(asDouble(Index, ReturnStatus), MAngle::uiUnit());
}

MTime MArgList::asTime(unsigned Index, MStatus *ReturnStatus) const
{
    return MTime(asDouble(Index, ReturnStatus), MTime::uiUnit());
}

// Finds the first unquoted flag word that matches either name, given with or without its dash. It
// knows nothing of how many values a flag takes, so a flag-like word standing as another flag's
// value also matches.
unsigned MArgList::flagIndex(const char *ShortName, const char *LongName) const
{
    std::string Short = StripDash(ShortName), Long = StripDash(LongName);
    for (unsigned Index = 0; Index < Words.size(); ++Index)
        if (!Quoted[Index] && IsFlagWord(Words[Index]) &&
            (Words[Index].substr(1) == Short || (!Long.empty() && Words[Index].substr(1) == Long)))
            return Index;
    return kInvalidArgIndex;
}

MStatus MArgList::addArg(const MString &Text)
{
    // Marked as quoted so that a text such as "-name" is later taken as a value and not as a flag.
    addWord(Text.text(), true);
    return MS::kSuccess;
}

MStatus MArgList::addArg(int Value)
{
    addWord(std::to_string(Value), false);
    return MS::kSuccess;
}

MStatus MArgList::addArg(double Value)
{
    // The exact text is used so that asDouble reads back the very same finite double. It goes in
    // unquoted, which is no trouble for negative numbers because a digit after the dash is not a
    // flag.
    addWord(FormatExactNumber(Value), false);
    return MS::kSuccess;
}

MStatus MArgList::addArg(bool Value)
{
    addWord(Value ? "true" : "false", false);
    return MS::kSuccess;
}

// ---- MSyntax -----------------------------------------------------------

MStatus MSyntax::addFlag(const char *ShortName, const char *LongName, MArgType Type1, MArgType Type2,
                         MArgType Type3, MArgType Type4, MArgType Type5, MArgType Type6)
{
    Flag New;
    New.ShortName = StripDash(ShortName);
    New.LongName = StripDash(LongName);
    // A short name is required and a long one is optional. findFlag looks at both names of each
    // flag already added, so a new short name can't repeat an old long name either. A refused flag
    // leaves the syntax unchanged.
    if (New.ShortName.empty() || findFlag(New.ShortName) || (!New.LongName.empty() && findFlag(New.LongName)))
        return MS::kFailure;
    // The unused type slots are skipped, so Types.size() is the number of words the flag takes
    // after it. A flag with no types is a plain switch.
    for (MArgType Type : {Type1, Type2, Type3, Type4, Type5, Type6})
        if (Type != kNoArg && Type != kInvalidArgType)
            New.Types.push_back(Type);
    Flags.push_back(New);
    return MS::kSuccess;
}

// The result points into Flags and goes stale once another flag is added. MArgDatabase also turns
// it into an index by subtracting the address of the first flag.
const MSyntax::Flag *MSyntax::findFlag(const std::string &Name) const
{
    std::string Bare = StripDash(Name.c_str());
    for (const Flag &Each : Flags)
        if (Each.ShortName == Bare || (!Each.LongName.empty() && Each.LongName == Bare))
            return &Each;
    return nullptr;
}

MStatus MSyntax::makeFlagMultiUse(const char *Name)
{
    // findFlag hands back a pointer to const, so the loop looks for the element at that address to
    // get one it may change.
    for (Flag &Each : Flags)
        if (&Each == findFlag(Name))
        {
            Each.MultiUse = true;
            return MS::kSuccess;
        }
    return MS::kFailure;
}

// Order matters: the first type added checks the first positional word, the second type the second
// word. Words beyond these become objects.
MStatus MSyntax::addArg(MArgType Type)
{
    Arguments.push_back(Type);
    return MS::kSuccess;
}

MStatus MSyntax::setObjectType(MObjectFormat Format, unsigned Minimum, unsigned Maximum)
{
    ObjectFormat = Format;
    MinObjects = Minimum;
    MaxObjects = Maximum;
    return MS::kSuccess;
}

MStatus MSyntax::setMinObjects(unsigned Minimum)
{
    MinObjects = Minimum;
    return MS::kSuccess;
}

MStatus MSyntax::setMaxObjects(unsigned Maximum)
{
    MaxObjects = Maximum;
    return MS::kSuccess;
}

MStatus MSyntax::useSelectionAsDefault(bool Use)
{
    SelectionDefault = Use;
    return MS::kSuccess;
}

MStatus MSyntax::enableQuery(bool Enable)
{
    Query = Enable;
    return MS::kSuccess;
}

MStatus MSyntax::enableEdit(bool Enable)
{
    Edit = Enable;
    return MS::kSuccess;
}

// ---- MArgDatabase ------------------------------------------------------

MArgDatabase::MArgDatabase(const MSyntax &CommandSyntax, const MArgList &Arguments, MStatus *ReturnStatus)
    : Syntax(CommandSyntax)
{
    // Query and edit mode have to be known before any flag is read, since in query mode flags take
    // no values. With "-radius -q", a single pass would already have asked for the radius by the
    // time it met "-q". A flag that the syntax defines under one of these names wins over the
    // mode.
    unsigned Count = Arguments.length();
    for (unsigned Index = 0; Index < Count; ++Index)
    {
        std::string Word = Arguments.asString(Index).text();
        if (Arguments.isQuoted(Index) || !IsFlagWord(Word))
            continue;
        if ((Word == "-q" || Word == "-query") && Syntax.queryEnabled() && !Syntax.findFlag(Word))
            Query = true;
        if ((Word == "-e" || Word == "-edit") && Syntax.editEnabled() && !Syntax.findFlag(Word))
            Edit = true;
    }
    // The second pass sorts the words into flag uses and positional words. On an error it stops at
    // once with whatever has been gathered so far, so a caller must look at the status before
    // using the database.
    std::vector<std::string> Positional;
    std::vector<bool> PositionalQuoted;
    for (unsigned Index = 0; Index < Count; ++Index)
    {
        std::string Word = Arguments.asString(Index).text();
        if (Arguments.isQuoted(Index) || !IsFlagWord(Word))
        {
            Positional.push_back(Word);
            PositionalQuoted.push_back(Arguments.isQuoted(Index));
            continue;
        }
        const MSyntax::Flag *Flag = Syntax.findFlag(Word);
        if (!Flag)
        {
            bool ModeFlag = ((Word == "-q" || Word == "-query") && Syntax.queryEnabled()) ||
                            ((Word == "-e" || Word == "-edit") && Syntax.editEnabled());
            // The first pass has already noted the mode, so the word is dropped here rather than
            // reported as unknown.
            if (ModeFlag)
                continue;
            ParseError(ReturnStatus, "Invalid flag: " + Word);
            return;
        }
        // A use refers to its flag by position in the syntax's list; Find computes the same number
        // when a flag is looked up later.
        FlagUse Use{(unsigned)(Flag - &Syntax.flags()[0]), MArgList()};
        // Runs before this use is stored, so it sees earlier uses only. Short and long name lead
        // to the same index and thus count as the same flag.
        if (!Flag->MultiUse && FirstUse(Word.c_str()))
        {
            ParseError(ReturnStatus, "Flag " + Word + " can only be given once");
            return;
        }
        // Moves the outer Index along as it takes values, so they are not seen again as positional
        // words, and a value may itself begin with a dash. If -t takes three numbers, "-t 1 2 3
        // ball" leaves only "ball" positional; in query mode the loop is skipped and all four
        // words are positional.
        for (size_t Argument = 0; !Query && Argument < Flag->Types.size(); ++Argument)
        {
            if (++Index >= Count)
            {
                ParseError(ReturnStatus, "Flag " + Word + " needs " + std::to_string(Flag->Types.size()) +
                                             " argument(s)");
                return;
            }
            std::string Value = Arguments.asString(Index).text();
            if (!ArgumentFits(Flag->Types[Argument], Value))
            {
                ParseError(ReturnStatus, "Flag " + Word + " needs " + TypeName(Flag->Types[Argument]) + ", not '" +
                                             Value + "'");
                return;
            }
            Use.Arguments.addWord(Value, Arguments.isQuoted(Index));
        }
        Uses.push_back(Use);
    }
    // The first positional words fill the declared arguments in order and the rest are objects.
    // With one declared argument, "5 a b" gives the argument "5" and the objects "a" and "b".
    const std::vector<MSyntax::MArgType> &Expected = Syntax.commandArguments();
    if (Positional.size() < Expected.size())
    {
        ParseError(ReturnStatus, "Expected " + std::to_string(Expected.size()) + " argument(s)");
        return;
    }
    for (size_t Index = 0; Index < Positional.size(); ++Index)
    {
        if (Index < Expected.size())
        {
            if (!ArgumentFits(Expected[Index], Positional[Index]))
            {
                ParseError(ReturnStatus, "Argument " + std::to_string(Index + 1) + " needs " +
                                             TypeName(Expected[Index]) + ", not '" + Positional[Index] + "'");
                return;
            }
            CommandArguments.addWord(Positional[Index], PositionalQuoted[Index]);
        }
        else
            Objects.addWord(Positional[Index], PositionalQuoted[Index]);
    }
    unsigned ObjectCount = Objects.length();
    bool TakesObjects = Syntax.objectFormat() == MSyntax::kStringObjects ||
                        Syntax.objectFormat() == MSyntax::kSelectionList;
    // A syntax without an object format takes no extra words at all. Too few objects are let
    // through when the selection may stand in, because getObjects decides that later.
    if ((!TakesObjects && ObjectCount > 0) ||
        (TakesObjects && (ObjectCount > Syntax.maxObjects() ||
                          (ObjectCount < Syntax.minObjects() && !Syntax.selectionAsDefault()))))
    {
        ParseError(ReturnStatus, ObjectCount > 0 && (!TakesObjects || ObjectCount > Syntax.maxObjects())
                                     ? "Too many arguments"
                                     : "Too few arguments");
        return;
    }
    SetStatus(ReturnStatus, true);
}

// Turns a short or long name, with or without its dash, into the index kept in FlagUse. Names the
// syntax doesn't define give kNotFound, which no stored use carries, so the searches below simply
// find nothing.
unsigned MArgDatabase::Find(const char *Flag) const
{
    const MSyntax::Flag *Found = Syntax.findFlag(StripDash(Flag));
    return Found ? (unsigned)(Found - &Syntax.flags()[0]) : kNotFound;
}

const MArgDatabase::FlagUse *MArgDatabase::FirstUse(const char *Flag) const
{
    unsigned Index = Find(Flag);
    for (const FlagUse &Use : Uses)
        if (Use.FlagIndex == Index)
            return &Use;
    return nullptr;
}

bool MArgDatabase::isFlagSet(const char *Flag, MStatus *ReturnStatus) const
{
    // The status tells a flag the syntax lacks from one that just wasn't given: the first fails,
    // the second succeeds and returns false.
    SetStatus(ReturnStatus, Find(Flag) != kNotFound);
    return FirstUse(Flag) != nullptr;
}

unsigned MArgDatabase::numberOfFlagUses(const char *Flag) const
{
    unsigned Index = Find(Flag), Count = 0;
    for (const FlagUse &Use : Uses)
        Count += Use.FlagIndex == Index ? 1 : 0;
    return Count;
}

MStatus MArgDatabase::getFlagArgumentList(const char *Flag, unsigned UseNumber, MArgList &Arguments) const
{
    unsigned Index = Find(Flag), Seen = 0;
    // Seen goes up only for uses of this flag, because && skips the right side for the others. For
    // "-a 1 -b 2 -a 3", use 1 of -a is the one holding "3".
    for (const FlagUse &Use : Uses)
        if (Use.FlagIndex == Index && Seen++ == UseNumber)
        {
            Arguments = Use.Arguments;
            return MS::kSuccess;
        }
    return MS::kInvalidParameter;
}

// Each reader looks at the first use of the flag only; later uses of a multi-use flag are reached
// through getFlagArgumentList. Value is left alone on failure, so a caller can put its default
// there beforehand. In query mode no values were stored, so every Index fails.
#define FLAG_ARGUMENT(Type, Read)                                                                                      \
    MStatus MArgDatabase::getFlagArgument(const char *Flag, unsigned Index, Type &Value) const                      \
    {                                                                                                                  \
        const FlagUse *Use = FirstUse(Flag);                                                                           \
        if (!Use || Index >= Use->Arguments.length())                                                                  \
            return MS::kInvalidParameter;                                                                              \
        MStatus Status;                                                                                                \
        Type Result = Use->Arguments.Read(Index, &Status);                                                             \
        if (Status)                                                                                                    \
            Value = Result;                                                                                            \
        return Status;                                                                                                 \
    }

FLAG_ARGUMENT(bool, asBool)
FLAG_ARGUMENT(int, asInt)
FLAG_ARGUMENT(unsigned, asUnsigned)
FLAG_ARGUMENT(double, asDouble)
FLAG_ARGUMENT(MString, asString)
FLAG_ARGUMENT(MDistance, asDistance)
FLAG_ARGUMENT(MAngle, asAngle)
FLAG_ARGUMENT(MTime, asTime)
#undef FLAG_ARGUMENT

#define COMMAND_ARGUMENT(Type, Read)                                                                                   \
    MStatus MArgDatabase::getCommandArgument(unsigned Index, Type &Value) const                                      \
    {                                                                                                                  \
        MStatus Status;                                                                                                \
        Type Result = CommandArguments.Read(Index, &Status);                                                           \
        if (Status)                                                                                                    \
            Value = Result;                                                                                            \
        return Status;                                                                                                 \
    }

COMMAND_ARGUMENT(bool, asBool)
COMMAND_ARGUMENT(int, asInt)
COMMAND_ARGUMENT(double, asDouble)
COMMAND_ARGUMENT(MString, asString)
#undef COMMAND_ARGUMENT

MStatus MArgDatabase::getObjects(MStringArray &Result) const
{
    // Gives the words as typed, with no check that such objects exist and without falling back to
    // the selection.
    Result.clear();
    for (unsigned Index = 0; Index < Objects.length(); ++Index)
        Result.append(Objects.asString(Index));
    return MS::kSuccess;
}

// Uses the active selection only when no object was named at all and the syntax allows it. The
// result can be shorter than the word list, since MSelectionList::add drops repeats.
MStatus MArgDatabase::getObjects(MSelectionList &Result) const
{
    Result.clear();
    if (Objects.length() == 0 && Syntax.selectionAsDefault())
        return MGlobal::getActiveSelectionList(Result);
    for (unsigned Index = 0; Index < Objects.length(); ++Index)
    {
        MStatus Status = Result.add(Objects.asString(Index));
        // Stops at the first name that doesn't resolve; the names before it stay in Result.
        if (!Status)
            return Status;
    }
    return MS::kSuccess;
}
