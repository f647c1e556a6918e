#ifndef MAYA_MPXDATA_H
#define MAYA_MPXDATA_H

// Base of plug-in data types. The host makes values through the registered
// creator, copies them with copy when a value moves between plugs, destroys
// them with delete, and writes and reads them in scene files through the
// ASCII operations: writeASCII's text follows "-type <name>" in a setAttr
// line, and readASCII gets that line's remaining words, starting at Index,
// which it advances past what it read.

#include <maya/MArgList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

#include <istream>
#include <ostream>

class MPxData
{
public:
    enum Type
    {
        kData = 0,
        kGeometryData,
        kLast
    };

    MPxData() {}
    virtual ~MPxData() {}
    virtual MStatus readASCII(const MArgList &Arguments, unsigned &Index);
    // Length is the number of bytes of this value in the stream.
    virtual MStatus readBinary(std::istream &In, unsigned Length);
    virtual MStatus writeASCII(std::ostream &Out);
    virtual MStatus writeBinary(std::ostream &Out);
    virtual void copy(const MPxData &Source) = 0;
    virtual MTypeId typeId() const = 0;
    virtual MString name() const = 0;
};

#endif
