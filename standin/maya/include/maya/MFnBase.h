#ifndef MAYA_MFNBASE_H
#define MAYA_MFNBASE_H

// The base of every function set: a function set works on one object of its
// kind (or a kind below it). Attaching an object of another kind fails with
// kInvalidParameter and leaves the set without an object; its operations then
// fail the same way.

#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

class MFnBase
{
public:
    MFnBase() {}
    virtual ~MFnBase() {}

    // The kind this function set works on.
    virtual MFn::Type type() const { return MFn::kBase; }
    virtual MStatus setObject(const MObject &Object);
    MObject object(MStatus *ReturnStatus = nullptr) const;

protected:
    // Whether an object can be attached; the default asks hasFn(type()).
    virtual bool accepts(const MObject &Object) const;
    // Success when an object is attached; sets ReturnStatus either way.
    bool attached(MStatus *ReturnStatus) const;

    MObject Object;
};

#endif
