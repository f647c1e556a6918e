#ifndef MAYA_MARGLIST_H
#define MAYA_MARGLIST_H

// The words of one command invocation after the command name. Reads are
// strict: asInt of "2.5" or "x" fails and gives 0.

#include <maya/MStatus.h>
#include <maya/MString.h>

#include <string>
#include <vector>

class MAngle;
class MDistance;
class MTime;

class MArgList
{
public:
    MArgList() {}

    unsigned length(MStatus *ReturnStatus = nullptr) const;
    MString asString(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    int asInt(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    unsigned asUnsigned(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    double asDouble(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    // true/false, on/off, yes/no, 1/0.
    bool asBool(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    // Lengths, angles and times in the user interface's units.
    MDistance asDistance(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    MAngle asAngle(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    MTime asTime(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    // The position of the flag given by short or long name (with or without
    // "-"), or kInvalidArgIndex.
    unsigned flagIndex(const char *ShortName, const char *LongName = nullptr) const;

    MStatus addArg(const MString &Text);
    MStatus addArg(int Value);
    MStatus addArg(double Value);
    MStatus addArg(bool Value);

    static const unsigned kInvalidArgIndex = 0xFFFFFFFFu;

    // Host side: a word and whether it was written as a quoted string (a
    // quoted word is never a flag).
    void addWord(const std::string &Text, bool Quoted);
    bool isQuoted(unsigned Index) const;

private:
    std::vector<std::string> Words;
    std::vector<bool> Quoted;
};

#endif
