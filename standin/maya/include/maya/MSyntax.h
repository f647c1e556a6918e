#ifndef MAYA_MSYNTAX_H
#define MAYA_MSYNTAX_H

// The syntax of a command: its flags (short and long name, up to six typed
// arguments each, optionally usable many times), its command arguments and
// the objects it takes after them.

#include <maya/MStatus.h>
#include <maya/MString.h>

#include <string>
#include <vector>

class MSyntax
{
public:
    enum MArgType
    {
        kInvalidArgType = 0,
        kNoArg,
        kBoolean,
        kLong,
        kUnsigned,
        kDouble,
        kString,
        kUnsignedDouble,
        kDistance,
        kAngle,
        kTime,
        kSelectionItem,
        kLastArgType
    };
    enum MObjectFormat
    {
        kInvalidObjectFormat = 0,
        kNone,
        kStringObjects,
        kSelectionList,
        kLastObjectFormat
    };

    MSyntax() {}

    MStatus addFlag(const char *ShortName, const char *LongName, MArgType Type1 = kNoArg, MArgType Type2 = kNoArg,
                    MArgType Type3 = kNoArg, MArgType Type4 = kNoArg, MArgType Type5 = kNoArg,
                    MArgType Type6 = kNoArg);
    MStatus makeFlagMultiUse(const char *Name);
    // A command argument, required and read in order after the flags.
    MStatus addArg(MArgType Type);
    // Objects after the command arguments: their form and how many (Maximum
    // of kNoLimit for any number).
    MStatus setObjectType(MObjectFormat Format, unsigned Minimum = 0, unsigned Maximum = kNoLimit);
    MStatus setMinObjects(unsigned Minimum);
    MStatus setMaxObjects(unsigned Maximum);
    MStatus useSelectionAsDefault(bool Use);
    // Allows -q/-query and -e/-edit: in query mode flags take no arguments.
    MStatus enableQuery(bool Enable = true);
    MStatus enableEdit(bool Enable = true);

    static const unsigned kNoLimit = 0xFFFFFFFFu;

    // Host side.
    struct Flag
    {
        std::string ShortName, LongName;
        std::vector<MArgType> Types;
        bool MultiUse = false;
    };
    const Flag *findFlag(const std::string &Name) const;
    const std::vector<Flag> &flags() const { return Flags; }
    const std::vector<MArgType> &commandArguments() const { return Arguments; }
    MObjectFormat objectFormat() const { return ObjectFormat; }
    unsigned minObjects() const { return MinObjects; }
    unsigned maxObjects() const { return MaxObjects; }
    bool queryEnabled() const { return Query; }
    bool editEnabled() const { return Edit; }
    bool selectionAsDefault() const { return SelectionDefault; }

private:
    std::vector<Flag> Flags;
    std::vector<MArgType> Arguments;
    MObjectFormat ObjectFormat = kNone;
    unsigned MinObjects = 0;
    unsigned MaxObjects = 0;
    bool Query = false;
    bool Edit = false;
    bool SelectionDefault = false;
};

#endif
