#ifndef MAYA_MFNTYPEDATTRIBUTE_H
#define MAYA_MFNTYPEDATTRIBUTE_H

// Attributes whose values are data objects: strings, matrices, meshes, or a
// plug-in's registered data type.

#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>
#include <maya/MTypeId.h>

class MFnTypedAttribute : public MFnAttribute
{
public:
    MFnTypedAttribute() {}
    MFnTypedAttribute(const MObject &Attribute, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kTypedAttribute; }

    MObject create(const MString &LongName, const MString &ShortName, MFnData::Type DataType,
                   const MObject &DefaultValue = MObject::kNullObj, MStatus *ReturnStatus = nullptr);
    // An attribute of a registered plug-in data type; fails for an unknown id.
    MObject create(const MString &LongName, const MString &ShortName, const MTypeId &DataTypeId,
                   const MObject &DefaultValue = MObject::kNullObj, MStatus *ReturnStatus = nullptr);
    MFnData::Type attrType(MStatus *ReturnStatus = nullptr) const;
};

#endif
