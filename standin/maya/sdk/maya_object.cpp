// Object records, their kinds, MObject handles and the function-set base.

#include "standin/maya/scene/maya_scene.h"

#include <maya/MFnBase.h>
#include <maya/MObject.h>

namespace
{
struct KindEntry
{
    const char *Name;
    MFn::Type Parent;
};

// KindIsA and KindName index this table by MFn::Type, so each entry's position in the type list
// must equal its enum value.
const KindEntry Kinds[] = {
#define MFN_TYPE(Name, Parent) {#Name, MFn::Parent},
#include <maya/MFnTypeList.h>
#undef MFN_TYPE
};
}  // namespace

void SetStatus(MStatus *ReturnStatus, bool Success)
{
    ReportStatus(ReturnStatus, Success ? MS::kSuccess : MS::kInvalidParameter);
}

void ReportStatus(MStatus *ReturnStatus, MStatus Status)
{
    if (ReturnStatus)
        *ReturnStatus = Status;
}

MStatus InvalidParameter(std::string *Error, const std::string &Text)
{
    if (Error)
        *Error = Text;
    return MS::kInvalidParameter;
}

// Climbs the parent chain from Kind until it meets Base or leaves the valid range. A Base of
// kInvalid matches everything, which lets iterators use it as "no filter".
bool KindIsA(MFn::Type Kind, MFn::Type Base)
{
    if (Base == MFn::kInvalid)
        return true;
    while (Kind > MFn::kInvalid && Kind < MFn::kLast)
    {
        if (Kind == Base)
            return true;
        Kind = Kinds[Kind].Parent;
    }
    return false;
}

const char *KindName(MFn::Type Kind)
{
    return Kind >= MFn::kInvalid && Kind < MFn::kLast ? Kinds[Kind].Name : "kInvalid";
}

void RetainRecord(MayaObjectRecord *Record)
{
    if (Record)
        ++Record->RefCount;
}

// Deletes the record when the last reference goes, so a raw pointer needs a handle or a
// RetainRecord behind it to stay usable.
void ReleaseRecord(MayaObjectRecord *Record)
{
    if (Record && --Record->RefCount == 0)
        delete Record;
}

const MObject MObject::kNullObj;

MObject::MObject(MayaObjectRecord *Record) : Record(Record)
{
    RetainRecord(Record);
}

MObject::MObject(const MObject &Other) : Record(Other.Record)
{
    RetainRecord(Record);
}

MObject &MObject::operator=(const MObject &Other)
{
    // Retain before release: in a self-assignment with a count of 1, releasing first would delete
    // the record still being assigned.
    RetainRecord(Other.Record);
    ReleaseRecord(Record);
    Record = Other.Record;
    return *this;
}

MObject::~MObject()
{
    ReleaseRecord(Record);
}

MFn::Type MObject::apiType() const
{
    return Record ? Record->Kind : MFn::kInvalid;
}

bool MObject::hasFn(MFn::Type Type) const
{
    // A null handle has no function set, not even kInvalid, although KindIsA alone would accept
    // that.
    return Record && KindIsA(Record->Kind, Type);
}

const char *MObject::apiTypeStr() const
{
    return KindName(apiType());
}

MStatus MFnBase::setObject(const MObject &NewObject)
{
    if (!accepts(NewObject))
    {
        // A refused object also detaches the previous one, so the function set never goes on
        // working on an old object after a failure.
        Object = MObject();
        return MS::kInvalidParameter;
    }
    Object = NewObject;
    return MS::kSuccess;
}

MObject MFnBase::object(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = Object.isNull() ? MS::kInvalidParameter : MS::kSuccess;
    return Object;
}

bool MFnBase::accepts(const MObject &Candidate) const
{
    return Candidate.hasFn(type());
}

bool MFnBase::attached(MStatus *ReturnStatus) const
{
    bool Attached = !Object.isNull();
    if (ReturnStatus)
        *ReturnStatus = Attached ? MS::kSuccess : MS::kInvalidParameter;
    return Attached;
}
