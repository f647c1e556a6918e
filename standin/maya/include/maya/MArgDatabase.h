#ifndef MAYA_MARGDATABASE_H
#define MAYA_MARGDATABASE_H

// An argument list parsed against a syntax. A word that starts with "-" and a
// letter (and was not quoted) is a flag; every other word is an argument or
// an object. Parsing fails (and displays the error) on an unknown flag, a
// missing or mistyped argument, a single-use flag given twice, or a wrong
// number of arguments or objects.

#include <maya/MArgList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

#include <vector>

class MAngle;
class MDistance;
class MSelectionList;
class MStringArray;
class MTime;

class MArgDatabase
{
public:
    MArgDatabase() {}
    MArgDatabase(const MSyntax &Syntax, const MArgList &Arguments, MStatus *ReturnStatus = nullptr);

    bool isFlagSet(const char *Flag, MStatus *ReturnStatus = nullptr) const;
    unsigned numberOfFlagUses(const char *Flag) const;
    bool isQuery() const { return Query; }
    bool isEdit() const { return Edit; }

    // Argument Index of the flag's first use.
    MStatus getFlagArgument(const char *Flag, unsigned Index, bool &Value) const;
    MStatus getFlagArgument(const char *Flag, unsigned Index, int &Value) const;
    MStatus getFlagArgument(const char *Flag, unsigned Index, unsigned &Value) const;
    MStatus getFlagArgument(const char *Flag, unsigned Index, double &Value) const;
    MStatus getFlagArgument(const char *Flag, unsigned Index, MString &Value) const;
    MStatus getFlagArgument(const char *Flag, unsigned Index, MDistance &Value) const;
    MStatus getFlagArgument(const char *Flag, unsigned Index, MAngle &Value) const;
    MStatus getFlagArgument(const char *Flag, unsigned Index, MTime &Value) const;
    // The arguments of the flag's use number Use (0 first).
    MStatus getFlagArgumentList(const char *Flag, unsigned Use, MArgList &Arguments) const;

    MStatus getCommandArgument(unsigned Index, bool &Value) const;
    MStatus getCommandArgument(unsigned Index, int &Value) const;
    MStatus getCommandArgument(unsigned Index, double &Value) const;
    MStatus getCommandArgument(unsigned Index, MString &Value) const;
    MStatus getObjects(MStringArray &Objects) const;
    // Objects resolved by name; the active selection when none were given
    // and the syntax takes the selection as default.
    MStatus getObjects(MSelectionList &Objects) const;

private:
    struct FlagUse
    {
        unsigned FlagIndex;
        MArgList Arguments;
    };
    // The flag's position in the syntax, or kNotFound.
    unsigned Find(const char *Flag) const;
    static const unsigned kNotFound = 0xFFFFFFFFu;
    const FlagUse *FirstUse(const char *Flag) const;

    MSyntax Syntax;
    std::vector<FlagUse> Uses;
    MArgList CommandArguments;
    MArgList Objects;
    bool Query = false;
    bool Edit = false;
};

#endif
