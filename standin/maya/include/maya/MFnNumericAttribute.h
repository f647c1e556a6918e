#ifndef MAYA_MFNNUMERICATTRIBUTE_H
#define MAYA_MFNNUMERICATTRIBUTE_H

// Numeric attributes: one value (boolean, integers, float, double) or two or
// three of them, whose components are child attributes. Created attributes
// are keyable, readable, writable, storable and connectable.

#include <maya/MFnAttribute.h>
#include <maya/MFnNumericData.h>

class MFnNumericAttribute : public MFnAttribute
{
public:
    MFnNumericAttribute() {}
    MFnNumericAttribute(const MObject &Attribute, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kNumericAttribute; }

    // A two- or three-component type gets children named LongName + "X",
    // "Y", "Z" (ShortName + "x", "y", "z") of the component type.
    MObject create(const MString &LongName, const MString &ShortName, MFnNumericData::Type UnitType,
                   double DefaultValue = 0, MStatus *ReturnStatus = nullptr);
    // A compound of two or three existing numeric attributes.
    MObject create(const MString &LongName, const MString &ShortName, const MObject &Child1, const MObject &Child2,
                   const MObject &Child3 = MObject::kNullObj, MStatus *ReturnStatus = nullptr);
    MFnNumericData::Type unitType(MStatus *ReturnStatus = nullptr) const;
    MStatus getDefault(double &Value) const;
    MStatus setDefault(double Value);
};

#endif
