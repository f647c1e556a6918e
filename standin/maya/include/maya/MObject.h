#ifndef MAYA_MOBJECT_H
#define MAYA_MOBJECT_H

// A handle to a host object: a node, an attribute, a data value, a component
// or the plug-in object. The handle's first and only word is the address of
// the host's record of the object, the same for every MObject of one object,
// so it identifies the object (for example as a hash key) for as long as any
// handle of it lives. Handles keep their record alive: a node deleted from the
// scene stays a valid, though dead, record until its last handle goes.

#include <maya/MFn.h>

struct MayaObjectRecord;

class MObject
{
public:
    constexpr MObject() : Record(nullptr) {}
    MObject(const MObject &Other);
    MObject &operator=(const MObject &Other);
    ~MObject();

    bool isNull() const { return Record == nullptr; }
    MFn::Type apiType() const;
    bool hasFn(MFn::Type Type) const;
    const char *apiTypeStr() const;

    bool operator==(const MObject &Other) const { return Record == Other.Record; }
    bool operator!=(const MObject &Other) const { return Record != Other.Record; }

    static const MObject kNullObj;

    // Host side: wraps a record (taking a reference) and gives it back.
    explicit MObject(MayaObjectRecord *Record);
    MayaObjectRecord *record() const { return Record; }

private:
    MayaObjectRecord *Record;
};

#endif
