#ifndef MAYA_MFNUNITATTRIBUTE_H
#define MAYA_MFNUNITATTRIBUTE_H

// Attributes of one double with a unit: lengths (stored in centimetres),
// angles (radians) or times (seconds).

#include <maya/MFnAttribute.h>

class MFnUnitAttribute : public MFnAttribute
{
public:
    enum Type
    {
        kInvalid = 0,
        kAngle,
        kDistance,
        kTime,
        kLast
    };

    MFnUnitAttribute() {}
    MFnUnitAttribute(const MObject &Attribute, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kUnitAttribute; }

    // The default is in internal units.
    MObject create(const MString &LongName, const MString &ShortName, Type UnitType, double DefaultValue = 0,
                   MStatus *ReturnStatus = nullptr);
    Type unitType(MStatus *ReturnStatus = nullptr) const;
};

#endif
