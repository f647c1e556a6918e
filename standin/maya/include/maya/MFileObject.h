#ifndef MAYA_MFILEOBJECT_H
#define MAYA_MFILEOBJECT_H

// A file name split into its directory and name ("/" or "\\" separate).

#include <maya/MStatus.h>
#include <maya/MString.h>

class MFileObject
{
public:
    MFileObject() {}

    MStatus setFullName(const MString &FullName);
    MString fullName(MStatus *ReturnStatus = nullptr) const;
    // The directory without a trailing separator; empty when there is none.
    MString rawPath(MStatus *ReturnStatus = nullptr) const;
    // The directory with its trailing separator.
    MString path(MStatus *ReturnStatus = nullptr) const;
    // The name after the last separator.
    MString name(MStatus *ReturnStatus = nullptr) const;
    bool exists(MStatus *ReturnStatus = nullptr) const;

private:
    MString FullName;
};

#endif
